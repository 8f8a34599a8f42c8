// The migration screen against the local server, which takes the chunks so the test can put each
// file together again: the order of a run, the chunk sizes (the server's, its text, a size that
// would stall the loop), the platform's file name and its extension, a file of 0 bytes, the
// time-outs of POSTs and job reads, a failure in the second file and the new job after it, the
// three steps, a commit kept once its POST succeeded and one whose answer was lost, leaving in the
// middle of an upload, no company, the refusal while offline, the shell reaching the screen, and
// pictures of the three steps.
#include "layouts/panelPage/modules/people/migrationModule.h"

#include "layouts/panelPage/modules/moduleReachability.h"
#include "support/testEntry.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace tst_migrationmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// kJob names the one job the server hands out, while the patterns with "*" match whatever id
// stands in that place. Routes and request counts below are built from the same strings, so the
// two cannot drift apart.
const QString kJobs = QStringLiteral("/companies/c1/migrations/jobs");
const QString kJob = kJobs + QStringLiteral("/j1");
const QString kAnyJob = kJobs + QStringLiteral("/*");
const QStringList kManager = {QStringLiteral("company.manage")};

// A signed-in panel with a server that can already carry a run from start to end. A test changes
// only the answer it is about, either by calling serveRun again or by adding a route.
struct Fixture : ModuleTestFixture
{
    Fixture() : ModuleTestFixture(kManager) { serveRun(); }

    // The server of one run: the job as `created` answers it, files "f1" then "f2", every chunk
    // and finalize taken, the job read as `read` answers it.
    void serveRun(ScriptedAnswer created = envelopeOk(Json{{"id", "j1"}}), ScriptedAnswer read = envelopeOk(readyJob()))
    {
        // Drops whatever was served before, routes for the commit included. A test that calls
        // serveRun a second time has to add its commit route after it, as
        // commitKeptWhenTheJobReadFails does.
        server.clearRoutes();
        server.on("POST", apiRoute(kJobs), std::move(created));
        // Two answers on one route are given in turn, so the first file registered becomes f1 and
        // the second f2. That is how later checks can tell the files' requests apart.
        server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files")), envelopeOk(Json{{"id", "f1"}}));
        server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files")), envelopeOk(Json{{"id", "f2"}}));
        server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/chunks")), envelopeOk(Json::object()));
        server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/finalize")), envelopeOk(Json::object()));
        server.on("GET", apiRoute(kAnyJob), std::move(read));
    }
    // The body of this destructor runs before the members and the base are destroyed, so requests
    // still under way end while the client, the server and the files' folder exist.
    ~Fixture() { waitForClientIdle(*api); }

    // A job that leads to the preview step. ACCOUNT is given as the text "12" and the kinds are
    // out of display order, so the tiles have to cope with both.
    static Json readyJob()
    {
        return Json::parse(R"({"id":"j1","status":"READY","summaryLive":{
            "entityCounts":{"UNIT_LOOKUP":4,"ACCOUNT":"12","PRODUCT":40,"BANK_ACCOUNT":12},
            "statusCounts":{"READY":40,"WARNING":2,"INVALID":3}}})");
    }

    // A file of `size` random bytes in the fixture's folder.
    QString file(const QString &name, qint64 size)
    {
        // The bytes may start uninitialised because the loop writes each of them with a value from
        // 0 to 255. Random contents make a swapped or repeated chunk visible when the file is put
        // together again.
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        const QString path = dir.filePath(name);
        QFile out(path);
        // write returns the number of bytes taken, so a short write is noticed as well as a failed
        // open. The path is returned even then, with a warning in the log to explain the checks
        // that fail afterwards.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != size)
            qWarning() << "could not write" << path;
        return path;
    }

    // Puts a new screen on the page with the scripted chooser in place, so picking files never
    // opens a real dialog.
    MigrationModule *screen()
    {
        auto *made = showOnPage(new MigrationModule(panel->core(), panel->people()));
        made->setFileChooser(&chooser);
        return made;
    }

    // The chunks that reached the server for `fileId`, put together at their offsets.
    QByteArray assembled(const QString &fileId, QList<qint64> *offsets = nullptr, QList<qint64> *sizes = nullptr) const
    {
        // Chunks are placed by the offset they carry, not by arrival, so a wrong offset shows up
        // as wrong contents.
        QByteArray bytes;
        for (const RecordedRequest &request :
             server.requestsTo("POST",
                               apiRoute(kAnyJob + QStringLiteral("/files/") + fileId + QStringLiteral("/chunks")))) {
            const Json body = request.json();
            const qint64 offset = body.at("offset").get<qint64>();
            // With this flag a damaged text decodes to an empty array instead of having its bad
            // characters skipped, so an encoding mistake cannot pass as nearly right data.
            const QByteArray chunk =
                QByteArray::fromBase64(QByteArray::fromStdString(body.at("dataBase64").get<std::string>()),
                                       QByteArray::AbortOnBase64DecodingErrors);
            // Grows the result just to the end of this chunk: 213568 bytes at offset 786432 make
            // it 1000000 long. A chunk that lies inside the present length overwrites what is
            // there.
            if (bytes.size() < offset + chunk.size())
                bytes.resize(offset + chunk.size());
            bytes.replace(offset, chunk.size(), chunk);
            // The two lists are optional and are filled in arrival order, which lets chunkedRun
            // compare the sequence of chunks apart from the contents.
            if (offsets)
                offsets->append(offset);
            if (sizes)
                sizes->append(chunk.size());
        }
        return bytes;
    }

    // An unreadable file gives an empty array, which cannot equal the assembled bytes of a file
    // that has contents.
    static QByteArray contents(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // "POST /migrations/jobs/j1/files", without the company part, in arrival order.
    QStringList runLines() const
    {
        // Lists each recorded request whatever its kind, so a comparison with the full list also
        // catches a request too many. The company prefix is cut off by its length.
        QStringList lines;
        for (const RecordedRequest &request : server.requests()) {
            const QString path =
                QString::fromLatin1(request.rawPath).mid(apiRoute(QStringLiteral("/companies/c1")).size());
            lines.append(QString::fromLatin1(request.method) + u' ' + path);
        }
        return lines;
    }

    // The folder and the files in it are deleted together with the fixture.
    QTemporaryDir dir;
    ScriptedFileOpenChooser chooser;
};

