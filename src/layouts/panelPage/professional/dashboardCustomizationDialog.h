#pragma once

#include "components/panelComponent/panelOverlayDialog.h"

#include <QCoro/QCoroTask>

class QVBoxLayout;

namespace korvane {

class PanelController;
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

    explicit DashboardCustomizationDialog(PanelController &controller, QWidget *parent = nullptr);

    ReorderableRows *rows() const { return m_rows; }
    // Moves a section as a drop does: `to` counts the moved row.
    void dropSection(int from, int to);

private:
    void rebuild();
    QStringList order() const;

    PanelController &m_controller;
    QVBoxLayout *m_density = nullptr;
    ReorderableRows *m_rows = nullptr;
};

// Shows the dialog over `context` for the registered workspace controller and completes when it
// has closed; without a workspace nothing is shown.
QCoro::Task<void> showDashboardCustomizationDialog(QWidget *context);

// The same without waiting (deleted when closed); null without a workspace.
DashboardCustomizationDialog *openDashboardCustomizationDialog(QWidget *context);

} // namespace korvane
