#pragma once

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/datePicker.h"

class QCalendarWidget;
class QPushButton;

namespace korvane {

// A calendar card over the window: the help text, the month with the days outside the allowed
// range disabled, and the cancel and confirm buttons.
class PanelDatePickerDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    PanelDatePickerDialog(QWidget *context, const DatePickRequest &request);

    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// Asks through PanelDatePickerDialog over `context`.
class DialogDatePicker final : public DatePicker
{
public:
    explicit DialogDatePicker(QWidget *context) : m_context(context) {}
    QCoro::Task<std::optional<QDate>> pick(DatePickRequest request) override;

private:
    QWidget *m_context;
};

} // namespace korvane
