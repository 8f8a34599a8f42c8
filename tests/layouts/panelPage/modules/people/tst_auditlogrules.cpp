// The audit log's texts and choices: who acted, the details line, the columns' shown texts and
// which block the screen shows while loading.
#include "layouts/panelPage/modules/people/auditLogRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_auditlogrules {

using namespace korvane;

} // namespace tst_auditlogrules
// This macro specialises a Qt template, so it has to stand at global scope. That is why the test
// namespace is closed before it and opened again after. The content rows need the type registered
// to be stored and fetched.
Q_DECLARE_METATYPE(korvane::AuditLogContent)
namespace tst_auditlogrules {

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without the
// suffix then runs once for each row. The expected texts are the Turkish ones the user reads, so a
// changed wording has to be changed here too.
class TestAuditLogRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void userText_data();
    void userText();
    void metadataText_data();
    void metadataText();
    void columns();
    void content_data();
    void content();
};

void TestAuditLogRules::initTestCase()
{
    // The event times are shown in local time; the rows are written for Istanbul (UTC+3).
    test::useTimeZone("Europe/Istanbul");
}

// The rows walk down a ladder: trimmed name and e-mail, whichever of the two is left, then userId,
// and at last the system text.
void TestAuditLogRules::userText_data()
{
    QTest::addColumn<Json>("event");
    QTest::addColumn<QString>("text");
    QTest::newRow("name and e-mail") << Json::parse(
        R"({"user":{"displayName":" Ayşe Kaya ","email":"ayse@ornek.com"}})")
                                     << QStringLiteral("Ayşe Kaya • ayse@ornek.com");
    QTest::newRow("e-mail only") << Json::parse(R"({"user":{"displayName":"  ","email":"ayse@ornek.com"}})")
                                 << QStringLiteral("ayse@ornek.com");
    QTest::newRow("name only") << Json::parse(R"({"user":{"displayName":"Ayşe Kaya"},"userId":"u1"})")
                               << QStringLiteral("Ayşe Kaya");
    QTest::newRow("blank user map falls to the identifier")
        << Json::parse(R"({"user":{"displayName":"","email":""},"userId":" u7 "})") << QStringLiteral("Kullanıcı: u7");
    QTest::newRow("no user, no identifier") << Json::parse(R"({"action":"X"})") << QStringLiteral("Sistem işlemi");
    // A null identifier counts as absent, while the empty string in a later row counts as present
    // and shows as a dash.
    QTest::newRow("null identifier is the system")
        << Json::parse(R"({"userId":null})") << QStringLiteral("Sistem işlemi");
    QTest::newRow("empty identifier") << Json::parse(R"({"userId":""})") << QStringLiteral("Kullanıcı: -");
    QTest::newRow("numeric identifier") << Json::parse(R"({"userId":42})") << QStringLiteral("Kullanıcı: 42");
    QTest::newRow("user that is not a map")
        << Json::parse(R"({"user":"ayse","userId":"u1"})") << QStringLiteral("Kullanıcı: u1");
}

void TestAuditLogRules::userText()
{
    QFETCH(Json, event);
    QFETCH(QString, text);
    QCOMPARE(auditUserText(event), text);
}

