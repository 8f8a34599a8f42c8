// The backup screen and its four forms against the workspace controller and the local server:
// the tab's filled button by right and destinations, the cards and the restore-test button, the
// tabs that only switch, the destination, plan, run and restore-test bodies, the S3 keys emptied
// with the form, a run retried after its answer was lost with the keys of its first attempt, the
// refusal while offline, the shell reaching the screen, and pictures of every tab and form.
#include "layouts/panelPage/modules/people/backupDialogs.h"
#include "layouts/panelPage/modules/people/backupModule.h"

#include "cli/apiCli/retrySafeKey.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_backupmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// kRuns is built from kBackups, and globals of one file are initialised in the order they are
// defined, so kBackups must stay above it.
const QString kBackups = QStringLiteral("/companies/c1/backups");
const QString kRuns = kBackups + QStringLiteral("/runs");
const QStringList kManager = {QStringLiteral("backup.read"), QStringLiteral("backup.manage")};
const QStringList kReader = {QStringLiteral("backup.read")};

// Copies the elements of a JSON array into the vector form that the stores' assign() is given
// below.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The order matters: d1 is the one the plan form is expected to preselect, and the run tests pick
// d2 to show that a choice other than the first is sent.
const std::vector<Json> kDestinations = listOf(R"([
  {"id":"d1","name":"Korvane Yerel","providerCode":"LOCAL","hasCredentials":false,"status":"ACTIVE"},
  {"id":"d2","name":"Bulut Arşivi","providerCode":"S3_COMPATIBLE","hasCredentials":true,"status":"ACTIVE"}])");
// The second plan holds "enabled" as the string "true" on purpose: cards() expects it to show as
// "Pasif", since only a real boolean switches a plan on.
const std::vector<Json> kPolicies = listOf(R"([
  {"id":"p1","name":"Gece Yedeği","enabled":true,"frequency":"DAILY","destinationName":"Korvane Yerel",
   "retentionDays":30,"nextRunAt":"2026-03-05T02:00:00Z","lastRunAt":"2026-03-04T02:00:00Z"},
  {"id":"p2","name":"Haftalık Arşiv","enabled":"true","frequency":"WEEKLY","destinationName":"Bulut Arşivi",
   "retentionDays":90}])");
// Each run stands for a case in cards(): r1 is complete, r2 has createdAt but no start, end or
// size, r3 failed with a message, and r4 has its status in lower case. The tests address them by
// index, so new rows belong at the end.
const std::vector<Json> kRunRows = listOf(R"([
  {"id":"r1","status":"SUCCEEDED","mode":"REAL","destinationName":"Korvane Yerel","startedAt":"2026-03-04T02:00:00Z",
   "finishedAt":"2026-03-04T02:04:00Z","sizeBytes":5368709120},
  {"id":"r2","status":"SIMULATED","mode":"SIMULATE","destinationName":"Bulut Arşivi","createdAt":"2026-03-03T09:00:00Z"},
  {"id":"r3","status":"FAILED","mode":"REAL","destinationName":"Bulut Arşivi","startedAt":"2026-03-02T02:00:00Z",
   "finishedAt":"2026-03-02T02:01:00Z","sizeBytes":"1536","errorMessage":"Bucket erişimi reddedildi."},
  {"id":"r4","status":"succeeded","mode":"REAL","destinationName":"Korvane Yerel"}])");

// Puts the records straight into the stores, so a screen opens filled without a read from the
// server. With withRecords false the stores get nothing, which is the state of a company with no
// destination yet.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager, bool withRecords = true) : ModuleTestFixture(rights)
    {
        if (withRecords) {
            panel->people().backupDestinations.assign(kDestinations);
            panel->people().backupPolicies.assign(kPolicies);
            panel->people().backupRuns.assign(kRunRows);
        }
        // A default answer for POSTs under the backups path, so a form's save succeeds unless a
        // test scripts its own answer for the route.
        server.on("POST", apiRoute(kBackups + QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}));
    }
    // A derived destructor's body runs before the base is torn down, so the client and the server
    // are still there while the last requests finish.
    ~Fixture() { waitForClientIdle(*api); }

    BackupModule *screen() { return showOnPage(new BackupModule(panel->core(), panel->people())); }
};

// findData() gives -1 for a value the box doesn't hold, and setCurrentIndex(-1) then leaves
// nothing selected, so a mistyped value shows up as an empty choice and not as an error here.
void choose(QComboBox *combo, const char *value)
{
    combo->setCurrentIndex(combo->findData(QString::fromLatin1(value)));
}

