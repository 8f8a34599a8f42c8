// The statement tab of the account finance dialog against the workspace controller and the
// test server: the first visit reads every movement, a chosen period is sent as the picked
// days and only read on demand, a refusal and an unreachable server, a cut statement, the PDF
// saved, cancelled, failed or saved with its balance column left out, and a look at it.
#include "layouts/panelPage/modules/finance/accountStatementView.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "support/testEntry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace tst_accountstatementview {

using namespace korvane;
using namespace korvane::test;

namespace {

// These are the bare paths that the request counters take; apiRoute turns them into the form under
// which the server's answers are registered.
const QString kBalanceRoute = QStringLiteral("/companies/c1/accounts/a1/balance");
const QString kMovementsRoute = QStringLiteral("/companies/c1/accounts/a1/movements");
const QString kStatementRoute = QStringLiteral("/companies/c1/accounts/a1/statement");

// Builds one page of a statement, newest movement first. A count of 2 gives both movements, 1 only
// the invoice and 0 an empty list. The balance stays at 700 in each case, which fits the two
// movements: 1200 - 500.
Json statementData(int count = 2)
{
    Json items = Json::array();
    if (count >= 2)
        items.push_back(Json{{"movementType", "COLLECTION"},
                             {"movementDate", "2025-03-10T08:00:00Z"},
                             {"baseCreditAmount", 500},
                             {"balanceDelta", -500}});
    if (count >= 1)
        items.push_back(Json{{"movementType", "SALES_INVOICE"},
                             {"movementDate", "2025-03-03T09:00:00Z"},
                             {"baseDebitAmount", 1200},
                             {"balanceDelta", 1200}});
    Json data = Json::object();
    data["accountId"] = "a1";
    data["accountName"] = "Demir Yapı";
    data["currencyCode"] = "TRY";
    data["balance"] = 700;
    data["items"] = std::move(items);
    // hasMore is false, so a reader that follows the pages stops after this one. Tests about
    // paging replace this member.
    data["pagination"] = Json{{"hasMore", false}};
    return data;
}

// Sets up the finance dialog with its outside helpers scripted: the file chooser, the confirmer
// and the period picker answer from members of this struct. A test registers its statement answer,
// calls open(), then changeTab(2) to reach the statement tab.
struct StatementFixture : ModuleTestFixture
{
    StatementFixture() : ModuleTestFixture(kAllAccountRights)
    {
        // No pause during the PDF work, so the tests do not spend time on it.
        services.pdfPause = std::chrono::milliseconds(0);
        services.fileChooser = &chooser;
        services.confirmer = &confirmer;
        // Stands in for the period picker. It notes what it was given and returns nextPeriod
        // without suspending, so nextPeriod has to be set before the period button is clicked.
        services.pickPeriod = [this](QWidget *, QDate first, QDate last, std::optional<AccountStatementPeriod> current)
            -> QCoro::Task<std::optional<AccountStatementPeriod>> {
            bounds = {first, last};
            shownPeriod = current;
            co_return nextPeriod;
        };
        // The dialog reads the balance and the movements for itself, so both routes need an answer
        // before open(). A test that wants other movements registers them after these.
        server.on("GET", apiRoute(kBalanceRoute), envelopeOk(Json{{"balance", 700}, {"balanceSide", "RECEIVABLE"}}));
        server.on("GET", apiRoute(kMovementsRoute), envelopeOk(Json{{"items", Json::array()}}));
        showHost();
    }

    // Opens the dialog for one account row and returns when its first load is over. The host is
    // its parent, and the fixture keeps only a QPointer to it.
    AccountFinanceDialog *open()
    {
        Json row = accountRow("a1", "Demir Yapı", "CR-0007", 700);
        // This number comes back as whatsappPhone in the query of each statement read checked
        // below.
        row["telephone"] = "0212 555 00 00";
        dialog = new AccountFinanceDialog(panel->core(), panel->finance(), row, &host, services);
        dialog->open();
        // The result of the wait is not checked here: a load that hangs shows up later, in the
        // checks of the calling test.
        waitUntil([&] { return !dialog->state().loading; });
        return dialog;
    }

