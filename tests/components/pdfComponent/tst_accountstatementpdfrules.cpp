// The statement PDF's decisions without drawing: row heights and pages, file name and document
// number, the save path, and the texts of the cells, lines and warnings.
#include "components/pdfComponent/accountStatementPdfRules.h"

#include "components/panelComponent/rules/accountStatementFlags.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_accountstatementpdfrules {

using namespace korvane;

namespace {

// Builds a sales invoice movement whose detail holds `count` lines with the codes P0, P1 and so
// on. The row height depends on the number of lines, so this one number sets how tall a test row
// is.
Json withLines(int count)
{
    // Starts as an array because a default Json is null: with a count of 0 the row then carries an
    // empty list, not a null.
    Json lines = Json::array();
    for (int i = 0; i < count; ++i)
        lines.push_back(Json{{"productCode", "P" + std::to_string(i)}});
    return Json{{"movementType", "SALES_INVOICE"}, {"documentDetail", Json{{"lines", lines}}}};
}

// Reduces the page split to the number of rows on each page. statementPages gives lists of row
// indexes, and their values are not looked at here, so a page holding the wrong rows in the right
// number would pass.
QList<int> pageSizes(const std::vector<Json> &rows)
{
    QList<int> sizes;
    for (const std::vector<int> &page : statementPages(rows))
        sizes.append(int(page.size()));
    return sizes;
}

} // namespace

// Qt Test finds the slots by name and runs a `_data` slot first to fill the table, then the slot
// of the same name once for each table row. Rename the two together, or QFETCH finds no data. The
// class sits in a .cpp file, so the moc output has to be included at the end.
class TestAccountStatementPdfRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowHeight_data();
    void rowHeight();
    void pages_data();
    void pages();
    void rowsOldestFirst();
    void fileName_data();
    void fileName();
    void documentNumber_data();
    void documentNumber();
    void savePath_data();
    void savePath();
    void cellTexts_data();
    void cellTexts();
    void periodLine_data();
    void periodLine();
    void invoiceLines();
    void invoiceLineUnitsAndBlanks_data();
    void invoiceLineUnitsAndBlanks();
    void accountLines_data();
    void accountLines();
    void totalsAndBalanceLabel();
    void warnings_data();
    void warnings();
};

// The heights follow one sum: 55 for the row itself, 39 for each invoice line shown, at most two
// of them, and 24 for the remark about hidden lines. Five lines give 55 + 2 × 39 + 24 = 157.
void TestAccountStatementPdfRules::rowHeight_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("height");
    QTest::newRow("no invoice lines") << 0 << 55.0;
    QTest::newRow("one line") << 1 << 94.0;
    QTest::newRow("two lines") << 2 << 133.0;
    QTest::newRow("five lines: two and the remark") << 5 << 157.0;
}

void TestAccountStatementPdfRules::rowHeight()
{
    QFETCH(int, lines);
    QFETCH(double, height);
    QCOMPARE(statementRowHeight(withLines(lines)), height);
}

// lineCounts holds one entry for each statement row, the number of its invoice lines; sizes holds
// the number of rows expected on each page. The sums below use the heights from rowHeight_data
// against the page budget of 590.
void TestAccountStatementPdfRules::pages_data()
{
    QTest::addColumn<QList<int>>("lineCounts");
    QTest::addColumn<QList<int>>("sizes");
    // An empty statement still has a page, and that page has no rows, so code walking the pages
    // must not assume a first row.
    QTest::newRow("no rows: one empty page") << QList<int>{} << QList<int>{0};
    QTest::newRow("ten plain rows fill one page (550)") << QList<int>(10, 0) << QList<int>{10};
    // The eleventh row would bring the page to 11 × 55 = 605, past 590, so it opens the second
    // page.
    QTest::newRow("eleven plain rows: ten and one") << QList<int>(11, 0) << QList<int>{10, 1};
    // 4 × 157 = 628 > 590: a page takes three of them; a first row always fits.
    QTest::newRow("long invoices three a page") << QList<int>(7, 5) << QList<int>{3, 3, 1};
    // Four rows of 133 and one of 55 make 587, which still fits in 590. The sixth row would make
    // 642 and moves on to the next page.
    QTest::newRow("exactly at the budget stays") << QList<int>{2, 2, 2, 2, 0, 0} << QList<int>{5, 1};
}

