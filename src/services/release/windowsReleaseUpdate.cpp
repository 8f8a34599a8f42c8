// Preparing a verified release in a work folder and handing it to the updater.
#include "services/release/windowsReleaseService.h"

#include "core/clock.h"
#include "core/environment.h"
#include "core/offThread.h"
#include "core/processServices.h"
#include "services/release/releasePlatform.h"
#include "services/release/releaseUnpacker.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>

#include <exception>

namespace korvane {

namespace {

// Results for the user. Those passed to failed() are shown as they are, while kPreparationFailed
// is a prefix that preparationFailed() completes with the cause.
const char *const kBusy = "Bir Korvane güncellemesi zaten hazırlanıyor.";
const char *const kUntrustedUrl = "Güncelleme bağlantısı güvenli Korvane adresi değil.";
const char *const kBadDigest = "Güncelleme SHA-256 bilgisi eksik veya geçersiz.";
const char *const kNoExecutable = "Korvane uygulama dosyası bulunamadı.";
const char *const kNoUpdater = "KorvaneUpdater.exe bulunamadı. Windows release yeniden oluşturulmalı.";
const char *const kDigestMismatch =
    "Güncelleme bütünlük kontrolü başarısız. Beklenen SHA-256 ile indirilen dosya eşleşmiyor.";
const char *const kUnpackFailed = "Windows release ZIP açılamadı.";
const char *const kBadPackage = "Güncelleme paketi geçersiz: korvane_erp.exe veya data/ bulunamadı.";
const char *const kPreparationFailed = "Güncelleme hazırlanamadı: ";
const char *const kReady = "Güncelleme hazır. Korvane kapanıp yeni sürümle yeniden açılacak.";

// Progress texts, in the order runPreparation reports them; kElevationLater appears only when the
// write probe failed.
const char *const kCheckingInstall = "Kurulum klasörü kontrol ediliyor...";
const char *const kElevationLater = "Windows yönetici izni güncelleme sırasında istenecek...";
const char *const kDownloading = "Güncelleme indiriliyor...";
const char *const kVerified = "SHA-256 doğrulandı. Dosyalar hazırlanıyor...";
const char *const kStarting = "KorvaneUpdater başlatılıyor...";

// 30 days, that is 2592000 seconds.
constexpr qint64 kPruneAgeSeconds = 30LL * 24 * 60 * 60;

WindowsUpdateLaunchResult outcome(bool ok, const QString &message)
{
    return WindowsUpdateLaunchResult{.ok = ok, .message = message};
}

// The texts hold Turkish letters beyond Latin-1, so they must be read as UTF-8.
WindowsUpdateLaunchResult failed(const char *message) { return outcome(false, QString::fromUtf8(message)); }

WindowsUpdateLaunchResult preparationFailed(const QString &why)
{
    return outcome(false, QString::fromUtf8(kPreparationFailed) + why);
}

// The application's executable inside a release and the updater beside it.
QString applicationExecutableName() { return releasePlatform::executableName(QStringLiteral("korvane_erp")); }

QString updaterExecutableName() { return releasePlatform::executableName(QStringLiteral("KorvaneUpdater")); }

// Also makes missing parents, and counts an existing folder as success.
bool makeFolder(const QString &path) { return QDir().mkpath(path); }

} // namespace

// Looks only at the end of `a`: with a backslash, "C:\" and "x" give "C:\x", and "C:\App" and "x"
// give "C:\App\x". A separator at the start of `b` would stay and be doubled.
QString WindowsReleaseService::joinWith(const QString &a, const QString &b, QChar separator)
{
    if (a.endsWith(separator))
        return a + b;
    return a + separator + b;
}

QString WindowsReleaseService::_join(const QString &a, const QString &b)
{
    return joinWith(a, b, releasePlatform::pathSeparator());
}

QString WindowsReleaseService::_powershellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

QString WindowsReleaseService::_updaterRoot() const { return updaterRootFor(environment()); }

// A LOCALAPPDATA that is blank after trimming counts as not set. The base is turned to native
// separators first, so that the joined path does not mix slashes and backslashes.
QString WindowsReleaseService::updaterRootFor(const Environment &environment)
{
    const QChar sep = releasePlatform::pathSeparator();
    const QString below = QStringLiteral("Korvane") + sep + QStringLiteral("Updater");
    const QString local = environment.value(QStringLiteral("LOCALAPPDATA")).value_or(QString()).trimmed();
    const QString base = local.isEmpty() ? releasePlatform::fallbackUpdaterBase() : local;
    return _join(QDir::toNativeSeparators(base), below);
}

// Finds out by doing it: creates, writes and removes a small file, since permission flags alone do
// not tell reliably on Windows. A folder that lets files be made but not removed counts as not
// writable. In runPreparation the answer only decides whether the elevation text is shown.
bool WindowsReleaseService::_canWriteInstallDirectory(const QString &folder)
{
    const QString probe =
        _join(QDir::toNativeSeparators(folder),
              QStringLiteral(".korvane_updater_write_%1.tmp").arg(Clock::instance().microsSinceEpoch()));
    QFile file(probe);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        const QByteArray text("korvane-update-probe");
        // The flush forces the bytes out, so a write that would fail late fails here.
        written = file.write(text) == text.size() && file.flush();
        file.close();
    }
    if (written && file.remove())
        return true;
    // Reached when writing failed midway or the first removal did not work; one more try, so that
    // no probe stays in the install folder if it can be helped.
    if (QFileInfo::exists(probe))
        QFile::remove(probe);
    return false;
}

