// The handheld operations of the workspace controller against the test server: the lists' reads
// and their right, each change's raw request, notice and reloads, the scan quantity as a real
// number in the raw body, the barcode lookup's raw path (one URI-component segment; dots alone,
// which no path can carry as they are, are not asked at all) and its query, completion by one count rule, and the offline road: a session
// created offline is OPEN in its list and in its own read, takes two equal scans as two changes,
// and the replay maps its local id in the scan paths under the kept keys.
#include "panelChangesSupport.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "support/testEntry.h"

#include <QTest>
#include <QUuid>

namespace tst_panelhandheld {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kDevices = QStringLiteral("/companies/c1/handheld/devices");
const QString kSessions = QStringLiteral("/companies/c1/handheld/sessions");
const QString kBarcodes = QStringLiteral("/companies/c1/handheld/barcodes");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Leaves out the stock right, which decides whether balances are read again; tests that need it
// add it themselves.
const QStringList kManager = {QStringLiteral("handheld.read"), QStringLiteral("handheld.manage")};
const QString kStockRead = QStringLiteral("inventory.stock.read");

// Unset fields are sent as explicit nulls, not left out. The session row of changes_data()
// compares the dumped text, so the order of the keys counts as well.
const Json kSessionBody =
    Json::parse(R"({"branchId":null,"warehouseId":"w1","deviceId":null,"operationType":"COUNT","code":"SAY-1",)"
                R"("referenceType":null,"referenceId":null,"note":null,"metadata":{}})");

// Keeps the path as received, percent-encoding included. It cuts a fixed number of characters, so
// the request must lie under the API prefix.
QString rawPathOf(const RecordedRequest &request) { return QString::fromLatin1(request.rawPath).mid(kApiPath.size()); }

// Adds rights chosen at construction, so that no operation can run before they are set.
struct Fixture : ChangesFixture
{
    explicit Fixture(const QStringList &rights = kManager)
    {
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
    }

    // The one change that reached the server.
    RecordedRequest onlyChange() const
    {
        // Reads are skipped because a change may already have started reloading its lists when
        // this is called.
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests())
            if (request.method != "GET")
                found.append(request);
        // With no change, or more than one, an empty request is returned. Its path and body then
        // match nothing expected, so the caller's comparison fails instead of judging the wrong
        // request.
        return found.size() == 1 ? found.front() : RecordedRequest();
    }
};

} // namespace

// Each slot makes its own fixture and server state. Data slots are paired by name with the slot
// they feed, and their columns must match its QFETCH names.
class TestPanelHandheld : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsNeedTheReadRight();
    void changes_data();
    void changes();
    void scanQuantityIsARealNumber_data();
    void scanQuantityIsARealNumber();
    void lookupPathIsOneSegment_data();
    void lookupPathIsOneSegment();
    void lookupOfDotsAloneAsksNothing_data();
    void lookupOfDotsAloneAsksNothing();
    void dotSegmentNeverReachesTheServerAsADot_data();
    void dotSegmentNeverReachesTheServerAsADot();
    void lookupFailureGivesNothing();
    void completionByOneCountRule_data();
    void completionByOneCountRule();
    void blankIdsSendNothing();
    void offlineSessionTakesScansAndReplays();
};

void TestPanelHandheld::listsNeedTheReadRight()
{
    // The read right alone is enough for both lists; managing is not needed.
    Fixture reader({QStringLiteral("handheld.read")});
    QVERIFY(reader.listening);
    reader.server.on("GET", apiRoute(kDevices), envelopeOk(Json{{"items", Json::array({Json{{"id", "d1"}}})}}));
    reader.server.on("GET", apiRoute(kSessions), envelopeOk(Json{{"items", Json::array({Json{{"id", "h1"}}})}}));
    awaitTask(reader.panel->stock().loadHandheldDevices());
    awaitTask(reader.panel->stock().loadHandheldSessions());
    // The order is certain because the first load is awaited before the second one starts.
    QCOMPARE(reader.requestLines(),
             (QStringList{"GET " + kDevices + "?limit=100&offset=0", "GET " + kSessions + "?limit=100&offset=0"}));
    QCOMPARE(reader.panel->stock().handheldDevices.size(), std::size_t(1));
    QCOMPARE(reader.panel->stock().handheldSessions.size(), std::size_t(1));
    QVERIFY(!reader.panel->stock().handheldLoading.get());

    // The manage right does not include reading: both loads must return without a request.
    Fixture outsider({QStringLiteral("handheld.manage")});
    QVERIFY(outsider.listening);
    // A row put in by hand shows that a load without the right leaves the list alone instead of
    // emptying it.
    outsider.panel->stock().handheldSessions.assign({Json{{"id", "h9"}}});
    awaitTask(outsider.panel->stock().loadHandheldDevices());
    awaitTask(outsider.panel->stock().loadHandheldSessions());
    QCOMPARE(outsider.server.requests().size(), 0);
    QCOMPARE(outsider.panel->stock().handheldSessions.size(), std::size_t(1));
}

