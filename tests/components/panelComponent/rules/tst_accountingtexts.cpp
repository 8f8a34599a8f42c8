// The accounting codes' Turkish texts and the typed-date conversion of the accounting centre.
#include "components/panelComponent/rules/accountingTexts.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_accountingtexts {

using namespace korvane;

// Qt Test pairs a slot with the slot of the same name ending in _data: the _data slot declares
// typed columns and adds rows, then the test slot runs once per row and fetches the columns by
// name. A column name must therefore match in the addColumn call and in QFETCH. periodStatus has
// no _data partner and runs once. The class is declared in a .cpp file, so its generated
// meta-object code is included at the very end, after the namespace closes.
class TestAccountingTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeTexts_data();
    void codeTexts();
    void sourceText_data();
    void sourceText();
    void periodStatus();
    void apiDate_data();
    void apiDate();
};

// One row set serves three text functions, and the table column says which of them gets the value.
// The value is parsed as JSON, so a string carries its own quotes inside the raw literal, while a
// bare null stands for a missing field.
void TestAccountingTexts::codeTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("value"); // JSON text
    QTest::addColumn<QString>("expected");

    QTest::newRow("asset") << "type"
                           << R"("ASSET")"
                           << "Varlık";
    QTest::newRow("lower-case asset") << "type"
                                      << R"("asset")"
                                      << "Varlık";
    QTest::newRow("liability") << "type"
                               << R"("LIABILITY")"
                               << "Borç / Yükümlülük";
    QTest::newRow("equity") << "type"
                            << R"("EQUITY")"
                            << "Özkaynak";
    QTest::newRow("revenue") << "type"
                             << R"("REVENUE")"
                             << "Gelir";
    // Blanks around the code are dropped and case is ignored before the lookup, so " expense "
    // finds the same entry as EXPENSE.
    QTest::newRow("expense padded") << "type"
                                    << R"(" expense ")"
                                    << "Gider";
    // A code outside the table comes back trimmed but in its own letter case: "  Off Balance "
    // gives "Off Balance", not "OFF BALANCE".
    QTest::newRow("unknown type trimmed") << "type"
                                          << R"("  Off Balance ")"
                                          << "Off Balance";
    QTest::newRow("missing type") << "type"
                                  << "null"
                                  << "-";
    // Three blanks trim to nothing and then count as missing, so the result is the dash and not an
    // empty text.
    QTest::newRow("blank type") << "type"
                                << R"("   ")"
                                << "-";
    QTest::newRow("debit") << "balance"
                           << R"("DEBIT")"
                           << "Borç";
    QTest::newRow("credit lower") << "balance"
                                  << R"("credit")"
                                  << "Alacak";
    QTest::newRow("posted") << "journal"
                            << R"("POSTED")"
                            << "İşlendi";
    QTest::newRow("reversed") << "journal"
                              << R"("reversed")"
                              << "Geri Alındı";
    QTest::newRow("journal status unknown") << "journal"
                                            << R"("DRAFT")"
                                            << "DRAFT";
    QTest::newRow("journal status missing") << "journal"
                                            << "null"
                                            << "-";
}

// A table name other than "type" or "balance" falls through to the journal function, so a
// misspelled name in a row would test the wrong function without a warning.
void TestAccountingTexts::codeTexts()
{
    QFETCH(QString, table);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const Json json = Json::parse(value.toStdString());
    QString actual;
    if (table == u"type")
        actual = accountingAccountTypeText(json);
    else if (table == u"balance")
        actual = accountingNormalBalanceText(json);
    else
        actual = accountingJournalStatusText(json);
    QCOMPARE(actual, expected);
}

