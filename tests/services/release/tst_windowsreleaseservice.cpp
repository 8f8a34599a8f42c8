// The release check and the verified download, against real local servers (HTTPS for downloads).
#include "services/release/windowsReleaseService.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"
#include "support/testTlsServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace tst_windowsreleaseservice {

using namespace korvane;
using namespace korvane::test;

namespace {

// Kept as bytes to be compared with the recorded raw path; the server's routes take it as a
// QString.
const QByteArray kLatestPath = "/api/v1/client-releases/windows/latest";
const QString kDownloadPath = QStringLiteral("/api/v1/client-releases/windows/rel-7/download");

// The content differs from run to run, so tests work out the expected digest from the bytes they
// sent. The buffer starts uninitialized, and the loop sets each byte to a value from 0 to 255.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString sha256Hex(const QByteArray &bytes)
{
    // toHex gives lower-case digits, 64 of them for SHA-256, which is the form the service's
    // digest is compared in.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A body without Content-Length, so only the bytes themselves tell the size.
ScriptedAnswer chunkedAnswer(const QByteArray &body)
{
    // The framed body and the header below belong together: without the header a client would take
    // the chunk sizes for content.
    ScriptedAnswer answer = rawAnswer(200, chunkedBody(body), "application/zip");
    answer.headers.emplaceBack("Transfer-Encoding", "chunked");
    return answer;
}

// Wraps the data as {"success": true, "data": ...}. Tests for refused envelopes start from this
// valid one and spoil a single part.
Json releaseEnvelope(Json data)
{
    Json body = Json::object();
    body["success"] = true;
    body["data"] = std::move(data);
    return body;
}

// A plain server for release checks and a service pointed at it.
struct CheckFixture
{
    // Declared before the service, so it is destroyed after it: members go in reverse order, and
    // the service never outlives the server it points at.
    TestHttpServer server;
    std::unique_ptr<WindowsReleaseService> service;

    // The default build "0" does not count as an installed build, so the service falls back to its
    // built-in version and build.
    explicit CheckFixture(QString packageBuild = QStringLiteral("0"))
    {
        if (!server.listen())
            qFatal("test server did not start");
        WindowsReleaseServiceSetup setup;
        // The root ends in the product segment while the route under test does not, so each check
        // also passes through the dropping of that segment.
        setup.apiRoot = server.baseUrl() + QStringLiteral("/api/v1/korvane");
        setup.packageBuild = std::move(packageBuild);
        // Short, so that the test whose answer never comes ends in under half a second of waiting.
        setup.checkLimit = std::chrono::milliseconds(400);
        service = std::make_unique<WindowsReleaseService>(std::move(setup));
    }
};

// An HTTPS server with the test certificate and a service that trusts its CA.
struct DownloadFixture
{
    // The server and the folder come before the service, so both still exist while the service is
    // being destroyed.
    TestTlsServer tls;
    QTemporaryDir dir;
    std::unique_ptr<WindowsReleaseService> service;

    explicit DownloadFixture(bool trustTestCa = true)
    {
        if (!tls.listen() || !dir.isValid())
            qFatal("test TLS server did not start");
        WindowsReleaseServiceSetup setup;
        setup.apiRoot = tls.baseUrl() + QStringLiteral("/api/v1/korvane");
        // Without this the client has no reason to accept the test certificate, and the handshake
        // fails. One test relies on that.
        if (trustTestCa)
            setup.extraCaCertificates = TestTlsServer::testCaCertificates();
        // Two separate limits: 500 ms for the answer's headers, then 300 ms for a silence within
        // the body. The answers in downloadLimits_data are chosen to overrun one or the other.
        setup.headersLimit = std::chrono::milliseconds(500);
        setup.idleLimit = std::chrono::milliseconds(300);
        service = std::make_unique<WindowsReleaseService>(std::move(setup));
    }
    QUrl address() const { return QUrl(tls.baseUrl() + kDownloadPath); }
    QString file() const { return dir.filePath(QStringLiteral("release.zip")); }
    // Runs one download to its end. An empty expectedSize means that the caller knows no size,
    // which leaves the size checks off.
    ReleaseDownloadResult download(std::optional<qint64> expectedSize)
    {
        return awaitTask(service->_downloadRelease(address(), file(), expectedSize));
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row, so the two names must stay in step.
class TestWindowsReleaseService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedVersionFallsBack_data();
    void installedVersionFallsBack();
    void versionRootDropsProductSegment_data();
    void versionRootDropsProductSegment();
    void releaseUriEncodesQueryValues();

    void checkSendsPlainGetWithFallbackVersion();
    void checkReadsStrictEnvelope_data();
    void checkReadsStrictEnvelope();
    void checkGivesUpAfterItsLimit();
    void releaseRecordReadsStrictly();

    void normalizeSha256_data();
    void normalizeSha256();
    void trustedDownloadUrl_data();
    void trustedDownloadUrl();

    void downloadStreamsAndHashesOverTls();
    void downloadRefusesRedirect();
    void downloadSizeChecks_data();
    void downloadSizeChecks();
    void downloadLimits_data();
    void downloadLimits();
    void downloadRefusesUntrustedCertificate();
};

void TestWindowsReleaseService::installedVersionFallsBack_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("expectedVersion");
    QTest::addColumn<qint64>("expectedBuild");

    QTest::newRow("package info used") << "11.2.0"
                                       << "42"
                                       << "11.2.0" << qint64(42);
    QTest::newRow("blanks trimmed") << " 11.2.0 "
                                    << " 42 "
                                    << "11.2.0" << qint64(42);
    // Version and build fall back as a pair: the usable build 42 is dropped along with the blank
    // version, giving 10.5.0 and 15 rather than a mix of both sources.
    QTest::newRow("empty version") << "  "
                                   << "42"
                                   << "10.5.0" << qint64(15);
    // A build has to be above zero: 0 and the -4 below both lead to the fallback, even with a good
    // version beside them.
    QTest::newRow("build 0") << "11.2.0"
                             << "0"
                             << "10.5.0" << qint64(15);
    QTest::newRow("negative build") << "11.2.0"
                                    << "-4"
                                    << "10.5.0" << qint64(15);
    // The whole text must be a number; the leading 12 is not taken on its own.
    QTest::newRow("build not a number") << "11.2.0"
                                        << "12a"
                                        << "10.5.0" << qint64(15);
    QTest::newRow("build empty") << "11.2.0"
                                 << ""
                                 << "10.5.0" << qint64(15);
}

void TestWindowsReleaseService::installedVersionFallsBack()
{
    QFETCH(QString, version);
    QFETCH(QString, build);
    WindowsReleaseServiceSetup setup;
    setup.packageVersion = version;
    setup.packageBuild = build;
    // No API root is set, because the installed version comes from the package fields alone.
    WindowsReleaseService service(std::move(setup));
    const WindowsInstalledVersion installed = awaitTask(service.installedVersion());
    QTEST(installed.version, "expectedVersion");
    QTEST(installed.build, "expectedBuild");
}

void TestWindowsReleaseService::versionRootDropsProductSegment_data()
{
    QTest::addColumn<QString>("apiRoot");
    QTest::addColumn<QString>("expected");

    QTest::newRow("product word") << "https://api.example.com/api/v1/korvane"
                                  << "https://api.example.com/api/v1";
    QTest::newRow("capitals") << "https://api.example.com/api/v1/KORVANE"
                              << "https://api.example.com/api/v1";
    // The trailing slash adds an empty last segment, which must not hide the product word before
    // it.
    QTest::newRow("capitalised, trailing slash") << "https://api.example.com/api/v1/Korvane/"
                                                 << "https://api.example.com/api/v1";
    // Empty segments disappear, so //api//v1 becomes /api/v1.
    QTest::newRow("empty segments") << "https://api.example.com//api//v1/korvane"
                                    << "https://api.example.com/api/v1";
    // The last segment goes only when it is the product word. Cutting it blindly would lose v1
    // here.
    QTest::newRow("no product word") << "https://api.example.com/api/v1"
                                     << "https://api.example.com/api/v1";
    QTest::newRow("query and fragment dropped") << "https://api.example.com/api/v1/korvane?x=1#f"
                                                << "https://api.example.com/api/v1";
    // The port has to survive, since the local test servers are reached through it.
    QTest::newRow("local port kept") << "http://127.0.0.1:8123/api/v1/korvane"
                                     << "http://127.0.0.1:8123/api/v1";
}

void TestWindowsReleaseService::versionRootDropsProductSegment()
{
    QFETCH(QString, apiRoot);
    QTEST(WindowsReleaseService::_apiV1Root(apiRoot).toString(), "expected");
}

void TestWindowsReleaseService::releaseUriEncodesQueryValues()
{
    const QString root = QStringLiteral("https://api.example.com/api/v1/korvane");
    // The text is compared whole, so the order of the query counts too: version first, then build.
    QCOMPARE(WindowsReleaseService::latestReleaseUri(root, 15, QStringLiteral("10.5.0")).toString(QUrl::FullyEncoded),
             QStringLiteral("https://api.example.com/api/v1/client-releases/windows/latest"
                            "?currentVersion=10.5.0&currentBuild=15"));
    // The version holds characters with a meaning in a query. The blank becomes %20, & becomes
    // %26, = becomes %3D and ü becomes its two UTF-8 bytes, %C3%BC. Left as it is, the & would end
    // the version at "1.0 beta" and begin a parameter named x.
    QCOMPARE(WindowsReleaseService::latestReleaseUri(root, 3, QStringLiteral("1.0 beta&x=ü")).query(QUrl::FullyEncoded),
             QStringLiteral("currentVersion=1.0%20beta%26x%3D%C3%BC&currentBuild=3"));
}

void TestWindowsReleaseService::checkSendsPlainGetWithFallbackVersion()
{
    CheckFixture f; // build 0 in the package information: the fallback version goes out
    f.server.on("GET", QString::fromLatin1(kLatestPath),
                jsonAnswer(200, releaseEnvelope({{"updateAvailable", false}})));

    const auto result = awaitTask(f.service->checkLatest());
    QVERIFY(result);
    QCOMPARE(result->updateAvailable, false);

    // The size is checked before the first entry is read; QCOMPARE leaves the test on a mismatch,
    // so sent[0] is there.
    const QList<RecordedRequest> sent = f.server.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].rawPath, kLatestPath);
    QCOMPARE(sent[0].rawQuery, QByteArray("currentVersion=10.5.0&currentBuild=15"));
    QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
    // The check goes out without credentials or client headers. The name is passed as the message,
    // so a failure tells which header was found.
    for (const char *name : {"Authorization", "Idempotency-Key", "X-Korvane-Client", "X-Korvane-Offline-Mutation-Id",
                             "X-Korvane-Device-Id"})
        QVERIFY2(!sent[0].hasHeader(name), name);
}

