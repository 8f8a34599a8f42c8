#pragma once

// The books of the work that is not a sale or a purchase: a production posting takes the
// materials it used out of stock into production costs at their cost and brings what it made into
// stock at the cost the stock carries for it; a material used (or scrapped) leaves stock for production costs (or for
// losses), and taking it back writes the mirror; a bank movement entered by hand moves the bank
// against the account that holds what is not yet matched. Stock counted or adjusted by hand
// moves the goods against the count's surplus or shortage (opening stock against capital), and a
// part used on a service job goes to service costs; materials sent to a subcontractor go to
// production costs and what comes back enters stock against their reflection, the first time with
// the subcontractor's fee. The seed's postings are booked the same way when the company is loaded,
// with the stock they moved, so its books and its stock hold every posting it shows.

#include "devReply.h"
#include "devStore.h"

#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace korvane::devserver {

// "work-orders/<id>/post-production", "material-usages" and its "reverse",
// "banking/transactions/manual", "stock/movements", a handheld count's completion and the reversal
// of its posting, a field-service part used and reversed, a subcontract's materials sent and its
// output received: the change with its entry; none for every other request.
std::optional<Reply> workJournalReply(ResourceStore &store, const QString &method, const QStringList &path,
                                      const QUrlQuery &query, const Json &body);

// Books every posting the loaded records show that has no entry yet, on its own day, with the stock
// and the account it moves; the entries the seed holds itself are left as they are.
void bookStandingPostings(ResourceStore &store);

} // namespace korvane::devserver
