#pragma once

// A real workspace controller (preferences, setup guide and the rest run for real) on the local
// test server, with a secure storage whose reads and writes can be slowed down or made to fail.

#include "panelTestSupport.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <deque>
#include <stdexcept>

namespace korvane::test {

// Secure storage in memory whose operations can be delayed one by one (to let a later write
// overtake an earlier one) or fail (as a locked keychain would).
class ControlledSecureStorage final : public SecureStorage
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        if (failReads)
            throw std::runtime_error("keychain locked");
        co_return memory.peek(key);
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        const int delay = nextDelay();
        ++writesStarted;
        if (delay > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        if (failWrites)
            throw std::runtime_error("keychain locked");
        memory.put(key, value);
        landed.append(key + u'=' + value);
    }

    QCoro::Task<void> remove(QString key) override
    {
        const int delay = nextDelay();
        ++writesStarted;
        if (delay > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        if (failWrites)
            throw std::runtime_error("keychain locked");
        co_await memory.remove(key);
        landed.append(key + QStringLiteral(" removed"));
    }

    std::optional<QString> peek(const QString &key) const { return memory.peek(key); }
    void put(const QString &key, const QString &value) { memory.put(key, value); }

    InMemorySecureStorage memory;
    std::deque<int> delaysMs; // one per write or removal, in order; none left: at once
    bool failReads = false;
    bool failWrites = false;
    int reads = 0;
    int writesStarted = 0;
    QStringList landed; // "key=value" or "key removed", in the order they reached the storage

private:
    int nextDelay()
    {
        if (delaysMs.empty())
            return 0;
        const int delay = delaysMs.front();
        delaysMs.pop_front();
        return delay;
    }
};

struct WorkspaceFixture
{
    WorkspaceFixture()
    {
        listening = server.listen();
        QHash<QString, QString> variables;
        variables.insert(QStringLiteral("APPDATA"), appData.path());
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kApiPath,
                                              std::make_shared<FixedEnvironment>(variables));
        api->setAccessToken(QStringLiteral("acc-1"));
        panel = makePanel();
    }

    // The parts of the workspace, as screens and tests reach them.
    WorkspaceCore &core() const { return panel->core(); }
    FinanceFamily &finance() const { return panel->finance(); }
    SalesFamily &sales() const { return panel->sales(); }
    StockFamily &stock() const { return panel->stock(); }
    PeopleFamily &people() const { return panel->people(); }

    std::unique_ptr<PanelController> makePanel()
    {
        auto made = std::make_unique<PanelController>(*api, navigator, notifier, confirmer);
        made->core().profile.set(Json{{"user", {{"id", "u1"}, {"email", "ayse@example.com"}}}});
        return made;
    }

    // The company is in use with these permissions, without asking the server.
    void useCompany(const QString &companyId, const QStringList &granted = {})
    {
        panel->core().currentCompany.set(flatCompany(companyId, QStringLiteral("Firma ") + companyId));
        panel->core().permissions.assign(std::vector<QString>(granted.cbegin(), granted.cend()));
    }

    QStringList everyPermission() const { return everyModulePermission(*panel); }

    QString storedText(const QString &name) const
    {
        return storage.peek(QStringLiteral("korvane_ui_v1_u1_") + name).value_or(QStringLiteral("<none>"));
    }

    Json stored(const QString &name) const { return Json::parse(storedText(name).toStdString()); }

    TestHttpServer server;
    bool listening = false;
    QTemporaryDir appData;
    ControlledSecureStorage storage;
    std::unique_ptr<ApiController> api;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    RecordingConfirmer confirmer;
    std::unique_ptr<PanelController> panel;
};

inline QStringList keysOf(const std::vector<Json> &entries)
{
    QStringList keys;
    for (const Json &entry : entries)
        keys.append(toQString(jsonText(jsonMember(entry, "key"))));
    return keys;
}

} // namespace korvane::test
