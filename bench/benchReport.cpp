/*
 * Collects the samples the benchmarks measure, reduces them to medians and prints one table that
 * judges those medians against fixed budgets. Samples are filed under a string id, and the same id
 * in the figure list is what ties a measurement to its row. Growth figures have no samples of
 * their own and are derived from the medians of two others. Samples and noted problems are kept
 * for the whole process, so they have to be added before the table is printed.
 */
#include "benchReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace korvane::bench {

namespace {

// Function-local, so the map is built on first use and is ready however early a caller adds a
// sample. addSample, clearSamples, median and sampleCount all work on this one map, and no lock
// guards it, so their calls have to come from one thread at a time.
std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// Kept apart from the samples: clearSamples leaves this list alone, so a problem noted once stays
// until the program ends.
std::vector<std::string> &problemList()
{
    static std::vector<std::string> list;
    return list;
}

// Formats both the measured value and its budget, so the two cells of a row share a unit. The
// rounding is for display only, as printTable compares the raw numbers: 10.04 ms against a budget
// of 10 ms shows as 10.0 ms beside ≤ 10.0 ms and still fails.
std::string formatValue(double value, Unit unit)
{
    char text[64];
    // There is no default branch and text is set only inside the cases, so a new Unit needs its
    // own case here before a figure uses it.
    switch (unit) {
    case Unit::Milliseconds:
        // The choice of decimals looks at the unrounded value: 9.996 prints as 10.00 ms, while
        // 10.04 prints as 10.0 ms.
        std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : "%.1f ms", value);
        break;
    case Unit::Megabytes:
        std::snprintf(text, sizeof text, "%.1f MB", value);
        break;
    case Unit::Kilobytes:
        std::snprintf(text, sizeof text, "%.2f KB", value);
        break;
    case Unit::Count:
        // With an even number of samples the median can fall between two whole counts: samples 0
        // and 1 give 0.5, which prints as 0 but is still over a budget of 0.
        std::snprintf(text, sizeof text, "%.0f", value);
        break;
    case Unit::Pages:
        std::snprintf(text, sizeof text, "%.1f pages", value);
        break;
    case Unit::Exponent:
        std::snprintf(text, sizeof text, "%.2f", value);
        break;
    }
    return text;
}

