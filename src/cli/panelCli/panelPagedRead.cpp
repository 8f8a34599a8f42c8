#include "cli/panelCli/panelPagedRead.h"

#include "cli/panelCli/workspaceCore.h"

#include <QPointer>

namespace korvane {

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
    return errorResult("NETWORK_ERROR", "Sunucuya bağlanılamadı. İnternet bağlantınızı kontrol edin.", 0);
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
    long long offset = 0;
    for (int page = 0; page < list.maxPages; ++page) {
        const ApiResult answer = co_await p.api.get(list.path, list.query(offset));
        if (!self || (list.stillWanted && !list.stillWanted())) {
            read.end = PanelPagedRead::End::Abandoned;
            co_return read;
        }
        if (std::optional<ApiResult> failure = panelPageFailure(answer, offset, firstFromCache)) {
            read.failure = std::move(*failure);
            read.end = firstFromCache ? PanelPagedRead::End::Cut : PanelPagedRead::End::FirstPageFailed;
            co_return read;
        }
        if (!firstFromCache)
            firstFromCache = answer.offline();
        read.lastPage = answer.data().is_object() ? answer.data() : Json::object();
        std::vector<Json> rows = ApiController::dataList(read.lastPage, {list.itemsKey});
        const bool brought = !rows.empty();
        for (Json &row : rows)
            read.rows.push_back(std::move(row));
        const std::optional<long long> next = WorkspaceCore::nextPageOffset(read.lastPage, offset);
        if (!next || (list.emptyPageEnds && !brought))
            break;
        offset = *next;
    }
    co_return read;
}

} // namespace korvane
