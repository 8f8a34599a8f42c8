/*
 * Supplies the shared strings and a row builder that let account tests grant rights, script routes
 * and fill the account list without repeating literals.
 */
#pragma once

// The current account screens' test data: the account rights and a row as the server lists it.

#include "core/json.h"

#include <QString>
#include <QStringList>

namespace korvane::test {

inline const QString kRead = QStringLiteral("crm.account.read");
inline const QString kCreateRight = QStringLiteral("crm.account.create");
inline const QString kUpdateRight = QStringLiteral("crm.account.update");
inline const QString kLedgerRight = QStringLiteral("crm.account.ledger");
inline const QStringList kAllAccountRights = {kRead, kCreateRight, kUpdateRight, kLedgerRight};

inline const QString kAccountsRoute = QStringLiteral("/companies/c1/accounts");

inline Json accountRow(const char *id, const char *name, const char *code, Json balance = nullptr,
                       const char *type = "CUSTOMER")
{
    Json row = Json::object();
    row["id"] = id;
    row["accountName"] = name;
    row["accountCode"] = code;
    row["accountType"] = type;
    // A null balance leaves the key out altogether, so a row built with the default argument has
    // no "balance", while accountRow("a1", "Bora", "C-1", 10) carries 10.
    if (!balance.is_null())
        row["balance"] = std::move(balance);
    row["updatedAt"] = "2026-03-01T09:00:00.000Z";
    return row;
}

} // namespace korvane::test
