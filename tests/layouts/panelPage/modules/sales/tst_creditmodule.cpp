// The e-document credits screen against the workspace controller and the local server: the four
// reads in turn, one notice only when all of them fail and a partial failure shown as its
// section's empty state; the counter card; the tariff buttons by quantity, right and tariff code;
// the order cards' chips, red lines and actions; ordering through the confirmation (a refusal
// keeps it usable); the payment notice from its start to its body, its refusals and the reload
// before it closes; cancelling at once; all three refused offline over the cached lists; how the
// shell reaches the screen; and pictures of what the user sees.
#include "layouts/panelPage/modules/sales/creditDialogs.h"
#include "layouts/panelPage/modules/sales/creditModule.h"

#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tst_creditmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The four reads are kept as bare paths. apiRoute() turns them into server routes, readsOf() and
// queryOf() take them as they are, and the order actions append to kOrders, as in kOrders +
// "/o1/cancel".
const QString kTariffs = QStringLiteral("/companies/c1/e-document/tariffs");
const QString kOrders = QStringLiteral("/companies/c1/e-document/orders");
const QString kCredits = QStringLiteral("/companies/c1/e-document/credits");
const QString kCounter = QStringLiteral("/companies/c1/e-document/counter");
// The rights a Fixture starts with. Tests that take ordering away grant the read right alone
// afterwards.
const QStringList kBuyer = {"edoc.credit.read", "edoc.credit.order"};

// Each row holds a shape the tariff cards must cope with: a quantity as a number, as the text
// "500" and as the fraction 2.5, then a tariff without a code, then one with an empty option list.
// tariffButtons() depends on this order by index.
const Json kTariffRows = Json::parse(R"([
  {"tariffCode":"T100","tariffName":"Standart Paket","validityMonth":12,
   "options":[{"qty":100,"amount":250},{"qty":"500","amount":1000},{"qty":2.5,"amount":10}]},
  {"tariffName":"Kodsuz Tarife","validityMonth":6,"options":[{"qty":50,"amount":120}]},
  {"tariffCode":"T0","tariffName":"Boş Tarife","options":[]}
])");

// One order per state of the card: o1 has no payment, o2 a rejected one, o3 a status in lower case
// with a verified payment, o4 a refusal by the provider, and the last has no id. Tests use rows 0
// and 1 by index and count five cards, so adding or moving a row changes their results.
const Json kOrderRows = Json::parse(R"([
  {"id":"o1","tariffCode":"T100","tariffName":"Standart Paket","creditQty":100,"status":"PENDING_PAYMENT","amount":250},
  {"id":"o2","tariffCode":"T100","creditQty":500,"status":"PENDING_PAYMENT","amount":1000,
   "payment":{"status":"REJECTED","rejectionReason":"Dekont okunamadı","paymentMethod":"CARD",
              "externalReference":"EFT-77","customerNote":"İlk deneme","paidAt":"2026-02-10T07:45:00.000Z"}},
  {"id":"o3","tariffCode":"T100","creditQty":100,"status":"pending_payment","amount":250,
   "payment":{"status":"VERIFIED"}},
  {"id":"o4","tariffCode":"T100","creditQty":100,"status":"PROVIDER_REJECTED","amount":250,
   "providerErrorMessage":"Sağlayıcı limiti aşıldı","payment":{"status":"VERIFIED"}},
  {"tariffCode":"T100","creditQty":100,"status":"PENDING_PAYMENT","amount":250,"payment":{"status":"SUBMITTED"}}
])");

// Remaining comes from the first list, 500 - 120 - 0 = 380. Used comes from the product list, 100
// + 20.5 = 120.5, where the second value is text with a decimal point.
const Json kCounterMap = Json::parse(R"({"documentCreditQueryList":[{"creditQty":500,"usedCreditQty":120,
  "expiredCreditQty":0}],"counterByProductList":[{"usedCreditQty":100},{"usedCreditQty":"20.5"}]})");

// Adds the four credit routes and the request counters to the shared module fixture. Each test
// builds its own, so routes, notices and recorded requests do not carry over between tests.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kBuyer) : ModuleTestFixture(rights) {}
    // Runs before the base fixture is torn down, so requests still under way finish while the
    // client and the server exist.
    ~Fixture() { waitForClientIdle(*api); }

    // Answers the four reads with success. The tariffs, orders and credits each sit under their
    // own key, while the counter map is itself the data. A test that needs another answer for a
    // route registers it after this call.
    void serveCredits(const Json &tariffs = kTariffRows, const Json &orders = kOrderRows,
                      const Json &counter = kCounterMap)
    {
        server.on("GET", apiRoute(kTariffs), envelopeOk(Json{{"tariffs", tariffs}}));
        server.on("GET", apiRoute(kOrders), envelopeOk(Json{{"orders", orders}}));
        server.on("GET", apiRoute(kCredits), envelopeOk(Json{{"credits", Json::array()}}));
        server.on("GET", apiRoute(kCounter), envelopeOk(counter));
    }

    // Opens the screen and returns once a full load has finished. allReadsFailedTellOnce() expects
    // exactly four reads after this, so opening must amount to one round and not two.
    CreditModule *open()
    {
        CreditModule *screen = openModule<CreditModule>(QStringLiteral("kontor"));
        awaitTask(panel->sales().loadCredits());
        // Lets events queued by the finished load run, so callers can check cards and labels
        // without waiting.
        QApplication::processEvents();
        return screen;
    }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
    // One complete reload adds exactly 4 to this sum. Tests take the value before an action and
    // compare with that value + 4 afterwards.
    int creditReads() const { return readsOf(kTariffs) + readsOf(kOrders) + readsOf(kCredits) + readsOf(kCounter); }
};

