// Cache keys, stored times, the outbox's folding rules and the queued answer: pure functions.
#include "services/offline/offlineSyncHelpers.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>
#include <QUrlQuery>

namespace tst_offlinesynchelpers {

using namespace korvane;

namespace {

// The root carries a path of its own, /api/v1/korvane. The cache keys below keep that part and
// drop scheme and host, while the relative paths drop it too.
const QString kRoot = QStringLiteral("https://api.example.test/api/v1/korvane");

// The address as the REST client builds it: every name and value percent-encoded.
QUrl address(const QString &path, const QList<QPair<QString, QString>> &query = {})
{
    // Root and path are joined as plain text, so a path handed in must begin with a slash.
    QUrl url(kRoot + path);
    if (!query.isEmpty()) {
        // Names and values are encoded before they reach the query: a value such as "a&b=c"
        // becomes "a%26b%3Dc", so no bare "&" or "=" is left to split it into further parameters.
        // Strict mode then takes the finished text as already encoded and does not try to repair
        // it.
        QUrlQuery q;
        for (const auto &[name, value] : query)
            q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

Json body(const char *text) { return Json::parse(text); }

} // namespace

using Query = QList<QPair<QString, QString>>;
} // namespace tst_offlinesynchelpers
// The macro must stand at global scope, so the namespace is closed before it and opened again
// after it. The alias Query is needed as well: the comma inside the QPair type would split the
// macro's argument in two. Without the declaration the type could not serve as a column of a test
// table.
Q_DECLARE_METATYPE(tst_offlinesynchelpers::Query)
namespace tst_offlinesynchelpers {

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without the ending, which then runs once per row,
// so such a pair must be renamed together. Q_OBJECT in a source file also needs the .moc include
// at the end.
class TestOfflineSyncHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cacheKey_data();
    void cacheKey();
    void parameterOrderSharesOneKey();
    void relativePath_data();
    void relativePath();

    void timesSortAsTextInTimeOrder();
    void timestampsFollowTheCalendar_data();
    void timestampsFollowTheCalendar();
    void readingTimes_data();
    void readingTimes();

    void dedupeWindow_data();
    void dedupeWindow();
    void semanticKeys_data();
    void semanticKeys();
    void creatingChanges_data();
    void creatingChanges();
    void recordTargets_data();
    void recordTargets();

