// The e-despatch module against the workspace controller and the local server: the filter bar's
// layouts and when the list is read with its filter; the cards' menus by right; the stock posting
// that asks for a warehouse only when the note has none; the reason prompt that stays open below
// three characters; the draft editor opened new or on a note read in full, its lines, refusals
// and bodies (the later notes kept); the list cut at 100; how the shell reaches the screen; and
// pictures of what the user sees.
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"
#include "layouts/panelPage/modules/sales/despatchModule.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_despatchmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kDespatches = QStringLiteral("/companies/c1/despatches");
const QString kRead = QStringLiteral("edoc.despatch.read");
const QString kManage = QStringLiteral("edoc.despatch.manage");
const QString kSend = QStringLiteral("edoc.despatch.send");
// The rights a fixture gets when a test names none, so the menus show what the note's state
// allows. menuByRights hands in shorter lists to see what a missing right takes away.
const QStringList kClerk = {kRead, kManage, kSend};

// One row for each of five statuses. d1 has no warehouse, so posting it must ask; d2 and d3 have
// their stock posted, so they offer the reversal; d4 has no document number and d5 no date or
// lines. Order and count matter: the provider test takes kRows[0] and kRows[2], and other tests
// expect five cards and "İlk 5 kayıt".
const Json kRows = Json::parse(R"([
  {"id":"d1","documentNo":"IRS2026000000001","status":"DRAFT","issueDate":"2026-03-02",
   "accountSnapshot":{"accountName":"Ada Ltd"},"lines":[{"productName":"Masa"}]},
  {"id":"d2","documentNo":"IRS2026000000002","status":"POSTED","warehouseId":"w1","stockPosting":{"status":"POSTED"},
   "accountSnapshot":{"shortName":"Deniz"},"issueDate":"2026-03-03","lines":[{},{}]},
  {"id":"d3","documentNo":"IRS2026000000003","status":"SENT","stockPosting":{"status":"POSTED"},
   "provider":{"status":"WAITING_FOR_GIB","despatchId":"mys-3"},"accountSnapshot":{"accountName":"Ege A.Ş."},
   "issueDate":"2026-03-04","lines":[{}]},
  {"id":"d4","status":"ERROR","accountSnapshot":{"accountName":"Kuzey"},"lines":[]},
  {"id":"d5","documentNo":"IRS2026000000005","status":"CANCELLED","accountSnapshot":{"accountName":"Batı"}}
])");

// The note as the single read returns it, richer than row d1 of the list. Branch b9 is not among
// the fixture's branches, one element of "lines" is plain text, the last line has neither price
// nor unit, and there are two notes. The edit test relies on each of these, so trimming the record
// would empty its checks.
const Json kFull = Json::parse(R"({"id":"d1","accountId":"a1","warehouseId":"w1","branchId":"b9",
  "eDespatchType":"SEVK","profile":"IDISIRSALIYE","currencyCode":"TRY","currencyRate":1,"issueDate":"2024-03-05",
  "notes":["Kapıya teslim","Sabah sevk edilecek"],
  "lines":[{"productId":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","quantity":2,"unitPrice":1250},
           "eski satır",
           {"productName":"Kablo","unitCode":"MTR","quantity":3.5},
           {"productName":"Vida","quantity":10}]})");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

struct Fixture : ModuleTestFixture
{
    // Fills the controller's caches before a screen opens, so the combos of the editor and the
    // warehouse dialog have entries without further routes on the server.
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        // a2 is passive and must not be offered: newDraftPosted expects the account list to hold
        // "120.01 • Ada Ltd" alone.
        panel->core().accounts.assign(listOf(Json::parse(
            R"([{"id":"a1","accountCode":"120.01","accountName":"Ada Ltd"},{"id":"a2","accountName":"Pasif","status":"PASSIVE"}])")));
        panel->core().products.assign(listOf(Json::parse(
            R"([{"id":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET"},{"id":"p2","name":"Kablo"}])")));
        // w1 carries "warehouseName" and w2 plain "name". Both spellings have to give a label,
        // which newDraftPosted checks with "Ana Depo" and "Şube Depo".
        panel->core().warehouses.assign(
            listOf(Json::parse(R"([{"id":"w1","warehouseName":"Ana Depo"},{"id":"w2","name":"Şube Depo"}])")));
        panel->core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    }
    // Reloads started by a change store their answers in the cache: they end first.
    ~Fixture() { waitForClientIdle(*api); }

    // The route is registered before the screen opens, so a read started by opening already finds
    // its answer. After the awaited load exactly one read has been counted, and the tests that
    // count reads go on from that one.
    DespatchModule *open(const Json &rows = kRows)
    {
        serveList(kDespatches, rows);
        DespatchModule *screen = openModule<DespatchModule>(QStringLiteral("irsaliye"));
        awaitTask(panel->sales().loadDespatches());
        return screen;
    }
};

