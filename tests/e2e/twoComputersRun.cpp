/*
 * Plays a seeded run of two clients, A and B, that change the same records offline, then send the
 * changes through a cutting proxy to a server that may restart, and judges what the server ends up
 * holding. play() runs rounds: fresh reads, offline changes, delivery, judgement. m_changes is the
 * shared ledger: keep() and onlineMovement() add to it, onServed() marks what the server applied,
 * observeRows() marks what the user was told, and judgeRound() compares the two. Random choices
 * share one generator, so an added or moved choose() call changes the rest of that seed's run.
 */
#include "twoComputersRun.h"

#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelAccountFinance.h"

#include <QTest>
#include <QTimer>

#include <cmath>

namespace korvane::test {

// Named, not anonymous: the test programs are unity builds, and a neighbour's helpers may share
// these names.
namespace twoComputersHelpers {

QString twoText(const Json &value) { return QString::fromStdString(jsonText(value)); }
// Takes a number or its text form, so 12.5 and "12.50" compare alike. A null, a missing value or
// text that is no number counts as 0.
double twoNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toDouble() : 0.0;
}
// Sums of many double amounts drift in the last digits, so figures match within half a hundredth:
// 10.00 and 10.004 are the same, 10.00 and 10.01 are not.
bool twoNear(double a, double b) { return std::abs(a - b) < 0.005; }
bool twoSuccess(int status) { return status >= 200 && status < 300; }

// editAccount() picks from this list by index modulo 3 and makes a value for each name, so a new
// field needs both changed with it.
const char *const kTwoAccountFields[] = {"telephone", "email", "city"};
const char *const kTwoDraftFields[] = {"documentNo", "despatchType", "note"};

// The rows of a list answer, whether it came as an array or under "items".
std::vector<Json> twoRows(const Json &data)
{
    const Json &rows = data.is_array() ? data : jsonMember(data, "items");
    return rows.is_array() ? std::vector<Json>(rows.begin(), rows.end()) : std::vector<Json>{};
}

// Outbox rows may hold a body or an answer as JSON text. Such text is parsed, another value passes
// through as it is, and text that does not parse gives null, so a bad row becomes a reported fault
// and not an exception.
Json twoParsed(const Json &value)
{
    if (!value.is_string())
        return value;
    Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

} // namespace twoComputersHelpers

using namespace twoComputersHelpers;

// The proxy is built from the server's port, so m_fx must be declared before m_proxy in the class.
// The proxy's seed is derived from the run's by an unsigned product that wraps at 32 bits, which
// keeps its choices repeatable for a given seed.
TwoComputersRun::TwoComputersRun(quint32 seed, Options options)
    : m_seed(seed), m_options(options), m_random(seed), m_proxy(m_fx.server.port(), seed * 2654435761u)
{
    if (!m_proxy.listen() || !m_fx.signIn())
        qFatal("the proxy or the first sign-in did not start");
    // Sign-ins go through whole: a cut sign-in is another test's matter.
    m_proxy.setCuttable([](const devserver::HttpRequest &request) { return !request.path.contains("/auth/"); });
    // Counts down the writes on their way to the server. Reads and sign-ins do not count, so a
    // restart falls on a change being sent. Orders start at 1, hence the order - 1 when the
    // passage is looked up.
    QObject::connect(&m_proxy, &CuttingProxy::forwarding, &m_proxy, [this](int order) {
        const ProxyPassage &passage = m_proxy.passages().at(std::size_t(order - 1));
        if (m_restartAfter <= 0 || passage.method == "GET" || passage.path.contains("/auth/"))
            return;
        // With m_restartAfter at 3, the third write brings the restart. The zero timer puts it off
        // to the event loop, because restart() stops the proxy's listening and must not do so from
        // inside the proxy's own signal. The counter then rests at 0, so a delivery has at most
        // one restart.
        if (--m_restartAfter == 0)
            QTimer::singleShot(0, &m_proxy, [this] { restart(); });
    });
    QObject::connect(&m_fx.server, &devserver::DevServer::served, &m_proxy,
                     [this](const QByteArray &method, const QByteArray &path, int status) {
                         onServed(method, path, status);
                     });

    const auto &users = m_fx.server.demoUsers();
    for (Computer *c : {&m_a, &m_b}) {
        c->index = c == &m_a ? 0 : 1;
        c->name = c == &m_a ? QStringLiteral("A") : QStringLiteral("B");
        // Without twoUsers both computers sign in as the same user, so a conflict must be found
        // even between two sessions of one person.
        c->credentials = (m_options.twoUsers && c == &m_b) ? users.at(1) : users.at(0);
        // The client is given the proxy's root, not the server's. This is what puts its requests
        // among the passages, where onServed() and the judgement find them.
        c->api = m_fx.makeClient(c->secrets, m_proxy.apiRoot(QString::fromLatin1(devserver::DevServer::kApiPath)));
        c->api->setConflictRules(m_options.rules);
        if (!awaitTask(c->api->login(c->credentials.email, c->credentials.password)).success())
            qFatal("sign-in of a computer failed");
        // Notices pile up here over a whole round. judgeConflicts() holds them against the outbox
        // rows and then clears them.
        QObject::connect(c->api.get(), &ApiController::changesEndedInConflict, &m_proxy,
                         [this, c](const std::vector<OfflineConflict> &conflicts) {
                             c->told.insert(c->told.end(), conflicts.begin(), conflicts.end());
                         });
        QObject::connect(c->api.get(), &ApiController::signInRequired, &m_proxy, [this, c](const QString &message) {
            c->mustSignIn = true;
            log(QStringLiteral("%1 told: %2").arg(c->name, message));
        });
    }

    // Two accounts and two stock pairs of the seed, chosen by the seed.
    const std::vector<Json> accounts = m_fx.server.records(m_fx.companyId, QStringLiteral("accounts"));
    const std::vector<Json> warehouses = m_fx.server.records(m_fx.companyId, QStringLiteral("warehouses"));
    const std::vector<Json> products = m_fx.server.records(m_fx.companyId, QStringLiteral("products"));
    // Drawn from one less than the size so that first + 1 is still a valid index: with 5 accounts
    // first is 0 to 3. The seed data needs at least two accounts, as a single one makes at(1)
    // throw.
    const int first = choose(int(accounts.size()) - 1);
    for (const int i : {first, first + 1}) {
        const QString id = twoText(jsonMember(accounts.at(std::size_t(i)), "id"));
        m_accountIds.append(id);
        m_startBalance[id] = twoNumber(jsonMember(accounts.at(std::size_t(i)), "balance"));
    }
    // The two pairs are drawn independently and may be the same one. The sums still hold, since
    // the start quantity is stored by pair and judgeRound() adds up movements by pair, not by
    // position.
    for (int i = 0; i < 2; ++i) {
        const std::pair<QString, QString>
            pair{twoText(jsonMember(warehouses.at(std::size_t(choose(int(warehouses.size())))), "id")),
                 twoText(jsonMember(products.at(std::size_t(choose(int(products.size())))), "id"))};
        m_stockPairs.push_back(pair);
        m_startStock[pair] = serverQuantity(pair);
    }
}

TwoComputersRun::~TwoComputersRun() = default;

// Gives 0 to count - 1. A count of 1 or less returns 0 without drawing, so it does not move the
// generator on. The standard leaves the distribution's algorithm open, so a seed is sure to replay
// the same choices only with the same standard library.
int TwoComputersRun::choose(int count)
{
    return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random);
}

