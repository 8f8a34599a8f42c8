// The financial reports screen against the workspace controller and the local server: the
// title that follows the tab, the refresh after the screen is first shown, the filters that
// load nothing by themselves, "Raporu Getir" with and without the ledger, the snapshot and its
// ledger warning, the ledger's "Hesap seçin", the date picker, the header actions while the
// reports load, the report views and their empty states, and the shell's registration.
#include "layouts/panelPage/modules/finance/financialReportsModule.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/finance/financialReportViews.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "components/panelComponent/widgets/panelDatePicker.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "support/testEntry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_financialreportsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The slash at the end matters: report names are appended straight to this prefix, both when a
// route is scripted and when a logged request line is matched against "GET " plus the prefix.
const QString kReports = QStringLiteral("/companies/c1/accounting/reports/");
// The days the filters start with under the fixture's clock: 1 January up to "today", 5 March
// 2026. The balance sheet is the exception and is asked for with the end day alone.
const QString kYearQuery = QStringLiteral("from=2026-01-01&to=2026-03-05");

const QStringList kReportReader = {QStringLiteral("accounting.read"), QStringLiteral("accounting.report.read")};

// The third account has no "id", and a ledger is requested by that id, so the account must be left
// out of the ledger's list. The list then holds three entries: the "no account" choice at index 0,
// a100 at 1 and a120 at 2.
const Json kChart = Json::parse(R"([
  {"id":"a100","code":"100","name":"Kasa"},
  {"id":"a120","code":"120","name":"Alıcılar"},
  {"code":"999","name":"Kimliksiz Hesap"}
])");

// The figures agree with each other: 1000 opening + 2400 debit = 3400, and 3400 - 149.5 credit =
// 3250.5, which is also the closing balance. Its two items are the two rows the ledger card is
// checked for.
const Json kLedger = Json::parse(R"({"account":{"code":"120","name":"Alıcılar"},"openingBalance":1000,
  "closingBalance":3250.5,"items":[
  {"entryDate":"2026-01-14","entryNo":"YEV-2026-0007","sourceType":"SALES_INVOICE","description":"Fatura ABC-12",
   "debitAmount":2400,"creditAmount":0,"runningDebitBalance":3400},
  {"entryDate":"2026-02-02","entryNo":"YEV-2026-0019","sourceType":"ACCOUNT_COLLECTION","description":"Havale tahsilatı",
   "debitAmount":0,"creditAmount":149.5,"runningDebitBalance":3250.5}]})");

// The last path segment of each report read. The waits in the tests spell out the number 6, so a
// name added or removed here means changing those counts too. The order is free, since the lists
// built from it are sorted before they are compared.
const char *const kReportNames[] = {"financial-summary", "profit-loss", "balance-sheet",
                                    "trial-balance",     "vat-summary", "cash-flow"};

// Sets up what the tests share: a user with the two accounting permissions, a fixed day and a
// chart of accounts. A screen made from it is a child of the fixture's host, so declare the
// fixture first; the screen is then destroyed before the host.
struct ReportsFixture : ModuleTestFixture
{
    ReportsFixture() : ModuleTestFixture(kReportReader)
    {
        // Must come before a screen is built, because the filter's first days are worked out from
        // this clock. With the real date, the fixed 2026 queries in the tests would not match.
        clock.set(kFifthOfMarch);
        // Written straight into the finance state, so the ledger's account list is filled without
        // scripting a chart request.
        panel->finance().accountingChart.assign(std::vector<Json>(kChart.begin(), kChart.end()));
    }

    // A screen in the host, its own first refresh over and forgotten.
    std::unique_ptr<FinancialReportsModule> shownScreen()
    {
        // Reads made before the screen (a module load) are counted apart: its own six come on top.
        const int before = countReportReads();
        // Only constructs the screen. The six reads start when it is shown, which is why the count
        // above is taken first: if a module load has already made 6 reads, the wait below is for
        // 12.
        auto screen = std::make_unique<FinancialReportsModule>(panel->core(), panel->finance(), &host);
        screen->show();
        // Both halves are needed. The count says the requests have reached the server, the flag
        // that their answers have been dealt with. Stopping at the count would let a late answer
        // overwrite a report that a test sets by hand.
        waitUntil([&] { return countReportReads() == before + 6 && !panel->finance().financialReportsLoading.get(); });
        flushEvents();
        // From here on the request log and the notices hold just what the test itself causes, so
        // tests can check for an empty log or for exactly six lines.
        server.clearRequests();
        notifier.notices.clear();
        return screen;
    }

    // The six report reads that reached the server, sorted.
    QStringList reportReads() const
    {
        QStringList lines;
        // The ledger shares the reports' prefix, so it has to be excluded by name. Sorting
        // afterwards keeps the comparison independent of the order in which the requests arrive.
        for (const QString &line : requestLines()) {
            if (line.startsWith(QStringLiteral("GET ") + kReports) && !line.contains(QLatin1String("general-ledger")))
                lines.append(line);
        }
        lines.sort();
        return lines;
    }

