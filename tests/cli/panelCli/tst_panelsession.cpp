// The workspace session against the local server: which company is opened at sign-in, what a
// company switch clears and reads again, and every way the session ends.
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/registry/controllerRegistry.h"
#include "panelTestSupport.h"
#include "support/testEntry.h"

#include <QSignalSpy>

namespace tst_panelsession {

using namespace korvane;
using namespace korvane::test;

namespace {

QString messageFor(const char *code, const char *message, int status)
{
    return toQString(userMessage(errorResult(code, message, status)));
}

// A successful envelope whose message is the given text, also when that is empty (an empty
// message is the one the operations replace by their own wording).
ScriptedAnswer answeredWith(const Json &data, const QString &message)
{
    Json body = Json::object();
    body["success"] = true;
    body["message"] = toStd(message);
    body["data"] = data;
    return jsonAnswer(200, body);
}

// Every field that belongs to one company, as (name, field) pairs per kind.
struct CompanyScoped
{
    explicit CompanyScoped(PanelController &p)
        : lists{{"invoices", &p.invoices}, {"accounts", &p.accounts}, {"products", &p.products},
                {"warehouses", &p.warehouses}, {"stockBalances", &p.stockBalances},
                {"stockMovements", &p.stockMovements}, {"productBoms", &p.productBoms}, {"members", &p.members},
                {"roles", &p.roles}, {"branches", &p.branches}, {"edocTariffs", &p.edocTariffs},
                {"edocCreditOrders", &p.edocCreditOrders}, {"edocCredits", &p.edocCredits},
                {"despatches", &p.despatches}, {"professionalReceipts", &p.professionalReceipts},
                {"reconciliations", &p.reconciliations}, {"accountingChart", &p.accountingChart},
                {"accountingJournals", &p.accountingJournals}, {"accountingPeriods", &p.accountingPeriods},
                {"accountingPurchases", &p.accountingPurchases}, {"quotes", &p.quotes},
                {"posTerminals", &p.posTerminals}, {"posSales", &p.posSales},
                {"marketplaceConnections", &p.marketplaceConnections},
                {"importedMarketplaceOrders", &p.importedMarketplaceOrders}, {"b2bOrders", &p.b2bOrders},
                {"workOrders", &p.workOrders}, {"productionShifts", &p.productionShifts},
                {"materialUsages", &p.materialUsages}, {"subcontracts", &p.subcontracts},
                {"qualityInspections", &p.qualityInspections}, {"logisticsRoutes", &p.logisticsRoutes},
                {"fieldServiceJobs", &p.fieldServiceJobs}, {"handheldDevices", &p.handheldDevices},
                {"handheldSessions", &p.handheldSessions}, {"hrEmployees", &p.hrEmployees},
                {"hrAttendance", &p.hrAttendance}, {"hrAdvances", &p.hrAdvances}, {"hrExpenses", &p.hrExpenses},
                {"hrCommissions", &p.hrCommissions}, {"hrPerformance", &p.hrPerformance},
                {"bankAccounts", &p.bankAccounts}, {"bankTransactions", &p.bankTransactions},
                {"chequeBills", &p.chequeBills}, {"supportTickets", &p.supportTickets},
                {"smsTemplates", &p.smsTemplates}, {"smsMessages", &p.smsMessages},
                {"inAppNotifications", &p.inAppNotifications}, {"virtualPosAccounts", &p.virtualPosAccounts},
                {"paymentIntents", &p.paymentIntents}, {"backupDestinations", &p.backupDestinations},
                {"backupPolicies", &p.backupPolicies}, {"backupRuns", &p.backupRuns},
                {"auditEvents", &p.auditEvents}, {"pilotCheckResults", &p.pilotCheckResults},
                {"dashboardRecentInvoices", &p.dashboardRecentInvoices}},
          maps{{"companyDetail", &p.companyDetail}, {"edocCounter", &p.edocCounter},
               {"providerInfo", &p.providerInfo}, {"providerReferenceReadiness", &p.providerReferenceReadiness},
               {"providerOnboardingPreview", &p.providerOnboardingPreview},
               {"reportFinancialSummary", &p.reportFinancialSummary}, {"reportProfitLoss", &p.reportProfitLoss},
               {"reportBalanceSheet", &p.reportBalanceSheet}, {"reportTrialBalance", &p.reportTrialBalance},
               {"reportVatSummary", &p.reportVatSummary}, {"reportCashFlow", &p.reportCashFlow},
               {"generalLedger", &p.generalLedger}, {"inventoryValuation", &p.inventoryValuation},
               {"productCost", &p.productCost}, {"dashboardFinancialSummary", &p.dashboardFinancialSummary}},
          flags{{"productBomsLoading", &p.productBomsLoading},
                {"accountingPurchasesLoading", &p.accountingPurchasesLoading},
                {"financialReportsLoading", &p.financialReportsLoading}, {"costLoading", &p.costLoading},
                {"quotesLoading", &p.quotesLoading}, {"posLoading", &p.posLoading}, {"b2bLoading", &p.b2bLoading},
                {"productionLoading", &p.productionLoading}, {"materialUsagesLoading", &p.materialUsagesLoading},
                {"subcontractsLoading", &p.subcontractsLoading}, {"qualityLoading", &p.qualityLoading},
                {"logisticsLoading", &p.logisticsLoading}, {"fieldServiceLoading", &p.fieldServiceLoading},
                {"handheldLoading", &p.handheldLoading}, {"hrLoading", &p.hrLoading},
                {"bankingLoading", &p.bankingLoading}, {"chequeBillsLoading", &p.chequeBillsLoading},
                {"supportLoading", &p.supportLoading}, {"notificationsLoading", &p.notificationsLoading},
                {"virtualPosLoading", &p.virtualPosLoading}, {"backupLoading", &p.backupLoading},
                {"auditLoading", &p.auditLoading}, {"setupGuidePrepared", &p.setupGuidePrepared},
                {"pilotChecksRunning", &p.pilotChecksRunning}, {"dashboardInvoicesOk", &p.dashboardInvoicesOk},
                {"dashboardAccountsOk", &p.dashboardAccountsOk}, {"dashboardProductsOk", &p.dashboardProductsOk},
                {"dashboardStockOk", &p.dashboardStockOk}, {"dashboardCounterOk", &p.dashboardCounterOk},
                {"dashboardSummaryOk", &p.dashboardSummaryOk}},
          texts{{"accountingTab", &p.accountingTab, QStringLiteral("chart")},
                {"financialReportTab", &p.financialReportTab, QStringLiteral("summary")},
                {"pilotCheckedAt", &p.pilotCheckedAt, QString()},
                {"dashboardCreditText", &p.dashboardCreditText, QStringLiteral("-")},
                {"dashboardError", &p.dashboardError, QString()},
                {"lastOperationTitle", &p.lastOperationTitle, QString()},
                {"lastOperationText", &p.lastOperationText, QString()},
                {"lastOperationModule", &p.lastOperationModule, QString()}},
          totals{{"dashboardInvoiceTotal", &p.dashboardInvoiceTotal},
                 {"dashboardAccountTotal", &p.dashboardAccountTotal},
                 {"dashboardProductTotal", &p.dashboardProductTotal},
                 {"dashboardStockBalanceTotal", &p.dashboardStockBalanceTotal}},
          panel(p)
    {
    }

