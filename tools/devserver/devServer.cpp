/*
 * Answers API requests on the loopback interface out of stores filled from a seed. A request
 * passes through serve, finish, handle and answer to route, which picks the account calls, a
 * company's handlers or the user store. serve and finish apply the faults in m_faults; answer
 * checks the sign-in and replays changes sent again with their key. m_running and m_idempotent
 * share one key form, the user id, a newline and the client's key. The seed has to be loaded
 * before requests come in, or there are no users to sign in and no companies to open.
 */
#include "devServer.h"

#include "devAccountBooks.h"
#include "devBooks.h"
#include "devCashJournals.h"
#include "devEffects.h"
#include "devMembers.h"
#include "devOutsideOrders.h"
#include "devPostingJournals.h"
#include "devSeedParts.h"
#include "devStockTotals.h"
#include "devSupport.h"
#include "devWorkJournals.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <utility>

namespace korvane::devserver {

namespace {

const QByteArray kApiPrefix = DevServer::kApiPath;
const QByteArray kReleasePath = "/api/v1/client-releases/windows/latest";

QString text(const Json &value) { return QString::fromStdString(jsonText(value)); }

// What a repeated key must repeat: the request's body without the version it was checked
// against, which a client may bring up to date when it sends the same change again.
Json keyedBody(const Json &body)
{
    if (!body.is_object() || !body.contains("expectedUpdatedAt"))
        return body;
    // Bodies {"name": "A", "expectedUpdatedAt": "t1"} and the same with "t2" both come out as
    // {"name": "A"}, so they count as one request. The caller's body is left as it was, since the
    // handlers still need the version.
    Json content = body;
    content.erase("expectedUpdatedAt");
    return content;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

Reply notFound() { return Reply::failure(404, "NOT_FOUND", "İstenen adres bulunamadı."); }

Reply notAllowed() { return Reply::failure(405, "METHOD_NOT_ALLOWED", "Bu adreste bu işlem yapılamaz."); }

Reply accessDenied()
{
    return Reply::failure(403, "COMPANY_ACCESS_DENIED", "Bu firma veya işlem için erişim yetkiniz bulunmuyor.");
}

// Decoded segments of the path below the API root; none when the path is not under it.
std::optional<QStringList> apiSegments(const QByteArray &rawPath)
{
    // The slash is part of the test, so a path that merely begins with the same letters as the
    // root is not taken for one below it.
    if (rawPath != kApiPrefix && !rawPath.startsWith(kApiPrefix + '/'))
        return std::nullopt;
    QStringList segments;
    // Split first and decoded after, so an encoded slash stays inside its segment:
    // "/companies/a%2Fb/" gives "companies" and "a/b". Empty pieces are dropped, which makes
    // doubled and trailing slashes harmless.
    for (const QByteArray &raw : rawPath.mid(kApiPrefix.size()).split('/')) {
        if (!raw.isEmpty())
            segments.append(QUrl::fromPercentEncoding(raw));
    }
    return segments;
}

bool isPublicAuthCall(const QStringList &segments)
{
    static const QStringList kPublic = {
        QStringLiteral("login"),  QStringLiteral("register"),        QStringLiteral("refresh"),
        QStringLiteral("logout"), QStringLiteral("forgot-password"), QStringLiteral("reset-password"),
    };
    return segments.size() == 2 && segments.at(0) == u"auth" && kPublic.contains(segments.at(1));
}

// Expects a call that isPublicAuthCall has let through: the last line answers whatever the tests
// above it did not match, which is then only "reset-password".
Reply publicAuthCall(AuthStore &auth, const QString &call, const Json &body)
{
    if (call == u"login")
        return auth.login(body);
    if (call == u"refresh")
        return auth.refresh(body);
    if (call == u"logout")
        return auth.logout(body);
    if (call == u"register")
        return Reply::failure(
            403, "PUBLIC_REGISTRATION_DISABLED",
            "Bu ortamda genel kullanıcı kaydı kapalı. Yönetici daveti ile hesap oluşturmanız gerekiyor.");
    // The body is not looked at, so the answer is the same whether or not the address is
    // registered.
    if (call == u"forgot-password")
        return Reply::success(nullptr, "E-posta adresi kayıtlıysa şifre sıfırlama bağlantısı gönderildi.");
    return Reply::failure(400, "INVALID_RESET_TOKEN", "Şifre sıfırlama bağlantısı geçersiz veya süresi dolmuş.");
}

bool isKeyedChange(const HttpRequest &request)
{
    return request.method != "GET" && !request.header("Idempotency-Key").trimmed().isEmpty();
}

} // namespace

DevServer::DevServer(DevServerOptions options, QObject *parent)
    : QObject(parent), m_options(options), m_auth(options.auth), m_userStore(m_stamps)
{
    m_listener = new HttpListener([this](const HttpRequest &request,
                                         const HttpListener::Answer &answer) { serve(request, answer); },
                                  this);
}

DevServer::~DevServer() = default;

// Parts are merged into the parsed seed before any of it is loaded, so an unreadable part leaves
// the server as it was. Their names are resolved against the seed file's own folder.
bool DevServer::loadSeed(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    std::optional<Json> seed = parseJson(file.readAll());
    if (!seed || !seed->is_object()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object").arg(path);
        return false;
    }
    if (!mergeSeedParts(*seed, QFileInfo(path).absolutePath(), error))
        return false;
    return loadSeed(*seed, error);
}

// Works through users, shared settings, companies and then the user store. Users and companies are
// added as they are read, so those ahead of a failing one stay in the server when this returns
// false.
bool DevServer::loadSeed(const Json &seed, QString *error)
{
    const Json &users = jsonMember(seed, "users");
    // At least one user is required because the first becomes m_demo further down, and front() on
    // an empty list is undefined.
    if (!users.is_array() || users.empty()) {
        if (error)
            *error = QStringLiteral("the seed has no users");
        return false;
    }
    m_demoUsers.clear();
    for (const Json &user : users) {
        if (!m_auth.addUser(user, error))
            return false;
        m_demoUsers.push_back(
            {text(jsonMember(user, "email")).trimmed().toLower(), text(jsonMember(user, "password"))});
    }
    m_demo = m_demoUsers.front();

    // The type is tested through jsonMember first, since reading a missing key with [] on a const
    // Json is undefined. Without the key the current permissions stay.
    if (jsonMember(seed, "permissions").is_array())
        m_permissions = seed["permissions"];
    if (jsonMember(seed, "defaults").is_object())
        m_defaults = seed["defaults"];

    for (const Json &entry : jsonMember(seed, "companies")) {
        Company company;
        company.company = jsonMember(entry, "company");
        if (!company.company.is_object() || text(jsonMember(company.company, "id")).isEmpty()) {
            if (error)
                *error = QStringLiteral("every company needs a \"company\" map with an id");
            return false;
        }
        company.membership = Json::object();
        // "userId" goes to memberIds, which decides who may open the company; every other key
        // stays in the membership shown to the client. A "userId" of ["u1", "u2"] gives two
        // members who share one role and one membership id.
        for (const auto &[key, value] : jsonMember(entry, "membership").items()) {
            // One member, or several who share the company and its data.
            if (key == "userId" && value.is_array()) {
                for (const Json &member : value)
                    company.memberIds.append(text(member));
            } else if (key == "userId") {
                company.memberIds.append(text(value));
            } else
                company.membership[key] = value;
        }
        if (!company.membership.contains("id"))
            company.membership["id"] = newId().toStdString();
        // Held by pointer, so the store keeps its address when m_companies grows and moves its
        // entries.
        company.store = std::make_unique<ResourceStore>(m_stamps);
        company.store->load(jsonMember(entry, "collections"), jsonMember(entry, "documents"), m_defaults);
        // Comes after the load, which supplies the records, and before the two settling steps, so
        // that movements added here are counted in the balances and stock.
        bookStandingPostings(*company.store);
        // Balances and stock are what the movements make them, whatever the seed states.
        settleAccounts(*company.store);
        settleStock(*company.store);
        m_companies.push_back(std::move(company));
    }
    m_userStore.load(jsonMember(seed, "userCollections"), jsonMember(seed, "userDocuments"), m_defaults);
    return true;
}

// The port kept is the one the listener reports and not the argument, so asking for port 0 still
// leaves a usable number for apiRoot.
bool DevServer::listen(quint16 port)
{
    if (!m_listener->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_listener->port();
    return true;
}

// Built from m_port, so it is right only once listen has succeeded.
QString DevServer::apiRoot() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kApiPath));
}

