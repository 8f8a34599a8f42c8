/*
 * Converts between a stored warehouse record and the form the dialogs edit, and builds the create
 * and update bodies from that form. The functions share no state. An edit starts with
 * warehouseEditForm, which may leave the branch empty although the record has one, so
 * warehouseUpdateBody also needs the stored binding and whether the user picked a branch.
 * warehouseFormProblem belongs before either body, as the bodies write code and name without
 * checking them.
 */
#include "layouts/panelPage/modules/stock/warehouseDialogRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"

namespace korvane {

namespace {

QString stored(const Json &record, const char *key)
{
    // The empty fallback replaces the "-" a missing value would otherwise read as, which would end
    // up in an input as if it had been typed.
    return panelMapValue(record, {QString::fromLatin1(key)}, QString());
}

} // namespace

std::vector<FormChoice> warehouseBranchChoices(const std::vector<Json> &branches)
{
    std::vector<FormChoice> choices;
    choices.push_back({QStringLiteral("Firma Geneli"), QString()});
    for (const Json &branch : branches) {
        choices.push_back({panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")}),
                           panelMapValue(branch, {QStringLiteral("id")})});
    }
    return choices;
}

QString warehouseStoredBranch(const Json &warehouse) { return stored(warehouse, "branchId"); }

WarehouseForm warehouseEditForm(const Json &warehouse, const std::vector<Json> &branches)
{
    WarehouseForm form;
    form.code = stored(warehouse, "code");
    form.name = stored(warehouse, "name");
    form.city = stored(warehouse, "city");
    form.address = stored(warehouse, "fullAddress");
    const QString branch = warehouseStoredBranch(warehouse);
    for (const Json &held : branches) {
        // A stored branch that is not held leaves the form's branch "", the same value as
        // company-wide. warehouseBranchToSend tells the two apart later.
        if (!branch.isEmpty() && panelMapValue(held, {QStringLiteral("id")}) == branch) {
            form.branchId = branch;
            break;
        }
    }
    const Json &flag = jsonMember(warehouse, "isDefault");
    // The type is tested before the value is read as a boolean, so the text "true" or a number
    // counts as not default.
    form.isDefault = flag.is_boolean() && flag.get<bool>();
    return form;
}

std::optional<QString> warehouseEditId(const Json &warehouse)
{
    const QString id = panelMapValue(warehouse, {QStringLiteral("id")});
    if (id == QLatin1String("-"))
        return std::nullopt;
    return id;
}

std::optional<WarehouseFormProblem> warehouseFormProblem(const WarehouseForm &form)
{
    // When both are blank the code is the field reported.
    const bool noCode = form.code.trimmed().isEmpty();
    if (!noCode && !form.name.trimmed().isEmpty())
        return std::nullopt;
    return WarehouseFormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("Depo kodu ve depo adı zorunludur."),
                                noCode ? WarehouseFormField::Code : WarehouseFormField::Name};
}

Json warehouseCreateBody(const WarehouseForm &form, const QString &countryCode)
{
    Json body = Json::object();
    body["code"] = toStd(form.code.trimmed());
    body["name"] = toStd(form.name.trimmed());
    body["isDefault"] = form.isDefault;
    body["countryCode"] = toStd(countryCode);
    // Blank optional values are left out here, whereas warehouseUpdateBody writes them as null so
    // that an edit can clear a stored one.
    if (!form.branchId.isEmpty())
        body["branchId"] = toStd(form.branchId);
    if (const QString city = form.city.trimmed(); !city.isEmpty())
        body["city"] = toStd(city);
    if (const QString address = form.address.trimmed(); !address.isEmpty())
        body["fullAddress"] = toStd(address);
    return body;
}

Json warehouseBranchToSend(const WarehouseForm &form, const QString &storedBranchId, bool branchChosen)
{
    // With "b7" stored but not held, the form's branch is "": untouched, "b7" is sent again; after
    // the user picks "Firma Geneli", null is sent and the binding ends.
    const QString branch = branchChosen ? form.branchId : storedBranchId;
    return branch.isEmpty() ? Json(nullptr) : Json(toStd(branch));
}

Json warehouseUpdateBody(const WarehouseForm &form, const QString &storedBranchId, bool branchChosen)
{
    Json body = Json::object();
    body["code"] = toStd(form.code.trimmed());
    body["name"] = toStd(form.name.trimmed());
    body["isDefault"] = form.isDefault;
    body["branchId"] = warehouseBranchToSend(form, storedBranchId, branchChosen);
    body["city"] = trimmedTextOrNull(form.city);
    body["fullAddress"] = trimmedTextOrNull(form.address);
    return body;
}

} // namespace korvane