    void dirty()
    {
        for (auto &[name, list] : lists)
            list->append(Json{{"id", name}});
        for (auto &[name, map] : maps)
            map->set(Json{{"stale", name}});
        for (auto &[name, flag] : flags)
            flag->set(true);
        for (auto &text : texts)
            text.field->set(QStringLiteral("stale"));
        for (auto &[name, total] : totals)
            total->set(7);
        panel.permissions.assign({QStringLiteral("stale.permission")});
        panel.productBomsLoadedKey = QStringLiteral("c1");
    }

    // Names of the fields that are not back at their initial values.
    QStringList notReset() const
    {
        QStringList names;
        for (const auto &[name, list] : lists)
            if (!list->empty())
                names.append(QLatin1String(name));
        for (const auto &[name, map] : maps)
            if (map->get() != Json::object())
                names.append(QLatin1String(name));
        for (const auto &[name, flag] : flags)
            if (flag->get())
                names.append(QLatin1String(name));
        for (const auto &text : texts)
            if (text.field->get() != text.initial)
                names.append(QLatin1String(text.name));
        for (const auto &[name, total] : totals)
            if (total->get() != 0)
                names.append(QLatin1String(name));
        if (!panel.productBomsLoadedKey.isEmpty())
            names.append(QStringLiteral("productBomsLoadedKey"));
        return names;
    }

