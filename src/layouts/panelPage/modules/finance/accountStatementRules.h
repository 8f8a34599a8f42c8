#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// What the statement tab of the account finance dialog decides apart from its widgets: the
// period button's text and the picker's bounds, the plain-text statement and its summary line,
// the warnings of a statement that is cut or built on this computer, and the local statement.

#include "core/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// "Tüm erişilebilir hareketler" unless both ends are set, else "01.03.2025 - 31.03.2025".
QString accountStatementPeriodLabel(const std::optional<QDate> &from, const std::optional<QDate> &to);

// 1 January five years back to 31 December of next year.
struct AccountStatementPeriodBounds
{
    QDate first;
    QDate last;
};
AccountStatementPeriodBounds accountStatementPeriodBounds(const QDate &today);

// The statement's map elements of `items`, as it lists them (newest first).
std::vector<Json> accountStatementItems(const Json &statement);
QString accountStatementCurrency(const Json &statement); // `currencyCode`, else "TRY"

// "Korvane Cari Ekstre - <name>", a line a movement oldest first, "Güncel Bakiye: ..."; "" for
// an empty statement. `accountName` is used when the statement carries none.
QString accountStatementText(const Json &statement, const QString &accountName);

// "12 hareket • Güncel bakiye ₺4.250,00" (a negative balance keeps its sign).
QString accountStatementSummary(const Json &statement);

// What the user must know before trusting the figures: movements left out, pages that stopped
// moving on, a statement made from this computer's copy. Empty for a complete statement from the server.
QStringList accountStatementWarnings(const Json &statement);

// The statement built here while the server cannot be reached: the account's known movements
// within the period (all of them without one), the projected balance, and the period as the
// server read would send it (`to` the present moment without an end).
Json accountLocalStatement(const Json &account, const Json &balance, const std::vector<Json> &items,
                           const std::optional<QDate> &from, const std::optional<QDate> &to, const QDateTime &now);

} // namespace korvane
