// The record search of the quick command against the local server: which kinds are asked for
// and how, how each match is labelled, the limit of 30, and that only the latest search (or
// clearing) publishes.
#include "panelWorkspaceTestSupport.h"
#include "support/testEntry.h"

namespace tst_panelsearch {

using namespace korvane;
using namespace korvane::test;

namespace {

// One read permission for each kind the search can ask for. A test that grants them all expects
// five requests, and one that grants a single key expects requests for that kind only.
const QStringList kAllKinds{"crm.account.read", "inventory.product.read", "edoc.invoice.read", "hr.employee.read",
                            "production.workorder.read"};

// The company part is fixed to c1, so a test using these routes has to open c1 through useCompany,
// or its scripted answers will not match the requests.
QString route(const char *relative) { return apiRoute(QStringLiteral("/companies/c1/") + QLatin1String(relative)); }

// Wraps the records the way the list endpoints answer: a successful envelope whose data holds them
// under "items".
ScriptedAnswer items(const Json &records)
{
    Json data = Json::object();
    data["items"] = records;
    return envelopeOk(data);
}

// `count` records of one kind: {"id": "<prefix><n>", "name": ...}.
Json records(const char *prefix, int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        // Numbering starts at 1, so records("a", 8) runs from a1 to a8 and the prefix tells which
        // kind a match came from.
        const std::string id = prefix + std::to_string(i);
        // The same text goes into the name fields of several kinds, so one builder serves
        // accounts, products, invoices, employees and work orders alike.
        list.push_back(Json{{"id", id}, {"name", id}, {"firstName", id}, {"workOrderNo", id}});
    }
    return list;
}

// Keeps the order of the matches, because the tests check their order as well as which ones are
// there.
QStringList ids(const std::vector<Json> &refs)
{
    QStringList list;
    for (const Json &ref : refs)
        list.append(toQString(jsonText(ref["id"])));
    return list;
}

} // namespace

// Qt Test runs each private slot as a test of its own and feeds it the rows of the slot with the
// same name plus "_data". Every test builds its own fixture, so no search state passes from one to
// the next.
class TestPanelSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tooShortClearsAndSendsNothing_data();
    void tooShortClearsAndSendsNothing();
    void tooLongIsRefusedAtOnce();
    void fiveKindsWithTheirQuery();
    void onlyPermittedKinds();
    void labels_data();
    void labels();
    void atMostThirtyLaterKindsCutFirst();
    void aFailedKindContributesNothing();
    void olderAnswersAreDropped();
    void clearingDropsTheSearchUnderWay();
    void openingRemembersAndOpens();
};

void TestPanelSearch::tooShortClearsAndSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    // Two characters long, but only one is left after trimming: the length that counts is that of
    // the trimmed text.
    QTest::newRow("one letter and a blank") << "a ";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("empty") << "";
}

void TestPanelSearch::tooShortClearsAndSendsNothing()
{
    QFETCH(QString, text);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), kAllKinds);
    // Leftovers of an earlier search are planted in all three published fields. Without them, a
    // search that merely returned early would pass as one that cleared.
    f.core().searchResults.assign({parsed(R"({"id":"old"})")});
    f.core().searchError.set(QStringLiteral("eski"));
    f.core().searching.set(true);
    QVERIFY(awaitTask(f.core().searchWorkspace(text)).empty());
    QVERIFY(f.core().searchResults.empty());
    QCOMPARE(f.core().searchError.get(), QString());
    QVERIFY(!f.core().searching.get());
    QVERIFY(f.server.requests().isEmpty());
}

