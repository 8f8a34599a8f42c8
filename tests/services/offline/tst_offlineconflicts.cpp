// What a conflicting change is told as, and when an edit refused for a changed record may go
// again: pure functions.
#include "services/offline/offlineConflicts.h"

#include "services/offline/offlineChangeRecord.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_offlineconflicts {

using namespace korvane;

namespace {

// Takes a plain C string so that raw literals full of quotes can be written at the call. The table
// rows hold bytes instead and are parsed inside the test slots.
Json json(const char *text) { return Json::parse(text); }

} // namespace

// Qt Test runs the slot named like a `_data` slot once for each row that slot adds, so the two
// names must stay paired. The slots are found through the moc output included at the end of the
// file.
class TestOfflineConflicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subject_data();
    void subject();
    void fieldsBesideCurrentValues();
    void currentRecordOfAnAnswer_data();
    void currentRecordOfAnAnswer();
    void readRecord();
    void fieldDisjointRetry_data();
    void fieldDisjointRetry();
    void noticeNamesRecordAndChange();
};

// The column names and types here must match the QFETCH lines of subject(), since Qt Test looks
// columns up by name at run time.
void TestOfflineConflicts::subject_data()
{
    QTest::addColumn<QString>("path");
    // Parsed in the test: "null" stands for no record at hand, "{}" for a record that holds no
    // name.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<QString>("recordText");
    QTest::addColumn<QString>("recordId"); // the record the centre's row opens in its module
    // With no record to take a name from, the text falls back to the id in the path, so a1 appears
    // both in the text and as the record id.
    QTest::newRow("account by id") << "/companies/c1/accounts/a1" << QByteArray("null") << "cari"
                                   << "Cari hesap a1"
                                   << "a1";
    // A name in the record replaces the id in the text, in quotation marks. The id to open stays
    // a1, because it is taken from the path alone.
    QTest::newRow("account by its name") << "/companies/c1/accounts/a1" << QByteArray(R"({"accountName":"Yıldız Ltd"})")
                                         << "cari"
                                         << "Cari hesap «Yıldız Ltd»"
                                         << "a1";
    // The path ends at the collection, so there is no id: the text is the bare label and the
    // record id is empty.
    QTest::newRow("account created: no record yet") << "/companies/c1/accounts" << QByteArray("{}") << "cari"
                                                    << "Cari hesap"
                                                    << "";
    QTest::newRow("despatch draft") << "/companies/c1/despatches/d1" << QByteArray("{}") << "irsaliye"
                                    << "E-İrsaliye taslağı d1"
                                    << "d1";
    // The last segment, "status", is an action and not a record. The id is the segment after the
    // collection, k1.
    QTest::newRow("cheque action") << "/companies/c1/cheque-bills/k1/status" << QByteArray("{}") << "ceksenet"
                                   << "Çek/senet k1"
                                   << "k1";
    // Here the collection is "field-service/jobs", so the id comes one segment later than usual,
    // and the "tasks" after j1 is ignored.
    QTest::newRow("collection of two segments")
        << "/companies/c1/field-service/jobs/j1/tasks" << QByteArray("{}") << "saha"
        << "Saha servis kaydı j1"
        << "j1";
    // An unknown collection gives an empty module key, yet the change still gets a general label
    // and its id.
    QTest::newRow("collection unknown") << "/companies/c1/somethings/s1" << QByteArray("{}") << ""
                                        << "Kayıt s1"
                                        << "s1";
    // The company's own id is not reported as a record: c1 shows up neither in the text nor as the
    // record id.
    QTest::newRow("company itself") << "/companies/c1" << QByteArray("{}") << "firma"
                                    << "Firma bilgileri"
                                    << "";
}

void TestOfflineConflicts::subject()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, record);
    QFETCH(QString, moduleKey);
    QFETCH(QString, recordText);
    QFETCH(QString, recordId);
    // The subject gets the path and the record, the record id further down gets the path alone, so
    // the content of a record cannot alter which one is opened.
    QCOMPARE(offlineChangeSubject(path, Json::parse(record.toStdString())),
             (OfflineChangeSubject{moduleKey, recordText}));
    QCOMPARE(offlineChangeRecordId(path), recordId);
}

