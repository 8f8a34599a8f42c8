/*
 * Recolours a calendar once, with the theme colours read at the call; after a theme change it has
 * to be called again.
 */
#include "components/panelComponent/widgets/calendarLook.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>

namespace korvane {

void applyCalendarLook(QCalendarWidget *calendar)
{
    const QColor text = ThemaColor::textPrimary(calendar);
    // The toolkit's own arrows are green whatever the theme.
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setIcon(workspaceGlyph(WorkspaceGlyph::ArrowBack, text));
    // Found by the object name QCalendarWidget gives its own button; if no button has that name,
    // the arrow is left as it is.
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(workspaceGlyph(WorkspaceGlyph::ArrowForward, text));

    QTextCharFormat header;
    header.setForeground(ThemaColor::textSecondary(calendar));
    header.setFontWeight(QFont::Bold);
    calendar->setHeaderTextFormat(header);
    QTextCharFormat weekday;
    weekday.setForeground(text);
    QTextCharFormat weekend;
    weekend.setForeground(ThemaColor::error(calendar));
    // Qt numbers the days from Monday 1 to Sunday 7, so the comparison picks 6 and 7 as the
    // weekend.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(day), day >= Qt::Saturday ? weekend : weekday);
}

} // namespace korvane
