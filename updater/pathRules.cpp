/*
 * Judges paths by their text alone, without touching the disk. splitPath cuts a text into root
 * name, root separator and names, and the comparisons and checks work on these parts. Windows
 * roots and names are compared in upper case, with either slash as separator; the other style
 * compares bytes. The comparisons treat "." and ".." as ordinary names, so paths should be
 * resolved before they are compared; windowsFullPath does this for Windows texts.
 */
#include "pathRules.h"

#include "nameCase.h"

#include <algorithm>

namespace korvane::updater {

namespace {

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDriveName(std::string_view name) { return name.size() == 2 && isAsciiLetter(name[0]) && name[1] == ':'; }

bool equalsAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Returns the text's size when no separator follows, so callers can tell "name ends the text" by
// comparing with the size.
std::size_t nameEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && !isSeparator(text[from], PathStyle::Windows))
        ++from;
    return from;
}

std::size_t separatorsEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && isSeparator(text[from], PathStyle::Windows))
        ++from;
    return from;
}

// The length of a network root (server and share) that starts at `from`; a server alone
// when no share follows.
std::size_t networkRootEnd(std::string_view text, std::size_t from)
{
    const std::size_t serverEnd = nameEnd(text, from);
    // In "\\srv\share\x" the server ends at 5, the share starts at 6 and the root ends at 11. In
    // "\\srv\" nothing follows the separator, so the root ends at 5.
    const std::size_t shareStart = separatorsEnd(text, serverEnd);
    return shareStart == text.size() ? serverEnd : nameEnd(text, shareStart);
}

// "C:", "\\server\share", "\\?\C:", "\\?\UNC\server\share" or "\\.\device": the part of a
// Windows path that names the volume. 0 when there is none.
std::size_t windowsRootNameLength(std::string_view text)
{
    if (text.size() >= 2 && isDriveName(text.substr(0, 2)))
        return 2;
    // Exactly two leading separators open a network or device root; with three or more they are
    // read as plain root separators.
    if (text.size() < 3 || !isSeparator(text[0], PathStyle::Windows) || !isSeparator(text[1], PathStyle::Windows)
        || isSeparator(text[2], PathStyle::Windows))
        return 0;
    const std::size_t firstEnd = nameEnd(text, 2);
    const std::string_view first = text.substr(2, firstEnd - 2);
    if ((first == "?" || first == ".") && firstEnd < text.size()) {
        // For "\\?\C:\x" the second name runs from 4 to 6, so the root name is "\\?\C:". With
        // "UNC" there, server and share still belong to the root and are read on from behind it.
        const std::size_t secondStart = firstEnd + 1;
        const std::size_t secondEnd = nameEnd(text, secondStart);
        const std::string_view second = text.substr(secondStart, secondEnd - secondStart);
        if (equalsAsciiIgnoringCase(second, "UNC") && secondEnd < text.size())
            return networkRootEnd(text, separatorsEnd(text, secondEnd));
        return secondEnd; // a drive or a device name
    }
    return networkRootEnd(text, 2);
}

// A Windows root name with one kind of separator, runs of them as one after the leading pair.
std::string windowsRootSpelling(std::string_view rootName)
{
    std::string spelling;
    for (std::size_t i = 0; i < rootName.size(); ++i) {
        // "//srv//share" comes out as "\\srv\share": the first two separators are both kept, and a
        // later one is dropped when another stands right before it.
        if (!isSeparator(rootName[i], PathStyle::Windows))
            spelling += rootName[i];
        else if (i < 2 || !isSeparator(rootName[i - 1], PathStyle::Windows))
            spelling += '\\';
    }
    return spelling;
}

// A root name as the file system compares it.
std::string normalRootName(std::string_view rootName, PathStyle style)
{
    if (style != PathStyle::Windows)
        return std::string(rootName);
    return upperCaseName(windowsRootSpelling(rootName));
}

bool sameRoot(const PathParts &a, const PathParts &b, PathStyle style)
{
    // The separator is part of the root's meaning: "C:x" and "C:\x" share a drive but not a
    // starting point.
    return normalRootName(a.rootName, style) == normalRootName(b.rootName, style)
           && a.hasRootSeparator == b.hasRootSeparator;
}

// Both lists must hold at least `count` names; the callers compare the sizes first.
bool sameNames(const std::vector<std::string> &a, const std::vector<std::string> &b, std::size_t count, PathStyle style)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (!sameName(a[i], b[i], style))
            return false;
    }
    return true;
}

std::vector<std::string> nonEmptyNames(const PathParts &parts)
{
    std::vector<std::string> names;
    for (const std::string &name : parts.names) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

} // namespace

// "C:\a\\b\" gives the root name "C:", a root separator and the names "a", "b" and "". Runs of
// separators count as one, and a root alone has no names.
PathParts splitPath(std::string_view text, PathStyle style)
{
    PathParts parts;
    std::size_t pos = 0;
    // In the other style the root name stays empty, and "//srv" is a root separator followed by
    // the name "srv".
    if (style == PathStyle::Windows) {
        pos = windowsRootNameLength(text);
        parts.rootName = std::string(text.substr(0, pos));
    }
    while (pos < text.size() && isSeparator(text[pos], style)) {
        parts.hasRootSeparator = true;
        ++pos;
    }
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !isSeparator(text[end], style))
            ++end;
        parts.names.emplace_back(text.substr(pos, end - pos));
        if (end == text.size())
            break;
        while (end < text.size() && isSeparator(text[end], style))
            ++end;
        pos = end;
        if (pos == text.size())
            parts.names.emplace_back(); // the trailing separator is an element of its own
    }
    return parts;
}

bool sameName(std::string_view a, std::string_view b, PathStyle style)
{
    if (style == PathStyle::Windows)
        return upperCaseName(a) == upperCaseName(b);
    return a == b;
}