void TestWindowsReleaseService::checkReadsStrictEnvelope_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<bool>("hasResult");
    QTest::addColumn<bool>("updateAvailable");
    QTest::addColumn<QString>("latestId"); // "-" when no release object

    Json latest = {{"id", "rel-7"}, {"version", "10.6.0"}, {"build", 16}};
    Json offered = {{"updateAvailable", true}, {"latest", latest}};

    QTest::newRow("offer") << jsonAnswer(200, releaseEnvelope(offered)) << true << true << "rel-7";
    QTest::newRow("no update") << jsonAnswer(200, releaseEnvelope({{"updateAvailable", false}})) << true << false
                               << "-";
    // A release that is text instead of an object is ignored, but the flag beside it still counts:
    // the result says that there is an update and carries no release.
    QTest::newRow("update without release object")
        << jsonAnswer(200, releaseEnvelope({{"updateAvailable", true}, {"latest", "rel-7"}})) << true << true << "-";
    // Only a real boolean switches the flag on. The text "true" reads as false, and the envelope
    // is still accepted.
    QTest::newRow("updateAvailable as text")
        << jsonAnswer(200, releaseEnvelope({{"updateAvailable", "true"}})) << true << false << "-";

    // From here on the envelope itself is refused, so the check gives no result at all, which is
    // different from a result saying there is no update.
    Json textSuccess = releaseEnvelope(offered);
    textSuccess["success"] = "true";
    QTest::newRow("success as text is not a release") << jsonAnswer(200, textSuccess) << false << false << "-";
    Json failed = releaseEnvelope(offered);
    failed["success"] = false;
    QTest::newRow("success false") << jsonAnswer(200, failed) << false << false << "-";
    // The offer is valid but sits one level too deep; the list is not searched for it.
    QTest::newRow("data is a list") << jsonAnswer(200, releaseEnvelope(Json::array({offered}))) << false << false
                                    << "-";
    QTest::newRow("body is a list") << jsonAnswer(200, Json::array({releaseEnvelope(offered)})) << false << false
                                    << "-";
    QTest::newRow("not json") << rawAnswer(200, "<html>", "text/html") << false << false << "-";
    // The body is the same as in the accepted offer, so the status alone makes the difference: 201
    // is refused just like 503.
    QTest::newRow("status 201") << jsonAnswer(201, releaseEnvelope(offered)) << false << false << "-";
    QTest::newRow("server error") << jsonAnswer(503, releaseEnvelope(offered)) << false << false << "-";
    ScriptedAnswer dropped;
    dropped.dropBeforeAnswer = true;
    QTest::newRow("connection dropped") << dropped << false << false << "-";
}

