#include "services/release/zipReleaseUnpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvane {

namespace {

// File-type bits of a Unix mode, as zip tools store them in the upper half of the external
// attributes.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kRegular = 0100000;
constexpr quint32 kDirectory = 0040000;

constexpr qint64 kBlockBytes = 256 * 1024;

struct Entry
{
    zip_uint64_t index = 0;
    QString name;
    QString target;
    bool directory = false;
    std::optional<quint32> unixMode; // permission bits, when the archive recorded them
    qint64 size = 0;                 // unpacked size as the archive records it
};

// Bytes written so far against what the archive said and what the limits allow.
struct WrittenBytes
{
    qint64 total = 0;
    qint64 limit = 0;
};

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

UnpackResult failure(QString reason) { return UnpackResult{.ok = false, .reason = std::move(reason)}; }

bool liesWithin(const QString &root, const QString &path) { return path == root || path.startsWith(root + u'/'); }

// Owner read/write always; nobody else may write into the installed files.
QFileDevice::Permissions permissionsFrom(quint32 mode)
{
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                 | QFileDevice::WriteUser;
    if (mode & 0100)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & 0040)
        p |= QFileDevice::ReadGroup;
    if (mode & 0010)
        p |= QFileDevice::ExeGroup;
    if (mode & 0004)
        p |= QFileDevice::ReadOther;
    if (mode & 0001)
        p |= QFileDevice::ExeOther;
    return p;
}

// Reads every entry's name, type and size and decides where it goes; nothing is written yet.
std::optional<std::vector<Entry>> planEntries(zip_t *archive, const QString &root, const UnpackLimits &limits,
                                              QString *reason)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        *reason = QStringLiteral("unreadable entry list");
        return std::nullopt;
    }
    if (count > limits.maxEntries) {
        *reason = QStringLiteral("%1 entries, more than %2").arg(count).arg(limits.maxEntries);
        return std::nullopt;
    }
    qint64 totalBytes = 0;
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        Entry entry;
        entry.index = static_cast<zip_uint64_t>(i);
        const char *rawName = zip_get_name(archive, entry.index, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            *reason = QStringLiteral("entry %1 has no readable name").arg(i);
            return std::nullopt;
        }
        entry.name = QString::fromUtf8(rawName);
        const std::optional<QString> target = confinedEntryPath(root, entry.name);
        if (!target) {
            *reason = QStringLiteral("entry outside the destination: %1").arg(entry.name);
            return std::nullopt;
        }
        entry.target = *target;
        entry.directory = entry.name.endsWith(u'/');

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, entry.index, 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            const quint32 mode = attributes >> 16;
            const quint32 type = mode & kTypeMask;
            // Links could point anywhere once written; devices and pipes have no place in a release.
            if (type != 0 && type != kRegular && type != kDirectory) {
                *reason = QStringLiteral("entry is not a plain file or folder: %1").arg(entry.name);
                return std::nullopt;
            }
            if (type == kDirectory)
                entry.directory = true;
            entry.unixMode = mode & 0777;
        }
        if (!entry.directory) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive, entry.index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
                *reason = QStringLiteral("entry without a readable size: %1").arg(entry.name);
                return std::nullopt;
            }
            entry.size = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(limits.maxTotalBytes) + 1));
            totalBytes += entry.size;
            if (totalBytes > limits.maxTotalBytes) {
                *reason = QStringLiteral("unpacks to more than %1 bytes").arg(limits.maxTotalBytes);
                return std::nullopt;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool makeFolderWithin(const QString &root, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The folders were made from checked names in an empty destination; confirm nothing on the
    // way redirected them.
    return liesWithin(root, QFileInfo(folder).canonicalFilePath());
}

UnpackResult writeEntry(zip_t *archive, const QString &root, const Entry &entry, WrittenBytes &written,
                        const std::function<bool()> &cancelled)
{
    if (entry.directory) {
        if (!makeFolderWithin(root, entry.target))
            return failure(QStringLiteral("folder not created: %1").arg(entry.name));
        return UnpackResult{.ok = true};
    }
    if (!makeFolderWithin(root, QFileInfo(entry.target).absolutePath()))
        return failure(QStringLiteral("folder not created for: %1").arg(entry.name));

    // NewOnly: an archive that names the same file twice is refused, not silently merged.
    QFile out(entry.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(QStringLiteral("%1: %2").arg(entry.name, out.errorString()));
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.index, 0));
    if (!in)
        return failure(QStringLiteral("%1: %2").arg(entry.name, QString::fromUtf8(zip_strerror(archive))));

    QByteArray block(kBlockBytes, Qt::Uninitialized);
    qint64 entryBytes = 0;
    while (true) {
        if (cancelled())
            return failure(QStringLiteral("cancelled"));
        const zip_int64_t read = zip_fread(in.get(), block.data(), static_cast<zip_uint64_t>(block.size()));
        if (read < 0) // also a CRC mismatch at the entry's end
            return failure(QStringLiteral("%1: %2").arg(entry.name, QString::fromUtf8(zip_file_strerror(in.get()))));
        if (read == 0)
            break;
        entryBytes += read;
        written.total += read;
        if (entryBytes > entry.size || written.total > written.limit)
            return failure(QStringLiteral("%1: more bytes than the archive records").arg(entry.name));
        if (out.write(block.constData(), read) != read)
            return failure(QStringLiteral("%1: %2").arg(entry.name, out.errorString()));
    }
    if (!out.flush())
        return failure(QStringLiteral("%1: %2").arg(entry.name, out.errorString()));
    out.close();
    if (entry.unixMode)
        out.setPermissions(permissionsFrom(*entry.unixMode));
    return UnpackResult{.ok = true};
}

