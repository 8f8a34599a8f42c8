/*
 * Runs the update cycle of the workspace page, from reading the installed version to ending the
 * process for the updater. The startup check, the periodic timer, a resume and the home bar's
 * button all lead to checkWindowsRelease, which asks the service and, when there is an offer, the
 * user. The answer either starts the update or records a deferral that later automatic checks
 * respect. Since the object can be destroyed during any wait, each coroutine takes a QPointer to
 * itself first and tests it after a co_await before touching members.
 */
#include "layouts/panelPage/panelReleaseCycle.h"

#include "core/clock.h"
#include "core/processExit.h"

#include <QPointer>
#include <QTimer>

namespace korvane {

WindowsReleaseServiceAdapter::WindowsReleaseServiceAdapter(WindowsReleaseServiceSetup setup)
    : m_service(std::move(setup))
{}

QString releaseVersionLine(const QString &version, qint64 build)
{
    return QStringLiteral("v%1 · Build %2").arg(version).arg(build);
}

QString installedVersionText(const std::optional<WindowsInstalledVersion> &installed)
{
    if (!installed)
        return releaseText::versionLoading;
    return QStringLiteral("Korvane ") + releaseVersionLine(installed->version, installed->build);
}

QString upToDateMessage(const WindowsInstalledVersion &installed)
{
    return QStringLiteral("Korvane güncel: ") + releaseVersionLine(installed.version, installed.build);
}

WindowsUpdateDialogTexts windowsUpdateDialogTexts(const WindowsReleaseInfo &release)
{
    WindowsUpdateDialogTexts texts;
    // The required flag decides the title, the footer and whether "later" is offered, so the three
    // must stay in step.
    texts.title = release.required ? QStringLiteral("Zorunlu Korvane güncellemesi")
                                   : QStringLiteral("Korvane güncellemesi hazır");
    texts.versionLine = releaseVersionLine(release.version, release.build);
    const QString notes = release.releaseNotes.trimmed();
    // Notes of nothing but white space count as missing, since they are trimmed first.
    texts.notes = notes.isEmpty() ? QStringLiteral("Bu sürüm için ayrıca sürüm notu girilmemiş.") : notes;
    // The 12 hours are written out here and in releaseText::later; they do not follow
    // Timing::deferral, so a change there needs both texts changed too.
    texts.footer = release.required
                       ? QStringLiteral("Bu sürüm zorunludur. Güncelleme SHA-256 ile doğrulanır, mevcut Korvane "
                                        "sürümü yedeklenir ve hata halinde otomatik geri alınır.")
                       : QStringLiteral("Güncelleme SHA-256 ile doğrulanır. Daha Sonra seçerseniz Korvane 12 saat "
                                        "sonra tekrar hatırlatır.");
    texts.offersLater = !release.required;
    return texts;
}

PanelReleaseCycle::PanelReleaseCycle(ReleaseService &service, ReleaseCycleUi &ui, ProcessExit &exit, QObject *parent)
    : PanelReleaseCycle(service, ui, exit, Timing{}, parent)
{}

PanelReleaseCycle::PanelReleaseCycle(ReleaseService &service, ReleaseCycleUi &ui, ProcessExit &exit, Timing timing,
                                     QObject *parent)
    : QObject(parent), m_service(service), m_ui(ui), m_exit(exit), m_timing(timing)
{
    // Only configured here; it does not tick until start().
    m_releaseTimer = new QTimer(this);
    m_releaseTimer->setObjectName(QStringLiteral("releaseTimer"));
    m_releaseTimer->setInterval(m_timing.period);
    connect(m_releaseTimer, &QTimer::timeout, this, [this] { checkWindowsRelease(); });
}

PanelReleaseCycle::~PanelReleaseCycle() = default;

void PanelReleaseCycle::start()
{
    // Not awaited: the read goes on by itself, so the first check may run before the version is
    // known.
    loadInstalledVersion();
    // The first check waits for the page to be drawn.
    QTimer::singleShot(0, this, [this] { checkWindowsRelease(); });
    m_releaseTimer->start();
}

QCoro::Task<void> PanelReleaseCycle::loadInstalledVersion()
{
    const QPointer<PanelReleaseCycle> self(this);
    WindowsInstalledVersion installed{QString::fromLatin1(WindowsReleaseService::kFallbackVersion),
                                      WindowsReleaseService::kFallbackBuild};
    try {
        installed = co_await m_service.installedVersion();
    } catch (...) {
        // The version line never stays empty: the fallback above stands.
    }
    if (!self)
        co_return;
    // Stored before the flag is cleared, so code that reacts to versionLoading already finds the
    // version.
    m_installedVersion = installed;
    versionLoading.set(false);
}

// A manual check differs from an automatic one in two ways: it reports failure and "up to date",
// and it ignores a deferral. Automatic checks end silently in those cases.
QCoro::Task<void> PanelReleaseCycle::checkWindowsRelease(bool manual)
{
    // Tested when the check starts only: a dialog opened meanwhile does not stop this one.
    if (m_releaseDialogOpen)
        co_return;
    const QPointer<PanelReleaseCycle> self(this);
    const std::optional<WindowsReleaseCheckResult> result = co_await m_service.checkLatest();
    if (!self)
        co_return;

    if (!result) {
        if (manual)
            m_ui.showReleaseMessage(releaseText::checkFailed);
        co_return;
    }
    if (!result->updateAvailable) {
        if (!manual)
            co_return;
        // The read begun in start() may still be under way, in which case the version is fetched
        // here for this message alone.
        std::optional<WindowsInstalledVersion> installed = m_installedVersion;
        if (!installed) {
            WindowsInstalledVersion read = co_await m_service.installedVersion();
            if (!self)
                co_return;
            installed = std::move(read);
        }
        m_ui.showReleaseMessage(upToDateMessage(*installed));
        co_return;
    }
    // An offer without a usable release says nothing, not even to a check asked for by hand.
    if (!result->latest || result->latest->id.isEmpty())
        co_return;
    const WindowsReleaseInfo latest = *result->latest;
    if (!manual && isReleaseDeferred(latest))
        co_return;

    // Stays set while the dialog waits for its answer, so checks begun in that time return at
    // once.
    m_releaseDialogOpen = true;
    const std::optional<WindowsUpdateDialogAction> answer = co_await m_ui.askWindowsUpdate(latest);
    if (!self)
        co_return;
    // An empty answer is not equal to update, so a dialog that went without one counts as "later".
    // For a required release nothing is recorded then, and the next check offers it again.
    if (answer == WindowsUpdateDialogAction::update)
        startWindowsUpdate(latest);
    else if (!latest.required)
        deferWindowsRelease(latest);
    m_releaseDialogOpen = false;
}

QCoro::Task<void> PanelReleaseCycle::manualCheckWindowsRelease()
{
    if (checkingRelease.get())
        co_return;
    const QPointer<PanelReleaseCycle> self(this);
    // Stays true for the whole check, the wait for the dialog's answer included.
    checkingRelease.set(true);
    co_await checkWindowsRelease(true);
    if (self)
        checkingRelease.set(false);
}

void PanelReleaseCycle::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        // The states active, inactive, active give one resume, at the second active. An inactive
        // state before the first active one leaves m_away false, and a repeated active one finds
        // it already cleared.
        const bool returning = m_away;
        m_hasBeenActive = true;
        m_away = false;
        if (returning)
            resumed();
        return;
    }
    if (m_hasBeenActive)
        m_away = true;
}

