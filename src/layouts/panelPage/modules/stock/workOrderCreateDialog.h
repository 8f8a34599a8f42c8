#pragma once

// "Yeni İş Emri": the product to make, the production warehouse, an optional shift, the planned
// quantity with its unit and priority, a description, the steps one a line and the material plan
// row by row. Every new work order is a draft; the workspace controller sends it (or keeps it in
// the outbox) and tells the user, and the dialog closes on either.

#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include <memory>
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

    int materialCount() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void refreshChoices();

    struct Fields;
    std::unique_ptr<Fields> m_fields;
};

} // namespace korvane
