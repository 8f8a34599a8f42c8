// The stock movement dialog against the workspace controller and the local server: where it
// starts, the hint that follows the type, the body it sends, refused input, the locked buttons
// while sending, a refusal by the server, a movement kept offline, clicks beside the card, and
// the chooser's way in through the create-dialog registry.
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/noticeComponent/korvaneNotice.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_stockmovementdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Both the scripted answers and posts() build their route from this one path, so the request a
// test answers and the request it counts cannot drift apart.
const QString kMovements = QStringLiteral("/companies/c1/stock/movements");

// The two rows differ on purpose: p1 carries productName, p2 only name, and p2 is a passive INCOME
// product. A dialog that read one name key, or filtered by type or status, would fail the count or
// the label checks.
const Json kProducts = Json::parse(R"([
  {"id":"p1","productCode":"VD-10","productName":"Vida M10","productType":"STOCK","unitCode":"C62","unitName":"ADET"},
  {"id":"p2","productCode":"SM-10","name":"Somun M10","productType":"INCOME","status":"PASSIVE"}
])");

// Mirrors the products: w1 is named through name, w2 through warehouseName, and w2 is passive yet
// still has to be offered.
const Json kWarehouses = Json::parse(R"([
  {"id":"w1","code":"MRK","name":"Merkez Depo"},
  {"id":"w2","code":"ANK","warehouseName":"Ankara Depo","status":"PASSIVE"}
])");

// The hint texts are written out here instead of being asked from stockMovementHint, so a changed
// wording in the rules shows up as a failure.
const QString kExitHint =
    QStringLiteral("Çıkış hareketlerinde miktarı pozitif yazabilirsiniz; Korvane API için otomatik eksiye çevrilir.");
const QString kEntryHint = QStringLiteral("Giriş hareketlerinde miktarı pozitif girin.");

// Copies the top-level elements of a JSON array into the vector form that the product and
// warehouse lists are assigned from.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Adds to the module fixture a filled product and warehouse list, one tracked dialog and the
// helpers that drive it. A test scripts the server or goes offline first, then opens the dialog,
// types and saves, and reads the outcome from posts() and the notifier.
struct MovementFixture : ModuleTestFixture
{
    // The lists are filled before a dialog can be opened, because a dialog without presets starts
    // on the first product and the first warehouse.
    MovementFixture()
        : ModuleTestFixture({QStringLiteral("inventory.product.read"), QStringLiteral("inventory.stock.read"),
                             QStringLiteral("inventory.stock.manage")})
    {
        panel->core().products.assign(listOf(kProducts));
        panel->core().warehouses.assign(listOf(kWarehouses));
    }
    // Runs before the base fixture is torn down, so the dialog goes while the panel and the host
    // it was built on still exist. If the dialog has already deleted itself the QPointer is null
    // and the delete does nothing.
    ~MovementFixture() { delete dialog.data(); }

    // The returned raw pointer is for use while the dialog is surely alive. Tests that wait for it
    // to close keep a QPointer of their own beside it.
    StockMovementDialog *open(StockMovementPresets presets = {}, bool closesOnOutsideClick = true)
    {
        dialog = new StockMovementDialog(panel->core(), std::move(presets), &host, closesOnOutsideClick);
        dialog->open();
        return dialog;
    }

    // Typed key by key through the field's filters.
    static void type(PanelTextField *field, const QString &text)
    {
        // The Backspace matters when the text is empty: keyClicks then sends nothing, and without
        // it the starting "1" of the quantity would stay. With it, typing "5" gives "5" and not
        // "15".
        if (field->lineEdit()) {
            field->lineEdit()->selectAll();
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(field->lineEdit(), text);
        } else {
            field->textEdit()->clear();
            QTest::keyClicks(field->textEdit(), text);
        }
    }

    // Chooses an entry by its stored code, such as "SALE", not by its label. Setting the index
    // from code does not emit activated, which Qt keeps for a choice by the user, so the signal is
    // sent by hand after the index has changed.
    static void pick(QComboBox *combo, const QString &value)
    {
        const int index = combo->findData(value);
        // By default a failed check only returns from this helper. The test is marked as failed,
        // but its body carries on with the previous choice.
        QVERIFY2(index >= 0, qPrintable(value));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // Looks only at POSTs to the movement route, so other traffic of the workspace does not
    // disturb the counts.
    QList<RecordedRequest> posts() const { return server.requestsTo("POST", apiRoute(kMovements)); }

    // Turns null when the dialog is destroyed elsewhere, which is what lets the destructor delete
    // it without a double free.
    QPointer<StockMovementDialog> dialog;
};

} // namespace

