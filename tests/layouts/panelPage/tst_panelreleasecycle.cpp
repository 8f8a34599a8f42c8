// The workspace page's release cycle with a fake service, a fake dialog side and a fixed clock:
// when checks run, what the user is offered, the 12-hour reminder and the hand-over.
#include "core/clock.h"
#include "layouts/panelPage/panelReleaseCycle.h"
#include "layouts/panelPage/releaseTestSupport.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QCoro/QCoroSignal>
#include <QTest>
#include <QTimer>

#include <deque>

namespace tst_panelreleasecycle {

using namespace korvane;
using namespace korvane::test;

namespace {

// Short local names for the shared builders, so a test can write `service.answer =
// offer(release("r1"))`. A release is optional unless the second argument says otherwise.
WindowsReleaseInfo release(const QString &id, bool required = false) { return releaseInfo(id, required); }
WindowsReleaseCheckResult offer(const WindowsReleaseInfo &info) { return releaseOffer(info); }

// FakeUi has no Q_OBJECT and cannot declare a signal itself, so the signal its waiting dialogs
// resume on lives in this small object.
class AnswerSignal final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

// Offers wait until the test answers them, so a test can look while a dialog is "open".
class FakeUi final : public ReleaseCycleUi
{
public:
    // Takes one of two paths. With a queued answer the coroutine finishes without suspending, so a
    // plain `check()` runs through. With an empty queue it stays suspended until `answer()` is
    // called, which is the "open dialog" state. `info` is taken by value and therefore lives in
    // the coroutine frame.
    QCoro::Task<std::optional<WindowsUpdateDialogAction>> askWindowsUpdate(WindowsReleaseInfo info) override
    {
        // Recorded before any wait, so an offer counts while its dialog is still open.
        offered.push_back(info.id);
        if (!answers.empty()) {
            std::optional<WindowsUpdateDialogAction> next = answers.front();
            // Each queued answer serves one offer. An offer too many finds the queue empty and
            // waits, so a test that expects N offers queues N answers.
            answers.pop_front();
            co_return next;
        }
        co_await qCoro(&signal, &AnswerSignal::answered);
        // Read after the wait, because `answer()` fills `pending` just before it emits.
        std::optional<WindowsUpdateDialogAction> answer = pending;
        co_return answer;
    }
    void showUpdateProgress(const QString &text) override
    {
        progress.push_back(text);
        // Stays true over any number of progress texts until `closeUpdateProgress()`. The
        // hand-over tests use it to see whether the progress display was left open or taken down.
        progressOpen = true;
    }
    void closeUpdateProgress() override { progressOpen = false; }
    void showReleaseMessage(const QString &text) override { messages.push_back(text); }

    // Needs an offer that is already waiting: a signal is not stored, so an emission without a
    // listener is lost. Tests therefore wait for `releaseDialogOpen()` first. `pending` is set
    // before the emission because the waiting coroutine may resume inside it.
    void answer(std::optional<WindowsUpdateDialogAction> action)
    {
        pending = action;
        Q_EMIT signal.answered();
    }

    std::deque<std::optional<WindowsUpdateDialogAction>> answers; // answered at once, in order
    std::optional<WindowsUpdateDialogAction> pending;
    AnswerSignal signal;
    QStringList offered;
    QStringList progress;
    bool progressOpen = false;
    QStringList messages;
};

// A fixed start lets the tests write expected times as offsets, for example
// `kStart.addSecs(43'200)` for twelve hours later (12 * 3600).
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime);

// Wires a cycle with default timing to the fakes and makes the fixed clock the process-wide one
// for its lifetime. Two fixtures must not overlap, since they would share that one clock slot.
struct CycleFixture
{
    CycleFixture() : clock(kStart), cycle(service, ui, exit) { Clock::setInstance(&clock); }
    // The destructor body runs before the members are destroyed, so the global pointer is reset
    // while `clock` still exists.
    ~CycleFixture() { Clock::setInstance(nullptr); }

    // Runs one check to its end. If the check will offer something, an answer must be queued
    // first, otherwise the task stays at the dialog.
    void check(bool manual = false) { awaitTask(cycle.checkWindowsRelease(manual)); }

