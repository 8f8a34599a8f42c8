#pragma once

// A filter card whose fields flow onto more lines when narrow: the card, the flowing row on its
// host, the dropdowns added to it, and "Filtrele" on the fields' input line, below their
// captions, as the row's last item.

#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

namespace korvane {

class FlowLayout;
class PanelCard;

struct FlowingFilterCard
{
    PanelCard *card = nullptr;
    QWidget *host = nullptr;
    FlowLayout *flow = nullptr;

    // A caption over a dropdown of `choices` named `name`, added to the row; `width` above 0
    // fixes the field's width. The box of caption and dropdown comes back.
    QWidget *addDropdown(const QString &label, const std::vector<FormChoice> &choices, QComboBox **combo,
                         const QString &name, int width = 0) const;
    // "Filtrele" (named `name`) running `onApply`, in a box `fieldHeight` tall added to the row;
    // the box is the button's parent. `iconSize` 0: the button's own icon size.
    QPushButton *addApply(const QString &name, int fieldHeight, std::function<void()> onApply, int iconSize = 15) const;
};

// The filter card named `cardName` with its flowing row, `spacing` between the fields.
FlowingFilterCard flowingFilterCard(const QString &cardName, QWidget *parent, int spacing = 12);

} // namespace korvane
