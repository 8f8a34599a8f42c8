#include "layouts/panelPage/modules/stock/handheldDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelTextField.h"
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

// The handheld forms' frame: no discard question and no keyboard shortcuts.
FormDialogOptions handheldFormOptions(const QString &objectName, const QString &title, int width,
                                      const QString &saveText, const QString &busyText, const QString &saveName,
                                      const QString &cancelName)
{
    FormDialogOptions options =
        productionFormOptions(objectName, title, width, saveText, busyText, saveName, cancelName);
    options.keyboardShortcuts = false;
    return options;
}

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
                 handheldFormOptions(QStringLiteral("handheldDeviceDialog"), QStringLiteral("Yeni El Terminali / Cihaz"),
                                     560, QStringLiteral("Kaydet"), QStringLiteral("Kaydediliyor..."),
                                     QStringLiteral("handheldDeviceSave"), QStringLiteral("handheldDeviceCancel")),
                 context),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    m_code = formTextField(QStringLiteral("Cihaz Kodu *"), QString(), "handheldDeviceCode", content);
    m_name = formTextField(QStringLiteral("Cihaz Adı *"), QString(), "handheldDeviceName", content);
    names->addWidget(m_code, 1, Qt::AlignBottom);
    names->addWidget(m_name, 1, Qt::AlignBottom);
    form->addLayout(names);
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
                 handheldFormOptions(QStringLiteral("handheldSessionCreateDialog"),
                                     QStringLiteral("Yeni Tarama Oturumu"), 600, QStringLiteral("Oturumu Aç"),
                                     QStringLiteral("Açılıyor..."), QStringLiteral("handheldSessionCreateSave"),
                                     QStringLiteral("handheldSessionCreateCancel")),
                 context),
      m_key(std::make_shared<RetrySafeActionKey>())
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(namedFormDropdown(QStringLiteral("İşlem Türü"), "handheldSessionOperation", &m_operation, content,
                                      handheldOperationChoices(), kCutAt),
                    1, Qt::AlignBottom);
    m_code = formTextField(QStringLiteral("Oturum Kodu *"), QString(), "handheldSessionCode", content);
    head->addWidget(m_code, 1, Qt::AlignBottom);
    form->addLayout(head);
    auto *places = new QHBoxLayout;
    places->setSpacing(12);
    places->addWidget(
        namedFormDropdown(QStringLiteral("Depo *"), "handheldSessionWarehouse", &m_warehouse, content, {}, kCutAt), 1,
        Qt::AlignBottom);
    places->addWidget(
        namedFormDropdown(QStringLiteral("Cihaz (opsiyonel)"), "handheldSessionDevice", &m_device, content, {}, kCutAt),
        1, Qt::AlignBottom);
    form->addLayout(places);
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
