// Preparing an update and handing it to a (fake) updater: the folders, the download over HTTPS,
// the archive checks and the updater's command line.
#include "core/clock.h"
#include "core/environment.h"
#include "core/processServices.h"
#include "services/release/releaseUnpacker.h"
#include "services/release/windowsReleaseService.h"
#include "services/release/zipReleaseUnpacker.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testTlsServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <cstring>
#include <filesystem>

namespace tst_windowsreleaseupdate {

using namespace korvane;
using namespace korvane::test;

namespace {

// offer() registers this path on the test server and also appends it to the server's base URL, so
// the URL in the release and the route answering it can't drift apart. Tests that swap the answer
// register the same path again.
const QString kDownloadPath = QStringLiteral("/api/v1/client-releases/windows/rel-9/download");
// The fixed time that ends up in folder names. In milliseconds since the epoch it is
// 1741599000250, so a build 16 work folder is work_16_1741599000250. The odd 250 ms shows up in
// the name if a caller rounds to whole seconds.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2025-03-10T09:30:00.250Z"), Qt::ISODate);

// The messages of a full run, in the order they must arrive. Tests of early ends compare with a
// prefix: two messages when the digest doesn't match, three when the unpacked package is refused.
const QStringList kProgress{
    QStringLiteral("Kurulum klasörü kontrol ediliyor..."),
    QStringLiteral("Güncelleme indiriliyor..."),
    QStringLiteral("SHA-256 doğrulandı. Dosyalar hazırlanıyor..."),
    QStringLiteral("KorvaneUpdater başlatılıyor..."),
};

// One archive entry; `unixMode` set puts Unix type and permission bits into the entry.
// `zeros` > 0: the content is that many zero bytes, made while the archive is written (a
// compression bomb without holding its bytes).
struct ZipEntry
{
    // A name ending in '/' makes a folder entry, and content and zeros are then ignored.
    QString name;
    // libzip reads these bytes only when the archive is closed, so the list handed to makeZip must
    // not change or go away before that. Unused when zeros is set.
    QByteArray content;
    // Octal, type bits first: 0100755 is a regular executable file, 0040755 a folder, 0120777 a
    // symbolic link, 0010644 a named pipe. 0 leaves the attributes as libzip sets them.
    quint32 unixMode = 0;
    qint64 zeros = 0;
};

// A libzip source of `size` zero bytes.
struct ZeroSource
{
    // The total to deliver. It is also what the source reports as its size before it is read.
    zip_uint64_t size = 0;
    // How much the current pass has delivered. It never exceeds size, so the unsigned subtraction
    // in the read step can't wrap.
    zip_uint64_t offset = 0;
    zip_error_t error{};
};

// The callback libzip drives while it writes an entry. userdata is a heap-allocated ZeroSource
// that belongs to the libzip source from the moment that source is made. The meaning of data,
// length and the return value changes with the command.
zip_int64_t zeroSource(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *zeros = static_cast<ZeroSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Each opening starts from the beginning again, so the source can be read more than once.
        zeros->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The last block is cut to what is left, and after that n is 0, which tells libzip that
        // the content has ended. With 10 bytes left and a buffer of 8, the reads give 8, 2 and 0.
        const zip_uint64_t n = std::min(length, zeros->size - zeros->offset);
        std::memset(data, 0, n);
        zeros->offset += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        // Only the size is marked as known; libzip must not rely on the other fields.
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // No step here records an error, so this hands back the zeroed state in the form libzip
        // expects.
        return zip_error_to_data(&zeros->error, data, length);
    case ZIP_SOURCE_FREE:
        // The last call for this source and the only place that frees the ZeroSource made in
        // makeZip. Nothing may touch zeros afterwards.
        delete zeros;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list has to name each command handled above and end in -1, which closes the variable
        // argument list. Seeking is not offered, so the source can only be read from front to
        // back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Builds an archive in a temporary folder and returns its bytes; the folder goes when the function
// returns. Names are stored as given, including "../x" or "C:\\x", because the tests need archives
// that an ordinary packing tool might not produce. A libzip error ends the test program instead of
// giving a broken archive to a test.
QByteArray makeZip(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed: %d", error);
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        // Folder entries have no source, so they take a different call. Both calls give the index
        // that the attributes below are set on.
        if (entry.name.endsWith(u'/')) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip keeps the buffer until the archive is closed; entries outlive this loop.
            zip_source_t *source =
                entry.zeros > 0 ? zip_source_function(archive, zeroSource, new ZeroSource{zip_uint64_t(entry.zeros)})
                                : zip_source_buffer(archive, entry.content.constData(),
                                                    static_cast<zip_uint64_t>(entry.content.size()), 0);
            // On success the archive owns the source. On failure it would not, but the check below
            // then ends the program.
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0)
            qFatal("zip entry refused by libzip: %s", name.constData());
        // Unix keeps the mode in the upper 16 bits of the external attributes: 0100755 is 0x81ED
        // and is stored as 0x81ED0000. The system must be given as Unix as well, or a reader would
        // not take those bits for a mode.
        if (entry.unixMode)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             entry.unixMode << 16);
    }
    // The entries are read, compressed and written here, not in the loop. The file can be read
    // back only after this has succeeded.
    if (zip_close(archive) != 0)
        qFatal("zip_close failed");
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The archive with the unpacked size of entry `name` recorded as `size`, in its local and its
// central header alike: an archive that lies about what it unpacks to.
QByteArray withRecordedSize(QByteArray zip, const QByteArray &name, quint32 size)
{
    // Overwrites the size in the headers that start with the given signature and carry the given
    // name. The three offsets count from the start of the header. zip is the function's own copy,
    // so the caller's archive stays as it was.
    const auto patch = [&zip, &name, size](const QByteArray &signature, int sizeAt, int nameLengthAt, int nameAt) {
        // The search goes on after the four signature bytes. The same bytes could also turn up
        // inside compressed data, and the name comparison below passes over such places.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            // Fetched anew for each header, because the write through zip[...] below may move the
            // array to other memory and leave an older pointer dangling.
            const auto *bytes = reinterpret_cast<const uchar *>(zip.constData() + at);
            // Two bytes, low one first. For "data/zeros.bin" they are 0x0E and 0x00, which gives
            // 14.
            const int nameLength = bytes[nameLengthAt] | bytes[nameLengthAt + 1] << 8;
            if (zip.mid(at + nameAt, nameLength) != name)
                continue;
            // Low byte first again: 1000 is 0x3E8 and is written as E8 03 00 00. The length of the
            // archive doesn't change, so no offset stored in it has to be corrected.
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((size >> (8 * i)) & 0xff);
        }
    };
    // The local header in front of the entry's data. The central directory repeats the size at
    // other offsets, so it needs its own call; a reader may consult either one.
    patch(QByteArray("PK\x03\x04"), 22, 26, 30);
    patch(QByteArray("PK\x01\x02"), 24, 28, 46);
    return zip;
}

