// The offline database on disk: schema and upgrades, meta, the response cache, the outbox with
// its folding rules and statuses, owners of rows, and the worker thread.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <stdexcept>

namespace tst_offlinestore {

using namespace korvane;
using namespace korvane::test;

namespace {

// Two kinds of action for the folding tests. A receipt can be repeated, so it folds only for a
// short time; starting a work order sets a state, so it folds into a waiting row of any age.
const QString kReceive = QStringLiteral("/companies/c1/subcontracts/s1/receive");
const QString kStart = QStringLiteral("/companies/c1/work-orders/w1/start");
// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

// A store on a clock that starts at kT0, counted in microseconds, and moves only when a test moves
// it. Changes go in through the store, while column and rowCount read the file over a connection
// of their own, so they see what was committed and not what the store remembers.
struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    // Uses id both as idempotency key and as mutation id. The returned id is the row the change
    // ended up in: its own, or an earlier one it was folded into. A failure ends the program, as
    // QVERIFY cannot be used in a function that returns a value.
    QString enqueue(const QString &id, const QString &path, Json body = Json::object(),
                    const QString &method = QStringLiteral("POST"))
    {
        const StoreResult<QString> result = awaitTask(store->enqueueMutation(body, id, method, id, path, {}));
        if (!result.ok())
            qFatal("enqueue failed: %s", qPrintable(result.error));
        return result.value;
    }
    // A column name cannot be bound as a value, so it is pasted into the statement; pass fixed
    // names only. The id is bound. A null result stands for NULL in the column.
    QString column(const QString &id, const QString &name) const
    {
        return RawDatabase(file())
            .scalar(QStringLiteral("SELECT %1 FROM offline_outbox WHERE mutation_id = ?").arg(name), {id});
    }
    int rowCount() const
    {
        return RawDatabase(file()).scalar(QStringLiteral("SELECT COUNT(*) FROM offline_outbox")).toInt();
    }
};

// Keeps the order of the records, so that comparing the list checks the order of delivery as well.
QStringList idsOf(const std::vector<OfflineMutationRecord> &records)
{
    QStringList ids;
    for (const auto &r : records)
        ids << r.mutationId;
    return ids;
}

// The same for rows that come as JSON keyed by column name, as recentMutations returns them.
QStringList idsOf(const std::vector<Json> &rows)
{
    QStringList ids;
    for (const auto &r : rows)
        ids << QString::fromStdString(jsonText(r["mutation_id"]));
    return ids;
}

// A successful answer with a single record a1. The name is the only part that varies, so it tells
// which of several stored answers a read came back with.
ApiResult listAnswer(const char *name)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = "İşlem başarılı.";
    map["code"] = nullptr;
    map["requestId"] = "r1";
    map["details"] = nullptr;
    Json data = Json::object();
    data["items"] = Json::array({Json::object({{"id", "a1"}, {"name", name}})});
    map["data"] = data;
    map["requiresLogin"] = false;
    return ApiResult(map);
}

} // namespace

// The groups run from the file and its schema through the worker thread, the meta values and the
// identifier map to the response cache and the outbox. A test makes the store or worker it needs
// itself and relies on no rows of an earlier one, so tests can be added or run singly.
class TestOfflineStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folder_data();
    void folder();
    void newFileGetsTheSchema();
    void versionOneFileGainsTheEntityMap();
    void newerFileIsLeftAlone();
    void unopenableFolderIsReported();
    void overlappingOpensShareOneConnection();

    void statementsRunOnTheWorkerThread();
    void failuresAreValuesAndValuesAreBound();
    void keptStatementsLeaveNothingBehind();

    void metaValues();
    void entityMap();

    void cacheKeepsTheNewest1200_data();
    void cacheKeepsTheNewest1200();
    void cacheReadFallsBackToThePath();
    void unusableCachedRowsCountAsNothing_data();
    void unusableCachedRowsCountAsNothing();
    void cacheIsPerUser();
    void anotherUsersReadLeavesOurAnswer_data();
    void anotherUsersReadLeavesOurAnswer();
    void cachedAnswerIsReadAgainAfterAWrite_data();
    void cachedAnswerIsReadAgainAfterAWrite();
    void readDuringAWriteOfTheSameKeyFindsAnAnswer();

    void enqueueWritesAPendingRow();
    void repeatableActionFoldsWithinTwelveSeconds();
    void stateActionFoldsOnlyIntoWaitingRows_data();
    void stateActionFoldsOnlyIntoWaitingRows();
    void stateActionFoldsBehindLaterRows_data();
    void stateActionFoldsBehindLaterRows();
    void editsAndCreationsNeverFold();
    void foldingKeepsTheUsersIntent_data();
    void foldingKeepsTheUsersIntent();
    void equalTimesKeepCreationOrder();
    void insertionOrderWhateverTheTimes();
    void outcomesAndCounts();
    void deliveryMarksAndMapsInOneCommit_data();
    void deliveryMarksAndMapsInOneCommit();
    void finalRowsStayFinal();
    void otherUsersRowsAreHeld();
    void rowsReadTolerantly();
};

void TestOfflineStore::folder_data()
{
    QTest::addColumn<QString>("appData"); // "<unset>" for no variable
    QTest::addColumn<QString>("expected");
    QTest::newRow("APPDATA set") << "/tmp/roaming"
                                 << "/tmp/roaming/Korvane/ERP";
    QTest::newRow("APPDATA with spaces around") << "  /tmp/roaming "
                                                << "/tmp/roaming/Korvane/ERP";
    // A blank variable counts as missing, so the folder comes from the other location and not from
    // a path made of spaces.
    QTest::newRow("APPDATA blank") << "   "
                                   << "/home/u/.local/share/Korvane/ERP";
    QTest::newRow("APPDATA unset") << "<unset>"
                                   << "/home/u/.local/share/Korvane/ERP";
}

void TestOfflineStore::folder()
{
    QFETCH(QString, appData);
    QFETCH(QString, expected);
    QHash<QString, QString> variables;
    // For "<unset>" the name is left out of the table altogether, which keeps a missing variable
    // apart from a blank one.
    if (appData != QLatin1String("<unset>"))
        variables.insert(QStringLiteral("APPDATA"), appData);
    const FixedEnvironment environment(variables, QStringLiteral("/home/u/.local/share"));
    QCOMPARE(OfflineStore::databaseFolder(environment), expected);
}

