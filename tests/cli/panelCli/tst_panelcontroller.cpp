// The workspace controller's own state: what a fresh instance shows, the company and access
// questions every screen asks, notices and the banner, and the reaction to finished
// synchronisation passes.
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/panelCli/panelCatalog.h"
#include "panelTestSupport.h"
#include "support/testEntry.h"

#include <QSignalSpy>

namespace tst_panelcontroller {

using namespace korvane;
using namespace korvane::test;

// Holds the Qt Test slots for the workspace core. Each slot builds its own PanelFixture, so state
// set by one test or data row never reaches the next. Most tests set an observable field on the
// core directly and then read a getter or a recorded notice; the synchronisation tests start the
// core with onInit and move the client's revision counter by hand.
class TestPanelController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshControllerDefaults();
    // Qt Test pairs this slot with companyGetters by the _data suffix and runs the test once per
    // row. Renaming one without the other breaks the pair, and QFETCH then finds no data.
    void companyGetters_data();
    void companyGetters();
    void userName_data();
    void userName();
    void branchAccess_data();
    void branchAccess();
    void permissionTests();
    void mergeCurrentCompany();
    void moduleAccess_data();
    void moduleAccess();
    void activeModuleDataFallsBackToTheDashboard();
    void moduleLoaderTable();
    void warningsAndErrorsUseUserWording_data();
    void warningsAndErrorsUseUserWording();
    void successBecomesTheBannerOfItsModule();
    void apiErrorShowsTheClientTitle();
    void apiErrorNeedingSignInEndsTheSession_data();
    void apiErrorNeedingSignInEndsTheSession();
    void confirmActionAsksInOrder_data();
    void confirmActionAsksInOrder();
    void syncRevisionWatcher_data();
    void syncRevisionWatcher();
    void offlineChangeReloadsOnceBackOnline();
    void closedControllerIgnoresSyncPasses();
    void conflictsOfAPassAreTold();
    void closeWithoutInitDoesNothing();
};

