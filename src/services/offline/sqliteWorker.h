#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QThread;

namespace korvane {

// The outcome of one statement or one job: rows and counts, or the error text. Failures of
// the database are values; nothing is thrown across the worker.
struct SqlResult
{
    QString error;
    QStringList columns;
    std::vector<QVariantList> rows;
    qint64 changes = 0;
    int code = 0; // SQLite's primary result code of a failure that SQLite reported; 0 otherwise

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

    // Runs `body` between BEGIN IMMEDIATE and COMMIT; a failed result or an exception rolls back.
    SqlResult transaction(const std::function<SqlResult(SqliteConnection &)> &body,
                          const char *begin = "BEGIN IMMEDIATE");

private:
    // A prepared statement for `sql`, kept for the next call with the same text.
    sqlite3_stmt *prepared(const QString &sql);

    sqlite3 *m_db = nullptr;
    std::unordered_map<QString, sqlite3_stmt *> m_statements;
};

// Runs every statement of one SQLite connection on one thread of its own, in the order they
// were posted; the awaiting coroutine resumes on the thread that owns the worker (the UI thread).
class SqliteWorker : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<SqlResult(SqliteConnection &)>;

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

private:
    struct Shared;
    class Awaiter;

    void start();
    void post(std::function<void()> work);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on m_thread; jobs are queued to it
    bool m_open = false;
};

} // namespace korvane
