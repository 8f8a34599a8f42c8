#pragma once

// A current account's collection or payment goes into the books as well as onto the account: cash
// (or the bank, for a bank payment) against the account's receivables or payables, on the
// payment's day. The entry is checked before the payment is taken, so a day in a closed period
// refuses the payment and nothing is left half done. A company whose chart lacks the accounts
// keeps no books, and its payments move only the account.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// The chart account that holds what a current account owes the company (`owedToCompany`) or is
// owed by it: receivables, payables or personnel by the account's type.
const char *ledgerCodeOf(const Json &account, bool owedToCompany);

// A POST to "accounts/<id>/collections" or "accounts/<id>/payments", with its journal entry;
// none for every other request.
std::optional<Reply> cashMovementReply(ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query, const Json &body);

} // namespace korvane::devserver
