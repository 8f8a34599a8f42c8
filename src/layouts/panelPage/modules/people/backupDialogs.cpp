/*
 * Builds the four backup forms: adding a destination, planning automatic backups, starting a run
 * and noting the result of a restore test. Each constructor lays out its fields and then gives
 * setParts() four functions: one reads the widgets into a plain draft, one flattens a draft into
 * strings for comparison, one names what is missing, and one sends the request through
 * PeopleFamily. Sending works from the draft alone and touches no widget. Each form has one shared
 * retry key, which goes along with its requests.
 */
#include "layouts/panelPage/modules/people/backupDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// With nothing chosen in the combo this gives `fallback`, an empty string unless the caller names
// one.
QString comboValue(const QComboBox *combo, const QString &fallback = {})
{
    return formComboValue(combo).value_or(fallback);
}

// Every backup form: "Vazgeç" closes at once, a click beside closes only when idle.
FormDialogOptions backupOptions(const QString &objectName, const QString &title, const QString &saveText,
                                const QString &saveName, const QString &cancelName,
                                const QString &busyText = QStringLiteral("Kaydediliyor..."))
{
    // The order differs from the parameters: `busyText` comes before the two button names here,
    // after them above. All are strings, so a mix-up would compile.
    return plainFormOptions({objectName, title, 520, saveText, busyText, saveName, cancelName});
}

} // namespace

// ---- Destination ----

BackupDestinationDialog::BackupDestinationDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      backupOptions(QStringLiteral("backupDestinationDialog"), QStringLiteral("Yedek Hedefi Ekle"),
                                    QStringLiteral("Kaydet"), QStringLiteral("backupDestinationSave"),
                                    QStringLiteral("backupDestinationCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // A draft with its default values, so that the field starts with the same region the struct
    // does.
    const BackupDestinationDraft start;
    QComboBox *kind =
        formDropdown(QStringLiteral("Hedef Türü"), backupDestinationKinds(), "backupDestinationKind", form, content);
    PanelTextField *name = formTextField({"backupDestinationName", QStringLiteral("Hedef Adı"),
                                          QStringLiteral("Günlük Firma Yedeği"), true},
                                         content);
    form->addWidget(name);

    // Kept while LOCAL is chosen, but not sent then.
    const BareColumn s3Group = bareColumn(QStringLiteral("backupS3Fields"), form->spacing(), content);
    // The S3 fields sit in one widget, so a single setVisible() hides or shows them together and
    // their texts survive a change of kind.
    QWidget *s3 = s3Group.widget;
    QVBoxLayout *s3Column = s3Group.column;
    PanelTextField *endpoint =
        formTextField({"backupS3Endpoint", QStringLiteral("S3 Endpoint"), QStringLiteral("https://...")}, s3);
    PanelTextField *bucket =
        formTextField({"backupS3Bucket", QStringLiteral("Bucket"), QStringLiteral("korvane-backups")}, s3);
    PanelTextField *region =
        formTextField({"backupS3Region", QStringLiteral("Region"), QStringLiteral("us-east-1")}, s3);
    region->setText(start.region);
    PanelTextField *accessKey = formTextField({"backupS3AccessKey", QStringLiteral("Access Key ID"),
                                               QStringLiteral("S3 erişim anahtarı"), false, true},
                                              s3);
    PanelTextField *secretKey = formTextField({"backupS3SecretKey", QStringLiteral("Secret Access Key"),
                                               QStringLiteral("S3 gizli anahtar"), false, true},
                                              s3);
    for (PanelTextField *field : {endpoint, bucket, region, accessKey, secretKey})
        s3Column->addWidget(field);
    form->addWidget(s3);
    // The keys are typed for one request: nothing of them stays once the form is closed.
    forgetOnClose({accessKey, secretKey});
    form->addStretch(1);
    // The form is fitted after the visibility has changed; the other way round it would be
    // measured with the old set of fields.
    const auto showKind = [this, kind, s3] {
        s3->setVisible(comboValue(kind) == u"S3_COMPATIBLE");
        fitContent();
    };
    // `activated` fires only when the user picks an entry, so the starting state needs the direct
    // call that follows.
    connect(kind, &QComboBox::activated, this, showKind);
    showKind();

    // Shared, so that a request still under way keeps the key alive after the dialog is gone. It
    // is made once per form and not per send, so a second try carries the same key.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [=] {
                      // Read from the widgets anew on each call. The S3 texts are taken even while
                      // LOCAL is chosen; what goes out is settled later by
                      // backupDestinationBody().
                      BackupDestinationDraft draft;
                      draft.kind = comboValue(kind, QStringLiteral("LOCAL"));
                      draft.name = name->text();
                      draft.endpoint = endpoint->text();
                      draft.bucket = bucket->text();
                      draft.region = region->text();
                      draft.accessKeyId = accessKey->text();
                      draft.secretAccessKey = secretKey->text();
                      return draft;
                  },
              // Whether a key was typed counts as a change; the key itself is not kept as a form value.
              .state = [](const BackupDestinationDraft &d) -> QStringList {
                  // The order and number of entries must stay the same from call to call, since
                  // only then can two states be compared. For the keys, an empty field gives ""
                  // and both "abc" and "abcd" give "*": typing a first character is a change,
                  // editing it further is not.
                  return {d.kind,
                          d.name,
                          d.endpoint,
                          d.bucket,
                          d.region,
                          d.accessKeyId.isEmpty() ? QString() : QStringLiteral("*"),
                          d.secretAccessKey.isEmpty() ? QString() : QStringLiteral("*")};
              },
              .problem = [](const BackupDestinationDraft &d) -> std::optional<FormProblem> {
                  if (backupDestinationComplete(d))
                      return std::nullopt;
                  // One message for whatever is missing, without a widget, because the check
                  // answers only yes or no.
                  return FormProblem{QStringLiteral("Eksik Bilgi"),
                                     QStringLiteral("Yedek hedefi bilgilerini eksiksiz girin.")};
              },
              .send =
                  [&core, &people, key](const BackupDestinationDraft &d) {
                      return people.createBackupDestination(backupDestinationBody(d), key);
                  }});
}

