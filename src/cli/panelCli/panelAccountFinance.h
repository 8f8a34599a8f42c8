#pragma once

// The pieces of one current account's finance requests that do not need the server: the
// movement and statement queries, the day stamps and the cash movement body.

#include "cli/apiCli/apiRequest.h"
#include "core/json.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace korvane {

// A cash collection or payment as the cash dialog hands it to the workspace.
struct AccountCashMovement
{
    QString accountId;
    QString branchId; // blank: no branch
    bool isCollection = true;
    QString currencyCode;
    QString externalReference;
    double amount = 0;
    double currencyRate = 1;
    QString note;
    QDate paymentDate;
    QString paymentMethod; // "CASH" or "BANK", sent unchanged
};

// The picked calendar day at a fixed UTC time, ISO-8601 with milliseconds and "Z". The day is
// taken as the user saw it, never moved between zones, so the server gets the day that was
// picked whatever this computer's zone is.
QString accountDayStamp(const QDate &day, const QTime &utcTime);
QString accountStatementStart(const QDate &day); // 00:00:00.000Z
QString accountStatementEnd(const QDate &day);   // 23:59:59.999Z
QString accountPaymentStamp(const QDate &day);   // 12:00:00.000Z

// Page size of the movements read; the finance dialog pages by it.
inline constexpr int kAccountMovementsPage = 20;

// `limit` "20", `offset`, and `movementType` (trimmed) only when not blank.
QueryMap accountMovementsQuery(const QString &movementType, int offset);

// `limit` "100", `offset` (the first page at 0), then `from`, `to` and `whatsappPhone` (trimmed),
// each only when given.
QueryMap accountStatementQuery(const std::optional<QDate> &from, const std::optional<QDate> &to,
                               const QString &whatsappPhone, int offset = 0);

// amount, currencyCode, currencyRate, paymentMethod, [branchId], paymentDate,
// [externalReference], [note]: optional texts only when not blank, all texts trimmed.
Json accountCashMovementBody(const AccountCashMovement &movement);

} // namespace korvane
