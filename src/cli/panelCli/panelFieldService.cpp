// Field-service jobs: the one-job read, creation, job actions, task results, and parts used from
// stock with their reversal. Every change takes the one change path; the reads after it are
// started, not awaited, so the cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

// "/companies/<c>/field-service/jobs" followed by `below`, each one path segment.
QString jobsPath(const PanelController &p, std::initializer_list<QString> below = {})
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("field-service"), QStringLiteral("jobs")});
    for (const QString &segment : below)
        path += u'/' + pathSegment(segment);
    return path;
}

// What a change reads again, started and not awaited: the jobs without filters and, after stock
// moved, the balances for a user who reads them.
std::function<void()> reloadAfter(PanelController &p, bool stockMoved)
{
    return [self = QPointer<PanelController>(&p), stockMoved] {
        if (!self)
            return;
        if (stockMoved && self->hasPermission(QStringLiteral("inventory.stock.read")))
            self->loadStockBalances();
        self->loadFieldServiceJobs();
    };
}

} // namespace

QCoro::Task<std::optional<Json>> PanelStockFamily::getFieldServiceJob(QString jobId)
{
    PanelController &p = panel();
    // Made before the await: GCC 12 cannot keep a braced list alive across one.
    const QString path = jobsPath(p, {jobId});
    co_return co_await readDraftableRecord(p, path, jobId);
}

QCoro::Task<bool> PanelStockFamily::createFieldServiceJob(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = keyedPanelChange(jobsPath(p), std::move(body), key);
    change.reload = reloadAfter(p, false);
    change.successTitle = QStringLiteral("Servis Kaydı Oluşturuldu");
    change.successText = QStringLiteral("Saha servis işi kaydedildi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::fieldServiceAction(QString jobId, QString action, Json body,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = keyedPanelChange(jobsPath(p, {jobId, action}), std::move(body), key);
    change.recordId = jobId;
    change.reload = reloadAfter(p, false);
    change.successTitle = QStringLiteral("Servis Güncellendi");
    change.successText = QStringLiteral("Saha servis durumu başarıyla güncellendi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::completeFieldServiceTask(QString jobId, QString taskId, QString status,
                                                             std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    // A blank task id would post to ".../tasks//complete", which offline is even kept.
    if (panelRecordIdMissing(taskId))
        co_return false;
    Json body = Json::object();
    body["status"] = toStd(status);
    body["note"] = nullptr;
    PanelChange change =
        keyedPanelChange(jobsPath(p, {jobId, QStringLiteral("tasks"), taskId, QStringLiteral("complete")}), std::move(body), key);
    change.recordId = jobId;
    change.successTitle = QStringLiteral("Görev Kaydedildi");
    change.successText = QStringLiteral("Servis görev sonucu güncellendi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::useFieldServicePart(QString jobId, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change = keyedPanelChange(jobsPath(p, {jobId, QStringLiteral("parts")}), std::move(body), key);
    change.recordId = jobId;
    change.reload = reloadAfter(p, true);
    change.successTitle = QStringLiteral("Parça Kullanımı Kaydedildi");
    change.successText = QStringLiteral("Parça seçilen depodan gerçek stok çıkışı olarak işlendi.");
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::reverseFieldServicePart(QString jobId, QString partId, QString reason,
                                                            std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    if (panelRecordIdMissing(partId))
        co_return false;
    Json body = Json::object();
    body["reason"] = toStd(reason.trimmed());
    PanelChange change = keyedPanelChange(jobsPath(p, {jobId, QStringLiteral("parts"), partId, QStringLiteral("reverse")}),
                                   std::move(body), key);
    change.recordId = jobId;
    change.reload = reloadAfter(p, true);
    change.successTitle = QStringLiteral("Parça Kullanımı Geri Alındı");
    change.successText = QStringLiteral("Stok etkisi ters hareketle geri alındı.");
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
