#include "cli/startup/startupRules.h"

#include <QUrl>
#include <QUrlQuery>

namespace korvane {

QString readResetTokenFromUrl(const QString &location)
{
    const qsizetype hash = location.indexOf(u'#');
    if (hash < 0)
        return {};
    QString fragment = location.mid(hash + 1);
    if (!fragment.contains(QLatin1String("sifre-sifirla")))
        return {};
    if (!fragment.startsWith(u'/'))
        fragment.prepend(u'/');
    const QUrl reference(fragment, QUrl::TolerantMode);
    if (!reference.isValid() || !reference.hasQuery())
        return {};
    // Query components decode "+" as a space, like any form-encoded link.
    QString query = reference.query(QUrl::FullyEncoded);
    query.replace(u'+', QLatin1String("%20"));
    const QUrlQuery items(query);
    if (!items.hasQueryItem(QStringLiteral("token")))
        return {};
    return items.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

QString startupLocationFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments.at(i).contains(u'#'))
            return arguments.at(i);
    return {};
}

PageKind firstPage(bool sessionRestored, const QString &resetToken)
{
    if (!resetToken.isEmpty())
        return PageKind::ResetPassword;
    return sessionRestored ? PageKind::Panel : PageKind::Login;
}

StartupNotice unreadableOfflineDatabaseNotice(const QString &keptPath)
{
    return StartupNotice{
        QStringLiteral("Bekleyen İşlemler Okunamadı"),
        QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı okunamadı; içinde bekleyen işlemler "
                       "gönderilemeyecek. Dosya şurada saklandı: %1. Yeni işlemler yeni bir veritabanında tutuluyor.")
            .arg(keptPath)};
}

} // namespace korvane
