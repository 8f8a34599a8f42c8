/*
 * Finds the maps of one JSON tree by their `id` text without walking the tree for each look-up. A
 * recursive walk notes where each such map stands in its holder; find() checks these places before
 * handing them out, and resolve() turns one into a pointer when it is needed. Front insertions
 * raise a counter per list instead of rewriting the stored numbers, or wait at the list's back
 * until settle() reorders it and drops the index. The applied-effect sets are keyed by the same
 * places and are dropped with them.
 */
#include "services/offline/offlineRecordIndex.h"

#include "services/offline/offlineEffects.h"

#include <algorithm>
#include <functional>

namespace korvane {

std::optional<std::string> OfflineRecordIndex::idText(const Json &record)
{
    const Json &id = jsonMember(record, "id");
    if (id.is_null())
        return std::nullopt;
    return id.is_string() ? id.get_ref<const std::string &>() : jsonText(id);
}

// A member that is a list of plain values does not count, nor does an empty list: {"tags": ["a"]}
// gives false, {"tags": [{}]} and {"a": {}} give true. No place is recorded for plain elements, so
// such a list may move without leaving a stale owner.
bool OfflineRecordIndex::holdsNested(const Json &map)
{
    if (!map.is_object())
        return false;
    for (const Json &member : map) {
        if (member.is_object())
            return true;
        if (member.is_array())
            for (const Json &element : member)
                if (element.is_structured())
                    return true;
    }
    return false;
}

// The address is that of the list or map behind the value, not of the Json itself, so it stays the
// same when the Json is moved. A plain value has none.
const void *OfflineRecordIndex::containerOf(const Json &value)
{
    if (value.is_object())
        return value.get_ptr<const Json::object_t *>();
    if (value.is_array())
        return value.get_ptr<const Json::array_t *>();
    return nullptr;
}

void OfflineRecordIndex::settle()
{
    // Each owner is written through here, so its list must still exist: settle before a step that
    // drops or replaces one.
    for (const auto &[owner, held] : m_heldBack) {
        // Added oldest first at the back; shown newest first at the front.
        auto &list = *static_cast<Json::array_t *>(const_cast<void *>(owner));
        // With A, B kept and C, then D held, the list is A B C D. Reversing the tail gives A B D
        // C, and the rotation brings D C A B.
        std::reverse(list.begin() + held.kept, list.end());
        std::rotate(list.begin(), list.begin() + held.kept, list.end());
        // Room made for more records than came is not kept with the answer.
        if (held.reserved && list.capacity() > 2 * list.size())
            list.shrink_to_fit();
    }
    m_heldBack.clear();
    // Positions were counted with the records held at the back: built again on the next look-up.
    m_built = false;
    m_byId.clear();
    m_frontInserts.clear();
    // These sets are keyed by position too. In the example above A was at 0 and D is there
    // afterwards, so a set left behind would answer for the wrong record.
    m_applied.clear();
}

void OfflineRecordIndex::invalidate()
{
    settle();
    m_built = false;
    m_root = nullptr;
    m_byId.clear();
    m_frontInserts.clear();
}

void OfflineRecordIndex::build(Json &data)
{
    // Only reached with records held back when `data` is not the one they were held for (a step
    // replaced it without invalidating): that one is gone, and its lists with it.
    m_heldBack.clear();
    invalidate();
    m_root = containerOf(data);
    // A plain value leaves the index unbuilt, with a null root.
    if (!m_root)
        return;
    add(data, Location());
    m_built = true;
}

void OfflineRecordIndex::add(Json &node, Location location)
{
    if (node.is_object()) {
        // A map goes in under its own `id` before its members are walked; a map without one is
        // still walked, since records may lie deeper.
        if (std::optional<std::string> id = idText(node)) {
            const auto [entry, first] = m_byId.try_emplace(std::move(*id));
            if (first)
                entry->second.first = location;
            else
                entry->second.more.push_back(location);
        }
        const void *owner = node.get_ptr<Json::object_t *>();
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!it.value().is_structured())
                continue;
            Location child;
            child.kind = Location::Kind::InMap;
            child.owner = owner;
            child.key = it.key();
            add(it.value(), std::move(child));
        }
    } else if (node.is_array()) {
        const void *owner = node.get_ptr<Json::array_t *>();
        const auto shifted = m_frontInserts.find(owner);
        const qsizetype inserted = shifted == m_frontInserts.end() ? 0 : shifted->second;
        qsizetype position = 0;
        for (Json &element : node) {
            if (element.is_structured()) {
                Location child;
                child.kind = Location::Kind::InList;
                child.owner = owner;
                // The stored number is what resolve() needs to get back to this position: at
                // position 5 with two front insertions counted it is 3, and 3 + 2 is 5 again.
                child.base = position - inserted;
                add(element, std::move(child));
            }
            ++position;
        }
    }
}

