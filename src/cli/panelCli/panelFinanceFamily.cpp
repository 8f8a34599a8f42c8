/*
 * Fills the finance screens' observable fields from API reads under the current company's path.
 * Plain lists go through the core's `readListInto`; the valuation and the cheques gather all their
 * pages with `readPagedList`; the six financial reports are requested side by side and published
 * together. Reads may overlap, so the reports carry a counter and the paged lists a turn from the
 * core, and an answer that is no longer the newest leaves both data and loading flag alone. The
 * loaders are registered by the constructor, and `clearCompanyData` empties the fields when a
 * company is left.
 */
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/financeModules.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/moduleRegistration.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

#include <cmath>

namespace korvane {

namespace {

using ListFailure = WorkspaceCore::ListFailure;
using CoreRead = WorkspaceCore::CoreRead;

// Needed by the accounting centre and purchase loaders. The reports and the valuation check
// narrower permissions of their own; the cheque, banking and virtual POS loaders check none here.
const QString kAccountingRead = QStringLiteral("accounting.read");

// A valuation row's value: "." is the decimal point; anything unreadable adds nothing.
double inventoryValueOf(const Json &row)
{
    const Json &value = jsonMember(row, "inventoryValue");
    bool ok = false;
    const double number = toQString(jsonText(value)).trimmed().toDouble(&ok);
    // "inf" and "nan" parse successfully, so `ok` alone is not enough: one such row would spoil
    // the whole total.
    return ok && std::isfinite(number) ? number : 0.0;
}

} // namespace

FinanceFamily::FinanceFamily(WorkspaceCore &core) : WorkspaceFamily(core) { registerModuleLoaders(); }

FinanceFamily::~FinanceFamily() = default;

void FinanceFamily::clearCompanyData()
{
    // The loading flags are reset along with the data, because a report read dropped by the
    // counters below returns without switching its own flag off.
    resetFields({&accountingChart,
                 &accountingJournals,
                 &accountingPeriods,
                 &accountingTab,
                 &accountingPurchases,
                 &accountingPurchasesLoading,
                 &financialReportTab,
                 &financialReportRange,
                 &financialReportBranch,
                 &reportFinancialSummary,
                 &reportProfitLoss,
                 &reportBalanceSheet,
                 &reportTrialBalance,
                 &reportVatSummary,
                 &reportCashFlow,
                 &generalLedger,
                 &financialReportsLoading,
                 &inventoryValuation,
                 &productCost,
                 &costLoading,
                 &chequeBills,
                 &chequeBillsLoading,
                 &bankAccounts,
                 &bankTransactions,
                 &bankingLoading,
                 &virtualPosAccounts,
                 &paymentIntents,
                 &virtualPosLoading});
    // Report and ledger reads still on their way belong to the company left: their answers are dropped.
    ++m_financialReportsRead;
    ++m_generalLedgerRead;
}

void FinanceFamily::registerModuleLoaders()
{
    // The finance area's list says which modules this family loads, and how.
    describeFinanceModules(ModuleLoaderAdder<FinanceFamily>{*this});
}

// The same description serves two visitors: this one needs no family object and adds the module
// rows, the one above binds the loaders to a family. A module added to the description reaches
// both.
void registerFinanceModules() { describeFinanceModules(ModuleRowAdder{}); }

QCoro::Task<void> FinanceFamily::loadAccountingCore()
{
    WorkspaceCore &p = core();
    // The three accounting loaders check this themselves, but without the check here the branches
    // read would still be started.
    if (!p.hasPermission(kAccountingRead))
        co_return;
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(loadAccountingChart());
    reads.push_back(loadAccountingJournals());
    reads.push_back(loadAccountingPeriods());
    // Works on the same vector, so it has to come before the vector is moved into `awaitTogether`.
    p.startCoreReads(reads, {CoreRead::Branches});
    co_await awaitTogether(std::move(reads));
}

// The filters are taken by value, here and in the other loaders: a coroutine outlives the caller's
// expression, and a reference could dangle after the first suspension.
QCoro::Task<void> FinanceFamily::loadAccountingChart(QString q, QString status)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kAccountingRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("chart")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("500"));
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    WorkspaceCore::addTrimmed(query, QStringLiteral("status"), status);
    // A failure empties the chart, so rows read for an earlier filter are not mistaken for the
    // answer to this one.
    co_await p.readListInto(path, std::move(query), &accountingChart, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> FinanceFamily::loadAccountingJournals(QString from, QString to, QString status)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kAccountingRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("journals")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("200"));
    // The days go out as the texts given; neither their format nor their order is checked here.
    WorkspaceCore::addTrimmed(query, QStringLiteral("from"), from);
    WorkspaceCore::addTrimmed(query, QStringLiteral("to"), to);
    WorkspaceCore::addTrimmed(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &accountingJournals, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> FinanceFamily::loadAccountingPeriods()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kAccountingRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("periods")});
    // No page size is sent, so how many periods come back is up to the server.
    co_await p.readListInto(path, QueryMap(), &accountingPeriods, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> FinanceFamily::loadAccountingPurchases(QString status, QString supplierAccountId)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(kAccountingRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("purchases")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    // Unlike the chart and journal filters, this status is upper-cased: " draft " is sent as
    // "DRAFT". `toUpper` ignores the user's locale, so a Turkish system does not turn "i" into a
    // dotted capital.
    WorkspaceCore::addTrimmed(query, QStringLiteral("status"), status.trimmed().toUpper());
    WorkspaceCore::addTrimmed(query, QStringLiteral("supplierAccountId"), supplierAccountId);
    co_await p.readListInto(path, std::move(query), &accountingPurchases, "items", ListFailure::EmptyAndShow,
                            &accountingPurchasesLoading);
}

// Starts all six requests, waits for all the answers, and only then touches the fields, so the
// reports on screen never mix two sets of filters. One error is shown however many reports fail.
QCoro::Task<void> FinanceFamily::loadFinancialReports(QString from, QString to, QString branchId)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("accounting.report.read")))
        co_return;
    // The family may be destroyed while the answers are awaited; this pointer then turns null and
    // is tested before any member is used again.
    const QPointer<FinanceFamily> self(this);
    // Taken after the permission check, so a refused call does not cancel a running one. If this
    // call gets 4 and another refresh or a company change moves the counter to 5, its answers are
    // dropped.
    const quint64 refresh = ++m_financialReportsRead;
    financialReportsLoading.set(true);

    QueryMap range;
    WorkspaceCore::addTrimmed(range, QStringLiteral("from"), from);
    WorkspaceCore::addTrimmed(range, QStringLiteral("to"), to);
    WorkspaceCore::addTrimmed(range, QStringLiteral("branchId"), branchId);
    // The balance sheet is asked for without `from`: for 2024-01-01 to 2024-03-31 it gets only the
    // last day and the branch, while the other five reports get both days.
    QueryMap balanceSheetRange;
    WorkspaceCore::addTrimmed(balanceSheetRange, QStringLiteral("to"), to);
    WorkspaceCore::addTrimmed(balanceSheetRange, QStringLiteral("branchId"), branchId);

    const QString companyId = p.currentCompanyId();
    // The order matters: answers are matched to fields by index, and the first failure in this
    // order, not in time, is the one shown.
    const std::pair<const char *, Observable<Json> *> reports[] = {{"financial-summary", &reportFinancialSummary},
                                                                   {"profit-loss", &reportProfitLoss},
                                                                   {"balance-sheet", &reportBalanceSheet},
                                                                   {"trial-balance", &reportTrialBalance},
                                                                   {"vat-summary", &reportVatSummary},
                                                                   {"cash-flow", &reportCashFlow}};
    std::vector<QCoro::Task<ApiResult>> started;
    for (const auto &[name, field] : reports) {
        const QString report = QString::fromLatin1(name);
        const QString path = companyPath(companyId, {QStringLiteral("accounting"), QStringLiteral("reports"), report});
        // Not awaited here: the task is kept so that the requests run side by side.
        started.push_back(api().get(path, report == QLatin1String("balance-sheet") ? balanceSheetRange : range));
    }
    // Awaiting in table order costs no more than the slowest request. No member is used between
    // these awaits, so a single check after the last one is enough.
    std::vector<ApiResult> answers;
    for (QCoro::Task<ApiResult> &read : started)
        answers.push_back(co_await read);
    // A later refresh owns the reports and the flag: its filters are the ones on screen.
    if (!self || refresh != m_financialReportsRead)
        co_return;

    financialReportsLoading.set(false);
    const ApiResult *firstFailure = nullptr;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const ApiResult &answer = answers[i];
        if (answer.success()) {
            // An answer whose data is not an object is stored as an empty one, so the report
            // fields keep holding objects.
            reports[i].second->set(answer.data().is_object() ? answer.data() : Json::object());
            continue;
        }
        // A failed report is emptied rather than left with the figures of former filters. If
        // "vat-summary" and "cash-flow" both fail, the other four are still filled and only the
        // error of "vat-summary" is shown.
        reports[i].second->set(Json::object());
        if (!firstFailure)
            firstFailure = &answer;
    }
    if (firstFailure)
        p.showApiError(*firstFailure);
}

