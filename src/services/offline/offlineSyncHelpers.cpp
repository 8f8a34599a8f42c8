/*
 * Turns requests made without a connection into stable texts that can be compared, stored and
 * answered locally. URLs become cache keys and API-relative paths, and the path rules then decide
 * whether a change creates an entity, how long an equal change may fold into it, and which waiting
 * changes touch the same record. Local ids tie this together: a queued creation answers with
 * "offline:" plus its mutation id, and later changes are searched for such ids to find the
 * creation they depend on. Times are written and read in one fixed UTC form, with fast routes
 * tried before Qt's general ones. Nothing here keeps changing state between calls, and no order of
 * calls is needed.
 */
#include "services/offline/offlineSyncHelpers.h"

#include "core/clock.h"
#include "services/offline/offlineActionProjection.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace korvane {

namespace {

const char *const kQueuedMessage = "İnternet bağlantısı yok. İşlem bu bilgisayarda güvenle saklandı ve bağlantı "
                                   "geldiğinde Korvane ile senkronize edilecek.";
const char *const kQueuedBehindMessage = "Bu kaydın önceki değişikliği henüz gönderilmedi. İşlem bu bilgisayarda "
                                         "saklandı ve önceki değişikliği gönderildikten sonra gönderilecek.";
constexpr qint64 kRepeatableWindowSeconds = 12;
constexpr qint64 kStateWindowSeconds = 315'360'000; // 3,650 days

// Empty parts are dropped, so a leading, doubled or trailing slash does not add to the segment
// count that offlineRecordTarget tests.
QStringList segmentsOf(const QString &path) { return path.split(u'/', Qt::SkipEmptyParts); }

// Matches a pattern such as "/accounts/[^/]+/(collections|payments)$" written as segments
// ({"accounts", "*", "collections|payments"}), unanchored at the start: "*" is any non-empty
// segment, "a|b" either text. `lower` is the lower-cased path.
bool endsWithSegments(const QString &lower, std::initializer_list<const char *> pattern)
{
    // Walked from the end over views of the path: these rules run for every waiting change on
    // every read of the cache, and splitting the path made a list of copies each time.
    QStringView rest(lower);
    // For "/api/accounts/7/payments" and {"accounts", "*", "collections|payments"}, the parts
    // compared are "payments", "7" and "accounts" in that order, and "/api" is left unread. A
    // trailing slash makes the first part empty, which matches neither "*" nor a name, so such a
    // path fails.
    for (auto wanted = std::rbegin(pattern); wanted != std::rend(pattern); ++wanted) {
        const qsizetype slash = rest.lastIndexOf(u'/');
        if (slash < 0) // the pattern begins with "/"
            return false;
        const QStringView part = rest.mid(slash + 1);
        rest = rest.left(slash);
        const QLatin1String expected(*wanted);
        if (expected == QLatin1String("*")) {
            if (part.isEmpty()) // "[^/]+" needs a non-empty segment
                return false;
            continue;
        }
        bool any = false;
        // Tries each text between bars. In "collections|payments" the first pass compares
        // characters 0 to 10 and the second 12 to 19; `from` then becomes 21, past the size of 20,
        // and the loop ends. Without a bar, the whole text is the only choice.
        for (qsizetype from = 0; from <= expected.size() && !any;) {
            qsizetype bar = expected.indexOf(u'|', from);
            if (bar < 0)
                bar = expected.size();
            any = part == expected.sliced(from, bar - from);
            from = bar + 1;
        }
        if (!any)
            return false;
    }
    return true;
}

// Plain text endings, compared with case, so `lower` must already be lower-cased. The slash that
// opens each ending is what keeps "/accounts" from matching "/subaccounts".
bool endsWithAny(const QString &lower, const std::vector<const char *> &endings)
{
    return std::any_of(endings.begin(), endings.end(),
                       [&](const char *ending) { return lower.endsWith(QLatin1String(ending)); });
}

// A stock posting's `postingKey` and a receipt's `receiptKey` are not among them: each confirmed
// posting has its own, so two equal postings are two stock movements, and only a replay of one
// attempt (the same key) may fold into it.
bool isPerSubmissionKey(const std::string &key)
{
    static const std::array<const char *, 3> keys = {"idempotencyKey", "expectedUpdatedAt", "clientMutationId"};
    return std::any_of(keys.begin(), keys.end(), [&](const char *k) { return key == k; });
}

// Depth-first walk that appends each string value beginning with the local id prefix, whole and
// with repeats. Object keys are not looked at; numbers, booleans and null are passed over.
void collectLocalIds(const Json &value, std::vector<QString> &out)
{
    if (value.is_string()) {
        const QString text = toQString(value.get_ref<const std::string &>());
        if (isOfflineLocalEntityId(text))
            out.push_back(text);
    } else if (value.is_array() || value.is_object()) {
        for (const Json &element : value) // object iteration yields values only
            collectLocalIds(element, out);
    }
}

} // namespace

