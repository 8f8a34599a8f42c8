// The shared test helpers: where a test's pictures land (made on demand, under
// KORVANE_TEST_PICTURES or the build tree), when writing one is reported as failed, and the local
// time zone a test chooses for itself, set and given back.
#include "support/testEntry.h"
#include "support/testPictures.h"
#include "support/testTimeZone.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <ctime>

namespace tst_testhelpers {

using namespace korvane::test;

namespace {

// The folder that testPicturePath() is expected to add below the root, one per test program.
const QString kProgram = QStringLiteral("tst_testhelpers");

QImage filled(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return image;
}

} // namespace

// The tests change environment variables of the whole process, so init() notes the old values and
// cleanup() puts them back after each test function and data row, even when a check failed
// halfway.
class TestTestHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void picturesGoUnderTheChosenRoot();
    void picturesGoToTheBuildTreeByDefault();
    void savedPicture_data();
    void savedPicture();
    void unwritableRootIsReported();
    void localTime_data();
    void localTime();
    void scopedZoneGivesTheOldOneBack_data();
    void scopedZoneGivesTheOldOneBack();

private:
    QByteArray m_chosenRoot;
    // Kept apart from the value, because qgetenv() returns an empty array both for an unset
    // variable and for one set to nothing.
    bool m_rootWasChosen = false;
    QByteArray m_zone;
    bool m_zoneWasSet = false;
};

void TestTestHelpers::init()
{
    m_rootWasChosen = qEnvironmentVariableIsSet("KORVANE_TEST_PICTURES");
    m_chosenRoot = qgetenv("KORVANE_TEST_PICTURES");
    m_zoneWasSet = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
}

void TestTestHelpers::cleanup()
{
    if (m_rootWasChosen)
        qputenv("KORVANE_TEST_PICTURES", m_chosenRoot);
    else
        qunsetenv("KORVANE_TEST_PICTURES");
    if (m_zoneWasSet) {
        // Goes through the helper rather than a bare qputenv(), so the zone takes effect as well
        // as the variable.
        useTimeZone(m_zone);
    } else {
        qunsetenv("TZ");
        // Removing TZ does not by itself reset the zone the C library has already loaded; tzset()
        // makes it read the environment again.
        tzset();
    }
}

void TestTestHelpers::picturesGoUnderTheChosenRoot()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A root that does not exist yet is made along with the program's folder.
    const QString chosen = root.filePath(QStringLiteral("not/yet"));
    qputenv("KORVANE_TEST_PICTURES", chosen.toUtf8());
    const QString expected = chosen + u'/' + kProgram + QStringLiteral("/login-dark.png");
    QCOMPARE(testPicturePath(QStringLiteral("login-dark")), expected);
    QVERIFY(QFileInfo(expected).dir().exists());
    QVERIFY(!QFile::exists(expected)); // a path only; nothing written yet
}

void TestTestHelpers::picturesGoToTheBuildTreeByDefault()
{
    qunsetenv("KORVANE_TEST_PICTURES");
    const QString root = QStringLiteral(KORVANE_TEST_PICTURE_ROOT);
    // A relative root would make the pictures land wherever the test happened to be started.
    QVERIFY(QDir::isAbsolutePath(root));
    QCOMPARE(testPicturePath(QStringLiteral("x")), root + u'/' + kProgram + QStringLiteral("/x.png"));
    QCOMPARE(testPictureFolder(), root + u'/' + kProgram);
    QVERIFY(QDir(testPictureFolder()).exists());
}

void TestTestHelpers::savedPicture_data()
{
    QTest::addColumn<QString>("source"); // image, pixmap, widget, no widget, null image
    QTest::addColumn<bool>("written");
    QTest::addColumn<QSize>("size");

    QTest::newRow("image") << "image" << true << QSize(40, 30);
    QTest::newRow("pixmap") << "pixmap" << true << QSize(17, 9);
    QTest::newRow("widget as drawn") << "widget" << true << QSize(120, 80);
    // Rows that write nothing carry an invalid size; it is not compared, since the size check runs
    // only when `written` is true.
    QTest::newRow("no widget") << "no widget" << false << QSize();
    QTest::newRow("empty image") << "null image" << false << QSize();
}

