// The demo company as a new user meets it: every module's list holds something to look at, the
// company's users and information are filled in, the books answer for the period asked, and a
// collection or payment made through the client lands in the journal and the reports of its day.
#include "cli/panelCli/panelAccountFinance.h"
#include "core/clock.h"
#include "devServerFixture.h"
#include "support/testEntry.h"

#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <cmath>

namespace tst_devserverdemo {

using namespace korvane;
using namespace korvane::test;

namespace {

// Turns a JSON value into QString so that ids, codes, statuses and dates can be compared with the
// Qt strings used throughout these tests.
QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

double num(const Json &value) { return value.is_number() ? value.get<double>() : textOf(value).toDouble(); }

bool sameMoney(double a, double b) { return std::abs(a - b) < 0.005; }

// Both arguments are evaluated once into locals, which matters because several callers pass an
// expression that sends a request. QVERIFY2 returns from the enclosing function on failure, so use
// this in void functions. Being a macro, it reports the caller's line and the text of the
// expression, and the do/while makes it one statement that can follow an unbraced if.
#define COMPARE_MONEY(actual, expected)                                                                   \
    do {                                                                                                  \
        const double a_ = (actual);                                                                       \
        const double e_ = (expected);                                                                     \
        QVERIFY2(sameMoney(a_, e_),                                                                       \
                 qPrintable(QStringLiteral(#actual ": %1 != %2").arg(a_, 0, 'f', 2).arg(e_, 0, 'f', 2))); \
    } while (false)

// The period has both ends included, so a single day is asked for by passing the same date twice.
// Dates are ISO text, yyyy-MM-dd.
QueryMap range(const QString &from, const QString &to)
{
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

// Reads the rows of a company list, where rest is the path below the company. It looks under
// "items", so lists that answer under another key, such as "/warehouses", have to be read with
// dataList and their own key.
std::vector<Json> listOf(DevFixture &fx, const QString &rest)
{
    // The limit is set well above the size of the demo data because callers take the number of
    // rows as the full count, for example to work out the next journal number.
    const ApiResult answer = fx.get(fx.company(rest), {{QStringLiteral("limit"), QStringLiteral("1000")}});
    return ApiController::dataList(answer.data(), {"items"});
}

// Searches the account list by its accountCode and gives a copy of the first match, or an empty
// object when there is none. Callers that go on to build a path from the id check first that it is
// not empty. Each call fetches the list again, so a balance read through it is current.
Json accountByCode(DevFixture &fx, const QString &code)
{
    for (const Json &account : listOf(fx, QStringLiteral("/accounts")))
        if (textOf(member(account, "accountCode")) == code)
            return account;
    return Json::object();
}

// A trial-balance row by chart code; null when the period did not touch the account.
Json trialRow(const Json &report, const QString &code)
{
    for (const Json &item : member(report, "items"))
        if (textOf(member(item, "code")) == code)
            return item;
    return Json(nullptr);
}

// Fetches one accounting report and gives its data part; name is the last segment of the path. The
// query goes through as it is, so a period report gets from and to, while the balance sheet can be
// asked with to alone.
Json report(DevFixture &fx, const char *name, const QueryMap &query)
{
    return fx.get(fx.company(QStringLiteral("/accounting/reports/") + QLatin1String(name)), query).data();
}

} // namespace

// Qt Test calls a slot once per row of its _data partner. The test bodies build their own
// DevFixture and share no members, so records added by one do not reach the counts another
// expects: one test adds a member while another still expects two. Q_OBJECT in a .cpp file is why
// the generated .moc is included at the end.
class TestDevServerDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyModuleListHasRecords_data();
    void everyModuleListHasRecords();
    void moduleRecordsNameKnownRecords();
    void companyUsersAreTheDemoUsers();
    void addedMemberReadsAsTheOthers();
    void companyInformationIsComplete();
    void supportTicketsKeepTheirThread();
    void reportsAnswerForTheirPeriod_data();
    void reportsAnswerForTheirPeriod();
    void cashMovementWritesItsJournal_data();
    void cashMovementWritesItsJournal();
    void cashMovementInClosedPeriodIsRefused();
};

// The lists as the module loaders read them: path, query and the key the client takes the rows from.
void TestDevServerDemo::everyModuleListHasRecords_data()
{
    // The column names and types must match the QFETCH lines of the test that reads them, since Qt
    // Test looks the values up by name and checks the type.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("key");

    const char *page = "limit=100&offset=0";
    // The key differs where the answer does not put its rows under "items": warehouses, tariffs,
    // orders and credits have their own. An empty query sends no parameters. The name is the row's
    // label in the test output, so keep it unique; a new module list is covered by adding a line
    // here.
    const struct
    {
        const char *name;
        const char *path;
        const char *query;
        const char *key;
    } lists[] = {
        {"fatura: invoices", "/invoices", page, "items"},
        {"irsaliye: despatches", "/despatches", page, "items"},
        {"smm: self-employment receipts", "/professional-receipts", page, "items"},
        {"mutabakat: reconciliations", "/reconciliations", page, "items"},
        {"muhasebe: chart", "/accounting/chart", "limit=500&offset=0", "items"},
        {"muhasebe: journals", "/accounting/journals", "limit=200&offset=0", "items"},
        {"muhasebe: periods", "/accounting/periods", "", "items"},
        {"alis: purchases", "/accounting/purchases", page, "items"},
        {"banka: bank accounts", "/banking/accounts", page, "items"},
        {"banka: bank movements", "/banking/transactions", page, "items"},
        {"ceksenet: cheques and notes", "/cheque-bills", "limit=100&offset=0&dueState=ALL", "items"},
        {"isemri: work orders", "/work-orders", page, "items"},
        {"isemri: shifts", "/work-orders/shifts", "", "items"},
        {"stok: products", "/products", page, "items"},
        {"stok: stock movements", "/stock/movements", page, "items"},
        {"fire: material usages", "/material-usages", page, "items"},
        {"fason: subcontracts", "/subcontracts", page, "items"},
        {"kalite: inspections", "/quality-inspections", page, "items"},
        {"cari: accounts", "/accounts", page, "items"},
        {"teklif: quotes", "/quotes", page, "items"},
        {"pazaryeri: connections", "/marketplace/connections", "", "items"},
        {"pos: terminals", "/pos/terminals", "", "items"},
        {"pos: sales", "/pos/sales", page, "items"},
        {"b2b: dealer orders", "/b2b/orders", page, "items"},
        {"depo: warehouses", "/warehouses", "", "warehouses"},
        {"sevkiyat: routes", "/logistics/routes", page, "items"},
        {"saha: field-service jobs", "/field-service/jobs", page, "items"},
        {"barkod: devices", "/handheld/devices", page, "items"},
        {"barkod: scan sessions", "/handheld/sessions", page, "items"},
        {"sube: branches", "/branches", "", "items"},
        {"personel: members", "/members", "", "items"},
        {"personel: roles", "/members/meta/roles", "", "items"},
        {"pdks: employees", "/hr/employees", page, "items"},
        {"pdks: attendance", "/hr/attendance", page, "items"},
        {"avans: advances", "/hr/advances", page, "items"},
        {"avans: expenses", "/hr/expenses", page, "items"},
        {"prim: commissions", "/hr/commissions", page, "items"},
        {"prim: performance", "/hr/performance", page, "items"},
        {"sms: templates", "/notifications/sms/templates", "", "items"},
        {"sms: messages", "/notifications/sms/messages", "", "items"},
        {"sms: in-app notices", "/notifications/in-app", "", "items"},
        {"odeme: virtual POS accounts", "/virtual-pos/accounts", "", "items"},
        {"odeme: payment intents", "/virtual-pos/intents", "", "items"},
        {"yedek: destinations", "/backups/destinations", "", "items"},
        {"yedek: policies", "/backups/policies", "", "items"},
        {"yedek: runs", "/backups/runs", "", "items"},
        {"log: audit events", "/audit", page, "items"},
        {"kontor: tariffs", "/e-document/tariffs", "limit=50", "tariffs"},
        {"kontor: credit orders", "/e-document/orders", "limit=50&offset=0", "orders"},
        {"kontor: credits", "/e-document/credits", "", "credits"},
        {"maliyet: valuation", "/accounting/costing/inventory-valuation", "limit=500&offset=0", "items"},
    };
    for (const auto &list : lists)
        QTest::newRow(list.name) << QString::fromLatin1(list.path) << QString::fromLatin1(list.query)
                                 << QString::fromLatin1(list.key);
}

// Asks for one list with the same parameters as the client and requires at least one row under the
// expected key. An answer that holds rows under a different key fails here too, because the client
// would then show an empty list.
void TestDevServerDemo::everyModuleListHasRecords()
{
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QString, key);
    DevFixture fx;
    QVERIFY(fx.signIn());
    QueryMap asked;
    // The query text is split into pairs: "limit=100&offset=0" becomes (limit, 100) and (offset,
    // 0), in that order, and an empty text gives none.
    for (const auto &[name, value] : QUrlQuery(query).queryItems())
        asked.emplace_back(name, value);

    const ApiResult answer = fx.get(fx.company(path), asked);
    // The status is checked before the rows so that a refused request shows the server's message
    // instead of being reported as an empty list.
    QVERIFY2(answer.success(), answer.message().c_str());
    QVERIFY(!ApiController::dataList(answer.data(), {key.toStdString()}).empty());
}

// Checks the references between demo records. It reads them straight from the server's store,
// without signing in, so no page limit or shape of an answer hides a row. The ids of the
// referenced collections are gathered first, then the records are walked and their reference
// fields looked up in those sets.
void TestDevServerDemo::moduleRecordsNameKnownRecords()
{
    DevFixture fx;
    // Collects one field of a collection's rows as a set. The field is "id" unless told otherwise;
    // members are gathered by "userId", because userId and assignedUserId point to the user and
    // not to the membership record.
    const auto idsOf = [&](const char *collection, const char *key = "id") {
        std::set<QString> ids;
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            ids.insert(textOf(member(row, key)));
        return ids;
    };
    // Which collection each reference names.
    const std::map<std::string, std::set<QString>> known = {
        {"accountId", idsOf("accounts")},
        {"supplierAccountId", idsOf("accounts")},
        {"productId", idsOf("products")},
        {"outputProductId", idsOf("products")},
        {"warehouseId", idsOf("warehouses")},
        {"sourceWarehouseId", idsOf("warehouses")},
        {"targetWarehouseId", idsOf("warehouses")},
        {"defaultWarehouseId", idsOf("warehouses")},
        {"branchId", idsOf("branches")},
        {"employeeId", idsOf("hr/employees")},
        {"workOrderId", idsOf("work-orders")},
        {"bankAccountId", idsOf("banking/accounts")},
        {"terminalId", idsOf("pos/terminals")},
        {"connectionId", idsOf("marketplace/connections")},
        {"catalogId", idsOf("b2b/catalogs")},
        {"customerId", idsOf("b2b/customers")},
        {"deviceId", idsOf("handheld/devices")},
        {"templateId", idsOf("notifications/sms/templates")},
        {"destinationId", idsOf("backups/destinations")},
        {"policyId", idsOf("backups/policies")},
        {"virtualPosAccountId", idsOf("virtual-pos/accounts")},
        {"invoiceId", idsOf("invoices")},
        {"userId", idsOf("members", "userId")},
        {"assignedUserId", idsOf("members", "userId")},
    };
    // Walks a value of arbitrary depth, so a reference inside a nested line is found as well: in
    // {"lines": [{"productId": "p1"}]} it goes through the array and the object to productId. It
    // is a std::function because the lambda has to call itself by name. A failed QVERIFY2 in here
    // leaves just this call of the lambda; the test is marked failed and the outer walk carries
    // on.
    std::function<void(const Json &, const QString &)> check = [&](const Json &value, const QString &where) {
        if (value.is_array()) {
            // Elements keep the label of the collection, so a failure names the collection and the
            // key, for example "work-orders productId".
            for (const Json &element : value)
                check(element, where);
            return;
        }
        if (!value.is_object())
            return;
        for (const auto &[key, inner] : value.items()) {
            const auto names = known.find(key);
            // Keys missing from the map are not treated as references, and a null under a known
            // key passes as a reference left unset. A string under a known key must be one of the
            // gathered ids, so an empty string fails unless a record has that id.
            if (names != known.end() && inner.is_string())
                QVERIFY2(names->second.count(textOf(inner)), qPrintable(where + u' ' + QString::fromStdString(key)));
            // The value is followed even when its key was not a reference, since that is how
            // nested objects and lists of lines are reached.
            check(inner, where);
        }
    };
    // Collections are named as the store keys them, without the leading slash of the request
    // paths. One that is not listed here is not walked, so add a new module's collection here and
    // its reference fields to the map above.
    for (const char *collection : {"despatches",
                                   "professional-receipts",
                                   "reconciliations",
                                   "banking/accounts",
                                   "banking/transactions",
                                   "cheque-bills",
                                   "work-orders",
                                   "material-usages",
                                   "subcontracts",
                                   "quality-inspections",
                                   "logistics/routes",
                                   "field-service/jobs",
                                   "handheld/devices",
                                   "handheld/sessions",
                                   "hr/employees",
                                   "hr/attendance",
                                   "hr/advances",
                                   "hr/expenses",
                                   "hr/commissions",
                                   "hr/performance",
                                   "notifications/sms/messages",
                                   "virtual-pos/intents",
                                   "backups/policies",
                                   "backups/runs",
                                   "audit",
                                   "quotes",
                                   "pos/terminals",
                                   "pos/sales",
                                   "marketplace/connections",
                                   "marketplace/orders",
                                   "b2b/customers",
                                   "b2b/orders",
                                   "accounting/purchases",
                                   "members"}) {
        const std::vector<Json> rows = fx.server.records(fx.companyId, QString::fromLatin1(collection));
        // An empty collection would pass the walk with nothing checked, so it counts as a failure
        // by itself.
        QVERIFY2(!rows.empty(), collection);
        for (const Json &row : rows)
            check(row, QString::fromLatin1(collection));
    }
}

// Compares the company's member list with the demo credentials the server hands out, then checks
// that the roles of those members exist among the roles on offer.
void TestDevServerDemo::companyUsersAreTheDemoUsers()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::vector<Json> members = listOf(fx, QStringLiteral("/members"));

    // Equal sizes together with finding each demo e-mail below mean that the list holds the demo
    // users and no one else, provided their e-mails differ.
    QCOMPARE(members.size(), fx.server.demoUsers().size());
    for (const devserver::DemoCredentials &demo : fx.server.demoUsers()) {
        const auto found = std::find_if(members.begin(), members.end(), [&](const Json &m) {
            return textOf(member(m, "user", "email")) == demo.email;
        });
        // This has to come before found is dereferenced: when nothing matched, found is the end
        // iterator, and QVERIFY2 leaves the test here.
        QVERIFY2(found != members.end(), qPrintable(demo.email));
        QVERIFY(!textOf(member(*found, "user", "firstName")).isEmpty());
        QVERIFY(!member(*found, "roles").empty());
    }
    // The two who work in the company are active; the third, whose own company is another, is not.
    int active = 0;
    for (const Json &m : members)
        active += textOf(member(m, "status")) == u"ACTIVE" ? 1 : 0;
    QCOMPARE(active, 2);
    // Every role a member holds is one the company offers.
    const std::vector<Json> roles = listOf(fx, QStringLiteral("/members/meta/roles"));
    for (const Json &m : members) {
        for (const Json &role : member(m, "roles")) {
            const QString code = textOf(member(role, "code"));
            QVERIFY2(std::any_of(roles.begin(), roles.end(),
                                 [&](const Json &r) { return textOf(member(r, "code")) == code; }),
                     qPrintable(code));
        }
    }
}

// Adds a member by e-mail and role code, then reads it back through the list to see that it has
// the same shape as the seeded members: a nested user, a status, and roles with names as well as
// codes. A change of role is then checked on the answer to the patch itself.
void TestDevServerDemo::addedMemberReadsAsTheOthers()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const ApiResult added = fx.post(fx.company(QStringLiteral("/members")), Json{{"email", "Satis@Anadolu-Demo.com.tr"},
                                                                                 {"title", "Satış Uzmanı"},
                                                                                 {"roleCodes", Json::array({"SALES"})},
                                                                                 {"allBranches", true},
                                                                                 {"branchIds", Json::array()}});
    QCOMPARE(added.statusCode(), 201);
    const QString id = textOf(member(added.data(), "id"));