// Searches the cards the screen has at the moment of the call, so a wait loop that calls it again
// does not hold on to an old card. It compares the id as shown, which is why the order without one
// is found under "-". Gives null when no card matches.
CreditOrderCard *cardOf(CreditModule *screen, const QString &id)
{
    for (CreditOrderCard *card : screen->orderCards())
        if (card->texts().id == id)
            return card;
    return nullptr;
}

// The notice dialog for `order` with scripted pickers.
struct NoticeRoom
{
    // The dialog receives the addresses of these two pickers, so the room has to live for as long
    // as the dialog may ask for a day or a time.
    ScriptedDatePicker days;
    ScriptedTimePicker times;
    // A QPointer, because the dialog may be deleted once it closes; it then reads as null instead
    // of dangling.
    QPointer<CreditPaymentNoticeDialog> dialog;

    // Opens the dialog straight from an order row, without the credits screen. The scripted
    // pickers are set before the test can ask for a moment, so no real picker window blocks the
    // run.
    NoticeRoom(Fixture &f, const Json &order)
    {
        dialog = f.openDialog<CreditPaymentNoticeDialog>(order);
        dialog->setDatePicker(&days);
        dialog->setTimePicker(&times);
    }
};

// A dialog that was deleted and one that is merely hidden both count as closed, so waits do not
// depend on when the deletion happens.
bool closed(const QPointer<CreditPaymentNoticeDialog> &dialog) { return !dialog || !dialog->isVisible(); }

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestCreditModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the zone before the first test, because the expected texts are local times. Istanbul
    // is three hours ahead of UTC on the dates used, so 07:45Z must show as 10:45.
    void initTestCase() { useTimeZone("Europe/Istanbul"); }
    void cleanup();
    void readsInTurnAndPartialFailure();
    void allReadsFailedTellOnce();
    void counterCard_data();
    void counterCard();
    void tariffButtons();
    void orderCards();
    void orderingThroughConfirmation();
    void refusedOrderKeepsDialogUsable();
    void noticeStartsFromEarlierNotice();
    void noticeSendsPickedMoment();
    void noticeRefusals_data();
    void noticeRefusals();
    void noticeReloadsBeforeClosing();
    void pickerSpanAndOlderMoment();
    void cancelAtOnce();
    void offlineRefusedOverCachedLists_data();
    void offlineRefusedOverCachedLists();
    void reachedAsANewUser();
    void screenshots();
};

// Qt Test calls this after each test function and each data row, including those that a failed
// check ended early, so a dialog left open does not reach the next one.
void TestCreditModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestCreditModule::readsInTurnAndPartialFailure()
{
    Fixture f;
    // Drops the routes already registered, so that what is answered here is exactly what follows.
    // The wildcard serves the other reads with an empty list, the credits read among them, which
    // leaves the tariffs as the one failure of the four.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("GET", apiRoute(kTariffs),
                envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Tarife servisi yanıt vermedi.")));
    f.server.on("GET", apiRoute(kOrders), envelopeOk(Json{{"orders", kOrderRows}}));
    f.server.on("GET", apiRoute(kCounter), envelopeOk(kCounterMap));
    CreditModule *screen = f.open();
    // Collects the last path segment of each e-document request in order of arrival, so
    // "/companies/c1/e-document/orders" becomes "orders". Other requests made while the panel
    // opens are left out.
    QStringList reads;
    for (const RecordedRequest &request : f.server.requests())
        if (request.rawPath.contains("/e-document/"))
            reads.append(QString::fromLatin1(request.rawPath).section(u'/', -1));
    // Checks order as well as presence: the tariffs fail first, and the three later reads must
    // still go out, once each.
    QCOMPARE(reads, (QStringList{"tariffs", "orders", "credits", "counter"}));
    QCOMPARE(f.queryOf(kTariffs), QStringList{"limit=50"});
    QCOMPARE(f.queryOf(kOrders), (QStringList{"limit=50", "offset=0"}));
    // This read carries no paging, unlike the tariffs and orders.
    QCOMPARE(f.queryOf(kCredits), QStringList{});
    // Silent: the tariffs section says there are none, the orders show.
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(screen->tariffList()->emptyState());
    QCOMPARE(screen->tariffList()->emptyState()->objectName(), QStringLiteral("creditTariffListEmpty"));
    QVERIFY(labelTexts(screen->tariffList(), QString()).contains(QStringLiteral("Tarife bulunamadı")));
    // Five cards for five rows: the order without an id is shown too, not dropped.
    QCOMPARE(screen->orderCards().size(), std::size_t(5));
}

