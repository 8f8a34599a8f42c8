/*
 * Builds the form for a new work order and wires it to the shared draft machinery of
 * DraftFormDialog. The constructor lays out the inputs, connects the dropdowns to the product,
 * warehouse and shift data, and finally hands over four functions through setParts. Those
 * functions read the widgets into a WorkOrderDraft, flatten it to strings, find the first problem
 * together with the input it belongs to, and send the body through the stock family. The widgets
 * hold the only copy of what was entered; a draft is made anew on each call. Material choices
 * depend on the chosen output product, so they are worked out again when that choice or the
 * product list changes.
 */
#include "layouts/panelPage/modules/stock/workOrderCreateDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace korvane {

namespace {

constexpr int kContentWidth = 760;

// A material row's inputs, in the order its description lists them.
enum MaterialColumn { kMaterial, kMaterialQuantity, kMaterialUnit };

// A material row: the product, how much of it and in which unit. A work order may plan none.
FieldLinesOptions materialOptions(int headSpacing)
{
    // A default draft row supplies the starting quantity and unit, so a new line in the form and a
    // new row in the draft begin with the same values.
    const WorkOrderMaterialDraft start;
    // The order of `inputs` must stay that of MaterialColumn, since the columns are read by index.
    // `ruleField` ties the quantity input to its validation field; inputFor needs it to find the
    // input a problem is about.
    return {.list = {.heading = QStringLiteral("Malzeme Planı"),
                     .addText = QStringLiteral("Malzeme Ekle"),
                     .addName = QStringLiteral("workOrderAddMaterial"),
                     .minimum = 0,
                     .headSpacing = headSpacing,
                     .lineSpacing = 8},
            .lineName = QStringLiteral("workOrderMaterialRow"),
            .framed = false,
            .inputs = {{.kind = LineInput::Kind::Choice,
                        .name = "workOrderMaterialProduct",
                        .label = QStringLiteral("Malzeme"),
                        .stretch = 3,
                        .placeholder = QStringLiteral("Malzeme seçin"),
                        .dropUnoffered = true},
                       {.name = "workOrderMaterialQuantity",
                        .label = QStringLiteral("Miktar"),
                        .start = start.quantity,
                        .ruleField = int(WorkOrderField::MaterialQuantity),
                        .make = [](const LineInput &input,
                                   QWidget *parent) { return productionNumberField(input.label, input.name, parent); }},
                       {.name = "workOrderMaterialUnit", .label = QStringLiteral("Birim"), .start = start.unit}},
            .removeName = QStringLiteral("workOrderMaterialRemove"),
            .removeToolTip = QStringLiteral("Malzemeyi Kaldır"),
            .makeRemove = [](const QString &toolTip, QWidget *parent) {
                // The given parent owns the button, and the error colour is taken from that parent
                // when the icon is made.
                auto *remove = new QToolButton(parent);
                remove->setToolTip(toolTip);
                remove->setIcon(moduleGlyph(ModuleGlyph::Delete, ThemaColor::error(parent)));
                remove->setAutoRaise(true);
                remove->setCursor(Qt::PointingHandCursor);
                return remove;
            }};
}

QStringList workOrderState(const WorkOrderDraft &d)
{
    // Each draft field must appear here: two drafts that differ only in a field left out would
    // flatten to the same list. An unset choice and an empty one both become an empty string.
    QStringList state{d.code,
                      d.title,
                      d.outputProductId.value_or(QString()),
                      d.warehouseId.value_or(QString()),
                      d.shiftId.value_or(QString()),
                      d.plannedQuantity,
                      d.unit,
                      d.priority,
                      d.description,
                      d.operations};
    // Three strings a row follow the ten fixed ones, so two materials give 16 entries. A blank row
    // still adds its three, and swapping two different rows changes the list.
    for (const WorkOrderMaterialDraft &row : d.materials)
        state << row.productId.value_or(QString()) << row.quantity << row.unit;
    return state;
}

} // namespace