void TwoComputersRun::log(const QString &text) { trace.append(QStringLiteral("[%1] %2").arg(m_round).arg(text)); }

// faults keeps each occurrence with its text, while faultKinds holds a kind once, in the order the
// kinds first came up. The trace gets the fault too, so it can be read among the steps that led to
// it.
void TwoComputersRun::noteFault(const QString &kind, const QString &text)
{
    faults.append(kind + QStringLiteral(": ") + text);
    if (!faultKinds.contains(kind))
        faultKinds.append(kind);
    log(QStringLiteral("FAULT ") + kind + QStringLiteral(": ") + text);
}

// Both computers make their 2 to 5 changes from what they read in startRound(), before anything is
// delivered. B therefore knows nothing of A's changes, which is where the conflicts come from.
void TwoComputersRun::play()
{
    for (int round = 0; round < m_options.rounds; ++round) {
        startRound();
        for (Computer *c : {&m_a, &m_b}) {
            c->api->isOffline.set(true);
            const int count = 2 + choose(4);
            for (int i = 0; i < count; ++i)
                makeOfflineChange(*c);
        }
        deliverAll();
        judgeRound();
    }
    figures.cutsBefore = m_proxy.cutsBefore();
    figures.cutsAfter = m_proxy.cutsAfter();
}

// Reads the server's own records directly, past the proxy, so it is neither cut nor counted as a
// passage. A path without "/despatches/" is looked up among the accounts by its last part, and an
// unknown id gives null.
Json TwoComputersRun::serverRecord(const QString &path) const
{
    const QString id = path.section(u'/', -1);
    const QString collection = path.contains(QLatin1String("/despatches/")) ? QStringLiteral("despatches")
                                                                            : QStringLiteral("accounts");
    for (const Json &row : m_fx.server.records(m_fx.companyId, collection))
        if (twoText(jsonMember(row, "id")) == id)
            return row;
    return Json();
}

// A pair with no balance row counts as 0, which is also the right start figure for a pair that has
// had no movement yet.
double TwoComputersRun::serverQuantity(const std::pair<QString, QString> &pair) const
{
    for (const Json &row : m_fx.server.records(m_fx.companyId, QStringLiteral("stock/balances")))
        if (twoText(jsonMember(row, "warehouseId")) == pair.first
            && twoText(jsonMember(row, "productId")) == pair.second)
            return twoNumber(jsonMember(row, "quantity"));
    return 0;
}

// Finds a movement by its note, which holds the seed and a serial used once in the run. A resend
// that the server booked a second time therefore shows as 2, and one that never arrived as 0.
int TwoComputersRun::serverCount(const Change &change) const
{
    const QString collection = change.kind == Change::Cash
                                   ? QStringLiteral("accounts/") + change.accountId + QStringLiteral("/movements")
                                   : QStringLiteral("stock/movements");
    int count = 0;
    for (const Json &row : m_fx.server.records(m_fx.companyId, collection))
        if (twoText(jsonMember(row, "note")) == change.marker)
            ++count;
    return count;
}

// m_state is the picture of the records before the next write. onServed() compares a write with it
// first and calls this last; the other way round, a change would be compared with its own result.
void TwoComputersRun::refreshStates()
{
    for (const QString &id : m_accountIds) {
        const QString path = m_fx.company(QStringLiteral("/accounts/")) + id;
        m_state[path] = serverRecord(path);
    }
    if (!m_draftPath.isEmpty())
        m_state[m_draftPath] = serverRecord(m_draftPath);
}

