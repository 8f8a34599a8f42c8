/*
 * Lets a column of widgets be reordered by drag and drop without moving anything itself. A
 * ReorderHandle starts the drag and carries its row's index as decimal text; ReorderableRows turns
 * the pointer's height into an insertion position, draws a line there and emits rowDropped() on
 * release. The receiver has to apply the move and fill the column again, since a handle's index is
 * fixed when it is made.
 */
#include "layouts/panelPage/professional/reorderableRows.h"

#include "components/panelComponent/widgets/workspaceGlyphs.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {
constexpr QRgb kAccent = 0xFF3B82F6;
} // namespace

ReorderableRows::ReorderableRows(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
}

QString ReorderableRows::mimeType() { return QStringLiteral("application/x-korvane-reorder-row"); }

void ReorderableRows::addRow(QWidget *row)
{
    row->setProperty("reorderRow", true);
    m_layout->addWidget(row);
}

void ReorderableRows::clearRows()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // takeAt() leaves the widget a child of this column until the event loop deletes it,
            // so it is unmarked and hidden to stop it from passing for a row meanwhile.
            widget->setProperty("reorderRow", false);
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the item, and a stretch has no widget, so this is all there is to
        // free for it.
        delete item;
    }
}

QList<QWidget *> ReorderableRows::rows() const
{
    QList<QWidget *> found;
    // A stretch has no widget and is passed over, so the result counts rows, not layout items.
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *widget = m_layout->itemAt(i)->widget(); widget && widget->property("reorderRow").toBool())
            found << widget;
    return found;
}

int ReorderableRows::dropIndexAt(int y) const
{
    const QList<QWidget *> all = rows();
    // The middle of a row decides. Three rows 40 high with gaps of 4 have their centres at 19, 63
    // and 107: y = 50 gives 1, y = 70 gives 2, and y = 120 passes them all and gives 3.
    for (int i = 0; i < all.size(); ++i)
        if (y < all[i]->geometry().center().y())
            return i;
    return int(all.size());
}

bool ReorderableRows::accepts(const QDropEvent *event) const
{
    // Only rows of this very list move here.
    const auto *handle = qobject_cast<const ReorderHandle *>(event->source());
    return event->mimeData()->hasFormat(mimeType()) && (!handle || isAncestorOf(handle));
}

void ReorderableRows::dragEnterEvent(QDragEnterEvent *event)
{
    if (!accepts(event))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ReorderableRows::dragMoveEvent(QDragMoveEvent *event)
{
    if (!accepts(event))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const int indicator = dropIndexAt(event->position().toPoint().y());
    // Move events come in a stream; only a changed position is worth a repaint.
    if (indicator != m_indicator) {
        m_indicator = indicator;
        update();
    }
}

void ReorderableRows::dragLeaveEvent(QDragLeaveEvent *)
{
    m_indicator = -1;
    update();
}

void ReorderableRows::dropEvent(QDropEvent *event)
{
    // Cleared before the checks, so that a refused drop leaves no line behind.
    m_indicator = -1;
    update();
    if (!accepts(event))
        return;
    bool ok = false;
    const int from = event->mimeData()->data(mimeType()).toInt(&ok);
    if (!ok)
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // With the rows measured in dropIndexAt(), the first row let go at y = 70 gives (0, 2): it
    // still counts in its old place, so it ends up second.
    emit rowDropped(from, dropIndexAt(event->position().toPoint().y()));
}

void ReorderableRows::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_indicator < 0)
        return;
    const QList<QWidget *> all = rows();
    // The line lies in the middle of the gap: a row with its top at 44 and a spacing of 4 gives y
    // = 42, painted on 41 and 42. Before the first row y would be negative and is held at 0.
    int y = 0;
    if (m_indicator < all.size())
        y = all[m_indicator]->geometry().top() - m_layout->spacing() / 2;
    else if (!all.isEmpty())
        y = all.back()->geometry().bottom() + 1;
    QPainter painter(this);
    painter.fillRect(QRect(0, std::max(0, y - 1), width(), 2), QColor::fromRgba(kAccent));
}

ReorderHandle::ReorderHandle(int index, QWidget *parent) : QLabel(parent), m_index(index)
{
    setObjectName(QStringLiteral("reorderHandle"));
    setPixmap(workspaceGlyph(WorkspaceGlyph::DragHandle, QColor(0x94, 0xA3, 0xB8)).pixmap(20, 20));
    setCursor(Qt::OpenHandCursor);
    setFixedSize(24, 24);
    setAlignment(Qt::AlignCenter);
}

void ReorderHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
    // Accepted so that the press is not passed up to the row as well.
    event->accept();
}

void ReorderHandle::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a drag distance of 10, going from (5, 5) to (9,
    // 10) makes 9 and starts nothing. A release leaves m_pressed set, which the held button test
    // makes up for.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return QLabel::mouseMoveEvent(event);
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(ReorderableRows::mimeType(), QByteArray::number(m_index));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    if (QWidget *row = parentWidget())
        drag->setPixmap(row->grab());
    // The grip's point is translated into the row, so the picture stays under the pointer where it
    // was taken.
    drag->setHotSpot(mapTo(parentWidget() ? parentWidget() : this, m_pressedAt));
    // A drop is handled before exec() returns and may already have replaced this row, so no member
    // is used after it.
    drag->exec(Qt::MoveAction);
}

std::pair<QToolButton *, QToolButton *> reorderArrows(int index, int count, const char *upName, const char *downName,
                                                      QWidget *row)
{
    const auto arrow = [row](const QString &glyph, const QString &tip, const char *name, bool enabled) {
        auto *button = new QToolButton(row);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(glyph);
        button->setToolTip(tip);
        button->setEnabled(enabled);
        button->setAutoRaise(true);
        button->setFixedSize(28, 28);
        return button;
    };
    // A single row gets both buttons disabled.
    return {arrow(QStringLiteral("↑"), QStringLiteral("Yukarı taşı"), upName, index > 0),
            arrow(QStringLiteral("↓"), QStringLiteral("Aşağı taşı"), downName, index < count - 1)};
}

QScrollArea *scrolledRows(ReorderableRows *rows, const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setProperty("shellScroll", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of `rows` here, so callers can create it without a parent.
    scroll->setWidget(rows);
    return scroll;
}

} // namespace korvane
