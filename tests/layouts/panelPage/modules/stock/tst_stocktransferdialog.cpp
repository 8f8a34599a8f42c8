// The stock transfer dialog against the workspace controller and the local server: where it
// starts, the choices it offers, the preview that follows the quantity and the reloaded
// balances, the refusals and the confirmation before sending, the locked controls while the
// transfer runs, a refusal by the server, a transfer kept offline, and the opening rule.
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_stocktransferdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Routes are scripted and posts are looked up through apiRoute() on these same two paths, so an
// answer and the check that counts its requests cannot drift apart.
const QString kTransfers = QStringLiteral("/companies/c1/stock/transfers");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");

// The text must be a JSON array, one element per record. The parsed value stays in a named
// variable because both iterators have to come from the same object, which must outlive the copy.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// One record per case of the product filter: p0 is a service, p1 is stock without a status, which
// counts as active, and p2 is stock but passive. So p1 is the sole product the dialog can offer,
// and the tests rely on it being preselected.
const char *kProducts = R"([
  {"id":"p0","productCode":"HZ-1","productName":"Montaj Hizmeti","productType":"SERVICE"},
  {"id":"p1","productCode":"VD-10","productName":"Vida M10","productType":"STOCK","unitName":"ADET"},
  {"id":"p2","productCode":"SM-10","productName":"Somun M10","productType":"STOCK","status":"PASSIVE"}
])";

// The archived w0 stands between the two active warehouses, so a list built without the status
// filter would show it and shift the start. With the filter the dialog starts from w1 to w2, the
// direction the tests below assume.
const char *kWarehouses = R"([
  {"id":"w1","code":"MRK","name":"Merkez Depo"},
  {"id":"w0","code":"ESK","name":"Eski Depo","status":"ARCHIVED"},
  {"id":"w2","code":"ANK","name":"Ankara Depo"}
])";

// What the server holds: 8 in Merkez with 3 reserved (5 available), 2 in Ankara.
const Json kBalanceRows = Json::parse(R"([
  {"warehouseId":"w1","productId":"p1","quantity":8,"reservedQuantity":3,"availableQuantity":5,"unitName":"ADET"},
  {"warehouseId":"w2","productId":"p1","quantity":2,"reservedQuantity":0,"availableQuantity":2,"unitName":"ADET"}
])");

// Products and warehouses are put straight into the core, while balances come from the scripted
// server. Opening the dialog therefore exercises a real balance read, and a test can replace that
// answer without touching the other lists.
struct TransferFixture : ModuleTestFixture
{
    // The two permissions go to the base fixture, one for reading stock and one for managing
    // transfers.
    TransferFixture()
        : ModuleTestFixture({QStringLiteral("inventory.stock.read"), QStringLiteral("inventory.transfer.manage")})
    {
        panel->core().products.assign(listOf(kProducts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        // The route has to be scripted before open(), because opening the dialog already asks for
        // the balances.
        server.on("GET", apiRoute(kBalances), envelopeOk(Json{{"items", kBalanceRows}}));
    }
    // The dialog holds on to the core and is a child of the host, so it goes first, before the
    // base fixture tears those down. If it has already deleted itself, the QPointer is null and
    // the delete does nothing.
    ~TransferFixture() { delete dialog.data(); }

    // Shows a new dialog and hands it back once its first balance read is in. Tests that script
    // their own balances must do so before this call.
    StockTransferDialog *open()
    {
        dialog = new StockTransferDialog(panel->core(), &host);
        dialog->open();
        // "Not loading" alone would also hold before a read has begun, so the wait asks for held
        // rows too. A scripted opening answer therefore needs at least one row, or this runs into
        // its timeout.
        waitUntil([&] { return !dialog->balancesLoading() && !panel->core().stockBalances.get().empty(); });
        return dialog;
    }

    // Replaces the field's text through key events, so the line edit reports it as user editing,
    // which setText() would not do. The Backspace matters for an empty text: keyClicks() then
    // types nothing, and the field still ends up blank.
    static void type(PanelTextField *field, const QString &text)
    {
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), text);
    }

    // The value is the choice's data, here a warehouse id, not the label on screen. A missing id
    // fails with the id as its message.
    static void pick(QComboBox *combo, const QString &value)
    {
        const int index = combo->findData(value);
        QVERIFY2(index >= 0, qPrintable(value));
        combo->setCurrentIndex(index);
        // Qt emits activated() for a user's choice but not for setCurrentIndex(), so it is sent by
        // hand to make the change count as a pick.
        Q_EMIT combo->activated(index);
    }

