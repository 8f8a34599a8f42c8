// Waiting changes filed by the collections and resources they can show in: a read of the cache
// looks only at the changes filed under its own scopes, sees every change that concerns it, and a
// store file written before the changes were filed keeps all of them.
#include "services/offline/offlineOutboxScopes.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlinePendingProjection.h"
#include "services/offline/offlineRecordMerge.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace tst_offlineoutboxscopes {

using namespace korvane;
using namespace korvane::test;

namespace {

// Already in lower case and exactly three segments long, so this path is its own collection scope.
// The tests below rely on that when they use it as request path, as cache key and as the scope
// text expected in the filing table.
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
// A busy day offline: more waiting changes than a read once laid over its answer (600).
constexpr int kDayOfChanges = 750;
// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

// Turns every apostrophe into a double quote so that a fixture needs no escapes. A value passed
// through here therefore cannot hold an apostrophe, while text that already uses double quotes
// comes through unchanged.
Json json(const char *text)
{
    QByteArray real(text);
    real.replace('\'', '"');
    return Json::parse(real.constData());
}

// Makes a waiting change in memory, without a store. The identifier is fixed at m1, which is why
// the data rows below ask for "/offline:m1" when they mean the local detail of the record this
// change creates.
OfflineMutationRecord rowOf(const QString &method, const QString &path, const Json &body)
{
    OfflineMutationRecord row;
    row.mutationId = QStringLiteral("m1");
    row.method = method;
    row.path = path;
    // A body that is not an object is left out, and the record keeps the body it was constructed
    // with.
    if (body.is_object())
        row.body = body;
    // kT0 counts microseconds and Qt wants milliseconds, hence the division by 1000; passed as it
    // is, the date would lie thousands of years ahead.
    row.createdAt = row.updatedAt = QDateTime::fromMSecsSinceEpoch(kT0 / 1000, Qt::UTC);
    return row;
}

// Answers the question a cache read depends on: do the scopes a change is filed under and the
// scopes the read looks at have at least one in common? One shared scope is enough, and the texts
// must match exactly, so both sides have to fold case the same way.
bool filedForRead(const OfflineMutationRecord &row, const QString &readPath)
{
    const QStringList read = offlineReadScopes(readPath);
    const QStringList filed = offlineRowScopes(row);
    return std::any_of(filed.begin(), filed.end(), [&](const QString &scope) { return read.contains(scope); });
}

// Wraps the data in the envelope of a successful answer, so that fixtures spell out only the part
// the projection works on and the tests later read back through data().
ApiResult answerWith(Json data)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = "İşlem başarılı.";
    map["data"] = std::move(data);
    return ApiResult(map);
}

// `count` waiting changes of no user, "<prefix>0000" on, written in one go beside the store (one
// durable commit each would make a fixture slow); the store opened again files them.
bool writeWaiting(const QString &file, const QString &prefix, int count, const QString &path, const QString &body)
{
    RawDatabase db(file);
    if (!db.run("BEGIN"))
        return false;
    for (int i = 0; i < count; ++i) {
        // The number is padded to four digits, so row 7 of prefix "move" becomes "move0007".
        // readTakesTheFiledRowsOnly depends on this shape: it cuts the text from the fifth
        // character on and casts it to get 7 back, which needs a prefix of four letters.
        const QString id = prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        // An empty user_key marks the row as belonging to the user not known yet, which is what a
        // store without setUserKey reads as its own. Callers compare pendingCount with the count
        // afterwards, so an insert that did not take effect shows there.
        db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                 "created_at, updated_at, user_key) VALUES (?, 'POST', ?, '{}', ?, ?, '2025-03-04T06:00:00.000000Z', "
                 "'2025-03-04T06:00:00.000000Z', '')",
                 {id, path, body, id});
    }
    return db.run("COMMIT");
}

// Keeps the order of the list, so a comparison with the result checks which records are shown and
// also where they stand.
QStringList idsIn(const Json &list)
{
    QStringList ids;
    for (const Json &record : list)
        ids << QString::fromStdString(jsonText(record["id"]));
    return ids;
}

} // namespace

// Goes from the rules to the file. The first tests check path and scope functions on values in
// memory, the next ones read balances and lists through a real store, and the rest first shape the
// SQLite file by hand as an earlier version or another program would leave it. Qt Test runs a slot
// once per row of its _data partner, and each test that needs a file makes its own StoreFixture,
// so no test depends on another's rows.
class TestOfflineOutboxScopes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void collectionScope_data();
    void collectionScope();
    void readSeesTheChangesThatConcernIt_data();
    void readSeesTheChangesThatConcernIt();
    void unrelatedChangesLeaveTheListAlone();
    void everyWaitingPostingShowsInTheBalance_data();
    void everyWaitingPostingShowsInTheBalance();
    void storeFileOfAnEarlierVersionKeepsItsChanges();
    void fileWhoseTriggerFiledEveryRowEverywhere();
    void fileWithTheFilingIndexedByRowKeepsEveryRow();
    void rowFiledUnderItsCollectionIsNotFiledEverywhere_data();
    void rowFiledUnderItsCollectionIsNotFiledEverywhere();
    void walkOrLookUp_data();
    void walkOrLookUp();
    void readTakesTheFiledRowsOnly_data();
    void readTakesTheFiledRowsOnly();
    void filingWithoutRowidsGetsThem();
};

