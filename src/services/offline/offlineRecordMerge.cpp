#include "services/offline/offlineRecordMerge.h"

#include "services/offline/offlineEffects.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace korvane {

namespace {

// One rule of where a created record is listed. `pattern` is matched on the lower-cased path
// (unanchored at the start); the list path is cut from the path in its own case.
enum class ListCut {
    DropTail,             // the path without its last `count` characters
    ParentThenSuffix,     // the path up to its last "/", then `suffix`
    Parent,               // the path up to its last "/"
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
        {QRegularExpression(QStringLiteral("/accounts/[^/]+/(collections|payments)$")), ListCut::ParentThenSuffix, 0,
         "", "/movements"},
        {QRegularExpression(QStringLiteral("/logistics/routes/[^/]+/stops$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("/field-service/jobs/[^/]+/parts$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("/handheld/sessions/[^/]+/scans$")), ListCut::Parent},
        {QRegularExpression(QStringLiteral("^(.*)/quotes/[^/]+/convert-to-invoice$")), ListCut::BeforeFirstThenSuffix,
         0, "/quotes/", "/invoices"},
        {QRegularExpression(QStringLiteral("^(.*)/marketplace/orders/[^/]+/convert-to-invoice$")),
         ListCut::BeforeFirstThenSuffix, 0, "/marketplace/", "/invoices"},
        {QRegularExpression(QStringLiteral("^(.*)/b2b/orders/[^/]+/convert-to-quote$")), ListCut::BeforeFirstThenSuffix,
         0, "/b2b/", "/quotes"},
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

// Every rule above ends with one of these segments: a path ending otherwise (most creations,
// "…/accounts") needs none of the expressions. `lower`: the lower-cased path.
bool mayMatchACreationRule(const QString &lower)
{
    static const QLatin1String lastSegments[] = {QLatin1String("manual"),
                                                 QLatin1String("import"),
                                                 QLatin1String("punch"),
                                                 QLatin1String("collections"),
                                                 QLatin1String("payments"),
                                                 QLatin1String("stops"),
                                                 QLatin1String("parts"),
                                                 QLatin1String("scans"),
                                                 QLatin1String("convert-to-invoice"),
                                                 QLatin1String("convert-to-quote"),
                                                 QLatin1String("cheque-bills")};
    const QStringView last = QStringView(lower).sliced(lower.lastIndexOf(u'/') + 1);
    return std::any_of(std::begin(lastSegments), std::end(lastSegments),
                       [&](QLatin1String segment) { return last == segment; });
}

// Where lists of records are usually kept in an answer, after the creation's own key.
constexpr std::array<const char *, 37> kListKeys = {"items",       "rows",         "results",     "accounts",
                                                    "products",    "warehouses",   "balances",    "movements",
                                                    "invoices",    "branches",     "orders",      "employees",
                                                    "attendance",  "advances",     "expenses",    "commissions",
                                                    "performance", "jobs",         "routes",      "stops",
                                                    "parts",       "scans",        "sessions",    "devices",
                                                    "inspections", "subcontracts", "quotes",      "catalogs",
                                                    "customers",   "sales",        "connections", "journals",
                                                    "periods",     "purchases",    "templates",   "notifications",
                                                    "snapshots"};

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

// Whether writing `value` over `key` of `record` adds or drops a list or map.
bool writeChangesShape(const Json &record, const std::string &key, const Json &value)
{
    return value.is_structured() || jsonMember(record, key).is_structured();
}

// An element with the record's `id` is updated where it stands; else the record goes first.
void prependUnique(Json &list, Json &&record)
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
    list.insert(list.begin(), std::move(record));
}

// The same through the index; false when it cannot be used (nothing changed then, `record`
// left as it was).
bool prependUniqueIndexed(Json &data, Json &list, Json &&record, OfflineRecordIndex &index)
{
    const std::optional<std::string> wanted = OfflineRecordIndex::idText(record);
    if (wanted) {
        const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, *wanted);
        if (!found)
            return false;
        std::vector<OfflineRecordIndex::Location> inList;
        for (const OfflineRecordIndex::Location &location : *found)
            if (location.kind == OfflineRecordIndex::Location::Kind::InList
                && location.owner == list.get_ptr<const Json::array_t *>())
                inList.push_back(location);
        if (!inList.empty()) {
            // The `id` written back reads the same: only lists and maps change the shape.
            for (const OfflineRecordIndex::Location &location : inList) {
                const Json *element = index.resolve(data, location);
                if (!element || OfflineRecordIndex::holdsNested(*element))
                    return false;
                for (auto it = record.begin(); it != record.end(); ++it)
                    if (writeChangesShape(*element, it.key(), it.value()))
                        return false;
            }
            for (const OfflineRecordIndex::Location &location : inList) {
                Json &element = *index.resolve(data, location);
                for (auto it = record.begin(); it != record.end(); ++it)
                    element[it.key()] = it.value();
            }
            return true;
        }
    }
    index.putFirst(data, list, std::move(record));
    return true;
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

// With `index`, the record's applied effects are looked up in its set, not its list (`at`: where
// the index found it).
void mergeOne(Json &record, const std::string &id, const Json &patch, const QString &mutationId, MergeTime &now,
              OfflineRecordIndex *index = nullptr, const OfflineRecordIndex::Location *at = nullptr)
{
    if (!record.is_object() || !hasRecordId(record, id))
        return;
    // A list stored back as a snapshot already holds this change's additions: never add twice.
    const bool deltasApplied =
        index ? index->holdsEffect(*at, record, offlineAppliedEntry(OfflineEffect::DeltaMerge, mutationId))
              : offlineEffectAlreadyApplied(record, OfflineEffect::DeltaMerge, mutationId);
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
    if (addedDelta && index)
        index->noteEffect(*at, record, offlineAppliedEntry(OfflineEffect::DeltaMerge, mutationId));
    else if (addedDelta)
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

// Whether mergeOne would add or drop a list or map in `record`, change what its `id` reads, or
// move the lists and maps inside it.
bool mergeChangesShape(const Json &record, const Json &patch)
{
    if (OfflineRecordIndex::holdsNested(record))
        return true;
    for (const char *marker : {"_offlinePending", "_offlineMutationId", "updatedAt"})
        if (jsonMember(record, marker).is_structured())
            return true;
    if (jsonMember(record, kOfflineAppliedEffectsKey).is_object())
        return true;
    if (!patch.is_object())
        return false;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const std::string &key = it.key();
        if (key == "expectedUpdatedAt")
            continue;
        const std::string target = endsWithDelta(key) && it.value().is_number() ? key.substr(0, key.size() - 5) : key;
        if (target == "id" || writeChangesShape(record, target, it.value()))
            return true;
    }
    return false;
}

// mergeRecordIntoData for a `data` that is a list or a map without the `id`: the elements of
// the lists it searches, found through the index. False when the index cannot be used or a
// merge would change the shape; nothing was changed then.
bool mergeIndexed(Json &data, const std::string &wanted, const Json &patch, const QString &mutationId, MergeTime &now,
                  OfflineRecordIndex &index)
{
    const std::optional<std::vector<OfflineRecordIndex::Location>> found = index.find(data, wanted);
    if (!found)
        return false;
    std::vector<const void *> lists;
    if (data.is_array()) {
        lists.push_back(data.get_ptr<const Json::array_t *>());
    } else {
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.value().is_array())
                lists.push_back(it.value().get_ptr<const Json::array_t *>());
    }
    std::vector<OfflineRecordIndex::Location> targets;
    for (const OfflineRecordIndex::Location &location : *found)
        if (location.kind == OfflineRecordIndex::Location::Kind::InList
            && std::find(lists.begin(), lists.end(), location.owner) != lists.end())
            targets.push_back(location);
    for (const OfflineRecordIndex::Location &location : targets) {
        const Json *record = index.resolve(data, location);
        if (!record || mergeChangesShape(*record, patch))
            return false;
    }
    for (const OfflineRecordIndex::Location &location : targets)
        mergeOne(*index.resolve(data, location), wanted, patch, mutationId, now, &index, &location);
    return true;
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
    if (!mayMatchACreationRule(lower))
        return path;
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
    if (mayMatchACreationRule(lower))
        for (const CollectionKeyRule &rule : collectionKeyRules())
            if (rule.pattern.match(lower).hasMatch())
                return QString::fromLatin1(rule.key);
    return offlineLastPathSegment(path).value_or(QStringLiteral("items"));
}

bool offlineCreateMutationIsSingularResource(const QString &path)
{
    // Asked of every creation a read lays: a path that does not end in "/bom" (any case, or
    // before a last line break, which `$` allows) needs no lowered copy and no expression.
    const auto endsInBom = [&path] {
        static const char16_t ending[] = u"/bom";
        if (path.size() < 4)
            return false;
        for (qsizetype i = 0; i < 4; ++i) {
            char16_t c = path.at(path.size() - 4 + i).unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32); // as offlineLowerPath lowers
            if (c != ending[i])
                return false;
        }
        return true;
    };
    if (!path.endsWith(u'\n') && !endsInBom())
        return false;
    static const QRegularExpression bom(QStringLiteral("/products/[^/]+/bom$"));
    return bom.match(offlineLowerPath(path)).hasMatch();
}