void TestCreditModule::allReadsFailedTellOnce()
{
    Fixture f;
    f.server.clearRoutes();
    // The single * covers the four reads, so each of them fails with the same answer.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/e-document/*")),
                envelopeFail(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Kontör servisi yanıt vermedi.")));
    CreditModule *screen = f.open();
    // Four requests in total also shows that a failed read is not repeated by itself.
    QCOMPARE(f.creditReads(), 4);
    // The four failures are gathered into one error notice instead of one per read.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QVERIFY(screen->tariffList()->emptyState());
    QVERIFY(labelTexts(screen->orderList(), QString()).contains(QStringLiteral("Paket talebi bulunamadı")));
    // An unknown amount shows as "-", so the user cannot mistake a failed read for a balance of
    // zero.
    QCOMPARE(screen->counterCard()->remainingLabel()->text(), QStringLiteral("-"));
    QCOMPARE(screen->counterCard()->usedLabel()->text(), QStringLiteral("Kullanılan: -"));
}

void TestCreditModule::counterCard_data()
{
    QTest::addColumn<Json>("counter");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("used");
    // The sum 100 + 20.5 is shown with a decimal comma, as 120,5.
    QTest::newRow("lists") << kCounterMap << "380"
                           << "Kullanılan: 120,5";
    // Remaining is taken over as the text that was sent. In the product list "3,5" does not read
    // as a number because of its comma and is skipped, so used is 12 and not 15,5.
    QTest::newRow("comma text unread") << Json::parse(
        R"({"remaining":"79,5","counterByProductList":[{"usedCreditQty":12},{"usedCreditQty":"3,5"}]})")
                                       << "79,5"
                                       << "Kullanılan: 12";
    // Here the balance field supplies the remaining amount. With no product list, used is unknown
    // and shows "-" rather than 0.
    QTest::newRow("no product list") << Json::parse(R"({"balance":40})") << "40"
                                     << "Kullanılan: -";
}

void TestCreditModule::counterCard()
{
    QFETCH(Json, counter);
    QFETCH(QString, remaining);
    QFETCH(QString, used);
    Fixture f;
    // Only the counter differs between rows; the other three reads succeed so that nothing else
    // affects the screen.
    f.serveCredits(kTariffRows, kOrderRows, counter);
    CreditModule *screen = f.open();
    QCOMPARE(screen->counterCard()->remainingLabel()->text(), remaining);
    QCOMPARE(screen->counterCard()->usedLabel()->text(), used);
}

void TestCreditModule::tariffButtons()
{
    Fixture f;
    f.serveCredits();
    CreditModule *screen = f.open();
    const std::vector<CreditTariffCard *> cards = screen->tariffCards();
    QCOMPARE(cards.size(), std::size_t(3));
    // The line joins the tariff code and the validity in months; the next card shows what stands
    // there when the code is absent.
    QCOMPARE(cards[0]->lineLabel()->text(), QStringLiteral("T100  •  Geçerlilik: 12 ay"));
    QStringList labels;
    QList<bool> enabled;
    for (const QPushButton *button : cards[0]->optionButtons()) {
        labels.append(button->text());
        enabled.append(button->isEnabled());
    }
    // The text "500" reads as 500, while the fraction 2.5 is no whole quantity and shows as 0. Its
    // amount still appears, but its button must stay off, as the next check shows.
    QCOMPARE(labels, (QStringList{"100 Kontör • ₺250,00", "500 Kontör • ₺1.000,00", "0 Kontör • ₺10,00"}));
    QCOMPARE(enabled, (QList<bool>{true, true, false}));
    // No code: shown as "-" with its quantity, but nothing can be ordered from it.
    QCOMPARE(cards[1]->lineLabel()->text(), QStringLiteral("-  •  Geçerlilik: 6 ay"));
    QCOMPARE(cards[1]->optionButtons().front()->text(), QStringLiteral("50 Kontör • ₺120,00"));
    QVERIFY(!cards[1]->optionButtons().front()->isEnabled());
    // An empty option list gets a label of its own, so the card does not simply end without
    // explanation.
    QVERIFY(cards[2]->noOptionsLabel());

    // Leaves the user with the read right while the screen is open. The buttons must turn off
    // without reopening it, and the loop asks for the cards again on each try, so it also holds if
    // they are rebuilt.
    f.grant({QStringLiteral("edoc.credit.read")});
    QVERIFY(waitUntil([&] {
        for (CreditTariffCard *card : screen->tariffCards())
            for (QPushButton *button : card->optionButtons())
                if (button->isEnabled())
                    return false;
        return true;
    }));
}

void TestCreditModule::orderCards()
{
    Fixture f;
    f.serveCredits();
    CreditModule *screen = f.open();
    CreditOrderCard *fresh = cardOf(screen, QStringLiteral("o1"));
    QCOMPARE(fresh->orderChip()->text(), QStringLiteral("Ödeme bekliyor"));
    // An order with no payment object still gets a payment chip, saying that none was reported,
    // and its button offers the first notice.
    QCOMPARE(fresh->paymentChip()->text(), QStringLiteral("Ödeme bildirilmedi"));
    QCOMPARE(fresh->noticeButton()->text(), QStringLiteral("Ödeme Bildir"));
    QVERIFY(fresh->cancelButton()->isEnabled());

    CreditOrderCard *rejected = cardOf(screen, QStringLiteral("o2"));
    QCOMPARE(rejected->paymentChip()->tone(), CreditChipTone::Error);
    QCOMPARE(rejected->paymentChip()->color(), QColor(0xF4, 0x3F, 0x5E));
    // The payment's rejection reason becomes one line with its own prefix. The button text then
    // changes to reporting again, because a rejected payment may be sent anew.
    QCOMPARE(rejected->reasonLines(), QStringList{"Red nedeni: Dekont okunamadı"});
    QCOMPARE(rejected->noticeButton()->text(), QStringLiteral("Yeniden Ödeme Bildir"));

    CreditOrderCard *verified = cardOf(screen, QStringLiteral("o3"));
    QCOMPARE(verified->paymentChip()->color(), QColor(0x10, 0xB9, 0x81));
    // Both pointers are null here: a verified payment removes the actions instead of disabling
    // them. The lower-case "pending_payment" of this row makes no difference to that.
    QVERIFY(!verified->cancelButton() && !verified->noticeButton());

    CreditOrderCard *refused = cardOf(screen, QStringLiteral("o4"));
    QCOMPARE(refused->orderChip()->text(), QStringLiteral("Sağlayıcı reddetti"));
    // The provider's message has a prefix different from that of a rejected payment, so the two
    // kinds of refusal can be told apart on the card.
    QCOMPARE(refused->reasonLines(), QStringList{"Sağlayıcı: Sağlayıcı limiti aşıldı"});

    // Without an id both actions show but are off.
    CreditOrderCard *noId = cardOf(screen, QStringLiteral("-"));
    // Its payment is SUBMITTED, so the button offers to update the notice. It is off because the
    // action's path needs an order id.
    QCOMPARE(noId->noticeButton()->text(), QStringLiteral("Bildirimi Güncelle"));
    QVERIFY(!noId->noticeButton()->isEnabled());
    QVERIFY(!noId->cancelButton()->isEnabled());

    // Losing the order right removes both buttons, whereas the tariff buttons stay and turn off.
    // The card is looked up again on each try and may be null while the list changes.
    f.grant({QStringLiteral("edoc.credit.read")});
    QVERIFY(waitUntil([&] {
        const CreditOrderCard *card = cardOf(screen, QStringLiteral("o1"));
        return card && !card->cancelButton() && !card->noticeButton();
    }));
}

void TestCreditModule::orderingThroughConfirmation()
{
    Fixture f;
    f.serveCredits();
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "o9"}}));
    CreditModule *screen = f.open();
    // The second option is the one whose quantity came as the text "500"; the body checked below
    // must carry it as the number 500.
    screen->tariffCards()[0]->optionButtons()[1]->click();
    QPointer<CreditOrderConfirmDialog> dialog = ModuleTestFixture::awaitDialog<CreditOrderConfirmDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Kontör Paketi Talebi"));
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("creditOrderConfirmText"))->text(),
             QStringLiteral(
                 "Standart Paket\n500 kontör • ₺1.000,00 TRY\n\nBu işlem mevcut kontörünüzü anında "
                 "değiştirmez. Önce ödeme bekleyen bir paket talebi oluşturulur; ödeme bildirimi ve platform "
                 "onayından sonra kontör hesabınıza tanımlanır."));
    // Taken before the press, so the reload that follows the order is counted apart from the reads
    // made on opening.
    const int readsBefore = f.creditReads();
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    const QList<RecordedRequest> posts = f.postsTo(kOrders);
    QCOMPARE(posts.size(), 1);
    // Compared as text, which fixes the field order too. Only the code and the quantity are sent;
    // the price shown in the dialog is not part of the request.
    QCOMPARE(QString::fromUtf8(posts[0].body), QStringLiteral(R"({"tariffCode":"T100","creditQty":500})"));
    QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kontör Talebi Oluşturuldu"));
    // Waits instead of comparing at once, because the dialog may already have closed while the
    // reload is still under way.
    QVERIFY(waitUntil([&] { return f.creditReads() == readsBefore + 4; }));
}

