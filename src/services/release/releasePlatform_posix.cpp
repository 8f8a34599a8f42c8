#include "services/release/releasePlatform.h"

#include "services/release/zipReleaseUnpacker.h"

#include <QDir>
#include <QStandardPaths>

namespace korvane::releasePlatform {

QChar pathSeparator() { return u'/'; }

QString executableName(const QString &base) { return base; }

// There is no LOCALAPPDATA convention here; the user's cache folder is its closest match,
// the temporary folder when even that is unknown.
QString fallbackUpdaterBase()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QDir::tempPath() : cache;
}

std::shared_ptr<ReleaseUnpacker> defaultUnpacker() { return std::make_shared<ZipReleaseUnpacker>(); }

} // namespace korvane::releasePlatform
