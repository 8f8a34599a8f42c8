// Which addresses the digital tool screen trusts, what its toolbar says and how tall the tool
// area is.
#include "cli/panelCli/panelCatalog.h"
#include "cli/panelCli/moduleAreas.h"
#include "layouts/panelPage/modules/workspace/digitalToolRules.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QSet>
#include <QTest>

namespace tst_digitaltoolrules {

using namespace korvane;

namespace {

// The domain macro is a string literal joined on at compile time, so the rows follow the
// configured domain. Accepted rows compare the label with this exact spelling.
const QString kQrHost = QStringLiteral("subqr." KORVANE_WEB_DOMAIN);

} // namespace

// Qt Test runs each slot once per row of the `_data` slot that shares its name. The class sits in
// a .cpp file, so its moc output has to be included at the end.
class TestDigitalToolRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue as the program fills it at start.
    void initTestCase() { registerModuleAreas(); }
    void trustedAddresses_data();
    void trustedAddresses();
    void catalogueToolsAreTrustedOnHostsOfTheirOwn();
    void areaHeight_data();
    void areaHeight();
    void entryTexts_data();
    void entryTexts();
};

// An empty `hostLabel` marks a refusal, so this one column carries both the verdict and the
// expected label.
void TestDigitalToolRules::trustedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("hostLabel"); // "" when the address is refused

    const QString host = kQrHost;
    QTest::newRow("root of an allowed host") << "https://" + host + "/" << host;
    QTest::newRow("upper-case scheme and host") << "HTTPS://" + host.toUpper() + "/" << host;
    // Only the scheme and the host decide, and the label comes back without the port: ":8443" is
    // accepted and not shown.
    QTest::newRow("port, path and query are not looked at")
        << "https://" + host + ":8443/araclar/qr?boyut=2#alt" << host;
    QTest::newRow("blanks around") << "  https://" + host + "/  " << host;
    QTest::newRow("user information is not looked at") << "https://kisi@" + host + "/" << host;
    QTest::newRow("plain http") << "http://" + host + "/"
                                << "";
    // This host ends with the allowed one, so a comparison by suffix would let it through. The
    // whole host has to match.
    QTest::newRow("further sub-domain") << "https://evil." + host + "/"
                                        << "";
    // The mirror case: the host starts with the allowed one but belongs to example.org, so a
    // comparison by prefix would fail here.
    QTest::newRow("allowed host as a prefix of another") << "https://" + host + ".example.org/"
                                                         << "";
    // Everything before the "@" is user information, so the host is example.org although the text
    // opens like an allowed address.
    QTest::newRow("allowed host only in the user part") << "https://" + host + "@example.org/"
                                                        << "";
    QTest::newRow("the bare product domain") << QStringLiteral("https://" KORVANE_WEB_DOMAIN "/") << "";
    // The host part is the allowed one, which leaves the scheme as the only ground for refusal.
    QTest::newRow("another scheme") << "javascript://" + host + "/%0Aalert(1)"
                                    << "";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    QTest::newRow("no scheme") << "//" + host + "/"
                               << "";
    // ":port" is not a number, so QUrl finds the address invalid and there is no host to compare.
    QTest::newRow("does not parse") << "https://" + host + ":port/"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

// Both functions get the same address: a label must come back exactly when a trusted address does,
// so the two cannot drift apart.
void TestDigitalToolRules::trustedAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, hostLabel);
    const std::optional<QUrl> trusted = trustedKorvaneDigitalToolUri(address);
    QCOMPARE(trusted.has_value(), !hostLabel.isEmpty());
    QCOMPARE(korvaneDigitalToolHostLabel(address), hostLabel);
}

// Needs the areas registered by initTestCase().
void TestDigitalToolRules::catalogueToolsAreTrustedOnHostsOfTheirOwn()
{
    // The catalogue and the allow-list are fixed in two places: they must agree.
    QSet<QString> hosts;
    // Counted apart from the set because a set swallows duplicates: two tools on one host would
    // still give 3 here but only 2 hosts.
    int tools = 0;
    for (const Json &entry : buildModuleCatalog()) {
        const QString address = digitalToolAddress(entry);
        if (address.isEmpty())
            continue;
        ++tools;
        const QString host = korvaneDigitalToolHostLabel(address);
        QVERIFY2(!host.isEmpty(), qPrintable(address));
        hosts.insert(host);
    }
    QCOMPARE(tools, 3);
    const QStringList allowed = korvaneDigitalToolHosts();
    // Set equality works both ways: an allowed host that no catalogue tool uses fails just as a
    // tool's unlisted host does.
    QCOMPARE(hosts, QSet<QString>(allowed.cbegin(), allowed.cend()));
    QCOMPARE(hosts.size(), 3);
}

// The rows fit the window's height less 250, or less 290 for a compact card, held between 500 and
// 980. For example 700 - 250 = 450 is raised to 500, and 1400 - 250 = 1150 is lowered to 980.
void TestDigitalToolRules::areaHeight_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("availableWidth");
    QTest::addColumn<int>("height");

    QTest::newRow("short window is held at 500") << 700 << 1000 << 500;
    QTest::newRow("tall window is held at 980") << 1400 << 1000 << 980;
    QTest::newRow("wide card") << 1000 << 1000 << 750;
    // 719 is the widest compact width: 1000 - 290 = 710. The next row, one pixel wider, gives 1000
    // - 250 = 750.
    QTest::newRow("narrow card leaves more room") << 1000 << 719 << 710;
    QTest::newRow("720 is not compact") << 1000 << 720 << 750;
    // 1230 - 250 meets the upper bound without being cut.
    QTest::newRow("exactly at the top") << 1230 << 900 << 980;
}

void TestDigitalToolRules::areaHeight()
{
    QFETCH(int, windowHeight);
    QFETCH(int, availableWidth);
    QFETCH(int, height);
    QCOMPARE(digitalToolAreaHeight(windowHeight, digitalToolCompact(availableWidth)), height);
}

void TestDigitalToolRules::entryTexts_data()
{
    QTest::addColumn<Json>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");

    QTest::newRow("full entry") << Json{{"title", "QR Kod Oluşturucu"}, {"toolUrl", "https://x/"}}
                                << "QR Kod Oluşturucu"
                                << "https://x/";
    // The title falls back to a fixed text while the address stays empty, and that emptiness is
    // what the catalogue test uses to skip entries that are no tools.
    QTest::newRow("no title, no address") << Json::object() << "Korvane Aracı"
                                          << "";
}

void TestDigitalToolRules::entryTexts()
{
    QFETCH(Json, entry);
    QFETCH(QString, title);
    QFETCH(QString, address);
    QCOMPARE(digitalToolTitle(entry), title);
    QCOMPARE(digitalToolAddress(entry), address);
}

KORVANE_TEST_GUILESS_MAIN(TestDigitalToolRules)

} // namespace tst_digitaltoolrules
#include "tst_digitaltoolrules.moc"
