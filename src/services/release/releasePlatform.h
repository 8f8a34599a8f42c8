#pragma once

#include <QChar>
#include <QString>

#include <memory>

namespace korvane {

class ReleaseUnpacker;

// What the update hand-over does differently per platform; one implementation file each.
namespace releasePlatform {

// The separator that joins update paths: a backslash on Windows, "/" elsewhere.
QChar pathSeparator();
// A program's file name: "<base>.exe" on Windows, "<base>" elsewhere.
QString executableName(const QString &base);
// The folder under which "Korvane/Updater" lives when LOCALAPPDATA is not set.
QString fallbackUpdaterBase();
// The unpacker for release archives.
std::shared_ptr<ReleaseUnpacker> defaultUnpacker();

} // namespace releasePlatform

} // namespace korvane
