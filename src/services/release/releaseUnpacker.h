#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace korvane {

struct UnpackResult
{
    bool ok = false;
    QString reason; // why it failed, for the log
};

// Unpacks a downloaded release archive off the UI thread.
class ReleaseUnpacker
{
public:
    virtual ~ReleaseUnpacker() = default;

    // Starts unpacking `archive` into `destination`, an existing empty folder. Cancelling the
    // returned future asks the run to stop at its next step; the caller does not wait for that.
    virtual QFuture<UnpackResult> start(const QString &archive, const QString &destination) = 0;
};

// Where an archive entry may be written: `root` (an absolute, canonical folder) joined with the
// entry's name, or none when the name could land anywhere else. Entry names are outside input:
// absolute names, drive prefixes, backslashes, colons and ".." segments are refused outright,
// and the cleaned result must still lie strictly below `root` (compared with a trailing "/").
std::optional<QString> confinedEntryPath(const QString &root, const QString &entryName);

} // namespace korvane
