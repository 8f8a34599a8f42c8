#pragma once

#include <filesystem>
#include <optional>

namespace korvane::updater {

// The file operations whose std::filesystem forms do not hold on every system (on Windows
// the C++ library sees no links or junctions and cannot copy over an existing file).

// The entry itself is a link (a symbolic link or a junction); it is not followed.
bool isLinkEntry(const std::filesystem::path &path);

// The full path of an existing entry with every link followed and names as the file system
// spells them; nullopt when it cannot be resolved.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path &path);

// As resolvedPath for the longest existing part, the missing rest appended by name.
std::optional<std::filesystem::path> weaklyResolvedPath(const std::filesystem::path &path);

// Copies a regular file onto `to`, replacing a file there.
bool copyFileReplacing(const std::filesystem::path &from, const std::filesystem::path &to);

// Puts the file `from` in the place of `to` in one step (a rename in the same folder), replacing a
// file there, and waits until both are on disk: at no moment is there no file at `to`.
bool replaceFileByRename(const std::filesystem::path &from, const std::filesystem::path &to);

// Removes a file, a link (never what it points to) or an empty folder itself, and a full
// folder with all its content, entering no link on the way.
bool removeEntry(const std::filesystem::path &path);

} // namespace korvane::updater