// Finds a card by the id of its row, not by its place in the list. Null means that no card was
// built for that id; callers pass ids of rows they have served.
DespatchCard *cardOf(DespatchModule *screen, const QString &id)
{
    for (DespatchCard *card : screen->cards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// Runs a menu entry without opening the menu, by the action's object name: key "archive" looks for
// "despatchAction_archive". The key is also the failure message, so a menu that does not offer the
// step reports which one was wanted.
void trigger(DespatchCard *card, const QString &key)
{
    QAction *action =
        namedPart<QMenu>(card, "despatchCardMenuList")->findChild<QAction *>(QStringLiteral("despatchAction_") + key);
    QVERIFY2(action, qPrintable(key));
    action->trigger();
}

// Chooses an entry as a user would. No value means the first entry, which is how
// manualEntryKeepsTexts gets to hand entry; a value is looked up in the item data, and findData
// gives -1 when it is absent, which the check catches.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex. Code that listens
    // to that signal would miss the choice unless it is sent here by hand.
    Q_EMIT combo->activated(index);
}

// Keeps the order of the entries, so a comparison with it also fails when the right texts stand in
// the wrong places.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

} // namespace

class TestDespatchModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void filterBarLayout_data();
    void filterBarLayout();
    void filterSentOnlyWhenApplied();
    void cardsAndMenus();
    void menuByRights_data();
    void menuByRights();
    void postAsksWarehouseOnlyWithoutOne_data();
    void postAsksWarehouseOnlyWithoutOne();
    void reasonPrompt();
    void providerStepRetriedKeepsItsKey_data();
    void providerStepRetriedKeepsItsKey();
    void newDraftPosted();
    void editKeepsLaterNotes();
    void manualEntryKeepsTexts();
    void editorRefusals_data();
    void editorRefusals();
    void listCutAtHundred();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test runs this after each test function and each data row, failed ones included. The fixture,
// a local of the test, is gone by then, hence the static call. Some tests, such as editorRefusals,
// end with their dialog still open.
void TestDespatchModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

// The first two rows stand on both sides of the limit: 700 still fits one row, 699 no longer does.
// The rows without a search field use widths well away from it, 900 and 420, and claim nothing
// about where that bar changes.
void TestDespatchModule::filterBarLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("oneRow");
    QTest::newRow("700 exactly: one row") << 700 << true << true;
    QTest::newRow("699: stacked") << 699 << true << false;
    QTest::newRow("without search, wide") << 900 << false << true;
    QTest::newRow("without search, narrow") << 420 << false << false;
}

// Builds the bar by itself, with options given by hand, so the widths are tested without a screen
// or a list around it.
void TestDespatchModule::filterBarLayout()
{
    QFETCH(int, width);
    QFETCH(bool, search);
    QFETCH(bool, oneRow);
    ModuleTestFixture f;
    EdocFilterBar::Options options;
    options.objectName = QStringLiteral("bar");
    options.search = search;
    options.searchHint = QStringLiteral("Ara...");
    // Two codes give three entries: the bar puts "Tüm Durumlar" in front and shows the codes by
    // their Turkish labels.
    options.codes = QStringList{QStringLiteral("DRAFT"), QStringLiteral("SENT")};
    auto *bar = new EdocFilterBar(options, &f.host);
    bar->resize(width, 200);
    bar->show();
    // Showing and resizing leave layout work in the event queue. Without this the rectangles below
    // could be measured before the bar has arranged itself for the new width.
    QApplication::processEvents();
    QCOMPARE(bar->inOneRow(), oneRow);
    QCOMPARE(bar->searchField() != nullptr, search);
    QCOMPARE(comboTexts(bar->statusCombo()), (QStringList{"Tüm Durumlar", "Taslak", "Gönderildi"}));
    // A widget's own geometry is relative to its direct parent, and the parts may sit in different
    // containers. Mapping them all to the bar makes their edges comparable.
    const auto box = [bar](QWidget *widget) { return QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size()); };
    const QRect status = box(bar->statusCombo());
    const QRect filter = box(bar->filterButton());
    const QRect clear = box(bar->clearButton());
    if (oneRow) {
        // The buttons stand beside the choice, after it.
        QVERIFY(filter.left() > status.right());
        // The button's top lies above the choice's bottom, so the two overlap in height and share
        // a row; being further right alone would not prove that.
        QVERIFY(filter.top() < status.bottom());
    } else {
        // Under the choice, at the right.
        QVERIFY(filter.top() > status.bottom());
        // Less than 40 pixels from the bar's right edge leaves room for margins but still fails if
        // the buttons are placed at the left.
        QVERIFY(bar->width() - clear.right() < 40);
    }
    // The host is the bar's parent. Deleting the bar first also removes it from the host's
    // children, so the host does not delete it again.
    delete bar;
}

