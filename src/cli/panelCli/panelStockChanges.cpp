// Stock movements and transfers. Kept offline, they are applied to this computer's stock lists at
// once: the movement rows go first into the movements and the balances move, so the stock screens
// show the change until the outbox is delivered and the lists are read again.
#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelPaths.h"
#include "services/offline/offlineEffects.h"
#include "services/offline/offlineSyncHelpers.h"

namespace korvane {

namespace {

QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))); }

// The outbox row a queued answer stands for; "" when it names none.
QString queuedMutationId(const ApiResult &result)
{
    return toQString(jsonText(jsonMember(result.data(), "localMutationId")));
}

// The balance row of a pair: the one that names the product as the change does, else the one
// that names a product created here by its other identifier (its local one, or the server's once
// the creation was delivered), known by its code: the lists are read at different times, and a
// pair shown under both names would be counted twice.
Json *balanceRowOf(std::vector<Json> &rows, const QString &warehouseId, const QString &productId,
                   const QString &productCode)
{
    Json *byCode = nullptr;
    for (Json &row : rows) {
        if (!row.is_object() || toQString(jsonText(jsonMember(row, "warehouseId"))) != warehouseId)
            continue;
        const QString named = toQString(jsonText(jsonMember(row, "productId")));
        if (named == productId)
            return &row;
        if (!byCode && !productCode.isEmpty() && (isOfflineLocalEntityId(productId) || isOfflineLocalEntityId(named))
            && toQString(jsonText(jsonMember(row, "productCode"))) == productCode)
            byCode = &row;
    }
    return byCode;
}

// A record missing from its list reads as an empty one: every copied value is then null.
Json entityOr(const std::optional<Json> &found) { return found ? *found : Json::object(); }

void startStockReloads(WorkspaceCore &panel)
{
    panel.loadStockBalances();
    panel.loadStockMovements();
    panel.loadDashboard();
}

Json transferRow(const QString &id, const QString &warehouseId, const Json &warehouse, const QString &productId,
                 const Json &product, const char *movementType, double quantityDelta,
                 const std::optional<double> &unitCost, const QString &externalReference, const QString &note,
                 const QString &createdAt)
{
    Json row = Json::object();
    row["id"] = toStd(id);
    row["warehouseId"] = toStd(warehouseId);
    row["warehouseCode"] = jsonMember(warehouse, "code");
    row["warehouseName"] = jsonMember(warehouse, "name");
    row["productId"] = toStd(productId);
    row["productCode"] = jsonMember(product, "productCode");
    row["productName"] = jsonMember(product, "productName");
    row["movementType"] = movementType;
    row["quantityDelta"] = quantityDelta;
    row["unitCost"] = unitCost ? Json(*unitCost) : Json(nullptr);
    row["externalReference"] = toStd(externalReference);
    row["note"] = toStd(note);
    row["createdAt"] = toStd(createdAt);
    row["_offlinePending"] = true;
    return row;
}

} // namespace

QCoro::Task<bool> WorkspaceCore::createStockMovement(Json body)
{
    PanelChange change;
    change.path = companyPath(currentCompanyId(), {QStringLiteral("stock"), QStringLiteral("movements")});
    change.body = body;
    change.successTitle = QStringLiteral("Stok Hareketi Kaydedildi");
    change.successText = QStringLiteral("Stok hareketi kaydedildi.");
    change.answerMessageFirst = true;
    change.reload = [this] { startStockReloads(*this); };
    change.queuedTitle = QStringLiteral("Stok Hareketi Yerelde Kaydedildi");
    change.queuedText = QStringLiteral("Stok hareketi bu bilgisayarda işlendi. İnternet geldiğinde aynı "
                                       "Idempotency-Key ile merkezi Korvane veritabanına aktarılacak.");
    change.keepLocally = [this, body](const ApiResult &result) {
        _applyOfflineStockMovement(body, result);
        _persistOfflineStockSnapshots();
    };
    co_return co_await sendPanelChange(*this, std::move(change));
}

