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

// Takes the expected text from userMessage itself, so the tests check which error is shown without
// fixing its wording a second time.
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
    // The data is passed on as given, so JSON null can be sent too. The updateProfile row for an
    // answer without data relies on that.
    body["data"] = data;
    return jsonAnswer(200, body);
}

// Every field that belongs to one company, as (name, field) pairs per kind.
struct CompanyScoped
{
    // Fields are grouped by type so that dirty() and notReset() can handle each group in one loop.
    // A field that is not listed here is not checked by the company switch test, so a new
    // company-bound field needs an entry. The stored pointers lead into the controller, which
    // therefore has to outlive this object.
    explicit CompanyScoped(PanelController &p)
        : lists{{"invoices", &p.core().invoices},
                {"accounts", &p.core().accounts},
                {"products", &p.core().products},
                {"warehouses", &p.core().warehouses},
                {"stockBalances", &p.core().stockBalances},
                {"stockMovements", &p.core().stockMovements},
                {"productBoms", &p.stock().productBoms},
                {"members", &p.core().members},
                {"roles", &p.people().roles},
                {"branches", &p.core().branches},
                {"edocTariffs", &p.sales().edocTariffs},
                {"edocCreditOrders", &p.sales().edocCreditOrders},
                {"edocCredits", &p.sales().edocCredits},
                {"despatches", &p.sales().despatches},
                {"professionalReceipts", &p.sales().professionalReceipts},
                {"reconciliations", &p.sales().reconciliations},
                {"accountingChart", &p.finance().accountingChart},
                {"accountingJournals", &p.finance().accountingJournals},
                {"accountingPeriods", &p.finance().accountingPeriods},
                {"accountingPurchases", &p.finance().accountingPurchases},
                {"quotes", &p.sales().quotes},
                {"posTerminals", &p.sales().posTerminals},
                {"posSales", &p.sales().posSales},
                {"marketplaceConnections", &p.sales().marketplaceConnections},
                {"importedMarketplaceOrders", &p.sales().importedMarketplaceOrders},
                {"b2bOrders", &p.sales().b2bOrders},
                {"workOrders", &p.stock().workOrders},
                {"productionShifts", &p.stock().productionShifts},
                {"materialUsages", &p.stock().materialUsages},
                {"subcontracts", &p.stock().subcontracts},
                {"qualityInspections", &p.stock().qualityInspections},
                {"logisticsRoutes", &p.stock().logisticsRoutes},
                {"fieldServiceJobs", &p.stock().fieldServiceJobs},
                {"handheldDevices", &p.stock().handheldDevices},
                {"handheldSessions", &p.stock().handheldSessions},
                {"hrEmployees", &p.people().hrEmployees},
                {"hrAttendance", &p.people().hrAttendance},
                {"hrAdvances", &p.people().hrAdvances},
                {"hrExpenses", &p.people().hrExpenses},
                {"hrCommissions", &p.people().hrCommissions},
                {"hrPerformance", &p.people().hrPerformance},
                {"bankAccounts", &p.finance().bankAccounts},
                {"bankTransactions", &p.finance().bankTransactions},
                {"chequeBills", &p.finance().chequeBills},
                {"supportTickets", &p.people().supportTickets},
                {"smsTemplates", &p.people().smsTemplates},
                {"smsMessages", &p.people().smsMessages},
                {"inAppNotifications", &p.people().inAppNotifications},
                {"virtualPosAccounts", &p.finance().virtualPosAccounts},
                {"paymentIntents", &p.finance().paymentIntents},
                {"backupDestinations", &p.people().backupDestinations},
                {"backupPolicies", &p.people().backupPolicies},
                {"backupRuns", &p.people().backupRuns},
                {"auditEvents", &p.people().auditEvents},
                {"pilotCheckResults", &p.core().pilotCheckResults},
                {"dashboardRecentInvoices", &p.core().dashboardRecentInvoices}},
          maps{{"companyDetail", &p.core().companyDetail},
               {"edocCounter", &p.sales().edocCounter},
               {"providerInfo", &p.sales().providerInfo},
               {"providerReferenceReadiness", &p.sales().providerReferenceReadiness},
               {"providerOnboardingPreview", &p.sales().providerOnboardingPreview},
               {"reportFinancialSummary", &p.finance().reportFinancialSummary},
               {"reportProfitLoss", &p.finance().reportProfitLoss},
               {"reportBalanceSheet", &p.finance().reportBalanceSheet},
               {"reportTrialBalance", &p.finance().reportTrialBalance},
               {"reportVatSummary", &p.finance().reportVatSummary},
               {"reportCashFlow", &p.finance().reportCashFlow},
               {"generalLedger", &p.finance().generalLedger},
               {"inventoryValuation", &p.finance().inventoryValuation},
               {"productCost", &p.finance().productCost},
               {"dashboardFinancialSummary", &p.core().dashboardFinancialSummary}},
          flags{{"productBomsLoading", &p.stock().productBomsLoading},
                {"accountingPurchasesLoading", &p.finance().accountingPurchasesLoading},
                {"financialReportsLoading", &p.finance().financialReportsLoading},
                {"costLoading", &p.finance().costLoading},
                {"quotesLoading", &p.sales().quotesLoading},
                {"posLoading", &p.sales().posLoading},
                {"b2bLoading", &p.sales().b2bLoading},
                {"productionLoading", &p.stock().productionLoading},
                {"materialUsagesLoading", &p.stock().materialUsagesLoading},
                {"subcontractsLoading", &p.stock().subcontractsLoading},
                {"qualityLoading", &p.stock().qualityLoading},
                {"logisticsLoading", &p.stock().logisticsLoading},
                {"fieldServiceLoading", &p.stock().fieldServiceLoading},
                {"handheldLoading", &p.stock().handheldLoading},
                {"hrLoading", &p.people().hrLoading},
                {"bankingLoading", &p.finance().bankingLoading},
                {"chequeBillsLoading", &p.finance().chequeBillsLoading},
                {"supportLoading", &p.people().supportLoading},
                {"notificationsLoading", &p.people().notificationsLoading},
                {"virtualPosLoading", &p.finance().virtualPosLoading},
                {"backupLoading", &p.people().backupLoading},
                {"auditLoading", &p.people().auditLoading},
                {"setupGuidePrepared", &p.core().setupGuidePrepared},
                {"pilotChecksRunning", &p.core().pilotChecksRunning},
                {"dashboardInvoicesOk", &p.core().dashboardInvoicesOk},
                {"dashboardAccountsOk", &p.core().dashboardAccountsOk},
                {"dashboardProductsOk", &p.core().dashboardProductsOk},
                {"dashboardStockOk", &p.core().dashboardStockOk},
                {"dashboardCounterOk", &p.core().dashboardCounterOk},
                {"dashboardSummaryOk", &p.core().dashboardSummaryOk}},
          texts{{"accountingTab", &p.finance().accountingTab, QStringLiteral("chart")},
                {"financialReportTab", &p.finance().financialReportTab, QStringLiteral("summary")},
                {"pilotCheckedAt", &p.core().pilotCheckedAt, QString()},
                {"dashboardCreditText", &p.core().dashboardCreditText, QStringLiteral("-")},
                {"dashboardError", &p.core().dashboardError, QString()},
                {"lastOperationTitle", &p.core().lastOperationTitle, QString()},
                {"lastOperationText", &p.core().lastOperationText, QString()},
                {"lastOperationModule", &p.core().lastOperationModule, QString()}},
          totals{{"dashboardInvoiceTotal", &p.core().dashboardInvoiceTotal},
                 {"dashboardAccountTotal", &p.core().dashboardAccountTotal},
                 {"dashboardProductTotal", &p.core().dashboardProductTotal},
                 {"dashboardStockBalanceTotal", &p.core().dashboardStockBalanceTotal}},
          panel(p)
    {}