    struct Text
    {
        const char *name;
        Observable<QString> *field;
        QString initial;
    };
    std::vector<std::pair<const char *, ObservableList<Json> *>> lists;
    std::vector<std::pair<const char *, Observable<Json> *>> maps;
    std::vector<std::pair<const char *, Observable<bool> *>> flags;
    std::vector<Text> texts;
    std::vector<std::pair<const char *, Observable<int> *>> totals;
    PanelController &panel;
};

} // namespace

class TestPanelSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ControllerRegistry::instance().clear(); }

    void companyChoiceAtSignIn_data();
    void companyChoiceAtSignIn();
    void noMembershipsOpensNoCompany();
    void failedSessionReads_data();
    void failedSessionReads();
    void refusedAccessReadsNothingMore();
    void accessReadNeedingSignInEndsTheSession();
    void companySwitchClearsAndReloads();
    void switchKeepsOnlyAModuleTheUserMayOpen_data();
    void switchKeepsOnlyAModuleTheUserMayOpen();
    void entryWithoutIdentifierIsShownOnly();
    void companyIdentifierStaysOnePathSegment_data();
    void companyIdentifierStaysOnePathSegment();
    void forceLogoutWithBlankMessageShowsNoNotice();
    void logoutEndsTheSession_data();
    void logoutEndsTheSession();
    void logoutAllDevices_data();
    void logoutAllDevices();
    void updateProfile_data();
    void updateProfile();
    void changePassword();
    void changePasswordRefused();
    void createSelfServiceCompany_data();
    void createSelfServiceCompany();
    void createSelfServiceCompanyOnlyOnceAtATime();
    void createSelfServiceCompanyRefused();
    void createSelfServiceCompanyAnswerLost();
    void controllerGoneWhileSessionLoads();
};

void TestPanelSession::companyChoiceAtSignIn_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("memberships");
    QTest::addColumn<QString>("chosen");

    const QByteArray flat = R"([{"id":"c1","shortName":"Bir"},{"id":"c2","shortName":"İki"}])";
    const QByteArray nested = R"([{"id":"m1","company":{"id":"c1"}},{"id":"m2","company":{"id":"c2"}}])";
    QTest::newRow("saved c2 of c1, c2") << "c2" << flat << "c2";
    QTest::newRow("saved c9 is not a member") << "c9" << flat << "c1";
    QTest::newRow("nothing saved") << "" << flat << "c1";
    QTest::newRow("nested company id wins") << "c2" << nested << "c2";
    QTest::newRow("membership id is not the company id") << "m2" << nested << "c1";
    QTest::newRow("nested map without id uses the entry id")
        << "m7" << QByteArray(R"([{"id":"c1"},{"id":"m7","company":{"shortName":"Yedi"}}])") << "m7";
    QTest::newRow("memberships under items") << "c2" << QByteArray(R"({"items":[{"id":"c1"},{"id":"c2"}]})") << "c2";
}

void TestPanelSession::companyChoiceAtSignIn()
{
    QFETCH(QString, saved);
    QFETCH(QByteArray, memberships);
    QFETCH(QString, chosen);

    PanelFixture f;
    QVERIFY(f.listening);
    if (!saved.isEmpty())
        f.storage.put(kCompanyKey, saved);
    f.serveSession(Json::parse(memberships.toStdString()), Json::array({"crm.account.read"}));
    f.loadSession();

    QCOMPARE(f.panel->currentCompanyId(), chosen);
    QCOMPARE(f.panel->companies.size(), std::size_t(2));
    // Saved for the next start.
    QCOMPARE(f.storage.peek(kCompanyKey), std::optional<QString>(chosen));
    QCOMPARE(f.accessReads(chosen), 1);
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/*/access"))), 1);
    QCOMPARE(texts(f.panel->permissions.get()), QStringList{QStringLiteral("crm.account.read")});
    QCOMPARE(f.panel->dashboardForCompany, QStringList{chosen});
    QCOMPARE(f.panel->primes, 1);
    QVERIFY(f.panel->modulesLoaded.isEmpty()); // the dashboard is the open module
    QCOMPARE(f.panel->sessionLoading.get(), false);
    QCOMPARE(f.panel->moduleLoading.get(), false);
    QCOMPARE(f.panel->sessionError.get(), QString());
    // Preferences are read with the profile already known (their keys hold the user).
    QCOMPARE(f.panel->profileAtPreferences.size(), 1);
    QCOMPARE(jsonText(f.panel->profileAtPreferences.front()["user"]["id"]), std::string("u1"));
}

void TestPanelSession::noMembershipsOpensNoCompany()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array());
    f.panel->activeModuleKey.set(QStringLiteral("cari"));
    f.panel->permissions.assign({QStringLiteral("crm.account.read")});
    f.panel->access.set(Json{{"allBranches", true}});
    f.loadSession();

    QCOMPARE_JSON(f.panel->currentCompany.get(), Json::object());
    QCOMPARE_JSON(f.panel->access.get(), Json::object());
    QVERIFY(f.panel->permissions.empty());
    QCOMPARE(f.panel->activeModuleKey.get(), QStringLiteral("dashboard"));
    QCOMPARE(f.panel->sessionLoading.get(), false);
    QCOMPARE(f.panel->sessionError.get(), QString());
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/*/access"))), 0);
    QVERIFY(f.panel->dashboardForCompany.isEmpty());
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
}