void TestPanelController::freshControllerDefaults()
{
    PanelFixture f;
    // The zero-request check at the end only means something if the server could have received a
    // request.
    QVERIFY(f.listening);
    PanelController &p = *f.panel;

    QCOMPARE(p.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QCOMPARE(p.stock().stockTab.get(), QStringLiteral("products"));
    QCOMPARE(p.core().workspaceDensity.get(), QStringLiteral("comfortable"));
    // Compared as an ordered list, so moving a section fails as surely as removing one.
    QCOMPARE(texts(p.core().dashboardSectionOrder.get()),
             (QStringList{"gettingStarted", "goals", "metrics", "financial", "invoices", "recent", "quickAccess"}));
    QCOMPARE(p.core().sessionLoading.get(), true); // the first frame shows the progress indicator
    QCOMPARE(p.core().moduleLoading.get(), false);
    QCOMPARE(p.core().dashboardCreditText.get(), QStringLiteral("-"));
    QCOMPARE(p.finance().accountingTab.get(), QStringLiteral("chart"));
    QCOMPARE(p.finance().financialReportTab.get(), QStringLiteral("summary"));
    QCOMPARE_JSON(p.core().profile.get(), Json::object());
    QCOMPARE_JSON(p.core().currentCompany.get(), Json::object());
    QCOMPARE_JSON(p.core().tablePreferences.get(), Json::object());
    QCOMPARE_JSON(p.finance().reportCashFlow.get(), Json::object());
    QVERIFY(p.core().moduleUsageCounts.get().empty());
    QVERIFY(p.core().companies.empty());
    QVERIFY(p.core().permissions.empty());
    QCOMPARE(p.core().sessionError.get(), QString());
    QCOMPARE(p.core().searchSequence, 0);
    QCOMPARE(p.core().dashboardInvoiceTotal.get(), 0);
    QVERIFY(!p.core().offlineSyncWorker);
    // The whole catalogue the areas registered (tst_panelcatalog holds it against the specified one).
    QCOMPARE(moduleCatalogKeys(p.core().moduleCatalog), moduleCatalogKeys(buildModuleCatalog()));
    // With no company chosen the id and the name are both empty, whereas the user name below
    // already has a fallback text.
    QCOMPARE(p.core().currentCompanyId(), QString());
    QCOMPARE(p.core().currentCompanyName(), QString());
    QCOMPARE(p.core().userName(), QStringLiteral("Korvane Kullanıcısı"));
    // Construction asks nothing of the server, not even a moment later.
    QTest::qWait(50);
    // qWait runs the event loop, so a request queued during construction would have been counted
    // by now.
    QCOMPARE(f.server.requests().size(), 0);
}

// Each row gives a stored entry and what the four getters must answer for it. Together the rows
// fix which object is read, nested or outer, and which default stands in for a missing field.
void TestPanelController::companyGetters_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("currency");

    // Both names are present here, and the short one wins over the legal one.
    QTest::newRow("flat with every field") << QByteArray(
        R"({"id":"c1","shortName":"Kısa","legalName":"Uzun A.Ş.","countryCode":"DE","defaultCurrencyCode":"EUR"})")
                                           << "c1"
                                           << "Kısa"
                                           << "DE"
                                           << "EUR";
    QTest::newRow("defaults") << QByteArray(R"({"id":"c1"})") << "c1"
                              << "Korvane Firma"
                              << "TR"
                              << "TRY";
    QTest::newRow("legal name when no short name") << QByteArray(R"({"id":"c1","legalName":"Uzun A.Ş."})") << "c1"
                                                   << "Uzun A.Ş."
                                                   << "TR"
                                                   << "TRY";
    // The fallback goes by absence, not by emptiness: shortName is there, so its empty text is
    // returned and legalName "L" is not used.
    QTest::newRow("empty short name stays empty") << QByteArray(R"({"id":"c1","shortName":"","legalName":"L"})") << "c1"
                                                  << ""
                                                  << "TR"
                                                  << "TRY";
    // Once a nested company exists, the outer fields no longer count. The outer "Üyelik" is
    // ignored and the name falls to the default, because the nested object has none; the country
    // comes from the nested "AZ".
    QTest::newRow("nested company wins") << QByteArray(
        R"({"id":"m7","shortName":"Üyelik","company":{"id":"c1","countryCode":"AZ"}})")
                                         << "c1"
                                         << "Korvane Firma"
                                         << "AZ"
                                         << "TRY";
    // The id is the one field that falls back to the outer entry: the nested object has no id, so
    // "m7" is returned, while the name still comes from inside.
    QTest::newRow("nested without id takes the entry id")
        << QByteArray(R"({"id":"m7","company":{"shortName":"İç"}})") << "m7"
        << "İç"
        << "TR"
        << "TRY";
    // A number is turned into text, so 42 gives "42" and not an empty id.
    QTest::newRow("numeric id") << QByteArray(R"({"id":42})") << "42"
                                << "Korvane Firma"
                                << "TR"
                                << "TRY";
    // An empty object means no company at all: the name is empty instead of the default shown for
    // a company without names. Country and currency keep their defaults, so callers still get
    // usable codes.
    QTest::newRow("no company") << QByteArray("{}") << ""
                                << ""
                                << "TR"
                                << "TRY";
}

void TestPanelController::companyGetters()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, country);
    QFETCH(QString, currency);

    PanelFixture f;
    f.core().currentCompany.set(Json::parse(entry.toStdString()));
    QCOMPARE(f.core().currentCompanyId(), id);
    QCOMPARE(f.core().currentCompanyName(), name);
    QCOMPARE(f.core().currentCountryCode(), country);
    QCOMPARE(f.core().currentCurrencyCode(), currency);
    // The expected data is the nested object when there is one, else the entry itself. For the
    // nested row without an id this also shows that the borrowed "m7" is not written into the
    // returned data.
    const Json &stored = f.core().currentCompany.get();
    QCOMPARE_JSON(f.core().currentCompanyData(), stored.contains("company") ? stored["company"] : stored);
}