// The smallest release that passes the package check: the program and the data folder, both at the
// top level. The content is 9 + 7 = 16 bytes in 3 entries, and the limit tests calculate with
// these numbers, so a change here moves their boundaries.
QList<ZipEntry> goodRelease()
{
    return {
        {QStringLiteral("korvane_erp"), "new build", 0100755},
        {QStringLiteral("data/"), {}, 0040755},
        {QStringLiteral("data/app.dat"), "payload", 0100644},
    };
}

// Gives 64 lower-case hex digits.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The real process services with the running program moved into the fixture's install folder.
class ScratchProcess final : public SystemProcessServices
{
public:
    // Filled in by Fixture once the file exists.
    QString executable;
    // Counted before the real start is attempted, so a start that fails counts too. 0 therefore
    // means that the updater was never even tried.
    int starts = 0;

    // A fixed number, so that the value after --pid can be compared exactly.
    qint64 currentProcessId() const override { return 4242; }
    QString executablePath() const override { return executable; }
    // Counts and then really starts the program, so the fake updater runs and leaves its arguments
    // behind.
    DetachedStart startDetached(const QString &program, const QStringList &arguments,
                                const QString &workingDirectory) override
    {
        ++starts;
        return SystemProcessServices::startDetached(program, arguments, workingDirectory);
    }
};

// An unpacker that never finishes.
class StuckUnpacker final : public ReleaseUnpacker
{
public:
    // Kept as a member so that a test holding the unpacker can still see what became of the future
    // after the service has given up on it.
    QPromise<UnpackResult> promise;
    QFuture<UnpackResult> start(const QString &, const QString &) override
    {
        // Marks the work as running but never adds a result or finishes. Only the time limit of
        // the service can end the wait.
        promise.start();
        return promise.future();
    }
};

// Sets the modification time of a file or folder; a missing path throws. For a symbolic link it
// changes the target, not the link.
void setModified(const QString &path, const QDateTime &when)
{
    namespace fs = std::filesystem;
    // The file clock may count from another epoch than Qt, so the date is carried over as a
    // distance from now: a date 31 days back becomes the file clock's now minus 31 days. The two
    // readings of "now" are a moment apart, which doesn't matter for ages in days.
    const auto since = std::chrono::milliseconds(when.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch());
    fs::last_write_time(fs::path(path.toStdString()),
                        fs::file_time_type::clock::now()
                            + std::chrono::duration_cast<fs::file_time_type::duration>(since));
}

// Creates missing parent folders and replaces an existing file. Any failure ends the test program,
// since a half-built fixture would make later checks misleading.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An install folder with the program and a fake updater that writes down its arguments, a local
// app-data folder, both with blanks and apostrophes in their paths, and an HTTPS release server.
struct Fixture
{
    // Members are destroyed from the bottom up, so the service goes first and the process
    // services, clock, server and folder it works with are still there at that point. Keep the
    // service below them.
    QTemporaryDir base;
    TestTlsServer tls;
    FixedClock clock{kNow};
    // Shared with the service, so a test can read the number of starts from the same object the
    // service used.
    std::shared_ptr<ScratchProcess> process = std::make_shared<ScratchProcess>();
    std::unique_ptr<WindowsReleaseService> service;
    QString installDir;
    QString localAppData;
    // Collects the messages of each prepare() call and is not cleared in between.
    QStringList progress;

