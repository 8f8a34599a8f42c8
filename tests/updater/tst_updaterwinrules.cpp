// The Windows path and command-line rules of the updater, as pure functions checked here.
#include "argumentQuoting.h"
#include "installFolderRules.h"
#include "nameCase.h"
#include "pathRules.h"
#include "support/testEntry.h"
#include "windowsCommandLine.h"

#include <QTest>

namespace tst_updaterwinrules {

using namespace korvane::updater;

namespace {

// Table-driven checks of path, file name, letter case and command-line functions, all run with the
// Windows style passed in explicitly. For each rule a slot ending in _data fills rows of input and
// expected result, and Qt Test then calls the slot of the same name once per row. Inputs go in as
// QString or raw bytes and are converted to UTF-8 std::string for the functions under test. No row
// touches the file system, since the current folder is a constant too.
constexpr PathStyle kWin = PathStyle::Windows;
// Stands in for the process's current folder wherever relative text is resolved, so expected
// results do not depend on the machine. Changing its drive or depth changes the expectations in
// fullPath_data.
const std::string kCurrentFolder = R"(C:\Users\ayse\Downloads)";

// Together with toStd this lets lists be compared as QStringList, whose differences QCOMPARE
// reports readably. Both directions go through UTF-8, so Turkish letters survive.
QStringList fromStd(const std::vector<std::string> &list)
{
    QStringList result;
    for (const std::string &s : list)
        result << QString::fromStdString(s);
    return result;
}

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &s : list)
        result.push_back(s.toStdString());
    return result;
}

// "root|separator|name1/name2": the parts of a split path in one readable text.
QString partsText(const PathParts &parts)
{
    return QString::fromStdString(parts.rootName) + '|' + (parts.hasRootSeparator ? "\\" : "") + '|'
           + fromStd(parts.names).join('/');
}

} // namespace

class TestUpdaterWinRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void fullPath_data();
    void fullPath();
    void folderSafety_data();
    void folderSafety();
    void pathsDiffer_data();
    void pathsDiffer();
    void absolute_data();
    void absolute();
    void liesWithin_data();
    void liesWithin();
    void plainFileName_data();
    void plainFileName();
    void installerEntry_data();
    void installerEntry();
    void upperCase_data();
    void upperCase();
    void splitterFollowsWindowsRules_data();
    void splitterFollowsWindowsRules();
    void quotingRoundTrips_data();
    void quotingRoundTrips();
};

// Expected values use the form of partsText: root name, then a backslash if a separator follows
// the root, then the names joined by slashes. Splitting only takes text apart: runs of separators
// collapse, but the root name keeps its spelling.
void TestUpdaterWinRules::split_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parts");

    QTest::newRow("drive folder") << R"(C:\Apps\X)"
                                  << R"(C:|\|Apps/X)";
    QTest::newRow("forward slashes") << "C:/Apps//X"
                                     << R"(C:|\|Apps/X)";
    QTest::newRow("mixed separators") << R"(C:\/Apps/\X)"
                                      << R"(C:|\|Apps/X)";
    QTest::newRow("drive root") << R"(C:\)"
                                << R"(C:|\|)";
    // No separator follows the drive, so the middle part is empty. This is what tells "C:" and
    // "C:Apps" from a rooted path.
    QTest::newRow("drive alone") << "C:"
                                 << "C:||";
    QTest::newRow("drive-relative") << "C:Apps"
                                    << "C:||Apps";
    QTest::newRow("root of the current drive") << R"(\Apps)"
                                               << R"(|\|Apps)";
    // The last name is empty, which shows as the slash at the end of the expected text. Other
    // rules below depend on this extra element.
    QTest::newRow("trailing separator is an element") << R"(C:\Apps\)"
                                                      << R"(C:|\|Apps/)";
    // Server and share together form the root name, so the first real folder name is the one after
    // the share.
    QTest::newRow("network share") << R"(\\server\share\Apps)"
                                   << R"(\\server\share|\|Apps)";
    QTest::newRow("network share, forward slashes") << "//server/share/Apps"
                                                    << R"(//server/share|\|Apps)";
    QTest::newRow("network share alone") << R"(\\server\share)"
                                         << R"(\\server\share||)";
    QTest::newRow("server alone") << R"(\\server)"
                                  << R"(\\server||)";
    // The prefix belongs to the root name, together with the drive here and with server and share
    // in the next row.
    QTest::newRow("long-path drive") << R"(\\?\C:\Apps)"
                                     << R"(\\?\C:|\|Apps)";
    QTest::newRow("long-path share") << R"(\\?\UNC\server\share\Apps)"
                                     << R"(\\?\UNC\server\share|\|Apps)";
    QTest::newRow("device") << R"(\\.\PhysicalDrive0)"
                            << R"(\\.\PhysicalDrive0||)";
    QTest::newRow("bare name") << "app"
                               << "||app";
    // A drive needs exactly one letter before the colon, so here and in the next row the colon
    // stays part of an ordinary name.
    QTest::newRow("colon later is no drive") << "ab:c"
                                             << "||ab:c";
    QTest::newRow("digit is no drive letter") << "1:x"
                                              << "||1:x";
}

