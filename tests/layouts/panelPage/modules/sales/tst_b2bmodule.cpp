// The dealer orders module against the workspace controller and the local server: the status
// filter read only on "Filtrele"; the conversion offered for the exact "APPROVED" alone, sending
// `{}` once however often it is pressed while it runs, then the orders and quotes read again
// unfiltered; the setup wizard's estimate and minimum-quantity warning, a valid run's three calls
// with the ids chained, a run stopped by a failed dealer call that resumes without a second
// catalogue (done steps read-only, what exists said, the failed step's key reused), a credit limit
// that does not read refused; the whole wizard offline; how the shell reaches the screen; and
// pictures of what the user sees.
#include "layouts/panelPage/modules/sales/b2bModule.h"
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_b2bmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// These are the paths as the module knows them, for company c1. The tests pass them through
// apiRoute() wherever they are matched against what the server received.
const QString kOrders = QStringLiteral("/companies/c1/b2b/orders");
const QString kCatalogs = QStringLiteral("/companies/c1/b2b/catalogs");
const QString kCustomers = QStringLiteral("/companies/c1/b2b/customers");
const QString kQuotes = QStringLiteral("/companies/c1/quotes");
// The default rights of every Fixture here. b2b.manage is what the convert button and the create
// button hang on: cardsAndConversion() swaps this list for b2b.read alone and expects both to go.
const QStringList kClerk = {"b2b.read", "b2b.manage", "sales.quote.read"};

// Each row covers another shape of answer. o1 has a nested account and a numeric amount without a
// currency, o2 a lower-case status, a flat accountName and the amount as a string, and o3 neither
// an order number nor an amount. Changing a row changes what cardsAndConversion() expects.
const Json kRows = Json::parse(R"([
  {"id":"o1","orderNo":"B2B-SIP-1","status":"APPROVED","account":{"accountName":"Bayi Ltd"},"grandTotalAmount":1250},
  {"id":"o2","orderNo":"B2B-SIP-2","status":"approved","accountName":"Kuzey","grandTotalAmount":"10","currencyCode":"EUR"},
  {"id":"o3","status":"CONVERTED","account":{"accountName":"Ege"}}
])");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Puts the lists the wizard picks from straight into the workspace store, so the tests need no
// server answers for accounts, products or branches. Orders are different: open() serves them over
// HTTP because the tests count those reads.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(listOf(Json::parse(R"([
          {"id":"a1","accountName":"Bayi Ltd","accountType":"CUSTOMER"},
          {"id":"a2","accountName":"Tedarik","accountType":"SUPPLIER"}])")));
        // The sales price of 999 differs on purpose from the dealer price of 10 typed by
        // filledWizard(). If the list price reached the estimate, the expected ₺35,00 would no
        // longer come out. p2 carries its name under "name" instead of "productName".
        panel->core().products.assign(listOf(Json::parse(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","salesPrice":999},
          {"id":"p2","productCode":"VD-2","name":"Vida"}])")));
        panel->core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    }
    // This body runs before the base class and its members are destroyed, so requests still under
    // way can finish while the server and the panel exist.
    ~Fixture() { waitForClientIdle(*api); }

    // The rows have to be served before the module opens, since opening may already read them. The
    // awaited load makes sure that the cards are there on return. filterReadOnlyWhenApplied()
    // expects exactly one read after this call, and the query indexes in the tests count from it.
    B2bModule *open(const Json &rows = kRows)
    {
        serveList(kOrders, rows);
        B2bModule *screen = openModule<B2bModule>(QStringLiteral("b2b"));
        awaitTask(panel->sales().loadB2bOrders());
        return screen;
    }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
};

// Chooses an entry the way a user does. setCurrentIndex() does not emit activated(), which Qt
// keeps for user interaction, so the signal is sent by hand for code that listens to it. Without a
// value the first entry is taken, which in the status filter is the one that sends no status.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    // findData() gives -1 for a value that is not in the list. The failed check marks the test as
    // failed but leaves only this helper, so the caller goes on.
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Finds the card by the order id it shows, not by its position. The result is nullptr for an
// unknown id and the tests use it unchecked, so ask only for ids that were served.
B2bOrderCard *cardOf(B2bModule *screen, const QString &id)
{
    for (B2bOrderCard *card : screen->cards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// The product is picked first, so the price, minimum and quantity typed afterwards stand whatever
// the pick itself puts into the row. The texts go in as typed, which lets a test enter a value
// that will be refused.
void setRow(InvoiceLineEditor *row, const char *product, const char *price, const char *minimum, const char *quantity)
{
    pick(row->productCombo(), QString::fromLatin1(product));
    row->unitPriceField()->setText(QString::fromLatin1(price));
    row->minimumField()->setText(QString::fromLatin1(minimum));
    row->quantityField()->setText(QString::fromLatin1(quantity));
}

// The wizard with dealer a1 and two rows: p1 10 × 3 (minimum 1) and p2 2.5 × 2 (minimum 1).
B2bSetupOrderDialog *filledWizard(Fixture &f)
{
    auto *dialog = f.openDialog<B2bSetupOrderDialog>();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("b2bSetupDealer")), QStringLiteral("a1"));
    // The dialog opens with one empty row, so only the second row has to be added before it can be
    // filled.
    setRow(dialog->lineEditor(0), "p1", "10", "1", "3");
    dialog->addLineButton()->click();
    setRow(dialog->lineEditor(1), "p2", "2.5", "1", "2");
    return dialog;
}