void TestAccountStatementPdfRules::pages()
{
    QFETCH(QList<int>, lineCounts);
    QFETCH(QList<int>, sizes);
    std::vector<Json> rows;
    for (const int count : lineCounts)
        rows.push_back(withLines(count));
    QCOMPARE(pageSizes(rows), sizes);
}

// The statement lists the newest movement first and the PDF prints the oldest first, so the order
// is turned round. The bare 3 is not an object and is dropped, which leaves two rows.
void TestAccountStatementPdfRules::rowsOldestFirst()
{
    const Json statement = Json::parse(R"({"items":[{"id":"new"},3,{"id":"old"}]})");
    const std::vector<Json> rows = statementPdfRows(statement);
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(rows.front()["id"].get<std::string>()), QStringLiteral("old"));
    // When items is not a list the result is empty; the wrong type does not throw.
    QVERIFY(statementPdfRows(Json::parse(R"({"items":"none"})")).empty());
}

// The account name stands between a fixed prefix and the ISO date. A run of characters that are
// neither letters nor digits becomes one underscore, and none is left at either end: in "Ltd.
// Şti." the dot and blank turn into a single "_" and the last dot vanishes.
void TestAccountStatementPdfRules::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Turkish letters kept, punctuation folded")
        << QStringLiteral("Örnek Teknoloji Ltd. Şti.")
        << QStringLiteral("Korvane_Cari_Ekstre_Örnek_Teknoloji_Ltd_Şti_2025-03-31.pdf");
    // Nothing of this name survives the folding, so "Cari" takes its place and the file name has
    // no empty part.
    QTest::newRow("only punctuation") << QStringLiteral(" .-/ ")
                                      << QStringLiteral("Korvane_Cari_Ekstre_Cari_2025-03-31.pdf");
    // Dots and slashes fold like other punctuation, so the result is one plain file name without a
    // directory part.
    QTest::newRow("path characters cannot climb out")
        << QStringLiteral("../../etc/passwd") << QStringLiteral("Korvane_Cari_Ekstre_etc_passwd_2025-03-31.pdf");
    QTest::newRow("underscores collapse")
        << QStringLiteral("__a__b__") << QStringLiteral("Korvane_Cari_Ekstre_a_b_2025-03-31.pdf");
}

void TestAccountStatementPdfRules::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(statementFileName(name, QDate(2025, 3, 31)), expected);
}

// The number is KRV, the date as yyyyMMdd, and a tail made from accountId: blanks trimmed, hyphens
// removed, cut to eight characters and put in capitals.
void TestAccountStatementPdfRules::documentNumber_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("identifier without hyphens, eight capitals")
        << QByteArray(R"({"accountId":"3f2a9c1e-77aa-4b1d-9e2f-0a1b2c3d4e5f"})")
        << QStringLiteral("KRV-20250331-3F2A9C1E");
    // Without an accountId the tail is the fixed word CARI, so the number keeps its three parts.
    QTest::newRow("no identifier") << QByteArray(R"({})") << QStringLiteral("KRV-20250331-CARI");
    // " a-1 " loses its blanks and hyphen and becomes A1. Tails shorter than eight characters are
    // not padded.
    QTest::newRow("a short one stays whole")
        << QByteArray(R"({"accountId":" a-1 "})") << QStringLiteral("KRV-20250331-A1");
}

void TestAccountStatementPdfRules::documentNumber()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, expected);
    QCOMPARE(statementDocumentNumber(Json::parse(statement.toStdString()), QDate(2025, 3, 31)), expected);
}

// The suffix test ignores case, so a path ending in .PDF is left as it is. Otherwise .pdf is added
// to the end and not swapped in, so a name the user typed with another suffix stays whole.
void TestAccountStatementPdfRules::savePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capital suffix stays") << QStringLiteral("/tmp/EKSTRE.PDF") << QStringLiteral("/tmp/EKSTRE.PDF");
    QTest::newRow("no suffix") << QStringLiteral("/tmp/ekstre") << QStringLiteral("/tmp/ekstre.pdf");
    QTest::newRow("another suffix") << QStringLiteral("/tmp/ekstre.txt") << QStringLiteral("/tmp/ekstre.txt.pdf");
}

void TestAccountStatementPdfRules::savePath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QCOMPARE(statementSavePath(chosen), expected);
}