void TwoComputersRun::startRound()
{
    ++m_round;
    m_proxy.setRates({});
    (void)QTest::qWaitFor([this] { return m_fx.server.isListening(); }, 5000);
    // The set-up client's session went too when a restart dropped them.
    if (!m_fx.get(m_fx.company()).success() && !m_fx.signIn())
        qFatal("the set-up client could not sign in again");
    // A new draft for each round, numbered by seed and round (IRS-7-2 for seed 7, round 2), keeps
    // the draft edits of earlier rounds out of this round's judgement.
    const ApiResult draft =
        m_fx.post(m_fx.company(QStringLiteral("/despatches")),
                  Json{{"documentNo", QStringLiteral("IRS-%1-%2").arg(m_seed).arg(m_round).toStdString()},
                       {"despatchType", "SEVK"},
                       {"note", ""}});
    if (!draft.success())
        qFatal("the round's draft was not made");
    m_draftPath = m_fx.company(QStringLiteral("/despatches/")) + twoText(jsonMember(draft.data(), "id"));
    // Serving the post above already refreshed the states, but with the old m_draftPath. Without
    // this second call the first edit of the new draft would be compared with an empty record.
    refreshStates();
    for (Computer *c : {&m_a, &m_b})
        readAll(*c);
}

// The round's records: its draft and its accounts.
QStringList TwoComputersRun::recordPaths() const
{
    QStringList paths{m_draftPath};
    for (const QString &id : m_accountIds)
        paths.append(m_fx.company(QStringLiteral("/accounts/")) + id);
    return paths;
}

// A record read online; a session that ended with the last restart is found out now and signed
// into again.
ApiResult TwoComputersRun::readOnline(Computer &c, const QString &path)
{
    // Tries at most twice. If the sign-in or the second read fails, the failed answer goes back
    // and the caller reports it.
    ApiResult answer = awaitTask(c.api->get(path));
    if (!answer.success() && (c.mustSignIn || requiresLogin(answer))) {
        signInAgain(c);
        answer = awaitTask(c.api->get(path));
    }
    return answer;
}

// Both computers read the records online, as their screens do before the connection goes.
void TwoComputersRun::readAll(Computer &c)
{
    if (c.mustSignIn)
        signInAgain(c);
    c.api->isOffline.set(false);
    // Emptied first, so that a record whose read fails has no view at all. editAccount() and
    // editDraft() then skip it and do not build on values from the round before.
    c.view.clear();
    for (const QString &path : recordPaths()) {
        const ApiResult answer = readOnline(c, path);
        // updatedAt is the version the edits are based on, so a record that comes without it is as
        // useless as a failed read.
        if (!answer.success() || twoText(jsonMember(answer.data(), "updatedAt")).isEmpty()) {
            noteFault(QStringLiteral("read-failed"), QStringLiteral("%1 could not read %2").arg(c.name, path));
            continue;
        }
        c.view[path] = answer.data();
    }
}

// Out of ten draws 0 to 3 edit an account, 4 and 5 the draft, 6 and 7 book cash, and 8 and 9 move
// stock. Movements pass no read record, since they add to a sum and go over nobody's value.
void TwoComputersRun::makeOfflineChange(Computer &c)
{
    const int kind = choose(10);
    if (kind < 4)
        editAccount(c);
    else if (kind < 6)
        editDraft(c);
    else
        keep(c, movementChange(kind < 8), nullptr);
}

// Seen values: what the computer read, and every value it set itself since.
void TwoComputersRun::editAccount(Computer &c)
{
    const QString path = m_fx.company(QStringLiteral("/accounts/")) + m_accountIds.at(choose(2));
    if (!c.view.count(path))
        return;
    Json &view = c.view[path];
    Change change;
    change.kind = Change::AccountEdit;
    change.fields = Json::object();
    // The serial makes each value set here unique in the run, so a value found on the server later
    // can be traced to one edit.
    const int serial = ++m_serial;
    const int first = choose(3);
    // One edit in four sets two neighbouring fields, wrapping at the end of the list: first = 2
    // gives city and then telephone.
    const int count = choose(4) == 0 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const std::string field = kTwoAccountFields[(first + i) % 3];
        const QString value = field == "telephone" ? QStringLiteral("0312 %1 %2").arg(m_seed).arg(serial)
                              : field == "email"   ? QStringLiteral("k%1.%2@ornek.com.tr").arg(m_seed).arg(serial)
                                                   : QStringLiteral("Şehir %1-%2").arg(m_seed).arg(serial);
        change.fields[field] = value.toStdString();
    }
    change.read = view;
    change.path = path;
    change.body = change.fields;
    // This is the version of the last online read. keep() puts new field values into the view but
    // leaves its updatedAt alone, so a second offline edit of the account in the same round names
    // the same version as the first.
    change.body["expectedUpdatedAt"] = jsonMember(view, "updatedAt");
    const Json readAs = offlineReadRecord(view, change.fields, twoText(jsonMember(view, "updatedAt")));
    keep(c, std::move(change), readAs);
}

void TwoComputersRun::editDraft(Computer &c)
{
    if (!c.view.count(m_draftPath))
        return;
    const Json &view = c.view[m_draftPath];
    Change change;
    change.kind = Change::DraftEdit;
    change.path = m_draftPath;
    change.body = Json::object();
    for (const char *field : kTwoDraftFields)
        change.body[field] = jsonMember(view, field);
    const int serial = ++m_serial;
    // A note is unique by its serial, but the type only flips between two values. Both computers
    // may thus set the same type, which onServed() does not count as going over anything.
    if (choose(2) == 0)
        change.body["note"] = QStringLiteral("%1: teslim %2").arg(c.name).arg(serial).toStdString();
    else
        change.body["despatchType"] = jsonText(jsonMember(view, "despatchType")) == "SEVK" ? "IADE" : "SEVK";
    // The fields not touched here are sent as well, so they too can go over the other computer's
    // value and must be judged.
    change.fields = change.body; // a draft goes whole
    change.read = view;
    const Json readAs = offlineReadRecord(view, change.body, twoText(jsonMember(view, "updatedAt")));
    keep(c, std::move(change), readAs);
}