// ---- Plan ----

BackupPolicyDialog::BackupPolicyDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      backupOptions(QStringLiteral("backupPolicyDialog"), QStringLiteral("Otomatik Yedekleme Planı"),
                                    QStringLiteral("Planı Oluştur"), QStringLiteral("backupPolicySave"),
                                    QStringLiteral("backupPolicyCancel")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // Supplies the starting frequency, hour and retention, so the defaults live in the draft
    // struct and not in this form.
    const BackupPolicyDraft start;
    // The choices are taken once, when the form is built; a destination that arrives later does
    // not appear in an open form.
    QComboBox *destination = formDropdown(QStringLiteral("Yedek Hedefi"),
                                          backupDestinationChoices(people.backupDestinations.get()),
                                          "backupPolicyDestination", form, content);
    PanelTextField *name =
        formTextField({"backupPolicyName", QStringLiteral("Plan Adı"), QStringLiteral("Günlük Gece Yedeği"), true},
                      content);
    form->addWidget(name);
    QComboBox *frequency =
        formDropdown(QStringLiteral("Sıklık"), backupFrequencies(), "backupPolicyFrequency", form, content);
    // Must come before the first showFrequency(), which reads the combo to decide which fields to
    // show.
    formSelectValue(frequency, start.frequency);
    PanelTextField *hour =
        formTextField({"backupPolicyHour", QStringLiteral("UTC Saat"), QStringLiteral("0-23"), false, false, true},
                      content);
    hour->setText(start.hour);
    form->addWidget(hour);
    QWidget *weekdayBox = nullptr;
    // The last argument hands back the box around the combo. That box is what gets hidden, so that
    // the caption goes along with it.
    QComboBox *weekday = formDropdown(QStringLiteral("Haftanın Günü (UTC)"), backupWeekdays(), "backupPolicyWeekday",
                                      form, content, &weekdayBox);
    weekdayBox->setObjectName(QStringLiteral("backupPolicyWeekdayBox"));
    PanelTextField *retention = formTextField({"backupPolicyRetention", QStringLiteral("Saklama Süresi"),
                                               QStringLiteral("30"), false, false, true, QStringLiteral("gün")},
                                              content);
    retention->setText(start.retention);
    form->addWidget(retention);
    form->addStretch(1);
    // HOURLY hides both hour and weekday, DAILY shows the hour alone, WEEKLY shows both. A hidden
    // field keeps its value, and the draft still carries it.
    const auto showFrequency = [this, frequency, hour, weekdayBox] {
        const QString chosen = comboValue(frequency);
        hour->setVisible(chosen != u"HOURLY");
        weekdayBox->setVisible(chosen == u"WEEKLY");
        fitContent();
    };
    // As `activated` reports only the user's picks, the preselected frequency is applied by the
    // call below.
    connect(frequency, &QComboBox::activated, this, showFrequency);
    showFrequency();

    // Held by the send function as well, so it outlives the form while a request is open.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [=] {
                      BackupPolicyDraft draft;
                      // Stays optional, unlike the frequency below: a destination has no sensible
                      // default, and a missing one must reach the check as missing.
                      draft.destinationId = formComboValue(destination);
                      draft.name = name->text();
                      draft.frequency = comboValue(frequency, QStringLiteral("DAILY"));
                      draft.hour = hour->text();
                      // The combo holds the day as text, so "3" becomes 3; with no choice the
                      // fallback "0" becomes 0.
                      draft.weekday = comboValue(weekday, QStringLiteral("0")).toInt();
                      draft.retention = retention->text();
                      return draft;
                  },
              .state = [](const BackupPolicyDraft &d) -> QStringList {
                  // Everything becomes text for the comparison, and a missing destination counts
                  // the same as an empty one.
                  return {d.destinationId.value_or(QString()), d.name,     d.frequency, d.hour,
                          QString::number(d.weekday),          d.retention};
              },
              .problem = [=](const BackupPolicyDraft &d) -> std::optional<FormProblem> {
                  // The widgets are captured too, because each problem below names the field it
                  // belongs to.
                  const QString usual =
                      QStringLiteral("Plan adı, hedef ve geçerli zaman/saklama bilgileri zorunludur.");
                  // The check returns one field at a time, so a form with several gaps reports
                  // them one after another. There is no default branch, which lets the compiler
                  // warn when a new field is added without a message.
                  switch (backupPolicyMissing(d)) {
                  case BackupPolicyField::None:
                      return std::nullopt;
                  case BackupPolicyField::Destination:
                      return FormProblem{QStringLiteral("Eksik Bilgi"), usual, destination};
                  case BackupPolicyField::Name:
                      return FormProblem{QStringLiteral("Eksik Bilgi"), usual, name};
                  // A figure typed that does not read says how to write it.
                  case BackupPolicyField::Retention:
                      return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(d.retention, usual),
                                         retention};
                  case BackupPolicyField::Hour:
                      // Handled like the retention: the typed text goes along with the usual
                      // message, so an empty hour and an unreadable one can be told apart.
                      return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(d.hour, usual), hour};
                  }
                  // The cases above all return; this ends the function for a value outside the
                  // enum.
                  return std::nullopt;
              },
              .send = [&core, &people, key](
                          const BackupPolicyDraft &d) { return people.createBackupPolicy(backupPolicyBody(d), key); }});
}