// Each test body builds its own MovementFixture, so notices, recorded requests and scripted
// answers do not carry over between tests or data rows. The sign, hint and refusal rules are
// covered one by one in the rules test; here they are checked through the widgets, the request and
// the notice.
class TestStockMovementDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a run starts from the
    // same theme even after the screenshots have switched it.
    void init() { applyTheme(*qApp, themeFor(false)); }
    void opensWithItsStart_data();
    void opensWithItsStart();
    void typeRedrawsHint();
    void quantityAcceptsOnlyNumbers();
    void savesSignedBody_data();
    void savesSignedBody();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void lockedWhileSaving_data();
    void lockedWhileSaving();
    void keptOfflineCloses();
    void unlistedPresetIsSent();
    void clickBesideCard_data();
    void clickBesideCard();
    void chooserOpensItThroughRegistry();
    void screenshots();
};

void TestStockMovementDialog::opensWithItsStart_data()
{
    QTest::addColumn<bool>("fromBalanceCard");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("hint");

    QTest::newRow("header button: first of each, opening") << false << "Vida M10"
                                                           << "Merkez Depo"
                                                           << "Açılış" << kEntryHint;
    // Both presets name the second entry of their list, so falling back to the first one could not
    // pass by accident.
    QTest::newRow("balance card exit: row's product and warehouse") << true << "Somun M10"
                                                                    << "Ankara Depo"
                                                                    << "Satış / Stok Çıkışı" << kExitHint;
}

void TestStockMovementDialog::opensWithItsStart()
{
    QFETCH(bool, fromBalanceCard);
    QFETCH(QString, product);
    QFETCH(QString, warehouse);
    QFETCH(QString, type);
    QFETCH(QString, hint);
    MovementFixture f;
    StockMovementPresets presets;
    // In the other row the presets stay empty, and the dialog has to find its own start.
    if (fromBalanceCard)
        presets = {QStringLiteral("p2"), QStringLiteral("w2"), QStringLiteral("SALE")};
    StockMovementDialog *dialog = f.open(presets);

    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Yeni Stok Hareketi"));
    // Every product and warehouse is offered, whatever its type or status.
    QCOMPARE(dialog->productCombo()->count(), 2);
    QCOMPARE(dialog->warehouseCombo()->count(), 2);
    // The eight types that the rules test lists by label and code.
    QCOMPARE(dialog->typeCombo()->count(), 8);
    QCOMPARE(dialog->productCombo()->currentText(), product);
    QCOMPARE(dialog->warehouseCombo()->currentText(), warehouse);
    QCOMPARE(dialog->typeCombo()->currentText(), type);
    QCOMPARE(dialog->hintLabel()->text(), hint);
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("1"));
    QCOMPARE(dialog->unitCostField()->text(), QString());
    QCOMPARE(dialog->noteField()->text(), QString());
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Hareketi Kaydet"));
}

void TestStockMovementDialog::typeRedrawsHint()
{
    MovementFixture f;
    StockMovementDialog *dialog = f.open();
    // The dialog opens on OPENING, which already shows the entry hint. Going to an exit type first
    // makes both later texts the result of a real change.
    f.pick(dialog->typeCombo(), QStringLiteral("PRODUCTION_OUT"));
    QCOMPARE(dialog->hintLabel()->text(), kExitHint);
    f.pick(dialog->typeCombo(), QStringLiteral("ADJUSTMENT"));
    QCOMPARE(dialog->hintLabel()->text(), kEntryHint);
    // form() has to follow the combo as well, since the body is made from the form and not from
    // the label.
    QCOMPARE(dialog->form().movementType, QStringLiteral("ADJUSTMENT"));
}

void TestStockMovementDialog::quantityAcceptsOnlyNumbers()
{
    MovementFixture f;
    StockMovementDialog *dialog = f.open();
    // The letters and the space are dropped while the minus and the comma stay, so "-2a,5 x"
    // becomes "-2,5". The cost field likewise keeps "12.5" and drops "TL".
    f.type(dialog->quantityField(), QStringLiteral("-2a,5 x"));
    f.type(dialog->unitCostField(), QStringLiteral("12.5TL"));
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("-2,5"));
    QCOMPARE(dialog->unitCostField()->text(), QStringLiteral("12.5"));
}

