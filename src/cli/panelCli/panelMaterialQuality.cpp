// Material usage (consumption and scrap booked straight to stock, reversed with a reason) and
// quality inspections (a draft, its start and its completion). Every change takes the one
// change path; the lists are read again unfiltered afterwards, so the cache answers a kept change
// with it laid over (a kept usage lowers the cached balances, its reversal gives them back).
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/rules/panelFormat.h"

#include <QPointer>

namespace korvane {

namespace {

// These name both the collection that is posted to and the first segment of every path to a single
// record in it.
const QString kUsages = QStringLiteral("material-usages");
const QString kInspections = QStringLiteral("quality-inspections");

// The usages, and the balances for a user who reads stock, read again without the screen's
// filters; started, not awaited.
std::function<void()> reloadUsages(StockFamily &stock)
{
    // The last argument says that stock moved, which is what brings the balances into the reload.
    // Creating and reversing a usage both need it.
    return panelReloadAfter(
        stock.core(), stock, [&stock] { stock.loadMaterialUsages(); }, true);
}

// Leaves the stock argument out, because the inspection changes here reload only their own list.
std::function<void()> reloadInspections(StockFamily &stock)
{
    return panelReloadAfter(stock.core(), stock, [&stock] { stock.loadQualityInspections(); });
}

// One action on one inspection ("start", "complete").
QString inspectionPath(const WorkspaceCore &p, const QString &id, const QString &verb)
{
    return companyPath(p.currentCompanyId(), {kInspections, id, verb});
}

} // namespace

// Fills the PanelChange itself instead of using sendNoticedChange, because booking a usage also
// carries a confirmation. What the question needs is read from the body first, since the body is
// moved into the change afterwards.
QCoro::Task<bool> StockFamily::createMaterialUsage(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // Only the exact text "SCRAP" selects the scrap question; a missing or different type is asked
    // about as consumption.
    const bool scrap = jsonText(jsonMember(body, "usageType")) == "SCRAP";
    // The figures helper is given a list, so the single body is wrapped in an array of one. That
    // array holds a copy, which leaves the body whole for the move below.
    const QString quantity =
        panelFiguresLine(QStringLiteral("Miktar"), panelFiguresOf(Json::array({body}), "quantity"));
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kUsages});
    // A body that is not an object is replaced by an empty one, so the request still carries an
    // object.
    change.body = body.is_object() ? std::move(body) : Json::object();
    change.confirmation = PanelChangeConfirmation{
        QStringLiteral("Stoka İşle"),
        panelQuestionWithFigures(
            QStringLiteral(
                "Kaydettiğiniz anda seçilen ürün miktarı ilgili depodaki kullanılabilir stoktan düşecektir."),
            {quantity}),
        scrap ? QStringLiteral("Fire Stoka İşlensin mi?") : QStringLiteral("Sarf Stoka İşlensin mi?")};
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Fire / Sarf Kaydedildi");
    change.successText = QStringLiteral("Gerçek stok hareketi oluşturuldu.");
    change.reload = reloadUsages(*this);
    co_return co_await sendPanelChange(p, std::move(change));
}

// Not a coroutine itself: it builds the request at once and hands back the task of
// sendRecordChange.
QCoro::Task<bool> StockFamily::reverseMaterialUsage(QString usageId, QString reason,
                                                    std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["confirmReverse"] = true;
    body["reason"] = toStd(reason.trimmed());
    const PanelNotice notice{QStringLiteral("Fire / Sarf Geri Alındı"),
                             QStringLiteral("Stok etkisi ters hareketle geri alındı.")};
    // The usage id is passed twice, as the record of the change and inside the path. It must not
    // be moved into the first argument, because the order in which arguments are evaluated is not
    // fixed and the path could then be built from an emptied string.
    return sendRecordChange(p, usageId,
                            companyPath(p.currentCompanyId(), {kUsages, usageId, QStringLiteral("reverse")}),
                            std::move(body), notice, reloadUsages(*this), key);
}

QCoro::Task<bool> StockFamily::createQualityInspection(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Kalite Kontrol Oluşturuldu"),
                             QStringLiteral("Kontrol planı taslak olarak kaydedildi.")};
    return sendNoticedChange(p, companyPath(p.currentCompanyId(), {kInspections}), std::move(body), notice,
                             reloadInspections(*this), key);
}

// The id can be moved here, unlike in the changes, because the path argument names only the
// collection and does not read it.
QCoro::Task<std::optional<Json>> StockFamily::getQualityInspection(QString inspectionId)
{
    WorkspaceCore &p = core();
    return readPanelRecord(p, companyPath(p.currentCompanyId(), {kInspections}), std::move(inspectionId));
}

// Starting needs no details, so an empty object is posted. The id is both the record of the change
// and the middle segment of the path: "q4" gives "quality-inspections/q4/start" below the company.
QCoro::Task<bool> StockFamily::startQualityInspection(QString inspectionId, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Kalite Kontrol Başlatıldı"),
                             QStringLiteral("Kontrol maddeleri sonuçlandırılabilir.")};
    return sendRecordChange(p, inspectionId, inspectionPath(p, inspectionId, QStringLiteral("start")), Json::object(),
                            notice, reloadInspections(*this), key);
}

// The caller supplies the whole result in the body, which is passed on without being looked at
// here. The inspections are the only list read again, as completion is not treated as a stock
// movement.
QCoro::Task<bool> StockFamily::completeQualityInspection(QString inspectionId, Json body,
                                                         std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    return sendRecordChange(p, inspectionId, inspectionPath(p, inspectionId, QStringLiteral("complete")),
                            std::move(body),
                            {QStringLiteral("Kalite Kontrol Sonuçlandı"),
                             QStringLiteral("Kabul/red sonucu kayıt altına alındı.")},
                            reloadInspections(*this), key);
}

} // namespace korvane
