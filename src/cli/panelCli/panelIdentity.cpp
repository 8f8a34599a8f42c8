/*
 * Turns a profile into one stable text key, accepting either a profile that wraps the user under
 * "user" or the bare user object.
 */
#include "cli/panelCli/panelIdentity.h"

namespace korvane {

QString uiPreferenceIdentity(const Json &profile)
{
    const Json &nested = jsonMember(profile, "user");
    const Json &user = nested.is_object() ? nested : profile;
    const QString id = toQString(jsonText(jsonMember(user, "id"))).trimmed();
    if (!id.isEmpty())
        return id;
    const QString email = toQString(jsonText(jsonMember(user, "email"))).trimmed().toLower();
    if (email.isEmpty())
        return QStringLiteral("anonymous");
    QString folded;
    folded.reserve(email.size());
    for (const QChar c : email)
        folded += ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) ? c : QChar(u'_');
    return folded;
}

} // namespace korvane
