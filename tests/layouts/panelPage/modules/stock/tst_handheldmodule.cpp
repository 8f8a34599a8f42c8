// The handheld screen and its dialogs against the workspace controller and the local server: the
// session detail by exact status, scanning (what leaves, the fields after it, a reader's double
// Enter), completion by one count rule, the prompts, the posting reversal, the barcode lookup,
// the two creation forms, a read-only user, the loading states, a session created offline that
// takes scans and is replayed under the server's id, how a new user reaches the screen, and
// pictures of the sessions, a lookup result and a count session with scans.
#include "layouts/panelPage/modules/stock/handheldDialogs.h"
#include "layouts/panelPage/modules/stock/handheldModule.h"
#include "layouts/panelPage/modules/stock/handheldSessionDialog.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_handheldmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// "Geri Al" of count posting `index`; null when that posting offers none.
QPushButton *postingReverse(const QObject *dialog, int index)
{
    // The button is searched inside the row and not in the whole dialog, so another posting's
    // button cannot be returned. Null also comes back when the row itself is absent, so a test
    // that expects null should check the rows separately, as detailByStatus() does with the
    // titles.
    auto *posting = namedRowPart<QFrame>(dialog, QStringLiteral("handheldPosting"), index);
    return posting ? posting->findChild<QPushButton *>(QStringLiteral("handheldPostingReverse")) : nullptr;
}

const QString kSessions = QStringLiteral("/companies/c1/handheld/sessions");
const QString kDevices = QStringLiteral("/companies/c1/handheld/devices");
// Built from kSessions, which has to stand above it: constants at this level are initialised in
// the order written.
const QString kH1 = kSessions + QStringLiteral("/h1");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
const QStringList kManager = {QStringLiteral("handheld.read"), QStringLiteral("handheld.manage"),
                              QStringLiteral("inventory.stock.read")};
// The reader lacks handheld.manage, the right that the tests expect behind creating, scanning,
// completing and reversing.
const QStringList kReader = {QStringLiteral("handheld.read")};

// h1 in `status` of `type`, with two scans and two count postings (one reversed) when `full`.
Json session(const QString &status, const QString &type = QStringLiteral("COUNT"), bool full = true)
{
    Json s = Json::parse(R"({"id":"h1","code":"SAY-2026-03","warehouseName":"Merkez Depo","deviceName":"El Terminali 1",
      "scans":[],"postings":[]})");
    // Status and type are copied in as given, so a test can put lower-case values before the
    // screen and see how they are matched.
    s["status"] = toStd(status);
    s["operationType"] = toStd(type);
    if (full) {
        s["scans"] = Json::parse(R"([
          {"sequenceNo":1,"productName":"Çay 500 g","productCode":"P-100","barcode":"8690001000011","quantity":12},
          {"sequenceNo":2,"productName":"Şeker 1 kg","productCode":"P-200","barcode":"8690002000028","quantity":2.5}])");
        // The first posting can be reversed and the second is already REVERSED, so one record
        // shows both cases. The second has createdAt but no postedAt.
        s["postings"] = Json::parse(R"([
          {"id":"cp1","status":"POSTED","postedAt":"2026-03-04T09:15:00Z"},
          {"id":"cp2","status":"REVERSED","createdAt":"2026-03-03T16:40:00Z"}])");
    }
    return s;
}

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

const Json kWarehouses = Json::parse(R"([{"id":"w1","name":"Merkez Depo"},{"id":"w2","name":"Anadolu Depo"}])");
// One ACTIVE and one PASSIVE device: the device list shows both as cards, while the session form
// may offer the first alone.
const Json kDeviceRows = Json::parse(R"([
  {"id":"d1","code":"HT-1","name":"El Terminali 1","warehouseName":"Merkez Depo","status":"ACTIVE"},
  {"id":"d2","code":"HT-2","name":"Eski Okuyucu","status":"PASSIVE"}])");

// setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
// the signal is emitted by hand to reach code that listens to it. When the value is not in the
// list, QVERIFY2 records the failure and leaves this helper, not the calling test.
void choose(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Gives the texts the user sees, in list order; choose() works with the data values behind them.
QStringList comboValues(const QComboBox *combo)
{
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values.append(combo->itemText(i));
    return values;
}

// Cuts the API prefix by its length, so that a recorded path can be compared with constants such
// as kSessions.
QString pathOf(const RecordedRequest &request) { return QString::fromLatin1(request.rawPath).mid(kApiPath.size()); }

HandheldSessionList *sessionsOf(const HandheldModule *screen)
{
    // The screen hands out its tabs under a common type, and the cast gives null if this tab holds
    // something else.
    return qobject_cast<HandheldSessionList *>(screen->list(HandheldTab::Sessions));
}
HandheldDeviceList *devicesOf(const HandheldModule *screen)
{
    return qobject_cast<HandheldDeviceList *>(screen->list(HandheldTab::Devices));
}
HandheldLookup *lookupOf(const HandheldModule *screen) { return namedPart<HandheldLookup>(screen, "handheldLookup"); }

// The common ground of the tests: a panel with the given rights, whose warehouses and devices are
// put straight into its state. As no request is made for them, the tests can count reads of the
// devices from zero. A test calls screen() first, then detail() with prepared answers, or
// openDetail() when the routes are already set or the server is stopped.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->core().warehouses.assign(listOf(kWarehouses));
        panel->stock().handheldDevices.assign(listOf(kDeviceRows));
    }

    HandheldModule *screen()
    {
        panel->core().activeModuleKey.set(QStringLiteral("barkod"));
        return openModule<HandheldModule>(QStringLiteral("barkod"));
    }

    // The session's detail over `record`; the session's later reads answer `later` in turn (the
    // server queues a route's answers in the order given, the last one staying).
    HandheldSessionDialog *detail(HandheldModule *screen, const Json &record, const std::vector<Json> &later = {})
    {
        // The route is made from the record's own id, the same id that is opened below, so the
        // answer and the request cannot drift apart.
        const QString route = apiRoute(kSessions + u'/' + toQString(jsonText(jsonMember(record, "id"))));
        server.on("GET", route, envelopeOk(record));
        for (const Json &next : later)
            server.on("GET", route, envelopeOk(next));
        return openDetail(screen, toQString(jsonText(jsonMember(record, "id"))));
    }

    // Gives null when the list opens no dialog or the first read does not finish in time, so
    // callers check the result before using it.
    HandheldSessionDialog *openDetail(HandheldModule *screen, const QString &id)
    {
        HandheldSessionDialog *dialog = sessionsOf(screen)->openDetail(id);
        if (!dialog)
            return nullptr;
        // Set before a button can be pressed, so that questions for a reason are answered from the
        // test's list and no real prompt waits for input.
        dialog->usePrompter(&prompter);
        if (!waitUntil([&] { return !dialog->loading(); }))
            return nullptr;
        flushEvents(); // the rows of the read are shown on the next turn of the loop
        return dialog;
    }
};

} // namespace

