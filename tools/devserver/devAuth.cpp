/*
 * Signs users in, hands out token pairs and checks the access token of a request. Login and a
 * password change open a session, issueTokens gives it an access and a refresh token, and refresh
 * swaps the pair for a new one. A token leads through its digest to a session id, and the session
 * to its user. Revoking a session sets a flag and removes nothing; refresh and authenticate both
 * check that flag, so tokens already handed out stop working at once.
 */
#include "devAuth.h"

#include "core/clock.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUuid>

namespace korvane::devserver {

namespace {

constexpr int kMinPasswordLength = 12;

const char *const kSessionExpiredText = "Oturum süreniz sona erdi. Devam etmek için tekrar giriş yapın.";

QDateTime now() { return Clock::instance().nowUtc(); }

QString isoUtc(const QDateTime &at) { return at.toUTC().toString(Qt::ISODateWithMs); }

// Fills whole 32-bit words, so count has to be a multiple of four, as 16 and 32 are; the bytes of
// a remainder would stay uninitialized.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

// The 32 random bytes become 43 characters after the prefix, as padding is left out. The prefix is
// part of what is hashed for the lookup.
QString newToken(const char *prefix)
{
    return QString::fromLatin1(prefix)
           + QString::fromLatin1(
               randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Has to give the same result for the same token, because the digest is the key of the lookup
// maps; a random salt, as passwords have, would make a token impossible to find.
QByteArray tokenDigest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Goes through every byte and gathers the differences, so the time taken does not show where the
// first mismatch lies. Only a difference in length ends it early.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QString text(const Json &value) { return QString::fromStdString(jsonText(value)); }

Reply unauthorized(const char *code, const char *message) { return Reply::failure(401, code, message); }

} // namespace

// The number of rounds is not kept with the user, so a digest can be matched only under the count
// it was made with.
QByteArray AuthStore::digestPassword(const QString &password, const QByteArray &salt) const
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              m_options.passwordIterations, 32);
}

bool AuthStore::addUser(const Json &seedUser, QString *error)
{
    const QString id = text(jsonMember(seedUser, "id"));
    const QString email = text(jsonMember(seedUser, "email")).trimmed().toLower();
    const QString password = text(jsonMember(seedUser, "password"));
    if (id.isEmpty() || email.isEmpty() || password.size() < kMinPasswordLength) {
        if (error)
            *error = QStringLiteral("a user needs an id, an e-mail and a password of at least %1 characters")
                         .arg(kMinPasswordLength);
        return false;
    }
    User user;
    user.profile = Json::object();
    // The profile is sent out in replies, so the password must not get into it.
    for (const auto &[key, value] : seedUser.items()) {
        if (key != "password")
            user.profile[key] = value;
    }
    // Stored trimmed and in lower case, the form findUserByEmail compares with.
    user.profile["email"] = email.toStdString();
    if (!user.profile.contains("status"))
        user.profile["status"] = "ACTIVE";
    user.salt = randomBytes(16);
    user.passwordDigest = digestPassword(password, user.salt);
    m_users[id] = std::move(user);
    return true;
}

AuthStore::User *AuthStore::findUserByEmail(const QString &email)
{
    const QString wanted = email.trimmed().toLower();
    for (auto &[id, user] : m_users) {
        if (text(user.profile["email"]) == wanted)
            return &user;
    }
    return nullptr;
}

bool AuthStore::passwordMatches(const User &user, const QString &password) const
{
    return constantTimeEquals(digestPassword(password, user.salt), user.passwordDigest);
}

std::optional<Json> AuthStore::profile(const QString &userId) const
{
    const auto it = m_users.find(userId);
    if (it == m_users.end())
        return std::nullopt;
    return it->second.profile;
}

Json AuthStore::openSession(const QString &userId)
{
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Session session;
    session.userId = userId;
    // The session must be in the map first: issueTokens looks it up by id and reads the user from
    // it.
    m_sessions[sessionId] = std::move(session);
    return issueTokens(sessionId);
}

Json AuthStore::issueTokens(const QString &sessionId)
{
    const QDateTime at = now();
    std::erase_if(m_accessGrants, [&at](const auto &entry) { return entry.second.expiresAt <= at; });

    Session &session = m_sessions[sessionId];
    // Empty for a new session. A rotated digest also keeps its entry in m_refreshIndex, which is
    // how refresh can recognize the old token and find its session.
    if (!session.currentRefresh.isEmpty())
        session.spentRefresh.insert(session.currentRefresh);
    const QString refreshToken = newToken("kvr_");
    session.currentRefresh = tokenDigest(refreshToken);
    // The lifetime starts again with each rotation: under the default of 30 days, a refresh on day
    // 29 carries the session to day 59.
    session.refreshExpiresAt = at.addSecs(m_options.refreshTokenTtlSeconds);
    m_refreshIndex[session.currentRefresh] = sessionId;

    const QString accessToken = newToken("kva_");
    const QDateTime accessExpiresAt = at.addSecs(m_options.accessTokenTtlSeconds);
    // Earlier access tokens of the session keep their grants and run to their own expiry.
    m_accessGrants[tokenDigest(accessToken)] = {sessionId, accessExpiresAt};

    Json authentication = Json::object();
    authentication["accessToken"] = accessToken.toStdString();
    authentication["refreshToken"] = refreshToken.toStdString();
    authentication["tokenType"] = "Bearer";
    authentication["expiresIn"] = m_options.accessTokenTtlSeconds;
    authentication["accessTokenExpiresAt"] = isoUtc(accessExpiresAt).toStdString();
    authentication["refreshTokenExpiresAt"] = isoUtc(session.refreshExpiresAt).toStdString();

    Json data = Json::object();
    data["user"] = m_users[session.userId].profile;
    data["authentication"] = std::move(authentication);
    return data;
}

void AuthStore::forgetSessions()
{
    m_sessions.clear();
    m_refreshIndex.clear();
    m_accessGrants.clear();
}

// The entry stays, so a later use of its refresh token is answered as a revoked session and not as
// an unknown token. An unknown id changes nothing.
void AuthStore::revokeSession(const QString &sessionId)
{
    const auto it = m_sessions.find(sessionId);
    if (it != m_sessions.end())
        it->second.revoked = true;
}

Reply AuthStore::login(const Json &body)
{
    const QString email = text(jsonMember(body, "email"));
    const QString password = text(jsonMember(body, "password"));
    User *user = findUserByEmail(email);
    // The same answer for an unknown address and a wrong password: the server does not tell which.
    if (!user || password.isEmpty() || !passwordMatches(*user, password))
        return unauthorized("INVALID_CREDENTIALS", "E-posta adresi veya şifre hatalı.");
    // Checked after the password, so that only someone who knows it learns that the account is not
    // active.
    if (text(user->profile["status"]) != u"ACTIVE")
        return Reply::failure(403, "USER_NOT_ACTIVE", "Kullanıcı hesabınız aktif değil.");
    return Reply::success(openSession(text(user->profile["id"])), "Giriş başarılı.");
}

Reply AuthStore::refresh(const Json &body)
{
    const QString token = text(jsonMember(body, "refreshToken")).trimmed();
    const auto indexed = token.isEmpty() ? m_refreshIndex.end() : m_refreshIndex.find(tokenDigest(token));
    if (indexed == m_refreshIndex.end())
        return unauthorized("INVALID_REFRESH_TOKEN", "Oturum bilgisi geçersiz. Lütfen tekrar giriş yapın.");
    const QString sessionId = indexed->second;
    Session &session = m_sessions[sessionId];
    // Comes before the reuse check, so once a reuse has ended the session, further attempts get
    // this answer.
    if (session.revoked)
        return unauthorized("SESSION_REVOKED", "Oturumunuz sonlandırıldı. Lütfen tekrar giriş yapın.");
    // If a first token was exchanged for a second, the first is still in the index but no longer
    // equals currentRefresh. Showing it ends the session for the holder of the second as well.
    if (indexed->first != session.currentRefresh) {
        // A rotated-away token came back: someone else holds a copy, so the whole session ends.
        revokeSession(sessionId);
        return unauthorized("REFRESH_TOKEN_REUSE_DETECTED",
                            "Oturumunuz güvenlik nedeniyle sonlandırıldı. Devam etmek için tekrar giriş yapın.");
    }
    if (session.refreshExpiresAt <= now())
        return unauthorized("REFRESH_TOKEN_EXPIRED", kSessionExpiredText);
    const auto user = m_users.find(session.userId);
    if (user == m_users.end())
        return unauthorized("USER_NOT_AVAILABLE", "Kullanıcı hesabınıza ulaşılamadı. Lütfen tekrar giriş yapın.");
    if (text(user->second.profile["status"]) != u"ACTIVE")
        return unauthorized("USER_NOT_ACTIVE", "Kullanıcı hesabınız aktif değil.");
    return Reply::success(issueTokens(sessionId), "Oturum yenilendi.");
}

Reply AuthStore::logout(const Json &body)
{
    const QString token = text(jsonMember(body, "refreshToken")).trimmed();
    if (!token.isEmpty()) {
        // Spent tokens are in the index too, so an old one also ends its session.
        if (const auto it = m_refreshIndex.find(tokenDigest(token)); it != m_refreshIndex.end())
            revokeSession(it->second);
    }
    // Signing out always succeeds: an unknown token has nothing left to end.
    return Reply::success(nullptr, "Çıkış yapıldı.");
}

Reply AuthStore::logoutAll(const Principal &principal)
{
    for (auto &[id, session] : m_sessions) {
        if (session.userId == principal.userId)
            session.revoked = true;
    }
    return Reply::success(nullptr, "Tüm cihazlardaki oturumlarınız kapatıldı.");
}

Reply AuthStore::changePassword(const Principal &principal, const Json &body)
{
    // Expects a principal from authenticate, which has found the user; indexing with an unknown id
    // would add an empty one.
    User &user = m_users[principal.userId];
    const QString current = text(jsonMember(body, "currentPassword"));
    const QString next = text(jsonMember(body, "newPassword"));
    // Both checks come before the first write, so a refused change leaves digest, salt and
    // sessions as they were.
    if (current.isEmpty() || !passwordMatches(user, current))
        return Reply::failure(400, "INVALID_CURRENT_PASSWORD", "Mevcut şifreniz hatalı.");
    if (next.size() < kMinPasswordLength)
        return Reply::failure(422, "VALIDATION_ERROR", "Yeni şifre en az 12 karakter olmalıdır.");
    user.salt = randomBytes(16);
    user.passwordDigest = digestPassword(next, user.salt);
    // Every session of the user ends; this device goes on with a new one.
    logoutAll(principal);
    // Opened after logoutAll, which would otherwise end the new session along with the old ones.
    // The reply carries new tokens, as those the caller used no longer work.
    return Reply::success(openSession(principal.userId),
                          "Şifreniz değiştirildi. Diğer cihazlardaki oturumlar kapatıldı.");
}

Reply AuthStore::readProfile(const Principal &principal) const
{
    Json data = Json::object();
    data["user"] = m_users.at(principal.userId).profile;
    return Reply::success(std::move(data));
}

Reply AuthStore::updateProfile(const Principal &principal, const Json &body)
{
    if (!body.is_object())
        return Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi bir JSON nesnesi olmalıdır.");
    for (const char *required : {"firstName", "lastName"}) {
        // A missing name is accepted, so a partial update works; only one that is present must not
        // be blank. The loop finishes before anything is written.
        if (body.contains(required) && text(body.at(required)).trimmed().isEmpty())
            return Reply::failure(422, "VALIDATION_ERROR", "Ad ve soyad boş bırakılamaz.");
    }
    Json &profile = m_users[principal.userId].profile;
    // Only these are the user's to change; e-mail, status and identifiers stay.
    for (const char *key : {"firstName", "lastName", "username", "phone"}) {
        // A key that is absent keeps its old value; strings are stored trimmed and other JSON
        // values as they come.
        if (body.contains(key))
            profile[key] = body.at(key).is_string() ? Json(text(body.at(key)).trimmed().toStdString()) : body.at(key);
    }
    return Reply::success(profile, "Profil bilgileriniz başarıyla güncellendi.");
}

AuthCheck AuthStore::authenticate(const QByteArray &authorization) const
{
    AuthCheck check;
    const QByteArray header = authorization.trimmed();
    const QString token = header.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0
                              ? QString::fromUtf8(header.mid(7)).trimmed()
                              : QString();
    const auto grant = token.isEmpty() ? m_accessGrants.end() : m_accessGrants.find(tokenDigest(token));
    if (grant == m_accessGrants.end() || grant->second.expiresAt <= now()) {
        check.refusal = unauthorized("INVALID_ACCESS_TOKEN", kSessionExpiredText);
        return check;
    }
    const auto session = m_sessions.find(grant->second.sessionId);
    // The grant may still have time left, but the session decides, so signing out cuts off its
    // access tokens before they expire.
    if (session == m_sessions.end() || session->second.revoked) {
        check.refusal = unauthorized("SESSION_REVOKED", "Oturumunuz sonlandırıldı. Lütfen tekrar giriş yapın.");
        return check;
    }
    const auto user = m_users.find(session->second.userId);
    if (user == m_users.end() || text(jsonMember(user->second.profile, "status")) != u"ACTIVE") {
        check.refusal = unauthorized("USER_NOT_ACTIVE", "Kullanıcı hesabınız aktif değil.");
        return check;
    }
    // Set only when every check has passed, so a caller can tell the outcome by whether principal
    // holds a value.
    check.principal = Principal{session->second.userId, grant->second.sessionId};
    return check;
}

} // namespace korvane::devserver