    // Stays null when the new id is not in the list, so a member that was accepted but not listed
    // fails at the e-mail comparison below.
    Json listed;
    for (const Json &m : listOf(fx, QStringLiteral("/members")))
        if (textOf(member(m, "id")) == id)
            listed = m;
    // The e-mail was posted in mixed case and is expected back in lower case.
    QCOMPARE(textOf(member(listed, "user", "email")), QStringLiteral("satis@anadolu-demo.com.tr"));
    QCOMPARE(textOf(member(listed, "status")), QStringLiteral("ACTIVE"));
    QCOMPARE(textOf(member(member(listed, "roles").at(0), "name")), QStringLiteral("Satış"));
    // The demo company starts with a memberCount of 2, so one added active member makes 3.
    QCOMPARE(num(member(fx.get(fx.company()).data(), "memberCount")), 3.0);

    // The role codes sent are the new set of roles: SALES was given at creation, and after the
    // patch the first role must be ACCOUNTANT. Its name has to change along with the code.
    const ApiResult changed =
        fx.patch(fx.company(QStringLiteral("/members/")) + id, Json{{"title", nullptr},
                                                                    {"roleCodes", Json::array({"ACCOUNTANT"})},
                                                                    {"allBranches", true},
                                                                    {"branchIds", Json::array()}});
    QVERIFY(changed.success());
    QCOMPARE(textOf(member(member(changed.data(), "roles").at(0), "code")), QStringLiteral("ACCOUNTANT"));
    QCOMPARE(textOf(member(member(changed.data(), "roles").at(0), "name")), QStringLiteral("Muhasebe"));
}

// Checks the descriptive fields of the company and the two counts it carries, first against the
// seeded records and then after a branch has been added.
void TestDevServerDemo::companyInformationIsComplete()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const Json company = fx.get(fx.company()).data();
    // The text is trimmed first, so a field filled with spaces counts as missing.
    for (const char *key : {"phone", "website", "mersisNo", "tradeRegistryNo", "establishmentDate", "timezone"})
        QVERIFY2(!textOf(member(company, key)).trimmed().isEmpty(), key);
    // QCOMPARE wants the same type on both sides, and num gives a double, hence the cast of the
    // list size.
    QCOMPARE(num(member(company, "branchCount")), double(listOf(fx, QStringLiteral("/branches")).size()));
    // This equals the number of ACTIVE members that companyUsersAreTheDemoUsers finds, not the
    // length of the member list, which also has a member with another status.
    QCOMPARE(num(member(company, "memberCount")), 2.0);