void TestStockMovementDialog::savesSignedBody_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("body");

    QTest::newRow("sale 5 goes out as -5 with cost and note")
        << "SALE"
        << "5"
        << "12,75"
        << "  Mağaza satışı  "
        << R"({"warehouseId":"w1","productId":"p1","movementType":"SALE","quantityDelta":-5.0,"unitCost":12.75,"note":"Mağaza satışı"})";
    // The typed minus is overruled by the entry type, so -3 is sent as 3.0. A cost or note that is
    // blank leaves its key out of the body altogether; it is not sent as null or zero.
    QTest::newRow("purchase -3 comes in as 3, blank cost and note left out")
        << "PURCHASE"
        << "-3"
        << ""
        << "   "
        << R"({"warehouseId":"w1","productId":"p1","movementType":"PURCHASE","quantityDelta":3.0})";
    QTest::newRow("adjustment keeps -2,5")
        << "ADJUSTMENT"
        << "-2,5"
        << ""
        << ""
        << R"({"warehouseId":"w1","productId":"p1","movementType":"ADJUSTMENT","quantityDelta":-2.5})";
    // The comma is the decimal mark, so "1,500" means 1.5 and not fifteen hundred.
    QTest::newRow("three decimals after a comma")
        << "OPENING"
        << "1,500"
        << ""
        << ""
        << R"({"warehouseId":"w1","productId":"p1","movementType":"OPENING","quantityDelta":1.5})";
}

void TestStockMovementDialog::savesSignedBody()
{
    QFETCH(QString, type);
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, note);
    QFETCH(QString, body);
    MovementFixture f;
    f.server.on("POST", apiRoute(kMovements), envelopeOk(Json{{"id", "m9"}}, QStringLiteral("Hareket işlendi."), 201));
    StockMovementDialog *dialog = f.open();
    // The dialog may delete itself once it closes, after which the raw pointer dangles. The wait
    // below asks this QPointer first.
    QPointer<StockMovementDialog> watched(dialog);
    f.pick(dialog->typeCombo(), type);
    f.type(dialog->quantityField(), quantity);
    f.type(dialog->unitCostField(), cost);
    dialog->noteField()->setText(note);

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QCOMPARE(f.posts().size(), 1);
    // Compares the dumped text, so the order of the keys, the decimal form such as -5.0 and the
    // absence of optional keys are all part of the check.
    QCOMPARE(QString::fromStdString(f.posts().front().json().dump()), body);
    // Only the presence of the key is checked, not its value.
    QVERIFY(!f.posts().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.size(), 1);
    // The title is the dialog's own, while the message is the one the scripted answer carried.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Stok Hareketi Kaydedildi"),
                                                 QStringLiteral("Hareket işlendi.")}));
}

void TestStockMovementDialog::refusedBeforeSending_data()
{
    QTest::addColumn<bool>("noProducts");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("Eksik Bilgi");
    const QString required = QStringLiteral("Ürün, depo ve sıfırdan farklı miktar zorunludur.");
    const QString quantity = QStringLiteral("Miktarı Kontrol Edin");
    // Taken from the production helper, so this test fixes which refusal is shown but not its
    // wording.
    const QString unread = panelTypedNumberRefusal();
    QTest::newRow("quantity 0") << false << "0"
                                << "" << missing << required;
    QTest::newRow("quantity 0,0") << false << "0,0"
                                  << "" << missing << required;
    QTest::newRow("quantity empty") << false << ""
                                    << "" << missing << required;
    // A point after the comma fits neither reading: the comma would have to be the decimal mark,
    // and no grouping point may follow it.
    QTest::newRow("quantity written the English way") << false << "1,234.5"
                                                      << "" << quantity << unread;
    // Points group thousands only in threes. In "1.50.0" the groups have two digits and one, so
    // the text is refused instead of being guessed at.
    QTest::newRow("two points that group nothing") << false << "1.50.0"
                                                   << "" << quantity << unread;
    // The quantity of 10 is valid, so the refusal can only come from the cost, and the title has
    // to say so.
    QTest::newRow("cost written the English way")
        << false << "10"
        << "1,250.00" << QStringLiteral("Birim Maliyeti Kontrol Edin") << unread;
    QTest::newRow("no product listed, none preset") << true << "1"
                                                    << "" << missing << required;
}

