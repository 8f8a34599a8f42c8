// The pace of synchronisation passes: a busy server is left alone as long as it asks, and a pass
// goes on past one change's transient failure after a short pause.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/serverBusy.h"
#include "core/clock.h"

#include <QCoro/QCoroTimer>
#include <QNetworkInformation>
#include <QPointer>

#include <chrono>

namespace korvane {

void ApiController::noteServerBusy(const ApiResult &answer)
{
    const QDateTime until = Clock::instance().nowUtc().addMSecs(serverBusyWaitMs(answer));
    if (!m_serverBusyUntil.isValid() || until > m_serverBusyUntil)
        m_serverBusyUntil = until;
}

bool ApiController::serverAskedToWait() const
{
    return m_serverBusyUntil.isValid() && Clock::instance().nowUtc() < m_serverBusyUntil;
}

QCoro::Task<bool> ApiController::pauseAfterTransientFailure(ApiResult answer, int inARow)
{
    const std::optional<qint64> pause = transientPauseMs(answer, inARow);
    if (!pause)
        co_return false;
    const QPointer<ApiController> self(this);
    const std::chrono::milliseconds wait(*pause);
    co_await QCoro::sleepFor(wait);
    co_return self && !m_closed;
}

QCoro::Task<void> ApiController::probeConnection()
{
    // Short: a probe that waits long would only hold the next one back.
    constexpr int kProbeTimeoutMs = 8000;
    if (!isOffline.get() || m_probing || m_closed || !m_accessToken || m_accessToken->isEmpty())
        co_return;
    m_probing = true;
    const UnderWay underWay(this);
    const QPointer<ApiController> self(this);
    // Named, not temporaries: GCC 12 destroys a temporary argument of a coroutine call twice.
    const Json noBody = nullptr;
    const QString method = QStringLiteral("GET");
    const QUrl address = buildUri(QStringLiteral("/auth/me"));
    const QString noKey;
    const std::optional<int> timeout = kProbeTimeoutMs;
    const Exchange exchange = co_await performHttpRequest(true, noBody, method, address, noKey, timeout);
    if (!self)
        co_return;
    m_probing = false;
    // The session's state is the next call's to handle: the server answered, so it is there.
    if (exchange.answer && (!isTransientError(*exchange.answer) || isServerBusy(*exchange.answer)))
        isOffline.set(false);
}

void ApiController::watchNetworkChanges()
{
    // Not every system tells (no backend): the timer's probes still find the server again.
    if (!QNetworkInformation::instance() && !QNetworkInformation::load(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (isOffline.get() && reachability != QNetworkInformation::Reachability::Disconnected)
                    startSyncWithoutWaiting();
            });
}

} // namespace korvane
