// The banking and virtual POS changes of the workspace controller against the local server: path,
// body, key and notice of each and what each reads again; the provider sync reading both lists
// before it answers; the bank changes kept offline with their keys replayed, the sync and every
// POS change refused; the keys of a collection, a charge and a refund kept across attempts that
// may have reached the server and renewed once settled; a lost answer told as not known with the
// collections read first; the provider's keys nowhere but in their one request.
#include "panelChangesSupport.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "support/testEntry.h"

#include <QRegularExpression>

namespace tst_panelbanking {

using namespace korvane;
using namespace korvane::test;

namespace {

// The paths are kept without the server's prefix: as they stand they match the recorded request
// lines, and apiRoute turns them into the routes the local server answers on.
const QString kBanking = QStringLiteral("/companies/c1/banking");
const QString kIntents = QStringLiteral("/companies/c1/virtual-pos/intents");
// Compared as whole request lines, so the query counts too: a changed page size or a swapped
// parameter order breaks the rows that list these reads.
const QString kAccountsRead = QStringLiteral("GET /companies/c1/banking/accounts?limit=100&offset=0");
const QString kTransactionsRead = QStringLiteral("GET /companies/c1/banking/transactions?limit=100&offset=0");
const QString kIntentsRead = QStringLiteral("GET /companies/c1/virtual-pos/intents");
// Searched for as raw text in the database file, the notices and the log, so they must stay
// distinctive enough not to turn up there by chance.
const char *const kApiToken = "tok-LIVE-5521";
const char *const kCallbackSecret = "cb-Secret-90x";

// Names the operation a data row runs. A new value needs its own case in make, which otherwise
// falls through to the refund, and in bodyOf and pathOf, whose defaults would quietly give an
// empty object and the match path.
enum class Change {
    AccountCreate,
    AccountEdit,
    Manual,
    Match,
    Reverse,
    Sync,
    PosAccount,
    Intent,
    Charge,
    Refund,
};

// Built outside the coroutine: GCC 12 mishandles braced JSON there.
Json bodyOf(Change change)
{
    switch (change) {
    case Change::AccountCreate:
        return Json::parse(R"({"branchId":null,"bankName":"Ziraat","accountName":"Merkez","currencyCode":"TRY",)"
                           R"("status":"ACTIVE","iban":"TR330006100519786457841326"})");
    case Change::AccountEdit:
        return Json::parse(R"({"branchId":"s1","bankName":"Ziraat","accountName":"Merkez","currencyCode":"TRY",)"
                           R"("status":"PASSIVE"})");
    case Change::Manual:
        return Json::parse(R"({"bankAccountId":"b1","direction":"IN","amount":1250.5,"currencyCode":"TRY"})");
    case Change::Match:
        return Json::parse(R"({"accountId":"a1","currencyRate":1.5})");
    case Change::PosAccount:
        return Json::parse(R"({"branchId":null,"providerCode":"SANDBOX","name":"Deneme","metadata":{}})");
    case Change::Intent:
        return Json::parse(R"({"virtualPosAccountId":"v1","accountId":null,"branchId":null,"amount":1234.5,)"
                           R"("currencyCode":"TRY","metadata":{}})");
    // Reverse, sync, charge and refund take no body from here: make passes their arguments one by
    // one or has none, and the controller builds what is sent.
    default:
        return Json::object();
    }
}

// The fixture is held by reference, so it must outlive the task; the tests await each task in the
// scope that owns the fixture. The key reaches only the collection and the refund. Left empty, the
// controller must still put a key in the body, which changes() checks.
QCoro::Task<bool> make(ChangesFixture &f, Change change, std::shared_ptr<RetrySafeActionKey> key = {})
{
    PanelController &p = *f.panel;
    Json body = bodyOf(change);
    switch (change) {
    case Change::AccountCreate:
        co_return co_await p.finance().saveBankAccount(std::move(body));
    case Change::AccountEdit:
        // The id is what turns the same call from a create into an edit: without it the request is
        // a POST to the list, with "b1" it is a PATCH to that account.
        co_return co_await p.finance().saveBankAccount(std::move(body), QStringLiteral("b1"));
    case Change::Manual:
        co_return co_await p.finance().createManualBankTransaction(std::move(body));
    case Change::Match:
        co_return co_await p.finance().matchBankTransaction(QStringLiteral("t1"), std::move(body));
    case Change::Reverse:
        // The blanks around the reason are deliberate: the row in changes_data expects "hatalı" in
        // the body, which shows the trimming.
        co_return co_await p.finance().reverseBankTransactionMatch(QStringLiteral("t1"), QStringLiteral("  hatalı  "));
    case Change::Sync:
        co_return co_await p.finance().syncMysBankTransactions();
    case Change::PosAccount:
        co_return co_await p.finance().createVirtualPosAccount(std::move(body));
    case Change::Intent:
        co_return co_await p.finance().createPaymentIntent(std::move(body), std::move(key));
    case Change::Charge:
        co_return co_await p.finance().confirmPaymentIntent(QStringLiteral("p1"));
    // Leaves the switch for the return below it, so the coroutine ends in a co_return whichever
    // value it is given.
    case Change::Refund:
        break;
    }
    co_return co_await p.finance().refundPaymentIntent(QStringLiteral("p1"), QStringLiteral(" iade "), 150.5,
                                                       std::move(key));
}

// Serves the payment key test, which scripts its answers on the route of the change in hand. Only
// the three payment changes have a case of their own.
QString pathOf(Change change)
{
    switch (change) {
    case Change::Intent:
        return kIntents;
    case Change::Charge:
        return kIntents + QStringLiteral("/p1/confirm");
    case Change::Refund:
        return kIntents + QStringLiteral("/p1/refund");
    default:
        return kBanking + QStringLiteral("/transactions/t1/match");
    }
}

// The key a body carries for its action, "" when none.
QString bodyKey(const Json &body)
{
    // The collection and the refund name their key differently; the first name found wins, and a
    // body holds just the one that belongs to its action.
    for (const char *name : {"idempotencyKey", "refundKey"}) {
        if (body.contains(name))
            return QString::fromStdString(jsonText(body[name]));
    }
    return QString();
}

// Takes the first word of a recorded line: "PATCH /companies/c1/banking/accounts/b1" gives
// "PATCH".
QByteArray methodOf(const QString &line) { return line.section(u' ', 0, 0).toLatin1(); }

// Leaves out the reads, which may arrive at any moment after a change, so the writes can be
// compared as an exact list.
QStringList changeLines(const ChangesFixture &f)
{
    QStringList lines;
    for (const QString &line : f.requestLines())
        if (!line.startsWith(QLatin1String("GET ")))
            lines.append(line);
    return lines;
}

// Takes the answer by value and gives back the slowed copy. 300 ms stands for a slow read that
// still arrives, 1500 ms for an answer that comes after the 400 ms the payment tests allow.
ScriptedAnswer delayed(ScriptedAnswer answer, int ms)
{
    answer.delayMs = ms;
    return answer;
}

// The server records the request and then closes the connection without a reply, so the client
// cannot tell whether the action was carried out.
ScriptedAnswer dropped()
{
    ScriptedAnswer answer;
    answer.dropBeforeAnswer = true;
    return answer;
}

// Holds the one collection "p1", the id make charges and refunds. Only the status varies, since a
// changed status is what renews the key of a charge.
Json intentList(const char *status)
{
    return Json{{"items", Json::array({Json{{"id", "p1"}, {"status", status}, {"amount", 100}}})}};
}

} // namespace

} // namespace tst_panelbanking
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed before it and opened again after. It lets a Change travel through a test
// data column.
Q_DECLARE_METATYPE(tst_panelbanking::Change)
namespace tst_panelbanking {

// Qt Test runs a slot once for each row of the slot with the same name and "_data", and every run
// builds its own fixture, so no keys, caches or scripted answers pass from one row to the next.
// Because Q_OBJECT stands in a source file, the generated moc file has to be included at its end.
class TestPanelBanking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void refusalReadsNothing();
    void blankIdsSendNothing();
    void syncReadsBothListsBeforeAnswering();
    void bankChangesKeptOffline_data();
    void bankChangesKeptOffline();
    void liveOnlyChangesRefusedOffline_data();
    void liveOnlyChangesRefusedOffline();
    void paymentKeysAcrossAttempts_data();
    void paymentKeysAcrossAttempts();
    void chargeKeysRenewedByANewStatus();
    void lostPaymentAnswerIsNotKnown();
    void providerKeysOnlyInTheRequest_data();
    void providerKeysOnlyInTheRequest();
};

