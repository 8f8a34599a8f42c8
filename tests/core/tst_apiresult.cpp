/*
 * Checks how server answers and JSON text become ApiResult and Json values, and how requests get
 * their address and idempotency key. parseResponse turns a status, a content type and a body into
 * a result with a fixed key order; dataList, take and isTransientError then work on its parts. The
 * lower readers, parseJson, jsonWholeNumber and textOfUtf8, are tested on raw bytes. The address
 * and key tests build an ApiController over in-memory storage. The key test also swaps the shared
 * clock and must put it back before it ends.
 */
#include "cli/apiCli/apiController.h"
#include "core/clock.h"
#include "core/secureStorage.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QTest>

namespace tst_apiresult {

using namespace korvane;

class TestApiResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseResponse_data();
    void parseResponse();
    void parseResponseKeyOrder();
    void errorResultShape();
    void dataList_data();
    void dataList();
    void dataListCopiesRecords();
    void takeMovesTheValueOut();
    void transient_data();
    void transient();
    void buildUri_data();
    void buildUri();
    void idempotencyKeyShape();
    void wholeNumber_data();
    void wholeNumber();
    void nulByteIsNeverJson_data();
    void nulByteIsNeverJson();
    void textKeepsEveryCharacter_data();
    void textKeepsEveryCharacter();
};