void TestOfflineStore::newFileGetsTheSchema()
{
    Fixture f;
    // Making the store touches nothing on disk. The path stays empty and the file absent until
    // initialize.
    QCOMPARE(f.store->databasePath(), QString());
    QVERIFY(!QFile::exists(f.file()));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(f.store->databasePath(), QDir::toNativeSeparators(f.file()));

    RawDatabase db(f.file());
    QCOMPARE(db.scalar("PRAGMA user_version"), QStringLiteral("2"));
    // A committed row survives a power cut: the write-ahead log, synced at every commit.
    QCOMPARE(db.scalar("PRAGMA journal_mode"), QStringLiteral("wal"));
    // Type in descending order puts tables before indexes. The two name patterns leave out the
    // indexes SQLite makes by itself for primary keys, whose names begin with sqlite_.
    const auto objects = db.query(
        "SELECT type, name FROM sqlite_master WHERE name LIKE 'offline%' OR name LIKE 'ix_%' ORDER BY type DESC, name");
    QStringList names;
    for (const auto &row : objects)
        names << row.join(u':');
    QCOMPARE(names, QStringList({"table:offline_delivered_versions", "table:offline_entity_map",
                                 "table:offline_http_cache", "table:offline_http_cache_owner", "table:offline_meta",
                                 "table:offline_outbox", "table:offline_outbox_scope", "table:offline_outbox_sending",
                                 "table:offline_read_records", "index:ix_offline_http_cache_path",
                                 "index:ix_offline_http_cache_time", "index:ix_offline_outbox_status_user_path"}));
    // The text of the index matters: SQLite uses an index on lower(path) only for a query written
    // with that same expression, so a changed definition would slow reads without failing them.
    QCOMPARE(db.scalar("SELECT sql FROM sqlite_master WHERE name = 'ix_offline_outbox_status_user_path'"),
             QStringLiteral("CREATE INDEX ix_offline_outbox_status_user_path ON offline_outbox(status, user_key, "
                            "lower(path))"));
    QCOMPARE(db.scalar("SELECT sql FROM sqlite_master WHERE name = 'ix_offline_http_cache_path'"),
             QStringLiteral(
                 "CREATE INDEX ix_offline_http_cache_path ON offline_http_cache(request_path, updated_at DESC)"));
}

void TestOfflineStore::versionOneFileGainsTheEntityMap()
{
    Fixture f;
    // SQLite creates a missing file but not a missing folder, so the folder has to be made before
    // the raw connection opens.
    QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
    {
        // Builds a version 1 file with nothing but the meta table and one value in it. The block
        // closes this connection before the store opens the file.
        RawDatabase db(f.file());
        QVERIFY(
            db.run("CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT NOT NULL);"
                   "INSERT INTO offline_meta VALUES ('device_id', 'windows-1-2', '2024-01-01T00:00:00.000Z');"
                   "PRAGMA user_version = 1;"));
    }
    // Opening must add the missing tables, raise the version from 1 to 2 and leave the stored
    // device id as it was.
    QVERIFY(awaitTask(f.store->initialize()).ok());
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("PRAGMA user_version"), QStringLiteral("2"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'offline_entity_map'"), QStringLiteral("1"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'offline_delivered_versions'"),
             QStringLiteral("1"));
    QCOMPARE(db.scalar("SELECT value FROM offline_meta WHERE key = 'device_id'"), QStringLiteral("windows-1-2"));
    QCOMPARE(awaitTask(f.store->readMeta("device_id")).value, std::optional<QString>("windows-1-2"));
}

// A newer program's store that keeps this program's tables (a newer program without them is set
// aside: see the store file tests).
void TestOfflineStore::newerFileIsLeftAlone()
{
    Fixture f;
    // Enqueueing opens the database by itself, so the file and one waiting change exist without a
    // call to initialize.
    QVERIFY(awaitTask(f.store->enqueueMutation(Json::object(), "k", "POST", "k", "/companies/c1/accounts", {})).ok());
    // Puts a store that has not opened the file in place of the one that has, so the changes made
    // below are met by a fresh opening.
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    {
        RawDatabase db(f.file());
        // Version 3 is above the 2 this program writes. The extra column and table let the test
        // see whether opening rewrites anything.
        QVERIFY(db.run("ALTER TABLE offline_meta ADD COLUMN extra TEXT;"
                       "INSERT INTO offline_meta VALUES ('k', 'v', 't', 'x');"
                       "CREATE TABLE offline_newer (id INTEGER PRIMARY KEY);"
                       "PRAGMA user_version = 3;"));
    }
    QVERIFY(awaitTask(f.store->initialize()).ok());
    // No notice and a count of 1 show that the file is still in use, not replaced by an empty one.
    // The version has to stay 3, as lowering it would mislead the program that wrote it.
    QCOMPARE(f.store->takeUnusableStoreNotice(), std::nullopt);
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 1);
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("PRAGMA user_version"), QStringLiteral("3"));
    QCOMPARE(db.scalar("SELECT extra FROM offline_meta WHERE key = 'k'"), QStringLiteral("x"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'offline_newer'"), QStringLiteral("1"));
}

void TestOfflineStore::unopenableFolderIsReported()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder would have to be
    blocker.close();
    OfflineStore store(appDataIn(blocker.fileName()));
    QVERIFY(!awaitTask(store.initialize()).ok());
    QVERIFY(!store.isOpen());
    // After a failed opening the count has to fail as well. An answer of 0 would look like an
    // outbox with nothing waiting.
    const StoreResult<int> count = awaitTask(store.pendingCount());
    QVERIFY(!count.ok());
    QVERIFY(!awaitTask(store.enqueueMutation(Json::object(), "k", "POST", "k", "/companies/c1/accounts", {})).ok());
}

void TestOfflineStore::overlappingOpensShareOneConnection()
{
    Fixture f;
    // All three tasks are started before the first is awaited. The second opening has to join the
    // one under way, and the count has to wait for it instead of finding no connection.
    auto first = f.store->initialize();
    auto second = f.store->initialize();
    auto count = f.store->pendingCount();
    QVERIFY(awaitTask(std::move(first)).ok());
    QVERIFY(awaitTask(std::move(second)).ok());
    QCOMPARE(awaitTask(std::move(count)).value, 0);
}

void TestOfflineStore::statementsRunOnTheWorkerThread()
{
    QTemporaryDir dir;
    SqliteWorker worker;
    // The second argument is a job run on the new connection as part of opening. An empty
    // SqlResult counts as success.
    QVERIFY(awaitTask(worker.open(dir.filePath("w.db"), [](SqliteConnection &) { return SqlResult(); })).ok());
    QThread *seen = nullptr;
    // The job writes into a local variable of this test, which must stay alive until the task has
    // been awaited.
    const SqlResult ran = awaitTask(worker.run([&seen](SqliteConnection &db) {
        seen = QThread::currentThread();
        return db.exec(QStringLiteral("SELECT 1"));
    }));
    QVERIFY(ran.ok());
    QVERIFY(seen != nullptr);
    QVERIFY(seen != QThread::currentThread());
    QThread *again = nullptr;
    awaitTask(worker.run([&again](SqliteConnection &) {
        again = QThread::currentThread();
        return SqlResult();
    }));
    QCOMPARE(again, seen); // one thread owns the connection
}

