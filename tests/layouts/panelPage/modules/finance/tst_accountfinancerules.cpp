// The account finance dialog's decisions: its header, the overview's four figures, the pager
// and one movement's texts.
#include "layouts/panelPage/modules/finance/accountFinanceRules.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_accountfinancerules {

using namespace korvane;

namespace {

// Parses a null-terminated literal or QByteArray data. Malformed JSON throws out of the test
// instead of giving an empty value, so a typo in a row cannot pass as an account with no fields.
Json parsed(const char *text) { return Json::parse(text); }

} // namespace

// Qt Test runs the slots in the order declared here. A slot whose name ends in _data is not a
// test: it fills the table for the slot it is named after, which then runs once for each row.
// pagerButtons and movementTypes have no table and run once. The class is declared in a .cpp file,
// so its moc output has to be included at the end of the file.
class TestAccountFinanceRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void header_data();
    void header();
    void whatsappPhone_data();
    void whatsappPhone();
    void dialogSize_data();
    void dialogSize();
    void metrics_data();
    void metrics();
    void countMetric_data();
    void countMetric();
    void pager_data();
    void pager();
    void pagerButtons();
    void movementTypes();
    void movementCard_data();
    void movementCard();
    void movementDate_data();
    void movementDate();
};

// Qt Test calls this once before the first test function, so the zone is already set when the date
// rows are formatted.
void TestAccountFinanceRules::initTestCase()
{
    // The movement cards show local time; their rows are written for Istanbul (UTC+3).
    test::useTimeZone("Europe/Istanbul");
}

// Column names and types must match the QFETCH lines in header(), which look them up by name while
// the test runs. The rows settle two separate decisions: whether a collection can be taken, and
// which words the payment button carries.
void TestAccountFinanceRules::header_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("payment");
    QTest::newRow("customer") << QByteArray(R"({"accountCode":"C-1","accountType":"CUSTOMER"})")
                              << QStringLiteral("C-1 • Müşteri") << true << QStringLiteral("Ödeme / İade");
    // This row uses the short keys code and type where the one above has accountCode and
    // accountType, so both spellings are covered. An account of both kinds can collect like a
    // customer, yet its payment label is the supplier's, without the refund wording.
    QTest::newRow("both") << QByteArray(R"({"code":"K9","type":"BOTH"})") << QStringLiteral("K9 • Müşteri + Tedarikçi")
                          << true << QStringLiteral("Ödeme Yap");
    // With no code in the account the subtitle keeps its shape and puts "-" in the code's place.
    QTest::newRow("supplier") << QByteArray(R"({"accountType":"SUPPLIER"})") << QStringLiteral("- • Tedarikçi") << false
                              << QStringLiteral("Ödeme Yap");
    QTest::newRow("personnel") << QByteArray(R"({"accountType":"PERSONNEL"})") << QStringLiteral("- • Personel")
                               << false << QStringLiteral("Ödeme Yap");
    QTest::newRow("no type counts as customer")
        << QByteArray(R"({})") << QStringLiteral("- • Müşteri") << true << QStringLiteral("Ödeme / İade");
    // The type is matched without regard to case: "customer" must give the same three results as
    // "CUSTOMER", not fall through to another label.
    QTest::newRow("small letters compare in capitals")
        << QByteArray(R"({"accountType":"customer"})") << QStringLiteral("- • Müşteri") << true
        << QStringLiteral("Ödeme / İade");
}

void TestAccountFinanceRules::header()
{
    QFETCH(QByteArray, account);
    QFETCH(QString, subtitle);
    QFETCH(bool, collection);
    QFETCH(QString, payment);
    const AccountFinanceHeader h = accountFinanceHeader(Json::parse(account.toStdString()));
    QCOMPARE(h.subtitle, subtitle);
    QCOMPARE(h.collection, collection);
    QCOMPARE(h.paymentLabel, payment);
}

