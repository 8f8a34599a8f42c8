// One current account's finance against the test server: the balance and movements read
// together, the statement's query, and a cash collection or payment online, refused and kept
// in the outbox.
#include "cli/panelCli/panelAccountFinance.h"

#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QUrlQuery>

namespace tst_panelaccountfinance {

using namespace korvane;
using namespace korvane::test;

namespace {

// Relative to the API root, so each use passes through apiRoute(), which prepends /api/v1/korvane.
// The a1 in it has to match the accountId that cashMovement() sets and that the reads are called
// with, or the requests miss the registered routes.
const QString kAccountRoute = QStringLiteral("/companies/c1/accounts/a1");

// The decoded query of a request as "key=value" in arrival order.
QStringList queryItems(const RecordedRequest &request)
{
    // Order is kept, so comparing against an expected list checks the order of the parameters as
    // well as their values.
    QStringList items;
    const QUrlQuery query(QString::fromLatin1(request.rawQuery));
    // Full decoding turns percent escapes back into text, so the tables can spell out values with
    // spaces and colons, such as "whatsappPhone=0555 111 22 33", instead of their encoded form.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        items.append(key + u'=' + value);
    return items;
}

Json movement(const char *id, double delta)
{
    return Json{{"id", id}, {"movementType", "COLLECTION"}, {"balanceDelta", delta}};
}

// A movement with only the required fields set; branch, reference and note stay as constructed,
// and cashBody() fills them in where needed. The amount 1250.5 has an exact binary form, so it can
// be compared with the JSON literal without rounding. The date carries no time of day: the stamp
// is made later, when the body is built.
AccountCashMovement cashMovement(bool collection)
{
    AccountCashMovement movement;
    movement.accountId = QStringLiteral("a1");
    movement.isCollection = collection;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = 1250.5;
    movement.currencyRate = 1;
    movement.paymentDate = QDate(2025, 3, 14);
    movement.paymentMethod = QStringLiteral("CASH");
    return movement;
}

// The server's answers for the finance reads; the general fixture route answers the rest.
struct FinanceFixture : ChangesFixture
{
    // The base constructor has already run here, so it is the base's routes that are cleared. Each
    // test then registers the answers it needs on its own fixture.
    FinanceFixture() { server.clearRoutes(); }
};

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot from the one with the
// same name plus _data. The server tests build a new FinanceFixture per row, so requests and
// notices never add up across rows; dayStamps() and cashBody() call free functions and need no
// server. Because this Q_OBJECT class is declared in a .cpp, the .moc include at the end of the
// file has to stay, or its meta-object code is missing at link time.
class TestPanelAccountFinance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTogether();
    void movementsQuery_data();
    void movementsQuery();
    void combinedResult();
    void failedRead_data();
    void failedRead();
    void statementQuery_data();
    void statementQuery();
    void statementAnswer_data();
    void statementAnswer();
    void dayStamps_data();
    void dayStamps();
    void cashBody_data();
    void cashBody();
    void cashOnline_data();
    void cashOnline();
    void cashRefused();
    void cashOffline();
};

void TestPanelAccountFinance::readsTogether()
{
    FinanceFixture f;
    // The balance is the answer held back because it shows the difference: a load that waited for
    // the balance before asking for the movements would never send the second request, and the
    // wait below would run out.
    ScriptedAnswer heldBalance = envelopeOk(Json{{"balance", 10}});
    heldBalance.holdTag = QStringLiteral("balance");
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/balance")), heldBalance);
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/movements")),
                envelopeOk(Json{{"items", Json::array()}}));

    // The task is kept without awaiting it, which leaves the test free to look at the server while
    // the load is still under way.
    auto read = f.finance().loadAccountFinance(QStringLiteral("a1"), QString(), 0);
    // The movements are asked for while the balance's answer is still held back.
    QVERIFY(waitUntil(
        [&] { return f.server.countTo("GET", apiRoute(kAccountRoute + QStringLiteral("/movements"))) == 1; }));
    // Confirms that the balance was still unanswered when the movements request was seen, so the
    // two reads really overlapped.
    QCOMPARE(f.server.heldCount(QStringLiteral("balance")), 1);
    // Has to come before the await: the combined result needs both answers.
    f.server.release(QStringLiteral("balance"));
    const ApiResult result = awaitTask(std::move(read));
    QVERIFY(result.success());
    // Two lookups, because the result's "balance" member is the whole balance object and the
    // figure sits inside it under the same name.
    QCOMPARE(textAt(jsonMember(result.toJson(), "balance"), "balance"), QStringLiteral("10"));
}

