#pragma once

// A workspace controller wired to the local test server, with recorded navigation, notices,
// confirmations and opened web addresses. The later steps of the session flow (preferences,
// setup guide, dashboard, cache priming, module loading, post-sync refresh) are counted instead
// of run, so a test sees exactly which of them the flow reached.

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/confirmer.h"
#include "core/environment.h"
#include "core/navigator.h"
#include "core/notifier.h"
#include "core/secureStorage.h"
#include "core/urlOpener.h"
#include "support/clientIdle.h"
#include "support/jsonCompare.h"
#include "support/testHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

namespace korvane::test {

inline const QString kApiPath = QStringLiteral("/api/v1/korvane");
inline const QString kRefreshKey = QStringLiteral("korvane_refresh_token");
inline const QString kCompanyKey = QStringLiteral("korvane_company_id");

inline QString apiRoute(const QString &relative) { return kApiPath + relative; }

struct Notice
{
    NoticeType type;
    QString title;
    QString message;
    bool operator==(const Notice &) const = default;
};

inline char *toString(const Notice &notice)
{
    static const char *const names[] = {"success", "error", "warning", "info"};
    const QString text = QStringLiteral("%1 | %2 | %3")
                             .arg(QLatin1String(names[static_cast<int>(notice.type)]), notice.title, notice.message);
    return qstrdup(text.toUtf8().constData());
}

class RecordingNavigator final : public Navigator
{
public:
    void replaceAll(PageKind page, const QString &) override { pages.append(page); }
    QList<PageKind> pages;
};

class RecordingNotifier final : public Notifier
{
public:
    void showNotice(NoticeType type, const QString &title, const QString &message) override
    {
        notices.append({type, title, message});
    }
    QList<Notice> notices;
};

// Answers with the queued replies in order, "no" once they run out.
class RecordingConfirmer final : public Confirmer
{
public:
    QCoro::Task<bool> confirm(ConfirmRequest request) override
    {
        asked.append(request);
        if (onAsk)
            onAsk();
        bool answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    QList<ConfirmRequest> asked;
    std::deque<bool> answers;
    // Runs as each question is asked: what the screen shows while it waits for the answer.
    std::function<void()> onAsk;
};

class RecordingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &address) override
    {
        opened.append(address);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

class ProbedWorkspaceCore final : public WorkspaceCore
{
public:
    using WorkspaceCore::WorkspaceCore;

    QCoro::Task<void> loadUiPreferences() override
    {
        profileAtPreferences.append(profile.get());
        co_return;
    }
    QCoro::Task<void> loadSetupGuidePreference() override
    {
        ++setupGuideLoads;
        co_return;
    }
    QCoro::Task<void> loadDashboard() override
    {
        dashboardForCompany.append(currentCompanyId());
        co_return;
    }
    QCoro::Task<void> primeOfflineCoreCache() override
    {
        ++primes;
        co_return;
    }
    QCoro::Task<void> loadActiveModule() override
    {
        modulesLoaded.append(activeModuleKey.get());
        co_return;
    }
    QCoro::Task<void> refreshAfterOfflineSync() override
    {
        ++syncRefreshes;
        co_return;
    }

    QList<Json> profileAtPreferences;
    int setupGuideLoads = 0;
    QStringList dashboardForCompany;
    int primes = 0;
    QStringList modulesLoaded;
    int syncRefreshes = 0;
};

struct PanelFixture
{
    PanelFixture()
    {
        listening = server.listen();
        storage.put(kRefreshKey, QStringLiteral("ref-1"));
        // A fresh offline database for every fixture: no cached answer crosses tests.
        QHash<QString, QString> variables;
        variables.insert(QStringLiteral("APPDATA"), appData.path());
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kApiPath,
                                              std::make_shared<FixedEnvironment>(variables));
        api->setAccessToken(QStringLiteral("acc-1"));
        registerModuleAreas(); // the probe reads the catalogue before the workspace is made
        auto probed = std::make_unique<ProbedWorkspaceCore>(*api, navigator, notifier, confirmer);
        probe = probed.get();
        panel = std::make_unique<PanelController>(std::move(probed));
    }

    // The workspace's parts.
    ProbedWorkspaceCore &core() const { return *probe; }
    FinanceFamily &finance() const { return panel->finance(); }
    SalesFamily &sales() const { return panel->sales(); }
    StockFamily &stock() const { return panel->stock(); }
    PeopleFamily &people() const { return panel->people(); }

    // Profile, memberships and the access of every company, each route registered once (a
    // second registration of a route queues behind the first).
    void serveSession(const Json &memberships, const Json &permissions = Json::array())
    {
        serveProfile();
        serveMemberships(memberships);
        serveAccess(QStringLiteral("*"), permissions);
    }

    void serveProfile()
    {
        Json me = Json::object();
        me["user"] = Json{{"id", "u1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"}, {"email", "ayse@example.com"}};
        server.on("GET", apiRoute(QStringLiteral("/auth/me")), envelopeOk(me));
    }

    // A list goes out under "companies"; an object is the whole data.
    void serveMemberships(const Json &memberships)
    {
        const Json data = memberships.is_array() ? Json{{"companies", memberships}} : memberships;
        server.on("GET", apiRoute(QStringLiteral("/companies")), envelopeOk(data));
    }

    void serveAccess(const QString &companyPattern, const Json &permissions, Json extra = Json::object())
    {
        Json data = std::move(extra);
        data["permissions"] = permissions;
        server.on("GET", apiRoute(QStringLiteral("/companies/%1/access").arg(companyPattern)), envelopeOk(data));
    }

    void loadSession() { awaitTask(core().loadSession()); }

    int accessReads(const QString &companyId) const
    {
        return server.countTo("GET", apiRoute(QStringLiteral("/companies/%1/access").arg(companyId)));
    }

    TestHttpServer server;
    bool listening = false;
    QTemporaryDir appData;
    InMemorySecureStorage storage;
    std::unique_ptr<ApiController> api;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    RecordingConfirmer confirmer;
    // The workspace over a probed core; `probe` is its core.
    std::unique_ptr<PanelController> panel;
    ProbedWorkspaceCore *probe = nullptr;
};

// {"id": id, "shortName": name}
inline Json flatCompany(const QString &id, const QString &shortName = {})
{
    Json entry = Json::object();
    entry["id"] = toStd(id);
    if (!shortName.isEmpty())
        entry["shortName"] = toStd(shortName);
    return entry;
}

// Every permission that some module of the catalogue asks for.
inline QStringList everyModulePermission(const PanelController &panel)
{
    QStringList all;
    for (const Json &entry : panel.core().moduleCatalog)
        for (const Json &permission : jsonMember(entry, "permissions"))
            if (!all.contains(toQString(jsonText(permission))))
                all.append(toQString(jsonText(permission)));
    return all;
}

inline Json parsed(const char *text) { return Json::parse(text); }

inline QStringList texts(const std::vector<QString> &list) { return QStringList(list.cbegin(), list.cend()); }

} // namespace korvane::test
