#include "layouts/panelPage/modules/stock/productDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions formOptions(bool create)
{
    FormDialogOptions options;
    options.objectName = create ? QStringLiteral("productCreateDialog") : QStringLiteral("productEditDialog");
    options.title = create ? QStringLiteral("Yeni Ürün / Stok Kartı") : QStringLiteral("Ürünü Düzenle");
    options.titleName = QStringLiteral("productFormTitle");
    options.shape = formDialogShape(ProductFormDialog::kContentWidth, 720);
    options.columnSpacing = 16;
    options.contentMinWidth = ProductFormDialog::kContentWidth;
    options.fitHeight = 520;
    options.saveLook = FormDialogOptions::SaveLook::Primary;
    options.saveText = create ? QStringLiteral("Ürünü Oluştur") : QStringLiteral("Kaydet");
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveToolTip = create ? QStringLiteral("Ürünü kaydet (Ctrl/⌘ + S)")
                                 : QStringLiteral("Değişiklikleri kaydet (Ctrl/⌘ + S)");
    options.saveName = QStringLiteral("productFormSave");
    options.cancelName = QStringLiteral("productFormCancel");
    options.styleSheet = moduleStyleSheet;
    return options;
}

} // namespace

ProductFormDialog::ProductFormDialog(PanelController &controller, Mode mode, Json product, QWidget *context)
    : RecordFormDialog(controller, formOptions(mode == Mode::Create), mode, std::move(product), context)
{
    const ProductForm start = creating() ? ProductForm() : productFormFor(record());
    QWidget *content = formContent();
    QVBoxLayout *fields = formLayout();

    m_code = namedTextField(QStringLiteral("productCodeField"),
                            {.label = QStringLiteral("Ürün Kodu"), .hint = QStringLiteral("URN-0001"),
                             .required = true, .autofocus = true},
                            content);
    QWidget *type = formDropdown(QStringLiteral("Ürün Tipi"), productTypeChoices(), &m_type, content);
    type->setObjectName(QStringLiteral("productTypeBox"));
    m_type->setObjectName(QStringLiteral("productTypeField"));
    formSelectValue(m_type, start.productType);
    fields->addWidget(new PanelResponsiveFields({m_code, type}, kPairBreakpoint, 10, content));

    m_name = namedTextField(QStringLiteral("productNameField"),
                            {.label = QStringLiteral("Ürün Adı"), .hint = QStringLiteral("Ürün adı"), .required = true},
                            content);
    fields->addWidget(m_name);
    m_barcode = namedTextField(QStringLiteral("productBarcodeField"),
                               {.label = QStringLiteral("Barkod"), .hint = QStringLiteral("869...")}, content);
    fields->addWidget(m_barcode);

    m_price = namedTextField(QStringLiteral("productPriceField"),
                             {.label = QStringLiteral("Satış Fiyatı"), .hint = QStringLiteral("0,00"),
                              .kind = PanelInputKind::money},
                             content);
    // Enter in the VAT rate saves.
    m_vatRate = namedTextField(QStringLiteral("productVatRateField"),
                               {.label = QStringLiteral("KDV Oranı"), .hint = QStringLiteral("20"),
                                .textInputAction = PanelTextAction::done,
                                .onSubmitted = [this](const QString &) { save(); }, .kind = PanelInputKind::money},
                               content);
    fields->addWidget(new PanelResponsiveFields({m_price, m_vatRate}, kPairBreakpoint, 10, content));
    fields->addStretch(1);

    m_code->setText(start.code);
    m_name->setText(start.name);
    m_barcode->setText(start.barcode);
    m_price->setText(start.price);
    m_vatRate->setText(start.vatRate);
    markClean();
}

PanelPrimaryButton *ProductFormDialog::saveButton() const
{
    return static_cast<PanelPrimaryButton *>(FormDialog::saveButton());
}

ProductForm ProductFormDialog::form() const
{
    ProductForm f;
    f.code = m_code->text();
    f.name = m_name->text();
    f.barcode = m_barcode->text();
    f.price = m_price->text();
    f.vatRate = m_vatRate->text();
    f.productType = productTypeOf(formComboValue(m_type));
    return f;
}

QStringList ProductFormDialog::formState() const { return {productFormSignature(form())}; }

std::optional<FormProblem> ProductFormDialog::formProblem() const
{
    const std::optional<ProductFormProblem> problem = productFormProblem(form());
    if (!problem)
        return std::nullopt;
    // In the order of ProductFormField.
    PanelTextField *const fields[] = {m_code, m_name, m_price, m_vatRate};
    return FormProblem{problem->title, problem->message, fields[int(problem->field)]};
}

QCoro::Task<bool> ProductFormDialog::sendCreate()
{
    return controller().createProduct(productCreateBody(form(), controller().currentCurrencyCode()));
}

QCoro::Task<bool> ProductFormDialog::sendEdit(QString id)
{
    return controller().updateProduct(id, productUpdateBody(form()));
}

} // namespace korvane