// What the labels named `name` under `root` say once the widgets just made are shown.
QStringList shownTexts(const QWidget *root, const QString &name)
{
    // Labels of a step that was just built are not yet shown until the pending events have run, so
    // these come before the texts are collected.
    QApplication::processEvents();
    return labelTexts(root, name);
}

// Called straight after the click, so uploading() has to be true by the time the click returns;
// otherwise the wait would end at once. It says only that the run stopped, not that it succeeded:
// errorText() tells the two apart.
bool runEnded(const MigrationModule *screen)
{
    return waitUntil([&] { return !screen->session().uploading(); }, 15000);
}

} // namespace

// Tests of the whole path from a button to the requests and back to the labels. Each builds its
// own Fixture, so served answers and recorded requests never pass from one test or table row to
// the next.
class TestMigrationModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each table row, also after a failed one, so
    // a dialog left open cannot disturb the next.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void chunkedRun_data();
    void chunkedRun();
    void runOrderNamesAndEmptyFile();
    void statusTexts();
    void postsWaitLongerThanJobReads();
    void failureInSecondFileStartsANewJob();
    void refusedSessionEndsIt_data();
    void refusedSessionEndsIt();
    void fileShrinkingDuringUploadIsTold();
    void pickingFiles();
    void partialRightAfterUploadIsCompleted();
    void previewAndCommit();
    void commitKeptWhenTheJobReadFails();
    void lostCommitAnswer_data();
    void lostCommitAnswer();
    void leavingMidUploadStopsQuietly();
    void nothingSentWithoutCompany();
    void refusedOffline();
    void reachedAsANewUser();
    void screenshots();
};

void TestMigrationModule::chunkedRun_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<QList<qint64>>("sizes");
    // For the 1000000 bytes of the test file: two full chunks of 393216 end at 786432, and the
    // rest is 213568. This is the split used when the job names no usable size.
    const QList<qint64> standard{0, 393216, 786432};
    const QList<qint64> standardSizes{393216, 393216, 213568};
    QTest::newRow("no chunkBytes") << R"({"id":"j1"})" << standard << standardSizes;
    // A size sent as text is honoured like a number. The file is exactly two chunks long, so this
    // row also shows that no empty third chunk follows.
    QTest::newRow("chunkBytes as text") << R"({"id":"j1","chunkBytes":"500000"})" << QList<qint64>{0, 500000}
                                        << QList<qint64>{500000, 500000};
    // A size of 0 would leave the offset where it is and a negative one would move it back, so
    // both fall back to the standard size.
    QTest::newRow("chunkBytes 0") << R"({"id":"j1","chunkBytes":0})" << standard << standardSizes;
    QTest::newRow("chunkBytes negative") << R"({"id":"j1","chunkBytes":"-1"})" << standard << standardSizes;
}

