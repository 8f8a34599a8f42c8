#pragma once

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace korvane {

class Environment;
class ProcessServices;
class ReleaseUnpacker;

// The version of the running application.
struct WindowsInstalledVersion
{
    QString version;  // never empty
    qint64 build = 0; // always > 0
};

// One release as the server describes it.
struct WindowsReleaseInfo
{
    QString id;
    QString version;
    qint64 build = 0;
    QString releaseNotes;
    bool required = false;
    std::optional<QString> sha256;
    std::optional<qint64> sizeBytes;
    std::optional<QString> downloadUrl;

    static WindowsReleaseInfo fromJson(const Json &map);
};

struct WindowsReleaseCheckResult
{
    bool updateAvailable = false;
    std::optional<WindowsReleaseInfo> latest;
};

struct WindowsUpdateLaunchResult
{
    bool ok = false;
    QString message; // shown to the user, for success and for every failure
};

// The outcome of one download: the digest, or why there is none.
struct ReleaseDownloadResult
{
    std::optional<QString> sha256; // 64 lower-case hex digits
    QString error;
};

// Receives the final digest of the chunked SHA-256 computation.
class DigestCollector
{
public:
    void add(QString digest) { m_digest = std::move(digest); }
    const std::optional<QString> &digest() const { return m_digest; }

private:
    std::optional<QString> m_digest;
};

// Everything the service takes from outside; the defaults are the program's own.
struct WindowsReleaseServiceSetup
{
    QString apiRoot = QStringLiteral(KORVANE_API_ROOT);
    // The installed package's version and build number, as the build records them.
    QString packageVersion = QStringLiteral(KORVANE_VERSION);
    QString packageBuild = QStringLiteral(KORVANE_BUILD_NUMBER);
    // Added to the system's trust store for this service's connections. Empty in the program.
    QList<QSslCertificate> extraCaCertificates;
    std::shared_ptr<const Environment> environment; // null: the process environment
    std::shared_ptr<ProcessServices> process;       // null: this process
    std::shared_ptr<ReleaseUnpacker> unpacker;      // null: the platform's unpacker
    std::chrono::milliseconds checkLimit{10'000};   // the whole release query
    std::chrono::milliseconds headersLimit{30'000}; // status and headers of a download
    std::chrono::milliseconds idleLimit{60'000};    // silence between body chunks of a download
    std::chrono::milliseconds unpackLimit{300'000};
};

// Asks the server for a newer release, downloads and verifies it, prepares it in a work folder
// and starts the updater. Its requests go through a network manager of its own: no bearer, no
// idempotency or device headers, no outbox, no cache.
class WindowsReleaseService : public QObject
{
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(const QString &)>;

    static constexpr const char *kFallbackVersion = "10.5.0";
    static constexpr qint64 kFallbackBuild = 15;

    explicit WindowsReleaseService(QObject *parent = nullptr);
    explicit WindowsReleaseService(WindowsReleaseServiceSetup setup, QObject *parent = nullptr);
    ~WindowsReleaseService() override;

    QCoro::Task<WindowsInstalledVersion> installedVersion();
    // Never fails: none when no usable answer came.
    QCoro::Task<std::optional<WindowsReleaseCheckResult>> checkLatest();
    // Never fails: every outcome is a result with a text for the user.
    QCoro::Task<WindowsUpdateLaunchResult> prepareAndLaunchUpdate(WindowsReleaseInfo release,
                                                                  ProgressCallback onProgress);
    bool isBusy() const { return m_busy; }

    // The root is a parameter because tests run against their own server; the service passes
    // the one it was made with.
    static QUrl _apiV1Root(const QString &apiRoot);
    static QUrl latestReleaseUri(const QString &apiRoot, qint64 currentBuild, const QString &currentVersion);
    static bool isTrustedDownloadUrl(const QString &apiRoot, const QString &text);
    static std::optional<QString> _normalizeSha256(const std::optional<QString> &text);
    static WindowsInstalledVersion installedVersionFrom(const QString &version, const QString &build);

    QCoro::Task<ReleaseDownloadResult> _downloadRelease(QUrl address, QString destination,
                                                        std::optional<qint64> expectedSize);

    // Preparation steps, reachable for tests.
    QString _updaterRoot() const;
    static QString updaterRootFor(const Environment &environment);
    static bool _canWriteInstallDirectory(const QString &folder);
    // A failure to list the root comes back as its text; failures on single entries are skipped.
    static std::optional<QString> _pruneOldUpdaterFiles(const QString &root);
    static QString _powershellQuote(const QString &text);
    static QString _join(const QString &a, const QString &b);
    static QString joinWith(const QString &a, const QString &b, QChar separator);

    // Unpacks into `destination` (emptied first). None: it ran and said whether it worked;
    // a text: it failed otherwise (time-out, the folder could not be made).
    struct ExtractOutcome
    {
        bool ok = false;
        std::optional<QString> failure;
    };
    QCoro::Task<ExtractOutcome> _extractArchive(QString archive, QString destination);

private:
    QCoro::Task<WindowsUpdateLaunchResult> runPreparation(WindowsReleaseInfo release, ProgressCallback onProgress);
    void applyTrust(QNetworkRequest &request) const;
    const Environment &environment() const;
    ProcessServices &process() const;

    WindowsReleaseServiceSetup m_setup;
    QPointer<QNetworkAccessManager> m_http;
    bool m_busy = false;
};

} // namespace korvane
