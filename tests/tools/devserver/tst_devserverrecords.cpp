// The development server's record store through the real REST client: creation, reads, lists,
// versioned updates, idempotent replays and actions; and its HTTP request reader.
#include "devServerFixture.h"

#include "core/clock.h"
#include "devHttp.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QTest>

namespace tst_devserverrecords {

using namespace korvane;
using namespace korvane::test;
using korvane::devserver::ParseOutcome;

namespace {

QString idOf(const ApiResult &answer) { return QString::fromStdString(jsonText(member(answer.data(), "id"))); }

QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

// Holds just the fields the tests send for an account. The balance and status are left out on
// purpose, since createReadAndUpdate checks that the server fills them in.
Json accountBody(const char *code, const char *name)
{
    return Json{{"accountCode", code}, {"accountName", name}, {"accountType", "CUSTOMER"}};
}

// Five records in a collection of their own, created T1 first and T5 last.
QString seedTestItems(DevFixture &fx)
{
    // The path is returned so that the caller queries the same collection that was filled here.
    const QString path = fx.company(QStringLiteral("/test-items"));
    // The expected codes and totals in listQueries_data are worked out from these rows, so a
    // changed name, city or order has to be followed there. T2 and T3 share a city but differ in
    // the case of their first letter, and T2 and T4 contain a dotless ı, which the search rows
    // depend on.
    const char *rows[][3] = {
        {"T1", "Ankara Demir Çelik", "Ankara"},  {"T2", "İstanbul Kalıp", "İstanbul"},
        {"T3", "istanbul lojistik", "İstanbul"}, {"T4", "İzmir Gıda", "İzmir"},
        {"T5", "Bursa Tekstil", "Bursa"},
    };
    // Rows are posted one after another because the default list order is newest first, so the
    // creation order decides what an unsorted page shows. A failure ends the program through
    // qFatal, as QVERIFY would expand to a bare return, which a function returning a QString
    // cannot have.
    for (const auto &row : rows) {
        if (!fx.post(path, Json{{"code", row[0]}, {"name", row[1]}, {"city", row[2]}}).success())
            qFatal("test item not created");
    }
    return path;
}

} // namespace

// Tests of the record store build their own DevFixture and sign in first, so no record passes from
// one test or data row to the next; requestReader needs no server and feeds bytes straight to the
// parser. Slots ending in _data supply rows, and QTest runs the matching slot once per row. Since
// Q_OBJECT stands in a source file, the generated .moc has to be included at the end.
class TestDevServerRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void createReadAndUpdate();
    void versionCheck_data();
    void versionCheck();
    void repeatedKeyCreatesOnce();
    void repeatedKeyUpdatesOnce();
    void keyReusedForAnotherCall();
    void listQueries_data();
    void listQueries();
    void actionSetsStatus_data();
    void actionSetsStatus();
    void readsByPath_data();
    void readsByPath();
    void recordsSurviveStopAndResume();
    void requestReader_data();
    void requestReader();
};

// QTest calls this after each test and each data row, also when a failed check returned early.
// versionCheck installs a pointer to a clock on its own stack, so without this reset the next test
// would read time through a dangling pointer.
void TestDevServerRecords::cleanup() { Clock::setInstance(nullptr); }