// Follows the read count from 1 to 4 as the bar is used. queryOf() counts from zero, so the second
// read is checked at index 1, the third at 2 and the fourth at 3.
void TestDespatchModule::filterSentOnlyWhenApplied()
{
    Fixture f;
    DespatchModule *screen = f.open();
    EdocFilterBar *bar = screen->filterBar();
    QCOMPARE(f.readsOf(kDespatches), 1);

    // Choosing a status and typing only store them.
    pick(bar->statusCombo(), QStringLiteral("SENT"));
    // The spaces are deliberate: the query further down must say "q=Ada", so the text is trimmed
    // on its way out.
    bar->searchField()->setText(QStringLiteral("  Ada  "));
    // A count that should stay at 1 proves nothing until the client is idle; a read started by
    // mistake could still be under way.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kDespatches), 1);
    QCOMPARE(screen->statusFilter(), QStringLiteral("SENT"));

    bar->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 2; }));
    QCOMPARE(f.queryOf(kDespatches, 1), (QStringList{"limit=100", "offset=0", "status=SENT", "q=Ada"}));

    // Enter in the search reads as well.
    QTest::keyClick(bar->searchField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 3; }));
    QCOMPARE(f.queryOf(kDespatches, 2), (QStringList{"limit=100", "offset=0", "status=SENT", "q=Ada"}));

    // "Temizle" empties both and reads the unfiltered page.
    bar->clearButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 4; }));
    // Without a filter the status and search keys are left out of the query, not sent empty.
    QCOMPARE(f.queryOf(kDespatches, 3), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(bar->searchText(), QString());
    QCOMPARE(bar->statusCombo()->currentText(), QStringLiteral("Tüm Durumlar"));
}

// Checks what the cards show for the five rows, then archives d1 to see what is sent and how the
// list is read again.
void TestDespatchModule::cardsAndMenus()
{
    Fixture f;
    DespatchModule *screen = f.open();
    // d4 without a number or lines and d5 without a "lines" key still get a card.
    QCOMPARE(screen->cards().size(), std::size_t(5));
    DespatchCard *sent = cardOf(screen, QStringLiteral("d3"));
    // The text comes from row d3: account name, then 2026-03-04 turned to 04.03.2026, then the
    // length of "lines", here one.
    QCOMPARE(namedPart<QLabel>(sent, "despatchCardDetails")->text(),
             QString::fromUtf8("Ege A.Ş. • 04.03.2026 • 1 kalem"));
    // The provider's state as it stored it.
    QCOMPARE(sent->postingLabel()->text(), QString::fromUtf8("Stok: İşlendi • MYS AltYapı Sağlayıcı: WAITING_FOR_GIB"));
    QCOMPARE(namedPart<EdocStatusBadge>(sent, "edocStatusBadge")->text(), QString::fromUtf8("Gönderildi"));
    QCOMPARE(namedPart<EdocStatusBadge>(sent, "edocStatusBadge")->color(), ThemaColor::success(sent));
    QCOMPARE(namedPart<EdocStatusBadge>(cardOf(screen, QStringLiteral("d5")), "edocStatusBadge")->color(),
             ThemaColor::error(sent));
    // The badge of a posted note has a fixed blue, while the sent, cancelled and draft badges are
    // compared with the theme's success, error and warning colours.
    QCOMPARE(namedPart<EdocStatusBadge>(cardOf(screen, QStringLiteral("d2")), "edocStatusBadge")->color(),
             QColor(0x3B, 0x82, 0xF6));
    QCOMPARE(namedPart<EdocStatusBadge>(cardOf(screen, QStringLiteral("d1")), "edocStatusBadge")->color(),
             ThemaColor::warning(sent));
    QCOMPARE(namedPart<QToolButton>(sent, "despatchCardMenu")->toolTip(), QString::fromUtf8("E-İrsaliye İşlemleri"));
    QStringList labels;
    // Dividers are written as dashes so that the grouping is compared too. For draft d1 two dashes
    // follow each other: the provider group between them is empty, as the note has no provider id.
    for (QAction *action : namedPart<QMenu>(cardOf(screen, QStringLiteral("d1")), "despatchCardMenuList")->actions())
        labels.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    QCOMPARE(labels, (QStringList{"Taslağı Düzenle", "Stoktan Düş", "—", "—", "Taslağı Arşivle"}));
    QVERIFY(screen->createButton()->isVisible());

    // Archiving asks nothing; the list is read again without the filter.
    pick(screen->filterBar()->statusCombo(), QStringLiteral("DRAFT"));
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/d1/archive")), envelopeOk(Json::object()));
    trigger(cardOf(screen, QStringLiteral("d1")), QStringLiteral("archive"));
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 2; }));
    // Archiving sends the reason as an explicit null, unlike the stock reversal, which asks for a
    // text first.
    QCOMPARE(f.bodiesTo(kDespatches + QStringLiteral("/d1/archive")), QStringList{R"({"reason":null})"});
    QVERIFY(f.confirmer.asked.isEmpty());
    // "Taslak" was chosen in the bar but never applied. The read after a change takes the plain
    // first page, and the next check shows that the choice itself stays in the combo.
    QCOMPARE(f.queryOf(kDespatches, 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(screen->filterBar()->statusCombo()->currentText(), QStringLiteral("Taslak"));
}

// The menu column lists the entries in order, with a dash for a divider. Each row lacks one of the
// two working rights, so it shows which entries go with that right.
void TestDespatchModule::menuByRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<bool>("create");
    QTest::newRow("send only: a divider alone") << QStringList{kRead, kSend} << "d5" << QStringList{"—"} << false;
    // d2's stock is posted, yet the reversal is absent: stock steps need the manage right, and
    // this user can only send.
    QTest::newRow("send only, posted") << QStringList{kRead, kSend} << "d2"
                                       << QStringList{"—", QString::fromUtf8("MYS AltYapı Sağlayıcıya Gönder")}
                                       << false;
    // The dividers around the provider group come with the send right. Without it the menu of d3
    // is the reversal alone, with no dash before or after.
    QTest::newRow("manage only, sent: the reversal")
        << QStringList{kRead, kManage} << "d3" << QStringList{"Stok Etkisini Geri Al"} << true;
}