// Drives the real screen and dialogs through their fields and buttons, while the server, the
// confirmer and the prompter answer from scripts. The usual course is to open the screen, queue
// the answers, act, wait for a state and then compare the recorded requests, the notices and what
// is shown. The server gives a route's answers in turn, so their order has to follow the order of
// the actions. Checks that nothing was sent first wait for the client or dialog to settle.
class TestHandheldModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    // Runs after each test function, also after one that failed halfway, so a dialog left open by
    // an early return does not reach the next test.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void detailByStatus_data();
    void detailByStatus();
    void scanSendsAndReadsAgain();
    void scanIgnoresWhatCannotLeave_data();
    void scanIgnoresWhatCannotLeave();
    void doubleEnterWhileSendingSendsOnce();
    void completionAsksByOneCountRule_data();
    void completionAsksByOneCountRule();
    void promptsNeedTwoCharactersAndSendReasons();
    void lookupQueriesAndForgets();
    void createDevice();
    void createSession();
    void readOnlyUserAndLoadingStates();
    void offlineSessionTakesScansAndReplays();
    void reachedFromSidebarQuickCommandAndSwitch();
    void screenshots();
};

void TestHandheldModule::detailByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("scanRow");
    QTest::newRow("open count") << "OPEN"
                                << "COUNT" << true << QStringList{"Oturumu İptal Et", "Sayımı Stoklara İşle", "Kapat"}
                                << true;
    // The operation type is matched in any case, unlike the status: "open" further down leaves
    // nothing but "Kapat".
    QTest::newRow("open count in lower case")
        << "OPEN"
        << "count" << true << QStringList{"Oturumu İptal Et", "Sayımı Stoklara İşle", "Kapat"} << true;
    QTest::newRow("open picking") << "OPEN"
                                  << "PICK" << true << QStringList{"Oturumu İptal Et", "Oturumu Tamamla", "Kapat"}
                                  << true;
    QTest::newRow("completed") << "COMPLETED"
                               << "COUNT" << true << QStringList{"Arşivle", "Kapat"} << false;
    // A reversed session is treated like a completed or cancelled one: it can be archived, but
    // takes no more scans.
    QTest::newRow("reversed") << "REVERSED"
                              << "COUNT" << true << QStringList{"Arşivle", "Kapat"} << false;
    QTest::newRow("cancelled") << "CANCELLED"
                               << "PICK" << true << QStringList{"Arşivle", "Kapat"} << false;
    QTest::newRow("archived") << "ARCHIVED"
                              << "COUNT" << true << QStringList{"Kapat"} << false;
    QTest::newRow("open in lower case") << "open"
                                        << "COUNT" << true << QStringList{"Kapat"} << false;
    // The record is the same as in the first row; without the manage right the scan row and both
    // action buttons go.
    QTest::newRow("read-only user") << "OPEN"
                                    << "COUNT" << false << QStringList{"Kapat"} << false;
}

// Buttons and the scan row by the session's exact status; "Geri Al" only on the posting not yet
// REVERSED, for a manager, whatever the session's status.
void TestHandheldModule::detailByStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(bool, manage);
    QFETCH(QStringList, buttons);
    QFETCH(bool, scanRow);
    // The manage column becomes the user's rights here, so the row tests the screen's own reading
    // of them and not a flag passed in.
    Fixture f(manage ? kManager : kReader);
    HandheldModule *screen = f.screen();
    HandheldSessionDialog *dialog = f.detail(screen, session(status, type));
    QVERIFY(dialog);
    QCOMPARE(dialog->buttonTexts(), buttons);
    QCOMPARE(dialog->barcodeField()->isVisibleTo(dialog), scanRow);
    // The first posting is POSTED, so its button depends on the right alone; the second is
    // REVERSED and offers none even to a manager.
    QCOMPARE(postingReverse(dialog, 0) != nullptr, manage);
    QVERIFY(!postingReverse(dialog, 1));
    // Two scans, then two postings, in record order. This also proves that the second posting has
    // a row, which the null from postingReverse() could not tell.
    QCOMPARE(labelTexts(dialog, QStringLiteral("handheldRowTitle")),
             (QStringList{"Çay 500 g", "Şeker 1 kg", "Sayım Kaydı • POSTED", "Sayım Kaydı • REVERSED"}));
    // The button exists in the open rows for a manager, and there the record has two scans, so it
    // must be enabled. In the other rows there is nothing to check.
    if (QPushButton *complete = dialog->button(QStringLiteral("complete")))
        QVERIFY(complete->isEnabled());
}

