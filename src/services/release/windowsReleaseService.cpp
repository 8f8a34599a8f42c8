/*
 * Asks the server for the latest release and downloads release archives, reporting each failure as
 * a value. Nothing here blocks: both requests are coroutines that suspend on their reply and go on
 * from the event loop. A download waits through ReplyNews, which turns the reply's signals and a
 * timer into one wake-up, while ReplyGuard ends the reply on every exit. The body is hashed and
 * written in the same loop, and the digest goes back to the caller, who must compare it with the
 * expected one. Addresses for the query and the check on download addresses both start from the
 * same API root.
 */
#include "services/release/windowsReleaseService.h"

#include "core/environment.h"
#include "core/processServices.h"
#include "services/release/releasePlatform.h"

#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <coroutine>
#include <utility>

namespace korvane {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The body is read in pieces of this size at most; the reply never buffers more than this.
constexpr qint64 kChunkBytes = 64 * 1024;

// Whole seconds for the time-out texts, cut down, not rounded: 30000 ms gives "30", 1500 ms gives
// "1".
QString seconds(milliseconds limit)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

// Wakes a waiting download whenever its reply has something new: headers, bytes, its end.
// Readers of one reply get several signals in a row, so the waiter is resumed once, from a
// posted call, never from inside the reply's own signal.
class ReplyNews : public QObject
{
    Q_OBJECT
public:
    explicit ReplyNews(QNetworkReply *reply)
    {
        // Each signal can mean that the download loop has something to look at. Which one came is
        // not recorded, so the loop reads the reply's state again after each wake-up.
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyNews::note);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyNews::note);
        connect(reply, &QNetworkReply::finished, this, &ReplyNews::note);
        // Without this a waiter whose reply was deleted would sleep until its limit and then
        // report a time-out instead of an interrupted download.
        connect(reply, &QObject::destroyed, this, &ReplyNews::note);
        m_limit.setSingleShot(true);
        // Goes to postWake and not to note, so m_hadNews stays false and the waiter learns that
        // the limit passed.
        connect(&m_limit, &QTimer::timeout, this, &ReplyNews::postWake);
    }

    // co_await news->wait(limit): true when the reply had news, false when `limit` passed first.
    auto wait(milliseconds limit)
    {
        // There is room for one waiter only; a second wait before the first has resumed would
        // overwrite its handle.
        struct Awaiter
        {
            ReplyNews *news;
            milliseconds limit;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                news->m_waiter = waiter;
                // News from before this call is forgotten here, so a caller must look at the
                // reply's state right before it waits. The download loops do so with no suspension
                // in between, and no signal is lost.
                news->m_hadNews = false;
                news->m_limit.start(limit);
            }
            // Read at resumption, not when the timer fired: news that arrives between the time-out
            // and the posted wake-up still counts as news.
            bool await_resume() const noexcept { return news->m_hadNews; }
        };
        return Awaiter{this, limit};
    }

private:
    void note()
    {
        m_hadNews = true;
        postWake();
    }
    void postWake()
    {
        // With no waiter there is nobody to wake, and a second post would be surplus: readyRead
        // and finished in the same turn give one resumption.
        if (!m_waiter || m_wakePosted)
            return;
        m_wakePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // All state is put back before resume(), because the resumed coroutine may call
                // wait() again on this object at once. Stopping the timer or clearing the handle
                // afterwards would undo that new wait.
                m_wakePosted = false;
                m_limit.stop();
                if (auto waiter = std::exchange(m_waiter, nullptr))
                    waiter.resume();
            },
            Qt::QueuedConnection);
    }

    QTimer m_limit;
    // Set only while a coroutine is suspended in wait().
    std::coroutine_handle<> m_waiter;
    bool m_hadNews = false;
    // True from the posting of a wake-up until it runs.
    bool m_wakePosted = false;
};

// Freed once control is back in the event loop, never while one of its own calls runs.
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Aborts and frees the reply on every way out of the download, unless its manager went first.
class ReplyGuard
{
public:
    explicit ReplyGuard(QNetworkReply *reply) : m_reply(reply) {}
    ~ReplyGuard()
    {
        if (m_reply) {
            // An unfinished transfer would otherwise keep running after the download has returned.
            // The abort's own signals reach a ReplyNews that has no waiter, so they resume
            // nothing.
            m_reply->abort();
            m_reply->deleteLater();
        }
    }
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;

    QNetworkReply *get() const { return m_reply.data(); }
    bool alive() const { return !m_reply.isNull(); }

private:
    // Turns null by itself when the network manager deletes the reply; that is what alive()
    // reports.
    QPointer<QNetworkReply> m_reply;
};