void TestDespatchModule::menuByRights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, id);
    QFETCH(QStringList, menu);
    QFETCH(bool, create);
    Fixture f(rights);
    DespatchModule *screen = f.open();
    QStringList labels;
    for (QAction *action : namedPart<QMenu>(cardOf(screen, id), "despatchCardMenuList")->actions())
        labels.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    QCOMPARE(labels, menu);
    // Creating a note follows the manage right: the two send-only rows hide the button and the
    // manage-only row shows it.
    QCOMPARE(screen->createButton()->isVisible(), create);
}

// The "sent" column holds the bodies expected at post-stock; an empty list means that nothing may
// be sent.
void TestDespatchModule::postAsksWarehouseOnlyWithoutOne_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("choice"); // "" no dialog expected, "-" cancelled
    QTest::addColumn<QStringList>("sent");
    // d2x is added to the rows by the test itself. d2 also has warehouse w1, but its stock is
    // already posted, so its menu offers the reversal in place of "post".
    QTest::newRow("the note's own warehouse, no question")
        << "d2x"
        << "" << QStringList{R"({"confirmStockPosting":true,"warehouseId":"w1"})"};
    QTest::newRow("no warehouse: asked, w2 chosen")
        << "d1"
        << "w2" << QStringList{R"({"confirmStockPosting":true,"warehouseId":"w2"})"};
    QTest::newRow("no warehouse: asked, cancelled") << "d1"
                                                    << "-" << QStringList();
}

