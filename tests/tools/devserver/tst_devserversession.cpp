// The development server's sessions, workspace reads and demo data, driven by the real REST client.
#include "devServerFixture.h"

#include "core/clock.h"
#include "support/testEntry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <set>

namespace tst_devserversession {

using namespace korvane;
using namespace korvane::test;

namespace {

// The key under which the client keeps its refresh token in secure storage. Tests peek at it to
// see the current token and put a token there to hand it to a second client, so it has to match
// the key the client uses. With a different key the checks that a token is gone would pass without
// proving anything.
const QString kRefreshKey = QStringLiteral("korvane_refresh_token");

// The start instant for tests that install a FixedClock. It is given in UTC so that the machine's
// time zone doesn't shift it; the tests depend only on the time that passes from here.
QDateTime startOfTest() { return QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC); }

} // namespace

// QtTest runs these private slots in the order they are declared, and a slot with a `_data`
// partner once for each row. Each test builds its own DevFixture and relies on nothing an earlier
// test did. The installed Clock is global, though, and would outlast a test, which is why
// cleanup() resets it. Q_OBJECT in a source file also needs the moc include at the end of the
// file.
class TestDevServerSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void signIn_data();
    void signIn();
    void refreshRotatesTokens();
    void reusedRefreshTokenEndsSession();
    void logoutEndsSession();
    void bearerIsChecked_data();
    void bearerIsChecked();
    void expiredAccessTokenIsRenewedAndChangeMadeOnce();
    void publicAuthCalls_data();
    void publicAuthCalls();

    void workspaceReads();
    void dashboardReads();
    void profileUpdateIsKept();
    void foreignCompanyIsRefused();
    void seedIsConsistent();
};

// QtTest calls this after each test function and each data row, also when a failed check has
// returned from the test early. A reset at the end of the test body would be skipped in that case,
// and Clock would keep pointing to a FixedClock that lived on that test's stack.
void TestDevServerSession::cleanup() { Clock::setInstance(nullptr); }

void TestDevServerSession::signIn_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password"); // "$demo": the demo password
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("demo credentials") << "demo@korvane.local"
                                      << "$demo" << true << 200 << "";
    // signIn() expects the plain lower-case address back for this row too, so neither the blanks
    // around the address nor its letter case may count. For the password, letter case does count,
    // as a row below shows.
    QTest::newRow("address typed with capitals and blanks") << "  Demo@Korvane.LOCAL "
                                                            << "$demo" << true << 200 << "";
    QTest::newRow("wrong password") << "demo@korvane.local"
                                    << "Korvane-Demo-2024" << false << 401 << "INVALID_CREDENTIALS";
    QTest::newRow("password in other letter case") << "demo@korvane.local"
                                                   << "KORVANE-DEMO-2025" << false << 401 << "INVALID_CREDENTIALS";
    // Same status and code as for a wrong password, so the answer doesn't tell whether the address
    // exists.
    QTest::newRow("unknown address") << "kimse@korvane.local"
                                     << "$demo" << false << 401 << "INVALID_CREDENTIALS";
}

// Each row is one login on a fresh fixture, and the client's state is checked along with the
// answer. Success must leave an access token in the client and a refresh token in storage; a
// refusal must leave neither.
void TestDevServerSession::signIn()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, success);
    QFETCH(int, status);
    QFETCH(QString, code);

    DevFixture fx;
    // Pins the demo password because two rows are near misses of it, one in its year and one in
    // its letter case. If the server's password changed, those rows would still be refused but
    // would no longer test what they name.
    QCOMPARE(fx.server.demoCredentials().password, QStringLiteral("Korvane-Demo-2025"));
    if (password == u"$demo")
        password = fx.server.demoCredentials().password;

    const ApiResult answer = awaitTask(fx.api->login(email, password));
    QCOMPARE(answer.success(), success);
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
    // These two checks run for refused logins as well, so an error answer must also carry a
    // request id and a message.
    QVERIFY(answer.requestId().has_value());
    QVERIFY(!answer.message().empty());
    QCOMPARE(fx.api->accessToken().has_value(), success);
    QCOMPARE(fx.storage.peek(kRefreshKey).has_value(), success);
    if (success)
        QCOMPARE(jsonText(member(answer.data(), "user", "email")), std::string("demo@korvane.local"));
}