// "2,5" goes as 2.5 with the trimmed barcode; afterwards the barcode is empty, the quantity
// reads "1" and the session is read again, showing the server's new scan.
void TestHandheldModule::scanSendsAndReadsAgain()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    // What the server will hold after the scan. It is queued as the second answer, so it appears
    // only if the dialog reads the session again.
    Json after = session(QStringLiteral("OPEN"), QStringLiteral("COUNT"), false);
    after["scans"] = Json::parse(R"([{"sequenceNo":1,"productName":"Çay 500 g","productCode":"P-100",
      "barcode":"8690001000011","quantity":2.5}])");
    HandheldSessionDialog *dialog =
        f.detail(screen, session(QStringLiteral("OPEN"), QStringLiteral("COUNT"), false), {after});
    QVERIFY(dialog);
    // A session without scans shows the button but keeps it off; the same button is checked again
    // after the scan.
    QVERIFY(!dialog->button(QStringLiteral("complete"))->isEnabled()); // no scans yet
    QVERIFY(waitUntil([&] { return dialog->barcodeField()->lineEdit()->hasFocus(); }));
    // The answer to the scan holds just an id, so the product shown afterwards must come from the
    // second read.
    f.server.on("POST", apiRoute(kH1 + QStringLiteral("/scans")), envelopeOk(Json{{"id", "s1"}}));

    dialog->barcodeField()->setText(QStringLiteral("  8690001000011 "));
    dialog->quantityField()->setText(QStringLiteral("2,5"));
    QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
    // Waiting for the end of the sending alone would be too early, as the new scan arrives with
    // the read that follows it.
    QVERIFY(waitUntil([&] { return !dialog->scanning() && dialog->texts().scans.size() == 1; }));
    QCOMPARE(f.bodiesTo(kH1 + QStringLiteral("/scans")),
             QStringList{R"({"barcode":"8690001000011","quantity":2.5,"metadata":{}})"});
    QCOMPARE(dialog->barcodeField()->text(), QString());
    QCOMPARE(dialog->quantityField()->text(), QStringLiteral("1"));
    // One read for opening and one after the scan; a third would mean the dialog asks more often
    // than it needs to.
    QCOMPARE(f.readsOf(kH1), 2);
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Barkod Okutuldu"));
    QVERIFY(dialog->button(QStringLiteral("complete"))->isEnabled());
    // The focus stays in the barcode field for the next code.
    QVERIFY(dialog->barcodeField()->lineEdit()->hasFocus());
}

// Each row has one entry that cannot be sent: a barcode of blanks, or a quantity that is not a
// number above zero.
void TestHandheldModule::scanIgnoresWhatCannotLeave_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("blank barcode") << "   "
                                   << "1";
    QTest::newRow("zero") << "8690001"
                          << "0";
    QTest::newRow("negative") << "8690001"
                              << "-2";
    QTest::newRow("letters") << "8690001"
                             << "iki";
}

void TestHandheldModule::scanIgnoresWhatCannotLeave()
{
    QFETCH(QString, barcode);
    QFETCH(QString, quantity);
    Fixture f;
    HandheldModule *screen = f.screen();
    HandheldSessionDialog *dialog = f.detail(screen, session(QStringLiteral("OPEN")));
    QVERIFY(dialog);
    dialog->barcodeField()->setText(barcode);
    dialog->quantityField()->setText(quantity);
    QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
    // Both ways of sending are tried, Enter in the field and the button, since either could skip
    // the check.
    dialog->addButton()->click();
    // A request is sent asynchronously, so an empty list of changes proves something only after
    // the client has come to rest.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    // The input is passed over in silence, and the barcode below is kept, so the user can correct
    // the entry without scanning again.
    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(dialog->barcodeField()->text(), barcode);
    // The quantity field takes no letters at all; what it holds stays.
    QCOMPARE(dialog->quantityField()->text(), quantity == QLatin1String("iki") ? QString() : quantity);
}

