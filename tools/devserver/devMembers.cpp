/*
 * Turns the body of a new or changed member into the shape that is stored, then hands it to the
 * store's ordinary handler, whose reply goes back as it is. Role names are copied from the
 * catalogue at that moment, so a later change in the catalogue does not reach them from here.
 */
#include "devMembers.h"

#include "devBookValues.h"

namespace korvane::devserver {

using bookValues::text;

namespace {

// Each code with the catalogue's name for it (the code itself when the catalogue lacks it).
Json rolesOf(const ResourceStore &store, const Json &codes)
{
    const std::vector<Json> catalogue = store.records(QStringLiteral("members/meta/roles"));
    Json roles = Json::array();
    for (const Json &code : codes) {
        Json role = Json::object();
        role["code"] = code;
        role["name"] = code;
        for (const Json &known : catalogue) {
            if (text(jsonMember(known, "code")) == text(code))
                role["name"] = jsonMember(known, "name");
        }
        roles.push_back(std::move(role));
    }
    return roles;
}

} // namespace

std::optional<Reply> memberReply(ResourceStore &store, const QString &method, const QStringList &path,
                                 const QUrlQuery &query, const Json &body)
{
    const bool create = method == u"POST" && path.size() == 1 && path.at(0) == u"members";
    const bool update = method == u"PATCH" && path.size() == 2 && path.at(0) == u"members";
    if ((!create && !update) || !body.is_object())
        return std::nullopt;
    Json shaped = body;
    if (create) {
        Json user = Json::object();
        user["email"] = text(jsonMember(body, "email")).toLower().toStdString();
        shaped["user"] = std::move(user);
        shaped["status"] = "ACTIVE";
    }
    // An update without an array of role codes hands on no new `roles`, while an empty array gives
    // an empty list of roles.
    if (jsonMember(body, "roleCodes").is_array())
        shaped["roles"] = rolesOf(store, jsonMember(body, "roleCodes"));
    return store.handle(method, path, query, shaped);
}

} // namespace korvane::devserver
