#pragma once

// The one table model of the system: JSON rows as the server sent them, described by column
// descriptors. It works out the visible columns from the stored layout and the rows shown
// (search → quick filters → sort) at every change of the user's choices. Display text is the
// formatted cell text; RawValueRole carries what sorting uses.

#include "core/json.h"
#include "core/sharedRows.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <unordered_map>
#include <variant>
#include <vector>

namespace korvane {

// What a column sorts by when it is not the shown text: a number, a text, or nothing (then the
// shown text is used).
using SmartSortValue = std::variant<std::monostate, double, QString>;

// How a cell is drawn: numbers and money stand right, a status is a badge.
enum class SmartColumnKind { Text, Money, Date, Quantity, Status };

struct SmartTableColumn
{
    QString key;                                              // identifies the column; stored in the layout
    QString label;                                            // header text
    std::function<QString(const Json &row)> value;            // the shown text; also searched, filtered, copied
    std::function<SmartSortValue(const Json &row)> sortValue; // optional
    qreal width = 140;
    bool sortable = true;
    bool filterable = false;
    SmartColumnKind kind = SmartColumnKind::Text;
    // Where the room cannot hold every column at its least width, a text column of lesser weight
    // leaves the view and its text shows in the row's tooltip: rank 1 first, then 2…; 0 never.
    int foldRank = 0;
};

// Ready-made columns over the first non-blank of `keys`.
SmartTableColumn smartTextColumn(const QString &key, const QString &label, qreal width, const QStringList &keys);
// The amount formatted in the row's currency (`currencyKey`, TRY when missing); sorts as a number.
SmartTableColumn smartMoneyColumn(const QString &key, const QString &label, qreal width, const QStringList &keys,
                                  const QString &currencyKey = QStringLiteral("currencyCode"));
// Local date and time; sorts by the instant (unreadable dates by their text).
SmartTableColumn smartDateColumn(const QString &key, const QString &label, qreal width, const QStringList &keys);
// A plain number; sorts as a number.
SmartTableColumn smartQuantityColumn(const QString &key, const QString &label, qreal width, const QStringList &keys);
// The Turkish text of a status code, drawn as a badge.
SmartTableColumn smartStatusColumn(const QString &key, const QString &label, qreal width, const QStringList &keys);

// A column whose text a screen's rule makes from the whole row; sorted by that text unless a sort
// value is set afterwards.
SmartTableColumn smartRuleColumn(const QString &key, const QString &label, qreal width, bool filterable,
                                 std::function<QString(const Json &row)> shown,
                                 SmartColumnKind kind = SmartColumnKind::Text);

// Density of every table and the dashboard: "compact" or "comfortable".
struct SmartTableMetrics
{
    int rowHeight;
    int headerHeight;
    qreal cellFontPx;
};
SmartTableMetrics smartTableMetrics(const QString &density);

// The height of the table area: header plus rows, at least 150, at most `maxHeight`.
int smartTableAreaHeight(const QString &density, int rowCount, qreal maxHeight);

// The column layout a stored preference gives: every column key in display order (stored keys
// first, new columns after in default order) and the hidden keys (known, never the locked one).
struct SmartTableLayout
{
    QStringList order;
    QStringList hidden;
};
SmartTableLayout smartTableLayout(const QStringList &columnKeys, const Json &preference, const QString &lockedKey);

class SmartTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // header: sort state (0 none, 1 ascending, 2 descending)
        ColumnKeyRole,
        ColumnKindRole,    // SmartColumnKind as int
        RowAccessibleRole, // the row read aloud: first three visible columns
    };

    explicit SmartTableModel(QObject *parent = nullptr);

    // ---- What the owner hands over ----
    void setColumns(std::vector<SmartTableColumn> columns);
    // New rows keep the search, sort and filters. The model only reads them, so a screen may
    // hand over the list it holds itself (SharedRows from ObservableList::shared()).
    void setRows(SharedRows rows);
    void setLockedColumnKey(const QString &key);
    // The stored layout ({order, hidden}); anything malformed is cleaned, never refused.
    void setLayoutPreference(const Json &preference);

    // ---- The user's momentary choices ----
    void setSearchText(const QString &text);
    void setSort(const QString &key, bool ascending);
    // A header click: the sorted column turns round, another sortable column sorts ascending.
    void sortByHeader(const QString &key);
    // Column key → value; an empty value is no filter.
    void setQuickFilters(std::map<QString, QString> filters);

    const std::vector<SmartTableColumn> &columns() const { return m_columns; }
    JsonRows rows() const { return m_rows.rows(); }
    const QString &lockedColumnKey() const { return m_locked; }
    const SmartTableLayout &layout() const { return m_layout; }
    QStringList visibleColumnKeys() const;
    const SmartTableColumn &visibleColumn(int section) const { return m_columns[m_visible[section]]; }
    const QString &searchText() const { return m_search; }
    const QString &sortKey() const { return m_sortKey; }
    bool sortAscending() const { return m_sortAscending; }
    const std::map<QString, QString> &quickFilters() const { return m_filters; }
    bool hasActiveFilter() const;

    int shownCount() const { return int(m_shown.size()); }
    // The owner's row behind a shown position (made for it when the rows are packed).
    Json shownRow(int position) const { return *rowAt(m_shown[position]); }
    int sourceIndex(int position) const { return m_shown[position]; }
    QString cellText(int position, int section) const;

    // The longest shown text of a visible column (the width an amount needs); empty without rows.
    // Of a long list whose texts are not made yet, the longest of a bounded sample that holds the
    // largest and the smallest amount.
    QString longestShownText(int section) const;
    // The longest texts of these visible sections worked out together, in one walk over the rows (a
    // packed row is made once for all of them, not once per column); longestShownText of each is
    // then at once.
    void measureLongestTexts(const std::vector<int> &sections) const;

    // The folded texts and sort keys of the visible columns are made ahead of the first
    // search or sort, in slices on the event loop after new rows or columns arrive, so opening a
    // long list paints at once and the first keystroke only compares. A search, sort or filter
    // that comes earlier makes what is still missing first: no list is ever built from part of
    // the rows. Returns whether everything is made; `budget` bounds one slice.
    bool warmCaches(std::chrono::microseconds budget);
    bool cachesWarm() const;

    // "label: text" of every visible column, one per line.
    QString rowCopyText(int position) const;
    // The same for a row held apart from the shown list (a context menu's row).
    QString copyTextFor(const Json &row) const;
    QString rowAccessibleText(int position) const;
    // The choices a quick filter offers for a column, without "Tümü": distinct non-blank texts
    // other than "-" over all rows, ordered by their folded form, at most 40.
    QStringList quickFilterChoices(const QString &columnKey) const;
    // The label of a column key, or the key when no column has it.
    QString columnLabel(const QString &key) const;

    // ---- QAbstractItemModel ----
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // After every rebuild of the shown rows or the visible columns.
    void rebuilt();
    // Once the warm-up after new rows or columns has made every visible column's caches.
    void cachesWarmed();

