/*
 * Builds the two subcontracting forms and hands each one's behaviour to the shared draft form
 * through setParts(). The parts read the inputs into a draft, flatten it into a list of texts,
 * name the first problem with the widget to point at, and send it through the stock family. State
 * that must survive the constructor is captured by these functions: the create form shares one
 * CreateFields object, the receipt form copies its rows and widget pointers. Each form also makes
 * one retry key that its sends share.
 */
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Long names are cut rather than widening the form.
constexpr int kCutAt = 14;

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = moduleText(text, 14, QFont::Bold, false, parent);
    label->setObjectName(QStringLiteral("subcontractFormHeading"));
    return label;
}

} // namespace

// ---- New operation ----

namespace {

// Holds the inputs of the new operation and the ids picked in its dropdowns. An empty optional
// means nothing is chosen. The picks are bound to these id members by reference, so the object
// must stay at one address; it is therefore created once on the heap and shared, not copied.
struct CreateFields
{
    std::optional<QString> supplierId;
    std::optional<QString> sourceId;
    std::optional<QString> targetId;
    std::optional<QString> workOrderId;
    std::optional<QString> materialId;
    std::optional<QString> outputId;
    PanelTextField *code = nullptr;
    PanelTextField *title = nullptr;
    QComboBox *supplier = nullptr;
    QComboBox *source = nullptr;
    QComboBox *target = nullptr;
    QComboBox *workOrder = nullptr;
    QComboBox *material = nullptr;
    PanelTextField *materialQuantity = nullptr;
    QComboBox *output = nullptr;
    PanelTextField *expected = nullptr;
    PanelTextField *amount = nullptr;
    PanelTextField *vat = nullptr;
    PanelTextField *unit = nullptr;
};

// Takes the texts exactly as typed, without trimming or parsing, so subcontractDraftProblem()
// judges the raw input. The widget pointers must all be set before the first call.
SubcontractDraft createDraftOf(const CreateFields &f)
{
    SubcontractDraft d;
    d.code = f.code->text();
    d.title = f.title->text();
    d.supplierId = f.supplierId;
    d.sourceWarehouseId = f.sourceId;
    d.targetWarehouseId = f.targetId;
    d.workOrderId = f.workOrderId;
    d.materialProductId = f.materialId;
    d.materialQuantity = f.materialQuantity->text();
    d.outputProductId = f.outputId;
    d.expectedQuantity = f.expected->text();
    d.serviceAmount = f.amount->text();
    d.vatRate = f.vat->text();
    d.unit = f.unit->text();
    return d;
}

// One text for each of the draft's 13 fields in a fixed order, so two states can be compared place
// by place. An unchosen pick gives an empty text. A field added to the draft needs an entry here
// too, or a change to it would leave the state the same.
QStringList createStateOf(const SubcontractDraft &d)
{
    return {d.code,
            d.title,
            d.supplierId.value_or(QString()),
            d.sourceWarehouseId.value_or(QString()),
            d.targetWarehouseId.value_or(QString()),
            d.workOrderId.value_or(QString()),
            d.materialProductId.value_or(QString()),
            d.materialQuantity,
            d.outputProductId.value_or(QString()),
            d.expectedQuantity,
            d.serviceAmount,
            d.vatRate,
            d.unit};
}

// Turns a problem found by the rules into one the form can show, by finding the widget for the
// named field. No value means the draft has no problem. The rules know only field names and this
// function only widgets, so neither depends on the other.
std::optional<FormProblem> createProblemOf(const CreateFields &f, const SubcontractDraft &d)
{
    const std::optional<SubcontractDraftProblem> problem = subcontractDraftProblem(d);
    if (!problem)
        return std::nullopt;
    using Field = SubcontractDraftProblem::Field;
    QWidget *field = nullptr;
    // Work order and unit have no case here. There is no default either, so a compiler that checks
    // enum switches can point out a new field; until it gets a case, its problem would carry a
    // null widget.
    switch (problem->field) {
    case Field::Code:
        field = f.code;
        break;
    case Field::Title:
        field = f.title;
        break;
    case Field::Supplier:
        field = f.supplier;
        break;
    case Field::Source:
        field = f.source;
        break;
    case Field::Target:
        field = f.target;
        break;
    case Field::Material:
        field = f.material;
        break;
    case Field::MaterialQuantity:
        field = f.materialQuantity;
        break;
    case Field::Output:
        field = f.output;
        break;
    case Field::Expected:
        field = f.expected;
        break;
    case Field::Amount:
        field = f.amount;
        break;
    case Field::Vat:
        field = f.vat;
        break;
    }
    return FormProblem{problem->title, problem->message, field, true};
}

} // namespace