// Goes through the posting in its order: the warehouse question if the note has none, then the
// confirmation, then the request. The confirmation's answer is set before the step starts, because
// the question may come at once.
void TestDespatchModule::postAsksWarehouseOnlyWithoutOne()
{
    QFETCH(QString, id);
    QFETCH(QString, choice);
    QFETCH(QStringList, sent);
    Fixture f;
    // Works on a copy, since kRows is a shared constant and the other tests count on its five
    // rows.
    Json rows = kRows;
    rows.push_back(Json::parse(R"({"id":"d2x","status":"POSTED","warehouseId":"w1"})"));
    DespatchModule *screen = f.open(rows);
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/*/post-stock")), envelopeOk(Json::object()));
    f.confirmer.answers = {true};

    trigger(cardOf(screen, id), QStringLiteral("post"));
    if (!choice.isEmpty()) {
        // The pointer becomes null by itself if the dialog is deleted on closing, so the test
        // never holds a dead one.
        QPointer<WarehouseChoiceDialog> dialog = ModuleTestFixture::awaitDialog<WarehouseChoiceDialog>();
        QVERIFY(dialog);
        if (choice == u"-") {
            dialog->cancelButton()->click();
        } else {
            pick(dialog->warehouseCombo(), choice);
            dialog->continueButton()->click();
        }
    }
    // A cancelled warehouse choice ends the step before the confirmation. The client is given time
    // to go idle first, as a request on its way would otherwise go unseen.
    if (sent.isEmpty()) {
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        QVERIFY(f.confirmer.asked.isEmpty());
        return;
    }
    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    QCOMPARE(f.bodiesTo(kDespatches + u'/' + id + QStringLiteral("/post-stock")), sent);
    // One confirmation in both remaining cases: choosing a warehouse does not replace it, and
    // having one on the note does not skip it.
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QString::fromUtf8("İrsaliyeyi Stoktan Düş"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QString::fromUtf8("Stoktan Düş"));
    QCOMPARE(ModuleTestFixture::shownDialog<WarehouseChoiceDialog>(), nullptr);
}

// The action's key and the last part of its path are separate columns because they can differ:
// "sync" goes to "sync-status".
void TestDespatchModule::providerStepRetriedKeepsItsKey_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("path");
    QTest::newRow("send to the provider") << "send"
                                          << "send";
    QTest::newRow("refresh the provider status") << "sync"
                                                 << "sync-status";
}

// A step whose answer was lost may be done at the provider: pressed again, it goes under the
// same key; once answered, the next press is a new step. Each document keeps its own keys.
void TestDespatchModule::providerStepRetriedKeepsItsKey()
{
    QFETCH(QString, step);
    QFETCH(QString, path);
    Fixture f;
    DespatchModule *screen = f.open();
    // Four answers, enough for one question in each of the four runs below.
    f.confirmer.answers = {true, true, true, true};
    // Requests to the preview have a route of their own and so do not appear in the keys collected
    // below.
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/*/preview-send")), envelopeOk(Json{{"ready", true}}));
    const QString route = apiRoute(kDespatches + QStringLiteral("/*/") + path);
    // Two answers on one route: the 503 goes to the first press and the success to those after it.
    f.server.on("POST", route, envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Geçici bir sorun.")));
    f.server.on("POST", route, envelopeOk(Json::object()));
    const auto keys = [&] {
        QList<QByteArray> sent;
        for (const RecordedRequest &request : f.server.requestsTo("POST", route))
            sent.append(request.header("Idempotency-Key"));
        return sent;
    };

    // The runs are started directly, because the menu of draft d1 offers neither sending nor
    // refreshing. Each is awaited before the next, so the four keys come in a known order: failed,
    // repeated, new, other note.
    awaitTask(screen->runAction(step, kRows[0]));
    awaitTask(screen->runAction(step, kRows[0]));
    awaitTask(screen->runAction(step, kRows[0]));
    awaitTask(screen->runAction(step, kRows[2]));
    const QList<QByteArray> sent = keys();
    QCOMPARE(sent.size(), 4);
    QVERIFY(!sent[0].isEmpty());
    // The first press failed with 503, so the second repeats its key. That one was answered, so
    // the third gets a new key. The fourth is for d3 and shares no key with d1.
    QCOMPARE(sent[1], sent[0]);
    QVERIFY(sent[2] != sent[0]);
    QVERIFY(sent[3] != sent[2] && sent[3] != sent[0]);
}

// Goes through the prompt three times on d2, whose stock is posted and whose menu therefore offers
// the reversal: cancelled, too short, and long enough.
void TestDespatchModule::reasonPrompt()
{
    Fixture f;
    DespatchModule *screen = f.open();
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/d2/reverse-stock")), envelopeOk(Json::object()));

    // Closed with "Vazgeç": nothing sent.
    trigger(cardOf(screen, QStringLiteral("d2")), QStringLiteral("reverse"));
    QPointer<ReasonDialog> prompt = ModuleTestFixture::awaitDialog<ReasonDialog>();
    QVERIFY(prompt);
    QCOMPARE(prompt->windowTitle(), QString::fromUtf8("Stok Etkisini Geri Al"));
    prompt->cancelButton()->click();
    // Closing may hide the prompt or delete it, and either one counts. The null test has to come
    // first, since a deleted prompt cannot be asked whether it is visible.
    QVERIFY(waitUntil([&] { return !prompt || !prompt->isVisible(); }));
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());

    trigger(cardOf(screen, QStringLiteral("d2")), QStringLiteral("reverse"));
    prompt = ModuleTestFixture::awaitDialog<ReasonDialog>();
    QVERIFY(prompt);
    // Two characters once trimmed: the prompt stays, says nothing, sends nothing.
    prompt->input()->setPlainText(QStringLiteral("  ab  "));
    prompt->continueButton()->click();
    // Lets the client finish before the checks that nothing happened, so that a request sent in
    // spite of the short reason would be seen.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(prompt && prompt->isVisible());
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(f.changes().isEmpty());
    // Three: it closes and the trimmed reason goes.
    prompt->input()->setPlainText(QStringLiteral("  abc  "));
    prompt->continueButton()->click();
    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    QCOMPARE(f.bodiesTo(kDespatches + QStringLiteral("/d2/reverse-stock")),
             QStringList{R"({"confirmReverse":true,"reason":"abc"})"});
}

