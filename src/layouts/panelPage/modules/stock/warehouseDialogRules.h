#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the warehouse create and edit dialogs decide apart from their widgets: the branch
// choices, the edit form's starting values, the refusal, and the bodies they send.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// The form as the user left it: texts as typed (untrimmed), the chosen branch ("" is the
// company-wide choice) and the default flag.
struct WarehouseForm
{
    QString code;
    QString name;
    QString city;
    QString address;
    QString branchId;
    bool isDefault = false;
    bool operator==(const WarehouseForm &) const = default;
};

// "Firma Geneli" (value "") first, then one entry per held branch in list order: its `id` as
// value, its `name` (else `branchName`) as label, "-" for a missing one.
std::vector<FormChoice> warehouseBranchChoices(const std::vector<Json> &branches);

// The binding stored on the record ("" when none), as text.
QString warehouseStoredBranch(const Json &warehouse);

// Where the edit dialog starts: `code`, `name`, `city`, `fullAddress` as stored (no alternative
// keys), the stored branch only when one of `branches` has that id (else company-wide), and
// the default flag only for a boolean true.
WarehouseForm warehouseEditForm(const Json &warehouse, const std::vector<Json> &branches);

// The identifier an edit saves under; none when the record has none (it reads "-").
std::optional<QString> warehouseEditId(const Json &warehouse);

enum class WarehouseFormField { Code, Name };

struct WarehouseFormProblem
{
    QString title;
    QString message;
    WarehouseFormField field; // the first empty one, to put the cursor in
    bool operator==(const WarehouseFormProblem &) const = default;
};

// A blank code or name (after trimming) refuses the save; none when the form may be sent.
std::optional<WarehouseFormProblem> warehouseFormProblem(const WarehouseForm &form);

// `code`, `name`, `isDefault`, `countryCode`, then `branchId`, `city`, `fullAddress` only when
// not empty.
Json warehouseCreateBody(const WarehouseForm &form, const QString &countryCode);

// The branch an edit sends: the user's choice when he made one in this dialog (none for
// company-wide), otherwise the binding the record already holds, so that a branch the dropdown
// cannot show (branches not readable, or not held) is not dropped by an unrelated change.
Json warehouseBranchToSend(const WarehouseForm &form, const QString &storedBranchId, bool branchChosen);

// Always the six keys `code`, `name`, `isDefault`, `branchId`, `city`, `fullAddress`; blanks as
// null. No `countryCode`, no `status`.
Json warehouseUpdateBody(const WarehouseForm &form, const QString &storedBranchId, bool branchChosen);

} // namespace korvane