QString DevServer::errorString() const { return m_listener->errorString(); }

void DevServer::stopListening() { m_listener->close(); }

bool DevServer::resumeListening() { return m_listener->resume(); }

bool DevServer::isListening() const { return m_listener->isListening(); }

void DevServer::forgetSessions() { m_auth.forgetSessions(); }

// Returns at once and reopens from a timer. The timer is tied to this object, so it does not fire
// after the server is gone.
void DevServer::refuseConnectionsFor(int ms)
{
    stopListening();
    QTimer::singleShot(ms, this, [this] { resumeListening(); });
}

QString DevServer::demoCompanyId() const
{
    return m_companies.empty() ? QString() : text(jsonMember(m_companies.front().company, "id"));
}

// Looks the company up by id alone, with no user to check. An unknown id gives an empty list, the
// same as a collection without records.
std::vector<Json> DevServer::records(const QString &companyId, const QString &collection) const
{
    const Company *company = findCompany(companyId);
    return company ? company->store->records(collection) : std::vector<Json>{};
}

QList<ActionRecord> DevServer::actions(const QString &companyId) const
{
    const Company *company = findCompany(companyId);
    return company ? company->store->actions() : QList<ActionRecord>{};
}

// Calling this directly gives the plain answer at once, without the delays, holds and drops of
// serve and finish. The signal carries the status the work ended with, even when finish then keeps
// the answer from the client.
HttpResponse DevServer::handle(const HttpRequest &request)
{
    HttpResponse response = answer(request);
    emit served(request.method, request.path, response.status);
    return response;
}