    // Counts requests that arrived since the log was last cleared, not answers. A test that needs
    // the data as well must also wait for the loading flag or for an idle client. The ledger is
    // left out, so the count settles at 6 on the ledger tab too.
    int countReportReads() const
    {
        int count = 0;
        for (const QString &line : requestLines()) {
            if (line.startsWith(QStringLiteral("GET ") + kReports) && !line.contains(QLatin1String("general-ledger")))
                ++count;
        }
        return count;
    }
};

// The six report reads for `from` to `to`, sorted (the balance sheet takes the end alone).
QStringList reportReadsFor(const QString &from, const QString &to)
{
    QStringList lines;
    for (const char *name : kReportNames) {
        // For 2025-01-01 to 2025-01-31 the balance sheet line ends in
        // "balance-sheet?to=2025-01-31", while the profit and loss line ends in
        // "profit-loss?from=2025-01-01&to=2025-01-31".
        const QString query = QLatin1String(name) == QLatin1String("balance-sheet")
                                  ? QStringLiteral("to=") + to
                                  : QStringLiteral("from=%1&to=%2").arg(from, to);
        lines.append(QStringLiteral("GET ") + kReports + QLatin1String(name) + u'?' + query);
    }
    lines.sort();
    return lines;
}

// The key is the same text that financialReportTab holds, so "cashflow" finds the part named
// "financialReportTab_cashflow".
ModuleTabButton *tabButton(const QWidget *screen, const char *key)
{
    return namedPart<ModuleTabButton>(screen, QStringLiteral("financialReportTab_") + QLatin1String(key));
}

QLabel *titleLabel(const QWidget *screen) { return namedPart<QLabel>(screen, QStringLiteral("panelModuleTitle")); }

// Flattens each metric tile into one string so a whole view compares as a list: "Hesaplanan
// KDV=₺749,50" for a plain tile, with " *" added when the tile is highlighted. Label, formatted
// value, emphasis and order are all checked at once.
QStringList tileTexts(const QWidget *view)
{
    QStringList texts;
    for (const ReportMetricTile *tile : view->findChildren<ReportMetricTile *>()) {
        texts.append(tile->metric().label + u'=' + tile->metric().value
                     + (tile->metric().highlighted ? QStringLiteral(" *") : QString()));
    }
    return texts;
}

} // namespace

// Each test builds its own fixture, so no server script, tab or chosen account carries over from
// one to the next. A slot ending in _data supplies the rows for the test of the same name, which
// then runs once per row.
class TestFinancialReportsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void cashFlowEntryTitleFollowsTab();
    void firstRefreshUsesTheYearSoFar();
    void filtersLoadNothing();
    void moduleReadsTheDaysOnScreen();
    void fetchReadsLedgerOnlyOnItsTab_data();
    void fetchReadsLedgerOnlyOnItsTab();
    void snapshot_data();
    void snapshot();
    void ledgerNoneEmptiesWithoutRequest();
    void ledgerAccountChosenLoads();
    void pickerStart_data();
    void pickerStart();
    void datesTypedOrPickedWithAClick();
    void calendarShowsNoTypedDateBox();
    void headerActionsWhileLoading();
    void views_data();
    void views();
    void shellOpensBothEntries();
    void screenshots();
};

// Runs after each test and each data row, when the fixture is already gone, so that events still
// queued are handled before the next one starts.
void TestFinancialReportsModule::cleanup() { flushEvents(); }

void TestFinancialReportsModule::cashFlowEntryTitleFollowsTab()
{
    ReportsFixture f;
    // What the "nakit" loader leaves behind.
    f.finance().financialReportTab.set(QStringLiteral("cashflow"));
    // The tab is set before the screen exists, so the title and the selected button must be right
    // from the start and not just after a change of tab.
    auto screen = f.shownScreen();

    QCOMPARE(titleLabel(screen.get())->text(), QStringLiteral("Nakit Akışı"));
    QVERIFY(tabButton(screen.get(), "cashflow")->isSelected());
    // isVisibleTo asks whether the note would show within the screen, so the answer does not
    // depend on whether the host window itself is on display.
    QVERIFY(!namedPart<QWidget>(screen.get(), QStringLiteral("financialReportLedgerNote"))->isVisibleTo(screen.get()));

    // A click has to write the tab into the finance state, and the title and the selection must
    // then follow. Away from cash flow the title returns to the general one.
    tabButton(screen.get(), "profitloss")->click();
    QCOMPARE(f.finance().financialReportTab.get(), QStringLiteral("profitloss"));
    QCOMPARE(titleLabel(screen.get())->text(), QStringLiteral("Finansal Raporlar"));
    QVERIFY(!tabButton(screen.get(), "cashflow")->isSelected());

    tabButton(screen.get(), "ledger")->click();
    QVERIFY(namedPart<QWidget>(screen.get(), QStringLiteral("financialReportLedgerNote"))->isVisibleTo(screen.get()));
    // Without this wait the empty log would prove little, as a request started by a tab change
    // might not have arrived yet.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
}

