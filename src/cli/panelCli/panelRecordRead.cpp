/*
 * Fetches single records and maps through the workspace client and turns each answer into an
 * optional Json. readDraftableRecord builds on readPanelRecord, which builds on readPanelMap,
 * where a successful answer without a map becomes an empty object; readRequiredRecord sends its
 * own request and lets panelRecordOf treat the same answer as an error. The core is held weakly
 * across each request and checked before a notice is shown.
 */
#include "cli/panelCli/panelRecordRead.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

QCoro::Task<std::optional<Json>> readPanelRecord(WorkspaceCore &p, QString listPath, QString recordId)
{
    if (panelRecordIdMissing(recordId))
        co_return std::nullopt;
    std::vector<std::pair<QString, QString>> noQuery;
    co_return co_await readPanelMap(p, listPath + u'/' + pathSegment(recordId), std::move(noQuery));
}

QCoro::Task<std::optional<Json>> readRequiredRecord(WorkspaceCore &p, QString listPath, QString recordId)
{
    if (panelRecordIdMissing(recordId))
        co_return std::nullopt;
    const QPointer<WorkspaceCore> self(&p);
    const ApiResult answer = co_await WorkspaceClient::of(p).get(listPath + u'/' + pathSegment(recordId));
    if (!self)
        co_return std::nullopt;
    co_return panelRecordOf(p, answer);
}

std::optional<Json> panelRecordOf(WorkspaceCore &p, const ApiResult &answer)
{
    if (answer.success() && answer.data().is_object())
        return answer.data();
    p.showApiError(answer);
    return std::nullopt;
}

QCoro::Task<std::optional<Json>> readPanelMap(WorkspaceCore &p, QString path,
                                              std::vector<std::pair<QString, QString>> query)
{
    const QPointer<WorkspaceCore> self(&p);
    const ApiResult answer = co_await WorkspaceClient::of(p).get(path, std::move(query));
    if (!self)
        co_return std::nullopt;
    if (!answer.success()) {
        p.showApiError(answer);
        co_return std::nullopt;
    }
    co_return answer.data().is_object() ? answer.data() : Json::object();
}

QCoro::Task<std::optional<Json>> readDraftableRecord(WorkspaceCore &p, QString listPath, QString recordId)
{
    std::optional<Json> read = co_await readPanelRecord(p, std::move(listPath), std::move(recordId));
    if (!read)
        co_return std::nullopt;
    Json record = std::move(*read);
    // All three signs must agree before the status is filled in: a pending record with id
    // `offline:7` and no status becomes `DRAFT`, while one that already has a status, or a server
    // id, is left as it is.
    if (jsonText(jsonMember(record, "status")).empty() && jsonMember(record, "_offlinePending") == Json(true)
        && toQString(jsonText(jsonMember(record, "id"))).startsWith(QLatin1String("offline:")))
        record["status"] = "DRAFT";
    co_return record;
}

std::function<void()> panelReloadAfter(WorkspaceCore &core, const QObject &owner, std::function<void()> list,
                                       bool stockMoved)
{
    // The callback may run long after the change was made, so both objects are held weakly and
    // checked at that moment. `list` usually reaches into `owner`, hence the check before calling
    // it.
    return [core = QPointer<WorkspaceCore>(&core), owner = QPointer<const QObject>(&owner), list = std::move(list),
            stockMoved] {
        if (!core || !owner)
            return;
        list();
        if (stockMoved && core->hasPermission(QStringLiteral("inventory.stock.read")))
            core->loadStockBalances();
    };
}

} // namespace korvane
