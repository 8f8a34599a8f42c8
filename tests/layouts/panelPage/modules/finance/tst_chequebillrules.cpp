// The cheque and note decisions: labels, the next statuses by direction, the overdue rule, the
// date and amount texts, what a card and a history row read, and the edit form's checks and
// bodies.
#include "layouts/panelPage/modules/finance/chequeBillRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_chequebillrules {

using namespace korvane;

namespace {

// Fixed "today" that the tests pass in where a rule needs the current day, so results do not
// depend on the clock. The tables are written around it: 2026-03-04 is overdue, 2026-03-05 is not,
// and the default due date comes out as 2026-04-04. Moving this day means reworking those rows.
const QDate kToday(2026, 3, 5);

// For records written inline in a test body. The data tables keep their JSON as bytes instead and
// parse it in the test function, so a row can hold null, a number or a text in the same column.
Json parsed(const char *text) { return Json::parse(text); }

// Values are compared through their dumped text, so the JSON type counts as well as the content: 1
// and 1.0 differ, and null is not the same as an empty text.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// A draft that passes every check: created now, due in 30 days.
ChequeBillDraft validDraft()
{
    // Starts from the create-mode defaults that draftStart checks: currency TRY, kind CHEQUE,
    // direction RECEIVED. Because the lira needs no rate, draft.rate can stay as it is. The tests
    // then spoil one part at a time, so a refusal can be traced to the part that was changed.
    ChequeBillDraft draft = chequeBillDraftFrom(std::nullopt, QDateTime(kToday, QTime(9, 30)));
    draft.serial = QStringLiteral("A-1");
    draft.accountId = QStringLiteral("a1");
    draft.amount = QStringLiteral("100");
    return draft;
}

} // namespace

// The class is defined in a .cpp file, so its meta-object code comes from the .moc include at the
// bottom; without that include the slots could not be found and the program would not link.
class TestChequeBillRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these slots by name: a slot ending in _data fills the table for the slot with
    // the same name before it, which then runs once per row. Renaming one of a pair without the
    // other leaves QFETCH with no data to read.
    void initTestCase();
    void statusText_data();
    void statusText();
    void kindAndDirection_data();
    void kindAndDirection();
    void nextStatuses_data();
    void nextStatuses();
    void overdue_data();
    void overdue();
    void headerCountsOnlyOpenOverdueRows();
    void dateText_data();
    void dateText();
    void moneyText_data();
    void moneyText();
    void cardTexts_data();
    void cardTexts();
    void historyRow_data();
    void historyRow();
    void historyWaitsForSync_data();
    void historyWaitsForSync();
    void statusFilterLabels();
    void draftStart_data();
    void draftStart();
    void draftProblem_data();
    void draftProblem();
    void refusedField_data();
    void refusedField();
    void createBody_data();
    void createBody();
    void updateBody_data();
    void updateBody();
    void choices();
};

// Qt Test runs this once before the other slots, so the zone is already set when the tables build
// local QDateTime values, as draftStart_data does. kToday is a plain QDate and carries no zone, so
// creating it earlier does no harm.
void TestChequeBillRules::initTestCase()
{
    // Local time three hours east of UTC, as in Turkey: a due date stamped late in the UTC day
    // falls on the next local day.
    test::useTimeZone("Europe/Istanbul");
}

// Codes match by exact case, and a code without a label is shown as it came, so a new server
// status stays readable. Null gives "-", while an empty text stays empty.
void TestChequeBillRules::statusText_data()
{
    // Rows wrap their JSON in QByteArray because Qt Test stores a bare literal as a QString, which
    // would not match this column's type. The quotes belong to the value: "\"RECEIVED\"" is a JSON
    // text, while null without quotes is a missing value.
    QTest::addColumn<QByteArray>("status"); // JSON
    QTest::addColumn<QString>("text");

    QTest::newRow("received") << QByteArray(R"("RECEIVED")") << QStringLiteral("Alındı");
    QTest::newRow("bank collection on a card")
        << QByteArray(R"("BANK_COLLECTION")") << QStringLiteral("Bankaya Tahsile Verildi");
    QTest::newRow("bounced") << QByteArray(R"("BOUNCED")") << QStringLiteral("Karşılıksız");
    QTest::newRow("cancelled") << QByteArray(R"("CANCELLED")") << QStringLiteral("İptal");
    QTest::newRow("lower case is another code") << QByteArray(R"("received")") << QStringLiteral("received");
    QTest::newRow("unknown code as itself") << QByteArray(R"("ON_HOLD")") << QStringLiteral("ON_HOLD");
    QTest::newRow("missing") << QByteArray("null") << QStringLiteral("-");
    QTest::newRow("empty text stays empty") << QByteArray(R"("")") << QString();
}

void TestChequeBillRules::statusText()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, text);
    QCOMPARE(chequeBillStatusText(Json::parse(status.toStdString())), text);
}

// The same value goes through both label functions, so a row also shows the fallback of the
// function it was not meant for. "GIVEN" is no kind and reads as Çek; "CHEQUE" is no direction and
// reads as Alınan.
void TestChequeBillRules::kindAndDirection_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("direction");

    QTest::newRow("promissory note") << QByteArray(R"("PROMISSORY_NOTE")") << QStringLiteral("Senet")
                                     << QStringLiteral("Alınan");
    QTest::newRow("cheque") << QByteArray(R"("CHEQUE")") << QStringLiteral("Çek") << QStringLiteral("Alınan");
    // Case matters here too: the lower-case code is not recognised as a note, so it takes the
    // cheque label like any unknown value.
    QTest::newRow("lower-case kind is a cheque")
        << QByteArray(R"("promissory_note")") << QStringLiteral("Çek") << QStringLiteral("Alınan");
    QTest::newRow("missing") << QByteArray("null") << QStringLiteral("Çek") << QStringLiteral("Alınan");
    QTest::newRow("given") << QByteArray(R"("GIVEN")") << QStringLiteral("Çek") << QStringLiteral("Verilen");
}