TwoComputersRun::Change TwoComputersRun::movementChange(bool cash)
{
    Change change;
    const int serial = ++m_serial;
    if (cash) {
        AccountCashMovement movement;
        movement.accountId = m_accountIds.at(choose(2));
        movement.isCollection = choose(2) == 0;
        movement.currencyCode = QStringLiteral("TRY");
        // Drawn in whole hundredths, 100 to 50099, which gives amounts from 1.00 to 500.99.
        movement.amount = double(100 + choose(50000)) / 100.0;
        movement.note = QStringLiteral("TC%1 nakit %2").arg(m_seed).arg(serial);
        movement.paymentDate = QDate::currentDate();
        movement.paymentMethod = QStringLiteral("CASH");
        change.kind = Change::Cash;
        change.accountId = movement.accountId;
        change.marker = movement.note;
        // The sign is the effect on the account's balance: a collection of 25.50 counts as -25.50,
        // a payment of 25.50 as +25.50. judgeRound() adds these up.
        change.delta = movement.isCollection ? -movement.amount : movement.amount;
        change.path = m_fx.company(QStringLiteral("/accounts/")) + movement.accountId
                      + (movement.isCollection ? QStringLiteral("/collections") : QStringLiteral("/payments"));
        change.body = accountCashMovementBody(movement);
    } else {
        change.kind = Change::Stock;
        change.stockPair = m_stockPairs.at(std::size_t(choose(2)));
        change.delta = double((1 + choose(20)) * (choose(4) == 0 ? -1 : 1));
        change.marker = QStringLiteral("TC%1 hareket %2").arg(m_seed).arg(serial);
        change.path = m_fx.company(QStringLiteral("/stock/movements"));
        change.body = Json{{"warehouseId", change.stockPair.first.toStdString()},
                           {"productId", change.stockPair.second.toStdString()},
                           {"movementType", change.delta < 0 ? "OUT" : "IN"},
                           {"quantityDelta", change.delta},
                           {"note", change.marker.toStdString()}};
    }
    return change;
}

ApiResult TwoComputersRun::postMovement(Computer &c, const Change &change)
{
    ApiController::PostOptions options;
    options.body = change.body;
    // The key is what ties a request at the proxy and a row in the outbox to the change;
    // changeOf() and observeRows() both look for it.
    options.idempotency = true;
    return awaitTask(c.api->post(change.path, std::move(options)));
}

// The change is kept offline; its row gives the key the judgement follows it by.
void TwoComputersRun::keep(Computer &c, Change change, const Json &readAs)
{
    change.computer = c.index;
    change.round = m_round;
    // Gathers, for each field set, the values this computer may rightly go over: the one in its
    // view and those it set itself earlier in the round. After setting Y and then Z, its third
    // edit has seen both. Its own edits arrive one after the other, so the later ones must not be
    // taken for overwriting a stranger's value.
    for (auto it = change.fields.begin(); it != change.fields.end(); ++it) {
        std::set<std::string> &seen = change.seen[it.key()];
        seen.insert(jsonText(jsonMember(change.read, it.key().c_str())));
        for (const Change &earlier : m_changes)
            if (earlier.computer == c.index && earlier.round == m_round && earlier.path == change.path
                && earlier.fields.contains(it.key()))
                seen.insert(jsonText(earlier.fields[it.key()]));
    }
    ApiResult answer;
    if (change.kind == Change::AccountEdit || change.kind == Change::DraftEdit) {
        answer = awaitTask(c.api->patch(change.path, change.body, readAs));
        // The view takes the new values at once, as the user's screen would, so the next offline
        // edit of this record starts from them.
        for (auto it = change.fields.begin(); it != change.fields.end(); ++it)
            c.view[change.path][it.key()] = it.value();
    } else {
        answer = postMovement(c, change);
    }
    // Offline, a change has to be queued. Anything else is a fault, and the change stays out of
    // the ledger, so the later checks do not judge it a second time.
    if (answer.codeText() != "OFFLINE_QUEUED") {
        noteFault(QStringLiteral("not-kept"),
                  QStringLiteral("%1 %2 → %3").arg(c.name, change.path, QString::fromStdString(answer.codeText())));
        return;
    }
    // Asks for the newest row alone, which is the change just queued. This must come before
    // anything else is queued on this computer, or the key would belong to another change.
    const std::vector<Json> rows = awaitTask(c.api->offlineRecentMutations(1));
    if (!rows.empty())
        change.key = twoText(jsonMember(rows.front(), "idempotency_key"));
    ++figures.changes;
    log(QStringLiteral("%1 keeps %2 %3 (%4)")
            .arg(c.name, change.path.section(u'/', -2), dumped(change.body), change.key));
    m_changes.push_back(std::move(change));
}

