// The demo company as a new user meets it: every module's list holds something to look at, the
// company's users and information are filled in, the books answer for the period asked, and a
// collection or payment made through the client lands in the journal and the reports of its day.
#include "devServerFixture.h"
#include "support/testEntry.h"

#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace tst_devserverdemo {

using namespace korvane;
using namespace korvane::test;

namespace {

QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

double num(const Json &value) { return value.is_number() ? value.get<double>() : textOf(value).toDouble(); }

std::vector<Json> listOf(DevFixture &fx, const QString &rest)
{
    const ApiResult answer = fx.get(fx.company(rest), {{QStringLiteral("limit"), QStringLiteral("1000")}});
    return ApiController::dataList(answer.data(), {"items"});
}

} // namespace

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
};

// The lists as the module loaders read them: path, query and the key the client takes the rows from.
void TestDevServerDemo::everyModuleListHasRecords_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("key");

    const char *page = "limit=100&offset=0";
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
        {"maliyet: valuation", "/accounting/costing/inventory-valuation", "limit=500&offset=0", "items"},
    };
    for (const auto &list : lists)
        QTest::newRow(list.name) << QString::fromLatin1(list.path) << QString::fromLatin1(list.query)
                                 << QString::fromLatin1(list.key);
}

void TestDevServerDemo::everyModuleListHasRecords()
{
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QString, key);
    DevFixture fx;
    QVERIFY(fx.signIn());
    QueryMap asked;
    for (const auto &[name, value] : QUrlQuery(query).queryItems())
        asked.emplace_back(name, value);

    const ApiResult answer = fx.get(fx.company(path), asked);
    QVERIFY2(answer.success(), answer.message().c_str());
    QVERIFY(!ApiController::dataList(answer.data(), {key.toStdString()}).empty());
}

void TestDevServerDemo::moduleRecordsNameKnownRecords()
{
    DevFixture fx;
    const auto idsOf = [&](const char *collection, const char *key = "id") {
        std::set<QString> ids;
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            ids.insert(textOf(member(row, key)));
        return ids;
    };
    // Which collection each reference names.
    const std::map<std::string, std::set<QString>> known = {
        {"accountId", idsOf("accounts")},           {"supplierAccountId", idsOf("accounts")},
        {"productId", idsOf("products")},           {"outputProductId", idsOf("products")},
        {"warehouseId", idsOf("warehouses")},       {"sourceWarehouseId", idsOf("warehouses")},
        {"targetWarehouseId", idsOf("warehouses")}, {"defaultWarehouseId", idsOf("warehouses")},
        {"branchId", idsOf("branches")},            {"employeeId", idsOf("hr/employees")},
        {"workOrderId", idsOf("work-orders")},      {"bankAccountId", idsOf("banking/accounts")},
        {"terminalId", idsOf("pos/terminals")},     {"connectionId", idsOf("marketplace/connections")},
        {"catalogId", idsOf("b2b/catalogs")},       {"customerId", idsOf("b2b/customers")},
        {"deviceId", idsOf("handheld/devices")},    {"templateId", idsOf("notifications/sms/templates")},
        {"destinationId", idsOf("backups/destinations")}, {"policyId", idsOf("backups/policies")},
        {"virtualPosAccountId", idsOf("virtual-pos/accounts")}, {"invoiceId", idsOf("invoices")},
        {"userId", idsOf("members", "userId")},     {"assignedUserId", idsOf("members", "userId")},
    };
    std::function<void(const Json &, const QString &)> check = [&](const Json &value, const QString &where) {
        if (value.is_array()) {
            for (const Json &element : value)
                check(element, where);
            return;
        }
        if (!value.is_object())
            return;
        for (const auto &[key, inner] : value.items()) {
            const auto names = known.find(key);
            if (names != known.end() && inner.is_string())
                QVERIFY2(names->second.count(textOf(inner)), qPrintable(where + u' ' + QString::fromStdString(key)));
            check(inner, where);
        }
    };
    for (const char *collection :
         {"despatches", "professional-receipts", "reconciliations", "banking/accounts", "banking/transactions",
          "cheque-bills", "work-orders", "material-usages", "subcontracts", "quality-inspections", "logistics/routes",
          "field-service/jobs", "handheld/devices", "handheld/sessions", "hr/employees", "hr/attendance",
          "hr/advances", "hr/expenses", "hr/commissions", "hr/performance", "notifications/sms/messages",
          "virtual-pos/intents", "backups/policies", "backups/runs", "audit", "quotes", "pos/terminals", "pos/sales",
          "marketplace/connections", "marketplace/orders", "b2b/customers", "b2b/orders", "accounting/purchases",
          "members"}) {
        const std::vector<Json> rows = fx.server.records(fx.companyId, QString::fromLatin1(collection));
        QVERIFY2(!rows.empty(), collection);
        for (const Json &row : rows)
            check(row, QString::fromLatin1(collection));
    }
}

