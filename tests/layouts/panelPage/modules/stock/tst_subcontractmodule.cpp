// The subcontracting screen and its dialogs against the workspace controller and the local server:
// the stock check over every page of the source warehouse and its refusals, sending and
// receiving behind their confirmations with what each posts and reads again, the detail's offer
// by exact status, the receive dialog's rows and items, the new operation and the filters, changes
// kept offline with their stock effect and replayed, how a new user reaches the screen, and
// pictures of the list, a draft's detail and both forms.
#include "layouts/panelPage/modules/stock/subcontractDetailDialog.h"
#include "layouts/panelPage/modules/stock/subcontractDialogs.h"
#include "layouts/panelPage/modules/stock/subcontractModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace tst_subcontractmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The typed inputs of row `row` of the receipt form.
PanelTextField *receivedQuantity(const QObject *form, int row)
{
    // The row number picks the form line, in the order of the record's outputs: in the receive
    // test row 0 is "Kasa" (o1), row 1 "Kapak" (o2) and row 2 the output without a name (o3).
    return namedRowPart<PanelTextField>(form, QStringLiteral("subcontractReceiveQuantity"), row);
}

PanelTextField *receivedCost(const QObject *form, int row)
{
    // Uses the same row numbers as receivedQuantity, so both calls with one `row` address the two
    // inputs of one output.
    return namedRowPart<PanelTextField>(form, QStringLiteral("subcontractReceiveUnitCost"), row);
}

// Paths are kept without the API prefix: apiRoute() takes them to register an answer, and pathOf()
// cuts the prefix off a recorded request to compare with them. kS1 is built from kList, so kList
// has to stay above it; constants of one source file are initialised from top to bottom.
const QString kList = QStringLiteral("/companies/c1/subcontracts");
const QString kS1 = kList + QStringLiteral("/s1");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// The full set, and the default of the Fixture. The send and receive test takes
// "inventory.stock.read" out of a copy to see which reads depend on it.
const QStringList kManager = {QStringLiteral("procurement.subcontract.read"),
                              QStringLiteral("procurement.subcontract.manage"),
                              QStringLiteral("crm.account.read"),
                              QStringLiteral("production.workorder.read"),
                              QStringLiteral("inventory.product.read"),
                              QStringLiteral("inventory.stock.read")};
// Enough to open the screen and a detail, but with it the tests expect no create button, no send
// or receive and no stock check.
const QStringList kReader = {QStringLiteral("procurement.subcontract.read")};

// s1 in `status`: "Çelik Sac" (p1) 10 to send from w1, and "Kasa" (o1) 10 expected into w2, of
// which `received` are in.
Json subcontract(const QString &status, bool posted = false, double received = 0)
{
    // The fixed part of the record. The 10 to send and the 10 expected are the base of the sums
    // below: a balance of 12 is enough, 4 is short, and with 5 received 5 are left.
    Json s =
        Json::parse(R"({"id":"s1","code":"FS-12","title":"Kasa kaynağı","supplier":{"id":"a1","name":"Demir Metal"},
      "sourceWarehouse":{"id":"w1","name":"Merkez Depo"},"targetWarehouse":{"id":"w2","name":"Mamul Depo"},
      "serviceAmount":1500,"currencyCode":"TRY","vatRate":20,
      "materials":[{"productId":"p1","productName":"Çelik Sac","quantitySent":10,"quantityReturned":0}],
      "outputs":[{"productId":"o1","productName":"Kasa","quantityExpected":10,"quantityReceived":0,"unitCost":null}]})");
    // Written exactly as given, so a test can pass "draft" and see that the case of the letters
    // matters.
    s["status"] = toStd(status);
    s["outputs"][0]["quantityReceived"] = received;
    // Left out altogether when not posted, so a draft and an already posted draft differ in this
    // one member only.
    if (posted)
        s["materialPosting"] = Json{{"status", "POSTED"}};
    return s;
}

// The panel's lists are assigned from vectors, while the test data is written as JSON arrays; an
// empty array gives an empty vector.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Three shapes of account: a lower-case "supplier", a customer, and a "BOTH" that stands under
// `type` instead of `accountType`. The supplier box of the create dialog has to list the first and
// the third, hence its count of 2.
const Json kAccounts = Json::parse(R"([{"id":"a1","accountName":"Demir Metal","accountType":"supplier"},
  {"id":"a2","accountName":"Ada Market","accountType":"CUSTOMER"},{"id":"a3","accountName":"Kuzey Yapı","type":"BOTH"}])");
// The passive w2 is there to show that the create dialog's target box does not filter by status:
// it still has to hold two entries.
const Json kWarehouses =
    Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Mamul Depo","status":"PASSIVE"}])");
const Json kProducts = Json::parse(R"([{"id":"p1","productName":"Çelik Sac"},{"id":"o1","productName":"Kasa"}])");
// The create dialog joins code and title into "İE-7 • Kasa üretimi" and puts it after the entry
// "Bağlama".
const Json kWorkOrders = Json::parse(R"([{"id":"wo1","code":"İE-7","title":"Kasa üretimi"}])");

// Picks the entry whose data is `value`, as a user would. A failed QVERIFY2 leaves only this
// helper: the test is marked as failed, but its next lines still run.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a user's choice,
    // so a slot connected to that signal would miss the change without this line.
    Q_EMIT combo->activated(index);
}

// Cuts by length and does not look at what it cuts, so it suits only requests to the API. The
// result compares directly with kList, kS1 and the paths built from them.
QString pathOf(const RecordedRequest &request) { return QString::fromLatin1(request.rawPath).mid(kApiPath.size()); }

// One page in the shape the stock check reads. With `hasMore` true and `nextOffset` 200 the check
// asks again with offset=200; with false it ends there, and the tests pass 0 as the offset.
Json balancePage(const Json &rows, bool hasMore, int nextOffset)
{
    return Json{{"items", rows}, {"pagination", {{"hasMore", hasMore}, {"nextOffset", nextOffset}}}};
}

// Nothing is reserved, so the usable stock equals `quantity`. A test that needs a reservation
// writes its row by hand, as the screenshots do.
Json balance(const char *warehouse, const char *product, double quantity)
{
    return Json{{"warehouseId", warehouse}, {"productId", product}, {"quantity", quantity}, {"reservedQuantity", 0}};
}