// A pasted page of text is refused before any address is made of it, with a text that says why.
void TestPanelSearch::tooLongIsRefusedAtOnce()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), kAllKinds);
    // Anything sent would be answered with a match, so the empty result below can only come from
    // the refusal and not from an unanswered route.
    f.server.onAny(items(records("x", 1)));
    f.panel->core().searchResults.assign({parsed(R"({"id":"old"})")});
    // 1,048,576 characters, far above the 200 that the message names.
    QVERIFY(awaitTask(f.panel->core().searchWorkspace(QString(1024 * 1024, u'a'))).empty());
    QVERIFY(f.panel->core().searchResults.empty());
    QCOMPARE(f.panel->core().searchError.get(),
             QStringLiteral("Arama metni çok uzun: en fazla 200 karakterle "
                            "arayabilirsiniz. Daha kısa bir metinle tekrar deneyin."));
    QVERIFY(!f.panel->core().searching.get());
    QVERIFY(f.server.requests().isEmpty());
}

void TestPanelSearch::fiveKindsWithTheirQuery()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), kAllKinds);
    f.server.onAny(items(Json::array()));
    // The blanks around the text must not reach the server: "  ab " is asked for as q=ab.
    awaitTask(f.core().searchWorkspace(QStringLiteral("  ab ")));
    QStringList asked;
    for (const RecordedRequest &request : f.server.requests()) {
        QCOMPARE(request.method, QByteArray("GET"));
        // Compared as raw bytes, so the order of the parameters is fixed too. Each kind is asked
        // for its first 8 matches, which makes 40 the most that five kinds can bring.
        QCOMPARE(request.rawQuery, QByteArray("q=ab&limit=8&offset=0"));
        asked.append(QString::fromLatin1(request.rawPath));
    }
    // Both lists are sorted, so the order in which the five requests reach the server does not
    // matter here.
    asked.sort();
    QStringList expected{route("accounts"), route("products"), route("invoices"), route("hr/employees"),
                         route("work-orders")};
    expected.sort();
    QCOMPARE(asked, expected);
}

void TestPanelSearch::onlyPermittedKinds()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"edoc.invoice.read"});
    // There is no invoice number, so the title falls back to "Taslak Fatura". The empty status
    // adds nothing to the subtitle, not even a separator, which leaves just "Acme".
    f.server.onAny(items(parsed(R"([{"id":"i1","accountSnapshot":{"name":"Acme"},"status":""}])")));
    const std::vector<Json> found = awaitTask(f.core().searchWorkspace(QStringLiteral("ac")));
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(QString::fromLatin1(f.server.requests().front().rawPath), route("invoices"));
    QCOMPARE_JSON(
        Json(found),
        parsed(R"([{"id":"i1","type":"Fatura","moduleKey":"fatura","title":"Taslak Fatura","subtitle":"Acme"}])"));
    // The matches are both returned to the caller and published in searchResults, and the two must
    // agree.
    QCOMPARE_JSON(Json(f.core().searchResults.get()), Json(found));

    // Without any of the five permissions: an empty search, nothing asked.
    f.server.clearRequests();
    // The company stays open and only the permissions go, so what stops the requests is the
    // missing permission and not a missing company.
    f.core().permissions.clear();
    QVERIFY(awaitTask(f.core().searchWorkspace(QStringLiteral("ac"))).empty());
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!f.core().searching.get());
}