void TestUpdaterWinRules::split()
{
    QFETCH(QString, path);
    QFETCH(QString, parts);
    QCOMPARE(partsText(splitPath(path.toStdString(), kWin)), parts);
}

// Resolves text to a full path against kCurrentFolder: separators become single backslashes, and
// "." and ".." disappear.
void TestUpdaterWinRules::fullPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("full");

    QTest::newRow("full already") << R"(C:\Apps\X)"
                                  << R"(C:\Apps\X)";
    QTest::newRow("separators unified") << "C:/Apps//X"
                                        << R"(C:\Apps\X)";
    QTest::newRow("drive root") << "C:/"
                                << R"(C:\)";
    QTest::newRow("dot in the root") << R"(C:\.)"
                                     << R"(C:\)";
    // The first ".." removes Apps, the second finds nothing left to remove and is dropped, so the
    // root remains.
    QTest::newRow("dot dot never above the root") << R"(C:\Apps\..\..)"
                                                  << R"(C:\)";
    QTest::newRow("dot dot") << R"(C:\Apps\Old\..\X)"
                             << R"(C:\Apps\X)";
    QTest::newRow("trailing separator kept") << R"(C:\Apps\X\)"
                                             << R"(C:\Apps\X\)";
    QTest::newRow("bare name under the current folder") << "app"
                                                        << R"(C:\Users\ayse\Downloads\app)";
    // Two steps up from the current folder remove Downloads and ayse, leaving the Users folder, to
    // which app is added.
    QTest::newRow("relative climbs") << R"(..\..\app)"
                                     << R"(C:\Users\app)";
    QTest::newRow("root of the current drive") << R"(\Apps)"
                                               << R"(C:\Apps)";
    // The drive matches the current folder's despite its letter case, so the rest is appended to
    // that folder. The result has the capital letter.
    QTest::newRow("current drive, relative") << "c:app"
                                             << R"(C:\Users\ayse\Downloads\app)";
    // The current folder given is on another drive and says nothing about D:, so the path starts
    // at the root of D:.
    QTest::newRow("other drive, relative") << "D:app"
                                           << R"(D:\app)";
    QTest::newRow("network share") << R"(\\server\share\Apps\.)"
                                   << R"(\\server\share\Apps)";
    QTest::newRow("network share alone") << R"(\\server\share)"
                                         << R"(\\server\share)";
    // The ".." cannot leave the share, but the separator after the share stays. The row above,
    // without one, gets none added.
    QTest::newRow("network share root") << R"(\\server\share\..)"
                                        << R"(\\server\share\)";
}

void TestUpdaterWinRules::fullPath()
{
    QFETCH(QString, path);
    QFETCH(QString, full);
    QCOMPARE(QString::fromStdString(windowsFullPath(path.toStdString(), kCurrentFolder)), full);
}

