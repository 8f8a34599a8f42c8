// Subcontract operations: the one-record read, creation, the source warehouse's stock check, and
// the two stock postings (materials out to the producer, output into the target warehouse).
// Every change takes the one change path; the reads after it are started, not awaited, so the
// cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/subcontractStockCheck.h"

#include <QPointer>

namespace korvane {

namespace {

QString subcontractsPath(const WorkspaceCore &p, std::initializer_list<QString> below = {})
{
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("subcontracts")}), below);
}

// The operations without the screen's filters and, after stock moved, the balances.
std::function<void()> reloadAfter(StockFamily &stock, bool stockMoved)
{
    return panelReloadAfter(
        stock.core(), stock, [&stock] { stock.loadSubcontracts(); }, stockMoved);
}

// A posting's own key: the action's while it is retried, else a new one for this attempt (only a
// replay of this attempt may carry it again).
std::string postingKeyOf(const std::shared_ptr<RetrySafeActionKey> &key)
{
    return toStd(key ? key->actionKey() : erpUuidV4());
}

// A stock posting of the operation `subcontractId` at "<operation>/<action>", asked first: the
// materials out to the producer or the output into the target warehouse.
QCoro::Task<bool> sendStockPosting(StockFamily &stock, const QString &subcontractId, const QString &action, Json body,
                                   const PanelNotice &notice, PanelChangeConfirmation asked,
                                   const std::shared_ptr<RetrySafeActionKey> &key)
{
    WorkspaceCore &p = stock.core();
    PanelChange change = noticedPanelChange(subcontractsPath(p, {subcontractId, action}), std::move(body), notice.title,
                                            notice.text, reloadAfter(stock, true), key);
    change.recordId = subcontractId;
    change.confirmation = std::move(asked);
    return sendPanelChange(p, std::move(change));
}

} // namespace

QCoro::Task<std::optional<Json>> StockFamily::getSubcontract(QString subcontractId)
{
    WorkspaceCore &p = core();
    return readDraftableRecord(p, subcontractsPath(p), std::move(subcontractId));
}

QCoro::Task<bool> StockFamily::createSubcontract(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Fason Operasyon Oluşturuldu"),
                             QStringLiteral("Fason üretim taslağı kaydedildi.")};
    return sendNoticedChange(p, subcontractsPath(p), std::move(body), notice, reloadAfter(*this, false), key);
}

QCoro::Task<std::optional<Json>> StockFamily::checkSubcontractMaterialStock(QString subcontractId)
{
    WorkspaceCore &p = core();
    const QPointer<StockFamily> self(this);
    const std::optional<Json> record = co_await getSubcontract(subcontractId);
    if (!self || !record)
        co_return std::nullopt;
    const QString warehouseId = subcontractSourceWarehouseId(*record);
    if (warehouseId.isEmpty()) {
        p.showError(QStringLiteral("Kaynak Depo Bulunamadı"),
                    QStringLiteral("Fason operasyonun kaynak deposu okunamadı. Operasyon kaydını kontrol edin."));
        co_return std::nullopt;
    }
    // A page that failed has told its error; the rows read so far can only make a line short,
    // never enough.
    const WorkspaceCore::WarehouseStockRead read = co_await p.getWarehouseStockBalances(warehouseId);
    if (!self)
        co_return std::nullopt;
    co_return subcontractStockCheck(*record, read.rows);
}

QCoro::Task<bool> StockFamily::sendSubcontractMaterials(QString subcontractId, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(subcontractId))
        co_return false;
    const QPointer<StockFamily> self(this);
    const std::optional<Json> check = co_await checkSubcontractMaterialStock(subcontractId);
    if (!self || !check)
        co_return false;
    if (const std::optional<QString> shortage = subcontractShortageText(*check)) {
        p.showError(QStringLiteral("Kullanılabilir Stok Yetersiz"), *shortage);
        co_return false;
    }
    Json body = Json::object();
    body["confirmStockPosting"] = true;
    body["postingKey"] = postingKeyOf(key);
    const PanelNotice notice{QStringLiteral("Fason Malzeme Gönderildi"),
                             QStringLiteral("Malzemeler kaynak depodan stok çıkışı yapıldı.")};
    PanelChangeConfirmation
        asked{QStringLiteral("Malzemeyi Gönder"),
              QStringLiteral(
                  "Güncel kullanılabilir stok kontrol edildi. Taslakta tanımlanan malzemeler kaynak depodan gerçek "
                  "stok çıkışı olarak düşülecektir."),
              QStringLiteral("Fason Malzemeleri Gönderilsin mi?")};
    co_return co_await sendStockPosting(*this, subcontractId, QStringLiteral("send-materials"), std::move(body), notice,
                                        std::move(asked), key);
}

QCoro::Task<bool> StockFamily::receiveSubcontract(QString subcontractId, Json items,
                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    Json body = Json::object();
    body["confirmStockPosting"] = true;
    body["receiptKey"] = postingKeyOf(key);
    body["items"] = items.is_array() ? std::move(items) : Json::array();
    PanelChangeConfirmation asked{
        QStringLiteral("Depoya Kabul Et"),
        panelQuestionWithFigures(QStringLiteral(
                                     "Girilen ürün miktarları hedef depoya gerçek stok girişi olarak kaydedilecektir."),
                                 {panelFiguresLine(QStringLiteral("Kabul miktarı"),
                                                   panelFiguresOf(body["items"], "quantity"))}),
        QStringLiteral("Fason Ürünler Depoya Alınsın mı?")};
    const PanelNotice notice{QStringLiteral("Fason Ürün Kabul Edildi"),
                             QStringLiteral("Ürünler hedef depoya stok girişi yapıldı.")};
    return sendStockPosting(*this, subcontractId, QStringLiteral("receive"), std::move(body), notice, std::move(asked),
                            key);
}

} // namespace korvane
