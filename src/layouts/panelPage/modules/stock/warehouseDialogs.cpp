#include "layouts/panelPage/modules/stock/warehouseDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelCard.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/finance/accountingPieces.h"
#include "layouts/panelPage/modules/workspace/workspaceDialogOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

namespace {

// The card: the form's column, room for a scroll bar, and the card's inner margins.
PanelOverlayDialog::Shape formShape() { return {WarehouseFormDialog::kContentWidth + 8 + 48, 720, 14, 20, false}; }

} // namespace

WarehouseFormDialog::WarehouseFormDialog(PanelController &controller, Mode mode, Json warehouse, QWidget *context)
    : PanelOverlayDialog(context, formShape()), m_controller(controller), m_mode(mode),
      m_warehouse(std::move(warehouse))
{
    const bool create = mode == Mode::Create;
    const QString title = create ? QStringLiteral("Yeni Depo") : QStringLiteral("Depoyu Düzenle");
    setObjectName(create ? QStringLiteral("warehouseCreateDialog") : QStringLiteral("warehouseEditDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    card()->setStyleSheet(accountingStyleSheet(this));
    const WarehouseForm start = create ? WarehouseForm() : warehouseEditForm(m_warehouse, controller.branches.get());
    m_storedBranch = create ? QString() : warehouseStoredBranch(m_warehouse);
    m_branchId = start.branchId;

    const AccountingDialogLayout shape = accountingDialogLayout(card(), title, 14, 360, 8, 12);
    shape.heading->setObjectName(QStringLiteral("warehouseDialogTitle"));
    m_content = shape.content;
    m_scroll = qobject_cast<QScrollArea *>(m_content->parentWidget()->parentWidget());
    QVBoxLayout *form = shape.form;

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Depo Kodu");
    code.hint = QStringLiteral("D-01");
    code.autofocus = true;
    m_code = new PanelTextField(code, m_content);
    m_code->setObjectName(QStringLiteral("warehouseCodeField"));
    m_city = accountingTextField(QStringLiteral("Şehir"), QStringLiteral("İstanbul"), "warehouseCityField", m_content);
    // Always one row: the column is narrower than the kit's breakpoint for side-by-side fields.
    auto *codeAndCity = new QHBoxLayout;
    codeAndCity->setSpacing(10);
    codeAndCity->addWidget(m_code, 1, Qt::AlignBottom);
    codeAndCity->addWidget(m_city, 1, Qt::AlignBottom);
    form->addLayout(codeAndCity);
    m_name = accountingTextField(QStringLiteral("Depo Adı"), QStringLiteral("Merkez Depo"), "warehouseNameField",
                                 m_content);
    form->addWidget(m_name);

    m_branchBox = accountingDropdown(QStringLiteral("Bağlı Şube"), {}, &m_branch, m_content);
    m_branchBox->setObjectName(QStringLiteral("warehouseBranchBox"));
    m_branch->setObjectName(QStringLiteral("warehouseBranchField"));
    form->addWidget(m_branchBox);

    m_address = accountingTextField(QStringLiteral("Adres"), QStringLiteral("Opsiyonel depo adresi"),
                                    "warehouseAddressField", m_content, 2);
    form->addWidget(m_address);
    m_default = new QCheckBox(create ? QStringLiteral("Varsayılan depo olarak ayarla") : QStringLiteral("Varsayılan depo"),
                              m_content);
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

    const AccountingDialogActions actions =
        accountingDialogActions(card(), AccountingGlyph::Save, saveText(), QStringLiteral("warehouseFormCancel"),
                                QStringLiteral("warehouseFormSave"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_spinner = actions.spinner;
    shape.column->addLayout(actions.row);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_branch, &QComboBox::activated, this, [this](int index) {
        m_branchId = m_branch->itemData(index).toString();
        m_branchChosen = true;
    });
    // The branches may arrive or change while the dialog is open (the module's reads go on).
    connect(&controller.branches, &ObservableBase::changed, this, &WarehouseFormDialog::fillBranches);
}

QString WarehouseFormDialog::saveText() const
{
    return m_mode == Mode::Create ? QStringLiteral("Depoyu Oluştur") : QStringLiteral("Kaydet");
}

void WarehouseFormDialog::fillBranches()
{
    const std::vector<Json> &branches = m_controller.branches.get();
    accountingFillChoices(m_branch, warehouseBranchChoices(branches));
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

void WarehouseFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Kaydediliyor...") : saveText());
    showAccountingSaveBusy(m_save, m_spinner, AccountingGlyph::Save, saving);
}

QCoro::Task<void> WarehouseFormDialog::save()
{
    if (m_saving)
        co_return;
    const bool create = m_mode == Mode::Create;
    const std::optional<QString> id = create ? std::optional<QString>(QString()) : warehouseEditId(m_warehouse);
    if (!id)
        co_return;
    const WarehouseForm current = form();
    if (const std::optional<WarehouseFormProblem> problem = warehouseFormProblem(current)) {
        m_controller.showMessage(problem->title, problem->message);
        PanelTextField *empty = problem->field == WarehouseFormField::Code ? m_code : m_name;
        empty->input()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    setSaving(true);
    const QPointer<WarehouseFormDialog> self(this);
    PanelController &controller = m_controller;
    bool done = false;
    if (create) {
        Json body = warehouseCreateBody(current, controller.currentCountryCode());
        done = co_await controller.createWarehouse(std::move(body));
    } else {
        Json body = warehouseUpdateBody(current, m_storedBranch, m_branchChosen);
        done = co_await controller.updateWarehouse(*id, std::move(body));
    }
    // Closed meanwhile: the controller has told the user; nothing here is left to update.
    if (!self || !self->isVisible())
        co_return;
    setSaving(false);
    if (done)
        accept();
}

void WarehouseFormDialog::fitContent()
{
    if (isVisible())
        fitFormScroll(m_scroll, m_content, 520);
}

void WarehouseFormDialog::showEvent(QShowEvent *event)
{
    PanelOverlayDialog::showEvent(event);
    fitContent();
}

void WarehouseFormDialog::keyPressEvent(QKeyEvent *event)
{
    // "Vazgeç" is off while a request runs; Escape follows it.
    if (m_saving && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    PanelOverlayDialog::keyPressEvent(event);
}

void WarehouseFormDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        card()->setStyleSheet(accountingStyleSheet(this));
}

WarehouseCreateDialog::WarehouseCreateDialog(PanelController &controller, QWidget *context)
    : WarehouseFormDialog(controller, Mode::Create, Json::object(), context)
{
}

WarehouseCreateDialog *WarehouseCreateDialog::openFor(QWidget *context)
{
    return openWorkspaceDialog<WarehouseCreateDialog>(context);
}

void WarehouseCreateDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card leaves the new warehouse alone; "Vazgeç" closes it.
    if (!cardGeometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    WarehouseFormDialog::mousePressEvent(event);
}

WarehouseEditDialog::WarehouseEditDialog(PanelController &controller, Json warehouse, QWidget *context)
    : WarehouseFormDialog(controller, Mode::Edit, std::move(warehouse), context)
{
}

WarehouseEditDialog *WarehouseEditDialog::openFor(QWidget *context, Json warehouse)
{
    return openWorkspaceDialog<WarehouseEditDialog>(context, std::move(warehouse));
}

} // namespace korvane
