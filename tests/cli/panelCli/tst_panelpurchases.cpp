// Accounting periods and supplier purchase documents against the local server: a new period,
// the closing and reopening of a period with their note, confirmation and reloads, a purchase
// draft saved, read, posted and reversed with their confirmations, flags, reasons and refusals.
#include "cli/panelCli/panelChangePath.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelpurchases {

using namespace korvane;
using namespace korvane::test;

namespace {

// These leave out whatever apiRoute puts in front, so handlers and rawPath checks wrap them in
// apiRoute, while lines from requestLines are compared in this short form.
const QString kPeriods = QStringLiteral("/companies/c1/accounting/periods");
const QString kPurchases = QStringLiteral("/companies/c1/accounting/purchases");

// Written as requestLines gives them: method, one space, path and query. The journal and purchase
// lines are matched whole, so a leftover filter or another page size would keep the wait from
// ending in success.
const QString kPeriodsReload = QStringLiteral("GET /companies/c1/accounting/periods");
const QString kJournalReload = QStringLiteral("GET /companies/c1/accounting/journals?limit=200&offset=0");
const QString kPurchasesReload = QStringLiteral("GET /companies/c1/accounting/purchases?limit=100&offset=0");
// Has no query because it is only used as a prefix: the stock reload may carry any paging behind
// it.
const QString kStockReload = QStringLiteral("GET /companies/c1/stock/balances");

// Call this before the operation under test, since the rights held at that time decide which lists
// are reloaded afterwards, as postingReloadsStockOnlyWithItsRight shows.
void grant(ChangesFixture &f, const QStringList &keys)
{
    f.core().permissions.assign(std::vector<QString>(keys.cbegin(), keys.cend()));
}

// Reloads are started, not awaited: wait until the request shows up.
bool waitForRequest(ChangesFixture &f, const QString &line)
{
    // The match is on the whole line, and the full record is searched on each try, so a request
    // that arrived before the wait began counts too.
    return waitUntil([&] { return f.requestLines().contains(line); });
}

// For reloads whose query is not part of the check: with the start "GET
// /companies/c1/stock/balances", a line that goes on with "?limit=..." is found as well. Use
// waitForRequest where the paging or the lack of a filter matters.
bool waitForRequestStartingWith(ChangesFixture &f, const QString &start)
{
    return waitUntil([&] {
        for (const QString &line : f.requestLines())
            if (line.startsWith(start))
                return true;
        return false;
    });
}

// Searches from the newest request backwards, because the reload GETs may already be recorded
// behind the change and the last request need not be the POST. The result is a copy that outlives
// the local list. It is empty when no POST arrived, so callers check it with QVERIFY before they
// read from it.
std::optional<RecordedRequest> lastPost(const ChangesFixture &f)
{
    // One list is held for the whole loop, so that crbegin and crend belong to the same container.
    const QList<RecordedRequest> requests = f.server.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method == "POST")
            return *it;
    }
    return std::nullopt;
}

// The stock right in the second set is there for the reload after a posting; the test for its
// absence builds its own list without it.
const QStringList kPeriodManager = {QStringLiteral("accounting.read"), QStringLiteral("accounting.period.manage")};
const QStringList kPurchaseManager = {QStringLiteral("accounting.read"), QStringLiteral("accounting.purchase.manage"),
                                      QStringLiteral("inventory.stock.read")};

} // namespace

class TestPanelPurchases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodCreated();
    void periodRefused();
    void periodChange_data();
    void periodChange();
    void periodChangeDeclinedSendsNothing();
    void periodChangeRefusedReloadsNothing();
    void periodCloseQueuedCountsAsSuccess();
    void purchaseCreated();
    void purchaseRefused();
    void purchaseRead_data();
    void purchaseRead();
    void postingConfirmedAndSent();
    void postingDeclinedSendsNothing();
    void postingReloadsStockOnlyWithItsRight();
    void postingQueuedCountsAsSuccess();
    void reversalReason_data();
    void reversalReason();
    void reversalRefusedForMissingStock();
};

