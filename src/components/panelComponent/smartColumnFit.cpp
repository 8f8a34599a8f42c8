/*
 * Settles a table's columns in a room too narrow for them, by integer arithmetic alone. The two
 * functions share no state and do not call each other; each result has one entry per column, in
 * the order given.
 */
#include "components/panelComponent/smartColumnFit.h"

#include <algorithm>

namespace korvane {

std::vector<int> smartFittedWidths(const std::vector<SmartColumnRoom> &columns, int room)
{
    std::vector<int> widths;
    widths.reserve(columns.size());
    long long asked = 0;
    long long spare = 0;
    for (const SmartColumnRoom &column : columns) {
        widths.push_back(column.width);
        asked += column.width;
        spare += std::max(0, column.width - std::max(0, column.minimum));
    }
    const long long deficit = asked - room;
    if (deficit <= 0 || spare <= 0)
        return widths;
    const long long taken = std::min(deficit, spare);
    long long given = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int slack = std::max(0, columns[i].width - std::max(0, columns[i].minimum));
        // Rounded down, so the shares never exceed what is taken. Widths 200 and 100 with minimums
        // 100 and 50 in a room of 250: deficit 50, spare 150, shares 33 and 16; the pixel left
        // comes off the first, giving 166 and 84.
        const long long share = taken * slack / spare;
        widths[i] -= int(share);
        given += share;
    }
    // What the rounding left goes to the first columns that can still give.
    for (std::size_t i = 0; i < columns.size() && given < taken; ++i) {
        // One pass is enough: fewer pixels are left than columns whose share was rounded down, and
        // each of those can still give one.
        if (widths[i] > std::max(0, columns[i].minimum)) {
            --widths[i];
            ++given;
        }
    }
    return widths;
}

std::vector<bool> smartFoldedColumns(const std::vector<SmartColumnRoom> &columns, int room)
{
    std::vector<bool> folded(columns.size(), false);
    long long least = 0;
    int highest = 0;
    for (const SmartColumnRoom &column : columns) {
        least += std::max(0, column.minimum);
        highest = std::max(highest, column.foldRank);
    }
    // Starts at 1, so rank 0 is never folded; within a rank the first columns go first.
    for (int rank = 1; rank <= highest && least > room; ++rank) {
        for (std::size_t i = 0; i < columns.size() && least > room; ++i) {
            if (columns[i].foldRank != rank)
                continue;
            folded[i] = true;
            least -= std::max(0, columns[i].minimum);
        }
    }
    return folded;
}

} // namespace korvane
