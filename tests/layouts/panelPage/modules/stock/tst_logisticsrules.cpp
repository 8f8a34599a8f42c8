// The route screen's decisions: a card's lines, the detail's texts and the results a stop offers,
// the numbering of an added stop, and the bodies of a new route and an added stop with the dates
// and blanks as the server takes them.
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QtTest>

namespace tst_logisticsrules {

using namespace korvane;

// Checks free functions that turn route and stop JSON into screen texts, and drafts into request
// bodies. Qt Test runs the private slots in declaration order; where a slot has a partner ending
// in _data, the partner fills a table first and the slot then runs once per row. Cases share no
// state, since each builds its own JSON or draft, and the time zone set at the start is the one
// thing they have in common. The expected texts are exact, so a changed separator, fallback word
// or key order fails a case.
class TestLogisticsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test. A QDateTime built from a date and a time
    // takes the local zone, so pinning the zone keeps the date cases independent of the machine's
    // settings.
    void initTestCase() { test::useTimeZone("Europe/Istanbul"); }
    void cardTexts_data();
    void cardTexts();
    void detailTexts();
    void stopResults_data();
    void stopResults();
    void stopMenuOnlyOnTheRoad_data();
    void stopMenuOnlyOnTheRoad();
    void nextStopNumber_data();
    void nextStopNumber();
    void createBody_data();
    void createBody();
    void createRefusedWithoutItsThreeTexts_data();
    void createRefusedWithoutItsThreeTexts();
    void routeDates();
    void stopBody();
    void choicesSkipRecordsWithoutId();
};

void TestLogisticsRules::cardTexts_data()
{
    QTest::addColumn<Json>("route");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("stops");
    QTest::addColumn<QString>("status");
    // The schedule keeps the day and drops the time: 2026-03-04T09:30:00 becomes 04.03.2026. The
    // stop line puts terminalStopCount before stopCount, so 1 and 4 read "1 / 4".
    QTest::newRow("complete") << Json::parse(R"({"id":"r1","code":"R-12","name":"Kadıköy Turu","status":"IN_PROGRESS",
        "routeDate":"2026-03-04T09:30:00","vehiclePlate":"34 ABC 123","driverName":"Ali Kaya","warehouseName":"Merkez Depo",
        "stopCount":4,"terminalStopCount":1})")
                              << "R-12 • Kadıköy Turu"
                              << "04.03.2026 • 34 ABC 123 • Ali Kaya"
                              << "Durak: 1 / 4 sonuçlandı • Merkez Depo"
                              << "Yolda";
    // A whole number sent as text still counts, so "4" gives 4, while the absent terminal count
    // gives 0. Each missing part keeps its place with its own fallback, so the line always has the
    // same number of parts.
    QTest::newRow("count as text, no terminal count, no warehouse")
        << Json::parse(R"({"code":"R-1","name":"A","stopCount":"4","status":"DRAFT"})") << "R-1 • A"
        << "- • Araç belirtilmedi • Sürücü belirtilmedi"
        << "Durak: 0 / 4 sonuçlandı • Depo belirtilmedi"
        << "Taslak";
    // A plate of two spaces and an empty driver read the same as missing ones. With no status at
    // all the card shows "-".
    QTest::newRow("blank plate and driver")
        << Json::parse(R"({"code":"R-2","name":"B","vehiclePlate":"  ","driverName":""})") << "R-2 • B"
        << "- • Araç belirtilmedi • Sürücü belirtilmedi"
        << "Durak: 0 / 0 sonuçlandı • Depo belirtilmedi"
        << "-";
    // On a card a missing name becomes "Rota", unlike the detail title, which puts "-" for it.
    QTest::newRow("no name") << Json::parse(R"({"code":"R-3"})") << "R-3 • Rota"
                             << "- • Araç belirtilmedi • Sürücü belirtilmedi"
                             << "Durak: 0 / 0 sonuçlandı • Depo belirtilmedi"
                             << "-";
    // The label lookup ignores case: "in_progress" still reads "Yolda". The stop menu is stricter
    // and refuses the same spelling.
    QTest::newRow("no code") << Json::parse(R"({"name":"Sahil","status":"in_progress"})") << "- • Sahil"
                             << "- • Araç belirtilmedi • Sürücü belirtilmedi"
                             << "Durak: 0 / 0 sonuçlandı • Depo belirtilmedi"
                             << "Yolda";
    // Neither 4.0 nor "2.5" is cut down to a whole number; both count as 0, giving "0 / 0" and not
    // "2 / 4". A status without a label is shown as it came, so ON_HOLD stays readable.
    QTest::newRow("fractional counts read as 0") << Json::parse(R"({"code":"R-4","name":"C","stopCount":4.0,
        "terminalStopCount":"2.5","status":"ON_HOLD"})")
                                                 << "R-4 • C"
                                                 << "- • Araç belirtilmedi • Sürücü belirtilmedi"
                                                 << "Durak: 0 / 0 sonuçlandı • Depo belirtilmedi"
                                                 << "ON_HOLD";
}