void TestMigrationModule::chunkedRun()
{
    QFETCH(QString, job);
    QFETCH(QList<qint64>, offsets);
    QFETCH(QList<qint64>, sizes);
    Fixture f;
    // Only the answer to the job's creation differs from row to row; the files, chunks and final
    // read are served as in the fixture's constructor.
    f.serveRun(envelopeOk(Json::parse(job.toStdString())));
    const QString path = f.file(QStringLiteral("cari.listesi.xlsx"), 1000000);
    MigrationModule *screen = f.screen();
    // Sets the selection directly, without the pick button and its chooser, which pickingFiles
    // covers.
    screen->session().setFiles({path});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // Checked before the chunks, so a run that failed reports its own message first.
    QCOMPARE(screen->session().errorText(), QString());
    QList<qint64> sentOffsets;
    QList<qint64> sentSizes;
    const QByteArray together = f.assembled(QStringLiteral("f1"), &sentOffsets, &sentSizes);
    // Offsets and sizes are compared in arrival order, which also proves that the chunks were sent
    // one after another from the start of the file.
    QCOMPARE(sentOffsets, offsets);
    QCOMPARE(sentSizes, sizes);
    QVERIFY(together == Fixture::contents(path));
}

void TestMigrationModule::runOrderNamesAndEmptyFile()
{
    Fixture f;
    // Two awkward names: one with two dots, where only the last part is the extension, and one
    // with no dot, whose extension is an empty text.
    const QString first = f.file(QStringLiteral("cari.listesi.xlsx"), 1000);
    const QString second = f.file(QStringLiteral("STOKLAR"), 0);
    MigrationModule *screen = f.screen();
    screen->session().setFiles({first, second});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // The empty file is registered and finalized but sends no chunk. The first file is complete
    // before the second is registered, and the job is read once, after both.
    QCOMPARE(f.runLines(), (QStringList{"POST /migrations/jobs", "POST /migrations/jobs/j1/files",
                                        "POST /migrations/jobs/j1/files/f1/chunks",
                                        "POST /migrations/jobs/j1/files/f1/finalize", "POST /migrations/jobs/j1/files",
                                        "POST /migrations/jobs/j1/files/f2/finalize", "GET /migrations/jobs/j1"}));
    QCOMPARE_JSON(f.server.requests()[0].json(), Json::parse(R"({"sourceSystem":"BILSOFT"})"));
    // The platform's name, never the folders of the user's disk.
    QCOMPARE_JSON(f.server.requests()[1].json(),
                  Json::parse(R"({"fileName":"cari.listesi.xlsx","extension":".xlsx","sizeBytes":1000})"));
    // Request 4 is the registration of the second file, after the job, the first file, its one
    // chunk and its finalize.
    QCOMPARE_JSON(f.server.requests()[4].json(), Json::parse(R"({"fileName":"STOKLAR","extension":"","sizeBytes":0})"));
    // These six are the POSTs of the run and carry no idempotency key; the key belongs to the
    // commit, as previewAndCommit checks.
    for (int i : {0, 1, 2, 3, 4, 5})
        QVERIFY(!f.server.requests()[i].hasHeader("Idempotency-Key"));
}

void TestMigrationModule::statusTexts()
{
    Fixture f;
    // Together 800000 bytes. The first file takes two chunks, 393216 and 106784, and the second
    // fits into one.
    const QString first = f.file(QStringLiteral("cari.xlsx"), 500000);
    const QString second = f.file(QStringLiteral("stok.csv"), 300000);
    MigrationModule *screen = f.screen();
    screen->session().setFiles({first, second});
    QStringList texts;
    QList<double> progress;
    // The signal also comes when only the progress moved, so a text is noted only when it differs
    // from the last one. The progress is noted each time.
    connect(&screen->session(), &MigrationSession::changed, screen, [&] {
        if (texts.isEmpty() || texts.back() != screen->session().statusText())
            texts.append(screen->session().statusText());
        progress.append(screen->session().progress());
    });
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    QCOMPARE(texts, (QStringList{"Bilsoft dosyaları hazırlanıyor...", "cari.xlsx yükleniyor (1/2)",
                                 "cari.xlsx okunuyor...", "stok.csv yükleniyor (2/2)", "stok.csv okunuyor...",
                                 "Hazır. Korvane dosyalardaki kayıtları buldu."}));
    // Progress is the share of bytes sent out of all files together: 393216 of 800000 after the
    // first chunk, then 500000 of 800000, or 0.625, after the first file. The comparison is exact,
    // so the expected values are the same divisions.
    QVERIFY(progress.contains(393216.0 / 800000.0));
    QVERIFY(progress.contains(500000.0 / 800000.0));
    QCOMPARE(progress.back(), 1.0);
    QCOMPARE(screen->session().step(), MigrationStep::Preview);
}