void TestOfflineConflicts::fieldsBesideCurrentValues()
{
    // Two of the five keys, expectedUpdatedAt and _offlinePending, are bookkeeping and must not be
    // listed as changed fields.
    const Json body = json(R"({"telephone":"0312 222","expectedUpdatedAt":"v1","_offlinePending":true,
                               "creditLimit":1500,"tags":["a"]})");
    const Json current = json(R"({"id":"a1","telephone":"0312 999","creditLimit":"2000"})");
    // Fields come in the order of the body. Values become plain text: the number 1500 and the text
    // "2000" both lose any JSON quoting, a list is written as compact JSON, and a field missing
    // from the current record, like tags, has no current value.
    const std::vector<OfflineChangeField> expected = {
        {QStringLiteral("telephone"), QStringLiteral("0312 222"), QStringLiteral("0312 999")},
        {QStringLiteral("creditLimit"), QStringLiteral("1500"), QStringLiteral("2000")},
        {QStringLiteral("tags"), QStringLiteral("[\"a\"]"), std::nullopt},
    };
    QCOMPARE(offlineChangeFields(body, current), expected);
    // Without the record's current values the change is still shown whole.
    QCOMPARE(offlineChangeFields(body, Json()).size(), std::size_t(3));
    // With no record the current value is absent rather than an empty text, so it can be told from
    // a field that is really empty.
    QVERIFY(!offlineChangeFields(body, Json())[0].current);
    // The summary gives the new values and leaves out the current ones. Keys with a known label
    // are shown by it, others, like tags, by the key itself.
    QCOMPARE(offlineChangeSummary(expected), QStringLiteral("Telefon: 0312 222, Kredi Limiti: 1500, tags: [\"a\"]"));
}

void TestOfflineConflicts::currentRecordOfAnAnswer_data()
{
    // Two shapes of answer carry a record: a refusal under details.current and an ordinary read
    // under data. Anything else must give null, not a guess.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("current");
    QTest::newRow("refusal holding the record")
        << QByteArray(R"({"statusCode":409,"details":{"current":{"id":"a1","x":1}}})")
        << QByteArray(R"({"id":"a1","x":1})");
    QTest::newRow("a record read") << QByteArray(R"({"data":{"id":"a1","x":2}})") << QByteArray(R"({"id":"a1","x":2})");
    QTest::newRow("refusal without it") << QByteArray(R"({"statusCode":409,"details":null})") << QByteArray("null");
    // Here data is an object too, but one wrapping a list, so it must not be taken for the record.
    QTest::newRow("a list") << QByteArray(R"({"data":{"items":[]}})") << QByteArray("null");
}

void TestOfflineConflicts::currentRecordOfAnAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, current);
    QCOMPARE_JSON(offlineConflictCurrentRecord(Json::parse(answer.toStdString())), Json::parse(current.toStdString()));
}

void TestOfflineConflicts::readRecord()
{
    // The row's own updatedAt is "local" and its email is not part of the first change, so either
    // of them turning up in the result would show that too much was copied.
    const Json row = json(R"({"id":"a1","telephone":"0312 111","email":"a@x","updatedAt":"local"})");
    // What is kept is the old value of the fields the body sets: telephone as the row had it, and
    // fax as null because the row lacks it. The version is the one passed in, not the row's
    // updatedAt, and expectedUpdatedAt is no field.
    QCOMPARE_JSON(offlineReadRecord(row, json(R"({"telephone":"0312 222","expectedUpdatedAt":"v1","fax":"1"})"),
                                    QStringLiteral("v1")),
                  json(R"({"version":"v1","values":{"telephone":"0312 111","fax":null}})"));
    // Without a version the key is left out altogether instead of being written as null.
    QCOMPARE_JSON(offlineReadRecord(row, json(R"({"email":"b@x"})"), std::nullopt),
                  json(R"({"values":{"email":"a@x"}})"));
    // With no row there are no old values to keep, so the result is null even though a version is
    // known.
    QVERIFY(offlineReadRecord(Json(), json(R"({"email":"b@x"})"), QStringLiteral("v1")).is_null());
    QCOMPARE(offlineReadVersion(json(R"({"version":" v1 "})")), QStringLiteral("v1"));
    // Versions are compared as points in time: the same second with and without milliseconds is
    // equal, although the texts differ. One second apart is a different version.
    QVERIFY(offlineSameVersion(QStringLiteral("2026-01-01T08:00:00Z"), QStringLiteral("2026-01-01T08:00:00.000Z")));
    QVERIFY(!offlineSameVersion(QStringLiteral("2026-01-01T08:00:00Z"), QStringLiteral("2026-01-01T08:00:01Z")));
}

