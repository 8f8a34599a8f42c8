// Cheques and promissory notes against the local server: the history read, a record created
// and edited, a status changed with its note and stamp, refusals, and both changes kept in the
// outbox while offline with the cached list showing them at once.
#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

namespace tst_panelchequebills {

using namespace korvane;
using namespace korvane::test;

namespace {

// The company path without the API prefix. Scripted routes and raw paths wrap it in apiRoute,
// while the request lines and the outbox are compared with it bare, so the two forms must not be
// mixed.
const QString kCheques = QStringLiteral("/companies/c1/cheque-bills");
// Matched as a whole line, so the query parameters and their order count: a reload with a filter
// or another offset does not pass for this one.
const QString kListReload = QStringLiteral("GET /companies/c1/cheque-bills?limit=100&offset=0&dueState=ALL");
const QueryMap kListQuery = {{QStringLiteral("limit"), QStringLiteral("100")},
                             {QStringLiteral("offset"), QStringLiteral("0")},
                             {QStringLiteral("dueState"), QStringLiteral("ALL")}};

// Two rows that differ in id, serial number and status. The tests lean on that: an offline create
// must bring the list from 2 to 3, a status change on cb1 must leave cb2 at GIVEN, and the
// overlapping reads tell their answers apart by which row they return.
const Json kRows = Json::parse(R"([
  {"id":"cb1","instrumentType":"CHEQUE","direction":"RECEIVED","status":"RECEIVED","serialNo":"A-1","amount":1500},
  {"id":"cb2","instrumentType":"PROMISSORY_NOTE","direction":"GIVEN","status":"GIVEN","serialNo":"S-7","amount":250}
])");

// The reload is started, not awaited: wait until it was asked and has ended, so that its
// answer is in the cache before the fixture goes.
bool waitForRequest(ChangesFixture &f, const QString &line)
{
    // Both halves are needed. The loading flag is also down before the reload has begun, and a
    // recorded request says nothing about whether its answer has been handled.
    return waitUntil([&] { return f.requestLines().contains(line) && !f.finance().chequeBillsLoading.get(); });
}

// Finds the newest request that is not a GET, or nullopt when there were only reads. The list
// reload may already be recorded behind the change, so taking the last request would make the
// result depend on timing. The request is returned as a copy because the list it comes from is
// local.
std::optional<RecordedRequest> lastChange(const ChangesFixture &f)
{
    const QList<RecordedRequest> requests = f.server.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method != "GET")
            return *it;
    }
    return std::nullopt;
}

// Gives a pointer into the caller's vector, usable only while that vector lives and is not
// changed; nullptr when no row has the id. Look the row up again after a reload instead of keeping
// the pointer.
const Json *rowWithId(const std::vector<Json> &rows, const QString &id)
{
    for (const Json &row : rows)
        if (textAt(row, "id") == id)
            return &row;
    return nullptr;
}

// The outbox paths, oldest first.
QStringList outboxPaths(ChangesFixture &f)
{
    // Asks for up to 50 entries. They arrive newest first, which is why the loop below walks them
    // backwards.
    std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(50));
    QStringList paths;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        paths.append(textAt(*it, "method") + u' ' + textAt(*it, "path"));
    return paths;
}

// The list read once online, so that the cache can answer it later.
void loadOnline(ChangesFixture &f)
{
    f.server.on("GET", apiRoute(kCheques), envelopeOk(Json{{"items", kRows}}));
    // Awaited to the end, so that both rows have arrived before a caller goes offline. Calling
    // this after goOffline would leave nothing cached to lay the queued changes over.
    awaitTask(f.finance().loadChequeBills());
    QCOMPARE(f.finance().chequeBills.size(), std::size_t(2));
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own fixture, so requests, notices and the outbox start afresh
// for each row and no test depends on another.
class TestPanelChequeBills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyRead_data();
    void historyRead();
    void saved_data();
    void saved();
    void saveRefusedReloadsNothing_data();
    void saveRefusedReloadsNothing();
    void statusBody_data();
    void statusBody();
    void statusRefused();
    void createQueuedOfflineIsListedAtOnce();
    void statusQueuedOfflineChangesTheCachedRow();
    void recordMadeOfflineIsMovedUnderItsLocalId();
    void olderReadLandingLastIsDropped_data();
    void olderReadLandingLastIsDropped();
};