void TestMigrationModule::postsWaitLongerThanJobReads()
{
    Fixture f;
    // Both delayed answers take 700 ms, more than twice this ordinary limit of 300 ms, so the
    // outcome depends only on which limit a request was given.
    f.api->setDefaultTimeoutMs(300);
    ScriptedAnswer slowJob = envelopeOk(Json{{"id", "j1"}});
    slowJob.delayMs = 700;
    ScriptedAnswer slowRead = envelopeOk(Fixture::readyJob());
    slowRead.delayMs = 700;
    f.serveRun(slowJob, slowRead);
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.csv"), 10)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // The slow POST was waited for; the slow read ran into the ordinary time-out.
    QCOMPARE(screen->session().jobId(), QStringLiteral("j1"));
    // The finalize went out, so the run got past the slow creation of the job and stopped only at
    // the read.
    QCOMPARE(f.server.countTo("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/finalize"))), 1);
    QVERIFY(!screen->session().errorText().isEmpty());
    // A failed read leaves the screen on the file step but keeps the job's id.
    QCOMPARE(screen->session().step(), MigrationStep::Files);
    // Five minutes, in milliseconds.
    QCOMPARE(MigrationSession::kPostTimeoutMs, 300000);
}

void TestMigrationModule::failureInSecondFileStartsANewJob()
{
    Fixture f;
    // The route names f2, so the chunks of f1 are still taken. The refusal is followed by a good
    // answer, which the second run needs to get through.
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/f2/chunks")),
                envelopeFail(413, "PAYLOAD_TOO_LARGE", "Parça çok büyük."));
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/f2/chunks")), envelopeOk(Json::object()));
    const QString first = f.file(QStringLiteral("cari.xlsx"), 100);
    const QString second = f.file(QStringLiteral("stok.xlsx"), 100);
    MigrationModule *screen = f.screen();
    screen->session().setFiles({first, second});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    QCOMPARE(screen->session().errorText(), QStringLiteral("Parça çok büyük."));
    QCOMPARE(screen->session().statusText(), QString());
    QVERIFY(screen->errorBox()->isVisible());
    // The selection survives the failure, so the read button can start over without picking the
    // files again.
    QCOMPARE(screen->session().files().size(), 2);
    // Nothing is sent after the refused chunk: neither the finalize of that file nor the read of
    // the job.
    QCOMPARE(f.server.countTo("POST", apiRoute(kAnyJob + QStringLiteral("/files/f2/finalize"))), 0);
    QCOMPARE(f.server.countTo("GET", apiRoute(kAnyJob)), 0);

    // Empties the record but keeps the routes, so the indexes below count from the first request
    // of the second run.
    f.server.clearRequests();
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // A new job, and the first file again from offset 0.
    const QStringList again = f.runLines();
    QCOMPARE(again.mid(0, 2), (QStringList{"POST /migrations/jobs", "POST /migrations/jobs/j1/files"}));
    // Only the end of the path is checked, because the file's id in a second run depends on how
    // many answers the route has already given. value() yields an empty text if there were fewer
    // requests, so the check fails instead of crashing.
    QVERIFY(again.value(2).endsWith(QStringLiteral("/chunks")));
    QCOMPARE(f.server.requests()[2].json().at("offset").get<int>(), 0);
    QCOMPARE(f.server.requests()[1].json().at("fileName").get<std::string>(), std::string("cari.xlsx"));
}

void TestMigrationModule::refusedSessionEndsIt_data()
{
    // A row names the step to refuse by method and path. The path has to be spelled just as in the
    // calls of serve, since the two are compared as plain texts.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("job created") << QByteArray("POST") << kJobs;
    QTest::newRow("file registered") << QByteArray("POST") << kAnyJob + QStringLiteral("/files");
    QTest::newRow("chunk") << QByteArray("POST") << kAnyJob + QStringLiteral("/files/*/chunks");
    QTest::newRow("file finalized") << QByteArray("POST") << kAnyJob + QStringLiteral("/files/*/finalize");
    QTest::newRow("job read") << QByteArray("GET") << kAnyJob;
}

