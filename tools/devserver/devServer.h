#pragma once

// The local development server: the REST interface under "/api/v1/korvane" on 127.0.0.1 with
// the server's envelope, sessions, companies and an in-memory record store filled from a seed
// file. Everything lives in memory and is gone when the server ends.

#include "devAuth.h"
#include "devHttp.h"
#include "devStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace korvane::devserver {

struct DevServerOptions
{
    AuthOptions auth;
};

// Faults for tests, reachable only from code: the server does its work and then behaves as a
// server that failed afterwards, or is slow.
struct DevFaults
{
    int dropAnswers = 0; // the next so many changes (not reads) are done, then their answers are cut off
    // A lossy link: every so-many-th change (not read) from now on is done, then its answer is cut
    // off (7: one in seven); 0 loses none.
    int dropEvery = 0;
    // The next so many changes are done, then answered 200 with `misshapenBody` in place of their
    // envelope, as a proxy that mangles answers would ("[]", "\"ok\"", "{\"success\":true}").
    int misshapenAnswers = 0;
    QByteArray misshapenBody;
    int delayMs = 0; // every request waits this long before it is handled
    // Keyed changes (those with an Idempotency-Key) are kept until releaseHeld(): before they are
    // handled, or handled at once with only their answers kept back.
    bool holdRequests = false;
    bool holdAnswers = false;
};

// The demo sign-in, kept only to be shown at start.
struct DemoCredentials
{
    QString email;
    QString password;
};

class DevServer : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kApiPath = "/api/v1/korvane";

    explicit DevServer(DevServerOptions options = {}, QObject *parent = nullptr);
    ~DevServer() override;

    // Fills users, companies and records from a seed file; false with `error` set when it is unusable.
    bool loadSeed(const QString &path, QString *error);
    bool loadSeed(const Json &seed, QString *error);

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString apiRoot() const; // "http://127.0.0.1:<port>/api/v1/korvane"
    QString errorString() const;

    // Refuses connections (and drops open ones) while keeping every record and session; resume
    // listens again on the same port.
    void stopListening();
    bool resumeListening();
    bool isListening() const;
    // As a restart of a server that keeps its data but not its sessions: every token held by a
    // client is refused; records and remembered idempotent answers stay.
    void forgetSessions();

    DevFaults &faults() { return m_faults; }
    // Lets the kept changes and answers go, in the order they came; returns how many.
    int releaseHeld();
    int heldCount() const { return int(m_held.size()); }
    // The users whose change with this idempotency key the server carried out or refused.
    QStringList usersOfKey(const QString &idempotencyKey) const;
    // Refuses connections for `ms`, then listens again on the same port.
    void refuseConnectionsFor(int ms);

    const DemoCredentials &demoCredentials() const { return m_demo; }
    // Every seed user's sign-in, the first one (demoCredentials) first.
    const std::vector<DemoCredentials> &demoUsers() const { return m_demoUsers; }
    QString demoCompanyId() const;

    // What the store holds, for tests and the start-up summary.
    std::vector<Json> records(const QString &companyId, const QString &collection) const;
    QList<ActionRecord> actions(const QString &companyId) const;

    // One request through the whole server: envelope, authentication, idempotency, routing.
    HttpResponse handle(const HttpRequest &request);
    // As the listener serves it: with the faults, and a keyed change that is still being handled
    // answered "IDEMPOTENCY_REQUEST_IN_PROGRESS" to its repeat.
    void serve(const HttpRequest &request, const HttpListener::Answer &answer);

signals:
    void served(const QByteArray &method, const QByteArray &path, int status);

private:
    struct Company
    {
        Json membership; // id, role, status
        Json company;
        QStringList memberIds;
        std::unique_ptr<ResourceStore> store;
    };
    struct StoredAnswer
    {
        QByteArray method;
        QString path;
        Json body;
        HttpResponse response;
    };

    HttpResponse answer(const HttpRequest &request);
    void finish(const HttpRequest &request, const HttpListener::Answer &answer);
    // "<user id>\n<key>" of an authenticated change with an idempotency key; none otherwise.
    std::optional<QString> idempotencyKeyOf(const HttpRequest &request);
    Reply route(const QByteArray &method, const QStringList &segments, const QUrlQuery &query, const Json &body,
                const Principal &principal);
    Reply routeCompany(Company &company, const QByteArray &method, const QStringList &rest, const QUrlQuery &query,
                       const Json &body);
    Reply listCompanies(const Principal &principal) const;
    Reply createCompany(const Principal &principal, const Json &body);
    Reply readAccess(const Company &company) const;
    Reply updateCompany(Company &company, const Json &body);
    Company *findCompany(const QString &companyId, const QString &userId);
    const Company *findCompany(const QString &companyId) const;
    // The company with the counts its records give (branches, active members).
    static Json companyRecord(const Company &company);
    static Json membershipEntry(const Company &company);
    HttpResponse envelope(const Reply &reply) const;

    DevServerOptions m_options;
    HttpListener *m_listener = nullptr;
    quint16 m_port = 0;
    StampSource m_stamps;
    AuthStore m_auth;
    std::vector<Company> m_companies;
    ResourceStore m_userStore; // paths outside companies: support tickets, reference data
    Json m_permissions = Json::array();
    Json m_defaults = Json::object();
    DemoCredentials m_demo;
    std::vector<DemoCredentials> m_demoUsers;
    std::map<QString, StoredAnswer> m_idempotent; // "<user id>\n<key>" -> first answer
    std::set<QString> m_running;                  // keys whose first request is still being handled
    DevFaults m_faults;
    int m_changesSinceDrop = 0;                // changes answered since the last one dropEvery cut off
    std::vector<std::function<void()>> m_held; // kept by holdRequests / holdAnswers
};

} // namespace korvane::devserver
