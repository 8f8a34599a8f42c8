#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Yeni Depo" and "Depoyu Düzenle": the warehouse card's code, name, city, address, branch and
// default flag. The dialog checks code and name, builds the body and hands it to the workspace,
// which sends it (or keeps it while offline), tells the user and reloads the list;
// the dialog closes only when that answered true. The status is changed from the card's menu.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/forms/recordFormModes.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/warehouseDialogRules.h"

#include <memory>

namespace korvane {

class WarehouseFormDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 500;

    ~WarehouseFormDialog() override;
    WarehouseForm form() const;

    // What picking an entry of "Bağlı Şube" does; nothing when that entry is not offered.
    void chooseBranch(const QString &branchId);

protected:
    WarehouseFormDialog(WorkspaceCore &core, Mode mode, Json warehouse, QWidget *context);

    QStringList formState() const override;
    // A warehouse without an id reads "-" in its record.
    std::optional<QString> editId() const override { return warehouseEditId(record()); }
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    void fillBranches();
    // The binding the record was read with; none for a new warehouse.
    QString storedBranch() const;

    // The branch binding and the inputs, named for tests ("warehouseCodeField", "warehouseBranchBox", ...).
    struct Fields;
    std::unique_ptr<Fields> m_fields;
};

// "Yeni Depo"; a click beside the card does not close it.
class WarehouseCreateDialog final : public RecordCreateForm<WarehouseFormDialog, WarehouseCreateDialog>
{
    Q_OBJECT
public:
    using RecordCreateForm::RecordCreateForm;
};

// "Depoyu Düzenle" for one warehouse record; a click beside the card closes it.
class WarehouseEditDialog final : public RecordEditForm<WarehouseFormDialog, WarehouseEditDialog>
{
    Q_OBJECT
public:
    using RecordEditForm::RecordEditForm;
};

} // namespace korvane
