// Delivery routes and their stops: the one-route read, creation, route actions, added stops and
// stop results. Every change takes the one change path; the routes are read again without a
// status afterwards, so the cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

QString routesPath(const PanelController &p)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("logistics"), QStringLiteral("routes")});
}

// The routes read again with every status; started, not awaited.
std::function<void()> reloadRoutes(PanelController &p)
{
    return panelReloadAfter(p, [](PanelController &c) { c.loadLogisticsRoutes(); });
}

// One change of the route family, keyed by the user's action when one is given.
PanelChange routeChange(PanelController &p, QString path, Json body, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change = keyedPanelChange(std::move(path), std::move(body), key);
    change.reload = reloadRoutes(p);
    return change;
}

} // namespace

QCoro::Task<std::optional<Json>> PanelStockFamily::getLogisticsRoute(QString routeId)
{
    PanelController &p = panel();
    // A route made offline reads as a draft, and its detail offers the draft's steps (which the
    // outbox replays under the server's id later).
    co_return co_await readDraftableRecord(p, routesPath(p), routeId);
}

QCoro::Task<bool> PanelStockFamily::createLogisticsRoute(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = routeChange(p, routesPath(p), std::move(body), key);
    change.successTitle = QStringLiteral("Rota Oluşturuldu");
    change.successText = QStringLiteral("Rota ve ilk durak taslak olarak kaydedildi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::logisticsRouteAction(QString routeId, QString action, Json body,
                                                         std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = routeChange(
        p, companyPath(p.currentCompanyId(), {QStringLiteral("logistics"), QStringLiteral("routes"), routeId, action}),
        body.is_object() ? std::move(body) : Json::object(), key);
    change.recordId = routeId;
    change.successTitle = QStringLiteral("Rota Güncellendi");
    change.successText = QStringLiteral("Rota durumu başarıyla güncellendi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::addLogisticsStop(QString routeId, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = routeChange(p,
                                     companyPath(p.currentCompanyId(), {QStringLiteral("logistics"),
                                                                        QStringLiteral("routes"), routeId,
                                                                        QStringLiteral("stops")}),
                                     std::move(body), key);
    change.recordId = routeId;
    change.successTitle = QStringLiteral("Durak Eklendi");
    change.successText = QStringLiteral("Yeni rota durağı planlamaya eklendi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::logisticsStopAction(QString routeId, QString stopId, QString action, QString note,
                                                        std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    // A blank stop id would post to ".../stops//<action>", which offline is even kept.
    if (panelRecordIdMissing(stopId))
        co_return false;
    Json body = Json::object();
    const QString trimmed = note.trimmed();
    body["note"] = trimmed.isEmpty() ? Json() : Json(toStd(trimmed));
    PanelChange change = routeChange(p,
                                     companyPath(p.currentCompanyId(), {QStringLiteral("logistics"),
                                                                        QStringLiteral("routes"), routeId,
                                                                        QStringLiteral("stops"), stopId, action}),
                                     std::move(body), key);
    change.recordId = routeId;
    change.successTitle = QStringLiteral("Durak Güncellendi");
    change.successText = QStringLiteral("Teslimat / ziyaret sonucu kaydedildi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