// Each row is one answer and the fields it must lead to. An answer succeeds when its status is in
// the 2xx range and its body does not say success: false. The data column holds JSON text, so
// "null" means the result has no data.
void TestApiResult::parseResponse_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("code"); // "<none>" for none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("data"); // JSON text of `data`

    const QString none = QStringLiteral("<none>");
    // The HTML body cannot be read as JSON. What is left is a 5xx status without a code, which
    // gets SERVER_ERROR and a fixed message.
    QTest::newRow("503 html body") << 503 << QByteArray("text/html") << QByteArray("<html>Bad gateway</html>") << false
                                   << "SERVER_ERROR"
                                   << "Korvane servisinde geçici bir sorun oluştu. Lütfen tekrar deneyin."
                                   << QByteArray("null");
    // The body's false wins over the 200. No code is made up for it: the result simply has none.
    QTest::newRow("200 success false") << 200 << QByteArray("application/json")
                                       << QByteArray(R"({"success":false,"message":"Hayır"})") << false << none
                                       << "Hayır" << QByteArray("null");
    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << true << none << "İşlem başarılı."
                               << QByteArray("null");
    // A body that is not an object has no fields to read, so the whole of it becomes data.
    QTest::newRow("array body under data") << 200 << QByteArray("application/json") << QByteArray("[1,{\"a\":2}]")
                                           << true << none << "İşlem başarılı." << QByteArray("[1,{\"a\":2}]");
    // A 5xx answer that brings its own code keeps both the code and the message. Compare the next
    // row, where an empty code counts as none and the server's "boom" gives way to the fixed text.
    QTest::newRow("500 keeps its code") << 500 << QByteArray("application/json")
                                        << QByteArray(
                                               R"({"success":false,"code":"VALIDATION_ERROR","message":"Alan eksik"})")
                                        << false << "VALIDATION_ERROR"
                                        << "Alan eksik" << QByteArray("null");
    QTest::newRow("500 empty code becomes SERVER_ERROR")
        << 500 << QByteArray("application/json") << QByteArray(R"({"code":"","message":"boom"})") << false
        << "SERVER_ERROR"
        << "Korvane servisinde geçici bir sorun oluştu. Lütfen tekrar deneyin." << QByteArray("null");
    // SERVER_ERROR belongs to the 5xx range. A 400 without a code stays without one and gets the
    // general failure message.
    QTest::newRow("400 without message") << 400 << QByteArray("application/json") << QByteArray("{}") << false << none
                                         << "İşlem tamamlanamadı." << QByteArray("null");
    // Just the boolean false marks a failure. A null here, and the text "false" in the next row,
    // leave the decision to the status.
    QTest::newRow("success null counts as not false")
        << 201 << QByteArray("application/json") << QByteArray(R"({"success":null,"data":{"id":5}})") << true << none
        << "İşlem başarılı." << QByteArray(R"({"id":5})");
    QTest::newRow("success text false is not false")
        << 200 << QByteArray("application/json") << QByteArray(R"({"success":"false"})") << true << none
        << "İşlem başarılı." << QByteArray("null");
    QTest::newRow("utf-8 default for json")
        << 200 << QByteArray("application/json") << QByteArray(R"({"message":"Şirket oluşturuldu"})") << true << none
        << "Şirket oluşturuldu" << QByteArray("null");
    // An unknown charset is read as Latin-1, where the single byte E9 is é. The same byte would be
    // broken UTF-8.
    QTest::newRow("latin-1 for unknown charset")
        << 200 << QByteArray("application/json; charset=x-unknown") << QByteArray("{\"message\":\"caf\xe9\"}") << true
        << none << "café" << QByteArray("null");
    QTest::newRow("explicit latin-1") << 200 << QByteArray("application/json; charset=ISO-8859-1")
                                      << QByteArray("{\"message\":\"caf\xe9\"}") << true << none << "café"
                                      << QByteArray("null");
    // FF and FE do not occur in UTF-8. The body then counts as an empty object, and since the
    // status is 200 the answer is still a success, with the default message.
    QTest::newRow("invalid utf-8 gives empty object")
        << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"\xff\xfe\"}") << true << none
        << "İşlem başarılı." << QByteArray("null");
    // UTF-8 read as it is must accept and refuse what the decoder does.
    const QString unread = QStringLiteral("İşlem başarılı.");
    // EF BB BF is the mark and C5 9E the letter Ş. The mark is dropped in front of the body;
    // inside a text it is a character, as textKeepsEveryCharacter checks.
    QTest::newRow("a byte-order mark before utf-8 is dropped")
        << 200 << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF{\"message\":\"\xC5\x9Eirket\"}") << true
        << none << "Şirket" << QByteArray("null");
    // The charset name is matched without regard to case. The text holds one sequence of four
    // bytes and one of three.
    QTest::newRow("utf-8 named in capitals")
        << 200 << QByteArray("application/json; charset=UTF-8")
        << QByteArray("{\"message\":\"\xF0\x9F\x98\x80 \xE2\x82\xAC\"}") << true << none
        << QString::fromUtf8("\xF0\x9F\x98\x80 \xE2\x82\xAC") << QByteArray("null");
    // C0 AF spells "/" in two bytes although it fits in one. UTF-8 forbids such long forms.
    QTest::newRow("overlong utf-8 gives empty object")
        << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"\xC0\xAF\"}") << true << none << unread
        << QByteArray("null");
    // ED A0 80 would be U+D800, half of a UTF-16 pair, which UTF-8 may not carry.
    QTest::newRow("utf-8 surrogate gives empty object")
        << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"\xED\xA0\x80\"}") << true << none
        << unread << QByteArray("null");
    // F4 90 80 80 would be U+110000, one past the last code point, U+10FFFF.
    QTest::newRow("utf-8 past the last code point gives empty object")
        << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"\xF4\x90\x80\x80\"}") << true << none
        << unread << QByteArray("null");
    // E2 announces three bytes, but the closing quote stands where the third belongs.
    QTest::newRow("a cut utf-8 sequence gives empty object")
        << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"abcdefgh\xE2\x82\"}") << true << none
        << unread << QByteArray("null");
    QTest::newRow("broken json gives empty object")
        << 502 << QByteArray("application/json") << QByteArray("{\"success\":") << false << "SERVER_ERROR"
        << "Korvane servisinde geçici bir sorun oluştu. Lütfen tekrar deneyin." << QByteArray("null");
    // Both fields are numbers here and come out as text, so callers can treat code and message as
    // strings.
    QTest::newRow("numeric code in text form")
        << 400 << QByteArray("application/json") << QByteArray(R"({"code":42,"message":7})") << false << "42"
        << "7" << QByteArray("null");
    // The number keeps its floating kind: it is written back as 5.0, not 5.
    QTest::newRow("scalar body") << 200 << QByteArray("application/json") << QByteArray("5.0") << true << none
                                 << "İşlem başarılı." << QByteArray("5.0");
    // Nesting is limited before a tree is built; the limit is 512 levels.
    const QByteArray deepest = QByteArray(512, '[') + QByteArray(512, ']');
    QTest::newRow("512 levels are read") << 200 << QByteArray("application/json") << deepest << true << none
                                         << "İşlem başarılı." << deepest;
    // One level more than the limit is refused. Unlike broken JSON, which passes as an empty
    // object, this gives a failure with its own code while the status stays 200. The message asks
    // the user to refresh the list, since a change that was sent may have gone through.
    QTest::newRow("513 levels: a server fault, not a success")
        << 200 << QByteArray("application/json") << QByteArray(513, '[') + QByteArray(513, ']') << false
        << "SERVER_ANSWER_UNREADABLE"
        << "Korvane sunucusu yanıt verdi ancak yanıtı okunamadı (sunucu hatası): yanıt çok büyük ya da bozuk. Bir "
           "değişiklik gönderdiyseniz sonucunu listeyi yenileyerek kontrol edin."
        << QByteArray("null");
    // The JSON text starts with an escaped quote and ends with an escaped backslash. A depth count
    // that took \" for the end of the text would see 600 open levels; one that took the last quote
    // for an escaped one would miss the end of the text.
    const QByteArray inText = R"({"data":"\")" + QByteArray(600, '[') + R"(\\"})";
    QTest::newRow("brackets inside a text do not nest")
        << 200 << QByteArray("application/json") << inText << true << none << "İşlem başarılı."
        << QByteArray::fromStdString(Json::parse(inText.toStdString())["data"].dump());
}

