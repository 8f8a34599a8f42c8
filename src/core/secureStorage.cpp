/*
 * Keeps the strings in an ordinary map, so they last only as long as the object; no operation
 * waits on anything.
 */
#include "core/secureStorage.h"

namespace korvane {

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) { co_return peek(key); }

QCoro::Task<void> InMemorySecureStorage::write(QString key, QString value)
{
    m_values[key] = std::move(value);
    co_return;
}

QCoro::Task<void> InMemorySecureStorage::remove(QString key)
{
    // Removing an absent key does nothing.
    m_values.erase(key);
    co_return;
}

std::optional<QString> InMemorySecureStorage::peek(const QString &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

} // namespace korvane
