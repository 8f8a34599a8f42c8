/*
 * Copies, clears and replaces the files of an install folder, reporting failures as a bool and, in
 * most cases, a log line. copyTree walks the source and hands each entry to copyEntry, which
 * checks both ends against the resolved root folders before it writes. clearInstallFolder empties
 * a folder around the entries that must stay, and replaceFileWhole swaps a single file. Nothing
 * here undoes a half-finished step, so a caller that needs the old state back must hold a backup
 * first.
 */
#include "folderOperations.h"

#include "installFolderRules.h"
#include "pathConversion.h"
#include "platform/fileEntries.h"

#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace korvane::updater {

namespace {

// PassedOver lets the walk go on just like Copied; Failed is the one result that ends copyTree.
enum class EntryResult { Copied, PassedOver, Failed };

// A link already at the destination would carry the write elsewhere; it is replaced like
// any file. What remains must resolve inside the destination tree.
bool destinationStaysInside(const fs::path &canonicalTo, const fs::path &destination, PathStyle style)
{
    if (isLinkEntry(destination) && !removeEntry(destination))
        return false;
    // Removing a link covers the last name of the path alone. A linked folder higher up shows in
    // the resolved path: if /app/lib leads to /other, then /app/lib/x resolves to /other/x and is
    // refused.
    const auto resolved = weaklyResolvedPath(destination);
    return resolved && pathLiesWithin(utf8FromPath(canonicalTo), utf8FromPath(*resolved), style);
}

EntryResult copyEntry(const fs::directory_entry &entry, const fs::path &from, const fs::path &canonicalFrom,
                      const fs::path &to, const fs::path &canonicalTo, UpdaterLog &log, PathStyle style)
{
    // Listing paths are `from` joined with names, so the relative part comes out lexically.
    const fs::path relative = entry.path().lexically_relative(from);
    // An empty result means no relative path exists, and a leading ".." would put the destination
    // outside `to`.
    if (relative.empty() || *relative.begin() == "..") {
        log.line("Göreli dosya yolu hesaplanamadı.");
        return EntryResult::Failed;
    }
    const fs::path destination = to / relative;

    std::error_code ec;
    // The status follows links, so a link whose target is missing reads as not found and ends the
    // copy here, before the link check below.
    const fs::file_status status = fs::status(entry.path(), ec);
    if (ec || status.type() == fs::file_type::not_found) {
        log.line("Dosya türü okunamadı: " + utf8FromPath(entry.path()));
        return EntryResult::Failed;
    }
    // This check must come before any copying, because the status above already describes the
    // link's target and would let an outside file pass as a regular one.
    if (isLinkEntry(entry.path())) {
        const auto linked = resolvedPath(entry.path());
        if (!linked || !pathLiesWithin(utf8FromPath(canonicalFrom), utf8FromPath(*linked), style)) {
            log.line("Kaynak klasör dışını gösteren bağlantı atlandı: " + utf8FromPath(entry.path()));
            return EntryResult::PassedOver;
        }
    }

    if (fs::is_directory(status)) {
        if (!destinationStaysInside(canonicalTo, destination, style)) {
            log.line("Klasör oluşturulamadı: " + utf8FromPath(destination));
            return EntryResult::Failed;
        }
        // Only the folder itself is made; its contents arrive as later entries of the walk. A
        // linked folder is not entered, so it becomes an empty one.
        return ensureFolder(destination, log) ? EntryResult::Copied : EntryResult::Failed;
    }
    if (!fs::is_regular_file(status))
        return EntryResult::PassedOver;

    // The parent must exist before the destination is checked and written.
    if (!ensureFolder(destination.parent_path(), log))
        return EntryResult::Failed;
    if (!destinationStaysInside(canonicalTo, destination, style)) {
        log.line("Dosya kopyalanamadı: " + utf8FromPath(entry.path()));
        return EntryResult::Failed;
    }
    if (!copyFileReplacing(entry.path(), destination)) {
        log.line("Dosya kopyalanamadı: " + utf8FromPath(entry.path()));
        return EntryResult::Failed;
    }
    return EntryResult::Copied;
}

} // namespace

bool isSafeInstallFolder(const std::string &folder, PathStyle style)
{
    if (folder.empty())
        return false;
    // On Windows this is GetFullPathNameW.
    std::error_code ec;
    // Normalising matters for the root test: "/opt/.." has a parent part and looks harmless, but
    // becomes "/" and is refused. If the full path cannot be had, fullPath stays empty and the
    // folder is refused as well.
    const fs::path full = fs::absolute(pathFromUtf8(folder), ec);
    std::optional<std::string> fullPath;
    if (!ec)
        fullPath = utf8FromPath(full.lexically_normal());
    return isSafeFolderText(folder, fullPath, style);
}

