#pragma once

// A shop's offline day as waiting changes: point-of-sale sales, stock movements, edits of
// current accounts and cash collections, written into a store's file the way the outbox writes
// them, so that a benchmark can start from 10,000 waiting changes without 10,000 durable commits.

#include "core/json.h"

#include <QString>

#include <vector>

namespace korvane::bench {

struct WaitingChange
{
    QString method;
    QString path;
    Json body;
};

// Changes of `company` ("/companies/c1") that no read of its account list looks at: sales and
// stock movements, alternating.
WaitingChange shopFloorChange(const QString &company, int index);
// Changes that show in its account list: edits of listed accounts, new accounts and cash
// collections on listed accounts, in turn.
WaitingChange accountListChange(const QString &company, int index);
// `count` changes of which `touching` (spread evenly) show in the account list.
std::vector<WaitingChange> shopDay(const QString &company, int count, int touching);
// `count` new accounts, nothing else.
std::vector<WaitingChange> newAccounts(const QString &company, int count);

// Writes the changes as waiting rows of `owner` into the store file, in one transaction, with
// what the outbox files beside each row; identifiers "<prefix>-<n>". False on any failure.
bool writeWaitingChanges(const QString &file, const QString &owner, const std::vector<WaitingChange> &changes,
                         const QString &prefix);

} // namespace korvane::bench
