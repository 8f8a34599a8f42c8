/*
 * Builds lines from one description and keeps a row record for each beside the base list's own
 * entry. A new line is stored in m_rows before it is appended, and a removal erases its row before
 * captions are renumbered, so an index means the same line in both when linesChanged arrives.
 * Entries are kept per column in m_choices and picks per line in `chosen`; fillChoice joins the
 * two when either is set from code. A user's pick goes the other way, from the combo into `chosen`
 * and out as `picked`.
 */
#include "layouts/panelPage/modules/kit/lines/fieldLines.h"

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lines/lineRows.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

QString numbered(const QString &text, int index)
{
    // Text without a marker is returned as it is, since QString::arg warns when there is nothing
    // to replace. Index 0 turns "Satır %1" into "Satır 1".
    return text.contains(QLatin1String("%1")) ? text.arg(index + 1) : text;
}

} // namespace

FieldLineList::FieldLineList(FieldLinesOptions options, QWidget *parent)
    : LineList(options.list, parent), m_options(std::move(options)), m_choices(m_options.inputs.size())
{
    // First: the dialog's own handlers of these signals read the lines as they are now.
    connect(this, &LineList::removed, this, [this](int index) { m_rows.erase(m_rows.begin() + index); });
    // Runs after the erase above, because the base emits `removed` before `linesChanged`; the
    // captions then count only the lines left.
    connect(this, &LineList::linesChanged, this, &FieldLineList::refreshNumbers);
    connect(this, &LineList::addRequested, this, &FieldLineList::addLine);
}

bool FieldLineList::has(int line, int column) const
{
    return line >= 0 && line < int(m_rows.size()) && column >= 0 && column < int(m_options.inputs.size());
}

void FieldLineList::addLine()
{
    Line line;
    QVBoxLayout *column = nullptr;
    if (m_options.framed) {
        line.box = lineBox(m_options.lineName, m_options.margins, &column, this);
    } else {
        line.box = new QWidget(this);
        line.box->setObjectName(m_options.lineName);
        column = new QVBoxLayout(line.box);
        column->setContentsMargins(m_options.margins);
    }
    QToolButton *remove = m_options.makeRemove ? m_options.makeRemove(m_options.removeToolTip, line.box)
                                               : lineRemoveButton(m_options.removeToolTip, line.box);
    remove->setObjectName(m_options.removeName);
    if (!m_options.title.isEmpty()) {
        auto *titleRow = new QHBoxLayout;
        line.title = moduleText(QString(), 14, QFont::ExtraBold, false, line.box);
        titleRow->addWidget(line.title, 1);
        if (!m_options.totalName.isEmpty()) {
            line.total = moduleText(QString(), 13, QFont::Bold, false, line.box);
            line.total->setObjectName(m_options.totalName);
            titleRow->addWidget(line.total);
        }
        titleRow->addWidget(remove);
        column->addLayout(titleRow);
    }

    // The highest row number decides how many layouts are made: rows 0, 0 and 2 give three, the
    // middle one empty. With no inputs there is still one, which the remove button may need.
    int lastRow = 0;
    for (const LineInput &input : m_options.inputs)
        lastRow = std::max(lastRow, input.row);
    std::vector<QHBoxLayout *> rows;
    for (int i = 0; i <= lastRow; ++i) {
        rows.push_back(new QHBoxLayout);
        rows.back()->setSpacing(10);
    }
    QWidget *box = line.box;
    for (std::size_t i = 0; i < m_options.inputs.size(); ++i) {
        const LineInput &input = m_options.inputs[i];
        QWidget *shown = nullptr;
        if (input.kind == LineInput::Kind::Choice) {
            QComboBox *combo = nullptr;
            shown = formDropdown(input.label, {}, &combo, box);
            combo->setObjectName(QString::fromLatin1(input.name));
            if (!input.placeholder.isEmpty())
                combo->setPlaceholderText(input.placeholder);
            // The box is captured instead of an index, because a line's position shifts when an
            // earlier one goes; the column `i` is fixed. A box no longer listed gives -1 and the
            // pick is ignored.
            connect(combo, &QComboBox::activated, this, [this, box, combo, i](int choice) {
                const int index = indexOf(box);
                if (index < 0)
                    return;
                const QVariant value = combo->itemData(choice);
                // An entry without data clears the choice. The value is stored before `picked` is
                // emitted, so a handler calling chosen() reads the new one.
                m_rows[std::size_t(index)].chosen[i] = value.isValid() ? std::optional<QString>(value.toString())
                                                                       : std::nullopt;
                Q_EMIT picked(index, int(i));
            });
            line.inputs.push_back(combo);
        } else {
            PanelTextField *field = input.make ? input.make(input, box)
                                               : formTextField(input.label, input.hint, input.name, box);
            field->setObjectName(QString::fromLatin1(input.name));
            if (!input.start.isEmpty())
                field->setText(input.start);
            // Connected after the start text is set, so building a line does not announce an
            // edited figure.
            if (input.figures)
                connect(field, &PanelTextField::textChanged, this, &FieldLineList::figuresEdited);
            shown = field;
            line.inputs.push_back(field);
        }
        // Text inputs get an unused slot too, so one column number indexes `inputs`, `chosen` and
        // the description alike.
        line.chosen.emplace_back();
        rows[std::size_t(input.row)]->addWidget(shown, input.stretch, Qt::AlignBottom);
    }
    if (m_options.title.isEmpty())
        rows.front()->addWidget(remove, 0, Qt::AlignBottom);
    for (QHBoxLayout *row : rows)
        column->addLayout(row);

    m_rows.push_back(std::move(line));
    // Entries given to setChoices before this line existed reach its combos here. The reference
    // holds only until m_rows next changes size.
    Line &added = m_rows.back();
    for (std::size_t i = 0; i < m_options.inputs.size(); ++i) {
        if (m_options.inputs[i].kind == LineInput::Kind::Choice)
            fillChoice(added, int(i));
    }
    // Must come last: append emits linesChanged at once, and refreshNumbers then writes this
    // line's captions from m_rows.
    append(box, remove);
}