void TestWindowsReleaseService::checkReadsStrictEnvelope()
{
    QFETCH(ScriptedAnswer, answer);
    CheckFixture f(QStringLiteral("15"));
    f.server.on("GET", QString::fromLatin1(kLatestPath), answer);

    const auto result = awaitTask(f.service->checkLatest());
    QTEST(result.has_value(), "hasResult");
    // For rows without a result the two remaining columns are only placeholders, and there is
    // nothing to compare them with.
    if (!result)
        return;
    QTEST(result->updateAvailable, "updateAvailable");
    // The dash stands for a missing release, which keeps it apart from a release whose id is
    // empty.
    QTEST(result->latest ? result->latest->id : QStringLiteral("-"), "latestId");
}

void TestWindowsReleaseService::checkGivesUpAfterItsLimit()
{
    CheckFixture f;
    // The answer never comes: the check ends only by its own limit.
    ScriptedAnswer slow = jsonAnswer(200, releaseEnvelope({{"updateAvailable", true}}));
    // Nothing in this test releases the tag, so the answer stays held while the fixture's limit of
    // 400 ms runs out.
    slow.holdTag = QStringLiteral("never");
    f.server.on("GET", QString::fromLatin1(kLatestPath), slow);

    // Running out of time gives an empty result, the same as a refused answer.
    QVERIFY(!awaitTask(f.service->checkLatest()));
}

