/*
 * Holds the state of a file import and moves it forward with coroutines that wait on server
 * answers one at a time. Choosing files resets the job; uploadAndRead() creates a new one, lets
 * sendFiles() push the files into it and reads the job back; commit() then asks the server to
 * apply it. These steps share m_jobId, m_job, the status and error texts and the commit key, and
 * they announce changes through changed(). Since the object can be destroyed during any co_await,
 * a QPointer is tested before members are touched again.
 */
#include "layouts/panelPage/modules/people/migrationSession.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelMigration.h"
#include "core/fileOpenChooser.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace korvane {

namespace {

const QString kHazir = QStringLiteral("Hazır. Korvane dosyalardaki kayıtları buldu.");

// Anything other than an object becomes an empty object, so callers see missing keys rather than a
// null or an array.
Json mapOf(const ApiResult &answer) { return answer.data().is_object() ? answer.data() : Json::object(); }

// A missing id and a blank one both give an empty string, which callers treat as a failed answer.
QString idOf(const Json &map) { return map.contains("id") ? toQString(jsonText(map.at("id"))).trimmed() : QString(); }

// The comparison is exact and case-sensitive; a partly applied job counts as finished too.
bool finishedJob(const Json &job)
{
    const QString status = job.contains("status") ? toQString(jsonText(job.at("status"))) : QString();
    return status == u"COMPLETED" || status == u"PARTIAL";
}

} // namespace

MigrationSession::MigrationSession(WorkspaceCore &core, PeopleFamily &people, QObject *parent)
    : QObject(parent), m_core(core), m_people(people)
{}

MigrationSession::~MigrationSession() = default;

// Leaves an error and no status, so the two texts do not contradict each other. It emits nothing:
// in sendFiles() the signal comes when uploadAndRead() ends.
void MigrationSession::fail(const QString &text)
{
    m_error = text;
    m_status.clear();
}

// Keeps the files and the two running flags. The key goes together with the job id, so a key made
// for one job is not used to commit another. Callers emit changed() themselves.
void MigrationSession::clearJob()
{
    m_jobId.clear();
    m_job = Json::object();
    m_commitResult = Json::object();
    m_committed = false;
    m_commitKey.reset();
    m_error.clear();
    m_status.clear();
    m_progress = 0.0;
}

void MigrationSession::setFiles(QStringList paths)
{
    m_files = std::move(paths);
    clearJob();
    Q_EMIT changed();
}

void MigrationSession::reset()
{
    m_files.clear();
    clearJob();
    Q_EMIT changed();
}

QCoro::Task<void> MigrationSession::pickFiles(FileOpenChooser &chooser)
{
    if (m_uploading)
        co_return;
    const QPointer<MigrationSession> self(this);
    FileOpenRequest request;
    request.filterLabel = QStringLiteral("Bilsoft dışa aktarım dosyaları");
    request.extensions = {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv"), QStringLiteral("tsv"),
                          QStringLiteral("txt")};
    const FileOpenAnswer answer = co_await chooser.chooseOpenFiles(std::move(request));
    if (!self)
        co_return;
    // An error keeps the earlier selection and job. Empty paths without an error mean a cancel,
    // which reaches neither branch and emits nothing.
    if (!answer.error.isEmpty()) {
        m_error = QStringLiteral("Dosya seçilemedi: ") + answer.error;
        Q_EMIT changed();
    } else if (!answer.paths.isEmpty()) {
        setFiles(answer.paths);
    }
}

QCoro::Task<void> MigrationSession::uploadAndRead()
{
    if (m_core.currentCompanyId().trimmed().isEmpty() || m_files.isEmpty() || m_uploading)
        co_return;
    const QPointer<MigrationSession> self(this);
    // Set before the first co_await, so a second call made while this one waits returns at the
    // guard above.
    m_uploading = true;
    m_error.clear();
    m_commitResult = Json::object();
    m_committed = false;
    m_status = QStringLiteral("Bilsoft dosyaları hazırlanıyor...");
    m_progress = 0.0;
    m_jobId.clear(); // a new run is a new job
    m_job = Json::object();
    m_commitKey.reset();
    Q_EMIT changed();

    const ApiResult created = co_await createMigrationJob(m_core);
    if (!self)
        co_return;
    // Starts as Failed so that both error branches below skip the reading of the job.
    RunEnd end = RunEnd::Failed;
    if (!created.success()) {
        fail(WorkspaceCore::apiResultMessage(created));
    } else if (idOf(mapOf(created)).isEmpty()) {
        fail(QStringLiteral("Aktarım işi oluşturulamadı."));
    } else {
        const Json job = mapOf(created);
        m_jobId = idOf(job);
        m_commitKey = std::make_shared<RetrySafeActionKey>();
        // The chunk size is taken from the server's answer about the new job. Stopped comes back
        // only when the session is gone, and the check below catches that case.
        end = co_await sendFiles(migrationChunkBytes(job));
        if (!self)
            co_return;
    }
    if (end == RunEnd::Done) {
        const ApiResult read = co_await getMigrationJob(m_core, m_jobId);
        if (!self)
            co_return;
        if (read.success()) {
            m_job = mapOf(read);
            m_progress = 1.0;
            m_status = kHazir;
        } else {
            fail(WorkspaceCore::apiResultMessage(read));
        }
    }
    // Reached after success and failure alike; the returns that skip it are those where the object
    // no longer exists.
    m_uploading = false;
    Q_EMIT changed();
}