    // Reads the server's record of transfer requests. An empty list shows that nothing left the
    // client, provided the test first waited for the client to settle.
    QList<RecordedRequest> posts() const { return server.requestsTo("POST", apiRoute(kTransfers)); }

    // Goes null by itself when the dialog is deleted. openingRule() stores its result here as
    // well, so the destructor cleans up a dialog it did not open through open().
    QPointer<StockTransferDialog> dialog;
};

// Keeps the order of the combo, so comparing the result checks the order of the choices as well as
// their presence.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

// Each test builds its own TransferFixture on the stack, so scripted routes, recorded notices and
// answers do not leak from one to the next. Qt Test runs a slot once per row of the _data slot
// that shares its name.
class TestStockTransferDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a theme left behind by
    // the screenshots cannot colour a later test.
    void init() { applyTheme(*qApp, themeFor(false)); }
    void opensWithItsStart();
    void sourceTurnsTarget();
    void previewFollowsQuantity();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void declinedConfirmationSendsNothing();
    void sourceReadBeyondTheHeldPage_data();
    void sourceReadBeyondTheHeldPage();
    void sendsAfterConfirmation_data();
    void sendsAfterConfirmation();
    void lockedWhileSending_data();
    void lockedWhileSending();
    void keptOfflineCloses();
    void openingRule_data();
    void openingRule();
    void screenshots();
};

void TestStockTransferDialog::opensWithItsStart()
{
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Depolar Arası Transfer"));
    // Only the active stock product and the active warehouses are offered.
    QCOMPARE(itemsOf(dialog->productCombo()), QStringList{QStringLiteral("VD-10 • Vida M10")});
    QCOMPARE(itemsOf(dialog->sourceCombo()),
             QStringList({QStringLiteral("Merkez Depo"), QStringLiteral("Ankara Depo")}));
    // The chosen source is missing from the target list, which leaves one of the two active
    // warehouses.
    QCOMPARE(itemsOf(dialog->targetCombo()), QStringList{QStringLiteral("Ankara Depo")});
    QCOMPARE(dialog->sourceCombo()->currentText(), QStringLiteral("Merkez Depo"));
    QCOMPARE(dialog->targetCombo()->currentText(), QStringLiteral("Ankara Depo"));
    // The quantity starts at 1 rather than blank.
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("1"));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Transferi Kaydet"));
    // The balances were read once on opening.
    QCOMPARE(f.server.requestsTo("GET", apiRoute(kBalances)).size(), 1);
    QVERIFY(dialog->preview()->isVisible());
    // The row gives 8 on hand, 3 reserved and 5 available; the card shows the 5 with the row's
    // unit.
    QCOMPARE(dialog->sourceCard()->shown().available, QStringLiteral("5 ADET"));
}

// Covers the clash in which the user picks the current target as the new source.
void TestStockTransferDialog::sourceTurnsTarget()
{
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    // The dialog starts as w1 to w2. Picking w2 as source would make both ends the same warehouse,
    // so the target has to move to w1.
    f.pick(dialog->sourceCombo(), QStringLiteral("w2"));
    QCOMPARE(dialog->form().targetId, std::optional<QString>(QStringLiteral("w1")));
    // The target list is rebuilt for the new source: Ankara drops out and Merkez, excluded until
    // now, comes back.
    QCOMPARE(itemsOf(dialog->targetCombo()), QStringList{QStringLiteral("Merkez Depo")});
    QCOMPARE(dialog->targetCombo()->currentText(), QStringLiteral("Merkez Depo"));
    QCOMPARE(dialog->sourceCard()->shown().warehouseName, QStringLiteral("Ankara Depo"));
}