void TestApiResult::parseResponse()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QByteArray, data);

    const ApiResult r = ApiController::parseResponse(status, contentType, body);
    QCOMPARE(r.success(), success);
    QCOMPARE(r.statusCode(), status);
    QCOMPARE(r.code() ? QString::fromStdString(*r.code()) : QStringLiteral("<none>"), code);
    QCOMPARE(QString::fromStdString(r.message()), message);
    // Compared as written text, so the order of keys and the form of numbers count too.
    QCOMPARE(QByteArray::fromStdString(r.data().dump()), data);
}

// The body's keys come in another order on purpose. The result puts its own fields in a fixed
// order whatever the server sent, while the nested details keep theirs, b before a. success: false
// and the 401 stay as given, and requiresLogin is added at the end.
void TestApiResult::parseResponseKeyOrder()
{
    const ApiResult r = ApiController::parseResponse(
        401, "application/json",
        R"({"requestId":"r1","details":{"b":1,"a":2},"code":"INVALID_ACCESS_TOKEN","message":"x","success":false})");
    QCOMPARE(QString::fromStdString(r.dump()),
             QStringLiteral(R"({"success":false,"statusCode":401,"message":"x","code":"INVALID_ACCESS_TOKEN",)"
                            R"("requestId":"r1","details":{"b":1,"a":2},"data":null,"requiresLogin":true})"));
}

// A result made on the client has the same layout as a parsed one. Status 0 stands for no HTTP
// answer, and requiresLogin is false.
void TestApiResult::errorResultShape()
{
    const ApiResult r = errorResult("NETWORK_ERROR", "m", 0, "socket closed");
    QCOMPARE(QString::fromStdString(r.dump()),
             QStringLiteral(R"({"success":false,"statusCode":0,"message":"m","code":"NETWORK_ERROR",)"
                            R"("details":"socket closed","data":null,"requiresLogin":false})"));
    // Without a request identifier the key is left out altogether, not set to null.
    QVERIFY(!r.has("requestId"));
}

// A list is taken as it is. In an object the keys are tried in order, the caller's before the
// built-in ones, until one holds a list. Entries that are not objects are dropped.
void TestApiResult::dataList_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("list keeps objects only")
        << QByteArray(R"([{"a":1},2,"x",{"b":2},null])") << QStringList() << QByteArray(R"([{"a":1},{"b":2}])");
    // items is there but holds an object, so the search goes on to rows instead of stopping with
    // nothing.
    QTest::newRow("items not a list, rows is")
        << QByteArray(R"({"items":{"a":1},"rows":[{"r":1}]})") << QStringList() << QByteArray(R"([{"r":1}])");
    QTest::newRow("caller keys first") << QByteArray(R"({"items":[{"i":1}],"lines":[{"l":1}]})") << QStringList{"lines"}
                                       << QByteArray(R"([{"l":1}])");
    // months stands first in the object, yet accounts is returned: the order of the key list
    // decides, not that of the document.
    QTest::newRow("default order") << QByteArray(R"({"months":[{"m":1}],"accounts":[{"a":1}]})") << QStringList()
                                   << QByteArray(R"([{"a":1}])");
    // Values with no list to offer give an empty result and no error, here and in the next two
    // rows.
    QTest::newRow("text") << QByteArray(R"("abc")") << QStringList() << QByteArray("[]");
    QTest::newRow("object without lists") << QByteArray(R"({"total":3})") << QStringList() << QByteArray("[]");
    QTest::newRow("null") << QByteArray("null") << QStringList() << QByteArray("[]");
}

