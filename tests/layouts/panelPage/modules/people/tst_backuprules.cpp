// The backup screen's decisions: the tab's filled button, the size of a backup file, the card
// lines, which runs take a restore-test record, the checks of the destination and plan forms and
// the bodies they send.
#include "layouts/panelPage/modules/people/backupRules.h"

#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_backuprules {

using namespace korvane;

namespace {

// The JSON is compared as compact text, so the expected bodies fix the order of the keys as well
// as their values. That order is not alphabetical (name, providerCode, config), so Json has to
// keep the order in which members were added.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

} // namespace

} // namespace tst_backuprules
// The macro specialises a Qt template and has to stand in the global namespace, which is why the
// test namespace is closed above and opened again below. Without it BackupTab could not be a
// column of a data table or be read by QFETCH.
Q_DECLARE_METATYPE(korvane::BackupTab)
namespace tst_backuprules {

// Qt Test runs each slot that has a partner ending in _data once per row of that partner's table.
// The class is declared in a .cpp file, so the moc output has to be included at the end of it for
// Q_OBJECT to link.
class TestBackupRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The records carry UTC times such as 02:00Z, and the
    // expected card lines show the same clock time, which holds on any machine only when the local
    // zone is fixed.
    void initTestCase() { test::useTimeZone("UTC"); }
    void primaryAction_data();
    void primaryAction();
    void sizeText_data();
    void sizeText();
    void runTexts();
    void drillOnlyForExactStatuses_data();
    void drillOnlyForExactStatuses();
    void policyAndDestinationTexts();
    void policyShown_data();
    void policyShown();
    void destinationBodies_data();
    void destinationBodies();
    void policyChecks_data();
    void policyChecks();
    void policyBodies_data();
    void policyBodies();
};

void TestBackupRules::primaryAction_data()
{
    QTest::addColumn<BackupTab>("tab");
    QTest::addColumn<bool>("destinations");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    // A missing destination keeps the label and only disables the button, so the user still sees
    // what the tab is for.
    QTest::newRow("runs without a destination") << BackupTab::Runs << false << "Şimdi Yedekle" << false;
    QTest::newRow("runs") << BackupTab::Runs << true << "Şimdi Yedekle" << true;
    QTest::newRow("plans without a destination") << BackupTab::Policies << false << "Plan Oluştur" << false;
    // Adding a destination cannot depend on already having one, so this tab stays enabled while
    // the flag is false.
    QTest::newRow("destinations always") << BackupTab::Destinations << false << "Yedek Hedefi Ekle" << true;
}

void TestBackupRules::primaryAction()
{
    QFETCH(BackupTab, tab);
    QFETCH(bool, destinations);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    // The result is compared as one value, so a right label with a wrong enabled state fails too.
    QCOMPARE(backupPrimaryAction(tab, destinations), (BackupPrimaryAction{label, enabled}));
}

void TestBackupRules::sizeText_data()
{
    // The column holds JSON text and not a number, so a row can also pass a quoted figure or a
    // word, as the server's record might.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << "0"
                             << "0 B";
    // Units change at 1024, not 1000: 1023 is still written in bytes without decimals, and the
    // next row is the first in kilobytes.
    QTest::newRow("just under a kilobyte") << "1023"
                                           << "1023 B";
    QTest::newRow("one kilobyte") << "1024"
                                  << "1.0 KB";
    // 1536 / 1024 = 1.5.
    QTest::newRow("one and a half") << "1536"
                                    << "1.5 KB";
    // The inner quotes make this a JSON string. Its digits are still read as a number: 2048 / 1024
    // = 2.0.
    QTest::newRow("numeric text") << R"("2048")"
                                  << "2.0 KB";
    // 1024 × 1024 = 1048576. From megabytes on the text has two decimals, while kilobytes have
    // one.
    QTest::newRow("a megabyte") << "1048576"
                                << "1.00 MB";
    // 5 × 1024³ = 5368709120, which does not fit in 32 bits, so this row also fails if the size
    // passes through a plain int.
    QTest::newRow("five gigabytes") << "5368709120"
                                    << "5.00 GB";
    // 1126 / 1024 = 1.0996, so the text is rounded to 1.1 and not cut to 1.0.
    QTest::newRow("one decimal") << "1126"
                                 << "1.1 KB";
    // A string without a number in it counts as zero and does not throw.
    QTest::newRow("unreadable") << R"("çok")"
                                << "0 B";
}