void TestPanelBanking::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("body"); // without its action key
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Reads that must be seen after the change. The test only looks for these lines, so a further
    // read does not fail it.
    QTest::addColumn<QStringList>("reloads");

    // The expected body comes from the same bodyOf the change is made with, so the row says that
    // the controller passes the body on unaltered.
    QTest::newRow("account created") << Change::AccountCreate << "POST /companies/c1/banking/accounts"
                                     << QString::fromStdString(bodyOf(Change::AccountCreate).dump())
                                     << "Banka Hesabı Oluşturuldu"
                                     << "Banka hesabı kaydedildi." << QStringList{kAccountsRead};
    QTest::newRow("account changed") << Change::AccountEdit << "PATCH /companies/c1/banking/accounts/b1"
                                     << QString::fromStdString(bodyOf(Change::AccountEdit).dump())
                                     << "Banka Hesabı Güncellendi"
                                     << "Banka hesabı kaydedildi." << QStringList{kAccountsRead};
    // A manual movement has the accounts read again besides the movements, while a match reads
    // only the movements.
    QTest::newRow("manual movement") << Change::Manual << "POST /companies/c1/banking/transactions/manual"
                                     << QString::fromStdString(bodyOf(Change::Manual).dump())
                                     << "Banka Hareketi Oluşturuldu"
                                     << "Manuel banka hareketi kaydedildi."
                                     << QStringList{kTransactionsRead, kAccountsRead};
    QTest::newRow("match") << Change::Match << "POST /companies/c1/banking/transactions/t1/match"
                           << R"({"accountId":"a1","currencyRate":1.5})"
                           << "Hareket Eşleştirildi"
                           << "Banka hareketi cari hesap ve muhasebe kaydıyla eşleştirildi."
                           << QStringList{kTransactionsRead};
    // The caller gives only an id and a reason; confirmReverse is added by the controller.
    QTest::newRow("reversal, reason trimmed")
        << Change::Reverse << "POST /companies/c1/banking/transactions/t1/reverse-match"
        << R"({"confirmReverse":true,"reason":"hatalı"})"
        << "Eşleştirme Geri Alındı"
        << "Cari ve muhasebe etkisi ters kayıtla geri alındı." << QStringList{kTransactionsRead};
    // The call takes no arguments, so this whole body is the controller's own.
    QTest::newRow("provider sync") << Change::Sync << "POST /companies/c1/banking/sync/mysoft"
                                   << R"({"afterValue":0,"limit":100,"unreadOnly":true})"
                                   << "Banka Hareketleri Yenilendi"
                                   << "MYS AltYapı Sağlayıcı üzerinden güncel banka hareketleri alındı."
                                   << QStringList{kAccountsRead, kTransactionsRead};
    QTest::newRow("POS account") << Change::PosAccount << "POST /companies/c1/virtual-pos/accounts"
                                 << QString::fromStdString(bodyOf(Change::PosAccount).dump())
                                 << "Sanal POS Hesabı Oluşturuldu"
                                 << "Online tahsilat hesabı kaydedildi."
                                 << QStringList{QStringLiteral("GET /companies/c1/virtual-pos/accounts")};
    QTest::newRow("collection") << Change::Intent << "POST /companies/c1/virtual-pos/intents"
                                << QString::fromStdString(bodyOf(Change::Intent).dump())
                                << "Online Tahsilat Oluşturuldu"
                                << "Ödeme kaydı oluşturuldu; gerçek çekim ayrıca onaylanmalıdır."
                                << QStringList{kIntentsRead};
    // The confirming flag is likewise the controller's: the caller of a charge passes nothing but
    // the id.
    QTest::newRow("charge") << Change::Charge << "POST /companies/c1/virtual-pos/intents/p1/confirm"
                            << R"({"confirmProviderWrite":true})"
                            << "Ödeme İşlemi Başlatıldı"
                            << "Sağlayıcı sonucu ödeme kaydına işlendi veya beklemeye alındı."
                            << QStringList{kIntentsRead};
    // The notice says "altyapı sağlayıcı" where the operation's text says "Provider".
    QTest::newRow("refund") << Change::Refund << "POST /companies/c1/virtual-pos/intents/p1/refund"
                            << R"({"amount":150.5,"reason":"iade","confirmProviderWrite":true,)"
                               R"("confirmAccountingPosting":true})"
                            << "İade İşlemi Kaydedildi"
                            << "altyapı sağlayıcı ve muhasebe sonucu ödeme kaydına işlendi."
                            << QStringList{kIntentsRead};
}