void TestDevServerRecords::createReadAndUpdate()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString accounts = fx.company(QStringLiteral("/accounts"));

    // The answer to the creation is kept as the reference: the read, the change and the version
    // sent further down are all compared with it or taken from it.
    const ApiResult created = fx.post(accounts, accountBody("120.90.010", "Deneme Yapı Ltd. Şti."));
    QCOMPARE(created.statusCode(), 201);
    const QString id = idOf(created);
    QVERIFY(!id.isEmpty());
    const Json &record = created.data();
    // The pattern demands UTC with exactly three millisecond digits. That fixed width is what lets
    // the later checks compare two stamps as plain text and still get their order in time.
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
    QVERIFY(stamp.match(textOf(member(record, "createdAt"))).hasMatch());
    QCOMPARE(dumped(member(record, "updatedAt")), dumped(member(record, "createdAt")));
    // The collection's starting values fill what the form left out.
    QCOMPARE(dumped(member(record, "balance")), dumped(Json(0)));
    QCOMPARE(dumped(member(record, "status")), dumped(Json("ACTIVE")));

    const ApiResult read = fx.get(accounts + u'/' + id);
    QVERIFY(read.success());
    QCOMPARE(dumped(read.data()), dumped(created.data()));

    // Only the telephone may end up in the record. The foreign id must not replace the record's
    // own, and expectedUpdatedAt is an instruction to the version check, not a field to store; the
    // checks below cover both.
    Json changes{{"telephone", "0312 555 44 33"},
                 {"id", "someone-else"},
                 {"expectedUpdatedAt", member(record, "updatedAt")}};
    const ApiResult updated = fx.patch(accounts + u'/' + id, changes);
    QVERIFY(updated.success());
    QCOMPARE(dumped(member(updated.data(), "telephone")), dumped(Json("0312 555 44 33")));
    QCOMPARE(idOf(updated), id);
    QCOMPARE(dumped(member(updated.data(), "createdAt")), dumped(member(record, "createdAt")));
    // The comparison is strict, so a change stamped with the same millisecond as the creation
    // would fail here.
    QVERIFY(textOf(member(updated.data(), "updatedAt")) > textOf(member(record, "updatedAt")));
    QVERIFY(!member(updated.data(), "expectedUpdatedAt").is_string());
    // Reading again shows that the PATCH answer matches what was stored, not just what was sent
    // back.
    QCOMPARE(dumped(fx.get(accounts + u'/' + id).data()), dumped(updated.data()));
}

void TestDevServerRecords::versionCheck_data()
{
    QTest::addColumn<QString>("expected"); // "$current" or a literal text
    QTest::addColumn<int>("status");

    QTest::newRow("current version") << "$current" << 200;
    // An empty text makes the test leave expectedUpdatedAt out of the body altogether, and a
    // change without a version is accepted.
    QTest::newRow("no version sent") << "" << 200;
    // Versions are compared as moments, not as text: this lacks the .000 of the stored stamp, yet
    // names the same instant.
    QTest::newRow("same moment without milliseconds") << "2025-03-03T09:00:05Z" << 200;
    // 12:00:05 at three hours ahead of UTC is 09:00:05 UTC, the stored version.
    QTest::newRow("same moment in another zone") << "2025-03-03T12:00:05.000+03:00" << 200;
    // Not the creation's own version: the client maps that one to the edit it delivered since.
    QTest::newRow("version read before the last change") << "2025-03-03T09:00:03.000Z" << 409;
    // One second after the stored version is refused too, so the check asks for equality and not
    // merely for a version that is recent enough.
    QTest::newRow("a later moment") << "2025-03-03T09:00:06.000Z" << 409;
}