// A folder is accepted only if it is neither a drive or share root nor a bare name. The bare name
// is refused although it would resolve to a deep folder, while a relative path with a parent
// passes, so the resolved path alone does not decide.
void TestUpdaterWinRules::folderSafety_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("safe");

    QTest::newRow("drive root") << R"(C:\)" << false;
    QTest::newRow("drive root, forward slash") << "C:/" << false;
    QTest::newRow("drive root with a dot") << R"(C:\.)" << false;
    // Looks like a folder below the root as text, but resolves to the root itself; this is why the
    // resolved path is handed over too.
    QTest::newRow("climbs back to the root") << R"(C:\Apps\..)" << false;
    QTest::newRow("root of the current drive") << R"(\)" << false;
    QTest::newRow("bare name") << "Korvane" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("network share") << R"(\\server\share)" << false;
    QTest::newRow("network share root") << R"(\\server\share\)" << false;
    QTest::newRow("folder on a drive") << R"(C:\Apps\Korvane)" << true;
    QTest::newRow("folder with trailing separator") << R"(C:\Apps\Korvane\)" << true;
    QTest::newRow("folder with forward slashes") << "C:/Program Files/Korvane" << true;
    QTest::newRow("folder on a share") << R"(\\server\share\Korvane)" << true;
    QTest::newRow("relative with a parent") << R"(apps\Korvane)" << true;
}

void TestUpdaterWinRules::folderSafety()
{
    QFETCH(QString, folder);
    QFETCH(bool, safe);
    const std::string text = folder.toStdString();
    QCOMPARE(isSafeFolderText(text, windowsFullPath(text, kCurrentFolder), kWin), safe);
    // A folder the system cannot resolve is never safe.
    QVERIFY(!isSafeFolderText(text, std::nullopt, kWin));
}

// Compares two paths as text, element by element, ignoring letter case and the kind and number of
// separators. Nothing is resolved against a current folder or on disk.
void TestUpdaterWinRules::pathsDiffer_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("differ");

    QTest::newRow("separators and their runs") << R"(C:\Apps\X)"
                                               << "C:/Apps//X" << false;
    QTest::newRow("letter case of names") << R"(C:\Apps\X)"
                                          << R"(c:\apps\x)" << false;
    QTest::newRow("letter case of the drive") << R"(c:\Apps)"
                                              << R"(C:\Apps)" << false;
    QTest::newRow("Turkish letters") << QStringLiteral(R"(C:\Şirket\Güncel)") << QStringLiteral(R"(C:\şIRKET\gÜNCEL)")
                                     << false;
    // The capital of dotless ı is plain I, so both names become KAYIT and count as equal.
    QTest::newRow("dotless i is I") << QStringLiteral(R"(C:\Kayıt)") << QStringLiteral(R"(C:\KAYIT)") << false;
    // The capital of i is I, not İ, so these two remain different. Case folding that follows
    // Turkish language rules would make them equal and break this row.
    QTest::newRow("dotted capital I is its own letter") << QStringLiteral(R"(C:\İ)") << R"(C:\i)" << true;
    QTest::newRow("network root, any separator and case") << R"(\\Server\Share\X)"
                                                          << "//server/share/x" << false;
    // Follows from the split rule: the first path has an additional empty name at the end.
    QTest::newRow("trailing separator is an element") << R"(C:\App\)"
                                                      << R"(C:\App)" << true;
    QTest::newRow("other drive") << R"(C:\App)"
                                 << R"(D:\App)" << true;
    QTest::newRow("drive-relative and rooted") << "C:App"
                                               << R"(C:\App)" << true;
    QTest::newRow("dot is a name, not resolved") << R"(C:\.\App)"
                                                 << R"(C:\App)" << true;
    QTest::newRow("other share") << R"(\\server\a\X)"
                                 << R"(\\server\b\X)" << true;
}

void TestUpdaterWinRules::pathsDiffer()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, differ);
    // The qualified name is required, because inside the class the slot of the same name hides the
    // function. Both argument orders are checked, as the answer must not depend on which path
    // comes first.
    QCOMPARE(korvane::updater::pathsDiffer(a.toStdString(), b.toStdString(), kWin), differ);
    QCOMPARE(korvane::updater::pathsDiffer(b.toStdString(), a.toStdString(), kWin), differ);
}

// Absolute means independent of both the current drive and the current folder. "C:Apps" still
// needs the folder and "\Apps" still needs the drive, so neither qualifies.
void TestUpdaterWinRules::absolute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("absolute");

    QTest::newRow("drive folder") << R"(C:\Apps)" << true;
    QTest::newRow("drive, forward slash") << "C:/Apps" << true;
    QTest::newRow("network share") << R"(\\server\share)" << true;
    QTest::newRow("long-path drive") << R"(\\?\C:\Apps)" << true;
    QTest::newRow("drive-relative") << "C:Apps" << false;
    QTest::newRow("root of the current drive") << R"(\Apps)" << false;
    QTest::newRow("relative") << R"(Apps\X)" << false;
}