// A reader that sends Enter twice while the first scan is unanswered counts one unit; a scan
// typed again after the answer is a second, honest unit.
void TestHandheldModule::doubleEnterWhileSendingSendsOnce()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    HandheldSessionDialog *dialog = f.detail(screen, session(QStringLiteral("OPEN")));
    QVERIFY(dialog);
    // The answer is held back under a tag until the test releases it, which keeps the dialog in
    // its sending state long enough for the second Enter.
    ScriptedAnswer held = envelopeOk(Json{{"id", "s1"}});
    held.holdTag = QStringLiteral("scan");
    f.server.on("POST", apiRoute(kH1 + QStringLiteral("/scans")), held);
    dialog->barcodeField()->setText(QStringLiteral("8690001000011"));
    QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return dialog->scanning(); }));
    // The button is off while a scan is under way, but Enter comes from the field and does not
    // pass through the button, so it is tried separately.
    QVERIFY(!dialog->addButton()->isEnabled());
    QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.server.countTo("POST", apiRoute(kH1 + QStringLiteral("/scans"))) == 1; }));
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    // release() gives the number of answers let go; 1 confirms that a single request was waiting.
    QCOMPARE(f.server.release(QStringLiteral("scan")), 1);
    QVERIFY(waitUntil([&] { return !dialog->scanning(); }));
    QCOMPARE(f.changes().size(), 1);

    // A second answer for the same route, for the scan that follows. The same barcode is typed on
    // purpose, so that it differs from the first scan by nothing but the moment.
    f.server.on("POST", apiRoute(kH1 + QStringLiteral("/scans")), envelopeOk(Json{{"id", "s2"}}));
    dialog->barcodeField()->setText(QStringLiteral("8690001000011"));
    QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] {
        // Released on every turn of the wait, so the second scan is not left hanging if it too is
        // answered under the held tag.
        f.server.release(QStringLiteral("scan"));
        return f.changes().size() == 2 && !dialog->scanning();
    }));
    const QList<RecordedRequest> sent = f.changes();
    // A repeated key would present the second scan as a retry of the first, and a server that
    // honours such keys would count one unit instead of two.
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
}

void TestHandheldModule::completionAsksByOneCountRule_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("postingKey");
    QTest::addColumn<QString>("notice");
    QTest::newRow("count") << "COUNT"
                           << "Sayımı Stoklara İşle"
                           << "Sayımı İşle" << true << "Sayım Stoklara İşlendi";
    // The lower-case type must reach the same question, body and notice as COUNT, or the user
    // would be asked one thing and the server told another.
    QTest::newRow("count in lower case") << "count"
                                         << "Sayımı Stoklara İşle"
                                         << "Sayımı İşle" << true << "Sayım Stoklara İşlendi";
    QTest::newRow("picking") << "PICK"
                             << "Tarama Oturumunu Tamamla"
                             << "Tamamla" << false << "Tarama Oturumu Tamamlandı";
    // Receiving goods completes like picking: no posting key is sent and no balances are read.
    QTest::newRow("goods receipt") << "RECEIVE"
                                   << "Tarama Oturumunu Tamamla"
                                   << "Tamamla" << false << "Tarama Oturumu Tamamlandı";
}

// The question, the button and the body agree; declined first (nothing sent), then confirmed:
// the session is read again and a count reads the balances.
void TestHandheldModule::completionAsksByOneCountRule()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, confirm);
    QFETCH(bool, postingKey);
    QFETCH(QString, notice);
    Fixture f;
    HandheldModule *screen = f.screen();
    // The second answer has the status COMPLETED. The reply to the completion itself carries just
    // an id, so the change of state shown comes from reading the session again.
    HandheldSessionDialog *dialog =
        f.detail(screen, session(QStringLiteral("OPEN"), type), {session(QStringLiteral("COMPLETED"), type)});
    QVERIFY(dialog);
    f.server.on("POST", apiRoute(kH1 + QStringLiteral("/complete")), envelopeOk(Json{{"id", "h1"}}));
    // One answer for each click below: the first declines and the second accepts.
    f.confirmer.answers = {false, true};
    dialog->button(QStringLiteral("complete"))->click();
    // The wait for busy() to end makes the next check meaningful, as a request sent after the
    // refusal would still be under way before that.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && !dialog->busy(); }));
    QVERIFY(f.changes().isEmpty());
    dialog->button(QStringLiteral("complete"))->click();
    QVERIFY(waitUntil([&] { return dialog->texts().status == QLatin1String("COMPLETED") && !dialog->busy(); }));
    const ConfirmRequest &asked = f.confirmer.asked.back();
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.confirmText, confirm);
    const Json body = f.changes().front().json();
    // The key names are compared and not the values. A postingKey goes along when the count is to
    // change stock, and is absent altogether otherwise, not null.
    QCOMPARE(keysOf(body), (postingKey ? QStringList{"note", "postingKey"} : QStringList{"note"}));
    QCOMPARE(f.notifier.notices.back().title, notice);
    QCOMPARE(dialog->buttonTexts(), (QStringList{"Arşivle", "Kapat"}));
    QVERIFY(waitUntil([&] { return f.readsOf(kSessions) >= 1; }));
    // A read of the balances could still be on its way here. For picking the expected number is 0,
    // which would pass too early without this wait.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kBalances), postingKey ? 1 : 0);
}

