#pragma once

#include "components/panelComponent/rules/smartTableModel.h"

#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class QTimer;

namespace korvane {

// The header of the data table: the theme's background, rounded top corners, heavy labels and
// the sort arrow in the accent colour. A click on a section is handled by the table.
class SmartTableHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit SmartTableHeader(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLabel(QPainter &painter, const QRect &rect, int logicalIndex) const;
};

// Paints every cell: the row's hover/focus tint, the line under the row, the text on one line
// cut with an ellipsis, and a status as a badge. One delegate for the whole table, since the
// tint belongs to the row rather than to a cell.
class SmartTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Rows at a fixed height, built only where they are seen. With an open action rows take the
// keyboard focus and open by click, Enter or Space; without one they take none.
class SmartTableView : public QTableView
{
    Q_OBJECT
public:
    explicit SmartTableView(SmartTableModel *model, QWidget *parent = nullptr);

    SmartTableModel *smartModel() const { return m_model; }

    void setDensity(const QString &density);
    const QString &density() const { return m_density; }
    qreal cellFontPx() const;
    void setOpenable(bool openable);
    bool openable() const { return m_openable; }

    // Section widths from the columns; the last one takes the 20 px of breathing room. Where the
    // room is narrower than the columns, the text columns give way down to this width.
    static constexpr int kTextMinimumWidth = 96;
    void applyColumnWidths();
    // The columns' widths plus 20.
    int contentWidth() const;
    // The column's own width, widened for an amount or a quantity to its longest text.
    int sectionWidth(int section) const;
    // The width the longest shown text of a main text column needs; 0 for any other column.
    int sectionWhole(int section) const;
    int longestShownWidth(int section) const;

    // Whether a column has left the view for want of room (its text is in the row's tooltip).
    bool isFolded(int section) const { return horizontalHeader()->isSectionHidden(section); }
    // A cell's tooltip: its text, then "label: text" of each folded column on a line of its own.
    QString cellTip(int position, int section) const;

    int hoveredRow() const { return m_hoveredRow; }
    // How far a row's tint has faded in, from 0 to 1.
    qreal rowTint(int row) const { return m_tint.value(row, 0.0); }

Q_SIGNALS:
    void openRequested(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setHoveredRow(int row);
    void startFade();
    void stepFade();

    SmartTableModel *m_model;
    QString m_density = QStringLiteral("comfortable");
    bool m_openable = false;
    int m_hoveredRow = -1;
    int m_rowBeforeReset = -1;
    QHash<int, qreal> m_tint;
    QTimer *m_fade = nullptr;
};

} // namespace korvane
