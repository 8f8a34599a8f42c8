// The financial reports screen's decisions: tabs, title, range and picker start, the branch
// and ledger-account lists, and what every report view shows for the keys the server sends.
#include "layouts/panelPage/modules/finance/financialReportRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_financialreportrules {

using namespace korvane;

namespace {

Json parse(const char *text) { return Json::parse(text); }

// The parsed array is kept in a variable so that begin and end belong to the same object; two
// separate parses would give iterators that do not fit together.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Writes a tile as label=value and adds " *" when it is highlighted, such as "Gelir=₺12.500,00 *".
// One list comparison then covers the order, the text and the highlight of the tiles.
QStringList metricTexts(const std::vector<ReportMetric> &metrics)
{
    QStringList texts;
    for (const ReportMetric &metric : metrics)
        texts.append(metric.label + u'=' + metric.value + (metric.highlighted ? QStringLiteral(" *") : QString()));
    return texts;
}

QStringList choiceTexts(const std::vector<FormChoice> &choices)
{
    QStringList texts;
    for (const FormChoice &choice : choices)
        texts.append(choice.value.value_or(QStringLiteral("<none>")) + u'|' + choice.label);
    return texts;
}

} // namespace

// The tests pair each _data slot with the slot of the same name. Slots without such a partner,
// such as branchChoices() and projectionCutAt100(), run once with their own input.
class TestFinancialReportRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs_data();
    void tabs();
    void defaultRange_data();
    void defaultRange();
    void pickerStart_data();
    void pickerStart();
    void branchChoices();
    void emptyReport_data();
    void emptyReport();
    void metrics_data();
    void metrics();
    void summaryBalanceLines();
    void accountSection_data();
    void accountSection();
    void trialBalanceRows_data();
    void trialBalanceRows();
    void cashFlowCategories_data();
    void cashFlowCategories();
    void projectionCutAt100();
    void ledgerChoices_data();
    void ledgerChoices();
    void ledgerSection_data();
    void ledgerSection();
};

void TestFinancialReportRules::tabs_data()
{
    QTest::addColumn<QString>("tab");
    // An empty text stands for a tab that has no snapshot type.
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("title");

    QTest::newRow("summary") << "summary"
                             << "FINANCIAL_SUMMARY"
                             << "Finansal Raporlar";
    QTest::newRow("profit and loss") << "profitloss"
                                     << "PROFIT_LOSS"
                                     << "Finansal Raporlar";
    QTest::newRow("balance sheet") << "balance"
                                   << "BALANCE_SHEET"
                                   << "Finansal Raporlar";
    QTest::newRow("trial balance") << "trial"
                                   << "TRIAL_BALANCE"
                                   << "Finansal Raporlar";
    QTest::newRow("vat") << "vat"
                         << "VAT_SUMMARY"
                         << "Finansal Raporlar";
    // Cash flow is the one tab in this table with a title of its own; the others share the general
    // title.
    QTest::newRow("cash flow") << "cashflow"
                               << "CASH_FLOW"
                               << "Nakit Akışı";
    // The ledger is given no type, the same answer as for an unknown key, so a missing type does
    // not by itself mean that the tab is unknown.
    QTest::newRow("ledger has no snapshot") << "ledger"
                                            << ""
                                            << "Finansal Raporlar";
    QTest::newRow("unknown key") << "stock"
                                 << ""
                                 << "Finansal Raporlar";
}

void TestFinancialReportRules::tabs()
{
    QFETCH(QString, tab);
    QFETCH(QString, snapshot);
    QFETCH(QString, title);
    // The type is optional; value_or turns "none" into the empty text that the table uses.
    QCOMPARE(financialReportSnapshotType(tab).value_or(QString()), snapshot);
    QCOMPARE(financialReportsTitle(tab), title);
}