    // Without an unpacker the setup gets a null pointer, and the service then unpacks by itself,
    // as the full run shows. A test passes its own to change the limits or to make unpacking hang.
    explicit Fixture(std::shared_ptr<ReleaseUnpacker> unpacker = nullptr)
    {
        if (!base.isValid() || !tls.listen())
            qFatal("fixture did not start");
        // Installed before the service is made, so no time it asks for comes from the real clock.
        Clock::setInstance(&clock);
        installDir = base.filePath(QStringLiteral("Program Files/Kor vane's"));
        localAppData = base.filePath(QStringLiteral("Local App Data/O'Neil"));
        writeFile(installDir + QStringLiteral("/korvane_erp"), "current build");
        // The script writes to a temporary name and renames it at the end, so arguments.txt
        // appears only when it is complete. It writes next to itself, and since the service starts
        // a copy in the work folder, that is where the file turns up. One argument per line keeps
        // blanks and apostrophes readable.
        writeFile(installDir + QStringLiteral("/KorvaneUpdater"),
                  "#!/bin/sh\n"
                  "dir=$(dirname \"$0\")\n"
                  ": > \"$dir/arguments.tmp\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/arguments.tmp\"; done\n"
                  "mv \"$dir/arguments.tmp\" \"$dir/arguments.txt\"\n");
        // A newly written file isn't executable, and the script has to be able to run.
        QFile::setPermissions(installDir + QStringLiteral("/KorvaneUpdater"), QFile::ReadOwner | QFile::WriteOwner
                                                                                  | QFile::ExeOwner | QFile::ReadUser
                                                                                  | QFile::WriteUser | QFile::ExeUser);
        process->executable = installDir + QStringLiteral("/korvane_erp");

        WindowsReleaseServiceSetup setup;
        setup.apiRoot = tls.baseUrl() + QStringLiteral("/api/v1/korvane");
        // The server's certificate comes from a test authority that the system doesn't know;
        // without this the download would fail in the TLS handshake.
        setup.extraCaCertificates = TestTlsServer::testCaCertificates();
        setup.environment = std::make_shared<FixedEnvironment>(QHash<QString, QString>{{"LOCALAPPDATA", localAppData}});
        setup.process = process;
        setup.unpacker = std::move(unpacker);
        // Short limits, so that a test in which something hangs ends within seconds.
        setup.headersLimit = std::chrono::milliseconds(2000);
        setup.idleLimit = std::chrono::milliseconds(2000);
        // This value shows up in a message: 1000 ms is reported as "1 saniyede" when unpacking
        // runs out of time.
        setup.unpackLimit = std::chrono::milliseconds(1000);
        service = std::make_unique<WindowsReleaseService>(std::move(setup));
    }
    // The global clock points at a member of this object, so it is unset before the members are
    // destroyed.
    ~Fixture() { Clock::setInstance(nullptr); }

    // Spells out the expected folder instead of asking the service, so a change in the service's
    // own path is noticed.
    QString root() const { return localAppData + QStringLiteral("/Korvane/Updater"); }
    QString ms() const { return QString::number(kNow.toMSecsSinceEpoch()); }
    // The build number comes from the release and the time from the fixed clock. Two preparations
    // of the same build in one fixture would therefore use the same folder.
    QString work(qint64 build = 16) const { return root() + QStringLiteral("/work_%1_").arg(build) + ms(); }

    // Serves `zip` as the release and describes it with its own digest unless one is given.
    WindowsReleaseInfo offer(const QByteArray &zip, std::optional<QString> sha256 = std::nullopt)
    {
        // Only the route is set up here; nothing is downloaded until the service asks for it.
        tls.http().on("GET", kDownloadPath, rawAnswer(200, zip, "application/zip"));
        WindowsReleaseInfo release;
        release.id = QStringLiteral("rel-9");
        release.version = QStringLiteral("10.6.0");
        release.build = 16;
        // A given digest is passed on as it stands, blanks, case and prefix included.
        release.sha256 = sha256 ? *sha256 : sha256Hex(zip);
        release.sizeBytes = zip.size();
        release.downloadUrl = tls.baseUrl() + kDownloadPath;
        return release;
    }

    // Runs a preparation to its end and collects its messages. The callback refers to this
    // fixture, which is fine because the call doesn't return before the task is done.
    WindowsUpdateLaunchResult prepare(WindowsReleaseInfo release)
    {
        return awaitTask(
            service->prepareAndLaunchUpdate(std::move(release), [this](const QString &text) { progress << text; }));
    }

    // The updater runs detached and may still be writing when prepare() has returned, so this
    // waits for its file. If the file doesn't appear in time the list is empty, and the comparison
    // in the test fails.
    QStringList recordedArguments(const QString &workFolder) const
    {
        const QString path = workFolder + QStringLiteral("/arguments.txt");
        if (!waitUntil([&] { return QFileInfo::exists(path); }, 5000))
            return {};
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The script ends each argument with a line break, so splitting leaves one empty piece at
        // the end: "--pid\n4242\n" gives "--pid", "4242" and "". Only that piece is removed, so an
        // empty last argument would still be seen.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Lists names sorted, upper case before lower case. Hidden entries are included because the write
// probe's name starts with a dot. A folder that doesn't exist gives an empty list as well.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

} // namespace tst_windowsreleaseupdate
// The macro has to stand in the global namespace, which is why the namespace is closed before it
// and opened again after it. It lets a whole ZipEntry be a column of test data.
Q_DECLARE_METATYPE(tst_windowsreleaseupdate::ZipEntry)
namespace tst_windowsreleaseupdate {

// Qt Test runs the slots one by one, and a slot with a partner ending in _data once for each of
// its rows. Tests that need folders or a server build their own Fixture, so they share no files or
// counters. Q_OBJECT in a .cpp file also needs the .moc include at the end.
class TestWindowsReleaseUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOverTwelveArgumentsInOrder();
    void upperCaseDigestMatches();
    void digestMismatchDeletesArchive();
    void refusedBeforeAnyWork_data();
    void refusedBeforeAnyWork();
    void secondCallWhileBusy();
    void downloadFailureEndsPreparation();
    void unwritableInstallFolderStillStarts();
    void buildZeroNamesWorkFolder();

    void unpackRefusesEscapingEntries_data();
    void unpackRefusesEscapingEntries();
    void unpackLimitsSizeAndEntries_data();
    void unpackLimitsSizeAndEntries();
    void topLevelFolderFailsPackageCheck();
    void stagingIsEmptiedBeforeUnpacking();
    void unpackLimitEndsPreparation();
    void entryConfinement_data();
    void entryConfinement();

