#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::updater {

// The path syntax of a platform; each platform layer names its own.
enum class PathStyle {
    Posix,
    // Drive ("C:") and network ("\\server\share") roots, "\" and "/" both separators,
    // names equal regardless of letter case.
    Windows,
};

// A path text taken apart without touching the file system: root name, root separator
// and the relative names. A trailing separator gives an empty last name.
struct PathParts
{
    std::string rootName;
    bool hasRootSeparator = false;
    std::vector<std::string> names;
};

PathParts splitPath(std::string_view text, PathStyle style);

// Root names, root separators and names compared without resolving anything; runs of
// separators count as one. Windows: letter case and the kind of separator do not count.
bool pathsDiffer(std::string_view a, std::string_view b, PathStyle style);

// Whether two names (or root names) mean the same entry to the file system.
bool sameName(std::string_view a, std::string_view b, PathStyle style);

// False for the empty text and for a bare name, whose parent part is empty. A root is its
// own parent.
bool hasParentPart(std::string_view text, PathStyle style);

// Whether the text is anchored at a root, so it means the same from any working folder.
// Windows: a drive with its root separator, or a network or device root.
bool isAbsolutePath(std::string_view text, PathStyle style);

// Whether a full, normalised path is a root alone (nothing but empty names after it).
bool isRootPath(std::string_view fullPath, PathStyle style);

// Whether inner is outer or lies below it; both are resolved full paths. Empty names
// (trailing separators) are ignored.
bool pathLiesWithin(std::string_view outer, std::string_view inner, PathStyle style);

// One plain file name: no root, no separator, not "." or "..". Windows also refuses the
// characters its names cannot hold (":" would name a data stream).
bool isPlainFileName(std::string_view name, PathStyle style);

// The install-folder rule from the folder as written and its full path (nullopt when the
// system could not resolve it): not empty, not a bare name, and not a root however it is
// written.
bool isSafeFolderText(std::string_view folder, const std::optional<std::string> &fullPath, PathStyle style);

// The full path the system makes of a Windows path text, worked out from the text alone:
// relative texts are taken from currentFolder (itself a full path), "." and ".." are
// resolved, separators become "\". A drive other than the current one is taken from its
// root. A trailing separator stays.
std::string windowsFullPath(std::string_view text, std::string_view currentFolder);

} // namespace korvane::updater
