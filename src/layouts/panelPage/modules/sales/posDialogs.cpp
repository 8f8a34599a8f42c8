#include "layouts/panelPage/modules/sales/posDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

// ---- New terminal ----

PosTerminalDialog::PosTerminalDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context)
    : DraftFormDialog(core,
                      moduleFormOptions({QStringLiteral("posTerminal"), QStringLiteral("Yeni POS Terminali"), 500, 460,
                                         QStringLiteral("Terminali Oluştur"), QStringLiteral("Oluşturuluyor..."),
                                         ModuleGlyph::Add}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    QComboBox *warehouse = nullptr;
    form->addWidget(edocFormDropdown(QStringLiteral("Satış Deposu *"), "posTerminalWarehouse", &warehouse, content));
    warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    PanelTextField *code =
        formTextField(QStringLiteral("Terminal Kodu *"), QStringLiteral("KASA-01"), "posTerminalCode", content);
    PanelTextField *name = formTextField(QStringLiteral("Terminal Adı *"), QStringLiteral("Merkez Mağaza Kasa 1"),
                                         "posTerminalName", content);
    form->addWidget(code);
    form->addWidget(name);
    form->addStretch(1);

    // The chosen warehouse and its branch, held by the parts, which live as long as the dialog.
    auto chosen = std::make_shared<PosTerminalInput>();
    // Offers the warehouses again, the chosen one still chosen.
    const auto showWarehouses = [&core, &sales, warehouse, chosen] {
        formFillChoices(warehouse, posWarehouseChoices(core.warehouses.get()));
        const QSignalBlocker quiet(warehouse);
        warehouse->setCurrentIndex(chosen->warehouseId ? warehouse->findData(*chosen->warehouseId) : -1);
    };
    showWarehouses();
    connect(warehouse, &QComboBox::activated, this, [&core, &sales, warehouse, chosen, showWarehouses] {
        chosen->warehouseId = formComboValue(warehouse);
        chosen->branchId = posWarehouseBranch(core.warehouses.get(), chosen->warehouseId);
        showWarehouses();
    });
    connect(&core.warehouses, &ObservableBase::changed, this, showWarehouses);

    setParts({.draft =
                  [chosen, code, name] {
                      PosTerminalInput input = *chosen;
                      input.code = code->text();
                      input.name = name->text();
                      return input;
                  },
              .state = [](const PosTerminalInput &in) -> QStringList {
                  return {in.warehouseId.value_or(QString()), in.code, in.name};
              },
              .problem = [warehouse, code, name](const PosTerminalInput &in) -> std::optional<FormProblem> {
                  const std::optional<FormWarning> problem = posTerminalProblem(in);
                  if (!problem)
                      return std::nullopt;
                  QWidget *field = name;
                  if (!in.warehouseId)
                      field = warehouse;
                  else if (in.code.trimmed().isEmpty())
                      field = code;
                  return FormProblem{problem->title, problem->message, field};
              },
              .send = [&core, &sales](PosTerminalInput in) { return sales.createPosTerminal(posTerminalBody(in)); }});
}

// ---- Void ----

PosVoidDialog::PosVoidDialog(WorkspaceCore &core, SalesFamily &sales, QString saleId, QWidget *context)
    : DraftFormDialog(core,
                      moduleFormOptions({QStringLiteral("posVoid"), QStringLiteral("POS Satışını Geri Al"), 400, 460,
                                         QStringLiteral("Satışı Geri Al"), QStringLiteral("Geri Alınıyor..."),
                                         ModuleGlyph::Undo}),
                      context)
{
    PanelTextField *reason = formTextField(QStringLiteral("Geri Alma Nedeni *"), QStringLiteral("En az 3 karakter..."),
                                           "posVoidReason", formContent(), 3);
    formLayout()->addWidget(reason);
    formLayout()->addStretch(1);

    // A sale id of blanks names no sale: nothing is sent.
    setRecordId(saleId.trimmed().isEmpty() ? QString() : saleId);
    setParts({.draft = [reason] { return reason->text(); },
              .state = [](const QString &text) -> QStringList { return {text}; },
              .problem = [reason](const QString &text) -> std::optional<FormProblem> {
                  if (const std::optional<FormWarning> problem = posVoidProblem(text))
                      return FormProblem{problem->title, problem->message, reason};
                  return std::nullopt;
              },
              // The confirmation is the controller's, asked while "Geri Alınıyor..." shows.
              .send = [&core, &sales, saleId](QString text) { return sales.voidPosSale(saleId, text); }});
}

} // namespace korvane