void TestPanelSearch::labels_data()
{
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected"); // title | subtitle, or "<none>" when left out

    // A blank accountName counts as missing, so the title comes from name. Code and tax number are
    // joined with a bullet in the subtitle.
    QTest::newRow("account") << "crm.account.read"
                             << R"({"id":"a1","accountName":" ","name":"Acme","code":"120.01","taxNumber":"123"})"
                             << "Acme | 120.01 • 123";
    // An identifier alone is enough to be listed: the title becomes a dash and the subtitle stays
    // empty.
    QTest::newRow("account without names") << "crm.account.read"
                                           << R"({"id":"a1"})"
                                           << "- | ";
    QTest::newRow("product") << "inventory.product.read"
                             << R"({"id":"p1","productName":"Vida","barcode":"869"})"
                             << "Vida | 869";
    QTest::newRow("invoice draft") << "edoc.invoice.read"
                                   << R"({"id":"i1","accountSnapshot":{"shortName":"Acme"},"status":"DRAFT"})"
                                   << "Taslak Fatura | Acme • Taslak";
    // A snapshot that is plain text is passed over without an error, so the match keeps its number
    // as title and has an empty subtitle.
    QTest::newRow("invoice snapshot not a map") << "edoc.invoice.read"
                                                << R"({"id":"i1","invoiceNo":"F-1","accountSnapshot":"Acme"})"
                                                << "F-1 | ";
    // employeeId is accepted in place of id. With no name given, the personnel number serves as
    // title and also appears in the subtitle.
    QTest::newRow("employee by personnel number") << "hr.employee.read"
                                                  << R"({"employeeId":"e1","personnelNo":"P-7"})"
                                                  << "P-7 | P-7";
    QTest::newRow("employee by name") << "hr.employee.read"
                                      << R"({"id":"e1","name":"Ali","surname":"Veli","department":"Satış"})"
                                      << "Ali Veli | Satış";
    // A single name part stands alone, without a blank left over from joining it to a missing
    // first name.
    QTest::newRow("employee last name only") << "hr.employee.read"
                                             << R"({"id":"e1","lastName":"Veli"})"
                                             << "Veli | ";
    // Statuses in words, as the module shows them; a code outside the table stays as given.
    QTest::newRow("work order") << "production.workorder.read"
                                << R"({"workOrderId":"w1","status":"IN_PROGRESS","note":"acil"})"
                                << "İş Emri | Üretimde • acil";
    QTest::newRow("work order in an unknown status") << "production.workorder.read"
                                                     << R"({"workOrderId":"w1","status":"OPEN","note":"acil"})"
                                                     << "İş Emri | OPEN • acil";
    // A match without an identifier is dropped from the results even though it has a usable name.
    QTest::newRow("without an identifier") << "crm.account.read"
                                           << R"({"name":"Acme"})"
                                           << "<none>";
    // The identifier is trimmed before it is judged, and a lone dash counts as none.
    QTest::newRow("identifier a dash") << "crm.account.read"
                                       << R"({"id":" - ","name":"Acme"})"
                                       << "<none>";
}

void TestPanelSearch::labels()
{
    QFETCH(QString, permission);
    QFETCH(QString, record);
    QFETCH(QString, expected);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {permission});
    f.server.onAny(items(Json::array({Json::parse(record.toStdString())})));
    const std::vector<Json> found = awaitTask(f.core().searchWorkspace(QStringLiteral("ab")));
    if (expected == QLatin1String("<none>")) {
        QVERIFY2(found.empty(), Json(found).dump().c_str());
        return;
    }
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(toQString(jsonText(found[0]["title"])) + QStringLiteral(" | ") + toQString(jsonText(found[0]["subtitle"])),
             expected);
}

void TestPanelSearch::atMostThirtyLaterKindsCutFirst()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), kAllKinds);
    // Five kinds with 8 matches each make 40. The first three fill 24 places, employees get the
    // remaining 6 of the 30, and work orders get none.
    f.server.on("GET", route("accounts"), items(records("a", 8)));
    f.server.on("GET", route("products"), items(records("p", 8)));
    f.server.on("GET", route("invoices"), items(records("i", 8)));
    f.server.on("GET", route("hr/employees"), items(records("e", 8)));
    f.server.on("GET", route("work-orders"), items(records("w", 8)));
    const std::vector<Json> found = awaitTask(f.core().searchWorkspace(QStringLiteral("ab")));
    QCOMPARE(found.size(), std::size_t(30));
    const QStringList list = ids(found);
    QCOMPARE(list.mid(0, 8), (QStringList{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}));
    QCOMPARE(list.filter(QRegularExpression(QStringLiteral("^e"))).size(), 6);
    QVERIFY(list.filter(QRegularExpression(QStringLiteral("^w"))).isEmpty());
    // Index 29 is the last place kept, and it belongs to an employee, the kind at which the limit
    // cuts.
    QCOMPARE(jsonText(found[29]["type"]), std::string("Personel"));
}

