// Every form with a typed amount, quantity or rate, driven as a user drives it against the local
// server: "1.500" typed the Turkish way is fifteen hundred wherever it goes (never 1.5), and what
// a posting asks first shows the figure as it is sent; a blank is refused with its field focused,
// or stands for the form's visible default, and a blank VAT rate is never sent as 0.
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/finance/cashMovementDialog.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/typedNumberFormDrive.h"
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/marketplaceDialogs.h"
#include "layouts/panelPage/modules/sales/posSaleDialog.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"
#include "layouts/panelPage/modules/stock/fieldServiceDialogs.h"
#include "layouts/panelPage/modules/stock/handheldSessionDialog.h"
#include "layouts/panelPage/modules/stock/materialUsageDialogs.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/qualityDialogs.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"
#include "layouts/panelPage/modules/stock/workOrderCreateDialog.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>

namespace tst_typednumberforms {

using namespace korvane;
using namespace korvane::test;

namespace {

// listOf, pick and type forward to the shared drive helpers, so the drives below read as short
// lists of user steps. A change in how a combo is picked or a field is typed belongs in those
// helpers, not in a single form's drive.
std::vector<Json> listOf(const char *text) { return typedFormRows(text); }
void pick(QComboBox *combo, const QString &value) { typedFormPick(combo, value); }
void type(PanelTextField *field, const QString &text) { typedFormType(field, text); }

// One signed-in panel with everything the forms need: rights first, then the records their combos
// offer, then the server's answers, then the replies to confirmations. The ids are shared by the
// drives, the routes and the JSON below, so renaming one means changing it in all three places.
// The same short id can name different things: c1 is the company in the routes and also a
// marketplace connection, and s1 is a supplier here and a subcontract in the receive drives.
struct Fixture : ModuleTestFixture
{
    // The base fixture takes the rights as one list, with the account rights appended for the
    // collection and payment forms. Most modules appear as a read and a manage pair. A form from
    // another module added to forms() may need its own rights added here before its dialog can be
    // driven.
    Fixture()
        : ModuleTestFixture(QStringList{"pos.read",
                                        "pos.manage",
                                        "inventory.stock.read",
                                        "inventory.stock.manage",
                                        "inventory.transfer.manage",
                                        "inventory.product.read",
                                        "crm.account.read",
                                        "sales.quote.read",
                                        "sales.quote.manage",
                                        "b2b.read",
                                        "b2b.manage",
                                        "marketplace.read",
                                        "marketplace.manage",
                                        "production.usage.read",
                                        "production.usage.manage",
                                        "production.workorder.read",
                                        "production.workorder.manage",
                                        "procurement.subcontract.read",
                                        "procurement.subcontract.manage",
                                        "handheld.read",
                                        "handheld.manage",
                                        "field_service.read",
                                        "field_service.manage",
                                        "quality.inspection.read",
                                        "quality.inspection.manage",
                                        "edoc.invoice.read",
                                        "edoc.invoice.create",
                                        "edoc.despatch.read",
                                        "edoc.despatch.manage"}
                            + kAllAccountRights)
    {
        // a1 is the customer behind the quotes, dealer orders, marketplace imports, despatch notes
        // and cash movements. s1 is the supplier that subcontractCreate picks. The account types
        // differ because the forms look for different sides of the trade.
        panel->core().accounts.assign(listOf(R"([{"id":"a1","accountName":"Ada Ltd","accountType":"CUSTOMER"},
                                          {"id":"s1","accountName":"Demir Metal","accountType":"SUPPLIER"}])"));
        // The two cards carry different VAT rates on purpose of the figures: 18 on Masa gives the
        // POS total expected below, 1500 x 100 x 1.18 = 177000. Vida is the material that goes
        // into a subcontract, a work order or a production posting, and Masa is what comes out or
        // is sold.
        panel->core().products.assign(listOf(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","productType":"STOCK","unitCode":"C62","salesVatRate":18},
          {"id":"p2","productCode":"VD-1","productName":"Vida","productType":"STOCK","unitCode":"C62","salesVatRate":20}])"));
        // Two warehouses are needed because a subcontract sends from w1 and receives into w2. Both
        // hold Masa in the balances served below.
        panel->core().warehouses.assign(listOf(R"([{"id":"w1","code":"ANA","name":"Ana Depo"},
                                            {"id":"w2","code":"SUBE","name":"Şube Depo"}])"));
        // The terminal is tied to warehouse w1, where Masa has stock. posSale never picks a
        // terminal, so the sale depends on this one being there for the dialog to use.
        panel->sales().posTerminals.assign(
            listOf(R"([{"id":"t1","code":"KASA-01","name":"Merkez","warehouse":{"id":"w1"}}])"));
        // marketplaceImport picks an account but no connection, so this single connection is what
        // the import dialog has to work with.
        panel->sales().marketplaceConnections.assign(
            listOf(R"([{"id":"c1","provider":"TRENDYOL","name":"Ana Mağaza"}])"));
        // Plenty everywhere: no stock check stands in the way of fifteen hundred.
        serveList(QStringLiteral("/companies/c1/stock/balances"), Json::parse(R"([
          {"warehouseId":"w1","productId":"p1","quantity":5000,"availableQuantity":5000},
          {"warehouseId":"w2","productId":"p1","quantity":5000,"availableQuantity":5000}])"));
        // Every path a drive saves to is answered with the same successful envelope, so what
        // differs between the rows is the body that was sent, not the reply. A new drive needs its
        // route in this list, spelled as the drive passes it to saveAndSee, including ids such as
        // wo1, q1 or j1. The dealer dialog is checked on its catalogue post alone, but its
        // customer and order routes are answered too.
        for (const char *path : {"/companies/c1/pos/sales",
                                 "/companies/c1/quotes",
                                 "/companies/c1/b2b/catalogs",
                                 "/companies/c1/b2b/customers",
                                 "/companies/c1/b2b/orders",
                                 "/companies/c1/marketplace/orders/import",
                                 "/companies/c1/stock/transfers",
                                 "/companies/c1/stock/movements",
                                 "/companies/c1/work-orders/wo1/post-production",
                                 "/companies/c1/material-usages",
                                 "/companies/c1/subcontracts/s1/receive",
                                 "/companies/c1/handheld/sessions/h1/scans",
                                 "/companies/c1/field-service/jobs/j1/parts",
                                 "/companies/c1/accounts/a1/collections",
                                 "/companies/c1/accounts/a1/payments",
                                 "/companies/c1/work-orders",
                                 "/companies/c1/quality-inspections/q1/complete",
                                 "/companies/c1/invoices",
                                 "/companies/c1/despatches",
                                 "/companies/c1/subcontracts"})
            server.on("POST", apiRoute(QString::fromLatin1(path)), envelopeOk(Json{{"id", "r1"}}));
        // The handheld dialog is given only the id h1 and reads the session itself. The session is
        // open and has no scans or postings yet, so the scan a row adds is the first one.
        server.on("GET", apiRoute(QStringLiteral("/companies/c1/handheld/sessions/h1")),
                  envelopeOk(Json::parse(R"({"id":"h1","code":"SAY-1","status":"OPEN","operationType":"COUNT",
                                             "scans":[],"postings":[]})")));
        // Two yes answers are queued for the forms that ask before they post, so an accepted
        // figure goes on to the server after its confirmation has been shown.
        confirmer.answers = {true, true};
    }
    // A change answered while the form closes still stores its reload: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

using Outcome = TypedFormOutcome;

// The common end of every drive. `typed` is the field under test, the one a refusal should leave
// focused. `route` is the path after the API prefix, and `pointer` is a JSON pointer into the
// posted body, so "/lines/0/quantity" is the quantity of the first line. Save is a button rather
// than a dialog because the handheld form has an add button instead of a save button.
Outcome saveAndSee(Fixture &f, QPushButton *save, PanelTextField *typed, const QString &route, const char *pointer)
{
    return typedFormSave(f, save, typed, route, pointer);
}

using Drive = std::function<Outcome(Fixture &, const QString &)>;

// A subcontract sending Vida from the main warehouse for Masa back into the branch, 2 out and 4
// expected, before the test types one figure.
Drive subcontractCreate(const char *field, const char *pointer)
{
    // The lambda keeps the two char pointers, not copies of the text, and it lives in the static
    // map of forms(). The callers must therefore pass string literals, which last as long as the
    // program.
    return [field, pointer](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<SubcontractCreateDialog>();
        type(namedField(dialog, "subcontractCode"), QStringLiteral("FS-13"));
        type(namedField(dialog, "subcontractTitle"), QStringLiteral("Kaynak"));
        pick(namedCombo(dialog, "subcontractSupplier"), QStringLiteral("s1"));
        pick(namedCombo(dialog, "subcontractSource"), QStringLiteral("w1"));
        pick(namedCombo(dialog, "subcontractTarget"), QStringLiteral("w2"));
        pick(namedCombo(dialog, "subcontractMaterial"), QStringLiteral("p2"));
        pick(namedCombo(dialog, "subcontractOutput"), QStringLiteral("p1"));
        // Both quantities get a plain value first, so in the rows for the service amount and the
        // VAT rate nothing but the typed figure can be refused.
        type(namedField(dialog, "subcontractMaterialQuantity"), QStringLiteral("2"));
        type(namedField(dialog, "subcontractExpected"), QStringLiteral("4"));
        // The figure under test is typed last and may land in a field filled just above. For the
        // material quantity the field goes from 2 to "1.500" and the row expects 1500, so typing
        // has to replace the old text. With an empty `typed` the same step clears the 2.
        type(namedField(dialog, field), typed);
        return saveAndSee(f, dialog->saveButton(), namedField(dialog, field),
                          QStringLiteral("/companies/c1/subcontracts"), pointer);
    };
}

// An invoice line of Masa (its VAT 18 from the card) at 10, one field typed as the test gives it.
Drive invoiceLine(PanelTextField *(InvoiceLineEditor::*field)() const, const char *pointer)
{
    // The member pointer chooses which getter of the line editor is under test, so one drive
    // serves quantity, price, discount and VAT. It is called again for the save, so the field that
    // is typed into and the field that is checked cannot drift apart.
    return [field, pointer](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<InvoiceCreateDialog>();
        InvoiceLineEditor *line = dialog->lineEditor(0);
        // The product is picked before any figure is typed because the card brings its own VAT.
        // Picked afterwards, it could put 18 back over the rate the row has typed or cleared.
        pick(line->productCombo(), QStringLiteral("p1"));
        type(line->quantityField(), QStringLiteral("1"));
        type(line->unitPriceField(), QStringLiteral("10"));
        // Typed after the plain 1 and 10, so a blank row really empties a filled field, and a row
        // on one field still has good values in the others. Discount has no plain value here and
        // starts as the form opens it.
        type((line->*field)(), typed);
        return saveAndSee(f, dialog->saveButton(), (line->*field)(), QStringLiteral("/companies/c1/invoices"), pointer);
    };
}

// The point-of-sale line: Masa at 100, its VAT (18) from the product card.
PosSaleDialog *posSale(Fixture &f)
{
    // The line is filled only after the dialog has finished reading stock, so a late answer cannot
    // interfere with the product or the figures. The quantity is left as the form opens it: the
    // payment drive needs 1250 x 1.20 = 1500, which holds only for a quantity of 1.
    auto *dialog = f.openDialog<PosSaleDialog>();
    waitUntil([&] { return !dialog->readingStock(); });
    InvoiceLineEditor *line = dialog->lineEditor(0);
    pick(line->productCombo(), QStringLiteral("p1"));
    type(line->unitPriceField(), QStringLiteral("100"));
    return dialog;
}

// A quote to Ada Ltd with a typed product name instead of a picked card, so no card supplies a VAT
// rate. Quantity, VAT, currency and rate stay as the form opens them unless a drive types them,
// while the price of 10 lets the other rows get past the price check.
QuoteCreateDialog *quote(Fixture &f)
{
    auto *dialog = f.openDialog<QuoteCreateDialog>();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("quoteCustomer")), QStringLiteral("a1"));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    type(line->nameField(), QStringLiteral("Masa"));
    type(line->unitPriceField(), QStringLiteral("10"));
    return dialog;
}

// The quote's or the despatch note's rate on a document in `currency`.
Drive quoteRate(const QString &currency)
{
    // The currency goes in before the rate, so whatever the form does to the rate when the
    // currency changes, the typed text is what it holds at save. The currency is captured by
    // value, because the returned drive outlives the call that made it.
    return [currency](Fixture &f, const QString &typed) {
        QuoteCreateDialog *dialog = quote(f);
        type(namedPart<PanelTextField>(dialog, QStringLiteral("quoteCurrency")), currency);
        type(namedPart<PanelTextField>(dialog, QStringLiteral("quoteRate")), typed);
        return saveAndSee(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, QStringLiteral("quoteRate")),
                          QStringLiteral("/companies/c1/quotes"), "/currencyRate");
    };
}

Drive despatchRate(const QString &currency)
{
    // An empty object opens the dialog without an existing note, so the save is a POST to the
    // despatch list. The line takes Masa from its card and keeps the quantity the form opens with.
    // As with the quote, the currency is typed before the rate.
    return [currency](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<DespatchEditDialog>(Json::object());
        pick(namedPart<QComboBox>(dialog, QStringLiteral("despatchAccount")), QStringLiteral("a1"));
        pick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
        type(namedPart<PanelTextField>(dialog, QStringLiteral("despatchCurrency")), currency);
        type(namedPart<PanelTextField>(dialog, QStringLiteral("despatchRate")), typed);
        return saveAndSee(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, QStringLiteral("despatchRate")),
                          QStringLiteral("/companies/c1/despatches"), "/currencyRate");
    };
}

