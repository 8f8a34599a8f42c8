#pragma once

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/datePicker.h"
#include "core/timePicker.h"

class QCalendarWidget;
class QPushButton;
class QSpinBox;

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

// A small card over the window: the help text, the hour and the minute side by side, and the
// cancel and confirm buttons.
class PanelTimePickerDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    PanelTimePickerDialog(QWidget *context, const TimePickRequest &request);

    QTime selectedTime() const;
    QSpinBox *hourBox() const { return m_hour; }
    QSpinBox *minuteBox() const { return m_minute; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QSpinBox *m_hour = nullptr;
    QSpinBox *m_minute = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// Asks through PanelTimePickerDialog over `context`.
class DialogTimePicker final : public TimePicker
{
public:
    explicit DialogTimePicker(QWidget *context) : m_context(context) {}
    QCoro::Task<std::optional<QTime>> pick(TimePickRequest request) override;

private:
    QWidget *m_context;
};

} // namespace korvane
