#include "layouts/panelPage/modules/finance/financialReportsModule.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/financialReportFilter.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/finance/financialReportViews.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"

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

FinancialReportsModule::FinancialReportsModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent)
    : QWidget(parent), m_core(core), m_finance(finance)
{
    setObjectName(QStringLiteral("financialReportsModule"));
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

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
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    actionRow->addWidget(refreshButton);

    // The catalogue entry of the open module gives the icon and the note.
    PanelModuleHeader *header =
        moduleHeader(core,
                     moduleHeaderSpec({QStringLiteral("karzarar"), QStringLiteral("nakit")},
                                      financialReportsTitle(finance.financialReportTab.get()),
                                      QStringLiteral("Muhasebe kayıtlarınızdan üretilen mizan, bilanço, "
                                                     "kâr/zarar, KDV, nakit akışı ve büyük defter raporlarını "
                                                     "gerçek verilerle inceleyin."),
                                      WorkspaceGlyph::Chart, QStringLiteral("financialReportsHeader")),
                     m_actions, this);
    m_title = header->findChild<QLabel *>(QStringLiteral("panelModuleTitle"));
    column->addWidget(header);

    // ---- Filters ----
    m_filter = new FinancialReportFilter(core, this);
    connect(m_filter, &FinancialReportFilter::fetchRequested, this, [this] { refresh(); });
    column->addWidget(m_filter);

    // ---- Tabs ----
    auto *strip = new PanelCard(nullptr, {12, 12, 12, 12}, 18, this);
    strip->setObjectName(QStringLiteral("financialReportTabs"));
    auto *tabBox = new QWidget(strip);
    auto *tabs = new FlowLayout(tabBox, 10);
    cardColumn(strip)->addWidget(tabBox);
    for (const FinancialReportTab &tab : financialReportTabs()) {
        auto *button = new ModuleTabButton(
            [glyph = tabGlyph(tab.key)](const QColor &color) { return financialReportGlyph(glyph, color); }, tab.label,
            14, tabBox);
        button->setObjectName(QStringLiteral("financialReportTab_") + tab.key);
        const QString tabKey = tab.key;
        connect(button, &QPushButton::clicked, this, [this, tabKey] { m_finance.financialReportTab.set(tabKey); });
        tabs->addWidget(button);
        m_tabs.push_back(button);
    }
    column->addWidget(strip);

    m_ledgerNote = new PanelCard(nullptr, {16, 14, 16, 14}, 18, this);
    m_ledgerNote->setObjectName(QStringLiteral("financialReportLedgerNote"));
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(12);
    cardColumn(m_ledgerNote)->addLayout(noteRow);
    noteRow->addWidget(new PanelIconLabel(workspaceGlyph(WorkspaceGlyph::School, Qt::black), 24,
                                          [](const QWidget *) { return accent(); }, m_ledgerNote),
                       0, Qt::AlignTop);
    QLabel *note = moduleText(
        QStringLiteral("Büyük Defter, seçtiğiniz tek bir muhasebe hesabının hareketlerini ayrıntılı gösterir. Örneğin "
                       "“120 • Alıcılar” hesabını seçerseniz bu hesabı etkileyen borç/alacak kayıtlarını tarih "
                       "sırasıyla görürsünüz. Bu ekran daha çok muhasebeci ve mali müşavir kontrolü içindir."),
        13, QFont::Medium, true, m_ledgerNote);
    note->setWordWrap(true);
    noteRow->addWidget(note, 1);
    column->addWidget(m_ledgerNote);

    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&finance.financialReportTab, &ObservableBase::changed, this, &FinancialReportsModule::showTab);
    connect(&finance.financialReportsLoading, &ObservableBase::changed, this, &FinancialReportsModule::refreshBusy);
    for (const ObservableBase *field :
         std::initializer_list<const ObservableBase *>{&finance.reportFinancialSummary, &finance.reportProfitLoss,
                                                       &finance.reportBalanceSheet, &finance.reportTrialBalance,
                                                       &finance.reportVatSummary, &finance.reportCashFlow,
                                                       &finance.generalLedger, &finance.accountingChart}) {
        connect(field, &ObservableBase::changed, this, &FinancialReportsModule::rebuildView);
    }
    showTab();
    refreshBusy();
}

FinancialReportsModule::~FinancialReportsModule() = default;

void FinancialReportsModule::setDatePicker(DatePicker *picker) { m_filter->setDatePicker(picker); }

QCoro::Task<void> FinancialReportsModule::pickDate(bool start) { return m_filter->pickDate(start); }

std::optional<QString> FinancialReportsModule::chosenBranch() const { return m_filter->branch(); }

void FinancialReportsModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstRefreshDue)
        return;
    m_firstRefreshDue = false;
    // After the first frame, and only while still shown: the module switch read the reports
    // without a range, this replaces them with those of the year so far.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            refresh();
    });
}

void FinancialReportsModule::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    keepModuleLook(this, event);
}

QCoro::Task<void> FinancialReportsModule::refresh()
{
    const QPointer<FinancialReportsModule> self(this);
    const QPointer<WorkspaceCore> core(&m_core);
    const QString from = m_filter->from();
    const QString to = m_filter->to();
    const QString branch = m_filter->branch().value_or(QString());
    co_await m_finance.loadFinancialReports(from, to, branch);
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
    const std::optional<QString> type = financialReportSnapshotType(m_finance.financialReportTab.get());
    if (!type) {
        m_core.showMessage(QStringLiteral("Büyük Defter"),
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
    const std::vector<FinancialReportTab> &tabs = financialReportTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        m_tabs[i]->setSelected(tabs[i].key == tab);
    if (m_title)
        m_title->setText(financialReportsTitle(tab));
    m_ledgerNote->setVisible(tab == QLatin1String("ledger"));
    rebuildView();
}

void FinancialReportsModule::refreshBusy()
{
    const bool loading = m_finance.financialReportsLoading.get();
    m_actions->setEnabled(!loading);
    rebuildView();
}

void FinancialReportsModule::rebuildView()
{
    // Later, not now: the view may hold the combo whose choice led here.
    if (m_view) {
        m_body->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
    if (m_finance.financialReportsLoading.get()) {
        auto *loading = new PanelLoadingState(QStringLiteral("Finansal raporlar hazırlanıyor"),
                                              QStringLiteral("Yevmiye, cari, stok ve muhasebe hareketleri hesaplanıyor."),
                                              this);
        loading->setObjectName(QStringLiteral("financialReportLoading"));
        m_view = loading;
    } else {
        const QPointer<FinancialReportsModule> self(this);
        m_view = makeFinancialReportView(m_finance.financialReportTab.get(), m_finance, m_ledgerAccount,
                                         [self](std::optional<QString> account) {
                                             if (self)
                                                 self->chooseLedgerAccount(std::move(account));
                                         },
                                         this);
    }
    if (m_view)
        m_body->addWidget(m_view);
}

} // namespace korvane
