#include "components/panelComponent/rules/smartTableModel.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <thread>

namespace korvane {

namespace {

// The text a sort key compares by when the two sides are not both numbers.
QString sortText(const SmartSortValue &value, const QString &cellText)
{
    if (const double *number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    if (const QString *text = std::get_if<QString>(&value))
        return normalizeSearchText(*text);
    return normalizeSearchText(cellText);
}

// Calls `work(begin, end)` over [0, count) in a few pieces on threads of their own when the list
// is long: a search compares every row's folded texts, which nothing changes meanwhile.
template <typename Work>
void forRowsInPieces(int count, const Work &work)
{
    constexpr int kRowsPerPiece = 8192;
    const int hardware = int(std::thread::hardware_concurrency());
    const int pieces = std::clamp(std::min(count / kRowsPerPiece, hardware), 1, 4);
    if (pieces == 1) {
        work(0, count);
        return;
    }
    const int step = (count + pieces - 1) / pieces;
    std::vector<std::thread> workers;
    for (int piece = 1; piece < pieces; ++piece)
        workers.emplace_back([&work, piece, step, count] { work(piece * step, std::min(count, (piece + 1) * step)); });
    work(0, std::min(count, step));
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace

// ---- SmartTableModel ----

namespace {

// Rows made per step of the warm-up between two looks at the clock.
constexpr std::size_t kWarmUpStep = 256;
// The longest turn the warm-up takes of the event loop.
constexpr std::chrono::milliseconds kWarmUpSlice{8};
// The warm-up waits this long after new rows or columns, so the list's first frame is painted
// before any of it runs (a search typed sooner makes what it needs itself).
constexpr std::chrono::milliseconds kWarmUpDelay{100};

} // namespace

SmartTableModel::SmartTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_warmUp.setSingleShot(true);
    connect(&m_warmUp, &QTimer::timeout, this, [this] {
        if (warmCaches(kWarmUpSlice))
            Q_EMIT cachesWarmed();
        else
            m_warmUp.start(0);
    });
}

void SmartTableModel::setColumns(std::vector<SmartTableColumn> columns)
{
    m_columns = std::move(columns);
    m_cache.assign(m_columns.size(), ColumnCache{});
    relayout();
}

void SmartTableModel::setRows(SharedRows rows)
{
    m_rows = std::move(rows);
    m_madeIndex = std::size_t(-1);
    m_made = Json();
    m_cache.assign(m_columns.size(), ColumnCache{});
    rebuild();
    startWarmUp();
}

void SmartTableModel::setLockedColumnKey(const QString &key)
{
    m_locked = key;
    relayout();
}

void SmartTableModel::setLayoutPreference(const Json &preference)
{
    m_preference = preference.is_object() ? preference : Json::object();
    relayout();
}

void SmartTableModel::setSearchText(const QString &text)
{
    m_search = text;
    rebuild(Change::Search);
}

void SmartTableModel::setSort(const QString &key, bool ascending)
{
    m_sortKey = key;
    m_sortAscending = ascending;
    rebuild(Change::Sort);
}

void SmartTableModel::sortByHeader(const QString &key)
{
    const int index = columnIndex(key);
    if (index < 0 || !m_columns[index].sortable)
        return;
    if (m_sortKey == key)
        setSort(key, !m_sortAscending);
    else
        setSort(key, true);
}

void SmartTableModel::setQuickFilters(std::map<QString, QString> filters)
{
    m_filters = std::move(filters);
    rebuild();
}

QStringList SmartTableModel::visibleColumnKeys() const
{
    QStringList keys;
    for (int index : m_visible)
        keys.append(m_columns[index].key);
    return keys;
}

bool SmartTableModel::hasActiveFilter() const
{
    return std::any_of(m_filters.cbegin(), m_filters.cend(), [](const auto &entry) { return !entry.second.isEmpty(); });
}

QString SmartTableModel::cellText(int position, int section) const
{
    return cellTextOf(m_visible[section], m_shown[position]);
}

QString SmartTableModel::cellTextOf(int column, int row) const
{
    const SmartTableColumn &descriptor = m_columns[column];
    return descriptor.value ? descriptor.value(*rowAt(std::size_t(row))) : QString();
}

JsonRow SmartTableModel::rowAt(std::size_t row) const
{
    if (!m_rows.compact())
        return m_rows.row(row);
    if (m_madeIndex != row) {
        m_made = *m_rows.row(row);
        m_madeIndex = row;
    }
    return JsonRow(&m_made);
}

QString SmartTableModel::longestShownText(int section) const
{
    if (section < 0 || section >= int(m_visible.size()))
        return {};
    if (m_longest.size() != m_visible.size())
        m_longest.assign(m_visible.size(), -2);
    if (m_longest[section] == -2)
        measureLongestTexts({section});
    return m_longest[section] < 0 ? QString() : cellText(m_longest[section], section);
}

void SmartTableModel::measureLongestTexts(const std::vector<int> &asked) const
{
    if (m_longest.size() != m_visible.size())
        m_longest.assign(m_visible.size(), -2);
    std::vector<int> sections;
    for (const int section : asked)
        if (section >= 0 && section < int(m_visible.size()) && m_longest[section] == -2
            && std::find(sections.cbegin(), sections.cend(), section) == sections.cend())
            sections.push_back(section);
    if (sections.empty())
        return;
    std::vector<qsizetype> length(m_visible.size(), 0);
    for (const int section : sections)
        m_longest[section] = -1;
    const auto consider = [&](int section, int position) {
        const qsizetype size = cellTextOf(m_visible[section], m_shown[position]).size();
        if (size > length[section]) {
            length[section] = size;
            m_longest[section] = position;
        }
    };
    const int shown = int(m_shown.size());
    if (shown <= kLongestSample) {
        for (int position = 0; position < shown; ++position)
            for (const int section : sections)
                consider(section, position);
        return;
    }
    // A long list is sized from a bounded sample: the first rows, rows spread over the rest, and
    // each amount column's largest and smallest amount (the longest figures), without making the
    // text of every row.
    std::vector<int> positions;
    positions.reserve(kLongestSample);
    const int first = kLongestSample / 2;
    for (int position = 0; position < first; ++position)
        positions.push_back(position);
    const int spread = kLongestSample - first;
    for (int i = 0; i < spread; ++i)
        positions.push_back(first + int(qint64(i) * (shown - first) / spread));
    for (const int position : positions)
        for (const int section : sections)
            consider(section, position);
    for (const int section : sections) {
        const int column = m_visible[section];
        const SmartTableColumn &descriptor = m_columns[column];
        // Packed rows are not all made for it: until the warm-up has kept the keys, the sample
        // alone.
        if (!descriptor.sortValue || (m_rows.compact() && m_cache[column].sortRows < m_rows.size()))
            continue;
        // The kept sort keys when the warm-up has made them, else each row's own.
        const ColumnCache &keys = m_cache[column];
        const bool kept = keys.sortRows >= m_rows.size();
        int smallest = -1;
        int largest = -1;
        double low = 0;
        double high = 0;
        for (int position = 0; position < shown; ++position) {
            const int row = m_shown[position];
            double number = 0;
            if (kept) {
                if (keys.sortKind[row] != ColumnCache::Key::Number)
                    continue;
                number = keys.sortNumber[row];
            } else {
                const SmartSortValue value = descriptor.sortValue(*rowAt(std::size_t(row)));
                const double *read = std::get_if<double>(&value);
                if (!read)
                    continue;
                number = *read;
            }
            if (smallest < 0 || number < low)
                low = number, smallest = position;
            if (largest < 0 || number > high)
                high = number, largest = position;
        }
        for (const int position : {smallest, largest})
            if (position >= 0)
                consider(section, position);
    }
}

bool SmartTableModel::warmCaches(std::chrono::microseconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::size_t rows = m_rows.size();
    while (!cachesWarm()) {
        std::size_t reached = rows;
        for (int column : m_visible) {
            reached = std::min(reached, m_cache[column].textRows);
            if (m_columns[column].sortable)
                reached = std::min(reached, m_cache[column].sortRows);
        }
        fillVisible(std::min(rows, reached + kWarmUpStep));
        if (std::chrono::steady_clock::now() >= deadline)
            return cachesWarm();
    }
    return true;
}

bool SmartTableModel::cachesWarm() const
{
    const std::size_t rows = m_rows.size();
    return std::all_of(m_visible.cbegin(), m_visible.cend(), [&](int column) {
        const ColumnCache &cache = m_cache[column];
        return cache.textRows == rows && (!m_columns[column].sortable || cache.sortRows == rows);
    });
}

void SmartTableModel::startWarmUp()
{
    if (cachesWarm())
        m_warmUp.stop();
    else
        m_warmUp.start(kWarmUpDelay);
}

QString SmartTableModel::rowCopyText(int position) const
{
    QStringList lines;
    for (int section = 0; section < int(m_visible.size()); ++section)
        lines.append(visibleColumn(section).label + QStringLiteral(": ") + cellText(position, section));
    return lines.join(QLatin1Char('\n'));
}

QString SmartTableModel::copyTextFor(const Json &row) const
{
    QStringList lines;
    for (int index : m_visible) {
        const SmartTableColumn &column = m_columns[index];
        lines.append(column.label + QStringLiteral(": ") + (column.value ? column.value(row) : QString()));
    }
    return lines.join(QLatin1Char('\n'));
}

QString SmartTableModel::rowAccessibleText(int position) const
{
    QStringList parts;
    for (int section = 0; section < int(m_visible.size()) && section < 3; ++section)
        parts.append(visibleColumn(section).label + QStringLiteral(": ") + cellText(position, section));
    return parts.join(QStringLiteral(", "));
}

QStringList SmartTableModel::quickFilterChoices(const QString &columnKey) const
{
    const int index = columnIndex(columnKey);
    if (index < 0)
        return {};
    const ColumnCache &cache = textCache(index);
    struct Choice
    {
        QString folded;
        QString text;
    };
    std::vector<Choice> choices;
    QSet<QString> seen;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const QString text = cellTextOf(index, int(row));
        if (text.trimmed().isEmpty() || text == QLatin1String("-") || seen.contains(text))
            continue;
        seen.insert(text);
        choices.push_back({cache.foldedText(row).toString(), text});
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice &a, const Choice &b) { return a.folded < b.folded; });
    QStringList result;
    for (std::size_t i = 0; i < choices.size() && i < 40; ++i)
        result.append(choices[i].text);
    return result;
}

QString SmartTableModel::columnLabel(const QString &key) const
{
    const int index = columnIndex(key);
    return index < 0 ? key : m_columns[index].label;
}

int SmartTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int SmartTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant SmartTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()) || index.column() >= int(m_visible.size()))
        return {};
    const int column = m_visible[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case RawValueRole: {
        const SmartTableColumn &descriptor = m_columns[column];
        const int row = m_shown[index.row()];
        const SmartSortValue value = descriptor.sortValue ? descriptor.sortValue(*rowAt(std::size_t(row)))
                                                          : SmartSortValue{};
        if (const double *number = std::get_if<double>(&value))
            return *number;
        if (const QString *text = std::get_if<QString>(&value))
            return *text;
        return cellText(index.row(), index.column());
    }
    case Qt::TextAlignmentRole: {
        const SmartColumnKind kind = m_columns[column].kind;
        const bool right = kind == SmartColumnKind::Money || kind == SmartColumnKind::Quantity;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case ColumnKeyRole:
        return m_columns[column].key;
    case ColumnKindRole:
        return int(m_columns[column].kind);
    case RowAccessibleRole:
    case Qt::AccessibleTextRole: // a screen reader reads the row, not the lone cell
        return rowAccessibleText(index.row());
    default:
        return {};
    }
}