// Closed or one letter among blanks: nothing sent. Then a cancel reason, an archive note and a
// posting reversal each go trimmed as `reason`, and each success reads the session again.
void TestHandheldModule::promptsNeedTwoCharactersAndSendReasons()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    // The three later answers stand in the order of the actions below: posting reversed, session
    // cancelled, session archived. Changing the order of the clicks means changing this list too.
    Json reversed = session(QStringLiteral("OPEN"));
    reversed["postings"][0]["status"] = "REVERSED";
    HandheldSessionDialog *dialog =
        f.detail(screen, session(QStringLiteral("OPEN")),
                 {reversed, session(QStringLiteral("CANCELLED")), session(QStringLiteral("ARCHIVED"))});
    QVERIFY(dialog);
    // A prompt that is closed gives nullopt; " a " is three characters long but one after
    // trimming, which is below the minimum of two. The third answer closes the prompt of the
    // reversal.
    f.prompter.answers = {std::nullopt, QStringLiteral(" a "), std::nullopt};
    dialog->button(QStringLiteral("cancel"))->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 1 && !dialog->busy(); }));
    dialog->button(QStringLiteral("cancel"))->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 2 && !dialog->busy(); }));
    postingReverse(dialog, 0)->click();
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 3 && !dialog->busy(); }));
    QVERIFY(f.changes().isEmpty());

    // One answer for any POST is enough, since the paths are compared at the end. It is set only
    // now, after the part in which nothing may be sent.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "h1"}}));
    f.prompter.answers = {QStringLiteral("  Yanlış sayım  ")};
    postingReverse(dialog, 0)->click();
    QVERIFY(waitUntil([&] { return !dialog->busy() && f.changes().size() == 1; }));
    // The button goes when the session read again shows the posting as REVERSED. Waiting for that
    // also uses up the queued answer before the next action needs its own.
    QVERIFY(waitUntil([&] { return !postingReverse(dialog, 0); })); // gone once REVERSED
    // Exactly two characters, the shortest reason that is accepted.
    f.prompter.answers = {QStringLiteral("ok")};
    dialog->button(QStringLiteral("cancel"))->click();
    QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->texts().status == QLatin1String("CANCELLED"); }));
    f.prompter.answers = {QStringLiteral(" Dönem kapandı ")};
    dialog->button(QStringLiteral("archive"))->click();
    QVERIFY(waitUntil([&] { return !dialog->busy() && dialog->texts().status == QLatin1String("ARCHIVED"); }));

    QStringList asked;
    for (const TextPromptRequest &request : f.prompter.asked) {
        QCOMPARE(request.minimumLength, 2); // the prompt stays open below it
        asked.append(request.title + u'|' + request.label + u'|' + request.confirmText);
    }
    // Six prompts were shown. The first two were the refused cancellations and are skipped; the
    // four left are the closed reversal, the confirmed reversal, the cancellation and the
    // archiving.
    QCOMPARE(asked.mid(2),
             (QStringList{"Sayım Etkisini Geri Al|Geri Alma Nedeni *|Geri Al",
                          "Sayım Etkisini Geri Al|Geri Alma Nedeni *|Geri Al",
                          "Oturumu İptal Et|İptal Nedeni *|İptal Et", "Oturumu Arşivle|Arşiv Notu *|Arşivle"}));
    QStringList sent;
    for (const RecordedRequest &request : f.changes())
        sent.append(pathOf(request) + u' ' + QString::fromUtf8(request.body));
    // Three requests for six prompts, in the order of the clicks. The blanks around the reasons
    // are gone, and the archive note also travels under the key "reason".
    QCOMPARE(sent, (QStringList{kH1 + R"(/postings/cp1/reverse {"reason":"Yanlış sayım"})",
                                kH1 + R"(/cancel {"reason":"ok"})", kH1 + R"(/archive {"reason":"Dönem kapandı"})"}));
    QCOMPARE(dialog->buttonTexts(), QStringList{"Kapat"});
}

// Without a warehouse no `warehouseId`; with one, it goes along. A failed lookup removes the
// last result; a result without stock shows no divider; leaving the tab forgets the result.
void TestHandheldModule::lookupQueriesAndForgets()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    screen->choose(HandheldTab::Barcode);
    HandheldLookup *lookup = lookupOf(screen);
    // The tab puts the focus in the barcode field, so that a reader can be used at once without a
    // click.
    QVERIFY(waitUntil([&] { return lookup->barcodeField()->lineEdit()->hasFocus(); }));
    QCOMPARE(comboValues(lookup->warehouseCombo()),
             (QStringList{"Sadece ürün sorgula", "Merkez Depo", "Anadolu Depo"}));
    // The barcode is part of the path, so the four searches below share one route and take its
    // four answers in turn.
    const QString route = QStringLiteral("/companies/c1/handheld/barcodes/8690001000011");
    // The answers in turn: a product alone, the same with stock, a refusal, a product again.
    f.server.on("GET", apiRoute(route),
                envelopeOk(Json::parse(R"({"product":{"productCode":"P-100","productName":"Çay 500 g",
                  "barcode":"8690001000011","unitName":"Adet"}})")));
    f.server.on("GET", apiRoute(route),
                envelopeOk(Json::parse(R"({"product":{"productCode":"P-100","productName":"Çay 500 g"},
                  "stock":{"quantity":12,"reservedQuantity":2,"availableQuantity":10}})")));
    f.server.on("GET", apiRoute(route), envelopeFail(404, "NOT_FOUND", "Barkod bulunamadı."));
    f.server.on("GET", apiRoute(route), envelopeOk(Json::parse(R"({"product":{"productCode":"P-100"}})")));
    lookup->barcodeField()->setText(QStringLiteral("8690001000011"));
    QTest::keyClick(lookup->barcodeField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return lookup->resultTexts().has_value() && !lookup->searching(); }));
    // No warehouse means no query at all, not an empty warehouseId.
    QCOMPARE(f.queryOf(route), QStringList{});
    QCOMPARE(lookup->resultTexts()->title, QStringLiteral("P-100 • Çay 500 g"));
    QVERIFY(!lookup->resultCard()->findChild<QFrame *>(QStringLiteral("handheldLookupDivider")));
    QCOMPARE(lookup->barcodeField()->text(), QStringLiteral("8690001000011")); // stays in the field

    // Choosing the warehouse does not search by itself here; the button below does, and index 1
    // then reads the query of the second request.
    choose(lookup->warehouseCombo(), QStringLiteral("w1"));
    lookup->searchButton()->click();
    QVERIFY(waitUntil([&] { return lookup->resultTexts() && lookup->resultTexts()->hasStock; }));
    QCOMPARE(f.queryOf(route, 1), QStringList{"warehouseId=w1"});
    flushEvents(); // the result's rows are shown on the next turn of the loop
    QCOMPARE(labelTexts(lookup, QStringLiteral("handheldLookupStock")),
             (QStringList{"Mevcut: 12", "Rezerve: 2", "Kullanılabilir: 10"}));

    // Takes the third answer, the 404. The result with stock must go, or its numbers would stand
    // beside a barcode that was not found.
    QTest::keyClick(lookup->barcodeField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !lookup->resultTexts() && !lookup->searching(); }));
    QVERIFY(!lookup->resultCard()->isVisible());
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);

    // A fresh result is needed first, as the failed search has already removed the last one and
    // the tab change would have nothing to forget.
    lookup->searchButton()->click();
    QVERIFY(waitUntil([&] { return lookup->resultTexts().has_value(); }));
    namedPart<QPushButton>(screen, "handheldTab_sessions")->click();
    namedPart<QPushButton>(screen, "handheldTab_barcode")->click();
    // Read right after the clicks without waiting: the result is dropped by the change of tab
    // itself, not by a later request.
    QVERIFY(!lookup->result());
}

