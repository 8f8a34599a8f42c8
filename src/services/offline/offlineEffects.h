#pragma once

// Rules shared by the effects that a pending change has on other resources (stock balances,
// account balances, work-order consumption, subcontract receipts) and by the projections that
// lay pending changes over cached answers. All pure: they never change what they are given.

#include "core/json.h"
#include "services/offline/offlineModels.h"

#include <QString>

#include <optional>

namespace korvane {

struct OfflinePathDecision;

// A number, or text that reads as a decimal number with "." as the point (sign, exponent and
// surrounding white space allowed): "2.5" → 2.5, " 7 " → 7. Anything else gives none: "2,5",
// true, null, maps and lists, and values too large for a double.
std::optional<double> readOfflineNumber(const Json &value);
// The same, with every unreadable value counting as 0, the rule of every offline quantity,
// amount, rate and balance.
inline double offlineNumber(const Json &value) { return readOfflineNumber(value).value_or(0.0); }

// A value's text form for comparing identifiers ("7" for 7); "" for none. A record's own `id`
// is read with `offlineRecordId` (offlineRecordMerge.h).
QString offlineIdText(const Json &value);

// Depth first, a map before its values, earlier before later: a copy of the first map whose
// `id` as text equals `id`; none when nothing matches.
std::optional<Json> findEntityInData(const Json &node, const QString &id);

// Whether laying the row's effects on other resources over an answer of `requestedPath` may
// change it (a posting over a balance list, a record created with labels to show, a sale made
// offline…); false: the answer stays as it is, and the store need not look.
bool offlineCrossResourceMayChange(const OfflineMutationRecord &row, const QString &requestedPath);
// The same with what the row's method and path decide made beforehand (offlinePathDecisions.h).
bool offlineCrossResourceMayChange(const OfflineMutationRecord &row, const QString &requestedPath,
                                   const OfflinePathDecision &decided);

// "/companies/<id>" at the start of a relative path (the id in its own case), else "".
QString companyPrefix(const QString &path);

// Marks a record as changed on this computer by the given outbox row.
void markOfflineRecord(Json &record, const QString &mutationId);

// Additive effects (a stock or balance delta, a consumed or received quantity, a "…Delta"
// merge) are noted on the record they changed, by kind and mutation identifier ("stock:m1").
// A list that the workspace read offline and stored back as a snapshot therefore says
// which pending changes it already holds, and projecting the same change over it again does not
// add it twice. The kind keeps two effects of one change on one record apart.
inline constexpr const char *kOfflineAppliedEffectsKey = "_offlineAppliedEffects";
namespace OfflineEffect {
inline constexpr const char *Stock = "stock";
inline constexpr const char *Balance = "balance";
inline constexpr const char *Consumption = "consumption";
inline constexpr const char *Receipt = "receipt";
inline constexpr const char *DeltaMerge = "delta";
} // namespace OfflineEffect
bool offlineEffectAlreadyApplied(const Json &record, const char *effect, const QString &mutationId);
void noteOfflineEffectApplied(Json &record, const char *effect, const QString &mutationId);
// The entry a record's list of effects holds for the effect of the change.
std::string offlineAppliedEntry(const char *effect, const QString &mutationId);

} // namespace korvane
