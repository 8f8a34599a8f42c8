// Subcontract operations: the one-record read, creation, the source warehouse's stock check, and
// the two stock postings (materials out to the producer, output into the target warehouse).
// Every change takes the one change path; the reads after it are started, not awaited, so the
// cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/erpBusinessRules.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/subcontractStockCheck.h"

#include <QPointer>

namespace korvane {

namespace {

QString subcontractsPath(const PanelController &p, std::initializer_list<QString> below = {})
{
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("subcontracts")}), below);
}

// The operations without the screen's filters and, after stock moved, the balances.
std::function<void()> reloadAfter(PanelController &p, bool stockMoved)
{
    return panelReloadAfter(p, [](PanelController &c) { c.loadSubcontracts(); }, stockMoved);
}

// A posting's own key: the action's while it is retried, else a new one for this attempt (only a
// replay of this attempt may carry it again).
std::string postingKeyOf(const std::shared_ptr<RetrySafeActionKey> &key)
{
    return toStd(key ? key->actionKey() : erpUuidV4());
}

// A stock posting of the operation `subcontractId` at "<operation>/<action>", asked first: the
// materials out to the producer or the output into the target warehouse.
QCoro::Task<bool> sendStockPosting(PanelController &p, const QString &subcontractId, const QString &action, Json body,
                                   const PanelNotice &notice, PanelChangeConfirmation asked,
                                   const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change = noticedPanelChange(subcontractsPath(p, {subcontractId, action}), std::move(body),
                                            notice.title, notice.text, reloadAfter(p, true), key);
    change.recordId = subcontractId;
    change.confirmation = std::move(asked);
    return sendPanelChange(p, std::move(change));
}

} // namespace

QCoro::Task<std::optional<Json>> PanelStockFamily::getSubcontract(QString subcontractId)
{
    PanelController &p = panel();
    return readDraftableRecord(p, subcontractsPath(p), std::move(subcontractId));
}

QCoro::Task<bool> PanelStockFamily::createSubcontract(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    const PanelNotice notice{QStringLiteral("Fason Operasyon Oluşturuldu"),
                             QStringLiteral("Fason üretim taslağı kaydedildi.")};
    return sendNoticedChange(p, subcontractsPath(p), std::move(body), notice, reloadAfter(p, false), key);
}

QCoro::Task<std::optional<Json>> PanelStockFamily::checkSubcontractMaterialStock(QString subcontractId)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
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
    const PanelController::WarehouseStockRead read = co_await p.getWarehouseStockBalances(warehouseId);
    if (!self)
        co_return std::nullopt;
    co_return subcontractStockCheck(*record, read.rows);
}

QCoro::Task<bool> PanelStockFamily::sendSubcontractMaterials(QString subcontractId,
                                                             std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    if (panelRecordIdMissing(subcontractId))
        co_return false;
    const QPointer<PanelController> self(&p);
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
    PanelChangeConfirmation asked{
        QStringLiteral("Malzemeyi Gönder"),
        QStringLiteral("Güncel kullanılabilir stok kontrol edildi. Taslakta tanımlanan malzemeler kaynak depodan gerçek "
                       "stok çıkışı olarak düşülecektir."),
        QStringLiteral("Fason Malzemeleri Gönderilsin mi?")};
    co_return co_await sendStockPosting(p, subcontractId, QStringLiteral("send-materials"), std::move(body), notice,
                                        std::move(asked), key);
}

QCoro::Task<bool> PanelStockFamily::receiveSubcontract(QString subcontractId, Json items,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    Json body = Json::object();
    body["confirmStockPosting"] = true;
    body["receiptKey"] = postingKeyOf(key);
    body["items"] = items.is_array() ? std::move(items) : Json::array();
    PanelChangeConfirmation asked{
        QStringLiteral("Depoya Kabul Et"),
        panelQuestionWithFigures(
            QStringLiteral("Girilen ürün miktarları hedef depoya gerçek stok girişi olarak kaydedilecektir."),
            {panelFiguresLine(QStringLiteral("Kabul miktarı"), panelFiguresOf(body["items"], "quantity"))}),
        QStringLiteral("Fason Ürünler Depoya Alınsın mı?")};
    const PanelNotice notice{QStringLiteral("Fason Ürün Kabul Edildi"),
                             QStringLiteral("Ürünler hedef depoya stok girişi yapıldı.")};
    return sendStockPosting(p, subcontractId, QStringLiteral("receive"), std::move(body), notice, std::move(asked),
                            key);
}

} // namespace korvane
