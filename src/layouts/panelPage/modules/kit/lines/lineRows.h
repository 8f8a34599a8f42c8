#pragma once

// A line editor's lines as their dialog holds them: each line's widgets, in the order the
// `LineList` shows them. The list says when a line goes; this keeps the dialog's record in step,
// so a dialog says only how a line is built and what it reads.

#include "layouts/panelPage/modules/kit/lines/lineEditor.h"

#include <QMargins>
#include <QObject>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace korvane {

// A line's frame in the ledger look, named `objectName`, and the column its rows go in.
QFrame *lineBox(const QString &objectName, const QMargins &margins, QVBoxLayout **column, QWidget *parent);

// `Line` holds at least `QFrame *box` (the line's widget in the list) and `QToolButton *remove`.
template <class Line>
class LineRows
{
public:
    // Makes the list these lines stand in: its add button asks `add` for a line, and a line taken
    // out there is dropped here before `removed` runs (captions and totals follow). `context` is
    // the dialog, whose life the connections share.
    LineList *makeList(LineListOptions options, QWidget *parent, QObject *context, std::function<void()> add,
                       std::function<void()> removed)
    {
        m_list = new LineList(std::move(options), parent);
        QObject::connect(m_list, &LineList::addRequested, context, std::move(add));
        QObject::connect(m_list, &LineList::removed, context, [this, removed = std::move(removed)](int index) {
            m_lines.erase(m_lines.begin() + index);
            removed();
        });
        return m_list;
    }

    int count() const { return int(m_lines.size()); }
    const Line &at(int index) const { return m_lines.at(std::size_t(index)); }
    Line &at(int index) { return m_lines.at(std::size_t(index)); }
    // Line `index`, none when there is no such line (a problem about the form as a whole).
    const Line *find(int index) const { return index >= 0 && index < count() ? &at(index) : nullptr; }
    // The position of the line whose frame is `box` now; -1 once it is gone.
    int indexOf(const QWidget *box) const { return m_list->indexOf(box); }

    // Keeps `line` as the last and shows it in the list.
    Line &append(Line line)
    {
        m_lines.push_back(std::move(line));
        Line &added = m_lines.back();
        m_list->append(added.box, added.remove);
        return added;
    }

    auto begin() { return m_lines.begin(); }
    auto end() { return m_lines.end(); }
    auto begin() const { return m_lines.begin(); }
    auto end() const { return m_lines.end(); }

private:
    LineList *m_list = nullptr;
    std::vector<Line> m_lines;
};

} // namespace korvane
