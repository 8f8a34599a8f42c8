#include "layouts/panelPage/modules/finance/financialReportsModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelDatePicker.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/panelTextField.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "core/clock.h"
#include "core/datePicker.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "layouts/panelPage/modules/finance/financialReportViews.h"
#include "layouts/panelPage/modules/kit/moduleHeader.h"
#include "layouts/panelPage/modules/kit/apiDates.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

PanelTextField *dateField(const QString &label, const char *name, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    auto *field = new PanelTextField(std::move(options), parent);
    field->setObjectName(QString::fromLatin1(name));
    // Picked, never typed or cleared: the server always gets a day the picker wrote.
    field->lineEdit()->setReadOnly(true);
    field->lineEdit()->setCursor(Qt::PointingHandCursor);
    field->lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(parent)),
                                 QLineEdit::TrailingPosition);
    field->setMinimumWidth(180);
    return field;
}

} // namespace

FinancialReportsModule::FinancialReportsModule(PanelController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_dialogPicker(std::make_unique<DialogDatePicker>(this))
{
    setObjectName(QStringLiteral("financialReportsModule"));
    m_picker = m_dialogPicker.get();
    setStyleSheet(moduleStyleSheet(this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // ---- Header ----
    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    m_snapshot = new QPushButton(financialReportGlyph(FinancialReportGlyph::Camera, accent()),
                                 QStringLiteral("Anlık Görüntü Kaydet"), actions);
    m_snapshot->setObjectName(QStringLiteral("financialReportSnapshot"));
    m_snapshot->setProperty("panelButton", QStringLiteral("outlined"));
    m_snapshot->setAutoDefault(false);
    connect(m_snapshot, &QPushButton::clicked, this, &FinancialReportsModule::takeSnapshot);
    actionRow->addWidget(m_snapshot);
    m_refresh = moduleRefreshButton(QStringLiteral("financialReportRefresh"), "accountingAction",
                                    QStringLiteral("Yenile"), accent(), actions);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    actionRow->addWidget(m_refresh);

    // The catalogue entry of the open module gives the icon and the note.
    m_header = moduleHeader(controller,
                            moduleHeaderSpec({QStringLiteral("karzarar"), QStringLiteral("nakit")},
                                             financialReportsTitle(controller.financialReportTab.get()),
                                             QStringLiteral("Muhasebe kayıtlarınızdan üretilen mizan, bilanço, "
                                                            "kâr/zarar, KDV, nakit akışı ve büyük defter raporlarını "
                                                            "gerçek verilerle inceleyin."),
                                             WorkspaceGlyph::Chart, QStringLiteral("financialReportsHeader")),
                            actions, this);
    m_title = m_header->findChild<QLabel *>(QStringLiteral("panelModuleTitle"));
    column->addWidget(m_header);

    // ---- Filters ----
    auto *filterCard = new PanelCard(nullptr, {16, 16, 16, 16}, 20, this);
    filterCard->setObjectName(QStringLiteral("financialReportFilters"));
    auto *filterBox = new QWidget(filterCard);
    auto *filters = new FlowLayout(filterBox, 12);
    cardColumn(filterCard)->addWidget(filterBox);
    m_start = dateField(QStringLiteral("Başlangıç"), "financialReportStart", filterBox);
    m_end = dateField(QStringLiteral("Bitiş"), "financialReportEnd", filterBox);
    const FinancialReportRange range = financialReportDefaultRange(Clock::instance().now());
    // Shown as every date is shown; the server gets "yyyy-MM-dd".
    m_start->setText(panelDateOnly(Json(toStd(range.from))));
    m_end->setText(panelDateOnly(Json(toStd(range.to))));
    for (PanelTextField *date : {m_start, m_end}) {
        date->lineEdit()->installEventFilter(this);
        filters->addWidget(date);
    }
    QWidget *branch = formDropdown(QStringLiteral("Şube"), {}, &m_branchCombo, filterBox);
    m_branchCombo->setObjectName(QStringLiteral("financialReportBranch"));
    // Long branch names are cut, not allowed to widen the card.
    m_branchCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_branchCombo->setMinimumContentsLength(22);
    filters->addWidget(branch);
    // Choosing a branch only stores it; "Raporu Getir" applies it.
    connect(m_branchCombo, &QComboBox::activated, this, [this] { m_branch = formComboValue(m_branchCombo); });
    auto *fetchBox = new QWidget(filterBox);
    auto *fetchColumn = new QVBoxLayout(fetchBox);
    fetchColumn->setContentsMargins(0, 0, 0, 0);
    fetchColumn->addStretch(1);
    m_fetch = new QPushButton(moduleGlyph(ModuleGlyph::Filter, Qt::white), QStringLiteral("Raporu Getir"),
                              fetchBox);
    m_fetch->setObjectName(QStringLiteral("financialReportFetch"));
    m_fetch->setProperty("panelButton", QStringLiteral("filled"));
    m_fetch->setAutoDefault(false);
    fetchColumn->addWidget(m_fetch);
    fetchBox->setFixedHeight(branch->sizeHint().height());
    filters->addWidget(fetchBox);
    connect(m_fetch, &QPushButton::clicked, this, [this] { refresh(); });
    column->addWidget(filterCard);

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
        connect(button, &QPushButton::clicked, this, [this, tabKey] { m_controller.financialReportTab.set(tabKey); });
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

    connect(&controller.financialReportTab, &ObservableBase::changed, this, &FinancialReportsModule::showTab);
    connect(&controller.financialReportsLoading, &ObservableBase::changed, this, &FinancialReportsModule::refreshBusy);
    for (const ObservableBase *field :
         std::initializer_list<const ObservableBase *>{&controller.reportFinancialSummary, &controller.reportProfitLoss,
                                                       &controller.reportBalanceSheet, &controller.reportTrialBalance,
                                                       &controller.reportVatSummary, &controller.reportCashFlow,
                                                       &controller.generalLedger, &controller.accountingChart}) {
        connect(field, &ObservableBase::changed, this, &FinancialReportsModule::rebuildView);
    }
    connect(&controller.branches, &ObservableBase::changed, this, &FinancialReportsModule::rebuildBranches);
    rebuildBranches();
    showTab();
    refreshBusy();
}

FinancialReportsModule::~FinancialReportsModule() = default;

void FinancialReportsModule::setDatePicker(DatePicker *picker)
{
    m_picker = picker ? picker : m_dialogPicker.get();
}

ModuleTabButton *FinancialReportsModule::tabButton(const QString &key) const
{
    const std::vector<FinancialReportTab> &tabs = financialReportTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].key == key)
            return m_tabs[i];
    }
    return nullptr;
}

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

