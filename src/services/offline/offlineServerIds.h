#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

// The keys under which a creating change's answer holds the new record, by the change's path.
QStringList preferredServerEntityKeysForPath(const QString &path);

// The server's identifier of the record a creating change made, found in the answer's `data`
// (preferred keys first, then `id`, then the usual wrappers, then anything, at most 6 deep).
std::optional<QString> extractServerEntityId(const Json &value, const QString &path, int depth = 0);

// The record whose version a delivered change's answer `data` names, for this computer's line of
// versions of it: the path of a change checked against a version and of any edit (one checked
// against none edits a record only this computer knew), and the new record's own path for a
// creation that answered with it. None for any other change.
std::optional<QString> offlineVersionedRecordPath(const QString &method, const QString &path, const Json &body,
                                                  const Json &data);

// "windows-<µs since epoch>-<random 0..999,999,998>": one per installation.
QString makeDeviceId();

// Replaces every "offline:…" identifier in the text that `resolve` knows; unknown ones stay.
using LocalIdResolver = std::function<std::optional<QString>(const QString &localId)>;
QString resolveStringReferences(const QString &text, const LocalIdResolver &resolve);

// The same over a body at every depth (map keys are not touched).
Json resolveJsonReferences(const Json &value, const LocalIdResolver &resolve);
// Asks `resolve` about every identifier resolveJsonReferences would, without making a new body;
// true when one of them resolved to a non-empty identifier.
bool visitJsonReferences(const Json &value, const LocalIdResolver &resolve);

} // namespace korvane