void TestChequeBillRules::kindAndDirection()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, kind);
    QFETCH(QString, direction);
    const Json json = Json::parse(value.toStdString());
    QCOMPARE(chequeBillTypeText(json), kind);
    QCOMPARE(chequeBillDirectionText(json), direction);
}

// The expected lists are ordered, since QStringList equality compares position by position;
// changing the order in which the rules offer statuses breaks these rows even if the same codes
// remain.
void TestChequeBillRules::nextStatuses_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("next");

    // The closing steps stay available to an open record of either direction. They are what is
    // left once the direction has removed the others: PORTFOLIO on a given record loses
    // BANK_COLLECTION, ENDORSED and COLLECTED and ends with just these three.
    const QStringList closing{"BOUNCED", "RETURNED", "CANCELLED"};
    QTest::newRow("received, received") << QByteArray(R"({"status":"RECEIVED","direction":"RECEIVED"})")
                                        << QStringList{"PORTFOLIO", "BANK_COLLECTION", "ENDORSED", "COLLECTED",
                                                       "BOUNCED",   "RETURNED",        "CANCELLED"};
    QTest::newRow("received, no direction counts as received")
        << QByteArray(R"({"status":"PORTFOLIO"})")
        << QStringList{"BANK_COLLECTION", "ENDORSED", "COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    // A step back is allowed here: from the bank a cheque may return to PORTFOLIO. An endorsed one
    // has no such way back, as the next row shows.
    QTest::newRow("at the bank") << QByteArray(R"({"status":"BANK_COLLECTION","direction":"RECEIVED"})")
                                 << QStringList{"PORTFOLIO", "COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    QTest::newRow("endorsed") << QByteArray(R"({"status":"ENDORSED"})")
                              << QStringList{"COLLECTED", "BOUNCED", "RETURNED", "CANCELLED"};
    QTest::newRow("given, given") << QByteArray(R"({"status":"GIVEN","direction":"GIVEN"})")
                                  << QStringList{"PAID", "BOUNCED", "RETURNED", "CANCELLED"};
    // The mirror of the given-record rows: PAID belongs to given records, so direction RECEIVED
    // takes it out of the GIVEN status's list and the closing steps remain.
    QTest::newRow("given status on a received record has no PAID")
        << QByteArray(R"({"status":"GIVEN","direction":"RECEIVED"})") << closing;
    QTest::newRow("given record in the portfolio only closes")
        << QByteArray(R"({"status":"PORTFOLIO","direction":"GIVEN"})") << closing;
    QTest::newRow("given record received only closes")
        << QByteArray(R"({"status":"RECEIVED","direction":"GIVEN"})") << closing;
    // A missing direction counts as received, but an unrecognised one does not. Were OTHER treated
    // as received, PAID would be gone from this list.
    QTest::newRow("unknown direction removes nothing") << QByteArray(R"({"status":"GIVEN","direction":"OTHER"})")
                                                       << QStringList{"PAID", "BOUNCED", "RETURNED", "CANCELLED"};
    // An empty list has two sources: a status that ends the record, such as COLLECTED or BOUNCED,
    // and a status the rules do not know, be it ON_HOLD, lower-case or absent. The result does not
    // tell them apart.
    QTest::newRow("terminal") << QByteArray(R"({"status":"COLLECTED"})") << QStringList();
    QTest::newRow("bounced") << QByteArray(R"({"status":"BOUNCED","direction":"GIVEN"})") << QStringList();
    QTest::newRow("unknown status") << QByteArray(R"({"status":"ON_HOLD"})") << QStringList();
    QTest::newRow("lower-case status is unknown") << QByteArray(R"({"status":"received"})") << QStringList();
    QTest::newRow("no status") << QByteArray(R"({})") << QStringList();
}

void TestChequeBillRules::nextStatuses()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, next);
    QCOMPARE(chequeBillNextStatuses(Json::parse(record.toStdString())), next);
}

