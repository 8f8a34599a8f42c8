// The setup guide: which steps a user sees, the progress without the optional team step, the
// name rule of the company step, the dismissal per user and company, and the preparation that
// loads the lists behind the steps.
#include "panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

namespace tst_panelsetupguide {

using namespace korvane;
using namespace korvane::test;

namespace {

// One permission for each of the seven steps. Two tests lean on that count: one lists the seven
// steps by module, the other expects seven requests from a full preparation, so a change here
// reaches both.
const QStringList kEveryStep{"company.read",           "branch.read",       "inventory.stock.read", "crm.account.read",
                             "inventory.product.read", "edoc.invoice.read", "company.member.read"};

// Cuts each step down to its module key, so one list comparison checks which steps are present and
// in which order.
QStringList stepModules(const std::vector<Json> &steps)
{
    QStringList keys;
    for (const Json &step : steps)
        keys.append(toQString(jsonText(step["moduleKey"])));
    return keys;
}

// Only the number of records matters to the callers; the ids run from "0" upwards merely to keep
// them distinct.
std::vector<Json> rows(int count)
{
    std::vector<Json> list;
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", std::to_string(i)}});
    return list;
}

// Callers grant a single permission, which puts the step under test at the front. The empty check
// comes first because front() on an empty vector is undefined; a guide without steps counts as not
// complete.
bool firstStepComplete(const PanelController &p)
{
    const std::vector<Json> steps = p.core().setupGuideSteps();
    return !steps.empty() && steps.front()["complete"] == Json(true);
}

} // namespace

class TestPanelSetupGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepsFollowPermissions();
    // Qt Test pairs a slot with its data by name, so progress and progress_data must be renamed
    // together, as must companyStepName and companyStepName_data.
    void progress_data();
    void progress();
    void teamStepNeedsASecondUser();
    void companyStepName_data();
    void companyStepName();
    void dismissalPerCompanyAndUser();
    void dismissalWithoutCompanyOnlyInMemory();
    void unreadableDismissalCountsAsNotDismissed();
    void preparationLoadsThePermittedLists();
    void aSecondPreparationWhileOneRunsDoesNothing();
};

void TestPanelSetupGuide::stepsFollowPermissions()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.product.read"});
    QCOMPARE(stepModules(f.core().setupGuideSteps()), (QStringList{"cari", "stok"}));
    // One account and three products complete both visible steps, 2 of 2. The steps hidden by
    // missing permissions do not enter the divisor, otherwise the result would stay below 1.
    f.core().accounts.assign(rows(1));
    f.core().products.assign(rows(3));
    QCOMPARE(f.core().setupGuideProgress(), 1.0);

    f.useCompany(QStringLiteral("c1"), kEveryStep);
    const std::vector<Json> steps = f.core().setupGuideSteps();
    QCOMPARE(stepModules(steps), (QStringList{"firma", "sube", "depo", "cari", "stok", "fatura", "personel"}));
    // The whole record is compared, so a change of wording, permission or flag in the team step
    // has to be repeated here.
    QCOMPARE_JSON(steps.back(), parsed(R"({"title":"Ekip arkadaşınızı ekleyin",
        "text":"İsteğe bağlı: Firma kullanıcılarını ekleyip görevlerine göre yetkilendirin.",
        "moduleKey":"personel","complete":false,"permission":"company.member.read","optional":true})"));
    // A required step leaves the key out altogether rather than carrying it as false.
    QVERIFY(!steps.front().contains("optional"));
}

void TestPanelSetupGuide::progress_data()
{
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<QStringList>("filled"); // lists that hold records
    QTest::addColumn<double>("expected");

    // Six required steps are visible. Branches, warehouses and accounts are done, while company,
    // products and invoices are open: 3 / 6 = 0.5.
    QTest::newRow("three of six") << kEveryStep << QStringList{"branches", "warehouses", "accounts"} << 0.5;
    // Two members complete the team step, yet it enters neither side of the fraction. Counting it
    // would give 4 / 7 instead of 3 / 6.
    QTest::newRow("the team step does not count")
        << kEveryStep << QStringList{"branches", "warehouses", "accounts", "members"} << 0.5;
    // With no required step to divide by, the progress is 0 even though the optional step is
    // complete.
    QTest::newRow("only the optional step visible")
        << QStringList{"company.member.read"} << QStringList{"members"} << 0.0;
    QTest::newRow("nothing visible") << QStringList{} << QStringList{} << 0.0;
    // The invoice step is done and the branch step is open, so 1 / 2.
    QTest::newRow("invoices alone") << QStringList{"edoc.invoice.read", "branch.read"} << QStringList{"invoices"}
                                    << 0.5;
}