// Missing text, text that does not parse and JSON that is not an object all give an empty query,
// so a caller cannot tell them from a change that had none.
OfflineQuery offlineQueryFromJson(const std::optional<QByteArray> &text)
{
    OfflineQuery query;
    // Most changes have no query: "{}" needs no parser.
    if (!text || *text == QByteArrayLiteral("{}"))
        return query;
    const std::optional<Json> decoded = parseJson(*text);
    if (!decoded || !decoded->is_object())
        return query;
    for (auto it = decoded->begin(); it != decoded->end(); ++it)
        query.emplace_back(toQString(it.key()), toQString(jsonText(it.value())));
    return query;
}

namespace {

// The buffer has no room for a terminating zero, so whoever reads it must pass this length along.
constexpr int kTimestampLength = 27; // "yyyy-MM-ddTHH:mm:ss.ffffffZ"

// The store's form of a time in years 1970 to 9999, written into `text`; false for another year.
bool writeTimestamp(qint64 microsSinceEpoch, char (&text)[kTimestampLength])
{
    // Written straight from the day count: a read of the cache writes two times for every
    // waiting change, and the general formatter costs microseconds each.
    constexpr qint64 kMicrosPerDay = 86'400'000'000;
    constexpr qint64 kYear10000 = 253'402'300'800'000'000; // 10000-01-01T00:00:00Z
    // Negative times are kept out because C++ division rounds toward zero, which would put a
    // moment just before 1970 on day 0 with a negative remainder. The upper bound keeps the year
    // to four digits.
    if (microsSinceEpoch >= 0 && microsSinceEpoch < kYear10000) {
        const qint64 days = microsSinceEpoch / kMicrosPerDay;
        qint64 rest = microsSinceEpoch % kMicrosPerDay;
        // Civil date of a day count (days from 1970-01-01), proleptic Gregorian.
        const qint64 z = days + 719'468;
        // The count is moved to start at 0000-03-01, so a leap day falls at the end of its year,
        // and is then split into 400-year eras of 146,097 days. Day 19,782 gives z = 739,250, era
        // 5, day of era 8,765, year of era 23 and day of year 365.
        const qint64 era = z / 146'097;
        const qint64 dayOfEra = z - era * 146'097;
        const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
        const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        // Months are counted from March = 0, and 153 is the days in each run of five months from
        // March. Continuing the example, day of year 365 gives month index 11 and day 365 - 337 +
        // 1 = 29.
        const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
        const qint64 day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
        const qint64 month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
        // January and February belong to the March-based year before, so they get one year back.
        // The example ends as 23 + 2000 + 1 = 2024, month 2, day 29.
        const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        const qint64 hour = rest / 3'600'000'000;
        rest %= 3'600'000'000;
        const qint64 minute = rest / 60'000'000;
        rest %= 60'000'000;
        const qint64 second = rest / 1'000'000;
        const qint64 fraction = rest % 1'000'000;

        // Each field in its digits, then the character that follows it: "yyyy-MM-ddTHH:mm:ss.ffffffZ".
        const struct
        {
            qint64 value;
            int digits;
            char after;
        } fields[] = {{year, 4, '-'},   {month, 2, '-'},  {day, 2, 'T'},     {hour, 2, ':'},
                      {minute, 2, ':'}, {second, 2, '.'}, {fraction, 6, 'Z'}};
        int at = 0;
        // Digits are filled from the right, which pads with zeros by itself: minute 7 becomes
        // "07". The widths add up to 20 digits and the followers to 7 characters, exactly the
        // buffer's 27; changing a field means changing kTimestampLength too.
        for (const auto &field : fields) {
            qint64 value = field.value;
            for (int i = field.digits - 1; i >= 0; --i, value /= 10)
                text[at + i] = char('0' + value % 10);
            at += field.digits;
            text[at++] = field.after;
        }
        return true;
    }
    return false;
}

} // namespace

