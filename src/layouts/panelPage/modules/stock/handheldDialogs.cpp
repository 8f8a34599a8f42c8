/*
 * Builds the two handheld forms and the text field that barcode readers type into. Each dialog
 * constructor lays out its inputs first, then hands four functions to setParts(): draft reads the
 * inputs, state flattens a draft to strings, problem picks the message and the widget it belongs
 * to, and send passes the request body to StockFamily. Warehouse and device picks are held in
 * shared optionals that RememberedPicks and the draft function both use. The inputs must exist
 * before setParts(), because its functions copy the widget pointers.
 */
#include "layouts/panelPage/modules/stock/handheldDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/fieldRow.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/namedDropdown.h"
#include "layouts/panelPage/modules/kit/forms/rememberedPick.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/stock/logisticsPieces.h"
#include "layouts/panelPage/modules/stock/productionDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Long names are cut rather than widening the form.
constexpr int kCutAt = 14;

} // namespace

PanelTextField *handheldScanField(const QString &label, const QString &hint, const char *objectName, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    options.textInputAction = PanelTextAction::done;
    auto *field = new PanelTextField(options, parent);
    field->setObjectName(QString::fromLatin1(objectName));
    // The glyph is a leading action of the inner line edit, so it sits inside the field and takes
    // no place in the form's layout.
    field->lineEdit()->addAction(workspaceGlyph(WorkspaceGlyph::QrCode, logisticsBlue()), QLineEdit::LeadingPosition);
    return field;
}

// ---- New device ----

HandheldDeviceDialog::HandheldDeviceDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("handheldDeviceDialog"),
                                             .title = QStringLiteral("Yeni El Terminali / Cihaz"),
                                             .width = 560,
                                             .saveText = QStringLiteral("Kaydet"),
                                             .saveName = QStringLiteral("handheldDeviceSave"),
                                             .cancelName = QStringLiteral("handheldDeviceCancel"),
                                             .keyboardShortcuts = false}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    PanelTextField *code = formTextField(QStringLiteral("Cihaz Kodu *"), QString(), "handheldDeviceCode", content);
    PanelTextField *name = formTextField(QStringLiteral("Cihaz Adı *"), QString(), "handheldDeviceName", content);
    addFieldRow(form, {code, name});
    // Filled by namedFormDropdown() below through the out pointer; it has to be set before
    // picks->add() uses it.
    QComboBox *warehouse = nullptr;
    form->addWidget(namedFormDropdown(QStringLiteral("Varsayılan Depo"), "handheldDeviceWarehouse", &warehouse, content,
                                      {}, kCutAt));
    PanelTextField *reference =
        formTextField(QStringLiteral("Cihaz Seri / Referans No"), QString(), "handheldDeviceReference", content);
    form->addWidget(reference);
    form->addStretch(1);

    // Held by the parts, which live as long as the dialog.
    auto warehouseId = std::make_shared<std::optional<QString>>();
    auto *picks = new RememberedPicks(this);
    // The list is read each time this runs, so warehouses that arrive after the dialog was opened
    // are picked up. core is held by reference and must outlive the dialog.
    picks->add(warehouse, *warehouseId, [&core, &stock] {
        return handheldWarehouseChoices(core.warehouses.get(), QStringLiteral("Depo bağlama"));
    });
    picks->follow({&core.warehouses});

    // Made once for the dialog, not inside send: a second press then reuses the same key object,
    // where a key made for each press would turn a retry into a new request.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts(
        {.draft =
             [=] {
                 // Filled by position, so the order must match the struct: code, name, warehouse,
                 // reference. The texts go in as typed, without trimming.
                 return HandheldDeviceDraft{code->text(), name->text(), *warehouseId, reference->text()};
             },
         .state = [](const HandheldDeviceDraft &d) -> QStringList {
             // A missing warehouse becomes an empty string, so the list has four entries whether
             // or not one was picked.
             return {d.code, d.name, d.warehouseId.value_or(QString()), d.deviceRef};
         },
         .problem = [code, name](const HandheldDeviceDraft &d) -> std::optional<FormProblem> {
             const std::optional<QString> problem = handheldDeviceProblem(d);
             if (!problem)
                 return std::nullopt;
             // Points at the first missing input. A code of two spaces trims to nothing and
             // selects the code field, even if the name is blank too; with code "T1" any problem
             // is put on the name.
             QWidget *field = code->text().trimmed().isEmpty() ? code : name;
             return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, false};
         },
         .send = [&core, &stock, key](
                     const HandheldDeviceDraft &d) { return stock.createHandheldDevice(handheldDeviceBody(d), key); }});
}