void TestPanelSetupGuide::progress()
{
    QFETCH(QStringList, granted);
    QFETCH(QStringList, filled);
    QFETCH(double, expected);
    WorkspaceFixture f;
    f.core().currentCompany.set(parsed(R"({"id":"c1","legalName":""})")); // the company step stays open
    f.core().permissions.assign(std::vector<QString>(granted.cbegin(), granted.cend()));
    const std::map<QString, ObservableList<Json> *> lists{{"branches", &f.core().branches},
                                                          {"warehouses", &f.core().warehouses},
                                                          {"accounts", &f.core().accounts},
                                                          {"products", &f.core().products},
                                                          {"invoices", &f.core().invoices},
                                                          {"members", &f.core().members}};
    // Two records also satisfy the team step, which one would not. A list name missing from the
    // map makes at() throw, so a misspelt row cannot pass unnoticed.
    for (const QString &name : filled)
        lists.at(name)->assign(rows(2));
    QCOMPARE(f.core().setupGuideProgress(), expected);
}

void TestPanelSetupGuide::teamStepNeedsASecondUser()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"company.member.read"});
    // One record is enough for the accounts step, but a single member leaves the team step open.
    f.core().members.assign(rows(1));
    QVERIFY(!firstStepComplete(*f.panel));
    f.core().members.assign(rows(2));
    QVERIFY(firstStepComplete(*f.panel));
}

// The rows fix the order of choice: a filled detail is used before the company record, then the
// legal name before the short name. Only a missing or null legal name passes the choice on, and
// the chosen text must hold more than blanks.
void TestPanelSetupGuide::companyStepName_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("complete");

    QTest::newRow("short name when there is no legal name") << "{}"
                                                            << R"({"id":"c1","shortName":"Acme"})" << true;
    QTest::newRow("null legal name gives way") << "{}"
                                               << R"({"id":"c1","legalName":null,"shortName":"Acme"})" << true;
    // The two blanks are still chosen as the name, so "Acme" is never reached and the step stays
    // open.
    QTest::newRow("blank legal name does not") << "{}"
                                               << R"({"id":"c1","legalName":"  ","shortName":"Acme"})" << false;
    QTest::newRow("nested company record") << "{}"
                                           << R"({"id":"m1","company":{"id":"c1","legalName":"Acme A.Ş."}})" << true;
    // The detail holds an id but no name. Since it is not empty it replaces the company record,
    // and the short name there does not help.
    QTest::newRow("a loaded detail wins") << R"({"id":"c1"})"
                                          << R"({"id":"c1","shortName":"Acme"})" << false;
    QTest::newRow("detail with a legal name") << R"({"legalName":"Acme A.Ş."})"
                                              << R"({"id":"c1"})" << true;
    QTest::newRow("numbers are names too") << "{}"
                                           << R"({"id":"c1","shortName":7})" << true;
}

void TestPanelSetupGuide::companyStepName()
{
    QFETCH(QString, detail);
    QFETCH(QString, company);
    QFETCH(bool, complete);
    WorkspaceFixture f;
    f.core().currentCompany.set(Json::parse(company.toStdString()));
    f.core().companyDetail.set(Json::parse(detail.toStdString()));
    f.core().permissions.assign({QStringLiteral("company.read")});
    QCOMPARE(firstStepComplete(*f.panel), complete);
}

void TestPanelSetupGuide::dismissalPerCompanyAndUser()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("A"));
    awaitTask(f.core().loadSetupGuidePreference());
    QVERIFY(!f.core().setupGuideDismissed.get());
    awaitTask(f.core().dismissSetupGuide());
    QVERIFY(f.core().setupGuideDismissed.get());
    // The key carries both the user and the company, here u1 and A, which keeps dismissals apart.
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_ui_v1_u1_setup_A")), std::optional<QString>(QStringLiteral("1")));

    f.useCompany(QStringLiteral("B"));
    awaitTask(f.core().loadSetupGuidePreference());
    // The flag was still true from company A, so loading has to reset it when B has no stored
    // entry.
    QVERIFY(!f.core().setupGuideDismissed.get());
    f.useCompany(QStringLiteral("A"));
    awaitTask(f.core().loadSetupGuidePreference());
    QVERIFY(f.core().setupGuideDismissed.get());

    // Another user of this computer still gets the guide in A.
    auto other = f.makePanel();
    other->core().profile.set(parsed(R"({"user":{"id":"u2"}})"));
    other->core().currentCompany.set(flatCompany(QStringLiteral("A")));
    // Set to true beforehand, so that the false below can only come from loading the preference of
    // u2.
    other->core().setupGuideDismissed.set(true);
    awaitTask(other->core().loadSetupGuidePreference());
    QVERIFY(!other->core().setupGuideDismissed.get());

    awaitTask(f.core().showSetupGuideAgain());
    QVERIFY(!f.core().setupGuideDismissed.get());
    // Showing the guide again removes the entry instead of storing a different value.
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_ui_v1_u1_setup_A")));

    // Only "1" means dismissed.
    f.storage.put(QStringLiteral("korvane_ui_v1_u1_setup_A"), QStringLiteral("true"));
    awaitTask(f.core().loadSetupGuidePreference());
    QVERIFY(!f.core().setupGuideDismissed.get());
}