bool FinancialReportsModule::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_start->lineEdit())
            pickDate(true);
        else if (watched == m_end->lineEdit())
            pickDate(false);
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> FinancialReportsModule::refresh()
{
    const QPointer<FinancialReportsModule> self(this);
    const QPointer<PanelController> controller(&m_controller);
    const QString from = apiDateFromTyped(m_start->text());
    const QString to = apiDateFromTyped(m_end->text());
    const QString branch = m_branch.value_or(QString());
    co_await m_controller.loadFinancialReports(from, to, branch);
    if (!self || !controller)
        co_return;
    // The ledger is read only where it is shown.
    // An account the chart no longer offers is not a choice any more.
    const std::optional<QString> account =
        ledgerChosenAccount(ledgerAccountChoices(m_controller.accountingChart.get()), m_ledgerAccount);
    if (account && m_controller.financialReportTab.get() == QLatin1String("ledger")) {
        const QString accountId = *account;
        co_await m_controller.loadGeneralLedger(accountId, branch, from, to);
    }
}

QCoro::Task<void> FinancialReportsModule::pickDate(bool start)
{
    const QPointer<FinancialReportsModule> self(this);
    const QPointer<PanelTextField> target(start ? m_start : m_end);
    DatePickRequest request;
    request.initial = financialReportPickerStart(apiDateFromTyped(target->text()), Clock::instance().now().date());
    request.first = QDate(2000, 1, 1);
    request.last = QDate(2100, 1, 1);
    request.helpText = start ? QStringLiteral("Başlangıç") : QStringLiteral("Bitiş");
    request.cancelText = QStringLiteral("Vazgeç");
    request.confirmText = QStringLiteral("Seç");
    const std::optional<QDate> day = co_await m_picker->pick(std::move(request));
    // Cancelled: the input stays as it was; a chosen day loads nothing by itself.
    if (!self || !target || !day)
        co_return;
    target->setText(panelDateOnly(QDateTime(*day, QTime(0, 0))));
}

void FinancialReportsModule::takeSnapshot()
{
    const std::optional<QString> type = financialReportSnapshotType(m_controller.financialReportTab.get());
    if (!type) {
        m_controller.showMessage(QStringLiteral("Büyük Defter"),
                                 QStringLiteral("Büyük defter hesap bazlı canlı rapordur. Anlık görüntü desteği bu "
                                                "rapor tipi için backend sözleşmesinde bulunmuyor."));
        return;
    }
    m_controller.createFinancialReportSnapshot(*type, m_branch.value_or(QString()), apiDateFromTyped(m_start->text()),
                                               apiDateFromTyped(m_end->text()));
}

void FinancialReportsModule::chooseLedgerAccount(std::optional<QString> accountId)
{
    if (accountId && accountId->isEmpty())
        accountId.reset();
    m_ledgerAccount = accountId;
    if (!accountId) {
        m_controller.clearGeneralLedger();
        return;
    }
    m_controller.loadGeneralLedger(*accountId, m_branch.value_or(QString()), apiDateFromTyped(m_start->text()),
                                   apiDateFromTyped(m_end->text()));
}

void FinancialReportsModule::showTab()
{
    const QString tab = m_controller.financialReportTab.get();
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
    const bool loading = m_controller.financialReportsLoading.get();
    m_snapshot->setEnabled(!loading);
    m_refresh->setEnabled(!loading);
    rebuildView();
}

void FinancialReportsModule::rebuildBranches()
{
    formRefillChoices(m_branchCombo, financialReportBranchChoices(m_controller.branches.get()), m_branch);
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
    if (m_controller.financialReportsLoading.get()) {
        auto *loading = new PanelLoadingState(QStringLiteral("Finansal raporlar hazırlanıyor"),
                                              QStringLiteral("Yevmiye, cari, stok ve muhasebe hareketleri hesaplanıyor."),
                                              this);
        loading->setObjectName(QStringLiteral("financialReportLoading"));
        m_view = loading;
    } else {
        const QPointer<FinancialReportsModule> self(this);
        m_view = makeFinancialReportView(m_controller.financialReportTab.get(), m_controller, m_ledgerAccount,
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
