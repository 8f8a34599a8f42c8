// The digital tool screen: refused addresses, the loading → error sequence of the embedded
// view, the move between tools, the tool area's height, the hand-over to the browser and the
// module switch's entries.
#include "layouts/panelPage/modules/workspace/digitalToolsModule.h"

#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/professional/dashboardPieces.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_digitaltoolsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Lets queued work finish without waiting for any condition. processEvents() leaves objects given
// to deleteLater() alive, so their deletion is sent explicitly, and the rounds repeat because
// handling one event may post another.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Returns a copy, so a test may change the entry without touching the catalogue. The lookup is
// dereferenced unchecked: the key must name a module the panel knows.
Json entryOf(PanelController &panel, const char *key) { return *panel.core().moduleByKey(QString::fromLatin1(key)); }

// A null address removes the key altogether, so the screen meets an entry with no `toolUrl` rather
// than one holding a null.
Json withAddress(Json entry, Json address)
{
    if (address.is_null())
        entry.erase("toolUrl");
    else
        entry["toolUrl"] = std::move(address);
    return entry;
}

const std::string kQrRoot = "https://subqr." KORVANE_WEB_DOMAIN "/";

// Shows the screen alone in a window of a given size, already settled when the constructor
// returns. Tests that need the state before the first frame build their own window instead.
// Declare it after the fixture, whose core the screen is built on, so that it is destroyed first.
struct ToolHost
{
    ToolHost(ModuleTestFixture &f, const Json &entry, QSize size = {1000, 1000})
    {
        window.resize(size);
        screen = new DigitalToolModule(f.panel->core(), entry, &window);
        auto *column = new QVBoxLayout(&window);
        // Without margins the screen is as wide as the window, so a test picks the compact or the
        // wide layout by the window's width alone.
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        window.show();
        settle();
    }

    // The window owns the screen as its child; the pointer below only refers to it.
    QWidget window;
    DigitalToolModule *screen = nullptr;
};

} // namespace

// In these tests a trusted tool starts under the loading cover and ends at the error banner, so
// waiting for hasError() means waiting for the sequence to finish.
class TestDigitalToolsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void untrustedAddressOffersNothing_data();
    void untrustedAddressOffersNothing();
    void loadingEndsInTheErrorBanner();
    void reloadRepeatsTheSequence();
    void movingToAnotherToolStartsAgain();
    void toolAreaHeight_data();
    void toolAreaHeight();
    void openButtonHandsTheAddressToTheBrowser_data();
    void openButtonHandsTheAddressToTheBrowser();
    void narrowToolbarEndsInAnEllipsis_data();
    void narrowToolbarEndsInAnEllipsis();
    void themeSwitchRecoloursTheToolCard_data();
    void themeSwitchRecoloursTheToolCard();
    void shellShowsTheTools();
};

void TestDigitalToolsModule::untrustedAddressOffersNothing_data()
{
    QTest::addColumn<Json>("address"); // null: no `toolUrl`

    // withAddress() turns this null into a missing `toolUrl`.
    QTest::newRow("no address") << Json(nullptr);
    QTest::newRow("plain http") << Json("http://subqr." KORVANE_WEB_DOMAIN "/");
    QTest::newRow("further sub-domain") << Json("https://x.subqr." KORVANE_WEB_DOMAIN "/");
    QTest::newRow("foreign host") << Json("https://example.org/qr");
    QTest::newRow("does not parse") << Json("https://subqr." KORVANE_WEB_DOMAIN ":yok/");
}

