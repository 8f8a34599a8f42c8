#pragma once

// The company's books as the development server keeps them: every accounting report, the general
// ledger and the inventory valuation are worked out from the posted journals and the stock
// movements each time they are read, so a journal posted in the demo moves every report at once
// and no two reports can tell different stories. The reports and journals are in devBooks.cpp,
// stock at cost in devStockCost.cpp.

#include "devReply.h"
#include "devStore.h"

#include <QString>
#include <QUrlQuery>

#include <optional>
#include <vector>

namespace korvane::devserver {

// What the reports are computed from, as the store holds it.
struct Books
{
    std::vector<Json> chart;     // "accounting/chart"
    std::vector<Json> journals;  // "accounting/journals"
    std::vector<Json> periods;   // "accounting/periods"
    std::vector<Json> products;  // "products"
    std::vector<Json> movements; // "stock/movements"
    Json cashFlowPlan;           // "accounting/cash-flow-plan": the planned receivables and payables
};

// The books as the company's store holds them now.
Books booksOf(const ResourceStore &store);

// The days and branch a report covers: blank parts do not limit. Days are year-month-day texts.
struct ReportRange
{
    QString from;
    QString to;
    QString branchId;
};
ReportRange reportRange(const QUrlQuery &query);

// The six reports under "accounting/reports/".
Json trialBalanceReport(const Books &books, const ReportRange &range);
Json profitLossReport(const Books &books, const ReportRange &range);
Json balanceSheetReport(const Books &books, const ReportRange &range); // up to `to`, from the first entry
Json vatSummaryReport(const Books &books, const ReportRange &range);
Json cashFlowReport(const Books &books, const ReportRange &range);
Json financialSummaryReport(const Books &books, const ReportRange &range);

// One chart account's movements with the balance before, after and along them; none for an
// account the chart does not hold.
std::optional<Json> generalLedgerReport(const Books &books, const QString &accountId, const ReportRange &range);

// Stock at cost on `asOf` (all movements when blank), in kuruş.
long long inventoryValueOn(const Books &books, const QString &asOf);

// Every stock product with its quantity, unit cost, method and value on `asOf` (all movements
// when blank). `asOf` is echoed as given, or as `today` when blank.
Json inventoryValuation(const Books &books, const QString &asOf, const QString &today);
// One product's current cost with the figures behind it; none for an unknown product.
std::optional<Json> productCostAnalysis(const Books &books, const QString &productId);

// A journal entry as the client sends it (lines by chart `accountId` or `accountCode`), made
// into the entry the books keep: its number, source, totals and each line's code and name. A
// failure for an unknown account, an unbalanced entry or a day in a closed period.
struct JournalCompletion
{
    Json entry;
    std::optional<Reply> refusal;
};
JournalCompletion completeJournal(const Books &books, const Json &body, const QString &today);

// The company's requests that go through the books: the reports, the general ledger, the
// valuation and a product's cost are answered from them, and a new journal entry is completed
// before the store keeps it. None for every other request.
std::optional<Reply> booksReply(ResourceStore &store, const QString &method, const QStringList &path,
                                const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
