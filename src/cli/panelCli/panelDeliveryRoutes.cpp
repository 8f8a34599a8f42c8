// Delivery routes and their stops: the one-route read, creation, route actions, added stops and
// stop results. Every change takes the one change path; the routes are read again without a
// status afterwards, so the cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

// "/companies/<c>/logistics/routes" followed by `below`, each one path segment.
QString routesPath(const WorkspaceCore &p, std::initializer_list<QString> below = {})
{
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("logistics"), QStringLiteral("routes")}), below);
}

// The routes read again with every status; started, not awaited.
std::function<void()> reloadRoutes(StockFamily &stock)
{
    return panelReloadAfter(stock.core(), stock, [&stock] { stock.loadLogisticsRoutes(); });
}

} // namespace

QCoro::Task<std::optional<Json>> StockFamily::getLogisticsRoute(QString routeId)
{
    WorkspaceCore &p = core();
    // A route made offline reads as a draft, and its detail offers the draft's steps (which the
    // outbox replays under the server's id later).
    co_return co_await readDraftableRecord(p, routesPath(p), routeId);
}

QCoro::Task<bool> StockFamily::createLogisticsRoute(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Rota Oluşturuldu"),
                             QStringLiteral("Rota ve ilk durak taslak olarak kaydedildi.")};
    return sendNoticedChange(p, routesPath(p), std::move(body), notice, reloadRoutes(*this), key);
}

QCoro::Task<bool> StockFamily::logisticsRouteAction(QString routeId, QString action, Json body,
                                                    std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    return sendRecordChange(p, routeId, routesPath(p, {routeId, action}), std::move(body),
                            {QStringLiteral("Rota Güncellendi"), QStringLiteral("Rota durumu başarıyla güncellendi.")},
                            reloadRoutes(*this), key);
}

QCoro::Task<bool> StockFamily::addLogisticsStop(QString routeId, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Durak Eklendi"), QStringLiteral("Yeni rota durağı planlamaya eklendi.")};
    return sendRecordChange(p, routeId, routesPath(p, {routeId, QStringLiteral("stops")}), std::move(body), notice,
                            reloadRoutes(*this), key);
}

QCoro::Task<bool> StockFamily::logisticsStopAction(QString routeId, QString stopId, QString action, QString note,
                                                   std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    const QString trimmed = note.trimmed();
    body["note"] = trimmed.isEmpty() ? Json() : Json(toStd(trimmed));
    // A blank stop id would post to ".../stops//<action>", which offline is even kept.
    return sendRecordChange(p, routeId, routesPath(p, {routeId, QStringLiteral("stops"), stopId, action}),
                            std::move(body),
                            {QStringLiteral("Durak Güncellendi"),
                             QStringLiteral("Teslimat / ziyaret sonucu kaydedildi.")},
                            reloadRoutes(*this), key, {stopId});
}

} // namespace korvane
