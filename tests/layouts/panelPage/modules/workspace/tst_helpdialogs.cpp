// The setup guide, context help and shortcut dialogs and the help centre screen with its place in
// the module switch, offscreen, against a workspace controller whose lists are filled by hand.
#include "layouts/panelPage/modules/workspace/helpArticles.h"
#include "layouts/panelPage/modules/workspace/helpCenterModule.h"
#include "layouts/panelPage/modules/workspace/setupGuideDialog.h"

#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tst_helpdialogs {

using namespace korvane;
using namespace korvane::test;

namespace {

// The permissions that bring out all seven rows of the guide. A test that grants fewer gets fewer
// rows, so the fixed indexes used below, such as steps[3] and steps[6], hold only when this whole
// list is granted.
const QStringList kEveryStep{"company.read",           "branch.read",       "inventory.stock.read", "crm.account.read",
                             "inventory.product.read", "edoc.invoice.read", "company.member.read"};

// The tests care about how many rows a list has, not what is in them, so each row carries just an
// id: rows(2) gives the ids "0" and "1".
std::vector<Json> rows(int count)
{
    std::vector<Json> list;
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", std::to_string(i)}});
    return list;
}

// Compares the whole label, so a button whose text merely contains the word is not found. The
// first match in child order wins, and null means that no button below root carries the label.
QPushButton *buttonNamed(QWidget *root, const QString &label)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == label)
            return button;
    return nullptr;
}

// The guide's step rows, in their order.
QList<QFrame *> guideSteps(const QObject *guide)
{
    // Looking inside the steps container keeps other frames of the guide out. The rows come back
    // as raw pointers that belong to the guide, so they must not be used once it has closed.
    return namedPart<QWidget>(guide, QStringLiteral("setupGuideSteps"))
        ->findChildren<QFrame *>(QStringLiteral("setupGuideStep"));
}

// Adds to the module fixture what the guide and help tests share: a shown host to open dialogs
// over, a company with chosen permissions, and a look into the stored preferences.
struct Fixture : ModuleTestFixture
{
    Fixture()
    {
        host.resize(1100, 820);
        showHost();
    }

    // The company is in use with these permissions, without asking the server.
    void useCompany(const QString &companyId, const QStringList &granted)
    {
        // Writes the company straight into the controller's observable value. The name is derived
        // from the id, so "c1" becomes "Firma c1".
        panel->core().currentCompany.set(flatCompany(companyId, QStringLiteral("Firma ") + companyId));
        grant(granted);
    }

    // A user interface preference as the workspace stored it for user "u1".
    QString storedText(const QString &name) const
    {
        return storage.peek(QStringLiteral("korvane_ui_v1_u1_") + name).value_or(QStringLiteral("<none>"));
    }
};

} // namespace

// Each private slot is a test that QTest runs by itself, and contextHelp runs once for each row of
// contextHelp_data. The class has no members: every test builds its own fixture or dialog, so
// nothing carries over from one to the next.
class TestHelpDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guideFullWithOptionalOpen();
    void guideCountsOnlyPermittedSteps();
    void guideRefreshWaitsForPreparation();
    void guideOpensModuleAfterClosing();
    void guideHidesPerCompany();
    void contextHelp_data();
    void contextHelp();
    void contextHelpOpensHelpCentre();
    void shortcuts();
    void helpCentreSearch();
    void helpCentreCards();
    void helpCentreChecks();
    void shellShowsTheHelpCentre();
};

void TestHelpDialogs::guideFullWithOptionalOpen()
{
    Fixture x;
    x.useCompany(QStringLiteral("c1"), kEveryStep);
    // One row is enough to finish the step of each of these lists except the members, where a
    // single row is just the user. That leaves the team step open while everything else is done.
    for (auto *list : {&x.panel->core().branches, &x.panel->core().warehouses, &x.panel->core().accounts,
                       &x.panel->core().products, &x.panel->core().invoices, &x.panel->core().members})
        list->assign(rows(1));
    QPointer<SetupGuideDialog> guide = openSetupGuideDialog(x.panel->core(), &x.host);
    QVERIFY(guide);
    // The open team step is optional and so is not counted. Six finished steps out of six required
    // ones give 100 percent although the guide shows seven rows.
    QCOMPARE(namedPart<QLabel>(guide, "setupGuidePercent")->text(), QStringLiteral("%100"));
    const QProgressBar *bar = namedPart<QProgressBar>(guide, "setupGuideProgress");
    // Compared with the bar's own maximum, so the check holds whatever range the bar uses.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(labelTexts(namedPart<QWidget>(guide, "setupGuideSteps"), QStringLiteral("setupGuideOptional")),
             QStringList{"İSTEĞE BAĞLI"});
    const QList<QFrame *> steps = guideSteps(guide);
    QCOMPARE(steps.size(), 7);
    // A finished step offers "Kontrol Et" and an open one "Aç", so the button's label tells the
    // state of the row.
    for (int i = 0; i < 6; ++i)
        QVERIFY(buttonNamed(steps[i], QStringLiteral("Kontrol Et")));
    QVERIFY(buttonNamed(steps[6], QStringLiteral("Aç"))); // one user only: the team step stays open
    QVERIFY(shootInBothThemes(guide, QStringLiteral("setup-guide")));
    guide->reject();
}

