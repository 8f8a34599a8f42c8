/*
 * Builds the form for a new usage record and turns its inputs into a request to the stock family.
 * The constructor creates the widgets, ties three dropdowns to the lists that supply them, and
 * last hands the base dialog four functions: read a draft, flatten it to a state, find its
 * problem, send it. All of them work on one shared set of field pointers or on the draft read from
 * it. The rules for choices, checks and the request body come from the materialUsage functions.
 */
#include "layouts/panelPage/modules/stock/materialUsageDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// Holds pointers only; the widgets themselves belong to the form's Qt parents. usageDraftOf() uses
// every one of them without a null test, so all eight must be set before a draft is read.
struct UsageFields
{
    QComboBox *type = nullptr;
    QComboBox *warehouse = nullptr;
    QComboBox *product = nullptr;
    QComboBox *workOrder = nullptr;
    PanelTextField *quantity = nullptr;
    PanelTextField *unitCost = nullptr;
    PanelTextField *reasonCode = nullptr;
    PanelTextField *note = nullptr;
};

// The box that says the form books the stock at once.
QFrame *noDraftWarning(QWidget *content)
{
    auto *warning = new QFrame(content);
    warning->setObjectName(QStringLiteral("materialUsageWarning"));
    warning->setProperty("accountingBox", QStringLiteral("warning"));
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(14, 10, 14, 10);
    QLabel *warningText = moduleText(QStringLiteral("Bu form taslak değildir. Kaydettiğiniz anda seçilen depodaki "
                                                    "kullanılabilir stok gerçek olarak azalır."),
                                     13, QFont::DemiBold, false, warning);
    warningText->setProperty("accountingRole", QStringLiteral("warning"));
    // Wrapping lets the sentence break over several lines instead of setting the form's minimum
    // width.
    warningText->setWordWrap(true);
    warningRow->addWidget(warningText);
    return warning;
}

// Copies the inputs as they stand: a dropdown without a value stays nullopt and typed numbers stay
// text. Parsing and trimming are left to materialUsageDraftProblem() and materialUsageBody(), so
// that a number that can't be read is still there to be reported.
MaterialUsageDraft usageDraftOf(const UsageFields &f)
{
    MaterialUsageDraft draft;
    draft.usageType = formComboValue(f.type).value_or(QStringLiteral("CONSUMPTION"));
    draft.warehouseId = formComboValue(f.warehouse);
    draft.productId = formComboValue(f.product);
    draft.workOrderId = formComboValue(f.workOrder);
    draft.quantity = f.quantity->text();
    draft.unitCost = f.unitCost->text();
    draft.reasonCode = f.reasonCode->text();
    draft.note = f.note->text();
    return draft;
}

// Flattens the draft in a fixed order, with an unset choice written as an empty string. A field
// added to the draft must be added here as well, or a change to it won't show in the state.
QStringList usageStateOf(const MaterialUsageDraft &d)
{
    return {d.usageType,
            d.warehouseId.value_or(QString()),
            d.productId.value_or(QString()),
            d.workOrderId.value_or(QString()),
            d.quantity,
            d.unitCost,
            d.reasonCode,
            d.note};
}

std::optional<FormProblem> usageProblemOf(const UsageFields &f, const MaterialUsageDraft &d)
{
    const auto problem = materialUsageDraftProblem(d);
    if (!problem)
        return std::nullopt;
    // Quantity is the default, so a MaterialUsageField the chain below doesn't name also points at
    // the quantity input.
    QWidget *field = f.quantity;
    if (problem->field == MaterialUsageField::Warehouse)
        field = f.warehouse;
    else if (problem->field == MaterialUsageField::Product)
        field = f.product;
    else if (problem->field == MaterialUsageField::UnitCost)
        field = f.unitCost;
    return FormProblem{problem->title, problem->message, field, true};
}

} // namespace

