// The warehouse stock dialog against the workspace controller and the test
// server: the first read with the products beside it, the counts and the search
// on screen, the empty state, a refresh that keeps the rows while it runs, a
// failed page, a warehouse without identifier, a click beside the card and a
// dialog closed while its read runs.
#include "layouts/panelPage/modules/stock/warehouseStockDialog.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QToolButton>

namespace tst_warehousestockdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Both paths serve twice: to script the answers and to count the requests that reached the server.
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
const QString kProducts = QStringLiteral("/companies/c1/products");

const Json kWarehouse = Json::parse(R"({"id":"w1","code":"D-01","name":"Merkez Depo"})");

// Builds the body of one balance page. By default it is the last one, which ends the read after a
// single request; a test of several pages passes hasMore and nextOffset itself.
Json page(const Json &items, const Json &pagination = Json{{"hasMore", false}})
{
    return Json{{"items", items}, {"pagination", pagination}};
}

// Three rows: one named on the row, one named only by its product, one reserved
// to the last unit.
const Json kRows = Json::parse(
    R"([{"productId":"p1","productCode":"KLM-01","productName":"Tükenmez Kalem","barcode":"8690001112223",)"
    R"("unitName":"Adet","quantity":120,"reservedQuantity":20,"availableQuantity":100},)"
    R"({"productId":"p2","quantity":35.5},)"
    R"({"productId":"p3","productCode":"ZMB-3","productName":"Zımba Makinesi","unitCode":"ADT","balance":4,)"
    R"("reservedQuantity":4}])");

// Holds only p2, the row that has neither name, code, barcode nor unit of its own. What the dialog
// shows for these on that row can therefore only come from here.
const Json kProductList = Json::parse(
    R"([{"id":"p2","productCode":"DFT-2","productName":"Spiralli Defter A4","barcode":"4006381333931","unitName":"Paket"}])");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Finds a part of the dialog by its object name and type, so renaming an object in the dialog
// breaks these tests without a compile error.
template <typename T>
T *part(const WarehouseStockDialog *dialog, const char *name)
{
    return namedPart<T>(dialog, QString::fromLatin1(name));
}

QListView *listView(const WarehouseStockDialog *dialog) { return part<QListView>(dialog, "warehouseStockList"); }

// The texts in the order of the dialog's metricValues(); the first is a bare number, the other
// three end in "kalem".
QStringList metricTexts(const WarehouseStockDialog *dialog)
{
    QStringList texts;
    for (const QLabel *value : dialog->metricValues())
        texts.append(value->text());
    return texts;
}

// Names of the lines left after the search, in display order, so a comparison checks the filter
// and the order together.
QStringList shownNames(const WarehouseStockDialog *dialog)
{
    QStringList names;
    for (const WarehouseStockLine &line : dialog->shownLines())
        names.append(line.productName);
    return names;
}

// Answers and held products have to be set before open(), because opening the dialog starts its
// read at once.
struct StockDialogFixture : ModuleTestFixture
{
    WarehouseStockDialog *open(const Json &warehouse = kWarehouse)
    {
        // The host is the parent, but the dialog deletes itself when closed, so the fixture only
        // watches it and never deletes it.
        dialog = new WarehouseStockDialog(panel->core(), warehouse, &host);
        dialog->open();
        return dialog;
    }

    int balanceReads() const { return server.countTo("GET", apiRoute(kBalances)); }
    int productReads() const { return server.countTo("GET", apiRoute(kProducts)); }
    // True once a read has started and ended, whether it succeeded or failed. The count is needed
    // because a dialog that has not asked for anything yet is not loading either. It counts reads
    // over the whole fixture, so a second dialog needs a check of its own.
    bool read() const { return dialog && !dialog->loading() && balanceReads() > 0; }

    // Turns null by itself when the dialog is destroyed; the closing tests wait for exactly that.
    QPointer<WarehouseStockDialog> dialog;
};

} // namespace

class TestWarehouseStockDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstReadWithProducts();
    void heldProductsNotReadAgain();
    void emptyWarehouse();
    void search_data();
    void search();
    void refreshKeepsRowsWhileRunning();
    void loadingStateOnlyWithoutRows();
    void failedPage_data();
    void failedPage();
    void warehouseWithoutIdReadsNothing();
    void closesOnlyWithItsButton();
    void closedWhileReading();
    void screenshots();
};

// Runs once before the first test, so the dialogs are built under a fixed theme.
void TestWarehouseStockDialog::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestWarehouseStockDialog::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestWarehouseStockDialog::firstReadWithProducts()
{
    StockDialogFixture f;
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    // The core holds no products in this test, so the dialog has to fetch them, once, beside the
    // balances.
    f.server.on("GET", apiRoute(kProducts), envelopeOk(Json{{"items", kProductList}}));
    f.open();
    QCOMPARE(part<QLabel>(f.dialog, "warehouseStockTitle")->text(), QStringLiteral("Merkez Depo • Güncel Stok"));
    QVERIFY(waitUntil([&] { return f.read(); }));
    // The first page is limited to the one warehouse and starts at offset 0 with 200 rows.
    QVERIFY(f.requestLines().contains(
        QStringLiteral("GET /companies/c1/stock/balances?warehouseId=w1&limit=200&offset=0")));
    QCOMPARE(f.productReads(), 1);
    // The row without names is named by the product read beside it.
    QCOMPARE(shownNames(f.dialog), (QStringList{"Tükenmez Kalem", "Spiralli Defter A4", "Zımba Makinesi"}));
    const WarehouseStockLine &defter = f.dialog->shownLines()[1];
    // The row itself has only an id and a quantity; barcode and unit come from the product with
    // the same id.
    QCOMPARE(defter.barcode, QStringLiteral("4006381333931"));
    QCOMPARE(defter.unit, QStringLiteral("Paket"));
    // The last row: balance as on hand, all of it reserved, nothing available.
    const WarehouseStockLine &zimba = f.dialog->shownLines()[2];
    // This row has no quantity, so its balance of 4 counts as on hand. It has no available
    // quantity either: 4 on hand less 4 reserved gives 0.
    QCOMPARE(zimba.onHand, 4.0);
    QCOMPARE(zimba.available, 0.0);
    // Three rows in all. The third value counts those with a reservation, p1 with 20 and p3 with
    // 4; the fourth counts p3, which has nothing available.
    QCOMPARE(metricTexts(f.dialog), (QStringList{"3", "3 kalem", "2 kalem", "1 kalem"}));
    // The cast gives both sides of the comparison the same pointer type.
    QCOMPARE(f.dialog->currentBody(), static_cast<QWidget *>(listView(f.dialog)));
    QCOMPARE(listView(f.dialog)->model()->rowCount(), 3);
    QVERIFY(!f.dialog->partialShown()); // the last page was read
    QVERIFY(f.changes().isEmpty());
    // Kept in the dialog only.
    QVERIFY(f.core().stockBalances.empty());
}

// Products already in the core are used as they are, so only the balances are requested.
void TestWarehouseStockDialog::heldProductsNotReadAgain()
{
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    f.open();
    QVERIFY(waitUntil([&] { return f.read(); }));
    QCOMPARE(f.productReads(), 0);
    QCOMPARE(f.dialog->shownLines()[1].productName, QStringLiteral("Spiralli Defter A4"));
    // Products that arrive later name the rows at once.
    f.core().products.assign({});
    // Emptying the list takes the name away again, and no wait is needed: the lines follow the
    // core's products without another read. A row named by neither itself nor a product shows "-",
    // while its barcode is simply empty.
    QCOMPARE(f.dialog->shownLines()[1].productName, QStringLiteral("-"));
    QCOMPARE(f.dialog->shownLines()[1].barcode, QString());
}

// A successful read of no rows must end in the empty state with all counts at zero, not stay on
// the loading state.
void TestWarehouseStockDialog::emptyWarehouse()
{
    StockDialogFixture f;
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(Json::array())));
    f.open();
    QVERIFY(waitUntil([&] { return f.read(); }));
    QCOMPARE(metricTexts(f.dialog), (QStringList{"0", "0 kalem", "0 kalem", "0 kalem"}));
    QCOMPARE(f.dialog->currentBody(), part<QWidget>(f.dialog, "warehouseStockEmpty"));
    QVERIFY(part<QWidget>(f.dialog, "warehouseStockEmpty")->isVisible());
}

