/*
 * Draws a themed table whose columns are refitted to the space they get, with rows that light up
 * softly under the mouse or the keyboard focus. A model reset or a resize leads to
 * applyColumnWidths(), which measures texts, chooses the columns to hide and sets the sizes that
 * the header and the delegate then paint by. Hover, focus and current-row changes all end in
 * startFade(), which moves per-row tint values until they settle. Clicks and keys emit
 * openRequested() with a row number, but only while the table is openable.
 */
#include "components/panelComponent/widgets/smartTableView.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/smartColumnFit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

// The least a row's name keeps while lesser columns give way: about two dozen characters.
constexpr int kNameReadableWidth = 200;

// Shared by the header labels, the cells and longestShownWidth(), so labels line up with cell text
// and a measured width matches what is painted.
constexpr int kCellPadding = 10;
constexpr int kFadeMs = 110;
constexpr int kFadeTickMs = 16;
// Alpha of a fully lit row; the delegate multiplies it by the row's tint, so a half-faded row is
// drawn at 0.0275.
constexpr qreal kTintOpacity = 0.055;

QColor accent() { return QColor::fromRgba(panelTone::accent); }

} // namespace

// ---- Header ----

SmartTableHeader::SmartTableHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(24);
}

// Replaces the stock painting altogether: one background for the whole header first, then the
// label of each section in view.
void SmartTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The header's own palette is see-through (the sheet clears its background); the table's
    // tells the theme.
    const QWidget *context = parentWidget() ? parentWidget() : this;
    // One rounded surface over all sections, scrolled with them.
    const QRectF surface = QRectF(-offset(), 0, length(), height()).adjusted(0.5, 0.5, -0.5, 0.5);
    // The path is rounded at the top only. The half-pixel inset keeps the 1 px outline crisp on
    // the left, top and right, while the bottom edge is pushed half a pixel past the height, so
    // its line falls outside the viewport.
    constexpr qreal radius = 10;
    QPainterPath path;
    path.moveTo(surface.left(), surface.bottom());
    path.lineTo(surface.left(), surface.top() + radius);
    path.quadTo(surface.topLeft(), QPointF(surface.left() + radius, surface.top()));
    path.lineTo(surface.right() - radius, surface.top());
    path.quadTo(surface.topRight(), QPointF(surface.right(), surface.top() + radius));
    path.lineTo(surface.right(), surface.bottom());
    path.closeSubpath();
    painter.fillPath(path, ThemaColor::background(context));
    painter.setPen(QPen(ThemaColor::border(context), 1));
    painter.drawPath(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        // Columns folded by applyColumnWidths() are hidden sections and get no label.
        if (isSectionHidden(logical))
            continue;
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (rect.right() < 0 || rect.left() > viewport()->width())
            continue;
        paintLabel(painter, rect, logical);
    }
}

