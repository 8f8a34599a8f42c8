/*
 * Builds the dashboard screen: a header with customise and refresh buttons, a self-service slot,
 * and a run of sections in the order and selection the core holds. DashboardModule listens to the
 * core's observable fields and sends each group of them to its own step, for the header, the
 * sections or the loading and error state, so one change does not redraw the rest. The sections
 * watch their own fields and redraw themselves. Clicks go back to the core or open a dialog. The
 * core is held by reference or pointer throughout and has to outlive the screen.
 */
#include "layouts/panelPage/professional/professionalDashboard.h"

#include "cli/panelCli/workspaceCore.h"
#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/shellIcons.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/sales/selfServiceCompanyDialog.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/professional/dashboardChart.h"
#include "layouts/panelPage/professional/dashboardCustomizationDialog.h"
#include "layouts/panelPage/professional/dashboardIcons.h"
#include "layouts/panelPage/professional/dashboardPieces.h"
#include "layouts/panelPage/professional/dashboardScheduling.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace korvane {

using namespace professional;

namespace {

QColor accent() { return QColor::fromRgba(panelTone::accent); }

// A section that is a panel card and nothing around it.
PanelCard *sectionCard(QWidget *owner, QVBoxLayout *into)
{
    auto *card = new PanelCard(nullptr, {20, 20, 20, 20}, 20, owner);
    into->addWidget(card);
    return card;
}

QVBoxLayout *bareColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Shared by the guide link, the recent chips and the quick access buttons. The role only lands in
// the dashRole property, so the look is left to the style sheet.
QToolButton *chipButton(const QIcon &icon, const QString &label, const char *role, int iconSize, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty("dashRole", QString::fromLatin1(role));
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    // Module titles hold "&" ("Stok & Ürün Yönetimi"): shown as written, not as a mnemonic.
    button->setText(QString(label).replace(u'&', QStringLiteral("&&")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- Getting started ----

DashboardGettingStartedSection::DashboardGettingStartedSection(WorkspaceCore &core, QWidget *parent)
    : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("dashboardGettingStarted"));
    m_column = bareColumn(this);
    // One scheduler serves every field below, so a change to any of them leads to the same
    // rebuild().
    auto schedule = dashboardRebuildScheduler(this, [this] { rebuild(); });
    // The progress in rebuild() comes from a method call and has no field of its own to listen to.
    // The company data is therefore watched along with the three guide flags.
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.setupGuideDismissed, &core.setupGuidePrepared,
                                                 &core.setupGuidePreparing, &core.companyDetail, &core.branches,
                                                 &core.warehouses, &core.accounts, &core.products, &core.invoices,
                                                 &core.members})
        connect(field, &ObservableBase::changed, this, schedule);
    // The first build is direct, so the section has its content as soon as it is constructed.
    rebuild();
}

