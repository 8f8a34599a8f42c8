#pragma once

// What a caller hands the REST client with a request: the query in the caller's order and the
// options of a change. The core's operations take them; the client itself is in apiController.h,
// which only the core and the families include.

#include "core/json.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// Query parameters in the order the caller gives them.
using QueryMap = std::vector<std::pair<QString, QString>>;

struct ApiPostOptions
{
    bool auth = true;
    Json body = nullptr;
    bool idempotency = false;
    // The caller's own key: a retry of one user action carries its first attempt's key, so the
    // server does it once. Given, it is sent whatever `idempotency` says.
    QString idempotencyKey{};
    std::optional<int> timeoutMs{};
    bool tryRefresh = true;
    // What this computer read of the record the change edits (offlineReadRecord): kept with the
    // change in the outbox, so that a pass can tell a record changed since from one that was not.
    Json readAs = nullptr;
};

struct ApiSendOptions
{
    Json body = nullptr;
    bool idempotency = false;
    QString idempotencyKey{};
    bool offlineReplay = false;
    std::optional<int> timeoutMs{};
    Json readAs = nullptr; // as ApiPostOptions::readAs
};

} // namespace korvane