// Removes what the folder holds, not the folder itself.
void emptyFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

std::optional<QString> confinedEntryPath(const QString &root, const QString &entryName)
{
    if (entryName.isEmpty() || root.isEmpty())
        return std::nullopt;
    // Separators and prefixes that mean something on another platform are refused everywhere:
    // "a\..\..\x", "C:x", "C:\x", "\\server\share", "name:stream".
    if (entryName.contains(u'\\') || entryName.contains(u':') || entryName.contains(QChar(0)))
        return std::nullopt;
    if (entryName.startsWith(u'/'))
        return std::nullopt;
    const QStringList segments = entryName.split(u'/');
    if (segments.contains(QStringLiteral("..")))
        return std::nullopt;

    const QString cleanRoot = QDir::cleanPath(root);
    const QString target = QDir::cleanPath(cleanRoot + u'/' + entryName);
    // The trailing separator keeps "/x/staging-other" from passing as a child of "/x/staging".
    if (!target.startsWith(cleanRoot + u'/'))
        return std::nullopt;
    return target;
}

UnpackResult ZipReleaseUnpacker::unpack(const QString &archivePath, const QString &destination,
                                        const std::function<bool()> &cancelled, UnpackLimits limits)
{
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return failure(QStringLiteral("destination missing: %1").arg(destination));

    int openError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return failure(QStringLiteral("archive not readable: %1").arg(text));
    }

    QString reason;
    const std::optional<std::vector<Entry>> entries = planEntries(archive.get(), root, limits, &reason);
    if (!entries)
        return failure(reason);
    WrittenBytes written{.limit = limits.maxTotalBytes};
    for (const Entry &entry : *entries) {
        UnpackResult result = writeEntry(archive.get(), root, entry, written, cancelled);
        if (!result.ok) {
            // Nothing half-unpacked stays behind, however much was written before.
            emptyFolder(root);
            return result;
        }
    }
    return UnpackResult{.ok = true};
}

QFuture<UnpackResult> ZipReleaseUnpacker::start(const QString &archive, const QString &destination)
{
    auto promise = std::make_shared<QPromise<UnpackResult>>();
    QFuture<UnpackResult> future = promise->future();
    promise->start();
    // The job owns copies of everything it touches: the caller may stop waiting and go away.
    QThreadPool::globalInstance()->start([promise, archive, destination, limits = m_limits] {
        const auto cancelled = [promise] { return promise->isCanceled(); };
        promise->addResult(unpack(archive, destination, cancelled, limits));
        promise->finish();
    });
    return future;
}

} // namespace korvane