    // The counts follow the records: a new branch is counted at once, in the membership list too.
    QVERIFY(
        fx.post(fx.company(QStringLiteral("/branches")), Json{{"code", "BRS"}, {"name", "Bursa Şubesi"}}).success());
    // The demo company starts with three branches, so the new one makes four. A change in the
    // number of seeded branches has to be carried over to both comparisons.
    QCOMPARE(num(member(fx.get(fx.company()).data(), "branchCount")), 4.0);
    // Rows of "/companies" wrap the company in a "company" object, and the test relies on the demo
    // company being the first row.
    const Json listed = member(fx.get(QStringLiteral("/companies")).data(), "companies");
    QCOMPARE(num(member(listed.at(0), "company", "branchCount")), 4.0);
}

// Support tickets live outside the companies: the demo user finds some with their threads, and a
// new one is numbered, answered with its thread as it grows, and closed for good.
void TestDevServerDemo::supportTicketsKeepTheirThread()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    // The path is not built with fx.company, and the limit has to cover all the user's tickets
    // because the number of the next ticket is worked out from this list's size.
    const std::vector<Json> seeded = ApiController::dataList(fx.get(QStringLiteral("/support/tickets"),
                                                                    {{QStringLiteral("limit"), QStringLiteral("100")}})
                                                                 .data(),
                                                             {"items"});
    QVERIFY(seeded.size() >= 3);
    std::set<QString> statuses;
    for (const Json &ticket : seeded) {
        const Json detail = fx.get(QStringLiteral("/support/tickets/") + textOf(member(ticket, "id"))).data();
        QCOMPARE(textOf(member(detail, "ticket", "ticketNo")), textOf(member(ticket, "ticketNo")));
        // The list gives a count where the detail gives the thread itself, so the two are compared
        // for each seeded ticket.
        QCOMPARE(int(member(detail, "messages").size()), int(num(member(ticket, "messageCount"))));
        statuses.insert(textOf(member(ticket, "status")));
    }
    QVERIFY(statuses.count(QStringLiteral("OPEN")) && statuses.count(QStringLiteral("CLOSED")));

    const ApiResult opened = fx.send(QStringLiteral("POST"), QStringLiteral("/support/tickets"),
                                     Json{{"subject", "Stok raporu"},
                                          {"category", "TECHNICAL"},
                                          {"priority", "NORMAL"},
                                          {"message", "Depo raporu boş geliyor."},
                                          {"companyId", fx.companyId.toStdString()}});
    QCOMPARE(opened.statusCode(), 201);
    const QString id = textOf(member(opened.data(), "id"));
    // The number is made of the current year and a running number of five digits, one past the
    // seeded tickets: with three of them the new one ends in 00004. The year is taken from Clock,
    // the application's own clock, so the expectation does not depend on calling the system date
    // separately.
    QCOMPARE(textOf(member(opened.data(), "ticketNo")), QStringLiteral("DST-%1-%2")
                                                            .arg(Clock::instance().now().date().year())
                                                            .arg(seeded.size() + 1, 5, 10, QChar(u'0')));
    QCOMPARE(textOf(member(opened.data(), "status")), QStringLiteral("OPEN"));

    const ApiResult replied = fx.send(QStringLiteral("POST"),
                                      QStringLiteral("/support/tickets/") + id + QStringLiteral("/messages"),
                                      Json{{"message", "Ekran görüntüsünü ekledim."}});
    QVERIFY(replied.success());
    // The text the ticket was opened with is the first message, so the first reply makes two and
    // stands at index 1.
    QCOMPARE(int(member(replied.data(), "messages").size()), 2);
    QCOMPARE(textOf(member(member(replied.data(), "messages").at(1), "body")),
             QStringLiteral("Ekran görüntüsünü ekledim."));

    const ApiResult closed = fx.send(QStringLiteral("POST"),
                                     QStringLiteral("/support/tickets/") + id + QStringLiteral("/close"),
                                     Json::object());
    QCOMPARE(textOf(member(closed.data(), "ticket", "status")), QStringLiteral("CLOSED"));
    // A closed ticket refuses a further message, and the thread read afterwards must still have
    // two, which shows that the refused text was not stored.
    QVERIFY(!fx.send(QStringLiteral("POST"), QStringLiteral("/support/tickets/") + id + QStringLiteral("/messages"),
                     Json{{"message", "Bir şey daha"}})
                 .success());
    QCOMPARE(int(member(fx.get(QStringLiteral("/support/tickets/") + id).data(), "messages").size()), 2);
}

