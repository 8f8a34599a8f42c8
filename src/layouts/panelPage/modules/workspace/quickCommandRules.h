#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

// What the quick command lists and opens, as plain functions over the workspace's state.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// The workspace's state the local entries are made from.
struct QuickCommandState
{
    std::vector<Json> recentModules;  // newest first, without the dashboard
    std::vector<Json> visibleModules; // the modules the user may open, catalogue order
    QStringList recentModuleKeys;
    // The catalogue entry of a key, none when the catalogue has no such key.
    std::function<std::optional<Json>(const QString &key)> moduleByKey;
    std::function<bool(const Json &entry)> canAccessModule;
};

QuickCommandState quickCommandState(const WorkspaceCore &core);

// The local entries (QuickCommandEntry maps: group, title, subtitle, moduleKey, icon,
// keywords): recent modules, the eleven everyday tasks, the other modules, then the home
// ("dashboard"); only those whose module exists and may be opened.
std::vector<Json> quickCommandEntries(const QuickCommandState &state);

// The entries whose title, subtitle, keywords and group hold the query (trimmed and lower-cased,
// Turkish letters not folded), ranked by rankQuickCommandEntries; all of them, in order, for an
// empty query.
std::vector<Json> matchQuickCommandEntries(const std::vector<Json> &entries, const QString &query);

// Matching entries from the best title match down (panelTitleMatchRank of the trimmed,
// lower-cased query: the exact title, a title that starts with it, a word of the title, the
// title elsewhere, then subtitle, keyword and group matches), each rank in the order given.
// Typing a module's title puts that module first, so Enter opens it.
std::vector<Json> rankQuickCommandEntries(std::vector<Json> matching, const QString &query);

// The result list from top to bottom.
struct QuickCommandView
{
    QString error;                   // the failed search's message: an error state with a retry
    std::vector<Json> records;       // "Kayıt Sonuçları"
    std::vector<Json> recentRecords; // "Son Açılan Kayıtlar", at most 6, only for an empty query
    QString entriesHeading;          // "Hızlı İşlemler ve Modüller" or "Modül / İşlem Sonuçları"
    std::vector<Json> entries;       // the first 18 matching entries
    bool empty = false;              // "Eşleşen sonuç bulunamadı"
};

QuickCommandView quickCommandView(const QString &query, const std::vector<Json> &entries,
                                  const std::vector<Json> &searchResults, const QString &searchError, bool searching,
                                  const std::vector<Json> &recentRecords);

// What Enter opens for the query: a record titled exactly as typed, else a module or task titled
// exactly as typed (typing "Cari Hesaplar" opens that module, whatever records the search
// listed), else the first record found, else the first matching entry (ranked), else nothing.
// Titles are compared as panelTitleMatchRank compares them.
struct QuickCommandTarget
{
    bool record = false; // a record row (opened through the controller's search result)
    Json row;
};
std::optional<QuickCommandTarget> quickCommandEnterTarget(const std::vector<Json> &searchResults,
                                                          const std::vector<Json> &matchingEntries,
                                                          const QString &query);

// The result the arrow keys mark after a step (+1 down, -1 up) from `current` among `count`
// results: the first (down) or the last (up) when none is marked, round past either end; -1
// when there are none.
int quickCommandStep(int current, int count, int step);

// The icon (Material name) of a record row by its Turkish kind.
QString quickCommandEntityIcon(const QString &type);

} // namespace korvane
