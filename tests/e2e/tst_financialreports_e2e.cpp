// The financial reports as a user opens them, against the development server under a fixed
// clock: the figures first shown are those of the days the filter shows, the same that "Raporu
// Getir" brings for those days, through either entry of the screen and on every report tab; and
// the home's financial summary says which days its figures cover.
#include "cli/panelCli/panelController.h"
#include "e2e/devServerAppRun.h"
#include "layouts/panelPage/modules/finance/financialReportsModule.h"
#include "support/clientIdle.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace tst_financialreports_e2e {

using namespace korvane;
using namespace korvane::test;
using namespace korvane::test::e2e;

namespace {

// The server's stamps and the client's "today": the year so far is 01.01.2026 to 04.03.2026.
struct ClockScope : RunClock
{
    ClockScope() : RunClock(QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)) {}
};

const char *const kReportNames[] = {"financial-summary", "profit-loss", "balance-sheet",
                                    "trial-balance",     "vat-summary", "cash-flow"};

// The six reports the workspace holds, by the server's name of each.
Json heldReports(const PanelController &panel)
{
    const Observable<Json> *fields[] = {&panel.finance().reportFinancialSummary, &panel.finance().reportProfitLoss,
                                        &panel.finance().reportBalanceSheet,     &panel.finance().reportTrialBalance,
                                        &panel.finance().reportVatSummary,       &panel.finance().reportCashFlow};
    Json reports = Json::object();
    for (std::size_t i = 0; i < std::size(kReportNames); ++i)
        reports[kReportNames[i]] = fields[i]->get();
    return reports;
}

// What each report tab shows, tab by tab: its tiles' figures and its labelled values.
QStringList shownFigures(FinancialReportsModule *reports)
{
    QStringList shown;
    for (const char *tab : {"summary", "profitloss", "balance", "trial", "vat", "cashflow"}) {
        QTest::mouseClick(reports->findChild<QPushButton *>(QStringLiteral("financialReportTab_") + QLatin1String(tab)),
                          Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shown.append(QLatin1String(tab) + u':');
        for (const QLabel *label : reports->reportView()->findChildren<QLabel *>()) {
            if (label->objectName() == u"reportMetricValue" || label->objectName() == u"reportKeyValueValue")
                shown.append(label->text());
        }
    }
    return shown;
}

bool reportsSettled(AppRun &run, PanelController &panel)
{
    return waitUntil(
               [&] { return !panel.core().moduleLoading.get() && !panel.finance().financialReportsLoading.get(); },
               10000)
           && waitForClientIdle(run.api()) && !panel.finance().financialReportsLoading.get();
}

} // namespace

class TestFinancialReportsE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstFiguresAreThoseOfTheShownDays_data();
    void firstFiguresAreThoseOfTheShownDays();
    void homeSaysWhichDaysItsSummaryCovers();

private:
    QTemporaryDir m_appData;
};

void TestFinancialReportsE2e::initTestCase()
{
    // A fresh offline database for the run: nothing cached by another run answers a read.
    QVERIFY(m_appData.isValid());
    qputenv("APPDATA", m_appData.path().toUtf8());
}

void TestFinancialReportsE2e::firstFiguresAreThoseOfTheShownDays_data()
{
    QTest::addColumn<QStringList>("entries"); // opened in turn; the figures are compared after the last
    QTest::newRow("Finansal Raporlar") << QStringList{QStringLiteral("karzarar")};
    QTest::newRow("Nakit Akışı") << QStringList{QStringLiteral("nakit")};
    // The screen stays from one entry to the other: the second entry's read is the one shown.
    QTest::newRow("Nakit Akışı after Finansal Raporlar")
        << QStringList{QStringLiteral("karzarar"), QStringLiteral("nakit")};
}

void TestFinancialReportsE2e::firstFiguresAreThoseOfTheShownDays()
{
    QFETCH(QStringList, entries);
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();

    FinancialReportsModule *reports = nullptr;
    for (const QString &entry : entries) {
        awaitTask(panel.core().openModuleByKey(entry));
        QVERIFY(
            waitUntil([&] { return (reports = run.find<FinancialReportsModule>()) && reports->isVisible(); }, 10000));
        QVERIFY(reportsSettled(run, panel));
    }
    QCOMPARE(reports->findChild<PanelTextField *>(QStringLiteral("financialReportStart"))->text(),
             QStringLiteral("01.01.2026"));
    QCOMPARE(reports->findChild<PanelTextField *>(QStringLiteral("financialReportEnd"))->text(),
             QStringLiteral("04.03.2026"));
    const Json first = heldReports(panel);
    const QStringList firstShown = shownFigures(reports);

    // They are the server's figures of those days, not of all time.
    for (const char *name : kReportNames) {
        const QString path = QStringLiteral("/companies/") + run.server.demoCompanyId()
                             + QStringLiteral("/accounting/reports/") + QLatin1String(name);
        // The balance sheet stands on its last day alone.
        QueryMap days;
        if (QLatin1String(name) != QLatin1String("balance-sheet"))
            days.emplace_back(QStringLiteral("from"), QStringLiteral("2026-01-01"));
        days.emplace_back(QStringLiteral("to"), QStringLiteral("2026-03-04"));
        const ApiResult answer = awaitTask(run.api().get(path, days));
        QVERIFY(answer.success());
        QCOMPARE_JSON(first.at(name), answer.data());
    }

    QTest::mouseClick(reports->findChild<QPushButton *>(QStringLiteral("financialReportFetch")), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return panel.finance().financialReportsLoading.get(); }, 10000));
    QVERIFY(reportsSettled(run, panel));
    QCOMPARE_JSON(heldReports(panel), first);
    QCOMPARE(shownFigures(reports), firstShown);
}

void TestFinancialReportsE2e::homeSaysWhichDaysItsSummaryCovers()
{
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    QVERIFY(waitUntil([&] { return !panel.core().dashboardLoading.get() && panel.core().dashboardSummaryOk.get(); },
                      10000));
    QList<QLabel *> periods;
    QVERIFY(waitUntil(
        [&] {
            periods = run.window->findChildren<QLabel *>(QStringLiteral("dashboardFinancePeriod"));
            // Cards made while the home is shown appear once the event loop shows them.
            return periods.size() == 2 && std::all_of(periods.cbegin(), periods.cend(), [](const QLabel *period) {
                       return period->isVisible();
                   });
        },
        10000));
    // The home reads its summary without days: all of the books.
    for (const QLabel *period : periods)
        QCOMPARE(period->text(), QStringLiteral("Dönem: Tüm kayıtlar (tarih sınırı yok)"));
    // The cards in sight for the picture.
    for (QWidget *w = periods.front()->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(periods.front(), 0, 200);
            break;
        }
    }
    run.shot(QStringLiteral("home-finance-period"));
}

KORVANE_TEST_MAIN(TestFinancialReportsE2e)

} // namespace tst_financialreports_e2e
#include "tst_financialreports_e2e.moc"