// The status code attribute becomes valid only once the response's status line is in, so it serves
// as the mark that headers came.
bool headersArrived(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// None both for null and for a value that jsonWholeNumber does not accept; the caller picks the
// default.
std::optional<qint64> wholeNumber(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (const auto number = jsonWholeNumber(value))
        return static_cast<qint64>(*number);
    return std::nullopt;
}

// Leaves sha256 empty, which is how callers tell a failure from a finished download.
ReleaseDownloadResult downloadFailure(QString error)
{
    ReleaseDownloadResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

// Reads leniently and rejects nothing: a missing build becomes 0, and an absent digest, size or
// address stays none. Whether the release can be installed is decided later, in runPreparation.
WindowsReleaseInfo WindowsReleaseInfo::fromJson(const Json &map)
{
    WindowsReleaseInfo info;
    info.id = toQString(jsonText(jsonMember(map, "id")));
    info.version = toQString(jsonText(jsonMember(map, "version")));
    info.build = wholeNumber(jsonMember(map, "build")).value_or(0);
    info.releaseNotes = toQString(jsonText(jsonMember(map, "releaseNotes")));
    const Json &required = jsonMember(map, "required");
    // Only a JSON true counts; the text "true" or the number 1 leaves the release optional.
    info.required = required.is_boolean() && required.get<bool>();
    if (const auto sha = jsonTextOrNone(jsonMember(map, "sha256")))
        info.sha256 = toQString(*sha);
    info.sizeBytes = wholeNumber(jsonMember(map, "sizeBytes"));
    if (const auto url = jsonTextOrNone(jsonMember(map, "downloadUrl")))
        info.downloadUrl = toQString(*url);
    return info;
}

WindowsReleaseService::WindowsReleaseService(QObject *parent)
    : WindowsReleaseService(WindowsReleaseServiceSetup{}, parent)
{}

WindowsReleaseService::WindowsReleaseService(WindowsReleaseServiceSetup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_http(new QNetworkAccessManager(this))
{
    // Null members are replaced once here, so environment(), process() and the unpacking step can
    // dereference them without a check.
    if (!m_setup.environment)
        m_setup.environment = Environment::system();
    if (!m_setup.process)
        m_setup.process = ProcessServices::system();
    if (!m_setup.unpacker)
        m_setup.unpacker = releasePlatform::defaultUnpacker();
}

WindowsReleaseService::~WindowsReleaseService() = default;

const Environment &WindowsReleaseService::environment() const { return *m_setup.environment; }

ProcessServices &WindowsReleaseService::process() const { return *m_setup.process; }

// Version and build are accepted or replaced as a pair, never mixed: "10.6.0" with build "0" gives
// 10.5.0 and 15, not 10.6.0 and 15. That keeps the promise of a non-empty version and a build
// above zero.
WindowsInstalledVersion WindowsReleaseService::installedVersionFrom(const QString &version, const QString &build)
{
    const QString v = version.trimmed();
    const QString b = build.trimmed();
    bool digitsOnly = !b.isEmpty();
    // toLongLong alone would also take a sign, such as "+15"; its ok flag is still needed for
    // numbers too large for 64 bits.
    for (const QChar c : b)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    bool ok = false;
    const qint64 number = b.toLongLong(&ok);
    if (!v.isEmpty() && digitsOnly && ok && number > 0)
        return WindowsInstalledVersion{.version = v, .build = number};
    return WindowsInstalledVersion{.version = QString::fromLatin1(kFallbackVersion), .build = kFallbackBuild};
}

QCoro::Task<WindowsInstalledVersion> WindowsReleaseService::installedVersion()
{
    co_return installedVersionFrom(m_setup.packageVersion, m_setup.packageBuild);
}

// Drops a last path segment "korvane" in any letter case, since the release endpoints lie beside
// it: "/api/v1/korvane" and "/api/v1/korvane/" both become "/api/v1". User information, query and
// fragment of the root are not carried over.
QUrl WindowsReleaseService::_apiV1Root(const QString &apiRoot)
{
    const QUrl root(apiRoot);
    // The path stays percent-encoded from here to setPath, so an encoded slash inside a segment is
    // not taken for a separator.
    QStringList segments = root.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (!segments.isEmpty() && segments.last().compare(QLatin1String("korvane"), Qt::CaseInsensitive) == 0)
        segments.removeLast();
    QUrl result;
    result.setScheme(root.scheme());
    result.setHost(root.host());
    // Production roots carry no port; the tests' local servers do.
    result.setPort(root.port());
    result.setPath(segments.isEmpty() ? QString() : u'/' + segments.join(u'/'), QUrl::StrictMode);
    return result;
}

QUrl WindowsReleaseService::latestReleaseUri(const QString &apiRoot, qint64 currentBuild, const QString &currentVersion)
{
    QUrl uri = _apiV1Root(apiRoot);
    uri.setPath(uri.path(QUrl::FullyEncoded) + QStringLiteral("/client-releases/windows/latest"), QUrl::StrictMode);
    // The version is encoded by hand because a bare "+" is often read as a space in a query:
    // "10.5.0+2" is sent as "10.5.0%2B2".
    const QString query = QStringLiteral("currentVersion=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(currentVersion))
                          + QStringLiteral("&currentBuild=") + QString::number(currentBuild);
    uri.setQuery(query, QUrl::StrictMode);
    return uri;
}

// Accepts an https address on the API root's host whose path has the form of a Windows release
// download. Each test can only refuse, and the caller must fetch the same trimmed text that was
// tested here.
bool WindowsReleaseService::isTrustedDownloadUrl(const QString &apiRoot, const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    // Also "https://@host/...", whose empty user information QUrl would drop.
    if (!url.userInfo().isEmpty() || text.trimmed().section(u'/', 2, 2).contains(u'@'))
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    if (url.host().compare(_apiV1Root(apiRoot).host(), Qt::CaseInsensitive) != 0)
        return false;
    // Decoded before the tests, so "%2E%2E" is seen as ".." by the segment check below.
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    if (!path.startsWith(QLatin1String("/api/v1/client-releases/windows/"))
        || !path.endsWith(QLatin1String("/download")))
        return false;
    // Dot segments would leave the release folder once the server resolves them.
    const QStringList segments = path.split(u'/');
    return !segments.contains(QStringLiteral("..")) && !segments.contains(QStringLiteral("."));
}

// Gives 64 lower-case hex digits or none. The lower case matters: runPreparation compares digests
// as plain text.
std::optional<QString> WindowsReleaseService::_normalizeSha256(const std::optional<QString> &text)
{
    const QString digest = text.value_or(QString()).trimmed().toLower();
    if (digest.size() != 64)
        return std::nullopt;
    for (const QChar c : digest) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return digest;
}

void WindowsReleaseService::applyTrust(QNetworkRequest &request) const
{
    if (m_setup.extraCaCertificates.isEmpty())
        return;
    // Works on a copy of the default configuration, so the added certificates apply to this
    // request and not to the rest of the process.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(m_setup.extraCaCertificates);
    request.setSslConfiguration(config);
}

// Every failure, from a time-out to an unexpected JSON shape, gives none, so a caller cannot tell
// "no answer" from "bad answer".
QCoro::Task<std::optional<WindowsReleaseCheckResult>> WindowsReleaseService::checkLatest()
{
    const WindowsInstalledVersion installed = co_await installedVersion();
    QNetworkRequest request(latestReleaseUri(m_setup.apiRoot, installed.build, installed.version));
    request.setRawHeader("Accept", "application/json");
    // Redirects are not followed; a 302 arrives as the status itself and fails the test for 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    applyTrust(request);

    QNetworkReply *reply = m_http->get(request);
    // The limit covers the whole exchange, not the silence between bytes.
    auto timedOut = std::make_shared<bool>(false);
    // The reply is the timer's context, so the callback is dropped if the reply is deleted first.
    // Aborting makes the reply finish, which is what resumes the wait below.
    QTimer::singleShot(m_setup.checkLimit, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();

    if (*timedOut || reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const std::optional<Json> body = parseJson(reply->readAll());
    if (!body || !body->is_object())
        co_return std::nullopt;
    const Json &success = jsonMember(*body, "success");
    if (!success.is_boolean() || !success.get<bool>())
        co_return std::nullopt;
    const Json &data = jsonMember(*body, "data");
    if (!data.is_object())
        co_return std::nullopt;

    WindowsReleaseCheckResult result;
    const Json &available = jsonMember(data, "updateAvailable");
    // An answer without a boolean here counts as no update. The flag and the release are read
    // separately, so latest can be none even when the flag is true.
    result.updateAvailable = available.is_boolean() && available.get<bool>();
    const Json &latest = jsonMember(data, "latest");
    if (latest.is_object())
        result.latest = WindowsReleaseInfo::fromJson(latest);
    co_return result;
}

// Writes the body to `destination` and returns its digest, without judging it. The arguments are
// taken by value because the coroutine outlives the call's temporaries. A failure after the file
// was opened leaves the partial file in place.
QCoro::Task<ReleaseDownloadResult> WindowsReleaseService::_downloadRelease(QUrl address, QString destination,
                                                                           std::optional<qint64> expectedSize)
{
    // A size of zero or below is treated as unknown, which turns off all three size checks.
    const bool sizeKnown = expectedSize && *expectedSize > 0;

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/zip, application/octet-stream");
    applyTrust(request);

    ReplyGuard guard(m_http->get(request));
    // This raw pointer is good only while guard.alive() holds. The reply belongs to the service's
    // network manager, so deleting the service deletes it too; the check after each wait therefore
    // comes before any use of the reply or of m_setup.
    QNetworkReply *reply = guard.get();
    reply->setReadBufferSize(kChunkBytes);
    const std::unique_ptr<ReplyNews, LaterDeleter> news(new ReplyNews(reply));
    const QString gone = QStringLiteral("Release indirme yarıda kesildi.");

    // One fixed deadline for the whole phase: with a limit of 30 s, a wake-up after 20 s without
    // headers leaves 10 s for the next wait.
    const auto headersDue = Clock::now() + m_setup.headersLimit;
    while (!headersArrived(reply) && !reply->isFinished()) {
        const auto left = std::chrono::duration_cast<milliseconds>(headersDue - Clock::now());
        bool woke = false;
        if (left.count() > 0)
            woke = co_await news->wait(left);
        if (!guard.alive())
            co_return downloadFailure(gone);
        if (!woke)
            co_return downloadFailure(QStringLiteral("Release indirme zaman aşımı: yanıt %1 saniyede gelmedi.")
                                          .arg(seconds(m_setup.headersLimit)));
    }
    // The reply finished without any response, for example because the connection failed.
    if (!headersArrived(reply))
        co_return downloadFailure(reply->errorString());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return downloadFailure(QStringLiteral("Release indirme HTTP ") + QString::number(status));
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses a wrong size before anything is written. An answer without the header passes, and
    // the counts below decide.
    if (sizeKnown && declared.isValid() && declared.toLongLong() != *expectedSize)
        co_return downloadFailure(QStringLiteral("Release Content-Length beklenen boyutla uyuşmuyor."));

    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return downloadFailure(QStringLiteral("Release dosyası yazılamadı: ") + file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    DigestCollector collector;

    // Chunks are hashed and written in arrival order, so the file and the digest see the same bytes.
    qint64 total = 0;
    while (true) {
        // Bytes are drained before the end is tested, since a finished reply can still hold unread
        // data; the other order would cut off the tail.
        if (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kChunkBytes);
            total += chunk.size();
            // Stops an oversized body early: with 1000 bytes expected, the chunk that brings the
            // total to 1001 is not written.
            if (sizeKnown && total > *expectedSize)
                co_return downloadFailure(QStringLiteral("Release beklenen boyutu aştı."));
            hash.addData(chunk);
            if (file.write(chunk) != chunk.size())
                co_return downloadFailure(QStringLiteral("Release dosyası yazılamadı: ") + file.errorString());
            continue;
        }
        if (reply->isFinished())
            break;
        // The limit starts anew at each wait, so a slow download may take any time as long as
        // something keeps arriving.
        const bool woke = co_await news->wait(m_setup.idleLimit);
        if (!guard.alive())
            co_return downloadFailure(gone);
        if (!woke)
            co_return downloadFailure(
                QStringLiteral("Release indirme zaman aşımı: %1 saniye veri gelmedi.").arg(seconds(m_setup.idleLimit)));
    }
    // A connection lost midway also ends the loop, so the error must be read before the digest is
    // accepted.
    if (reply->error() != QNetworkReply::NoError)
        co_return downloadFailure(reply->errorString());

    collector.add(QString::fromLatin1(hash.result().toHex()));
    // Buffered bytes reach the disk only here, so a full disk may show up now and not in write().
    if (!file.flush())
        co_return downloadFailure(QStringLiteral("Release dosyası yazılamadı: ") + file.errorString());
    file.close();

    // The loop caught a body that was too long; this catches one that was too short, such as 900
    // of 1000 bytes.
    if (sizeKnown && total != *expectedSize)
        co_return downloadFailure(QStringLiteral("Release dosya boyutu beklenen değerle uyuşmuyor."));
    if (!collector.digest())
        co_return downloadFailure(QStringLiteral("Release SHA-256 hesaplanamadı."));
    ReleaseDownloadResult result;
    result.sha256 = collector.digest()->toLower();
    co_return result;
}

} // namespace korvane

#include "windowsReleaseService.moc"
