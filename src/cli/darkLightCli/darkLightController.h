#pragma once

#include "core/observable.h"
#include "core/secureStorage.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace korvane {

enum class ThemeMode { Dark, Light };

// Holds the user's dark/light choice and keeps it in secure storage between runs.
// Dark is the default until a saved choice says otherwise.
class DarkLightController : public QObject
{
    Q_OBJECT
public:
    explicit DarkLightController(SecureStorage &storage, QObject *parent = nullptr);

    // Views bind to `changed` and redraw with the other theme.
    Observable<bool> isDark{true};

    // Only the exact words "dark" and "light" count; anything else keeps the current theme.
    QCoro::Task<void> loadTheme();

    // Flips first so the screen redraws at once, then saves the new choice.
    QCoro::Task<void> toggleTheme();

    ThemeMode themeMode() const { return isDark.get() ? ThemeMode::Dark : ThemeMode::Light; }

private:
    SecureStorage &m_storage;
};

} // namespace korvane
