#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/forms/recordFormModes.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"

#include <memory>

namespace korvane {

// The form both product dialogs share: code and type, name, barcode, sales price and VAT rate.
// It checks only code and name, builds the body from its fields and hands it to the workspace,
// which sends it (or keeps it while offline), tells the user and reloads the list;
// the dialog closes when that answered true. Escape and "Vazgeç" ask first when something
// changed; Ctrl+S and Enter in the VAT rate save.
class ProductFormDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    ~ProductFormDialog() override;
    ProductForm form() const;

protected:
    ProductFormDialog(WorkspaceCore &core, Mode mode, Json product, QWidget *context);

    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    // The inputs, named for tests ("productCodeField", "productTypeField", ...).
    struct Fields;
    std::unique_ptr<Fields> m_fields;
};

// "Yeni Ürün / Stok Kartı".
class ProductCreateDialog final : public RecordCreateForm<ProductFormDialog, ProductCreateDialog>
{
    Q_OBJECT
public:
    using RecordCreateForm::RecordCreateForm;
};

// "Ürünü Düzenle" for one row of the products list.
class ProductEditDialog final : public RecordEditForm<ProductFormDialog, ProductEditDialog>
{
    Q_OBJECT
public:
    using RecordEditForm::RecordEditForm;
};

} // namespace korvane