// Times from 1970 through 9999 take the direct writer. The rest go through QDateTime, which holds
// only milliseconds, so the microsecond part is appended separately.
QString offlineTimestamp(qint64 microsSinceEpoch)
{
    char text[kTimestampLength];
    if (writeTimestamp(microsSinceEpoch, text))
        return QString::fromLatin1(text, kTimestampLength);
    const qint64 millis = microsSinceEpoch / 1000;
    const qint64 micros = microsSinceEpoch % 1000;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
           + QStringLiteral("%1Z").arg(qlonglong(micros), 3, 10, QLatin1Char('0'));
}

// Gives the same text as offlineTimestamp, but in the common range builds the std::string straight
// from the buffer without a QString in between.
std::string offlineTimestampText(qint64 microsSinceEpoch)
{
    char text[kTimestampLength];
    if (writeTimestamp(microsSinceEpoch, text))
        return std::string(text, kTimestampLength);
    return offlineTimestamp(microsSinceEpoch).toStdString();
}

// The time comes from the shared Clock and not from Qt's system time, so stamps follow whatever
// that clock reports.
QString offlineNow() { return offlineTimestamp(Clock::instance().microsSinceEpoch()); }

namespace {

// The store's own form, "2025-03-04T05:06:07.123456Z" (or three digits), read without the
// general parser: a read of the cache reads two times for every waiting change.
std::optional<QDateTime> parseStoreTime(const QString &text)
{
    const qsizetype size = text.size();
    // The size test must stay first: it makes every fixed position below valid to read. Length 27
    // means six fraction digits and 24 means three.
    if ((size != 27 && size != 24) || text.at(size - 1) != u'Z' || text.at(4) != u'-' || text.at(7) != u'-'
        || text.at(10) != u'T' || text.at(13) != u':' || text.at(16) != u':' || text.at(19) != u'.')
        return std::nullopt;
    // Reads ASCII digits only and returns -1 for anything else, which also rules out signs and
    // spaces inside a field.
    const auto number = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // All fraction digits are checked, although only the first three are used below: ".123456" is
    // read as 123 milliseconds and the 456 is dropped. A time written with microseconds therefore
    // does not come back exactly.
    for (qsizetype i = 20; i < size - 1; ++i)
        if (number(i, 1) < 0)
            return std::nullopt;
    // Every field digits only: "abcd" is no year (QDate takes -1 as one).
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, number(20, 3));
    // Digits in the right places may still name no real moment, such as 30 February. The empty
    // result sends the caller on to the general parser.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// Tries the store's form first and gives anything else to Qt's ISO parser. The fast route always
// yields UTC; a text without a zone or offset comes back from Qt as local time.
std::optional<QDateTime> parseOfflineTime(const QString &text)
{
    if (std::optional<QDateTime> stored = parseStoreTime(text))
        return stored;
    QString normalised = text.trimmed();
    // Qt reads at most milliseconds: cut longer fractions to three digits.
    const qsizetype dot = normalised.indexOf(u'.', 19);
    // "yyyy-MM-ddTHH:mm:ss" is 19 characters, so a fraction's dot can only stand at index 19. A
    // dot further on is left for the parser to judge.
    if (dot == 19) {
        qsizetype end = dot + 1;
        while (end < normalised.size() && normalised.at(end).isDigit())
            ++end;
        QString fraction = normalised.mid(dot + 1, end - dot - 1).left(3);
        // A dot with no digits after it is refused here, before padding could turn it into a valid
        // "000".
        if (fraction.isEmpty())
            return std::nullopt;
        // Short fractions are padded on the right, since ".5" means 500 milliseconds and not 5.
        // Whatever follows the digits, such as "Z" or "+03:00", is put back unchanged.
        fraction = fraction.leftJustified(3, u'0');
        normalised = normalised.left(dot + 1) + fraction + normalised.mid(end);
    }
    const QDateTime parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Encodes the UTF-8 bytes one by one: letters, digits and "-._~" stay, a space becomes "+", and
// other bytes become "%" with two upper-case hex digits, so "ı" gives "%C4%B1". Cache keys are
// compared as text, so a change here would stop stored keys from matching new ones.
QString offlineFormEncode(const QString &text)
{
    QString out;
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes above 127 would be negative and turn
        // into long hex numbers.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~')
            out += QLatin1Char(c);
        else if (u == ' ')
            out += u'+';
        else
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Scheme, host and fragment are left out, and parameters are sorted, so equal requests share one
// key however their query was written: "/x?b=2&a=1&b=3" becomes "/x?a=1&b=3".
QString normalizeOfflineCacheKey(const QUrl &url)
{
    // One value for each name: a later repetition replaces the earlier one.
    std::vector<std::pair<QString, QString>> params;
    // Qt does not read "+" in a query as a space, so a plus comes out as "%2B" while "%20" comes
    // out as "+".
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // `name` is a structured binding, which C++17 does not let a lambda capture directly,
        // hence the init-capture.
        const auto it =
            std::find_if(params.begin(), params.end(), [&seen = name](const auto &p) { return p.first == seen; });
        if (it != params.end())
            it->second = value;
        else
            params.emplace_back(name, value);
    }
    // Sorting happens on the decoded names, before encoding. Names are unique by now, so the value
    // never decides the order.
    std::sort(params.begin(), params.end());
    QString key = url.path(QUrl::FullyEncoded);
    QStringList pairs;
    for (const auto &[name, value] : params)
        pairs.append(offlineFormEncode(name) + u'=' + offlineFormEncode(value));
    if (!pairs.isEmpty())
        key += u'?' + pairs.join(u'&');
    return key;
}

// Gives one key for all pages and sort orders of a list: "/accounts?limit=50&q=ali" becomes
// "/accounts?q=ali". The remaining pairs keep their order, so the result of
// normalizeOfflineCacheKey stays sorted. Names are compared with case.
QString offlineCacheKeyWithoutPaging(const QString &cacheKey)
{
    // Names are compared in their form-encoded spelling, which for these is the plain one.
    static const std::array<QLatin1String, 9> paging = {QLatin1String("limit"),   QLatin1String("offset"),
                                                        QLatin1String("page"),    QLatin1String("pageSize"),
                                                        QLatin1String("perPage"), QLatin1String("sortBy"),
                                                        QLatin1String("sortDir"), QLatin1String("sortOrder"),
                                                        QLatin1String("sort")};
    const qsizetype question = cacheKey.indexOf(u'?');
    if (question < 0)
        return cacheKey;
    QStringList kept;
    for (const QString &pair : cacheKey.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
        const QString name = pair.section(u'=', 0, 0);
        if (std::none_of(paging.begin(), paging.end(), [&](QLatin1String p) { return name == p; }))
            kept.append(pair);
    }
    const QString path = cacheKey.left(question);
    // When only paging was asked for, the "?" goes too, so the result equals the key of the same
    // request without a query.
    return kept.isEmpty() ? path : path + u'?' + kept.join(u'&');
}

// With an API root path of "/api/", a URL path of "/api/accounts" gives "/accounts". The query is
// not part of the result, and a path that does not start with the root comes back unchanged.
QString relativeApiPath(const QUrl &url, const QString &apiRoot)
{
    QString rootPath = QUrl(apiRoot).path(QUrl::FullyEncoded);
    if (rootPath.endsWith(u'/'))
        rootPath.chop(1);
    const QString path = url.path(QUrl::FullyEncoded);
    if (rootPath.isEmpty() || !path.startsWith(rootPath))
        return path;
    QString rest = path.mid(rootPath.size());
    // Restores the leading slash that the path rules rely on; a URL that is exactly the root gives
    // "/".
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return rest;
}

// Only a POST can create. The answer decides whether buildOfflineQueuedResult hands out a local
// id, so a creating path absent from these rules would be queued without an id that later changes
// could refer to.
bool offlineMutationLikelyCreatesEntity(const QString &method, const QString &path)
{
    if (method.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0)
        return false;
    const QString lower = path.toLower();
    static const std::vector<const char *> suffixes = {"/branches",
                                                       "/accounts",
                                                       "/products",
                                                       "/warehouses",
                                                       "/stock/movements",
                                                       "/stock/transfers",
                                                       "/invoices",
                                                       "/despatches",
                                                       "/professional-receipts",
                                                       "/reconciliations",
                                                       "/banking/accounts",
                                                       "/banking/transactions/manual",
                                                       "/cheque-bills",
                                                       "/work-orders/shifts",
                                                       "/work-orders",
                                                       "/material-usages",
                                                       "/subcontracts",
                                                       "/quality-inspections",
                                                       "/b2b/catalogs",
                                                       "/b2b/customers",
                                                       "/b2b/orders",
                                                       "/pos/terminals",
                                                       "/pos/sales",
                                                       "/marketplace/connections",
                                                       "/marketplace/orders/import",
                                                       "/quotes",
                                                       "/logistics/routes",
                                                       "/field-service/jobs",
                                                       "/handheld/devices",
                                                       "/handheld/sessions",
                                                       "/hr/employees",
                                                       "/hr/attendance/punch",
                                                       "/hr/advances",
                                                       "/hr/expenses",
                                                       "/hr/commissions",
                                                       "/hr/performance",
                                                       "/notifications/sms/templates",
                                                       "/notifications/in-app",
                                                       "/accounting/chart",
                                                       "/accounting/journals",
                                                       "/accounting/periods",
                                                       "/accounting/purchases",
                                                       "/accounting/reports/snapshots"};
    if (endsWithAny(lower, suffixes))
        return true;
    // These paths carry an id in the middle, so a fixed ending cannot describe them:
    // "/accounts/7/payments" matches, "/accounts/7" does not.
    return endsWithSegments(lower, {"accounts", "*", "collections|payments"})
           || endsWithSegments(lower, {"products", "*", "bom"})
           || endsWithSegments(lower, {"logistics", "routes", "*", "stops"})
           || endsWithSegments(lower, {"field-service", "jobs", "*", "parts"})
           || endsWithSegments(lower, {"handheld", "sessions", "*", "scans"})
           || endsWithSegments(lower, {"accounting", "costing", "products", "*", "snapshots"})
           || endsWithSegments(lower, {"quotes", "*", "convert-to-invoice"})
           || endsWithSegments(lower, {"marketplace", "orders", "*", "convert-to-invoice"})
           || endsWithSegments(lower, {"b2b", "orders", "*", "convert-to-quote"});
}

// These actions can rightly be done again on the same record with the same body, so equal ones
// fold only within the short window.
bool offlineActionIsRepeatable(const QString &path)
{
    const QString lower = path.toLower();
    // A part used or a scan carries no key of its own: two equal ones are two honest entries and
    // never fold (the forms' busy locks stop a double tap).
    return lower.endsWith(QLatin1String("/post-production")) || lower.endsWith(QLatin1String("/receive"));
}

bool offlinePathIsStateAction(const QString &path)
{
    // The very rules the cached answers are projected with, so a window exists exactly for the
    // actions that show on a record.
    const Json noBody = Json::object();
    // An empty body is passed, so the answer depends on the path alone and not on what a given
    // change carries.
    return offlineActionProjectionFor(path, noBody).has_value() || offlineNestedProjectionFor(path, noBody).has_value();
}

// Seconds within which an equal change counts as the same one; no value means that equal changes
// never fold. The repeatable test comes first so that a path which also matches a state rule keeps
// its 12 seconds and not the ten-year window.
std::optional<qint64> offlineSemanticDedupeWindow(const QString &path)
{
    if (offlineActionIsRepeatable(path))
        return kRepeatableWindowSeconds;
    if (offlinePathIsStateAction(path))
        return kStateWindowSeconds;
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String("/reverse")) || lower.endsWith(QLatin1String("/status")))
        return kStateWindowSeconds;
    return std::nullopt;
}