// Signs in, refreshes twice and compares the tokens before and after. One refresh has to replace
// both the refresh token and the access token, and the new access token has to work for a read.
void TestDevServerSession::refreshRotatesTokens()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // The old tokens are copied into locals first, because the refresh replaces them in the client
    // and in its storage.
    const QString firstRefresh = *fx.storage.peek(kRefreshKey);
    const QString firstAccess = *fx.api->accessToken();

    QVERIFY(awaitTask(fx.api->refreshSession()));
    const QString secondRefresh = *fx.storage.peek(kRefreshKey);
    QVERIFY(secondRefresh != firstRefresh);
    QVERIFY(*fx.api->accessToken() != firstAccess);
    QVERIFY(fx.get(QStringLiteral("/auth/me")).success());

    // The rotated token keeps working for the next rotation.
    QVERIFY(awaitTask(fx.api->refreshSession()));
    // Compared with the second token, not the first, since that is the one this rotation had to
    // replace.
    QVERIFY(*fx.storage.peek(kRefreshKey) != secondRefresh);
}

// Copies the refresh token, lets the rightful client rotate it away and then shows the old one
// from a second client. The server must refuse it and also end the session that both tokens belong
// to.
void TestDevServerSession::reusedRefreshTokenEndsSession()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString stolen = *fx.storage.peek(kRefreshKey);
    QVERIFY(awaitTask(fx.api->refreshSession()));

    // Someone else shows the token that was rotated away.
    InMemorySecureStorage thiefStorage;
    thiefStorage.put(kRefreshKey, stolen);
    // The second client has a storage of its own, so its failed refresh leaves the first client's
    // token alone and the last check shows what the first client does by itself. The storage is
    // declared before the client and therefore outlives it.
    const std::unique_ptr<ApiController> thief = fx.makeClient(thiefStorage);
    QVERIFY(!awaitTask(thief->refreshSession()));
    // Has to come before the next two checks, which dereference the optional.
    QVERIFY(thief->lastRefreshFailure().has_value());
    QCOMPARE(thief->lastRefreshFailure()->statusCode(), 401);
    QCOMPARE(thief->lastRefreshFailure()->codeText(), std::string("REFRESH_TOKEN_REUSE_DETECTED"));

    // The whole session is over, also for the holder of the newer tokens.
    const ApiResult me = fx.get(QStringLiteral("/auth/me"));
    // The access token used here was issued moments ago and has not run out, so the 401 comes from
    // the ended session and not from expiry.
    QCOMPARE(me.statusCode(), 401);
    QCOMPARE(me.codeText(), std::string("SESSION_REVOKED"));
    QVERIFY(me.requiresLogin());
    // The client must also drop its stored refresh token, so that the dead session isn't tried
    // again.
    QVERIFY(!fx.storage.peek(kRefreshKey).has_value());
}

void TestDevServerSession::logoutEndsSession()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // Both tokens are saved before the logout and then played from a second client. This shows
    // that the server has ended the session, and not merely that the first client has forgotten
    // its tokens.
    const QString refresh = *fx.storage.peek(kRefreshKey);
    const QString access = *fx.api->accessToken();
    awaitTask(fx.api->logout());

    InMemorySecureStorage otherStorage;
    otherStorage.put(kRefreshKey, refresh);
    const std::unique_ptr<ApiController> other = fx.makeClient(otherStorage);
    QVERIFY(!awaitTask(other->refreshSession()));
    // The code differs from the one for a reused token: this token was never rotated away, only
    // its session was ended.
    QCOMPARE(other->lastRefreshFailure()->codeText(), std::string("SESSION_REVOKED"));

    // Set after the refused refresh, so the read below goes out with this bearer whatever the
    // failed refresh left in the client.
    other->setAccessToken(access);
    // The last argument sends the request through the second client instead of the fixture's own.
    const ApiResult me = fx.send(QStringLiteral("GET"), QStringLiteral("/auth/me"), nullptr, {}, other.get());
    QCOMPARE(me.statusCode(), 401);
    QCOMPARE(me.codeText(), std::string("SESSION_REVOKED"));
}

