/*
 * Wraps a server answer kept as a JSON map and reads it with fixed fallbacks. A missing key reads
 * as null through value(), so the getters need no presence check: flags become false, texts empty
 * or none, the status 0. errorResult() builds the same shape for failures made on the client.
 */
#include "core/apiResult.h"

#include <utility>

namespace korvane {

// Anything but an object becomes an empty one, so lookups and set() can rely on having an object.
ApiResult::ApiResult(Json map) : m_map(map.is_object() ? std::move(map) : Json::object()) {}

Json ApiResult::take(std::string_view key)
{
    const auto it = m_map.find(key);
    return it == m_map.end() ? Json() : std::exchange(*it, Json());
}

bool ApiResult::success() const
{
    const Json &v = value("success");
    // Only a real boolean true counts; the text "true" or the number 1 reads as false.
    return v.is_boolean() && v.get<bool>();
}

// A text of digits works too: "404" gives 404, while "404.5" or null gives 0.
int ApiResult::statusCode() const { return static_cast<int>(jsonWholeNumber(value("statusCode")).value_or(0)); }

std::string ApiResult::message() const { return jsonText(value("message")); }

std::optional<std::string> ApiResult::code() const { return jsonTextOrNone(value("code")); }

std::string ApiResult::codeText() const { return jsonText(value("code")); }

std::optional<std::string> ApiResult::requestId() const { return jsonTextOrNone(value("requestId")); }

bool ApiResult::requiresLogin() const
{
    const Json &v = value("requiresLogin");
    return v.is_boolean() && v.get<bool>();
}

bool ApiResult::offline() const
{
    const Json &v = value("offline");
    return v.is_boolean() && v.get<bool>();
}

bool ApiResult::mayHaveReachedServer() const
{
    const Json &v = value("mayHaveReachedServer");
    return v.is_boolean() && v.get<bool>();
}

std::optional<std::string> ApiResult::offlineCacheUpdatedAt() const
{
    return jsonTextOrNone(value("offlineCacheUpdatedAt"));
}

ApiResult errorResult(const std::string &code, const std::string &message, int statusCode, Json details,
                      bool requiresLogin)
{
    Json map = Json::object();
    map["success"] = false;
    map["statusCode"] = statusCode;
    map["message"] = message;
    map["code"] = code;
    map["details"] = std::move(details);
    map["data"] = nullptr;
    map["requiresLogin"] = requiresLogin;
    return ApiResult(std::move(map));
}

} // namespace korvane