void TestStockTransferDialog::previewFollowsQuantity()
{
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    // The estimates work on the stock on hand, not on what is available. The source goes from 8 to
    // 8 - 2,5 = 5,5 and the target from 2 to 2 + 2,5 = 4,5; from the available 5 the source would
    // have shown 2,5.
    f.type(dialog->quantityField(), QStringLiteral("2,5"));
    QCOMPARE(dialog->sourceCard()->shown().estimate, QStringLiteral("Transfer sonrası tahmini stok: 5,5 ADET"));
    QCOMPARE(dialog->targetCard()->shown().estimate, QStringLiteral("Transfer sonrası tahmini stok: 4,5 ADET"));
    f.type(dialog->quantityField(), QStringLiteral("0"));
    // A quantity of zero moves nothing, so the estimate is blank instead of repeating the present
    // stock.
    QCOMPARE(dialog->sourceCard()->shown().estimate, QString());

    // A reload started elsewhere reaches the open preview.
    f.core().stockBalances.assign(
        listOf(R"([{"warehouseId":"w1","productId":"p1","quantity":1,"reservedQuantity":1}])"));
    // The new row carries neither an available quantity nor a unit. Available is worked out as 1 -
    // 1 = 0, and ADET is taken from the product.
    QCOMPARE(dialog->sourceCard()->shown().onHand, QStringLiteral("1 ADET"));
    QCOMPARE(dialog->sourceCard()->shown().available, QStringLiteral("0 ADET"));
    QVERIFY(!dialog->sourceCard()->shown().availablePositive);
    // The reload left Ankara out, and its card then counts the missing row as 0.
    QCOMPARE(dialog->targetCard()->shown().onHand, QStringLiteral("0 ADET"));

    // "Stoku Yenile" reads them again; it is locked while they load.
    ScriptedAnswer held = envelopeOk(Json{{"items", kBalanceRows}});
    // The tag keeps the answer back at the server until release() is called, which makes the
    // loading state last long enough to be checked.
    held.holdTag = QStringLiteral("balances");
    f.server.clearRoutes(); // the opening answer would otherwise serve the next read first
    f.server.on("GET", apiRoute(kBalances), held);
    dialog->refreshButton()->click();
    // Waiting for the held request proves that the read reached the server, so the lock below is
    // seen during the read and not before it.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("balances")) == 1; }));
    QVERIFY(!dialog->refreshButton()->isEnabled());
    QVERIFY(dialog->sourceCard()->loadingShown());
    f.server.release(QStringLiteral("balances"));
    QVERIFY(waitUntil([&] { return dialog->refreshButton()->isEnabled(); }));
    QVERIFY(!dialog->sourceCard()->loadingShown());
    // The fresh answer replaces the row assigned by hand above, so the available stock goes from 0
    // back to 5.
    QCOMPARE(dialog->sourceCard()->shown().available, QStringLiteral("5 ADET"));
}

// Each row breaks one rule and leaves the rest of the form valid, so the title shows which check
// refused it. A blank cost is allowed and is not the reason for a refusal.
void TestStockTransferDialog::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("title");

    QTest::newRow("quantity 0") << "0"
                                << ""
                                << "Miktarı Kontrol Edin";
    QTest::newRow("quantity negative") << "-1"
                                       << ""
                                       << "Miktarı Kontrol Edin";
    QTest::newRow("cost negative") << "1"
                                   << "-2"
                                   << "Birim Maliyeti Kontrol Edin";
    // With 5 available, 5,01 lies just above the limit; declinedConfirmationSendsNothing() shows
    // that 5 itself passes.
    QTest::newRow("above the 5 available") << "5,01"
                                           << ""
                                           << "Yetersiz Kullanılabilir Stok";
}

void TestStockTransferDialog::refusedBeforeSending()
{
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, title);
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    f.type(dialog->quantityField(), quantity);
    f.type(dialog->unitCostField(), cost);

    dialog->saveButton()->click();
    // The client must be idle before the checks that nothing was sent, or a request still on its
    // way would be missed.
    QVERIFY(waitForClientIdle(*f.api));

    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, title);
    // The form is checked before the question is put, so a refused transfer does not ask the user
    // to confirm it.
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.posts().size(), 0);
    // The button stays usable, so the user can correct the value and try again.
    QVERIFY(dialog->saveButton()->isEnabled());
}

void TestStockTransferDialog::declinedConfirmationSendsNothing()
{
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    // Five is exactly what is available, so the transfer reaches the question instead of being
    // refused.
    f.type(dialog->quantityField(), QStringLiteral("5"));
    f.confirmer.answers = {false};

    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));

    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Depolar Arası Transfer"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Transferi Başlat"));
    // Just the opening of the message is compared here, the part built from the form and the
    // balances. The rules test compares the full text.
    QVERIFY(f.confirmer.asked.front().message.startsWith(
        QStringLiteral("Vida M10 ürününden 5 birim Merkez Depo deposundan Ankara Depo deposuna aktarılacak. "
                       "Kaynak depoda şu anda 5 ADET kullanılabilir stok bulunuyor.")));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.posts().size(), 0);
    QVERIFY(dialog->saveButton()->isEnabled());
    // A "no" leaves the input alone, so nothing has to be typed again.
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("5"));
    // It can be sent again after a "no".
    f.confirmer.answers = {false};
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // A second question shows that the first "no" did not leave the dialog busy.
    QCOMPARE(f.confirmer.asked.size(), 2);
}

