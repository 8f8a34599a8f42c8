#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace korvane {

// One wrapped line of a record card in the module text (13 px, regular), the secondary colour
// for the quieter lines; `name` is its objectName, where tests find it.
QLabel *cardLine(const QString &text, const char *name, bool secondary, QWidget *parent);

} // namespace korvane