// Opens the editor empty, checks what it starts with, fills two lines in two different ways and
// compares the request that is posted.
void TestDespatchModule::newDraftPosted()
{
    Fixture f;
    DespatchModule *screen = f.open();
    f.server.on("POST", apiRoute(kDespatches), envelopeOk(Json{{"id", "d9"}}));
    QPointer<DespatchEditDialog> dialog = screen->openCreate();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Yeni E-İrsaliye"));
    QCOMPARE(dialog->lineCount(), 1);
    // A draft keeps at least one line, so a lone line hides its remove button. Once a second is
    // added, the first one shows it too.
    QVERIFY(dialog->lineEditor(0)->removeButton()->isHidden());
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("despatchAccount"))),
             QStringList{QString::fromUtf8("120.01 • Ada Ltd")});
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("despatchWarehouse"))),
             (QStringList{"Daha Sonra Seç", "Ana Depo", QString::fromUtf8("Şube Depo")}));
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("despatchType"))->currentData().toString(),
             QStringLiteral("SEVK"));
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("despatchProfile"))->currentData().toString(),
             QStringLiteral("TEMELIRSALIYE"));

    pick(namedPart<QComboBox>(dialog, QStringLiteral("despatchAccount")), QStringLiteral("a1"));
    // Choosing p1 fills code, name and unit from the loaded product. Nothing else types "MS-1",
    // "Masa" and "ADET", yet the posted line carries them.
    pick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
    // The decimal comma is read as such: "2,5" is posted as the number 2.5.
    dialog->lineEditor(0)->quantityField()->setText(QStringLiteral("2,5"));
    dialog->addLine();
    QCOMPARE(dialog->lineCount(), 2);
    QVERIFY(!dialog->lineEditor(0)->removeButton()->isHidden());
    // Typed without a product, this line is posted with null for product id and code and keeps the
    // defaults it opened with: unit C62 and quantity 1.
    dialog->lineEditor(1)->nameField()->setText(QStringLiteral("Montaj"));
    namedPart<PanelTextField>(dialog, QStringLiteral("despatchIssueDate"))->setText(QStringLiteral("05.03.2024"));
    dialog->saveButton()->click();

    // The dialog is deleted after a successful save, so the null pointer is the sign that the
    // answer has arrived.
    QVERIFY(waitUntil([&] { return !dialog; }));
    // The whole body is compared as text, so the order of the keys counts as well. Branch and
    // warehouse were not chosen and go as null, while the unused price and second date are left
    // out.
    QCOMPARE(f.bodiesTo(kDespatches),
             QStringList{QString::fromUtf8(
                 R"({"accountId":"a1","branchId":null,"warehouseId":null,"eDespatchType":"SEVK",)"
                 R"("profile":"TEMELIRSALIYE","currencyCode":"TRY","currencyRate":1,"lines":[{"productId":"p1",)"
                 R"("productCode":"MS-1","productName":"Masa","unitCode":"ADET","quantity":2.5},{"productId":null,)"
                 R"("productCode":null,"productName":"Montaj","unitCode":"C62","quantity":1}],"notes":[],)"
                 R"("issueDate":"2024-03-05"})")});
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QString::fromUtf8("E-İrsaliye Oluşturuldu"),
                                                QString::fromUtf8("E-İrsaliye taslağı oluşturuldu.")}));
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 2; }));
    QCOMPARE(f.queryOf(kDespatches, 1), (QStringList{"limit=100", "offset=0"}));
}

