#pragma once

// The day and time pickers of a form that asks for a moment: the dialogs over the form, made on
// first use, unless others were set (tests answer those).

#include "components/panelComponent/widgets/panelDatePicker.h"

#include <memory>

class QWidget;

namespace korvane {

class FormPickers
{
public:
    explicit FormPickers(QWidget *form) : m_form(form) {}

    void setDates(DatePicker *dates) { m_dates = dates; }
    void setTimes(TimePicker *times) { m_times = times; }

    DatePicker &dates()
    {
        if (!m_dates) {
            m_ownDates = std::make_unique<DialogDatePicker>(m_form);
            m_dates = m_ownDates.get();
        }
        return *m_dates;
    }
    TimePicker &times()
    {
        if (!m_times) {
            m_ownTimes = std::make_unique<DialogTimePicker>(m_form);
            m_times = m_ownTimes.get();
        }
        return *m_times;
    }

private:
    QWidget *m_form;
    DatePicker *m_dates = nullptr;
    TimePicker *m_times = nullptr;
    std::unique_ptr<DatePicker> m_ownDates;
    std::unique_ptr<TimePicker> m_ownTimes;
};

} // namespace korvane