void TestOfflineStore::failuresAreValuesAndValuesAreBound()
{
    QTemporaryDir dir;
    SqliteWorker worker;
    // A statement before open comes back as a failed result, not as a crash or an endless wait.
    QVERIFY(!awaitTask(worker.exec(QStringLiteral("SELECT 1"))).ok()); // not open yet
    QVERIFY(awaitTask(worker.open(dir.filePath("w.db"), [](SqliteConnection &db) {
                return db.exec(QStringLiteral("CREATE TABLE t (v TEXT)"));
            })).ok());
    // Misspelt on purpose, so that the error of the database arrives as text in the result.
    const SqlResult broken = awaitTask(worker.exec(QStringLiteral("SELEC nonsense")));
    QVERIFY(!broken.ok());
    QVERIFY(!broken.error.isEmpty());

    // Pasted into the statement, the quote would end the text and the rest would drop the table.
    // Reading the same text back shows that it travelled as a value.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    QVERIFY(awaitTask(worker.exec(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {hostile})).ok());
    const SqlResult read = awaitTask(worker.exec(QStringLiteral("SELECT v FROM t")));
    QCOMPARE(read.first().toString(), hostile);

    // A job that throws comes back as a failed result and rolls its transaction back.
    const SqlResult thrown = awaitTask(worker.transaction([](SqliteConnection &db) -> SqlResult {
        // The insert succeeds before the exception, so only a rollback can remove it. The count of
        // 1 below is the row stored earlier.
        db.exec(QStringLiteral("INSERT INTO t (v) VALUES ('gone')"));
        throw std::runtime_error("boom");
    }));
    QCOMPARE(thrown.error, QStringLiteral("boom"));
    QCOMPARE(awaitTask(worker.exec(QStringLiteral("SELECT COUNT(*) FROM t"))).first().toInt(), 1);
}

// The connection keeps its prepared statements: a kept one must come back without the last
// call's values or an open read, after a failure too, and past the number it keeps.
void TestOfflineStore::keptStatementsLeaveNothingBehind()
{
    QTemporaryDir dir;
    SqliteWorker worker;
    QVERIFY(awaitTask(worker.open(dir.filePath("w.db"), [](SqliteConnection &db) {
                return db.exec(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT)"));
            })).ok());
    const QString insert = QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)");
    QVERIFY(awaitTask(worker.exec(insert, {QStringLiteral("a"), QStringLiteral("1")})).ok());
    // The failed insert leaves its kept statement in mid-use. It has to be reset, or the next call
    // with the same text would fail or see old values.
    QVERIFY(!awaitTask(worker.exec(insert, {QStringLiteral("a"), QStringLiteral("2")})).ok()); // key taken
    // Fewer values than places: the rest is NULL, not the previous call's values.
    QVERIFY(awaitTask(worker.exec(insert, {QStringLiteral("b")})).ok());
    const SqlResult rows = awaitTask(worker.exec(QStringLiteral("SELECT k, v FROM t ORDER BY k")));
    QCOMPARE(rows.rows.size(), size_t(2));
    QCOMPARE(rows.value(0, QStringLiteral("v")).toString(), QStringLiteral("1"));
    QVERIFY(rows.value(1, QStringLiteral("v")).isNull());

    // The read above holds no lock: another connection writes at once, without waiting.
    {
        RawDatabase other(dir.filePath("w.db"));
        // With no waiting allowed, a lock left by the read above would make the insert fail at
        // once instead of only delaying it.
        QVERIFY(other.run(QStringLiteral("PRAGMA busy_timeout = 0")));
        QVERIFY2(other.run(QStringLiteral("INSERT INTO t (k, v) VALUES ('c', '3')")), qPrintable(other.lastError()));
    }

    // Far more distinct texts than the connection keeps; each still answers for itself.
    for (int i = 0; i < 300; ++i) {
        // The number is part of the text, so each turn is a new statement to prepare. With the
        // rows a, b and c in the table the result is i + 3: 3 for the first turn, 302 for the
        // last.
        const SqlResult one = awaitTask(worker.exec(QStringLiteral("SELECT %1 + COUNT(*) FROM t").arg(i)));
        QVERIFY2(one.ok() && one.first().toInt() == i + 3, qPrintable(QString::number(i)));
    }
    QCOMPARE(awaitTask(worker.exec(QStringLiteral("SELECT v FROM t WHERE k = ?"), {QStringLiteral("c")}))
                 .first()
                 .toString(),
             QStringLiteral("3"));
}

void TestOfflineStore::metaValues()
{
    Fixture f;
    QCOMPARE(awaitTask(f.store->readMeta("device_id")).value, std::nullopt);
    QVERIFY(awaitTask(f.store->saveMeta("device_id", "windows-1-2")).ok());
    // A second save under the same key replaces the value, and updated_at carries the time of the
    // test clock.
    QVERIFY(awaitTask(f.store->saveMeta("device_id", "windows-3-4")).ok());
    QCOMPARE(awaitTask(f.store->readMeta("device_id")).value, std::optional<QString>("windows-3-4"));
    QCOMPARE(RawDatabase(f.file()).scalar("SELECT updated_at FROM offline_meta"), offlineTimestamp(kT0));
}

void TestOfflineStore::entityMap()
{
    Fixture f;
    // The creation the local identifier was made for: only such identifiers are local.
    f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
    // An identifier that is not local comes back unchanged, so callers need not tell the two kinds
    // apart first.
    QCOMPARE(awaitTask(f.store->resolveLocalEntityId("srv-1")).value, std::optional<QString>("srv-1"));
    // A local identifier without a mapping gives nothing, not itself; otherwise it could be sent
    // to the server as if it were real.
    QCOMPARE(awaitTask(f.store->resolveLocalEntityId("offline:m1")).value, std::nullopt);
    // An empty server id is accepted without an error but maps nothing. The identifier stays open,
    // and the later save with a-77 takes effect.
    QVERIFY(awaitTask(f.store->saveEntityMapping("offline:m1", "m1", "/companies/c1/accounts", "")).ok());
    QCOMPARE(awaitTask(f.store->resolveLocalEntityId("offline:m1")).value, std::nullopt);
    QVERIFY(awaitTask(f.store->saveEntityMapping("offline:m1", "m1", "/companies/c1/accounts", "a-77")).ok());
    QCOMPARE(awaitTask(f.store->resolveLocalEntityId("offline:m1")).value, std::optional<QString>("a-77"));
    QCOMPARE(RawDatabase(f.file()).query("SELECT mutation_id, resource_path FROM offline_entity_map").front(),
             QStringList({"m1", "/companies/c1/accounts"}));
}

void TestOfflineStore::cacheKeepsTheNewest1200_data()
{
    QTest::addColumn<bool>("sameInstant");
    QTest::newRow("one millisecond apart") << false;
    QTest::newRow("all at the same instant") << true;
}

