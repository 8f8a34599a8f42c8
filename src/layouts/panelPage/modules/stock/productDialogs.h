#pragma once

#include "core/json.h"
#include "layouts/panelPage/modules/kit/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/recordFormModes.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"

namespace korvane {

// The form both product dialogs share: code and type, name, barcode, sales price and VAT rate.
// It checks only code and name, builds the body from its fields and hands it to the workspace
// controller, which sends it (or keeps it while offline), tells the user and reloads the list;
// the dialog closes when that answered true. Escape and "Vazgeç" ask first when something
// changed; Ctrl+S and Enter in the VAT rate save.
class ProductFormDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 500;
    static constexpr int kPairBreakpoint = 520;

    ProductForm form() const;

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *barcodeField() const { return m_barcode; }
    PanelTextField *priceField() const { return m_price; }
    PanelTextField *vatRateField() const { return m_vatRate; }
    QComboBox *typeField() const { return m_type; }
    PanelPrimaryButton *saveButton() const;

protected:
    ProductFormDialog(PanelController &controller, Mode mode, Json product, QWidget *context);

    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_barcode = nullptr;
    PanelTextField *m_price = nullptr;
    PanelTextField *m_vatRate = nullptr;
    QComboBox *m_type = nullptr;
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
