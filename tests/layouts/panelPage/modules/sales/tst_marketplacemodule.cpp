// The marketplace module against the workspace controller and the local server: header actions by
// right ("Sipariş İçe Aktar" only with a connection), tabs that read nothing; the connection
// form; the import form's checks in order (a VAT that does not read refused), its body with the
// warehouse's branch (and none once "Depo Seçilmedi" is chosen again), the imported order listed
// first and replaced when imported again; the conversion asked, sent once while it runs and never
// offered again once done; offline, everything queued and the queued conversion marked; how the
// shell reaches the screen; and pictures.
#include "layouts/panelPage/modules/sales/marketplaceDialogs.h"
#include "layouts/panelPage/modules/sales/marketplaceModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_marketplacemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Company paths as the client names them. They pass through apiRoute() wherever an answer is
// scripted or the recorded POST requests are searched.
const QString kConnections = QStringLiteral("/companies/c1/marketplace/connections");
const QString kImport = QStringLiteral("/companies/c1/marketplace/orders/import");
const QString kInvoices = QStringLiteral("/companies/c1/invoices");
// The rights a fixture starts with unless a test passes others. Tests that need fewer call grant()
// with the read right alone, which takes the manage right away.
const QStringList kManager = {"marketplace.read", "marketplace.manage", "crm.account.read", "inventory.product.read",
                              "inventory.stock.read"};

// The second connection is deliberately uneven: its provider is in lower case and it has no
// merchant code. The card must still say "Amazon Türkiye" and show "-" for the code.
const Json kConnectionRows = Json::parse(R"([
  {"id":"c1","provider":"TRENDYOL","name":"Ana Mağaza","merchantCode":"TY-1","status":"ACTIVE"},
  {"id":"c2","provider":"amazon_tr","name":"Amazon","status":"ACTIVE"}
])");

// An order as the server would return it, numbered "SP-" plus its id. The total agrees with what
// filledImport() enters: 3 × 10,005 is 30,015, and with 20 % VAT 36,018, rounded to 36,02.
Json order(const char *id, const char *status = "NEW")
{
    return Json{{"id", id},
                {"orderNo", std::string("SP-") + id},
                {"status", status},
                {"paymentStatus", "PAID"},
                {"connection", {{"provider", "TRENDYOL"}}},
                {"account", {{"accountName", "Ada Ltd"}}},
                {"grandTotalAmount", 36.02}};
}

// The stores are assigned from vectors, while the test data is written as JSON arrays. The
// argument must be an array, since each element becomes one row.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

struct Fixture : ModuleTestFixture
{
    // Fills the stores directly, so the import form has accounts, products and warehouses without
    // any request. The gaps matter: product p1 carries a VAT rate but no price, and only warehouse
    // W1 has a branch.
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(
            listOf(Json::parse(R"([{"id":"a1","accountName":"Ada Ltd"},{"id":"a2","name":"Bora"}])")));
        panel->core().products.assign(listOf(Json::parse(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","salesVatRate":10}])")));
        panel->core().warehouses.assign(listOf(Json::parse(R"([
          {"id":"W1","code":"ANA","name":"Ana Depo","branchId":"b1"},{"id":"W2","code":"SUBE","name":"Şube"}])")));
    }
    // Runs before the base class's members are destroyed, so requests still under way can finish
    // while the client they belong to exists.
    ~Fixture() { waitForClientIdle(*api); }

    // Serves the connections before the module opens, then waits for them to load, so a test
    // starts from a settled screen. This costs exactly one read of the connections, and the read
    // counts in the tests build on it. An empty array gives the screen without a connection.
    MarketplaceModule *open(const Json &connections = kConnectionRows)
    {
        serveList(kConnections, connections);
        MarketplaceModule *screen = openModule<MarketplaceModule>(QStringLiteral("pazaryeri"));
        awaitTask(panel->sales().loadMarketplaceConnections());
        return screen;
    }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
};

