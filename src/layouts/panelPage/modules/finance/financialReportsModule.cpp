/*
 * Builds the financial reports screen: a header with the snapshot and refresh buttons, the filter,
 * the tab strip, and a note that goes with the ledger tab. Data does not come back through the
 * calls made here. refresh() and chooseLedgerAccount() ask the finance family to load, the
 * constructor's watches notice the changed values, and the shown view is made anew by
 * makeReport(). The current tab also lives in the finance family, so a click writes it there and
 * showTab() reacts to the change. The screen itself keeps the chosen ledger account and hands it
 * to each view it makes, since a rebuilt view starts from nothing.
 */
#include "layouts/panelPage/modules/finance/financialReportsModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/financialReportFilter.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/finance/financialReportViews.h"
#include "layouts/panelPage/modules/kit/pieces/moduleHeader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QColor accent() { return QColor::fromRgba(tone::blue500); }

// A key with no branch here falls through to the summary glyph, so a new tab shows that one until
// it gets its own line.
FinancialReportGlyph tabGlyph(const QString &key)
{
    if (key == QLatin1String("profitloss"))
        return FinancialReportGlyph::ProfitLoss;
    if (key == QLatin1String("balance"))
        return FinancialReportGlyph::Balance;
    if (key == QLatin1String("trial"))
        return FinancialReportGlyph::Trial;
    if (key == QLatin1String("vat"))
        return FinancialReportGlyph::Vat;
    if (key == QLatin1String("cashflow"))
        return FinancialReportGlyph::CashFlow;
    if (key == QLatin1String("ledger"))
        return FinancialReportGlyph::Ledger;
    return FinancialReportGlyph::Summary;
}

} // namespace