// A change made online while the computers come back, through the cuts: what it is told decides
// whether it may ever reach the server.
void TwoComputersRun::onlineMovement(Computer &c)
{
    Change change = movementChange(choose(2) == 0);
    change.computer = c.index;
    change.round = m_round;
    change.online = true;
    const ApiResult answer = postMovement(c, change);
    // Queued or kept for the next sign-in means the movement may still be sent, so it is expected
    // on the server once. Any other failure is final in the user's eyes, and the movement must not
    // turn up there later.
    const bool kept = answer.codeText() == "OFFLINE_QUEUED" || answer.value(kKeptForSignInKey) == Json(true);
    if (requiresLogin(answer))
        c.mustSignIn = true;
    if (!answer.success() && !kept) {
        change.toldFailed = true;
        // Orders start at 1, so the number of passages is the order of the latest one. Told failed
        // after 12 passages, the change must not succeed in passage 13 or later.
        change.failedAt = int(m_proxy.passages().size());
    }
    // The movement need not be the newest row, so it is searched for by its note among the last
    // 20. If no row holds it the key stays empty, and changeOf() still knows the request by its
    // marker.
    for (const Json &row : awaitTask(c.api->offlineRecentMutations(20)))
        if (twoText(jsonMember(twoParsed(jsonMember(row, "body_json")), "note")) == change.marker)
            change.key = twoText(jsonMember(row, "idempotency_key"));
    ++figures.onlineChanges;
    // The status and request id too: a success the server never kept must be traceable.
    log(QStringLiteral("%1 online %2 → %3 %4 %5 (status %6, request %7)")
            .arg(c.name, change.marker, QString::fromStdString(answer.codeText()),
                 QString::fromStdString(answer.message()), change.key)
            .arg(answer.statusCode())
            .arg(twoText(answer.value("requestId"))));
    m_changes.push_back(std::move(change));
}

// Matches the change's own key or one derived from it for a retry on a new version: "abc" takes
// "abc-v2" but not "abcd". Empty keys are left out, or two requests without a key would look like
// the same change. The pointer goes into m_changes, so it is good only until the next change is
// added.
TwoComputersRun::Change *TwoComputersRun::changeOf(const ProxyPassage &passage)
{
    const QString key = QString::fromUtf8(passage.idempotencyKey);
    for (Change &change : m_changes) {
        if (!change.key.isEmpty() && !key.isEmpty()
            && (key == change.key || key.startsWith(change.key + QStringLiteral("-v"))))
            return &change;
        if (!change.marker.isEmpty() && twoText(jsonMember(passage.body, "note")) == change.marker)
            return &change;
    }
    return nullptr;
}

void TwoComputersRun::onServed(const QByteArray &method, const QByteArray &path, int status)
{
    // The proxy lets one request at a time reach the server: the one served is that one, unless
    // the set-up client (straight to the server) sent it.
    const ProxyPassage *passage = nullptr;
    if (const int order = m_proxy.atServer()) {
        const ProxyPassage &p = m_proxy.passages().at(std::size_t(order - 1));
        // Method and path must fit, because the set-up client may be served while the proxy has a
        // request at the server. A write already matched is not taken a second time.
        if (p.method == method && p.path == path && !m_matched.count(p.order))
            passage = &p;
    }
    // Reads and writes of both computers share this one count, so the race checks can tell whether
    // a read came before or after a write. Requests of the set-up client get 0 and no place in the
    // order.
    const int served = passage ? ++m_served : 0;
    if (passage) {
        m_servedOrder[passage->order] = served;
        // Whatever a computer changed of an account, its own record or its movements, moves the account's version.
        const QString text = QString::fromUtf8(path);
        // "/accounts/" is 10 characters long, so at + 10 is where the id starts:
        // ".../accounts/42/collections" is filed under 42.
        const qsizetype at = text.indexOf(QStringLiteral("/accounts/"));
        if (method != "GET" && twoSuccess(status) && at >= 0)
            m_accountChanges[text.mid(at + 10).section(u'/', 0, 0)].push_back({served, computerOf(*passage)});
    }
    if (method == "GET") {
        const QString id = QString::fromUtf8(path).section(u'/', -1);
        // Only reads during delivery count as the check before a replay; the reads of startRound()
        // come before the changes are even made. A later read replaces the earlier one, which
        // leaves the last read before the send.
        if (passage && m_delivering && !m_draftPath.isEmpty() && m_draftPath.endsWith(u'/' + id))
            m_draftReads[{computerOf(*passage), id}] = served;
        return;
    }
    if (passage) {
        m_matched.insert(passage->order);
        // Only a success can have changed the record. A refused send leaves the change unapplied,
        // and a later retry may still apply it.
        Change *change = twoSuccess(status) ? changeOf(*passage) : nullptr;
        if (change && change->toldFailed && passage->order > change->failedAt)
            noteFault(QStringLiteral("told-failed-then-sent"),
                      QStringLiteral("%1 %2 reached the server after it was told failed")
                          .arg(change->path.section(u'/', -2), change->key));
        // The first success counts. If the same change is answered with success again, its place
        // in the order stays as it was.
        if (change && !change->applied) {
            change->applied = true;
            // Two different counts: appliedAt numbers the changes applied and is compared with
            // conflictAt, while appliedServed numbers the requests and is compared with reads and
            // refusals.
            change->appliedAt = ++m_applied;
            change->appliedServed = served;
            if (change->kind == Change::DraftEdit) {
                const auto read = m_draftReads.find({change->computer, change->path.section(u'/', -1)});
                change->checkReadServed = read == m_draftReads.end() ? 0 : read->second;
            }
            const Json &before = m_state[change->path];
            for (auto it = change->fields.begin(); it != change->fields.end(); ++it) {
                // The value about to be replaced. If A read city X, B's Y was applied meanwhile
                // and A's edit now succeeds, then Y is not among A's seen values and the write
                // went over something A never knew of.
                const std::string was = jsonText(jsonMember(before, it.key().c_str()));
                // The same value set again goes over nothing.
                if (change->seen[it.key()].count(was) || was == jsonText(it.value()))
                    continue;
                const QString what = QStringLiteral("%1's %2 set %3 over «%4», which it never saw")
                                         .arg(change->computer == 0 ? "A" : "B", change->path.section(u'/', -2),
                                              QString::fromStdString(it.key()), QString::fromStdString(was));
                if (checkThenSendRace(*change, it.key())) {
                    ++figures.checkThenSendRaces;
                    log(QStringLiteral("check-then-send race: ") + what);
                } else {
                    noteFault(QStringLiteral("applied-over-unseen"), what);
                }
            }
            // Recorded only after the check above, since checkThenSendRace() needs the setter of
            // the value that was replaced, not this change. An index is stored and not a pointer,
            // because m_changes moves its elements as it grows.
            for (auto it = change->fields.begin(); it != change->fields.end(); ++it)
                m_setBy[{change->path, it.key()}] = std::size_t(change - m_changes.data());
        }
    }
    refreshStates();
}

