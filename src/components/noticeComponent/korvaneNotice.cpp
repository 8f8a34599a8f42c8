/*
 * Shows short messages one at a time as cards that slide up from the bottom edge of a host window
 * or of a dialog over it. show() queues an entry, a deferred pump() turns the first one into a
 * card, and finishClose() schedules the pump again for the next. The timer, the close button, a
 * swipe and a newer entry lead to beginClose(), which slides the card out. m_card and m_closing
 * together hold the state: no card, card showing, or card leaving. Entries wait in the queue until
 * setHost() has given a window.
 */
#include "components/noticeComponent/korvaneNotice.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/noticeComponent/noticePlacement.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// Info leaves the switch by break, so a value outside the enum also gets a result.
const char *kindName(KorvaneNoticeType type)
{
    switch (type) {
    case KorvaneNoticeType::Success:
        return "success";
    case KorvaneNoticeType::Error:
        return "error";
    case KorvaneNoticeType::Warning:
        return "warning";
    case KorvaneNoticeType::Info:
        break;
    }
    return "info";
}

QColor kindColor(KorvaneNoticeType type)
{
    switch (type) {
    case KorvaneNoticeType::Success:
        return QColor::fromRgba(panelTone::success);
    case KorvaneNoticeType::Error:
        return QColor::fromRgba(panelTone::error);
    case KorvaneNoticeType::Warning:
        return QColor::fromRgba(panelTone::warning);
    case KorvaneNoticeType::Info:
        break;
    }
    return QColor::fromRgba(panelTone::accent);
}

PanelIconKind kindIcon(KorvaneNoticeType type)
{
    switch (type) {
    case KorvaneNoticeType::Success:
        return PanelIconKind::CheckCircle;
    case KorvaneNoticeType::Error:
        return PanelIconKind::ErrorCircle;
    case KorvaneNoticeType::Warning:
        return PanelIconKind::Warning;
    case KorvaneNoticeType::Info:
        break;
    }
    return PanelIconKind::Info;
}

} // namespace

KorvaneNoticeCard::KorvaneNoticeCard(const KorvaneNoticeEntry &entry, QWidget *host) : QFrame(host), m_entry(entry)
{
    setObjectName(QStringLiteral("korvaneNotice"));
    setProperty("noticeLook", entry.darkLook ? QStringLiteral("dark") : QStringLiteral("light"));
    setProperty("noticeKind", QString::fromLatin1(kindName(entry.type)));
    setAttribute(Qt::WA_StyledBackground);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 15, 12, 15);
    row->setSpacing(0);

    auto *tile = new QLabel(this);
    tile->setObjectName(QStringLiteral("korvaneNoticeIcon"));
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(panelIcon(kindIcon(entry.type), kindColor(entry.type)).pixmap(QSize(24, 24), devicePixelRatioF()));
    row->addWidget(tile, 0, Qt::AlignVCenter);
    row->addSpacing(12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = new QLabel(entry.title, this);
    title->setObjectName(QStringLiteral("korvaneNoticeTitle"));
    // Plain text shows markup-like characters in a title as they are instead of rendering them.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    auto *message = new QLabel(entry.message, this);
    message->setObjectName(QStringLiteral("korvaneNoticeMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
    row->addSpacing(6);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("korvaneNoticeClose"));
    m_close->setToolTip(QStringLiteral("Kapat"));
    m_close->setAccessibleName(QStringLiteral("Kapat"));
    m_close->setCursor(Qt::PointingHandCursor);
    const QColor closeColor = QColor::fromRgba(entry.darkLook ? tone::slate400 : tone::slate500);
    m_close->setIcon(panelIcon(PanelIconKind::Close, closeColor));
    m_close->setIconSize(QSize(18, 18));
    connect(m_close, &QToolButton::clicked, this, &KorvaneNoticeCard::closeClicked);
    row->addWidget(m_close, 0, Qt::AlignTop);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, entry.darkLook ? 71 : 31)); // 28 % and 12 %
    setGraphicsEffect(shadow);
}

void KorvaneNoticeCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Global positions, because the card moves under the pointer and local ones would shift
        // with it.
        m_pressAt = event->globalPosition();
        m_startPos = pos();
    }
    QFrame::mousePressEvent(event);
}

void KorvaneNoticeCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressAt)
        move(m_startPos.x() + int(event->globalPosition().x() - m_pressAt->x()), m_startPos.y());
    QFrame::mouseMoveEvent(event);
}

void KorvaneNoticeCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressAt && event->button() == Qt::LeftButton) {
        const int dx = int(event->globalPosition().x() - m_pressAt->x());
        m_pressAt.reset();
        // A swipe must pass a quarter of the card's width and at least 60 px: a 400 px card needs
        // more than 100, a 200 px card more than 60.
        if (std::abs(dx) > std::max(60, width() / 4))
            Q_EMIT swipedAway(dx < 0 ? -1 : 1);
        else
            Q_EMIT swipeCancelled();
    }
    QFrame::mouseReleaseEvent(event);
}

