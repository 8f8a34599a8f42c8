/*
 * Builds the column descriptors a table is made of: small functions that read a cell's text, and
 * for amounts, quantities and dates a sort key, from one JSON row. The table model calls them
 * later, row by row, and keeps what they return, so they capture their keys by copy and depend on
 * the row alone. The rest turns a density name into sizes and a stored preference into the column
 * order and hidden set the model lays out by.
 */
#include "components/panelComponent/rules/smartTableModel.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <algorithm>

// The ready-made columns, the density metrics and the stored column layout of every table.

namespace korvane {

namespace {

const Json &firstPresent(const Json &row, const QStringList &keys)
{
    // Static, so the reference returned when no key has a value outlives the call.
    static const Json null;
    for (const QString &key : keys) {
        const Json &value = jsonMember(row, toStd(key));
        if (value.is_null())
            continue;
        // A blank string counts as absent and lets the next key answer, while 0 or false is a
        // value and ends the search.
        if (value.is_string() && toQString(value.get<std::string>()).trimmed().isEmpty())
            continue;
        return value;
    }
    return null;
}

// What cannot be read as a number gives an empty key rather than 0, so the model compares that row
// by its cell text instead of placing it among the zeros.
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

// What every kind of column sets first: its key, header, width and kind.
SmartTableColumn columnHead(const QString &key, const QString &label, qreal width, SmartColumnKind kind)
{
    return SmartTableColumn{.key = key, .label = label, .width = width, .kind = kind};
}

} // namespace

SmartTableColumn smartTextColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Text);
    // With no sort value set, the model sorts this column by its normalized cell text.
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
    // Picks the same member as the shown text but compares it as a number: as texts, 10 would come
    // before 9.
    column.sortValue = [keys](const Json &row) { return numberOrNothing(firstPresent(row, keys)); };
    return column;
}

SmartTableColumn smartDateColumn(const QString &key, const QString &label, qreal width, const QStringList &keys)
{
    SmartTableColumn column = columnHead(key, label, width, SmartColumnKind::Date);
    column.value = [keys](const Json &row) { return panelDate(firstPresent(row, keys)); };
    column.sortValue = [keys](const Json &row) -> SmartSortValue {
        // Milliseconds since the epoch fit a double exactly for ordinary dates, so rows sort by
        // time, however the date is written.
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
    // The model caches this text until rows or columns are set again, so a result that depends on
    // anything else would go stale in search and filters.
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
    // Ten compact rows need 46 + 10 * 46 = 506, cut to 400 when that is the maximum. The inner max
    // keeps the upper bound from falling below 150, which std::clamp requires; a smaller maximum
    // therefore still gives 150.
    return int(std::clamp(natural, 150.0, std::max(150.0, maxHeight)));
}

SmartTableLayout smartTableLayout(const QStringList &columnKeys, const Json &preference, const QString &lockedKey)
{
    SmartTableLayout layout;
    // The model looks up each key of this order as a column index without checking it, so the
    // order may hold only keys from columnKeys.
    layout.order = normalizeWorkspaceOrder(textList(jsonMember(preference, "order")), columnKeys);
    const std::optional<QString> locked = lockedKey.isEmpty() ? std::nullopt : std::optional<QString>(lockedKey);
    layout.hidden = sanitizeHiddenColumns(textList(jsonMember(preference, "hidden")), columnKeys, locked);
    return layout;
}

} // namespace korvane
