#include "components/panelComponent/rules/smartTableModel.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QSet>

#include <algorithm>
#include <thread>

namespace korvane {

namespace {

const Json &firstPresent(const Json &row, const QStringList &keys)
{
    static const Json null;
    for (const QString &key : keys) {
        const Json &value = jsonMember(row, toStd(key));
        if (value.is_null())
            continue;
        if (value.is_string() && toQString(value.get<std::string>()).trimmed().isEmpty())
            continue;
        return value;
    }
    return null;
}

SmartSortValue numberOrNothing(const Json &value)
{
    if (const auto number = panelReadNumber(value))
        return *number;
    return {};
}

QStringList textList(const Json &value)
{
    QStringList list;
    if (!value.is_array())
        return list;
    for (const Json &element : value)
        list.append(toQString(jsonText(element)));
    return list;
}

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

// What every kind of column sets first: its key, header, width and kind.
SmartTableColumn columnHead(const QString &key, const QString &label, qreal width, SmartColumnKind kind)
{
    return SmartTableColumn{.key = key, .label = label, .width = width, .kind = kind};
}

} // namespace

SmartTableColumn smartTextColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Text);
    column.value = [keys](const Json &row) { return panelMapValue(row, keys); };
    return column;
}

SmartTableColumn smartMoneyColumn(const QString &key, const QString &label, qreal width, const QStringList &keys,
                                  const QString &currencyKey)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Money);
    const std::string currency = toStd(currencyKey);
    column.value = [keys, currency](const Json &row) {
        return panelMoney(firstPresent(row, keys), panelValue(jsonMember(row, currency), QStringLiteral("TRY")));
    };
    column.sortValue = [keys](const Json &row) { return numberOrNothing(firstPresent(row, keys)); };
    return column;
}

SmartTableColumn smartDateColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Date);
    column.value = [keys](const Json &row) { return panelDate(firstPresent(row, keys)); };
    column.sortValue = [keys](const Json &row) -> SmartSortValue {
        if (const auto when = panelReadDateTime(firstPresent(row, keys)))
            return double(when->toMSecsSinceEpoch());
        return {};
    };
    return column;
}

SmartTableColumn smartQuantityColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Quantity);
    column.value = [keys](const Json &row) { return panelNumber(firstPresent(row, keys)); };
    column.sortValue = [keys](const Json &row) { return numberOrNothing(firstPresent(row, keys)); };
    return column;
}

SmartTableColumn smartStatusColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Status);
    column.value = [keys](const Json &row) { return panelStatusText(firstPresent(row, keys)); };
    return column;
}

SmartTableColumn smartRuleColumn(const QString &key, const QString &label, qreal width, bool filterable,
                                 std::function<QString(const Json &row)> shown, SmartColumnKind kind)
{
    SmartTableColumn column = columnHead(key, label, width, kind);
    column.value = std::move(shown);
    column.filterable = filterable;
    return column;
}

SmartTableMetrics smartTableMetrics(const QString &density)
{
    if (density == QLatin1String("compact"))
        return {46, 46, 12.0};
    return {58, 52, 13.5};
}

int smartTableAreaHeight(const QString &density, int rowCount, qreal maxHeight)
{
    const SmartTableMetrics metrics = smartTableMetrics(density);
    const qreal natural = metrics.headerHeight + qreal(metrics.rowHeight) * rowCount;
    return int(std::clamp(natural, 150.0, std::max(150.0, maxHeight)));
}

SmartTableLayout smartTableLayout(const QStringList &columnKeys, const Json &preference, const QString &lockedKey)
{
    SmartTableLayout layout;
    layout.order = normalizeWorkspaceOrder(textList(jsonMember(preference, "order")), columnKeys);
    const std::optional<QString> locked = lockedKey.isEmpty() ? std::nullopt : std::optional<QString>(lockedKey);
    layout.hidden = sanitizeHiddenColumns(textList(jsonMember(preference, "hidden")), columnKeys, locked);
    return layout;
}

// ---- SmartTableModel ----

namespace {

// Rows made per step of the warm-up between two looks at the clock.
constexpr std::size_t kWarmUpStep = 256;
// The longest turn the warm-up takes of the event loop.
constexpr std::chrono::milliseconds kWarmUpSlice{8};

} // namespace