// Accepts version 4 only: the third group starts with 4 and the fourth with 8, 9, a or b. Capital
// letters do not match.
const QRegularExpression kUuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// The module fixture with the lists this screen draws on already filled, plus shortcuts to open
// the screen and a detail. Each test builds its own, so recorded requests, notices and scripted
// answers do not carry over from one test or data row to the next.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        // Filled straight into the panel's lists instead of being served, so the boxes of the
        // create dialog have entries without a request that would blur the counts of reads.
        panel->core().accounts.assign(listOf(kAccounts));
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->core().products.assign(listOf(kProducts));
        panel->stock().workOrders.assign(listOf(kWorkOrders));
    }

    SubcontractModule *screen()
    {
        // The active key is set first and names the same module that is then opened.
        panel->core().activeModuleKey.set(QStringLiteral("fason"));
        return openModule<SubcontractModule>(QStringLiteral("fason"));
    }

    // Opens the detail of `record` and waits until it is read and its stock check (if any) ended.
    SubcontractDetailDialog *detail(SubcontractModule *screen, const Json &record)
    {
        // The route is built from the record's own id, so a record with another id than s1 gets
        // its own path. The answer has to be in place before openDetail(), which makes the dialog
        // read it.
        server.on("GET", apiRoute(kList + u'/' + toQString(jsonText(jsonMember(record, "id")))), envelopeOk(record));
        return openDetail(screen, toQString(jsonText(jsonMember(record, "id"))));
    }

    // For a record whose answer is already registered. Gives null both when the screen opens no
    // dialog and when the waiting runs out, so callers check the result before they use it.
    SubcontractDetailDialog *openDetail(SubcontractModule *screen, const QString &id)
    {
        SubcontractDetailDialog *dialog = screen->openDetail(id);
        if (!dialog)
            return nullptr;
        // Both flags have to be down: the buttons depend on the record and, for a manager's draft,
        // also on the stock check that follows it.
        if (!waitUntil([&] { return !dialog->loading() && !dialog->checking(); }))
            return nullptr;
        flushEvents(); // what the last render added is shown
        return dialog;
    }

    // The quantity the panel's own list of balances holds now, as displayed text, without asking
    // the server. This is what shows the effect of a change that was only kept offline.
    QString stockOf(const char *warehouse, const char *product)
    {
        for (const Json &row : panel->core().stockBalances.get())
            if (jsonText(jsonMember(row, "warehouseId")) == warehouse
                && jsonText(jsonMember(row, "productId")) == product)
                return panelNumber(jsonMember(row, "quantity"));
        // A word instead of "0", so that a missing row cannot pass for a balance that has dropped
        // to zero.
        return QStringLiteral("none");
    }
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which runs once for each
// row. A failed check returns from its slot at once, so closing what is still open is left to
// cleanup(), which Qt Test runs after each row.
class TestSubcontractModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the time zone for the whole run, so that the outcome does not depend on the machine's
    // setting.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void detailByStatus_data();
    void detailByStatus();
    void stockCheckReadsEveryPageOfTheSourceWarehouse();
    void sendRefusals_data();
    void sendRefusals();
    void sendAndReceiveBehindConfirmation_data();
    void sendAndReceiveBehindConfirmation();
    void receiveDialogRowsAndItems();
    void createAndFilter();
    void recordsWithoutIdOfferNothing();
    void keptOfflineWithStockAndReplayed();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

void TestSubcontractModule::detailByStatus_data()
{
    // `posted` adds the materials' posting to the record, `manage` chooses between kManager and
    // kReader. `stock` is the expected stock section and at the same time the expected number of
    // balance reads, 1 or 0.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("stock");
    const QString send = QStringLiteral("Malzemeyi Gönder");
    const QString receive = QStringLiteral("Ürün Kabul Et");
    QTest::newRow("draft") << "DRAFT" << false << true << QStringList{send, "Kapat"} << true;
    // The posting decides the button and the status decides the section: with the materials
    // already posted the dialog offers the receipt instead of the send, yet as a DRAFT it still
    // shows the stock section and reads the balances once.
    QTest::newRow("draft already posted") << "DRAFT" << true << true << QStringList{receive, "Kapat"} << true;
    // Only the exact "DRAFT" counts as a draft to act on. In lower case it loses the send button
    // and the stock check, though the label still reads "Taslak".
    QTest::newRow("lower-case draft") << "draft" << false << true << QStringList{"Kapat"} << false;
    QTest::newRow("material sent") << "MATERIAL_SENT" << true << true << QStringList{receive, "Kapat"} << false;
    QTest::newRow("partial") << "PARTIAL" << true << true << QStringList{receive, "Kapat"} << false;
    QTest::newRow("completed") << "COMPLETED" << true << true << QStringList{"Kapat"} << false;
    QTest::newRow("cancelled") << "CANCELLED" << true << true << QStringList{"Kapat"} << false;
    QTest::newRow("archived") << "ARCHIVED" << true << true << QStringList{"Kapat"} << false;
    // The same record as the first row with other rights, so the missing button and the missing
    // check come from the rights alone.
    QTest::newRow("read-only draft") << "DRAFT" << false << false << QStringList{"Kapat"} << false;
}

// Buttons and the stock section by the exact status and posting; only a manager's draft runs a
// check, and only a check that was enough lets the send go.
void TestSubcontractModule::detailByStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, posted);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, stock);
    Fixture f(manage ? kManager : kReader);
    // 12 in the source warehouse against 10 to send: enough, so the send has to be enabled
    // wherever it is offered. The route is registered for each row, and the count of reads below
    // tells whether it was used.
    f.server.on("GET", apiRoute(kBalances), envelopeOk(balancePage(Json::array({balance("w1", "p1", 12)}), false, 0)));
    SubcontractModule *screen = f.screen();
    SubcontractDetailDialog *dialog = f.detail(screen, subcontract(status, posted));
    QVERIFY(dialog);
    QCOMPARE(dialog->buttonTexts(), buttons);
    QCOMPARE(dialog->stockSectionShown(), stock);
    // Counts requests instead of trusting the hidden section: a check that ran without being shown
    // would appear here.
    QCOMPARE(f.readsOf(kBalances), stock ? 1 : 0);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("FS-12 • Kasa kaynağı"));
    if (status == QLatin1String("draft")) // not a draft to act on, but still labelled as one
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Durum: Taslak"));
    QCOMPARE(labelTexts(dialog, QStringLiteral("subcontractRowFigures"))
                 .contains(QStringLiteral("Beklenen: 10 • Alınan: 0")),
             true);
    // Only the plain manager's draft has this button; in the other rows the lookup gives null and
    // the check is skipped.
    if (QPushButton *sendButton = dialog->button(QStringLiteral("send")))
        QVERIFY(sendButton->isEnabled());
    // Usable stock is on hand less reserved: 12 - 0 = 12, which covers the 10 to send, so the last
    // member, `enough`, is true.
    if (stock)
        QCOMPARE(dialog->stockRows(),
                 (std::vector<SubcontractStockRow>{{QStringLiteral("Çelik Sac"),
                                                    QStringLiteral("Mevcut: 12 • Rezerve: 0 • Kullanılabilir: 12 • "
                                                                   "Gönderilecek: 10"),
                                                    true}}));
    // Opening a detail and checking its stock only read; no row may leave a change behind.
    QVERIFY(f.changes().isEmpty());
}