void TestPanelSearch::aFailedKindContributesNothing()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.product.read"});
    f.server.on("GET", route("accounts"), envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetki yok.")));
    f.server.on("GET", route("products"), items(records("p", 2)));
    const std::vector<Json> found = awaitTask(f.core().searchWorkspace(QStringLiteral("ab")));
    QCOMPARE(ids(found), (QStringList{"p1", "p2"}));
    // One refused kind is passed over silently: neither the search error nor a notice mentions it
    // while the other kinds still deliver.
    QCOMPARE(f.core().searchError.get(), QString());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelSearch::olderAnswersAreDropped()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    ScriptedAnswer slow = items(records("old", 1));
    // The tag only names the held answer for heldCount and release. It happens to equal the search
    // text but is not matched against it.
    slow.holdTag = QStringLiteral("ab");
    // Both answers are scripted for the same route: the first request gets the held one and the
    // second gets "new1".
    f.server.on("GET", route("accounts"), slow);
    f.server.on("GET", route("accounts"), items(records("new", 1)));

    auto first = f.core().searchWorkspace(QStringLiteral("ab"));
    // The first request must have arrived before the second search starts, otherwise the second
    // search could take the held answer.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("ab")) == 1; }));
    const std::vector<Json> second = awaitTask(f.core().searchWorkspace(QStringLiteral("abc")));
    QCOMPARE(ids(second), QStringList{"new1"});

    // Released only after the newer search has finished, so the older answer is the last to arrive
    // and would overwrite the newer one if it were published.
    f.server.release(QStringLiteral("ab"));
    // The older search still completes, but returns nothing although its answer held a match.
    QVERIFY(awaitTask(std::move(first)).empty());
    QCOMPARE(ids(f.core().searchResults.get()), QStringList{"new1"});
    QVERIFY(!f.core().searching.get());
}

void TestPanelSearch::clearingDropsTheSearchUnderWay()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    // Three matches are on their way, so an answer that was published after the clearing would
    // show up in searchResults.
    ScriptedAnswer slow = items(records("a", 3));
    slow.holdTag = QStringLiteral("slow");
    f.server.onAny(slow);
    auto search = f.core().searchWorkspace(QStringLiteral("ab"));
    // Clearing has to happen while the request is really out. Before that there would be no late
    // answer to drop.
    QVERIFY(waitUntil([&] { return f.server.heldCount() == 1; }));
    QVERIFY(f.core().searching.get());
    f.core().clearWorkspaceSearch();
    QVERIFY(!f.core().searching.get());
    f.server.releaseAll();
    QVERIFY(awaitTask(std::move(search)).empty());
    QVERIFY(f.core().searchResults.empty());
    QVERIFY(!f.core().searching.get());
}

void TestPanelSearch::openingRemembersAndOpens()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"crm.account.read"});
    f.server.onAny(items(Json::array()));

    // Without a module nothing opens; the record cannot stand among the recent ones either,
    // since a recent record needs its module.
    awaitTask(f.core().openSearchResult(parsed(R"({"id":"x1","type":"Kayıt","moduleKey":"","title":"Serbest"})")));
    // The active module is still the initial one, the dashboard.
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QVERIFY(f.core().recentEntities.empty());
    QVERIFY(f.server.requests().isEmpty());

    awaitTask(f.core().openSearchResult(
        parsed(R"({"id":"a1","type":"Cari","moduleKey":"cari","title":"Acme","subtitle":"120.01"})")));
    QCOMPARE(f.core().activeModuleKey.get(), QStringLiteral("cari"));
    // The stored entry also carries companyId c1, which the search result does not have: it is
    // taken from the open company.
    QCOMPARE_JSON(
        f.core().recentEntities.get().front(),
        parsed(R"({"moduleKey":"cari","id":"a1","companyId":"c1","title":"Acme","subtitle":"120.01","type":"Cari"})"));
    QCOMPARE(texts(f.core().recentModuleKeys.get()), QStringList{"cari"});
}

KORVANE_TEST_GUILESS_MAIN(TestPanelSearch)

} // namespace tst_panelsearch
#include "tst_panelsearch.moc"
