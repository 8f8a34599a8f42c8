// The point-of-sale module against the workspace controller and the local server: tabs that read
// nothing, the sales read again only on "Filtrele", header actions and voids by right and exact
// status; the terminal form (its branch from the chosen warehouse, never a stale one); the sale
// form checking stock only against the chosen terminal's own warehouse rows (read on opening and
// on a terminal change, a late answer of an earlier terminal dropped, the server deciding while
// they are unknown), its single payment row, split payments, the question and the body with a
// posting key per attempt; the
// void; offline, everything queued, the sale shown and the stock moved from this computer's copy,
// and the replay keeping each key; how the shell reaches the screen; and pictures.
#include "layouts/panelPage/modules/sales/posDialogs.h"
#include "layouts/panelPage/modules/sales/posModule.h"
#include "layouts/panelPage/modules/sales/posSaleDialog.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace tst_posmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths without the server's prefix. Fixture helpers such as serveList() and readsOf() take them
// as they are, while an answer set with server.on() needs apiRoute() around them.
const QString kTerminals = QStringLiteral("/companies/c1/pos/terminals");
const QString kSales = QStringLiteral("/companies/c1/pos/sales");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Enough for everything the module offers. Tests about rights take some away: the stock right for
// an unknown stock, all but "pos.read" for the buttons.
const QStringList kClerk = {"pos.read", "pos.manage", "inventory.stock.read", "crm.account.read",
                            "inventory.product.read"};

// The two rows name their warehouse in different shapes, t1 as a nested object and t2 by a plain
// warehouseId, and the sale form has to find it in both.
const Json kTerminalRows = Json::parse(R"([
  {"id":"t1","code":"KASA-01","name":"Merkez","status":"ACTIVE","warehouse":{"id":"W1","code":"ANA","name":"Ana Depo"}},
  {"id":"t2","code":"KASA-02","name":"Şube","warehouseId":"W2"}
])");
// One row for each case of the void button: stored "COMPLETED", already voided, and "completed" in
// lower case, which gets the label but no button. s3 also has no totals.
const Json kSaleRows = Json::parse(R"([
  {"id":"s1","saleNo":"POS-1","status":"COMPLETED","terminal":{"code":"KASA-01","name":"Merkez"},"totals":{"grand":118}},
  {"id":"s2","saleNo":"POS-2","status":"VOIDED","terminal":{"code":"KASA-01","name":"Merkez"},"totals":{"grand":50}},
  {"id":"s3","saleNo":"POS-3","status":"completed","terminal":{"code":"KASA-02","name":"Şube"}}
])");
// Two of P1 available in W1 (five on hand, three reserved).
const Json kW1Rows = Json::parse(R"([
  {"warehouseId":"W1","productId":"P1","quantity":5,"reservedQuantity":3,"availableQuantity":"2"}
])");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Puts accounts, products and warehouses straight into the core, so they cost no request and the
// read counts in the tests stay exact. P1 and P2 use different key names for code and name, and W1
// has a branch while W2 has none.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(listOf(Json::parse(R"([{"id":"a1","accountName":"Ada Ltd"}])")));
        panel->core().products.assign(listOf(Json::parse(R"([
          {"id":"P1","productCode":"MS-1","productName":"Masa","salesVatRate":18},
          {"id":"P2","code":"VD","name":"Vida"}])")));
        panel->core().warehouses.assign(listOf(Json::parse(R"([
          {"id":"W1","code":"ANA","name":"Ana Depo","branchId":"b1"},
          {"id":"W2","code":"SUBE","name":"Şube Depo"}])")));
    }

    // Not part of the constructor, so a test that expects a sale to go through has to ask for it.
    void acceptSales() { server.on("POST", apiRoute(kSales), envelopeOk(Json{{"id", "s9"}})); }
    // Runs before the base class is taken down, so requests still under way can end while the
    // client and the server exist.
    ~Fixture() { waitForClientIdle(*api); }

    // The answers are set before the screen opens, because opening may already read. The loads
    // awaited below make sure both lists are in; together with the opening they come to a single
    // read of each, which tabsAndFilterReadOnlyWhenApplied() counts.
    PosModule *open(const Json &terminals = kTerminalRows)
    {
        serveList(kTerminals, terminals);
        serveList(kSales, kSaleRows);
        PosModule *screen = openModule<PosModule>(QStringLiteral("pos"));
        awaitTask(panel->sales().loadPosTerminals());
        awaitTask(panel->sales().loadPosSales());
        return screen;
    }

    // The sale form once the stock of its terminal's warehouse is known (or given up on).
    PosSaleDialog *openSale(const Json &stockRows = kW1Rows)
    {
        // Answer and terminals must be in place before the form opens, as it reads the stock of
        // its first terminal's warehouse (t1, so W1) on opening. The sales list is not loaded
        // here, which matters to tests that count its reads.
        serveList(kBalances, stockRows);
        panel->sales().posTerminals.assign(listOf(kTerminalRows));
        auto *dialog = openDialog<PosSaleDialog>();
        waitUntil([&] { return !dialog->readingStock(); });
        return dialog;
    }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
    // The key in the request's header, which is separate from the postingKey inside a sale's body;
    // the tests follow both.
    QString key(const RecordedRequest &request) const { return QString::fromLatin1(request.header("Idempotency-Key")); }
};