void TestPanelSession::failedSessionReads_data()
{
    QTest::addColumn<bool>("profileFails"); // else the membership read fails
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("endsSession");

    QTest::newRow("profile read refused") << true << 500 << "SERVER_ERROR" << false;
    QTest::newRow("membership read refused") << false << 422 << "VALIDATION_ERROR" << false;
    QTest::newRow("profile read revoked") << true << 401 << "SESSION_REVOKED" << true;
    QTest::newRow("membership read user disabled") << false << 401 << "USER_NOT_ACTIVE" << true;
}

void TestPanelSession::failedSessionReads()
{
    QFETCH(bool, profileFails);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(bool, endsSession);

    PanelFixture f;
    QVERIFY(f.listening);
    f.storage.put(kCompanyKey, QStringLiteral("c1"));
    const ScriptedAnswer refused = envelopeFail(status, code, QStringLiteral("Sunucu reddetti."));
    if (profileFails)
        f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), refused);
    else
        f.serveProfile();
    if (profileFails)
        f.serveMemberships(Json::array({Json{{"id", "c1"}}}));
    else
        f.server.on("GET", apiRoute(QStringLiteral("/companies")), refused);
    f.serveAccess(QStringLiteral("*"), Json::array());
    const Json before = f.panel->profile.get();
    f.loadSession();

    QCOMPARE(f.panel->sessionLoading.get(), false);
    QCOMPARE(f.accessReads(QStringLiteral("c1")), 0);
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), profileFails ? 0 : 1);
    const QString expected = messageFor(code.toLatin1().constData(), "Sunucu reddetti.", status);
    if (endsSession) {
        QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
        QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Oturum Sona Erdi"));
        QCOMPARE(f.panel->sessionError.get(), QString());
        QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
        QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    } else {
        QCOMPARE(f.panel->sessionError.get(), expected);
        QVERIFY(f.navigator.pages.isEmpty());
        QVERIFY(f.notifier.notices.isEmpty());
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        if (profileFails)
            QCOMPARE_JSON(f.panel->profile.get(), before);
    }
}

void TestPanelSession::refusedAccessReadsNothingMore()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({Json{{"id", "c1"}}}));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/access")),
                envelopeFail(403, QStringLiteral("COMPANY_ACCESS_DENIED"), QStringLiteral("Erişim yok.")));
    f.panel->activeModuleKey.set(QStringLiteral("cari"));
    QSignalSpy moduleLoadingChanges(&f.panel->moduleLoading, &ObservableBase::changed);
    f.loadSession();

    QCOMPARE(f.panel->sessionError.get(), messageFor("COMPANY_ACCESS_DENIED", "Erişim yok.", 403));
    QVERIFY(f.panel->dashboardForCompany.isEmpty());
    QVERIFY(f.panel->modulesLoaded.isEmpty());
    QCOMPARE(f.panel->primes, 0);
    QCOMPARE_JSON(f.panel->access.get(), Json::object());
    QVERIFY(f.panel->permissions.empty());
    QCOMPARE(f.panel->moduleLoading.get(), false);
    QCOMPARE(moduleLoadingChanges.size(), 2); // on, then off again
    QCOMPARE(f.panel->sessionLoading.get(), false);
    QVERIFY(f.navigator.pages.isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelSession::accessReadNeedingSignInEndsTheSession()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({Json{{"id", "c1"}}}));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/access")),
                envelopeFail(401, QStringLiteral("SESSION_REVOKED"), QStringLiteral("Oturum kapatıldı.")));
    f.loadSession();

    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Oturum Sona Erdi"));
    QVERIFY(f.panel->dashboardForCompany.isEmpty());
    QCOMPARE(f.panel->sessionLoading.get(), false);
    QCOMPARE(f.panel->moduleLoading.get(), false);
    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
}

