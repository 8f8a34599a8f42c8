#pragma once

// Form fields side by side on one line: each takes its share of the width, and their bottom edges
// line up, so a field with a caption stands level with one without.

#include <initializer_list>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace korvane {

struct RowField
{
    RowField(QWidget *field, int stretch = 1) : field(field), stretch(stretch) {}

    QWidget *field;
    int stretch;
};

// The fields in a row `spacing` apart, added to `form`; the row, for what goes at its end.
QHBoxLayout *addFieldRow(QVBoxLayout *form, std::initializer_list<RowField> fields, int spacing = 12);

} // namespace korvane