// Joins every page into one valuation object. A new call also empties the product cost, and it
// replaces any valuation read still running.
QCoro::Task<void> FinanceFamily::loadInventoryValuation(QString asOf)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("accounting.cost.read")))
        co_return;
    const quint64 turn = p.beginRead(inventoryValuation);
    // The cost panel is emptied for the new valuation: a product's cost still on its way is dropped.
    p.beginRead(productCost);
    // Set directly, not through `setProductCostLoading`, which could publish false just before the
    // next line publishes true and make the indicator flicker.
    m_productCostLoading = false;
    setValuationLoading(true);
    productCost.set(Json::object());
    PanelPagedList list;
    list.path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("costing"),
                                                   QStringLiteral("inventory-valuation")});
    // Called again for each page, with only the offset changing; `asOf` is captured by copy, so
    // all pages are valued at the same date.
    list.query = [asOf](long long offset) {
        QueryMap query{{QStringLiteral("limit"), QStringLiteral("500")},
                       {QStringLiteral("offset"), QString::number(offset)}};
        WorkspaceCore::addTrimmed(query, QStringLiteral("asOf"), asOf);
        return query;
    };
    // A later valuation (another date) owns the figures and the flag.
    list.stillWanted = [&p, turn, this] { return p.isNewestRead(inventoryValuation, turn); };
    PanelPagedRead read = co_await readPagedList(p, std::move(list));
    if (read.end == PanelPagedRead::End::Abandoned)
        co_return;
    // Stalled pages still give a usable valuation with a notice at the end; any other incomplete
    // end gives none.
    const bool stalled = read.end == PanelPagedRead::End::Stalled;
    if (read.end != PanelPagedRead::End::Complete && !stalled) {
        // A valuation missing pages would understate the stock's value: show none at all.
        setValuationLoading(false);
        inventoryValuation.set(Json::object());
        p.showApiError(read.failure);
        co_return;
    }
    // The last page is the base of the result: its items, total and pagination are replaced below,
    // and its other members stay as the server sent them.
    Json lastPage = std::move(read.lastPage);
    const std::size_t valued = read.rows.size();
    Json rows = Json::array();
    for (Json &row : read.rows)
        rows.push_back(std::move(row));

    // Summed over the rows of all pages: values "100.50", "abc" and "20" give 120.5, the
    // unreadable one counting as 0.
    double total = 0;
    for (const Json &row : rows)
        total += inventoryValueOf(row);
    // Built before `rows` is moved into the result on the next line, while its size can still be
    // read.
    Json pagination = wholeListPagination(static_cast<long long>(rows.size()));
    lastPage["items"] = std::move(rows);
    lastPage["totalInventoryValue"] = total;
    lastPage["pagination"] = std::move(pagination);
    inventoryValuation.set(std::move(lastPage));
    setValuationLoading(false);
    // Pages that stopped moving on: every product read is valued once, and the user is told the
    // server may have more.
    if (stalled)
        p.showMessage(QStringLiteral("Ürün Maliyet Analizi"), panelPagedReadCutText(valued, read.failure));
}

