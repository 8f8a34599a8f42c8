// One product's cost: the analysis the server computed (read without a date, so it is the
// current cost whatever day the valuation was read for) and a snapshot of it kept for later
// comparison. A snapshot kept in the outbox while offline counts as recorded.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/costSnapshotRules.h"

#include <QPointer>

namespace korvane {

namespace {

QString productCostPath(const WorkspaceCore &p, const QString &productId)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("costing"),
                                              QStringLiteral("products"), productId});
}

} // namespace

QCoro::Task<std::optional<Json>> FinanceFamily::loadProductCost(QString productId)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("accounting.cost.read")))
        co_return std::nullopt;
    // A blank id would read the products' collection instead of one product.
    if (panelRecordIdMissing(productId))
        co_return std::nullopt;
    const QPointer<FinanceFamily> self(this);
    const quint64 turn = p.beginRead(productCost);
    setProductCostLoading(true);
    const QString path = productCostPath(p, productId);
    const ApiResult result = co_await api().get(path);
    // The product tapped last (or a valuation read since) owns the panel.
    if (!self || !p.isNewestRead(productCost, turn))
        co_return std::nullopt;
    setProductCostLoading(false);
    if (!result.success()) {
        productCost.set(Json::object());
        p.showApiError(result);
        co_return std::nullopt;
    }
    Json analysis = WorkspaceCore::_dataMap(result);
    productCost.set(analysis);
    co_return analysis;
}

QCoro::Task<bool> FinanceFamily::createProductCostSnapshot(QString productId, QString asOf)
{
    WorkspaceCore &p = core();
    // The server decides who may record one: no right is checked here.
    PanelChange change;
    change.recordId = productId;
    change.path = productCostPath(p, productId) + QStringLiteral("/snapshots");
    change.body = costSnapshotBody(asOf);
    change.successTitle = QStringLiteral("Maliyet Anlık Görüntüsü Kaydedildi");
    change.successText = QStringLiteral("Ürünün mevcut maliyet hesabı tarihsel karşılaştırma için kaydedildi.");
    // Nothing to reload: the snapshot changes no cost and no list.
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
