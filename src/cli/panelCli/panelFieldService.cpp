// Field-service jobs: the one-job read, creation, job actions, task results, and parts used from
// stock with their reversal. Every change takes the one change path; the reads after it are
// started, not awaited, so the cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

// "/companies/<c>/field-service/jobs" followed by `below`, each one path segment.
QString jobsPath(const WorkspaceCore &p, std::initializer_list<QString> below = {})
{
    return pathBelow(companyPath(p.currentCompanyId(), {QStringLiteral("field-service"), QStringLiteral("jobs")}),
                     below);
}

// What a change reads again: the jobs without filters and, after stock moved, the balances.
std::function<void()> reloadAfter(StockFamily &stock, bool stockMoved)
{
    return panelReloadAfter(
        stock.core(), stock, [&stock] { stock.loadFieldServiceJobs(); }, stockMoved);
}

} // namespace

QCoro::Task<std::optional<Json>> StockFamily::getFieldServiceJob(QString jobId)
{
    WorkspaceCore &p = core();
    return readDraftableRecord(p, jobsPath(p), std::move(jobId));
}

QCoro::Task<bool> StockFamily::createFieldServiceJob(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    return sendNoticedChange(p, jobsPath(p), std::move(body),
                             {QStringLiteral("Servis Kaydı Oluşturuldu"),
                              QStringLiteral("Saha servis işi kaydedildi.")},
                             reloadAfter(*this, false), key);
}

QCoro::Task<bool> StockFamily::fieldServiceAction(QString jobId, QString action, Json body,
                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Servis Güncellendi"),
                             QStringLiteral("Saha servis durumu başarıyla güncellendi.")};
    return sendRecordChange(p, jobId, jobsPath(p, {jobId, action}), std::move(body), notice, reloadAfter(*this, false),
                            key);
}

QCoro::Task<bool> StockFamily::completeFieldServiceTask(QString jobId, QString taskId, QString status,
                                                        std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["status"] = toStd(status);
    body["note"] = nullptr;
    // A blank task id would post to ".../tasks//complete", which offline is even kept.
    return sendRecordChange(p, jobId, jobsPath(p, {jobId, QStringLiteral("tasks"), taskId, QStringLiteral("complete")}),
                            std::move(body),
                            {QStringLiteral("Görev Kaydedildi"), QStringLiteral("Servis görev sonucu güncellendi.")},
                            {}, key, {taskId});
}

QCoro::Task<bool> StockFamily::useFieldServicePart(QString jobId, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("Parça Kullanımı Kaydedildi"),
                             QStringLiteral("Parça seçilen depodan gerçek stok çıkışı olarak işlendi.")};
    return sendRecordChange(p, jobId, jobsPath(p, {jobId, QStringLiteral("parts")}), std::move(body), notice,
                            reloadAfter(*this, true), key);
}

QCoro::Task<bool> StockFamily::reverseFieldServicePart(QString jobId, QString partId, QString reason,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["reason"] = toStd(reason.trimmed());
    const QString path = jobsPath(p, {jobId, QStringLiteral("parts"), partId, QStringLiteral("reverse")});
    return sendRecordChange(p, jobId, path, std::move(body),
                            {QStringLiteral("Parça Kullanımı Geri Alındı"),
                             QStringLiteral("Stok etkisi ters hareketle geri alındı.")},
                            reloadAfter(*this, true), key, {partId});
}

} // namespace korvane
