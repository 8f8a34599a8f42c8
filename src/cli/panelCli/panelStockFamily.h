#pragma once

#include "cli/panelCli/workspaceFamily.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvane {

class RetrySafeActionKey;

// The stock, production and logistics family of the workspace: the stock and warehouse screens'
// loading, product recipes, work orders and shifts, material usage, subcontracting, quality
// inspections, routes, field service and handheld terminals. Products, stock balances and
// movements and warehouses are core records.
class StockFamily : public WorkspaceFamily
{
    Q_OBJECT
public:
    explicit StockFamily(WorkspaceCore &core);
    ~StockFamily() override;

    void clearCompanyData() override;

    // The stock screen's tab: "products", "recipes", "balances" or "movements".
    Observable<QString> stockTab{QStringLiteral("products")};

    // Product recipes
    ObservableList<Json> productBoms;
    Observable<bool> productBomsLoading{false};
    QString productBomsLoadedKey; // company the recipe list was loaded for

    // Production
    ObservableList<Json> workOrders;
    ObservableList<Json> productionShifts;
    ObservableList<Json> materialUsages;
    ObservableList<Json> subcontracts;
    ObservableList<Json> qualityInspections;
    Observable<bool> productionLoading{false}; // work orders and shifts
    Observable<bool> materialUsagesLoading{false};
    Observable<bool> subcontractsLoading{false};
    Observable<bool> qualityLoading{false};

    // Logistics and field service
    ObservableList<Json> logisticsRoutes;
    Observable<bool> logisticsLoading{false};
    ObservableList<Json> fieldServiceJobs;
    Observable<bool> fieldServiceLoading{false};

    // Handheld terminals
    ObservableList<Json> handheldDevices;
    ObservableList<Json> handheldSessions;
    Observable<bool> handheldLoading{false}; // both lists

    // ---- Loaders (every filter optional; the module loading calls them without any) ----
    // The stock screen's tab after the permission check: "products", "recipes", "balances"
    // or "movements".
    static QString checkedStockTab(const QString &tab, bool productRead, bool stockRead, bool bomRead);
    QCoro::Task<void> loadWorkOrders(QString q = QString(), QString status = QString());
    QCoro::Task<void> loadProductionShifts();
    QCoro::Task<void> loadMaterialUsages(QString usageType = QString(), QString status = QString());
    QCoro::Task<void> loadSubcontracts(QString q = QString(), QString status = QString());
    QCoro::Task<void> loadQualityInspections(QString status = QString(), QString inspectionType = QString());
    QCoro::Task<void> loadLogisticsRoutes(QString status = QString());
    QCoro::Task<void> loadFieldServiceJobs(QString status = QString(), QString priority = QString());
    QCoro::Task<void> loadHandheldDevices();
    QCoro::Task<void> loadHandheldSessions();