// The number is expected exactly as it was entered, spaces included; any reshaping for a link is
// not part of this decision.
void TestAccountFinanceRules::whatsappPhone_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("phone");
    QTest::newRow("only phone") << QByteArray(R"({"phone":"0532 111 22 33"})") << QStringLiteral("0532 111 22 33");
    QTest::newRow("mobile wins over telephone")
        << QByteArray(R"({"telephone":"0212 000 00 00","mobilePhone":"0533 000 00 00"})")
        << QStringLiteral("0533 000 00 00");
    // A field holding just spaces counts as missing, so the choice moves on to the telephone
    // instead of returning blanks.
    QTest::newRow("blank mobile skipped")
        << QByteArray(R"({"mobilePhone":"  ","telephone":"0212 000 00 00"})") << QStringLiteral("0212 000 00 00");
    // The e-mail address is never taken for a phone. QString equality does not tell a null string
    // from an empty one, so either result passes.
    QTest::newRow("none") << QByteArray(R"({"email":"a@b.co"})") << QString();
}

void TestAccountFinanceRules::whatsappPhone()
{
    QFETCH(QByteArray, account);
    QFETCH(QString, phone);
    QCOMPARE(accountFinancePhone(Json::parse(account.toStdString())), phone);
}

// The dialog stops growing at 1120x760, and a window of 1180x820 is already enough for that full
// size. In a 1000x700 window it becomes 960x644, which leaves 40 pixels of width and 56 of height
// around it.
void TestAccountFinanceRules::dialogSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("roomy") << QSize(1400, 900) << QSize(1120, 760);
    QTest::newRow("at the limits") << QSize(1180, 820) << QSize(1120, 760);
    QTest::newRow("narrow and low") << QSize(1000, 700) << QSize(960, 644);
}

void TestAccountFinanceRules::dialogSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, expected);
    QCOMPARE(accountFinanceDialogSize(window), expected);
}

// The rows describe the first card alone. Tone and icon are enums carried as int columns, and
// metrics() casts the card's values the same way before comparing.
void TestAccountFinanceRules::metrics_data()
{
    QTest::addColumn<QByteArray>("balance");
    QTest::addColumn<QStringList>("first"); // title, value, caption
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("icon");
    // The amount is shown without its sign: -1250.5 becomes ₺1.250,50, and the title, tone and
    // arrow tell the direction instead.
    QTest::newRow("payable") << QByteArray(R"({"balance":-1250.5,"balanceSide":"PAYABLE","currencyCode":"TRY"})")
                             << QStringList{"Borcunuz", "₺1.250,50", "Bu cariye ödemeniz gereken güncel tutar."}
                             << int(AccountMetricTone::Amber) << int(AccountMetricIcon::ArrowUp);
    // The balance arrives as text here and must still be read as a number: "300" gives €300,00,
    // with the symbol taken from currencyCode.
    QTest::newRow("receivable in euros") << QByteArray(
        R"({"balance":"300","balanceSide":"RECEIVABLE","currencyCode":"EUR"})")
                                         << QStringList{"Alacağınız", "€300,00",
                                                        "Bu cariden tahsil etmeniz gereken güncel tutar."}
                                         << int(AccountMetricTone::Green) << int(AccountMetricIcon::ArrowDown);
    // A missing balance counts as zero and a missing currency as lira. The closed state shares the
    // down arrow with a receivable, so the muted tone is what sets it apart.
    QTest::newRow("empty balance is closed")
        << QByteArray(R"({})") << QStringList{"Dengede", "₺0,00", "Cari hesabın güncel bakiyesi sıfır."}
        << int(AccountMetricTone::Muted) << int(AccountMetricIcon::ArrowDown);
}

void TestAccountFinanceRules::metrics()
{
    QFETCH(QByteArray, balance);
    QFETCH(QStringList, first);
    QFETCH(int, tone);
    QFETCH(int, icon);
    // Empty pagination and no movements are enough here, since the fourth card's count is tested
    // in countMetric().
    const std::vector<AccountMetric> cards =
        accountFinanceMetrics(Json::parse(balance.toStdString()), Json::object(), {});
    // A failed QCOMPARE returns from the test function, so this check also guards the indexed
    // reads below.
    QCOMPARE(cards.size(), std::size_t(4));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((QStringList{cards[0].title, cards[0].value, cards[0].caption}), first);
    QCOMPARE(int(cards[0].tone), tone);
    QCOMPARE(int(cards[0].icon), icon);
    QCOMPARE(cards[1].title, QStringLiteral("Toplam Borç Hareketi"));
    QCOMPARE(cards[2].title, QStringLiteral("Toplam Alacak Hareketi"));
    // A missing total shows "-".
    QCOMPARE(cards[1].value, QStringLiteral("-"));
}

