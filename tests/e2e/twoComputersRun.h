#pragma once

// One seeded run of two computers of one company (one user on two devices, or two users) against
// the development server, each through a proxy that cuts requests before the server and answers
// after it. Round by round both read the same records online, go offline and change them (edits of
// the same and of different fields of accounts, collections and payments, stock movements, edits
// of a despatch draft), then come back in an order the seed picks, one after the other or both at
// once, while the server restarts now and then in the middle of a pass, in some restarts dropping
// every session. The run lists every disagreement with what the users were told and what the
// server holds.

#include "cli/apiCli/apiController.h"
#include "services/offline/offlineConflicts.h"
#include "support/cuttingProxy.h"
#include "tools/devserver/devServerFixture.h"

#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace korvane::test {

class TwoComputersRun
{
public:
    struct Options
    {
        bool twoUsers = false; // else one user on both computers
        ApiController::ConflictRules rules;
        int rounds = 3;
        // Both computers' passes at once, interleaved request by request. Off, they come back one
        // after the other: a draft's version check is a read before a send without a version, so
        // another computer's edit that lands between the two goes under it (see the notes).
        bool passesAtOnce = false;
    };
    TwoComputersRun(quint32 seed, Options options);
    ~TwoComputersRun();

    void play();

    struct Figures
    {
        int changes = 0;       // kept offline
        int onlineChanges = 0; // made online through the proxy
        int conflicts = 0;
        int passes = 0;
        int restarts = 0;
        int sessionsDropped = 0;
        int signIns = 0; // signing in again after a session ended
        int cutsBefore = 0;
        int cutsAfter = 0;
        // Passes at once: a draft edit sent after its version check read the draft, where the
        // other computer's edit reached the server between that read and this send.
        int checkThenSendRaces = 0;
        // Passes at once: an edit sent again on a record's new version, refused a second time
        // because the other computer changed that record between the first refusal and the retry.
        int retryRaces = 0;
    };
    Figures figures;
    QStringList faults;
    QStringList faultKinds; // once each
    QStringList trace;
    quint32 seed() const { return m_seed; }

private:
    struct Computer
    {
        QString name;
        int index = 0;
        devserver::DemoCredentials credentials;
        InMemorySecureStorage secrets;
        std::unique_ptr<ApiController> api;
        std::vector<OfflineConflict> told;
        bool mustSignIn = false;
        std::map<QString, Json> view; // path → the record as this computer's screens show it
    };
    struct Change
    {
        enum Kind { AccountEdit, DraftEdit, Cash, Stock } kind = AccountEdit;
        int computer = 0;
        int round = 0;
        QString path; // as the client sends it
        Json body;
        Json fields;                                       // edits: the fields the user set
        Json read;                                         // edits: the record as this computer showed it
        std::map<std::string, std::set<std::string>> seen; // edits: each field's values this computer saw
        QString marker;                                    // movements: the note
        QString accountId;
        std::pair<QString, QString> stockPair; // warehouse, product
        double delta = 0;
        bool online = false;
        QString key; // its idempotency key, once known
        bool toldFailed = false;
        int failedAt = 0; // the proxy's passage count when it was told failed
        bool applied = false;
        int appliedAt = 0;       // order among the changes the server applied
        int appliedServed = 0;   // order among the requests the server served, when applied
        int checkReadServed = 0; // drafts: order of the last read of the draft by its computer then
        int conflictAt = 0;
    };

    void startRound();
    void readAll(Computer &c);
    void makeOfflineChange(Computer &c);
    void editAccount(Computer &c);
    void editDraft(Computer &c);
    Change movementChange(bool cash);
    ApiResult postMovement(Computer &c, const Change &change);
    void keep(Computer &c, Change change, const Json &readAs);
    void onlineMovement(Computer &c);
    void deliverAll();
    void pass(std::vector<Computer *> computers);
    void armRestart();
    void restart();
    void signInAgain(Computer &c);
    QStringList recordPaths() const;
    ApiResult readOnline(Computer &c, const QString &path);
    void observeRows(Computer &c);
    void onServed(const QByteArray &method, const QByteArray &path, int status);
    bool checkThenSendRace(const Change &change, const std::string &field) const;
    bool retryRefusedInARace(const Change &change) const;
    int computerOf(const ProxyPassage &passage) const;
    void judgeRound();
    void judgeConflicts(Computer &c);
    void judgeReadAgain(Computer &c);
    Change *changeOf(const ProxyPassage &passage);
    Json serverRecord(const QString &path) const;
    double serverQuantity(const std::pair<QString, QString> &pair) const;
    int serverCount(const Change &change) const;
    void refreshStates();
    int choose(int count);
    void noteFault(const QString &kind, const QString &text);
    void log(const QString &text);

    quint32 m_seed;
    Options m_options;
    std::mt19937 m_random;
    DevFixture m_fx;
    CuttingProxy m_proxy;
    Computer m_a;
    Computer m_b;
    int m_round = 0;
    int m_serial = 0;
    QStringList m_accountIds;
    std::vector<std::pair<QString, QString>> m_stockPairs;
    QString m_draftPath;
    std::map<QString, double> m_startBalance;
    std::map<std::pair<QString, QString>, double> m_startStock;
    std::vector<Change> m_changes;
    std::map<QString, Json> m_state; // path → the record as the server held it after its last change
    std::set<int> m_matched;         // passages matched to a change the server served
    int m_applied = 0;
    int m_served = 0;                                    // requests through the proxy the server served
    bool m_delivering = false;                           // the computers are back and deliver
    std::map<std::pair<int, QString>, int> m_draftReads; // (computer, draft id) → served order of its last read
    std::map<std::pair<QString, std::string>, std::size_t> m_setBy; // (path, field) → the change that set it last
    std::map<int, int> m_servedOrder; // passage → its order among the requests the server served
    // Account id → (served order, computer) of each change the server carried out on it or its movements.
    std::map<QString, std::vector<std::pair<int, int>>> m_accountChanges;
    int m_restartAfter = 0; // forwarded changes to wait for before the next restart (0: none armed)
    bool m_restartDropsSessions = false;
};

} // namespace korvane::test