// Starts from a real catalogue entry and swaps only the address, so nothing else can cause the
// refusal.
void TestDigitalToolsModule::untrustedAddressOffersNothing()
{
    QFETCH(Json, address);
    ModuleTestFixture f;
    ToolHost host(f, withAddress(entryOf(*f.panel, "subqr"), address));

    QVERIFY(!host.screen->trusted());
    auto *refused = host.screen->findChild<PanelEmpty *>(QStringLiteral("digitalToolUntrusted"));
    QVERIFY(refused && refused->isVisible());
    QStringList texts;
    for (QLabel *label : refused->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Araç adresi doğrulanamadı")));
    // The accessors must give null and no tool button may exist: the toolbar is absent, not merely
    // disabled, so there is no way left to open the address.
    QVERIFY(!host.screen->openButton());
    QVERIFY(!host.screen->embeddedTool());
    QVERIFY(host.screen->findChildren<QToolButton *>().isEmpty());
}

void TestDigitalToolsModule::loadingEndsInTheErrorBanner()
{
    ModuleTestFixture f;
    // ToolHost would show the window and run events at once; here the window stays hidden until
    // the starting state has been checked.
    QWidget window;
    window.resize(1000, 1000);
    auto *screen = new DigitalToolModule(f.panel->core(), entryOf(*f.panel, "subqr"), &window);
    // Before the first frame: the cover and no banner, and the reload waits.
    QVERIFY(screen->loading());
    QVERIFY(!screen->hasError());
    QVERIFY(!screen->reloadButton()->isEnabled());
    QCOMPARE(screen->hostLabel()->text(), QStringLiteral("subqr." KORVANE_WEB_DOMAIN));
    auto *column = new QVBoxLayout(&window);
    column->addWidget(screen);
    window.show();
    // The sequence moves on only after the window is shown and events run, which is why the checks
    // above can rely on the loading state.
    QVERIFY(waitUntil([&] { return screen->hasError(); }));
    QVERIFY(!screen->loading());
    QVERIFY(screen->errorBanner()->isVisible());
    QVERIFY(!screen->loadingCover()->isVisible());
    QVERIFY(screen->reloadButton()->isEnabled());
}

void TestDigitalToolsModule::reloadRepeatsTheSequence()
{
    ModuleTestFixture f;
    ToolHost host(f, entryOf(*f.panel, "subspeed"));
    QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
    host.screen->reloadButton()->click();
    // The first load is not counted, so one click gives 1.
    QCOMPARE(host.screen->reloadCount(), 1);
    QVERIFY(host.screen->loading());
    // Checked straight after the click, with no events run in between. isVisibleTo() asks whether
    // the widget would show within the screen, whatever the state of the window.
    QVERIFY(!host.screen->errorBanner()->isVisibleTo(host.screen));
    QVERIFY(host.screen->loadingCover()->isVisibleTo(host.screen));
    QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
    QVERIFY(!host.screen->loading());

    // A view that is no longer shown reports nothing.
    host.screen->reloadTool();
    // Hidden before any event of the reload has run. settle() and the idle wait then give a late
    // error the chance to arrive, and the screen must still be loading after both.
    host.window.hide();
    settle();
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(host.screen->loading());
    QVERIFY(!host.screen->hasError());
}

// The same screen object is kept and only its entry changes, so the earlier tool's error has to be
// cleared.
void TestDigitalToolsModule::movingToAnotherToolStartsAgain()
{
    ModuleTestFixture f;
    ToolHost host(f, entryOf(*f.panel, "subqr"));
    QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
    host.screen->setModuleEntry(entryOf(*f.panel, "subspeed"));
    // No events have run since the new entry was set: the cover, the cleared error and the new
    // host must be there at once.
    QVERIFY(host.screen->loading());
    QVERIFY(!host.screen->hasError());
    QCOMPARE(host.screen->hostLabel()->text(), QStringLiteral("subspeed." KORVANE_WEB_DOMAIN));
    QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
    QVERIFY(host.screen->errorBanner()->isVisible());

    // The same address again changes nothing.
    const int count = host.screen->reloadCount();
    // An unchanged address must not restart the view: the reload count stays and the error remains
    // on show.
    host.screen->setModuleEntry(entryOf(*f.panel, "subspeed"));
    QCOMPARE(host.screen->reloadCount(), count);
    QVERIFY(host.screen->hasError());
}

// The same figures as in the rules' own test, now measured on the laid-out widget. A width of 700
// is below the limit of 720, so the last row gives 1000 - 290 = 710; the middle one gives 1000 -
// 250 = 750.
void TestDigitalToolsModule::toolAreaHeight_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("compact");

    QTest::newRow("short window") << QSize(1000, 700) << 500 << false;
    QTest::newRow("tall window") << QSize(1000, 1400) << 980 << false;
    QTest::newRow("middle") << QSize(1000, 1000) << 750 << false;
    QTest::newRow("narrow card") << QSize(700, 1000) << 710 << true;
}

