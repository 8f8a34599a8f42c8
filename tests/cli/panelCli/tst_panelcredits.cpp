// The e-document credit operations against the local server: a package order's body, key, notice
// and the credits read again; a refused order; a retried order, notice and cancellation under the
// key of their first attempt until an answer settles it; the payment notice's path and body with
// the credits read again before it answers; the cancellation without a body; and all three
// refused offline with the online-only text, nothing kept in the outbox and nothing read again.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/rules/creditRules.h"
#include "support/testTimeZone.h"

namespace tst_panelcredits {

using namespace korvane;
using namespace korvane::test;

namespace {

// This path is both the POST target for a new order and one of the four GET reads, so requests to
// it have to be told apart by method.
const QString kOrders = QStringLiteral("/companies/c1/e-document/orders");
const QString kTariffs = QStringLiteral("/companies/c1/e-document/tariffs");
const QString kCredits = QStringLiteral("/companies/c1/e-document/credits");
const QString kCounter = QStringLiteral("/companies/c1/e-document/counter");
const QString kOnlineOnly = QStringLiteral("Bu işlem canlı dış servis, ödeme, güvenlik veya sunucu altyapısı "
                                           "gerektirdiği için çevrimdışı yapılamaz. İnternet bağlantısı geldiğinde "
                                           "tekrar deneyin.");

// An operation may answer while its credit reads are still running, as a new order does. The
// destructor body runs before the base class is torn down, so the wait ends those requests while
// the server and the client still exist.
struct Fixture : ChangesFixture
{
    ~Fixture() { waitForClientIdle(*api); }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
    int readsOf(const QString &path) const { return server.countTo("GET", apiRoute(path)); }
    // A sum over the four reads: 4 is expected after one full round and 0 when nothing was read.
    // It does not show their order, which `orderSent` checks by itself.
    int creditReads() const { return readsOf(kTariffs) + readsOf(kOrders) + readsOf(kCredits) + readsOf(kCounter); }
};

QString keyOf(const RecordedRequest &request) { return QString::fromLatin1(request.header("Idempotency-Key")); }

// Untidy on purpose: " try" must be sent as "TRY" and the reference without its outer blanks. The
// order id belongs in the path and does not appear in the body. `paidAt` is local time, so its UTC
// form depends on the zone set in `initTestCase`.
CreditPaymentNotice januaryNotice()
{
    CreditPaymentNotice notice;
    notice.amount = 250;
    notice.currencyCode = QStringLiteral(" try");
    notice.externalReference = QStringLiteral(" EFT-2026-000123 ");
    notice.orderId = QStringLiteral("o1");
    notice.paidAt = QDateTime(QDate(2026, 1, 5), QTime(9, 30));
    notice.paymentMethod = QStringLiteral("BANK_TRANSFER");
    return notice;
}

// Orders a package, reports the payment of "o1" or cancels "o1"; true when the operation said it
// was done (a cancellation says nothing: false).
bool runAction(Fixture &f, const QString &action, std::shared_ptr<RetrySafeActionKey> key = {})
{
    if (action == u"order")
        return awaitTask(f.sales().createCreditOrder(5, QStringLiteral("T1"), key));
    if (action == u"notice")
        return awaitTask(f.sales().submitCreditPaymentNotice(januaryNotice(), key));
    // The cancellation's task has no result, so false is fixed here and says nothing about
    // success. Tests that run all three actions judge a cancellation by its notices and requests.
    awaitTask(f.sales().cancelCreditOrder(QStringLiteral("o1"), key));
    return false;
}

} // namespace

class TestPanelCredits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests. Istanbul is three hours ahead of UTC, so 09:30 in
    // `januaryNotice` becomes 06:30Z in the expected body; with the machine's own zone the result
    // would vary.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void orderSent();
    void refusedOrderReadsNothing();
    void retriedActionKeepsItsKey_data();
    void retriedActionKeepsItsKey();
    void noticeReadsCreditsBeforeAnswering();
    void cancelWithoutBody();
    void offlineRefused_data();
    void offlineRefused();
    void lostAnswerIsNotKnown_data();
    void lostAnswerIsNotKnown();
    void ownTextWithoutServerMessage_data();
    void ownTextWithoutServerMessage();
};