void TestPanelPurchases::periodCreated()
{
    ChangesFixture f;
    // Checked first in each test: QVERIFY leaves the function when it fails, so a server without a
    // port is reported here and not as a puzzling failure further down.
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    f.server.on("POST", apiRoute(kPeriods), envelopeOk(Json{{"id", "p9"}}, {}, 201));
    const Json body = Json::parse(R"({"code":"2026","name":"2026 Muhasebe Dönemi","startDate":"2026-01-01",
        "endDate":"2026-12-31"})");

    QVERIFY(awaitTask(f.finance().createAccountingPeriod(body)));

    const std::optional<RecordedRequest> post = lastPost(f);
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kPeriods));
    QCOMPARE_JSON(post->json(), body);
    // The caller passes no key, so its value cannot be known here; only its presence is checked.
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    // Nothing is asked first.
    QCOMPARE(f.confirmer.asked.size(), 0);
    // Comparing the whole list also proves that there was exactly one notice.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Muhasebe Dönemi Oluşturuldu"),
                                                 QStringLiteral("Yeni dönem kullanıma hazır.")}}));
    QVERIFY(waitForRequest(f, kPeriodsReload));
}

void TestPanelPurchases::periodRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    f.server.on("POST", apiRoute(kPeriods),
                envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Dönem çakışıyor.")));

    // A body with only a code is enough, since the refusal comes from the prepared 409 and not
    // from the content.
    QVERIFY(!awaitTask(f.finance().createAccountingPeriod(Json::parse(R"({"code":"2026"})"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Wait for the client to go idle before looking at the requests. A reload started by mistake
    // might not have reached the server yet, and the exact list below would then pass for the
    // wrong reason.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/accounting/periods")});
}

// The note is trimmed, and what is left empty goes out as an explicit null, neither as "" nor as a
// missing field. So three blanks give {"reason":null}, and "  Yıl sonu  " gives {"reason":"Yıl
// sonu"}. Closing and reopening follow the same rule.
void TestPanelPurchases::periodChange_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("close with no note") << true << QString() << QByteArray(R"({"reason":null})");
    QTest::newRow("close with blanks only") << true << QStringLiteral("   ") << QByteArray(R"({"reason":null})");
    QTest::newRow("close with a note") << true << QStringLiteral("  Yıl sonu  ")
                                       << QByteArray(R"({"reason":"Yıl sonu"})");
    QTest::newRow("reopen with no reason") << false << QString() << QByteArray(R"({"reason":null})");
    QTest::newRow("reopen with a reason")
        << false << QStringLiteral(" Düzeltme ") << QByteArray(R"({"reason":"Düzeltme"})");
}

// Runs both directions through one body: close picks the route, the method, the expected question
// and the expected notice. The id "p/1" holds a slash on purpose, because pasted into the path
// unescaped it would become two segments.
void TestPanelPurchases::periodChange()
{
    QFETCH(bool, close);
    QFETCH(QString, note);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    f.confirmer.answers = {true};
    // The wildcard leaves the form of the id open, so that a wrongly escaped id is caught by the
    // path comparison below, which shows the path that was really sent.
    f.server.on("POST", apiRoute(kPeriods + (close ? QStringLiteral("/*/close") : QStringLiteral("/*/reopen"))),
                envelopeOk(Json{{"id", "p/1"}}));

    const bool done = close ? awaitTask(f.finance().closeAccountingPeriod(QStringLiteral("p/1"), note))
                            : awaitTask(f.finance().reopenAccountingPeriod(QStringLiteral("p/1"), note));

    QVERIFY(done);
    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    if (close) {
        QCOMPARE(asked.title, QStringLiteral("Muhasebe Dönemi Kapatılsın mı?"));
        QCOMPARE(asked.message, QStringLiteral("Dönem kapanışı gelir ve gider hesaplarını kapatabilir ve kapanış "
                                               "yevmiyesi oluşturabilir. Bu mali bir işlemdir."));
        QCOMPARE(asked.confirmText, QStringLiteral("Dönemi Kapat"));
    } else {
        QCOMPARE(asked.title, QStringLiteral("Muhasebe Dönemi Yeniden Açılsın mı?"));
        QCOMPARE(asked.message, QStringLiteral("Kapanış kaydı terslenerek dönem yeniden işlem kabul edecek duruma "
                                               "getirilecektir."));
        QCOMPARE(asked.confirmText, QStringLiteral("Dönemi Yeniden Aç"));
    }
    const std::optional<RecordedRequest> post = lastPost(f);
    QVERIFY(post);
    // The identifier stays one path segment.
    QCOMPARE(QString::fromLatin1(post->rawPath),
             apiRoute(kPeriods + (close ? QStringLiteral("/p%2F1/close") : QStringLiteral("/p%2F1/reopen"))));
    // Compared as raw bytes, so the null must be written out and no further field may slip in.
    QCOMPARE(post->body, body);
    const QByteArray key = post->header("Idempotency-Key");
    // The emptiness check has to stand before the comparison of the two headers, as two empty
    // values would also be equal.
    QVERIFY(!key.isEmpty());
    QCOMPARE(post->header("X-Korvane-Offline-Mutation-Id"), key);
    QCOMPARE(f.notifier.notices,
             QList<Notice>({close ? Notice{NoticeType::Success, QStringLiteral("Muhasebe Dönemi Kapatıldı"),
                                           QStringLiteral("Dönem kapanış işlemi tamamlandı.")}
                                  : Notice{NoticeType::Success, QStringLiteral("Muhasebe Dönemi Açıldı"),
                                           QStringLiteral("Dönem yeniden işlem kabul edecek duruma getirildi.")}}));
    // The periods, the journals without any filter (a closing entry may have been written)
    // and the dashboard are read again.
    QVERIFY(waitForRequest(f, kPeriodsReload));
    // The full line is required here, so a journal reload with an added filter or another offset
    // would not satisfy the wait.
    QVERIFY(waitForRequest(f, kJournalReload));
    // The dashboard is followed through the probe and not through a request line. A single entry
    // means one reload, for company c1.
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

void TestPanelPurchases::periodChangeDeclinedSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    // One answer for each question, in the order of the two calls below.
    f.confirmer.answers = {false, false};

    QVERIFY(!awaitTask(f.finance().closeAccountingPeriod(QStringLiteral("p1"), QString())));
    QVERIFY(!awaitTask(f.finance().reopenAccountingPeriod(QStringLiteral("p1"), QString())));

    // Two questions prove that both calls were stopped by the answer and not by something earlier.
    QCOMPARE(f.confirmer.asked.size(), 2);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    // A declined change must not be kept for later either, or it would be sent at the next sync in
    // spite of the refusal.
    QCOMPARE(f.outboxBodies().size(), std::size_t(0));
    QCOMPARE(f.notifier.notices, QList<Notice>());
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

void TestPanelPurchases::periodChangeRefusedReloadsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    f.confirmer.answers = {true};
    // The id p1 has nothing to escape, so the handler can name the exact path.
    f.server.on("POST", apiRoute(kPeriods + QStringLiteral("/p1/close")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Açık taslak belgeler var.")));

    // The question is answered with yes and the note is valid, so the 422 from the server is what
    // makes the call fail.
    QVERIFY(!awaitTask(f.finance().closeAccountingPeriod(QStringLiteral("p1"), QStringLiteral("Yıl sonu"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(waitForClientIdle(*f.api));
    // The exact list rules out every reload at once: neither periods nor journals are read after a
    // refusal.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/accounting/periods/p1/close")});
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

// Offline, the call still returns true, because the change has been stored in the outbox. No
// handler is set up, since the server is not meant to be reached.
void TestPanelPurchases::periodCloseQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPeriodManager);
    f.confirmer.answers = {true};
    // Goes offline only after the rights and the answer are in place and before the call, so that
    // the whole change meets an unreachable server.
    f.goOffline();

    // The note is two blanks, to show that it is trimmed before the change is stored: the outbox
    // already holds null, and the later replay needs no further treatment.
    QVERIFY(awaitTask(f.finance().closeAccountingPeriod(QStringLiteral("p1"), QStringLiteral("  "))));

    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"reason":null})"));
    // Kept on this computer, not closed yet: the queued notice, never the done text.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

void TestPanelPurchases::purchaseCreated()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.server.on("POST", apiRoute(kPurchases), envelopeOk(Json{{"id", "pu1"}}, {}, 201));
    // Several fields are null and the lines are empty on purpose. The comparison with the recorded
    // request shows that the operation passes the caller's body on as it is, without dropping
    // nulls or filling in values.
    const Json body = Json::parse(R"({"branchId":null,"supplierAccountId":"s1","warehouseId":null,"documentNo":"A-1",
        "issueDate":"2026-03-05","dueDate":null,"currencyCode":"TRY","currencyRate":1.0,"note":null,"lines":[]})");

    QVERIFY(awaitTask(f.finance().createAccountingPurchase(body)));

    const std::optional<RecordedRequest> post = lastPost(f);
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kPurchases));
    QCOMPARE_JSON(post->json(), body);
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    // Creating a purchase only saves a draft, which the notice says; the effects on stock and
    // ledger belong to postAccountingPurchase.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Alış Belgesi Oluşturuldu"),
                                                 QStringLiteral("Tedarikçi alış belgesi taslak olarak kaydedildi.")}}));
    // The list comes back without the screen's filter.
    QVERIFY(waitForRequest(f, kPurchasesReload));
}