Json insertRecordIntoData(Json data, Json record, const QString &collectionKey, OfflineRecordIndex *index)
{
    const auto prepend = [&](Json &list) {
        if (index && prependUniqueIndexed(data, list, std::move(record), *index))
            return;
        if (index)
            index->invalidate();
        prependUnique(list, std::move(record));
    };
    if (data.is_array()) {
        prepend(data);
        return data;
    }
    if (!data.is_object())
        return data;

    const std::string ownKey = collectionKey.toStdString();
    if (jsonMember(data, ownKey).is_array()) {
        prepend(data[ownKey]);
        return data;
    }
    for (const char *key : kListKeys) {
        if (jsonMember(data, key).is_array()) {
            prepend(data[key]);
            return data;
        }
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.value().is_array()) {
            prepend(it.value());
            return data;
        }
    }
    for (const char *key : kChildListKeys) {
        if (ownKey == key) {
            if (index)
                index->invalidate();
            Json list = Json::array();
            list.push_back(std::move(record));
            data[ownKey] = std::move(list);
            return data;
        }
    }
    return data;
}

Json mergeRecordIntoData(Json data, const QString &id, const Json &patch, const QString &mutationId,
                         OfflineRecordIndex *index)
{
    MergeTime now;
    const std::string wanted = id.toStdString();
    if (index) {
        const bool searchesLists = data.is_array() || (data.is_object() && !hasRecordId(data, wanted));
        if (searchesLists && mergeIndexed(data, wanted, patch, mutationId, now, *index))
            return data;
        index->invalidate();
    }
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
    return toQString(jsonText(id));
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
    // The last non-empty piece, without splitting the whole path.
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    if (end == 0)
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

} // namespace korvane