// Follows one order from the call to the credits read after it. The server's message becomes the
// notice text, under the client's own title.
void TestPanelCredits::orderSent()
{
    const QString message = QStringLiteral("Talep T-1 açıldı.");
    Fixture f;
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "o9"}}, message));
    QVERIFY(awaitTask(f.sales().createCreditOrder(100, QStringLiteral("T100"))));
    const QList<RecordedRequest> posts = f.postsTo(kOrders);
    QCOMPARE(posts.size(), 1);
    // Compared as text, so the order of the members counts too: the tariff code comes first
    // although the call takes the quantity first.
    QCOMPARE(QString::fromUtf8(posts[0].body), QStringLiteral(R"({"tariffCode":"T100","creditQty":100})"));
    QVERIFY(keyOf(posts[0]).startsWith(QStringLiteral("korvane-")));
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Success, QStringLiteral("Kontör Talebi Oluşturuldu"), message}}));
    // The four reads follow, one after the other, in their order.
    QVERIFY(waitUntil([&] { return f.readsOf(kCounter) == 1; }));
    QStringList reads;
    // The list also holds the POST, hence the filter. The last path segment is enough to name a
    // read: ".../e-document/orders" gives "orders".
    for (const RecordedRequest &request : f.server.requests())
        if (request.method == "GET")
            reads.append(QString::fromLatin1(request.rawPath).section(u'/', -1));
    QCOMPARE(reads, (QStringList{"tariffs", "orders", "credits", "counter"}));
}

// A 422 settles the order as refused: false, one error notice and no credit reads, as nothing has
// changed on the server.
void TestPanelCredits::refusedOrderReadsNothing()
{
    Fixture f;
    f.server.on("POST", apiRoute(kOrders),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tarife geçersiz.")));
    QVERIFY(!awaitTask(f.sales().createCreditOrder(100, QStringLiteral("T100"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // After a successful order the reads come later than the answer, so a zero counted right away
    // would not rule them out.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.creditReads(), 0);
}

// Each action has its own path, but the rule for the key is the same for all three.
void TestPanelCredits::retriedActionKeepsItsKey_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::newRow("order") << "order" << kOrders;
    QTest::newRow("notice") << "notice" << kOrders + "/o1/payment-notice";
    QTest::newRow("cancel") << "cancel" << kOrders + "/o1/cancel";
}

void TestPanelCredits::retriedActionKeepsItsKey()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    Fixture f;
    // The route gives its answers in the order they are added: a 503 to the first attempt, then
    // success to the second and third.
    f.server.on("POST", apiRoute(path), envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Geçici.")));
    f.server.on("POST", apiRoute(path), envelopeOk(Json::object()));
    f.server.on("POST", apiRoute(path), envelopeOk(Json::object()));
    // One key object is shared by all the attempts, as it is the object that remembers the key
    // between calls. A fresh one for each attempt would lose the key the retry has to repeat.
    auto key = std::make_shared<RetrySafeActionKey>();
    const auto attempt = [&] { runAction(f, action, key); };
    attempt(); // the server failed: the same action next time
    attempt(); // done: a new press is a new action
    attempt();
    const QList<RecordedRequest> posts = f.postsTo(path);
    // Three attempts make exactly three posts, so a 503 is not sent again within one attempt. The
    // first two carry the same key, which lets the server see one action; the success retires it,
    // and the third gets a new one.
    QCOMPARE(posts.size(), 3);
    QCOMPARE(keyOf(posts[1]), keyOf(posts[0]));
    QVERIFY(keyOf(posts[2]) != keyOf(posts[1]));
}

void TestPanelCredits::noticeReadsCreditsBeforeAnswering()
{
    Fixture f;
    f.server.on("POST", apiRoute(kOrders + "/o1/payment-notice"), envelopeOk(Json::object(), QStringLiteral("Alındı")));
    // The order comes back with a payment already marked SUBMITTED, a state that can reach the
    // store only through the read that follows the notice.
    f.server.on("GET", apiRoute(kOrders),
                envelopeOk(
                    Json{{"orders", Json::array({Json{{"id", "o1"}, {"payment", {{"status", "SUBMITTED"}}}}})}}));
    // No key object is passed; the request must carry an idempotency key all the same, as checked
    // below.
    QVERIFY(awaitTask(f.sales().submitCreditPaymentNotice(januaryNotice())));
    // Already read when the call answers: the dialog closes on the new payment state.
    QCOMPARE(f.creditReads(), 4);
    QCOMPARE(creditPaymentStatus(f.sales().edocCreditOrders.get().at(0)), QStringLiteral("SUBMITTED"));
    const RecordedRequest sent = f.postsTo(kOrders + "/o1/payment-notice").front();
    // Shows the tidied values: "TRY", the trimmed reference and the payment time in UTC with
    // milliseconds.
    QCOMPARE(QString::fromUtf8(sent.body),
             QStringLiteral(R"({"amount":250,"currencyCode":"TRY","paymentMethod":"BANK_TRANSFER",)"
                            R"("externalReference":"EFT-2026-000123","paidAt":"2026-01-05T06:30:00.000Z",)"
                            R"("metadata":{"source":"KORVANE_DESKTOP"}})"));
    QVERIFY(!keyOf(sent).isEmpty());
    // The server's message "Alındı" is not shown: a payment notice uses its own text, which tells
    // the user that the credits come only after verification. An order or a cancellation shows the
    // server's message when there is one.
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Success, QStringLiteral("Ödeme Bildirimi Gönderildi"),
                             QStringLiteral("Ödeme bildiriminiz inceleme için iletildi. Kontör, platform "
                                            "doğrulamasından sonra tanımlanacaktır.")}}));
}

