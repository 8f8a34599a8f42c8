#pragma once

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>

namespace korvane {

// Where a smart data table keeps its column layout (per table key) and reads the workspace
// density. In the workspace that is the workspace's productivity preferences
// (PanelTablePreferences, installed as the default by the workspace page).
class TablePreferenceStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The store of a table whose options name none: the installed default while it lives, else
    // one kept in memory for the run.
    static TablePreferenceStore &defaultStore();
    // Installs the default; it stays until another is installed or it is destroyed.
    static void setDefaultStore(TablePreferenceStore *store);

    // The stored {order, hidden} of the key; an empty map when none is stored.
    virtual Json tablePreference(const QString &tableKey) const = 0;
    virtual QCoro::Task<void> saveTablePreference(QString tableKey, QStringList hiddenKeys,
                                                  QStringList orderedKeys) = 0;
    virtual QCoro::Task<void> resetTablePreference(QString tableKey) = 0;
    // "compact" or "comfortable".
    virtual QString workspaceDensity() const = 0;
    virtual QCoro::Task<void> setWorkspaceDensity(QString density) = 0;

Q_SIGNALS:
    // A layout or the density changed; every table rebuilds.
    void changed();
};

// Kept in memory only: a table shown outside the workspace remembers its layout while the
// process runs.
class MemoryTablePreferences final : public TablePreferenceStore
{
    Q_OBJECT
public:
    using TablePreferenceStore::TablePreferenceStore;

    Json tablePreference(const QString &tableKey) const override;
    QCoro::Task<void> saveTablePreference(QString tableKey, QStringList hiddenKeys, QStringList orderedKeys) override;
    QCoro::Task<void> resetTablePreference(QString tableKey) override;
    QString workspaceDensity() const override { return m_density; }
    QCoro::Task<void> setWorkspaceDensity(QString density) override;

private:
    std::map<QString, Json> m_layouts;
    QString m_density = QStringLiteral("comfortable");
};

} // namespace korvane
