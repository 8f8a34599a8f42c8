// Supplier purchase documents: a draft saved, its full record read, posted to the business
// records and reversed. Posting and reversal are real financial and stock effects on the
// server: each is confirmed first and carries its confirmation flag in the body. Each goes
// through the one change path; a change kept in the outbox is shown by the reloads that
// follow, answered from the cache with the pending change laid over it.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

QString purchasesPath(const WorkspaceCore &p)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("purchases")});
}

QString purchasePath(const WorkspaceCore &p, const QString &purchaseId, const QString &action = QString())
{
    QString path = purchasesPath(p) + u'/' + pathSegment(purchaseId);
    if (!action.isEmpty())
        path += u'/' + action;
    return path;
}

// What a posting or a reversal changes besides the list: stock and the dashboard's figures; read
// again while the family is still there.
std::function<void()> reloadAfterPurchaseChange(FinanceFamily &finance)
{
    return [self = QPointer<FinanceFamily>(&finance)] {
        if (!self)
            return;
        self->loadAccountingPurchases();
        WorkspaceCore &core = self->core();
        if (core.hasPermission(QStringLiteral("inventory.stock.read")))
            core.loadStockBalances();
        core.loadDashboard();
    };
}

} // namespace

QCoro::Task<bool> FinanceFamily::createAccountingPurchase(Json body)
{
    WorkspaceCore &p = core();
    // Unfiltered: the new draft must be in the list whatever the screen's filter holds.
    PanelChange change = noticedPanelChange(purchasesPath(p), std::move(body),
                                            QStringLiteral("Alış Belgesi Oluşturuldu"),
                                            QStringLiteral("Tedarikçi alış belgesi taslak olarak kaydedildi."),
                                            [this] { loadAccountingPurchases(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<std::optional<Json>> FinanceFamily::getAccountingPurchase(QString purchaseId)
{
    WorkspaceCore &p = core();
    // A blank id would read the purchase list as if it were one document.
    if (panelRecordIdMissing(purchaseId))
        co_return std::nullopt;
    const QPointer<FinanceFamily> self(this);
    const QString path = purchasePath(p, purchaseId);
    const ApiResult result = co_await api().get(path);
    if (!self)
        co_return std::nullopt;
    if (!result.success()) {
        p.showApiError(result);
        co_return std::nullopt;
    }
    co_return result.data().is_object() ? result.data() : Json::object();
}

QCoro::Task<bool> FinanceFamily::postAccountingPurchase(QString purchaseId, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["confirmAccountingPosting"] = true;
    PanelChange change = noticedPanelChange(purchasePath(p, purchaseId, QStringLiteral("post")), std::move(body),
                                            QStringLiteral("Alış Belgesi İşlendi"),
                                            QStringLiteral("Cari, stok ve muhasebe kayıtları başarıyla oluşturuldu."),
                                            reloadAfterPurchaseChange(*this), key);
    co_return co_await sendConfirmedRecordChange(
        p, std::move(change), purchaseId,
        {QStringLiteral("İşletme Kayıtlarına İşle"),
         QStringLiteral("Bu işlem tedarikçi cari borcunu ve muhasebe kaydını oluşturur. Stoklu ürünler seçilen depoya "
                        "girer. İşlem gerçek mali ve stok kayıtlarını etkiler."),
         QStringLiteral("Alış Belgesi İşlensin mi?")});
}

QCoro::Task<bool> FinanceFamily::reverseAccountingPurchase(QString purchaseId, QString reason,
                                                           std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(purchaseId))
        co_return false;
    const QString trimmed = reason.trimmed();
    if (trimmed.size() < 3) {
        p.showMessage(QStringLiteral("Geri Alma Nedeni Gerekli"),
                      QStringLiteral("İşletme kaydını geri alma nedenini en az 3 karakter ile yazın."));
        co_return false;
    }
    Json body = Json::object();
    body["confirmReverse"] = true;
    body["reason"] = toStd(trimmed);
    // Stock no longer in the warehouse comes back as a refusal, with the server's own message.
    PanelChange change =
        noticedPanelChange(purchasePath(p, purchaseId, QStringLiteral("reverse")), std::move(body),
                           QStringLiteral("Alış İşletme Kaydı Geri Alındı"),
                           QStringLiteral("Cari, stok ve muhasebe etkileri ters kayıtlarla geri alındı."),
                           reloadAfterPurchaseChange(*this), key);
    co_return co_await sendConfirmedRecordChange(
        p, std::move(change), purchaseId,
        {QStringLiteral("İşletme Kaydını Geri Al"),
         QStringLiteral("Belge silinmez. Tedarikçi cari, stok ve muhasebe etkilerini ters yönde dengeleyen kayıtlar "
                        "oluşturulur. Depoda ilgili stok kalmadıysa backend işlemi güvenli şekilde engeller."),
         QStringLiteral("Alış İşletme Kaydı Geri Alınsın mı?")});
}

} // namespace korvane