// A record is overdue when it is still open and either the server's flag is true or its due day
// lies before today. A closed status wins over both, and a due date of today is not yet late.
void TestChequeBillRules::overdue_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("overdue");

    QTest::newRow("due yesterday") << QByteArray(R"({"status":"PORTFOLIO","dueDate":"2026-03-04"})") << true;
    QTest::newRow("due today") << QByteArray(R"({"status":"PORTFOLIO","dueDate":"2026-03-05"})") << false;
    // 22:00 UTC plus three hours is 01:00 on 5 March local time, which is today. Comparing the UTC
    // day, 4 March, would wrongly give overdue.
    QTest::newRow("due today at a late local hour, stamped in UTC the day before")
        << QByteArray(R"({"status":"PORTFOLIO","dueDate":"2026-03-04T22:00:00.000Z"})") << false;
    // The other side of the same midnight: 20:59 UTC is 23:59 on 4 March in local time, one minute
    // before today begins, so the record is late.
    QTest::newRow("due yesterday local, stamped in UTC")
        << QByteArray(R"({"status":"PORTFOLIO","dueDate":"2026-03-04T20:59:00Z"})") << true;
    // The flag is enough by itself; a due date in 2027 does not overrule it, nor does a date that
    // cannot be read in the next row.
    QTest::newRow("server flag with a future due date")
        << QByteArray(R"({"status":"RECEIVED","isOverdue":true,"dueDate":"2027-01-01"})") << true;
    QTest::newRow("server flag with an unreadable date")
        << QByteArray(R"({"status":"RECEIVED","isOverdue":true,"dueDate":"yarın"})") << true;
    // Just the JSON boolean counts. The text "true" is ignored, so the decision falls to the due
    // date in 2027, which is not late.
    QTest::newRow("flag as text is not the flag")
        << QByteArray(R"({"status":"RECEIVED","isOverdue":"true","dueDate":"2027-01-01"})") << false;
    QTest::newRow("bounced is closed") << QByteArray(R"({"status":"BOUNCED","dueDate":"2026-01-01"})") << false;
    QTest::newRow("terminal with the flag") << QByteArray(R"({"status":"PAID","isOverdue":true})") << false;
    // Here a missing status is treated as open, unlike in chequeBillNextStatuses, where it offers
    // no step. The record can therefore be late without having a status change to choose.
    QTest::newRow("no status is open") << QByteArray(R"({"dueDate":"2026-01-01"})") << true;
    QTest::newRow("no due date") << QByteArray(R"({"status":"RECEIVED"})") << false;
}

void TestChequeBillRules::overdue()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, overdue);
    QCOMPARE(chequeBillIsOverdue(Json::parse(record.toStdString()), kToday), overdue);
}

void TestChequeBillRules::headerCountsOnlyOpenOverdueRows()
{
    // One row for each outcome: the first is open and past due, the second carries the server flag
    // but is closed, the third is due in April. The line thus counts three records but one
    // overdue.
    const std::vector<Json> rows{parsed(R"({"status":"PORTFOLIO","dueDate":"2026-03-01"})"),
                                 parsed(R"({"status":"BOUNCED","isOverdue":true,"dueDate":"2026-03-01"})"),
                                 parsed(R"({"status":"GIVEN","dueDate":"2026-04-01"})")};
    // The flag beside the text follows the overdue count: true with 1 here, false with 0 below.
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(chequeBillHeaderLine(rows, kToday),
             (ChequeBillHeaderLine{QStringLiteral("3 kayıt • 1 vadesi geçmiş açık kayıt"), true}));
    QCOMPARE(chequeBillHeaderLine({}, kToday),
             (ChequeBillHeaderLine{QStringLiteral("0 kayıt • 0 vadesi geçmiş açık kayıt"), false}));
}

// Stamps with a time are moved to the local zone before the day is taken; a bare date is shown as
// written. Null, blank and non-ISO text such as 05/03/2026 end as "-".
void TestChequeBillRules::dateText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("date only") << QByteArray(R"("2026-03-05")") << QStringLiteral("05.03.2026");
    QTest::newRow("UTC late in the day is the next local day")
        << QByteArray(R"("2026-03-04T22:00:00Z")") << QStringLiteral("05.03.2026");
    // Six fraction digits must be readable as well, not just the three seen in other stamps. 10:00
    // UTC is 13:00 local, so the day stays 4 March.
    QTest::newRow("microseconds") << QByteArray(R"("2026-03-04T10:00:00.000000Z")") << QStringLiteral("04.03.2026");
    QTest::newRow("missing") << QByteArray("null") << QStringLiteral("-");
    QTest::newRow("unreadable") << QByteArray(R"("05/03/2026")") << QStringLiteral("-");
    QTest::newRow("blank") << QByteArray(R"("  ")") << QStringLiteral("-");
}

void TestChequeBillRules::dateText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(chequeBillDate(Json::parse(value.toStdString())), text);
}

// The amount is written with a point, two decimals and no thousands separator, followed by the
// currency code: 1234567.891 becomes 1234567.89. Unlike a date, an unreadable or missing amount
// gives 0.00 and not "-".
void TestChequeBillRules::moneyText_data()
{
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole number") << QByteArray("1500") << QStringLiteral("1500.00 TRY");
    QTest::newRow("numeric text") << QByteArray(R"("1234.5")") << QStringLiteral("1234.50 TRY");
    QTest::newRow("no grouping for large amounts") << QByteArray("1234567.891") << QStringLiteral("1234567.89 TRY");
    QTest::newRow("unreadable") << QByteArray(R"("bin")") << QStringLiteral("0.00 TRY");
    QTest::newRow("missing") << QByteArray("null") << QStringLiteral("0.00 TRY");
}

void TestChequeBillRules::moneyText()
{
    QFETCH(QByteArray, amount);
    QFETCH(QString, text);
    QCOMPARE(chequeBillMoney(Json::parse(amount.toStdString()), QStringLiteral("TRY")), text);
}