// The check reads all pages of the source warehouse, counts only its rows, and shows each line;
// while a new check runs, the send reads "Stok Kontrol Ediliyor..." and waits, and a short result
// keeps it off.
void TestSubcontractModule::stockCheckReadsEveryPageOfTheSourceWarehouse()
{
    Fixture f;
    // Answers registered for one route are used in turn. This first page would mislead a careless
    // check twice: it has no p1 in w1, so stopping here would find 0, and its 50 of p1 lie in w2,
    // which must not count.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(balancePage(Json::array({balance("w1", "p9", 1), balance("w2", "p1", 50)}), true, 200)));
    // 0.0000005 below the 10 to send and still enough: the comparison allows for rounding. The
    // held answer below has 9.99999, which is 0.00001 below and has to count as short, so the
    // allowance lies between the two.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(balancePage(Json::array({balance("w1", "p1", 9.9999995)}), false, 0)));
    // The read behind "Stoku Yenile" below, held until released.
    ScriptedAnswer held = envelopeOk(balancePage(Json::array({balance("w1", "p1", 9.99999)}), false, 0));
    // The tag keeps the answer back until release() is called with the same name, which gives the
    // test time to look at the dialog in the middle of a check.
    held.holdTag = QStringLiteral("check");
    f.server.on("GET", apiRoute(kBalances), held);
    SubcontractModule *screen = f.screen();
    SubcontractDetailDialog *dialog = f.detail(screen, subcontract(QStringLiteral("DRAFT")));
    QVERIFY(dialog);
    // One read for each page, both before the send is allowed.
    QCOMPARE(f.readsOf(kBalances), 2);
    // Both requests name the source warehouse, and the second starts at 200, the `nextOffset` of
    // the first page.
    QCOMPARE(f.queryOf(kBalances, 0), (QStringList{"warehouseId=w1", "limit=200", "offset=0"}));
    QCOMPARE(f.queryOf(kBalances, 1), (QStringList{"warehouseId=w1", "limit=200", "offset=200"}));
    QVERIFY(dialog->button(QStringLiteral("send"))->isEnabled());
    QCOMPARE(labelTexts(dialog, QStringLiteral("subcontractStockWarehouse")),
             QStringList{QStringLiteral("Kontrol edilen depo: Merkez Depo")});

    // "Stoku Yenile": the old rows stay while the held read runs; the new one is short.
    dialog->button(QStringLiteral("refreshStock"))->click();
    // Waits until the request has reached the server and is held there; from then on the dialog is
    // certain to be in the middle of its check.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("check")) == 1; }));
    QVERIFY(dialog->checking());
    QCOMPARE(dialog->button(QStringLiteral("send"))->text(), QStringLiteral("Stok Kontrol Ediliyor..."));
    QVERIFY(!dialog->button(QStringLiteral("send"))->isEnabled());
    QVERIFY(!dialog->button(QStringLiteral("refreshStock"))->isEnabled());
    // The row of the finished check is still shown, so the section does not go blank during a
    // refresh.
    QCOMPARE(dialog->stockRows().size(), std::size_t(1));
    // It has to come back at once: the answer of the running check is still held, so waiting for
    // that one here would block the test.
    awaitTask(dialog->checkStock()); // a second check while one runs does nothing
    f.server.release(QStringLiteral("check"));
    QVERIFY(waitUntil([&] { return !dialog->checking(); }));
    // The text returns with the end of the check, but the button stays off because the new result
    // is short. Text and enabled state are therefore checked apart.
    QCOMPARE(dialog->button(QStringLiteral("send"))->text(), QStringLiteral("Malzemeyi Gönder"));
    QVERIFY(!dialog->button(QStringLiteral("send"))->isEnabled());
    QVERIFY(!dialog->stockRows().front().enough);
    // Two pages at opening and one refresh make 3; a fourth read would mean that the second
    // checkStock() had asked the server as well.
    QCOMPARE(f.readsOf(kBalances), 3);
}

void TestSubcontractModule::sendRefusals_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<Json>("rows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The records below are copies of this draft with one thing changed, so each refusal has a
    // single cause.
    const Json draft = subcontract(QStringLiteral("DRAFT"));
    Json noLines = draft;
    noLines["materials"] = Json::array();
    Json noSource = draft;
    // Null and not left out: the member is there but holds no warehouse.
    noSource["sourceWarehouse"] = nullptr;
    Json twice = draft;
    // Either line of 6 would fit into the 10 on hand, but together they need 12. The check
    // therefore has to add up the lines of one product before it compares.
    twice["materials"] = Json::parse(R"([{"productId":"p1","productName":"Çelik Sac","quantitySent":6},
                                         {"productId":"p1","productName":"Çelik Sac","quantitySent":6}])");
    // Follows the list of short products. The refusal for a record without lines has no product to
    // name and uses a text of its own.
    const QString tail =
        QStringLiteral(". Mevcut stok ile kullanılabilir stok aynı olmayabilir; rezerve miktarlar gönderilemez.");
    // 10 needed, 4 usable. The notice writes amounts with a decimal place, "10.0", while the rows
    // of the detail show "10".
    QTest::newRow("shortage") << draft << Json::array({balance("w1", "p1", 4)}) << "Kullanılabilir Stok Yetersiz"
                              << QStringLiteral("Çelik Sac: gerekli 10.0, kullanılabilir 4.0") + tail;
    QTest::newRow("one product on two lines")
        << twice << Json::array({balance("w1", "p1", 10)}) << "Kullanılabilir Stok Yetersiz"
        << QStringLiteral("Çelik Sac: gerekli 12.0, kullanılabilir 10.0") + tail;
    // 40 on hand would be plenty, so the refusal comes from the missing lines: nothing to send
    // does not count as enough.
    QTest::newRow("no material lines") << noLines << Json::array({balance("w1", "p1", 40)})
                                       << "Kullanılabilir Stok Yetersiz"
                                       << "Kaynak depoda fason gönderimi için yeterli kullanılabilir stok yok.";
    // Without a warehouse there is nothing to ask the balances for, so this refusal comes before
    // the balance read; the 40 served here are not fetched.
    QTest::newRow("no source warehouse")
        << noSource << Json::array({balance("w1", "p1", 40)}) << "Kaynak Depo Bulunamadı"
        << "Fason operasyonun kaynak deposu okunamadı. Operasyon kaydını kontrol edin.";
}