// Draws one of two forms: a small link while the guide is dismissed, else the panel with text,
// optional progress and the check button. All child widgets are made anew, so pointers to them
// from an earlier build must not be kept.
void DashboardGettingStartedSection::rebuild()
{
    clearLayout(m_column);
    // Null marks the link form: arrange() returns at once on it, so a resize does not reach for a
    // row that the link form does not have.
    m_row = nullptr;
    // Also read by paintEvent(), which draws the panel background only while this is set. That is
    // why both paths end in update().
    m_panel = !m_core.setupGuideDismissed.get();
    if (!m_panel) {
        m_column->setContentsMargins(0, 0, 0, 0);
        auto *button = chipButton(dashboardGlyph(DashboardGlyph::Rocket, accent()),
                                  QStringLiteral("İlk Kurulum Rehberini Aç"), "guideLink", 16, this);
        button->setObjectName(QStringLiteral("dashboardGuideReopen"));
        connect(button, &QToolButton::clicked, this, [this] { reopenGuide(); });
        m_column->addWidget(button, 0, Qt::AlignRight);
        m_reopen = button;
        update();
        return;
    }
    // These 15 pixels on each side are the 30 that the width checks take off.
    m_column->setContentsMargins(15, 15, 15, 15);
    auto *texts = new QWidget(this);
    auto *textColumn = bareColumn(texts);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *rocket = new QLabel(texts);
    rocket->setPixmap(dashboardGlyph(DashboardGlyph::Rocket, accent()).pixmap(20, 20));
    titleRow->addWidget(rocket);
    titleRow->addWidget(dashboardLabel(QStringLiteral("Firmanızı Korvane’ye Hazırlayın"), "guideTitle", texts), 1);
    textColumn->addLayout(titleRow);
    textColumn->addSpacing(5);
    textColumn->addWidget(
        dashboardLabel(QStringLiteral(
                           "Şube, depo, cari, ürün ve ilk satış belgesi gibi temel adımları rehber eşliğinde kontrol "
                           "edin. Rehber mevcut ekranlara yönlendirir; kendiliğinden kayıt oluşturmaz."),
                       "guideText", texts));
    // Progress is shown only once the guide has been prepared. Before that there is neither a bar
    // nor a text.
    if (m_core.setupGuidePrepared.get()) {
        const double progress = m_core.setupGuideProgress();
        textColumn->addSpacing(10);
        auto *bar = new DashboardBar(progress, DashboardTone::accent, 1.0, texts);
        bar->setObjectName(QStringLiteral("dashboardGuideProgressBar"));
        textColumn->addWidget(bar);
        textColumn->addSpacing(4);
        m_progressText = dashboardLabel(dashboardSetupProgressText(progress), "guideProgress", texts);
        m_progressText->setObjectName(QStringLiteral("dashboardGuideProgress"));
        textColumn->addWidget(m_progressText);
    }

    const bool preparing = m_core.setupGuidePreparing.get();
    auto *check = new QPushButton(QStringLiteral("Kurulumu Kontrol Et"), this);
    check->setObjectName(QStringLiteral("dashboardGuideCheck"));
    check->setProperty("panelButton", QStringLiteral("filled"));
    check->setCursor(Qt::PointingHandCursor);
    check->setIconSize(QSize(17, 17));
    check->setEnabled(!preparing);
    if (preparing) {
        // The ring stands where the arrow was.
        check->setIcon(QIcon());
        // The leading spaces push the label to the right, clear of the ring, which is a child
        // placed by hand and not known to the button's own layout.
        check->setText(QStringLiteral("     ") + check->text());
        auto *spinner = new PanelSpinner(15, check);
        spinner->setColor(Qt::white);
        // Only the x position is final here. arrange() centres the ring vertically once the
        // button's height can be asked for.
        spinner->move(14, 0);
        m_checkSpinner = spinner;
    } else {
        check->setIcon(shellIcon(ShellIcon::ArrowForward, Qt::white));
    }
    connect(check, &QPushButton::clicked, this, [this] { showSetupGuideDialog(m_core, this); });
    m_check = check;

    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->addWidget(texts, 1);
    m_row->addWidget(check);
    m_column->addLayout(m_row);
    // Stores the opposite of the wanted answer, so the comparison in arrange() finds a difference
    // and sets direction, spacing and alignment on the new row. At a width of 800 the check is
    // made with 770; if that gives true, m_beside starts as false.
    m_beside = !dashboardGettingStartedSideBySide(width() - 30); // forces arrange() to set it
    arrange();
    update();
}

// Sets the text and button side by side or stacked, after a rebuild and on each resize. Only a
// change of direction touches the row.
void DashboardGettingStartedSection::arrange()
{
    if (!m_row || !m_check)
        return;
    const bool beside = dashboardGettingStartedSideBySide(width() - 30);
    // Placed before the early return, because the ring needs its position even when the direction
    // stays the same. With a button 35 high, y becomes (35 - 15) / 2 = 10.
    if (m_checkSpinner)
        m_checkSpinner->move(14, (m_check->sizeHint().height() - 15) / 2);
    if (beside == m_beside)
        return;
    m_beside = beside;
    m_row->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(beside ? 18 : 12);
    // Stacked, the button gets no alignment, so it stretches over the full width; beside the text
    // it keeps its own size and is centred.
    m_row->setAlignment(m_check, beside ? Qt::AlignVCenter : Qt::Alignment());
}

void DashboardGettingStartedSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DashboardGettingStartedSection::paintEvent(QPaintEvent *)
{
    if (!m_panel)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so the 1 pixel border lies on pixel centres and stays sharp. A 400
    // by 100 section gives a box from (0.5, 0.5) to (399.5, 99.5).
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor from = accent();
    from.setAlphaF(0.13f);
    QColor to = QColor::fromRgba(panelTone::primary);
    to.setAlphaF(0.04f);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QColor border = accent();
    border.setAlphaF(0.20f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, 15, 15);
}

// Waits for the core to bring the guide back, then opens its dialog. The section may be destroyed
// during the wait, so everything after it goes through self and not through this.
QCoro::Task<void> DashboardGettingStartedSection::reopenGuide()
{
    const QPointer<DashboardGettingStartedSection> self(this);
    co_await m_core.showSetupGuideAgain();
    // The dashboard may have been left while the preference was written.
    if (!self || !self->isVisible())
        co_return;
    showSetupGuideDialog(self->m_core, self->window());
}

// ---- Goals ----

DashboardGoalTile::DashboardGoalTile(const DashboardGoal &goal, std::function<void(const QString &)> onOpen,
                                     QWidget *parent)
    : QFrame(parent), m_query(goal.query), m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("dashboardGoalTile"));
    setProperty("dashRole", QStringLiteral("goalTile"));
    setCursor(Qt::PointingHandCursor);
    // Needed for keyPressEvent(): a plain frame takes no focus, and without focus the tile could
    // not be used from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // The tile draws its texts in child labels, so it needs a name of its own for screen readers.
    setAccessibleName(goal.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(9);
    row->addWidget(dashboardIconTile(dashboardIcon(goal.icon, {}, accent()), 36, 18, 10, 0.08, this), 0,
                   Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(dashboardLabel(goal.title, "goalTitle", this));
    texts->addWidget(dashboardLabel(goal.text, "goalText", this));
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(workspaceGlyph(WorkspaceGlyph::ChevronRight, ThemaColor::textSecondary(this)).pixmap(17, 17));
    row->addWidget(chevron);
}

// Answers from the row layout, so it relies on the constructor having installed one.
int DashboardGoalTile::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void DashboardGoalTile::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Opens on release and only inside the tile, so a press can still be called off by dragging
    // away. An empty callback makes the tile do nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen)
        m_onOpen(m_query);
}

void DashboardGoalTile::keyPressEvent(QKeyEvent *event)
{
    // Return, the keypad's Enter and Space open the tile as a click does. Returning without the
    // base call leaves the event accepted, so a parent does not act on the same key; other keys go
    // on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_onOpen) {
        m_onOpen(m_query);
        return;
    }
    QFrame::keyPressEvent(event);
}

// The goals come from dashboardGoals() and no field is watched, so this section is built once and
// never redrawn. A tile hands its query to the quick command dialog, which opens with it.
DashboardGoalSection::DashboardGoalSection(WorkspaceCore &core, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardGoals"));
    PanelCard *card = sectionCard(this, bareColumn(this));
    QVBoxLayout *column = dashboardCardColumn(card);
    column->addWidget(new DashboardSectionTitle(
        dashboardGlyph(DashboardGlyph::Compass, accent()), QStringLiteral("Ne yapmak istiyorsunuz?"),
        QStringLiteral("ERP terimlerini bilmek zorunda değilsiniz. İş hedefinizi seçin; Korvane ilgili ekranları "
                       "önünüze getirsin."),
        card));
    column->addSpacing(12);
    m_tiles = new DashboardFlow(9, &dashboardGoalColumns, card);
    m_tiles->setObjectName(QStringLiteral("dashboardGoalTiles"));
    for (const DashboardGoal &goal : dashboardGoals())
        m_tiles->addItem(new DashboardGoalTile(goal, [this, core = &core](const QString &query) {
            showQuickCommandDialog(*core, this, query);
        }));
    column->addWidget(m_tiles);
}

