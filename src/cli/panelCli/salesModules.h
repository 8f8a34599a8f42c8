/*
 * Describes the screens of the sales area to a visitor, one row for each screen: its type, a
 * description filled in by position and a function that starts its reads. Describing loads
 * nothing; the work begins when that function is called with the family. Most screens combine
 * reads of the family's own records with shared records of the workspace core, such as accounts or
 * products, which a row only names and leaves to `readsWithCore`. A screen whose data comes from a
 * single place returns that one task directly.
 */
#pragma once

// The sales area's modules, each described once (moduleDescription.h): e-documents,
// reconciliation, quotes, marketplaces, POS, dealer orders, the provider and the e-document
// credits. A new module of the area is one more row here.

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/taskGroup.h"

#include <utility>
#include <vector>

namespace korvane {

// These declarations must stand before the rows, which use the names as template arguments. Each
// name is repeated as a string in its row, and the two have to be kept the same by hand.
KORVANE_DECLARE_MODULE_SCREEN(InvoiceModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(DespatchModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(ProfessionalReceiptModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(ReconciliationModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(QuoteModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(MarketplaceModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(PosModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(B2bModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(IntegrationModule, SalesFamily)
KORVANE_DECLARE_MODULE_SCREEN(CreditModule, SalesFamily)

// Hands each module of the area to `add`, in no particular order (the sidebar follows `place`).
template <typename Add>
void describeSalesModules(Add &&add)
{
    using CoreRead = WorkspaceCore::CoreRead;
    // The invoices are a core record; their screen is this family's.
    add.template module<InvoiceModule>({50,
                                        "fatura",
                                        "E-Fatura / E-Arşiv",
                                        "Finans & E-Belge",
                                        "GİB uyumlu e-fatura ve e-arşiv taslak, gönderim ve durum süreçleri.",
                                        "description_outlined",
                                        {"edoc.invoice.read"},
                                        false,
                                        nullptr,
                                        nullptr,
                                        "InvoiceModule",
                                        false},
                                       [](SalesFamily &f) { return f.core().loadInvoices(); });
    // `template` is needed in these calls because the type of `add` is itself a template
    // parameter; without it the compiler would read the `<` after `module` as a comparison.
    add.template module<DespatchModule>(
        {60,
         "irsaliye",
         "E-İrsaliye",
         "Finans & E-Belge",
         "Sevk taslağı, stok çıkışı ve MYS AltYapı Sağlayıcı gönderim süreçlerini yönetin.",
         "local_shipping_outlined",
         {"edoc.despatch.read"},
         false,
         nullptr,
         nullptr,
         "DespatchModule",
         false},
        [](SalesFamily &f) {
            // The family's read is an argument here, so it has already started when
            // `readsWithCore` is entered; the core reads don't wait for the despatches to arrive.
            // The list in braces names the shared records this screen needs besides its own.
            return readsWithCore(f.core(), f.loadDespatches(),
                                 {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
        });
    add.template module<ProfessionalReceiptModule>(
        {70,
         "smm",
         "E-SMM",
         "Finans & E-Belge",
         "Serbest meslek makbuzu taslak, işletme kaydı ve gönderim süreçlerini yönetin.",
         "workspace_premium_outlined",
         {"edoc.smm.read"},
         false,
         nullptr,
         nullptr,
         "ProfessionalReceiptModule",
         false},
        [](SalesFamily &f) {
            // Only accounts and branches are requested, without the products and warehouses that
            // the despatch screen asks for. A screen that starts to use another shared record has
            // to name it in its row, or it depends on some other screen having loaded it.
            return readsWithCore(f.core(), f.loadProfessionalReceipts(), {CoreRead::Accounts, CoreRead::Branches});
        });
    // Needs the least shared data of the rows that combine reads: the accounts and nothing else.
    add.template module<ReconciliationModule>(
        {80,
         "mutabakat",
         "E-Mutabakat",
         "Finans & E-Belge",
         "Cari bakiye mutabakatlarını hazırlayın, gönderin ve yanıt durumlarını takip edin.",
         "done_all_outlined",
         {"finance.reconciliation.read"},
         false,
         nullptr,
         nullptr,
         "ReconciliationModule",
         false},
        [](SalesFamily &f) { return readsWithCore(f.core(), f.loadReconciliations(), {CoreRead::Accounts}); });
    // Places need not follow the order of the rows above: this one jumps from 80 to 190, and the
    // numbers between are not used in this list. Steps of ten leave room to put a screen between
    // two others without renumbering.
    add.template module<QuoteModule>({190,
                                      "teklif",
                                      "Teklif & Proforma",
                                      "Müşteri & Ticaret",
                                      "Teklif ve proforma oluşturma, takip ve satış faturası taslağına dönüştürme.",
                                      "request_quote_outlined",
                                      {"sales.quote.read"},
                                      false,
                                      "Korvane V1.0.3",
                                      nullptr,
                                      "QuoteModule",
                                      false},
                                     [](SalesFamily &f) {
                                         // A single read can be passed as it is; a screen with
                                         // several reads of its own, like the next one, passes a
                                         // vector instead.
                                         return readsWithCore(f.core(), f.loadQuotes(),
                                                              {CoreRead::Accounts, CoreRead::Products,
                                                               CoreRead::Warehouses, CoreRead::Branches});
                                     });
    add.template module<MarketplaceModule>(
        {200,
         "pazaryeri",
         "Pazaryeri Yönetimi",
         "Müşteri & Ticaret",
         "Pazaryeri bağlantısı, sipariş içe aktarma ve satış faturası taslağına dönüştürme.",
         "shopping_bag_outlined",
         {"marketplace.read"},
         false,
         "Korvane V1.2.0",
         nullptr,
         "MarketplaceModule",
         false},
        [](SalesFamily &f) {
            // Connections and orders are read side by side, as each task runs from the moment it
            // is created. Neither read may therefore rely on the other's result. The tasks are
            // pushed one by one because they can be moved but not copied.
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadMarketplaceConnections());
            reads.push_back(f.loadMarketplaceOrders());
            // The vector is moved in, which hands the running tasks over to the call that waits
            // for them; `reads` must not be used afterwards.
            return readsWithCore(f.core(), std::move(reads),
                                 {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
        });
    add.template module<PosModule>({210,
                                    "pos",
                                    "POS & Perakende Satış",
                                    "Müşteri & Ticaret",
                                    "Perakende satış, tahsilat ve kasa işlemleri.",
                                    "credit_card_outlined",
                                    {"pos.read"},
                                    false,
                                    "Korvane V1.2.1",
                                    nullptr,
                                    "PosModule",
                                    false},
                                   [](SalesFamily &f) {
                                       // Terminals and sales are separate lists of the family, and
                                       // both are requested every time the load function runs,
                                       // with no permission check beyond the one named in the row.
                                       std::vector<QCoro::Task<void>> reads;
                                       reads.push_back(f.loadPosTerminals());
                                       reads.push_back(f.loadPosSales());
                                       // The only row of this area that asks for the stock
                                       // balances, on top of the four shared records the quote and
                                       // marketplace screens use as well.
                                       return readsWithCore(f.core(), std::move(reads),
                                                            {CoreRead::Accounts, CoreRead::Products,
                                                             CoreRead::Warehouses, CoreRead::StockBalances,
                                                             CoreRead::Branches});
                                   });
    add.template module<B2bModule>({220,
                                    "b2b",
                                    "B2B Bayi Siparişleri",
                                    "Müşteri & Ticaret",
                                    "Bayi katalog fiyatları, minimum miktarlar ve siparişten teklif akışı.",
                                    "storefront_outlined",
                                    {"b2b.read"},
                                    false,
                                    "Korvane V1.2.2",
                                    nullptr,
                                    "B2bModule",
                                    false},
                                   [](SalesFamily &f) {
                                       // Accounts, products and branches are enough here;
                                       // warehouses are left out, unlike in the quote row.
                                       return readsWithCore(f.core(), f.loadB2bOrders(),
                                                            {CoreRead::Accounts, CoreRead::Products,
                                                             CoreRead::Branches});
                                   });
    // No shared record is involved, so the family's task is returned as it is. Its place, 330,
    // falls between the people area's 320 and 340, which shows that both areas number their rows
    // in one common sequence.
    add.template module<IntegrationModule>(
        {330,
         "api",
         "MYS AltYapı Sağlayıcı",
         "Sistem & Entegrasyon",
         "E-belge altyapı bağlantınızın ve firma eşleşmesinin durumunu görüntüleyin.",
         "hub_outlined",
         {"integration.manage"},
         false,
         nullptr,
         nullptr,
         "IntegrationModule",
         false},
        [](SalesFamily &f) { return f.loadProviderInfo(); });
    // Listed last in the sidebar, apart from its category, on purpose.
    add.template module<CreditModule>({440,
                                       "kontor",
                                       "E-Belge Kontör & Paketler",
                                       "Finans & E-Belge",
                                       "MYS AltYapı Sağlayıcı tarifeleri, kontör bilgisi ve paket talepleri.",
                                       "bolt_outlined",
                                       {"edoc.credit.read"},
                                       false,
                                       nullptr,
                                       nullptr,
                                       "CreditModule",
                                       false},
                                      [](SalesFamily &f) { return f.loadCredits(); });
}

} // namespace korvane
