// Identifiers in request paths: each stays exactly one segment, whatever it holds.
#include "cli/panelCli/panelPaths.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_panelpaths {

using namespace korvane;

// Feeds single values through a data table and then builds whole request paths, comparing every
// result with a literal text. The table pairs a raw value with its expected segment for one shared
// comparison, so a further encoding rule needs no more than a new row. companyPaths() then shows
// that the same encoding holds inside companyPath and apiPath.
class TestPanelPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathSegment_data();
    void pathSegment();
    void companyPaths();
};

void TestPanelPaths::pathSegment_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("segment");

    QTest::newRow("plain identifier") << "c1-x_y.z~"
                                      << "c1-x_y.z~";
    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb";
    QTest::newRow("query and fragment") << "a?b#c"
                                        << "a%3Fb%23c";
    // The percent sign itself turns into %25, so decoding once gives back the stored text a%2Fb
    // and not a slash.
    QTest::newRow("percent is not decoded later") << "a%2Fb"
                                                  << "a%252Fb";
    QTest::newRow("blank") << "a b"
                           << "a%20b";
    QTest::newRow("turkish letters") << "şube-1"
                                     << "%C5%9Fube-1";
    // URL handling may treat a bare dot, and even %2E, as "this directory". The escape is
    // therefore escaped again: one decoding of %252E yields %2E, not a dot.
    QTest::newRow("one dot") << "."
                             << "%252E";
    QTest::newRow("two dots") << ".."
                              << "%252E%252E";
    QTest::newRow("dots inside a name stay") << "v1.2"
                                             << "v1.2";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("local identifier keeps its colon") << "offline:korvane-1-2"
                                                      << "offline:korvane-1-2";
}

void TestPanelPaths::pathSegment()
{
    QFETCH(QString, value);
    QFETCH(QString, segment);
    QCOMPARE(korvane::pathSegment(value), segment);
}

void TestPanelPaths::companyPaths()
{
    QCOMPARE(companyPath(QStringLiteral("c1")), QStringLiteral("/companies/c1"));
    QCOMPARE(companyPath(QStringLiteral("c/1"), {QStringLiteral("access")}), QStringLiteral("/companies/c%2F1/access"));
    // With its slash escaped, ../x stays one segment, ..%2Fx, and cannot climb out of accounts.
    QCOMPARE(companyPath(QStringLiteral("c1"),
                         {QStringLiteral("accounts"), QStringLiteral("../x"), QStringLiteral("statement")}),
             QStringLiteral("/companies/c1/accounts/..%2Fx/statement"));
    QCOMPARE(apiPath({QStringLiteral("auth"), QStringLiteral("me")}), QStringLiteral("/auth/me"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelPaths)

} // namespace tst_panelpaths
#include "tst_panelpaths.moc"
