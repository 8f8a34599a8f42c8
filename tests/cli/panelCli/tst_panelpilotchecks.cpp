// The consistency check of the accounting reports: which reports are read for which dates,
// the four result rows and how their differences are written, and the single row of a check
// that cannot be made.
#include "panelWorkspaceTestSupport.h"

#include "core/clock.h"
#include "support/testEntry.h"

#include <QSignalSpy>

namespace tst_panelpilotchecks {

using namespace korvane;
using namespace korvane::test;

namespace {

// Runs the consistency check against three scripted report routes and reads its outcome from the
// observables of the workspace core: the rows, the running flag and the time of the check. A fixed
// clock makes the dates in the queries and the time stamp comparable with literals. A test first
// selects a company with its permissions, then scripts the answers, and starts the check last. The
// permission decides whether any report is asked for at all.
const QString kTrial = apiRoute(QStringLiteral("/companies/c1/accounting/reports/trial-balance"));
const QString kSheet = apiRoute(QStringLiteral("/companies/c1/accounting/reports/balance-sheet"));
const QString kSummary = apiRoute(QStringLiteral("/companies/c1/accounting/reports/financial-summary"));

// Takes one field from every row in row order, so a missing or surplus row shows up as a list of
// another length.
QStringList column(const std::vector<Json> &rows, const char *key)
{
    QStringList values;
    for (const Json &row : rows)
        values.append(toQString(jsonText(jsonMember(row, key))));
    return values;
}

} // namespace

class TestPanelPilotChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void withoutPermissionOneInfoRowAndNoRead();
    void readsTheCurrentYearUpToToday();
    void rows_data();
    void rows();
    void oneFailedReportGivesOnlyTheErrorRow_data();
    void oneFailedReportGivesOnlyTheErrorRow();
    void runningWhileTheReportsAreRead();

private:
    // The 45 milliseconds are chosen to need padding: the time stamp must end in .045, not in .45.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 45))};
};

// Set anew before each test function, because cleanup() takes the clock away after each one.
void TestPanelPilotChecks::init() { Clock::setInstance(&m_clock); }
// The global clock holds a pointer to a member of this object, so it is cleared before the object
// can go out of existence.
void TestPanelPilotChecks::cleanup() { Clock::setInstance(nullptr); }

void TestPanelPilotChecks::withoutPermissionOneInfoRowAndNoRead()
{
    WorkspaceFixture f;
    // A neighbouring permission, not the accounting.report.read that the other tests grant:
    // general accounting access must not be enough.
    f.useCompany(QStringLiteral("c1"), {"accounting.read"});
    // Watches for changes instead of reading the flag at the end, since a flag raised and lowered
    // again would look untouched by then.
    QSignalSpy running(&f.core().pilotChecksRunning, &ObservableBase::changed);
    awaitTask(f.core().runPilotConsistencyChecks());
    QCOMPARE_JSON(Json(f.core().pilotCheckResults.get()),
                  parsed(R"([{"level":"INFO","title":"Muhasebe Tutarlılık Kontrolü",
                             "text":"Bu kontrol için finansal rapor okuma yetkisi gerekir."}])"));
    QCOMPARE(running.count(), 0);
    QVERIFY(f.server.requests().isEmpty());
    // The time stays empty because no check was made; a time here would make the refusal look like
    // a result.
    QCOMPARE(f.core().pilotCheckedAt.get(), QString());
}

void TestPanelPilotChecks::readsTheCurrentYearUpToToday()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"accounting.report.read"});
    f.server.onAny(envelopeOk(Json::object()));
    awaitTask(f.core().runPilotConsistencyChecks());

    // The period starts on 1 January of the clock's year and ends on the clock's day. The balance
    // sheet below shows the state on one day and so takes only the end date. value(0) gives an
    // empty request if none was sent, which fails the comparison instead of reading past the list.
    QCOMPARE(f.server.requestsTo("GET", kTrial).value(0).rawQuery, QByteArray("from=2026-01-01&to=2026-03-05"));
    QCOMPARE(f.server.requestsTo("GET", kSheet).value(0).rawQuery, QByteArray("to=2026-03-05"));
    QCOMPARE(f.server.requestsTo("GET", kSummary).value(0).rawQuery, QByteArray("from=2026-01-01&to=2026-03-05"));
    QCOMPARE(f.core().pilotCheckedAt.get(), QStringLiteral("2026-03-05T10:20:30.045"));
    // Reports without numbers count them as 0: everything agrees.
    QCOMPARE(column(f.core().pilotCheckResults.get(), "level"), (QStringList{"PASS", "PASS", "PASS", "INFO"}));
}