// The texts and flags are checked as two lists whose order must match the ones built in cardTexts.
// A new card text needs a value at the same position in each row. The flags separate editable from
// changesStatus because a record may be open to editing while having no next status.
void TestChequeBillRules::cardTexts_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<QStringList>("expected"); // kind, status, account, serial, due, amount, drawer, bank, provider
    QTest::addColumn<QList<bool>>("flags");    // statusWarning, overdue, pendingSync, editable, changesStatus

    // Shows the joined texts in full: serial and document number, bank and branch, provider
    // position and last check. 08:00 UTC is 11:00 local, so the check keeps its day. The due date
    // of 1 April lies ahead, so overdue stays false.
    QTest::newRow("full received cheque")
        << QByteArray(R"({"id":"cb1","instrumentType":"CHEQUE","direction":"RECEIVED","status":"PORTFOLIO",
             "accountName":"Kuzey Kağıt","serialNo":"A-1","documentNo":"D-9","dueDate":"2026-04-01",
             "amount":1500,"currencyCode":"USD","drawer":"Ali Veli","bankName":"Ziraat","bankBranchName":"Kadıköy",
             "provider":{"positionName":"Portföyde","syncedAt":"2026-03-04T08:00:00Z"}})")
        << true << QStringList{"Çek • Alınan", "Portföyde",        "Kuzey Kağıt",
                               "A-1 / D-9",    "01.04.2026",       "1500.00 USD",
                               "Ali Veli",     "Ziraat / Kadıköy", "MYS durumu: Portföyde • Son kontrol: 04.03.2026"}
        << QList<bool>{false, false, false, true, true};
    // Absent texts turn into "-", but the amount falls back to 0.00 with the currency TRY, and the
    // provider line becomes empty instead of a dash.
    QTest::newRow("bare record") << QByteArray(
        R"({"id":"cb1","instrumentType":"PROMISSORY_NOTE","direction":"GIVEN","status":"GIVEN"})")
                                 << true
                                 << QStringList{"Senet • Verilen", "Verildi", "-", "-", "-", "0.00 TRY", "-", "-", ""}
                                 << QList<bool>{false, false, false, true, true};
    // The warning colour of the status and the overdue mark are separate: BOUNCED sets the first,
    // while its closed state holds back the second despite the server flag. A provider that is a
    // text and not an object leaves the provider line empty.
    QTest::newRow("bounced warns but is not overdue")
        << QByteArray(R"({"status":"BOUNCED","isOverdue":true,"dueDate":"2026-01-01","provider":"x"})") << true
        << QStringList{"Çek • Alınan", "Karşılıksız", "-", "-", "01.01.2026", "0.00 TRY", "-", "-", ""}
        << QList<bool>{true, false, false, false, false};
    // A record with a local "offline:" id still counts as having an id, so it can be edited and
    // change status before it has been synced.
    QTest::newRow("overdue and waiting for sync")
        << QByteArray(R"({"id":"offline:m1","status":"RECEIVED","dueDate":"2026-03-01","_offlinePending":true})")
        << true << QStringList{"Çek • Alınan", "Alındı", "-", "-", "01.03.2026", "0.00 TRY", "-", "-", ""}
        << QList<bool>{true, true, true, true, true};
    // offlineQueued marks a record as waiting just as _offlinePending does. The waiting mark is
    // shown to readers too, though they are offered no change.
    QTest::newRow("queued marker") << QByteArray(R"({"status":"RECEIVED","offlineQueued":true})") << false
                                   << QStringList{"Çek • Alınan", "Alındı", "-", "-", "-", "0.00 TRY", "-", "-", ""}
                                   << QList<bool>{false, false, true, false, false};
    // The badge is empty here, whereas chequeBillStatusText gives "-" for a missing status. A
    // serial without a document number is shown without the slash.
    QTest::newRow("no status: editable, no next status, empty badge")
        << QByteArray(R"({"id":"cb1","serialNo":"S"})") << true
        << QStringList{"Çek • Alınan", "", "-", "S", "-", "0.00 TRY", "-", "-", ""}
        << QList<bool>{false, false, false, true, false};
    QTest::newRow("unknown status: editable, shown as itself")
        << QByteArray(R"({"id":"cb1","status":"ON_HOLD"})") << true
        << QStringList{"Çek • Alınan", "ON_HOLD", "-", "-", "-", "0.00 TRY", "-", "-", ""}
        << QList<bool>{false, false, false, true, false};
    // A record the server cannot be asked about is listed, but offers no change.
    QTest::newRow("no id offers nothing")
        << QByteArray(R"({"instrumentType":"PROMISSORY_NOTE","direction":"GIVEN","status":"GIVEN"})") << true
        << QStringList{"Senet • Verilen", "Verildi", "-", "-", "-", "0.00 TRY", "-", "-", ""}
        << QList<bool>{false, false, false, false, false};
    // An id of spaces is trimmed away and counts as none; otherwise the RECEIVED status would make
    // the record editable.
    QTest::newRow("blank id offers nothing")
        << QByteArray(R"({"id":"  ","status":"RECEIVED"})") << true
        << QStringList{"Çek • Alınan", "Alındı", "-", "-", "-", "0.00 TRY", "-", "-", ""}
        << QList<bool>{false, false, false, false, false};
    QTest::newRow("reader offers nothing")
        << QByteArray(R"({"status":"RECEIVED"})") << false
        << QStringList{"Çek • Alınan", "Alındı", "-", "-", "-", "0.00 TRY", "-", "-", ""}
        << QList<bool>{false, false, false, false, false};
}

void TestChequeBillRules::cardTexts()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, canManage);
    QFETCH(QStringList, expected);
    QFETCH(QList<bool>, flags);
    // Today's date and the right to manage are arguments, so the card text depends on nothing
    // outside the record and these two values.
    const ChequeBillCardTexts texts = chequeBillCardTexts(Json::parse(record.toStdString()), kToday, canManage);
    QCOMPARE((QStringList{texts.kindLine, texts.statusText, texts.account, texts.serial, texts.due, texts.amount,
                          texts.drawer, texts.bank, texts.providerLine}),
             expected);
    QCOMPARE((QList<bool>{texts.statusWarning, texts.overdue, texts.pendingSync, texts.editable, texts.changesStatus}),
             flags);
}

