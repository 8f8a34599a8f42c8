#pragma once

// The company's users as the member screens read them: a member is added by e-mail with role
// codes, and is kept with the person under `user` and the roles as the catalogue names them, so
// a new member reads as the seeded ones do.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// A POST to "members" or a PATCH of "members/<id>", shaped and kept; none for every other request.
std::optional<Reply> memberReply(ResourceStore &store, const QString &method, const QStringList &path,
                                 const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