// The metrics are expected for the rows found, not for the whole warehouse, so they change with
// the typed text.
void TestWarehouseStockDialog::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("metrics");

    // Matches the code KLM-01. The row has 20 reserved and 100 available, so it counts in the
    // third value but not in the fourth.
    QTest::newRow("code in capitals") << QStringLiteral("KLM") << QStringList{"Tükenmez Kalem"}
                                      << QStringList{"1", "1 kalem", "1 kalem", "0 kalem"};
    // The digits lie inside 4006381333931, which only the product holds, so the search has to look
    // at the completed line and not at the raw row. Nothing is reserved, hence the two zeros.
    QTest::newRow("barcode only the product holds") << QStringLiteral("381333") << QStringList{"Spiralli Defter A4"}
                                                    << QStringList{"1", "1 kalem", "0 kalem", "0 kalem"};
    // The capital Z of the name is matched by a small one, and the dotless i stays itself. All 4
    // units are reserved, so this row counts in each value.
    QTest::newRow("dotless i as typed") << QStringLiteral("zımba") << QStringList{"Zımba Makinesi"}
                                        << QStringList{"1", "1 kalem", "1 kalem", "1 kalem"};
    QTest::newRow("nothing matches") << QStringLiteral("yok böyle") << QStringList{}
                                     << QStringList{"0", "0 kalem", "0 kalem", "0 kalem"};
}

void TestWarehouseStockDialog::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QStringList, metrics);
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    f.open();
    QVERIFY(waitUntil([&] { return f.read(); }));
    part<QLineEdit>(f.dialog, "warehouseStockSearch")->insert(typed);
    // Checked straight after typing, without a wait: the filter works on the rows in memory.
    QCOMPARE(shownNames(f.dialog), names);
    QCOMPARE(metricTexts(f.dialog), metrics);
    QCOMPARE(f.dialog->currentBody(),
             names.isEmpty() ? part<QWidget>(f.dialog, "warehouseStockEmpty") : listView(f.dialog));
    // Clearing the search brings every row back; nothing was read again.
    part<QLineEdit>(f.dialog, "warehouseStockSearch")->clear();
    QCOMPARE(f.dialog->shownLines().size(), std::size_t(3));
    QCOMPARE(metricTexts(f.dialog), (QStringList{"3", "3 kalem", "2 kalem", "1 kalem"}));
    // Still the one read from opening, after typing and clearing.
    QCOMPARE(f.balanceReads(), 1);
}

// Two answers are scripted for the same path and used in order: opening takes the full page, the
// refresh takes the held one.
void TestWarehouseStockDialog::refreshKeepsRowsWhileRunning()
{
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    // Only the first row, so the new content can be told from the old. The tag makes the server
    // keep the answer back until release("read"), which gives the test time to look at the running
    // state.
    ScriptedAnswer held = envelopeOk(page(Json::array({kRows[0]})));
    held.holdTag = QStringLiteral("read");
    f.server.on("GET", apiRoute(kBalances), held);
    f.open();
    // The window has to be on screen for the visibility checks and the mouse click below.
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    QVERIFY(waitUntil([&] { return f.read(); }));
    QVERIFY(part<QToolButton>(f.dialog, "warehouseStockRefresh")->isEnabled());
    QVERIFY(!part<QWidget>(f.dialog, "warehouseStockRefreshSpinner")->isVisible());

    QTest::mouseClick(part<QToolButton>(f.dialog, "warehouseStockRefresh"), Qt::LeftButton);
    // Once the server holds the request, the read is certainly under way and cannot end by itself.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("read")) == 1; }));
    QVERIFY(f.dialog->loading());
    QVERIFY(!part<QToolButton>(f.dialog, "warehouseStockRefresh")->isEnabled());
    QVERIFY(part<QWidget>(f.dialog, "warehouseStockRefreshSpinner")->isVisible());
    // The rows already shown stay; a second refresh does not start another read.
    QCOMPARE(f.dialog->currentBody(), static_cast<QWidget *>(listView(f.dialog)));
    QCOMPARE(f.dialog->shownLines().size(), std::size_t(3));
    // Called on the dialog directly, because the disabled button would swallow a click before
    // refresh() could decide anything.
    f.dialog->refresh();
    QVERIFY(waitUntil([&] { return f.balanceReads() == 2; }));
    // One read from opening and one from the click.
    QCOMPARE(f.balanceReads(), 2);

    f.server.release(QStringLiteral("read"));
    QVERIFY(waitUntil([&] { return !f.dialog->loading(); }));
    // The new page replaces the old rows instead of being added to them: three become one.
    QCOMPARE(shownNames(f.dialog), QStringList{"Tükenmez Kalem"});
    QVERIFY(part<QToolButton>(f.dialog, "warehouseStockRefresh")->isEnabled());
    QVERIFY(!part<QWidget>(f.dialog, "warehouseStockRefreshSpinner")->isVisible());
}