void TestPanelPilotChecks::rows_data()
{
    QTest::addColumn<QString>("trialBalance");
    QTest::addColumn<QString>("balanceSheet");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("texts"); // of the first three rows

    const QString journalOk = QStringLiteral("Muhasebe kayıtlarında toplam borç ve toplam alacak eşit.");
    const QString sheetOk = QStringLiteral("Varlıklar; yükümlülükler, özkaynak ve dönem sonucu ile dengede.");
    const QString summaryOk = QStringLiteral("Finansal özet ile bilanço ana toplamları birbiriyle tutarlı.");
    const QString summaryWarn = QStringLiteral("Finansal özet ile bilanço toplamları arasında fark bulundu. Rapor "
                                               "tarihlerini ve muhasebe kayıtlarını kontrol edin.");
    // A sheet in balance: 1000 = 600 + 400, with a reported difference of 0. Rows that use it
    // change one of the other reports, so just the row concerned may turn.
    const char *sheet = R"({"assets":{"total":1000},"liabilities":600,"equity":{"total":400},"equationDifference":0})";
    const char *summary = R"({"balanceSheet":{"assets":"1000","liabilities":600,"equity":400}})";

    QTest::newRow("debit 1000, credit 990.5")
        << R"({"totals":{"debit":1000,"credit":990.5}})" << sheet << summary
        << QStringList{"ERROR", "PASS", "PASS", "INFO"}
        << QStringList{"Toplam borç ile toplam alacak arasında 9.5 fark var. Mali müşavir incelemesi gerekir.", sheetOk,
                       summaryOk};
    // The difference is debit minus credit and keeps its sign: 990.5 - 1000 = -9.5. Numbers sent
    // as texts have to count like plain ones.
    QTest::newRow("totals as texts, credit larger")
        << R"({"totals":{"debit":"990.5","credit":"1000"}})" << sheet << summary
        << QStringList{"ERROR", "PASS", "PASS", "INFO"}
        << QStringList{"Toplam borç ile toplam alacak arasında -9.5 fark var. Mali müşavir incelemesi gerekir.",
                       sheetOk, summaryOk};
    // The sums of this sheet agree, 1000 = 600 + 400, and yet the row is an error: the check
    // relies on the equationDifference the report gives and does not work it out again.
    QTest::newRow("a whole difference keeps its decimal point")
        << R"({"totals":{"debit":100,"credit":100}})"
        << R"({"assets":{"total":1000},"liabilities":600,"equity":{"total":400},"equationDifference":-3})" << summary
        << QStringList{"PASS", "ERROR", "PASS", "INFO"}
        << QStringList{journalOk, "Bilanço denkleminde -3.0 fark var. Mali müşavir incelemesi gerekir.", summaryOk};
    // Differences of 0.004 in the journal and of exactly 0.01 in the sheet both count as balanced.
    // This sheet also gives assets and equity as plain numbers, which must be read like the
    // objects with a total.
    QTest::newRow("within a cent is balanced")
        << R"({"totals":{"debit":100.004,"credit":100}})"
        << R"({"assets":1000,"liabilities":600,"equity":400,"equationDifference":0.01})" << summary
        << QStringList{"PASS", "PASS", "PASS", "INFO"} << QStringList{journalOk, sheetOk, summaryOk};
    // Assets and liabilities are each 0.01 off, 0.02 together. The empty totals count as 0 against
    // 0, so the first row passes as well.
    QTest::newRow("summary 0.02 off still passes")
        << R"({"totals":{}})" << sheet << R"({"balanceSheet":{"assets":1000.01,"liabilities":600.01,"equity":400}})"
        << QStringList{"PASS", "PASS", "PASS", "INFO"} << QStringList{journalOk, sheetOk, summaryOk};
    // Now each of the two is 0.02 off, 0.04 together, and the row must warn. It stays a warning
    // and does not become an error as in the first two checks.
    QTest::newRow("summary 0.04 off warns")
        << R"({"totals":{}})" << sheet << R"({"balanceSheet":{"assets":1000.02,"liabilities":600.02,"equity":400}})"
        << QStringList{"PASS", "PASS", "WARN", "INFO"} << QStringList{journalOk, sheetOk, summaryWarn};
    // A text where an object is expected must neither stop the check nor pass for agreement: the
    // summary has no figures to set against the 1000, 600 and 400 of the sheet.
    QTest::newRow("summary without a balance sheet")
        << R"({"totals":{}})" << sheet << R"({"balanceSheet":"x"})" << QStringList{"PASS", "PASS", "WARN", "INFO"}
        << QStringList{journalOk, sheetOk, summaryWarn};
}

