// The quote and dealer-order operations against the local server: each change's path, body,
// question, notice and the lists read again afterwards (unfiltered); a declined conversion that
// sends nothing; the wizard's steps quiet until the order reports, a step sent again under the
// key the caller gives (also after a refusal, offline), and the whole wizard kept offline with
// its local ids chained and replayed in order with the server's ids, keys unchanged.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/panelCli/panelChangePath.h"

namespace tst_panelquotesdealers {

using namespace korvane;
using namespace korvane::test;

namespace {

// Short paths without the part apiRoute adds; postsTo and readsOf add it themselves, so pass them
// these values and not a finished route.
const QString kQuotes = QStringLiteral("/companies/c1/quotes");
const QString kInvoices = QStringLiteral("/companies/c1/invoices");
const QString kOrders = QStringLiteral("/companies/c1/b2b/orders");
const QString kCatalogs = QStringLiteral("/companies/c1/b2b/catalogs");
const QString kCustomers = QStringLiteral("/companies/c1/b2b/customers");

// Grants the rights on construction and offers shortcuts for the recorded requests. The tests here
// therefore start with the quote, dealer and invoice rights and set up only answers and handlers.
struct Fixture : ChangesFixture
{
    Fixture()
    {
        // The invoice right is included because converting a quote also reloads the invoice list,
        // which quoteConversion waits for.
        const QStringList rights{"sales.quote.read", "sales.quote.manage", "b2b.read", "b2b.manage",
                                 "edoc.invoice.read"};
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
    }
    // Reloads started by a change store their answers in the cache: they end first.
    ~Fixture() { waitForClientIdle(*api); }

    // Holds refused attempts as well as accepted ones, so its size counts what was sent and not
    // what succeeded.
    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
    int readsOf(const QString &path) const { return server.countTo("GET", apiRoute(path)); }
    // Takes every method but GET on any path, so a check for emptiness also notices a change sent
    // to an unexpected address.
    QList<RecordedRequest> changes() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.method != "GET")
                found.append(request);
        }
        return found;
    }
    QString key(const RecordedRequest &request) const { return QString::fromLatin1(request.header("Idempotency-Key")); }
};

// The body as raw text: comparing it also fixes the order of the fields and the written-out nulls,
// which a JSON comparison would let pass.
QString bodyOf(const RecordedRequest &request) { return QString::fromUtf8(request.body); }

} // namespace

class TestPanelQuotesDealers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createQuoteTitles_data();
    void createQuoteTitles();
    void quoteConversion_data();
    void quoteConversion();
    void declinedConversionSendsNothing();
    void orderConversion();
    void setupStepsQuiet();
    void refusedStepSentAgainUnderItsKey();
    void offlineWizardReplaysInOrder();
};

// The title follows the document type in the body, while the message and the handler's answer are
// the same for both rows.
void TestPanelQuotesDealers::createQuoteTitles_data()
{
    QTest::addColumn<QString>("documentType");
    QTest::addColumn<QString>("title");
    QTest::newRow("quote") << "QUOTE"
                           << "Teklif Oluşturuldu";
    QTest::newRow("proforma") << "PROFORMA"
                              << "Proforma Oluşturuldu";
}

void TestPanelQuotesDealers::createQuoteTitles()
{
    QFETCH(QString, documentType);
    QFETCH(QString, title);
    Fixture f;
    f.server.on("POST", apiRoute(kQuotes), envelopeOk(Json{{"id", "q9"}}));
    Json body{{"accountId", "a1"}, {"documentType", toStd(documentType)}};
    QVERIFY(awaitTask(f.sales().createQuote(body)));
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, title, QStringLiteral("Belge taslak olarak kaydedildi.")}));
    QVERIFY(!f.key(f.postsTo(kQuotes).front()).isEmpty());
    // The list comes back without any filter.
    QVERIFY(waitUntil([&] { return f.readsOf(kQuotes) == 1; }));
    // The wait above has seen one read, so front() has an element to return.
    QCOMPARE(f.server.requestsTo("GET", apiRoute(kQuotes)).front().rawQuery, QByteArray("limit=100&offset=0"));
}

// The profile depends on the document type: EARSIVFATURA keeps its own name as the profile,
// EFATURA gets TEMELFATURA. The sender type is KAGIT in both rows. Without a warehouse the field
// is sent as null and is not left out.
void TestPanelQuotesDealers::quoteConversion_data()
{
    QTest::addColumn<QString>("documentType");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("body");
    QTest::newRow("e-archive, no warehouse")
        << "EARSIVFATURA"
        << ""
        << R"({"warehouseId":null,"documentType":"EARSIVFATURA","profile":"EARSIVFATURA","senderType":"KAGIT"})";
    QTest::newRow("e-invoice from w1")
        << "EFATURA"
        << "w1"
        << R"({"warehouseId":"w1","documentType":"EFATURA","profile":"TEMELFATURA","senderType":"KAGIT"})";
}

