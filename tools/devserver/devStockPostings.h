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

} // namespace korvane::devserver