void TestDevServerRecords::versionCheck()
{
    QFETCH(QString, expected);
    QFETCH(int, status);

    // Time stands still at 09:00:00.000 UTC until it is advanced, which makes the literal versions
    // in the data rows predictable. The clock is declared before the fixture so that it is
    // destroyed after it and outlives the server that may read it.
    FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC));
    Clock::setInstance(&clock);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString accounts = fx.company(QStringLiteral("/accounts"));
    const ApiResult created = fx.post(accounts, accountBody("120.90.020", "Sürüm Deneme A.Ş."));
    const QString path = accounts + u'/' + idOf(created);
    // The creation is stamped 09:00:00 and the first change 09:00:05. The refused 09:00:03 row
    // lies between the two and belongs to no stored version.
    clock.advanceMs(5000);
    const ApiResult first = fx.patch(path, Json{{"city", "Konya"}});
    // Guards the data rows: if this stamp were different, their literal times would no longer mean
    // what their names say.
    QCOMPARE(textOf(member(first.data(), "updatedAt")), QStringLiteral("2025-03-03T09:00:05.000Z"));

    // The second change writes another city, so the stored value tells afterwards whether it was
    // carried out: Sivas if accepted, Konya if refused.
    Json changes{{"city", "Sivas"}};
    if (expected == u"$current")
        changes["expectedUpdatedAt"] = member(first.data(), "updatedAt");
    else if (!expected.isEmpty())
        changes["expectedUpdatedAt"] = expected.toStdString();
    const ApiResult answer = fx.patch(path, changes);

    QCOMPARE(answer.statusCode(), status);
    // The record is read afresh instead of trusting the answer, because a refusal must also leave
    // the stored record as it was.
    const Json stored = fx.get(path).data();
    if (status == 409) {
        QCOMPARE(answer.codeText(), std::string("RECORD_VERSION_CONFLICT"));
        // The client's own test for a conflict has to recognise the answer, and the details must
        // carry the version now in force, here the one from the first change.
        QVERIFY(ApiController::isSyncConflict(answer));
        QCOMPARE(dumped(member(answer.details(), "currentUpdatedAt")), dumped(member(first.data(), "updatedAt")));
        QCOMPARE(dumped(member(stored, "city")), dumped(Json("Konya")));
    } else {
        QCOMPARE(dumped(member(stored, "city")), dumped(Json("Sivas")));
    }
}

void TestDevServerRecords::repeatedKeyCreatesOnce()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString accounts = fx.company(QStringLiteral("/accounts"));
    // The collection already holds accounts in a new fixture, so the checks count from this number
    // and not from zero.
    const std::size_t before = fx.server.records(fx.companyId, QStringLiteral("accounts")).size();
    // The key is passed explicitly so that two separate calls can carry the same one, as a client
    // does when it repeats a request whose answer was lost.
    const QString key = QStringLiteral("korvane-1741000000000000-42");

    const ApiResult first = fx.send(QStringLiteral("POST"), accounts, accountBody("120.90.030", "Tekrar Deneme"), key);
    const ApiResult again = fx.send(QStringLiteral("POST"), accounts, accountBody("120.90.030", "Tekrar Deneme"), key);

    QCOMPARE(first.statusCode(), 201);
    // The replay repeats the 201 of the first answer, even though nothing is created this time.
    QCOMPARE(again.statusCode(), 201);
    QCOMPARE(idOf(again), idOf(first));
    QCOMPARE(again.requestId(), first.requestId()); // the first answer itself, not a second one
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("accounts")).size(), before + 1);

    // Another key is another change.
    const ApiResult other = fx.send(QStringLiteral("POST"), accounts, accountBody("120.90.031", "Başka Deneme"),
                                    QStringLiteral("korvane-1741000000000000-43"));
    QVERIFY(idOf(other) != idOf(first));
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("accounts")).size(), before + 2);
}

void TestDevServerRecords::repeatedKeyUpdatesOnce()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const ApiResult created =
        fx.post(fx.company(QStringLiteral("/accounts")), accountBody("120.90.040", "Güncelleme Deneme"));
    const QString path = fx.company(QStringLiteral("/accounts/")) + idOf(created);
    // The version is fixed at the creation's. The first PATCH makes it stale, and that is what
    // lets this test tell a replay from a second execution.
    const Json changes{{"city", "Bolu"}, {"expectedUpdatedAt", member(created.data(), "updatedAt")}};
    const QString key = QStringLiteral("korvane-1741000000000000-77");

    const ApiResult first = fx.send(QStringLiteral("PATCH"), path, changes, key);
    // Carried out again, the now stale version would be refused; the replay gives the first answer.
    const ApiResult again = fx.send(QStringLiteral("PATCH"), path, changes, key);
    QCOMPARE(first.statusCode(), 200);
    QCOMPARE(again.statusCode(), 200);
    QCOMPARE(dumped(again.data()), dumped(first.data()));

    // The same body under a new key counts as a new change, is really checked and fails on its
    // stale version. This shows that the 200 above came from the replay and not from a missing
    // version check.
    const ApiResult fresh =
        fx.send(QStringLiteral("PATCH"), path, changes, QStringLiteral("korvane-1741000000000000-78"));
    QCOMPARE(fresh.statusCode(), 409);
}

