#pragma once

// The flags the client puts beside an account statement it read, for the screen and the PDF
// alike. The keys the client adds begin with "_", as the server's never do:
//   `_requestedPeriod`  {from, to}: the stamps the statement read sent (each only when sent)
//   `_itemsCut`         true: the statement holds fewer movements than the server has
//   `_itemsUnconfirmed` true: the server's pages stopped moving on, so whether the period has
//                       more movements than those read is not known
//   `_runningBalanceUnconfirmed` true: the balance at the period's end could not be read in full,
//                       so the running balances are not to be shown as facts
//   `_offlineLocalStatement` true: made on this computer from cached movements

#include "core/json.h"

namespace korvane {

// True when the statement's flag is set.
bool statementFlag(const Json &statement, const char *key);

} // namespace korvane