void TestOfflineStore::cacheKeepsTheNewest1200()
{
    QFETCH(bool, sameInstant);
    Fixture f;
    QVERIFY(awaitTask(f.store->initialize()).ok());
    RawDatabase db(f.file());
    // 1,199 answers already stored, oldest first.
    QString fill = QStringLiteral("BEGIN;");
    for (int i = 0; i < 1199; ++i) {
        // Times are in microseconds, so row i lies i milliseconds after kT0. In the other case all
        // rows share one time, and only the order of insertion can tell which is the oldest.
        const QString at = offlineTimestamp(kT0 + (sameInstant ? 0 : i * 1000));
        // Each answer goes in together with an owner row under the same key. Trimming has to
        // remove both, which the last count of the owner table checks.
        fill += QStringLiteral("INSERT INTO offline_http_cache VALUES ('/k/%1', '/k', '{}', '%2');"
                               "INSERT INTO offline_http_cache_owner VALUES ('/k/%1', '');")
                    .arg(i)
                    .arg(at);
    }
    QVERIFY2(db.run(fill + QStringLiteral("COMMIT;")), qPrintable(db.lastError()));
    // The last stored row is number 1198, at 1198 ms; this puts the next answer one step after it.
    if (!sameInstant)
        f.clock.set(kT0 + 1199 * 1000);

    const ApiResult answer = listAnswer("x");
    QVERIFY(awaitTask(f.store->cacheResponse("/k/1199", "/k", answer)).ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache"), QStringLiteral("1200"));

    // Rewriting a key refreshes it and keeps the count; the 1,201st key removes the oldest.
    if (!sameInstant)
        f.clock.advanceMicros(1000);
    // Key 0 is the oldest until this write makes it the newest. The oldest is then key 1, and that
    // is the one the next new key pushes out, also when all times are equal.
    QVERIFY(awaitTask(f.store->cacheResponse("/k/0", "/k", answer)).ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache"), QStringLiteral("1200"));
    if (!sameInstant)
        f.clock.advanceMicros(1000);
    QVERIFY(awaitTask(f.store->cacheResponse("/k/new", "/k", answer)).ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache"), QStringLiteral("1200"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache WHERE cache_key IN ('/k/0', '/k/new')"),
             QStringLiteral("2"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache WHERE cache_key = '/k/1'"), QStringLiteral("0"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache_owner"), QStringLiteral("1200"));
}

void TestOfflineStore::cacheReadFallsBackToThePath()
{
    Fixture f;
    const QString path = QStringLiteral("/companies/c1/accounts");
    const QString plain = QStringLiteral("/api/v1/korvane/companies/c1/accounts");
    QVERIFY(awaitTask(f.store->cacheResponse(plain, path, listAnswer("old"))).ok());
    f.clock.advanceSeconds(1);
    QVERIFY(awaitTask(f.store->cacheResponse(plain + "?limit=5", path, listAnswer("newest"))).ok());

    // The key matches exactly, so its own answer is returned even though a newer one exists for
    // the same path. The time reported is when that answer was stored.
    const auto exact = awaitTask(f.store->readCachedResponse(plain, path));
    QVERIFY(exact.ok() && exact.value);
    QCOMPARE_JSON(exact.value->data()["items"][0]["name"], Json("old"));
    QCOMPARE(exact.value->offlineCacheUpdatedAt(), std::optional<std::string>(offlineTimestamp(kT0).toStdString()));

    // Another page of the same list: the newest answer of the path.
    const auto paged = awaitTask(f.store->readCachedResponse(plain + "?limit=5&offset=5", path));
    // No answer is stored under this key. Only the paging part differs, so the path's newest
    // answer may stand in.
    QVERIFY(paged.value);
    QCOMPARE_JSON(paged.value->data()["items"][0]["name"], Json("newest"));
    QVERIFY(paged.value->offline());
    QCOMPARE(paged.value->message(), std::string("Çevrimdışı mod: Bu veri bilgisayardaki son Korvane kopyasından ve "
                                                 "bekleyen yerel işlemlerden gösteriliyor."));
    QCOMPARE(paged.value->requestId(), std::optional<std::string>("r1")); // the rest as it came
    QVERIFY(paged.value->success());
    // Another search of it: no list of other records stands in.
    QCOMPARE(awaitTask(f.store->readCachedResponse(plain + "?q=x", path)).value, std::nullopt);

    QCOMPARE(awaitTask(f.store->readCachedResponse("/api/v1/korvane/other", "/other")).value, std::nullopt);
}

void TestOfflineStore::unusableCachedRowsCountAsNothing_data()
{
    // The stored text is overwritten behind the store. The first and last are valid JSON but no
    // map, so being able to parse the text is not enough.
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty list") << "[]";
    QTest::newRow("not JSON") << "{broken";
    QTest::newRow("a number") << "5";
}

void TestOfflineStore::unusableCachedRowsCountAsNothing()
{
    QFETCH(QString, stored);
    Fixture f;
    QVERIFY(awaitTask(f.store->cacheResponse("/k", "/p", listAnswer("x"))).ok());
    QVERIFY(
        RawDatabase(f.file()).run(QStringLiteral("UPDATE offline_http_cache SET response_json = '%1'").arg(stored)));
    const auto read = awaitTask(f.store->readCachedResponse("/k", "/p"));
    // An unusable row is reported as a successful read without a value, like a key that was never
    // stored, so one bad row does not turn into a database error for the caller.
    QVERIFY(read.ok());
    QCOMPARE(read.value, std::nullopt);
}

void TestOfflineStore::cacheIsPerUser()
{
    Fixture f;
    f.store->setUserKey("ayse");
    QVERIFY(awaitTask(f.store->cacheResponse("/k", "/p", listAnswer("ayse's"))).ok());
    f.store->setUserKey("mehmet");
    QCOMPARE(awaitTask(f.store->readCachedResponse("/k", "/p")).value, std::nullopt);
    // This key is not stored, so the read goes by the path; that way round must not reach another
    // user's answer either.
    QCOMPARE(awaitTask(f.store->readCachedResponse("/k?x=1", "/p")).value, std::nullopt);
    f.store->setUserKey("ayse");
    // The answer was only hidden from the other user, and comes back once its owner is set again.
    QVERIFY(awaitTask(f.store->readCachedResponse("/k", "/p")).value);
}

void TestOfflineStore::anotherUsersReadLeavesOurAnswer_data()
{
    QTest::addColumn<QString>("readKey");
    QTest::newRow("the same address") << QStringLiteral("/k");
    QTest::newRow("another page of the list") << QStringLiteral("/k?offset=100");
}

// Two users of one company read the same addresses on this computer: each keeps the answer they
// read, whoever read last.
void TestOfflineStore::anotherUsersReadLeavesOurAnswer()
{
    QFETCH(QString, readKey);
    Fixture f;
    f.store->setUserKey("ayse");
    QVERIFY(awaitTask(f.store->cacheResponse("/k", "/p", listAnswer("ayse's"))).ok());
    f.clock.advanceSeconds(1);
    f.store->setUserKey("mehmet");
    QVERIFY(awaitTask(f.store->cacheResponse("/k", "/p", listAnswer("mehmet's"))).ok());
    // A snapshot of the list made from mehmet's answer stays his.
    QVERIFY(awaitTask(f.store->readCachedResponse("/k", "/p")).value);
    // Replaces the answer of the user set at this moment only. If rows were found by key alone,
    // this write would take away ayse's answer too.
    QVERIFY(awaitTask(f.store->cacheResponse("/k", "/p", listAnswer("mehmet's snapshot"),
                                             OfflineStore::CacheStamp::KeepReadTime))
                .ok());

    f.store->setUserKey("ayse");
    // Runs with the exact key and with another page of the list, as the two ways of finding an
    // answer each have to look at the owner.
    const auto ours = awaitTask(f.store->readCachedResponse(readKey, "/p"));
    QVERIFY(ours.ok() && ours.value);
    QCOMPARE_JSON(ours.value->data()["items"][0]["name"], Json("ayse's"));
    // Still the time of her own read, although the other user stored an answer for the same key a
    // second later.
    QCOMPARE(ours.value->offlineCacheUpdatedAt(), std::optional<std::string>(offlineTimestamp(kT0).toStdString()));
    f.store->setUserKey("mehmet");
    const auto theirs = awaitTask(f.store->readCachedResponse(readKey, "/p"));
    QVERIFY(theirs.ok() && theirs.value);
    QCOMPARE_JSON(theirs.value->data()["items"][0]["name"], Json("mehmet's snapshot"));
}

void TestOfflineStore::cachedAnswerIsReadAgainAfterAWrite_data()
{
    QTest::addColumn<bool>("byAnotherProgram");
    QTest::newRow("written again through the store") << false;
    QTest::newRow("written again by another program") << true;
}

// A decoded answer is reused between reads only while the row stays the one it was read from.
void TestOfflineStore::cachedAnswerIsReadAgainAfterAWrite()
{
    QFETCH(bool, byAnotherProgram);
    Fixture f;
    const QString path = QStringLiteral("/companies/c1/accounts");
    const auto firstName = [&] {
        const auto read = awaitTask(f.store->readCachedResponse("/k", path));
        return read.value ? read.value->data()["items"][0]["name"] : Json();
    };
    QVERIFY(awaitTask(f.store->cacheResponse("/k", path, listAnswer("first"))).ok());
    QCOMPARE_JSON(firstName(), Json("first"));
    // The row has not changed between these two reads, so the second may use the decoded answer of
    // the first; it has to give the same.
    QCOMPARE_JSON(firstName(), Json("first"));

    f.clock.advanceSeconds(1);
    if (byAnotherProgram) {
        const QString text = QString::fromStdString(listAnswer("second").dump());
        // Changes the row without the store taking part, so a store that dropped its decoded
        // answer only on its own writes would return the old name. Both values are passed to a
        // single arg call, so a percent sign within the JSON text is not taken for a placeholder.
        QVERIFY(RawDatabase(f.file()).run(
            QStringLiteral("UPDATE offline_http_cache SET response_json = '%1', updated_at = '%2'")
                .arg(text, offlineNow())));
    } else {
        QVERIFY(awaitTask(f.store->cacheResponse("/k", path, listAnswer("second"))).ok());
    }
    QCOMPARE_JSON(firstName(), Json("second"));
    QCOMPARE(awaitTask(f.store->readCachedResponse("/k", path)).value->offlineCacheUpdatedAt(),
             std::optional<std::string>(offlineNow().toStdString()));

    // A pending change laid over one read is not left behind in the answer the next read starts from.
    f.enqueue("m1", path, Json::object({{"name", "mine"}}));
    // One record comes from the stored answer and one from the waiting creation laid over it.
    QCOMPARE(awaitTask(f.store->readCachedResponse("/k", path)).value->data()["items"].size(), size_t(2));
    QVERIFY(awaitTask(f.store->markMutationFailed("m1", "Geçersiz.")).ok());
    // A failed change is no longer laid over the answer, so the list must equal the stored one
    // exactly. A leftover second record would mean the earlier read had altered the kept copy.
    QCOMPARE_JSON(awaitTask(f.store->readCachedResponse("/k", path)).value->data()["items"],
                  listAnswer("second").data()["items"]);
}

// A snapshot stored while a read of the same key waits replaces the row under a new rowid: the
// read answers with what is stored then, never with nothing.
void TestOfflineStore::readDuringAWriteOfTheSameKeyFindsAnAnswer()
{
    Fixture f;
    const QString path = QStringLiteral("/companies/c1/accounts");
    QVERIFY(awaitTask(f.store->cacheResponse("/k", path, listAnswer("first"))).ok());
    QCoro::Task<StoreResult<std::optional<ApiResult>>> read = f.store->readCachedResponse("/k", path);
    // Started before the read has been awaited, so the row is replaced while the read is still
    // under way.
    QCoro::Task<StoreStatus> write =
        f.store->cacheResponse("/k", path, listAnswer("second"), OfflineStore::CacheStamp::KeepReadTime);
    const StoreResult<std::optional<ApiResult>> answer = awaitTask(std::move(read));
    QVERIFY(awaitTask(std::move(write)).ok());
    QVERIFY(answer.ok());
    QVERIFY(answer.value);
    QCOMPARE_JSON(answer.value->data()["items"][0]["name"], Json("second"));
}

void TestOfflineStore::enqueueWritesAPendingRow()
{
    Fixture f;
    Json body = Json::object();
    body["name"] = "Şube";
    // The value holds a space and must be stored as given, without the encoding a web address
    // would need.
    OfflineQuery query{{"branch", "b 1"}};
    const auto id =
        awaitTask(f.store->enqueueMutation(body, "key-1", "post", "key-1", "/companies/c1/accounts", query));
    QCOMPARE(id.value, QStringLiteral("key-1"));
    const auto row = RawDatabase(f.file()).query(
        "SELECT method, path, query_json, body_json, idempotency_key, status, attempt_count, last_error, "
        "response_json, created_at, updated_at, synced_at FROM offline_outbox");
    QCOMPARE(row.size(), size_t(1));
    const QString now = offlineTimestamp(kT0);
    // The method given as "post" is stored in capitals. The empty places are last_error,
    // response_json and synced_at, which belong to later outcomes, and both times start out equal.
    QCOMPARE(row[0], QStringList({"POST", "/companies/c1/accounts", R"({"branch":"b 1"})", R"({"name":"Şube"})",
                                  "key-1", "PENDING", "0", QString(), QString(), now, now, QString()}));

    // The same identifier again leaves the first row as it was.
    f.clock.advanceSeconds(1);
    // Only the mutation id is the same; key, body and path all differ. The first row must not be
    // overwritten, as it may already be on its way to the server.
    awaitTask(f.store->enqueueMutation(nullptr, "other", "POST", "key-1", "/companies/c1/x", {}));
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.column("key-1", "path"), QStringLiteral("/companies/c1/accounts"));

    // No body is stored as NULL.
    awaitTask(f.store->enqueueMutation(nullptr, "key-2", "PATCH", "key-2", "/companies/c1/accounts/a1", {}));
    QVERIFY(f.column("key-2", "body_json").isNull());
    // A missing query is stored as an empty map and not as NULL, unlike a missing body.
    QCOMPARE(f.column("key-2", "query_json"), QStringLiteral("{}"));
}

