// Reads the headers of the cross-built KorvaneUpdater.exe: a 64-bit Windows program of the
// GUI subsystem with its manifest embedded, linked against system DLLs only, and calling the
// Windows API its platform layer is written against.
#include "support/testEntry.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <cstring>
#include <optional>

namespace {

// Parses the PE headers of the updater executable by hand and tests what they declare. The init
// slot loads the file, stores a few header fields and registers the section table; the other slots
// depend on that state, because addresses of the loaded image can be turned into file offsets only
// once the sections are known. The manifest test walks the resource tree level by level. The two
// import tests share one walk over the import table, which yields function names grouped by DLL.
constexpr quint16 kMachineAmd64 = 0x8664;
constexpr quint16 kPe32Plus = 0x20B;
constexpr quint16 kSubsystemWindowsGui = 2;
constexpr quint16 kDynamicBase = 0x40;
constexpr quint16 kNxCompat = 0x100;
constexpr quint32 kResourceTypeManifest = 24;
constexpr quint32 kSubdirectoryFlag = 0x80000000u;

// One row of the section table, reduced to what address translation needs. The field order
// matters, since initTestCase fills it as an aggregate in this order, which is not the order of
// the fields in the file.
struct Section
{
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawOffset = 0;
    quint32 rawSize = 0;
};

// A bounds-checked view of a PE image file; every read past the end fails the test.
class PeImage
{
public:
    explicit PeImage(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Returns a zero value when the range does not fit and sets a flag that is never cleared.
    // Callers can therefore chain several reads and check failed() once at the end.
    template <typename T>
    T read(qint64 offset) const
    {
        T value{};
        if (offset < 0 || offset + qint64(sizeof(T)) > m_bytes.size()) {
            m_failed = true;
            return value;
        }
        std::memcpy(&value, m_bytes.constData() + offset, sizeof(T)); // PE is little-endian, like us
        return value;
    }

    QByteArray bytes(qint64 offset, qint64 size) const
    {
        if (offset < 0 || size < 0 || offset + size > m_bytes.size()) {
            m_failed = true;
            return {};
        }
        return m_bytes.mid(offset, size);
    }

    QByteArray cString(qint64 offset) const
    {
        // A string without a terminating zero before the end of the file counts as a failed read,
        // so no unterminated tail is returned.
        const qsizetype end = offset >= 0 && offset < m_bytes.size() ? m_bytes.indexOf('\0', offset) : -1;
        if (end < 0) {
            m_failed = true;
            return {};
        }
        return m_bytes.mid(offset, end - offset);
    }

    bool failed() const { return m_failed; }

    // Has to run for each section before fileOffset is used; with no sections registered no
    // address resolves.
    void addSection(const Section &section) { m_sections.append(section); }

    // Where an address of the loaded image lies in the file.
    std::optional<qint64> fileOffset(quint32 rva) const
    {
        for (const Section &s : m_sections) {
            // The two sizes can differ because raw data is padded in the file and memory may
            // extend beyond it; the larger one decides. Example: with virtualAddress 0x1000 and
            // rawOffset 0x400, the address 0x1010 lies at 0x410.
            const quint32 size = std::max(s.virtualSize, s.rawSize);
            if (rva >= s.virtualAddress && rva < s.virtualAddress + size)
                return qint64(s.rawOffset) + (rva - s.virtualAddress);
        }
        return std::nullopt;
    }

private:
    QByteArray m_bytes;
    QList<Section> m_sections;
    // Mutable so that the const read methods can record a failure.
    mutable bool m_failed = false;
};

struct Headers
{
    quint16 machine = 0;
    quint16 magic = 0;
    quint16 subsystem = 0;
    quint16 dllCharacteristics = 0;
    quint32 importRva = 0;
    quint32 resourceRva = 0;
};

} // namespace

class TestUpdaterWinExe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before all others and skips them if it fails, so they may rely on
    // m_image being set.
    void initTestCase();
    void isWindowsGuiProgram();
    void embedsAsInvokerManifest();
    void needsOnlySystemDlls();
    void callsTheWindowsApi();

private:
    std::optional<qint64> resourceEntry(qint64 directory, quint32 id) const;
    QMap<QString, QSet<QString>> imports() const;

