#pragma once

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/stock/productDialogRules.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QPushButton;
class QScrollArea;

namespace korvane {

class Confirmer;
class PanelController;
class PanelFormKeyboardScope;
class PanelPrimaryButton;
class PanelTextField;

// The form both product dialogs share: code and type, name, barcode, sales price and VAT rate.
// It checks only code and name, builds the body from its fields and hands it to the workspace
// controller, which sends it (or keeps it while offline), tells the user and reloads the list;
// the dialog closes when that answered true. Escape and "Vazgeç" ask first when something
// changed; Ctrl+S and Enter in the VAT rate save.
class ProductFormDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 500;
    static constexpr int kPairBreakpoint = 520;

    bool saving() const { return m_saving; }
    bool isDirty() const;
    ProductForm form() const;

    QCoro::Task<void> save();
    QCoro::Task<void> cancel();

    // Who asks the discard question; a dialog when none is set.
    void setConfirmer(Confirmer *confirmer);

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *barcodeField() const { return m_barcode; }
    PanelTextField *priceField() const { return m_price; }
    PanelTextField *vatRateField() const { return m_vatRate; }
    QComboBox *typeField() const { return m_type; }
    QPushButton *cancelButton() const { return m_cancel; }
    PanelPrimaryButton *saveButton() const { return m_save; }
    PanelFormKeyboardScope *keyboardScope() const { return m_scope; }

protected:
    enum class Mode { Create, Edit };
    ProductFormDialog(PanelController &controller, Mode mode, Json product, QWidget *context);

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);
    void focusField(ProductFormField field);

    PanelController &m_controller;
    Mode m_mode;
    Json m_product;
    QString m_initialSignature;
    bool m_saving = false;
    Confirmer *m_confirmer = nullptr;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_barcode = nullptr;
    PanelTextField *m_price = nullptr;
    PanelTextField *m_vatRate = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_cancel = nullptr;
    PanelPrimaryButton *m_save = nullptr;
    PanelFormKeyboardScope *m_scope = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

// "Yeni Ürün / Stok Kartı".
class ProductCreateDialog final : public ProductFormDialog
{
    Q_OBJECT
public:
    ProductCreateDialog(PanelController &controller, QWidget *context);
    // Opens it over `context` for the registered workspace controller; none without one.
    static ProductCreateDialog *openFor(QWidget *context);
};

// "Ürünü Düzenle" for one row of the products list; the row is read, never changed.
class ProductEditDialog final : public ProductFormDialog
{
    Q_OBJECT
public:
    ProductEditDialog(PanelController &controller, Json product, QWidget *context);
    static ProductEditDialog *openFor(QWidget *context, Json product);
};

} // namespace korvane