void TestPanelChequeBills::historyRead_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer"); // the `data` of a success; empty: a refusal
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("notices");

    QTest::newRow("events under items") << QStringLiteral("cb1") << QStringLiteral("/cb1/history")
                                        << QByteArray(R"({"items":[{"eventType":"CREATED"},{"eventType":"X"}]})") << 2
                                        << 0;
    // The events may also be the data itself, with no items member around them.
    QTest::newRow("a bare list") << QStringLiteral("cb1") << QStringLiteral("/cb1/history")
                                 << QByteArray(R"([{"eventType":"CREATED"}])") << 1 << 0;
    // Each slash in the id becomes %2F, so cb/../1 stays a single path segment and cannot climb to
    // another route. The empty items list also shows that a history without events is a success: 0
    // events and 0 notices.
    QTest::newRow("identifier stays one segment") << QStringLiteral("cb/../1") << QStringLiteral("/cb%2F..%2F1/history")
                                                  << QByteArray(R"({"items":[]})") << 0 << 0;
    // The empty answer makes the test script a 403. The caller then gets an empty list and the
    // user one notice.
    QTest::newRow("refused") << QStringLiteral("cb1") << QStringLiteral("/cb1/history") << QByteArray() << 0 << 1;
}

void TestPanelChequeBills::historyRead()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    QFETCH(int, events);
    QFETCH(int, notices);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The star stands for the id segment, so the same script serves the plain and the encoded id.
    f.server.on("GET", apiRoute(kCheques + QStringLiteral("/*/history")),
                answer.isEmpty() ? envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetki yok"))
                                 : envelopeOk(Json::parse(answer.toStdString())));

    const std::vector<Json> read = awaitTask(f.finance().loadChequeBillHistory(id));

    QCOMPARE(int(read.size()), events);
    QCOMPARE(f.notifier.notices.size(), notices);
    // Exactly one request: a refused history is not asked for again, and reading it sets off no
    // list reload.
    QCOMPARE(f.server.requests().size(), 1);
    const RecordedRequest request = f.server.requests().front();
    // Compared in raw form, since a decoded path would hide whether the id had been encoded.
    QCOMPARE(QString::fromLatin1(request.rawPath), apiRoute(kCheques + path));
    QVERIFY(request.rawQuery.isEmpty());
    // A read changes nothing and goes without a key, unlike the saves and status changes below.
    QVERIFY(request.header("Idempotency-Key").isEmpty());
}

void TestPanelChequeBills::saved_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title");

    // A null id stands for a new record and leads to POST on the collection; the other rows name a
    // record and lead to PATCH on it.
    QTest::newRow("created") << QString() << QStringLiteral("POST /companies/c1/cheque-bills")
                             << QStringLiteral("Çek / Senet Kaydedildi");
    QTest::newRow("edited") << QStringLiteral("cb1") << QStringLiteral("PATCH /companies/c1/cheque-bills/cb1")
                            << QStringLiteral("Kayıt Güncellendi");
    // The space becomes %20 and the question mark %3F. Left as it is, the question mark would end
    // the path and turn the rest of the id into a query.
    QTest::newRow("edited, identifier encoded")
        << QStringLiteral("cb 1?x") << QStringLiteral("PATCH /companies/c1/cheque-bills/cb%201%3Fx")
        << QStringLiteral("Kayıt Güncellendi");
}

