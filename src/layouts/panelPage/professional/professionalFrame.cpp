#include "layouts/panelPage/professional/professionalFrame.h"

#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelStates.h"
#include "layouts/panelPage/modules/offlineSyncDialog.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/professional/professionalFrameRules.h"
#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"
#include "layouts/panelPage/shellIcons.h"
#include "layouts/panelPage/windowSizeWatch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString textOf(const Json &entry, const char *name) { return toQString(jsonText(jsonMember(entry, name))); }

// Button texts treat "&" as a mnemonic marker; titles such as "Firma & Yetki" mean it literally.
QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

template <typename Field, typename Slot>
void follow(Field &field, QObject *receiver, Slot slot)
{
    QObject::connect(&field, &ObservableBase::changed, receiver, slot);
}

QToolButton *iconButton(ShellIcon icon, const QString &tip, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("shellButton", QStringLiteral("icon"));
    button->setToolTip(tip);
    button->setIconSize(QSize(22, 22));
    bindShellIcon(button, icon, &shellTextSecondary);
    return button;
}

QFrame *makeHeader(const PanelFrameContext &context, QWidget *parent)
{
    auto *header = new QFrame(parent);
    header->setObjectName(QStringLiteral("professionalPanelHeader"));
    header->setProperty("shellRole", QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(72);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(0);
    QLabel *logo = panelLabel(QStringLiteral("K"), "headerLogo", header);
    logo->setFixedSize(42, 42);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("color:white;font-size:19px;font-weight:900;border-radius:12px;"
                                       "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #3B82F6,stop:1 #2563EB);"));
    row->addWidget(logo);
    row->addSpacing(11);
    QLabel *brand = panelLabel(QStringLiteral("KORVANE"), "headerWord", header);
    brand->setStyleSheet(QStringLiteral("font-size:17px;font-weight:900;letter-spacing:0.2px;"));
    row->addWidget(brand);
    row->addStretch(1);
    auto *modeSwitch = new PanelUiModeSwitch(context.uiMode, false, header);
    row->addWidget(modeSwitch);

    // The wide header's extras, shown and hidden together.
    auto *wide = new QWidget(header);
    wide->setObjectName(QStringLiteral("professionalHeaderWide"));
    auto *wideRow = new QHBoxLayout(wide);
    wideRow->setContentsMargins(8, 0, 10, 0);
    wideRow->addWidget(new OfflineSyncBadge(context.api, wide));
    auto *user = new QWidget(wide);
    user->setMaximumWidth(220);
    auto *userLines = new QVBoxLayout(user);
    userLines->setContentsMargins(0, 0, 0, 0);
    userLines->setSpacing(2);
    QLabel *userName = panelLabel(QString(), "headerUserName", user);
    QLabel *companyName = panelLabel(QString(), "headerCompanyName", user);
    userName->setObjectName(QStringLiteral("professionalUserName"));
    companyName->setObjectName(QStringLiteral("professionalCompanyName"));
    userName->setAlignment(Qt::AlignRight);
    companyName->setAlignment(Qt::AlignRight);
    companyName->setStyleSheet(QStringLiteral("color:#3B82F6;font-size:10px;font-weight:600;"));
    userLines->addWidget(userName);
    userLines->addWidget(companyName);
    wideRow->addWidget(user);
    PanelController *controller = &context.controller;
    auto renderUser = [controller, userName, companyName] {
        userName->setText(controller->userName());
        companyName->setText(controller->currentCompanyName());
    };
    renderUser();
    follow(controller->profile, header, renderUser);
    follow(controller->currentCompany, header, renderUser);
    row->addWidget(wide);

    QToolButton *quick = iconButton(ShellIcon::TouchApp, QStringLiteral("Hızlı İşlem (CTRL / ⌘ / ALT + K)"),
                                    "professionalQuickCommand", header);
    QObject::connect(quick, &QToolButton::clicked, header, [open = context.openQuickCommand] {
        if (open)
            open();
    });
    row->addWidget(quick);

    QToolButton *theme = iconButton(ShellIcon::Sun, QString(), "professionalThemeButton", header);
    DarkLightController *themeController = &context.theme;
    auto renderTheme = [theme, themeController] {
        const bool dark = themeController->isDark.get();
        bindShellIcon(theme, dark ? ShellIcon::Sun : ShellIcon::Moon, &shellTextSecondary);
        theme->setToolTip(dark ? QStringLiteral("Açık Tema") : QStringLiteral("Koyu Tema"));
    };
    renderTheme();
    follow(themeController->isDark, header, renderTheme);
    QObject::connect(theme, &QToolButton::clicked, header, [themeController] { themeController->toggleTheme(); });
    row->addWidget(theme);

    QToolButton *keys = iconButton(ShellIcon::Keyboard, QStringLiteral("Klavye Kısayolları"), "professionalShortcuts", header);
    QObject::connect(keys, &QToolButton::clicked, header, [header] {
        if (const auto &show = PanelShell::instance().hooks.showKeyboardShortcutsDialog)
            show(header);
    });
    row->addWidget(keys);

    QToolButton *help = iconButton(ShellIcon::Help, QStringLiteral("Yardım & Öğrenme Merkezi"), "professionalHelp", header);
    QObject::connect(help, &QToolButton::clicked, header, [controller] {
        for (const Json &entry : controller->moduleCatalog)
            if (textOf(entry, "key") == QLatin1String("yardim")) {
                controller->selectModule(entry);
                return;
            }
    });
    row->addWidget(help);

    QToolButton *account = iconButton(ShellIcon::Person, QStringLiteral("Hesap ve Güvenlik"), "professionalAccount", header);
    row->addWidget(account);

    new WindowSizeWatch(header, [modeSwitch, wide, keys](QSize size) {
        modeSwitch->setShowLabel(professional::modeSwitchLabelled(size.width()));
        wide->setVisible(professional::headerIsWide(size.width()));
        keys->setVisible(professional::headerIsWide(size.width()));
    });
    return header;
}