QVariant SmartTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_visible.size()))
        return {};
    const SmartTableColumn &column = visibleColumn(section);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return column.label;
    case ColumnKeyRole:
        return column.key;
    case RawValueRole:
        return column.key == m_sortKey ? (m_sortAscending ? 1 : 2) : 0;
    default:
        return {};
    }
}

int SmartTableModel::columnIndex(const QString &key) const
{
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i].key == key)
            return i;
    return -1;
}

// The folded cell texts are made once per column and set of rows: the value functions are pure
// over a row, so a keystroke only has to compare. They are kept end to end in one block per
// column, a few bytes a cell, where a text of its own per cell cost some fifty more.
void SmartTableModel::fillText(int column, std::size_t end) const
{
    ColumnCache &cache = m_cache[column];
    if (cache.textRows >= end)
        return;
    const SmartTableColumn &descriptor = m_columns[column];
    for (std::size_t row = cache.textRows; row < end; ++row)
        addText(cache, descriptor, *rowAt(row), row);
}

void SmartTableModel::addText(ColumnCache &cache, const SmartTableColumn &descriptor, const Json &row,
                              std::size_t index) const
{
    const std::size_t rows = m_rows.size();
    if (index == 0) {
        // Room for every row's end, taken up as the rows are made (no page is touched before).
        cache.folded.clear();
        cache.foldedEnd.clear();
        cache.foldedEnd.reserve(rows);
        cache.folded.reserve((rows + ColumnCache::kBlockRows - 1) / ColumnCache::kBlockRows);
    }
    if (index % ColumnCache::kBlockRows == 0) {
        if (!cache.folded.empty())
            cache.folded.back().shrink_to_fit();
        cache.folded.emplace_back();
    }
    const QString folded = normalizeSearchText(descriptor.value ? descriptor.value(row) : QString());
    std::vector<char16_t> &block = cache.folded.back();
    block.insert(block.end(), folded.utf16(), folded.utf16() + folded.size());
    cache.foldedEnd.push_back(quint32(block.size()));
    cache.textRows = index + 1;
    if (cache.textRows == rows)
        block.shrink_to_fit();
}

