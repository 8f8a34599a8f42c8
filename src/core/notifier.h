#pragma once

#include <QString>

namespace korvane {

enum class NoticeType { Success, Error, Warning, Info };

// One notice at a time (success 4 s, warnings and errors 5 s); the shell draws it, tests record it.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void showNotice(NoticeType type, const QString &title, const QString &message) = 0;
};

// Notice durations, shared by every drawer of notices.
constexpr int noticeDurationMs(NoticeType type)
{
    return type == NoticeType::Success || type == NoticeType::Info ? 4000 : 5000;
}

} // namespace korvane
