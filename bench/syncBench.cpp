// One synchronisation pass of 50 and of 1,000 queued changes against the local development
// server, in this process on 127.0.0.1: replay over HTTP, the outbox updates and the entity map.
// A pass takes at most 50 changes (OfflineStore::kPendingBatch), so 1,000 are delivered by 20
// passes; they are run back to back, without the wait for the next trigger between them, and
// timed together. The cost per change of the long run is compared with the single pass's.
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "cli/apiCli/apiController.h"
#include "core/environment.h"
#include "core/secureStorage.h"
#include "devServer.h"
#include "services/offline/offlineStore.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane::bench {

namespace {

using test::awaitTask;

void syncPass(benchmark::State &state)
{
    const int queued = smokeRun() ? int(state.range(0)) / 10 : int(state.range(0));
    const std::string figure = "sync.pass" + std::to_string(state.range(0));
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

    int round = 0;
    for (auto _ : state) {
        // Seven new accounts to three edits of existing ones, queued as the client queues them
        // offline.
        ++round;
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
            if (!awaitTask(store.enqueueMutation(std::move(body), id, method, id, path, {})).ok()) {
                state.SkipWithError("outbox write failed");
                return;
            }
        }

        const auto start = Clock::now();
        // The first pass reads the outbox (the changes were written straight into the store).
        StoreStatus status = awaitTask(api.syncPendingOfflineMutations());
        for (int pass = 1; status.ok() && api.pendingCount.get() > 0 && pass <= queued / OfflineStore::kPendingBatch; ++pass)
            status = awaitTask(api.syncPendingOfflineMutations());
        const double ms = msSince(start);
        if (!status.ok() || api.pendingCount.get() != 0 || api.conflictCount.get() != 0) {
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
        ->Arg(50)
        ->Iterations(iterationsFor(10, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/pass_of_queued_changes", syncPass)
        ->Arg(1000)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
