#include "layouts/panelPage/modules/stock/warehouseDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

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
    options.outsideClick = create ? FormDialogOptions::OutsideClick::Ignored : FormDialogOptions::OutsideClick::Closes;
    return options;
}

} // namespace

// The branch bound is the one "Bağlı Şube" shows: until the user picks one, the stored binding
// once its branch is held, else the company-wide choice.
struct WarehouseFormDialog::Fields
{
    bool branchChosen = false;
    PanelTextField *code = nullptr;
    PanelTextField *city = nullptr;
    PanelTextField *name = nullptr;
    PanelTextField *address = nullptr;
    QWidget *branchBox = nullptr; // hidden while no branch is held
    QComboBox *branch = nullptr;
    QCheckBox *isDefault = nullptr;
};

WarehouseFormDialog::WarehouseFormDialog(WorkspaceCore &core, Mode mode, Json warehouse, QWidget *context)
    : RecordFormDialog(core, formOptions(mode == Mode::Create), mode, std::move(warehouse), context),
      m_fields(std::make_unique<Fields>())
{
    Fields &f = *m_fields;
    const bool create = creating();
    const WarehouseForm start = create ? WarehouseForm() : warehouseEditForm(record(), core.branches.get());
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Depo Kodu");
    code.hint = QStringLiteral("D-01");
    code.autofocus = true;
    f.code = new PanelTextField(code, content);
    f.code->setObjectName(QStringLiteral("warehouseCodeField"));
    f.city = formTextField(QStringLiteral("Şehir"), QStringLiteral("İstanbul"), "warehouseCityField", content);
    // Always one row: the column is narrower than the kit's breakpoint for side-by-side fields.
    addFieldRow(form, {f.code, f.city}, 10);
    f.name = formTextField(QStringLiteral("Depo Adı"), QStringLiteral("Merkez Depo"), "warehouseNameField", content);
    form->addWidget(f.name);

    f.branchBox = formDropdown(QStringLiteral("Bağlı Şube"), {}, &f.branch, content);
    f.branchBox->setObjectName(QStringLiteral("warehouseBranchBox"));
    f.branch->setObjectName(QStringLiteral("warehouseBranchField"));
    form->addWidget(f.branchBox);

    f.address = formTextField(QStringLiteral("Adres"), QStringLiteral("Opsiyonel depo adresi"), "warehouseAddressField",
                              content, 2);
    form->addWidget(f.address);
    f.isDefault =
        new QCheckBox(create ? QStringLiteral("Varsayılan depo olarak ayarla") : QStringLiteral("Varsayılan depo"),
                      content);
    f.isDefault->setObjectName(QStringLiteral("warehouseDefaultField"));
    f.isDefault->setCursor(Qt::PointingHandCursor);
    QFont checkFont = f.isDefault->font();
    checkFont.setPixelSize(14);
    f.isDefault->setFont(checkFont);
    form->addWidget(f.isDefault);
    form->addStretch(1);

    f.code->setText(start.code);
    f.city->setText(start.city);
    f.name->setText(start.name);
    f.address->setText(start.address);
    f.isDefault->setChecked(start.isDefault);
    fillBranches();

    connect(f.branch, &QComboBox::activated, this, [this] { m_fields->branchChosen = true; });
    // The branches may arrive or change while the dialog is open (the module's reads go on).
    connect(&core.branches, &ObservableBase::changed, this, &WarehouseFormDialog::fillBranches);
    markClean();
}

WarehouseFormDialog::~WarehouseFormDialog() = default;

QString WarehouseFormDialog::storedBranch() const { return creating() ? QString() : warehouseStoredBranch(record()); }

void WarehouseFormDialog::fillBranches()
{
    Fields &f = *m_fields;
    const std::vector<Json> &branches = core().branches.get();
    // Until the user picks one the stored binding is shown, once its branch is held.
    const QString wanted = f.branchChosen ? f.branch->currentData().toString() : storedBranch();
    formFillChoices(f.branch, warehouseBranchChoices(branches));
    const QSignalBlocker blocker(f.branch);
    const int index = wanted.isEmpty() ? 0 : f.branch->findData(wanted);
    // A branch no longer offered is shown, and counts, as the company-wide choice.
    f.branch->setCurrentIndex(std::max(index, 0));
    f.branchBox->setVisible(!branches.empty());
    fitContent();
}

void WarehouseFormDialog::chooseBranch(const QString &branchId)
{
    QComboBox *branch = m_fields->branch;
    const int index = branch->findData(branchId);
    if (index < 0)
        return;
    branch->setCurrentIndex(index);
    Q_EMIT branch->activated(index);
}

WarehouseForm WarehouseFormDialog::form() const
{
    const Fields &f = *m_fields;
    return WarehouseForm{.code = f.code->text(),
                         .name = f.name->text(),
                         .city = f.city->text(),
                         .address = f.address->text(),
                         .branchId = f.branch->currentData().toString(),
                         .isDefault = f.isDefault->isChecked()};
}

QStringList WarehouseFormDialog::formState() const
{
    const WarehouseForm f = form();
    // The binding counts once the user picked one: a list read meanwhile changes nothing.
    const QString branch = m_fields->branchChosen ? f.branchId : storedBranch();
    return {f.code, f.name, f.city, f.address, branch, f.isDefault ? QStringLiteral("1") : QStringLiteral("0")};
}

std::optional<FormProblem> WarehouseFormDialog::formProblem() const
{
    const std::optional<WarehouseFormProblem> problem = warehouseFormProblem(form());
    if (!problem)
        return std::nullopt;
    PanelTextField *empty = problem->field == WarehouseFormField::Code ? m_fields->code : m_fields->name;
    return FormProblem{problem->title, problem->message, empty};
}

QCoro::Task<bool> WarehouseFormDialog::sendCreate()
{
    return core().createWarehouse(warehouseCreateBody(form(), core().currentCountryCode()));
}

QCoro::Task<bool> WarehouseFormDialog::sendEdit(QString id)
{
    return core().updateWarehouse(id, warehouseUpdateBody(form(), storedBranch(), m_fields->branchChosen));
}

} // namespace korvane
