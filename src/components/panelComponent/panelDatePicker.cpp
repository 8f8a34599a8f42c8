/*
 * Asks the user for one date on an overlay card and returns the answer from a coroutine. The
 * dialog only builds the calendar and its buttons and ends through accept() or reject(). pick()
 * opens it without blocking, waits on a relay that turns both finishing and destruction into one
 * signal, then reads the date and schedules the dialog's deletion. Cancelling and losing the
 * dialog both give an empty result.
 */
#include "components/panelComponent/panelDatePicker.h"

#include "components/panelComponent/panelStates.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// Carries the picker's answer out, and a cancel when the picker is destroyed unanswered (its
// window closed under it), so the waiting question always ends.
class PickRelay final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // True only when the dialog was accepted; every other ending sends false.
    void ended(bool picked);
};

PanelOverlayDialog::Shape pickerShape()
{
    PanelOverlayDialog::Shape shape;
    shape.maxWidth = 380;
    shape.maxHeight = 480;
    return shape;
}

} // namespace

PanelDatePickerDialog::PanelDatePickerDialog(QWidget *context, const DatePickRequest &request)
    : PanelOverlayDialog(context, pickerShape())
{
    setObjectName(QStringLiteral("panelDatePicker"));
    setWindowTitle(request.helpText);
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    QLabel *help = panelLabel(request.helpText, "fieldLabel", card());
    help->setObjectName(QStringLiteral("panelDatePickerHelp"));
    column->addWidget(help);

    m_calendar = new QCalendarWidget(card());
    m_calendar->setObjectName(QStringLiteral("panelDatePickerCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range applies only when both ends are valid; a single end is ignored and leaves the
    // calendar's own limits.
    if (request.first.isValid() && request.last.isValid())
        m_calendar->setDateRange(request.first, request.last);
    // Without a valid initial date the calendar keeps the day it selected by itself.
    if (request.initial.isValid())
        m_calendar->setSelectedDate(request.initial);
    column->addWidget(m_calendar, 1);

    m_cancel = new QPushButton(request.cancelText, card());
    m_cancel->setObjectName(QStringLiteral("panelDatePickerCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // click Cancel while the user is choosing a day. The confirm button is set the same way.
    m_cancel->setAutoDefault(false);
    m_confirm = new QPushButton(request.confirmText, card());
    m_confirm->setObjectName(QStringLiteral("panelDatePickerConfirm"));
    m_confirm->setProperty("panelButton", QStringLiteral("filled"));
    m_confirm->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // Both slots end in QDialog::finished, the signal pick() listens to, so a new way of closing
    // should go through one of them.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    // A double click on a day picks it at once.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate PanelDatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

// The member is read only before the wait; after it the code uses locals alone, so the rest does
// not depend on this picker object still existing.
QCoro::Task<std::optional<QDate>> DialogDatePicker::pick(DatePickRequest request)
{
    auto relay = std::make_unique<PickRelay>();
    PickRelay *target = relay.get();
    // A guarded pointer, because the window may delete the dialog during the wait; it then reads
    // null instead of dangling.
    QPointer<PanelDatePickerDialog> dialog = new PanelDatePickerDialog(m_context, request);
    QObject::connect(dialog, &QDialog::finished, target,
                     [target](int result) { Q_EMIT target->ended(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, target, [target] { Q_EMIT target->ended(false); });
    // open() returns at once, unlike exec(), so no nested event loop runs while the user decides.
    dialog->open();
    const bool accepted = co_await qCoro(target, &PickRelay::ended);
    std::optional<QDate> picked;
    // A null pointer means the dialog was destroyed, so there is no calendar left to read and the
    // result stays empty.
    if (dialog) {
        // The answer is in, so the dialog's later destruction must not send a second one through
        // the relay.
        QObject::disconnect(dialog, nullptr, target, nullptr);
        if (accepted)
            picked = dialog->selectedDate();
        // Deletion is deferred because this code may be resumed from within the dialog's own
        // finished signal, where deleting the sender directly would pull it from under the running
        // emission.
        dialog->deleteLater();
    }
    co_return picked;
}

} // namespace korvane

#include "panelDatePicker.moc"