void TestHelpDialogs::guideCountsOnlyPermittedSteps()
{
    Fixture x;
    // Two permissions give two rows, and the percentage is taken over these two alone. Filling the
    // accounts below finishes one of them, which makes 50 percent; counted over all the required
    // steps it would be far less.
    x.useCompany(QStringLiteral("c1"), {"crm.account.read", "inventory.product.read"});
    QPointer<SetupGuideDialog> guide = openSetupGuideDialog(x.panel->core(), &x.host);
    QCOMPARE(guideSteps(guide).size(), 2);
    QCOMPARE(namedPart<QLabel>(guide, "setupGuidePercent")->text(), QStringLiteral("%0"));
    x.panel->core().accounts.assign(rows(2)); // the open guide follows the lists
    // Polls instead of comparing once, since the guide may redraw only when the event loop runs.
    QTRY_COMPARE(namedPart<QLabel>(guide, "setupGuidePercent")->text(), QStringLiteral("%50"));
    guide->reject();

    // Now the optional team step is the only row, so there is no required step to divide by. The
    // guide has to show 0 here, neither failing on the empty total nor claiming to be complete.
    x.useCompany(QStringLiteral("c1"), {"company.member.read"});
    guide = openSetupGuideDialog(x.panel->core(), &x.host);
    QCOMPARE(namedPart<QLabel>(guide, "setupGuidePercent")->text(), QStringLiteral("%0"));
    guide->reject();
}

void TestHelpDialogs::guideRefreshWaitsForPreparation()
{
    Fixture x;
    x.useCompany(QStringLiteral("c1"), kEveryStep);
    QPointer<SetupGuideDialog> guide = openSetupGuideDialog(x.panel->core(), &x.host);
    QVERIFY(namedPart<QToolButton>(guide, "setupGuideRefresh")->isEnabled());
    // The flag is set by hand in place of a real preparation. The button is looked up again at
    // every poll, so the check also holds if the guide replaces the button while it redraws.
    x.panel->core().setupGuidePreparing.set(true);
    QTRY_VERIFY(!namedPart<QToolButton>(guide, "setupGuideRefresh")->isEnabled());
    x.panel->core().setupGuidePreparing.set(false);
    QTRY_VERIFY(namedPart<QToolButton>(guide, "setupGuideRefresh")->isEnabled());
    guide->reject();
}

void TestHelpDialogs::guideOpensModuleAfterClosing()
{
    Fixture x;
    x.useCompany(QStringLiteral("c1"), kEveryStep);
    QPointer<SetupGuideDialog> guide = openSetupGuideDialog(x.panel->core(), &x.host);
    const QList<QFrame *> steps = guideSteps(guide);
    QPushButton *open = buttonNamed(steps[3], QStringLiteral("Aç")); // the current account step
    QVERIFY(open);
    // Kept to prove below that the click itself leaves the active module alone.
    const QString before = x.panel->core().activeModuleKey.get();
    open->click();
    // Closed at once; the module switches only in the next turn of the event loop.
    QVERIFY(!guide || !guide->isVisible());
    // No event loop has run since the click, so a switch made directly in the click handler would
    // show up here. The polling comparison after it runs the loop and lets the postponed switch
    // happen.
    QCOMPARE(x.panel->core().activeModuleKey.get(), before);
    QTRY_COMPARE(x.panel->core().activeModuleKey.get(), QStringLiteral("cari"));
}

void TestHelpDialogs::guideHidesPerCompany()
{
    Fixture x;
    x.useCompany(QStringLiteral("A"), kEveryStep);
    QPointer<SetupGuideDialog> guide = openSetupGuideDialog(x.panel->core(), &x.host);
    buttonNamed(guide, QStringLiteral("Ana Sayfada Gizle"))->click();
    QTRY_VERIFY(!guide || !guide->isVisible());
    // Hiding has two effects: the controller's flag changes at once for the open workspace, and a
    // "1" is stored under a key that ends in the company's id. Company B's key must stay
    // unwritten, or hiding the guide in one company would hide it in another.
    QVERIFY(x.panel->core().setupGuideDismissed.get());
    QCOMPARE(x.storedText(QStringLiteral("setup_A")), QStringLiteral("1"));
    QCOMPARE(x.storedText(QStringLiteral("setup_B")), QStringLiteral("<none>"));
}

