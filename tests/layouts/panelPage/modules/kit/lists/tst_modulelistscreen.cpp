// The list-screen base: which block shows for each read (loading, error, empty, cards) and the
// note over a list the server cut short; header actions that follow the user's rights; the error
// state's retry; and a real list (the chart of accounts) saying it shows only the first rows the
// test server sent.
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "colors/themeApplier.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/finance/accountingChartView.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/pictureChecks.h"
#include "support/testPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_modulelistscreen {

using namespace korvane;
using namespace korvane::test;

namespace {

// The accounting screens' room: the module fixture on the morning their dates were written for.
struct AccountingScreenFixture : ModuleTestFixture
{
    // The base fixture is built first, so its clock exists here and is moved before a test body
    // creates a screen.
    AccountingScreenFixture() { clock.set(kFifthOfMarch); }
};

} // namespace

namespace {

const QString kManage = QStringLiteral("demo.manage");

// The smallest list screen: a card is a label with the row's id.
class DemoListScreen : public ModuleListScreen
{
public:
    // The retry function is handed over while the base class is still being built. That works
    // because it merely stores this; retries is touched when the button is pressed, after the
    // members have been initialized.
    DemoListScreen(PanelController &controller, ModuleListPolicy policy, QWidget *parent)
        : ModuleListScreen(controller.core(), options(policy, [this] { ++retries; }), parent)
    {
        // The actions are made before the header because setHeader takes their box. The create
        // button does nothing when pressed, since the tests look at its visibility alone.
        const ModuleHeaderActions actions = moduleHeaderActions(QStringLiteral("demoRefresh"), QStringLiteral("Yenile"),
                                                                QStringLiteral("Yeni Kayıt"), QIcon(),
                                                                QStringLiteral("demoCreate"), [] {});
        create = actions.primary;
        // The right is asked through a function rather than read once, so the button can appear
        // and vanish as the user's rights change.
        showWhenAllowed(create, [this] { return this->core().hasPermission(kManage); });
        // The spec carries both a module key and a title of its own. The title is what shows when
        // the active module is not "sube".
        header = setHeader(moduleHeaderSpec({QStringLiteral("sube")}, QStringLiteral("Deneme Listesi"), QString(),
                                            WorkspaceGlyph::Module, QStringLiteral("demoHeader"), true),
                           actions.box);
    }

    // Stands for one read of the list: rows numbered from 0 are drawn as labels, so 3 rows give
    // cards "0", "1" and "2". Calling it again replaces what the earlier read showed.
    void present(const ModuleListRead &read, int rows)
    {
        std::vector<Json> list;
        for (int i = 0; i < rows; ++i)
            list.push_back(Json{{"id", i}});
        showCards(read, list,
                  [this](const Json &row) { return new QLabel(QString::number(row["id"].get<int>()), this); });
    }

    std::vector<QLabel *> cards() const { return cardsOf<QLabel>(); }

    PanelModuleHeader *header = nullptr;
    PanelPrimaryButton *create = nullptr;
    // Counts presses of the error state's retry button, as nothing is really read again here.
    int retries = 0;

private:
    // Static because it is called for the base class's constructor argument, before there is a
    // finished object to call a member on.
    static ModuleListOptions options(ModuleListPolicy policy, std::function<void()> onRetry)
    {
        ModuleListOptions options =
            moduleListOptions(QStringLiteral("demoList"), QIcon(), QStringLiteral("Kayıt bulunamadı"));
        options.policy = policy;
        options.states.loadingTitle = QStringLiteral("Kayıtlar yükleniyor");
        options.states.errorTitle = QStringLiteral("Kayıtlar alınamadı");
        options.onRetry = std::move(onRetry);
        return options;
    }
};

// Collects labels at any depth, hidden ones included, so finding a text here proves that it
// exists, not that it is on screen.
QStringList labelTextsUnder(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

class TestModuleListScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void blockForEachRead_data();
    void blockForEachRead();
    void headerFromTheCatalogue();
    void headerActionFollowsTheRight();
    void errorStateReadsAgain();
    void serverCutTheChartShort_data();
    void serverCutTheChartShort();
    void screenshots();
};

// QTest calls this after each test function, and after each row of one with data, so events left
// over by one run are handled before the next begins.
void TestModuleListScreen::cleanup() { flushEvents(); }

// Rows already on hand win over both loading and failure, so a reload or a failed read keeps the
// cards. The exception is a loading read with loadingHidesRows set. The notice needs both cards on
// screen and hasMore: "reload hides the cards" has hasMore set and still expects no notice.
void TestModuleListScreen::blockForEachRead_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("loadingHidesRows");
    QTest::addColumn<QString>("block"); // "loading", "error", "empty" or "cards"
    QTest::addColumn<QString>("notice");

