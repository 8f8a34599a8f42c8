/*
 * Asks for a date or a time in an overlay dialog and hands the answer back as an awaitable
 * optional. Each pick builds its dialog and passes it to askPicker, which opens it, suspends until
 * it is finished or destroyed, and reads the chosen value while the dialog still exists. An empty
 * optional stands for both a cancel and a dialog that went away. The two dialogs share their
 * shape, heading and button row through the helpers at the top.
 */
#include "components/panelComponent/widgets/panelDatePicker.h"

#include "components/panelComponent/widgets/calendarLook.h"
#include "components/panelComponent/widgets/panelStates.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace korvane {

namespace {

// Carries the picker's answer out, and a cancel when the picker is destroyed unanswered (its
// window closed under it), so the waiting question always ends.
class PickRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // True for an accepted dialog, false for a rejected or destroyed one; askPicker resumes on the
    // first emission.
    void ended(bool picked);
};

PanelOverlayDialog::Shape pickerShape(int maxHeight)
{
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = 380;
    shape.maxHeight = maxHeight;
    return shape;
}

// Always two digits, as times are written everywhere else ("09:05").
class TwoDigitBox final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Pads with zeros to two decimal digits, so 5 shows as "05" while value() stays 5.
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// A picker's card column, headed by what the answer is for; the dialog is named `prefix`.
QVBoxLayout *pickerColumn(PanelOverlayDialog *dialog, const QString &helpText, const char *prefix)
{
    dialog->setObjectName(QString::fromLatin1(prefix));
    dialog->setWindowTitle(helpText);
    // This becomes the card's layout, so a dialog calls the helper once, before it adds content of
    // its own.
    auto *column = new QVBoxLayout(dialog->card());
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    QLabel *help = panelLabel(helpText, "fieldLabel", dialog->card());
    help->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Help"));
    column->addWidget(help);
    return column;
}

// The cancel and confirm buttons at the bottom right of a picker's card.
void addPickerButtons(QVBoxLayout *column, QWidget *card, const QString &cancelText, const QString &confirmText,
                      const char *prefix, QPushButton **cancel, QPushButton **confirm)
{
    *cancel = new QPushButton(cancelText, card);
    (*cancel)->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Cancel"));
    (*cancel)->setProperty("panelButton", QStringLiteral("text"));
    (*cancel)->setAutoDefault(false);
    *confirm = new QPushButton(confirmText, card);
    (*confirm)->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Confirm"));
    (*confirm)->setProperty("panelButton", QStringLiteral("filled"));
    (*confirm)->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(*cancel);
    buttons->addWidget(*confirm);
    column->addLayout(buttons);
}