void TestPanelSession::companySwitchClearsAndReloads()
{
    PanelFixture f;
    QVERIFY(f.listening);
    const Json both = Json::array({"crm.account.read", "inventory.stock.read"});
    f.serveProfile();
    f.serveMemberships(Json::array({flatCompany("c1", "Bir"), flatCompany("c2", "İki")}));
    f.serveAccess(QStringLiteral("c1"), both);
    f.serveAccess(QStringLiteral("c2"), both, Json{{"allBranches", true}});
    f.loadSession();
    QCOMPARE(f.panel->currentCompanyId(), QStringLiteral("c1"));
    QCOMPARE(f.panel->hasAllBranchAccess(), false);

    // Left open and arranged by the user: all of it survives the switch.
    f.panel->activeModuleKey.set(QStringLiteral("cari"));
    f.panel->stockTab.set(QStringLiteral("balances"));
    f.panel->workspaceDensity.set(QStringLiteral("compact"));
    f.panel->sidebarFavorites.assign({QStringLiteral("cari")});
    f.panel->recentModuleKeys.assign({QStringLiteral("cari")});
    f.panel->searchResults.append(Json{{"id", "a1"}});
    f.panel->referenceCountries.append(Json{{"code", "TR"}});
    f.panel->providerTaxpayerProfile.set(Json{{"vkn", "1"}});
    f.panel->setupGuideDismissed.set(true);
    f.panel->setupGuidePreparing.set(true);
    f.panel->dashboardLoading.set(true);
    const Json profile = f.panel->profile.get();

    CompanyScoped scoped(*f.panel);
    scoped.dirty();
    f.panel->access.set(Json{{"allowedBranchIds", Json::array({"b1"})}});
    QCOMPARE(scoped.notReset().size(), qsizetype(scoped.lists.size() + scoped.maps.size() + scoped.flags.size()
                                                 + scoped.texts.size() + scoped.totals.size() + 1));

    awaitTask(f.panel->selectCompany(f.panel->companies.get().at(1)));

    QCOMPARE(scoped.notReset(), QStringList());
    QCOMPARE(f.panel->currentCompanyId(), QStringLiteral("c2"));
    // Access and permissions are emptied too, then read again for the new company.
    QCOMPARE_JSON(f.panel->access.get(), (Json{{"allBranches", true}, {"permissions", both}}));
    QCOMPARE(f.storage.peek(kCompanyKey), std::optional<QString>(QStringLiteral("c2")));
    QCOMPARE(f.accessReads(QStringLiteral("c2")), 1);
    QCOMPARE(texts(f.panel->permissions.get()),
             (QStringList{QStringLiteral("crm.account.read"), QStringLiteral("inventory.stock.read")}));
    QCOMPARE(f.panel->dashboardForCompany, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    QCOMPARE(f.panel->modulesLoaded, QStringList{QStringLiteral("cari")});
    QCOMPARE(f.panel->primes, 2);
    QCOMPARE(f.panel->setupGuideLoads, 2);
    QCOMPARE(f.panel->moduleLoading.get(), false);

    QCOMPARE(f.panel->activeModuleKey.get(), QStringLiteral("cari"));
    QCOMPARE(f.panel->stockTab.get(), QStringLiteral("balances"));
    QCOMPARE(f.panel->workspaceDensity.get(), QStringLiteral("compact"));
    QCOMPARE(texts(f.panel->sidebarFavorites.get()), QStringList{QStringLiteral("cari")});
    QCOMPARE(texts(f.panel->recentModuleKeys.get()), QStringList{QStringLiteral("cari")});
    QCOMPARE(f.panel->searchResults.size(), std::size_t(1));
    QCOMPARE(f.panel->referenceCountries.size(), std::size_t(1));
    QCOMPARE_JSON(f.panel->providerTaxpayerProfile.get(), (Json{{"vkn", "1"}}));
    QCOMPARE(f.panel->setupGuideDismissed.get(), true);
    QCOMPARE(f.panel->setupGuidePreparing.get(), true);
    QCOMPARE(f.panel->dashboardLoading.get(), true);
    QCOMPARE(f.panel->companies.size(), std::size_t(2));
    QCOMPARE_JSON(f.panel->profile.get(), profile);
}

void TestPanelSession::switchKeepsOnlyAModuleTheUserMayOpen_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QString>("stays");

    const QStringList none;
    QTest::newRow("stok without stock keys") << "stok" << QStringList{"crm.account.read"} << "dashboard";
    QTest::newRow("stok with the stock read key") << "stok" << QStringList{"inventory.stock.read"} << "stok";
    QTest::newRow("stok with the product read key") << "stok" << QStringList{"inventory.product.read"} << "stok";
    QTest::newRow("help is open to everyone") << "yardim" << none << "yardim";
    QTest::newRow("support is open to everyone") << "destek" << none << "destek";
    QTest::newRow("unknown key counts as the dashboard") << "eski-modul" << none << "eski-modul";
}

void TestPanelSession::switchKeepsOnlyAModuleTheUserMayOpen()
{
    QFETCH(QString, module);
    QFETCH(QStringList, granted);
    QFETCH(QString, stays);

    PanelFixture f;
    QVERIFY(f.listening);
    Json keys = Json::array();
    for (const QString &key : granted)
        keys.push_back(toStd(key));
    f.serveAccess(QStringLiteral("c2"), keys);
    f.panel->activeModuleKey.set(module);
    awaitTask(f.panel->selectCompany(flatCompany("c2")));

    QCOMPARE(f.panel->activeModuleKey.get(), stays);
    QCOMPARE(f.panel->dashboardForCompany, QStringList{QStringLiteral("c2")});
    const QStringList reloaded = stays == QLatin1String("dashboard") ? QStringList() : QStringList{stays};
    QCOMPARE(f.panel->modulesLoaded, reloaded);
}