// ---- Run ----

BackupRunDialog::BackupRunDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      backupOptions(QStringLiteral("backupRunDialog"), QStringLiteral("Yedekleme Çalıştır"),
                                    backupRunSaveText(QStringLiteral("REAL")), QStringLiteral("backupRunSave"),
                                    QStringLiteral("backupRunCancel"), QStringLiteral("Başlatılıyor...")),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Gerçek yedekleme sunucu tarafında şifreli dosya üretir. Simülasyon "
                             "yalnız iş akışını test eder ve gerçek yedek dosyası oluşturmaz."));
    QComboBox *destination = formDropdown(QStringLiteral("Yedek Hedefi"),
                                          backupDestinationChoices(people.backupDestinations.get()),
                                          "backupRunDestination", form, content);
    // Stays null when the company has no plans, and the form then has no plan field at all. The
    // draft function captures this pointer by value, so it must have its final value before
    // setParts().
    QComboBox *policy = nullptr;
    if (!people.backupPolicies.get().empty())
        policy = formDropdown(QStringLiteral("Plan (Opsiyonel)"), backupPolicyChoices(people.backupPolicies.get()),
                              "backupRunPolicy", form, content);
    QComboBox *mode = formDropdown(QStringLiteral("Çalıştırma Türü"), backupRunModes(), "backupRunMode", form, content);
    form->addStretch(1);

    setParts({.draft =
                  [=] {
                      // Filled by position: destination, plan, mode. Without a plan field the plan
                      // is simply none, the same as when nothing is chosen in it.
                      return BackupRunChoice{formComboValue(destination),
                                             policy ? formComboValue(policy) : std::nullopt,
                                             comboValue(mode, QStringLiteral("REAL"))};
                  },
              .state = [](const BackupRunChoice &d) -> QStringList {
                  // No plan and a plan entry with an empty value both become "", so switching
                  // between them is no change.
                  return {d.destinationId.value_or(QString()), d.policyId.value_or(QString()), d.mode};
              },
              .problem = [destination](const BackupRunChoice &d) -> std::optional<FormProblem> {
                  // An entry with an empty value is refused just like no choice at all; the plan
                  // is optional and is not checked.
                  if (d.destinationId && !d.destinationId->isEmpty())
                      return std::nullopt;
                  return FormProblem{QStringLiteral("Yedek Hedefi Gerekli"),
                                     QStringLiteral("Yedekleme hedefini seçin."), destination};
              },
              // The keys travel with the request and are settled by its answer, whether or not the
              // form is still open then.
              .send =
                  [&core, &people, key = std::make_shared<RetrySafeActionKey>()](const BackupRunChoice &d) {
                      // The call takes the mode before the plan, while the draft holds the plan
                      // before the mode. A missing plan goes out as an empty string.
                      return people.createBackupRun(d.destinationId.value_or(QString()), d.mode,
                                                    d.policyId.value_or(QString()), key);
                  }});
    // Connected after setParts(), since draft() depends on the function given there. Until the
    // user picks a mode, the button keeps the REAL text from the options above.
    connect(mode, &QComboBox::activated, this, [this] { setSaveText(backupRunSaveText(draft().mode)); });
}

