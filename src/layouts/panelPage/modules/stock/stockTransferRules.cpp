/*
 * Turns the product, warehouse and balance records together with the typed form into dropdown
 * choices, card texts, refusals, the confirmation text and the request of a transfer. The
 * functions keep nothing between calls and filter the given lists again each time, so a result
 * follows the lists as they are at that moment. The cards, the stock check and the confirmation
 * all find their row through stockTransferBalance and read it through stockTransferQuantities,
 * which keeps their figures in agreement. The request is built last and relies on
 * stockTransferProblem having found nothing to refuse.
 */
#include "layouts/panelPage/modules/stock/stockTransferRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "services/offline/offlineEffects.h"

#include <algorithm>

namespace korvane {

namespace {

// Used by isActive both as the fallback for a missing status and as the value compared with, so a
// change here moves both. The comparison comes after panelUpper.
const QString kActive = QStringLiteral("ACTIVE");

// Identifiers are compared as text. Records and balance rows must go through the same
// offlineIdText, or a row would not match its warehouse or product.
QString idOf(const Json &record) { return offlineIdText(jsonMember(record, "id")); }

bool isActive(const Json &record)
{
    const QString status = panelUpper(panelMapValue(record, {QStringLiteral("status")}, kActive));
    return status == kActive;
}

QString warehouseName(const Json &record)
{
    return panelMapValue(record, {QStringLiteral("name"), QStringLiteral("warehouseName")});
}

QString productName(const Json &record)
{
    return panelMapValue(record, {QStringLiteral("productName"), QStringLiteral("name")});
}

// Gives a copy of the first record with this id, so a later duplicate is never seen. Callers pass
// the filtered lists, which means a record that is no longer active counts as not found.
std::optional<Json> byId(const std::vector<Json> &records, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const Json &record : records) {
        if (idOf(record) == *id)
            return record;
    }
    return std::nullopt;
}

// The empty test has to come first, as front() on an empty vector is undefined. An empty id
// becomes nullopt, so that "nothing chosen" has the one form that stockTransferProblem tests for.
std::optional<QString> firstId(const std::vector<Json> &records)
{
    if (records.empty())
        return std::nullopt;
    const QString id = idOf(records.front());
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// A unit text that says something: not blank and not the "-" of a missing value.
std::optional<QString> unitIn(const Json &record)
{
    const QString unit = panelMapValue(record, {QStringLiteral("unitName"), QStringLiteral("unitCode")}, QString());
    // Giving none here, instead of a placeholder text, is what lets stockTransferUnit move on from
    // the row to the product and then to its last word.
    if (unit.isEmpty() || unit == QStringLiteral("-"))
        return std::nullopt;
    return panelUnitName(unit);
}

// The quantities in the cards, the refusal and the confirmation are all formatted here, so the
// same figure reads alike in each.
QString number(double value) { return panelNumber(Json(value)); }

// Serves both warehouse dropdowns: the source passes no exception and gets the whole active list,
// the target passes the chosen source to have it left out.
std::vector<FormChoice> warehouseChoices(const std::vector<Json> &warehouses, const std::optional<QString> &except)
{
    std::vector<FormChoice> choices;
    for (const Json &record : stockTransferWarehouses(warehouses)) {
        const QString id = idOf(record);
        if (id.isEmpty() || (except && *except == id))
            continue;
        choices.push_back({warehouseName(record), id});
    }
    return choices;
}

} // namespace

std::vector<Json> stockTransferProducts(const std::vector<Json> &products)
{
    std::vector<Json> found;
    for (const Json &record : products) {
        // The fallback is an empty text, so a product without a type is left out, while one
        // without a status still passes isActive.
        const QString type =
            panelUpper(panelMapValue(record, {QStringLiteral("productType"), QStringLiteral("type")}, QString()));
        if (type == QStringLiteral("STOCK") && isActive(record))
            found.push_back(record);
    }
    return found;
}

// Keeping the list order matters beyond the dropdown: the initial source and the first target are
// picked by position in this result.
std::vector<Json> stockTransferWarehouses(const std::vector<Json> &warehouses)
{
    std::vector<Json> found;
    std::copy_if(warehouses.begin(), warehouses.end(), std::back_inserter(found), isActive);
    return found;
}

// Counts after filtering, so inactive records do not help: three warehouses of which one is active
// are not enough.
bool stockTransferCanOpen(const std::vector<Json> &products, const std::vector<Json> &warehouses)
{
    return !stockTransferProducts(products).empty() && stockTransferWarehouses(warehouses).size() >= 2;
}

FormWarning stockTransferNotReadyWarning()
{
    return {QStringLiteral("Transfer İçin Hazırlık Gerekli"),
            QStringLiteral("Depolar arası transfer için en az bir stok ürünü ve iki aktif depo gereklidir.")};
}

// Searches from the start of the list, not from the source onwards. With A, B and C active, source
// A gives B, but source C gives A. Without a source the first active warehouse that has an id is
// taken.
std::optional<QString> stockTransferFirstTarget(const std::vector<Json> &warehouses,
                                                const std::optional<QString> &source)
{
    for (const Json &record : stockTransferWarehouses(warehouses)) {
        const QString id = idOf(record);
        if (!id.isEmpty() && (!source || *source != id))
            return id;
    }
    return std::nullopt;
}

std::optional<QString> stockTransferTargetAfterSource(const std::vector<Json> &warehouses,
                                                      const std::optional<QString> &source,
                                                      const std::optional<QString> &target)
{
    // Two empty optionals compare equal, so with neither side chosen the target is filled with the
    // first active warehouse. A target that differs from the source is kept, also when the source
    // has been cleared.
    if (target == source)
        return stockTransferFirstTarget(warehouses, source);
    return target;
}

std::vector<FormChoice> stockTransferProductChoices(const std::vector<Json> &products)
{
    std::vector<FormChoice> choices;
    for (const Json &record : stockTransferProducts(products)) {
        const QString id = idOf(record);
        if (id.isEmpty())
            continue;
        const QString code = panelMapValue(record, {QStringLiteral("productCode"), QStringLiteral("code")});
        choices.push_back({code + QStringLiteral(" • ") + productName(record), id});
    }
    return choices;
}

std::vector<FormChoice> stockTransferSourceChoices(const std::vector<Json> &warehouses)
{
    return warehouseChoices(warehouses, std::nullopt);
}

std::vector<FormChoice> stockTransferTargetChoices(const std::vector<Json> &warehouses,
                                                   const std::optional<QString> &source)
{
    return warehouseChoices(warehouses, source);
}

StockTransferForm stockTransferInitialForm(const std::vector<Json> &products, const std::vector<Json> &warehouses)
{
    StockTransferForm form;
    form.productId = firstId(stockTransferProducts(products));
    form.sourceId = firstId(stockTransferWarehouses(warehouses));
    // Depends on sourceId set just above; in the other order the source and the target would start
    // as the same warehouse.
    form.targetId = stockTransferFirstTarget(warehouses, form.sourceId);
    return form;
}

StockTransferQuantities stockTransferQuantities(const std::optional<Json> &row)
{
    StockTransferQuantities quantities;
    if (!row)
        return quantities;
    // A key counts as held when its value is not null, so a quantity of 0 is used as 0 and does
    // not fall through to the next key.
    const auto held = [&](const char *key) { return !jsonMember(*row, key).is_null(); };
    const char *onHandKey = held("quantity") ? "quantity" : held("balance") ? "balance" : "onHand";
    quantities.onHand = offlineNumber(jsonMember(*row, onHandKey));
    quantities.reserved = offlineNumber(jsonMember(*row, "reservedQuantity"));
    // With 10 on hand, 3 reserved and no availableQuantity this gives 7. The difference is not cut
    // at zero: 2 on hand and 5 reserved give -3.
    quantities.available = held("availableQuantity") ? offlineNumber(jsonMember(*row, "availableQuantity"))
                                                     : quantities.onHand - quantities.reserved;
    return quantities;
}

std::optional<Json> stockTransferBalance(const StockTransferLists &lists, const std::optional<QString> &warehouseId,
                                         const std::optional<QString> &productId)
{
    // The warehouse must still be among the active ones; otherwise the answer is none, even if
    // balance rows for it are held.
    const std::optional<Json> warehouse = byId(stockTransferWarehouses(lists.warehouses), warehouseId);
    if (!warehouse || !productId)
        return std::nullopt;
    const QString wanted = idOf(*warehouse);
    // The held rows first: they carry the changes kept on this computer.
    for (const std::vector<Json> *rows : {&lists.balances, &lists.sourceRows}) {
        // Both ids must match, and the first match ends the search. A held row therefore wins over
        // one read for the source, and later duplicates are ignored.
        for (const Json &row : *rows) {
            if (offlineIdText(jsonMember(row, "warehouseId")) == wanted
                && offlineIdText(jsonMember(row, "productId")) == *productId)
                return row;
        }
    }
    return std::nullopt;
}

// False while the product or the source is not chosen, as there is nothing to look up yet. True
// also for a chosen source that is no longer active, because stockTransferBalance finds no row for
// it.
bool stockTransferSourceUnknown(const StockTransferForm &form, const StockTransferLists &lists)
{
    return form.productId && form.sourceId && !stockTransferBalance(lists, form.sourceId, form.productId);
}

QString stockTransferUnit(const std::optional<Json> &row, const StockTransferLists &lists,
                          const std::optional<QString> &productId)
{
    if (row) {
        if (const std::optional<QString> unit = unitIn(*row))
            return *unit;
    }
    // Reached without a row as well as with a row whose unit is blank or "-". The product is
    // looked up among the active stock products.
    if (const std::optional<Json> product = byId(stockTransferProducts(lists.products), productId)) {
        if (const std::optional<QString> unit = unitIn(*product))
            return *unit;
    }
    return QStringLiteral("birim");
}

StockTransferCard stockTransferCard(StockTransferSide side, const StockTransferForm &form,
                                    const StockTransferLists &lists)
{
    const bool source = side == StockTransferSide::Source;
    const std::optional<QString> &warehouseId = source ? form.sourceId : form.targetId;
    const std::optional<Json> row = stockTransferBalance(lists, warehouseId, form.productId);
    // Without a row these are zeros, so the card shows 0 for a balance that is not known.
    // stockTransferProblem and the confirmation test the row itself and do not take that 0 for a
    // real stock.
    const StockTransferQuantities quantities = stockTransferQuantities(row);
    // Carries its own leading space, so the lines below can append it straight to a number.
    const QString unit = u' ' + stockTransferUnit(row, lists, form.productId);

    StockTransferCard card;
    card.label = source ? QStringLiteral("Kaynak Depo") : QStringLiteral("Hedef Depo");
    const std::optional<Json> warehouse = byId(stockTransferWarehouses(lists.warehouses), warehouseId);
    card.warehouseName = warehouse ? warehouseName(*warehouse) : QStringLiteral("Depo seçilmedi");
    card.onHand = number(quantities.onHand) + unit;
    card.reserved = number(quantities.reserved) + unit;
    card.available = number(quantities.available) + unit;
    // Decided on the number before it becomes text; exactly 0 is not positive.
    card.availablePositive = quantities.available > 0;
    const std::optional<double> q = panelReadTypedNumber(form.quantity);
    // With 10 on hand at the source, 2 at the target and 4 typed, both cards estimate 6. Typing 12
    // makes the source show 0, as its estimate stops there, while the target shows 14.
    if (q && *q > 0) {
        // From the quantity on hand: the reserved part still leaves the source with it.
        const double after = source ? std::max(quantities.onHand - *q, 0.0) : quantities.onHand + *q;
        card.estimate = QStringLiteral("Transfer sonrası tahmini stok: ") + number(after) + unit;
    }
    return card;
}

// The order of the tests is also what makes them work: the ids are dereferenced after the first
// test has proved them present, and the stock comparison uses a quantity already known to be
// readable and above zero.
std::optional<FormWarning> stockTransferProblem(const StockTransferForm &form, const StockTransferLists &lists)
{
    if (!form.productId || !form.sourceId || !form.targetId)
        return FormWarning{QStringLiteral("Eksik Bilgi"),
                           QStringLiteral("Ürün, kaynak depo ve hedef depo seçmelisiniz.")};
    if (*form.sourceId == *form.targetId)
        return FormWarning{QStringLiteral("Depoları Kontrol Edin"),
                           QStringLiteral("Kaynak depo ile hedef depo farklı olmalıdır.")};
    const std::optional<double> q = panelReadTypedNumber(form.quantity);
    if (!q || *q <= 0)
        return FormWarning{QStringLiteral("Miktarı Kontrol Edin"),
                           panelTypedNumberMessage(form.quantity,
                                                   QStringLiteral("Transfer miktarı sıfırdan büyük olmalıdır."))};
    // Blank means no cost was given and is accepted, also when it consists of spaces. A typed 0
    // passes too; a negative or unreadable text is refused.
    if (!form.unitCost.trimmed().isEmpty()) {
        const std::optional<double> cost = panelReadTypedNumber(form.unitCost);
        if (!cost || *cost < 0)
            return FormWarning{QStringLiteral("Birim Maliyeti Kontrol Edin"),
                               panelTypedNumberMessage(form.unitCost, QStringLiteral("Birim maliyet boş "
                                                                                     "bırakılabilir veya sıfırdan "
                                                                                     "büyük/eşit olmalıdır."))};
    }
    // Without a row held or read for the source the server's own check decides.
    const std::optional<Json> row = stockTransferBalance(lists, form.sourceId, form.productId);
    if (row) {
        const double available = stockTransferQuantities(row).available;
        // Measured against the available stock, not the stock on hand. With 10 on hand and 4
        // reserved, a transfer of 7 is refused although the card estimates 3 left; exactly 6
        // passes.
        if (*q > available)
            return FormWarning{QStringLiteral("Yetersiz Kullanılabilir Stok"),
                               QStringLiteral("Kaynak depoda ") + number(available) + u' '
                                   + stockTransferUnit(row, lists, form.productId)
                                   + QStringLiteral(" kullanılabilir stok var. ") + number(*q)
                                   + QStringLiteral(" birim transfer edilemez.")};
    }
    return std::nullopt;
}

// A record that cannot be found, or an empty choice, is replaced by a general word such as "Seçili
// ürün", so the text can be built for an incomplete form too.
QString stockTransferConfirmText(const StockTransferForm &form, const StockTransferLists &lists)
{
    const std::optional<Json> product = byId(stockTransferProducts(lists.products), form.productId);
    const std::vector<Json> active = stockTransferWarehouses(lists.warehouses);
    const std::optional<Json> source = byId(active, form.sourceId);
    const std::optional<Json> target = byId(active, form.targetId);
    const std::optional<Json> row = stockTransferBalance(lists, form.sourceId, form.productId);
    const double q = panelReadTypedNumber(form.quantity).value_or(0);
    // Chosen by whether a row exists, not by its number: a row with 0 available is reported as 0,
    // and a missing row as unknown.
    const QString availability =
        row ? QStringLiteral("Kaynak depoda şu anda ") + number(stockTransferQuantities(row).available) + u' '
                  + stockTransferUnit(row, lists, form.productId) + QStringLiteral(" kullanılabilir stok bulunuyor.")
            : QStringLiteral("Kaynak depodaki kullanılabilir stok bilinmiyor; stok yetmezse transfer sunucu tarafından "
                             "engellenir.");
    return (product ? productName(*product) : QStringLiteral("Seçili ürün")) + QStringLiteral(" ürününden ") + number(q)
           + QStringLiteral(" birim ") + (source ? warehouseName(*source) : QStringLiteral("Kaynak depo"))
           + QStringLiteral(" deposundan ") + (target ? warehouseName(*target) : QStringLiteral("Hedef depo"))
           + QStringLiteral(" deposuna aktarılacak. ") + availability
           + QStringLiteral(" Bu işlem iki ayrı stok hareketi oluşturur ve depo bakiyelerini anında "
                            "değiştirir.");
}

// Call after stockTransferProblem has returned none. The fallbacks below avoid reading an empty
// optional, but an unchecked form would give empty ids or a quantity of 0.
StockTransferRequest stockTransferRequest(const StockTransferForm &form)
{
    StockTransferRequest request;
    request.externalReference = form.externalReference;
    request.note = form.note;
    request.productId = form.productId.value_or(QString());
    request.sourceWarehouseId = form.sourceId.value_or(QString());
    request.targetWarehouseId = form.targetId.value_or(QString());
    request.quantity = panelReadTypedNumber(form.quantity).value_or(0);
    // A blank cost leaves unitCost unset, which stays distinct from a typed 0, sent as a cost of
    // 0.
    if (!form.unitCost.trimmed().isEmpty()) {
        // "-0" reads as a negative zero; the server gets a plain 0.
        if (const std::optional<double> cost = panelReadTypedNumber(form.unitCost))
            request.unitCost = *cost + 0.0;
    }
    return request;
}

} // namespace korvane