// The cases pin one rule: a path under companies keeps its first three segments, other paths keep
// their first one, and the result is in lower case. So "/companies/c1/accounts/a1/movements" gives
// "/companies/c1/accounts" and "/users/me" gives "/users". A path with fewer segments keeps what
// it has.
void TestOfflineOutboxScopes::collectionScope_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("scope");
    QTest::newRow("list") << "/companies/c1/accounts"
                          << "/companies/c1/accounts";
    QTest::newRow("record below it") << "/companies/c1/accounts/a1/movements"
                                     << "/companies/c1/accounts";
    QTest::newRow("two-segment list") << "/companies/C1/Stock/balances"
                                      << "/companies/c1/stock";
    QTest::newRow("company itself") << "/companies/c1"
                                    << "/companies/c1";
    QTest::newRow("outside a company") << "/users/me"
                                       << "/users";
    // With nothing to cut, the scope is the root "/". The empty text below gives the same, so a
    // scope is not an empty text in either case.
    QTest::newRow("no segment") << "/"
                                << "/";
    QTest::newRow("empty text") << ""
                                << "/";
    // Empty segments are dropped before the segments are counted. Counted with them, the third
    // place would fall on an empty segment or on the company, and the change would be filed where
    // no stock read looks.
    QTest::newRow("empty segments") << "//Companies//C1///stock/balances/"
                                    << "/companies/c1/stock";
    QTest::newRow("no leading slash") << "companies/c1/accounts"
                                      << "/companies/c1/accounts";
    QTest::newRow("companies alone") << "/companies/"
                                     << "/companies";
    // Lower case here follows Unicode, not just ASCII. SQLite's built-in lower() folds only ASCII
    // letters by default, so this case concerns the C++ function alone; the test that compares it
    // with the trigger's SQL keeps to ASCII paths.
    QTest::newRow("non-ASCII capitals") << QStringLiteral("/ŞUBELER/İzmir") << QStringLiteral("/şubeler");
}

void TestOfflineOutboxScopes::collectionScope()
{
    QFETCH(QString, path);
    QFETCH(QString, scope);
    QCOMPARE(offlineCollectionScope(path), scope);
}

// Each row names a change, a read and whether the two must share a scope. The true rows guard
// against a change missing from an answer it alters; the false rows guard against filing so widely
// that reads would go through changes that mean nothing to them.
void TestOfflineOutboxScopes::readSeesTheChangesThatConcernIt_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("filed");
    const QString sales = QStringLiteral("/companies/c1/pos/sales");
    const QString sale = "{'terminalId':'t1','lines':[{'productId':'p1','quantity':1}]}";
    const QString movement = "{'warehouseId':'w1','productId':'p1','quantity':2,'movementType':'IN'}";
    QTest::newRow("account created, account list") << "POST" << kAccounts << "{'accountName':'A'}" << kAccounts << true;
    // A record created offline is shown as "offline:" plus the identifier of its change until the
    // server gives it one. Its detail is read under that name, so the change must be found from
    // there as well as from the list.
    QTest::newRow("account created, its local detail")
        << "POST" << kAccounts << "{}" << kAccounts + "/offline:m1" << true;
    QTest::newRow("account edited, list") << "PATCH" << kAccounts + "/a1"
                                          << "{'city':'İzmir'}" << kAccounts << true;
    QTest::newRow("account edited, detail") << "PATCH" << kAccounts + "/a1"
                                            << "{'city':'İzmir'}" << kAccounts + "/a1" << true;
    // The company is part of the scope: "/companies/c1/accounts" and "/companies/c2/accounts"
    // differ, so a change in one company stays out of the other's list.
    QTest::newRow("account edited, other company") << "PATCH" << kAccounts + "/a1"
                                                   << "{}"
                                                   << "/companies/c2/accounts" << false;
    // The request goes to a path below the account, but its collection is still the account list,
    // whose rows show the balance the collection moves.
    QTest::newRow("cash collection, account list") << "POST" << kAccounts + "/a1/collections"
                                                   << "{'amount':100}" << kAccounts << true;
    QTest::newRow("cash collection, account balance") << "POST" << kAccounts + "/a1/collections"
                                                      << "{'amount':100}" << kAccounts + "/a1/balance" << true;
    // Posting an invoice reaches beyond its own collection. The path's scope is
    // "/companies/c1/invoices", yet the change must also be found from the account list, an
    // account's balance and the stock balances. The body is empty here, so these scopes have to
    // come from the path.
    QTest::newRow("invoice posted, account list") << "POST"
                                                  << "/companies/c1/invoices/i1/post"
                                                  << "{}" << kAccounts << true;
    QTest::newRow("invoice posted, account balance") << "POST"
                                                     << "/companies/c1/invoices/i1/post"
                                                     << "{}" << kAccounts + "/a1/balance" << true;
    QTest::newRow("invoice posted, stock balances") << "POST"
                                                    << "/companies/c1/invoices/i1/post"
                                                    << "{}"
                                                    << "/companies/c1/stock/balances" << true;
    QTest::newRow("invoice posted, invoice list") << "POST"
                                                  << "/companies/c1/invoices/i1/post"
                                                  << "{}"
                                                  << "/companies/c1/invoices" << true;
    QTest::newRow("sale, sales list") << "POST" << sales << sale << sales << true;
    QTest::newRow("sale, its local detail") << "POST" << sales << sale << sales + "/offline:m1" << true;
    QTest::newRow("sale, stock balances") << "POST" << sales << sale << "/companies/c1/stock/balances" << true;
    // The line names product p1, but a sale moves stock and not the product record, so the product
    // list is left alone. The body names no account either, and the account list is not a scope of
    // it.
    QTest::newRow("sale, account list") << "POST" << sales << sale << kAccounts << false;
    QTest::newRow("sale, product list") << "POST" << sales << sale << "/companies/c1/products" << false;
    QTest::newRow("stock movement, stock balances")
        << "POST"
        << "/companies/c1/stock/movements" << movement << "/companies/c1/stock/balances" << true;
    QTest::newRow("stock movement, account list") << "POST"
                                                  << "/companies/c1/stock/movements" << movement << kAccounts << false;
    // The expected value is asked of offlineListPathForCreateMutation instead of being written
    // down. The row thus demands agreement: if that helper says the conversion creates a record in
    // the invoice list, the filing must lead there too, and if it does not, neither may the
    // filing.
    QTest::newRow("quote converted, invoice list")
        << "POST"
        << "/companies/c1/quotes/q1/convert-to-invoice"
        << "{}"
        << "/companies/c1/invoices"
        << (offlineListPathForCreateMutation("/companies/c1/quotes/q1/convert-to-invoice") == "/companies/c1/invoices");
    // The action is sent below "production", so its path alone gives "/companies/c1/production",
    // while the work order is read below "/companies/c1/work-orders". Without a second scope for
    // the resource itself, the detail would not show the posting.
    QTest::newRow("production posted, work-order detail") << "POST"
                                                          << "/companies/c1/production/work-orders/w1/post-production"
                                                          << "{'materials':[{'productId':'p1','quantity':1}]}"
                                                          << "/companies/c1/work-orders/w1" << true;
    // The same split between the path of the action and the path of the resource, here for a list
    // and with "subcontracts" as the collection that is read.
    QTest::newRow("goods received, subcontract list") << "POST"
                                                      << "/companies/c1/production/subcontracts/s1/receive"
                                                      << "{'items':[{'productId':'p1','quantity':1}]}"
                                                      << "/companies/c1/subcontracts" << true;
    QTest::newRow("work-order started, account list") << "POST"
                                                      << "/companies/c1/work-orders/w1/start"
                                                      << "{}" << kAccounts << false;
}

