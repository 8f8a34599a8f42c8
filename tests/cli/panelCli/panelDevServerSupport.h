#pragma once

// The workspace controller signed in to the development server with the demo seed, under a fixed
// clock that every server stamp and every client key comes from.

#include "cli/panelCli/panelAccountFinance.h"
#include "core/clock.h"
#include "layouts/panelPage/modules/finance/accountStatementRules.h"
#include "panelTestSupport.h"
#include "tools/devserver/devServerFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace korvane::test {

// Set before the server starts: every time stamp it gives comes from this clock.
struct ServerClockScope
{
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    ServerClockScope() { Clock::setInstance(&clock); }
    ~ServerClockScope() { Clock::setInstance(nullptr); }
};

// The reloads a change starts and the refreshes of cached reads run on their own: returns once
// the server has been quiet for a moment (at most a few seconds).
inline void waitUntilQuiet(devserver::DevServer &server)
{
    QElapsedTimer quiet;
    quiet.start();
    const QMetaObject::Connection served =
        QObject::connect(&server, &devserver::DevServer::served, [&quiet] { quiet.restart(); });
    QElapsedTimer total;
    total.start();
    while (quiet.elapsed() < 80 && total.elapsed() < 3000)
        QTest::qWait(10);
    QObject::disconnect(served);
}

struct DevPanelFixture
{
    DevPanelFixture()
    {
        if (!fx.signIn())
            qFatal("development server sign-in failed");
        panel = std::make_unique<PanelController>(*fx.api, navigator, notifier, confirmer);
        panel->core().currentCompany.set(Json{{"id", fx.companyId.toStdString()}});
    }

    // The parts of the workspace, as screens and tests reach them.
    WorkspaceCore &core() const { return panel->core(); }
    FinanceFamily &finance() const { return panel->finance(); }
    SalesFamily &sales() const { return panel->sales(); }
    StockFamily &stock() const { return panel->stock(); }
    PeopleFamily &people() const { return panel->people(); }

    // Delivers what waits; true once the pass ended without a failure of its own. The reads a
    // delivery starts run on their own: it returns once the server has been quiet for a moment.
    bool deliver()
    {
        if (!fx.server.isListening() && !fx.server.resumeListening())
            return false;
        time.clock.advanceMs(15000);
        const bool passed = awaitTask(fx.api->syncPendingOfflineMutations()).ok();
        waitUntilQuiet(fx.server);
        return passed;
    }

    // The id of the first record of a list that is still known by its local id; "" when none.
    static QString localIdIn(const std::vector<Json> &rows)
    {
        for (const Json &row : rows) {
            const QString id = QString::fromStdString(jsonText(jsonMember(row, "id")));
            if (id.startsWith(u"offline:"))
                return id;
        }
        return {};
    }

    ServerClockScope time;
    DevFixture fx;
    RecordingNavigator navigator;
    RecordingNotifier notifier;
    RecordingConfirmer confirmer;
    std::unique_ptr<PanelController> panel;
};

// The balance the finance dialog shows for an account: what the finance family hands it.
inline double financeDialogBalance(PanelController &panel, const QString &accountId)
{
    const ApiResult view = awaitTask(panel.finance().loadAccountFinanceView(accountId, QString(), 0));
    const Json &figure = jsonMember(view.value("balance"), "balance");
    return view.success() && figure.is_number() ? figure.get<double>() : qQNaN();
}

// The closing balance of the statement its tab prepares for the account (the row the table
// shows, which the dialog is opened with): the server's, or the one made from the finance family's
// offline figures.
inline double statementViewBalance(PanelController &panel, const Json &account)
{
    const QString accountId = QString::fromStdString(jsonText(jsonMember(account, "id")));
    const ApiResult view = awaitTask(
        panel.finance().loadAccountStatementView(accountId, std::nullopt, std::nullopt, QString(), QString()));
    if (!view.success())
        return qQNaN();
    Json statement = view.data();
    if (view.value("offlineView") == Json(true)) {
        std::vector<Json> items;
        for (const Json &item : view.value("items"))
            items.push_back(item);
        statement = accountLocalStatement(account, view.value("balance"), items, std::nullopt, std::nullopt,
                                          Clock::instance().now());
    }
    const Json &figure = jsonMember(statement, "balance");
    return figure.is_number() ? figure.get<double>() : qQNaN();
}

} // namespace korvane::test