// Each row is one movement and the six texts its cells must show. A missing text prints as "-" and
// a missing balance as zero. The order of the expected list must match the order of the calls in
// cellTexts.
void TestAccountStatementPdfRules::cellTexts_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("expected"); // date, due, type, description, document, balance
    // Several rules meet here. The movement type matches in lower case and the document type with
    // blanks around it. The detail's due date, 3 April, wins over the movement's 1 April, and the
    // detail's number wins over externalReference. The date printed is the day written in the
    // text: 21:30 UTC moved three hours ahead would fall on 4 March.
    QTest::newRow("e-invoice with its detail")
        << QByteArray(R"({"movementType":"sales_invoice","movementDate":"2025-03-03T21:30:00Z","dueDate":"2025-04-01",
                         "externalReference":"R-1","runningBalance":1200,
                         "documentDetail":{"documentType":" EFATURA ","documentNo":"KRV2025000001","dueDate":"2025-04-03"}})")
        << QStringList{"03.03.2025", "03.04.2025", "Açık Hesap", "Satış • E-Fatura", "KRV2025000001", "₺1.200,00"};
    // createdAt stands in for the missing movementDate. With no document type to name, the note
    // becomes the description. The minus sign goes before the currency sign.
    QTest::newRow("sales invoice without detail shows its note")
        << QByteArray(
               R"({"movementType":"SALES_INVOICE","createdAt":"2025-03-05","note":"Elden satış","runningBalance":-20})")
        << QStringList{"05.03.2025", "-", "Açık Hesap", "Elden satış", "-", "-₺20,00"};
    // Without a document detail, the trimmed externalReference serves as the document number.
    QTest::newRow("collection") << QByteArray(
        R"({"movementType":"COLLECTION","movementDate":"2025-03-10","externalReference":" DK-7 "})")
                                << QStringList{"10.03.2025", "-", "Tahsilat", "Cari tahsilat", "DK-7", "₺0,00"};
    QTest::newRow("payment") << QByteArray(R"({"movementType":"PAYMENT"})")
                             << QStringList{"-", "-", "Ödeme", "Cari ödeme / iade", "-", "₺0,00"};
    // A reversal without a note repeats its type label as the description, so the cell is not
    // blank.
    QTest::newRow("reversal without note") << QByteArray(R"({"movementType":"REVERSAL"})")
                                           << QStringList{"-", "-", "Ters Kayıt", "Ters Kayıt", "-", "₺0,00"};
    QTest::newRow("e-archive and an unknown kind")
        << QByteArray(R"({"movementType":"SALES_INVOICE","documentDetail":{"documentType":"EARSIVFATURA"}})")
        << QStringList{"-", "-", "Açık Hesap", "Satış • E-Arşiv", "-", "₺0,00"};
    QTest::newRow("adjustment type text") << QByteArray(R"({"movementType":"DEBIT_ADJUSTMENT"})")
                                          << QStringList{"-", "-", "Borç Düzeltmesi", "Borç Düzeltmesi", "-", "₺0,00"};
    // A movement without a type still gets a general label in both text columns.
    QTest::newRow("no type") << QByteArray(R"({})")
                             << QStringList{"-", "-", "Cari Hareketi", "Cari Hareketi", "-", "₺0,00"};
}

void TestAccountStatementPdfRules::cellTexts()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, expected);
    const Json movement = Json::parse(row.toStdString());
    // The outer parentheses keep the commas of the braced list inside one macro argument.
    // Comparing whole lists lets a failure name the index of the first cell that differs.
    QCOMPARE((QStringList{statementRowDate(movement), statementRowDueDate(movement), statementRowTypeLabel(movement),
                          statementRowDescription(movement), statementRowDocumentNo(movement),
                          statementRunningBalanceText(movement, QStringLiteral("TRY"))}),
             expected);
}

void TestAccountStatementPdfRules::periodLine_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("expected");
    // The end of the period is 23:59:59.999 UTC and must print as 31.03.2025; a shift to a zone
    // ahead of UTC would roll it over to 1 April.
    QTest::newRow("both ends") << QByteArray(
        R"({"period":{"from":"2025-03-01T00:00:00.000Z","to":"2025-03-31T23:59:59.999Z"}})")
                               << QStringLiteral("Dönem: 01.03.2025 - 31.03.2025");
    // A missing start and a missing end have different words, since an open end means up to now.
    QTest::newRow("no start") << QByteArray(R"({"period":{"to":"2025-03-31"}})")
                              << QStringLiteral("Dönem: Başlangıç yok - 31.03.2025");
    QTest::newRow("no period") << QByteArray(R"({})") << QStringLiteral("Dönem: Başlangıç yok - Güncel");
}

void TestAccountStatementPdfRules::periodLine()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, expected);
    QCOMPARE(statementPeriodLine(Json::parse(statement.toStdString())), expected);
}