void TestDevServerSession::bearerIsChecked_data()
{
    QTest::addColumn<QString>("token"); // "$session": the signed-in token; "": none
    QTest::addColumn<int>("elapsedSeconds");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("no bearer") << "" << 0 << 401 << "INVALID_ACCESS_TOKEN";
    QTest::newRow("made-up bearer") << "kva_madeUpTokenThatWasNeverIssued" << 0 << 401 << "INVALID_ACCESS_TOKEN";
    QTest::newRow("fresh token") << "$session" << 0 << 200 << "";
    // 15 * 60 - 1 is 899 seconds after the sign-in and is still accepted, while the 900 seconds of
    // the next row are refused. An access token thus lives 15 minutes, with the end itself not
    // included.
    QTest::newRow("one second before expiry") << "$session" << 15 * 60 - 1 << 200 << "";
    QTest::newRow("at expiry") << "$session" << 15 * 60 << 401 << "INVALID_ACCESS_TOKEN";
}

void TestDevServerSession::bearerIsChecked()
{
    QFETCH(QString, token);
    QFETCH(int, elapsedSeconds);
    QFETCH(int, status);
    QFETCH(QString, code);

    // The clock is installed before the fixture signs in, so the token is issued at the fixed
    // start and the elapsed seconds count from there. Being declared first, the clock is also
    // destroyed after the fixture.
    FixedClock clock(startOfTest());
    Clock::setInstance(&clock);
    DevFixture fx;
    QVERIFY(fx.signIn());
    // The bearer is replaced only after the sign-in, which sets one itself. An empty text in the
    // row means no token at all, not a token with empty text.
    if (token.isEmpty())
        fx.api->setAccessToken(std::nullopt);
    else if (token != u"$session")
        fx.api->setAccessToken(token);
    // The cast comes before the multiplication, so the product is computed in 64 bits: 899 seconds
    // become 899000 ms.
    clock.advanceMs(qint64(elapsedSeconds) * 1000);

    // The row at expiry expects the bare 401 although a usable refresh token is in storage. This
    // call must therefore take a path that doesn't renew the token and retry, unlike the post in
    // the next test.
    const ApiResult answer = fx.send(QStringLiteral("GET"), QStringLiteral("/companies"));
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
}

// One call to post has to hide the whole recovery: the refused attempt, the refresh and the retry.
// The changed refresh token proves that the renewal took place, and the record count that the
// account was created just once.
void TestDevServerSession::expiredAccessTokenIsRenewedAndChangeMadeOnce()
{
    FixedClock clock(startOfTest());
    Clock::setInstance(&clock);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::size_t before = fx.server.records(fx.companyId, QStringLiteral("accounts")).size();
    const QString refreshBefore = *fx.storage.peek(kRefreshKey);
    // 16 minutes is past the 15 minutes an access token lives, so the first attempt is refused,
    // while the refresh token must still be accepted.
    clock.advanceMs(16 * 60 * 1000);

    // The first attempt meets 401 with the change's key; the retry after the refresh carries the
    // same key and must be carried out, not answered with the stored 401.
    ApiController::PostOptions options;
    options.idempotency = true;
    options.body =
        Json{{"accountCode", "120.90.001"}, {"accountName", "Süreli Oturum Ticaret"}, {"accountType", "CUSTOMER"}};
    const ApiResult answer = awaitTask(fx.api->post(fx.company(QStringLiteral("/accounts")), std::move(options)));
    QCOMPARE(answer.statusCode(), 201);
    QVERIFY(*fx.storage.peek(kRefreshKey) != refreshBefore);
    // Exactly one more record rules out both a lost change and a second account made by the retry.
    QCOMPARE(fx.server.records(fx.companyId, QStringLiteral("accounts")).size(), before + 1);
}