void TestApiResult::dataList()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, expected);
    std::vector<std::string> k;
    for (const QString &key : keys)
        k.push_back(key.toStdString());
    const auto rows = ApiController::dataList(Json::parse(value.toStdString()), k);
    QCOMPARE(QByteArray::fromStdString(Json(rows).dump()), expected);
}

// The rows belong to the caller. Changing a to 2 in the row must leave the 1 inside the result
// alone.
void TestApiResult::dataListCopiesRecords()
{
    const ApiResult r = ApiController::parseResponse(200, "application/json", R"({"data":{"items":[{"a":1}]}})");
    auto rows = ApiController::dataList(r.data());
    rows[0]["a"] = 2;
    QCOMPARE(r.data()["items"][0]["a"].get<int>(), 1);
}

// take changes the result, so it cannot be called on a const one. The full dump is kept from
// before and compared at the end, because a key removed and added again would land at the end and
// show up there.
void TestApiResult::takeMovesTheValueOut()
{
    ApiResult r = ApiController::parseResponse(200, "application/json", R"({"data":{"items":[{"a":1}]},"x":2})");
    const std::string keysBefore = r.toJson().dump();
    const Json data = r.take("data");
    QCOMPARE(data["items"][0]["a"].get<int>(), 1);
    // The key keeps its place (null) until it is set again; setting it restores the same order.
    QVERIFY(r.has("data") && r.data().is_null());
    r.set("data", data);
    QCOMPARE(r.toJson().dump(), keysBefore);
    // An absent key gives null and is not added.
    QVERIFY(r.take("missing").is_null());
    QVERIFY(!r.has("missing"));
}

// A result is worth another try when its status is 429 or in the 5xx range, whatever its code, or
// when its code is one of the few that name a passing trouble.
void TestApiResult::transient_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("transient");
    QTest::newRow("429 any code") << QByteArray(R"({"statusCode":429,"code":"VALIDATION_ERROR"})") << true;
    QTest::newRow("500") << QByteArray(R"({"statusCode":500})") << true;
    // The status may also arrive as text.
    QTest::newRow("503 text status") << QByteArray(R"({"statusCode":"503"})") << true;
    QTest::newRow("timeout status 0") << QByteArray(R"({"statusCode":0,"code":"TIMEOUT"})") << true;
    QTest::newRow("network") << QByteArray(R"({"statusCode":0,"code":"NETWORK_ERROR"})") << true;
    // Two answers with status 409 differ by code alone: a request still in progress may be tried
    // again, a sync conflict may not.
    QTest::newRow("idempotency in progress")
        << QByteArray(R"({"statusCode":409,"code":"IDEMPOTENCY_REQUEST_IN_PROGRESS"})") << true;
    QTest::newRow("409 conflict") << QByteArray(R"({"statusCode":409,"code":"OFFLINE_SYNC_CONFLICT"})") << false;
    // Codes are matched with their case, and a status of 0 is not enough by itself.
    QTest::newRow("lower-case timeout") << QByteArray(R"({"statusCode":0,"code":"timeout"})") << false;
    QTest::newRow("400") << QByteArray(R"({"statusCode":400})") << false;
}

void TestApiResult::transient()
{
    QFETCH(QByteArray, result);
    QFETCH(bool, transient);
    // The result is built straight from the JSON, not through parseResponse, so the text status
    // and the missing code reach the check unchanged.
    QCOMPARE(ApiController::isTransientError(ApiResult(Json::parse(result.toStdString()))), transient);
}

