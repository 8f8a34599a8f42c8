// An account's figures as the offline store hands them to every screen: a collection or payment
// kept here shows in the account's movements as the server lists it, and its balance read, the
// one cached or, when none was ever read, the account's row of the accounts list, holds it once.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineBalanceDeltas.h"
#include "services/offline/offlineEffects.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_offlineaccountfigures {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
// A cached answer is addressed by two strings: this key, which carries the list's query, and the
// bare path in kAccounts. The balance has no query, so kBalance serves as both.
const QString kListKey = QStringLiteral("/companies/c1/accounts?limit=100&offset=0&sortBy=accountName&sortDir=asc");
const QString kBalance = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovements = QStringLiteral("/companies/c1/accounts/a1/movements");
// 2026-03-04T10:00:00.000Z
const qint64 kT0 = QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;

Json j(const char *text) { return Json::parse(text); }

// Wraps data in the envelope of a successful reply, so what the tests cache has the shape of a
// server answer and data() later gives back the inner part.
ApiResult answerWith(const Json &data)
{
    return ApiResult(Json{{"success", true}, {"statusCode", 200}, {"message", "İşlem başarılı."}, {"data", data}});
}

// The helpers wait for the store's task to finish, so a test reads as plain steps in order. A
// store error ends the program through qFatal, which keeps a broken setup apart from a wrong
// figure.
struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    void cache(const QString &key, const QString &path, const Json &data)
    {
        // One millisecond passes before a write, here and in enqueue, so no two writes made
        // through these helpers share a time. The second write of a test happens at kT0 plus 2 ms.
        clock.advanceMicros(1000);
        if (!awaitTask(store->cacheResponse(key, path, answerWith(data))).ok())
            qFatal("cache write failed");
    }
    void enqueue(const QString &id, const QString &path, const Json &body)
    {
        clock.advanceMicros(1000);
        // The same id fills the second and the fourth argument, so a test needs one name per
        // change.
        if (!awaitTask(store->enqueueMutation(body, id, QStringLiteral("POST"), id, path, {})).ok())
            qFatal("enqueue failed");
    }
    // An empty result means the store has nothing to show, which balanceOfAnAccountNotListed
    // relies on. A failed read stops the program instead, so it cannot pass for an empty answer.
    std::optional<ApiResult> read(const QString &key, const QString &path)
    {
        auto answer = awaitTask(store->readCachedResponse(key, path));
        if (!answer.ok())
            qFatal("offline read failed: %s", qPrintable(answer.error));
        return answer.value;
    }
};

// Converts whole numbers and fractions alike, so a balance of 7 in the JSON compares equal to 7.0.
double number(const Json &map, const char *key) { return jsonMember(map, key).get<double>(); }

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row. Q_OBJECT
// in a .cpp file needs the .moc include at the end, which stands outside the namespace because the
// generated code names the class in full.
class TestOfflineAccountFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cashMovementCompleted_data();
    void cashMovementCompleted();
    void balanceHoldsWaitingCash_data();
    void balanceHoldsWaitingCash();
    void balanceOfAnAccountNotListed();
};

