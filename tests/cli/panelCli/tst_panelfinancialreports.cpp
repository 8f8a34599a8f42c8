// The financial reports screen's operations against the local server: the general ledger of
// one account (query, path, blank account, right, failure, the latest choice keeping the
// ledger), the report snapshot (body, notice, refusal, outbox), and overlapping refreshes.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelfinancialreports {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths are written here without the API prefix, the form requestLines() is compared in;
// apiRoute() gives the full path that routes are registered under and rawPath is checked against.
const QString kReports = QStringLiteral("/companies/c1/accounting/reports/");
// Ends in a slash because the account identifier, or the route's wildcard, is appended directly.
const QString kLedger = kReports + QStringLiteral("general-ledger/");
const QString kSnapshots = kReports + QStringLiteral("snapshots");

const QStringList kReportReader = {QStringLiteral("accounting.report.read")};

// Copies the list through its iterator range because the permission store is assigned from a
// std::vector.
void grant(ChangesFixture &f, const QStringList &keys)
{
    f.core().permissions.assign(std::vector<QString>(keys.cbegin(), keys.cend()));
}

// The account code is the mark that tells ledgers apart: in the overlap tests 100 is the late
// answer and 120 the one that must stay.
Json ledgerOf(const char *code) { return Json{{"account", {{"code", code}}}, {"items", Json::array()}}; }

// Takes the answer by value, so the caller's own copy stays unheld and can still be scripted for
// other routes.
ScriptedAnswer held(ScriptedAnswer answer, const QString &tag)
{
    // The same tag is later given to heldCount() to see that the request has arrived, and to
    // release() to let the answer go.
    answer.holdTag = tag;
    return answer;
}

} // namespace

// Each slot builds its own ChangesFixture, so no state passes from one test to the next. Qt Test
// runs the private slots and feeds each one from the slot of the same name ending in _data, which
// is why the names must stay paired.
class TestPanelFinancialReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ledgerRequest_data();
    void ledgerRequest();
    void ledgerBlankAccountEmptiesWithoutRequest();
    void ledgerNeedsReportRight();
    void ledgerFailureEmptiesAndShowsError();
    void ledgerLatestChoiceWins();
    void ledgerClearedWhileReading();
    void snapshotBody_data();
    void snapshotBody();
    void snapshotRefused();
    void snapshotQueuedOffline();
    void reportsLatestRefreshWins();
    void companyLeftWhileReading();
};

void TestPanelFinancialReports::ledgerRequest_data()
{
    // Column names must match the QFETCH names in ledgerRequest(). The last column is the whole
    // request line, so the order of the query parameters is fixed too.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("line");

    // Paging goes out even when nothing else is chosen; blank dates and a blank branch add no
    // parameter.
    QTest::newRow("no range, no branch") << "a1"
                                         << ""
                                         << ""
                                         << ""
                                         << "GET /companies/c1/accounting/reports/general-ledger/a1?limit=500&offset=0";
    // Blanks around the account, the branch and the start date are cut: " b2 " becomes
    // branchId=b2, placed after both dates.
    QTest::newRow("range and branch, trimmed")
        << " a1 "
        << " b2 "
        << " 2026-01-01 "
        << "2026-03-05"
        << "GET /companies/c1/accounting/reports/general-ledger/a1?limit=500&offset=0&from=2026-01-01&to=2026-03-05"
           "&branchId=b2";
    // Three spaces trim to nothing, so "to" is dropped while "from" still goes out: one end of the
    // range may stand alone.
    QTest::newRow("blank end left out")
        << "a1"
        << ""
        << "2026-01-01"
        << "   "
        << "GET /companies/c1/accounting/reports/general-ledger/a1?limit=500&offset=0&from=2026-01-01";
    // An identifier from the chart stays one path segment.
    QTest::newRow("identifier with separators")
        << "../a/1?x"
        << ""
        << ""
        << ""
        << "GET /companies/c1/accounting/reports/general-ledger/..%2Fa%2F1%3Fx?limit=500&offset=0";
}