std::optional<std::vector<OfflineRecordIndex::Location>> OfflineRecordIndex::find(Json &data, const std::string &id)
{
    const void *root = containerOf(data);
    if (!root)
        return std::nullopt;
    // The root is compared by address, so the same `data` moved into another variable keeps its
    // index.
    if (!m_built || m_root != root)
        build(data);
    std::vector<Location> found;
    const auto hit = m_byId.find(id);
    // An empty result means no map has this `id`, and callers go on with the index; nullopt sends
    // them to the plain search.
    if (hit == m_byId.end())
        return found;
    found.reserve(1 + hit->second.more.size());
    found.push_back(hit->second.first);
    found.insert(found.end(), hit->second.more.begin(), hit->second.more.end());
    // What the index says must still be true: a miss here means some step changed `data` behind it.
    for (const Location &location : found) {
        // This notices a record that moved, vanished or changed its `id`, but not one added
        // without the index being told.
        const Json *record = resolve(data, location);
        if (!record || !record->is_object() || idText(*record) != id)
            return std::nullopt;
    }
    return found;
}

Json *OfflineRecordIndex::resolve(Json &data, const Location &location) const
{
    switch (location.kind) {
    case Location::Kind::Root:
        return &data;
    case Location::Kind::InList: {
        // Owners stay alive while the index is valid: steps that could drop a list or map
        // invalidate it instead of updating it.
        auto *list = static_cast<Json::array_t *>(const_cast<void *>(location.owner));
        // In a list with held records the kept ones have not moved yet, so a base of 0 or more is
        // the position itself. With 3 kept, the second held record has base -2 and stands at 3 + 2
        // - 1 = 4.
        qsizetype position = location.base;
        if (const auto held = m_heldBack.find(location.owner); held != m_heldBack.end()) {
            // A held-back record: the n-th held (base -n) stands n-1 places after the kept ones.
            if (location.base < 0)
                position = held->second.kept - location.base - 1;
        } else if (const auto shifted = m_frontInserts.find(location.owner); shifted != m_frontInserts.end()) {
            position += shifted->second;
        }
        if (position < 0 || position >= qsizetype(list->size()))
            return nullptr;
        // The pointer lasts only until the list next grows or is reordered; keep the location and
        // resolve again.
        return &(*list)[size_t(position)];
    }
    case Location::Kind::InMap: {
        auto *map = static_cast<Json::object_t *>(const_cast<void *>(location.owner));
        const auto member = map->find(location.key);
        return member == map->end() ? nullptr : &member->second;
    }
    }
    return nullptr;
}