void TestPanelController::userName_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("name");

    // First and last name are joined by one space, and the e-mail is not used while a name exists.
    QTest::newRow("nested names") << QByteArray(R"({"user":{"firstName":"Ayşe","lastName":"Kaya","email":"a@x.com"}})")
                                  << "Ayşe Kaya";
    // The surrounding blanks are cut, and a missing last name leaves no trailing space: " Ali "
    // gives "Ali".
    QTest::newRow("flat first name only") << QByteArray(R"({"firstName":" Ali ","email":"a@x.com"})") << "Ali";
    QTest::newRow("nested e-mail only") << QByteArray(R"({"user":{"email":"ayse@example.com"}})") << "ayse@example.com";
    // A first name of one blank counts as no name, so the choice between name and e-mail has to be
    // made after trimming.
    QTest::newRow("blank names fall to e-mail")
        << QByteArray(R"({"firstName":" ","lastName":"","email":"b@x.com"})") << "b@x.com";
    QTest::newRow("empty profile") << QByteArray("{}") << "Korvane Kullanıcısı";
}

void TestPanelController::userName()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, name);
    PanelFixture f;
    f.core().profile.set(Json::parse(profile.toStdString()));
    QCOMPARE(f.core().userName(), name);
}

// Rows for the two access getters: the flag and the list can each arrive under a camel-case or an
// underscore key, and malformed values must end in less access, not more.
void TestPanelController::branchAccess_data()
{
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QStringList>("allowed");

    const QStringList none;
    QTest::newRow("all branches as boolean") << QByteArray(R"({"allBranches":true})") << true << none;
    // The flag may also arrive as text, compared without regard to case; the next row shows that
    // other affirmative words do not count.
    QTest::newRow("TRUE in capitals") << QByteArray(R"({"allBranches":"TRUE"})") << true << none;
    QTest::newRow("yes is not true") << QByteArray(R"({"allBranches":"yes"})") << false << none;
    // The second spelling is read only when the first is missing. Combining the two with a logical
    // or would give this limited user all branches.
    QTest::newRow("false wins over the other spelling")
        << QByteArray(R"({"allBranches":false,"all_branches":true})") << false << none;
    QTest::newRow("other spelling when missing") << QByteArray(R"({"all_branches":true})") << true << none;
    // The blank item is dropped and the number becomes text, so three items give "b1" and "7".
    QTest::newRow("limited user") << QByteArray(R"({"allBranches":false,"allowedBranchIds":["b1"," ",7]})") << false
                                  << QStringList{"b1", "7"};
    // Trimming only decides whether an item is blank; a kept item is returned as it came, here "
    // b2 " with both blanks. The empty text and the null are dropped.
    QTest::newRow("items keep their blanks")
        << QByteArray(R"({"allowedBranchIds":[" b2 ","",null]})") << false << QStringList{" b2 "};
    QTest::newRow("other spelling of the list")
        << QByteArray(R"({"allowed_branch_ids":["b3"]})") << false << QStringList{"b3"};
    // A single text is not wrapped into a one-item list; the result is empty.
    QTest::newRow("list that is not a list") << QByteArray(R"({"allowedBranchIds":"b1"})") << false << none;
    // Before the access data is read the answer is the narrowest one: not all branches, and none
    // listed.
    QTest::newRow("nothing read yet") << QByteArray("{}") << false << none;
}

void TestPanelController::branchAccess()
{
    QFETCH(QByteArray, access);
    QFETCH(bool, allBranches);
    QFETCH(QStringList, allowed);
    PanelFixture f;
    f.core().access.set(Json::parse(access.toStdString()));
    QCOMPARE(f.core().hasAllBranchAccess(), allBranches);
    QCOMPARE(f.core().allowedBranchIds(), allowed);
}