void TestTestHelpers::savedPicture()
{
    QFETCH(QString, source);
    QFETCH(bool, written);
    QFETCH(QSize, size);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    qputenv("KORVANE_TEST_PICTURES", root.path().toUtf8());
    const QString name = QStringLiteral("shot");
    // Asked for before saving, so the rows that must fail can also show that no file was left at
    // this path.
    const QString path = testPicturePath(name);

    bool saved = false;
    if (source == QLatin1String("image")) {
        saved = saveTestPicture(filled(size), name);
    } else if (source == QLatin1String("pixmap")) {
        saved = saveTestPicture(QPixmap::fromImage(filled(size)), name);
    } else if (source == QLatin1String("widget")) {
        QWidget widget;
        widget.resize(size);
        saved = saveTestPicture(&widget, name);
    } else if (source == QLatin1String("no widget")) {
        // The cast selects the widget overload; a bare nullptr would not say which kind of picture
        // is meant.
        saved = saveTestPicture(static_cast<QWidget *>(nullptr), name);
    } else {
        saved = saveTestPicture(QImage(), name);
    }
    QCOMPARE(saved, written);
    QCOMPARE(QFile::exists(path), written);
    if (written) {
        // Loading the file again shows that it holds a readable picture of the right size, not
        // merely that a file exists.
        const QImage back(path);
        QVERIFY(!back.isNull());
        QCOMPARE(back.size(), size);
    }
}

void TestTestHelpers::unwritableRootIsReported()
{
    // The root names a file, so no folder can be made under it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a-file"));
    QFile blocker(file);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("KORVANE_TEST_PICTURES", file.toUtf8());
    // Each ignoreMessage() covers one warning and must come before the call that causes it; a
    // warning that does not arrive fails the test. That is why it is repeated for the second call
    // below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot make the test picture folder")));
    // An empty path is how testPicturePath() reports failure, and saveTestPicture() turns the same
    // situation into false.
    QVERIFY(testPicturePath(QStringLiteral("x")).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot make the test picture folder")));
    QVERIFY(!saveTestPicture(filled(QSize(4, 4)), QStringLiteral("x")));
}

void TestTestHelpers::localTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QTime>("local");

    const QDateTime winterNoon(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summerNoon(QDate(2025, 7, 15), QTime(12, 0), Qt::UTC);
    // Istanbul is three hours ahead in both seasons, so 12:00 UTC is 15:00 in this row and the
    // next.
    QTest::newRow("Istanbul, winter") << QByteArray("Europe/Istanbul") << winterNoon << QTime(15, 0);
    QTest::newRow("Istanbul, summer") << QByteArray("Europe/Istanbul") << summerNoon << QTime(15, 0);
    // In a POSIX zone rule the sign is reversed: "-3" means three hours east of UTC, and "<+03>"
    // is only the abbreviation shown.
    QTest::newRow("fixed rule three hours east") << QByteArray("<+03>-3") << winterNoon << QTime(15, 0);
    QTest::newRow("UTC") << QByteArray("UTC") << winterNoon << QTime(12, 0);
    // Eight hours behind UTC in winter gives 04:00, seven in summer gives 05:00, so this pair
    // shows that daylight saving is applied.
    QTest::newRow("Los Angeles, winter") << QByteArray("America/Los_Angeles") << winterNoon << QTime(4, 0);
    QTest::newRow("Los Angeles, summer") << QByteArray("America/Los_Angeles") << summerNoon << QTime(5, 0);
}

void TestTestHelpers::localTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    QFETCH(QTime, local);
    // Starting from another zone each time: the new one must take effect at once.
    useTimeZone("Pacific/Kiritimati");
    useTimeZone(zone);
    QCOMPARE(qgetenv("TZ"), zone);
    QCOMPARE(utc.toLocalTime().time(), local);
}

void TestTestHelpers::scopedZoneGivesTheOldOneBack_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: TZ not set at all
    QTest::addColumn<QTime>("localAfter");  // of 2025-01-15 12:00 UTC; invalid: not checked

    QTest::newRow("a zone was set") << QByteArray("Europe/Istanbul") << QTime(15, 0);
    QTest::newRow("no zone was set") << QByteArray() << QTime();
}

void TestTestHelpers::scopedZoneGivesTheOldOneBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QTime, localAfter);
    if (before.isEmpty())
        qunsetenv("TZ");
    else
        useTimeZone(before);
    const QDateTime noon(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    {
        // The inner block ends the object's life before the checks below, which look at what its
        // destructor restored.
        const ScopedTimeZone scope("America/Los_Angeles");
        QCOMPARE(noon.toLocalTime().time(), QTime(4, 0));
    }
    // Checked apart from the value, since an unset TZ and an empty one both read back as an empty
    // array.
    QCOMPARE(qEnvironmentVariableIsSet("TZ"), !before.isEmpty());
    QCOMPARE(qgetenv("TZ"), before);
    // With no zone set, local time depends on the machine, so there is no fixed time to compare
    // with.
    if (localAfter.isValid())
        QCOMPARE(noon.toLocalTime().time(), localAfter);
}

KORVANE_TEST_MAIN(TestTestHelpers)

} // namespace tst_testhelpers
#include "tst_testhelpers.moc"
