/*
 * Two sources of table layouts and density behind one interface. The panel-backed one forwards
 * each call to the PanelController and passes on its change signals; the in-memory one keeps
 * layouts in a map by table key. Both announce a change through the same signal, after which a
 * view reads the values again.
 */
#include "components/panelComponent/tablePreferenceStore.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/workspaceUxHelpers.h"

namespace korvane {

namespace {

Json textArray(const QStringList &texts)
{
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(toStd(text));
    return list;
}

} // namespace

PanelTablePreferences::PanelTablePreferences(PanelController &panel, QObject *parent)
    : TablePreferenceStore(parent), m_panel(&panel)
{
    // Both observables end in the one signal, so a listener is not told whether a layout or the
    // density changed.
    connect(&panel.tablePreferences, &ObservableBase::changed, this, &TablePreferenceStore::changed);
    connect(&panel.workspaceDensity, &ObservableBase::changed, this, &TablePreferenceStore::changed);
}

Json PanelTablePreferences::tablePreference(const QString &tableKey) const
{
    return m_panel ? m_panel->tablePreference(tableKey) : Json::object();
}

QCoro::Task<void> PanelTablePreferences::saveTablePreference(QString tableKey, QStringList hiddenKeys,
                                                             QStringList orderedKeys)
{
    // The pointer is tested once, before the await; with the panel gone the task finishes without
    // saving and without an error. The arguments are held by value, so they do not depend on the
    // caller's strings.
    if (QPointer<PanelController> panel = m_panel)
        co_await panel->saveTablePreference(std::move(tableKey), std::move(hiddenKeys), std::move(orderedKeys));
}

QCoro::Task<void> PanelTablePreferences::resetTablePreference(QString tableKey)
{
    if (QPointer<PanelController> panel = m_panel)
        co_await panel->resetTablePreference(std::move(tableKey));
}

QString PanelTablePreferences::workspaceDensity() const
{
    return m_panel ? m_panel->workspaceDensity.get() : QStringLiteral("comfortable");
}

QCoro::Task<void> PanelTablePreferences::setWorkspaceDensity(QString density)
{
    if (QPointer<PanelController> panel = m_panel)
        co_await panel->setWorkspaceDensity(std::move(density));
}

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
    // Replaces the whole layout of the table, and before the signal, so that a slot reading it
    // back gets the new one.
    m_layouts[tableKey] = std::move(layout);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> MemoryTablePreferences::resetTablePreference(QString tableKey)
{
    // Erasing a key that was never saved does nothing, yet the signal is still sent.
    m_layouts.erase(tableKey);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> MemoryTablePreferences::setWorkspaceDensity(QString density)
{
    // Normalized before the comparison, so an unknown density counts as "comfortable" and sends no
    // signal when that is already set.
    const QString normalized = normalizeDensity(density);
    if (normalized != m_density) {
        m_density = normalized;
        Q_EMIT changed();
    }
    co_return;
}

} // namespace korvane
