/*
 * Fixes the native path syntax to Windows for this platform.
 */
#include "pathStyle.h"

namespace korvane::updater {

PathStyle nativePathStyle() { return PathStyle::Windows; }

} // namespace korvane::updater