// The "Bu ekran ne işe yarar?" banner of the active module.
QFrame *makeContextBanner(PanelController &controller, QWidget *parent)
{
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("professionalContextBanner"));
    banner->setStyleSheet(QStringLiteral("#professionalContextBanner{background:rgba(59,130,246,15);"
                                         "border:1px solid rgba(59,130,246,41);border-radius:12px;}"));
    auto *lines = new QVBoxLayout(banner);
    lines->setContentsMargins(12, 10, 12, 10);
    lines->setSpacing(2);
    lines->addWidget(panelLabel(QStringLiteral("Bu ekran ne işe yarar?"), "bannerTitle", banner));
    QLabel *desc = panelLabel(textOf(controller.activeModuleData(), "desc"), "bannerText", banner);
    desc->setWordWrap(true);
    lines->addWidget(desc);
    const QString impact = controller.activeModuleImpactText();
    const QStringList impactLines = professional::contextImpactLines(controller.activeModuleKey.get(), impact);
    if (!impactLines.isEmpty()) {
        lines->addSpacing(5);
        QLabel *heading = panelLabel(QStringLiteral("İşlem öncesi etki özeti"), "bannerImpactHeading", banner);
        heading->setStyleSheet(QStringLiteral("color:#F59E0B;font-size:9px;font-weight:900;"));
        lines->addWidget(heading);
        for (const QString &line : impactLines) {
            QLabel *label = panelLabel(line, "bannerImpactLine", banner);
            label->setObjectName(QStringLiteral("professionalImpactLine"));
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color:#F59E0B;font-size:9px;font-weight:700;"));
            lines->addWidget(label);
        }
    }
    return banner;
}

} // namespace

