#pragma once

// A server that answers but cannot take the request now (too many requests, or a service that
// is unavailable for a while) is busy, not out of reach: the change waits here with words that
// say so, passes wait as long as the server asked, and the client stays online.

#include "core/apiResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

// Where the exchange keeps the wait an answer's `Retry-After` asked for, in milliseconds.
inline constexpr const char *kRetryAfterMsKey = "retryAfterMs";
// The key of a queued answer kept because the server was busy: true.
inline constexpr const char *kQueuedBusyKey = "queuedServerBusy";

// The wait a `Retry-After` header asks for: whole seconds, or an HTTP date (a date already past
// is no wait). None when the header is empty or cannot be read.
std::optional<qint64> retryAfterMsFromHeader(const QByteArray &header, const QDateTime &nowUtc);

// Status 429 (too many requests) or 503 (service unavailable).
bool isServerBusy(const ApiResult &answer);

// How long passes leave a busy server alone after `answer`: what its `Retry-After` asked for (at
// most ten minutes), else no time (within a pass the short pause of transientPauseMs still holds).
qint64 serverBusyWaitMs(const ApiResult &answer);

// The sentence for a busy server: the 429 sentence for too many requests, another for a service
// that is unavailable for a while.
QString serverBusyText(const ApiResult &answer);

// What a change kept because the server was busy tells the user.
QString serverBusyQueuedText(const ApiResult &answer);

// How long a synchronisation pass pauses after a transient failure of one change before it goes
// on with the next (`inARow`: transient failures in a row, this one included): no pause after a
// single one, a growing one after failures in a row, at least a short one for a busy server; none
// when the pass ends here instead: the connection was refused (the server is away), failures keep
// coming, or a busy server asked for a longer wait than a pass sits out.
std::optional<qint64> transientPauseMs(const ApiResult &answer, int inARow);

} // namespace korvane
