/*
 * Builds the bar across the top of the simple frame and the menu that drops from it. Sizes, labels
 * and the list of menu entries come from the functions in simpleFrameRules.h; the code here turns
 * those answers into widgets and styling. A new window width passes through
 * PanelHeader::applyWindowWidth, which settles m_wide first and then reaches the tools and the
 * main button, while a change of the active module refreshes the main button alone. The menu is
 * built afresh for each click, and a chosen entry travels as a string value to runMenuEntry after
 * the menu has closed. The core, theme, mode controller and shell are held by reference, so they
 * must outlive the header.
 */
#include "layouts/panelPage/simpleHeader.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/diagonalGradient.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/profileDialogs/changePasswordDialog.h"
#include "layouts/panelPage/profileDialogs/profileDialog.h"
#include "layouts/panelPage/simpleCompanyChooser.h"
#include "layouts/panelPage/simpleFrameRules.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace korvane::simple {

namespace {

// Style sheet rules that select on a dynamic property are not evaluated again when the property
// changes. Taking the style off and putting it back makes the new value count.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The 46 × 46 tile with the product's initial on the accent gradient.
class HomeTile final : public QWidget
{
public:
    explicit HomeTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(46, 46);
        // Clicks fall through to the HomeButton around the tile; otherwise the tile would sit on
        // top and receive them itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QPainterPath tile;
        tile.addRoundedRect(box, 14, 14);
        p.fillPath(tile,
                   diagonalGradient(box, QColor::fromRgba(panelTone::accent), QColor::fromRgba(panelTone::primary)));
        QFont font = this->font();
        font.setPixelSize(21);
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("K"));
    }
};

// Tile and product word as one button.
class HomeButton final : public QAbstractButton
{
public:
    explicit HomeButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("simpleHomeButton"));
        setAccessibleName(QStringLiteral("Ana sayfa"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new HomeTile(this));
        word = new QLabel(QStringLiteral("Korvane"), this);
        word->setObjectName(QStringLiteral("simpleProductWord"));
        word->setProperty("panelRole", QStringLiteral("headerWord"));
        word->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(word);
    }

    // Owned by the button, but public so that PanelHeader can hide the word on narrow windows
    // while the tile stays.
    QLabel *word = nullptr;

protected:
    // Tile and word are child widgets that draw themselves, so only the keyboard focus ring is
    // left to paint here. The inset of 1 leaves room for the outer half of the 1.5 wide pen
    // (0.75), which would otherwise be clipped at the widget's edge.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(panelTone::accent), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
};

// The values are the same strings runMenuEntry compares, so a new entry needs a branch in both.
// Anything not listed falls through to the logout icon. The theme entry shows what a click leads
// to: the sun while dark, the moon while light.
ShellIcon menuIcon(const QString &value, bool dark)
{
    if (value == QLatin1String("home"))
        return ShellIcon::House;
    if (value == QLatin1String("company"))
        return ShellIcon::Business;
    if (value == QLatin1String("sync"))
        return ShellIcon::Cloud;
    if (value == QLatin1String("profile"))
        return ShellIcon::Person;
    if (value == QLatin1String("help"))
        return ShellIcon::Help;
    if (value == QLatin1String("theme"))
        return dark ? ShellIcon::Sun : ShellIcon::Moon;
    if (value == QLatin1String("ui_mode"))
        return ShellIcon::DashboardCustomize;
    if (value == QLatin1String("password"))
        return ShellIcon::LockReset;
    if (value == QLatin1String("shortcuts"))
        return ShellIcon::Keyboard;
    if (value == QLatin1String("logout_all"))
        return ShellIcon::Devices;
    return ShellIcon::Logout;
}