// ---- Metrics ----

DashboardMetricCard::DashboardMetricCard(const DashboardMetric &metric, QWidget *parent) : QWidget(parent)
{
    // A card for one figure: icon on the left, then title, value and explanation. It copies what
    // it needs from the metric and watches nothing, so a new figure means a new card.
    setObjectName(QStringLiteral("dashboardMetricCard"));
    auto *outer = bareColumn(this);
    auto *card = new PanelCard(nullptr, {15, 15, 15, 15}, 20, this);
    outer->addWidget(card);
    auto *host = new QWidget(card);
    // The cast relies on the card's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(card->layout())->addWidget(host);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    row->addWidget(dashboardIconTile(dashboardIcon(metric.icon, {}, accent()), 42, 21, 13, 0.10, host), 0,
                   Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *title = dashboardLabel(metric.title, "metricTitle", host);
    title->setObjectName(QStringLiteral("dashboardMetricTitle"));
    texts->addWidget(title);
    texts->addSpacing(4);
    auto *value = new ElidedLabel(metric.value, 1, host);
    value->setProperty("dashRole", QStringLiteral("metricValue"));
    value->setObjectName(QStringLiteral("dashboardMetricValue"));
    // Set during construction because a style sheet evaluates properties when it polishes the
    // widget. Changing the property later would need another polish to show.
    value->setProperty("dashTone", dashboardToneName(metric.tone));
    texts->addWidget(value);
    texts->addSpacing(5);
    texts->addWidget(dashboardLabel(metric.text, "metricText", host));
    row->addLayout(texts, 1);
}

int DashboardMetricCard::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