ProfessionalSidebar::ProfessionalSidebar(PanelController &controller, std::function<void()> openQuickCommand,
                                         QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("professionalSidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_card = new QVBoxLayout;
    column->addLayout(m_card);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("professionalSidebarSearch"));
    m_search->setPlaceholderText(QStringLiteral("Modül veya çözüm ara..."));
    m_search->setText(controller.sidebarSearchQuery.get());
    // Untrimmed and at once: the controller does the trimming where it matters.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.sidebarSearchQuery.set(text); });
    column->addWidget(m_search);
    column->addSpacing(7);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(7);
    auto *quick = new QToolButton(this);
    quick->setObjectName(QStringLiteral("professionalSidebarQuick"));
    quick->setText(QStringLiteral("Hızlı İşlem"));
    quick->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(quick, &QToolButton::clicked, this, [openQuickCommand] {
        if (openQuickCommand)
            openQuickCommand();
    });
    m_quickButton = quick;
    buttons->addWidget(quick);
    QToolButton *customise = iconButton(ShellIcon::DashboardCustomize, QStringLiteral("Sol menüyü özelleştir"),
                                        "professionalSidebarCustomise", this);
    connect(customise, &QToolButton::clicked, this, [this] {
        // The confirmer lives as long as the dialog that asks through it.
        auto *confirmer = new DialogConfirmer(this);
        auto *dialog = new SidebarCustomizationDialog(m_controller, *confirmer, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QObject::destroyed, this, [confirmer] { delete confirmer; });
        dialog->open();
    });
    buttons->addWidget(customise);
    column->addLayout(buttons);
    column->addSpacing(10);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *menu = new QWidget;
    m_menu = new QVBoxLayout(menu);
    m_menu->setContentsMargins(0, 0, 0, 0);
    m_menu->setSpacing(3);
    scroll->setWidget(menu);
    column->addWidget(scroll, 1);

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.sidebarSearchQuery, &controller.sidebarFavorites, &controller.sidebarHidden,
             &controller.sidebarOrder, &controller.collapsedSidebarCategories, &controller.activeModuleKey,
             &controller.permissions, &controller.currentCompany})
        connect(field, &ObservableBase::changed, this, [this] { rebuildMenu(); });
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &controller.currentCompany, &controller.companies, &controller.moduleLoading})
        connect(field, &ObservableBase::changed, this, [this] { rebuildCard(); });
    rebuildCard();
    rebuildMenu();
}

void ProfessionalSidebar::rebuildCard()
{
    clearLayout(m_card);
    const bool company = !m_controller.currentCompanyId().isEmpty();
    m_quickButton->setVisible(company);
    if (!company)
        return;
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("professionalCompanyCard"));
    card->setProperty("panelCard", true);
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(13, 13, 13, 13);
    auto *top = new QHBoxLayout;
    top->addWidget(panelLabel(QStringLiteral("KURUMSAL HESAP"), "cardCaption", card));
    top->addStretch(1);
    QLabel *chip = panelLabel(professional::companyStatusChip(m_controller.currentCompany.get()), "cardChip", card);
    chip->setObjectName(QStringLiteral("professionalCompanyChip"));
    top->addWidget(chip);
    lines->addLayout(top);
    const std::vector<Json> &memberships = m_controller.companies();
    if (memberships.size() <= 1) {
        QLabel *name = panelLabel(m_controller.currentCompanyName(), "cardCompanyName", card);
        name->setObjectName(QStringLiteral("professionalCompanyName"));
        lines->addWidget(name);
    } else {
        auto *choice = new QComboBox(card);
        choice->setObjectName(QStringLiteral("professionalCompanySwitch"));
        for (const Json &membership : memberships) {
            const Json &nested = jsonMember(membership, "company");
            const Json &company = nested.is_object() ? nested : membership;
            const QString id = textOf(company, "id");
            if (id.isEmpty())
                continue;
            QString label = textOf(company, "shortName");
            if (label.isEmpty())
                label = textOf(company, "legalName");
            choice->addItem(label.isEmpty() ? QStringLiteral("Firma") : label, id);
        }
        choice->setCurrentIndex(choice->findData(m_controller.currentCompanyId()));
        choice->setEnabled(!m_controller.moduleLoading.get());
        connect(choice, &QComboBox::activated, this, [this, choice](int index) {
            const QString id = choice->itemData(index).toString();
            for (const Json &membership : m_controller.companies()) {
                const Json &nested = jsonMember(membership, "company");
                if (textOf(nested.is_object() ? nested : membership, "id") == id) {
                    m_controller.selectCompany(membership);
                    return;
                }
            }
        });
        lines->addWidget(choice);
    }
    lines->addWidget(panelLabel(QStringLiteral("Firma Kodu: ") + m_controller.currentCompanyId(), "cardCode", card));
    m_card->addWidget(card);
    m_card->addSpacing(12);
}