// `count` movements, the last `waiting` of them still waiting to be sent.
std::vector<Json> movementRows(int count, int waiting = 0)
{
    // The rows are empty objects because the total depends on how many there are and on the
    // pending flag, not on amounts or dates.
    std::vector<Json> rows(std::size_t(count), Json::object());
    // waiting must not be larger than count, or the first index would be negative. For count 4 and
    // waiting 1 the loop marks just rows[3].
    for (int i = count - waiting; i < count; ++i)
        rows[std::size_t(i)]["_offlinePending"] = true;
    return rows;
}

// The expected total is the server's total plus the waiting rows, which the server has not counted
// yet. Without a server total it is the number of rows. The plain literals in the last column are
// stored as QString by Qt Test.
void TestAccountFinanceRules::countMetric_data()
{
    QTest::addColumn<QByteArray>("pagination");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("count");
    QTest::newRow("the server's total") << QByteArray(R"({"total":57})") << 20 << 0 << "57";
    QTest::newRow("no total: the rows") << QByteArray(R"({})") << 3 << 0 << "3";
    // A whole number written with a decimal point must be shown as "57", not "57.0" or "57,00".
    QTest::newRow("total written as 57.0") << QByteArray(R"({"total":57.0})") << 20 << 0 << "57";
    // After a collection entered offline the page lists it over the server's three.
    QTest::newRow("a waiting row counts") << QByteArray(R"({"total":3})") << 4 << 1 << "4";
    // 57 on the server and 2 waiting make 59; the 22 rows on the page do not enter into it.
    QTest::newRow("waiting rows on a longer list") << QByteArray(R"({"total":57})") << 22 << 2 << "59";
    // The waiting row is already among the 4 rows, so adding it again would wrongly give 5.
    QTest::newRow("no total, waiting rows among the rows") << QByteArray(R"({})") << 4 << 1 << "4";
}

void TestAccountFinanceRules::countMetric()
{
    QFETCH(QByteArray, pagination);
    QFETCH(int, rows);
    QFETCH(int, waiting);
    QFETCH(QString, count);
    // The credit total is text with a decimal comma, so "25,5" must be read as 25.5 and shown as
    // $25,50, beside a debit total given as a plain number.
    const Json balance = parsed(R"({"debitTotal":100,"creditTotal":"25,5","currencyCode":"USD"})");
    const std::vector<AccountMetric> cards =
        accountFinanceMetrics(balance, parsed(pagination.constData()), movementRows(rows, waiting));
    QCOMPARE(cards[1].value, QStringLiteral("$100,00"));
    QCOMPARE(cards[2].value, QStringLiteral("$25,50"));
    QCOMPARE(cards[3].title, QStringLiteral("Kayıtlı Hareket"));
    QCOMPARE(cards[3].value, count);
    // The pager tells the same number.
    QVERIFY(accountPagerText(0, rows, accountMovementTotal(parsed(pagination.constData()), movementRows(rows, waiting)))
                .endsWith(QStringLiteral(" / ") + count));
}

// The range runs from offset + 1 to offset + items, and its end is held at the total: offset 40
// with 17 items gives 41-57.
void TestAccountFinanceRules::pager_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("items");
    QTest::addColumn<QByteArray>("pagination");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first page") << 0 << 20 << QByteArray(R"({"total":57})") << QStringLiteral("1-20 / 57");
    QTest::newRow("second page") << 20 << 20 << QByteArray(R"({"total":57})") << QStringLiteral("21-40 / 57");
    QTest::newRow("last page") << 40 << 17 << QByteArray(R"({"total":"57"})") << QStringLiteral("41-57 / 57");
    // 40 + 20 would end at 60, past the total of 50, so the text stops at 50.
    QTest::newRow("more items than the total")
        << 40 << 20 << QByteArray(R"({"total":50})") << QStringLiteral("41-50 / 50");
    // An empty list gets its own wording, since a range would read "1-0 / 0".
    QTest::newRow("nothing") << 0 << 0 << QByteArray(R"({"total":0})") << QStringLiteral("0 kayıt");
    QTest::newRow("no total: the items") << 0 << 3 << QByteArray(R"({})") << QStringLiteral("1-3 / 3");
    QTest::newRow("total written as 57.0")
        << 20 << 20 << QByteArray(R"({"total":57.0})") << QStringLiteral("21-40 / 57");
}

