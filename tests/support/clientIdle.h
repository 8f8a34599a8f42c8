#pragma once

// Waiting for the REST client to finish what it started (a reload after a change, the refresh of
// a cached read, a snapshot write), instead of waiting a fixed time for it.

#include "cli/apiCli/apiController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace korvane::test {

inline bool clientIdle(const ApiController &api) { return api.workUnderWay() == 0; }

// Runs what is already posted (geometry changes, layout requests, queued continuations, deferred
// deletes), as a fixed wait would, but no timer that is not due yet.
inline void flushEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs what is already queued (a continuation posted for later may start a call), then spins the
// event loop until nothing the client started is still running; twice, for work that a finished
// call starts in turn.
inline bool waitForClientIdle(const ApiController &api, int timeoutMs = 10000)
{
    for (int round = 0; round < 2; ++round) {
        flushEvents();
        if (!QTest::qWaitFor([&api] { return clientIdle(api); }, timeoutMs))
            return false;
    }
    return true;
}

} // namespace korvane::test
