#include "layouts/panelPage/modules/sales/posDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions smallForm(const QString &name, const QString &title, int width, const QString &saveText,
                            const QString &busyText, ModuleGlyph glyph)
{
    FormDialogOptions options;
    options.objectName = name + QStringLiteral("Dialog");
    options.title = title;
    options.titleName = name + QStringLiteral("Title");
    options.shape = formDialogShape(width, 460);
    options.saveText = saveText;
    options.busyText = busyText;
    options.saveIcon = moduleGlyph(glyph, Qt::white);
    options.saveName = name + QStringLiteral("Save");
    options.cancelName = name + QStringLiteral("Cancel");
    options.styleSheet = moduleStyleSheet;
    options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    return options;
}

} // namespace

// ---- New terminal ----

PosTerminalDialog::PosTerminalDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 smallForm(QStringLiteral("posTerminal"), QStringLiteral("Yeni POS Terminali"), 500,
                           QStringLiteral("Terminali Oluştur"), QStringLiteral("Oluşturuluyor..."), ModuleGlyph::Add),
                 context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(edocFormDropdown(QStringLiteral("Satış Deposu *"), "posTerminalWarehouse", &m_warehouse, content));
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    m_code = formTextField(QStringLiteral("Terminal Kodu *"), QStringLiteral("KASA-01"), "posTerminalCode", content);
    m_name = formTextField(QStringLiteral("Terminal Adı *"), QStringLiteral("Merkez Mağaza Kasa 1"),
                                 "posTerminalName", content);
    form->addWidget(m_code);
    form->addWidget(m_name);
    form->addStretch(1);
    fillWarehouses();
    connect(m_warehouse, &QComboBox::activated, this, [this] { chooseWarehouse(formComboValue(m_warehouse)); });
    connect(&controller.warehouses, &ObservableBase::changed, this, &PosTerminalDialog::fillWarehouses);
    markClean();
}

PosTerminalDialog::~PosTerminalDialog() = default;

PosTerminalInput PosTerminalDialog::input() const
{
    PosTerminalInput input;
    input.warehouseId = m_warehouseId;
    input.branchId = m_branchId;
    input.code = m_code->text();
    input.name = m_name->text();
    return input;
}

void PosTerminalDialog::chooseWarehouse(const std::optional<QString> &warehouseId)
{
    m_warehouseId = warehouseId;
    m_branchId = posWarehouseBranch(controller().warehouses.get(), warehouseId);
    fillWarehouses();
}

void PosTerminalDialog::fillWarehouses()
{
    formFillChoices(m_warehouse, posWarehouseChoices(controller().warehouses.get()));
    const QSignalBlocker quiet(m_warehouse);
    m_warehouse->setCurrentIndex(m_warehouseId ? m_warehouse->findData(*m_warehouseId) : -1);
}

QStringList PosTerminalDialog::formState() const
{
    return {m_warehouseId.value_or(QString()), m_code->text(), m_name->text()};
}

std::optional<FormProblem> PosTerminalDialog::formProblem() const
{
    const PosTerminalInput now = input();
    const std::optional<FormWarning> problem = posTerminalProblem(now);
    if (!problem)
        return std::nullopt;
    QWidget *field = m_name;
    if (!now.warehouseId)
        field = m_warehouse;
    else if (now.code.trimmed().isEmpty())
        field = m_code;
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> PosTerminalDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.createPosTerminal(posTerminalBody(input()));
}

// ---- Void ----

PosVoidDialog::PosVoidDialog(PanelController &controller, QString saleId, QWidget *context)
    : FormDialog(controller,
                 smallForm(QStringLiteral("posVoid"), QStringLiteral("POS Satışını Geri Al"), 400,
                           QStringLiteral("Satışı Geri Al"), QStringLiteral("Geri Alınıyor..."), ModuleGlyph::Undo),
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