void TestLogisticsRules::cardTexts()
{
    // Each fetch must match a column's name and type from the data slot. A failed QCOMPARE leaves
    // the function at once, so the later texts of that row go unchecked.
    QFETCH(Json, route);
    QFETCH(QString, title);
    QFETCH(QString, schedule);
    QFETCH(QString, stops);
    QFETCH(QString, status);
    const RouteCardTexts texts = routeCardTexts(route);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.schedule, schedule);
    QCOMPARE(texts.stops, stops);
    QCOMPARE(texts.status, status);
}

// What a failed read leaves (an empty route), and stops that are not maps or lack their keys.
void TestLogisticsRules::detailTexts()
{
    const RouteDetailTexts empty = routeDetailTexts(Json::object());
    QCOMPARE(empty.title, QStringLiteral("- • -"));
    // Without a status the chip text is empty, where the card writes "-".
    QCOMPARE(empty.chip, QString());
    QCOMPARE(empty.heading, QStringLiteral("Duraklar (0)"));
    QCOMPARE(empty.date, QStringLiteral("Tarih: -"));
    QCOMPARE(empty.vehicle, QStringLiteral("Araç: -"));
    QVERIFY(empty.stops.empty());

    // The second stop is a plain string and the third lacks a title and an address, so fallbacks
    // are checked beside a complete stop.
    const RouteDetailTexts texts =
        routeDetailTexts(Json::parse(R"({"id":"r1","code":"R-1","name":"Tur","status":"PLANNED",
        "routeDate":"2026-03-05","driverName":"Ali","stops":[
          {"id":"s1","sequenceNo":1,"title":"Doğu Gıda","stopType":"PICKUP","addressText":"Kadıköy","status":"ARRIVED"},
          "garbage",
          {"id":"s3","sequenceNo":"3","stopType":"SOMETHING","status":"pending"}]})"));
    QCOMPARE(texts.title, QStringLiteral("R-1 • Tur"));
    QCOMPARE(texts.chip, QStringLiteral("Planlandı"));
    QCOMPARE(texts.date, QStringLiteral("Tarih: 05.03.2026"));
    QCOMPARE(texts.driver, QStringLiteral("Sürücü: Ali"));
    // The heading counts the string entry too: three elements give 3. Dropping it would shift the
    // later stops and break the indexes below.
    QCOMPARE(texts.heading, QStringLiteral("Duraklar (3)"));
    QCOMPARE(texts.stops[0],
             (RouteStopLine{"s1", "1", "Doğu Gıda", "Teslim Alma • Kadıköy", "ARRIVED", "Adrese Ulaşıldı"}));
    // A stop that is not a map still yields a line, with PENDING as its status but an empty id.
    // That empty id is what keeps the menu away from it.
    QCOMPARE(texts.stops[1], (RouteStopLine{"", "-", "Durak", "- • Adres yok", "PENDING", "Bekliyor"}));
    // The raw status stays "pending" while its label is translated. The spelling matters later,
    // because routeStopResults matches the raw value exactly and offers nothing for lower case.
    QCOMPARE(texts.stops[2], (RouteStopLine{"s3", "3", "Durak", "SOMETHING • Adres yok", "pending", "Bekliyor"}));
}