void TestPanelAccountFinance::movementsQuery_data()
{
    QTest::addColumn<QString>("movementType");
    QTest::addColumn<int>("offset");
    // The full query in sending order: limit, offset, then the type filter if there is one. The
    // page size stays 20 whatever the offset.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter") << QString() << 0 << QStringList{QStringLiteral("limit=20"), QStringLiteral("offset=0")};
    QTest::newRow("blank filter sends none")
        << QStringLiteral("   ") << 0 << QStringList{QStringLiteral("limit=20"), QStringLiteral("offset=0")};
    // With 20 rows a page, the third page starts at 2 * 20 = 40. The blanks around PAYMENT are
    // trimmed before it is sent; the row above shows that a filter of blanks alone trims to
    // nothing and its parameter is dropped.
    QTest::newRow("third page with a trimmed type")
        << QStringLiteral(" PAYMENT ") << 40
        << QStringList{QStringLiteral("limit=20"), QStringLiteral("offset=40"), QStringLiteral("movementType=PAYMENT")};
}

void TestPanelAccountFinance::movementsQuery()
{
    QFETCH(QString, movementType);
    QFETCH(int, offset);
    QFETCH(QStringList, expected);
    FinanceFixture f;
    // One wildcard answers both reads. The balance gets a list instead of a figure, which does not
    // matter here since only the requests are examined.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    awaitTask(f.finance().loadAccountFinance(QStringLiteral("a1"), movementType, offset));
    const QList<RecordedRequest> balance =
        f.server.requestsTo("GET", apiRoute(kAccountRoute + QStringLiteral("/balance")));
    const QList<RecordedRequest> movements =
        f.server.requestsTo("GET", apiRoute(kAccountRoute + QStringLiteral("/movements")));
    QCOMPARE(balance.size(), 1);
    QCOMPARE(movements.size(), 1);
    // Offset and filter belong to the movements alone; the balance covers the whole account and is
    // asked for without a query.
    QVERIFY(balance.front().rawQuery.isEmpty());
    QCOMPARE(queryItems(movements.front()), expected);
}

void TestPanelAccountFinance::combinedResult()
{
    FinanceFixture f;
    // The figures agree with each other: 100 debit less 1350.5 credit gives -1250.5, a payable
    // balance.
    const Json balance = parsed(R"({"balance":-1250.5,"balanceSide":"PAYABLE","currencyCode":"TRY",
                                    "debitTotal":100,"creditTotal":1350.5})");
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/balance")), envelopeOk(balance));
    // Rows under the entity's own plural name are found as well.
    Json page = Json::object();
    page["movements"] = Json::array({movement("m1", -5), movement("m2", 7)});
    // Describes the second page of 57 rows: 20 + 20 = 40 is below 57, so there is more and the
    // next offset is 40. Only two rows are served with it, so a pagination recomputed from the
    // rows received would not match.
    page["pagination"] = parsed(R"({"limit":20,"offset":20,"total":57,"hasMore":true,"nextOffset":40})");
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/movements")), envelopeOk(page));

    const ApiResult result = awaitTask(f.finance().loadAccountFinance(QStringLiteral("a1"), QString(), 20));
    // Comparing the whole key list fixes the shape of the combined result: these four members in
    // this order, with the rows under "items" even though the server sent them under "movements".
    QCOMPARE(keysOf(result.toJson()), (QStringList{QStringLiteral("success"), QStringLiteral("balance"),
                                                   QStringLiteral("items"), QStringLiteral("pagination")}));
    QCOMPARE_JSON(jsonMember(result.toJson(), "balance"), balance);
    // The size is checked first because a failed QCOMPARE leaves the test, so the index [1] below
    // is not reached with fewer than two rows.
    QCOMPARE(jsonMember(result.toJson(), "items").size(), std::size_t(2));
    QCOMPARE(textAt(jsonMember(result.toJson(), "items")[1], "id"), QStringLiteral("m2"));
    QCOMPARE_JSON(jsonMember(result.toJson(), "pagination"), jsonMember(page, "pagination"));
}