// Chosen as the user chooses: the form hears of it.
void pick(QComboBox *combo, const char *value)
{
    choose(combo, value);
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so it is
    // sent by hand. Without it a form listening to that signal would not show or hide its fields.
    Q_EMIT combo->activated(combo->currentIndex());
}

// Hidden and deleted both count as closed. The QPointer turns null when the dialog is deleted, so
// the check can go on while the event loop runs and never touches a dead dialog.
template <typename Dialog>
bool closes(const QPointer<Dialog> &dialog)
{
    return waitUntil([&] { return !dialog || !dialog->isVisible(); });
}

} // namespace

} // namespace tst_backupmodule
// Stands outside the namespace because it specialises a Qt template. It lets the tab be a column
// of the test table.
Q_DECLARE_METATYPE(korvane::BackupTab)
namespace tst_backupmodule {

// Each test builds its own Fixture, so records, scripted answers and notices don't carry over. The
// form tests share one path: open the form, fill its named parts, press save, then look at the
// notice shown and at the body the local server received.
class TestBackupModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With local time set to UTC the cards show the hours as they stand in the records: 09:00Z
    // reads 09:00.
    void initTestCase() { useTimeZone("UTC"); }
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and returned early, so a dialog left open can't be found by the next test.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void primaryButtonByTab_data();
    void primaryButtonByTab();
    void readerHasNoActions();
    void cards();
    void tabsOnlySwitch();
    void destinationBodies_data();
    void destinationBodies();
    void destinationKeysEmptiedOnClose();
    void policyBodies_data();
    void policyBodies();
    void runBodies_data();
    void runBodies();
    void saveRetriedAfterLostAnswerKeepsItsKeys_data();
    void saveRetriedAfterLostAnswerKeepsItsKeys();
    void drillWithoutNote();
    void changesRefusedOffline();
    void reachedAsANewUser();
    void screenshots();
};

void TestBackupModule::primaryButtonByTab_data()
{
    QTest::addColumn<BackupTab>("tab");
    QTest::addColumn<bool>("destinations");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    // A run and a plan both need a destination, so their buttons are disabled without one. The
    // destinations tab is where the first one is added, so its button stays enabled.
    QTest::newRow("runs, no destination") << BackupTab::Runs << false << "Şimdi Yedekle" << false;
    QTest::newRow("plans, no destination") << BackupTab::Policies << false << "Plan Oluştur" << false;
    QTest::newRow("destinations, none yet") << BackupTab::Destinations << false << "Yedek Hedefi Ekle" << true;
    QTest::newRow("runs") << BackupTab::Runs << true << "Şimdi Yedekle" << true;
    QTest::newRow("plans") << BackupTab::Policies << true << "Plan Oluştur" << true;
}

void TestBackupModule::primaryButtonByTab()
{
    QFETCH(BackupTab, tab);
    QFETCH(bool, destinations);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    Fixture f(kManager, destinations);
    BackupModule *screen = f.screen();
    screen->choose(tab);
    PanelPrimaryButton *button = screen->primaryButton();
    QVERIFY(button);
    QVERIFY(button->isVisibleTo(screen));
    QCOMPARE(button->text(), label);
    QCOMPARE(button->isEnabled(), enabled);
    // The screen may hold several filled buttons, so the visible ones are counted: exactly one may
    // show on the chosen tab. isVisibleTo() asks about visibility relative to the screen, whether
    // or not the window itself is shown.
    int shown = 0;
    for (PanelPrimaryButton *any : screen->findChildren<PanelPrimaryButton *>())
        shown += any->isVisibleTo(screen) ? 1 : 0;
    QCOMPARE(shown, 1);
}

void TestBackupModule::readerHasNoActions()
{
    // The records are the same as a manager sees. Runs r1 and r2 would carry the restore-test
    // button there, so its absence here comes from the missing backup.manage right alone.
    Fixture f(kReader);
    BackupModule *screen = f.screen();
    QVERIFY(!screen->primaryButton());
    for (PanelPrimaryButton *any : screen->findChildren<PanelPrimaryButton *>())
        QVERIFY(!any->isVisibleTo(screen));
    for (BackupRunCard *card : screen->runCards())
        QVERIFY(!card->drillButton());
}

