#include "runFolders.h"

#include "folderOperations.h"
#include "pathConversion.h"
#include "platform/fileEntries.h"

#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace korvane::updater {

namespace {

std::optional<std::string> resolvedFolder(const std::string &folder)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(pathFromUtf8(folder), ec);
    if (ec)
        return std::nullopt;
    const auto resolved = weaklyResolvedPath(absolute);
    if (!resolved)
        return std::nullopt;
    return utf8FromPath(*resolved);
}

bool overlap(const std::string &a, const std::string &b, PathStyle style)
{
    return pathLiesWithin(a, b, style) || pathLiesWithin(b, a, style);
}

// A backup folder is filled from scratch, so whatever stands there is removed first:
// only an empty folder or an earlier backup of this application may be.
bool isReusableBackupFolder(const RunParameters &p)
{
    const fs::path backup = pathFromUtf8(p.backup);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(backup, ec);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (ec || !fs::is_directory(status))
        return false;
    if (fs::is_empty(backup, ec) && !ec)
        return true;
    return isRegularFile(backup / pathFromUtf8(p.exe));
}

} // namespace

bool checkRunFolders(const RunParameters &p, PathStyle style, UpdaterLog &log, bool interruptedInstall)
{
    if (!isSafeInstallFolder(p.target, style) || !pathsDiffer(p.source, p.target, style)
        || !pathsDiffer(p.backup, p.target, style) || !pathsDiffer(p.source, p.backup, style))
        return false;

    // The run must mean the same folders whatever our working folder is.
    for (const std::string *folder : {&p.source, &p.target, &p.backup}) {
        if (!isAbsolutePath(*folder, style)) {
            log.line("Klasör yolu tam yol değil: " + *folder);
            return false;
        }
    }
    if (!isPlainFileName(p.exe, style)) {
        log.line("Uygulama dosya adı geçersiz: " + p.exe);
        return false;
    }
    // A wrong --target (a home or documents folder) would be wiped: it must be the
    // application's own folder.
    if (!interruptedInstall && !isInstalledExecutablePresent(p)) {
        log.line("Kurulum klasöründe uygulama dosyası bulunamadı: " + installedExecutable(p));
        return false;
    }

    const auto source = resolvedFolder(p.source);
    const auto target = resolvedFolder(p.target);
    const auto backup = resolvedFolder(p.backup);
    if (!source || !target || !backup) {
        log.line("Klasör yolu çözümlenemedi.");
        return false;
    }
    const std::pair<const std::string *, const std::string *> pairs[] = {{&p.source, &p.target},
                                                                         {&p.backup, &p.target},
                                                                         {&p.source, &p.backup}};
    const std::pair<const std::string *, const std::string *> resolvedPairs[] = {{&*source, &*target},
                                                                                 {&*backup, &*target},
                                                                                 {&*source, &*backup}};
    for (std::size_t i = 0; i < 3; ++i) {
        if (overlap(*resolvedPairs[i].first, *resolvedPairs[i].second, style)) {
            log.line("Klasörler iç içe olamaz: " + *pairs[i].first + " ve " + *pairs[i].second);
            return false;
        }
    }

    if (!isReusableBackupFolder(p)) {
        log.line("Yedek klasörü başka dosyalar içeriyor: " + p.backup);
        return false;
    }
    return true;
}

bool isPackageComplete(const RunParameters &p)
{
    const fs::path source = pathFromUtf8(p.source);
    return isRegularFile(source / pathFromUtf8(p.exe)) && isFolder(source / "data");
}

bool isInstalledExecutablePresent(const RunParameters &p)
{
    return isRegularFile(pathFromUtf8(installedExecutable(p)));
}

std::string installedExecutable(const RunParameters &p)
{
    return utf8FromPath(pathFromUtf8(p.target) / pathFromUtf8(p.exe));
}

bool backupInstallation(const RunParameters &p, PathStyle style, UpdaterLog &log)
{
    // Whenever a run is cut off, the backup folder is empty or holds the executable, so the next
    // run still takes it for an earlier backup it may replace: the executable is removed last
    // and copied first.
    const fs::path backup = pathFromUtf8(p.backup);
    const fs::path exe = pathFromUtf8(p.exe);
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(backup, ec))) {
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(backup, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        for (const fs::path &entry : entries)
            if (!sameName(utf8FromPath(entry.filename()), p.exe, style))
                removeEntry(entry);
    }
    removeOldBackup(backup);
    const fs::path installed = pathFromUtf8(p.target) / exe;
    if (!ensureFolder(backup, log))
        return false;
    if (!copyFileReplacing(installed, backup / exe)) {
        log.line("Dosya kopyalanamadı: " + utf8FromPath(installed));
        return false;
    }
    return copyTree(pathFromUtf8(p.target), backup, log, style);
}

namespace {

// The executable stays in the install folder through the whole install and is replaced last, in
// one rename: whenever the run is cut off, the user still has a program to start, and its start
// finds the install marker and hands the folder back to the updater.
bool installKeepingExecutable(const fs::path &from, const RunParameters &p, PathStyle style, UpdaterLog &log,
                              bool clearMustSucceed)
{
    const fs::path target = pathFromUtf8(p.target);
    const bool cleared = clearInstallFolder(target, log, style, p.exe);
    if (clearMustSucceed && !cleared)
        return false;
    if (!copyTree(from, target, log, style, p.exe))
        return false;
    // A program that is a link out of the copied folder is passed over as the copy passes such
    // links over: the old one goes, so that the executable test fails and the backup comes back.
    const fs::path program = from / pathFromUtf8(p.exe);
    const auto linked = resolvedPath(program);
    const auto root = resolvedPath(from);
    if (isLinkEntry(program)
        && (!linked || !root || !pathLiesWithin(utf8FromPath(*root), utf8FromPath(*linked), style))) {
        log.line("Kaynak klasör dışını gösteren bağlantı atlandı: " + utf8FromPath(program));
        removeEntry(target / pathFromUtf8(p.exe));
        return true;
    }
    return replaceFileWhole(program, target / pathFromUtf8(p.exe), log);
}

} // namespace

bool installRelease(const RunParameters &p, PathStyle style, UpdaterLog &log)
{
    return installKeepingExecutable(pathFromUtf8(p.source), p, style, log, true);
}

bool rollBack(const RunParameters &p, PathStyle style, UpdaterLog &log)
{
    return installKeepingExecutable(pathFromUtf8(p.backup), p, style, log, false);
}

} // namespace korvane::updater
