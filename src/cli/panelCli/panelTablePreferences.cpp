/*
 * Passes the tables' preference calls on to the workspace core, which holds the values; no copy is
 * kept here. Reads ask the core each time and fall back to a default once it is gone, while writes
 * then finish without doing anything. Changes in the core come back as the store's own signal.
 */
#include "cli/panelCli/panelTablePreferences.h"

#include "cli/panelCli/workspaceCore.h"

namespace korvane {

PanelTablePreferences::PanelTablePreferences(WorkspaceCore &panel, QObject *parent)
    : TablePreferenceStore(parent), m_panel(&panel)
{
    // Both sources end in the same signal, which does not say which one changed, so a listener has
    // to read preference and density again.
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
    if (QPointer<WorkspaceCore> panel = m_panel)
        co_await panel->saveTablePreference(std::move(tableKey), std::move(hiddenKeys), std::move(orderedKeys));
}

QCoro::Task<void> PanelTablePreferences::resetTablePreference(QString tableKey)
{
    if (QPointer<WorkspaceCore> panel = m_panel)
        co_await panel->resetTablePreference(std::move(tableKey));
}

QString PanelTablePreferences::workspaceDensity() const
{
    return m_panel ? m_panel->workspaceDensity.get() : QStringLiteral("comfortable");
}

QCoro::Task<void> PanelTablePreferences::setWorkspaceDensity(QString density)
{
    if (QPointer<WorkspaceCore> panel = m_panel)
        co_await panel->setWorkspaceDensity(std::move(density));
}

} // namespace korvane