void TestPanelBanking::changes()
{
    QFETCH(Change, change);
    QFETCH(QString, line);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, reloads);
    ChangesFixture f;
    QVERIFY(f.listening);
    // A change is answered with a single object and a read with an empty list, the shape the
    // reloads expect.
    f.server.on("*", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"id", "x"}}));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"items", Json::array()}}));

    QVERIFY(awaitTask(make(f, change)));

    // Compared as a whole list, so a second write or a repeated one fails the row. It also guards
    // the front() below, since a failed QCOMPARE leaves the function.
    QCOMPARE(changeLines(f), QStringList{line});
    const RecordedRequest sent = f.server.requestsTo(methodOf(line), apiRoute(line.section(u' ', 1))).front();
    Json sentBody = sent.json();
    // The action key leads the body it belongs to, a version-4 identifier.
    const QString key = bodyKey(sentBody);
    // Only these two bodies carry a key. In the pattern the third group starts with the version
    // digit 4 and the fourth with 8, 9, a or b, the variant bits of a random UUID.
    if (change == Change::Intent || change == Change::Refund) {
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                     .match(key)
                     .hasMatch(),
                 qPrintable(key));
        // For a refund the first member must be refundKey; for a collection it must be something
        // else. This relies on Json keeping the order of insertion: sorted by name, "amount" would
        // come before "refundKey".
        QCOMPARE(change == Change::Refund, sentBody.begin().key() == "refundKey");
        // The key is random and cannot stand in a data row, so it is taken out before the rest is
        // compared.
        sentBody.erase(change == Change::Refund ? "refundKey" : "idempotencyKey");
    }
    // The expected text is parsed and dumped again so that both sides are written the same way;
    // the order of the members still counts.
    QCOMPARE(QString::fromStdString(sentBody.dump()), QString::fromStdString(Json::parse(body.toStdString()).dump()));
    // The header goes with every change, including those whose body holds no key.
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // Most operations may answer while their reloads are still under way, hence the wait rather
    // than a direct check.
    QVERIFY(waitUntil([&] {
        for (const QString &read : reloads)
            if (!f.requestLines().contains(read))
                return false;
        return true;
    }));
    // Delivered at once: nothing is left waiting.
    QCOMPARE(f.api->pendingCount.get(), 0);
}