void TwoComputersRun::restart()
{
    ++figures.restarts;
    m_proxy.stopListening();
    m_fx.server.stopListening();
    const bool drop = m_restartDropsSessions;
    if (drop) {
        m_fx.server.forgetSessions();
        ++figures.sessionsDropped;
    }
    log(QStringLiteral("server restarts%1").arg(drop ? ", sessions dropped" : ""));
    // The server is away for 50 to 299 ms. It listens again before the proxy does, so that the
    // proxy does not take requests it cannot pass on.
    QTimer::singleShot(50 + choose(250), &m_proxy, [this] {
        m_fx.server.resumeListening();
        m_proxy.resumeListening();
    });
}

// If the server does not come back in time or the sign-in fails, mustSignIn stays set.
// deliverAll() then keeps going, and the next pass tries again.
void TwoComputersRun::signInAgain(Computer &c)
{
    if (!QTest::qWaitFor([this] { return m_fx.server.isListening(); }, 5000))
        return;
    const ApiResult answer = awaitTask(c.api->login(c.credentials.email, c.credentials.password));
    if (!answer.success()) {
        log(QStringLiteral("%1 could not sign in again: %2").arg(c.name, QString::fromStdString(answer.codeText())));
        return;
    }
    c.mustSignIn = false;
    ++figures.signIns;
    log(QStringLiteral("%1 signs in again").arg(c.name));
    // The sign-in sends what waited for it by a pass of its own: let it end.
    (void)QTest::qWaitFor([&c] { return !c.api->syncing(); }, 30000);
}

void TwoComputersRun::pass(std::vector<Computer *> computers)
{
    (void)QTest::qWaitFor([this] { return m_fx.server.isListening(); }, 5000);
    for (Computer *c : computers) {
        if (c->mustSignIn)
            signInAgain(*c);
        c->api->isOffline.set(false);
        (void)QTest::qWaitFor([c] { return !c->api->syncing(); }, 30000);
    }
    // The passes are all started before the first is awaited. A QCoro task runs as soon as it is
    // called, so with two computers their requests mix; awaiting inside the first loop would make
    // them take turns and no race could arise.
    std::vector<QCoro::Task<StoreStatus>> running;
    for (Computer *c : computers)
        running.push_back(c->api->syncPendingOfflineMutations());
    for (QCoro::Task<StoreStatus> &task : running)
        awaitTask(std::move(task));
    for (Computer *c : computers) {
        (void)QTest::qWaitFor([c] { return !c->api->syncing(); }, 30000);
        ++figures.passes;
        observeRows(*c);
    }
}

// What the outbox tells the user of each change after a pass.
void TwoComputersRun::observeRows(Computer &c)
{
    const std::vector<Json> rows = awaitTask(c.api->offlineRecentMutations(500));
    for (const Json &row : rows) {
        const QString key = twoText(jsonMember(row, "idempotency_key"));
        Change *change = nullptr;
        for (Change &candidate : m_changes)
            if (candidate.computer == c.index && candidate.key == key)
                change = &candidate;
        if (!change)
            continue;
        const QString status = twoText(jsonMember(row, "status"));
        const QString error = twoText(jsonMember(row, "last_error"));
        // A row still waiting whose error speaks of the session ("Oturum") without saying the
        // change was kept ("saklandı") reads to the user as a failure. This rests on the wording
        // of the client's messages and must follow it.
        const bool sessionNotKept = (status == QLatin1String("PENDING") || status == QLatin1String("RETRY"))
                                    && error.contains(QLatin1String("Oturum"))
                                    && !error.contains(QStringLiteral("saklandı"));
        if ((status == QLatin1String("DISCARDED") || status == QLatin1String("FAILED") || sessionNotKept)
            && !change->toldFailed) {
            // Set once, at the first telling. Moving failedAt on in a later pass would hide a send
            // that came between the two.
            change->toldFailed = true;
            change->failedAt = int(m_proxy.passages().size());
            log(QStringLiteral("%1 told failed: %2 (%3)").arg(c.name, change->key, error));
        }
        // Kept for the next sign-in: this user signs in again, as told.
        if (status == QLatin1String("RETRY") && error == QString::fromStdString(keptForSignInText()))
            c.mustSignIn = true;
        if (status == QLatin1String("CONFLICT") && !change->conflictAt) {
            // One more than the changes applied so far, so it is never 0, which means no conflict.
            // With 3 applied it is 4: the third change can be the cause (3 < 4), a fourth applied
            // later cannot.
            change->conflictAt = m_applied + 1;
            ++figures.conflicts;
            log(QStringLiteral("%1 conflict: %2 %3").arg(c.name, change->path.section(u'/', -2), dumped(change->body)));
        }
    }
}

