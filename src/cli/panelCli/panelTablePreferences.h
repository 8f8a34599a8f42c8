#pragma once

#include "components/panelComponent/rules/tablePreferenceStore.h"

#include <QPointer>

namespace korvane {

class WorkspaceCore;

// The workspace's productivity preferences as the store of the smart data tables,
// for as long as the controller lives (afterwards: nothing stored, "comfortable"). The
// workspace page installs one as the tables' default store.
class PanelTablePreferences final : public TablePreferenceStore
{
    Q_OBJECT
public:
    explicit PanelTablePreferences(WorkspaceCore &panel, QObject *parent = nullptr);

    Json tablePreference(const QString &tableKey) const override;
    QCoro::Task<void> saveTablePreference(QString tableKey, QStringList hiddenKeys, QStringList orderedKeys) override;
    QCoro::Task<void> resetTablePreference(QString tableKey) override;
    QString workspaceDensity() const override;
    QCoro::Task<void> setWorkspaceDensity(QString density) override;

private:
    QPointer<WorkspaceCore> m_panel;
};

} // namespace korvane
