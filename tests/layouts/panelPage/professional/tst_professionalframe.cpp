// The professional frame on screen: header and content area at the window widths where they
// change, the sidebar's filter and groups, and the context banner, against a real controller.
#include "../../../cli/panelCli/panelWorkspaceTestSupport.h"

#include "cli/darkLightCli/darkLightController.h"
#include "layouts/panelPage/panelUiMode.h"
#include "layouts/panelPage/panelUiModeSwitch.h"
#include "layouts/panelPage/professional/professionalFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korvane;
using namespace korvane::test;

namespace {

struct FrameHost
{
    explicit FrameHost(int width)
        : theme(f.storage), uiMode(f.storage)
    {
        f.useCompany(QStringLiteral("c1"), f.everyPermission());
        window.resize(width, 760);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        PanelFrameContext context{*f.panel, uiMode, theme, *f.api, [this] { ++quickOpened; }, {}};
        parts = makeProfessionalFrame(context, &window);
        layout->addWidget(parts.header);
        layout->addWidget(parts.content, 1);
        window.show();
        QCoreApplication::processEvents();
    }

    ProfessionalContent *content() const { return static_cast<ProfessionalContent *>(parts.content); }
    QWidget *child(const char *name) const { return window.findChild<QWidget *>(QString::fromLatin1(name)); }

    QStringList categoryTitles() const
    {
        QStringList titles;
        for (auto *button : window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarCategory")))
            if (!button->property("deleted").toBool())
                titles << button->text();
        return titles;
    }

    WorkspaceFixture f;
    DarkLightController theme;
    PanelUiModeController uiMode;
    QWidget window;
    PanelFrameParts parts;
    int quickOpened = 0;
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestProfessionalFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widths_data();
    void widths();
    void filterWritesAtOnceAndShowsHiddenMatches();
    void collapsingOneRunLeavesTheOther();
    void bannerListsTheImpact();
};

void TestProfessionalFrame::widths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wideHeader");
    QTest::addColumn<bool>("labelled");
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<int>("sidebarWidth");
    QTest::newRow("720") << 720 << false << false << false << 0;
    QTest::newRow("929") << 929 << true << false << false << 0;
    QTest::newRow("1120") << 1120 << true << false << true << 255;
    QTest::newRow("1300") << 1300 << true << true << true << 290;
}

void TestProfessionalFrame::widths()
{
    QFETCH(int, width);
    FrameHost host(width);
    QTEST(host.child("professionalHeaderWide")->isVisibleTo(host.parts.header), "wideHeader");
    QTEST(host.child("professionalShortcuts")->isVisibleTo(host.parts.header), "wideHeader");
    QTEST(host.parts.header->findChild<PanelUiModeSwitch *>()->showLabel(), "labelled");
    QFETCH(bool, sidebar);
    QCOMPARE(host.content()->sidebar()->isVisibleTo(host.parts.content), sidebar);
    QCOMPARE(host.content()->moduleBar()->isVisibleTo(host.parts.content), !sidebar);
    if (sidebar)
        QTEST(host.content()->sidebar()->width(), "sidebarWidth");
    QCOMPARE(host.parts.header->height(), 72);
    const QString shot = QStringLiteral("/tmp/k18-professional-%1.png").arg(width);
    QVERIFY(host.window.grab().save(shot));
}

void TestProfessionalFrame::filterWritesAtOnceAndShowsHiddenMatches()
{
    FrameHost host(1300);
    host.f.panel->sidebarFavorites.assign({QStringLiteral("stok")});
    host.f.panel->sidebarHidden.assign({QStringLiteral("stok")});
    settle();
    auto *search = host.window.findChild<QLineEdit *>(QStringLiteral("professionalSidebarSearch"));
    QTest::keyClicks(search, QStringLiteral(" STOK"));
    QCOMPARE(host.f.panel->sidebarSearchQuery.get(), QStringLiteral(" STOK"));
    settle();
    QVERIFY(!host.categoryTitles().join(u'|').contains(QStringLiteral("FAVORILER")));
    QStringList keys;
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
        keys << button->property("moduleKey").toString();
    QVERIFY(keys.contains(QStringLiteral("stok")));

    search->setText(QStringLiteral("qwertz"));
    settle();
    QVERIFY(host.child("professionalSidebarEmpty"));
}

void TestProfessionalFrame::collapsingOneRunLeavesTheOther()
{
    FrameHost host(1300);
    QToolButton *first = nullptr;
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarCategory")))
        if (button->property("collapseKey").toString() == QStringLiteral("Finans & E-Belge_1"))
            first = button;
    QVERIFY(first);
    QVERIFY(first->text().startsWith(QStringLiteral("FINANS && E-BELGE")));
    first->click();
    settle();
    QCOMPARE(host.f.panel->collapsedSidebarCategories().size(), std::size_t(1));
    QCOMPARE(host.f.panel->collapsedSidebarCategories().front(), QStringLiteral("Finans & E-Belge_1"));
    QStringList keys;
    for (auto *button : host.window.findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
        keys << button->property("moduleKey").toString();
    QVERIFY(keys.contains(QStringLiteral("kontor"))); // the second finance run stays open
}

void TestProfessionalFrame::bannerListsTheImpact()
{
    FrameHost host(1300);
    host.f.panel->activeModuleKey.set(QStringLiteral("cari"));
    settle();
    QStringList lines;
    for (auto *label : host.window.findChildren<QLabel *>(QStringLiteral("professionalImpactLine")))
        lines << label->text();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.front(), QStringLiteral("• Cari bakiye değişir."));
    QVERIFY(host.window.grab().save(QStringLiteral("/tmp/k18-professional-cari.png")));

    host.f.panel->activeModuleKey.set(QStringLiteral("dashboard"));
    settle();
    QVERIFY(!host.child("professionalContextBanner"));
}

QTEST_MAIN(TestProfessionalFrame)
#include "tst_professionalframe.moc"
