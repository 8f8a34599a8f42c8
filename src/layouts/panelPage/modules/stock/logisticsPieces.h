#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the route and field-service screens share: the status chip, which looks the same for every
// status (route, stop or job statuses are told apart by their text alone), the accent blue, and
// the glyphs of the route actions.

#include <QIcon>
#include <QLabel>

namespace korvane {

// A small read-only label: the text bold at 12 points in the accent blue on a 10 % tint of it,
// corners of 8 and 8 × 4 of inner space.
class LogisticsStatusChip : public QLabel
{
    Q_OBJECT
public:
    explicit LogisticsStatusChip(const QString &text, QWidget *parent = nullptr);
};

// #3B82F6, in both themes.
QColor logisticsBlue();

enum class LogisticsGlyph { Route, AddRoute, AddLocation, CalendarCheck, Calendar, Play, Flag, Open, More };
QIcon logisticsGlyph(LogisticsGlyph glyph, const QColor &color);

} // namespace korvane