void ProfessionalSidebar::rebuildMenu()
{
    clearLayout(m_menu);
    const std::vector<Json> modules = m_controller.filteredModules();
    if (modules.empty()) {
        QLabel *none = panelLabel(QStringLiteral("Aramanızla eşleşen modül bulunamadı."), "sidebarEmpty", this);
        none->setObjectName(QStringLiteral("professionalSidebarEmpty"));
        none->setAlignment(Qt::AlignCenter);
        m_menu->addWidget(none);
        m_menu->addStretch(1);
        return;
    }
    const auto &favorites = m_controller.sidebarFavorites();
    const QStringList favoriteKeys(favorites.cbegin(), favorites.cend());
    const auto &collapsed = m_controller.collapsedSidebarCategories();
    const QString active = m_controller.activeModuleKey.get();
    for (const professional::SidebarGroup &group : professional::sidebarGroups(
             modules, m_controller.favoriteSidebarModules(), favoriteKeys, m_controller.sidebarSearchQuery.get())) {
        const bool closed = std::find(collapsed.cbegin(), collapsed.cend(), group.collapseKey) != collapsed.cend();
        auto *title = new QToolButton(this);
        title->setObjectName(QStringLiteral("professionalSidebarCategory"));
        title->setProperty("collapseKey", group.collapseKey);
        title->setText(buttonText((group.star ? QStringLiteral("★ ") : QString()) + professional::sidebarCategoryTitle(group.title)
                       + (closed ? QStringLiteral("  ›") : QStringLiteral("  ⌄"))));
        title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        title->setStyleSheet(QStringLiteral("font-size:9px;font-weight:800;letter-spacing:0.7px;text-align:left;"
                                            "padding:5px 7px 6px 9px;border:none;"));
        const QString key = group.collapseKey;
        connect(title, &QToolButton::clicked, this, [this, key] { m_controller.toggleSidebarCategory(key); });
        m_menu->addWidget(title);
        if (!closed)
            for (const Json &module : group.modules) {
                const QString moduleKey = textOf(module, "key");
                auto *button = new QToolButton(this);
                button->setObjectName(QStringLiteral("professionalSidebarButton"));
                button->setProperty("moduleKey", moduleKey);
                QString text = textOf(module, "title");
                if (favoriteKeys.contains(moduleKey))
                    text += QStringLiteral(" ★");
                if (!jsonMember(module, "live").is_boolean() || !jsonMember(module, "live").get<bool>())
                    text += QStringLiteral(" ⏱");
                button->setText(buttonText(text));
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                const bool selected = moduleKey == active;
                button->setStyleSheet(selected ? QStringLiteral("background:#2563EB;color:white;border-radius:11px;"
                                                                "padding:9px 10px;font-weight:700;text-align:left;")
                                               : QStringLiteral("border:none;padding:9px 10px;text-align:left;"));
                connect(button, &QToolButton::clicked, this, [this, module] { m_controller.selectModule(module); });
                m_menu->addWidget(button);
            }
        m_menu->addSpacing(12);
    }
    m_menu->addStretch(1);
}