void TestUpdaterWinRules::absolute()
{
    QFETCH(QString, path);
    QFETCH(bool, absolute);
    QCOMPARE(isAbsolutePath(path.toStdString(), kWin), absolute);
}

// Containment goes by whole names below the same root, again without regard to letter case or
// separator kind.
void TestUpdaterWinRules::liesWithin_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("within");

    QTest::newRow("below, other letter case") << R"(C:\Apps\Korvane)"
                                              << R"(c:\apps\korvane\data)" << true;
    QTest::newRow("below, forward slashes") << R"(C:\Apps)"
                                            << "C:/Apps/Korvane" << true;
    // A folder lies within itself, and the trailing separator makes no difference here, although
    // pathsDiffer treats it as an element of its own.
    QTest::newRow("same folder") << R"(C:\Apps\)"
                                 << R"(C:\APPS)" << true;
    // A plain comparison of text beginnings would accept this one; Apps and Apps2 are different
    // names.
    QTest::newRow("name prefix is no parent") << R"(C:\Apps)"
                                              << R"(C:\Apps2)" << false;
    QTest::newRow("other drive") << R"(C:\Apps)"
                                 << R"(D:\Apps\X)" << false;
    QTest::newRow("on a share") << R"(\\server\share\Apps)"
                                << R"(\\SERVER\share\Apps\X)" << true;
    QTest::newRow("other share") << R"(\\server\share)"
                                 << R"(\\server\other\X)" << false;
}

void TestUpdaterWinRules::liesWithin()
{
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(bool, within);
    QCOMPARE(pathLiesWithin(outer.toStdString(), inner.toStdString(), kWin), within);
}

// A plain name is a single element that cannot lead to another folder. Blanks and letters beyond
// ASCII are allowed; separators, colons, wildcards, pipes and control characters are not.
void TestUpdaterWinRules::plainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("executable name") << "korvane_erp.exe" << true;
    QTest::newRow("with blank") << "Korvane ERP.exe" << true;
    QTest::newRow("Turkish letters") << QStringLiteral("Güncelleyici.exe") << true;
    QTest::newRow("backslash folder") << R"(bin\korvane_erp.exe)" << false;
    QTest::newRow("climbs out") << R"(..\..\Windows\notepad.exe)" << false;
    // Has no separator at all, yet names a place on a drive. Refusing the colon also covers the
    // data stream row below.
    QTest::newRow("drive-relative") << "C:korvane_erp.exe" << false;
    QTest::newRow("rooted") << R"(\korvane_erp.exe)" << false;
    QTest::newRow("data stream") << "korvane_erp.exe:hidden" << false;
    QTest::newRow("wildcard") << "korvane*.exe" << false;
    QTest::newRow("pipe") << "a|b.exe" << false;
    QTest::newRow("control character") << "a\tb.exe" << false;
}

void TestUpdaterWinRules::plainFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainFileName(name.toStdString(), kWin), plain);
}

// Rows cover the recognised entries in different letter cases and with either separator. The
// decision rests on the last element of the path, not on the folders before it.
void TestUpdaterWinRules::installerEntry_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("kept");

    QTest::newRow("unins000.exe") << R"(C:\Apps\Korvane\unins000.exe)" << true;
    QTest::newRow("Unins000.dat, forward slashes") << "C:/Apps/Korvane/Unins000.dat" << true;
    QTest::newRow("UNINSTALL folder") << R"(C:\Apps\Korvane\UNINSTALL)" << true;
    // The last element is empty here, so there is no name left to recognise. The drive root in the
    // next row has no name either.
    QTest::newRow("trailing separator") << R"(C:\Apps\Korvane\unins000\)" << false;
    QTest::newRow("drive root") << R"(C:\)" << false;
    QTest::newRow("other file") << R"(C:\Apps\Korvane\korvane_erp.exe)" << false;
}

void TestUpdaterWinRules::installerEntry()
{
    QFETCH(QString, path);
    QFETCH(bool, kept);
    QCOMPARE(isInstallerMaintenanceEntry(path.toStdString(), kWin), kept);
}