SmartTableModel::SmartTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_warmUp.setSingleShot(true);
    m_warmUp.setInterval(0);
    connect(&m_warmUp, &QTimer::timeout, this, [this] {
        if (warmCaches(kWarmUpSlice))
            Q_EMIT cachesWarmed();
        else
            m_warmUp.start();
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
    const int column = m_visible[section];
    if (m_longest[section] == -2) {
        const int shown = int(m_shown.size());
        int longest = -1;
        qsizetype length = 0;
        const auto consider = [&](int position, qsizetype size) {
            if (size > length) {
                length = size;
                longest = position;
            }
        };
        if (shown <= kLongestSample) {
            for (int position = 0; position < shown; ++position)
                consider(position, cellTextOf(column, m_shown[position]).size());
        } else {
            // A long list is sized from a bounded sample: the first rows, rows spread over the
            // rest, and the largest and smallest amounts (the longest figures), without making
            // the text of every row.
            std::vector<int> positions;
            positions.reserve(kLongestSample + 2);
            const int first = kLongestSample / 2;
            for (int position = 0; position < first; ++position)
                positions.push_back(position);
            const int spread = kLongestSample - first;
            for (int i = 0; i < spread; ++i)
                positions.push_back(first + int(qint64(i) * (shown - first) / spread));
            const SmartTableColumn &descriptor = m_columns[column];
            // Packed rows are not all made for it: until the warm-up has kept the keys, the
            // sample alone.
            if (descriptor.sortValue && (!m_rows.compact() || m_cache[column].sortRows >= m_rows.size())) {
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
                        positions.push_back(position);
            }
            for (const int position : positions)
                consider(position, cellTextOf(column, m_shown[position]).size());
        }
        m_longest[section] = longest;
    }
    return m_longest[section] < 0 ? QString() : cellText(m_longest[section], section);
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
        m_warmUp.start();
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
        cache.folded.clear();
        cache.foldedEnd.assign(rows, 0);
    }
    const QString folded = normalizeSearchText(descriptor.value ? descriptor.value(row) : QString());
    const std::size_t needed = cache.folded.size() + std::size_t(folded.size());
    if (needed > cache.folded.capacity()) {
        // Room for the rest of the rows at the length of those made so far, so the block is
        // not grown by doubling (which leaves up to half of it unused).
        const std::size_t estimate = needed * rows / (index + 1);
        cache.folded.reserve(std::max(needed, estimate + estimate / 16 + 64));
    }
    cache.folded.insert(cache.folded.end(), folded.utf16(), folded.utf16() + folded.size());
    cache.foldedEnd[index] = quint32(cache.folded.size());
    cache.textRows = index + 1;
    if (cache.textRows == rows)
        cache.folded.shrink_to_fit();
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
            cache.sortKind.assign(m_rows.size(), ColumnCache::Key::None);
            cache.sortNumber.assign(m_rows.size(), 0.0);
            cache.sortText.clear();
        }
        SmartSortValue value = descriptor.sortValue(row);
        if (const double *number = std::get_if<double>(&value)) {
            cache.sortKind[index] = ColumnCache::Key::Number;
            cache.sortNumber[index] = *number;
        } else if (QString *text = std::get_if<QString>(&value)) {
            cache.sortKind[index] = ColumnCache::Key::Text;
            cache.sortText[int(index)] = std::move(*text);
        }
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
        std::vector<char> passes(m_rows.size(), 0);
        forRowsInPieces(rowCount, [&](int begin, int end) {
            for (int row = begin; row < end; ++row)
                passes[row] = std::all_of(filters.cbegin(), filters.cend(),
                                          [&](const auto &filter) {
                                              return filter.first->foldedText(std::size_t(row)) == filter.second;
                                          })
                              && found(row);
        });
        m_shown.clear();
        m_shown.reserve(m_rows.size());
        forEachInOrder([&](int row) {
            if (passes[row])
                m_shown.push_back(row);
        });
    }
    m_shownQuery = query;
    m_shownReady = true;
    endResetModel();
    Q_EMIT rebuilt();
}

} // namespace korvane