void TestApiResult::buildUri_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("query"); // name, value, name, value…
    QTest::addColumn<QString>("expected");

    const QString root = QStringLiteral("https://api.example.test/api/v1/korvane");
    QTest::newRow("plain path") << "/companies" << QStringList() << root + "/companies";
    QTest::newRow("query in path kept without map") << "/companies?x=1" << QStringList() << root + "/companies?x=1";
    // A map that is not empty replaces the path's whole query, so x=1 is lost and not merged. With
    // an empty map, as in the row above, it stays.
    QTest::newRow("map replaces query in path")
        << "/companies?x=1" << QStringList{"limit", "50"} << root + "/companies?limit=50";
    // Names are encoded like values. A blank becomes %20 and not a plus sign, & and = inside a
    // value are escaped so they cannot split it, and ş turns into its two UTF-8 bytes, C5 9F.
    QTest::newRow("values encoded") << "/search" << QStringList{"q", "a&b=c d", "ş", "ğ"}
                                    << root + "/search?q=a%26b%3Dc%20d&%C5%9F=%C4%9F";
}

void TestApiResult::buildUri()
{
    QFETCH(QString, path);
    QFETCH(QStringList, query);
    QFETCH(QString, expected);
    // Declared before the controller that is given it, so it is destroyed later.
    InMemorySecureStorage storage;
    ApiController api(storage, QStringLiteral("https://api.example.test/api/v1/korvane"));
    QueryMap map;
    // Walks the flat list two at a time: the even place is the name, the odd one its value.
    for (qsizetype i = 0; i + 1 < query.size(); i += 2)
        map.emplace_back(query[i], query[i + 1]);
    // Compared in fully encoded form, since QUrl's default text would turn %C5%9F back into ş and
    // hide a missing encoding.
    QCOMPARE(api.buildUri(path, map).toString(QUrl::FullyEncoded), expected);
}

void TestApiResult::idempotencyKeyShape()
{
    InMemorySecureStorage storage;
    ApiController api(storage, QStringLiteral("https://api.example.test/api/v1/korvane"));
    // A clock that stands still makes the time part known: 1700000000123 milliseconds appear in
    // the key as 1700000000123000, in microseconds.
    FixedClock clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC));
    Clock::setInstance(&clock);
    const QString a = api.createIdempotencyKey();
    const QString b = api.createIdempotencyKey();
    // Put back before the first check. A failing QVERIFY returns from the function at once, and
    // the shared pointer would be left aimed at a local clock that is gone.
    Clock::setInstance(nullptr);
    static const QRegularExpression shape(QStringLiteral("^korvane-1700000000123000-(\\d{1,9})$"));
    const auto m = shape.match(a);
    QVERIFY2(m.hasMatch(), qPrintable(a));
    // Nine digits would allow 999999999; the last part must stay below that.
    QVERIFY(m.captured(1).toLongLong() <= 999'999'998);
    // Both keys were made at the same frozen moment, so the difference has to come from the last
    // part.
    QVERIFY(a != b);
}

// Whole numbers are accepted as JSON integers or as text. A JSON float is refused by its kind, so
// 57.0 gives none although its value is whole.
void TestApiResult::wholeNumber_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qlonglong>("expected"); // -1: none
    QTest::newRow("integer") << QByteArray("57") << 57LL;
    QTest::newRow("float, even whole") << QByteArray("57.0") << -1LL;
    QTest::newRow("text") << QByteArray("\"401\"") << 401LL;
    QTest::newRow("fraction") << QByteArray("57.5") << -1LL;
    QTest::newRow("text with fraction") << QByteArray("\"4.5\"") << -1LL;
    // 1e300 is far outside the range of long long, so it must be turned down and not converted.
    QTest::newRow("huge float") << QByteArray("1e300") << -1LL;
    QTest::newRow("null") << QByteArray("null") << -1LL;
    QTest::newRow("word") << QByteArray("\"elli\"") << -1LL;
}

void TestApiResult::wholeNumber()
{
    QFETCH(QByteArray, json);
    QFETCH(qlonglong, expected);
    const std::optional<Json> value = parseJson(json);
    // Must come before the value is used: reading an empty optional is undefined.
    QVERIFY(value);
    const std::optional<long long> number = jsonWholeNumber(*value);
    // -1 stands for no number, so this table cannot hold a real -1. In the other branch a missing
    // number turns into -999 and fails the comparison.
    if (expected == -1)
        QVERIFY(!number);
    else
        QCOMPARE(number.value_or(-999), expected);
}