void TestBackupModule::cards()
{
    Fixture f;
    BackupModule *screen = f.screen();
    const std::vector<BackupRunCard *> runs = screen->runCards();
    // Checked before any indexing: QCOMPARE leaves the test on failure, so the lines below can't
    // read past the end.
    QCOMPARE(runs.size(), std::size_t(4));
    QCOMPARE(runs[0]->texts().heading, QStringLiteral("Korvane Yerel • Gerçek Yedek"));
    QCOMPARE(runs[0]->badge()->text(), QStringLiteral("Tamamlandı"));
    // Sizes count in steps of 1024: 5368709120 / 1024 / 1024 / 1024 = 5.00.
    QCOMPARE(runs[0]->sizeLabel()->text(), QStringLiteral("Boyut: 5.00 GB"));
    // r2 has no startedAt, so its createdAt stands as the start, and the missing end shows as a
    // dash.
    QCOMPARE(runs[1]->texts().times, QStringLiteral("Başlangıç: 03.03.2026 09:00 • Bitiş: -"));
    QVERIFY(!runs[1]->sizeLabel());
    QCOMPARE(runs[2]->texts().error, QStringLiteral("Bucket erişimi reddedildi."));
    // Exact statuses only: a lower-case one shows its label but takes no restore test.
    QCOMPARE(runs[3]->badge()->text(), QStringLiteral("Tamamlandı"));
    // Finished and simulated runs can take a restore test; the failed one and the one with the
    // lower-case status can't.
    QVERIFY(runs[0]->drillButton() && runs[1]->drillButton());
    QVERIFY(!runs[2]->drillButton() && !runs[3]->drillButton());
    QCOMPARE(runs[0]->drillButton()->text(), QStringLiteral("Kurtarma Testi Sonucu Kaydet"));

    screen->choose(BackupTab::Policies);
    QCOMPARE(screen->policyCards()[0]->badge()->text(), QStringLiteral("Aktif"));
    QCOMPARE(screen->policyCards()[1]->badge()->text(), QStringLiteral("Pasif"));
    screen->choose(BackupTab::Destinations);
    QCOMPARE(screen->destinationCards()[1]->texts().credentials, QStringLiteral("Kimlik bilgileri şifreli kayıtlı"));

    // The run cards were fetched before the tabs changed and are used again here, so switching
    // tabs must hide the lists and not rebuild them. click() works on a button that is hidden at
    // the moment, as long as it is enabled.
    runs[0]->drillButton()->click();
    QVERIFY(ModuleTestFixture::awaitDialog<RestoreDrillDialog>());
}

void TestBackupModule::tabsOnlySwitch()
{
    Fixture f;
    BackupModule *screen = f.screen();
    QCOMPARE(screen->tab(), BackupTab::Runs);
    QVERIFY(screen->list(BackupTab::Runs)->isVisibleTo(screen));
    // The chips stand in the order of the tabs, and index 2 is the destinations.
    screen->tabs()->chips()[2]->click();
    QCOMPARE(screen->tab(), BackupTab::Destinations);
    QVERIFY(screen->list(BackupTab::Destinations)->isVisibleTo(screen));
    QVERIFY(!screen->list(BackupTab::Runs)->isVisibleTo(screen));
    // Waiting for the client first gives a request started by the tab switch time to reach the
    // server. Without the wait the empty list below could pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());

    // "Yenile" reads the three lists at once.
    screen->refreshButton()->click();
    // Both conditions are needed: three requests may have arrived while their answers are still on
    // the way, and the loading flag has to fall again after them.
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 3 && !f.people().backupLoading.get(); }));
}

void TestBackupModule::destinationBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("body"); // "" when refused

    // The bucket is typed in for this row as well, yet "config" has to stay empty: S3 values don't
    // leak into a local destination.
    QTest::newRow("local") << "LOCAL"
                           << "Günlük Yedek"
                           << "kova"
                           << R"({"name":"Günlük Yedek","providerCode":"LOCAL","config":{}})";
    // The test types a single space as the region, and the form is expected to send us-east-1 in
    // its place.
    QTest::newRow("S3 with a blank region")
        << "S3_COMPATIBLE"
        << "Bulut"
        << "kova"
        << R"({"name":"Bulut","providerCode":"S3_COMPATIBLE","config":{"endpoint":"https://s3.local","bucket":"kova",)"
           R"("region":"us-east-1"},"credentials":{"accessKeyId":"AK-1","secretAccessKey":"SK-1"}})";
    QTest::newRow("one character") << "LOCAL"
                                   << "Y"
                                   << ""
                                   << "";
    // The bucket is a single space, so this row fails if the form only checks for an empty string
    // and doesn't trim.
    QTest::newRow("S3 without a bucket") << "S3_COMPATIBLE"
                                         << "Bulut"
                                         << " "
                                         << "";
}