void TestStockMovementDialog::refusedBeforeSending()
{
    QFETCH(bool, noProducts);
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, title);
    QFETCH(QString, message);
    MovementFixture f;
    // Emptied before the dialog opens, so it finds no first product to start on. The combo then
    // has no current entry, which is the -1 checked below.
    if (noProducts)
        f.core().products.assign({});
    StockMovementDialog *dialog = f.open();
    QCOMPARE(dialog->productCombo()->currentIndex(), noProducts ? -1 : 0);
    f.type(dialog->quantityField(), quantity);
    f.type(dialog->unitCostField(), cost);

    dialog->saveButton()->click();
    // A request sent by mistake would need a moment to arrive. Waiting until the client is idle
    // keeps the zero count below from passing merely because it looked too early.
    QVERIFY(waitForClientIdle(*f.api));

    QVERIFY(dialog->isVisible());
    // Comparing the whole list also proves that exactly one notice was shown.
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Warning, title, message}}));
    QCOMPARE(f.posts().size(), 0);
    QVERIFY(dialog->saveButton()->isEnabled());
}

void TestStockMovementDialog::lockedWhileSaving_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: stays open with the input") << false;
}

void TestStockMovementDialog::lockedWhileSaving()
{
    QFETCH(bool, accepted);
    MovementFixture f;
    ScriptedAnswer held = accepted
                              ? envelopeOk(Json{{"id", "m9"}}, {}, 201)
                              : envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Stok yetersiz."));
    // The server keeps back an answer with this tag until release() is called, which holds the
    // dialog in its sending state for as long as the checks need.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kMovements), held);
    StockMovementDialog *dialog = f.open();
    QPointer<StockMovementDialog> watched(dialog);
    f.pick(dialog->typeCombo(), QStringLiteral("SALE"));
    f.type(dialog->quantityField(), QStringLiteral("4"));
    dialog->noteField()->setText(QStringLiteral("Sayım farkı"));

    dialog->saveButton()->click();
    // Waits until the request has reached the server, so the locked state is examined while the
    // save is truly under way.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // Neither a second save, nor Escape, nor a click beside the card gets through while it runs.
    dialog->save();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The dialog was opened with closing on an outside click turned on, so it is the running save
    // alone that keeps it open here.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.posts().size(), 1);

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    } else {
        // The save button becoming usable again marks the end of the refused save; the checks
        // after it read the settled state.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Hareketi Kaydet"));
        // The input must survive a refusal, so that the user can correct it and save again without
        // typing it anew.
        QCOMPARE(dialog->quantityField()->text(), QStringLiteral("4"));
        QCOMPARE(dialog->noteField()->text(), QStringLiteral("Sayım farkı"));
        QCOMPARE(dialog->form().movementType, QStringLiteral("SALE"));
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    }
    // Counted again after the answer, so a save repeated on success or on refusal would show as a
    // second request.
    QCOMPARE(f.posts().size(), 1);
}

void TestStockMovementDialog::keptOfflineCloses()
{
    MovementFixture f;
    // Goes offline before the dialog opens, so the save takes the local path from the start and no
    // server answer has to be scripted.
    f.goOffline();
    StockMovementDialog *dialog = f.open({QStringLiteral("p1"), QStringLiteral("w1"), QStringLiteral("SALE")});
    QPointer<StockMovementDialog> watched(dialog);
    f.type(dialog->quantityField(), QStringLiteral("2"));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Stok Hareketi Yerelde Kaydedildi"));
    // The movement must be in the workspace's own list at once, at its front, without an answer
    // from the server.
    const std::vector<Json> movements = f.core().stockMovements.get();
    QVERIFY(!movements.empty());
    QCOMPARE(textAt(movements.front(), "movementType"), QStringLiteral("SALE"));
    // The local record holds the signed quantity too: 2 typed for a SALE is kept as -2.
    QCOMPARE(jsonMember(movements.front(), "quantityDelta").get<double>(), -2.0);
    // The same movement also has to wait in the outbox, with the body that is to be sent later.
    QCOMPARE(textAt(f.firstOutboxBody(), "productId"), QStringLiteral("p1"));
}

