#include "services/offline/sqliteWorker.h"

#include "core/clock.h"
#include "core/elapsedClock.h"
#include "core/json.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <sqlite3.h>

#include <exception>

namespace korvane {

namespace {

// Statements kept prepared per connection. The store's texts are fixed apart from a few with a
// list of placeholders; past this many the cache starts again rather than grow without end.
constexpr size_t kPreparedLimit = 128;

// Leaves a kept statement ready for its next use: stepped no further (no read stays open) and
// without bindings (no pointer into a caller's text stays behind).
struct StatementReset
{
    sqlite3_stmt *stmt;
    ~StatementReset()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

QString lastError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

SqlResult failureOf(sqlite3 *db) { return SqlResult::failure(lastError(db), sqlite3_errcode(db) & 0xff); }

int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    if (value.metaType() == QMetaType::fromType<SqlUtf8Text>()) {
        // The bound values outlive the statement's run (see exec): no copy of a large text.
        const QByteArray &text = static_cast<const SqlUtf8Text *>(value.constData())->utf8;
        return sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(textOfUtf8(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                                  sqlite3_column_bytes(stmt, column))));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// A job never lets an exception out of the worker thread.
SqlResult runGuarded(const SqliteWorker::Job &job, SqliteConnection *connection)
{
    if (!connection)
        return SqlResult::failure(QString::fromUtf8(kOfflineStoreNotOpen));
    try {
        return job(*connection);
    } catch (const std::exception &error) {
        return SqlResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        return SqlResult::failure(QStringLiteral("unknown failure"));
    }
}

} // namespace

QVariant SqlResult::value(qsizetype row, const QString &column) const
{
    const qsizetype index = columns.indexOf(column);
    if (index < 0 || row < 0 || row >= qsizetype(rows.size()))
        return {};
    return rows[size_t(row)].value(index);
}

SqliteConnection::~SqliteConnection()
{
    for (const auto &[sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    if (m_db)
        sqlite3_close_v2(m_db);
}

sqlite3_stmt *SqliteConnection::prepared(const QString &sql)
{
    if (const auto kept = m_statements.find(sql); kept != m_statements.end())
        return kept->second;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK)
        return nullptr;
    if (!stmt) // only white space or a comment
        return nullptr;
    if (m_statements.size() >= kPreparedLimit) {
        for (const auto &[oldSql, oldStmt] : m_statements)
            sqlite3_finalize(oldStmt);
        m_statements.clear();
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

SqlResult SqliteConnection::exec(const QString &sql, const QVariantList &params)
{
    std::vector<QVariantList> rows;
    SqlResult result =
        execEach(sql, params, [&rows](const QStringList &, QVariantList &row) { rows.push_back(std::move(row)); });
    if (result.ok())
        result.rows = std::move(rows);
    return result;
}

bool SqlRowView::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

qint64 SqlRowView::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

QByteArrayView SqlRowView::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString SqlRowView::text(int column) const { return textOfUtf8(utf8(column)); }

QVariant SqlRowView::value(int column) const { return columnValue(m_stmt, column); }

SqlResult SqliteConnection::tableCount(const QString &name)
{
    return exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
}

std::optional<qint64> SqliteConnection::dataVersion()
{
    const SqlResult version = exec(QStringLiteral("PRAGMA data_version"));
    if (!version.ok() || version.rows.empty())
        return std::nullopt;
    return version.first().toLongLong();
}

SqlResult SqliteConnection::execEach(const QString &sql, const QVariantList &params,
                                     const std::function<void(const QStringList &columns, QVariantList &row)> &take)
{
    return execEachRow(sql, params, [&take](const QStringList &columns, const SqlRowView &view) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < int(columns.size()); ++c)
            row.append(view.value(c));
        take(columns, row);
    });
}

SqlResult
SqliteConnection::execEachRow(const QString &sql, const QVariantList &params,
                              const std::function<void(const QStringList &columns, const SqlRowView &row)> &take)
{
    if (!m_db)
        return SqlResult::failure(QString::fromUtf8(kOfflineStoreNotOpen));
    sqlite3_stmt *const stmt = prepared(sql);
    if (!stmt)
        return sqlite3_errcode(m_db) == SQLITE_OK ? SqlResult::failure(QStringLiteral("empty statement"))
                                                  : failureOf(m_db);
    const StatementReset reset{stmt};

    for (qsizetype i = 0; i < params.size(); ++i)
        if (bindValue(stmt, int(i) + 1, params.at(i)) != SQLITE_OK)
            return failureOf(m_db);

    SqlResult result;
    const int columnCount = sqlite3_column_count(stmt);
    for (int c = 0; c < columnCount; ++c)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    int rc = SQLITE_OK;
    const SqlRowView row(stmt);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        take(result.columns, row);
    if (rc != SQLITE_DONE)
        return failureOf(m_db);
    result.changes = sqlite3_changes64(m_db);
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_WRITE)
        m_tookWriteLock = true;
    return result;
}

SqlResult SqliteConnection::transaction(const std::function<SqlResult(SqliteConnection &)> &body, const char *begin)
{
    // Inside a transaction already (a step of a larger one), a savepoint: the outer one commits.
    const bool nested = m_db && sqlite3_get_autocommit(m_db) == 0;
    SqlResult started = exec(nested ? QStringLiteral("SAVEPOINT nested_step") : QString::fromLatin1(begin));
    if (!started.ok())
        return started;
    const auto undo = [this, nested] {
        if (nested) {
            exec(QStringLiteral("ROLLBACK TO nested_step"));
            exec(QStringLiteral("RELEASE nested_step"));
        } else {
            exec(QStringLiteral("ROLLBACK"));
        }
    };
    SqlResult result;
    try {
        result = body(*this);
    } catch (const std::exception &error) {
        result = SqlResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        result = SqlResult::failure(QStringLiteral("unknown failure"));
    }
    if (!result.ok()) {
        undo();
        return result;
    }
    SqlResult committed = exec(nested ? QStringLiteral("RELEASE nested_step") : QStringLiteral("COMMIT"));
    if (!committed.ok()) {
        undo();
        return committed;
    }
    return result;
}

void SqliteConnection::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

SqlResult SqliteConnection::execWaitingForLock(const QString &sql)
{
    const QDeadlineTimer deadline(m_busyTimeoutMs);
    while (true) {
        SqlResult result = exec(sql);
        if (result.code != SQLITE_BUSY || deadline.hasExpired())
            return result;
        QThread::msleep(5);
    }
}

bool isLockFailure(const SqlResult &outcome)
{
    return !outcome.ok() && (outcome.code == SQLITE_BUSY || outcome.code == SQLITE_LOCKED);
}

struct SqliteWorker::Shared
{
    // Both touched on the worker thread only.
    std::unique_ptr<SqliteConnection> connection;
    // The last statement met another connection's lock: the next ones only check, without waiting.
    bool locked = false;