void TestDevServerRecords::keyReusedForAnotherCall()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString key = QStringLiteral("korvane-1741000000000000-99");
    QCOMPARE(fx.send(QStringLiteral("POST"), fx.company(QStringLiteral("/accounts")),
                     accountBody("120.90.050", "Anahtar"), key)
                 .statusCode(),
             201);
    // Counted after the account is created and before the key is used again, so the last check
    // shows that the refused call added no product.
    const std::size_t products = fx.server.records(fx.companyId, QStringLiteral("products")).size();

    // Here the key comes back with another path and another body. Replaying the stored account
    // would answer the wrong question, so the server refuses with 422.
    const ApiResult answer = fx.send(QStringLiteral("POST"), fx.company(QStringLiteral("/products")),
                                     Json{{"productCode", "URN-900"}, {"productName", "Anahtar Ürün"}}, key);
    QCOMPARE(answer.statusCode(), 422);
    QCOMPARE(answer.codeText(), std::string("IDEMPOTENCY_KEY_REUSED"));
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("products")).size(), products);
}

void TestDevServerRecords::listQueries_data()
{
    QTest::addColumn<QueryMap>("query");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("nextOffset"); // -1: null, and then hasMore is false

    // Builds the query in the order written. The texts go through fromUtf8 because several of them
    // contain Turkish letters.
    const auto q = [](std::initializer_list<std::pair<const char *, const char *>> items) {
        QueryMap map;
        for (const auto &[name, value] : items)
            map.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
        return map;
    };
    // Five records and a limit of 2 from offset 0: the page ends at 0 + 2 = 2, which is below 5,
    // so 2 is the next offset.
    QTest::newRow("first page, newest first") << q({{"limit", "2"}}) << QStringList{"T5", "T4"} << 5 << 2;
    QTest::newRow("middle page") << q({{"limit", "2"}, {"offset", "2"}}) << QStringList{"T3", "T2"} << 5 << 4;
    // Offset 4 leaves one record. 4 + 1 reaches the total of 5, so there is no next page although
    // the page is not full.
    QTest::newRow("last page") << q({{"limit", "2"}, {"offset", "4"}}) << QStringList{"T1"} << 5 << -1;
    // An offset beyond the records is not an error: the page is empty while the total still says
    // 5.
    QTest::newRow("offset past the end") << q({{"limit", "2"}, {"offset", "9"}}) << QStringList{} << 5 << -1;
    // Neither a word as limit nor a negative offset is refused. The list starts at the beginning,
    // with a limit large enough for all five.
    QTest::newRow("unreadable limit and offset")
        << q({{"limit", "çok"}, {"offset", "-3"}}) << QStringList{"T5", "T4", "T3", "T2", "T1"} << 5 << -1;
    // Sorting by code without a direction is ascending, giving T2 before T3; the default order
    // would turn them round.
    QTest::newRow("search ignores letter case")
        << q({{"q", "İSTANBUL"}, {"sortBy", "code"}}) << QStringList{"T2", "T3"} << 2 << -1;
    // The query has a plain i where the stored name, Kalıp, has a dotless ı.
    QTest::newRow("search folds Turkish letters") << q({{"q", "kalip"}}) << QStringList{"T2"} << 1 << -1;
    QTest::newRow("search text is trimmed") << q({{"q", "  gıda "}}) << QStringList{"T4"} << 1 << -1;
    // The total counts the matches before the page is cut: two records match, one is returned, and
    // the next offset is 1.
    QTest::newRow("search with paging") << q({{"q", "ist"}, {"sortBy", "code"}, {"limit", "1"}}) << QStringList{"T2"}
                                        << 2 << 1;
    QTest::newRow("sorted descending") << q({{"sortBy", "code"}, {"sortDir", "desc"}, {"limit", "3"}})
                                       << QStringList{"T5", "T4", "T3"} << 5 << 3;
    // A parameter named after a field filters on that field, and the lower-case istanbul still
    // finds İstanbul.
    QTest::newRow("field filter") << q({{"city", "istanbul"}, {"sortBy", "code"}}) << QStringList{"T2", "T3"} << 2
                                  << -1;
    QTest::newRow("no match") << q({{"q", "Kars"}}) << QStringList{} << 0 << -1;
}

