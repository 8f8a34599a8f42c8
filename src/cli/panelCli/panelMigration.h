#pragma once

// The data-migration requests of the workspace: one job under "/migrations/jobs" of the selected
// company, its files registered, filled chunk by chunk and finalized, the job read and committed.
// Each answers with the REST client's result for the screen to tell inline; one that asks for a
// new sign-in ends the session first, as everywhere. A blank job or file id sends nothing. The
// paths are never kept in the outbox.

#include "core/apiResult.h"
#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

class WorkspaceCore;

// Reading and committing large files takes the server long; reads of the job do not.
inline constexpr int kMigrationPostTimeoutMs = 300'000;

// {"sourceSystem": "BILSOFT"}
QCoro::Task<ApiResult> createMigrationJob(WorkspaceCore &p);
QCoro::Task<ApiResult> registerMigrationFile(WorkspaceCore &p, QString jobId, Json body);
QCoro::Task<ApiResult> sendMigrationChunk(WorkspaceCore &p, QString jobId, QString fileId, Json chunk);
QCoro::Task<ApiResult> finalizeMigrationFile(WorkspaceCore &p, QString jobId, QString fileId);
QCoro::Task<ApiResult> getMigrationJob(WorkspaceCore &p, QString jobId);
// Under the commit's own key, kept for the job so that a commit whose answer was lost is not done
// twice.
QCoro::Task<ApiResult> commitMigrationJob(WorkspaceCore &p, QString jobId, QString idempotencyKey);

} // namespace korvane
