/*
 * Pins down the text and path rules of an updater: option parsing, the install marker, log lines,
 * argument quoting, process ids, path comparisons, file names and the wait limit. The tests are
 * table-driven: Qt Test calls the slot whose name ends in _data first, then runs the slot of the
 * same name once for each row, and QFETCH reads the columns by name. Inputs and expected results
 * are plain values, and no file or process is touched here. The path rules are given
 * PathStyle::Posix explicitly, so their expected results do not hang on the host system.
 */
#include "argumentQuoting.h"
#include "installFolderRules.h"
#include "installMarker.h"
#include "logLine.h"
#include "pathRules.h"
#include "processId.h"
#include "runSettings.h"
#include "support/testEntry.h"
#include "updaterOptions.h"

#include <QTest>

namespace tst_updaterrules {

using namespace korvane::updater;

namespace {

// Tables hold QStringList because Qt can store it in a column, while the rules take standard
// strings. An empty QString stays in the list as an empty string, so name and value pairs keep
// their positions.
std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &s : list)
        result.push_back(s.toStdString());
    return result;
}

// Flattens the map to one comparable line such as "--exe=x;--pid=2". The pairs come out in the
// map's own iteration order, so expected texts in the table must list the options in that order.
// An empty map gives an empty text.
QString optionsText(const OptionsMap &options)
{
    QStringList parts;
    for (const auto &[name, value] : options)
        parts << QString::fromStdString(name) + '=' + QString::fromStdString(value);
    return parts.join(';');
}

// Names sit at even positions with their value right behind. The completeness rows rely on this
// layout when they blank or cut out a pair, and on no value being equal to an option name.
QStringList allSix()
{
    return {"--pid",    "7",         "--source", "/w/staging", "--target", "/opt/app",
            "--backup", "/w/backup", "--exe",    "app",        "--log",    "/w/log.txt"};
}

} // namespace

// Qt finds the tests through the meta-object, so they must be private slots, and a class with
// Q_OBJECT in a .cpp file needs the .moc include at the end. A slot without a _data partner runs
// once.
class TestUpdaterRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseOptions_data();
    void parseOptions();
    void installMarker_data();
    void installMarker();
    void runParametersComplete_data();
    void runParametersComplete();
    void logLine_data();
    void logLine();
    void quoteArgument_data();
    void quoteArgument();
    void elevatedParametersKeepEveryArgument();
    void processId_data();
    void processId();
    void pathsDiffer_data();
    void pathsDiffer();
    void parentPart_data();
    void parentPart();
    void rootPath_data();
    void rootPath();
    void liesWithin_data();
    void liesWithin();
    void plainFileName_data();
    void plainFileName();
    void installerEntry_data();
    void installerEntry();
    void writeProbeName();
    void waitLimit_data();
    void waitLimit();
};

// The kind texts are matched literally in installMarker(). A kind that matches no branch there
// leaves the marker text unchanged, so it behaves like "whole"; a new row needs a branch of its
// own.
void TestUpdaterRules::installMarker_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readBack");
    QTest::newRow("written and read back") << "whole" << true;
    QTest::newRow("a value with a line break is not written") << "line break" << false;
    QTest::newRow("another first line") << "other format" << false;
    QTest::newRow("a field missing") << "no backup" << false;
    QTest::newRow("a field repeated") << "two sources" << false;
    QTest::newRow("a run value empty") << "empty exe" << false;
    QTest::newRow("no updater line") << "no updater" << false;
    // An updater line with nothing behind the equals sign is accepted, while a marker without the
    // line is refused. The reader can thus tell a deliberate blank from a damaged file.
    QTest::newRow("an empty updater: the application picks one") << "empty updater" << true;
    QTest::newRow("an unknown line") << "unknown" << false;
    QTest::newRow("cut short before its last line break") << "cut short" << false;
    QTest::newRow("carriage returns") << "crlf" << false;
}