void TestFinancialReportsModule::firstRefreshUsesTheYearSoFar()
{
    ReportsFixture f;
    // Built directly and not through shownScreen(), which would show the screen and clear the log.
    // This test needs the moment before show(), when the dates are already filled in but nothing
    // has been requested.
    FinancialReportsModule screen(f.panel->core(), f.panel->finance(), &f.host);
    QCOMPARE(namedField(&screen, QStringLiteral("financialReportStart"))->text(), QStringLiteral("01.01.2026"));
    QCOMPARE(namedField(&screen, QStringLiteral("financialReportEnd"))->text(), QStringLiteral("05.03.2026"));
    QVERIFY(f.server.requests().isEmpty());

    screen.show();
    QVERIFY(waitUntil([&] { return f.countReportReads() == 6; }));
    QStringList expected;
    for (const char *name : kReportNames) {
        expected.append(
            QStringLiteral("GET ") + kReports + QLatin1String(name) + u'?'
            + (QLatin1String(name) == QLatin1String("balance-sheet") ? QStringLiteral("to=2026-03-05") : kYearQuery));
    }
    // Takes the whole log and not just the report reads, so any further request made by the first
    // refresh would fail the comparison.
    QStringList lines = f.requestLines();
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
}

// The module's own read asks for the days the filter shows: the year so far at first, the days
// picked once picked, also when the screen's other entry is opened and the screen stays.
void TestFinancialReportsModule::moduleReadsTheDaysOnScreen()
{
    ReportsFixture f;
    f.panel->core().activeModuleKey.set(QStringLiteral("karzarar"));
    // The qualified name calls WorkspaceCore's own implementation without virtual dispatch, even
    // if f.core() is of a derived type that overrides it. No screen exists yet, so the range must
    // be the year so far.
    awaitTask(f.core().WorkspaceCore::loadActiveModule());
    QCOMPARE(f.reportReads(), reportReadsFor(QStringLiteral("2026-01-01"), QStringLiteral("2026-03-05")));

    ScriptedDatePicker picker;
    // The log still holds the six reads from the module load; shownScreen() counts them first and
    // waits for six more.
    auto screen = f.shownScreen();
    screen->setDatePicker(&picker);
    // One scripted picker serves both fields: pickDate(true) sets the start and pickDate(false)
    // the end, each taking the answer set just before it.
    picker.answer = QDate(2025, 1, 1);
    awaitTask(screen->pickDate(true));
    picker.answer = QDate(2025, 1, 31);
    awaitTask(screen->pickDate(false));
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.reportReads().isEmpty()); // picking loads nothing

    // Switches to the other entry while the same screen stays alive. The load must use January
    // 2025 from the filter and not fall back to the year so far, and the title must change without
    // a new screen.
    f.panel->core().activeModuleKey.set(QStringLiteral("nakit"));
    awaitTask(f.core().WorkspaceCore::loadActiveModule());
    QCOMPARE(f.reportReads(), reportReadsFor(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")));
    QCOMPARE(titleLabel(screen.get())->text(), QStringLiteral("Nakit Akışı"));
    QCOMPARE(namedField(screen.get(), QStringLiteral("financialReportStart"))->text(), QStringLiteral("01.01.2025"));
}

void TestFinancialReportsModule::filtersLoadNothing()
{
    ReportsFixture f;
    // The second branch carries its name under "branchName" and not "name". Both must be listed,
    // which with the "all branches" entry makes three.
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez"}}, Json{{"id", "b2"}, {"branchName", "İzmir"}}});
    ScriptedDatePicker picker;
    picker.answer = QDate(2026, 2, 1);
    auto screen = f.shownScreen();
    screen->setDatePicker(&picker);

    QComboBox *branches = namedCombo(screen.get(), QStringLiteral("financialReportBranch"));
    QCOMPARE(branches->count(), 3);
    QCOMPARE(branches->itemText(0), QStringLiteral("Erişebildiğim Tüm Şubeler"));
    branches->setCurrentIndex(2);
    // QComboBox emits activated() only for a choice made by the user, so setCurrentIndex() alone
    // would move the selection without telling the screen. The test sends the signal itself.
    Q_EMIT branches->activated(2);
    // An unset branch would turn into an empty string here and fail the comparison, so no separate
    // check for a value is needed.
    QCOMPARE(screen->chosenBranch().value_or(QString()), QStringLiteral("b2"));
    awaitTask(screen->pickDate(true));
    QCOMPARE(namedField(screen.get(), QStringLiteral("financialReportStart"))->text(), QStringLiteral("01.02.2026"));
    // Gives a request wrongly started by the branch or the date time to show up before the log is
    // checked.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());

    // "Raporu Getir" applies both.
    namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportFetch"))->click();
    QVERIFY(waitUntil([&] { return f.countReportReads() == 6; }));
    QVERIFY(f.requestLines().contains(QStringLiteral("GET ") + kReports
                                      + QStringLiteral("profit-loss?from=2026-02-01&to=2026-03-05&branchId=b2")));
}

void TestFinancialReportsModule::fetchReadsLedgerOnlyOnItsTab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("ledgerRead");

    QTest::newRow("ledger tab: six reports, then the ledger") << "ledger" << true;
    QTest::newRow("other tab: the six reports only") << "trial" << false;
}

