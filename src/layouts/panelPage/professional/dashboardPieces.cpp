/*
 * Supplies the shared building blocks of the dashboard's sections: labels and surfaces styled by
 * property, icon tiles, headings, a bar and two containers that adapt to their width. Text gets
 * its look from dashboardStyleSheet(), whose selectors match the dashRole set by dashboardLabel()
 * and the dashTone values named by dashboardToneName(), while painted parts ask
 * dashboardToneColor(). DashboardFlow positions its children itself, using one routine both to
 * measure and to place, and passes the height it needs to the enclosing layout. DashboardPair
 * leaves placement to a QBoxLayout and only switches its direction.
 */
#include "layouts/panelPage/professional/dashboardPieces.h"

#include "colors/panelStyleSheet.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/sheetRgba.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvane {

using professional::DashboardTone;

// The names must match the dashTone selectors in dashboardStyleSheet(). For primaryText the empty
// name matches none of them, so the label keeps the colour of its role.
QString dashboardToneName(DashboardTone tone)
{
    switch (tone) {
    case DashboardTone::success:
        return QStringLiteral("success");
    case DashboardTone::error:
        return QStringLiteral("error");
    case DashboardTone::warning:
        return QStringLiteral("warning");
    case DashboardTone::accent:
        return QStringLiteral("accent");
    case DashboardTone::primaryText:
        break;
    }
    return {};
}