// Brings bodies that mean the same to one form, so that their dumps can be compared.
// Per-submission keys are dropped at every depth, object keys are sorted, and arrays keep their
// order because it may carry meaning. {"qty":5,"idempotencyKey":"x"} becomes {"qty":"5"}.
Json offlineCanonicalize(const Json &value)
{
    if (value.is_object()) {
        // The entries point into `value` to avoid copying whole subtrees before the sort; they are
        // valid only while `value` is left untouched.
        std::vector<std::pair<QString, const Json *>> entries;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!isPerSubmissionKey(it.key()))
                entries.emplace_back(toQString(it.key()), &it.value());
        // Code-unit order of the keys as texts.
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        Json out = Json::object();
        for (const auto &[key, element] : entries)
            out[key.toStdString()] = offlineCanonicalize(*element);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json &element : value)
            out.push_back(offlineCanonicalize(element));
        return out;
    }
    if (value.is_number())
        return value.dump(); // "5" and "5.0" stay apart
    return value;
}

// Two changes with the same key are candidates for folding, and offlineSemanticDedupeWindow says
// for how long. No key is given for methods other than POST or for paths without a window. A body
// that is not an object counts as an empty one.
std::optional<QString> offlineSemanticMutationKey(const QString &method, const QString &path, const Json &body)
{
    if (method.toUpper() != QLatin1String("POST") || !offlineSemanticDedupeWindow(path))
        return std::nullopt;
    const Json canonical = offlineCanonicalize(body.is_object() ? body : Json::object());
    return QStringLiteral("POST|") + path.toLower() + u'|' + toQString(canonical.dump());
}