void TestOfflineAccountFigures::cashMovementCompleted_data()
{
    // Names and types here must match the QFETCH lines of the test; Qt checks them at run time,
    // not when compiling.
    QTest::addColumn<QString>("path");
    QTest::addColumn<Json>("body");
    QTest::addColumn<Json>("expected"); // the keys written over the pending row
    // A collection is a credit and lowers the balance. The plain amounts stay in USD, the base
    // ones are multiplied by the rate: 100 * 32.5 = 3250, hence a balanceDelta of -3250. The
    // movement takes the body's paymentDate, not the time it was kept.
    QTest::newRow("collection of 100 USD at 32.5")
        << QStringLiteral("/companies/c1/accounts/a1/collections")
        << j(R"({"amount":100,"currencyCode":"USD","currencyRate":32.5,"paymentDate":"2025-03-14T12:00:00.000Z"})")
        << j(R"({"movementType":"COLLECTION","currencyCode":"USD","currencyAmount":100.0,"currencyRate":32.5,
                 "debitAmount":0.0,"creditAmount":100.0,"baseDebitAmount":0.0,"baseCreditAmount":3250.0,
                 "balanceDelta":-3250.0,"movementDate":"2025-03-14T12:00:00.000Z","externalReference":null,
                 "note":"Yerel tahsilat","description":"Yerel tahsilat"})");
    // With nothing in the body, the amount falls to 0, the currency to TRY at rate 1, the date to
    // the pending row's createdAt and the note to a fixed text. The capitals in the path show that
    // the leaf is matched without regard to case.
    QTest::newRow("payment without a readable body")
        << QStringLiteral("/companies/c1/accounts/a1/PAYMENTS") << j(R"({})")
        << j(R"({"movementType":"PAYMENT","currencyCode":"TRY","currencyAmount":0.0,"currencyRate":1.0,
                 "debitAmount":0.0,"creditAmount":0.0,"baseDebitAmount":0.0,"baseCreditAmount":0.0,
                 "balanceDelta":0.0,"movementDate":"2026-03-04T10:00:00.000Z","externalReference":null,
                 "note":"Yerel ödeme / iade","description":"Yerel ödeme / iade"})");
    // The amount arrives as text and must come out as the number 250.5. A payment is a debit, so
    // it raises the balance by that much. The note loses its outer spaces and is repeated as the
    // description.
    QTest::newRow("payment with a typed note and reference")
        << QStringLiteral("/companies/c1/accounts/a1/payments")
        << j(R"({"amount":"250.5","note":" İade ","externalReference":"DK-7"})")
        << j(R"({"movementType":"PAYMENT","currencyCode":"TRY","currencyAmount":250.5,"currencyRate":1.0,
                 "debitAmount":250.5,"creditAmount":0.0,"baseDebitAmount":250.5,"baseCreditAmount":0.0,
                 "balanceDelta":250.5,"movementDate":"2026-03-04T10:00:00.000Z","externalReference":"DK-7",
                 "note":"İade","description":"İade"})");
    // Kept as the server keeps it: 11 characters, not 10.
    QTest::newRow("payment with a note beginning with U+FEFF")
        << QStringLiteral("/companies/c1/accounts/a1/payments") << j(R"({"amount":5,"note":"\ufeffİade notu"})")
        << j(R"({"movementType":"PAYMENT","currencyCode":"TRY","currencyAmount":5.0,"currencyRate":1.0,
                 "debitAmount":5.0,"creditAmount":0.0,"baseDebitAmount":5.0,"baseCreditAmount":0.0,
                 "balanceDelta":5.0,"movementDate":"2026-03-04T10:00:00.000Z","externalReference":null,
                 "note":"\ufeffİade notu","description":"\ufeffİade notu"})");
}

// The pure rule, and the row the store lays over the cached movements with it.
void TestOfflineAccountFigures::cashMovementCompleted()
{
    QFETCH(QString, path);
    QFETCH(Json, body);
    QFETCH(Json, expected);
    // The row as it stands before completion: it has an id and a creation time but no money
    // figures. Its createdAt is the movementDate expected where the body has no paymentDate.
    const Json pending = j(R"({"id":"offline:m1","_offlinePending":true,"_offlineMutationId":"m1",
                               "createdAt":"2026-03-04T10:00:00.000Z"})");
    const Json completed = offlineCompletedCashMovement(pending, path, body);
    // Picks out just the keys the row expects, because the completed row also keeps those of the
    // pending one. A surplus key in the result therefore does not fail this comparison.
    Json written = Json::object();
    for (const auto &[key, value] : expected.items())
        written[key] = jsonMember(completed, key);
    QCOMPARE_JSON(written, expected);
    QCOMPARE(jsonText(jsonMember(completed, "id")), std::string("offline:m1"));
    // Another kind of change stays as the cache gave it.
    QCOMPARE_JSON(offlineCompletedCashMovement(pending, QStringLiteral("/companies/c1/accounts/a1"), body), pending);

    // Second half: the same change goes through a real store, over a cached list with one movement
    // of the server.
    Fixture f;
    f.cache(kMovements + QStringLiteral("?limit=100&offset=0"), kMovements,
            j(R"({"items":[{"id":"mv1","movementType":"INVOICE","balanceDelta":10}]})"));
    f.enqueue(QStringLiteral("m1"), path, body);
    const std::optional<ApiResult> read = f.read(kMovements + QStringLiteral("?limit=100&offset=0"), kMovements);
    QVERIFY(read);
    const Json &items = jsonMember(read->data(), "items");
    // The waiting movement is added in front of the server's, so it is items[0] and mv1 moves to
    // items[1].
    QCOMPARE(items.size(), std::size_t(2));
    for (const auto &[key, value] : expected.items())
        if (key != "movementDate" || body.contains("paymentDate"))
            QCOMPARE_JSON(jsonMember(items[0], key), value);
    QCOMPARE_JSON(jsonMember(items[1], "id"), Json("mv1"));
}