void TestDevServerDemo::reportsAnswerForTheirPeriod_data()
{
    // Values streamed into a row must have the column's exact type, which is why zero amounts are
    // written 0.0 and not 0. Plain string literals are accepted for the QString columns.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("revenue");
    QTest::addColumn<double>("cashIn");
    QTest::addColumn<bool>("emptyBooks"); // nothing at all posted up to `to`
    QTest::addColumn<int>("entries");

    // January's sales: the six invoices, the retail Z report, the day's two POS sales and the
    // self-employment receipt, net of VAT; the POS sales' cash and card slips come in.
    QTest::newRow("January 2025: the demo books") << "2025-01-01"
                                                  << "2025-01-31" << 295803.9 << 174184.03 << false << 27;
    // With nothing posted by the end of the period, the balance sheet and inventory value are zero
    // as well as the movements.
    QTest::newRow("a year before the books") << "2024-01-01"
                                             << "2024-06-30" << 0.0 << 0.0 << true << 0;
    // This row tells a movement from a balance: no entry falls in the period, yet the balance
    // sheet and the inventory still carry what was posted earlier, so emptyBooks is false.
    QTest::newRow("the year after, no entries") << "2026-01-01"
                                                << "2026-12-15" << 0.0 << 0.0 << false << 0;
    // Shows that the start date cuts the books inside a month. Of January's 27 entries 13 fall
    // here, which leaves 14 for the first fifteen days, with revenue of 229683.90 and 92156.03 of
    // the cash received. Changing a seeded January entry means revising this row or the full
    // January row, or both.
    QTest::newRow("the second half of January") << "2025-01-16"
                                                << "2025-01-31" << 66120.0 << 82028.0 << false << 13;
}