void TestPanelBanking::refusalReadsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kBanking + QStringLiteral("/transactions/t1/match")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Kur geçersiz.")));
    QVERIFY(!awaitTask(make(f, Change::Match)));
    // A reload started by mistake could arrive after the operation has answered; waiting until the
    // client is idle makes the exact comparison below meaningful.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/banking/transactions/t1/match")});
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.api->pendingCount.get(), 0);
}

void TestPanelBanking::blankIdsSendNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // A blank id must not be taken for a missing one, or an edit would turn into the creation of a
    // new account.
    QVERIFY(!awaitTask(f.finance().saveBankAccount(Json::object(), QStringLiteral(" "))));
    QVERIFY(!awaitTask(f.finance().matchBankTransaction(QString(), Json::object())));
    QVERIFY(!awaitTask(f.finance().reverseBankTransactionMatch(QStringLiteral(" "), QStringLiteral("sebep"))));
    QVERIFY(!awaitTask(f.finance().confirmPaymentIntent(QString())));
    QVERIFY(!awaitTask(f.finance().refundPaymentIntent(QStringLiteral(" "), QStringLiteral("iade"), 10)));
    QCOMPARE(f.requestLines(), QStringList());
    // The refusal is silent: the operation returns false and tells the user nothing.
    QVERIFY(f.notifier.notices.isEmpty());
}

