#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace korvane {

// The process environment as the application reads it; tests hand in their own so nothing
// lands in the real user's folders.
class Environment
{
public:
    virtual ~Environment() = default;

    // The variable's value, none when it is not set.
    virtual std::optional<QString> value(const QString &name) const = 0;
    // The platform's per-user data folder (XDG data home on Linux).
    virtual QString genericDataLocation() const = 0;

    // The real environment of this process.
    static std::shared_ptr<const Environment> system();
};

class SystemEnvironment final : public Environment
{
public:
    std::optional<QString> value(const QString &name) const override;
    QString genericDataLocation() const override;
};

// A fixed set of variables and a fixed data folder.
class FixedEnvironment final : public Environment
{
public:
    explicit FixedEnvironment(QHash<QString, QString> variables = {}, QString dataLocation = {})
        : m_variables(std::move(variables)), m_dataLocation(std::move(dataLocation))
    {}

    std::optional<QString> value(const QString &name) const override
    {
        const auto it = m_variables.constFind(name);
        return it == m_variables.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    QString genericDataLocation() const override { return m_dataLocation; }

private:
    QHash<QString, QString> m_variables;
    QString m_dataLocation;
};

} // namespace korvane