// Asks the journal list and the reports for the same period and checks them against the expected
// figures and against each other, so that a report which ignores its dates, or counts an entry
// another leaves out, is noticed.
void TestDevServerDemo::reportsAnswerForTheirPeriod()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, revenue);
    QFETCH(double, cashIn);
    QFETCH(bool, emptyBooks);
    QFETCH(int, entries);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QueryMap period = range(from, to);

    // The journal list of the period holds the entries dated within it.
    QueryMap journalQuery = period;
    // The limit is added to a copy, which keeps period free of it for the report requests below.
    // It must stay above the largest expected number of entries, 27 at present.
    journalQuery.emplace_back(QStringLiteral("limit"), QStringLiteral("200"));
    const Json journals = fx.get(fx.company(QStringLiteral("/accounting/journals")), journalQuery).data();
    QCOMPARE(int(member(journals, "items").size()), entries);
    for (const Json &entry : member(journals, "items")) {
        const QString day = textOf(member(entry, "entryDate"));
        // ISO dates of the form yyyy-MM-dd sort as text in the same order as in time, so plain
        // string comparison is enough: "2025-01-16" comes before "2025-01-31".
        QVERIFY2(day >= from && day <= to, qPrintable(day));
    }

    const Json summary = report(fx, "financial-summary", period);
    // Revenue is read from the summary and from the profit and loss report, and both must give the
    // same figure.
    COMPARE_MONEY(num(member(summary, "profitLoss", "revenue")), revenue);
    COMPARE_MONEY(num(member(report(fx, "profit-loss", period), "revenue", "total")), revenue);
    COMPARE_MONEY(num(member(report(fx, "cash-flow", period), "actual", "totalInflow")), cashIn);
    const Json trial = report(fx, "trial-balance", period);
    // Zero revenue stands for a period without entries, which holds for the rows above: those with
    // revenue 0.0 also expect 0 entries. A new row with entries but no revenue would need a
    // condition of its own here.
    QCOMPARE(member(trial, "items").empty(), revenue == 0.0);
    COMPARE_MONEY(num(member(trial, "totals", "debit")), num(member(trial, "totals", "credit")));
    // What stands on the last day is a stock: empty only before anything was posted.
    const Json sheet = report(fx, "balance-sheet", {{QStringLiteral("to"), to}});
    QCOMPARE(num(member(sheet, "assets", "total")) == 0.0, emptyBooks);
    QCOMPARE(num(member(summary, "inventory", "value")) == 0.0, emptyBooks);

    // The ledger of the bank moves only within the period; its opening is what came before.
    QString bankId;
    // The general ledger is addressed by the id of the chart row and not by its code, so the id
    // behind 102 is looked up first.
    for (const Json &account : listOf(fx, QStringLiteral("/accounting/chart")))
        if (textOf(member(account, "code")) == u"102")
            bankId = textOf(member(account, "id"));
    const Json ledger =
        fx.get(fx.company(QStringLiteral("/accounting/reports/general-ledger/") + bankId), period).data();
    QCOMPARE(member(ledger, "items").empty(), revenue == 0.0);
    // Applies to the 2026 row alone: there is a balance from earlier postings and nothing moves in
    // the period, so the opening and closing balances must agree.
    if (!emptyBooks && revenue == 0.0)
        COMPARE_MONEY(num(member(ledger, "openingBalance")), num(member(ledger, "closingBalance")));
}