// Checks the filing from both sides. The first comparison holds it to the table above; for rows
// not filed, the projection itself is then run to show that leaving the row out loses nothing.
void TestOfflineOutboxScopes::readSeesTheChangesThatConcernIt()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QString, read);
    QFETCH(bool, filed);
    const OfflineMutationRecord row = rowOf(method, path, json(body.toUtf8().constData()));
    QCOMPARE(filedForRead(row, read), filed);
    // A row the read does not look at must leave its answer as it is.
    if (!filed) {
        // The identifiers are chosen to tempt the projection: a1 is the account edited in other
        // rows, w1 the work order and offline:m1 the local record of this very change. An answer
        // without them would stay unchanged even if the projection wrongly matched by identifier.
        const ApiResult cached = answerWith(json("{'items':[{'id':'a1','city':''},{'id':'w1'},{'id':'offline:m1'}]}"));
        // Calls the projection directly, past the scope lookup. If it altered the data here, the
        // store would show a different answer depending on whether the lookup had found the row.
        QVERIFY(offlineProjectMutation(row, read, cached).data() == cached.data());
    }
}

// Many unrelated changes wait: before they were filed by scope, the oldest 600 of all waiting
// changes were taken and the account created after them did not show in the list.
void TestOfflineOutboxScopes::unrelatedChangesLeaveTheListAlone()
{
    StoreFixture f(kT0);
    // Storing the answer also brings the store's file and tables into being, which the raw inserts
    // below need.
    QVERIFY(
        awaitTask(f.store->cacheResponse(kAccounts, kAccounts, answerWith(json("{'items':[{'id':'a1','city':''}]}"))))
            .ok());
    {
        // Sales written in one go beside the store; the store opened again files them.
        RawDatabase db(f.file());
        // A single transaction around the 750 inserts; outside one, SQLite would commit each
        // insert by itself.
        QVERIFY(db.run("BEGIN"));
        for (int i = 0; i < kDayOfChanges; ++i) {
            const QString id = QStringLiteral("sale%1").arg(i);
            db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                     "created_at, updated_at) VALUES (?, 'POST', '/companies/c1/pos/sales', '{}', "
                     "'{\"terminalId\":\"t1\"}', ?, '2025-03-04T06:00:00.000000Z', '2025-03-04T06:00:00.000000Z')",
                     {id, id});
        }
        QVERIFY(db.run("COMMIT"));
    }
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    // Queued after the 750 sales, so both account changes are the newest rows. A read that took
    // only the oldest rows of the whole outbox would reach neither of them.
    QVERIFY(
        awaitTask(f.store->enqueueMutation(json("{'accountName':'Yeni'}"), "new", "POST", "new", kAccounts, {})).ok());
    QVERIFY(
        awaitTask(f.store->enqueueMutation(json("{'city':'İzmir'}"), "edit", "PATCH", "edit", kAccounts + "/a1", {}))
            .ok());

    const StoreResult<std::optional<ApiResult>> read = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY(read.ok() && read.value);
    const Json &items = read.value->data()["items"];
    // The created account stands before the cached one, and the edit adds no entry of its own: it
    // is laid into a1, whose city the next line checks.
    QCOMPARE(idsIn(items), QStringList({"offline:new", "a1"}));
    QVERIFY(items[1]["city"] == Json("İzmir"));
    // 750 sales and two account changes make 752. The sales are out of this read's sight but still
    // wait to be sent.
    QCOMPARE(awaitTask(f.store->pendingCount()).value, kDayOfChanges + 2);
}

// Each row gives a cached list, one posting repeated count times, and what the first entry must
// then show. "rows" is the expected length of the list, which tells a posting that moves an entry
// from one that adds an entry.
void TestOfflineOutboxScopes::everyWaitingPostingShowsInTheBalance_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("cached");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("count");

    // With 750 postings the expected figures are 10 + 2 * 750 = 1510 for the stock on hand, 3 *
    // 750 = 2250 for the product the list lacks, and 1000 - 750 = 250 for the account, because
    // money collected lowers what the account owes.
    const int count = kDayOfChanges;
    QTest::newRow("stock movements into one product")
        << QStringLiteral("/companies/c1/stock/balances")
        << QStringLiteral(
               "{'items':[{'id':'b1','warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0}]}")
        << QStringLiteral("/companies/c1/stock/movements")
        << QStringLiteral(R"({"warehouseId":"w1","productId":"p1","quantityDelta":2})") << QStringLiteral("quantity")
        << 10.0 + 2.0 * count << 1 << count;
    // More rows than the store keeps decoded between reads: each read makes them all again.
    QTest::newRow("more stock movements than are kept decoded")
        << QStringLiteral("/companies/c1/stock/balances")
        << QStringLiteral(
               "{'items':[{'id':'b1','warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0}]}")
        << QStringLiteral("/companies/c1/stock/movements")
        << QStringLiteral(R"({"warehouseId":"w1","productId":"p1","quantityDelta":2})") << QStringLiteral("quantity")
        << 10.0 + 2.0 * 2100 << 1 << 2100;
    // The first posting gives the pair a row of its own, the others move it.
    QTest::newRow("stock movements into a product the list lacks")
        << QStringLiteral("/companies/c1/stock/balances")
        << QStringLiteral(
               "{'items':[{'id':'b1','warehouseId':'w1','productId':'p1','quantity':10,'reservedQuantity':0}]}")
        << QStringLiteral("/companies/c1/stock/movements")
        << QStringLiteral(R"({"warehouseId":"w1","productId":"p2","quantityDelta":3})") << QStringLiteral("quantity")
        << 3.0 * count << 2 << count;
    // The postings go to a path below the account while the read asks for the whole list, so they
    // must be found by collection and then matched to the entry a1.
    QTest::newRow("cash collections on one account")
        << kAccounts << QStringLiteral("{'items':[{'id':'a1','balance':1000}]}")
        << kAccounts + QStringLiteral("/a1/collections") << QStringLiteral(R"({"amount":1,"currencyCode":"TRY"})")
        << QStringLiteral("balance") << 1000.0 - count << 1 << count;
}

