/*
 * Builds the 72 pixel bar at the top of the professional frame and runs what its buttons and
 * account menu ask for. The constructor lays out the row from left to right and ties the parts to
 * their sources: the user block follows the profile and the current company, the theme button
 * follows the theme, and a window size watch shows or hides the extras. Icons drawn as pixmaps are
 * kept in members so that renderInk can draw them again when a theme or palette change brings new
 * colours. Account entries pass through a zero timer to runAccountEntry.
 */
#include "layouts/panelPage/professional/professionalHeader.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/elidedLabel.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/windowSizeWatch.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"
#include "layouts/panelPage/panelShell.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/professional/professionalPieces.h"
#include "layouts/panelPage/profileDialogs/changePasswordDialog.h"
#include "layouts/panelPage/profileDialogs/profileDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::professional {

namespace {

QString textOf(const Json &entry, const char *name) { return toQString(jsonText(jsonMember(entry, name))); }

// The button comes back without an icon or a click handler, and not yet in a layout; the caller
// adds all three.
QToolButton *iconButton(const QString &tip, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("shellButton", QStringLiteral("icon"));
    button->setToolTip(tip);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PanelHeader::PanelHeader(const PanelFrameContext &context, QWidget *parent)
    : QFrame(parent), m_core(context.core), m_shell(context.shell)
{
    setObjectName(QStringLiteral("professionalPanelHeader"));
    setProperty("shellRole", QStringLiteral("header"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(72);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(0);
    QLabel *logo = roleLabel(QStringLiteral("K"), "logo", this);
    logo->setObjectName(QStringLiteral("professionalLogo"));
    logo->setFixedSize(42, 42);
    logo->setAlignment(Qt::AlignCenter);
    row->addWidget(logo);
    row->addSpacing(11);
    row->addWidget(roleLabel(QStringLiteral("KORVANE"), "brand", this));
    // Takes up the free width, so everything added after it sits at the right end of the bar.
    row->addStretch(1);
    auto *modeSwitch = new PanelUiModeSwitch(context.uiMode, false, this);
    row->addWidget(modeSwitch);

    // The wide header's extras, shown and hidden together.
    auto *wide = new QWidget(this);
    wide->setObjectName(QStringLiteral("professionalHeaderWide"));
    auto *wideRow = new QHBoxLayout(wide);
    wideRow->setContentsMargins(8, 0, 10, 0);
    wideRow->setSpacing(10);
    wideRow->addWidget(new OfflineSyncBadge(context.core, wide), 0, Qt::AlignVCenter); // its own height, not the bar's
    auto *user = new QWidget(wide);
    user->setMaximumWidth(220);
    auto *userLines = new QVBoxLayout(user);
    userLines->setContentsMargins(0, 0, 0, 0);
    userLines->setSpacing(2);
    auto *userName = new ElidedLabel({}, 1, user);
    auto *companyName = new ElidedLabel({}, 1, user);
    for (ElidedLabel *line : {userName, companyName})
        line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // as wide as the name, up to the block's
    userName->setObjectName(QStringLiteral("professionalUserName"));
    companyName->setObjectName(QStringLiteral("professionalCompanyName"));
    userName->setProperty("proRole", QStringLiteral("userName"));
    companyName->setProperty("proRole", QStringLiteral("userCompany"));
    userName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    companyName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userLines->addWidget(userName);
    userLines->addWidget(companyName);
    // Centred at its own height: stretched to the bar, the two lines would drift apart.
    wideRow->addWidget(user, 0, Qt::AlignVCenter);
    WorkspaceCore *core = &m_core;
    // Fills both lines in one go, whichever source changed. It is called once by hand because the
    // signals below report later changes only.
    auto renderUser = [core, userName, companyName] {
        userName->setFullText(core->userName());
        companyName->setFullText(core->currentCompanyName());
    };
    renderUser();
    connect(&core->profile, &ObservableBase::changed, this, renderUser);
    connect(&core->currentCompany, &ObservableBase::changed, this, renderUser);
    row->addWidget(wide);

    QToolButton *quick =
        iconButton(QStringLiteral("Hızlı İşlem (CTRL / ⌘ / ALT + K)"), "professionalQuickCommand", this);
    m_quick = quick;
    // The function is copied into the handler, because context is only a reference passed to the
    // constructor and clicks come later. An empty function makes the click do nothing.
    connect(quick, &QToolButton::clicked, this, [open = context.openQuickCommand] {
        if (open)
            open();
    });
    row->addWidget(quick);

    QToolButton *theme = iconButton(QString(), "professionalThemeButton", this);
    DarkLightController *themeController = &context.theme;
    // The button shows the theme a click leads to, not the current one: in the dark theme it
    // carries the sun and "Açık Tema". The renderInk call at its end redraws the bolt; on the
    // first run m_accountIcons is still empty, so the menu icons wait for the call after the menu
    // is built.
    auto renderTheme = [this, theme, themeController] {
        const bool dark = themeController->isDark.get();
        bindShellIcon(theme, dark ? ShellIcon::Sun : ShellIcon::Moon, &shellTextSecondary);
        theme->setToolTip(dark ? QStringLiteral("Açık Tema") : QStringLiteral("Koyu Tema"));
        renderInk();
    };
    renderTheme();
    connect(&themeController->isDark, &ObservableBase::changed, this, renderTheme);
    connect(theme, &QToolButton::clicked, this, [themeController] { themeController->toggleTheme(); });
    row->addWidget(theme);

    QToolButton *shortcuts = iconButton(QStringLiteral("Klavye Kısayolları"), "professionalShortcuts", this);
    bindShellIcon(shortcuts, ShellIcon::Keyboard, &shellTextSecondary);
    // The hook is looked up at each click and may be empty, in which case nothing opens.
    connect(shortcuts, &QToolButton::clicked, this, [this] {
        if (const auto &show = m_shell.hooks.showKeyboardShortcutsDialog)
            show(this);
    });
    row->addWidget(shortcuts);

    QToolButton *help = iconButton(QStringLiteral("Yardım & Öğrenme Merkezi"), "professionalHelp", this);
    bindShellIcon(help, ShellIcon::Help, &shellTextSecondary);
    // Looks for the help module at click time, so the catalogue need not be filled when the header
    // is built. Without a "yardim" entry the click does nothing.
    connect(help, &QToolButton::clicked, this, [core] {
        for (const Json &entry : core->moduleCatalog)
            if (textOf(entry, "key") == QLatin1String("yardim")) {
                core->selectModule(entry);
                return;
            }
    });
    row->addWidget(help);

    QToolButton *account = iconButton(QStringLiteral("Hesap ve Güvenlik"), "professionalAccount", this);
    bindShellIcon(account, ShellIcon::Person, &shellTextSecondary);
    m_accountMenu = new QMenu(account);
    m_accountMenu->setObjectName(QStringLiteral("professionalAccountMenu"));
    setShellSmallIconSize(m_accountMenu, 18);
    m_accountMenu->setStyleSheet(QStringLiteral("QMenu::item{min-height:48px;padding:0 20px 0 8px;}"
                                                "QMenu::icon{padding-left:10px;}"
                                                // A hairline in 16 pixels of room; the theme colours it.
                                                "QMenu::separator{height:1px;margin:7px 8px 8px 8px;}"));
    // One row of the account menu. The value "-" stands for a separator, whose icon and label go
    // unused; any other value must match a branch in runAccountEntry, or the entry does nothing
    // when chosen.
    struct Entry
    {
        const char *value;
        ShellIcon icon;
        const char *label;
    };
    const Entry entries[] = {
        {"profile", ShellIcon::Person, "Profilim"},
        {"password", ShellIcon::LockReset, "Şifre Değiştir"},
        {"-", ShellIcon::Person, ""},
        {"logout_all", ShellIcon::Devices, "Tüm Cihazlardan Çıkış"},
        {"logout", ShellIcon::Logout, "Bu Cihazdan Çıkış"},
    };
    for (const Entry &entry : entries) {
        const QString value = QString::fromLatin1(entry.value);
        if (value == QLatin1String("-")) {
            m_accountMenu->addSeparator();
            continue;
        }
        // Labels are read as UTF-8 because they hold letters such as "Ş"; the values are plain
        // ASCII, for which Latin-1 is enough.
        QAction *action = m_accountMenu->addAction(QString::fromUtf8(entry.label));
        // Remembers which icon belongs to which action, since renderInk sets the icons later.
        // Separators have left the loop by now and never get into the list.
        m_accountIcons.emplace_back(action, entry.icon);
        action->setObjectName(QStringLiteral("professionalAccount_") + value);
        action->setData(value);
        // The entry runs once the menu has gone: signing out replaces the page the menu is on.
        connect(action, &QAction::triggered, this,
                [this, value] { QTimer::singleShot(0, this, [this, value] { runAccountEntry(value); }); });
    }
    // Opened by hand rather than as the button's own menu, which hangs from the button's left
    // edge and so runs past the window when the button sits at its right end.
    connect(account, &QToolButton::clicked, this, [this, account] {
        // Applies the style sheet before sizeHint() is read, so that the 48 pixel items and their
        // padding count in the size the menu is placed by.
        m_accountMenu->ensurePolished();
        // Button and window are both turned into global coordinates, which popup() expects and
        // accountMenuOrigin needs in order to compare them.
        const QRect button(account->mapToGlobal(QPoint(0, 0)), account->size());
        const QWidget *top = window();
        const QRect frame(top->mapToGlobal(QPoint(0, 0)), top->size());
        m_accountMenu->popup(professional::accountMenuOrigin(button, m_accountMenu->sizeHint(), frame));
    });
    row->addWidget(account);
    // Must come after the loop above: this is the run that gives the menu entries their first
    // icons.
    renderInk();

    // Goes by the window's width, not the header's, and the two limits differ: at 1000 the extras
    // and the shortcuts button show but the mode switch has no label, at 720 the extras are gone
    // too, and from 1121 everything shows.
    new WindowSizeWatch(this, [modeSwitch, wide, shortcuts](QSize size) {
        modeSwitch->setShowLabel(modeSwitchLabelled(size.width()));
        wide->setVisible(headerIsWide(size.width()));
        shortcuts->setVisible(headerIsWide(size.width()));
    });
}

void PanelHeader::renderInk()
{
    // Kept for changeEvent, which compares it with the current colour to tell whether the drawn
    // icons are out of date. The bolt uses this secondary colour, the menu entries the primary
    // one.
    m_ink = shellTextSecondary(this);
    if (m_quick)
        m_quick->setIcon(workspaceGlyph(WorkspaceGlyph::Bolt, m_ink));
    const QColor menuInk = shellTextPrimary(this);
    for (const auto &[action, icon] : m_accountIcons)
        action->setIcon(shellIcon(icon, menuInk));
}

void PanelHeader::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The bolt and the menu icons are pixmaps in the old theme's colours.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        && shellTextSecondary(this) != m_ink)
        renderInk();
}

// Runs from the event loop after the menu's signal has returned. The timer is bound to the header,
// so an entry is dropped if the header is destroyed first. A value that matches no branch does
// nothing.
void PanelHeader::runAccountEntry(const QString &value)
{
    if (value == QLatin1String("profile"))
        ProfileFormDialog::openFor<ProfileDialog>(m_core, this);
    else if (value == QLatin1String("password"))
        ProfileFormDialog::openFor<ChangePasswordDialog>(m_core, this);
    else if (value == QLatin1String("logout_all"))
        m_core.logoutAllDevices();
    else if (value == QLatin1String("logout"))
        m_core.logout();
}

} // namespace korvane::professional
