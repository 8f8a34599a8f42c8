#include "layouts/panelPage/modules/people/backupDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/formFields.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString comboValue(const QComboBox *combo, const QString &fallback = {})
{
    return formComboValue(combo).value_or(fallback);
}

// Every backup form: "Vazgeç" closes at once, a click beside closes only when idle.
FormDialogOptions backupOptions(const QString &objectName, const QString &title, const QString &saveText,
                                const QString &saveName, const QString &cancelName,
                                const QString &busyText = QStringLiteral("Kaydediliyor..."))
{
    return plainFormOptions({objectName, title, 520, saveText, busyText, saveName, cancelName});
}

} // namespace

// ---- Destination ----

BackupDestinationDialog::BackupDestinationDialog(PanelController &controller, QWidget *context)
    : KeyedFormDialog(controller,
                      backupOptions(QStringLiteral("backupDestinationDialog"), QStringLiteral("Yedek Hedefi Ekle"),
                                    QStringLiteral("Kaydet"), QStringLiteral("backupDestinationSave"),
                                    QStringLiteral("backupDestinationCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    const BackupDestinationDraft start;
    m_kindCombo = formDropdown(QStringLiteral("Hedef Türü"), backupDestinationKinds(), "backupDestinationKind", form, content);
    connect(m_kindCombo, &QComboBox::activated, this, &BackupDestinationDialog::showKind);
    m_name = formTextField({"backupDestinationName", QStringLiteral("Hedef Adı"), QStringLiteral("Günlük Firma Yedeği"), true},
                       content);
    form->addWidget(m_name);

    // Kept while LOCAL is chosen, but not sent then.
    m_s3 = new QWidget(content);
    m_s3->setObjectName(QStringLiteral("backupS3Fields"));
    auto *s3 = new QVBoxLayout(m_s3);
    s3->setContentsMargins(0, 0, 0, 0);
    s3->setSpacing(form->spacing());
    m_endpoint = formTextField({"backupS3Endpoint", QStringLiteral("S3 Endpoint"), QStringLiteral("https://...")}, m_s3);
    m_bucket = formTextField({"backupS3Bucket", QStringLiteral("Bucket"), QStringLiteral("korvane-backups")}, m_s3);
    m_region = formTextField({"backupS3Region", QStringLiteral("Region"), QStringLiteral("us-east-1")}, m_s3);
    m_region->setText(start.region);
    m_accessKey = formTextField({"backupS3AccessKey", QStringLiteral("Access Key ID"), QStringLiteral("S3 erişim anahtarı"),
                             false, true},
                            m_s3);
    m_secretKey = formTextField({"backupS3SecretKey", QStringLiteral("Secret Access Key"), QStringLiteral("S3 gizli anahtar"),
                             false, true},
                            m_s3);
    for (QWidget *field : {static_cast<QWidget *>(m_endpoint), static_cast<QWidget *>(m_bucket),
                           static_cast<QWidget *>(m_region), static_cast<QWidget *>(m_accessKey),
                           static_cast<QWidget *>(m_secretKey)})
        s3->addWidget(field);
    form->addWidget(m_s3);
    // The keys are typed for one request: nothing of them stays once the form is closed.
    forgetOnClose({m_accessKey, m_secretKey});
    form->addStretch(1);
    showKind();
    markClean();
}

BackupDestinationDialog::~BackupDestinationDialog() = default;

void BackupDestinationDialog::showKind()
{
    m_s3->setVisible(comboValue(m_kindCombo) == u"S3_COMPATIBLE");
    fitContent();
}

BackupDestinationDraft BackupDestinationDialog::draft() const
{
    BackupDestinationDraft draft;
    draft.kind = comboValue(m_kindCombo, QStringLiteral("LOCAL"));
    draft.name = m_name->text();
    draft.endpoint = m_endpoint->text();
    draft.bucket = m_bucket->text();
    draft.region = m_region->text();
    draft.accessKeyId = m_accessKey->text();
    draft.secretAccessKey = m_secretKey->text();
    return draft;
}

// Whether a key was typed counts as a change; the key itself is not kept as a form value.
QStringList BackupDestinationDialog::formState() const
{
    const BackupDestinationDraft d = draft();
    return {d.kind,
            d.name,
            d.endpoint,
            d.bucket,
            d.region,
            d.accessKeyId.isEmpty() ? QString() : QStringLiteral("*"),
            d.secretAccessKey.isEmpty() ? QString() : QStringLiteral("*")};
}

std::optional<FormProblem> BackupDestinationDialog::formProblem() const
{
    if (backupDestinationComplete(draft()))
        return std::nullopt;
    return FormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("Yedek hedefi bilgilerini eksiksiz girin.")};
}

QCoro::Task<bool> BackupDestinationDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.createBackupDestination(backupDestinationBody(draft()), retryKey());
}

