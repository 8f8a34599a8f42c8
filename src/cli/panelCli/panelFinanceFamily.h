#pragma once

#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

class PanelController;

// The finance and accounting part of the workspace controller: accounting centre, purchase
// accounting, financial reports, cost analysis, cheques and promissory notes. Its operations
// are members of PanelController through this base, so screens call `panel.closeAccountingPeriod`.
class PanelFinanceFamily
{
public:
    // Accounting centre
    ObservableList<Json> accountingChart;
    ObservableList<Json> accountingJournals;
    ObservableList<Json> accountingPeriods;
    Observable<QString> accountingTab{QStringLiteral("chart")}; // "chart", "journals" or "periods"

    // Purchase accounting
    ObservableList<Json> accountingPurchases;
    Observable<bool> accountingPurchasesLoading{false};

    // Financial reports
    Observable<QString> financialReportTab{QStringLiteral("summary")};
    Observable<Json> reportFinancialSummary{Json::object()};
    Observable<Json> reportProfitLoss{Json::object()};
    Observable<Json> reportBalanceSheet{Json::object()};
    Observable<Json> reportTrialBalance{Json::object()};
    Observable<Json> reportVatSummary{Json::object()};
    Observable<Json> reportCashFlow{Json::object()};
    Observable<Json> generalLedger{Json::object()};
    Observable<bool> financialReportsLoading{false};

    // Cost analysis
    Observable<Json> inventoryValuation{Json::object()};
    Observable<Json> productCost{Json::object()};
    Observable<bool> costLoading{false};

    // Cheques and promissory notes
    ObservableList<Json> chequeBills;
    Observable<bool> chequeBillsLoading{false};

    // ---- Loaders (every filter optional; the module loading calls them without any) ----
    // Chart, journals, periods and, with `branch.read`, branches, together.
    QCoro::Task<void> loadAccountingCore();
    QCoro::Task<void> loadAccountingChart(QString q = QString(), QString status = QString());
    QCoro::Task<void> loadAccountingJournals(QString from = QString(), QString to = QString(),
                                             QString status = QString());
    QCoro::Task<void> loadAccountingPeriods();
    QCoro::Task<void> loadAccountingPurchases(QString status = QString(), QString supplierAccountId = QString());
    // The six reports together; one notice for the first that failed.
    QCoro::Task<void> loadFinancialReports(QString from = QString(), QString to = QString(),
                                           QString branchId = QString());
    // Every page of 500, as one valuation with its total.
    QCoro::Task<void> loadInventoryValuation(QString asOf = QString());
    // Every page of 100; a failed page keeps the rows before it.
    QCoro::Task<void> loadChequeBills(QString q = QString(), QString instrumentType = QString(),
                                      QString direction = QString(), QString status = QString(),
                                      QString dueState = QString());

protected:
    PanelFinanceFamily() = default;
    ~PanelFinanceFamily() = default;

    // Puts this family's module loaders into the controller's loader table; run once while
    // the controller is constructed.
    void registerFinanceModuleLoaders();

    // The controller this family is part of.
    PanelController &panel();
    const PanelController &panel() const;
};

} // namespace korvane
