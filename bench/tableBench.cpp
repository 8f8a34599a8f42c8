// The table of every list: the model's search and sort over 20,000 rows, and the widget opened
// on them (time to the first frame, and that it makes no widget per row).
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "components/panelComponent/smartDataTable.h"
#include "components/panelComponent/smartTableModel.h"
#include "components/panelComponent/smartTableView.h"

#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace korvane::bench {

constexpr int kTableRows = 20'000;

std::vector<SmartTableColumn> accountColumns()
{
    std::vector<SmartTableColumn> columns;
    columns.push_back(smartTextColumn(QStringLiteral("accountCode"), QStringLiteral("Cari Kodu"), 130, {QStringLiteral("accountCode")}));
    columns.push_back(smartTextColumn(QStringLiteral("accountName"), QStringLiteral("Cari Adı"), 260, {QStringLiteral("accountName")}));
    columns.push_back(smartStatusColumn(QStringLiteral("accountType"), QStringLiteral("Tür"), 120, {QStringLiteral("accountType")}));
    columns.push_back(smartTextColumn(QStringLiteral("taxNumber"), QStringLiteral("VKN/TCKN"), 130, {QStringLiteral("taxNumber")}));
    SmartTableColumn city = smartTextColumn(QStringLiteral("city"), QStringLiteral("Şehir"), 120, {QStringLiteral("city")});
    city.filterable = true;
    columns.push_back(std::move(city));
    columns.push_back(smartMoneyColumn(QStringLiteral("balance"), QStringLiteral("Bakiye"), 150, {QStringLiteral("balance")}));
    columns.push_back(smartStatusColumn(QStringLiteral("status"), QStringLiteral("Durum"), 110, {QStringLiteral("status")}));
    columns.push_back(smartDateColumn(QStringLiteral("updatedAt"), QStringLiteral("Güncelleme"), 150, {QStringLiteral("updatedAt")}));
    return columns;
}

SmartDataTableOptions accountTableOptions(std::vector<Json> rows)
{
    SmartDataTableOptions options;
    options.tableKey = QStringLiteral("bench.accounts");
    options.rows = std::move(rows);
    options.columns = accountColumns();
    options.searchHint = QStringLiteral("Cari ara");
    options.emptyTitle = QStringLiteral("Cari yok");
    options.lockedColumnKey = QStringLiteral("accountName");
    options.onOpen = [](const Json &) {};
    return options;
}

namespace {

// What a user types, letter by letter and word by word.
const char *const kTerms[] = {"a", "an", "ana", "anad", "ege", "120.01", "ltd", "ankara", "izmir", "000 a.ş", "toros", "k"};

void modelSearchSort(benchmark::State &state)
{
    const std::vector<Json> rows = accountRecords(kTableRows);
    SmartTableModel model;
    model.setColumns(accountColumns());
    model.setRows(rows);
    // The list is open: the first search and sort have built the column caches.
    model.setSort(QStringLiteral("accountName"), true);
    model.setSearchText(QStringLiteral("a"));
    int round = 0;
    for (auto _ : state) {
        const QString term = QString::fromUtf8(kTerms[round % std::size(kTerms)]);
        const QString key = round % 2 ? QStringLiteral("balance") : QStringLiteral("accountName");
        ++round;
        const auto start = Clock::now();
        model.setSearchText(term);
        model.sortByHeader(key);
        const double ms = msSince(start);
        benchmark::DoNotOptimize(model.shownCount());
        addSample("table.search_sort", ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The first search and sort after the rows arrive also makes every searched column's texts.
void modelFirstSearchSort(benchmark::State &state)
{
    const std::vector<Json> rows = accountRecords(kTableRows);
    for (auto _ : state) {
        SmartTableModel model;
        model.setColumns(accountColumns());
        model.setRows(rows);
        const auto start = Clock::now();
        model.setSearchText(QStringLiteral("ana"));
        model.sortByHeader(QStringLiteral("balance"));
        const double ms = msSince(start);
        benchmark::DoNotOptimize(model.shownCount());
        addSample("table.first_search_sort", ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

int widgetCount(const QWidget &window) { return int(window.findChildren<QWidget *>().size()); }

// Opens the table in a window of its own and paints it once; the widgets under the window.
int openAndPaint(std::vector<Json> rows, double *ms)
{
    const auto start = Clock::now();
    QWidget window;
    window.resize(1280, 800);
    auto *table = new SmartDataTable(accountTableOptions(std::move(rows)), &window);
    table->setGeometry(0, 0, 1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    window.repaint();
    if (ms)
        *ms = msSince(start);
    return widgetCount(window);
}

void tableOpen(benchmark::State &state)
{
    const std::vector<Json> rows = accountRecords(kTableRows);
    const std::vector<Json> few(rows.begin(), rows.begin() + 20);
    for (auto _ : state) {
        double ms = 0;
        const int small = openAndPaint(few, nullptr);
        const int large = openAndPaint(rows, &ms);
        if (small < 0 || large < 0) {
            state.SkipWithError("window not exposed");
            return;
        }
        addSample("table.open", ms);
        addSample("table.row_widgets", large - small);
        state.SetIterationTime(ms / 1000.0);
        state.counters["widgets_20_rows"] = small;
        state.counters["widgets_20000_rows"] = large;
    }
}

} // namespace

void registerTableBenchmarks()
{
    benchmark::RegisterBenchmark("table/model_search_sort_20000", modelSearchSort)
        ->Iterations(iterationsFor(60, 3))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/model_first_search_sort_20000", modelFirstSearchSort)
        ->Iterations(iterationsFor(10, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/open_20000_rows", tableOpen)
        ->Iterations(iterationsFor(7, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