void TestPanelPurchases::purchaseRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.server.on("POST", apiRoute(kPurchases),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Belge numarası kullanılıyor.")));

    QVERIFY(!awaitTask(f.finance().createAccountingPurchase(Json::parse(R"({"documentNo":"A-1"})"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(waitForClientIdle(*f.api));
    // This only means something after the wait for idle above; earlier, a reload that was still on
    // its way would look like none.
    QVERIFY(!f.requestLines().contains(kPurchasesReload));
}

// Separates three outcomes. An object comes back as it is; a success whose data is not an object
// still counts as read but gives an empty record, so [{"id":"pu1"}] becomes {}; a refusal gives no
// value and one notice. The returned column tells the empty record from no record.
void TestPanelPurchases::purchaseRead_data()
{
    QTest::addColumn<QByteArray>("answer"); // the `data` of a success; empty: a refusal
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("notices");

    QTest::newRow("the full document") << QByteArray(R"({"id":"pu1","documentNo":"A-1","lines":[]})") << true
                                       << QByteArray(R"({"id":"pu1","documentNo":"A-1","lines":[]})") << 0;
    QTest::newRow("a success without a map") << QByteArray(R"([{"id":"pu1"}])") << true << QByteArray("{}") << 0;
    QTest::newRow("refused") << QByteArray() << false << QByteArray() << 1;
}

void TestPanelPurchases::purchaseRead()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, returned);
    QFETCH(QByteArray, record);
    QFETCH(int, notices);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    // The empty answer of the refused row picks the failure, so it never gets to Json::parse,
    // which would not accept an empty text.
    f.server.on("GET", apiRoute(kPurchases + QStringLiteral("/pu1")),
                answer.isEmpty() ? envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Belge yok"))
                                 : envelopeOk(Json::parse(answer.toStdString())));

    const std::optional<Json> read = awaitTask(f.finance().getAccountingPurchase(QStringLiteral("pu1")));

    QCOMPARE(read.has_value(), returned);
    // The expected record is parsed only when something was read, as it is empty in the refused
    // row.
    if (read)
        QCOMPARE_JSON(*read, Json::parse(record.toStdString()));
    // Reading one document sends exactly one request and starts no reload of the list.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/accounting/purchases/pu1")});
    QCOMPARE(f.notifier.notices.size(), notices);
}

// Follows a posting from the question to the reloads. The purchases, the stock balances and the
// dashboard are all refreshed, because posting changes more than the document itself.
void TestPanelPurchases::postingConfirmedAndSent()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/post")), envelopeOk(Json{{"id", "pu1"}}));

    QVERIFY(awaitTask(f.finance().postAccountingPurchase(QStringLiteral("pu1"))));

    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Alış Belgesi İşlensin mi?"));
    QCOMPARE(asked.message, QStringLiteral("Bu işlem tedarikçi cari borcunu ve muhasebe kaydını oluşturur. Stoklu "
                                           "ürünler seçilen depoya girer. İşlem gerçek mali ve stok kayıtlarını "
                                           "etkiler."));
    QCOMPARE(asked.confirmText, QStringLiteral("İşletme Kayıtlarına İşle"));
    const std::optional<RecordedRequest> post = lastPost(f);
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kPurchases + QStringLiteral("/pu1/post")));
    // The flag is part of the exact body the server gets, and it is sent only after the user has
    // said yes to the question.
    QCOMPARE(post->body, QByteArray(R"({"confirmAccountingPosting":true})"));
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Alış Belgesi İşlendi"),
                                                 QStringLiteral("Cari, stok ve muhasebe kayıtları başarıyla "
                                                                "oluşturuldu.")}}));
    QVERIFY(waitForRequest(f, kPurchasesReload));
    // Waited for by prefix, so the paging of the stock list may change without breaking this test.
    QVERIFY(waitForRequestStartingWith(f, kStockReload));
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