void TestAccountFinanceRules::pager()
{
    QFETCH(int, offset);
    QFETCH(int, items);
    QFETCH(QByteArray, pagination);
    QFETCH(QString, expected);
    const Json page = Json::parse(pagination.toStdString());
    // The total comes from accountMovementTotal, as in countMetric(), so the pager text is tested
    // with the same number the count card shows. None of these rows is waiting.
    QCOMPARE(accountPagerText(offset, items, accountMovementTotal(page, movementRows(items))), expected);
}

void TestAccountFinanceRules::pagerButtons()
{
    QVERIFY(!accountPagerHasPrevious(0));
    QVERIFY(accountPagerHasPrevious(20));
    // Pages step by 20. From offset 10 a full step back would give -10, so the result is held at
    // 0.
    QCOMPARE(accountPreviousOffset(10), 0);
    QCOMPARE(accountPreviousOffset(40), 20);
    QCOMPARE(accountNextOffset(20), 40);
    // "Sonraki" follows hasMore, not the count.
    QVERIFY(accountPagerHasNext(parsed(R"({"total":10,"hasMore":true})")));
    QVERIFY(!accountPagerHasNext(parsed(R"({"total":57,"hasMore":false})")));
    // hasMore has to be a real boolean; the text "true" does not enable the button, and neither
    // does a missing field.
    QVERIFY(!accountPagerHasNext(parsed(R"({"total":57,"hasMore":"true"})")));
    QVERIFY(!accountPagerHasNext(Json::object()));
}

void TestAccountFinanceRules::movementTypes()
{
    const std::vector<AccountChoice> choices = accountMovementTypeChoices();
    // The count is checked first because the lines below index into the list.
    QCOMPARE(choices.size(), std::size_t(9));
    QCOMPARE(choices.front(), (AccountChoice{QString(), QStringLiteral("Tüm Hareketler")}));
    QCOMPARE(choices[1], (AccountChoice{QStringLiteral("OPENING"), QStringLiteral("Açılış Bakiyesi")}));
    QCOMPARE(choices.back(), (AccountChoice{QStringLiteral("REVERSAL"), QStringLiteral("Ters Kayıt")}));
}

// The effect is the change in the balance in lira, with its sign. The details column is an ordered
// list, so a line in the wrong place fails as surely as a missing one.
void TestAccountFinanceRules::movementCard_data()
{
    QTest::addColumn<QByteArray>("movement");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("details");
    // Zero takes the plus sign and the incoming look. No amounts are given, so there are no detail
    // lines even in the detailed form.
    QTest::newRow("zero effect is incoming")
        << QByteArray(R"({"balanceDelta":0,"note":"Açılış"})") << true << QStringLiteral("+₺0,00") << true
        << QStringLiteral("Açılış") << QStringList{};
    // Without balanceDelta the effect is base debit minus base credit: 100 - 150 = -50. The
    // missing note is replaced by a fixed text.
    QTest::newRow("effect from the base amounts")
        << QByteArray(R"({"baseDebitAmount":100,"baseCreditAmount":150})") << true << QStringLiteral("-₺50,00") << false
        << QStringLiteral("Açıklama girilmemiş") << QStringList{"Borç: ₺100,00", "Alacak: ₺150,00"};
    // The lower-case code still gives the dollar sign. The zero debit adds no line, the credit
    // line shows the lira amount 2600, and the original 80 dollars gets a line of its own before
    // the reference.
    QTest::newRow("foreign currency, full form")
        << QByteArray(R"({"currencyCode":"usd","debitAmount":0,"creditAmount":80,"baseCreditAmount":2600,)"
                      R"("balanceDelta":-2600,"externalReference":"DK-7"})")
        << true << QStringLiteral("-₺2.600,00") << false << QStringLiteral("Açıklama girilmemiş")
        << QStringList{"Alacak: ₺2.600,00", "Döviz Tutarı: $80,00", "Referans: DK-7"};
    // The compact form drops the detail lines, the currency amount included, but keeps the effect
    // and the note text.
    QTest::newRow("foreign currency, compact form")
        << QByteArray(R"({"currencyCode":"USD","creditAmount":80,"balanceDelta":-2600})") << false
        << QStringLiteral("-₺2.600,00") << false << QStringLiteral("Açıklama girilmemiş") << QStringList{};
    // For lira the currency amount would repeat the debit line, so it is left out. The effect is
    // read from text, "40".
    QTest::newRow("lira movement has no currency amount")
        << QByteArray(R"({"currencyCode":"TRY","debitAmount":40,"baseDebitAmount":40,"balanceDelta":"40"})") << true
        << QStringLiteral("+₺40,00") << true << QStringLiteral("Açıklama girilmemiş") << QStringList{"Borç: ₺40,00"};
}