// The reads are slow: a sync that only started them would answer with the lists still empty.
void TestPanelBanking::syncReadsBothListsBeforeAnswering()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kBanking + QStringLiteral("/sync/mysoft")), envelopeOk(Json{{"imported", 2}}));
    f.server.on("GET", apiRoute(kBanking + QStringLiteral("/accounts")),
                delayed(envelopeOk(Json{{"items", Json::array({Json{{"id", "b1"}}})}}), 300));
    f.server.on("GET", apiRoute(kBanking + QStringLiteral("/transactions")),
                delayed(envelopeOk(Json{{"items", Json::array({Json{{"id", "t1"}}, Json{{"id", "t2"}}})}}), 300));

    QVERIFY(awaitTask(make(f, Change::Sync)));

    // Checked straight after the operation, with no waiting, because the lists have to be filled
    // by the time it returns.
    QCOMPARE(f.finance().bankAccounts.size(), std::size_t(1));
    QCOMPARE(f.finance().bankTransactions.size(), std::size_t(2));
    // The loading mark must be down by then too, or a screen would go on showing a load that is
    // over.
    QVERIFY(!f.finance().bankingLoading.get());
    QVERIFY(f.requestLines().contains(kTransactionsRead));
}

// Together with the rows of liveOnlyChangesRefusedOffline_data these cover every Change, each in
// just one of the two tables. A new change belongs in one of them.
void TestPanelBanking::bankChangesKeptOffline_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("path");
    QTest::newRow("account created") << Change::AccountCreate << kBanking + QStringLiteral("/accounts");
    QTest::newRow("account changed") << Change::AccountEdit << kBanking + QStringLiteral("/accounts/b1");
    QTest::newRow("manual movement") << Change::Manual << kBanking + QStringLiteral("/transactions/manual");
    QTest::newRow("match") << Change::Match << kBanking + QStringLiteral("/transactions/t1/match");
    QTest::newRow("reversal") << Change::Reverse << kBanking + QStringLiteral("/transactions/t1/reverse-match");
}