// Refused before the confirmation: the error, no question, no POST.
void TestSubcontractModule::sendRefusals()
{
    QFETCH(Json, record);
    QFETCH(Json, rows);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    f.server.on("GET", apiRoute(kS1), envelopeOk(record));
    f.server.on("GET", apiRoute(kBalances), envelopeOk(balancePage(rows, false, 0)));
    // A "yes" lies ready although no question is expected. If the operation did ask, it would go
    // on to post, and the checks on questions and changes below would fail.
    f.confirmer.answers = {true};
    // Calls the operation itself and not the button of the detail, which is off when stock is
    // short. The operation has to refuse on its own check.
    QVERIFY(!awaitTask(f.stock().sendSubcontractMaterials(QStringLiteral("s1"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Error, title, text}));
    QVERIFY(f.confirmer.asked.isEmpty());
    QVERIFY(f.changes().isEmpty());
    // One page is enough for the check; only the missing source warehouse ends it before the
    // balances are read.
    QCOMPARE(f.readsOf(kBalances), title == QStringLiteral("Kaynak Depo Bulunamadı") ? 0 : 1);
}

void TestSubcontractModule::sendAndReceiveBehindConfirmation_data()
{
    QTest::addColumn<QString>("action");
    // False takes the right to read stock away. The balance count at the end then has to show no
    // general reload.
    QTest::addColumn<bool>("stockRead");
    QTest::newRow("send") << "send-materials" << true;
    QTest::newRow("send without stock read") << "send-materials" << false;
    QTest::newRow("receive") << "receive" << true;
    QTest::newRow("receive without stock read") << "receive" << false;
}

// Declined: nothing sent and nothing said. Confirmed: one POST with the flag, a fresh v4 key and
// an Idempotency-Key; the detail reads its record again and stays open; the list is read again
// without the screen's filters; the balances only for a user who reads stock.
void TestSubcontractModule::sendAndReceiveBehindConfirmation()
{
    QFETCH(QString, action);
    QFETCH(bool, stockRead);
    QStringList rights = kManager;
    // `rights` is a copy, so kManager stays whole for the other rows and tests.
    if (!stockRead)
        rights.removeAll(QStringLiteral("inventory.stock.read"));
    Fixture f(rights);
    const bool send = action == QLatin1String("send-materials");
    // 12 covers the 10 to send, so the send gets past its stock check and reaches the question.
    f.server.on("GET", apiRoute(kBalances), envelopeOk(balancePage(Json::array({balance("w1", "p1", 12)}), false, 0)));
    f.server.on("POST", apiRoute(kS1 + u'/' + action), envelopeOk(Json{{"id", "s1"}}));
    SubcontractModule *screen = f.screen();
    // Filters are filled in but not applied. They serve as a trap: the reload after the change
    // must not pick them up, and it must not clear them either.
    screen->searchField()->setText(QStringLiteral("kasa"));
    choose(screen->statusCombo(), QStringLiteral("DRAFT"));
    // The send needs an unposted draft. The receipt gets a record with its materials posted and 5
    // of 10 received, which leaves 5 for the prefilled row.
    SubcontractDetailDialog *dialog =
        f.detail(screen, send ? subcontract(QStringLiteral("DRAFT")) : subcontract(QStringLiteral("PARTIAL"), true, 5));
    QVERIFY(dialog);
    // One press for both actions. The send has no form and gives a null pointer; the receipt opens
    // a new form at each press. QPointer turns null when the form is deleted, which is how the
    // test later sees that it has closed.
    const auto press = [&]() -> QPointer<SubcontractReceiveDialog> {
        if (send) {
            dialog->button(QStringLiteral("send"))->click();
            return nullptr;
        }
        QPointer<SubcontractReceiveDialog> form = dialog->openReceive();
        form->saveButton()->click();
        return form;
    };

    // While the send runs (its question open) its button is off: a second press cannot post twice.
    bool offWhileAsked = false;
    // Runs at the moment of the question, the only time the button's state during the send can be
    // seen; the value is checked after the dialog has settled.
    f.confirmer.onAsk = [&] {
        if (send)
            offWhileAsked = !dialog->button(QStringLiteral("send"))->isEnabled();
    };
    f.confirmer.answers = {false};
    QPointer<SubcontractReceiveDialog> form = press();
    // Asked once and finished again. For a receipt the form also has to stop saving, because it
    // stays open after a refusal and is used below.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && !dialog->busy() && (send || !form->saving()); }));
    // Checked only when the client has nothing under way; otherwise a request that was about to
    // leave would escape the two checks that follow.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
    if (!send) {
        QVERIFY(form && form->isVisible()); // declined: the form stays with its input
        // Closes the declined form, since the next press opens another one.
        form->reject();
    }
    if (send)
        QVERIFY(offWhileAsked);
    const ConfirmRequest asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, send ? QStringLiteral("Fason Malzemeleri Gönderilsin mi?")
                               : QStringLiteral("Fason Ürünler Depoya Alınsın mı?"));
    QCOMPARE(asked.confirmText, send ? QStringLiteral("Malzemeyi Gönder") : QStringLiteral("Depoya Kabul Et"));

    f.confirmer.answers = {true};
    // Taken after the declined round, so the comparisons below count only what the confirmed one
    // causes.
    const int detailReads = f.readsOf(kS1);
    const int listReads = f.readsOf(kList);
    const int balanceReads = f.readsOf(kBalances);
    form = press();
    // The send's own check reads the record once more before it posts; the draft read again after
    // it checks its stock again (reading the record) before the buttons come back.
    QVERIFY(waitUntil([&] {
        // For the send the 3 record reads are its own check, the detail's reload and the new stock
        // check of the reloaded draft. The served record remains a DRAFT, which is why that last
        // check runs. A receipt only causes the reload.
        return f.changes().size() == 1 && f.readsOf(kS1) == detailReads + (send ? 3 : 1) && !dialog->loading()
               && !dialog->busy();
    }));
    QVERIFY(waitForClientIdle(*f.api)); // the reloads started after the answer are over
    const RecordedRequest posted = f.changes().front();
    QCOMPARE(pathOf(posted), kS1 + u'/' + action);
    const Json body = posted.json();
    QVERIFY(body["confirmStockPosting"] == Json(true));
    const char *key = send ? "postingKey" : "receiptKey";
    // The key in the body is a member of its own beside the Idempotency-Key header: "postingKey"
    // for the send, "receiptKey" for the receipt.
    QVERIFY(kUuid.match(textAt(body, key)).hasMatch());
    // The lists compare in order too, so this fixes which members are sent, that there are no
    // others, and their sequence.
    QCOMPARE(keysOf(body), send ? (QStringList{"confirmStockPosting", "postingKey"})
                                : (QStringList{"confirmStockPosting", "receiptKey", "items"}));
    // The form was saved as it was prefilled: 10 expected less 5 received gives 5.0, and the
    // untouched, empty cost goes out as null and not as 0.
    if (!send)
        QCOMPARE(QString::fromStdString(body["items"].dump()),
                 QStringLiteral(R"([{"productId":"o1","quantity":5.0,"unitCost":null}])"));
    QVERIFY(!posted.header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.back(), send
                                            ? (Notice{NoticeType::Success, QStringLiteral("Fason Malzeme Gönderildi"),
                                                      QStringLiteral("Malzemeler kaynak depodan stok çıkışı yapıldı.")})
                                            : (Notice{NoticeType::Success, QStringLiteral("Fason Ürün Kabul Edildi"),
                                                      QStringLiteral("Ürünler hedef depoya stok girişi yapıldı.")}));
    QCOMPARE(f.readsOf(kList), listReads + 1);
    // `listReads` is the index of the first list read after the confirmation. Its query has
    // neither "status" nor "q", although both inputs on the screen are filled.
    QCOMPARE(f.queryOf(kList, listReads), (QStringList{"limit=100", "offset=0"}));
    // The send's own check reads the source warehouse again (with warehouseId); the reload reads
    // all balances (without it).
    int unfiltered = 0;
    // Starts at the first balance read after the confirmation and leaves out those for one
    // warehouse, because the check of the send belongs to the operation and not to the reload.
    for (int i = balanceReads; i < f.readsOf(kBalances); ++i)
        if (!f.queryOf(kBalances, i).join(u'&').contains(QStringLiteral("warehouseId=")))
            ++unfiltered;
    QCOMPARE(unfiltered, stockRead ? 1 : 0);
    QCOMPARE(screen->searchField()->text(), QStringLiteral("kasa"));
    QCOMPARE(formComboValue(screen->statusCombo()), std::optional<QString>(QStringLiteral("DRAFT")));
    QVERIFY(dialog->isVisible());
    // Unlike the declined form, the confirmed one closes and is deleted, which sets the pointer to
    // null.
    if (!send)
        QVERIFY(waitUntil([&] { return !form; }));
}