void TestPanelController::permissionTests()
{
    PanelFixture f;
    f.core().permissions.assign({QStringLiteral("crm.account.read"), QStringLiteral("inventory.stock.read")});
    QVERIFY(f.core().hasPermission(QStringLiteral("crm.account.read")));
    QVERIFY(!f.core().hasPermission(QStringLiteral("CRM.account.read"))); // exact text only
    // A prefix of a granted key grants nothing, so keys are not treated as a hierarchy.
    QVERIFY(!f.core().hasPermission(QStringLiteral("crm.account")));
    // One match is enough; the unknown "x.read" does not spoil the result.
    QVERIFY(f.core().hasAnyPermission({QStringLiteral("x.read"), QStringLiteral("inventory.stock.read")}));
    QVERIFY(!f.core().hasAnyPermission({QStringLiteral("x.read")}));
    // An empty list matches nothing here, while canAccessModule opens a module whose permission
    // list is empty. A module check that simply passed its list to this method would close those
    // modules.
    QVERIFY(!f.core().hasAnyPermission({}));
}

// Merging has to keep two places in step: the current company and its entry in the company list.
// The test uses nested entries because their top-level id differs from the id that names the
// company.
void TestPanelController::mergeCurrentCompany()
{
    PanelFixture f;
    PanelController &p = *f.panel;
    p.core().companies.assign(
        {parsed(R"({"id":"m1","company":{"id":"c1"}})"), parsed(R"({"id":"m2","company":{"id":"c2"}})")});
    p.core().currentCompany.set(p.core().companies.get().at(1));
    // Attached after the list is filled, so the count below covers the merge alone.
    QSignalSpy companiesChanged(&p.core().companies, &ObservableBase::changed);

    // The patch carries an id of its own, which replaces the top-level "m2" with "x" but leaves
    // the nested "c2" alone.
    p.core()._mergeCurrentCompany(parsed(R"({"shortName":"Yeni","id":"x"})"));

    // Changes go to the top level, also of a nested entry; the nested id still names it.
    QCOMPARE_JSON(p.core().currentCompany.get(), parsed(R"({"id":"x","company":{"id":"c2"},"shortName":"Yeni"})"));
    QCOMPARE(p.core().currentCompanyId(), QStringLiteral("c2"));
    // The list reports one change for the whole merge, not one per changed field.
    QCOMPARE(companiesChanged.size(), 1);
    QCOMPARE_JSON(p.core().companies.get().at(0), parsed(R"({"id":"m1","company":{"id":"c1"}})"));
    // The list entry is found although its top-level id goes from "m2" to "x" in the same step; a
    // search for "x" among the old top-level ids would find nothing.
    QCOMPARE_JSON(p.core().companies.get().at(1), parsed(R"({"id":"x","company":{"id":"c2"},"shortName":"Yeni"})"));
}

void TestPanelController::moduleAccess_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("open");

    const QStringList none;
    QTest::newRow("dashboard for everyone") << "dashboard" << none << true;
    QTest::newRow("digital tool for everyone") << "subqr" << none << true;
    QTest::newRow("accounts need their key") << "cari" << none << false;
    QTest::newRow("accounts with their key") << "cari" << QStringList{"crm.account.read"} << true;
    // The stock module opens with either of two keys, as this row and the next show one at a time.
    QTest::newRow("stock with the product key") << "stok" << QStringList{"inventory.product.read"} << true;
    QTest::newRow("stock with the stock key") << "stok" << QStringList{"inventory.stock.read"} << true;
    // A manage key does not imply the read key, so a user holding only this one stays outside.
    QTest::newRow("stock with a manage key only") << "stok" << QStringList{"inventory.stock.manage"} << false;
}