    void pruneRemovesOnlyOldWorkFolders();
    void updaterRootFallsBackWhenUnset_data();
    void updaterRootFallsBackWhenUnset();
    void joinAddsOneSeparator_data();
    void joinAddsOneSeparator();
    void powershellQuoteDoublesApostrophes();
};

// The complete good run, from the offered release to the arguments the updater really received.
// Other tests check where this path ends early.
void TestWindowsReleaseUpdate::handsOverTwelveArgumentsInOrder()
{
    Fixture f;
    const WindowsUpdateLaunchResult result = f.prepare(f.offer(makeZip(goodRelease())));

    QCOMPARE(result.message, QStringLiteral("Güncelleme hazır. Korvane kapanıp yeni sürümle yeniden açılacak."));
    QVERIFY(result.ok);
    QCOMPARE(f.progress, kProgress);
    QVERIFY(!f.service->isBusy());

    const QString work = f.work();
    const QString staging = work + QStringLiteral("/staging");
    // The order is part of the agreement with the updater, so the whole list is compared. The
    // install folder and the app-data path contain blanks and apostrophes; each must arrive as one
    // argument, without added quotes.
    QCOMPARE(f.recordedArguments(work),
             (QStringList{"--pid", "4242", "--source", staging, "--target", f.installDir, "--backup",
                          f.root() + QStringLiteral("/backups/build_16_") + f.ms(), "--exe", "korvane_erp", "--log",
                          f.root() + QStringLiteral("/logs/update_16_") + f.ms() + QStringLiteral(".log")}));
    QCOMPARE(f.process->starts, 1);

    QCOMPARE(entriesOf(staging), (QStringList{"data", "korvane_erp"}));
    // The executable bit comes from the mode stored in the archive, so this fails if the unpacker
    // drops the Unix attributes.
    QVERIFY(QFileInfo(staging + QStringLiteral("/korvane_erp")).isExecutable());
    QCOMPARE(entriesOf(f.root()), (QStringList{"backups", "logs", "work_16_" + f.ms()}));
    // Only the parent folder is made in advance; the backup folder named in the arguments doesn't
    // exist yet.
    QCOMPARE(entriesOf(f.root() + QStringLiteral("/backups")), QStringList());
    QVERIFY(QFileInfo(work + QStringLiteral("/release.zip")).isFile());
    QVERIFY(QFileInfo(work + QStringLiteral("/KorvaneUpdater")).isExecutable());
    // The probe left nothing behind.
    QCOMPARE(entriesOf(f.installDir), (QStringList{"KorvaneUpdater", "korvane_erp"}));
}

// The expected digest may have blanks around it and upper-case letters; both are evened out before
// it is compared.
void TestWindowsReleaseUpdate::upperCaseDigestMatches()
{
    Fixture f;
    const QByteArray zip = makeZip(goodRelease());
    const WindowsUpdateLaunchResult result =
        f.prepare(f.offer(zip, QStringLiteral("  %1 ").arg(sha256Hex(zip).toUpper())));
    QVERIFY2(result.ok, qPrintable(result.message));
}

// Sixty-four hex digits pass the check of the format, so this release is refused only after the
// download, when the real digest is known.
void TestWindowsReleaseUpdate::digestMismatchDeletesArchive()
{
    Fixture f;
    const WindowsUpdateLaunchResult result = f.prepare(f.offer(makeZip(goodRelease()), QString(64, u'0')));

    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Güncelleme bütünlük kontrolü başarısız. Beklenen SHA-256 ile indirilen "
                                            "dosya eşleşmiyor."));
    QVERIFY(!QFileInfo::exists(f.work() + QStringLiteral("/release.zip")));
    QCOMPARE(entriesOf(f.work() + QStringLiteral("/staging")), QStringList());
    QCOMPARE(f.process->starts, 0);
    // The third message announces a verified digest, so it must not appear here.
    QCOMPARE(f.progress, kProgress.mid(0, 2));
    QVERIFY(!f.service->isBusy());
}

// The first column selects what refusedBeforeAnyWork() breaks in an otherwise good release; the
// second is the exact message expected for it.
void TestWindowsReleaseUpdate::refusedBeforeAnyWork_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("http address") << "http"
                                  << "Güncelleme bağlantısı güvenli Korvane adresi değil.";
    QTest::newRow("no address") << "no-url"
                                << "Güncelleme bağlantısı güvenli Korvane adresi değil.";
    QTest::newRow("digest missing") << "no-sha"
                                    << "Güncelleme SHA-256 bilgisi eksik veya geçersiz.";
    QTest::newRow("digest with prefix") << "prefixed-sha"
                                        << "Güncelleme SHA-256 bilgisi eksik veya geçersiz.";
    QTest::newRow("program missing") << "no-exe"
                                     << "Korvane uygulama dosyası bulunamadı.";
    QTest::newRow("updater missing") << "no-updater"
                                     << "KorvaneUpdater.exe bulunamadı. Windows release yeniden oluşturulmalı.";
}

// Breaks one precondition per row and checks that the service notices it before it reports
// progress, creates a folder or sends a request. The offer is complete to begin with, so the
// broken part is the only possible reason for the refusal.
void TestWindowsReleaseUpdate::refusedBeforeAnyWork()
{
    QFETCH(QString, fault);
    Fixture f;
    WindowsReleaseInfo release = f.offer(makeZip(goodRelease()));
    if (fault == QLatin1String("http"))
        release.downloadUrl = release.downloadUrl->replace(QLatin1String("https://"), QLatin1String("http://"));
    else if (fault == QLatin1String("no-url"))
        release.downloadUrl.reset();
    else if (fault == QLatin1String("no-sha"))
        release.sha256.reset();
    else if (fault == QLatin1String("prefixed-sha"))
        release.sha256 = QStringLiteral("sha256:") + *release.sha256;
    else if (fault == QLatin1String("no-exe"))
        QFile::remove(f.installDir + QStringLiteral("/korvane_erp"));
    else if (fault == QLatin1String("no-updater"))
        QFile::remove(f.installDir + QStringLiteral("/KorvaneUpdater"));

    const WindowsUpdateLaunchResult result = f.prepare(release);
    QVERIFY(!result.ok);
    QTEST(result.message, "message");
    QCOMPARE(f.progress, QStringList());
    // Not even the updater's root folder may exist, so a refused release leaves nothing to prune.
    QVERIFY(!QFileInfo::exists(f.root()));
    QCOMPARE(f.tls.http().requests().size(), 0);
    QVERIFY(!f.service->isBusy());
}