void TestOfflineConflicts::fieldDisjointRetry_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("readAs");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("again"); // "null": not sent again

    // Shared by most rows: the change sets telephone to 0312 222, having read 0312 111 at v1. It
    // may go again when the server now holds either of these two numbers under a version other
    // than v1.
    const QByteArray sent = R"({"telephone":"0312 222","expectedUpdatedAt":"v1"})";
    const QByteArray read = R"({"version":"v1","values":{"telephone":"0312 111"}})";
    // The server still has the 0312 111 that was read, so the other edit did not touch this field.
    // The body goes again unaltered except for expectedUpdatedAt, which moves from v1 to v2.
    QTest::newRow("another field changed: again on the new version")
        << sent << read << QByteArray(R"({"telephone":"0312 111","email":"b@x","updatedAt":"v2"})")
        << QByteArray(R"({"telephone":"0312 222","expectedUpdatedAt":"v2"})");
    // 0312 999 is neither the value read nor the value to set, so sending again would overwrite
    // somebody else's edit.
    QTest::newRow("its own field changed: never again")
        << sent << read << QByteArray(R"({"telephone":"0312 999","updatedAt":"v2"})") << QByteArray("null");
    // Its own earlier retry reached the server, the answer lost: nothing is overwritten.
    QTest::newRow("its own field already holds what it sets: again on the new version")
        << sent << read << QByteArray(R"({"telephone":"0312 222","updatedAt":"v3"})")
        << QByteArray(R"({"telephone":"0312 222","expectedUpdatedAt":"v3"})");
    // The number 1000 and the text "1000" count as equal, so a different spelling alone is no
    // conflict. The kept record has no version here, and that does not stop the retry.
    QTest::newRow("a number read, its text now: the same")
        << QByteArray(R"({"creditLimit":1500,"expectedUpdatedAt":"v1"})")
        << QByteArray(R"({"values":{"creditLimit":1000}})") << QByteArray(R"({"creditLimit":"1000","updatedAt":"v2"})")
        << QByteArray(R"({"creditLimit":1500,"expectedUpdatedAt":"v2"})");
    // Without the value that was read, nothing shows that 0312 111 is unchanged, so the change is
    // held back.
    QTest::newRow("read value not known")
        << sent << QByteArray(R"({"version":"v1","values":{}})")
        << QByteArray(R"({"telephone":"0312 111","updatedAt":"v2"})") << QByteArray("null");
    QTest::newRow("nothing kept with the change")
        << sent << QByteArray("null") << QByteArray(R"({"telephone":"0312 111","updatedAt":"v2"})")
        << QByteArray("null");
    // A retry needs a version to put into expectedUpdatedAt, and this record offers none.
    QTest::newRow("no version now") << sent << read << QByteArray(R"({"telephone":"0312 111"})") << QByteArray("null");
    // The record still has the version the change was sent with, so a retry would be the same
    // request over again.
    QTest::newRow("made on that version already")
        << sent << read << QByteArray(R"({"telephone":"0312 111","updatedAt":"v1"})") << QByteArray("null");
    // A null now against 0312 111 then counts as a change of the field itself, not as a missing
    // value.
    QTest::newRow("a field cleared on the server")
        << sent << read << QByteArray(R"({"telephone":null,"updatedAt":"v2"})") << QByteArray("null");
}

void TestOfflineConflicts::fieldDisjointRetry()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, readAs);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, again);
    const std::optional<Json> made = offlineFieldDisjointRetry(Json::parse(sent.toStdString()),
                                                               Json::parse(readAs.toStdString()),
                                                               Json::parse(current.toStdString()));
    // An absent retry is turned into a JSON null, which is how the table writes "not sent again".
    QCOMPARE_JSON(made.value_or(Json()), Json::parse(again.toStdString()));
}

void TestOfflineConflicts::noticeNamesRecordAndChange()
{
    OfflineConflict first;
    first.method = QStringLiteral("PATCH");
    first.path = QStringLiteral("/companies/c1/despatches/d1");
    // The value contains colons itself, so the expected text checks that it is passed on whole
    // behind its label.
    first.body = json(R"({"note":"A: teslim 10:00"})");
    // documentNo gives the name in the notice; the id d1 is not shown.
    first.current = json(R"({"id":"d1","documentNo":"IRS-7","note":""})");
    OfflineConflictNotice notice = offlineConflictNotice({first});
    QCOMPARE(notice.title, QStringLiteral("Senkronizasyon Çakışması"));
    QCOMPARE(notice.text,
             QStringLiteral("E-İrsaliye taslağı «IRS-7» siz okuduktan sonra başka bir kullanıcı veya cihaz "
                            "tarafından değiştirildi; değişikliğiniz (Not: A: teslim 10:00) gönderilmedi. "
                            "Senkronizasyon Merkezi'nden değişikliği ve kaydın güncel halini kontrol edin."));
    OfflineConflict second = first;
    second.path = QStringLiteral("/companies/c1/accounts/a1");
    // The first conflict is described in full and the rest are only counted. The same conflict
    // given twice counts twice: three in the list make "2 more".
    notice = offlineConflictNotice({first, second, second});
    QVERIFY(notice.text.contains(QStringLiteral("IRS-7")));
    QVERIFY(notice.text.contains(QStringLiteral(" 2 işlem daha çakıştı.")));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineConflicts)

} // namespace tst_offlineconflicts
#include "tst_offlineconflicts.moc"
