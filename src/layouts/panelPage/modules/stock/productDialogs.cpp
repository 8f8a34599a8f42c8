#include "layouts/panelPage/modules/stock/productDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/finance/accountingPieces.h"
#include "layouts/panelPage/modules/workspace/workspaceDialogOpen.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

PanelTextField *field(const QString &name, PanelTextFieldOptions options, QWidget *parent)
{
    return accountField(name, std::move(options), parent);
}

} // namespace

ProductFormDialog::ProductFormDialog(PanelController &controller, Mode mode, Json product, QWidget *context)
    : PanelOverlayDialog(context, accountFormShape(kContentWidth, 720)), m_controller(controller), m_mode(mode),
      m_product(std::move(product))
{
    const bool create = mode == Mode::Create;
    setObjectName(create ? QStringLiteral("productCreateDialog") : QStringLiteral("productEditDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(create ? QStringLiteral("Yeni Ürün / Stok Kartı") : QStringLiteral("Ürünü Düzenle"));
    card()->setStyleSheet(accountingStyleSheet(this));
    const ProductForm start = create ? ProductForm() : productFormFor(m_product);

    const AccountingDialogLayout shape = accountingDialogLayout(card(), windowTitle(), 16, kContentWidth, 0, 12);
    shape.heading->setObjectName(QStringLiteral("productFormTitle"));
    m_content = shape.content;
    m_scroll = qobject_cast<QScrollArea *>(m_content->parentWidget()->parentWidget());
    QVBoxLayout *fields = shape.form;

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Ürün Kodu");
    code.hint = QStringLiteral("URN-0001");
    code.required = true;
    code.autofocus = true;
    m_code = field(QStringLiteral("productCodeField"), code, m_content);
    QWidget *type = accountingDropdown(QStringLiteral("Ürün Tipi"), productTypeChoices(), &m_type, m_content);
    type->setObjectName(QStringLiteral("productTypeBox"));
    m_type->setObjectName(QStringLiteral("productTypeField"));
    accountingSelectValue(m_type, start.productType);
    fields->addWidget(new PanelResponsiveFields({m_code, type}, kPairBreakpoint, 10, m_content));

    PanelTextFieldOptions name;
    name.label = QStringLiteral("Ürün Adı");
    name.hint = QStringLiteral("Ürün adı");
    name.required = true;
    m_name = field(QStringLiteral("productNameField"), name, m_content);
    fields->addWidget(m_name);

    PanelTextFieldOptions barcode;
    barcode.label = QStringLiteral("Barkod");
    barcode.hint = QStringLiteral("869...");
    m_barcode = field(QStringLiteral("productBarcodeField"), barcode, m_content);
    fields->addWidget(m_barcode);

    PanelTextFieldOptions price;
    price.label = QStringLiteral("Satış Fiyatı");
    price.hint = QStringLiteral("0,00");
    price.kind = PanelInputKind::money;
    m_price = field(QStringLiteral("productPriceField"), price, m_content);
    PanelTextFieldOptions vat;
    vat.label = QStringLiteral("KDV Oranı");
    vat.hint = QStringLiteral("20");
    vat.kind = PanelInputKind::money;
    vat.textInputAction = PanelTextAction::done;
    vat.onSubmitted = [this](const QString &) { save(); };
    m_vatRate = field(QStringLiteral("productVatRateField"), vat, m_content);
    fields->addWidget(new PanelResponsiveFields({m_price, m_vatRate}, kPairBreakpoint, 10, m_content));
    fields->addStretch(1);

    m_code->setText(start.code);
    m_name->setText(start.name);
    m_barcode->setText(start.barcode);
    m_price->setText(start.price);
    m_vatRate->setText(start.vatRate);
    // Taken after the fields were filled: an untouched form counts as unchanged.
    m_initialSignature = productFormSignature(form());

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(QStringLiteral("productFormCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    m_save = new PanelPrimaryButton(create ? QStringLiteral("Ürünü Oluştur") : QStringLiteral("Kaydet"),
                                    [this] { save(); }, accountingGlyph(AccountingGlyph::Save, Qt::white),
                                    create ? QStringLiteral("Ürünü kaydet (Ctrl/⌘ + S)")
                                           : QStringLiteral("Değişiklikleri kaydet (Ctrl/⌘ + S)"),
                                    card());
    m_save->setObjectName(QStringLiteral("productFormSave"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    shape.column->addLayout(buttons);

    auto *asker = new ChosenConfirmer(this, &m_confirmer);
    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { save(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] { return isDirty(); };
    keys.confirmer = asker;
    m_scope = new PanelFormKeyboardScope(this, std::move(keys));
    // The asker lives as long as the scope that holds it.
    connect(m_scope, &QObject::destroyed, [asker] { delete asker; });
}

void ProductFormDialog::setConfirmer(Confirmer *confirmer) { m_confirmer = confirmer; }

ProductForm ProductFormDialog::form() const
{
    ProductForm f;
    f.code = m_code->text();
    f.name = m_name->text();
    f.barcode = m_barcode->text();
    f.price = m_price->text();
    f.vatRate = m_vatRate->text();
    f.productType = productTypeOf(accountingComboValue(m_type));
    return f;
}

bool ProductFormDialog::isDirty() const
{
    if (m_mode == Mode::Create)
        return productCreateDirty(form());
    return productFormSignature(form()) != m_initialSignature;
}

void ProductFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setBusy(saving);
    m_cancel->setEnabled(!saving);
    m_type->setEnabled(!saving);
    m_scope->setBusy(saving);
}

void ProductFormDialog::focusField(ProductFormField field)
{
    PanelTextField *target = field == ProductFormField::Code ? m_code : m_name;
    target->input()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> ProductFormDialog::save()
{
    if (m_saving)
        co_return;
    const bool create = m_mode == Mode::Create;
    const QString productId = panelMapValue(m_product, {QStringLiteral("id")}, QString()).trimmed();
    if (!create && productId.isEmpty())
        co_return;
    const ProductForm current = form();
    if (const std::optional<ProductFormProblem> problem = productFormProblem(current)) {
        m_controller.showMessage(problem->title, problem->message);
        focusField(problem->field);
        co_return;
    }
    setSaving(true);
    const QPointer<ProductFormDialog> self(this);
    PanelController &controller = m_controller;
    bool done = false;
    if (create) {
        Json body = productCreateBody(current, controller.currentCurrencyCode());
        done = co_await controller.createProduct(std::move(body));
    } else {
        Json changes = productUpdateBody(current);
        done = co_await controller.updateProduct(productId, std::move(changes));
    }
    // Closed meanwhile: the controller has told the user; nothing here is left to update.
    if (!self || !self->isVisible())
        co_return;
    setSaving(false);
    if (done)
        accept();
}

QCoro::Task<void> ProductFormDialog::cancel()
{
    if (m_saving)
        co_return;
    if (isDirty()) {
        const QPointer<ProductFormDialog> self(this);
        ChosenConfirmer asker(this, &m_confirmer);
        ConfirmRequest request = panelDiscardChangesRequest();
        const bool discard = co_await asker.confirm(std::move(request));
        if (!self || !discard)
            co_return;
    }
    reject();
}

void ProductFormDialog::showEvent(QShowEvent *event)
{
    PanelOverlayDialog::showEvent(event);
    fitFormScroll(m_scroll, m_content, 520);
}

void ProductFormDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        card()->setStyleSheet(accountingStyleSheet(this));
}

ProductCreateDialog::ProductCreateDialog(PanelController &controller, QWidget *context)
    : ProductFormDialog(controller, Mode::Create, Json::object(), context)
{
}

ProductCreateDialog *ProductCreateDialog::openFor(QWidget *context)
{
    return openWorkspaceDialog<ProductCreateDialog>(context);
}

ProductEditDialog::ProductEditDialog(PanelController &controller, Json product, QWidget *context)
    : ProductFormDialog(controller, Mode::Edit, std::move(product), context)
{
}

ProductEditDialog *ProductEditDialog::openFor(QWidget *context, Json product)
{
    return openWorkspaceDialog<ProductEditDialog>(context, std::move(product));
}

} // namespace korvane
