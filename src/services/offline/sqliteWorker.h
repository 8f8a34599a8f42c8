#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QThread;

namespace korvane {

// What a read or write of the store is told when the file is not open, or was closed under it.
inline constexpr const char *kOfflineStoreNotOpen = "Korvane offline veritabanı başlatılmadı.";
inline constexpr const char *kOfflineStoreClosed = "Korvane offline veritabanı kapatıldı.";

// The outcome of one statement or one job: rows and counts, or the error text. Failures of
// the database are values; nothing is thrown across the worker.
struct SqlResult
{
    QString error;
    QStringList columns;
    std::vector<QVariantList> rows;
    qint64 changes = 0;
    int code = 0; // SQLite's primary result code of a failure that SQLite reported; 0 otherwise
    // A statement of the job wrote or held the write lock: no other connection held the file
    // against writers then. Set by the worker.
    bool tookWriteLock = false;

    bool ok() const { return error.isEmpty(); }
    // The value of `column` in row `row`; invalid when either does not exist.
    QVariant value(qsizetype row, const QString &column) const;
    QVariant first() const { return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front(); }

    static SqlResult failure(QString text, int code = 0)
    {
        SqlResult result;
        result.error = std::move(text);
        result.code = code;
        return result;
    }
};

// Text already encoded as UTF-8 (a large JSON answer), bound as TEXT as it is: a QString would
// be made of it only to be encoded again.
struct SqlUtf8Text
{
    QByteArray utf8;
};

// One row of a statement while it is stepped: each column read as SQLite holds it, converted
// only when asked. Valid only during the call it is handed to.
class SqlRowView
{
public:
    explicit SqlRowView(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    bool isNull(int column) const;
    qint64 integer(int column) const;
    // The text's UTF-8 bytes, as long as the call; empty for NULL.
    QByteArrayView utf8(int column) const;
    // Every character kept, a leading U+FEFF too.
    QString text(int column) const;
    // As exec gives it: integer, real, text, blob or null.
    QVariant value(int column) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// The open connection. Lives on the worker thread and is only ever touched there.
class SqliteConnection
{
public:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // One prepared statement; values are bound, never spliced into the text.
    // Null QVariant → NULL, integers and bools → INTEGER, double → REAL, QString and SqlUtf8Text
    // → TEXT, QByteArray → BLOB.
    SqlResult exec(const QString &sql, const QVariantList &params = {});
    // As exec, but each row goes to `take` as it is read and is not kept in the result: a long
    // result is never held whole. `columns` are the result's column names.
    SqlResult execEach(const QString &sql, const QVariantList &params,
                       const std::function<void(const QStringList &columns, QVariantList &row)> &take);
    // As execEach, each row handed as it stands in the statement: a reader that needs few of its
    // columns, or needs them as UTF-8, makes no value of the others.
    SqlResult execEachRow(const QString &sql, const QVariantList &params,
                          const std::function<void(const QStringList &columns, const SqlRowView &row)> &take);
    // Changes other connections committed to the file since the last call differ in this number.
    std::optional<qint64> dataVersion();
    // The file's tables named `name` (0 or 1 in `first()`): what an upgrade asks before touching one.
    SqlResult tableCount(const QString &name);

    // Runs `body` between BEGIN IMMEDIATE and COMMIT; a failed result or an exception rolls back.
    // Inside a transaction already, `body` runs as a savepoint of it.
    SqlResult transaction(const std::function<SqlResult(SqliteConnection &)> &body,
                          const char *begin = "BEGIN IMMEDIATE");

    // How long a statement waits for a lock another connection holds before it fails with SQLITE_BUSY.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }
    // Runs `sql` as exec does, and again while SQLite answers SQLITE_BUSY at once, up to the busy
    // time: a statement that takes the file for itself from a lock it already shares (a change of
    // journal) is refused without waiting while another connection is taking it too.
    SqlResult execWaitingForLock(const QString &sql);
    // Whether a statement since the last call wrote or held the write lock; starts the count again.
    bool takeWriteLockTaken() { return std::exchange(m_tookWriteLock, false); }

private:
    // A prepared statement for `sql`, kept for the next call with the same text.
    sqlite3_stmt *prepared(const QString &sql);

    sqlite3 *m_db = nullptr;
    std::unordered_map<QString, sqlite3_stmt *> m_statements;
    bool m_tookWriteLock = false;
    int m_busyTimeoutMs = 0;
};

// Runs every statement of one SQLite connection on one thread of its own, in the order they
// were posted; the awaiting coroutine resumes on the thread that owns the worker (the UI thread).
//
// A file another program holds locked is learnt once: the statement that meets the lock waits
// SQLite's busy time (kBusyTimeoutMs) and fails with SQLITE_BUSY; from then on every statement
// and opening fails at once with that failure, until a check, at most every lockRecheckMs of the
// application's elapsed time, finds the file free again. Checks wait for no lock, and only one that
// could write (took the write lock) finds it free: a program holding the write lock still lets
// readers in.
class SqliteWorker : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<SqlResult(SqliteConnection &)>;
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr int kLockRecheckMs = 2000;

    explicit SqliteWorker(QObject *parent = nullptr);
    // Lets the jobs already posted finish, closes the connection and joins the thread.
    ~SqliteWorker() override;

    // Opens (creating) the file and runs `setup` on the new connection before anything else;
    // a failing setup leaves the worker closed.
    QCoro::Task<SqlResult> open(QString path, Job setup);
    bool isOpen() const { return m_open; }

    QCoro::Task<SqlResult> exec(QString sql, QVariantList params = {});
    QCoro::Task<SqlResult> run(Job job);
    QCoro::Task<SqlResult> transaction(Job job);

    // Another program holds the file locked, as far as the last statement or check found.
    bool fileLocked() const { return m_lockedAt.has_value(); }
    // Whether a check of a locked file is due, by the elapsed time.
    bool lockCheckDue() const;
    void setLockRecheckMs(int ms) { m_lockRecheckMs = ms; }

    // What the worker thread keeps: the connection and whether it last met a lock.
    struct Shared;

signals:
    // The file was found locked by another program, or free again.
    void fileLockChanged(bool locked);

private:
    class Awaiter;

    void start();
    void post(std::function<void()> work);
    // The failure a statement gets at once while the file is known to be locked and no check is due.
    std::optional<SqlResult> refusedWhileLocked() const;
    // Learns from a statement's outcome whether the file is locked.
    void noteLock(const SqlResult &outcome);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on m_thread; jobs are queued to it
    bool m_open = false;
    std::optional<qint64> m_lockedAt; // ElapsedClock::elapsedMs()
    qint64 m_lockCheckAt = 0;         // ElapsedClock::elapsedMs()
    SqlResult m_lockFailure;
    int m_lockRecheckMs = kLockRecheckMs;
};

// The failure says another connection holds the file locked.
bool isLockFailure(const SqlResult &outcome);

} // namespace korvane