void TestDevServerRecords::listQueries()
{
    QFETCH(QueryMap, query);
    QFETCH(QStringList, codes);
    QFETCH(int, total);
    QFETCH(int, nextOffset);

    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString path = seedTestItems(fx);

    const ApiResult answer = fx.get(path, query);
    QVERIFY(answer.success());
    QStringList got;
    for (const Json &row : ApiController::dataList(answer.data(), {"items"}))
        got << textOf(member(row, "code"));
    // Compares the order as well as the content, so the rows also test sorting.
    QCOMPARE(got, codes);
    const Json &pagination = member(answer.data(), "pagination");
    QCOMPARE(dumped(member(pagination, "total")), dumped(Json(total)));
    // One column drives both checks: -1 means hasMore is false and nextOffset is null, while 0 or
    // more means hasMore is true and nextOffset is that number.
    QCOMPARE(dumped(member(pagination, "hasMore")), dumped(Json(nextOffset >= 0)));
    QCOMPARE(dumped(member(pagination, "nextOffset")), dumped(nextOffset >= 0 ? Json(nextOffset) : Json(nullptr)));
}

// Each row pairs the last path segment of the action with the status the record must have
// afterwards. The statuses are not derived from the verbs by a rule, as start giving IN_PROGRESS
// shows, so a new verb needs its own row.
void TestDevServerRecords::actionSetsStatus_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("status");

    QTest::newRow("post") << "post"
                          << "POSTED";
    QTest::newRow("cancel") << "cancel"
                            << "CANCELLED";
    QTest::newRow("reverse") << "reverse"
                             << "REVERSED";
    QTest::newRow("approve") << "approve"
                             << "APPROVED";
    QTest::newRow("start") << "start"
                           << "IN_PROGRESS";
    QTest::newRow("complete") << "complete"
                              << "COMPLETED";
    QTest::newRow("close") << "close"
                           << "CLOSED";
    QTest::newRow("reopen") << "reopen"
                            << "OPEN";
}

void TestDevServerRecords::actionSetsStatus()
{
    QFETCH(QString, verb);
    QFETCH(QString, status);

    DevFixture fx;
    QVERIFY(fx.signIn());
    // A quote: a record whose verbs have no effect beyond its status.
    const ApiResult draft =
        fx.post(fx.company(QStringLiteral("/quotes")), Json{{"documentType", "QUOTE"}, {"issueDate", "2025-03-03"}});
    // The starting status differs from all the expected ones, so a verb that did nothing could not
    // pass.
    QCOMPARE(dumped(member(draft.data(), "status")), dumped(Json("DRAFT")));
    const QString path = fx.company(QStringLiteral("/quotes/")) + idOf(draft);

    ApiController::PostOptions options;
    options.idempotency = true;
    // The reason is looked up again in the server's list of actions at the end, which shows that
    // the body of the action reached it.
    options.body = Json{{"reason", "Deneme işlemi"}};
    const ApiResult answer = awaitTask(fx.api->post(path + u'/' + verb, std::move(options)));
    QVERIFY(answer.success());
    QCOMPARE(textOf(member(answer.data(), "status")), status);
    QCOMPARE(idOf(answer), idOf(draft));
    QVERIFY(textOf(member(answer.data(), "updatedAt")) > textOf(member(draft.data(), "updatedAt")));
    QCOMPARE(textOf(member(fx.get(path).data(), "status")), status);

    const auto actions = fx.server.actions(fx.companyId);
    // Creating the quote must not count as an action. This check also protects the calls to last()
    // below, since it leaves the test if the list is empty.
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.last().verb, verb);
    QCOMPARE(actions.last().id, idOf(draft));
    QCOMPARE(dumped(member(actions.last().body, "reason")), dumped(Json("Deneme işlemi")));
}