    void queuedAnswerForCreation();
    void queuedAnswerForEdit();
    void queuedAnswerKeepsBodyId();
    void localIdentifiers();
};

void TestOfflineSyncHelpers::cacheKey_data()
{
    // Column names and types must match the QFETCH calls in the test slot: they are looked up by
    // text at run time, so a mismatch shows only when the test runs.
    QTest::addColumn<QString>("path");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QString>("key");

    // The parameters go in as offset, limit and come out as limit, offset, because the key sorts
    // them by name.
    QTest::newRow("list page") << "/companies/c1/accounts" << Query{{"offset", "0"}, {"limit", "100"}}
                               << "/api/v1/korvane/companies/c1/accounts?limit=100&offset=0";
    QTest::newRow("no query") << "/companies/c1/accounts" << Query{} << "/api/v1/korvane/companies/c1/accounts";
    // The address carries the blank as %20, yet the key holds "+": the key is encoded anew in form
    // style, not copied from the address. The letter ç is two bytes in UTF-8, C3 A7, hence %C3%A7
    // in both name and value.
    QTest::newRow("blank and ç form-encoded") << "/companies/c1/accounts" << Query{{"q", "a b"}, {"ç", "ç"}}
                                              << "/api/v1/korvane/companies/c1/accounts?q=a+b&%C3%A7=%C3%A7";
    // Characters with a meaning in a query must stay encoded, or the key could be confused with
    // one for other parameters. Only "~", ".", "_" and "-" from this value's punctuation stay as
    // they are.
    QTest::newRow("reserved characters encoded")
        << "/x" << Query{{"s", "a&b=c+d/é~._-"}} << "/api/v1/korvane/x?s=a%26b%3Dc%2Bd%2F%C3%A9~._-";
    // The name "a" comes twice, with 1 and then 3. The key holds it once with 3, in its sorted
    // place before "b".
    QTest::newRow("repeated name keeps the last value")
        << "/x" << Query{{"a", "1"}, {"b", "2"}, {"a", "3"}} << "/api/v1/korvane/x?a=3&b=2";
    // Capitals have lower code units than small letters: B is 0x42, a is 0x61, b is 0x62. Order
    // therefore does not depend on the locale, and "B" and "b" remain two separate names.
    QTest::newRow("names in code-unit order")
        << "/x" << Query{{"b", "1"}, {"B", "1"}, {"a", "1"}} << "/api/v1/korvane/x?B=1&a=1&b=1";
}

void TestOfflineSyncHelpers::cacheKey()
{
    QFETCH(QString, path);
    QFETCH(Query, query);
    QFETCH(QString, key);
    QCOMPARE(normalizeOfflineCacheKey(address(path, query)), key);
}

// Two callers that list the same parameters in a different order must find the same cached answer.
// Both sides are computed here, so this checks that they agree; the exact text is fixed by the
// cacheKey rows.
void TestOfflineSyncHelpers::parameterOrderSharesOneKey()
{
    const Query forward{{"search", "x"}, {"limit", "50"}, {"offset", "0"}};
    const Query backward{{"offset", "0"}, {"limit", "50"}, {"search", "x"}};
    QCOMPARE(normalizeOfflineCacheKey(address("/companies/c1/products", forward)),
             normalizeOfflineCacheKey(address("/companies/c1/products", backward)));
}

void TestOfflineSyncHelpers::relativePath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("relative");
    QTest::newRow("under the root, query dropped") << kRoot + "/companies/c1/accounts?limit=5"
                                                   << "/companies/c1/accounts";
    // Nothing is left after the root is cut off, and the result is a single slash instead of an
    // empty text.
    QTest::newRow("the root itself") << kRoot << "/";
    // An address that does not begin with the root is no error: its whole path comes back.
    QTest::newRow("outside the root") << "https://api.example.test/other/path"
                                      << "/other/path";
    // The path is taken in its encoded form. Decoding %20 here would give a path with a bare
    // blank.
    QTest::newRow("encoded segment stays encoded") << kRoot + "/companies/a%20b"
                                                   << "/companies/a%20b";
}

void TestOfflineSyncHelpers::relativePath()
{
    QFETCH(QString, url);
    QFETCH(QString, relative);
    QCOMPARE(relativeApiPath(QUrl(url), kRoot), relative);
}

void TestOfflineSyncHelpers::timesSortAsTextInTimeOrder()
{
    // The time functions count microseconds since the epoch, while QDateTime counts milliseconds,
    // hence the factor of 1000. The base ends in 123 ms, that is 123000 microseconds, and adding
    // 456 gives the fraction .123456.
    const qint64 base = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const QString whole = offlineTimestamp(base);
    const QString later = offlineTimestamp(base + 456);
    QCOMPARE(whole, QStringLiteral("2025-03-04T05:06:07.123000Z"));
    QCOMPARE(later, QStringLiteral("2025-03-04T05:06:07.123456Z"));
    QVERIFY(whole < later); // the form without zero microseconds would sort "…123Z" after "…123456Z"
}

void TestOfflineSyncHelpers::timestampsFollowTheCalendar_data()
{
    // QDateTime stops at milliseconds, so the rest of the time, 0 to 999 microseconds, has a
    // column of its own.
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("micros");
    QTest::addColumn<QString>("text");
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("epoch") << utc(1970, 1, 1, 0, 0, 0, 0) << 0 << "1970-01-01T00:00:00.000000Z";
    // 999 ms and 999 microseconds make .999999. One microsecond more would change the date, so
    // rounding up anywhere would show here.
    QTest::newRow("last microsecond of a day")
        << utc(2025, 3, 4, 23, 59, 59, 999) << 999 << "2025-03-04T23:59:59.999999Z";
    // 5 ms are 5000 microseconds, and with 7 more the fraction is 5007, which must be padded to
    // .005007.
    QTest::newRow("leap day") << utc(2024, 2, 29, 12, 0, 0, 5) << 7 << "2024-02-29T12:00:00.005007Z";
    QTest::newRow("day after a leap day") << utc(2024, 3, 1, 0, 0, 0, 0) << 1 << "2024-03-01T00:00:00.000001Z";
    // 2000 can be divided by 400, so it has a 29 February although it is a century year.
    QTest::newRow("leap century") << utc(2000, 2, 29, 1, 2, 3, 4) << 0 << "2000-02-29T01:02:03.004000Z";
    // 2100 can be divided by 100 but not by 400, so 1 March follows 28 February. A rule that looks
    // only at every fourth year would be a day off here.
    QTest::newRow("century without leap day") << utc(2100, 3, 1, 0, 0, 0, 0) << 0 << "2100-03-01T00:00:00.000000Z";
    QTest::newRow("new year's eve") << utc(2026, 12, 31, 23, 59, 59, 0) << 0 << "2026-12-31T23:59:59.000000Z";
    QTest::newRow("new year") << utc(2027, 1, 1, 0, 0, 0, 0) << 0 << "2027-01-01T00:00:00.000000Z";
    // Text order equals time order only while years have four digits: "10000" would sort before
    // "9999".
    QTest::newRow("last day of a four-digit year")
        << utc(9999, 12, 31, 23, 59, 59, 999) << 999 << "9999-12-31T23:59:59.999999Z";
}

void TestOfflineSyncHelpers::timestampsFollowTheCalendar()
{
    QFETCH(QDateTime, at);
    QFETCH(int, micros);
    QFETCH(QString, text);
    QCOMPARE(offlineTimestamp(at.toMSecsSinceEpoch() * 1000 + micros), text);
    // The UTF-8 form the projection writes into records is the same text.
    QCOMPARE(QString::fromStdString(offlineTimestampText(at.toMSecsSinceEpoch() * 1000 + micros)), text);
    // The microseconds are cut off, not rounded. In the row for the last microsecond of a day,
    // .999999 must read back as 999 ms; rounding would give midnight of the next day.
    QCOMPARE(parseOfflineTime(text), std::optional<QDateTime>(at)); // read back to the millisecond
}

void TestOfflineSyncHelpers::readingTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    // Only meaningful where the text is readable; the other rows carry 0 as a filler that is not
    // compared.
    QTest::addColumn<qint64>("msecs");
    const qint64 at = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("six digits") << "2025-03-04T05:06:07.123456Z" << true << at;
    QTest::newRow("three digits") << "2025-03-04T05:06:07.123Z" << true << at;
    // The digits are a decimal fraction, not a count of milliseconds: .1 is 100 ms, which is 23
    // less than the 123 ms in the base time.
    QTest::newRow("one digit") << "2025-03-04T05:06:07.1Z" << true << at - 23;
    // 08:06:07 at three hours ahead of UTC is 05:06:07 UTC, the same moment as the rows above.
    QTest::newRow("offset") << "2025-03-04T08:06:07.123+03:00" << true << at;
    QTest::newRow("leap day") << "2024-02-29T00:00:00.000000Z" << true
                              << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    // A date outside the calendar is refused, not carried over into March.
    QTest::newRow("a day that does not exist") << "2025-02-30T05:06:07.123456Z" << false << qint64(0);
    QTest::newRow("letters among the digits") << "2025-03-04T05:06:07.12x456Z" << false << qint64(0);
    // The bad year is tried with three and with six fraction digits, since both lengths are
    // otherwise accepted and both must check the year.
    QTest::newRow("letters for the year") << "abcd-01-01T00:00:00.000Z" << false << qint64(0);
    QTest::newRow("letters for the year, six digits") << "abcd-01-01T00:00:00.000000Z" << false << qint64(0);
    QTest::newRow("garbage") << "yesterday" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestOfflineSyncHelpers::readingTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(qint64, msecs);
    const std::optional<QDateTime> parsed = parseOfflineTime(text);
    // A failed QCOMPARE leaves the slot, so the value below is read only when there is one.
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(parsed->toMSecsSinceEpoch(), msecs);
}

