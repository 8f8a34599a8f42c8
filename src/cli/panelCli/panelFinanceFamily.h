#pragma once

#include "cli/panelCli/workspaceFamily.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class RetrySafeActionKey;
struct AccountCashMovement; // panelAccountFinance.h

// The days of the financial reports, as year-month-day texts.
struct FinancialReportRange
{
    QString from;
    QString to;
    bool operator==(const FinancialReportRange &) const = default;
};
// The first day of the year of `now` and `now`'s own day (its local calendar day).
FinancialReportRange financialReportDefaultRange(const QDateTime &now);

// The finance and accounting family of the workspace: current accounts' finance and statements,
// accounting centre, purchase accounting, financial reports, cost analysis, cheques and
// promissory notes, banking and virtual POS. The accounts themselves are core records.
class FinanceFamily : public WorkspaceFamily
{
    Q_OBJECT
public:
    explicit FinanceFamily(WorkspaceCore &core);
    ~FinanceFamily() override;

    void clearCompanyData() override;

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
    // The days and branch the reports are read for, the ones the reports screen's filter shows:
    // it writes every choice here, and every read of the reports, the one that opens the module
    // included, asks for them. Empty days stand for the year so far; an empty branch for every
    // branch the user may see.
    Observable<FinancialReportRange> financialReportRange;
    Observable<QString> financialReportBranch;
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

    // Banking
    ObservableList<Json> bankAccounts;
    ObservableList<Json> bankTransactions;
    Observable<bool> bankingLoading{false};

    // Virtual POS
    ObservableList<Json> virtualPosAccounts;
    ObservableList<Json> paymentIntents;
    Observable<bool> virtualPosLoading{false};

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
    // The days of `financialReportRange`, the year so far (by the clock) for an empty one.
    FinancialReportRange financialReportDays() const;
    // The six reports for the days and branch the reports screen shows.
    QCoro::Task<void> loadChosenFinancialReports();
    // Every page of 500, as one valuation with its total.
    QCoro::Task<void> loadInventoryValuation(QString asOf = QString());
    // Every page of 100; a failed page keeps the rows before it.
    QCoro::Task<void> loadChequeBills(QString q = QString(), QString instrumentType = QString(),
                                      QString direction = QString(), QString status = QString(),
                                      QString dueState = QString());
    QCoro::Task<void> loadBankAccounts();
    QCoro::Task<void> loadBankTransactions(QString bankAccountId = QString(), QString matchStatus = QString(),
                                           QString direction = QString());
    QCoro::Task<void> loadVirtualPosAccounts();
    QCoro::Task<void> loadPaymentIntents();

