#pragma once

// Search-text folding and its length limit, hidden table columns, ordered key lists, recent records and density.
// Stateless: each takes plain values and returns new ones; what does not fit is dropped.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// Trimmed, lower-cased and folded from the Turkish letters to ASCII ("İstanbul" -> "istanbul",
// "IŞIK" and "ışık" -> "isik"); nothing else is changed. Null or absent gives "".
QString normalizeSearchText(const QString &text);
QString normalizeSearchText(const Json &value);

// The longest search text, trimmed, that is sent to the server. A longer one is refused before
// any address is made of it: a pasted page of text held the window while it was encoded, and
// the server refuses an address that long anyway.
inline constexpr qsizetype kMaxSearchTextLength = 200;
// The Turkish refusal of a search text longer than that; none for one that may be sent.
std::optional<QString> searchTextRefusal(const QString &text);

// Whether a record holds the searched text the way the server's search finds it: a text member
// of the record, or of a map inside it (an account snapshot), holds the query, both through
// normalizeSearchText; lists (document lines) are not looked into. A blank query finds every
// record. Rows of an answer served from this computer's cache are matched here,
// since nobody filtered them: a change waiting to be sent lists its record under every search.
bool recordHoldsSearchText(const Json &record, const QString &query);

// The trimmed hidden keys that name a column other than the locked one, each once, in order.
QStringList sanitizeHiddenColumns(const QStringList &hiddenKeys, const QStringList &columnKeys,
                                  const std::optional<QString> &lockedKey = std::nullopt);

// Every allowed key exactly once: the trimmed stored keys that are allowed first, in their
// order, then the allowed keys not yet listed, in the allowed order.
QStringList normalizeWorkspaceOrder(const QStringList &storedKeys, const QStringList &allowedKeys);

// Recently opened records (WorkspaceEntityRef), newest first: complete ones only (moduleKey,
// id and title), the newest reference to a record wins, at most 10; each becomes a map of
// exactly moduleKey, id, companyId, title, subtitle and type, all trimmed texts.
std::vector<Json> normalizeRecentEntities(const std::vector<Json> &entries);

// The identity of a record among the recent ones: companyId::moduleKey::id.
QString recentEntityIdentity(const Json &entry);

// "compact" only for exactly "compact"; everything else is "comfortable".
QString normalizeDensity(const QString &density);

} // namespace korvane