void TestPanelQuotesDealers::quoteConversion()
{
    QFETCH(QString, documentType);
    QFETCH(QString, warehouse);
    QFETCH(QString, body);
    Fixture f;
    f.server.on("POST", apiRoute(kQuotes + "/q1/convert-to-invoice"), envelopeOk(Json{{"id", "inv-1"}}));
    f.confirmer.answers = {true};
    // The table column is a plain QString, so an empty text stands for no warehouse and is turned
    // into an empty optional here; w1 is passed on as it is.
    std::optional<QString> warehouseId;
    if (!warehouse.isEmpty())
        warehouseId = warehouse;
    QVERIFY(awaitTask(f.sales().convertQuoteToInvoice(QStringLiteral("q1"), documentType, warehouseId)));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Fatura Taslağı Oluşturulsun mu?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Fatura Taslağı Oluştur"));
    const QList<RecordedRequest> sent = f.postsTo(kQuotes + "/q1/convert-to-invoice");
    // Checked before front() is used, and it also shows that one yes leads to one request.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bodyOf(sent.front()), body);
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, QStringLiteral("Fatura Taslağı Oluşturuldu"),
                     QStringLiteral("Teklif/proforma satış faturası taslağına dönüştürüldü.")}));
    // The source and the target list, the quotes unfiltered.
    QVERIFY(waitUntil([&] { return f.readsOf(kQuotes) == 1 && f.readsOf(kInvoices) == 1; }));
    QCOMPARE(f.server.requestsTo("GET", apiRoute(kQuotes)).front().rawQuery, QByteArray("limit=100&offset=0"));
}

// The single question shows that the user was asked, and changes() being empty shows that no
// change went out on any path. Declining is silent, so no notice appears.
void TestPanelQuotesDealers::declinedConversionSendsNothing()
{
    Fixture f;
    f.confirmer.answers = {false};
    QVERIFY(!awaitTask(f.sales().convertQuoteToInvoice(QStringLiteral("q1"), QStringLiteral("EFATURA"))));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QVERIFY(f.changes().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
}

// Both ends of the conversion are read again: the orders as the source and the quotes as the
// target.
void TestPanelQuotesDealers::orderConversion()
{
    Fixture f;
    f.server.on("POST", apiRoute(kOrders + "/o1/convert-to-quote"), envelopeOk(Json{{"id", "q5"}}));
    QVERIFY(awaitTask(f.sales().convertB2bOrderToQuote(QStringLiteral("o1"))));
    const QList<RecordedRequest> sent = f.postsTo(kOrders + "/o1/convert-to-quote");
    QCOMPARE(sent.size(), 1);
    // An empty JSON object is sent, not an empty body.
    QCOMPARE(bodyOf(sent.front()), QStringLiteral("{}"));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Teklif Oluşturuldu"),
                                                 QStringLiteral("Onaylı B2B siparişi satış teklifine dönüştürüldü.")}));
    QVERIFY(waitUntil([&] { return f.readsOf(kOrders) == 1 && f.readsOf(kQuotes) == 1; }));
    QCOMPARE(f.server.requestsTo("GET", apiRoute(kOrders)).front().rawQuery, QByteArray("limit=100&offset=0"));
    QCOMPARE(f.server.requestsTo("GET", apiRoute(kQuotes)).front().rawQuery, QByteArray("limit=100&offset=0"));
    // A blank id names no order: nothing goes.
    QVERIFY(!awaitTask(f.sales().convertB2bOrderToQuote(QStringLiteral(" "))));
    // The count still holds the first conversion, so one means that the blank id added nothing.
    QCOMPARE(f.changes().size(), 1);
}

// The three steps share one fixture, so notices add up: none after the catalog, one error after
// the refused customer, then the order's success behind it. Only the last step reports success,
// while a refusal is shown at any step.
void TestPanelQuotesDealers::setupStepsQuiet()
{
    Fixture f;
    f.server.on("POST", apiRoute(kCatalogs), envelopeOk(Json{{"id", "cat-1"}, {"code", "B2B-1"}}));
    // The step returns the created record and not just a yes or no, since the next step needs its
    // id.
    const std::optional<Json> catalog =
        awaitTask(f.sales().createB2bCatalog(Json{{"code", "B2B-1"}}, QStringLiteral("key-catalog")));
    QVERIFY(catalog);
    QCOMPARE(textAt(*catalog, "id"), QStringLiteral("cat-1"));
    // No notice of its own, the caller's key on the wire.
    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.key(f.postsTo(kCatalogs).front()), QStringLiteral("key-catalog"));

    f.server.on("POST", apiRoute(kCustomers),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Cari zaten bağlı.")));
    // No key is given here, as the argument may be left out; the wizard passes one so that a step
    // can be repeated under it.
    QVERIFY(!awaitTask(f.sales().createB2bCustomer(Json{{"catalogId", "cat-1"}})));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);

    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "o1"}}));
    QVERIFY(awaitTask(f.sales().createB2bOrder(Json{{"customerId", "cus-1"}})));
    // Read with back(), because the error of the customer step is still at the front of the list.
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("B2B Siparişi Oluşturuldu"),
                                                QStringLiteral("Bayi siparişi taslak olarak kaydedildi.")}));
    QVERIFY(waitUntil([&] { return f.readsOf(kOrders) == 1; }));
}

