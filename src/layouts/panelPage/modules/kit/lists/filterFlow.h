#pragma once

// The pieces of a filter card whose fields flow onto more lines when narrow: the flowing row,
// and "Filtrele" on the fields' input line, below their captions, as the row's last item.

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace korvane {

class FlowLayout;
class PanelCard;

// The flowing row of a filter card's fields, on `host` inside `card`.
FlowLayout *filterFlow(PanelCard *card, QWidget *host, int spacing = 12);

// "Filtrele" (named `name`) running `onApply`, in a box `fieldHeight` tall added to `flow`; the
// box is the button's parent. `iconSize` 0: the button's own icon size.
QPushButton *addFilterApply(QWidget *host, FlowLayout *flow, const QString &name, int fieldHeight,
                            std::function<void()> onApply, int iconSize = 15);

} // namespace korvane
