// The cost analysis screen against the workspace controller and the local server: the day it
// opens with, tiles and rows for a search, a product's cost opened from its row, the date
// picked without a read, "Hesapla" reading for that day, the snapshot, a failed valuation and
// the shell's entry for "maliyet".
#include "layouts/panelPage/modules/finance/costAnalysisModule.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_costanalysismodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Kept without its query: the route is registered from this path, and calculateReadsForTheDay
// appends "?limit=500&offset=0&asOf=..." itself when it compares the request line.
const QString kValuationPath = QStringLiteral("/companies/c1/accounting/costing/inventory-valuation");
const QString kProducts = QStringLiteral("/companies/c1/accounting/costing/products");

// Row values add up to the total: 11100 + 4900 + 2437.5 + 0 = 18437.5. Amounts come both as
// strings ("92.5") and as numbers (612.5), so both forms pass through the reader. The second
// product has "abc" in its name so that a search for ABC finds it as well as ABC-01, and the last
// row has no productId on purpose. Changing any of these breaks expected values further down.
const Json kValuation = Json::parse(R"({
  "asOf":"2026-02-28","totalInventoryValue":18437.5,
  "items":[
    {"productId":"p1","productCode":"ABC-01","productName":"A4 Fotokopi Kağıdı","method":"WEIGHTED_AVERAGE",
     "quantity":120,"unitCost":"92.5","inventoryValue":"11100"},
    {"productId":"p2","productCode":"TNR-12","productName":"Toner Kartuşu abc","method":"BOM_ESTIMATE",
     "quantity":8,"unitCost":612.5,"inventoryValue":4900},
    {"productId":"p3","productCode":"ZMB","productName":"Zımba Teli","method":"PURCHASE_PRICE",
     "quantity":250,"unitCost":9.75,"inventoryValue":2437.5},
    {"productCode":"ESK","productName":"Kayıtsız Ürün","method":"FIFO","quantity":0,"unitCost":0,"inventoryValue":0}
  ]})");

// The cost answer for p2, with the same quantity, unit cost and value as its valuation row. The
// unit cost follows from the details: 1225 of material for an output of 2 gives 612.5.
const Json kAnalysis = Json::parse(R"({"productCode":"TNR-12","productName":"Toner Kartuşu abc",
  "method":"BOM_ESTIMATE","quantity":8,"unitCost":612.5,"inventoryValue":4900,
  "details":{"bomMaterialCost":1225,"bomOutputQuantity":2,"purchasePrice":650,"currencyCode":"TRY"}})");

// Starts each test with the valuation already in the controller's state, so a screen can be built
// and checked before the server has been asked for anything. Tests that need a read register their
// own routes.
struct CostFixture : ModuleTestFixture
{
    CostFixture() : ModuleTestFixture({QStringLiteral("accounting.cost.read")})
    {
        // The fixed day is what the date field opens with and what the picker offers when the
        // field can't be read, so it has to be set before a screen is built.
        clock.set(kFifthOfMarch);
        panel->finance().inventoryValuation.set(kValuation);
    }

    // One "label: value" string for each tile, in screen order. Tests rely on the positions: 0 is
    // the total, 1 the product count, 2 the valuation date. The result is empty while the screen
    // is loading, so at() must not be used then.
    QStringList tileValues(const CostAnalysisModule &screen) const
    {
        QStringList values;
        for (const CostMetric *tile : screen.tiles())
            values.append(tile->label() + QStringLiteral(": ") + tile->value());
        return values;
    }

    // Product ids in the order shown, with an empty string for a row that came without one. The
    // list must be on screen: valuationList() is null while loading and when nothing matches, and
    // it is dereferenced here without a check.
    QStringList rowIds(const CostAnalysisModule &screen) const
    {
        QStringList ids;
        const CostValuationModel *rows = screen.valuationList()->rows();
        for (int i = 0; i < rows->rowCount(); ++i)
            ids.append(rows->row(i).productId);
        return ids;
    }
};

// Asks the model for the role instead of looking at pixels. As with rowIds, the list must be shown
// when this is called.
bool rowSelected(const CostAnalysisModule &screen, int row)
{
    const CostValuationModel *rows = screen.valuationList()->rows();
    return rows->data(rows->index(row), CostValuationModel::SelectedRole).toBool();
}

} // namespace

// Qt Test runs the private slots and pairs a slot with the "_data" slot of the same name, which
// supplies its rows. Each test builds its own fixture and screen, so none depends on what an
// earlier one left behind.
class TestCostAnalysisModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithTodayAndTheLoadedValuation();
    void searchNarrowsRowsNotTheTotal_data();
    void searchNarrowsRowsNotTheTotal();
    void rowOpensTheProductsCost();
    void secondRowWhileACostIsShown();
    void rowWithoutIdDoesNothing();
    void enterOpensTheCurrentRow();
    void pickedDateChangesOnlyTheField_data();
    void pickedDateChangesOnlyTheField();
    void calculateReadsForTheDay();
    void snapshotSendsTheDay();
    void failedValuation();
    void failedCostKeepsTheRows();
    void shellShowsTheScreen();
    void screenshots();
};

void TestCostAnalysisModule::opensWithTodayAndTheLoadedValuation()
{
    CostFixture f;
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    // Shown as every date is shown; the server gets "yyyy-MM-dd".
    QCOMPARE(screen.dateField()->text(), QStringLiteral("05.03.2026"));
    QCOMPARE(screen.valuationDay(), QStringLiteral("2026-03-05"));
    QVERIFY(screen.dateField()->lineEdit()->isReadOnly());
    // The tile shows the valuation's own day, not the input's.
    QCOMPARE(f.tileValues(screen),
             (QStringList{QStringLiteral("Toplam Stok Değeri: ₺18.437,50"), QStringLiteral("Stok Ürünü: 4"),
                          QStringLiteral("Değerleme Tarihi: 28.02.2026")}));
    // Rows keep the order of the answer, and the one without an id is still listed and counted,
    // which is why the tile above says 4.
    QCOMPARE(f.rowIds(screen), (QStringList{"p1", "p2", "p3", ""}));
    QCOMPARE(screen.valuationList()->rows()->row(3).method, QStringLiteral("FIFO"));
    QVERIFY(!screen.productPanel());
    QVERIFY(!screen.emptyState());
    QVERIFY(screen.refreshButton()->isEnabled());
    QVERIFY(screen.calculateButton()->isEnabled());
    QCOMPARE(f.server.requests().size(), 0);
}

void TestCostAnalysisModule::searchNarrowsRowsNotTheTotal_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("rows");

    // The blanks are dropped before matching. ABC then finds p1 by its code ABC-01 and p2 by the
    // "abc" in its name, although the code of p2 is TNR-12.
    QTest::newRow("ABC in blanks: code or name in any case") << QStringLiteral("  ABC ") << QStringList{"p1", "p2"};
    QTest::newRow("by name") << QStringLiteral("zımba") << QStringList{"p3"};
    QTest::newRow("nothing matches") << QStringLiteral("yok") << QStringList{};
}