// Kept with the queued notice, never the done text; the replay carries the key it was kept with.
void TestPanelBanking::bankChangesKeptOffline()
{
    QFETCH(Change, change);
    QFETCH(QString, path);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.goOffline();

    // A change kept for later counts as done for the caller, so the operation returns true
    // although nothing has reached the server.
    QVERIFY(awaitTask(make(f, change)));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    // The outbox was just shown to hold a single entry, so the front one is this change. Its key
    // is read before the sync, so that the replay is compared with what was stored while offline.
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(5));
    const QByteArray key = textAt(outbox.front(), "idempotency_key").toUtf8();
    QVERIFY(!key.isEmpty());

    // The route is scripted before the server listens again, so the replay finds its answer ready.
    // Any method is accepted because the account edit is a PATCH.
    f.server.on("*", apiRoute(path), envelopeOk(Json{{"id", "x"}}));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> replays =
        f.server.requestsTo(change == Change::AccountEdit ? "PATCH" : "POST", apiRoute(path));
    // Exactly one delivery: a replay sent twice would fail here even with the right key.
    QCOMPARE(replays.size(), 1);
    QCOMPARE(replays.front().header("Idempotency-Key"), key);
    QCOMPARE(replays.front().header("X-Korvane-Offline-Mutation-Id"), key);
}

void TestPanelBanking::liveOnlyChangesRefusedOffline_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("provider sync") << Change::Sync;
    QTest::newRow("POS account") << Change::PosAccount;
    QTest::newRow("collection") << Change::Intent;
    QTest::newRow("charge") << Change::Charge;
    QTest::newRow("refund") << Change::Refund;
}

void TestPanelBanking::liveOnlyChangesRefusedOffline()
{
    QFETCH(Change, change);
    ChangesFixture f;
    QVERIFY(f.listening);
    // A lambda rather than a ready task, because a coroutine runs only once and each attempt needs
    // a new one.
    QVERIFY(f.refusedTwiceAsLiveOnly([&] { return make(f, change); }));
}

// A second press of the same action after its first attempt: the same keys while the server may
// have the first one, new ones once it is settled.
void TestPanelBanking::paymentKeysAcrossAttempts_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<ScriptedAnswer>("first");
    QTest::addColumn<int>("repeat"); // a dropped POST is sent again once by the network stack itself
    QTest::addColumn<bool>("sameKeys");
    const std::vector<std::pair<const char *, Change>> changes = {{"collection", Change::Intent},
                                                                  {"charge", Change::Charge},
                                                                  {"refund", Change::Refund}};
    // Three changes with five outcomes each give fifteen rows, named like "charge, time-out".
    for (const auto &entry : changes) {
        // Starts the row and fills its first column, so each line below streams only the other
        // three, in the order of addColumn: first answer, repeat, sameKeys.
        const auto row = [&entry](const char *outcome) -> QTestData & {
            return QTest::addRow("%s, %s", entry.first, outcome) << entry.second;
        };
        // The answer would be a success, but it comes after 1500 ms while the test allows 400, so
        // the client gives up on a charge the server has taken.
        row("time-out") << delayed(envelopeOk(Json{{"id", "p1"}}), 1500) << 1 << true;
        // Two dropped answers use up the first press and the network stack's own repeat of it,
        // which leaves the success for the second press.
        row("dropped after sending") << dropped() << 2 << true;
        // A 502 does not say whether the provider acted, so the key is kept as for a lost answer.
        row("server error") << envelopeFail(502, QStringLiteral("PROVIDER_DOWN"),
                                            QStringLiteral("Sağlayıcı yanıt "
                                                           "vermiyor."))
                            << 1 << true;
        row("done") << envelopeOk(Json{{"id", "p1"}}) << 1 << false;
        // A 422 is a definite no. The action is settled, and a corrected attempt has to count as a
        // new one.
        row("refused") << envelopeFail(422, QStringLiteral("AMOUNT_EXCEEDED"), QStringLiteral("Tutar fazla.")) << 1
                       << false;
    }
}

