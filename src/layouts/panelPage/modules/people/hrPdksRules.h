#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the attendance screen ("pdks") and its two dialogs, apart from the widgets:
// the employee table's columns, what opening a card remembers and whether it can be edited, the
// status filter, where the employee form starts from, its check and the body it sends, the
// branches it offers, the punch body, and the three lines of an attendance card.

#include "components/panelComponent/rules/smartTableModel.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Employee table ----

// "name", "no", "department", "title", "branch", "hireDate", "status", sorted by their shown text;
// department, branch and status take quick filters.
std::vector<SmartTableColumn> hrEmployeeColumns();

// The card as the table shows it: a new one names its branch by id alone; the branch's name comes
// from `branches`. A name the card holds stays.
Json hrEmployeeWithChosenLabels(Json card, const std::vector<Json> &branches);

// The identifier an edit is sent to: the card's `id` as text, "" when it has none. Such a card
// offers no edit: its path would name the whole list.
QString hrEmployeeId(const Json &card);

// The recent entity an opened card leaves (module "pdks", type "Personel", the name and the
// personnel number); its id is the card's `id`, else its `employeeId`. None when it has neither:
// "-" names no record.
std::optional<Json> hrEmployeeEntityRef(const Json &card);

// "Tüm Durumlar" (no filter) and the four statuses.
std::vector<FormChoice> hrStatusFilterChoices();

// ---- Employee form ----

struct HrEmployeeDraft
{
    QString personnelNo;
    QString firstName;
    QString lastName;
    QString title;
    QString department;
    QString email;
    QString phone;
    QString hireDate; // as typed: "GG.AA.YYYY"
    QString leaveDate;
    std::optional<QString> branchId;
    QString status = QStringLiteral("ACTIVE");
    bool operator==(const HrEmployeeDraft &) const = default;
};

// The card's texts trimmed ("" when missing), its dates as day.month.year, its branch (none when
// blank) and its status as received ("ACTIVE" when missing); no card gives an empty new form.
HrEmployeeDraft hrEmployeeDraftFrom(const std::optional<Json> &card);

enum class HrEmployeeField { PersonnelNo, FirstName, LastName };
// The first required field left blank: the personnel number only when creating, the names always.
std::optional<HrEmployeeField> hrEmployeeDraftProblem(const HrEmployeeDraft &draft, bool creating);
// "Personel numarası, ad ve soyad zorunludur."
QString hrEmployeeMissingText();

// Keys in the server's order, `branchId` always present (null for none), the personnel number only
// when creating (it never changes afterwards), blank optionals as null, dates through
// apiDateFromTyped. An edit sends the whole body, changed or not.
Json hrEmployeeRequestBody(const HrEmployeeDraft &draft, bool creating);

// "Şube seçilmedi" (no branch), then the branches whose status (missing: "ACTIVE") is "ACTIVE" in
// any case, by name, standing for their id.
std::vector<FormChoice> hrBranchChoices(const std::vector<Json> &branches);

// ---- Punch ----

// "İşe Giriş" ("CHECK_IN"), then "İşten Çıkış" ("CHECK_OUT").
std::vector<FormChoice> hrPunchEventChoices();
// The punch at `at` (the moment of saving), written in UTC with milliseconds and "Z"; source
// "WEB"; a blank note as null.
Json hrPunchRequestBody(const QString &employeeId, const QString &eventType, const QString &note, const QDateTime &at);

// ---- Attendance ----

struct HrAttendanceTexts
{
    QString heading;  // "name • work day"
    QString badge;    // the status label
    QString times;    // "Giriş: … • Çıkış: …" in local time
    QString duration; // the worked and overtime minutes, or the note of a day still open
    bool operator==(const HrAttendanceTexts &) const = default;
};
// Only a status of exactly "OPEN" holds the minutes back; "open" still shows them, though its
// badge reads "Çalışıyor".
HrAttendanceTexts hrAttendanceTexts(const Json &record);

} // namespace korvane