// None for a GET, a blank key or a failed sign-in: such requests are never reported as in
// progress. The key carries the user's id, so two users may send the same key without meeting.
std::optional<QString> DevServer::idempotencyKeyOf(const HttpRequest &request)
{
    const QByteArray key = request.header("Idempotency-Key").trimmed();
    if (key.isEmpty() || request.method == "GET")
        return std::nullopt;
    const AuthCheck check = m_auth.authenticate(request.header("Authorization"));
    if (!check.principal)
        return std::nullopt;
    return check.principal->userId + u'\n' + QString::fromUtf8(key);
}

// A repeat of a key still waiting on its delay is turned away before anything else. Next comes the
// hold, then the delay, so a held request is not delayed as well.
void DevServer::serve(const HttpRequest &request, const HttpListener::Answer &answer)
{
    const std::optional<QString> key = idempotencyKeyOf(request);
    if (key && m_running.count(*key)) {
        // This refusal does not pass through answer, so it is not stored under the key: a later
        // retry gets the first request's own answer.
        const HttpResponse busy =
            envelope(Reply::failure(409, "IDEMPOTENCY_REQUEST_IN_PROGRESS", "Bu işlem sunucuda hâlâ tamamlanıyor."));
        emit served(request.method, request.path, busy.status);
        answer(busy);
        return;
    }
    if (m_faults.holdRequests && isKeyedChange(request)) {
        // A held request is not entered in m_running. A repeat sent meanwhile is held behind it,
        // and on release the first does the work and the second finds the stored answer.
        m_held.push_back([this, request, answer] { finish(request, answer); });
        return;
    }
    if (m_faults.delayMs <= 0) {
        finish(request, answer);
        return;
    }
    // Needed only while the timer is pending; without a delay the work is over before serve
    // returns.
    if (key)
        m_running.insert(*key);
    // The key is given up in the same timer call that runs the work, and from then on m_idempotent
    // answers its repeats.
    QTimer::singleShot(m_faults.delayMs, this, [this, request, answer, key] {
        if (key)
            m_running.erase(*key);
        finish(request, answer);
    });
}