    int busyTimeoutMs() const { return locked ? 0 : SqliteWorker::kBusyTimeoutMs; }
    // After each job: a lock met makes the next statements check without waiting; a job that
    // could write makes them wait for a brief lock again. Marks the outcome with the latter.
    void note(SqlResult &outcome, SqliteConnection *used)
    {
        outcome.tookWriteLock = used && used->takeWriteLockTaken();
        const bool wasLocked = locked;
        if (isLockFailure(outcome))
            locked = true;
        else if (outcome.ok() && outcome.tookWriteLock)
            locked = false;
        if (connection && locked != wasLocked)
            connection->setBusyTimeout(busyTimeoutMs());
    }
};

namespace {

// Opens the file on the worker thread; the connection is kept only when `setup` succeeds.
SqlResult openConnection(SqliteWorker::Shared &shared, const QString &path, const SqliteWorker::Job &setup)
{
    std::unique_ptr<SqliteConnection> &slot = shared.connection;
    if (slot)
        return {};
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // A link put in the file's place is never followed.
    const int rc =
        sqlite3_open_v2(file.constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? lastError(db) : QString::fromUtf8(sqlite3_errstr(rc));
        if (db)
            sqlite3_close_v2(db);
        return SqlResult::failure(text, rc & 0xff);
    }
    // Another process (a test reading the file, a backup) may briefly hold the lock; a file
    // found locked is only checked.
    auto connection = std::make_unique<SqliteConnection>(db);
    connection->setBusyTimeout(shared.busyTimeoutMs());
    SqlResult result = runGuarded(setup, connection.get());
    shared.note(result, connection.get());
    if (result.ok()) {
        connection->setBusyTimeout(shared.busyTimeoutMs());
        slot = std::move(connection);
    }
    return result;
}

} // namespace

// Runs `work` on the worker thread and resumes the coroutine on the worker object's thread.
class SqliteWorker::Awaiter
{
public:
    using Work = std::function<SqlResult(Shared &)>;
    Awaiter(SqliteWorker *worker, Work work) : m_worker(worker), m_work(std::move(work)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        SqliteWorker *worker = m_worker;
        m_worker->post([shared = m_worker->m_shared, work = std::move(m_work), outcome = m_outcome, worker, handle] {
            *outcome = work(*shared);
            // The worker outlives every job it runs (its destructor joins the thread), so
            // queueing the resumption to it is safe; while it is being destroyed the event is dropped.
            QMetaObject::invokeMethod(
                worker, [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }

    SqlResult await_resume() { return std::move(*m_outcome); }

private:
    SqliteWorker *m_worker;
    Work m_work;
    std::shared_ptr<SqlResult> m_outcome = std::make_shared<SqlResult>();
};

SqliteWorker::SqliteWorker(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>()) {}

SqliteWorker::~SqliteWorker()
{
    if (!m_thread)
        return;
    // Queued behind every job already posted, so those still finish.
    post([shared = m_shared] {
        shared->connection.reset();
        QThread::currentThread()->quit();
    });
    m_thread->wait();
    delete m_context;
}

void SqliteWorker::start()
{
    if (m_thread)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("korvane-sqlite"));
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    m_thread->start();
}

void SqliteWorker::post(std::function<void()> work)
{
    start();
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

QCoro::Task<SqlResult> SqliteWorker::open(QString path, Job setup)
{
    if (std::optional<SqlResult> refused = refusedWhileLocked())
        co_return std::move(*refused);
    Awaiter opening(this, [path, setup](Shared &shared) { return openConnection(shared, path, setup); });
    SqlResult result = co_await opening;
    if (result.ok())
        m_open = true;
    noteLock(result);
    co_return result;
}

QCoro::Task<SqlResult> SqliteWorker::exec(QString sql, QVariantList params)
{
    return run([sql = std::move(sql), params = std::move(params)](SqliteConnection &c) { return c.exec(sql, params); });
}

QCoro::Task<SqlResult> SqliteWorker::run(Job job)
{
    if (std::optional<SqlResult> refused = refusedWhileLocked())
        co_return std::move(*refused);
    Awaiter running(this, [job](Shared &shared) {
        SqlResult result = runGuarded(job, shared.connection.get());
        shared.note(result, shared.connection.get());
        return result;
    });
    SqlResult result = co_await running;
    noteLock(result);
    co_return result;
}

QCoro::Task<SqlResult> SqliteWorker::transaction(Job job)
{
    return run([job = std::move(job)](SqliteConnection &c) { return c.transaction(job); });
}

bool SqliteWorker::lockCheckDue() const
{
    if (!m_lockedAt)
        return true;
    // Elapsed time, not the wall clock: a clock set forward and back while the file was locked
    // would otherwise put the check off by as much.
    return ElapsedClock::instance().elapsedMs() >= m_lockCheckAt;
}

std::optional<SqlResult> SqliteWorker::refusedWhileLocked() const
{
    if (!m_lockedAt || lockCheckDue())
        return std::nullopt;
    return m_lockFailure;
}

void SqliteWorker::noteLock(const SqlResult &outcome)
{
    if (isLockFailure(outcome)) {
        const qint64 now = ElapsedClock::instance().elapsedMs();
        const bool learnt = !m_lockedAt;
        if (learnt)
            m_lockedAt = now;
        m_lockCheckAt = now + m_lockRecheckMs;
        m_lockFailure = SqlResult::failure(outcome.error, outcome.code);
        if (learnt)
            emit fileLockChanged(true);
    } else if (outcome.ok() && outcome.tookWriteLock && m_lockedAt) {
        m_lockedAt.reset();
        emit fileLockChanged(false);
    }
}

} // namespace korvane