// Chooses an entry the way a user would. Qt sends activated only for a user's own choice, not for
// setCurrentIndex(), so it is emitted by hand. No value means the first entry, such as "Depo
// Seçilmedi". A failed QVERIFY here leaves only this helper; the calling test is marked failed but
// goes on.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// An import ready to send: account a1, "MP-1", one line "Masa" 3 × 10,005 at 20 %.
MarketplaceImportOrderDialog *filledImport(Fixture &f)
{
    // No connection is picked here because the form starts with one chosen. The connections must
    // therefore be in the store before this is called.
    auto *dialog = f.openDialog<MarketplaceImportOrderDialog>();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportAccount")), QStringLiteral("a1"));
    // The spaces are intended: the body sent later must hold "MP-1" without them.
    namedPart<PanelTextField>(dialog, QStringLiteral("marketplaceImportExternalId"))->setText(QStringLiteral(" MP-1 "));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    line->nameField()->setText(QStringLiteral("Masa"));
    line->quantityField()->setText(QStringLiteral("3"));
    // Three decimals with a decimal comma, so that the total shows whether rounding happens at the
    // end. The VAT field is left at what the form puts there.
    line->unitPriceField()->setText(QStringLiteral("10,005"));
    return dialog;
}

// Presses save and waits until the dialog is hidden or gone. The guarded pointer turns null if the
// dialog is deleted meanwhile, so it is never read after that. A refused form stays open, and the
// result is then false.
bool savedAndClosed(FormDialog *dialog)
{
    const QPointer<FormDialog> alive(dialog);
    dialog->saveButton()->click();
    return waitUntil([&] { return !alive || !alive->isVisible(); });
}