// Adds spaces on the right until text fills width. Longer text is returned whole rather than cut
// and pushes the rest of its row to the right: the 51 characters of the lossy-link label overrun
// the 44 of the first column by 7.
std::string padded(const std::string &text, size_t width)
{
    // Widths count code points, so "×" and "≤" line up like ASCII.
    size_t shown = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts once,
    // at its lead byte. "≤ 10.0 ms" takes 11 bytes but counts as 9, and gets 5 spaces in a column
    // of 14.
    for (unsigned char c : text)
        shown += (c & 0xC0) != 0x80;
    // Both numbers are unsigned, so they are compared first; for text that is too long, width -
    // shown would wrap round to a huge length.
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

// The size a figure's id ends with ("queue.read.50000.all" → 50,000): its last number.
double sizeOf(const std::string &id)
{
    // Each number found overwrites the one before it, which leaves the last:
    // "sync.pass50_beside_10000" gives 50 first and then 10,000.
    double size = 0;
    // The loop header has no step because each branch moves i itself, past a whole run of digits
    // or past one other character.
    for (size_t i = 0; i < id.size();) {
        // isdigit is defined only for EOF and the values of unsigned char, so a char that may be
        // negative is converted first.
        if (std::isdigit(static_cast<unsigned char>(id[i]))) {
            size_t end = i;
            while (end < id.size() && std::isdigit(static_cast<unsigned char>(id[end])))
                ++end;
            size = std::stod(id.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    return size;
}

} // namespace

// Finds the exponent k for which time grows as size to the power k: 1 means in proportion to size,
// 2 means quadratic. Medians of 200 ms at 50,000 and 400 ms at 100,000 give log 2 / log 2 = 1. A
// budget of 1.1 on a doubling therefore allows 2^1.1, about 2.14 times the time, and 1.25 from
// 25,000 to 100,000 allows 4^1.25, about 5.66 times.
std::optional<double> growth(const Figure &figure)
{
    const std::optional<double> from = median(figure.from);
    const std::optional<double> to = median(figure.to);
    // The sizes come from the ids and not from the samples, so the last number in both ids has to
    // be the size that was measured; renaming a figure can change its growth.
    const double sizes = sizeOf(figure.to) / sizeOf(figure.from);
    // A logarithm needs a positive argument, and a size ratio of 1 would make the divisor log 1 =
    // 0. The empty result makes printTable show the row as not run.
    if (!from || !to || *from <= 0 || *to <= 0 || sizes <= 1)
        return std::nullopt;
    return std::log(*to / *from) / std::log(sizes);
}

// Rows are printed in this order, and a label that starts with two spaces reads as a continuation
// of the row above, so it has to stay under its parent. Except for growth rows, an id that is
// never passed to addSample shows as not run and counts as unmeasured, which fails an enforced
// run.
const std::vector<Figure> &figures()
{
    // Fields are given by position: id, label, unit, budget, baseline id, ratio budget, then from
    // and to for growth rows. Empty braces mean no budget or no baseline. A row that names itself
    // as its baseline shows a ratio of 1.00 and serves as the floor for other rows that name it. A
    // row may carry both budgets, as table.open.100000 does with 150 ms and 5 times the bare view,
    // and then has to meet both.
    static const std::vector<Figure> all = {
        {"sqlite.bare", "Bare SQLite INSERT+COMMIT (store's settings)", Unit::Milliseconds, {}, "sqlite.bare", {}},
        {"sqlite.bare.delete_extra",
         "  same, DELETE journal, synchronous=EXTRA",
         Unit::Milliseconds,
         {},
         "sqlite.bare",
         {}},
        {"sqlite.bare.wal_full", "  same, WAL journal, synchronous=FULL", Unit::Milliseconds, {}, "sqlite.bare", {}},
        {"sqlite.bare.delete_full",
         "  same, DELETE, FULL (no power-cut safety)",
         Unit::Milliseconds,
         {},
         "sqlite.bare",
         {}},
        {"outbox.enqueue", "Outbox enqueue, queueable create", Unit::Milliseconds, {}, "sqlite.bare", 1.5},
        {"outbox.enqueue_action", "Outbox enqueue, action (folding check)", Unit::Milliseconds, {}, "sqlite.bare", {}},
        {"cache.read.50", "readCachedResponse 1,000 rec + 50 pending", Unit::Milliseconds, {}, {}, {}},
        {"cache.read.200", "readCachedResponse 1,000 rec + 200 pending", Unit::Milliseconds, 10.0, {}, {}},
        {"cache.read.600", "readCachedResponse 1,000 rec + 600 pending", Unit::Milliseconds, {}, {}, {}},
        {"queue.bare.1000", "Bare SQLite INSERT+COMMIT, 1,000 rows", Unit::Milliseconds, {}, "queue.bare.1000", {}},
        {"queue.enqueue.1000", "Outbox enqueue, 1,000 waiting", Unit::Milliseconds, {}, "queue.bare.1000", {}},
        {"queue.enqueue_posting.1000", "  a document posting", Unit::Milliseconds, {}, "queue.bare.1000", {}},
        {"queue.bare.5000", "Bare SQLite INSERT+COMMIT, 5,000 rows", Unit::Milliseconds, {}, "queue.bare.5000", {}},
        {"queue.enqueue.5000", "Outbox enqueue, 5,000 waiting", Unit::Milliseconds, {}, "queue.bare.5000", {}},
        {"queue.enqueue_posting.5000", "  a document posting", Unit::Milliseconds, {}, "queue.bare.5000", {}},
        {"queue.bare.10000", "Bare SQLite INSERT+COMMIT, 10,000 rows", Unit::Milliseconds, {}, "queue.bare.10000", {}},
        {"queue.enqueue.10000", "Outbox enqueue, 10,000 waiting", Unit::Milliseconds, {}, "queue.bare.10000", 1.5},
        {"queue.enqueue_posting.10000", "  a document posting", Unit::Milliseconds, {}, "queue.bare.10000", {}},
        {"queue.read.0.0", "Cached 1,000 rec, nothing waiting", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.1000.0", "  1,000 waiting, none touch it", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.1000.50", "  1,000 waiting, 50 touch it", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.1000.all", "  1,000 waiting, all touch it", Unit::Milliseconds, 10.0, "queue.read.0.0", {}},
        {"queue.read.5000.0", "  5,000 waiting, none touch it", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.5000.50", "  5,000 waiting, 50 touch it", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.5000.all", "  5,000 waiting, all touch it", Unit::Milliseconds, 50.0, "queue.read.0.0", {}},
        {"queue.read.10000.0", "  10,000 waiting, none touch it", Unit::Milliseconds, {}, "queue.read.0.0", 1.5},
        {"queue.read.10000.50", "  10,000 waiting, 50 touch it", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read.10000.200", "  10,000 waiting, 200 touch it", Unit::Milliseconds, 10.0, "queue.read.0.0", {}},
        {"queue.read.10000.all", "  10,000 waiting, all touch it", Unit::Milliseconds, 100.0, "queue.read.0.0", {}},
        {"queue.read.50000.all", "  50,000 waiting, all touch it", Unit::Milliseconds, 500.0, "queue.read.0.0", {}},
        {"queue.read.100000.all", "  100,000 waiting, all touch it", Unit::Milliseconds, 1000.0, "queue.read.0.0", {}},
        {"queue.read.growth",
         "  growth from 50,000 to 100,000 (exponent)",
         Unit::Exponent,
         1.1,
         {},
         {},
         "queue.read.50000.all",
         "queue.read.100000.all"},
        {"queue.read_created.1000",
         "  1,000 new accounts waiting, nothing else",
         Unit::Milliseconds,
         {},
         "queue.read.0.0",
         {}},
        {"queue.read_created.2000", "  2,000 new accounts waiting", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read_created.4000", "  4,000 new accounts waiting", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read_created.8000", "  8,000 new accounts waiting", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read_created.16000", "  16,000 new accounts waiting", Unit::Milliseconds, 100.0, "queue.read.0.0", {}},
        {"queue.read_created.50000", "  50,000 new accounts waiting", Unit::Milliseconds, {}, "queue.read.0.0", {}},
        {"queue.read_created.100000",
         "  100,000 new accounts waiting",
         Unit::Milliseconds,
         1000.0,
         "queue.read.0.0",
         {}},
        {"queue.read_created.growth",
         "  growth from 50,000 to 100,000 (exponent)",
         Unit::Exponent,
         1.1,
         {},
         {},
         "queue.read_created.50000",
         "queue.read_created.100000"},
        {"queue.balances_laid.25000", "Collections laid over 1,000 accounts: 25,000", Unit::Milliseconds, {}, {}, {}},
        {"queue.balances_laid.100000", "  100,000 (100 on each account)", Unit::Milliseconds, {}, {}, {}},
        // A scan of each account's applied effects per change grew by 1.4-1.8 here; a look-up by
        // 1.1-1.2 (the caches' share grows with the lists).
        {"queue.balances_laid.growth",
         "  growth from 25,000 to 100,000 (exponent)",
         Unit::Exponent,
         1.25,
         {},
         {},
         "queue.balances_laid.25000",
         "queue.balances_laid.100000"},
        {"sqlite.bare_answer",
         "Bare SQLite INSERT+COMMIT of the answer",
         Unit::Milliseconds,
         {},
         "sqlite.bare_answer",
         {}},
        {"cache.write",
         "cacheResponse 1,000 rec (full cache, prune)",
         Unit::Milliseconds,
         5.0,
         "sqlite.bare_answer",
         {}},
        {"locked.get.first", "GET, store locked by another program: 1st", Unit::Milliseconds, {}, {}, {}},
        {"locked.get", "  each later GET while it stays locked", Unit::Milliseconds, 50.0, {}, {}},
        {"sqlite.bare_run", "Bare SQLite 1,000 INSERT+COMMIT in a row", Unit::Milliseconds, {}, "sqlite.bare_run", {}},
        {"outbox.enqueue_run",
         "Outbox enqueue, 1,000 changes in a row",
         Unit::Milliseconds,
         {},
         "sqlite.bare_run",
         1.5},
        {"sqlite.bare_run.pages",
         "  bare SQLite, log pages written per change",
         Unit::Pages,
         {},
         "sqlite.bare_run.pages",
         {}},
        {"outbox.enqueue_run.pages",
         "  outbox, log pages written per change",
         Unit::Pages,
         {},
         "sqlite.bare_run.pages",
         {}},
        {"table.search_sort", "Table model 20,000 rows: search + sort", Unit::Milliseconds, 10.0, {}, {}},
        {"table.cold_search_sort", "Table model 20,000 rows: cold search+sort", Unit::Milliseconds, {}, {}, {}},
        {"table.open", "SmartDataTable 20,000 rows: open + paint", Unit::Milliseconds, 60.0, {}, {}},
        {"table.warm_up", "  caches made after opening (wall)", Unit::Milliseconds, {}, {}, {}},
        {"table.warm_up_turn", "  longest event-loop turn meanwhile", Unit::Milliseconds, {}, {}, {}},
        {"table.first_search_sort", "  first search + sort after opening", Unit::Milliseconds, 40.0, {}, {}},
        {"table.row_widgets", "SmartDataTable 20,000 rows: per-row widgets", Unit::Count, 0.0, {}, {}},
        {"table.search_sort.100000", "Table model 100,000 rows: search + sort", Unit::Milliseconds, 50.0, {}, {}},
        {"table.bare_open.100000",
         "Bare QTableView 100,000 rows: open + paint",
         Unit::Milliseconds,
         {},
         "table.bare_open.100000",
         {}},
        {"table.open.100000", "SmartDataTable 100,000 rows: open + paint", Unit::Milliseconds, 150.0,
         "table.bare_open.100000", 5.0},
        {"table.warm_up.100000", "  caches made after opening (wall)", Unit::Milliseconds, {}, {}, {}},
        {"table.warm_up_turn.100000", "  longest event-loop turn meanwhile", Unit::Milliseconds, {}, {}, {}},
        {"table.first_search_sort.100000", "  first search + sort after opening", Unit::Milliseconds, {}, {}, {}},
        {"table.row_widgets.100000", "SmartDataTable 100,000 rows: per-row widgets", Unit::Count, 0.0, {}, {}},
        {"table.open.1000", "SmartDataTable 1,000 rows: open + paint", Unit::Milliseconds, {}, {}, {}},
        {"table.open.500000", "SmartDataTable 500,000 rows: open + paint", Unit::Milliseconds, 250.0, {}, {}},
        {"table.warm_up.500000", "  caches made after opening (wall)", Unit::Milliseconds, {}, {}, {}},
        {"table.warm_up_turn.500000", "  longest event-loop turn meanwhile", Unit::Milliseconds, 50.0, {}, {}},
        {"table.warm_up_turn_cpu.500000", "  most processor time of one turn", Unit::Milliseconds, {}, {}, {}},
        {"table.first_search_sort.500000", "  first search + sort after opening", Unit::Milliseconds, {}, {}, {}},
        {"table.row_widgets.500000", "SmartDataTable 500,000 rows: per-row widgets", Unit::Count, 0.0, {}, {}},
        {"table.open.1000000", "SmartDataTable 1,000,000 rows: open + paint", Unit::Milliseconds, 150.0, {}, {}},
        {"table.warm_up.1000000", "  caches made after opening (wall)", Unit::Milliseconds, {}, {}, {}},
        {"table.warm_up_turn.1000000", "  longest event-loop turn meanwhile", Unit::Milliseconds, {}, {}, {}},
        {"table.first_search_sort.1000000", "  first search + sort after opening", Unit::Milliseconds, {}, {}, {}},
        {"table.row_widgets.1000000", "SmartDataTable 1,000,000 rows: per-row widgets", Unit::Count, 0.0, {}, {}},
        {"table.packed_per_row.500000", "  a packed row of the list, its bytes", Unit::Kilobytes, {}, {}, {}},
        {"table.packed_rows_made_1000", "  making 1,000 packed rows' trees", Unit::Milliseconds, {}, {}, {}},
        {"json.library_parse.100000",
         "JSON library's parse, 100,000-row list",
         Unit::Milliseconds,
         {},
         "json.library_parse.100000",
         {}},
        {"json.read.100000",
         "  the client's read of the same pages",
         Unit::Milliseconds,
         {},
         "json.library_parse.100000",
         1.5},
        {"json.qt_parse.100000",
         "Qt's JSON parse, 100,000-row list",
         Unit::Milliseconds,
         {},
         "json.qt_parse.100000",
         {}},
        {"json.read_vs_qt.100000",
         "  the client's read of the same pages",
         Unit::Milliseconds,
         {},
         "json.qt_parse.100000",
         1.5},
        {"startup.first_paint", "Start-up to first painted frame", Unit::Milliseconds, 400.0, {}, {}},
        {"startup.rss", "Resident memory after start", Unit::Megabytes, 120.0, {}, {}},
        {"startup.workspace.offline", "Start to painted workspace, offline", Unit::Milliseconds, 500.0, {}, {}},
        {"startup.workspace.offline.10000", "  same, 10,000 changes waiting", Unit::Milliseconds, 500.0, {}, {}},
        {"startup.workspace.offline.50000", "  same, 50,000 changes waiting", Unit::Milliseconds, 500.0, {}, {}},
        {"startup.workspace.offline.100000", "  same, 100,000 changes waiting", Unit::Milliseconds, 800.0, {}, {}},
        {"startup.workspace.online", "Start to painted workspace, online", Unit::Milliseconds, 800.0, {}, {}},
        {"table.rss", "Resident memory, 20,000-row list open", Unit::Megabytes, 250.0, {}, {}},
        {"table.rss.100000", "Resident memory, 100,000-row list open", Unit::Megabytes, 400.0, {}, {}},
        {"table.rss.500000", "Resident memory, 500,000-row list open", Unit::Megabytes, {}, {}, {}},
        {"table.rss_per_row.500000", "  per row, above the program without it", Unit::Kilobytes, 1.5, {}, {}},
        {"table.rss.1000000", "Resident memory, 1,000,000-row list open", Unit::Megabytes, {}, {}, {}},
        {"table.rss_per_row.1000000", "  per row, above the program without it", Unit::Kilobytes, 0.8, {}, {}},
        {"sync.pass50", "Sync pass, 50 queued changes", Unit::Milliseconds, 1000.0, {}, {}},
        {"sync.pass50.per_change", "  per change", Unit::Milliseconds, {}, "sync.pass50.per_change", {}},
        {"sync.pass1000", "Sync, 1,000 queued changes (20 passes)", Unit::Milliseconds, 5000.0, {}, {}},
        // Run apart from the pass of 50, this ratio moves with the minute's load; the budget is
        // the paired figure two lines below.
        {"sync.pass1000.per_change",
         "  per change (× the pass of 50, run apart)",
         Unit::Milliseconds,
         {},
         "sync.pass50.per_change",
         {}},
        {"sync.pass50_paired_1000.per_change",
         "Sync pass of 50 in turn with the next line",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_1000.per_change",
         {}},
        {"sync.pass1000_paired.per_change",
         "  1,000 queued (20 passes), per change",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_1000.per_change",
         1.1},
        {"sync.lossy_link.clean", "Sync of 10,000 queued, clean link", Unit::Milliseconds, {}, {}, {}},
        {"sync.lossy_link.lossy",
         "  same, one change's answer in seven lost (× clean)",
         Unit::Milliseconds,
         {},
         "sync.lossy_link.clean",
         2.0},
        {"sync.pass50_beside_0", "Sync pass of 50, nothing more waiting", Unit::Milliseconds, {}, {}, {}},
        {"sync.pass50_paired_0.per_change",
         "  a pass of 50 in turn with it, per change",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_0.per_change",
         {}},
        {"sync.pass50_beside_0.per_change",
         "  per change (× the pass in turn)",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_0.per_change",
         1.1},
        {"sync.pass50_beside_10000", "Sync pass of 50, 10,000 more waiting", Unit::Milliseconds, {}, {}, {}},
        {"sync.pass50_paired_10000.per_change",
         "  a pass of 50 in turn with it, per change",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_10000.per_change",
         {}},
        {"sync.pass50_beside_10000.per_change",
         "  per change (× the pass in turn)",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_10000.per_change",
         1.1},
        {"sync.pass50_beside_50000", "Sync pass of 50, 50,000 more waiting", Unit::Milliseconds, {}, {}, {}},
        {"sync.pass50_paired_50000.per_change",
         "  a pass of 50 in turn with it, per change",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_50000.per_change",
         {}},
        {"sync.pass50_beside_50000.per_change",
         "  per change (× the pass in turn)",
         Unit::Milliseconds,
         {},
         "sync.pass50_paired_50000.per_change",
         1.1},
    };
    return all;
}

// The first sample of an id creates its entry. The id is not checked against figures(), so a
// misspelt one is stored without notice while its row shows as not run. The value has to be in its
// figure's unit already, since nothing converts it later.
void addSample(const std::string &id, double value) { samples()[id].push_back(value); }

// Drops the samples of every figure at once, so a figure measured before the call reads as not run
// unless it is measured again.
void clearSamples() { samples().clear(); }

// Takes the middle of the sorted samples, so one slow call hardly moves the result: 9, 1, 2 gives
// 2, where the mean would be 4. With an even count it averages the two middle values: 3, 1, 10, 2
// gives 2.5. Without samples the result is empty and not 0, because 0 would pass as a very fast
// figure.
std::optional<double> median(const std::string &id)
{
    // find, unlike operator[], adds no empty entry for an id that is only asked about.
    const auto it = samples().find(id);
    if (it == samples().end() || it->second.empty())
        return std::nullopt;
    // Sorting a copy leaves the stored samples in the order they were added.
    std::vector<double> sorted = it->second;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // n / 2 is a whole-number division: for n = 3 it picks index 1, for n = 4 the indexes 1 and 2
    // are averaged.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Gives 0 for an id that was never sampled, the same case in which median has no result.
int sampleCount(const std::string &id)
{
    const auto it = samples().find(id);
    return it == samples().end() ? 0 : int(it->second.size());
}

// Texts are not merged, so the same problem noted twice gives two lines under the table. One entry
// is enough for main to return 1, with or without --enforce.
void noteProblem(const std::string &text) { problemList().push_back(text); }

const std::vector<std::string> &problems() { return problemList(); }

// One pass over the figures both prints each row and counts it in the verdict. A figure without a
// value is unmeasured, one that breaks a budget is missed, and no figure is counted as both. The
// smoke flag only adds a note under the table: budgets are judged and counted the same way, and
// main decides what the counts mean for the exit code.
Verdict printTable(bool smoke)
{
    Verdict verdict;
    // Widths in characters, one for each of the five cells. The lambda below indexes this array by
    // cell without a check, so a sixth column needs a width here first.
    const size_t widths[] = {44, 11, 14, 15, 8};
    const auto line = [&](const std::vector<std::string> &cells) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i)
            text += padded(cells[i], widths[i]) + (i + 1 < cells.size() ? " | " : "");
        std::printf("%s\n", text.c_str());
    };
    std::printf("\n");
    line({"Figure (median of single calls)", "Median", "Budget", "× baseline", "Result"});
    // The dash counts repeat the widths by hand, so a changed width has to be changed here too, or
    // the rule no longer matches its columns.
    line({std::string(44, '-'), std::string(11, '-'), std::string(14, '-'), std::string(15, '-'), std::string(8, '-')});
    for (const Figure &figure : figures()) {
        // An Exponent figure's value comes from two other figures, so it appears only when both of
        // those were measured.
        const std::optional<double> value = figure.unit == Unit::Exponent ? growth(figure) : median(figure.id);
        std::string budget = "-";
        // The cell shows one budget, and the absolute one comes first: table.open.100000 shows ≤
        // 150.0 ms although its limit of 5 times the baseline is judged as well.
        if (figure.budget)
            budget = "≤ " + formatValue(*figure.budget, figure.unit);
        else if (figure.ratioBudget) {
            char text[32];
            std::snprintf(text, sizeof text, "≤ %.1f × base", *figure.ratioBudget);
            budget = text;
        }
        std::string ratioText = "-";
        std::optional<double> ratio;
        if (!figure.baselineId.empty()) {
            const std::optional<double> base = median(figure.baselineId);
            // A ratio needs both medians and a baseline above zero to divide by. Otherwise the
            // cell keeps its dash and ratio stays empty, which decides the result of a row with a
            // ratio budget.
            if (value && base && *base > 0) {
                ratio = *value / *base;
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", *ratio);
                ratioText = text;
            }
        }
        std::string result = "info";
        // A row without a value counts here whether or not it has a budget, so a run narrowed by a
        // benchmark filter leaves the skipped figures unmeasured and fails under --enforce.
        if (!value) {
            result = "not run";
            ++verdict.unmeasured;
        } else if (figure.budget || figure.ratioBudget) {
            // Limits are inclusive: 3.0 ms over a baseline of 2.0 ms is a ratio of 1.5 and passes
            // a ratio budget of 1.5. A budget that is not set counts as met, but a ratio that
            // could not be taken does not: if outbox.enqueue has samples and sqlite.bare has none,
            // the row shows FAIL and counts as missed.
            const bool within = (!figure.budget || *value <= *figure.budget)
                                && (!figure.ratioBudget || (ratio && *ratio <= *figure.ratioBudget));
            result = within ? "pass" : "FAIL";
            verdict.missed += within ? 0 : 1;
        }
        line({figure.label, value ? formatValue(*value, figure.unit) : "-", budget, ratioText, result});
    }
    if (smoke)
        std::printf("(smoke run: a few iterations each; the figures are not meaningful)\n");
    // Problems are not part of the verdict, so a caller has to check problems() besides the two
    // counts, as main does.
    for (const std::string &problem : problems())
        std::printf("problem: %s\n", problem.c_str());
    return verdict;
}

} // namespace korvane::bench
