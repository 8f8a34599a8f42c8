// The decisions of the migration screen: the chunk size the server's answer gives (never one
// that stalls the loop), the name and extension a file is registered with, the size line, the
// step shown, the tiles' order, and the preview's and completed step's texts.
#include "layouts/panelPage/modules/people/migrationRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_migrationrules {

using namespace korvane;

// Qt Test pairs a test with the slot of the same name plus _data, and runs it once for each row
// filled in there, so the two names have to change together. Rows carry JSON as text, and the test
// parses it and hands it to the rule under test. No window or server takes part. tilesByCount has
// no table because one job shows the order, the labels and the odd counts together.
class TestMigrationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chunkBytes_data();
    void chunkBytes();
    void fileNames_data();
    void fileNames();
    void sizeText_data();
    void sizeText();
    void step_data();
    void step();
    void tilesByCount();
    void readyText_data();
    void readyText();
    void completedTexts_data();
    void completedTexts();
};

// A usable size is taken whether the server writes it as a number or as text. Whatever can't serve
// falls back to 393216 bytes, which is 384 × 1024.
void TestMigrationRules::chunkBytes_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("missing") << R"({"id":"j1"})" << qint64(393216);
    QTest::newRow("number") << R"({"chunkBytes":262144})" << qint64(262144);
    QTest::newRow("text") << R"({"chunkBytes":"500000"})" << qint64(500000);
    QTest::newRow("not an integer") << R"({"chunkBytes":"çok"})" << qint64(393216);
    // "1.5" must not be cut down to 1: a text that is not a whole number counts as no answer.
    QTest::newRow("fraction") << R"({"chunkBytes":"1.5"})" << qint64(393216);
    QTest::newRow("zero would never advance") << R"({"chunkBytes":0})" << qint64(393216);
    QTest::newRow("negative") << R"({"chunkBytes":"-4096"})" << qint64(393216);
    // The limit itself is allowed: 8 × 1024 × 1024 = 8388608. One byte more, in the next row,
    // gives the default of 393216 and is not cut down to the limit.
    QTest::newRow("8 MiB is taken") << R"({"chunkBytes":8388608})" << qint64(8388608);
    QTest::newRow("above 8 MiB") << R"({"chunkBytes":8388609})" << qint64(393216);
}

void TestMigrationRules::chunkBytes()
{
    QFETCH(QString, job);
    QFETCH(qint64, bytes);
    QCOMPARE(migrationChunkBytes(Json::parse(job.toStdString())), bytes);
}

void TestMigrationRules::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    // The extension starts at the last dot and keeps it, so "cari.listesi.xlsx" gives ".xlsx" and
    // not ".listesi.xlsx".
    QTest::newRow("two dots") << "/home/ayse/Belgeler/cari.listesi.xlsx"
                              << "cari.listesi.xlsx"
                              << ".xlsx";
    QTest::newRow("no dot") << "/home/ayse/STOKLAR"
                            << "STOKLAR"
                            << "";
    QTest::newRow("dot in a folder only") << "/home/ayse.k/banka"
                                          << "banka"
                                          << "";
    QTest::newRow("bare name") << "kasa.csv"
                               << "kasa.csv"
                               << ".csv";
}

void TestMigrationRules::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QCOMPARE(migrationFileName(path), name);
    // The extension is taken from the bare name, not from the path. For "/home/ayse.k/banka" the
    // name is "banka", so the folder's dot is gone before the extension is looked for.
    QCOMPARE(migrationFileExtension(migrationFileName(path)), extension);
}

void TestMigrationRules::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Zero bytes give no text at all, while 300 bytes do give a line: 300 / 1024 is about 0.29,
    // which rounds to "0 KB".
    QTest::newRow("empty") << qint64(0) << "";
    QTest::newRow("300 bytes") << qint64(300) << "0 KB";
    // The unit is chosen from the bytes before rounding: 1048575 is one below 1048576, so it stays
    // in KB, and 1023.999 rounds up to 1024.
    QTest::newRow("just under a MiB") << qint64(1048575) << "1024 KB";
    QTest::newRow("one and a half MiB") << qint64(1572864) << "1.5 MB";
}