void TestUpdaterRules::installMarker()
{
    QFETCH(QString, kind);
    QFETCH(bool, readBack);
    // The values are awkward on purpose: blanks, an apostrophe and non-ASCII letters in the
    // target, and " = " inside the log path. A reader that split at the last equals sign or
    // trimmed around it would fail the comparison of the log field.
    const InstallMarker marker{"/w/work_2_1/staging",    "/opt/Kor vane's/ğüşİ",      "/w/backups/build_2_1", "app",
                               "/w/logs/update = 1.log", "/w/work_2_1/KorvaneUpdater"};
    // The marker lies beside the backup folder, not in it: the suffix is appended to the folder's
    // own path.
    QCOMPARE(installMarkerPath(marker.backup), std::string("/w/backups/build_2_1.installing"));
    if (kind == QLatin1String("line break")) {
        // The format has one field per line, so a value with a line break would spill into a line
        // of its own. The writer has to give no text at all, which leaves nothing to parse, so
        // this row ends here.
        InstallMarker broken = marker;
        broken.target += "\n/etc";
        QVERIFY(!installMarkerText(broken));
        return;
    }
    // Starts from a correct text, to which the branches below make at most one change each. A
    // refusal can therefore be put down to that change alone.
    std::string text = *installMarkerText(marker);
    // Replaces only the characters before the first line break. The fields behind stay correct, so
    // the refusal comes from the first line.
    if (kind == QLatin1String("other format"))
        text.replace(0, text.find('\n'), "korvane-install-in-progress 2");
    // Erases from the name up to and including its line break. For "backup=x" at position 10 the
    // break is at 18, so 18 + 1 - 10 = 9 characters go. The search takes the first match anywhere
    // in the text, so the name with its equals sign must not occur earlier inside a value.
    const auto dropLine = [&text](const char *name) {
        const std::size_t at = text.find(name);
        text.erase(at, text.find('\n', at) + 1 - at);
    };
    // "empty exe" replaces 7 characters, the length of "exe=app", so it is tied to the exe value
    // above. "empty updater" replaces everything up to the end and so counts on updater being the
    // last line. "cut short" takes off only the final line break. In the "crlf" loop the inserted
    // carriage return pushes the line break to at + 1, so the search goes on at at + 2; from at +
    // 1 it would find the same break again and never end.
    if (kind == QLatin1String("no backup"))
        dropLine("backup=");
    else if (kind == QLatin1String("two sources"))
        text += "source=/w/elsewhere\n";
    else if (kind == QLatin1String("empty exe"))
        text.replace(text.find("exe=app"), 7, "exe=");
    else if (kind == QLatin1String("no updater"))
        dropLine("updater=");
    else if (kind == QLatin1String("empty updater"))
        text.replace(text.find("updater="), text.size() - text.find("updater="), "updater=\n");
    else if (kind == QLatin1String("unknown"))
        text += "note=x\n";
    else if (kind == QLatin1String("cut short"))
        text.pop_back();
    else if (kind == QLatin1String("crlf"))
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
    const std::optional<InstallMarker> read = parseInstallMarker(text);
    // A failed QCOMPARE returns from the test, so the block below dereferences the result only
    // when there is one.
    QCOMPARE(read.has_value(), readBack);
    if (readBack) {
        // Fixes the exact first line. Reading back alone would not notice if writer and reader
        // changed it together.
        QCOMPARE(QString::fromStdString(text).section('\n', 0, 0), QStringLiteral("korvane-install-in-progress 1"));
        QCOMPARE(read->target, marker.target);
        QCOMPARE(read->source, marker.source);
        QCOMPARE(read->backup, marker.backup);
        QCOMPARE(read->exe, marker.exe);
        QCOMPARE(read->log, marker.log);
        // An empty updater comes back empty; the reader does not put a default in its place.
        QCOMPARE(read->updater, kind == QLatin1String("empty updater") ? std::string() : marker.updater);
    }
}

