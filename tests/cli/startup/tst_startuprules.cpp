/*
 * Checks the decisions taken at start-up as plain functions: which argument is the location, which
 * reset token that location carries, which page opens first, and what the user is told when the
 * offline database cannot be used. The answers feed each other, since the token read from the
 * location is what the first-page rule looks at before the restored session. Apart from the
 * argument test, each slot reads its rows from the _data() slot of the same name. Enum values
 * cross those tables as int and are cast back or compared as int. No widget is created, so the
 * program runs without a GUI.
 */
#include "cli/startup/startupRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_startuprules {

using namespace korvane;

class TestStartupRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resetToken_data();
    void resetToken();
    void locationFromArguments();
    void firstPage_data();
    void firstPage();
    void unusableDatabaseNotice_data();
    void unusableDatabaseNotice();
};

void TestStartupRules::resetToken_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("token");

    // The route after "#" counts with or without its leading slash, and "%20" is decoded to a
    // space.
    QTest::newRow("leading slash") << "file:///opt/korvane/#/sifre-sifirla?token=a%20b"
                                   << "a b";
    QTest::newRow("without leading slash") << "file:///opt/korvane/#sifre-sifirla?token=a%20b"
                                           << "a b";
    // A plus sign in the query is read as a space, as in form-encoded data.
    QTest::newRow("plus is a space") << "korvane://x#/sifre-sifirla?token=a+b"
                                     << "a b";
    // The token is found between other parameters and ends at the next "&". "%C3%9C" is the two
    // UTF-8 bytes of "Ü", so decoding has to join them into one character.
    QTest::newRow("other params around") << "x#/sifre-sifirla?x=1&token=T%C3%9C&y=2" << QStringLiteral("TÜ");
    QTest::newRow("no token parameter") << "x#/sifre-sifirla?code=1"
                                        << "";
    // A token alone is not enough: the fragment's path must be the reset route.
    QTest::newRow("token but no reset path") << "x#/giris?token=abc"
                                             << "";
    // Both the word and the token are present here, but in front of any "#", so nothing is read.
    QTest::newRow("reset word only in path, not fragment") << "file:///sifre-sifirla?token=abc"
                                                           << "";
    QTest::newRow("no fragment") << "file:///opt/korvane/"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // An empty token gives the same result as a missing one, and firstPage_data() uses that empty
    // string for a start without a reset.
    QTest::newRow("empty token") << "x#/sifre-sifirla?token="
                                 << "";
}

void TestStartupRules::resetToken()
{
    QFETCH(QString, location);
    QFETCH(QString, token);
    // QString's == treats a null and an empty string as equal, so the rows expecting "" accept
    // either.
    QCOMPARE(readResetTokenFromUrl(location), token);
}

void TestStartupRules::locationFromArguments()
{
    QCOMPARE(startupLocationFromArguments({"korvane_erp"}), QString());
    // The "--x" option is passed over and the address comes back whole, fragment and query
    // included, ready for readResetTokenFromUrl().
    QCOMPARE(startupLocationFromArguments({"korvane_erp", "--x", "https://korvane.com.tr/#/sifre-sifirla?token=t"}),
             QStringLiteral("https://korvane.com.tr/#/sifre-sifirla?token=t"));
    // The program's own name never counts, even when it has a "#".
    QCOMPARE(startupLocationFromArguments({"/tmp/a#b/korvane_erp"}), QString());
}

void TestStartupRules::firstPage_data()
{
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("page");
    // A token takes precedence over a restored session, so someone already signed in who follows a
    // reset link still lands on the reset page.
    QTest::newRow("token wins") << true << "t" << int(PageKind::ResetPassword);
    QTest::newRow("restored") << true << "" << int(PageKind::Panel);
    QTest::newRow("not restored") << false << "" << int(PageKind::Login);
}

void TestStartupRules::firstPage()
{
    QFETCH(bool, restored);
    QFETCH(QString, token);
    QFETCH(int, page);
    // The namespace is needed: inside this member function the bare name would find the test slot,
    // which takes no arguments.
    QCOMPARE(int(korvane::firstPage(restored, token)), page);
}

