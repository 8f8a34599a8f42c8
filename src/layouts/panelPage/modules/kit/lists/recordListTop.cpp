/*
 * Builds the two blocks at the top of a record list: the header with its refresh and create
 * buttons, and a card of dropdown filters. Both take callbacks and return the widgets they made,
 * so the caller can reach them later. The filter card writes choices straight into the caller's
 * variables and calls back only on apply.
 */
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

RecordListHeader setRecordListHeader(ModuleListScreen &screen, const RecordListHeaderSpec &spec,
                                     std::function<void()> onRefresh, std::function<void()> onCreate,
                                     std::function<bool()> canCreate)
{
    const ModuleHeaderActions actions = moduleHeaderActions(spec.refreshName, spec.refreshTip, spec.createText,
                                                            spec.createIcon, spec.createName, std::move(onCreate));
    RecordListHeader top;
    top.refresh = actions.refresh;
    QObject::connect(top.refresh, &QToolButton::clicked, &screen, [onRefresh = std::move(onRefresh)] { onRefresh(); });
    top.create = actions.primary;
    // canCreate is handed over as a function, not as a result, so the screen can ask it again.
    screen.showWhenAllowed(top.create, std::move(canCreate));
    top.header = screen.setHeader(spec.header, actions.box);
    return top;
}

DropdownFilter dropdownFilterCard(const QString &cardName, const std::vector<FilterDropdown> &dropdowns,
                                  const QString &applyName, std::function<void()> onApply, QWidget *parent)
{
    DropdownFilter filter;
    filter.card = moduleFilterCard(cardName, parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const FilterDropdown &dropdown : dropdowns) {
        // formDropdown returns the labelled box for the row and hands out the combo inside it
        // through this pointer.
        QComboBox *combo = nullptr;
        QWidget *box = formDropdown(dropdown.label, dropdown.choices, &combo, filter.card);
        combo->setObjectName(dropdown.objectName);
        box->setFixedWidth(dropdown.width);
        // Bottom alignment puts the boxes and the apply button on one lower edge even when their
        // heights differ.
        row->addWidget(box, 0, Qt::AlignBottom);
        filter.combos.push_back(combo);
    }
    filter.apply = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white), applyName, filter.card);
    filter.apply->setCursor(Qt::PointingHandCursor);
    filter.apply->setIconSize(QSize(15, 15));
    filter.apply->setMinimumHeight(44);
    row->addWidget(filter.apply, 0, Qt::AlignBottom);
    row->addStretch(1);
    cardColumn(filter.card)->addLayout(row);
    // Choosing only records the choice; "Filtrele" reads.
    for (std::size_t i = 0; i < dropdowns.size(); ++i) {
        QComboBox *combo = filter.combos[i];
        std::optional<QString> *value = dropdowns[i].value;
        // The value pointer is copied, so the dropdowns vector may go, but the optional it points
        // to must outlive the combo. activated fires on a user's choice only; setting the index
        // from code leaves the value as it was. After two choices in a row, apply finds just the
        // second.
        QObject::connect(combo, &QComboBox::activated, combo, [combo, value] { *value = formComboValue(combo); });
    }
    QObject::connect(filter.apply, &QPushButton::clicked, filter.apply, [onApply = std::move(onApply)] { onApply(); });
    return filter;
}

} // namespace korvane