void TestFinancialReportsModule::fetchReadsLedgerOnlyOnItsTab()
{
    QFETCH(QString, tab);
    QFETCH(bool, ledgerRead);
    ReportsFixture f;
    // Scripted before the account is chosen, because choosing it on the ledger tab reads the
    // ledger at once.
    f.server.on("GET", apiRoute(kReports + QStringLiteral("general-ledger/a120")), envelopeOk(kLedger));
    f.finance().financialReportTab.set(QStringLiteral("ledger"));
    auto screen = f.shownScreen();
    screen->chooseLedgerAccount(QStringLiteral("a120"));
    // The read caused by choosing the account has to finish before the log is cleared; otherwise
    // it could be mistaken for the one the fetch button makes.
    QVERIFY(waitUntil([&] { return !f.finance().generalLedger.get().empty(); }));
    f.server.clearRequests();
    // The tab changes after the account was chosen, so in the "trial" row an account is still
    // chosen when the button is pressed. Only the tab can then explain why no ledger is read.
    f.finance().financialReportTab.set(tab);

    namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportFetch"))->click();
    QVERIFY(waitUntil([&] { return f.countReportReads() == 6; }));
    // The sixth report read can arrive before the ledger is requested, so waiting for the count is
    // not enough. The client must be idle before the log is final.
    QVERIFY(waitForClientIdle(*f.api));

    const QStringList lines = f.requestLines();
    const QString ledgerLine =
        QStringLiteral("GET ") + kReports + QStringLiteral("general-ledger/a120?limit=500&offset=0&") + kYearQuery;
    QCOMPARE(lines.contains(ledgerLine), ledgerRead);
    // Six reports, plus one for the ledger on its own tab. The exact size also rules out a second
    // ledger read.
    QCOMPARE(lines.size(), ledgerRead ? 7 : 6);
    // The ledger waits for the reports.
    if (ledgerRead)
        QCOMPARE(lines.last(), ledgerLine);
}

void TestFinancialReportsModule::snapshot_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("summary with the default filters")
        << "summary" << QByteArray(R"({"reportType":"FINANCIAL_SUMMARY","from":"2026-01-01","to":"2026-03-05"})");
    QTest::newRow("cash flow") << "cashflow"
                               << QByteArray(R"({"reportType":"CASH_FLOW","from":"2026-01-01","to":"2026-03-05"})");
    // An empty body marks the row in which nothing may be posted and a warning is expected
    // instead.
    QTest::newRow("ledger only warns") << "ledger" << QByteArray();
}

void TestFinancialReportsModule::snapshot()
{
    QFETCH(QString, tab);
    QFETCH(QByteArray, body);
    ReportsFixture f;
    // Scripted for the ledger row as well, so the outcome there rests on the screen not sending
    // and not on the server refusing.
    f.server.on("POST", apiRoute(kReports + QStringLiteral("snapshots")), envelopeOk(Json{{"id", "s1"}}, {}, 201));
    f.finance().financialReportTab.set(tab);
    auto screen = f.shownScreen();

    namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportSnapshot"))->click();
    QVERIFY(waitForClientIdle(*f.api));

    if (body.isEmpty()) {
        QVERIFY(f.changes().isEmpty());
        // Comparing the whole list checks the type, title and text of the warning and also that it
        // is the only notice.
        QCOMPARE(f.notifier.notices,
                 QList<Notice>({{NoticeType::Warning, QStringLiteral("Büyük Defter"),
                                 QStringLiteral("Büyük defter hesap bazlı canlı rapordur. Anlık görüntü desteği bu "
                                                "rapor tipi için backend sözleşmesinde bulunmuyor.")}}));
        return;
    }
    QCOMPARE(f.changes().size(), 1);
    // Compared as JSON, so the order of keys is free, but an extra key fails. With the default
    // filters this means no branch is sent.
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(body.toStdString()));
    // The notice follows the server's answer, which a busy machine may take longer to deliver.
    QTRY_COMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
}