// Holds the first download on the server so that a second call certainly meets a running
// preparation, then lets the first one finish.
void TestWindowsReleaseUpdate::secondCallWhileBusy()
{
    Fixture f;
    WindowsReleaseInfo release = f.offer(makeZip(goodRelease()));
    ScriptedAnswer held = rawAnswer(200, makeZip(goodRelease()), "application/zip");
    held.holdTag = QStringLiteral("download");
    // offer() has already registered an immediate answer for this path; it is removed so that the
    // held one is served.
    f.tls.http().clearRoutes();
    f.tls.http().on("GET", kDownloadPath, held);

    // The first call gets no progress callback, which the service has to cope with. It also means
    // that any text in f.progress would come from the second call.
    auto first = f.service->prepareAndLaunchUpdate(release, nullptr);
    // Once the server holds the request, the first preparation is known to be in the middle of its
    // download.
    QVERIFY(waitUntil([&] { return f.tls.http().heldCount(QStringLiteral("download")) == 1; }));
    QVERIFY(f.service->isBusy());

    const WindowsUpdateLaunchResult second = f.prepare(release);
    QVERIFY(!second.ok);
    QCOMPARE(second.message, QStringLiteral("Bir Korvane güncellemesi zaten hazırlanıyor."));
    QCOMPARE(f.progress, QStringList());
    // Refusing the second call must not clear the busy state that belongs to the first.
    QVERIFY(f.service->isBusy());

    f.tls.http().releaseAll();
    const WindowsUpdateLaunchResult firstResult = awaitTask(std::move(first));
    QVERIFY2(firstResult.ok, qPrintable(firstResult.message));
    QVERIFY(!f.service->isBusy());
    QCOMPARE(f.process->starts, 1);
}

// A redirect counts as a failed download and is not followed, even though it points to the same
// server.
void TestWindowsReleaseUpdate::downloadFailureEndsPreparation()
{
    Fixture f;
    WindowsReleaseInfo release = f.offer(makeZip(goodRelease()));
    ScriptedAnswer redirect = rawAnswer(302, {});
    redirect.headers.emplaceBack("Location", (f.tls.baseUrl() + QStringLiteral("/mirror/release.zip")).toUtf8());
    f.tls.http().clearRoutes();
    f.tls.http().on("GET", kDownloadPath, redirect);

    const WindowsUpdateLaunchResult result = f.prepare(release);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Güncelleme hazırlanamadı: Release indirme HTTP 302"));
    // No request may reach the redirect's target; the message alone wouldn't show that.
    QCOMPARE(f.tls.http().countTo("*", QStringLiteral("/mirror/**")), 0);
    QCOMPARE(f.process->starts, 0);
    // What was made so far stays for the next pruning.
    QVERIFY(QFileInfo(f.work() + QStringLiteral("/KorvaneUpdater")).isFile());
    QVERIFY(!f.service->isBusy());
}

// A failed write probe doesn't end the preparation. It adds one message about administrator
// rights, and the updater is started as usual.
void TestWindowsReleaseUpdate::unwritableInstallFolderStillStarts()
{
    Fixture f;
    // The probe's name comes from the fixed clock; a folder in its place makes the write fail
    // even for a user whom permissions would not stop.
    const QString probe =
        f.installDir + QStringLiteral("/.korvane_updater_write_%1.tmp").arg(f.clock.microsSinceEpoch());
    QVERIFY(QDir().mkpath(probe));

    const WindowsUpdateLaunchResult result = f.prepare(f.offer(makeZip(goodRelease())));
    QVERIFY2(result.ok, qPrintable(result.message));
    QStringList expected = kProgress;
    // The extra message comes right after the folder check and before the download, so it takes
    // index 1.
    expected.insert(1, QStringLiteral("Windows yönetici izni güncelleme sırasında istenecek..."));
    QCOMPARE(f.progress, expected);
    QCOMPARE(f.recordedArguments(f.work()).size(), 12);
}

// 0 is a valid build number and goes into the names as "0"; it is not treated as missing.
void TestWindowsReleaseUpdate::buildZeroNamesWorkFolder()
{
    Fixture f;
    WindowsReleaseInfo release = f.offer(makeZip(goodRelease()));
    release.build = 0;
    QVERIFY(f.prepare(release).ok);
    const QStringList arguments = f.recordedArguments(f.work(0));
    // Index 3 is the value after --source and index 7 the one after --backup. value() gives an
    // empty string for a missing index, so a short list fails the comparison instead of crashing.
    QCOMPARE(arguments.value(3), f.work(0) + QStringLiteral("/staging"));
    QCOMPARE(arguments.value(7), f.root() + QStringLiteral("/backups/build_0_") + f.ms());
}

