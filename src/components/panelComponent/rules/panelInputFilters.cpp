/*
 * Builds small functions that clean up an edit to a text field, and runs them as a chain.
 * panelKindFilters picks the list for a kind of field, and panelApplyFilters passes the edit
 * through it, each filter taking the text and caret that the one before it returned. The filters
 * in those lists keep nothing between edits, so a list can be built once and used again.
 */
#include "components/panelComponent/rules/panelInputFilters.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <algorithm>

namespace korvane {

PanelInputFilter panelKeepCharacters(std::function<bool(QChar)> keep)
{
    return [keep = std::move(keep)](const PanelEditValue &, const PanelEditValue &after) {
        PanelEditValue out;
        out.text.reserve(after.text.size());
        // The caret steps back by one for each character dropped before it: with only digits
        // allowed, "12a3" with the caret at 3 becomes "123" with the caret at 2.
        for (int i = 0; i < after.text.size(); ++i) {
            const QChar c = after.text.at(i);
            if (!keep(c))
                continue;
            out.text += c;
            if (i < after.cursor)
                ++out.cursor;
        }
        return out;
    };
}

PanelInputFilter panelKeepCharacters(const QString &allowed)
{
    return panelKeepCharacters([allowed](QChar c) { return allowed.contains(c); });
}

PanelInputFilter panelLengthLimit(int maxLength)
{
    return [maxLength](const PanelEditValue &before, const PanelEditValue &after) {
        if (after.text.size() <= maxLength)
            return after;
        // A full field gets its old value back, caret included. A shorter one takes as much as
        // fits: with a limit of 10, an edit that gives 13 characters is cut to 10, and a caret at
        // 13 moves to 10.
        if (before.text.size() == maxLength)
            return before;
        return PanelEditValue{after.text.left(maxLength), std::min(after.cursor, maxLength)};
    };
}

PanelInputFilter panelIbanFilter()
{
    return [](const PanelEditValue &, const PanelEditValue &after) {
        QString text;
        // Capitals come before the check, so a typed "tr" is kept as "TR" instead of being
        // dropped.
        for (const QChar c : panelUpper(after.text)) {
            if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || c == QLatin1Char(' '))
                text += c;
        }
        text.truncate(panelIbanMaxLength);
        return PanelEditValue{text, int(text.size())};
    };
}

PanelInputFilter panelNumericCharacters() { return panelKeepCharacters(QStringLiteral("0123456789,.-")); }

PanelInputFilters panelKindFilters(PanelInputKind kind)
{
    switch (kind) {
    case PanelInputKind::text:
        return {};
    case PanelInputKind::money:
        // The character filter runs ahead of the limit, so what it drops does not count towards
        // the 24.
        return {panelNumericCharacters(), panelLengthLimit(24)};
    case PanelInputKind::phone:
        return {panelKeepCharacters(QStringLiteral("0123456789+-() ")), panelLengthLimit(24)};
    case PanelInputKind::iban:
        return {panelIbanFilter()};
    case PanelInputKind::date:
        return {panelKeepCharacters(QStringLiteral("0123456789.-/")), panelLengthLimit(10)};
    }
    return {};
}

PanelEditValue panelApplyFilters(const PanelInputFilters &filters, const PanelEditValue &before, PanelEditValue after)
{
    // Each filter gets the same `before`, the field's value ahead of the whole edit; only `after`
    // is carried along.
    for (const PanelInputFilter &filter : filters)
        after = filter(before, after);
    return after;
}

} // namespace korvane
