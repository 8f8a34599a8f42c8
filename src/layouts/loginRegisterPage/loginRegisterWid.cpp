/*
 * Builds the sign-in card inside a scrolling area and cross-fades between its two forms. A change
 * of the controller's isLogin reaches showPanel, which pictures the old panel, puts a new one into
 * the layout and covers it with an overlay. The animation then drives that overlay and deletes it
 * at the end, leaving the live panel in view. Sizes take another path: a viewport resize sets the
 * card's size, shows or hides the promotional half and tells the switcher which corners to round.
 * A running switch is ended before the next one begins.
 */
#include "layouts/loginRegisterPage/loginRegisterWid.h"

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "colors/themaColor.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/loginRegisterPage/loginLayoutRules.h"
#include "layouts/loginRegisterPage/loginPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr qreal kCardRadius = 14;

// A rounded rectangle whose right corners may stay square (where the promotional half joins).
QPainterPath cornerPath(const QRectF &box, qreal radius, bool roundLeft, bool roundRight)
{
    QPainterPath path;
    // Winding fill turns the overlapping shapes into a union; the default odd-even rule would cut
    // holes where the square halves lie over the rounded rectangle.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(box, radius, radius);
    const qreal half = box.width() / 2;
    if (!roundLeft)
        path.addRect(QRectF(box.left(), box.top(), half, box.height()));
    if (!roundRight)
        path.addRect(QRectF(box.left() + half, box.top(), half, box.height()));
    // Merges the pieces into one outline, otherwise a pen along the path would also draw the seam
    // down the middle.
    return path.simplified();
}

// Draws the two snapshots of the switch: the old panel fading out while shrinking to 95 %,
// the new one fading in while growing from 95 %.
class SwitchOverlay final : public QWidget
{
public:
    SwitchOverlay(QWidget *parent, QPixmap outgoing, bool roundRight)
        : QWidget(parent), m_outgoing(std::move(outgoing)), m_roundRight(roundRight)
    {
        setObjectName(QStringLiteral("panelSwitchOverlay"));
    }

    // The new panel's picture, taken once it has been laid out.
    bool hasIncoming() const { return !m_incoming.isNull(); }
    void setIncoming(QPixmap incoming) { m_incoming = std::move(incoming); }

    // t runs from 0 to 1. At 0 the old picture alone shows, at full size; at 0.5 both are drawn at
    // half opacity and 97.5 % size; at 1 the new one alone is left.
    void setProgress(qreal t)
    {
        m_progress = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The overlay is a plain rectangle, so it clips itself to the card's corners, with a
        // radius one less than the card's because it lies inside the border.
        p.setClipPath(cornerPath(QRectF(rect()), kCardRadius - 1, true, m_roundRight));
        // Hides the live new panel underneath, which would otherwise show through the
        // half-transparent pictures.
        p.fillRect(rect(), ThemaColor::card(this));
        drawScaled(p, m_outgoing, 1.0 - m_progress, 1.0 - 0.05 * m_progress);
        drawScaled(p, m_incoming, m_progress, 0.95 + 0.05 * m_progress);
    }

private:
    void drawScaled(QPainter &p, const QPixmap &pixmap, qreal opacity, qreal scale)
    {
        if (pixmap.isNull() || opacity <= 0)
            return;
        // The target is in logical pixels, the source in the pixmap's own: at a device pixel ratio
        // of 2 a picture 900 pixels wide counts as 450 here and is drawn 427.5 wide at 95 %.
        const QSizeF size = pixmap.deviceIndependentSize() * scale;
        const QRectF target(QPointF(width() - size.width(), height() - size.height()) / 2, size);
        p.setOpacity(opacity);
        p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        p.setOpacity(1);
    }

    QPixmap m_outgoing;
    QPixmap m_incoming;
    bool m_roundRight;
    qreal m_progress = 0;
};