// Chooses an entry as a user would. setCurrentIndex() does not emit activated(), which Qt keeps
// for a user's choice, so it is emitted by hand. No value means the first entry, "all" in the
// filters. A value that is not found ends this helper alone, and the test goes on with the old
// choice.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Gives null when no card has the id. The tests look a card up again after a change instead of
// keeping the pointer, since the list may have been built anew.
PosSaleCard *saleCard(PosModule *screen, const QString &id)
{
    for (PosSaleCard *card : screen->saleCards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// Line 1 as P1 × quantity at 100, its VAT (18) taken from the product.
void sell(PosSaleDialog *dialog, const QString &quantity)
{
    // The product is chosen first because that fills in the VAT. Quantity 1 then makes 100 + 18 =
    // 118, the total most tests expect, and quantity 3 asks for more than the 2 available in W1.
    InvoiceLineEditor *line = dialog->lineEditor(0);
    pick(line->productCombo(), QStringLiteral("P1"));
    line->quantityField()->setText(quantity);
    line->unitPriceField()->setText(QStringLiteral("100"));
}

QStringList figuresOf(const PosSaleDialog *dialog)
{
    // The balance has two forms: "Durum" with "Dengede" when the payments match the total, and
    // "Kalan / Fazla" with the difference when they do not. Caption and value are therefore
    // returned together.
    const auto *balance = namedPart<PosTotal>(dialog, QStringLiteral("posSaleBalance"));
    return {namedPart<PosTotal>(dialog, QStringLiteral("posSaleGrand"))->value(),
            namedPart<PosTotal>(dialog, QStringLiteral("posSalePaid"))->value(), balance->caption(), balance->value()};
}

bool savedAndClosed(FormDialog *dialog)
{
    // A closed form may be deleted at once, so it is watched through a QPointer: gone or hidden
    // both count as closed. Callers must not use the dialog after a true result.
    const QPointer<FormDialog> alive(dialog);
    dialog->saveButton()->click();
    return waitUntil([&] { return !alive || !alive->isVisible(); });
}

} // namespace

class TestPosModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void tabsAndFilterReadOnlyWhenApplied();
    void headerAndVoidByRight();
    void terminalForm();
    void saleStockCheckOfTheTerminalWarehouse();
    void splitPaymentsMustAddUp();
    void saleAskedThenSent();
    void postingKeyPerAttempt();
    void unknownStockLeftToTheServer_data();
    void unknownStockLeftToTheServer();
    void terminalChangeReadsItsOwnWarehouse();
    void voidFlow();
    void offlineQueuedShownAndReplayed();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls cleanup() after each test function and each data row, even when a check failed and
// returned early, so a dialog left open does not reach the next test.
void TestPosModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestPosModule::tabsAndFilterReadOnlyWhenApplied()
{
    Fixture f;
    PosModule *screen = f.open();
    QCOMPARE(f.readsOf(kSales), 1);
    QCOMPARE(screen->saleCards().size(), std::size_t(3));
    // The tabs switch without a read.
    screen->tabs()->chips().at(1)->click();
    QCOMPARE(screen->tab(), PosModule::Tab::Terminals);
    QCOMPARE(screen->terminalCards().size(), std::size_t(2));
    // The text comes from the warehouse object nested in t1, with code and name joined.
    QCOMPARE(screen->terminalCards().front()->warehouseLabel()->text(), QStringLiteral("Depo: ANA Ana Depo"));
    screen->tabs()->chips().at(0)->click();
    // Waiting for the client to go idle gives a read started by the tabs time to show up; without
    // it the counts below could pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kSales), 1);
    QCOMPARE(f.readsOf(kTerminals), 1);

    EdocFilterBar *bar = screen->filterBar();
    // Each filter begins with an "all" entry. The bar's second combo, named for a kind, holds the
    // terminals here.
    QCOMPARE(comboTexts(bar->statusCombo()), (QStringList{"Tüm Durumlar", "Tamamlandı", "Geri Alındı"}));
    QCOMPARE(comboTexts(bar->kindCombo()), (QStringList{"Tüm Terminaller", "KASA-01 • Merkez", "KASA-02 • Şube"}));
    // Choosing must not read by itself: the count stays at 1 until the button is pressed, and the
    // one read then carries both choices.
    pick(bar->statusCombo(), QStringLiteral("COMPLETED"));
    pick(bar->kindCombo(), QStringLiteral("t1"));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kSales), 1);
    bar->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kSales) == 2; }));
    QCOMPARE(f.queryOf(kSales, 1), (QStringList{"limit=100", "offset=0", "status=COMPLETED", "terminalId=t1"}));
    // The filtered read is left to finish before the next press, so the third read stands apart
    // from it.
    QVERIFY(waitUntil([&] { return !f.sales().posLoading.get(); }));
    // Back on the "all" entries the query has no status and no terminalId at all, not empty ones.
    pick(bar->statusCombo(), std::nullopt);
    pick(bar->kindCombo(), std::nullopt);
    bar->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kSales) == 3; }));
    QCOMPARE(f.queryOf(kSales, 2), (QStringList{"limit=100", "offset=0"}));
}