// Removes what earlier updates left in their work folders. Only names that begin with "work_" are
// touched, so "backups" and "logs" under the same root stay. A missing root is no failure: there
// is nothing to remove.
std::optional<QString> WindowsReleaseService::_pruneOldUpdaterFiles(const QString &root)
{
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists())
        return std::nullopt;
    if (!rootInfo.isDir() || !rootInfo.isReadable())
        return QStringLiteral("Güncelleme klasörü okunamadı: ") + root;

    const QDateTime cutOff = Clock::instance().nowUtc().addSecs(-kPruneAgeSeconds);
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (!entry.fileName().startsWith(QLatin1String("work_")))
            continue;
        const QDateTime modified = entry.lastModified();
        // An entry exactly 30 days old is kept, and so is one whose time cannot be read.
        if (!modified.isValid() || modified.toUTC() >= cutOff)
            continue;
        // A link goes by itself: following it would empty whatever folder it points at.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.filePath());
        else
            QDir(entry.filePath()).removeRecursively();
    }
    return std::nullopt;
}

// Two kinds of failure leave here: `failure` with a text when the folder or the time limit was the
// problem, and ok == false without a text when the unpacker itself refused. runPreparation shows a
// different message for each.
QCoro::Task<WindowsReleaseService::ExtractOutcome> WindowsReleaseService::_extractArchive(QString archive,
                                                                                          QString destination)
{
    ExtractOutcome result;
    QDir target(destination);
    // The unpacker demands an existing empty folder, so whatever is there goes first and the
    // folder is made anew.
    if (target.exists() && !target.removeRecursively()) {
        result.failure = QStringLiteral("Klasör temizlenemedi: ") + destination;
        co_return result;
    }
    if (!makeFolder(destination)) {
        result.failure = QStringLiteral("Klasör oluşturulamadı: ") + destination;
        co_return result;
    }

    // Taken as locals because the service may be deleted during the wait; the shared pointer also
    // keeps the unpacker alive until this coroutine ends.
    const std::shared_ptr<ReleaseUnpacker> unpacker = m_setup.unpacker;
    const std::chrono::milliseconds limit = m_setup.unpackLimit;
    QFuture<UnpackResult> running = unpacker->start(archive, destination);
    // A run that is already finished needs no watcher and no wait.
    if (!running.isFinished()) {
        QFutureWatcher<UnpackResult> watcher;
        watcher.setFuture(running);
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, limit);
        // Both conditions are needed: a run that ended just as the limit passed is still taken as
        // finished.
        if (!finished && !running.isFinished()) {
            // The run is asked to stop; nobody waits for it.
            running.cancel();
            result.failure = QStringLiteral("ZIP açma %1 saniyede bitmedi.")
                                 .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
            co_return result;
        }
    }
    // A run that ended without a result, for instance a cancelled one, is read as a default
    // UnpackResult and so as a failure; asking it for result() would not be valid.
    const UnpackResult unpacked = running.resultCount() > 0 ? running.result() : UnpackResult{};
    if (!unpacked.ok)
        qWarning("release archive refused: %s", qPrintable(unpacked.reason));
    result.ok = unpacked.ok;
    co_return result;
}