    // Moves every listed field away from its initial value, so that whatever the switch fails to
    // reset shows up in notReset().
    void dirty()
    {
        for (auto &[name, list] : lists)
            list->append(Json{{"id", name}});
        for (auto &[name, map] : maps)
            map->set(Json{{"stale", name}});
        for (auto &[name, flag] : flags)
            flag->set(true);
        // "stale" differs from every initial text listed above, including "chart", "summary" and
        // "-", so each of these fields counts as changed.
        for (auto &text : texts)
            text.field->set(QStringLiteral("stale"));
        for (auto &[name, total] : totals)
            total->set(7);
        // Permissions are dirtied here but not checked by notReset(), because the switch fills
        // them again from the new company's access. The switch test compares them itself.
        panel.core().permissions.assign({QStringLiteral("stale.permission")});
        // A plain string and not an observable, so it fits none of the groups and is handled by
        // name here and in notReset().
        panel.stock().productBomsLoadedKey = QStringLiteral("c1");
    }

    // Names of the fields that are not back at their initial values.
    QStringList notReset() const
    {
        // Names are collected instead of a plain yes or no, so a failing comparison says which
        // fields kept their old values.
        QStringList names;
        for (const auto &[name, list] : lists)
            if (!list->empty())
                names.append(QLatin1String(name));
        // The initial value of a map field is an empty object. A field left at JSON null would be
        // reported as well.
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
        if (!panel.stock().productBomsLoadedKey.isEmpty())
            names.append(QStringLiteral("productBomsLoadedKey"));
        return names;
    }

    // Text fields start from different values, for instance "chart" for accountingTab and "-" for
    // dashboardCreditText, so each entry carries its own initial value to compare with.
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
    // Kept for the two members outside the groups, the permissions and productBomsLoadedKey.
    PanelController &panel;
};

} // namespace

class TestPanelSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test and every data row, failed ones included. The registry
    // is one instance for the whole process, and logoutEndsTheSession puts a controller into it
    // that belongs to its own fixture, so entries must not carry over to the next test.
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

    // In the flat form the entry's own id is the company id.
    const QByteArray flat = R"([{"id":"c1","shortName":"Bir"},{"id":"c2","shortName":"İki"}])";
    // In the nested form the entry's id names the membership (m1), and the company id sits one
    // level deeper (c1).
    const QByteArray nested = R"([{"id":"m1","company":{"id":"c1"}},{"id":"m2","company":{"id":"c2"}}])";
    QTest::newRow("saved c2 of c1, c2") << "c2" << flat << "c2";
    // A saved company that is no longer among the memberships is passed over, and the first entry
    // is opened.
    QTest::newRow("saved c9 is not a member") << "c9" << flat << "c1";
    QTest::newRow("nothing saved") << "" << flat << "c1";
    QTest::newRow("nested company id wins") << "c2" << nested << "c2";
    // The saved m2 equals an entry id, but that entry has a company id of its own, c2. Nothing
    // matches, so the choice falls to the first company, c1.
    QTest::newRow("membership id is not the company id") << "m2" << nested << "c1";
    // The nested company has no id, so the entry id m7 takes its place and matches the saved
    // value.
    QTest::newRow("nested map without id uses the entry id")
        << "m7" << QByteArray(R"([{"id":"c1"},{"id":"m7","company":{"shortName":"Yedi"}}])") << "m7";
    // The list may also arrive inside an object under "items" instead of as a bare array.
    QTest::newRow("memberships under items") << "c2" << QByteArray(R"({"items":[{"id":"c1"},{"id":"c2"}]})") << "c2";
}

void TestPanelSession::companyChoiceAtSignIn()
{
    QFETCH(QString, saved);
    QFETCH(QByteArray, memberships);
    QFETCH(QString, chosen);

    PanelFixture f;
    QVERIFY(f.listening);
    // In the row with nothing saved the key is really absent from the storage, not present with an
    // empty value.
    if (!saved.isEmpty())
        f.storage.put(kCompanyKey, saved);
    f.serveSession(Json::parse(memberships.toStdString()), Json::array({"crm.account.read"}));
    f.loadSession();

    QCOMPARE(f.core().currentCompanyId(), chosen);
    // Every row has two memberships, and both stay on offer whichever one is opened.
    QCOMPARE(f.core().companies.size(), std::size_t(2));
    // Saved for the next start.
    QCOMPARE(f.storage.peek(kCompanyKey), std::optional<QString>(chosen));
    // One access read for the chosen company, and with the wildcard count below also one in total:
    // the access of the other company is not read.
    QCOMPARE(f.accessReads(chosen), 1);
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/*/access"))), 1);
    QCOMPARE(texts(f.core().permissions.get()), QStringList{QStringLiteral("crm.account.read")});
    QCOMPARE(f.probe->dashboardForCompany, QStringList{chosen});
    QCOMPARE(f.probe->primes, 1);
    QVERIFY(f.probe->modulesLoaded.isEmpty()); // the dashboard is the open module
    QCOMPARE(f.core().sessionLoading.get(), false);
    QCOMPARE(f.core().moduleLoading.get(), false);
    QCOMPARE(f.core().sessionError.get(), QString());
    // Preferences are read with the profile already known (their keys hold the user).
    QCOMPARE(f.probe->profileAtPreferences.size(), 1);
    // The probe keeps the profile as it stood when the preferences were read. An empty profile
    // here would mean that they were read too early.
    QCOMPARE(jsonText(f.probe->profileAtPreferences.front()["user"]["id"]), std::string("u1"));
}

void TestPanelSession::noMembershipsOpensNoCompany()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array());
    // The module, permissions and access are set as if left over from earlier, so the checks below
    // see them being reset and not merely staying at their initial values.
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    f.core().permissions.assign({QStringLiteral("crm.account.read")});
    f.core().access.set(Json{{"allBranches", true}});
    f.loadSession();

    QCOMPARE_JSON(f.core().currentCompany.get(), Json::object());
    QCOMPARE_JSON(f.core().access.get(), Json::object());
    QVERIFY(f.core().permissions.empty());
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QCOMPARE(f.core().sessionLoading.get(), false);
    QCOMPARE(f.core().sessionError.get(), QString());
    // Without a company there is nothing to ask access for, and no dashboard is loaded.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies/*/access"))), 0);
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
    // No company id is written to the storage either, so the next start finds nothing saved.
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
}

void TestPanelSession::failedSessionReads_data()
{
    QTest::addColumn<bool>("profileFails"); // else the membership read fails
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("endsSession");

    // A refusal with 500 or 422 is an error to show, and the session stays. The two 401 rows, with
    // the codes SESSION_REVOKED and USER_NOT_ACTIVE, end it.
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
    // The same refusal is used in every row. What differs is which of the two reads gets it, while
    // the other one is answered normally.
    const ScriptedAnswer refused = envelopeFail(status, code, QStringLiteral("Sunucu reddetti."));
    if (profileFails)
        f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), refused);
    else
        f.serveProfile();
    if (profileFails)
        f.serveMemberships(Json::array({Json{{"id", "c1"}}}));
    else
        f.server.on("GET", apiRoute(QStringLiteral("/companies")), refused);
    // Access would be answered for any company, so the count of zero below means that loading
    // stopped and not that an answer was lacking.
    f.serveAccess(QStringLiteral("*"), Json::array());
    const Json before = f.core().profile.get();
    f.loadSession();

    QCOMPARE(f.core().sessionLoading.get(), false);
    QCOMPARE(f.accessReads(QStringLiteral("c1")), 0);
    // The profile is read first. When it fails the memberships are not asked for at all, so the
    // count is 0; otherwise they are read once and refused.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), profileFails ? 0 : 1);
    const QString expected = messageFor(code.toLatin1().constData(), "Sunucu reddetti.", status);
    if (endsSession) {
        QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
        QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Oturum Sona Erdi"));
        // The notice tells the user why the session ended, so no error text stays behind in the
        // session state.
        QCOMPARE(f.core().sessionError.get(), QString());
        QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
        QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    } else {
        QCOMPARE(f.core().sessionError.get(), expected);
        QVERIFY(f.navigator.pages.isEmpty());
        QVERIFY(f.notifier.notices.isEmpty());
        // The refresh token survives an ordinary failure, so the user remains signed in.
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        // Only this case can compare the profile: when the memberships fail, the profile has
        // already been read and replaced.
        if (profileFails)
            QCOMPARE_JSON(f.core().profile.get(), before);
    }
}