void TestPanelFinancialReports::ledgerRequest()
{
    QFETCH(QString, account);
    QFETCH(QString, branch);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, line);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // The wildcard lets one route serve the different accounts of the rows; the exact path is
    // judged by requestLines() below.
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("*")), envelopeOk(ledgerOf("120")));

    awaitTask(f.finance().loadGeneralLedger(account, branch, from, to));

    // Comparing with a one-element list also proves that the ledger was read by a single request.
    QCOMPARE(f.requestLines(), QStringList{line});
    QCOMPARE_JSON(f.finance().generalLedger.get(), ledgerOf("120"));
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelFinancialReports::ledgerBlankAccountEmptiesWithoutRequest()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // Filled beforehand, so that an empty ledger at the end proves it was cleared and not merely
    // never loaded.
    f.finance().generalLedger.set(ledgerOf("120"));

    // A start date is given on purpose: a range without an account must still send nothing.
    awaitTask(f.finance().loadGeneralLedger(QStringLiteral("  "), QString(), QStringLiteral("2026-01-01"), QString()));

    QCOMPARE_JSON(f.finance().generalLedger.get(), Json::object());
    QVERIFY(f.server.requests().isEmpty());
}

void TestPanelFinancialReports::ledgerNeedsReportRight()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // The general accounting right is not enough; the ledger asks for accounting.report.read.
    grant(f, {QStringLiteral("accounting.read")});
    f.finance().generalLedger.set(ledgerOf("120"));

    awaitTask(f.finance().loadGeneralLedger(QStringLiteral("a1"), QString(), QString(), QString()));

    // Without the right the call leaves the ledger as it was, unlike a blank account, which
    // empties it.
    QCOMPARE_JSON(f.finance().generalLedger.get(), ledgerOf("120"));
    QVERIFY(f.server.requests().isEmpty());
}

void TestPanelFinancialReports::ledgerFailureEmptiesAndShowsError()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // Stands for a ledger shown earlier. If it survived the failed read, it would be on screen
    // under an account it does not belong to.
    f.finance().generalLedger.set(ledgerOf("120"));
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("a1")),
                envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Hesap bulunamadı.")));

    awaitTask(f.finance().loadGeneralLedger(QStringLiteral("a1"), QString(), QString(), QString()));

    QCOMPARE_JSON(f.finance().generalLedger.get(), Json::object());
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

void TestPanelFinancialReports::ledgerLatestChoiceWins()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // The held answer carries another code than the second one, so the final comparison shows
    // which of the two was kept.
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("a1")), held(envelopeOk(ledgerOf("100")), "first"));
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("a2")), envelopeOk(ledgerOf("120")));

    // The first account's ledger is still on its way when the user picks the second.
    QCoro::Task<void> first = f.finance().loadGeneralLedger(QStringLiteral("a1"), QString(), QString(), QString());
    // The second choice must start only after the first request is at the server; otherwise the
    // two reads might not overlap in the intended order.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("first")) == 1; }));
    awaitTask(f.finance().loadGeneralLedger(QStringLiteral("a2"), QString(), QString(), QString()));
    // Checked before the release as well: the second ledger appears without waiting for the first
    // read to end.
    QCOMPARE_JSON(f.finance().generalLedger.get(), ledgerOf("120"));

    f.server.release(QStringLiteral("first"));
    // Awaited to its end so that the late answer has been handled before the last check; otherwise
    // the check could pass too early. The task is moved because QCoro tasks cannot be copied.
    awaitTask(std::move(first));
    QCOMPARE_JSON(f.finance().generalLedger.get(), ledgerOf("120"));
}

void TestPanelFinancialReports::ledgerClearedWhileReading()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("a1")), held(envelopeOk(ledgerOf("100")), "late"));

    QCoro::Task<void> late = f.finance().loadGeneralLedger(QStringLiteral("a1"), QString(), QString(), QString());
    // Clearing before the request has reached the server would not test an answer that arrives
    // late.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("late")) == 1; }));
    // "Hesap seçin" chosen meanwhile: the late answer must not bring the ledger back.
    f.finance().clearGeneralLedger();
    f.server.release(QStringLiteral("late"));
    awaitTask(std::move(late));

    // Clearing counts as a newer choice, so the ledger of code 100 is dropped although its read
    // succeeded.
    QCOMPARE_JSON(f.finance().generalLedger.get(), Json::object());
}