void TestFinancialReportsModule::ledgerNoneEmptiesWithoutRequest()
{
    ReportsFixture f;
    f.finance().financialReportTab.set(QStringLiteral("ledger"));
    auto screen = f.shownScreen();
    // Puts a ledger on display without choosing an account or asking the server, so there is
    // something for the empty choice to clear.
    f.finance().generalLedger.set(kLedger);
    QVERIFY(waitForClientIdle(*f.api));
    auto *view = qobject_cast<GeneralLedgerView *>(screen->reportView());
    QVERIFY(view && view->ledgerCard());

    // Index 0 is the "Hesap seçin" entry. As with the branches, activated() has to be emitted by
    // hand after the index is set.
    view->accountCombo()->setCurrentIndex(0);
    Q_EMIT view->accountCombo()->activated(0);

    // Clearing leaves an empty object, the same value that makes the view show its empty state.
    QCOMPARE_JSON(f.finance().generalLedger.get(), Json::object());
    QVERIFY(!screen->chosenLedgerAccount());
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
    // Asks the screen for its view again, since the earlier pointer may belong to a view that was
    // replaced when the ledger changed.
    view = qobject_cast<GeneralLedgerView *>(screen->reportView());
    QVERIFY(view && !view->ledgerCard());
    QVERIFY(view->findChild<PanelEmpty *>(QStringLiteral("generalLedgerEmpty")));
}

void TestFinancialReportsModule::ledgerAccountChosenLoads()
{
    ReportsFixture f;
    f.server.on("GET", apiRoute(kReports + QStringLiteral("general-ledger/a120")), envelopeOk(kLedger));
    f.finance().financialReportTab.set(QStringLiteral("ledger"));
    auto screen = f.shownScreen();
    auto *view = qobject_cast<GeneralLedgerView *>(screen->reportView());
    QVERIFY(view);
    // The account without an identifier is not offered.
    QCOMPARE(view->accountCombo()->count(), 3);
    QCOMPARE(view->accountCombo()->itemText(2), QStringLiteral("120 • Alıcılar"));

    view->accountCombo()->setCurrentIndex(2);
    Q_EMIT view->accountCombo()->activated(2);
    // Fetches the view anew on every turn, because the one held from before the choice need not be
    // the one that ends up showing the ledger.
    QVERIFY(waitUntil([&] {
        auto *shown = qobject_cast<GeneralLedgerView *>(screen->reportView());
        return shown && shown->ledgerCard();
    }));

    view = qobject_cast<GeneralLedgerView *>(screen->reportView());
    QCOMPARE(view->accountCombo()->currentText(), QStringLiteral("120 • Alıcılar"));
    QCOMPARE(view->ledgerCard()->rows().size(), std::size_t(2));
    QCOMPARE(view->ledgerCard()->section().title, QStringLiteral("120 • Alıcılar"));
    // The whole log is this one line: choosing an account reads its ledger for the days in the
    // filter and does not read the six reports again.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET ") + kReports
                                           + QStringLiteral("general-ledger/a120?limit=500&offset=0&") + kYearQuery});
}

// Each row is a text left in the start field and the day the picker must open on. Both the
// displayed form and the server's form are understood; 31 February is not a day, so the clock's 5
// March 2026 is used.
void TestFinancialReportsModule::pickerStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("initial");

    QTest::newRow("a picked day") << "01.01.2026" << QDate(2026, 1, 1);
    QTest::newRow("the server's form") << "2026-01-01" << QDate(2026, 1, 1);
    // Letters cannot be typed into a date; a day the calendar has not starts today.
    QTest::newRow("no such day starts today") << "31.02.2026" << QDate(2026, 3, 5);
}

void TestFinancialReportsModule::pickerStart()
{
    QFETCH(QString, text);
    QFETCH(QDate, initial);
    ReportsFixture f;
    // No answer is set, so this picker stands for a user who cancels. What it was asked is still
    // recorded.
    ScriptedDatePicker picker;
    auto screen = f.shownScreen();
    screen->setDatePicker(&picker);
    namedField(screen.get(), QStringLiteral("financialReportStart"))->setText(text);

    awaitTask(screen->pickDate(true));

    QCOMPARE(picker.asked.size(), 1);
    QCOMPARE(picker.asked.front().initial, initial);
    // The range offered runs from 1 January 2000 to 1 January 2100, whatever the field holds.
    QCOMPARE(picker.asked.front().first, QDate(2000, 1, 1));
    QCOMPARE(picker.asked.front().last, QDate(2100, 1, 1));
    // Cancelled: the input stays as it was.
    QCOMPARE(namedField(screen.get(), QStringLiteral("financialReportStart"))->text(), text);
}

