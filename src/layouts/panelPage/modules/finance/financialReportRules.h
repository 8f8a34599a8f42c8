#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// What the financial reports screen decides: its tabs and their snapshot types, the title, the
// picker's first day (the default range is the workspace's, financialReportDefaultRange), the branch and ledger-account lists, and every
// tile, line and row each report view shows. The server computes every figure; nothing here
// adds anything up, it only picks keys and writes them as the user reads them.

#include "cli/panelCli/panelFinanceFamily.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Screen ----

struct FinancialReportTab
{
    QString key; // the value of `financialReportTab`
    QString label;
    std::optional<QString> snapshotType; // none: the report cannot be kept as a snapshot
};

// The seven tabs in the order of the strip.
const std::vector<FinancialReportTab> &financialReportTabs();

// None for the ledger and for a key outside the strip.
std::optional<QString> financialReportSnapshotType(const QString &tab);

// "Nakit Akışı" on the cash-flow tab, "Finansal Raporlar" on every other.
QString financialReportsTitle(const QString &tab);

// The day a date input's picker opens on: the input read as year-month-day, else `today`.
QDate financialReportPickerStart(const QString &input, const QDate &today);

// "Erişebildiğim Tüm Şubeler" (none) first, then each branch by the text of its `id`.
std::vector<FormChoice> financialReportBranchChoices(const std::vector<Json> &branches);

// ---- Reading a report ----

// A map as it is; anything else an empty map, so a missing part shows as missing values.
Json reportMap(const Json &value);
// The map elements of a list; anything else (and every other element) gives nothing.
std::vector<Json> reportList(const Json &value);
// Only a map without any key counts as no report: one with keys the views do not read is laid
// out with "-" for what is missing.
bool reportIsEmpty(const Json &report);

// "OPERATING" "İşletme Faaliyetleri", …; another value trimmed, "-" when blank.
QString cashFlowCategoryText(const Json &value);

// ---- What the views show ----

enum class ReportMetricIcon { Revenue, Expense, Result, Cash, Stock, Tax, Assets, Liabilities, Equity };

// A tile: highlighted tiles are green, the others blue.
struct ReportMetric
{
    QString label;
    QString value;
    ReportMetricIcon icon = ReportMetricIcon::Result;
    bool highlighted = false;
    bool operator==(const ReportMetric &) const = default;
};

// A label on the left, its value on the right.
struct ReportLine
{
    QString label;
    QString value;
    bool emphasised = false;
    bool operator==(const ReportLine &) const = default;
};

// A bold title over a detail on the left, the value on the right.
struct ReportRowTexts
{
    QString title;
    QString detail;
    QString value;
    bool operator==(const ReportRowTexts &) const = default;
};

// A titled list of rows; `emptyText` stands in for the rows when there are none.
struct ReportRowSection
{
    QString title;
    QString subtitle;
    std::vector<ReportRowTexts> rows;
    QString emptyText;
};

// Financial summary: six tiles and the balance check.
std::vector<ReportMetric> financialSummaryMetrics(const Json &report);
std::vector<ReportLine> financialSummaryBalanceLines(const Json &report);

// A list of accounts of a report section, each with its type, debit, credit and amount.
ReportRowSection accountReportSection(const QString &title, const Json &items);

// Profit and loss: three tiles, the revenue and the expense accounts.
std::vector<ReportMetric> profitLossMetrics(const Json &report);
std::vector<ReportRowSection> profitLossSections(const Json &report);

// Balance sheet: four tiles, the asset, liability and equity accounts.
std::vector<ReportMetric> balanceSheetMetrics(const Json &report);
std::vector<ReportRowSection> balanceSheetSections(const Json &report);

// Trial balance: one row an account, its balance without a sign after the side; then totals.
ReportRowSection trialBalanceSection(const Json &report);
std::vector<ReportLine> trialBalanceTotals(const Json &report);

// VAT: deductible, calculated, and the net as payable or, when negative, carried forward.
std::vector<ReportMetric> vatMetrics(const Json &report);

// Cash flow: three tiles, the realised groups and the first 100 rows of the projection.
constexpr int kCashFlowProjectionRows = 100;
std::vector<ReportMetric> cashFlowMetrics(const Json &report);
ReportRowSection cashFlowGroupSection(const Json &report);
ReportRowSection cashFlowProjectionSection(const Json &report);

// ---- General ledger ----

// "Hesap seçin" (none) first, then the chart's accounts by the text of their `id`: accounts
// without one are left out, and a repeated identifier takes the earlier one's place.
std::vector<FormChoice> ledgerAccountChoices(const std::vector<Json> &chart);
// The chosen account when the list offers it, else none.
std::optional<QString> ledgerChosenAccount(const std::vector<FormChoice> &choices,
                                           const std::optional<QString> &chosen);
// The account as the title, the opening and closing balances, one row a movement as received.
ReportRowSection ledgerSection(const Json &ledger);

} // namespace korvane