void TestBackupModule::destinationBodies()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, bucket);
    QFETCH(QString, body);
    Fixture f;
    BackupModule *screen = f.screen();
    QPointer<BackupDestinationDialog> dialog = screen->openDestination();
    QVERIFY(!namedPart<QWidget>(dialog, "backupS3Fields")->isVisibleTo(dialog));
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupS3Region")->text(), QStringLiteral("us-east-1"));
    // The S3 fields are filled before LOCAL is chosen back: kept, never sent.
    pick(namedPart<QComboBox>(dialog, "backupDestinationKind"), "S3_COMPATIBLE");
    QVERIFY(namedPart<QWidget>(dialog, "backupS3Fields")->isVisibleTo(dialog));
    // Any echo mode but Normal will do, as the point is that the key can't be read on the screen.
    QVERIFY(namedPart<PanelTextField>(dialog, "backupS3AccessKey")->lineEdit()->echoMode() != QLineEdit::Normal);
    namedPart<PanelTextField>(dialog, "backupS3Endpoint")->setText(QStringLiteral("https://s3.local"));
    namedPart<PanelTextField>(dialog, "backupS3Bucket")->setText(bucket);
    namedPart<PanelTextField>(dialog, "backupS3Region")->setText(QStringLiteral(" "));
    namedPart<PanelTextField>(dialog, "backupS3AccessKey")->setText(QStringLiteral("AK-1"));
    namedPart<PanelTextField>(dialog, "backupS3SecretKey")->setText(QStringLiteral("SK-1"));
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid throughout pick(). Kept in a variable for later use, the pointer would dangle.
    pick(namedPart<QComboBox>(dialog, "backupDestinationKind"), kind.toLatin1().constData());
    namedPart<PanelTextField>(dialog, "backupDestinationName")->setText(name);
    dialog->saveButton()->click();

    // A refused form shows one warning, stays open with what was typed, and sends nothing.
    if (body.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                     QStringLiteral("Yedek hedefi bilgilerini eksiksiz girin.")}));
        QVERIFY(dialog->isVisible());
        QVERIFY(f.changes().isEmpty());
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE(f.changes().size(), 1);
    // Parsing the expected text and dumping it again only evens out its spacing; what is compared
    // is the exact bytes that were sent.
    QCOMPARE(f.changes().front().body, QByteArray::fromStdString(Json::parse(body.toStdString()).dump()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Yedek Hedefi Oluşturuldu"));
}

void TestBackupModule::destinationKeysEmptiedOnClose()
{
    Fixture f;
    BackupModule *screen = f.screen();
    QPointer<BackupDestinationDialog> dialog = screen->openDestination();
    pick(namedPart<QComboBox>(dialog, "backupDestinationKind"), "S3_COMPATIBLE");
    namedPart<PanelTextField>(dialog, "backupS3AccessKey")->setText(QStringLiteral("AK-1"));
    namedPart<PanelTextField>(dialog, "backupS3SecretKey")->setText(QStringLiteral("SK-1"));
    // No event loop turn is awaited between this click and the checks below, so the fields must be
    // emptied within the click itself and the dialog deleted only later.
    dialog->cancelButton()->click();
    // Emptied as it closes, before it is deleted.
    QVERIFY(dialog);
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupS3AccessKey")->text(), QString());
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupS3SecretKey")->text(), QString());
    QVERIFY(closes(dialog));
}

void TestBackupModule::policyBodies_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("retention");
    QTest::addColumn<QString>("body"); // "" when refused

    // An hourly plan has no hour of the day, so "hourUtc" is left out altogether and not sent as
    // null.
    QTest::newRow("hourly") << "HOURLY"
                            << ""
                            << "7"
                            << R"({"destinationId":"d1","name":"Plan","frequency":"HOURLY","retentionDays":7,)"
                               R"("enabled":true})";
    QTest::newRow("daily") << "DAILY"
                           << "3"
                           << "30"
                           << R"({"destinationId":"d1","name":"Plan","frequency":"DAILY","hourUtc":3,)"
                              R"("retentionDays":30,"enabled":true})";
    // The hour and the retention repeat what the form opens with, and the weekday is not touched
    // at all, so its default goes out as 0.
    QTest::newRow("weekly at its defaults")
        << "WEEKLY"
        << "2"
        << "30"
        << R"({"destinationId":"d1","name":"Plan","frequency":"WEEKLY","hourUtc":2,"weekdayUtc":0,"retentionDays":30,)"
           R"("enabled":true})";
    QTest::newRow("retention 0") << "DAILY"
                                 << "2"
                                 << "0"
                                 << "";
    // Hours run from 0 to 23, so 24 is the first one refused at the upper end and -1 the first
    // below the lower.
    QTest::newRow("hour 24") << "DAILY"
                             << "24"
                             << "30"
                             << "";
    QTest::newRow("hour -1") << "WEEKLY"
                             << "-1"
                             << "30"
                             << "";
    // A number that isn't whole is refused and not cut down to 2.
    QTest::newRow("hour 2.5") << "DAILY"
                              << "2.5"
                              << "30"
                              << "";
}