// Rows are raw bytes and not QString, because the last two are not valid UTF-8 and would be
// altered by a conversion.
void TestUpdaterWinRules::upperCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("upper");

    QTest::newRow("ascii") << QByteArray("Korvane_ERP.exe") << QByteArray("KORVANE_ERP.EXE");
    QTest::newRow("Turkish") << QStringLiteral("çğıöşü").toUtf8() << QStringLiteral("ÇĞIÖŞÜ").toUtf8();
    // İ is already a capital and stays, while the i after it becomes a plain I. The pathsDiffer
    // rows for Turkish letters expect the same mapping.
    QTest::newRow("dotted capital I stays") << QStringLiteral("İi").toUtf8() << QStringLiteral("İI").toUtf8();
    // Most small letters of Latin-1 lie 0x20 above their capitals, but ÿ (U+00FF) maps to Ÿ
    // (U+0178), outside that block, and needs its own case.
    QTest::newRow("Latin-1 and y with diaeresis") << QStringLiteral("àéÿ").toUtf8() << QStringLiteral("ÀÉŸ").toUtf8();
    // Sits among the small letters at U+00F7. Subtracting 0x20 blindly would turn it into the
    // multiplication sign U+00D7.
    QTest::newRow("division sign is no letter") << QStringLiteral("÷").toUtf8() << QStringLiteral("÷").toUtf8();
    QTest::newRow("sharp s has no single capital") << QStringLiteral("ß").toUtf8() << QStringLiteral("ß").toUtf8();
    // The long s at the end becomes an ASCII S, so two bytes turn into one and the result is
    // shorter than the input.
    QTest::newRow("Latin Extended-A") << QStringLiteral("āčłňžſ").toUtf8() << QStringLiteral("ĀČŁŇŽS").toUtf8();
    // Both forms of small sigma, σ and the final ς, share the capital Σ.
    QTest::newRow("Greek with final sigma") << QStringLiteral("λόγος").toUtf8() << QStringLiteral("ΛΌΓΟΣ").toUtf8();
    QTest::newRow("Cyrillic") << QStringLiteral("файлё").toUtf8() << QStringLiteral("ФАЙЛЁ").toUtf8();
    QTest::newRow("three-byte characters stay") << QStringLiteral("€文").toUtf8() << QStringLiteral("€文").toUtf8();
    // The lead byte at the end has no continuation byte. It must be passed through unread past the
    // end, while the a before it is still raised.
    QTest::newRow("broken UTF-8 stays") << QByteArray("a\xC3") << QByteArray("A\xC3");
    // Decoded carelessly these two bytes give 0x61, the letter a, which would then be raised to A.
    // The form is invalid in UTF-8, so the bytes stay as they are.
    QTest::newRow("overlong form stays") << QByteArray("\xC1\xA1") << QByteArray("\xC1\xA1");
}

void TestUpdaterWinRules::upperCase()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, upper);
    QCOMPARE(QByteArray::fromStdString(upperCaseName(name.toStdString())), upper);
}

void TestUpdaterWinRules::splitterFollowsWindowsRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments");

    // The examples of the C runtime's documentation of how a command line is split.
    QTest::newRow("quoted blanks") << R"(p "a b c" d e)" << QStringList{"p", "a b c", "d", "e"};
    // Inside quotes, a backslash before a quote makes that quote literal, and a pair of
    // backslashes before the closing quote gives one backslash.
    QTest::newRow("escaped quote and lone backslash")
        << R"(p "ab\"c" "\\" d)" << QStringList{"p", R"(ab"c)", "\\", "d"};
    // Backslashes not followed by a quote are all literal, so the three stay three. Quotes may
    // open in the middle of an argument: d"e f"g is one argument, de fg.
    QTest::newRow("backslashes without quote") << R"(p a\\\b d"e f"g h)" << QStringList{"p", R"(a\\\b)", "de fg", "h"};
    // Three backslashes before a quote: one pair gives one backslash, and the one left over makes
    // the quote literal. Nothing is opened, so the blank after b separates.
    QTest::newRow("odd backslashes before quote") << R"(p a\\\"b c d)" << QStringList{"p", R"(a\"b)", "c", "d"};
    // Four backslashes give two, with none left over, so the quote opens a quoted part and the
    // blank before c belongs to the argument.
    QTest::newRow("even backslashes before quote") << R"(p a\\\\"b c" d e)" << QStringList{"p", R"(a\\b c)", "d", "e"};
    // In the program name a quote ends the quoted part even after a backslash. Under the rules for
    // later arguments this quote would be literal and the options would be swallowed into the
    // name.
    QTest::newRow("quoted program name takes no escapes")
        << R"("C:\Program Files\x\" --pid 1)" << QStringList{R"(C:\Program Files\x\)", "--pid", "1"};
    QTest::newRow("tab separates") << "p\ta\t\tb" << QStringList{"p", "a", "b"};
    // The quotes carry an argument although nothing is between them; the trailing blanks in the
    // last row carry none.
    QTest::newRow("empty quoted argument") << R"(p "" x)" << QStringList{"p", "", "x"};
    QTest::newRow("trailing blanks") << "p a  " << QStringList{"p", "a"};
}

