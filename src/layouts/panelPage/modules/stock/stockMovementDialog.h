#pragma once

// "Yeni Stok Hareketi": one movement of one product in one warehouse. The typed quantity is
// signed by the movement type and handed to the workspace controller, which sends it (or keeps
// it in the outbox and moves the local balance) and shows the notice; the dialog closes when
// the movement was recorded or kept.

#include "components/panelComponent/panelOverlayDialog.h"
#include "layouts/panelPage/modules/stock/stockMovementRules.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvane {

class PanelController;
class PanelSpinner;
class PanelTextField;

class StockMovementDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    // `closesOnOutsideClick`: false for the deliberate openers (the module header, the chooser),
    // whose form should not vanish on a stray click.
    StockMovementDialog(PanelController &controller, StockMovementPresets presets, QWidget *context,
                        bool closesOnOutsideClick = true);
    ~StockMovementDialog() override;

    // Opens it over `context` for the registered workspace controller; none without one.
    static StockMovementDialog *openFor(QWidget *context, StockMovementPresets presets = {},
                                        bool closesOnOutsideClick = true);

    StockMovementForm form() const;
    bool saving() const { return m_saving; }
    bool closesOnOutsideClick() const { return m_closesOnOutsideClick; }
    QCoro::Task<void> save();

    // The choices as the user makes them in the dropdowns.
    void chooseProduct(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseType(const std::optional<QString> &type);

    QLabel *titleLabel() const { return m_title; }
    QComboBox *productCombo() const { return m_product; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *typeCombo() const { return m_type; }
    PanelTextField *quantityField() const { return m_quantity; }
    PanelTextField *unitCostField() const { return m_unitCost; }
    PanelTextField *noteField() const { return m_note; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // Nothing closes it while the request runs: its answer decides.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fillProducts();
    void fillWarehouses();
    void refreshHint();
    void setSaving(bool saving);

    PanelController &m_controller;
    std::optional<QString> m_productId;
    std::optional<QString> m_warehouseId;
    QString m_movementType;
    bool m_closesOnOutsideClick;
    bool m_saving = false;

    QLabel *m_title = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_type = nullptr;
    PanelTextField *m_quantity = nullptr;
    PanelTextField *m_unitCost = nullptr;
    PanelTextField *m_note = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    PanelSpinner *m_spinner = nullptr;
};

} // namespace korvane