void TestOfflineStore::repeatableActionFoldsWithinTwelveSeconds()
{
    Fixture f;
    Json body = Json::object();
    body["quantity"] = 5;
    // The key names one attempt of the user. It is part of the body, so two receipts of equal
    // quantity differ once their keys do.
    body["receiptKey"] = "r1";
    QCOMPARE(f.enqueue("m1", kReceive, body), QStringLiteral("m1"));
    f.clock.advanceSeconds(5);
    // The same attempt written again (its key unchanged) is that change.
    QCOMPARE(f.enqueue("m2", kReceive, body), QStringLiteral("m1"));
    QCOMPARE(f.rowCount(), 1);
    // An equal receipt confirmed again has a key of its own: a second receipt, kept apart.
    Json second = body;
    second["receiptKey"] = "r2";
    QCOMPARE(f.enqueue("m2b", kReceive, second), QStringLiteral("m2b"));
    QCOMPARE(f.rowCount(), 2);
    f.clock.advanceSeconds(8); // 13 s after the first
    // The body equals that of m1, but 5 + 8 = 13 seconds have passed, more than the twelve
    // allowed, so it becomes a row of its own.
    QCOMPARE(f.enqueue("m3", kReceive, body), QStringLiteral("m3"));
    QCOMPARE(f.rowCount(), 3);

    Json other = body;
    // The same amount, but a fraction type instead of a whole number. Bodies are not matched by
    // numeric value, so m4 stays apart from m3 although no time has passed.
    other["quantity"] = 5.0;
    QCOMPARE(f.enqueue("m4", kReceive, other), QStringLiteral("m4"));
}