void TestDevServerDemo::companyUsersAreTheDemoUsers()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const std::vector<Json> members = listOf(fx, QStringLiteral("/members"));

    QCOMPARE(members.size(), fx.server.demoUsers().size());
    for (const devserver::DemoCredentials &demo : fx.server.demoUsers()) {
        const auto found = std::find_if(members.begin(), members.end(), [&](const Json &m) {
            return textOf(member(m, "user", "email")) == demo.email;
        });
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
            QVERIFY2(std::any_of(roles.begin(), roles.end(), [&](const Json &r) { return textOf(member(r, "code")) == code; }),
                     qPrintable(code));
        }
    }
}

void TestDevServerDemo::addedMemberReadsAsTheOthers()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const ApiResult added = fx.post(fx.company(QStringLiteral("/members")),
                                    Json{{"email", "Satis@Anadolu-Demo.com.tr"}, {"title", "Satış Uzmanı"},
                                         {"roleCodes", Json::array({"SALES"})}, {"allBranches", true},
                                         {"branchIds", Json::array()}});
    QCOMPARE(added.statusCode(), 201);
    const QString id = textOf(member(added.data(), "id"));

    Json listed;
    for (const Json &m : listOf(fx, QStringLiteral("/members")))
        if (textOf(member(m, "id")) == id)
            listed = m;
    QCOMPARE(textOf(member(listed, "user", "email")), QStringLiteral("satis@anadolu-demo.com.tr"));
    QCOMPARE(textOf(member(listed, "status")), QStringLiteral("ACTIVE"));
    QCOMPARE(textOf(member(member(listed, "roles").at(0), "name")), QStringLiteral("Satış"));
    QCOMPARE(num(member(fx.get(fx.company()).data(), "memberCount")), 3.0);

    const ApiResult changed = fx.patch(fx.company(QStringLiteral("/members/")) + id,
                                       Json{{"title", nullptr}, {"roleCodes", Json::array({"ACCOUNTANT"})},
                                            {"allBranches", true}, {"branchIds", Json::array()}});
    QVERIFY(changed.success());
    QCOMPARE(textOf(member(member(changed.data(), "roles").at(0), "code")), QStringLiteral("ACCOUNTANT"));
    QCOMPARE(textOf(member(member(changed.data(), "roles").at(0), "name")), QStringLiteral("Muhasebe"));
}

void TestDevServerDemo::companyInformationIsComplete()
{
    DevFixture fx;
    QVERIFY(fx.signIn());
    const Json company = fx.get(fx.company()).data();
    for (const char *key : {"phone", "website", "mersisNo", "tradeRegistryNo", "establishmentDate", "timezone"})
        QVERIFY2(!textOf(member(company, key)).trimmed().isEmpty(), key);
    QCOMPARE(num(member(company, "branchCount")), double(listOf(fx, QStringLiteral("/branches")).size()));
    QCOMPARE(num(member(company, "memberCount")), 2.0);

    // The counts follow the records: a new branch is counted at once, in the membership list too.
    QVERIFY(fx.post(fx.company(QStringLiteral("/branches")), Json{{"code", "BRS"}, {"name", "Bursa Şubesi"}}).success());
    QCOMPARE(num(member(fx.get(fx.company()).data(), "branchCount")), 4.0);
    const Json listed = member(fx.get(QStringLiteral("/companies")).data(), "companies");
    QCOMPARE(num(member(listed.at(0), "company", "branchCount")), 4.0);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerDemo)

} // namespace tst_devserverdemo
#include "tst_devserverdemo.moc"
