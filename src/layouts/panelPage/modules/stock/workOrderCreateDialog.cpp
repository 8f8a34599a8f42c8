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

struct MaterialRow
{
    QWidget *box = nullptr;
    QComboBox *product = nullptr;
    PanelTextField *quantity = nullptr;
    PanelTextField *unit = nullptr;
    QToolButton *remove = nullptr;
    std::optional<QString> productId;
};

} // namespace

struct WorkOrderCreateDialog::Fields
{
    std::optional<QString> productId;
    std::optional<QString> warehouseId;
    std::optional<QString> shiftId;
    std::vector<MaterialRow> materials;
    PanelTextField *code = nullptr;
    PanelTextField *title = nullptr;
    QComboBox *product = nullptr;
    QComboBox *warehouse = nullptr;
    QComboBox *shift = nullptr;
    PanelTextField *quantity = nullptr;
    PanelTextField *unit = nullptr;
    QComboBox *priority = nullptr;
    PanelTextField *description = nullptr;
    PanelTextField *operations = nullptr;
    LineList *materialList = nullptr;
};

WorkOrderCreateDialog::WorkOrderCreateDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("workOrderCreateDialog"),
                                        .title = QStringLiteral("Yeni İş Emri"), .width = kContentWidth,
                                        .saveText = QStringLiteral("İş Emrini Oluştur"),
                                        .saveName = QStringLiteral("workOrderCreateSave"),
                                        .cancelName = QStringLiteral("workOrderCreateCancel"), .maxHeight = 820,
                                        .fitHeight = 640, .contentMinWidth = 520}),
                 context),
      m_fields(std::make_unique<Fields>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    m_fields->code = formTextField(QStringLiteral("İş Emri Kodu *"), QString(), "workOrderCode", content);
    m_fields->title = formTextField(QStringLiteral("Başlık *"), QString(), "workOrderTitle", content);
    addFieldRow(form, {m_fields->code, {m_fields->title, 2}});

    form->addWidget(
        namedFormDropdown(QStringLiteral("Üretilecek Mamul *"), "workOrderProduct", &m_fields->product, content, {},
                          20));
    m_fields->product->setPlaceholderText(QStringLiteral("Mamul seçin"));

    auto *places = new QHBoxLayout;
    places->setSpacing(12);
    places->addWidget(
        namedFormDropdown(QStringLiteral("Üretim Deposu *"), "workOrderWarehouse", &m_fields->warehouse, content), 1);
    m_fields->warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    places->addWidget(namedFormDropdown(QStringLiteral("Vardiya"), "workOrderShift", &m_fields->shift, content), 1);
    form->addLayout(places);

    m_fields->quantity = productionNumberField(QStringLiteral("Planlanan Miktar *"), "workOrderQuantity", content);
    m_fields->quantity->setText(QStringLiteral("1"));
    m_fields->unit = formTextField(QStringLiteral("Birim"), QString(), "workOrderUnit", content);
    m_fields->unit->setText(QStringLiteral("Adet"));
    addFieldRow(form, {m_fields->quantity, m_fields->unit,
                       namedFormDropdown(QStringLiteral("Öncelik"), "workOrderPriority", &m_fields->priority, content,
                                          workOrderPriorityChoices())});
    formSelectValue(m_fields->priority, QStringLiteral("NORMAL"));

    m_fields->description = formTextField(QStringLiteral("Açıklama"), QString(), "workOrderDescription", content, 2);
    form->addWidget(m_fields->description);
    m_fields->operations = formTextField(QStringLiteral("Operasyonlar"),
                                       QStringLiteral("Her satıra bir üretim adımı yazın.\nÖrn: Kesim\nKaynak\nMontaj"),
                                       "workOrderOperations", content, 4);
    form->addWidget(m_fields->operations);

    LineListOptions materials;
    materials.heading = QStringLiteral("Malzeme Planı");
    materials.addText = QStringLiteral("Malzeme Ekle");
    materials.addName = QStringLiteral("workOrderAddMaterial");
    materials.minimum = 0; // a work order may plan no material
    materials.headSpacing = form->spacing();
    materials.lineSpacing = 8;
    m_fields->materialList = new LineList(std::move(materials), content);
    connect(m_fields->materialList, &LineList::addRequested, this, &WorkOrderCreateDialog::addMaterial);
    connect(m_fields->materialList, &LineList::removed, this, [this](int index) {
        m_fields->materials.erase(m_fields->materials.begin() + index);
        fitContent();
    });
    form->addWidget(m_fields->materialList);
    form->addStretch(1);

    const Fields &f = *m_fields;
    connect(f.product, &QComboBox::activated, this, [this] { chooseProduct(formComboValue(m_fields->product)); });
    connect(f.warehouse, &QComboBox::activated, this, [this] { chooseWarehouse(formComboValue(m_fields->warehouse)); });
    connect(f.shift, &QComboBox::activated, this, [this] { chooseShift(formComboValue(m_fields->shift)); });
    // The module's reads may still be arriving while the dialog is open.
    connect(&controller.products, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    connect(&controller.warehouses, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    connect(&controller.productionShifts, &ObservableBase::changed, this, &WorkOrderCreateDialog::refreshChoices);
    refreshChoices();
    markClean();
}

WorkOrderCreateDialog::~WorkOrderCreateDialog() = default;

int WorkOrderCreateDialog::materialCount() const { return int(m_fields->materials.size()); }

void WorkOrderCreateDialog::refreshChoices()
{
    PanelController &panel = controller();
    const std::vector<Json> &products = panel.products.get();
    formRefillUnchosen(m_fields->product, workOrderProductChoices(products), m_fields->productId);
    formRefillUnchosen(m_fields->warehouse, workOrderWarehouseChoices(panel.warehouses.get()), m_fields->warehouseId);
    formRefillChoices(m_fields->shift, workOrderShiftChoices(panel.productionShifts.get()), m_fields->shiftId);
    // The product being made is never offered as its own material.
    const std::vector<FormChoice> materials = workOrderMaterialChoices(products, m_fields->productId);
    for (MaterialRow &row : m_fields->materials)
        formRefillUnchosen(row.product, materials, row.productId);
}

void WorkOrderCreateDialog::chooseProduct(const std::optional<QString> &id)
{
    m_fields->productId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseWarehouse(const std::optional<QString> &id)
{
    m_fields->warehouseId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseShift(const std::optional<QString> &id)
{
    m_fields->shiftId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::chooseMaterial(int index, const std::optional<QString> &id)
{
    if (index < 0 || index >= materialCount())
        return;
    m_fields->materials[size_t(index)].productId = id;
    refreshChoices();
}

void WorkOrderCreateDialog::addMaterial()
{
    MaterialRow row;
    row.box = new QWidget(m_fields->materialList);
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
            [this, box, combo] { chooseMaterial(m_fields->materialList->indexOf(box), formComboValue(combo)); });
    m_fields->materials.push_back(row);
    m_fields->materialList->append(row.box, row.remove);
    refreshChoices();
    fitContent();
}

void WorkOrderCreateDialog::removeMaterial(int index) { m_fields->materialList->remove(index); }

WorkOrderDraft WorkOrderCreateDialog::draft() const
{
    WorkOrderDraft draft;
    draft.code = m_fields->code->text();
    draft.title = m_fields->title->text();
    draft.outputProductId = m_fields->productId;
    draft.warehouseId = m_fields->warehouseId;
    draft.shiftId = m_fields->shiftId;
    draft.plannedQuantity = m_fields->quantity->text();
    draft.unit = m_fields->unit->text();
    draft.priority = formComboValue(m_fields->priority).value_or(QStringLiteral("NORMAL"));
    draft.description = m_fields->description->text();
    draft.operations = m_fields->operations->text();
    for (const MaterialRow &row : m_fields->materials)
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
    case WorkOrderField::Code: field = m_fields->code; break;
    case WorkOrderField::Title: field = m_fields->title; break;
    case WorkOrderField::Product: field = m_fields->product; break;
    case WorkOrderField::Warehouse: field = m_fields->warehouse; break;
    case WorkOrderField::PlannedQuantity: field = m_fields->quantity; break;
    case WorkOrderField::MaterialQuantity: field = m_fields->materials.at(size_t(problem->row)).quantity; break;
    }
    return FormProblem{problem->title, problem->message, field, true};
}

QCoro::Task<bool> WorkOrderCreateDialog::send()
{
    Json body = workOrderBody(draft());
    co_return co_await controller().createWorkOrder(std::move(body));
}

} // namespace korvane
