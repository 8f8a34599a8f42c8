#include "logFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvane::updater {

namespace {

class PosixLogSink final : public LogSink
{
public:
    explicit PosixLogSink(int fd) : m_fd(fd) {}
    ~PosixLogSink() override { ::close(m_fd); }

    // Unbuffered and appended: each line reaches the file before the next step starts.
    void write(std::string_view line) override
    {
        const char *data = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return; // a lost line never stops the update
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<LogSink> openAppendLog(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixLogSink>(fd);
}

} // namespace korvane::updater