void TestPanelChequeBills::saved()
{
    QFETCH(QString, id);
    QFETCH(QString, line);
    QFETCH(QString, title);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kCheques), envelopeOk(Json{{"id", "cb9"}}, {}, 201));
    f.server.on("PATCH", apiRoute(kCheques + QStringLiteral("/*")), envelopeOk(Json{{"id", "cb1"}}));
    // The null documentNo and the expectedUpdatedAt stamp are there to be carried through: the
    // byte comparison below fails if a null member is dropped or the stamp is altered.
    const Json body = Json::parse(R"({"serialNo":"A-1","documentNo":null,"expectedUpdatedAt":"2026-03-01T10:00:00Z"})");

    // A null QString becomes nullopt, which is how saveChequeBill is told to create instead of
    // edit.
    QVERIFY(awaitTask(f.finance().saveChequeBill(body, id.isNull() ? std::nullopt : std::optional<QString>(id))));

    const std::optional<RecordedRequest> change = lastChange(f);
    QVERIFY(change);
    // The change must be the very first request, so nothing is read from the server before saving.
    QCOMPARE(f.requestLines().front(), line);
    // The body goes exactly as the dialog built it.
    QCOMPARE(change->body, QByteArray(body.dump().c_str()));
    // The whole list is compared, so a second notice would fail here as well as a wrong text.
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, title, QStringLiteral("Çek / senet kaydı güvenle kaydedildi.")}}));
    // Both are offline-capable changes and go with a key.
    QVERIFY(!change->header("Idempotency-Key").isEmpty());
    QVERIFY(waitForRequest(f, kListReload));
}

void TestPanelChequeBills::saveRefusedReloadsNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("create") << QString();
    // The 409 stands for a record that someone else has changed since it was opened.
    QTest::newRow("stale edit") << QStringLiteral("cb1");
}

void TestPanelChequeBills::saveRefusedReloadsNothing()
{
    QFETCH(QString, id);
    ChangesFixture f;
    QVERIFY(f.listening);
    // One refusal serves both routes, so create and edit are held to the same outcome: false, one
    // error notice and no reload.
    const ScriptedAnswer refusal =
        envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Kayıt başka bir kullanıcı tarafından değişti."));
    f.server.on("POST", apiRoute(kCheques), refusal);
    f.server.on("PATCH", apiRoute(kCheques + QStringLiteral("/*")), refusal);

    QVERIFY(!awaitTask(f.finance().saveChequeBill(Json::parse(R"({"serialNo":"A-1"})"),
                                                  id.isNull() ? std::nullopt : std::optional<QString>(id))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // A reload would start only after the save has returned, so the requests are counted once the
    // client is idle. Counting at once could miss it.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines().size(), 1);
}

void TestPanelChequeBills::statusBody_data()
{
    QTest::addColumn<QString>("note");
    // The optional has three cases: a stamp, none at all, and one that is present but empty. The
    // last two must give the same body.
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addColumn<QByteArray>("body");

    // The note is trimmed at both ends, from "  Bankaya verildi " to "Bankaya verildi".
    QTest::newRow("note and stamp") << QStringLiteral("  Bankaya verildi ")
                                    << std::optional<QString>(QStringLiteral("2026-03-01T10:00:00Z"))
                                    << QByteArray(R"({"status":"BANK_COLLECTION","note":"Bankaya verildi",)"
                                                  R"("expectedUpdatedAt":"2026-03-01T10:00:00Z"})");
    // The two absent values are treated differently: a missing note is sent as null, while a
    // missing stamp leaves its member out of the body.
    QTest::newRow("empty note is null") << QString() << std::optional<QString>()
                                        << QByteArray(R"({"status":"BANK_COLLECTION","note":null})");
    // Three spaces trim down to nothing, so this note ends up as null just like an empty one.
    QTest::newRow("blank note is null, empty stamp left out")
        << QStringLiteral("   ") << std::optional<QString>(QString())
        << QByteArray(R"({"status":"BANK_COLLECTION","note":null})");
}

void TestPanelChequeBills::statusBody()
{
    QFETCH(QString, note);
    QFETCH(std::optional<QString>, expected);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kCheques + QStringLiteral("/cb1/status")), envelopeOk(Json{{"id", "cb1"}}));

    QVERIFY(awaitTask(
        f.finance().changeChequeBillStatus(QStringLiteral("cb1"), QStringLiteral("BANK_COLLECTION"), expected, note)));

    const std::optional<RecordedRequest> change = lastChange(f);
    QVERIFY(change);
    QCOMPARE(QString::fromLatin1(change->rawPath), apiRoute(kCheques + QStringLiteral("/cb1/status")));
    // Compared as bytes, so the order of the members is fixed too: status, note, then the stamp if
    // there is one.
    QCOMPARE(change->body, body);
    QVERIFY(!change->header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Durum Güncellendi"),
                             QStringLiteral("Çek / senet hareket geçmişine yeni durum işlendi.")}}));
    QVERIFY(waitForRequest(f, kListReload));
}