void TestOfflineSyncHelpers::dedupeWindow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("seconds"); // -1: never folded
    // In seconds, 3650 days of 86400: about ten years. For these actions a repeat folds however
    // late it comes in practice, because starting or closing the same record twice means nothing
    // new.
    const qint64 state = 315'360'000;
    // Receiving or posting again can be real work, so the window is only 12 seconds: long enough
    // for a quick repeat, short enough to let a later equal one stand as its own entry.
    QTest::newRow("subcontract receipt repeats") << "/companies/c1/subcontracts/s1/receive" << qint64(12);
    QTest::newRow("production posting repeats") << "/companies/c1/work-orders/w1/post-production" << qint64(12);
    // Without a key of their own two equal ones are two entries: never folded.
    QTest::newRow("job part never folds") << "/companies/c1/field-service/jobs/j1/parts" << qint64(-1);
    QTest::newRow("handheld scan never folds") << "/companies/c1/handheld/sessions/h1/scans" << qint64(-1);
    QTest::newRow("work order start") << "/companies/c1/work-orders/w1/start" << state;
    QTest::newRow("period close") << "/companies/c1/accounting/periods/p1/close" << state;
    QTest::newRow("stock posting without status") << "/companies/c1/despatches/d1/post-stock" << state;
    QTest::newRow("advance rejected") << "/companies/c1/hr/advances/a1/reject" << state;
    // Here the action belongs to a record inside another record, so the path has two more segments
    // than a plain action.
    QTest::newRow("route stop arrival (nested)") << "/companies/c1/logistics/routes/r1/stops/s1/arrive" << state;
    QTest::newRow("operation start (nested)") << "/companies/c1/work-orders/w1/operations/o1/start" << state;
    QTest::newRow("part reversal (nested)") << "/companies/c1/field-service/jobs/j1/parts/p1/reverse" << state;
    // The path says only that the status changes; the new value travels in the body.
    QTest::newRow("status with a body only") << "/companies/c1/cheque-bills/b1/status" << state;
    QTest::newRow("reverse") << "/companies/c1/accounting/journals/j1/reverse" << state;
    QTest::newRow("capitals") << "/companies/c1/Work-Orders/w1/START" << state;
    QTest::newRow("creation") << "/companies/c1/accounts" << qint64(-1);
    QTest::newRow("respond has no status of its own") << "/companies/c1/support-x/t1/respond" << qint64(-1);
    // The verb is tied to the kind of record: "reverse" counts for a part, as above, but
    // "complete" does not, even though other records have it.
    QTest::newRow("part with another verb") << "/companies/c1/field-service/jobs/j1/parts/p1/complete" << qint64(-1);
    // The last word is a known verb, but no record stands before it.
    QTest::newRow("too short for an action") << "/companies/start" << qint64(-1);
    QTest::newRow("unknown verb") << "/companies/c1/work-orders/w1/explode" << qint64(-1);
}