// Two independent reads share `costLoading`, so each setter stores its own half and publishes the
// two combined. When the valuation ends while a product cost read runs, false || true keeps the
// indicator on.
void FinanceFamily::setValuationLoading(bool loading)
{
    m_valuationLoading = loading;
    costLoading.set(m_valuationLoading || m_productCostLoading);
}

void FinanceFamily::setProductCostLoading(bool loading)
{
    m_productCostLoading = loading;
    costLoading.set(m_valuationLoading || m_productCostLoading);
}

// Follows the pages like the valuation, but a partial list is still worth showing, so a failure
// does not discard the rows already read.
QCoro::Task<void> FinanceFamily::loadChequeBills(QString q, QString instrumentType, QString direction, QString status,
                                                 QString dueState)
{
    WorkspaceCore &p = core();
    const quint64 turn = p.beginRead(chequeBills);
    chequeBillsLoading.set(true);
    PanelPagedList list;
    list.path = companyPath(p.currentCompanyId(), {QStringLiteral("cheque-bills")});
    list.query = [q, instrumentType, direction, status, dueState](long long offset) {
        // `dueState` is part of every request: an empty one is sent as "ALL" instead of being left
        // out.
        QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")},
                       {QStringLiteral("offset"), QString::number(offset)},
                       {QStringLiteral("dueState"), dueState.isEmpty() ? QStringLiteral("ALL") : dueState}};
        WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
        WorkspaceCore::addTrimmed(query, QStringLiteral("instrumentType"), instrumentType);
        WorkspaceCore::addTrimmed(query, QStringLiteral("direction"), direction);
        WorkspaceCore::addTrimmed(query, QStringLiteral("status"), status);
        return query;
    };
    // A later read (another filter, the reload after a change) owns the list and the flag.
    list.stillWanted = [&p, turn, this] { return p.isNewestRead(chequeBills, turn); };
    PanelPagedRead read = co_await readPagedList(p, std::move(list));
    if (read.end == PanelPagedRead::End::Abandoned)
        co_return;
    // The pages before a failure (or before pages that stopped moving on) stay.
    if (read.end == PanelPagedRead::End::Stalled)
        p.showMessage(QStringLiteral("Çek & Senet"), panelPagedReadCutText(read.rows.size(), read.failure));
    else if (read.end != PanelPagedRead::End::Complete)
        p.showApiError(read.failure);
    // Reached after a failure too: two full pages of 100 followed by a failed third leave 200
    // rows, and a failed first page leaves an empty list. The notice above needs the row count, so
    // the rows are moved only now.
    chequeBills.assign(std::move(read.rows));
    chequeBillsLoading.set(false);
}

