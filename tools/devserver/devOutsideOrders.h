#pragma once

// Orders that come from outside the company as the real server keeps them: a marketplace order
// imported by hand lands among the marketplace orders (once per external order: a second import
// answers the stored one), and a dealer's order is priced from the dealer's catalogue. Both are
// kept with their connection or dealer account named and their total worked out, so a new order
// reads as the seeded ones do.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// A POST to "marketplace/orders/import" or to "b2b/orders", shaped and kept; none for every
// other request.
std::optional<Reply> outsideOrderReply(ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
