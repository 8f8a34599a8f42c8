// The workspace page brings its workspace controller: registered while the page lives, the
// session loading from the first moment, and signing out through it.
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelTestSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "layouts/appContext.h"
#include "layouts/panelPage/panelPage.h"

#include <QPushButton>

using namespace korvane;
using namespace korvane::test;

class TestPanelPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pageRegistersAndReleasesItsController();
    void logoutButtonSignsOut();
};

void TestPanelPage::pageRegistersAndReleasesItsController()
{
    PanelFixture f;
    QVERIFY(f.listening);
    DarkLightController theme(f.storage);
    ScriptedAnswer held = envelopeOk(Json{{"id", "u1"}});
    held.holdTag = QStringLiteral("me");
    f.server.on("GET", apiRoute(QStringLiteral("/auth/me")), held);

    auto &registry = ControllerRegistry::instance();
    auto page = std::make_unique<PanelPage>(AppContext{*f.api, theme, f.navigator, f.notifier, f.confirmer});
    QPointer<PanelController> panel = registry.find<PanelController>();
    QVERIFY(panel);
    QCOMPARE(panel->sessionLoading.get(), true);
    QVERIFY(panel->offlineSyncWorker);
    // The session is on its way before the page is first drawn.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("me")) == 1; }));

    page.reset();
    QVERIFY(!registry.has<PanelController>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(panel.isNull());
    // The answer of the gone page's read reaches nobody.
    f.server.releaseAll();
    QTest::qWait(300); // the client finishes its part (the answer goes into the offline cache)
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(f.navigator.pages.isEmpty());
}

void TestPanelPage::logoutButtonSignsOut()
{
    PanelFixture f;
    QVERIFY(f.listening);
    DarkLightController theme(f.storage);
    f.serveSession(Json::array());
    f.server.on("POST", apiRoute(QStringLiteral("/auth/logout")), envelopeOk());

    auto &registry = ControllerRegistry::instance();
    auto page = std::make_unique<PanelPage>(AppContext{*f.api, theme, f.navigator, f.notifier, f.confirmer});
    PanelController *panel = registry.find<PanelController>();
    QVERIFY(panel);
    QVERIFY(waitUntil([&] { return !panel->sessionLoading.get(); }));

    auto *logout = page->findChild<QPushButton *>(QStringLiteral("logout"));
    QVERIFY(logout);
    logout->click();
    QVERIFY(waitUntil([&] { return !f.navigator.pages.isEmpty(); }));

    QCOMPARE(f.navigator.pages, QList<PageKind>{PageKind::Login});
    QVERIFY(!registry.has<PanelController>());
    QCOMPARE(f.storage.peek(kRefreshKey), std::nullopt);
    const auto sent = f.server.requestsTo("POST", apiRoute(QStringLiteral("/auth/logout")));
    QCOMPARE(sent.size(), 1);
    QCOMPARE_JSON(sent.front().json(), (Json{{"refreshToken", "ref-1"}}));
}

QTEST_MAIN(TestPanelPage)
#include "tst_panelpage.moc"