void TestPanelAccountFinance::failedRead_data()
{
    QTest::addColumn<bool>("balanceOk");
    QTest::addColumn<bool>("movementsOk");
    QTest::addColumn<QString>("expectedCode");
    QTest::newRow("balance refused, movements fine") << false << true << QStringLiteral("BALANCE_DENIED");
    // Fixes which failure wins when both reads are refused: the caller gets one code, and it is
    // the balance's.
    QTest::newRow("both refused: the balance's answer") << false << false << QStringLiteral("BALANCE_DENIED");
    QTest::newRow("balance fine, movements refused") << true << false << QStringLiteral("MOVEMENTS_DENIED");
}

void TestPanelAccountFinance::failedRead()
{
    QFETCH(bool, balanceOk);
    QFETCH(bool, movementsOk);
    QFETCH(QString, expectedCode);
    FinanceFixture f;
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/balance")),
                balanceOk ? envelopeOk(Json{{"balance", 1}})
                          : envelopeFail(403, QStringLiteral("BALANCE_DENIED"), QStringLiteral("Yetki yok")));
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/movements")),
                movementsOk ? envelopeOk(Json{{"items", Json::array()}})
                            : envelopeFail(403, QStringLiteral("MOVEMENTS_DENIED"), QStringLiteral("Yetki yok")));
    // One refused read fails the whole load, even if the other one brought usable data.
    const ApiResult result = awaitTask(f.finance().loadAccountFinance(QStringLiteral("a1"), QString(), 0));
    QVERIFY(!result.success());
    QCOMPARE(toQString(result.codeText()), expectedCode);
    // Both refusals use 403, so the status alone cannot tell them apart; the code compared above
    // does that.
    QCOMPARE(result.statusCode(), 403);
    // The reads hand failures back; the screen decides what to show.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelAccountFinance::statementQuery_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("expected");
    // An invalid QDate() in the table stands for "no date"; statementQuery() turns it into an
    // empty optional.
    QTest::newRow("no dates, no phone") << QDate() << QDate() << QStringLiteral("  ")
                                        << QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0")};
    // Only the outer blanks of the phone are trimmed; the spaces between the digit groups are sent
    // as typed.
    QTest::newRow("no dates, a phone") << QDate() << QDate() << QStringLiteral(" 0555 111 22 33 ")
                                       << QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0"),
                                                      QStringLiteral("whatsappPhone=0555 111 22 33")};
    QTest::newRow("start alone") << QDate(2025, 3, 1) << QDate() << QString()
                                 << QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0"),
                                                QStringLiteral("from=2025-03-01T00:00:00.000Z")};
    // The period includes both picked days: it opens at the first millisecond of 1 March and
    // closes at the last one of 31 March. Ending at 00:00 on the 31st would lose that day's
    // movements.
    QTest::newRow("whole period") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << QString()
                                  << QStringList{QStringLiteral("limit=100"), QStringLiteral("offset=0"),
                                                 QStringLiteral("from=2025-03-01T00:00:00.000Z"),
                                                 QStringLiteral("to=2025-03-31T23:59:59.999Z")};
}

void TestPanelAccountFinance::statementQuery()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, phone);
    QFETCH(QStringList, expected);
    FinanceFixture f;
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/statement")),
                envelopeOk(Json{{"rows", Json::array()}}));
    const std::optional<QDate> start = from.isValid() ? std::optional<QDate>(from) : std::nullopt;
    const std::optional<QDate> end = to.isValid() ? std::optional<QDate>(to) : std::nullopt;
    const ApiResult result = awaitTask(f.finance().loadAccountStatement(QStringLiteral("a1"), start, end, phone));
    QVERIFY(result.success());
    const QList<RecordedRequest> reads =
        f.server.requestsTo("GET", apiRoute(kAccountRoute + QStringLiteral("/statement")));
    // The statement is fetched with a single request of up to 100 rows; the empty answer leads to
    // no further read.
    QCOMPARE(reads.size(), 1);
    QCOMPARE(queryItems(reads.front()), expected);
}