QCoro::Task<bool> WorkspaceCore::createStockTransfer(QString externalReference, QString note, QString productId,
                                                     QString sourceWarehouseId, QString targetWarehouseId,
                                                     double quantity, std::optional<double> unitCost)
{
    PanelChange change;
    change.path = companyPath(currentCompanyId(), {QStringLiteral("stock"), QStringLiteral("transfers")});
    change.body["sourceWarehouseId"] = toStd(sourceWarehouseId);
    change.body["targetWarehouseId"] = toStd(targetWarehouseId);
    change.body["productId"] = toStd(productId);
    change.body["quantity"] = quantity;
    if (unitCost)
        change.body["unitCost"] = *unitCost;
    if (!externalReference.trimmed().isEmpty())
        change.body["externalReference"] = toStd(externalReference.trimmed());
    if (!note.trimmed().isEmpty())
        change.body["note"] = toStd(note.trimmed());
    change.successTitle = QStringLiteral("Depo Transferi Tamamlandı");
    change.successText = QStringLiteral("Stok hedef depoya aktarıldı.");
    change.answerMessageFirst = true;
    change.reload = [this] { startStockReloads(*this); };
    change.queuedTitle = QStringLiteral("Depo Transferi Yerelde Kaydedildi");
    change.queuedText = QStringLiteral("Transfer bu bilgisayardaki stok kopyasına işlendi ve internet geldiğinde "
                                       "merkezi Korvane veritabanına aktarılacak.");
    change.keepLocally = [=, this](const ApiResult &result) {
        const QString mutationId = queuedMutationId(result);
        _adjustOfflineStockBalance(sourceWarehouseId, productId, -quantity, mutationId);
        _adjustOfflineStockBalance(targetWarehouseId, productId, quantity, mutationId);
        const Json source = entityOr(_findLocalEntity(warehouses, sourceWarehouseId));
        const Json target = entityOr(_findLocalEntity(warehouses, targetWarehouseId));
        const Json product = entityOr(_findLocalEntity(products, productId));
        const QString localId = _offlineLocalId(result);
        const QString now = offlineNow(); // one time for both rows
        // The rows carry what the user typed, untrimmed; only the request drops blank texts.
        std::vector<Json> rows = stockMovements.get();
        rows.insert(rows.begin(),
                    {transferRow(localId + QStringLiteral(":out"), sourceWarehouseId, source, productId, product,
                                 "TRANSFER_OUT", -quantity, unitCost, externalReference, note, now),
                     transferRow(localId + QStringLiteral(":in"), targetWarehouseId, target, productId, product,
                                 "TRANSFER_IN", quantity, unitCost, externalReference, note, now)});
        stockMovements.assign(std::move(rows));
        _persistOfflineStockSnapshots();
    };
    co_return co_await sendPanelChange(*this, std::move(change));
}

void WorkspaceCore::_applyOfflineStockMovement(const Json &body, const ApiResult &result)
{
    const QString warehouseId = toQString(jsonText(jsonMember(body, "warehouseId")));
    const QString productId = toQString(jsonText(jsonMember(body, "productId")));
    const Json warehouse = entityOr(_findLocalEntity(warehouses, warehouseId));
    const Json product = entityOr(_findLocalEntity(products, productId));
    const double change = _numberValue(jsonMember(body, "quantityDelta"));

    Json row = _pendingLocalRecord(body, result);
    row["warehouseCode"] = jsonMember(warehouse, "code");
    row["warehouseName"] = jsonMember(warehouse, "name");
    row["productCode"] = jsonMember(product, "productCode");
    row["productName"] = jsonMember(product, "productName");
    std::vector<Json> rows = stockMovements.get();
    rows.insert(rows.begin(), std::move(row));
    stockMovements.assign(std::move(rows));

    _adjustOfflineStockBalance(warehouseId, productId, change, queuedMutationId(result));
}

void WorkspaceCore::_adjustOfflineStockBalance(const QString &warehouseId, const QString &productId, double change,
                                               const QString &mutationId)
{
    std::vector<Json> rows = stockBalances.get();
    const Json product = entityOr(_findLocalEntity(products, productId));
    if (Json *found =
            balanceRowOf(rows, warehouseId, productId, toQString(jsonText(jsonMember(product, "productCode"))))) {
        // A read of the stored lists that ended after the change was kept has laid it already.
        if (!mutationId.isEmpty() && offlineEffectAlreadyApplied(*found, OfflineEffect::Stock, mutationId))
            return;
        Json &row = *found;
        const double quantity = _numberValue(jsonMember(row, "quantity"));
        const double reserved = _numberValue(jsonMember(row, "reservedQuantity"));
        row["quantity"] = quantity + change;
        row["availableQuantity"] = quantity + change - reserved;
        row["_offlinePending"] = true;
        row["updatedAt"] = toStd(offlineNow());
        // The row says that it holds the change, so a cached read of the stored list does not add
        // it a second time.
        if (!mutationId.isEmpty())
            noteOfflineEffectApplied(row, OfflineEffect::Stock, mutationId);
        stockBalances.assign(std::move(rows));
        return;
    }

    const Json warehouse = entityOr(_findLocalEntity(warehouses, warehouseId));
    Json created = Json::object();
    created["warehouseId"] = toStd(warehouseId);
    created["warehouseCode"] = jsonMember(warehouse, "code");
    created["warehouseName"] = jsonMember(warehouse, "name");
    created["productId"] = toStd(productId);
    created["productCode"] = jsonMember(product, "productCode");
    created["productName"] = jsonMember(product, "productName");
    created["barcode"] = jsonMember(product, "barcode");
    created["unitCode"] = jsonMember(product, "unitCode");
    created["unitName"] = jsonMember(product, "unitName");
    created["quantity"] = change;
    created["reservedQuantity"] = 0;
    created["availableQuantity"] = change;
    created["_offlinePending"] = true;
    created["updatedAt"] = toStd(offlineNow());
    if (!mutationId.isEmpty())
        noteOfflineEffectApplied(created, OfflineEffect::Stock, mutationId);
    rows.insert(rows.begin(), std::move(created));
    stockBalances.assign(std::move(rows));
}

std::optional<Json> WorkspaceCore::_findLocalEntity(const ObservableList<Json> &list, const QString &id)
{
    return list.findById(id);
}

double WorkspaceCore::_numberValue(const Json &value) { return offlineNumber(value); }

} // namespace korvane