    // True only with a dialog still alive, no read running and a statement held. After a refused
    // read the statement stays empty and this stays false, so such a test must wait for something
    // else.
    bool prepared() const { return dialog && !dialog->state().statementLoading && !dialog->state().statement.empty(); }
    QPushButton *button(const char *name) const
    {
        // Searched afresh on each call and null when the tab has no such button, which is how the
        // tests check that the clear button is absent.
        return dialog->body()->findChild<QPushButton *>(QLatin1String(name));
    }
    // Several labels of one name are joined with a bar, and none at all gives an empty string, so
    // isEmpty() means that no text is shown.
    QString labelText(const char *name) const { return labelTexts(dialog->body(), QLatin1String(name)).join(u'|'); }

    // With no answer set, the chooser behaves like a save dialog the user cancelled.
    ScriptedFileChooser chooser;
    // What the workspace hands the finance dialog, with the test's chooser, confirmer and picker.
    AccountFinanceServices services = accountFinanceServices();
    // Empty means that the user cancels the picker.
    std::optional<AccountStatementPeriod> nextPeriod;
    // What the picker was last opened with; it stays empty for as long as the tab has no period.
    std::optional<AccountStatementPeriod> shownPeriod;
    std::pair<QDate, QDate> bounds;
    // Turns null by itself when the dialog is destroyed, which the test of the late answer waits
    // for.
    QPointer<AccountFinanceDialog> dialog;
};

} // namespace

class TestAccountStatementView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void firstVisitReadsEverything();
    void periodIsSentAsPickedDays();
    void cancelledPickerChangesNothing();
    void refusedRead();
    void unreachableServerGivesLocalStatement();
    void cutStatementWarns();
    void pdf_data();
    void pdf();
    void pdfOfPagesThatDoNotMoveOn_data();
    void pdfOfPagesThatDoNotMoveOn();
    void closedDialogIgnoresLateStatement();
    void screenshot();
};

void TestAccountStatementView::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestAccountStatementView::firstVisitReadsEverything()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(statementData()));
    f.open();
    // Going to the tab is enough to start the read: no button is pressed before the statement is
    // there.
    f.dialog->changeTab(2);
    QCOMPARE(f.button("accountStatementPeriod")->text(), QStringLiteral("Tüm erişilebilir hareketler"));
    // The clear button exists only while a period is chosen.
    QVERIFY(!f.button("accountStatementClear"));
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // With no period chosen, from and to are left out of the query rather than sent empty.
    QCOMPARE(f.queryOf(kStatementRoute), (QStringList{"limit=100", "offset=0", "whatsappPhone=0212 555 00 00"}));
    QCOMPARE(f.labelText("accountStatementSummary"), QStringLiteral("2 hareket • Güncel bakiye ₺700,00"));
    // The server gave the collection of 10 March first; the text puts the invoice of 3 March above
    // it.
    QCOMPARE(f.labelText("accountStatementText"),
             QStringLiteral("Korvane Cari Ekstre - Demir Yapı\n03.03.2025 | Satış Faturası | +₺1.200,00\n"
                            "10.03.2025 | Tahsilat | -₺500,00\nGüncel Bakiye: ₺700,00"));
    QVERIFY(f.labelText("accountStatementWarning").isEmpty());
    // A second visit of the tab reads nothing again.
    f.dialog->changeTab(0);
    f.dialog->changeTab(2);
    // The statement is still held from the first visit, so the count stays at 1.
    QCOMPARE(f.readsOf(kStatementRoute), 1);
}