void TestDevServerRecords::readsByPath_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path"); // "$account": a seeded account's identifier
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("a record") << "GET"
                              << "/accounts/$account" << 200 << "";
    // No record has the identifier yok, so the rows using it ask about something that does not
    // exist.
    QTest::newRow("a missing record") << "GET"
                                      << "/accounts/yok" << 404 << "RECORD_NOT_FOUND";
    QTest::newRow("a list under a record") << "GET"
                                           << "/accounts/$account/collections" << 200 << "";
    // A missing parent gives 404 and not an empty list, so a wrong identifier can be told from a
    // record that has nothing under it.
    QTest::newRow("a list under a missing record") << "GET"
                                                   << "/accounts/yok/collections" << 404 << "RECORD_NOT_FOUND";
    // An untouched collection is an empty list and not an error, unlike an unknown record.
    QTest::newRow("a list nothing was written to") << "GET"
                                                   << "/hr/leave-requests" << 200 << "";
    QTest::newRow("a document") << "GET"
                                << "/accounting/reports/trial-balance" << 200 << "";
    QTest::newRow("an action on a missing record") << "POST"
                                                   << "/accounts/yok/archive" << 404 << "RECORD_NOT_FOUND";
    // The same path as in the GET row above: collections is taken as a list under the account,
    // whereas archive in the previous row is taken as an action on it.
    QTest::newRow("a create under a record") << "POST"
                                             << "/accounts/$account/collections" << 201 << "";
    // A single record can be read or changed but not posted to, and in the next row a whole list
    // cannot be patched; both give 405 and not 404, because the path itself is known.
    QTest::newRow("a create on a record") << "POST"
                                          << "/accounts/$account" << 405 << "METHOD_NOT_ALLOWED";
    QTest::newRow("a change to a whole list") << "PATCH"
                                              << "/accounts" << 405 << "METHOD_NOT_ALLOWED";
}

void TestDevServerRecords::readsByPath()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, code);

    DevFixture fx;
    QVERIFY(fx.signIn());
    // Relies on a new fixture already holding at least one account; front() on an empty list would
    // be undefined.
    const QString accountId = textOf(member(fx.server.records(fx.companyId, QStringLiteral("accounts")).front(), "id"));
    path.replace(QStringLiteral("$account"), accountId);
    // POST and PATCH rows share one small body, as these rows are about the path and method and
    // not about the fields.
    const Json body = method == u"GET" ? Json(nullptr) : Json{{"amount", 1250.5}};

    const ApiResult answer = fx.send(method, fx.company(path), body);
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
    // Applies only to the GET row for the nested list. The POST to the same path answers 201 with
    // the created record, which has no items.
    if (path.endsWith(QStringLiteral("/collections")) && status == 200)
        QVERIFY(member(answer.data(), "items").is_array());
}

void TestDevServerRecords::recordsSurviveStopAndResume()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const ApiResult created =
        fx.post(fx.company(QStringLiteral("/accounts")), accountBody("120.90.060", "Kalıcı Deneme"));
    const QString path = fx.company(QStringLiteral("/accounts/")) + idOf(created);
    // Noted while the server is listening, to be compared after the restart: a client keeps its
    // address, so resuming on another port would cut it off.
    const quint16 port = fx.server.port();

    fx.server.stopListening();
    // With nobody listening there is no HTTP answer at all, so the client reports status 0 and its
    // own error code.
    const ApiResult unreachable = fx.send(QStringLiteral("GET"), path);
    QCOMPARE(unreachable.statusCode(), 0);
    QCOMPARE(unreachable.codeText(), std::string("NETWORK_ERROR"));

    QVERIFY(fx.server.resumeListening());
    QCOMPARE(fx.server.port(), port);
    // No second sign-in takes place, so both the session and the record have to outlast the pause.
    const ApiResult read = fx.send(QStringLiteral("GET"), path);
    QVERIFY(read.success());
    QCOMPARE(idOf(read), idOf(created));
}