void TestCreditModule::refusedOrderKeepsDialogUsable()
{
    Fixture f;
    f.serveCredits();
    // Two answers are queued for the same route: the first POST gets this refusal, the second the
    // success registered after it.
    ScriptedAnswer refused = envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Geçici sorun."));
    // A tagged answer is kept back until releaseAll(), which gives the test time to look at the
    // dialog while its request is running.
    refused.holdTag = QStringLiteral("order");
    f.server.on("POST", apiRoute(kOrders), refused);
    f.server.on("POST", apiRoute(kOrders), envelopeOk(Json{{"id", "o9"}}));
    CreditModule *screen = f.open();
    // Opens the confirmation directly with the first card's texts and first option; the path
    // through the button is covered by orderingThroughConfirmation().
    QPointer<CreditOrderConfirmDialog> dialog =
        screen->openOrder(screen->tariffCards()[0]->texts(), screen->tariffCards()[0]->texts().options[0]);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("order")) == 1; }));
    // Both buttons off while it runs.
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Oluşturuluyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled() && !dialog->cancelButton()->isEnabled());
    f.server.releaseAll();
    // The save button coming back on marks the end of the attempt; the checks after it rely on the
    // refusal having been handled.
    QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Talebi Oluştur"));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Pressed again: the same order to the server, under the first attempt's key.
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    const QList<RecordedRequest> posts = f.postsTo(kOrders);
    QCOMPARE(posts.size(), 2);
    // The same key on both requests lets a server recognise the second as a repeat, so a lost
    // answer followed by another press need not create two orders.
    QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
}