    std::unique_ptr<PeImage> m_image;
    Headers m_headers;
};

void TestUpdaterWinExe::initTestCase()
{
    QFile file(QStringLiteral(KORVANE_UPDATER_WIN_EXE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable("no cross-built updater at " + file.fileName()));
    m_image = std::make_unique<PeImage>(file.readAll());
    const PeImage &pe = *m_image;

    QCOMPARE(pe.bytes(0, 2), QByteArray("MZ"));
    // The DOS header holds the offset of the PE signature at 0x3C; everything after it is located
    // relative to that value.
    const auto peHeader = pe.read<quint32>(0x3C);
    QCOMPARE(pe.bytes(peHeader, 4), QByteArray("PE\0\0", 4));
    const qint64 coff = peHeader + 4;
    m_headers.machine = pe.read<quint16>(coff);
    const auto sectionCount = pe.read<quint16>(coff + 2);
    const auto optionalSize = pe.read<quint16>(coff + 16);
    const qint64 optional = coff + 20;
    m_headers.magic = pe.read<quint16>(optional);
    QCOMPARE(m_headers.magic, kPe32Plus); // the offsets below are those of PE32+
    m_headers.subsystem = pe.read<quint16>(optional + 68);
    m_headers.dllCharacteristics = pe.read<quint16>(optional + 70);
    const auto directoryCount = pe.read<quint32>(optional + 108);
    // Import and resource tables are entries 1 and 2 of the data directory, so at least three
    // entries must exist before they are read.
    QVERIFY(directoryCount > 2);
    m_headers.importRva = pe.read<quint32>(optional + 112 + 1 * 8);
    m_headers.resourceRva = pe.read<quint32>(optional + 112 + 2 * 8);

    // The section table starts after the optional header, whose length the file itself declares,
    // so the declared size is used and not a fixed one.
    const qint64 sections = optional + optionalSize;
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 at = sections + i * 40;
        m_image->addSection({pe.read<quint32>(at + 12), pe.read<quint32>(at + 8), pe.read<quint32>(at + 20),
                             pe.read<quint32>(at + 16)});
    }
    // Covers all reads above at once, including those of the section loop.
    QVERIFY(!pe.failed());
}

void TestUpdaterWinExe::isWindowsGuiProgram()
{
    QCOMPARE(m_headers.machine, kMachineAmd64);
    // The GUI subsystem: no console window opens when the application starts the updater.
    QCOMPARE(m_headers.subsystem, kSubsystemWindowsGui);
    // Masks out other flags, so extra characteristics do not matter, but both of these must be
    // set: 0x40 | 0x100 = 0x140.
    QCOMPARE(m_headers.dllCharacteristics & (kDynamicBase | kNxCompat), kDynamicBase | kNxCompat);
}

// Looks up one id in a resource directory and returns the file offset of what it points to. Named
// entries come first in the table, so the search starts behind them. Entry offsets count from the
// root of the resource tree, not from the directory being read, and their top bit only marks a
// subdirectory. The root address must resolve, as it is dereferenced unchecked; the caller
// verifies that beforehand.
std::optional<qint64> TestUpdaterWinExe::resourceEntry(qint64 directory, quint32 id) const
{
    const PeImage &pe = *m_image;
    const qint64 root = *pe.fileOffset(m_headers.resourceRva);
    const int named = pe.read<quint16>(directory + 12);
    const int numbered = pe.read<quint16>(directory + 14);
    for (int i = named; i < named + numbered; ++i) {
        const qint64 entry = directory + 16 + i * 8;
        if (pe.read<quint32>(entry) == id)
            return root + (pe.read<quint32>(entry + 4) & ~kSubdirectoryFlag);
    }
    return std::nullopt;
}

