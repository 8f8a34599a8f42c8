// Pure rules shared by the effects of pending changes: numbers, identifiers, record lookup in
// answers, markers and the note of which additive effects a record already holds.
#include "services/offline/offlineEffects.h"

#include "services/offline/offlineRecordMerge.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvane {

// Reads quantities and identifiers out of JSON, finds records in answers, and marks records with
// the pending changes laid on them. The functions keep no state between calls except their
// compiled patterns. The note of additive effects lives in the record itself:
// noteOfflineEffectApplied asks offlineEffectAlreadyApplied before it appends, and both build the
// entry with offlineAppliedEntry, so a change of its format makes entries already noted
// unrecognisable.
std::optional<double> readOfflineNumber(const Json &value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    // Decimal text only: a decimal comma, hex, "NaN" or "Infinity" is not a quantity.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString text = toQString(value.get<std::string>()).trimmed();
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    // The pattern checks the form, not the range: "1e999" matches it but overflows a double, and
    // ends here without a value.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString offlineIdText(const Json &value) { return toQString(jsonText(value)); }

// Searches depth first and returns a copy of the first match, so a record wins over one with the
// same identifier nested inside it.
std::optional<Json> findEntityInData(const Json &node, const QString &id)
{
    if (node.is_object()) {
        if (offlineRecordId(node) == id)
            return node;
        for (const Json &value : node) {
            if (std::optional<Json> found = findEntityInData(value, id))
                return found;
        }
    } else if (node.is_array()) {
        for (const Json &element : node) {
            if (std::optional<Json> found = findEntityInData(element, id))
                return found;
        }
    }
    return std::nullopt;
}

// "/companies/7/accounts" gives "/companies/7". Any path that does not start this way gives an
// empty string, so two empty results do not mean the same company.
QString companyPrefix(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^(/companies/[^/]+)"));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? match.captured(1) : QString();
}

void markOfflineRecord(Json &record, const QString &mutationId)
{
    record["_offlinePending"] = true;
    record["_offlineMutationId"] = mutationId.toStdString();
}

std::string offlineAppliedEntry(const char *effect, const QString &mutationId)
{
    // Made in one allocation: a read over a day of postings makes one for each.
    const size_t prefix = std::strlen(effect) + 1;
    const qsizetype length = mutationId.size();
    const QChar *id = mutationId.constData();
    // Beyond ASCII, one UTF-16 unit is not one byte, so such an identifier goes through the UTF-8
    // conversion instead of the copy below.
    if (std::any_of(id, id + length, [](QChar c) { return c.unicode() >= 0x80; }))
        return std::string(effect) + ':' + mutationId.toStdString();
    // Filling with ':' puts the separator in place: for "stock", prefix is 6, the effect takes
    // bytes 0 to 4, byte 5 stays ':' and the identifier starts at 6.
    std::string entry(prefix + size_t(length), ':');
    std::memcpy(entry.data(), effect, prefix - 1);
    for (qsizetype i = 0; i < length; ++i)
        entry[prefix + size_t(i)] = char(id[i].unicode());
    return entry;
}

// The whole entry is compared, so one change can be noted under several effects without one hiding
// another.
bool offlineEffectAlreadyApplied(const Json &record, const char *effect, const QString &mutationId)
{
    const Json &applied = jsonMember(record, kOfflineAppliedEffectsKey);
    if (!applied.is_array())
        return false;
    const std::string entry = offlineAppliedEntry(effect, mutationId);
    for (const Json &element : applied)
        if (element.is_string() && element.get_ref<const std::string &>() == entry)
            return true;
    return false;
}

void noteOfflineEffectApplied(Json &record, const char *effect, const QString &mutationId)
{
    if (offlineEffectAlreadyApplied(record, effect, mutationId))
        return;
    Json &applied = record[kOfflineAppliedEffectsKey];
    // An absent key has just been created as null; that, or a value of another kind, becomes an
    // empty list before the append.
    if (!applied.is_array())
        applied = Json::array();
    applied.push_back(offlineAppliedEntry(effect, mutationId));
}

} // namespace korvane