namespace {

// One card per read that succeeded, or the empty state when the user may read none.
QWidget *dashboardMetricGrid(WorkspaceCore &core, QWidget *parent)
{
    // Holds the core by reference, so the section must not outlive it. The figures are read afresh
    // on each call, not captured.
    const auto draw = [&core](QWidget *section, QVBoxLayout *column) {
        const std::vector<DashboardMetric> metrics = dashboardMetrics(dashboardFiguresOf(core));
        if (metrics.empty()) {
            auto *empty =
                new PanelEmpty(dashboardIcon(DashboardIcon::eyeOff, {}, accent()),
                               QStringLiteral("Gösterilebilecek özet bulunmuyor"),
                               QStringLiteral(
                                   "Bu kullanıcı rolünün finans, satış, cari veya stok özetlerini görüntüleme yetkisi "
                                   "bulunmuyor."),
                               {}, {}, section);
            empty->setObjectName(QStringLiteral("dashboardMetricsEmpty"));
            column->addWidget(empty);
            return;
        }
        auto *flow = new DashboardFlow(10, &dashboardMetricColumns, section);
        flow->setObjectName(QStringLiteral("dashboardMetricFlow"));
        for (const DashboardMetric &metric : metrics)
            flow->addItem(new DashboardMetricCard(metric));
        column->addWidget(flow);
    };
    // These are the fields the figures depend on. When a card starts to use another field, it has
    // to be added here, or the card keeps its old value until one of the others changes.
    return dashboardLiveSection(QStringLiteral("dashboardMetricGrid"),
                                {&core.dashboardInvoicesOk, &core.dashboardAccountsOk, &core.dashboardProductsOk,
                                 &core.dashboardStockOk, &core.dashboardCounterOk, &core.dashboardSummaryOk,
                                 &core.dashboardInvoiceTotal, &core.dashboardAccountTotal, &core.dashboardProductTotal,
                                 &core.dashboardStockBalanceTotal, &core.dashboardCreditText,
                                 &core.dashboardFinancialSummary, &core.currentCompany},
                                draw, parent);
}

// ---- Recent use ----

// The recent records and modules, favourite reports and most used modules as chips.
QWidget *dashboardRecentModules(WorkspaceCore &core, QWidget *parent)
{
    const auto draw = [&core](QWidget *section, QVBoxLayout *sectionColumn) {
        const std::vector<DashboardChipGroup> groups =
            dashboardRecentGroups(core.currentCompanyRecentEntities(), core.recentModules(),
                                  core.favoriteReportModules(), core.mostUsedModules());
        // With nothing to show, no card is drawn, but the section widget remains and keeps its
        // place in the screen.
        if (groups.empty())
            return;
        PanelCard *card = sectionCard(section, sectionColumn);
        QVBoxLayout *column = dashboardCardColumn(card);
        column->addWidget(new DashboardSectionTitle(
            workspaceGlyph(WorkspaceGlyph::Clock, accent()), QStringLiteral("Son Kullanılanlar & Çalışma Akışınız"),
            QStringLiteral("Son açtığınız kayıtlar, ekranlar ve en sık kullandığınız modüller cihazınızda hatırlanır."),
            card));
        // The click handlers outlast this draw, so they hold the core weakly and check it before
        // use.
        const QPointer<WorkspaceCore> guarded(&core);
        for (const DashboardChipGroup &group : groups) {
            column->addSpacing(group.gapBefore);
            QLabel *label = dashboardLabel(group.label, "groupLabel", card);
            label->setObjectName(QStringLiteral("dashboardRecentGroup"));
            column->addWidget(label);
            column->addSpacing(7);
            auto *flow = new DashboardFlow(8, {}, card);
            for (const DashboardChip &chip : group.chips) {
                QToolButton *button =
                    chipButton(dashboardIcon(chip.icon, chip.iconName, accent()), chip.label, "chip", 16, flow);
                button->setObjectName(QStringLiteral("dashboardRecentChip"));
                button->setToolTip(chip.tooltip);
                // Copied because the groups are local to this draw and gone by the time a chip is
                // clicked. The same holds for the flag below, which tells a record from a module.
                const Json target = chip.target;
                const bool record = chip.action == DashboardChipAction::openRecord;
                // The section is the context object, so the connection ends with it even if the
                // button were to live longer.
                QObject::connect(button, &QToolButton::clicked, section, [guarded, target, record] {
                    if (!guarded)
                        return;
                    if (record)
                        guarded->openSearchResult(target);
                    else
                        guarded->selectModule(target);
                });
                flow->addItem(button);
            }
            column->addWidget(flow);
        }
    };
    // Besides the usage data, the sidebar, permission and company fields are listed, as they can
    // change which modules may be offered.
    return dashboardLiveSection(QStringLiteral("dashboardRecent"),
                                {&core.recentModuleKeys, &core.recentEntities, &core.moduleUsageCounts,
                                 &core.sidebarFavorites, &core.sidebarOrder, &core.sidebarHidden, &core.permissions,
                                 &core.currentCompany, &core.access},
                                draw, parent);
}

// ---- Quick access ----

// Up to six modules to open with one click.
QWidget *dashboardQuickAccess(WorkspaceCore &core, QWidget *parent)
{
    const auto draw = [&core](QWidget *section, QVBoxLayout *sectionColumn) {
        const std::vector<Json> modules =
            dashboardQuickAccessModules(core.favoriteSidebarModules(), core.visibleModules());
        // A user with no module to offer gets no card, rather than a title with nothing under it.
        if (modules.empty())
            return;
        PanelCard *card = sectionCard(section, sectionColumn);
        QVBoxLayout *column = dashboardCardColumn(card);
        column->addWidget(new DashboardSectionTitle(
            workspaceGlyph(WorkspaceGlyph::Bolt, accent()), QStringLiteral("Hızlı Erişim"),
            QStringLiteral("Yetkiniz bulunan ve kullanıma açık Korvane modüllerine tek dokunuşla geçebilirsiniz."),
            card));
        column->addSpacing(14);
        auto *flow = new DashboardFlow(8, {}, card);
        flow->setObjectName(QStringLiteral("dashboardQuickAccessButtons"));
        const QPointer<WorkspaceCore> guarded(&core);
        for (const Json &entry : modules) {
            QToolButton *button = chipButton(dashboardIcon(DashboardIcon::module,
                                                           toQString(jsonText(jsonMember(entry, "icon"))), accent()),
                                             toQString(jsonText(jsonMember(entry, "title"))), "quickAccess", 17, flow);
            button->setObjectName(QStringLiteral("dashboardQuickAccessButton"));
            // Lets a button be traced to its module without relying on the shown title.
            button->setProperty("moduleKey", toQString(jsonText(jsonMember(entry, "key"))));
            // The entry is captured by value, as the vector it sits in ends with this draw.
            QObject::connect(button, &QToolButton::clicked, section, [guarded, entry] {
                if (guarded)
                    guarded->selectModule(entry);
            });
            flow->addItem(button);
        }
        column->addWidget(flow);
    };
    return dashboardLiveSection(QStringLiteral("dashboardQuickAccess"),
                                {&core.sidebarFavorites, &core.sidebarOrder, &core.sidebarHidden, &core.permissions,
                                 &core.currentCompany, &core.access},
                                draw, parent);
}

} // namespace