// A day's postings kept offline, more than a read once laid over its answer: the balance shown is
// the cached one moved by every one of them, not by the oldest few hundred.
void TestOfflineOutboxScopes::everyWaitingPostingShowsInTheBalance()
{
    QFETCH(QString, read);
    QFETCH(QString, cached);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QString, field);
    QFETCH(double, expected);
    QFETCH(int, rows);
    QFETCH(int, count);

    StoreFixture f(kT0);
    // Has to come before writeWaiting: it creates the tables that the raw inserts go into.
    QVERIFY(awaitTask(f.store->cacheResponse(read, read, answerWith(json(cached.toUtf8().constData())))).ok());
    QVERIFY(writeWaiting(f.file(), QStringLiteral("post"), count, path, body));
    // Opening the file again is what files the rows written beside the store under their own
    // scopes; until then the trigger's catch-all filing is all they have.
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    QCOMPARE(awaitTask(f.store->pendingCount()).value, count);

    // Read twice: the second read may take rows the first one kept decoded.
    for (int read_ = 0; read_ < 2; ++read_) {
        const StoreResult<std::optional<ApiResult>> shown = awaitTask(f.store->readCachedResponse(read, read));
        QVERIFY2(shown.ok() && shown.value, qPrintable(shown.error));
        const Json &items = shown.value->data()["items"];
        // All postings touch the same pair or account, so they must gather in one entry. 750
        // movements into the missing product p2 give two entries, b1 and the new one, not 751.
        QCOMPARE(items.size(), size_t(rows));
        // The entry checked is the first. For the missing product that is the new one, placed
        // before b1, so the value expected is 2250 and not b1's untouched 10.
        QCOMPARE(offlineNumber(items[0][field.toStdString()]), expected);
    }
}

// A user's file from before: no waiting change is lost, each one still shows where it did, and
// from now on the reads find them by scope.
void TestOfflineOutboxScopes::storeFileOfAnEarlierVersionKeepsItsChanges()
{
    StoreFixture f(kT0);
    // No store call has run yet, so the folder may not exist, and SQLite creates a database file
    // but not the folder around it.
    QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
    {
        RawDatabase db(f.file());
        QVERIFY(db.ok());
        for (const char *statement : kEarlierStoreSchema)
            QVERIFY2(db.run(QString::fromLatin1(statement)), qPrintable(db.lastError()));
        const QString cached = QStringLiteral(
            R"({"success":true,"statusCode":200,"message":"","data":{"items":[{"id":"a1","city":""}]}})");
        db.query("INSERT INTO offline_http_cache VALUES (?, ?, ?, '2025-03-04T05:06:07.123000Z')",
                 {kAccounts, kAccounts, cached});
        // One change for each situation the upgrade must file: a creation in the list, an edit of
        // a record below it, and two changes of other collections that must not turn up among the
        // accounts.
        const QStringList rows[] = {
            {"c1", "POST", kAccounts, R"({"accountName":"Yeni"})"},
            {"e1", "PATCH", kAccounts + "/a1", R"({"city":"İzmir"})"},
            {"s1", "POST", "/companies/c1/pos/sales", R"({"terminalId":"t1"})"},
            {"m1", "POST", "/companies/c1/stock/movements", R"({"warehouseId":"w1","productId":"p1","quantity":2})"},
        };
        for (const QStringList &row : rows) {
            db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                     "created_at, updated_at) VALUES (?, ?, ?, '{}', ?, ?, '2025-03-04T06:00:00.000000Z', "
                     "'2025-03-04T06:00:00.000000Z')",
                     {row[0], row[1], row[2], row[3], row[0]});
            // The earlier schema keeps the owner in a table of its own. The empty text is the user
            // not known yet, the same user the fixture's store reads as, so the rows stay visible
            // to it after the upgrade.
            db.query("INSERT INTO offline_outbox_owner VALUES (?, '')", {row[0]});
        }
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox"), QStringLiteral("4"));
    }

    // This opening does the upgrade: it adds the filing to the earlier file and works out the
    // scopes of the four rows already there.
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 4);
    const StoreResult<std::optional<ApiResult>> read = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY(read.ok() && read.value);
    const Json &items = read.value->data()["items"];
    QCOMPARE(idsIn(items), QStringList({"offline:c1", "a1"}));
    QVERIFY(items[1]["city"] == Json("İzmir"));

    RawDatabase db(f.file());
    // Counted by distinct identifier because one change can be filed under several scopes, as a
    // stock movement is. Four means that none of the rows was left without a filing.
    QCOMPARE(db.scalar("SELECT COUNT(DISTINCT mutation_id) FROM offline_outbox_scope"), QStringLiteral("4"));
    // The scope '*' is looked at by every read. None may remain after the upgrade, or that row
    // would be taken up again for answers it has nothing to do with.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_scope WHERE scope = '*'"), QStringLiteral("0"));
    QCOMPARE(db.scalar(
                 "SELECT group_concat(mutation_id) FROM offline_outbox_scope WHERE scope = '/companies/c1/accounts'"),
             QStringLiteral("c1,e1"));
    // Written by another program while the store is open: it shows in every read until filed.
    QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                   "created_at, updated_at) VALUES ('c2', 'POST', '/companies/c1/accounts', '{}', '{}', 'c2', "
                   "'2025-03-04T06:00:01.000000Z', '2025-03-04T06:00:01.000000Z')"));
    // The same store, not opened again: nothing has worked out the scopes of c2, and it is found
    // only because the trigger filed it under '*' as it was inserted.
    const StoreResult<std::optional<ApiResult>> again = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY(again.ok() && again.value);
    // Waiting creations come before the cached records, the one written last at the top.
    QCOMPARE(idsIn(again.value->data()["items"]), QStringList({"offline:c2", "offline:c1", "a1"}));
}