void TestHelpDialogs::contextHelp_data()
{
    // The key names the active module, and impactBox says whether its help has the impact section.
    // The last two rows cover modules that have help of their own but no such section.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("impactBox");
    QTest::newRow("invoices") << "fatura" << true;
    QTest::newRow("warehouses") << "depo" << false;
    QTest::newRow("help centre") << "yardim" << false;
}

void TestHelpDialogs::contextHelp()
{
    QFETCH(QString, key);
    QFETCH(bool, impactBox);
    Fixture x;
    x.useCompany(QStringLiteral("c1"), everyModulePermission(*x.panel));
    // The dialog describes whichever module is active when it is opened, so the key has to be set
    // first.
    x.panel->core().activeModuleKey.set(key);
    QPointer<ContextHelpDialog> help = openContextHelpDialog(x.panel->core(), &x.host);
    QVERIFY(help);
    QCOMPARE(help->findChild<QWidget *>(QStringLiteral("contextHelpImpact")) != nullptr, impactBox);
    // value(0) gives an empty text when there is no such label, so the check after it catches a
    // missing label as well as a blank one.
    const QString firstStep = labelTexts(help, QStringLiteral("contextHelpFirstStep")).value(0);
    QVERIFY(!firstStep.isEmpty());
    help->reject();
}

void TestHelpDialogs::contextHelpOpensHelpCentre()
{
    Fixture x;
    x.useCompany(QStringLiteral("c1"), everyModulePermission(*x.panel));
    // A module without its own entry gets the general sentence.
    ContextHelpDialog unknown(x.panel->core(), Json{{"key", "bilinmeyen"}}, &x.host);
    QCOMPARE(labelTexts(&unknown, QStringLiteral("contextHelpFirstStep")),
             QStringList{"Ekrandaki açıklamayı okuyun ve en üstteki ana işlemden başlayın."});
    QCOMPARE(unknown.windowTitle(), QStringLiteral("Korvane"));

    x.panel->core().activeModuleKey.set(QStringLiteral("yardim"));
    QPointer<ContextHelpDialog> help = openContextHelpDialog(x.panel->core(), &x.host);
    // Moves away from the help centre after opening. If "yardim" were still active, the last
    // comparison would pass without the button having switched anything.
    x.panel->core().activeModuleKey.set(QStringLiteral("dashboard"));
    buttonNamed(help, QStringLiteral("Yardım Merkezini Aç"))->click();
    QVERIFY(!help || !help->isVisible());
    QCOMPARE(x.panel->core().activeModuleKey.get(), QStringLiteral("dashboard"));
    QTRY_COMPARE(x.panel->core().activeModuleKey.get(), QStringLiteral("yardim"));
}

void TestHelpDialogs::shortcuts()
{
    KeyboardShortcutsDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Klavye Kısayolları"));
    QCOMPARE(labelTexts(&dialog, QStringLiteral("shortcutKeys")),
             (QStringList{"⌘ / CTRL / ALT + K", "F1", "⌘ / CTRL + S", "⌘ / CTRL + N", "ESC", "TAB", "SHIFT + TAB",
                          "ENTER"}));
    // The action labels run parallel to the key labels above: index 1 belongs to F1 and index 3 to
    // the combination with N. A shortcut inserted in between moves these indexes too.
    QCOMPARE(labelTexts(&dialog, QStringLiteral("shortcutAction")).value(1),
             QStringLiteral("Yardım & Öğrenme Merkezi"));
    // The open screen's main action, as its button's tooltip names it.
    QCOMPARE(labelTexts(&dialog, QStringLiteral("shortcutAction")).value(3),
             QStringLiteral("Açık ekranın ana işlemi (Yeni Cari, Yeni Fatura…)"));
    QVERIFY(buttonNamed(&dialog, QStringLiteral("Tamam")));
}

void TestHelpDialogs::helpCentreSearch()
{
    ModuleTestFixture f;
    HelpCenterModule screen(f.panel->core());
    screen.resize(1000, 800);
    screen.show();
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("helpCenterSearch"));
    auto *category = screen.findChild<QComboBox *>(QStringLiteral("helpCenterCategory"));
    // The number of all help articles. It is checked again in shellShowsTheHelpCentre, so adding
    // or removing an article means changing both places.
    QCOMPARE(screen.cards().size(), 34);
    category->setCurrentText(QStringLiteral("Muhasebe"));
    QCOMPARE(screen.cards().size(), 4);
    // The search and the group narrow the list together. A word found nowhere leaves no cards, and
    // the empty state takes their place.
    search->setText(QStringLiteral("zzzz"));
    QVERIFY(screen.cards().isEmpty());
    QVERIFY(screen.findChild<PanelEmpty *>(QStringLiteral("helpCenterEmpty")));
    search->clear(); // the chosen group stays
    QCOMPARE(screen.cards().size(), 4);
    QCOMPARE(screen.category(), QStringLiteral("Muhasebe"));
    category->setCurrentText(QStringLiteral("Tümü"));
    // With the group back on all articles, the one named after the word has to come first; other
    // articles may match too, so only the first card is read.
    search->setText(QStringLiteral("defter"));
    QCOMPARE(labelTexts(screen.cards().value(0), QStringLiteral("helpArticleTitle")),
             QStringList{"Büyük Defter nedir?"});

    screen.resize(1000, 800);
    // The search row follows the width of the screen: field and group share a row at 1000 pixels
    // and no longer do at 500. Polled because the layout settles after the resize.
    QTRY_VERIFY(screen.searchInOneRow());
    screen.resize(500, 800);
    QTRY_VERIFY(!screen.searchInOneRow());
}