void TestDevServerDemo::cashMovementWritesItsJournal_data()
{
    QTest::addColumn<QString>("accountCode");
    QTest::addColumn<bool>("isCollection");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("debitCode");
    QTest::addColumn<QString>("creditCode");

    // A collection debits the money account, 102 for BANK and 100 for CASH, and credits the group
    // of the account that pays. A payment is the reverse. The group is the part of the account
    // code before the first dot, so 120.01.001 is booked on 120.
    QTest::newRow("collection by bank") << "120.01.001" << true << "BANK"
                                        << "102"
                                        << "120";
    QTest::newRow("collection in cash") << "120.01.007" << true << "CASH"
                                        << "100"
                                        << "120";
    QTest::newRow("payment to a supplier by bank") << "320.01.004" << false << "BANK"
                                                   << "320"
                                                   << "102";
    QTest::newRow("payment to personnel in cash") << "335.01.001" << false << "CASH"
                                                  << "335"
                                                  << "100";
}

// Posts one movement with the client's own request body, then follows it through the answer, the
// journal, the trial balance and the cash flow. The state needed for comparison is read before
// posting.
void TestDevServerDemo::cashMovementWritesItsJournal()
{
    QFETCH(QString, accountCode);
    QFETCH(bool, isCollection);
    QFETCH(QString, method);
    QFETCH(QString, debitCode);
    QFETCH(QString, creditCode);
    DevFixture fx;
    QVERIFY(fx.signIn());
    const QString accountId = textOf(member(accountByCode(fx, accountCode), "id"));
    QVERIFY(!accountId.isEmpty());
    // The day has to suit the seeded books. The checks below expect the debit and credit totals of
    // that day to be exactly the posted amount, and the debit account to be untouched the day
    // before, so a seeded entry on these accounts and dates would break them.
    const QDate day(2025, 1, 29);
    const QueryMap thatDay = range(day.toString(Qt::ISODate), day.toString(Qt::ISODate));
    // Other receipts may already fall on that day, so the inflow is checked as a difference from
    // this figure, not as a total.
    const double cashInBefore = num(member(report(fx, "cash-flow", thatDay), "actual", "totalInflow"));
    int entriesOf2025 = 0;
    for (const Json &journal : listOf(fx, QStringLiteral("/accounting/journals")))
        entriesOf2025 += textOf(member(journal, "entryNo")).startsWith(QStringLiteral("YEV-2025-")) ? 1 : 0;

    AccountCashMovement movement;
    movement.accountId = accountId;
    movement.isCollection = isCollection;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = 12500.75;
    movement.paymentDate = day;
    movement.paymentMethod = method;
    movement.note = QStringLiteral("Demo ödemesi");
    const QString path = fx.company(QStringLiteral("/accounts/") + accountId
                                    + (isCollection ? QStringLiteral("/collections") : QStringLiteral("/payments")));
    // Building the body with the client's function means that a change in what the client sends is
    // tested against the server as well.
    const ApiResult posted = fx.post(path, accountCashMovementBody(movement));
    QCOMPARE(posted.statusCode(), 201);

    // The journal holds one posted entry of that day for the payment, balanced on the two accounts.
    Json entry;
    // The entry is found through its sourceId, which holds the id of the payment just posted. If
    // none matches, entry stays null and the is_object check fails before any field is read.
    for (const Json &journal : listOf(fx, QStringLiteral("/accounting/journals")))
        if (textOf(member(journal, "sourceId")) == textOf(member(posted.data(), "id")))
            entry = journal;
    QVERIFY(entry.is_object());
    QCOMPARE(textOf(member(entry, "id")), textOf(member(posted.data(), "journalId")));
    QCOMPARE(textOf(member(entry, "entryDate")), day.toString(Qt::ISODate));
    QCOMPARE(textOf(member(entry, "sourceType")),
             isCollection ? QStringLiteral("ACCOUNT_COLLECTION") : QStringLiteral("ACCOUNT_PAYMENT"));
    // Numbered after the demo's own entries of 2025.
    QCOMPARE(textOf(member(entry, "entryNo")),
             QStringLiteral("YEV-2025-%1").arg(entriesOf2025 + 1, 4, 10, QChar(u'0')));
    // The debit line is expected first and the credit line second; the order of the lines is part
    // of what is checked.
    QCOMPARE(textOf(member(member(entry, "lines").at(0), "accountCode")), debitCode);
    COMPARE_MONEY(num(member(member(entry, "lines").at(0), "debitAmount")), 12500.75);
    QCOMPARE(textOf(member(member(entry, "lines").at(1), "accountCode")), creditCode);
    COMPARE_MONEY(num(member(member(entry, "lines").at(1), "creditAmount")), 12500.75);

    // The reports of that day show it, and the day before does not.
    const Json trial = report(fx, "trial-balance", thatDay);
    COMPARE_MONEY(num(member(trialRow(trial, debitCode), "debitTotal")), 12500.75);
    COMPARE_MONEY(num(member(trialRow(trial, creditCode), "creditTotal")), 12500.75);
    // A payment must leave the inflow as it was, while a collection raises it by the full amount.
    COMPARE_MONEY(num(member(report(fx, "cash-flow", thatDay), "actual", "totalInflow")),
                  cashInBefore + (isCollection ? 12500.75 : 0.0));
    const QString dayBefore = day.addDays(-1).toString(Qt::ISODate);
    // A null row means that the period did not touch the account, which is stricter than a row
    // with a total of zero.
    QVERIFY(trialRow(report(fx, "trial-balance", range(dayBefore, dayBefore)), debitCode).is_null());
}