    // The number in the note is the count of rows shown, so it must match the 3 rows of the cases
    // that use it.
    const QString cut = QStringLiteral("İlk 3 kayıt gösteriliyor; aramayı daraltın.");
    QTest::newRow("first read") << true << false << false << 0 << false << "loading" << QString();
    QTest::newRow("reload keeps the cards") << true << false << false << 3 << false << "cards" << QString();
    QTest::newRow("reload hides the cards") << true << false << true << 3 << true << "loading" << QString();
    QTest::newRow("cards") << false << false << false << 3 << false << "cards" << QString();
    QTest::newRow("cut short") << false << false << true << 3 << false << "cards" << cut;
    QTest::newRow("cut short, read again over them") << true << false << true << 3 << false << "cards" << cut;
    QTest::newRow("nothing found") << false << false << false << 0 << false << "empty" << QString();
    QTest::newRow("failed") << false << true << false << 0 << false << "error" << QString();
    QTest::newRow("failed over kept cards") << false << true << false << 3 << false << "cards" << QString();
}

void TestModuleListScreen::blockForEachRead()
{
    QFETCH(bool, loading);
    QFETCH(bool, failed);
    QFETCH(bool, hasMore);
    QFETCH(int, rows);
    QFETCH(bool, loadingHidesRows);
    QFETCH(QString, block);
    QFETCH(QString, notice);
    AccountingScreenFixture f;
    ModuleListPolicy policy;
    policy.loadingHidesRows = loadingHidesRows;
    policy.showsErrors = true;
    DemoListScreen screen(*f.panel, policy, &f.host);
    // Five cards differ from the 0 or 3 rows that follow, so leftovers would show up in the card
    // count.
    screen.present(ModuleListRead{false, false, false}, 5); // what shows before must not linger

    ModuleListRead read;
    read.loading = loading;
    read.failed = failed;
    read.hasMore = hasMore;
    screen.present(read, rows);
    flushEvents(); // the old cards go on the next turn

    // The screen itself need not be on display: isVisibleTo asks whether the widget would show if
    // the screen did. A block that does not exist counts as not shown.
    const auto shown = [&screen](const QWidget *widget) { return widget && widget->isVisibleTo(&screen); };
    QCOMPARE(shown(screen.loadingBlock()), block == QLatin1String("loading"));
    QCOMPARE(shown(screen.errorBlock()), block == QLatin1String("error"));
    QCOMPARE(shown(screen.emptyBlock()), block == QLatin1String("empty"));
    QCOMPARE(screen.cards().size(), block == QLatin1String("cards") ? std::size_t(rows) : std::size_t(0));
    // The state accessors answer only for the block on screen.
    QCOMPARE(screen.loadingState() != nullptr, block == QLatin1String("loading"));
    QCOMPARE(screen.errorState() != nullptr, block == QLatin1String("error"));
    QCOMPARE(screen.emptyState() != nullptr, block == QLatin1String("empty"));
    QCOMPARE(screen.truncatedShown(), !notice.isEmpty());
    if (!notice.isEmpty())
        QCOMPARE(screen.truncatedNotice()->text(), notice);
}

void TestModuleListScreen::headerFromTheCatalogue()
{
    AccountingScreenFixture f;
    // The active module is set before the screen is built and matches the key in the header spec,
    // so the catalogue's title takes the place of the screen's own.
    f.core().activeModuleKey.set(QStringLiteral("sube"));
    DemoListScreen own(*f.panel, {}, &f.host);
    QVERIFY(labelTextsUnder(own.header).contains(QStringLiteral("Şube Yönetimi")));
    QCOMPARE(own.header->objectName(), QStringLiteral("demoHeader"));

    // Another module's entry lends nothing: the screen's own title stands.
    f.core().activeModuleKey.set(QStringLiteral("alis"));
    DemoListScreen other(*f.panel, {}, &f.host);
    const QStringList texts = labelTextsUnder(other.header);
    QVERIFY(texts.contains(QStringLiteral("Deneme Listesi")));
    QVERIFY(!texts.contains(QStringLiteral("Alış Muhasebesi")));
}

void TestModuleListScreen::headerActionFollowsTheRight()
{
    AccountingScreenFixture f;
    // Each grant states the whole set of rights, so the last one takes demo.manage away again by
    // leaving it out. The screen is built once and has to follow all three changes.
    f.grant({QStringLiteral("accounting.read")});
    DemoListScreen screen(*f.panel, {}, &f.host);
    QVERIFY(!screen.create->isVisibleTo(&screen));

    f.grant({QStringLiteral("accounting.read"), kManage});
    QVERIFY(screen.create->isVisibleTo(&screen));

    f.grant({QStringLiteral("accounting.read")});
    QVERIFY(!screen.create->isVisibleTo(&screen));
}

void TestModuleListScreen::errorStateReadsAgain()
{
    AccountingScreenFixture f;
    DemoListScreen screen(*f.panel, {}, &f.host);
    // A failed read without rows is what brings up the error state; with cards on hand they would
    // stay instead and errorState would be null.
    ModuleListRead failed;
    failed.failed = true;
    screen.present(failed, 0);
    QVERIFY(screen.errorState());
    QVERIFY(labelTextsUnder(screen.errorState()).contains(QStringLiteral("Kayıtlar alınamadı")));

    screen.errorState()->retryButton()->click();
    // Exactly one call is expected for one press, so a handler connected twice would fail here.
    QCOMPARE(screen.retries, 1);
}