// ---- Restore test ----

RestoreDrillDialog::RestoreDrillDialog(WorkspaceCore &core, PeopleFamily &people, const Json &run, QWidget *context)
    : DraftFormDialog(core,
                      backupOptions(QStringLiteral("restoreDrillDialog"), QStringLiteral("Kurtarma Testi Sonucu"),
                                    QStringLiteral("Sonucu Kaydet"), QStringLiteral("restoreDrillSave"),
                                    QStringLiteral("restoreDrillCancel")),
                      context)
{
    // Copied out now because `run` is only a reference, which may be gone by the time the user
    // saves. A record without an id gives an empty string.
    const QString runId = toQString(jsonText(jsonMember(run, "id")));
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu ekran yedeği otomatik olarak geri yüklemez. Ayrı ortamda "
                             "yaptığınız kurtarma testinin sonucunu denetim kaydı olarak saklar."));
    QComboBox *result =
        formDropdown(QStringLiteral("Test Sonucu"), backupDrillResults(), "restoreDrillResult", form, content);
    PanelTextField *note =
        formTextField({"restoreDrillNote", QStringLiteral("Not"), QStringLiteral("Test ortamı, sonuç veya hata notu"),
                       false, false, false, QString(), 3},
                      content);
    form->addWidget(note);
    form->addStretch(1);

    setParts({.draft =
                  [result, note] {
                      // Both widgets are captured by name and read on each call; with no result
                      // chosen the draft says SUCCEEDED.
                      return RestoreDrillNote{comboValue(result, QStringLiteral("SUCCEEDED")), note->text()};
                  },
              .state = [](const RestoreDrillNote &d) -> QStringList {
                  // Both fields count as a change, though neither is required: the check below
                  // passes any draft, so an empty note can be saved.
                  return {d.result, d.note};
              },
              .problem = [](const RestoreDrillNote &) -> std::optional<FormProblem> { return std::nullopt; },
              .send =
                  [&core, &people, runId, key = std::make_shared<RetrySafeActionKey>()](const RestoreDrillNote &d) {
                      // The order here is note, run, result, not the draft's result and note.
                      // Three strings in a row would compile in any order. The run id and the key
                      // are held by value, so the request does not need the dialog to stay open.
                      return people.recordBackupRestoreDrill(d.note, runId, d.result, key);
                  }});
}

} // namespace korvane
