// Material usage (consumption and scrap booked straight to stock, reversed with a reason) and
// quality inspections (a draft, its start and its completion). Every change takes the one
// change path; the lists are read again unfiltered afterwards, so the cache answers a kept change
// with it laid over (a kept usage lowers the cached balances, its reversal gives them back).
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/panelFormat.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kUsages = QStringLiteral("material-usages");
const QString kInspections = QStringLiteral("quality-inspections");

// The usages, and the balances for a user who reads stock, read again without the screen's
// filters; started, not awaited.
std::function<void()> reloadUsages(PanelController &p)
{
    return panelReloadAfter(p, [](PanelController &c) { c.loadMaterialUsages(); }, true);
}

std::function<void()> reloadInspections(PanelController &p)
{
    return panelReloadAfter(p, [](PanelController &c) { c.loadQualityInspections(); });
}

// The action's key goes with the change; its answer decides whether the next press retries it.
// One action on one inspection ("start", "complete"), then the list read again.
PanelChange inspectionAction(PanelController &p, const QString &id, const QString &verb,
                             const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change;
    change.recordId = id;
    change.path = companyPath(p.currentCompanyId(), {kInspections, id, verb});
    usePanelChangeKey(change, key);
    change.reload = reloadInspections(p);
    return change;
}

} // namespace

QCoro::Task<bool> PanelStockFamily::createMaterialUsage(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    const bool scrap = jsonText(jsonMember(body, "usageType")) == "SCRAP";
    const QString quantity = panelFiguresLine(QStringLiteral("Miktar"), panelFiguresOf(Json::array({body}), "quantity"));
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kUsages});
    change.body = body.is_object() ? std::move(body) : Json::object();
    change.confirmation = PanelChangeConfirmation{
        QStringLiteral("Stoka İşle"),
        panelQuestionWithFigures(
            QStringLiteral("Kaydettiğiniz anda seçilen ürün miktarı ilgili depodaki kullanılabilir stoktan düşecektir."),
            {quantity}),
        scrap ? QStringLiteral("Fire Stoka İşlensin mi?") : QStringLiteral("Sarf Stoka İşlensin mi?")};
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Fire / Sarf Kaydedildi");
    change.successText = QStringLiteral("Gerçek stok hareketi oluşturuldu.");
    change.reload = reloadUsages(p);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::reverseMaterialUsage(QString usageId, QString reason,
                                                         std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change;
    change.recordId = usageId;
    change.path = companyPath(p.currentCompanyId(), {kUsages, usageId, QStringLiteral("reverse")});
    change.body["confirmReverse"] = true;
    change.body["reason"] = toStd(reason.trimmed());
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Fire / Sarf Geri Alındı");
    change.successText = QStringLiteral("Stok etkisi ters hareketle geri alındı.");
    change.reload = reloadUsages(p);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::createQualityInspection(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kInspections});
    change.body = body.is_object() ? std::move(body) : Json::object();
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Kalite Kontrol Oluşturuldu");
    change.successText = QStringLiteral("Kontrol planı taslak olarak kaydedildi.");
    change.reload = reloadInspections(p);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<std::optional<Json>> PanelStockFamily::getQualityInspection(QString inspectionId)
{
    PanelController &p = panel();
    const QString inspections = companyPath(p.currentCompanyId(), {kInspections});
    co_return co_await readPanelRecord(p, inspections, inspectionId);
}

QCoro::Task<bool> PanelStockFamily::startQualityInspection(QString inspectionId, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = inspectionAction(p, inspectionId, QStringLiteral("start"), key);
    change.successTitle = QStringLiteral("Kalite Kontrol Başlatıldı");
    change.successText = QStringLiteral("Kontrol maddeleri sonuçlandırılabilir.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::completeQualityInspection(QString inspectionId, Json body,
                                                              std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = inspectionAction(p, inspectionId, QStringLiteral("complete"), key);
    change.body = body.is_object() ? std::move(body) : Json::object();
    change.successTitle = QStringLiteral("Kalite Kontrol Sonuçlandı");
    change.successText = QStringLiteral("Kabul/red sonucu kayıt altına alındı.");
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