// Tries to post a collection into a closed month and checks both the refusal and that nothing was
// left behind. The account and the number of journal entries are read beforehand for that
// comparison.
void TestDevServerDemo::cashMovementInClosedPeriodIsRefused()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const Json account = accountByCode(fx, QStringLiteral("120.01.001"));
    const QString accountId = textOf(member(account, "id"));
    const std::size_t journals = listOf(fx, QStringLiteral("/accounting/journals")).size();

    AccountCashMovement movement;
    movement.accountId = accountId;
    movement.currencyCode = QStringLiteral("TRY");
    movement.amount = 500;
    movement.paymentDate = QDate(2024, 12, 20); // December 2024 is closed
    movement.paymentMethod = QStringLiteral("CASH");
    const ApiResult refused =
        fx.post(fx.company(QStringLiteral("/accounts/") + accountId + QStringLiteral("/collections")),
                accountCashMovementBody(movement));
    // The error code is checked along with the status, because 409 alone could stand for some
    // other conflict.
    QCOMPARE(refused.statusCode(), 409);
    QCOMPARE(QString::fromStdString(refused.codeText()), QStringLiteral("ACCOUNTING_PERIOD_CLOSED"));

    // Nothing half done: no entry, no collection, the balance as it was.
    QCOMPARE(listOf(fx, QStringLiteral("/accounting/journals")).size(), journals);
    // The list must be empty and not merely unchanged, so this account has to start without
    // collections in the demo data.
    QVERIFY(listOf(fx, QStringLiteral("/accounts/") + accountId + QStringLiteral("/collections")).empty());
    // The account is fetched again here and its balance compared with the copy taken before the
    // attempt.
    COMPARE_MONEY(num(member(accountByCode(fx, QStringLiteral("120.01.001")), "balance")),
                  num(member(account, "balance")));
}

// The unity build puts other test files after this one, each with its own.
#undef COMPARE_MONEY

KORVANE_TEST_GUILESS_MAIN(TestDevServerDemo)

} // namespace tst_devserverdemo
#include "tst_devserverdemo.moc"