void TestLogisticsRules::stopResults_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("verbs");
    // Completing is not offered until the stop has been reached: PENDING leads with "arrive",
    // ARRIVED with "complete". Skipping and failing are open from both.
    QTest::newRow("pending") << "PENDING" << QStringList{"Adrese Ulaşıldı", "Durağı Atla", "Başarısız Olarak Kapat"}
                             << QStringList{"arrive", "skip", "fail"};
    QTest::newRow("arrived") << "ARRIVED" << QStringList{"Durağı Tamamla", "Durağı Atla", "Başarısız Olarak Kapat"}
                             << QStringList{"complete", "skip", "fail"};
    // The three closed states offer nothing, so an ended stop cannot be given a second result.
    QTest::newRow("completed") << "COMPLETED" << QStringList{} << QStringList{};
    QTest::newRow("skipped") << "SKIPPED" << QStringList{} << QStringList{};
    QTest::newRow("failed") << "FAILED" << QStringList{} << QStringList{};
    // The value is neither upper-cased nor trimmed before matching, so these last two rows get no
    // results, though the label lookup accepts lower case.
    QTest::newRow("pending in lower case") << "pending" << QStringList{} << QStringList{};
    QTest::newRow("arrived with blanks") << " ARRIVED" << QStringList{} << QStringList{};
}

void TestLogisticsRules::stopResults()
{
    QFETCH(QString, status);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, verbs);
    // Collecting into lists lets one comparison cover count and order as well as the texts. Labels
    // and verbs share an index, which ties each button text to its action.
    QStringList shownLabels;
    QStringList shownVerbs;
    for (const RouteStopResult &result : routeStopResults(status)) {
        shownLabels << result.label;
        shownVerbs << result.verb;
    }
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownVerbs, verbs);
}

void TestLogisticsRules::stopMenuOnlyOnTheRoad_data()
{
    QTest::addColumn<QString>("routeStatus");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("stopId");
    QTest::addColumn<bool>("shown");
    // This row meets all the conditions. Each row after it spoils a single input, so a hidden menu
    // points to that one condition.
    QTest::newRow("on the road") << "IN_PROGRESS" << true << "s1" << true;
    QTest::newRow("planned") << "PLANNED" << true << "s1" << false;
    QTest::newRow("lower case route status") << "in_progress" << true << "s1" << false;
    QTest::newRow("reader") << "IN_PROGRESS" << false << "s1" << false;
    QTest::newRow("stop without id") << "IN_PROGRESS" << true << "" << false;
}

void TestLogisticsRules::stopMenuOnlyOnTheRoad()
{
    QFETCH(QString, routeStatus);
    QFETCH(bool, manage);
    QFETCH(QString, stopId);
    QFETCH(bool, shown);
    RouteStopLine stop;
    stop.id = stopId;
    // PENDING is a status that does offer results, so a hidden menu here cannot be blamed on the
    // stop having none.
    stop.status = QStringLiteral("PENDING");
    QCOMPARE(routeStopMenuShown(routeStatus, manage, stop), shown);
}

// The number is the length of the list plus one, and a missing or wrongly typed list counts as
// empty. Stops numbered 1 and 5 give 2 + 1 = 3, where the highest number plus one would give 6.
void TestLogisticsRules::nextStopNumber_data()
{
    QTest::addColumn<Json>("route");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::newRow("no list") << Json::parse(R"({"id":"r1"})") << 1 << "1. Durağı Ekle";
    QTest::newRow("not a list") << Json::parse(R"({"stops":"2"})") << 1 << "1. Durağı Ekle";
    QTest::newRow("empty list") << Json::parse(R"({"stops":[]})") << 1 << "1. Durağı Ekle";
    // The shown stops count, not their numbers.
    QTest::newRow("two stops numbered 1 and 5")
        << Json::parse(R"({"stops":[{"sequenceNo":1},{"sequenceNo":5}]})") << 3 << "3. Durağı Ekle";
}