// Fills what an import asks for besides the figures: account, external order number and a line
// name. Price and VAT are left to the drives, and quantity stays as the form opens it.
MarketplaceImportOrderDialog *marketplaceImport(Fixture &f)
{
    auto *dialog = f.openDialog<MarketplaceImportOrderDialog>();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportAccount")), QStringLiteral("a1"));
    type(namedPart<PanelTextField>(dialog, QStringLiteral("marketplaceImportExternalId")), QStringLiteral("MP-1"));
    type(dialog->lineEditor(0)->nameField(), QStringLiteral("Masa"));
    return dialog;
}

// An order for 10 with 4 completed leaves 6, and 6 is the output the form offers when it opens.
// The cost rows rely on this: they never type an output and still expect "Üretilen miktar: 6". The
// material list is empty, so once the output is cleared there is nothing left to post.
ProductionPostingDialog *productionPosting(Fixture &f)
{
    const Json order = Json::parse(R"({"id":"wo1","code":"WO-1","status":"IN_PROGRESS","plannedQuantity":10,
      "completedQuantity":4,"warehouse":{"id":"w1"},"outputProduct":{"id":"p1","name":"Masa"},"materials":[]})");
    return f.openDialog<ProductionPostingDialog>(order);
}

// Warehouse and product are picked, quantity and cost are left to the drives. The cost rows expect
// "Miktar: 1" in the confirmation without typing a quantity, so the form has to open with 1.
MaterialUsageCreateDialog *materialUsage(Fixture &f)
{
    auto *dialog = f.openDialog<MaterialUsageCreateDialog>();
    pick(namedCombo(dialog, "materialUsageWarehouse"), QStringLiteral("w1"));
    pick(namedCombo(dialog, "materialUsageProduct"), QStringLiteral("p1"));
    return dialog;
}

// A work order for Masa in the main warehouse, planned as the test types it.
WorkOrderCreateDialog *workOrder(Fixture &f)
{
    // Everything the order needs except its figures. The drive for a material row does not type a
    // planned quantity either, so that row relies on the one the form shows when it opens.
    auto *dialog = f.openDialog<WorkOrderCreateDialog>();
    type(namedField(dialog, "workOrderCode"), QStringLiteral("WO-9"));
    type(namedField(dialog, "workOrderTitle"), QStringLiteral("Masa"));
    pick(namedCombo(dialog, "workOrderProduct"), QStringLiteral("p1"));
    pick(namedCombo(dialog, "workOrderWarehouse"), QStringLiteral("w1"));
    return dialog;
}

