#include "support/testEntry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvane::test {

namespace {

struct TestEntry
{
    QByteArray name;
    TestEntryFunction function = nullptr;
};

// Filled by the test files' static initialisers, before main().
std::vector<TestEntry> &testEntries()
{
    static std::vector<TestEntry> entries;
    return entries;
}

QByteArray nameOfSource(const char *sourceFile)
{
    QByteArray name(sourceFile);
    if (const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')); slash >= 0)
        name = name.mid(slash + 1);
    if (const qsizetype dot = name.lastIndexOf('.'); dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

bool registerTestEntry(const char *sourceFile, TestEntryFunction entry)
{
    const QByteArray name = nameOfSource(sourceFile);
    if (findTestEntry(name.constData())) {
        std::fprintf(stderr, "two test files are named %s\n", name.constData());
        std::abort();
    }
    testEntries().push_back({name, entry});
    return true;
}

TestEntryFunction findTestEntry(const char *name)
{
    for (const TestEntry &entry : testEntries()) {
        if (entry.name == name)
            return entry.function;
    }
    return nullptr;
}

QByteArray testEntryNames()
{
    std::vector<QByteArray> names;
    for (const TestEntry &entry : testEntries())
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    QByteArray text;
    for (const QByteArray &name : names)
        text += name + '\n';
    return text;
}

} // namespace korvane::test

// korvane_<folder>_<libraries> <test name> [QTest options]: runs that test as its own program
// would have. A program of one test (STANDALONE) also runs it without the name.
int main(int argc, char *argv[])
{
    using namespace korvane::test;
    const TestEntryFunction entry = argc >= 2 ? findTestEntry(argv[1]) : nullptr;
    if (!entry && testEntries().size() == 1)
        return testEntries().front().function(argc, argv);
    if (!entry) {
        std::fprintf(stderr, "usage: %s <test> [QTest options]\n%s%s%s", argc ? argv[0] : "tests",
                     argc >= 2 ? "unknown test: " : "", argc >= 2 ? argv[1] : "",
                     argc >= 2 ? "\ntests:\n" : "tests:\n");
        std::fputs(testEntryNames().constData(), stderr);
        return 2;
    }
    // Its pictures go to a folder of its own name (support/testPictures.h).
    qputenv("KORVANE_TEST_NAME", argv[1]);
    // The test sees the program's name and its own options, as before.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    return entry(count, arguments.data());
}