void TestPanelCredits::cancelWithoutBody()
{
    const QString message = QStringLiteral("Sipariş iptal edildi.");
    Fixture f;
    f.server.on("POST", apiRoute(kOrders + "/o1/cancel"), envelopeOk(Json::object(), message));
    awaitTask(f.sales().cancelCreditOrder(QStringLiteral("o1")));
    const QList<RecordedRequest> posts = f.postsTo(kOrders + "/o1/cancel");
    QCOMPARE(posts.size(), 1);
    // Truly empty, not `{}` as for a snapshot without a date.
    QVERIFY(posts[0].body.isEmpty());
    // The operation itself asks for no confirmation, so a caller that wants one has to ask before
    // calling it.
    QCOMPARE(f.confirmer.asked.size(), 0);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, QStringLiteral("Kontör Talebi"), message}}));
    // Counted without waiting: unlike a new order, a cancellation returns only after its reads are
    // done.
    QCOMPARE(f.creditReads(), 4);

    // A blank id sends nothing at all.
    awaitTask(f.sales().cancelCreditOrder(QStringLiteral("  ")));
    // The pattern takes in every POST path, so a request to a malformed one would be counted too.
    // The 1 is the cancellation sent above.
    QCOMPARE(f.server.countTo("POST", apiRoute(QStringLiteral("/**"))), 1);
}

void TestPanelCredits::offlineRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("order") << "order";
    QTest::newRow("notice") << "notice";
    QTest::newRow("cancel") << "cancel";
}

// All three actions need the live server, so offline they are refused rather than queued: one
// error notice, an empty outbox and no reads.
void TestPanelCredits::offlineRefused()
{
    QFETCH(QString, action);
    Fixture f;
    // An order is put in the store first, so the size check at the end shows that the refusal did
    // not clear the list.
    f.sales().edocCreditOrders.assign({Json{{"id", "o1"}, {"status", "PENDING_PAYMENT"}}});
    f.goOffline();
    QVERIFY(!runAction(f, action));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    QCOMPARE(f.notifier.notices.front().message, kOnlineOnly);
    QVERIFY(f.outboxBodies().empty());
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.creditReads(), 0);
    QCOMPARE(f.sales().edocCreditOrders.get().size(), std::size_t(1));
}

void TestPanelCredits::lostAnswerIsNotKnown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::newRow("order") << "order" << kOrders;
    QTest::newRow("notice") << "notice" << kOrders + "/o1/payment-notice";
    QTest::newRow("cancel, without a body") << "cancel" << kOrders + "/o1/cancel";
}

// Sent and never answered: the order, notice or cancellation may exist, so the user is not told
// the action needs a connection. The credits are read again before the operation answers.
void TestPanelCredits::lostAnswerIsNotKnown()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    Fixture f;
    // The server takes the request and then drops the connection, so the client cannot know
    // whether the action was carried out.
    ScriptedAnswer lost;
    lost.dropBeforeAnswer = true;
    f.server.on("POST", apiRoute(path), lost);
    QVERIFY(!runAction(f, action));
    QVERIFY(!f.postsTo(path).isEmpty()); // the network layer may send it once more on a new connection
    // A warning, neither an error nor a success: calling it failed could lead the user to order or
    // pay twice.
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Warning, QStringLiteral("İşlem Sonucu Bilinmiyor"),
                             QStringLiteral("Bu işlem sunucuda hâlâ tamamlanıyor. Korvane kısa süre sonra otomatik "
                                            "olarak tekrar kontrol edecek.")}}));
    // The reads are what may reveal whether the action went through. They are finished when the
    // operation returns, so no wait is needed.
    QCOMPARE(f.creditReads(), 4);
    // The connection was lost in mid-request, yet the action is not kept for a later replay.
    QVERIFY(f.outboxBodies().empty());
}

// Only the order and the cancellation fall back to a text of their own. The payment notice shows
// its fixed text even when the server sends a message, as `noticeReadsCreditsBeforeAnswering`
// checks.
void TestPanelCredits::ownTextWithoutServerMessage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("order") << "order" << kOrders << "Kontör Talebi Oluşturuldu"
                           << "Paket talebi oluşturuldu.";
    QTest::newRow("cancel") << "cancel" << kOrders + "/o1/cancel"
                            << "Kontör Talebi"
                            << "Talep iptal edildi.";
}

void TestPanelCredits::ownTextWithoutServerMessage()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    f.server.on("POST", apiRoute(path), envelopeOk(Json::object()));
    // The result is ignored because a cancellation gives false even when it succeeds; the single
    // success notice is the proof for both rows.
    runAction(f, action);
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
}

KORVANE_TEST_MAIN(TestPanelCredits)

} // namespace tst_panelcredits
#include "tst_panelcredits.moc"