void TestStockMovementDialog::unlistedPresetIsSent()
{
    MovementFixture f;
    f.server.on("POST", apiRoute(kMovements), envelopeOk(Json{{"id", "m9"}}, {}, 201));
    // The product id is in no list, while the warehouse has no preset and falls back to the first
    // one, w1. The quantity keeps its starting "1", so the form can be saved as it opens.
    StockMovementDialog *dialog = f.open({QStringLiteral("p-old"), std::nullopt, QStringLiteral("PURCHASE")});
    QCOMPARE(dialog->productCombo()->currentText(), QStringLiteral("Listede olmayan ürün (p-old)"));
    // The lists arriving again keep the preset.
    f.core().products.assign(listOf(kProducts));
    QCOMPARE(dialog->form().productId, std::optional<QString>(QStringLiteral("p-old")));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return f.posts().size() == 1; }));
    QCOMPARE(textAt(f.posts().front().json(), "productId"), QStringLiteral("p-old"));
    QCOMPARE(textAt(f.posts().front().json(), "warehouseId"), QStringLiteral("w1"));
}

void TestStockMovementDialog::clickBesideCard_data()
{
    QTest::addColumn<bool>("closesOnOutsideClick");
    QTest::newRow("from a list: closes") << true;
    QTest::newRow("from the header: stays") << false;
}

void TestStockMovementDialog::clickBesideCard()
{
    QFETCH(bool, closesOnOutsideClick);
    MovementFixture f;
    StockMovementDialog *dialog = f.open({}, closesOnOutsideClick);
    QPointer<StockMovementDialog> watched(dialog);
    // The card's geometry is read next, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Makes sure the clicked point really lies beside the card. Otherwise the row that expects the
    // dialog to stay could pass through a click on the card itself.
    QVERIFY(!dialog->cardGeometry().contains(QPoint(3, 3)));

    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(waitForClientIdle(*f.api));

    // One comparison serves both rows: the dialog must be gone exactly when it was told to close
    // on outside clicks.
    QCOMPARE(!watched || !watched->isVisible(), closesOnOutsideClick);
    QCOMPARE(f.posts().size(), 0);
}

void TestStockMovementDialog::chooserOpensItThroughRegistry()
{
    MovementFixture f;
    QCOMPARE(CreateDialogRegistry::dialogName(CreateDialogKind::StockMovement), QStringLiteral("StockMovementDialog"));
    // Stored in the fixture's pointer so that the destructor deletes this dialog like one made by
    // open().
    f.dialog = f.openFromCreateRegistry<StockMovementDialog>(CreateDialogKind::StockMovement);
    QVERIFY(f.dialog);
    QCOMPARE(f.dialog->form().productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(f.dialog->form().movementType, QStringLiteral("OPENING"));
    // Opened this way the dialog must ignore clicks beside the card, unlike the default of open().
    QVERIFY(!f.dialog->closesOnOutsideClick());
}

void TestStockMovementDialog::screenshots()
{
    MovementFixture f;
    f.server.on("POST", apiRoute(kMovements),
                envelopeFail(422, QStringLiteral("INSUFFICIENT_STOCK"),
                             QStringLiteral("Merkez Depo için stok yetersiz.")));
    // Builds the same filled dialog for both pictures: a sale of 12,5 at 18,40 with a note.
    const auto filled = [&] {
        StockMovementDialog *dialog = f.open({QStringLiteral("p1"), QStringLiteral("w1"), QStringLiteral("SALE")});
        static_cast<void>(QTest::qWaitForWindowExposed(dialog)); // the picture shows it either way
        f.type(dialog->quantityField(), QStringLiteral("12,5"));
        f.type(dialog->unitCostField(), QStringLiteral("18,40"));
        dialog->noteField()->setText(QStringLiteral("Mart sayımı sonrası mağaza çıkışı"));
        return dialog;
    };
    QVERIFY(shootInBothThemes(QStringLiteral("stock-movement-filled"), filled));

    // The recorded refusal drawn by the real notice over the dialog, as the user sees it.
    bool refused = true;
    QVERIFY(shootInBothThemes(QStringLiteral("stock-movement-refused"), [&] {
        StockMovementDialog *dialog = filled();
        // The earlier result stands last in the chain on purpose. The save is then clicked and
        // waited for on each call, even after one has failed, and a single failure still leaves
        // the flag false.
        refused = f.drawNoticeAfter(dialog, [&] { dialog->saveButton()->click(); })
                  && waitUntil([&] { return dialog->saveButton()->isEnabled(); }) && refused;
        return dialog;
    }));
    QVERIFY(refused);
    // value(0) gives a default notice when the list is empty, so a missing notice does not index
    // out of range.
    QCOMPARE(f.notifier.notices.value(0).type, NoticeType::Error);
    forgetDrawnNotices();
}

KORVANE_TEST_MAIN(TestStockMovementDialog)

} // namespace tst_stockmovementdialog
#include "tst_stockmovementdialog.moc"