void TestModuleListScreen::serverCutTheChartShort_data()
{
    QTest::addColumn<Json>("pagination");
    QTest::addColumn<QString>("notice");

    const QString cut = QStringLiteral("İlk 2 kayıt gösteriliyor; aramayı daraltın.");
    // There are two ways to tell a cut list: the server says hasMore, or its total exceeds the
    // rows sent, as 812 does over 2. A total of 2 over 2 rows is the full list and gets no note.
    QTest::newRow("the server has more") << Json{{"hasMore", true}, {"nextOffset", 2}} << cut;
    QTest::newRow("its total is above the rows") << Json{{"total", 812}} << cut;
    QTest::newRow("all there is") << Json{{"hasMore", false}, {"total", 2}} << QString();
    QTest::newRow("no pagination") << Json() << QString();
}

void TestModuleListScreen::serverCutTheChartShort()
{
    QFETCH(Json, pagination);
    QFETCH(QString, notice);
    AccountingScreenFixture f;
    f.grant({QStringLiteral("accounting.read")});
    Json data = Json{{"items", Json::parse(R"([{"id":"a1","code":"100","name":"Kasa"},
                                               {"id":"a2","code":"102","name":"Bankalar"}])")}};
    // A null value leaves the key out of the answer altogether, so the last case tests a reply
    // without pagination rather than one holding null.
    if (!pagination.is_null())
        data["pagination"] = pagination;
    // The answer is registered before the load that asks for it. The view is also built before the
    // load, so it has to pick up the result as a change.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/chart")), envelopeOk(data));
    AccountingChartView view(f.panel->core(), f.panel->finance(), &f.host);

    awaitTask(f.finance().loadAccountingChart());
    QCOMPARE(view.cards().size(), std::size_t(2));
    QCOMPARE(view.truncatedShown(), !notice.isEmpty());
    // The text is compared in the uncut cases too, so the note must be empty there and not just
    // hidden.
    QCOMPARE(view.truncatedNotice()->text(), notice);
    // The note speaks of the first rows, which holds because the request starts at offset 0.
    QCOMPARE(f.server.requests().back().rawQuery, QByteArray("limit=500&offset=0"));
}

// The note over a cut list and the error state, in both themes, for a person to look at.
void TestModuleListScreen::screenshots()
{
    for (const bool dark : {false, true}) {
        // The theme belongs to the whole application and is applied before the widgets are made,
        // so they are built under the theme being pictured.
        applyTheme(*qApp, themeFor(dark));
        const QString look = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AccountingScreenFixture f;
        f.grant({QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
        f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounting/chart")),
                    envelopeOk(Json{{"items", Json::parse(R"([
                        {"id":"a1","code":"100","name":"Kasa","accountType":"ASSET","normalBalance":"DEBIT"},
                        {"id":"a2","code":"102","name":"Bankalar","accountType":"ASSET","normalBalance":"DEBIT"}])")},
                                    {"pagination", {{"hasMore", true}, {"total", 812}}}}));
        // Declared after the fixture and so destroyed before it: the screens inside the page still
        // have their controller and server while they are taken down.
        QScrollArea page;
        page.setWidgetResizable(true);
        page.resize(1180, 620);
        // Made without a parent, as are the screens below. The layout puts them under this widget,
        // and setWidget gives it to the page, which deletes it.
        auto *margin = new QWidget;
        auto *column = new QVBoxLayout(margin);
        column->setContentsMargins(24, 24, 24, 24);
        // As the accounting centre styles its tabs.
        margin->setStyleSheet(moduleStyleSheet(&page));
        auto *chart = new AccountingChartView(f.panel->core(), f.panel->finance());
        column->addWidget(chart);
        page.setWidget(margin);
        // The page is shown before the load is awaited, and events are flushed afterwards so that
        // the cards are laid out before the picture is taken.
        page.show();
        awaitTask(f.finance().loadAccountingChart());
        flushEvents();
        QVERIFY(saveTestPicture(&page, QStringLiteral("list-truncated") + look));
        // Both checks return lists of findings. Joined and compared with an empty list, they make
        // a failure print what was found.
        QCOMPARE(cutTexts(&page) + overlappingButtons(&page), QStringList());
        // Deleting the chart also takes it out of the column, so the next picture holds the error
        // state alone.
        delete chart;

        auto *demo = new DemoListScreen(*f.panel, {}, nullptr);
        column->addWidget(demo);
        ModuleListRead failed;
        failed.failed = true;
        demo->present(failed, 0);
        flushEvents();
        QVERIFY(saveTestPicture(&page, QStringLiteral("list-error") + look));
        QCOMPARE(cutTexts(&page) + overlappingButtons(&page), QStringList());
    }
    // The loop ends on the dark theme, so the light one is put back for whatever runs later in the
    // same application.
    applyTheme(*qApp, themeFor(false));
}

KORVANE_TEST_MAIN(TestModuleListScreen)

} // namespace tst_modulelistscreen
#include "tst_modulelistscreen.moc"