void TestPanelSession::entryWithoutIdentifierIsShownOnly()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveAccess(QStringLiteral("*"), Json::array());
    const Json entry = Json{{"company", Json{{"shortName", "Kimliksiz"}}}};
    awaitTask(f.panel->selectCompany(entry));

    QCOMPARE_JSON(f.panel->currentCompany.get(), entry);
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    QVERIFY(f.panel->dashboardForCompany.isEmpty());
    QCOMPARE(f.panel->moduleLoading.get(), false);
}

void TestPanelSession::companyIdentifierStaysOnePathSegment_data()
{
    QTest::addColumn<QString>("companyId");
    QTest::addColumn<QByteArray>("rawPath");

    QTest::newRow("slash") << "a/b" << QByteArray("/api/v1/korvane/companies/a%2Fb/access");
    QTest::newRow("query and fragment marks") << "x?y#z" << QByteArray("/api/v1/korvane/companies/x%3Fy%23z/access");
    QTest::newRow("blank and percent") << "a b%" << QByteArray("/api/v1/korvane/companies/a%20b%25/access");
    QTest::newRow("dots alone") << ".." << QByteArray("/api/v1/korvane/companies/%252E%252E/access");
}

void TestPanelSession::companyIdentifierStaysOnePathSegment()
{
    QFETCH(QString, companyId);
    QFETCH(QByteArray, rawPath);

    PanelFixture f;
    QVERIFY(f.listening);
    f.server.onAny(envelopeOk(Json{{"permissions", Json::array()}}));
    f.panel->currentCompany.set(flatCompany(companyId));
    QVERIFY(awaitTask(f.panel->loadAccess()));
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.server.requests().front().rawPath, rawPath);
}

void TestPanelSession::forceLogoutWithBlankMessageShowsNoNotice()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.storage.put(kCompanyKey, QStringLiteral("c1"));
    f.panel->sessionError.set(QStringLiteral("eski hata"));
    awaitTask(f.panel->forceLogout(QStringLiteral("  \t")));

    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    QCOMPARE(f.api->accessToken(), std::nullopt);
    QCOMPARE(f.panel->sessionLoading.get(), false);
    QCOMPARE(f.panel->sessionError.get(), QString());
    QCOMPARE(f.server.requests().size(), 0);
}

void TestPanelSession::logoutEndsTheSession_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("server answers") << true;
    QTest::newRow("server down") << false;
}

void TestPanelSession::logoutEndsTheSession()
{
    QFETCH(bool, serverUp);

    PanelFixture f;
    QVERIFY(f.listening);
    f.storage.put(kCompanyKey, QStringLiteral("c1"));
    f.server.on("POST", apiRoute(QStringLiteral("/auth/logout")), envelopeOk());
    if (!serverUp)
        f.server.stopListening();
    auto &registry = ControllerRegistry::instance();
    registry.putUnowned<PanelController>(*f.panel);
    f.panel->onInit();
    QVERIFY(f.panel->offlineSyncWorker);
    QVERIFY(waitUntil([&] { return !f.panel->sessionLoading.get(); })); // unanswered: the read fails

    awaitTask(f.panel->logout());

    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    QVERIFY(!registry.has<PanelController>());
    QVERIFY(!f.panel->offlineSyncWorker); // the registry ran the close hook
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QVERIFY(f.notifier.notices.isEmpty());
    if (serverUp) {
        const auto sent = f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout")));
        QCOMPARE(sent.size(), 1);
        QCOMPARE_JSON(sent.front().json(), (Json{{"refreshToken", "ref-1"}}));
    }
}

void TestPanelSession::logoutAllDevices_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("status"); // 0: the server agrees
    QTest::newRow("Vazgeç sends nothing") << false << 0;
    QTest::newRow("confirmed and closed") << true << 0;
    QTest::newRow("confirmed but refused") << true << 500;
}

void TestPanelSession::logoutAllDevices()
{
    QFETCH(bool, confirmed);
    QFETCH(int, status);

    PanelFixture f;
    QVERIFY(f.listening);
    f.confirmer.answers.push_back(confirmed);
    f.server.on("POST", apiRoute(QStringLiteral("/auth/logout-all")),
                status == 0 ? envelopeOk() : envelopeFail(status, QStringLiteral("SERVER_ERROR"), QStringLiteral("x")));
    awaitTask(f.panel->logoutAllDevices());

    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Tüm Cihazlardan Çıkış Yap"));
    QCOMPARE(asked.message, QStringLiteral("Telefon, tablet, tarayıcı ve diğer tüm cihazlardaki Korvane oturumlarınız "
                                           "kapatılacak. Devam etmek istiyor musunuz?"));
    QCOMPARE(asked.confirmText, QStringLiteral("Tümünden Çıkış Yap"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));

    const auto sent = f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout-all")));
    if (!confirmed) {
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(f.notifier.notices.isEmpty());
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        return;
    }
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.front().body.isEmpty());
    QCOMPARE(sent.front().header("Authorization"), QByteArray("Bearer acc-1"));
    QVERIFY(!sent.front().hasHeader("Idempotency-Key"));
    QCOMPARE(f.notifier.notices.size(), 1);
    if (status == 0) {
        QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
        QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
        QCOMPARE(f.notifier.notices.front(),
                 (Notice{NoticeType::Success, QStringLiteral("Oturumlar Kapatıldı"),
                         QStringLiteral("Tüm cihazlardaki Korvane oturumlarınız güvenli şekilde kapatıldı.")}));
    } else {
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        QVERIFY(f.navigator.pages.isEmpty());
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    }
}