// Each row adds one bad entry to a good release. Backslashes and drive letters are refused on
// every platform, though on Unix they are ordinary characters in a file name.
void TestWindowsReleaseUpdate::unpackRefusesEscapingEntries_data()
{
    QTest::addColumn<ZipEntry>("entry");

    QTest::newRow("parent segment") << ZipEntry{QStringLiteral("../x"), "escaped", 0};
    QTest::newRow("deeper parent segment") << ZipEntry{QStringLiteral("data/../../x"), "escaped", 0};
    QTest::newRow("absolute name") << ZipEntry{QStringLiteral("/tmp/korvane-escape-test"), "escaped", 0};
    QTest::newRow("drive prefix") << ZipEntry{QStringLiteral("C:x"), "escaped", 0};
    QTest::newRow("drive path") << ZipEntry{QStringLiteral("C:\\x"), "escaped", 0};
    QTest::newRow("backslash parent") << ZipEntry{QStringLiteral("..\\x"), "escaped", 0};
    QTest::newRow("backslash inside") << ZipEntry{QStringLiteral("data\\..\\..\\x"), "escaped", 0};
    // For a link the content is its target. The name is harmless here; only the type bits 0120000
    // show that a later entry could be written through it to another place.
    QTest::newRow("symbolic link") << ZipEntry{QStringLiteral("data/link"), "/etc", 0120777};
    QTest::newRow("named pipe") << ZipEntry{QStringLiteral("data/pipe"), {}, 0010644};
}

void TestWindowsReleaseUpdate::unpackRefusesEscapingEntries()
{
    QFETCH(ZipEntry, entry);
    Fixture f;
    // The good entries come before the bad one. An unpacker that wrote while it checked would
    // already have left korvane_erp in the staging folder, and the check below would find it.
    QList<ZipEntry> entries = goodRelease();
    entries.append(entry);

    const WindowsUpdateLaunchResult result = f.prepare(f.offer(makeZip(entries)));
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Windows release ZIP açılamadı."));
    QCOMPARE(f.process->starts, 0);
    // Refused as a whole: not even the good entries were written.
    QCOMPARE(entriesOf(f.work() + QStringLiteral("/staging")), QStringList());
    // The archive stays after a failed unpacking, whereas a digest mismatch deletes it.
    QCOMPARE(entriesOf(f.work()), (QStringList{"KorvaneUpdater", "release.zip", "staging"}));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/korvane-escape-test")));
    QVERIFY(!f.service->isBusy());
}

// The last column tells whether unpacking should succeed. The bomb runs against the unpacker's
// default limits; the other rows use small ones, so that the boundaries can be hit exactly with
// little data.
void TestWindowsReleaseUpdate::unpackLimitsSizeAndEntries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("limitsOfTheProgram"); // else 1 MiB and 100 entries
    QTest::addColumn<bool>("unpacked");
    QTest::newRow("600 MB of zeros in a small archive") << "bomb" << true << false;
    QTest::newRow("one entry past the size") << "one large" << false << false;
    QTest::newRow("entries adding up past the size") << "adding up" << false << false;
    QTest::newRow("more files than allowed") << "files" << false << false;
    QTest::newRow("more folders than allowed") << "folders" << false << false;
    QTest::newRow("recorded size smaller than the content") << "lying size" << false << false;
    QTest::newRow("right at both limits") << "at the limits" << false << true;
}

void TestWindowsReleaseUpdate::unpackLimitsSizeAndEntries()
{
    QFETCH(QString, kind);
    QFETCH(bool, limitsOfTheProgram);
    QFETCH(bool, unpacked);
    constexpr qint64 kMiB = 1024 * 1024;
    QList<ZipEntry> entries = goodRelease(); // 3 entries, 16 bytes
    if (kind == QLatin1String("bomb")) {
        // 600 MiB that deflate to a tiny fraction of that, so the size of the download gives no
        // hint of it.
        entries.append(ZipEntry{QStringLiteral("data/zeros.bin"), {}, 0100644, 600 * kMiB});
    } else if (kind == QLatin1String("one large")) {
        entries.append(ZipEntry{QStringLiteral("data/zeros.bin"), {}, 0100644, 2 * kMiB});
    } else if (kind == QLatin1String("adding up")) {
        // Each part is 409600 bytes and fits by itself; three of them make 1228800, above the
        // limit of 1048576. Only a running total catches this.
        for (int i = 0; i < 3; ++i)
            entries.append(ZipEntry{QStringLiteral("data/part%1.bin").arg(i), {}, 0100644, 400 * 1024});
    } else if (kind == QLatin1String("files")) {
        // 3 + 98 = 101 entries, one more than allowed, with hardly any content.
        for (int i = 0; i < 98; ++i)
            entries.append(ZipEntry{QStringLiteral("data/f%1.txt").arg(i), "x", 0100644});
    } else if (kind == QLatin1String("folders")) {
        // Again 101 entries, but nearly all are folders: they count towards the limit although
        // they hold no bytes.
        for (int i = 0; i < 98; ++i)
            entries.append(ZipEntry{QStringLiteral("data/d%1/").arg(i), {}, 0040755});
    } else if (kind == QLatin1String("lying size")) {
        // 2 MiB of real content, whose recorded size is changed to 1000 below. Going by the
        // headers the release holds just 1016 bytes, so adding up recorded sizes would let it
        // through.
        entries.append(ZipEntry{QStringLiteral("data/zeros.bin"), {}, 0100644, 2 * kMiB});
    } else {
        // Both limits are met exactly: 16 + 1048560 = 1048576 bytes, and 3 + 1 + 96 = 100 entries.
        // Unpacking must succeed, so the limits themselves are still allowed.
        entries.append(ZipEntry{QStringLiteral("data/zeros.bin"), {}, 0100644, kMiB - 16});
        for (int i = 0; i < 96; ++i)
            entries.append(ZipEntry{QStringLiteral("data/e%1.txt").arg(i), {}, 0100644});
    }
    QByteArray zip = makeZip(entries);
    // Changed before offer() computes the digest. The altered archive therefore passes the
    // integrity check and gets as far as the unpacker, which is what is tested here.
    if (kind == QLatin1String("lying size"))
        zip = withRecordedSize(zip, "data/zeros.bin", 1000);
    // Makes sure that a refusal comes from the unpacked size, not from the size of the download.
    QVERIFY2(zip.size() < 2 * kMiB, "the archive itself is small");

    Fixture f(limitsOfTheProgram
                  ? std::make_shared<ZipReleaseUnpacker>()
                  : std::make_shared<ZipReleaseUnpacker>(UnpackLimits{.maxTotalBytes = kMiB, .maxEntries = 100}));
    const WindowsUpdateLaunchResult result = f.prepare(f.offer(zip));
    QCOMPARE(result.ok, unpacked);
    QCOMPARE(f.process->starts, unpacked ? 1 : 0);
    if (unpacked)
        return;
    QCOMPARE(result.message, QStringLiteral("Windows release ZIP açılamadı."));
    // Nothing was written, in the staging folder or beside it.
    QCOMPARE(entriesOf(f.work() + QStringLiteral("/staging")), QStringList());
    QCOMPARE(entriesOf(f.work()), (QStringList{"KorvaneUpdater", "release.zip", "staging"}));
    QCOMPARE(entriesOf(f.root()), (QStringList{"backups", "logs", "work_16_" + f.ms()}));
    QCOMPARE(entriesOf(f.installDir), (QStringList{"KorvaneUpdater", "korvane_erp"}));
}