// Rows prefilled with what is left; rows at 0 or below left out; unit cost "12,5" → 12.5, blank
// or letters → null; no positive row is refused before anything is asked.
void TestSubcontractModule::receiveDialogRowsAndItems()
{
    Fixture f;
    // The first output has 5 of 10 left; the two added below cover an output that is complete and
    // one with sparse data.
    Json record = subcontract(QStringLiteral("PARTIAL"), true, 5);
    // 4 expected and 4 received leave 0. The row is still shown, prefilled with "0".
    record["outputs"].push_back(
        Json::parse(R"({"productId":"o2","productName":"Kapak","quantityExpected":4,"quantityReceived":4})"));
    // Snake-case names, numbers as text, and neither a product name nor a received quantity. The
    // form reads "3" as 3 with nothing received, so 3.0 are left, keeps the cost as "7,25" and
    // shows "Çıktı" in place of the name.
    record["outputs"].push_back(Json::parse(R"({"productId":"o3","quantity_expected":"3","unit_cost":"7,25"})"));
    SubcontractModule *screen = f.screen();
    SubcontractDetailDialog *dialog = f.detail(screen, record);
    QVERIFY(dialog);
    QPointer<SubcontractReceiveDialog> form = dialog->openReceive();
    QVERIFY(form);
    QCOMPARE(form->findChildren<PanelTextField *>(QStringLiteral("subcontractReceiveQuantity")).size(), 3);
    QCOMPARE(labelTexts(form, QStringLiteral("subcontractReceiveProduct")), (QStringList{"Kasa", "Kapak", "Çıktı"}));
    QCOMPARE(receivedQuantity(form, 0)->text(), QStringLiteral("5.0"));
    QCOMPARE(receivedQuantity(form, 1)->text(), QStringLiteral("0"));
    QCOMPARE(receivedQuantity(form, 2)->text(), QStringLiteral("3.0"));
    QCOMPARE(receivedCost(form, 0)->text(), QString());
    QCOMPARE(receivedCost(form, 2)->text(), QStringLiteral("7,25"));

    // With row 1 still at "0" the quantities are 0, 0 and -1, so no row is left to post and the
    // form has to refuse.
    receivedQuantity(form, 0)->setText(QStringLiteral("0"));
    receivedQuantity(form, 2)->setText(QStringLiteral("-1"));
    form->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Error, QStringLiteral("Miktar Gerekli"),
                                                QStringLiteral("En az bir kabul miktarı girin.")}));
    QVERIFY(f.confirmer.asked.isEmpty());

    // Registered only now, after the refusal, which had to do without any request.
    f.server.on("POST", apiRoute(kS1 + QStringLiteral("/receive")), envelopeOk(Json{{"id", "s1"}}));
    f.confirmer.answers = {true};
    // Three kinds of cost input in one receipt: a decimal comma, "on iki" in letters, and blanks.
    // The quantities are all positive, so each row is sent.
    receivedQuantity(form, 0)->setText(QStringLiteral("2,5"));
    receivedCost(form, 0)->setText(QStringLiteral("12,5"));
    receivedQuantity(form, 1)->setText(QStringLiteral("1"));
    receivedCost(form, 1)->setText(QStringLiteral("on iki"));
    receivedQuantity(form, 2)->setText(QStringLiteral("3"));
    // The record came with a cost of 7,25. Blanking the field sends null, so what is in the form
    // counts and not what the record held.
    receivedCost(form, 2)->setText(QStringLiteral("  "));
    form->saveButton()->click();
    QVERIFY(waitUntil([&] { return !form; }));
    // One body although the form was saved twice: the first attempt ended at the missing quantity.
    QCOMPARE(f.bodiesTo(kS1 + QStringLiteral("/receive")).size(), 1);
    const Json items = f.changes().front().json()["items"];
    QCOMPARE(
        QString::fromStdString(items.dump()),
        QStringLiteral(
            R"([{"productId":"o1","quantity":2.5,"unitCost":12.5},{"productId":"o2","quantity":1.0,"unitCost":null},)"
            R"({"productId":"o3","quantity":3.0,"unitCost":null}])"));
}

