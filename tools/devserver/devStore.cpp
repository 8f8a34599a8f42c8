/*
 * Keeps collections of records and single documents in memory under slash-joined paths and answers
 * GET, POST and PATCH on them. A request enters through handle, which first checks that the
 * records named along the path exist, then picks a document, a record, a list, a creation or a
 * status action. Writes to records pass through insert, patch or act, which take their times from
 * one stamp source, and patch and act refuse an outdated version before changing anything. Reads
 * hand out copies, except findRecord, which points into the store.
 */
#include "devStore.h"

#include "core/clock.h"
#include "devBookValues.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <utility>

namespace korvane::devserver {

namespace {

constexpr int kDefaultLimit = 50;
constexpr int kMaxLimit = 1000;

// Keys a client never sets on a record; the version check key only steers the update.
bool isServerKey(const std::string &key)
{
    // insert and patch skip these keys, so a body that carries its own id or times cannot replace
    // the stored ones.
    return key == "id" || key == "createdAt" || key == "updatedAt" || key == "expectedUpdatedAt";
}

// Query keys that shape the list rather than filter it.
bool isListKey(const QString &key)
{
    // Any other query key is taken by list as a field filter, so a new list option has to be added
    // here as well.
    return key == u"q" || key == u"limit" || key == u"offset" || key == u"sortBy" || key == u"sortDir";
}

QString text(const Json &value) { return QString::fromStdString(jsonText(value)); }

// Two version texts name the same moment ("...:00Z" and "...:00.000Z" do).
bool sameInstant(const QString &a, const QString &b)
{
    // Text that does not parse as an ISO date on either side falls back to plain comparison.
    const QDateTime left = QDateTime::fromString(a, Qt::ISODateWithMs);
    const QDateTime right = QDateTime::fromString(b, Qt::ISODateWithMs);
    if (left.isValid() && right.isValid())
        return left.toMSecsSinceEpoch() == right.toMSecsSinceEpoch();
    return a == b;
}

// String values of the record and of the maps inside it; lists (document lines) are left out.
bool anyTextContains(const Json &value, const QString &needle)
{
    if (value.is_string())
        return foldedForSearch(QString::fromStdString(value.get<std::string>())).contains(needle);
    if (value.is_object()) {
        for (const auto &[key, member] : value.items()) {
            if (anyTextContains(member, needle))
                return true;
        }
    }
    return false;
}

int queryInt(const QUrlQuery &query, const QString &key, int fallback)
{
    // Missing or non-integer text, such as "abc" or "12.5", gives the fallback; range limits are
    // left to the caller.
    bool ok = false;
    const int value = query.queryItemValue(key, QUrl::FullyDecoded).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Paths directly below a collection that name none of its records: the shifts beside the work
// orders, the role catalogue beside the members, the calls on a whole list.
bool isSubPath(const QString &path)
{
    // Without this list, "work-orders/shifts" would be looked up as a work order with the id
    // "shifts" and answered with 404. A path listed here is handled as a document or collection of
    // its own.
    static const QStringList kSubPaths = {
        QStringLiteral("work-orders/shifts"),        QStringLiteral("members/meta"),
        QStringLiteral("hr/attendance/punch"),       QStringLiteral("banking/transactions/manual"),
        QStringLiteral("marketplace/orders/import"),
    };
    return kSubPaths.contains(path);
}

Reply notFound(const QString &path)
{
    Json details = Json::object();
    details["path"] = path.toStdString();
    return Reply::failure(404, "RECORD_NOT_FOUND", "Kayıt bulunamadı.", std::move(details));
}

Reply notAllowed() { return Reply::failure(405, "METHOD_NOT_ALLOWED", "Bu adreste bu işlem yapılamaz."); }

Reply bodyMustBeObject()
{
    return Reply::failure(400, "VALIDATION_ERROR", "İstek gövdesi bir JSON nesnesi olmalıdır.");
}

} // namespace

std::optional<Reply> staleVersion(const Json &record, const Json &body)
{
    // A body without an expected version skips the check. On a conflict the whole current record
    // goes back with the 409, so the client can show it without another read.
    const QString expected = text(jsonMember(body, "expectedUpdatedAt")).trimmed();
    const QString current = text(jsonMember(record, "updatedAt"));
    if (expected.isEmpty() || sameInstant(expected, current))
        return std::nullopt;
    Json details = Json::object();
    details["expectedUpdatedAt"] = expected.toStdString();
    details["currentUpdatedAt"] = current.toStdString();
    details["current"] = record;
    return Reply::failure(409, "RECORD_VERSION_CONFLICT",
                          "Bu kayıt siz okuduktan sonra başka bir kullanıcı veya cihaz tarafından değiştirildi. "
                          "Güncel kaydı açıp değişikliğinizi yeniden yapın.",
                          std::move(details));
}

QString StampSource::next()
{
    QDateTime now = Clock::instance().nowUtc();
    // Rebuilt in UTC at millisecond precision, which the three printed decimals and the literal Z
    // rely on.
    now = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch(), Qt::UTC);
    // Stamps strictly increase even when the clock stands still or steps back: three calls at
    // 12:00:00.000 give .000, .001 and .002. The version check depends on this, as two changes
    // within one millisecond would otherwise carry the same updatedAt.
    if (m_last.isValid() && now <= m_last)
        now = m_last.addMSecs(1);
    m_last = now;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

// Cuts one page out of rows that are already filtered and sorted. With 120 rows, limit 50 and
// offset 100 it returns 20 items, hasMore false and nextOffset null; with offset 50 it returns 50
// items and nextOffset 100.
Json pageOf(const std::vector<Json> &rows, const QUrlQuery &query, int defaultLimit, int maxLimit)
{
    int limit = queryInt(query, QStringLiteral("limit"), defaultLimit);
    // Zero or a negative limit means the default, not an empty page; a limit above the maximum is
    // lowered to it.
    if (limit <= 0)
        limit = defaultLimit;
    limit = std::min(limit, maxLimit);
    const int offset = std::max(0, queryInt(query, QStringLiteral("offset"), 0));
    const int total = int(rows.size());

    Json items = Json::array();
    // Comparing i - offset avoids the sum offset + limit, which could overflow for a very large
    // offset. An offset past the end gives no items.
    for (int i = offset; i < total && i - offset < limit; ++i)
        items.push_back(rows[std::size_t(i)]);
    const int end = offset + int(items.size());
    const bool hasMore = end < total;

    Json pagination = Json::object();
    pagination["limit"] = limit;
    pagination["offset"] = offset;
    pagination["total"] = total;
    pagination["hasMore"] = hasMore;
    pagination["nextOffset"] = hasMore ? Json(end) : Json(nullptr);
    Json data = Json::object();
    data["items"] = std::move(items);
    data["pagination"] = std::move(pagination);
    return data;
}

// Makes Turkish spellings comparable: "IŞIK" and "ışık" both become "isik". Both sides of a
// comparison have to pass through here.
QString foldedForSearch(const QString &text)
{
    static const std::array<std::pair<char16_t, char16_t>, 16> kFolds = {{
        {u'İ', u'i'},
        {u'I', u'i'},
        {u'ı', u'i'},
        {u'Ç', u'c'},
        {u'ç', u'c'},
        {u'Ğ', u'g'},
        {u'ğ', u'g'},
        {u'Ö', u'o'},
        {u'ö', u'o'},
        {u'Ş', u's'},
        {u'ş', u's'},
        {u'Ü', u'u'},
        {u'ü', u'u'},
        {u'â', u'a'},
        {u'î', u'i'},
        {u'û', u'u'},
    }};
    QString folded = text;
    // Folding comes before toLower because Unicode lower-casing turns İ into an i with a separate
    // combining dot, which would no longer match a plain i.
    for (QChar &c : folded) {
        for (const auto &[from, to] : kFolds) {
            if (c.unicode() == from) {
                c = QChar(to);
                break;
            }
        }
    }
    return folded.toLower();
}

// The table also decides what a POST means: handle treats a last segment found here as an action
// on the record before it, and one that is not found as the name of a nested collection. Adding a
// verb therefore changes how such paths are routed.
std::optional<std::string> ResourceStore::statusAfter(const QString &verb)
{
    static const std::map<QString, std::string> kStatuses = {
        {QStringLiteral("post"), "POSTED"},
        {QStringLiteral("post-stock"), "POSTED"},
        {QStringLiteral("post-production"), "POSTED"},
        {QStringLiteral("cancel"), "CANCELLED"},
        {QStringLiteral("reverse"), "REVERSED"},
        {QStringLiteral("reverse-posting"), "REVERSED"},
        {QStringLiteral("reverse-stock"), "REVERSED"},
        {QStringLiteral("void"), "VOIDED"},
        {QStringLiteral("approve"), "APPROVED"},
        {QStringLiteral("reject"), "REJECTED"},
        {QStringLiteral("start"), "IN_PROGRESS"},
        {QStringLiteral("resume"), "IN_PROGRESS"},
        {QStringLiteral("pause"), "PAUSED"},
        {QStringLiteral("complete"), "COMPLETED"},
        {QStringLiteral("finalize"), "COMPLETED"},
        {QStringLiteral("close"), "CLOSED"},
        {QStringLiteral("reopen"), "OPEN"},
        {QStringLiteral("archive"), "ARCHIVED"},
        {QStringLiteral("activate"), "ACTIVE"},
        {QStringLiteral("deactivate"), "PASSIVE"},
        {QStringLiteral("submit"), "SUBMITTED"},
        {QStringLiteral("send"), "SENT"},
        {QStringLiteral("dispatch"), "DISPATCHED"},
        {QStringLiteral("arrive"), "ARRIVED"},
        {QStringLiteral("receive"), "RECEIVED"},
        {QStringLiteral("pay"), "PAID"},
        {QStringLiteral("skip"), "SKIPPED"},
        {QStringLiteral("fail"), "FAILED"},
        {QStringLiteral("schedule"), "SCHEDULED"},
        {QStringLiteral("plan"), "PLANNED"},
        {QStringLiteral("convert-to-invoice"), "CONVERTED"},
        {QStringLiteral("convert-to-quote"), "CONVERTED"},
    };
    const auto it = kStatuses.find(verb);
    if (it == kStatuses.end())
        return std::nullopt;
    return it->second;
}

// Adds to what is already held: records are appended as given, without new ids or stamps, while
// documents and defaults with the same key are replaced.
void ResourceStore::load(const Json &collections, const Json &documents, const Json &defaults)
{
    if (collections.is_object()) {
        for (const auto &[key, list] : collections.items()) {
            // The entry is made before the array check, so a key whose value is not a list still
            // becomes a known, empty collection.
            Collection &collection = m_collections[QString::fromStdString(key)];
            if (!list.is_array())
                continue;
            for (const Json &record : list) {
                if (record.is_object())
                    collection.records.push_back(record);
            }
        }
    }
    if (documents.is_object()) {
        for (const auto &[key, value] : documents.items())
            m_documents[QString::fromStdString(key)] = value;
    }
    if (defaults.is_object()) {
        for (const auto &[key, value] : defaults.items()) {
            if (value.is_object())
                m_defaults[QString::fromStdString(key)] = value;
        }
    }
}

Reply ResourceStore::handle(const QString &method, const QStringList &segments, const QUrlQuery &query,
                            const Json &body)
{
    if (segments.isEmpty())
        return notAllowed();
    const QString key = segments.join(u'/');
    const qsizetype n = segments.size();
    const QString parent = n >= 2 ? segments.mid(0, n - 1).join(u'/') : QString();
    // Together with the missingParent check below, this guarantees that findRecord(parent, last
    // segment) is not null where it is dereferenced further down.
    const bool isRecordPath = n >= 2 && hasCollection(parent) && !isSubPath(key);
    if (const auto missing = missingParent(segments))
        return notFound(*missing);

    if (method == u"GET") {
        // A document wins over a record or a list at the same path.
        if (const auto doc = m_documents.find(key); doc != m_documents.end())
            return Reply::success(doc->second);
        if (isRecordPath && !hasCollection(key))
            return Reply::success(*findRecord(parent, segments.last()));
        // A collection nothing has been written to yet lists as empty.
        return list(key, query);
    }

    if (method == u"POST") {
        // An action needs at least three segments: collection, id and verb. For
        // "sales/orders/42/cancel" the owner is "sales/orders", the id "42" and the verb "cancel".
        if (n >= 3) {
            const QString owner = segments.mid(0, n - 2).join(u'/');
            Json *target = hasCollection(owner) ? findRecord(owner, segments.at(n - 2)) : nullptr;
            const QString verb = segments.last();
            // The provider's check before a sending: every document here is ready.
            if (target && verb == u"preview-send")
                return Reply::success(Json{{"ready", true}, {"blockers", Json::array()}});
            if (target && (statusAfter(verb) || verb == u"status"))
                return act(owner, *target, verb, body);
        }
        // Neither a document nor an existing record can be created again by a POST to its own
        // path.
        if (m_documents.count(key) || (isRecordPath && !hasCollection(key)))
            return notAllowed();
        return create(key, body);
    }

    if (method == u"PATCH") {
        if (!body.is_object())
            return bodyMustBeObject();
        if (isRecordPath && !hasCollection(key))
            return patch(*findRecord(parent, segments.last()), body);
        if (hasCollection(key))
            return notAllowed();
        // Settings-like documents are made by their first change.
        Json &doc = m_documents[key];
        if (!doc.is_object())
            doc = Json::object();
        for (const auto &[name, value] : body.items()) {
            if (name != "expectedUpdatedAt")
                doc[name] = value;
        }
        return Reply::success(doc, "Kayıt güncellendi.");
    }

    return notAllowed();
}

// Returns a copy, so callers may change the store while looping over it, but edits to these rows
// do not reach it.
std::vector<Json> ResourceStore::records(const QString &collection) const
{
    const auto it = m_collections.find(collection);
    return it == m_collections.end() ? std::vector<Json>{} : it->second.records;
}

std::optional<Json> ResourceStore::record(const QString &collection, const QString &id) const
{
    const auto it = m_collections.find(collection);
    if (it == m_collections.end())
        return std::nullopt;
    for (const Json &candidate : it->second.records) {
        if (text(jsonMember(candidate, "id")) == id)
            return candidate;
    }
    return std::nullopt;
}

std::optional<Json> ResourceStore::document(const QString &path) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end())
        return std::nullopt;
    return it->second;
}

