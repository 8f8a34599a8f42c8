#pragma once

// What a pending posting does to the cached balances of current accounts: the four postings
// that move a balance, the delta each yields, and adding deltas to the account records.

#include "core/json.h"
#include "services/offline/offlineModels.h"
#include "services/offline/offlineRecordIndex.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// Plus: the account owes the company more (or is owed less). Never an empty account, never 0.
struct AccountBalanceDelta
{
    QString accountId;
    double balanceDelta = 0;
    // What a cash movement adds to the account's debit and credit totals (where it shows them).
    double debitDelta = 0;
    double creditDelta = 0;
    // A collection or payment: a movement of its own, apart from the figures it is laid over.
    bool cashMovement = false;

    bool operator==(const AccountBalanceDelta &) const = default;
};

// A cash collection or payment moves the account it is made on, named in its path.
enum class BalancePostingKind { Purchase = 1, Invoice, ProfessionalReceipt, BankMatch, CashMovement };

struct BalancePosting
{
    BalancePostingKind kind = BalancePostingKind::Purchase;
    QString action;     // "post", "reverse", "reverse-posting", "match", "reverse-match"
    QString listPath;   // company prefix + list segment of the document; "" when none is looked up
    QString documentId; // as sent in the path (for cash: the account)

    bool operator==(const BalancePosting &) const = default;
};

// The first posting kind that the row's path (in any case) matches; none for every other row.
std::optional<BalancePosting> recogniseBalancePosting(const OfflineMutationRecord &row);

// The delta of a recognised posting, or none; `entity` is the looked-up document, null when
// it was not found.
std::optional<AccountBalanceDelta> balanceDeltaFromDocument(const BalancePosting &posting, const Json &body,
                                                            const Json &entity);

// "…/accounts/<id>/balance": the account whose balance the path reads, else none.
std::optional<QString> offlineBalanceReadAccount(const QString &path);

// A collection or payment kept here as its account's movements list shows it: the pending row
// the creation laid there, with what the server's movement holds written over it from the
// request (`path` says which; any other path leaves the row as it is). The amount and rate are
// the body's numbers (0 and 1 when missing or unreadable); the note is the body's, else
// "Yerel tahsilat" or "Yerel ödeme / iade"; the date the payment date, else the row's creation.
Json offlineCompletedCashMovement(Json pending, const QString &path, const Json &body);

// The answer of one account's balance read ({accountId, balance, balanceSide, …}) with the deltas
// meant for `accountId` added, once: an answer that holds this change's effect is left alone.
Json applyAccountBalanceDeltasToBalance(Json data, const std::vector<AccountBalanceDelta> &deltas,
                                        const QString &accountId, const QString &mutationId);

// "RECEIVABLE" above 0, "PAYABLE" below, "CLOSED" at exactly 0.
QString balanceSideOf(double balance);

// A balance read's `data` made from the account's row of a list read ({accountId, balance,
// balanceSide, currencyCode, and the debit and credit totals where the row shows them}): the
// row's figures are the balance's, with the same waiting changes laid over them.
Json offlineBalanceOfAccountRow(const Json &row);

// Adds the deltas to every map with a matching `id` and a `balance` key, at any depth, and
// rewrites its `balanceSide`; a map that already holds this change's effect is left alone.
// `data` is taken by value: moved in, it is rewritten without a copy. With `index` (kept for
// this `data` across the changes of one read) the accounts are found without a walk.
Json applyAccountBalanceDeltasToData(Json data, const std::vector<AccountBalanceDelta> &deltas,
                                     const QString &mutationId, OfflineRecordIndex *index = nullptr);

} // namespace korvane