// Names what a change touches and whether that is a single record. A PATCH touches the record at
// its own path, and an action touches the record above its verb; anything else, DELETE and PUT
// included, gives its whole path and is not marked as a record.
OfflineRecordTarget offlineRecordTarget(const QString &method, const QString &path)
{
    QString lower = path.toLower();
    // Trailing slashes must go first, or the cut at the last slash below would remove nothing but
    // an empty end. The size test keeps a bare "/" from becoming empty.
    while (lower.size() > 1 && lower.endsWith(u'/'))
        lower.chop(1);
    if (method.toUpper() == QLatin1String("PATCH"))
        return {lower, true};
    const QStringList segments = segmentsOf(lower);
    // If "receive" is an action verb, "/stock/transfers/7/receive" has four segments and gives
    // "/stock/transfers/7". With fewer than four segments the path is kept whole, even when it
    // ends in a verb.
    if (segments.size() >= 4 && offlineIsActionVerb(segments.last()))
        return {lower.left(lower.lastIndexOf(u'/')), true};
    return {lower, false};
}

bool offlineTargetsOverlap(const OfflineRecordTarget &earlier, const OfflineRecordTarget &later)
{
    // The added slash keeps "/quotes/71" from counting as beneath "/quotes/7".
    const auto beneath = [](const QString &inner, const QString &outer) { return inner.startsWith(outer + u'/'); };
    if (earlier.path == later.path)
        return true;
    // Only a record reaches down to the paths beneath it. A collection such as "/quotes" does not
    // overlap "/quotes/7", so a waiting creation does not hold back changes to other records.
    if (earlier.isRecord && beneath(later.path, earlier.path))
        return true;
    return later.isRecord && beneath(earlier.path, later.path);
}