// A status change is titled with the two card labels joined by an arrow; other events get a fixed
// title. The subtitle is the day, with the note after a bullet if there is one.
void TestChequeBillRules::historyRow_data()
{
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    QTest::newRow("status change with a note")
        << QByteArray(R"({"eventType":"STATUS_CHANGED","fromStatus":"PORTFOLIO","toStatus":"BANK_COLLECTION",
             "createdAt":"2026-03-04T10:00:00Z","note":"Garanti'ye verildi"})")
        << QStringLiteral("Portföyde → Bankaya Tahsile Verildi") << QStringLiteral("04.03.2026 • Garanti'ye verildi");
    QTest::newRow("provider check") << QByteArray(R"({"eventType":"MYS_STATUS_SYNCED","createdAt":"2026-03-01"})")
                                    << QStringLiteral("MYS durum kontrolü") << QStringLiteral("01.03.2026");
    // A note of spaces counts as no note, so the bullet is dropped with it and the day stands
    // alone.
    QTest::newRow("created, blank note") << QByteArray(
        R"({"eventType":"CREATED","createdAt":"2026-02-01","note":"  "})")
                                         << QStringLiteral("Kayıt oluşturuldu") << QStringLiteral("01.02.2026");
    // An event type without its own title falls back to the general one, and a missing createdAt
    // gives "-" as everywhere else for dates.
    QTest::newRow("anything else") << QByteArray(R"({"eventType":"EDITED"})") << QStringLiteral("Kayıt güncellendi")
                                   << QStringLiteral("-");
}

void TestChequeBillRules::historyRow()
{
    QFETCH(QByteArray, event);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QCOMPARE(chequeBillHistoryRow(Json::parse(event.toStdString())), (ChequeBillHistoryRow{title, subtitle}));
}

// History belongs to records the server knows. An id starting with "offline:" or no id at all has
// to wait.
void TestChequeBillRules::historyWaitsForSync_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("waits");
    QTest::newRow("server id") << QStringLiteral("cb1") << false;
    QTest::newRow("local id") << QStringLiteral("offline:m1") << true;
    QTest::newRow("no id") << QString() << true;
}

void TestChequeBillRules::historyWaitsForSync()
{
    QFETCH(QString, id);
    QFETCH(bool, waits);
    QCOMPARE(chequeBillHistoryWaitsForSync(id), waits);
}

void TestChequeBillRules::statusFilterLabels()
{
    // Eleven is the "Tümü" entry plus ten, as many as the known status codes used in the tables
    // above. A failed QCOMPARE leaves the function, so the size check also protects the reads of
    // front() and index 4 below.
    const std::vector<FormChoice> choices = chequeBillStatusFilterChoices();
    QCOMPARE(choices.size(), std::size_t(11));
    QCOMPARE(choices.front(), (FormChoice{QStringLiteral("Tümü"), std::nullopt}));
    // The filter and the cards name the same status differently.
    QCOMPARE(choices[4], (FormChoice{QStringLiteral("Bankaya Tahsilde"), QStringLiteral("BANK_COLLECTION")}));
    // The two filters express "no filter" differently: the status filter holds no value, the due
    // filter sends the code ALL. Code that reads the choice must keep them apart.
    QCOMPARE(chequeBillDueChoices().front(), (FormChoice{QStringLiteral("Tümü"), QStringLiteral("ALL")}));
    QCOMPARE(chequeBillDueChoices().back().value, std::optional<QString>(QStringLiteral("UPCOMING")));
}

void TestChequeBillRules::draftStart_data()
{
    QTest::addColumn<QByteArray>("record"); // empty: create mode
    QTest::addColumn<QStringList>("texts"); // serial, amount, currency, kind, direction
    QTest::addColumn<QDateTime>("issue");
    QTest::addColumn<QDateTime>("due");

    // Same moment as the one draftStart passes in, so the expected defaults can be worked out from
    // it. 2592000 seconds are 30 days of 86400, which gives 2026-04-04 09:30.
    const QDateTime now(kToday, QTime(9, 30));
    QTest::newRow("create mode") << QByteArray() << QStringList{"", "", "TRY", "CHEQUE", "RECEIVED"} << now
                                 << now.addSecs(2592000);
    // Numbers become the text the form edits: 123 is "123" and 1500.5 keeps its point. The date
    // without a time starts at local midnight, and 21:00 UTC on 4 March is exactly 00:00 on 5
    // March locally.
    QTest::newRow("record with numbers and dates")
        << QByteArray(R"({"serialNo":123,"amount":1500.5,"currencyCode":"EUR","instrumentType":"PROMISSORY_NOTE",
             "direction":"GIVEN","issueDate":"2026-02-01","dueDate":"2026-03-04T21:00:00Z"})")
        << QStringList{"123", "1500.5", "EUR", "PROMISSORY_NOTE", "GIVEN"} << QDateTime(QDate(2026, 2, 1), QTime(0, 0))
        << QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    // Unreadable and empty dates each take their own create-mode default, so the due date is again
    // 30 days after now and not equal to the issue date.
    QTest::newRow("unreadable dates fall back to now")
        << QByteArray(R"({"issueDate":"bugün","dueDate":""})") << QStringList{"", "", "TRY", "CHEQUE", "RECEIVED"}
        << now << now.addSecs(2592000);
}