void TestDevServerRecords::requestReader_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("complete"); // requests read off the buffer
    QTest::addColumn<int>("errorStatus");
    QTest::addColumn<QByteArray>("lastBody");
    // Bytes still in the buffer once the reader asks for more. Rows that expect an error hold -1,
    // which is not compared.
    QTest::addColumn<int>("leftOver");

    const QByteArray post = "POST /api/v1/korvane/x?q=a HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd";
    QTest::newRow("whole request") << post << 1 << 0 << QByteArray("abcd") << 0;
    // One byte short of the announced 4. The reader must take nothing, not even the complete head,
    // so that it can start over once the rest arrives.
    QTest::newRow("body still arriving") << post.left(post.size() - 1) << 0 << 0 << QByteArray()
                                         << int(post.size() - 1);
    // The blank line ending the head is missing. The 30 bytes are 17 for the request line and 13
    // for the header, line ends included.
    QTest::newRow("head still arriving") << QByteArray("GET /x HTTP/1.1\r\nAccept: */*\r\n") << 0 << 0 << QByteArray()
                                         << 30;
    // The second request ends its lines with a bare line feed, which is accepted as well. It also
    // shows that the first one takes exactly its own bytes and leaves the next intact.
    QTest::newRow("two requests back to back") << post + "GET /y HTTP/1.1\n\n" << 2 << 0 << QByteArray() << 0;
    // Two different lengths leave it unclear where the body ends and the next request begins, so
    // the request is refused instead of one length being picked.
    QTest::newRow("conflicting lengths") << QByteArray(
        "POST /x HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nab")
                                         << 0 << 400 << QByteArray() << -1;
    // Chunked transfer is valid HTTP that this reader does not support, hence 501 and not 400.
    QTest::newRow("chunked body") << QByteArray("POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n") << 0 << 501
                                  << QByteArray() << -1;
    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << 0 << 400 << QByteArray() << -1;
}

void TestDevServerRecords::requestReader()
{
    QFETCH(QByteArray, wire);
    QFETCH(int, complete);
    QFETCH(int, errorStatus);
    QFETCH(QByteArray, lastBody);
    QFETCH(int, leftOver);

    // The reader removes what it has read from the buffer, so it works on a copy and wire stays
    // whole for the check inside the loop.
    QByteArray buffer = wire;
    int read = 0;
    ParseOutcome outcome;
    // Ends as soon as a call yields no complete request. That includes an emptied buffer, which
    // counts as needing more, so the good rows also finish in NeedMore.
    while (true) {
        outcome = devserver::takeHttpRequest(buffer);
        if (outcome.state != ParseOutcome::State::Complete)
            break;
        ++read;
        // An empty lastBody means the row does not check the body; otherwise only the last
        // expected request is compared.
        if (!lastBody.isEmpty() && read == complete)
            QCOMPARE(outcome.request.body, lastBody);
        // The request target is split at the question mark, which belongs to neither part.
        if (read == 1 && wire.startsWith("POST /api")) {
            QCOMPARE(outcome.request.path, QByteArray("/api/v1/korvane/x"));
            QCOMPARE(outcome.request.query, QByteArray("q=a"));
        }
    }
    QCOMPARE(read, complete);
    if (errorStatus) {
        QCOMPARE(outcome.state, ParseOutcome::State::Invalid);
        QCOMPARE(outcome.errorStatus, errorStatus);
    } else {
        QCOMPARE(outcome.state, ParseOutcome::State::NeedMore);
        // Holds for finished and unfinished input alike: 0 after whole requests, the full length
        // when nothing could be taken.
        QCOMPARE(int(buffer.size()), leftOver);
    }
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerRecords)

} // namespace tst_devserverrecords
#include "tst_devserverrecords.moc"