// An answer that asks for a new sign-in ends the session, as it does on every other screen,
// besides stopping the run.
void TestMigrationModule::refusedSessionEndsIt()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    Fixture f;
    // The run's server, the one step refused.
    f.server.clearRoutes();
    // Serves one step of the run, refused if it is the step of this row and taken otherwise. The
    // steps before it succeed, so the run really reaches the refusal.
    const auto serve = [&](const QByteArray &stepMethod, const QString &stepPath, const ScriptedAnswer &taken) {
        const bool refused = stepMethod == method && stepPath == path;
        f.server.on(stepMethod, apiRoute(stepPath),
                    refused ? envelopeFail(401, "SESSION_REVOKED", "Oturumunuz sonlandırıldı.") : taken);
    };
    serve("POST", kJobs, envelopeOk(Json{{"id", "j1"}}));
    serve("POST", kAnyJob + QStringLiteral("/files"), envelopeOk(Json{{"id", "f1"}}));
    serve("POST", kAnyJob + QStringLiteral("/files/*/chunks"), envelopeOk(Json::object()));
    serve("POST", kAnyJob + QStringLiteral("/files/*/finalize"), envelopeOk(Json::object()));
    serve("GET", kAnyJob, envelopeOk(Fixture::readyJob()));
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 100)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // The login page may open after the upload has stopped, so the check is repeated for up to 10
    // seconds. The list must hold exactly one page: the session ends once, not once per waiting
    // part.
    QTRY_COMPARE_WITH_TIMEOUT(f.navigator.pages, QList<PageKind>{PageKind::Login}, 10000);
    // The user is told once, with the notice for an ended session.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.first().title, QStringLiteral("Oturum Sona Erdi"));
}

// The file loses its end while its first chunk is on its way: the run stops with a Turkish
// text naming the file, not the platform's "Unknown error", and the file is never finalized.
void TestMigrationModule::fileShrinkingDuringUploadIsTold()
{
    Fixture f;
    f.server.clearRoutes();
    // Chunks larger than the file's read-ahead, so the loss is seen at the next read.
    f.server.on("POST", apiRoute(kJobs), envelopeOk(Json{{"id", "j1"}, {"chunkBytes", 20000}}));
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files")), envelopeOk(Json{{"id", "f1"}}));
    // The first chunk's answer is held back until the test releases it; the answer added after it
    // takes later chunks at once.
    ScriptedAnswer held = envelopeOk(Json::object());
    held.holdTag = QStringLiteral("chunk");
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/chunks")), held);
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/chunks")), envelopeOk(Json::object()));
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/finalize")), envelopeOk(Json::object()));
    const QString path = f.file(QStringLiteral("cari.xlsx"), 100000);
    MigrationModule *screen = f.screen();
    screen->session().setFiles({path});
    screen->readButton()->click();
    // Once the server holds the chunk, the first 20000 bytes have been read and the next read has
    // not begun. Shrinking the file earlier or later would test something else.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("chunk")) == 1; }));
    // 50 bytes is far below 20000, the offset where the next chunk starts, so the next read finds
    // nothing there.
    QVERIFY(QFile::resize(path, 50));
    f.server.release(QStringLiteral("chunk"));
    QVERIFY(runEnded(screen));

    QCOMPARE(screen->session().errorText(), migrationFileShrankText(QStringLiteral("cari.xlsx")));
    QVERIFY(screen->errorBox()->isVisible());
    // The whole file would have taken five chunks, 100000 / 20000, so fewer than five means that
    // the run stopped early.
    QVERIFY(f.server.countTo("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/chunks"))) < 5);
    QCOMPARE(f.server.countTo("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/finalize"))), 0);
    QCOMPARE(f.server.countTo("GET", apiRoute(kAnyJob)), 0);
}