void SmartTableModel::fillSort(int column, std::size_t end) const
{
    ColumnCache &cache = m_cache[column];
    if (cache.sortRows >= end)
        return;
    // A column without a sort value sorts by its text: it keeps no keys at all (every key is
    // "none").
    const SmartTableColumn &descriptor = m_columns[column];
    if (!descriptor.sortValue) {
        cache.sortRows = end;
        return;
    }
    for (std::size_t row = cache.sortRows; row < end; ++row)
        addSort(cache, descriptor, *rowAt(row), row);
}

void SmartTableModel::addSort(ColumnCache &cache, const SmartTableColumn &descriptor, const Json &row,
                              std::size_t index) const
{
    if (descriptor.sortValue) {
        if (index == 0) {
            // Taken up row by row, as the texts' ends are.
            cache.sortKind.clear();
            cache.sortKind.reserve(m_rows.size());
            cache.sortNumber.clear();
            cache.sortNumber.reserve(m_rows.size());
            cache.sortText.clear();
        }
        SmartSortValue value = descriptor.sortValue(row);
        ColumnCache::Key kind = ColumnCache::Key::None;
        double number = 0;
        if (const double *read = std::get_if<double>(&value)) {
            kind = ColumnCache::Key::Number;
            number = *read;
        } else if (QString *text = std::get_if<QString>(&value)) {
            kind = ColumnCache::Key::Text;
            cache.sortText[int(index)] = std::move(*text);
        }
        cache.sortKind.push_back(kind);
        cache.sortNumber.push_back(number);
    }
    cache.sortRows = index + 1;
}