    FixedClock clock;
    FakeReleaseService service;
    FakeUi ui;
    RecordingExit exit;
    // Declared last, so it is built after the objects it is given and destroyed before them.
    PanelReleaseCycle cycle;
};

} // namespace

class TestPanelReleaseCycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogTexts_data();
    void dialogTexts();
    void startChecksOnceAfterTheFirstTurnAndEveryFourHours();
    void periodicTicksCheckAgain();
    void resumeChecksAtMostEvery30Seconds_data();
    void resumeChecksAtMostEvery30Seconds();
    void firstActivationIsNoResume();
    void laterDefersForTwelveHours();
    void dismissingAnOptionalReleaseDefersIt();
    void deferralIsPerRelease();
    void requiredReleaseIsNeverDeferred();
    void manualCheckMessages_data();
    void manualCheckMessages();
    void automaticCheckWithoutAnswerIsSilent();
    void checkWhileDialogIsOpenDoesNothing();
    void manualChecksRunOneAtATime();
    void successfulHandOverExitsAfter700ms();
    void failedHandOverClearsTheDeferral();
    void installedVersionFallsBack();
};

void TestPanelReleaseCycle::dialogTexts_data()
{
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownNotes");
    QTest::addColumn<bool>("offersLater");
    // Only the beginning of the footer is compared; the rest of the sentence may change without
    // touching this test.
    QTest::addColumn<QString>("footerStart");

    // The two rows cover both sides of each choice: notes with outer blanks are trimmed, notes of
    // blanks alone become the placeholder sentence, and "later" is offered just for the optional
    // release.
    QTest::newRow("optional, notes trimmed")
        << false << QStringLiteral("  Hızlı fatura\n ") << "Korvane güncellemesi hazır"
        << "Hızlı fatura" << true << "Güncelleme SHA-256 ile doğrulanır. Daha Sonra";
    QTest::newRow("required, blank notes")
        << true << QStringLiteral("   ") << "Zorunlu Korvane güncellemesi"
        << "Bu sürüm için ayrıca sürüm notu girilmemiş." << false << "Bu sürüm zorunludur.";
}

void TestPanelReleaseCycle::dialogTexts()
{
    QFETCH(bool, required);
    QFETCH(QString, notes);
    WindowsReleaseInfo info = release(QStringLiteral("r1"), required);
    info.releaseNotes = notes;
    const WindowsUpdateDialogTexts texts = windowsUpdateDialogTexts(info);
    QTEST(texts.title, "title");
    // Not a data column, because `release()` supplies the same version and build for both rows.
    QCOMPARE(texts.versionLine, QStringLiteral("v11.0.0 · Build 42"));
    QTEST(texts.notes, "shownNotes");
    QTEST(texts.offersLater, "offersLater");
    QFETCH(QString, footerStart);
    QVERIFY2(texts.footer.startsWith(footerStart), qPrintable(texts.footer));
}

void TestPanelReleaseCycle::startChecksOnceAfterTheFirstTurnAndEveryFourHours()
{
    CycleFixture f;
    // `start()` may only schedule the first check. The count is read before the event loop turns,
    // so a check made directly inside `start()` would fail here.
    f.cycle.start();
    // Nothing before the page had its first turn of the event loop.
    QCOMPARE(f.service.checks, 0);
    QVERIFY(waitUntil([&] { return f.service.checks == 1; }));
    QVERIFY(f.cycle.releaseTimer()->isActive());
    // Four hours in milliseconds: 4 * 3600 * 1000 = 14'400'000.
    QCOMPARE(f.cycle.releaseTimer()->interval(), 14'400'000);
    flushEvents(); // the next check waits four hours
    QCOMPARE(f.service.checks, 1);
}

void TestPanelReleaseCycle::periodicTicksCheckAgain()
{
    // Built by hand instead of with CycleFixture, which has no way to pass a Timing. The service
    // has no answer set, so no dialog can hold up the ticks.
    FakeReleaseService service;
    FakeUi ui;
    RecordingExit exit;
    PanelReleaseCycle::Timing timing;
    timing.period = std::chrono::milliseconds(40);
    PanelReleaseCycle cycle(service, ui, exit, timing);
    cycle.start();
    // Three checks are the one from the start plus two ticks of 40 ms, which shows that the timer
    // repeats and is not a single shot.
    QVERIFY(waitUntil([&] { return service.checks >= 3; }));
}