void TestPanelPilotChecks::rows()
{
    QFETCH(QString, trialBalance);
    QFETCH(QString, balanceSheet);
    QFETCH(QString, summary);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, texts);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"accounting.report.read"});
    f.server.on("GET", kTrial, envelopeOk(Json::parse(trialBalance.toStdString())));
    f.server.on("GET", kSheet, envelopeOk(Json::parse(balanceSheet.toStdString())));
    f.server.on("GET", kSummary, envelopeOk(Json::parse(summary.toStdString())));
    awaitTask(f.core().runPilotConsistencyChecks());

    const std::vector<Json> rows = f.core().pilotCheckResults.get();
    QCOMPARE(column(rows, "level"), levels);
    QCOMPARE(column(rows, "title"), (QStringList{"Yevmiye Borç / Alacak Dengesi", "Bilanço Denklemi",
                                                 "Finansal Özet Tutarlılığı", "Kontrolün Kapsamı"}));
    // Only the first three texts depend on the reports. The fourth is a fixed note on the scope of
    // the check and is compared by itself.
    QCOMPARE(column(rows, "text").mid(0, 3), texts);
    QCOMPARE(column(rows, "text").last(),
             QStringLiteral("Bu kontrol matematiksel veri tutarlılığını sınar; vergi mevzuatı, hesap seçimi ve mali "
                            "müşavir mesleki değerlendirmesinin yerine geçmez."));
    // The level has to be the first key of a row, so the order in which the row is filled matters
    // and not just its content.
    QCOMPARE(QString::fromStdString(rows.front().begin().key()), QStringLiteral("level"));
}

void TestPanelPilotChecks::oneFailedReportGivesOnlyTheErrorRow_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("notices");
    QTest::newRow("from the check button") << false << 1;
    QTest::newRow("silent, on opening the help centre") << true << 0;
}

void TestPanelPilotChecks::oneFailedReportGivesOnlyTheErrorRow()
{
    QFETCH(bool, silent);
    QFETCH(int, notices);
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"accounting.report.read"});
    // Debit and credit differ on purpose. The readable report would give an error row of its own,
    // but with one report missing no partial findings may be shown.
    f.server.on("GET", kTrial, envelopeOk(parsed(R"({"totals":{"debit":1,"credit":2}})")));
    f.server.on("GET", kSheet, envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Yetkiniz yok.")));
    f.server.on("GET", kSummary, envelopeOk(Json::object()));
    awaitTask(f.core().runPilotConsistencyChecks(silent));

    QCOMPARE_JSON(
        Json(f.core().pilotCheckResults.get()),
        parsed(
            R"([{"level":"ERROR","title":"Kontrol Tamamlanamadı","text":"Finansal tutarlılık raporlarının bir bölümü okunamadı. Bağlantı ve yetkileri kontrol edin."}])"));
    QCOMPARE(f.notifier.notices.size(), notices);
    if (notices)
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The running flag has to be lowered on the failing path too, otherwise the check would appear
    // to go on for ever.
    QVERIFY(!f.core().pilotChecksRunning.get());
}

void TestPanelPilotChecks::runningWhileTheReportsAreRead()
{
    WorkspaceFixture f;
    f.useCompany(QStringLiteral("c1"), {"accounting.report.read"});
    ScriptedAnswer held = envelopeOk(Json::object());
    // Answers with this tag stay at the server until they are released, which freezes the check in
    // the middle of its reads.
    held.holdTag = QStringLiteral("reports");
    f.server.onAny(held);
    auto check = f.core().runPilotConsistencyChecks();
    // Were the reports read one after another, just one request would be held and the count would
    // never reach three.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("reports")) == 3; }));
    // All three are asked for before any answer comes.
    QVERIFY(f.core().pilotChecksRunning.get());
    QVERIFY(f.core().pilotCheckResults.empty());
    // Has to come before the await: the task cannot finish its reads while the answers are still
    // held.
    f.server.releaseAll();
    awaitTask(std::move(check));
    QVERIFY(!f.core().pilotChecksRunning.get());
    QCOMPARE(f.core().pilotCheckResults.size(), std::size_t(4));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelPilotChecks)

} // namespace tst_panelpilotchecks
#include "tst_panelpilotchecks.moc"