// Covers a step that is first refused by the server and then repeated offline. The refusal must
// not use up the key: the second attempt is stored under key-dealer like a new change.
void TestPanelQuotesDealers::refusedStepSentAgainUnderItsKey()
{
    Fixture f;
    QVERIFY(f.listening);
    // Two answers for the same route, used in turn: the first POST gets the 422, the replay gets
    // the success.
    f.server.on("POST", apiRoute(kCustomers),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Katalog bulunamadı.")));
    f.server.on("POST", apiRoute(kCustomers), envelopeOk(Json{{"id", "cus-1"}}));
    const Json body{{"accountId", "a1"}, {"catalogId", "cat-1"}};
    QVERIFY(!awaitTask(f.sales().createB2bCustomer(body, QStringLiteral("key-dealer"))));

    // Sent again under the same key while the server cannot be reached: kept, not lost behind
    // the refused first attempt, and replayed with that key.
    f.goOffline();
    const std::optional<Json> dealer = awaitTask(f.sales().createB2bCustomer(body, QStringLiteral("key-dealer")));
    QVERIFY(dealer);
    // The local id is "offline:" followed by the key of the step, so key-dealer gives
    // offline:key-dealer.
    QCOMPARE(textAt(*dealer, "id"), QStringLiteral("offline:key-dealer"));
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    // The server has to listen again before the sync, or the replay would have nothing to reach.
    QVERIFY(f.server.resumeListening());
    awaitTask(f.api->syncPendingOfflineMutations());
    const QList<RecordedRequest> sent = f.postsTo(kCustomers);
    // One refused attempt and one replay; the offline call itself did not reach the server.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(f.key(sent[0]), QStringLiteral("key-dealer"));
    QCOMPARE(f.key(sent[1]), QStringLiteral("key-dealer"));
    QCOMPARE(bodyOf(sent[1]), QString::fromStdString(body.dump()));
}

// Each step's local id goes into the body of the next. The catalog k-cat gives offline:k-cat,
// which the dealer sends as catalogId; the dealer gives offline:k-cus, which the order sends as
// customerId. On replay these become cat-7 and cus-7, which works only if the steps are sent in
// the order they were made.
void TestPanelQuotesDealers::offlineWizardReplaysInOrder()
{
    Fixture f;
    QVERIFY(f.listening);
    // The handlers are set before going offline but answer only during the replay; their ids
    // differ from the local ones, so a replacement can be recognised.
    f.server.on("POST", apiRoute(kCatalogs), envelopeOk(Json{{"id", "cat-7"}}));
    f.server.on("POST", apiRoute(kCustomers), envelopeOk(Json{{"id", "cus-7"}}));
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "ord-7"}}));
    f.goOffline();

    const std::optional<Json> catalog =
        awaitTask(f.sales().createB2bCatalog(Json{{"code", "B2B-1"}}, QStringLiteral("k-cat")));
    QVERIFY(catalog);
    const QString catalogId = textAt(*catalog, "id");
    QCOMPARE(catalogId, QStringLiteral("offline:k-cat"));
    const std::optional<Json> dealer =
        awaitTask(f.sales().createB2bCustomer(Json{{"accountId", "a1"}, {"catalogId", toStd(catalogId)}},
                                              QStringLiteral("k-cus")));
    QVERIFY(dealer);
    const QString customerId = textAt(*dealer, "id");
    QCOMPARE(customerId, QStringLiteral("offline:k-cus"));
    QVERIFY(awaitTask(f.sales().createB2bOrder(Json{{"customerId", toStd(customerId)}}, QStringLiteral("k-ord"))));
    // One notice for the run: the queued one, never the done text.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.outboxBodies().size(), std::size_t(3));

    QVERIFY(f.server.resumeListening());
    awaitTask(f.api->syncPendingOfflineMutations());
    // One pattern for all three routes keeps the requests in a single list, where their order can
    // be checked; separate lists for each path would lose it.
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies/c1/b2b/**")));
    QCOMPARE(posts.size(), 3);
    QCOMPARE(QString::fromLatin1(posts[0].rawPath), apiRoute(kCatalogs));
    QCOMPARE(QString::fromLatin1(posts[1].rawPath), apiRoute(kCustomers));
    QCOMPARE(QString::fromLatin1(posts[2].rawPath), apiRoute(kOrders));
    // The server's id from the first answer has replaced offline:k-cat in the stored dealer body.
    QCOMPARE(textAt(posts[1].json(), "catalogId"), QStringLiteral("cat-7"));
    QCOMPARE(textAt(posts[2].json(), "customerId"), QStringLiteral("cus-7"));
    QCOMPARE((QStringList{f.key(posts[0]), f.key(posts[1]), f.key(posts[2])}),
             (QStringList{"k-cat", "k-cus", "k-ord"}));
}

KORVANE_TEST_MAIN(TestPanelQuotesDealers)

} // namespace tst_panelquotesdealers
#include "tst_panelquotesdealers.moc"