void TestOfflineStore::stateActionFoldsOnlyIntoWaitingRows_data()
{
    QTest::addColumn<QString>("firstStatus");
    QTest::addColumn<bool>("folds");
    QTest::newRow("pending") << "PENDING" << true;
    QTest::newRow("retry") << "RETRY" << true;
    QTest::newRow("conflict: never replayed, so never folded into") << "CONFLICT" << false;
    QTest::newRow("synced") << "SYNCED" << false;
    QTest::newRow("failed") << "FAILED" << false;
    QTest::newRow("discarded") << "DISCARDED" << false;
}

void TestOfflineStore::stateActionFoldsOnlyIntoWaitingRows()
{
    QFETCH(QString, firstStatus);
    QFETCH(bool, folds);
    Fixture f;
    f.enqueue("m1", kStart);
    // Brings the row to its status through the store's own calls, so the test also depends on
    // those moves being allowed. DISCARDED is reached by way of FAILED.
    if (firstStatus == QLatin1String("RETRY"))
        awaitTask(f.store->markMutationRetry("m1", "x"));
    else if (firstStatus == QLatin1String("CONFLICT"))
        awaitTask(f.store->markMutationConflict("m1", "x"));
    else if (firstStatus == QLatin1String("SYNCED"))
        awaitTask(f.store->markMutationSynced("m1", ApiResult()));
    else if (firstStatus == QLatin1String("FAILED"))
        awaitTask(f.store->markMutationFailed("m1", "x"));
    else if (firstStatus == QLatin1String("DISCARDED")) {
        awaitTask(f.store->markMutationFailed("m1", "x"));
        awaitTask(f.store->discardMutation("m1"));
    }
    // Makes sure the setup worked; otherwise a row still PENDING would fold and give a misleading
    // failure further down.
    QCOMPARE(f.column("m1", "status"), firstStatus);

    f.clock.advanceSeconds(30 * 24 * 3600); // a month later
    // A month is far past the limit for receipts. For a state action age does not count, only
    // whether the earlier row is still waiting.
    QCOMPARE(f.enqueue("m2", kStart), folds ? QStringLiteral("m1") : QStringLiteral("m2"));
    QCOMPARE(f.rowCount(), folds ? 1 : 2);
}

// The folding check looks at the newest rows of the table first and walks further down only
// when they hold too few waiting rows: an equal action behind many rows it does not count is
// still found, and one behind more than the rows it looks at still is not.
void TestOfflineStore::stateActionFoldsBehindLaterRows_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("folds");
    // Delivered rows are not counted among those looked at, so even 900 of them do not hide the
    // earlier start.
    QTest::newRow("900 delivered changes after it") << "SYNCED"
                                                    << "" << 900 << true;
    QTest::newRow("900 waiting changes of another user after it") << "PENDING"
                                                                  << "other" << 900 << true;
    QTest::newRow("150 waiting changes after it") << "PENDING"
                                                  << "" << 150 << true;
    // Exactly as many waiting rows as the check looks at lie on top of m1, which makes m1 the
    // first one beyond its reach.
    QTest::newRow("past the waiting changes looked at") << "PENDING"
                                                        << "" << OfflineStore::kDedupeCandidates << false;
}

void TestOfflineStore::stateActionFoldsBehindLaterRows()
{
    QFETCH(QString, status);
    QFETCH(QString, owner);
    QFETCH(int, count);
    QFETCH(bool, folds);
    Fixture f;
    f.enqueue("m1", kStart);
    {
        // Stock movements written after it, in one go, none of them touching the work order.
        RawDatabase db(f.file());
        QVERIFY(db.run("BEGIN"));
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("later%1").arg(i);
            // Written past the store, so these rows have any status and owner the table asks for
            // and go through no folding themselves. They come after m1 both in time and in
            // insertion order.
            db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                     "status, created_at, updated_at, user_key) VALUES (?, 'POST', '/companies/c1/stock/movements', "
                     "'{}', '{}', ?, ?, '2025-03-04T06:00:00.000000Z', '2025-03-04T06:00:00.000000Z', ?)",
                     {id, id, status, owner});
        }
        QVERIFY(db.run("COMMIT"));
    }
    f.clock.advanceSeconds(60);
    QCOMPARE(f.enqueue("m2", kStart), folds ? QStringLiteral("m1") : QStringLiteral("m2"));
}

void TestOfflineStore::editsAndCreationsNeverFold()
{
    Fixture f;
    Json body = Json::object();
    body["name"] = "A";
    f.enqueue("p1", "/companies/c1/accounts/a1", body, "PATCH");
    f.enqueue("p2", "/companies/c1/accounts/a1", body, "PATCH");
    f.enqueue("c1", "/companies/c1/accounts", body);
    f.clock.advanceSeconds(1);
    f.enqueue("c2", "/companies/c1/accounts", body);
    // The two edits are equal and made at the same instant, the two creations a second apart.
    // Either pair would fold if the rule for actions applied: two customers of one name are still
    // two records.
    QCOMPARE(f.rowCount(), 4);
}