void TestOfflineSyncHelpers::dedupeWindow()
{
    QFETCH(QString, path);
    QFETCH(qint64, seconds);
    // The function answers with an empty optional when a change is never folded, and -1 stands for
    // that in the table.
    QCOMPARE(offlineSemanticDedupeWindow(path).value_or(-1), seconds);
}

void TestOfflineSyncHelpers::semanticKeys_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // Tells whether both bodies must yield one key, which makes the second change a repeat of the
    // first.
    QTest::addColumn<bool>("same");
    const QString receive = QStringLiteral("/companies/c1/subcontracts/s1/receive");

    QTest::newRow("key order") << "POST" << receive << QByteArray(R"({"a":1,"b":2})") << QByteArray(R"({"b":2,"a":1})")
                               << true;
    // Three fields differ between the bodies: idempotencyKey, expectedUpdatedAt and
    // clientMutationId. They change with each submission, so the key leaves them out. receiptKey
    // and postingKey are equal here because they do count, as the next two rows show.
    QTest::newRow("per-submission keys")
        << "POST" << receive
        << QByteArray(
               R"({"q":1,"receiptKey":"r1","idempotencyKey":"k1","postingKey":"p1","expectedUpdatedAt":"t1","clientMutationId":"c1"})")
        << QByteArray(
               R"({"q":1,"receiptKey":"r1","idempotencyKey":"k2","postingKey":"p1","expectedUpdatedAt":"t2","clientMutationId":"c2"})")
        << true;
    // Each confirmed posting has its own key: only a replay of the same attempt is the same change.
    QTest::newRow("another receipt key") << "POST" << receive << QByteArray(R"({"q":1,"receiptKey":"r1"})")
                                         << QByteArray(R"({"q":1,"receiptKey":"r2"})") << false;
    QTest::newRow("another posting key") << "POST" << receive << QByteArray(R"({"q":1,"postingKey":"p1"})")
                                         << QByteArray(R"({"q":1,"postingKey":"p2"})") << false;
    // The ignored fields are left out at any depth, both in objects inside a list and in nested
    // objects.
    QTest::newRow("per-submission keys deep in lists")
        << "POST" << receive
        << QByteArray(R"({"lines":[{"qty":1,"idempotencyKey":"a"}],"meta":{"clientMutationId":"x"}})")
        << QByteArray(R"({"lines":[{"idempotencyKey":"b","qty":1}],"meta":{"clientMutationId":"y"}})") << true;
    QTest::newRow("posting keys deep in lists")
        << "POST" << receive << QByteArray(R"({"lines":[{"qty":1,"postingKey":"a"}]})")
        << QByteArray(R"({"lines":[{"postingKey":"b","qty":1}]})") << false;
    // Whole and decimal numbers are kept apart, so an equal value written in another way makes
    // another key.
    QTest::newRow("5 and 5.0 differ") << "POST" << receive << QByteArray(R"({"q":5})") << QByteArray(R"({"q":5.0})")
                                      << false;
    QTest::newRow("list order matters") << "POST" << receive << QByteArray(R"({"l":[1,2]})")
                                        << QByteArray(R"({"l":[2,1]})") << false;
    QTest::newRow("path case ignored") << "POST"
                                       << "/companies/c1/SUBCONTRACTS/s1/receive" << QByteArray("{}")
                                       << QByteArray("{}") << true;
}