void TestMigrationModule::pickingFiles()
{
    Fixture f;
    // A job still being read keeps the file step on screen.
    f.serveRun(envelopeOk(Json{{"id", "j1"}}), envelopeOk(Json{{"status", "PROCESSING"}}));
    const QString path = f.file(QStringLiteral("cari.xlsx"), 10);
    MigrationModule *screen = f.screen();
    // The scripted chooser answers with this path when the button asks it, and keeps what it was
    // asked for the checks below.
    f.chooser.answer.paths = {path};
    screen->pickButton()->click();
    QVERIFY(waitUntil([&] { return screen->session().files().size() == 1; }));
    // These are the file types the dialog is told to offer, without dots and in this order.
    QCOMPARE(f.chooser.asked.front().extensions, (QStringList{"xlsx", "xls", "csv", "tsv", "txt"}));
    QCOMPARE(f.chooser.asked.front().filterLabel, QStringLiteral("Bilsoft dışa aktarım dosyaları"));
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // A cancelled dialog keeps the selection and the job.
    f.chooser.answer = {};
    screen->pickButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // An empty answer stands for a cancelled dialog. It must not be taken as a selection of no
    // files, which would lose both the files and the job.
    QCOMPARE(screen->session().files(), QStringList{path});
    QCOMPARE(screen->session().jobId(), QStringLiteral("j1"));
    // Set before the restart, but it takes effect only at the next press of the pick button.
    f.chooser.answer.error = QStringLiteral("erişim reddedildi");
    screen->restartButton()->click();
    // Starting again forgets the job at once, without waiting for the server.
    QCOMPARE(screen->session().jobId(), QString());
    screen->pickButton()->click();
    QVERIFY(waitUntil([&] { return screen->errorBox()->isVisible(); }));
    // The chooser's own reason is appended to a fixed Turkish text, so the user sees why the
    // selection failed.
    QCOMPARE(screen->errorBox()->text(), QStringLiteral("Dosya seçilemedi: erişim reddedildi"));
}

void TestMigrationModule::partialRightAfterUploadIsCompleted()
{
    Fixture f;
    f.serveRun(envelopeOk(Json{{"id", "j1"}}),
               envelopeOk(Json::parse(
                   R"({"status":"PARTIAL","summary":{"import":{"imported":38,"skipped":"2","failed":2}}})")));
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // A job that already reports an import skips the preview and lands on the last step, so no
    // commit is offered for it.
    QCOMPARE(screen->session().step(), MigrationStep::Completed);
    // The counts come from summary.import, and the text "2" is read like a number. The third part
    // of the line appears because failed is above 0; previewAndCommit, with failed at 0, has only
    // two parts.
    QCOMPARE(shownTexts(screen->stepCard(), QStringLiteral("migrationCompletedLine")),
             QStringList{QStringLiteral("38 kayıt aktarıldı • 2 tekrar kayıt atlandı • 2 kayıt kontrol istiyor")});
}

void TestMigrationModule::previewAndCommit()
{
    Fixture f;
    // This route is added on top of those from the constructor, which serve the run but no commit.
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")),
                envelopeOk(Json{{"imported", 52}, {"skipped", 2}, {"failed", 0}}));
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    QStringList counts;
    for (QLabel *label : screen->tileCounts())
        counts.append(label->text());
    // The tiles follow the screen's own order, not that of the JSON: products 40, accounts 12,
    // bank accounts 12, units 4. The labels below confirm which count belongs to which kind.
    QCOMPARE(counts, (QStringList{"40", "12", "12", "4"}));
    QCOMPARE(shownTexts(screen->stepCard(), QStringLiteral("migrationTileLabel")),
             (QStringList{"Ürün / Stok", "Müşteri / Tedarikçi", "Banka Hesabı", "Birim"}));
    QVERIFY(screen->commitButton());
    // From here on the job reads as COMPLETED and brings no summary, so the counts on the last
    // step can only come from the commit's own answer, 52 and 2.
    f.server.on("GET", apiRoute(kAnyJob), envelopeOk(Json{{"status", "COMPLETED"}}));
    screen->commitButton()->click();
    // Waits for both, so that the texts are read after the step has changed and the commit is no
    // longer under way.
    QVERIFY(waitUntil(
        [&] { return screen->session().step() == MigrationStep::Completed && !screen->session().committing(); }));
    QCOMPARE(shownTexts(screen->stepCard(), QStringLiteral("migrationCompletedLine")),
             QStringList{QStringLiteral("52 kayıt aktarıldı • 2 tekrar kayıt atlandı")});
    QCOMPARE(screen->session().statusText(), QStringLiteral("Aktarım tamamlandı."));
    const QList<RecordedRequest> commits = f.server.requestsTo("POST", apiRoute(kJob + QStringLiteral("/commit")));
    QCOMPARE(commits.size(), 1);
    // The commit writes records, so it carries a key by which a repeated request can be
    // recognised; lostCommitAnswer checks that a retry reuses it.
    QVERIFY(commits[0].hasHeader("Idempotency-Key"));
}