void SmartTableModel::fillVisible(std::size_t end) const
{
    std::size_t from = end;
    for (int column : m_visible) {
        from = std::min(from, m_cache[column].textRows);
        if (m_columns[column].sortable)
            from = std::min(from, m_cache[column].sortRows);
    }
    for (std::size_t index = from; index < end; ++index) {
        const JsonRow row = m_rows.row(index); // made once for every column
        for (int column : m_visible) {
            ColumnCache &cache = m_cache[column];
            const SmartTableColumn &descriptor = m_columns[column];
            if (cache.textRows == index)
                addText(cache, descriptor, *row, index);
            if (descriptor.sortable && cache.sortRows == index)
                addSort(cache, descriptor, *row, index);
        }
    }
}

const SmartTableModel::ColumnCache &SmartTableModel::textCache(int column) const
{
    if (std::find(m_visible.cbegin(), m_visible.cend(), column) != m_visible.cend())
        fillVisible(m_rows.size()); // all visible columns at once: a packed row made once
    fillText(column, m_rows.size());
    return m_cache[column];
}

const SmartTableModel::ColumnCache &SmartTableModel::sortCache(int column) const
{
    if (std::find(m_visible.cbegin(), m_visible.cend(), column) != m_visible.cend())
        fillVisible(m_rows.size()); // all visible columns at once: a packed row made once
    fillSort(column, m_rows.size());
    return m_cache[column];
}