// Without a company the dismissal touches no storage: it sets the flag, and the next load clears
// it again without a read.
void TestPanelSetupGuide::dismissalWithoutCompanyOnlyInMemory()
{
    WorkspaceFixture f;
    awaitTask(f.core().dismissSetupGuide());
    QVERIFY(f.core().setupGuideDismissed.get());
    QCOMPARE(f.storage.writesStarted, 0);
    awaitTask(f.core().loadSetupGuidePreference());
    QVERIFY(!f.core().setupGuideDismissed.get());
    QCOMPARE(f.storage.reads, 0);
}

void TestPanelSetupGuide::unreadableDismissalCountsAsNotDismissed()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("A"));
    // The stored value would mean dismissed and the flag starts as true, so the false below shows
    // that a failed read falls back to showing the guide. The user gets no notice about it.
    f.storage.put(QStringLiteral("korvane_ui_v1_u1_setup_A"), QStringLiteral("1"));
    f.storage.failReads = true;
    f.core().setupGuideDismissed.set(true);
    awaitTask(f.core().loadSetupGuidePreference());
    QVERIFY(!f.core().setupGuideDismissed.get());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelSetupGuide::preparationLoadsThePermittedLists()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"branch.read", "crm.account.read", "company.member.read"});
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/branches")),
                envelopeOk(parsed(R"({"items":[{"id":"b1"}]})")));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeOk(parsed(R"({"items":[{"id":"a1"}],"pagination":{"total":1,"hasMore":false}})")));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/members")),
                envelopeOk(parsed(R"({"items":[{"id":"m1"},{"id":"m2"}]})")));
    awaitTask(f.core().prepareSetupGuide());

    // The requests are reduced to their last path part and sorted, because the test does not
    // depend on the order in which the lists are asked for.
    QStringList asked;
    for (const RecordedRequest &request : f.server.requests())
        asked.append(QString::fromLatin1(request.rawPath).remove(kApiPath + QStringLiteral("/companies/c1/")));
    asked.sort();
    QCOMPARE(asked, (QStringList{"accounts", "branches", "members"}));
    QVERIFY(f.core().setupGuidePrepared.get());
    QVERIFY(!f.core().setupGuidePreparing.get());
    // One branch and one account complete both required steps, 2 / 2. The team step, last in the
    // guide, is checked separately and needs both m1 and m2.
    QCOMPARE(f.core().setupGuideProgress(), 1.0);
    QVERIFY(f.core().setupGuideSteps().back()["complete"] == Json(true));

    // Nothing without a company.
    WorkspaceFixture none;
    awaitTask(none.panel->core().prepareSetupGuide());
    QVERIFY(none.server.requests().isEmpty());
    // A call without a company ends without marking the guide as prepared.
    QVERIFY(!none.panel->core().setupGuidePrepared.get());
}

void TestPanelSetupGuide::aSecondPreparationWhileOneRunsDoesNothing()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), kEveryStep);
    ScriptedAnswer held = envelopeOk(parsed(R"({"items":[]})"));
    // Every answer is held back under this tag, which keeps the first preparation running for as
    // long as the test needs it.
    held.holdTag = QStringLiteral("lists");
    f.server.onAny(held);
    // The task is kept and not awaited here, since it cannot finish before the held answers are
    // released.
    auto first = f.core().prepareSetupGuide();
    // Started together: as many as the client runs at once are waiting.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("lists")) >= 6; }));
    QVERIFY(f.core().setupGuidePreparing.get());
    // This returns while the first preparation is still waiting for its answers, so it neither
    // joins that one nor loads anything itself.
    awaitTask(f.core().prepareSetupGuide());

    // The route must change before the release. Of seven reads only six need be waiting by now,
    // and one sent later would otherwise meet the holding route and never be answered.
    f.server.clearRoutes();
    f.server.onAny(envelopeOk(parsed(R"({"items":[]})")));
    f.server.releaseAll();
    awaitTask(std::move(first));
    // The seven reads of the first preparation, none of a second.
    QCOMPARE(f.server.requests().size(), 7);
    QVERIFY(f.core().setupGuidePrepared.get());
    QVERIFY(!f.core().setupGuidePreparing.get());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelSetupGuide)

} // namespace tst_panelsetupguide
#include "tst_panelsetupguide.moc"
