#include "layouts/panelPage/modules/stock/handheldDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/fieldRow.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/namedDropdown.h"
#include "layouts/panelPage/modules/kit/rememberedPick.h"
#include "components/panelComponent/workspaceGlyphs.h"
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
    field->lineEdit()->addAction(workspaceGlyph(WorkspaceGlyph::QrCode, logisticsBlue()), QLineEdit::LeadingPosition);
    return field;
}

// ---- New device ----

HandheldDeviceDialog::HandheldDeviceDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("handheldDeviceDialog"),
                                        .title = QStringLiteral("Yeni El Terminali / Cihaz"), .width = 560,
                                        .saveText = QStringLiteral("Kaydet"),
                                        .saveName = QStringLiteral("handheldDeviceSave"),
                                        .cancelName = QStringLiteral("handheldDeviceCancel"),
                                        .keyboardShortcuts = false}),
                 context),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_code = formTextField(QStringLiteral("Cihaz Kodu *"), QString(), "handheldDeviceCode", content);
    m_name = formTextField(QStringLiteral("Cihaz Adı *"), QString(), "handheldDeviceName", content);
    addFieldRow(form, {m_code, m_name});
    form->addWidget(namedFormDropdown(QStringLiteral("Varsayılan Depo"), "handheldDeviceWarehouse", &m_warehouse,
                                      content, {}, kCutAt));
    m_reference =
        formTextField(QStringLiteral("Cihaz Seri / Referans No"), QString(), "handheldDeviceReference", content);
    form->addWidget(m_reference);
    form->addStretch(1);

    auto *picks = new RememberedPicks(this);
    picks->add(m_warehouse, m_warehouseId, [&panel = controller] {
        return handheldWarehouseChoices(panel.warehouses.get(), QStringLiteral("Depo bağlama"));
    });
    picks->follow({&controller.warehouses});
    markClean();
}

HandheldDeviceDialog::~HandheldDeviceDialog() = default;

HandheldDeviceDraft HandheldDeviceDialog::draft() const
{
    return HandheldDeviceDraft{m_code->text(), m_name->text(), m_warehouseId, m_reference->text()};
}

QStringList HandheldDeviceDialog::formState() const
{
    const HandheldDeviceDraft d = draft();
    return {d.code, d.name, d.warehouseId.value_or(QString()), d.deviceRef};
}

std::optional<FormProblem> HandheldDeviceDialog::formProblem() const
{
    const std::optional<QString> problem = handheldDeviceProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = m_code->text().trimmed().isEmpty() ? m_code : m_name;
    return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, false};
}

QCoro::Task<bool> HandheldDeviceDialog::send()
{
    Json body = handheldDeviceBody(draft());
    co_return co_await controller().createHandheldDevice(std::move(body), m_key);
}

// ---- New scan session ----

HandheldSessionCreateDialog::HandheldSessionCreateDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 productionFormOptions({.objectName = QStringLiteral("handheldSessionCreateDialog"),
                                        .title = QStringLiteral("Yeni Tarama Oturumu"), .width = 600,
                                        .saveText = QStringLiteral("Oturumu Aç"),
                                        .saveName = QStringLiteral("handheldSessionCreateSave"),
                                        .cancelName = QStringLiteral("handheldSessionCreateCancel"),
                                        .busyText = QStringLiteral("Açılıyor..."), .keyboardShortcuts = false}),
                 context),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    QWidget *operation = namedFormDropdown(QStringLiteral("İşlem Türü"), "handheldSessionOperation", &m_operation,
                                           content, handheldOperationChoices(), kCutAt);
    m_code = formTextField(QStringLiteral("Oturum Kodu *"), QString(), "handheldSessionCode", content);
    addFieldRow(form, {operation, m_code});
    addFieldRow(form,
                {namedFormDropdown(QStringLiteral("Depo *"), "handheldSessionWarehouse", &m_warehouse, content, {}, kCutAt),
                 namedFormDropdown(QStringLiteral("Cihaz (opsiyonel)"), "handheldSessionDevice", &m_device, content, {},
                                   kCutAt)});
    m_note = formTextField(QStringLiteral("Not"), QString(), "handheldSessionNote", content);
    form->addWidget(m_note);
    form->addStretch(1);

    // Choosing a device leaves the warehouse as it is: the two are picked separately.
    auto *picks = new RememberedPicks(this);
    picks->add(m_warehouse, m_warehouseId,
               [&panel = controller] { return handheldWarehouseChoices(panel.warehouses.get()); },
               RememberedPicks::Empty::None);
    picks->add(m_device, m_deviceId, [&panel = controller] { return handheldDeviceChoices(panel.handheldDevices.get()); });
    picks->follow({&controller.warehouses, &controller.handheldDevices});
    markClean();
}

HandheldSessionCreateDialog::~HandheldSessionCreateDialog() = default;

HandheldSessionDraft HandheldSessionCreateDialog::draft() const
{
    HandheldSessionDraft draft;
    draft.operationType = formComboValue(m_operation).value_or(QStringLiteral("COUNT"));
    draft.code = m_code->text();
    draft.warehouseId = m_warehouseId;
    draft.deviceId = m_deviceId;
    draft.note = m_note->text();
    return draft;
}

QStringList HandheldSessionCreateDialog::formState() const
{
    const HandheldSessionDraft d = draft();
    return {d.operationType, d.code, d.warehouseId.value_or(QString()), d.deviceId.value_or(QString()), d.note};
}

std::optional<FormProblem> HandheldSessionCreateDialog::formProblem() const
{
    const std::optional<QString> problem = handheldSessionProblem(draft());
    if (!problem)
        return std::nullopt;
    QWidget *field = m_code->text().trimmed().isEmpty() ? static_cast<QWidget *>(m_code) : m_warehouse;
    return FormProblem{QStringLiteral("Eksik Bilgi"), *problem, field, true};
}

QCoro::Task<bool> HandheldSessionCreateDialog::send()
{
    Json body = handheldSessionBody(draft());
    co_return co_await controller().createHandheldSession(std::move(body), m_key);
}

} // namespace korvane
