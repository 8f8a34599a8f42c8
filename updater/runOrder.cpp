#include "runOrder.h"

#include "argumentQuoting.h"
#include "folderOperations.h"
#include "installMarker.h"
#include "pathConversion.h"
#include "runFolders.h"
#include "updaterLog.h"
#include "updaterOptions.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace korvane::updater {

namespace {

class Run
{
public:
    Run(const RunParameters &parameters, const std::vector<std::string> &arguments, bool handedOver, Platform &platform,
        const RunSettings &settings, UpdaterLog &log)
        : m_p(parameters), m_arguments(arguments), m_handedOver(handedOver), m_platform(platform), m_settings(settings),
          m_log(log), m_style(platform.pathStyle())
    {}

    int steps()
    {
        m_log.line("KorvaneUpdater başlatıldı.");
        // An install of this folder that was cut off (the updater killed, the power gone) left
        // its marker beside its backup: the folder may hold part of each version.
        const std::vector<InstallMarker> interrupted = interruptedInstalls(m_p.backup, m_p.target, m_style);

        if (!checkRunFolders(m_p, m_style, m_log, !interrupted.empty()))
            return reportError(UpdaterExitCode::UnsafeFolders);

        if (!m_platform.canWriteFolder(m_p.target)) {
            // A copy that was handed the run never hands it on again.
            if (m_platform.isElevated() || m_handedOver)
                return reportError(UpdaterExitCode::NotWritableElevated);
            m_log.line("Kurulum klasörü yönetici yetkisi gerektiriyor; UAC isteniyor.");
            return handOverToElevatedCopy();
        }

        const auto pid = parseProcessId(m_p.pid, m_platform.largestProcessId());
        if (!pid)
            return reportError(UpdaterExitCode::InvalidProcessId);

        // The whole old version goes back before anything else, whatever this run then does.
        bool waited = false;
        if (!interrupted.empty()) {
            if (!waitForApplicationExit(*pid))
                return reportError(UpdaterExitCode::ApplicationStillRunning);
            waited = true;
            if (!putBackInterruptedInstall(interrupted))
                return reportError(UpdaterExitCode::InstallAndRollbackFailed);
        }

        if (!isPackageComplete(m_p))
            return reportError(UpdaterExitCode::IncompletePackage);

        if (!waited && !waitForApplicationExit(*pid))
            return reportError(UpdaterExitCode::ApplicationStillRunning);

        m_log.line("Mevcut Korvane sürümü yedekleniyor: " + m_p.backup);
        if (!backupInstallation(m_p, m_style, m_log))
            return reportError(UpdaterExitCode::BackupFailed);
        // From here until the folder holds one whole version again, a cut-off run is put right
        // by the next start.
        if (!writeInstallMarker(installMarkerFor(m_p, m_platform.ownExecutablePath()), m_log))
            return reportError(UpdaterExitCode::BackupFailed);

        m_log.line("Yeni release kuruluyor...");
        if (!installRelease(m_p, m_style, m_log)) {
            m_log.line("Kurulum başarısız; rollback başlıyor.");
            return rollBackAndReport(UpdaterExitCode::InstallFailedRolledBack,
                                     UpdaterExitCode::InstallAndRollbackFailed);
        }

        if (!isInstalledExecutablePresent(m_p)) {
            m_log.line("Yeni executable doğrulanamadı; rollback başlıyor.");
            return rollBackAndReport(UpdaterExitCode::VerifyFailedRolledBack, UpdaterExitCode::VerifyAndRollbackFailed);
        }

        removeInstallMarker(m_p.backup);
        m_log.line("Güncelleme başarıyla uygulandı.");
        if (!startApplicationUnlessHandedOver())
            return reportError(UpdaterExitCode::StartFailed);
        return static_cast<int>(UpdaterExitCode::Success);
    }

private:
    int reportError(UpdaterExitCode code)
    {
        const std::string text = exitCodeText(code);
        m_log.line("HATA: " + text);
        m_platform.showErrorMessage(kErrorCaption, text, true);
        return static_cast<int>(code);
    }

    int rollBackAndReport(UpdaterExitCode restored, UpdaterExitCode lost)
    {
        // A failed rollback keeps the marker: the next start tries again from the backup.
        if (!rollBack(m_p, m_style, m_log))
            return reportError(lost);
        removeInstallMarker(m_p.backup);
        // The old version is back; its start does not change the outcome.
        startApplicationUnlessHandedOver();
        return reportError(restored);
    }

    // Puts back the backup of the newest cut-off install of this folder. False when that failed;
    // a backup that cannot be used (gone, or without the executable) is passed over.
    bool putBackInterruptedInstall(const std::vector<InstallMarker> &markers)
    {
        const InstallMarker &latest = markers.front();
        m_log.line("Yarım kalan kurulum bulundu; önceki sürüm geri yükleniyor: " + latest.backup);
        RunParameters restore = m_p;
        restore.backup = latest.backup;
        restore.exe = latest.exe;
        const bool usable = isAbsolutePath(latest.backup, m_style) && pathsDiffer(latest.backup, m_p.target, m_style)
                            && isPlainFileName(latest.exe, m_style)
                            && isRegularFile(pathFromUtf8(latest.backup) / pathFromUtf8(latest.exe));
        if (!usable) {
            m_log.line("Yarım kalan kurulumun yedeği kullanılamıyor: " + latest.backup);
        } else {
            if (!rollBack(restore, m_style, m_log))
                return false;
            m_log.line("Yarım kalan kurulum geri alındı.");
        }
        for (const InstallMarker &marker : markers)
            removeInstallMarker(marker.backup);
        return true;
    }

