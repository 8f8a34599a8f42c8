#pragma once

// Users, sessions and tokens of the development server. Passwords are kept as salted PBKDF2
// digests and tokens as SHA-256 digests: what is in memory cannot be replayed as a credential.

#include "devReply.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace korvane::devserver {

struct AuthOptions
{
    int accessTokenTtlSeconds = 15 * 60;
    int refreshTokenTtlSeconds = 30 * 24 * 60 * 60;
    // PBKDF2-SHA256 rounds for password digests; tests lower it to keep each sign-in cheap.
    int passwordIterations = 60'000;
};

struct Principal
{
    QString userId;
    QString sessionId;
};

// Either the caller, or the 401 answer that turns the request away.
struct AuthCheck
{
    std::optional<Principal> principal;
    Reply refusal;
};

class AuthStore
{
public:
    explicit AuthStore(AuthOptions options = {}) : m_options(options) {}

    // A seed user: profile fields plus "password" (only its digest is kept).
    bool addUser(const Json &seedUser, QString *error);

    Reply login(const Json &body);
    Reply refresh(const Json &body);
    Reply logout(const Json &body);
    Reply logoutAll(const Principal &principal);
    Reply changePassword(const Principal &principal, const Json &body);
    Reply readProfile(const Principal &principal) const;
    Reply updateProfile(const Principal &principal, const Json &body);

    // Reads "Bearer <token>".
    AuthCheck authenticate(const QByteArray &authorization) const;

    std::optional<Json> profile(const QString &userId) const;

    // Every session and token is gone, as after a restart; users stay.
    void forgetSessions();

private:
    struct User
    {
        Json profile;
        QByteArray salt;
        QByteArray passwordDigest;
    };
    struct Session
    {
        QString userId;
        QByteArray currentRefresh;         // digest of the one refresh token that may be used
        std::set<QByteArray> spentRefresh; // digests of rotated-away tokens: showing one again is theft
        QDateTime refreshExpiresAt;
        bool revoked = false;
    };
    struct AccessGrant
    {
        QString sessionId;
        QDateTime expiresAt;
    };

    User *findUserByEmail(const QString &email);
    Json openSession(const QString &userId);
    Json issueTokens(const QString &sessionId);
    void revokeSession(const QString &sessionId);
    bool passwordMatches(const User &user, const QString &password) const;
    QByteArray digestPassword(const QString &password, const QByteArray &salt) const;

    AuthOptions m_options;
    std::map<QString, User> m_users;                  // by id
    std::map<QString, Session> m_sessions;            // by session id
    std::map<QByteArray, QString> m_refreshIndex;     // refresh digest -> session id (current and spent)
    std::map<QByteArray, AccessGrant> m_accessGrants; // access digest -> grant
};

} // namespace korvane::devserver