void TestBackupModule::policyBodies()
{
    QFETCH(QString, frequency);
    QFETCH(QString, hour);
    QFETCH(QString, retention);
    QFETCH(QString, body);
    Fixture f;
    BackupModule *screen = f.screen();
    screen->choose(BackupTab::Policies);
    // The form is opened by the button here and not by openPolicy(), so this also shows that the
    // filled button follows the chosen tab.
    screen->primaryButton()->click();
    QPointer<BackupPolicyDialog> dialog = ModuleTestFixture::awaitDialog<BackupPolicyDialog>();
    QVERIFY(dialog);
    QCOMPARE(namedPart<QComboBox>(dialog, "backupPolicyDestination")->currentData().toString(), QStringLiteral("d1"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupPolicyHour")->text(), QStringLiteral("2"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupPolicyRetention")->text(), QStringLiteral("30"));
    pick(namedPart<QComboBox>(dialog, "backupPolicyFrequency"), frequency.toLatin1().constData());
    // The hour field belongs to every frequency but the hourly one, and the weekday box to the
    // weekly one only.
    QCOMPARE(namedPart<PanelTextField>(dialog, "backupPolicyHour")->isVisibleTo(dialog), frequency != u"HOURLY");
    QCOMPARE(namedPart<QWidget>(dialog, "backupPolicyWeekdayBox")->isVisibleTo(dialog), frequency == u"WEEKLY");
    namedPart<PanelTextField>(dialog, "backupPolicyName")->setText(QStringLiteral("Plan"));
    // For an hourly plan the hidden field keeps its default of 2, and the expected body shows that
    // this value isn't sent.
    if (frequency != u"HOURLY")
        namedPart<PanelTextField>(dialog, "backupPolicyHour")->setText(hour);
    namedPart<PanelTextField>(dialog, "backupPolicyRetention")->setText(retention);
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front().message,
                 QStringLiteral("Plan adı, hedef ve geçerli zaman/saklama bilgileri zorunludur."));
        QVERIFY(f.changes().isEmpty());
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE(f.changes().front().body, QByteArray::fromStdString(Json::parse(body.toStdString()).dump()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Yedekleme Planı Oluşturuldu"));
}

void TestBackupModule::runBodies_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("saveText");
    QTest::addColumn<QString>("body"); // without its runKey
    QTest::newRow("real, no plan") << ""
                                   << "REAL"
                                   << "Yedeklemeyi Başlat"
                                   << R"({"destinationId":"d2","mode":"REAL"})";
    // Only a simulation carries allowSimulationInProduction. The plan p1 names the other
    // destination, yet d2, picked before it, is what has to be sent.
    QTest::newRow("simulation of a plan")
        << "p1"
        << "SIMULATE"
        << "Simülasyonu Başlat"
        << R"({"destinationId":"d2","policyId":"p1","mode":"SIMULATE","allowSimulationInProduction":true})";
}