void TestPosModule::headerAndVoidByRight()
{
    Fixture f;
    PosModule *screen = f.open(Json::array());
    QVERIFY(screen->terminalButton()->isVisible());
    QVERIFY(screen->saleButton()->isVisible());
    // No terminal, no sale; the first terminal turns it on.
    QVERIFY(!screen->saleButton()->isEnabled());
    // The rows go straight into the store, and the check follows without a wait, so the button has
    // to follow the store at once.
    f.sales().posTerminals.assign(listOf(kTerminalRows));
    QVERIFY(screen->saleButton()->isEnabled());
    // The void on the exact stored "COMPLETED" only.
    QVERIFY(saleCard(screen, QStringLiteral("s1"))->voidButton());
    QVERIFY(!saleCard(screen, QStringLiteral("s2"))->voidButton());
    QVERIFY(!saleCard(screen, QStringLiteral("s3"))->voidButton());
    // The label accepts the lower-case status that the void button has just turned down: reading a
    // status for display is looser than acting on it.
    QCOMPARE(saleCard(screen, QStringLiteral("s3"))->statusBadge()->text(), QStringLiteral("Tamamlandı"));

    // Leaves the right to read alone. The cards stay and lose their void buttons, while the two
    // header buttons are hidden; the header is checked after the wait, once the change has come
    // through.
    f.grant({QStringLiteral("pos.read")});
    QVERIFY(waitUntil([&] { return !saleCard(screen, QStringLiteral("s1"))->voidButton(); }));
    QVERIFY(!screen->terminalButton()->isVisible());
    QVERIFY(!screen->saleButton()->isVisible());
    QCOMPARE(screen->saleCards().size(), std::size_t(3));
}

