/*
 * Builds made-up offline changes as method, path and JSON body, then inserts them straight into a
 * store's SQLite file. Each change is computed from its index alone, so equal arguments give equal
 * queues and runs can be compared. Two builders make single changes, shopDay and newAccounts
 * string them into a list, and writeWaitingChanges stores such a list. The store file must already
 * exist with its outbox tables, because nothing here creates them.
 */
#include "waitingChanges.h"

#include "benchSupport.h"

#include "services/offline/offlineOutboxScopes.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/sqliteWorker.h"

#include <sqlite3.h>

namespace korvane::bench {

// Even indexes give a sale and odd ones a stock receipt. Index 6 sells one of prd-0006 by CARD,
// while index 407 wraps to prd-0007 and receives 12.
WaitingChange shopFloorChange(const QString &company, int index)
{
    const std::string product = QStringLiteral("prd-%1").arg(index % 400, 4, 10, QLatin1Char('0')).toStdString();
    Json body = Json::object();
    if (index % 2 == 0) {
        Json line = Json::object();
        line["productId"] = product;
        line["quantity"] = 1 + index % 3;
        line["unitPrice"] = 49.90;
        line["vatRate"] = 20;
        body["terminalId"] = "term-01";
        body["paymentMethod"] = index % 4 == 0 ? "CASH" : "CARD";
        body["lines"] = Json::array({line});
        return {QStringLiteral("POST"), company + QLatin1String("/pos/sales"), std::move(body)};
    }
    // As the stock screen sends a receipt: the signed quantity moves the balance shown offline.
    body["warehouseId"] = "wh-main";
    body["productId"] = product;
    body["movementType"] = "IN";
    body["quantityDelta"] = 5 + index % 20;
    body["note"] = "Tedarikçi teslimatı";
    return {QStringLiteral("POST"), company + QLatin1String("/stock/movements"), std::move(body)};
}

// The remainder of index by 3 picks the kind: 0 edits an account, 1 opens one, 2 collects cash.
WaitingChange accountListChange(const QString &company, int index)
{
    const QString accounts = company + QLatin1String("/accounts");
    // 37 shares no factor with 1000, so 1000 consecutive indexes reach 1000 different records: 1
    // gives 37, 28 gives 36.
    const std::string account = accountRecord((index * 37) % 1000)["id"].get<std::string>();
    Json body = Json::object();
    switch (index % 3) {
    case 0:
        body["telephone"] = QStringLiteral("0312 555 %1").arg(index % 10000, 4, 10, QLatin1Char('0')).toStdString();
        body["city"] = "İzmir";
        return {QStringLiteral("PATCH"), accounts + u'/' + QString::fromStdString(account), std::move(body)};
    case 1:
        body["accountCode"] = QStringLiteral("120.09.%1").arg(index, 5, 10, QLatin1Char('0')).toStdString();
        body["accountName"] = QStringLiteral("Çevrimdışı Cari %1 Ltd. Şti.").arg(index).toStdString();
        body["accountType"] = "CUSTOMER";
        body["currencyCode"] = "TRY";
        return {QStringLiteral("POST"), accounts, std::move(body)};
    default:
        body["amount"] = 250.0 + index % 100;
        body["currencyCode"] = "TRY";
        body["description"] = "Tahsilat";
        return {QStringLiteral("POST"),
                accounts + u'/' + QString::fromStdString(account) + QLatin1String("/collections"), std::move(body)};
    }
}

// Expects a count of zero or more, since a negative one becomes a huge size in reserve. If
// touching exceeds count, every change touches the list.
std::vector<WaitingChange> shopDay(const QString &company, int count, int touching)
{
    std::vector<WaitingChange> changes;
    changes.reserve(size_t(count));
    // Numbers the touching changes on their own so their three kinds take turns. With count 9 and
    // touching 3 they fall on i = 2, 5 and 8, and passing i would make all three collections.
    int touched = 0;
    // With count 10 and touching 3 the share steps up at i = 3, 6 and 9. The 64-bit product keeps
    // long queues from overflowing int.
    for (int i = 0; i < count; ++i) {
        // Spread evenly: change i touches the list when it starts a new share of `touching`.
        const bool touches = touching > 0 && (qint64(i) * touching) / count != (qint64(i + 1) * touching) / count;
        changes.push_back(touches ? accountListChange(company, touched++) : shopFloorChange(company, i));
    }
    return changes;
}

std::vector<WaitingChange> newAccounts(const QString &company, int count)
{
    std::vector<WaitingChange> changes;
    changes.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        changes.push_back(accountListChange(company, 3 * i + 1));
    return changes;
}

bool writeWaitingChanges(const QString &file, const QString &owner, const std::vector<WaitingChange> &changes,
                         const QString &prefix)
{
    sqlite3 *handle = nullptr;
    // Without the create flag a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(handle);
        return false;
    }
    sqlite3_busy_timeout(handle, 10'000);
    SqliteConnection db(handle); // closes the handle
    const QString now = offlineNow();
    const SqlResult written = db.transaction([&](SqliteConnection &c) {
        SqlResult step;
        // Stops at the first failed step, whose result then becomes the outcome of the
        // transaction.
        for (size_t i = 0; step.ok() && i < changes.size(); ++i) {
            const WaitingChange &change = changes[i];
            OfflineMutationRecord row;
            // Also serves as the idempotency key, so two lists written to one file need different
            // prefixes to keep their identifiers apart.
            row.mutationId = QStringLiteral("%1-%2").arg(prefix).arg(i);
            row.method = change.method;
            row.path = change.path;
            row.body = change.body;
            // Filed as the outbox files the rows it writes itself: before the row is written, so
            // the trigger that files other writers' rows under every scope leaves it.
            step = fileOutboxRow(c, row.mutationId, offlineRowScopes(row));
            if (step.ok())
                step = c.exec(QStringLiteral(
                                  "INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, "
                                  "idempotency_key, created_at, updated_at, user_key) "
                                  "VALUES (?, ?, ?, '{}', ?, ?, ?, ?, ?)"),
                              {row.mutationId, row.method, row.path, QString::fromStdString(change.body.dump()),
                               row.mutationId, now, now, owner});
        }
        // A row filed under every scope would be laid over every read and make the figures
        // of a long queue those of a store that never files its rows.
        if (step.ok())
            step = c.exec(QStringLiteral("SELECT COUNT(*) FROM offline_outbox_scope WHERE scope = '*'"));
        // Counts the whole table, so a row filed that way before this call fails it too, even with
        // an empty list.
        if (step.ok() && step.first().toLongLong() != 0)
            return SqlResult::failure(QStringLiteral("a waiting change is filed under every scope"));
        return step;
    });
    return written.ok();
}

} // namespace korvane::bench
