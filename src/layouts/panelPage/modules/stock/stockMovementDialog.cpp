/*
 * Shows the form that records one stock movement and sends it through the workspace core. The
 * chosen product, warehouse and type live in members, and the combo boxes are redrawn from those
 * members, so a selection does not depend on a row index while the lists change underneath.
 * Quantity, cost and note stay in their text fields. form() joins both halves into one value,
 * which the state, the check and the request body are built from.
 */
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/forms/entryFields.h"
#include "layouts/panelPage/modules/kit/forms/entryFormOptions.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QString kSaveText = QStringLiteral("Hareketi Kaydet");

// Without the flag, the outside click setting stays as entryFormOptions() gives it.
FormDialogOptions movementFormOptions(bool closesOnOutsideClick)
{
    FormDialogOptions options =
        entryFormOptions({QStringLiteral("stockMovementDialog"), QStringLiteral("Yeni Stok Hareketi"), 500, 612, 400,
                          kSaveText, QStringLiteral("stockMovementSave"), QStringLiteral("stockMovementCancel"),
                          QStringLiteral("stockMovementTitle")});
    // Nothing closes it while the request runs: its answer decides.
    if (closesOnOutsideClick)
        options.outsideClick = FormDialogOptions::OutsideClick::ClosesWhenIdle;
    options.keyboardShortcuts = false;
    options.lockTexts = false;
    return options;
}

} // namespace

StockMovementDialog::StockMovementDialog(WorkspaceCore &core, StockMovementPresets presets, QWidget *context,
                                         bool closesOnOutsideClick)
    : FormDialog(core, movementFormOptions(closesOnOutsideClick), context), m_closesOnOutsideClick(closesOnOutsideClick)
{
    // The members must be set before the fill calls further down, which read them to select the
    // rows. The lists are passed in as they stand now and may still be empty.
    const StockMovementForm start = stockMovementInitialForm(presets, core.products.get(), core.warehouses.get());
    m_productId = start.productId;
    m_warehouseId = start.warehouseId;
    m_movementType = start.movementType;

    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();

    // Product and warehouse boxes start without choices; fillProducts() and fillWarehouses() load
    // them, so the first fill and later refills take the same path. The type choices are fixed and
    // go in at once.
    form->addWidget(formDropdown(QStringLiteral("Ürün"), {}, &m_product, content));
    m_product->setObjectName(QStringLiteral("stockMovementProduct"));
    m_product->setPlaceholderText(QStringLiteral("Ürün seçin"));
    form->addWidget(formDropdown(QStringLiteral("Depo"), {}, &m_warehouse, content));
    m_warehouse->setObjectName(QStringLiteral("stockMovementWarehouse"));
    m_warehouse->setPlaceholderText(QStringLiteral("Depo seçin"));
    form->addWidget(formDropdown(QStringLiteral("Hareket Tipi"), stockMovementTypeChoices(), &m_type, content));
    m_type->setObjectName(QStringLiteral("stockMovementType"));
    formSelectValue(m_type, m_movementType);

    m_quantity = formNumberField(QStringLiteral("Miktar"), QStringLiteral("1"), "stockMovementQuantity", content);
    m_quantity->setText(start.quantity);
    m_unitCost = formNumberField(QStringLiteral("Birim Maliyet (Opsiyonel)"), QStringLiteral("0,00"),
                                 "stockMovementUnitCost", content);
    addFieldRow(form, {m_quantity, m_unitCost}, 10);

    m_hint = moduleText(QString(), 12, QFont::Normal, true, content);
    m_hint->setObjectName(QStringLiteral("stockMovementHint"));
    m_hint->setWordWrap(true);
    form->addWidget(m_hint);

    m_note =
        formTextField(QStringLiteral("Not"), QStringLiteral("Stok hareketi notu"), "stockMovementNote", content, 2);
    form->addWidget(m_note);
    form->addStretch(1);

    // These need the combo boxes and the hint label to exist already, so they come after the
    // layout is built.
    fillProducts();
    fillWarehouses();
    refreshHint();

    // Qt emits `activated` for a user's pick and not for setCurrentIndex(), so the refills below
    // do not come back in as choices.
    connect(m_product, &QComboBox::activated, this,
            [this](int index) { chooseProduct(formComboValueAt(m_product, index)); });
    connect(m_warehouse, &QComboBox::activated, this,
            [this](int index) { chooseWarehouse(formComboValueAt(m_warehouse, index)); });
    connect(m_type, &QComboBox::activated, this, [this](int index) { chooseType(formComboValueAt(m_type, index)); });
    // The module's reads may still be arriving while the dialog is open.
    connect(&core.products, &ObservableBase::changed, this, &StockMovementDialog::fillProducts);
    connect(&core.warehouses, &ObservableBase::changed, this, &StockMovementDialog::fillWarehouses);
    // Comes last, when presets and starting values are already in the fields, so that they belong
    // to the clean state and do not count as edits.
    markClean();
}