void TestFinancialReportRules::defaultRange_data()
{
    // The current time is handed in rather than read from the clock, so the days around New Year
    // can be tested on any date.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // The range runs from 1 January of the current year to the current day, both written as
    // year-month-day.
    QTest::newRow("spring") << QDateTime(QDate(2026, 3, 5), QTime(9, 30)) << "2026-01-01"
                            << "2026-03-05";
    // On 1 January both ends are the same day; the start does not slip back into the year before.
    QTest::newRow("new year's day") << QDateTime(QDate(2026, 1, 1), QTime(0, 5)) << "2026-01-01"
                                    << "2026-01-01";
    // The local day, not the UTC one: late evening stays on its own date.
    QTest::newRow("last minute of the year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << "2025-01-01"
                                             << "2025-12-31";
}

void TestFinancialReportRules::defaultRange()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const FinancialReportRange range = financialReportDefaultRange(now);
    QCOMPARE(range.from, from);
    QCOMPARE(range.to, to);
}

void TestFinancialReportRules::pickerStart_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("start");

    // Must be the same day that pickerStart() passes as its fallback; if one is changed without
    // the other, the three fallback rows fail.
    const QDate today(2026, 3, 5);
    QTest::newRow("a picked day") << "2026-01-01" << QDate(2026, 1, 1);
    // The blanks are trimmed before the date is read; without that this text would fall back to
    // today.
    QTest::newRow("blanks around it") << " 2025-12-31 " << QDate(2025, 12, 31);
    QTest::newRow("unreadable text") << "yarın" << today;
    // The text has the right shape but the day does not exist. It gives today rather than rolling
    // over into March.
    QTest::newRow("no such day") << "2026-02-30" << today;
    QTest::newRow("empty") << "" << today;
}

void TestFinancialReportRules::pickerStart()
{
    QFETCH(QString, input);
    QFETCH(QDate, start);
    // The function gets today's date as an argument, so the fallback does not depend on the day
    // the test runs.
    QCOMPARE(financialReportPickerStart(input, QDate(2026, 3, 5)), start);
}

void TestFinancialReportRules::branchChoices()
{
    // Each branch shows another case: a plain one, one with a number as its id and a blank name
    // that gives way to branchName, and one with no name at all.
    const std::vector<FormChoice> choices = financialReportBranchChoices(listOf(R"([
      {"id":"b1","name":"Merkez"},
      {"id":7,"name":"  ","branchName":"İzmir Şube"},
      {"id":"b3"}
    ])"));
    // The first choice has no value and stands for all the branches the user can reach. The number
    // 7 becomes the text "7", and the nameless branch shows "-" but stays selectable.
    QCOMPARE(choiceTexts(choices),
             QStringList({QStringLiteral("<none>|Erişebildiğim Tüm Şubeler"), QStringLiteral("b1|Merkez"),
                          QStringLiteral("7|İzmir Şube"), QStringLiteral("b3|-")}));
}

void TestFinancialReportRules::emptyReport_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("empty");

    QTest::newRow("no keys") << QByteArray("{}") << true;
    // Empty means a map without keys, not a report with nothing to show: one key that no view
    // reads is enough to make it not empty.
    QTest::newRow("a key no view reads") << QByteArray(R"({"generatedAt":"2026-03-05"})") << false;
    // Anything that should be a map but is a list counts as empty, so the views need not deal with
    // it.
    QTest::newRow("not a map") << QByteArray("[]") << true;
}

void TestFinancialReportRules::emptyReport()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, empty);
    QCOMPARE(reportIsEmpty(Json::parse(report.toStdString())), empty);
}

