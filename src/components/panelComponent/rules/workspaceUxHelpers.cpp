#include "components/panelComponent/rules/workspaceUxHelpers.h"

#include <QSet>

#include <utility>

namespace korvane {

namespace {

QString trimmedText(const Json &record, std::string_view key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

} // namespace

namespace {

QString foldedByWholeText(const QString &trimmed)
{
    // Capital dotted I first: lower-casing it would leave an "i" with a combining dot.
    QString folded = QString(trimmed).replace(u'İ', u'I').toLower();
    static const std::pair<char16_t, char16_t> kTurkish[] = {
        {u'ı', u'i'}, {u'ş', u's'}, {u'ğ', u'g'}, {u'ü', u'u'}, {u'ö', u'o'}, {u'ç', u'c'},
    };
    for (const auto &[letter, ascii] : kTurkish)
        folded.replace(QChar(letter), QChar(ascii));
    return folded;
}

// One letter of the folded form; 0 when only the whole text can say (a surrogate pair).
char16_t foldedLetter(char16_t letter)
{
    if (letter < 0x80)
        return letter >= u'A' && letter <= u'Z' ? char16_t(letter + 32) : letter;
    if (QChar::isSurrogate(letter))
        return 0;
    if (letter == u'İ')
        return u'i';
    const char16_t lower = QChar::toLower(letter);
    switch (lower) {
    case u'ı':
        return u'i';
    case u'ş':
        return u's';
    case u'ğ':
        return u'g';
    case u'ü':
        return u'u';
    case u'ö':
        return u'o';
    case u'ç':
        return u'c';
    default:
        return lower;
    }
}

} // namespace

// Letter by letter: every list keeps the folded form of each cell, so this runs for every cell
// of a long list. Apart from the dotted capital I, whose lower case is two letters and which is
// folded first, no letter of the Basic Multilingual Plane lower-cases to more than one; text
// with a surrogate pair takes the whole-text route.
QString normalizeSearchText(const QString &text)
{
    QString folded = text.trimmed();
    const qsizetype size = folded.size();
    const char16_t *letters = reinterpret_cast<const char16_t *>(folded.constData());
    qsizetype first = 0;
    while (first < size && foldedLetter(letters[first]) == letters[first])
        ++first;
    if (first == size)
        return folded;
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = first; i < size; ++i) {
        const char16_t letter = foldedLetter(out[i]);
        if (letter == 0)
            return foldedByWholeText(text.trimmed());
        out[i] = letter;
    }
    return folded;
}

QString normalizeSearchText(const Json &value) { return normalizeSearchText(toQString(jsonText(value))); }

std::optional<QString> searchTextRefusal(const QString &text)
{
    // Counted without the blanks around it, which are never sent; no copy is made of a long text.
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first).isSpace())
        ++first;
    while (end > first && text.at(end - 1).isSpace())
        --end;
    if (end - first <= kMaxSearchTextLength)
        return std::nullopt;
    return QStringLiteral("Arama metni çok uzun: en fazla %1 karakterle arayabilirsiniz. Daha kısa bir metinle "
                          "tekrar deneyin.")
        .arg(kMaxSearchTextLength);
}

QStringList sanitizeHiddenColumns(const QStringList &hiddenKeys, const QStringList &columnKeys,
                                  const std::optional<QString> &lockedKey)
{
    const QSet<QString> columns(columnKeys.cbegin(), columnKeys.cend());
    QStringList result;
    for (const QString &raw : hiddenKeys) {
        const QString key = raw.trimmed();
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
    for (const QString &key : allowedKeys)
        if (!result.contains(key))
            result.append(key);
    return result;
}

QString recentEntityIdentity(const Json &entry)
{
    return trimmedText(entry, "companyId") + QStringLiteral("::") + trimmedText(entry, "moduleKey")
           + QStringLiteral("::") + trimmedText(entry, "id");
}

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
        Json ref = Json::object();
        ref["moduleKey"] = toStd(moduleKey);
        ref["id"] = toStd(id);
        ref["companyId"] = toStd(trimmedText(entry, "companyId"));
        ref["title"] = toStd(title);
        ref["subtitle"] = toStd(trimmedText(entry, "subtitle"));
        ref["type"] = toStd(trimmedText(entry, "type"));
        result.push_back(std::move(ref));
        if (result.size() >= kLimit)
            break;
    }
    return result;
}

QString normalizeDensity(const QString &density)
{
    return density == QLatin1String("compact") ? QStringLiteral("compact") : QStringLiteral("comfortable");
}

namespace {

bool holdsFolded(const Json &value, const QString &needle)
{
    if (value.is_string())
        return normalizeSearchText(value).contains(needle);
    if (value.is_object()) {
        for (const auto &[key, member] : value.items()) {
            if (holdsFolded(member, needle))
                return true;
        }
    }
    return false;
}

} // namespace

bool recordHoldsSearchText(const Json &record, const QString &query)
{
    const QString needle = normalizeSearchText(query);
    return needle.isEmpty() || (record.is_object() && holdsFolded(record, needle));
}

} // namespace korvane