void SmartTableHeader::paintLabel(QPainter &painter, const QRect &rect, int logicalIndex) const
{
    const QString label = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    // For header data this role carries the sort state: 0 draws no arrow, 1 an upward one, and
    // other values a downward one.
    const int sortState = model()->headerData(logicalIndex, Qt::Horizontal, SmartTableModel::RawValueRole).toInt();
    QRect textRect = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    if (sortState != 0) {
        // The arrow sits at the section's end; the label gives way to it.
        const int size = 14;
        // QRect::right() is the last pixel inside, hence the + 1. For a section of width 100 at x
        // = 0 the text area spans 10 to 89, the arrow starts at 76, and the label then ends at 71,
        // which leaves a 4 px gap.
        const QRectF arrow(textRect.right() - size + 1, rect.center().y() - size / 2.0 + 1, size, size);
        textRect.setRight(textRect.right() - size - 4);
        QPainterPath shaft;
        const qreal x = arrow.center().x();
        const bool up = sortState == 1;
        // Tip and tail swap ends with the direction, and the wings lie 5 px from the tip towards
        // the tail, so one path serves both arrows.
        const qreal tip = up ? arrow.top() + 2 : arrow.bottom() - 2;
        const qreal tail = up ? arrow.bottom() - 2 : arrow.top() + 2;
        const qreal wing = up ? tip + 5 : tip - 5;
        shaft.moveTo(x, tail);
        shaft.lineTo(x, tip);
        shaft.moveTo(x - 4.5, wing);
        shaft.lineTo(x, tip);
        shaft.lineTo(x + 4.5, wing);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shaft);
        painter.restore();
    }
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(ThemaColor::textPrimary(parentWidget() ? parentWidget() : this));
    const QString shown = QFontMetrics(font).elidedText(label, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---- Delegate ----

void SmartTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Null when the delegate is used in some other widget; the cell then gets no row tint and the
    // 13.5 px font.
    const auto *view = qobject_cast<const SmartTableView *>(option.widget);
    const QWidget *context = option.widget;
    const QRect rect = option.rect;
    painter->save();
    if (view) {
        if (const qreal tint = view->rowTint(index.row()); tint > 0) {
            QColor fill = accent();
            fill.setAlphaF(float(kTintOpacity * tint));
            painter->fillRect(rect, fill);
        }
    }
    // Drawn after the tint so that the separator stays visible on a lit row. It takes the cell's
    // last pixel line, which the text rectangle below leaves out.
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), ThemaColor::border(context));

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textRect = rect.adjusted(kCellPadding, 0, -kCellPadding, -1);
    QFont font = option.font;
    // Point sizes take fractions where pixel sizes do not (13.5 px at 96 dpi).
    font.setPointSizeF((view ? view->cellFontPx() : 13.5) * 0.75);
    const auto kind = SmartColumnKind(index.data(SmartTableModel::ColumnKindRole).toInt());
    // A status of "-" stands for no value here and is drawn as plain text; other statuses become a
    // coloured pill.
    if (kind == SmartColumnKind::Status && text != QLatin1String("-")) {
        font.setPixelSize(12);
        font.setWeight(QFont::ExtraBold);
        const QFontMetrics metrics(font);
        // The 18 px are what the pill needs around its text: 17 px of extra width, plus half a
        // pixel of offset and half a pixel of outline. The longest elided text thus still keeps
        // the pill inside the cell padding.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, textRect.width() - 18);
        const QColor tone = PanelStatusBadge::toneColor(panelStatusBadgeTone(text));
        const int height = metrics.height() + 8;
        const QRectF pill(textRect.left() + 0.5, rect.center().y() - height / 2.0 + 0.5,
                          metrics.horizontalAdvance(shown) + 17, height);
        QColor fill = tone;
        fill.setAlphaF(0.10f);
        QColor edge = tone;
        edge.setAlphaF(0.24f);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(edge, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter->setFont(font);
        painter->setPen(tone);
        painter->drawText(pill, Qt::AlignCenter, shown);
    } else {
        painter->setFont(font);
        painter->setPen(ThemaColor::textPrimary(context));
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(alignment), shown);
    }
    painter->restore();
}

// ---- View ----