void TestFinancialReportRules::metrics_data()
{
    // Names the function under test; metrics() turns it into a call, so one table can serve all
    // five views.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("tiles");

    // Amounts may be numbers or texts. The net result of -1500.5 keeps its minus before the ₺ and
    // loses the highlight, while a cash net of zero still has it. Expenses and net VAT are not
    // highlighted.
    QTest::newRow("summary, a loss")
        << "summary"
        << QByteArray(R"({"profitLoss":{"revenue":12500,"expenses":"14000.5","net":-1500.5},"cashFlow":{"net":"0"},
                         "inventory":{"value":8000},"vat":{"netPayable":300}})")
        << QStringList{"Gelir=₺12.500,00 *", "Gider=₺14.000,50",        "Net Sonuç=-₺1.500,50",
                       "Nakit Net=₺0,00 *",  "Stok Değeri=₺8.000,00 *", "Net KDV=₺300,00"};
    // A text where a map is expected is read as if its keys were missing, and "abc" gives "-"
    // rather than zero. A net without a figure stays highlighted: only a known negative amount
    // takes the mark away.
    QTest::newRow("summary, parts missing or odd")
        << "summary" << QByteArray(R"({"profitLoss":"yok","cashFlow":{"net":"abc"}})")
        << QStringList{"Gelir=- *", "Gider=-", "Net Sonuç=- *", "Nakit Net=- *", "Stok Değeri=- *", "Net KDV=-"};
    QTest::newRow("profit and loss, zero profit is favourable")
        << "profitloss" << QByteArray(R"({"revenue":{"total":100},"expenses":{"total":100},"netProfitLoss":0})")
        << QStringList{"Toplam Gelir=₺100,00 *", "Toplam Gider=₺100,00", "Net Kâr / Zarar=₺0,00 *"};
    // An empty revenue map and a missing expenses map end alike, with "-" as the total.
    QTest::newRow("profit and loss, profit missing")
        << "profitloss" << QByteArray(R"({"revenue":{}})")
        << QStringList{"Toplam Gelir=- *", "Toplam Gider=-", "Net Kâr / Zarar=- *"};
    // The sign is judged on the number read from the text, so "-25" counts as a loss and gets no
    // highlight.
    QTest::newRow("profit and loss, a loss as text")
        << "profitloss" << QByteArray(R"({"netProfitLoss":"-25"})")
        << QStringList{"Toplam Gelir=- *", "Toplam Gider=-", "Net Kâr / Zarar=-₺25,00"};
    // Here each figure lies under a total key of its own map, unlike the summary's balanceSheet,
    // which holds plain amounts. The period result stands directly in the report.
    QTest::newRow("balance sheet")
        << "balance" << QByteArray(R"({"assets":{"total":5000},"liabilities":{"total":2000},"equity":{"total":2500},
                         "currentPeriodResult":-500})")
        << QStringList{"Toplam Varlık=₺5.000,00 *", "Toplam Yükümlülük=₺2.000,00", "Özkaynak=₺2.500,00 *",
                       "Dönem Sonucu=-₺500,00"};
    // A net below zero changes the label as well as the figure: 749.5 - 2000 = -1250.5 becomes
    // Devreden KDV with ₺1.250,50, without the minus and highlighted.
    QTest::newRow("vat carried forward")
        << "vat" << QByteArray(R"({"deductibleVat":2000,"calculatedVat":749.5,"netVatPayable":-1250.5})")
        << QStringList{"İndirilecek KDV=₺2.000,00 *", "Hesaplanan KDV=₺749,50", "Devreden KDV=₺1.250,50 *"};
    // Zero is on the payable side of that choice: the label stays Ödenecek Net KDV and there is no
    // highlight.
    QTest::newRow("vat nothing payable") << "vat"
                                         << QByteArray(R"({"deductibleVat":0,"calculatedVat":0,"netVatPayable":0})")
                                         << QStringList{"İndirilecek KDV=₺0,00 *", "Hesaplanan KDV=₺0,00",
                                                        "Ödenecek Net KDV=₺0,00"};
    QTest::newRow("vat payable as text") << "vat" << QByteArray(R"({"netVatPayable":"420.10"})")
                                         << QStringList{"İndirilecek KDV=- *", "Hesaplanan KDV=-",
                                                        "Ödenecek Net KDV=₺420,10"};
    // Without a net figure the payable label is kept and the amount is "-"; the net is not worked
    // out from the other two.
    QTest::newRow("vat missing net") << "vat" << QByteArray(R"({"deductibleVat":5})")
                                     << QStringList{"İndirilecek KDV=₺5,00 *", "Hesaplanan KDV=-",
                                                    "Ödenecek Net KDV=-"};
    // The figures are read from the "actual" part of the report. The net of 100 - 250 = -150 keeps
    // its minus and is not highlighted.
    QTest::newRow("cash flow outflow larger")
        << "cashflow" << QByteArray(R"({"actual":{"totalInflow":100,"totalOutflow":250,"net":-150}})")
        << QStringList{"Nakit Girişi=₺100,00 *", "Nakit Çıkışı=₺250,00", "Net Nakit=-₺150,00"};
}