    // ---- Accounting centre changes (panelAccountingCentre.cpp) ----
    // Every change of this family goes through the one change path (panelChangePath.h): its
    // success and queued notices, reload and refusal; true when accepted or kept in the outbox.
    // A change of one record whose id is blank sends nothing and answers false.
    // Creates a chart account (no id) or changes the one with `id`; the chart is reloaded
    // unfiltered.
    QCoro::Task<bool> saveAccountingAccount(Json body, std::optional<QString> id);
    // Asks first; false without a request when the user declines.
    QCoro::Task<bool> createAccountingJournal(Json body);
    // The full entry with its lines; none after showing the error.
    QCoro::Task<std::optional<Json>> getAccountingJournal(QString journalId);
    // Asks first; the reversal is a new counter entry, the entry itself is never deleted. `key`:
    // the keys of the user's reversal, kept across its attempts (none: new ones for this call).
    QCoro::Task<bool> reverseAccountingJournal(QString journalId, QString reason,
                                               std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Accounting periods (panelAccountingPeriods.cpp) ----
    // The body goes as it is given; the periods are reloaded on success.
    QCoro::Task<bool> createAccountingPeriod(Json body);
    // Both ask first and send `reason` always, null for a blank note; on success the periods,
    // the unfiltered journals (closing may write an entry) and the dashboard are reloaded.
    QCoro::Task<bool> closeAccountingPeriod(QString periodId, QString note);
    QCoro::Task<bool> reopenAccountingPeriod(QString periodId, QString reason);

    // ---- Purchase documents (panelPurchases.cpp) ----
    // Saves a draft; the list is reloaded unfiltered on success.
    QCoro::Task<bool> createAccountingPurchase(Json body);
    // The document with its lines (an empty map for a success without one); none after
    // showing the error.
    QCoro::Task<std::optional<Json>> getAccountingPurchase(QString purchaseId);
    // Both ask first; posting books the supplier's debt, the entry and the stock receipt,
    // reversal balances them with counter records. A reason under 3 characters is refused.
    // `key` as for a journal's reversal: the detail dialog keeps one per action.
    QCoro::Task<bool> postAccountingPurchase(QString purchaseId, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> reverseAccountingPurchase(QString purchaseId, QString reason,
                                                std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- One current account's finance (panelAccountFinance.cpp) ----
    // The balance and one page of movements, read together: {success, balance, items,
    // pagination}; a failed read (the balance's first) comes back as it was answered.
    QCoro::Task<ApiResult> loadAccountFinance(QString accountId, QString movementType, int offset);
    // What the finance dialog shows: loadAccountFinance, and after a failure while the server
    // cannot be reached (or one that passes) loadOfflineAccountFinance; a refusal as answered.
    QCoro::Task<ApiResult> loadAccountFinanceView(QString accountId, QString movementType, int offset);
    // The account as this computer holds it, every waiting change laid over it by the offline
    // store: its balance (its row of the accounts list when no balance was read) and its first
    // 100 movements (none when even those cannot be read), as {success, balance, items,
    // pagination}; the balance read's failure when there is no balance at all.
    QCoro::Task<ApiResult> loadOfflineAccountFinance(QString accountId, QString movementType);
    // The statement of a period: {success, data}; a failure, or a `data` that is not a map,
    // comes back as it was answered.
    QCoro::Task<ApiResult> loadAccountStatement(QString accountId, std::optional<QDate> from, std::optional<QDate> to,
                                                QString whatsappPhone);
    // Shows its own notice; true when recorded or kept in the outbox. Pass a named local.
    QCoro::Task<bool> createAccountCashMovement(AccountCashMovement movement);

    // ---- The statement in full and for the PDF (panelAccountStatement.cpp) ----
    // The statement read with every page followed once (up to 2000 movements), the stamps sent
    // kept under `_requestedPeriod`, `_itemsCut` when movements are left out, `_itemsUnconfirmed`
    // when the server's pages stopped moving on; failures as answered.
    QCoro::Task<ApiResult> loadFullAccountStatement(QString accountId, std::optional<QDate> from,
                                                    std::optional<QDate> to, QString whatsappPhone);
    // A copy with each movement's `runningBalance` and its invoice's `documentDetail`; flags
    // `_runningBalanceUnconfirmed` when the balance at the period's end could not be read in full.
    QCoro::Task<Json> enrichStatementForPdf(Json statement);
    // What the statement tab prepares: the server's full statement; while the server cannot be
    // reached (or after a failure that passes, or when only a kept copy answered) the account
    // as loadOfflineAccountFinance holds it, marked `offlineView`, for a statement made here.
    QCoro::Task<ApiResult> loadAccountStatementView(QString accountId, std::optional<QDate> from,
                                                    std::optional<QDate> to, QString whatsappPhone,
                                                    QString movementType);

    // ---- Product cost (panelCostAnalysis.cpp) ----
    // The product's current cost (no date) into `productCost`; none after showing the error.
    QCoro::Task<std::optional<Json>> loadProductCost(QString productId);
    // Records the current cost for later comparison, as of `asOf` when given; reloads nothing.
    QCoro::Task<bool> createProductCostSnapshot(QString productId, QString asOf);

    // ---- Cheques and promissory notes (panelChequeBills.cpp) ----
    // The record's events in the order received; an empty list after showing the error.
    QCoro::Task<std::vector<Json>> loadChequeBillHistory(QString id);
    // Creates a record (no id) or changes the descriptive fields of the one with `id`; the list
    // is reloaded unfiltered.
    QCoro::Task<bool> saveChequeBill(Json body, std::optional<QString> id);
    // `expectedUpdatedAt` goes only when given; a blank note goes as null.
    QCoro::Task<bool> changeChequeBillStatus(QString id, QString status, std::optional<QString> expectedUpdatedAt,
                                             QString note);

    // ---- Financial reports (panelFinancialReports.cpp) ----
    // One chart account's ledger for a range and a branch (blank texts are left out of the
    // query); a blank account empties it without a request. Only the latest call's answer is kept.
    QCoro::Task<void> loadGeneralLedger(QString accountId, QString branchId, QString from, QString to);
    // Empties the ledger; an answer still on its way is dropped.
    void clearGeneralLedger();
    // Asks the server to keep the report of `reportType` as an unchangeable reference; shows its
    // own notice and reloads nothing. True when kept (or queued in the outbox).
    QCoro::Task<bool> createFinancialReportSnapshot(QString reportType, QString branchId, QString from, QString to);

    // ---- Banking (every change but the provider sync may be kept in the outbox) ----
    // A new account without `id` (POST), else a PATCH of that account; a blank id sends nothing.
    QCoro::Task<bool> saveBankAccount(Json body, std::optional<QString> id = std::nullopt);
    // The transactions are read again without filters, and the accounts with them.
    QCoro::Task<bool> createManualBankTransaction(Json body);
    QCoro::Task<bool> matchBankTransaction(QString transactionId, Json body);
    // `{"confirmReverse":true,"reason":…}` with the reason trimmed.
    QCoro::Task<bool> reverseBankTransactionMatch(QString transactionId, QString reason);
    // Online only. On success both lists are read again, unfiltered, before this returns. `key`:
    // the screen's, kept until an answer settles the sync.
    QCoro::Task<bool> syncMysBankTransactions(std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Virtual POS (online only: "/virtual-pos/" never goes to the outbox) ----
    // The body holds the provider's keys: it goes to the request and nowhere else. `key`: the
    // account dialog's, kept across its retries.
    QCoro::Task<bool> createVirtualPosAccount(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // `key` holds the keys of the user's action across its retries (the intent dialog keeps it;
    // each answer settles it): its action key is the body's `idempotencyKey`. None: new keys for
    // this one call. A lost answer is told as not known, the intents read again first.
    QCoro::Task<bool> createPaymentIntent(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The charge of one intent. Its keys are kept per intent while the listed intent still has
    // the status it had at the first attempt, and settled by each answer, so a press after a
    // lost answer charges once.
    QCoro::Task<bool> confirmPaymentIntent(QString intentId);
    // `refundKey` is the action key of `key` (kept by the refund dialog), as for an intent.
    QCoro::Task<bool> refundPaymentIntent(QString intentId, QString reason, double amount,
                                          std::shared_ptr<RetrySafeActionKey> key = {});

private:
    // Puts this family's module loaders into the core's loader table; run once, by the constructor.
    void registerModuleLoaders();

    // Which report refresh and which ledger read are the latest: an older answer that arrives
    // after a newer request is dropped, so the figures on screen are those of the last filters.
    quint64 m_financialReportsRead = 0;
    quint64 m_generalLedgerRead = 0;

    // `costLoading` is true while the newest valuation read or the newest product cost read runs.
    void setValuationLoading(bool loading);
    void setProductCostLoading(bool loading);
    bool m_valuationLoading = false;
    bool m_productCostLoading = false;

    // The keys of an intent's charge and the status the intent was listed with when they were made.
    struct ChargeKeys
    {
        std::shared_ptr<RetrySafeActionKey> key;
        QString status;
    };
    std::shared_ptr<RetrySafeActionKey> chargeKeysFor(const QString &intentId);
    std::map<QString, ChargeKeys> m_chargeKeys;
};

} // namespace korvane