void TestBackupRules::sizeText()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(backupSizeText(Json::parse(value.toStdString())), text);
}

void TestBackupRules::runTexts()
{
    const BackupRunTexts full = backupRunTexts(Json::parse(
        R"({"status":"FAILED","mode":"REAL","destinationName":"Gece","createdAt":"2026-03-01T02:00:00Z",
            "finishedAt":"2026-03-01T02:10:00Z","sizeBytes":1536,"errorMessage":"  Disk dolu "})"));
    // In order: title, status, times, size, error. The error text arrives padded and is shown
    // trimmed.
    QCOMPARE(full, (BackupRunTexts{QStringLiteral("Gece • Gerçek Yedek"), QStringLiteral("Başarısız"),
                                   QStringLiteral("Başlangıç: 01.03.2026 02:00 • Bitiş: 01.03.2026 02:10"),
                                   QStringLiteral("Boyut: 1.5 KB"), QStringLiteral("Disk dolu")}));
    // No size key: no size line; a simulation says so.
    const BackupRunTexts bare = backupRunTexts(Json::parse(R"({"mode":"SIMULATE","status":"SIMULATED"})"));
    // Missing parts are handled in two ways. The destination name and the times keep their place
    // with a dash, while the size and the error become empty strings. An absent size therefore
    // differs from a size of 0, which reads "0 B".
    QCOMPARE(bare, (BackupRunTexts{QStringLiteral("- • Simülasyon"), QStringLiteral("Simülasyon Tamamlandı"),
                                   QStringLiteral("Başlangıç: - • Bitiş: -"), QString(), QString()}));
}

void TestBackupRules::drillOnlyForExactStatuses_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("drill");
    QTest::newRow("succeeded") << R"({"status":"SUCCEEDED"})" << true;
    QTest::newRow("simulated") << R"({"status":"SIMULATED"})" << true;
    // The status is matched as it stands, without trimming or case folding, so this row and the
    // padded one are refused although a person would read them as succeeded.
    QTest::newRow("lower case") << R"({"status":"succeeded"})" << false;
    QTest::newRow("padded") << R"({"status":" SUCCEEDED"})" << false;
    QTest::newRow("running") << R"({"status":"RUNNING"})" << false;
    // A record without a status is an ordinary "no", not an error.
    QTest::newRow("none") << R"({})" << false;
}

void TestBackupRules::drillOnlyForExactStatuses()
{
    QFETCH(QString, run);
    QFETCH(bool, drill);
    QCOMPARE(backupRunTakesDrill(Json::parse(run.toStdString())), drill);
}

void TestBackupRules::policyAndDestinationTexts()
{
    // Only the boolean true is "Aktif".
    const BackupPolicyTexts policy = backupPolicyTexts(Json::parse(
        R"({"name":"Gece","enabled":"true","frequency":"WEEKLY","destinationName":"Yerel","retentionDays":30})"));
    // The record has the text "true" and not the boolean, so the plan reads as passive. It has no
    // nextRunAt or last run either, and backupPolicyTexts alone does not work one out;
    // backupPolicyShown does that in the policyShown test.
    QCOMPARE(policy, (BackupPolicyTexts{QStringLiteral("Gece"), QStringLiteral("Pasif"),
                                        QStringLiteral("Haftalık • Yerel • 30 gün saklama"),
                                        QStringLiteral("Sonraki: - • Son çalıştırma: -")}));
    // Every part of the summary keeps its place when its value is missing, even the retention,
    // whose unit stays behind the dash.
    QCOMPARE(backupPolicyTexts(Json::parse(R"({"enabled":true})")).summary, QStringLiteral("- • - • - gün saklama"));
    QCOMPARE(backupDestinationTexts(Json::parse(
                 R"({"name":"Bulut","providerCode":"S3_COMPATIBLE","hasCredentials":true,"status":"ACTIVE"})")),
             (BackupDestinationTexts{QStringLiteral("Bulut"), QStringLiteral("S3 Uyumlu Bulut"),
                                     QStringLiteral("Kimlik bilgileri şifreli kayıtlı"), QStringLiteral("Aktif")}));
    // The record has no hasCredentials key. For a local destination that reads as nothing being
    // needed, not as something missing.
    QCOMPARE(backupDestinationTexts(Json::parse(R"({"providerCode":"LOCAL"})")).credentials,
             QStringLiteral("Harici kimlik bilgisi gerekmiyor"));
}

