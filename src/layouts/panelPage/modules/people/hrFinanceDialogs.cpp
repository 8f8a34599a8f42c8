/*
 * Builds the two entry forms for HR records: one for an advance, an expense or a commission, and
 * one for a performance score. Each constructor lays out its fields, fills in starting values from
 * the local clock, and then hands DraftFormDialog four functions through setParts. Those functions
 * read the widgets into a draft, turn the draft into a list of texts, find the first problem in
 * it, and build a request body to send through PeopleFamily. The checks, messages and body layouts
 * come from hrFinanceRules, so the code here only ties widgets to those rules.
 */
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/forms/dateField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Commission leaves the switch and takes the last return, which gives every path a value. There is
// no default label, so a compiler that checks enum switches can point out a kind added later.
QString createTitle(HrFinanceKind kind)
{
    switch (kind) {
    case HrFinanceKind::Advance:
        return QStringLiteral("Yeni Avans Talebi");
    case HrFinanceKind::Expense:
        return QStringLiteral("Yeni Masraf Kaydı");
    case HrFinanceKind::Commission:
        break;
    }
    return QStringLiteral("Yeni Prim / Komisyon");
}

// Amounts and scores: digits and the separators only, with a unit after them.
PanelTextField *unitField(const char *name, const QString &label, const QString &suffix, QWidget *parent)
{
    PanelTextFieldOptions options;
    options.label = label;
    options.required = true;
    options.suffixText = suffix;
    options.keyboardType = PanelKeyboardType::number;
    return namedTextField(QString::fromLatin1(name), options, parent);
}

// Today as this computer's calendar has it.
QDateTime localNow() { return Clock::instance().now().toLocalTime(); }

} // namespace

// ---- Advance, expense, commission ----

HrFinanceCreateDialog::HrFinanceCreateDialog(WorkspaceCore &core, PeopleFamily &people, HrFinanceKind kind,
                                             QWidget *context)
    : DraftFormDialog(core,
                      hrFormOptions(QStringLiteral("hrFinanceCreateDialog"), createTitle(kind),
                                    kind == HrFinanceKind::Commission ? 540 : 560, QStringLiteral("hrFinanceSave"),
                                    QStringLiteral("hrFinanceCancel")),
                      context)
{
    // The commission form differs only in its wording, its width and a note field given 2 instead
    // of 3. The category field depends on the expense kind, not on this flag.
    const bool commission = kind == HrFinanceKind::Commission;
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    auto *employee = new HrEmployeePicker(core, people, content);
    form->addWidget(employee);
    PanelTextField *number = hrTextField("hrFinanceNumber",
                                         commission ? QStringLiteral("Kayıt No") : QStringLiteral("Belge / Talep No"),
                                         content, {}, true);
    auto *date = new DateField({"hrFinanceDate", QStringLiteral("Tarih")}, content);
    form->addWidget(hrFieldRow({number, date}, content));
    // Stays null unless the kind is Expense. The functions given to setParts below capture this
    // pointer, so they must allow for null wherever the kind is not already known to be Expense.
    PanelTextField *category = nullptr;
    if (kind == HrFinanceKind::Expense) {
        category = hrTextField("hrFinanceCategory", QStringLiteral("Masraf Kategorisi"), content,
                               QStringLiteral("Yakıt, yol, konaklama..."), true);
        form->addWidget(category);
    }
    PanelTextField *amount = unitField("hrFinanceAmount", QStringLiteral("Tutar"), QStringLiteral("TRY"), content);
    form->addWidget(amount);
    PanelTextField *note =
        hrTextField("hrFinanceNote",
                    kind == HrFinanceKind::Advance ? QStringLiteral("Talep Nedeni") : QStringLiteral("Açıklama"),
                    content, {}, false, true, commission ? 2 : 3);
    form->addWidget(note);
    // The stretch takes the spare height, so the fields stay together at the top when the dialog
    // is taller than they need.
    form->addStretch(1);

    // The local time matters near midnight: at 22:30 UTC a computer three hours ahead is already
    // on the next day, and that is the day the form should offer.
    const HrFinanceFormStart start = hrFinanceFormStart(kind, localNow());
    number->setText(start.number);
    // The starting date is text in the API's form, so it is read back into a day first. On
    // sending, the field's text goes the other way, through apiDateFromTyped in the request body.
    date->setDay(dayFromTyped(start.date)); // shown as every date is shown

    // The functions capture the widget pointers by value because the constructor's locals are gone
    // by the time they run. The widgets themselves live on under the form's content.
    setParts({.draft =
                  [=] {
                      HrFinanceDraft draft;
                      draft.employeeId = employee->chosenId();
                      draft.number = number->text();
                      draft.date = date->text();
                      // Without a category field the draft holds an empty category, which
                      // hrFinanceDraftProblem ignores for advances and commissions.
                      draft.category = category ? category->text() : QString();
                      draft.amount = amount->text();
                      draft.note = note->text();
                      return draft;
                  },
              .state = [](const HrFinanceDraft &d) -> QStringList {
                  // A missing employee and an empty id give the same text here. For an advance or
                  // a commission the category entry is always empty, so it never differs between
                  // two states.
                  return {d.employeeId.value_or(QString()), d.number, d.date, d.category, d.amount, d.note};
              },
              .problem = [=](const HrFinanceDraft &d) -> std::optional<FormProblem> {
                  const std::optional<HrFinanceField> missing = hrFinanceDraftProblem(kind, d);
                  if (!missing)
                      return std::nullopt;
                  // Maps the failed rule to the widget the problem points at. Category is reported
                  // only for an expense, the one kind where that pointer is set, and the last
                  // branch is Amount.
                  QWidget *field = *missing == HrFinanceField::Employee   ? static_cast<QWidget *>(employee->combo())
                                   : *missing == HrFinanceField::Number   ? number
                                   : *missing == HrFinanceField::Category ? category
                                                                          : amount;
                  // An amount typed that does not read says how to write it.
                  const QString message = field == amount
                                              ? panelTypedNumberMessage(d.amount, hrFinanceMissingText(kind))
                                              : hrFinanceMissingText(kind);
                  return FormProblem{QStringLiteral("Eksik Bilgi"), message, field, true};
              },
              .send = [&core, &people, kind](const HrFinanceDraft &d) -> QCoro::Task<bool> {
                  // The body is built from the draft before any task is created, then moved into
                  // the call. The lambda awaits nothing itself; it returns the workspace's task,
                  // whose bool is the result of sending.
                  Json body = hrFinanceRequestBody(kind, d);
                  switch (kind) {
                  case HrFinanceKind::Advance:
                      return people.createHrAdvance(std::move(body));
                  case HrFinanceKind::Expense:
                      return people.createHrExpense(std::move(body));
                  case HrFinanceKind::Commission:
                      break;
                  }
                  return people.createHrCommission(std::move(body));
              }});
}

