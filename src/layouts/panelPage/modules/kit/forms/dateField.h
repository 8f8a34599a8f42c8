#pragma once

// The one date field of the forms and the report filters: a day typed as every date is shown
// ("GG.AA.YYYY"; the server's "yyyy-MM-dd" reads too) or picked from the calendar that a click on
// its calendar mark, or Alt+Down, opens; a picked day is written as every date is shown.

#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/forms/formPickers.h"

#include <QCoro/QCoroTask>
#include <QDate>

class QAction;

namespace korvane {

struct DateFieldSpec
{
    const char *name;
    QString label;
    QString hint = QStringLiteral("GG.AA.YYYY");
    QString pickerText; // the calendar's help text; the label when empty
    bool required = false;
};

class DateField final : public PanelTextField
{
    Q_OBJECT
public:
    DateField(const DateFieldSpec &spec, QWidget *parent);

    // Tests answer the calendar themselves; the default shows one over the window.
    void setDatePicker(DatePicker *picker) { m_pickers.setDates(picker); }
    // The day the text names; invalid when it names none.
    QDate day() const;
    void setDay(const QDate &day);
    // The calendar mark at the field's end.
    QAction *pickAction() const { return m_pick; }

    // Opens the calendar on the day typed (today when none is); a chosen day replaces the text.
    QCoro::Task<void> pick();

Q_SIGNALS:
    void dayPicked(const QDate &day);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    FormPickers m_pickers;
    QAction *m_pick = nullptr;
    QString m_pickerText;
    bool m_picking = false;
};

} // namespace korvane