QCoro::Task<void> FinanceFamily::loadBankAccounts()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("banking"), QStringLiteral("accounts")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    // Unlike the accounting lists, a failed read keeps the accounts already listed. The flag is
    // shared with the transactions loader, so it stands for banking as a whole.
    co_await p.readListInto(path, std::move(query), &bankAccounts, "items", ListFailure::KeepAndShow, &bankingLoading);
}

// Reads the transactions without a paging loop of its own, asking for a first page of 100. The
// filters keep their letter case, unlike the purchase status.
QCoro::Task<void> FinanceFamily::loadBankTransactions(QString bankAccountId, QString matchStatus, QString direction)
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("banking"), QStringLiteral("transactions")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addTrimmed(query, QStringLiteral("bankAccountId"), bankAccountId);
    WorkspaceCore::addTrimmed(query, QStringLiteral("matchStatus"), matchStatus);
    WorkspaceCore::addTrimmed(query, QStringLiteral("direction"), direction);
    co_await p.readListInto(path, std::move(query), &bankTransactions, "items", ListFailure::KeepAndShow,
                            &bankingLoading);
}

QCoro::Task<void> FinanceFamily::loadVirtualPosAccounts()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("accounts")});
    // Sent without filters or page size; the loading flag is the same one the payment intents use.
    co_await p.readListInto(path, QueryMap(), &virtualPosAccounts, "items", ListFailure::KeepAndShow,
                            &virtualPosLoading);
}

QCoro::Task<void> FinanceFamily::loadPaymentIntents()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("intents")});
    // A failure keeps the listed intents. The statuses in this list matter beyond display, since
    // an intent's charge keys are kept together with the status it was listed with.
    co_await p.readListInto(path, QueryMap(), &paymentIntents, "items", ListFailure::KeepAndShow, &virtualPosLoading);
}

} // namespace korvane