// A file whose trigger filed every new row under every scope, which the enqueue then took away
// again: opened now, the store's own rows are filed only where they show, and a row another
// program writes is still filed under every scope.
void TestOfflineOutboxScopes::fileWhoseTriggerFiledEveryRowEverywhere()
{
    StoreFixture f(kT0);
    // Makes a file of the present shape first, so that only the trigger has to be exchanged to get
    // the earlier one.
    QVERIFY(awaitTask(f.store->initialize()).ok());
    // The store is let go before the schema is changed by hand, so the next one meets the altered
    // file on opening.
    f.store.reset();
    {
        RawDatabase db(f.file());
        QVERIFY(db.run("DROP TRIGGER tr_offline_outbox_scope_unfiled"));
        QVERIFY(db.run("CREATE TRIGGER tr_offline_outbox_scope_insert AFTER INSERT ON offline_outbox BEGIN "
                       "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES ('*', NEW.mutation_id); "
                       "END"));
    }
    // The trigger is exchanged when this store opens the file, which must happen before its first
    // enqueue writes a row. Otherwise c1 would be filed under '*' as well.
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    Json body = Json::object();
    body["accountName"] = "Yeni";
    QCOMPARE(awaitTask(f.store->enqueueMutation(body, "c1", "POST", "c1", kAccounts, {})).value, QStringLiteral("c1"));

    RawDatabase db(f.file());
    // group_concat joins all scopes of the row with commas, so equality with the one path proves
    // two things at once: c1 is filed under its collection, and under nothing else.
    QCOMPARE(db.scalar("SELECT group_concat(scope) FROM offline_outbox_scope WHERE mutation_id = 'c1'"), kAccounts);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = "
                       "'tr_offline_outbox_scope_insert'"),
             QStringLiteral("0"));
    // Written past the store and with no filing of its own, so only the trigger can give it a
    // scope.
    QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                   "created_at, updated_at) VALUES ('c2', 'POST', '/companies/c1/accounts', '{}', '{}', 'c2', "
                   "'2025-03-04T06:00:01.000000Z', '2025-03-04T06:00:01.000000Z')"));
    QCOMPARE(db.scalar("SELECT group_concat(scope) FROM offline_outbox_scope WHERE mutation_id = 'c2'"),
             QStringLiteral("*"));
}

// A file of the version that indexed the filing by row and whose trigger looked a new row up in
// it: opened now, the index is gone, no waiting change is lost or moved, the row another program
// wrote meanwhile is filed where it shows, and from then on only a row without an owner is filed
// under every scope.
void TestOfflineOutboxScopes::fileWithTheFilingIndexedByRowKeepsEveryRow()
{
    StoreFixture f(kT0);
    const QString cached =
        QStringLiteral(R"({"success":true,"statusCode":200,"message":"","data":{"items":[{"id":"a1","city":""}]}})");
    // The changes c1 and e1 are queued by the present store and are therefore filed properly; they
    // stand for rows that the upgrade must leave where they are.
    QVERIFY(awaitTask(f.store->cacheResponse(kAccounts, kAccounts, ApiResult(Json::parse(cached.toStdString())))).ok());
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Yeni'}"), "c1", "POST", "c1", kAccounts, {}))
                 .value,
             QStringLiteral("c1"));
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'city':'İzmir'}"), "e1", "PATCH", "e1", kAccounts + "/a1", {}))
                 .value,
             QStringLiteral("e1"));
    f.store.reset();
    {
        RawDatabase db(f.file());
        // The index and the trigger belong together: the trigger below asks by mutation_id whether
        // a filing exists, and the index answers that question without a scan.
        QVERIFY(db.run("CREATE INDEX ix_offline_outbox_scope_row ON offline_outbox_scope(mutation_id)"));
        QVERIFY(db.run("DROP TRIGGER tr_offline_outbox_scope_unfiled"));
        QVERIFY(db.run(
            "CREATE TRIGGER tr_offline_outbox_scope_unfiled AFTER INSERT ON offline_outbox "
            "WHEN NOT EXISTS (SELECT 1 FROM offline_outbox_scope WHERE mutation_id = NEW.mutation_id) BEGIN "
            "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES ('*', NEW.mutation_id); END"));
        QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                       "created_at, updated_at) VALUES ('c2', 'POST', '/companies/c1/accounts', '{}', '{}', 'c2', "
                       "'2025-03-04T06:00:01.000000Z', '2025-03-04T06:00:01.000000Z')"));
        // Confirms the starting point: the earlier trigger found no filing for c2 and put it under
        // '*'. Without this check the later comparison could pass on a row that had never needed
        // moving.
        QCOMPARE(db.scalar("SELECT group_concat(scope) FROM offline_outbox_scope WHERE mutation_id = 'c2'"),
                 QStringLiteral("*"));
    }

    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 3);
    const StoreResult<std::optional<ApiResult>> read = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY(read.ok() && read.value);
    const Json &items = read.value->data()["items"];
    // c2 now shows through its own collection, beside c1 and the edited a1, so moving it from '*'
    // has not hidden it from the read.
    QCOMPARE(idsIn(items), QStringList({"offline:c2", "offline:c1", "a1"}));
    QVERIFY(items[2]["city"] == Json("İzmir"));

    RawDatabase db(f.file());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_offline_outbox_scope_row'"),
             QStringLiteral("0"));
    // The inner query sorts first because group_concat by itself promises no order. The three
    // names show that c2 joined c1 and e1, and the count below shows that its '*' filing went
    // away.
    QCOMPARE(db.scalar("SELECT group_concat(mutation_id) FROM (SELECT mutation_id FROM offline_outbox_scope "
                       "WHERE scope = '/companies/c1/accounts' ORDER BY mutation_id)"),
             QStringLiteral("c1,c2,e1"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_scope WHERE scope = '*'"), QStringLiteral("0"));

    // The store's own rows, with an owner or without one, are filed only where they show; a row
    // another program writes is filed under every scope.
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Bir'}"), "c3", "POST", "c3", kAccounts, {}))
                 .value,
             QStringLiteral("c3"));
    // c3 was queued before any user was set and c4 is queued for u1, so both kinds of row the
    // store writes go through the new trigger.
    f.store->setUserKey(QStringLiteral("u1"));
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Iki'}"), "c4", "POST", "c4", kAccounts, {}))
                 .value,
             QStringLiteral("c4"));
    QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                   "created_at, updated_at) VALUES ('c5', 'POST', '/companies/c1/accounts', '{}', '{}', 'c5', "
                   "'2025-03-04T06:00:02.000000Z', '2025-03-04T06:00:02.000000Z')"));
    // Each identifier appears once, so each row has exactly one scope: c3 and c4 their collection,
    // and c5, which came from outside, only '*'.
    QCOMPARE(db.scalar("SELECT group_concat(mutation_id || '=' || scope) FROM (SELECT * FROM offline_outbox_scope "
                       "WHERE mutation_id IN ('c3', 'c4', 'c5') ORDER BY mutation_id)"),
             QStringLiteral("c3=/companies/c1/accounts,c4=/companies/c1/accounts,c5=*"));
}

