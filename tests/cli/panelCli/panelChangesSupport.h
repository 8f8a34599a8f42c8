#pragma once

// A workspace controller with a selected company on the local test server, for the change
// operations: the lists are filled directly, the server is stopped to keep changes in the
// outbox, and the outbox and the offline cache can be read back. The dashboard reload is
// counted (ProbedWorkspaceCore); the list loaders run for real.

#include "core/clock.h"
#include "panelTestSupport.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineTestSupport.h"

#include <QFile>
#include <QUrl>

#include <functional>

namespace korvane::test {

// One moment for every time stamp the operations write.
inline const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
inline const std::string kNowText = "2026-03-04T10:00:00.000000Z";

struct ChangesFixture : PanelFixture
{
    ChangesFixture() : clock(kNow)
    {
        Clock::setInstance(&clock);
        panel->core().currentCompany.set(flatCompany(QStringLiteral("c1")));
        // Reloads after a success read whatever they ask for as an empty list.
        server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    }
    ~ChangesFixture() { Clock::setInstance(nullptr); }

    // The server refuses connections: every change is kept in the outbox and answered as queued.
    void goOffline() { server.stopListening(); }

    // "PATCH /companies/c1/accounts/a1", in arrival order.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const RecordedRequest &request : server.requests()) {
            QString line =
                QString::fromLatin1(request.method) + u' ' + QString::fromLatin1(request.rawPath).mid(kApiPath.size());
            if (!request.rawQuery.isEmpty())
                line += u'?' + QString::fromLatin1(request.rawQuery);
            lines.append(line);
        }
        return lines;
    }

    // The bodies of the outbox rows, oldest first.
    std::vector<Json> outboxBodies()
    {
        std::vector<Json> rows = awaitTask(api->offlineRecentMutations(50));
        std::vector<Json> bodies;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            bodies.push_back(Json::parse(jsonText(jsonMember(*it, "body_json")), nullptr, false));
        return bodies;
    }

    // The oldest outbox row's body; null when the outbox is empty.
    Json firstOutboxBody()
    {
        const std::vector<Json> bodies = outboxBodies();
        return bodies.empty() ? Json() : bodies.front();
    }

    // What the offline cache answers for one request (pending changes laid over it).
    std::optional<ApiResult> cachedAnswer(const QString &path, const QueryMap &query = {})
    {
        const QUrl address = api->buildUri(path, query);
        StoreResult<std::optional<ApiResult>> read = awaitTask(
            api->offlineStore().readCachedResponse(normalizeOfflineCacheKey(address), api->relativePath(address)));
        return read.ok() ? read.value : std::nullopt;
    }

    // The answer stored under one request as it lies in the database, without the pending
    // changes that a cached read lays over it; none when nothing is stored.
    std::optional<Json> storedAnswer(const QString &path, const QueryMap &query = {}) const
    {
        const QString key = normalizeOfflineCacheKey(api->buildUri(path, query));
        const std::vector<QStringList> rows = RawDatabase(databaseFileIn(appData.path()))
                                                  .query(QStringLiteral("SELECT response_json FROM offline_http_cache "
                                                                        "WHERE cache_key = ?"),
                                                         {key});
        if (rows.empty())
            return std::nullopt;
        return Json::parse(rows.front().value(0).toStdString(), nullptr, false);
    }

    // Snapshot writes are started, not awaited: the `data` of the snapshot stored under the
    // request once there is one (that `accept` takes, when given).
    std::optional<Json> snapshotData(const QString &path, const QueryMap &query = {},
                                     const std::function<bool(const Json &)> &accept = {})
    {
        std::optional<Json> data;
        waitUntil([&] {
            const std::optional<Json> stored = storedAnswer(path, query);
            if (stored && jsonText(jsonMember(*stored, "message")) == "Yerel Korvane kopyası."
                && (!accept || accept(jsonMember(*stored, "data"))))
                data = jsonMember(*stored, "data");
            return data.has_value();
        });
        return data;
    }

    // A change that needs a live connection, tried with the server stopped: once while the client
    // knows it is away (refused before anything is tried), once before it knows (the refused
    // connection is answered alike). True when both were refused with the live-connection error
    // and nothing was kept in the outbox.
    bool refusedTwiceAsLiveOnly(const std::function<QCoro::Task<bool>()> &change)
    {
        goOffline();
        api->isOffline.set(true);
        const bool first = awaitTask(change());
        api->isOffline.set(false);
        const bool second = awaitTask(change());
        if (first || second || notifier.notices.size() != 2)
            return false;
        for (const Notice &notice : notifier.notices) {
            if (notice.type != NoticeType::Error || notice.title != QStringLiteral("İnternet Bağlantısı Gerekli"))
                return false;
        }
        return outboxBodies().empty() && api->pendingCount.get() == 0;
    }

    // The raw bytes of every file of the offline database (its journal too): where a secret typed
    // for one request must never be found.
    QByteArray offlineDatabaseBytes() const
    {
        QByteArray bytes;
        const QString path = api->offlineDatabasePath();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            QFile file(path + suffix);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    FixedClock clock;
};

// Every message logged while it lives, the messages still passed on as before.
class RecordedLog
{
public:
    RecordedLog() : m_before(qInstallMessageHandler(&RecordedLog::record)) { s_current = this; }
    ~RecordedLog()
    {
        qInstallMessageHandler(m_before);
        s_current = nullptr;
    }
    RecordedLog(const RecordedLog &) = delete;
    RecordedLog &operator=(const RecordedLog &) = delete;

    const QStringList &lines() const { return m_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!s_current)
            return;
        s_current->m_lines.append(message);
        if (s_current->m_before)
            s_current->m_before(type, context, message);
    }

    inline static RecordedLog *s_current = nullptr;
    QtMessageHandler m_before = nullptr;
    QStringList m_lines;
};

inline const QueryMap kFirstHundred = {{QStringLiteral("limit"), QStringLiteral("100")},
                                       {QStringLiteral("offset"), QStringLiteral("0")}};
inline const QueryMap kAccountsQuery = {{QStringLiteral("limit"), QStringLiteral("100")},
                                        {QStringLiteral("offset"), QStringLiteral("0")},
                                        {QStringLiteral("sortBy"), QStringLiteral("accountName")},
                                        {QStringLiteral("sortDir"), QStringLiteral("asc")}};

// The keys of a map in their order.
inline QStringList keysOf(const Json &map)
{
    QStringList keys;
    for (const auto &[key, value] : map.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

inline QString textAt(const Json &map, const char *key)
{
    return QString::fromStdString(jsonText(jsonMember(map, key)));
}

} // namespace korvane::test
