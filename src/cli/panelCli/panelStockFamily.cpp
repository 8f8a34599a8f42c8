#include "cli/panelCli/panelStockFamily.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

namespace korvane {

namespace {

using ListFailure = PanelController::ListFailure;
using CoreRead = PanelController::CoreRead;

const QString kWorkOrderRead = QStringLiteral("production.workorder.read");

} // namespace

PanelController &PanelStockFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelStockFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelStockFamily::registerStockModuleLoaders()
{
    PanelController &p = panel();
    p.registerModuleLoader(QStringLiteral("isemri"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadWorkOrders());
        reads.push_back(loadProductionShifts());
        panel().startCoreReads(reads, {CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("fire"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadMaterialUsages());
        if (panel().hasPermission(kWorkOrderRead))
            reads.push_back(loadWorkOrders());
        panel().startCoreReads(reads, {CoreRead::Products, CoreRead::Warehouses});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("fason"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadSubcontracts());
        panel().startCoreReads(reads, {CoreRead::Accounts});
        if (panel().hasPermission(kWorkOrderRead))
            reads.push_back(loadWorkOrders());
        panel().startCoreReads(reads, {CoreRead::Products, CoreRead::Warehouses});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("kalite"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadQualityInspections());
        if (panel().hasPermission(kWorkOrderRead))
            reads.push_back(loadWorkOrders());
        if (panel().hasPermission(QStringLiteral("procurement.subcontract.read")))
            reads.push_back(loadSubcontracts());
        panel().startCoreReads(reads, {CoreRead::Products});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("sevkiyat"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadLogisticsRoutes());
        panel().startCoreReads(reads, {CoreRead::Accounts, CoreRead::Warehouses, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("saha"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadFieldServiceJobs());
        panel().startCoreReads(reads, {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("barkod"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadHandheldDevices());
        reads.push_back(loadHandheldSessions());
        panel().startCoreReads(reads, {CoreRead::Warehouses, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
}

QCoro::Task<void> PanelStockFamily::loadWorkOrders(QString q, QString status)
{
    PanelController &p = panel();
    if (!p.hasPermission(kWorkOrderRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("status"), status);
    PanelController::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &workOrders, "items", ListFailure::EmptyAndShow, &productionLoading);
}

QCoro::Task<void> PanelStockFamily::loadProductionShifts()
{
    PanelController &p = panel();
    if (!p.hasPermission(kWorkOrderRead))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders"), QStringLiteral("shifts")});
    co_await p.readListInto(path, QueryMap(), &productionShifts, "items", ListFailure::EmptyAndShow, &productionLoading);
}

QCoro::Task<void> PanelStockFamily::loadMaterialUsages(QString usageType, QString status)
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("production.usage.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("material-usages")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("usageType"), usageType);
    PanelController::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &materialUsages, "items", ListFailure::EmptyAndShow,
                            &materialUsagesLoading);
}

QCoro::Task<void> PanelStockFamily::loadSubcontracts(QString q, QString status)
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("procurement.subcontract.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("subcontracts")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("status"), status);
    PanelController::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &subcontracts, "items", ListFailure::EmptyAndShow,
                            &subcontractsLoading);
}

QCoro::Task<void> PanelStockFamily::loadQualityInspections(QString status, QString inspectionType)
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("quality.inspection.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("quality-inspections")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("status"), status);
    PanelController::addGiven(query, QStringLiteral("inspectionType"), inspectionType);
    co_await p.readListInto(path, std::move(query), &qualityInspections, "items", ListFailure::EmptyAndShow,
                            &qualityLoading);
}

QCoro::Task<void> PanelStockFamily::loadLogisticsRoutes(QString status)
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("logistics.route.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("logistics"), QStringLiteral("routes")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &logisticsRoutes, "items", ListFailure::EmptyAndShow,
                            &logisticsLoading);
}

QCoro::Task<void> PanelStockFamily::loadFieldServiceJobs(QString status, QString priority)
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("field_service.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("field-service"), QStringLiteral("jobs")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addGiven(query, QStringLiteral("status"), status);
    PanelController::addGiven(query, QStringLiteral("priority"), priority);
    co_await p.readListInto(path, std::move(query), &fieldServiceJobs, "items", ListFailure::EmptyAndShow,
                            &fieldServiceLoading);
}

QCoro::Task<void> PanelStockFamily::loadHandheldDevices()
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("handheld.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("handheld"), QStringLiteral("devices")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &handheldDevices, "items", ListFailure::EmptyAndShow,
                            &handheldLoading);
}

QCoro::Task<void> PanelStockFamily::loadHandheldSessions()
{
    PanelController &p = panel();
    if (!p.hasPermission(QStringLiteral("handheld.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("handheld"), QStringLiteral("sessions")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &handheldSessions, "items", ListFailure::EmptyAndShow,
                            &handheldLoading);
}

} // namespace korvane
