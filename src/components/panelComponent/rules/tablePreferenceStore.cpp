/*
 * Picks the store used by tables that name none, and implements the in-memory one. A save replaces
 * the whole layout of its table key and a reset erases it, so a later read returns an empty
 * object; both then emit changed(). Nothing here awaits, so the maps are already updated when
 * listeners run.
 */
#include "components/panelComponent/rules/tablePreferenceStore.h"

#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QPointer>

namespace korvane {

namespace {

Json textArray(const QStringList &texts)
{
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(toStd(text));
    return list;
}

// QPointer turns null when the installed store is destroyed, so defaultStore() falls back instead
// of returning a dangling reference.
QPointer<TablePreferenceStore> &installedDefault()
{
    static QPointer<TablePreferenceStore> store;
    return store;
}

} // namespace

TablePreferenceStore &TablePreferenceStore::defaultStore()
{
    if (TablePreferenceStore *installed = installedDefault())
        return *installed;
    // Never deleted, so references handed out stay valid until the process ends.
    static auto *memory = new MemoryTablePreferences;
    return *memory;
}

void TablePreferenceStore::setDefaultStore(TablePreferenceStore *store) { installedDefault() = store; }

Json MemoryTablePreferences::tablePreference(const QString &tableKey) const
{
    const auto it = m_layouts.find(tableKey);
    return it == m_layouts.end() ? Json::object() : it->second;
}

QCoro::Task<void> MemoryTablePreferences::saveTablePreference(QString tableKey, QStringList hiddenKeys,
                                                              QStringList orderedKeys)
{
    Json layout = Json::object();
    layout["order"] = textArray(orderedKeys);
    layout["hidden"] = textArray(hiddenKeys);
    m_layouts[tableKey] = std::move(layout);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> MemoryTablePreferences::resetTablePreference(QString tableKey)
{
    m_layouts.erase(tableKey);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> MemoryTablePreferences::setWorkspaceDensity(QString density)
{
    // Unknown text becomes "comfortable"; comparing the normalized value keeps an unchanged
    // density from rebuilding every table.
    const QString normalized = normalizeDensity(density);
    if (normalized != m_density) {
        m_density = normalized;
        Q_EMIT changed();
    }
    co_return;
}

} // namespace korvane
