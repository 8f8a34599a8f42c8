#include "layouts/panelPage/modules/sales/quoteConvertDialog.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/kit/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions convertOptions()
{
    FormDialogOptions options =
        moduleFormOptions({QStringLiteral("quoteConvert"), QStringLiteral("Fatura Taslağına Dönüştür"), 440, 420,
                           QStringLiteral("Devam Et"), QStringLiteral("Dönüştürülüyor..."), ModuleGlyph::Receipt});
    options.saveName = QStringLiteral("quoteConvertContinue");
    // Two choices and nothing typed: closing loses nothing worth a question.
    options.cancelAsks = false;
    options.escapeAsks = false;
    return options;
}

} // namespace

QuoteConvertDialog::QuoteConvertDialog(PanelController &controller, QString quoteId, QWidget *context)
    : FormDialog(controller, convertOptions(), context), m_quoteId(std::move(quoteId))
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(edocFormDropdown(QStringLiteral("Fatura Belge Türü"), "quoteConvertType", &m_type, content));
    form->addWidget(edocFormDropdown(QStringLiteral("Stok Çıkış Deposu (gerekirse)"), "quoteConvertWarehouse",
                                     &m_warehouse, content));
    formFillChoices(m_type, quoteInvoiceTypeChoices());
    form->addStretch(1);
    formSelectValue(m_type, m_documentType);
    fillWarehouses();

    connect(m_type, &QComboBox::activated, this,
            [this] { chooseDocumentType(formComboValue(m_type).value_or(m_documentType)); });
    connect(m_warehouse, &QComboBox::activated, this, [this] { chooseWarehouse(formComboValue(m_warehouse)); });
    connect(&controller.warehouses, &ObservableBase::changed, this, &QuoteConvertDialog::fillWarehouses);
    markClean();
}

QuoteConvertDialog::~QuoteConvertDialog() = default;

void QuoteConvertDialog::chooseDocumentType(const QString &documentType)
{
    m_documentType = documentType;
    const QSignalBlocker quiet(m_type);
    formSelectValue(m_type, m_documentType);
}

void QuoteConvertDialog::chooseWarehouse(const std::optional<QString> &warehouseId)
{
    m_warehouseId = warehouseId;
    fillWarehouses();
}

void QuoteConvertDialog::fillWarehouses()
{
    formRefillChoices(m_warehouse, quoteWarehouseChoices(controller().warehouses.get()), m_warehouseId);
}

QStringList QuoteConvertDialog::formState() const { return {m_documentType, m_warehouseId.value_or(QString())}; }

bool QuoteConvertDialog::canSend() const { return !m_quoteId.trimmed().isEmpty(); }

QCoro::Task<bool> QuoteConvertDialog::send()
{
    // The confirmation is the controller's, asked while "Dönüştürülüyor..." shows.
    co_return co_await controller().convertQuoteToInvoice(m_quoteId, m_documentType, m_warehouseId);
}

} // namespace korvane