void TestMigrationModule::commitKeptWhenTheJobReadFails()
{
    Fixture f;
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")),
                envelopeOk(Json{{"imported", 7}, {"skipped", 0}, {"failed", 0}}));
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // Changed only after the upload, so the run itself succeeds and just the read after the commit
    // fails. The commit route is cleared by this call and has to be added again.
    f.serveRun(envelopeOk(Json{{"id", "j1"}}), envelopeFail(500, "SERVER_ERROR", "Sunucu hatası."));
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")),
                envelopeOk(Json{{"imported", 7}, {"skipped", 0}, {"failed", 0}}));
    screen->commitButton()->click();
    // The commit counts as over when its flag is down and the status text has left the wording of
    // a commit in progress. The text here must match the screen's to the letter, curly apostrophe
    // included.
    QVERIFY(waitUntil([&] {
        return !screen->session().committing()
               && screen->session().statusText() != u"Kayıtlar Korvane’ye aktarılıyor...";
    }));
    // The records are already written once the POST has succeeded. The failed read is therefore
    // not shown as an error, and no commit button is left that could import them again.
    QCOMPARE(screen->session().step(), MigrationStep::Completed);
    QCOMPARE(screen->session().errorText(), QString());
    QVERIFY(!screen->commitButton());
    QCOMPARE(shownTexts(screen->stepCard(), QStringLiteral("migrationCompletedTitle")).size(), 1);
}

void TestMigrationModule::lostCommitAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("jobAfter");
    QTest::addColumn<bool>("completed");
    // In each row the commit's POST fails; what the job says afterwards decides. COMPLETED and
    // PARTIAL mean that the import ran, READY means that it did not.
    QTest::newRow("gateway time-out, the job says it ran") << 504 << "COMPLETED" << true;
    QTest::newRow("server failure, partly ran") << 500 << "PARTIAL" << true;
    QTest::newRow("gateway time-out, the job is still ready") << 504 << "READY" << false;
}

void TestMigrationModule::lostCommitAnswer()
{
    QFETCH(int, status);
    QFETCH(QString, jobAfter);
    QFETCH(bool, completed);
    Fixture f;
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // The upload ran against the default job; this changed copy is what the read after the commit
    // finds. The summary is there in the READY row too, so the status alone must decide.
    Json after = Fixture::readyJob();
    after["status"] = jobAfter.toStdString();
    after["summary"] = Json{{"import", Json{{"imported", 3}, {"skipped", 0}, {"failed", 0}}}};
    f.serveRun(envelopeOk(Json{{"id", "j1"}}), envelopeOk(after));
    // The first commit fails and a second one would succeed, which only the READY row gets to use.
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")),
                envelopeFail(status, "GATEWAY_TIMEOUT", "Sunucu zamanında yanıt vermedi."));
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")), envelopeOk(Json{{"imported", 1}}));
    // Forgets the upload's requests, its job read among them, so the count of GETs below starts at
    // the commit.
    f.server.clearRequests();
    screen->commitButton()->click();
    QVERIFY(waitUntil([&] {
        return !screen->session().committing()
               && screen->session().statusText() != u"Kayıtlar Korvane’ye aktarılıyor...";
    }));
    // The job is read again before the commit is offered once more.
    QCOMPARE(f.server.countTo("GET", apiRoute(kAnyJob)), 1);
    // One check for both outcomes: the screen is on the last step exactly when the row expects it,
    // and an error is shown exactly when it is not.
    QCOMPARE(screen->session().step() == MigrationStep::Completed, completed);
    QCOMPARE(screen->session().errorText().isEmpty(), completed);
    // The commit's answer was lost, so the 3 imported records are taken from the job's summary.
    if (completed) {
        QCOMPARE(shownTexts(screen->stepCard(), QStringLiteral("migrationCompletedLine")),
                 QStringList{QStringLiteral("3 kayıt aktarıldı • 0 tekrar kayıt atlandı")});
        return;
    }
    // Offered again, with the key of the first attempt.
    QVERIFY(screen->commitButton());
    screen->commitButton()->click();
    QVERIFY(
        waitUntil([&] { return f.server.requestsTo("POST", apiRoute(kJob + QStringLiteral("/commit"))).size() == 2; }));
    const QList<RecordedRequest> commits = f.server.requestsTo("POST", apiRoute(kJob + QStringLiteral("/commit")));
    // The first attempt may have reached the server in spite of the time-out. The same key lets
    // the server see the second as a repeat and not as a new import.
    QCOMPARE(commits[0].header("Idempotency-Key"), commits[1].header("Idempotency-Key"));
}

