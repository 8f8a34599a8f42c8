#include "messageBox.h"

#include "wideText_win.h"

#include <windows.h>

namespace korvane::updater {

// No owner window: the updater has none. The call returns when the user closes the box.
void showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront)
{
    const UINT style = MB_ICONERROR | (bringToFront ? MB_SETFOREGROUND : 0u);
    ::MessageBoxW(nullptr, wideFromUtf8(text).c_str(), wideFromUtf8(caption).c_str(), style);
}

} // namespace korvane::updater