void TestHelpDialogs::helpCentreCards()
{
    ModuleTestFixture f;
    HelpCenterModule screen(f.panel->core());
    screen.show();
    // A phrase long enough to leave a single article, so the card taken below is known.
    screen.findChild<QLineEdit *>(QStringLiteral("helpCenterSearch"))->setText(QStringLiteral("Cari hesap nedir"));
    QCOMPARE(screen.cards().size(), 1);
    QWidget *card = screen.cards().first();
    auto *toggle = card->findChild<QPushButton *>(QStringLiteral("helpArticleToggle"));
    // Asks whether the body itself was hidden. isVisible would also be false while some parent is
    // not shown, which says nothing about the card being folded.
    const auto expanded = [card] { return !card->findChild<QWidget *>(QStringLiteral("helpArticleBody"))->isHidden(); };
    QVERIFY(!expanded());
    toggle->click();
    QVERIFY(expanded());
    QCOMPARE(labelTexts(card, QStringLiteral("helpArticleNote")).size(), 1);
    toggle->click();
    QVERIFY(!expanded());
}

void TestHelpDialogs::helpCentreChecks()
{
    ModuleTestFixture f;
    HelpCenterModule screen(f.panel->core());
    screen.show();
    auto *checks = screen.findChild<QWidget *>(QStringLiteral("pilotChecks"));
    QVERIFY(checks->findChildren<QWidget *>(QStringLiteral("pilotCheckRow")).isEmpty());
    f.core().pilotChecksRunning.set(true);
    // Checked without waiting: the loading state has to be there as soon as the flag is set.
    QVERIFY(checks->findChild<PanelLoadingState *>());
    f.core().pilotChecksRunning.set(false);
    // The results differ in what they leave out. The last two have no text and the third has no
    // level, which has to be shown as "INFO" rather than dropped.
    f.core().pilotCheckResults.assign({Json{{"level", "PASS"}, {"title", "Bilanço Denklemi"}, {"text", "ok"}},
                                       Json{{"level", "ERROR"}, {"title", "Kontrol Tamamlanamadı"}},
                                       Json{{"title", "Kontrolün Kapsamı"}}});
    QStringList levels;
    // The level is read from a property of the sign, so the test does not depend on the symbol or
    // colour drawn for it. The signs must come in the order of the results.
    for (QLabel *sign : checks->findChildren<QLabel *>(QStringLiteral("pilotCheckSign")))
        levels.append(sign->property("level").toString());
    QCOMPARE(levels, (QStringList{"PASS", "ERROR", "INFO"}));
    QVERIFY(screen.findChild<QPushButton *>(QStringLiteral("helpCenterCheck"))->isEnabled());
}

void TestHelpDialogs::shellShowsTheHelpCentre()
{
    ModuleTestFixture f;
    QVERIFY(f.switchShows<HelpCenterModule>(QStringLiteral("yardim")));
    // In the workspace the page scrolls as one column: the screen is as tall as all its
    // articles, none of them cut into a band of its own.
    auto *screen = f.openModule<HelpCenterModule>(QStringLiteral("yardim"));
    QVERIFY(screen);
    QCOMPARE(screen->cards().size(), 34);
    QWidget *last = screen->cards().last();
    QTRY_VERIFY(last->isVisible());
    // Translates the last card into the screen's coordinates. If the screen were shorter than its
    // articles, the card's bottom edge would lie outside the screen's rectangle, and the message
    // then gives both figures.
    const QRect lastInScreen(last->mapTo(screen, QPoint(0, 0)), last->size());
    QVERIFY2(screen->rect().contains(lastInScreen),
             qPrintable(
                 QStringLiteral("screen %1 px, last article at %2").arg(screen->height()).arg(lastInScreen.bottom())));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("help-centre"), QSize(760, 900)));
}

// The test class is declared in a source file, so its Q_OBJECT code comes from the .moc include at
// the end, which has to stay below the class.
KORVANE_TEST_MAIN(TestHelpDialogs)

} // namespace tst_helpdialogs
#include "tst_helpdialogs.moc"