void TestBackupModule::runBodies()
{
    QFETCH(QString, plan);
    QFETCH(QString, mode);
    QFETCH(QString, saveText);
    QFETCH(QString, body);
    Fixture f;
    BackupModule *screen = f.screen();
    QPointer<BackupRunDialog> dialog = screen->openRun();
    QCOMPARE(namedPart<QComboBox>(dialog, "backupRunPolicy")->currentText(), QStringLiteral("Plansız manuel yedek"));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Yedeklemeyi Başlat"));
    pick(namedPart<QComboBox>(dialog, "backupRunDestination"), "d2");
    // With no plan in the row the box is left alone, so it stays on its first entry, the manual
    // backup, and the body has no policyId.
    if (!plan.isEmpty())
        pick(namedPart<QComboBox>(dialog, "backupRunPolicy"), plan.toLatin1().constData());
    pick(namedPart<QComboBox>(dialog, "backupRunMode"), mode.toLatin1().constData());
    QCOMPARE(dialog->saveButton()->text(), saveText);
    dialog->saveButton()->click();

    QVERIFY(closes(dialog));
    Json sent = f.changes().front().json();
    // The run key differs with each run, so only its length is checked: 36 characters, as in a
    // UUID written with hyphens. It is then taken out so that the rest can be compared with the
    // fixed body.
    QCOMPARE(QString::fromStdString(jsonText(sent["runKey"])).size(), 36);
    sent.erase("runKey");
    QCOMPARE_JSON(sent, Json::parse(body.toStdString()));
    // A started run makes the screen read the runs again, and this waits for that one read.
    QVERIFY(waitUntil([&] { return f.readsOf(kRuns) == 1; }));
}

void TestBackupModule::saveRetriedAfterLostAnswerKeepsItsKeys_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("unknownTitle");
    // The run has a title of its own for the unknown outcome; the other three forms share one.
    QTest::newRow("run") << "run" << kRuns << "Yedekleme Sonucu Bilinmiyor";
    QTest::newRow("destination") << "destination" << kBackups + QStringLiteral("/destinations")
                                 << "İşlem Sonucu Bilinmiyor";
    QTest::newRow("policy") << "policy" << kBackups + QStringLiteral("/policies") << "İşlem Sonucu Bilinmiyor";
    QTest::newRow("restore drill") << "drill" << kBackups + QStringLiteral("/restore-drills")
                                   << "İşlem Sonucu Bilinmiyor";
}

// The first press times out: the form stays and says the outcome is not known; the second press
// is the same save to the server, under the same keys.
void TestBackupModule::saveRetriedAfterLostAnswerKeepsItsKeys()
{
    QFETCH(QString, form);
    QFETCH(QString, path);
    QFETCH(QString, unknownTitle);
    Fixture f;
    // The client gives up after 400 ms while the answer is held for 1500 ms. The request has
    // reached the server by then, so the save may have happened although the form can't tell.
    f.api->setDefaultTimeoutMs(400);
    ScriptedAnswer late = envelopeOk(Json{{"id", "x9"}});
    late.delayMs = 1500;
    f.server.on("POST", apiRoute(path), late);
    // Answers for the same route are used in turn: the late one for the first press, this prompt
    // one for the second.
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "x9"}}));
    BackupModule *screen = f.screen();
    // Held by the base type so that the four forms share the steps below.
    QPointer<FormDialog> dialog;
    if (form == u"run") {
        // The run form can be saved just as it opens; the destination and the plan need a name
        // first, or they would be refused before anything is sent.
        dialog = screen->openRun();
    } else if (form == u"destination") {
        auto *destination = screen->openDestination();
        namedPart<PanelTextField>(destination, "backupDestinationName")->setText(QStringLiteral("Yerel Yedek"));
        dialog = destination;
    } else if (form == u"policy") {
        auto *policy = screen->openPolicy();
        namedPart<PanelTextField>(policy, "backupPolicyName")->setText(QStringLiteral("Plan"));
        dialog = policy;
    } else {
        // The second run is a simulated one, which takes a restore test.
        dialog = screen->openDrill(kRunRows[1]);
    }
    dialog->saveButton()->click();
    // Caught while the request is still on the way, since the button's text below is only there
    // during a save.
    QVERIFY(waitUntil([&] { return dialog->saving(); }));
    // A run is started, not saved.
    if (form == u"run")
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Başlatılıyor..."));

    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, unknownTitle);
    QVERIFY(waitUntil([&] { return !dialog->saving(); }));
    // The runs are read again before the user can press once more.
    if (form == u"run")
        QCOMPARE(f.readsOf(kRuns), 1);
    QVERIFY(dialog->isVisible());
    // The connection is seen again (a read gets through) before the user presses once more.
    awaitTask(f.people().loadBackupRuns());
    dialog->saveButton()->click();

    QVERIFY(closes(dialog));
    const QList<RecordedRequest> saves = f.server.requestsTo("POST", apiRoute(path));
    QCOMPARE(saves.size(), 2);
    // For a run the body holds the runKey as well, so equal bodies mean the second press did not
    // make a new one.
    QCOMPARE_JSON(saves[0].json(), saves[1].json());
    // Checked first because two missing headers would compare as equal and let the next line pass.
    QVERIFY(!saves[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(saves[0].header("Idempotency-Key"), saves[1].header("Idempotency-Key"));
}

void TestBackupModule::drillWithoutNote()
{
    Fixture f;
    BackupModule *screen = f.screen();
    QPointer<RestoreDrillDialog> dialog = screen->openDrill(kRunRows[1]);
    QCOMPARE(namedPart<QComboBox>(dialog, "restoreDrillResult")->currentData().toString(), QStringLiteral("SUCCEEDED"));
    // A note of spaces only counts as no note: the body expected below has no such member, not an
    // empty one.
    namedPart<PanelTextField>(dialog, "restoreDrillNote")->setText(QStringLiteral("  "));
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(R"({"backupRunId":"r2","status":"SUCCEEDED"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kurtarma Testi Kaydedildi"));
    QVERIFY(waitForClientIdle(*f.api));
    // One request in all is the save itself: a recorded restore test doesn't read any list again.
    // The wait above gives such a read time to show up.
    QCOMPARE(f.server.requests().size(), 1);
}

