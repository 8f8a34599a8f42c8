#include "layouts/panelPage/modules/people/hrEmployeePicker.h"

#include "cli/panelCli/panelController.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrRules.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvane {

HrEmployeePicker::HrEmployeePicker(PanelController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(formDropdown(QStringLiteral("Personel *"), {}, &m_combo, this));
    m_combo->setObjectName(QStringLiteral("hrEmployeePicker"));
    m_combo->setPlaceholderText(QStringLiteral("Personel seçin"));
    connect(m_combo, &QComboBox::activated, this, [this] { m_chosen = formComboValue(m_combo); });
    connect(&controller.hrEmployees, &ObservableBase::changed, this, &HrEmployeePicker::refill);
    refill();
}

void HrEmployeePicker::refill()
{
    formFillChoices(m_combo, hrActiveEmployeeChoices(m_controller.hrEmployees.get()));
    const QSignalBlocker blocker(m_combo);
    // -1 shows the placeholder: a card no longer offered is no longer chosen.
    const int index = m_chosen ? m_combo->findData(*m_chosen) : -1;
    m_combo->setCurrentIndex(index);
    if (index < 0)
        m_chosen.reset();
}

} // namespace korvane
