/*
 * Finds the identifier the server gave a new record and puts server identifiers in place of local
 * "offline:…" ones in paths and bodies. The reading half matches the change's path to a rule,
 * whose keys steer a recursive search of the answer; the versioned path is built on that search's
 * result. The replacing half asks a caller's resolver about each local identifier, in a text or
 * throughout a JSON value. The two halves share no data, and the only state kept is tables and
 * patterns built on first use and then only read.
 */
#include "services/offline/offlineServerIds.h"

#include "core/clock.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace korvane {

namespace {

struct KeyRule
{
    // Matched against a lowered path, so a pattern must be written in lower case; a capital in it
    // would never match.
    QRegularExpression pattern; // unanchored at the start
    // Tried in this order; the first key that leads to an identifier wins.
    QStringList keys;
};

const std::vector<KeyRule> &keyRules()
{
    static const std::vector<KeyRule> rules = {
        {QRegularExpression(QStringLiteral("/logistics/routes/[^/]+/stops$")), {"stop", "routeStop"}},
        {QRegularExpression(QStringLiteral("/field-service/jobs/[^/]+/parts$")), {"usage", "partUsage", "part"}},
        {QRegularExpression(QStringLiteral("/handheld/sessions/[^/]+/scans$")), {"scan"}},
        {QRegularExpression(QStringLiteral("/accounts/[^/]+/collections$")), {"movement", "collection"}},
        {QRegularExpression(QStringLiteral("/accounts/[^/]+/payments$")), {"movement", "payment"}},
        {QRegularExpression(QStringLiteral("/stock/movements$")), {"movement"}},
        {QRegularExpression(QStringLiteral("/stock/transfers$")), {"transfer"}},
        {QRegularExpression(QStringLiteral("/products/[^/]+/bom$")), {"bom", "recipe"}},
        {QRegularExpression(QStringLiteral("/hr/attendance/punch$")), {"attendance", "punch"}},
        {QRegularExpression(QStringLiteral("/quotes/[^/]+/convert-to-invoice$")), {"invoice"}},
        {QRegularExpression(QStringLiteral("/marketplace/orders/[^/]+/convert-to-invoice$")), {"invoice"}},
        {QRegularExpression(QStringLiteral("/b2b/orders/[^/]+/convert-to-quote$")), {"quote"}},
        {QRegularExpression(QStringLiteral("/accounting/costing/products/[^/]+/snapshots$")), {"snapshot"}},
    };
    return rules;
}

// Order matters when an object holds several of these: with both "account" and "movement", the
// movement's identifier is returned. The size must equal the number of names, since a larger one
// would leave null pointers at the end for the search to use as keys.
constexpr std::array<const char *, 42> kWrapperKeys =
    {"stop",     "routeStop", "usage",          "partUsage", "scan",      "movement",   "transfer",
     "bom",      "recipe",    "attendance",     "advance",   "expense",   "commission", "performance",
     "snapshot", "invoice",   "quote",          "account",   "product",   "warehouse",  "branch",
     "despatch", "receipt",   "reconciliation", "order",     "workOrder", "inspection", "subcontract",
     "job",      "route",     "employee",       "journal",   "period",    "purchase",   "intent",
     "sale",     "terminal",  "connection",     "catalog",   "customer",  "device",     "session"};

const QRegularExpression &localIdPattern()
{
    // "/" is outside the class, so in "/quotes/offline:q1/lines" the match stops at "offline:q1".
    static const QRegularExpression pattern(QStringLiteral("offline:[A-Za-z0-9._:-]+"));
    return pattern;
}

} // namespace

QStringList preferredServerEntityKeysForPath(const QString &path)
{
    const QString lower = path.toLower();
    for (const KeyRule &rule : keyRules())
        if (rule.pattern.match(lower).hasMatch())
            return rule.keys;
    return {};
}

