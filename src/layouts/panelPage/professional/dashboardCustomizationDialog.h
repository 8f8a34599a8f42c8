#pragma once

#include <QDialog>

class QVBoxLayout;

namespace korvane {

class PanelController;

// "Çalışma Alanını Özelleştir": every choice goes to the controller at once, so there is
// nothing to cancel; the dialog redraws from the controller's fields.
class DashboardCustomizationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DashboardCustomizationDialog(PanelController &controller, QWidget *parent = nullptr);

private:
    void rebuild();

    PanelController &m_controller;
    QVBoxLayout *m_rows = nullptr;
};

// Shows the dialog modally over `context`.
void showDashboardCustomizationDialog(PanelController &controller, QWidget *context);

} // namespace korvane