void TestCreditModule::noticeStartsFromEarlierNotice()
{
    Fixture f;
    // Row 1 carries a rejected payment with each field filled, so the form must start from the
    // earlier notice instead of its defaults.
    NoticeRoom rejected(f, kOrderRows[1]);
    QCOMPARE(rejected.dialog->titleLabel()->text(), QStringLiteral("Ödemeyi Yeniden Bildir"));
    QCOMPARE(namedPart<QLabel>(rejected.dialog, QStringLiteral("creditNoticeRejection"))->text(),
             QStringLiteral("Önceki red nedeni: Dekont okunamadı"));
    QCOMPARE(namedPart<QLabel>(rejected.dialog, QStringLiteral("creditNoticeSummary"))->text(),
             QStringLiteral("500 kontör • ₺1.000,00\nTutar ve para birimi siparişten gelir ve değiştirilemez."));
    QCOMPARE(namedPart<QComboBox>(rejected.dialog, QStringLiteral("creditNoticeMethod"))->currentText(),
             QStringLiteral("Kart"));
    QCOMPARE(namedPart<PanelTextField>(rejected.dialog, QStringLiteral("creditNoticeReference"))->text(),
             QStringLiteral("EFT-77"));
    QCOMPARE(namedPart<PanelTextField>(rejected.dialog, QStringLiteral("creditNoticeNote"))->text(),
             QStringLiteral("İlk deneme"));
    // paidAt is 07:45 UTC and the button shows local time, 07:45 + 3 hours = 10:45.
    QCOMPARE(namedPart<QPushButton>(rejected.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("10.02.2026 10:45"));
    rejected.dialog->close();

    // A method outside the four and a moment that does not read: the defaults (now, 13:00 here).
    Json odd = kOrderRows[0];
    // Changes a copy, so the shared rows stay as they are for the other tests.
    odd["payment"] = Json{{"status", "SUBMITTED"}, {"paymentMethod", "CHEQUE"}, {"paidAt", "dün öğlen"}};
    NoticeRoom submitted(f, odd);
    QCOMPARE(submitted.dialog->titleLabel()->text(), QStringLiteral("Ödeme Bildirimini Güncelle"));
    // The rejection line is not merely hidden but absent when the payment was not rejected.
    QVERIFY(!submitted.dialog->findChild<QLabel *>(QStringLiteral("creditNoticeRejection")));
    QCOMPARE(submitted.dialog->paymentMethod(), QStringLiteral("BANK_TRANSFER"));
    QCOMPARE(namedPart<QComboBox>(submitted.dialog, QStringLiteral("creditNoticeMethod"))->currentText(),
             QStringLiteral("Havale / EFT"));
    QCOMPARE(namedPart<QPushButton>(submitted.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("04.03.2026 13:00"));
    submitted.dialog->close();

    // The third title: an order with no payment yet is reported for the first time.
    NoticeRoom first(f, kOrderRows[0]);
    QCOMPARE(first.dialog->titleLabel()->text(), QStringLiteral("Ödeme Bildir"));
}

void TestCreditModule::noticeSendsPickedMoment()
{
    Fixture f;
    f.server.on("POST", apiRoute(kOrders + "/o1/payment-notice"), envelopeOk(Json::object()));
    NoticeRoom room(f, kOrderRows[0]);
    // The scripted answers must be set before selectPaidAt() runs, since the dialog asks for the
    // day first and then the time.
    room.days.answer = QDate(2026, 1, 5);
    room.times.answer = QTime(9, 30);
    awaitTask(room.dialog->selectPaidAt());
    QCOMPARE(namedPart<QPushButton>(room.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("05.01.2026 09:30"));
    // The spaces around the reference must be gone from the body sent.
    namedPart<PanelTextField>(room.dialog, QStringLiteral("creditNoticeReference"))
        ->setText(QStringLiteral("  EFT-2026-000123 "));
    // A note of nothing but spaces counts as no note, so the body below has no field for it.
    namedPart<PanelTextField>(room.dialog, QStringLiteral("creditNoticeNote"))->setText(QStringLiteral("   "));
    room.dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return closed(room.dialog); }));
    const QList<RecordedRequest> posts = f.postsTo(kOrders + "/o1/payment-notice");
    QCOMPARE(posts.size(), 1);
    // 09:30 in Istanbul is sent as 06:30 UTC. The amount comes from the order, and the method is
    // the untouched default. The text comparison also proves that no note field is present.
    QCOMPARE(QString::fromUtf8(posts[0].body),
             QStringLiteral(R"({"amount":250,"currencyCode":"TRY","paymentMethod":"BANK_TRANSFER",)"
                            R"("externalReference":"EFT-2026-000123","paidAt":"2026-01-05T06:30:00.000Z",)"
                            R"("metadata":{"source":"KORVANE_DESKTOP"}})"));
}