void TestDevServerSession::publicAuthCalls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("registration is closed") << "register" << 403 << "PUBLIC_REGISTRATION_DISABLED";
    QTest::newRow("reset link request is accepted") << "forgot" << 200 << "";
    QTest::newRow("no reset token is valid") << "reset" << 400 << "INVALID_RESET_TOKEN";
}

// There is no sign-in, because these calls must be answered without a session. A `call` other than
// "register" or "forgot" ends up in resetPassword, so a row for a further call needs its own
// branch.
void TestDevServerSession::publicAuthCalls()
{
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QString, code);

    DevFixture fx;
    ApiResult answer;
    if (call == u"register")
        answer = awaitTask(fx.api->registerUser(QStringLiteral("yeni@korvane.local"), QStringLiteral("Yeni"),
                                                QStringLiteral("Kullanıcı"), QStringLiteral("Uzun-Bir-Sifre-1"), {}));
    else if (call == u"forgot")
        answer = awaitTask(fx.api->forgotPassword(QStringLiteral("demo@korvane.local")));
    else
        answer = awaitTask(fx.api->resetPassword(QStringLiteral("Uzun-Bir-Sifre-1"), QStringLiteral("abc")));
    QCOMPARE(answer.statusCode(), status);
    QCOMPARE(QString::fromStdString(answer.codeText()), code);
    // None of the three calls may leave the client signed in, including the one that succeeds.
    QVERIFY(!fx.api->accessToken().has_value());
}

void TestDevServerSession::workspaceReads()
{
    DevFixture fx;
    QVERIFY(fx.signIn());

    const ApiResult me = fx.get(QStringLiteral("/auth/me"));
    QVERIFY(me.success());
    QCOMPARE(jsonText(member(me.data(), "user", "email")), std::string("demo@korvane.local"));

    const ApiResult companies = fx.get(QStringLiteral("/companies"));
    // Each entry of the list is a membership that wraps its company, so the company's fields lie
    // one level further down.
    const std::vector<Json> memberships = ApiController::dataList(companies.data(), {"companies"});
    QCOMPARE(memberships.size(), std::size_t(1));
    const Json &company = member(memberships.front(), "company");
    QCOMPARE(QString::fromStdString(jsonText(member(company, "id"))), fx.companyId);
    QVERIFY(!jsonText(member(company, "shortName")).empty());
    QCOMPARE(jsonText(member(company, "defaultCurrencyCode")), std::string("TRY"));

    const ApiResult access = fx.get(fx.company(QStringLiteral("/access")));
    QVERIFY(access.success());
    const Json &permissions = member(access.data(), "permissions");
    // The count is taken on the list here and on the set below. 79 entries that make 79 distinct
    // keys leave no room for a duplicate. Both numbers have to change when the demo user is
    // granted more or fewer permissions.
    QCOMPARE(permissions.size(), std::size_t(79));
    std::set<std::string> held;
    for (const Json &key : permissions)
        held.insert(jsonText(key));
    QCOMPARE(held.size(), std::size_t(79));
    // A sample of keys from different areas. The key is also the failure message, so a failed
    // check names the missing permission.
    for (const char *key :
         {"crm.account.read", "crm.account.create", "crm.account.ledger", "inventory.stock.read", "edoc.invoice.read",
          "edoc.credit.read", "accounting.report.read", "b2b.manage", "payment.virtual_pos.manage", "sales.quote.read"})
        QVERIFY2(held.count(key), key);
    QCOMPARE(dumped(member(access.data(), "allBranches")), dumped(Json(true)));

    const ApiResult branches = fx.get(fx.company(QStringLiteral("/branches")));
    Json branchIds = Json::array();
    for (const Json &branch : ApiController::dataList(branches.data(), {"items"}))
        branchIds.push_back(member(branch, "id"));
    // Without this check, two empty sets would compare equal below and the test would prove
    // nothing about branches.
    QVERIFY(!branchIds.empty());
    // Newest first in the list; compare as sets.
    std::set<std::string> listed, allowed;
    for (const Json &id : branchIds)
        listed.insert(jsonText(id));
    for (const Json &id : member(access.data(), "allowedBranchIds"))
        allowed.insert(jsonText(id));
    QCOMPARE(allowed, listed);
}