void TestPanelFinancialReports::snapshotBody_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("body");

    // No branch means the branchId key is absent, not null or an empty string.
    QTest::newRow("default range, every branch")
        << "PROFIT_LOSS"
        << ""
        << "2026-01-01"
        << "2026-03-05" << QByteArray(R"({"reportType":"PROFIT_LOSS","from":"2026-01-01","to":"2026-03-05"})");
    QTest::newRow("one branch, trimmed")
        << "CASH_FLOW"
        << " b2 "
        << " 2026-01-01 "
        << " 2026-03-05 "
        << QByteArray(R"({"reportType":"CASH_FLOW","from":"2026-01-01","to":"2026-03-05","branchId":"b2"})");
    // Only reportType is left when the dates and the branch are blank, including those made of
    // spaces.
    QTest::newRow("blank range left out") << "VAT_SUMMARY"
                                          << "  "
                                          << " "
                                          << "" << QByteArray(R"({"reportType":"VAT_SUMMARY"})");
}

void TestPanelFinancialReports::snapshotBody()
{
    QFETCH(QString, type);
    QFETCH(QString, branch);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // A 201 answer must count as success just as a 200 does.
    f.server.on("POST", apiRoute(kSnapshots), envelopeOk(Json{{"id", "s1"}}, {}, 201));

    QVERIFY(awaitTask(f.finance().createFinancialReportSnapshot(type, branch, from, to)));

    QCOMPARE(f.server.requests().size(), 1);
    const RecordedRequest post = f.server.requests().front();
    QCOMPARE(QString::fromLatin1(post.method), QStringLiteral("POST"));
    QCOMPARE(QString::fromLatin1(post.rawPath), apiRoute(kSnapshots));
    // Both sides are parsed, so the key order of the body does not matter here, while an extra or
    // a lacking key does.
    QCOMPARE_JSON(post.json(), Json::parse(body.toStdString()));
    QVERIFY(!post.header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices,
             QList<Notice>(
                 {{NoticeType::Success, QStringLiteral("Rapor Anlık Görüntüsü Kaydedildi"),
                   QStringLiteral("Bu raporun mevcut hali değiştirilemez bir referans olarak kaydedildi.")}}));
    // Nothing on screen changed: nothing is reloaded.
    QVERIFY(waitForClientIdle(*f.api));
    // Counted again once the client is idle, since a reload started after the change would not
    // show in the first count.
    QCOMPARE(f.server.requests().size(), 1);
}

