#include "services/offline/sqliteWorker.h"

#include <QMetaObject>
#include <QThread>

#include <sqlite3.h>

#include <exception>

namespace korvane {

namespace {

const char *const kNotOpen = "Korvane offline veritabanı başlatılmadı.";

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

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

SqlResult failureOf(sqlite3 *db)
{
    return SqlResult::failure(lastError(db), sqlite3_errcode(db) & 0xff);
}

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
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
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
        return SqlResult::failure(QString::fromUtf8(kNotOpen));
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
    if (!m_db)
        return SqlResult::failure(QString::fromUtf8(kNotOpen));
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
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row.append(columnValue(stmt, c));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return failureOf(m_db);
    result.changes = sqlite3_changes64(m_db);
    return result;
}

SqlResult SqliteConnection::transaction(const std::function<SqlResult(SqliteConnection &)> &body, const char *begin)
{
    SqlResult started = exec(QString::fromLatin1(begin));
    if (!started.ok())
        return started;
    SqlResult result;
    try {
        result = body(*this);
    } catch (const std::exception &error) {
        result = SqlResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        result = SqlResult::failure(QStringLiteral("unknown failure"));
    }
    if (!result.ok()) {
        exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    SqlResult committed = exec(QStringLiteral("COMMIT"));
    if (!committed.ok()) {
        exec(QStringLiteral("ROLLBACK"));
        return committed;
    }
    return result;
}

struct SqliteWorker::Shared
{
    std::unique_ptr<SqliteConnection> connection; // touched on the worker thread only
};

namespace {

// Opens the file on the worker thread; the connection is kept only when `setup` succeeds.
SqlResult openConnection(std::unique_ptr<SqliteConnection> &slot, const QString &path, const SqliteWorker::Job &setup)
{
    if (slot)
        return {};
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? lastError(db) : QString::fromUtf8(sqlite3_errstr(rc));
        if (db)
            sqlite3_close_v2(db);
        return SqlResult::failure(text, rc & 0xff);
    }
    // Another process (a second instance, a test reading the file) may briefly hold the lock.
    sqlite3_busy_timeout(db, 5000);
    auto connection = std::make_unique<SqliteConnection>(db);
    SqlResult result = runGuarded(setup, connection.get());
    if (result.ok())
        slot = std::move(connection);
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
            QMetaObject::invokeMethod(worker, [handle] { handle.resume(); }, Qt::QueuedConnection);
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
    Awaiter opening(this, [path, setup](Shared &shared) { return openConnection(shared.connection, path, setup); });
    SqlResult result = co_await opening;
    if (result.ok())
        m_open = true;
    co_return result;
}

QCoro::Task<SqlResult> SqliteWorker::exec(QString sql, QVariantList params)
{
    Awaiter statement(this, [sql, params](Shared &shared) {
        return runGuarded([&](SqliteConnection &c) { return c.exec(sql, params); }, shared.connection.get());
    });
    co_return co_await statement;
}

QCoro::Task<SqlResult> SqliteWorker::run(Job job)
{
    Awaiter running(this, [job](Shared &shared) { return runGuarded(job, shared.connection.get()); });
    co_return co_await running;
}

QCoro::Task<SqlResult> SqliteWorker::transaction(Job job)
{
    Awaiter running(this, [job](Shared &shared) {
        return runGuarded([&](SqliteConnection &c) { return c.transaction(job); }, shared.connection.get());
    });
    co_return co_await running;
}

} // namespace korvane