// The work is done before any fault here is looked at, so a change whose answer is held, dropped
// or misshapen has still been made. That is the case a client's retry with the same key must
// survive. At most one fault applies to an answer, in the order tested.
void DevServer::finish(const HttpRequest &request, const HttpListener::Answer &answer)
{
    HttpResponse response = handle(request);
    if (m_faults.holdAnswers && isKeyedChange(request)) {
        m_held.push_back([answer, response] { answer(response); });
        return;
    }
    if (request.method != "GET" && m_faults.dropAnswers > 0) {
        --m_faults.dropAnswers;
        answer(std::nullopt);
        return;
    }
    // The count moves only when the tests before it pass, so GETs and answers already held or
    // dropped are left out. With dropEvery at 3 the first two changes get past this step, the
    // third is dropped and the count starts again from 0.
    if (request.method != "GET" && m_faults.dropEvery > 0 && ++m_changesSinceDrop >= m_faults.dropEvery) {
        m_changesSinceDrop = 0;
        answer(std::nullopt);
        return;
    }
    if (request.method != "GET" && m_faults.misshapenAnswers > 0) {
        --m_faults.misshapenAnswers;
        HttpResponse misshapen;
        misshapen.body = m_faults.misshapenBody;
        answer(std::move(misshapen));
        return;
    }
    answer(std::move(response));
}

int DevServer::releaseHeld()
{
    // The list is emptied before it is run, because a released request goes through finish and may
    // be held again for its answer; adding to a vector while looping over it would break the loop.
    // With both holds on, one call does the work and the next sends the answers.
    std::vector<std::function<void()>> held = std::exchange(m_held, {});
    for (const std::function<void()> &let : held)
        let();
    return int(held.size());
}

QStringList DevServer::usersOfKey(const QString &idempotencyKey) const
{
    QStringList users;
    // Undoes the stored form: "u1\nk7" splits into user "u1" and key "k7". Only requests whose
    // answer was stored are found, so one that ended in a 5xx is not.
    for (const auto &[storeKey, stored] : m_idempotent)
        if (storeKey.section(u'\n', 1) == idempotencyKey)
            users.append(storeKey.section(u'\n', 0, 0));
    return users;
}

