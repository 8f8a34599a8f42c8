/*
 * Builds a filter bar as a card holding one host widget, whose flow layout wraps the fields onto
 * further lines. The factory makes the card, host and layout and returns plain pointers to them;
 * `addDropdown` and `addApply` then append to that shared flow in call order. The apply button
 * therefore goes in last, once the fields that give its box height exist.
 */
#include "layouts/panelPage/modules/kit/lists/filterFlow.h"

#include "components/panelComponent/widgets/flowLayout.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

FlowingFilterCard flowingFilterCard(const QString &cardName, QWidget *parent, int spacing)
{
    FlowingFilterCard filter;
    filter.card = moduleFilterCard(cardName, parent);
    filter.host = new QWidget(filter.card);
    cardColumn(filter.card)->addWidget(filter.host);
    filter.flow = new FlowLayout(filter.host, spacing);
    filter.flow->setContentsMargins(0, 0, 0, 0);
    return filter;
}

QWidget *FlowingFilterCard::addDropdown(const QString &label, const std::vector<FormChoice> &choices, QComboBox **combo,
                                        const QString &name, int width) const
{
    QWidget *box = formDropdown(label, choices, combo, host);
    (*combo)->setObjectName(name);
    // The width goes to the whole box, caption included; 0 or less leaves the box at its natural
    // size.
    if (width > 0)
        box->setFixedWidth(width);
    flow->addWidget(box);
    return box;
}

QPushButton *FlowingFilterCard::addApply(const QString &name, int fieldHeight, std::function<void()> onApply,
                                         int iconSize) const
{
    auto *buttonBox = new QWidget(host);
    auto *buttonColumn = new QVBoxLayout(buttonBox);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    // Takes the height left above the button and so pushes it to the bottom of the box, level with
    // the inputs and not with their captions.
    buttonColumn->addStretch(1);
    QPushButton *apply = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white), name, buttonBox);
    apply->setCursor(Qt::PointingHandCursor);
    if (iconSize > 0)
        apply->setIconSize(QSize(iconSize, iconSize));
    // `onApply` is called unchecked, so it must not be empty. The button is the context, so the
    // connection ends with it.
    QObject::connect(apply, &QPushButton::clicked, apply, [onApply = std::move(onApply)] { onApply(); });
    buttonColumn->addWidget(apply);
    buttonBox->setFixedHeight(fieldHeight);
    flow->addWidget(buttonBox);
    return apply;
}

} // namespace korvane
