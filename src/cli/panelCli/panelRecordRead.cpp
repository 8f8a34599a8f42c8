#include "cli/panelCli/panelRecordRead.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

QCoro::Task<std::optional<Json>> readPanelRecord(PanelController &p, QString listPath, QString recordId)
{
    if (panelRecordIdMissing(recordId))
        co_return std::nullopt;
    std::vector<std::pair<QString, QString>> noQuery;
    co_return co_await readPanelMap(p, listPath + u'/' + pathSegment(recordId), std::move(noQuery));
}

QCoro::Task<std::optional<Json>> readRequiredRecord(PanelController &p, QString listPath, QString recordId)
{
    if (panelRecordIdMissing(recordId))
        co_return std::nullopt;
    const QPointer<PanelController> self(&p);
    const ApiResult answer = co_await p.api.get(listPath + u'/' + pathSegment(recordId));
    if (!self)
        co_return std::nullopt;
    co_return panelRecordOf(p, answer);
}

std::optional<Json> panelRecordOf(PanelController &p, const ApiResult &answer)
{
    if (answer.success() && answer.data().is_object())
        return answer.data();
    p.showApiError(answer);
    return std::nullopt;
}

QCoro::Task<std::optional<Json>> readPanelMap(PanelController &p, QString path,
                                              std::vector<std::pair<QString, QString>> query)
{
    const QPointer<PanelController> self(&p);
    const ApiResult answer = co_await p.api.get(path, std::move(query));
    if (!self)
        co_return std::nullopt;
    if (!answer.success()) {
        p.showApiError(answer);
        co_return std::nullopt;
    }
    co_return answer.data().is_object() ? answer.data() : Json::object();
}

QCoro::Task<std::optional<Json>> readDraftableRecord(PanelController &p, QString listPath, QString recordId)
{
    std::optional<Json> read = co_await readPanelRecord(p, std::move(listPath), std::move(recordId));
    if (!read)
        co_return std::nullopt;
    Json record = std::move(*read);
    if (jsonText(jsonMember(record, "status")).empty() && jsonMember(record, "_offlinePending") == Json(true)
        && QString::fromStdString(jsonText(jsonMember(record, "id"))).startsWith(QLatin1String("offline:")))
        record["status"] = "DRAFT";
    co_return record;
}

std::function<void()> panelReloadAfter(PanelController &p, std::function<void(PanelController &)> list,
                                       bool stockMoved)
{
    return [self = QPointer<PanelController>(&p), list = std::move(list), stockMoved] {
        if (!self)
            return;
        list(*self);
        if (stockMoved && self->hasPermission(QStringLiteral("inventory.stock.read")))
            self->loadStockBalances();
    };
}

} // namespace korvane
