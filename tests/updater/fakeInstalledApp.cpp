// Stands in for the installed application in the updater's end-to-end tests. When started it
// appends one line to the file named by KORVANE_FAKE_APP_RECORD: its version (the first line
// of data/version.txt beside the executable), working folder, executable and arguments,
// separated by tabs. "--linger-ms N" keeps it alive for N ms.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    long lingerMs = 0;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        arguments += (i > 1 ? " " : "") + argument;
        if (argument == "--linger-ms" && i + 1 < argc)
            lingerMs = std::strtol(argv[i + 1], nullptr, 10);
    }

    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string version = "?";
    std::ifstream versionFile(exe.parent_path() / "data" / "version.txt");
    std::getline(versionFile, version);

    if (const char *record = std::getenv("KORVANE_FAKE_APP_RECORD")) {
        std::ofstream out(record, std::ios::app);
        out << "version=" << version << "\tcwd=" << fs::current_path(ec).string() << "\texe=" << exe.string()
            << "\targs=" << arguments << "\n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    return 0;
}