void TestPanelHandheld::changes_data()
{
    // The operation picks the call made in changes(). The reloaded column is exact: a listed route
    // must be read once and an unlisted one not at all.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("stockRead");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("reloaded");
    // The body column is both the input and the expected output here, so the raw comparison also
    // proves that keys are neither reordered nor added.
    QTest::newRow("device")
        << "device" << false << kDevices
        << R"({"branchId":null,"defaultWarehouseId":"w1","code":"HT-1","name":"El Terminali","deviceRef":null,"metadata":{}})"
        << "El Terminali Kaydedildi"
        << "Cihaz / terminal kaydı oluşturuldu." << QStringList{kDevices};
    QTest::newRow("session") << "session" << false << kSessions << QString::fromStdString(kSessionBody.dump())
                             << "Tarama Oturumu Açıldı"
                             << "Barkod tarama oturumu kullanıma hazır." << QStringList{kSessions};
    // Holds the stock right and still expects no reload: a scan touches neither the session list
    // nor the balances. The quantity 1 is written as 1.0.
    QTest::newRow("scan reads no list") << "scan" << true << kSessions + "/h1/scans"
                                        << R"({"barcode":"8690001","quantity":1.0,"metadata":{}})"
                                        << "Barkod Okutuldu"
                                        << "Ürün tarama oturumuna eklendi." << QStringList{};
    // The reason is passed with blanks around it, "  Yanlış depo ", and must be sent trimmed.
    QTest::newRow("cancel") << "cancel" << true << kSessions + "/h1/cancel"
                            << R"({"reason":"Yanlış depo"})"
                            << "Oturum İptal Edildi"
                            << "Açık tarama oturumu iptal edildi." << QStringList{kSessions};
    QTest::newRow("archive") << "archive" << true << kSessions + "/h1/archive"
                             << R"({"reason":"Yanlış depo"})"
                             << "Oturum Arşivlendi"
                             << "Tarama oturumu arşive taşındı." << QStringList{kSessions};
    // This row and the next make the same change and differ only in the stock right: with it the
    // balances are read again, without it only the sessions.
    QTest::newRow("posting reversed, balances read")
        << "reverse" << true << kSessions + "/h1/postings/cp1/reverse"
        << R"({"reason":"Yanlış depo"})"
        << "Sayım Geri Alındı"
        << "Sayım stok etkisi ters hareketle geri alındı." << QStringList{kSessions, kBalances};
    QTest::newRow("posting reversed, no stock right")
        << "reverse" << false << kSessions + "/h1/postings/cp1/reverse"
        << R"({"reason":"Yanlış depo"})"
        << "Sayım Geri Alındı"
        << "Sayım stok etkisi ters hareketle geri alındı." << QStringList{kSessions};
}