void TestLogisticsRules::nextStopNumber()
{
    QFETCH(Json, route);
    QFETCH(int, number);
    QFETCH(QString, title);
    QCOMPARE(routeNextStopNumber(route), number);
    QCOMPARE(routeStopDialogTitle(routeNextStopNumber(route)), title);
}

void TestLogisticsRules::createBody_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("body");
    // Unset and blank fields stay in the body as null instead of being left out. The stop type was
    // never set, so DELIVERY is the draft's default, and the first stop is numbered 1.
    QTest::newRow("nothing chosen, blanks")
        << false
        << R"({"branchId":null,"warehouseId":null,"code":"R-7","name":"Sahil Turu","routeDate":"2026-03-04T13:05:09.120",)"
           R"("vehiclePlate":null,"driverName":null,"metadata":{},"stops":[{"sequenceNo":1,"stopType":"DELIVERY",)"
           R"("accountId":null,"title":"Doğu Gıda","addressText":null,"metadata":{}}]})";
    // Outer blanks are cut from the values: " 34 ABC 123 " is sent as "34 ABC 123" with its inner
    // spaces kept, and the line break after the address goes.
    QTest::newRow("everything chosen")
        << true
        << R"({"branchId":"b1","warehouseId":"w1","code":"R-7","name":"Sahil Turu","routeDate":"2026-03-04T13:05:09.120",)"
           R"("vehiclePlate":"34 ABC 123","driverName":"Ali Kaya","metadata":{},"stops":[{"sequenceNo":1,)"
           R"("stopType":"PICKUP","accountId":"a1","title":"Doğu Gıda","addressText":"Moda Cd. 5","metadata":{}}]})";
}

void TestLogisticsRules::createBody()
{
    QFETCH(bool, chosen);
    QFETCH(QString, body);
    RouteDraft draft;
    draft.code = QStringLiteral(" R-7 ");
    draft.name = QStringLiteral("Sahil Turu ");
    draft.routeDate = QDateTime(QDate(2026, 3, 4), QTime(13, 5, 9, 120));
    draft.vehiclePlate = chosen ? QStringLiteral(" 34 ABC 123 ") : QStringLiteral("   ");
    draft.driverName = chosen ? QStringLiteral("Ali Kaya") : QString();
    draft.firstStop.title = QStringLiteral(" Doğu Gıda");
    draft.firstStop.address = chosen ? QStringLiteral("Moda Cd. 5\n") : QStringLiteral(" \n ");
    // When nothing is chosen these fields are left untouched, so the first row also checks the
    // defaults of a fresh draft.
    if (chosen) {
        draft.branchId = QStringLiteral("b1");
        draft.warehouseId = QStringLiteral("w1");
        draft.firstStop.stopType = QStringLiteral("PICKUP");
        draft.firstStop.accountId = QStringLiteral("a1");
    }
    // An empty optional means the draft may be sent. The padded texts pass because something
    // remains after trimming.
    QVERIFY(!routeDraftProblem(draft));
    // The dumped text is compared, not the parsed values, so key order counts. fromStdString reads
    // UTF-8, which keeps letters such as ğ intact.
    QCOMPARE(QString::fromStdString(routeCreateBody(draft).dump()), body);
}

// Each row blanks one of the three texts and fills the other two, proving that a single gap is
// enough to refuse. A space with a tab counts as blank.
void TestLogisticsRules::createRefusedWithoutItsThreeTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("code blank") << "  "
                                << "Tur"
                                << "Durak";
    QTest::newRow("name blank") << "R-1"
                                << ""
                                << "Durak";
    QTest::newRow("stop title blank") << "R-1"
                                      << "Tur"
                                      << " \t";
}

void TestLogisticsRules::createRefusedWithoutItsThreeTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, title);
    RouteDraft draft;
    draft.code = code;
    draft.name = name;
    draft.firstStop.title = title;
    // The same message comes back whichever text is missing; it names all three and does not say
    // which one failed.
    QCOMPARE(routeDraftProblem(draft), std::optional<QString>(QStringLiteral("Rota kodu, rota adı ve ilk durak başlığı "
                                                                             "zorunludur.")));
}

