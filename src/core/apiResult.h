#pragma once

#include "core/json.h"

#include <optional>
#include <string>

namespace korvane {

// The answer of every server call: a string-keyed map whose keys keep the order in which the
// producing path wrote them (success, statusCode, message, code, requestId, details, data,
// requiresLogin, then offline/offlineCacheUpdatedAt where they apply).
class ApiResult
{
public:
    ApiResult() : m_map(Json::object()) {}
    explicit ApiResult(Json map);

    bool success() const;
    int statusCode() const;      // 0 when no HTTP answer came
    std::string message() const; // "" when none
    std::optional<std::string> code() const;
    std::string codeText() const; // "" when none
    std::optional<std::string> requestId() const;
    const Json &details() const { return value("details"); }
    const Json &data() const { return value("data"); }
    bool requiresLogin() const;
    bool offline() const;
    // A failure without an answer that may still have been carried out: the request timed out,
    // or the connection dropped after it was sent. A retry of the same action must carry the
    // same keys, or the server may do it twice.
    bool mayHaveReachedServer() const;
    std::optional<std::string> offlineCacheUpdatedAt() const;

    bool has(std::string_view key) const { return m_map.contains(key); }
    const Json &value(std::string_view key) const { return jsonMember(m_map, key); }
    void set(const std::string &key, Json value) { m_map[key] = std::move(value); }
    // Moves the value out for a rewrite in place (no copy of a large `data`); null stays under
    // the key until it is set again. Null when the key is absent.
    Json take(std::string_view key);

    const Json &toJson() const { return m_map; }
    std::string dump() const { return m_map.dump(); }

    bool operator==(const ApiResult &other) const { return m_map == other.m_map; }

private:
    Json m_map;
};

// A client-made failure: success false, statusCode, message, code, details, data none,
// requiresLogin; no requestId key.
ApiResult errorResult(const std::string &code, const std::string &message, int statusCode, Json details = nullptr,
                      bool requiresLogin = false);

} // namespace korvane