// A collection or a payment of Ada Ltd, in lira unless a currency is given.
AccountCashMovementDialog *cashMovement(Fixture &f, bool collection)
{
    // The row's id a1 is what ends up in the collection and payment routes, so it must match the
    // paths answered by the fixture. `collection` decides which of the two movements the dialog
    // records.
    return f.openDialog<AccountCashMovementDialog>(accountRow("a1", "Ada Ltd", "CR-1", 0), collection);
}

// Collections and payments share one dialog, so they share one drive. The flag picks the dialog's
// mode and the expected route together: a collection that went out as a payment would not be found
// on its route.
Outcome cashAmount(Fixture &f, const QString &typed, bool collection)
{
    AccountCashMovementDialog *dialog = cashMovement(f, collection);
    type(dialog->amountField(), typed);
    return saveAndSee(f, dialog->saveButton(), dialog->amountField(),
                      collection ? QStringLiteral("/companies/c1/accounts/a1/collections")
                                 : QStringLiteral("/companies/c1/accounts/a1/payments"),
                      "/amount");
}

// The table from a form's name to the steps that fill and save it. The first column of each data
// row is a key here and must be spelled exactly the same. Each drive opens its own dialog, puts
// valid values where the form needs them, types the figure under test last and returns what
// saveAndSee saw. Keeping that figure last means no later step can change it.
const std::map<QString, Drive> &forms()
{
    // Built once, on the first call, and shared by all rows. The drives hold no dialog or fixture
    // of their own: both come in or are made on each call, so one row leaves nothing behind in the
    // table for the next.
    static const std::map<QString, Drive> drives = {
        {"POS sale quantity",
         [](Fixture &f, const QString &typed) {
             // Only the quantity changes here. Price 100 and VAT 18 stay from posSale, which is
             // what makes the expected total computable.
             PosSaleDialog *dialog = posSale(f);
             type(dialog->lineEditor(0)->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->quantityField(),
                               QStringLiteral("/companies/c1/pos/sales"), "/lines/0/quantity");
         }},
        {"POS sale VAT rate",
         [](Fixture &f, const QString &typed) {
             // Replaces or clears the 18 that came from the product card, so a blank row tests a
             // rate the user removed, not one that was never there.
             PosSaleDialog *dialog = posSale(f);
             type(dialog->lineEditor(0)->vatField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->vatField(),
                               QStringLiteral("/companies/c1/pos/sales"), "/lines/0/vatRate");
         }},
        {"quote quantity",
         [](Fixture &f, const QString &typed) {
             QuoteCreateDialog *dialog = quote(f);
             type(dialog->lineEditor(0)->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->quantityField(),
                               QStringLiteral("/companies/c1/quotes"), "/lines/0/quantity");
         }},
        {"quote price",
         [](Fixture &f, const QString &typed) {
             // The price of 10 set by quote() is replaced, so a refused text cannot be hidden by
             // the older valid price.
             QuoteCreateDialog *dialog = quote(f);
             type(dialog->lineEditor(0)->unitPriceField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->unitPriceField(),
                               QStringLiteral("/companies/c1/quotes"), "/lines/0/unitPrice");
         }},
        {"POS sale price",
         [](Fixture &f, const QString &typed) {
             PosSaleDialog *dialog = posSale(f);
             type(dialog->lineEditor(0)->unitPriceField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->unitPriceField(),
                               QStringLiteral("/companies/c1/pos/sales"), "/lines/0/unitPrice");
         }},
        {"quote VAT rate",
         [](Fixture &f, const QString &typed) {
             QuoteCreateDialog *dialog = quote(f);
             type(dialog->lineEditor(0)->vatField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->vatField(),
                               QStringLiteral("/companies/c1/quotes"), "/lines/0/vatRate");
         }},
        {"dealer catalogue price",
         [](Fixture &f, const QString &typed) {
             // The dialog sets up a dealer's catalogue as well as an order, and this drive follows
             // the typed price into the catalogue post. There it is called "price" under "items",
             // not "unitPrice" under "lines" as in the sales forms.
             auto *dialog = f.openDialog<B2bSetupOrderDialog>();
             pick(namedPart<QComboBox>(dialog, QStringLiteral("b2bSetupDealer")), QStringLiteral("a1"));
             pick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
             type(dialog->lineEditor(0)->unitPriceField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->unitPriceField(),
                               QStringLiteral("/companies/c1/b2b/catalogs"), "/items/0/price");
         }},
        {"marketplace import price",
         [](Fixture &f, const QString &typed) {
             // The helper leaves the price untouched, so the text typed here is the first one the
             // drive gives it.
             MarketplaceImportOrderDialog *dialog = marketplaceImport(f);
             type(dialog->lineEditor(0)->unitPriceField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->unitPriceField(),
                               QStringLiteral("/companies/c1/marketplace/orders/import"), "/lines/0/unitPrice");
         }},
        {"marketplace import VAT rate",
         [](Fixture &f, const QString &typed) {
             MarketplaceImportOrderDialog *dialog = marketplaceImport(f);
             type(dialog->lineEditor(0)->vatField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->vatField(),
                               QStringLiteral("/companies/c1/marketplace/orders/import"), "/lines/0/vatRate");
         }},
        {"stock transfer quantity",
         [](Fixture &f, const QString &typed) {
             // This dialog is made from the core store and opened by hand, not through openDialog.
             // The drive chooses no product and no warehouses, so the transfer goes ahead on what
             // the dialog selects by itself from the fixture's records.
             auto *dialog = new StockTransferDialog(f.panel->core(), &f.host);
             dialog->open();
             // Both halves of the wait are needed. Not loading is also true before the read has
             // begun, so the drive waits for balances to be there as well. Saving earlier could
             // meet a form that knows of no stock, while 5000 on hand covers the 1500 to be moved.
             waitUntil([&] { return !dialog->balancesLoading() && !f.core().stockBalances.get().empty(); });
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/stock/transfers"), "/quantity");
         }},
        {"stock movement quantity",
         [](Fixture &f, const QString &typed) {
             // Opened with empty presets, so product and warehouse come from the dialog's own
             // choice. The body calls the figure "quantityDelta": it is a change to the stock,
             // which is why the refusal for a blank asks for a quantity other than zero, not one
             // above zero.
             auto *dialog = new StockMovementDialog(f.panel->core(), StockMovementPresets{}, &f.host, true);
             dialog->open();
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/stock/movements"), "/quantityDelta");
         }},
        {"production posting output",
         [](Fixture &f, const QString &typed) {
             // Replaces the 6 the form offers as the remaining output, so 1.500 has to arrive as
             // 1500 and a blank has to count as no output instead of falling back to 6.
             ProductionPostingDialog *dialog = productionPosting(f);
             type(namedField(dialog, "productionPostingOutput"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "productionPostingOutput"),
                               QStringLiteral("/companies/c1/work-orders/wo1/post-production"), "/outputQuantity");
         }},
        {"production posting unit cost",
         [](Fixture &f, const QString &typed) {
             // Only the cost is typed. The output stays at the offered 6, which keeps the posting
             // valid when the cost is left blank.
             ProductionPostingDialog *dialog = productionPosting(f);
             type(namedField(dialog, "productionPostingUnitCost"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "productionPostingUnitCost"),
                               QStringLiteral("/companies/c1/work-orders/wo1/post-production"), "/outputUnitCost");
         }},
        {"production posting scrap",
         [](Fixture &f, const QString &typed) {
             // Scrap is typed beside the untouched output of 6, so a posting exists whether or not
             // the scrap can be read, and a refusal can only come from the scrap.
             ProductionPostingDialog *dialog = productionPosting(f);
             type(namedField(dialog, "productionPostingScrap"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "productionPostingScrap"),
                               QStringLiteral("/companies/c1/work-orders/wo1/post-production"), "/scrapQuantity");
         }},
        {"production posting material quantity",
         [](Fixture &f, const QString &typed) {
             // This drive needs its own order because the one in productionPosting has no
             // materials and so no row to type into. 4000 required and 0 consumed leave room for
             // the 1500 the row types.
             const Json order = Json::parse(R"({"id":"wo1","code":"WO-1","status":"IN_PROGRESS","plannedQuantity":10,
               "completedQuantity":4,"warehouse":{"id":"w1"},"outputProduct":{"id":"p1","name":"Masa"},
               "materials":[{"productId":"p2","productName":"Vida","warehouseId":"w1","requiredQuantity":4000,
                             "consumedQuantity":0}]})");
             auto *dialog = f.openDialog<ProductionPostingDialog>(order);
             // Material fields repeat for each row, so they are found by name and row index. Index
             // 0 is Vida, the only material of the order, and it matches "/materials/0/quantity"
             // in the body.
             type(namedRowPart<PanelTextField>(dialog, "productionPostingMaterialQuantity", 0), typed);
             return saveAndSee(f, dialog->saveButton(),
                               namedRowPart<PanelTextField>(dialog, "productionPostingMaterialQuantity", 0),
                               QStringLiteral("/companies/c1/work-orders/wo1/post-production"),
                               "/materials/0/quantity");
         }},
        {"material usage quantity",
         [](Fixture &f, const QString &typed) {
             // Replaces the 1 the form opens with. A blank therefore has to be refused and must
             // not quietly become that 1 again.
             MaterialUsageCreateDialog *dialog = materialUsage(f);
             type(namedField(dialog, "materialUsageQuantity"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "materialUsageQuantity"),
                               QStringLiteral("/companies/c1/material-usages"), "/quantity");
         }},
        {"material usage unit cost",
         [](Fixture &f, const QString &typed) {
             // The quantity stays at its opening 1, so the posting is valid without a cost, and
             // the row can tell a cost sent as null from a refused save.
             MaterialUsageCreateDialog *dialog = materialUsage(f);
             type(namedField(dialog, "materialUsageUnitCost"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "materialUsageUnitCost"),
                               QStringLiteral("/companies/c1/material-usages"), "/unitCost");
         }},
        {"work order planned quantity",
         [](Fixture &f, const QString &typed) {
             WorkOrderCreateDialog *dialog = workOrder(f);
             type(namedField(dialog, "workOrderQuantity"), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, "workOrderQuantity"),
                               QStringLiteral("/companies/c1/work-orders"), "/plannedQuantity");
         }},
        {"work order material quantity",
         [](Fixture &f, const QString &typed) {
             WorkOrderCreateDialog *dialog = workOrder(f);
             // The drive adds a material row before it looks up the parts of row 0. The product is
             // picked first and the quantity typed last, so the quantity text is the only doubtful
             // thing in the row.
             namedPart<QPushButton>(dialog, "workOrderAddMaterial")->click();
             pick(namedRowPart<QComboBox>(dialog, "workOrderMaterialProduct", 0), QStringLiteral("p2"));
             type(namedRowPart<PanelTextField>(dialog, "workOrderMaterialQuantity", 0), typed);
             return saveAndSee(f, dialog->saveButton(),
                               namedRowPart<PanelTextField>(dialog, "workOrderMaterialQuantity", 0),
                               QStringLiteral("/companies/c1/work-orders"), "/materials/0/requiredQuantity");
         }},
        {"quality accepted quantity",
         [](Fixture &f, const QString &typed) {
             // A sample of 5000 leaves room for 1500 or 1234,5 accepted pieces, and the empty
             // check list leaves no check to fill in first. The outcome stays as the dialog opens
             // it, unlike in the drive for rejections.
             const Json inspection = Json::parse(R"({"id":"q1","status":"IN_PROGRESS","inspectionType":"FINAL",
               "sampleQuantity":5000,"checks":[]})");
             auto *dialog = f.openDialog<QualityCompleteDialog>(inspection);
             type(namedField(dialog, QStringLiteral("qualityCompleteAccepted")), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, QStringLiteral("qualityCompleteAccepted")),
                               QStringLiteral("/companies/c1/quality-inspections/q1/complete"), "/acceptedQuantity");
         }},
        {"quality rejected quantity",
         [](Fixture &f, const QString &typed) {
             const Json inspection = Json::parse(R"({"id":"q1","status":"IN_PROGRESS","inspectionType":"FINAL",
               "sampleQuantity":5000,"checks":[]})");
             auto *dialog = f.openDialog<QualityCompleteDialog>(inspection);
             pick(namedCombo(dialog, QStringLiteral("qualityCompleteOutcome")),
                  QStringLiteral("REJECTED")); // an approval takes no rejections
             // Accepted is set to 0 so that the rejected figure stands alone against the sample of
             // 5000 and no accepted quantity offered by the form is counted beside it.
             type(namedField(dialog, QStringLiteral("qualityCompleteAccepted")), QStringLiteral("0"));
             type(namedField(dialog, QStringLiteral("qualityCompleteRejected")), typed);
             return saveAndSee(f, dialog->saveButton(), namedField(dialog, QStringLiteral("qualityCompleteRejected")),
                               QStringLiteral("/companies/c1/quality-inspections/q1/complete"), "/rejectedQuantity");
         }},
        {"handheld scan quantity",
         [](Fixture &f, const QString &typed) {
             // The dialog takes the session's id, not its record, so it has to fetch h1 from the
             // server before it can show the scan fields.
             auto *dialog =
                 new HandheldSessionDialog(f.panel->core(), f.panel->stock(), QStringLiteral("h1"), true, &f.host);
             dialog->open();
             // The barcode field may not exist until the session has been read, so the pointer is
             // tested before its visibility. Without the wait the next line could use a null
             // field.
             waitUntil([&] { return dialog->barcodeField() && dialog->barcodeField()->isVisible(); });
             dialog->barcodeField()->setText(QStringLiteral("8690001000011"));
             type(dialog->quantityField(), typed);
             // A scan is sent by the add button. The barcode is valid and set beforehand, so only
             // the quantity decides whether the scan goes out.
             return saveAndSee(f, dialog->addButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/handheld/sessions/h1/scans"), "/quantity");
         }},
        {"field-service part quantity",
         [](Fixture &f, const QString &typed) {
             // The job's record names w1 as its default warehouse, so the drive picks a product
             // and no warehouse. j1 is the job in the route answered by the fixture.
             auto *dialog = f.openDialog<FieldServicePartDialog>(QStringLiteral("j1"),
                                                                 Json::parse(R"({"defaultWarehouseId":"w1"})"));
             pick(dialog->productCombo(), QStringLiteral("p1"));
             // Picking the product starts a stock check, and the drive types the quantity only
             // when the result is known. w1 holds 5000 of Masa, so 1500 is within stock and a
             // refusal comes from the typed text.
             waitUntil([&] { return dialog->checkState() == PartCheckState::Known; });
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/field-service/jobs/j1/parts"), "/quantity");
         }},
        {"account collection amount", [](Fixture &f, const QString &typed) { return cashAmount(f, typed, true); }},
        {"account payment amount", [](Fixture &f, const QString &typed) { return cashAmount(f, typed, false); }},
        {"account collection rate",
         [](Fixture &f, const QString &typed) {
             // A rate matters only for a foreign currency, so the collection is switched to USD.
             // The amount is a plain 10, and the rate follows the currency so that the typed text
             // is the last word in its field.
             AccountCashMovementDialog *dialog = cashMovement(f, true);
             type(dialog->amountField(), QStringLiteral("10"));
             type(dialog->currencyField(), QStringLiteral("USD"));
             type(dialog->rateField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->rateField(),
                               QStringLiteral("/companies/c1/accounts/a1/collections"), "/currencyRate");
         }},
        {"subcontract receipt quantity",
         [](Fixture &f, const QString &typed) {
             // 2000 expected and none received yet, so the 1500 of the accepted row fits what is
             // still due. The body lists receipts under "items", with index 0 for the record's
             // only output.
             const Json record = Json::parse(R"({"id":"s1","status":"IN_PROGRESS",
               "outputs":[{"productId":"p1","productName":"Masa","quantityExpected":2000,"quantityReceived":0}]})");
             auto *dialog = f.openDialog<SubcontractReceiveDialog>(record);
             type(namedField(dialog, QStringLiteral("subcontractReceiveQuantity")), typed);
             return saveAndSee(f, dialog->saveButton(),
                               namedField(dialog, QStringLiteral("subcontractReceiveQuantity")),
                               QStringLiteral("/companies/c1/subcontracts/s1/receive"), "/items/0/quantity");
         }},
        {"stock transfer unit cost",
         [](Fixture &f, const QString &typed) {
             // The same opening and the same wait as the quantity drive. A quantity of 2 is typed
             // first, because the cost can only be judged on a transfer that is otherwise
             // complete.
             auto *dialog = new StockTransferDialog(f.panel->core(), &f.host);
             dialog->open();
             waitUntil([&] { return !dialog->balancesLoading() && !f.core().stockBalances.get().empty(); });
             type(dialog->quantityField(), QStringLiteral("2"));
             type(dialog->unitCostField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->unitCostField(),
                               QStringLiteral("/companies/c1/stock/transfers"), "/unitCost");
         }},
        {"stock movement unit cost",
         [](Fixture &f, const QString &typed) {
             // The quantity of 2 satisfies the rule that a movement must not be zero, which leaves
             // the unit cost as the only figure in question.
             auto *dialog = new StockMovementDialog(f.panel->core(), StockMovementPresets{}, &f.host, true);
             dialog->open();
             type(dialog->quantityField(), QStringLiteral("2"));
             type(dialog->unitCostField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->unitCostField(),
                               QStringLiteral("/companies/c1/stock/movements"), "/unitCost");
         }},
        {"subcontract receipt unit cost",
         [](Fixture &f, const QString &typed) {
             // The same record as for the receipt quantity. Receiving 2 of 2000 gives the cost
             // something to belong to, since a receipt without a quantity is refused on its own.
             const Json record = Json::parse(R"({"id":"s1","status":"IN_PROGRESS",
               "outputs":[{"productId":"p1","productName":"Masa","quantityExpected":2000,"quantityReceived":0}]})");
             auto *dialog = f.openDialog<SubcontractReceiveDialog>(record);
             type(namedField(dialog, QStringLiteral("subcontractReceiveQuantity")), QStringLiteral("2"));
             type(namedField(dialog, QStringLiteral("subcontractReceiveUnitCost")), typed);
             return saveAndSee(f, dialog->saveButton(),
                               namedField(dialog, QStringLiteral("subcontractReceiveUnitCost")),
                               QStringLiteral("/companies/c1/subcontracts/s1/receive"), "/items/0/unitCost");
         }},
        {"quote currency rate", quoteRate(QStringLiteral("USD"))},
        {"quote lira rate", quoteRate(QStringLiteral("TRY"))},
        {"POS payment amount",
         [](Fixture &f, const QString &typed) {
             // 1.250 at 20 % comes to 1500, paid in two: the typed part and 500. (A single payment
             // row always holds the whole sale.)
             PosSaleDialog *dialog = posSale(f);
             // The drive itself depends on the Turkish reading: "1.250" must become 1250, and 20
             // replaces the card's 18. With the opening quantity of 1 the sale is 1250 + 250 =
             // 1500.
             type(dialog->lineEditor(0)->unitPriceField(), QStringLiteral("1.250"));
             type(dialog->lineEditor(0)->vatField(), QStringLiteral("20"));
             // The second payment row has to exist before paymentRow(1) is used. It also frees the
             // first row, whose amount would otherwise follow the whole sale and not the text
             // typed into it.
             namedPart<QPushButton>(dialog, QStringLiteral("posSaleAddPayment"))->click();
             // The second part is fixed before the first is typed, so 1.000 completes the sale
             // exactly: 1000 + 500 = 1500. Typed last, the first row's amount is not followed by
             // any change that could recalculate it.
             type(dialog->paymentRow(1)->amountField(), QStringLiteral("500"));
             type(dialog->paymentRow(0)->amountField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->paymentRow(0)->amountField(),
                               QStringLiteral("/companies/c1/pos/sales"), "/payments/0/amount");
         }},
        {"subcontract material quantity",
         subcontractCreate("subcontractMaterialQuantity", "/materials/0/quantitySent")},
        {"subcontract expected quantity", subcontractCreate("subcontractExpected", "/outputs/0/quantityExpected")},
        {"subcontract service amount", subcontractCreate("subcontractAmount", "/serviceAmount")},
        {"subcontract VAT rate", subcontractCreate("subcontractVat", "/vatRate")},
        {"despatch line quantity",
         [](Fixture &f, const QString &typed) {
             // A new note, with the currency and its rate left as the form opens them, so this
             // drive covers the line quantity alone. Name and unit come from Masa's card, as the
             // refusal for a line also asks for them.
             auto *dialog = f.openDialog<DespatchEditDialog>(Json::object());
             pick(namedPart<QComboBox>(dialog, QStringLiteral("despatchAccount")), QStringLiteral("a1"));
             pick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
             type(dialog->lineEditor(0)->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->quantityField(),
                               QStringLiteral("/companies/c1/despatches"), "/lines/0/quantity");
         }},
        {"despatch currency rate", despatchRate(QStringLiteral("USD"))},
        {"despatch lira rate", despatchRate(QStringLiteral("TRY"))},
        {"invoice line quantity", invoiceLine(&InvoiceLineEditor::quantityField, "/lines/0/quantity")},
        {"invoice line price", invoiceLine(&InvoiceLineEditor::unitPriceField, "/lines/0/unitPrice")},
        {"invoice line discount", invoiceLine(&InvoiceLineEditor::discountField, "/lines/0/discountRate")},
        {"invoice line VAT rate", invoiceLine(&InvoiceLineEditor::vatField, "/lines/0/vatRate")},
    };
    return drives;
}

} // namespace

