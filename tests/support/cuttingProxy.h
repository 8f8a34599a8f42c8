#pragma once

// A proxy on 127.0.0.1 between a client and a server, as a flaky link in front of the server:
// by a seeded draw, a request is cut before it reaches the server (the connection closes with no
// byte of an answer), or the server's answer is cut after the server has done the work (the
// connection breaks in the middle of the answer). Runs on the caller's thread, like the servers
// it stands in front of.

#include "core/json.h"
#include "devHttp.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace korvane::test {

// One request that came through, and what happened to it.
struct ProxyPassage
{
    enum class Cut { None, BeforeServer, AfterServer };
    int order = 0; // from 1, in arrival order
    QByteArray method;
    QByteArray path; // as sent, without the query
    QByteArray idempotencyKey;
    QByteArray authorization; // who sent it: its session's header
    Json body;                // null when empty or not JSON
    Cut cut = Cut::None;
    // The server's status; 0 while on its way, or when the server never answered (cut before it,
    // refused, or dropped by the server).
    int status = 0;
    bool over = false;
};

class CuttingProxy : public QObject
{
    Q_OBJECT

public:
    // How often a request that may be cut is: before the server, and after it.
    struct Rates
    {
        double beforeServer = 0;
        double afterServer = 0;
    };

    CuttingProxy(quint16 serverPort, quint32 seed, QObject *parent = nullptr);
    ~CuttingProxy() override;

    bool listen();
    quint16 port() const;
    // The server's API root as seen through the proxy.
    QString apiRoot(const QString &apiPath) const;

    void setRates(Rates rates) { m_rates = rates; }
    Rates rates() const { return m_rates; }
    // Which requests may be cut; all of them unless told.
    void setCuttable(std::function<bool(const devserver::HttpRequest &)> cuttable) { m_cuttable = std::move(cuttable); }

    // As the server does while it is down: new connections refused, open ones dropped.
    void stopListening();
    bool resumeListening();

    const std::vector<ProxyPassage> &passages() const { return m_passages; }
    // The passage the server has now (0: none). One at a time, in the order they came: what the
    // server serves is known to be that request.
    int atServer() const { return m_atServer; }
    int cutsBefore() const { return m_cutsBefore; }
    int cutsAfter() const { return m_cutsAfter; }

signals:
    // The request is about to go to the server (its passage is in passages(), not yet over).
    void forwarding(int order);
    // The passage is over: answered, or cut.
    void passed(int order);

private:
    void take(const devserver::HttpRequest &request, const devserver::HttpListener::Answer &answer);
    ProxyPassage::Cut draw(const devserver::HttpRequest &request);
    void forward(int order, const devserver::HttpRequest &request, const devserver::HttpListener::Answer &answer);
    void finish(int order, int status, const devserver::HttpListener::Answer &answer,
                std::optional<devserver::HttpResponse> response);

    devserver::HttpListener *m_listener = nullptr;
    quint16 m_serverPort = 0;
    std::mt19937 m_random;
    Rates m_rates;
    std::function<bool(const devserver::HttpRequest &)> m_cuttable;
    std::vector<ProxyPassage> m_passages;
    int m_cutsBefore = 0;
    int m_cutsAfter = 0;
    int m_atServer = 0;
    std::deque<std::function<void()>> m_waiting; // forwards waiting for the one at the server
};

} // namespace korvane::test