void TestPanelChequeBills::statusRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kCheques + QStringLiteral("/cb1/status")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Geçersiz durum geçişi.")));

    QVERIFY(!awaitTask(
        f.finance().changeChequeBillStatus(QStringLiteral("cb1"), QStringLiteral("PAID"), std::nullopt, QString())));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(waitForClientIdle(*f.api));
    // The whole list is compared after the client is idle, which proves both that the change was
    // sent once and that no list reload followed the refusal.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/cheque-bills/cb1/status")});
}

void TestPanelChequeBills::createQueuedOfflineIsListedAtOnce()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    loadOnline(f);
    f.goOffline();
    const Json body = Json::parse(R"({"branchId":null,"accountId":"a1","instrumentType":"CHEQUE",
        "direction":"RECEIVED","status":"RECEIVED","serialNo":"Y-1","amount":75.5,"currencyCode":"TRY"})");

    // Being queued counts as success: the save returns true although the server has not seen the
    // record.
    QVERIFY(awaitTask(f.finance().saveChequeBill(body, std::nullopt)));

    QCOMPARE_JSON(f.firstOutboxBody(), body);
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, QStringLiteral("Çek / Senet Kaydedildi"),
                     QStringLiteral("İşlem çevrimdışı kuyruğa alındı; bağlantı gelince Korvane ile eşitlenecek.")}));
    // The unfiltered reload is answered from the cache with the new record laid over it.
    QVERIFY(waitUntil([&] { return f.finance().chequeBills.size() == 3; }));
    // Guards the loop, whose checks are skipped when no row matches. Three rows alone would not
    // prove that the third is the new one.
    bool found = false;
    for (const Json &row : f.finance().chequeBills.get()) {
        if (textAt(row, "serialNo") == QLatin1String("Y-1")) {
            found = true;
            // The server has given no id yet, so the row carries a local one with this prefix, and
            // the pending mark tells it from stored records.
            QVERIFY(textAt(row, "id").startsWith(u"offline:"));
            QVERIFY(jsonMember(row, "_offlinePending") == Json(true));
        }
    }
    QVERIFY(found);
}

void TestPanelChequeBills::statusQueuedOfflineChangesTheCachedRow()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    loadOnline(f);
    f.goOffline();

    QVERIFY(awaitTask(f.finance().changeChequeBillStatus(QStringLiteral("cb1"), QStringLiteral("PORTFOLIO"),
                                                         std::nullopt, QStringLiteral("Kasaya alındı"))));

    // No stamp was passed, so the queued body has no expectedUpdatedAt, the same shape as a body
    // sent online.
    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"status":"PORTFOLIO","note":"Kasaya alındı"})"));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Durum Güncellendi"),
                                                 QStringLiteral("Durum değişikliği çevrimdışı kuyruğa alındı.")}));
    // The row is looked up anew on each try because the reload replaces the list meanwhile. It
    // starts as RECEIVED from the cache, so PORTFOLIO can only come from the queued change.
    QVERIFY(waitUntil([&] {
        const Json *row = rowWithId(f.finance().chequeBills.get(), QStringLiteral("cb1"));
        return row && textAt(*row, "status") == QLatin1String("PORTFOLIO");
    }));
    // The queued change must touch its own record only; cb2 keeps the status it was read with.
    const Json *other = rowWithId(f.finance().chequeBills.get(), QStringLiteral("cb2"));
    QVERIFY(other);
    QCOMPARE(textAt(*other, "status"), QStringLiteral("GIVEN"));
}

