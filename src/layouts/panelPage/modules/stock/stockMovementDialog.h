#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Yeni Stok Hareketi": one movement of one product in one warehouse. The typed quantity is
// signed by the movement type and handed to the workspace, which sends it (or keeps
// it in the outbox and moves the local balance) and shows the notice; the dialog closes when
// the movement was recorded or kept.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/stockMovementRules.h"

namespace korvane {

class StockMovementDialog final : public FormDialog
{
    Q_OBJECT
public:
    // `closesOnOutsideClick`: false for the deliberate openers (the module header, the chooser),
    // whose form should not vanish on a stray click.
    StockMovementDialog(WorkspaceCore &core, StockMovementPresets presets, QWidget *context,
                        bool closesOnOutsideClick = true);
    ~StockMovementDialog() override;

    // Opens it over `context`.
    static StockMovementDialog *openFor(WorkspaceCore &core, QWidget *context, StockMovementPresets presets = {},
                                        bool closesOnOutsideClick = true);

    StockMovementForm form() const;
    bool closesOnOutsideClick() const { return m_closesOnOutsideClick; }

    // The choices as the user makes them in the dropdowns.
    void chooseProduct(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseType(const std::optional<QString> &type);

    QComboBox *productCombo() const { return m_product; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *typeCombo() const { return m_type; }
    PanelTextField *quantityField() const { return m_quantity; }
    PanelTextField *unitCostField() const { return m_unitCost; }
    PanelTextField *noteField() const { return m_note; }
    QLabel *hintLabel() const { return m_hint; }

public Q_SLOTS:
    // Nothing closes it while the request runs: its answer decides.
    void reject() override;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void fillProducts();
    void fillWarehouses();
    void refreshHint();

    std::optional<QString> m_productId;
    std::optional<QString> m_warehouseId;
    QString m_movementType;
    bool m_closesOnOutsideClick;

    QComboBox *m_product = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_type = nullptr;
    PanelTextField *m_quantity = nullptr;
    PanelTextField *m_unitCost = nullptr;
    PanelTextField *m_note = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace korvane