void TestUpdaterWinRules::splitterFollowsWindowsRules()
{
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QCOMPARE(fromStd(splitWindowsCommandLine(line.toStdString())), arguments);
}

// Arguments that are easily damaged between quoting and splitting. The expected result is the
// argument itself, so the rows fix no particular quoted spelling.
void TestUpdaterWinRules::quotingRoundTrips_data()
{
    QTest::addColumn<QString>("argument");

    // Must still appear on the line in some form, or the arguments after it would move up one
    // place.
    QTest::newRow("empty") << "";
    QTest::newRow("inner quote") << R"(a"b)";
    QTest::newRow("quote alone") << R"(")";
    QTest::newRow("escaped quote") << R"(\")";
    // If this is simply put in quotes, the final backslash makes the closing quote literal and the
    // argument runs on into the next one. Backslashes at the end need doubling once quotes are
    // added.
    QTest::newRow("spaces, trailing backslash") << R"(C:\Program Files\Korvane\)";
    QTest::newRow("spaces, trailing backslashes") << R"(C:\Korvane Work\\\)";
    QTest::newRow("network path with spaces") << R"(\\server\Korvane Kurulum\)";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("tab alone") << "\t";
    QTest::newRow("tab and trailing backslash") << "C:\\a\tb\\";
    QTest::newRow("backslashes before a quote") << R"(a\\"b c)";
    // Ends in a backslash but has no blank, so it comes back unchanged only if any doubling goes
    // along with added quotes.
    QTest::newRow("backslashes without blanks") << R"(C:\App\x\)";
    QTest::newRow("line break") << "a\nb";
    QTest::newRow("Turkish folder") << QStringLiteral(R"(C:\Kullanıcılar\Ayşe\Korvane Güncelleme\)");
    QTest::newRow("option look-alike") << "--pid";
}

void TestUpdaterWinRules::quotingRoundTrips()
{
    QFETCH(QString, argument);
    // The tested argument appears twice: in the middle, where a quoting mistake would spill into
    // --log, and at the very end, where no text follows to expose or hide it.
    const QStringList arguments{"--pid", "42", "--target", argument, "--log", R"(C:\w\log.txt)", "--x", argument};
    // The program name is written here by hand because the built text holds parameters alone, and
    // because the splitter reads the first element by other rules. The blank before the closing
    // quote keeps the two apart.
    const std::string line = R"("C:\Users\ayse\AppData\Local\Korvane\Updater\w1\KorvaneUpdater.exe" )"
                             + buildElevatedParameters(toStd(arguments));
    const QStringList split = fromStd(splitWindowsCommandLine(line));
    // Compares the whole list after the program name, so an argument that is split, merged or lost
    // shows up along with a changed one.
    QCOMPARE(split.mid(1), arguments);
    QCOMPARE(split.first(), QStringLiteral(R"(C:\Users\ayse\AppData\Local\Korvane\Updater\w1\KorvaneUpdater.exe)"));
}

// Placed inside the namespace, where the class name is visible without qualification.
KORVANE_TEST_APPLESS_MAIN(TestUpdaterWinRules)

} // namespace tst_updaterwinrules
#include "tst_updaterwinrules.moc"