void TestPanelAccountFinance::statementAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    // True where the whole result is compared as {"success", "data"}; false where only the success
    // flag and the data are compared with what the server sent.
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("a statement map") << QByteArray(R"({"success":true,"data":{"closingBalance":5}})") << true;
    QTest::newRow("data that is not a map comes back as it was")
        << QByteArray(R"({"success":true,"data":[1,2]})") << false;
    QTest::newRow("a refusal comes back as it was")
        << QByteArray(R"({"success":false,"code":"NOPE","message":"Hayır"})") << false;
}

void TestPanelAccountFinance::statementAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, wrapped);
    FinanceFixture f;
    const Json body = Json::parse(answer.toStdString());
    // The HTTP status follows the body's own success flag, 200 or 422, so the two never contradict
    // each other.
    f.server.on("GET", apiRoute(kAccountRoute + QStringLiteral("/statement")),
                jsonAnswer(jsonMember(body, "success").get<bool>() ? 200 : 422, body));
    const ApiResult result =
        awaitTask(f.finance().loadAccountStatement(QStringLiteral("a1"), std::nullopt, std::nullopt, {}));
    if (wrapped) {
        QCOMPARE_JSON(result.toJson(), parsed(R"({"success":true,"data":{"closingBalance":5}})"));
    } else {
        // Covers both the list and the refusal: neither is reshaped into a statement, and a
        // refusal stays a refusal. The refusal row has no "data", so there the comparison is with
        // what jsonMember() gives for an absent member.
        QCOMPARE(result.success(), jsonMember(body, "success").get<bool>());
        QCOMPARE_JSON(result.data(), jsonMember(body, "data"));
    }
}

void TestPanelAccountFinance::dayStamps_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    // Kiritimati is 14 hours ahead of UTC, so converting its local midnight of 14 March would send
    // 13 March, 10:00 UTC.
    QTest::newRow("east of UTC, past midnight there") << QByteArray("Pacific/Kiritimati");
    // Los Angeles is 7 hours behind UTC at the end of March, so converting its local end of 31
    // March would send 06:59:59.999 UTC on 1 April and stretch the period by hours.
    QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles");
}

void TestPanelAccountFinance::dayStamps()
{
    QFETCH(QByteArray, zone);
    // A named local, so the zone lasts through all three checks; an unnamed temporary would be
    // destroyed at the end of its own statement.
    const ScopedTimeZone local(zone);
    // The picked day is the day sent, whatever the computer's zone.
    QCOMPARE(accountPaymentStamp(QDate(2025, 3, 14)), QStringLiteral("2025-03-14T12:00:00.000Z"));
    QCOMPARE(accountStatementStart(QDate(2025, 3, 1)), QStringLiteral("2025-03-01T00:00:00.000Z"));
    QCOMPARE(accountStatementEnd(QDate(2025, 3, 31)), QStringLiteral("2025-03-31T23:59:59.999Z"));
}

void TestPanelAccountFinance::cashBody_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("expected");
    // A text of blanks counts as empty, and the key is then absent rather than sent as "" or null.
    // Amount, currency, rate, method and date are present in both rows.
    QTest::newRow("blank optional texts are left out")
        << QStringLiteral("TRY") << QStringLiteral("  ") << QString() << QStringLiteral(" ")
        << QByteArray(R"({"amount":1250.5,"currencyCode":"TRY","currencyRate":1.0,"paymentMethod":"CASH",)"
                      R"("paymentDate":"2025-03-14T12:00:00.000Z"})");
    // " usd " is trimmed and put in capitals to become USD, while the other texts are only trimmed
    // and keep their letters as typed.
    QTest::newRow("currency typed small with blanks, every optional text")
        << QStringLiteral(" usd ") << QStringLiteral(" b1 ") << QStringLiteral(" DK-7 ") << QStringLiteral(" Peşinat ")
        << QByteArray(R"({"amount":1250.5,"currencyCode":"USD","currencyRate":1.0,"paymentMethod":"CASH",)"
                      R"("branchId":"b1","paymentDate":"2025-03-14T12:00:00.000Z","externalReference":"DK-7",)"
                      R"("note":"Peşinat"})");
}

