/*
 * Brings stored or typed workspace data into a known form before it is used: search text, hidden
 * columns, key order, recent records and row density. Each function builds a new value from its
 * arguments and keeps no state. Bad stored entries are dropped silently rather than reported, so
 * outdated settings do no harm.
 */
#include "components/panelComponent/workspaceUxHelpers.h"

#include <QSet>

#include <utility>

namespace korvane {

namespace {

QString trimmedText(const Json &record, std::string_view key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

} // namespace

QString normalizeSearchText(const QString &text)
{
    // Capital dotted I first: lower-casing it would leave an "i" with a combining dot.
    QString folded = text.trimmed().replace(u'İ', u'I').toLower();
    // Lower-case letters are enough here, since the text has already been lowered: "Şişli" becomes
    // "şişli" and then "sisli".
    static const std::pair<char16_t, char16_t> kTurkish[] = {
        {u'ı', u'i'}, {u'ş', u's'}, {u'ğ', u'g'}, {u'ü', u'u'}, {u'ö', u'o'}, {u'ç', u'c'},
    };
    for (const auto &[letter, ascii] : kTurkish)
        folded.replace(QChar(letter), QChar(ascii));
    return folded;
}

QString normalizeSearchText(const Json &value) { return normalizeSearchText(toQString(jsonText(value))); }

QStringList sanitizeHiddenColumns(const QStringList &hiddenKeys, const QStringList &columnKeys,
                                  const std::optional<QString> &lockedKey)
{
    const QSet<QString> columns(columnKeys.cbegin(), columnKeys.cend());
    QStringList result;
    for (const QString &raw : hiddenKeys) {
        const QString key = raw.trimmed();
        // Blank, unknown, locked and repeated keys drop out; the rest keep the order of their
        // first mention. Without a locked key every known column may be hidden.
        if (key.isEmpty() || !columns.contains(key) || (lockedKey && key == *lockedKey) || result.contains(key))
            continue;
        result.append(key);
    }
    return result;
}

QStringList normalizeWorkspaceOrder(const QStringList &storedKeys, const QStringList &allowedKeys)
{
    const QSet<QString> allowed(allowedKeys.cbegin(), allowedKeys.cend());
    QStringList result;
    for (const QString &raw : storedKeys) {
        const QString key = raw.trimmed();
        if (allowed.contains(key) && !result.contains(key))
            result.append(key);
    }
    // Keys that were not stored follow at the end in their allowed order: stored c, a with allowed
    // a, b, c gives c, a, b. A newly added key therefore always shows up.
    for (const QString &key : allowedKeys)
        if (!result.contains(key))
            result.append(key);
    return result;
}

// The company is part of the identity, so equal ids in two companies stay apart. An empty company
// leaves its place empty, as in "::orders::7".
QString recentEntityIdentity(const Json &entry)
{
    return trimmedText(entry, "companyId") + QStringLiteral("::") + trimmedText(entry, "moduleKey") +
           QStringLiteral("::") + trimmedText(entry, "id");
}

// The first of several equal entries wins and the order is kept, so callers have to put the most
// recent first.
std::vector<Json> normalizeRecentEntities(const std::vector<Json> &entries)
{
    constexpr std::size_t kLimit = 10;
    std::vector<Json> result;
    QSet<QString> taken;
    for (const Json &entry : entries) {
        const QString moduleKey = trimmedText(entry, "moduleKey");
        const QString id = trimmedText(entry, "id");
        const QString title = trimmedText(entry, "title");
        if (moduleKey.isEmpty() || id.isEmpty() || title.isEmpty())
            continue;
        const QString identity = recentEntityIdentity(entry);
        if (taken.contains(identity))
            continue;
        taken.insert(identity);
        // A fresh object takes just these six fields, so anything else in a stored entry is left
        // behind.
        Json ref = Json::object();
        ref["moduleKey"] = toStd(moduleKey);
        ref["id"] = toStd(id);
        ref["companyId"] = toStd(trimmedText(entry, "companyId"));
        ref["title"] = toStd(title);
        ref["subtitle"] = toStd(trimmedText(entry, "subtitle"));
        ref["type"] = toStd(trimmedText(entry, "type"));
        result.push_back(std::move(ref));
        // Only accepted entries count toward the ten; skipped ones use up no place.
        if (result.size() >= kLimit)
            break;
    }
    return result;
}

// Anything but the exact word "compact", including an empty or differently cased value, gives the
// comfortable density.
QString normalizeDensity(const QString &density)
{
    return density == QLatin1String("compact") ? QStringLiteral("compact") : QStringLiteral("comfortable");
}

} // namespace korvane
