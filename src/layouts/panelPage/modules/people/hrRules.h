#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// What every human-resources screen reads the same way: an employee's name (also through a record
// that refers to one), the labels of employee and attendance statuses, worked minutes as text,
// and the employees a picker offers. The advance, expense, commission and performance screens use
// them as the attendance screen does.

#include "components/panelComponent/rules/panelCodeLabels.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <vector>

namespace korvane {

// A record's nested `employee` map stands for the whole record when there is one (the record's
// own names are then ignored); of that, first and last name joined, else the personnel number,
// else "-".
QString hrEmployeeName(const Json &record);
// The record as a card shows it: one just created names its employee by `employeeId` alone, so
// the `employee` map is made from that employee of `employees` (names and personnel number)
// when the record names nobody itself.
Json hrRecordWithEmployee(Json record, const std::vector<Json> &employees);

// Read through panelCodeLabel: "ACTIVE" "Aktif", "PASSIVE" "Pasif", "LEFT" "İşten Ayrıldı",
// "ARCHIVED" "Arşivde". Employees leave the company here, unlike company users ("Firmadan
// Ayrıldı"): this table is not the shared status table.
const PanelCodeTable &hrEmployeeStatuses();
// "OPEN" "Çalışıyor", "CLOSED" "Çıkış Yapıldı".
const PanelCodeTable &hrAttendanceStatuses();

// Whole minutes as "2 sa 5 dk", "1 sa", "45 dk"; below one minute "0 dk". A number loses its
// fraction; a text must be a whole number ("90.5" is not): otherwise "-".
QString hrMinutesText(const Json &value);

// The four employee statuses with their labels, in the order the forms offer them.
std::vector<FormChoice> hrEmployeeStatusChoices();

// The employees an HR picker offers: the cards whose `status` is exactly "ACTIVE", in list order,
// each as "personnel no • name" standing for its `id`. A card without an id is left out: nothing
// could be recorded for it.
std::vector<FormChoice> hrActiveEmployeeChoices(const std::vector<Json> &employees);

} // namespace korvane
