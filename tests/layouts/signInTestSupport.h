#pragma once

// What the sign-in page, reset page and account dialog tests share: recorded navigation and
// notices, a confirmer that is never asked, and one real REST client against the test server.

#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "core/confirmer.h"
#include "core/environment.h"
#include "core/navigator.h"
#include "core/notifier.h"
#include "core/secureStorage.h"
#include "layouts/appContext.h"
#include "support/testHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace korvane::test {

inline const QString kApiRoot = QStringLiteral("/api/v1/korvane");

inline QString pagePath(const QString &relative) { return kApiRoot + relative; }

inline QString pageName(PageKind page)
{
    switch (page) {
    case PageKind::Login:
        return QStringLiteral("Login");
    case PageKind::Panel:
        return QStringLiteral("Panel");
    case PageKind::ResetPassword:
        return QStringLiteral("ResetPassword");
    }
    return QStringLiteral("?");
}

// Named apart from the workspace helpers' (cli/panelCli/panelTestSupport.h): both are linked into
// one test program.
struct SignInNotice
{
    NoticeType type;
    QString title;
    QString message;
    bool operator==(const SignInNotice &) const = default;
};

class SignInNavigator final : public Navigator
{
public:
    void replaceAll(PageKind page, const QString &) override { pages.append(pageName(page)); }
    QStringList pages;
};

class SignInNotifier final : public Notifier
{
public:
    void showNotice(NoticeType type, const QString &title, const QString &message) override
    {
        notices.append({type, title, message});
    }
    QStringList titles() const
    {
        QStringList out;
        for (const SignInNotice &n : notices)
            out.append(n.title);
        return out;
    }
    QList<SignInNotice> notices;
};

// These pages never ask for a confirmation; a question would be a fault.
class UnaskedConfirmer final : public Confirmer
{
public:
    QCoro::Task<bool> confirm(ConfirmRequest) override
    {
        ++asked;
        co_return false;
    }
    int asked = 0;
};

inline Json signedInData(const char *refreshToken = "ref-1")
{
    Json authentication = Json::object();
    authentication["accessToken"] = "acc-1";
    authentication["refreshToken"] = refreshToken;
    Json data = Json::object();
    data["authentication"] = std::move(authentication);
    return data;
}

// A member of a sent body as text ("" when absent), and a whole body as compact JSON text.
inline QString bodyText(const Json &body, const char *key)
{
    return QString::fromStdString(jsonText(jsonMember(body, key)));
}
inline QString dumped(const Json &body) { return QString::fromStdString(body.dump()); }

inline ScriptedAnswer heldAnswer(ScriptedAnswer answer, const QString &tag)
{
    answer.holdTag = tag;
    return answer;
}

// The run-long services of one page under test, against the local server.
struct ServerServices
{
    ServerServices()
    {
        listening = server.listen();
        // A fresh offline database for every fixture, away from the user's folders.
        QHash<QString, QString> variables;
        variables.insert(QStringLiteral("APPDATA"), appData.path());
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kApiRoot,
                                              std::make_shared<FixedEnvironment>(variables, appData.path()));
        theme = std::make_unique<DarkLightController>(storage);
    }

    AppContext context(Navigator &navigator, Notifier &notifier)
    {
        return AppContext{*api, *theme, navigator, notifier, confirmer};
    }

    QTemporaryDir appData;
    TestHttpServer server;
    bool listening = false;
    InMemorySecureStorage storage;
    std::unique_ptr<ApiController> api;
    std::unique_ptr<DarkLightController> theme;
    UnaskedConfirmer confirmer;
};

} // namespace korvane::test

namespace QTest {
// Readable failure output for QCOMPARE on notices.
template <>
inline char *toString(const korvane::test::SignInNotice &notice)
{
    static const char *const names[] = {"success", "error", "warning", "info"};
    const QString text = QStringLiteral("%1 | %2 | %3")
                             .arg(QLatin1String(names[static_cast<int>(notice.type)]), notice.title, notice.message);
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest
