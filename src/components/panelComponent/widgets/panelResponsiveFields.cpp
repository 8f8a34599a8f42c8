#include "components/panelComponent/widgets/panelResponsiveFields.h"

#include <QBoxLayout>

namespace korvane {

PanelResponsiveFields::PanelResponsiveFields(std::vector<QWidget *> children, int breakpoint, int spacing,
                                             QWidget *parent)
    : QWidget(parent), m_breakpoint(breakpoint), m_count(int(children.size())), m_shares(children.size(), 1)
{
    // As tall as the fields need: a column must not spread its fields over spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    for (QWidget *child : children) {
        // Equal shares need the same stretch and a width that does not push back.
        QSizePolicy policy = child->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        child->setSizePolicy(policy);
        m_layout->addWidget(child, 1, Qt::AlignTop);
    }
    if (children.empty())
        setFixedSize(0, 0);
    arrange(width());
}

void PanelResponsiveFields::setShare(int index, int share)
{
    if (index < 0 || index >= m_count)
        return;
    m_shares[std::size_t(index)] = share;
    if (QWidget *child = m_layout->itemAt(index)->widget()) {
        QSizePolicy policy = child->sizePolicy();
        policy.setHorizontalStretch(share);
        child->setSizePolicy(policy);
    }
    if (m_row)
        m_layout->setStretch(index, share);
}

void PanelResponsiveFields::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

void PanelResponsiveFields::arrange(int width)
{
    const bool row = m_count > 1 && width >= m_breakpoint;
    if (row == m_row)
        return;
    m_row = row;
    m_layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In a column the fields keep their own height instead of sharing out spare height.
    for (int i = 0; i < m_layout->count(); ++i)
        m_layout->setStretch(i, row ? m_shares[std::size_t(i)] : 0);
}

} // namespace korvane
