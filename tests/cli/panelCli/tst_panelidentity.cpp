/*
 * Checks, row by row, how uiPreferenceIdentity() turns profile JSON into one text: a nested user
 * object goes before the outer fields, a trimmed id before the e-mail, and an empty profile gives
 * "anonymous".
 */
#include "cli/panelCli/panelIdentity.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_panelidentity {

using namespace korvane;

class TestPanelIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identity_data();
    void identity();
};

void TestPanelIdentity::identity_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("identity");
    QTest::newRow("id wins") << QByteArray(R"({"id":" u-7 ","email":"a@b.c"})") << "u-7";
    QTest::newRow("numeric id") << QByteArray(R"({"id":42})") << "42";
    QTest::newRow("nested user") << QByteArray(R"({"user":{"id":"n1"},"id":"outer"})") << "n1";
    // Trimmed, lower-cased, and each character outside plain letters and digits becomes one
    // underscore: "@Ö" gives two.
    QTest::newRow("e-mail folded") << QByteArray(R"({"email":" Ali.Veli+x@Örnek.com "})") << "ali_veli_x__rnek_com";
    QTest::newRow("blank id falls to e-mail") << QByteArray(R"({"id":"  ","email":"a@b"})") << "a_b";
    QTest::newRow("nothing") << QByteArray("{}") << "anonymous";
    // A user that is not an object is passed over, and the outer e-mail is used.
    QTest::newRow("nested user not a map") << QByteArray(R"({"user":"x","email":"z@z"})") << "z_z";
}

void TestPanelIdentity::identity()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, identity);
    QCOMPARE(uiPreferenceIdentity(Json::parse(profile.toStdString())), identity);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelIdentity)

} // namespace tst_panelidentity
#include "tst_panelidentity.moc"
