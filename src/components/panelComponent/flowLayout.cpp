/*
 * Places items from left to right and starts a new line when the width runs out. heightForWidth()
 * and setGeometry() both go through arrange(), the first only measuring and the second also
 * placing, so the reported height matches the real placement. The layout owns its items until
 * takeAt() hands them over.
 */
#include "components/panelComponent/flowLayout.h"

#include <algorithm>

namespace korvane {

AccountFlowLayout::AccountFlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    // arrange() takes no margins off its rectangle, so they are set to zero here.
    setContentsMargins(0, 0, 0, 0);
}

AccountFlowLayout::~AccountFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AccountFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int AccountFlowLayout::count() const { return int(m_items.size()); }
// value() gives null past the end, which is how Qt's loops over a layout know to stop.
QLayoutItem *AccountFlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *AccountFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int AccountFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void AccountFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize AccountFlowLayout::sizeHint() const { return minimumSize(); }

QSize AccountFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int AccountFlowLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // The first item of a line never wraps, however wide. The + 1 is there because
        // QRect::right() is x + width - 1. In width 100 with spacing 10, items of 60 and 40 take
        // two lines: 70 + 40 exceeds 100.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

} // namespace korvane
