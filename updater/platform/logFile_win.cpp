#include "logFile.h"

#include "wideText_win.h"

#include <windows.h>

namespace korvane::updater {

namespace {

class WinLogSink final : public LogSink
{
public:
    explicit WinLogSink(HANDLE file) : m_file(file) {}
    ~WinLogSink() override { ::CloseHandle(m_file); }

    // Opened for appending only, so every write lands at the current end of the file, also
    // when the elevated copy has written in between. No buffer of ours holds a line back.
    void write(std::string_view line) override
    {
        const char *data = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            DWORD written = 0;
            if (!::WriteFile(m_file, data, static_cast<DWORD>(left), &written, nullptr) || written == 0)
                return; // a lost line never stops the update
            data += written;
            left -= written;
        }
    }

private:
    HANDLE m_file;
};

} // namespace

std::unique_ptr<LogSink> openAppendLog(const std::string &path)
{
    const HANDLE file = ::CreateFileW(wideFromUtf8(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WinLogSink>(file);
}

} // namespace korvane::updater