void TestDigitalToolsModule::toolAreaHeight()
{
    QFETCH(QSize, window);
    QFETCH(int, height);
    QFETCH(bool, compact);
    ModuleTestFixture f;
    ToolHost host(f, entryOf(*f.panel, "subcheck"), window);
    QCOMPARE(host.screen->compact(), compact);
    QCOMPARE(host.screen->toolArea()->height(), height);
    const QByteArray tag = QTest::currentDataTag();
    // One picture for each layout is enough. The wait makes it show the finished error state
    // rather than the cover.
    if (tag == "middle" || compact) {
        QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
        QVERIFY(shootInBothThemes(&host.window, compact ? QStringLiteral("digital-tool-narrow")
                                                        : QStringLiteral("digital-tool-wide")));
    }
}

void TestDigitalToolsModule::openButtonHandsTheAddressToTheBrowser_data()
{
    QTest::addColumn<bool>("waitForError");
    QTest::addColumn<bool>("platformOpens");

    QTest::newRow("while the cover is shown") << false << true;
    QTest::newRow("after the error") << true << true;
    QTest::newRow("the platform refuses") << true << false;
}

// The fixture's opener stands in for the platform: it records each address and returns `answer`,
// so no real browser starts.
void TestDigitalToolsModule::openButtonHandsTheAddressToTheBrowser()
{
    QFETCH(bool, waitForError);
    QFETCH(bool, platformOpens);
    ModuleTestFixture f;
    f.opener.answer = platformOpens;
    const Json entry = entryOf(*f.panel, "subqr");
    // Ties the catalogue's address to the constant that the expected address and the warning text
    // are built from.
    QCOMPARE(jsonText(entry["toolUrl"]), kQrRoot);
    QWidget window;
    window.resize(1000, 900);
    auto *screen = new DigitalToolModule(f.panel->core(), entry, &window);
    (new QVBoxLayout(&window))->addWidget(screen);
    // Without this step the window is never shown, so the screen is still loading when the button
    // is pressed, and the button must work all the same.
    if (waitForError) {
        window.show();
        QVERIFY(waitUntil([&] { return screen->hasError(); }));
    }
    QVERIFY(screen->openButton()->isEnabled());
    screen->openButton()->click();
    // The address reaches the opener once in every row, including the one where the platform
    // refuses it.
    QCOMPARE(f.opener.opened, QList<QUrl>{QUrl(QString::fromStdString(kQrRoot))});
    // Stays empty when the platform accepts, so comparing whole lists also proves that a
    // successful opening raises no notice.
    QList<Notice> warnings;
    if (!platformOpens)
        warnings.append({NoticeType::Warning, "Korvane", "Dijital araç açılamadı: " + QString::fromStdString(kQrRoot)});
    QCOMPARE(f.notifier.notices, warnings);
}

void TestDigitalToolsModule::narrowToolbarEndsInAnEllipsis_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");

    QTest::newRow("wide window: host and title whole") << 1000 << false;
    QTest::newRow("phone-narrow window: both cut") << 150 << true;
}