QWidget *FieldLineList::input(int line, int column) const
{
    return has(line, column) ? m_rows[std::size_t(line)].inputs[std::size_t(column)] : nullptr;
}

QWidget *FieldLineList::input(int line, const char *name) const
{
    for (std::size_t i = 0; i < m_options.inputs.size(); ++i) {
        if (std::strcmp(m_options.inputs[i].name, name) == 0)
            return input(line, int(i));
    }
    return nullptr;
}

QWidget *FieldLineList::inputFor(int line, int ruleField) const
{
    for (std::size_t i = 0; i < m_options.inputs.size(); ++i) {
        // Inputs tied to no rule field carry -1, so a negative request is refused instead of
        // matching the first of them. If several inputs share a field, the first wins.
        if (ruleField >= 0 && m_options.inputs[i].ruleField == ruleField)
            return input(line, int(i));
    }
    return nullptr;
}

QString FieldLineList::text(int line, int column) const
{
    // A missing line and a choice column both fail the cast and read as empty text, the same as a
    // blank field.
    auto *field = qobject_cast<PanelTextField *>(input(line, column));
    return field ? field->text() : QString();
}

void FieldLineList::setText(int line, int column, const QString &text)
{
    if (auto *field = qobject_cast<PanelTextField *>(input(line, column)))
        field->setText(text);
}

std::optional<QString> FieldLineList::chosen(int line, int column) const
{
    return has(line, column) ? m_rows[std::size_t(line)].chosen[std::size_t(column)] : std::nullopt;
}

void FieldLineList::choose(int line, int column, const std::optional<QString> &value)
{
    // Setting a value from code does not emit `picked`. For an existing line, `column` must be a
    // Choice input, as fillChoice casts without checking.
    if (!has(line, column))
        return;
    m_rows[std::size_t(line)].chosen[std::size_t(column)] = value;
    fillChoice(m_rows[std::size_t(line)], column);
}

void FieldLineList::setChoices(int column, std::vector<FormChoice> choices)
{
    if (column < 0 || column >= int(m_choices.size()))
        return;
    m_choices[std::size_t(column)] = std::move(choices);
    for (Line &line : m_rows)
        fillChoice(line, column);
}

void FieldLineList::fillChoice(Line &line, int input)
{
    const LineInput &spec = m_options.inputs[std::size_t(input)];
    auto *combo = static_cast<QComboBox *>(line.inputs[std::size_t(input)]);
    std::optional<QString> &chosen = line.chosen[std::size_t(input)];
    formFillChoices(combo, m_choices[std::size_t(input)]);
    // Selecting from code must not reach the combo's listeners as if the user had changed it.
    const QSignalBlocker blocker(combo);
    int index = chosen ? combo->findData(*chosen) : -1;
    // With dropUnoffered off, the pick survives while hidden: holding "A" when only B and C are
    // offered shows unchosenIndex, and a later fill that offers "A" again selects it. With it on,
    // the pick is lost at the first such fill.
    if (index < 0) {
        if (spec.dropUnoffered)
            chosen.reset();
        index = spec.unchosenIndex;
    }
    combo->setCurrentIndex(index);
}

void FieldLineList::setLineTotal(int line, const QString &text)
{
    // A line has a total label only when both the title and totalName are set; otherwise the text
    // is ignored.
    if (line >= 0 && line < int(m_rows.size()) && m_rows[std::size_t(line)].total)
        m_rows[std::size_t(line)].total->setText(text);
}

void FieldLineList::refreshNumbers()
{
    // All lines are renumbered, since taking out the first of three moves the others from 2 and 3
    // to 1 and 2.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Line &line = m_rows[i];
        if (line.title)
            line.title->setText(numbered(m_options.title, int(i)));
        for (std::size_t k = 0; k < m_options.inputs.size(); ++k) {
            const LineInput &input = m_options.inputs[k];
            if (input.kind != LineInput::Kind::Choice || !input.label.contains(QLatin1String("%1")))
                continue;
            // The caption over the choice, and what a screen reader says of it, count the lines.
            const QString caption = numbered(input.label, int(i));
            line.inputs[k]->setAccessibleName(caption);
            // Relies on the combo's parent having a layout whose first item is the caption; if
            // that item is not a QLabel, only the accessible name changes.
            if (auto *label = qobject_cast<QLabel *>(line.inputs[k]->parentWidget()->layout()->itemAt(0)->widget()))
                label->setText(caption);
        }
    }
}

} // namespace korvane