// The pointer leads into the collection's vector, so an edit through it changes the store. An
// insert into the same collection can move the records and leave the pointer dangling; look the
// record up again afterwards.
Json *ResourceStore::findRecord(const QString &collection, const QString &id)
{
    const auto it = m_collections.find(collection);
    if (it == m_collections.end())
        return nullptr;
    for (Json &candidate : it->second.records) {
        if (text(jsonMember(candidate, "id")) == id)
            return &candidate;
    }
    return nullptr;
}

std::optional<QString> ResourceStore::missingParent(const QStringList &segments) const
{
    // Every prefix that is a collection has its next segment checked, the last one included. For
    // "accounts/7/collections/3" that means record 7 of "accounts", then record 3 of
    // "accounts/7/collections" if that collection exists. The first one missing is returned for
    // the 404.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QString collection = segments.mid(0, i).join(u'/');
        if (!hasCollection(collection) || isSubPath(collection + u'/' + segments.at(i)))
            continue;
        if (!record(collection, segments.at(i)))
            return collection + u'/' + segments.at(i);
    }
    return std::nullopt;
}

Json ResourceStore::defaultsFor(const QString &key) const
{
    // An entry for the full path takes precedence over one for the last segment.
    if (const auto it = m_defaults.find(key); it != m_defaults.end())
        return it->second;
    // Nested collections ("accounts/<id>/collections") are known by their last segment.
    if (const auto it = m_defaults.find(key.section(u'/', -1)); it != m_defaults.end())
        return it->second;
    return Json::object();
}