void TestSubcontractModule::createAndFilter()
{
    Fixture f;
    SubcontractModule *screen = f.screen();
    QVERIFY(screen->createButton()->isVisible());
    // Answered with 201, the status for something created, instead of the default used for the
    // other posts.
    f.server.on("POST", apiRoute(kList), envelopeOk(Json{{"id", "s9"}}, {}, 201));

    // A QPointer, because the dialog is deleted after a successful save and the test waits for
    // exactly that.
    QPointer<SubcontractCreateDialog> create = screen->openCreate();
    // Suppliers: SUPPLIER or BOTH in any case; every warehouse whatever its status.
    QCOMPARE(namedCombo(create, "subcontractSupplier")->count(), 2);
    QCOMPARE(namedCombo(create, "subcontractSupplier")->itemText(0), QStringLiteral("Demir Metal"));
    QCOMPARE(namedCombo(create, "subcontractSupplier")->itemText(1), QStringLiteral("Kuzey Yapı"));
    QCOMPARE(namedCombo(create, "subcontractTarget")->count(), 2);
    // The first entry means no work order. It is left chosen here, and the body sent below has
    // "workOrderId" null.
    QCOMPARE(namedCombo(create, "subcontractWorkOrder")->itemText(0), QStringLiteral("Bağlama"));
    QCOMPARE(namedCombo(create, "subcontractWorkOrder")->itemText(1), QStringLiteral("İE-7 • Kasa üretimi"));
    QCOMPARE(namedField(create, "subcontractVat")->text(), QStringLiteral("20"));
    QCOMPARE(namedField(create, "subcontractUnit")->text(), QStringLiteral("Adet"));
    // Only code and title are filled in, so the first save has to stop at the missing supplier,
    // warehouses and products.
    namedField(create, "subcontractCode")->setText(QStringLiteral("FS-13"));
    namedField(create, "subcontractTitle")->setText(QStringLiteral("Kapak kaynağı"));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back(),
             (Notice{NoticeType::Error, QStringLiteral("Eksik Bilgi"),
                     QStringLiteral("Tedarikçi, depolar, malzeme, çıktı ve miktarlar zorunludur.")}));
    // a3 is the account with its kind under `type`; choosing it shows that such a supplier can be
    // used as well as listed.
    choose(namedCombo(create, "subcontractSupplier"), QStringLiteral("a3"));
    choose(namedCombo(create, "subcontractSource"), QStringLiteral("w1"));
    // Source and target are the same warehouse, and below material and output are the same
    // product. The form accepts both, as the body sent at the end shows.
    choose(namedCombo(create, "subcontractTarget"), QStringLiteral("w1"));
    choose(namedCombo(create, "subcontractMaterial"), QStringLiteral("p1"));
    choose(namedCombo(create, "subcontractOutput"), QStringLiteral("p1"));
    // An amount written the English way is refused, not sent as 0 or 20.
    namedField(create, "subcontractAmount")->setText(QStringLiteral("1,500.00"));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 2; }));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Error, QStringLiteral("Tutarı Kontrol Edin"),
                                                QStringLiteral("Hizmet tutarı ve KDV oranı sayı olmalıdır.")}));
    namedField(create, "subcontractAmount")->setText(QStringLiteral("1500"));
    // A dot and a comma together cannot be read as one number, so the VAT rate is refused with the
    // same notice as the amount.
    namedField(create, "subcontractVat")->setText(QStringLiteral("18.0,5")); // the field takes no "%"
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 3; }));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Tutarı Kontrol Edin"));
    // Three saves so far, each refused in the form itself; the dialog stays open and keeps its
    // input for the next try.
    QVERIFY(f.changes().isEmpty());
    // Blanks keep their defaults.
    namedField(create, "subcontractAmount")->setText(QString());
    // An emptied field falls back to its default instead of being refused: VAT to 20.0, the amount
    // to 0.0 and a unit of blanks to "Adet".
    namedField(create, "subcontractVat")->setText(QString());
    namedField(create, "subcontractUnit")->setText(QStringLiteral("  "));
    // The decimal comma goes out as 1.5. The output's quantity is not touched and keeps its 1,
    // sent as 1.0.
    namedField(create, "subcontractMaterialQuantity")->setText(QStringLiteral("1,5"));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !create; }));
    // The whole text is compared, so a renamed, added or reordered member fails here. It also
    // shows that only one of the four saves was posted.
    QCOMPARE(f.bodiesTo(kList),
             QStringList{QStringLiteral(
                 R"({"supplierAccountId":"a3","workOrderId":null,"sourceWarehouseId":"w1","targetWarehouseId":"w1",)"
                 R"("code":"FS-13","title":"Kapak kaynağı","currencyCode":"TRY","serviceAmount":0.0,"vatRate":20.0,)"
                 R"("materials":[{"productId":"p1","quantitySent":1.5,"unitCode":"Adet"}],)"
                 R"("outputs":[{"productId":"p1","quantityExpected":1.0,"unitCode":"Adet"}]})")});
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("Fason Operasyon Oluşturuldu"),
                                                QStringLiteral("Fason üretim taslağı kaydedildi.")}));

    // Choosing only records; "Filtrele" and Enter read with what is chosen, the search trimmed.
    QVERIFY(waitUntil([&] { return f.readsOf(kList) >= 1; }));
    // The reload after the creation has to be over before `before` is taken, or it would be
    // counted as a read caused by the filter.
    QVERIFY(waitForClientIdle(*f.api));
    const int before = f.readsOf(kList);
    QCOMPARE(f.queryOf(kList, before - 1), (QStringList{"limit=100", "offset=0"}));
    choose(screen->statusCombo(), QStringLiteral("PARTIAL"));
    QVERIFY(waitForClientIdle(*f.api));
    // The chosen status alone must not read; waiting for the client first makes sure that a late
    // read would have been seen.
    QCOMPARE(f.readsOf(kList), before);
    screen->searchField()->setText(QStringLiteral(" kasa "));
    screen->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kList) == before + 1; }));
    QCOMPARE(f.queryOf(kList, before), (QStringList{"limit=100", "offset=0", "status=PARTIAL", "q=kasa"}));
    // The key goes to the inner line edit, which has the keyboard focus when a user types, and not
    // to the field around it.
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.readsOf(kList) == before + 2; }));

    Fixture reader(kReader);
    QVERIFY(!reader.screen()->createButton()->isVisible());
    // Without the read right the list is not read and stays as it was.
    Fixture none(QStringList{});
    // The list gets one record beforehand, so "not read" can be told from "read and emptied".
    none.panel->stock().subcontracts.assign({subcontract(QStringLiteral("DRAFT"))});
    awaitTask(none.panel->stock().loadSubcontracts());
    QCOMPARE(none.readsOf(kList), 0);
    QCOMPARE(none.panel->stock().subcontracts.get().size(), std::size_t(1));
}

