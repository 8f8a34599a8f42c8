/*
 * Turns the contents of a stock movement form into dropdown choices, a starting state, a refusal
 * or a JSON request. One table of movement types drives the type list, the fallback type, the hint
 * and the sign of the quantity, so a new type is a new row there. The effective type is worked out
 * both when the form starts and when the body is built, so a body carries only an offered type.
 * stockMovementProblem has to pass before stockMovementBody is used, because the body does not
 * fail on gaps: a missing id becomes empty text and an unreadable quantity becomes 0.
 */
#include "layouts/panelPage/modules/stock/stockMovementRules.h"

#include "components/panelComponent/rules/panelFormat.h"

#include <cmath>

namespace korvane {

namespace {

// The fallback code must stay an offered row of the table, since stockMovementBody looks up its
// sign there like that of a chosen type.
const QString kOpening = QStringLiteral("OPENING");

// Compares codes exactly, including case. The pointer leads into the static table, so callers may
// keep it, but they must handle null for an unknown code.
const StockMovementTypeInfo *typeInfo(const QString &code)
{
    for (const StockMovementTypeInfo &info : stockMovementTypes()) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

// Empty text is the mark by which the helpers below recognise a record they have to skip.
QString idOf(const Json &record) { return panelValue(jsonMember(record, "id"), QString()); }

// Blank text counts as no choice. Any other id is returned untrimmed, so it still equals the id in
// the record it came from.
std::optional<QString> chosenId(const std::optional<QString> &id)
{
    if (!id || id->trimmed().isEmpty())
        return std::nullopt;
    return id;
}

// Keeps the order of the records and does not merge duplicates. With records A and B and the
// chosen id X, the result is X, A, B, where X carries the unlisted label; with B chosen it is just
// A, B.
std::vector<FormChoice> recordChoices(const std::vector<Json> &records, const QStringList &nameKeys,
                                      const std::optional<QString> &chosen, const QString &unlistedLabel)
{
    std::vector<FormChoice> choices;
    bool chosenListed = false;
    for (const Json &record : records) {
        const QString id = idOf(record);
        if (id.isEmpty())
            continue;
        chosenListed = chosenListed || (chosen && *chosen == id);
        choices.push_back({panelMapValue(record, nameKeys), id});
    }
    // Whether the chosen id is listed is known only after the whole loop, hence the late insert at
    // the front. A blank choice adds no row.
    if (const std::optional<QString> kept = chosenId(chosen); kept && !chosenListed)
        choices.insert(choices.begin(), FormChoice{unlistedLabel.arg(*kept), *kept});
    return choices;
}

// Skips records without an id just as recordChoices does, so the id the form starts with is one
// the dropdown offers.
std::optional<QString> firstId(const std::vector<Json> &records)
{
    for (const Json &record : records) {
        if (const QString id = idOf(record); !id.isEmpty())
            return id;
    }
    return std::nullopt;
}

} // namespace

// Row order is the order in the dropdown. The transfer rows are not offered, yet they stay here so
// that the sign and exit lookups work for their codes too. The static is built once and not
// changed afterwards, which keeps the pointers from typeInfo valid.
const std::vector<StockMovementTypeInfo> &stockMovementTypes()
{
    using S = StockMovementSign;
    static const std::vector<StockMovementTypeInfo> types = {
        {QStringLiteral("OPENING"), QStringLiteral("Açılış"), S::Entry, true},
        {QStringLiteral("PURCHASE"), QStringLiteral("Alış / Stok Girişi"), S::Entry, true},
        {QStringLiteral("SALE"), QStringLiteral("Satış / Stok Çıkışı"), S::Exit, true},
        {QStringLiteral("RETURN_IN"), QStringLiteral("İade Giriş"), S::Entry, true},
        {QStringLiteral("RETURN_OUT"), QStringLiteral("İade Çıkış"), S::Exit, true},
        {QStringLiteral("ADJUSTMENT"), QStringLiteral("Düzeltme"), S::AsTyped, true},
        {QStringLiteral("PRODUCTION_IN"), QStringLiteral("Üretim Giriş"), S::Entry, true},
        {QStringLiteral("PRODUCTION_OUT"), QStringLiteral("Üretim Çıkış"), S::Exit, true},
        {QStringLiteral("TRANSFER_IN"), QString(), S::Entry, false},
        {QStringLiteral("TRANSFER_OUT"), QString(), S::Exit, false},
    };
    return types;
}

std::vector<FormChoice> stockMovementTypeChoices()
{
    std::vector<FormChoice> choices;
    for (const StockMovementTypeInfo &info : stockMovementTypes()) {
        if (info.offered)
            choices.push_back({info.label, info.code});
    }
    return choices;
}

// Being in the table is not enough: a preset of TRANSFER_IN is known but not offered, so it
// becomes OPENING as an unknown code would.
QString stockMovementEffectiveType(const std::optional<QString> &chosen)
{
    if (!chosen)
        return kOpening;
    const StockMovementTypeInfo *info = typeInfo(*chosen);
    return info && info->offered ? info->code : kOpening;
}

bool stockMovementIsExit(const QString &type)
{
    const StockMovementTypeInfo *info = typeInfo(type);
    return info && info->sign == StockMovementSign::Exit;
}

QString stockMovementHint(const QString &type)
{
    if (stockMovementIsExit(type))
        return QStringLiteral("Çıkış hareketlerinde miktarı pozitif yazabilirsiniz; Korvane API için otomatik eksiye "
                              "çevrilir.");
    return QStringLiteral("Giriş hareketlerinde miktarı pozitif girin.");
}

// Taking the absolute value first means a minus typed by the user is not applied twice: SALE gives
// -5 for both 5 and -5, PURCHASE gives 5 for both, and ADJUSTMENT keeps -5 as -5.
double stockMovementSignedQuantity(const QString &type, double typed)
{
    const StockMovementTypeInfo *info = typeInfo(type);
    if (!info)
        return typed;
    switch (info->sign) {
    case StockMovementSign::Entry:
        return std::fabs(typed);
    case StockMovementSign::Exit:
        return -std::fabs(typed);
    case StockMovementSign::AsTyped:
        return typed;
    }
    return typed;
}

std::vector<FormChoice> stockMovementProductChoices(const std::vector<Json> &products,
                                                    const std::optional<QString> &chosen)
{
    return recordChoices(products, {QStringLiteral("productName"), QStringLiteral("name")}, chosen,
                         QStringLiteral("Listede olmayan ürün (%1)"));
}

std::vector<FormChoice> stockMovementWarehouseChoices(const std::vector<Json> &warehouses,
                                                      const std::optional<QString> &chosen)
{
    return recordChoices(warehouses, {QStringLiteral("name"), QStringLiteral("warehouseName")}, chosen,
                         QStringLiteral("Listede olmayan depo (%1)"));
}

// A preset id is not looked up in the lists; if it is absent there, the choice functions add it at
// the top. Quantity, cost and note keep the defaults of the struct.
StockMovementForm stockMovementInitialForm(const StockMovementPresets &presets, const std::vector<Json> &products,
                                           const std::vector<Json> &warehouses)
{
    StockMovementForm form;
    form.productId = chosenId(presets.productId);
    if (!form.productId)
        form.productId = firstId(products);
    form.warehouseId = chosenId(presets.warehouseId);
    if (!form.warehouseId)
        form.warehouseId = firstId(warehouses);
    form.movementType = stockMovementEffectiveType(presets.movementType);
    return form;
}

// Reports one problem at a time, in a fixed order: missing data, then the quantity, then the cost.
std::optional<FormWarning> stockMovementProblem(const StockMovementForm &form)
{
    const QString typed = form.quantity.trimmed();
    const std::optional<double> quantity = panelReadTypedNumber(typed);
    // Separates text that cannot be read from no text at all. With both ids chosen, an empty field
    // or "0" gives the missing-data warning, while "abc" gets the warning about the quantity.
    const bool unreadable = !typed.isEmpty() && !quantity;
    if (!chosenId(form.productId) || !chosenId(form.warehouseId) || (!unreadable && (!quantity || *quantity == 0)))
        return FormWarning{QStringLiteral("Eksik Bilgi"),
                           QStringLiteral("Ürün, depo ve sıfırdan farklı miktar zorunludur.")};
    if (unreadable)
        return FormWarning{QStringLiteral("Miktarı Kontrol Edin"), panelTypedNumberRefusal()};
    if (panelTypedNumberRefused(form.unitCost))
        return FormWarning{QStringLiteral("Birim Maliyeti Kontrol Edin"), panelTypedNumberRefusal()};
    return std::nullopt;
}

Json stockMovementBody(const StockMovementForm &form)
{
    // Resolved once and used for both the type and the sign, so the two cannot disagree: SALE with
    // "3" typed sends a quantityDelta of -3.
    const QString type = stockMovementEffectiveType(form.movementType);
    Json body = Json::object();
    body["warehouseId"] = toStd(form.warehouseId.value_or(QString()));
    body["productId"] = toStd(form.productId.value_or(QString()));
    body["movementType"] = toStd(type);
    body["quantityDelta"] = stockMovementSignedQuantity(type, panelReadTypedNumber(form.quantity).value_or(0));
    // Left blank, the cost is left out. One typed is refused unless it reads; were it sent
    // unread, the server would get no cost rather than a guessed one.
    if (const QString cost = form.unitCost.trimmed(); !cost.isEmpty()) {
        const std::optional<double> value = panelReadTypedNumber(cost);
        body["unitCost"] = value ? Json(*value) : Json(nullptr);
    }
    if (const QString note = form.note.trimmed(); !note.isEmpty())
        body["note"] = toStd(note);
    return body;
}

} // namespace korvane