// Finds a card by its order's id, or gives null when no such order is listed. The tests look the
// card up again after each change instead of holding a pointer, and they use the result unchecked,
// so the order must be on screen.
MarketplaceOrderCard *orderCard(MarketplaceModule *screen, const QString &id)
{
    for (MarketplaceOrderCard *card : screen->orderCards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

} // namespace

class TestMarketplaceModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void headerByRightAndTabs();
    void connectionForm();
    void importRefusedInOrder_data();
    void importRefusedInOrder();
    void importSentAndListed();
    void conversionOfferedAndAsked();
    void conversionRunsOnceAndIsNotOfferedAgain();
    void offlineQueued();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls this after each test function and after each data row, also when one failed, so a
// dialog left open does not reach the next run.
void TestMarketplaceModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestMarketplaceModule::headerByRightAndTabs()
{
    Fixture f;
    // With no connection the import button is shown but disabled. Right and connection are
    // separate conditions: the right decides whether it is visible, a connection whether it can be
    // pressed.
    MarketplaceModule *screen = f.open(Json::array());
    QVERIFY(screen->connectionButton()->isVisible());
    QVERIFY(screen->importButton()->isVisible());
    QVERIFY(!screen->importButton()->isEnabled());
    // Assigning the store is enough to switch the button on, with no wait and no new read, so the
    // screen follows the store itself.
    f.sales().marketplaceConnections.assign(listOf(kConnectionRows));
    QVERIFY(screen->importButton()->isEnabled());
    QVERIFY(screen->orderList()->emptyState());

    screen->tabs()->chips().at(1)->click();
    QCOMPARE(screen->shownKey(), QStringLiteral("connections"));
    QCOMPARE(screen->connectionCards().size(), std::size_t(2));
    QCOMPARE(screen->connectionCards().back()->texts().title, QStringLiteral("Amazon Türkiye • Amazon"));
    QCOMPARE(screen->connectionCards().back()->merchantLabel()->text(), QStringLiteral("Mağaza / Satıcı Kodu: -"));
    // Still the single read made by open(): switching to the connections tab shows what the store
    // already holds.
    QCOMPARE(f.readsOf(kConnections), 1);

    // Replaces all rights with the read right. Both buttons follow the same change, so waiting for
    // the first to disappear is enough to check the second at once.
    f.grant({QStringLiteral("marketplace.read")});
    QVERIFY(waitUntil([&] { return !screen->connectionButton()->isVisible(); }));
    QVERIFY(!screen->importButton()->isVisible());
}

void TestMarketplaceModule::connectionForm()
{
    Fixture f;
    // The answer holds only an id, so the new connection cannot be shown from it. The list is read
    // again instead, which is the second read checked at the end.
    f.server.on("POST", apiRoute(kConnections), envelopeOk(Json{{"id", "c9"}}));
    MarketplaceModule *screen = f.open();
    MarketplaceConnectionDialog *dialog = screen->openConnection();
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceProvider"))),
             (QStringList{"Trendyol", "Hepsiburada", "N11", "Amazon Türkiye", "Etsy", "WooCommerce", "Shopify",
                          "Diğer"}));
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceProvider"))->currentText(),
             QStringLiteral("Trendyol"));
    // One letter between spaces: trimmed, the name is too short and is refused. A check on the raw
    // text would have counted three characters.
    namedPart<PanelTextField>(dialog, QStringLiteral("marketplaceConnectionName"))->setText(QStringLiteral(" H "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Bağlantı Adı Gerekli"));
    QVERIFY(f.changes().isEmpty());
    pick(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceProvider")), QStringLiteral("HEPSIBURADA"));
    namedPart<PanelTextField>(dialog, QStringLiteral("marketplaceConnectionName"))
        ->setText(QStringLiteral(" HB Mağaza "));
    // A code of spaces only is sent as null, not as an empty text.
    namedPart<PanelTextField>(dialog, QStringLiteral("marketplaceMerchantCode"))->setText(QStringLiteral("   "));
    QVERIFY(savedAndClosed(dialog));
    // The body is compared as text, so key order, the trimmed name, the null code and the empty
    // settings map are all fixed here. Exactly one body is expected, so the refused attempt before
    // it sent nothing.
    QCOMPARE(f.bodiesTo(kConnections),
             (QStringList{R"({"provider":"HEPSIBURADA","name":"HB Mağaza","merchantCode":null,"settings":{}})"}));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Pazaryeri Bağlantısı Oluşturuldu"));
    QVERIFY(waitUntil([&] { return f.readsOf(kConnections) == 2; }));
}

void TestMarketplaceModule::importRefusedInOrder_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    // The run leaves the second line's quantity at 0 for this row, so two faults are present, and
    // the account must be the one reported.
    QTest::newRow("no account, though a line is wrong too") << "account"
                                                            << "Eksik Bilgi";
    QTest::newRow("second line without quantity") << "quantity"
                                                  << "Satır 2 Eksik";
    QTest::newRow("VAT in letters, never sent as 0") << "vat"
                                                     << "Satır 2 Eksik";
}

void TestMarketplaceModule::importRefusedInOrder()
{
    QFETCH(QString, fault);
    QFETCH(QString, title);
    Fixture f;
    // The connections go straight into the store because this test opens the form without the
    // module.
    f.sales().marketplaceConnections.assign(listOf(kConnectionRows));
    MarketplaceImportOrderDialog *dialog = filledImport(f);
    // Focus is checked at the end, and a window that is not yet on screen cannot be relied on to
    // hold it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Undoes the account that filledImport() chose, leaving the rest of the form valid.
    if (fault == u"account")
        dialog->chooseAccount(std::nullopt);
    dialog->addLineButton()->click();
    InvoiceLineEditor *second = dialog->lineEditor(1);
    second->nameField()->setText(QStringLiteral("Vida"));
    // The VAT row needs a valid quantity, or the quantity check would stop the form first under
    // the same title. The other two rows keep 0.
    second->quantityField()->setText(fault == u"vat" ? QStringLiteral("2") : QStringLiteral("0"));
    if (fault == u"vat")
        second->vatField()->setText(QStringLiteral("yirmi"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, title);
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());
    // The field in question has the focus.
    QWidget *expected =
        fault == u"account"
            ? static_cast<QWidget *>(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportAccount")))
        : fault == u"vat" ? dialog->lineEditor(1)->vatField()
                          : dialog->lineEditor(1)->quantityField();
    // Focus may arrive after the notice, so it is waited for. It may also sit on a widget inside
    // the field, which counts as the field having it.
    QVERIFY(waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == expected || expected->isAncestorOf(focus));
    }));
}