void TestPanelSession::updateProfile_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("answer"); // the data of the answer
    QTest::addColumn<QString>("message"); // as the server sends it
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("noticeText");

    const QString fallback = QStringLiteral("Profil bilgileriniz başarıyla güncellendi.");
    QTest::newRow("nested user stays nested")
        << QByteArray(R"({"user":{"id":"u1","firstName":"Ali","email":"a@x.com"},"plan":"pro"})")
        << QByteArray(R"({"firstName":"Veli","phone":"555"})") << QString()
        << QByteArray(R"({"user":{"id":"u1","firstName":"Veli","email":"a@x.com","phone":"555"},"plan":"pro"})")
        << fallback;
    QTest::newRow("flat profile stays flat")
        << QByteArray(R"({"id":"u1","firstName":"Ali"})") << QByteArray(R"({"lastName":"Kaya"})")
        << QStringLiteral("Kaydedildi.") << QByteArray(R"({"id":"u1","firstName":"Ali","lastName":"Kaya"})")
        << QStringLiteral("Kaydedildi.");
    // Accepted all the same: the profile takes what was sent.
    QTest::newRow("an answer without data keeps the changes sent")
        << QByteArray(R"({"user":{"id":"u1","firstName":"Ali","phone":"555"}})") << QByteArray("null") << QString()
        << QByteArray(R"({"user":{"id":"u1","firstName":"Veli","phone":"555","lastName":"Kaya"}})") << fallback;
}

void TestPanelSession::updateProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);
    QFETCH(QString, noticeText);

    PanelFixture f;
    QVERIFY(f.listening);
    f.panel->profile.set(Json::parse(profile.toStdString()));
    f.server.on("PATCH", apiRoute(QStringLiteral("/auth/me")), answeredWith(Json::parse(answer.toStdString()), message));
    const Json changes = Json{{"firstName", "Veli"}, {"lastName", "Kaya"}};
    QVERIFY(awaitTask(f.panel->updateProfile(changes)));

    QCOMPARE_JSON(f.panel->profile.get(), Json::parse(expected.toStdString()));
    QCOMPARE_JSON(f.server.requests().front().json(), changes);
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Success, QStringLiteral("Profil Güncellendi"), noticeText})});
}

void TestPanelSession::changePassword()
{
    PanelFixture f;
    QVERIFY(f.listening);
    Json authentication = Json{{"accessToken", "acc-2"}, {"refreshToken", "ref-2"}};
    f.server.on("POST", apiRoute(QStringLiteral("/auth/change-password")),
                answeredWith(Json{{"authentication", authentication}}, QString()));
    QVERIFY(awaitTask(f.panel->changePassword(QStringLiteral("eski sifre"), QStringLiteral("yeni-sifre-123"))));

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE_JSON(sent.front().json(), (Json{{"currentPassword", "eski sifre"}, {"newPassword", "yeni-sifre-123"}}));
    QVERIFY(!sent.front().hasHeader("Idempotency-Key"));
    QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-2")));
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-2")));
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Success, QStringLiteral("Şifre Değiştirildi"),
                                   QStringLiteral("Şifreniz değiştirildi. Diğer cihazlardaki oturumlar kapatıldı.")})});
}

void TestPanelSession::changePasswordRefused()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(QStringLiteral("/auth/change-password")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Mevcut şifre hatalı.")));
    f.panel->profile.set(Json{{"id", "u1"}});
    QVERIFY(!awaitTask(f.panel->changePassword(QStringLiteral("yanlis"), QStringLiteral("yeni-sifre-123"))));

    QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-1")));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.panel->lastOperationTitle.get(), QString());
}

void TestPanelSession::createSelfServiceCompany_data()
{
    QTest::addColumn<QString>("onboardingStatus");
    QTest::newRow("provider linked") << "COMPLETED";
    QTest::newRow("provider link failed") << "FAILED";
}

