#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <optional>

namespace korvane {

// The platform's secure key-value storage for short strings. The program uses the system
// keychain; tests use the in-memory one.
class SecureStorage
{
public:
    virtual ~SecureStorage() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

class InMemorySecureStorage final : public SecureStorage
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Synchronous access for tests and set-up.
    std::optional<QString> peek(const QString &key) const;
    void put(const QString &key, const QString &value) { m_values[key] = value; }
    const std::map<QString, QString> &values() const { return m_values; }

private:
    std::map<QString, QString> m_values;
};

} // namespace korvane
