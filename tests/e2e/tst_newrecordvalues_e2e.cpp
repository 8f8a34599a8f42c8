// Every create form of every module against the development server, as a new user meets it:
// after the form's change (answered online, or kept on this computer offline where the form's
// change may wait) and after the module is opened again, the new record's card or row shows
// every value that was typed or chosen, never "-" in its place.
#include "core/clock.h"
#include "e2e/newRecordValues.h"
#include "support/testEntry.h"

#include <QAbstractButton>
#include <QTemporaryDir>

namespace tst_newrecordvalues_e2e {

using namespace korvane;
using namespace korvane::test;
using namespace korvane::test::e2e;

namespace {

// The stamps of the server and of the client come from one clock: the days typed below are
// days of this December.
struct ClockScope
{
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC)};
    ClockScope() { Clock::setInstance(&clock); }
    ~ClockScope() { Clock::setInstance(nullptr); }
};

std::vector<NewRecordCase> everyCase()
{
    std::vector<NewRecordCase> cases;
    for (auto area : {&financeNewRecordCases, &salesNewRecordCases, &stockNewRecordCases, &peopleNewRecordCases})
        for (NewRecordCase &made : area())
            cases.push_back(std::move(made));
    return cases;
}

const NewRecordCase *caseNamed(const std::vector<NewRecordCase> &cases, const QString &module, const QString &form)
{
    for (const NewRecordCase &made : cases)
        if (QLatin1String(made.module) == module && QString::fromUtf8(made.form) == form)
            return &made;
    return nullptr;
}

// Shows a tab by its chip's key or its button's name, as a click does; false when none is shown.
bool showTab(AppRun &run, const QString &tab)
{
    for (QAbstractButton *candidate : run.window->findChildren<QAbstractButton *>())
        if (candidate->isVisible()
            && (candidate->objectName() == tab || candidate->property("tabKey").toString() == tab)) {
            QTest::mouseClick(candidate, Qt::LeftButton);
            return waitForClientIdle(run.api());
        }
    return false;
}

// The module as the sidebar opens it, with its tab in front once its reads are done.
bool openModule(AppRun &run, const QString &key, const QString &tab)
{
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(key));
    if (!waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000) || !waitForClientIdle(run.api()))
        return false;
    return tab.isEmpty() || showTab(run, tab);
}

// What is missing of `expected` among the texts of the record's card or row.
QStringList missingTexts(const QStringList &shown, const QStringList &expected)
{
    const QString all = shown.join(u'\n');
    QStringList missing;
    for (const QString &text : expected)
        if (!all.contains(text))
            missing.append(text);
    return missing;
}

} // namespace

class TestNewRecordValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordShowsWhatWasGiven_data();
    void newRecordShowsWhatWasGiven();
};

void TestNewRecordValues::newRecordShowsWhatWasGiven_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("offline");
    for (const NewRecordCase &made : everyCase()) {
        const QByteArray name = QByteArray(made.module) + ": " + made.form;
        QTest::newRow(name + ", online") << QString::fromLatin1(made.module) << QString::fromUtf8(made.form) << false;
        if (made.waitsOffline)
            QTest::newRow(name + ", offline")
                << QString::fromLatin1(made.module) << QString::fromUtf8(made.form) << true;
    }
}

void TestNewRecordValues::newRecordShowsWhatWasGiven()
{
    QFETCH(QString, module);
    QFETCH(QString, form);
    QFETCH(bool, offline);
    const std::vector<NewRecordCase> cases = everyCase();
    const NewRecordCase *made = caseNamed(cases, module, form);
    QVERIFY(made);
    // A fresh offline database each row: what one row left waiting must not reach the next server.
    QTemporaryDir appData;
    QVERIFY(appData.isValid());
    qputenv("APPDATA", appData.path().toUtf8());
    ClockScope time;
    AppRun app;
    QVERIFY(app.signInThroughThePage());
    QVERIFY(app.switchToProfessional());
    app.window->resize(1600, 1000);
    const QString tab = QString::fromLatin1(made->tab);
    QVERIFY(openModule(app, module, tab));

    PanelController &panel = app.panelPage()->controller();
    NewRecordRun run{app, panel, offline};
    if (offline)
        app.server.stopListening();
    const NewRecordGiven given = made->create(run);
    QVERIFY2(given.sent, qPrintable(app.noticeTitles.join(u", ")));
    QVERIFY(!given.marker.isEmpty());
    QVERIFY(waitForClientIdle(app.api()));

    // As the change left the screen, and again after the module is read anew.
    for (const char *when : {"after the change", "after opening the module again"}) {
        if (QLatin1String(when) != QLatin1String("after the change"))
            QVERIFY(openModule(app, module, tab));
        QStringList shown;
        const bool found = waitUntil(
            [&] {
                shown = recordTextsShowing(app.window.get(), given.marker, given.shown);
                return !shown.isEmpty();
            },
            10000);
        QVERIFY2(found,
                 qPrintable(QStringLiteral("%1: no card or row shows %2").arg(QLatin1String(when), given.marker)));
        const QStringList missing = missingTexts(shown, given.shown);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1: missing %2 in [%3]")
                                .arg(QLatin1String(when), missing.join(u" | "), shown.join(u" | "))));
    }
    const QString picture = QStringList{module, form, offline ? QStringLiteral("offline") : QStringLiteral("online")}
                                .join(u'-')
                                .replace(u'/', u' ')
                                .simplified()
                                .replace(u' ', u'-');
    QVERIFY(saveTestPicture(app.window.get(), picture));
}

KORVANE_TEST_MAIN(TestNewRecordValues)

} // namespace tst_newrecordvalues_e2e
#include "tst_newrecordvalues_e2e.moc"