// ---- The screen ----

namespace professional {

DashboardModule::DashboardModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent)
    : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("professionalDashboard"));
    setStyleSheet(dashboardStyleSheet(this));
    m_root = bareColumn(this);
    m_content = new QWidget(this);
    auto *content = bareColumn(m_content);
    // The header and the sections have layouts of their own on either side of the self-service
    // slot. Each can be cleared and rebuilt alone, while the slot between them is created once and
    // keeps its state.
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    content->addLayout(m_headerSlot);
    content->addWidget(new SelfServiceDashboardSlot(core, sales, m_content));
    m_sections = new QVBoxLayout;
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(0);
    content->addLayout(m_sections);
    m_root->addWidget(m_content);
    // The stretch takes up spare height, so a short dashboard stays at the top.
    m_root->addStretch(1);

    // The outcome flags and data are watched as well as loading and error, because the screen
    // state is worked out from all of them together in refreshState().
    auto state = dashboardRebuildScheduler(this, [this] { refreshState(); });
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.dashboardLoading, &core.dashboardError,
                                                 &core.dashboardRecentInvoices, &core.dashboardFinancialSummary,
                                                 &core.dashboardInvoicesOk, &core.dashboardAccountsOk,
                                                 &core.dashboardProductsOk, &core.dashboardStockOk,
                                                 &core.dashboardCounterOk, &core.dashboardSummaryOk})
        connect(field, &ObservableBase::changed, this, state);
    // A second connection for the same field, made without a scheduler: the refresh button and its
    // spinner swap as soon as loading starts or ends.
    connect(&core.dashboardLoading, &ObservableBase::changed, this, [this] { refreshLoading(); });
    auto header = dashboardRebuildScheduler(this, [this] { rebuildHeader(); });
    for (ObservableBase *field : std::initializer_list<ObservableBase *>{&core.profile, &core.currentCompany})
        connect(field, &ObservableBase::changed, this, header);
    auto sections = dashboardRebuildScheduler(this, [this] { rebuildSections(); });
    for (ObservableBase *field :
         std::initializer_list<ObservableBase *>{&core.dashboardSectionOrder, &core.dashboardHiddenSections})
        connect(field, &ObservableBase::changed, this, sections);

    // refreshState() comes last, since it decides whether the content just built is shown or gives
    // way to a placeholder.
    rebuildHeader();
    rebuildSections();
    refreshState();
}

