/*
 * Keeps a date as the text of one line input: day() parses that text and setDay() writes it, so no
 * separate date value can fall out of step. The calendar mark, Alt+Down and F4 lead to pick(),
 * which waits for the calendar and writes the chosen day back through setDay(). Within this class
 * dayPicked follows a calendar choice only; typing or calling setDay() does not emit it.
 */
#include "layouts/panelPage/modules/kit/forms/dateField.h"

#include "colors/themaColor.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/pickRequests.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace korvane {

namespace {

PanelTextFieldOptions dateOptions(const DateFieldSpec &spec)
{
    PanelTextFieldOptions options;
    options.label = spec.label;
    options.hint = spec.hint;
    options.required = spec.required;
    options.kind = PanelInputKind::date; // digits and the separators only
    options.keyboardType = PanelKeyboardType::datetime;
    return options;
}

} // namespace

DateField::DateField(const DateFieldSpec &spec, QWidget *parent)
    : PanelTextField(dateOptions(spec), parent), m_pickers(this),
      m_pickerText(spec.pickerText.isEmpty() ? spec.label : spec.pickerText)
{
    setObjectName(QString::fromLatin1(spec.name));
    m_pick = lineEdit()->addAction(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(this)),
                                   QLineEdit::TrailingPosition);
    m_pick->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral("Pick"));
    m_pick->setToolTip(QStringLiteral("Takvimden seç (Alt + ↓)"));
    connect(m_pick, &QAction::triggered, this, [this] { pick(); });
    // Key presses go to the inner line edit that holds the focus, so the calendar keys have to be
    // caught there.
    lineEdit()->installEventFilter(this);
}

QDate DateField::day() const { return dayFromTyped(text()); }

// An invalid day empties the field. Midnight is added only because the formatter takes a date with
// a time.
void DateField::setDay(const QDate &day)
{
    setText(day.isValid() ? panelDateOnly(QDateTime(day, QTime(0, 0))) : QString());
}

QCoro::Task<void> DateField::pick()
{
    // A second click while the calendar is up asks nothing more.
    if (m_picking || !lineEdit()->isEnabled() || lineEdit()->isReadOnly())
        co_return;
    m_picking = true;
    // The form may be closed while the calendar is up, so members are touched after the await only
    // once this pointer shows the field still exists.
    const QPointer<DateField> self(this);
    const QDate typed = day();
    const std::optional<QDate> chosen = co_await m_pickers.dates().pick(
        dayPickRequest(typed.isValid() ? typed : Clock::instance().now().toLocalTime().date(), m_pickerText));
    if (!self)
        co_return;
    m_picking = false;
    // Cancelled: the text stays as it was.
    if (!chosen)
        co_return;
    // The text is written before the signal, so a listener that calls day() reads the new choice.
    setDay(*chosen);
    lineEdit()->setFocus(Qt::OtherFocusReason);
    Q_EMIT dayPicked(*chosen);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) || key->key() == Qt::Key_F4) {
            // Returning true afterwards keeps the key from reaching the line edit as well.
            pick();
            return true;
        }
    }
    return PanelTextField::eventFilter(watched, event);
}

void DateField::changeEvent(QEvent *event)
{
    PanelTextField::changeEvent(event);
    // The mark takes the theme's quiet ink again.
    if (event->type() == QEvent::PaletteChange && m_pick)
        m_pick->setIcon(moduleGlyph(ModuleGlyph::DateRange, ThemaColor::textSecondary(this)));
}

} // namespace korvane