QCoro::Task<MigrationSession::RunEnd> MigrationSession::sendFiles(qint64 chunkBytes)
{
    const QPointer<MigrationSession> self(this);
    // The loop walks a copy, so a change of m_files during an await cannot shift the index or the
    // count.
    const QStringList files = m_files;
    // Summed over all files so progress spans the whole run: with files of 3 MB and 1 MB, the end
    // of the first stands at 3 of 4 MB.
    qint64 total = 0;
    for (const QString &path : files)
        total += QFileInfo(path).size();
    qint64 sent = 0;
    for (int i = 0; i < files.size(); ++i) {
        // Read chunk by chunk from the file: a large export is never held whole.
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(file.errorString());
            co_return RunEnd::Failed;
        }
        const QString name = migrationFileName(files[i]);
        // Taken once, for both the registration and the loop bound. Bytes added to the file later
        // are not sent; bytes removed show up as an empty read.
        const qint64 size = file.size();
        m_status = migrationUploadingText(name, i + 1, int(files.size()));
        Q_EMIT changed();

        Json registerBody = Json::object();
        registerBody["fileName"] = toStd(name);
        registerBody["extension"] = toStd(migrationFileExtension(name));
        registerBody["sizeBytes"] = size;
        const ApiResult registered = co_await registerMigrationFile(m_core, m_jobId, std::move(registerBody));
        if (!self)
            co_return RunEnd::Stopped;
        if (!registered.success()) {
            fail(WorkspaceCore::apiResultMessage(registered));
            co_return RunEnd::Failed;
        }
        const QString fileId = idOf(mapOf(registered));
        if (fileId.isEmpty()) {
            fail(name + QStringLiteral(" yüklenemedi."));
            co_return RunEnd::Failed;
        }
        // With 2,500 bytes and chunks of 1,000 the offsets are 0, 1,000 and 2,000, and qMin cuts
        // the last read to 500. An empty file sends no chunk and goes straight to finalize.
        for (qint64 offset = 0; offset < size; offset += chunkBytes) {
            const QByteArray bytes = file.read(qMin(chunkBytes, size - offset));
            if (bytes.isEmpty()) {
                // An early end is no error of the device: its text would only say "Unknown error".
                fail(file.error() == QFileDevice::NoError ? migrationFileShrankText(name) : file.errorString());
                co_return RunEnd::Failed;
            }
            Json chunk = Json::object();
            chunk["offset"] = offset;
            chunk["dataBase64"] = bytes.toBase64().toStdString();
            const ApiResult answer = co_await sendMigrationChunk(m_core, m_jobId, fileId, std::move(chunk));
            // Leaving the screen ends the run here, before the file is finalized.
            if (!self)
                co_return RunEnd::Stopped;
            if (!answer.success()) {
                fail(WorkspaceCore::apiResultMessage(answer));
                co_return RunEnd::Failed;
            }
            // Counts raw bytes, not the longer base64 text, to match the unit of total.
            sent += bytes.size();
            m_progress = migrationProgress(sent, total);
            Q_EMIT changed();
        }
        m_status = name + QStringLiteral(" okunuyor...");
        Q_EMIT changed();
        const ApiResult finalized = co_await finalizeMigrationFile(m_core, m_jobId, fileId);
        if (!self)
            co_return RunEnd::Stopped;
        if (!finalized.success()) {
            fail(WorkspaceCore::apiResultMessage(finalized));
            co_return RunEnd::Failed;
        }
    }
    co_return RunEnd::Done;
}

QCoro::Task<void> MigrationSession::commit()
{
    if (m_jobId.isEmpty() || m_committing)
        co_return;
    const QPointer<MigrationSession> self(this);
    m_committing = true;
    m_error.clear();
    m_status = QStringLiteral("Kayıtlar Korvane’ye aktarılıyor...");
    Q_EMIT changed();
    // A key left by an earlier failed commit of this job is used again; a new one is made only if
    // none exists.
    if (!m_commitKey)
        m_commitKey = std::make_shared<RetrySafeActionKey>();
    // Local copies of the key and the id survive a clearJob() during the await, which would leave
    // m_commitKey null and m_jobId empty.
    const std::shared_ptr<RetrySafeActionKey> key = m_commitKey;
    const QString jobId = m_jobId;
    const ApiResult answer = co_await commitMigrationJob(m_core, jobId, key->idempotencyKey());
    if (!self)
        co_return;
    if (answer.success()) {
        // Done on the server: a failed read of the job afterwards must not offer the commit again.
        m_committed = true;
        m_commitResult = mapOf(answer);
        const ApiResult read = co_await getMigrationJob(m_core, jobId);
        if (!self)
            co_return;
        // If this read fails, the older m_job stays and m_committed alone records the success.
        if (read.success())
            m_job = mapOf(read);
        m_status = QStringLiteral("Aktarım tamamlandı.");
    } else {
        const bool mayHaveRun = retrySafeKeyKept(answer);
        key->settle(answer);
        bool doneAfterAll = false;
        if (mayHaveRun) {
            // A lost answer or a server failure may hide a done commit: the job tells whether it
            // ran (a job never leaves COMPLETED or PARTIAL, so even a cached one says so).
            const ApiResult read = co_await getMigrationJob(m_core, jobId);
            if (!self)
                co_return;
            if (read.success() && finishedJob(mapOf(read))) {
                m_job = mapOf(read);
                doneAfterAll = true;
            }
        }
        // The error shown is that of the commit itself, even when the job was read after it.
        if (doneAfterAll)
            m_status = QStringLiteral("Aktarım tamamlandı.");
        else
            fail(WorkspaceCore::apiResultMessage(answer));
    }
    m_committing = false;
    Q_EMIT changed();
}

} // namespace korvane
