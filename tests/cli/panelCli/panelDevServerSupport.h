#pragma once

// The workspace controller signed in to the development server with the demo seed, under a fixed
// clock that every server stamp and every client key comes from.

#include "core/clock.h"
#include "panelTestSupport.h"
#include "tools/devserver/devServerFixture.h"

#include <memory>

namespace korvane::test {

// Set before the server starts: every time stamp it gives comes from this clock.
struct ServerClockScope
{
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    ServerClockScope() { Clock::setInstance(&clock); }
    ~ServerClockScope() { Clock::setInstance(nullptr); }
};

struct DevPanelFixture
{
    DevPanelFixture()
    {
        if (!fx.signIn())
            qFatal("development server sign-in failed");
        panel = std::make_unique<PanelController>(*fx.api, navigator, notifier, confirmer);
        panel->currentCompany.set(Json{{"id", fx.companyId.toStdString()}});
    }

    ServerClockScope time;
    DevFixture fx;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    RecordingConfirmer confirmer;
    std::unique_ptr<PanelController> panel;
};

} // namespace korvane::test
