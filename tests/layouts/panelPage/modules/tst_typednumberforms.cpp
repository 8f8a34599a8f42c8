// Every form with a typed amount, quantity or rate, driven as a user drives it against the local
// server: "1.500" typed the Turkish way is fifteen hundred wherever it goes (never 1.5), and what
// a posting asks first shows the figure as it is sent; a blank is refused with its field focused,
// or stands for the form's visible default, and a blank VAT rate is never sent as 0.
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/marketplaceDialogs.h"
#include "layouts/panelPage/modules/sales/posSaleDialog.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"
#include "layouts/panelPage/modules/stock/materialUsageModule.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"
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

std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

void pick(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Key by key, through the field's filters, as the user types it.
void type(PanelTextField *field, const QString &text)
{
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

struct Fixture : ModuleTestFixture
{
    Fixture()
        : ModuleTestFixture({"pos.read", "pos.manage", "inventory.stock.read", "inventory.stock.manage",
                             "inventory.transfer.manage", "inventory.product.read", "crm.account.read",
                             "sales.quote.read", "sales.quote.manage", "b2b.read", "b2b.manage", "marketplace.read",
                             "marketplace.manage", "production.usage.read", "production.usage.manage",
                             "production.workorder.read", "production.workorder.manage",
                             "procurement.subcontract.read", "procurement.subcontract.manage"})
    {
        panel->accounts.assign(listOf(R"([{"id":"a1","accountName":"Ada Ltd","accountType":"CUSTOMER"}])"));
        panel->products.assign(listOf(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","productType":"STOCK","unitCode":"C62","salesVatRate":18}])"));
        panel->warehouses.assign(listOf(R"([{"id":"w1","code":"ANA","name":"Ana Depo"},
                                            {"id":"w2","code":"SUBE","name":"Şube Depo"}])"));
        panel->posTerminals.assign(listOf(R"([{"id":"t1","code":"KASA-01","name":"Merkez","warehouse":{"id":"w1"}}])"));
        panel->marketplaceConnections.assign(listOf(R"([{"id":"c1","provider":"TRENDYOL","name":"Ana Mağaza"}])"));
        // Plenty everywhere: no stock check stands in the way of fifteen hundred.
        serveList(QStringLiteral("/companies/c1/stock/balances"), Json::parse(R"([
          {"warehouseId":"w1","productId":"p1","quantity":5000,"availableQuantity":5000},
          {"warehouseId":"w2","productId":"p1","quantity":5000,"availableQuantity":5000}])"));
        for (const char *path : {"/companies/c1/pos/sales", "/companies/c1/quotes", "/companies/c1/b2b/catalogs",
                                 "/companies/c1/b2b/customers", "/companies/c1/b2b/orders",
                                 "/companies/c1/marketplace/orders/import", "/companies/c1/stock/transfers",
                                 "/companies/c1/stock/movements", "/companies/c1/work-orders/wo1/post-production",
                                 "/companies/c1/material-usages", "/companies/c1/subcontracts/s1/receive"})
            server.on("POST", apiRoute(QString::fromLatin1(path)), envelopeOk(Json{{"id", "r1"}}));
        confirmer.answers = {true, true};
    }
    ~Fixture() { QTest::qWait(100); }
};

// What the user saw (the question before the posting, else the first notice) and the figure the
// server got at `route` and `pointer` ("" when nothing was sent there).
struct Outcome
{
    QString shown;
    QString sent;
    bool focused = false; // the typed field holds the focus
};

Outcome saveAndSee(Fixture &f, QPushButton *save, PanelTextField *typed, const QString &route, const char *pointer)
{
    save->click();
    waitUntil([&] { return !f.notifier.notices.isEmpty(); });
    Outcome outcome;
    outcome.shown = f.confirmer.asked.isEmpty() ? f.notifier.notices.front().message : f.confirmer.asked.front().message;
    const QStringList bodies = f.bodiesTo(route);
    if (!bodies.isEmpty())
        // As a number: 1500 and 1500.0 are the same figure.
        outcome.sent = QString::number(
            Json::parse(bodies.front().toStdString()).at(Json::json_pointer(pointer)).get<double>(), 'g', 17);
    // The form gives the focus once its notice is out.
    outcome.focused = waitUntil(
        [&] {
            for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (w == typed)
                    return true;
            }
            return false;
        },
        2000);
    return outcome;
}

using Drive = std::function<Outcome(Fixture &, const QString &)>;

// The point-of-sale line: Masa at 100, its VAT (18) from the product card.
PosSaleDialog *posSale(Fixture &f)
{
    auto *dialog = f.openDialog<PosSaleDialog>();
    waitUntil([&] { return !dialog->readingStock(); });
    InvoiceLineEditor *line = dialog->lineEditor(0);
    pick(line->productCombo(), QStringLiteral("p1"));
    type(line->unitPriceField(), QStringLiteral("100"));
    return dialog;
}

QuoteCreateDialog *quote(Fixture &f)
{
    auto *dialog = f.openDialog<QuoteCreateDialog>();
    pick(dialog->customerCombo(), QStringLiteral("a1"));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    type(line->nameField(), QStringLiteral("Masa"));
    type(line->unitPriceField(), QStringLiteral("10"));
    return dialog;
}

MarketplaceImportOrderDialog *marketplaceImport(Fixture &f)
{
    auto *dialog = f.openDialog<MarketplaceImportOrderDialog>();
    pick(dialog->accountCombo(), QStringLiteral("a1"));
    type(dialog->externalIdField(), QStringLiteral("MP-1"));
    type(dialog->lineEditor(0)->nameField(), QStringLiteral("Masa"));
    return dialog;
}

const std::map<QString, Drive> &forms()
{
    static const std::map<QString, Drive> drives = {
        {"POS sale quantity",
         [](Fixture &f, const QString &typed) {
             PosSaleDialog *dialog = posSale(f);
             type(dialog->lineEditor(0)->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->quantityField(),
                               QStringLiteral("/companies/c1/pos/sales"), "/lines/0/quantity");
         }},
        {"POS sale VAT rate",
         [](Fixture &f, const QString &typed) {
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
        {"quote VAT rate",
         [](Fixture &f, const QString &typed) {
             QuoteCreateDialog *dialog = quote(f);
             type(dialog->lineEditor(0)->vatField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->lineEditor(0)->vatField(),
                               QStringLiteral("/companies/c1/quotes"), "/lines/0/vatRate");
         }},
        {"dealer catalogue price",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<B2bSetupOrderDialog>();
             pick(dialog->dealerCombo(), QStringLiteral("a1"));
             pick(dialog->rowEditor(0)->productCombo(), QStringLiteral("p1"));
             type(dialog->rowEditor(0)->unitPriceField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->rowEditor(0)->unitPriceField(),
                               QStringLiteral("/companies/c1/b2b/catalogs"), "/items/0/price");
         }},
        {"marketplace import price",
         [](Fixture &f, const QString &typed) {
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
             auto *dialog = new StockTransferDialog(*f.panel, &f.host);
             dialog->open();
             waitUntil([&] { return !dialog->balancesLoading() && !f.panel->stockBalances.get().empty(); });
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/stock/transfers"), "/quantity");
         }},
        {"stock movement quantity",
         [](Fixture &f, const QString &typed) {
             auto *dialog = new StockMovementDialog(*f.panel, StockMovementPresets{}, &f.host, true);
             dialog->open();
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/stock/movements"), "/quantityDelta");
         }},
        {"production posting output",
         [](Fixture &f, const QString &typed) {
             const Json order = Json::parse(R"({"id":"wo1","code":"WO-1","status":"IN_PROGRESS","plannedQuantity":10,
               "completedQuantity":4,"warehouse":{"id":"w1"},"outputProduct":{"id":"p1","name":"Masa"},"materials":[]})");
             auto *dialog = f.openDialog<ProductionPostingDialog>(order);
             type(dialog->outputField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->outputField(),
                               QStringLiteral("/companies/c1/work-orders/wo1/post-production"), "/outputQuantity");
         }},
        {"material usage quantity",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<MaterialUsageCreateDialog>();
             pick(dialog->warehouseCombo(), QStringLiteral("w1"));
             pick(dialog->productCombo(), QStringLiteral("p1"));
             type(dialog->quantityField(), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(),
                               QStringLiteral("/companies/c1/material-usages"), "/quantity");
         }},
        {"subcontract receipt quantity",
         [](Fixture &f, const QString &typed) {
             const Json record = Json::parse(R"({"id":"s1","status":"IN_PROGRESS",
               "outputs":[{"productId":"p1","productName":"Masa","quantityExpected":2000,"quantityReceived":0}]})");
             auto *dialog = f.openDialog<SubcontractReceiveDialog>(record);
             type(dialog->quantityField(0), typed);
             return saveAndSee(f, dialog->saveButton(), dialog->quantityField(0),
                               QStringLiteral("/companies/c1/subcontracts/s1/receive"), "/items/0/quantity");
         }},
    };
    return drives;
}

} // namespace

class TestTypedNumberForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void formReadsTheTypedNumber_data();
    void formReadsTheTypedNumber();
};

void TestTypedNumberForms::formReadsTheTypedNumber_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the question or the notice contains it
    QTest::addColumn<QString>("sent");  // "" when nothing was sent
    QTest::addColumn<bool>("focused");  // a refusal focuses the field

    const QString pos = QStringLiteral("Ürün, miktar, fiyat ve KDV bilgilerini kontrol edin.");
    QTest::newRow("POS sale quantity: 1.500")
        << "POS sale quantity" << "1.500" << "Satış miktarı: 1500\nTahsilat: ₺177.000,00" << "1500" << false;
    QTest::newRow("POS sale quantity: blank") << "POS sale quantity" << "" << pos << "" << true;
    QTest::newRow("POS sale VAT rate: 1.500 is no rate") << "POS sale VAT rate" << "1.500" << pos << "" << true;
    QTest::newRow("POS sale VAT rate: blank is never 0") << "POS sale VAT rate" << "" << pos << "" << true;

    QTest::newRow("quote quantity: 1.500")
        << "quote quantity" << "1.500" << "Belge taslak olarak kaydedildi." << "1500" << false;
    QTest::newRow("quote quantity: blank")
        << "quote quantity" << "" << "Ürün adı, miktar ve birim fiyat bilgilerini kontrol edin." << "" << true;
    const QString quoteVat = QStringLiteral("KDV % 0 ile 100 arasında bir sayı olmalıdır (örn. 10).");
    QTest::newRow("quote VAT rate: 1.500 is no rate") << "quote VAT rate" << "1.500" << quoteVat << "" << true;
    QTest::newRow("quote VAT rate: blank is never 0") << "quote VAT rate" << "" << quoteVat << "" << true;

    QTest::newRow("dealer catalogue price: 1.500")
        << "dealer catalogue price" << "1.500" << "" << "1500" << false;
    QTest::newRow("dealer catalogue price: blank")
        << "dealer catalogue price" << "" << "Ürün, fiyat ve miktar bilgilerini kontrol edin." << "" << true;

    QTest::newRow("marketplace import price: 1.500")
        << "marketplace import price" << "1.500" << "" << "1500" << false;
    QTest::newRow("marketplace import price: blank")
        << "marketplace import price" << "" << "Ürün adı, miktar ve fiyat bilgilerini kontrol edin." << "" << true;
    QTest::newRow("marketplace import VAT rate: blank is never 0")
        << "marketplace import VAT rate" << "" << "Ürün adı, miktar ve fiyat bilgilerini kontrol edin." << "" << true;

    QTest::newRow("stock transfer quantity: 1.500")
        << "stock transfer quantity" << "1.500" << " ürününden 1500 birim " << "1500" << false;
    QTest::newRow("stock transfer quantity: blank")
        << "stock transfer quantity" << "" << "Transfer miktarı sıfırdan büyük olmalıdır." << "" << false;

    QTest::newRow("stock movement quantity: 1.500") << "stock movement quantity" << "1.500" << "" << "1500" << false;
    QTest::newRow("stock movement quantity: blank")
        << "stock movement quantity" << "" << "Ürün, depo ve sıfırdan farklı miktar zorunludur." << "" << false;

    QTest::newRow("production posting output: 1.500")
        << "production posting output" << "1.500" << "Üretilen miktar: 1500\nFire: 0" << "1500" << false;
    // A blank output is no output; with nothing consumed either there is nothing to post.
    QTest::newRow("production posting output: blank")
        << "production posting output" << "" << "En az üretilen mamul veya tüketilen malzeme miktarı girin." << ""
        << true;

    QTest::newRow("material usage quantity: 1.500")
        << "material usage quantity" << "1.500" << "Miktar: 1500" << "1500" << false;
    QTest::newRow("material usage quantity: blank")
        << "material usage quantity" << "" << "Depo, ürün ve miktar zorunludur." << "" << true;

    QTest::newRow("subcontract receipt quantity: 1.500")
        << "subcontract receipt quantity" << "1.500" << "Kabul miktarı: 1500" << "1500" << false;
    QTest::newRow("subcontract receipt quantity: blank")
        << "subcontract receipt quantity" << "" << "En az bir kabul miktarı girin." << "" << true;
}

void TestTypedNumberForms::formReadsTheTypedNumber()
{
    QFETCH(QString, form);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    QFETCH(bool, focused);
    Fixture f;
    const Outcome outcome = forms().at(form)(f, typed);
    QVERIFY2(outcome.shown.contains(shown), qPrintable(outcome.shown));
    QCOMPARE(outcome.sent, sent);
    if (focused)
        QVERIFY(outcome.focused);
}

KORVANE_TEST_MAIN(TestTypedNumberForms)

} // namespace tst_typednumberforms
#include "tst_typednumberforms.moc"
