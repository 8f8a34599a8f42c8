#include "services/offline/offlineRecordMerge.h"

#include "services/offline/offlineEffects.h"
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

// Whether the record's `id`, as text, is `id`; no text is made for the elements that differ.
bool hasRecordId(const Json &record, const std::string &id)
{
    const Json &value = jsonMember(record, "id");
    if (value.is_string())
        return value.get_ref<const std::string &>() == id;
    return !value.is_null() && jsonText(value) == id;
}

// In place: a list may hold a thousand records, and a pending change touches one of them.
void prependUnique(Json &list, const Json &record)
{
    if (const std::optional<QString> id = offlineRecordId(record)) {
        const std::string wanted = id->toStdString();
        bool found = false;
        for (Json &element : list) {
            if (element.is_object() && hasRecordId(element, wanted)) {
                if (record.is_object())
                    for (auto it = record.begin(); it != record.end(); ++it)
                        element[it.key()] = it.value();
                found = true;
            }
        }
        if (found)
            return;
    }
    list.insert(list.begin(), record);
}

bool endsWithDelta(const std::string &key)
{
    static const std::string suffix = "Delta";
    return key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The time of one merge, made only once a record matches: most of a list's records do not.
class MergeTime
{
public:
    const QString &text()
    {
        if (m_text.isEmpty())
            m_text = offlineNow();
        return m_text;
    }

private:
    QString m_text;
};

void mergeOne(Json &record, const std::string &id, const Json &patch, const QString &mutationId, MergeTime &now)
{
    if (!record.is_object() || !hasRecordId(record, id))
        return;
    // A list stored back as a snapshot already holds this change's additions: never add twice.
    const bool deltasApplied = offlineEffectAlreadyApplied(record, OfflineEffect::DeltaMerge, mutationId);
    bool addedDelta = false;
    // The version the server last gave stays beside the record, so that a later edit of it
    // expects that version rather than this computer's clock.
    if (!record.contains("_serverUpdatedAt") && jsonMember(record, "updatedAt").is_string())
        record["_serverUpdatedAt"] = record["updatedAt"];
    if (patch.is_object()) {
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const std::string &key = it.key();
            const Json &value = it.value();
            // What the request expected is not a field of the record.
            if (key == "expectedUpdatedAt")
                continue;
            if (endsWithDelta(key) && value.is_number()) {
                if (deltasApplied)
                    continue;
                const std::string base = key.substr(0, key.size() - 5);
                record[base] = offlineNumber(jsonMember(record, base)) + value.get<double>();
                addedDelta = true;
            } else if (value.is_object() && jsonMember(record, key).is_object()) {
                Json &inner = record[key];
                for (auto entry = value.begin(); entry != value.end(); ++entry)
                    inner[entry.key()] = entry.value();
            } else {
                record[key] = value;
            }
        }
    }
    if (addedDelta)
        noteOfflineEffectApplied(record, OfflineEffect::DeltaMerge, mutationId);
    record["_offlinePending"] = true;
    record["_offlineMutationId"] = mutationId.toStdString();
    record["updatedAt"] = now.text().toStdString();
}

void mergeEach(Json &list, const std::string &id, const Json &patch, const QString &mutationId, MergeTime &now)
{
    for (Json &element : list)
        mergeOne(element, id, patch, mutationId, now);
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

Json insertRecordIntoData(Json data, const Json &record, const QString &collectionKey)
{
    if (data.is_array()) {
        prependUnique(data, record);
        return data;
    }
    if (!data.is_object())
        return data;

    const std::string ownKey = collectionKey.toStdString();
    if (jsonMember(data, ownKey).is_array()) {
        prependUnique(data[ownKey], record);
        return data;
    }
    for (const char *key : kListKeys) {
        if (jsonMember(data, key).is_array()) {
            prependUnique(data[key], record);
            return data;
        }
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.value().is_array()) {
            prependUnique(it.value(), record);
            return data;
        }
    }
    for (const char *key : kChildListKeys) {
        if (ownKey == key) {
            data[ownKey] = Json::array({record});
            return data;
        }
    }
    return data;
}

Json mergeRecordIntoData(Json data, const QString &id, const Json &patch, const QString &mutationId)
{
    MergeTime now;
    const std::string wanted = id.toStdString();
    if (data.is_array()) {
        mergeEach(data, wanted, patch, mutationId, now);
        return data;
    }
    if (!data.is_object())
        return data;
    if (hasRecordId(data, wanted)) {
        mergeOne(data, wanted, patch, mutationId, now);
        return data;
    }
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.value().is_array())
            mergeEach(it.value(), wanted, patch, mutationId, now);
    return data;
}

std::optional<QString> offlineRecordId(const Json &record)
{
    const Json &id = jsonMember(record, "id");
    if (id.is_null())
        return std::nullopt;
    return QString::fromStdString(jsonText(id));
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
