#pragma once

// The kit's line list for lines made of plain inputs: the dialog describes a line's inputs once
// (text, number or choice, caption, name, row) and the list builds every line from that, keeps
// what each line's choices hold, numbers the lines and reads their inputs by name. A journal's,
// a purchase's or a work order's lines are then only a description and the rules that read them.

#include "layouts/panelPage/modules/kit/lines/lineEditor.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QMargins>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// One input of a line.
struct LineInput
{
    enum class Kind { Text, Choice };
    Kind kind = Kind::Text;
    const char *name = ""; // the object name
    QString label;         // "%1" takes the line's number
    QString hint;
    QString start; // what a new line's text holds
    int row = 0;
    int stretch = 1;
    // The field of the form's rule this input answers for (a refusal about it focuses it); -1: none.
    int ruleField = -1;
    // Typing here changes the figures: the list says so by `figuresEdited`.
    bool figures = false;
    // A text input made otherwise than the kit's plain field (a number's own filter).
    std::function<PanelTextField *(const LineInput &input, QWidget *parent)> make;
    // A choice: what it shows while nothing (or nothing offered) is chosen: nothing (-1) or its
    // first entry; and whether a value no longer offered is dropped or kept as the line's.
    QString placeholder;
    int unchosenIndex = -1;
    bool dropUnoffered = false;
};

struct FieldLinesOptions
{
    LineListOptions list;
    QString lineName;
    bool framed = true; // in the ledger's line frame; else a bare row
    QMargins margins;
    std::vector<LineInput> inputs;
    // "Satır %1": a title row over the inputs with the line's total (named `totalName`) and the
    // remove button; without, the remove button ends the first row.
    QString title;
    QString totalName;
    QString removeName;
    QString removeToolTip = QStringLiteral("Satırı Sil");
    // The remove button when the ledger's red bin does not fit the dialog's look.
    std::function<QToolButton *(const QString &toolTip, QWidget *parent)> makeRemove;
};

class FieldLineList : public LineList
{
    Q_OBJECT
public:
    explicit FieldLineList(FieldLinesOptions options, QWidget *parent = nullptr);

    // Adds a line built from the description, at the end (what "Satır Ekle" does).
    void addLine();

    // Line `line`'s input in column `column` (the inputs' place in the description), or named
    // `name`; null for no such line or input.
    QWidget *input(int line, int column) const;
    QWidget *input(int line, const char *name) const;
    // The input of line `line` a rule's refusal about `ruleField` is for; null for none.
    QWidget *inputFor(int line, int ruleField) const;
    QString text(int line, int column) const;
    void setText(int line, int column, const QString &text);
    // What a choice of line `line` holds: the user's pick, kept while the choices change.
    std::optional<QString> chosen(int line, int column) const;
    void choose(int line, int column, const std::optional<QString> &value);
    // The entries every line's choice in `column` offers, now and for lines still to come.
    void setChoices(int column, std::vector<FormChoice> choices);
    void setLineTotal(int line, const QString &text);

Q_SIGNALS:
    // The user picked in the choice of line `line` in `column`.
    void picked(int line, int column);
    // A figure of some line was typed.
    void figuresEdited();

private:
    struct Line
    {
        QWidget *box = nullptr;
        QLabel *title = nullptr;
        QLabel *total = nullptr;
        std::vector<QWidget *> inputs; // as the description lists them
        std::vector<std::optional<QString>> chosen;
    };

    bool has(int line, int column) const;
    void fillChoice(Line &line, int input);
    void refreshNumbers();

    FieldLinesOptions m_options;
    std::vector<std::vector<FormChoice>> m_choices; // per input
    std::vector<Line> m_rows;
};

} // namespace korvane
