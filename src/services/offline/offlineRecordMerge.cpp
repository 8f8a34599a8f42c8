#include "services/offline/offlineRecordMerge.h"

#include "services/offline/offlineSyncHelpers.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace korvane {

namespace {

// One rule of where a created record is listed. `pattern` is matched on the lower-cased path
// (unanchored at the start); the list path is cut from the path in its own case.
enum class ListCut {
    DropTail,            // the path without its last `count` characters
    ParentThenSuffix,    // the path up to its last "/", then `suffix`
    Parent,              // the path up to its last "/"
    BeforeFirstThenSuffix // the path up to the first `marker`, then `suffix`
};

struct ListPathRule
{
    QRegularExpression pattern;
    ListCut cut;
    int count = 0;
    const char *marker = "";
    const char *suffix = "";
};

const std::vector<ListPathRule> &listPathRules()
{
    static const std::vector<ListPathRule> rules = {
        {QRegularExpression(QStringLiteral("/banking/transactions/manual$")), ListCut::DropTail, 7},
        {QRegularExpression(QStringLiteral("/marketplace/orders/import$")), ListCut::DropTail, 7},
        {QRegularExpression(QStringLiteral("/hr/attendance/punch$")), ListCut::DropTail, 6},
        {QRegularExpression(QStringLiteral("/accounts/[^/]+/(collections|payments)$")), ListCut::ParentThenSuffix, 0, "",
         "/movements"},
        {QRegularExpression(QStringLiteral("/logistics/routes/[^/]+/stops$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("/field-service/jobs/[^/]+/parts$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("/handheld/sessions/[^/]+/scans$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("^(.*)/quotes/[^/]+/convert-to-invoice$")), ListCut::BeforeFirstThenSuffix, 0,
         "/quotes/", "/invoices"},
        {QRegularExpression(QStringLiteral("^(.*)/marketplace/orders/[^/]+/convert-to-invoice$")),
         ListCut::BeforeFirstThenSuffix, 0, "/marketplace/", "/invoices"},
        {QRegularExpression(QStringLiteral("^(.*)/b2b/orders/[^/]+/convert-to-quote$")), ListCut::BeforeFirstThenSuffix, 0,
         "/b2b/", "/quotes"},
    };
    return rules;
}

// Under which key of `data` a created record is listed; the first match decides.
struct CollectionKeyRule
{
    QRegularExpression pattern;
    const char *key;
};

const std::vector<CollectionKeyRule> &collectionKeyRules()
{
    static const std::vector<CollectionKeyRule> rules = {
        {QRegularExpression(QStringLiteral("/banking/transactions/manual$")), "transactions"},
        {QRegularExpression(QStringLiteral("/cheque-bills$")), "items"},
        {QRegularExpression(QStringLiteral("/marketplace/orders/import$")), "orders"},
        {QRegularExpression(QStringLiteral("/hr/attendance/punch$")), "items"},
        {QRegularExpression(QStringLiteral("/accounts/[^/]+/(collections|payments)$")), "movements"},
        {QRegularExpression(QStringLiteral("/logistics/routes/[^/]+/stops$")), "stops"},
        {QRegularExpression(QStringLiteral("/field-service/jobs/[^/]+/parts$")), "parts"},
        {QRegularExpression(QStringLiteral("/handheld/sessions/[^/]+/scans$")), "scans"},
        {QRegularExpression(QStringLiteral("/quotes/[^/]+/convert-to-invoice$")), "invoices"},
        {QRegularExpression(QStringLiteral("/marketplace/orders/[^/]+/convert-to-invoice$")), "invoices"},
        {QRegularExpression(QStringLiteral("/b2b/orders/[^/]+/convert-to-quote$")), "quotes"},
    };
    return rules;
}

// Where lists of records are usually kept in an answer, after the creation's own key.
constexpr std::array<const char *, 37> kListKeys = {
    "items",       "rows",      "results",  "accounts",      "products",  "warehouses", "balances", "movements",
    "invoices",    "branches",  "orders",   "employees",     "attendance", "advances",  "expenses", "commissions",
    "performance", "jobs",      "routes",   "stops",         "parts",     "scans",      "sessions", "devices",
    "inspections", "subcontracts", "quotes", "catalogs",     "customers", "sales",      "connections", "journals",
    "periods",     "purchases", "templates", "notifications", "snapshots"};

// A parent's detail may not hold a list of these yet: the first one starts it.
constexpr std::array<const char *, 3> kChildListKeys = {"stops", "parts", "scans"};

const QRegularExpression &decimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern;
}

Json prependUnique(const Json &list, const Json &record)
{
    if (const std::optional<QString> id = offlineRecordId(record)) {
        Json updated = Json::array();
        bool found = false;
        for (const Json &element : list) {
            if (element.is_object() && offlineRecordId(element) == id) {
                Json copy = element;
                if (record.is_object())
                    for (auto it = record.begin(); it != record.end(); ++it)
                        copy[it.key()] = it.value();
                updated.push_back(std::move(copy));
                found = true;
            } else {
                updated.push_back(element);
            }
        }
        if (found)
            return updated;
    }
    Json prepended = Json::array();
    prepended.push_back(record);
    for (const Json &element : list)
        prepended.push_back(element);
    return prepended;
}

Json withListReplaced(const Json &map, const std::string &key, const Json &record)
{
    Json copy = map;
    copy[key] = prependUnique(map.at(key), record);
    return copy;
}

bool endsWithDelta(const std::string &key)
{
    static const std::string suffix = "Delta";
    return key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
}

Json mergeOne(const Json &record, const QString &id, const Json &patch, const QString &mutationId, const QString &now)
{
    if (!record.is_object() || offlineRecordId(record) != id)
        return record;
    Json merged = record;
    if (patch.is_object()) {
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const std::string &key = it.key();
            const Json &value = it.value();
            if (endsWithDelta(key) && value.is_number()) {
                const std::string base = key.substr(0, key.size() - 5);
                merged[base] = offlineNumericValue(jsonMember(merged, base)) + value.get<double>();
            } else if (value.is_object() && jsonMember(merged, key).is_object()) {
                Json inner = merged[key];
                for (auto entry = value.begin(); entry != value.end(); ++entry)
                    inner[entry.key()] = entry.value();
                merged[key] = std::move(inner);
            } else {
                merged[key] = value;
            }
        }
    }
    merged["_offlinePending"] = true;
    merged["_offlineMutationId"] = mutationId.toStdString();
    merged["updatedAt"] = now.toStdString();
    return merged;
}

Json mergeEach(const Json &list, const QString &id, const Json &patch, const QString &mutationId, const QString &now)
{
    Json out = Json::array();
    for (const Json &element : list)
        out.push_back(mergeOne(element, id, patch, mutationId, now));
    return out;
}

} // namespace

QString offlineLowerPath(const QString &path)
{
    QString lower = path;
    for (QChar &c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return lower;
}

QString offlineListPathForCreateMutation(const QString &path)
{
    const QString lower = offlineLowerPath(path);
    for (const ListPathRule &rule : listPathRules()) {
        if (!rule.pattern.match(lower).hasMatch())
            continue;
        switch (rule.cut) {
        case ListCut::DropTail:
            return path.left(path.size() - rule.count);
        case ListCut::ParentThenSuffix:
            return path.left(path.lastIndexOf(u'/')) + QLatin1String(rule.suffix);
        case ListCut::Parent:
            return path.left(path.lastIndexOf(u'/'));
        case ListCut::BeforeFirstThenSuffix:
            return path.left(lower.indexOf(QLatin1String(rule.marker))) + QLatin1String(rule.suffix);
        }
    }
    return path;
}

QString offlineCollectionKeyForCreateMutation(const QString &path)
{
    const QString lower = offlineLowerPath(path);
    for (const CollectionKeyRule &rule : collectionKeyRules())
        if (rule.pattern.match(lower).hasMatch())
            return QString::fromLatin1(rule.key);
    return offlineLastPathSegment(path).value_or(QStringLiteral("items"));
}

bool offlineCreateMutationIsSingularResource(const QString &path)
{
    static const QRegularExpression bom(QStringLiteral("/products/[^/]+/bom$"));
    return bom.match(offlineLowerPath(path)).hasMatch();
}

Json insertRecordIntoData(const Json &data, const Json &record, const QString &collectionKey)
{
    if (data.is_array())
        return prependUnique(data, record);
    if (!data.is_object())
        return data;

    const std::string ownKey = collectionKey.toStdString();
    if (jsonMember(data, ownKey).is_array())
        return withListReplaced(data, ownKey, record);
    for (const char *key : kListKeys)
        if (jsonMember(data, key).is_array())
            return withListReplaced(data, key, record);
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.value().is_array())
            return withListReplaced(data, it.key(), record);
    for (const char *key : kChildListKeys) {
        if (ownKey == key) {
            Json copy = data;
            copy[ownKey] = Json::array({record});
            return copy;
        }
    }
    return data;
}

Json mergeRecordIntoData(const Json &data, const QString &id, const Json &patch, const QString &mutationId)
{
    const QString now = offlineNow();
    if (data.is_array())
        return mergeEach(data, id, patch, mutationId, now);
    if (!data.is_object())
        return data;
    if (offlineRecordId(data) == id)
        return mergeOne(data, id, patch, mutationId, now);
    Json copy = data;
    for (auto it = copy.begin(); it != copy.end(); ++it)
        if (it.value().is_array())
            it.value() = mergeEach(it.value(), id, patch, mutationId, now);
    return copy;
}

std::optional<QString> offlineRecordId(const Json &record)
{
    const Json &id = jsonMember(record, "id");
    if (id.is_null())
        return std::nullopt;
    return QString::fromStdString(jsonText(id));
}

double offlineNumericValue(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_null() || value.is_boolean())
        return 0.0;
    const QString text = QString::fromStdString(jsonText(value)).trimmed();
    if (!decimalPattern().match(text).hasMatch())
        return 0.0;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : 0.0;
}

QString offlineParentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

std::optional<QString> offlineLastPathSegment(const QString &path)
{
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

} // namespace korvane