void TwoComputersRun::deliverAll()
{
    const double rates[] = {0.05, 0.15};
    // Each rate is drawn on its own. Braces evaluate left to right, so the two draws keep their
    // order.
    m_proxy.setRates({rates[choose(2)], rates[choose(2)]});
    // One delivery in three has no restart; otherwise it comes with the first to fourth write.
    m_restartAfter = choose(3) == 0 ? 0 : 1 + choose(4);
    m_restartDropsSessions = choose(2) == 0;
    m_delivering = true;
    // A draft read from an earlier delivery must not pass for the check before a send in this one.
    m_draftReads.clear();
    // Cuts, restarts and lost sessions may each cost a pass, so there are up to 40 steps. The loop
    // ends early once both outboxes are empty and nobody has to sign in; what is left after it is
    // a fault.
    for (int step = 0; step < 40; ++step) {
        const bool waiting = m_a.api->pendingCount.get() > 0 || m_b.api->pendingCount.get() > 0;
        if (!waiting && !m_a.mustSignIn && !m_b.mustSignIn)
            break;
        // Two draws in five go to A, two to B, and one to both, at once or in turn as the options
        // say.
        const int who = choose(5);
        if (who < 2)
            pass({&m_a});
        else if (who < 4)
            pass({&m_b});
        else if (m_options.passesAtOnce)
            pass({&m_a, &m_b});
        else {
            pass({&m_a});
            pass({&m_b});
        }
        if (choose(6) == 0) {
            Computer &c = choose(2) == 0 ? m_a : m_b;
            if (!c.mustSignIn)
                onlineMovement(c);
        }
    }
    // Restarts and cuts end before the judgement, whose reads go through the same proxy. A restart
    // already under way may still be bringing the server back, hence the wait.
    m_restartAfter = 0;
    m_delivering = false;
    m_proxy.setRates({});
    (void)QTest::qWaitFor([this] { return m_fx.server.isListening(); }, 5000);
    for (Computer *c : {&m_a, &m_b})
        if (c->api->pendingCount.get() > 0)
            noteFault(QStringLiteral("outbox-not-empty"),
                      QStringLiteral("%1 still holds %2 changes").arg(c->name).arg(c->api->pendingCount.get()));
}

void TwoComputersRun::judgeRound()
{
    // The rows must be observed first: judgeConflicts() removes the conflict rows, and a conflict
    // not yet noted by then would look like a lost edit.
    for (Computer *c : {&m_a, &m_b}) {
        observeRows(*c);
        judgeConflicts(*c);
    }
    for (const Change &change : m_changes) {
        if (change.round != m_round)
            continue;
        const QString name = change.path.section(u'/', -2);
        if (change.kind == Change::Cash || change.kind == Change::Stock) {
            const int count = serverCount(change);
            // An accepted movement has to be there exactly once, one told failed not at all. A
            // count of 2 means a resend was booked again.
            if (count != (change.toldFailed ? 0 : 1))
                noteFault(QStringLiteral("not-exactly-once"), QStringLiteral("%1 is %2 times on the server (told %3)")
                                                                  .arg(change.marker)
                                                                  .arg(count)
                                                                  .arg(change.toldFailed ? "failed" : "accepted"));
            continue;
        }
        // An edit must end in one of three ways: applied, in conflict, or told failed. None of
        // them means it vanished without a word.
        if (!change.conflictAt && !change.toldFailed && !change.applied)
            noteFault(QStringLiteral("edit-lost"),
                      QStringLiteral("%1 %2 never applied").arg(name, dumped(change.body)));
        if (!change.conflictAt)
            continue;
        // A conflict has a cause: for an account, a field it sets changed on the server since it
        // was read; for a draft, which goes whole, another computer's edit of it came first.
        bool caused = false;
        if (change.kind == Change::AccountEdit) {
            const Json now = serverRecord(change.path);
            // read may already hold this computer's own earlier offline values. If that earlier
            // edit was itself refused, the record differs from them, and this conflict counts as
            // caused too.
            for (auto it = change.fields.begin(); it != change.fields.end(); ++it)
                caused = caused
                         || jsonText(jsonMember(now, it.key().c_str()))
                                != jsonText(jsonMember(change.read, it.key().c_str()));
        } else {
            for (const Change &other : m_changes)
                caused = caused
                         || (other.kind == Change::DraftEdit && other.path == change.path
                             && other.computer != change.computer && other.applied
                             && other.appliedAt < change.conflictAt);
        }
        if (caused)
            continue;
        const QString uncaused =
            QStringLiteral("%1 %2 ended in conflict though nothing it set changed").arg(name, dumped(change.body));
        if (retryRefusedInARace(change)) {
            ++figures.retryRaces;
            log(QStringLiteral("retry refused in a race: ") + uncaused);
        } else {
            noteFault(QStringLiteral("conflict-without-cause"), uncaused);
        }
    }
    // Balances and stock are the sums of their movements the server holds.
    for (const QString &id : m_accountIds) {
        // Starts from the balance before the first round, so it adds the movements of all rounds,
        // not just this one. Each is multiplied by how often the server holds it: from 100.00, a
        // collection of 25.50 booked twice gives 49.00. A double booking is reported above, and
        // this check tests only whether the balance agrees with the movements.
        double expected = m_startBalance[id];
        for (const Change &change : m_changes)
            if (change.kind == Change::Cash && change.accountId == id)
                expected += change.delta * serverCount(change);
        const double held =
            twoNumber(jsonMember(serverRecord(m_fx.company(QStringLiteral("/accounts/")) + id), "balance"));
        if (!twoNear(held, expected))
            noteFault(QStringLiteral("balance"), QStringLiteral("account %1 holds %2, its movements sum to %3")
                                                     .arg(id.left(8))
                                                     .arg(held, 0, 'f', 2)
                                                     .arg(expected, 0, 'f', 2));
    }
    for (const auto &pair : m_stockPairs) {
        double expected = m_startStock[pair];
        for (const Change &change : m_changes)
            if (change.kind == Change::Stock && change.stockPair == pair)
                expected += change.delta * serverCount(change);
        if (!twoNear(serverQuantity(pair), expected))
            noteFault(QStringLiteral("stock"), QStringLiteral("%1/%2 holds %3, its movements sum to %4")
                                                   .arg(pair.first.left(8), pair.second.left(8))
                                                   .arg(serverQuantity(pair))
                                                   .arg(expected));
    }
    // Comes last, when the passes are over and the conflict rows are gone, so what each computer
    // shows should be the server's record with nothing of its own pending.
    for (Computer *c : {&m_a, &m_b})
        judgeReadAgain(*c);
}

