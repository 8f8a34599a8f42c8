#include "cli/darkLightCli/darkLightController.h"

namespace korvane {

namespace {
// Where the choice is kept in secure storage.
const QString kStorageKey = QStringLiteral("korvane_theme");
const QString kDark = QStringLiteral("dark");
const QString kLight = QStringLiteral("light");
} // namespace

DarkLightController::DarkLightController(SecureStorage &storage, QObject *parent) : QObject(parent), m_storage(storage)
{}

QCoro::Task<void> DarkLightController::loadTheme()
{
    const std::optional<QString> saved = co_await m_storage.read(kStorageKey);
    if (!saved)
        co_return;
    // Case matters: a value we did not write ourselves is not trusted.
    if (*saved == kLight)
        isDark.set(false);
    else if (*saved == kDark)
        isDark.set(true);
}

QCoro::Task<void> DarkLightController::toggleTheme()
{
    const bool nowDark = !isDark.get();
    isDark.set(nowDark);
    // Save what we switched to, even if another toggle lands while the write is pending.
    co_await m_storage.write(kStorageKey, nowDark ? kDark : kLight);
}

} // namespace korvane