// The report's days take typing in the style they are shown in; one click on the calendar mark
// opens the calendar on the typed day, and the day chosen replaces the text.
void TestFinancialReportsModule::datesTypedOrPickedWithAClick()
{
    ReportsFixture f;
    ScriptedDatePicker picker;
    picker.answer = QDate(2026, 2, 10);
    auto screen = f.shownScreen();
    screen->setDatePicker(&picker);
    PanelTextField *start = namedField(screen.get(), QStringLiteral("financialReportStart"));
    // Selecting everything first makes the typed text replace the day already shown instead of
    // being added to it.
    start->lineEdit()->selectAll();
    QTest::keyClicks(start->lineEdit(), QStringLiteral("15.01.2026"));
    QCOMPARE(start->text(), QStringLiteral("15.01.2026"));
    // Qt creates the button for a line edit's action itself, so it has no name of its own to look
    // up. It is recognised by the object name of its default action.
    QToolButton *mark = nullptr;
    for (QToolButton *button : start->lineEdit()->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == u"financialReportStartPick")
            mark = button;
    QVERIFY(mark && mark->isVisible());
    QTest::mouseClick(mark, Qt::LeftButton);
    // The click does not hand back a task to await, so the test watches the field until the picked
    // day appears.
    QVERIFY(waitUntil([&] { return start->text() == QStringLiteral("10.02.2026"); }));
    // Exactly one opening, on the typed 15 January and not on the 1 January the screen started
    // with.
    QCOMPARE(picker.offeredDays(), QList<QDate>{QDate(2026, 1, 15)});
    // Typed again: the fetch sends what was typed, as the server takes it.
    start->lineEdit()->selectAll();
    // Typed without leading zeros: "2.1.2026" must reach the server as 2026-01-02, day first.
    QTest::keyClicks(start->lineEdit(), QStringLiteral("2.1.2026"));
    namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportFetch"))->click();
    QVERIFY(waitUntil([&] { return f.countReportReads() == 6; }));
    QVERIFY(f.requestLines().contains(QStringLiteral("GET ") + kReports
                                      + QStringLiteral("profit-loss?from=2026-01-02&to=2026-03-05")));
}

// Keys over the calendar's days pick days; they do not raise Qt's own small date box on top of
// the grid.
void TestFinancialReportsModule::calendarShowsNoTypedDateBox()
{
    ReportsFixture f;
    auto screen = f.shownScreen();
    QPointer<PanelTextField> start = namedField(screen.get(), QStringLiteral("financialReportStart"));
    // Kept and not awaited here, as the task ends only when the dialog is closed. No scripted
    // picker is set, so the real dialog opens.
    QCoro::Task<void> picking = screen->pickDate(true);
    PanelDatePickerDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = qobject_cast<PanelDatePickerDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr;
    }));
    QAbstractItemView *days = dialog->calendar()->findChild<QAbstractItemView *>();
    QVERIFY(days);
    // "1" and "6" are the keys that would bring up Qt's date box if date editing were left on in
    // the calendar.
    QTest::keyClick(days, Qt::Key_1);
    QTest::keyClick(days, Qt::Key_6);
    flushEvents();
    // Qt's date box is a label showing the typed date, so a visible label containing the year
    // gives it away. The month and year in the calendar's own bar are tool buttons and are not
    // caught by this search.
    QStringList boxes;
    for (const QLabel *label : dialog->calendar()->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QStringLiteral("2026")))
            boxes.append(label->text());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u", ")));
    QVERIFY(saveTestPicture(dialog, QStringLiteral("report-date-calendar")));
    // Must come before the await: the task cannot finish while the dialog is open. Rejecting
    // counts as a cancel, so the start day stays 1 January.
    dialog->reject();
    awaitTask(std::move(picking));
    QCOMPARE(start->text(), QStringLiteral("01.01.2026"));
}

