#pragma once

// The development server with the shipped demo seed on a free port, and the real REST client
// pointed at it, with its offline folder in a temporary directory.

#include "cli/apiCli/apiController.h"
#include "core/environment.h"
#include "core/secureStorage.h"
#include "devServer.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <memory>

namespace korvane::test {

// A member along a path of keys; null where any step is missing.
inline const Json &member(const Json &value) { return value; }
template <typename... Keys>
const Json &member(const Json &value, const char *key, Keys... rest)
{
    return member(jsonMember(value, key), rest...);
}

// JSON values compared as their text, which QCOMPARE can show when they differ.
inline QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

struct DevFixture
{
    QTemporaryDir appData;
    devserver::DevServer server;
    InMemorySecureStorage storage;
    std::unique_ptr<ApiController> api;
    QString companyId;
    int clients = 0;

    explicit DevFixture(devserver::AuthOptions auth = cheapDigests()) : server(devserver::DevServerOptions{auth})
    {
        QString error;
        if (!appData.isValid() || !server.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) || !server.listen())
            qFatal("development server fixture did not start: %s", qPrintable(error));
        api = makeClient(storage);
        companyId = server.demoCompanyId();
    }

    static devserver::AuthOptions cheapDigests()
    {
        devserver::AuthOptions options;
        options.passwordIterations = 1000;
        return options;
    }

    // Another client (another device) with its own storage and offline folder; `apiRoot` points
    // it elsewhere than straight at the server (through a proxy).
    std::unique_ptr<ApiController> makeClient(SecureStorage &secrets, const QString &apiRoot = {})
    {
        const QHash<QString, QString> variables{
            {QStringLiteral("APPDATA"), appData.filePath(QStringLiteral("client%1").arg(++clients))}};
        return std::make_unique<ApiController>(secrets, apiRoot.isEmpty() ? server.apiRoot() : apiRoot,
                                               std::make_shared<FixedEnvironment>(variables));
    }

    bool signIn()
    {
        const auto &demo = server.demoCredentials();
        return awaitTask(api->login(demo.email, demo.password)).success();
    }

    QString company(const QString &rest = {}) const { return QStringLiteral("/companies/") + companyId + rest; }

    ApiResult get(const QString &path, QueryMap query = {}) { return awaitTask(api->get(path, std::move(query))); }

    ApiResult post(const QString &path, Json body)
    {
        ApiController::PostOptions options;
        options.body = std::move(body);
        return awaitTask(api->post(path, std::move(options)));
    }

    ApiResult patch(const QString &path, Json body) { return awaitTask(api->patch(path, std::move(body))); }

    // Straight to the server as the synchronisation pass sends a replay: no outbox, no cache,
    // no refresh on 401, always with an idempotency key (the given one or a new one).
    ApiResult send(const QString &method, const QString &path, Json body = nullptr, const QString &key = {},
                   ApiController *client = nullptr)
    {
        ApiController &target = client ? *client : *api;
        ApiController::SendOptions options;
        options.body = std::move(body);
        options.idempotency = true;
        options.idempotencyKey = key;
        options.offlineReplay = true;
        return awaitTask(target.sendRequest(method, target.buildUri(path), true, false, std::move(options)));
    }
};

} // namespace korvane::test