// The order matters towards the end: showTab() uses m_ledgerNote and refreshBusy() uses m_actions
// without a null check, so both must be set before the watches and the two closing calls.
FinancialReportsModule::FinancialReportsModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("financialReportsModule"), true, parent), m_finance(finance)
{
    // ---- Header ----
    m_actions = new QWidget;
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    auto *snapshot = new QPushButton(financialReportGlyph(FinancialReportGlyph::Camera, accent()),
                                     QStringLiteral("Anlık Görüntü Kaydet"), m_actions);
    snapshot->setObjectName(QStringLiteral("financialReportSnapshot"));
    snapshot->setProperty("panelButton", QStringLiteral("outlined"));
    snapshot->setAutoDefault(false);
    connect(snapshot, &QPushButton::clicked, this, &FinancialReportsModule::takeSnapshot);
    actionRow->addWidget(snapshot);
    QToolButton *refreshButton = moduleRefreshButton(QStringLiteral("financialReportRefresh"), "accountingAction",
                                                     QStringLiteral("Yenile"), accent(), m_actions);
    // The lambda drops the returned task. A QCoro task starts at once and runs on without its
    // handle, so nobody has to wait for it here.
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    actionRow->addWidget(refreshButton);

    // The catalogue entry of the open module gives the icon and the note.
    PanelModuleHeader *header =
        addHeader(moduleHeaderSpec({QStringLiteral("karzarar"), QStringLiteral("nakit")},
                                   financialReportsTitle(finance.financialReportTab.get()),
                                   QStringLiteral("Muhasebe kayıtlarınızdan üretilen mizan, bilanço, "
                                                  "kâr/zarar, KDV, nakit akışı ve büyük defter raporlarını "
                                                  "gerçek verilerle inceleyin."),
                                   WorkspaceGlyph::Chart, QStringLiteral("financialReportsHeader")),
                  m_actions);
    // Kept so that showTab() can change the title along with the tab. findChild gives null when no
    // label has this name, which is why showTab() checks it.
    m_title = header->findChild<QLabel *>(QStringLiteral("panelModuleTitle"));

    // ---- Filters ----
    m_filter = new FinancialReportFilter(core, finance, this);
    connect(m_filter, &FinancialReportFilter::fetchRequested, this, [this] { refresh(); });
    column()->addWidget(m_filter);

    // ---- Tabs ----
    std::vector<ModuleTabPage> pages;
    for (const FinancialReportTab &tab : financialReportTabs()) {
        // The key is copied into the lambda because the view is made later, after the loop
        // variable is gone. The same holds for the glyph below.
        ModuleTabPage page{tab.key, tab.label, [this, key = tab.key] { return makeReport(key); }};
        page.glyph = [glyph = tabGlyph(tab.key)](const QColor &color) { return financialReportGlyph(glyph, color); };
        pages.push_back(std::move(page));
    }
    useButtonTabs({QStringLiteral("financialReportTabs"), QStringLiteral("financialReportTab_"), {}, 14, true});
    makeViewsWhenShown(true);
    // Choosing a tab just writes its key to the finance family. The watch on that value then
    // updates title, note and strip, so a click and a change from elsewhere take the same path.
    addTabs(finance.financialReportTab.get(), std::move(pages),
            [this](const QString &key) { m_finance.financialReportTab.set(key); });

    auto *ledgerNote = new PanelCard(nullptr, {16, 14, 16, 14}, 18, this);
    ledgerNote->setObjectName(QStringLiteral("financialReportLedgerNote"));
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(12);
    cardColumn(ledgerNote)->addLayout(noteRow);
    noteRow->addWidget(new PanelIconLabel(
                           workspaceGlyph(WorkspaceGlyph::School, Qt::black), 24,
                           [](const QWidget *) { return accent(); }, ledgerNote),
                       0, Qt::AlignTop);
    QLabel *note =
        moduleText(QStringLiteral(
                       "Büyük Defter, seçtiğiniz tek bir muhasebe hesabının hareketlerini ayrıntılı gösterir. Örneğin "
                       "“120 • Alıcılar” hesabını seçerseniz bu hesabı etkileyen borç/alacak kayıtlarını tarih "
                       "sırasıyla görürsünüz. Bu ekran daha çok muhasebeci ve mali müşavir kontrolü içindir."),
                   13, QFont::Medium, true, ledgerNote);
    note->setWordWrap(true);
    noteRow->addWidget(note, 1);
    m_ledgerNote = ledgerNote;
    addUnderTabs(m_ledgerNote);

    watch({&finance.financialReportTab}, [this] { showTab(); });
    watch({&finance.financialReportsLoading}, [this] { refreshBusy(); });
    // Each value a report view is laid out from belongs in this list, as a view reads them once
    // when it is built. The chart of accounts is here because the ledger view takes it too. A new
    // report map left out would keep showing its old figures.
    watch({&finance.reportFinancialSummary, &finance.reportProfitLoss, &finance.reportBalanceSheet,
           &finance.reportTrialBalance, &finance.reportVatSummary, &finance.reportCashFlow, &finance.generalLedger,
           &finance.accountingChart},
          [this] { remakeShownView(); });
    // Brings the title, the note and the buttons in line with the values as they stand at opening,
    // for instance when a load is already under way.
    showTab();
    refreshBusy();
}

FinancialReportsModule::~FinancialReportsModule() = default;

void FinancialReportsModule::setDatePicker(DatePicker *picker) { m_filter->setDatePicker(picker); }

QCoro::Task<void> FinancialReportsModule::pickDate(bool start) { return m_filter->pickDate(start); }

// No value means no branch is chosen. The calls to the finance family take a plain string, so
// their callers here turn that into an empty one.
std::optional<QString> FinancialReportsModule::chosenBranch() const { return m_filter->branch(); }

void FinancialReportsModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstRefreshDue)
        return;
    // Cleared before the timer is set, so hiding and showing the screen again queues no second
    // refresh. The timer has this module as its context and does not fire once the module is
    // destroyed.
    m_firstRefreshDue = false;
    // After the first frame, and only while still shown: a screen shown without the module
    // switch (or before its read began) gets the reports of the days it shows.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            refresh();
    });
}