void TestOfflineSyncHelpers::semanticKeys()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);
    // The first key is made with the fixed lower-case path and only the second uses the row's
    // path, which is what lets the last row compare two spellings.
    const auto a = offlineSemanticMutationKey(method, QStringLiteral("/companies/c1/subcontracts/s1/receive"),
                                              Json::parse(first.toStdString()));
    const auto b = offlineSemanticMutationKey(method, path, Json::parse(second.toStdString()));
    // Both keys must exist before they are compared, since reading an empty optional is undefined.
    QVERIFY(a && b);
    QCOMPARE(*a == *b, same);

    // Changes without a window have no key at all.
    QVERIFY(!offlineSemanticMutationKey(QStringLiteral("PATCH"), QStringLiteral("/companies/c1/work-orders/w1/start"),
                                        Json::object()));
    // The PATCH above has no key because of its method alone, as its path has a window in the
    // table of dedupeWindow. This POST has none because its path has no window.
    QVERIFY(
        !offlineSemanticMutationKey(QStringLiteral("POST"), QStringLiteral("/companies/c1/accounts"), Json::object()));
}

void TestOfflineSyncHelpers::creatingChanges_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("creates");
    QTest::newRow("account") << "POST"
                             << "/companies/c1/accounts" << true;
    QTest::newRow("lower-case method") << "post"
                                       << "/companies/c1/accounts" << true;
    QTest::newRow("account payment") << "POST"
                                     << "/companies/c1/accounts/a1/payments" << true;
    // The last word looks like an action on the quote, but the change makes a new invoice, so it
    // counts as a creation.
    QTest::newRow("quote to invoice") << "POST"
                                      << "/companies/c1/quotes/q1/convert-to-invoice" << true;
    QTest::newRow("bill of materials") << "POST"
                                       << "/companies/c1/products/p1/bom" << true;
    QTest::newRow("costing snapshot") << "POST"
                                      << "/companies/c1/accounting/costing/products/p1/snapshots" << true;
    QTest::newRow("edit") << "PATCH"
                          << "/companies/c1/accounts" << false;
    QTest::newRow("action") << "POST"
                            << "/companies/c1/work-orders/w1/start" << false;
    // The empty segment between the two slashes does not count as an identifier.
    QTest::newRow("payment without account id") << "POST"
                                                << "/companies/c1/accounts//payments" << false;
    QTest::newRow("upper-case path") << "POST"
                                     << "/COMPANIES/C1/ACCOUNTS/A1/COLLECTIONS" << true;
    // Segments are compared whole: "xaccounts" ends in "accounts" but is another word. The next
    // row checks the same at the end of the path, where "pay" is only the start of "payments".
    QTest::newRow("word inside a segment") << "POST"
                                           << "/companies/c1/xaccounts/a1/payments" << false;
    QTest::newRow("part of an alternative") << "POST"
                                            << "/companies/c1/accounts/a1/pay" << false;
    // "collections" and "payments" are each accepted in this place, but the two joined by a bar
    // are not a segment that matches.
    QTest::newRow("alternatives as one text") << "POST"
                                              << "/companies/c1/accounts/a1/collections|payments" << false;
    // The path must end where the pattern ends; a longer one points at something below the payment
    // list.
    QTest::newRow("segment after the pattern") << "POST"
                                               << "/companies/c1/accounts/a1/payments/x" << false;
    QTest::newRow("pattern without leading slash") << "POST"
                                                   << "accounts/a1/payments" << false;
    QTest::newRow("route stop") << "POST"
                                << "/companies/c1/logistics/routes/r1/stops" << true;
    QTest::newRow("stop of another parent") << "POST"
                                            << "/companies/c1/logistics/trips/r1/stops" << false;
}