bool isRegularFile(const fs::path &path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_regular_file(status);
}

bool isFolder(const fs::path &path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_directory(status);
}

bool ensureFolder(const fs::path &folder, UpdaterLog &log)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An error is ignored when a folder, or a link to one, stands there in the end.
    if (ec && !isFolder(folder)) {
        log.line("Klasör oluşturulamadı: " + utf8FromPath(folder));
        return false;
    }
    return true;
}

bool copyTree(const fs::path &from, const fs::path &to, UpdaterLog &log, PathStyle style, const std::string &kept)
{
    std::error_code ec;
    const fs::file_status fromStatus = fs::status(from, ec);
    if (ec || !fs::exists(fromStatus)) {
        log.line("Kaynak klasör bulunamadı: " + utf8FromPath(from));
        return false;
    }
    if (!ensureFolder(to, log))
        return false;

    // Both roots are resolved once, after `to` has been created, and serve as fixed bounds for the
    // checks of each entry.
    const auto canonicalFrom = resolvedPath(from);
    const auto canonicalTo = resolvedPath(to);
    if (!canonicalFrom || !canonicalTo) {
        log.line("Göreli dosya yolu hesaplanamadı.");
        return false;
    }

    // A subfolder we may not open is passed over; linked folders are not entered.
    fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        log.line("Kaynak klasör okunamadı: " + utf8FromPath(from));
        return false;
    }
    const fs::recursive_directory_iterator end;
    while (it != end) {
        // The name counts at depth 0 alone: with kept "app.exe", the file "app.exe" is skipped but
        // "tools/app.exe" is copied. If the kept entry is a folder, its whole content is skipped
        // with it.
        const bool keptEntry = !kept.empty() && it.depth() == 0
                               && sameName(utf8FromPath(it->path().filename()), kept, style);
        if (keptEntry)
            it.disable_recursion_pending();
        else if (copyEntry(*it, from, *canonicalFrom, to, *canonicalTo, log, style) == EntryResult::Failed)
            return false;
        // Linked folders are not entered (the system's listing does not know links everywhere).
        if (isLinkEntry(it->path()))
            it.disable_recursion_pending();
        // Recursion has to be switched off before this step, since the step is what enters a
        // folder. On an error the iterator becomes the end iterator, so without the check a walk
        // cut short would pass for a complete copy.
        it.increment(ec);
        if (ec) {
            log.line("Kaynak klasör taranırken hata oluştu.");
            return false;
        }
    }
    return true;
}

bool clearInstallFolder(const fs::path &folder, UpdaterLog &log, PathStyle style, const std::string &kept)
{
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // Tested before ec, because a missing folder can set ec too; a folder that is not there counts
    // as cleared.
    if (status.type() == fs::file_type::not_found)
        return true;
    if (ec)
        return false;

    // The listing is taken whole before anything is removed from the folder.
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        log.line("Klasör listelenemedi: " + utf8FromPath(folder));
        return false;
    }
    const fs::directory_iterator end;
    while (it != end) {
        entries.push_back(it->path());
        it.increment(ec);
        if (ec) {
            log.line("Klasör listelenemedi: " + utf8FromPath(folder));
            return false;
        }
    }

    for (const fs::path &entry : entries) {
        if (isInstallerMaintenanceEntry(utf8FromPath(entry), style)) {
            log.line("Installer bakım dosyası korunuyor: " + utf8FromPath(entry.filename()));
            continue;
        }
        if (!kept.empty() && sameName(utf8FromPath(entry.filename()), kept, style))
            continue;
        // A failure leaves the folder partly cleared, with the entries removed so far gone.
        if (!removeEntry(entry)) {
            log.line("Dosya silinemedi: " + utf8FromPath(entry));
            return false;
        }
    }
    return true;
}

bool replaceFileWhole(const fs::path &from, const fs::path &to, UpdaterLog &log)
{
    // A leftover of a run cut off between the copy and the rename is written over.
    fs::path partial = to;
    // The += adds to the file name itself, so "app.exe" becomes "app.exe.korvane-new" in the same
    // folder. Staying in that folder keeps the rename on one volume.
    partial += ".korvane-new";
    // The rename runs only after a complete copy, so a failed copy never touches `to`.
    if (!copyFileReplacing(from, partial) || !replaceFileByRename(partial, to)) {
        removeEntry(partial);
        log.line("Dosya kopyalanamadı: " + utf8FromPath(from));
        return false;
    }
    return true;
}

void removeOldBackup(const fs::path &folder)
{
    std::error_code ec;
    // The link itself is examined, not its target, so a link that leads nowhere is still found and
    // removed.
    if (!fs::exists(fs::symlink_status(folder, ec)))
        return;
    removeEntry(folder);
}

} // namespace korvane::updater