// The rows sit around the limit: 29'999 ms still suppresses the second check, exactly 30'000 ms
// lets it through.
void TestPanelReleaseCycle::resumeChecksAtMostEvery30Seconds_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("checks");
    QTest::newRow("29 s apart") << 29'000 << 1;
    QTest::newRow("29.999 s apart") << 29'999 << 1;
    QTest::newRow("30 s apart") << 30'000 << 2;
}

void TestPanelReleaseCycle::resumeChecksAtMostEvery30Seconds()
{
    QFETCH(int, gapMs);
    CycleFixture f;
    // Active, Inactive, Active makes the first resume, and its check starts the 30 seconds. After
    // the gap, Hidden and Active make the second resume, so Hidden has to count as leaving just as
    // Inactive does.
    f.cycle.applicationStateChanged(Qt::ApplicationActive);
    f.cycle.applicationStateChanged(Qt::ApplicationInactive);
    f.cycle.applicationStateChanged(Qt::ApplicationActive);
    f.clock.advanceMs(gapMs);
    f.cycle.applicationStateChanged(Qt::ApplicationHidden);
    f.cycle.applicationStateChanged(Qt::ApplicationActive);
    // Read without turning the event loop: a resume has to reach the service within the call
    // itself.
    QTEST(f.service.checks, "checks");
}

void TestPanelReleaseCycle::firstActivationIsNoResume()
{
    CycleFixture f;
    // The window coming up for the first time is the start, which has its own check.
    f.cycle.applicationStateChanged(Qt::ApplicationInactive);
    f.cycle.applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(f.service.checks, 0);
    // Active again without having left: no resume either.
    f.cycle.applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(f.service.checks, 0);
}