void TestPanelController::moduleAccess()
{
    QFETCH(QString, key);
    QFETCH(QStringList, granted);
    QFETCH(bool, open);
    PanelFixture f;
    // The permission field is filled from a std::vector, hence the copy out of the QStringList.
    f.core().permissions.assign(std::vector<QString>(granted.cbegin(), granted.cend()));
    // The lookup returns an optional, so it is checked before it is dereferenced; a key missing
    // from the catalogue fails the test there.
    const std::optional<Json> entry = f.core().moduleByKey(key);
    QVERIFY(entry);
    QCOMPARE(f.core().canAccessModule(*entry), open);
    // An entry with an empty permission list needs nothing.
    QVERIFY(f.core().canAccessModule(parsed(R"({"key":"x","permissions":[]})")));
}

// Two lookups with different answers for an unknown key: activeModuleData falls back to the
// dashboard entry, so a screen has something to show, while moduleByKey reports that nothing was
// found.
void TestPanelController::activeModuleDataFallsBackToTheDashboard()
{
    PanelFixture f;
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    QCOMPARE(jsonText(f.core().activeModuleData()["key"]), std::string("cari"));
    f.core().activeModuleKey.set(QStringLiteral("kaldirilan"));
    QCOMPARE(jsonText(f.core().activeModuleData()["key"]), std::string("dashboard"));
    QVERIFY(!f.core().moduleByKey(QStringLiteral("kaldirilan")));
}

void TestPanelController::moduleLoaderTable()
{
    PanelFixture f;
    // The data-migration screen makes its own requests: no loader until one is registered.
    QCOMPARE(f.core().moduleLoaderFor(QStringLiteral("aktarim")), nullptr);
    QStringList ran;
    // The lambda writes to ran by reference. That holds because the task is awaited inside this
    // function, while ran still exists.
    f.core().registerModuleLoader(QStringLiteral("aktarim"), [&ran]() -> QCoro::Task<void> {
        ran.append(QStringLiteral("first"));
        co_return;
    });
    f.core().registerModuleLoader(QStringLiteral("aktarim"), [&ran]() -> QCoro::Task<void> {
        ran.append(QStringLiteral("second"));
        co_return;
    });
    // Fetched after both registrations, so the pointer stands for the final entry of the table. A
    // null pointer is the answer for a module without a loader, as checked at the top.
    const WorkspaceCore::ModuleLoader *loader = f.core().moduleLoaderFor(QStringLiteral("aktarim"));
    QVERIFY(loader);
    // Calling the loader only yields a task; awaitTask runs it to its end, so the list is complete
    // when it is compared.
    awaitTask((*loader)());
    QCOMPARE(ran, QStringList{QStringLiteral("second")}); // a later registration replaces the earlier
}

void TestPanelController::warningsAndErrorsUseUserWording_data()
{
    QTest::addColumn<bool>("error");
    QTest::newRow("warning") << false;
    QTest::newRow("error") << true;
}

// The title and the message use different capitals for the same word, "MYSOFT" and "MySoft", so
// the replacement has to ignore case and cover both texts. The two calls may differ only in the
// type of notice.
void TestPanelController::warningsAndErrorsUseUserWording()
{
    QFETCH(bool, error);
    PanelFixture f;
    const QString title = QStringLiteral("MYSOFT yanıtı");
    const QString message = QStringLiteral("Provider tarafında MySoft hatası");
    if (error)
        f.core().showError(title, message);
    else
        f.core().showMessage(title, message);

    QCOMPARE(f.notifier.notices.size(), 1);
    const Notice &shown = f.notifier.notices.front();
    QCOMPARE(shown.type, error ? NoticeType::Error : NoticeType::Warning);
    QCOMPARE(shown.title, QStringLiteral("MYS AltYapı Sağlayıcı yanıtı"));
    // The message is checked by what must be gone and what must be there, which leaves the exact
    // sentence around the replaced words open.
    QVERIFY(!shown.message.contains(QStringLiteral("mysoft"), Qt::CaseInsensitive));
    QVERIFY(!shown.message.contains(QStringLiteral("provider"), Qt::CaseInsensitive));
    QVERIFY(shown.message.contains(QStringLiteral("MYS AltYapı Sağlayıcı")));
    // Warnings and errors leave the banner alone.
    QCOMPARE(f.core().lastOperationTitle.get(), QString());
}

