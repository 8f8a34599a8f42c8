/*
 * Keeps an employee dropdown in step with the shared employee list. The constructor fills it once,
 * and each change of `hrEmployees` fills it again. The choice is held as the card's value, not its
 * row, so it survives a refill that moves the card.
 */
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrRules.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvane {

HrEmployeePicker::HrEmployeePicker(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : QWidget(parent), m_core(core), m_people(people)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(formDropdown(QStringLiteral("Personel *"), {}, &m_combo, this));
    m_combo->setObjectName(QStringLiteral("hrEmployeePicker"));
    m_combo->setPlaceholderText(QStringLiteral("Personel seçin"));
    // `activated` fires only when the user picks, so refilling the box cannot overwrite
    // `m_chosen`.
    connect(m_combo, &QComboBox::activated, this, [this] { m_chosen = formComboValue(m_combo); });
    connect(&people.hrEmployees, &ObservableBase::changed, this, &HrEmployeePicker::refill);
    refill();
}

void HrEmployeePicker::refill()
{
    formFillChoices(m_combo, hrActiveEmployeeChoices(m_people.hrEmployees.get()));
    // Putting the old choice back is not a new pick, so listeners of the combo hear nothing of it.
    const QSignalBlocker blocker(m_combo);
    // -1 shows the placeholder: a card no longer offered is no longer chosen.
    const int index = m_chosen ? m_combo->findData(*m_chosen) : -1;
    m_combo->setCurrentIndex(index);
    if (index < 0)
        m_chosen.reset();
}

} // namespace korvane