private:
    // Per column, only what a search, filter or sort compares, in compact form: a cell's shown
    // text is made again when asked (a paint asks for a screenful), never kept for every row.
    struct ColumnCache
    {
        // The folded shown texts of rows [0, textRows), end to end in blocks of kBlockRows rows:
        // row r's ends at foldedEnd[r] in block r / kBlockRows and starts where row r - 1's ends
        // (at 0 for a block's first row). Blocks are never grown past their own rows, so making
        // the texts of a long list never copies what is made already.
        static constexpr std::size_t kBlockRows = 4096;
        std::vector<std::vector<char16_t>> folded;
        std::vector<quint32> foldedEnd;
        // Sort keys of rows [0, sortRows) of a column with a sort value; the few keys that are
        // texts are kept apart.
        enum class Key : quint8 { None, Number, Text };
        std::vector<Key> sortKind;
        std::vector<double> sortNumber;
        std::unordered_map<int, QString> sortText;
        std::size_t textRows = 0;   // rows [0, textRows) have their folded text
        std::size_t sortRows = 0;   // rows [0, sortRows) have their sort key
        std::vector<int> ascending; // every row, sorted by this column
        std::vector<int> descending;
        bool ordered[2] = {false, false};

        QStringView foldedText(std::size_t row) const
        {
            const quint32 begin = row % kBlockRows == 0 ? 0 : foldedEnd[row - 1];
            return QStringView(folded[row / kBlockRows].data() + begin, qsizetype(foldedEnd[row] - begin));
        }
    };
    // What changed since the shown rows were last worked out.
    enum class Change { Everything, Search, Sort };

    int columnIndex(const QString &key) const;
    // The owner's row: its own tree, or one made from packed rows (the last one made is kept, as
    // a paint asks for each cell of a row in turn).
    JsonRow rowAt(std::size_t row) const;
    // Makes a column's caches up to `end` rows (all rows by default).
    void fillText(int column, std::size_t end) const;
    void fillSort(int column, std::size_t end) const;
    // Both caches of every visible column up to `end` rows, row by row: a packed row is made
    // once for all the columns.
    void fillVisible(std::size_t end) const;
    void addText(ColumnCache &cache, const SmartTableColumn &descriptor, const Json &row, std::size_t index) const;
    void addSort(ColumnCache &cache, const SmartTableColumn &descriptor, const Json &row, std::size_t index) const;
    const ColumnCache &textCache(int column) const;
    const ColumnCache &sortCache(int column) const;
    QString cellTextOf(int column, int row) const;
    const std::vector<int> &sortedOrder(int column, bool ascending) const;
    void relayout();
    void rebuild(Change change = Change::Everything);
    void startWarmUp();

    std::vector<SmartTableColumn> m_columns;
    SharedRows m_rows;
    mutable std::size_t m_madeIndex = std::size_t(-1);
    mutable Json m_made;
    QString m_locked;
    Json m_preference = Json::object();
    SmartTableLayout m_layout;
    std::vector<int> m_visible; // column indices in display order
    QString m_search;
    QString m_sortKey;
    bool m_sortAscending = true;
    std::map<QString, QString> m_filters;
    std::vector<int> m_shown; // owner row indices
    QString m_shownQuery;     // the folded search m_shown was worked out with
    bool m_shownReady = false;
    mutable std::vector<ColumnCache> m_cache;
    mutable std::vector<int> m_longest; // per visible section: shown row of the longest text, -2 unknown
    // Above this many shown rows whose texts are not made yet, the longest text is looked for
    // in a sample of this many rows (and the extreme amounts).
    static constexpr int kLongestSample = 2048;
    QTimer m_warmUp;
};

} // namespace korvane
