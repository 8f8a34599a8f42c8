#pragma once

#include "core/secureStorage.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

class QSettings;

namespace korvane {

// SecureStorage over the system keychain (QtKeychain: Secret Service on Linux, Keychain on
// macOS, Credential Manager on Windows).
//
// When the keychain cannot be used at all (no D-Bus session, no secret service, the user
// refused access, or any other backend failure) the first failing call switches this storage
// to a fallback for the rest of the run:
//   - the keys in the memory-only list (the refresh token) are kept in memory only and are
//     never written to disk, so the user signs in again on the next start;
//   - every other key (theme, company, UI mode, preferences; nothing secret) goes to an INI
//     file, by default <AppConfigLocation>/korvane-settings.ini.
// The call that hit the failure is answered from the fallback, so callers never see it.
class KeychainSecureStorage final : public SecureStorage
{
public:
    explicit KeychainSecureStorage(QString serviceName = QStringLiteral("Korvane"), QString fallbackSettingsPath = {});
    ~KeychainSecureStorage() override;

    KeychainSecureStorage(const KeychainSecureStorage &) = delete;
    KeychainSecureStorage &operator=(const KeychainSecureStorage &) = delete;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // True until a keychain call has failed for want of a usable keychain; false from then on,
    // while the fallback is in use. For diagnostics.
    bool keychainAvailable() const { return m_keychainAvailable; }

    // Keys that never leave memory when the keychain is missing.
    static bool isMemoryOnlyKey(const QString &key);

private:
    void switchToFallback(const QString &reason);
    QSettings &settings();
    std::optional<QString> fallbackRead(const QString &key);
    void fallbackWrite(const QString &key, const QString &value);
    void fallbackRemove(const QString &key);

    QString m_service;
    QString m_settingsPath;
    bool m_keychainAvailable = true;
    std::unique_ptr<QSettings> m_settings;
    std::map<QString, QString> m_memoryOnly;
};

} // namespace korvane