void TestChequeBillRules::draftStart()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    QFETCH(QDateTime, issue);
    QFETCH(QDateTime, due);
    // An empty byte array is not valid JSON and would fail in parse, so it stands for "no record"
    // and is turned into nullopt first.
    const std::optional<Json> source = record.isEmpty() ? std::nullopt
                                                        : std::optional<Json>(Json::parse(record.toStdString()));
    const ChequeBillDraft draft = chequeBillDraftFrom(source, QDateTime(kToday, QTime(9, 30)));
    QCOMPARE((QStringList{draft.serial, draft.amount, draft.currency, draft.instrumentType, draft.direction}), texts);
    QCOMPARE(draft.issueDate, issue);
    QCOMPARE(draft.dueDate, due);
}

// The change column is a small list of key=value parts applied to validDraft(). Rows that spoil
// several parts fix the order of the checks: serial, account, amount, rate, dates. In edit mode
// just the serial and the dates are checked, matching the body that updateBody expects, which
// holds no account, amount or rate.
void TestChequeBillRules::draftProblem_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("title"); // empty: accepted
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Eksik Bilgi");
    const QString dates = QStringLiteral("Vade tarihi düzenleme tarihinden önce olamaz.");
    QTest::newRow("valid") << QString() << true << QString() << QString();
    QTest::newRow("blank serial first") << "serial=   ;account=;amount=0" << true << missing
                                        << QStringLiteral("Seri / belge numarası zorunludur.");
    QTest::newRow("blank serial in edit mode")
        << "serial=" << false << missing << QStringLiteral("Seri / belge numarası zorunludur.");
    QTest::newRow("no account before the amount")
        << "account=;amount=0" << true << missing << QStringLiteral("Cari hesap seçmelisiniz.");
    // Typed numbers follow the Turkish form: the comma marks decimals and the point groups
    // thousands, so 1234,50 and 1.234,50 both pass. 1,234.50 is refused with its own message,
    // since guessing could change the amount.
    QTest::newRow("decimal comma") << "amount=1234,50" << true << QString() << QString();
    QTest::newRow("thousands point and comma") << "amount=1.234,50" << true << QString() << QString();
    QTest::newRow("written the English way") << "amount=1,234.50" << true << missing << panelTypedNumberRefusal();
    QTest::newRow("zero") << "amount=0" << true << missing << QStringLiteral("Geçerli bir tutar girin.");
    QTest::newRow("negative") << "amount=-5" << true << missing << QStringLiteral("Geçerli bir tutar girin.");
    QTest::newRow("letters") << "amount=yüz" << true << missing << panelTypedNumberRefusal();
    // Refused as something that is not a number, with the same message as letters, and not as an
    // invalid amount like 0 or -5.
    QTest::newRow("infinite") << "amount=inf" << true << missing << panelTypedNumberRefusal();
    QTest::newRow("edit mode ignores the amount") << "amount=abc;account=" << false << QString() << QString();
    // Calendar days are compared: the default issue date carries the time the form opened (09:30).
    QTest::newRow("due today, issued today at its default time") << "due=2026-03-05" << true << QString() << QString();
    QTest::newRow("same day picked in both") << "issue=2026-03-05;due=2026-03-05" << true << QString() << QString();
    // Just 9 hours 31 minutes before the 09:30 issue time, yet on the previous calendar day, so it
    // is refused. Together with the same-day row this shows that the day decides and not the
    // length of the gap.
    QTest::newRow("due the day before, late in that day")
        << "dueAt=2026-03-04T23:59" << true << QStringLiteral("Tarihleri Kontrol Edin") << dates;
    QTest::newRow("due before issue") << "issue=2026-03-10;due=2026-03-09" << false
                                      << QStringLiteral("Tarihleri Kontrol Edin") << dates;
    const QString rate = QStringLiteral("Kuru Kontrol Edin");
    const QString rateText = QStringLiteral("Döviz kuru sıfırdan büyük olmalıdır.");
    // An empty rate counts as not above zero and gets the message for 0, while text that cannot be
    // read gets the typed-number message in the next row.
    QTest::newRow("foreign currency without a rate") << "currency=USD;rate=" << true << rate << rateText;
    QTest::newRow("foreign currency, rate written the English way")
        << "currency=eur;rate=1,234.5" << true << rate << panelTypedNumberRefusal();
    QTest::newRow("foreign currency, rate 0") << "currency=EUR;rate=0" << true << rate << rateText;
    QTest::newRow("foreign currency, comma rate") << "currency=EUR;rate=35,25" << true << QString() << QString();
    QTest::newRow("amount before the rate")
        << "currency=USD;rate=;amount=0" << true << missing << QStringLiteral("Geçerli bir tutar girin.");
    QTest::newRow("rate before the dates")
        << "currency=USD;rate=x;dueAt=2026-03-01T10:00" << true << rate << panelTypedNumberRefusal();
    // The code is trimmed and compared regardless of case, so " try " is the lira and the
    // unreadable rate is not looked at.
    QTest::newRow("the lira needs no rate") << "currency= try ;rate=abc" << true << QString() << QString();
    QTest::newRow("blank currency is the lira") << "currency=  ;rate=" << true << QString() << QString();
    QTest::newRow("edit mode sends no rate") << "currency=USD;rate=" << false << QString() << QString();
}