// Edits one field of a stored note and checks that what the editor cannot show is sent back
// unchanged.
void TestDespatchModule::editKeepsLaterNotes()
{
    Fixture f;
    DespatchModule *screen = f.open();
    // The editor opens on this answer, not on the row behind the card: row d1 has a single line
    // and no branch. That is why the dialog is awaited after the menu entry is run.
    f.server.on("GET", apiRoute(kDespatches + QStringLiteral("/d1")), envelopeOk(kFull));
    f.server.on("PATCH", apiRoute(kDespatches + QStringLiteral("/d1")), envelopeOk(kFull));

    trigger(cardOf(screen, QStringLiteral("d1")), QStringLiteral("edit"));
    QPointer<DespatchEditDialog> dialog = ModuleTestFixture::awaitDialog<DespatchEditDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QString::fromUtf8("E-İrsaliye Taslağını Düzenle"));
    // Three line maps and one that is not a map: three lines.
    QCOMPARE(dialog->lineCount(), 3);
    QCOMPARE(dialog->lineEditor(1)->nameField()->text(), QStringLiteral("Kablo"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("despatchIssueDate"))->text(),
             QStringLiteral("05.03.2024"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("despatchNote"))->text(),
             QStringLiteral("Kapıya teslim"));
    // A branch that is not loaded shows as company-wide and stays chosen.
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("despatchBranch"))->currentText(),
             QStringLiteral("Firma Geneli / Otomatik"));
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("despatchProfile"))->currentData().toString(),
             QStringLiteral("IDISIRSALIYE"));

    namedPart<PanelTextField>(dialog, QStringLiteral("despatchNote"))
        ->setText(QStringLiteral("Kapıya teslim, zile basın"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    const QList<RecordedRequest> patches = f.server.requestsTo("PATCH", apiRoute(kDespatches + QStringLiteral("/d1")));
    QCOMPARE(patches.size(), 1);
    const Json body = patches.front().json();
    // The field shows the first note alone. The second is kept apart and put back behind the
    // edited one; otherwise saving would erase it.
    QCOMPARE(QString::fromStdString(body["notes"].dump()),
             QString::fromUtf8(R"(["Kapıya teslim, zile basın","Sabah sevk edilecek"])"));
    // The combo shows the company-wide entry, but the body still names b9. Sending what is
    // displayed would take the note out of its branch.
    QCOMPARE(textAt(body, "branchId"), QStringLiteral("b9"));
    QCOMPARE(textAt(body, "issueDate"), QStringLiteral("2024-03-05"));
    // The line without a price sends no price.
    QCOMPARE(QString::fromStdString(body["lines"][2].dump()),
             QStringLiteral(
                 R"({"productId":null,"productCode":null,"productName":"Vida","unitCode":"C62","quantity":10})"));
    QCOMPARE(f.notifier.notices.back().title, QString::fromUtf8("E-İrsaliye Güncellendi"));
    QVERIFY(waitUntil([&] { return f.readsOf(kDespatches) == 2; }));
    QCOMPARE(f.queryOf(kDespatches, 1), (QStringList{"limit=100", "offset=0"}));
}

// Switching a line from a product to hand entry must drop the product and nothing else. The dialog
// is opened straight on a record, so no server answer is involved.
void TestDespatchModule::manualEntryKeepsTexts()
{
    Fixture f;
    Json record = kFull;
    record["lines"] = Json::parse(R"([{"productId":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET",
                                       "quantity":2,"unitPrice":"12.5"}])");
    auto *dialog = f.openDialog<DespatchEditDialog>(record);
    InvoiceLineEditor *line = dialog->lineEditor(0);
    QCOMPARE(line->productCombo()->currentText(), QStringLiteral("Masa"));
    pick(line->productCombo(), std::nullopt); // "Elle Ürün Gir"
    QCOMPARE(line->productCombo()->currentText(), QStringLiteral("Elle Ürün Gir"));
    QCOMPARE((QStringList{line->codeField()->text(), line->nameField()->text(), line->unitField()->text()}),
             (QStringList{"MS-1", "Masa", "ADET"}));
    // Takes the body from the dialog's input without saving. The price was stored as the text
    // "12.5" and goes out as the number 12.5, and the code "MS-1" stays although the product id is
    // now null.
    const Json body = despatchDraftBody(dialog->input());
    QCOMPARE(QString::fromStdString(body["lines"][0].dump()),
             QStringLiteral(R"({"productId":null,"productCode":"MS-1","productName":"Masa","unitCode":"ADET",)"
                            R"("quantity":2,"unitPrice":12.5})"));
}

void TestDespatchModule::editorRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    // A comma marks decimals and a dot thousands, so "1.250,00" would pass while "1,250.00" cannot
    // be read and is refused.
    QTest::newRow("rate written the English way") << "rate"
                                                  << "1,250.00"
                                                  << "Kur Geçersiz";
    QTest::newRow("price written the English way") << "price"
                                                   << "1,250.00" << QString::fromUtf8("İrsaliye Satırı");
    QTest::newRow("no name") << "name"
                             << "" << QString::fromUtf8("İrsaliye Satırı");
}

// Spoils one field of a record that would otherwise pass, then checks that saving warns, keeps the
// dialog open, puts the cursor in that field and sends nothing.
void TestDespatchModule::editorRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    Fixture f;
    auto *dialog = f.openDialog<DespatchEditDialog>(kFull);
    // The focus check at the end needs a window that is on screen, so the test waits for that
    // before it types.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    PanelTextField *input = field == u"rate"    ? namedPart<PanelTextField>(dialog, QStringLiteral("despatchRate"))
                            : field == u"price" ? dialog->lineEditor(0)->unitPriceField()
                                                : dialog->lineEditor(0)->nameField();
    input->setText(typed);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, title);
    QVERIFY(dialog->isVisible());
    // The focus may rest on the field itself or on the line edit inside it, and both count.
    QVERIFY(input->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == input);
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
}