void TestMarketplaceModule::importSentAndListed()
{
    Fixture f;
    // Two answers are scripted for the same route and are used in turn: the first import creates
    // the order, the second reports it as already imported, now with the status CONFIRMED.
    f.server.on("POST", apiRoute(kImport), envelopeOk(Json{{"order", order("o1")}}));
    f.server.on("POST", apiRoute(kImport),
                envelopeOk(Json{{"alreadyImported", true}, {"order", order("o1", "CONFIRMED")}}));
    MarketplaceModule *screen = f.open();
    // An older order is listed beforehand, so that "first" can be told apart from "only".
    f.sales().importedMarketplaceOrders.assign({order("o0")});
    MarketplaceImportOrderDialog *dialog = filledImport(f);
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportConnection"))->currentText(),
             QStringLiteral("Trendyol • Ana Mağaza"));
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportWarehouse"))),
             (QStringList{"Depo Seçilmedi", "ANA • Ana Depo", "SUBE • Şube"}));
    // The total is rounded once, after VAT: 3 × 10,005 = 30,015, plus 20 % = 36,018, shown as
    // 36,02. Rounding the unit price to 10,01 first would give 36,04.
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("marketplaceImportTotal"))->text(), QStringLiteral("₺36,02"));
    // A warehouse with a branch, then none: the branch goes with it.
    pick(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportWarehouse")), QStringLiteral("W1"));
    pick(namedPart<QComboBox>(dialog, QStringLiteral("marketplaceImportWarehouse")), std::nullopt);
    // Choosing the product replaces the VAT rate with its own 10. It has no price of its own, so
    // the typed 10,005 must survive.
    pick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
    QCOMPARE(dialog->lineEditor(0)->vatField()->text(), QStringLiteral("10"));
    QCOMPARE(dialog->lineEditor(0)->unitPriceField()->text(), QStringLiteral("10,005"));
    QVERIFY(savedAndClosed(dialog));
    const Json body = f.postsTo(kImport).front().json();
    // The keys are compared in order, which also shows that fields without a value are still sent,
    // as null, rather than left out.
    QCOMPARE(keysOf(body), (QStringList{"connectionId", "branchId", "accountId", "warehouseId", "externalOrderId",
                                        "orderNo", "paymentStatus", "currencyCode", "customerSnapshot",
                                        "shippingSnapshot", "rawPayload", "lines"}));
    QVERIFY(body["branchId"].is_null());
    QVERIFY(body["warehouseId"].is_null());
    QCOMPARE(textAt(body, "externalOrderId"), QStringLiteral("MP-1"));
    QCOMPARE(keysOf(body["lines"][0]), (QStringList{"productId", "externalSku", "productName", "quantity", "unitCode",
                                                    "unitPrice", "vatRate", "metadata"}));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Sipariş İçe Aktarıldı"));
    QVERIFY(waitUntil([&] { return screen->orderCards().size() == 2; }));
    QCOMPARE(screen->orderCards().front()->texts().id, QStringLiteral("o1"));

    // The same order again: still one card for it, first, as the server keeps it now.
    QVERIFY(savedAndClosed(filledImport(f)));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Sipariş Zaten Kayıtlı"));
    // The new status proves that the card shows the second answer and not the first. The size
    // check after it proves that o1 was replaced, leaving o1 and o0.
    QVERIFY(
        waitUntil([&] { return screen->orderCards().front()->statusBadge()->text() == QStringLiteral("Onaylandı"); }));
    QCOMPARE(screen->orderCards().size(), std::size_t(2));
}

