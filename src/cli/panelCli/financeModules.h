/*
 * Pairs the fixed description of each finance screen with the function that loads its data, and
 * feeds the pairs to a visitor supplied by the caller. A loader receives the shared FinanceFamily,
 * starts the family's own requests along with the core records the screen needs, and returns one
 * task for all of them. Describing a row only passes its loader on; requests begin when that
 * loader is called. The permission keys in a row are separate from the checks inside a loader,
 * which decide only whether the chart of accounts is read too.
 */
#pragma once

// The finance area's modules, each described once (moduleDescription.h): the accounting centre,
// purchase accounting, banking, cheques and promissory notes, current accounts, virtual POS, the
// financial reports and cost analysis. A new module of the area is one more row here.

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/taskGroup.h"

#include <utility>
#include <vector>

namespace korvane {

// Eight screen types serve nine rows, because the financial reports screen is described twice.
// Each row also repeats the name of its type as text, so a renamed or copied row needs both
// changed together.
KORVANE_DECLARE_MODULE_SCREEN(AccountingModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(PurchaseAccountingModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(BankingModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(ChequeBillModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(AccountModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(VirtualPosModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(FinancialReportsModule, FinanceFamily)
KORVANE_DECLARE_MODULE_SCREEN(CostAnalysisModule, FinanceFamily)

// The two report keys open one screen on their own tab; both read the days and branch the
// screen's filter shows, never all time under this year's dates.
inline QCoro::Task<void> loadFinancialReportsTab(FinanceFamily &f, const QString &tab)
{
    // A QCoro task starts running as soon as it is called, so the tab has to be set before the
    // report read below begins. This function is not a coroutine itself: `tab` is used before it
    // returns, and the callers' temporary string may end right after. As a coroutine it could be
    // left with a dangling reference once it had suspended.
    f.financialReportTab.set(tab);
    // Filled with push_back because tasks can be moved but not copied, and a braced list of them
    // would need copies.
    std::vector<QCoro::Task<void>> reads;
    reads.push_back(f.loadChosenFinancialReports());
    // A different permission from the one on the report rows: a user who holds
    // accounting.report.read but not accounting.read gets the reports without a request for the
    // chart.
    if (f.core().hasPermission(QStringLiteral("accounting.read")))
        reads.push_back(f.loadAccountingChart());
    return readsWithCore(f.core(), std::move(reads), {WorkspaceCore::CoreRead::Branches});
}

// Hands each module of the area to `add`, in no particular order (the sidebar follows `place`).
template <typename Add>
void describeFinanceModules(Add &&add)
{
    using CoreRead = WorkspaceCore::CoreRead;
    // `add` has a template-dependent type, so the word `template` is needed for the compiler to
    // read the `<` as the start of template arguments and not as a comparison.
    add.template module<AccountingModule>({90,
                                           "muhasebe",
                                           "Muhasebe Merkezi",
                                           "Finans & E-Belge",
                                           "Hesap planı, yevmiye kayıtları ve muhasebe dönemlerini yönetin.",
                                           "account_balance_outlined",
                                           {"accounting.read"},
                                           false,
                                           nullptr,
                                           nullptr,
                                           "AccountingModule",
                                           false},
                                          [](FinanceFamily &f) { return f.loadAccountingCore(); });
    add.template module<PurchaseAccountingModule>(
        {100,
         "alis",
         "Alış Muhasebesi",
         "Finans & E-Belge",
         "Tedarikçi alış belgelerini, stok girişlerini, cari borcu ve muhasebe kayıtlarını yönetin.",
         "shopping_cart_checkout_outlined",
         {"accounting.read"},
         false,
         nullptr,
         nullptr,
         "PurchaseAccountingModule",
         false},
        [](FinanceFamily &f) {
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadAccountingPurchases());
            // Passed without std::move, since the chart read may still be pushed into the same
            // vector afterwards; only the return gives the vector away.
            f.core().startCoreReads(reads,
                                    {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
            if (f.core().hasPermission(QStringLiteral("accounting.read")))
                reads.push_back(f.loadAccountingChart());
            // The core reads were already started above, so this row waits with awaitTogether
            // instead of readsWithCore, which takes the set of core reads as an argument.
            return awaitTogether(std::move(reads));
        });
    add.template module<BankingModule>(
        {110,
         "banka",
         "Açık Bankacılık",
         "Finans & E-Belge",
         "Banka hesap ve hareketlerini tek panelde takip edin.",
         "account_balance_outlined",
         {"finance.bank.read"},
         false,
         "Korvane V1.0.8",
         nullptr,
         "BankingModule",
         false},
        [](FinanceFamily &f) {
            // Accounts and transactions are both requested before either is waited for, so their
            // waiting times overlap; awaiting the first before calling the second would add them
            // up.
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadBankAccounts());
            reads.push_back(f.loadBankTransactions());
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Accounts, CoreRead::Branches});
        });
    add.template module<ChequeBillModule>(
        {120,
         "ceksenet",
         "Çek & Senet",
         "Finans & E-Belge",
         "Alınan ve verilen çek/senetleri, vadeleri, cari etkileri ve hareket geçmişiyle takip edin.",
         "request_quote_outlined",
         {"finance.cheque_bill.read"},
         false,
         "Korvane V1.0.9",
         nullptr,
         "ChequeBillModule",
         false},
        [](FinanceFamily &f) {
            // With a single read of its own, the row hands the task over directly; rows with
            // several collect them in a vector first.
            return readsWithCore(f.core(), f.loadChequeBills(), {CoreRead::Accounts, CoreRead::Branches});
        });
    // The accounts are core records; their screen is this family's.
    add.template module<AccountModule>(
        {180,
         "cari",
         "Cari Hesaplar",
         "Müşteri & Ticaret",
         "Müşteri ve tedarikçi kartları, bakiye, hareket, tahsilat, ödeme ve ekstre işlemleri.",
         "groups_outlined",
         {"crm.account.read"},
         false,
         nullptr,
         nullptr,
         "AccountModule",
         false},
        [](FinanceFamily &f) { return f.core().loadAccounts(); });
    add.template module<VirtualPosModule>(
        {350,
         "odeme",
         "Sanal POS",
         "Sistem & Entegrasyon",
         "Online tahsilat ve sanal POS bağlantıları.",
         "account_balance_wallet_outlined",
         {"payment.virtual_pos.read"},
         false,
         "Korvane V1.4.2",
         nullptr,
         "VirtualPosModule",
         false},
        [](FinanceFamily &f) {
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadVirtualPosAccounts());
            reads.push_back(f.loadPaymentIntents());
            // The move is required: a vector of move-only tasks cannot be copied into the call.
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Accounts, CoreRead::Branches});
        });
    // Profit and loss and cash flow are two tabs of one report screen.
    add.template module<FinancialReportsModule>(
        {370,
         "karzarar",
         "Finansal Raporlar",
         "Analitik & Raporlar",
         "Finansal özet, kâr/zarar, bilanço, mizan, KDV ve büyük defter raporlarını inceleyin.",
         "analytics_outlined",
         {"accounting.report.read"},
         false,
         nullptr,
         nullptr,
         "FinancialReportsModule",
         false},
        [](FinanceFamily &f) { return loadFinancialReportsTab(f, QStringLiteral("summary")); });
    // Uses the same screen type as the row above, so the type alone does not tell the two entries
    // apart. Their keys do: "karzarar" opens the screen on the "summary" tab and "nakit" on
    // "cashflow", through the same loading function.
    add.template module<FinancialReportsModule>(
        {380,
         "nakit",
         "Nakit Akışı",
         "Analitik & Raporlar",
         "Gerçekleşen nakit giriş/çıkışlarını ve vade bazlı nakit projeksiyonunu izleyin.",
         "show_chart_outlined",
         {"accounting.report.read"},
         false,
         nullptr,
         nullptr,
         "FinancialReportsModule",
         false},
        [](FinanceFamily &f) { return loadFinancialReportsTab(f, QStringLiteral("cashflow")); });
    // Asks the core for products alone, next to the inventory valuation; unlike the banking or
    // cheque rows it requests neither accounts nor branches.
    add.template module<CostAnalysisModule>(
        {390,
         "maliyet",
         "Ürün Maliyet Analizi",
         "Analitik & Raporlar",
         "Ürün birim maliyeti, maliyet yöntemi ve stok değerleme analizini görüntüleyin.",
         "calculate_outlined",
         {"accounting.cost.read"},
         false,
         nullptr,
         nullptr,
         "CostAnalysisModule",
         false},
        [](FinanceFamily &f) { return readsWithCore(f.core(), f.loadInventoryValuation(), {CoreRead::Products}); });
}

} // namespace korvane