// `core` and `stock` are captured by the functions below and have to outlive the dialog. All
// inputs are created before the picks and parts are set up, because those use the pointers stored
// in `f`.
SubcontractCreateDialog::SubcontractCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("subcontractCreateDialog"),
                                             .title = QStringLiteral("Yeni Fason Operasyon"),
                                             .width = 680,
                                             .saveText = QStringLiteral("Taslağı Oluştur"),
                                             .saveName = QStringLiteral("subcontractCreateSave"),
                                             .cancelName = QStringLiteral("subcontractCreateCancel"),
                                             .keyboardShortcuts = false,
                                             .maxHeight = 860,
                                             .fitHeight = 660}),
                      context)
{
    // The inputs and picks, held by the parts, which live as long as the dialog.
    auto f = std::make_shared<CreateFields>();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    f->code = formTextField(QStringLiteral("Kod *"), QString(), "subcontractCode", content);
    f->title = formTextField(QStringLiteral("Başlık *"), QString(), "subcontractTitle", content);
    addFieldRow(form, {f->code, {f->title, 2}});
    form->addWidget(namedFormDropdown(QStringLiteral("Fason Tedarikçisi *"), "subcontractSupplier", &f->supplier,
                                      content, {}, kCutAt));
    addFieldRow(form, {namedFormDropdown(QStringLiteral("Malzeme Çıkış Deposu *"), "subcontractSource", &f->source,
                                         content, {}, kCutAt),
                       namedFormDropdown(QStringLiteral("Ürün Kabul Deposu *"), "subcontractTarget", &f->target,
                                         content, {}, kCutAt)});
    form->addWidget(namedFormDropdown(QStringLiteral("Bağlı İş Emri (opsiyonel)"), "subcontractWorkOrder",
                                      &f->workOrder, content, {}, kCutAt));

    form->addWidget(heading(QStringLiteral("Gönderilecek Malzeme"), content));
    f->materialQuantity = formTextField(QStringLiteral("Miktar *"), QString(), "subcontractMaterialQuantity", content,
                                        1, PanelKeyboardType::number);
    // The quantity starts at 1, as does the expected output below, so a user who leaves them alone
    // still has a number in both.
    f->materialQuantity->setText(QStringLiteral("1"));
    addFieldRow(form, {{namedFormDropdown(QStringLiteral("Malzeme *"), "subcontractMaterial", &f->material, content, {},
                                          kCutAt),
                        2},
                       f->materialQuantity});

    form->addWidget(heading(QStringLiteral("Beklenen Fason Çıktısı"), content));
    f->expected = formTextField(QStringLiteral("Beklenen *"), QString(), "subcontractExpected", content, 1,
                                PanelKeyboardType::number);
    f->expected->setText(QStringLiteral("1"));
    addFieldRow(form, {{namedFormDropdown(QStringLiteral("Çıktı Ürünü *"), "subcontractOutput", &f->output, content, {},
                                          kCutAt),
                        2},
                       f->expected});

    f->amount = formTextField(QStringLiteral("Fason Hizmet Tutarı"), QString(), "subcontractAmount", content, 1,
                              PanelKeyboardType::number);
    // The starting 0 here and the 20 for the VAT percentage are ordinary input text: an untouched
    // form yields a draft with "0" and "20", and they pass through the same rules as typed values.
    f->amount->setText(QStringLiteral("0"));
    f->vat = formTextField(QStringLiteral("KDV %"), QString(), "subcontractVat", content, 1, PanelKeyboardType::number);
    f->vat->setText(QStringLiteral("20"));
    f->unit = formTextField(QStringLiteral("Birim"), QString(), "subcontractUnit", content);
    f->unit->setText(QStringLiteral("Adet"));
    addFieldRow(form, {{f->amount, 2}, f->vat, f->unit});
    form->addStretch(1);

    // The dialog is its parent, so it is deleted together with the form.
    auto *picks = new RememberedPicks(this);
    // For the picks whose label carries a star. The optional work order is added directly further
    // down, without RememberedPicks::Empty::None.
    const auto unchosen = [picks](QComboBox *combo, std::optional<QString> &value, RememberedPicks::Choices choices) {
        picks->add(combo, value, std::move(choices), RememberedPicks::Empty::None);
    };
    // The choices are given as a function and not as a finished list, so rows that arrive after
    // the dialog was opened can still be offered.
    unchosen(f->supplier, f->supplierId, [core = &core] { return subcontractSupplierChoices(core->accounts.rows()); });
    unchosen(f->source, f->sourceId, [core = &core] { return subcontractWarehouseChoices(core->warehouses.get()); });
    unchosen(f->target, f->targetId, [core = &core] { return subcontractWarehouseChoices(core->warehouses.get()); });
    picks->add(f->workOrder, f->workOrderId,
               [stock = &stock] { return subcontractWorkOrderChoices(stock->workOrders.get()); });
    unchosen(f->material, f->materialId, [core = &core] { return subcontractProductChoices(core->products.get()); });
    unchosen(f->output, f->outputId, [core = &core] { return subcontractProductChoices(core->products.get()); });
    // These are the four lists the choice functions read. A new pick that draws on another list
    // needs that list added here, or its choices would not follow the changes.
    picks->follow({&core.accounts, &core.warehouses, &stock.workOrders, &core.products});
    // Made outside the send function so that each press in this dialog passes the same key object.
    // A key made inside it would turn a repeated press into a new action.
    auto key = std::make_shared<RetrySafeActionKey>();
    // `problem` is given the draft to judge, but still captures `f`, because only that leads from
    // a field name to its widget.
    setParts({.draft = [f] { return createDraftOf(*f); },
              .state = createStateOf,
              .problem = [f](const SubcontractDraft &d) { return createProblemOf(*f, d); },
              .send =
                  [&core, &stock, key](const SubcontractDraft &d) {
                      // The currency is read when the request is built, so a change made while the
                      // form is open is taken into account.
                      return stock.createSubcontract(subcontractCreateBody(d, core.currentCurrencyCode()), key);
                  }});
}

