// The table of every list: the model's search and sort over 20,000 and 100,000 rows, and the
// widget opened on 1,000 to 1,000,000 (time to the first frame, the first search and sort a user
// makes after opening, and that it makes no widget per row) beside a bare QTableView over the same
// 100,000 rows; the read of a long list's JSON beside the JSON library's and Qt's own parse.
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "cli/apiCli/apiController.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "components/panelComponent/widgets/smartTableView.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace korvane::bench {

constexpr int kTableRows = 20'000;
constexpr int kLargeTableRows = 100'000;
constexpr int kSmallTableRows = 1'000;
constexpr int kHugeTableRows = 500'000;
constexpr int kMillionTableRows = 1'000'000;

std::vector<SmartTableColumn> accountColumns()
{
    std::vector<SmartTableColumn> columns;
    columns.push_back(smartTextColumn(QStringLiteral("accountCode"), QStringLiteral("Cari Kodu"), 130,
                                      {QStringLiteral("accountCode")}));
    columns.push_back(smartTextColumn(QStringLiteral("accountName"), QStringLiteral("Cari Adı"), 260,
                                      {QStringLiteral("accountName")}));
    columns.push_back(
        smartStatusColumn(QStringLiteral("accountType"), QStringLiteral("Tür"), 120, {QStringLiteral("accountType")}));
    columns.push_back(
        smartTextColumn(QStringLiteral("taxNumber"), QStringLiteral("VKN/TCKN"), 130, {QStringLiteral("taxNumber")}));
    SmartTableColumn city =
        smartTextColumn(QStringLiteral("city"), QStringLiteral("Şehir"), 120, {QStringLiteral("city")});
    city.filterable = true;
    columns.push_back(std::move(city));
    columns.push_back(
        smartMoneyColumn(QStringLiteral("balance"), QStringLiteral("Bakiye"), 150, {QStringLiteral("balance")}));
    columns.push_back(
        smartStatusColumn(QStringLiteral("status"), QStringLiteral("Durum"), 110, {QStringLiteral("status")}));
    columns.push_back(
        smartDateColumn(QStringLiteral("updatedAt"), QStringLiteral("Güncelleme"), 150, {QStringLiteral("updatedAt")}));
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
const char *const kTerms[] = {"a",   "an",     "ana",   "anad",    "ege",   "120.01",
                              "ltd", "ankara", "izmir", "000 a.ş", "toros", "k"};

// The rows packed, as the workspace keeps its accounts and hands them to their table.
SharedRows packedRows(const std::vector<Json> &rows)
{
    auto store = std::make_shared<RowStore>();
    for (const Json &row : rows)
        store->append(row);
    store->shrinkToFit();
    return SharedRows(std::shared_ptr<const RowStore>(std::move(store)));
}

// `count` accounts packed one by one: a million trees are never held at once.
SharedRows packedAccounts(int count)
{
    auto store = std::make_shared<RowStore>();
    for (int i = 0; i < count; ++i)
        store->append(accountRecord(i));
    store->shrinkToFit();
    return SharedRows(std::shared_ptr<const RowStore>(std::move(store)));
}

// Figure names carry the row count past the first budget's 20,000 ("table.open.100000").
std::string figureId(const char *name, int rows)
{
    return rows == kTableRows ? name : std::string(name) + "." + std::to_string(rows);
}

void modelSearchSort(benchmark::State &state, int rowCount)
{
    // The accounts' table reads packed rows.
    const SharedRows rows = packedRows(accountRecords(rowCount));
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
std::unique_ptr<OpenTable> openAndPaint(SharedRows rows, double *ms)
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
// made; the longest single turn of the loop meanwhile (what the user could feel as a stall), and
// the most processor time one turn took (the work of a turn, apart from waiting for a core).
double warmUp(SmartTableModel &model, double *longestTurnMs, double *longestTurnCpuMs = nullptr)
{
    const auto start = Clock::now();
    double longest = 0;
    double longestCpu = 0;
    while (!model.cachesWarm() && msSince(start) < 30'000) {
        const auto turn = Clock::now();
        const double cpu = processCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, msSince(turn));
        longestCpu = std::max(longestCpu, processCpuMs() - cpu);
    }
    if (longestTurnMs)
        *longestTurnMs = longest;
    if (longestTurnCpuMs)
        *longestTurnCpuMs = longestCpu;
    return msSince(start);
}

void tableOpen(benchmark::State &state, int rowCount)
{
    // The smoke run opens a smaller list under the same figure.
    // The accounts' table reads packed rows, as the workspace keeps them.
    const int built = smokeRun() && rowCount > kLargeTableRows ? rowCount / 100 : rowCount;
    const std::vector<Json> trees = accountRecords(rowCount > kHugeTableRows ? 20 : built);
    const std::vector<Json> few(trees.begin(), trees.begin() + std::min<size_t>(20, trees.size()));
    const SharedRows rows = rowCount > kHugeTableRows ? packedAccounts(built) : packedRows(trees);
    if (rowCount == kHugeTableRows) {
        // What a packed row costs: its bytes, and making its tree when it is read.
        RowStore store;
        for (const Json &row : trees)
            store.append(row);
        store.shrinkToFit();
        addSample("table.packed_per_row.500000", double(store.byteSize()) / double(store.size()) / 1024.0);
        const std::size_t made = std::min<std::size_t>(store.size(), 100'000);
        const auto start = Clock::now();
        std::size_t members = 0;
        for (std::size_t i = 0; i < made; ++i)
            members += store.row(i).size();
        benchmark::DoNotOptimize(members);
        addSample("table.packed_rows_made_1000", msSince(start) * 1000.0 / double(made));
    }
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
        double longestTurnCpu = 0;
        const double warm = warmUp(*large->table->model(), &longestTurn, &longestTurnCpu);
        addSample(figureId("table.warm_up", rowCount), warm);
        addSample(figureId("table.warm_up_turn", rowCount), longestTurn);
        addSample(figureId("table.warm_up_turn_cpu", rowCount), longestTurnCpu);
        const auto start = Clock::now();
        large->table->searchField()->setText(QStringLiteral("ana"));
        large->table->model()->sortByHeader(QStringLiteral("balance"));
        large->window.repaint();
        addSample(figureId("table.first_search_sort", rowCount), msSince(start));
        benchmark::DoNotOptimize(large->table->model()->shownCount());
    }
}

// The least a table can do: a plain model that reads the cell's member of the packed row, in a
// bare QTableView.
class BareModel : public QAbstractTableModel
{
public:
    explicit BareModel(SharedRows rows) : m_rows(std::move(rows))
    {
        for (const SmartTableColumn &column : accountColumns())
            m_keys.push_back(column.key.toStdString());
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_keys.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const Json &value = jsonMember(*m_rows.row(size_t(index.row())), m_keys[size_t(index.column())]);
        return value.is_string() ? QString::fromStdString(value.get<std::string>())
                                 : QString::fromStdString(value.dump());
    }

private:
    SharedRows m_rows;
    std::vector<std::string> m_keys;
};

// The bare view opened and painted over the same rows as the table, in the same window size.
void bareViewOpen(benchmark::State &state, int rowCount)
{
    const SharedRows rows = packedAccounts(smokeRun() ? rowCount / 100 : rowCount);
    for (auto _ : state) {
        const auto start = Clock::now();
        QWidget window;
        window.resize(1280, 800);
        auto *model = new BareModel(rows);
        auto *view = new QTableView(&window);
        model->setParent(view);
        view->setModel(model);
        view->setGeometry(0, 0, 1280, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("window not exposed");
            return;
        }
        window.repaint();
        const double ms = msSince(start);
        addSample(figureId("table.bare_open", rowCount), ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

// The 100,000-row list as the server sends it, in pages of 100: the client's read of each page
// (decoding, parsing, the answer, the rows taken out of it) in turn with the JSON library's own
// parse of the same bytes.
void readListJson(benchmark::State &state)
{
    const int rowCount = smokeRun() ? kLargeTableRows / 100 : kLargeTableRows;
    constexpr int kPage = 100;
    std::vector<QByteArray> pages;
    qint64 bytes = 0;
    for (int first = 0; first < rowCount; first += kPage) {
        std::vector<Json> records;
        for (int i = first; i < std::min(rowCount, first + kPage); ++i)
            records.push_back(accountRecord(i));
        pages.push_back(QByteArray::fromStdString(listAnswer(records).dump()));
        bytes += pages.back().size();
    }
    const QByteArray contentType("application/json; charset=utf-8");
    for (auto _ : state) {
        auto start = Clock::now();
        size_t parsed = 0;
        for (const QByteArray &page : pages)
            parsed += Json::parse(page.constBegin(), page.constEnd(), nullptr, false).size();
        const double libraryMs = msSince(start);

        // Qt's own parser over the same bytes: the floor a reader of these pages could reach.
        start = Clock::now();
        qsizetype qtParsed = 0;
        for (const QByteArray &page : pages)
            qtParsed += QJsonDocument::fromJson(page).object().size();
        const double qtMs = msSince(start);

        start = Clock::now();
        std::vector<Json> rows;
        rows.reserve(size_t(rowCount));
        for (const QByteArray &page : pages) {
            ApiResult answer = ApiController::parseResponse(200, contentType, page);
            for (Json &row : ApiController::dataList(answer.take("data"), {"items"}))
                rows.push_back(std::move(row));
        }
        const double readMs = msSince(start);
        if (int(rows.size()) != rowCount || parsed == 0 || qtParsed == 0) {
            noteProblem("the list read did not bring every row");
            state.SkipWithError("rows missing");
            return;
        }
        addSample("json.library_parse.100000", libraryMs);
        addSample("json.qt_parse.100000", qtMs);
        addSample("json.read.100000", readMs);
        addSample("json.read_vs_qt.100000", readMs);
        state.counters["megabytes"] = double(bytes) / (1024.0 * 1024.0);
        state.SetIterationTime(readMs / 1000.0);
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
    benchmark::RegisterBenchmark("table/open_1000_rows", tableOpen, kSmallTableRows)
        ->Iterations(iterationsFor(15, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/open_500000_rows", tableOpen, kHugeTableRows)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/open_1000000_rows", tableOpen, kMillionTableRows)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/bare_view_100000_rows", bareViewOpen, kLargeTableRows)
        ->Iterations(iterationsFor(5, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/read_json_100000_rows", readListJson)
        ->Iterations(iterationsFor(7, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