void PanelReleaseCycle::resumed()
{
    const QDateTime now = Clock::instance().now();
    // With the 30-second gap and a last check at 10:00:00, a resume at 10:00:29 is skipped (29,000
    // < 30,000) and one at 10:00:30 checks. Skipped resumes do not move the stored time, so
    // frequent switching cannot postpone the check for ever.
    if (m_lastResumeCheck && m_lastResumeCheck->msecsTo(now) < m_timing.resumeGap.count())
        return;
    m_lastResumeCheck = now;
    checkWindowsRelease();
}

// Not a pure query: a deferral that has run out is erased here. A release with another id is not
// deferred and leaves the record alone.
bool PanelReleaseCycle::isReleaseDeferred(const WindowsReleaseInfo &release)
{
    if (release.required)
        return false;
    if (m_deferredReleaseId != release.id || !m_deferredUntil)
        return false;
    // The end time itself no longer counts as deferred: put off at 09:00 for 12 hours, a release
    // is held back at 20:59 and offered again from 21:00.
    if (Clock::instance().now() < *m_deferredUntil)
        return true;
    m_deferredReleaseId.clear();
    m_deferredUntil.reset();
    return false;
}

void PanelReleaseCycle::deferWindowsRelease(const WindowsReleaseInfo &release)
{
    // There is one record only, so putting off another release replaces the earlier one.
    m_deferredReleaseId = release.id;
    m_deferredUntil = Clock::instance().now().addSecs(m_timing.deferral.count());
}

// Takes the release by value because checkWindowsRelease does not await this task, and its own
// copy can be gone while the update is still being prepared.
QCoro::Task<void> PanelReleaseCycle::startWindowsUpdate(WindowsReleaseInfo release)
{
    const QPointer<PanelReleaseCycle> self(this);
    m_ui.showUpdateProgress(releaseText::preparing);
    // A named callback: a temporary handed straight to a coroutine call is not safe here.
    ReleaseService::ProgressCallback onProgress = [self](const QString &text) {
        // The service may still report progress after the page has gone, so the callback tests the
        // pointer itself.
        if (self)
            self->m_ui.showUpdateProgress(text);
    };
    const WindowsUpdateLaunchResult result =
        co_await m_service.prepareAndLaunchUpdate(std::move(release), std::move(onProgress));
    // A page that went meanwhile shows nothing; the hand-over itself has run to its end.
    if (!self)
        co_return;
    if (result.ok) {
        m_ui.showUpdateProgress(releaseText::launched);
        // The updater waits for this process to end before it touches the installation.
        QTimer::singleShot(m_timing.exitDelay, this, [this] { m_exit.exitProcess(0); });
        co_return;
    }
    // The release is offered again at the next check.
    m_deferredReleaseId.clear();
    m_deferredUntil.reset();
    m_ui.closeUpdateProgress();
    m_ui.showReleaseMessage(result.message);
}

} // namespace korvane