void TestPosModule::terminalForm()
{
    Fixture f;
    // The answer the form gets when it is finally accepted; the first press must stop before it.
    f.server.on("POST", apiRoute(kTerminals), envelopeOk(Json{{"id", "t9"}}));
    PosModule *screen = f.open();
    PosTerminalDialog *dialog = screen->openTerminal();
    auto *warehouse = namedPart<QComboBox>(dialog, QStringLiteral("posTerminalWarehouse"));
    auto *name = namedPart<PanelTextField>(dialog, QStringLiteral("posTerminalName"));
    QCOMPARE(comboTexts(warehouse), (QStringList{"ANA • Ana Depo", "SUBE • Şube Depo"}));
    // W1 has branch b1. It is chosen first so that a branch kept by mistake would show in the body
    // sent below.
    pick(warehouse, QStringLiteral("W1"));
    // The code "K" stays as it is and is accepted further down, so it is the name that is refused
    // here: " M " is one character once trimmed.
    namedPart<PanelTextField>(dialog, QStringLiteral("posTerminalCode"))->setText(QStringLiteral("K"));
    name->setText(QStringLiteral(" M "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Eksik Bilgi"));
    // The refusal happens in the form: no change has been sent or queued.
    QVERIFY(f.changes().isEmpty());
    // A warehouse without a branch after one with: no branch at all.
    pick(warehouse, QStringLiteral("W2"));
    name->setText(QStringLiteral(" Kasa 2 "));
    QVERIFY(savedAndClosed(dialog));
    // branchId is sent as null, not left out, and the name goes trimmed. The list holds one body,
    // so the refused press sent nothing.
    QCOMPARE(f.bodiesTo(kTerminals),
             (QStringList{R"({"branchId":null,"warehouseId":"W2","code":"K","name":"Kasa 2"})"}));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("POS Terminali Oluşturuldu"));
    // One read came from opening the screen, the second from the saved terminal.
    QVERIFY(waitUntil([&] { return f.readsOf(kTerminals) == 2; }));
}

void TestPosModule::saleStockCheckOfTheTerminalWarehouse()
{
    Fixture f;
    PosSaleDialog *dialog = f.openSale();
    // The terminal's own warehouse, every page of it.
    QCOMPARE(f.readsOf(kBalances), 1);
    QVERIFY(f.queryOf(kBalances).contains(QStringLiteral("warehouseId=W1")));
    // Once the stock is known, a product with no row in the warehouse counts as 0, like P2 here.
    // With an unknown stock the same place shows "-", see unknownStockLeftToTheServer().
    QCOMPARE(comboTexts(dialog->lineEditor(0)->productCombo()),
             (QStringList{"MS-1 • Masa — Kullanılabilir: 2", "VD • Vida — Kullanılabilir: 0"}));
    // With nothing sold the single payment row already holds the total, 0.00. The field writes a
    // decimal point, while the figures of the form use the Turkish comma.
    QCOMPARE(dialog->paymentRow(0)->amountField()->text(), QStringLiteral("0.00"));

    // Three wanted against two available. The five on hand do not count, since three of them are
    // reserved.
    sell(dialog, QStringLiteral("3"));
    QCOMPARE(dialog->lineEditor(0)->vatField()->text(), QStringLiteral("18"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Yetersiz Kullanılabilir Stok"));
    QCOMPARE(f.notifier.notices.front().message,
             QStringLiteral("Seçilen POS deposunda 2 kullanılabilir stok var. İstenen miktar 3."));
    // The stock check stops the sale before anything is sent or queued.
    QVERIFY(f.changes().isEmpty());

    // One payment row always holds the sale total; typing over it is undone at once.
    dialog->lineEditor(0)->quantityField()->setText(QStringLiteral("1"));
    QCOMPARE(dialog->paymentRow(0)->amountField()->text(), QStringLiteral("118.00"));
    // 1 × 100 plus 18 % VAT is 118, and the payment row has followed it, so the sale is balanced
    // with no typing in the payments.
    QCOMPARE(figuresOf(dialog), (QStringList{"₺118,00", "₺118,00", "Durum", "Dengede"}));
    dialog->paymentRow(0)->amountField()->setText(QStringLiteral("5"));
    QCOMPARE(dialog->paymentRow(0)->amountField()->text(), QStringLiteral("118.00"));
}

void TestPosModule::splitPaymentsMustAddUp()
{
    Fixture f;
    PosSaleDialog *dialog = f.openSale();
    sell(dialog, QStringLiteral("1"));
    // A second row ends the automatic amount: the first keeps the 118.00 it had, the new one
    // starts empty, and both can be typed into.
    namedPart<QPushButton>(dialog, QStringLiteral("posSaleAddPayment"))->click();
    QCOMPARE(dialog->paymentCount(), 2);
    QCOMPARE(dialog->paymentRow(0)->amountField()->text(), QStringLiteral("118.00"));
    QCOMPARE(dialog->paymentRow(1)->amountField()->text(), QString());
    pick(namedPart<QComboBox>(dialog->paymentRow(1), QStringLiteral("posPaymentType")), QStringLiteral("CARD"));
    dialog->paymentRow(0)->amountField()->setText(QStringLiteral("50"));
    dialog->paymentRow(1)->amountField()->setText(QStringLiteral("60"));
    // 50 + 60 = 110 paid of 118, which leaves 8.
    QCOMPARE(figuresOf(dialog), (QStringList{"₺118,00", "₺110,00", "Kalan / Fazla", "₺8,00"}));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Ödeme Toplamı Eşleşmiyor"));
    // The message names the amount the payments have to reach, not the 110 that was typed.
    QCOMPARE(f.notifier.notices.front().message,
             QStringLiteral("Satış toplamı ₺118,00; ödeme toplamı ₺118,00 olmalıdır."));
    QVERIFY(f.changes().isEmpty());
    // Back to one row: it holds the total again.
    namedPart<QToolButton>(dialog->paymentRow(1), QStringLiteral("posPaymentRemove"))->click();
    // The removal is awaited, because the row need not be gone as soon as the click returns. The
    // typed 50 must then give way to the total.
    QVERIFY(waitUntil([&] { return dialog->paymentCount() == 1; }));
    QCOMPARE(dialog->paymentRow(0)->amountField()->text(), QStringLiteral("118.00"));
}

void TestPosModule::saleAskedThenSent()
{
    Fixture f;
    f.acceptSales();
    PosSaleDialog *dialog = f.openSale();
    sell(dialog, QStringLiteral("1"));
    // The first answer is no. The form has to stay open, send nothing and have its save button
    // back, ready for a second press.
    f.confirmer.answers = {false};
    dialog->saveButton()->click();
    // Waits for the button as well as the question: the question is recorded before the form has
    // dealt with the answer, and a press on a disabled button would do nothing.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && dialog->saveButton()->isEnabled(); }));
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Perakende Satış Tamamlansın mı?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Satışı Tamamla"));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());

    f.confirmer.answers = {true};
    QVERIFY(savedAndClosed(dialog));
    const QList<RecordedRequest> sent = f.postsTo(kSales);
    QCOMPARE(sent.size(), 1);
    const Json body = sent.front().json();
    // Names and order of the keys are both compared, so a key added to the body shows up here.
    QCOMPARE(keysOf(body),
             (QStringList{"terminalId", "accountId", "saleNo", "currencyCode", "postingKey", "lines", "payments"}));
    // With no account chosen the key is still sent, as null.
    QVERIFY(body["accountId"].is_null());
    QCOMPARE(textAt(body, "terminalId"), QStringLiteral("t1"));
    // A random (version 4) UUID in lower case and without braces: the third group starts with 4
    // and the fourth with 8, 9, a or b.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(textAt(body, "postingKey"))
                .hasMatch());
    // The amount goes out as the number 118, though the field shows the text "118.00".
    QCOMPARE(QString::fromStdString(body["payments"].dump()),
             QStringLiteral(R"([{"paymentType":"CASH","amount":118,"reference":null,"metadata":{}}])"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Satış Tamamlandı"));
    // Sales, balances and dashboard read again.
    QVERIFY(waitUntil([&] {
        // The sale form was opened without the screen, so the one read of the sales comes from the
        // finished sale. The balances were read once by the form and once more after it.
        return f.readsOf(kSales) == 1 && f.readsOf(kBalances) == 2 && !f.probe->dashboardForCompany.isEmpty();
    }));
    // With no filter applied, the reread asks for the first hundred sales without status or
    // terminal.
    QCOMPARE(f.queryOf(kSales), (QStringList{"limit=100", "offset=0"}));
}

void TestPosModule::postingKeyPerAttempt()
{
    // A refusal settles the attempt: the next press is a sale of its own, with keys of its own.
    // (An answer that may have been done never comes back here: the outbox keeps that attempt.)
    Fixture f;
    // Two answers for one route are used in the order they were set: the first press gets the
    // refusal, the second is accepted.
    f.server.on("POST", apiRoute(kSales),
                envelopeFail(422, QStringLiteral("POS_FAILED"), QStringLiteral("Satış kaydedilemedi.")));
    f.server.on("POST", apiRoute(kSales), envelopeOk(Json{{"id", "s9"}}));
    PosSaleDialog *dialog = f.openSale();
    sell(dialog, QStringLiteral("1"));
    // Two answers, since the form asks again on the second press; a yes does not carry over from
    // the refused attempt.
    f.confirmer.answers = {true, true};
    dialog->saveButton()->click();
    // The request is counted when it arrives, before its answer is handled, so the test also waits
    // for the save button to come back.
    QVERIFY(waitUntil([&] { return f.postsTo(kSales).size() == 1 && dialog->saveButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
    QVERIFY(savedAndClosed(dialog));
    const QList<RecordedRequest> sent = f.postsTo(kSales);
    QCOMPARE(sent.size(), 2);
    // The two keys are compared apart: postingKey is part of the sale's body, the other belongs to
    // the request. Both have to be new.
    QVERIFY(textAt(sent[0].json(), "postingKey") != textAt(sent[1].json(), "postingKey"));
    QVERIFY(f.key(sent[0]) != f.key(sent[1]));
}

void TestPosModule::unknownStockLeftToTheServer_data()
{
    // Three ways for the stock to be unknown. They differ in whether a read is sent and how it
    // ends, but the form has to treat them alike.
    QTest::addColumn<QString>("why");
    QTest::newRow("no right to read stock") << "no right";
    QTest::newRow("the read failed") << "failed";
    QTest::newRow("still reading") << "reading";
}

void TestPosModule::unknownStockLeftToTheServer()
{
    QFETCH(QString, why);
    QStringList rights = kClerk;
    // The right is removed before the fixture is built, so the form opens without it from the
    // start.
    if (why == u"no right")
        rights.removeAll(QStringLiteral("inventory.stock.read"));
    Fixture f(rights);
    f.acceptSales();
    if (why == u"failed")
        f.server.on("GET", apiRoute(kBalances),
                    envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Hata")));
    // A tagged answer is held back by the server until it is released, which keeps the form in its
    // reading state while the sale is made.
    ScriptedAnswer held = envelopeOk(Json{{"items", kW1Rows}});
    held.holdTag = QStringLiteral("stock");
    if (why == u"reading")
        f.server.on("GET", apiRoute(kBalances), held);
    f.sales().posTerminals.assign(listOf(kTerminalRows));
    auto *dialog = f.openDialog<PosSaleDialog>();
    // While the answer is held, readingStock() stays true, so this row waits for the request to
    // arrive and not for the reading to end.
    if (why == u"reading")
        QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("stock")) == 1; }));
    else
        QVERIFY(waitUntil([&] { return !dialog->readingStock(); }));
    // Without the right no read is sent at all; in the other two rows the form has tried once.
    QCOMPARE(f.readsOf(kBalances), why == u"no right" ? 0 : 1);
    // "-" and not 0: a zero would claim that the stock is known and would let the form refuse the
    // sale.
    QCOMPARE(dialog->lineEditor(0)->productCombo()->itemText(0), QStringLiteral("MS-1 • Masa — Kullanılabilir: -"));
    // Three of P1 go to the server, which knows the stock.
    sell(dialog, QStringLiteral("3"));
    // With W1 known, quantity 3 was refused in saleStockCheckOfTheTerminalWarehouse(). Here it has
    // to get as far as the question and the server.
    f.confirmer.answers = {true};
    QVERIFY(savedAndClosed(dialog));
    QCOMPARE(f.postsTo(kSales).size(), 1);
    // Lets go of the held answer, if there is one, so that the fixture's destructor does not wait
    // for a request that cannot end.
    f.server.releaseAll();
}

void TestPosModule::terminalChangeReadsItsOwnWarehouse()
{
    Fixture f;
    f.acceptSales();
    // Set first, so it goes to the read made on opening, for W1. The answer for W2 set after it is
    // not held and overtakes it.
    ScriptedAnswer first = envelopeOk(Json{{"items", kW1Rows}});
    first.holdTag = QStringLiteral("w1");
    f.server.on("GET", apiRoute(kBalances), first);
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(
                    Json{{"items", Json::parse(R"([{"warehouseId":"W2","productId":"P1","availableQuantity":7}])")}}));
    f.sales().posTerminals.assign(listOf(kTerminalRows));
    auto *dialog = f.openDialog<PosSaleDialog>();
    // The first read must have reached the server before the terminal changes; otherwise the read
    // for W2 could take the held answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("w1")) == 1; }));
    pick(namedPart<QComboBox>(dialog, QStringLiteral("posSaleTerminal")), QStringLiteral("t2"));
    // The reading ends with the answer for W2, although the one for W1 is still held: a read for
    // an earlier terminal no longer counts.
    QVERIFY(waitUntil([&] { return !dialog->readingStock(); }));
    QVERIFY(f.queryOf(kBalances, 1).contains(QStringLiteral("warehouseId=W2")));
    // The first terminal's answer, late, is not the stock of the one chosen now.
    f.server.releaseAll();
    // The late answer has to be handled before the stock is looked at, or the checks below would
    // prove nothing.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(dialog->stock().warehouseId, QStringLiteral("W2"));
    QCOMPARE(dialog->lineEditor(0)->productCombo()->itemText(0), QStringLiteral("MS-1 • Masa — Kullanılabilir: 7"));
    // Three are within W2's 7 but over W1's 2, so the sale goes through only if the stock of W2 is
    // the one checked.
    sell(dialog, QStringLiteral("3"));
    f.confirmer.answers = {true};
    QVERIFY(savedAndClosed(dialog));
    QCOMPARE(textAt(f.postsTo(kSales).front().json(), "terminalId"), QStringLiteral("t2"));
}

void TestPosModule::voidFlow()
{
    Fixture f;
    // The answer is set for s1 alone, so the request must carry the id of the card whose button
    // was pressed.
    f.server.on("POST", apiRoute(kSales + "/s1/void"), envelopeOk(Json{{"id", "s1"}}));
    PosModule *screen = f.open();
    saleCard(screen, QStringLiteral("s1"))->voidButton()->click();
    auto *dialog = ModuleTestFixture::awaitDialog<PosVoidDialog>();
    // Opened for the card's sale: the void goes to s1 below.
    QVERIFY(dialog);
    auto *reason = namedPart<PanelTextField>(dialog, QStringLiteral("posVoidReason"));
    // " ab " has two characters once trimmed, which is too short a reason. The check comes before
    // the question, so the user has not been asked anything yet.
    reason->setText(QStringLiteral(" ab "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Neden Gerekli"));
    QVERIFY(f.confirmer.asked.isEmpty());
    reason->setText(QStringLiteral("  Hatalı ürün  "));
    f.confirmer.answers = {true};
    QVERIFY(savedAndClosed(dialog));
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("POS Satışı İptal Edilsin mi?"));
    // The reason is sent trimmed, together with the explicit confirmVoid flag.
    QCOMPARE(f.bodiesTo(kSales + "/s1/void"), (QStringList{R"({"confirmVoid":true,"reason":"Hatalı ürün"})"}));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("POS Satışı Geri Alındı"));
    QVERIFY(waitUntil([&] {
        // The sales were read once on opening and once after the void. No sale form was opened
        // here, so the single read of the balances comes from the void.
        return f.readsOf(kSales) == 2 && f.readsOf(kBalances) == 1 && !f.probe->dashboardForCompany.isEmpty();
    }));
}

void TestPosModule::offlineQueuedShownAndReplayed()
{
    Fixture f;
    QVERIFY(f.listening);
    // The answers are set now but used at the end, when the queue is replayed; none of these posts
    // can get through while offline.
    f.acceptSales();
    f.server.on("POST", apiRoute(kSales + "/s1/void"), envelopeOk(Json{{"id", "s1"}}));
    f.server.on("POST", apiRoute(kTerminals), envelopeOk(Json{{"id", "t9"}}));
    f.serveList(kBalances, kW1Rows);
    PosModule *screen = f.open();
    // The balances have to be read once while online, since the offline figures below start from
    // that copy.
    awaitTask(f.core().loadStockBalances());
    // Opened before going offline, so the form knows its stock and the sale passes the normal
    // check of 1 against 2.
    PosSaleDialog *dialog = f.openSale();
    sell(dialog, QStringLiteral("1"));
    f.goOffline();

    // One yes for the sale and one for the void further down.
    f.confirmer.answers = {true, true};
    QVERIFY(savedAndClosed(dialog));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // The list and the balances read again from this computer's copy, the sale laid over them.
    QVERIFY(waitUntil([&] {
        for (PosSaleCard *card : screen->saleCards()) {
            // A sale that is not yet on the server is listed under an id starting with "offline:",
            // which tells it from the three served rows.
            if (card->texts().id.startsWith(QLatin1String("offline:")))
                return card->statusBadge()->text() == QStringLiteral("Tamamlandı");
        }
        return false;
    }));
    QVERIFY(waitUntil([&] {
        // One piece sold takes one from both figures: on hand 5 becomes 4, available 2 becomes 1.
        // They are compared through _numberValue() because the served row has the available
        // quantity as text.
        const std::vector<Json> &rows = f.core().stockBalances.get();
        return !rows.empty() && WorkspaceCore::_numberValue(jsonMember(rows.front(), "quantity")) == 4
               && WorkspaceCore::_numberValue(jsonMember(rows.front(), "availableQuantity")) == 1;
    }));

    // A void kept offline shows the sale as voided.
    PosVoidDialog *voiding = screen->openVoid(QStringLiteral("s1"));
    namedPart<PanelTextField>(voiding, QStringLiteral("posVoidReason"))->setText(QStringLiteral("Müşteri vazgeçti"));
    QVERIFY(savedAndClosed(voiding));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] {
        // The card is looked up again on each try, as the list may be built anew while waiting.
        // The void button has to go too, so the same sale cannot be voided twice.
        PosSaleCard *card = saleCard(screen, QStringLiteral("s1"));
        return card && card->statusBadge()->text() == QStringLiteral("Geri Alındı") && !card->voidButton();
    }));

    // A third kind of change joins the queue, so the replay covers a sale, a void and a terminal.
    PosTerminalDialog *terminal = screen->openTerminal();
    pick(namedPart<QComboBox>(terminal, QStringLiteral("posTerminalWarehouse")), QStringLiteral("W1"));
    namedPart<PanelTextField>(terminal, QStringLiteral("posTerminalCode"))->setText(QStringLiteral("KASA-03"));
    namedPart<PanelTextField>(terminal, QStringLiteral("posTerminalName"))->setText(QStringLiteral("Depo Kasası"));
    QVERIFY(savedAndClosed(terminal));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());

    // The bodies come oldest first, so the front one is the sale. Its posting key is noted before
    // the replay to be compared with what the server receives.
    const std::vector<Json> queued = f.outboxBodies();
    QCOMPARE(queued.size(), std::size_t(3));
    const QString postingKey = textAt(queued.front(), "postingKey");
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(10));
    QStringList outboxKeys;
    // The recent changes come newest first. Walking them backwards gives the order they were made
    // in: sale, void, terminal at 0, 1 and 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        outboxKeys.append(textAt(*it, "idempotency_key"));

    // Replayed in order, each under the key it was kept with, the sale with its posting key.
    QVERIFY(f.server.resumeListening());
    awaitTask(f.api->syncPendingOfflineMutations());
    // One sale and no more: the attempt made offline did not reach the server, and the replay
    // sends it once.
    const QList<RecordedRequest> sales = f.postsTo(kSales);
    QCOMPARE(sales.size(), 1);
    QCOMPARE(textAt(sales.front().json(), "postingKey"), postingKey);
    // The header must carry the key stored in the outbox. A key made anew for the replay would
    // make a repeated request look like another change.
    QCOMPARE(f.key(sales.front()), outboxKeys.at(0));
    QCOMPARE(f.key(f.postsTo(kSales + "/s1/void").front()), outboxKeys.at(1));
    QCOMPARE(f.key(f.postsTo(kTerminals).front()), outboxKeys.at(2));
}