// The held balances (one page over every warehouse) leave the source's row out: the source's own
// rows are read, every page, before the check; found nowhere, the question says the availability
// is unknown instead of "0".
void TestStockTransferDialog::sourceReadBeyondTheHeldPage_data()
{
    QTest::addColumn<bool>("onSecondPage");
    QTest::newRow("the source's row on its second page") << true;
    QTest::newRow("the source holds no row of the product") << false;
}

void TestStockTransferDialog::sourceReadBeyondTheHeldPage()
{
    QFETCH(bool, onSecondPage);
    TransferFixture f;
    // Drops the fixture's route so that the three answers below serve the balance reads in the
    // order they are scripted.
    f.server.clearRoutes();
    // The opening read holds a row for Ankara alone and reports more pages, so the stock in Merkez
    // is not known from it.
    const Json heldPage = Json::parse(R"([{"warehouseId":"w2","productId":"p1","quantity":2,"unitName":"ADET"}])");
    f.server.on("GET", apiRoute(kBalances), envelopeOk(Json{{"items", heldPage}, {"pagination", {{"hasMore", true}}}}));
    // The source's first page holds 40 of a different product. Taking it for p1 would let the
    // transfer of 5 pass.
    const Json otherProduct = Json::parse(R"([{"warehouseId":"w1","productId":"p9","quantity":40}])");
    // The flag decides whether a second page is announced. The offset 200 is an arbitrary marker
    // that the next request has to repeat.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    Json{{"items", otherProduct}, {"pagination", {{"hasMore", onSecondPage}, {"nextOffset", 200}}}}));
    // Reached in the second-page case alone. It gives 3 - 1 = 2 available, too little for the 5
    // typed below.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(Json{{"items", Json::parse(R"([{"warehouseId":"w1","productId":"p1","quantity":3,
                                   "reservedQuantity":1,"unitName":"ADET"}])")}}));
    StockTransferDialog *dialog = f.open();
    f.type(dialog->quantityField(), QStringLiteral("5"));
    // The "no" matters in the case without a row: the question is asked there, and declining it
    // keeps the transfer from being posted.
    f.confirmer.answers = {false};

    dialog->saveButton()->click();

    // The source's rows are fetched after the click, so the outcome is known when the dialog is no
    // longer busy.
    QVERIFY(waitUntil([&] { return !dialog->busy(); }));
    // One read on opening and one for the source's first page make 2; the announced second page
    // makes 3.
    QCOMPARE(f.readsOf(kBalances), onSecondPage ? 3 : 2);
    // The index counts from 0, and read 0 is the opening one. Read 1 is therefore the first that
    // is narrowed to the source warehouse.
    QVERIFY(f.queryOf(kBalances, 1).contains(QStringLiteral("warehouseId=w1")));
    QCOMPARE(f.posts().size(), 0);
    if (onSecondPage) {
        QVERIFY(f.queryOf(kBalances, 2).contains(QStringLiteral("offset=200")));
        QCOMPARE(f.notifier.notices,
                 (QList<Notice>{{NoticeType::Warning, QStringLiteral("Yetersiz Kullanılabilir Stok"),
                                 QStringLiteral("Kaynak depoda 2 ADET kullanılabilir stok var. 5 "
                                                "birim transfer edilemez.")}}));
        QVERIFY(f.confirmer.asked.isEmpty());
        // The rows read for the check reach the card too, so it agrees with the refusal.
        QCOMPARE(dialog->sourceCard()->shown().available, QStringLiteral("2 ADET"));
    } else {
        QCOMPARE(f.confirmer.asked.size(), 1);
        QVERIFY2(f.confirmer.asked.front().message.contains(
                     QStringLiteral("Kaynak depodaki kullanılabilir stok bilinmiyor; stok yetmezse transfer sunucu "
                                    "tarafından engellenir.")),
                 qPrintable(f.confirmer.asked.front().message));
    }
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->saveButton()->isEnabled());
}