// Five lines go in, the first two come out as texts, and the other three are reported as hidden.
void TestAccountStatementPdfRules::invoiceLines()
{
    // The first quantity is text with a decimal comma. Its netAmount is 26 although 2,5 × 10 is
    // 25, which shows that a given amount wins over the computed one.
    const Json row = Json::parse(R"({"documentDetail":{"lines":[
        {"productCode":"P-1","productName":"Vida","quantity":"2,5","unitName":"KG","unitPrice":10,"netAmount":26},
        {"description":"Montaj","quantity":3,"unitPrice":"100"},
        {"productCode":"P-3"},{"productCode":"P-4"},{"productCode":"P-5"}]}})");
    const std::vector<StatementLineTexts> lines = statementRowLines(row, QStringLiteral("TRY"));
    QCOMPARE(lines.size(), std::size_t(2));
    QCOMPARE(lines[0].product, QStringLiteral("└ Kod P-1   •   Ürün: Vida"));
    QCOMPARE(lines[0].amounts, QStringLiteral("Miktar: 2,5 KG   •   Birim F.: ₺10,00   •   Tutar: ₺26,00"));
    // No product code, no unit, no amount: left out, and the amount is quantity × unit price.
    QCOMPARE(lines[1].product, QStringLiteral("└ Ürün: Montaj"));
    QCOMPARE(lines[1].amounts, QStringLiteral("Miktar: 3   •   Birim F.: ₺100,00   •   Tutar: ₺300,00"));
    // The count is taken from the row itself, 5 − 2 = 3, and does not depend on statementRowLines
    // having run before.
    QCOMPARE(statementRowHiddenLines(row), 3);
}

void TestAccountStatementPdfRules::invoiceLineUnitsAndBlanks_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("amounts");
    // There is no unitName, so the code C62 is turned into the word Adet. The amount is computed:
    // 40 × 2 = 80.
    QTest::newRow("unit code named as the screens name it")
        << QByteArray(R"({"productCode":"P-1","productName":"Vida","quantity":40,"unitCode":"C62","unitPrice":2})")
        << "└ Kod P-1   •   Ürün: Vida"
        << "Miktar: 40 Adet   •   Birim F.: ₺2,00   •   Tutar: ₺80,00";
    // An empty unitName counts as missing and the code KGM decides. lineTotal, here as text,
    // supplies the amount, and the unit price part is left out because there is no price to show.
    QTest::newRow("kilograms, a name given first")
        << QByteArray(R"({"productName":"Çimento","quantity":500,"unitName":"","unitCode":"KGM","lineTotal":"750"})")
        << "└ Ürün: Çimento"
        << "Miktar: 500 Kg   •   Tutar: ₺750,00";
    QTest::newRow("a unit name stays as it came")
        << QByteArray(R"({"productCode":"H-1","quantity":2,"unitName":"Koli","unitPrice":5})") << "└ Kod H-1"
        << "Miktar: 2 Koli   •   Birim F.: ₺5,00   •   Tutar: ₺10,00";
    // With neither code nor name the product text is wholly empty, without even the leading branch
    // sign, while the amount still prints.
    QTest::newRow("blank code and name, no quantity or price")
        << QByteArray(R"({"productCode":" ","productName":"","netAmount":12})") << QString() << "Tutar: ₺12,00";
}

void TestAccountStatementPdfRules::invoiceLineUnitsAndBlanks()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, product);
    QFETCH(QString, amounts);
    Json row = Json::object();
    // Json::array states the one-element list outright, because plain braces around a single Json
    // value can be read as a copy of that value on some compilers.
    row["documentDetail"] = Json{{"lines", Json::array({Json::parse(line.toStdString())})}};
    const std::vector<StatementLineTexts> lines = statementRowLines(row, QStringLiteral("TRY"));
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(lines[0].product, product);
    QCOMPARE(lines[0].amounts, amounts);
    // Blank fields must leave no dash and no placeholder unit behind. The search minds case, so
    // the label "Birim F." does not trip the check for "birim".
    QVERIFY(!lines[0].product.contains(QStringLiteral(" -")) && !lines[0].amounts.contains(QStringLiteral("birim")));
}

