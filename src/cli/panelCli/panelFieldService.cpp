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
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("field-service"), QStringLiteral("jobs")}),
                     below);
}

// What a change reads again: the jobs without filters and, after stock moved, the balances.
std::function<void()> reloadAfter(PanelController &p, bool stockMoved)
{
    return panelReloadAfter(p, [](PanelController &c) { c.loadFieldServiceJobs(); }, stockMoved);
}

// A change of the job `jobId` (an action on it, a task result, a part) under the keys of one user
// action, with its notice and what it reads again.
PanelChange jobChange(const QString &jobId, QString path, Json body, QString successTitle, QString successText,
                      std::function<void()> reload, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change = noticedPanelChange(std::move(path), std::move(body), std::move(successTitle),
                                            std::move(successText), std::move(reload), key);
    change.recordId = jobId;
    return change;
}

} // namespace

QCoro::Task<std::optional<Json>> PanelStockFamily::getFieldServiceJob(QString jobId)
{
    PanelController &p = panel();
    const QString jobs = jobsPath(p);
    co_return co_await readDraftableRecord(p, jobs, jobId);
}

QCoro::Task<bool> PanelStockFamily::createFieldServiceJob(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    PanelChange change =
        noticedPanelChange(jobsPath(p), std::move(body), QStringLiteral("Servis Kaydı Oluşturuldu"),
                           QStringLiteral("Saha servis işi kaydedildi."), reloadAfter(p, false), key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::fieldServiceAction(QString jobId, QString action, Json body,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    const QString path = jobsPath(p, {jobId, action});
    PanelChange change = jobChange(jobId, path, std::move(body), QStringLiteral("Servis Güncellendi"),
                                   QStringLiteral("Saha servis durumu başarıyla güncellendi."),
                                   reloadAfter(p, false), key);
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
    const QString path = jobsPath(p, {jobId, QStringLiteral("tasks"), taskId, QStringLiteral("complete")});
    PanelChange change = jobChange(jobId, path, std::move(body), QStringLiteral("Görev Kaydedildi"),
                                   QStringLiteral("Servis görev sonucu güncellendi."), {}, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelStockFamily::useFieldServicePart(QString jobId, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelController &p = panel();
    const QString path = jobsPath(p, {jobId, QStringLiteral("parts")});
    PanelChange change = jobChange(jobId, path, std::move(body), QStringLiteral("Parça Kullanımı Kaydedildi"),
                                   QStringLiteral("Parça seçilen depodan gerçek stok çıkışı olarak işlendi."),
                                   reloadAfter(p, true), key);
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
    const QString path = jobsPath(p, {jobId, QStringLiteral("parts"), partId, QStringLiteral("reverse")});
    PanelChange change = jobChange(jobId, path, std::move(body), QStringLiteral("Parça Kullanımı Geri Alındı"),
                                   QStringLiteral("Stok etkisi ters hareketle geri alındı."), reloadAfter(p, true),
                                   key);
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
