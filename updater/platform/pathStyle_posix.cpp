/*
 * Fixes the native path syntax to POSIX for this platform.
 */
#include "pathStyle.h"

namespace korvane::updater {

PathStyle nativePathStyle() { return PathStyle::Posix; }

} // namespace korvane::updater