void TestCreditModule::noticeRefusals_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<Json>("amount");
    QTest::addColumn<QString>("underField"); // "" when the reference passes
    QTest::addColumn<bool>("orderWarning");
    // One character over the limit of 180; the first row with an order warning uses exactly 180,
    // which must pass.
    QTest::newRow("181 characters") << QString(181, u'R') << Json(250) << "Referans en fazla 180 karakter olabilir."
                                    << false;
    // Three characters as typed but one after trimming, and a single character is refused with the
    // same message as a missing reference.
    QTest::newRow("one character") << QStringLiteral(" R ") << Json(250) << "Ödeme/dekont referansı zorunludur."
                                   << false;
    // The reference passes, so the refusal is due to the amount alone: "12,5" has a comma and does
    // not read as a number.
    QTest::newRow("decimal comma amount") << QString(180, u'R') << Json("12,5") << "" << true;
    QTest::newRow("zero amount") << QStringLiteral("EFT-1") << Json(0) << "" << true;
    // A null amount tells the test to remove the field from the order, not to send null in it.
    QTest::newRow("no amount") << QStringLiteral("EFT-1") << Json() << "" << true;
}

void TestCreditModule::noticeRefusals()
{
    QFETCH(QString, reference);
    QFETCH(Json, amount);
    QFETCH(QString, underField);
    QFETCH(bool, orderWarning);
    Fixture f;
    Json order = kOrderRows[0];
    if (amount.is_null())
        order.erase("amount");
    else
        order["amount"] = amount;
    NoticeRoom room(f, order);
    namedPart<PanelTextField>(room.dialog, QStringLiteral("creditNoticeReference"))->setText(reference);
    room.dialog->saveButton()->click();
    // If a request had wrongly been started, it would be finished and recorded by now, so the
    // empty list of changes below means that nothing was sent.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(room.dialog->isVisible());
    QVERIFY(f.changes().isEmpty());
    // The message label exists in either case; its visibility tells whether the reference was
    // refused.
    QCOMPARE(namedPart<QLabel>(room.dialog, QStringLiteral("creditNoticeReferenceMessage"))->isVisible(),
             !underField.isEmpty());
    if (!underField.isEmpty())
        QCOMPARE(namedPart<QLabel>(room.dialog, QStringLiteral("creditNoticeReferenceMessage"))->text(), underField);
    if (orderWarning) {
        // Comparing the whole list also proves that a bad amount gives one warning and no second
        // notice.
        QCOMPARE(f.notifier.notices,
                 (QList<Notice>{{NoticeType::Warning, QStringLiteral("Ödeme Bildirimi"),
                                 QStringLiteral("Sipariş tutarı veya sipariş kimliği geçerli değil.")}}));
    } else {
        // A refused reference is told under its field alone, without a notice.
        QVERIFY(f.notifier.notices.isEmpty());
        // Mended: the message goes with the change.
        namedPart<PanelTextField>(room.dialog, QStringLiteral("creditNoticeReference"))
            ->setText(QStringLiteral("EFT-2"));
        QVERIFY(!namedPart<QLabel>(room.dialog, QStringLiteral("creditNoticeReferenceMessage"))->isVisible());
    }
}