void TestPanelAccountFinance::cashBody()
{
    QFETCH(QString, currency);
    QFETCH(QString, branch);
    QFETCH(QString, reference);
    QFETCH(QString, note);
    QFETCH(QByteArray, expected);
    // The direction passed here leaves no trace in the expected bodies: a collection and a payment
    // differ by the address they are posted to, as cashOnline() checks.
    AccountCashMovement movement = cashMovement(true);
    movement.currencyCode = currency;
    movement.branchId = branch;
    movement.externalReference = reference;
    movement.note = note;
    QCOMPARE_JSON(accountCashMovementBody(movement), Json::parse(expected.toStdString()));
}

void TestPanelAccountFinance::cashOnline_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QString>("serverMessage");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The title is the client's own and depends on the direction; the text is the message from the
    // server's envelope, passed on unchanged.
    QTest::newRow("collection, server's words")
        << true << QStringLiteral("Tahsilat alındı.") << QStringLiteral("collections")
        << QStringLiteral("Tahsilat Kaydedildi") << QStringLiteral("Tahsilat alındı.");
    QTest::newRow("payment, server's words") << false << QStringLiteral("Ödeme yapıldı.") << QStringLiteral("payments")
                                             << QStringLiteral("Ödeme Kaydedildi") << QStringLiteral("Ödeme yapıldı.");
}

void TestPanelAccountFinance::cashOnline()
{
    QFETCH(bool, collection);
    QFETCH(QString, serverMessage);
    QFETCH(QString, segment);
    QFETCH(QString, title);
    QFETCH(QString, text);
    FinanceFixture f;
    const QString route = kAccountRoute + u'/' + segment;
    // Only the segment for this direction is registered, so a collection posted to "payments", or
    // the reverse, would not get this success.
    f.server.on("POST", apiRoute(route), envelopeOk(Json{{"id", "mv1"}}, serverMessage, 201));
    AccountCashMovement movement = cashMovement(collection);
    QVERIFY(awaitTask(f.finance().createAccountCashMovement(std::move(movement))));

    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(route));
    QCOMPARE(posts.size(), 1);
    // The key lets a server recognise a repeated send of the same booking, which matters for
    // money: without it a retry could be booked twice. Its value is generated, so only its
    // presence is checked.
    QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());
    QCOMPARE(textAt(posts.front().json(), "paymentDate"), QStringLiteral("2025-03-14T12:00:00.000Z"));
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // The dashboard's figures change with the books: its reload is started.
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

void TestPanelAccountFinance::cashRefused()
{
    FinanceFixture f;
    // Registered under "payments" because the movement below is built with isCollection false.
    f.server.on("POST", apiRoute(kAccountRoute + QStringLiteral("/payments")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tutar geçersiz.")));
    AccountCashMovement movement = cashMovement(false);
    // Unlike the reads, which leave the telling to the screen, a booking reports its own failure:
    // the caller gets false and the user gets one error notice.
    QVERIFY(!awaitTask(f.finance().createAccountCashMovement(std::move(movement))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Nothing was booked, so the dashboard's figures still hold and no reload is started.
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
}

void TestPanelAccountFinance::cashOffline()
{
    FinanceFixture f;
    // Has to come before the booking, so that the post finds no server and takes the outbox path.
    f.goOffline();
    AccountCashMovement movement = cashMovement(true);
    // True here means the movement was accepted for later delivery, not that the server has booked
    // it. Callers cannot tell the two apart from the return value; only the notice's text differs.
    QVERIFY(awaitTask(f.finance().createAccountCashMovement(std::move(movement))));
    // Kept in the outbox, told like a success in the queued words.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Tahsilat Kaydedildi"));
    // Only a fragment is matched, so the rest of the sentence can be reworded without breaking the
    // test.
    QVERIFY(f.notifier.notices.front().message.contains(QStringLiteral("güvenle saklandı")));
    // The kept body already holds the finished values, including the noon UTC stamp, so the day
    // sent later is the day picked now, whenever delivery happens.
    const Json body = f.firstOutboxBody();
    QCOMPARE(textAt(body, "currencyCode"), QStringLiteral("TRY"));
    QCOMPARE(textAt(body, "paymentDate"), QStringLiteral("2025-03-14T12:00:00.000Z"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelAccountFinance)

} // namespace tst_panelaccountfinance
#include "tst_panelaccountfinance.moc"
