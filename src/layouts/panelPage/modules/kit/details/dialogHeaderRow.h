#pragma once

#include <QString>

class QHBoxLayout;
class QIcon;
class QVBoxLayout;
class QWidget;

namespace korvane {

// The head of a wide record dialog: its glyph on a 46 × 46 tile faintly tinted in the accent
// blue, then a column for the name lines that takes the room left; the dialog adds its buttons
// to `row` after it.
struct DialogHeaderRow
{
    QWidget *bar = nullptr;
    QHBoxLayout *row = nullptr;
    QVBoxLayout *names = nullptr;
};

DialogHeaderRow dialogHeaderRow(const QString &objectName, const QIcon &glyph, QWidget *parent);

} // namespace korvane
