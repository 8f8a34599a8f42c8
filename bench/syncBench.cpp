// One synchronisation pass of 50 and of 1,000 queued changes against the local development
// server, in this process on 127.0.0.1: replay over HTTP, the outbox updates and the entity map.
// A pass takes at most 50 changes (OfflineStore::kPendingBatch), so 1,000 are delivered by 20
// passes; they are run back to back, without the wait for the next trigger between them, and
// timed together. The cost per change of the long run is compared with the single pass's, and
// a pass beside a long queue with a pass of a second client, in turn in the same run.
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"
#include "waitingChanges.h"

#include "cli/apiCli/apiController.h"
#include "core/environment.h"
#include "core/secureStorage.h"
#include "devServer.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane::bench {

namespace {

using test::awaitTask;

// One signed-in client with its own offline store, queuing rounds of changes to the demo
// company's accounts: seven new accounts to three edits of existing ones, as the client queues
// them offline.
class SyncClient
{
public:
    SyncClient(devserver::DevServer &server, const QString &appData)
        : m_api(m_storage, server.apiRoot(),
                std::make_shared<FixedEnvironment>(QHash<QString, QString>{{QStringLiteral("APPDATA"), appData}})),
          m_company(server.demoCompanyId()), m_accounts(QStringLiteral("/companies/%1/accounts").arg(m_company))
    {
        for (const Json &account : server.records(m_company, QStringLiteral("accounts")))
            m_existing.push_back(QString::fromStdString(jsonText(jsonMember(account, "id"))));
        const auto &demo = server.demoCredentials();
        m_ready = !m_existing.empty() && awaitTask(m_api.login(demo.email, demo.password)).success();
    }

    bool ready() const { return m_ready; }
    ApiController &api() { return m_api; }
    const QString &company() const { return m_company; }

    bool queueRound(int round, int queued)
    {
        OfflineStore &store = m_api.offlineStore();
        for (int i = 0; i < queued; ++i) {
            const QString id = QStringLiteral("sync-%1-%2").arg(round).arg(i);
            Json body = Json::object();
            QString method = QStringLiteral("POST");
            QString path = m_accounts;
            if (i % 10 < 7) {
                body["accountName"] = QStringLiteral("Senkron Cari %1-%2 Ltd. Şti.").arg(round).arg(i).toStdString();
                body["accountType"] = "CUSTOMER";
                body["city"] = "Bursa";
            } else {
                method = QStringLiteral("PATCH");
                path = m_accounts + u'/' + m_existing[size_t(i) % m_existing.size()];
                body["telephone"] = QStringLiteral("0224 555 %1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
            }
            if (!awaitTask(store.enqueueMutation(std::move(body), id, method, id, path, {})).ok())
                return false;
        }
        return true;
    }

    // Passes back to back (without the wait for the next trigger between them), at most
    // `passes`, until only `left` changes wait; the time they took, none when one failed or
    // more changes still wait afterwards.
    std::optional<double> deliver(int passes, int left)
    {
        const auto start = Clock::now();
        // The first pass reads the outbox (the changes were written straight into the store).
        StoreStatus status = awaitTask(m_api.syncPendingOfflineMutations());
        for (int pass = 1; status.ok() && pass < passes && m_api.pendingCount.get() > left; ++pass)
            status = awaitTask(m_api.syncPendingOfflineMutations());
        const double ms = msSince(start);
        if (!status.ok() || m_api.pendingCount.get() != left || m_api.conflictCount.get() != 0)
            return std::nullopt;
        return ms;
    }

private:
    InMemorySecureStorage m_storage;
    ApiController m_api;
    QString m_company;
    QString m_accounts;
    std::vector<QString> m_existing;
    bool m_ready = false;
};

struct SyncServer
{
    SyncServer()
    {
        options.auth.passwordIterations = 1000; // sign-in is set-up, not the figure
        server = std::make_unique<devserver::DevServer>(options);
        QString error;
        up = server->loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) && server->listen();
    }
    devserver::DevServerOptions options;
    std::unique_ptr<devserver::DevServer> server;
    bool up = false;
};

// Two signed-in clients of one server, each with a store of its own: the one measured and the
// one whose pass of 50 runs in turn with it.
struct PairedClients
{
    SyncServer server;
    QTemporaryDir aloneFolder;
    QTemporaryDir measuredFolder;
    std::unique_ptr<SyncClient> plain;
    std::unique_ptr<SyncClient> measured;