// The timeline: "later" at 09:00 puts r1 off until 21:00. At 20:00 an automatic check is silent, a
// manual one offers r1, and the new "later" moves the end to 08:00 next day. At 08:00 the reminder
// returns.
void TestPanelReleaseCycle::laterDefersForTwelveHours()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    f.ui.answers = {WindowsUpdateDialogAction::later};
    f.check();
    QCOMPARE(f.ui.offered, QStringList{QStringLiteral("r1")});
    QCOMPARE(f.cycle.deferredReleaseId(), QStringLiteral("r1"));
    QCOMPARE(*f.cycle.deferredUntil(), kStart.addSecs(43'200));
    QVERIFY(!f.cycle.releaseDialogOpen());

    // Automatic checks stay silent while the release is put off ...
    f.clock.advanceMs(11 * 3600 * 1000);
    f.check();
    QCOMPARE(f.ui.offered.size(), 1);
    // ... a check by hand offers it at once (and the "later" puts it off again).
    f.ui.answers = {WindowsUpdateDialogAction::later};
    f.check(true);
    QCOMPARE(f.ui.offered.size(), 2);
    // Twelve hours are counted from the latest answer, not added to the old end: 11 h + 12 h = 23
    // h after the start.
    QCOMPARE(*f.cycle.deferredUntil(), kStart.addSecs(11 * 3600 + 43'200));

    // Once the time has passed the reminder comes back.
    f.clock.set(kStart.addSecs(11 * 3600 + 43'200));
    // The clock stands exactly on the end time, so this also fixes the boundary: a release is no
    // longer deferred at the moment `deferredUntil()` names.
    f.ui.answers = {WindowsUpdateDialogAction::later};
    f.check();
    QCOMPARE(f.ui.offered.size(), 3);
}

void TestPanelReleaseCycle::dismissingAnOptionalReleaseDefersIt()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    // An empty optional stands for a dialog closed without a choice; for an optional release it
    // has the same effect as "later".
    f.ui.answers = {std::nullopt};
    f.check();
    QCOMPARE(f.cycle.deferredReleaseId(), QStringLiteral("r1"));
    // The clock has not moved and no answer is queued. The check can finish only because the
    // deferral stops it before the dialog.
    f.check();
    QCOMPARE(f.ui.offered.size(), 1);
}

void TestPanelReleaseCycle::deferralIsPerRelease()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    // One answer for each of the two offers, r1 and then r2.
    f.ui.answers = {WindowsUpdateDialogAction::later, WindowsUpdateDialogAction::later};
    f.check();
    // A newer release is offered at once.
    f.service.answer = offer(release(QStringLiteral("r2")));
    f.check();
    QCOMPARE(f.ui.offered, (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // The cycle keeps a single deferred id, so putting off r2 replaces r1.
    QCOMPARE(f.cycle.deferredReleaseId(), QStringLiteral("r2"));
}

void TestPanelReleaseCycle::requiredReleaseIsNeverDeferred()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r9"), true));
    // Closing the dialog twice without a choice: for a required release this must leave no id and
    // no time behind, so the second check at the same clock time offers it again.
    f.ui.answers = {std::nullopt, std::nullopt};
    f.check();
    QVERIFY(f.cycle.deferredReleaseId().isEmpty());
    QVERIFY(!f.cycle.deferredUntil());
    f.check();
    QCOMPARE(f.ui.offered.size(), 2);
    // Even a deferral left from before does not hold for it.
    QVERIFY(!f.cycle.isReleaseDeferred(release(QStringLiteral("r9"), true)));
}

// `releaseId` has three states: null means the result carries no release, an empty string means a
// release with an empty id, and text would be a normal id. The last two rows depend on null and
// empty staying distinct.
void TestPanelReleaseCycle::manualCheckMessages_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("updateAvailable");
    QTest::addColumn<QString>("releaseId");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("no answer")
        << false << false << QString()
        << QStringList{
               QStringLiteral("Güncelleme bilgisi alınamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.")};
    QTest::newRow("up to date") << true << false << QString()
                                << QStringList{QStringLiteral("Korvane güncel: v1.2.3 · Build 7")};
    // An offer that names no usable release leads to neither a dialog nor a message, even for a
    // check by hand.
    QTest::newRow("offer without release") << true << true << QString() << QStringList{};
    QTest::newRow("release without id") << true << true << QStringLiteral("") << QStringList{};
}

void TestPanelReleaseCycle::manualCheckMessages()
{
    QFETCH(bool, answered);
    QFETCH(bool, updateAvailable);
    QFETCH(QString, releaseId);
    CycleFixture f;
    // Without this block the service keeps its initial state, which is the "no answer" case.
    if (answered) {
        WindowsReleaseCheckResult result;
        result.updateAvailable = updateAvailable;
        // Tests for null, not for empty, so that the "release without id" row still gets a
        // release.
        if (!releaseId.isNull())
            result.latest = release(releaseId);
        f.service.answer = result;
    }
    f.check(true);
    QTEST(f.ui.messages, "messages");
    QVERIFY(f.ui.offered.isEmpty());
}

void TestPanelReleaseCycle::automaticCheckWithoutAnswerIsSilent()
{
    CycleFixture f;
    // The first check gets no answer and the second a default result. By hand, a missing answer
    // and an up-to-date one each bring a message; here neither may.
    f.check();
    WindowsReleaseCheckResult upToDate;
    f.service.answer = upToDate;
    f.check();
    QVERIFY(f.ui.messages.isEmpty());
}

void TestPanelReleaseCycle::checkWhileDialogIsOpenDoesNothing()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    auto first = f.cycle.checkWindowsRelease(); // stays at the dialog
    QVERIFY(waitUntil([&] { return f.cycle.releaseDialogOpen(); }));
    // No answer is queued, so these calls can return only if they give up before asking. The
    // unchanged count shows that they also stop before the service is called.
    f.check();
    f.check(true);
    f.cycle.resumed();
    QCOMPARE(f.service.checks, 1);
    f.ui.answer(WindowsUpdateDialogAction::later);
    // The suspended task works on members of `f`, so it is brought to its end before the fixture
    // goes out of scope.
    awaitTask(std::move(first));
    QVERIFY(!f.cycle.releaseDialogOpen());
}

void TestPanelReleaseCycle::manualChecksRunOneAtATime()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    auto first = f.cycle.manualCheckWindowsRelease();
    QVERIFY(waitUntil([&] { return f.cycle.releaseDialogOpen(); }));
    // The busy flag covers the whole run including the open dialog, not just the request to the
    // service.
    QVERIFY(f.cycle.checkingRelease.get());
    // Returns at once instead of queuing behind the first; the count stays at 1.
    awaitTask(f.cycle.manualCheckWindowsRelease());
    QCOMPARE(f.service.checks, 1);
    f.ui.answer(WindowsUpdateDialogAction::later);
    awaitTask(std::move(first));
    QVERIFY(!f.cycle.checkingRelease.get());
}

void TestPanelReleaseCycle::successfulHandOverExitsAfter700ms()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    f.ui.answers = {WindowsUpdateDialogAction::update};
    // Started before the check, so the measured time includes the hand-over itself. That is why
    // the test sets a lower bound of 700 ms and no exact value.
    f.exit.sinceLaunch.start();
    f.check();
    QCOMPARE(f.service.launched, QStringList{QStringLiteral("r1")});
    QCOMPARE(f.ui.progress, (QStringList{QStringLiteral("Güncelleme hazırlanıyor..."),
                                         QStringLiteral("Kurulum klasörü kontrol ediliyor..."),
                                         QStringLiteral("Güncelleme indiriliyor..."),
                                         QStringLiteral("Güncelleme başlatıldı. Korvane yeniden açılıyor...")}));
    // `check()` ends before the exit is requested: the delay runs on a timer of its own and does
    // not hold back the task.
    QVERIFY(f.exit.codes.isEmpty());
    QVERIFY(waitUntil([&] { return !f.exit.codes.isEmpty(); }, 3000));
    QCOMPARE(f.exit.codes, QList<int>{0});
    QVERIFY2(f.exit.elapsedAtExit >= 700, qPrintable(QString::number(f.exit.elapsedAtExit)));
    // The progress display stays up until the exit, so the last text remains visible during the
    // delay.
    QVERIFY(f.ui.progressOpen);
}

