#pragma once

// A release service and a process exit that tests drive and watch.

#include "core/processExit.h"
#include "layouts/panelPage/panelReleaseCycle.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace korvane::test {

inline WindowsReleaseInfo releaseInfo(const QString &id, bool required = false)
{
    WindowsReleaseInfo info;
    info.id = id;
    info.version = QStringLiteral("11.0.0");
    info.build = 42;
    info.releaseNotes = QStringLiteral("  Yenilikler  ");
    info.required = required;
    return info;
}

inline WindowsReleaseCheckResult releaseOffer(const WindowsReleaseInfo &info)
{
    WindowsReleaseCheckResult result;
    result.updateAvailable = true;
    result.latest = info;
    return result;
}

// Answers checks with `answer`, reports two progress texts and ends with `launchResult`.
class FakeReleaseService final : public ReleaseService
{
public:
    QCoro::Task<WindowsInstalledVersion> installedVersion() override
    {
        ++versionReads;
        if (versionFails)
            throw std::runtime_error("no package version");
        co_return WindowsInstalledVersion{QStringLiteral("1.2.3"), 7};
    }

    QCoro::Task<std::optional<WindowsReleaseCheckResult>> checkLatest() override
    {
        ++checks;
        // A copy: co_return hands its operand on by moving it.
        std::optional<WindowsReleaseCheckResult> copy = answer;
        co_return copy;
    }

    QCoro::Task<WindowsUpdateLaunchResult> prepareAndLaunchUpdate(WindowsReleaseInfo info,
                                                                  ProgressCallback onProgress) override
    {
        launched.push_back(info.id);
        onProgress(QStringLiteral("Kurulum klasörü kontrol ediliyor..."));
        onProgress(QStringLiteral("Güncelleme indiriliyor..."));
        WindowsUpdateLaunchResult copy = launchResult;
        co_return copy;
    }

    int checks = 0;
    int versionReads = 0;
    bool versionFails = false;
    std::optional<WindowsReleaseCheckResult> answer;
    WindowsUpdateLaunchResult launchResult{true, QStringLiteral("Güncelleme hazır.")};
    QStringList launched;
};

// Records the exit instead of ending the test; `sinceLaunch`, when started, times it.
class RecordingExit final : public ProcessExit
{
public:
    void exitProcess(int code) override
    {
        codes.push_back(code);
        if (sinceLaunch.isValid())
            elapsedAtExit = sinceLaunch.elapsed();
    }
    QList<int> codes;
    QElapsedTimer sinceLaunch;
    qint64 elapsedAtExit = -1;
};

} // namespace korvane::test