// The card's layout must exist and be a QVBoxLayout, because the cast is not checked. The returned
// column belongs to a new host widget inside the card, so its zero margins and spacing leave the
// card's own layout as it was.
QVBoxLayout *dashboardCardColumn(PanelCard *card)
{
    auto *host = new QWidget(card);
    static_cast<QVBoxLayout *>(card->layout())->addWidget(host);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QString dashboardStyleSheet(const QWidget *context)
{
    // The dashTone rules have to stay below the dashRole rules for labels: both kinds are equally
    // specific, so the later one wins. A financeAmount label with dashTone "error" thus takes its
    // size and weight from the role and its colour from the tone.
    QString sheet = QStringLiteral(R"(
QLabel[dashRole] { background: transparent; }
QLabel[dashRole="sectionTitle"] { color: %1; font-size: 14px; font-weight: 800; }
QLabel[dashRole="sectionText"] { color: %2; font-size: 12px; }
QLabel[dashRole="areaTitle"] { color: %1; font-size: 16px; font-weight: 900; }
QLabel[dashRole="areaText"] { color: %2; font-size: 12px; }
QLabel[dashRole="metricTitle"] { color: %2; font-size: 12px; font-weight: 700; }
QLabel[dashRole="metricValue"] { color: %1; font-size: 24px; font-weight: 900; }
QLabel[dashRole="metricText"] { color: %2; font-size: 12px; }
QLabel[dashRole="goalTitle"] { color: %1; font-size: 12px; font-weight: 800; }
QLabel[dashRole="goalText"] { color: %2; font-size: 11px; }
QLabel[dashRole="groupLabel"] { color: %2; font-size: 11px; font-weight: 900; }
QLabel[dashRole="financeLabel"] { color: %2; font-size: 11px; font-weight: 600; }
QLabel[dashRole="financeAmount"] { color: %1; font-size: 12px; font-weight: 800; }
QLabel[dashRole="footnote"] { color: %2; font-size: 11px; font-weight: 600; }
QLabel[dashRole="statusLabel"] { color: %1; font-size: 11px; font-weight: 700; }
QLabel[dashRole="statusCount"] { color: %2; font-size: 10px; font-weight: 700; }
QLabel[dashRole="chartEmpty"] { color: %2; font-size: 12px; }
QLabel[dashRole="trendChip"] {
    color: %2; font-size: 10px; font-weight: 600;
    background-color: %3; border: 1px solid %4; border-radius: 8px; padding: 5px 8px;
}
QLabel[dashRole="guideTitle"] { color: %1; font-size: 14px; font-weight: 900; }
QLabel[dashRole="guideText"] { color: %2; font-size: 12px; }
QLabel[dashRole="guideProgress"] { color: %5; font-size: 10px; font-weight: 800; }
QLabel[dashTone="success"] { color: %6; }
QLabel[dashTone="error"] { color: %7; }
QLabel[dashTone="warning"] { color: %8; }
QLabel[dashTone="accent"] { color: %5; }
QFrame[dashRole="goalTile"] { background-color: %3; border: 1px solid %4; border-radius: 12px; }
QFrame[dashRole="goalTile"]:hover { border-color: %5; }
QFrame[dashRole="divider"] { background-color: %4; border: none; }
QToolButton[dashRole="chip"], QToolButton[dashRole="quickAccess"] {
    color: %1; font-weight: 700; background-color: transparent; border: 1px solid %4;
}
QToolButton[dashRole="chip"] { font-size: 11px; border-radius: 10px; padding: 6px 10px; }
QToolButton[dashRole="quickAccess"] { font-size: 12px; border-radius: 11px; padding: 11px 12px; }
QToolButton[dashRole="chip"]:hover, QToolButton[dashRole="quickAccess"]:hover { border-color: %5; color: %5; }
QToolButton[dashRole="action"] { background: transparent; border: none; border-radius: 8px; padding: 4px; }
QToolButton[dashRole="action"]:hover { background-color: %9; }
QToolButton[dashRole="guideLink"] { color: %5; background: transparent; border: none; font-size: 12px; font-weight: 700; }
)");
    const QColor accent = QColor::fromRgba(panelTone::accent);
    // The arguments fill %1 to %9 in order, so a new colour must keep its place in step with the
    // sheet. name() yields #rrggbb without alpha, which is why the translucent hover colour goes
    // through sheetRgba(). The colours are fixed in the returned text; after a theme change the
    // sheet has to be built and set again.
    return sheet.arg(ThemaColor::textPrimary(context).name(), ThemaColor::textSecondary(context).name(),
                     ThemaColor::background(context).name(), ThemaColor::border(context).name(), accent.name(),
                     QColor::fromRgba(panelTone::success).name(), QColor::fromRgba(panelTone::error).name(),
                     QColor::fromRgba(panelTone::warning).name(), sheetRgba(accent, 0.10));
}

// Looks the colour up at each call, so a widget that asks while painting follows the theme. Accent
// is the exception: it is the same panel tone whatever the context.
QColor dashboardToneColor(DashboardTone tone, const QWidget *context)
{
    switch (tone) {
    case DashboardTone::primaryText:
        return ThemaColor::textPrimary(context);
    case DashboardTone::accent:
        return QColor::fromRgba(panelTone::accent);
    case DashboardTone::success:
        return ThemaColor::success(context);
    case DashboardTone::error:
        return ThemaColor::error(context);
    case DashboardTone::warning:
        return ThemaColor::warning(context);
    }
    return QColor::fromRgba(panelTone::accent);
}

QLabel *dashboardLabel(const QString &text, const char *role, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    // Style sheet selectors on properties are evaluated when the widget is polished; changing the
    // role of a label already shown needs a repolish to take effect.
    label->setProperty("dashRole", QString::fromLatin1(role));
    label->setWordWrap(wrap);
    // Without this, QLabel guesses the format, and a text containing something like <b> would be
    // rendered as markup instead of being shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *dashboardIconTile(const QIcon &icon, int tileSize, int iconSize, int radius, qreal tileOpacity,
                           QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setFixedSize(tileSize, tileSize);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(icon.pixmap(iconSize, iconSize));
    tile->setStyleSheet(QStringLiteral("background-color:%1;border-radius:%2px;")
                            .arg(sheetRgba(QColor::fromRgba(panelTone::accent), tileOpacity))
                            .arg(radius));
    return tile;
}

DashboardSectionTitle::DashboardSectionTitle(const QIcon &icon, const QString &title, const QString &text,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardSectionTitle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Aligned to the top so that the tile stays beside the title when the text wraps over several
    // lines.
    row->addWidget(dashboardIconTile(icon, 34, 18, 10, 0.10, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(dashboardLabel(title, "sectionTitle", this));
    texts->addWidget(dashboardLabel(text, "sectionText", this));
    row->addLayout(texts, 1);
}

DashboardAreaLabel::DashboardAreaLabel(const QString &title, const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardAreaLabel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(4);
    column->addWidget(dashboardLabel(title, "areaTitle", this));
    column->addWidget(dashboardLabel(text, "areaText", this));
}

// The fraction is clamped here, so painting and fraction() work with 0 to 1: 1.4 is kept as 1 and
// -0.2 as 0.
DashboardBar::DashboardBar(double fraction, DashboardTone tone, qreal trackOpacity, QWidget *parent)
    : QWidget(parent), m_fraction(std::clamp(fraction, 0.0, 1.0)), m_tone(tone), m_trackOpacity(trackOpacity)
{
    setFixedHeight(7);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = ThemaColor::border(this);
    // Scales the alpha the border colour already has instead of replacing it.
    track.setAlphaF(float(track.alphaF() * m_trackOpacity));
    // At the fixed height of 7 this gives 3.5, so the ends are half circles; the limit of 6 would
    // only matter for a bar taller than 12.
    const qreal radius = std::min<qreal>(6, height() / 2.0);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // A zero share shows the bare track, without a sliver of fill at the left.
    if (m_fraction <= 0)
        return;
    painter.setBrush(dashboardToneColor(m_tone, this));
    painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), radius, radius);
}

// An empty `columnsForWidth` selects the wrapping arrangement. The flow has no QLayout, so its
// size policy must announce that the height depends on the width.
DashboardFlow::DashboardFlow(int gap, std::function<int(int)> columnsForWidth, QWidget *parent)
    : WidthBoundWidget(parent), m_gap(gap), m_columnsForWidth(std::move(columnsForWidth))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashboardFlow::addItem(QWidget *item)
{
    item->setParent(this);
    m_items.append(item);
    // setParent() hides a widget, so it has to be shown explicitly.
    item->show();
    updateGeometry();
}

// Walks the rows and returns the height they need at `width`; children are moved only when `apply`
// is set. Measuring and placing share this code so that the two cannot disagree. A measuring call
// also updates m_columns, so columns() tells the count for the width last asked about, and it
// stays 1 without a column rule.
int DashboardFlow::place(int width, bool apply) const
{
    width = std::max(width, 1);
    if (m_columnsForWidth) {
        const int columns = std::max(1, m_columnsForWidth(width));
        m_columns = columns;
        // The gaps are taken off before dividing, and the result is rounded down so a row never
        // exceeds the width. At width 610 with 3 columns and a gap of 10, (610 - 20) / 3 gives
        // 196, and the 2 px left over stay at the right.
        const int itemWidth = std::max(1, int(std::floor(double(width - (columns - 1) * m_gap) / columns)));
        int y = 0;
        for (int start = 0; start < m_items.size(); start += columns) {
            int rowHeight = 0;
            for (int i = start; i < std::min<int>(start + columns, m_items.size()); ++i) {
                QWidget *item = m_items[i];
                // Wrapping children are measured at the width they are about to get, since their
                // size hint would give the height for another width.
                const int h = item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : item->sizeHint().height();
                rowHeight = std::max(rowHeight, h);
            }
            // Placed in a second pass because each child gets the height of the tallest in its
            // row, known only once the whole row is measured.
            if (apply)
                for (int i = start; i < std::min<int>(start + columns, m_items.size()); ++i)
                    m_items[i]->setGeometry((i - start) * (itemWidth + m_gap), y, itemWidth, rowHeight);
            y += rowHeight + m_gap;
        }
        // Each row added a gap after itself, so the last one is taken off: two rows of 50 with a
        // gap of 10 make 120 - 10 = 110.
        return m_items.isEmpty() ? 0 : y - m_gap;
    }
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget *item : m_items) {
        const QSize hint = item->sizeHint();
        // A child wider than the flow is cut to the full width instead of running past the edge.
        const int w = std::min(hint.width(), width);
        // The x > 0 test keeps a full-width child from leaving an empty row above it. At width 300
        // with a gap of 10 and children 120 wide, the second ends at 250 and fits; the third would
        // start at 260 and end at 380, so it opens a new row.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(x, y, w, hint.height());
        x += w + m_gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return m_items.isEmpty() ? 0 : y + rowHeight;
}

int DashboardFlow::heightForWidth(int width) const { return place(width, false); }

void DashboardFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The minimum is set only when it differs, because setting it causes another layout pass; once
    // the height has settled, the exchange stops.
    const int needed = place(width(), true);
    // The height follows the width: ask the enclosing layout for it.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

bool DashboardFlow::event(QEvent *event)
{
    // A child whose size hint changes, or that is newly shown, posts this event to its parent. The
    // flow's own width may be unchanged then and no resize follows, so the rows are placed again
    // here.
    if (event->type() == QEvent::LayoutRequest) {
        const int needed = place(width(), true);
        if (minimumHeight() != needed)
            setMinimumHeight(needed);
    }
    return QWidget::event(event);
}

DashboardPair::DashboardPair(QWidget *first, QWidget *second, int firstStretch, int secondStretch, QWidget *parent)
    : QWidget(parent), m_firstStretch(firstStretch), m_secondStretch(secondStretch)
{
    // Starts stacked, with stretch 0 and no alignment, which is exactly the state arrange()
    // assumes when it returns early. The layout must exist before arrange() is called, since
    // sideBySide() reads its direction.
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_layout->addWidget(first, 0);
    m_layout->addWidget(second, 0);
    arrange(width());
}

// The layout's direction is the arrangement: left to right only side by side.
bool DashboardPair::sideBySide() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

void DashboardPair::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

void DashboardPair::arrange(int width)
{
    const bool side = professional::dashboardPairSideBySide(width);
    // Most resizes do not cross the breakpoint; returning here spares them a needless relayout.
    if (side == sideBySide())
        return;
    m_layout->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The ratio applies to widths only. Stacked, the layout runs vertically and the same numbers
    // would divide the height, so they go back to 0.
    m_layout->setStretch(0, side ? m_firstStretch : 0);
    m_layout->setStretch(1, side ? m_secondStretch : 0);
    // Side by side, top alignment lets the shorter child keep its own height instead of being
    // stretched to the taller one. Stacked, the empty alignment lets each child fill the width
    // again.
    for (int i = 0; i < m_layout->count(); ++i)
        m_layout->setAlignment(m_layout->itemAt(i)->widget(), side ? Qt::AlignTop : Qt::Alignment());
}

} // namespace korvane