void TestFinancialReportsModule::headerActionsWhileLoading()
{
    ReportsFixture f;
    auto screen = f.shownScreen();
    // These answers are scripted after the screen's first load, so only the load started by the
    // button is held back. The body is not empty, so the reports have content once released.
    for (const char *name : kReportNames) {
        ScriptedAnswer answer = envelopeOk(Json{{"deductibleVat", 10}});
        answer.holdTag = QStringLiteral("slow");
        f.server.on("GET", apiRoute(kReports + QLatin1String(name)), answer);
    }

    namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportFetch"))->click();
    // With all six requests held at the server the loading state cannot end by itself, so the
    // checks below do not race the answers.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("slow")) == 6; }));
    QVERIFY(!namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportSnapshot"))->isEnabled());
    QVERIFY(!namedPart<QToolButton>(screen.get(), QStringLiteral("financialReportRefresh"))->isEnabled());
    // Unlike the snapshot and refresh actions, the fetch button stays usable during a load.
    QVERIFY(namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportFetch"))->isEnabled());
    QCOMPARE(screen->reportView()->objectName(), QStringLiteral("financialReportLoading"));

    f.server.releaseAll();
    // Releasing the answers only sends them; the flag falls once they are handled, and the buttons
    // and the view are checked after that.
    QVERIFY(waitUntil([&] { return !f.finance().financialReportsLoading.get(); }));
    QVERIFY(namedPart<QPushButton>(screen.get(), QStringLiteral("financialReportSnapshot"))->isEnabled());
    QVERIFY(namedPart<QToolButton>(screen.get(), QStringLiteral("financialReportRefresh"))->isEnabled());
    QVERIFY(screen->reportView()->objectName() != QLatin1String("financialReportLoading"));
}

void TestFinancialReportsModule::views_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<int>("rows");

    // A row count of -1 stands for the empty state, for which the tiles are not looked at. Zero
    // means a laid out view whose cards have no rows.
    QTest::newRow("no keys: the empty report") << "vat" << QByteArray("{}") << QStringList() << -1;
    // The report is not empty, so the view is laid out although none of its figures are there.
    // Each missing figure shows as "-" and not as zero.
    QTest::newRow("an unread key still lays out the view")
        << "profitloss" << QByteArray(R"({"generatedAt":"2026-03-05"})")
        << QStringList{"Toplam Gelir=- *", "Toplam Gider=-", "Net Kâr / Zarar=- *"} << 0;
    // 749.5 calculated minus 2000 deductible gives -1250.5. A negative result is shown under the
    // "Devreden KDV" label as the positive amount ₺1.250,50.
    QTest::newRow("vat carried forward")
        << "vat" << QByteArray(R"({"deductibleVat":2000,"calculatedVat":749.5,"netVatPayable":-1250.5})")
        << QStringList{"İndirilecek KDV=₺2.000,00 *", "Hesaplanan KDV=₺749,50", "Devreden KDV=₺1.250,50 *"} << 0;
    // The "x" among the items is not an object and must be skipped, so three entries give two
    // rows.
    QTest::newRow("trial balance rows")
        << "trial" << QByteArray(R"({"items":[{"code":"100","name":"Kasa","balance":50,"balanceSide":"DEBIT"},"x",
                                   {"code":"320","name":"Satıcılar","balance":-300,"balanceSide":"CREDIT"}],
                         "totals":{"debit":350,"credit":300}})")
        << QStringList() << 2;
}

void TestFinancialReportsModule::views()
{
    QFETCH(QString, tab);
    QFETCH(QByteArray, report);
    QFETCH(QStringList, tiles);
    QFETCH(int, rows);
    ReportsFixture f;
    f.finance().financialReportTab.set(tab);
    auto screen = f.shownScreen();
    const Json map = Json::parse(report.toStdString());
    // The report is set in the state after the first load is over, so no answer from the server
    // replaces it. The last branch serves the "trial" rows; a new tab in the data needs a branch
    // of its own.
    if (tab == QLatin1String("vat"))
        f.finance().reportVatSummary.set(map);
    else if (tab == QLatin1String("profitloss"))
        f.finance().reportProfitLoss.set(map);
    else
        f.finance().reportTrialBalance.set(map);
    QVERIFY(waitForClientIdle(*f.api));

    QWidget *view = screen->reportView();
    QVERIFY(view);
    if (rows < 0) {
        QCOMPARE(view->objectName(), QStringLiteral("financialReportEmpty"));
        return;
    }
    QCOMPARE(tileTexts(view), tiles);
    // Adds up the rows of all cards in the view, so the expected number does not depend on how
    // they are divided into sections.
    int shownRows = 0;
    for (const ReportSectionCard *card : view->findChildren<ReportSectionCard *>())
        shownRows += static_cast<int>(card->rows().size());
    QCOMPARE(shownRows, rows);
}

// Profit and loss and cash flow are two entries of the shell, and both keys must lead to this one
// type of screen.
void TestFinancialReportsModule::shellOpensBothEntries()
{
    ReportsFixture f;
    QVERIFY(f.switchShows<FinancialReportsModule>(QStringLiteral("karzarar")));
    QVERIFY(f.switchShows<FinancialReportsModule>(QStringLiteral("nakit")));
}

