#pragma once

// What the e-document screens share on screen: the small dialog that asks from which warehouse a
// despatch note's goods leave.

#include "components/panelComponent/panelOverlayDialog.h"

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QPushButton;

namespace korvane {

class PanelController;

// "Stok Çıkış Deposu": one choice "Depo" over every loaded warehouse that has an id, nothing
// chosen at first; "Devam Et" only once one is chosen, "Vazgeç" (or a click beside it) gives none.
class WarehouseChoiceDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    WarehouseChoiceDialog(PanelController &controller, QWidget *context);

    // The chosen warehouse's id; none before a choice.
    std::optional<QString> chosen() const { return m_chosen; }
    void choose(const QString &warehouseId);

    QComboBox *warehouseCombo() const { return m_warehouse; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    std::optional<QString> m_chosen;
    QComboBox *m_warehouse = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Asks over `context`; the chosen warehouse's id, none when the dialog was closed without one.
QCoro::Task<std::optional<QString>> chooseWarehouse(QWidget *context, PanelController &controller);

} // namespace korvane