// Arguments are read two at a time, as name and value. The rows show what happens to a pair whose
// first half is no option name and to a last name left without a partner.
void TestUpdaterRules::parseOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("options");

    QTest::newRow("pairs in any order") << QStringList{"--exe", "a b.exe", "--pid", "12"} << "--exe=a b.exe;--pid=12";
    QTest::newRow("repeated option keeps the last value") << QStringList{"--pid", "1", "--pid", "2"} << "--pid=2";
    // The pairs are ("stray", "--pid") and ("--exe", "x"). The first is dropped whole, so "--pid"
    // in the value position is not taken as a name and the reading does not shift by one.
    QTest::newRow("pair without option name passed over, later pairs still read")
        << QStringList{"stray", "--pid", "--exe", "x"} << "--exe=x";
    QTest::newRow("single dash is no option name") << QStringList{"-pid", "1", "--log", "l"} << "--log=l";
    // Two leading dashes are enough to make a name; nothing has to follow them.
    QTest::newRow("double dash alone is a name") << QStringList{"--", "v"} << "--=v";
    QTest::newRow("trailing name without value ignored") << QStringList{"--pid", "1", "--exe"} << "--pid=1";
    QTest::newRow("empty value kept empty") << QStringList{"--source", ""} << "--source=";
    QTest::newRow("unknown options kept") << QStringList{"--extra", "1"} << "--extra=1";
    QTest::newRow("names are case-sensitive") << QStringList{"--PID", "1", "--pid", "2"} << "--PID=1;--pid=2";
    QTest::newRow("no arguments") << QStringList{} << "";
}

void TestUpdaterRules::parseOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, options);
    // The qualified name is needed: inside the class, parseOptions means the test slot, which
    // hides the function under test. The same holds for quoteArgument and pathsDiffer below.
    QCOMPARE(optionsText(korvane::updater::parseOptions(toStd(arguments))), options);
}

// Gives 14 rows: the full set, six options each once missing and once empty, and a list cut off
// before its last value.
void TestUpdaterRules::runParametersComplete_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("complete");

    QTest::newRow("all six") << allSix() << true;
    for (const char *name : {"--pid", "--source", "--target", "--backup", "--exe", "--log"}) {
        QStringList missing = allSix();
        const qsizetype at = missing.indexOf(name);
        // The copy is taken before the pair is removed, so at + 1 still points to this option's
        // value. After the removal it would point into the next pair, or past the end for "--log".
        QStringList empty = missing;
        empty[at + 1] = QString();
        missing.remove(at, 2);
        QTest::addRow("%s missing", name) << missing << false;
        QTest::addRow("%s empty", name) << empty << false;
    }
    // The first 11 of 12 entries leave "--log" without a value. The parser drops such a name, so
    // the result is the same as with the option missing.
    QTest::newRow("last option without value") << QStringList(allSix().mid(0, 11)) << false;
}

void TestUpdaterRules::runParametersComplete()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, complete);
    // Runs the arguments through the parser first, so the rows cover the way from command line to
    // completeness check. A missing option and an empty value both count as incomplete.
    QCOMPARE(readRunParameters(korvane::updater::parseOptions(toStd(arguments))).complete(), complete);
}

void TestUpdaterRules::logLine_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("line");

    // Date and time fields are written without padding, so the length of the stamp varies. Code
    // that reads such lines cannot rely on fixed columns.
    QTest::newRow("no leading zeros") << 2026 << 9 << 3 << 7 << 5 << 9 << "[2026-9-3 7:5:9] Metin\r\n";
    QTest::newRow("midnight is zeros") << 2026 << 1 << 1 << 0 << 0 << 0 << "[2026-1-1 0:0:0] Metin\r\n";
    QTest::newRow("two-digit fields") << 2027 << 12 << 31 << 23 << 59 << 58 << "[2027-12-31 23:59:58] Metin\r\n";
}

void TestUpdaterRules::logLine()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, line);
    const LocalTime at{year, month, day, hour, minute, second};
    // The check after this one cuts the stamp off with the expected line of the same row. In
    // "[2026-9-3 7:5:9] Metin" the "] " is at 15, so the message starts at 17, and the same time
    // gives the same offset for the second message.
    QCOMPARE(QString::fromStdString(formatLogLine(at, "Metin")), line);
    // Turkish text passes through as UTF-8 bytes.
    QCOMPARE(QString::fromStdString(formatLogLine(at, "Güncelleme başarıyla uygulandı.")).mid(line.indexOf("] ") + 2),
             QStringLiteral("Güncelleme başarıyla uygulandı.\r\n"));
}