// "Kaydet" with the name blank names it ("Eksik Bilgi") and sends nothing; filled, the body goes
// in its key order and the devices are read again.
void TestHandheldModule::createDevice()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    screen->choose(HandheldTab::Devices);
    // The two cards come from the rows the fixture put in place, the PASSIVE device included,
    // before any read of the devices.
    QCOMPARE(devicesOf(screen)->cards().size(), std::size_t(2));
    // QPointer turns null when the dialog is deleted, which is how the test sees below that it
    // closed after saving.
    QPointer<HandheldDeviceDialog> dialog = devicesOf(screen)->openCreate();
    QCOMPARE(comboValues(namedCombo(dialog, "handheldDeviceWarehouse")),
             (QStringList{"Depo bağlama", "Merkez Depo", "Anadolu Depo"}));
    namedField(dialog, "handheldDeviceCode")->setText(QStringLiteral(" HT-3 "));
    // The code is filled but the name is not, so the message must name the missing name. The
    // dialog stays open with what was typed.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Eksik Bilgi"));
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Cihaz adı zorunludur."));
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());

    f.server.on("POST", apiRoute(kDevices), envelopeOk(Json{{"id", "d3"}}));
    namedField(dialog, "handheldDeviceName")->setText(QStringLiteral("Sabit Okuyucu"));
    choose(namedCombo(dialog, "handheldDeviceWarehouse"), QStringLiteral("w2"));
    // A reference of blanks is sent as null, as the body below shows, while the blanks around the
    // code are merely cut off.
    namedField(dialog, "handheldDeviceReference")->setText(QStringLiteral("  "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.bodiesTo(kDevices), QStringList{R"({"branchId":null,"defaultWarehouseId":"w2","code":"HT-3",)"
                                               R"("name":"Sabit Okuyucu","deviceRef":null,"metadata":{}})"});
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("El Terminali Kaydedildi"));
    // The fixture filled the devices without a request, so this one read is the one that follows
    // the saving.
    QVERIFY(waitUntil([&] { return f.readsOf(kDevices) == 1; }));
}