void TestCostAnalysisModule::searchNarrowsRowsNotTheTotal()
{
    QFETCH(QString, search);
    QFETCH(QStringList, rows);
    CostFixture f;
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    screen.searchField()->lineEdit()->setText(search);

    QCOMPARE(f.tileValues(screen).at(0), QStringLiteral("Toplam Stok Değeri: ₺18.437,50"));
    // The count follows the matching rows (2, 1 or 0 here), while the total above stays that of
    // the whole valuation.
    QCOMPARE(f.tileValues(screen).at(1), QStringLiteral("Stok Ürünü: %1").arg(rows.size()));
    // With no match the list is removed, not left empty, so rowIds can't be called in this branch.
    if (rows.isEmpty()) {
        QVERIFY(!screen.valuationList());
        QVERIFY(screen.emptyState());
        QVERIFY(screen.emptyState()->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
    } else {
        QCOMPARE(f.rowIds(screen), rows);
        QVERIFY(!screen.emptyState());
    }
    QCOMPARE(f.server.requests().size(), 0);
}

void TestCostAnalysisModule::rowOpensTheProductsCost()
{
    CostFixture f;
    // A held answer stays at the server until release() is called with its tag. That keeps the
    // screen in its loading state long enough to be checked.
    ScriptedAnswer held = envelopeOk(kAnalysis);
    held.holdTag = QStringLiteral("cost");
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p2")), held);
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    screen.valuationList()->tap(1);

    // The id is set by the tap itself, before any answer has come.
    QCOMPARE(screen.selectedProductId(), QStringLiteral("p2"));
    // Wait for the request to be held before looking at the screen; from here until release() the
    // state can't change through an answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("cost")) == 1; }));
    // Only the loading state while the cost is read.
    QVERIFY(screen.loadingState());
    QVERIFY(screen.tiles().empty());
    QVERIFY(!screen.valuationList());
    QVERIFY(!screen.refreshButton()->isEnabled());
    QVERIFY(!screen.calculateButton()->isEnabled());
    f.server.release(QStringLiteral("cost"));
    // The answer arrives through the event loop, so the panel has to be waited for; the list is
    // back by then too and can be asked for its selection.
    QVERIFY(waitUntil([&] { return screen.productPanel() != nullptr; }));

    QVERIFY(rowSelected(screen, 1));
    QVERIFY(!rowSelected(screen, 0));
    const CostProductPanel *panel = screen.productPanel();
    QCOMPARE(panel->texts().title, QStringLiteral("TNR-12 • Toner Kartuşu abc"));
    QCOMPARE(panel->texts().methodLine, QStringLiteral("Maliyet yöntemi: Reçete Tahmini"));
    QVERIFY(panel->snapshotButton()->isEnabled());
    QCOMPARE(panel->metrics().size(), std::size_t(3));
    QCOMPARE(panel->metrics()[2]->value(), QStringLiteral("₺4.900,00"));
    QVERIFY(panel->detailHeading());
    QCOMPARE(panel->detailHeading()->text(), QStringLiteral("Maliyet Hesabının Kaynağı"));
    QCOMPARE(panel->texts().details.size(), std::size_t(4));
    QCOMPARE(panel->texts().details.front().label, QStringLiteral("Reçete Malzeme Toplamı"));
    QVERIFY(screen.refreshButton()->isEnabled());
}

void TestCostAnalysisModule::secondRowWhileACostIsShown()
{
    CostFixture f;
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p2")), envelopeOk(kAnalysis));
    // Same figures, different code and name: the title is what tells which of the two answers the
    // panel is showing.
    Json second = kAnalysis;
    second["productCode"] = "ABC-01";
    second["productName"] = "A4 Fotokopi Kağıdı";
    ScriptedAnswer held = envelopeOk(second);
    held.holdTag = QStringLiteral("second");
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p1")), held);
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.valuationList()->tap(1);
    QVERIFY(waitUntil([&] { return screen.productPanel() != nullptr; }));

    // The list is shown together with the cost panel, so another row can be tapped without closing
    // anything first.
    screen.valuationList()->tap(0);

    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("second")) == 1; }));
    QVERIFY(screen.loadingState());
    // The cost of p2 goes as soon as the next read is under way, so it is never seen beside the
    // newly chosen row.
    QVERIFY(!screen.productPanel());
    f.server.release(QStringLiteral("second"));
    QVERIFY(waitUntil([&] { return screen.productPanel() != nullptr; }));
    QCOMPARE(screen.productPanel()->texts().title, QStringLiteral("ABC-01 • A4 Fotokopi Kağıdı"));
    QVERIFY(rowSelected(screen, 0));
    QVERIFY(!rowSelected(screen, 1));
}

void TestCostAnalysisModule::rowWithoutIdDoesNothing()
{
    CostFixture f;
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    screen.valuationList()->tap(3);
    // A request sent by the tap would need time to arrive. Waiting for the client to go idle makes
    // the zero count below mean that none was sent.
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(screen.selectedProductId(), QString());
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(screen.valuationList());
}

void TestCostAnalysisModule::enterOpensTheCurrentRow()
{
    CostFixture f;
    // The body is that of p2, which does no harm here: the test looks at the chosen id and at the
    // panel appearing, not at its texts.
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p3")), envelopeOk(kAnalysis));
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);
    CostValuationList *list = screen.valuationList();
    // The key acts on the current row, so that is set first; index 2 is p3.
    list->setCurrentIndex(list->model()->index(2, 0));

    QTest::keyClick(list, Qt::Key_Return);

    QCOMPARE(screen.selectedProductId(), QStringLiteral("p3"));
    QVERIFY(waitUntil([&] { return screen.productPanel() != nullptr; }));
}