// Stricter than overlap: two creations posted to the same collection have equal paths but no
// record between them, so neither waits. The result is the same with the arguments swapped; which
// change is the earlier one is up to the caller.
bool offlineChangeWaitsFor(const OfflineRecordTarget &earlier, const OfflineRecordTarget &later)
{
    return (earlier.isRecord || later.isRecord) && offlineTargetsOverlap(earlier, later);
}

// The constants are UTF-8 bytes with Turkish letters, so they need fromUtf8;
// buildOfflineQueuedResult puts the same bytes straight into its Json.
QString offlineQueuedMessage() { return QString::fromUtf8(kQueuedMessage); }

QString offlineQueuedBehindMessage() { return QString::fromUtf8(kQueuedBehindMessage); }

// offlineCreatingMutationId undoes this by cutting the prefix, so the two must change together,
// along with the prefix test and the search pattern.
QString offlineLocalEntityId(const QString &mutationId) { return QStringLiteral("offline:") + mutationId; }

// Shaped as a finished answer with status 200 and none of the offline marks, unlike the 202 of
// buildOfflineQueuedResult.
Json offlineSuccessAnswer(const char *message, Json data)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["message"] = message;
    map["code"] = nullptr;
    map["details"] = nullptr;
    map["data"] = std::move(data);
    map["requiresLogin"] = false;
    return map;
}