// A plan just made names its destination by id and has no next run from the server: the card
// names the destination and the next run its schedule gives, after Tuesday 15 December 2026
// 09:00 UTC. What the server says stands.
void TestBackupRules::policyShown_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("summary");

    // Each row puts its schedule in place of %1. The comma before the marker means the inserted
    // text must hold at least one member, or the JSON would not parse.
    const QString plan = QStringLiteral(R"({"destinationId":"d1","enabled":true,"retentionDays":30,%1})");
    // Weekdays count from Sunday as 0, so 1 is Monday. From Tuesday the 15th the next Monday is
    // six days on, the 21st.
    QTest::newRow("weekly, next Monday") << plan.arg(R"("frequency":"WEEKLY","hourUtc":3,"weekdayUtc":1)")
                                         << "Sonraki: 21.12.2026 03:00 • Son çalıştırma: -"
                                         << "Haftalık • Korvane Sunucusu • 30 gün saklama";
    // Weekday 2 is the current day, and 22:00 is still ahead of 09:00, so the run falls today.
    QTest::newRow("weekly, today but later") << plan.arg(R"("frequency":"WEEKLY","hourUtc":22,"weekdayUtc":2)")
                                             << "Sonraki: 15.12.2026 22:00 • Son çalıştırma: -"
                                             << "Haftalık • Korvane Sunucusu • 30 gün saklama";
    // The same weekday, but 08:00 has passed, so the run moves a full week: 15 + 7 = 22.
    QTest::newRow("weekly, today but gone") << plan.arg(R"("frequency":"WEEKLY","hourUtc":8,"weekdayUtc":2)")
                                            << "Sonraki: 22.12.2026 08:00 • Son çalıştırma: -"
                                            << "Haftalık • Korvane Sunucusu • 30 gün saklama";
    // Qt numbers Sunday 7 while the record uses 0, so a direct comparison with QDate::dayOfWeek
    // would miss this day. The right answer is five days on, the 20th.
    QTest::newRow("weekly on Sunday") << plan.arg(R"("frequency":"WEEKLY","hourUtc":0,"weekdayUtc":0)")
                                      << "Sonraki: 20.12.2026 00:00 • Son çalıştırma: -"
                                      << "Haftalık • Korvane Sunucusu • 30 gün saklama";
    QTest::newRow("daily, later today") << plan.arg(R"("frequency":"DAILY","hourUtc":10)")
                                        << "Sonraki: 15.12.2026 10:00 • Son çalıştırma: -"
                                        << "Günlük • Korvane Sunucusu • 30 gün saklama";
    // The hour equals the present moment exactly. The next run has to be later than now, so 09:00
    // today does not count and the answer is the 16th.
    QTest::newRow("daily, tomorrow") << plan.arg(R"("frequency":"DAILY","hourUtc":9)")
                                     << "Sonraki: 16.12.2026 09:00 • Son çalıştırma: -"
                                     << "Günlük • Korvane Sunucusu • 30 gün saklama";
    // An hourly plan has no hourUtc. The next run is the next full hour, and since it is exactly
    // 09:00 that is 10:00.
    QTest::newRow("hourly") << plan.arg(R"("frequency":"HOURLY")") << "Sonraki: 15.12.2026 10:00 • Son çalıştırma: -"
                            << "Saatlik • Korvane Sunucusu • 30 gün saklama";
    // Both values could have been worked out differently here: the schedule alone would give
    // 16.12.2026 02:00 and the list would name d1 "Korvane Sunucusu". The values in the record
    // win.
    QTest::newRow("the server's own next run and name stand")
        << plan.arg(R"("frequency":"DAILY","hourUtc":2,"nextRunAt":"2026-12-20T02:00:00Z","destinationName":"Arşiv")")
        << "Sonraki: 20.12.2026 02:00 • Son çalıştırma: -"
        << "Günlük • Arşiv • 30 gün saklama";
    // The schedule is complete and would give a time, but a disabled plan will not run, so the
    // dash stays.
    QTest::newRow("switched off: no next run")
        << R"({"destinationId":"d1","enabled":false,"frequency":"DAILY","hourUtc":2})"
        << "Sonraki: - • Son çalıştırma: -"
        << "Günlük • Korvane Sunucusu • - gün saklama";
    // An unreadable hour leaves the next run open. Falling back to hour 0 would show a time that
    // nobody chose.
    QTest::newRow("an hour that does not read")
        << plan.arg(R"("frequency":"DAILY","hourUtc":"yarın")") << "Sonraki: - • Son çalıştırma: -"
        << "Günlük • Korvane Sunucusu • 30 gün saklama";
    // The two additions are independent: an unknown destination id leaves a dash for the name, and
    // the next run is still worked out.
    QTest::newRow("a destination not listed")
        << R"({"destinationId":"d9","enabled":true,"frequency":"DAILY","hourUtc":10})"
        << "Sonraki: 15.12.2026 10:00 • Son çalıştırma: -"
        << "Günlük • - • - gün saklama";
}

