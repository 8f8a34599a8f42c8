#pragma once

#include <QLabel>
#include <QWidget>

#include <utility>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace korvane {

// A column of rows that the user reorders by dragging a row's handle; the rest of a row never
// starts a drag, so its buttons and switches keep working as usual.
class ReorderableRows : public QWidget
{
    Q_OBJECT
public:
    explicit ReorderableRows(QWidget *parent = nullptr);

    QVBoxLayout *rowLayout() const { return m_layout; }
    // Adds `row` as the next row.
    void addRow(QWidget *row);
    // Removes every row; they are deleted later, so one whose button is being handled is not
    // deleted under it.
    void clearRows();
    // The rows in their order (those waiting for deletion left out).
    QList<QWidget *> rows() const;

    // Where a drop at `y` lands, counted as a list counts it: the position before which the
    // row is put, 0 … rows, with the dragged row still in its old place.
    int dropIndexAt(int y) const;

    static QString mimeType();

Q_SIGNALS:
    // `to` counts the moved row itself (see dropIndexAt).
    void rowDropped(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool accepts(const QDropEvent *event) const;

    QVBoxLayout *m_layout = nullptr;
    int m_indicator = -1; // drop position shown while dragging
};

// `rows` in a scroll area of the shell's look named `name`: no frame, no sideways scrolling.
QScrollArea *scrolledRows(ReorderableRows *rows, const QString &name, QWidget *parent);

// The grip of one row: a press and a move beyond the drag distance take the row along.
class ReorderHandle : public QLabel
{
    Q_OBJECT
public:
    explicit ReorderHandle(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_index;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

// The "↑" and "↓" buttons of row `index` of `count`, children of `row` and named `upName` and
// `downName` (for the keyboard and the tests): the first row has no way up, the last none down.
std::pair<QToolButton *, QToolButton *> reorderArrows(int index, int count, const char *upName, const char *downName,
                                                      QWidget *row);

} // namespace korvane