void TestPanelFinancialReports::snapshotRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    f.server.on("POST", apiRoute(kSnapshots),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tarih aralığı geçersiz.")));

    // The range runs backwards, from 5 March to 1 January. The scripted 422 must come back as
    // false and one error notice.
    QVERIFY(!awaitTask(f.finance().createFinancialReportSnapshot(QStringLiteral("TRIAL_BALANCE"), QString(),
                                                                 QStringLiteral("2026-03-05"),
                                                                 QStringLiteral("2026-01-01"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

void TestPanelFinancialReports::snapshotQueuedOffline()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    f.goOffline();

    // True here means the snapshot was accepted into the outbox, not that the server has it.
    QVERIFY(awaitTask(f.finance().createFinancialReportSnapshot(QStringLiteral("BALANCE_SHEET"), QString(),
                                                                QStringLiteral("2026-01-01"),
                                                                QStringLiteral("2026-03-05"))));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    // The queued body must have the same shape as the one sent online, because it is what a later
    // replay has to work from.
    QCOMPARE_JSON(f.firstOutboxBody(),
                  Json::parse(R"({"reportType":"BALANCE_SHEET","from":"2026-01-01","to":"2026-03-05"})"));
}

void TestPanelFinancialReports::reportsLatestRefreshWins()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // The first refresh (whole history) has one report answer late; the second (this year)
    // answers at once.
    for (const char *name :
         {"financial-summary", "profit-loss", "balance-sheet", "trial-balance", "vat-summary", "cash-flow"}) {
        const QString route = apiRoute(kReports + QLatin1String(name));
        const ScriptedAnswer old = envelopeOk(Json{{"range", "all"}});
        // A route's answers are used up in order: the first refresh gets "all", the second "year".
        // Only profit-loss is held, so the other five reports of the first refresh can finish.
        f.server.on("GET", route, QLatin1String(name) == QLatin1String("profit-loss") ? held(old, "old") : old);
        f.server.on("GET", route, envelopeOk(Json{{"range", "year"}}));
    }

    QCoro::Task<void> old = f.finance().loadFinancialReports();
    // Six requests, one per report, must have arrived before the second refresh starts; otherwise
    // that refresh could take an answer meant for the first.
    QVERIFY(
        waitUntil([&] { return f.server.heldCount(QStringLiteral("old")) == 1 && f.server.requests().size() == 6; }));
    awaitTask(f.finance().loadFinancialReports(QStringLiteral("2026-01-01"), QStringLiteral("2026-03-05")));
    // The flag is already down while the first refresh is still held: it follows the latest
    // refresh, not any that is open.
    QVERIFY(!f.finance().financialReportsLoading.get());
    // The round brackets around the braces keep the comma from splitting the macro's arguments;
    // braces alone would not.
    QCOMPARE_JSON(f.finance().reportProfitLoss.get(), Json({{"range", "year"}}));

    f.server.release(QStringLiteral("old"));
    awaitTask(std::move(old));
    QCOMPARE_JSON(f.finance().reportProfitLoss.get(), Json({{"range", "year"}}));
    QCOMPARE_JSON(f.finance().reportCashFlow.get(), Json({{"range", "year"}}));
    // The end of the outdated refresh must not raise the loading flag again.
    QVERIFY(!f.finance().financialReportsLoading.get());
}

// Answers for the company the user has left never fill the next company's screen.
void TestPanelFinancialReports::companyLeftWhileReading()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, kReportReader);
    // One report and the ledger are late; the rest of the reports have answered.
    for (const char *name :
         {"financial-summary", "profit-loss", "balance-sheet", "trial-balance", "vat-summary", "cash-flow"}) {
        const ScriptedAnswer answer = envelopeOk(Json{{"company", "c1"}});
        f.server.on("GET", apiRoute(kReports + QLatin1String(name)),
                    QLatin1String(name) == QLatin1String("profit-loss") ? held(answer, "old") : answer);
    }
    // Shares the tag "old" with profit-loss, so one release frees both answers and the held count
    // reaches 2.
    f.server.on("GET", apiRoute(kLedger + QStringLiteral("a1")), held(envelopeOk(ledgerOf("100")), "old"));

    QCoro::Task<void> reports = f.finance().loadFinancialReports();
    QCoro::Task<void> ledger = f.finance().loadGeneralLedger(QStringLiteral("a1"), QString(), QString(), QString());
    // Seven requests are the six reports and the ledger. All must be under way before the
    // company's data is cleared.
    QVERIFY(
        waitUntil([&] { return f.server.heldCount(QStringLiteral("old")) == 2 && f.server.requests().size() == 7; }));
    // Comes before the release, so both held answers arrive after the data they were meant for is
    // gone.
    f.core().clearCompanyData();
    f.server.release(QStringLiteral("old"));
    awaitTask(std::move(reports));
    awaitTask(std::move(ledger));

    QCOMPARE_JSON(f.finance().reportProfitLoss.get(), Json::object());
    // The summary was not held, so its answer may have come before the clearing. It must be empty
    // too, whether it was shown and wiped or dropped.
    QCOMPARE_JSON(f.finance().reportFinancialSummary.get(), Json::object());
    QCOMPARE_JSON(f.finance().generalLedger.get(), Json::object());
    QVERIFY(!f.finance().financialReportsLoading.get());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelFinancialReports)

} // namespace tst_panelfinancialreports
#include "tst_panelfinancialreports.moc"