void TestWindowsReleaseService::releaseRecordReadsStrictly()
{
    // Numbers are accepted where text is expected, so 42 becomes "42" and 10.6 becomes "10.6". A
    // build may come as digits in text. The digest keeps its capitals and its wrong length here,
    // as checking it is left to _normalizeSha256.
    const WindowsReleaseInfo numeric = WindowsReleaseInfo::fromJson(
        {{"id", 42}, {"version", 10.6}, {"build", "15"}, {"required", true}, {"sizeBytes", 2048}, {"sha256", "AB"}});
    QCOMPARE(numeric.id, QStringLiteral("42"));
    QCOMPARE(numeric.version, QStringLiteral("10.6"));
    QCOMPARE(numeric.build, 15);
    QCOMPARE(numeric.required, true);
    QCOMPARE(numeric.sizeBytes, std::optional<qint64>(2048));
    QCOMPARE(numeric.sha256, std::optional<QString>(QStringLiteral("AB")));

    // Values of the wrong kind become defaults instead of failing the record: "12a" gives build 0
    // and the text "true" gives false. 1e6 is a floating-point literal, so it gives no size
    // although its value is whole. Null and absent optional fields both end up empty.
    const WindowsReleaseInfo loose = WindowsReleaseInfo::fromJson(
        {{"build", "12a"}, {"required", "true"}, {"sizeBytes", 1e6}, {"sha256", nullptr}, {"releaseNotes", nullptr}});
    QCOMPARE(loose.id, QString());
    QCOMPARE(loose.build, 0);
    QCOMPARE(loose.required, false);
    QCOMPARE(loose.sizeBytes, std::nullopt);
    QCOMPARE(loose.sha256, std::nullopt);
    QCOMPARE(loose.downloadUrl, std::nullopt);
    QCOMPARE(loose.releaseNotes, QString());

    // The number's type decides, not its value: 15.0 is floating point and gives 0, while the
    // integer 15 is kept.
    QCOMPARE(WindowsReleaseInfo::fromJson({{"build", 15.0}}).build, 0);
    QCOMPARE(WindowsReleaseInfo::fromJson({{"build", 15}}).build, 15);
}