// The expected body is compared as text, so the order of the keys and the form of the numbers
// count as well as the values.
void TestStockTransferDialog::sendsAfterConfirmation_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body");

    // A comma cost of 12,5 becomes the number 12.5, and the spaces around the reference and the
    // note are gone from the body.
    QTest::newRow("cost, trimmed reference and note")
        << "12,5"
        << "  TRF-7 "
        << " Şube ihtiyacı "
        << R"({"sourceWarehouseId":"w1","targetWarehouseId":"w2","productId":"p1","quantity":2.5,"unitCost":12.5,"externalReference":"TRF-7","note":"Şube ihtiyacı"})";
    // A typed 0 is a cost and is sent, whereas a reference made of spaces leaves its key out
    // altogether. The next row shows the same for a blank cost.
    QTest::newRow("zero cost sent, blanks left out")
        << "0"
        << "   "
        << ""
        << R"({"sourceWarehouseId":"w1","targetWarehouseId":"w2","productId":"p1","quantity":2.5,"unitCost":0.0})";
    QTest::newRow("no cost")
        << ""
        << ""
        << ""
        << R"({"sourceWarehouseId":"w1","targetWarehouseId":"w2","productId":"p1","quantity":2.5})";
}

void TestStockTransferDialog::sendsAfterConfirmation()
{
    QFETCH(QString, cost);
    QFETCH(QString, reference);
    QFETCH(QString, note);
    QFETCH(QString, body);
    TransferFixture f;
    f.server.on("POST", apiRoute(kTransfers), envelopeOk(Json{{"id", "t1"}}, QStringLiteral("Transfer işlendi."), 201));
    StockTransferDialog *dialog = f.open();
    // A successful send closes the dialog, which may also delete it. The guarded pointer lets the
    // wait below look at it without touching freed memory.
    QPointer<StockTransferDialog> watched(dialog);
    f.type(dialog->quantityField(), QStringLiteral("2,5"));
    f.type(dialog->unitCostField(), cost);
    dialog->referenceField()->setText(reference);
    dialog->noteField()->setText(note);
    f.confirmer.answers = {true};

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QCOMPARE(f.posts().size(), 1);
    QCOMPARE(QString::fromStdString(f.posts().front().json().dump()), body);
    // Just the presence of the key is checked. It is what lets a server recognise a repeat of the
    // same transfer.
    QVERIFY(!f.posts().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.size(), 1);
    // The text of the notice is the message from the server's answer, under the dialog's own
    // title.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Depo Transferi Tamamlandı"),
                                                 QStringLiteral("Transfer işlendi.")}));
}

void TestStockTransferDialog::lockedWhileSending_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: stays open with the input") << false;
}