void TestPanelBanking::paymentKeysAcrossAttempts()
{
    QFETCH(Change, change);
    QFETCH(ScriptedAnswer, first);
    QFETCH(int, repeat);
    QFETCH(bool, sameKeys);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Must stay well below the 1500 ms of the time-out row and above what the local server needs
    // for a normal answer.
    f.api->setDefaultTimeoutMs(400);
    const QString route = apiRoute(pathOf(change));
    // Answers on one route are used in the order they were added: the first outcome as often as it
    // will be asked for, then one success for the second press.
    for (int i = 0; i < repeat; ++i)
        f.server.on("POST", route, first);
    f.server.on("POST", route, envelopeOk(Json{{"id", "p1"}}));
    // The collection is listed as it was when it was charged.
    f.finance().paymentIntents.assign(std::vector<Json>{intentList("CREATED")["items"][0]});
    // The status read again equals the one charged, so it gives no reason to renew the key of a
    // charge; chargeKeysRenewedByANewStatus covers the other case.
    f.server.on("GET", apiRoute(kIntents), envelopeOk(intentList("CREATED")));
    // The dialogs keep one key for their life; the charge's is the controller's.
    auto key = std::make_shared<RetrySafeActionKey>();

    // The result is not checked, as it depends on the row: only "done" succeeds at the first
    // press.
    awaitTask(make(f, change, key));
    QVERIFY(awaitTask(make(f, change, key)));

    const QList<RecordedRequest> sent = f.server.requestsTo("POST", route);
    // For a dropped answer this is 3: the first press, its repeat by the network stack and the
    // second press. For the other rows it is 2.
    QCOMPARE(sent.size(), repeat + 1);
    const RecordedRequest &retry = sent.back();
    // The first and last requests are compared, so one line serves both kinds of row: equal keys
    // after an open outcome, different ones after a settled one.
    QCOMPARE(sent.front().header("Idempotency-Key") == retry.header("Idempotency-Key"), sameKeys);
    // The mutation id is sent with a live request as well and equals its key, just as in an
    // offline replay.
    QCOMPARE(retry.header("X-Korvane-Offline-Mutation-Id"), retry.header("Idempotency-Key"));
    // A charge has no key in its body, only in its headers. For the others the body key must be
    // kept or renewed together with the header.
    if (change != Change::Charge)
        QCOMPARE(bodyKey(sent.front().json()) == bodyKey(retry.json()), sameKeys);
    // Settled by its success: the next press is a new action.
    awaitTask(make(f, change, key));
    // Only the key of this third press matters, so its result is left unchecked.
    const QList<RecordedRequest> after = f.server.requestsTo("POST", route);
    QVERIFY(after.back().header("Idempotency-Key") != retry.header("Idempotency-Key"));
}

// The charge timed out and the collections read again show it failed: the next press is a new
// charge, not a replay of the first.
void TestPanelBanking::chargeKeysRenewedByANewStatus()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.api->setDefaultTimeoutMs(400);
    const QString route = apiRoute(kIntents + QStringLiteral("/p1/confirm"));
    // The first charge times out and the second is answered at once.
    f.server.on("POST", route, delayed(envelopeOk(Json::object()), 1500));
    f.server.on("POST", route, envelopeOk(Json::object()));
    // The key of the first charge goes with the status known at that moment, CREATED. The read
    // scripted next reports FAILED, and that difference is what renews the key.
    f.finance().paymentIntents.assign(std::vector<Json>{intentList("CREATED")["items"][0]});
    f.server.on("GET", apiRoute(kIntents), envelopeOk(intentList("FAILED")));

    QVERIFY(!awaitTask(make(f, Change::Charge)));
    // No wait stands before this check: the charge must have read the collections again before
    // returning, otherwise a quick second press would still go by the old status.
    QCOMPARE(textAt(f.finance().paymentIntents.get().front(), "status"), QStringLiteral("FAILED"));
    QVERIFY(awaitTask(make(f, Change::Charge)));

    const QList<RecordedRequest> sent = f.server.requestsTo("POST", route);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
}

