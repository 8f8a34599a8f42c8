#pragma once

// Helpers shared by the offline store tests: a temporary APPDATA, a clock with microseconds and
// a second, independent connection for looking into the database file.

#include "core/clock.h"
#include "core/environment.h"
#include "services/offline/offlineStore.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace korvane::test {

inline std::shared_ptr<const Environment> appDataIn(const QString &folder)
{
    return std::make_shared<FixedEnvironment>(QHash<QString, QString>{{QStringLiteral("APPDATA"), folder}});
}

inline QString databaseFileIn(const QString &appData)
{
    return appData + QStringLiteral("/Korvane/ERP/korvane_offline_v1.db");
}

// A clock that also has microseconds, stepped by hand.
class MicroClock final : public Clock
{
public:
    explicit MicroClock(qint64 micros) : m_micros(micros) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_micros / 1000); }
    void set(qint64 micros) { m_micros = micros; }
    void advanceSeconds(qint64 seconds) { m_micros += seconds * 1'000'000; }
    void advanceMicros(qint64 micros) { m_micros += micros; }

protected:
    qint64 microsFraction() const override { return m_micros % 1000; }

private:
    qint64 m_micros;
};

// Installs a clock for one test and restores the system clock afterwards.
struct ClockScope
{
    explicit ClockScope(Clock *clock) { Clock::setInstance(clock); }
    ~ClockScope() { Clock::setInstance(nullptr); }
};

// A store in a temporary APPDATA, with its own clock starting at `start` (microseconds).
struct StoreFixture
{
    QTemporaryDir appData;
    MicroClock clock;
    ClockScope clockScope{&clock};
    std::unique_ptr<OfflineStore> store;

    explicit StoreFixture(qint64 start) : clock(start)
    {
        if (!appData.isValid())
            qFatal("no temporary folder");
        store = std::make_unique<OfflineStore>(appDataIn(appData.path()));
    }
    QString file() const { return databaseFileIn(appData.path()); }
};

// Its own sqlite3 connection to the file: what another process would find there.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            m_db = nullptr;
        else
            sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDatabase()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    bool ok() const { return m_db != nullptr; }

    // Runs one statement; the rows as texts (NULL as a null QString).
    std::vector<QStringList> query(const QString &sql, const QStringList &params = {}) const
    {
        std::vector<QStringList> rows;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            return rows;
        }
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params.at(i).toUtf8();
            sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                row.append(value ? QString::fromUtf8(value) : QString());
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    QString scalar(const QString &sql, const QStringList &params = {}) const
    {
        const auto rows = query(sql, params);
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    }
    bool run(const QString &sql) const
    {
        char *error = nullptr;
        const bool done = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (error) {
            m_lastError = QString::fromUtf8(error);
            sqlite3_free(error);
        }
        return done;
    }
    const QString &lastError() const { return m_lastError; }

private:
    sqlite3 *m_db = nullptr;
    mutable QString m_lastError;
};

} // namespace korvane::test