void TestFinancialReportRules::metrics()
{
    QFETCH(QString, view);
    QFETCH(QByteArray, report);
    QFETCH(QStringList, tiles);
    const Json map = Json::parse(report.toStdString());
    std::vector<ReportMetric> metrics;
    // Any view name not listed here ends in the cash flow branch, so a new view needs a branch of
    // its own before its rows mean anything.
    if (view == QLatin1String("summary"))
        metrics = financialSummaryMetrics(map);
    else if (view == QLatin1String("profitloss"))
        metrics = profitLossMetrics(map);
    else if (view == QLatin1String("balance"))
        metrics = balanceSheetMetrics(map);
    else if (view == QLatin1String("vat"))
        metrics = vatMetrics(map);
    else
        metrics = cashFlowMetrics(map);
    QCOMPARE(metricTexts(metrics), tiles);
}

void TestFinancialReportRules::summaryBalanceLines()
{
    const std::vector<ReportLine> lines = financialSummaryBalanceLines(
        parse(R"({"balanceSheet":{"assets":1000,"liabilities":400,"equity":500,"currentPeriodResult":"100"}})"));
    // The report gives no difference, and the last line shows "-", although 1000 - (400 + 500 +
    // 100) would be 0: the difference is not worked out from the other lines. It is also the one
    // line with its flag set to true.
    const std::vector<ReportLine> expected{{"Varlıklar", "₺1.000,00", false},
                                           {"Borç / Yükümlülükler", "₺400,00", false},
                                           {"Özkaynak", "₺500,00", false},
                                           {"Cari Dönem Sonucu", "₺100,00", false},
                                           {"Denklem Farkı", "-", true}};
    // The lists are compared whole, so the order, the texts and the flag of each line all count.
    QVERIFY(lines == expected);
}

void TestFinancialReportRules::accountSection_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("rows");

    // A known type is translated, REVENUE to Gelir, while an unknown one is shown as it came. The
    // blank name, the absent totals and the null amount each become "-", so the row keeps its
    // shape.
    QTest::newRow("two accounts")
        << QByteArray(R"([{"code":"600","name":"Yurt İçi Satışlar","accountType":"REVENUE","debitTotal":0,
                          "creditTotal":"1500","amount":1500},
                         {"code":"602","name":" ","accountType":"other","amount":null}])")
        << "2 muhasebe hesabı"
        << QStringList{"600 • Yurt İçi Satışlar|Gelir • Borç ₺0,00 • Alacak ₺1.500,00|₺1.500,00",
                       "602 • -|other • Borç - • Alacak -|-"};
    // The dropped text is not counted either: the subtitle says 1 although the list has two
    // entries.
    QTest::newRow("a text among the items is dropped")
        << QByteArray(R"(["600",{"code":"601","name":"Yurt Dışı"}])") << "1 muhasebe hesabı"
        << QStringList{"601 • Yurt Dışı|- • Borç - • Alacak -|-"};
    // A single account that is not inside a list is not taken as a row; the section stays, with a
    // count of 0.
    QTest::newRow("not a list") << QByteArray(R"({"code":"600"})") << "0 muhasebe hesabı" << QStringList();
}

void TestFinancialReportRules::accountSection()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, rows);
    const ReportRowSection section =
        accountReportSection(QStringLiteral("Gelir Hesapları"), Json::parse(items.toStdString()));
    QCOMPARE(section.title, QStringLiteral("Gelir Hesapları"));
    QCOMPARE(section.subtitle, subtitle);
    // This text is set even when the section has rows, so whoever draws the section has to look at
    // the rows to decide whether to show it.
    QCOMPARE(section.emptyText, QStringLiteral("Bu bölümde raporlanacak hesap hareketi bulunmuyor."));
    QStringList texts;
    for (const ReportRowTexts &row : section.rows)
        texts.append(row.title + u'|' + row.detail + u'|' + row.value);
    QCOMPARE(texts, rows);
}

