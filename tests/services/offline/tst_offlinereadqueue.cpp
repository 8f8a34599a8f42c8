// A read over waiting changes and the store's one worker: the read takes its rows and the names
// they need in one job, so a job queued behind that one (another list's long read at start)
// does not hold the read's answer back.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/sqliteWorker.h"
#include "core/json.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace korvane {

// Reaches the store's worker and its projection of one answer.
class OfflineReadQueueTestAccess
{
public:
    static QCoro::Task<SqlResult> run(OfflineStore &store, SqliteWorker::Job job) { return store.m_worker->run(job); }
    static QCoro::Task<StoreResult<ApiResult>> project(OfflineStore &store, const QString &path,
                                                       const ApiResult &answer)
    {
        return store.applyPendingProjection(path, answer, std::nullopt);
    }
};

} // namespace korvane

namespace tst_offlinereadqueue {

using namespace korvane;
using namespace korvane::test;
using Access = OfflineReadQueueTestAccess;

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
// How long the queued job holds the worker at most; the read must end well before.
constexpr int kHoldMs = 3000;

class TestOfflineReadQueue : public QObject
{
    Q_OBJECT

private slots:
    void readIsNotHeldByAJobQueuedBehindIt_data();
    void readIsNotHeldByAJobQueuedBehindIt();
    void storeReadsItsFileThroughAMap();
};

void TestOfflineReadQueue::readIsNotHeldByAJobQueuedBehindIt_data()
{
    QTest::addColumn<QString>("listed");  // the record's id in the kept list
    QTest::addColumn<QString>("changed"); // the path of the waiting change of it
    // Delivered: offline:m1 is a9 on the server. Each case needs the entity map for its answer.
    QTest::newRow("changed under its local id, listed under the server's")
        << "a9" << kAccounts + QStringLiteral("/offline:m1");
    QTest::newRow("changed under the server's id, listed under its local one")
        << "offline:m1" << kAccounts + QStringLiteral("/a9");
}

void TestOfflineReadQueue::readIsNotHeldByAJobQueuedBehindIt()
{
    QFETCH(QString, listed);
    QFETCH(QString, changed);
    StoreFixture f(kT0);
    f.clock.advanceMicros(1000);
    QVERIFY(
        awaitTask(f.store->enqueueMutation(Json::parse(R"({"name": "Yeni"})"), "m2", "PATCH", "m2", changed, {})).ok());
    {
        RawDatabase db(f.file());
        const auto mapped =
            db.query(QStringLiteral("INSERT INTO offline_entity_map (local_entity_id, server_entity_id, "
                                    "mutation_id, resource_path, resolved_at) VALUES (?, ?, ?, ?, ?)"),
                     {"offline:m1", "a9", "m1", kAccounts, "2025-03-04T05:06:07.000000Z"});
        Q_UNUSED(mapped);
    }
    Json items = Json::array();
    items.push_back({{"id", listed.toStdString()}, {"name", "Eski"}});
    items.push_back({{"id", "a1"}, {"name", "Kasa"}});
    const ApiResult kept = offlineAnswerWith(Json{{"items", items}});

    // The read's rows are queued first; a job that holds the worker is queued right behind them.
    QCoro::Task<StoreResult<ApiResult>> reading = Access::project(*f.store, kAccounts, kept);
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QCoro::Task<SqlResult> holding = Access::run(*f.store, [release, ended](SqliteConnection &) {
        QElapsedTimer since;
        since.start();
        while (!release->load() && since.elapsed() < kHoldMs)
            QThread::msleep(1);
        ended->store(true);
        return SqlResult{};
    });
    const StoreResult<ApiResult> read = awaitTask(std::move(reading));
    const bool heldStill = !ended->load();
    release->store(true);
    QVERIFY(awaitTask(std::move(holding)).ok());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QVERIFY2(heldStill, "the read waited for the job queued behind its rows");

    QStringList names;
    for (const Json &item : read.value.data()["items"])
        names << QString::fromStdString(jsonText(item["id"]) + " " + jsonText(item["name"]));
    QCOMPARE(names, QStringList({listed + " Yeni", "a1 Kasa"}));
}

// A store in a local folder reads its pages through a map of the file, from its opening on.
void TestOfflineReadQueue::storeReadsItsFileThroughAMap()
{
    StoreFixture f(kT0);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    const SqlResult mapped = awaitTask(
        Access::run(*f.store, [](SqliteConnection &db) { return db.exec(QStringLiteral("PRAGMA mmap_size")); }));
    QVERIFY2(mapped.ok(), qPrintable(mapped.error));
    QCOMPARE(mapped.first().toLongLong(), 268435456);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineReadQueue)

} // namespace tst_offlinereadqueue
#include "tst_offlinereadqueue.moc"
