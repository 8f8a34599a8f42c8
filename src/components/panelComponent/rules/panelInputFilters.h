#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace korvane {

// What a text field holds: the text and where the caret stands in it.
struct PanelEditValue
{
    QString text;
    int cursor = 0;
    bool operator==(const PanelEditValue &) const = default;
};

// Rewrites an edit before the field takes it: given the value before and the value the edit
// would give, returns what the field shows. Runs on typed and pasted text alike.
using PanelInputFilter = std::function<PanelEditValue(const PanelEditValue &before, const PanelEditValue &after)>;
using PanelInputFilters = std::vector<PanelInputFilter>;

// The kinds of text a panel field takes, each with its filters.
enum class PanelInputKind { text, money, phone, iban, date };

// Keeps the characters `keep` accepts; the caret keeps its place among the kept ones.
PanelInputFilter panelKeepCharacters(std::function<bool(QChar)> keep);
PanelInputFilter panelKeepCharacters(const QString &allowed);

// At most `maxLength` characters. An edit that would grow a full field is refused as a whole,
// so a character typed in the middle of a full field does not push the last one out.
PanelInputFilter panelLengthLimit(int maxLength);

// Capitals by the one-to-one mapping, only A-Z, 0-9 and spaces, at most 42 characters, and the
// caret at the end after every edit.
PanelInputFilter panelIbanFilter();

// The filters of a kind: money 0-9 , . - (24), phone 0-9 + - ( ) space (24), iban as above,
// date 0-9 . - / (10), text none.
PanelInputFilters panelKindFilters(PanelInputKind kind);

// The filter for a plain text field that was asked for numeric input.
PanelInputFilter panelNumericCharacters();

PanelEditValue panelApplyFilters(const PanelInputFilters &filters, const PanelEditValue &before, PanelEditValue after);

inline constexpr int panelIbanMaxLength = 42;

} // namespace korvane