void TestChequeBillRules::draftProblem()
{
    QFETCH(QString, change);
    QFETCH(bool, creating);
    QFETCH(QString, title);
    QFETCH(QString, message);
    ChequeBillDraft draft = validDraft();
    // Skipping empty parts lets the empty change of the "valid" row leave the draft untouched. A
    // value may contain "=" but not ";". A new key needs its own branch below, as other keys
    // change nothing.
    for (const QString &part : change.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("serial"))
            draft.serial = value;
        else if (key == QLatin1String("account"))
            draft.accountId = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        else if (key == QLatin1String("amount"))
            draft.amount = value;
        else if (key == QLatin1String("issue"))
            draft.issueDate = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0)); // a picked day
        else if (key == QLatin1String("due"))
            draft.dueDate = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        else if (key == QLatin1String("dueAt"))
            draft.dueDate = QDateTime::fromString(value, Qt::ISODate);
        else if (key == QLatin1String("currency"))
            draft.currency = value;
        else if (key == QLatin1String("rate"))
            draft.rate = value;
    }
    // Takes the title and message of the refusal; which field it points at is checked in
    // refusedField.
    const std::optional<FormWarning> problem = chequeBillDraftProblem(draft, creating);
    // An empty title means the draft must be accepted. The failure text tests the optional before
    // reading the message, because reading an empty optional is undefined, and the early return
    // keeps the accepted rows from the dereference at the end.
    if (title.isEmpty()) {
        QVERIFY2(!problem, qPrintable(problem ? problem->message : QString()));
        return;
    }
    QVERIFY(problem);
    QCOMPARE(*problem, (FormWarning{title, message}));
}

// Checks which input the form should point at, using drafts that break several rules at once. The
// first row fails on serial, account, amount and due day together, and the serial must win. A
// dueDays of -1 puts the due date one day before the issue day.
void TestChequeBillRules::refusedField_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("dueDays"); // after the issue day
    QTest::addColumn<int>("field");
    QTest::newRow("serial first of all") << QString() << false << QStringLiteral("0") << -1
                                         << int(ChequeBillField::Serial);
    QTest::newRow("account before the amount")
        << QStringLiteral("A1") << false << QStringLiteral("0") << 0 << int(ChequeBillField::Account);
    QTest::newRow("amount before the dates")
        << QStringLiteral("A1") << true << QStringLiteral("0") << -1 << int(ChequeBillField::Amount);
    QTest::newRow("due day") << QStringLiteral("A1") << true << QStringLiteral("5") << -1
                             << int(ChequeBillField::DueDate);
    // "rate" in the amount column is a switch and not an amount: refusedField replaces it with 5
    // and makes the draft a dollar cheque without a rate.
    QTest::newRow("rate before the dates")
        << QStringLiteral("A1") << true << QStringLiteral("rate") << -1 << int(ChequeBillField::Rate);
}

void TestChequeBillRules::refusedField()
{
    QFETCH(QString, serial);
    QFETCH(bool, account);
    QFETCH(QString, amount);
    QFETCH(int, dueDays);
    QFETCH(int, field);
    ChequeBillDraft draft = validDraft();
    draft.serial = serial;
    if (!account)
        draft.accountId.reset();
    draft.amount = amount;
    if (amount == QLatin1String("rate")) {
        // A dollar cheque whose rate is left empty.
        draft.amount = QStringLiteral("5");
        draft.currency = QStringLiteral("USD");
        draft.rate.clear();
    }
    // addDays keeps the 09:30 time of the issue date, so 0 gives the same moment and -1 the same
    // hour on 4 March.
    draft.dueDate = draft.issueDate.addDays(dueDays);
    const std::optional<ChequeBillRefusal> problem = chequeBillDraftProblem(draft, true);
    QVERIFY(problem);
    QCOMPARE(int(problem->field), field);
}

void TestChequeBillRules::createBody_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sent"); // amount, code and rate as the body writes them

    // For the lira the body writes the integer 1 and drops the typed 35. A typed rate is sent as a
    // floating-point number, so 1 becomes 1.0 in the last row; the two forms show which path was
    // taken.
    QTest::newRow("received, blank currency, comma amount: rate 1 whatever was typed")
        << "RECEIVED"
        << "  "
        << "35"
        << "1234,50"
        << R"("amount":1234.5,"currencyCode":"TRY","currencyRate":1)";
    QTest::newRow("given in dollars: the typed rate") << "GIVEN"
                                                      << " usd "
                                                      << " 32,75 "
                                                      << "10"
                                                      << R"("amount":10.0,"currencyCode":"USD","currencyRate":32.75)";
    // The code's length is not checked here: two letters go out as US. It is not the lira, so the
    // typed rate is used.
    QTest::newRow("lower-case two-letter code is sent upper-cased with its rate")
        << "GIVEN"
        << " us "
        << "1"
        << "10"
        << R"("amount":10.0,"currencyCode":"US","currencyRate":1.0)";
}