// "answer" is what the scripted picker returns, with an empty optional standing for a cancelled
// dialog. "offered" is the day the picker should open on, and "field" the text expected
// afterwards.
void TestCostAnalysisModule::pickedDateChangesOnlyTheField_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<std::optional<QDate>>("answer");
    QTest::addColumn<QDate>("offered");
    QTest::addColumn<QString>("field");

    QTest::newRow("a day picked") << QStringLiteral("05.03.2026") << std::optional<QDate>(QDate(2025, 12, 31))
                                  << QDate(2026, 3, 5) << QStringLiteral("31.12.2025");
    QTest::newRow("cancelled: unchanged")
        << QStringLiteral("15.01.2026") << std::optional<QDate>() << QDate(2026, 1, 15) << QStringLiteral("15.01.2026");
    // 2026-01-15 is understood and offered as 15 January, but cancelling leaves the text as typed,
    // not rewritten to 15.01.2026.
    QTest::newRow("server's form read too")
        << QStringLiteral("2026-01-15") << std::optional<QDate>() << QDate(2026, 1, 15) << QStringLiteral("2026-01-15");
    // "bozuk" is no date, so the picker opens on the fixture's 5 March 2026; the day picked then
    // replaces the text.
    QTest::newRow("unreadable field: today offered")
        << QStringLiteral("bozuk") << std::optional<QDate>(QDate(2026, 1, 1)) << QDate(2026, 3, 5)
        << QStringLiteral("01.01.2026");
}

void TestCostAnalysisModule::pickedDateChangesOnlyTheField()
{
    QFETCH(QString, start);
    QFETCH(std::optional<QDate>, answer);
    QFETCH(QDate, offered);
    QFETCH(QString, field);
    CostFixture f;
    // Replaces the fixture's valuation with one that has no asOf, since otherwise the date tile
    // would show 28.02.2026 whatever the field says.
    f.finance().inventoryValuation.set(Json::object());
    // Declared before the screen, which holds a pointer to it, so that it is destroyed after the
    // screen.
    ScriptedDatePicker picker;
    picker.answer = answer;
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.setDatePicker(&picker);
    screen.dateField()->setText(start);

    QTest::mouseClick(screen.dateField()->lineEdit(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !picker.asked.isEmpty(); }));
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(picker.asked.size(), 1);
    QCOMPARE(picker.asked.front().initial, offered);
    QCOMPARE(picker.asked.front().first, QDate(2000, 1, 1));
    QCOMPARE(picker.asked.front().last, QDate(2100, 1, 1));
    QCOMPARE(screen.dateField()->text(), field);
    // Without a valuation date the tile follows the field; nothing is read.
    const QDate shownDay = QDate::fromString(screen.valuationDay(), QStringLiteral("yyyy-MM-dd"));
    // Checked first because an invalid date formats to an empty string, which would make the
    // comparison below hard to read on failure.
    QVERIFY(shownDay.isValid());
    QCOMPARE(f.tileValues(screen).at(2),
             QStringLiteral("Değerleme Tarihi: ") + shownDay.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(f.server.requests().size(), 0);
}

void TestCostAnalysisModule::calculateReadsForTheDay()
{
    CostFixture f;
    // A cost is in place before the screen is built, so a visible panel alone doesn't prove that
    // the read for p2 has ended. The wait after the tap therefore also asks for costLoading to be
    // false.
    f.finance().productCost.set(kAnalysis);
    Json answer = kValuation;
    // A day unlike the fixture's 2026-02-28, so the tile shows whether the new answer has replaced
    // the old one.
    answer["asOf"] = "2025-12-31";
    ScriptedAnswer held = envelopeOk(answer);
    held.holdTag = QStringLiteral("valuation");
    f.server.on("GET", apiRoute(kValuationPath), held);
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p2")), envelopeOk(kAnalysis));
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.valuationList()->tap(1);
    QVERIFY(waitUntil([&] { return screen.productPanel() && !f.finance().costLoading.get(); }));
    // The blanks around the date are deliberate: the request must still carry asOf=2025-12-31.
    screen.dateField()->setText(QStringLiteral(" 31.12.2025 "));

    screen.calculateButton()->click();

    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("valuation")) == 1; }));
    QVERIFY(!screen.calculateButton()->isEnabled());
    QVERIFY(!screen.refreshButton()->isEnabled());
    QVERIFY(screen.loadingState());
    f.server.release(QStringLiteral("valuation"));
    QVERIFY(waitUntil([&] { return !f.finance().costLoading.get(); }));

    // The whole line is compared, so the order of the query parameters matters as well as their
    // values.
    QVERIFY(f.requestLines().contains(QStringLiteral("GET ") + kValuationPath
                                      + QStringLiteral("?limit=500&offset=0&asOf=2025-12-31")));
    QCOMPARE(f.tileValues(screen).at(2), QStringLiteral("Değerleme Tarihi: 31.12.2025"));
    // The cost panel goes with the new valuation; the chosen row stays chosen.
    QVERIFY(!screen.productPanel());
    QCOMPARE(screen.selectedProductId(), QStringLiteral("p2"));
    QVERIFY(rowSelected(screen, 1));
}