HttpResponse DevServer::answer(const HttpRequest &request)
{
    // Matched on the full path ahead of the API root and the sign-in check, so a client can ask
    // for it before it has a session.
    if (request.path == kReleasePath && request.method == "GET") {
        Json data = Json::object();
        data["updateAvailable"] = false;
        data["latest"] = nullptr;
        return envelope(Reply::success(std::move(data)));
    }
    const std::optional<QStringList> segments = apiSegments(request.path);
    if (!segments)
        return envelope(notFound());

    // An empty body reaches the handlers as null. One that is not JSON is refused before the
    // sign-in check, so it gets a 400 even without a token.
    Json body = nullptr;
    if (!request.body.trimmed().isEmpty()) {
        const std::optional<Json> parsed = parseJson(request.body);
        if (!parsed)
            return envelope(Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi geçerli bir JSON değil."));
        body = *parsed;
    }

    if (segments->size() == 1 && segments->at(0) == u"health") {
        Json data = Json::object();
        data["status"] = "UP";
        return envelope(Reply::success(std::move(data)));
    }
    if (isPublicAuthCall(*segments)) {
        if (request.method != "POST")
            return envelope(notAllowed());
        return envelope(publicAuthCall(m_auth, segments->at(1), body));
    }

    const AuthCheck check = m_auth.authenticate(request.header("Authorization"));
    if (!check.principal)
        return envelope(check.refusal);

    // A change sent again with its key gets the first answer; the work is not done twice. Checked
    // after authentication, so a 401 never takes the key and the retry after a refresh goes through.
    const QByteArray key = request.header("Idempotency-Key").trimmed();
    // Must be put together just as in idempotencyKeyOf; usersOfKey also relies on the newline to
    // take it apart.
    const QString storeKey = check.principal->userId + u'\n' + QString::fromUtf8(key);
    const QString path = segments->join(u'/');
    if (!key.isEmpty() && request.method != "GET") {
        if (const auto stored = m_idempotent.find(storeKey); stored != m_idempotent.end()) {
            if (stored->second.method != request.method || stored->second.path != path
                || stored->second.body != keyedBody(body))
                return envelope(Reply::failure(422, "IDEMPOTENCY_KEY_REUSED",
                                               "Bu işlem anahtarı başka bir istek için kullanılmış."));
            // The header is added to a copy, so the stored answer stays as first sent. The replay
            // repeats the first request id too.
            HttpResponse replay = stored->second.response;
            replay.headers.emplaceBack("Idempotent-Replayed", "true");
            return replay;
        }
    }

    const QUrlQuery query(QString::fromUtf8(request.query));
    HttpResponse response = envelope(route(request.method, *segments, query, body, *check.principal));
    // Refusals in the 4xx range are kept like successes. A 5xx is not, so the same key runs the
    // work again.
    if (!key.isEmpty() && request.method != "GET" && response.status < 500)
        m_idempotent[storeKey] = {request.method, path, keyedBody(body), response};
    return response;
}

Reply DevServer::route(const QByteArray &method, const QStringList &segments, const QUrlQuery &query, const Json &body,
                       const Principal &principal)
{
    if (segments.isEmpty())
        return notFound();
    const QString head = segments.at(0);

    if (head == u"auth") {
        const QString call = segments.value(1);
        if (segments.size() != 2)
            return notFound();
        if (call == u"me" && method == "GET")
            return m_auth.readProfile(principal);
        if (call == u"me" && method == "PATCH")
            return m_auth.updateProfile(principal, body);
        if (call == u"logout-all" && method == "POST")
            return m_auth.logoutAll(principal);
        if (call == u"change-password" && method == "POST")
            return m_auth.changePassword(principal, body);
        // A known call with the wrong method is a 405 and an unknown one a 404: DELETE on "me"
        // gives the first, GET on "profile" the second.
        return call == u"me" || call == u"logout-all" || call == u"change-password" ? notAllowed() : notFound();
    }

    if (head == u"companies") {
        if (segments.size() == 1) {
            if (method == "GET")
                return listCompanies(principal);
            if (method == "POST")
                return createCompany(principal, body);
            return notAllowed();
        }
        // An unknown company and one the user does not belong to get the same refusal, so the
        // answer does not tell whether the id exists.
        Company *company = findCompany(segments.at(1), principal.userId);
        if (!company)
            return accessDenied();
        return routeCompany(*company, method, segments.mid(2), query, body);
    }

    // Support requests are offered to their own handler first; whatever it leaves goes to the user
    // store as plain records.
    if (auto support = supportReply(m_userStore, QString::fromLatin1(method), segments, query, body))
        return *support;
    return m_userStore.handle(QString::fromLatin1(method), segments, query, body);
}

// `rest` is the path after the company's id. The handlers are asked in turn and the first to
// answer ends the search, so a request two of them would take belongs to the earlier one. The
// store comes last, as it handles whatever is left as plain records; a new handler placed after it
// would never be asked.
Reply DevServer::routeCompany(Company &company, const QByteArray &method, const QStringList &rest,
                              const QUrlQuery &query, const Json &body)
{
    if (rest.isEmpty()) {
        if (method == "GET")
            return Reply::success(companyRecord(company));
        if (method == "PATCH")
            return updateCompany(company, body);
        return notAllowed();
    }
    if (rest.size() == 1 && rest.at(0) == u"access") {
        if (method != "GET")
            return notAllowed();
        return readAccess(company);
    }
    // Stands ahead of every handler that can write, so a refused request changes nothing.
    if (auto refusal = localIdRefusal(rest, body))
        return *refusal;
    if (auto added = memberReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *added;
    if (auto accountBooks = accountBooksReply(*company.store, QString::fromLatin1(method), rest, query))
        return *accountBooks;
    if (auto stock = stockTotalsReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *stock;
    if (auto ordered = outsideOrderReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *ordered;
    if (auto cash = cashMovementReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *cash;
    if (auto posted = postingJournalReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *posted;
    if (auto worked = workJournalReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *worked;
    if (auto effect = effectsReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *effect;
    if (auto books = booksReply(*company.store, QString::fromLatin1(method), rest, query, body))
        return *books;
    return company.store->handle(QString::fromLatin1(method), rest, query, body);
}

// A member with a blank status counts as active: "ACTIVE", "" and "PASSIVE" make 2. Only a company
// with no member records at all falls back to the number of its user ids. Branches are counted
// whatever their status.
Json DevServer::companyRecord(const Company &company)
{
    int active = 0;
    const std::vector<Json> members = company.store->records(QStringLiteral("members"));
    for (const Json &member : members) {
        const QString status = text(jsonMember(member, "status")).trimmed().toUpper();
        if (status.isEmpty() || status == u"ACTIVE")
            ++active;
    }
    // Counted from the records each time, so a new branch or member shows at once.
    Json record = company.company;
    record["branchCount"] = int(company.store->records(QStringLiteral("branches")).size());
    record["memberCount"] = members.empty() ? int(company.memberIds.size()) : active;
    return record;
}

// The membership belongs to the company and not to one user, so all who share the company see the
// same role and id.
Json DevServer::membershipEntry(const Company &company)
{
    Json entry = company.membership;
    entry["company"] = companyRecord(company);
    return entry;
}

Reply DevServer::listCompanies(const Principal &principal) const
{
    Json companies = Json::array();
    for (const Company &company : m_companies) {
        if (company.memberIds.contains(principal.userId))
            companies.push_back(membershipEntry(company));
    }
    Json data = Json::object();
    data["companies"] = std::move(companies);
    return Reply::success(std::move(data));
}

// Either name will do, but one of them must hold more than spaces. The new company gets its store
// and its creator as a member before it joins m_companies.
Reply DevServer::createCompany(const Principal &principal, const Json &body)
{
    if (!body.is_object())
        return Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi bir JSON nesnesi olmalıdır.");
    if (text(jsonMember(body, "legalName")).trimmed().isEmpty()
        && text(jsonMember(body, "shortName")).trimmed().isEmpty())
        return Reply::failure(422, "VALIDATION_ERROR", "Firma unvanı zorunludur.");

    const std::string stamp = m_stamps.next().toStdString();
    Json record = Json::object();
    record["id"] = newId().toStdString();
    record["countryCode"] = "TR";
    record["defaultCurrencyCode"] = "TRY";
    // The order decides what the body may set. Country and currency are written before it and can
    // be replaced, status and onboarding after it and cannot: a body with "countryCode": "DE" and
    // "status": "PASSIVE" gives "DE" and "ACTIVE".
    for (const auto &[key, value] : body.items()) {
        if (key != "id" && key != "createdAt" && key != "updatedAt")
            record[key] = value;
    }
    record["status"] = "ACTIVE";
    Json onboarding = Json::object();
    onboarding["status"] = "PENDING";
    record["providerOnboarding"] = std::move(onboarding);
    record["createdAt"] = stamp;
    record["updatedAt"] = stamp;

    Company company;
    company.company = record;
    company.membership = Json::object();
    company.membership["id"] = newId().toStdString();
    company.membership["role"] = "OWNER";
    company.membership["status"] = "ACTIVE";
    // Without this the creator would be refused the company, as findCompany goes by memberIds.
    company.memberIds.append(principal.userId);
    company.store = std::make_unique<ResourceStore>(m_stamps);
    // A new company starts with its head office, so branch scope has something to name.
    Json branch = Json::object();
    branch["id"] = newId().toStdString();
    branch["code"] = "MRK";
    branch["name"] = "Merkez Şube";
    branch["isHeadquarters"] = true;
    branch["status"] = "ACTIVE";
    branch["createdAt"] = stamp;
    branch["updatedAt"] = stamp;
    Json collections = Json::object();
    collections["branches"] = Json::array({branch});
    company.store->load(collections, Json::object(), m_defaults);
    // May move the companies in memory, so a pointer from findCompany must not be kept across it.
    m_companies.push_back(std::move(company));
    return Reply::success(std::move(record), "Firma oluşturuldu.", 201);
}

// Permissions are the one list shared by all companies; only the role and the branches come from
// this company. Every branch is listed by id, in keeping with allBranches.
Reply DevServer::readAccess(const Company &company) const
{
    Json branchIds = Json::array();
    for (const Json &branch : company.store->records(QStringLiteral("branches")))
        branchIds.push_back(jsonText(jsonMember(branch, "id")));
    Json data = Json::object();
    data["companyId"] = jsonMember(company.company, "id");
    data["role"] = jsonMember(company.membership, "role");
    data["permissions"] = m_permissions;
    data["allBranches"] = true;
    data["allowedBranchIds"] = std::move(branchIds);
    return Reply::success(std::move(data));
}

Reply DevServer::updateCompany(Company &company, const Json &body)
{
    if (!body.is_object())
        return Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi bir JSON nesnesi olmalıdır.");
    // Checked before the first field is written, so a conflict leaves the record untouched.
    if (auto conflict = staleVersion(company.company, body))
        return *conflict;
    // Fields left out of the body keep their values. A field sent as null is stored as null, and a
    // nested map replaces the old one whole.
    for (const auto &[key, value] : body.items()) {
        if (key != "id" && key != "createdAt" && key != "updatedAt" && key != "expectedUpdatedAt")
            company.company[key] = value;
    }
    // The new stamp is the version the next change is checked against.
    company.company["updatedAt"] = m_stamps.next().toStdString();
    return Reply::success(companyRecord(company), "Firma bilgileri güncellendi.");
}

// Null both for an unknown id and for a user who is not a member. The pointer leads into
// m_companies and is meant for the request at hand.
DevServer::Company *DevServer::findCompany(const QString &companyId, const QString &userId)
{
    for (Company &company : m_companies) {
        if (text(company.company["id"]) == companyId)
            return company.memberIds.contains(userId) ? &company : nullptr;
    }
    return nullptr;
}

const DevServer::Company *DevServer::findCompany(const QString &companyId) const
{
    for (const Company &company : m_companies) {
        if (text(jsonMember(company.company, "id")) == companyId)
            return &company;
    }
    return nullptr;
}

// A success carries "data" even when it is null, while a failure leaves "details" out when there
// are none. The request id is made anew here and is the same in the body and the header.
HttpResponse DevServer::envelope(const Reply &reply) const
{
    const std::string requestId = "req-" + newId().toStdString();
    Json body = Json::object();
    body["success"] = reply.ok();
    if (reply.ok()) {
        body["message"] = reply.message;
        body["data"] = reply.data;
    } else {
        body["code"] = reply.code;
        body["message"] = reply.message;
        if (!reply.details.is_null())
            body["details"] = reply.details;
    }
    body["requestId"] = requestId;

    HttpResponse response;
    response.status = reply.status;
    // With the replace handler, text that is not valid UTF-8 is sent with replacement characters;
    // the default handler would throw.
    response.body = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
    response.headers.emplaceBack("X-Request-Id", QByteArray::fromStdString(requestId));
    return response;
}

} // namespace korvane::devserver
