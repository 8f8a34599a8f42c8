#include "cli/panelCli/panelMigration.h"

#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kMigrations = QStringLiteral("migrations");
const QString kJobs = QStringLiteral("jobs");
const QString kFiles = QStringLiteral("files");

// The answer as it came, once a refusal of the session has ended it.
ApiResult endingSessionWhenRefused(const QPointer<PanelController> &p, ApiResult answer)
{
    if (p && requiresLogin(answer))
        p->forceLogout(PanelController::apiResultMessage(answer)); // the screen goes on while the session ends
    return answer;
}

QCoro::Task<ApiResult> postStep(PanelController &p, QString path, Json body, QString idempotencyKey = {})
{
    const QPointer<PanelController> self(&p);
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.idempotencyKey = std::move(idempotencyKey);
    options.timeoutMs = kMigrationPostTimeoutMs;
    ApiResult answer = co_await p.api.post(std::move(path), std::move(options));
    co_return endingSessionWhenRefused(self, std::move(answer));
}

bool anyMissing(std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        if (panelRecordIdMissing(id))
            return true;
    return false;
}

} // namespace

QCoro::Task<ApiResult> createMigrationJob(PanelController &p)
{
    Json body = Json::object();
    body["sourceSystem"] = "BILSOFT";
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs});
    co_return co_await postStep(p, path, std::move(body));
}

QCoro::Task<ApiResult> registerMigrationFile(PanelController &p, QString jobId, Json body)
{
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles});
    co_return co_await postStep(p, path, std::move(body));
}

QCoro::Task<ApiResult> sendMigrationChunk(PanelController &p, QString jobId, QString fileId, Json chunk)
{
    if (anyMissing({jobId, fileId}))
        co_return panelMissingRecordResult();
    const QString path =
        companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles, fileId, QStringLiteral("chunks")});
    co_return co_await postStep(p, path, std::move(chunk));
}

QCoro::Task<ApiResult> finalizeMigrationFile(PanelController &p, QString jobId, QString fileId)
{
    if (anyMissing({jobId, fileId}))
        co_return panelMissingRecordResult();
    const QString path =
        companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles, fileId, QStringLiteral("finalize")});
    co_return co_await postStep(p, path, Json::object());
}

QCoro::Task<ApiResult> getMigrationJob(PanelController &p, QString jobId)
{
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    const QPointer<PanelController> self(&p);
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId});
    ApiResult answer = co_await p.api.get(path);
    co_return endingSessionWhenRefused(self, std::move(answer));
}

QCoro::Task<ApiResult> commitMigrationJob(PanelController &p, QString jobId, QString idempotencyKey)
{
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, QStringLiteral("commit")});
    co_return co_await postStep(p, path, Json::object(), std::move(idempotencyKey));
}

} // namespace korvane