SmartTableView::SmartTableView(SmartTableModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    // Before the model: setting it already reports a current row.
    m_fade = new QTimer(this);
    m_fade->setInterval(kFadeTickMs);
    connect(m_fade, &QTimer::timeout, this, &SmartTableView::stepFade);

    setObjectName(QStringLiteral("smartTableView"));
    setProperty("smartTable", true);
    setHorizontalHeader(new SmartTableHeader(this));
    // The header is installed before the model, so the model is attached to it along with the
    // view.
    setModel(model);
    setItemDelegate(new SmartTableDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    // Selection is off, but a current index still exists; the focused row is shown by the fade
    // tint instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // light no row.
    setMouseTracking(true);
    // Only columns that overrun the room scroll sideways; columns that fit show no bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    setFocusPolicy(Qt::NoFocus);

    // Positions survive a rebuild with new rows, as far as they still exist.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_rowBeforeReset = currentIndex().isValid() ? currentIndex().row() : -1; });
    // Connected after setModel(), so the view's own reset has already dropped the old current
    // index. What is restored is the row number, not the record: after a new sort it may be a
    // different entry. Tints are keyed by row number too, so they are cleared and fade in afresh.
    // A hovered row 7 is forgotten when only 5 rows remain.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_tint.clear();
        if (m_hoveredRow >= m_model->rowCount())
            m_hoveredRow = -1;
        if (m_rowBeforeReset >= 0 && m_rowBeforeReset < m_model->rowCount() && m_model->columnCount() > 0)
            setCurrentIndex(m_model->index(m_rowBeforeReset, 0));
        applyColumnWidths();
        startFade();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_openable && index.isValid())
            Q_EMIT openRequested(index.row());
    });
    setDensity(m_density);
}

// Applies one density to the row height and the header height; the cell font follows on the
// repaint, because the delegate asks cellFontPx() each time.
void SmartTableView::setDensity(const QString &density)
{
    m_density = density;
    const SmartTableMetrics metrics = smartTableMetrics(density);
    verticalHeader()->setMinimumSectionSize(metrics.rowHeight);
    verticalHeader()->setDefaultSectionSize(metrics.rowHeight);
    horizontalHeader()->setFixedHeight(metrics.headerHeight);
    viewport()->update();
}

qreal SmartTableView::cellFontPx() const { return smartTableMetrics(m_density).cellFontPx; }