// The archive unpacks without error, but everything lies one folder too deep, so
// staging/korvane_erp and staging/data are missing. The check after unpacking refuses it.
void TestWindowsReleaseUpdate::topLevelFolderFailsPackageCheck()
{
    Fixture f;
    const QByteArray zip = makeZip({
        {QStringLiteral("korvane/korvane_erp"), "new build", 0100755},
        {QStringLiteral("korvane/data/app.dat"), "payload", 0100644},
    });
    const WindowsUpdateLaunchResult result = f.prepare(f.offer(zip));
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Güncelleme paketi geçersiz: korvane_erp.exe veya data/ bulunamadı."));
    QCOMPARE(f.process->starts, 0);
    // The message about preparing the files has been given, the one about starting the updater has
    // not.
    QCOMPARE(f.progress, kProgress.mid(0, 3));
}

// Calls the extraction step directly, because a normal run uses a new work folder with nothing
// stale in it. A left-over file would otherwise be handed to the updater as part of the new
// release.
void TestWindowsReleaseUpdate::stagingIsEmptiedBeforeUnpacking()
{
    Fixture f;
    const QString archive = f.base.filePath(QStringLiteral("release.zip"));
    writeFile(archive, makeZip(goodRelease()));
    const QString staging = f.base.filePath(QStringLiteral("stale staging"));
    writeFile(staging + QStringLiteral("/old/left-over.txt"), "old");

    const auto extracted = awaitTask(f.service->_extractArchive(archive, staging));
    QVERIFY(extracted.ok);
    QCOMPARE(extracted.failure, std::nullopt);
    QCOMPARE(entriesOf(staging), (QStringList{"data", "korvane_erp"}));
}

// An unpacker that never answers must not keep the service busy for good.
void TestWindowsReleaseUpdate::unpackLimitEndsPreparation()
{
    auto stuck = std::make_shared<StuckUnpacker>();
    Fixture f(stuck);
    const WindowsUpdateLaunchResult result = f.prepare(f.offer(makeZip(goodRelease())));
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Güncelleme hazırlanamadı: ZIP açma 1 saniyede bitmedi."));
    // Giving up on the wait also cancels the future, which tells the unpacker that its result is
    // no longer wanted.
    QVERIFY(stuck->promise.future().isCanceled());
    QCOMPARE(f.process->starts, 0);
    QVERIFY(!f.service->isBusy());
}

// Pairs an entry name with the path it may be written to under /r/staging. Blanks and apostrophes
// are ordinary characters, "./" is dropped, and so is the slash at the end of a folder name.
void TestWindowsReleaseUpdate::entryConfinement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "" when refused

    QTest::newRow("file") << "korvane_erp"
                          << "/r/staging/korvane_erp";
    QTest::newRow("nested") << "data/a/b.txt"
                            << "/r/staging/data/a/b.txt";
    QTest::newRow("folder") << "data/"
                            << "/r/staging/data";
    QTest::newRow("current-folder segment") << "./data/x"
                                            << "/r/staging/data/x";
    QTest::newRow("blank and apostrophe") << "O'Neil data/x y"
                                          << "/r/staging/O'Neil data/x y";
    QTest::newRow("parent") << "../x"
                            << "";
    QTest::newRow("parent in the middle") << "data/../../x"
                                          << "";
    // Would resolve to /r/staging/x and stay inside, yet it is refused: a parent segment is
    // enough, wherever it leads.
    QTest::newRow("harmless parent") << "data/../x"
                                     << "";
    // Resolves to /r/staging-other/x, which begins with the same text as the root. A prefix
    // comparison without the separator would accept it.
    QTest::newRow("sibling prefix") << "../staging-other/x"
                                    << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("drive prefix") << "C:x"
                                  << "";
    QTest::newRow("drive path") << "C:/x"
                                << "";
    QTest::newRow("backslash") << "a\\b"
                               << "";
    QTest::newRow("UNC") << "\\\\server\\share\\x"
                         << "";
    // A colon is refused anywhere in the name, not just after a drive letter, because on Windows
    // it selects an alternate data stream of the file.
    QTest::newRow("stream name") << "korvane_erp:evil"
                                 << "";
    // An entry has to name something below the root; the root itself is no target for a file.
    QTest::newRow("root itself") << "."
                                 << "";
    QTest::newRow("root itself as folder") << "./"
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWindowsReleaseUpdate::entryConfinement()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const std::optional<QString> target = confinedEntryPath(QStringLiteral("/r/staging"), name);
    // A refused name gives no path, which becomes the empty string used in the table.
    QCOMPARE(target.value_or(QString()), expected);
}