// ---- New scan session ----

HandheldSessionCreateDialog::HandheldSessionCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context)
    : DraftFormDialog(core,
                      productionFormOptions({.objectName = QStringLiteral("handheldSessionCreateDialog"),
                                             .title = QStringLiteral("Yeni Tarama Oturumu"),
                                             .width = 600,
                                             .saveText = QStringLiteral("Oturumu Aç"),
                                             .saveName = QStringLiteral("handheldSessionCreateSave"),
                                             .cancelName = QStringLiteral("handheldSessionCreateCancel"),
                                             .busyText = QStringLiteral("Açılıyor..."),
                                             .keyboardShortcuts = false}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // The operation choices are fixed and passed in here. The warehouse and device dropdowns below
    // start with an empty list and get theirs from RememberedPicks.
    QComboBox *operation = nullptr;
    QWidget *operationBox = namedFormDropdown(QStringLiteral("İşlem Türü"), "handheldSessionOperation", &operation,
                                              content, handheldOperationChoices(), kCutAt);
    PanelTextField *code = formTextField(QStringLiteral("Oturum Kodu *"), QString(), "handheldSessionCode", content);
    addFieldRow(form, {operationBox, code});
    QComboBox *warehouse = nullptr;
    QComboBox *device = nullptr;
    addFieldRow(form, {namedFormDropdown(QStringLiteral("Depo *"), "handheldSessionWarehouse", &warehouse, content, {},
                                         kCutAt),
                       namedFormDropdown(QStringLiteral("Cihaz (opsiyonel)"), "handheldSessionDevice", &device, content,
                                         {}, kCutAt)});
    PanelTextField *note = formTextField(QStringLiteral("Not"), QString(), "handheldSessionNote", content);
    form->addWidget(note);
    form->addStretch(1);

    // Choosing a device leaves the warehouse as it is: the two are picked separately.
    auto warehouseId = std::make_shared<std::optional<QString>>();
    auto deviceId = std::make_shared<std::optional<QString>>();
    auto *picks = new RememberedPicks(this);
    // The warehouse is required in this form, so its choices are requested without a text for "no
    // warehouse" and Empty::None is passed. The optional device keeps the defaults.
    picks->add(
        warehouse, *warehouseId, [&core, &stock] { return handheldWarehouseChoices(core.warehouses.get()); },
        RememberedPicks::Empty::None);
    picks->add(device, *deviceId, [&core, &stock] { return handheldDeviceChoices(stock.handheldDevices.get()); });
    // Both lists are followed because either can change while the form is open, and each one feeds
    // a different dropdown.
    picks->follow({&core.warehouses, &stock.handheldDevices});

    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [=] {
                      HandheldSessionDraft draft;
                      // If the combo yields no value, the draft falls back to COUNT, so the
                      // operation type is set either way.
                      draft.operationType = formComboValue(operation).value_or(QStringLiteral("COUNT"));
                      draft.code = code->text();
                      // Taken from the shared optionals, not from the combos, whose entries are
                      // replaced when a followed list changes.
                      draft.warehouseId = *warehouseId;
                      draft.deviceId = *deviceId;
                      draft.note = note->text();
                      return draft;
                  },
              .state = [](const HandheldSessionDraft &d) -> QStringList {
                  // Unpicked warehouse and device both become empty strings at their own
                  // positions: type COUNT, code "S1" and nothing else gives COUNT, S1 and three
                  // empty entries.
                  return {d.operationType, d.code, d.warehouseId.value_or(QString()), d.deviceId.value_or(QString()),
                          d.note};
              },
              .problem = [code, warehouse](const HandheldSessionDraft &d) -> std::optional<FormProblem> {
                  const std::optional<QString> problem = handheldSessionProblem(d);
                  if (!problem)
                      return std::nullopt;
                  // The cast gives both branches a common type, since a text field pointer and a
                  // combo pointer do not convert to each other. A blank code wins; with code "S1"
                  // the problem is put on the warehouse dropdown.
                  QWidget *field = code->text().trimmed().isEmpty() ? static_cast<QWidget *>(code) : warehouse;
                  return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, true};
              },
              .send =
                  [&core, &stock, key](const HandheldSessionDraft &d) {
                      // The key is captured by value as a shared pointer, so it stays alive for
                      // the request and is the same on the next press.
                      return stock.createHandheldSession(handheldSessionBody(d), key);
                  }});
}

} // namespace korvane