// Quotes are added only for an empty argument or one with a blank, a tab or a double quote.
// Backslashes change only when a run of them stands right before a quote, as the Windows rules for
// splitting a command line require.
void TestUpdaterRules::quoteArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");

    // Without the pair of quotes an empty argument would vanish from the command line, and the
    // arguments behind it would move up by one.
    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("plain") << "--pid"
                           << "--pid";
    QTest::newRow("backslashes without blanks stay") << R"(C:\App\x\)"
                                                     << R"(C:\App\x\)";
    QTest::newRow("line break does not quote") << "a\nb"
                                               << "a\nb";
    QTest::newRow("space") << "a b"
                           << R"("a b")";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    QTest::newRow("inner quote") << R"(a"b)"
                                 << R"("a\"b")";
    // Two backslashes before a quote become 2 * 2 = 4, plus one that escapes the quote itself, so
    // five in all.
    QTest::newRow("backslashes before a quote doubled plus one") << R"(a\\"b)"
                                                                 << R"("a\\\\\"b")";
    QTest::newRow("backslash inside stays single") << R"(C:\Program Files\X)"
                                                   << R"("C:\Program Files\X")";
    // A single backslash before the closing quote would escape it, and the argument would run on
    // into the next one. Doubled, it is read as one backslash followed by the end of the quotes.
    QTest::newRow("trailing backslash doubled before closing quote") << R"(C:\Program Files\Korvane\)"
                                                                     << R"("C:\Program Files\Korvane\\")";
}

void TestUpdaterRules::quoteArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(QString::fromStdString(korvane::updater::quoteArgument(argument.toStdString())), quoted);
}

// Arguments are joined by single blanks in their given order, each quoted only if it needs it. The
// list holds an unknown option and an empty last value, since both must get through, and a
// trailing backslash with another argument behind it.
void TestUpdaterRules::elevatedParametersKeepEveryArgument()
{
    const QStringList arguments{"--pid", "42", "--target", R"(C:\Program Files\Korvane\)", "--extra", ""};
    QCOMPARE(QString::fromStdString(buildElevatedParameters(toStd(arguments))),
             QStringLiteral(R"(--pid 42 --target "C:\Program Files\Korvane\\" --extra "")"));
}

// Zero can stand for "refused" in the pid column because the parser accepts no zero result,
// however many zeros are written.
void TestUpdaterRules::processId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("max");
    QTest::addColumn<uint>("pid"); // 0: refused

    // The largest signed 32-bit value. The limit is passed in, so one parser can serve both signed
    // and unsigned process id types.
    const uint posixMax = 2147483647u;
    QTest::newRow("plain number") << "4242" << posixMax << 4242u;
    QTest::newRow("largest allowed") << "2147483647" << posixMax << 2147483647u;
    QTest::newRow("above the process type") << "2147483648" << posixMax << 0u;
    QTest::newRow("ten digits within a 32-bit type") << "4294967295" << 4294967295u << 4294967295u;
    QTest::newRow("overflows 32 bits") << "4294967296" << 4294967295u << 0u;
    QTest::newRow("eleven digits") << "12345678901" << 4294967295u << 0u;
    // 4294967303 is 2^32 + 7. Arithmetic in 32 bits would wrap it to 7, a valid id belonging to
    // some other process, so the range has to be checked before the value is narrowed.
    QTest::newRow("wraps to a small number in 32 bits") << "4294967303" << 4294967295u << 0u;
    QTest::newRow("leading zeros are digits") << "007" << posixMax << 7u;
    QTest::newRow("zero") << "0" << posixMax << 0u;
    QTest::newRow("zeros") << "000" << posixMax << 0u;
    QTest::newRow("letter behind") << "12a" << posixMax << 0u;
    QTest::newRow("letters") << "abc" << posixMax << 0u;
    QTest::newRow("leading blank") << " 7" << posixMax << 0u;
    QTest::newRow("trailing blank") << "7 " << posixMax << 0u;
    QTest::newRow("plus sign") << "+7" << posixMax << 0u;
    QTest::newRow("minus one") << "-1" << posixMax << 0u;
    QTest::newRow("hex") << "0x10" << posixMax << 0u;
    // This character is a digit in Unicode but takes more than one byte in UTF-8. Only the ASCII
    // digits 0 to 9 count.
    QTest::newRow("arabic-indic digit") << QStringLiteral("٧") << posixMax << 0u;
    QTest::newRow("empty") << "" << posixMax << 0u;
}

