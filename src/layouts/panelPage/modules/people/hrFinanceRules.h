#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the advance and expense screen ("avans") and the commission and performance
// screen ("prim"), apart from the widgets: status labels, the steps each status offers, what a
// card says, where the forms start, their checks and the bodies they send.

#include "cli/panelCli/panelPeopleFamily.h"
#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Statuses ----

// "DRAFT" "Taslak", "SUBMITTED" "Onay Bekliyor", "APPROVED" "Onaylandı", "REJECTED" "Reddedildi",
// "PAID" "Ödendi", "REVERSED" "Geri Alındı", looked up in capitals; another code as received.
QString hrFinanceStatusText(const Json &status);
// "DRAFT" "Taslak", "FINAL" "Kesinleşti", "ARCHIVED" "Arşivde", by the same rule.
QString hrPerformanceStatusText(const Json &status);

// The record's status as received; "DRAFT" when it has none.
QString hrRecordStatus(const Json &record);

// ---- Steps ----

struct HrStep
{
    QString key; // the path's last segment: "submit", "approve", "finalize"...
    QString label;
    bool operator==(const HrStep &) const = default;
};

// The steps the record's status offers, compared exactly as received ("paid" offers nothing):
// advances and expenses go DRAFT → submit, SUBMITTED → approve or reject, APPROVED → pay,
// PAID → reverse; a commission has no submission: DRAFT → approve ("Onayla ve Tahakkuk Et").
// A record without an id offers none.
std::vector<HrStep> hrFinanceSteps(HrFinanceKind kind, const Json &record);
// DRAFT → "Kesinleştir", FINAL → "Arşivle".
std::vector<HrStep> hrPerformanceSteps(const Json &record);

// A step that needs a reason first, and the prompt's title and label.
struct HrReasonQuestion
{
    QString title;
    QString label;
};
std::optional<HrReasonQuestion> hrStepReasonQuestion(const QString &step);
// Reasons shorter than this once trimmed are not taken.
constexpr int kHrReasonMinimum = 2;

// The payment method dialog of the kind: its title and text.
struct HrPaymentQuestion
{
    QString title;
    QString text;
};
HrPaymentQuestion hrPaymentQuestion(HrFinanceKind kind);

// ---- Cards ----

struct HrFinanceCardTexts
{
    QString heading; // "number • employee"
    QString badge;
    QString amount; // in the record's currency, lira when it has none
    QString dateLine;
    QString note; // the advance's reason or the expense's description; "" when none
    bool operator==(const HrFinanceCardTexts &) const = default;
};
HrFinanceCardTexts hrFinanceCardTexts(HrFinanceKind kind, const Json &record);

struct HrPerformanceCardTexts
{
    QString heading; // the employee
    QString badge;
    QString line; // "period start — period end • Puan: 85,00 / 100"
    QString note;
    bool operator==(const HrPerformanceCardTexts &) const = default;
};
// A record whose finalising waits on this computer carries the offline copy's "FINALIZED":
// it reads "Kesinleşti" too.
HrPerformanceCardTexts hrPerformanceCardTexts(const Json &record);

// ---- Forms ----

// What a new record's form shows first: the number ("AVN-", "MSR-" or "PRM-" and the epoch
// milliseconds of `now`) and today as "yyyy-MM-dd" in `now`'s own calendar.
struct HrFinanceFormStart
{
    QString number;
    QString date;
    bool operator==(const HrFinanceFormStart &) const = default;
};
HrFinanceFormStart hrFinanceFormStart(HrFinanceKind kind, const QDateTime &now);

// The performance period proposed: the first of `now`'s month to `now`'s day.
struct HrPeriod
{
    QString start;
    QString end;
    bool operator==(const HrPeriod &) const = default;
};
HrPeriod hrPerformancePeriod(const QDateTime &now);

struct HrFinanceDraft
{
    std::optional<QString> employeeId;
    QString number;
    QString date;     // as typed
    QString category; // expenses only
    QString amount;   // as typed; read by panelReadTypedMoney
    QString note;     // the advance's reason, else the description
};

enum class HrFinanceField { Employee, Number, Category, Amount };
// The first field that stops the save: no employee, a blank number, a blank category (expenses),
// an amount that is not above 0.
std::optional<HrFinanceField> hrFinanceDraftProblem(HrFinanceKind kind, const HrFinanceDraft &draft);
// The kind's text of the "Eksik Bilgi" notice.
QString hrFinanceMissingText(HrFinanceKind kind);
// The kind's keys in the server's order; `currencyCode` always "TRY"; the date through
// apiDateFromTyped; blank optionals as null. For a draft that passed the check.
Json hrFinanceRequestBody(HrFinanceKind kind, const HrFinanceDraft &draft);

struct HrPerformanceDraft
{
    std::optional<QString> employeeId;
    QString periodStart;
    QString periodEnd;
    QString score;
    QString note;
};

enum class HrPerformanceField { Employee, Score };
// No employee, or a score outside 0–100 (both included). The period is the server's to judge.
std::optional<HrPerformanceField> hrPerformanceDraftProblem(const HrPerformanceDraft &draft);
// "Personel seçin ve 0–100 arasında performans puanı girin."
QString hrPerformanceInvalidText();
Json hrPerformanceRequestBody(const HrPerformanceDraft &draft);

} // namespace korvane