    // False, with the benchmark skipped and why, when the pair could not be made.
    bool start(benchmark::State &state)
    {
        if (!aloneFolder.isValid() || !measuredFolder.isValid() || !server.up) {
            state.SkipWithError("development server did not start");
            return false;
        }
        plain = std::make_unique<SyncClient>(*server.server, aloneFolder.path());
        measured = std::make_unique<SyncClient>(*server.server, measuredFolder.path());
        if (!plain->ready() || !measured->ready()) {
            state.SkipWithError("sign-in failed");
            return false;
        }
        return true;
    }
};

// A pass of 50, or 1,000 changes delivered by 20 passes, from a store holding nothing else.
void syncPass(benchmark::State &state)
{
    const int queued = smokeRun() ? int(state.range(0)) / 10 : int(state.range(0));
    const std::string figure = "sync.pass" + std::to_string(state.range(0));
    SyncServer server;
    QTemporaryDir appData;
    if (!appData.isValid() || !server.up) {
        state.SkipWithError("development server did not start");
        return;
    }
    SyncClient client(*server.server, appData.path());
    if (!client.ready()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (!client.queueRound(round, queued)) {
            state.SkipWithError("outbox write failed");
            return;
        }
        // A pass takes at most 50 changes (OfflineStore::kPendingBatch).
        const std::optional<double> ms = client.deliver(queued / OfflineStore::kPendingBatch + 1, 0);
        if (!ms) {
            noteProblem("sync pass: not every change was delivered");
            state.SkipWithError("sync pass left changes behind");
            return;
        }
        addSample(figure, *ms);
        addSample(figure + ".per_change", *ms / queued);
        state.SetIterationTime(*ms / 1000.0);
    }
}

// A pass of 50 with the shop's day (`waiting_beside` changes) waiting behind them, in turn with
// a pass of 50 of a second client whose store holds nothing else, against the same server: the
// two are compared within one run, so that the load of the machine and the server's growing
// account list weigh on both alike.
void syncPassBesideLongQueue(benchmark::State &state)
{
    // A full batch even in the smoke run: a pass takes the oldest 50, and the shop's day is not
    // meant to reach the server.
    const int queued = 50;
    const int beside = smokeRun() ? int(state.range(0)) / 100 : int(state.range(0));
    const std::string figure = "sync.pass50_beside_" + std::to_string(state.range(0));
    PairedClients pair;
    if (!pair.start(state))
        return;
    SyncClient &plain = *pair.plain;
    SyncClient &loaded = *pair.measured;
    // The changes of every pass come first, then the shop's day waits behind them, through every
    // pass measured.
    const int rounds = int(state.max_iterations);
    for (int round = 1; round <= rounds; ++round)
        if (!loaded.queueRound(round, queued)) {
            state.SkipWithError("outbox write failed");
            return;
        }
    if (!writeWaitingChanges(test::databaseFileIn(pair.measuredFolder.path()), loaded.api().offlineStore().userKey(),
                             shopDay(QStringLiteral("/companies/") + loaded.company(), beside, beside / 10),
                             QStringLiteral("day"))) {
        state.SkipWithError("the waiting changes were not written");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (!plain.queueRound(1000 + round, queued)) {
            state.SkipWithError("outbox write failed");
            return;
        }
        const std::optional<double> alonePass = plain.deliver(1, 0);
        const std::optional<double> besidePass = loaded.deliver(1, beside + (rounds - round) * queued);
        if (!alonePass || !besidePass) {
            noteProblem("sync pass: not every change was delivered");
            state.SkipWithError("sync pass left changes behind");
            return;
        }
        addSample("sync.pass50_paired_" + std::to_string(state.range(0)) + ".per_change", *alonePass / queued);
        addSample(figure, *besidePass);
        addSample(figure + ".per_change", *besidePass / queued);
        state.SetIterationTime(*besidePass / 1000.0);
    }
}

// 1,000 changes delivered by 20 passes, in turn with a pass of 50 of a second client against the
// same server: the cost per change of the long delivery against the single pass's, in one run.
void syncThousandPaired(benchmark::State &state)
{
    const int queued = smokeRun() ? 100 : 1000;
    const int single = 50;
    PairedClients pair;
    if (!pair.start(state))
        return;
    SyncClient &plain = *pair.plain;
    SyncClient &loaded = *pair.measured;
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (!plain.queueRound(round, single) || !loaded.queueRound(round, queued)) {
            state.SkipWithError("outbox write failed");
            return;
        }
        const std::optional<double> alonePass = plain.deliver(1, 0);
        const std::optional<double> longPass = loaded.deliver(queued / OfflineStore::kPendingBatch + 1, 0);
        if (!alonePass || !longPass) {
            noteProblem("sync pass: not every change was delivered");
            state.SkipWithError("sync pass left changes behind");
            return;
        }
        addSample("sync.pass50_paired_1000.per_change", *alonePass / single);
        addSample("sync.pass1000_paired.per_change", *longPass / queued);
        state.SetIterationTime(*longPass / 1000.0);
    }
}

