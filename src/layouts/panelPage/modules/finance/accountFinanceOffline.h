#pragma once

// The finance dialog's view of an account while the server cannot be reached: the movements
// as the offline cache gives them, the collections and payments still waiting in the outbox
// completed from their request bodies, a balance projected from the last known one, and that
// balance written back into the workspace's accounts list so the table shows the same figure.

#include "core/json.h"
#include "core/observable.h"
#include "services/offline/offlineBalanceDeltas.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

class WorkspaceCore;

// GET of the account's movements, 100 from the start, with the type filter when one is set;
// offline the REST client answers from its cache with pending rows laid over it. An empty list
// when even that fails. Await it directly: the core is held by reference.
QCoro::Task<std::vector<Json>> loadOfflineMovementProjection(WorkspaceCore &core, QString companyId, QString accountId,
                                                             QString movementType);

// The account's row as the accounts list read offline shows it now, with the postings kept here
// laid over it; `shown` when that list holds no such row. Await it directly.
QCoro::Task<Json> loadOfflineAccountRow(WorkspaceCore &core, QString companyId, Json shown);

// Copies of the movements; a pending collection or payment found among the 250 newest outbox
// rows gets its type, amounts, balance effect, date and note from the request it was made by.
// Await it directly.
QCoro::Task<std::vector<Json>> enrichOfflineCashMovements(WorkspaceCore &core, std::vector<Json> movements);

// The same completion for one pending row and its outbox row; pure, so the arithmetic can be
// checked on its own. `path` decides collection or payment; any other path leaves it unchanged.
Json completeOfflineCashMovement(const Json &movement, const QString &path, const Json &body);

// Set on a movement whose change has been delivered: a cached balance answer already counts it.
inline constexpr const char *kOfflineDeliveredKey = "_offlineDelivered";

// A projected balance keeps the figures it was projected from under kOfflineBaseKey: {balance,
// debitTotal, creditTotal} without the pending movements. Published with the projection into the
// accounts row, so a later projection on that row starts from it and counts the pending movements once.

// The balance with the pending movements' effect: the base is `cachedBalance` when given, else
// the account row's `_offlineBase`, else the row itself. A movement the base notes as already
// laid over it (the cache projects cash onto the accounts and the balance read) counts once; a
// delivered one is left to the cached balance answer, which holds it or has it laid over. {balance, balanceSide, currencyCode, debitTotal, creditTotal,
// _offlineFallback, _offlineBase}.
Json fallbackBalanceFromAccount(const std::vector<Json> &movements, const Json &account,
                                const std::optional<Json> &cachedBalance);

// Writes the shown balance into the first accounts row with the account's identifier and into
// `account` itself; the accounts list announces the change. Only the list in memory changes.
// A projection brings its `_offlineBase` along; a server figure removes an earlier one, and
// online also the `_offlineProjected` marker.
void publishAccountBalance(ObservableList<Json> &accounts, Json &account, const Json &balance, bool offline);

} // namespace korvane