// Opens `dialog` and waits for its end; `read` takes the answer from it when it was confirmed.
template <typename Dialog, typename Answer>
QCoro::Task<std::optional<Answer>> askPicker(Dialog *opened, std::function<Answer(const Dialog &)> read)
{
    // The coroutine frame owns the relay, so it outlives the suspension and the raw pointer in the
    // lambdas stays valid for as long as the connections do.
    auto relay = std::make_unique<PickRelay>();
    PickRelay *target = relay.get();
    // The dialog may be deleted during the wait, and the guarded pointer turns null then.
    QPointer<Dialog> dialog = opened;
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    // Without this a dialog deleted unanswered would never emit finished, and the caller would
    // wait forever.
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    // open() returns at once, unlike exec(), so the event loop keeps running while the coroutine
    // is suspended.
    dialog->open();
    const bool accepted = co_await qCoro(target, &PickRelay::ended);
    std::optional<Answer> picked;
    // QPointer is cleared before destroyed is emitted, so a dialog that ended that way is skipped
    // here and the answer stays empty.
    if (dialog) {
        // Cut before deleteLater, so the dialog's later destruction does not reach the relay.
        QObject::disconnect(dialog, nullptr, target, nullptr);
        if (accepted)
            picked = read(*dialog);
        // Deferred because the coroutine may be resumed from inside the dialog's own finished
        // signal.
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace

PanelDatePickerDialog::PanelDatePickerDialog(QWidget *context, const DatePickRequest &request)
    : PanelOverlayDialog(context, pickerShape(480))
{
    QVBoxLayout *column = pickerColumn(this, request.helpText, "panelDatePicker");

    m_calendar = new QCalendarWidget(card());
    m_calendar->setObjectName(QStringLiteral("panelDatePickerCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Typing over the grid would open Qt's own small date box on top of the days; the day is
    // typed into the date field, the calendar is for picking.
    m_calendar->setDateEditEnabled(false);
    // Both ends are needed; if one is invalid the other is ignored too and the calendar keeps its
    // default range.
    if (request.first.isValid() && request.last.isValid())
        m_calendar->setDateRange(request.first, request.last);
    // Set after the range, so an initial day outside it is moved to the nearest allowed one.
    // Without a valid initial date the calendar keeps its own default, today.
    if (request.initial.isValid())
        m_calendar->setSelectedDate(request.initial);
    applyCalendarLook(m_calendar);
    column->addWidget(m_calendar, 1);

    // Fills m_cancel and m_confirm through the pointers, so the connections below have to come
    // after it.
    addPickerButtons(column, card(), request.cancelText, request.confirmText, "panelDatePicker", &m_cancel, &m_confirm);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // A double click on a day picks it at once.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate PanelDatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

QCoro::Task<std::optional<QDate>> DialogDatePicker::pick(DatePickRequest request)
{
    // pick is not a coroutine itself: the request is used up while the dialog is built, and the
    // task returned is askPicker's.
    auto *dialog = new PanelDatePickerDialog(m_context, request);
    return askPicker<PanelDatePickerDialog, QDate>(dialog, [](const PanelDatePickerDialog &picker) {
        return picker.selectedDate();
    });
}

PanelTimePickerDialog::PanelTimePickerDialog(QWidget *context, const TimePickRequest &request)
    : PanelOverlayDialog(context, pickerShape(240))
{
    QVBoxLayout *column = pickerColumn(this, request.helpText, "panelTimePicker");

    // An invalid initial time starts the boxes at 00:00. Seconds are dropped: 09:05:30 opens as
    // 09:05 and is answered as 09:05:00.
    const QTime initial = request.initial.isValid() ? request.initial : QTime(0, 0);
    const auto box = [this](int maximum, int value, const char *name) {
        auto *spin = new TwoDigitBox(card());
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(0, maximum);
        spin->setValue(value);
        // Stepping up from 23 or 59 goes to 00. The boxes are not linked, so minutes wrapping
        // round leave the hour as it is.
        spin->setWrapping(true);
        spin->setAlignment(Qt::AlignCenter);
        spin->setMinimumWidth(72);
        return spin;
    };
    m_hour = box(23, initial.hour(), "panelTimePickerHour");
    m_minute = box(59, initial.minute(), "panelTimePickerMinute");
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_hour);
    row->addWidget(panelLabel(QStringLiteral(":"), "fieldLabel", card()));
    row->addWidget(m_minute);
    row->addStretch(1);
    column->addLayout(row);
    // Takes the spare height, so the buttons stay at the bottom of the card.
    column->addStretch(1);

    addPickerButtons(column, card(), request.cancelText, request.confirmText, "panelTimePicker", &m_cancel, &m_confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

// The box ranges, 0 to 23 and 0 to 59, mean the time built here is a valid one.
QTime PanelTimePickerDialog::selectedTime() const { return QTime(m_hour->value(), m_minute->value()); }

QCoro::Task<std::optional<QTime>> DialogTimePicker::pick(TimePickRequest request)
{
    auto *dialog = new PanelTimePickerDialog(m_context, request);
    return askPicker<PanelTimePickerDialog, QTime>(dialog, [](const PanelTimePickerDialog &picker) {
        return picker.selectedTime();
    });
}

} // namespace korvane

#include "panelDatePicker.moc"
