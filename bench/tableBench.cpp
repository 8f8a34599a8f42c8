// The table of every list: the model's search and sort over 20,000 and 100,000 rows, and the
// widget opened on them (time to the first frame, the first search and sort a user makes after
// opening, and that it makes no widget per row).
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "components/panelComponent/smartDataTable.h"
#include "components/panelComponent/smartTableModel.h"
#include "components/panelComponent/smartTableView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace korvane::bench {

constexpr int kTableRows = 20'000;
constexpr int kLargeTableRows = 100'000;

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

SmartDataTableOptions accountTableOptions(SharedRows rows)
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

// Figure names carry the row count past the first budget's 20,000 ("table.open.100000").
std::string figureId(const char *name, int rows)
{
    return rows == kTableRows ? name : std::string(name) + "." + std::to_string(rows);
}

void modelSearchSort(benchmark::State &state, int rowCount)
{
    const std::vector<Json> rows = accountRecords(rowCount);
    SmartTableModel model;
    model.setColumns(accountColumns());
    model.setRows(rows);
    // The list is open: the first search and sort have built the column caches.
    model.setSort(QStringLiteral("accountName"), true);
    model.setSearchText(QStringLiteral("a"));
    const std::string figure = figureId("table.search_sort", rowCount);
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
        addSample(figure, ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The first search and sort on a model that was given no time to warm up: it makes every
// searched column's texts first.
void modelColdSearchSort(benchmark::State &state)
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
        addSample("table.cold_search_sort", ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

int widgetCount(const QWidget &window) { return int(window.findChildren<QWidget *>().size()); }

// A table opened in a window of its own.
struct OpenTable
{
    QWidget window;
    SmartDataTable *table = nullptr;
};

// Opens the table and paints it once (the rows are handed over as a screen hands them).
std::unique_ptr<OpenTable> openAndPaint(std::vector<Json> rows, double *ms)
{
    const auto start = Clock::now();
    auto open = std::make_unique<OpenTable>();
    open->window.resize(1280, 800);
    open->table = new SmartDataTable(accountTableOptions(std::move(rows)), &open->window);
    open->table->setGeometry(0, 0, 1280, 800);
    open->window.show();
    if (!QTest::qWaitForWindowExposed(&open->window))
        return nullptr;
    open->window.repaint();
    if (ms)
        *ms = msSince(start);
    return open;
}

// The event loop runs as it would while the user reads the list, until the table's caches are
// made; the longest single turn of the loop meanwhile (what the user could feel as a stall).
double warmUp(SmartTableModel &model, double *longestTurnMs)
{
    const auto start = Clock::now();
    double longest = 0;
    while (!model.cachesWarm() && msSince(start) < 30'000) {
        const auto turn = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, msSince(turn));
    }
    if (longestTurnMs)
        *longestTurnMs = longest;
    return msSince(start);
}

void tableOpen(benchmark::State &state, int rowCount)
{
    const std::vector<Json> rows = accountRecords(rowCount);
    const std::vector<Json> few(rows.begin(), rows.begin() + 20);
    for (auto _ : state) {
        double ms = 0;
        const std::unique_ptr<OpenTable> small = openAndPaint(few, nullptr);
        const int smallWidgets = small ? widgetCount(small->window) : -1;
        const std::unique_ptr<OpenTable> large = openAndPaint(rows, &ms);
        if (!small || !large) {
            state.SkipWithError("window not exposed");
            return;
        }
        const int largeWidgets = widgetCount(large->window);
        addSample(figureId("table.open", rowCount), ms);
        addSample(figureId("table.row_widgets", rowCount), largeWidgets - smallWidgets);
        state.counters["widgets_20_rows"] = smallWidgets;
        state.counters["widgets_all_rows"] = largeWidgets;
        state.SetIterationTime(ms / 1000.0);

        // The user reads the list, then types a search and clicks a header.
        double longestTurn = 0;
        const double warm = warmUp(*large->table->model(), &longestTurn);
        addSample(figureId("table.warm_up", rowCount), warm);
        addSample(figureId("table.warm_up_turn", rowCount), longestTurn);
        const auto start = Clock::now();
        large->table->searchField()->setText(QStringLiteral("ana"));
        large->table->model()->sortByHeader(QStringLiteral("balance"));
        large->window.repaint();
        addSample(figureId("table.first_search_sort", rowCount), msSince(start));
        benchmark::DoNotOptimize(large->table->model()->shownCount());
    }
}

} // namespace

void registerTableBenchmarks()
{
    benchmark::RegisterBenchmark("table/model_search_sort_20000", modelSearchSort, kTableRows)
        ->Iterations(iterationsFor(60, 3))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/model_cold_search_sort_20000", modelColdSearchSort)
        ->Iterations(iterationsFor(10, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/open_20000_rows", tableOpen, kTableRows)
        ->Iterations(iterationsFor(7, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/model_search_sort_100000", modelSearchSort, kLargeTableRows)
        ->Iterations(iterationsFor(24, 2))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/open_100000_rows", tableOpen, kLargeTableRows)
        ->Iterations(iterationsFor(5, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
