/*
 * Builds the one form behind the product create and edit dialogs and ties its inputs to the rules
 * that judge and encode them. The constructor fills the inputs from a ProductForm; after that
 * form() is the single way back from widgets to data, and the change check, the problem check and
 * both requests go through it. The limits, the messages and the keys of the request bodies come
 * from productDialogRules, so a new input needs a place both there and here.
 */
#include "layouts/panelPage/modules/stock/productDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The form's column, and the width below which a pair of fields stands one under the other.
constexpr int kContentWidth = 500;
// Larger than kContentWidth, so a form at its minimum width of 500 shows each pair stacked.
constexpr int kPairBreakpoint = 520;

FormDialogOptions formOptions(bool create)
{
    FormDialogOptions options = recordFormOptions(
        {create, QStringLiteral("product"), QStringLiteral("Yeni Ürün / Stok Kartı"), QStringLiteral("Ürünü Düzenle"),
         QStringLiteral("Ürünü Oluştur"), QStringLiteral("Ürünü kaydet (Ctrl/⌘ + S)"), kContentWidth, 520,
         moduleGlyph(ModuleGlyph::Save, Qt::white), moduleStyleSheet});
    options.titleName = QStringLiteral("productFormTitle");
    options.contentMinWidth = kContentWidth;
    return options;
}

} // namespace

// Plain pointers that own nothing: the widgets are created under the form's content, and Qt
// deletes them with it. The constructor sets all six before markClean(), and form() reads them
// without a null check.
struct ProductFormDialog::Fields
{
    PanelTextField *code = nullptr;
    PanelTextField *name = nullptr;
    PanelTextField *barcode = nullptr;
    PanelTextField *price = nullptr;
    PanelTextField *vatRate = nullptr;
    QComboBox *type = nullptr;
};

ProductFormDialog::ProductFormDialog(WorkspaceCore &core, Mode mode, Json product, QWidget *context)
    : RecordFormDialog(core, formOptions(mode == Mode::Create), mode, std::move(product), context),
      m_fields(std::make_unique<Fields>())
{
    // A new card starts from ProductForm's member defaults (price "0", VAT rate "20", type STOCK),
    // an edit from what the record holds.
    const ProductForm start = creating() ? ProductForm() : productFormFor(record());
    QWidget *content = formContent();
    QVBoxLayout *fields = formLayout();
    Fields &f = *m_fields;

    f.code = namedTextField(QStringLiteral("productCodeField"),
                            {.label = QStringLiteral("Ürün Kodu"),
                             .hint = QStringLiteral("URN-0001"),
                             .required = true,
                             .autofocus = true},
                            content);
    QWidget *type = formDropdown(QStringLiteral("Ürün Tipi"), productTypeChoices(), &f.type, content);
    type->setObjectName(QStringLiteral("productTypeBox"));
    f.type->setObjectName(QStringLiteral("productTypeField"));
    formSelectValue(f.type, start.productType);
    fields->addWidget(new PanelResponsiveFields({f.code, type}, kPairBreakpoint, 10, content));

    f.name = namedTextField(QStringLiteral("productNameField"),
                            {.label = QStringLiteral("Ürün Adı"), .hint = QStringLiteral("Ürün adı"), .required = true},
                            content);
    fields->addWidget(f.name);
    f.barcode = namedTextField(QStringLiteral("productBarcodeField"),
                               {.label = QStringLiteral("Barkod"), .hint = QStringLiteral("869...")}, content);
    fields->addWidget(f.barcode);

    f.price = namedTextField(QStringLiteral("productPriceField"),
                             {.label = QStringLiteral("Satış Fiyatı"),
                              .hint = QStringLiteral("0,00"),
                              .kind = PanelInputKind::money},
                             content);
    // Enter in the VAT rate saves.
    f.vatRate = namedTextField(QStringLiteral("productVatRateField"),
                               {.label = QStringLiteral("KDV Oranı"),
                                .hint = QStringLiteral("20"),
                                .textInputAction = PanelTextAction::done,
                                .onSubmitted = [this](const QString &) { save(); },
                                .kind = PanelInputKind::money},
                               content);
    fields->addWidget(new PanelResponsiveFields({f.price, f.vatRate}, kPairBreakpoint, 10, content));
    fields->addStretch(1);

    f.code->setText(start.code);
    f.name->setText(start.name);
    f.barcode->setText(start.barcode);
    f.price->setText(start.price);
    f.vatRate->setText(start.vatRate);
    // Has to follow the type selection and the setText calls, otherwise the start values
    // themselves would count as unsaved changes.
    markClean();
}

// Defined here because unique_ptr can delete Fields only where the struct is complete, and the
// header merely declares it.
ProductFormDialog::~ProductFormDialog() = default;

// The texts go out as typed and trimming is left to the rules; a cleared type choice becomes STOCK
// through productTypeOf.
ProductForm ProductFormDialog::form() const
{
    const Fields &f = *m_fields;
    return ProductForm{.code = f.code->text(),
                       .name = f.name->text(),
                       .barcode = f.barcode->text(),
                       .price = f.price->text(),
                       .vatRate = f.vatRate->text(),
                       .productType = productTypeOf(formComboValue(f.type))};
}

// One entry holding the joined texts. The signature trims them, so a space added after the code is
// no change; a price altered from "10" to "10,0" is one, because texts are compared and not
// numbers.
QStringList ProductFormDialog::formState() const { return {productFormSignature(form())}; }

std::optional<FormProblem> ProductFormDialog::formProblem() const
{
    const std::optional<ProductFormProblem> problem = productFormProblem(form());
    if (!problem)
        return std::nullopt;
    // In the order of ProductFormField.
    PanelTextField *const fields[] = {m_fields->code, m_fields->name, m_fields->price, m_fields->vatRate};
    // The enum value is the index: VatRate is 3 and picks the fourth entry. A new ProductFormField
    // needs its input at the same place in the array, or the index points at the wrong field or
    // past the end.
    return FormProblem{problem->title, problem->message, fields[int(problem->field)]};
}

// The form is read at the moment of sending. It holds no currency itself, so the workspace's
// current one goes along for the price.
QCoro::Task<bool> ProductFormDialog::sendCreate()
{
    return core().createProduct(productCreateBody(form(), core().currentCurrencyCode()));
}

// Takes no currency, unlike sendCreate: the typed price counts in the one the card already has,
// even when the workspace's current currency differs.
QCoro::Task<bool> ProductFormDialog::sendEdit(QString id)
{
    return core().updateProduct(id, productUpdateBody(form()));
}

} // namespace korvane