// An openable table takes focus by click and Tab, which the keys in keyPressEvent() depend on. The
// viewport gets the cursor as well, since it is the widget under the mouse.
void SmartTableView::setOpenable(bool openable)
{
    m_openable = openable;
    setFocusPolicy(openable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(openable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->setCursor(openable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

namespace {

// Decides whether a column's width follows its content. Amounts and texts of fold rank 0 are
// measured; the rest, including texts of another rank, keep their configured width.
SmartColumnAsk askOf(const SmartTableColumn &column)
{
    if (column.kind == SmartColumnKind::Money || column.kind == SmartColumnKind::Quantity)
        return SmartColumnAsk::Figure;
    if (column.kind == SmartColumnKind::Text && column.foldRank == 0)
        return SmartColumnAsk::MainText;
    return SmartColumnAsk::Set;
}

} // namespace

// Width at which the section's longest text is shown uncut, or 0 when there is none. An advance of
// 130 gives 130 + 20 + 4 = 154.
int SmartTableView::longestShownWidth(int section) const
{
    const QString longest = m_model->longestShownText(section);
    if (longest.isEmpty())
        return 0;
    QFont font = this->font();
    // Must stay the same size as in SmartTableDelegate::paint(), or the measured width would not
    // fit the drawn text.
    font.setPointSizeF(cellFontPx() * 0.75);
    return QFontMetrics(font).horizontalAdvance(longest) + 2 * kCellPadding + 4;
}

// The width a column asks for before the available room is considered: the configured one, or for
// measured columns the one smartAskedWidth() derives from it and the longest text.
int SmartTableView::sectionWidth(int section) const
{
    const SmartTableColumn &column = m_model->visibleColumn(section);
    const SmartColumnAsk ask = askOf(column);
    const int width = qRound(column.width);
    return ask == SmartColumnAsk::Set ? width : smartAskedWidth(ask, width, longestShownWidth(section));
}

// The width a main text needs to appear whole; 0 means that the column makes no such demand.
int SmartTableView::sectionWhole(int section) const
{
    const SmartTableColumn &column = m_model->visibleColumn(section);
    return askOf(column) == SmartColumnAsk::MainText ? longestShownWidth(section) : 0;
}

// Works in three stages: collect what each column wants and can bear, let smartFoldedColumns()
// pick those to hide, then size the remaining ones. It reads visible columns in their current
// order, so reordering can change which one counts as the name.
void SmartTableView::applyColumnWidths()
{
    const int count = m_model->columnCount();
    std::vector<int> measured;
    for (int section = 0; section < count; ++section)
        if (askOf(m_model->visibleColumn(section)) != SmartColumnAsk::Set)
            measured.push_back(section);
    // Comes before the loop below, whose sectionWidth() and sectionWhole() calls ask for the
    // longest texts.
    m_model->measureLongestTexts(measured);
    std::vector<SmartColumnRoom> rooms;
    rooms.reserve(std::size_t(std::max(0, count)));
    bool named = false;
    for (int section = 0; section < count; ++section) {
        const int width = sectionWidth(section);
        const SmartTableColumn &column = m_model->visibleColumn(section);
        // Texts give way (an ellipsis cuts them anyway); statuses, amounts and dates stay whole.
        // The first text is the row's name: it keeps a readable width while lesser ones give way
        // and fold.
        const bool givesWay = column.kind == SmartColumnKind::Text;
        const bool name = givesWay && !named && column.foldRank == 0;
        named = named || name;
        // Never above the wanted width: a name asking for 260 may shrink to 200 at this stage,
        // while one asking for 150 stays at 150.
        const int least = std::min(width, name ? kNameReadableWidth : kTextMinimumWidth);
        rooms.push_back({width, givesWay ? least : width, givesWay ? column.foldRank : 0, name, givesWay,
                         givesWay ? std::min(width, sectionWhole(section)) : 0});
    }
    // Narrower than its columns only when the room holds it back, never by its own maximum (the
    // columns themselves): then the texts share what the room lacks, so nothing needs scrolling,
    // and where even their least widths overrun it, or the main texts would be cut beside them,
    // the lesser ones fold into the row's tooltip.
    const bool heldBack = width() < maximumWidth() && viewport()->width() > 0;
    // The 20 px held back here are given to the last shown column further down. In an 820 px
    // viewport the columns share 800, and the last one's extra 20 brings them to the edge. Without
    // a constraint the room is unlimited, so nothing is short of space.
    const int room = heldBack ? viewport()->width() - 20 : std::numeric_limits<int>::max();
    const std::vector<bool> folded = smartFoldedColumns(rooms, room);
    std::vector<SmartColumnRoom> kept;
    long long least = 0;
    for (int section = 0; section < count; ++section)
        if (!folded[std::size_t(section)]) {
            kept.push_back(rooms[std::size_t(section)]);
            least += kept.back().minimum;
        }
    // Where nothing more can fold, the name gives way further rather than the table scrolling.
    if (least > room)
        for (SmartColumnRoom &column : kept)
            if (column.name)
                column.minimum = std::min(column.width, kTextMinimumWidth);
    // Where the room is known the columns fill it: no table stops short of its width.
    const std::vector<int> widths = heldBack ? smartFilledWidths(kept, room) : smartFittedWidths(kept, room);
    // Finds the last column still shown, as the final one may be folded. It ends at -1 when there
    // is none, and then no section gets the extra.
    int last = count - 1;
    while (last >= 0 && folded[std::size_t(last)])
        --last;
    // widths has entries for shown columns only, so this index advances separately from section.
    // With the middle one of three folded, widths[0] goes to section 0 and widths[1] to section 2.
    std::size_t next = 0;
    for (int section = 0; section < count; ++section) {
        // Set for every section on each pass, so a column folded earlier reappears once there is
        // room.
        horizontalHeader()->setSectionHidden(section, folded[std::size_t(section)]);
        if (!folded[std::size_t(section)])
            horizontalHeader()->resizeSection(section, widths[next++] + (section == last ? 20 : 0));
    }
}

// The cell's own text comes first, then a "label: value" line for each folded column, such as
// "A-12" followed by "Note: paid".
QString SmartTableView::cellTip(int position, int section) const
{
    QStringList lines{m_model->cellText(position, section)};
    for (int folded = 0; folded < m_model->columnCount(); ++folded)
        if (isFolded(folded))
            lines.append(m_model->visibleColumn(folded).label + QStringLiteral(": ")
                         + m_model->cellText(position, folded));
    return lines.join(u'\n');
}

bool SmartTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // The row tip replaces the usual one only while some column is folded; otherwise, or off
        // the cells, the event goes on to QTableView.
        bool anyFolded = false;
        for (int section = 0; section < m_model->columnCount(); ++section)
            anyFolded = anyFolded || isFolded(section);
        if (index.isValid() && anyFolded) {
            QToolTip::showText(help->globalPos(), cellTip(index.row(), index.column()), viewport());
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void SmartTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

// The width at which every column gets what it asks for, plus the same 20 px as the last column's
// extra. Folded columns count too, so the result does not shrink when the table is squeezed: 120 +
// 200 + 80 gives 420.
int SmartTableView::contentWidth() const
{
    int width = 20;
    for (int section = 0; section < m_model->columnCount(); ++section)
        width += sectionWidth(section);
    return width;
}

void SmartTableView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_openable && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (currentIndex().isValid())
            Q_EMIT openRequested(currentIndex().row());
        // Accepted even without a current row, so the key does not travel on to a parent widget.
        event->accept();
        return;
    }
    // Tab leaves the table instead of walking its cells.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SmartTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
    QTableView::mouseMoveEvent(event);
}

void SmartTableView::leaveEvent(QEvent *event)
{
    // No more move events come once the mouse is outside, so the last row would otherwise stay
    // lit.
    setHoveredRow(-1);
    QTableView::leaveEvent(event);
}

void SmartTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Gives the keyboard a starting row, so that Enter has something to open right after the focus
    // arrives.
    if (!currentIndex().isValid() && m_model->rowCount() > 0 && m_model->columnCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    startFade();
}

void SmartTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    startFade();
}

void SmartTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    startFade();
}

void SmartTableView::setHoveredRow(int row)
{
    // Many move events arrive within one row. Since startFade() takes a step at once, letting them
    // through would speed up the fade with every mouse movement.
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    startFade();
}

void SmartTableView::startFade()
{
    // A running timer is left alone, because start() would restart its interval and repeated calls
    // could hold back the next tick.
    if (!m_fade->isActive())
        m_fade->start();
    stepFade();
}

// Moves every tinted row one tick towards its target: 1 for the hovered and the focused row,
// 0 for the others; stops when all have arrived.
void SmartTableView::stepFade()
{
    // Without focus no row counts as focused, so the current row fades out when focus leaves,
    // though it remains current.
    const int focused = hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
    // 16 / 110 is about 0.145 per tick: six steps reach 0.87 and the seventh is capped at 1.
    const qreal step = qreal(kFadeTickMs) / kFadeMs;
    bool moving = false;
    // Newly lit rows enter at 0 and are raised in the loop below; -1 means no row and must not
    // become a key.
    for (int row : {m_hoveredRow, focused})
        if (row >= 0 && !m_tint.contains(row))
            m_tint.insert(row, 0.0);
    for (auto it = m_tint.begin(); it != m_tint.end();) {
        const qreal target = (it.key() == m_hoveredRow || it.key() == focused) ? 1.0 : 0.0;
        // Clamping lands exactly on the target, which makes the plain comparisons below reliable.
        // Without it a value would swing around the target and the timer would never stop.
        const qreal next = target > it.value() ? std::min(target, it.value() + step)
                                               : std::max(target, it.value() - step);
        it.value() = next;
        moving = moving || next != target;
        // Rows that have faded out leave the map, while fully lit ones stay in it after the timer
        // stops, which keeps them lit. erase() returns the next iterator, so the loop advances by
        // itself only in the other branch.
        if (next == 0.0 && target == 0.0)
            it = m_tint.erase(it);
        else
            ++it;
    }
    viewport()->update();
    if (!moving)
        m_fade->stop();
}

} // namespace korvane
