// The offline store with a long queue: 1,000, 5,000 and 10,000 changes waiting (a shop's
// offline day, see waitingChanges.h). Writing one more change against bare SQLite with a table
// as long, and reading a cached list of 1,000 accounts that none, 50, 200 or all of the waiting
// changes concern, against the same read with nothing waiting.
#include "bareSqlite.h"
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"
#include "waitingChanges.h"

#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlinePendingProjection.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane::bench {

namespace {

using test::awaitTask;

// Bytes the heap holds in use (0 where the C library does not tell).
double heapInUseMb()
{
#if defined(__GLIBC__)
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

// Every change waiting in one of the benchmarks' stores.
constexpr int kAll = -1;
const QString kCompanyPath = QStringLiteral("/companies/c1");

std::string queueFigure(const char *what, int waiting)
{
    return std::string("queue.") + what + "." + std::to_string(waiting);
}

// The posting of a document: an action the outbox may fold into an equal one still waiting, so
// its write first looks for one among the newest waiting rows.
WaitingChange documentPosting(const QString &company, int index)
{
    return {QStringLiteral("POST"), company + QStringLiteral("/invoices/inv-%1/post").arg(index), Json::object()};
}

// One more change of the day at a time, the kinds in turn (a document posting among them, also
// as its own figure), against a bare INSERT+COMMIT into a table as long as the outbox, in the same
// folder, alternating.
void enqueueIntoLongQueue(benchmark::State &state)
{
    const int waiting = smokeRun() ? int(state.range(0)) / 100 : int(state.range(0));
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    BareSqlite bare(folder.filePath(QStringLiteral("bare-queue.db")));
    const WaitingChange sample = shopFloorChange(kCompanyPath, 0);
    const bool ready = folder.isValid() && bare.ok() && awaitTask(store.initialize()).ok()
                       && writeWaitingChanges(test::databaseFileIn(folder.path()), store.userKey(),
                                              shopDay(kCompanyPath, waiting, waiting / 10), QStringLiteral("day"))
                       && bare.fill(waiting, sample.path.toUtf8(), QByteArray::fromStdString(sample.body.dump()),
                                    offlineNow().toUtf8());
    if (!ready) {
        state.SkipWithError("fixture did not build");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        ++index;
        const bool posting = index % 4 == 2;
        const WaitingChange change = posting          ? documentPosting(kCompanyPath, index)
                                     : index % 4 == 0 ? accountListChange(kCompanyPath, index)
                                                      : shopFloorChange(kCompanyPath, index);
        const QByteArray bodyText = QByteArray::fromStdString(change.body.dump());
        auto start = Clock::now();
        const bool bareOk = bare.insertCommit(QStringLiteral("b-%1").arg(index).toUtf8(), change.path.toUtf8(),
                                              bodyText, offlineNow().toUtf8());
        addSample(queueFigure("bare", int(state.range(0))), msSince(start));

        const QString id = QStringLiteral("more-%1").arg(index);
        start = Clock::now();
        const bool queued = awaitTask(store.enqueueMutation(change.body, id, change.method, id, change.path, {})).ok();
        const double ms = msSince(start);
        if (!bareOk || !queued) {
            state.SkipWithError("a write failed");
            return;
        }
        // The budget is per change of the day's mix, postings included; a posting is also shown
        // on its own line, the kind with the most to file.
        addSample(queueFigure("enqueue", int(state.range(0))), ms);
        if (posting)
            addSample(queueFigure("enqueue_posting", int(state.range(0))), ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The cached list of 1,000 accounts read with `day` waiting; every new account must show.
void readCachedAccounts(benchmark::State &state, const std::vector<WaitingChange> &day, const std::string &figure)
{
    const int waiting = int(day.size());
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    const bool ready =
        folder.isValid()
        && awaitTask(store.cacheResponse(kAccountsCacheKey, kAccountsPath, listAnswer(accountRecords(1000)))).ok()
        && (waiting == 0
            || writeWaitingChanges(test::databaseFileIn(folder.path()), store.userKey(), day, QStringLiteral("day")));
    if (!ready) {
        state.SkipWithError("fixture did not build");
        return;
    }
    // Every new account among the changes shows in the list.
    size_t expected = 1000;
    for (const WaitingChange &change : day)
        expected += change.method == QLatin1String("POST") && change.path == kAccountsPath;
    // What the store keeps between reads: the heap in use before the first read and after it,
    // once its answer is gone.
    const double heapBefore = heapInUseMb();
    bool first = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<StoreResult<std::optional<ApiResult>>> read =
            awaitTask(store.readCachedResponse(kAccountsCacheKey, kAccountsPath));
        const double ms = msSince(start);
        if (!read->ok() || !read->value) {
            state.SkipWithError("no cached answer");
            return;
        }
        const Json &items = jsonMember(read->value->data(), "items");
        if (!items.is_array() || items.size() != expected) {
            noteProblem("readCachedResponse beside a long queue: not every new account shows");
            state.SkipWithError("wrong projection");
            return;
        }
        addSample(figure, ms);
        state.SetIterationTime(ms / 1000.0);
        if (std::exchange(first, false)) {
            read.reset();
            state.counters["kept_mb"] = heapInUseMb() - heapBefore;
        }
    }
}

// The cached list of 1,000 accounts with `waiting` changes of which `touching` concern it
// (kAll: every one).
void readBesideLongQueue(benchmark::State &state)
{
    const int fullWaiting = int(state.range(0));
    const int waiting = smokeRun() ? fullWaiting / 100 : fullWaiting;
    const int touching = state.range(1) == kAll ? waiting : std::min(waiting, int(state.range(1)));
    readCachedAccounts(state, shopDay(kCompanyPath, waiting, touching),
                       "queue.read." + std::to_string(fullWaiting) + "."
                           + (state.range(1) == kAll ? std::string("all") : std::to_string(state.range(1))));
}

// The same list with nothing but `created` new accounts waiting: each is put first in it.
void readWithCreations(benchmark::State &state)
{
    const int created = smokeRun() ? int(state.range(0)) / 100 : int(state.range(0));
    readCachedAccounts(state, newAccounts(kCompanyPath, created),
                       "queue.read_created." + std::to_string(state.range(0)));
}

// `changes` collections laid over a list of 1,000 accounts, each account moved by as many, the
// way a read lays them (one index over the list, one change at a time). Each account notes the
// changes it holds; the time must grow with the changes, not with the square of those per account.
void balancesOfOneList(benchmark::State &state)
{
    constexpr int kAccounts = 1000;
    const int changes = smokeRun() ? int(state.range(0)) / 100 : int(state.range(0));
    const std::vector<Json> accounts = accountRecords(kAccounts);
    std::vector<QString> ids;
    for (const Json &account : accounts)
        ids.push_back(QString::fromStdString(account["id"].get<std::string>()));
    std::vector<QString> mutationIds;
    for (int i = 0; i < changes; ++i)
        mutationIds.push_back(QStringLiteral("7c0e5b1a-4d2f-4e8a-9b3c-%1").arg(i, 12, 10, QLatin1Char('0')));
    const std::string figure = "queue.balances_laid." + std::to_string(state.range(0));
    for (auto _ : state) {
        Json data = Json::object();
        data["items"] = Json(accounts);
        OfflineRecordIndex index;
        const auto start = Clock::now();
        for (int i = 0; i < changes; ++i)
            data = applyAccountBalanceDeltasToData(std::move(data),
                                                   {AccountBalanceDelta{ids[size_t(i % kAccounts)], 1.0}},
                                                   mutationIds[size_t(i)], &index);
        const double ms = msSince(start);
        const Json &last = data["items"][size_t(kAccounts - 1)];
        if (jsonMember(last, kOfflineAppliedEffectsKey).size() != size_t(changes / kAccounts)) {
            noteProblem("balances laid over one list: an account does not note each change once");
            state.SkipWithError("wrong projection");
            return;
        }
        addSample(figure, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

void registerQueueBenchmarks()
{
    benchmark::RegisterBenchmark("queue/balances_laid_over_1000_accounts", balancesOfOneList)
        ->ArgName("changes")
        ->Arg(25000)
        ->Arg(100000)
        ->Iterations(iterationsFor(7, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const int waiting : {1000, 5000, 10000})
        benchmark::RegisterBenchmark("queue/enqueue_vs_bare_sqlite", enqueueIntoLongQueue)
            ->ArgName("waiting")
            ->Arg(waiting)
            ->Iterations(iterationsFor(100, 3))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    auto *read = benchmark::RegisterBenchmark("queue/read_cached_1000_records", readBesideLongQueue);
    read->ArgNames({"waiting", "touching"})->Args({0, 0});
    for (const int waiting : {1000, 5000, 10000})
        for (const int touching : {0, 50, kAll})
            read->Args({waiting, touching});
    read->Args({10000, 200});
    read->Iterations(iterationsFor(30, 2))->UseManualTime()->Unit(benchmark::kMillisecond);
    // The longest days: fewer reads, each laying all of it.
    benchmark::RegisterBenchmark("queue/read_cached_1000_records", readBesideLongQueue)
        ->ArgNames({"waiting", "touching"})
        ->Args({50000, kAll})
        ->Args({100000, kAll})
        ->Iterations(iterationsFor(11, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    auto *created = benchmark::RegisterBenchmark("queue/read_cached_1000_records_created", readWithCreations);
    created->ArgName("created");
    for (const int count : {1000, 2000, 4000, 8000, 16000})
        created->Arg(count);
    created->Iterations(iterationsFor(15, 2))->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("queue/read_cached_1000_records_created", readWithCreations)
        ->ArgName("created")
        ->Arg(50000)
        ->Arg(100000)
        ->Iterations(iterationsFor(11, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