void TestDespatchModule::listCutAtHundred()
{
    Fixture f;
    // The route is written out by hand to carry a total of 140, more than the limit of 100. The
    // notice must name the rows really shown, which are the five of kRows, neither 100 nor 140.
    f.server.on("GET", apiRoute(kDespatches),
                envelopeOk(Json{{"items", kRows}, {"pagination", {{"limit", 100}, {"offset", 0}, {"total", 140}}}}));
    DespatchModule *screen = f.openModule<DespatchModule>(QStringLiteral("irsaliye"));
    awaitTask(f.sales().loadDespatches());
    QVERIFY(screen->truncatedShown());
    QCOMPARE(screen->truncatedNotice()->text(), QString::fromUtf8("İlk 5 kayıt gösteriliyor; aramayı daraltın."));

    // An empty list shows the empty state.
    f.server.clearRoutes();
    // The old routes are cleared first, so the refresh can be answered only by the empty list.
    f.serveList(kDespatches, Json::array());
    screen->refreshButton()->click();
    QVERIFY(waitUntil([&] { return screen->emptyState() != nullptr; }));
    QCOMPARE(screen->emptyState()->findChildren<QLabel *>().isEmpty(), false);
    QVERIFY(labelTexts(screen->emptyState(), QString()).contains(QString::fromUtf8("E-İrsaliye bulunamadı")));
}

// The key "irsaliye" has to lead to this screen from several places: the module switch in both
// frames, the sidebar's list and the quick commands. Changing it in one of them alone fails here.
void TestDespatchModule::shellReachesTheModule()
{
    Fixture f;
    QVERIFY(f.switchShows<DespatchModule>(QStringLiteral("irsaliye")));
    QVERIFY(f.switchShows<DespatchModule>(QStringLiteral("irsaliye"), PanelFrameKind::professional));
    bool inSidebar = false;
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("irsaliye");
    QVERIFY(inSidebar);
    bool inQuickCommand = false;
    // Quick command entries name their module under "moduleKey", where the sidebar's entries use
    // "key".
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("irsaliye");
    QVERIFY(inQuickCommand);
}

void TestDespatchModule::screenshots()
{
    Fixture f;
    DespatchModule *screen = f.open();
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("despatches"), QSize(640, 900)));
    DespatchCard *card = cardOf(screen, QStringLiteral("d1"));
    auto *menu = namedPart<QMenu>(card, "despatchCardMenuList");
    auto *menuButton = namedPart<QToolButton>(card, "despatchCardMenu");
    // popup() returns at once and the test goes on, where exec() would wait inside the menu until
    // somebody closed it.
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    QVERIFY(waitUntil([&] { return menu->isVisible(); }));
    flushEvents();
    QVERIFY(saveTestPicture(menu, QStringLiteral("despatch-menu-light")));
    menu->close();
    QVERIFY(shootInBothThemes(QStringLiteral("despatch-edit-wide"),
                              [&]() -> QWidget * { return f.openDialog<DespatchEditDialog>(kFull); }));
    // The host is narrowed for the second picture of the editor and widened again afterwards, so
    // the two small dialogs are not taken in the narrow window.
    f.host.resize(620, 900);
    QVERIFY(shootInBothThemes(QStringLiteral("despatch-edit-narrow"),
                              [&]() -> QWidget * { return f.openDialog<DespatchEditDialog>(kFull); }));
    f.host.resize(1180, 900);
    // The last argument is the least number of characters, the same 3 that reasonPrompt meets with
    // "abc".
    QVERIFY(shootInBothThemes(QStringLiteral("despatch-reason"), [&]() -> QWidget * {
        auto *dialog = new ReasonDialog(&f.host, QString::fromUtf8("Stok Etkisini Geri Al"),
                                        QStringLiteral("Geri alma nedeni"), 3);
        dialog->open();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("despatch-warehouse"), [&]() -> QWidget * {
        auto *dialog = new WarehouseChoiceDialog(f.panel->core(), f.panel->sales(), &f.host);
        dialog->open();
        return dialog;
    }));
}

// The test class is defined in this .cpp, so the meta-object code that moc writes for it is
// included at the very end, after the class and outside the namespace.
KORVANE_TEST_MAIN(TestDespatchModule)

} // namespace tst_despatchmodule
#include "tst_despatchmodule.moc"
