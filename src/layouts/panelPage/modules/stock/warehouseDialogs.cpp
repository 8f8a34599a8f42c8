#include "layouts/panelPage/modules/stock/warehouseDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

FormDialogOptions formOptions(bool create)
{
    FormDialogOptions options;
    options.objectName = create ? QStringLiteral("warehouseCreateDialog") : QStringLiteral("warehouseEditDialog");
    options.title = create ? QStringLiteral("Yeni Depo") : QStringLiteral("Depoyu Düzenle");
    options.titleName = QStringLiteral("warehouseDialogTitle");
    // The card: the form's column, room for a scroll bar, and the card's inner margins.
    options.shape = {WarehouseFormDialog::kContentWidth + 8 + 48, 720, 14, 20, false};
    options.contentMinWidth = 360;
    options.formRightMargin = 8;
    options.fitHeight = 520;
    options.saveText = create ? QStringLiteral("Depoyu Oluştur") : QStringLiteral("Kaydet");
    options.saveIcon = moduleGlyph(ModuleGlyph::Save, Qt::white);
    options.saveName = QStringLiteral("warehouseFormSave");
    options.cancelName = QStringLiteral("warehouseFormCancel");
    options.styleSheet = moduleStyleSheet;
    // Neither dialog has keyboard shortcuts or a discard question.
    options.cancelAsks = false;
    options.keyboardShortcuts = false;
    // A click beside a new warehouse leaves it alone; "Vazgeç" closes it.
    options.outsideClick =
        create ? FormDialogOptions::OutsideClick::Ignored : FormDialogOptions::OutsideClick::Closes;
    return options;
}

} // namespace

WarehouseFormDialog::WarehouseFormDialog(PanelController &controller, Mode mode, Json warehouse, QWidget *context)
    : RecordFormDialog(controller, formOptions(mode == Mode::Create), mode, std::move(warehouse), context)
{
    const bool create = creating();
    const WarehouseForm start = create ? WarehouseForm() : warehouseEditForm(record(), controller.branches.get());
    m_storedBranch = create ? QString() : warehouseStoredBranch(record());
    m_branchId = start.branchId;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Depo Kodu");
    code.hint = QStringLiteral("D-01");
    code.autofocus = true;
    m_code = new PanelTextField(code, content);
    m_code->setObjectName(QStringLiteral("warehouseCodeField"));
    m_city = formTextField(QStringLiteral("Şehir"), QStringLiteral("İstanbul"), "warehouseCityField", content);
    // Always one row: the column is narrower than the kit's breakpoint for side-by-side fields.
    addFieldRow(form, {m_code, m_city}, 10);
    m_name = formTextField(QStringLiteral("Depo Adı"), QStringLiteral("Merkez Depo"), "warehouseNameField",
                                 content);
    form->addWidget(m_name);

    m_branchBox = formDropdown(QStringLiteral("Bağlı Şube"), {}, &m_branch, content);
    m_branchBox->setObjectName(QStringLiteral("warehouseBranchBox"));
    m_branch->setObjectName(QStringLiteral("warehouseBranchField"));
    form->addWidget(m_branchBox);

    m_address = formTextField(QStringLiteral("Adres"), QStringLiteral("Opsiyonel depo adresi"),
                                    "warehouseAddressField", content, 2);
    form->addWidget(m_address);
    m_default = new QCheckBox(create ? QStringLiteral("Varsayılan depo olarak ayarla") : QStringLiteral("Varsayılan depo"),
                              content);
    m_default->setObjectName(QStringLiteral("warehouseDefaultField"));
    m_default->setCursor(Qt::PointingHandCursor);
    QFont checkFont = m_default->font();
    checkFont.setPixelSize(14);
    m_default->setFont(checkFont);
    form->addWidget(m_default);
    form->addStretch(1);

    m_code->setText(start.code);
    m_city->setText(start.city);
    m_name->setText(start.name);
    m_address->setText(start.address);
    m_default->setChecked(start.isDefault);
    fillBranches();

    connect(m_branch, &QComboBox::activated, this, [this](int index) {
        m_branchId = m_branch->itemData(index).toString();
        m_branchChosen = true;
    });
    // The branches may arrive or change while the dialog is open (the module's reads go on).
    connect(&controller.branches, &ObservableBase::changed, this, &WarehouseFormDialog::fillBranches);
    markClean();
}

void WarehouseFormDialog::fillBranches()
{
    const std::vector<Json> &branches = controller().branches.get();
    formFillChoices(m_branch, warehouseBranchChoices(branches));
    const QSignalBlocker blocker(m_branch);
    // Until the user picks one the stored binding is shown, once its branch is held.
    const QString wanted = m_branchChosen ? m_branchId : m_storedBranch;
    const int index = wanted.isEmpty() ? 0 : m_branch->findData(wanted);
    m_branch->setCurrentIndex(std::max(index, 0));
    // A branch no longer offered is shown, and counts, as the company-wide choice.
    m_branchId = index > 0 ? wanted : QString();
    m_branchBox->setVisible(!branches.empty());
    fitContent();
}

void WarehouseFormDialog::chooseBranch(const QString &branchId)
{
    const int index = m_branch->findData(branchId);
    if (index < 0)
        return;
    m_branch->setCurrentIndex(index);
    Q_EMIT m_branch->activated(index);
}

WarehouseForm WarehouseFormDialog::form() const
{
    WarehouseForm f;
    f.code = m_code->text();
    f.name = m_name->text();
    f.city = m_city->text();
    f.address = m_address->text();
    f.branchId = m_branchId;
    f.isDefault = m_default->isChecked();
    return f;
}

QStringList WarehouseFormDialog::formState() const
{
    const WarehouseForm f = form();
    // The binding counts once the user picked one: a list read meanwhile changes nothing.
    const QString branch = m_branchChosen ? f.branchId : m_storedBranch;
    return {f.code, f.name, f.city, f.address, branch, f.isDefault ? QStringLiteral("1") : QStringLiteral("0")};
}

std::optional<FormProblem> WarehouseFormDialog::formProblem() const
{
    const std::optional<WarehouseFormProblem> problem = warehouseFormProblem(form());
    if (!problem)
        return std::nullopt;
    PanelTextField *empty = problem->field == WarehouseFormField::Code ? m_code : m_name;
    return FormProblem{problem->title, problem->message, empty};
}

QCoro::Task<bool> WarehouseFormDialog::sendCreate()
{
    return controller().createWarehouse(warehouseCreateBody(form(), controller().currentCountryCode()));
}

QCoro::Task<bool> WarehouseFormDialog::sendEdit(QString id)
{
    return controller().updateWarehouse(id, warehouseUpdateBody(form(), m_storedBranch, m_branchChosen));
}

} // namespace korvane
