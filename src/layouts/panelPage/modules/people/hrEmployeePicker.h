#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

// The employee choice of the HR dialogs (punches, advances, expenses, commissions, performance):
// "Personel *" over the active cards of the workspace's employee list as last loaded,
// nothing chosen at first. It follows the list while open and keeps its choice when the chosen
// card is still offered.

#include <QWidget>

#include <optional>

namespace korvane {

class HrEmployeePicker : public QWidget
{
    Q_OBJECT
public:
    explicit HrEmployeePicker(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);

    // The chosen card's `id`; none until the user chooses.
    std::optional<QString> chosenId() const { return m_chosen; }
    QComboBox *combo() const { return m_combo; }

private:
    void refill();

    WorkspaceCore &m_core;
    PeopleFamily &m_people;
    QComboBox *m_combo = nullptr;
    std::optional<QString> m_chosen;
};

} // namespace korvane