    // ---- Work orders and shifts (panelProduction.cpp) ----
    // The work order read fresh; none (after the error notice) when the read failed or the id is
    // blank, an empty map when the answer holds no record.
    QCoro::Task<std::optional<Json>> getWorkOrder(QString workOrderId);
    // Each change below: the success notice, then the work orders (and what else it touched) read
    // again unfiltered, not awaited. Kept offline: the queued notice and the same reads, which the
    // cache answers with the change laid over. True when accepted or kept.
    QCoro::Task<bool> createWorkOrder(Json body);
    // The steps below take `key`, the keys of one user action that the detail or posting dialog
    // keeps across its attempts (each answer settles it); none: new keys for this one call.
    // POST …/work-orders/{id}/{transition} with `{}` ("start", "pause", any name given).
    QCoro::Task<bool> transitionWorkOrder(QString workOrderId, QString transition,
                                          std::shared_ptr<RetrySafeActionKey> key = {});
    // `action` is "start" or "complete"; a blank operation id sends nothing and says nothing.
    QCoro::Task<bool> workOrderOperation(QString workOrderId, QString operationId, QString action,
                                         std::shared_ptr<RetrySafeActionKey> key = {});
    // Asks "Üretim Stoklara İşlensin mi?" first; confirmed, the body goes with
    // `confirmStockPosting` true and `postingKey`, the action key of `key`: only a retry of the
    // same posting carries it again. The balances are read again only with `inventory.stock.read`.
    QCoro::Task<bool> postWorkOrderProduction(QString workOrderId, Json body,
                                              std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> createProductionShift(Json body);

    // ---- Material usage and quality inspections (panelMaterialQuality.cpp) ----
    // Each change below: its success notice, then its list (and the balances, where stock moved
    // and the user reads stock) read again unfiltered, not awaited; kept offline: the queued
    // notice and the same reads, which the cache answers with the change laid over. True when
    // accepted or kept. `key`: the keys of one user action, kept by its dialog across retries
    // (a new action gets new ones once an answer settles it); none: a key of this call's own.
    //
    // Asks "Fire Stoka İşlensin mi?" (a `usageType` of exactly "SCRAP") or "Sarf Stoka İşlensin
    // mi?" first; declined: nothing sent, false.
    QCoro::Task<bool> createMaterialUsage(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // POST …/material-usages/{id}/reverse with `confirmReverse` and the reason trimmed.
    QCoro::Task<bool> reverseMaterialUsage(QString usageId, QString reason,
                                           std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> createQualityInspection(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The inspection read fresh; none (after the error notice) when the read failed or the id is
    // blank, an empty map when the answer holds no record.
    QCoro::Task<std::optional<Json>> getQualityInspection(QString inspectionId);
    QCoro::Task<bool> startQualityInspection(QString inspectionId, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> completeQualityInspection(QString inspectionId, Json body,
                                                std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Subcontracting (panelSubcontracts.cpp) ----
    // The operation read fresh; none (after the error notice) when the read failed, none without
    // a request for a blank id, an empty map when the answer holds no record.
    QCoro::Task<std::optional<Json>> getSubcontract(QString subcontractId);
    // Each change below takes the one change path and reads the operations again without the
    // screen's filters. `key` keeps the keys of one user action across its retries (settled by
    // each answer; the posting and receipt keys go with it); none: new keys for this call. True
    // when accepted or kept.
    QCoro::Task<bool> createSubcontract(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The record read fresh and its materials against every balance page of its source
    // warehouse (subcontractStockCheck); none after the error notice when the record cannot be
    // read or names no source warehouse.
    QCoro::Task<std::optional<Json>> checkSubcontractMaterialStock(QString subcontractId);
    // Checks the stock again (a shortage is told and nothing sent), asks "Fason Malzemeleri
    // Gönderilsin mi?", then posts `confirmStockPosting` and a `postingKey`. The balances are
    // read again only with `inventory.stock.read`.
    QCoro::Task<bool> sendSubcontractMaterials(QString subcontractId, std::shared_ptr<RetrySafeActionKey> key = {});
    // Asks "Fason Ürünler Depoya Alınsın mı?", then posts `confirmStockPosting`, a `receiptKey`
    // and the items as given.
    QCoro::Task<bool> receiveSubcontract(QString subcontractId, Json items,
                                         std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Product recipes (panelProductBoms.cpp) ----
    // Every recipe of the company's active products into `productBoms`, read six products at a
    // time; kept for the company until a forced scan. A product whose read fails adds nothing.
    // Without a company or the product and recipe read rights the list is emptied.
    QCoro::Task<void> loadProductBoms(bool force = false);
    // The product's current recipe. A product that has none ("BOM_NOT_FOUND") answers success
    // with `empty` true and an empty `data`, silently; any other failure is shown and returned.
    QCoro::Task<ApiResult> loadProductBom(QString productId);
    // PATCH the product's recipe when it exists, else POST it with an idempotency key; kept in
    // the outbox while offline (told with the same title). Accepted or kept: the products, the
    // dashboard and the recipes are read again and true comes back.
    QCoro::Task<bool> saveProductBom(Json body, bool exists, QString productId);

    // ---- Delivery routes (panelDeliveryRoutes.cpp) ----
    // The route with its stops read fresh; none (after the error notice) when the read failed,
    // none without a request for a blank id, an empty map when the answer holds no record.
    QCoro::Task<std::optional<Json>> getLogisticsRoute(QString routeId);
    // Each change below takes the one change path and reads the routes again without a status,
    // whatever the screen filters by. `key` keeps the keys of one user action across its retries
    // (settled by each answer); none: new keys for this call. A blank route or stop id sends
    // nothing. True when accepted or kept.
    QCoro::Task<bool> createLogisticsRoute(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // POST …/logistics/routes/{id}/{action} with `body` ("plan", "start", "complete", "archive"
    // with `{}`; "cancel" with its reason).
    QCoro::Task<bool> logisticsRouteAction(QString routeId, QString action, Json body,
                                           std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> addLogisticsStop(QString routeId, Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // `{"note": …}` with the trimmed note, null when blank.
    QCoro::Task<bool> logisticsStopAction(QString routeId, QString stopId, QString action, QString note,
                                          std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Field service (panelFieldService.cpp) ----
    // The job with its tasks and parts read fresh; none (after the error notice) when the read
    // failed, none without a request for a blank id, an empty map when the answer holds no record.
    QCoro::Task<std::optional<Json>> getFieldServiceJob(QString jobId);
    // Each change below takes the one change path; `key` keeps the keys of one user action across
    // its retries (none: new keys for this call). A blank job, task or part id sends nothing.
    // True when accepted or kept. The jobs are read again without filters afterwards, except
    // after a task result, whose detail reads its job itself.
    QCoro::Task<bool> createFieldServiceJob(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // POST …/field-service/jobs/{id}/{action}: "schedule", "dispatch", "arrive", "start",
    // "pause", "resume", "complete", "cancel", "archive"; no body posts `{}`.
    QCoro::Task<bool> fieldServiceAction(QString jobId, QString action, Json body = Json::object(),
                                         std::shared_ptr<RetrySafeActionKey> key = {});
    // `{"status": …, "note": null}`; reloads no list.
    QCoro::Task<bool> completeFieldServiceTask(QString jobId, QString taskId, QString status,
                                               std::shared_ptr<RetrySafeActionKey> key = {});
    // The part-use and reversal bodies go as given (the reason trimmed); the server checks stock.
    // The jobs and, with `inventory.stock.read`, the balances are read again side by side.
    QCoro::Task<bool> useFieldServicePart(QString jobId, Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> reverseFieldServicePart(QString jobId, QString partId, QString reason,
                                              std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Handheld terminals (panelHandheld.cpp) ----
    // Each change below takes the one change path; `key` keeps the keys of one user action across
    // its retries (none: new keys for this call). A blank session or posting id sends nothing.
    // True when accepted or kept. The devices (after a new device) or the sessions are read again
    // afterwards, except after a scan, whose dialog reads its session itself.
    QCoro::Task<bool> createHandheldDevice(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> createHandheldSession(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The session with its scans and postings read fresh; none (after the error notice) when the
    // read failed, none without a request for a blank id, an empty map when the answer holds no
    // record.
    QCoro::Task<std::optional<Json>> getHandheldSession(QString sessionId);
    // `{"barcode": <trimmed>, "quantity": <a real number>, "metadata": {}}`. Two equal scans are
    // two changes: the dialog's busy lock, not the outbox, stops a double Enter.
    QCoro::Task<bool> scanHandheld(QString sessionId, QString barcode, double quantity,
                                   std::shared_ptr<RetrySafeActionKey> key = {});
    // GET …/handheld/barcodes/<barcode trimmed, encoded as a URI component>, with `warehouseId`
    // only when one is given. The answer's `data` (an empty map when it is not one); none after
    // the error notice, and none without a request for a blank barcode.
    QCoro::Task<std::optional<Json>> resolveHandheldBarcode(QString barcode, QString warehouseId = QString());
    // `{"note": null}`, plus `postingKey` for a count (handheldIsCount): the key's action key, so
    // a retry posts once. A count reads the balances again too, with `inventory.stock.read`.
    QCoro::Task<bool> completeHandheldSession(QString sessionId, QString operationType,
                                              std::shared_ptr<RetrySafeActionKey> key = {});
    // POST …/sessions/{id}/{action} ("cancel" or "archive") with `{"reason": <trimmed>}`.
    QCoro::Task<bool> closeHandheldSession(QString sessionId, QString action, QString reason,
                                           std::shared_ptr<RetrySafeActionKey> key = {});
    // Reads the sessions and, with `inventory.stock.read`, the balances again.
    QCoro::Task<bool> reverseHandheldPosting(QString sessionId, QString postingId, QString reason,
                                             std::shared_ptr<RetrySafeActionKey> key = {});

private:
    // Puts this family's module loaders into the core's loader table; run once, by the constructor.
    void registerModuleLoaders();
};

} // namespace korvane
