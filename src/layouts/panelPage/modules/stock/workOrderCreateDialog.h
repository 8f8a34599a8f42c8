#pragma once

// "Yeni İş Emri": the product to make, the production warehouse, an optional shift, the planned
// quantity with its unit and priority, a description, the steps one a line and the material plan
// row by row. Every new work order is a draft; the workspace controller sends it (or keeps it in
// the outbox) and tells the user, and the dialog closes on either.

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include <vector>

namespace korvane {

class LineList;

class WorkOrderCreateDialog final : public FormDialog
{
    Q_OBJECT
public:
    WorkOrderCreateDialog(PanelController &controller, QWidget *context);
    ~WorkOrderCreateDialog() override;

    WorkOrderDraft draft() const;

    // What the user does with the choices and the material buttons.
    void chooseProduct(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseShift(const std::optional<QString> &id);
    void addMaterial();
    void removeMaterial(int index);
    void chooseMaterial(int index, const std::optional<QString> &id);

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *titleField() const { return m_title; }
    PanelTextField *quantityField() const { return m_quantity; }
    PanelTextField *unitField() const { return m_unit; }
    PanelTextField *descriptionField() const { return m_description; }
    PanelTextField *operationsField() const { return m_operations; }
    QComboBox *productCombo() const { return m_product; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    QComboBox *shiftCombo() const { return m_shift; }
    QComboBox *priorityCombo() const { return m_priority; }
    QPushButton *addMaterialButton() const { return m_addMaterial; }
    int materialCount() const { return int(m_materials.size()); }
    QComboBox *materialCombo(int index) const { return m_materials.at(size_t(index)).product; }
    PanelTextField *materialQuantity(int index) const { return m_materials.at(size_t(index)).quantity; }
    PanelTextField *materialUnit(int index) const { return m_materials.at(size_t(index)).unit; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    struct MaterialRow
    {
        QWidget *box = nullptr;
        QComboBox *product = nullptr;
        PanelTextField *quantity = nullptr;
        PanelTextField *unit = nullptr;
        QToolButton *remove = nullptr;
        std::optional<QString> productId;
    };

    void refreshChoices();

    std::optional<QString> m_productId;
    std::optional<QString> m_warehouseId;
    std::optional<QString> m_shiftId;
    std::vector<MaterialRow> m_materials;

    PanelTextField *m_code = nullptr;
    PanelTextField *m_title = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_shift = nullptr;
    PanelTextField *m_quantity = nullptr;
    PanelTextField *m_unit = nullptr;
    QComboBox *m_priority = nullptr;
    PanelTextField *m_description = nullptr;
    PanelTextField *m_operations = nullptr;
    QPushButton *m_addMaterial = nullptr;
    LineList *m_materialList = nullptr;
};

} // namespace korvane
