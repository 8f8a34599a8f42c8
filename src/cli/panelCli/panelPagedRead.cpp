#include "cli/panelCli/panelPagedRead.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"

#include <QPointer>

#include <algorithm>
#include <set>

namespace korvane {

namespace {

ApiResult connectionFailure()
{
    return errorResult("NETWORK_ERROR", "Sunucuya bağlanılamadı. İnternet bağlantınızı kontrol edin.", 0);
}

ApiResult stalledFailure() { return errorResult("PAGING_STALLED", "Sunucu listenin sonraki sayfasını vermedi.", 0); }

// The names of the rows that have one, as texts.
std::vector<std::string> recordIds(const std::vector<Json> &rows, const char *idKey)
{
    std::vector<std::string> ids;
    for (const Json &row : rows) {
        const Json &id = jsonMember(row, idKey);
        if (!id.is_null() && !jsonText(id).empty())
            ids.push_back(jsonText(id));
    }
    return ids;
}

bool saysMore(const Json &data) { return jsonMember(jsonMember(data, "pagination"), "hasMore") == Json(true); }

} // namespace

std::vector<Json> panelTakePageRows(Json &data, const char *itemsKey)
{
    const auto list = data.find(itemsKey);
    if (list == data.end() || !list->is_array())
        return ApiController::dataList(data, {itemsKey});
    std::vector<Json> rows = ApiController::dataList(std::move(*list));
    *list = Json::array();
    // The parser grows a record's members by doubling: a record of 17 keys keeps room for 32.
    // The read keeps its rows as long as the list is shown, so each holds only what it has.
    for (Json &row : rows)
        if (row.is_object())
            row.get_ref<Json::object_t &>().shrink_to_fit();
    return rows;
}

std::optional<ApiResult> panelPageFailure(const ApiResult &page, long long offset, std::optional<bool> firstFromCache)
{
    if (!page.success())
        return page;
    bool another = firstFromCache && *firstFromCache != page.offline();
    if (!another && page.offline()) {
        const Json &pagination = jsonMember(page.data(), "pagination");
        const std::optional<long long> named = jsonWholeNumber(jsonMember(pagination, "offset"));
        another = named && *named != offset;
    }
    if (!another)
        return std::nullopt;
    return connectionFailure();
}

QString panelPagedReadCutText(std::size_t shown, const ApiResult &failure)
{
    return QStringLiteral("Listenin ilk %1 kaydı gösteriliyor; devamı okunamadı. ").arg(shown)
           + WorkspaceCore::apiResultMessage(failure);
}

Json wholeListPagination(long long count)
{
    Json pagination = Json::object();
    pagination["limit"] = count;
    pagination["offset"] = 0;
    pagination["total"] = count;
    pagination["hasMore"] = false;
    pagination["nextOffset"] = nullptr;
    return pagination;
}

QCoro::Task<PanelPagedRead> readPagedList(WorkspaceCore &p, PanelPagedList list)
{
    const QPointer<WorkspaceCore> self(&p);
    PanelPagedRead read;
    std::optional<bool> firstFromCache;
    std::set<std::string> seen;
    long long offset = 0;
    for (int page = 0;; ++page) {
        if (page >= list.maxPages || (list.offsetCeiling > 0 && offset >= list.offsetCeiling)) {
            read.capped = true;
            break;
        }
        ApiResult answer = co_await WorkspaceClient::of(p).get(list.path, list.query(offset));
        if (!self || (list.stillWanted && !list.stillWanted())) {
            read.end = PanelPagedRead::End::Abandoned;
            co_return read;
        }
        if (std::optional<ApiResult> failure = panelPageFailure(answer, offset, firstFromCache)) {
            read.failure = std::move(*failure);
            read.end = firstFromCache ? PanelPagedRead::End::Cut : PanelPagedRead::End::FirstPageFailed;
            if (!firstFromCache)
                read.firstAnswer = std::move(answer);
            co_return read;
        }
        // Taken out of the answer: its rows are not held twice.
        const bool mapData = answer.data().is_object();
        Json data = mapData ? answer.take("data") : Json::object();
        std::vector<Json> rows = panelTakePageRows(data, list.itemsKey);
        // The page's own length: where no `nextOffset` says it, the next page starts past it.
        const auto brought = static_cast<long long>(rows.size());
        std::vector<std::string> ids = recordIds(rows, list.idKey);
        if (std::any_of(ids.cbegin(), ids.cend(), [&seen](const std::string &id) { return seen.count(id) > 0; })) {
            // Records already read, from the cache: another request's page, not the one asked for.
            if (answer.offline()) {
                read.end = PanelPagedRead::End::Cut;
                read.failure = connectionFailure();
                co_return read;
            }
            // From the server: a record added or removed while the pages were read shifts the
            // next page over the last one. What was read already is dropped; a page that brings
            // nothing new while it says "more" is a list that does not move on.
            std::erase_if(rows, [&](const Json &row) {
                const Json &id = jsonMember(row, list.idKey);
                return !id.is_null() && seen.count(jsonText(id)) > 0;
            });
            if (rows.empty()) {
                if (saysMore(data)) {
                    read.end = PanelPagedRead::End::Stalled;
                    read.failure = stalledFailure();
                } else {
                    read.lastPage = std::move(data);
                }
                break;
            }
            ids = recordIds(rows, list.idKey);
        }
        if (!firstFromCache) {
            firstFromCache = answer.offline();
            read.fromCache = answer.offline();
            // The first answer as it came but for its rows, which are in `rows`.
            if (mapData)
                answer.set("data", data);
            read.firstAnswer = std::move(answer);
        }
        seen.insert(ids.cbegin(), ids.cend());
        if (list.packRows) {
            for (const Json &row : rows)
                read.packed.append(row);
        } else {
            for (Json &row : rows)
                read.rows.push_back(std::move(row));
        }
        read.lastPage = std::move(data);

        if (!saysMore(read.lastPage) || (list.emptyPageEnds && brought == 0))
            break;
        const std::optional<long long> named =
            jsonWholeNumber(jsonMember(jsonMember(read.lastPage, "pagination"), "nextOffset"));
        if (named && *named <= offset) {
            read.end = PanelPagedRead::End::Stalled;
            read.failure = stalledFailure();
            break;
        }
        if (named) {
            offset = *named;
        } else if (list.advanceByRows && brought > 0) {
            offset += brought;
        } else {
            break;
        }
    }
    read.packed.shrinkToFit();
    co_return read;
}

} // namespace korvane
