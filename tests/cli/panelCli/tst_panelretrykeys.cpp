// Every workspace change that takes the keys of one user action, with its key rule, against the
// local server reading the Idempotency-Key of each request it receives. The first attempt meets a
// server failure, which may hide a done change, so the change is tried again:
//   live only (never kept on this computer): the user's retry carries the first attempt's key;
//   kept in the outbox: the change waits under its first key and its replay carries it.
// Once an answer has settled the action, the next press is a new action with a new key.
#include "components/panelComponent/rules/creditRules.h"
#include "components/panelComponent/rules/providerRules.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/apiCli/retrySafeKey.h"

namespace tst_panelretrykeys {

using namespace korvane;
using namespace korvane::test;

namespace {

// Decides how the test makes the second attempt: LiveOnly runs the call again by hand, Outbox lets
// the client's pass replay the change it kept. It also picks the suffix of the row name.
enum class Rule { LiveOnly, Outbox };

using Key = std::shared_ptr<RetrySafeActionKey>;
using Call = std::function<QCoro::Task<void>(PanelController &, Key)>;

// One row of the table below. It is filled from a braced pair, so the rule must stay in front of
// the call.
struct Change
{
    Rule rule;
    // Takes the key from outside, so that the test can hand the same key object to several runs of
    // the call, as a screen does when the user presses again.
    Call call;
};

// The call's answer is not looked at: only the keys it sent count.
#define KEYED_CALL(expression) \
    [](PanelController &p, [[maybe_unused]] Key key) -> QCoro::Task<void> { co_await expression; }

// Each run of the call builds the notice anew with the same content, so two attempts do not differ
// in what they ask for, and a changed key cannot be put down to a changed notice.
CreditPaymentNotice paymentNotice()
{
    CreditPaymentNotice notice;
    notice.amount = 100;
    notice.currencyCode = QStringLiteral("TRY");
    notice.externalReference = QStringLiteral("EFT-1");
    notice.orderId = QStringLiteral("o1");
    // Uses the shared test time and does not read the clock here, which would make the notice of a
    // retry differ from the first one.
    notice.paidAt = kNow;
    notice.paymentMethod = QStringLiteral("BANK_TRANSFER");
    return notice;
}

// Bodies are made outside the coroutines: GCC 12 refuses a braced list of string literals in one.
Json named(const char *name) { return Json{{"name", name}}; }
// Reads a body from raw text, which keeps nested bodies and those with an array on top, such as
// the received lines of receiveSubcontract, free of doubt about whether braces mean an object or
// an array. The text is parsed each time the call runs, not when the table is built.
Json parsed(const char *json) { return Json::parse(json); }

// Sets only the address and the short name; the other fields keep the defaults of the type. The
// number that goes with it is a separate argument of onboardProvider.
ProviderOnboardingInput onboarding()
{
    ProviderOnboardingInput input;
    input.email = QStringLiteral("muhasebe@ornek.com.tr");
    input.shortName = QStringLiteral("Örnek");
    return input;
}

// The e-document sendings ask the provider first; that preview changes nothing and carries no key.
bool isSendingPreview(const RecordedRequest &request) { return request.rawPath.endsWith("/preview-send"); }

// Gives the rows their names and the test its calls, from one table. When adding a change, choose
// the rule by what the call does after a server failure: under LiveOnly the test demands an empty
// outbox, under Outbox exactly one waiting change, so a wrong choice fails at once.
const std::map<QString, Change> &changes()
{
    // The lambdas capture nothing, and their key is a shared pointer taken by value, so the
    // coroutine frame holds its own share for as long as it runs. Every entry passes the key on
    // except confirmPaymentIntent, which takes none; that one is why the macro marks the parameter
    // as maybe unused. It must still keep its key on a retry and change it once settled.
    static const std::map<QString, Change> table = {
        // Live only
        {"createSelfServiceCompany",
         {Rule::LiveOnly, KEYED_CALL(p.sales().createSelfServiceCompany(named("Yeni Firma"), key))}},
        {"createCreditOrder", {Rule::LiveOnly, KEYED_CALL(p.sales().createCreditOrder(5, QStringLiteral("T1"), key))}},
        {"submitCreditPaymentNotice",
         {Rule::LiveOnly, KEYED_CALL(p.sales().submitCreditPaymentNotice(paymentNotice(), key))}},
        {"cancelCreditOrder", {Rule::LiveOnly, KEYED_CALL(p.sales().cancelCreditOrder(QStringLiteral("o1"), key))}},
        {"createSupportTicket",
         {Rule::LiveOnly,
          KEYED_CALL(p.people().createSupportTicket(parsed(R"({"subject":"Fatura","message":"Merhaba"})"), key))}},
        {"replySupportTicket",
         {Rule::LiveOnly,
          KEYED_CALL(p.people().replySupportTicket(QStringLiteral("t1"), QStringLiteral("Merhaba"), key))}},
        {"closeSupportTicket", {Rule::LiveOnly, KEYED_CALL(p.people().closeSupportTicket(QStringLiteral("t1"), key))}},
        {"createBackupRun",
         {Rule::LiveOnly,
          KEYED_CALL(p.people().createBackupRun(QStringLiteral("d1"), QStringLiteral("REAL"), QString(), key))}},
        {"sendSmsMessage",
         {Rule::LiveOnly,
          KEYED_CALL(p.people().sendSmsMessage(parsed(R"({"phone":"905551112233","message":"Merhaba"})"), key))}},
        {"createPaymentIntent",
         {Rule::LiveOnly,
          KEYED_CALL(p.finance().createPaymentIntent(parsed(R"({"amount":100,"currencyCode":"TRY"})"), key))}},
        // Keyed by the intent and the status it is listed with: the same charge until an answer settles it.
        {"confirmPaymentIntent", {Rule::LiveOnly, KEYED_CALL(p.finance().confirmPaymentIntent(QStringLiteral("i1")))}},
        {"refundPaymentIntent",
         {Rule::LiveOnly,
          KEYED_CALL(p.finance().refundPaymentIntent(QStringLiteral("i1"), QStringLiteral("İade"), 10, key))}},
        {"syncWarehouse", {Rule::LiveOnly, KEYED_CALL(p.core().syncWarehouse(QStringLiteral("w1"), key))}},
        {"createVirtualPosAccount",
         {Rule::LiveOnly, KEYED_CALL(p.finance().createVirtualPosAccount(named("Sanal POS"), key))}},
        {"syncMysBankTransactions", {Rule::LiveOnly, KEYED_CALL(p.finance().syncMysBankTransactions(key))}},
        {"createMember",
         {Rule::LiveOnly, KEYED_CALL(p.people().createMember(parsed(R"({"email":"ayse@ornek.com.tr"})"), key))}},
        {"createBackupDestination",
         {Rule::LiveOnly, KEYED_CALL(p.people().createBackupDestination(named("Yerel"), key))}},
        {"createBackupPolicy", {Rule::LiveOnly, KEYED_CALL(p.people().createBackupPolicy(named("Gece"), key))}},
        {"recordBackupRestoreDrill",
         {Rule::LiveOnly,
          KEYED_CALL(p.people().recordBackupRestoreDrill(QStringLiteral("Geri yüklendi"), QStringLiteral("b1"),
                                                         QStringLiteral("PASSED"), key))}},
        {"onboardProvider",
         {Rule::LiveOnly, KEYED_CALL(p.sales().onboardProvider(onboarding(), QStringLiteral("1234567890"), key))}},
        {"sendDespatch", {Rule::LiveOnly, KEYED_CALL(p.sales().sendDespatch(QStringLiteral("d1"), key))}},
        {"syncDespatch", {Rule::LiveOnly, KEYED_CALL(p.sales().syncDespatch(QStringLiteral("d1"), key))}},
        {"sendProfessionalReceipt",
         {Rule::LiveOnly, KEYED_CALL(p.sales().sendProfessionalReceipt(QStringLiteral("r1"), key))}},
        {"syncProfessionalReceipt",
         {Rule::LiveOnly, KEYED_CALL(p.sales().syncProfessionalReceipt(QStringLiteral("r1"), key))}},
        {"sendReconciliation",
         {Rule::LiveOnly,
          KEYED_CALL(p.sales().sendReconciliation(QStringLiteral("m1"), QStringLiteral("cari@ornek.com.tr"), key))}},
        // Kept in the outbox
        {"createPosSale", {Rule::Outbox, KEYED_CALL(p.sales().createPosSale(parsed(R"({"lines":[]})"), key))}},
        {"transitionWorkOrder",
         {Rule::Outbox, KEYED_CALL(p.stock().transitionWorkOrder(QStringLiteral("w1"), QStringLiteral("start"), key))}},
        {"workOrderOperation",
         {Rule::Outbox, KEYED_CALL(p.stock().workOrderOperation(QStringLiteral("w1"), QStringLiteral("op1"),
                                                                QStringLiteral("complete"), key))}},
        {"postWorkOrderProduction",
         {Rule::Outbox,
          KEYED_CALL(p.stock().postWorkOrderProduction(QStringLiteral("w1"), parsed(R"({"outputQuantity":5})"), key))}},
        {"postAccountingPurchase",
         {Rule::Outbox, KEYED_CALL(p.finance().postAccountingPurchase(QStringLiteral("pu1"), key))}},
        {"reverseAccountingPurchase",
         {Rule::Outbox, KEYED_CALL(p.finance().reverseAccountingPurchase(QStringLiteral("pu1"),
                                                                         QStringLiteral("Hatalı belge"), key))}},
        {"reverseAccountingJournal",
         {Rule::Outbox,
          KEYED_CALL(p.finance().reverseAccountingJournal(QStringLiteral("j1"), QStringLiteral("Hatalı kayıt"), key))}},
        {"createMaterialUsage", {Rule::Outbox, KEYED_CALL(p.stock().createMaterialUsage(named("Fire"), key))}},
        {"reverseMaterialUsage",
         {Rule::Outbox,
          KEYED_CALL(p.stock().reverseMaterialUsage(QStringLiteral("u1"), QStringLiteral("Hatalı"), key))}},
        {"createQualityInspection",
         {Rule::Outbox, KEYED_CALL(p.stock().createQualityInspection(named("Kontrol"), key))}},
        {"startQualityInspection",
         {Rule::Outbox, KEYED_CALL(p.stock().startQualityInspection(QStringLiteral("q1"), key))}},
        {"completeQualityInspection",
         {Rule::Outbox,
          KEYED_CALL(p.stock().completeQualityInspection(QStringLiteral("q1"), parsed(R"({"result":"PASS"})"), key))}},
        {"createSubcontract", {Rule::Outbox, KEYED_CALL(p.stock().createSubcontract(named("Fason"), key))}},
        {"receiveSubcontract",
         {Rule::Outbox, KEYED_CALL(p.stock().receiveSubcontract(QStringLiteral("s1"),
                                                                parsed(R"([{"productId":"p1","quantity":2}])"), key))}},
        {"createLogisticsRoute", {Rule::Outbox, KEYED_CALL(p.stock().createLogisticsRoute(named("Rota"), key))}},
        {"logisticsRouteAction",
         {Rule::Outbox, KEYED_CALL(p.stock().logisticsRouteAction(QStringLiteral("r1"), QStringLiteral("start"),
                                                                  Json::object(), key))}},
        {"addLogisticsStop",
         {Rule::Outbox, KEYED_CALL(p.stock().addLogisticsStop(QStringLiteral("r1"), named("Durak"), key))}},
        {"logisticsStopAction",
         {Rule::Outbox, KEYED_CALL(p.stock().logisticsStopAction(QStringLiteral("r1"), QStringLiteral("s1"),
                                                                 QStringLiteral("arrive"), QString(), key))}},
        {"createFieldServiceJob", {Rule::Outbox, KEYED_CALL(p.stock().createFieldServiceJob(named("Servis"), key))}},
        {"fieldServiceAction",
         {Rule::Outbox, KEYED_CALL(p.stock().fieldServiceAction(QStringLiteral("j1"), QStringLiteral("start"),
                                                                Json::object(), key))}},
        {"completeFieldServiceTask",
         {Rule::Outbox, KEYED_CALL(p.stock().completeFieldServiceTask(QStringLiteral("j1"), QStringLiteral("t1"),
                                                                      QStringLiteral("DONE"), key))}},
        {"useFieldServicePart",
         {Rule::Outbox, KEYED_CALL(p.stock().useFieldServicePart(QStringLiteral("j1"),
                                                                 parsed(R"({"productId":"p1","quantity":1})"), key))}},
        {"reverseFieldServicePart",
         {Rule::Outbox, KEYED_CALL(p.stock().reverseFieldServicePart(QStringLiteral("j1"), QStringLiteral("p1"),
                                                                     QStringLiteral("Hatalı"), key))}},
        {"createHandheldDevice",
         {Rule::Outbox, KEYED_CALL(p.stock().createHandheldDevice(named("El Terminali"), key))}},
        {"createHandheldSession", {Rule::Outbox, KEYED_CALL(p.stock().createHandheldSession(named("Sayım"), key))}},
        {"scanHandheld",
         {Rule::Outbox, KEYED_CALL(p.stock().scanHandheld(QStringLiteral("h1"), QStringLiteral("8690001"), 1, key))}},
        {"completeHandheldSession",
         {Rule::Outbox,
          KEYED_CALL(p.stock().completeHandheldSession(QStringLiteral("h1"), QStringLiteral("COUNT"), key))}},
        {"closeHandheldSession",
         {Rule::Outbox, KEYED_CALL(p.stock().closeHandheldSession(QStringLiteral("h1"), QStringLiteral("cancel"),
                                                                  QStringLiteral("Yanlış"), key))}},
        {"reverseHandheldPosting",
         {Rule::Outbox, KEYED_CALL(p.stock().reverseHandheldPosting(QStringLiteral("h1"), QStringLiteral("po1"),
                                                                    QStringLiteral("Hatalı"), key))}},
    };
    return table;
}

#undef KEYED_CALL

// Latin-1 turns each byte into one character, so two keys that differ in their bytes can never
// compare equal after the conversion.
QString keyOf(const RecordedRequest &request) { return QString::fromLatin1(request.header("Idempotency-Key")); }

} // namespace

// The Q_OBJECT class lives in a .cpp file, so the moc output included at the end of the file must
// stay there, after the class.
class TestPanelRetryKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds this slot by its _data ending and runs the test below once for each row it
    // makes.
    void retryKeepsTheKeyOfItsAction_data();
    void retryKeepsTheKeyOfItsAction();
};