// A field without an inner line edit counts as editable here.
bool readOnly(PanelTextField *field) { return field->lineEdit() && field->lineEdit()->isReadOnly(); }

} // namespace

// Each test builds its own Fixture, so no server script, store content or notice passes from one
// to the next. Q_OBJECT in a .cpp file is why the generated .moc file is included at the end.
class TestB2bModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void filterReadOnlyWhenApplied();
    void cardsAndConversion();
    void conversionLockedWhileItRuns();
    void wizardEstimateAndMinimum();
    void wizardRunChainsIds();
    void wizardResumesAfterFailedDealer();
    void wizardStopsOnAnswerWithoutId_data();
    void wizardStopsOnAnswerWithoutId();
    void wizardRefusesUnreadableCreditLimit();
    void wizardOffline();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls this after each test function and each data row, also after a failed one, where
// QVERIFY returned early and may have left a dialog open.
void TestB2bModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestB2bModule::filterReadOnlyWhenApplied()
{
    Fixture f;
    B2bModule *screen = f.open();
    QCOMPARE(f.readsOf(kOrders), 1);
    pick(screen->filterBar()->statusCombo(), QStringLiteral("APPROVED"));
    // Once the client is idle, a read started by the choice alone would have been counted, so the
    // unchanged count below shows that nothing was sent.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kOrders), 1);
    screen->filterBar()->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kOrders) == 2; }));
    // The index counts reads from 0, so 1 is the read made by the button and 0 the one from
    // open().
    QCOMPARE(f.queryOf(kOrders, 1), (QStringList{"limit=100", "offset=0", "status=APPROVED"}));
    // The server counts a request before the client has handled its answer. Waiting for the
    // loading flag keeps the next filter from being applied in the middle of this load.
    QVERIFY(waitUntil([&] { return !f.sales().b2bLoading.get(); }));
    pick(screen->filterBar()->statusCombo(), std::nullopt);
    screen->filterBar()->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kOrders) == 3; }));
    QCOMPARE(f.queryOf(kOrders, 2), (QStringList{"limit=100", "offset=0"}));
}

void TestB2bModule::cardsAndConversion()
{
    Fixture f;
    B2bModule *screen = f.open();
    B2bOrderCard *lower = cardOf(screen, QStringLiteral("o2"));
    // The label ignores case while the conversion does not: "approved" reads as "Onaylandı", yet
    // this card has no convert button.
    QCOMPARE(lower->statusBadge()->text(), QStringLiteral("Onaylandı"));
    QCOMPARE(lower->totalLabel()->text(), QStringLiteral("€10,00"));
    QVERIFY(!lower->convertButton());
    QVERIFY(!cardOf(screen, QStringLiteral("o3"))->convertButton());
    QCOMPARE(cardOf(screen, QStringLiteral("o3"))->texts().title, QStringLiteral("B2B Sipariş -"));
    QVERIFY(cardOf(screen, QStringLiteral("o1"))->convertButton());
    // The rights change while the screen is open. The convert button has to disappear from the
    // card without a new read, while the create button still exists and is merely hidden.
    f.grant({QStringLiteral("b2b.read")});
    QVERIFY(waitUntil([&] { return !cardOf(screen, QStringLiteral("o1"))->convertButton(); }));
    QVERIFY(!screen->findChild<QPushButton *>(QStringLiteral("b2bCreate"))->isVisible());
}

