#pragma once

// Support tickets as the support screens read them: a ticket is opened with its first message and
// a number, its detail is the ticket with its thread, and a reply or closing answers the detail
// as it stands after it. A closed ticket takes no reply.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// Requests under "support/tickets" (read, open, reply, close); none for every other request.
std::optional<Reply> supportReply(ResourceStore &store, const QString &method, const QStringList &path,
                                  const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