// Filters, sorts and then pages, so the total in the answer counts the matching rows rather than
// the whole collection.
Reply ResourceStore::list(const QString &key, const QUrlQuery &query) const
{
    std::vector<Json> rows = records(key);
    // Without a sort the newest record comes first.
    std::reverse(rows.begin(), rows.end());

    const QString needle = foldedForSearch(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed());
    std::vector<std::pair<std::string, QString>> filters;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // A filter with a blank value is ignored. The others must equal the whole folded field,
        // unlike "q", which matches part of a text.
        if (!isListKey(name) && !value.trimmed().isEmpty())
            filters.emplace_back(name.toStdString(), foldedForSearch(value.trimmed()));
    }
    std::erase_if(rows, [&](const Json &row) {
        if (!needle.isEmpty() && !anyTextContains(row, needle))
            return true;
        // A filter only applies to records that carry the field ("from"/"to" on a list do not).
        for (const auto &[field, wanted] : filters) {
            if (row.contains(field) && foldedForSearch(text(row.at(field))) != wanted)
                return true;
        }
        return false;
    });

    const std::string sortBy =
        query.queryItemValue(QStringLiteral("sortBy"), QUrl::FullyDecoded).trimmed().toStdString();
    if (!sortBy.empty()) {
        const bool descending = query.queryItemValue(QStringLiteral("sortDir"), QUrl::FullyDecoded).trimmed().toLower()
                                == u"desc";
        // The stable sort keeps rows with equal values in newest-first order, in both directions.
        std::stable_sort(rows.begin(), rows.end(), [&](const Json &a, const Json &b) {
            const Json &left = jsonMember(a, sortBy);
            const Json &right = jsonMember(b, sortBy);
            // Records without the field go last in either direction.
            if (left.is_null() != right.is_null())
                return right.is_null();
            // Two values that both read as numbers compare as numbers, so 9 comes before 10; as
            // text, 10 would come first.
            const auto x = bookValues::numberIfAny(left);
            const auto y = bookValues::numberIfAny(right);
            int order = 0;
            if (x && y)
                order = *x < *y ? -1 : (*x > *y ? 1 : 0);
            else
                order = foldedForSearch(text(left)).compare(foldedForSearch(text(right)));
            return descending ? order > 0 : order < 0;
        });
    }

    return Reply::success(pageOf(rows, query, kDefaultLimit, kMaxLimit));
}