MaterialUsageCreateDialog::MaterialUsageCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("materialUsageCreateDialog"),
                                             .title = QStringLiteral("Yeni Fire / Sarf Kaydı"),
                                             .width = 620,
                                             .saveText = QStringLiteral("Stoka İşle"),
                                             .saveName = QStringLiteral("materialUsageSave"),
                                             .cancelName = QStringLiteral("materialUsageCancel"),
                                             .busyText = QStringLiteral("İşleniyor...")}),
                      context)
{
    // The inputs, held by the parts, which live as long as the dialog.
    auto f = std::make_shared<UsageFields>();
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    form->addWidget(noDraftWarning(content));

    // A default draft supplies the first type and quantity, so the form opens with the draft's own
    // defaults rather than a second set kept here.
    const MaterialUsageDraft start;
    form->addWidget(productionDropdown(QStringLiteral("Kayıt Türü"), "materialUsageType", &f->type, content,
                                       materialUsageTypeChoices()));
    // Must follow productionDropdown(), which sets f->type through the pointer it is given.
    formSelectValue(f->type, start.usageType);
    // The warehouse, product and work order dropdowns start without choices; the picks further
    // down supply them. Qt shows a placeholder while no entry is current.
    form->addWidget(productionDropdown(QStringLiteral("Depo *"), "materialUsageWarehouse", &f->warehouse, content));
    f->warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    form->addWidget(productionDropdown(QStringLiteral("Ürün *"), "materialUsageProduct", &f->product, content));
    f->product->setPlaceholderText(QStringLiteral("Ürün seçin"));
    form->addWidget(
        productionDropdown(QStringLiteral("İş Emri (opsiyonel)"), "materialUsageWorkOrder", &f->workOrder, content));
    for (QComboBox *combo : {f->warehouse, f->product, f->workOrder}) {
        // Sizes the box for 20 characters instead of its longest entry, so one long product name
        // can't widen the form.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(20);
    }

    auto *amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    f->quantity = productionNumberField(QStringLiteral("Miktar *"), "materialUsageQuantity", content);
    f->quantity->setText(start.quantity);
    f->unitCost = productionNumberField(QStringLiteral("Birim Maliyet"), "materialUsageUnitCost", content);
    amounts->addWidget(f->quantity, 1, Qt::AlignBottom);
    amounts->addWidget(f->unitCost, 1, Qt::AlignBottom);
    form->addLayout(amounts);
    f->reasonCode = formTextField(QStringLiteral("Neden Kodu"), QStringLiteral("Örn: KESIM_FIRESI"),
                                  "materialUsageReasonCode", content);
    form->addWidget(f->reasonCode);
    f->note = formTextField(QStringLiteral("Not"), QString(), "materialUsageNote", content, 2);
    form->addWidget(f->note);
    form->addStretch(1);

    // The module's reads may still be arriving while the form is open.
    auto *picks = new RememberedPicks(this);
    // The functions below keep these pointers and call get() each time they run, so they see the
    // lists as they are then. The core and the stock family must therefore outlive the dialog.
    const WorkspaceCore *records = &core;
    StockFamily *family = &stock;
    picks->add(
        f->warehouse, [records] { return materialUsageWarehouseChoices(records->warehouses.get()); },
        RememberedPicks::Empty::None);
    picks->add(
        f->product, [records] { return materialUsageProductChoices(records->products.get()); },
        RememberedPicks::Empty::None);
    // Work orders come from the stock family, not the core, and only the open ones are offered.
    // Their list has its own "no work order" entry, unlike the two required dropdowns, which ask
    // for Empty::None.
    picks->add(f->workOrder, [family] { return materialUsageWorkOrderChoices(family->workOrders.get()); });
    // These are the same three lists the functions above read; a further dropdown needs its source
    // named here too.
    picks->follow({&core.warehouses, &core.products, &stock.workOrders});

    // One record is one action: its retries keep the key.
    auto key = std::make_shared<RetrySafeActionKey>();
    // Comes last because `draft` reads all the fields set above. The shared `f` and `key` live on
    // in the functions after the constructor returns. The key is made once per dialog, so each
    // send from this dialog passes the same one, while a newly opened dialog starts with another.
    setParts(
        {.draft = [f] { return usageDraftOf(*f); },
         .state = usageStateOf,
         .problem = [f](const MaterialUsageDraft &d) { return usageProblemOf(*f, d); },
         .send = [family, key](
                     const MaterialUsageDraft &d) { return family->createMaterialUsage(materialUsageBody(d), key); }});
}

} // namespace korvane
