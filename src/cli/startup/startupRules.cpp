/*
 * Decides what a start shows first, without touching any window: it finds the reset link among the
 * arguments, reads its token, picks the first page and words the notices. The location found by
 * startupLocationFromArguments is what readResetTokenFromUrl expects, and its token in turn goes
 * to firstPage. An empty string means "none" along this whole path.
 */
#include "cli/startup/startupRules.h"

#include "services/offline/offlineStoreFile.h"

#include <QDir>
#include <QFileInfo>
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
    // The fragment is parsed as a reference of its own. "app#sifre-sifirla?token=a+b" becomes
    // "/sifre-sifirla?token=a+b", its query "token=a%20b", and the token "a b".
    const QUrl reference(fragment, QUrl::TolerantMode);
    if (!reference.isValid() || !reference.hasQuery())
        return {};
    // Query components decode "+" as a space, like any form-encoded link.
    QString query = reference.query(QUrl::FullyEncoded);
    // Done on the still encoded query, so a "%2B" is untouched and decodes to a real plus.
    query.replace(u'+', QLatin1String("%20"));
    const QUrlQuery items(query);
    if (!items.hasQueryItem(QStringLiteral("token")))
        return {};
    return items.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

QString startupLocationFromArguments(const QStringList &arguments)
{
    // Starts at 1 because argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments.at(i).contains(u'#'))
            return arguments.at(i);
    return {};
}

StartupNotice unansweredFirstProgramNotice()
{
    return StartupNotice{QStringLiteral("Korvane Yanıt Vermiyor"),
                         QStringLiteral("Korvane bu bilgisayarda zaten açık, ancak açık olan program yanıt vermiyor. "
                                        "Bir süre bekleyip tekrar deneyin ya da açık olan Korvane'yi kapatıp yeniden "
                                        "başlatın.")};
}

PageKind firstPage(bool sessionRestored, const QString &resetToken)
{
    // The token is tested first, so a reset link wins even over a restored session.
    if (!resetToken.isEmpty())
        return PageKind::ResetPassword;
    return sessionRestored ? PageKind::Panel : PageKind::Login;
}

StartupNotice unusableOfflineDatabaseNotice(const UnusableStoreFile &file)
{
    if (!file.setAside) {
        // Left where it is: what keeps it from being used, as the file system said.
        const QString folder = QFileInfo(file.path).path();
        QString why = storeFaultText(file.fault, folder);
        // These two faults name no particular cause, so a general sentence takes the place of the
        // fault's text.
        if (file.fault == StoreFault::None || file.fault == StoreFault::Other)
            why = QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı kullanılamıyor.");
        // The store never writes through a link: it names what to remove.
        if (file.fault == StoreFault::Link)
            why += u' ' + storeFaultAdvice(file.fault);
        // Both values go into one arg call, which replaces in a single pass: a "%2" inside the
        // path stays as it is.
        return StartupNotice{QStringLiteral("Çevrimdışı Veritabanı Kullanılamıyor"),
                             QStringLiteral("%1 Dosya yerinde bırakıldı: %2. Bu giderilene kadar bağlantı yokken "
                                            "yapılan işlemler bu bilgisayarda saklanamaz.")
                                 .arg(why, file.path)};
    }
    // An unset count and a count of 0 are different news: unset means the number could not be
    // read, 0 means nothing was lost.
    QString waiting;
    if (!file.waitingChanges)
        waiting = QStringLiteral("içinde kaç bekleyen işlem olduğu okunamadı; bunlar gönderilemeyecek");
    else if (*file.waitingChanges == 0)
        waiting = QStringLiteral("içinde bekleyen işlem yoktu");
    else
        waiting = QStringLiteral("içindeki %1 bekleyen işlem gönderilemeyecek").arg(*file.waitingChanges);
    return StartupNotice{QStringLiteral("Bekleyen İşlemler Okunamadı"),
                         QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı okunamadı; %1. Dosya şurada "
                                        "saklandı: %2. Yeni işlemler yeni bir veritabanında tutuluyor.")
                             .arg(waiting, file.path)};
}

} // namespace korvane
