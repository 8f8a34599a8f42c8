/*
 * Builds the page's top bar from a logo, a menu of labels and a group of actions, and paints the
 * logo tile, the theme button and the gradient chip by hand. Clicks go to one of two controllers:
 * the theme button toggles the theme, while the two shortcuts check isLogin and may ask for the
 * other panel. A change of theme comes back as a repaint of the theme button. setWindowWidth
 * adapts the side margins and shows or hides the menu and the shortcuts.
 */
#include "layouts/loginRegisterPage/mainHeader.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/loginRegisterCli/loginRegisterController.h"
#include "colors/themaColor.h"
#include "components/iconComponent/lineIcons.h"
#include "components/panelComponent/widgets/diagonalGradient.h"
#include "components/textComponent/signInTexts.h"
#include "layouts/loginRegisterPage/loginLayoutRules.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace korvane {

namespace {

QLinearGradient accentGradient(const QRectF &box)
{
    return diagonalGradient(box, QColor::fromRgba(tone::blue500), QColor::fromRgba(tone::blue600));
}

QColor blueAt(qreal alpha)
{
    QColor c = QColor::fromRgba(tone::blue500);
    c.setAlphaF(alpha);
    return c;
}

// Approximates a blurred shadow with a few fading outlines around `box`.
void paintSoftShadow(QPainter &p, const QRectF &box, qreal radius, const QColor &color, qreal dy, int spread)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Layers go from largest and faintest to smallest and strongest. With a spread of 4 they take
    // 0.1, 0.2, 0.3 and 0.4 of the colour's alpha, which adds up to 1; in general the sum is
    // (spread + 1) / 5. A spread of 0 draws nothing and does not reach the division.
    for (int step = spread; step >= 1; --step) {
        QColor shade = color;
        shade.setAlphaF(color.alphaF() * (spread + 1 - step) / (spread * 2.5));
        p.setBrush(shade);
        // The top grows by half as much as the sides and the bottom, so the shadow hangs
        // downwards.
        p.drawRoundedRect(box.translated(0, dy).adjusted(-step, -step / 2.0, step, step), radius + step, radius + step);
    }
    p.restore();
}

// The 40 × 40 tile with the infinity sign in the accent gradient.
class LogoTile final : public QWidget
{
public:
    explicit LogoTile(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("headerLogoTile"));
        setFixedSize(48, 48); // the tile plus room for its glow
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 4 on each side, just what a glow of spread 4 needs; a wider one would be cut off
        // at the widget's edge.
        const QRectF tile(4, 4, 40, 40);
        paintSoftShadow(p, tile, 14, blueAt(0.2), 0, 4);
        p.setBrush(ThemaColor::card(this));
        p.setPen(QPen(blueAt(0.3), 1));
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

        QFont font = signInFont(22, QFont::Bold);
        QPainterPath sign;
        const QFontMetricsF metrics(font);
        const QString infinity = QStringLiteral("∞");
        const qreal w = metrics.horizontalAdvance(infinity);
        // addText wants the baseline, not the top. With an ascent of 20 and a descent of 6 it lies
        // 7 below the centre at 24, so the line spans 11 to 37 and is centred.
        sign.addText(tile.center().x() - w / 2, tile.center().y() + (metrics.ascent() - metrics.descent()) / 2, font,
                     infinity);
        // Drawn as a filled path so that the gradient runs across the sign itself, from one accent
        // colour to the other, not across the tile.
        p.fillPath(sign, accentGradient(sign.boundingRect()));
    }
};

// Icon button in a card-coloured box: a sun while the dark theme is on, a moon otherwise.
class ThemeToggleButton final : public QAbstractButton
{
public:
    ThemeToggleButton(DarkLightController &theme, QWidget *parent) : QAbstractButton(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("themeToggle"));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The icon is chosen from isDark at paint time, so a repaint is all that a theme change
        // needs here.
        connect(&theme.isDark, &ObservableBase::changed, this, [this] { update(); });
    }

    bool showsSun() const { return m_theme.isDark.get(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(ThemaColor::card(this));
        p.setPen(QPen(blueAt(hasFocus() || isDown() ? 0.6 : 0.25), 1));
        p.drawRoundedRect(box, 14, 14);
        const QRectF icon(box.center().x() - 10, box.center().y() - 10, 20, 20);
        paintLineIcon(p, showsSun() ? LineIcon::Sun : LineIcon::Moon, icon, ThemaColor::textSecondary(this));
    }

private:
    DarkLightController &m_theme;
};