void TestMarketplaceModule::conversionOfferedAndAsked()
{
    Fixture f;
    MarketplaceModule *screen = f.open();
    // Four orders cover the offer: o1 is open, o2 already has an invoice, o3 is cancelled, and o4
    // has the same status in lower case. The offer goes by the exact code, so o4 keeps its button,
    // while the badge reads both spellings as "İptal Edildi".
    Json invoiced = order("o2");
    invoiced["invoiceId"] = "inv-7";
    f.sales().importedMarketplaceOrders.assign(
        {order("o1"), invoiced, order("o3", "CANCELLED"), order("o4", "cancelled")});
    QVERIFY(orderCard(screen, QStringLiteral("o1"))->convertButton());
    QVERIFY(!orderCard(screen, QStringLiteral("o2"))->convertButton());
    QVERIFY(!orderCard(screen, QStringLiteral("o3"))->convertButton());
    QVERIFY(orderCard(screen, QStringLiteral("o4"))->convertButton());
    QCOMPARE(orderCard(screen, QStringLiteral("o4"))->statusBadge()->text(), QStringLiteral("İptal Edildi"));

    // The scripted user says no. The question must be asked, but nothing may follow from it.
    f.confirmer.answers = {false};
    orderCard(screen, QStringLiteral("o1"))->convertButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Fatura Taslağı Oluşturulsun mu?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Fatura Taslağı Oluştur"));
    // Waiting for the client to settle first gives a request sent by mistake the time to show up
    // before the check that there is none.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(orderCard(screen, QStringLiteral("o1"))->convertButton()->isEnabled());

    // Losing the manage right removes the action from a card already on screen, not just from
    // cards made later.
    f.grant({QStringLiteral("marketplace.read")});
    QVERIFY(waitUntil([&] { return !orderCard(screen, QStringLiteral("o1"))->convertButton(); }));
}

void TestMarketplaceModule::conversionRunsOnceAndIsNotOfferedAgain()
{
    Fixture f;
    const QString path = QStringLiteral("/companies/c1/marketplace/orders/o1/convert-to-invoice");
    // The tag makes the server hold this answer until releaseAll(), which keeps the conversion
    // running for as long as the test needs to look at it.
    ScriptedAnswer held = envelopeOk(Json{{"id", "inv-1"}, {"documentType", "EARSIVFATURA"}});
    held.holdTag = QStringLiteral("convert");
    f.server.on("POST", apiRoute(path), held);
    MarketplaceModule *screen = f.open();
    f.sales().importedMarketplaceOrders.assign({order("o1")});
    // Two answers are ready although one question is expected. If a second were asked it would be
    // answered yes, and the count of questions below would give it away.
    f.confirmer.answers = {true, true};
    orderCard(screen, QStringLiteral("o1"))->convertButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("convert")) == 1; }));
    // While it runs the card's action is off, and another press asks and sends nothing.
    QVERIFY(!orderCard(screen, QStringLiteral("o1"))->convertButton()->isEnabled());
    // Calls the module directly, because a click on the disabled button would do nothing and so
    // would not test the module's own guard.
    screen->convertOrder(QStringLiteral("o1"));
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QCOMPARE(f.confirmer.asked.size(), 1);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return !orderCard(screen, QStringLiteral("o1"))->convertButton(); }));
    // The id in the answer is stored on the order as its invoiceId, and that is what takes the
    // button away, as for o2 in the test before.
    QCOMPARE(textAt(f.sales().importedMarketplaceOrders.get().front(), "invoiceId"), QStringLiteral("inv-1"));
    QCOMPARE(f.bodiesTo(path),
             (QStringList{R"({"documentType":"EARSIVFATURA","profile":"EARSIVFATURA","senderType":"KAGIT"})"}));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Fatura Taslağı Oluşturuldu"));
    // The new draft belongs to the invoice list, so that list is read once after the conversion.
    // Nothing read it earlier in this test.
    QVERIFY(waitUntil([&] { return f.readsOf(kInvoices) == 1; }));
}

