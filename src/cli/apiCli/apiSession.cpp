// The session half of the REST client: tokens, restore, the shared refresh and the auth calls.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/sessionCodes.h"
#include "cli/panelCli/panelIdentity.h"
#include "core/secureStorage.h"
#include "services/offline/offlineStore.h"

namespace korvane {

namespace {
const QString kRefreshTokenKey = QStringLiteral("korvane_refresh_token");
const QString kCompanyIdKey = QStringLiteral("korvane_company_id");

std::string trimmed(const QString &text) { return text.trimmed().toStdString(); }
std::string trimmedLower(const QString &text) { return text.trimmed().toLower().toStdString(); }
} // namespace

QCoro::Task<bool> ApiController::restoreSession()
{
    const std::optional<QString> token = co_await m_storage.read(kRefreshTokenKey);
    if (!token || token->isEmpty())
        co_return false;
    m_lastRefreshFailure.reset();
    const QPointer<ApiController> self(this);
    if (co_await refreshSession()) {
        if (self)
            co_await takeUpSignedInUser();
        co_return true;
    }
    // A session that could not be checked for a passing reason is kept: the workspace opens offline.
    if (m_lastRefreshFailure)
        co_return isTransientError(*m_lastRefreshFailure);
    co_return false;
}

QCoro::Task<bool> ApiController::refreshSession()
{
    if (m_refreshInFlight && !m_refreshInFlight->done())
        co_return co_await m_refreshInFlight->wait();
    m_refreshInFlight.emplace(refreshSessionInternal());
    const SharedTask<bool> running = *m_refreshInFlight;
    const bool ok = co_await running.wait();
    if (m_refreshInFlight && m_refreshInFlight->done())
        m_refreshInFlight.reset();
    co_return ok;
}

QCoro::Task<bool> ApiController::refreshSessionInternal()
{
    const auto noSession = [this] {
        m_lastRefreshFailure = errorResult("INVALID_REFRESH_TOKEN",
                                           "Oturum bilgisi bulunamadı. Lütfen tekrar giriş yapın.", 401, nullptr, true);
    };
    const quint64 session = m_sessionChanges;
    const std::optional<QString> token = co_await m_storage.read(kRefreshTokenKey);
    if (!token || token->isEmpty()) {
        noSession();
        co_return false;
    }
    Json body = Json::object();
    body["refreshToken"] = token->toStdString();
    const ApiResult answer = co_await sessionCall(QStringLiteral("/auth/refresh"), std::move(body));
    // The session ended or another began meanwhile: this answer renews nothing (a signed-out user
    // stays signed out) and ends nothing of the session the client holds now.
    if (session != m_sessionChanges) {
        noSession();
        co_return false;
    }
    m_lastRefreshFailure = answer;
    if (answer.success()) {
        adoptSignedInUser(answer.data(), false);
        co_await saveAuthentication(answer.data());
        m_lastRefreshFailure.reset();
        co_return true;
    }
    if (requiresLogin(answer))
        co_await clearSession();
    co_return false;
}

QCoro::Task<void> ApiController::saveAuthentication(Json data)
{
    const Json &authentication = jsonMember(data, "authentication");
    if (!authentication.is_object())
        co_return;
    const auto access = jsonTextOrNone(jsonMember(authentication, "accessToken"));
    m_accessToken = access ? std::optional<QString>(toQString(*access)) : std::nullopt;
    const auto refresh = jsonTextOrNone(jsonMember(authentication, "refreshToken"));
    if (refresh && !refresh->empty())
        co_await m_storage.write(kRefreshTokenKey, toQString(*refresh));
}

// `unknownResets` is said by the answers of a sign-in (login, registration), which begin a new
// session; a refresh keeps the one held.
void ApiController::adoptSignedInUser(const Json &data, bool unknownResets)
{
    if (unknownResets) {
        // Before the token is held: no call of this session runs under the previous owner.
        ++m_signIns;
        ++m_sessionChanges;
        tellDeliveryEnded();
    }
    // The same identity the workspace files preferences under, read from the answer's user.
    const bool named = jsonMember(data, "user").is_object();
    if (named || unknownResets)
        setOfflineUserKey(named ? uiPreferenceIdentity(data) : QString());
}

QCoro::Task<void> ApiController::takeUpSignedInUser()
{
    // The changes this user left waiting go out now that the server answers them: the count read
    // before was another user's, or none.
    if (!m_offlineStore->isOpen())
        co_return;
    const QPointer<ApiController> self(this);
    co_await refreshOfflineState();
    if (self && pendingCount.get() > 0)
        startSyncWithoutWaiting();
}

void ApiController::askForSignIn(const QString &owner, const ApiResult &answer)
{
    // Nobody was signed in, or this user was told already: the workspace has gone or is going.
    if (owner.isEmpty() || owner == m_signInAskedOf)
        return;
    m_signInAskedOf = owner;
    emit signInRequired(toQString(signInNoticeText(answer)));
}

QCoro::Task<void> ApiController::clearSession()
{
    // The next user's session must not read or send this user's offline rows, and a refresh on
    // its way does not bring this session back.
    ++m_sessionChanges;
    tellDeliveryEnded();
    setOfflineUserKey(QString());
    m_accessToken.reset();
    co_await m_storage.remove(kRefreshTokenKey);
    co_await m_storage.remove(kCompanyIdKey);
}

QCoro::Task<ApiResult> ApiController::sessionCall(QString path, Json body)
{
    PostOptions options;
    options.auth = false;
    options.body = std::move(body);
    options.tryRefresh = false;
    co_return co_await post(path, std::move(options));
}

// A login or a registration: the user it answers with is the one signed in from now on.
QCoro::Task<ApiResult> ApiController::signInCall(QString path, Json body)
{
    ApiResult answer = co_await sessionCall(std::move(path), std::move(body));
    if (answer.success()) {
        const QPointer<ApiController> self(this);
        adoptSignedInUser(answer.data(), true);
        co_await saveAuthentication(answer.data());
        if (self)
            co_await takeUpSignedInUser();
    }
    co_return answer;
}

QCoro::Task<ApiResult> ApiController::login(QString email, QString password)
{
    Json body = Json::object();
    body["email"] = trimmedLower(email);
    body["password"] = password.toStdString();
    co_return co_await signInCall(QStringLiteral("/auth/login"), std::move(body));
}

QCoro::Task<ApiResult> ApiController::registerUser(QString email, QString firstName, QString lastName, QString password,
                                                   QString phone)
{
    Json body = Json::object();
    body["firstName"] = trimmed(firstName);
    body["lastName"] = trimmed(lastName);
    body["email"] = trimmedLower(email);
    body["password"] = password.toStdString();
    if (!phone.trimmed().isEmpty())
        body["phone"] = trimmed(phone);
    co_return co_await signInCall(QStringLiteral("/auth/register"), std::move(body));
}

QCoro::Task<ApiResult> ApiController::forgotPassword(QString email)
{
    Json body = Json::object();
    body["email"] = trimmedLower(email);
    co_return co_await sessionCall(QStringLiteral("/auth/forgot-password"), std::move(body));
}

QCoro::Task<ApiResult> ApiController::resetPassword(QString newPassword, QString token)
{
    Json body = Json::object();
    body["token"] = trimmed(token);
    body["newPassword"] = newPassword.toStdString();
    co_return co_await sessionCall(QStringLiteral("/auth/reset-password"), std::move(body));
}

QCoro::Task<void> ApiController::logout()
{
    // Signed out on purpose: an answer of this user's that still comes needs no new sign-in.
    m_signInAskedOf = offlineUserKey();
    const std::optional<QString> token = co_await m_storage.read(kRefreshTokenKey);
    if (token && !token->isEmpty()) {
        Json body = Json::object();
        body["refreshToken"] = token->toStdString();
        co_await sessionCall(QStringLiteral("/auth/logout"), std::move(body));
    }
    co_await clearSession();
}

QCoro::Task<void> ApiController::saveCompanyId(QString companyId)
{
    // Another company: calls that wait here for the previous one's changes end.
    if (companyId != m_companyId) {
        m_companyId = companyId;
        ++m_companySwitches;
        tellDeliveryEnded();
    }
    co_await m_storage.write(kCompanyIdKey, companyId);
}

QCoro::Task<std::optional<QString>> ApiController::readCompanyId() { co_return co_await m_storage.read(kCompanyIdKey); }

} // namespace korvane