void TestPanelSession::refusedAccessReadsNothingMore()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({Json{{"id", "c1"}}}));
    // Registered after serveSession, for exactly this company's access address, so the company
    // itself is chosen normally and only its access is refused.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/access")),
                envelopeFail(403, QStringLiteral("COMPANY_ACCESS_DENIED"), QStringLiteral("Erişim yok.")));
    // With a module other than the dashboard open, a load that carried on after the refusal would
    // show up in modulesLoaded.
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    // The spy has to be in place before the load. The final value alone cannot show that the flag
    // was ever on.
    QSignalSpy moduleLoadingChanges(&f.core().moduleLoading, &ObservableBase::changed);
    f.loadSession();

    QCOMPARE(f.core().sessionError.get(), messageFor("COMPANY_ACCESS_DENIED", "Erişim yok.", 403));
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
    QVERIFY(f.probe->modulesLoaded.isEmpty());
    // Nothing that builds on the access is started: no dashboard, no module and no priming.
    QCOMPARE(f.probe->primes, 0);
    QCOMPARE_JSON(f.core().access.get(), Json::object());
    QVERIFY(f.core().permissions.empty());
    QCOMPARE(f.core().moduleLoading.get(), false);
    QCOMPARE(moduleLoadingChanges.size(), 2); // on, then off again
    QCOMPARE(f.core().sessionLoading.get(), false);
    // A 403 for one company is not the end of the session, so there is no way back to the sign-in
    // page and no notice.
    QVERIFY(f.navigator.pages.isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelSession::accessReadNeedingSignInEndsTheSession()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({Json{{"id", "c1"}}}));
    // The same read as in the refused case, but with 401 and a revoked session: here the user is
    // signed out instead of being shown an error.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/access")),
                envelopeFail(401, QStringLiteral("SESSION_REVOKED"), QStringLiteral("Oturum kapatıldı.")));
    f.loadSession();

    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Oturum Sona Erdi"));
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
    // Both busy flags must be off even though the session ended in the middle of loading, or the
    // indicators would keep running.
    QCOMPARE(f.core().sessionLoading.get(), false);
    QCOMPARE(f.core().moduleLoading.get(), false);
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
    // Only c2 grants all branches, so after the switch the access shows which company it was read
    // for.
    f.serveAccess(QStringLiteral("c2"), both, Json{{"allBranches", true}});
    f.loadSession();
    QCOMPARE(f.core().currentCompanyId(), QStringLiteral("c1"));
    QCOMPARE(f.core().hasAllBranchAccess(), false);

    // Left open and arranged by the user: all of it survives the switch.
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    // The values set here differ from what a reset would leave, so the checks at the end can tell
    // a kept value from a cleared one.
    f.stock().stockTab.set(QStringLiteral("balances"));
    f.core().workspaceDensity.set(QStringLiteral("compact"));
    f.core().sidebarFavorites.assign({QStringLiteral("cari")});
    f.core().recentModuleKeys.assign({QStringLiteral("cari")});
    f.core().searchResults.append(Json{{"id", "a1"}});
    f.sales().referenceCountries.append(Json{{"code", "TR"}});
    f.sales().providerTaxpayerProfile.set(Json{{"vkn", "1"}});
    f.core().setupGuideDismissed.set(true);
    // Like dashboardLoading below, a flag for work under way. The switch leaves both as they are,
    // unlike the loading flags listed in CompanyScoped.
    f.core().setupGuidePreparing.set(true);
    f.core().dashboardLoading.set(true);
    const Json profile = f.core().profile.get();

    // Built after the session has loaded, so the fields are dirtied last and only the switch can
    // clean them.
    CompanyScoped scoped(*f.panel);
    scoped.dirty();
    // A branch restriction as an earlier company might have left it. It must not be mixed into the
    // access read for c2.
    f.core().access.set(Json{{"allowedBranchIds", Json::array({"b1"})}});
    // Guards the check itself: every listed field must count as changed before the switch, or a
    // later empty list would prove nothing. The extra 1 is productBomsLoadedKey, which stands
    // outside the groups.
    QCOMPARE(scoped.notReset().size(), qsizetype(scoped.lists.size() + scoped.maps.size() + scoped.flags.size()
                                                 + scoped.texts.size() + scoped.totals.size() + 1));

    // Index 1 is the second membership served above, c2.
    awaitTask(f.core().selectCompany(f.core().companies.get().at(1)));

    QCOMPARE(scoped.notReset(), QStringList());
    QCOMPARE(f.core().currentCompanyId(), QStringLiteral("c2"));
    // Access and permissions are emptied too, then read again for the new company.
    QCOMPARE_JSON(f.core().access.get(), (Json{{"allBranches", true}, {"permissions", both}}));
    // The switch also saves the company, so c2 is what the next sign-in would look for.
    QCOMPARE(f.storage.peek(kCompanyKey), std::optional<QString>(QStringLiteral("c2")));
    QCOMPARE(f.accessReads(QStringLiteral("c2")), 1);
    QCOMPARE(texts(f.core().permissions.get()),
             (QStringList{QStringLiteral("crm.account.read"), QStringLiteral("inventory.stock.read")}));
    // The dashboard was loaded once at sign-in for c1 and once more for c2.
    QCOMPARE(f.probe->dashboardForCompany, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    // Only the switch loads this module. At sign-in the dashboard was still the open one, since
    // "cari" was set afterwards.
    QCOMPARE(f.probe->modulesLoaded, QStringList{QStringLiteral("cari")});
    QCOMPARE(f.probe->primes, 2);
    QCOMPARE(f.probe->setupGuideLoads, 2);
    QCOMPARE(f.core().moduleLoading.get(), false);

    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("cari"));
    QCOMPARE(f.stock().stockTab.get(), QStringLiteral("balances"));
    QCOMPARE(f.core().workspaceDensity.get(), QStringLiteral("compact"));
    QCOMPARE(texts(f.core().sidebarFavorites.get()), QStringList{QStringLiteral("cari")});
    QCOMPARE(texts(f.core().recentModuleKeys.get()), QStringList{QStringLiteral("cari")});
    QCOMPARE(f.core().searchResults.size(), std::size_t(1));
    QCOMPARE(f.sales().referenceCountries.size(), std::size_t(1));
    QCOMPARE_JSON(f.sales().providerTaxpayerProfile.get(), (Json{{"vkn", "1"}}));
    QCOMPARE(f.core().setupGuideDismissed.get(), true);
    QCOMPARE(f.core().setupGuidePreparing.get(), true);
    QCOMPARE(f.core().dashboardLoading.get(), true);
    // The list of companies and the profile belong to the user and not to one company, so they
    // stay.
    QCOMPARE(f.core().companies.size(), std::size_t(2));
    QCOMPARE_JSON(f.core().profile.get(), profile);
}