void TestChequeBillRules::createBody()
{
    QFETCH(QString, direction);
    QFETCH(QString, currency);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    QFETCH(QString, sent);
    // The key order is part of the comparison and is not alphabetical, so Json has to keep keys in
    // the order they were added. arg() fills both %1 marks, because a new record's status starts
    // as its direction: GIVEN gives "status":"GIVEN". Dates go out as bare days, without the
    // 09:30.
    const QString body =
        QStringLiteral(R"({"branchId":null,"accountId":"a1","instrumentType":"CHEQUE",)")
        + QStringLiteral(R"("direction":"%1","status":"%1",)").arg(direction)
        + QStringLiteral(R"("serialNo":"A-1","documentNo":null,"issueDate":"2026-03-05",)"
                         R"("dueDate":"2026-04-04",)")
        + sent + QStringLiteral(R"(,"drawer":null,"bankName":null,"bankBranchName":null,"description":null})");
    ChequeBillDraft draft = validDraft();
    // Spaces around the serial are trimmed, and the document number made of spaces must arrive as
    // null and not as an empty text.
    draft.serial = QStringLiteral("  A-1 ");
    draft.direction = direction;
    draft.currency = currency;
    draft.rate = rate;
    draft.amount = amount;
    draft.document = QStringLiteral("   ");
    QCOMPARE(dumped(chequeBillCreateBody(draft)), body);

    // Chosen branch and filled texts, trimmed.
    draft.branchId = QStringLiteral("b1");
    draft.document = QStringLiteral(" D-9 ");
    draft.drawer = QStringLiteral(" Ali ");
    draft.bank = QStringLiteral("Ziraat");
    draft.bankBranch = QStringLiteral("Moda");
    draft.description = QStringLiteral(" not ");
    const Json filled = chequeBillCreateBody(draft);
    QCOMPARE(dumped(filled["branchId"]), dumped(Json("b1")));
    QCOMPARE(dumped(filled["documentNo"]), dumped(Json("D-9")));
    QCOMPARE(dumped(filled["drawer"]), dumped(Json("Ali")));
    QCOMPARE(dumped(filled["description"]), dumped(Json("not")));
}

// The body carries the stamp of the server version the edit was based on, so the server can notice
// a change made elsewhere. Without a usable stamp the key is left out altogether, not sent as
// null.
void TestChequeBillRules::updateBody_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected"); // empty: no key

    // Online or kept for later alike: a replay must not overwrite another device's change.
    QTest::newRow("the server's stamp") << QByteArray(R"({"id":"cb1","updatedAt":"2026-03-04T10:00:00Z"})")
                                        << QStringLiteral("2026-03-04T10:00:00Z");
    // updatedAt holds the local change of 5 March, which the server has not seen. Sending it would
    // not match the server's version, so _serverUpdatedAt takes its place.
    QTest::newRow("changed on this computer: the server's stamp kept beside it")
        << QByteArray(R"({"id":"cb1","updatedAt":"2026-03-05T09:00:00.000Z","_offlinePending":true,)"
                      R"("_serverUpdatedAt":"2026-03-04T10:00:00Z"})")
        << QStringLiteral("2026-03-04T10:00:00Z");
    // The "offline:" id decides here: the record has an updatedAt, but it was made locally and
    // names no server version.
    QTest::newRow("made on this computer: no server version")
        << QByteArray(R"({"id":"offline:m1","updatedAt":"2026-03-05T09:00:00.000Z"})") << QString();
    QTest::newRow("without a stamp") << QByteArray(R"({"id":"cb1"})") << QString();
    QTest::newRow("with an empty stamp") << QByteArray(R"({"id":"cb1","updatedAt":""})") << QString();
}

void TestChequeBillRules::updateBody()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    const Json source = Json::parse(record.toStdString());
    ChequeBillDraft draft = validDraft();
    draft.bank = QStringLiteral(" Ziraat ");
    const Json body = chequeBillUpdateBody(draft, source);
    // Collects the key names in the order they stand in the body, so a missing, extra or moved key
    // shows up in one comparison. Kind, direction, account, amount, currency and rate are absent:
    // an edit does not send them.
    QString keys;
    for (const auto &[key, value] : body.items())
        keys += QString::fromStdString(key) + u',';
    QCOMPARE(keys, QStringLiteral("serialNo,documentNo,issueDate,dueDate,drawer,bankName,bankBranchName,description,")
                       + (expected.isEmpty() ? QString() : QStringLiteral("expectedUpdatedAt,")));
    QCOMPARE(dumped(body["bankName"]), dumped(Json("Ziraat")));
    // A text left blank in the form is sent as null and keeps its key, so the body says that the
    // field is empty.
    QCOMPARE(dumped(body["drawer"]), dumped(Json(nullptr)));
    QCOMPARE(chequeBillExpectedUpdatedAt(source), expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));
}

void TestChequeBillRules::choices()
{
    // The label is the first that is not blank: accountName, then shortName, then the fixed
    // "Cari". The a2 name is a single space, which counts as blank, so "Güney" is shown.
    const std::vector<FormChoice> accounts = chequeBillAccountChoices(
        std::vector<Json>{parsed(R"({"id":"a1","accountName":"Kuzey"})"),
                          parsed(R"({"id":"a2","accountName":" ","shortName":"Güney"})"), parsed(R"({"id":"a3"})")});
    QCOMPARE(accounts, (std::vector<FormChoice>{{"Kuzey", "a1"}, {"Güney", "a2"}, {"Cari", "a3"}}));
    // Labels fall back from name to code to the fixed "Şube". An entry without a value comes first
    // for a record not tied to a branch, which createBody shows as "branchId":null.
    const std::vector<FormChoice> branches = chequeBillBranchChoices(
        {parsed(R"({"id":"b1","name":"Merkez"})"), parsed(R"({"id":"b2","code":"ANK"})"), parsed(R"({"id":"b3"})")});
    QCOMPARE(branches, (std::vector<FormChoice>{{"Firma geneli", std::nullopt},
                                                {"Merkez", "b1"},
                                                {"ANK", "b2"},
                                                {"Şube", "b3"}}));
}

// Stands inside the namespace, where the class name needs no qualifier. The .moc include follows
// after the closing brace, because generated meta-object code names the class with its namespace.
KORVANE_TEST_GUILESS_MAIN(TestChequeBillRules)

} // namespace tst_chequebillrules
#include "tst_chequebillrules.moc"
