#pragma once

#include "core/observable.h"
#include "services/release/windowsReleaseService.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace korvane {

class ProcessExit;

// What the workspace page asks of the release service; tests hand in their own.
class ReleaseService
{
public:
    using ProgressCallback = std::function<void(const QString &)>;

    virtual ~ReleaseService() = default;
    virtual QCoro::Task<WindowsInstalledVersion> installedVersion() = 0;
    // None on any failure.
    virtual QCoro::Task<std::optional<WindowsReleaseCheckResult>> checkLatest() = 0;
    virtual QCoro::Task<WindowsUpdateLaunchResult> prepareAndLaunchUpdate(WindowsReleaseInfo release,
                                                                          ProgressCallback onProgress) = 0;
};

// The program's release service behind that interface.
class WindowsReleaseServiceAdapter final : public ReleaseService
{
public:
    explicit WindowsReleaseServiceAdapter(WindowsReleaseServiceSetup setup);

    QCoro::Task<WindowsInstalledVersion> installedVersion() override { return m_service.installedVersion(); }
    QCoro::Task<std::optional<WindowsReleaseCheckResult>> checkLatest() override { return m_service.checkLatest(); }
    QCoro::Task<WindowsUpdateLaunchResult> prepareAndLaunchUpdate(WindowsReleaseInfo release,
                                                                  ProgressCallback onProgress) override
    {
        return m_service.prepareAndLaunchUpdate(std::move(release), std::move(onProgress));
    }

private:
    WindowsReleaseService m_service;
};

// The answer of the release dialog.
enum class WindowsUpdateDialogAction { update, later };

// The dialogs and messages of the release cycle; the page draws them, tests answer them.
class ReleaseCycleUi
{
public:
    virtual ~ReleaseCycleUi() = default;
    // Offers the release and waits for the answer; none when the dialog went without one (or
    // could not be shown). A required release's dialog cannot be dismissed.
    virtual QCoro::Task<std::optional<WindowsUpdateDialogAction>> askWindowsUpdate(WindowsReleaseInfo release) = 0;
    // The progress dialog, which cannot be dismissed: the first text opens it, later ones
    // replace its text.
    virtual void showUpdateProgress(const QString &text) = 0;
    virtual void closeUpdateProgress() = 0;
    // A plain snack bar at the bottom of the page.
    virtual void showReleaseMessage(const QString &text) = 0;
};

// Texts of the release cycle.
namespace releaseText {
inline const QString checkFailed =
    QStringLiteral("Güncelleme bilgisi alınamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.");
inline const QString preparing = QStringLiteral("Güncelleme hazırlanıyor...");
inline const QString launched = QStringLiteral("Güncelleme başlatıldı. Korvane yeniden açılıyor...");
inline const QString progressTitle = QStringLiteral("Korvane güncelleniyor");
inline const QString progressNote =
    QStringLiteral("Bu sırada Korvaneyi kapatmayın. Güncelleme hazır olduğunda uygulama otomatik yeniden başlatılır.");
inline const QString later = QStringLiteral("12 Saat Sonra");
inline const QString updateNow = QStringLiteral("Güncelle ve Yeniden Başlat");
inline const QString versionLoading = QStringLiteral("Sürüm bilgisi alınıyor…");
} // namespace releaseText

// "v" + version + " · Build " + build.
QString releaseVersionLine(const QString &version, qint64 build);
// "Korvane v… · Build …", or the loading text while the version is not known yet.
QString installedVersionText(const std::optional<WindowsInstalledVersion> &installed);
QString upToDateMessage(const WindowsInstalledVersion &installed);

struct WindowsUpdateDialogTexts
{
    QString title;
    QString versionLine;
    QString notes;
    QString footer;
    bool offersLater = false;
};
WindowsUpdateDialogTexts windowsUpdateDialogTexts(const WindowsReleaseInfo &release);

// The workspace page's release cycle: a check after the first frame, every 4 hours, on each
// return of the application to the foreground (at most once in 30 seconds) and on demand; the
// release dialog with its 12-hour reminder for releases that are not required; the hand-over
// to the updater, after which the application ends. Owned by the page: when the page goes,
// every step still under way stops at its next turn without showing anything.
class PanelReleaseCycle : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        std::chrono::milliseconds period{14'400'000};
        std::chrono::milliseconds resumeGap{30'000};
        std::chrono::seconds deferral{43'200};
        std::chrono::milliseconds exitDelay{700};
    };

    PanelReleaseCycle(ReleaseService &service, ReleaseCycleUi &ui, ProcessExit &exit, QObject *parent = nullptr);
    PanelReleaseCycle(ReleaseService &service, ReleaseCycleUi &ui, ProcessExit &exit, Timing timing,
                      QObject *parent = nullptr);
    ~PanelReleaseCycle() override;

    // Reads the installed version, schedules the first check for the next turn of the event
    // loop and starts the periodic check. Call once.
    void start();

    QCoro::Task<void> checkWindowsRelease(bool manual = false);
    // The home bar's button: one at a time.
    QCoro::Task<void> manualCheckWindowsRelease();
    // The application's state as the platform reports it. Becoming active again after having
    // been active and then left counts as a resume; the first activation does not.
    void applicationStateChanged(Qt::ApplicationState state);
    // A resume: checks when the last resume check is at least 30 seconds old.
    void resumed();

    bool isReleaseDeferred(const WindowsReleaseInfo &release);
    void deferWindowsRelease(const WindowsReleaseInfo &release);
    QCoro::Task<void> startWindowsUpdate(WindowsReleaseInfo release);

    Observable<bool> versionLoading{true};
    Observable<bool> checkingRelease{false};
    const std::optional<WindowsInstalledVersion> &installedVersion() const { return m_installedVersion; }
    bool releaseDialogOpen() const { return m_releaseDialogOpen; }
    const QString &deferredReleaseId() const { return m_deferredReleaseId; }
    const std::optional<QDateTime> &deferredUntil() const { return m_deferredUntil; }
    const QTimer *releaseTimer() const { return m_releaseTimer; }

private:
    QCoro::Task<void> loadInstalledVersion();

    ReleaseService &m_service;
    ReleaseCycleUi &m_ui;
    ProcessExit &m_exit;
    Timing m_timing;
    QTimer *m_releaseTimer = nullptr;
    bool m_releaseDialogOpen = false;
    QString m_deferredReleaseId;
    std::optional<QDateTime> m_deferredUntil;
    std::optional<QDateTime> m_lastResumeCheck;
    std::optional<WindowsInstalledVersion> m_installedVersion;
    bool m_hasBeenActive = false;
    bool m_away = false;
};

} // namespace korvane