// Every change the passes ended in conflict was told (the notice) and is listed in the centre
// with what it set and the record now; then the user removes the rows, as the centre offers.
void TwoComputersRun::judgeConflicts(Computer &c)
{
    // Notices and rows are compared both ways by mutation id: a row without a notice and a notice
    // without a row are both faults.
    std::set<QString> told;
    for (const OfflineConflict &conflict : c.told)
        told.insert(conflict.mutationId);
    if (!c.told.empty() && offlineConflictNotice(c.told).title != QStringLiteral("Senkronizasyon Çakışması"))
        noteFault(QStringLiteral("conflict-not-told"),
                  QStringLiteral("%1's notice: %2").arg(c.name, offlineConflictNotice(c.told).title));
    std::set<QString> listed;
    for (const Json &row : awaitTask(c.api->offlineRecentMutations(500))) {
        if (twoText(jsonMember(row, "status")) != QLatin1String("CONFLICT"))
            continue;
        const QString id = twoText(jsonMember(row, "mutation_id"));
        listed.insert(id);
        const QString what = twoText(jsonMember(row, "path")).section(u'/', -2);
        if (!told.count(id))
            noteFault(QStringLiteral("conflict-not-told"), QStringLiteral("%1 %2: no notice").arg(c.name, what));
        // The record as the server now has it is taken from the stored answer to the refused send.
        // Without it, or without a field that differs, the user would have nothing to decide by.
        const Json current = offlineConflictCurrentRecord(twoParsed(jsonMember(row, "response_json")));
        if (offlineChangeFields(twoParsed(jsonMember(row, "body_json")), current).empty() || current.is_null())
            noteFault(QStringLiteral("conflict-row"),
                      QStringLiteral("%1 %2: the centre shows no change or no record now").arg(c.name, what));
        // Leaves the outbox without conflict rows, so the next round's list and notices can again
        // be compared one to one.
        awaitTask(c.api->discardOfflineMutation(id));
    }
    for (const QString &id : told)
        if (!listed.count(id))
            noteFault(QStringLiteral("conflict-not-listed"),
                      QStringLiteral("%1 told %2, not in the centre").arg(c.name, id));
    c.told.clear();
}

// Read again online, each computer shows the server's figures.
void TwoComputersRun::judgeReadAgain(Computer &c)
{
    if (c.mustSignIn)
        signInAgain(c);
    c.api->isOffline.set(false);
    for (const QString &path : recordPaths()) {
        const ApiResult answer = readOnline(c, path);
        const Json server = serverRecord(path);
        // One list serves both kinds of record. A field that a record does not have is missing on
        // both sides and so compares equal.
        for (const char *field : {"telephone", "email", "city", "balance", "note", "despatchType"}) {
            const Json &shown = jsonMember(answer.data(), field);
            const Json &held = jsonMember(server, field);
            // The server's side decides how to compare: a number is matched within the tolerance,
            // even if the client shows it as text, and anything else by its exact text.
            const bool same = held.is_number() ? twoNear(twoNumber(shown), twoNumber(held))
                                               : jsonText(shown) == jsonText(held);
            if (!answer.success() || !same)
                noteFault(QStringLiteral("read-again"),
                          QStringLiteral("%1 shows %2 %3 = %4, the server %5")
                              .arg(c.name, path.section(u'/', -2), QString::fromLatin1(field), dumped(shown),
                                   dumped(held)));
        }
    }
    for (const auto &pair : m_stockPairs) {
        const QueryMap query{{QStringLiteral("warehouseId"), pair.first}, {QStringLiteral("productId"), pair.second}};
        const ApiResult balances = awaitTask(c.api->get(m_fx.company(QStringLiteral("/stock/balances")), query));
        double shown = 0;
        // The rows are filtered again although the query names the pair, so a row of another pair
        // in the answer does not enter the sum. A pair without a row is 0 here, as in
        // serverQuantity().
        for (const Json &row : twoRows(balances.data()))
            if (twoText(jsonMember(row, "warehouseId")) == pair.first
                && twoText(jsonMember(row, "productId")) == pair.second)
                shown += twoNumber(jsonMember(row, "quantity"));
        if (!balances.success() || !twoNear(shown, serverQuantity(pair)))
            noteFault(QStringLiteral("read-again"), QStringLiteral("%1 shows %2 of %3/%4, the server %5")
                                                        .arg(c.name)
                                                        .arg(shown)
                                                        .arg(pair.first.left(8), pair.second.left(8))
                                                        .arg(serverQuantity(pair)));
    }
}

} // namespace korvane::test