// Each change: its raw body with a key, its notice, and the lists it touched read again.
void TestPanelHandheld::changes()
{
    QFETCH(QString, operation);
    QFETCH(bool, stockRead);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, reloaded);
    // The stock right is added per row because it alone decides whether the balances may be
    // reloaded.
    Fixture f(kManager + (stockRead ? QStringList{kStockRead} : QStringList{}));
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "x1"}}));
    const QString reason = QStringLiteral("  Yanlış depo ");
    const QString h1 = QStringLiteral("h1");
    bool done = false;
    // Cancel and archive share the last branch: closeHandheldSession() takes the operation name,
    // which is also the last part of the expected path.
    if (operation == QLatin1String("device"))
        done = awaitTask(f.stock().createHandheldDevice(Json::parse(body.toStdString())));
    else if (operation == QLatin1String("session"))
        done = awaitTask(f.stock().createHandheldSession(kSessionBody));
    else if (operation == QLatin1String("scan"))
        done = awaitTask(f.stock().scanHandheld(h1, QStringLiteral(" 8690001 "), 1));
    else if (operation == QLatin1String("reverse"))
        done = awaitTask(f.stock().reverseHandheldPosting(h1, QStringLiteral("cp1"), reason));
    else
        done = awaitTask(f.stock().closeHandheldSession(h1, operation, reason));
    QVERIFY(done);
    const RecordedRequest sent = f.onlyChange();
    QCOMPARE(rawPathOf(sent), path);
    // Compared as raw text, so key order, nulls and the form of numbers are all checked.
    QCOMPARE(QString::fromUtf8(sent.body), body);
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // Reloads may arrive after the change itself has returned, hence the wait. For an empty list
    // the condition holds at once, and the counts below do the work.
    QVERIFY(waitUntil([&] {
        return std::all_of(reloaded.begin(), reloaded.end(),
                           [&](const QString &route) { return f.server.countTo("GET", apiRoute(route)) == 1; });
    }));
    // Gives an unexpected or doubled reload time to reach the server before the final count.
    QVERIFY(waitForClientIdle(*f.api));
    // Goes through all three lists, not only the expected ones, so that a needless read fails the
    // test too.
    for (const QString &route : {kDevices, kSessions, kBalances})
        QCOMPARE(f.server.countTo("GET", apiRoute(route)), reloaded.contains(route) ? 1 : 0);
}

void TestPanelHandheld::scanQuantityIsARealNumber_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("raw");
    // Whole quantities keep their decimal part: 1 goes out as 1.0 and 12 as 12.0.
    QTest::newRow("one unit") << 1.0 << R"({"barcode":"8690001","quantity":1.0,"metadata":{}})";
    QTest::newRow("two and a half") << 2.5 << R"({"barcode":"8690001","quantity":2.5,"metadata":{}})";
    QTest::newRow("twelve") << 12.0 << R"({"barcode":"8690001","quantity":12.0,"metadata":{}})";
}

void TestPanelHandheld::scanQuantityIsARealNumber()
{
    QFETCH(double, quantity);
    QFETCH(QString, raw);
    Fixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kSessions + "/h1/scans"), envelopeOk(Json::object()));
    QVERIFY(awaitTask(f.stock().scanHandheld(QStringLiteral("h1"), QStringLiteral("8690001"), quantity)));
    // Must stay a text comparison: as parsed JSON, 1 and 1.0 would compare equal and the
    // difference under test would vanish.
    QCOMPARE(QString::fromUtf8(f.onlyChange().body), raw);
}

void TestPanelHandheld::lookupPathIsOneSegment_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("line");
    const QString get = QStringLiteral("GET ") + kBarcodes + u'/';
    // The outer blanks are trimmed, while the inner one becomes %20 and the slash %2F, so the code
    // cannot split into two segments.
    QTest::newRow("blank and slash inside, blanks around") << "  869 123/45 "
                                                           << "" << get + "869%20123%2F45";
    // These marks are left as they are by URI-component encoding, so they must arrive unescaped.
    QTest::newRow("marks a URI component keeps") << "A-b_c.d!e~f*g'h(i)"
                                                 << "" << get + "A-b_c.d!e~f*g'h(i)";
    // The percent sign itself becomes %25. Left bare, "%e&" would be read as a broken escape.
    QTest::newRow("colon, query and fragment marks") << "a:b?c#d%e&f"
                                                     << "" << get + "a%3Ab%3Fc%23d%25e%26f";
    // Encoded by its UTF-8 bytes: "ç" is C3 A7, hence %C3%A7.
    QTest::newRow("letters beyond ASCII") << "çay"
                                          << "" << get + "%C3%A7ay";
    // Only a barcode made up of nothing but dots is refused; "..5" is an ordinary segment.
    QTest::newRow("dots inside a code stay") << "..5"
                                             << "" << get + "..5";
    // The warehouse goes in the query and only when given; the rows above pass it blank and expect
    // no query.
    QTest::newRow("warehouse asked") << "8690001"
                                     << "w1" << get + "8690001?warehouseId=w1";
}