// The white letter badge at the top of the promotional half.
class PromoBadge final : public QWidget
{
public:
    explicit PromoBadge(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("promoBadge"));
        setFixedSize(58, 62); // the 50 × 50 badge and its shadow
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(0.5, 0.5, 50, 50);
        p.setPen(Qt::NoPen);
        // Four layers from largest and faintest to smallest and darkest, with alpha 7, 14, 21 and
        // 28, add up towards the badge. The largest ends at 50.5 + 4 + 6 = 60.5, within the fixed
        // height of 62.
        for (int step = 4; step >= 1; --step) {
            p.setBrush(QColor(0, 0, 0, 7 * (5 - step)));
            p.drawRoundedRect(badge.translated(0, 4).adjusted(-step / 2.0, 0, step / 2.0, step * 1.5), 14 + step,
                              14 + step);
        }
        p.setBrush(QColor(255, 255, 255, 26));
        p.setPen(QPen(QColor(255, 255, 255, 51), 1));
        p.drawRoundedRect(badge, 14, 14);
        p.setPen(QColor::fromRgba(tone::slate100));
        p.setFont(signInFont(24, QFont::Bold));
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("K"));
    }
};

} // namespace

PanelRightContainer::PanelRightContainer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelRightContainer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(0);
    column->addWidget(new PromoBadge(this), 0, Qt::AlignLeft);
    column->addStretch(1);
    column->addWidget(
        new BigText(QStringLiteral("Bulut Tabanlı Dijital Dönüşüm"), 24, QFont::Bold, TextTone::OnAccent, this));
    column->addSpacing(12);
    column->addWidget(new SmallText(QStringLiteral("Korvane ile finans, stok ve operasyonel süreçlerinizi tek noktadan "
                                                   "pürüzsüz yönetin."),
                                    TextTone::OnAccentSoft, this));
    column->addStretch(1);
    column->addWidget(new SmallText(QStringLiteral("Korvane, işletmelerin dijital dönüşüm yolculuğunda güvenilir bir "
                                                   "partnerdir. Finansal yönetimden operasyonel süreçlere kadar her "
                                                   "alanda yenilikçi çözümler sunar."),
                                    TextTone::OnAccentSoft, this));
}

void PanelRightContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(tone::blue500));
    gradient.setColorAt(0.6, QColor::fromRgba(tone::blue600));
    gradient.setColorAt(1, QColor::fromRgba(tone::gray950));
    const QPainterPath path = cornerPath(box, kCardRadius - 1, false, true);
    p.fillPath(path, gradient);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawPath(path);
}

LoginFormSwitcher::LoginFormSwitcher(LoginRegisterController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("loginFormSwitcher"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kSwitchMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The cast holds because showPanel alone sets m_overlay, to a SwitchOverlay; the QPointer
        // turns null once that overlay is deleted.
        auto *overlay = static_cast<SwitchOverlay *>(m_overlay.data());
        if (!overlay)
            return;
        // By the first frame the new panel has been laid out all the way down (its scrolling
        // area included), so its picture is taken here rather than when it was made.
        if (!overlay->hasIncoming() && m_current)
            overlay->setIncoming(m_current->grab());
        overlay->setProgress(value.toReal());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { delete m_overlay.data(); });

    m_current = createPanel(controller.isLogin.get());
    m_layout->addWidget(m_current);
    connect(&controller.isLogin, &ObservableBase::changed, this, [this] { showPanel(m_controller.isLogin.get()); });
}

QWidget *LoginFormSwitcher::createPanel(bool login)
{
    if (login) {
        auto *panel = new PanelLeftLogin(m_controller, this);
        // Panels are rebuilt at each switch, so a new sign-in panel has to be given the remembered
        // fill.
        panel->setButtonFill(m_buttonFill);
        return panel;
    }
    return new PanelLeftRegister(m_controller, this);
}

void LoginFormSwitcher::showPanel(bool login)
{
    // Has to come first: it removes the old overlay and stops the animation, so the start below
    // begins at 0 and no overlay is left behind without a pointer to it.
    finishSwitch();
    QPixmap outgoing;
    if (m_current) {
        outgoing = m_current->grab();
        // Hidden now, deleted later: the switch may have been set off by a link inside it.
        m_current->hide();
        m_current->deleteLater();
    }
    QWidget *panel = createPanel(login);
    m_layout->addWidget(panel);
    // From here on the new panel is the current one, which the animation callback grabs and
    // focusFirstField looks at.
    m_current = panel;
    panel->show();

    auto *overlay = new SwitchOverlay(this, outgoing, m_roundRight);
    // The overlay is outside the layout, so its geometry is set by hand, here and in resizeEvent.
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    // Set before the start, because the animation callback finds the overlay through this pointer.
    m_overlay = overlay;
    m_animation->start();
    focusFirstField();
}