void TestB2bModule::conversionLockedWhileItRuns()
{
    Fixture f;
    // The tag makes the server keep this answer back until releaseAll(), so the conversion stays
    // in its running state for as long as the checks below need.
    ScriptedAnswer held = envelopeOk(Json{{"id", "q5"}});
    held.holdTag = QStringLiteral("convert");
    f.server.on("POST", apiRoute(kOrders + "/o1/convert-to-quote"), held);
    B2bModule *screen = f.open();
    cardOf(screen, QStringLiteral("o1"))->convertButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("convert")) == 1; }));
    // Pressed again while it runs: the action is off and a second call sends nothing.
    QVERIFY(!cardOf(screen, QStringLiteral("o1"))->convertButton()->isEnabled());
    // Qt ignores click() on a disabled button, so this line alone would prove little about the
    // module. The direct call after it goes past the button and tests the lock inside
    // convertOrder().
    cardOf(screen, QStringLiteral("o1"))->convertButton()->click();
    screen->convertOrder(QStringLiteral("o1"));
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.postsTo(kOrders + "/o1/convert-to-quote").size(), 1);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return !screen->converting(QStringLiteral("o1")); }));
    const QList<RecordedRequest> sent = f.postsTo(kOrders + "/o1/convert-to-quote");
    QCOMPARE(sent.size(), 1);
    // The body is an empty JSON object, not an empty body.
    QCOMPARE(QString::fromUtf8(sent.front().body), QStringLiteral("{}"));
    // Orders and quotes read again, both unfiltered, whatever the filter shows.
    QVERIFY(waitUntil([&] { return f.readsOf(kOrders) == 2 && f.readsOf(kQuotes) == 1; }));
    QCOMPARE(f.queryOf(kOrders, 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(f.queryOf(kQuotes, 0), (QStringList{"limit=100", "offset=0"}));
}

void TestB2bModule::wizardEstimateAndMinimum()
{
    Fixture f;
    B2bSetupOrderDialog *dialog = filledWizard(f);
    QVERIFY(namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCatalogCode"))
                ->text()
                .startsWith(QStringLiteral("B2B-")));
    // The order number takes over the digits of the catalogue code: mid(4) cuts off "B2B-", so
    // B2B-400123 goes with B2B-SIP-400123.
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCatalogName"))->text(),
             QStringLiteral("Bayi Fiyat Listesi"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupOrderNo"))->text(),
             QStringLiteral("B2B-SIP-")
                 + namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCatalogCode"))->text().mid(4));
    // 10 × 3 + 2.5 × 2 = 35, from the typed dealer prices.
    QCOMPARE(namedPart<QuoteTotal>(dialog, QStringLiteral("b2bSetupEstimate"))->amountText(), QStringLiteral("₺35,00"));

    // 4.99 is 0.01 under the minimum of 5, well outside the tolerance of 0.0001. The notice counts
    // rows from 1, so editor 0 is "1. satır".
    setRow(dialog->lineEditor(0), "p1", "10", "5", "4.99");
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Warning, QStringLiteral("Minimum Sipariş Miktarı"),
                     QStringLiteral("1. satırdaki sipariş miktarı katalog minimum miktarından düşük olamaz.")}));
    // The check runs before the first step, so a refused wizard leaves no catalogue behind.
    QVERIFY(f.changes().isEmpty());
}

void TestB2bModule::wizardRunChainsIds()
{
    Fixture f;
    f.server.on("POST", apiRoute(kCatalogs), envelopeOk(Json{{"id", "cat-1"}}));
    f.server.on("POST", apiRoute(kCustomers), envelopeOk(Json{{"id", "cus-1"}}));
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "ord-1"}}));
    B2bSetupOrderDialog *dialog = filledWizard(f);
    // Within the tolerance of the minimum.
    setRow(dialog->lineEditor(0), "p1", "10", "5", "4.99995");
    // The dialog may be deleted once it closes. The guarded pointer turns null then, and the wait
    // below accepts a deleted dialog as well as a hidden one.
    const QPointer<B2bSetupOrderDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    const QList<RecordedRequest> changes = f.changes();
    // The order of the calls matters as much as their number: the dealer needs the catalogue's id
    // and the order needs the dealer's id, so no step can be sent before the one ahead of it is
    // answered.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(QString::fromLatin1(changes[0].rawPath), apiRoute(kCatalogs));
    QCOMPARE(QString::fromLatin1(changes[1].rawPath), apiRoute(kCustomers));
    QCOMPARE(QString::fromLatin1(changes[2].rawPath), apiRoute(kOrders));
    QCOMPARE(textAt(changes[1].json(), "catalogId"), QStringLiteral("cat-1"));
    QCOMPARE(textAt(changes[2].json(), "customerId"), QStringLiteral("cus-1"));
    // The user gets one notice for the whole run, not one for each step.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("B2B Siparişi Oluşturuldu"));
}