// "Ücretsiz Başla": white text on the accent gradient.
class GradientChip final : public QAbstractButton
{
public:
    GradientChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setFont(signInFont(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        const QFontMetrics metrics(font());
        // 14 on either side of the text and 8 above and below, plus the shadow room. A text 90
        // wide and 17 high gives a widget of 128 × 43 with a face of 118 × 33. Measured once, so a
        // text or font set later would not resize the chip.
        setFixedSize(metrics.horizontalAdvance(text) + 28 + 2 * kRoom, metrics.height() + 16 + 2 * kRoom);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Raised by 2, which leaves 3 above and 7 below: the shadow, lowered by 3 and spread by 4,
        // reaches exactly 7 below the face.
        const QRectF face = QRectF(rect()).adjusted(kRoom, kRoom - 2, -kRoom, -kRoom - 2);
        paintSoftShadow(p, face, 14, blueAt(0.25), 3, 4);
        QPainterPath path;
        path.addRoundedRect(face, 14, 14);
        p.fillPath(path, accentGradient(face));
        if (isDown())
            p.fillPath(path, QColor(0, 0, 0, 40));
        p.setPen(QPen(QColor(255, 255, 255, hasFocus() ? 150 : 51), 1));
        p.drawPath(path);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(face, Qt::AlignCenter, text());
    }

private:
    static constexpr int kRoom = 5;
};

QLabel *headerText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(signInFont(14, QFont::Light));
    setTextTone(label, TextTone::Primary);
    return label;
}

} // namespace

MainHeader::MainHeader(LoginRegisterController &controller, DarkLightController &theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 10, 16, 8);
    m_row->setSpacing(0);

    // Logo: tile and product word.
    auto *logo = new QWidget(this);
    logo->setObjectName(QStringLiteral("mainHeaderLogo"));
    auto *logoRow = new QHBoxLayout(logo);
    logoRow->setContentsMargins(0, 0, 0, 0);
    logoRow->setSpacing(4); // the tile's glow room makes up the rest of the 8
    logoRow->addWidget(new LogoTile(logo));
    auto *word = new QLabel(QStringLiteral("KORVANE"), logo);
    word->setObjectName(QStringLiteral("headerProductWord"));
    word->setFont(signInFont(18, QFont::Bold));
    setTextTone(word, TextTone::Primary);
    logoRow->addWidget(word);

    // Menu: plain labels without an action.
    m_menu = new QWidget(this);
    m_menu->setObjectName(QStringLiteral("mainHeaderMenu"));
    auto *menuRow = new QHBoxLayout(m_menu);
    menuRow->setContentsMargins(0, 0, 0, 0);
    menuRow->setSpacing(16);
    for (const QString &text :
         {QStringLiteral("Çözümler"), QStringLiteral("Dijital Araçlar"), QStringLiteral("Neden Korvane?"),
          QStringLiteral("Fiyatlandırma"), QStringLiteral("S.S.S")})
        menuRow->addWidget(headerText(text, m_menu));

    // Actions: theme button, then the two panel shortcuts on wider windows.
    auto *actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("mainHeaderActions"));
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(0);
    auto *themeButton = new ThemeToggleButton(theme, actions);
    m_themeButton = themeButton;
    actionRow->addWidget(themeButton);
    m_links = new QWidget(actions);
    m_links->setObjectName(QStringLiteral("mainHeaderLinks"));
    auto *linkRow = new QHBoxLayout(m_links);
    // The gap to the theme button belongs to this group, so it disappears together with the links.
    linkRow->setContentsMargins(24, 0, 0, 0);
    linkRow->setSpacing(9); // the chip's shadow room makes up the rest of the 14
    auto *signIn = new QPushButton(QStringLiteral("Giriş Yap"), m_links);
    signIn->setObjectName(QStringLiteral("headerSignIn"));
    signIn->setProperty("headerAction", true);
    signIn->setFont(signInFont(14, QFont::Normal));
    signIn->setCursor(Qt::PointingHandCursor);
    linkRow->addWidget(signIn);
    auto *startFree = new GradientChip(QStringLiteral("Ücretsiz Başla"), m_links);
    startFree->setObjectName(QStringLiteral("headerStartFree"));
    linkRow->addWidget(startFree);
    actionRow->addWidget(m_links);

    m_row->addWidget(logo);
    // The stretches on both sides centre the menu in the space left over; with the menu hidden
    // they still push the actions to the right.
    m_row->addStretch(1);
    m_row->addWidget(m_menu);
    m_row->addStretch(1);
    m_row->addWidget(actions);

    connect(themeButton, &QAbstractButton::clicked, &theme, [&theme] { theme.toggleTheme(); });
    LoginRegisterController *c = &controller;
    connect(signIn, &QAbstractButton::clicked, this, [c] {
        // The rule gets the isLogin of the moment of the click and decides whether to switch;
        // toggling without asking could lead away from the wanted panel.
        if (headerSignInSwitchesPanel(c->isLogin.get()))
            c->toggleLoginRegister();
    });
    connect(startFree, &QAbstractButton::clicked, this, [c] {
        if (headerStartFreeSwitchesPanel(c->isLogin.get()))
            c->toggleLoginRegister();
    });
    // Applies the rules for width 0 until a real width is passed in; comes last because it uses
    // the row, the menu and the links.
    setWindowWidth(0);
}

void MainHeader::setWindowWidth(int width)
{
    const int padding = loginHeaderPadding(width);
    m_row->setContentsMargins(padding, 10, padding, 8);
    m_menu->setVisible(loginHeaderMenuVisible(width));
    m_links->setVisible(loginHeaderLinksVisible(width));
}

} // namespace korvane