void TestAuditLogRules::metadataText_data()
{
    QTest::addColumn<Json>("event");
    QTest::addColumn<QString>("text");
    // Sorted by name, "mode" would come before "runId", so this row fails if the entries lose the
    // order they were written in.
    QTest::newRow("two entries in the map's order, names and codes as words")
        << Json::parse(R"({"metadata":{"runId":"r1","mode":"REAL"}})")
        << QStringLiteral("Çalışma No: r1 • Çalışma Türü: Gerçek Yedek");
    QTest::newRow("an amount as money") << Json::parse(R"({"metadata":{"amount":4887.71}})")
                                        << QStringLiteral("Tutar: ₺4.887,71");
    // The amount is a string here and still reads as a number: "1250.5" becomes 1.250,50. Its
    // currency comes from an entry that stands after it in the map, so the amount can't be
    // formatted from the entries already passed.
    QTest::newRow("an amount in its own currency, the account by name")
        << Json::parse(
               R"({"metadata":{"accountName":"Ege Tekstil A.Ş.","refundAmount":"1250.5","currencyCode":"USD"}})")
        << QStringLiteral("Cari: Ege Tekstil A.Ş. • İade Tutarı: $1.250,50 • Para Birimi: USD");
    QTest::newRow("an amount that does not read stays as written")
        << Json::parse(R"({"metadata":{"amount":"belirsiz"}})") << QStringLiteral("Tutar: belirsiz");
    // Only amounts take the Turkish number form, so the rate keeps its point.
    QTest::newRow("plain forms, an unknown name as it came")
        << Json::parse(R"({"metadata":{"n":5,"ok":true,"none":null,"rate":1.5,"mode":"SIMULATE"}})")
        << QStringLiteral("n: 5 • ok: Evet • none: - • rate: 1.5 • Çalışma Türü: Simülasyon");
    // Inside a nested map a boolean stays "false", whereas one at the top level reads as "Evet".
    QTest::newRow("nested map and list") << Json::parse(
        R"({"metadata":{"changes":{"name":"A","active":false},"ids":["a",2,[]]}})")
                                         << QStringLiteral("changes: {name: A, active: false} • ids: [a, 2, []]");
    // An empty map gives an empty text, but missing metadata gives a dash.
    QTest::newRow("empty map") << Json::parse(R"({"metadata":{}})") << QString();
    QTest::newRow("missing") << Json::parse(R"({"action":"X"})") << QStringLiteral("-");
    QTest::newRow("blank text") << Json::parse(R"({"metadata":"   "})") << QStringLiteral("-");
    QTest::newRow("text trimmed") << Json::parse(R"({"metadata":"  manuel kayıt "})") << QStringLiteral("manuel kayıt");
    // A list in place of the map is written as compact JSON, without the space that a nested list
    // gets after its commas.
    QTest::newRow("list as a whole") << Json::parse(R"({"metadata":[1,2]})") << QStringLiteral("[1,2]");
}

void TestAuditLogRules::metadataText()
{
    QFETCH(Json, event);
    QFETCH(QString, text);
    QCOMPARE(auditMetadataText(event), text);
}

void TestAuditLogRules::columns()
{
    const std::vector<SmartTableColumn> columns = auditLogColumns();
    QStringList keys, labels, filterable;
    for (const SmartTableColumn &column : columns) {
        keys.append(column.key);
        labels.append(column.label);
        if (column.filterable)
            filterable.append(column.key);
        // With no sortValue set, the date column sorts by its shown day-first text and not by
        // time.
        QVERIFY(column.sortable);
        // The shown text is the sort key, the date's included.
        QVERIFY(!column.sortValue);
    }
    QCOMPARE(keys, (QStringList{"action", "entity", "user", "date", "metadata"}));
    QCOMPARE(labels, (QStringList{"İşlem", "Kayıt Türü", "Kullanıcı", "Tarih", "Detay"}));
    QCOMPARE(filterable, (QStringList{"action", "entity"}));
    QCOMPARE(columns[0].width, 205.0);
    QCOMPARE(columns[4].width, 360.0);

    // One event goes through every column's value function. Its 07:05 UTC is expected as 10:05,
    // which holds only with the time zone set in initTestCase().
    const Json event = Json::parse(R"({"action":"BACKUP_RUN_REQUESTED","entityType":"backup_run",
        "userId":"u1","createdAt":"2026-03-04T07:05:00Z","metadata":{"mode":"REAL"}})");
    QStringList shown;
    for (const SmartTableColumn &column : columns)
        shown.append(column.value(event));
    QCOMPARE(shown, (QStringList{"Yedekleme çalıştırıldı", "Yedekleme Çalışması", "Kullanıcı: u1", "04.03.2026 10:05",
                                 "Çalışma Türü: Gerçek Yedek"}));
}

void TestAuditLogRules::content_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("hasEvents");
    QTest::addColumn<AuditLogContent>("content");
    // The loading block shows only while there are no events. With events at hand a reload leaves
    // the table in place.
    QTest::newRow("first load") << true << false << AuditLogContent::Loading;
    QTest::newRow("reload keeps the table") << true << true << AuditLogContent::Table;
    QTest::newRow("events") << false << true << AuditLogContent::Table;
    QTest::newRow("nothing found") << false << false << AuditLogContent::Empty;
}

void TestAuditLogRules::content()
{
    QFETCH(bool, loading);
    QFETCH(bool, hasEvents);
    QFETCH(AuditLogContent, content);
    QCOMPARE(auditLogContent(loading, hasEvents), content);
}

// The class is declared in a .cpp file with Q_OBJECT, so the .moc file included at the end must
// stay.
KORVANE_TEST_APPLESS_MAIN(TestAuditLogRules)

} // namespace tst_auditlogrules
#include "tst_auditlogrules.moc"