KorvaneNotice::KorvaneNotice()
{
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setTimerType(Qt::PreciseTimer);
    connect(m_displayTimer, &QTimer::timeout, this, [this] { beginClose(); });
}

KorvaneNotice &KorvaneNotice::instance()
{
    static KorvaneNotice *notice = new KorvaneNotice; // lives as long as the application
    return *notice;
}

void KorvaneNotice::setHost(QWidget *host)
{
    KorvaneNotice &self = instance();
    if (self.m_host == host)
        return;
    if (self.m_host)
        self.m_host->removeEventFilter(&self);
    self.m_host = host;
    if (host)
        host->installEventFilter(&self);
    // Entries queued while no host was set can appear now.
    self.schedulePump();
}

void KorvaneNotice::show(const QString &title, const QString &message, KorvaneNoticeType type, int durationMs)
{
    KorvaneNotice &self = instance();
    QWidget *host = self.m_host;
    // The look is settled when the entry is queued, not when its card appears; without a visible
    // host it is dark.
    const bool dark = !host || !host->isVisible() || ThemaColor::isDark(host);
    self.enqueue(KorvaneNoticeEntry{title, message, type, durationMs, dark});
}

void KorvaneNotice::success(const QString &title, const QString &message)
{
    show(title, message, KorvaneNoticeType::Success, successDurationMs);
}

void KorvaneNotice::warning(const QString &title, const QString &message)
{
    show(title, message, KorvaneNoticeType::Warning, alertDurationMs);
}

void KorvaneNotice::error(const QString &title, const QString &message)
{
    show(title, message, KorvaneNoticeType::Error, alertDurationMs);
}

std::optional<KorvaneNoticeEntry> KorvaneNotice::current() const
{
    // A card already sliding out no longer counts as current, so remainingMs() gives -1 for it.
    if (!m_card || m_closing)
        return std::nullopt;
    return m_card->entry();
}

int KorvaneNotice::remainingMs() const { return current() ? m_displayTimer->remainingTime() : -1; }

void KorvaneNotice::closeCurrent() { beginClose(); }

void KorvaneNotice::clear()
{
    m_queue.clear();
    m_displayTimer->stop();
    if (m_card) {
        KorvaneNoticeCard *card = m_card;
        // Cleared before the delete: the destroyed handler from pump() then takes its null branch,
        // and finishClose() emits closed() without touching the dying card.
        m_card = nullptr;
        delete card;
    }
    m_closing = false;
}

void KorvaneNotice::enqueue(KorvaneNoticeEntry entry)
{
    // Only the card on screen is closed; one still waiting keeps its turn and its full time.
    if (m_card && !m_closing)
        beginClose();
    // With A on screen, adding B and C in one go makes A leave; C finds A already closing or gone
    // and just waits, so B gets its full time.
    m_queue.append(std::move(entry));
    schedulePump();
}

// Several requests in one turn of the event loop collapse into one pump. Running it later also
// keeps a new card from being made inside the signal handler or destructor that asked for it.
void KorvaneNotice::schedulePump()
{
    if (m_pumpScheduled)
        return;
    m_pumpScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_pumpScheduled = false;
        pump();
    });
}

// Picks where the next card goes. A modal dialog blocks input to the window behind it, so a card
// left in the host could not be clicked or swiped.
QWidget *KorvaneNotice::cardHolder() const
{
    auto *overlay = qobject_cast<PanelOverlayDialog *>(QApplication::activeModalWidget());
    if (!overlay || !overlay->isVisible())
        return m_host;
    // Only an overlay over this host: its chain of parents (dialogs opened from dialogs) ends there.
    for (const QWidget *w = overlay->parentWidget(); w; w = w->parentWidget())
        if (w == m_host)
            return overlay;
    return m_host;
}

// Where the present card lives, which may differ from cardHolder() once a dialog has opened over
// it.
QWidget *KorvaneNotice::holder() const
{
    return m_card && m_card->parentWidget() ? m_card->parentWidget() : m_host.data();
}

