#pragma once

// The keys of one user action that must happen once on the server however often it is tried:
// a backup run, a payment, a refund, an SMS, a wizard step. Its request carries the key in
// `Idempotency-Key` and, where the body has one (`runKey`, `refundKey`), the action key. A retry
// after an attempt that may have reached the server sends the same keys, so the server answers
// it with the first attempt's outcome; once the action is known to be done or refused, the next
// press is a new action with new keys.

#include "core/apiResult.h"

#include <QString>

#include <map>
#include <memory>

namespace korvane {

// Whether the next attempt of the action must reuse this attempt's keys: after no answer (a
// time-out, a dropped or refused connection), a server failure (5xx), too many requests, a
// request still in progress or a success whose answer could not be read. A success or any other
// refusal settles the action.
bool retrySafeKeyKept(const ApiResult &answer);

class RetrySafeActionKey
{
public:
    RetrySafeActionKey();

    // "korvane-…", as the REST client makes its own keys.
    const QString &idempotencyKey() const { return m_idempotencyKey; }
    // A random version-4 identifier for the body.
    const QString &actionKey() const { return m_actionKey; }

    // Takes in an attempt's answer: new keys when it settled the action (retrySafeKeyKept).
    void settle(const ApiResult &answer);
    void renew();

private:
    QString m_idempotencyKey;
    QString m_actionKey;
};

// The keys of a screen's actions by name ("cancel", "task/7/DONE"): each action keeps its key
// until an answer settles it, however often it is tried.
class RetrySafeActionKeys
{
public:
    std::shared_ptr<RetrySafeActionKey> operator()(const QString &action)
    {
        std::shared_ptr<RetrySafeActionKey> &key = m_keys[action];
        if (!key)
            key = std::make_shared<RetrySafeActionKey>();
        return key;
    }

private:
    std::map<QString, std::shared_ptr<RetrySafeActionKey>> m_keys;
};

} // namespace korvane