void TestPanelSession::switchKeepsOnlyAModuleTheUserMayOpen_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QString>("stays");

    const QStringList none;
    // An account permission does not open the stock module, so the switch falls back to the
    // dashboard. The next two rows show that either the stock or the product read key is enough.
    QTest::newRow("stok without stock keys") << "stok" << QStringList{"crm.account.read"} << "dashboard";
    QTest::newRow("stok with the stock read key") << "stok" << QStringList{"inventory.stock.read"} << "stok";
    QTest::newRow("stok with the product read key") << "stok" << QStringList{"inventory.product.read"} << "stok";
    QTest::newRow("help is open to everyone") << "yardim" << none << "yardim";
    QTest::newRow("support is open to everyone") << "destek" << none << "destek";
    // The key is kept as it is even with no permissions granted, and it is also passed on to the
    // module load. Only a known module the user may not open is replaced.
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
    // No session is loaded here. selectCompany takes the entry directly, so the access of c2 is
    // all that the server has to answer.
    f.serveAccess(QStringLiteral("c2"), keys);
    f.core().activeModuleKey.set(module);
    awaitTask(f.core().selectCompany(flatCompany("c2")));

    QCOMPARE(f.core().activeModuleKey.get(), stays);
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c2")});
    // The dashboard is recorded in dashboardForCompany and not in modulesLoaded, so falling back
    // to it leaves this list empty.
    const QStringList reloaded = stays == QLatin1String("dashboard") ? QStringList() : QStringList{stays};
    QCOMPARE(f.probe->modulesLoaded, reloaded);
}

void TestPanelSession::entryWithoutIdentifierIsShownOnly()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.serveAccess(QStringLiteral("*"), Json::array());
    // There is no id at either level, neither on the entry nor on the nested company.
    const Json entry = Json{{"company", Json{{"shortName", "Kimliksiz"}}}};
    awaitTask(f.core().selectCompany(entry));

    QCOMPARE_JSON(f.core().currentCompany.get(), entry);
    // Without an identifier no address can be made, so access is not read even though the server
    // would answer for any company.
    QCOMPARE(f.server.requests().size(), 0);
    // Nothing is saved either, and the busy flag is off at the end.
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
    QCOMPARE(f.core().moduleLoading.get(), false);
}

void TestPanelSession::companyIdentifierStaysOnePathSegment_data()
{
    QTest::addColumn<QString>("companyId");
    QTest::addColumn<QByteArray>("rawPath");

    // The slash is sent as %2F. Left as it is, a/b would become two path segments and the request
    // would go to a different address.
    QTest::newRow("slash") << "a/b" << QByteArray("/api/v1/korvane/companies/a%2Fb/access");
    // An unescaped question mark would start the query, and a number sign would cut off the rest
    // of the path.
    QTest::newRow("query and fragment marks") << "x?y#z" << QByteArray("/api/v1/korvane/companies/x%3Fy%23z/access");
    QTest::newRow("blank and percent") << "a b%" << QByteArray("/api/v1/korvane/companies/a%20b%25/access");
    // Dots need more than one round of escaping, because %2E%2E is still treated as ".." when
    // addresses are normalised. With the percent sign escaped as well, the path holds %252E%252E,
    // which decodes once to %2E%2E and stays an ordinary segment.
    QTest::newRow("dots alone") << ".." << QByteArray("/api/v1/korvane/companies/%252E%252E/access");
}