void TestPanelController::successBecomesTheBannerOfItsModule()
{
    PanelFixture f;
    PanelController &p = *f.panel;
    // Set before the notice, because the banner records the module that is active when the success
    // is shown.
    p.core().activeModuleKey.set(QStringLiteral("stok"));
    p.core().showSuccess(QStringLiteral("Stok Hareketi Kaydedildi"), QStringLiteral("mysoft deposuna işlendi."));

    // The notice and the banner must carry the same reworded text; here the lower-case "mysoft" is
    // replaced in both.
    QCOMPARE(f.notifier.notices, QList<Notice>{(Notice{NoticeType::Success, QStringLiteral("Stok Hareketi Kaydedildi"),
                                                       QStringLiteral("MYS AltYapı Sağlayıcı deposuna işlendi.")})});
    QCOMPARE(p.core().lastOperationTitle.get(), QStringLiteral("Stok Hareketi Kaydedildi"));
    QCOMPARE(p.core().lastOperationText.get(), QStringLiteral("MYS AltYapı Sağlayıcı deposuna işlendi."));
    QCOMPARE(p.core().lastOperationModule.get(), QStringLiteral("stok"));

    // The banner holds one operation only, so a second success overwrites the first instead of
    // queueing behind it.
    p.core().showSuccess(QStringLiteral("İkinci"), QStringLiteral("Son yazan kazanır."));
    QCOMPARE(p.core().lastOperationTitle.get(), QStringLiteral("İkinci"));

    // Clearing must empty all three fields; a module key left behind would tie an empty banner to
    // "stok".
    p.core().clearLastOperationSummary();
    QCOMPARE(p.core().lastOperationTitle.get(), QString());
    QCOMPARE(p.core().lastOperationText.get(), QString());
    QCOMPARE(p.core().lastOperationModule.get(), QString());
}

void TestPanelController::apiErrorShowsTheClientTitle()
{
    PanelFixture f;
    const ApiResult timeout = errorResult("TIMEOUT", "Sunucudan zamanında yanıt alınamadı.", 0);
    f.core().showApiError(timeout);

    // The expected notice is built with the same helpers that the client offers, so this shows
    // that the controller passes their texts on. The literal title below catches a change in the
    // helper itself.
    QCOMPARE(f.notifier.notices, QList<Notice>{(Notice{NoticeType::Error, toQString(errorTitle(timeout)),
                                                       toQString(userMessage(timeout))})});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Korvane Sunucusu Yanıt Vermedi"));
    // A timeout says nothing about the sign-in, so the user stays on the current page.
    QVERIFY(f.navigator.pages.isEmpty());
}

void TestPanelController::apiErrorNeedingSignInEndsTheSession_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("requiresLoginFlag");
    // The code alone must end the session here, since the flag is not set; the next row reaches
    // the same end with the flag set.
    QTest::newRow("revoked without the flag") << "SESSION_REVOKED" << false;
    QTest::newRow("flag on another code") << "REFRESH_TOKEN_EXPIRED" << true;
}