void TestBackupRules::policyShown()
{
    QFETCH(QString, policy);
    QFETCH(QString, times);
    QFETCH(QString, summary);
    const std::vector<Json> destinations{Json{{"id", "d1"}, {"name", "Korvane Sunucusu"}}};
    // The present moment is passed in and not read from the clock, so the expected dates stay
    // right on any day the test runs.
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC);
    // Two steps, as the card needs them: backupPolicyShown fills in the missing name and next run
    // in the record, then backupPolicyTexts turns that record into lines.
    const BackupPolicyTexts texts =
        backupPolicyTexts(backupPolicyShown(Json::parse(policy.toStdString()), destinations, now));
    QCOMPARE(texts.times, times);
    QCOMPARE(texts.summary, summary);
}

void TestBackupRules::destinationBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("body"); // "" when refused

    // The test gives every draft an endpoint and keys. For a local destination none of them may
    // reach the body: config stays an empty object and there is no credentials member.
    QTest::newRow("local ignores the S3 fields") << "LOCAL"
                                                 << " Yerel "
                                                 << "kova"
                                                 << ""
                                                 << R"({"name":"Yerel","providerCode":"LOCAL","config":{}})";
    // A region of blanks counts as not given and becomes us-east-1. The padded bucket, endpoint
    // and access key are sent trimmed.
    QTest::newRow("S3 with a blank region")
        << "S3_COMPATIBLE"
        << "Bulut"
        << " kova "
        << "  "
        << R"({"name":"Bulut","providerCode":"S3_COMPATIBLE","config":{"endpoint":"https://s3.local","bucket":"kova",)"
           R"("region":"us-east-1"},"credentials":{"accessKeyId":"AK","secretAccessKey":"SK"}})";
    // The length is judged after trimming: " Y " is three characters long but leaves one, which is
    // too short for a name.
    QTest::newRow("one character") << "LOCAL"
                                   << " Y "
                                   << ""
                                   << ""
                                   << "";
    // The name, endpoint, keys and region are all filled, so the blank bucket alone causes the
    // refusal.
    QTest::newRow("S3 without a bucket") << "S3_COMPATIBLE"
                                         << "Bulut"
                                         << " "
                                         << "eu"
                                         << "";
}

void TestBackupRules::destinationBodies()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, bucket);
    QFETCH(QString, region);
    QFETCH(QString, body);
    BackupDestinationDraft draft;
    draft.kind = kind;
    draft.name = name;
    draft.endpoint = QStringLiteral(" https://s3.local ");
    draft.bucket = bucket;
    draft.region = region;
    draft.accessKeyId = QStringLiteral(" AK ");
    draft.secretAccessKey = QStringLiteral("SK");
    // The body column does double duty: an empty one means that the form must be refused, any
    // other is the text expected from the builder.
    QCOMPARE(backupDestinationComplete(draft), !body.isEmpty());
    if (!body.isEmpty())
        QCOMPARE(dumped(backupDestinationBody(draft)), body);
}