// 10,000 waiting changes drained by passes back to back, through a clean link and through a
// lossy one, in turn in the same run: on the lossy link the server does every seventh change and
// its answer is cut off (the connection drops after the request went), so that change waits for
// the next pass and goes again with its key. The two times and their ratio are the figures.
void syncLossyLink(benchmark::State &state)
{
    const int queued = smokeRun() ? 500 : int(state.range(0));
    const std::string figure = "sync.lossy_link";
    PairedClients pair;
    if (!pair.start(state))
        return;
    SyncClient &clean = *pair.plain;
    SyncClient &lossy = *pair.measured;
    // Each pass takes at most 50; the lossy link leaves one in seven of them for a later pass.
    const int passes = 3 * queued / OfflineStore::kPendingBatch + 10;
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (!clean.queueRound(2 * round, queued) || !lossy.queueRound(2 * round + 1, queued)) {
            state.SkipWithError("outbox write failed");
            return;
        }
        const std::optional<double> cleanMs = clean.deliver(passes, 0);
        pair.server.server->faults().dropEvery = 7;
        const std::optional<double> lossyMs = lossy.deliver(passes, 0);
        pair.server.server->faults().dropEvery = 0;
        if (!cleanMs || !lossyMs) {
            noteProblem("sync over a lossy link: not every change was delivered");
            state.SkipWithError("changes left behind");
            return;
        }
        addSample(figure + ".clean", *cleanMs);
        addSample(figure + ".lossy", *lossyMs);
        state.SetIterationTime(*lossyMs / 1000.0);
    }
}

} // namespace

void registerSyncBenchmarks()
{
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->ArgName("queued")
        ->Arg(50)
        ->Iterations(iterationsFor(30, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->ArgName("queued")
        ->Arg(1000)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_1000_paired", syncThousandPaired)
        ->Iterations(iterationsFor(5, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/lossy_link", syncLossyLink)
        ->ArgName("queued")
        ->Arg(10000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_beside_long_queue", syncPassBesideLongQueue)
        ->ArgName("waiting_beside")
        ->Arg(0)
        ->Arg(10000)
        ->Arg(50000)
        ->Iterations(iterationsFor(30, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
