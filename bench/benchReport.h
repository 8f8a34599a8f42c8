#pragma once

// Every benchmark times each call itself and hands the sample in here, so the table shows the
// median of single calls (Google Benchmark's own figure is the mean of a run). The figures, their
// budgets and the table printed at the end of a run live here too.

#include <optional>
#include <string>
#include <vector>

namespace korvane::bench {

enum class Unit { Milliseconds, Megabytes, Kilobytes, Count, Pages, Exponent };

struct Figure
{
    std::string id;
    std::string label;
    Unit unit = Unit::Milliseconds;
    std::optional<double> budget;      // at most this, in the figure's unit
    std::string baselineId;            // the ratio column is taken against this figure
    std::optional<double> ratioBudget; // at most this many times the baseline
    // Unit::Exponent: the growth from the figure `from` to the figure `to`, log(t_to / t_from)
    // over log(n_to / n_from), the sizes read from the last number of each id.
    std::string from;
    std::string to;
};

// The figures in the order of the table.
const std::vector<Figure> &figures();

// An Exponent figure's value: the growth between its two figures' medians (none without both).
std::optional<double> growth(const Figure &figure);

void addSample(const std::string &id, double value);
void clearSamples();
std::optional<double> median(const std::string &id);
int sampleCount(const std::string &id);

// A benchmark that could not measure what it should says why; the run then fails.
void noteProblem(const std::string &text);
const std::vector<std::string> &problems();

struct Verdict
{
    int missed = 0;     // figures over their budget
    int unmeasured = 0; // figures without a sample
};

// Prints "figure | median | budget | × baseline | result" as a plain-text table.
Verdict printTable(bool smoke);

} // namespace korvane::bench