// ---- Receipt of output ----

SubcontractReceiveDialog::SubcontractReceiveDialog(WorkspaceCore &core, StockFamily &stock, const Json &record,
                                                   QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("subcontractReceiveDialog"),
                                             .title = QStringLiteral("Fason Ürün Kabulü"),
                                             .width = 560,
                                             .saveText = QStringLiteral("Depoya Kabul Et"),
                                             .saveName = QStringLiteral("subcontractReceiveSave"),
                                             .cancelName = QStringLiteral("subcontractReceiveCancel"),
                                             .busyText = QStringLiteral("İşleniyor..."),
                                             .keyboardShortcuts = false}),
                      context)
{
    // The rows are copied out here and the record is not kept, so the caller may replace it once
    // the constructor has returned.
    const std::vector<SubcontractReceiveRow> rows = subcontractReceiveRows(record);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // Both lists run parallel to `rows`: entry i belongs to row i. The functions below index by
    // this order, so each row must add exactly one input to each list.
    std::vector<PanelTextField *> quantities;
    std::vector<PanelTextField *> costs;
    for (const SubcontractReceiveRow &row : rows) {
        QLabel *label = moduleText(row.label, 13, QFont::DemiBold, false, content);
        // A QLabel guesses the format of its text by default, so a product name containing
        // something like <b> would be shown as markup. Plain text shows it as written.
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("subcontractReceiveProduct"));
        form->addWidget(label);
        PanelTextField *quantity = formTextField(QStringLiteral("Miktar"), QString(), "subcontractReceiveQuantity",
                                                 content, 1, PanelKeyboardType::number);
        quantity->setText(row.quantity);
        PanelTextField *cost = formTextField(QStringLiteral("Birim Maliyet"), QString(), "subcontractReceiveUnitCost",
                                             content, 1, PanelKeyboardType::number);
        cost->setText(row.unitCost);
        addFieldRow(form, {quantity, cost});
        quantities.push_back(quantity);
        costs.push_back(cost);
    }
    form->addStretch(1);

    // The send below uses the id as the record gives it, surrounding spaces included; trimming
    // only decides whether it counts as blank.
    const QString id = toQString(jsonText(jsonMember(record, "id")));
    // An id of blanks names no operation: nothing is sent.
    setRecordId(id.trimmed().isEmpty() ? QString() : id);
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts(
        {.draft =
             [rows, quantities, costs] {
                 // Starts from the copied rows so that whatever else a row carries is kept, and
                 // only the two editable texts are replaced. With two outputs, typed[1] takes its
                 // figures from quantities[1] and costs[1].
                 std::vector<SubcontractReceiveRow> typed = rows;
                 for (std::size_t i = 0; i < typed.size(); ++i) {
                     typed[i].quantity = quantities[i]->text();
                     typed[i].unitCost = costs[i]->text();
                 }
                 return typed;
             },
         .state = [](const std::vector<SubcontractReceiveRow> &typed) -> QStringList {
             // Only what can be edited goes into the state. Rows of 5 at 10 and 3 at 2 give "5",
             // "10", "3", "2"; the labels are left out because they cannot change here.
             QStringList state;
             for (const SubcontractReceiveRow &row : typed)
                 state << row.quantity << row.unitCost;
             return state;
         },
         .problem = [quantities, costs](const std::vector<SubcontractReceiveRow> &typed) -> std::optional<FormProblem> {
             // Tested before the empty case, so a mistyped number is reported as such and not as a
             // missing quantity. The fault picks the widget: row 1 with `cost` set means costs[1],
             // the unit cost of the second output.
             if (const std::optional<SubcontractReceiveFault> fault = subcontractReceiveFault(typed))
                 return FormProblem{QStringLiteral("Miktarı Kontrol Edin"), panelTypedNumberRefusal(),
                                    (fault->cost ? costs : quantities)[size_t(fault->row)], true};
             // The same function builds the items for sending, so what counts as something to
             // receive is the same in the test and in the request.
             if (!subcontractReceiptItems(typed).empty())
                 return std::nullopt;
             // A record without outputs gives no inputs, and front() on an empty vector is
             // undefined, so the problem then names no widget.
             return FormProblem{QStringLiteral("Miktar Gerekli"), QStringLiteral("En az bir kabul miktarı girin."),
                                quantities.empty() ? nullptr : quantities.front(), true};
         },
         .send =
             [&core, &stock, id, key](std::vector<SubcontractReceiveRow> typed) {
                 // The items are built from the draft passed in and not from the inputs, so the
                 // request matches the draft it was given.
                 return stock.receiveSubcontract(id, subcontractReceiptItems(typed), key);
             }});
}

} // namespace korvane