void SmartTableModel::relayout()
{
    QStringList keys;
    for (const SmartTableColumn &column : m_columns)
        keys.append(column.key);
    m_layout = smartTableLayout(keys, m_preference, m_locked);
    m_visible.clear();
    const QSet<QString> hidden(m_layout.hidden.cbegin(), m_layout.hidden.cend());
    for (const QString &key : m_layout.order)
        if (!hidden.contains(key))
            m_visible.push_back(columnIndex(key));
    rebuild();
    startWarmUp();
}

// The order of every row by a column, made once per column, direction and set of rows: a
// keystroke then only picks the matching rows out of it. Picking from the stably sorted whole
// gives the same order as sorting the picked rows stably.
const std::vector<int> &SmartTableModel::sortedOrder(int column, bool ascending) const
{
    ColumnCache &cache = m_cache[column];
    std::vector<int> &order = ascending ? cache.ascending : cache.descending;
    if (cache.ordered[ascending ? 0 : 1])
        return order;
    const ColumnCache &texts = textCache(column);
    const ColumnCache &keys = sortCache(column);
    const std::size_t rows = m_rows.size();
    const auto numberOf = [&](int row) -> const double * {
        return !keys.sortKind.empty() && keys.sortKind[row] == ColumnCache::Key::Number ? &keys.sortNumber[row]
                                                                                        : nullptr;
    };
    // Each row's comparison text once, not once per comparison; rows that sort by a number only
    // need one when they meet a text. A text key is folded here; a row without a key compares by
    // its folded cell text, seen where it is kept.
    std::unordered_map<int, QString> foldedKeys;
    for (const auto &[row, text] : keys.sortText)
        foldedKeys.emplace(row, sortText(text, {}));
    std::vector<QStringView> compareText(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        if (numberOf(int(row)))
            continue;
        const auto key = foldedKeys.find(int(row));
        compareText[row] = key != foldedKeys.end() ? QStringView(key->second) : texts.foldedText(row);
    }
    const auto textOf = [&](int row) {
        const double *number = numberOf(row);
        return number ? sortText(*number, {}) : compareText[row].toString();
    };
    order.resize(rows);
    for (std::size_t row = 0; row < rows; ++row)
        order[row] = int(row);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double *left = numberOf(a);
        const double *right = numberOf(b);
        int result;
        if (left && right)
            result = *left < *right ? -1 : (*right < *left ? 1 : 0);
        else if (!left && !right)
            result = compareText[a].compare(compareText[b]);
        else
            result = textOf(a).compare(textOf(b));
        return ascending ? result < 0 : result > 0;
    });
    cache.ordered[ascending ? 0 : 1] = true;
    return order;
}

