// Handheld terminals: devices, scan sessions with their scans, completion (a count posts its
// differences to stock), cancel, archive and the reversal of one count posting, and the barcode
// lookup. Every change takes the one change path; the reads after it are started, not awaited.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/logisticsHelpers.h"

#include <QPointer>

namespace korvane {

namespace {

// "/companies/<c>/handheld/<collection>" followed by `below`, each one path segment.
QString handheldPath(const WorkspaceCore &p, const QString &collection, std::initializer_list<QString> below = {})
{
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("handheld"), collection}), below);
}

QString sessionsPath(const WorkspaceCore &p, std::initializer_list<QString> below = {})
{
    return handheldPath(p, QStringLiteral("sessions"), below);
}

// What a change reads again: the sessions (or the devices) and, after stock moved, the balances.
std::function<void()> reloadAfter(StockFamily &stock, bool devices, bool stockMoved)
{
    const auto list = [&stock, devices] {
        if (devices)
            stock.loadHandheldDevices();
        else
            stock.loadHandheldSessions();
    };
    return panelReloadAfter(stock.core(), stock, list, stockMoved);
}

Json reasonBody(const QString &reason)
{
    Json body = Json::object();
    body["reason"] = toStd(reason.trimmed());
    return body;
}

} // namespace

QCoro::Task<bool> StockFamily::createHandheldDevice(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("El Terminali Kaydedildi"),
                             QStringLiteral("Cihaz / terminal kaydı oluşturuldu.")};
    return sendNoticedChange(p, handheldPath(p, QStringLiteral("devices")), std::move(body), notice,
                             reloadAfter(*this, true, false), key);
}

QCoro::Task<bool> StockFamily::createHandheldSession(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Tarama Oturumu Açıldı"),
                             QStringLiteral("Barkod tarama oturumu kullanıma hazır.")};
    return sendNoticedChange(p, sessionsPath(p), std::move(body), notice, reloadAfter(*this, false, false), key);
}

QCoro::Task<std::optional<Json>> StockFamily::getHandheldSession(QString sessionId)
{
    WorkspaceCore &p = core();
    return readPanelRecord(p, sessionsPath(p), std::move(sessionId));
}

QCoro::Task<bool> StockFamily::scanHandheld(QString sessionId, QString barcode, double quantity,
                                            std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["barcode"] = toStd(barcode.trimmed());
    // A real number always, so one unit goes as 1.0.
    body["quantity"] = double(quantity);
    body["metadata"] = Json::object();
    return sendRecordChange(p, sessionId, sessionsPath(p, {sessionId, QStringLiteral("scans")}), std::move(body),
                            {QStringLiteral("Barkod Okutuldu"), QStringLiteral("Ürün tarama oturumuna eklendi.")}, {},
                            key);
}

QCoro::Task<std::optional<Json>> StockFamily::resolveHandheldBarcode(QString barcode, QString warehouseId)
{
    WorkspaceCore &p = core();
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        co_return std::nullopt;
    // Dots alone cannot reach the server as that text: asking for another code (or for the
    // collection) would answer about something else.
    if (pathSegmentIsDots(code)) {
        p.showError(QStringLiteral("Barkod Sorgulanamadı"),
                    QStringLiteral("Yalnız noktalardan oluşan bir barkod sunucuda sorgulanamaz."));
        co_return std::nullopt;
    }
    // Whatever else a reader types reaches the server as one segment.
    const QString path = handheldPath(p, QStringLiteral("barcodes")) + u'/' + uriComponentSegment(code);
    QueryMap query;
    if (!warehouseId.isEmpty())
        query.emplace_back(QStringLiteral("warehouseId"), warehouseId);
    co_return co_await readPanelMap(p, path, std::move(query));
}

QCoro::Task<bool> StockFamily::completeHandheldSession(QString sessionId, QString operationType,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const bool count = handheldIsCount(operationType);
    Json body = Json::object();
    body["note"] = nullptr;
    // A retry of the same press posts under the same key; a new press under a new one.
    if (count)
        body["postingKey"] = toStd(key ? key->actionKey() : erpUuidV4());
    const PanelNotice notice =
        count ? PanelNotice{QStringLiteral("Sayım Stoklara İşlendi"),
                            QStringLiteral("Sayım farkları gerçek stok düzeltme hareketi olarak kaydedildi.")}
              : PanelNotice{QStringLiteral("Tarama Oturumu Tamamlandı"),
                            QStringLiteral("Tarama oturumu tamamlandı; bu işlem tek başına stok hareketi oluşturmaz.")};
    return sendRecordChange(p, sessionId, sessionsPath(p, {sessionId, QStringLiteral("complete")}), std::move(body),
                            notice, reloadAfter(*this, false, count), key);
}

QCoro::Task<bool> StockFamily::closeHandheldSession(QString sessionId, QString action, QString reason,
                                                    std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice =
        action == QLatin1String("archive")
            ? PanelNotice{QStringLiteral("Oturum Arşivlendi"), QStringLiteral("Tarama oturumu arşive taşındı.")}
            : PanelNotice{QStringLiteral("Oturum İptal Edildi"), QStringLiteral("Açık tarama oturumu iptal edildi.")};
    return sendRecordChange(p, sessionId, sessionsPath(p, {sessionId, action}), reasonBody(reason), notice,
                            reloadAfter(*this, false, false), key);
}

QCoro::Task<bool> StockFamily::reverseHandheldPosting(QString sessionId, QString postingId, QString reason,
                                                      std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // A blank posting id would post to ".../postings//reverse".
    const QString path = sessionsPath(p, {sessionId, QStringLiteral("postings"), postingId, QStringLiteral("reverse")});
    return sendRecordChange(p, sessionId, path, reasonBody(reason),
                            {QStringLiteral("Sayım Geri Alındı"),
                             QStringLiteral("Sayım stok etkisi ters hareketle geri alındı.")},
                            reloadAfter(*this, false, true), key, {postingId});
}

} // namespace korvane
