#pragma once

// The floor the outbox is measured against: bare SQLite writing rows of the outbox's shape.

#include "services/offline/offlineStoreFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

namespace korvane::bench {

// The physical limit: one row of the outbox's shape written with BEGIN IMMEDIATE, INSERT,
// COMMIT on a connection with the store's journal, synchronous and reading settings (or the
// journal and synchronous ones given, to compare durable settings), statement prepared once.
class BareSqlite
{
public:
    explicit BareSqlite(const QString &file, const char *journalMode = kLocalStoreDurability.journalMode,
                        const char *synchronous = kLocalStoreDurability.synchronous)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            return;
        const QByteArray setup =
            QByteArray(journalMode) + ";" + synchronous + ";" + kLocalStoreDurability.reading
            + ";"
              "CREATE TABLE outbox (mutation_id TEXT PRIMARY KEY, method TEXT NOT NULL, path TEXT NOT NULL, "
              "query_json TEXT NOT NULL, body_json TEXT, idempotency_key TEXT NOT NULL, "
              "status TEXT NOT NULL DEFAULT 'PENDING', attempt_count INTEGER NOT NULL DEFAULT 0, last_error TEXT, "
              "response_json TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, synced_at TEXT);"
              "CREATE INDEX ix_outbox_status_date ON outbox(status, created_at);";
        m_ok = sqlite3_exec(m_db, setup.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               && sqlite3_prepare_v2(m_db,
                                     "INSERT INTO outbox (mutation_id, method, path, query_json, body_json, "
                                     "idempotency_key, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                     -1, &m_insert, nullptr)
                      == SQLITE_OK;
    }
    ~BareSqlite()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_ok; }

    bool insertCommit(const QByteArray &id, const QByteArray &path, const QByteArray &body, const QByteArray &now)
    {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        const QByteArray values[] = {id, "POST", path, "{}", body, id, now, now};
        for (int i = 0; i < 8; ++i)
            sqlite3_bind_text(m_insert, i + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        const bool inserted = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return sqlite3_exec(m_db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && inserted;
    }

    // `count` rows written in one transaction: a table as long as the outbox it is compared with.
    bool fill(int count, const QByteArray &path, const QByteArray &body, const QByteArray &now)
    {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        bool inserted = true;
        for (int i = 0; inserted && i < count; ++i) {
            const QByteArray id = "fill-" + QByteArray::number(i);
            const QByteArray values[] = {id, "POST", path, "{}", body, id, now, now};
            for (int v = 0; v < 8; ++v)
                sqlite3_bind_text(m_insert, v + 1, values[v].constData(), int(values[v].size()), SQLITE_TRANSIENT);
            inserted = sqlite3_step(m_insert) == SQLITE_DONE;
            sqlite3_reset(m_insert);
        }
        return sqlite3_exec(m_db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && inserted;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    bool m_ok = false;
};

// The pages a WAL database wrote since its log was last emptied: the log holds one frame (a page
// and its header) per page each commit wrote. Counted while fewer than the automatic checkpoint's
// 1,000 pages were written, so the log was never restarted in between.
inline bool emptyWriteAheadLog(const QString &file)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok && QFileInfo(file + QStringLiteral("-wal")).size() == 0;
}

inline double writeAheadLogPages(const QString &file)
{
    constexpr qint64 kLogHeader = 32;
    constexpr qint64 kFrameHeader = 24;
    QFile log(file + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly) || log.size() <= kLogHeader)
        return 0.0;
    // The log's header names its page size (big-endian, at byte 8).
    const QByteArray header = log.read(kLogHeader);
    const qint64 pageSize = (qint64(quint8(header[8])) << 24) | (qint64(quint8(header[9])) << 16)
                            | (qint64(quint8(header[10])) << 8) | qint64(quint8(header[11]));
    return pageSize <= 0 ? 0.0 : double(log.size() - kLogHeader) / double(pageSize + kFrameHeader);
}

} // namespace korvane::bench