void TestUpdaterRules::processId()
{
    QFETCH(QString, text);
    QFETCH(uint, max);
    QFETCH(uint, pid);
    const auto parsed = parseProcessId(text.toStdString(), max);
    QCOMPARE(parsed.has_value(), pid != 0);
    if (parsed)
        QCOMPARE(*parsed, pid);
}

// Paths are compared name by name as text, without looking at the file system. Runs of separators
// count as one, but dots are not resolved and letter case matters.
void TestUpdaterRules::pathsDiffer_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("differ");

    QTest::newRow("same text") << "/opt/app"
                               << "/opt/app" << false;
    QTest::newRow("doubled separator is one") << "/opt/app"
                                              << "/opt//app" << false;
    QTest::newRow("doubled root separator is one") << "//opt/app"
                                                   << "/opt/app" << false;
    // The separator at the end adds an empty last element, so the two paths differ here although
    // they name the same folder. pathLiesWithin() ignores that element.
    QTest::newRow("trailing separator is an element") << "/opt/app/"
                                                      << "/opt/app" << true;
    QTest::newRow("letter case counts") << "/opt/App"
                                        << "/opt/app" << true;
    QTest::newRow("dot is a name, not resolved") << "/opt/./app"
                                                 << "/opt/app" << true;
    QTest::newRow("relative and absolute") << "opt/app"
                                           << "/opt/app" << true;
    QTest::newRow("different folders") << "/opt/a"
                                       << "/opt/b" << true;
}

void TestUpdaterRules::pathsDiffer()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, differ);
    QCOMPARE(korvane::updater::pathsDiffer(a.toStdString(), b.toStdString(), PathStyle::Posix), differ);
    // Asked again with the sides swapped, since the answer must not depend on the order.
    QCOMPARE(korvane::updater::pathsDiffer(b.toStdString(), a.toStdString(), PathStyle::Posix), differ);
}

void TestUpdaterRules::parentPart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasParent");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("bare name") << "app" << false;
    // Root passes this check, so a caller that has to keep root out needs isRootPath() as well.
    QTest::newRow("root is its own parent") << "/" << true;
    QTest::newRow("folder under root") << "/app" << true;
    QTest::newRow("relative with a parent") << "dir/app" << true;
}

void TestUpdaterRules::parentPart()
{
    QFETCH(QString, path);
    QFETCH(bool, hasParent);
    QCOMPARE(hasParentPart(path.toStdString(), PathStyle::Posix), hasParent);
}

// Both answers share a table because they must fit together: a root is also absolute, while an
// empty path is neither.
void TestUpdaterRules::rootPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("absolute");

    QTest::newRow("root") << "/" << true << true;
    QTest::newRow("doubled root") << "//" << true << true;
    QTest::newRow("folder") << "/opt" << false << true;
    QTest::newRow("folder with trailing separator") << "/opt/" << false << true;
    QTest::newRow("relative") << "opt" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestUpdaterRules::rootPath()
{
    QFETCH(QString, path);
    QFETCH(bool, root);
    QFETCH(bool, absolute);
    QCOMPARE(isRootPath(path.toStdString(), PathStyle::Posix), root);
    QCOMPARE(isAbsolutePath(path.toStdString(), PathStyle::Posix), absolute);
}

void TestUpdaterRules::liesWithin_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("within");

    // A folder lies within itself, so this one check covers equal folders as well as nested ones.
    QTest::newRow("same folder") << "/opt/app"
                                 << "/opt/app" << true;
    QTest::newRow("trailing separator ignored") << "/opt/app/"
                                                << "/opt/app" << true;
    QTest::newRow("below") << "/opt/app"
                           << "/opt/app/staging" << true;
    QTest::newRow("deep below") << "/home/u"
                                << "/home/u/a/b/c" << true;
    QTest::newRow("above is not within") << "/opt/app/staging"
                                         << "/opt/app" << false;
    // Whole names are compared. As bare text "/opt/app2" starts with "/opt/app", yet it is a
    // sibling folder.
    QTest::newRow("name prefix is no parent") << "/opt/app"
                                              << "/opt/app2" << false;
    QTest::newRow("siblings") << "/w/staging"
                              << "/w/backup" << false;
    QTest::newRow("root holds everything") << "/"
                                           << "/opt" << true;
}

