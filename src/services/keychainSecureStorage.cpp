/*
 * Stores key and value pairs in the system keychain and moves to a local fallback once the
 * keychain proves unusable. read, write and remove share one shape: start a QtKeychain job,
 * suspend until it has finished, then sort the error. Success ends the call, a problem with one
 * entry is logged and ends it too, and an unusable keychain flips m_keychainAvailable and lets the
 * same call continue into its fallback twin. The flag never turns back, and nothing is copied
 * between the keychain and the fallback.
 */
#include "services/keychainSecureStorage.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QStringView>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <array>

namespace korvane {

namespace {

Q_LOGGING_CATEGORY(lcStorage, "korvane.securestorage")

// Secrets: without a keychain they live in memory for this run and nowhere else.
constexpr std::array<QStringView, 1> kMemoryOnlyKeys{
    QStringView(u"korvane_refresh_token"),
};

const QString kSettingsFileName = QStringLiteral("korvane-settings.ini");

// Jobs are not auto-deleted: the coroutine still reads the result after `finished`, and it
// resumes from a queued call delivered to the job itself, so the job goes with deleteLater.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <typename Job>
std::unique_ptr<Job, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<Job, DeleteLater> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // our own fallback decides what may reach a file
    job->setKey(key);
    return job;
}

// Failures that mean "there is no usable keychain in this session", as opposed to a problem
// with one entry.
bool isKeychainUnusable(QKeychain::Error error)
{
    // AccessDeniedByUser gives up the keychain for the whole run, while AccessDenied counts as
    // trouble with a single entry. There is no default label, so a compiler that warns about
    // switches can point out a new enumerator; a value outside the list counts as a single entry's
    // problem.
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::OtherError:
        return true;
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDenied:
        return false;
    }
    return false;
}

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString serviceName, QString fallbackSettingsPath)
    : m_service(std::move(serviceName)), m_settingsPath(std::move(fallbackSettingsPath))
{}

// Defined here because the header only declares QSettings, and destroying the unique_ptr needs the
// full type.
KeychainSecureStorage::~KeychainSecureStorage() = default;

bool KeychainSecureStorage::isMemoryOnlyKey(const QString &key)
{
    // An exact, case-sensitive match: a key spelled differently would go to the settings file.
    return std::ranges::any_of(kMemoryOnlyKeys, [&](QStringView k) { return k == key; });
}

// The key is taken by value so that it outlives the suspension. nullopt stands both for a missing
// entry and for a read that failed on this entry; only the second is logged.
QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key)
{
    if (m_keychainAvailable) {
        const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);

        const QKeychain::Error error = job->error();
        if (error == QKeychain::NoError)
            co_return job->textData();
        // The settings file is not consulted here, so values saved by an earlier run on the
        // fallback stay unseen while the keychain works.
        if (error == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (!isKeychainUnusable(error)) {
            qCWarning(lcStorage).noquote() << "Could not read" << key << "from the keychain:" << job->errorString();
            co_return std::nullopt;
        }
        switchToFallback(job->errorString());
    }
    co_return fallbackRead(key);
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value)
{
    if (m_keychainAvailable) {
        const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);

        const QKeychain::Error error = job->error();
        if (error == QKeychain::NoError)
            co_return;
        // The task carries no result, so this warning is the only sign that the value was not
        // stored. It names the key and leaves the value out.
        if (!isKeychainUnusable(error)) {
            qCWarning(lcStorage).noquote() << "Could not write" << key << "to the keychain:" << job->errorString();
            co_return;
        }
        switchToFallback(job->errorString());
    }
    fallbackWrite(key, value);
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key)
{
    if (m_keychainAvailable) {
        const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);

        const QKeychain::Error error = job->error();
        // An entry that was not there counts as removed.
        if (error == QKeychain::NoError || error == QKeychain::EntryNotFound)
            co_return;
        if (!isKeychainUnusable(error)) {
            qCWarning(lcStorage).noquote() << "Could not remove" << key << "from the keychain:" << job->errorString();
            co_return;
        }
        switchToFallback(job->errorString());
    }
    fallbackRemove(key);
}

void KeychainSecureStorage::switchToFallback(const QString &reason)
{
    // Several calls can be waiting on their jobs when the keychain fails. The first one switches
    // and logs; the others return here and still go on to the fallback.
    if (!m_keychainAvailable)
        return;
    m_keychainAvailable = false;
    qCWarning(lcStorage).noquote() << "System keychain unavailable (" + reason + "); for the rest of this run the"
                                   << "sign-in is kept in memory only and settings go to"
                                   << QDir::toNativeSeparators(settings().fileName());
}

// Opened on first use, which comes from the switch or the fallback methods, so a run with a
// working keychain creates neither the folder nor the QSettings object. An empty path is replaced
// by the default one before the folder is made.
QSettings &KeychainSecureStorage::settings()
{
    if (!m_settings) {
        if (m_settingsPath.isEmpty()) {
            m_settingsPath = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
                             + kSettingsFileName;
        }
        QDir().mkpath(QFileInfo(m_settingsPath).absolutePath());
        m_settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
    }
    return *m_settings;
}

std::optional<QString> KeychainSecureStorage::fallbackRead(const QString &key)
{
    if (isMemoryOnlyKey(key)) {
        const auto it = m_memoryOnly.find(key);
        if (it == m_memoryOnly.end())
            return std::nullopt;
        return it->second;
    }
    const QVariant value = settings().value(key);
    // An invalid variant means the key is absent, so the caller gets nullopt and not an empty
    // string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void KeychainSecureStorage::fallbackWrite(const QString &key, const QString &value)
{
    if (isMemoryOnlyKey(key)) {
        m_memoryOnly[key] = value;
        return;
    }
    QSettings &s = settings();
    s.setValue(key, value);
    // QSettings would otherwise write at some later time; syncing now lets status() reflect this
    // attempt.
    s.sync();
    if (s.status() != QSettings::NoError)
        qCWarning(lcStorage).noquote() << "Could not save" << key << "to" << s.fileName();
}

void KeychainSecureStorage::fallbackRemove(const QString &key)
{
    if (isMemoryOnlyKey(key)) {
        // Erasing a key that is not in the map does nothing, as with an entry missing from the
        // keychain.
        m_memoryOnly.erase(key);
        return;
    }
    QSettings &s = settings();
    s.remove(key);
    s.sync();
    if (s.status() != QSettings::NoError)
        qCWarning(lcStorage).noquote() << "Could not remove" << key << "from" << s.fileName();
}

} // namespace korvane