void TestUpdaterWinExe::embedsAsInvokerManifest()
{
    const PeImage &pe = *m_image;
    QVERIFY(m_headers.resourceRva != 0);
    const auto root = pe.fileOffset(m_headers.resourceRva);
    QVERIFY(root);
    // Type 24 (manifest), id 1 (the program's own), then its one language.
    const auto type = resourceEntry(*root, kResourceTypeManifest);
    QVERIFY2(type, "no manifest resource");
    const auto name = resourceEntry(*type, 1);
    QVERIFY2(name, "manifest resource is not id 1");
    const qint64 languages = *name;
    // Exactly one entry, named or numbered, which lets the next line take the first one without a
    // search.
    QCOMPARE(pe.read<quint16>(languages + 12) + pe.read<quint16>(languages + 14), 1);
    const qint64 dataEntry = *root + pe.read<quint32>(languages + 16 + 4);
    // Unlike the offsets within the tree, the data entry holds an address of the loaded image, so
    // it needs the section table again.
    const auto data = pe.fileOffset(pe.read<quint32>(dataEntry));
    QVERIFY(data);
    const QByteArray manifest = pe.bytes(*data, pe.read<quint32>(dataEntry + 4));
    QVERIFY(!pe.failed());

    QVERIFY2(manifest.contains(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"), manifest);
    QVERIFY(!manifest.contains("requireAdministrator"));
}

// Gives function names by upper-case DLL name. An unresolvable import table gives an empty map,
// and a DLL imported purely by number stays in the map with an empty set.
QMap<QString, QSet<QString>> TestUpdaterWinExe::imports() const
{
    const PeImage &pe = *m_image;
    QMap<QString, QSet<QString>> result;
    const auto table = pe.fileOffset(m_headers.importRva);
    if (!table)
        return result;
    // Descriptors are 20 bytes each and have no count; the list ends at one whose name address is
    // zero. A failed read ends it too, which keeps the loop finite on a truncated file.
    for (qint64 descriptor = *table;; descriptor += 20) {
        const auto lookupRva = pe.read<quint32>(descriptor);
        const auto nameRva = pe.read<quint32>(descriptor + 12);
        const auto addressRva = pe.read<quint32>(descriptor + 16);
        const auto nameAt = pe.fileOffset(nameRva);
        if (nameRva == 0 || !nameAt || pe.failed())
            break;
        const QString dll = QString::fromLatin1(pe.cString(*nameAt)).toUpper();
        QSet<QString> &functions = result[dll];
        // The lookup table may be absent; the address table then holds the same entries in the
        // file.
        const auto thunks = pe.fileOffset(lookupRva != 0 ? lookupRva : addressRva);
        // An unresolved table gives -1 and skips the loop. Entries are 8 bytes wide in PE32+, and
        // a zero entry ends the list.
        for (qint64 thunk = thunks.value_or(-1); thunk >= 0; thunk += 8) {
            const auto value = pe.read<quint64>(thunk);
            if (value == 0 || pe.failed())
                break;
            if (value & (quint64(1) << 63))
                continue; // imported by number
            const auto byName = pe.fileOffset(quint32(value));
            // Two bytes of hint precede the function name.
            if (byName)
                functions.insert(QString::fromLatin1(pe.cString(*byName + 2)));
        }
    }
    return result;
}

void TestUpdaterWinExe::needsOnlySystemDlls()
{
    // The copy in the work folder stands alone: no C++ runtime DLL beside it.
    const QSet<QString> system{"KERNEL32.DLL", "USER32.DLL", "SHELL32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL"};
    const QStringList dlls = imports().keys();
    // Without this an empty import list would pass the loop below unnoticed.
    QVERIFY(!dlls.isEmpty());
    for (const QString &dll : dlls)
        QVERIFY2(system.contains(dll), qPrintable(dll + " is not a system DLL"));
}

void TestUpdaterWinExe::callsTheWindowsApi()
{
    // Merged over all DLLs, because the test asks whether a function is imported, not from where.
    QSet<QString> all;
    const auto byDll = imports();
    for (const QSet<QString> &functions : byDll)
        all.unite(functions);
    for (const char *function :
         {"CommandLineToArgvW", "GetCommandLineW", "GetModuleFileNameW", "OpenProcessToken", "GetTokenInformation",
          "ShellExecuteExW", "OpenProcess", "WaitForSingleObject", "GetExitCodeProcess", "CreateProcessW",
          "GetLocalTime", "MessageBoxW", "CreateFileW", "WriteFile", "GetFullPathNameW"})
        QVERIFY2(all.contains(QLatin1String(function)), function);
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterWinExe)
#include "tst_updaterwinexe.moc"