// `core` and `stock` are captured by reference in functions that run long after construction, so
// both must outlive the dialog. The widgets are created under the content widget, which keeps them
// alive as long as the form.
WorkOrderCreateDialog::WorkOrderCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("workOrderCreateDialog"),
                                             .title = QStringLiteral("Yeni İş Emri"),
                                             .width = kContentWidth,
                                             .saveText = QStringLiteral("İş Emrini Oluştur"),
                                             .saveName = QStringLiteral("workOrderCreateSave"),
                                             .cancelName = QStringLiteral("workOrderCreateCancel"),
                                             .maxHeight = 820,
                                             .fitHeight = 640,
                                             .contentMinWidth = 520}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    PanelTextField *code = formTextField(QStringLiteral("İş Emri Kodu *"), QString(), "workOrderCode", content);
    PanelTextField *title = formTextField(QStringLiteral("Başlık *"), QString(), "workOrderTitle", content);
    addFieldRow(form, {code, {title, 2}});

    // namedFormDropdown returns the labelled widget for the layout and hands out the combo box
    // itself through the pointer. The later code works with that combo box, so the pointer must be
    // filled before any lambda copies it.
    QComboBox *product = nullptr;
    form->addWidget(
        namedFormDropdown(QStringLiteral("Üretilecek Mamul *"), "workOrderProduct", &product, content, {}, 20));
    // Qt shows the placeholder only while no entry is current, so it goes with the Empty::None
    // pick below, which leaves the box unselected.
    product->setPlaceholderText(QStringLiteral("Mamul seçin"));

    auto *places = new QHBoxLayout;
    places->setSpacing(12);
    QComboBox *warehouse = nullptr;
    places->addWidget(namedFormDropdown(QStringLiteral("Üretim Deposu *"), "workOrderWarehouse", &warehouse, content),
                      1);
    warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    QComboBox *shift = nullptr;
    places->addWidget(namedFormDropdown(QStringLiteral("Vardiya"), "workOrderShift", &shift, content), 1);
    form->addLayout(places);

    PanelTextField *quantity =
        productionNumberField(QStringLiteral("Planlanan Miktar *"), "workOrderQuantity", content);
    // The quantity stays text in the form and in the draft; no number is made of it here.
    quantity->setText(QStringLiteral("1"));
    PanelTextField *unit = formTextField(QStringLiteral("Birim"), QString(), "workOrderUnit", content);
    unit->setText(QStringLiteral("Adet"));
    QComboBox *priority = nullptr;
    addFieldRow(form, {quantity, unit,
                       namedFormDropdown(QStringLiteral("Öncelik"), "workOrderPriority", &priority, content,
                                         workOrderPriorityChoices())});
    // The priorities are a fixed list given at creation, so this box is not among the remembered
    // picks. The same "NORMAL" is the fallback when the draft is read.
    formSelectValue(priority, QStringLiteral("NORMAL"));

    PanelTextField *description =
        formTextField(QStringLiteral("Açıklama"), QString(), "workOrderDescription", content, 2);
    form->addWidget(description);
    PanelTextField *operations = formTextField(QStringLiteral("Operasyonlar"),
                                               QStringLiteral("Her satıra bir üretim adımı yazın.\nÖrn: Kesim\n"
                                                              "Kaynak\nMontaj"),
                                               "workOrderOperations", content, 4);
    form->addWidget(operations);

    auto *materials = new FieldLineList(materialOptions(form->spacing()), content);
    materials->setObjectName(QStringLiteral("workOrderMaterials"));
    form->addWidget(materials);
    form->addStretch(1);
    // Adding or removing a material changes the height of the content, so the dialog is fitted
    // again each time.
    connect(materials, &LineList::linesChanged, this, [this] { fitContent(); });

    // The product being made is never offered as its own material.
    const auto offerMaterials = [materials, product, &core, &stock] {
        // The output product is read at the moment of the call, not when the lambda is made. With
        // product A chosen, A is left out of the material choices; after a change to B, A is
        // offered again and B is not.
        materials->setChoices(kMaterial, workOrderMaterialChoices(core.products.get(), formComboValue(product)));
    };
    // Each pick gets a function instead of a finished list, so the choices are built from what the
    // resources hold at that time. The helper is a child of the dialog and goes with it.
    auto *picks = new RememberedPicks(this);
    // The product pick also carries offerMaterials, because a new output product changes which
    // materials may be offered.
    picks->add(
        product, [&core, &stock] { return workOrderProductChoices(core.products.get()); }, RememberedPicks::Empty::None,
        offerMaterials);
    picks->add(
        warehouse, [&core, &stock] { return workOrderWarehouseChoices(core.warehouses.get()); },
        RememberedPicks::Empty::None);
    // The shift is optional, so it does without the Empty::None that the two required picks are
    // given.
    picks->add(shift, [&core, &stock] { return workOrderShiftChoices(stock.productionShifts.get()); });
    // The module's reads may still be arriving while the dialog is open.
    picks->follow({&core.products, &core.warehouses, &stock.productionShifts});
    // The material dropdowns are not among the picks followed above, so they need their own link
    // to the product list. With `materials` as context, the link ends when that widget is
    // destroyed.
    connect(&core.products, &ObservableBase::changed, materials, offerMaterials);
    // The signals cover later changes only; this call fills the choices from the products already
    // held.
    offerMaterials();

    // Must come after all the inputs are made: [=] copies the widget pointers as they are now, and
    // one copied while still null would stay null inside the functions.
    setParts({.draft =
                  [=] {
                      WorkOrderDraft draft;
                      draft.code = code->text();
                      draft.title = title->text();
                      draft.outputProductId = formComboValue(product);
                      draft.warehouseId = formComboValue(warehouse);
                      draft.shiftId = formComboValue(shift);
                      draft.plannedQuantity = quantity->text();
                      draft.unit = unit->text();
                      draft.priority = formComboValue(priority).value_or(QStringLiteral("NORMAL"));
                      draft.description = description->text();
                      draft.operations = operations->text();
                      // Blank rows are kept too, so that row i of the draft is line i of the list.
                      // Skipping one would shift the rows after it, and a problem would then point
                      // at the wrong line.
                      for (int i = 0; i < materials->count(); ++i) {
                          draft.materials.push_back({materials->chosen(i, kMaterial),
                                                     materials->text(i, kMaterialQuantity),
                                                     materials->text(i, kMaterialUnit)});
                      }
                      return draft;
                  },
              .state = &workOrderState,
              .problem = [=](const WorkOrderDraft &d) -> std::optional<FormProblem> {
                  const auto problem = workOrderDraftProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // Only the fixed inputs are listed. A problem in another field is looked up
                  // among the material lines: MaterialQuantity at row 2 is not in the map, so
                  // inputFor(2, MaterialQuantity) gives the input. A new rule for a fixed input
                  // needs an entry here, or it would be searched for in the material rows.
                  const std::map<WorkOrderField, QWidget *> fields{{WorkOrderField::Code, code},
                                                                   {WorkOrderField::Title, title},
                                                                   {WorkOrderField::Product, product},
                                                                   {WorkOrderField::Warehouse, warehouse},
                                                                   {WorkOrderField::PlannedQuantity, quantity}};
                  const auto field = fields.find(problem->field);
                  return FormProblem{problem->title, problem->message,
                                     field != fields.end() ? field->second
                                                           : materials->inputFor(problem->row, int(problem->field)),
                                     true};
              },
              .send = [&core, &stock](const WorkOrderDraft &d) { return stock.createWorkOrder(workOrderBody(d)); }});
}

} // namespace korvane