void OfflineRecordIndex::putFirst(Json &data, Json &list, Json &&record)
{
    const void *owner = list.get_ptr<Json::array_t *>();
    // A list keeps the one way its front insertions are counted until the index is built again.
    const bool hold = owner && m_built && m_root == containerOf(data) && !m_frontInserts.count(owner)
                      && (m_holdBack || m_heldBack.count(owner));
    if (!hold) {
        list.insert(list.begin(), std::move(record));
        noteFrontInsert(list);
        return;
    }
    // `kept` is taken only when the list first holds a record; later calls get the existing entry,
    // whose count must not include records already held.
    const auto [entry, first] = m_heldBack.try_emplace(owner, HeldBack{qsizetype(list.size()), 0});
    HeldBack &held = entry->second;
    if (first && m_expected > 0 && !held.reserved) {
        held.reserved = true;
        list.get_ref<Json::array_t &>().reserve(list.size() + m_expected);
        m_byId.reserve(m_byId.size() + m_expected);
        m_expected = 0; // one list gets the room: a day creates into the list it is read for
    }
    list.push_back(std::move(record));
    ++held.held;
    // A plain value is counted above although it is not indexed, because it takes up a place among
    // the held ones.
    if (!list.back().is_structured())
        return;
    Location location;
    location.kind = Location::Kind::InList;
    location.owner = owner;
    // The count is raised first, so held records get -1, -2 and so on, the same numbers
    // noteFrontInsert() gives.
    location.base = -held.held;
    add(list.back(), std::move(location));
}

void OfflineRecordIndex::noteFrontInsert(Json &list)
{
    if (!m_built || !list.is_array() || list.empty())
        return;
    const void *owner = list.get_ptr<Json::array_t *>();
    // To be called once for each element, after it is in the list. Into A, B (bases 0 and 1) comes
    // C: the count becomes 1, C gets -1 and resolves to 0, and A resolves to 1.
    const qsizetype inserted = ++m_frontInserts[owner];
    Json &element = list.front();
    if (!element.is_structured())
        return;
    Location location;
    location.kind = Location::Kind::InList;
    location.owner = owner;
    location.base = -inserted;
    add(element, std::move(location));
}

size_t OfflineRecordIndex::PlaceHash::operator()(const PlaceKey &place) const noexcept
{
    // Built from the same four fields that PlaceKey compares, so equal places hash alike.
    size_t hash = std::hash<const void *>{}(place.owner);
    const auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(std::hash<qsizetype>{}(place.base));
    mix(std::hash<std::string>{}(place.key));
    mix(size_t(place.kind));
    return hash;
}

OfflineRecordIndex::AppliedEffects &OfflineRecordIndex::appliedEffects(const Location &location, const Json &record)
{
    AppliedEffects &applied = m_applied[PlaceKey{location.kind, location.owner, location.base, location.key}];
    const Json &list = jsonMember(record, kOfflineAppliedEffectsKey);
    const Json::array_t *elements = list.is_array() ? list.get_ptr<const Json::array_t *>() : nullptr;
    const size_t size = elements ? elements->size() : 0;
    const auto textAt = [elements](size_t i) {
        const Json &element = (*elements)[i];
        return element.is_string() ? element.get_ref<const std::string &>() : std::string();
    };
    // Only the length and the last entry read are compared, so earlier entries must not be edited
    // in place while the index lives. After reading a, b, c, a list of a, b is shorter than 3 and
    // is read afresh.
    if (size < applied.read || (applied.read > 0 && textAt(applied.read - 1) != applied.last))
        applied = AppliedEffects();
    for (size_t i = applied.read; i < size; ++i)
        if ((*elements)[i].is_string())
            applied.entries.insert((*elements)[i].get_ref<const std::string &>());
    if (size > applied.read) {
        applied.read = size;
        applied.last = textAt(size - 1);
    }
    return applied;
}

bool OfflineRecordIndex::holdsEffect(const Location &location, const Json &record, const std::string &entry)
{
    return appliedEffects(location, record).entries.count(entry) > 0;
}

void OfflineRecordIndex::noteEffect(const Location &location, Json &record, std::string entry)
{
    // This brings the set up to date with the list before the test, so an entry that came in with
    // the record is not added twice.
    AppliedEffects &applied = appliedEffects(location, record);
    if (applied.entries.count(entry))
        return;
    Json &list = record[kOfflineAppliedEffectsKey];
    if (!list.is_array())
        list = Json::array();
    list.push_back(entry);
    // Length and last entry move along with the list, so the next look-up finds nothing unread.
    // `entry` is moved from only after both copies are made.
    applied.read = list.size();
    applied.last = entry;
    applied.entries.insert(std::move(entry));
}

} // namespace korvane