// The paths differ in what must be cut off to reach the collection: nothing, one segment or two.
// The last case falls under the one-segment rule, so "/pos/sales/s1" gives "/pos", and the one
// with capitals must come out as "/companies/c1/stock".
void TestOfflineOutboxScopes::rowFiledUnderItsCollectionIsNotFiledEverywhere_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a company's list") << QStringLiteral("/companies/c1/accounts");
    QTest::newRow("a record of the list") << QStringLiteral("/companies/c1/accounts/a1");
    QTest::newRow("an action on a record") << QStringLiteral("/companies/c1/invoices/inv-1/post");
    QTest::newRow("capitals in the path") << QStringLiteral("/Companies/C1/Stock/movements");
    QTest::newRow("the company itself") << QStringLiteral("/companies/c1");
    QTest::newRow("outside the companies") << QStringLiteral("/pos/sales/s1");
}

// The trigger tells a row the store filed (under its collection first) from one nobody filed,
// working out the collection in SQL: for every usual path it agrees with the store's, so the
// store's own rows are not laid over every read.
void TestOfflineOutboxScopes::rowFiledUnderItsCollectionIsNotFiledEverywhere()
{
    QFETCH(QString, path);
    StoreFixture f(kT0);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    RawDatabase db(f.file());
    // One statement serves both rows, so they differ in nothing but their identifier and whether a
    // filing was there beforehand. Whatever the trigger does differently comes from the filing.
    const QString insert = QStringLiteral(
        "INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, created_at, "
        "updated_at, user_key) VALUES (?, 'POST', ?, '{}', '{}', ?, '2025-03-04T06:00:00.000000Z', "
        "'2025-03-04T06:00:00.000000Z', '')");
    // The filing goes in before its row, and that order matters: the trigger decides at the moment
    // the row is inserted. Inserted first, the row would look unfiled and get '*', like the second
    // one here.
    db.query("INSERT INTO offline_outbox_scope (scope, mutation_id) VALUES (?, 'filed')",
             {offlineCollectionScope(path)});
    db.query(insert, {QStringLiteral("filed"), path, QStringLiteral("filed")});
    db.query(insert, {QStringLiteral("unfiled"), path, QStringLiteral("unfiled")});
    // The scope comes from C++ and the trigger derives its own in SQL. If the two disagreed for
    // this path, the trigger would not recognise the filing and the text would contain '*' as
    // well.
    QCOMPARE(db.scalar("SELECT group_concat(scope) FROM offline_outbox_scope WHERE mutation_id = 'filed'"),
             offlineCollectionScope(path));
    QCOMPARE(db.scalar("SELECT group_concat(scope) FROM offline_outbox_scope WHERE mutation_id = 'unfiled'"),
             QStringLiteral("*"));
}

// The cases set the limit at a quarter: walking pays when the filed rows are at least a quarter of
// the rowids from the first to the last, both ends included. 25 of 1 to 100 walks and 24 does not.
void TestOfflineOutboxScopes::walkOrLookUp_data()
{
    QTest::addColumn<qsizetype>("filed");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<bool>("walk");
    // First 1 and last 0 describe an empty range of length 0. A plain comparison with a quarter of
    // that length would say yes for 0 rows, so nothing filed needs its own answer.
    QTest::newRow("nothing filed") << qsizetype(0) << qint64(1) << qint64(0) << false;
    QTest::newRow("one row") << qsizetype(1) << qint64(7) << qint64(7) << true;
    QTest::newRow("every row between") << qsizetype(50) << qint64(1) << qint64(50) << true;
    QTest::newRow("a day of postings, the list changes between")
        << qsizetype(45000) << qint64(1) << qint64(50000) << true;
    QTest::newRow("a quarter of the rows") << qsizetype(25) << qint64(1) << qint64(100) << true;
    QTest::newRow("just under a quarter") << qsizetype(24) << qint64(1) << qint64(100) << false;
    // The range holds 49998 - 3 + 1 = 49996 rowids, and 5000 is about a tenth of them, so nine of
    // ten rows walked over would be read for nothing.
    QTest::newRow("account changes among the postings") << qsizetype(5000) << qint64(3) << qint64(49998) << false;
    QTest::newRow("two rows far apart") << qsizetype(2) << qint64(1) << qint64(50000) << false;
}

void TestOfflineOutboxScopes::walkOrLookUp()
{
    QFETCH(qsizetype, filed);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(bool, walk);
    QCOMPARE(offlineWalkFiledRows(filed, first, last), walk);
}

