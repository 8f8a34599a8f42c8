#pragma once

// Stock postings of subcontracting and of handheld count sessions, as the real server makes them:
// sending a subcontract's materials takes them out of its source warehouse and receiving its
// output brings that into its target warehouse; completing a count session posts the counted
// differences of its warehouse, and each such posting can be taken back on its own. A posting
// names its own key (`postingKey`, `receiptKey`): the same key again gets the first answer and
// moves nothing, whatever idempotency key the request carries.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// "/subcontracts" creation, ".../send-materials" and ".../receive"; none for every other request.
std::optional<Reply> subcontractReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &query, const Json &body);

// "/handheld/…": devices, sessions, scans, completion, cancel and archive, the reversal of a count
// posting and the barcode lookup; none for every other request.
std::optional<Reply> handheldReply(ResourceStore &store, const QString &method, const QStringList &path,
                                   const QUrlQuery &query, const Json &body);

// A new work order (kept with its warehouse and output product as maps, as a draft), a new
// purchase document (its totals computed from its lines), a point-of-sale sale and its void, a field-service part used and reversed, and a despatch posted
// to stock and taken back; none for every other request.
std::optional<Reply> documentStockReply(ResourceStore &store, const QString &method, const QStringList &path,
                                        const QUrlQuery &query, const Json &body);

// A production posting adds to what the work order produced, scrapped and consumed; the order
// keeps its status unless the posting is the final one ("COMPLETED").
void recordProduction(Json &order, const Json &body, const QString &stamp);

} // namespace korvane::devserver
