#include "components/panelComponent/rules/smartColumnFit.h"

#include <algorithm>

namespace korvane {

namespace {

int slackOf(const SmartColumnRoom &column, int width) { return std::max(0, width - std::max(0, column.minimum)); }

// Takes up to `deficit` from the columns `pick` chooses, each in proportion to what it can spare;
// the pixels the shares leave come from the first ones that can still give. Returns what it took.
template <class Pick>
long long giveWay(const std::vector<SmartColumnRoom> &columns, std::vector<int> &widths, long long deficit, Pick pick)
{
    long long spare = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (pick(columns[i]))
            spare += slackOf(columns[i], widths[i]);
    if (deficit <= 0 || spare <= 0)
        return 0;
    const long long taken = std::min(deficit, spare);
    long long given = 0;
    std::vector<int> slack(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i)
        slack[i] = pick(columns[i]) ? slackOf(columns[i], widths[i]) : 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const long long share = taken * slack[i] / spare;
        widths[i] -= int(share);
        given += share;
    }
    for (std::size_t i = 0; i < columns.size() && given < taken; ++i) {
        if (pick(columns[i]) && widths[i] > std::max(0, columns[i].minimum)) {
            --widths[i];
            ++given;
        }
    }
    return taken;
}

} // namespace

std::vector<int> smartFittedWidths(const std::vector<SmartColumnRoom> &columns, int room)
{
    std::vector<int> widths;
    widths.reserve(columns.size());
    long long asked = 0;
    for (const SmartColumnRoom &column : columns) {
        widths.push_back(column.width);
        asked += column.width;
    }
    long long deficit = asked - room;
    // The lesser columns (those that may fold) give way first, so the others keep their texts
    // whole as long as they can; then the rest but the name; the name last.
    deficit -= giveWay(columns, widths, deficit, [](const SmartColumnRoom &c) { return c.foldRank > 0; });
    deficit -= giveWay(columns, widths, deficit, [](const SmartColumnRoom &c) { return !c.name && c.foldRank == 0; });
    giveWay(columns, widths, deficit, [](const SmartColumnRoom &c) { return c.name; });
    return widths;
}

std::vector<int> smartFilledWidths(const std::vector<SmartColumnRoom> &columns, int room)
{
    long long asked = 0;
    long long growing = 0;
    for (const SmartColumnRoom &column : columns) {
        asked += column.width;
        growing += column.grows ? std::max(0, column.width) : 0;
    }
    if (asked >= room || growing <= 0)
        return smartFittedWidths(columns, room);
    const long long extra = room - asked;
    std::vector<int> widths;
    long long given = 0;
    for (const SmartColumnRoom &column : columns) {
        const long long share = column.grows ? extra * std::max(0, column.width) / growing : 0;
        widths.push_back(column.width + int(share));
        given += share;
    }
    for (std::size_t i = 0; i < columns.size() && given < extra; ++i) {
        if (columns[i].grows) {
            ++widths[i];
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