void TestOfflineOutboxScopes::readTakesTheFiledRowsOnly_data()
{
    // The condition is pasted into SQL, where i is the number at the end of the identifier, 0 to
    // 59. "i % 8 <> 0" drops 0, 8 and so on up to 56, eight rows, and keeps 52.
    QTest::addColumn<QString>("kept"); // which rows i keep their filing; the others lose it
    QTest::addColumn<bool>("rowids");  // the filing names the rows' rowids (not: an earlier version's)
    QTest::addColumn<bool>("walk");    // the read walks the rows between the first and the last filed
    // Rows whose filing is taken away stand for rows between that concern other reads.
    QTest::newRow("most rows filed") << "i % 8 <> 0" << true << true;
    QTest::newRow("most rows filed, without their rowids") << "i % 8 <> 0" << false << true;
    // Keeps the 30 odd numbers from 1 to 59. Half of the 59 rows in that range are filed, well
    // above a quarter, so the read walks and has to pass over the other half.
    QTest::newRow("every other row filed") << "i % 2 = 1" << true << true;
    // Keeps 3, 13 and so on up to 53: six rows in a range of 51. Four times six is 24, less than
    // 51, so each row is looked up.
    QTest::newRow("one row in ten filed") << "i % 10 = 3" << true << false;
    QTest::newRow("one row in ten filed, without their rowids") << "i % 10 = 3" << false << false;
}

// Whether the read walks the rows between the filed ones or looks each one up, it lays over the
// balance every filed row and no other, also a row whose filing lacks the rowid.
void TestOfflineOutboxScopes::readTakesTheFiledRowsOnly()
{
    QFETCH(QString, kept);
    QFETCH(bool, rowids);
    QFETCH(bool, walk);
    const QString balances = QStringLiteral("/companies/c1/stock/balances");
    constexpr int kRows = 60;
    StoreFixture f(kT0);
    QVERIFY(
        awaitTask(f.store->cacheResponse(balances, balances,
                                         answerWith(json(
                                             "{'items':[{'id':'b1','warehouseId':'w1','productId':'p1','quantity':10,"
                                             "'reservedQuantity':0}]}"))))
            .ok());
    // What the file holds after the filing is cut down. These figures are read back instead of
    // being assumed, and feed both the check of the way taken and the expected balance.
    int filed = 0;
    qint64 first = 0, last = 0;
    QVERIFY(writeWaiting(f.file(), QStringLiteral("move"), kRows, QStringLiteral("/companies/c1/stock/movements"),
                         QStringLiteral(R"({"warehouseId":"w1","productId":"p1","quantityDelta":2})")));
    // Opened again, the store files them, with their rowids.
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    QCOMPARE(awaitTask(f.store->pendingCount()).value, kRows);
    {
        RawDatabase db(f.file());
        // A stock movement is filed under two scopes, so 60 rows give 120 filings. The join counts
        // only those whose row_id is the row's real rowid, so this also proves that opening the
        // file filled them in.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_scope AS s JOIN offline_outbox AS m "
                           "ON m.mutation_id = s.mutation_id WHERE s.row_id = m.rowid"),
                 QString::number(2 * kRows));
        // Takes away filings, not changes: the rows still wait in the outbox but no longer have a
        // scope. The cast turns "move0013" into 13 by dropping the first four characters.
        QVERIFY(db.run(QStringLiteral("DELETE FROM offline_outbox_scope WHERE mutation_id IN (SELECT mutation_id FROM "
                                      "(SELECT mutation_id, CAST(substr(mutation_id, 5) AS INTEGER) AS i FROM "
                                      "offline_outbox) WHERE NOT (%1))")
                           .arg(kept)));
        // Empties the rowids to get the state an earlier version left. The read must then find the
        // row through mutation_id instead.
        if (!rowids)
            QVERIFY(db.run("UPDATE offline_outbox_scope SET row_id = NULL"));
        // Distinct, because each row kept still has both its filings; a plain count would double
        // the expected quantity.
        filed = db.scalar("SELECT COUNT(DISTINCT mutation_id) FROM offline_outbox_scope").toInt();
        first = db.scalar("SELECT MIN(rowid) FROM offline_outbox WHERE mutation_id IN "
                          "(SELECT mutation_id FROM offline_outbox_scope)")
                    .toLongLong();
        last = db.scalar("SELECT MAX(rowid) FROM offline_outbox WHERE mutation_id IN "
                         "(SELECT mutation_id FROM offline_outbox_scope)")
                   .toLongLong();
    }
    // Some rows must be filed and some not. With all or none of them filed, a read that ignored
    // the filing could still give the right figure.
    QVERIFY(filed > 0 && filed < kRows);
    // Makes sure that the data row really leads the way its name says, since both ways give the
    // same balance and the result alone would not tell them apart.
    QCOMPARE(offlineWalkFiledRows(filed, first, last), walk);

    // Read through the store that is already open. Opening the file again would fill the missing
    // rowids, as filingWithoutRowidsGetsThem shows, and the cases without them would no longer
    // test anything.
    const StoreResult<std::optional<ApiResult>> shown = awaitTask(f.store->readCachedResponse(balances, balances));
    QVERIFY2(shown.ok() && shown.value, qPrintable(shown.error));
    const Json &items = shown.value->data()["items"];
    QCOMPARE(items.size(), size_t(1));
    // One in ten filed gives 10 + 2 * 6 = 22 and every other row 10 + 2 * 30 = 70. A row taken
    // twice, for instance once for each of its two filings, would show as a higher figure.
    QCOMPARE(offlineNumber(items[0]["quantity"]), 10.0 + 2.0 * filed);
}