// An account gives two lines, tax first and contact second. Unlike the invoice lines, a missing
// part here keeps its label and prints "-".
void TestAccountStatementPdfRules::accountLines_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("contact");
    QTest::newRow("the names the account form writes") << QByteArray(
        R"({"identifierNumber":"1065877265","taxOfficeName":"Çankaya","mobilePhone":"0532","email":"a@b.c"})")
                                                       << "Vergi / Kimlik No: 1065877265    •    Vergi Dairesi: Çankaya"
                                                       << "Telefon: 0532    •    E-posta: a@b.c";
    QTest::newRow("the names the server sends")
        << QByteArray(R"({"taxNumber":"1065877265","taxOffice":"Çankaya","telephone":"0312"})")
        << "Vergi / Kimlik No: 1065877265    •    Vergi Dairesi: Çankaya"
        << "Telefon: 0312    •    E-posta: -";
    // An empty identifierNumber does not block the search, so taxNumber is used. Both tax office
    // names are filled, and taxOfficeName wins: Ulus, not Çankaya.
    QTest::newRow("the form's names first, a blank one skipped")
        << QByteArray(
               R"({"identifierNumber":"","taxNumber":"1065877265","taxOfficeName":"Ulus","taxOffice":"Çankaya"})")
        << "Vergi / Kimlik No: 1065877265    •    Vergi Dairesi: Ulus"
        << "Telefon: -    •    E-posta: -";
    QTest::newRow("an identity number") << QByteArray(R"({"identityNumber":"10000000146"})")
                                        << "Vergi / Kimlik No: 10000000146    •    Vergi Dairesi: -"
                                        << "Telefon: -    •    E-posta: -";
}

void TestAccountStatementPdfRules::accountLines()
{
    QFETCH(QByteArray, account);
    QFETCH(QString, tax);
    QFETCH(QString, contact);
    QCOMPARE(statementAccountLines(Json::parse(account.toStdString())), (QStringList{tax, contact}));
}

// Amounts may be numbers or text. "x" cannot be read and adds nothing, yet its row is counted; the
// bare text "skip" is not an object and is not, so four items give a count of 3.
void TestAccountStatementPdfRules::totalsAndBalanceLabel()
{
    const StatementTotals totals = statementTotals(Json::parse(
        R"({"items":[{"baseDebitAmount":"1200"},{"baseCreditAmount":500},{"baseDebitAmount":"x"},"skip"]})"));
    QCOMPARE(totals.debit, 1200.0);
    QCOMPARE(totals.credit, 500.0);
    QCOMPARE(totals.count, 3);
    // The sign of the balance picks the label: below zero, above zero, and a neutral one for
    // exactly zero.
    QCOMPARE(statementBalanceLabel(-1500), QStringLiteral("BORCUNUZ"));
    QCOMPARE(statementBalanceLabel(0.5), QStringLiteral("ALACAĞINIZ"));
    QCOMPARE(statementBalanceLabel(0), QStringLiteral("GÜNCEL BAKİYE"));
}

// balances tells whether the running balance column may be printed, and count how many warnings go
// with the statement. The two are separate: a cut list warns but keeps its balances.
void TestAccountStatementPdfRules::warnings_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<bool>("balances");
    QTest::addColumn<int>("count");
    QTest::newRow("complete") << QByteArray(R"({"items":[{}]})") << true << 0;
    QTest::newRow("cut") << QByteArray(R"({"items":[{},{}],"_itemsCut":true})") << true << 1;
    QTest::newRow("unconfirmed closing balance") << QByteArray(R"({"_runningBalanceUnconfirmed":true})") << false << 1;
    // Both flags add a warning of their own, hence 2. The unconfirmed balance alone already turns
    // the balances off, as the row above shows.
    QTest::newRow("made offline") << QByteArray(R"({"_offlineLocalStatement":true,"_runningBalanceUnconfirmed":true})")
                                  << false << 2;
}

void TestAccountStatementPdfRules::warnings()
{
    QFETCH(QByteArray, statement);
    QFETCH(bool, balances);
    QFETCH(int, count);
    const Json map = Json::parse(statement.toStdString());
    QCOMPARE(statementPrintsRunningBalance(map), balances);
    const QStringList warnings = statementPdfWarnings(map);
    QCOMPARE(warnings.size(), count);
    // The warning about a cut list must come first and name the number of movements that are
    // there, 2 in the one row with this flag.
    if (statementFlag(map, "_itemsCut"))
        QVERIFY(warnings.front().contains(QStringLiteral("yalnız 2 hareket")));
}

KORVANE_TEST_GUILESS_MAIN(TestAccountStatementPdfRules)

} // namespace tst_accountstatementpdfrules
#include "tst_accountstatementpdfrules.moc"
