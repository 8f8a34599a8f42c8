#pragma once

// The REST client against the scripted test server, holding a session, with an offline folder of
// its own: the fixture of the synchronisation tests.

#include "cli/apiCli/apiController.h"
#include "core/secureStorage.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <memory>

namespace korvane::test {

inline const QString kSyncRoot = QStringLiteral("/api/v1/korvane");

struct SyncFixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    SyncFixture()
    {
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        api = makeClient(server.baseUrl() + kSyncRoot);
    }
    std::unique_ptr<ApiController> makeClient(const QString &root)
    {
        auto client = std::make_unique<ApiController>(storage, root, appDataIn(appData.path()));
        client->setAccessToken(QStringLiteral("token"));
        return client;
    }
    QString path(const QString &p) const { return kSyncRoot + p; }
    std::vector<QStringList> rows(const QString &columns) const
    {
        return RawDatabase(databaseFileIn(appData.path()))
            .query(QStringLiteral("SELECT %1 FROM offline_outbox ORDER BY rowid").arg(columns));
    }
    // Queues changes while the server refuses connections, then lets it listen again.
    template <typename Fn>
    void whileOffline(Fn queue)
    {
        server.stopListening();
        queue();
        if (!api->isOffline.get())
            qFatal("client did not go offline");
        server.resumeListening();
        server.clearRequests();
    }
    ApiResult queueCreate(const char *name)
    {
        Json body = Json::object();
        body["name"] = name;
        return awaitTask(api->post(QStringLiteral("/companies/c1/accounts"), {.body = body}));
    }
};

} // namespace korvane::test
