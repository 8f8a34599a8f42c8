#pragma once

// Where the records of one answer's `data` stand, by `id` text, while the pending changes of one
// read are laid over it. Without it every change searched the whole answer for its record: with
// a thousand cached records and a few hundred waiting changes that search was most of a read.
//
// A record is found through the container that holds it (the list, or the map it is a value
// of), never through its own address: nlohmann moves a list's elements when one is put first,
// but never the lists and maps themselves (see holdsNested for the one exception). The index is only trusted while nothing but the
// indexed steps below changed `data`; any other step calls invalidate(), and the next lookup
// builds it again. A step that would add or drop a list or map, or change an `id`, takes the
// plain search instead and invalidates the index (see the callers in offlineRecordMerge.cpp and
// offlineBalanceDeltas.cpp).

#include "core/json.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korvane {

class OfflineRecordIndex
{
public:
    // Where one map with an `id` stands.
    struct Location
    {
        enum class Kind { Root, InList, InMap };
        Kind kind = Kind::Root;
        const void *owner = nullptr; // the Json::array_t or Json::object_t that holds it
        qsizetype base = 0;          // InList: position less the front insertions counted for owner
        std::string key;             // InMap: the member that holds it
    };

    // The maps of `data` (at any depth, `data` itself included) whose `id` as text is `id`, in no
    // particular order; none when `data` is neither a map nor a list, or when the index turned out
    // stale (the caller then searches the plain way and invalidates). Builds the index first when
    // it is empty or was made for another `data`.
    std::optional<std::vector<Location>> find(Json &data, const std::string &id);
    // The map at `location` in `data`; null when it is no longer there.
    Json *resolve(Json &data, const Location &location) const;

    // `list` (inside the indexed `data`) gained an element at its front: later positions move by
    // one, and the new element's maps are indexed.
    void noteFrontInsert(Json &list);

    // A record to go first in `list` (inside the indexed `data`). Putting records one by one at
    // the front of a vector moves every record behind them each time: thousands of creations laid
    // over a list cost the square of their number. While the index holds back (holdBackFrontInserts),
    // the record is added at the back and indexed where it will stand; settle() puts every held
    // record in front, newest first, in one pass per list. Without holding back, or when the
    // index was not built for `data`, the record goes first at once.
    void putFirst(Json &data, Json &list, Json &&record);
    // Whether putFirst holds records back until settle(). A caller that turns it on reads `data`
    // only through the index, or after settle() (invalidate() settles too).
    void holdBackFrontInserts(bool hold) { m_holdBack = hold; }
    // How many records may at most be held back: the first list to hold one gets room for them
    // at once (and gives back what stays unused when it settles), so a day of creations does not
    // move the list and the index from buffer to larger buffer.
    void expectFrontInserts(size_t count) { m_expected = count; }
    // Puts every held-back record where it belongs; `data` is then as if each had gone first at once.
    void settle();
    // Settles, then forgets everything.
    void invalidate();

    // Whether a map holds maps or lists of them among its members. A member added to such a map
    // may move them: the ordered map grows by copying its members (its keys are const), so the
    // lists and maps inside get new addresses. Indexed steps only ever add members to maps for
    // which this is false, and leave the others to the plain search.
    static bool holdsNested(const Json &map);

    // The text an `id` is compared by ("7" for 7); none for a missing or null `id`.
    static std::optional<std::string> idText(const Json &record);

    // Whether `record`, the map at `location`, notes the applied effect `entry` (see
    // offlineEffects.h). Its list is read into a set once and kept while the index is: an account
    // is moved by a hundred changes of one read, and scanning its list for each of them cost the
    // square of their number. The set follows the list as it grows; a list that shrank or whose
    // last entry read differs was replaced, and is read again.
    bool holdsEffect(const Location &location, const Json &record, const std::string &entry);
    // Notes `entry` at the end of the record's list (made when missing) and in its set; nothing
    // when it is there already. The record must be one an indexed step may add a member to.
    void noteEffect(const Location &location, Json &record, std::string entry);

private:
    void build(Json &data);
    void add(Json &node, Location location);
    static const void *containerOf(const Json &value);

    // Records held back at the back of one list: `kept` records were there before the first.
    struct HeldBack
    {
        qsizetype kept = 0;
        qsizetype held = 0;
        bool reserved = false; // room was made for m_expected records
    };

    // The maps with one `id`: nearly always one, kept without a buffer of its own (an answer and
    // a day of creations give tens of thousands of ids, each built and dropped on every read).
    struct Found
    {
        Location first;
        std::vector<Location> more;
    };

    // A record's place, as a key: unique among the records of the indexed `data`.
    struct PlaceKey
    {
        Location::Kind kind = Location::Kind::Root;
        const void *owner = nullptr;
        qsizetype base = 0;
        std::string key;
        bool operator==(const PlaceKey &) const = default;
    };
    struct PlaceHash
    {
        size_t operator()(const PlaceKey &place) const noexcept;
    };
    // The entries of one record's list of applied effects, as far as they were read.
    struct AppliedEffects
    {
        size_t read = 0;
        std::string last; // the last entry read ("" when it is no text)
        std::unordered_set<std::string> entries;
    };
    AppliedEffects &appliedEffects(const Location &location, const Json &record);

    bool m_built = false;
    bool m_holdBack = false;
    size_t m_expected = 0;
    const void *m_root = nullptr;
    std::unordered_map<std::string, Found> m_byId;
    std::unordered_map<const void *, qsizetype> m_frontInserts;
    std::unordered_map<const void *, HeldBack> m_heldBack;
    std::unordered_map<PlaceKey, AppliedEffects, PlaceHash> m_applied;
};

} // namespace korvane
