/*
 * Sets up a scroll area and returns it with no content widget; the caller sets that.
 */
#include "layouts/panelPage/modules/kit/pieces/plainScrollArea.h"

#include <QScrollArea>

namespace korvane {

QScrollArea *plainScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Content is fitted to the viewport's width, as there is no sideways bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setProperty("transparentScroll", true);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace korvane