void TestWindowsReleaseService::normalizeSha256_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("expected");

    const QString digest(64, u'a');
    // The first part has 22 characters and 42 follow, so the digest has exactly 64 and mixes both
    // cases.
    const QString mixed = QStringLiteral("0123456789ABCDEFabcdef") + QString(42, u'F');
    QTest::newRow("lower case") << std::optional<QString>(digest) << std::optional<QString>(digest);
    // Blanks and tabs around the digest are removed and its letters lowered, so it can be compared
    // directly with a computed digest.
    QTest::newRow("upper case with blanks")
        << std::optional<QString>(QStringLiteral("  ") + mixed + QStringLiteral("\t"))
        << std::optional<QString>(mixed.toLower());
    QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
    // A prefix is not stripped; the whole text is refused even though a valid digest follows it.
    QTest::newRow("prefix") << std::optional<QString>(QStringLiteral("sha256:") + digest) << std::optional<QString>();
    // The blank makes 65 characters. Removing it would leave a valid digest, so this row shows
    // that only the outer blanks are trimmed.
    QTest::newRow("inner blank") << std::optional<QString>(digest.left(32) + u' ' + digest.mid(32))
                                 << std::optional<QString>();
    QTest::newRow("63 digits") << std::optional<QString>(digest.left(63)) << std::optional<QString>();
    QTest::newRow("65 digits") << std::optional<QString>(digest + u'a') << std::optional<QString>();
    // The length is right and only the characters are wrong, so a check of the length alone would
    // let this through.
    QTest::newRow("not hex") << std::optional<QString>(QString(64, u'g')) << std::optional<QString>();
}

void TestWindowsReleaseService::normalizeSha256()
{
    QFETCH(std::optional<QString>, text);
    QTEST(WindowsReleaseService::_normalizeSha256(text), "expected");
}

void TestWindowsReleaseService::trustedDownloadUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trusted");

    const QString good = QStringLiteral("https://api.example.com/api/v1/client-releases/windows/rel-7/download");
    QTest::newRow("release download") << good << true;
    QTest::newRow("blanks around") << u' ' + good + u' ' << true;
    QTest::newRow("upper-case scheme, host and path")
        << "HTTPS://API.EXAMPLE.COM/API/V1/CLIENT-RELEASES/WINDOWS/REL-7/DOWNLOAD" << true;
    // The port and the query play no part in the comparison: the API root has neither, and the
    // address is still accepted.
    QTest::newRow("other port and a query")
        << "https://api.example.com:8443/api/v1/client-releases/windows/r/download?t=1" << true;
    QTest::newRow("http scheme") << "http://api.example.com/api/v1/client-releases/windows/rel-7/download" << false;
    QTest::newRow("user information") << "https://user:pw@api.example.com/api/v1/client-releases/windows/r/download"
                                      << false;
    // The user information is empty but its @ is there. Looking only for a non-empty user name
    // would miss this form.
    QTest::newRow("empty user information")
        << "https://@api.example.com/api/v1/client-releases/windows/r/download" << false;
    QTest::newRow("another host") << "https://cdn.example.net/api/v1/client-releases/windows/rel-7/download" << false;
    // The host begins with the API's host but goes on after it, so the two must be compared whole
    // and not by their beginning.
    QTest::newRow("host as suffix") << "https://api.example.com.evil.net/api/v1/client-releases/windows/r/download"
                                    << false;
    QTest::newRow("path outside releases") << "https://api.example.com/api/v1/other/windows/rel-7/download" << false;
    // One more slash is enough for a refusal, since the path has to end in download itself.
    QTest::newRow("path goes on after download") << good + u'/' << false;
    QTest::newRow("path does not end in download")
        << "https://api.example.com/api/v1/client-releases/windows/rel-7" << false;
    // As written, the path starts and ends correctly. Resolved, the two dot segments remove
    // windows and client-releases, which leaves /api/v1/x/download, outside the releases.
    QTest::newRow("dot segments") << "https://api.example.com/api/v1/client-releases/windows/../../x/download" << false;
    // %2e is an encoded dot, so these are the same segments in another spelling, in small and
    // capital letters.
    QTest::newRow("encoded dot segments")
        << "https://api.example.com/api/v1/client-releases/windows/%2e%2e/%2E%2E/x/download" << false;
    QTest::newRow("no scheme") << "api.example.com/api/v1/client-releases/windows/rel-7/download" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWindowsReleaseService::trustedDownloadUrl()
{
    QFETCH(QString, url);
    QTEST(WindowsReleaseService::isTrustedDownloadUrl(QStringLiteral("https://api.example.com/api/v1/korvane"), url),
          "trusted");
}