// Builds the answer shown for a change that is only stored: success with status 202, and the sent
// fields echoed in `data` so that a caller can read them as if from a saved record.
ApiResult buildOfflineQueuedResult(const Json &body, const QString &method, const QString &mutationId,
                                   const QString &relPath, bool behindEarlierChange)
{
    const bool creates = offlineMutationLikelyCreatesEntity(method, relPath);
    const std::string localId = offlineLocalEntityId(mutationId).toStdString();
    const Json payload = body.is_object() ? body : Json::object();

    Json data = Json::object();
    // Set before the body is copied, so an "id" in the body wins. The local id is still found
    // under "localEntityId", which is written afterwards.
    if (creates)
        data["id"] = localId;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        data[it.key()] = it.value();
    // These marks come after the copy so that body fields of the same names cannot replace them.
    // The untouched body stays available under "payload".
    data["offlineQueued"] = true;
    data["localMutationId"] = mutationId.toStdString();
    if (creates)
        data["localEntityId"] = localId;
    data["method"] = method.toStdString();
    data["path"] = relPath.toStdString();
    data["payload"] = payload;
    data["_offlinePending"] = true;

    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 202;
    map["message"] = behindEarlierChange ? kQueuedBehindMessage : kQueuedMessage;
    map["code"] = "OFFLINE_QUEUED";
    map["requestId"] = nullptr;
    map["details"] = nullptr;
    map["data"] = std::move(data);
    map["requiresLogin"] = false;
    map["offline"] = true;
    // The flag is present only when the change waits behind another one; otherwise the key is
    // missing, not false.
    if (behindEarlierChange)
        map[kQueuedBehindKey] = true;
    return ApiResult(std::move(map));
}

// Looks at the prefix only and with case, so a bare "offline:" passes as well.
bool isOfflineLocalEntityId(const QString &id) { return id.startsWith(QLatin1String("offline:")); }

std::vector<QString> collectOfflineLocalIds(const Json &value)
{
    std::vector<QString> out;
    collectLocalIds(value, out);
    return out;
}

// Path and query values are searched anywhere in their text, but a body string counts only if it
// begins with the prefix. Query names are not searched.
QStringList offlineLocalIdsIn(const QString &path, const OfflineQuery &query, const Json &body)
{
    // The character set has no "/", so in "/accounts/offline:ab-1/payments" the match ends with
    // the segment and gives "offline:ab-1". Mutation ids must stay within this set, or the id
    // found here would be cut short.
    static const QRegularExpression pattern(QStringLiteral("offline:[A-Za-z0-9._:-]+"));
    QStringList ids;
    const auto collect = [&ids](const QString &text) {
        if (!text.contains(QLatin1String("offline:")))
            return;
        auto it = pattern.globalMatch(text);
        while (it.hasNext())
            ids << it.next().captured(0);
    };
    collect(path);
    for (const auto &[name, value] : query)
        collect(value);
    for (const QString &text : collectOfflineLocalIds(body))
        collect(text);
    // The first occurrence is kept, so ids come out in the order path, query, body.
    ids.removeDuplicates();
    return ids;
}

// The prefix is 8 characters long: "offline:ab-1" gives "ab-1". Text that is no local id gives an
// empty string, which callers must not take for a mutation id.
QString offlineCreatingMutationId(const QString &localId)
{
    return isOfflineLocalEntityId(localId) ? localId.mid(8) : QString();
}

} // namespace korvane
