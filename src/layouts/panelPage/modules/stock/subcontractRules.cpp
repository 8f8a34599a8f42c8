/*
 * Turns subcontract operation records into the texts, rows and offers the list and detail show,
 * and turns typed forms back into the Json that is sent. Nothing here keeps state or touches a
 * widget: each function reads its arguments and returns a new value. The checks belong before the
 * builders, subcontractDraftProblem before subcontractCreateBody and subcontractReceiveFault
 * before subcontractReceiptItems, because the builders replace or skip what does not read instead
 * of reporting it. A receipt uses one row type both ways: subcontractReceiveRows fills the rows,
 * and the same type carries the typed texts back.
 */
#include "layouts/panelPage/modules/stock/subcontractRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <QStringList>

#include <map>

namespace korvane {

namespace {

// The first of two keys that is present (the server writes either spelling).
const Json &firstOf(const Json &record, const char *key, const char *other)
{
    // An explicit null under the first key counts as missing, so the other spelling still gets its
    // turn. The result is a reference and not a copy, so use it only while the record lives.
    const Json &value = jsonMember(record, key);
    return value.is_null() ? jsonMember(record, other) : value;
}

// A stored quantity: a number or a numeric text; 0 when missing or unreadable.
double quantityOf(const Json &value) { return panelReadNumber(value).value_or(0); }

// A member's text as stored ("" when missing); a member of what is not a map is missing too.
QString fieldText(const Json &record, const char *key) { return toQString(jsonText(jsonMember(record, key))); }

// A form's number: blank takes the fallback, an unreadable text is none.
std::optional<double> typedOr(const QString &typed, double fallback)
{
    // Keeping blank apart from unreadable is the point: with fallback 20, "" gives 20 while "abc"
    // gives no value, which lets subcontractDraftProblem refuse the second and accept the first.
    if (typed.trimmed().isEmpty())
        return fallback;
    return panelReadTypedNumber(typed);
}

} // namespace

// ---- List ----

std::vector<FormChoice> subcontractStatusChoices()
{
    // The labels come from the same function that words a card's status, so the filter and the
    // cards name a status alike.
    return codeFilterChoices(QStringLiteral("Tüm Durumlar"),
                             {"DRAFT", "MATERIAL_SENT", "IN_PROGRESS", "PARTIAL", "COMPLETED", "CANCELLED", "ARCHIVED"},
                             &subcontractStatusText);
}

SubcontractCardTexts subcontractCardTexts(const Json &record)
{
    SubcontractCardTexts texts;
    texts.id = fieldText(record, "id");
    // An id made only of spaces becomes "", so callers can test for emptiness alone. A usable id
    // keeps its stored form, untrimmed.
    if (texts.id.trimmed().isEmpty())
        texts.id.clear();
    texts.title = panelValue(jsonMember(record, "code")) + QStringLiteral(" • ")
                  + panelValue(jsonMember(record, "title"), QStringLiteral("Fason Operasyon"));
    // Reads the `name` inside a nested map. When the map itself is missing, the inner lookup finds
    // nothing either and the fallback stands in, so each part of the route has a text.
    const auto nameIn = [&](const char *key, const QString &fallback) {
        return panelValue(jsonMember(jsonMember(record, key), "name"), fallback);
    };
    texts.route = nameIn("supplier", QStringLiteral("Tedarikçi")) + QStringLiteral(" • ")
                  + nameIn("sourceWarehouse", QStringLiteral("Kaynak Depo")) + QStringLiteral(" → ")
                  + nameIn("targetWarehouse", QStringLiteral("Hedef Depo"));
    texts.charge = QStringLiteral("Hizmet: ")
                   + panelMoney(jsonMember(record, "serviceAmount"),
                                panelValue(jsonMember(record, "currencyCode"), QStringLiteral("TRY")))
                   + QStringLiteral(" • KDV %") + panelNumber(jsonMember(record, "vatRate"));
    texts.status = subcontractStatusText(jsonMember(record, "status"));
    return texts;
}

// ---- Stock check ----

std::vector<SubcontractStockRow> subcontractStockRows(const Json &check)
{
    std::vector<SubcontractStockRow> rows;
    const Json &lines = jsonMember(check, "lines");
    // A check without a list of lines gives no rows rather than an error.
    if (!lines.is_array())
        return rows;
    // `enough` is true only for a boolean true. A missing flag or the text "true" compares unequal
    // and marks the line as short, so a doubtful answer never looks like sufficient stock.
    for (const Json &line : lines)
        rows.push_back({panelValue(jsonMember(line, "productName"), QStringLiteral("Malzeme")),
                        QStringLiteral("Mevcut: ") + panelNumber(jsonMember(line, "quantity"))
                            + QStringLiteral(" • Rezerve: ") + panelNumber(jsonMember(line, "reservedQuantity"))
                            + QStringLiteral(" • Kullanılabilir: ") + panelNumber(jsonMember(line, "availableQuantity"))
                            + QStringLiteral(" • Gönderilecek: ") + panelNumber(jsonMember(line, "required")),
                        jsonMember(line, "enough") == Json(true)});
    return rows;
}

// ---- Detail ----

SubcontractDetailTexts subcontractDetailTexts(const Json &record)
{
    SubcontractDetailTexts texts;
    // The raw code is kept beside its label, because decisions compare exact codes and the label
    // is only for reading.
    texts.status = fieldText(record, "status");
    texts.title =
        panelValue(jsonMember(record, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(record, "title"));
    // Built from the text already read, so a missing status reaches the label function as "" and
    // not as null.
    texts.statusLabel = subcontractStatusText(Json(toStd(texts.status)));
    const Json &materials = jsonMember(record, "materials");
    // Materials and outputs are read independently: one list that is missing or not an array stays
    // empty without affecting the other.
    if (materials.is_array())
        for (const Json &m : materials) {
            texts.materials.push_back(
                {panelValue(jsonMember(m, "productName"), QStringLiteral("Malzeme")),
                 QStringLiteral("Gönderilecek: ") + panelNumber(firstOf(m, "quantitySent", "quantity_sent"))
                     + QStringLiteral(" • İade: ") + panelNumber(firstOf(m, "quantityReturned", "quantity_returned"))});
        }
    const Json &outputs = jsonMember(record, "outputs");
    if (outputs.is_array())
        for (const Json &o : outputs) {
            texts.outputs.push_back({panelValue(jsonMember(o, "productName"), QStringLiteral("Çıktı")),
                                     QStringLiteral("Beklenen: ")
                                         + panelNumber(firstOf(o, "quantityExpected", "quantity_expected"))
                                         + QStringLiteral(" • Alınan: ")
                                         + panelNumber(firstOf(o, "quantityReceived", "quantity_received"))});
        }
    return texts;
}

// Posting separates sending from receiving. DRAFT without a posting offers the stock section and
// sending; DRAFT with materials POSTED offers the stock section and receiving; COMPLETED with
// materials POSTED offers nothing. Receiving tests for the closed states rather than listing the
// open ones, so a status not named here can still be received once posted.
SubcontractDetailOffer subcontractDetailOffer(const Json &record, bool canManage)
{
    SubcontractDetailOffer offer;
    if (!canManage)
        return offer;
    // Exact codes: a "draft" in lower case is not a draft the server would send from.
    const std::string status = jsonText(jsonMember(record, "status"));
    // Without a `materialPosting` map the text is "" and the operation counts as not posted.
    const bool posted = jsonText(jsonMember(jsonMember(record, "materialPosting"), "status")) == "POSTED";
    offer.stockSection = status == "DRAFT";
    offer.send = status == "DRAFT" && !posted;
    offer.receive = posted && status != "COMPLETED" && status != "CANCELLED" && status != "ARCHIVED";
    return offer;
}

bool subcontractSendEnabled(bool checking, bool sending, const std::optional<Json> &check)
{
    // `check` has to be tested before it is dereferenced, since it is empty until a result exists.
    // A result without a boolean true in `enough` keeps the button disabled.
    return !checking && !sending && check && jsonMember(*check, "enough") == Json(true);
}

// ---- Receipt ----

std::vector<SubcontractReceiveRow> subcontractReceiveRows(const Json &record)
{
    std::vector<SubcontractReceiveRow> rows;
    const Json &outputs = jsonMember(record, "outputs");
    if (!outputs.is_array())
        return rows;
    // Every output gets a row, even one already received in full, so a row's index is also the
    // output's index in the record.
    for (const Json &o : outputs) {
        // With 10 expected and 4 received, 6 is left. A missing figure counts as 0, so an output
        // with nothing received yet offers its whole expected quantity.
        const double left = quantityOf(firstOf(o, "quantityExpected", "quantity_expected"))
                            - quantityOf(firstOf(o, "quantityReceived", "quantity_received"));
        const Json &cost = firstOf(o, "unitCost", "unit_cost");
        rows.push_back({fieldText(o, "productId"), panelValue(jsonMember(o, "productName"), QStringLiteral("Çıktı")),
                        productionRemainderText(left), panelTypedNumberText(cost)});
    }
    return rows;
}

Json subcontractReceiptItems(const std::vector<SubcontractReceiveRow> &typed)
{
    Json items = Json::array();
    for (const SubcontractReceiveRow &row : typed) {
        // An unreadable quantity becomes 0 here and its row is dropped silently, which is why
        // subcontractReceiveFault has to refuse it first.
        const double quantity = panelReadTypedNumber(row.quantity).value_or(0);
        // Written as a negated comparison so that a value that is not a number is skipped too,
        // along with 0 and negatives.
        if (!(quantity > 0))
            continue;
        Json item = Json::object();
        item["productId"] = toStd(row.productId);
        item["quantity"] = quantity;
        // A blank cost stays apart from a typed 0: blank is sent as null, meaning no cost was
        // given, and 0 is sent as a number.
        const std::optional<double> cost = row.unitCost.trimmed().isEmpty() ? std::nullopt
                                                                            : panelReadTypedNumber(row.unitCost);
        item["unitCost"] = cost ? Json(*cost) : Json(nullptr);
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<SubcontractReceiveFault> subcontractReceiveFault(const std::vector<SubcontractReceiveRow> &typed)
{
    // Within a row the quantity is tested before the cost, and an earlier row wins over a later
    // one. A bad cost in row 0 and a bad quantity in row 1 give {0, true}.
    for (int i = 0; i < int(typed.size()); ++i) {
        if (panelTypedNumberRefused(typed[size_t(i)].quantity))
            return SubcontractReceiveFault{i, false};
        if (panelTypedNumberRefused(typed[size_t(i)].unitCost))
            return SubcontractReceiveFault{i, true};
    }
    return std::nullopt;
}

// ---- New operation ----

std::vector<FormChoice> subcontractSupplierChoices(JsonRows accounts)
{
    std::vector<FormChoice> choices;
    for (const Json &account : accounts) {
        // Trimmed before the emptiness test, so an `accountType` of spaces falls through to
        // `type`. With `accountType` " " and `type` "both", the account is compared as BOTH and
        // kept.
        QString type = fieldText(account, "accountType").trimmed();
        if (type.isEmpty())
            type = fieldText(account, "type").trimmed();
        type = panelUpper(type);
        if (type != QLatin1String("SUPPLIER") && type != QLatin1String("BOTH"))
            continue;
        // An account without an id is left out, because choosing it could not name a supplier in
        // the body.
        const QString id = routeRecordId(account);
        if (!id.isEmpty())
            choices.push_back({erpAccountDisplayName(account), id});
    }
    return choices;
}

std::vector<FormChoice> subcontractWarehouseChoices(const std::vector<Json> &warehouses)
{
    std::vector<FormChoice> choices;
    // Entries without an id are skipped, whatever their name.
    for (const Json &warehouse : warehouses)
        if (const QString id = routeRecordId(warehouse); !id.isEmpty())
            choices.push_back({panelValue(jsonMember(warehouse, "name"), QStringLiteral("Depo")), id});
    return choices;
}

std::vector<FormChoice> subcontractWorkOrderChoices(const std::vector<Json> &workOrders)
{
    // The entry without a value comes first and is there even when no work order is held, so the
    // link stays optional. Unlike the other ids, subcontractDraftProblem does not ask for this
    // one.
    std::vector<FormChoice> choices{{QStringLiteral("Bağlama"), std::nullopt}};
    for (const Json &order : workOrders)
        if (const QString id = routeRecordId(order); !id.isEmpty())
            choices.push_back(
                {panelValue(jsonMember(order, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(order, "title")),
                 id});
    return choices;
}

std::vector<FormChoice> subcontractProductChoices(const std::vector<Json> &products)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products)
        if (const QString id = routeRecordId(product); !id.isEmpty())
            choices.push_back({panelValue(jsonMember(product, "productName"), QStringLiteral("Ürün")), id});
    return choices;
}

std::optional<SubcontractDraftProblem> subcontractDraftProblem(const SubcontractDraft &draft)
{
    using Field = SubcontractDraftProblem::Field;
    // Unreadable and blank quantities both become 0, so both are caught below as not above 0.
    const double material = panelReadTypedNumber(draft.materialQuantity).value_or(0);
    const double expected = panelReadTypedNumber(draft.expectedQuantity).value_or(0);
    // The chain stops at the first field in question, so its order decides which field is
    // reported. With both code and supplier missing, the result is Code.
    std::optional<Field> missing;
    if (draft.code.trimmed().isEmpty())
        missing = Field::Code;
    else if (draft.title.trimmed().isEmpty())
        missing = Field::Title;
    else if (!idChosen(draft.supplierId))
        missing = Field::Supplier;
    else if (!idChosen(draft.sourceWarehouseId))
        missing = Field::Source;
    else if (!idChosen(draft.targetWarehouseId))
        missing = Field::Target;
    else if (!idChosen(draft.materialProductId))
        missing = Field::Material;
    else if (!(material > 0))
        missing = Field::MaterialQuantity;
    else if (!idChosen(draft.outputProductId))
        missing = Field::Output;
    else if (!(expected > 0))
        missing = Field::Expected;
    if (missing) {
        // Only the two quantities can be wrong through what was typed, so only their text is
        // handed to the message helper; the other fields pass an empty one.
        const QString typed = *missing == Field::MaterialQuantity ? draft.materialQuantity
                              : *missing == Field::Expected       ? draft.expectedQuantity
                                                                  : QString();
        return SubcontractDraftProblem{
            *missing, QStringLiteral("Eksik Bilgi"),
            panelTypedNumberMessage(typed,
                                    QStringLiteral("Tedarikçi, depolar, malzeme, çıktı ve miktarlar zorunludur."))};
    }
    // Blank passes through its fallback, so only typed text that does not read fails. The amount
    // is judged first: if both are unreadable, the problem points to Amount.
    const bool amountReads = typedOr(draft.serviceAmount, 0).has_value();
    if (!amountReads || !typedOr(draft.vatRate, 20))
        return SubcontractDraftProblem{amountReads ? Field::Vat : Field::Amount, QStringLiteral("Tutarı Kontrol Edin"),
                                       QStringLiteral("Hizmet tutarı ve KDV oranı sayı olmalıdır.")};
    return std::nullopt;
}

Json subcontractCreateBody(const SubcontractDraft &draft, const QString &currencyCode)
{
    // One unit serves both the material and the output, as the draft holds a single unit text.
    const QString unit = draft.unit.trimmed().isEmpty() ? QStringLiteral("Adet") : draft.unit.trimmed();
    Json body = Json::object();
    body["supplierAccountId"] = chosenIdOrNull(draft.supplierId);
    body["workOrderId"] = chosenIdOrNull(draft.workOrderId);
    body["sourceWarehouseId"] = chosenIdOrNull(draft.sourceWarehouseId);
    body["targetWarehouseId"] = chosenIdOrNull(draft.targetWarehouseId);
    body["code"] = toStd(draft.code.trimmed());
    body["title"] = toStd(draft.title.trimmed());
    body["currencyCode"] = toStd(currencyCode);
    // After subcontractDraftProblem has passed, the outer fallbacks no longer matter; they only
    // keep an unchecked draft from reading an empty optional.
    body["serviceAmount"] = typedOr(draft.serviceAmount, 0).value_or(0);
    body["vatRate"] = typedOr(draft.vatRate, 20).value_or(20);
    Json material = Json::object();
    material["productId"] = chosenIdOrNull(draft.materialProductId);
    material["quantitySent"] = panelReadTypedNumber(draft.materialQuantity).value_or(0);
    material["unitCode"] = toStd(unit);
    // The body takes lists, while the form holds one material and one output, so each list has
    // exactly one element.
    body["materials"] = Json::array({std::move(material)});
    Json output = Json::object();
    output["productId"] = chosenIdOrNull(draft.outputProductId);
    output["quantityExpected"] = panelReadTypedNumber(draft.expectedQuantity).value_or(0);
    output["unitCode"] = toStd(unit);
    body["outputs"] = Json::array({std::move(output)});
    return body;
}

} // namespace korvane
