#include "services/offline/offlineRecordIndex.h"

#include <algorithm>

namespace korvane {

std::optional<std::string> OfflineRecordIndex::idText(const Json &record)
{
    const Json &id = jsonMember(record, "id");
    if (id.is_null())
        return std::nullopt;
    return id.is_string() ? id.get_ref<const std::string &>() : jsonText(id);
}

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
    for (const auto &[owner, held] : m_heldBack) {
        // Added oldest first at the back; shown newest first at the front.
        auto &list = *static_cast<Json::array_t *>(const_cast<void *>(owner));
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
    if (!m_root)
        return;
    add(data, Location());
    m_built = true;
}

void OfflineRecordIndex::add(Json &node, Location location)
{
    if (node.is_object()) {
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
    if (!m_built || m_root != root)
        build(data);
    std::vector<Location> found;
    const auto hit = m_byId.find(id);
    if (hit == m_byId.end())
        return found;
    found.reserve(1 + hit->second.more.size());
    found.push_back(hit->second.first);
    found.insert(found.end(), hit->second.more.begin(), hit->second.more.end());
    // What the index says must still be true: a miss here means some step changed `data` behind it.
    for (const Location &location : found) {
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
    if (!list.back().is_structured())
        return;
    Location location;
    location.kind = Location::Kind::InList;
    location.owner = owner;
    location.base = -held.held;
    add(list.back(), std::move(location));
}

void OfflineRecordIndex::noteFrontInsert(Json &list)
{
    if (!m_built || !list.is_array() || list.empty())
        return;
    const void *owner = list.get_ptr<Json::array_t *>();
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

} // namespace korvane