// ---- Plan ----

BackupPolicyDialog::BackupPolicyDialog(PanelController &controller, QWidget *context)
    : KeyedFormDialog(controller,
                      backupOptions(QStringLiteral("backupPolicyDialog"), QStringLiteral("Otomatik Yedekleme Planı"),
                                    QStringLiteral("Planı Oluştur"), QStringLiteral("backupPolicySave"),
                                    QStringLiteral("backupPolicyCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    const BackupPolicyDraft start;
    m_destinationCombo = formDropdown(QStringLiteral("Yedek Hedefi"),
                                  backupDestinationChoices(controller.backupDestinations.get()),
                                  "backupPolicyDestination", form, content);
    m_name = formTextField({"backupPolicyName", QStringLiteral("Plan Adı"), QStringLiteral("Günlük Gece Yedeği"), true},
                       content);
    form->addWidget(m_name);
    m_frequencyCombo = formDropdown(QStringLiteral("Sıklık"), backupFrequencies(), "backupPolicyFrequency", form, content);
    formSelectValue(m_frequencyCombo, start.frequency);
    connect(m_frequencyCombo, &QComboBox::activated, this, &BackupPolicyDialog::showFrequency);
    m_hour = formTextField({"backupPolicyHour", QStringLiteral("UTC Saat"), QStringLiteral("0-23"), false, false, true},
                       content);
    m_hour->setText(start.hour);
    form->addWidget(m_hour);
    m_weekdayCombo = formDropdown(QStringLiteral("Haftanın Günü (UTC)"), backupWeekdays(), "backupPolicyWeekday", form,
                              content, &m_weekday);
    m_weekday->setObjectName(QStringLiteral("backupPolicyWeekdayBox"));
    m_retention = formTextField({"backupPolicyRetention", QStringLiteral("Saklama Süresi"), QStringLiteral("30"), false,
                             false, true, QStringLiteral("gün")},
                            content);
    m_retention->setText(start.retention);
    form->addWidget(m_retention);
    form->addStretch(1);
    showFrequency();
    markClean();
}

BackupPolicyDialog::~BackupPolicyDialog() = default;

void BackupPolicyDialog::showFrequency()
{
    const QString frequency = comboValue(m_frequencyCombo);
    m_hour->setVisible(frequency != u"HOURLY");
    m_weekday->setVisible(frequency == u"WEEKLY");
    fitContent();
}

BackupPolicyDraft BackupPolicyDialog::draft() const
{
    BackupPolicyDraft draft;
    draft.destinationId = formComboValue(m_destinationCombo);
    draft.name = m_name->text();
    draft.frequency = comboValue(m_frequencyCombo, QStringLiteral("DAILY"));
    draft.hour = m_hour->text();
    draft.weekday = comboValue(m_weekdayCombo, QStringLiteral("0")).toInt();
    draft.retention = m_retention->text();
    return draft;
}

QStringList BackupPolicyDialog::formState() const
{
    const BackupPolicyDraft d = draft();
    return {d.destinationId.value_or(QString()), d.name, d.frequency, d.hour, QString::number(d.weekday), d.retention};
}

std::optional<FormProblem> BackupPolicyDialog::formProblem() const
{
    const BackupPolicyDraft d = draft();
    const QString usual = QStringLiteral("Plan adı, hedef ve geçerli zaman/saklama bilgileri zorunludur.");
    switch (backupPolicyMissing(d)) {
    case BackupPolicyField::None: return std::nullopt;
    case BackupPolicyField::Destination: return FormProblem{QStringLiteral("Eksik Bilgi"), usual, m_destinationCombo};
    case BackupPolicyField::Name: return FormProblem{QStringLiteral("Eksik Bilgi"), usual, m_name};
    // A figure typed that does not read says how to write it.
    case BackupPolicyField::Retention:
        return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(d.retention, usual), m_retention};
    case BackupPolicyField::Hour:
        return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(d.hour, usual), m_hour};
    }
    return std::nullopt;
}

