#pragma once

// The one loop that reads a list the server gives page by page. The server promises only
// `hasMore` and `nextOffset`; a page whose `nextOffset` does not move past the one asked for ends
// the loop with what was read before. A record added or removed by someone else while the pages
// are read shifts the next page over the last one: the records of a server's page read already
// are dropped, and only a page that brings nothing new ends the loop. While the server
// cannot be reached the REST client answers a page from the cache, and where the cache lacks that
// page it gives the newest answer of the same path: another page. Taken as the page asked for it
// would list rows twice, so such a page ends the loop like a failed one.

#include "cli/apiCli/apiRequest.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "core/rowStore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

class WorkspaceCore;

struct PanelPagedList
{
    QString path;
    // The query of the page that starts at `offset`.
    std::function<QueryMap(long long offset)> query;
    // Where `data` keeps the rows (ApiController::dataList tries its defaults after it).
    const char *itemsKey = "items";
    // The key that names a record: a page that brings a record already read is not the next one.
    // Rows without it are taken as they come.
    const char *idKey = "id";
    // A server that keeps saying "more" cannot hold the client in the loop.
    int maxPages = 100;
    // > 0: no page is asked for at or past this offset.
    long long offsetCeiling = 0;
    // A page that brings no rows ends the list, whatever its pagination says.
    bool emptyPageEnds = false;
    // A page that says "more" without a `nextOffset` that reads is followed at its offset plus
    // its rows (otherwise it ends the list).
    bool advanceByRows = false;
    // The read still owns its list when a page arrives (a newer read of it has not begun).
    std::function<bool()> stillWanted;
    // Each page's rows are packed into `packed` as they arrive, not kept as trees in `rows`: a
    // long list never holds all its rows as trees at once.
    bool packRows = false;
};

struct PanelPagedRead
{
    enum class End {
        Complete,        // the last page said there is no more, or a limit ended the read (`capped`)
        FirstPageFailed, // nothing was read: `failure` says why
        Cut,             // a later page failed: `rows` hold the pages before it, `failure` says why
        Stalled,         // the server said there is more but did not move on (its `nextOffset`
                         // was not past the offset, or its next page brought only records
                         // already read): `rows` hold every record read once, `failure` says so
        Abandoned,       // the controller went away or a newer read took the list over
    };
    End end = End::Complete;
    std::vector<Json> rows;
    RowStore packed; // the rows instead, when the list asked for them packed
    std::size_t rowCount() const { return rows.size() + packed.size(); }
    // The answer that stopped the loop; for a page the cache gave in place of the one asked for,
    // the connection failure that made the client answer from the cache.
    ApiResult failure;
    // The first page's answer as it came, and the `data` map of the last page taken. A page's
    // records are held once, in `rows`: where `itemsKey` holds them, those two keep an empty list.
    ApiResult firstAnswer;
    Json lastPage = Json::object();
    // The pages came from this computer's cache.
    bool fromCache = false;
    // The page limit or the offset ceiling ended the read while the server still had more.
    bool capped = false;

    // Every record the server has was read: the read completed and no limit ended it.
    bool whole() const { return end == End::Complete && !capped; }
};

// Why the answer to the page at `offset` cannot be taken, none when it can: its own failure, or,
// for a page the cache gave in place of the one asked for, the connection failure that made the
// client answer from the cache. Such a page came from the cache while the pages before it came
// from the server (or the other way round), or names another offset in its pagination.
// `firstFromCache` is none for the first page.
std::optional<ApiResult> panelPageFailure(const ApiResult &page, long long offset, std::optional<bool> firstFromCache);

// The rows of a page's `data`. Under `itemsKey` they are moved out and the list is left empty, so
// each row is held once, in the read's rows; under another name they are copied.
std::vector<Json> panelTakePageRows(Json &data, const char *itemsKey);

// What a cut list says beside the reason it was cut: how many rows it shows.
QString panelPagedReadCutText(std::size_t shown, const ApiResult &failure);

QCoro::Task<PanelPagedRead> readPagedList(WorkspaceCore &p, PanelPagedList list);

// The pagination of a list whose `count` rows are all on one page (a list read whole, kept as one).
Json wholeListPagination(long long count);

} // namespace korvane