void TestUpdaterRules::liesWithin()
{
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(bool, within);
    QCOMPARE(pathLiesWithin(outer.toStdString(), inner.toStdString(), PathStyle::Posix), within);
}

// The name must be a single entry of a folder. With a separator, or as "." or "..", it could lead
// somewhere other than a file directly in that folder once joined to its path.
void TestUpdaterRules::plainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("executable name") << "korvane_erp.exe" << true;
    QTest::newRow("with blank") << "Korvane ERP" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("climbs out") << "../../bin/sh" << false;
    QTest::newRow("subfolder") << "bin/app" << false;
    QTest::newRow("absolute") << "/bin/sh" << false;
    QTest::newRow("trailing separator") << "app/" << false;
}

void TestUpdaterRules::plainFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainFileName(name.toStdString(), PathStyle::Posix), plain);
}

// An entry counts when its last name begins with "unins" in any letter case. Folder names further
// up play no part, and a path ending in a separator has an empty last name, so it does not match.
void TestUpdaterRules::installerEntry_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("kept");

    QTest::newRow("unins000.exe") << "/opt/app/unins000.exe" << true;
    QTest::newRow("Unins000.dat") << "/opt/app/Unins000.dat" << true;
    QTest::newRow("UNINSTALL folder") << "/opt/app/UNINSTALL" << true;
    QTest::newRow("exactly unins") << "unins" << true;
    QTest::newRow("shorter than five") << "/opt/app/unin" << false;
    QTest::newRow("prefix elsewhere in the name") << "/opt/app/x-unins000.exe" << false;
    QTest::newRow("folder name above does not count") << "/opt/unins/app.exe" << false;
    QTest::newRow("empty last name") << "/opt/app/unins000/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdaterRules::installerEntry()
{
    QFETCH(QString, path);
    QFETCH(bool, kept);
    QCOMPARE(isInstallerMaintenanceEntry(path.toStdString(), PathStyle::Posix), kept);
}

void TestUpdaterRules::writeProbeName()
{
    // The number goes into the name in decimal, so different numbers give different probe files.
    QCOMPARE(QString::fromStdString(writeProbeFileName(4711)), QStringLiteral(".korvane_updater_write_4711.tmp"));
}

// The text can only shorten the wait: whole numbers from 0 to 60000 are taken as milliseconds.
// Anything else gives the full 60000, so "-5" does not turn into no wait at all.
void TestUpdaterRules::waitLimit_data()
{
    QTest::addColumn<QString>("text"); // "<unset>" for no value
    QTest::addColumn<int>("ms");

    QTest::newRow("unset") << "<unset>" << 60000;
    QTest::newRow("empty") << "" << 60000;
    QTest::newRow("shorter wait") << "250" << 250;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("the default itself") << "60000" << 60000;
    QTest::newRow("longer is refused") << "60001" << 60000;
    // Twenty nines do not fit in 64 bits, so an overflow during reading must also end at the
    // default.
    QTest::newRow("huge is refused") << "99999999999999999999" << 60000;
    QTest::newRow("negative") << "-5" << 60000;
    QTest::newRow("not a number") << "5s" << 60000;
}

void TestUpdaterRules::waitLimit()
{
    QFETCH(QString, text);
    QFETCH(int, ms);
    // The bytes need a variable of their own, as the pointer below refers to their storage and a
    // temporary would be gone before the call. An empty text still gives a valid pointer to a
    // terminating zero, which is why the unset case needs its own marker text to become a null
    // pointer.
    const QByteArray bytes = text.toUtf8();
    const char *value = text == "<unset>" ? nullptr : bytes.constData();
    QCOMPARE(waitLimitFromText(value).count(), ms);
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterRules)

} // namespace tst_updaterrules
#include "tst_updaterrules.moc"
