#pragma once

// An account statement as the screen and the PDF need it: every page of the statement read,
// with the stamps that were sent kept beside it, and for the PDF the invoice lines and the
// balance after each movement. The keys the client adds beside it are those of
// accountStatementFlags.h.

#include "components/panelComponent/rules/accountStatementFlags.h"
#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace korvane {

inline constexpr int kStatementPageSize = 100;
// A statement stops following its pages here (20 pages); past it the statement is cut.
inline constexpr int kStatementItemLimit = 2000;
// Invoice details read at once.
inline constexpr int kStatementInvoiceBatch = 6;
// The movements after a period are read up to this offset; past it the closing balance is unconfirmed.
inline constexpr int kStatementLaterMovementsLimit = 2000;

// The movement's effect on the balance: `balanceDelta`, else base debit minus base credit.
double statementMovementDelta(const Json &item);

// `referenceId` of the items whose `referenceType` begins with "INVOICE", each once, first seen first.
std::vector<QString> statementInvoiceReferences(const Json &items);

// The instant the statement's period ends, in UTC: the `to` that the read sent, else the
// statement's `period.to` (a date alone, or a time without a zone, counts as the UTC end of
// that day, as the read sends it); none without one or when it does not read.
std::optional<QDateTime> statementPeriodEnd(const Json &statement);

// The `from` of the read for the movements after the period: one millisecond past its end.
QString statementLaterMovementsFrom(const QDateTime &periodEnd);

// Walks the items (newest first) from the closing balance: each gets the balance just after it
// as `runningBalance`, and the invoice detail of its `referenceId` as `documentDetail` when one was read.
void applyStatementRunningBalances(Json &items, double closingBalance, const std::map<QString, Json> &details);

} // namespace korvane
