#include "layouts/panelPage/modules/stock/workOrderCreateDialog.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/lineEditor.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/namedDropdown.h"
#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"
#include "layouts/panelPage/modules/stock/productionPieces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr int kContentWidth = 760;

} // namespace

WorkOrderCreateDialog::WorkOrderCreateDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("workOrderCreateDialog"),
                                        .title = QStringLiteral("Yeni İş Emri"), .width = kContentWidth,
                                        .saveText = QStringLiteral("İş Emrini Oluştur"),
                                        .saveName = QStringLiteral("workOrderCreateSave"),
                                        .cancelName = QStringLiteral("workOrderCreateCancel"), .maxHeight = 820,
                                        .fitHeight = 640, .contentMinWidth = 520}),
                 context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_code = formTextField(QStringLiteral("İş Emri Kodu *"), QString(), "workOrderCode", content);
    m_title = formTextField(QStringLiteral("Başlık *"), QString(), "workOrderTitle", content);
    addFieldRow(form, {m_code, {m_title, 2}});

    form->addWidget(
        namedFormDropdown(QStringLiteral("Üretilecek Mamul *"), "workOrderProduct", &m_product, content, {}, 20));
    m_product->setPlaceholderText(QStringLiteral("Mamul seçin"));

    auto *places = new QHBoxLayout;
    places->setSpacing(12);
    places->addWidget(
        namedFormDropdown(QStringLiteral("Üretim Deposu *"), "workOrderWarehouse", &m_warehouse, content), 1);
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    places->addWidget(namedFormDropdown(QStringLiteral("Vardiya"), "workOrderShift", &m_shift, content), 1);
    form->addLayout(places);

    m_quantity = productionNumberField(QStringLiteral("Planlanan Miktar *"), "workOrderQuantity", content);
    m_quantity->setText(QStringLiteral("1"));
    m_unit = formTextField(QStringLiteral("Birim"), QString(), "workOrderUnit", content);
    m_unit->setText(QStringLiteral("Adet"));
    addFieldRow(form, {m_quantity, m_unit,
                       namedFormDropdown(QStringLiteral("Öncelik"), "workOrderPriority", &m_priority, content,
                                          workOrderPriorityChoices())});
    formSelectValue(m_priority, QStringLiteral("NORMAL"));

    m_description = formTextField(QStringLiteral("Açıklama"), QString(), "workOrderDescription", content, 2);
    form->addWidget(m_description);
    m_operations = formTextField(QStringLiteral("Operasyonlar"),
                                       QStringLiteral("Her satıra bir üretim adımı yazın.\nÖrn: Kesim\nKaynak\nMontaj"),
                                       "workOrderOperations", content, 4);
    form->addWidget(m_operations);

    LineListOptions materials;
    materials.heading = QStringLiteral("Malzeme Planı");
    materials.addText = QStringLiteral("Malzeme Ekle");
    materials.addName = QStringLiteral("workOrderAddMaterial");
    materials.minimum = 0; // a work order may plan no material
    materials.headSpacing = form->spacing();
    materials.lineSpacing = 8;
    m_materialList = new LineList(std::move(materials), content);
    m_addMaterial = m_materialList->addButton();
    connect(m_materialList, &LineList::addRequested, this, &WorkOrderCreateDialog::addMaterial);
    connect(m_materialList, &LineList::removed, this, [this](int index) {
        m_materials.erase(m_materials.begin() + index);
        fitContent();
    });
    form->addWidget(m_materialList);
    form->addStretch(1);

    connect(m_product, &QComboBox::activated, this, [this] { chooseProduct(formComboValue(m_product)); });
    connect(m_warehouse, &QComboBox::activated, this, [this] { chooseWarehouse(formComboValue(m_warehouse)); });
    connect(m_shift, &QComboBox::activated, this, [this] { chooseShift(formComboValue(m_shift)); });
    // The module's reads may still be arriving while the dialog is open.
    connect(&controller.products, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    connect(&controller.warehouses, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    connect(&controller.productionShifts, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    refreshChoices();
    markClean();
}

WorkOrderCreateDialog::~WorkOrderCreateDialog() = default;

void WorkOrderCreateDialog::refreshChoices()
{
    PanelController &panel = controller();
    const std::vector<Json> &products = panel.products.get();
    formRefillUnchosen(m_product, workOrderProductChoices(products), m_productId);
    formRefillUnchosen(m_warehouse, workOrderWarehouseChoices(panel.warehouses.get()), m_warehouseId);
    formRefillChoices(m_shift, workOrderShiftChoices(panel.productionShifts.get()), m_shiftId);
    // The product being made is never offered as its own material.
    const std::vector<FormChoice> materials = workOrderMaterialChoices(products, m_productId);
    for (MaterialRow &row : m_materials)
        formRefillUnchosen(row.product, materials, row.productId);
}

void WorkOrderCreateDialog::chooseProduct(const std::optional<QString> &id)
{
    m_productId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseWarehouse(const std::optional<QString> &id)
{
    m_warehouseId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseShift(const std::optional<QString> &id)
{
    m_shiftId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseMaterial(int index, const std::optional<QString> &id)
{
    if (index < 0 || index >= materialCount())
        return;
    m_materials[size_t(index)].productId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::addMaterial()
{
    MaterialRow row;
    row.box = new QWidget(m_materialList);
    row.box->setObjectName(QStringLiteral("workOrderMaterialRow"));
    auto *line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(namedFormDropdown(QStringLiteral("Malzeme"), "workOrderMaterialProduct", &row.product, row.box), 3,
                    Qt::AlignBottom);
    row.product->setPlaceholderText(QStringLiteral("Malzeme seçin"));
    row.quantity = productionNumberField(QStringLiteral("Miktar"), "workOrderMaterialQuantity", row.box);
    row.quantity->setText(QStringLiteral("1"));
    line->addWidget(row.quantity, 1, Qt::AlignBottom);
    row.unit = formTextField(QStringLiteral("Birim"), QString(), "workOrderMaterialUnit", row.box);
    row.unit->setText(QStringLiteral("Adet"));
    line->addWidget(row.unit, 1, Qt::AlignBottom);
    row.remove = new QToolButton(row.box);
    row.remove->setObjectName(QStringLiteral("workOrderMaterialRemove"));
    row.remove->setToolTip(QStringLiteral("Malzemeyi Kaldır"));
    row.remove->setIcon(moduleGlyph(ModuleGlyph::Delete, ThemaColor::error(this)));
    row.remove->setAutoRaise(true);
    row.remove->setCursor(Qt::PointingHandCursor);
    line->addWidget(row.remove, 0, Qt::AlignBottom);
    QWidget *box = row.box;
    QComboBox *combo = row.product;
    connect(combo, &QComboBox::activated, this,
            [this, box, combo] { chooseMaterial(m_materialList->indexOf(box), formComboValue(combo)); });
    m_materials.push_back(row);
    m_materialList->append(row.box, row.remove);
    refreshChoices();
    fitContent();
}

void WorkOrderCreateDialog::removeMaterial(int index) { m_materialList->remove(index); }

WorkOrderDraft WorkOrderCreateDialog::draft() const
{
    WorkOrderDraft draft;
    draft.code = m_code->text();
    draft.title = m_title->text();
    draft.outputProductId = m_productId;
    draft.warehouseId = m_warehouseId;
    draft.shiftId = m_shiftId;
    draft.plannedQuantity = m_quantity->text();
    draft.unit = m_unit->text();
    draft.priority = formComboValue(m_priority).value_or(QStringLiteral("NORMAL"));
    draft.description = m_description->text();
    draft.operations = m_operations->text();
    for (const MaterialRow &row : m_materials)
        draft.materials.push_back({row.productId, row.quantity->text(), row.unit->text()});
    return draft;
}

QStringList WorkOrderCreateDialog::formState() const
{
    const WorkOrderDraft d = draft();
    QStringList state{d.code, d.title, d.outputProductId.value_or(QString()), d.warehouseId.value_or(QString()),
                      d.shiftId.value_or(QString()), d.plannedQuantity, d.unit, d.priority, d.description, d.operations};
    for (const WorkOrderMaterialDraft &row : d.materials)
        state << row.productId.value_or(QString()) << row.quantity << row.unit;
    return state;
}

std::optional<FormProblem> WorkOrderCreateDialog::formProblem() const
{
    const auto problem = workOrderDraftProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = nullptr;
    switch (problem->field) {
    case WorkOrderField::Code: field = m_code; break;
    case WorkOrderField::Title: field = m_title; break;
    case WorkOrderField::Product: field = m_product; break;
    case WorkOrderField::Warehouse: field = m_warehouse; break;
    case WorkOrderField::PlannedQuantity: field = m_quantity; break;
    case WorkOrderField::MaterialQuantity: field = m_materials.at(size_t(problem->row)).quantity; break;
    }
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> WorkOrderCreateDialog::send()
{
    Json body = workOrderBody(draft());
    co_return co_await controller().createWorkOrder(std::move(body));
}

} // namespace korvane