// The lookup's raw request line as the server receives it.
void TestPanelHandheld::lookupPathIsOneSegment()
{
    QFETCH(QString, barcode);
    QFETCH(QString, warehouse);
    QFETCH(QString, line);
    Fixture f;
    QVERIFY(f.listening);
    const Json result = Json::parse(R"({"product":{"productCode":"P-1"}})");
    f.server.clearRoutes();
    // Catches every path, so a wrongly encoded barcode still gets an answer and the fault shows in
    // the request line.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(result));
    const std::optional<Json> answer = awaitTask(f.stock().resolveHandheldBarcode(barcode, warehouse));
    QCOMPARE(f.requestLines(), QStringList{line});
    QVERIFY(answer);
    // The answer is handed back whole and unchanged, not reduced to the product.
    QCOMPARE(QString::fromStdString(answer->dump()), QString::fromStdString(result.dump()));
}

void TestPanelHandheld::lookupOfDotsAloneAsksNothing_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::newRow("one dot") << ".";
    QTest::newRow("two dots") << "..";
    // Trimming comes before the check. Three dots are not a dot segment in a URL, yet the rule
    // covers them as well.
    QTest::newRow("three dots, blanks around") << " ... ";
}

// The server would be asked for "%2E" (or for the collection): a clear refusal instead, and no
// request at all.
void TestPanelHandheld::lookupOfDotsAloneAsksNothing()
{
    QFETCH(QString, barcode);
    Fixture f;
    QVERIFY(f.listening);
    f.server.clearRoutes();
    // A good answer stands ready, so an empty result can only come from the refusal made before
    // sending.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"product", Json{{"productCode", "P-1"}}}}));
    QVERIFY(!awaitTask(f.stock().resolveHandheldBarcode(barcode)));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Error, QStringLiteral("Barkod Sorgulanamadı"),
                     QStringLiteral("Yalnız noktalardan oluşan bir barkod sunucuda sorgulanamaz.")}));
    // A short wait, so that a request sent in spite of the notice would have arrived before the
    // list is checked.
    QTest::qWait(50);
    QVERIFY(f.server.requests().isEmpty());
}

// Why dots alone are not sent: however a dot segment is written, the server never reads it as
// "." — encoded once it is decoded and normalised away, encoded twice it arrives as "%2E".
void TestPanelHandheld::dotSegmentNeverReachesTheServerAsADot_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("line");
    const QString get = QStringLiteral("GET ") + kBarcodes;
    // A single dot vanishes and leaves the slash: the request would reach the barcode collection,
    // not a barcode.
    QTest::newRow("as it is") << "." << get + u'/';
    QTest::newRow("encoded once") << "%2E" << get + u'/';
    QTest::newRow("encoded once, lower case") << "%2e" << get + u'/';
    // The second encoding survives the trip, but then the server receives the text %2E and not a
    // dot.
    QTest::newRow("encoded twice") << "%252E" << get + "/%252E";
    // Two dots remove the "barcodes" segment too, so the request lands one level higher, on
    // another resource.
    QTest::newRow("two dots encoded once climb") << "%2E%2E" << QStringLiteral("GET /companies/c1/handheld");
}

void TestPanelHandheld::dotSegmentNeverReachesTheServerAsADot()
{
    QFETCH(QString, segment);
    QFETCH(QString, line);
    Fixture f;
    QVERIFY(f.listening);
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json::object()));
    // Goes straight to the API client, because resolveHandheldBarcode() would refuse or encode the
    // segment first.
    awaitTask(f.api->get(kBarcodes + u'/' + segment));
    QCOMPARE(f.requestLines(), QStringList{line});
}