// Counterpart of the refresh test: here the first read is held, so there are no rows to keep and
// the loading state takes their place.
void TestWarehouseStockDialog::loadingStateOnlyWithoutRows()
{
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    ScriptedAnswer held = envelopeOk(page(kRows));
    held.holdTag = QStringLiteral("read");
    f.server.on("GET", apiRoute(kBalances), held);
    f.open();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    // read() cannot be used here, since it waits for loading to end; the held request shows that
    // the read has begun.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("read")) == 1; }));
    QCOMPARE(f.dialog->currentBody(), part<QWidget>(f.dialog, "warehouseStockLoading"));
    QVERIFY(part<QWidget>(f.dialog, "warehouseStockLoading")->isVisible());
    f.server.release(QStringLiteral("read"));
    QVERIFY(waitUntil([&] { return !f.dialog->loading(); }));
    QCOMPARE(f.dialog->currentBody(), static_cast<QWidget *>(listView(f.dialog)));
}

// Both cases end in the same refusal; what differs is whether a page was read before it. The 2 in
// the first text is the number of rows that arrived.
void TestWarehouseStockDialog::failedPage_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("partial"); // what the dialog says of the rows
    QTest::newRow("second page fails: the first stays")
        << false << 2
        << "Yalnızca okunabilen ilk 2 stok satırı gösteriliyor; liste ve "
           "sayılar deponun tüm stokunu kapsamıyor.";
    QTest::newRow("first page fails: empty state") << true << 0
                                                   << "Stok satırları okunamadı; liste ve sayılar bu deponun stokunu "
                                                      "göstermiyor. Yenileyerek tekrar deneyin.";
}

void TestWarehouseStockDialog::failedPage()
{
    QFETCH(bool, firstFails);
    QFETCH(int, shown);
    QFETCH(QString, partial);
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    // The message of this answer is expected in the notice word for word.
    const ScriptedAnswer refused =
        envelopeFail(409, QStringLiteral("STOCK_SNAPSHOT_BUSY"), QStringLiteral("Stok özeti hazırlanıyor."));
    // The first page says that more follows, so the dialog asks again and meets the refusal.
    // Without this page the refusal answers the very first request.
    if (!firstFails) {
        f.server.on("GET", apiRoute(kBalances),
                    envelopeOk(page(Json::array({kRows[0], kRows[1]}), Json{{"hasMore", true}, {"nextOffset", 200}})));
    }
    f.server.on("GET", apiRoute(kBalances), refused);
    f.open();
    // read() holds for a failed read too. With two pages it relies on the dialog staying in
    // loading between them.
    QVERIFY(waitUntil([&] { return f.read(); }));
    QCOMPARE(int(f.dialog->shownLines().size()), shown);
    // One notice for the whole read, not one for each page or row.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Stok özeti hazırlanıyor."));
    QCOMPARE(f.dialog->currentBody(), shown ? listView(f.dialog) : part<QWidget>(f.dialog, "warehouseStockEmpty"));
    // The rows and counts are what was read, never passed off as the whole.
    QVERIFY(!f.dialog->complete());
    QVERIFY(f.dialog->partialShown());
    QCOMPARE(part<QLabel>(f.dialog, "moduleListTruncatedText")->text(), partial);
}

