#pragma once

// How a table's columns share their room. Narrower than they ask for: the columns that may give
// way (texts) shrink, the lesser ones first, each in proportion to what it can spare above its
// minimum, then the row's name down to its own (readable) minimum, so that the columns that may
// not (statuses, amounts, dates) stay whole and the table needs no sideways scrolling while the
// room allows it. Wider: the texts take the rest, so the table uses the width it is given.

#include <vector>

namespace korvane {

struct SmartColumnRoom
{
    int width = 0;      // what the column asks for
    int minimum = 0;    // what it keeps when it gives way; == width for a column that never does
    int foldRank = 0;   // 0 never folds; else folds, rank 1 first, when the minimums overrun the room
    bool name = false;  // the row's name: gives way only after every lesser column has
    bool grows = false; // takes a share of room beyond what the columns ask for
    int whole = 0;      // what a main text needs to show its texts whole; 0 when it asks for nothing
};

// What a column asks for, from its set width and the width its longest shown text needs: an amount
// or a quantity its longest figure, however long (a figure is never cut); a main text (one that
// never folds) its longest text up to half again its set width, so a user or an account's name a
// little over the set width shows whole while a runaway text stays bounded; a lesser text, a
// status or a date its set width.
enum class SmartColumnAsk { Set, Figure, MainText };
int smartAskedWidth(SmartColumnAsk ask, int set, int longest);

// The widths to give within `room`; the asked widths when they fit, the minimums when even they
// do not (then the table scrolls sideways).
std::vector<int> smartFittedWidths(const std::vector<SmartColumnRoom> &columns, int room);

// The widths that fill `room` exactly when the asked widths leave some over: the growing columns
// share the rest in proportion to what they ask; otherwise smartFittedWidths.
std::vector<int> smartFilledWidths(const std::vector<SmartColumnRoom> &columns, int room);

// Which columns leave the view: the folding ones by rank, no more than needed, so that the
// minimums of the rest fit `room` and the columns that never fold keep what their texts need
// whole (`whole`) beside the minimums of the lesser ones left; none when that fits, all that may
// when even that is short.
std::vector<bool> smartFoldedColumns(const std::vector<SmartColumnRoom> &columns, int room);

} // namespace korvane