void TestCreditModule::noticeReloadsBeforeClosing()
{
    Fixture f;
    f.serveCredits();
    f.server.on("POST", apiRoute(kOrders + "/o1/payment-notice"), envelopeOk(Json::object()));
    // The second read of the orders, the one after the notice, is held.
    ScriptedAnswer held = envelopeOk(Json{{"orders", kOrderRows}});
    held.holdTag = QStringLiteral("orders");
    // Queued behind the answer from serveCredits(): opening the screen uses up the first one, and
    // the reload after the notice meets this one.
    f.server.on("GET", apiRoute(kOrders), held);
    CreditModule *screen = f.open();
    QPointer<CreditPaymentNoticeDialog> dialog = screen->openNotice(kOrderRows[0]);
    QVERIFY(dialog);
    namedPart<PanelTextField>(dialog, QStringLiteral("creditNoticeReference"))->setText(QStringLiteral("EFT-1"));
    dialog->saveButton()->click();
    // The orders being held means the POST was answered and the reload has already passed the
    // tariffs, since the four are read in turn.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("orders")) == 1; }));
    // The notice was accepted; the dialog waits for the orders.
    QVERIFY(dialog->isVisible());
    // The dialog still counts as busy during the reload, so the notice cannot be sent twice or its
    // moment changed before the lists are fresh.
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Gönderiliyor..."));
    QVERIFY(!namedPart<QPushButton>(dialog, QStringLiteral("creditNoticePaidAt"))->isEnabled());
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return closed(dialog); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Ödeme Bildirimi Gönderildi"));
}

void TestCreditModule::pickerSpanAndOlderMoment()
{
    Fixture f;
    Json old = kOrderRows[0];
    // Older than the picker allows, yet the dialog must show it: 09:00 UTC is 12:00 in Istanbul.
    old["payment"] = Json{{"status", "SUBMITTED"}, {"paidAt", "2024-06-01T09:00:00Z"}};
    NoticeRoom room(f, old);
    QCOMPARE(namedPart<QPushButton>(room.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("01.06.2024 12:00"));
    room.days.answer = std::nullopt; // cancelled
    awaitTask(room.dialog->selectPaidAt());
    QCOMPARE(room.days.asked.size(), 1);
    // A copy, since a later pick adds to the list it comes from and the real picker at the end
    // needs this first request.
    const DatePickRequest asked = room.days.asked.front();
    // The fixture's today is 4 March 2026, so the span runs from one year back to one day ahead.
    // The moment of 1 June 2024 lies before it, and the initial day is moved up to the first one
    // allowed.
    QCOMPARE(asked.first, QDate(2025, 3, 4));
    QCOMPARE(asked.last, QDate(2026, 3, 5));
    QCOMPARE(asked.initial, QDate(2025, 3, 4));
    // Cancelling the day ends the choice, so the time is not asked for.
    QVERIFY(room.times.asked.isEmpty());
    QCOMPARE(namedPart<QPushButton>(room.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("01.06.2024 12:00"));
    // A day, then the time cancelled: still unchanged; the time picker started at 12:00.
    room.days.answer = QDate(2026, 1, 5);
    awaitTask(room.dialog->selectPaidAt());
    // The time picker starts from the moment shown, not from the current time of 13:00.
    QCOMPARE(room.times.asked.front().initial, QTime(12, 0));
    QCOMPARE(namedPart<QPushButton>(room.dialog, QStringLiteral("creditNoticePaidAt"))->text(),
             QStringLiteral("01.06.2024 12:00"));

    // The real picker opens on its first day for such a moment.
    PanelDatePickerDialog picker(&f.host, asked);
    // The initial day lies inside the span, so the real dialog can select it at once.
    QCOMPARE(picker.selectedDate(), QDate(2025, 3, 4));
}

void TestCreditModule::cancelAtOnce()
{
    Fixture f;
    f.serveCredits();
    // The text of the server's answer must reach the user, so it is worded unlike the notice's
    // title.
    ScriptedAnswer held = envelopeOk(Json::object(), QStringLiteral("Talep iptal edildi, teşekkürler."));
    held.holdTag = QStringLiteral("cancel");
    f.server.on("POST", apiRoute(kOrders + "/o1/cancel"), held);
    CreditModule *screen = f.open();
    const int readsBefore = f.creditReads();
    // One press sends the request. The check on the confirmer below proves that no question was
    // asked on the way.
    cardOf(screen, QStringLiteral("o1"))->cancelButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("cancel")) == 1; }));
    // The screen keeps track of the order being cancelled by its id; that state is what stops the
    // second call from sending another request.
    QVERIFY(screen->cancelling(QStringLiteral("o1")));
    screen->cancelOrder(QStringLiteral("o1")); // a second press while it runs sends nothing
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return !screen->cancelling(QStringLiteral("o1")); }));
    QCOMPARE(f.postsTo(kOrders + "/o1/cancel").size(), 1);
    QVERIFY(f.postsTo(kOrders + "/o1/cancel").front().body.isEmpty());
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, QStringLiteral("Kontör Talebi"),
                                                 QStringLiteral("Talep iptal edildi, teşekkürler.")}));
    // Compared without waiting: the order counts as being cancelled until the reload has finished,
    // so the four reads are already in.
    QCOMPARE(f.creditReads(), readsBefore + 4);
}