void TestAccountStatementView::periodIsSentAsPickedDays()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(statementData()));
    f.open();
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // Set before the click, because the scripted picker answers as soon as it is asked.
    f.nextPeriod = AccountStatementPeriod{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    f.button("accountStatementPeriod")->click();
    QVERIFY(waitUntil([&] { return f.dialog->state().to.has_value(); }));
    // Five years back to the end of next year; the fixture's clock stands in 2026.
    QCOMPARE(f.bounds, std::make_pair(QDate(2021, 1, 1), QDate(2027, 12, 31)));
    QCOMPARE(f.button("accountStatementPeriod")->text(), QStringLiteral("01.03.2025 - 31.03.2025"));
    // A new period empties the statement, so the old movements are not left standing under the new
    // dates.
    QVERIFY(f.dialog->state().statement.empty());
    // The client must be idle before the count is compared, otherwise a read that was wrongly
    // started could still be on its way.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kStatementRoute), 1); // a new period waits for the button

    f.button("accountStatementPrepare")->click();
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // Index 1 is the second read. The picked days go out as whole days in UTC: 1 March from
    // 00:00:00.000 and 31 March up to 23:59:59.999.
    QCOMPARE(f.queryOf(kStatementRoute, 1),
             (QStringList{"limit=100", "offset=0", "from=2025-03-01T00:00:00.000Z", "to=2025-03-31T23:59:59.999Z",
                          "whatsappPhone=0212 555 00 00"}));
    // The picker opens on the chosen period next time.
    f.nextPeriod.reset();
    f.button("accountStatementPeriod")->click();
    // The first opening recorded an empty value, as no period was chosen yet, so a value here can
    // only come from this second opening.
    QVERIFY(waitUntil([&] { return f.shownPeriod.has_value(); }));
    QCOMPARE(f.shownPeriod->from, QDate(2025, 3, 1));

    f.button("accountStatementClear")->click();
    // Clearing takes effect within the click, so nothing is waited for.
    QVERIFY(!f.dialog->state().from && !f.dialog->state().to);
    QVERIFY(f.dialog->state().statement.empty());
    QCOMPARE(f.button("accountStatementPeriod")->text(), QStringLiteral("Tüm erişilebilir hareketler"));
}

void TestAccountStatementView::cancelledPickerChangesNothing()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(statementData()));
    f.open();
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // nextPeriod was never set, so the picker returns nothing, as if cancelled.
    f.button("accountStatementPeriod")->click();
    // A cancelled picker changes no state that could be waited for, so pending events are run
    // before looking.
    flushEvents();
    QVERIFY(!f.dialog->state().from);
    // The statement already prepared survives, unlike after a newly chosen period.
    QVERIFY(f.prepared());
}

void TestAccountStatementView::refusedRead()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kStatementRoute),
                envelopeFail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Ekstre yetkiniz yok.")));
    f.open();
    f.dialog->changeTab(2);
    // The notice is the sign that the read is over; prepared() would never become true here.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
    QVERIFY(!f.dialog->state().statementLoading);
    QVERIFY(f.dialog->state().statement.empty());
    // The empty state stands where the statement would be, and the button stays usable so that the
    // user can try again.
    QVERIFY(f.dialog->body()->findChild<PanelEmpty *>());
    QVERIFY(f.button("accountStatementPrepare")->isEnabled());
}