// ---- Performance ----

HrPerformanceDialog::HrPerformanceDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context)
    : DraftFormDialog(core,
                      hrFormOptions(QStringLiteral("hrPerformanceDialog"), QStringLiteral("Yeni Performans Kaydı"), 540,
                                    QStringLiteral("hrPerformanceSave"), QStringLiteral("hrPerformanceCancel")),
                      context)
{
    // Same order of work as the finance form: widgets first, then starting values, then the
    // functions that read them.
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    auto *employee = new HrEmployeePicker(core, people, content);
    form->addWidget(employee);
    auto *start = new DateField({"hrPeriodStart", QStringLiteral("Dönem Başlangıç")}, content);
    auto *end = new DateField({"hrPeriodEnd", QStringLiteral("Dönem Bitiş")}, content);
    form->addWidget(hrFieldRow({start, end}, content));
    PanelTextField *score = unitField("hrPerformanceScore", QStringLiteral("Puan"), QStringLiteral("/ 100"), content);
    form->addWidget(score);
    PanelTextField *note =
        hrTextField("hrPerformanceNote", QStringLiteral("Değerlendirme Notu"), content, {}, false, true, 2);
    form->addWidget(note);
    form->addStretch(1);

    // Offers the current month up to today, so opened on the 17th the period runs from the 1st to
    // the 17th. Both ends remain editable fields.
    const HrPeriod period = hrPerformancePeriod(localNow());
    start->setDay(dayFromTyped(period.start));
    end->setDay(dayFromTyped(period.end));

    setParts(
        {.draft =
             [=] {
                 return HrPerformanceDraft{employee->chosenId(), start->text(), end->text(), score->text(),
                                           note->text()};
             },
         .state = [](const HrPerformanceDraft &d) -> QStringList {
             return {d.employeeId.value_or(QString()), d.periodStart, d.periodEnd, d.score, d.note};
         },
         .problem = [employee, score](const HrPerformanceDraft &d) -> std::optional<FormProblem> {
             // The rules report either Employee or Score, so whatever is not Employee is handled
             // as the score below. A new field in hrPerformanceDraftProblem would need its own
             // branch here, or its problem would be shown on the score field.
             const std::optional<HrPerformanceField> invalid = hrPerformanceDraftProblem(d);
             if (!invalid)
                 return std::nullopt;
             if (*invalid == HrPerformanceField::Employee)
                 return FormProblem{QStringLiteral("Eksik / Geçersiz Bilgi"), hrPerformanceInvalidText(),
                                    employee->combo(), true};
             return FormProblem{QStringLiteral("Eksik / Geçersiz Bilgi"),
                                panelTypedNumberMessage(d.score, hrPerformanceInvalidText()), score, true};
         },
         .send = [&core, &people](
                     const HrPerformanceDraft &d) { return people.createHrPerformance(hrPerformanceRequestBody(d)); }});
}

} // namespace korvane
