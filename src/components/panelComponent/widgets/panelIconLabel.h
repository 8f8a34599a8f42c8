#pragma once

// A label that shows an icon at one square size and takes exactly that room, for the glyphs
// beside headings and list rows.

#include <QIcon>
#include <QLabel>

namespace korvane {

inline QLabel *panelIconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace korvane