void TestOfflineStore::foldingKeepsTheUsersIntent_data()
{
    QTest::addColumn<QStringList>("paths"); // enqueued in this order, one second apart
    // For each path, the id that enqueue has to return. A third entry of m0 means the third change
    // was folded into the first.
    QTest::addColumn<QStringList>("standing");
    const QString close1 = QStringLiteral("/companies/c1/accounting/periods/p1/close");
    const QString reopen1 = QStringLiteral("/companies/c1/accounting/periods/p1/reopen");
    const QString close2 = QStringLiteral("/companies/c1/accounting/periods/p2/close");
    // The reopening in between undoes the first close. Folding the third into the first would
    // leave close and reopen, and the period would end up open against the user's last wish.
    QTest::newRow("close, reopen, close: three changes")
        << QStringList{close1, reopen1, close1} << QStringList{"m0", "m1", "m2"};
    // The change in between belongs to period p2, so it has no bearing on p1 and does not stop the
    // folding.
    QTest::newRow("close twice around another period: folded")
        << QStringList{close1, close2, close1} << QStringList{"m0", "m1", "m0"};
    QTest::newRow("close twice: folded") << QStringList{close1, close1} << QStringList{"m0", "m0"};
    // Paths are matched without regard to case, so both spellings mean the same action.
    QTest::newRow("close twice, the first in capitals: folded")
        << QStringList{QStringLiteral("/Companies/C1/Accounting/Periods/P1/Close"), close1} << QStringList{"m0", "m0"};
    // The completion belongs to the order that contains the operation. A change to the record
    // above stops folding just as one to the record itself does.
    QTest::newRow("operation start behind the order's completion")
        << QStringList{"/companies/c1/work-orders/w1/operations/o1/start", "/companies/c1/work-orders/w1/complete",
                       "/companies/c1/work-orders/w1/operations/o1/start"}
        << QStringList{"m0", "m1", "m2"};
}

void TestOfflineStore::foldingKeepsTheUsersIntent()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, standing);
    Fixture f;
    QStringList got;
    for (int i = 0; i < paths.size(); ++i) {
        got << f.enqueue(QStringLiteral("m%1").arg(i), paths[i]);
        f.clock.advanceSeconds(1);
    }
    QCOMPARE(got, standing);
    // The replay order follows what the user did.
    const auto pending = awaitTask(f.store->pendingMutations()).value;
    QStringList replay;
    for (const auto &r : pending)
        replay << r.path;
    QStringList expected;
    // A change stands by itself when it got its own id back. For m0, m1, m0 that leaves the first
    // two paths, in that order.
    for (int i = 0; i < paths.size(); ++i)
        if (standing[i] == QStringLiteral("m%1").arg(i))
            expected << paths[i];
    QCOMPARE(replay, expected);
}

void TestOfflineStore::equalTimesKeepCreationOrder()
{
    Fixture f; // the clock does not move: every row has the same time
    for (const char *id : {"c", "a", "b"})
        f.enqueue(id, QStringLiteral("/companies/c1/accounts"));
    // Confirms that the times really are equal, so the order below can only come from the order of
    // insertion.
    QCOMPARE(f.column("a", "created_at"), f.column("c", "created_at"));
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"c", "a", "b"}));
    // Recent changes run from the newest back and stop at the limit of two, so c is left out.
    QCOMPARE(idsOf(awaitTask(f.store->recentMutations(2)).value), QStringList({"b", "a"}));
}

void TestOfflineStore::insertionOrderWhateverTheTimes()
{
    Fixture f;
    f.clock.advanceMicros(456); // …07.123456Z
    f.enqueue("first", QStringLiteral("/companies/c1/accounts"));
    // Written after it with an earlier time: a clock put back, or three fraction digits.
    QVERIFY(RawDatabase(f.file()).run(
        "INSERT INTO offline_outbox (mutation_id, method, path, query_json, idempotency_key, status, attempt_count, "
        "created_at, updated_at) VALUES ('second', 'POST', '/companies/c1/accounts', '{}', 'second', 'PENDING', 0, "
        "'2025-03-04T05:06:07.123Z', '2025-03-04T05:06:07.123Z')"));
    // Gives the third row the earliest time of all. Sorting by time would deliver it first,
    // possibly before a change it builds on.
    f.clock.advanceSeconds(-3600);
    f.enqueue("third", QStringLiteral("/companies/c1/accounts"));
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"first", "second", "third"}));
    QCOMPARE(idsOf(awaitTask(f.store->recentMutations(10)).value), QStringList({"third", "second", "first"}));
}

void TestOfflineStore::outcomesAndCounts()
{
    Fixture f;
    // All five have the same path and an empty body. As creations they are not folded, so each
    // gets a row to carry one outcome.
    for (const char *id : {"s", "r", "c", "x", "p"})
        f.enqueue(id, QStringLiteral("/companies/c1/accounts"));
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 5);

    f.clock.advanceSeconds(2);
    // Taken after the clock has moved, so updated_at can be told from created_at in the rows
    // below.
    const QString later = offlineNow();
    // This row fails once before it is delivered. Its count must then be 2, and the earlier error
    // text must be gone.
    awaitTask(f.store->markMutationRetry("s", "geçici"));
    ApiResult delivered = listAnswer("ok");
    QVERIFY(awaitTask(f.store->markMutationSynced("s", delivered)).ok());
    awaitTask(f.store->markMutationRetry("r", "Sunucuya bağlanılamadı."));
    awaitTask(f.store->markMutationConflict("c", "Kayıt değişmiş."));
    awaitTask(f.store->markMutationFailed("x", "Geçersiz."));
    // No such row exists; the call must neither add one nor touch the others.
    awaitTask(f.store->markMutationRetry("unknown", "nothing"));

    RawDatabase db(f.file());
    const auto rows = db.query("SELECT mutation_id, status, attempt_count, last_error, updated_at, synced_at, "
                               "response_json IS NOT NULL FROM offline_outbox ORDER BY rowid");
    QCOMPARE(rows[0], QStringList({"s", "SYNCED", "2", QString(), later, later, "1"}));
    QCOMPARE(rows[1], QStringList({"r", "RETRY", "1", "Sunucuya bağlanılamadı.", later, QString(), "0"}));
    QCOMPARE(rows[2], QStringList({"c", "CONFLICT", "1", "Kayıt değişmiş.", later, QString(), "0"}));
    QCOMPARE(rows[3], QStringList({"x", "FAILED", "1", "Geçersiz.", later, QString(), "0"}));
    QCOMPARE(rows[4][1], QStringLiteral("PENDING"));
    QCOMPARE_JSON(Json::parse(
                      db.scalar("SELECT response_json FROM offline_outbox WHERE mutation_id = 's'").toStdString()),
                  delivered.toJson());
    // The row to be tried again still counts as waiting, beside the untouched one: r and p.
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 2);
    // Failed changes are counted together with conflicts, so c and x make 2.
    QCOMPARE(awaitTask(f.store->conflictCount()).value, 2);

    QVERIFY(awaitTask(f.store->discardMutation("c")).ok());
    // Discarding keeps the row and its attempt count, and replaces the error text with a note that
    // the user removed it.
    QCOMPARE(db.query("SELECT status, attempt_count, last_error FROM offline_outbox WHERE mutation_id = 'c'").front(),
             QStringList({"DISCARDED", "1", "Kullanıcı tarafından yerel kuyruktan kaldırıldı."}));
    // Only the failed change x is left to be counted.
    QCOMPARE(awaitTask(f.store->conflictCount()).value, 1);
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"r", "p"}));
}