void TestAccountStatementView::unreachableServerGivesLocalStatement()
{
    StatementFixture f;
    f.server.on("GET", apiRoute(kMovementsRoute),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "m1"},
                                                            {"movementType", "SALES_INVOICE"},
                                                            {"movementDate", "2026-02-01T10:00:00Z"},
                                                            {"baseDebitAmount", 700},
                                                            {"balanceDelta", 700}}})}}));
    f.open();
    // The read the local statement makes, answered once online so the cache holds it.
    QVERIFY(awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts/a1/movements"), kFirstHundred)).success());
    // Must come after the read above: offline, the local statement can only find the movements
    // that were kept from it.
    f.goOffline();
    f.dialog->changeTab(2);
    // A longer limit than elsewhere, as the read from the server has to fail before the local
    // statement is built.
    QVERIFY(waitUntil([&] { return f.prepared(); }, 15000));
    const Json &statement = f.dialog->state().statement;
    QVERIFY(jsonMember(statement, "_offlineLocalStatement").get<bool>());
    // No period was chosen, so the end is the present moment of the fixture's clock.
    QCOMPARE(textAt(jsonMember(statement, "period"), "to"), QStringLiteral("2026-03-04T10:00:00.000Z"));
    // The one movement of the read made while online.
    QCOMPARE(jsonMember(statement, "items").size(), std::size_t(1));
    QVERIFY(f.labelText("accountStatementWarning").contains(QStringLiteral("Sunucuya ulaşılamadı")));
    // No notice of its own: the offline state is shown elsewhere.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestAccountStatementView::cutStatementWarns()
{
    StatementFixture f;
    Json first = statementData();
    // The page claims a next one at offset 2, which is the number of movements it holds, so the
    // reader asks once more.
    first["pagination"] = Json{{"hasMore", true}, {"nextOffset", 2}};
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(first));
    // Answers registered for one route are used in order: the first read gets the page, the second
    // this refusal.
    f.server.on("GET", apiRoute(kStatementRoute), envelopeFail(422, QStringLiteral("LIMIT"), QStringLiteral("Sınır")));
    f.open();
    f.dialog->changeTab(2);
    // A refusal on a later page does not throw the statement away: the two movements already read
    // are kept.
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // The first page and the refused second one; the refusal is not tried again.
    QCOMPARE(f.readsOf(kStatementRoute), 2);
    QVERIFY(f.labelText("accountStatementWarning").contains(QStringLiteral("yalnız 2 hareket")));
}

void TestAccountStatementView::pdf_data()
{
    QTest::addColumn<QString>("how");
    // Kept as an int so that -1 can stand for no notice, which NoticeType itself has no value for
    // here.
    QTest::addColumn<int>("noticeType"); // -1: none
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fileWritten");
    QTest::newRow("saved") << QStringLiteral("saved") << int(NoticeType::Success)
                           << QStringLiteral("Ekstre PDF Kaydedildi") << true;
    QTest::newRow("save dialog cancelled") << QStringLiteral("cancel") << -1 << QString() << false;
    QTest::newRow("folder that is not there")
        << QStringLiteral("badPath") << int(NoticeType::Error) << QStringLiteral("PDF Paylaşılamadı") << false;
    // Losing the balance column is no failure: the file is still written, and only the kind of the
    // notice differs from the first row.
    QTest::newRow("balance after the period unread: saved with a warning")
        << QStringLiteral("unconfirmed") << int(NoticeType::Warning) << QStringLiteral("Ekstre PDF Kaydedildi") << true;
}

// Follows one press of the PDF button from start to end in four outcomes: the busy state right
// after the click, the save dialog, the file, the notice, and the button and focus afterwards.
void TestAccountStatementView::pdf()
{
    QFETCH(QString, how);
    QFETCH(int, noticeType);
    QFETCH(QString, title);
    QFETCH(bool, fileWritten);
    StatementFixture f;
    QTemporaryDir dir;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(statementData()));
    // Refuses the movements after the period, which the PDF reads for its balance column. It is
    // registered before open() and follows the fixture's own empty answer for this route.
    if (how == QLatin1String("unconfirmed"))
        f.server.on("GET", apiRoute(kMovementsRoute),
                    envelopeFail(403, QStringLiteral("DENIED"), QStringLiteral("Hayır")));
    f.open();
    // Only a period with an end has movements after it to read. Setting the end before the first
    // visit of the tab makes that first read the one for the period.
    if (how == QLatin1String("unconfirmed"))
        f.dialog->state().to = QDate(2025, 3, 31);
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // The folder "yok" is never created in the temporary directory, so writing there has to fail.
    const QString target =
        dir.filePath(how == QLatin1String("badPath") ? QStringLiteral("yok/ekstre.pdf") : QStringLiteral("ekstre.pdf"));
    // Left unset in the cancel row; target then only serves to check that no file appeared.
    if (how != QLatin1String("cancel"))
        f.chooser.answer = target;

    f.button("accountStatementPdf")->click();
    // Checked right after the click, with no event loop run in between: the tab has to be busy at
    // once, so that a second press finds the button disabled.
    QVERIFY(f.dialog->state().pdfBusy);
    QCOMPARE(f.button("accountStatementPdf")->text(), QStringLiteral("PDF Hazırlanıyor..."));
    QVERIFY(!f.button("accountStatementPdf")->isEnabled());
    QVERIFY(f.dialog->body()->findChild<PanelSpinner *>(QStringLiteral("accountStatementPdfSpinner")));
    QVERIFY(waitUntil([&] { return !f.dialog->state().pdfBusy; }, 20000));
    // Asked exactly once in each row, the failing and the cancelled one included.
    QCOMPARE(f.chooser.asked.size(), 1);
    // Blanks in the account's name become underscores while the Turkish letters stay; the date is
    // that of the fixture's clock.
    QVERIFY(
        f.chooser.asked.front().suggestedName.startsWith(QStringLiteral("Korvane_Cari_Ekstre_Demir_Yapı_2026-03-04")));
    QCOMPARE(QFile::exists(target), fileWritten);
    if (noticeType < 0) {
        QVERIFY(f.notifier.notices.isEmpty());
    } else {
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(int(f.notifier.notices.front().type), noticeType);
        QCOMPARE(f.notifier.notices.front().title, title);
    }
    // The button is usable again after each outcome, including the failed and the cancelled one.
    QVERIFY(f.button("accountStatementPdf")->isEnabled());
    QCOMPARE(f.button("accountStatementPdf")->text(), QStringLiteral("PDF Dosyasını Paylaş"));
    // The keyboard is back in the account window, on the button that started the work.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f.dialog.data()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.button("accountStatementPdf")));
}