// A menu row with a subtitle under its title ("Firma değiştir" and the company in use).
class SubtitledEntry final : public QWidget
{
public:
    SubtitledEntry(const QIcon &icon, const QString &title, const QString &subtitle, QAction *action, QWidget *parent)
        : QWidget(parent), m_action(action)
    {
        setObjectName(QStringLiteral("simpleMenuSubtitledEntry"));
        setAttribute(Qt::WA_StyledBackground);
        // Has the widget repainted when the pointer enters or leaves, which a hover rule in the
        // style sheet depends on.
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(48);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        // Lined up with the menu's own icon and text columns.
        row->setContentsMargins(7, 4, 18, 4);
        row->setSpacing(10);
        auto *iconLabel = new QLabel(this);
        iconLabel->setFixedWidth(16);
        iconLabel->setPixmap(icon.pixmap(16, 16));
        row->addWidget(iconLabel);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *titleLabel = new QLabel(title, this);
        titleLabel->setProperty("panelRole", QStringLiteral("menuTitle"));
        texts->addWidget(titleLabel);
        auto *subtitleLabel = new QLabel(this);
        subtitleLabel->setObjectName(QStringLiteral("simpleMenuCompanyName"));
        subtitleLabel->setProperty("panelRole", QStringLiteral("menuSubtitle"));
        // A company name wider than 220 pixels is cut with an ellipsis so it cannot stretch the
        // menu; the tooltip keeps the whole name.
        subtitleLabel->setText(subtitleLabel->fontMetrics().elidedText(subtitle, Qt::ElideRight, 220));
        subtitleLabel->setToolTip(subtitle);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
    }

protected:
    // A custom widget in a menu gets its own mouse events, so it has to trigger its action itself.
    // Letting go outside the row, or with another button, does nothing. The QPointer turns null if
    // the action has been deleted first.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action->trigger();
    }

private:
    QPointer<QAction> m_action;
};

} // namespace

// The synchronisation badge and the mode switch: on wide windows only, the switch with its label
// where there is room for it.
class HeaderWideTools final : public QWidget
{
public:
    HeaderWideTools(WorkspaceCore &core, PanelUiModeController &uiMode, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new OfflineSyncBadge(core, this));
        m_modeSwitch = new PanelUiModeSwitch(uiMode, false, this);
        row->addWidget(m_modeSwitch);
    }

    // By the breakpoints in simpleFrameRules.h, a window 900 wide shows the badge and an icon-only
    // switch, one of 1120 also shows the switch's text, and one of 700 hides the whole group.
    void applyWindowWidth(int width)
    {
        setVisible(headerIsWide(width));
        m_modeSwitch->setShowLabel(modeSwitchLabelled(width));
    }

private:
    PanelUiModeSwitch *m_modeSwitch = nullptr;
};

ElidedButton::ElidedButton(QWidget *parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The size hint is computed from the full text, so the layout has to be told to ask for it again,
// even when the shown text comes out the same.
void ElidedButton::setFullText(const QString &text)
{
    m_full = text;
    updateShownText();
    updateGeometry();
}

// Only the shown text is recomputed here. The layout hears of the changed hint through
// setFullText, which refreshMainButton calls afterwards.
void ElidedButton::setHorizontalPadding(int padding)
{
    m_padding = padding;
    updateShownText();
}

// Measures the full label, not the shown one; otherwise a label once cut would ask for less room
// and stay cut. With padding 20, a 25 wide icon and 200 of text the hint is 40 + 25 + 8 + 200 =
// 273, the 8 being the space between icon and text. The height is at least 52.
QSize ElidedButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(m_full);
    return {2 * m_padding + iconSize().width() + 8 + textWidth, qMax(52, QPushButton::sizeHint().height())};
}

// Leaves the text out, so the layout may squeeze the button down to padding and icon: 40 + 25 = 65
// with the same numbers.
QSize ElidedButton::minimumSizeHint() const
{
    return {2 * m_padding + iconSize().width(), qMax(52, QPushButton::minimumSizeHint().height())};
}

void ElidedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateShownText();
}