void TestPanelSession::companyIdentifierStaysOnePathSegment()
{
    QFETCH(QString, companyId);
    QFETCH(QByteArray, rawPath);

    PanelFixture f;
    QVERIFY(f.listening);
    f.server.onAny(envelopeOk(Json{{"permissions", Json::array()}}));
    // loadAccess takes the company from currentCompany, so setting that is enough and no
    // membership list is needed.
    f.core().currentCompany.set(flatCompany(companyId));
    QVERIFY(awaitTask(f.core().loadAccess()));
    QCOMPARE(f.server.requests().size(), 1);
    // The raw path is compared because a decoded one would no longer show whether the identifier
    // had been escaped.
    QCOMPARE(f.server.requests().front().rawPath, rawPath);
}

void TestPanelSession::forceLogoutWithBlankMessageShowsNoNotice()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.storage.put(kCompanyKey, QStringLiteral("c1"));
    f.core().sessionError.set(QStringLiteral("eski hata"));
    // Spaces and a tab count as no message, so the session ends without a notice.
    awaitTask(f.core().forceLogout(QStringLiteral("  \t")));

    QVERIFY(f.notifier.notices.isEmpty());
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    // The access token held in memory goes together with the stored refresh token.
    QCOMPARE(f.api->accessToken(), std::nullopt);
    QCOMPARE(f.core().sessionLoading.get(), false);
    QCOMPARE(f.core().sessionError.get(), QString());
    // This way of ending the session is purely local; no logout request goes to the server.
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
    // Stopped before onInit, so in this row both the session read and the logout request go
    // unanswered. The local end of the session must not depend on either.
    if (!serverUp)
        f.server.stopListening();
    auto &registry = ControllerRegistry::instance();
    // The registry only refers to the controller here, and the fixture remains its owner.
    // Registering it lets the test see logout take it out again.
    registry.putUnowned<PanelController>(*f.panel);
    // Starts the session load in the background and creates the sync worker, whose removal is
    // checked after the logout.
    f.core().onInit();
    QVERIFY(f.core().offlineSyncWorker);
    // The background load has to be over before the logout, or its late result could mix with the
    // state checked below.
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); })); // unanswered: the read fails

    awaitTask(f.core().logout());

    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    QVERIFY(!registry.has<PanelController>());
    QVERIFY(!f.core().offlineSyncWorker); // the registry ran the close hook
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QVERIFY(f.notifier.notices.isEmpty());
    if (serverUp) {
        const auto sent = f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout")));
        QCOMPARE(sent.size(), 1);
        // The refresh token travels in the body, so it has to be read before the storage is
        // emptied.
        QCOMPARE_JSON(sent.front().json(), (Json{{"refreshToken", "ref-1"}}));
    }
}

void TestPanelSession::logoutAllDevices_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("status"); // 0: the server agrees
    // The status column plays no part here: the test returns before any answer is needed.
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
    // The answer is queued before the call, since the operation asks for confirmation first and
    // sends only after a yes.
    f.confirmer.answers.push_back(confirmed);
    f.server.on("POST", apiRoute(QStringLiteral("/auth/logout-all")),
                status == 0 ? envelopeOk() : envelopeFail(status, QStringLiteral("SERVER_ERROR"), QStringLiteral("x")));
    awaitTask(f.core().logoutAllDevices());

    QCOMPARE(f.confirmer.asked.size(), 1);
    // The question is checked in every row, because it is asked before the rows take different
    // paths.
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Tüm Cihazlardan Çıkış Yap"));
    QCOMPARE(asked.message, QStringLiteral("Telefon, tablet, tarayıcı ve diğer tüm cihazlardaki Korvane oturumlarınız "
                                           "kapatılacak. Devam etmek istiyor musunuz?"));
    QCOMPARE(asked.confirmText, QStringLiteral("Tümünden Çıkış Yap"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));

    const auto sent = f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout-all")));
    if (!confirmed) {
        // Declining leaves everything as it was: no request, no notice, and the refresh token
        // still stored.
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(f.notifier.notices.isEmpty());
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        return;
    }
    QCOMPARE(sent.size(), 1);
    // The request carries no body: the bearer token in the header is what names the user. It is
    // also sent without an Idempotency-Key.
    QVERIFY(sent.front().body.isEmpty());
    QCOMPARE(sent.front().header("Authorization"), QByteArray("Bearer acc-1"));
    QVERIFY(!sent.front().hasHeader("Idempotency-Key"));
    QCOMPARE(f.notifier.notices.size(), 1);
    if (status == 0) {
        // The current device is signed out as well, just as the question announced.
        QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
        QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
        QCOMPARE(f.notifier.notices.front(),
                 (Notice{NoticeType::Success, QStringLiteral("Oturumlar Kapatıldı"),
                         QStringLiteral("Tüm cihazlardaki Korvane oturumlarınız güvenli şekilde kapatıldı.")}));
    } else {
        // When the server refuses, the local session must stay too. The user sees an error and is
        // not sent to the sign-in page.
        QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
        QVERIFY(f.navigator.pages.isEmpty());
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    }
}