Reply ResourceStore::create(const QString &key, const Json &body)
{
    if (!body.is_object())
        return bodyMustBeObject();
    return Reply::success(insert(key, body), "Kayıt oluşturuldu.", 201);
}

// The order of writes sets the precedence: defaults first, then the body over them, then the
// stamps. Both stamps are the same text on a new record. The returned record is a copy.
Json ResourceStore::insert(const QString &key, const Json &body)
{
    Json record = Json::object();
    record["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const Json defaults = defaultsFor(key);
    for (const auto &[name, value] : defaults.items())
        record[name] = value;
    for (const auto &[name, value] : body.items()) {
        if (!isServerKey(name))
            record[name] = value;
    }
    const std::string stamp = m_stamps.next().toStdString();
    record["createdAt"] = stamp;
    record["updatedAt"] = stamp;
    // The first insert under a key creates its collection, and from then on paths below that key
    // are checked as records.
    m_collections[key].records.push_back(record);
    return record;
}

Reply ResourceStore::patch(Json &record, const Json &body)
{
    // The check comes before the first write, so a refused change leaves the record as it was.
    if (auto conflict = staleVersion(record, body))
        return *conflict;
    // Merges by top-level key: a nested map or list in the body replaces the stored one whole, and
    // fields the body leaves out stay.
    for (const auto &[name, value] : body.items()) {
        if (!isServerKey(name))
            record[name] = value;
    }
    // The new stamp is later than any earlier one from this source, so a client still holding the
    // previous updatedAt gets a 409 on its next change.
    record["updatedAt"] = m_stamps.next().toStdString();
    return Reply::success(record, "Kayıt güncellendi.");
}

// Sets the status the verb stands for, or the one in the body for "status". Other body fields go
// into the action log and not into the record.
Reply ResourceStore::act(const QString &key, Json &record, const QString &verb, const Json &body)
{
    // An action may come without a body, unlike a creation or a patch.
    if (!body.is_null() && !body.is_object())
        return bodyMustBeObject();
    if (auto conflict = staleVersion(record, body))
        return *conflict;
    std::string status;
    if (verb == u"status") {
        status = jsonText(jsonMember(body, "status"));
        if (QString::fromStdString(status).trimmed().isEmpty())
            return Reply::failure(400, "VALIDATION_ERROR", "Yeni durum belirtilmelidir.");
    } else {
        // Dereferenced without a check because handle calls act only for "status" and for verbs
        // that statusAfter knows.
        status = *statusAfter(verb);
    }
    // One stamp serves both the record and its log entry, so the two can be matched by time.
    const QString stamp = m_stamps.next();
    record["status"] = status;
    record["updatedAt"] = stamp.toStdString();
    m_actions.append({key, text(jsonMember(record, "id")), verb, body, stamp});
    return Reply::success(record, "İşlem tamamlandı.");
}

} // namespace korvane::devserver