void TestBackupModule::changesRefusedOffline()
{
    Fixture f;
    BackupModule *screen = f.screen();
    // The connection is dropped only after the screen is up, so the form opens as usual and the
    // refusal comes at the save.
    f.goOffline();
    QPointer<BackupRunDialog> dialog = screen->openRun();
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // Nothing may be kept for sending later: a backup started by surprise once the connection
    // returns is not what the user asked for.
    QVERIFY(f.outboxBodies().empty());
}

void TestBackupModule::reachedAsANewUser()
{
    Fixture f;
    // The screen has to come up in the default frame, in the professional one, and by the user's
    // own ways in: the sidebar and the quick command.
    QVERIFY(f.switchShows<BackupModule>(QStringLiteral("yedek")));
    QVERIFY(f.switchShows<BackupModule>(QStringLiteral("yedek"), PanelFrameKind::professional));
    QVERIFY(
        reachedFromSidebarAndQuickCommand<BackupModule>(f, QStringLiteral("yedek"), QStringLiteral("Veri Yedekleme")));
}

void TestBackupModule::screenshots()
{
    Fixture f;
    // Opened through the panel's own module key and not placed by hand as in Fixture::screen(), so
    // the pictures show the page around the screen too.
    auto *screen = f.openModule<BackupModule>(QStringLiteral("yedek"));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("backup-runs"), QSize(620, 900)));
    screen->choose(BackupTab::Policies);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("backup-policies"), QSize(620, 900)));
    screen->choose(BackupTab::Destinations);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("backup-destinations"), QSize(620, 900)));
    // The form opens with its S3 fields hidden, so the kind is picked before the picture is taken.
    QVERIFY(shootInBothThemes(QStringLiteral("backup-destination-s3"), [&] {
        BackupDestinationDialog *dialog = screen->openDestination();
        pick(namedPart<QComboBox>(dialog, "backupDestinationKind"), "S3_COMPATIBLE");
        return dialog;
    }));
    // Weekly is the frequency that shows both the hour and the weekday, so this picture holds the
    // fullest form.
    QVERIFY(shootInBothThemes(QStringLiteral("backup-policy-weekly"), [&] {
        BackupPolicyDialog *dialog = screen->openPolicy();
        pick(namedPart<QComboBox>(dialog, "backupPolicyFrequency"), "WEEKLY");
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("backup-run"), [&] { return screen->openRun(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("backup-drill"), [&] { return screen->openDrill(kRunRows[0]); }));
    // This has to come last: the pictures before it need the records. With no destinations left,
    // the empty runs tab also shows its button disabled.
    f.people().backupDestinations.assign({});
    f.people().backupRuns.assign({});
    screen->choose(BackupTab::Runs);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("backup-runs-empty")));
}

KORVANE_TEST_MAIN(TestBackupModule)

} // namespace tst_backupmodule
#include "tst_backupmodule.moc"