void TestCostAnalysisModule::snapshotSendsTheDay()
{
    CostFixture f;
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p2")), envelopeOk(kAnalysis));
    f.server.on("POST", apiRoute(kProducts + QStringLiteral("/p2/snapshots")), envelopeOk(Json{{"id", "s1"}}, {}, 201));
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);
    screen.valuationList()->tap(1);
    QVERIFY(waitUntil([&] { return screen.productPanel() != nullptr; }));
    // Changed after the panel has opened: the snapshot takes the day from the field at the moment
    // of the click, turned from 28.02.2026 into 2026-02-28.
    screen.dateField()->setText(QStringLiteral("28.02.2026"));

    screen.productPanel()->snapshotButton()->click();

    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(f.changes().front().body, QByteArray(R"({"asOf":"2026-02-28"})"));
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Maliyet Anlık Görüntüsü Kaydedildi"));
    // The screen stays as it was: panel shown, nothing read again.
    QVERIFY(screen.productPanel());
    // Idle first, so that a read following the snapshot would be counted. The two requests are the
    // cost of p2 and the POST.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 2);
}

void TestCostAnalysisModule::failedValuation()
{
    CostFixture f;
    f.server.on("GET", apiRoute(kValuationPath),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tarih geçersiz.")));
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    screen.refreshButton()->click();
    // Both are waited for: the notice shows that the failure was reported, the flag that the
    // screen has left its loading state and has tiles again.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !f.finance().costLoading.get(); }));

    // The earlier valuation is not kept after a failure: the total becomes "-", not 18.437,50 and
    // not zero, and the date tile falls back to the day in the field.
    QCOMPARE(f.tileValues(screen),
             (QStringList{QStringLiteral("Toplam Stok Değeri: -"), QStringLiteral("Stok Ürünü: 0"),
                          QStringLiteral("Değerleme Tarihi: 05.03.2026")}));
    QVERIFY(screen.emptyState());
    QVERIFY(!screen.valuationList());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

void TestCostAnalysisModule::failedCostKeepsTheRows()
{
    CostFixture f;
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p1")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Ürün bulunamadı.")));
    CostAnalysisModule screen(f.panel->core(), f.panel->finance(), &f.host);

    screen.valuationList()->tap(0);
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !f.finance().costLoading.get(); }));

    // Unlike a failed valuation, a failed cost leaves the valuation alone: all four rows remain
    // and the tapped one stays selected, with no panel beside them.
    QVERIFY(!screen.productPanel());
    QCOMPARE(f.rowIds(screen).size(), 4);
    QVERIFY(rowSelected(screen, 0));
}

void TestCostAnalysisModule::shellShowsTheScreen()
{
    CostFixture f;
    QVERIFY(f.switchShows<CostAnalysisModule>(QStringLiteral("maliyet")));
}

void TestCostAnalysisModule::screenshots()
{
    CostFixture f;
    f.server.on("GET", apiRoute(kProducts + QStringLiteral("/p2")), envelopeOk(kAnalysis));
    // Opened through the shell by its key, so the pictures show the screen in its real
    // surroundings; the result is checked before use because it is a pointer.
    auto *screen = f.openModule<CostAnalysisModule>(QStringLiteral("maliyet"), QSize(1180, 1100));
    QVERIFY(screen);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("cost-valuation")));
    screen->valuationList()->tap(1);
    QVERIFY(waitUntil([&] { return screen->productPanel() != nullptr; }));
    QVERIFY(shootInBothThemes(f.pageContent(), QStringLiteral("cost-product")));
    // Narrowed with the cost panel still open, so the last picture shows list and panel sharing
    // 700 pixels instead of 1180.
    f.host.resize(700, 1100);
    QVERIFY(shootInBothThemes(f.pageContent(), QStringLiteral("cost-narrow")));
}

// The test class is declared in this source file, so its moc output has to be included at the end,
// after the class is complete.
KORVANE_TEST_MAIN(TestCostAnalysisModule)

} // namespace tst_costanalysismodule
#include "tst_costanalysismodule.moc"
