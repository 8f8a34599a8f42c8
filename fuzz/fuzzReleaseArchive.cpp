// The release archive: unpacked into a folder of its own, whatever it holds; nothing lands
// beside that folder, and a refused archive leaves it empty.
#include "fuzzCheck.h"

#include "services/release/zipReleaseUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 0;
    const QString archive = scratch.filePath(QStringLiteral("release.zip"));
    const QString destination = scratch.filePath(QStringLiteral("staging"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QDir().mkpath(destination);
    // Small limits: an input is a few kilobytes, and a bomb must be stopped early.
    const UnpackResult result = ZipReleaseUnpacker::unpack(
        archive, destination, [] { return false; }, UnpackLimits{8 * 1024 * 1024, 256});

    const QStringList beside = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    fuzz::check(beside == QStringList({QStringLiteral("release.zip"), QStringLiteral("staging")}),
                "nothing is written beside the destination");
    if (!result.ok) {
        QDirIterator left(destination, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        fuzz::check(!left.hasNext(), "a refused archive leaves the destination empty");
    }
    QDirIterator written(destination, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (written.hasNext()) {
        written.next();
        fuzz::check(!written.fileInfo().isSymLink(), "no link is unpacked");
    }
    return 0;
}