// Not "needs a live connection": the charge may have gone through. The collections are read
// again before the operation answers.
void TestPanelBanking::lostPaymentAnswerIsNotKnown()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.api->setDefaultTimeoutMs(400);
    f.server.on("POST", apiRoute(kIntents + QStringLiteral("/p1/confirm")), delayed(envelopeOk(Json::object()), 1500));
    // No collection is put in place beforehand, so the single one found after the charge can only
    // come from this read.
    f.server.on("GET", apiRoute(kIntents), envelopeOk(intentList("SUCCEEDED")));

    QVERIFY(!awaitTask(make(f, Change::Charge)));

    QCOMPARE(f.finance().paymentIntents.size(), std::size_t(1));
    // The whole list is compared: one warning, with no error or offline notice beside it.
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{
                 {NoticeType::Warning, QStringLiteral("Ödeme Sonucu Bilinmiyor"),
                  QStringLiteral("Sunucunun yanıtı alınamadı; ödeme sağlayıcıya iletilmiş olabilir. Online "
                                 "tahsilatlar yenileniyor; tekrar onaylamadan önce durumu kontrol edin.")}}));
}

void TestPanelBanking::providerKeysOnlyInTheRequest_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("answered") << "answered";
    QTest::newRow("refused") << "refused";
    QTest::newRow("server stopped") << "stopped";
}

void TestPanelBanking::providerKeysOnlyInTheRequest()
{
    QFETCH(QString, outcome);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Set up before the first request, so that the lines of the whole run are searched.
    const RecordedLog log;
    const QString route = apiRoute(QStringLiteral("/companies/c1/virtual-pos/accounts"));
    // The server reports only that credentials exist, never their values, so a secret found in the
    // cache could only have come from the request body.
    const Json listed = Json{{"items", Json::array({Json{{"id", "v9"}, {"hasCredentials", true}}})}};
    if (outcome == u"answered")
        f.server.on("POST", route, envelopeOk(Json{{"id", "v9"}, {"hasCredentials", true}}));
    else if (outcome == u"refused")
        f.server.on("POST", route,
                    envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Token geçersiz.")));
    else
        f.goOffline();
    // The list as the screen reads it, so the cache holds what it holds after a create.
    f.server.on("GET", route, envelopeOk(listed));
    awaitTask(f.finance().loadVirtualPosAccounts());

    const Json body = Json{{"branchId", nullptr},
                           {"providerCode", "GENERIC_HTTP"},
                           {"name", "Web POS"},
                           {"metadata", Json::object()},
                           {"credentials", {{"apiToken", kApiToken}, {"callbackSecret", kCallbackSecret}}}};
    // The result depends on the row and is not checked; what counts is what the attempt leaves
    // behind.
    awaitTask(f.finance().createVirtualPosAccount(body));
    // Late writes to the database must be over before its bytes are read, or a stored secret could
    // be missed.
    QVERIFY(waitForClientIdle(*f.api));
    awaitTask(f.finance().loadVirtualPosAccounts());

    if (outcome != u"stopped") {
        const QList<RecordedRequest> sent = f.server.requestsTo("POST", route);
        QCOMPARE(sent.size(), 1);
        // Shows that the token really was sent. Without this the searches below would pass just as
        // well if the credentials had been lost on the way.
        QVERIFY(sent.front().body.contains(kApiToken));
    }
    // Holds for the stopped server too: a create that cannot be sent is not queued, since the
    // queue would store its body with the secrets in it.
    QVERIFY(f.outboxBodies().empty());
    const QByteArray database = f.offlineDatabaseBytes();
    // An empty read would contain no secret either, so this keeps the search from passing on
    // nothing.
    QVERIFY(!database.isEmpty());
    for (const char *secret : {kApiToken, kCallbackSecret}) {
        QVERIFY2(!database.contains(secret), secret);
        for (const Notice &notice : f.notifier.notices)
            QVERIFY(!notice.title.contains(QLatin1String(secret)) && !notice.message.contains(QLatin1String(secret)));
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(QLatin1String(secret)));
    }
}

KORVANE_TEST_GUILESS_MAIN(TestPanelBanking)

} // namespace tst_panelbanking
#include "tst_panelbanking.moc"