// Keys of the sections now on the screen, from top to bottom. Entries whose widget is null are
// left out.
QStringList DashboardModule::sectionKeys() const
{
    QStringList keys;
    for (const auto &[key, widget] : m_sectionWidgets)
        if (widget)
            keys.append(key);
    return keys;
}

// Returns null for a key that is not in the current plan, for example a hidden section, so callers
// have to check the result.
QWidget *DashboardModule::section(const QString &key) const
{
    for (const auto &[sectionKey, widget] : m_sectionWidgets)
        if (sectionKey == key)
            return widget;
    return nullptr;
}

void DashboardModule::rebuildHeader()
{
    clearLayout(m_headerSlot);
    // Made without a parent at first; the header built below receives it together with the buttons
    // inside.
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_customize = new QToolButton(actions);
    m_customize->setObjectName(QStringLiteral("dashboardCustomize"));
    m_customize->setProperty("dashRole", QStringLiteral("action"));
    m_customize->setIcon(dashboardGlyph(DashboardGlyph::Dashboard, accent()));
    m_customize->setIconSize(QSize(20, 20));
    m_customize->setToolTip(QStringLiteral("Ana sayfayı özelleştir"));
    // The button has only an icon, so its tooltip doubles as the name a screen reader gives.
    m_customize->setAccessibleName(m_customize->toolTip());
    m_customize->setCursor(Qt::PointingHandCursor);
    connect(m_customize, &QToolButton::clicked, this, [this] { showDashboardCustomizationDialog(m_core, this); });
    row->addWidget(m_customize);
    m_refresh = new QToolButton(actions);
    m_refresh->setObjectName(QStringLiteral("dashboardRefresh"));
    m_refresh->setProperty("dashRole", QStringLiteral("action"));
    m_refresh->setIcon(panelIcon(PanelIconKind::Refresh, accent()));
    m_refresh->setIconSize(QSize(20, 20));
    m_refresh->setToolTip(QStringLiteral("Ana sayfayı yenile"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_core.loadDashboard(); });
    row->addWidget(m_refresh);
    m_spinner = new PanelSpinner(18, actions);
    m_spinner->setObjectName(QStringLiteral("dashboardRefreshSpinner"));
    m_spinner->setColor(accent());
    row->addWidget(m_spinner);

    m_header = new PanelModuleHeader(dashboardGlyph(DashboardGlyph::Dashboard, accent()),
                                     dashboardGreeting(m_core.userName()),
                                     dashboardDescription(m_core.currentCompanyName()), {}, actions, m_content);
    m_header->setObjectName(QStringLiteral("dashboardHeader"));
    m_headerSlot->addWidget(m_header);
    // The new button and spinner know nothing of a load already under way. Without this call both
    // would be visible after each header rebuild.
    refreshLoading();
}

// Shows either the refresh button or the spinner, never both.
void DashboardModule::refreshLoading()
{
    const bool loading = m_core.dashboardLoading.get();
    if (m_refresh) {
        m_refresh->setVisible(!loading);
        // Disabled as well as hidden: click() still works on a hidden button, but not on a
        // disabled one, so no second load can start this way.
        m_refresh->setEnabled(!loading);
    }
    if (m_spinner)
        m_spinner->setVisible(loading);
}

