#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The sales area's records as their cards show them. A record just created comes back from the
// server (or waits in the outbox) as it was sent: it names the account, warehouse, terminal or
// connection chosen by id alone, and brings its lines without totals. Each function here adds the
// name the card reads from the lists the workspace holds and the total of the lines, and leaves
// alone whatever the record says itself.

#include "core/json.h"
#include "core/rowStore.h"

#include <vector>

namespace korvane {

// An e-document (despatch note, self-employment receipt, reconciliation): `accountSnapshot`
// {accountName, accountCode} from `accountId`.
Json edocRecordShown(Json record, JsonRows accounts);
// `account` {accountName, accountCode}, and `totals.grand` from the lines.
Json quoteShown(Json quote, JsonRows accounts);
// `warehouse` {code, name}.
Json posTerminalShown(Json terminal, const std::vector<Json> &warehouses);
// `terminal` {code, name}, and `totals.grand` from the lines.
Json posSaleShown(Json sale, const std::vector<Json> &terminals);
// `connection` {provider, name}, `account` {accountName, accountCode}, and `grandTotalAmount`
// from the lines.
Json marketplaceOrderShown(Json order, const std::vector<Json> &connections, JsonRows accounts);

} // namespace korvane