void TestPanelChequeBills::recordMadeOfflineIsMovedUnderItsLocalId()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    loadOnline(f);
    f.goOffline();
    QVERIFY(awaitTask(f.finance().saveChequeBill(Json::parse(R"({"accountId":"a1","serialNo":"Y-2"})"), std::nullopt)));
    // The local id is known only from the listed row, so the list has to show the new record
    // before the id can be read.
    QVERIFY(waitUntil([&] { return f.finance().chequeBills.size() == 3; }));
    // Stays empty if no row has the serial number, and the prefix check after the loop then fails.
    QString localId;
    for (const Json &row : f.finance().chequeBills.get())
        if (textAt(row, "serialNo") == QLatin1String("Y-2"))
            localId = textAt(row, "id");
    QVERIFY(localId.startsWith(u"offline:"));

    QVERIFY(
        awaitTask(f.finance().changeChequeBillStatus(localId, QStringLiteral("CANCELLED"), std::nullopt, QString())));

    // The create comes first and the status change last. That order matters on replay, since the
    // record must exist on the server before its status can change.
    const QStringList paths = outboxPaths(f);
    QCOMPARE(paths.size(), 2);
    // Kept under the local identifier, as it is, so the replay can put the server's in its place.
    QCOMPARE(paths.back(), QStringLiteral("POST ") + kCheques + u'/' + localId + QStringLiteral("/status"));
}

// The list read again before the first read ended (another filter, the reload after a change):
// the first read's answer, landing last, neither replaces the newer rows nor ends the loading.
void TestPanelChequeBills::olderReadLandingLastIsDropped_data()
{
    QTest::addColumn<int>("olderPages"); // its last page is the one held back
    // The first read has a single answer, and that one is held.
    QTest::newRow("one page") << 1;
    // The first page is answered at once with hasMore and nextOffset 1, so the read asks again and
    // is held on its second request, with one page already received.
    QTest::newRow("its second page") << 2;
}

void TestPanelChequeBills::olderReadLandingLastIsDropped()
{
    QFETCH(int, olderPages);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Answers for the same route are used up in the order they are scripted: the optional first
    // page, the held answer, then the one for the newer read. Moving one of them would hand it to
    // the wrong read.
    if (olderPages == 2)
        f.server.on("GET", apiRoute(kCheques),
                    envelopeOk(Json{{"items", Json::array({kRows[0]})},
                                    {"pagination", {{"hasMore", true}, {"nextOffset", 1}}}}));
    // The tag makes the server keep this answer back until release is called with the same tag.
    ScriptedAnswer older = envelopeOk(Json{{"items", Json::array({kRows[0]})}});
    older.holdTag = QStringLiteral("older");
    f.server.on("GET", apiRoute(kCheques), older);
    f.server.on("GET", apiRoute(kCheques), envelopeOk(Json{{"items", Json::array({kRows[1]})}}));

    // Started but not awaited, since it cannot finish while its answer is held. The task is kept
    // so that its end can be awaited later.
    QCoro::Task<void> first = f.finance().loadChequeBills(QStringLiteral("A-1"));
    // The older read must have reached its held answer before the newer one starts; otherwise the
    // newer read could take that answer and never finish.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("older")) == 1; }));
    awaitTask(f.finance().loadChequeBills(QStringLiteral("S-7")));
    QCOMPARE(f.finance().chequeBills.size(), std::size_t(1));
    // The newer read has ended the loading although the older one is still open.
    QVERIFY(!f.finance().chequeBillsLoading.get());

    f.server.release(QStringLiteral("older"));
    // Only when the first task has finished has the late answer been dealt with. Without this wait
    // the checks below could pass before it arrived.
    awaitTask(std::move(first));
    QCOMPARE(f.finance().chequeBills.size(), std::size_t(1));
    // Both answers hold one row, so the size cannot tell them apart. The id can: cb2 is from the
    // newer read, cb1 would be from the older.
    QCOMPARE(textAt(f.finance().chequeBills.get().front(), "id"), QStringLiteral("cb2"));
    QVERIFY(!f.finance().chequeBillsLoading.get());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelChequeBills)

} // namespace tst_panelchequebills
#include "tst_panelchequebills.moc"