QCoro::Task<bool> BackupPolicyDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.createBackupPolicy(backupPolicyBody(draft()), retryKey());
}

// ---- Run ----

BackupRunDialog::BackupRunDialog(PanelController &controller, QWidget *context)
    : KeyedFormDialog(controller,
                      backupOptions(QStringLiteral("backupRunDialog"), QStringLiteral("Yedekleme Çalıştır"),
                                    backupRunSaveText(QStringLiteral("REAL")), QStringLiteral("backupRunSave"),
                                    QStringLiteral("backupRunCancel"), QStringLiteral("Başlatılıyor...")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Gerçek yedekleme sunucu tarafında şifreli dosya üretir. Simülasyon "
                             "yalnız iş akışını test eder ve gerçek yedek dosyası oluşturmaz."));
    m_destinationCombo = formDropdown(QStringLiteral("Yedek Hedefi"),
                                  backupDestinationChoices(controller.backupDestinations.get()), "backupRunDestination",
                                  form, content);
    if (!controller.backupPolicies.get().empty())
        m_policyCombo = formDropdown(QStringLiteral("Plan (Opsiyonel)"), backupPolicyChoices(controller.backupPolicies.get()),
                                 "backupRunPolicy", form, content);
    m_modeCombo = formDropdown(QStringLiteral("Çalıştırma Türü"), backupRunModes(), "backupRunMode", form, content);
    connect(m_modeCombo, &QComboBox::activated, this, [this] { setSaveText(backupRunSaveText(mode())); });
    form->addStretch(1);
    markClean();
}

BackupRunDialog::~BackupRunDialog() = default;

QString BackupRunDialog::mode() const { return comboValue(m_modeCombo, QStringLiteral("REAL")); }

std::optional<QString> BackupRunDialog::destinationId() const { return formComboValue(m_destinationCombo); }

std::optional<QString> BackupRunDialog::policyId() const
{
    return m_policyCombo ? formComboValue(m_policyCombo) : std::nullopt;
}

QStringList BackupRunDialog::formState() const
{
    return {destinationId().value_or(QString()), policyId().value_or(QString()), mode()};
}

std::optional<FormProblem> BackupRunDialog::formProblem() const
{
    if (destinationId() && !destinationId()->isEmpty())
        return std::nullopt;
    return FormProblem{QStringLiteral("Yedek Hedefi Gerekli"), QStringLiteral("Yedekleme hedefini seçin."),
                       m_destinationCombo};
}

QCoro::Task<bool> BackupRunDialog::send()
{
    PanelController &panel = controller();
    // The keys travel with the request and are settled by its answer, whether or not the form
    // is still open then.
    co_return co_await panel.createBackupRun(destinationId().value_or(QString()), mode(),
                                             policyId().value_or(QString()), retryKey());
}

// ---- Restore test ----

RestoreDrillDialog::RestoreDrillDialog(PanelController &controller, const Json &run, QWidget *context)
    : KeyedFormDialog(controller,
                      backupOptions(QStringLiteral("restoreDrillDialog"), QStringLiteral("Kurtarma Testi Sonucu"),
                                    QStringLiteral("Sonucu Kaydet"), QStringLiteral("restoreDrillSave"),
                                    QStringLiteral("restoreDrillCancel")),
                      context),
      m_runId(toQString(jsonText(jsonMember(run, "id"))))
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu ekran yedeği otomatik olarak geri yüklemez. Ayrı ortamda "
                             "yaptığınız kurtarma testinin sonucunu denetim kaydı olarak saklar."));
    m_resultCombo = formDropdown(QStringLiteral("Test Sonucu"), backupDrillResults(), "restoreDrillResult", form, content);
    m_note = formTextField({"restoreDrillNote", QStringLiteral("Not"), QStringLiteral("Test ortamı, sonuç veya hata notu"),
                        false, false, false, QString(), 3},
                       content);
    form->addWidget(m_note);
    form->addStretch(1);
    markClean();
}

RestoreDrillDialog::~RestoreDrillDialog() = default;

QString RestoreDrillDialog::result() const { return comboValue(m_resultCombo, QStringLiteral("SUCCEEDED")); }

QStringList RestoreDrillDialog::formState() const { return {result(), m_note->text()}; }

QCoro::Task<bool> RestoreDrillDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.recordBackupRestoreDrill(m_note->text(), m_runId, result(), retryKey());
}

} // namespace korvane