// Pruning needs three things at once: the name starts with "work_" in exactly that case, the entry
// is old enough, and it lies directly in the root. The age is measured against the fixture's fixed
// clock.
void TestWindowsReleaseUpdate::pruneRemovesOnlyOldWorkFolders()
{
    Fixture f;
    const QString root = f.root();
    // The two ages lie on either side of the limit: 31 days is removed, 29 days is kept.
    const QDateTime old = kNow.addDays(-31);
    const QDateTime recent = kNow.addDays(-29);
    const QString outside = f.base.filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/keep.txt"), "keep");

    // Apart from work_old and work_recent, each name fails the prefix test and must survive
    // despite its age, Work_x because of its capital letter. The nested file shows that a folder
    // is removed with its contents.
    for (const char *name : {"work_old", "Work_x", "backups", "logs", "other_old", "work_recent"})
        writeFile(root + u'/' + QLatin1String(name) + QStringLiteral("/inner/file.txt"), "x");
    // A plain file with the prefix is pruned like a folder.
    writeFile(root + QStringLiteral("/work_file.log"), "x");
    QVERIFY(QFile::link(outside, root + QStringLiteral("/work_link")));
    // Dates are set after all files are written, because creating something in a folder renews
    // that folder's own date.
    for (const char *name : {"work_old", "Work_x", "backups", "logs", "other_old", "work_file.log"})
        setModified(root + u'/' + QLatin1String(name), old);
    // The link was made just now, but the folder behind it gets the old date, so work_link counts
    // as old through its target.
    setModified(outside, old);
    setModified(root + QStringLiteral("/work_recent"), recent);

    QCOMPARE(WindowsReleaseService::_pruneOldUpdaterFiles(root), std::nullopt);
    QCOMPARE(entriesOf(root), (QStringList{"Work_x", "backups", "logs", "other_old", "work_recent"}));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/backups/inner/file.txt")));
    // The old link went by itself; the folder it pointed at is untouched.
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // A root that doesn't exist yet is no failure: on a first update there is simply nothing to
    // prune.
    QCOMPARE(WindowsReleaseService::_pruneOldUpdaterFiles(f.base.filePath(QStringLiteral("missing"))), std::nullopt);
}

// With "set" false the variable is left out altogether and the value is ignored. A value of blanks
// only must be treated the same way.
void TestWindowsReleaseUpdate::updaterRootFallsBackWhenUnset_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");

    QTest::newRow("unset") << false << "";
    QTest::newRow("blanks") << true << "   ";
}

void TestWindowsReleaseUpdate::updaterRootFallsBackWhenUnset()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    // Qt then reports test locations instead of the user's real folders. The service and the
    // expected value below both ask Qt, so the mode has to stay on for the comparison.
    QStandardPaths::setTestModeEnabled(true);
    WindowsReleaseServiceSetup setup;
    QHash<QString, QString> variables;
    if (set)
        variables.insert(QStringLiteral("LOCALAPPDATA"), value);
    setup.environment = std::make_shared<FixedEnvironment>(variables);
    const WindowsReleaseService service(std::move(setup));

    QCOMPARE(service._updaterRoot(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                         + QStringLiteral("/Korvane/Updater"));
    QStandardPaths::setTestModeEnabled(false);

    WindowsReleaseServiceSetup trimmed;
    trimmed.environment =
        std::make_shared<FixedEnvironment>(QHash<QString, QString>{{"LOCALAPPDATA", QStringLiteral(" /data/local ")}});
    // Blanks around a usable value are cut off instead of triggering the fallback.
    QCOMPARE(WindowsReleaseService(std::move(trimmed))._updaterRoot(), QStringLiteral("/data/local/Korvane/Updater"));
}

// A root that already ends in the separator must not get a second one: "/data/" and "x" give
// "/data/x".
void TestWindowsReleaseUpdate::joinAddsOneSeparator_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("joined");

    QTest::newRow("windows") << "C:\\Users\\a\\Local"
                             << "Korvane\\Updater" << QChar(u'\\') << "C:\\Users\\a\\Local\\Korvane\\Updater";
    QTest::newRow("windows, root ends in backslash") << "C:\\Local\\"
                                                     << "x" << QChar(u'\\') << "C:\\Local\\x";
    QTest::newRow("posix") << "/home/a/.cache"
                           << "Korvane/Updater" << QChar(u'/') << "/home/a/.cache/Korvane/Updater";
    QTest::newRow("posix, root ends in slash") << "/data/"
                                               << "x" << QChar(u'/') << "/data/x";
}

// The separator is a parameter, so the Windows rows can be tested on any platform.
void TestWindowsReleaseUpdate::joinAddsOneSeparator()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QChar, separator);
    QTEST(WindowsReleaseService::joinWith(a, b, separator), "joined");
}

// In a single-quoted PowerShell string an apostrophe is written twice, while backslashes and
// blanks stay as they are.
void TestWindowsReleaseUpdate::powershellQuoteDoublesApostrophes()
{
    QCOMPARE(WindowsReleaseService::_powershellQuote(QStringLiteral("C:\\Users\\O'Neil\\a b")),
             QStringLiteral("'C:\\Users\\O''Neil\\a b'"));
    // An empty value still gives a pair of quotes; with nothing at all the argument would vanish
    // from the command line.
    QCOMPARE(WindowsReleaseService::_powershellQuote(QString()), QStringLiteral("''"));
}

KORVANE_TEST_GUILESS_MAIN(TestWindowsReleaseUpdate)

} // namespace tst_windowsreleaseupdate
#include "tst_windowsreleaseupdate.moc"