void TestB2bModule::wizardResumesAfterFailedDealer()
{
    Fixture f;
    f.server.on("POST", apiRoute(kCatalogs), envelopeOk(Json{{"id", "cat-1"}}));
    // Two answers are scripted for the same route and are used in turn: the first dealer call gets
    // the 422, the call after resuming gets cus-1.
    f.server.on("POST", apiRoute(kCustomers),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Bayi bağlanamadı.")));
    f.server.on("POST", apiRoute(kCustomers), envelopeOk(Json{{"id", "cus-1"}}));
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "ord-1"}}));
    B2bSetupOrderDialog *dialog = filledWizard(f);
    dialog->saveButton()->click();
    // The request alone is not enough to wait for. The save button comes back only after the
    // failure has been handled, and the state checked below is set by then.
    QVERIFY(waitUntil([&] { return f.postsTo(kCustomers).size() == 1 && dialog->saveButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    // The catalogue exists: said so, and its fields no longer change.
    QVERIFY(namedPart<QLabel>(dialog, QStringLiteral("b2bSetupCreatedNote"))->isVisible());
    QVERIFY(namedPart<QLabel>(dialog, QStringLiteral("b2bSetupCreatedNote"))
                ->text()
                .startsWith(QStringLiteral("Katalog (")
                            + namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCatalogCode"))->text()));
    QVERIFY(readOnly(namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCatalogCode"))));
    // What is locked follows from which request carries it. Product, price and minimum went out
    // with the catalogue, which exists now, while the quantity belongs to the order and the dealer
    // to the failed step, so both can still be corrected.
    QVERIFY(readOnly(dialog->lineEditor(0)->unitPriceField()));
    QVERIFY(!dialog->lineEditor(0)->productCombo()->isEnabled());
    QVERIFY(!dialog->addLineButton()->isEnabled());
    QVERIFY(!readOnly(dialog->lineEditor(0)->quantityField()));
    QVERIFY(namedPart<QComboBox>(dialog, QStringLiteral("b2bSetupDealer"))->isEnabled());

    const QPointer<B2bSetupOrderDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    // No second catalogue; the dealer step sent again with its first key.
    QCOMPARE(f.postsTo(kCatalogs).size(), 1);
    const QList<RecordedRequest> dealers = f.postsTo(kCustomers);
    QCOMPARE(dealers.size(), 2);
    // The key stays the same because the dealer body did not change between the two tries.
    // b2bStepKey() hands out a new one as soon as the body differs.
    QCOMPARE(dealers[1].header("Idempotency-Key"), dealers[0].header("Idempotency-Key"));
    QCOMPARE(textAt(dealers[1].json(), "catalogId"), QStringLiteral("cat-1"));
    QCOMPARE(textAt(f.postsTo(kOrders).front().json(), "customerId"), QStringLiteral("cus-1"));
}

// The column "sent" is the number of changes that may reach the server: 1 when the catalogue
// answer stops the run, 2 when the dealer answer does.
void TestB2bModule::wizardStopsOnAnswerWithoutId_data()
{
    QTest::addColumn<QString>("catalogId");
    QTest::addColumn<QString>("dealerId");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("catalogue without id")
        << ""
        << "cus-1" << 1 << "Katalog yanıtında kayıt kimliği yok; bayi ve sipariş gönderilmedi.";
    // An id of blanks counts as no id, so a plain isEmpty() check in the dialog would not be
    // enough.
    QTest::newRow("catalogue with a blank id")
        << "  "
        << "cus-1" << 1 << "Katalog yanıtında kayıt kimliği yok; bayi ve sipariş gönderilmedi.";
    QTest::newRow("dealer without id") << "cat-1"
                                       << "" << 2 << "Bayi yanıtında kayıt kimliği yok; sipariş gönderilmedi.";
}

// A step whose answer names no record stops the run: nothing goes out with an empty id.
void TestB2bModule::wizardStopsOnAnswerWithoutId()
{
    QFETCH(QString, catalogId);
    QFETCH(QString, dealerId);
    QFETCH(int, sent);
    QFETCH(QString, message);
    Fixture f;
    // An empty id gives a successful answer with no "id" key at all, while a blank one is sent as
    // it stands. Both are successes at the HTTP level, so only the check of the content can stop
    // the run.
    const auto answer = [](const QString &id) {
        return envelopeOk(id.isEmpty() ? Json::object() : Json{{"id", id.toStdString()}});
    };
    f.server.on("POST", apiRoute(kCatalogs), answer(catalogId));
    f.server.on("POST", apiRoute(kCustomers), answer(dealerId));
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "ord-1"}}));
    const QPointer<B2bSetupOrderDialog> dialog = filledWizard(f);
    dialog->saveButton()->click();
    // Ends on a closed dialog too, so a run that wrongly goes through fails at the next check at
    // once instead of waiting for the timeout.
    QVERIFY(waitUntil([&] { return !dialog || (!f.notifier.notices.isEmpty() && dialog->saveButton()->isEnabled()); }));
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Error, QStringLiteral("Bayi Kurulumu Durdu"), message}));
    QCOMPARE(f.changes().size(), sent);
    // Gives a wrongly started next step time to arrive before the count is taken again.
    QTest::qWait(100);
    QCOMPARE(f.changes().size(), sent);
}