// No handler is prepared: with the answer no, neither a request nor a notice may follow.
void TestPanelPurchases::postingDeclinedSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.confirmer.answers = {false};

    QVERIFY(!awaitTask(f.finance().postAccountingPurchase(QStringLiteral("pu1"))));

    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.notifier.notices, QList<Notice>());
}

void TestPanelPurchases::postingReloadsStockOnlyWithItsRight()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // The same rights as kPurchaseManager without inventory.stock.read, so the posting itself is
    // allowed and only the stock reload is in question.
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.purchase.manage")});
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/post")), envelopeOk(Json{{"id", "pu1"}}));

    QVERIFY(awaitTask(f.finance().postAccountingPurchase(QStringLiteral("pu1"))));

    // The order matters for a check on absence. The purchases reload shows that the reloads have
    // begun, the wait for idle lets the others finish, and only then can a missing stock line be
    // trusted.
    QVERIFY(waitForRequest(f, kPurchasesReload));
    QVERIFY(waitForClientIdle(*f.api));
    for (const QString &line : f.requestLines())
        QVERIFY2(!line.startsWith(kStockReload), qPrintable(line));
}

void TestPanelPurchases::postingQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.confirmer.answers = {true};
    f.goOffline();

    QVERIFY(awaitTask(f.finance().postAccountingPurchase(QStringLiteral("pu1"))));

    // The confirmation flag is stored with the queued change, so the replay can go out without
    // asking the user again.
    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"confirmAccountingPosting":true})"));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

