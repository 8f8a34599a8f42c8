#pragma once

#include "services/release/releaseUnpacker.h"

#include <functional>

namespace korvane {

// What one release may unpack to. A release is the program with its data folder: far below
// both, while a small archive of repeated bytes could otherwise fill the disk.
struct UnpackLimits
{
    qint64 maxTotalBytes = 512LL * 1024 * 1024; // all files together, unpacked
    qint64 maxEntries = 10'000;                 // files and folders
};

// Release archives through libzip, on a pool thread. Every entry is checked before anything is
// written: one entry that escapes the destination, or a link, device or other special file, or
// more entries or unpacked bytes than the limits allow, refuses the whole archive and leaves the
// destination empty. Bytes are counted again while they are written (an entry's recorded size
// may lie); going past a limit then empties the destination.
class ZipReleaseUnpacker final : public ReleaseUnpacker
{
public:
    explicit ZipReleaseUnpacker(UnpackLimits limits = {}) : m_limits(limits) {}

    QFuture<UnpackResult> start(const QString &archive, const QString &destination) override;

    // The same work on the calling thread; `cancelled` is polled between blocks.
    static UnpackResult unpack(const QString &archive, const QString &destination,
                               const std::function<bool()> &cancelled, UnpackLimits limits = {});

private:
    UnpackLimits m_limits;
};

} // namespace korvane