void TestMigrationModule::leavingMidUploadStopsQuietly()
{
    Fixture f;
    // A held chunk answer keeps the run in the middle of a file for as long as the test needs.
    ScriptedAnswer held = envelopeOk(Json::object());
    held.holdTag = QStringLiteral("chunk");
    f.server.on("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/chunks")), held);
    // The pointer becomes null by itself when the screen is deleted, so it never refers to a
    // destroyed object.
    QPointer<MigrationModule> screen = f.screen();
    // At the standard size this file needs three chunks, so the run still has work left when the
    // screen goes away.
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 1000000)});
    screen->readButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("chunk")) == 1; }));
    delete screen.data();
    f.server.releaseAll();
    // A chunk sent just before the deletion may be held as well, so the wait accepts either that
    // or an idle client, and the second release lets go of whatever is left.
    QVERIFY(waitUntil([&] { return f.server.heldCount() > 0 || clientIdle(*f.api); }));
    f.server.releaseAll();
    QVERIFY(waitForClientIdle(*f.api));
    // Neither the finalize nor the job read went out, so the rest of the run ended with the
    // screen, and the user gets no notice about it.
    QCOMPARE(f.server.countTo("POST", apiRoute(kAnyJob + QStringLiteral("/files/*/finalize"))), 0);
    QCOMPARE(f.server.countTo("GET", apiRoute(kAnyJob)), 0);
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestMigrationModule::nothingSentWithoutCompany()
{
    Fixture f;
    // An empty company has no id to build the paths from, so the run must not start.
    f.core().currentCompany.set(Json::object());
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    screen->readButton()->click();
    // Gives a request sent by mistake the time to arrive, so that the empty record below means
    // something.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!screen->session().uploading());
}

void TestMigrationModule::refusedOffline()
{
    Fixture f;
    MigrationModule *screen = f.screen();
    screen->session().setFiles({f.file(QStringLiteral("cari.xlsx"), 10)});
    // The connection is dropped after the screen is built and the file chosen, so only the run
    // itself meets the offline state.
    f.goOffline();
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    // The REST client's own text for a change that needs a live connection.
    QVERIFY(screen->errorBox()->text().startsWith(QStringLiteral("Bu işlem canlı")));
    QVERIFY(screen->errorBox()->isVisible());
    // The refused change must not be queued for later sending either: a run needs the server's ids
    // from each step before it can go on to the next.
    QVERIFY(f.outboxBodies().empty());
    // The refusal is told in the screen's own error box and not a second time as a notice.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestMigrationModule::reachedAsANewUser()
{
    Fixture f;
    // The same key has to open the screen in both panel frames, the default one and the
    // professional one.
    QVERIFY(f.switchShows<MigrationModule>(QStringLiteral("aktarim")));
    QVERIFY(f.switchShows<MigrationModule>(QStringLiteral("aktarim"), PanelFrameKind::professional));
    // The ways a user would take: the sidebar entry, and the quick command found by typing
    // "Aktar".
    QVERIFY(reachedFromSidebarAndQuickCommand<MigrationModule>(f, QStringLiteral("aktarim"), QStringLiteral("Aktar")));
}

void TestMigrationModule::screenshots()
{
    Fixture f;
    f.server.on("POST", apiRoute(kJob + QStringLiteral("/commit")),
                envelopeOk(Json{{"imported", 50}, {"skipped", 2}, {"failed", 2}}));
    // Opened by its key as in the running program, not through Fixture::screen(), so the scripted
    // chooser has to be set by hand.
    auto *screen = f.openModule<MigrationModule>(QStringLiteral("aktarim"));
    QVERIFY(screen);
    screen->setFileChooser(&f.chooser);
    // 1572864 bytes are four standard chunks exactly. The sizes are far apart, so the file step is
    // pictured with a large and a small file.
    screen->session().setFiles(
        {f.file(QStringLiteral("cari.listesi.xlsx"), 1572864), f.file(QStringLiteral("stok.csv"), 300)});
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("migration-files"), QSize(600, 900)));
    screen->readButton()->click();
    QVERIFY(runEnded(screen));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("migration-preview"), QSize(600, 900)));
    // The served commit reports 2 failed records, so the last picture includes the part of the
    // line that asks for a check.
    screen->commitButton()->click();
    QVERIFY(waitUntil(
        [&] { return screen->session().step() == MigrationStep::Completed && !screen->session().committing(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("migration-completed"), QSize(600, 900)));
}

KORVANE_TEST_MAIN(TestMigrationModule)

} // namespace tst_migrationmodule
#include "tst_migrationmodule.moc"