void TestBackupRules::policyChecks_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("retention");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("days"); // retentionDays as sent when complete
    QTest::newRow("defaults") << "DAILY"
                              << "2"
                              << "30" << true << 30;
    // Zero days would keep nothing, so the retention has to be above zero.
    QTest::newRow("retention 0") << "DAILY"
                                 << "2"
                                 << "0" << false << 0;
    // Hours run from 0, as the Sunday row of policyShown_data shows with midnight, so 24 is one
    // past the end.
    QTest::newRow("hour 24") << "DAILY"
                             << "24"
                             << "30" << false << 0;
    QTest::newRow("hour -1") << "WEEKLY"
                             << "-1"
                             << "30" << false << 0;
    // A fraction is refused, not rounded to a whole hour.
    QTest::newRow("hour 2.5") << "DAILY"
                              << "2.5"
                              << "30" << false << 0;
    // The hour is checked only for frequencies that use it. A leftover 99 must not block a form
    // whose hour field the user cannot see.
    QTest::newRow("hourly ignores its hidden hour") << "HOURLY"
                                                    << "99"
                                                    << "7" << true << 7;
    // With the comma as decimal sign this reads as one and a half, which is not a whole number of
    // days. The empty hour plays no part, as the plan is hourly.
    QTest::newRow("retention in decimals") << "HOURLY"
                                           << ""
                                           << "1,5" << false << 0;
    // Typed as every figure is: a thousand days with its thousands point, not 1.
    QTest::newRow("retention of a thousand days") << "DAILY"
                                                  << "2"
                                                  << "1.000" << true << 1000;
    // The point groups thousands and the comma starts the decimals, so a point after a comma does
    // not read as a number. Refusing it avoids saving a wrong retention.
    QTest::newRow("retention written the English way") << "DAILY"
                                                       << "2"
                                                       << "1,000.0" << false << 0;
}

void TestBackupRules::policyChecks()
{
    QFETCH(QString, frequency);
    QFETCH(QString, hour);
    QFETCH(QString, retention);
    QFETCH(bool, complete);
    QFETCH(int, days);
    BackupPolicyDraft draft;
    // The destination and the name are valid in every row, so the frequency, hour and retention
    // alone decide the result.
    draft.destinationId = QStringLiteral("d1");
    draft.name = QStringLiteral("Gece");
    draft.frequency = frequency;
    draft.hour = hour;
    draft.retention = retention;
    QCOMPARE(backupPolicyComplete(draft), complete);
    // The body is compared only for an accepted draft. In the refused rows the days column is a
    // filler 0.
    if (complete)
        QCOMPARE(backupPolicyBody(draft)["retentionDays"].get<int>(), days);
    // The destination id is optional in the draft, and taking it away must refuse even the rows
    // that were complete a moment ago.
    draft.destinationId.reset();
    QVERIFY(!backupPolicyComplete(draft));
}

void TestBackupRules::policyBodies_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("body");
    QTest::newRow("hourly: no hour, no day")
        << "HOURLY"
        << R"({"destinationId":"d1","name":"Gece","frequency":"HOURLY","retentionDays":30,"enabled":true})";
    QTest::newRow("daily: the hour")
        << "DAILY"
        << R"({"destinationId":"d1","name":"Gece","frequency":"DAILY","hourUtc":2,"retentionDays":30,"enabled":true})";
    // The test sets no hour, weekday or retention, so the figures come from the draft's own start
    // values: hour 2, weekday 0 (Sunday), 30 days. The two rows above show which of them are left
    // out for other frequencies.
    QTest::newRow("weekly at its defaults")
        << "WEEKLY"
        << R"({"destinationId":"d1","name":"Gece","frequency":"WEEKLY","hourUtc":2,"weekdayUtc":0,"retentionDays":30,)"
           R"("enabled":true})";
}

void TestBackupRules::policyBodies()
{
    QFETCH(QString, frequency);
    QFETCH(QString, body);
    BackupPolicyDraft draft;
    draft.destinationId = QStringLiteral("d1");
    // The padding has to be gone from the body, where the name is "Gece".
    draft.name = QStringLiteral(" Gece ");
    draft.frequency = frequency;
    QCOMPARE(dumped(backupPolicyBody(draft)), body);
}

// These tests create no widget and wait for no event, so they run without an application object.
KORVANE_TEST_APPLESS_MAIN(TestBackupRules)

} // namespace tst_backuprules
#include "tst_backuprules.moc"
