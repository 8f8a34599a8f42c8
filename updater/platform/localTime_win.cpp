/*
 * Copies GetLocalTime's fields unchanged; its years are full and months start at 1.
 */
#include "localTime.h"

#include <windows.h>

namespace korvane::updater {

LocalTime localTimeNow()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

} // namespace korvane::updater