void TestFinancialReportRules::trialBalanceRows_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("value");

    // The side is told by the word before the amount, so the minus is dropped: -300 with CREDIT
    // reads Alacak: ₺300,00.
    QTest::newRow("credit balance shown without its sign")
        << QByteArray(R"({"balance":-300,"balanceSide":"CREDIT"})") << "Alacak: ₺300,00";
    // The side is matched in small letters too, and the balance may be text with a decimal point.
    QTest::newRow("debit balance") << QByteArray(R"({"balance":"1250.75","balanceSide":"debit"})") << "Borç: ₺1.250,75";
    QTest::newRow("no side, no balance") << QByteArray(R"({})") << "-: -";
}

void TestFinancialReportRules::trialBalanceRows()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, value);
    Json report = Json::object();
    // Wraps the one account in the list that trialBalanceSection() reads under "items".
    report["items"] = Json::array({Json::parse(item.toStdString())});
    const ReportRowSection section = trialBalanceSection(report);
    // Stands before rows[0] because a failed QCOMPARE leaves the test at once; an empty section is
    // then reported and not read past its end. The cast gives both sides the same type, which
    // QCOMPARE needs.
    QCOMPARE(section.rows.size(), std::size_t(1));
    QCOMPARE(section.rows[0].value, value);
}

void TestFinancialReportRules::cashFlowCategories_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("operating") << "OPERATING"
                               << "İşletme Faaliyetleri";
    QTest::newRow("investing, lower case") << "investing"
                                           << "Yatırım Faaliyetleri";
    QTest::newRow("financing") << "FINANCING"
                               << "Finansman Faaliyetleri";
    QTest::newRow("unclassified") << "UNCLASSIFIED"
                                  << "Sınıflandırılmamış";
    // An unknown code is shown itself, without the blanks around it, so a new category stays
    // readable.
    QTest::newRow("unknown shown trimmed") << " OTHER "
                                           << "OTHER";
    // Nothing is left after trimming, so the placeholder is shown instead of an empty text.
    QTest::newRow("blank") << "  "
                           << "-";
}

void TestFinancialReportRules::cashFlowCategories()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(cashFlowCategoryText(Json(code.toStdString())), text);
}

void TestFinancialReportRules::projectionCutAt100()
{
    Json items = Json::array();
    // The receivables hold the running number, so each row can be told apart and the check below
    // can see which rows were kept.
    for (int i = 0; i < 150; ++i)
        items.push_back(
            Json{{"dueDate", "2026-04-01T00:00:00Z"}, {"scheduledReceivables", i}, {"scheduledPayables", 1}});
    Json report = Json::object();
    report["projection"] = Json{{"items", items}};
    const ReportRowSection section = cashFlowProjectionSection(report);
    // 150 rows go in and 100 come out; the rest are left out.
    QCOMPARE(section.rows.size(), std::size_t(100));
    // The last row kept is the one with number 99, which proves that the cut keeps the first
    // hundred and not the last. The inner parentheses protect the commas in the braces from the
    // macro.
    QVERIFY(section.rows[99] == (ReportRowTexts{"01.04.2026", "Beklenen tahsilat ₺99,00", "Ödeme ₺1,00"}));

    // The report holds a projection but no groups. The group section comes back empty with its own
    // text and takes nothing from the projection.
    QVERIFY(cashFlowGroupSection(report).rows.empty());
    QCOMPARE(cashFlowGroupSection(report).emptyText, QStringLiteral("Bu dönemde sınıflandırılmış nakit hareketi yok."));
}