void TestMigrationRules::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(migrationSizeText(bytes), text);
}

} // namespace tst_migrationrules
// The macro specialises a Qt template and has to stand in the global namespace, so the test's
// namespace is closed around it. It also has to come before the first addColumn or QFETCH with
// this type.
Q_DECLARE_METATYPE(korvane::MigrationStep)
namespace tst_migrationrules {

void TestMigrationRules::step_data()
{
    QTest::addColumn<QString>("jobId");
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<MigrationStep>("step");
    QTest::newRow("nothing yet") << ""
                                 << "{}" << false << MigrationStep::Files;
    QTest::newRow("ready") << "j1"
                           << R"({"status":"READY"})" << false << MigrationStep::Preview;
    QTest::newRow("partial right after upload") << "j1"
                                                << R"({"status":"PARTIAL"})" << false << MigrationStep::Completed;
    // A job id alone doesn't move the screen on: the job's status has to be one that has something
    // to show.
    QTest::newRow("still reading") << "j1"
                                   << R"({"status":"PROCESSING"})" << false << MigrationStep::Files;
    // The committed flag outranks the status. The last job read still says READY, which would
    // otherwise lead back to the preview.
    QTest::newRow("committed, job read failed") << "j1"
                                                << R"({"status":"READY"})" << true << MigrationStep::Completed;
}

void TestMigrationRules::step()
{
    QFETCH(QString, jobId);
    QFETCH(QString, job);
    QFETCH(bool, committed);
    QFETCH(MigrationStep, step);
    QCOMPARE(migrationStep(jobId, Json::parse(job.toStdString()), committed), step);
}

void TestMigrationRules::tilesByCount()
{
    // The counts mix numbers, a number as text ("4" is read as 4) and a text that is no number
    // ("x" becomes 0). ACCOUNT and BANK_ACCOUNT tie at 12 on purpose, and NEW_THING is a kind
    // without a label.
    const Json job = Json::parse(R"({"summaryLive":{"entityCounts":{
        "UNIT_LOOKUP":"4","ACCOUNT":12,"PRODUCT":40,"BANK_ACCOUNT":12,"NEW_THING":"x"}}})");
    QStringList shown;
    for (const MigrationTile &tile : migrationTiles(job))
        shown.append(tile.label + u'=' + QString::number(tile.count));
    // Largest count first. The tied tiles do not go by label, or "Banka Hesabı" would come before
    // "Müşteri / Tedarikçi". An unknown kind keeps its tile under its raw key.
    QCOMPARE(shown,
             (QStringList{"Ürün / Stok=40", "Müşteri / Tedarikçi=12", "Banka Hesabı=12", "Birim=4", "NEW_THING=0"}));
}

void TestMigrationRules::readyText_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<bool>("allValid");
    QTest::addColumn<QString>("text");
    // Rows with a warning are imported too: 40 READY + 2 WARNING = 42.
    QTest::newRow("all valid") << R"({"INVALID":0,"WARNING":2,"READY":40})" << true
                               << "42 kayıt aktarılmaya hazır. Aynı Bilsoft kayıtları tekrar yüklenirse Korvane mümkün "
                                  "olduğunca çoğaltmaz.";
    // The left-out rows are not part of the 42, and their count is understood as text as well.
    QTest::newRow("some left out") << R"({"INVALID":"3","WARNING":2,"READY":40})" << false
                                   << "42 kayıt aktarılabilir. 3 satır güvenlik nedeniyle aktarılmayacak; ham veri "
                                      "staging alanında korunuyor.";
}

void TestMigrationRules::readyText()
{
    QFETCH(QString, counts);
    QFETCH(bool, allValid);
    QFETCH(QString, text);
    // Starts as the opposite of what is expected, so a rule that never writes the flag fails the
    // last comparison.
    bool valid = !allValid;
    const Json job = Json{{"summaryLive", Json{{"statusCounts", Json::parse(counts.toStdString())}}}};
    QCOMPARE(migrationReadyText(job, &valid), text);
    QCOMPARE(valid, allValid);
}

void TestMigrationRules::completedTexts_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("texts");
    // A part with nothing to tell is left out of the line: with no failures there is no third
    // part.
    QTest::newRow("clean commit") << R"({"imported":40,"skipped":2,"failed":0})"
                                  << "{}" << QStringList{"Tamamlandı", "40 kayıt aktarıldı • 2 tekrar kayıt atlandı"};
    QTest::newRow("commit with failures")
        << R"({"imported":"38","skipped":2,"failed":2})"
        << "{}"
        << QStringList{"Aktarım tamamlandı, bazı kayıtlar ayrıldı.",
                       "38 kayıt aktarıldı • 2 tekrar kayıt atlandı • 2 kayıt kontrol istiyor"};
    // With an empty commit answer the numbers come from summary.import of the job, so the screen
    // has its texts without a commit answer at hand.
    QTest::newRow("from the job's summary")
        << "{}"
        << R"({"status":"PARTIAL","summary":{"import":{"imported":5,"skipped":1,"failed":1}}})"
        << QStringList{"Aktarım tamamlandı, bazı kayıtlar ayrıldı.",
                       "5 kayıt aktarıldı • 1 tekrar kayıt atlandı • 1 kayıt kontrol istiyor"};
}

void TestMigrationRules::completedTexts()
{
    QFETCH(QString, commit);
    QFETCH(QString, job);
    QFETCH(QStringList, texts);
    const MigrationCompletedTexts made =
        migrationCompletedTexts(Json::parse(commit.toStdString()), Json::parse(job.toStdString()));
    QCOMPARE((QStringList{made.title, made.line}), texts);
    // The clean flag has to agree with the title: it is set for the plain "Tamamlandı" and unset
    // when some records were set aside.
    QCOMPARE(made.clean, texts.front() == u"Tamamlandı");
}

KORVANE_TEST_GUILESS_MAIN(TestMigrationRules)

} // namespace tst_migrationrules
#include "tst_migrationrules.moc"