// The reason needs three characters, counted after trimming: "  ab  " is six characters long but
// leaves two and is refused, while "abc" just passes. Rows that are not sent have an empty body,
// which is never compared.
void TestPanelPurchases::reversalReason_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("two letters") << QStringLiteral("ab") << false << QByteArray();
    QTest::newRow("two letters in blanks") << QStringLiteral("  ab  ") << false << QByteArray();
    QTest::newRow("three letters") << QStringLiteral("abc") << true
                                   << QByteArray(R"({"confirmReverse":true,"reason":"abc"})");
    QTest::newRow("blanks around the reason") << QStringLiteral("  Hatalı fiyat  ") << true
                                              << QByteArray(R"({"confirmReverse":true,"reason":"Hatalı fiyat"})");
}

void TestPanelPurchases::reversalReason()
{
    QFETCH(QString, reason);
    QFETCH(bool, sent);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    // The answer and the handler below are set up for the refused rows too, so that nothing but
    // the length rule can stop them.
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/reverse")), envelopeOk(Json{{"id", "pu1"}}));

    // The return value has to agree with the sent column: false for a reason that is too short,
    // true once the server has accepted the reversal.
    QCOMPARE(awaitTask(f.finance().reverseAccountingPurchase(QStringLiteral("pu1"), reason)), sent);

    if (!sent) {
        // Refused before anything is asked.
        QCOMPARE(f.confirmer.asked.size(), 0);
        QCOMPARE(f.notifier.notices,
                 QList<Notice>({{NoticeType::Warning, QStringLiteral("Geri Alma Nedeni Gerekli"),
                                 QStringLiteral("İşletme kaydını geri alma nedenini en az 3 karakter ile yazın.")}}));
        QVERIFY(waitForClientIdle(*f.api));
        QCOMPARE(f.server.requests().size(), 0);
        // What follows reads the question and the recorded POST, which do not exist for a refused
        // row.
        return;
    }
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Alış İşletme Kaydı Geri Alınsın mı?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("İşletme Kaydını Geri Al"));
    const std::optional<RecordedRequest> post = lastPost(f);
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kPurchases + QStringLiteral("/pu1/reverse")));
    // The body holds the trimmed reason, so the blanks the user typed around it do not reach the
    // server.
    QCOMPARE(post->body, body);
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Alış İşletme Kaydı Geri Alındı"),
                                                 QStringLiteral("Cari, stok ve muhasebe etkileri ters kayıtlarla geri "
                                                                "alındı.")}}));
    QVERIFY(waitForRequest(f, kPurchasesReload));
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

// The reason is long enough and the question is answered with yes, so the refusal can only come
// from the server. It must leave one error, no reload of any list and no dashboard refresh.
void TestPanelPurchases::reversalRefusedForMissingStock()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kPurchaseManager);
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kPurchases + QStringLiteral("/pu1/reverse")),
                envelopeFail(409, QStringLiteral("INSUFFICIENT_STOCK"), QStringLiteral("Depoda yeterli stok yok.")));

    QVERIFY(!awaitTask(f.finance().reverseAccountingPurchase(QStringLiteral("pu1"), QStringLiteral("Hatalı fiyat"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/accounting/purchases/pu1/reverse")});
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelPurchases)

} // namespace tst_panelpurchases
#include "tst_panelpurchases.moc"
