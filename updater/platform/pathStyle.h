#pragma once

#include "../pathRules.h"

namespace korvane::updater {

// The path syntax of the system the updater runs on.
PathStyle nativePathStyle();

} // namespace korvane::updater