void TestB2bModule::wizardRefusesUnreadableCreditLimit()
{
    Fixture f;
    B2bSetupOrderDialog *dialog = filledWizard(f);
    // The comma is the decimal sign in what the user types and the point groups thousands, so this
    // English spelling does not read as a number. "10.000,00" would.
    namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCreditLimit"))->setText(QStringLiteral("10,000.00"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kredi Limiti Okunamadı"));
    QCOMPARE(f.notifier.notices.front().message, panelTypedNumberRefusal());
    // Focus can move a little after the notice, hence the wait. It lands on the inner input
    // widget, not on the PanelTextField around it.
    QVERIFY(waitUntil([&] {
        return QApplication::focusWidget()
               == namedPart<PanelTextField>(dialog, QStringLiteral("b2bSetupCreditLimit"))->input();
    }));
    QVERIFY(f.changes().isEmpty());
}

void TestB2bModule::wizardOffline()
{
    Fixture f;
    QVERIFY(f.listening);
    // These answers are scripted before the connection is cut and are used only later, when the
    // kept changes are sent.
    f.server.on("POST", apiRoute(kCatalogs), envelopeOk(Json{{"id", "cat-7"}}));
    f.server.on("POST", apiRoute(kCustomers), envelopeOk(Json{{"id", "cus-7"}}));
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "ord-7"}}));
    f.goOffline();
    B2bSetupOrderDialog *dialog = filledWizard(f);
    const QPointer<B2bSetupOrderDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    const std::vector<Json> kept = f.outboxBodies();
    QCOMPARE(kept.size(), std::size_t(3));
    QVERIFY(textAt(kept[1], "catalogId").startsWith(QStringLiteral("offline:")));
    QVERIFY(textAt(kept[2], "customerId").startsWith(QStringLiteral("offline:")));

    QVERIFY(f.server.resumeListening());
    awaitTask(f.api->syncPendingOfflineMutations());
    const QList<RecordedRequest> posts = f.changes();
    QCOMPARE(posts.size(), 3);
    QCOMPARE(textAt(posts[1].json(), "catalogId"), QStringLiteral("cat-7"));
    QCOMPARE(textAt(posts[2].json(), "customerId"), QStringLiteral("cus-7"));
}

void TestB2bModule::shellReachesTheModule()
{
    Fixture f;
    QVERIFY(f.switchShows<B2bModule>(QStringLiteral("b2b")));
    // The module has to be reachable in the professional frame as well as in the default one.
    QVERIFY(f.switchShows<B2bModule>(QStringLiteral("b2b"), PanelFrameKind::professional));
    bool inSidebar = false;
    // The sidebar and the quick command build their lists separately and name the module under
    // different keys, "key" here and "moduleKey" below, so each is checked by itself.
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("b2b");
    QVERIFY(inSidebar);
    bool inQuickCommand = false;
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("b2b");
    QVERIFY(inQuickCommand);
    B2bModule *screen = f.open();
    QVERIFY(labelTexts(screen->findChild<QWidget *>(QStringLiteral("b2bModuleHeader")), QString())
                .contains(QStringLiteral("Bayi veya kurumsal müşteriniz için özel fiyat kataloğu oluşturun, sipariş "
                                         "alın ve onaylı siparişi satış "
                                         "teklifine dönüştürün.")));
}

void TestB2bModule::screenshots()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("b2b-orders"), QSize(640, 900)));
    // The function builds a newly filled wizard on each call, so no picture depends on a dialog
    // left from an earlier one.
    QVERIFY(shootInBothThemes(QStringLiteral("b2b-wizard"), [&]() -> QWidget * { return filledWizard(f); }));
    // The host is narrowed before the wizard is built, so the dialog is laid out for this width
    // from the start.
    f.host.resize(620, 900);
    QVERIFY(shootInBothThemes(QStringLiteral("b2b-wizard-narrow"), [&]() -> QWidget * { return filledWizard(f); }));
}

KORVANE_TEST_MAIN(TestB2bModule)

} // namespace tst_b2bmodule
#include "tst_b2bmodule.moc"
