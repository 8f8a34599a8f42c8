/*
 * Sorts request paths by plain text tests: those that need the live server, those whose change may
 * be queued, and those that answer who the user is. The queue test builds on the provider test, so
 * a path added there is also kept out of the outbox.
 */
#include "services/offline/offlinePathRules.h"

#include <QRegularExpression>

#include <array>

namespace korvane {

bool isOfflineProviderSensitivePath(const QString &relPath)
{
    static const std::array<QLatin1String, 12> fragments =
        {QLatin1String("/integrations/"), QLatin1String("/migrations/"),
         QLatin1String("/support/"),      QLatin1String("/sync/mysoft"),
         QLatin1String("/e-document/"),   QLatin1String("/virtual-pos/"),
         QLatin1String("/banking/sync/"), QLatin1String("/banking/provider-ack"),
         QLatin1String("/backups/"),      QLatin1String("/developer/"),
         QLatin1String("/members"),       QLatin1String("/notifications/sms/send")};
    // These match only at the end of the path: "/companies/c1/invoices/9/send" is caught,
    // "/companies/c1/invoices/9" is not.
    static const std::array<QRegularExpression, 3> patterns =
        {QRegularExpression(
             QStringLiteral("/(invoices|despatches|professional-receipts)/[^/]+/(preview-send|send|sync-status)$")),
         QRegularExpression(QStringLiteral("/reconciliations/[^/]+/(preview-send|send)$")),
         QRegularExpression(QStringLiteral("/developer/webhooks/[^/]+/test$"))};

    // Fragments and patterns are written in lower case, so the path is lowered before either is
    // tried.
    const QString path = relPath.toLower();
    for (const auto &fragment : fragments)
        if (path.contains(fragment))
            return true;
    for (const auto &pattern : patterns)
        if (pattern.match(path).hasMatch())
            return true;
    return false;
}

bool isOfflineSafeMutationPath(const QString &method, const QString &relPath)
{
    const QString upper = method.toUpper();
    return (upper == QLatin1String("POST") || upper == QLatin1String("PATCH"))
           && relPath.startsWith(QLatin1String("/companies/")) && !isOfflineProviderSensitivePath(relPath);
}

bool isOfflineIdentityPath(const QString &relPath)
{
    static const QRegularExpression access(QStringLiteral("^/companies/[^/]+/access$"));
    QString path = relPath;
    // Without the trim "/companies/" would not be taken for "/companies". Stopping at one
    // character keeps "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path == QLatin1String("/auth/me") || path == QLatin1String("/companies") || access.match(path).hasMatch();
}

} // namespace korvane