void TestOfflineAccountFigures::balanceHoldsWaitingCash_data()
{
    QTest::addColumn<bool>("balanceRead"); // a balance answer is cached, else only the accounts list
    QTest::addColumn<Json>("account");     // its figures as the server sent them
    QTest::addColumn<Json>("waiting");     // [[path leaf, body], …]
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("side");
    QTest::addColumn<Json>("totals"); // [debit, credit] where the answer shows them
    const Json collectionUsd = j(R"([["collections", {"amount":100,"currencyCode":"USD","currencyRate":32.5}]])");
    // The figures must come out the same from both sources, so each case is listed once with a
    // cached balance and once without.
    for (const bool balanceRead : {true, false}) {
        const char *how = balanceRead ? "balance read" : "accounts list only";
        // 5000 - 100 * 32.5 = 1750. The collection goes to the credit total, 4000 + 3250 = 7250,
        // and the debit total stays, so 9000 - 7250 gives the balance again.
        QTest::addRow("%s: collection of 100 USD at 32.5 on 5000", how)
            << balanceRead << j(R"({"balance":5000,"debitTotal":9000,"creditTotal":4000})") << collectionUsd << 1750.0
            << QStringLiteral("RECEIVABLE") << j("[9000.0, 7250.0]");
        // -500 + 2000 = 1500: the sign turns, and the side has to turn with it. The null totals
        // skip the debit and credit checks, as this account has none.
        QTest::addRow("%s: payment of 2000 on -500", how)
            << balanceRead << j(R"({"balance":-500})") << j(R"([["payments", {"amount":2000}]])") << 1500.0
            << QStringLiteral("RECEIVABLE") << Json();
        // Exactly zero has a side of its own, CLOSED.
        QTest::addRow("%s: payment of 500 on -500", how)
            << balanceRead << j(R"({"balance":-500})") << j(R"([["payments", {"amount":500}]])") << 0.0
            << QStringLiteral("CLOSED") << Json();
        // Two changes add up: 5000 - 6000 + 400 = -600. They land in different totals, 4000 + 6000
        // = 10000 credit and 9000 + 400 = 9400 debit.
        QTest::addRow("%s: collection and payment", how)
            << balanceRead << j(R"({"balance":5000,"debitTotal":9000,"creditTotal":4000})")
            << j(R"([["collections", {"amount":6000}], ["payments", {"amount":400}]])") << -600.0
            << QStringLiteral("PAYABLE") << j("[9400.0, 10000.0]");
    }
}

// Whichever answer the balance comes from, each waiting movement counts once, read after read.
void TestOfflineAccountFigures::balanceHoldsWaitingCash()
{
    QFETCH(bool, balanceRead);
    QFETCH(Json, account);
    QFETCH(Json, waiting);
    QFETCH(double, balance);
    QFETCH(QString, side);
    QFETCH(Json, totals);
    Fixture f;
    Json row = account;
    row["id"] = "a1";
    row["accountName"] = "Demir Yapı";
    Json other = j(R"({"id":"a2","accountName":"Ege Tekstil","balance":7})");
    // The list is cached in both variants. The second account has no waiting movement and shows
    // whether a change leaks into a neighbour's row.
    f.cache(kListKey, kAccounts, Json{{"items", Json::array({row, other})}});
    if (balanceRead) {
        Json read = account;
        // The balance answer names its account by accountId, whereas the list row uses id.
        read["accountId"] = "a1";
        f.cache(kBalance, kBalance, read);
    }
    int id = 0;
    for (const Json &change : waiting)
        f.enqueue(QStringLiteral("m%1").arg(++id),
                  QStringLiteral("/companies/c1/accounts/a1/") + toQString(jsonText(change[0])), change[1]);

    // Repeated reads catch a store that saves its sum and adds the change again: the first case
    // would go from 1750 to -1500 in the second round.
    for (int round = 0; round < 3; ++round) {
        const std::optional<ApiResult> read = f.read(kBalance, kBalance);
        QVERIFY(read);
        QVERIFY(read->offline());
        const Json &data = read->data();
        // QCOMPARE allows doubles a tiny relative difference, which leaves no room around 0, so
        // the CLOSED case must come out as exactly 0.
        QCOMPARE(number(data, "balance"), balance);
        QCOMPARE(toQString(jsonText(jsonMember(data, "balanceSide"))), side);
        if (totals.is_array()) {
            QCOMPARE(number(data, "debitTotal"), totals[0].get<double>());
            QCOMPARE(number(data, "creditTotal"), totals[1].get<double>());
        }
        // The table's row shows the same figure.
        const std::optional<ApiResult> list = f.read(kListKey, kAccounts);
        QVERIFY(list);
        QCOMPARE(number(findEntityInData(list->data(), QStringLiteral("a1")).value(), "balance"), balance);
        QCOMPARE(number(findEntityInData(list->data(), QStringLiteral("a2")).value(), "balance"), 7.0);
    }
}

// Nothing this computer read names the account: there is no balance to show, not a made-up 0.
void TestOfflineAccountFigures::balanceOfAnAccountNotListed()
{
    Fixture f;
    f.cache(kListKey, kAccounts, j(R"({"items":[{"id":"a2","balance":7}]})"));
    // The accounts list is cached but has no row for a1, so there is nothing to start from.
    QVERIFY(!f.read(kBalance, kBalance));
    f.enqueue(QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts/a1/collections"), j(R"({"amount":5})"));
    // A waiting collection of 5 does not make a balance either: showing -5 would claim that the
    // account stood at 0 before.
    QVERIFY(!f.read(kBalance, kBalance));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineAccountFigures)

} // namespace tst_offlineaccountfigures
#include "tst_offlineaccountfigures.moc"