void TestOfflineStore::deliveryMarksAndMapsInOneCommit_data()
{
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<bool>("mapRefused");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("mapped"); // null: no entry
    QTest::newRow("creation delivered") << "a-77" << false << "SYNCED"
                                        << "a-77";
    // Without a server id the delivery still counts; there is just no entry to write.
    QTest::newRow("no server id maps nothing") << "" << false << "SYNCED" << QString();
    QTest::newRow("a refused mapping keeps the row waiting") << "a-77" << true << "PENDING" << QString();
}

void TestOfflineStore::deliveryMarksAndMapsInOneCommit()
{
    QFETCH(QString, serverId);
    QFETCH(bool, mapRefused);
    QFETCH(QString, status);
    QFETCH(QString, mapped);
    Fixture f;
    f.enqueue("m1", QStringLiteral("/companies/c1/accounts"));
    RawDatabase db(f.file());
    // The trigger lets the outbox be updated but refuses the entry in the map, so one half of the
    // delivery fails while the other could succeed.
    if (mapRefused)
        QVERIFY(db.run(
            "CREATE TRIGGER refuse BEFORE INSERT ON offline_entity_map BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    OfflineEntityMapping created{QStringLiteral("offline:m1"), QStringLiteral("/companies/c1/accounts"), serverId};
    const StoreStatus marked = awaitTask(f.store->markMutationSynced("m1", listAnswer("ok"), std::move(created)));
    QCOMPARE(marked.ok(), !mapRefused);
    // After a refusal the row has to be PENDING again. Were it SYNCED without its entry, later
    // changes naming offline:m1 could not be given their server id.
    QCOMPARE(f.column("m1", "status"), status);
    QCOMPARE(db.scalar("SELECT server_entity_id FROM offline_entity_map WHERE local_entity_id = 'offline:m1'"), mapped);
    if (!mapped.isNull())
        QCOMPARE(db.query("SELECT mutation_id, resource_path FROM offline_entity_map").front(),
                 QStringList({"m1", "/companies/c1/accounts"}));
}

void TestOfflineStore::finalRowsStayFinal()
{
    Fixture f;
    f.enqueue("m1", QStringLiteral("/companies/c1/accounts"));
    awaitTask(f.store->markMutationSynced("m1", ApiResult()));
    // A late failure of another attempt must not make a delivered change wait again.
    awaitTask(f.store->markMutationRetry("m1", "late"));
    // Discarding has no effect on a delivered row either; the server already holds that change.
    awaitTask(f.store->discardMutation("m1"));
    QCOMPARE(f.column("m1", "status"), QStringLiteral("SYNCED"));
    // The single attempt is the delivery. A count of 2 would mean the late failure had been
    // written after all.
    QCOMPARE(f.column("m1", "attempt_count"), QStringLiteral("1"));
    QVERIFY(f.column("m1", "last_error").isNull());
}

void TestOfflineStore::otherUsersRowsAreHeld()
{
    Fixture f;
    f.store->setUserKey("ayse");
    f.enqueue("a1", kReceive);
    // The id returned by enqueue goes straight into the marking, which gives ayse one waiting row
    // and one conflict.
    awaitTask(f.store->markMutationConflict(f.enqueue("a2", "/companies/c1/accounts"), "x"));

    f.store->setUserKey("mehmet");
    // Rows of another user are neither counted nor listed, so they are not sent under the wrong
    // account.
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 0);
    QCOMPARE(awaitTask(f.store->conflictCount()).value, 0);
    QVERIFY(awaitTask(f.store->pendingMutations()).value.empty());
    QVERIFY(awaitTask(f.store->recentMutations(10)).value.empty());
    QCOMPARE(f.enqueue("m1", kReceive), QStringLiteral("m1")); // not folded into another user's row
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"m1"}));

    f.store->setUserKey("ayse");
    // Her rows were held back, not removed: the waiting one and the conflict are there again once
    // her key is set.
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"a1"}));
    QCOMPARE(awaitTask(f.store->conflictCount()).value, 1);
    QCOMPARE(RawDatabase(f.file()).scalar("SELECT user_key FROM offline_outbox WHERE mutation_id = 'm1'"),
             QStringLiteral("mehmet"));
}

void TestOfflineStore::rowsReadTolerantly()
{
    Json row = Json::object();
    row["mutation_id"] = "m1";
    row["method"] = "POST";
    row["path"] = "/companies/c1/accounts";
    // The number 5 is stored where the record holds text, so reading has to turn it into "5".
    row["query_json"] = R"({"limit":5,"q":"x"})";
    row["body_json"] = "[1,2]";
    row["idempotency_key"] = "m1";
    row["created_at"] = "not a time";
    row["updated_at"] = "2025-03-04T05:06:07.123456Z";
    // Nine seconds after kT0, so a time replaced by the current one can be told from updated_at,
    // which lies at kT0. The clock is declared before the scope that refers to it and is therefore
    // destroyed after it.
    MicroClock clock(kT0 + 9'000'000);
    ClockScope scope(&clock);
    const OfflineMutationRecord record = OfflineStore::mutationFromRow(row);
    QCOMPARE(record.query, (OfflineQuery{{"limit", "5"}, {"q", "x"}}));
    // The stored body is a list. A record's body has to be a map, so this one is read as no body.
    QCOMPARE(record.body, std::nullopt);
    // The text in created_at is no time, so the current time takes its place: kT0 in milliseconds
    // plus 9000.
    QCOMPARE(record.createdAt.toMSecsSinceEpoch(), kT0 / 1000 + 9000);
    // The stored time has six fraction digits, .123456. In milliseconds it is .123, the same as
    // kT0.
    QCOMPARE(record.updatedAt.toMSecsSinceEpoch(), kT0 / 1000);

    row["query_json"] = "{broken";
    row["body_json"] = nullptr;
    // A query that cannot be parsed is read as empty, so one damaged column does not make the
    // whole row unreadable.
    QVERIFY(OfflineStore::mutationFromRow(row).query.empty());
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineStore)

} // namespace tst_offlinestore
#include "tst_offlinestore.moc"
