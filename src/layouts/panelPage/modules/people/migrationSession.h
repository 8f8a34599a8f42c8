#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The state of one "aktarim" screen and its runs through the workspace: the chosen
// files, the job they go into, the upload (job, then per file register, chunks, finalize, then
// the job read) and the commit. The screen owns it; once the screen is gone a run stops at its
// next answer without touching anything.

#include "cli/panelCli/panelMigration.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/migrationRules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

namespace korvane {

class FileOpenChooser;

class MigrationSession : public QObject
{
    Q_OBJECT
public:
    // Reading and committing large files takes the server long; reads of the job do not.
    static constexpr int kPostTimeoutMs = kMigrationPostTimeoutMs;

    explicit MigrationSession(WorkspaceCore &core, PeopleFamily &people, QObject *parent = nullptr);
    ~MigrationSession() override;

    const QStringList &files() const { return m_files; }
    const QString &jobId() const { return m_jobId; }
    bool uploading() const { return m_uploading; }
    bool committing() const { return m_committing; }
    const QString &statusText() const { return m_status; }
    const QString &errorText() const { return m_error; }
    double progress() const { return m_progress; }
    const Json &job() const { return m_job; }
    const Json &commitResult() const { return m_commitResult; }
    MigrationStep step() const { return migrationStep(m_jobId, m_job, m_committed); }

    // The dialog's files replace the selection and drop the job; a cancel changes nothing.
    QCoro::Task<void> pickFiles(FileOpenChooser &chooser);
    void setFiles(QStringList paths);
    // Nothing without a company, without files or while a run is under way.
    QCoro::Task<void> uploadAndRead();
    // Nothing without a job or while a commit is under way.
    QCoro::Task<void> commit();
    // Drops the client's hold on the job; nothing is sent.
    void reset();

Q_SIGNALS:
    void changed();

private:
    enum class RunEnd { Done, Failed, Stopped };
    QCoro::Task<RunEnd> sendFiles(qint64 chunkBytes);
    void fail(const QString &text);
    void clearJob();

    WorkspaceCore &m_core;
    PeopleFamily &m_people;
    QStringList m_files;
    QString m_jobId;
    bool m_uploading = false;
    bool m_committing = false;
    bool m_committed = false;
    QString m_status;
    QString m_error;
    double m_progress = 0.0;
    Json m_job = Json::object();
    Json m_commitResult = Json::object();
    // The commit's keys, kept for the job so a commit whose answer was lost is not done twice.
    std::shared_ptr<RetrySafeActionKey> m_commitKey;
};

} // namespace korvane