// The public entry around runPreparation: lets one update run at a time and turns exceptions into
// results, including one thrown by the progress callback.
QCoro::Task<WindowsUpdateLaunchResult> WindowsReleaseService::prepareAndLaunchUpdate(WindowsReleaseInfo release,
                                                                                     ProgressCallback onProgress)
{
    if (m_busy)
        co_return failed(kBusy);
    // Set before the first suspension, so a second call made while this one waits is turned away
    // at once.
    m_busy = true;

    const QPointer<WindowsReleaseService> self(this);
    WindowsUpdateLaunchResult result;
    try {
        result = co_await runPreparation(std::move(release), std::move(onProgress));
    } catch (const std::exception &error) {
        result = preparationFailed(QString::fromUtf8(error.what()));
    } catch (...) {
        result = preparationFailed(QStringLiteral("beklenmeyen hata"));
    }
    // The service may have been deleted during the wait; then there is no flag left to clear.
    // Clearing it on every path, exceptions included, is what allows another attempt.
    if (self)
        self->m_busy = false;
    co_return result;
}

// The whole sequence from checks to the started updater. Tests that need neither network nor new
// folders come first, and the first failure ends the run. Each co_await is followed by a test of
// `self` before a member is used again, because the service may be gone by then. Work folders of
// failed runs stay until pruning takes them.
QCoro::Task<WindowsUpdateLaunchResult> WindowsReleaseService::runPreparation(WindowsReleaseInfo release,
                                                                             ProgressCallback onProgress)
{
    const auto report = [&onProgress](const char *text) {
        // Calling an empty std::function would throw, so a caller without interest in progress may
        // pass none.
        if (onProgress)
            onProgress(QString::fromUtf8(text));
    };
    const QPointer<WindowsReleaseService> self(this);
    const QString gone = QStringLiteral("Güncelleme servisi kapandı.");

    // The trimmed text is both checked and later downloaded, so the two cannot differ.
    const QString address = release.downloadUrl.value_or(QString()).trimmed();
    const std::optional<QString> expectedDigest = _normalizeSha256(release.sha256);
    if (!isTrustedDownloadUrl(m_setup.apiRoot, address))
        co_return failed(kUntrustedUrl);
    if (!expectedDigest)
        co_return failed(kBadDigest);

    // The running program's own location defines what gets updated: its folder becomes the
    // updater's target.
    const QString executable = process().executablePath();
    if (executable.isEmpty() || !QFileInfo::exists(executable))
        co_return failed(kNoExecutable);
    const QString installDir = QDir::toNativeSeparators(QFileInfo(executable).absolutePath());
    const QString installedUpdater = _join(installDir, updaterExecutableName());
    // Checked before the download, so a broken installation is reported without fetching an
    // archive first.
    if (!QFileInfo(installedUpdater).isFile())
        co_return failed(kNoUpdater);

    report(kCheckingInstall);
    if (!_canWriteInstallDirectory(installDir))
        report(kElevationLater); // the updater asks for elevation itself

    const QString root = _updaterRoot();
    if (!makeFolder(root))
        co_return preparationFailed(QStringLiteral("Klasör oluşturulamadı: ") + root);
    // Holds its own copy of the path and calls a static method, so it does not depend on the
    // service while it runs on another thread.
    auto prune = [root] { return _pruneOldUpdaterFiles(root); };
    const std::optional<QString> pruneFailure = co_await runOffThread(std::move(prune));
    if (!self)
        co_return preparationFailed(gone);
    if (pruneFailure)
        co_return preparationFailed(*pruneFailure);

    // One time stamp for the three names, so work folder, backup and log belong together.
    const QChar sep = releasePlatform::pathSeparator();
    const QString build = QString::number(release.build);
    const QString ms = QString::number(Clock::instance().nowUtc().toMSecsSinceEpoch());
    // Build 16 at 5000 ms gives "work_16_5000", "build_16_5000" and "update_16_5000.log".
    const QString work = _join(root, QStringLiteral("work_") + build + u'_' + ms);
    const QString staging = _join(work, QStringLiteral("staging"));
    const QString archive = _join(work, QStringLiteral("release.zip"));
    const QString updaterCopy = _join(work, updaterExecutableName());
    const QString backupsDir = _join(root, QStringLiteral("backups"));
    const QString logsDir = _join(root, QStringLiteral("logs"));
    const QString backup = _join(root, QStringLiteral("backups") + sep + QStringLiteral("build_") + build + u'_' + ms);
    const QString log = _join(root, QStringLiteral("logs") + sep + QStringLiteral("update_") + build + u'_' + ms
                                        + QStringLiteral(".log"));

    // For the backup and the log only the parent folders are made; the two paths themselves are
    // just handed to the updater.
    const QStringList folders{work, staging, backupsDir, logsDir};
    for (const QString &folder : folders) {
        if (!makeFolder(folder))
            co_return preparationFailed(QStringLiteral("Klasör oluşturulamadı: ") + folder);
    }

    // QFile::copy does not overwrite, so an existing copy has to go first.
    if (QFileInfo::exists(updaterCopy) && !QFile::remove(updaterCopy))
        co_return preparationFailed(QStringLiteral("Eski güncelleyici silinemedi: ") + updaterCopy);
    // The updater is started from the work folder, so the running program file is not the one in
    // the install folder it is told to replace.
    if (!QFile::copy(installedUpdater, updaterCopy))
        co_return preparationFailed(QStringLiteral("KorvaneUpdater kopyalanamadı: ") + updaterCopy);

    report(kDownloading);
    const ReleaseDownloadResult download = co_await _downloadRelease(QUrl(address), archive, release.sizeBytes);
    if (!self)
        co_return preparationFailed(gone);
    // No digest means the download failed, and its error text says why.
    if (!download.sha256)
        co_return preparationFailed(download.error);
    // Must come before unpacking: no byte of the archive is interpreted until the digest matches.
    // Both sides are lower case, so plain comparison is enough.
    if (*download.sha256 != *expectedDigest) {
        QFile::remove(archive);
        co_return failed(kDigestMismatch);
    }

    report(kVerified);
    const ExtractOutcome extracted = co_await _extractArchive(archive, staging);
    if (!self)
        co_return preparationFailed(gone);
    if (extracted.failure)
        co_return preparationFailed(*extracted.failure);
    if (!extracted.ok)
        co_return failed(kUnpackFailed);

    // Both must lie directly in staging. An archive that wraps its content in one more folder, as
    // in "release/data", is refused, since staging itself is passed as the source.
    const QFileInfo packagedExe(_join(staging, applicationExecutableName()));
    const QFileInfo packagedData(_join(staging, QStringLiteral("data")));
    if (!packagedExe.isFile() || !packagedData.isDir())
        co_return failed(kBadPackage);

    report(kStarting);
    // Name and value are separate list items, so paths with spaces need no quoting of their own.
    // "--exe" is a bare file name, not a path, and "--pid" names this process, which is still
    // running at this point.
    const QStringList arguments{
        QStringLiteral("--pid"),    QString::number(process().currentProcessId()),
        QStringLiteral("--source"), staging,
        QStringLiteral("--target"), installDir,
        QStringLiteral("--backup"), backup,
        QStringLiteral("--exe"),    applicationExecutableName(),
        QStringLiteral("--log"),    log,
    };
    // Detached, so the updater goes on after this application ends; its working folder is the work
    // folder and not the install folder.
    const ProcessServices::DetachedStart started = process().startDetached(updaterCopy, arguments, work);
    if (!started.started)
        co_return preparationFailed(started.errorText.isEmpty() ? QStringLiteral("KorvaneUpdater başlatılamadı.")
                                                                : started.errorText);
    // Success means that the updater was started, not that the release is installed. This method
    // does not end the application; that is left to the caller.
    co_return outcome(true, QString::fromUtf8(kReady));
}

} // namespace korvane