// Makes one row for each change, named for instance "sendDespatch, live only" or "createPosSale,
// kept in the outbox", so a failure shows at once which rule was broken.
void TestPanelRetryKeys::retryKeepsTheKeyOfItsAction_data()
{
    // Only the name is stored in the row. The test looks up the rule and the call by it, so
    // neither has to pass through the row.
    QTest::addColumn<QString>("change");
    for (const auto &[name, change] : changes())
        QTest::newRow(qPrintable(
            name
            + (change.rule == Rule::LiveOnly ? QStringLiteral(", live only") : QStringLiteral(", kept in the outbox"))))
            << name;
}

// Expects three changes to reach the server in all. The first gets the 503 under some key A, the
// second succeeds under A again, and the third succeeds under a different key B. The rule of the
// row only decides who makes the second attempt.
void TestPanelRetryKeys::retryKeepsTheKeyOfItsAction()
{
    QFETCH(QString, change);
    // The table is static, so the reference stays good for the whole test.
    const Change &tried = changes().at(change);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.core().permissions.assign({QStringLiteral("inventory.stock.read")});
    // Every question is answered yes, every reason given.
    f.confirmer.answers = {true, true, true, true};
    // The preview gets an answer of its own, so that it neither fails nor uses up the 503 meant
    // for the change itself. The three stars stand for the path segments between "companies" and
    // "preview-send".
    f.server.on("POST", apiRoute(QStringLiteral("/companies/*/*/*/preview-send")), envelopeOk(Json{{"ready", true}}));
    // One answer serves all the changes, so it carries an id, a status and an empty list of
    // messages for whichever call looks for them.
    const Json record{{"id", "x1"}, {"status", "OPEN"}, {"messages", Json::array()}};
    f.server.on("POST", apiRoute(QStringLiteral("/**")),
                envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Geçici bir sorun oluştu.")));
    // Set for the same pattern as the 503, and after it. The steps below count on that order: the
    // first change fails, and the ones after it get this answer.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(record));
    // Asks the server anew on each use, so the count grows as the test goes on. Previews are taken
    // out, so a sending counts once for each attempt and not twice. The others keep their order of
    // arrival, which lets at(1) mean the second attempt.
    const auto posts = [&] {
        QList<RecordedRequest> changes = f.server.requestsTo("POST", apiRoute(QStringLiteral("/**")));
        changes.removeIf(isSendingPreview);
        return changes;
    };
    // One key object is used for all three runs. When the key on the wire changes later, that is
    // because the action was settled and not because the test passed a new object.
    const auto key = std::make_shared<RetrySafeActionKey>();

    awaitTask(tried.call(*f.panel, key)); // the server failed: the change may be done, or not
    // Exactly one: a call that repeated the change by itself would use up the good answer and
    // settle the action too early. The check also guards front() below, which must not be used on
    // an empty list.
    QCOMPARE(posts().size(), 1);
    const QString first = keyOf(posts().front());
    QVERIFY(!first.isEmpty());
    if (tried.rule == Rule::LiveOnly) {
        // Nothing was kept: the user tries again, and the server knows the attempt by its key.
        QVERIFY(f.outboxBodies().empty());
        // The same call with the same key object, as when the user presses again after the error.
        awaitTask(tried.call(*f.panel, key));
    } else {
        // Kept on this computer: the pass tries again under the same key.
        QCOMPARE(f.api->pendingCount.get(), 1);
        // Lets the work that the first attempt started come to rest, so that the pass below does
        // not run into it.
        QVERIFY(waitForClientIdle(*f.api));
        awaitTask(f.api->syncPendingOfflineMutations());
        // Polls for up to 10 seconds while events go on being handled. A count back at 0 shows
        // that the change no longer waits; the checks below show that it was really sent.
        QTRY_COMPARE_WITH_TIMEOUT(f.api->pendingCount.get(), 0, 10000);
    }
    // Both rules meet again here: one first attempt and one repeat, with nothing sent twice. With
    // a new key on the repeat, the server could not tell it from a second action and might do the
    // change twice.
    QCOMPARE(posts().size(), 2);
    QCOMPARE(keyOf(posts().at(1)), first);

    // Settled: the next press is a new action.
    QVERIFY(waitForClientIdle(*f.api));
    // Same arguments and same key object as before, so only the settled answer sets this press
    // apart from a retry. For a kept change it was the pass, and not a second run of the call,
    // that got this answer, and the press must still get a new key.
    awaitTask(tried.call(*f.panel, key));
    QCOMPARE(posts().size(), 3);
    // Checked apart from the next line, because an empty key would also differ from the first one
    // and let that check pass.
    QVERIFY(!keyOf(posts().at(2)).isEmpty());
    // If the old key came back, the server could take a wanted second action for a repeat of the
    // first and not carry it out.
    QVERIFY(keyOf(posts().at(2)) != first);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelRetryKeys)

} // namespace tst_panelretrykeys
#include "tst_panelretrykeys.moc"