bool LoginFormSwitcher::switching() const { return m_animation->state() == QAbstractAnimation::Running; }

void LoginFormSwitcher::finishSwitch()
{
    // In a running switch, jumping to the end delivers the last frame and then finished, which
    // deletes the overlay. The stop and the delete below change nothing after that, nor when no
    // switch is running, so an idle call is harmless.
    if (switching())
        m_animation->setCurrentTime(kSwitchMs); // runs to the end and emits finished
    m_animation->stop();
    delete m_overlay.data();
}

void LoginFormSwitcher::focusFirstField()
{
    if (auto *login = qobject_cast<PanelLeftLogin *>(m_current.data()))
        login->firstField()->setFocus(Qt::OtherFocusReason);
    else if (auto *reg = qobject_cast<PanelLeftRegister *>(m_current.data()))
        reg->firstField()->setFocus(Qt::OtherFocusReason);
}

void LoginFormSwitcher::setButtonFill(bool fill)
{
    m_buttonFill = fill;
    if (auto *login = qobject_cast<PanelLeftLogin *>(m_current.data()))
        login->setButtonFill(fill);
}

// Read when an overlay is created; one already running keeps the corners it started with.
void LoginFormSwitcher::setRoundRightCorners(bool round) { m_roundRight = round; }

void LoginFormSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pictures are not stretched to the new size; the overlay centres them in it.
    if (m_overlay)
        m_overlay->setGeometry(rect());
}

LoginRegisterWid::LoginRegisterWid(LoginRegisterController &controller, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("LoginRegisterWid"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setProperty("transparentScroll", true);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("loginCardArea"));
    content->setAutoFillBackground(false);
    auto *area = new QVBoxLayout(content);
    area->setContentsMargins(kLoginCardAreaPadding, kLoginCardAreaPadding, kLoginCardAreaPadding,
                             kLoginCardAreaPadding);

    m_card = new QFrame(content);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setProperty("signInSurface", QStringLiteral("card"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(0, 0, 0, 0); // the stylesheet's border already insets the contents
    row->setSpacing(0);
    m_switcher = new LoginFormSwitcher(controller, m_card);
    m_promo = new PanelRightContainer(m_card);
    // Equal stretch halves the card; when the promotional half is hidden it drops out of the
    // layout and the form takes the full width.
    row->addWidget(m_switcher, 1);
    row->addWidget(m_promo, 1);
    area->addWidget(m_card, 0, Qt::AlignCenter);
    setWidget(content);
    // Comes last because it uses the card, the switcher and the promotional half; it sizes the
    // card before the first resize arrives.
    applyAvailableWidth();
}

// Measured on the viewport, not on this widget, so a vertical scroll bar that takes up room is
// already deducted.
int LoginRegisterWid::availableWidth() const { return viewport()->width() - 2 * kLoginCardAreaPadding; }

void LoginRegisterWid::setWindowWidth(int width) { m_switcher->setButtonFill(loginButtonFillsPanel(width)); }

bool LoginRegisterWid::viewportEvent(QEvent *event)
{
    // The viewport is watched because its width also changes when a scroll bar comes or goes. The
    // card is fitted first, so the base class works with its new size.
    if (event->type() == QEvent::Resize)
        applyAvailableWidth();
    return QScrollArea::viewportEvent(event);
}

void LoginRegisterWid::applyAvailableWidth()
{
    const LoginCardGeometry geometry = loginCardGeometry(availableWidth());
    m_card->setFixedSize(geometry.width, geometry.height);
    m_promo->setVisible(geometry.promoVisible);
    // Without the promotional half the form reaches the card's right edge, so the fade needs
    // rounded corners there too.
    m_switcher->setRoundRightCorners(!geometry.promoVisible);
}

} // namespace korvane