    // The elevated copy does the whole update; this instance keeps the user's own rights and
    // starts the application when the copy says it is to be started.
    int handOverToElevatedCopy()
    {
        const std::string own = m_platform.ownExecutablePath();
        if (own.empty() || buildElevatedParameters(m_arguments).empty()) {
            m_log.line("Yönetici yetkili updater komutu hazırlanamadı.");
            return reportError(UpdaterExitCode::ElevationFailed);
        }
        std::vector<std::string> copyArguments = m_arguments;
        copyArguments.insert(copyArguments.end(), {kHandoverOption, "1"});
        const ElevatedLaunch launch = m_platform.relaunchElevated(own, copyArguments);
        if (!launch.result.started) {
            m_log.line("Yönetici izni alınamadı. Win32 hata: " + std::to_string(launch.result.errorCode));
            return reportError(UpdaterExitCode::ElevationFailed);
        }
        m_log.line("Updater yönetici yetkisiyle yeniden başlatıldı.");
        if (!launch.copy) {
            m_log.line("Yönetici yetkili updater izlenemiyor; Korvane güncellemeden sonra elle açılmalı.");
            return static_cast<int>(UpdaterExitCode::Success);
        }

        m_log.line("Yönetici yetkili updater'ın bitmesi bekleniyor...");
        const std::optional<long> copyCode = launch.copy->waitForExitCode();
        if (!copyCode) {
            m_log.line("Yönetici yetkili updater'ın sonucu okunamadı.");
            return static_cast<int>(UpdaterExitCode::Success);
        }
        m_log.line("Yönetici yetkili updater bitti. Çıkış kodu: " + std::to_string(*copyCode));
        switch (*copyCode) {
        case static_cast<long>(UpdaterExitCode::Success):
            // The copy reported nothing yet: a failed start is ours to report.
            if (!startApplication())
                return reportError(UpdaterExitCode::StartFailed);
            break;
        case static_cast<long>(UpdaterExitCode::InstallFailedRolledBack):
        case static_cast<long>(UpdaterExitCode::VerifyFailedRolledBack):
            startApplication(); // the copy has reported the outcome already
            break;
        default:
            break; // every other outcome leaves the application closed
        }
        return static_cast<int>(UpdaterExitCode::Success);
    }

    bool startApplicationUnlessHandedOver()
    {
        if (!m_handedOver)
            return startApplication();
        m_log.line("Korvane, yönetici yetkisi olmadan ilk updater tarafından başlatılacak.");
        return true;
    }

    bool waitForApplicationExit(ProcessId pid)
    {
        const std::unique_ptr<ProcessWatch> watch = m_platform.openProcessWatch(pid);
        if (!watch) {
            m_log.line("Ana Korvane süreci zaten kapalı veya erişilemiyor; devam ediliyor.");
            return true;
        }
        m_log.line("Korvane sürecinin kapanması bekleniyor...");
        if (!watch->waitForExit(m_settings.waitLimit)) {
            m_log.line("Korvane 60 saniye içinde kapanmadı.");
            return false;
        }
        m_log.line("Korvane süreci kapandı.");
        return true;
    }

    bool startApplication()
    {
        const LaunchResult result = m_platform.startApplication(installedExecutable(m_p));
        if (!result.started) {
            m_log.line("Korvane yeniden başlatılamadı. Win32 hata: " + std::to_string(result.errorCode));
            return false;
        }
        m_log.line("Korvane yeniden başlatıldı.");
        return true;
    }

    const RunParameters &m_p;
    const std::vector<std::string> &m_arguments;
    const bool m_handedOver;
    Platform &m_platform;
    const RunSettings &m_settings;
    UpdaterLog &m_log;
    const PathStyle m_style;
};

} // namespace

int runUpdater(const std::vector<std::string> &arguments, Platform &platform, const RunSettings &settings)
{
    const OptionsMap options = parseOptions(arguments);
    const RunParameters parameters = readRunParameters(options);
    if (!parameters.complete()) {
        // Nothing is logged: without all six values there is no log path to trust.
        platform.showErrorMessage(kErrorCaption, exitCodeText(UpdaterExitCode::MissingParameters), false);
        return static_cast<int>(UpdaterExitCode::MissingParameters);
    }

    std::error_code ignored;
    std::filesystem::create_directories(pathFromUtf8(parameters.log).parent_path(), ignored);
    UpdaterLog log([&platform] { return platform.localTime(); }, platform.openLog(parameters.log));
    const bool handedOver = !optionValue(options, kHandoverOption).empty();
    const int code = Run(parameters, arguments, handedOver, platform, settings, log).steps();
    log.close();
    return code;
}

} // namespace korvane::updater