// Every byte of a literal, the NULs in it too.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the NUL the compiler puts at the end, so N - 1 drops that one and keeps those
    // written in the literal. Built without a length, "[1]\0" would shrink to "[1]" and the test
    // would prove nothing.
    return QByteArray(literal, qsizetype(N - 1));
}

void TestApiResult::nulByteIsNeverJson_data()
{
    QTest::addColumn<QByteArray>("body");
    // The part before the NUL is a complete success answer with an id, so a reader that stopped
    // there would report it as whole.
    QTest::newRow("after a whole object") << bytesOf("{\"success\":true,\"data\":{\"id\":\"a1\"}}\0{\"x\":");
    QTest::newRow("after a whole array") << bytesOf("[1]\0");
    QTest::newRow("inside a string") << bytesOf("{\"data\":\"a\0b\"}");
    QTest::newRow("at the start") << bytesOf("\0{}");
}

// The parser stops at a NUL byte and would take the text before it as the whole answer: a text
// holding one is unreadable, for the one reader and for the client's answers alike.
void TestApiResult::nulByteIsNeverJson()
{
    QFETCH(QByteArray, body);
    QVERIFY(!parseJson(body));
    const ApiResult answer = ApiController::parseResponse(200, "application/json", body);
    // The client's answer may hold null or something empty, but nothing from the text before the
    // NUL may show up as data.
    QVERIFY(answer.data().is_null() || answer.data().empty());
}

// U+FEFF is EF BB BF in UTF-8. Wherever it stands, each one must come out as one character of the
// text.
void TestApiResult::textKeepsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("text");
    const QString mark(QChar(0xFEFF));
    QTest::newRow("a name beginning with U+FEFF")
        << QByteArray("\xEF\xBB\xBF\xC3\x96n Ek Cari") << mark + QStringLiteral("Ön Ek Cari");
    QTest::newRow("two of them") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << mark + mark + QStringLiteral("x");
    QTest::newRow("the mark alone") << QByteArray("\xEF\xBB\xBF") << mark;
    QTest::newRow("the mark inside") << QByteArray("a\xEF\xBB\xBF") << QStringLiteral("a") + mark;
    // The literal is split because a hex escape takes in all hex digits that follow: "\xB0ade"
    // would be read as one number, too large for a char.
    QTest::newRow("no mark") << QByteArray("\xC4\xB0"
                                           "ade")
                             << QStringLiteral("İade");
    QTest::newRow("empty") << QByteArray() << QString();
    // Not UTF-8: each bad sequence a replacement character, as Qt reads it.
    QTest::newRow("the mark, then a bad byte")
        << QByteArray("\xEF\xBB\xBF\xFFx") << mark + QChar(0xFFFD) + QStringLiteral("x");
    // Here the expected text comes from Qt itself, since how many replacement characters a cut
    // sequence gives is up to its decoder.
    QTest::newRow("the mark cut short") << QByteArray("\xEF\xBBx") << QString::fromUtf8("\xEF\xBBx");
}

// Every JSON text and stored column is read by one conversion that keeps a leading U+FEFF, which
// Qt's own readers take for a byte order mark and drop.
void TestApiResult::textKeepsEveryCharacter()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, text);
    QCOMPARE(textOfUtf8(utf8), text);
    // The std::string route must agree with the QByteArray one, bad bytes included.
    QCOMPARE(toQString(utf8.toStdString()), text);
    // A value read from an answer comes out as it went in.
    if (!text.contains(QChar(0xFFFD))) {
        // Writing a Json string that is not valid UTF-8 throws, so the rows whose text holds a
        // replacement character skip this round trip.
        const std::optional<Json> value = parseJson(QByteArray::fromStdString(Json(utf8.toStdString()).dump()));
        QVERIFY(value);
        // Compared as bytes, so a mark dropped on the way in or out shows up as three missing
        // bytes.
        QCOMPARE(toQString(jsonText(*value)).toUtf8(), utf8);
    }
}

KORVANE_TEST_GUILESS_MAIN(TestApiResult)

} // namespace tst_apiresult
#include "tst_apiresult.moc"