void TestPanelReleaseCycle::failedHandOverClearsTheDeferral()
{
    CycleFixture f;
    f.service.answer = offer(release(QStringLiteral("r1")));
    // The first answer creates a deferral, the second accepts the update, so the failure meets a
    // deferral that can be cleared.
    f.ui.answers = {WindowsUpdateDialogAction::later, WindowsUpdateDialogAction::update};
    f.check();
    QCOMPARE(f.cycle.deferredReleaseId(), QStringLiteral("r1"));
    f.service.launchResult = {false, QStringLiteral("Güncelleme bütünlük kontrolü başarısız.")};
    // By hand, because r1 is put off and the clock has not moved; an automatic check would not
    // reach the dialog.
    f.check(true);
    QVERIFY(f.cycle.deferredReleaseId().isEmpty());
    QVERIFY(!f.cycle.deferredUntil());
    QVERIFY(!f.ui.progressOpen);
    QCOMPARE(f.ui.messages, QStringList{QStringLiteral("Güncelleme bütünlük kontrolü başarısız.")});
    QTest::qWait(800); // shows that no exit follows the refused update
    QVERIFY(f.exit.codes.isEmpty());
    // The next automatic check offers it again.
    f.ui.answers = {WindowsUpdateDialogAction::later};
    f.check();
    // Three offers: "later", "update" and the one after the failure. With the old deferral still
    // in place the last check would have stayed silent.
    QCOMPARE(f.ui.offered.size(), 3);
}

void TestPanelReleaseCycle::installedVersionFallsBack()
{
    CycleFixture f;
    f.service.versionFails = true;
    f.cycle.start();
    // The version is loaded in the background after `start()`; the flag has to fall on failure
    // too, or the loading text would stay.
    QVERIFY(waitUntil([&] { return !f.cycle.versionLoading.get(); }));
    // Differs from the v1.2.3 · Build 7 that the fake service reports when it works, so the text
    // can only come from the fallback.
    QCOMPARE(installedVersionText(f.cycle.installedVersion()), QStringLiteral("Korvane v10.5.0 · Build 15"));
    QCOMPARE(installedVersionText(std::nullopt), QStringLiteral("Sürüm bilgisi alınıyor…"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelReleaseCycle)

} // namespace tst_panelreleasecycle
#include "tst_panelreleasecycle.moc"