void TestCreditModule::offlineRefusedOverCachedLists_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("order") << "order";
    QTest::newRow("notice") << "notice";
    QTest::newRow("cancel") << "cancel";
}

void TestCreditModule::offlineRefusedOverCachedLists()
{
    QFETCH(QString, action);
    Fixture f;
    f.serveCredits();
    CreditModule *screen = f.open();
    // Comes after a complete load, because the cached answers have to exist before the server goes
    // away.
    f.goOffline();
    // Opened again without the server: the cached answers.
    awaitTask(f.sales().loadCredits());
    QCOMPARE(screen->orderCards().size(), std::size_t(5));
    // Clears what the offline load may have reported, so the single notice expected below belongs
    // to the action.
    f.notifier.notices.clear();
    // Stays null for cancelling, which has no dialog; the check after the branches uses that to
    // choose what to wait for.
    QPointer<FormDialog> dialog;
    if (action == u"order") {
        dialog = screen->openOrder(screen->tariffCards()[0]->texts(), screen->tariffCards()[0]->texts().options[0]);
    } else if (action == u"notice") {
        auto *notice = screen->openNotice(kOrderRows[0]);
        // A valid reference is needed here, or the form would refuse by itself before the missing
        // connection came into play.
        namedPart<PanelTextField>(notice, QStringLiteral("creditNoticeReference"))->setText(QStringLiteral("EFT-1"));
        dialog = notice;
    } else {
        cardOf(screen, QStringLiteral("o1"))->cancelButton()->click();
    }
    if (dialog) {
        dialog->saveButton()->click();
        // Both conditions are needed: the save button is on before the attempt as well, so the
        // notice shows that the refusal happened and the button that the dialog is usable again.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled() && !f.notifier.notices.isEmpty(); }));
        QVERIFY(dialog->isVisible());
    } else {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !screen->cancelling(QStringLiteral("o1")); }));
    }
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // The action is refused outright and not stored to be sent once the connection returns.
    QVERIFY(f.outboxBodies().empty());
    QCOMPARE(screen->orderCards().size(), std::size_t(5));
    QCOMPARE(screen->tariffCards().size(), std::size_t(3));
}

void TestCreditModule::reachedAsANewUser()
{
    Fixture f;
    // Checks the module switch in the default frame and then in the professional one, as each
    // frame has to know the key.
    QVERIFY(f.switchShows<CreditModule>(QStringLiteral("kontor")));
    QVERIFY(f.switchShows<CreditModule>(QStringLiteral("kontor"), PanelFrameKind::professional));
    // Covers the user's own ways in, the sidebar and the quick command, by the visible name
    // instead of the module key alone.
    QVERIFY(reachedFromSidebarAndQuickCommand<CreditModule>(f, QStringLiteral("kontor"), QStringLiteral("Kontör")));
}

void TestCreditModule::screenshots()
{
    Fixture f;
    f.serveCredits();
    CreditModule *screen = f.open();
    QVERIFY(labelTexts(screen->header(), QString())
                .contains(QStringLiteral("MYS AltYapı Sağlayıcı tarifeleri, kontör bilgisi ve paket talepleri.")));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("credits"), QSize(640, 1400)));
    // The lambda opens the dialog and hands it over for the picture; here it is the 500 option,
    // whose quantity was sent as text.
    QVERIFY(shootInBothThemes(QStringLiteral("credit-order-confirm"), [&]() -> QWidget * {
        return screen->openOrder(screen->tariffCards()[0]->texts(), screen->tariffCards()[0]->texts().options[1]);
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("credit-notice-first"),
                              [&]() -> QWidget * { return screen->openNotice(kOrderRows[0]); }));
    QVERIFY(shootInBothThemes(QStringLiteral("credit-notice-rejected"), [&]() -> QWidget * {
        auto *dialog = screen->openNotice(kOrderRows[1]);
        // One character too many, so saving stops at the field and the picture shows the rejected
        // payment together with the message under the reference.
        namedPart<PanelTextField>(dialog, QStringLiteral("creditNoticeReference"))->setText(QString(181, u'R'));
        dialog->saveButton()->click();
        waitForClientIdle(*f.api);
        return dialog;
    }));
}

// Stands inside the namespace so that the unqualified class name is found.
KORVANE_TEST_MAIN(TestCreditModule)

} // namespace tst_creditmodule
#include "tst_creditmodule.moc"