// Without a warehouse: "Eksik Bilgi" / "Oturum kodu ve depo zorunludur.". Only ACTIVE devices
// are offered, and choosing one leaves the warehouse unchosen.
void TestHandheldModule::createSession()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    QPointer<HandheldSessionCreateDialog> dialog = sessionsOf(screen)->openCreate();
    QCOMPARE(comboValues(namedCombo(dialog, "handheldSessionOperation")),
             (QStringList{"Stok Sayımı", "Toplama / Çıkış Hazırlığı", "Mal Kabul Tarama"}));
    QCOMPARE(comboValues(namedCombo(dialog, "handheldSessionDevice")),
             (QStringList{"Cihaz bağlama", "El Terminali 1"}));
    // Index -1 means no warehouse is preselected, so the user has to choose one; the stock that a
    // count changes depends on it.
    QCOMPARE(namedCombo(dialog, "handheldSessionWarehouse")->currentIndex(), -1);
    namedField(dialog, "handheldSessionCode")->setText(QStringLiteral("TOP-7"));
    choose(namedCombo(dialog, "handheldSessionDevice"), QStringLiteral("d1")); // its default warehouse is Merkez Depo
    QCOMPARE(namedCombo(dialog, "handheldSessionWarehouse")->currentIndex(), -1);
    // Code and device are set and the warehouse is the one thing missing, so the refusal can come
    // from nothing else.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Eksik Bilgi"));
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Oturum kodu ve depo zorunludur."));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(f.changes().isEmpty());

    f.server.on("POST", apiRoute(kSessions), envelopeOk(Json{{"id", "h2"}}));
    // The combo shows Turkish names, but the value behind the choice is what goes out as
    // operationType.
    choose(namedCombo(dialog, "handheldSessionOperation"), QStringLiteral("PICK"));
    choose(namedCombo(dialog, "handheldSessionWarehouse"), QStringLiteral("w2"));
    namedField(dialog, "handheldSessionNote")->setText(QStringLiteral(" Raf A "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    // The device and the warehouse go separately: d1 belongs to Merkez Depo, yet the chosen w2 is
    // sent. The keys the form has no entry for are present as null.
    QCOMPARE(f.bodiesTo(kSessions),
             QStringList{R"({"branchId":null,"warehouseId":"w2","deviceId":"d1","operationType":"PICK","code":"TOP-7",)"
                         R"("referenceType":null,"referenceId":null,"note":"Raf A","metadata":{}})"});
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Tarama Oturumu Açıldı"));
}

// A reader sees no create buttons yet opens details; "Yenile" is off while reading; an empty list
// shows the loading state while read, listed sessions stay on screen during a reload.
void TestHandheldModule::readOnlyUserAndLoadingStates()
{
    Fixture f(kReader);
    HandheldModule *screen = f.screen();
    QVERIFY(!sessionsOf(screen)->createButton()->isVisibleTo(screen));
    screen->choose(HandheldTab::Devices);
    QVERIFY(!devicesOf(screen)->createButton()->isVisibleTo(screen));
    screen->choose(HandheldTab::Sessions);

    // Two held answers for two reads, each under its own tag, so the test can look at the screen
    // in the middle of the first load and again in the middle of the reload.
    f.serveList(kSessions, Json::array({session(QStringLiteral("OPEN"))}), QStringLiteral("sessions"));
    f.serveList(kSessions, Json::array({session(QStringLiteral("OPEN"))}), QStringLiteral("again"));
    namedPart<QToolButton>(screen, "handheldRefresh")->click();
    QVERIFY(waitUntil([&] { return f.stock().handheldLoading.get(); }));
    QVERIFY(!namedPart<QToolButton>(screen, "handheldRefresh")->isEnabled());
    QVERIFY(sessionsOf(screen)->loadingState());
    // The devices are read while the answer for the sessions is still held, so the refresh does
    // not wait for one list before asking for the other.
    QVERIFY(waitUntil([&] { return f.readsOf(kDevices) == 1; }));
    f.server.release(QStringLiteral("sessions"));
    QVERIFY(waitUntil([&] { return sessionsOf(screen)->cards().size() == 1 && !f.stock().handheldLoading.get(); }));
    QVERIFY(namedPart<QToolButton>(screen, "handheldRefresh")->isEnabled());

    // The list now has a card. The same load must leave it in place, where the empty list before
    // showed the loading state.
    screen->refresh();
    QVERIFY(waitUntil([&] { return f.stock().handheldLoading.get(); }));
    QCOMPARE(sessionsOf(screen)->cards().size(), std::size_t(1));
    QVERIFY(!sessionsOf(screen)->loadingState());
    f.server.release(QStringLiteral("again"));

    HandheldSessionCard *card = sessionsOf(screen)->cards().front();
    QCOMPARE(card->texts().title, QStringLiteral("SAY-2026-03 • Stok Sayımı"));
    f.server.on("GET", apiRoute(kH1), envelopeOk(session(QStringLiteral("OPEN"))));
    card->detailButton()->click();
    HandheldSessionDialog *dialog = ModuleTestFixture::awaitDialog<HandheldSessionDialog>();
    QVERIFY(dialog);
    QVERIFY(waitUntil([&] { return !dialog->loading(); }));
    // The card's button opens the detail for a reader too, but an OPEN session then offers nothing
    // except closing.
    QCOMPARE(dialog->buttonTexts(), QStringList{"Kapat"});
}

// With the server stopped: the session made in the form is listed OPEN under its local id, its
// detail offers the scan row, each scan tells the queued notice and shows in the session read
// again; back online, the replay sends the session and both equal scans under the server's id,
// each with the key it was kept with.
void TestHandheldModule::offlineSessionTakesScansAndReplays()
{
    Fixture f;
    HandheldModule *screen = f.screen();
    // Read while the server still answers, so that the cache holds a list to which the offline
    // session can be added.
    awaitTask(f.stock().loadHandheldSessions()); // an empty list in the cache
    f.goOffline();

    QPointer<HandheldSessionCreateDialog> create = sessionsOf(screen)->openCreate();
    namedField(create, "handheldSessionCode")->setText(QStringLiteral("SAY-9"));
    choose(namedCombo(create, "handheldSessionWarehouse"), QStringLiteral("w1"));
    create->saveButton()->click();
    QVERIFY(waitUntil([&] { return !create; }));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] { return sessionsOf(screen)->cards().size() == 1; }));
    const HandheldSessionCardTexts card = sessionsOf(screen)->cards().front()->texts();
    // The local id marks the session as not yet known to the server. The scans below are kept
    // against it until the replay learns the real one.
    QVERIFY(card.id.startsWith(QLatin1String("offline:")));
    QCOMPARE(card.status, QStringLiteral("Açık"));

    // No answer is prepared for this id: the server is stopped, so the detail has to come from
    // what is kept locally.
    HandheldSessionDialog *dialog = f.openDetail(screen, card.id);
    QVERIFY(dialog);
    QCOMPARE(dialog->texts().status, QStringLiteral("OPEN"));
    QVERIFY(dialog->barcodeField()->isVisibleTo(dialog));
    // The same barcode twice on purpose. Both scans must be kept, as two equal units are not a
    // repetition of one; the count rises from 1 to 2.
    for (int scan = 1; scan <= 2; ++scan) {
        dialog->barcodeField()->setText(QStringLiteral("8690001000011"));
        QTest::keyClick(dialog->barcodeField()->lineEdit(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !dialog->scanning() && dialog->texts().scans.size() == std::size_t(scan); }));
        QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    }
    QCOMPARE(dialog->texts().scansHeading, QStringLiteral("Taramalar (2)"));

    const std::vector<Json> kept = awaitTask(f.api->offlineRecentMutations(10));
    // One session and two scans.
    QCOMPARE(kept.size(), std::size_t(3));
    QStringList keys;
    // The recent changes come newest first, so they are walked backwards to get the keys in the
    // order the user made the changes.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        keys.append(textAt(*it, "idempotency_key"));

    // The earlier answers are dropped, so that the replay meets the routes set here. The scans are
    // accepted under h7 and no POST route exists for the local id.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(kSessions), envelopeOk(Json{{"id", "h7"}, {"status", "OPEN"}}));
    f.server.on("POST", apiRoute(kSessions + QStringLiteral("/h7/scans")), envelopeOk(Json{{"id", "s1"}}));
    QVERIFY(f.server.resumeListening());
    // Moves the test's clock on by five seconds without waiting in real time.
    f.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList paths;
    QStringList replayedKeys;
    for (const RecordedRequest &request : f.changes()) {
        paths.append(pathOf(request));
        replayedKeys.append(QString::fromLatin1(request.header("Idempotency-Key")));
    }
    // The session goes first because its answer brings the id h7, which then takes the place of
    // the local id in the paths of both scans.
    QCOMPARE(paths, (QStringList{kSessions, kSessions + QStringLiteral("/h7/scans"),
                                 kSessions + QStringLiteral("/h7/scans")}));
    // Sending under the kept keys lets the server recognise a change that it has already received,
    // even when the replay runs again.
    QCOMPARE(replayedKeys, keys);
}

