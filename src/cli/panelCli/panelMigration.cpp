/*
 * Carries a migration job from creation to commit, one request per call. The ids set the order: a
 * file is registered under a job id, and its chunks and finalizing need the file id too. Writes
 * share one posting helper while the read calls the client directly, and both pass their answer
 * through the same session check. No progress is kept between calls, so the caller holds the ids
 * and the commit key.
 */
#include "cli/panelCli/panelMigration.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kMigrations = QStringLiteral("migrations");
const QString kJobs = QStringLiteral("jobs");
const QString kFiles = QStringLiteral("files");

// The answer as it came, once a refusal of the session has ended it.
ApiResult endingSessionWhenRefused(const QPointer<WorkspaceCore> &p, ApiResult answer)
{
    // The core may have gone while the request was under way; the answer is then returned without
    // touching the session.
    if (p && requiresLogin(answer))
        p->forceLogout(WorkspaceCore::apiResultMessage(answer)); // the screen goes on while the session ends
    return answer;
}

// The key stays empty for every step except the commit, which passes its own.
QCoro::Task<ApiResult> postStep(WorkspaceCore &p, QString path, Json body, QString idempotencyKey = {})
{
    // Taken before the wait, because after it the reference may point to a core that no longer
    // exists.
    const QPointer<WorkspaceCore> self(&p);
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.idempotencyKey = std::move(idempotencyKey);
    // 300'000 ms is five minutes; getMigrationJob does not ask for it.
    options.timeoutMs = kMigrationPostTimeoutMs;
    ApiResult answer = co_await WorkspaceClient::of(p).post(std::move(path), std::move(options));
    co_return endingSessionWhenRefused(self, std::move(answer));
}

// One missing id is enough to stop a request, so callers list every id their path contains.
bool anyMissing(std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        if (panelRecordIdMissing(id))
            return true;
    return false;
}

} // namespace

QCoro::Task<ApiResult> createMigrationJob(WorkspaceCore &p)
{
    Json body = Json::object();
    body["sourceSystem"] = "BILSOFT";
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs});
    co_return co_await postStep(p, path, std::move(body));
}

QCoro::Task<ApiResult> registerMigrationFile(WorkspaceCore &p, QString jobId, Json body)
{
    // Checked before the path is built, so a blank id yields a ready-made result and no request.
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles});
    co_return co_await postStep(p, path, std::move(body));
}

QCoro::Task<ApiResult> sendMigrationChunk(WorkspaceCore &p, QString jobId, QString fileId, Json chunk)
{
    if (anyMissing({jobId, fileId}))
        co_return panelMissingRecordResult();
    // Job "j1" and file "f2" give "migrations/jobs/j1/files/f2/chunks" below the company.
    const QString path =
        companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles, fileId, QStringLiteral("chunks")});
    co_return co_await postStep(p, path, std::move(chunk));
}

QCoro::Task<ApiResult> finalizeMigrationFile(WorkspaceCore &p, QString jobId, QString fileId)
{
    if (anyMissing({jobId, fileId}))
        co_return panelMissingRecordResult();
    const QString path =
        companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, kFiles, fileId, QStringLiteral("finalize")});
    co_return co_await postStep(p, path, Json::object());
}

QCoro::Task<ApiResult> getMigrationJob(WorkspaceCore &p, QString jobId)
{
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    // This read does not go through postStep, so it needs its own guard across the wait.
    const QPointer<WorkspaceCore> self(&p);
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId});
    ApiResult answer = co_await WorkspaceClient::of(p).get(path);
    co_return endingSessionWhenRefused(self, std::move(answer));
}

QCoro::Task<ApiResult> commitMigrationJob(WorkspaceCore &p, QString jobId, QString idempotencyKey)
{
    if (anyMissing({jobId}))
        co_return panelMissingRecordResult();
    const QString path = companyPath(p.currentCompanyId(), {kMigrations, kJobs, jobId, QStringLiteral("commit")});
    co_return co_await postStep(p, path, Json::object(), std::move(idempotencyKey));
}

} // namespace korvane
