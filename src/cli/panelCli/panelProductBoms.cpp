// Product recipes: the scan behind the recipes tab and the read and save of one product's
// current recipe.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

// More reads than this at once would wait on each other anyway (six connections a host).
constexpr std::size_t kBomBatch = 6;

QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// Active (a missing status counts as active) products with an id, in list order; type does not
// matter, a service can have a recipe too.
std::vector<Json> bomCandidates(const std::vector<Json> &products)
{
    std::vector<Json> found;
    for (const Json &product : products) {
        if (!product.is_object() || idOf(product).isEmpty())
            continue;
        QString status = toQString(jsonText(jsonMember(product, "status"))).trimmed().toUpper();
        if (status.isEmpty() || status == QLatin1String("ACTIVE"))
            found.push_back(product);
    }
    return found;
}

QString bomPath(const QString &companyId, const QString &productId)
{
    return companyPath(companyId, {QStringLiteral("products"), productId, QStringLiteral("bom")});
}

} // namespace

QCoro::Task<void> StockFamily::loadProductBoms(bool force)
{
    WorkspaceCore &p = core();
    const QString companyId = p.currentCompanyId();
    if (companyId.isEmpty() || !p.hasPermission(QStringLiteral("inventory.product.read"))
        || !p.hasPermission(QStringLiteral("inventory.bom.read"))) {
        productBoms.clear();
        co_return;
    }
    if (!force && productBomsLoadedKey == companyId)
        co_return;
    const QPointer<StockFamily> self(this);
    productBomsLoading.set(true);
    if (p.products.empty()) {
        co_await p.loadProducts();
        if (!self)
            co_return;
    }

    const std::vector<Json> candidates = bomCandidates(p.products.get());
    std::vector<Json> collected;
    for (std::size_t start = 0; start < candidates.size(); start += kBomBatch) {
        const std::size_t end = std::min(candidates.size(), start + kBomBatch);
        // Started together: a task runs from the moment it is made.
        std::vector<QCoro::Task<ApiResult>> reads;
        for (std::size_t i = start; i < end; ++i) {
            const QString path =
                companyPath(companyId, {QStringLiteral("products"), idOf(candidates[i]), QStringLiteral("boms")});
            reads.push_back(api().get(path));
        }
        for (std::size_t i = start; i < end; ++i) {
            const ApiResult answer = co_await reads[i - start];
            if (!self)
                co_return;
            if (!answer.success())
                continue; // this product's recipes stay out; the others still count
            const std::vector<Json> boms = ApiController::dataList(answer.data(), {"items"});
            for (std::size_t b = 0; b < boms.size(); ++b) {
                Json entry = Json::object();
                entry["product"] = candidates[i];
                entry["bom"] = boms[b];
                entry["isCurrent"] = b == 0;
                collected.push_back(std::move(entry));
            }
        }
    }
    // A scan of the company left meanwhile belongs to no list on screen.
    if (p.currentCompanyId() != companyId)
        co_return;
    productBoms.assign(std::move(collected));
    productBomsLoadedKey = companyId;
    productBomsLoading.set(false);
}

QCoro::Task<ApiResult> StockFamily::loadProductBom(QString productId)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(productId))
        co_return panelMissingRecordResult();
    const QPointer<StockFamily> self(this);
    ApiResult answer = co_await api().get(bomPath(p.currentCompanyId(), productId));
    if (answer.success() || !self)
        co_return answer;
    if (answer.codeText() == "BOM_NOT_FOUND") {
        ApiResult none;
        none.set("success", true);
        none.set("empty", true);
        none.set("data", Json::object());
        co_return none;
    }
    p.showApiError(answer);
    co_return answer;
}

QCoro::Task<bool> StockFamily::saveProductBom(Json body, bool exists, QString productId)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.method = exists ? PanelChange::Method::Patch : PanelChange::Method::Post;
    change.path = bomPath(p.currentCompanyId(), productId);
    change.recordId = productId;
    change.body = std::move(body);
    change.successTitle = exists ? QStringLiteral("Ürün Reçetesi Güncellendi")
                                 : QStringLiteral("Ürün Reçetesi Oluşturuldu");
    change.successText = exists ? QStringLiteral("Ürün reçetesi güncellendi.")
                                : QStringLiteral("Ürün reçetesi oluşturuldu.");
    change.answerMessageFirst = true;
    // Kept offline it is told as every queued change is, never under the done title.
    change.reload = [self = QPointer<StockFamily>(this)] {
        if (!self)
            return;
        self->productBomsLoadedKey.clear();
        self->core().loadProducts();
        self->core().loadDashboard();
        self->loadProductBoms(true);
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