bool pathsDiffer(std::string_view a, std::string_view b, PathStyle style)
{
    const PathParts pa = splitPath(a, style);
    const PathParts pb = splitPath(b, style);
    // Nothing is dropped before comparing, so "C:\a" and "C:\a\" differ through the empty last
    // name. The size test must stand before sameNames, which reads both lists up to the first
    // one's size.
    return !sameRoot(pa, pb, style) || pa.names.size() != pb.names.size()
           || !sameNames(pa.names, pb.names, pa.names.size(), style);
}

bool hasParentPart(std::string_view text, PathStyle style)
{
    if (text.empty())
        return false;
    const PathParts parts = splitPath(text, style);
    if (!parts.rootName.empty() || parts.hasRootSeparator)
        return true;
    // A trailing separator is enough: "app" has no parent part, while "app/" has the two names
    // "app" and "".
    return parts.names.size() > 1;
}

bool isAbsolutePath(std::string_view text, PathStyle style)
{
    const PathParts parts = splitPath(text, style);
    if (style == PathStyle::Windows) {
        // "\x" hangs on the current drive and "C:x" on that drive's current folder.
        return !parts.rootName.empty() && (parts.hasRootSeparator || !isDriveName(parts.rootName));
    }
    return parts.hasRootSeparator;
}

bool isRootPath(std::string_view fullPath, PathStyle style)
{
    const PathParts parts = splitPath(fullPath, style);
    // "C:" and "C:\" are both roots. "C:\." is not, as "." counts as a name, which is why the
    // caller has to pass a resolved path.
    return (!parts.rootName.empty() || parts.hasRootSeparator) && nonEmptyNames(parts).empty();
}

bool pathLiesWithin(std::string_view outer, std::string_view inner, PathStyle style)
{
    const PathParts po = splitPath(outer, style);
    const PathParts pi = splitPath(inner, style);
    if (!sameRoot(po, pi, style))
        return false;
    // Empty names are dropped so that a trailing separator on the outer folder does not spoil the
    // match.
    const std::vector<std::string> outerNames = nonEmptyNames(po);
    const std::vector<std::string> innerNames = nonEmptyNames(pi);
    // Whole names are compared, so "C:\app" contains "C:\app\x" but not "C:\apple\x". A path lies
    // within itself.
    return outerNames.size() <= innerNames.size() && sameNames(outerNames, innerNames, outerNames.size(), style);
}

bool isPlainFileName(std::string_view name, PathStyle style)
{
    // Asking for exactly one name refuses the empty text as well as "a/b" and "a/".
    const PathParts parts = splitPath(name, style);
    if (!parts.rootName.empty() || parts.hasRootSeparator || parts.names.size() != 1 || parts.names.front() == "."
        || parts.names.front() == "..")
        return false;
    if (style == PathStyle::Windows) {
        // A drive such as "C:" is already refused as a root name. The colon here catches
        // "log.txt:x", which on NTFS names a second stream of the file.
        constexpr std::string_view forbidden = "<>:\"|?*";
        for (const char c : name) {
            // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
            // would pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20 || forbidden.find(c) != std::string_view::npos)
                return false;
        }
    }
    return true;
}

bool isSafeFolderText(std::string_view folder, const std::optional<std::string> &fullPath, PathStyle style)
{
    // The parent test looks at the text as given, since a bare "app" would gain a parent once made
    // absolute. The root test needs the full path, where ".." is already resolved.
    if (folder.empty() || !hasParentPart(folder, style) || !fullPath)
        return false;
    return !isRootPath(*fullPath, style);
}

// With the current folder "C:\a", the text "x" gives "C:\a\x", "\x" gives "C:\x", "C:x" gives
// "C:\a\x" and "D:x" gives "D:\x", because the current folder of another drive is not known here.
std::string windowsFullPath(std::string_view text, std::string_view currentFolder)
{
    constexpr PathStyle style = PathStyle::Windows;
    const PathParts given = splitPath(text, style);
    const PathParts current = splitPath(currentFolder, style);

    std::string rootName = given.rootName;
    std::vector<std::string> names;
    if (given.rootName.empty()) {
        rootName = current.rootName;
        if (!given.hasRootSeparator)
            names = nonEmptyNames(current);
    } else if (isDriveName(given.rootName) && !given.hasRootSeparator
               && normalRootName(given.rootName, style) == normalRootName(current.rootName, style)) {
        // The root is taken in the current folder's spelling, so "c:x" comes out with "C:".
        rootName = current.rootName;
        names = nonEmptyNames(current);
    }
    names.insert(names.end(), given.names.begin(), given.names.end());

    // "." and ".." never climb above the root; an empty name is only ever the last one.
    std::vector<std::string> resolved;
    for (const std::string &name : names) {
        if (name == ".")
            continue;
        if (name == "..") {
            // With nothing left to drop, ".." is ignored: "C:\..\x" becomes "C:\x".
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        if (!name.empty())
            resolved.push_back(name);
    }
    // Read from the given names, because the loop above has dropped the empty one that marks the
    // separator.
    const bool trailingSeparator = !given.names.empty() && given.names.back().empty();

    std::string full = windowsRootSpelling(rootName);
    // A network root alone stays as written: "\\server\share" has no root separator.
    if (isDriveName(rootName) || given.hasRootSeparator || !resolved.empty() || given.rootName.empty())
        full += '\\';
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        if (i > 0)
            full += '\\';
        full += resolved[i];
    }
    // With no names left the text already ends at the root, so "C:\a\..\" gives "C:\" and not a
    // doubled separator.
    if (trailingSeparator && !resolved.empty())
        full += '\\';
    return full;
}

} // namespace korvane::updater
