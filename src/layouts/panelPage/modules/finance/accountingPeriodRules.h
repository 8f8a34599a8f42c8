#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the accounting centre's periods tab, apart from the widgets: who may change
// periods, what a period card says and offers, and what the new-period dialog starts with,
// refuses and sends.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QString>

#include <optional>

namespace korvane {

// Periods are company-wide: creating, closing and reopening need `accounting.period.manage`
// and access to every branch.
bool accountingPeriodMayManage(bool holdsManage, bool allBranches);

// The status as compared: trimmed capitals, "OPEN" when missing or blank.
QString accountingPeriodStatus(const Json &period);

struct AccountingPeriodCardTexts
{
    QString title;             // code " • " name
    QString statusText;        // "Açık", "Kapalı", else the code itself
    bool open = true;          // green icon and a highlighted badge; amber otherwise
    QString range;             // start " — " end
    bool offersClose = false;  // "Dönemi Kapat": an open period with an id, for a manager
    bool offersReopen = false; // "Yeniden Aç": any other status, with an id, for a manager
    bool operator==(const AccountingPeriodCardTexts &) const = default;
};
AccountingPeriodCardTexts accountingPeriodCardTexts(const Json &period, bool mayManage);

// The new-period dialog's four inputs.
struct AccountingPeriodForm
{
    QString code;
    QString name;
    QString start;
    QString end;
    bool operator==(const AccountingPeriodForm &) const = default;
};
// The whole of `year`: "2026", "2026 Muhasebe Dönemi", "01.01.2026", "31.12.2026".
AccountingPeriodForm accountingPeriodFormFor(int year);
// "Eksik Bilgi" when any input is blank after trimming. The dates are not compared: the
// server judges the range.
std::optional<FormWarning> accountingPeriodProblem(const AccountingPeriodForm &form);
// `code` and `name` trimmed, `startDate` and `endDate` in the server's date form.
Json accountingPeriodBody(const AccountingPeriodForm &form);

} // namespace korvane
