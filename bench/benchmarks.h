#pragma once

// The benchmark groups; each registers its benchmarks with Google Benchmark.

#include "components/panelComponent/widgets/smartDataTable.h"

#include <vector>

namespace korvane::bench {

void registerOfflineBenchmarks();
void registerQueueBenchmarks();
void registerSyncBenchmarks();
void registerTableBenchmarks();
void registerStartupBenchmarks();
void registerWorkspaceStartBenchmarks();

// The account list as a screen would hand it to the table.
std::vector<SmartTableColumn> accountColumns();
SmartDataTableOptions accountTableOptions(SharedRows rows);

// Child side of the memory probe (`korvane_bench --list-probe <rows>`): the program's own start
// with the login window, then a list of `rows` accounts opened in the table; prints the
// resident memory before and after the list. Needs a QApplication.
int runListProbe(int rows);

// Child side of the workspace start (`korvane_bench --workspace-probe <session file> <API root>`):
// the program's own start with the session kept in that file, until the workspace of the last
// company is painted; prints one line and writes the session (a renewed token) back.
int runWorkspaceProbe(const QString &sessionFile, const QString &apiRoot);

} // namespace korvane::bench