void TestWindowsReleaseService::downloadStreamsAndHashesOverTls()
{
    DownloadFixture f;
    // 700 KiB is 716800 bytes, and a TLS record carries at most 16384, so the body needs at least
    // 44 records. The file and the digest must therefore be put together from many pieces.
    const QByteArray body = randomBytes(700 * 1024);
    f.tls.http().on("GET", kDownloadPath, rawAnswer(200, body, "application/zip"));

    const ReleaseDownloadResult result = f.download(body.size());
    QCOMPARE(result.error, QString());
    QCOMPARE(result.sha256, std::optional<QString>(sha256Hex(body)));
    // Read back as soon as the download has returned, so by then its data must have reached the
    // file in full and in order.
    QFile written(f.file());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), body);

    QCOMPARE(f.tls.encryptedConnectionCount(), 1);
    // value(0) gives an empty request if none was recorded, so the comparison below fails cleanly
    // instead of reading past the list's end.
    const RecordedRequest sent = f.tls.http().requests().value(0);
    QCOMPARE(sent.header("Accept"), QByteArray("application/zip, application/octet-stream"));
    QVERIFY(!sent.hasHeader("Authorization"));
}

void TestWindowsReleaseService::downloadRefusesRedirect()
{
    DownloadFixture f;
    ScriptedAnswer redirect = rawAnswer(302, {});
    // The target is on the same server, with the same certificate, so a client that followed it
    // would meet no other obstacle.
    redirect.headers.emplaceBack("Location", (f.tls.baseUrl() + QStringLiteral("/elsewhere/release.zip")).toUtf8());
    f.tls.http().on("GET", kDownloadPath, redirect);
    // This route answers with success, so following the redirect would show up both in the result
    // and in the count of requests.
    f.tls.http().on("GET", QStringLiteral("/elsewhere/**"), rawAnswer(200, "zip", "application/zip"));

    const ReleaseDownloadResult result = f.download(3);
    QCOMPARE(result.sha256, std::nullopt);
    QCOMPARE(result.error, QStringLiteral("Release indirme HTTP 302"));
    flushEvents(); // the download is over: the other address was never asked
    QCOMPARE(f.tls.http().countTo("*", QStringLiteral("/elsewhere/**")), 0);
    QCOMPARE(f.tls.http().requests().size(), 1);
}

void TestWindowsReleaseService::downloadSizeChecks_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<std::optional<qint64>>("expectedSize");
    QTest::addColumn<QString>("error");    // "" for success
    QTest::addColumn<bool>("fileWritten"); // whether the destination exists afterwards

    // 102401 bytes, one more than 100 KiB, so the body does not end on an even block, and the rows
    // below can go one byte over or under it.
    const QByteArray body = randomBytes(100 * 1024 + 1);
    const qint64 size = body.size();
    using Size = std::optional<qint64>;
    QTest::newRow("exact, no length declared") << chunkedAnswer(body) << Size(size) << "" << true;
    // Without a declared length the surplus shows only once 102402 bytes have come in. The
    // destination has been created by then and is still there after the failure.
    QTest::newRow("one byte too many") << chunkedAnswer(body + 'x') << Size(size) << "Release beklenen boyutu aştı."
                                       << true;
    // Being short can be known only at the end of the body, after 102400 bytes have been received,
    // so here too a file remains.
    QTest::newRow("one byte too few") << chunkedAnswer(body.chopped(1)) << Size(size)
                                      << "Release dosya boyutu beklenen değerle uyuşmuyor." << true;
    // The declared length is compared as soon as the headers are in, 102400 against 102401, so the
    // download stops before it creates the destination.
    QTest::newRow("declared length differs") << rawAnswer(200, body.chopped(1), "application/zip") << Size(size)
                                             << "Release Content-Length beklenen boyutla uyuşmuyor." << false;
    // The same short body that failed above passes here: zero means that the size is unknown, not
    // that the release must be empty.
    QTest::newRow("size 0 switches checks off") << chunkedAnswer(body.chopped(1)) << Size(0) << "" << true;
    QTest::newRow("negative size switches checks off")
        << rawAnswer(200, body, "application/zip") << Size(-1) << "" << true;
    QTest::newRow("no size switches checks off")
        << rawAnswer(200, body + 'x', "application/zip") << Size() << "" << true;
    // With no size to hold it against, an empty body is a success: the file exists with no bytes
    // in it, and the digest is that of empty input.
    QTest::newRow("empty release") << rawAnswer(200, {}, "application/zip") << Size() << "" << true;
}

