#include "layouts/panelPage/modules/sales/posDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleFormOptions.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

// ---- New terminal ----

struct PosTerminalDialog::Parts
{
    std::optional<QString> warehouseId;
    std::optional<QString> branchId;
    QComboBox *warehouse = nullptr;
    PanelTextField *code = nullptr;
    PanelTextField *name = nullptr;

    // Offers the warehouses again, the chosen one still chosen.
    void showWarehouses(const std::vector<Json> &warehouses)
    {
        formFillChoices(warehouse, posWarehouseChoices(warehouses));
        const QSignalBlocker quiet(warehouse);
        warehouse->setCurrentIndex(warehouseId ? warehouse->findData(*warehouseId) : -1);
    }
};

PosTerminalDialog::PosTerminalDialog(PanelController &controller, QWidget *context)
    : FormDialog(
        controller,
        moduleFormOptions({QStringLiteral("posTerminal"), QStringLiteral("Yeni POS Terminali"), 500, 460,
                           QStringLiteral("Terminali Oluştur"), QStringLiteral("Oluşturuluyor..."), ModuleGlyph::Add}),
        context),
      m_parts(std::make_unique<Parts>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(
        edocFormDropdown(QStringLiteral("Satış Deposu *"), "posTerminalWarehouse", &m_parts->warehouse, content));
    m_parts->warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    m_parts->code =
        formTextField(QStringLiteral("Terminal Kodu *"), QStringLiteral("KASA-01"), "posTerminalCode", content);
    m_parts->name = formTextField(QStringLiteral("Terminal Adı *"), QStringLiteral("Merkez Mağaza Kasa 1"),
                                  "posTerminalName", content);
    form->addWidget(m_parts->code);
    form->addWidget(m_parts->name);
    form->addStretch(1);
    m_parts->showWarehouses(controller.warehouses.get());
    connect(m_parts->warehouse, &QComboBox::activated, this,
            [this] { chooseWarehouse(formComboValue(m_parts->warehouse)); });
    connect(&controller.warehouses, &ObservableBase::changed, this,
            [this] { m_parts->showWarehouses(this->controller().warehouses.get()); });
    markClean();
}

PosTerminalDialog::~PosTerminalDialog() = default;

PosTerminalInput PosTerminalDialog::input() const
{
    PosTerminalInput input;
    input.warehouseId = m_parts->warehouseId;
    input.branchId = m_parts->branchId;
    input.code = m_parts->code->text();
    input.name = m_parts->name->text();
    return input;
}

void PosTerminalDialog::chooseWarehouse(const std::optional<QString> &warehouseId)
{
    m_parts->warehouseId = warehouseId;
    m_parts->branchId = posWarehouseBranch(controller().warehouses.get(), warehouseId);
    m_parts->showWarehouses(controller().warehouses.get());
}

QStringList PosTerminalDialog::formState() const
{
    return {m_parts->warehouseId.value_or(QString()), m_parts->code->text(), m_parts->name->text()};
}

std::optional<FormProblem> PosTerminalDialog::formProblem() const
{
    const PosTerminalInput now = input();
    const std::optional<FormWarning> problem = posTerminalProblem(now);
    if (!problem)
        return std::nullopt;
    QWidget *field = m_parts->name;
    if (!now.warehouseId)
        field = m_parts->warehouse;
    else if (now.code.trimmed().isEmpty())
        field = m_parts->code;
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> PosTerminalDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.createPosTerminal(posTerminalBody(input()));
}

// ---- Void ----

PosVoidDialog::PosVoidDialog(PanelController &controller, QString saleId, QWidget *context)
    : FormDialog(
        controller,
        moduleFormOptions({QStringLiteral("posVoid"), QStringLiteral("POS Satışını Geri Al"), 400, 460,
                           QStringLiteral("Satışı Geri Al"), QStringLiteral("Geri Alınıyor..."), ModuleGlyph::Undo}),
        context),
      m_saleId(std::move(saleId))
{
    m_reason = formTextField(QStringLiteral("Geri Alma Nedeni *"), QStringLiteral("En az 3 karakter..."),
                                   "posVoidReason", formContent(), 3);
    formLayout()->addWidget(m_reason);
    formLayout()->addStretch(1);
    markClean();
}

PosVoidDialog::~PosVoidDialog() = default;

QStringList PosVoidDialog::formState() const { return {m_reason->text()}; }

bool PosVoidDialog::canSend() const { return !m_saleId.trimmed().isEmpty(); }

std::optional<FormProblem> PosVoidDialog::formProblem() const
{
    if (const std::optional<FormWarning> problem = posVoidProblem(m_reason->text()))
        return FormProblem{problem->title, problem->message, m_reason};
    return std::nullopt;
}

QCoro::Task<bool> PosVoidDialog::send()
{
    // The confirmation is the controller's, asked while "Geri Alınıyor..." shows.
    PanelController &panel = controller();
    co_return co_await panel.voidPosSale(m_saleId, m_reason->text());
}

} // namespace korvane