// Throws away all sections and builds those in the plan from top to bottom. The widgets are new,
// so pointers from section() are no longer valid after a change of order or visibility.
void DashboardModule::rebuildSections()
{
    clearLayout(m_sections);
    m_sectionWidgets.clear();
    const auto &order = m_core.dashboardSectionOrder.get();
    const auto &hidden = m_core.dashboardHiddenSections.get();
    for (const DashboardSectionSlot &slot :
         dashboardSectionPlan(QStringList(order.cbegin(), order.cend()), QStringList(hidden.cbegin(), hidden.cend()))) {
        QWidget *section = nullptr;
        if (slot.key == QLatin1String("gettingStarted")) {
            section = new DashboardGettingStartedSection(m_core, m_content);
        } else if (slot.key == QLatin1String("goals")) {
            section = new DashboardGoalSection(m_core, m_content);
        } else if (slot.key == QLatin1String("metrics")) {
            // The metrics need a wrapper, because a heading and the live grid together form one
            // section under one key.
            section = new QWidget(m_content);
            auto *column = bareColumn(section);
            column->addWidget(new DashboardAreaLabel(
                QStringLiteral("Temel Göstergeler"),
                QStringLiteral("Firmanızın temel büyüklüklerini tek bakışta okuyun. Kartlar yalnızca erişim yetkiniz "
                               "bulunan gerçek verileri gösterir."),
                section));
            column->addSpacing(10);
            column->addWidget(dashboardMetricGrid(m_core, section));
        } else if (slot.key == QLatin1String("financial")) {
            section = dashboardFinancialSection(m_core, m_content);
        } else if (slot.key == QLatin1String("invoices")) {
            section = dashboardInvoiceSection(m_core, m_content);
        } else if (slot.key == QLatin1String("recent")) {
            section = dashboardRecentModules(m_core, m_content);
        } else {
            // Takes every key not matched above. A new key in the plan needs its own branch before
            // this one, or it would appear as a second quick access section.
            section = dashboardQuickAccess(m_core, m_content);
        }
        section->setProperty("sectionKey", slot.key);
        // The gap comes from the plan and is added before the section, so spacing follows the
        // chosen order and not the kind of section.
        m_sections->addSpacing(slot.gapBefore);
        m_sections->addWidget(section);
        m_sectionWidgets.emplace_back(slot.key, section);
    }
}

void DashboardModule::refreshState()
{
    const DashboardScreenState state = dashboardScreenState(dashboardLoadViewOf(m_core));
    // A placeholder is also due when the state has not moved but none exists yet, as can happen on
    // the first call.
    const bool changed = state != m_state || (state != DashboardScreenState::content && !m_placeholder);
    m_state = state;
    // An error is redrawn even when the state stays the same, since its message may be a different
    // one.
    if (!changed && !(state == DashboardScreenState::error))
        return;
    if (m_placeholder) {
        m_placeholder->hide();
        m_placeholder->deleteLater();
    }
    // The content is hidden, not destroyed, so its sections are still there once the load is over.
    m_content->setVisible(state == DashboardScreenState::content);
    if (state == DashboardScreenState::loading) {
        m_placeholder =
            new PanelLoadingState(QStringLiteral("Firma özeti hazırlanıyor"),
                                  QStringLiteral("Yetkinize uygun güncel veriler Korvane üzerinden alınıyor."), this);
    } else if (state == DashboardScreenState::error) {
        // The retry handler belongs to the placeholder, so it holds the core weakly and does
        // nothing once the core is gone.
        const QPointer<WorkspaceCore> core(&m_core);
        m_placeholder = new PanelErrorState(
            QStringLiteral("Firma özeti yüklenemedi"), m_core.dashboardError.get(),
            [core] {
                if (core)
                    core->loadDashboard();
            },
            shellIcon(ShellIcon::CloudOff, ThemaColor::error(this)), QStringLiteral("Tekrar Dene"), this);
    }
    if (m_placeholder) {
        m_placeholder->setObjectName(state == DashboardScreenState::loading ? QStringLiteral("dashboardLoadingState")
                                                                            : QStringLiteral("dashboardErrorState"));
        m_root->insertWidget(0, m_placeholder);
        m_placeholder->show();
    }
}

void DashboardModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The sheet is computed from this widget's theme, so a palette change makes the old text
    // wrong. Setting it here restyles the whole screen without rebuilding a section.
    if (event->type() == QEvent::PaletteChange)
        setStyleSheet(dashboardStyleSheet(this));
}

} // namespace professional
} // namespace korvane