void TestDevServerSession::dashboardReads()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // Asks for a single row, yet `total` must still count the whole collection: 30 accounts and 40
    // products, the same numbers seedIsConsistent() finds in the server's records.
    const QueryMap one{{QStringLiteral("limit"), QStringLiteral("1")}, {QStringLiteral("offset"), QStringLiteral("0")}};

    const ApiResult accounts = fx.get(fx.company(QStringLiteral("/accounts")), one);
    QCOMPARE(member(accounts.data(), "items").size(), std::size_t(1));
    QCOMPARE(dumped(member(accounts.data(), "pagination", "total")), dumped(Json(30)));
    QCOMPARE(dumped(member(fx.get(fx.company(QStringLiteral("/products")), one).data(), "pagination", "total")),
             dumped(Json(40)));
    // More balances than the 40 products means that at least one product has several balance rows.
    QVERIFY(member(fx.get(fx.company(QStringLiteral("/stock/balances")), one).data(), "pagination", "total").get<int>()
            > 40);

    const ApiResult invoices =
        fx.get(fx.company(QStringLiteral("/invoices")),
               {{QStringLiteral("limit"), QStringLiteral("100")}, {QStringLiteral("offset"), QStringLiteral("0")}});
    const std::vector<Json> rows = ApiController::dataList(invoices.data(), {"items"});
    QVERIFY(rows.size() >= 5);
    // Newest first, as the dashboard's trend takes them.
    QVERIFY(jsonText(member(rows.front(), "issueDate")) >= jsonText(member(rows.back(), "issueDate")));
    QVERIFY(member(rows.front(), "totals", "grandTotalAmount").is_number());

    const ApiResult counter = fx.get(fx.company(QStringLiteral("/e-document/counter")));
    QVERIFY(counter.success());
    QVERIFY(member(counter.data(), "documentCreditQueryList").is_array());

    const ApiResult summary = fx.get(fx.company(QStringLiteral("/accounting/reports/financial-summary")));
    QVERIFY(summary.success());
    for (const char *part : {"profitLoss", "balanceSheet", "cashFlow", "vat", "inventory"})
        QVERIFY2(member(summary.data(), part).is_object(), part);
}

void TestDevServerSession::profileUpdateIsKept()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // The address is sent along with the name on purpose: the server must leave it out and still
    // accept the rest, rather than refuse the whole change.
    const ApiResult changed =
        fx.patch(QStringLiteral("/auth/me"), Json{{"firstName", " Derya "}, {"email", "baska@x.test"}});
    QVERIFY(changed.success());
    QCOMPARE(jsonText(member(changed.data(), "firstName")), std::string("Derya"));

    // A second read shows that the name was stored and not just echoed. `user` is a copy because
    // the ApiResult it comes from is a temporary that is gone after this statement.
    const Json user = member(fx.get(QStringLiteral("/auth/me")).data(), "user");
    QCOMPARE(jsonText(member(user, "firstName")), std::string("Derya"));
    // The address is the sign-in name and not the profile form's to change.
    QCOMPARE(jsonText(member(user, "email")), std::string("demo@korvane.local"));

    // Trimming turns " Derya " into "Derya" but leaves nothing of two blanks, so this change is
    // refused.
    const ApiResult blank = fx.patch(QStringLiteral("/auth/me"), Json{{"lastName", "  "}});
    QCOMPARE(blank.statusCode(), 422);
    QCOMPARE(blank.codeText(), std::string("VALIDATION_ERROR"));
}

void TestDevServerSession::foreignCompanyIsRefused()
{
    DevFixture fx;
    // Signing in first makes the refusal one about the company; without a token the answer would
    // be a 401.
    QVERIFY(fx.signIn());
    const ApiResult answer = fx.get(QStringLiteral("/companies/00000000-0000-0000-0000-000000000000/accounts"));
    QCOMPARE(answer.statusCode(), 403);
    QCOMPARE(answer.codeText(), std::string("COMPANY_ACCESS_DENIED"));
}

