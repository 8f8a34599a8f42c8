#pragma once

// The panel's drop-down: a combo box whose sheet hides the platform's arrow draws its own chevron
// at its right end, in the theme's secondary text colour (the border colour while it is off).
// Every drop-down of the panel (forms, filters, dialogs) is this one.

#include <QComboBox>

namespace korvane {

class ChevronComboBox final : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvane
