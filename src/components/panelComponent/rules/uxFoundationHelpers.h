#pragma once

// Module order, favourites, hidden dashboard sections, recent modules, the customised module
// menu and its sections, the completion ratio and the per-module help texts. Stateless: each
// takes plain values, returns new ones and drops whatever does not fit instead of failing, so
// a damaged stored preference is repaired the next time it is read and saved.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

// The seven dashboard sections in their default order.
QStringList dashboardSectionKeys();

// The order keys that are module keys (compared untrimmed), each once, then every module key
// not listed yet, in the module keys' order.
QStringList normalizeModuleOrder(const QStringList &orderKeys, const QStringList &moduleKeys);

// The favourites that are allowed (compared untrimmed), each once, in their given order.
QStringList sanitizeFavoriteKeys(const QStringList &favoriteKeys, const QStringList &allowedKeys);

// The trimmed keys that are dashboard sections, each once, in order of first occurrence.
QStringList sanitizeDashboardHiddenSections(const QStringList &keys);

// Trimmed, allowed, each once, newest first; at most 6.
QStringList normalizeRecentModuleKeys(const QStringList &keys, const QStringList &allowedKeys);

// The modules in the user's order (modules missing from it behind, in their given order),
// without the hidden ones; "dashboard" is never hidden. Modules without a key are left out.
std::vector<Json> applyModuleMenuPreferences(const QStringList &hiddenKeys, const std::vector<Json> &modules,
                                             const QStringList &orderKeys);

// Consecutive modules of one category form one section {category, modules}; the order is never
// changed. A missing or blank category is "Diğer".
std::vector<Json> menuSectionsPreservingOrder(const std::vector<Json> &modules);

// The modules with each category's modules brought together: the categories in the order of
// their first module, the modules of one category in their given order. A search ranks its
// matches and then groups them, so each category is listed once, led by its best match, and
// the category of the best match comes first. A missing or blank category is "Diğer".
std::vector<Json> modulesGroupedByCategory(const std::vector<Json> &modules);

// The share of true flags; 0 for no flags.
double completionRatio(const std::vector<bool> &flags);

// Where to start in a module; a general hint for modules without their own.
QString moduleFirstStepText(const QString &moduleKey);
// What a module's actions change (stock, balances, accounting, provider sending); "" when the
// module changes nothing worth a note.
QString moduleImpactText(const QString &moduleKey);
QStringList moduleImpactBullets(const QString &moduleKey);

} // namespace korvane