StockMovementDialog::~StockMovementDialog() = default;

// open() does not wait for an answer, so the caller gets the pointer while the dialog is still on
// screen.
StockMovementDialog *StockMovementDialog::openFor(WorkspaceCore &core, QWidget *context, StockMovementPresets presets,
                                                  bool closesOnOutsideClick)
{
    auto *dialog = new StockMovementDialog(core, std::move(presets), context, closesOnOutsideClick);
    dialog->open();
    return dialog;
}

// A close request during a save is dropped, not postponed: once the save ends, the user has to ask
// again. In any other state the base class decides.
void StockMovementDialog::reject()
{
    if (saving())
        return;
    FormDialog::reject();
}

// Reselects by id, since a reload can move the product, say from index 0 to 2. If the id is not
// among the choices, findData() returns -1 and the box shows its placeholder, but m_productId is
// kept, so a later reload can select it again.
void StockMovementDialog::fillProducts()
{
    formFillChoices(m_product, stockMovementProductChoices(core().products.get(), m_productId));
    // Keeps the index change below from being announced as a new selection; signals come back when
    // the function returns.
    const QSignalBlocker blocker(m_product);
    m_product->setCurrentIndex(m_productId ? m_product->findData(*m_productId) : -1);
}

// Works as fillProducts() does, for the warehouse box and m_warehouseId.
void StockMovementDialog::fillWarehouses()
{
    formFillChoices(m_warehouse, stockMovementWarehouseChoices(core().warehouses.get(), m_warehouseId));
    const QSignalBlocker blocker(m_warehouse);
    m_warehouse->setCurrentIndex(m_warehouseId ? m_warehouse->findData(*m_warehouseId) : -1);
}

// The choices are computed from m_productId, so the id is stored first and the box refilled after
// it. An empty id clears the selection.
void StockMovementDialog::chooseProduct(const std::optional<QString> &id)
{
    m_productId = id;
    fillProducts();
}

void StockMovementDialog::chooseWarehouse(const std::optional<QString> &id)
{
    m_warehouseId = id;
    fillWarehouses();
}

// The stored type can differ from the picked one, since stockMovementEffectiveType() has the last
// word and also settles an empty pick. The box is therefore set again from the member, and the
// hint is refreshed once the member is final.
void StockMovementDialog::chooseType(const std::optional<QString> &type)
{
    m_movementType = stockMovementEffectiveType(type);
    const QSignalBlocker blocker(m_type);
    formSelectValue(m_type, m_movementType);
    refreshHint();
}

void StockMovementDialog::refreshHint() { m_hint->setText(stockMovementHint(m_movementType)); }

// Texts are taken exactly as typed; nothing is parsed or trimmed here, so the check and the
// request body start from the same input.
StockMovementForm StockMovementDialog::form() const
{
    StockMovementForm form;
    form.productId = m_productId;
    form.warehouseId = m_warehouseId;
    form.movementType = m_movementType;
    form.quantity = m_quantity->text();
    form.unitCost = m_unitCost->text();
    form.note = m_note->text();
    return form;
}

// An unset id is written as an empty string, so choosing a product changes the first entry from ""
// to its id. A field added to the form belongs in this list too, or edits to it leave the state
// unchanged.
QStringList StockMovementDialog::formState() const
{
    const StockMovementForm current = form();
    return {current.productId.value_or(QString()),
            current.warehouseId.value_or(QString()),
            current.movementType,
            current.quantity,
            current.unitCost,
            current.note};
}

// An empty optional means the form can be sent. Otherwise the rule's title and message are carried
// over unchanged into the type the base dialog expects.
std::optional<FormProblem> StockMovementDialog::formProblem() const
{
    const std::optional<FormWarning> problem = stockMovementProblem(form());
    if (!problem)
        return std::nullopt;
    return FormProblem{problem->title, problem->message};
}

// The body is built before the wait, so text typed while the request runs does not reach it. The
// result of createStockMovement() is passed on as it is.
QCoro::Task<bool> StockMovementDialog::send()
{
    Json body = stockMovementBody(form());
    co_return co_await core().createStockMovement(std::move(body));
}

} // namespace korvane