void TestOfflineSyncHelpers::creatingChanges()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(bool, creates);
    QCOMPARE(offlineMutationLikelyCreatesEntity(method, path), creates);
}

void TestOfflineSyncHelpers::recordTargets_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("laterMethod");
    QTest::addColumn<QString>("later");
    QTest::addColumn<bool>("overlap");
    const QString close = QStringLiteral("/companies/c1/accounting/periods/p1/close");
    QTest::newRow("reopen of the same period") << close << "POST"
                                               << "/companies/c1/accounting/periods/p1/reopen" << true;
    // An edit has no action word at its end, so its whole path names the record, the same one that
    // the close acts on.
    QTest::newRow("edit of the same period") << close << "PATCH"
                                             << "/companies/c1/accounting/periods/p1" << true;
    QTest::newRow("another period") << close << "POST"
                                    << "/companies/c1/accounting/periods/p2/reopen" << false;
    // The list's path is the beginning of the period's path, yet creating a new period does not
    // touch an existing one.
    QTest::newRow("a new period") << close << "POST"
                                  << "/companies/c1/accounting/periods" << false;
    // Outer and inner record overlap in both directions: this row has the order first and the
    // operation later, the next one the reverse.
    QTest::newRow("operation inside the order") << "/companies/c1/work-orders/w1/start"
                                                << "POST"
                                                << "/companies/c1/work-orders/w1/operations/o1/start" << true;
    QTest::newRow("order around the operation") << "/companies/c1/work-orders/w1/operations/o1/start"
                                                << "POST"
                                                << "/companies/c1/work-orders/w1/complete" << true;
    QTest::newRow("part then job completed") << "/companies/c1/field-service/jobs/j1/parts"
                                             << "POST"
                                             << "/companies/c1/field-service/jobs/j1/complete" << true;
    // "w1" is the beginning of "w10" as text. Comparing raw prefixes would take them for one
    // record, so the comparison must respect segment borders.
    QTest::newRow("similar prefix is another record") << "/companies/c1/work-orders/w1/start"
                                                      << "POST"
                                                      << "/companies/c1/work-orders/w10/pause" << false;
}

void TestOfflineSyncHelpers::recordTargets()
{
    QFETCH(QString, earlier);
    QFETCH(QString, laterMethod);
    QFETCH(QString, later);
    QFETCH(bool, overlap);
    // The earlier change is a POST in each row; only the later one varies its method.
    QCOMPARE(offlineTargetsOverlap(offlineRecordTarget(QStringLiteral("POST"), earlier),
                                   offlineRecordTarget(laterMethod, later)),
             overlap);
}

