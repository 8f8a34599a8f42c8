#pragma once

class QCalendarWidget;

namespace korvane {

// The calendar in the workspace's look, for the theme it is made under: the month bar in the
// card's colour with arrows in the text colour (the style sheet's rules), day names muted,
// weekdays in the text colour and the weekend in the error colour.
void applyCalendarLook(QCalendarWidget *calendar);

} // namespace korvane