void TestPosModule::shellReachesTheModule()
{
    {
        // This fixture lives in a block of its own, so it is gone before the one for the sidebar
        // is built and the two do not share a panel.
        Fixture f;
        QVERIFY(f.switchShows<PosModule>(QStringLiteral("pos")));
        QVERIFY(f.switchShows<PosModule>(QStringLiteral("pos"), PanelFrameKind::professional));
        PosModule *screen = f.open();
        // The screen's own description stands over the catalogue's.
        QVERIFY(labelTexts(screen->findChild<PanelModuleHeader *>(), QString())
                    .contains(QStringLiteral("Mağaza veya satış noktanızdaki perakende satışları stok, tahsilat ve "
                                             "muhasebe etkileriyle birlikte yönetin.")));
    }
    // A fresh panel, where "pos" has not been opened yet, so the sidebar and the quick command
    // have to bring it up themselves.
    Fixture f;
    QVERIFY(reachedFromSidebarAndQuickCommand<PosModule>(f, QStringLiteral("pos"), QStringLiteral("Perakende")));
}

void TestPosModule::screenshots()
{
    Fixture f;
    PosModule *screen = f.open();
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("pos-sales"), QSize(620, 900)));
    screen->choose(PosModule::Tab::Terminals);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("pos-terminals"), QSize(620, 900)));
    // The dialog is built inside the function handed over, so a call makes its own form. The
    // payments of 50 and 60 stay below the total on purpose: the picture then shows the split with
    // an open balance.
    QVERIFY(shootInBothThemes(QStringLiteral("pos-sale-split"), [&]() -> QWidget * {
        PosSaleDialog *dialog = f.openSale();
        sell(dialog, QStringLiteral("1"));
        dialog->addLineButton()->click();
        namedPart<QPushButton>(dialog, QStringLiteral("posSaleAddPayment"))->click();
        dialog->paymentRow(0)->amountField()->setText(QStringLiteral("50"));
        dialog->paymentRow(1)->amountField()->setText(QStringLiteral("60"));
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("pos-void"), [&]() -> QWidget * {
        PosVoidDialog *dialog = screen->openVoid(QStringLiteral("s1"));
        namedPart<PanelTextField>(dialog, QStringLiteral("posVoidReason"))
            ->setText(QStringLiteral("Hatalı ürün okutuldu"));
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("pos-terminal"), [&]() -> QWidget * { return screen->openTerminal(); }));
}

KORVANE_TEST_MAIN(TestPosModule)

} // namespace tst_posmodule
#include "tst_posmodule.moc"
