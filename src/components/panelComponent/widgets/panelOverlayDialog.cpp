/*
 * Stretches a frameless dialog over its window and centres a card in it, with a dimmed snapshot of
 * the window behind. cover() sets the dialog's geometry and placeCard() the card's. Both run again
 * when the window moves or resizes, and placeCard() also runs when the card's content asks for a
 * new layout. Each show takes a fresh snapshot first.
 */
#include "components/panelComponent/widgets/panelOverlayDialog.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace korvane {

namespace {
constexpr qreal kBarrierOpacity = 0.54;
} // namespace

PanelOverlayDialog::PanelOverlayDialog(QWidget *context, Shape shape)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_window(context ? context->window() : nullptr), m_shape(shape)
{
    // Without a window to draw under it, the barrier has to let the desktop through.
    if (!m_window)
        setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("panelOverlayCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setProperty("overlayRadius", m_shape.radius);
    m_card->installEventFilter(this); // its content changes its height
    if (m_window)
        m_window->installEventFilter(this);
    // Needs m_card, since it ends in placeCard().
    cover();
}

QRect PanelOverlayDialog::cardGeometry() const { return m_card->geometry(); }

void PanelOverlayDialog::cover()
{
    if (m_window) {
        setGeometry(QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size()));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }
    // Called explicitly because setGeometry() brings no immediate resize event while the dialog is
    // hidden or when its size is unchanged.
    placeCard();
}

void PanelOverlayDialog::takeBackdrop()
{
    // A hidden window leaves the previous snapshot in place; if there is none, paintEvent() fills
    // with the palette colour.
    if (m_window && m_window->isVisible())
        m_backdrop = m_window->grab();
}

// With the default shape, a 600 x 500 dialog gives a width of min(680, 572) = 572 and room for
// min(720, 472) = 472. Content 300 high then puts the card at (14, 100). Tiny dialogs clamp to 0
// instead of going negative.
void PanelOverlayDialog::placeCard()
{
    const int margin = m_shape.edgeMargin;
    const int width = std::max(0, std::min(m_shape.maxWidth, this->width() - 2 * margin));
    const int room = std::max(0, std::min(m_shape.maxHeight, this->height() - 2 * margin));
    int height = room;
    if (!m_shape.fillHeight && m_card->layout()) {
        // Wrapped text gets taller as the card narrows, so its height must be asked for at the
        // chosen width.
        const int wanted = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(width)
                                                                 : m_card->sizeHint().height();
        height = std::min(room, wanted);
    }
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void PanelOverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(0, 0, m_backdrop);
    else if (m_window)
        painter.fillRect(rect(), palette().window());
    // The alpha is int(255 * 0.54) = 137. Without a window this is all that gets painted.
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * kBarrierOpacity)));
}

void PanelOverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void PanelOverlayDialog::showEvent(QShowEvent *event)
{
    takeBackdrop();
    cover();
    QDialog::showEvent(event);
}

void PanelOverlayDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

bool PanelOverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // A move leaves the window's content unchanged, so only a resize needs a new snapshot; a
        // hidden dialog takes its own in showEvent().
        if (event->type() == QEvent::Resize && isVisible())
            takeBackdrop();
        cover();
    }
    if (event->type() == QEvent::LayoutRequest && watched == m_card)
        placeCard();
    return QDialog::eventFilter(watched, event);
}

} // namespace korvane