// Several codes may share one text, as INVOICE and SALES_INVOICE do, so the text cannot be turned
// back into the code.
void TestAccountingTexts::sourceText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("manual") << R"("MANUAL_JOURNAL")"
                            << "Manuel Yevmiye";
    QTest::newRow("manual reversal") << R"("MANUAL_JOURNAL_REVERSAL")"
                                     << "Manuel Yevmiye Geri Alma";
    QTest::newRow("sales invoice") << R"("SALES_INVOICE")"
                                   << "Satış Faturası";
    QTest::newRow("invoice") << R"("INVOICE")"
                             << "Satış Faturası";
    QTest::newRow("professional receipt") << R"("PROFESSIONAL_RECEIPT")"
                                          << "E-SMM";
    QTest::newRow("smm") << R"("SMM")"
                         << "E-SMM";
    QTest::newRow("purchase") << R"("PURCHASE")"
                              << "Alış Belgesi";
    QTest::newRow("purchase invoice") << R"("PURCHASE_INVOICE")"
                                      << "Alış Belgesi";
    QTest::newRow("period close") << R"("PERIOD_CLOSE")"
                                  << "Dönem Kapanışı";
    QTest::newRow("account collection") << R"("ACCOUNT_COLLECTION")"
                                        << "Tahsilat";
    // Lower case matches here too, and the short code reads the same as ACCOUNT_COLLECTION.
    QTest::newRow("collection lower") << R"("collection")"
                                      << "Tahsilat";
    QTest::newRow("account payment") << R"("ACCOUNT_PAYMENT")"
                                     << "Ödeme";
    QTest::newRow("payment") << R"("PAYMENT")"
                             << "Ödeme";
    QTest::newRow("point-of-sale sale") << R"("POS_SALE")"
                                        << "Perakende Satış";
    QTest::newRow("cheque or note") << R"("cheque_bill")"
                                    << "Çek & Senet";
    QTest::newRow("production") << R"("PRODUCTION")"
                                << "Üretim";
    QTest::newRow("material usage") << R"("MATERIAL_USAGE")"
                                    << "Fire & Sarf";
    QTest::newRow("manual bank movement") << R"("BANK_TRANSACTION")"
                                          << "Banka Hareketi";
    QTest::newRow("stock movement by hand") << R"("STOCK_MOVEMENT")"
                                            << "Stok Hareketi";
    QTest::newRow("handheld count") << R"("STOCK_COUNT")"
                                    << "Stok Sayımı";
    QTest::newRow("field-service part") << R"("FIELD_SERVICE")"
                                        << "Saha Servis";
    QTest::newRow("subcontracting") << R"("SUBCONTRACT")"
                                    << "Fason";
    // Unlike an account type, an unknown source is handed back untouched: the blanks at both ends
    // of " Bank_Import " stay in the result.
    QTest::newRow("unknown keeps its case and blanks") << R"(" Bank_Import ")"
                                                       << " Bank_Import ";
    QTest::newRow("missing") << "null"
                             << "-";
    QTest::newRow("empty") << R"("")"
                           << "-";
}

void TestAccountingTexts::sourceText()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(accountingSourceText(Json::parse(value.toStdString())), expected);
}

// This function takes a QString instead of a JSON value, so a missing status is a null QString
// here and gives the dash. LOCKED has no text of its own and passes through.
void TestAccountingTexts::periodStatus()
{
    QCOMPARE(accountingPeriodStatusText(QStringLiteral("OPEN")), QStringLiteral("Açık"));
    QCOMPARE(accountingPeriodStatusText(QStringLiteral("closed")), QStringLiteral("Kapalı"));
    QCOMPARE(accountingPeriodStatusText(QStringLiteral("LOCKED")), QStringLiteral("LOCKED"));
    QCOMPARE(accountingPeriodStatusText(QString()), QStringLiteral("-"));
}

// Day.month.year input is turned into year-month-day for sending. Input in another form is passed
// on, trimmed, instead of being refused, so a non-empty result is no proof of a usable date.
void TestAccountingTexts::apiDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    // The parts are swapped and padded to two digits: day 5 becomes 05, month 3 becomes 03, and
    // the year moves to the front.
    QTest::newRow("single digits padded") << "5.3.2026"
                                          << "2026-03-05";
    QTest::newRow("two digits") << "05.03.2026"
                                << "2026-03-05";
    QTest::newRow("blanks around") << "  15.11.2025 "
                                   << "2025-11-15";
    // The conversion only rearranges digits, so 31 February comes out as 2026-02-31. Building a
    // real date on the way would change this result.
    QTest::newRow("calendar not checked") << "31.02.2026"
                                          << "2026-02-31";
    QTest::newRow("year-month-day unchanged") << "2026-03-05"
                                              << "2026-03-05";
    // Text that already starts with year-month-day keeps its first ten characters, which drops
    // T10:00.
    QTest::newRow("date-time cut to the day") << "2026-03-05T10:00"
                                              << "2026-03-05";
    QTest::newRow("slashes as typed") << "03/05/2026"
                                      << "03/05/2026";
    QTest::newRow("two-digit year as typed") << "5.3.26"
                                             << "5.3.26";
    // The pattern has to cover the whole text. A search that could begin in the middle would find
    // "05.3.2026" inside it and send a wrong day.
    QTest::newRow("three-digit day as typed") << "105.3.2026"
                                              << "105.3.2026";
    // Blank input gives an empty text, not the dash used by the label functions, because this
    // value is sent and not shown.
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("words trimmed") << " yarın "
                                   << "yarın";
    // These are Arabic-Indic digits. A digit test that accepts all Unicode digits would take them
    // for a date, so the match has to stay with 0 to 9.
    QTest::newRow("non-ASCII digits as typed") << QString::fromUtf8("٥.٣.٢٠٢٦") << QString::fromUtf8("٥.٣.٢٠٢٦");
}

void TestAccountingTexts::apiDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(accountingApiDate(typed), sent);
}

KORVANE_TEST_GUILESS_MAIN(TestAccountingTexts)

} // namespace tst_accountingtexts
#include "tst_accountingtexts.moc"