void TestHandheldModule::reachedFromSidebarQuickCommandAndSwitch()
{
    Fixture f;
    // The module is opened by its key in the default frame and then in the professional one, as
    // both have to know it.
    QVERIFY(f.switchShows<HandheldModule>(QStringLiteral("barkod")));
    QVERIFY(f.switchShows<HandheldModule>(QStringLiteral("barkod"), PanelFrameKind::professional));
    QVERIFY(
        reachedFromSidebarAndQuickCommand<HandheldModule>(f, QStringLiteral("barkod"), QStringLiteral("el terminali")));
}

void TestHandheldModule::screenshots()
{
    // The records are shaped for the pictures: a picking session without a device beside an open
    // count, so that the list shows both kinds. scanCount is set by hand; for the open count it
    // agrees with the two scans in the record.
    Fixture f;
    Json pick = session(QStringLiteral("COMPLETED"), QStringLiteral("PICK"), false);
    pick["id"] = "h2";
    pick["code"] = "TOP-0412";
    pick["scanCount"] = 18;
    pick["deviceName"] = nullptr;
    Json open = session(QStringLiteral("OPEN"));
    open["scanCount"] = 2;
    f.serveList(kSessions, Json::array({open, pick}));
    HandheldModule *screen = f.screen();
    awaitTask(f.stock().loadHandheldSessions());
    QVERIFY(waitUntil([&] { return sessionsOf(screen)->cards().size() == 2; }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("handheld-sessions"), QSize(640, 900)));

    screen->choose(HandheldTab::Barcode);
    // The numbers fit together as they would on a real screen: 120 in stock less 15 reserved
    // leaves 105 available.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/handheld/barcodes/8690001000011")),
                envelopeOk(Json::parse(R"({"product":{"productCode":"P-100","productName":"Çay 500 g",
                  "barcode":"8690001000011","unitName":"Adet"},
                  "stock":{"quantity":120,"reservedQuantity":15,"availableQuantity":105}})")));
    lookupOf(screen)->barcodeField()->setText(QStringLiteral("8690001000011"));
    choose(lookupOf(screen)->warehouseCombo(), QStringLiteral("w1"));
    lookupOf(screen)->searchButton()->click();
    QVERIFY(waitUntil([&] { return lookupOf(screen)->resultTexts().has_value(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("handheld-lookup"), QSize(640, 900)));
    screen->choose(HandheldTab::Devices);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("handheld-devices")));
    screen->choose(HandheldTab::Sessions);

    f.server.on("GET", apiRoute(kH1), envelopeOk(open));
    // The dialog is handed over as a function that builds it, whereas the page above already
    // exists and is passed as it is. The function waits for the read to end, so the picture does
    // not show the loading state.
    QVERIFY(shootInBothThemes(QStringLiteral("handheld-count-session"), [&]() -> QWidget * {
        HandheldSessionDialog *dialog = sessionsOf(screen)->openDetail(QStringLiteral("h1"));
        waitUntil([&] { return !dialog->loading(); });
        dialog->barcodeField()->setText(QStringLiteral("8690002000028"));
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("handheld-session-create"), [&]() -> QWidget * {
        HandheldSessionCreateDialog *dialog = sessionsOf(screen)->openCreate();
        namedField(dialog, "handheldSessionCode")->setText(QStringLiteral("SAY-2026-04"));
        return dialog;
    }));
}

// Widgets need an application with a user interface, so this test uses another main macro than the
// tests of plain rules.
KORVANE_TEST_MAIN(TestHandheldModule)

} // namespace tst_handheldmodule
#include "tst_handheldmodule.moc"
