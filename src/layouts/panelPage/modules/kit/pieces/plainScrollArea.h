#pragma once

// A scroll area that is only its content: no frame, no sideways scrolling, the card behind it
// showing through.

class QScrollArea;
class QWidget;

namespace korvane {

QScrollArea *plainScrollArea(QWidget *parent);

} // namespace korvane