// Reads the collections straight from the server, without REST or paging, so it needs no sign-in.
// Identifiers and time stamps are checked first, then the references between collections, and last
// the amounts.
void TestDevServerSession::seedIsConsistent()
{
    DevFixture fx;
    const auto records = [&fx](const char *collection) {
        return fx.server.records(fx.companyId, QString::fromLatin1(collection));
    };
    // Returns a set, so repeated ids collapse into one. The uniqueness check below compares its
    // size with the number of rows, and the reference checks look ids up in it.
    const auto ids = [](const std::vector<Json> &rows) {
        std::set<std::string> out;
        for (const Json &row : rows)
            out.insert(jsonText(member(row, "id")));
        return out;
    };
    const auto accounts = records("accounts");
    const auto products = records("products");
    const auto warehouses = records("warehouses");
    const auto branches = records("branches");
    QCOMPARE(accounts.size(), std::size_t(30));
    QCOMPARE(products.size(), std::size_t(40));
    QCOMPARE(warehouses.size(), std::size_t(3));
    QVERIFY(!branches.empty());

    // Checks the shape alone: three digits of milliseconds and a closing Z, as in
    // 2025-01-02T09:00:00.000Z. A month 99 would match too.
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
    for (const char *collection : {"accounts", "products", "warehouses", "branches", "stock/balances",
                                   "stock/movements", "invoices", "accounting/journals", "accounting/chart"}) {
        const auto rows = records(collection);
        QVERIFY2(!rows.empty(), collection);
        QVERIFY2(ids(rows).size() == rows.size(), collection); // identifiers are unique
        for (const Json &row : rows) {
            QVERIFY2(stamp.match(QString::fromStdString(jsonText(member(row, "updatedAt")))).hasMatch(), collection);
            QVERIFY2(stamp.match(QString::fromStdString(jsonText(member(row, "createdAt")))).hasMatch(), collection);
        }
    }

    const auto productIds = ids(products);
    const auto warehouseIds = ids(warehouses);
    const auto accountIds = ids(accounts);
    const auto branchIds = ids(branches);
    // A balance pointing to a product or warehouse that isn't in the seed fails here; the loops
    // below do the same for a warehouse's branch and an invoice's account.
    for (const Json &balance : records("stock/balances")) {
        QVERIFY(productIds.count(jsonText(member(balance, "productId"))));
        QVERIFY(warehouseIds.count(jsonText(member(balance, "warehouseId"))));
    }
    for (const Json &warehouse : warehouses)
        QVERIFY(branchIds.count(jsonText(member(warehouse, "branchId"))));
    for (const Json &invoice : records("invoices"))
        QVERIFY(accountIds.count(jsonText(member(invoice, "accountId"))));
    for (const Json &journal : records("accounting/journals")) {
        double debit = 0;
        double credit = 0;
        for (const Json &line : member(journal, "lines")) {
            debit += member(line, "debitAmount").get<double>();
            credit += member(line, "creditAmount").get<double>();
        }
        // The sums are doubles, so they are compared with a tolerance of half a kuruş. It absorbs
        // rounding errors, while a true difference of 0.01 still fails.
        QVERIFY(qAbs(debit - credit) < 0.005);
        QVERIFY(qAbs(debit - member(journal, "debitTotal").get<double>()) < 0.005);
    }
    for (const Json &account : accounts) {
        const double balance = member(account, "balance").get<double>();
        // The side follows the sign: 106499.18 is RECEIVABLE and -217067.80 is PAYABLE. CLOSED
        // needs exactly 0, so a tiny remainder from adding amounts would already count as one of
        // the other two.
        const std::string side = balance > 0 ? "RECEIVABLE" : (balance < 0 ? "PAYABLE" : "CLOSED");
        QCOMPARE(jsonText(member(account, "balanceSide")), side);
    }
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerSession)

} // namespace tst_devserversession
#include "tst_devserversession.moc"
