/*
 * Decides which tool addresses are accepted and supplies the texts and sizes of the tool screen.
 * An address passes when it parses, uses https and names a listed host; the host label is built on
 * that same check. Nothing here keeps state.
 */
#include "layouts/panelPage/modules/workspace/digitalToolRules.h"

#include <algorithm>

namespace korvane {

QStringList korvaneDigitalToolHosts()
{
    // One host per tool, beside the product's web domain; the catalogue's addresses are their
    // roots.
    return {QStringLiteral("subcheck." KORVANE_WEB_DOMAIN), QStringLiteral("subqr." KORVANE_WEB_DOMAIN),
            QStringLiteral("subspeed." KORVANE_WEB_DOMAIN)};
}

std::optional<QUrl> trustedKorvaneDigitalToolUri(const QString &text)
{
    // Strict mode rejects a malformed address where Qt's tolerant mode would try to repair it;
    // only the white space around it is forgiven.
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    if (address.scheme().toLower() != QLatin1String("https"))
        return std::nullopt;
    if (!korvaneDigitalToolHosts().contains(address.host().toLower()))
        return std::nullopt;
    return address;
}

QString korvaneDigitalToolHostLabel(const QString &text)
{
    const std::optional<QUrl> address = trustedKorvaneDigitalToolUri(text);
    return address ? address->host() : QString();
}

QString digitalToolTitle(const Json &entry)
{
    const Json &title = jsonMember(entry, "title");
    return title.is_null() ? QStringLiteral("Korvane Aracı") : toQString(jsonText(title));
}

QString digitalToolAddress(const Json &entry) { return toQString(jsonText(jsonMember(entry, "toolUrl"))); }

bool digitalToolCompact(int availableWidth) { return availableWidth < 720; }

int digitalToolAreaHeight(int windowHeight, bool compact)
{
    // A window 900 high gives 650 in the wide form; one 700 high gives 410 in the compact form,
    // which is raised to 500.
    return std::clamp(windowHeight - (compact ? 290 : 250), 500, 980);
}

QString digitalToolUnsupportedText(const QString &title)
{
    return title + QStringLiteral(" gömülü görünümü bu istemcide desteklenmiyor.");
}

} // namespace korvane