// A single data-driven test: the data method lists what is typed and what must come of it, and the
// test method runs each row through its drive. Q_OBJECT stands in a source file here, so the
// generated moc file has to be included at the end of this same file.
class TestTypedNumberForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every row. A form that refuses its figure stays open, and closing
    // it here keeps it out of the next row's way.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void formReadsTheTypedNumber_data();
    void formReadsTheTypedNumber();
};

// Each row gives, in this order, the form's key in forms(), the text typed, a text the user should
// see, the value expected in the body and a flag. Where the save is refused the expected value is
// empty, and the flag is true on such rows only. A few refusals, those of the stock transfer and
// movement forms and of the costs beside a quantity, carry false.
void TestTypedNumberForms::formReadsTheTypedNumber_data()
{
    // The columns must be declared before the first row, and every row must stream its five values
    // in the order they are declared in.
    typedFormColumns();

    // The POS form answers a bad quantity and a bad VAT rate with the same sentence, so the rows
    // for both share it.
    const QString pos = QStringLiteral("Ürün, miktar, fiyat ve KDV bilgilerini kontrol edin.");
    // The confirmation proves the reading twice: 1500 pieces, and their total, 1500 x 100 = 150000
    // plus 18 % VAT of 27000, which is ₺177.000,00. Read as 1.5 the total would be only ₺177,00.
    QTest::newRow("POS sale quantity: 1.500") << "POS sale quantity"
                                              << "1.500"
                                              << "Satış miktarı: 1500\nTahsilat: ₺177.000,00"
                                              << "1500" << false;
    QTest::newRow("POS sale quantity: blank") << "POS sale quantity"
                                              << "" << pos << "" << true;
    // Read the Turkish way this is 1500, which no VAT rate can be. Taken as 1.5 it would pass as a
    // rate, so the refusal shows that the one reading holds for rates too.
    QTest::newRow("POS sale VAT rate: 1.500 is no rate") << "POS sale VAT rate"
                                                         << "1.500" << pos << "" << true;
    // The card had filled in 18 before the field was emptied. The sale must stop here: it may
    // neither go out at 0 nor put the card's rate back unseen.
    QTest::newRow("POS sale VAT rate: blank is never 0") << "POS sale VAT rate"
                                                         << "" << pos << "" << true;

    // The quote is saved without a question, so the text to see is the notice that the draft was
    // stored. The figure itself is checked in the body.
    QTest::newRow("quote quantity: 1.500") << "quote quantity"
                                           << "1.500"
                                           << "Belge taslak olarak kaydedildi."
                                           << "1500" << false;
    QTest::newRow("quote quantity: blank") << "quote quantity"
                                           << ""
                                           << "Ürün adı, miktar ve birim fiyat bilgilerini kontrol edin."
                                           << "" << true;
    // The quote has a sentence of its own for VAT, naming the range 0 to 100. It serves both rows
    // below: 1500 lies outside the range, and a blank is no number at all.
    const QString quoteVat = QStringLiteral("KDV % 0 ile 100 arasında bir sayı olmalıdır (örn. 10).");
    QTest::newRow("quote VAT rate: 1.500 is no rate") << "quote VAT rate"
                                                      << "1.500" << quoteVat << "" << true;
    QTest::newRow("quote VAT rate: blank is never 0") << "quote VAT rate"
                                                      << "" << quoteVat << "" << true;

    // An empty third column means the row names no text. It relies on the value in the posted body
    // alone.
    QTest::newRow("dealer catalogue price: 1.500") << "dealer catalogue price"
                                                   << "1.500"
                                                   << ""
                                                   << "1500" << false;
    QTest::newRow("dealer catalogue price: blank") << "dealer catalogue price"
                                                   << ""
                                                   << "Ürün, fiyat ve miktar bilgilerini kontrol edin."
                                                   << "" << true;

    QTest::newRow("marketplace import price: 1.500") << "marketplace import price"
                                                     << "1.500"
                                                     << ""
                                                     << "1500" << false;
    QTest::newRow("marketplace import price: blank") << "marketplace import price"
                                                     << ""
                                                     << "Ürün adı, miktar ve fiyat bilgilerini kontrol edin."
                                                     << "" << true;
    // A blank rate meets the form's general sentence, which speaks of name, quantity and price,
    // but the flag still ties the refusal to the VAT field.
    QTest::newRow("marketplace import VAT rate: blank is never 0")
        << "marketplace import VAT rate"
        << ""
        << "Ürün adı, miktar ve fiyat bilgilerini kontrol edin."
        << "" << true;

    // A fragment from the middle of the question asked before the transfer. The spaces around it
    // keep the figure whole, so 1500 cannot match as part of a longer number.
    QTest::newRow("stock transfer quantity: 1.500") << "stock transfer quantity"
                                                    << "1.500"
                                                    << " ürününden 1500 birim "
                                                    << "1500" << false;
    // The save is refused like the other blanks, but the flag is false here, as it is in the stock
    // movement row below.
    QTest::newRow("stock transfer quantity: blank") << "stock transfer quantity"
                                                    << ""
                                                    << "Transfer miktarı sıfırdan büyük olmalıdır."
                                                    << "" << false;

    QTest::newRow("stock movement quantity: 1.500") << "stock movement quantity"
                                                    << "1.500"
                                                    << ""
                                                    << "1500" << false;
    QTest::newRow("stock movement quantity: blank") << "stock movement quantity"
                                                    << ""
                                                    << "Ürün, depo ve sıfırdan farklı miktar zorunludur."
                                                    << "" << false;

    // Both figures stand in the question: the typed output as 1500 and the untouched scrap as 0.
    QTest::newRow("production posting output: 1.500") << "production posting output"
                                                      << "1.500"
                                                      << "Üretilen miktar: 1500\nFire: 0"
                                                      << "1500" << false;
    // A blank output is no output; with nothing consumed either there is nothing to post.
    QTest::newRow("production posting output: blank") << "production posting output"
                                                      << ""
                                                      << "En az üretilen mamul veya tüketilen malzeme miktarı girin."
                                                      << "" << true;

    // A cost may be left out; one typed is read the one way or refused, never sent as no cost.
    const QString refusal = panelTypedNumberRefusal();
    // Dot for thousands and comma for decimals give 1234.5 in the body, where the closing zero has
    // no meaning. The 6 in the question is the order's remainder, 10 planned less 4 completed.
    QTest::newRow("production posting unit cost: 1.234,50") << "production posting unit cost"
                                                            << "1.234,50"
                                                            << "Üretilen miktar: 6"
                                                            << "1234.5" << false;
    // "null" is how a row says that no cost was sent. That differs from an empty expected value,
    // which goes with a refused save, and from 0, which would claim the goods cost nothing.
    QTest::newRow("production posting unit cost: blank is no cost") << "production posting unit cost"
                                                                    << ""
                                                                    << "Üretilen miktar: 6"
                                                                    << "null" << false;
    // Comma for thousands and dot for decimals cannot be read the Turkish way. The form must say
    // so, since dropping the text would post the output with no cost and the user would not
    // notice.
    QTest::newRow("production posting unit cost: written the English way") << "production posting unit cost"
                                                                           << "12,345.6" << refusal << "" << true;

    // The question and the body must agree on 1500. The opening quantity was 1, so the figure can
    // only come from the typed text.
    QTest::newRow("material usage quantity: 1.500") << "material usage quantity"
                                                    << "1.500"
                                                    << "Miktar: 1500"
                                                    << "1500" << false;
    // The form's own sentence about required fields is used, not the general number refusal:
    // nothing was typed, so there is no text to call unreadable.
    QTest::newRow("material usage quantity: blank") << "material usage quantity"
                                                    << ""
                                                    << "Depo, ürün ve miktar zorunludur."
                                                    << "" << true;

    // One figure in two spellings: the question shows 1234,5 with the Turkish comma, while the
    // JSON body carries 1234.5.
    QTest::newRow("material usage quantity: 1.234,50") << "material usage quantity"
                                                       << "1.234,50"
                                                       << "Miktar: 1234,5"
                                                       << "1234.5" << false;
    QTest::newRow("material usage quantity: written the English way") << "material usage quantity"
                                                                      << "1,234.5" << refusal << "" << true;
    // The cost becomes 1500, and the quantity shown is the 1 the form opened with.
    QTest::newRow("material usage unit cost: 1.500") << "material usage unit cost"
                                                     << "1.500"
                                                     << "Miktar: 1"
                                                     << "1500" << false;
    QTest::newRow("material usage unit cost: blank is no cost") << "material usage unit cost"
                                                                << ""
                                                                << "Miktar: 1"
                                                                << "null" << false;
    // A decimal comma can occur only once, so "1,2,5" has no reading. It must be refused and not
    // cut down to 1,2 or joined into 125.
    QTest::newRow("material usage unit cost: two commas") << "material usage unit cost"
                                                          << "1,2,5" << refusal << "" << true;

    QTest::newRow("work order planned quantity: 1.500") << "work order planned quantity"
                                                        << "1.500"
                                                        << ""
                                                        << "1500" << false;
    // A planned quantity may have decimals, so the comma part has to survive on its way to the
    // order.
    QTest::newRow("work order planned quantity: 1.234,50") << "work order planned quantity"
                                                           << "1.234,50"
                                                           << ""
                                                           << "1234.5" << false;
    QTest::newRow("work order planned quantity: written the English way") << "work order planned quantity"
                                                                          << "1,234.5" << refusal << "" << true;
    // A material row whose quantity does not read is refused, not left out of the order unseen.
    QTest::newRow("work order material quantity: 1.500") << "work order material quantity"
                                                         << "1.500"
                                                         << ""
                                                         << "1500" << false;
    QTest::newRow("work order material quantity: written the English way") << "work order material quantity"
                                                                           << "1,234.5" << refusal << "" << true;

    // Fits within the inspection's sample of 5000. Read as 1.5 it would fit as well, so only the
    // posted value tells the two apart.
    QTest::newRow("quality accepted quantity: 1.500") << "quality accepted quantity"
                                                      << "1.500"
                                                      << ""
                                                      << "1500" << false;
    QTest::newRow("quality accepted quantity: 1.234,50") << "quality accepted quantity"
                                                         << "1.234,50"
                                                         << ""
                                                         << "1234.5" << false;
    // Never counted as 0 and sent.
    QTest::newRow("quality accepted quantity: written the English way") << "quality accepted quantity"
                                                                        << "1,234.5" << refusal << "" << true;

    // The notice for a stored scan does not repeat the quantity, so both accepted rows share it
    // and the body shows which figure was sent.
    const QString scanned = QStringLiteral("Ürün tarama oturumuna eklendi.");
    QTest::newRow("handheld scan quantity: 1.500") << "handheld scan quantity"
                                                   << "1.500" << scanned << "1500" << false;
    QTest::newRow("handheld scan quantity: 1.234,50") << "handheld scan quantity"
                                                      << "1.234,50" << scanned << "1234.5" << false;
    QTest::newRow("handheld scan quantity: written the English way") << "handheld scan quantity"
                                                                     << "1,234.5" << refusal << "" << true;

    // The same holds for a used part: the notice only says that stock was taken from the
    // warehouse, and the posted quantity does the checking.
    const QString used = QStringLiteral("Parça seçilen depodan gerçek stok çıkışı olarak işlendi.");
    QTest::newRow("field-service part quantity: 1.500") << "field-service part quantity"
                                                        << "1.500" << used << "1500" << false;
    QTest::newRow("field-service part quantity: 1.234,50") << "field-service part quantity"
                                                           << "1.234,50" << used << "1234.5" << false;
    QTest::newRow("field-service part quantity: written the English way") << "field-service part quantity"
                                                                          << "1,234.5" << refusal << "" << true;
    // A blank gets the form's sentence on required fields, while unreadable text above gets the
    // general number refusal.
    QTest::newRow("field-service part quantity: blank")
        << "field-service part quantity"
        << ""
        << "Parça deposu, stok parçası ve 0'dan büyük miktar zorunludur."
        << "" << true;

    // The question shows the amount as lira, ₺1.500,00, and the body carries the bare 1500. The
    // words after the amount also show that it is a collection, not a payment.
    QTest::newRow("account collection amount: 1.500") << "account collection amount"
                                                      << "1.500"
                                                      << "₺1.500,00 tutarında tahsilat"
                                                      << "1500" << false;
    QTest::newRow("account collection amount: 1.234,50") << "account collection amount"
                                                         << "1.234,50"
                                                         << "₺1.234,50 tutarında tahsilat"
                                                         << "1234.5" << false;
    QTest::newRow("account collection amount: written the English way") << "account collection amount"
                                                                        << "1,234.50" << refusal << "" << true;
    // The amount has no default to fall back on, so a blank is refused with the sentence that asks
    // for an amount above zero.
    QTest::newRow("account collection amount: blank") << "account collection amount"
                                                      << ""
                                                      << "İşlem tutarı sıfırdan büyük olmalıdır."
                                                      << "" << true;
    // The same figures as for collections, with "ödeme" in place of "tahsilat", so the shared
    // dialog has to ask about the movement it was opened for.
    QTest::newRow("account payment amount: 1.500") << "account payment amount"
                                                   << "1.500"
                                                   << "₺1.500,00 tutarında ödeme"
                                                   << "1500" << false;
    QTest::newRow("account payment amount: 1.234,50") << "account payment amount"
                                                      << "1.234,50"
                                                      << "₺1.234,50 tutarında ödeme"
                                                      << "1234.5" << false;
    QTest::newRow("account payment amount: two commas") << "account payment amount"
                                                        << "1,234,5" << refusal << "" << true;
    // A rate is read like any other figure: 1.500 is 1500 here as well. A rate of one and a half
    // has to be typed with a comma.
    QTest::newRow("account collection rate: 1.500") << "account collection rate"
                                                    << "1.500"
                                                    << "tutarında tahsilat"
                                                    << "1500" << false;
    // The everyday form of a rate, with a decimal comma and no thousands, arrives as 32.5.
    QTest::newRow("account collection rate: 32,5") << "account collection rate"
                                                   << "32,5"
                                                   << "tutarında tahsilat"
                                                   << "32.5" << false;
    QTest::newRow("account collection rate: written the English way") << "account collection rate"
                                                                      << "1,234.5" << refusal << "" << true;
    // The collection is in USD, so a blank rate cannot stand for 1 and has to be asked for.
    QTest::newRow("account collection rate: blank") << "account collection rate"
                                                    << ""
                                                    << "Döviz kuru sıfırdan büyük olmalıdır."
                                                    << "" << true;

    // The other costs typed beside a quantity: read the one way, or refused and never sent as none.
    for (const char *form : {"stock transfer unit cost", "stock movement unit cost", "subcontract receipt unit cost"}) {
        // addRow builds each row's name from the form's key, so the three forms give six rows with
        // names of their own. The quantity of 2 is already in place in their drives, which leaves
        // the cost as the only figure judged.
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
        // A refused cost must stop the whole save. If it were merely left out, the stock would be
        // booked without the cost the user had typed. The flag is false for all three forms.
        QTest::addRow("%s: written the English way", form) << form << "1,234.5" << refusal << "" << false;
    }

    // The form's one sentence for an incomplete line, used for a blank quantity and a blank price.
    // Inside this method the name hides the drive maker invoiceLine, which is used only in
    // forms().
    const QString invoiceLine = QStringLiteral(
        "Ürün kartı seçin veya elle ürün adı ve birim girin. Miktar pozitif, birim fiyat geçerli olmalıdır.");
    // Quantity and price follow the same four rules, so two forms give eight rows. Blank and
    // unreadable are kept apart: a blank gets the line's own sentence, and English text gets the
    // general refusal.
    for (const char *form : {"invoice line quantity", "invoice line price"}) {
        QTest::addRow("%s: 1.500", form) << form << "1.500"
                                         << ""
                                         << "1500" << false;
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
        QTest::addRow("%s: blank", form) << form << "" << invoiceLine << "" << true;
    }
    // A blank discount is no discount; a blank VAT rate is refused, never 0.
    const QString invoiceRates = QStringLiteral("İskonto ve KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
    // A discount is a percentage and may have decimals, so 12,5 goes out as 12.5.
    QTest::newRow("invoice line discount: 12,5") << "invoice line discount"
                                                 << "12,5"
                                                 << ""
                                                 << "12.5" << false;
    // Read as 1500 it is beyond the limit of 100. Read as 1.5 it would pass as a small discount,
    // and the customer would be charged the wrong sum.
    QTest::newRow("invoice line discount: 1.500 is above 100") << "invoice line discount"
                                                               << "1.500" << invoiceRates << "" << true;
    // No discount is a true default, so it is sent as a plain 0 and the invoice is saved.
    QTest::newRow("invoice line discount: blank is none") << "invoice line discount"
                                                          << ""
                                                          << ""
                                                          << "0" << false;
    // Replaces the 18 of Masa's card, which shows that a rate typed by hand wins over the card.
    QTest::newRow("invoice line VAT rate: 8") << "invoice line VAT rate"
                                              << "8"
                                              << ""
                                              << "8" << false;
    QTest::newRow("invoice line VAT rate: 1.500 is no rate") << "invoice line VAT rate"
                                                             << "1.500" << invoiceRates << "" << true;
    // Unlike the discount, a blank here hides a decision: 0 % VAT is a valid rate that has to be
    // typed. The card's 18 was removed by the user, so it does not come back either.
    QTest::newRow("invoice line VAT rate: blank is never 0") << "invoice line VAT rate"
                                                             << "" << invoiceRates << "" << true;

    // The price of 10 is untouched, and only the document's rate is under test: 32,75 lira has to
    // arrive as 32.75.
    QTest::newRow("quote currency rate: 32,75") << "quote currency rate"
                                                << "32,75"
                                                << ""
                                                << "32.75" << false;
    QTest::newRow("quote currency rate: 1.500") << "quote currency rate"
                                                << "1.500"
                                                << ""
                                                << "1500" << false;
    QTest::newRow("quote currency rate: written the English way") << "quote currency rate"
                                                                  << "1,234.5" << refusal << "" << true;
    // A blank rate stands for 1 on a lira document only: on a dollar one 1 is plainly wrong.
    const QString rate = QStringLiteral("Para birimi kuru sıfırdan büyük olmalıdır.");
    // The form has to ask for the rate. A 1 filled in unseen would value ten dollars as ten lira.
    QTest::newRow("quote currency rate: blank on a USD quote") << "quote currency rate"
                                                               << "" << rate << "" << true;
    // The counterpart of the row above: on a lira quote 1 is the only sensible rate, so a blank is
    // accepted and 1 is sent.
    QTest::newRow("quote lira rate: blank is 1") << "quote lira rate"
                                                 << ""
                                                 << "Belge taslak olarak kaydedildi."
                                                 << "1" << false;
    // 1000 typed here and 500 in the second row cover the sale of 1500, and the question shows
    // that full sum. Read as 1, the two payments would come to 501 and would not pay for the sale.
    QTest::newRow("POS payment amount: 1.000") << "POS payment amount"
                                               << "1.000"
                                               << "Tahsilat: ₺1.500,00"
                                               << "1000" << false;
    // The same amount with its kuruş written out must give the same 1000.
    QTest::newRow("POS payment amount: 1.000,00") << "POS payment amount"
                                                  << "1.000,00"
                                                  << "Tahsilat: ₺1.500,00"
                                                  << "1000" << false;
    QTest::newRow("POS payment amount: written the English way") << "POS payment amount"
                                                                 << "1,000.00" << refusal << "" << true;
    // The second row still holds a valid 500. The blank first row is not skipped in its favour:
    // the save stops and points to the empty amount.
    QTest::newRow("POS payment amount: blank") << "POS payment amount"
                                               << ""
                                               << "En az bir geçerli ödeme satırı ekleyin."
                                               << "" << true;

    // The service amount and the VAT rate share a sentence of their own, so these two fields do
    // not use the general number refusal when their text cannot be read.
    const QString subcontractAmounts = QStringLiteral("Hizmet tutarı ve KDV oranı sayı olmalıdır.");
    // Accepted figures behave alike in all three fields, so they share a loop. Blank and
    // unreadable text do not, and are handled separately below.
    for (const char *form :
         {"subcontract material quantity", "subcontract expected quantity", "subcontract service amount"}) {
        QTest::addRow("%s: 1.500", form) << form << "1.500"
                                         << ""
                                         << "1500" << false;
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
    }
    // Only the two quantities belong here. They are required, so a blank is refused, whereas a
    // blank service amount is allowed.
    for (const char *form : {"subcontract material quantity", "subcontract expected quantity"}) {
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
        QTest::addRow("%s: blank", form) << form << ""
                                         << "Tedarikçi, depolar, malzeme, çıktı ve miktarlar zorunludur."
                                         << "" << true;
    }
    QTest::newRow("subcontract service amount: written the English way")
        << "subcontract service amount"
        << "12,345.6" << subcontractAmounts << "" << true;
    // A subcontract may carry no service charge, so the draft is saved with 0 and the notice says
    // so.
    QTest::newRow("subcontract service amount: blank is none") << "subcontract service amount"
                                                               << ""
                                                               << "Fason üretim taslağı kaydedildi."
                                                               << "0" << false;
    // The rate field shows 20 when the form opens; emptied, it stands for that 20, never 0.
    QTest::newRow("subcontract VAT rate: 8") << "subcontract VAT rate"
                                             << "8"
                                             << ""
                                             << "8" << false;
    // One comma followed by a dot reads neither as 1,5 nor as 15, so it is refused, and the
    // default of 20 does not take its place. Only an empty field stands for 20.
    QTest::newRow("subcontract VAT rate: written the English way") << "subcontract VAT rate"
                                                                   << "1,5.0" << subcontractAmounts << "" << true;
    QTest::newRow("subcontract VAT rate: blank is the shown 20") << "subcontract VAT rate"
                                                                 << ""
                                                                 << "Fason üretim taslağı kaydedildi."
                                                                 << "20" << false;

    // The note is otherwise complete, with Masa picked from its card, so the posted quantity is
    // the only thing at stake.
    QTest::newRow("despatch line quantity: 1.500") << "despatch line quantity"
                                                   << "1.500"
                                                   << ""
                                                   << "1500" << false;
    QTest::newRow("despatch line quantity: 1.234,50") << "despatch line quantity"
                                                      << "1.234,50"
                                                      << ""
                                                      << "1234.5" << false;
    QTest::newRow("despatch line quantity: written the English way") << "despatch line quantity"
                                                                     << "12,345.6" << refusal << "" << true;
    // A line without a quantity would send goods without saying how many, so the blank is refused
    // with the sentence covering name, unit and quantity.
    QTest::newRow("despatch line quantity: blank")
        << "despatch line quantity"
        << ""
        << "Her satırda ürün adı, birim ve sıfırdan büyük miktar bulunmalıdır."
        << "" << true;
    QTest::newRow("despatch currency rate: 32,75") << "despatch currency rate"
                                                   << "32,75"
                                                   << ""
                                                   << "32.75" << false;
    QTest::newRow("despatch currency rate: 1.500") << "despatch currency rate"
                                                   << "1.500"
                                                   << ""
                                                   << "1500" << false;
    QTest::newRow("despatch currency rate: written the English way") << "despatch currency rate"
                                                                     << "1,234.5" << refusal << "" << true;
    // The note follows the quote's rule and uses the same sentence: a foreign currency needs its
    // rate typed.
    QTest::newRow("despatch currency rate: blank on a USD note") << "despatch currency rate"
                                                                 << "" << rate << "" << true;
    // On a lira note the blank goes out as 1 and the draft is created, as with the lira quote.
    QTest::newRow("despatch lira rate: blank is 1") << "despatch lira rate"
                                                    << ""
                                                    << "E-İrsaliye taslağı oluşturuldu."
                                                    << "1" << false;

    // The question names the scrap on its own line, so 1500 can be checked there apart from the
    // output, which stays at 6.
    QTest::newRow("production posting scrap: 1.500") << "production posting scrap"
                                                     << "1.500"
                                                     << "Fire: 1500"
                                                     << "1500" << false;
    QTest::newRow("production posting scrap: written the English way") << "production posting scrap"
                                                                       << "1,234.5" << refusal << "" << true;
    // 1500 out of the 4000 required. The order's material row is filled by the drive alone, so the
    // posted value can be traced straight to the typed text.
    QTest::newRow("production posting material quantity: 1.500") << "production posting material quantity"
                                                                 << "1.500"
                                                                 << ""
                                                                 << "1500" << false;
    QTest::newRow("production posting material quantity: written the English way")
        << "production posting material quantity"
        << "1,234.5" << refusal << "" << true;
    // With the outcome set to rejected and 0 accepted, the 1500 rejected pieces fit the sample of
    // 5000.
    QTest::newRow("quality rejected quantity: 1.500") << "quality rejected quantity"
                                                      << "1.500"
                                                      << ""
                                                      << "1500" << false;
    QTest::newRow("quality rejected quantity: written the English way") << "quality rejected quantity"
                                                                        << "1,234.5" << refusal << "" << true;
    // Replaces the 10 that quote() had typed, so 1234.5 in the body can only come from this text.
    QTest::newRow("quote price: 1.234,50") << "quote price"
                                           << "1.234,50"
                                           << ""
                                           << "1234.5" << false;
    QTest::newRow("quote price: written the English way") << "quote price"
                                                          << "1,234.50" << refusal << "" << true;
    // The price of 100 from posSale gives way to 1500, and the sale's single payment row follows
    // the new total, so the drive need not touch the payment.
    QTest::newRow("POS sale price: 1.500") << "POS sale price"
                                           << "1.500"
                                           << ""
                                           << "1500" << false;
    QTest::newRow("POS sale price: written the English way") << "POS sale price"
                                                             << "1,500.00" << refusal << "" << true;

    // 1500 of the 2000 expected pieces. The question and the body must show the same figure before
    // the goods are booked in.
    QTest::newRow("subcontract receipt quantity: 1.500") << "subcontract receipt quantity"
                                                         << "1.500"
                                                         << "Kabul miktarı: 1500"
                                                         << "1500" << false;
    // The record has a single output, so a blank leaves nothing to receive, and the form asks for
    // at least one quantity.
    QTest::newRow("subcontract receipt quantity: blank") << "subcontract receipt quantity"
                                                         << ""
                                                         << "En az bir kabul miktarı girin."
                                                         << "" << true;
}

// The shared runner gets the fixture type and the table of drives, so it can pair each row with
// its form. A new form therefore needs an entry in forms() and its rows above, and no change here.
void TestTypedNumberForms::formReadsTheTypedNumber() { typedFormRun<Fixture>(forms()); }

KORVANE_TEST_MAIN(TestTypedNumberForms)

} // namespace tst_typednumberforms
#include "tst_typednumberforms.moc"