void SmartTableModel::rebuild(Change change)
{
    beginResetModel();
    m_longest.clear();

    // Search: any visible column's folded text holds the folded query.
    const QString query = normalizeSearchText(m_search);
    std::vector<const ColumnCache *> searched;
    if (!query.isEmpty())
        for (int column : m_visible)
            searched.push_back(&textCache(column));
    const auto found = [&](int row) {
        return query.isEmpty() || std::any_of(searched.cbegin(), searched.cend(), [&](const ColumnCache *texts) {
                   return texts->foldedText(std::size_t(row)).contains(query);
               });
    };

    // Sort only by a visible column; a hidden or unknown one leaves the owner's order.
    const int sortColumn = columnIndex(m_sortKey);
    const bool sortVisible = sortColumn >= 0
                             && std::find(m_visible.cbegin(), m_visible.cend(), sortColumn) != m_visible.cend();
    const std::vector<int> *order = !m_sortKey.isEmpty() && sortVisible ? &sortedOrder(sortColumn, m_sortAscending)
                                                                        : nullptr;
    const int rowCount = int(m_rows.size());
    const auto forEachInOrder = [&](const auto &visit) {
        if (order)
            for (int row : *order)
                visit(row);
        else
            for (int row = 0; row < rowCount; ++row)
                visit(row);
    };

    if (change == Change::Search && m_shownReady && query.contains(m_shownQuery)) {
        // A longer query only narrows: what it finds lies among the rows already shown, in the
        // same order.
        std::vector<char> keep(m_shown.size(), 0);
        forRowsInPieces(int(m_shown.size()), [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                keep[i] = found(m_shown[i]);
        });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_shown.size(); ++i)
            if (keep[i])
                m_shown[kept++] = m_shown[i];
        m_shown.resize(kept);
    } else if (change == Change::Sort && m_shownReady) {
        // Same rows, another order.
        std::vector<char> shown(m_rows.size(), 0);
        for (int row : m_shown)
            shown[row] = 1;
        m_shown.clear();
        forEachInOrder([&](int row) {
            if (shown[row])
                m_shown.push_back(row);
        });
    } else {
        // Quick filters: every set filter on a known column (visible or not) must match exactly.
        std::vector<std::pair<const ColumnCache *, QString>> filters;
        for (const auto &[key, value] : m_filters) {
            const int column = columnIndex(key);
            if (value.isEmpty() || column < 0)
                continue;
            filters.emplace_back(&textCache(column), normalizeSearchText(value));
        }
        m_shown.clear();
        if (filters.empty() && query.isEmpty()) {
            // Nothing to pick: every row, in the order asked.
            if (order) {
                m_shown = *order;
            } else {
                m_shown.resize(std::size_t(rowCount));
                std::iota(m_shown.begin(), m_shown.end(), 0);
            }
        } else {
            std::vector<char> passes(m_rows.size(), 0);
            forRowsInPieces(rowCount, [&](int begin, int end) {
                for (int row = begin; row < end; ++row)
                    passes[row] = std::all_of(filters.cbegin(), filters.cend(),
                                              [&](const auto &filter) {
                                                  return filter.first->foldedText(std::size_t(row)) == filter.second;
                                              })
                                  && found(row);
            });
            m_shown.reserve(m_rows.size());
            forEachInOrder([&](int row) {
                if (passes[row])
                    m_shown.push_back(row);
            });
        }
    }
    m_shownQuery = query;
    m_shownReady = true;
    endResetModel();
    Q_EMIT rebuilt();
}

} // namespace korvane