void TestPanelHandheld::lookupFailureGivesNothing()
{
    Fixture f;
    QVERIFY(f.listening);
    // The result is empty both for a failed read and for a blank barcode, but only the failed read
    // has sent a request and shown an error.
    f.server.on("GET", apiRoute(kBarcodes + "/000"), envelopeFail(404, "NOT_FOUND", "Barkod bulunamadı."));
    QVERIFY(!awaitTask(f.stock().resolveHandheldBarcode(QStringLiteral("000"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // A blank barcode asks nothing.
    QVERIFY(!awaitTask(f.stock().resolveHandheldBarcode(QStringLiteral("   "))));
    // Still the one request of the failed lookup, so the blank barcode has added none.
    QCOMPARE(f.server.requests().size(), 1);
}

void TestPanelHandheld::completionByOneCountRule_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("count");
    QTest::newRow("COUNT") << "COUNT" << true;
    // The type is compared without regard to case, so "count" posts stock just as "COUNT" does.
    QTest::newRow("count in lower case") << "count" << true;
    QTest::newRow("PICK") << "PICK" << false;
    QTest::newRow("RECEIVE") << "RECEIVE" << false;
    // An empty type is completed as an ordinary session, without a posting key.
    QTest::newRow("no type") << "" << false;
}

// A count carries a version-4 posting key (the action's, kept for a retry), says the stock was
// posted and reads the balances; anything else sends only the note.
void TestPanelHandheld::completionByOneCountRule()
{
    QFETCH(QString, type);
    QFETCH(bool, count);
    // The stock right is given in every row, so a missing balances read can only be due to the
    // session type.
    Fixture f(kManager + QStringList{kStockRead});
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kSessions + "/h1/complete"), envelopeOk(Json::object()));
    // Created by the test and shared with the call, so the key can be read beforehand and compared
    // with the one that was sent.
    const auto key = std::make_shared<RetrySafeActionKey>();
    const QString actionKey = key->actionKey();
    QVERIFY(awaitTask(f.stock().completeHandheldSession(QStringLiteral("h1"), type, key)));
    const Json body = f.onlyChange().json();
    if (count) {
        QCOMPARE(keysOf(body), (QStringList{"note", "postingKey"}));
        // The operation must use the key it was handed. A fresh one would make a retry look like a
        // second posting.
        QCOMPARE(textAt(body, "postingKey"), actionKey);
        // QUuid::Random is Qt's name for version 4.
        QVERIFY(QUuid::fromString(actionKey).version() == QUuid::Random);
        QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Sayım Stoklara İşlendi"));
        QCOMPARE(f.notifier.notices.front().message,
                 QStringLiteral("Sayım farkları gerçek stok düzeltme hareketi olarak kaydedildi."));
    } else {
        // The posting key is left out altogether, not sent as null, while the note stays as an
        // explicit null.
        QCOMPARE(QString::fromStdString(body.dump()), QStringLiteral(R"({"note":null})"));
        QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Tarama Oturumu Tamamlandı"));
    }
    QVERIFY(waitUntil([&] { return f.server.countTo("GET", apiRoute(kSessions)) == 1; }));
    QVERIFY(waitForClientIdle(*f.api));
    // By now the client is idle, so a zero means that the balances were not asked for, not that
    // the read is still to come.
    QCOMPARE(f.server.countTo("GET", apiRoute(kBalances)), count ? 1 : 0);
}

void TestPanelHandheld::blankIdsSendNothing()
{
    Fixture f;
    QVERIFY(f.listening);
    QVERIFY(!awaitTask(f.stock().getHandheldSession(QStringLiteral(" "))));
    QVERIFY(!awaitTask(f.stock().scanHandheld(QString(), QStringLiteral("8690001"), 1)));
    // No key is passed here, unlike in the completion test: the blank session identifier must stop
    // the call by itself.
    QVERIFY(!awaitTask(f.stock().completeHandheldSession(QString(), QStringLiteral("COUNT"))));
    QVERIFY(!awaitTask(f.stock().closeHandheldSession(QString(), QStringLiteral("cancel"), QStringLiteral("Neden"))));
    // The session is valid and only the posting identifier is blank: each identifier that goes
    // into the path is checked.
    QVERIFY(!awaitTask(
        f.stock().reverseHandheldPosting(QStringLiteral("h1"), QStringLiteral(" "), QStringLiteral("Neden"))));
    QCOMPARE(f.server.requests().size(), 0);
    // Blank identifiers are turned down silently, whereas a barcode of dots alone shows a notice.
    QVERIFY(f.notifier.notices.isEmpty());
}

// The server stops: the session is kept and listed OPEN under its local id, its own read says
// OPEN too, two equal scans are two kept changes (no fold), and the replay sends the session,
// then both scans under the server's id, each with the key it was kept with.
void TestPanelHandheld::offlineSessionTakesScansAndReplays()
{
    Fixture f;
    QVERIFY(f.listening);
    awaitTask(f.stock().loadHandheldSessions()); // an empty list in the cache
    // Comes after the list has been read once, so that the cache has a list to which the offline
    // session can be added.
    f.goOffline();

    QVERIFY(awaitTask(f.stock().createHandheldSession(kSessionBody)));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // The list is refreshed apart from the awaited call, so the new row may appear a little later.
    QVERIFY(waitUntil([&] { return f.stock().handheldSessions.size() == 1; }));
    const Json listed = f.stock().handheldSessions.get().front();
    const QString localId = textAt(listed, "id");
    // The prefix marks an identifier made on this side. The scans below use it in their path until
    // the replay puts the server's one in its place.
    QVERIFY(localId.startsWith(QLatin1String("offline:")));
    QCOMPARE(textAt(listed, "status"), QStringLiteral("OPEN"));
    // The server is stopped, so this read has to be answered from what is kept locally.
    const std::optional<Json> read = awaitTask(f.stock().getHandheldSession(localId));
    QVERIFY(read);
    QCOMPARE(textAt(*read, "status"), QStringLiteral("OPEN"));

    // The same barcode and quantity twice: two units were scanned, so merging equal changes would
    // lose one.
    for (int scan = 0; scan < 2; ++scan) {
        QVERIFY(awaitTask(f.stock().scanHandheld(localId, QStringLiteral("8690001"), 1)));
        QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    }
    const std::optional<Json> withScans = awaitTask(f.stock().getHandheldSession(localId));
    QVERIFY(withScans);
    // The kept scans also show in the session's own read, not only in the outbox.
    QCOMPARE(jsonMember(*withScans, "scans").size(), std::size_t(2));
    QCOMPARE(textAt(*withScans, "status"), QStringLiteral("OPEN"));

    const std::vector<Json> kept = awaitTask(f.api->offlineRecentMutations(50));
    // One session and two scans; a total of 2 would mean that the equal scans had been folded into
    // one.
    QCOMPARE(kept.size(), std::size_t(3));
    QStringList keys;
    // The recent changes come newest first, so they are walked backwards to get the order in which
    // they were made, which the replay must follow.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        keys << textAt(*it, "idempotency_key");
    // A set drops repeats, so three entries prove that the two equal scans have different keys.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 3);

    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    // Gives the session the server identifier h7, and the scans are scripted only below it. A path
    // with the local identifier would miss that route.
    f.server.on("POST", apiRoute(kSessions), envelopeOk(Json{{"id", "h7"}, {"status", "OPEN"}}));
    f.server.on("POST", apiRoute(kSessions + "/h7/scans"), envelopeOk(Json{{"id", "s1"}}));
    QVERIFY(f.server.resumeListening());
    // Moves the fixture's own clock forward by five seconds, without a real wait, before the sync
    // is asked for.
    f.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList paths;
    QStringList replayedKeys;
    for (const RecordedRequest &request : f.server.requests()) {
        // Reads from before the outage and after the return are in the same record and say nothing
        // about the replay.
        if (request.method == "GET")
            continue;
        paths << rawPathOf(request);
        replayedKeys << QString::fromLatin1(request.header("Idempotency-Key"));
        // The first change is the session, which has another body; only the ones after it are
        // scans.
        if (paths.size() > 1)
            QCOMPARE(QString::fromUtf8(request.body),
                     QStringLiteral(R"({"barcode":"8690001","quantity":1.0,"metadata":{}})"));
    }
    // The session must come first, because its answer supplies the identifier for both scan paths.
    QCOMPARE(paths, (QStringList{kSessions, kSessions + "/h7/scans", kSessions + "/h7/scans"}));
    // Compared in order: each change goes out under the key it was kept with, so a server that
    // goes by the key can recognise a repeated one.
    QCOMPARE(replayedKeys, keys);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelHandheld)

} // namespace tst_panelhandheld
#include "tst_panelhandheld.moc"