void TestStockTransferDialog::lockedWhileSending()
{
    QFETCH(bool, accepted);
    TransferFixture f;
    // Both outcomes are held back in the same way, so the checks of the lock below are shared and
    // the rows part ways only after the release.
    ScriptedAnswer held =
        accepted ? envelopeOk(Json{{"id", "t1"}}, {}, 201)
                 : envelopeFail(422, QStringLiteral("INSUFFICIENT_STOCK"), QStringLiteral("Stok yetersiz."));
    held.holdTag = QStringLiteral("send");
    f.server.on("POST", apiRoute(kTransfers), held);
    StockTransferDialog *dialog = f.open();
    QPointer<StockTransferDialog> watched(dialog);
    f.type(dialog->quantityField(), QStringLiteral("3"));
    dialog->noteField()->setText(QStringLiteral("Sayım"));
    // The second "yes" is there to catch a fault: if a second question were asked, it would be
    // accepted, and the extra transfer would show up in the counts below.
    f.confirmer.answers = {true, true};

    dialog->saveButton()->click();
    // From here the request is at the server and unanswered, which is the state in which the
    // controls have to be locked.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("send")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Aktarılıyor..."));
    for (QWidget *control :
         std::initializer_list<QWidget *>{dialog->saveButton(), dialog->cancelButton(), dialog->productCombo(),
                                          dialog->sourceCombo(), dialog->targetCombo(), dialog->quantityField(),
                                          dialog->unitCostField(), dialog->referenceField(), dialog->noteField()})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // Neither a second send, nor Escape, nor a click beside the card gets through.
    dialog->submit();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QVERIFY(dialog->isVisible());
    // One question in total shows that the direct submit() stopped before the confirmation, not
    // merely before the request.
    QCOMPARE(f.confirmer.asked.size(), 1);

    f.server.release(QStringLiteral("send"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    } else {
        // The button coming back marks the end of the refused transfer; the checks after it would
        // be too early otherwise.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->quantityField()->isEnabled());
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Transferi Kaydet"));
        // The refused input is still there, so the user can lower the quantity and send it again.
        QCOMPARE(dialog->quantityField()->text(), QStringLiteral("3"));
        QCOMPARE(dialog->noteField()->text(), QStringLiteral("Sayım"));
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    }
    // Holds for both rows: neither the attempts during the lock nor the refusal led to a second
    // request.
    QCOMPARE(f.posts().size(), 1);
}

void TestStockTransferDialog::keptOfflineCloses()
{
    TransferFixture f;
    StockTransferDialog *dialog = f.open();
    QPointer<StockTransferDialog> watched(dialog);
    // Goes offline after the dialog has opened, because open() needs the server for the first
    // balance read.
    f.goOffline();
    f.type(dialog->quantityField(), QStringLiteral("2"));
    f.confirmer.answers = {true};

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Depo Transferi Yerelde Kaydedildi"));
    // A transfer kept offline leaves two traces: movements in the core's own list, with the
    // outgoing one in front, and the request body in the outbox for sending later.
    const std::vector<Json> movements = f.core().stockMovements.get();
    QVERIFY(movements.size() >= 2);
    QCOMPARE(textAt(movements.front(), "movementType"), QStringLiteral("TRANSFER_OUT"));
    QCOMPARE(textAt(f.firstOutboxBody(), "targetWarehouseId"), QStringLiteral("w2"));
}

// The warehouses vary while the fixture's stock product stays, so the outcome depends on the
// number of active warehouses alone.
void TestStockTransferDialog::openingRule_data()
{
    QTest::addColumn<QString>("warehouses");
    QTest::addColumn<bool>("opens");
    QTest::newRow("two active warehouses") << kWarehouses << true;
    QTest::newRow("one active, one archived") << R"([{"id":"w1"},{"id":"w0","status":"ARCHIVED"}])" << false;
}

void TestStockTransferDialog::openingRule()
{
    QFETCH(QString, warehouses);
    QFETCH(bool, opens);
    TransferFixture f;
    // Replaces the list set by the fixture. The bytes behind qPrintable() last until the end of
    // this statement, and listOf() has parsed them by then.
    f.core().warehouses.assign(listOf(qPrintable(warehouses)));

    // Returns null when the rule refuses. Keeping the result in the fixture gives an opened dialog
    // the same cleanup as one from open().
    f.dialog = StockTransferDialog::openFor(f.panel->core(), &f.host);

    QCOMPARE(f.dialog != nullptr, opens);
    if (!opens) {
        QCOMPARE(f.notifier.notices,
                 (QList<Notice>{{NoticeType::Warning, QStringLiteral("Transfer İçin Hazırlık Gerekli"),
                                 QStringLiteral("Depolar arası transfer için en az bir stok ürünü ve iki aktif depo "
                                                "gereklidir.")}}));
    }
}

void TestStockTransferDialog::screenshots()
{
    TransferFixture f;
    // Opens and fills a new dialog on each call, so it can be passed as a function to the
    // screenshot helper and reused for the refusal below.
    const auto filled = [&] {
        StockTransferDialog *dialog = f.open();
        static_cast<void>(QTest::qWaitForWindowExposed(dialog)); // the picture shows it either way
        f.type(dialog->quantityField(), QStringLiteral("3,5"));
        f.type(dialog->unitCostField(), QStringLiteral("18,40"));
        dialog->referenceField()->setText(QStringLiteral("TRF-2026-014"));
        dialog->noteField()->setText(QStringLiteral("Ankara şubesinin haftalık ihtiyacı"));
        return dialog;
    };
    QVERIFY(shootInBothThemes(QStringLiteral("stock-transfer-preview"), filled));

    // The recorded refusal drawn by the real notice over the dialog, as the user sees it.
    bool refused = true;
    QVERIFY(shootInBothThemes(QStringLiteral("stock-transfer-refused"), [&] {
        StockTransferDialog *dialog = filled();
        // Seven is above the 5 available, so saving draws the refusal instead of the question.
        f.type(dialog->quantityField(), QStringLiteral("7"));
        // The drawing call stands left of the &&, so it runs even if an earlier one failed, and
        // one failure keeps the flag false.
        refused = f.drawNoticeAfter(dialog, [&] { dialog->saveButton()->click(); }) && refused;
        return dialog;
    }));
    QVERIFY(refused);
    // value(0) yields a default notice for an empty list, so a missing notice fails the comparison
    // instead of reading out of range.
    QCOMPARE(f.notifier.notices.value(0).title, QStringLiteral("Yetersiz Kullanılabilir Stok"));
    forgetDrawnNotices();
}

KORVANE_TEST_MAIN(TestStockTransferDialog)

} // namespace tst_stocktransferdialog
#include "tst_stocktransferdialog.moc"
