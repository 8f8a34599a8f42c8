/*
 * Reads variables and the data folder from the running process, through one shared object made on
 * first use.
 */
#include "core/environment.h"

#include <QStandardPaths>

namespace korvane {

std::shared_ptr<const Environment> Environment::system()
{
    static const auto instance = std::make_shared<const SystemEnvironment>();
    return instance;
}

std::optional<QString> SystemEnvironment::value(const QString &name) const
{
    const QByteArray key = name.toLocal8Bit();
    // Tested apart from the value, so a variable set to nothing gives an empty text rather than
    // none.
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

QString SystemEnvironment::genericDataLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace korvane