void TestOfflineSyncHelpers::queuedAnswerForCreation()
{
    // The new record has no server identifier yet, so its id is built as "offline:" plus the
    // mutation id, here "offline:korvane-1-2". The body's fields are spread into the data after
    // that id and kept once more, unchanged, under "payload".
    const ApiResult answer = buildOfflineQueuedResult(body(R"({"name":"Ayşe","balance":5})"), QStringLiteral("POST"),
                                                      QStringLiteral("korvane-1-2"),
                                                      QStringLiteral("/companies/c1/accounts"));
    const Json expected = Json::parse(R"({
        "success": true, "statusCode": 202,
        "message": "İnternet bağlantısı yok. İşlem bu bilgisayarda güvenle saklandı ve bağlantı geldiğinde Korvane ile senkronize edilecek.",
        "code": "OFFLINE_QUEUED", "requestId": null, "details": null,
        "data": {"id": "offline:korvane-1-2", "name": "Ayşe", "balance": 5, "offlineQueued": true,
                 "localMutationId": "korvane-1-2", "localEntityId": "offline:korvane-1-2", "method": "POST",
                 "path": "/companies/c1/accounts", "payload": {"name": "Ayşe", "balance": 5}, "_offlinePending": true},
        "requiresLogin": false, "offline": true})");
    // Parsing and dumping the expected text removes its line breaks and blanks, so only content
    // and order are compared.
    QCOMPARE(answer.dump(), expected.dump()); // key order included
}

void TestOfflineSyncHelpers::queuedAnswerForEdit()
{
    // A null body must still give a payload, an empty object. The record already exists, so the
    // answer invents no local identifier for it.
    const ApiResult answer = buildOfflineQueuedResult(nullptr, QStringLiteral("PATCH"), QStringLiteral("m1"),
                                                      QStringLiteral("/companies/c1/accounts/a1"));
    QVERIFY(!answer.data().contains("id"));
    QVERIFY(!answer.data().contains("localEntityId"));
    QCOMPARE_JSON(answer.data()["payload"], Json::object());
    QCOMPARE_JSON(answer.data()["localMutationId"], Json("m1"));
}

void TestOfflineSyncHelpers::queuedAnswerKeepsBodyId()
{
    // An id in the body wins over the generated one and stays the first key. localEntityId is
    // still built from the mutation id, giving "offline:m1" beside "a-9".
    const ApiResult answer = buildOfflineQueuedResult(body(R"({"id":"a-9"})"), QStringLiteral("POST"),
                                                      QStringLiteral("m1"), QStringLiteral("/companies/c1/accounts"));
    QCOMPARE_JSON(answer.data()["id"], Json("a-9"));
    QCOMPARE(answer.data().begin().key(), std::string("id"));
    QCOMPARE_JSON(answer.data()["localEntityId"], Json("offline:m1"));
}

void TestOfflineSyncHelpers::localIdentifiers()
{
    QVERIFY(isOfflineLocalEntityId(QStringLiteral("offline:m1")));
    // The prefix must stand at the very start and in lower case; text that merely mentions such an
    // identifier is not one.
    QVERIFY(!isOfflineLocalEntityId(QStringLiteral("Offline:m1")));
    QVERIFY(!isOfflineLocalEntityId(QStringLiteral("x offline:m1")));

    // Only values are collected, at any depth: the object key "offline:key" is passed over, and so
    // is "x offline:m3", which lacks the prefix at its start.
    const Json value = body(R"({"offline:key":"a","lines":[{"accountId":"offline:m1"},"offline:m2",["x offline:m3"]],
                                "n":5,"ref":"offline:m4"})");
    const std::vector<QString> found = collectOfflineLocalIds(value);
    // The identifiers come in the order they stand in the document, so m4 from the last field
    // follows those in the list.
    QCOMPARE(found, (std::vector<QString>{"offline:m1", "offline:m2", "offline:m4"}));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineSyncHelpers)

} // namespace tst_offlinesynchelpers
#include "tst_offlinesynchelpers.moc"
