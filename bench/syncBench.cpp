// One synchronisation pass of 50 and of 1,000 queued changes against the local development
// server, in this process on 127.0.0.1: replay over HTTP, the outbox updates and the entity map.
// A pass takes at most 50 changes (OfflineStore::kPendingBatch), so 1,000 are delivered by 20
// passes; they are run back to back, without the wait for the next trigger between them, and
// timed together. The cost per change of the long run is compared with the single pass's.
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

void syncPass(benchmark::State &state)
{
    // Changes of the shop's day waiting behind the ones delivered.
    const int beside = smokeRun() ? int(state.range(1)) / 100 : int(state.range(1));
    // Beside a queue, a full batch even in the smoke run: a pass takes the oldest 50, and the
    // shop's day is not meant to reach the server.
    const int queued = smokeRun() && beside == 0 ? int(state.range(0)) / 10 : int(state.range(0));
    std::string figure = "sync.pass" + std::to_string(state.range(0));
    if (state.range(1) > 0)
        figure += "_beside_" + std::to_string(state.range(1));
    devserver::DevServerOptions options;
    options.auth.passwordIterations = 1000; // sign-in is set-up, not the figure
    devserver::DevServer server(options);
    QString error;
    QTemporaryDir appData;
    if (!appData.isValid() || !server.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) || !server.listen()) {
        state.SkipWithError("development server did not start");
        return;
    }
    InMemorySecureStorage storage;
    const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), appData.path()}};
    ApiController api(storage, server.apiRoot(), std::make_shared<FixedEnvironment>(variables));
    const auto &demo = server.demoCredentials();
    if (!awaitTask(api.login(demo.email, demo.password)).success()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const QString company = server.demoCompanyId();
    const QString accounts = QStringLiteral("/companies/%1/accounts").arg(company);
    std::vector<QString> existing;
    for (const Json &account : server.records(company, QStringLiteral("accounts")))
        existing.push_back(QString::fromStdString(jsonText(jsonMember(account, "id"))));
    if (existing.empty()) {
        state.SkipWithError("the seed has no accounts");
        return;
    }

    // Seven new accounts to three edits of existing ones, queued as the client queues them
    // offline.
    const auto queueRound = [&](int round) {
        OfflineStore &store = api.offlineStore();
        for (int i = 0; i < queued; ++i) {
            const QString id = QStringLiteral("sync-%1-%2").arg(round).arg(i);
            Json body = Json::object();
            QString method = QStringLiteral("POST");
            QString path = accounts;
            if (i % 10 < 7) {
                body["accountName"] = QStringLiteral("Senkron Cari %1-%2 Ltd. Şti.").arg(round).arg(i).toStdString();
                body["accountType"] = "CUSTOMER";
                body["city"] = "Bursa";
            } else {
                method = QStringLiteral("PATCH");
                path = accounts + u'/' + existing[size_t(i) % existing.size()];
                body["telephone"] = QStringLiteral("0224 555 %1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
            }
            if (!awaitTask(store.enqueueMutation(std::move(body), id, method, id, path, {})).ok())
                return false;
        }
        return true;
    };
    // Beside a long queue: the changes of every pass come first, then the shop's day waits
    // behind them, through every pass measured.
    const int rounds = int(state.max_iterations);
    if (beside > 0) {
        for (int round = 1; round <= rounds; ++round)
            if (!queueRound(round)) {
                state.SkipWithError("outbox write failed");
                return;
            }
        if (!writeWaitingChanges(test::databaseFileIn(appData.path()), api.offlineStore().userKey(),
                                 shopDay(QStringLiteral("/companies/") + company, beside, beside / 10),
                                 QStringLiteral("day"))) {
            state.SkipWithError("the waiting changes were not written");
            return;
        }
    }

    int round = 0;
    for (auto _ : state) {
        ++round;
        if (beside == 0 && !queueRound(round)) {
            state.SkipWithError("outbox write failed");
            return;
        }
        const int passes = queued / OfflineStore::kPendingBatch;
        const auto start = Clock::now();
        // The first pass reads the outbox (the changes were written straight into the store).
        StoreStatus status = awaitTask(api.syncPendingOfflineMutations());
        for (int pass = 1; status.ok() && pass < passes + (beside > 0 ? 0 : 1) && (beside > 0 || api.pendingCount.get() > 0);
             ++pass)
            status = awaitTask(api.syncPendingOfflineMutations());
        const double ms = msSince(start);
        const int left = beside > 0 ? beside + (rounds - round) * queued : 0;
        if (!status.ok() || api.pendingCount.get() != left || api.conflictCount.get() != 0) {
            noteProblem("sync pass: not every change was delivered");
            state.SkipWithError("sync pass left changes behind");
            return;
        }
        addSample(figure, ms);
        addSample(figure + ".per_change", ms / queued);
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

void registerSyncBenchmarks()
{
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->ArgNames({"queued", "waiting_beside"})
        ->Args({50, 0})
        ->Iterations(iterationsFor(30, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->ArgNames({"queued", "waiting_beside"})
        ->Args({1000, 0})
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->ArgNames({"queued", "waiting_beside"})
        ->Args({50, 10000})
        ->Iterations(iterationsFor(30, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