void TestPanelController::apiErrorNeedingSignInEndsTheSession()
{
    QFETCH(QString, code);
    QFETCH(bool, requiresLoginFlag);

    PanelFixture f;
    // Stored first so that its removal at the end of the session can be seen.
    f.storage.put(kCompanyKey, QStringLiteral("c1"));
    const ApiResult result = errorResult(toStd(code), "Oturumunuz kapatıldı.", 401, nullptr, requiresLoginFlag);
    f.core().showApiError(result);
    // The caller goes on at once; the session ends on its own.
    QVERIFY(waitUntil([&] { return !f.navigator.pages.isEmpty(); }));

    // Comparing the whole list also rules out a second move to the sign-in page.
    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    QCOMPARE(f.storage.peek(kCompanyKey), std::nullopt);
    // This one warning takes the place of the usual error notice; showing both would make the list
    // longer and fail.
    QCOMPARE(f.notifier.notices, QList<Notice>{(Notice{NoticeType::Warning, QStringLiteral("Oturum Sona Erdi"),
                                                       toQString(userMessage(result))})});
}

void TestPanelController::confirmActionAsksInOrder_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("confirmed") << true;
    QTest::newRow("dismissed") << false;
}

void TestPanelController::confirmActionAsksInOrder()
{
    QFETCH(bool, answer);
    PanelFixture f;
    // The answer must be queued before the question is asked, because awaitTask below does not
    // return until the dialog has been answered.
    f.confirmer.answers.push_back(answer);
    // The arguments are the confirm text, the message and the title, in that order. All three are
    // QString, so the compiler cannot notice a swap; the checks below do.
    const bool confirmed = awaitTask(f.core().confirmAction(QStringLiteral("Dönemi Kapat"),
                                                            QStringLiteral("Kapatılsın mı?"), QStringLiteral("Dönem")));

    QCOMPARE(confirmed, answer);
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QStringLiteral("Dönem"));
    QCOMPARE(f.confirmer.asked.front().message, QStringLiteral("Kapatılsın mı?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QStringLiteral("Dönemi Kapat"));
    // The caller passes no cancel text, so this wording has to come from confirmAction.
    QCOMPARE(f.confirmer.asked.front().cancelText, QStringLiteral("Vazgeç"));
}

void TestPanelController::syncRevisionWatcher_data()
{
    QTest::addColumn<bool>("withCompany");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("refreshes");

    // A refresh needs both a company and a connection; the first two rows each take one of them
    // away.
    QTest::newRow("no company") << false << false << 0;
    QTest::newRow("offline with company") << true << true << 0;
    QTest::newRow("online with company") << true << false << 2;
}

void TestPanelController::syncRevisionWatcher()
{
    QFETCH(bool, withCompany);
    QFETCH(bool, offline);
    QFETCH(int, refreshes);

    PanelFixture f;
    QVERIFY(f.listening);
    // Starting from 5 and not from zero lets the test tell a value that was already there from a
    // change.
    f.api->syncRevision.set(5);
    // The replies must be in place before onInit, which sends the session request.
    f.serveSession(withCompany ? Json::array({flatCompany("c1")}) : Json::array());
    f.core().onInit();
    QVERIFY(f.core().offlineSyncWorker);
    // onInit starts the session without waiting for it.
    QCOMPARE(f.core().sessionLoading.get(), true);
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); }));
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/auth/me"))), 1);
    QCOMPARE(f.core().currentCompanyId().isEmpty(), !withCompany);
    QCOMPARE(f.probe->syncRefreshes, 0); // the counter's value at the start is not a change

    f.api->isOffline.set(offline);
    f.api->syncRevision.set(6);
    f.api->syncRevision.set(7); // one refresh per change, none guarded
    // Read with no wait in between, so the refreshes have to be started within set itself. Online,
    // the steps 5 to 6 and 6 to 7 give two.
    QCOMPARE(f.probe->syncRefreshes, refreshes);
}

