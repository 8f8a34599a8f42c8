/*
 * Lets the user pick a document type and a warehouse, then hands both with the quote's id to the
 * sales family's conversion. The constructor builds the two boxes and ties them to one shared
 * choice. The base gets its behaviour as a set of functions instead of overrides: one copies the
 * choice out, and the others receive such a choice as their argument.
 */
#include "layouts/panelPage/modules/sales/quoteConvertDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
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

QuoteConvertDialog::QuoteConvertDialog(WorkspaceCore &core, SalesFamily &sales, QString quoteId, QWidget *context)
    : DraftFormDialog(core, convertOptions(), context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    QComboBox *type = nullptr;
    QComboBox *warehouse = nullptr;
    form->addWidget(edocFormDropdown(QStringLiteral("Fatura Belge Türü"), "quoteConvertType", &type, content));
    form->addWidget(edocFormDropdown(QStringLiteral("Stok Çıkış Deposu (gerekirse)"), "quoteConvertWarehouse",
                                     &warehouse, content));
    formFillChoices(type, quoteInvoiceTypeChoices());
    form->addStretch(1);

    // The choice, held by the parts, which live as long as the dialog.
    auto choice = std::make_shared<QuoteConvertChoice>();
    formSelectValue(type, choice->documentType);
    // The choice changes only when the box yields a value; otherwise the earlier type stays.
    // Setting the box from the choice afterwards keeps the two alike, and the blocker stops that
    // step from sending the box's own signals.
    connect(type, &QComboBox::activated, this, [type, choice] {
        choice->documentType = formComboValue(type).value_or(choice->documentType);
        const QSignalBlocker quiet(type);
        formSelectValue(type, choice->documentType);
    });
    // The dialog owns the picks as their parent, so the plain pointer caught in the refill
    // function stays valid while the dialog lives.
    auto *picks = new RememberedPicks(this);
    picks->add(
        warehouse, choice->warehouseId, [&core, &sales] { return quoteWarehouseChoices(core.warehouses.get()); },
        RememberedPicks::Empty::Entry, [picks] { picks->refill(); });
    picks->follow({&core.warehouses});

    // A quote id of blanks names no quote: nothing is sent.
    setRecordId(quoteId.trimmed().isEmpty() ? QString() : quoteId);
    setParts({.draft = [choice] { return *choice; },
              .state = [](const QuoteConvertChoice &c) -> QStringList {
                  // No warehouse counts as an empty text, so a fresh choice reads as EARSIVFATURA
                  // followed by an empty entry.
                  return {c.documentType, c.warehouseId.value_or(QString())};
              },
              .problem = [](const QuoteConvertChoice &) -> std::optional<FormProblem> { return std::nullopt; },
              // The confirmation is the controller's, asked while "Dönüştürülüyor..." shows.
              .send =
                  [&core, &sales, quoteId](QuoteConvertChoice c) {
                      // The id goes out as it was given: the trimming above only tests for blanks,
                      // so an id with spaces around it keeps them.
                      return sales.convertQuoteToInvoice(quoteId, c.documentType, c.warehouseId);
                  }});
}

} // namespace korvane