// A shortened text must remain readable in full: when cut, the label ends in an ellipsis and the
// tooltip holds the whole text.
void TestDigitalToolsModule::narrowToolbarEndsInAnEllipsis()
{
    QFETCH(int, width);
    QFETCH(bool, cut);
    ModuleTestFixture f;
    ToolHost host(f, entryOf(*f.panel, "subcheck"), QSize(width, 900));
    const QString fullHost = QStringLiteral("subcheck." KORVANE_WEB_DOMAIN);

    // hostLabel() has to be cast to reach fullText() and isCut(). A label of another type gives
    // null, and the check below ends the test before it is used.
    auto *hostLabel = qobject_cast<ElidedLabel *>(host.screen->hostLabel());
    QVERIFY(hostLabel);
    QCOMPARE(hostLabel->fullText(), fullHost);
    QCOMPARE(hostLabel->isCut(), cut);
    auto *title = host.screen->findChild<QLabel *>(QStringLiteral("digitalToolTitle"));
    QVERIFY(title);
    if (cut) {
        QVERIFY(hostLabel->text().endsWith(QStringLiteral("…")));
        QCOMPARE(hostLabel->toolTip(), fullHost);
        QVERIFY(title->text().endsWith(QStringLiteral("…")));
        QCOMPARE(title->toolTip(), QStringLiteral("Ağ & Sunucu Analizi"));
    } else {
        QCOMPARE(hostLabel->text(), fullHost);
        QCOMPARE(title->text(), QStringLiteral("Ağ & Sunucu Analizi"));
    }
}

void TestDigitalToolsModule::themeSwitchRecoloursTheToolCard_data()
{
    QTest::addColumn<bool>("darkFirst");

    QTest::newRow("light, then dark") << false;
    QTest::newRow("dark, then light") << true;
}

void TestDigitalToolsModule::themeSwitchRecoloursTheToolCard()
{
    QFETCH(bool, darkFirst);
    // Set before the fixture and the screen exist, so the card is built under the first theme and
    // has to follow the switch below.
    applyTheme(*qApp, themeFor(darkFirst));
    ModuleTestFixture f;
    ToolHost host(f, entryOf(*f.panel, "subqr"));
    QVERIFY(waitUntil([&] { return host.screen->hasError(); }));
    applyTheme(*qApp, themeFor(!darkFirst));
    settle();

    // Every text of the card in the colours of the theme now in effect, not of the one it was
    // built under (dark text on the dark card was unreadable).
    const QString primary = ThemaColor::textPrimary(host.screen).name();
    const QString secondary = ThemaColor::textSecondary(host.screen).name();
    auto *unsupported = host.screen->findChild<QLabel *>(QStringLiteral("embeddedToolText"));
    QVERIFY(unsupported);
    QVERIFY2(unsupported->styleSheet().contains(primary), qPrintable(unsupported->styleSheet()));
    QVERIFY(host.screen->findChild<QLabel *>(QStringLiteral("digitalToolTitle"))->styleSheet().contains(primary));
    QVERIFY(host.screen->hostLabel()->styleSheet().contains(secondary));
    // The banner may hold several labels; it is enough that one of them carries the secondary
    // colour.
    bool bannerText = false;
    for (QLabel *label : host.screen->errorBanner()->findChildren<QLabel *>())
        bannerText = bannerText || label->styleSheet().contains(secondary);
    QVERIFY(bannerText);
    // The theme belongs to the application, not to this screen, so it is put back to light for the
    // tests that follow.
    applyTheme(*qApp, themeFor(false));
    settle();
}

// Goes through the panel's module switch instead of building the screen directly, so it covers the
// link from each of the three keys to this screen type.
void TestDigitalToolsModule::shellShowsTheTools()
{
    ModuleTestFixture f;
    for (const QString &key : {QStringLiteral("subcheck"), QStringLiteral("subqr"), QStringLiteral("subspeed")})
        QVERIFY2(f.switchShows<DigitalToolModule>(key), qPrintable(key));
}

KORVANE_TEST_MAIN(TestDigitalToolsModule)

} // namespace tst_digitaltoolsmodule
#include "tst_digitaltoolsmodule.moc"
