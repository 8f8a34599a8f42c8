#pragma once

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

// The one line editor of the module dialogs: a document's editable lines under a heading with an
// add button ("Satır Ekle"), one widget a line, each removable while more than the list's minimum
// remain. What a line holds and how it looks is its dialog's; the list keeps the lines in order,
// says which line a button belongs to, and holds the add and remove buttons while a save runs.

#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace korvane {

// A line's remove button: the red bin of the ledger dialogs, named for what it removes.
QToolButton *lineRemoveButton(const QString &toolTip, QWidget *parent);

struct LineListOptions
{
    QString heading;
    QString headingName; // the heading's object name; none when empty
    QString addText = QStringLiteral("Satır Ekle");
    QString addName;
    QString addStyle = QStringLiteral("text"); // the panel button style of the add button
    // A bold figure between the heading and the add button (a total), named so; none without.
    QString summaryName;
    // Lines that always stay: their remove buttons hide while no more than this many remain.
    int minimum = 1;
    // Between the heading row and the lines: the spacing of the form the list stands in.
    int headSpacing = 10;
    int lineSpacing = 10;
    // Without a heading row the list is only its lines (a dialog that adds by a chooser of its own).
    bool head = true;
};

class LineList : public QWidget
{
    Q_OBJECT
public:
    explicit LineList(LineListOptions options, QWidget *parent = nullptr);

    int count() const { return int(m_lines.size()); }
    QWidget *line(int index) const { return m_lines.at(std::size_t(index)).widget; }
    // The position of `line` (or of the line holding it) now; -1 for none.
    int indexOf(const QWidget *line) const;
    // Adds `line` at the end and shows it at once (the dialog may be open); its `remove` button,
    // when given, takes it out again.
    void append(QWidget *line, QAbstractButton *remove = nullptr);
    // Takes line `index` out while more than the minimum remain and no save runs; false when
    // nothing was taken out.
    bool remove(int index);
    // While a save runs, no line comes or goes.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }

    QPushButton *addButton() const { return m_add; }   // null without a heading row
    QLabel *summaryLabel() const { return m_summary; } // null without a summary
    void setSummary(const QString &text);

Q_SIGNALS:
    void addRequested();
    // A line was taken out; `index` is where it stood.
    void removed(int index);
    // A line came or went: captions that count lines, totals and the dialog's height follow.
    void linesChanged();

private:
    struct Entry
    {
        QWidget *widget = nullptr;
        QAbstractButton *remove = nullptr;
    };

    void refreshRemovable();

    LineListOptions m_options;
    std::vector<Entry> m_lines;
    bool m_busy = false;
    QPushButton *m_add = nullptr;
    QLabel *m_summary = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace korvane
