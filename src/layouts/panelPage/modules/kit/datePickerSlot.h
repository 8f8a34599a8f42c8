#pragma once

#include "components/panelComponent/panelDatePicker.h"

// The day picker a screen or form asks: the calendar dialog over its owner, unless a test hands
// in a picker of its own.

namespace korvane {

class DatePickerSlot
{
public:
    explicit DatePickerSlot(QWidget *owner) : m_dialog(owner) {}

    // None: the calendar dialog again.
    void set(DatePicker *picker) { m_chosen = picker; }
    DatePicker &get() { return m_chosen ? *m_chosen : m_dialog; }

private:
    DialogDatePicker m_dialog;
    DatePicker *m_chosen = nullptr;
};

} // namespace korvane