void TestPanelSession::createSelfServiceCompany()
{
    QFETCH(QString, onboardingStatus);

    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({flatCompany("c1")}));
    f.loadSession();
    f.server.clearRequests();
    f.server.clearRoutes();

    const Json created = Json{{"id", "c5"}, {"providerOnboarding", Json{{"status", toStd(onboardingStatus)}}}};
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), envelopeOk(created, QString(), 201));
    f.serveSession(Json::array({flatCompany("c1"), flatCompany("c5")}));
    f.panel->activeModuleKey.set(QStringLiteral("destek"));
    QSignalSpy busy(&f.panel->selfServiceCompanyCreating, &ObservableBase::changed);

    const Json form = Json{{"legalName", "Yeni Ticaret A.Ş."}, {"taxNumber", "1234567890"}};
    const std::optional<Json> result = awaitTask(f.panel->createSelfServiceCompany(form));

    QVERIFY(result);
    QCOMPARE_JSON(*result, created);
    const auto posted = f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies")));
    QCOMPARE(posted.size(), 1);
    QCOMPARE_JSON(posted.front().json(), form);
    QVERIFY(!posted.front().header("Idempotency-Key").isEmpty());
    // The memberships are read again; the saved company stays selected.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), 1);
    QCOMPARE(f.panel->companies.size(), std::size_t(2));
    QCOMPARE(f.panel->currentCompanyId(), QStringLiteral("c1"));
    QCOMPARE(f.panel->activeModuleKey.get(), QStringLiteral("dashboard"));
    // The company reload keeps the open module, then the workspace shows the dashboard.
    QCOMPARE(f.panel->modulesLoaded, (QStringList{QStringLiteral("destek"), QStringLiteral("dashboard")}));
    QCOMPARE(f.panel->selfServiceCompanyCreating.get(), false);
    QCOMPARE(busy.size(), 2);
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Firma oluşturuldu"));
    // Only a failed provider link speaks of the provider.
    QCOMPARE(f.notifier.notices.front().message.contains(QStringLiteral("MYS AltYapı Sağlayıcı")),
             onboardingStatus == QLatin1String("FAILED"));
}

void TestPanelSession::createSelfServiceCompanyOnlyOnceAtATime()
{
    PanelFixture f;
    QVERIFY(f.listening);
    ScriptedAnswer held = envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Eksik."));
    held.holdTag = QStringLiteral("create");
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), held);

    auto first = f.panel->createSelfServiceCompany(Json{{"legalName", "A"}});
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("create")) == 1; }));
    QCOMPARE(f.panel->selfServiceCompanyCreating.get(), true);
    QVERIFY(!awaitTask(f.panel->createSelfServiceCompany(Json{{"legalName", "B"}})));
    QCOMPARE(f.server.requests().size(), 1);

    f.server.releaseAll();
    QVERIFY(!awaitTask(std::move(first)));
    QCOMPARE(f.panel->selfServiceCompanyCreating.get(), false);
}

void TestPanelSession::createSelfServiceCompanyRefused()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(QStringLiteral("/companies")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Vergi numarası geçersiz.")));
    QVERIFY(!awaitTask(f.panel->createSelfServiceCompany(Json{{"legalName", "A"}})));

    QCOMPARE(f.panel->selfServiceCompanyCreating.get(), false);
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), 0);
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Warning, QStringLiteral("Firma oluşturulamadı"),
                                   messageFor("VALIDATION_ERROR", "Vergi numarası geçersiz.", 422)})});
}

// The company may exist: it is not told as a refusal.
void TestPanelSession::createSelfServiceCompanyAnswerLost()
{
    PanelFixture f;
    QVERIFY(f.listening);
    ScriptedAnswer lost;
    lost.dropBeforeAnswer = true;
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), lost);

    QVERIFY(!awaitTask(f.panel->createSelfServiceCompany(Json{{"legalName", "A"}})));
    QVERIFY(!f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies"))).isEmpty());
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Warning, QStringLiteral("İşlem Sonucu Bilinmiyor"),
                                   QStringLiteral("Bu işlem sunucuda hâlâ tamamlanıyor. Korvane kısa süre sonra "
                                                  "otomatik olarak tekrar kontrol edecek.")})});
    QCOMPARE(f.panel->selfServiceCompanyCreating.get(), false);
}

void TestPanelSession::controllerGoneWhileSessionLoads()
{
    PanelFixture f;
    QVERIFY(f.listening);
    ScriptedAnswer held = envelopeOk(Json{{"id", "u1"}});
    held.holdTag = QStringLiteral("me");
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), held);
    f.serveMemberships(Json::array({flatCompany("c1")}));
    f.serveAccess(QStringLiteral("*"), Json::array());

    auto loading = f.panel->loadSession();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("me")) == 1; }));
    f.panel.reset(); // the page went away
    f.server.releaseAll();
    awaitTask(std::move(loading));

    QCOMPARE(f.server.requests().size(), 1); // nothing after the profile read
    QVERIFY(f.navigator.pages.isEmpty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelSession)

} // namespace tst_panelsession
#include "tst_panelsession.moc"
