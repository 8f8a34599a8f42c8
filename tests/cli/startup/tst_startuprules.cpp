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

    QTest::newRow("leading slash") << "file:///opt/korvane/#/sifre-sifirla?token=a%20b" << "a b";
    QTest::newRow("without leading slash") << "file:///opt/korvane/#sifre-sifirla?token=a%20b" << "a b";
    QTest::newRow("plus is a space") << "korvane://x#/sifre-sifirla?token=a+b" << "a b";
    QTest::newRow("other params around") << "x#/sifre-sifirla?x=1&token=T%C3%9C&y=2" << QStringLiteral("TÜ");
    QTest::newRow("no token parameter") << "x#/sifre-sifirla?code=1" << "";
    QTest::newRow("token but no reset path") << "x#/giris?token=abc" << "";
    QTest::newRow("reset word only in path, not fragment") << "file:///sifre-sifirla?token=abc" << "";
    QTest::newRow("no fragment") << "file:///opt/korvane/" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("empty token") << "x#/sifre-sifirla?token=" << "";
}

void TestStartupRules::resetToken()
{
    QFETCH(QString, location);
    QFETCH(QString, token);
    QCOMPARE(readResetTokenFromUrl(location), token);
}

void TestStartupRules::locationFromArguments()
{
    QCOMPARE(startupLocationFromArguments({"korvane_erp"}), QString());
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
    QTest::newRow("token wins") << true << "t" << int(PageKind::ResetPassword);
    QTest::newRow("restored") << true << "" << int(PageKind::Panel);
    QTest::newRow("not restored") << false << "" << int(PageKind::Login);
}

void TestStartupRules::firstPage()
{
    QFETCH(bool, restored);
    QFETCH(QString, token);
    QFETCH(int, page);
    QCOMPARE(int(korvane::firstPage(restored, token)), page);
}

void TestStartupRules::unusableDatabaseNotice_data()
{
    QTest::addColumn<bool>("setAside");
    QTest::addColumn<qint64>("waiting"); // -1: not countable
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("Bekleyen İşlemler Okunamadı");
    const QString opening = QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı okunamadı; ");
    const QString keptAt = QStringLiteral(". Dosya şurada saklandı: K:\\kept.db. Yeni işlemler yeni bir veritabanında "
                                          "tutuluyor.");
    QTest::newRow("set aside with 5 waiting")
        << true << qint64(5) << unreadable << opening + QStringLiteral("içindeki 5 bekleyen işlem gönderilemeyecek") + keptAt;
    QTest::newRow("set aside, nothing waiting")
        << true << qint64(0) << unreadable << opening + QStringLiteral("içinde bekleyen işlem yoktu") + keptAt;
    QTest::newRow("set aside, not countable")
        << true << qint64(-1) << unreadable
        << opening + QStringLiteral("içinde kaç bekleyen işlem olduğu okunamadı; bunlar gönderilemeyecek") + keptAt;
    QTest::newRow("left in place, locked")
        << false << qint64(-1) << QStringLiteral("Çevrimdışı Veritabanı Açılamadı")
        << QStringLiteral("Bu bilgisayardaki çevrimdışı Korvane veritabanı açılamadı; başka bir program kullanıyor "
                          "olabilir. Dosya yerinde bırakıldı: K:\\kept.db. Açılana kadar bağlantı yokken yapılan "
                          "işlemler bu bilgisayarda saklanamaz.");
}

void TestStartupRules::unusableDatabaseNotice()
{
    QFETCH(bool, setAside);
    QFETCH(qint64, waiting);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const UnusableStoreFile file{QStringLiteral("K:\\kept.db"), setAside,
                                 waiting < 0 ? std::nullopt : std::optional<qint64>(waiting), {}};
    const StartupNotice notice = unusableOfflineDatabaseNotice(file);
    QCOMPARE(notice.title, title);
    QCOMPARE(notice.message, message);
}

KORVANE_TEST_GUILESS_MAIN(TestStartupRules)

} // namespace tst_startuprules
#include "tst_startuprules.moc"
