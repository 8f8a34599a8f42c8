#pragma once

// How a table's columns share a width narrower than they ask for: the columns that may give
// way (long texts such as a name) shrink, each in proportion to what it can spare above its
// minimum, so that the columns that may not (statuses, amounts, dates) stay whole and the table
// needs no sideways scrolling while the room allows it.

#include <vector>

namespace korvane {

struct SmartColumnRoom
{
    int width = 0;   // what the column asks for
    int minimum = 0; // what it keeps when it gives way; == width for a column that never does
    int foldRank = 0; // 0 never folds; else folds, rank 1 first, when the minimums overrun the room
};

// The widths to give within `room`; the asked widths when they fit, the minimums when even they
// do not (then the table scrolls sideways).
std::vector<int> smartFittedWidths(const std::vector<SmartColumnRoom> &columns, int room);

// Which columns leave the view so that the minimums of the rest fit `room`: the folding ones by
// rank, no more than needed; none when the minimums fit, all that may when even that is short.
std::vector<bool> smartFoldedColumns(const std::vector<SmartColumnRoom> &columns, int room);

} // namespace korvane