void TestPanelController::offlineChangeReloadsOnceBackOnline()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.core().onInit();
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); })); // no routes: the session read fails
    // The failed session read left no company, so one is set by hand; without it the watcher would
    // stay silent for that reason and the offline check would prove nothing.
    f.core().currentCompany.set(flatCompany("c1"));
    f.api->isOffline.set(true);
    f.api->syncRevision.set(1);
    // The change that arrives offline is dropped, not stored for later.
    QCOMPARE(f.probe->syncRefreshes, 0);
    f.api->isOffline.set(false);
    QCOMPARE(f.probe->syncRefreshes, 0); // coming back is not itself a delivered change
    f.api->syncRevision.set(2);
    // One and not two: the next change causes a single refresh, and the revision missed while
    // offline is not replayed.
    QCOMPARE(f.probe->syncRefreshes, 1);
}

void TestPanelController::closedControllerIgnoresSyncPasses()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.core().onInit();
    f.core().onInit(); // a second start leaves one watcher
    // Each start sends its own session read, hence two requests. Both must be over before the
    // company is set by hand, so that no late result lands on top of it.
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 2 && !f.core().sessionLoading.get(); }));
    QVERIFY(waitForClientIdle(*f.api));
    f.core().currentCompany.set(flatCompany("c1"));
    f.api->syncRevision.set(1);
    // Two watchers would have counted this single change twice.
    QCOMPARE(f.probe->syncRefreshes, 1);

    f.core().onClose();
    QVERIFY(!f.core().offlineSyncWorker);
    // The company is still set at this point, so only the released watcher can explain why the
    // count stays at one.
    f.api->syncRevision.set(2);
    QCOMPARE(f.probe->syncRefreshes, 1);
    // Nothing else is released: the fields stay.
    QCOMPARE(f.core().currentCompanyId(), QStringLiteral("c1"));
}

// A pass that ends a change in conflict is told where the user looks, under the conflict title,
// naming the record and the change; after onClose it is not.
void TestPanelController::conflictsOfAPassAreTold()
{
    PanelFixture f;
    QVERIFY(f.listening);
    f.core().onInit();
    QVERIFY(waitUntil([&] { return !f.core().sessionLoading.get(); }));
    // The session read fails without routes and may have left notices of its own; the counts below
    // must start from zero.
    f.notifier.notices.clear();
    OfflineConflict conflict;
    conflict.method = QStringLiteral("PATCH");
    conflict.path = QStringLiteral("/companies/c1/accounts/a1");
    conflict.body = Json{{"telephone", "0312 222 22 22"}, {"expectedUpdatedAt", "v1"}};
    // The record's name is only in current and the user's new telephone number only in body, so
    // the message needs both sides of the conflict.
    conflict.current = Json{{"id", "a1"}, {"accountName", "Yıldız"}, {"telephone", "0312 999 99 99"}};
    Q_EMIT f.api->changesEndedInConflict({conflict});
    // Built with the helper that the controller's text must match. The two literal checks below
    // keep the test from passing on an empty or vague text.
    const OfflineConflictNotice told = offlineConflictNotice({conflict});
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Error, QStringLiteral("Senkronizasyon Çakışması"), told.text}}));
    QVERIFY(told.text.contains(QStringLiteral("Cari hesap «Yıldız»")));
    // The number told is the one the user entered, from body, not the 0312 999 99 99 that current
    // holds.
    QVERIFY(told.text.contains(QStringLiteral("Telefon: 0312 222 22 22")));

    f.core().onClose();
    Q_EMIT f.api->changesEndedInConflict({conflict});
    QCOMPARE(f.notifier.notices.size(), 1);
}

// Closing must cope with a worker that was never created and must not start one. With a company
// set and the client online, a stray watcher would show up as a refresh on the change to 3.
void TestPanelController::closeWithoutInitDoesNothing()
{
    PanelFixture f;
    f.core().onClose();
    QVERIFY(!f.core().offlineSyncWorker);
    f.core().currentCompany.set(flatCompany("c1"));
    f.api->syncRevision.set(3);
    QCOMPARE(f.probe->syncRefreshes, 0);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelController)

} // namespace tst_panelcontroller
#include "tst_panelcontroller.moc"