void TestLogisticsRules::routeDates()
{
    // The text carries no zone suffix, and milliseconds are written with three digits even when
    // they are zero.
    QCOMPARE(routeDateText(QDateTime(QDate(2026, 3, 20), QTime(0, 0))), QStringLiteral("2026-03-20T00:00:00.000"));
    // The second argument adds three more digits after the milliseconds, both groups padded with
    // zeros: 7 and 45 give .007045.
    QCOMPARE(routeDateText(QDateTime(QDate(2026, 3, 4), QTime(13, 0, 0, 7)), 45),
             QStringLiteral("2026-03-04T13:00:00.007045"));
    // The range runs from 30 days before the given day to 730 days after it. From 4 March 2026
    // that is 2 February, not 4 February, and 3 March 2028, a day short of two calendar years
    // because 29 February 2028 lies between.
    const RouteDateRange range = routeDateRange(QDate(2026, 3, 4));
    QCOMPARE(range.first, QDate(2026, 2, 2));
    QCOMPARE(range.last, QDate(2028, 3, 3));
}

void TestLogisticsRules::stopBody()
{
    // One draft is used for both halves: first refused for a blank title, then accepted once the
    // title has text.
    RouteStopDraft draft;
    draft.title = QStringLiteral("  ");
    QCOMPARE(routeStopDraftProblem(draft), std::optional<QString>(QStringLiteral("Durak başlığı zorunludur.")));
    draft.title = QStringLiteral(" Moda Şube ");
    draft.stopType = QStringLiteral("SERVICE");
    QVERIFY(!routeStopDraftProblem(draft));
    // The sequence number comes from the argument, so the caller's 3 is written as given. The
    // account and address were never set and go out as null.
    QCOMPARE(QString::fromStdString(routeStopBody(draft, 3).dump()),
             QStringLiteral(R"({"sequenceNo":3,"stopType":"SERVICE","accountId":null,"title":"Moda Şube",)"
                            R"("addressText":null,"metadata":{}})"));
}

// A record without an id cannot be named in a body; a nameless one keeps its place by a fallback.
void TestLogisticsRules::choicesSkipRecordsWithoutId()
{
    // One record is complete, one lacks an id, and one has a numeric id and no name. The second is
    // dropped; the third stays as "Şube" with its id turned into the text "7".
    const std::vector<Json> branches = {Json::parse(R"({"id":"b1","name":"Merkez"})"), Json::parse(R"({"name":"Yok"})"),
                                        Json::parse(R"({"id":7})")};
    // The choice without a value comes first, followed by the records in the order they were
    // given.
    QCOMPARE(routeBranchChoices(branches),
             (std::vector<FormChoice>{{QStringLiteral("Otomatik / Firma Geneli"), std::nullopt},
                                      {QStringLiteral("Merkez"), QStringLiteral("b1")},
                                      {QStringLiteral("Şube"), QStringLiteral("7")}}));
    QCOMPARE(routeWarehouseChoices({Json::parse(R"({"id":"w1"})")}),
             (std::vector<FormChoice>{{QStringLiteral("Depo seçmeden devam et"), std::nullopt},
                                      {QStringLiteral("Depo"), QStringLiteral("w1")}}));
    // The size is checked before indexing, and a mismatch leaves the function, so entry 3 is read
    // only when there are seven.
    QCOMPARE(routeStatusFilterChoices().size(), std::size_t(7));
    QCOMPARE(routeStatusFilterChoices()[3], (FormChoice{QStringLiteral("Yolda"), QStringLiteral("IN_PROGRESS")}));
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc must be included at the end;
// without it the meta-object code Qt Test needs to find the slots is missing.
KORVANE_TEST_GUILESS_MAIN(TestLogisticsRules)

} // namespace tst_logisticsrules
#include "tst_logisticsrules.moc"
