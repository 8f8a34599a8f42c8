#pragma once

// A current account's books as the development server keeps them: its balance is the sum of its
// movements, and every posted document the company holds (a sales invoice, a self-employment
// receipt, a purchase document, a collection or payment, a cheque or note) is one of them, so no
// balance is a figure that no movement explains. What an account held before the books began is
// an opening movement ("OPENING") of the seed. The movements list and the statement read the
// movements in the order of their days.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>
#include <vector>

namespace korvane::devserver {

// GET "accounts/<id>/movements" (newest first, filtered by `movementType`, `from` and `to`) and
// "accounts/<id>/statement" (the period's movements newest first, with the balance at the
// period's start (`openingBalance`), at its end (`closingBalance`) and now (`balance`)), a page at
// a time. None for every other request.
std::optional<Reply> accountBooksReply(const ResourceStore &store, const QString &method, const QStringList &path,
                                       const QUrlQuery &query);

// An account's movements in the order of their days (movements of one moment in the order they
// were kept), each with its `balanceDelta` and the balance just after it (`balanceAfter`).
std::vector<Json> accountMovementsByDay(const ResourceStore &store, const QString &accountId);

// Once the loaded postings are booked: every posted document without its account's movement gets
// it on its own day, and every account's balance, side and debit and credit totals become those
// of its movements.
void settleAccounts(ResourceStore &store);

} // namespace korvane::devserver