void TestStartupRules::unusableDatabaseNotice_data()
{
    QTest::addColumn<bool>("setAside");
    QTest::addColumn<qint64>("waiting"); // -1: not countable
    QTest::addColumn<int>("fault");      // StoreFault
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("Bekleyen İşlemler Okunamadı");
    // The set-aside messages are built as opening + a middle part + keptAt, so just the middle
    // part varies with the number of waiting operations.
    const QString opening = QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı okunamadı; ");
    const QString keptAt = QStringLiteral(". Dosya şurada saklandı: K:/ERP/kept.db. Yeni işlemler yeni bir "
                                          "veritabanında tutuluyor.");
    QTest::newRow("set aside with 5 waiting")
        << true << qint64(5) << int(StoreFault::None) << unreadable
        << opening + QStringLiteral("içindeki 5 bekleyen işlem gönderilemeyecek") + keptAt;
    // Zero is a known count and has its own sentence. It must not be mixed up with -1, where the
    // number could not be read.
    QTest::newRow("set aside, nothing waiting") << true << qint64(0) << int(StoreFault::None) << unreadable
                                                << opening + QStringLiteral("içinde bekleyen işlem yoktu") + keptAt;
    QTest::newRow("set aside, not countable")
        << true << qint64(-1) << int(StoreFault::None) << unreadable
        << opening + QStringLiteral("içinde kaç bekleyen işlem olduğu okunamadı; bunlar gönderilemeyecek") + keptAt;
    // Left in place: the cause, as the file system gave it, with the folder.
    const QString title = QStringLiteral("Çevrimdışı Veritabanı Kullanılamıyor");
    const QString leftAt = QStringLiteral(" Dosya yerinde bırakıldı: K:/ERP/kept.db. Bu giderilene kadar bağlantı "
                                          "yokken yapılan işlemler bu bilgisayarda saklanamaz.");
    // The folder in brackets is the file's path without its name: "K:/ERP/kept.db" gives "K:/ERP".
    // In these rows the count is unknown and the message does not mention it.
    QTest::newRow("left in place, locked")
        << false << qint64(-1) << int(StoreFault::InUse) << title
        << QStringLiteral("Çevrimdışı veritabanı başka bir program tarafından kullanılıyor (K:/ERP).") + leftAt;
    QTest::newRow("left in place, folder not writable")
        << false << qint64(-1) << int(StoreFault::NotWritable) << title
        << QStringLiteral("Çevrimdışı veri klasörüne yazılamıyor (K:/ERP).") + leftAt;
    QTest::newRow("left in place, disk full") << false << qint64(-1) << int(StoreFault::DiskFull) << title
                                              << QStringLiteral("Diskte yer kalmadı (K:/ERP).") + leftAt;
    QTest::newRow("left in place, a link in its place")
        << false << qint64(-1) << int(StoreFault::Link) << title
        << QStringLiteral("Çevrimdışı veritabanının yerinde başka bir dosyaya giden bir bağlantı var; Korvane "
                          "bağlantıyı izlemez ve onun üzerinden hiçbir şey yazmaz (K:/ERP). Bağlantıyı kaldırıp "
                          "programı yeniden başlatın.")
               + leftAt;
    // With no known cause the first sentence names no folder; the path still appears in the part
    // about the file left in place.
    QTest::newRow("left in place, cause unknown")
        << false << qint64(-1) << int(StoreFault::Other) << title
        << QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı kullanılamıyor.") + leftAt;
}

void TestStartupRules::unusableDatabaseNotice()
{
    QFETCH(bool, setAside);
    QFETCH(qint64, waiting);
    QFETCH(int, fault);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The members are filled by position, so this list has to follow the order of the struct; the
    // fourth is left at its default. A negative count becomes an empty optional: -1 gives nullopt,
    // while 0 stays a real count of zero. The path must be the one written into the expected
    // messages.
    const UnusableStoreFile file{QStringLiteral("K:/ERP/kept.db"),
                                 setAside,
                                 waiting < 0 ? std::nullopt : std::optional<qint64>(waiting),
                                 {},
                                 StoreFault(fault)};
    const StartupNotice notice = unusableOfflineDatabaseNotice(file);
    QCOMPARE(notice.title, title);
    QCOMPARE(notice.message, message);
}

KORVANE_TEST_GUILESS_MAIN(TestStartupRules)

} // namespace tst_startuprules
#include "tst_startuprules.moc"
