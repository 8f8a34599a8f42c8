#pragma once

#include "services/release/releaseUnpacker.h"

#include <functional>

namespace korvane {

// Release archives through libzip, on a pool thread. Every entry is checked before anything is
// written: one entry that escapes the destination, or a link, device or other special file,
// refuses the whole archive and leaves the destination empty.
class ZipReleaseUnpacker final : public ReleaseUnpacker
{
public:
    QFuture<UnpackResult> start(const QString &archive, const QString &destination) override;

    // The same work on the calling thread; `cancelled` is polled between blocks.
    static UnpackResult unpack(const QString &archive, const QString &destination,
                               const std::function<bool()> &cancelled);
};

} // namespace korvane