// Days and branch are copied before the first wait, so the reports and the ledger are read for the
// same range even if the filter is edited meanwhile. The tab and the account are looked up after
// it, so the latest choice counts.
QCoro::Task<void> FinancialReportsModule::refresh()
{
    const QPointer<FinancialReportsModule> self(this);
    // The local name hides the core() method, hence the explicit this.
    const QPointer<WorkspaceCore> core(&this->core());
    const QString from = m_filter->from();
    const QString to = m_filter->to();
    const QString branch = m_filter->branch().value_or(QString());
    co_await m_finance.loadFinancialReports(from, to, branch);
    // The screen or the workspace may have been destroyed during the wait. Members, including the
    // m_finance reference, may be touched again only after this check. The second wait below needs
    // none, as nothing follows it.
    if (!self || !core)
        co_return;
    // The ledger is read only where it is shown.
    // An account the chart no longer offers is not a choice any more.
    const std::optional<QString> account =
        ledgerChosenAccount(ledgerAccountChoices(m_finance.accountingChart.get()), m_ledgerAccount);
    if (account && m_finance.financialReportTab.get() == QLatin1String("ledger")) {
        const QString accountId = *account;
        co_await m_finance.loadGeneralLedger(accountId, branch, from, to);
    }
}

void FinancialReportsModule::takeSnapshot()
{
    // No type comes back for a report that cannot be kept; the user then gets a message and no
    // request is sent. Otherwise the snapshot takes the days and branch that stand in the filter
    // at the click.
    const std::optional<QString> type = financialReportSnapshotType(m_finance.financialReportTab.get());
    if (!type) {
        core().showMessage(QStringLiteral("Büyük Defter"),
                           QStringLiteral("Büyük defter hesap bazlı canlı rapordur. Anlık görüntü desteği bu "
                                          "rapor tipi için backend sözleşmesinde bulunmuyor."));
        return;
    }
    m_finance.createFinancialReportSnapshot(*type, chosenBranch().value_or(QString()), m_filter->from(),
                                            m_filter->to());
}

void FinancialReportsModule::chooseLedgerAccount(std::optional<QString> accountId)
{
    if (accountId && accountId->isEmpty())
        accountId.reset();
    // Stored before the load starts, because the changed ledger makes the view anew and
    // makeReport() passes this value on as the chosen account. An empty id counts as no choice, so
    // it is never stored as an account.
    m_ledgerAccount = accountId;
    if (!accountId) {
        m_finance.clearGeneralLedger();
        return;
    }
    m_finance.loadGeneralLedger(*accountId, chosenBranch().value_or(QString()), m_filter->from(), m_filter->to());
}

void FinancialReportsModule::showTab()
{
    const QString tab = m_finance.financialReportTab.get();
    if (m_title)
        m_title->setText(financialReportsTitle(tab));
    m_ledgerNote->setVisible(tab == QLatin1String("ledger"));
    showKey(tab);
}

// Runs at both ends of a load. When the flag goes up, the buttons go off and the rebuilt view is
// the loading state; when it comes down, the buttons return and the same call builds the report.
void FinancialReportsModule::refreshBusy()
{
    m_actions->setEnabled(!m_finance.financialReportsLoading.get());
    remakeShownView();
}

QWidget *FinancialReportsModule::makeReport(const QString &tab)
{
    // Checked before any report map is read, so a map that changes in the middle of a load
    // rebuilds the loading state and not a half-filled report.
    if (m_finance.financialReportsLoading.get()) {
        auto *loading =
            new PanelLoadingState(QStringLiteral("Finansal raporlar hazırlanıyor"),
                                  QStringLiteral("Yevmiye, cari, stok ve muhasebe hareketleri hesaplanıyor."), this);
        loading->setObjectName(QStringLiteral("financialReportLoading"));
        return loading;
    }
    // The view keeps the callback for later, so it holds a guarded pointer: a choice reported
    // after the screen is gone does nothing.
    const QPointer<FinancialReportsModule> self(this);
    return makeFinancialReportView(
        tab, m_finance, m_ledgerAccount,
        [self](std::optional<QString> account) {
            if (self)
                self->chooseLedgerAccount(std::move(account));
        },
        this);
}

KORVANE_MODULE_SCREEN(FinancialReportsModule, FinanceFamily)

} // namespace korvane