// The server's pages say there is more but do not move on: the statement and the movements after
// its period are each read once, and the PDF ends with every movement on it once (three rows fit
// one page; a movement repeated per read would take several pages). The page is an image, so its
// figures are checked where they are decided (the statement's enrichment, the summary line).
void TestAccountStatementView::pdfOfPagesThatDoNotMoveOn_data()
{
    // The test tells the rows apart by "statement" alone; any other value means the later
    // movements.
    QTest::addColumn<QString>("stalled"); // "statement" or "later movements"
    QTest::addColumn<int>("statementReads");
    QTest::addColumn<int>("laterReads");
    // The period has no end in this row, so there are no later movements to read: 0.
    QTest::newRow("statement pages") << "statement" << 1 << 0;
    // The statement itself is complete here, and the single movement read is the one made for the
    // PDF.
    QTest::newRow("later movements pages") << "later" << 1 << 1;
}

void TestAccountStatementView::pdfOfPagesThatDoNotMoveOn()
{
    QFETCH(QString, stalled);
    QFETCH(int, statementReads);
    QFETCH(int, laterReads);
    // The page count can only be read with this tool, so a computer without it skips the test
    // instead of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    StatementFixture f;
    QTemporaryDir dir;
    // Only the frame is taken from the helper; the balance and three movements with ids of their
    // own replace its contents.
    Json data = statementData(0);
    data["balance"] = 990;
    data["items"] = Json::array({Json{{"id", "m3"},
                                      {"movementType", "COLLECTION"},
                                      {"movementDate", "2025-03-12T08:00:00Z"},
                                      {"baseCreditAmount", 50},
                                      {"balanceDelta", -50}},
                                 Json{{"id", "m2"},
                                      {"movementType", "SALES_INVOICE"},
                                      {"movementDate", "2025-03-08T08:00:00Z"},
                                      {"baseDebitAmount", 200},
                                      {"balanceDelta", 200}},
                                 Json{{"id", "m1"},
                                      {"movementType", "SALES_INVOICE"},
                                      {"movementDate", "2025-03-03T08:00:00Z"},
                                      {"baseDebitAmount", 100},
                                      {"balanceDelta", 100}}});
    // The next offset is 0, the one just read, so a reader that followed it without looking would
    // ask for the same page for ever.
    const Json more = Json{{"hasMore", true}, {"nextOffset", 0}};
    if (stalled == u"statement")
        data["pagination"] = more;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(data));
    // The movements after the end of March (after the dialog's own first read of its movements):
    // one page that never moves on.
    if (stalled != u"statement")
        f.server.on("GET", apiRoute(kMovementsRoute),
                    envelopeOk(Json{{"items", Json::array({Json{{"id", "l1"}, {"balanceDelta", 4}},
                                                           Json{{"id", "l2"}, {"balanceDelta", 6}}})},
                                    {"pagination", more}}));
    f.open();
    // Forgets what the dialog read while opening, so that the movement reads counted below are
    // only those made for the PDF.
    f.server.clearRequests();
    if (stalled != u"statement")
        f.dialog->state().to = QDate(2025, 3, 31);
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    // Three movements, not six: the page was not added a second time.
    QCOMPARE(f.labelText("accountStatementSummary"), QStringLiteral("3 hareket • Güncel bakiye ₺990,00"));
    // The warning belongs to the statement's own pages; later movements that do not move on must
    // not raise it.
    QCOMPARE(f.labelText("accountStatementWarning").contains(QStringLiteral("sonraki sayfasını vermedi")),
             stalled == u"statement");

    const QString target = dir.filePath(QStringLiteral("ekstre.pdf"));
    f.chooser.answer = target;
    f.button("accountStatementPdf")->click();
    // On a timeout the number of reads goes into the message, which tells an endless paging loop
    // from a PDF that is merely slow.
    QVERIFY2(waitUntil([&] { return !f.dialog->state().pdfBusy; }, 20000),
             qPrintable(QStringLiteral("PDF still in the making after %1 reads").arg(f.readsOf(kMovementsRoute))));
    QCOMPARE(f.readsOf(kStatementRoute), statementReads);
    QCOMPARE(f.readsOf(kMovementsRoute), laterReads);
    QVERIFY(QFile::exists(target));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {target});
    QVERIFY(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The multiline option lets ^ and $ match at each line of the output, and the closing $ keeps
    // a count such as 12 from passing as 1.
    QVERIFY2(QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
}

// Closes the dialog while its statement read is still open and lets the answer arrive afterwards.
// The order matters: request held, dialog destroyed, answer released.
void TestAccountStatementView::closedDialogIgnoresLateStatement()
{
    StatementFixture f;
    ScriptedAnswer held = envelopeOk(statementData());
    // The server keeps back an answer with this tag until releaseAll().
    held.holdTag = QStringLiteral("statement");
    f.server.on("GET", apiRoute(kStatementRoute), held);
    f.open();
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("statement")) == 1; }));
    f.dialog->closeButton()->click();
    // Waits for the dialog to be destroyed, not merely hidden, since the late answer has to meet a
    // dialog that is gone.
    QVERIFY(waitUntil([&] { return f.dialog.isNull(); }));
    f.server.releaseAll();
    // The released answer has to be dealt with before the notices are looked at, or the check
    // would pass too early.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestAccountStatementView::screenshot()
{
    StatementFixture f;
    Json data = statementData();
    data["_itemsCut"] = true;
    f.server.on("GET", apiRoute(kStatementRoute), envelopeOk(data));
    f.open();
    f.dialog->changeTab(2);
    QVERIFY(waitUntil([&] { return f.prepared(); }));
    QVERIFY(shootInBothThemes(f.dialog, QStringLiteral("statement-tab")));
    // The fixture's scripted picker never shows a window, so the real period dialog is made here
    // directly.
    auto *picker = new AccountStatementPeriodDialog(&f.host, QDate(2021, 1, 1), QDate(2027, 12, 31),
                                                    AccountStatementPeriod{QDate(2025, 3, 1), QDate(2025, 3, 31)});
    picker->open();
    QVERIFY(shootInBothThemes(picker, QStringLiteral("statement-period")));
    // Moving the start past the end takes the end along.
    picker->startCalendar()->setSelectedDate(QDate(2025, 4, 10));
    // The end was 31 March; with the start moved to 10 April the period becomes that single day.
    QCOMPARE(picker->period().to, QDate(2025, 4, 10));
    picker->reject();
}

KORVANE_TEST_MAIN(TestAccountStatementView)

} // namespace tst_accountstatementview
#include "tst_accountstatementview.moc"