std::optional<QString> extractServerEntityId(const Json &value, const QString &path, int depth)
{
    // The outermost value is depth 0, so one at depth 6 is still read and one at depth 7 is not.
    if (depth > 6 || value.is_null())
        return std::nullopt;
    const auto firstOf = [&](const Json &v) { return extractServerEntityId(v, path, depth + 1); };
    if (value.is_object()) {
        // The path describes only the outermost answer, so its keys are not tried again further
        // down.
        if (depth == 0) {
            for (const QString &key : preferredServerEntityKeysForPath(path))
                if (auto found = firstOf(jsonMember(value, key.toStdString())))
                    return found;
        }
        // Comes after the preferred keys because the outer `id` may be another record's: for
        // "/accounts/a1/payments", {"id":"a1","movement":{"id":"m1"}} gives "m1".
        const QString id = toQString(jsonText(jsonMember(value, "id"))).trimmed();
        if (!id.isEmpty())
            return id;
        for (const char *key : kWrapperKeys)
            if (auto found = firstOf(jsonMember(value, key)))
                return found;
        // Last resort for a record under a key no list names; the first identifier found in
        // iteration order is taken.
        for (const auto &item : value.items())
            if (auto found = firstOf(item.value()))
                return found;
        return std::nullopt;
    }
    if (value.is_array()) {
        for (const Json &element : value)
            if (auto found = firstOf(element))
                return found;
    }
    // A bare text or number is not taken for an identifier: {"movement":"m1"} yields none.
    return std::nullopt;
}

std::optional<QString> offlineVersionedRecordPath(const QString &method, const QString &path, const Json &body,
                                                  const Json &data)
{
    if (!jsonText(jsonMember(body, "expectedUpdatedAt")).empty() || method.toUpper() == QLatin1String("PATCH"))
        return path;
    if (!offlineMutationLikelyCreatesEntity(method, path))
        return std::nullopt;
    const QString id = toQString(jsonText(jsonMember(data, "id")));
    // The outer `id` must be the one the search settles on. If a preferred key leads to a
    // different identifier, `data` itself is not the new record, and its version must not be filed
    // under this path.
    if (id.isEmpty() || isOfflineLocalEntityId(id) || extractServerEntityId(data, path) != id)
        return std::nullopt;
    return path + u'/' + id;
}

QString makeDeviceId()
{
    // The random part tells apart two identifiers made in the same microsecond. Every call gives a
    // new one, so a caller that needs a lasting identifier has to keep it.
    const quint32 random = QRandomGenerator::system()->bounded(999'999'999u);
    return QStringLiteral("windows-%1-%2").arg(Clock::instance().microsSinceEpoch()).arg(random);
}

QString resolveStringReferences(const QString &text, const LocalIdResolver &resolve)
{
    if (!text.contains(QLatin1String("offline:")))
        return text;
    QString result = text;
    // Matches run over the original text, so replacing in `result` neither shifts them nor makes
    // an inserted server identifier get looked up in turn.
    auto matches = localIdPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QString localId = matches.next().captured(0);
        const std::optional<QString> serverId = resolve(localId);
        if (serverId && !serverId->isEmpty())
            result.replace(localId, *serverId);
    }
    return result;
}

bool visitJsonReferences(const Json &value, const LocalIdResolver &resolve)
{
    if (value.is_string()) {
        // The mark is ASCII: found in the UTF-8 bytes as in the text made of them.
        const std::string &utf8 = value.get_ref<const std::string &>();
        if (utf8.find("offline:") == std::string::npos)
            return false;
        bool resolved = false;
        auto matches = localIdPattern().globalMatch(toQString(utf8));
        while (matches.hasNext()) {
            const std::optional<QString> serverId = resolve(matches.next().captured(0));
            // `resolve` is called on the line before, outside the `||`, so identifiers after the
            // first resolved one are asked about too.
            resolved = resolved || (serverId && !serverId->isEmpty());
        }
        return resolved;
    }
    bool resolved = false;
    if (value.is_structured())
        for (const Json &element : value) // a map's values, never its keys
            resolved = visitJsonReferences(element, resolve) || resolved;
    return resolved;
}

// Builds the new value bottom-up. It must reach the same strings as visitJsonReferences, so a
// change to which values are walked belongs in both.
Json resolveJsonReferences(const Json &value, const LocalIdResolver &resolve)
{
    if (value.is_string()) {
        const QString text = toQString(value.get_ref<const std::string &>());
        if (!text.contains(QLatin1String("offline:")))
            return value;
        return resolveStringReferences(text, resolve).toStdString();
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json &element : value)
            out.push_back(resolveJsonReferences(element, resolve));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto &item : value.items())
            out[item.key()] = resolveJsonReferences(item.value(), resolve);
        return out;
    }
    return value;
}

} // namespace korvane
