#pragma once

namespace korvane::updater {

// The process exit code names the step that ended the run.
enum class UpdaterExitCode : int {
    Success = 0,
    MissingParameters = 10,
    UnsafeFolders = 11,
    InvalidProcessId = 12,
    IncompletePackage = 13,
    ApplicationStillRunning = 14,
    BackupFailed = 15,
    InstallAndRollbackFailed = 16,
    InstallFailedRolledBack = 17,
    VerifyAndRollbackFailed = 18,
    VerifyFailedRolledBack = 19,
    StartFailed = 20,
    ElevationFailed = 21,
    NotWritableElevated = 22,
};

// The user's text of a failure (without the "HATA: " of its log line); empty for success.
const char *exitCodeText(UpdaterExitCode code);

inline constexpr const char *kErrorCaption = "Korvane Güncelleme Hatası";

} // namespace korvane::updater
