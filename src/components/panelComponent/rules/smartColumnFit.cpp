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

int smartAskedWidth(SmartColumnAsk ask, int set, int longest)
{
    switch (ask) {
    case SmartColumnAsk::Figure:
        return std::max(set, longest);
    case SmartColumnAsk::MainText:
        return std::max(set, std::min(longest, set + set / 2));
    case SmartColumnAsk::Set:
        break;
    }
    return set;
}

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
    const auto lesser = [](const SmartColumnRoom &c) { return c.foldRank > 0; };
    const auto main = [](const SmartColumnRoom &c) { return !c.name && c.foldRank == 0; };
    const auto name = [](const SmartColumnRoom &c) { return c.name; };
    deficit -= giveWay(columns, widths, deficit, lesser);
    // The main texts give what they hold beyond their longest text before they cut one.
    std::vector<SmartColumnRoom> whole = columns;
    for (SmartColumnRoom &column : whole)
        if (column.foldRank == 0)
            column.minimum = std::max(column.minimum, std::min(column.whole, column.width));
    deficit -= giveWay(whole, widths, deficit, main);
    deficit -= giveWay(whole, widths, deficit, name);
    deficit -= giveWay(columns, widths, deficit, main);
    giveWay(columns, widths, deficit, name);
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
    // What the columns kept need: every one its minimum, a main text what shows it whole.
    long long needed = 0;
    int highest = 0;
    for (const SmartColumnRoom &column : columns) {
        const int least = std::max(0, column.minimum);
        needed += column.foldRank == 0 ? std::max(least, std::min(column.whole, column.width)) : least;
        highest = std::max(highest, column.foldRank);
    }
    for (int rank = 1; rank <= highest && needed > room; ++rank) {
        for (std::size_t i = 0; i < columns.size() && needed > room; ++i) {
            if (columns[i].foldRank != rank)
                continue;
            folded[i] = true;
            needed -= std::max(0, columns[i].minimum);
        }
    }
    return folded;
}

} // namespace korvane