void TestFinancialReportsModule::screenshots()
{
    ReportsFixture f;
    f.core().branches.assign({Json{{"id", "b1"}, {"name", "Merkez Şube"}}});
    // Used before the module is opened, since opening it makes the six reads straight away.
    const auto answer = [&f](const char *name, const char *json) {
        f.server.on("GET", apiRoute(kReports + QLatin1String(name)), envelopeOk(Json::parse(json)));
    };
    // The figures fit together: 184250 - 121930.4 = 62319.6 net, and assets of 412500 less 158200
    // + 192000 + 62319.6 leave the -19.6 given as the difference.
    answer("financial-summary", R"({"profitLoss":{"revenue":184250,"expenses":121930.4,"net":62319.6},
        "balanceSheet":{"assets":412500,"liabilities":158200,"equity":192000,"currentPeriodResult":62319.6,
        "equationDifference":-19.6},"cashFlow":{"net":-8450},"vat":{"netPayable":12430.75},"inventory":{"value":96400}})");
    answer("profit-loss", R"({"revenue":{"total":184250,"items":[
        {"code":"600","name":"Yurt İçi Satışlar","accountType":"REVENUE","debitTotal":0,"creditTotal":176000,"amount":176000},
        {"code":"649","name":"Diğer Olağan Gelirler","accountType":"REVENUE","debitTotal":0,"creditTotal":8250,"amount":8250}]},
        "expenses":{"total":121930.4,"items":[
        {"code":"770","name":"Genel Yönetim Giderleri","accountType":"EXPENSE","debitTotal":121930.4,"creditTotal":0,
         "amount":121930.4}]},"netProfitLoss":62319.6})");
    answer("balance-sheet", R"({"assets":{"total":412500,"items":[
        {"code":"100","name":"Kasa","accountType":"ASSET","debitTotal":52000,"creditTotal":17500,"amount":34500},
        {"code":"120","name":"Alıcılar","accountType":"ASSET","debitTotal":298000,"creditTotal":16000,"amount":282000}]},
        "liabilities":{"total":158200,"items":[
        {"code":"320","name":"Satıcılar","accountType":"LIABILITY","debitTotal":12000,"creditTotal":170200,"amount":158200}]},
        "equity":{"total":192000,"items":[]},"currentPeriodResult":62319.6})");
    // The totals are the sums of the rows: 52000 + 12000 = 64000 debit and 17500 + 170200 + 176000
    // = 363700 credit. Credit balances are negative, as in 12000 - 170200 = -158200.
    answer("trial-balance", R"({"items":[
        {"code":"100","name":"Kasa","debitTotal":52000,"creditTotal":17500,"balanceSide":"DEBIT","balance":34500},
        {"code":"320","name":"Satıcılar","debitTotal":12000,"creditTotal":170200,"balanceSide":"CREDIT","balance":-158200},
        {"code":"600","name":"Yurt İçi Satışlar","debitTotal":0,"creditTotal":176000,"balanceSide":"CREDIT","balance":-176000}],
        "totals":{"debit":64000,"credit":363700}})");
    answer("vat-summary", R"({"deductibleVat":18420.5,"calculatedVat":5990,"netVatPayable":-12430.5})");
    // The groups add up to the totals: 23550 - 32000 = -8450 net, and 72950 + 32000 = 104950 going
    // out.
    answer("cash-flow", R"({"actual":{"totalInflow":96500,"totalOutflow":104950,"net":-8450,"groups":[
        {"category":"OPERATING","inflow":96500,"outflow":72950,"net":23550},
        {"category":"INVESTING","inflow":0,"outflow":32000,"net":-32000}]},
        "projection":{"items":[{"dueDate":"2026-03-20","scheduledReceivables":18000,"scheduledPayables":7200},
        {"dueDate":"2026-04-05","scheduledReceivables":9400,"scheduledPayables":15800}]}})");
    f.server.on("GET", apiRoute(kReports + QStringLiteral("general-ledger/a120")), envelopeOk(kLedger));

    // Opened through the shell and not with shownScreen(), so the pictures show the page as the
    // shell lays it out. The pointer is a plain one: the test does not delete the screen.
    auto *screen = f.openModule<FinancialReportsModule>(QStringLiteral("karzarar"), QSize(1180, 1000));
    QVERIFY(screen);
    QVERIFY(waitUntil([&] { return f.countReportReads() == 6 && !f.finance().financialReportsLoading.get(); }));
    // QVERIFY returns from the function it stands in, here the lambda. A picture that fails marks
    // the test as failed, but the remaining ones are still taken.
    const auto shoot = [&](const QString &name) {
        QVERIFY(shootInBothThemes(f.pageContent(), QStringLiteral("financial-") + name));
    };
    // Goes through the module's own list of tabs, so a tab added there gets its picture without a
    // change here.
    for (const FinancialReportTab &tab : financialReportTabs()) {
        f.finance().financialReportTab.set(tab.key);
        // The ledger is pictured twice, first with no account chosen and then, once its answer has
        // arrived, with the ledger of a120.
        if (tab.key == QLatin1String("ledger")) {
            shoot(QStringLiteral("ledger-empty"));
            screen->chooseLedgerAccount(QStringLiteral("a120"));
            QVERIFY(waitUntil([&] { return !f.finance().generalLedger.get().empty(); }));
        }
        shoot(tab.key);
    }
    f.finance().financialReportTab.set(QStringLiteral("vat"));
    // An empty object in place of the loaded VAT report brings back the empty state for its
    // picture.
    f.finance().reportVatSummary.set(Json::object());
    shoot(QStringLiteral("empty"));
    f.host.resize(720, 1000);
    f.finance().financialReportTab.set(QStringLiteral("summary"));
    shoot(QStringLiteral("summary-narrow"));
}

KORVANE_TEST_MAIN(TestFinancialReportsModule)

} // namespace tst_financialreportsmodule
#include "tst_financialreportsmodule.moc"