// A file whose filing was written without the rows' rowids: opened, each filing gets its row's
// rowid, and from then on every filing names it, whoever writes the row and however it is
// written again (a refused row's retry in its place, the last row deleted and its rowid taken).
void TestOfflineOutboxScopes::filingWithoutRowidsGetsThem()
{
    StoreFixture f(kT0);
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Yeni'}"), "c1", "POST", "c1", kAccounts, {}))
                 .value,
             QStringLiteral("c1"));
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'city':'İzmir'}"), "e1", "PATCH", "e1", kAccounts + "/a1", {}))
                 .value,
             QStringLiteral("e1"));
    f.store.reset();
    // Counts the filings whose rowid is not that of their row. IS NOT treats NULL as a value, so a
    // filing without a rowid counts when its row exists, and so does a filing with a rowid whose
    // row is gone. A filing lacking both would slip through, which is why the tests also count
    // row_id IS NULL.
    const QString mismatched = QStringLiteral(
        "SELECT COUNT(*) FROM offline_outbox_scope AS s LEFT JOIN offline_outbox AS m ON m.mutation_id = s.mutation_id "
        "WHERE s.row_id IS NOT m.rowid");
    {
        // As an earlier version left it: its triggers file a row without the rowid.
        RawDatabase db(f.file());
        // Both triggers go before the column does: SQLite refuses to drop a column that a trigger
        // still names.
        QVERIFY(db.run("DROP TRIGGER tr_offline_outbox_scope_unfiled"));
        QVERIFY(db.run("DROP TRIGGER tr_offline_outbox_scope_update"));
        QVERIFY2(db.run("ALTER TABLE offline_outbox_scope DROP COLUMN row_id"), qPrintable(db.lastError()));
        QVERIFY(db.run(
            "CREATE TRIGGER tr_offline_outbox_scope_unfiled AFTER INSERT ON offline_outbox "
            "WHEN NOT EXISTS (SELECT 1 FROM offline_outbox_scope WHERE mutation_id = NEW.mutation_id) BEGIN "
            "INSERT OR IGNORE INTO offline_outbox_scope (scope, mutation_id) VALUES ('*', NEW.mutation_id); END"));
        // Rows before and between the filed ones, so their rowids are not the filing's order.
        QVERIFY(db.run("DELETE FROM offline_outbox WHERE mutation_id = 'c1'"));
        // Filed before the row is inserted again, so that the earlier trigger, which looks for any
        // filing of the identifier, does not add '*'. The row then gets a rowid after that of e1:
        // the filing of c1 was written first, but its row now comes second.
        QVERIFY(
            db.run("INSERT INTO offline_outbox_scope (scope, mutation_id) VALUES ('/companies/c1/accounts', 'c1')"));
        QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                       "created_at, updated_at, user_key) VALUES ('c1', 'POST', '/companies/c1/accounts', '{}', "
                       "'{\"accountName\":\"Yeni\"}', 'c1', '2025-03-04T06:00:00.000000Z', "
                       "'2025-03-04T06:00:00.000000Z', '')"));
    }
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    // Opening adds the column again and has to look each row up by its identifier. Numbering the
    // filings in the order they stand would give c1 and e1 each other's place.
    QVERIFY(awaitTask(f.store->initialize()).ok());
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_scope WHERE row_id IS NULL"), QStringLiteral("0"));
    QCOMPARE(db.scalar(mismatched), QStringLiteral("0"));

    // Written by another program: filed under every scope by the trigger, with its rowid.
    QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                   "created_at, updated_at) VALUES ('c2', 'POST', '/companies/c1/accounts', '{}', '{}', 'c2', "
                   "'2025-03-04T06:00:01.000000Z', '2025-03-04T06:00:01.000000Z')"));
    // Changing the path from outside makes the old scopes of e1 unreliable, so the update trigger
    // files it under '*' as well, as the check below expects. That filing needs the rowid just
    // like one made by an insert.
    QVERIFY(db.run("UPDATE offline_outbox SET path = '/companies/c1/accounts/a2' WHERE mutation_id = 'e1'"));
    QCOMPARE(db.scalar("SELECT group_concat(mutation_id) FROM (SELECT mutation_id FROM offline_outbox_scope "
                       "WHERE scope = '*' ORDER BY mutation_id)"),
             QStringLiteral("c2,e1"));
    QCOMPARE(db.scalar(mismatched), QStringLiteral("0"));
    // A refused row written again under its key, and the last row deleted: the next row takes its rowid.
    QVERIFY(db.run("UPDATE offline_outbox SET status = 'DISCARDED' WHERE mutation_id = 'c1'"));
    // The refused row keeps its identifier and its place, as the order checked at the end shows,
    // so its filings must go on naming the same rowid.
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Yeni'}"), "c1", "POST", "c1", kAccounts, {}))
                 .value,
             QStringLiteral("c1"));
    // c2 holds the highest rowid, and SQLite gives a new row the highest one in use plus one. Once
    // c2 is gone, c3 therefore gets the very number c2 had.
    QVERIFY(db.run("DELETE FROM offline_outbox WHERE mutation_id = 'c2'"));
    QCOMPARE(awaitTask(f.store->enqueueMutation(json("{'accountName':'Üç'}"), "c3", "POST", "c3", kAccounts, {})).value,
             QStringLiteral("c3"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_scope WHERE row_id IS NULL"), QStringLiteral("0"));
    // Had a filing of c2 stayed behind, it would name a rowid that now belongs to c3, and a read
    // going by rowid would take the wrong change. The left join finds no row for such a filing and
    // counts it.
    QCOMPARE(db.scalar(mismatched), QStringLiteral("0"));
    // The order by rowid proves both halves of the scenario: c1 stayed in the middle through its
    // retry, and c3 took the end.
    QCOMPARE(db.scalar("SELECT group_concat(mutation_id) FROM (SELECT mutation_id FROM offline_outbox ORDER BY rowid)"),
             QStringLiteral("e1,c1,c3"));

    const StoreResult<std::optional<ApiResult>> read = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY2(read.ok() && read.value, qPrintable(read.error));
    // No answer was cached in this test, so the list consists of the waiting creations alone. The
    // edit e1 is filed where this read looks, but it has no cached record to change and adds no
    // entry; the deleted c2 is gone too.
    QCOMPARE(idsIn(read.value->data()["items"]), QStringList({"offline:c3", "offline:c1"}));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineOutboxScopes)

} // namespace tst_offlineoutboxscopes
#include "tst_offlineoutboxscopes.moc"