ProfessionalContent::ProfessionalContent(const PanelFrameContext &context, QWidget *parent)
    : QWidget(parent), m_controller(context.controller)
{
    setObjectName(QStringLiteral("professionalPanelContent"));
    m_sidebar = new ProfessionalSidebar(context.controller, context.openQuickCommand, this);
    m_moduleBar = new QWidget(this);
    m_moduleBar->setObjectName(QStringLiteral("professionalModuleBar"));
    auto *bar = new QHBoxLayout(m_moduleBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(7);
    m_moduleChoice = new QComboBox(m_moduleBar);
    m_moduleChoice->setObjectName(QStringLiteral("professionalModuleChoice"));
    bar->addWidget(m_moduleChoice, 1);
    QToolButton *quick = iconButton(ShellIcon::TouchApp, QStringLiteral("Hızlı İşlem"), "professionalModuleBarQuick", m_moduleBar);
    connect(quick, &QToolButton::clicked, this, [open = context.openQuickCommand] {
        if (open)
            open();
    });
    bar->addWidget(quick);
    connect(m_moduleChoice, &QComboBox::activated, this, [this](int index) {
        const QString key = m_moduleChoice->itemData(index).toString();
        for (const Json &entry : m_controller.mobileMenuModules())
            if (textOf(entry, "key") == key) {
                m_controller.selectModule(entry);
                return;
            }
    });

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("professionalBody"));
    scroll->setProperty("shellScroll", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    m_bodyColumn = new QVBoxLayout(column);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(10);
    m_bodyColumn->addWidget(new PanelActiveModule(context.controller, PanelFrameKind::professional, column));
    m_bodyColumn->addStretch(1);
    scroll->setWidget(column);
    m_body = scroll;

    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &m_controller.activeModuleKey, &m_controller.moduleLoading, &m_controller.currentCompany})
        connect(field, &ObservableBase::changed, this, [this] {
            rebuildBody();
            rebuildModuleBar();
        });
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{
             &m_controller.sidebarOrder, &m_controller.sidebarHidden, &m_controller.permissions})
        connect(field, &ObservableBase::changed, this, [this] { rebuildModuleBar(); });
    rebuildBody();
    rebuildModuleBar();
    arrange();
}

void ProfessionalContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ProfessionalContent::arrange()
{
    if (width() == m_lastWidth)
        return;
    m_lastWidth = width();
    const professional::ContentLook look = professional::contentLook(width());
    const int p = look.padding;
    if (look.arrangement == professional::ContentArrangement::moduleBar) {
        m_sidebar->hide();
        m_moduleBar->show();
        const int barHeight = m_moduleBar->sizeHint().height();
        m_moduleBar->setGeometry(p, p, width() - 2 * p, barHeight);
        m_body->setGeometry(p, p + barHeight + p, width() - 2 * p, height() - barHeight - 3 * p);
        return;
    }
    m_moduleBar->hide();
    m_sidebar->show();
    m_sidebar->setGeometry(p, p, look.sidebarWidth, height() - 2 * p);
    const int left = p + look.sidebarWidth + look.gap;
    m_body->setGeometry(left, p, width() - left - p, height() - 2 * p);
}

void ProfessionalContent::rebuildBody()
{
    if (m_bodyTop)
        m_bodyTop->deleteLater();
    const QString key = m_controller.activeModuleKey.get();
    if (professional::bodyCase(m_controller.currentCompanyId(), key, m_controller.moduleLoading.get())
            == professional::BodyCase::column
        && professional::showsContextBanner(key)) {
        m_bodyTop = makeContextBanner(m_controller, m_body);
        m_bodyColumn->insertWidget(0, m_bodyTop);
    }
}

void ProfessionalContent::rebuildModuleBar()
{
    m_moduleChoice->clear();
    for (const Json &entry : m_controller.mobileMenuModules()) {
        QString title = textOf(entry, "title");
        if (!jsonMember(entry, "live").is_boolean() || !jsonMember(entry, "live").get<bool>())
            title += QStringLiteral(" ⏱");
        m_moduleChoice->addItem(title, textOf(entry, "key"));
    }
    m_moduleChoice->setCurrentIndex(m_moduleChoice->findData(m_controller.activeModuleKey.get()));
    m_moduleChoice->setEnabled(!m_controller.moduleLoading.get());
}

PanelFrameParts makeProfessionalFrame(const PanelFrameContext &context, QWidget *parent)
{
    return {makeHeader(context, parent), new ProfessionalContent(context, parent)};
}

} // namespace korvane