void TestWindowsReleaseService::downloadSizeChecks()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(std::optional<qint64>, expectedSize);
    QFETCH(QString, error);
    DownloadFixture f;
    f.tls.http().on("GET", kDownloadPath, answer);

    const ReleaseDownloadResult result = f.download(expectedSize);
    QCOMPARE(result.error, error);
    // Digest and error exclude each other: a result has a digest exactly when its error text is
    // empty.
    QCOMPARE(result.sha256.has_value(), error.isEmpty());
    QTEST(QFileInfo::exists(f.file()), "fileWritten");
    // After a failure the destination may hold part of a body, so only its presence was checked,
    // not its content.
    if (!result.sha256)
        return;
    QFile written(f.file());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The digest is compared with what lies on disk, not with the body sent, so the rows with a
    // shortened or lengthened body need no expected value of their own.
    QCOMPARE(*result.sha256, sha256Hex(written.readAll()));
}

void TestWindowsReleaseService::downloadLimits_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QString>("errorStart");

    // The held answer sends no headers, so the limit of 500 ms ends this download, and the error
    // names the missing answer.
    ScriptedAnswer held = rawAnswer(200, "zip", "application/zip");
    held.holdTag = QStringLiteral("never");
    QTest::newRow("no headers in time") << held << "Release indirme zaman aşımı: yanıt";
    ScriptedAnswer trickle = rawAnswer(200, "zip-bytes", "application/zip");
    // The pause of 1500 ms is five times the idle limit of 300 ms, so the silence ends the
    // download before the next piece arrives.
    trickle.trickleIntervalMs = 1500;
    QTest::newRow("body goes silent") << trickle << "Release indirme zaman aşımı:";
    // No wording is fixed for a lost connection. Each text starts with the empty prefix, so the
    // test asks only that the error is not empty.
    ScriptedAnswer dropped = rawAnswer(200, randomBytes(64 * 1024), "application/zip");
    dropped.dropMidAnswer = true;
    QTest::newRow("connection lost mid-body") << dropped << "";
}

void TestWindowsReleaseService::downloadLimits()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QString, errorStart);
    DownloadFixture f;
    f.tls.http().on("GET", kDownloadPath, answer);

    // Held or trickling answers never end on their own: the download returns only by its limits.
    const ReleaseDownloadResult result = f.download(std::nullopt);
    // Bytes may have arrived before the failure, but no digest is given for an unfinished body.
    QCOMPARE(result.sha256, std::nullopt);
    QVERIFY(!result.error.isEmpty());
    QVERIFY2(result.error.startsWith(errorStart), qPrintable(result.error));
    // Lets go of an answer still held on the server before the fixture is taken down.
    f.tls.http().releaseAll();
}

void TestWindowsReleaseService::downloadRefusesUntrustedCertificate()
{
    DownloadFixture f(/*trustTestCa=*/false);
    f.tls.http().on("GET", kDownloadPath, rawAnswer(200, "zip", "application/zip"));

    const ReleaseDownloadResult result = f.download(3);
    QCOMPARE(result.sha256, std::nullopt);
    QVERIFY(!result.error.isEmpty());
    // The refusal comes before the destination is created, so no empty file is left either.
    QVERIFY(!QFileInfo::exists(f.file()));
    // The server has a good answer ready but sees no request: the client breaks off in the TLS
    // handshake, before it sends any HTTP.
    QCOMPARE(f.tls.http().requests().size(), 0);
}

KORVANE_TEST_GUILESS_MAIN(TestWindowsReleaseService)

} // namespace tst_windowsreleaseservice
#include "tst_windowsreleaseservice.moc"