// At a width of 200, padding 20 and a 25 wide icon, 200 - 40 - 25 - 8 = 127 pixels remain for the
// text. A button narrower than its fixed parts gives a negative number, which is raised to 0. The
// tooltip is set only while the label is cut and cleared once it fits again.
void ElidedButton::updateShownText()
{
    const int room = width() - 2 * m_padding - iconSize().width() - 8;
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, room));
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}

PanelHeader::PanelHeader(WorkspaceCore &core, DarkLightController &theme, PanelUiModeController &uiMode,
                         const PanelShell &shell, QWidget *parent)
    : QFrame(parent), m_core(core), m_theme(theme), m_uiMode(uiMode), m_shell(shell)
{
    setObjectName(QStringLiteral("simplePanelHeader"));
    setProperty("shellRole", QStringLiteral("header"));
    setAttribute(Qt::WA_StyledBackground);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);

    auto *home = new HomeButton(this);
    m_word = home->word;
    connect(home, &QAbstractButton::clicked, this, [this] { m_core.openModuleByKey(QStringLiteral("dashboard")); });
    row->addWidget(home);
    // The row's spacing is 0 and this gap is a widget, because its width changes with the window.
    m_homeGap = new QWidget(this);
    row->addWidget(m_homeGap);

    m_main = new ElidedButton(this);
    m_main->setObjectName(QStringLiteral("simpleMainButton"));
    m_main->setProperty("shellButton", QStringLiteral("main"));
    m_main->setIconSize(QSize(25, 25));
    m_main->setCursor(Qt::PointingHandCursor);
    // The opener is fetched from the shell at the moment of the click, not when the header is
    // built.
    connect(m_main, &QPushButton::clicked, this, [this] { m_shell.chooserOpener()(this); });
    row->addWidget(m_main, 1);

    m_wideTools = new HeaderWideTools(core, uiMode, this);
    row->addWidget(m_wideTools);

    row->addSpacing(6);
    auto *menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("simpleMenuButton"));
    menuButton->setProperty("shellButton", QStringLiteral("icon"));
    menuButton->setToolTip(QStringLiteral("Menü"));
    menuButton->setAccessibleName(QStringLiteral("Menü"));
    menuButton->setIconSize(QSize(30, 30));
    menuButton->setCursor(Qt::PointingHandCursor);
    bindShellIcon(menuButton, ShellIcon::Menu, &shellTextPrimary);
    // The menu is created per click and deletes itself on closing, after which m_openMenu reads
    // null. Its right edge is lined up with the button's: for a button 50 wide and a menu 240 wide
    // it opens at x = 50 - 240 = -190, measured from the button's left edge.
    connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
        QMenu *menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        m_openMenu = menu;
        menu->popup(
            menuButton->mapToGlobal(QPoint(menuButton->width() - menu->sizeHint().width(), menuButton->height())));
    });
    row->addWidget(menuButton);

    connect(&core.activeModuleKey, &ObservableBase::changed, this, &PanelHeader::refreshMainButton);
    new WindowSizeWatch(this, [this](QSize size) { applyWindowWidth(size.width()); });
    // Sets the first state from the window's present width. It must stay after the layout and the
    // child widgets are made, since applyWindowWidth uses them without null checks.
    applyWindowWidth(window()->width());
}

// m_wide has to be assigned first: the height, padding and gap below follow from it, and
// refreshMainButton reads the member rather than an argument.
void PanelHeader::applyWindowWidth(int width)
{
    m_wide = headerIsWide(width);
    setFixedHeight(headerHeight(m_wide));
    const int padding = headerPadding(m_wide);
    layout()->setContentsMargins(padding, 0, padding, 0);
    m_word->setVisible(m_wide);
    m_homeGap->setFixedWidth(headerGap(m_wide));
    m_wideTools->applyWindowWidth(width);
    refreshMainButton();
}