void KorvaneNotice::pump()
{
    if (m_card || m_queue.isEmpty() || !m_host)
        return;
    const KorvaneNoticeEntry entry = m_queue.takeFirst();
    QWidget *holder = cardHolder();
    // The host has its filter from setHost(); an overlay needs one for its Hide and Resize events.
    // Installing the same filter again does not double it.
    if (holder != m_host)
        holder->installEventFilter(this);
    auto *card = new KorvaneNoticeCard(entry, holder);
    // Must be set before restingGeometry(), which measures m_card.
    m_card = card;
    m_closing = false;
    connect(card, &KorvaneNoticeCard::closeClicked, this, [this] { beginClose(); });
    connect(card, &KorvaneNoticeCard::swipedAway, this, [this](int direction) { beginClose(direction); });
    connect(card, &KorvaneNoticeCard::swipeCancelled, this, [this] {
        if (m_card && !m_closing)
            m_card->move(restingGeometry().topLeft());
    });
    // A card destroyed with its window must not block the queue.
    connect(card, &QObject::destroyed, this, [this, card] {
        if (m_card == nullptr || m_card == card) {
            // finishClose() returns at once unless this is set.
            m_closing = true;
            finishClose();
        }
    });

    const QRect rest = restingGeometry();
    card->setGeometry(rest);
    card->raise();
    card->show();
    slide(QPoint(rest.x(), holder->height()), rest.topLeft(), false);
    // Starts together with the slide, so the slide-in counts towards durationMs.
    m_displayTimer->start(entry.durationMs);
    Q_EMIT shown();
}

QRect KorvaneNotice::restingGeometry() const
{
    const QWidget *area = holder();
    if (!area || !m_card)
        return {};
    const int width = noticeCardWidth(area->width());
    // The wrapped labels make the height depend on the width, so the width is settled first.
    const int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    const auto *overlay = qobject_cast<const PanelOverlayDialog *>(area);
    return noticeRestingRect(area->size(), height, overlay ? overlay->cardGeometry() : QRect());
}

void KorvaneNotice::slide(const QPoint &from, const QPoint &to, bool closing)
{
    // Stopping a slide before its end does not emit finished(), so it does not lead to
    // finishClose().
    if (m_animation)
        m_animation->stop();
    // Without a duration, the move and the closing step both happen inside this call.
    if (m_animationMs <= 0) {
        m_card->move(to);
        if (closing)
            finishClose();
        return;
    }
    // The card owns the animation, so both go together if its window is destroyed.
    auto *animation = new QPropertyAnimation(m_card, "pos", m_card);
    animation->setDuration(m_animationMs);
    animation->setEasingCurve(QEasingCurve::OutCirc);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (closing)
        connect(animation, &QPropertyAnimation::finished, this, [this] { finishClose(); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Zero slides the card down, -1 left and 1 right. Sideways travel is the holder's full width: a
// card at x 20 in a 400 px holder ends at -380 or 420. Calls made while it is leaving do nothing,
// so a second click cannot restart the slide.
void KorvaneNotice::beginClose(int sideways)
{
    if (!m_card || m_closing)
        return;
    m_closing = true;
    m_displayTimer->stop();
    const QPoint at = m_card->pos();
    const QWidget *area = holder();
    const QPoint away = sideways != 0 ? QPoint(at.x() + sideways * (area ? area->width() : m_card->width()), at.y())
                                      : QPoint(at.x(), area ? area->height() : at.y() + m_card->height());
    slide(at, away, true);
}

void KorvaneNotice::finishClose()
{
    if (!m_closing)
        return;
    if (m_card) {
        KorvaneNoticeCard *card = m_card;
        // Otherwise the later deletion could find m_card null and finish a second time, with an
        // extra closed().
        disconnect(card, &QObject::destroyed, this, nullptr);
        card->hide();
        // Deferred, because the call may come from one of the card's own signals, such as a swipe
        // with animation off.
        card->deleteLater();
    }
    m_card = nullptr;
    m_closing = false;
    Q_EMIT closed();
    schedulePump();
}

bool KorvaneNotice::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog that held the card closed while the card still has time: it goes on in the host.
    if (watched != m_host && m_card && watched == m_card->parentWidget() && event->type() == QEvent::Hide && m_host) {
        watched->removeEventFilter(this);
        if (m_animation)
            m_animation->stop();
        // Taken out of the dialog so that it is not destroyed along with it. The display timer is
        // left running, so the remaining time does not change.
        m_card->setParent(m_host);
        // The slide stopped above will not report its end, so the closing is completed here.
        if (m_closing) {
            finishClose();
        } else {
            m_card->setGeometry(restingGeometry());
            m_card->raise();
            // setParent() hides a widget, so it must be shown again.
            m_card->show();
        }
        return QObject::eventFilter(watched, event);
    }
    // During a slide the geometry is left alone, since setting it would fight the animation.
    if (m_card && watched == m_card->parentWidget() && event->type() == QEvent::Resize && m_card && !m_closing
        && !(m_animation && m_animation->state() == QAbstractAnimation::Running))
        m_card->setGeometry(restingGeometry());
    return QObject::eventFilter(watched, event);
}

} // namespace korvane
