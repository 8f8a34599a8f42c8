/*
 * Pairs each screen of the area with its descriptor and a loader that turns a StockFamily into one
 * awaitable task. Seven loaders start their reads at once and pass the running tasks to
 * readsWithCore, together with the core lists the screen also needs. The stock and warehouse
 * loaders instead queue callables for awaitInTurn, so a read does not begin until its step is
 * called. Permissions are checked when a loader runs, so one screen can fetch different lists for
 * different users. The tasks carry no value: rows end up in fields of the core and the family,
 * which several modules share.
 */
#pragma once

// The stock area's modules, each described once (moduleDescription.h): production, stock and
// products, material usage, subcontracting, quality, warehouses, logistics, field service and
// handheld terminals. A new module of the area is one more row here.

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/taskGroup.h"

#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace korvane {

// These names must be declared ahead of describeStockModules. Its rows use them as template
// arguments, and as they do not depend on `Add` they are looked up where the template is written,
// not where it is called.
KORVANE_DECLARE_MODULE_SCREEN(ProductionModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(StockModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(MaterialUsageModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(SubcontractModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(QualityModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(WarehouseModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(LogisticsModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(FieldServiceModule, StockFamily)
KORVANE_DECLARE_MODULE_SCREEN(HandheldModule, StockFamily)

// Hands each module of the area to `add`, in no particular order (the sidebar follows `place`).
template <typename Add>
void describeStockModules(Add &&add)
{
    using CoreRead = WorkspaceCore::CoreRead;
    // The `template` keyword is needed because the type of `add` depends on a template parameter;
    // without it the `<` would be parsed as a comparison. The loader captures nothing and works
    // from the family it is handed, so a row holds no pointer to a family or a core.
    add.template module<ProductionModule>({130,
                                           "isemri",
                                           "İş Emri & Vardiya Takibi",
                                           "Operasyon & Üretim",
                                           "İş emirleri, vardiyalar, operasyon adımları ve üretim stok kayıtları.",
                                           "precision_manufacturing_outlined",
                                           {"production.workorder.read"},
                                           false,
                                           "Korvane V1.0.4",
                                           nullptr,
                                           "ProductionModule",
                                           false},
                                          [](StockFamily &f) {
                                              // A QCoro task runs from the call up to its first
                                              // suspension, so both reads below are under way
                                              // before readsWithCore is reached, and neither waits
                                              // for the other.
                                              std::vector<QCoro::Task<void>> reads;
                                              reads.push_back(f.loadWorkOrders());
                                              reads.push_back(f.loadProductionShifts());
                                              // Tasks can be moved but not copied, hence the
                                              // std::move; `reads` must not be used after it. Each
                                              // core list has its own read permission, so a user
                                              // who may not read branches still gets work orders
                                              // and shifts.
                                              return readsWithCore(f.core(), std::move(reads),
                                                                   {CoreRead::Products, CoreRead::Warehouses,
                                                                    CoreRead::Branches});
                                          });
    // Products, stock and warehouses are core records; their screens are this family's.
    add.template module<StockModule>(
        {140,
         "stok",
         "Stok & Ürün Yönetimi",
         "Operasyon & Üretim",
         "Ürünler, stok bakiyeleri, hareketler, depolar arası transfer ve ürün reçeteleri.",
         "inventory_2_outlined",
         {"inventory.product.read", "inventory.stock.read"},
         false,
         nullptr,
         nullptr,
         "StockModule",
         false},
        [](StockFamily &f) {
            // The steps capture this pointer by value. They may be called after the loader has
            // returned, when a reference to the local variable would dangle.
            WorkspaceCore *core = &f.core();
            const bool productRead = core->hasPermission(QStringLiteral("inventory.product.read"));
            const bool stockRead = core->hasPermission(QStringLiteral("inventory.stock.read"));
            // The tab left from before is checked against the three permissions and written back
            // before a read is queued, so observers see the settled tab before new rows arrive.
            // This happens on every run of the loader, reloads included.
            f.stockTab.set(StockFamily::checkedStockTab(f.stockTab.get(), productRead, stockRead,
                                                        core->hasPermission(QStringLiteral("inventory.bom.read"))));
            // In turn: the recipes tab reads its own data, the rest comes from here.
            std::vector<std::function<QCoro::Task<void>()>> steps;
            // With both permissions the steps are products, balances, movements, warehouses. With
            // the product permission alone there is one step, with the stock permission alone
            // three, and with neither the list stays empty.
            if (productRead)
                steps.emplace_back([core] { return core->loadProducts(); });
            // Warehouses go with the stock permission here, the same one the WarehouseModule row
            // names, so a user with product access alone gets no warehouse read from this loader.
            if (stockRead) {
                steps.emplace_back([core] { return core->loadStockBalances(); });
                steps.emplace_back([core] { return core->loadStockMovements(); });
                steps.emplace_back([core] { return core->loadWarehouses(); });
            }
            // The steps hold only a bare core pointer. The QPointer turns null when the family is
            // destroyed, which gives awaitInTurn something to test between steps if the page goes
            // while a read is running.
            return awaitInTurn(QPointer<QObject>(&f), std::move(steps));
        });
    add.template module<MaterialUsageModule>(
        {150,
         "fire",
         "Fire & Sarf Malzeme Takibi",
         "Operasyon & Üretim",
         "Gerçek stok etkili üretim fireleri ve sarf malzeme kayıtları.",
         "recycling_outlined",
         {"production.usage.read"},
         false,
         "Korvane V1.0.6",
         nullptr,
         "MaterialUsageModule",
         false},
        [](StockFamily &f) {
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadMaterialUsages());
            // Work orders have a permission of their own, apart from the one this module names. A
            // user with production.usage.read alone gets the usages, and no work order request is
            // sent that the server would have to refuse.
            if (f.core().hasPermission(QStringLiteral("production.workorder.read")))
                reads.push_back(f.loadWorkOrders());
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Products, CoreRead::Warehouses});
        });
    add.template module<SubcontractModule>(
        {160,
         "fason",
         "Dış Tedarik & Fason Operasyon",
         "Operasyon & Üretim",
         "Fason malzeme gönderimi, ürün kabulü ve tedarikçi operasyonları.",
         "account_tree_outlined",
         {"procurement.subcontract.read"},
         false,
         "Korvane V1.1.2",
         nullptr,
         "SubcontractModule",
         false},
        [](StockFamily &f) {
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadSubcontracts());
            // Appends to `reads` in place, so it has to come before the std::move below; without
            // the accounts permission nothing is added. With every permission the reads start in
            // the order subcontracts, accounts, work orders, and then products and warehouses.
            f.core().startCoreReads(reads, {CoreRead::Accounts});
            if (f.core().hasPermission(QStringLiteral("production.workorder.read")))
                reads.push_back(f.loadWorkOrders());
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Products, CoreRead::Warehouses});
        });
    add.template module<QualityModule>({170,
                                        "kalite",
                                        "Kalite Kontrol & Onay",
                                        "Operasyon & Üretim",
                                        "Girdi, üretim içi, final ve sevk öncesi kalite kontrolleri.",
                                        "verified_user_outlined",
                                        {"quality.inspection.read"},
                                        false,
                                        "Korvane V1.1.3",
                                        nullptr,
                                        "QualityModule",
                                        false},
                                       [](StockFamily &f) {
                                           std::vector<QCoro::Task<void>> reads;
                                           reads.push_back(f.loadQualityInspections());
                                           // Inspections are read without a check, while these two
                                           // lists each depend on their own permission. A user
                                           // with procurement.subcontract.read but not
                                           // production.workorder.read starts inspections and
                                           // subcontracts, then products if allowed.
                                           if (f.core().hasPermission(QStringLiteral("production.workorder.read")))
                                               reads.push_back(f.loadWorkOrders());
                                           if (f.core().hasPermission(QStringLiteral("procurement.subcontract.read")))
                                               reads.push_back(f.loadSubcontracts());
                                           return readsWithCore(f.core(), std::move(reads), {CoreRead::Products});
                                       });
    // The key "depo" is not among those in readAgainWithDeliveredChanges, while "stok" is. When
    // the server returns and this screen shows stored figures, onConnectionRegained therefore runs
    // this loader even if delivered changes have just been read again.
    add.template module<WarehouseModule>({230,
                                          "depo",
                                          "Depolar",
                                          "Lojistik & Saha",
                                          "Depo kartları, şube kapsamı ve MYS AltYapı Sağlayıcı senkronizasyonu.",
                                          "warehouse_outlined",
                                          {"inventory.stock.read"},
                                          false,
                                          nullptr,
                                          nullptr,
                                          "WarehouseModule",
                                          false},
                                         [](StockFamily &f) {
                                             WorkspaceCore *core = &f.core();
                                             std::vector<std::function<QCoro::Task<void>()>> steps;
                                             // The screen's own list comes first and without a
                                             // check; the other three depend on permissions. With
                                             // inventory.stock.read alone the steps are
                                             // warehouses, then balances; with all permissions
                                             // they are warehouses, products, balances, branches.
                                             steps.emplace_back([core] { return core->loadWarehouses(); });
                                             if (core->hasPermission(QStringLiteral("inventory.product.read")))
                                                 steps.emplace_back([core] { return core->loadProducts(); });
                                             if (core->hasPermission(QStringLiteral("inventory.stock.read")))
                                                 steps.emplace_back([core] { return core->loadStockBalances(); });
                                             if (core->hasPermission(QStringLiteral("branch.read")))
                                                 steps.emplace_back([core] { return core->loadBranches(); });
                                             return awaitInTurn(QPointer<QObject>(&f), std::move(steps));
                                         });
    add.template module<LogisticsModule>({240,
                                          "sevkiyat",
                                          "Lojistik & Rota Planlama",
                                          "Lojistik & Saha",
                                          "Araç, rota, durak ve teslimat durumlarını sahadan gelen sonuçlarla yönetin.",
                                          "route_outlined",
                                          {"logistics.route.read"},
                                          false,
                                          "Korvane V1.1.4",
                                          nullptr,
                                          "LogisticsModule",
                                          false},
                                         [](StockFamily &f) {
                                             // A single task is passed directly instead of a
                                             // vector. Arguments are evaluated before the call, so
                                             // the route read has already started when
                                             // readsWithCore is entered.
                                             return readsWithCore(f.core(), f.loadLogisticsRoutes(),
                                                                  {CoreRead::Accounts, CoreRead::Warehouses,
                                                                   CoreRead::Branches});
                                         });
    add.template module<FieldServiceModule>(
        {250,
         "saha",
         "Saha Servis & Bakım",
         "Lojistik & Saha",
         "Müşteri servis işleri, görevler, saha durumu ve kullanılan parçaları yönetin.",
         "handyman_outlined",
         {"field_service.read"},
         false,
         "Korvane V1.1.5",
         nullptr,
         "FieldServiceModule",
         false},
        [](StockFamily &f) {
            // StockBalances is the one CoreRead value not asked for here; a change that makes this
            // screen show balances has to add it to the list.
            return readsWithCore(f.core(), f.loadFieldServiceJobs(),
                                 {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
        });
    add.template module<HandheldModule>(
        {260,
         "barkod",
         "Barkod & El Terminali",
         "Lojistik & Saha",
         "Barkod sorgulama, depo sayımı ve el terminali tarama oturumlarını yönetin.",
         "qr_code_scanner_outlined",
         {"handheld.read"},
         false,
         "Korvane V1.1.0",
         nullptr,
         "HandheldModule",
         false},
        [](StockFamily &f) {
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadHandheldDevices());
            // Sessions do not wait for devices, so either answer may arrive first and neither read
            // may count on the other's rows being there.
            reads.push_back(f.loadHandheldSessions());
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Warehouses, CoreRead::Branches});
        });
}

} // namespace korvane