// Runs on a width change and on a module change, since the look depends on both. The order
// matters: the property and repolish come first so that a font set by the style is in place before
// the label is measured, then padding and icon, and last the text, which is cut to the room those
// leave.
void PanelHeader::refreshMainButton()
{
    const MainButtonLook look = mainButtonLook(m_core.activeModuleKey.get(), m_wide);
    m_main->setProperty("shellSize", m_wide ? QStringLiteral("wide") : QStringLiteral("narrow"));
    repolish(m_main);
    m_main->setHorizontalPadding(look.horizontalPadding);
    m_main->setIcon(shellIcon(look.start ? ShellIcon::Play : ShellIcon::Plus, Qt::white));
    m_main->setFullText(look.label);
    m_main->setAccessibleName(look.accessibleName);
}

// Takes a snapshot of width class, theme and companies, so a menu already built does not follow
// later changes. The result belongs to `parent` unless the caller arranges an earlier deletion, as
// the menu button does.
QMenu *PanelHeader::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("simplePanelMenu"));
    const bool dark = m_theme.isDark.get();
    const auto entries = menuEntries(m_wide, int(m_core.companies.size()), dark, m_core.currentCompanyName());
    for (const MenuEntry &entry : entries) {
        if (entry.value == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        const QIcon icon = shellIcon(menuIcon(entry.value, dark), shellTextPrimary(this));
        QAction *action = nullptr;
        if (entry.value != QLatin1String("company")) {
            action = menu->addAction(icon, entry.title);
        } else {
            auto *widgetAction = new QWidgetAction(menu);
            widgetAction->setText(entry.title);
            // QWidgetAction takes ownership of its default widget. The row gets the action as
            // well, because a click on it has to be passed on by hand.
            widgetAction->setDefaultWidget(new SubtitledEntry(icon, entry.title, entry.subtitle, widgetAction, menu));
            menu->addAction(widgetAction);
            action = widgetAction;
        }
        action->setObjectName(QStringLiteral("simpleMenu_") + entry.value);
        action->setData(entry.value);
        // The entry runs once the menu has gone: signing out replaces the page the menu is on.
        connect(action, &QAction::triggered, this, [this, menu, value = entry.value] {
            // Needed for the company row: triggering an action from a custom widget does not close
            // the menu around it.
            menu->close();
            // The value was copied into the lambda because the entries vector ends with buildMenu.
            // With the header as the timer's context, nothing runs if the header is destroyed
            // before the event loop gets there.
            QTimer::singleShot(0, this, [this, value] { runMenuEntry(value); });
        });
    }
    return menu;
}

// Takes the value alone, so an entry can be run without a menu being open. An unknown value does
// nothing.
void PanelHeader::runMenuEntry(const QString &value)
{
    if (value == QLatin1String("home"))
        m_core.openModuleByKey(QStringLiteral("dashboard"));
    else if (value == QLatin1String("company"))
        showCompanyChooser();
    else if (value == QLatin1String("sync"))
        showOfflineSyncDialog(m_core, this);
    else if (value == QLatin1String("profile"))
        ProfileFormDialog::openFor<ProfileDialog>(m_core, this);
    else if (value == QLatin1String("help"))
        m_core.openModuleByKey(QStringLiteral("yardim"));
    else if (value == QLatin1String("theme"))
        m_theme.toggleTheme();
    else if (value == QLatin1String("ui_mode"))
        m_uiMode.toggleMode();
    else if (value == QLatin1String("password"))
        ProfileFormDialog::openFor<ChangePasswordDialog>(m_core, this);
    else if (value == QLatin1String("shortcuts")) {
        // The hook is optional; when it is empty the entry has no effect.
        if (const auto &shortcuts = m_shell.hooks.showKeyboardShortcutsDialog)
            shortcuts(this);
    } else if (value == QLatin1String("logout_all"))
        m_core.logoutAllDevices();
    else if (value == QLatin1String("logout"))
        m_core.logout();
}

// open() shows the dialog modally and returns at once, so the caller gets it while it is still on
// screen. It deletes itself on closing, and the returned pointer is not valid beyond that.
CompanyChooserDialog *PanelHeader::showCompanyChooser()
{
    auto *dialog = new CompanyChooserDialog(m_core, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace korvane::simple