// Without an id a record opens no detail, and the operations send nothing for a blank id.
void TestSubcontractModule::recordsWithoutIdOfferNothing()
{
    Fixture f;
    Json record = subcontract(QStringLiteral("DRAFT"));
    // Removed and not set to blank; the blank ids are tried separately with the calls below.
    record.erase("id");
    f.serveList(kList, Json::array({record}));
    SubcontractModule *screen = f.screen();
    awaitTask(f.stock().loadSubcontracts());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 1; }));
    // The record still has its card in the list, only without the button that would open it.
    QVERIFY(!screen->cards().front()->detailButton());
    QVERIFY(!screen->openDetail(QStringLiteral("  ")));
    // Two "yes" answers wait for the send and the receipt, so it is the missing id and not a
    // declined question that stops them.
    f.confirmer.answers = {true, true};
    QVERIFY(!awaitTask(f.stock().sendSubcontractMaterials(QString())));
    QVERIFY(!awaitTask(f.stock().receiveSubcontract(QStringLiteral(" "), Json::array({Json{{"productId", "o1"}}}))));
    QVERIFY(!awaitTask(f.stock().getSubcontract(QString())));
    QVERIFY(f.changes().isEmpty());
    // The one read is the loading of the list above; none of the refused calls led to another.
    QCOMPARE(f.readsOf(kList), 1);
}

// The server stopped: the send is kept and told as such; the list and the detail read again show
// MATERIAL_SENT with the materials posted, and the source balance drops. A receipt raises the
// received quantities (PARTIAL, then COMPLETED by the outputs) in list and detail and the target
// balance; the receive dialog reopened offers only what is left; two equal receipts in a row are
// two changes. Back online the replays keep each Idempotency-Key and receipt key.
void TestSubcontractModule::keptOfflineWithStockAndReplayed()
{
    Fixture f;
    f.serveList(kList, Json::array({subcontract(QStringLiteral("DRAFT"))}));
    f.server.on("GET", apiRoute(kS1), envelopeOk(subcontract(QStringLiteral("DRAFT"))));
    // Three balances for three questions: the 25 of p1 in w1 have to drop by the send, the 1 of o1
    // in w2 has to rise by the receipts, and the 3 of p1 in w2 have to stay, because the send
    // touches that product only in its source warehouse.
    f.serveList(kBalances, Json::array({balance("w1", "p1", 25), balance("w2", "o1", 1), balance("w2", "p1", 3)}));
    SubcontractModule *screen = f.screen();
    // List, balances and detail are read while the server still answers. After goOffline() these
    // are the records that the kept changes are applied to.
    awaitTask(f.stock().loadSubcontracts());
    awaitTask(f.core().loadStockBalances());
    SubcontractDetailDialog *dialog = f.openDetail(screen, QStringLiteral("s1"));
    QVERIFY(dialog);
    QVERIFY(dialog->button(QStringLiteral("send"))->isEnabled());
    f.goOffline();

    f.confirmer.answers = {true};
    dialog->button(QStringLiteral("send"))->click();
    // The detail gives the raw status, "MATERIAL_SENT"; the card further down shows its label,
    // "Malzeme Gönderildi".
    QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->texts().status == QLatin1String("MATERIAL_SENT"); }));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QCOMPARE(jsonText(jsonMember(jsonMember(*dialog->record(), "materialPosting"), "status")), std::string("POSTED"));
    QCOMPARE(dialog->buttonTexts(), (QStringList{"Ürün Kabul Et", "Kapat"}));
    QVERIFY(waitUntil([&] {
        return !screen->cards().empty()
               && screen->cards().front()->texts().status == QStringLiteral("Malzeme Gönderildi");
    }));
    // 25 less the 10 sent.
    QVERIFY(waitUntil([&] { return f.stockOf("w1", "p1") == QLatin1String("15"); }));
    QCOMPARE(f.stockOf("w2", "p1"), QStringLiteral("3")); // only the source warehouse

    // Two equal receipts of 4, then what is left.
    for (int receipt = 1; receipt <= 3; ++receipt) {
        QPointer<SubcontractReceiveDialog> form = dialog->openReceive();
        QVERIFY(form);
        // What is left before each receipt: 10, then 10 - 4 = 6, then 6 - 4 = 2. The prefilled
        // amounts take in the receipts that are still waiting to be sent.
        QCOMPARE(receivedQuantity(form, 0)->text(), receipt == 1   ? QStringLiteral("10.0")
                                                    : receipt == 2 ? QStringLiteral("6.0")
                                                                   : QStringLiteral("2.0"));
        // The third receipt keeps its prefilled 2.0 and so completes the output: 4 + 4 + 2 = 10.
        if (receipt < 3)
            receivedQuantity(form, 0)->setText(QStringLiteral("4"));
        f.confirmer.answers = {true};
        form->saveButton()->click();
        QVERIFY(waitUntil([&] { return !form; }));
        const QString status = receipt < 3 ? QStringLiteral("PARTIAL") : QStringLiteral("COMPLETED");
        // The detail reads its record again (the shown one stays until the new one is there).
        const QString figures = QStringLiteral("Beklenen: 10 • Alınan: ")
                                + (receipt == 1   ? "4"
                                   : receipt == 2 ? "8"
                                                  : "10");
        QVERIFY2(waitUntil([&] { return dialog->texts().outputs.front().figures == figures; }),
                 qPrintable(dialog->texts().outputs.front().figures));
        // The status follows from the outputs: 4 and 8 of 10 are PARTIAL, 10 of 10 is COMPLETED.
        QCOMPARE(dialog->texts().status, status);
        QVERIFY(waitUntil([&] {
            return screen->cards().front()->texts().status
                   == (receipt < 3 ? QStringLiteral("Kısmi Kabul") : QStringLiteral("Tamamlandı"));
        }));
    }
    QCOMPARE(dialog->buttonTexts(), QStringList{"Kapat"});
    // The 1 there at the start plus 4 + 4 + 2 received.
    QVERIFY(waitUntil([&] { return f.stockOf("w2", "o1") == QLatin1String("11"); }));
    // Four changes and no other kind of notice: a kept change must not be announced as done, nor
    // as an error.
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.title, panelQueuedTitle());

    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(10));
    // One send and three receipts. The limit of 10 leaves room for a doubled entry to show up.
    QCOMPARE(outbox.size(), std::size_t(4));
    QStringList keys;
    QStringList bodyKeys;
    // The newest change comes first, so the list is walked backwards to get the order in which the
    // changes were made, the order the replays are compared with.
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it) {
        keys.append(textAt(*it, "idempotency_key"));
        const Json body = Json::parse(jsonText(jsonMember(*it, "body_json")));
        // Only the send has a "postingKey"; the receipts have a "receiptKey".
        bodyKeys.append(textAt(body, body.contains("postingKey") ? "postingKey" : "receiptKey"));
    }
    // As sets, so equal keys would shrink the count. The two receipts of 4 are alike in content,
    // and only their keys keep them apart as two changes.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 4);
    QCOMPARE(QSet<QString>(bodyKeys.begin(), bodyKeys.end()).size(), 4);

    f.server.clearRoutes();
    // Emptied so that changes() below holds the replays alone, without requests from before the
    // server stopped.
    f.server.clearRequests();
    // Catch-all answers for reads and posts: whatever the panel reloads once it is online again
    // gets a valid, empty reply.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json::object()));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList replayedKeys;
    QStringList replayedBodyKeys;
    QStringList replayedPaths;
    for (const RecordedRequest &request : f.changes()) {
        replayedKeys.append(QString::fromLatin1(request.header("Idempotency-Key")));
        const Json body = request.json();
        replayedBodyKeys.append(textAt(body, body.contains("postingKey") ? "postingKey" : "receiptKey"));
        replayedPaths.append(pathOf(request));
    }
    // The send has to come first, since the receipts build on materials that have been posted.
    QCOMPARE(replayedPaths, (QStringList{kS1 + QStringLiteral("/send-materials"), kS1 + QStringLiteral("/receive"),
                                         kS1 + QStringLiteral("/receive"), kS1 + QStringLiteral("/receive")}));
    // The same keys in the same order: a replay repeats the stored change and does not make new
    // keys, so a repeated post can be recognised as the same one.
    QCOMPARE(replayedKeys, keys);
    QCOMPARE(replayedBodyKeys, bodyKeys);
}

void TestSubcontractModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    // Once in the default frame and once in the professional one, because each has to show the
    // screen for the key "fason".
    QVERIFY(f.switchShows<SubcontractModule>(QStringLiteral("fason")));
    QVERIFY(f.switchShows<SubcontractModule>(QStringLiteral("fason"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<SubcontractModule>(f, QStringLiteral("fason"), QStringLiteral("fason")));
}

void TestSubcontractModule::screenshots()
{
    Fixture f;
    // 4 of 10 received, so the picture of the receive dialog shows a row with 6 left.
    Json second = subcontract(QStringLiteral("PARTIAL"), true, 4);
    second["id"] = "s2";
    second["code"] = "FS-9";
    second["title"] = "Boya kabini işçiliği";
    // A supplier with a name but no id, beside an amount with decimals and another currency, so
    // the pictures show more than one kind of card.
    second["supplier"] = Json{{"name", "Kuzey Yapı"}};
    second["serviceAmount"] = 4250.5;
    second["currencyCode"] = "EUR";
    second["vatRate"] = 10;
    Json third = subcontract(QStringLiteral("COMPLETED"), true, 10);
    third["id"] = "s3";
    third["code"] = "FS-4";
    f.serveList(kList, Json::array({subcontract(QStringLiteral("DRAFT")), second, third}));
    SubcontractModule *screen = f.screen();
    awaitTask(f.stock().loadSubcontracts());
    QVERIFY(waitUntil([&] { return screen->cards().size() == 3; }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("subcontracts"), QSize(640, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("subcontract-create"), [&]() -> QWidget * {
        SubcontractCreateDialog *dialog = screen->openCreate();
        // Code and title are filled in so that the picture shows the form in use; nothing is
        // saved.
        namedField(dialog, "subcontractCode")->setText(QStringLiteral("FS-13"));
        namedField(dialog, "subcontractTitle")->setText(QStringLiteral("Kapak kaynağı"));
        return dialog;
    }));
    Json draft = subcontract(QStringLiteral("DRAFT"));
    // A second line that is short of stock, beside a first one that is not.
    draft["materials"].push_back(Json::parse(R"({"productId":"p2","productName":"Kaynak Teli","quantitySent":3})"));
    f.server.on("GET", apiRoute(kS1), envelopeOk(draft));
    // For p1 14 on hand less 2 reserved leaves 12 for the 10 to send, which is enough; for p2 1 is
    // there and 3 are needed. One picture thus shows both kinds of stock row.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(balancePage(Json::array({Json{{"warehouseId", "w1"},
                                                         {"productId", "p1"},
                                                         {"quantity", 14},
                                                         {"reservedQuantity", 2}},
                                                    balance("w1", "p2", 1)}),
                                       false, 0)));
    QVERIFY(shootInBothThemes(QStringLiteral("subcontract-detail"),
                              [&]() -> QWidget * { return f.openDetail(screen, QStringLiteral("s1")); }));
    // The detail of s2 has a path of its own; serving the list does not answer it.
    f.server.on("GET", apiRoute(kList + QStringLiteral("/s2")), envelopeOk(second));
    SubcontractDetailDialog *partial = f.openDetail(screen, QStringLiteral("s2"));
    QVERIFY(partial);
    QVERIFY(shootInBothThemes(QStringLiteral("subcontract-receive"), [&]() -> QWidget * {
        SubcontractReceiveDialog *form = partial->openReceive();
        // Shows a cost with a decimal comma, the way the form expects it to be typed.
        receivedCost(form, 0)->setText(QStringLiteral("12,5"));
        return form;
    }));
}

// The test class with Q_OBJECT is declared in a .cpp file, so its generated meta-object code has
// to be included below; without that line the build fails at linking.
KORVANE_TEST_MAIN(TestSubcontractModule)

} // namespace tst_subcontractmodule
#include "tst_subcontractmodule.moc"
