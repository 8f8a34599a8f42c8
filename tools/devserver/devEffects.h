#pragma once

// What a change does beyond its own record, as the real server does it: a cash collection or
// payment, and the posting of an invoice or a purchase document (or taking it back), lists among
// its account's movements and moves the account's balance; a stock movement, a transfer, the
// stock lines of a posted invoice or purchase, a material usage, a production posting, a
// subcontract's shipment and receipt and a completed count move the balances of their warehouses
// and list in the stock movements. The ids a change names must be records the company holds.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// The requests with an effect, answered here; none for every other request.
std::optional<Reply> effectsReply(ResourceStore &store, const QString &method, const QStringList &path,
                                  const QUrlQuery &query, const Json &body);

// One movement of a current account by `delta` kuruş (plus: the account owes the company more),
// listed among its movements with the fields of `movement`; null for an unknown account.
Json moveAccountOf(ResourceStore &store, const QString &accountId, const std::string &type, long long delta,
                   Json movement);

// "RECEIVABLE" above 0, "PAYABLE" below, "CLOSED" at 0.
const char *balanceSideOf(double balance);

// What a document moves its current account by: the account, kuruş (plus: the account owes the
// company more), the movement type and the movement's own fields.
struct AccountMove
{
    QString accountId;
    long long delta = 0;
    std::string type;
    Json movement;
};

// Posting a sales invoice, a self-employment receipt or a purchase document (`post` false: taking
// the posting back). The posting is dated the document's issue day (`today` when it has none),
// taking it back `today`. A delta of 0 when the document has no amount.
enum class PostedDocument { Invoice, Receipt, Purchase };
AccountMove postingMoveOf(const Json &document, PostedDocument kind, bool post, const QString &today);

// A collection or payment as kept under "accounts/<id>/collections" or ".../payments".
AccountMove cashMoveOf(const Json &document, bool collection, const QString &today);

// A local id ("offline:…") in the path (404) or anywhere in the body (422): the client sent a
// change before the record it names reached the server. None when there is none.
std::optional<Reply> localIdRefusal(const QStringList &path, const Json &body);

} // namespace korvane::devserver
