#pragma once

#include "components/panelComponent/widgets/panelOverlayDialog.h"

#include <QCoro/QCoroTask>

class QVBoxLayout;

namespace korvane {

class WorkspaceCore;
class ReorderableRows;

// "Çalışma Alanını Özelleştir": every choice goes to the controller at once, so there is
// nothing to cancel; the dialog redraws from the controller's fields. A click beside the card
// closes it like "Tamam".
class DashboardCustomizationDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kListMaxHeight = 410;

    explicit DashboardCustomizationDialog(WorkspaceCore &core, QWidget *parent = nullptr);

    ReorderableRows *rows() const { return m_rows; }
    // Moves a section as a drop does: `to` counts the moved row.
    void dropSection(int from, int to);

private:
    void rebuild();
    QStringList order() const;

    WorkspaceCore &m_core;
    QVBoxLayout *m_density = nullptr;
    ReorderableRows *m_rows = nullptr;
};

// Shows the dialog over `context` and completes when it has closed.
QCoro::Task<void> showDashboardCustomizationDialog(WorkspaceCore &core, QWidget *context);

// The same without waiting (deleted when closed).
DashboardCustomizationDialog *openDashboardCustomizationDialog(WorkspaceCore &core, QWidget *context);

} // namespace korvane