void TestPanelSession::updateProfile_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("answer"); // the data of the answer
    QTest::addColumn<QString>("message");   // as the server sends it
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("noticeText");

    const QString fallback = QStringLiteral("Profil bilgileriniz başarıyla güncellendi.");
    // The answer is merged into the inner user: firstName is replaced, phone is added, and email
    // and the outer plan stay. The lastName that was sent does not appear, because an answer with
    // data decides what is taken over.
    QTest::newRow("nested user stays nested")
        << QByteArray(R"({"user":{"id":"u1","firstName":"Ali","email":"a@x.com"},"plan":"pro"})")
        << QByteArray(R"({"firstName":"Veli","phone":"555"})") << QString()
        << QByteArray(R"({"user":{"id":"u1","firstName":"Veli","email":"a@x.com","phone":"555"},"plan":"pro"})")
        << fallback;
    // A profile without an inner user takes the fields at its top level. The server's own message
    // is shown here because it is not empty.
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
    // Set directly instead of through a session load, so each row fixes exactly the form that the
    // merge has to preserve.
    f.core().profile.set(Json::parse(profile.toStdString()));
    f.server.on("PATCH", apiRoute(QStringLiteral("/auth/me")),
                answeredWith(Json::parse(answer.toStdString()), message));
    // All rows send the same two changes. The differences in the outcome come from the stored
    // profile and the answer.
    const Json changes = Json{{"firstName", "Veli"}, {"lastName", "Kaya"}};
    QVERIFY(awaitTask(f.core().updateProfile(changes)));

    QCOMPARE_JSON(f.core().profile.get(), Json::parse(expected.toStdString()));
    // The changes are sent as given, without the rest of the profile.
    QCOMPARE_JSON(f.server.requests().front().json(), changes);
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Success, QStringLiteral("Profil Güncellendi"), noticeText})});
}

void TestPanelSession::changePassword()
{
    PanelFixture f;
    QVERIFY(f.listening);
    // The answer brings a new pair of tokens, which has to replace the old one in this session.
    Json authentication = Json{{"accessToken", "acc-2"}, {"refreshToken", "ref-2"}};
    f.server.on("POST", apiRoute(QStringLiteral("/auth/change-password")),
                answeredWith(Json{{"authentication", authentication}}, QString()));
    QVERIFY(awaitTask(f.core().changePassword(QStringLiteral("eski sifre"), QStringLiteral("yeni-sifre-123"))));

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE_JSON(sent.front().json(), (Json{{"currentPassword", "eski sifre"}, {"newPassword", "yeni-sifre-123"}}));
    QVERIFY(!sent.front().hasHeader("Idempotency-Key"));
    // Both tokens must be taken over together: the refresh token in the storage and the access
    // token in the API client.
    QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-2")));
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-2")));
    // The server's message is empty, so the notice uses the operation's own wording.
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
    f.core().profile.set(Json{{"id", "u1"}});
    QVERIFY(!awaitTask(f.core().changePassword(QStringLiteral("yanlis"), QStringLiteral("yeni-sifre-123"))));

    // Both tokens are still the ones the session started with.
    QCOMPARE(f.storage.peek(kRefreshKey), std::optional<QString>(QStringLiteral("ref-1")));
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("acc-1")));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // A refused change is not recorded as the last operation either.
    QCOMPARE(f.core().lastOperationTitle.get(), QString());
}

void TestPanelSession::createSelfServiceCompany_data()
{
    QTest::addColumn<QString>("onboardingStatus");
    // Both rows create the company successfully. Only the status of the provider link within the
    // answer differs.
    QTest::newRow("provider linked") << "COMPLETED";
    QTest::newRow("provider link failed") << "FAILED";
}