void TestAccountFinanceRules::movementCard()
{
    QFETCH(QByteArray, movement);
    QFETCH(bool, detailed);
    QFETCH(QString, effect);
    QFETCH(bool, incoming);
    QFETCH(QString, note);
    QFETCH(QStringList, details);
    const AccountMovementCardTexts texts = accountMovementCardTexts(Json::parse(movement.toStdString()), detailed);
    QCOMPARE(texts.effect, effect);
    QCOMPARE(texts.incoming, incoming);
    QCOMPARE(texts.note, note);
    QCOMPARE(texts.details, details);
}

void TestAccountFinanceRules::movementDate_data()
{
    // At Europe/Istanbul (UTC+3, set in initTestCase): the card shows local time.
    QTest::addColumn<QByteArray>("movement");
    QTest::addColumn<QString>("date");
    // movementDate wins over createdAt when both are present, and 09:30 UTC becomes 12:30 local
    // time.
    QTest::newRow("movement date") << QByteArray(
        R"({"movementDate":"2026-02-11T09:30:00.000Z","createdAt":"2026-01-01T00:00:00Z"})")
                                   << QStringLiteral("11.02.2026 12:30");
    QTest::newRow("no movement date: created")
        << QByteArray(R"({"createdAt":"2026-03-04T10:00:00.000Z"})") << QStringLiteral("04.03.2026 13:00");
    QTest::newRow("blank movement date: created")
        << QByteArray(R"({"movementDate":"  ","createdAt":"2026-03-04T10:00:00.000Z"})")
        << QStringLiteral("04.03.2026 13:00");
    // A collection entered without a time is sent as its day's noon in UTC: the day alone, no "15:00".
    QTest::newRow("a day without a time")
        << QByteArray(R"({"movementDate":"2025-01-31T12:00:00.000Z"})") << QStringLiteral("31.01.2025");
    // A bare date has no time to convert, so the day stays as written and no hour is added.
    QTest::newRow("a day written as a day")
        << QByteArray(R"({"movementDate":"2025-01-31"})") << QStringLiteral("31.01.2025");
    // Exactly 12:00 UTC is the mark of a day without a time. One minute later is a real time and
    // is shown as 15:01.
    QTest::newRow("a minute past noon keeps its time")
        << QByteArray(R"({"movementDate":"2025-01-31T12:01:00.000Z"})") << QStringLiteral("31.01.2025 15:01");
    // The mark is looked for in UTC, before conversion: 09:00 UTC is noon in Istanbul, yet it
    // keeps its "12:00".
    QTest::newRow("noon here is not the day stamp")
        << QByteArray(R"({"movementDate":"2025-01-31T09:00:00.000Z"})") << QStringLiteral("31.01.2025 12:00");
    // The noon rule applies to movementDate alone. createdAt is a moment that was recorded, so
    // noon UTC there is shown as 15:00.
    QTest::newRow("created at noon UTC keeps its time")
        << QByteArray(R"({"createdAt":"2025-01-31T12:00:00.000Z"})") << QStringLiteral("31.01.2025 15:00");
}

void TestAccountFinanceRules::movementDate()
{
    QFETCH(QByteArray, movement);
    QFETCH(QString, date);
    // The compact form is used here because the date is the one text compared.
    QCOMPARE(accountMovementCardTexts(Json::parse(movement.toStdString()), false).date, date);
}

// The rules take and return plain values and no widget is created, so this test uses the main
// without a GUI.
KORVANE_TEST_GUILESS_MAIN(TestAccountFinanceRules)

} // namespace tst_accountfinancerules
#include "tst_accountfinancerules.moc"
