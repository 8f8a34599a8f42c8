#pragma once

// A workspace controller that really loads (dashboard, modules, core records) against the
// local test server, with the company and permissions set directly: the session flow has its
// own tests, these look at what is read and what ends up in the fields.

#include "panelTestSupport.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QList>
#include <QUrl>

#include <algorithm>

namespace korvane::test {

struct LoadingFixture : PanelFixture
{
    LoadingFixture() : workspace(*api, navigator, notifier, confirmer) { workspace.core().setUrlOpener(opener); }

    void openCompany(const QStringList &granted, const QString &companyId = QStringLiteral("c1"))
    {
        workspace.core().currentCompany.set(flatCompany(companyId));
        workspace.core().permissions.assign(std::vector<QString>(granted.cbegin(), granted.cend()));
    }

    // Every read under the company answers with an empty list unless a test routes it.
    void serveEmptyLists()
    {
        server.on("*", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    }

    // "GET /companies/c1/accounts?limit=100&offset=0", in arrival order.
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

    // The paths alone, sorted: reads started together may arrive in any order.
    QStringList sortedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : server.requests())
            paths.append(QString::fromLatin1(request.rawPath).mid(kApiPath.size()));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // What the offline cache now answers for one request (pending changes laid over it).
    std::optional<ApiResult> cachedAnswer(const QString &path, const QueryMap &query = {})
    {
        const QUrl address = api->buildUri(path, query);
        StoreResult<std::optional<ApiResult>> read = awaitTask(
            api->offlineStore().readCachedResponse(normalizeOfflineCacheKey(address), api->relativePath(address)));
        return read.ok() ? read.value : std::nullopt;
    }

    // Snapshot writes are started, not awaited: wait until what the cache answers for the
    // request has the `data` that `matches` looks for.
    bool waitForCachedData(const QString &path, const QueryMap &query, const std::function<bool(const Json &)> &matches)
    {
        return waitUntil([&] {
            const std::optional<ApiResult> answer = cachedAnswer(path, query);
            return answer && matches(answer->data());
        });
    }

    RecordingUrlOpener opener;
    PanelController workspace;
};

// `count` records {"id": prefix + n} from `first` on.
inline Json numberedRows(int first, int count, const char *prefix = "a")
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back(Json{{"id", std::string(prefix) + std::to_string(i)}});
    return rows;
}

// A list field as one JSON array, to compare it in one go.
inline Json listJson(const std::vector<Json> &rows) { return Json(rows); }

inline Json page(Json rows, Json pagination = nullptr)
{
    Json data = Json::object();
    data["items"] = std::move(rows);
    if (!pagination.is_null())
        data["pagination"] = std::move(pagination);
    return data;
}

inline Json moreAt(Json nextOffset) { return Json{{"hasMore", true}, {"nextOffset", std::move(nextOffset)}}; }

// The accounts snapshot describes the whole list as one complete page; a server page of these
// tests never carries a `limit`.
inline bool isAccountsSnapshot(const Json &data)
{
    const Json &pagination = jsonMember(data, "pagination");
    const std::size_t rows = jsonMember(data, "items").size();
    return jsonMember(pagination, "limit") == Json(rows) && jsonMember(pagination, "total") == Json(rows)
           && jsonMember(pagination, "offset") == Json(0) && jsonMember(pagination, "hasMore") == Json(false)
           && pagination.contains("nextOffset") && jsonMember(pagination, "nextOffset").is_null();
}

inline const QString kAccounts = QStringLiteral("/companies/c1/accounts");
inline const QString kAccountsFirstPage = QStringLiteral("limit=100&offset=0&sortBy=accountName&sortDir=asc");
inline const QueryMap kAccountsSnapshotQuery = {{QStringLiteral("limit"), QStringLiteral("100")},
                                                {QStringLiteral("offset"), QStringLiteral("0")},
                                                {QStringLiteral("sortBy"), QStringLiteral("accountName")},
                                                {QStringLiteral("sortDir"), QStringLiteral("asc")}};

} // namespace korvane::test