void TestMarketplaceModule::offlineQueued()
{
    Fixture f;
    QVERIFY(f.listening);
    MarketplaceModule *screen = f.open();
    awaitTask(f.core().loadInvoices()); // what the conversion reads again offline
    f.sales().importedMarketplaceOrders.assign({order("o1")});
    // Everything the forms need has to be loaded by now: the import form takes its connection from
    // the store that open() filled.
    f.goOffline();

    MarketplaceConnectionDialog *connection = screen->openConnection();
    namedPart<PanelTextField>(connection, QStringLiteral("marketplaceConnectionName"))
        ->setText(QStringLiteral("N11 Mağaza"));
    QVERIFY(savedAndClosed(connection));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());

    // The queued import closes its form like a sent one, so savedAndClosed() holds offline too.
    QVERIFY(savedAndClosed(filledImport(f)));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());

    f.confirmer.answers = {true};
    orderCard(screen, QStringLiteral("o1"))->convertButton()->click();
    // Notices add up over the test: one for the connection, one for the import, and the third for
    // the conversion.
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 3; }));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // Kept for later all the same: the order offers no second draft.
    QVERIFY(waitUntil([&] { return !orderCard(screen, QStringLiteral("o1"))->convertButton(); }));
    // One kept request for each of the three actions, so none was dropped and none was queued
    // twice.
    QCOMPARE(f.outboxBodies().size(), std::size_t(3));
}

void TestMarketplaceModule::shellReachesTheModule()
{
    {
        // The inner block ends the first fixture, with its panel and server, before the second is
        // built. The sidebar check then starts from a panel that has not shown the module yet.
        Fixture f;
        QVERIFY(f.switchShows<MarketplaceModule>(QStringLiteral("pazaryeri")));
        // The same switch again in the professional frame; the call before it uses the default
        // one.
        QVERIFY(f.switchShows<MarketplaceModule>(QStringLiteral("pazaryeri"), PanelFrameKind::professional));
        MarketplaceModule *screen = f.open();
        QVERIFY(
            labelTexts(screen->findChild<PanelModuleHeader *>(), QString())
                .contains(QStringLiteral("Pazaryeri bağlantılarını tanımlayın, ürünlerinizi harici SKU’larla "
                                         "eşleştirin ve siparişleri Korvane satış faturası taslağına dönüştürün.")));
    }
    Fixture f;
    QVERIFY(reachedFromSidebarAndQuickCommand<MarketplaceModule>(f, QStringLiteral("pazaryeri"),
                                                                 QStringLiteral("Pazaryeri")));
}

void TestMarketplaceModule::screenshots()
{
    Fixture f;
    MarketplaceModule *screen = f.open();
    // One order with an invoice and one without, so the picture holds a card with the convert
    // button and one without it.
    Json invoiced = order("o2", "COMPLETED");
    invoiced["invoiceId"] = "inv-7";
    f.sales().importedMarketplaceOrders.assign({order("o1"), invoiced});
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("marketplace-orders"), QSize(620, 900)));
    screen->tabs()->chips().at(1)->click();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("marketplace-connections"), QSize(620, 900)));
    // A function that builds the dialog is passed, not a finished widget. The second line is added
    // here so that the picture shows a filled line and an empty one together.
    QVERIFY(shootInBothThemes(QStringLiteral("marketplace-import"), [&]() -> QWidget * {
        MarketplaceImportOrderDialog *dialog = filledImport(f);
        dialog->addLineButton()->click();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("marketplace-connection"),
                              [&]() -> QWidget * { return screen->openConnection(); }));
}

KORVANE_TEST_MAIN(TestMarketplaceModule)

} // namespace tst_marketplacemodule
#include "tst_marketplacemodule.moc"