void TestPanelSession::createSelfServiceCompany()
{
    QFETCH(QString, onboardingStatus);

    PanelFixture f;
    QVERIFY(f.listening);
    f.serveSession(Json::array({flatCompany("c1")}));
    // A loaded session with c1 selected and saved is the starting point, since the later checks
    // need a company that can stay selected.
    f.loadSession();
    f.server.clearRequests();
    // The earlier scripted answers are removed together with the recorded requests. The membership
    // list is served again below with c5 in it, and the counts start from zero.
    f.server.clearRoutes();

    const Json created = Json{{"id", "c5"}, {"providerOnboarding", Json{{"status", toStd(onboardingStatus)}}}};
    // Answered with 201, which has to count as success just as 200 does.
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), envelopeOk(created, QString(), 201));
    f.serveSession(Json::array({flatCompany("c1"), flatCompany("c5")}));
    f.core().activeModuleKey.set(QStringLiteral("destek"));
    // Counts the changes of the busy flag. Exactly two are expected, on and off, even though a
    // whole company reload runs in between.
    QSignalSpy busy(&f.sales().selfServiceCompanyCreating, &ObservableBase::changed);

    const Json form = Json{{"legalName", "Yeni Ticaret A.Ş."}, {"taxNumber", "1234567890"}};
    const std::optional<Json> result = awaitTask(f.sales().createSelfServiceCompany(form));

    QVERIFY(result);
    // The caller gets the created record as the server sent it, including the state of the
    // provider link.
    QCOMPARE_JSON(*result, created);
    const auto posted = f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies")));
    QCOMPARE(posted.size(), 1);
    QCOMPARE_JSON(posted.front().json(), form);
    // Creating a company carries an Idempotency-Key, unlike the password change and the sign-out
    // from all devices.
    QVERIFY(!posted.front().header("Idempotency-Key").isEmpty());
    // The memberships are read again; the saved company stays selected.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), 1);
    QCOMPARE(f.core().companies.size(), std::size_t(2));
    // The new company c5 is on the list now, but c1 is still the saved one, so the reload chooses
    // it again.
    QCOMPARE(f.core().currentCompanyId(), QStringLiteral("c1"));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    // The company reload keeps the open module, then the workspace shows the dashboard.
    QCOMPARE(f.probe->modulesLoaded, (QStringList{QStringLiteral("destek"), QStringLiteral("dashboard")}));
    QCOMPARE(f.sales().selfServiceCompanyCreating.get(), false);
    QCOMPARE(busy.size(), 2);
    QCOMPARE(f.notifier.notices.size(), 1);
    // The notice is of the warning type in both rows, also when the provider link succeeded.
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
    // A held refusal is enough here. What counts is the time during which the first call is still
    // waiting.
    ScriptedAnswer held = envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Eksik."));
    held.holdTag = QStringLiteral("create");
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), held);

    auto first = f.sales().createSelfServiceCompany(Json{{"legalName", "A"}});
    // Only once the server holds the first request is it certain that the second call meets a
    // creation under way.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("create")) == 1; }));
    QCOMPARE(f.sales().selfServiceCompanyCreating.get(), true);
    // The second call returns without a result straight away. Were it to send a request, the count
    // below would be 2.
    QVERIFY(!awaitTask(f.sales().createSelfServiceCompany(Json{{"legalName", "B"}})));
    QCOMPARE(f.server.requests().size(), 1);

    f.server.releaseAll();
    // The first call was refused, so it has no result either, and the busy flag must be released
    // so that another attempt is possible.
    QVERIFY(!awaitTask(std::move(first)));
    QCOMPARE(f.sales().selfServiceCompanyCreating.get(), false);
}

void TestPanelSession::createSelfServiceCompanyRefused()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(QStringLiteral("/companies")),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Vergi numarası geçersiz.")));
    QVERIFY(!awaitTask(f.sales().createSelfServiceCompany(Json{{"legalName", "A"}})));

    QCOMPARE(f.sales().selfServiceCompanyCreating.get(), false);
    // Nothing was created, so there is no reason to read the memberships again.
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/companies"))), 0);
    // The notice repeats the server's reason under a title of its own and is a warning, not an
    // error.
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
    // The request reaches the server, but the connection ends without an answer, so the client
    // cannot know whether the company was created.
    lost.dropBeforeAnswer = true;
    f.server.on("POST", apiRoute(QStringLiteral("/companies")), lost);

    QVERIFY(!awaitTask(f.sales().createSelfServiceCompany(Json{{"legalName", "A"}})));
    // Checks only that the request arrived and leaves open how many times it was sent.
    QVERIFY(!f.server.requestsTo("POST", apiRoute(QStringLiteral("/companies"))).isEmpty());
    QCOMPARE(f.notifier.notices,
             QList<Notice>{(Notice{NoticeType::Warning, QStringLiteral("İşlem Sonucu Bilinmiyor"),
                                   QStringLiteral("Bu işlem sunucuda hâlâ tamamlanıyor. Korvane kısa süre sonra "
                                                  "otomatik olarak tekrar kontrol edecek.")})});
    // The flag is released although the outcome is unknown, otherwise the form would stay blocked.
    QCOMPARE(f.sales().selfServiceCompanyCreating.get(), false);
}

void TestPanelSession::controllerGoneWhileSessionLoads()
{
    PanelFixture f;
    QVERIFY(f.listening);
    // The answer itself would be a good profile, so what stops the load is the missing controller
    // and not an error.
    ScriptedAnswer held = envelopeOk(Json{{"id", "u1"}});
    held.holdTag = QStringLiteral("me");
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), held);
    // Memberships and access are ready to be answered, so a load that carried on would be seen as
    // further requests.
    f.serveMemberships(Json::array({flatCompany("c1")}));
    f.serveAccess(QStringLiteral("*"), Json::array());

    auto loading = f.core().loadSession();
    // The load must really be waiting for the profile answer when the controller is destroyed.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("me")) == 1; }));
    f.panel.reset(); // the page went away
    // The answer arrives after the controller is gone. The task must notice this when it resumes,
    // before it touches any field.
    f.server.releaseAll();
    // The task still has to come to its end. Awaiting it also makes sure that every later step
    // would have happened before the requests are counted.
    awaitTask(std::move(loading));

    QCOMPARE(f.server.requests().size(), 1); // nothing after the profile read
    QVERIFY(f.navigator.pages.isEmpty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelSession)

} // namespace tst_panelsession
#include "tst_panelsession.moc"