void TestFinancialReportRules::ledgerChoices_data()
{
    QTest::addColumn<QByteArray>("chart");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("kept");

    // An absent id and an empty one are both left out, since such a choice could not be told from
    // "no account". The number 42 becomes text and so matches the chosen "42".
    QTest::newRow("accounts without an id are left out")
        << QByteArray(R"([{"id":"a1","code":"100","name":"Kasa"},{"code":"102","name":"Bankalar"},
                         {"id":"","code":"120","name":"Alıcılar"},{"id":42,"code":"320","name":"Satıcılar"}])")
        << "42" << QStringList{"<none>|Hesap seçin", "a1|100 • Kasa", "42|320 • Satıcılar"} << "42";
    // The second a1 replaces the label but not the position: the account reads 100.01 • TL Kasa
    // and still stands before a2.
    QTest::newRow("a repeated id takes the earlier place")
        << QByteArray(R"([{"id":"a1","code":"100","name":"Kasa"},{"id":"a2","code":"102","name":"Bankalar"},
                         {"id":"a1","code":"100.01","name":"TL Kasa"}])")
        << "a1" << QStringList{"<none>|Hesap seçin", "a1|100.01 • TL Kasa", "a2|102 • Bankalar"} << "a1";
    // The chosen id is not in the chart, so the choice is dropped instead of pointing at an
    // account the list does not show.
    QTest::newRow("a chosen account no longer offered")
        << QByteArray(R"([{"id":"a1","code":"100","name":"Kasa"}])") << "gone"
        << QStringList{"<none>|Hesap seçin", "a1|100 • Kasa"} << "";
}

void TestFinancialReportRules::ledgerChoices()
{
    QFETCH(QByteArray, chart);
    QFETCH(QString, chosen);
    QFETCH(QStringList, choices);
    QFETCH(QString, kept);
    const Json array = Json::parse(chart.toStdString());
    const std::vector<FormChoice> list = ledgerAccountChoices(std::vector<Json>(array.begin(), array.end()));
    QCOMPARE(choiceTexts(list), choices);
    // The chosen account is checked against the finished list, so the list has to be built first,
    // and again whenever the chart changes.
    QCOMPARE(ledgerChosenAccount(list, chosen).value_or(QString()), kept);
}

void TestFinancialReportRules::ledgerSection_data()
{
    QTest::addColumn<QByteArray>("ledger");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("rows");

    // The detail is two lines: the source and the description, then the debit and the credit.
    // SALES_INVOICE is translated, and the dates are written day first. The opening 100 plus the
    // debit of 250 gives the running balance of 350.
    QTest::newRow("a movement")
        << QByteArray(R"({"account":{"code":"120","name":"Alıcılar"},"openingBalance":100,"closingBalance":"350",
                         "items":[{"entryDate":"2026-02-10T00:00:00Z","entryNo":"YEV-7","sourceType":"SALES_INVOICE",
                                   "description":"Fatura F-1","debitAmount":250,"creditAmount":0,
                                   "runningDebitBalance":350}]})")
        << "120 • Alıcılar"
        << "Açılış: ₺100,00 • Kapanış: ₺350,00"
        << QStringList{"10.02.2026 • Yevmiye YEV-7|Satış Faturası • Fatura F-1\nBorç ₺250,00 • Alacak ₺0,00|"
                       "Bakiye ₺350,00"};
    // A ledger without an account still shows its movements. The blank entry number becomes "-",
    // and the unknown source is shown by its code.
    QTest::newRow("no account, still listed")
        << QByteArray(R"({"items":[{"entryNo":"","sourceType":"X_SOURCE"}]})") << "- • -"
        << "Açılış: - • Kapanış: -" << QStringList{"- • Yevmiye -|X_SOURCE • -\nBorç - • Alacak -|Bakiye -"};
}

void TestFinancialReportRules::ledgerSection()
{
    QFETCH(QByteArray, ledger);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, rows);
    // The namespace has to be written out: inside the class the plain name finds the test slot
    // ledgerSection(), which hides the function of the same name and takes no arguments.
    const ReportRowSection section = korvane::ledgerSection(Json::parse(ledger.toStdString()));
    QCOMPARE(section.title, title);
    QCOMPARE(section.subtitle, subtitle);
    QStringList texts;
    for (const ReportRowTexts &row : section.rows)
        texts.append(row.title + u'|' + row.detail + u'|' + row.value);
    QCOMPARE(texts, rows);
    // Both rows of the table have movements, so this shows that the text is filled in whether or
    // not it is needed.
    QCOMPARE(section.emptyText, QStringLiteral("Seçilen dönemde hesap hareketi bulunmuyor."));
}

// As the class is declared in this .cpp file, the moc include below has to stay after it: the code
// in it needs the full class.
KORVANE_TEST_GUILESS_MAIN(TestFinancialReportRules)

} // namespace tst_financialreportrules
#include "tst_financialreportrules.moc"