// The warehouse has its name under warehouseName, which the title must also accept. Without an id
// there is nothing to ask the server for, and the dialog goes to the empty state.
void TestWarehouseStockDialog::warehouseWithoutIdReadsNothing()
{
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    f.open(Json::parse(R"({"warehouseName":"Eski Depo"})"));
    QCOMPARE(part<QLabel>(f.dialog, "warehouseStockTitle")->text(), QStringLiteral("Eski Depo • Güncel Stok"));
    // read() would never become true here, as no balance request is made, so the test waits until
    // the client has nothing left to do.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(!f.dialog->loading());
    QCOMPARE(f.balanceReads(), 0);
    QCOMPARE(f.dialog->currentBody(), part<QWidget>(f.dialog, "warehouseStockEmpty"));
}

void TestWarehouseStockDialog::closesOnlyWithItsButton()
{
    StockDialogFixture f;
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    f.open();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
    QVERIFY(waitUntil([&] { return f.read(); }));
    // A point near the corner of the dialog, which is larger than the card inside it; the click
    // lands beside the card.
    QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(waitForClientIdle(*f.api));
    // The pointer is tested first, because it would be null if the click had closed and destroyed
    // the dialog.
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(part<QToolButton>(f.dialog, "warehouseStockClose")->toolTip(), QStringLiteral("Kapat"));
    QTest::mouseClick(part<QToolButton>(f.dialog, "warehouseStockClose"), Qt::LeftButton);
    // Closing must also destroy the dialog, not just hide it.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
}

void TestWarehouseStockDialog::closedWhileReading()
{
    StockDialogFixture f;
    ScriptedAnswer held = envelopeOk(page(kRows));
    held.holdTag = QStringLiteral("read");
    f.server.on("GET", apiRoute(kBalances), held);
    f.server.on("GET", apiRoute(kProducts), held);
    f.open();
    // Two held requests mean that balances and products are asked for side by side; if one waited
    // for the other, only one would arrive.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("read")) == 2; }));
    f.dialog->close();
    // The dialog has to be gone before the release, so that the answers really come after its end.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.release(QStringLiteral("read"));
    // The answers arrive at nobody; the read ends without a notice.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.notifier.notices.isEmpty());
}

// Queues the filled page twice, once for each theme, then the empty page for the other warehouse.
void TestWarehouseStockDialog::screenshots()
{
    StockDialogFixture f;
    f.core().products.assign(listOf(kProductList));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(kRows)));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(page(Json::array())));
    // Each theme opens the dialog anew: each must have read its page.
    bool read = true;
    const auto shown = [&](const Json &warehouse) {
        // The count grows over all openings, so only a rise above this value shows that the new
        // dialog has read.
        const int readsBefore = f.balanceReads();
        f.open(warehouse);
        // The wait stands before "&& read", so it runs even when an earlier opening has already
        // failed.
        read = waitUntil([&] { return f.read() && f.balanceReads() > readsBefore; }) && read;
        return f.dialog.data();
    };
    QVERIFY(shootInBothThemes(QStringLiteral("warehouse-stock"), [&] { return shown(kWarehouse); }));
    QVERIFY(shootInBothThemes(QStringLiteral("warehouse-stock-empty"),
                              [&] { return shown(Json::parse(R"({"id":"w2","name":"Sahil Depo"})")); }));
    // Checked here because QVERIFY returns without a value and so cannot stand in the lambda,
    // which returns the dialog.
    QVERIFY(read);
    // Two warehouses in two themes, with one read for each opening.
    QCOMPARE(f.balanceReads(), 4);
}

// As the class with Q_OBJECT is defined in this source file, its moc output has to be included
// after it.
KORVANE_TEST_MAIN(TestWarehouseStockDialog)

} // namespace tst_warehousestockdialog
#include "tst_warehousestockdialog.moc"
