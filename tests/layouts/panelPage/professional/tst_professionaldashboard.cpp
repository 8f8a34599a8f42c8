// The professional dashboard on a workspace controller that loads its figures from the local
// test server: which state and sections it shows, what a user without read rights sees, and
// how it looks with data (pictures of it, light and dark, wide and narrow, to look at).
#include "cli/panelCli/panelLoadingSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/lightThema.h"
#include "colors/themeApplier.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "layouts/panelPage/modules/workspace/uxFoundationDialogs.h"
#include "layouts/panelPage/professional/dashboardChart.h"
#include "layouts/panelPage/professional/dashboardPieces.h"
#include "layouts/panelPage/professional/professionalDashboard.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QTest>

namespace tst_professionaldashboard {

using namespace korvane;
using namespace korvane::test;
using professional::DashboardModule;
using professional::DashboardScreenState;

} // namespace tst_professionaldashboard
// Builds the real dashboard over a workspace controller that reads from the fixture's server, then
// looks up its widgets by object name and compares what they show. The usual path is to open a
// company with a list of rights, register the server's answers, await the load, create a
// DashboardHost and check. Where a state has to hold still, a test sets the controller's values
// directly instead. After a change, settle() has to run before widgets are read, and the host must
// be created after the fixture so that it goes first.
Q_DECLARE_METATYPE(korvane::professional::DashboardScreenState)
namespace tst_professionaldashboard {

namespace {

// Lets queued signals, layouts and delayed deletions run before a test looks at the widgets. It
// waits for no particular result, so server answers need awaitTask or waitUntil.
void settle()
{
    // Handling one event can queue another, such as a rebuild followed by a new layout, so a
    // single round may not be enough.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        // processEvents alone does not carry out deleteLater() when no event loop is running.
        // Without this line, replaced widgets would stay in the tree and still be found by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Collects the text of labels only; what stands on a button does not appear here, so buttons are
// checked separately.
QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    // isVisibleTo asks whether the label would show if root did, so only hidden widgets between
    // the two matter and not the window itself.
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Finds children by type and object name, leaving out those hidden within root. The pointers
// belong to the widget tree and may dangle after a rebuild, so search again after settle().
template <typename T>
QList<T *> shown(QWidget *root, const QString &name)
{
    QList<T *> found;
    for (T *child : root->findChildren<T *>(name))
        if (child->isVisibleTo(root))
            found << child;
    return found;
}

// One right for each of the six reads that serveFigures answers. A test that passes this list lets
// the dashboard ask for everything.
const QStringList kEveryRead = {"edoc.invoice.read",    "crm.account.read", "inventory.product.read",
                                "inventory.stock.read", "edoc.credit.read", "accounting.report.read"};

// Id, number and date all follow from n, so a higher n is a newer invoice: 3 gives inv-3,
// KRV20251003 and 2025-03-03. It is used as a day in March and must stay between 1 and 31.
Json invoiceRow(int n, double total, const char *status)
{
    Json row = Json::object();
    row["id"] = "inv-" + std::to_string(n);
    row["documentNo"] = "KRV2025" + std::to_string(1000 + n);
    // The zero keeps days below ten at two digits, as the date format demands.
    row["issueDate"] = "2025-03-" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    row["status"] = status;
    row["totals"] = Json{{"grandTotalAmount", total}};
    return row;
}

// Every read of the dashboard answered: 12 invoices newest first, totals, credits and a summary
// with a loss.
void serveFigures(LoadingFixture &f)
{
    Json invoices = Json::array();
    // Picked by n % 6, so twelve invoices use each entry twice. SENT stands here two times and
    // therefore comes to four, the other states to two each.
    const char *states[] = {"SENT", "DELIVERED", "DRAFT", "SENT", "FAILED", "SENDING"};
    // Picked by n - 1, so the first amount belongs to the oldest invoice and the last, 8800, to
    // the newest.
    const double totals[] = {18250, 4200.5, 0, 96300, 12750, 1500, 52000, 7300, 23890, 640, 30500, 8800};
    for (int n = 12; n >= 1; --n)
        invoices.push_back(invoiceRow(n, totals[n - 1], states[n % 6]));
    // The total of 248 differs from the twelve rows sent, so a card that counted rows would fail
    // the test.
    f.server.on("GET", apiRoute("/companies/c1/invoices"),
                envelopeOk(page(invoices, Json{{"total", 248}, {"hasMore", true}})));
    // Here and in the next two answers a single row comes with a larger total, for the same
    // reason.
    f.server.on("GET", apiRoute("/companies/c1/accounts"), envelopeOk(page(numberedRows(1, 1), Json{{"total", 57}})));
    f.server.on("GET", apiRoute("/companies/c1/products"), envelopeOk(page(numberedRows(1, 1), Json{{"total", 134}})));
    f.server.on("GET", apiRoute("/companies/c1/stock/balances"),
                envelopeOk(page(numberedRows(1, 1), Json{{"total", 412}})));
    // The credit is sent as text with a dot; the card is expected to show it as "79,5".
    f.server.on("GET", apiRoute("/companies/c1/e-document/counter"), envelopeOk(Json{{"remainingCredit", "79.5"}}));
    // The net result is revenue less expenses: 482500 - 517250.4 = -34750.4, a loss, which the
    // test needs for the error colour.
    f.server.on("GET", apiRoute("/companies/c1/accounting/reports/financial-summary"),
                envelopeOk(Json::parse(R"({"profitLoss":{"revenue":482500,"expenses":517250.4,"net":-34750.4},
                    "cashFlow":{"inflow":391200,"outflow":288400,"net":102800},"inventory":{"value":1284300}})")));
}

// Shows a dashboard in a scroll area of the given width for as long as the object lives. It uses
// the fixture's workspace, so declare it after the fixture; C++ then destroys it first.
struct DashboardHost
{
    explicit DashboardHost(LoadingFixture &f, int width = 1280)
    {
        ControllerRegistry::instance().putUnowned<PanelController>(f.workspace);
        // Makes the dashboard follow the width of the scroll area, so resizing the area changes
        // its column layout.
        scroll.setWidgetResizable(true);
        scroll.resize(width, 900);
        dashboard = new DashboardModule(f.workspace.core(), f.workspace.sales());
        scroll.setWidget(dashboard);
        scroll.show();
        // The first layout has to be finished before a test reads sizes or visibility.
        settle();
    }
    // Empties the registry while the fixture still exists, so no entry is left pointing to a
    // workspace that is gone. The members are destroyed only after this body has run.
    ~DashboardHost() { ControllerRegistry::instance().clear(); }

    QScrollArea scroll;
    // Owned by the scroll area since setWidget, so it must not be deleted here.
    DashboardModule *dashboard = nullptr;
};

} // namespace

// Every test makes its own fixture and host, so none depends on what an earlier one loaded. The
// theme belongs to the application, however, and a test that changes it has to put it back.
class TestProfessionalDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userWithoutReadRights();
    void screenStateFollowsTheLoad_data();
    void screenStateFollowsTheLoad();
    void failedLoadOffersARetry();
    void storedOrderAndHiddenSections();
    void figuresFromTheServer();
    void goalTileOpensTheQuickCommandWithItsSearch();
    void quickAccessOpensTheModule();
    void ampersandInTitlesIsShownAsWritten_data();
    void ampersandInTitlesIsShownAsWritten();
    void metricValueEndsInAnEllipsis_data();
    void metricValueEndsInAnEllipsis();
};

void TestProfessionalDashboard::userWithoutReadRights()
{
    LoadingFixture f;
    f.openCompany({});
    awaitTask(f.workspace.core().loadDashboard());
    // Without rights the load must not even ask: no request may have reached the server.
    QVERIFY(f.server.requests().isEmpty());
    DashboardHost host(f);

    // Reads that were never attempted are not failures, so the state is content and not error.
    QCOMPARE(host.dashboard->screenState(), DashboardScreenState::content);
    // All sections stay in the plan, even those with nothing to draw for this user; the zero
    // heights below show the difference.
    QCOMPARE(host.dashboard->sectionKeys(), WorkspaceCore::defaultDashboardSectionOrder());
    const QStringList texts = visibleTexts(host.dashboard);
    QVERIFY(texts.contains(QStringLiteral("Firmanızı Korvane’ye Hazırlayın")));
    QVERIFY(texts.contains(QStringLiteral("Ne yapmak istiyorsunuz?")));
    QVERIFY(texts.contains(QStringLiteral("Gösterilebilecek özet bulunmuyor")));
    QVERIFY(shown<QWidget>(host.dashboard, "dashboardMetricCard").isEmpty());
    // The financial and invoice sections draw nothing; their gaps stay.
    QCOMPARE(host.dashboard->section("financial")->height(), 0);
    QCOMPARE(host.dashboard->section("invoices")->height(), 0);
    QVERIFY(!texts.contains(QStringLiteral("Gelir & Gider Özeti")));
    // Modules open to everyone are still offered.
    QStringList quick;
    for (QWidget *button : shown<QWidget>(host.dashboard, "dashboardQuickAccessButton"))
        quick << button->property("moduleKey").toString();
    QVERIFY(!quick.isEmpty());
    QVERIFY(quick.size() <= 6);
    QVERIFY(!quick.contains(QStringLiteral("dashboard")));
    // Opening cari takes the right crm.account.read, which this user lacks;
    // quickAccessOpensTheModule grants it and finds the button.
    QVERIFY(!quick.contains(QStringLiteral("cari")));
    // Checks the help button only if it is among those offered. The ampersand test further down
    // insists on its being there.
    for (QToolButton *button : shown<QToolButton>(host.dashboard, "dashboardQuickAccessButton"))
        if (button->property("moduleKey").toString() == QLatin1String("yardim"))
            QCOMPARE(button->text(), QStringLiteral("Yardım && Öğrenme Merkezi"));
}

void TestProfessionalDashboard::screenStateFollowsTheLoad_data()
{
    QTest::addColumn<bool>("invoices");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("counted"); // an earlier load read the account total
    QTest::addColumn<DashboardScreenState>("state");

    // Nothing has been read before, so there is nothing to keep on screen while loading.
    QTest::newRow("first load: only the loading state") << false << false << false << DashboardScreenState::loading;
    QTest::newRow("reload with invoices listed") << true << false << true << DashboardScreenState::content;
    QTest::newRow("reload with a summary") << false << true << true << DashboardScreenState::content;
    // The account total alone, without invoices or a summary, is enough to keep the dashboard
    // visible.
    QTest::newRow("reload with only the account count") << false << false << true << DashboardScreenState::content;
}

void TestProfessionalDashboard::screenStateFollowsTheLoad()
{
    QFETCH(bool, invoices);
    QFETCH(bool, summary);
    QFETCH(bool, counted);
    QFETCH(DashboardScreenState, state);

    LoadingFixture f;
    f.openCompany(kEveryRead);
    // The results of an earlier load are set by hand, so no request has to be timed to catch the
    // dashboard halfway.
    if (invoices) {
        f.workspace.core().dashboardInvoicesOk.set(true);
        f.workspace.core().dashboardRecentInvoices.assign({invoiceRow(1, 100, "SENT")});
    }
    if (summary) {
        f.workspace.core().dashboardSummaryOk.set(true);
        f.workspace.core().dashboardFinancialSummary.set(Json{{"profitLoss", {{"net", 5}}}});
    }
    f.workspace.core().dashboardAccountsOk.set(counted);
    DashboardHost host(f);
    // Set only after the dashboard is built, so it has to react to the change and not just read
    // the value at the start.
    f.workspace.core().dashboardLoading.set(true);
    settle();

    QCOMPARE(host.dashboard->screenState(), state);
    const bool loadingShown = !shown<QWidget>(host.dashboard, "dashboardLoadingState").isEmpty();
    // Checks both directions: the loading widget is there in the loading state and absent in the
    // others.
    QCOMPARE(loadingShown, state == DashboardScreenState::loading);
    if (state == DashboardScreenState::content) {
        // Only the refresh button turns into a ring, and it cannot be pressed.
        QVERIFY(host.dashboard->refreshSpinner()->isVisibleTo(host.dashboard));
        QVERIFY(!host.dashboard->refreshButton()->isVisibleTo(host.dashboard));
        QVERIFY(host.dashboard->header()->isVisibleTo(host.dashboard));
    }
    f.workspace.core().dashboardLoading.set(false);
    settle();
    // This holds for the first row as well: once loading ends without an error, a dashboard with
    // no figures is content.
    QCOMPARE(host.dashboard->screenState(), DashboardScreenState::content);
    QVERIFY(shown<QWidget>(host.dashboard, "dashboardLoadingState").isEmpty());
    QVERIFY(host.dashboard->refreshButton()->isVisibleTo(host.dashboard));
    QVERIFY(host.dashboard->refreshButton()->isEnabled());
}

// A load in which every attempted read fails shows the error state alone. After a retry, one
// successful read is enough to bring the dashboard back.
void TestProfessionalDashboard::failedLoadOffersARetry()
{
    LoadingFixture f;
    f.openCompany({"edoc.invoice.read", "crm.account.read"});
    // The wildcard covers every read below the company, so both permitted reads fail.
    f.server.on("GET", apiRoute("/companies/c1/**"), envelopeFail(400, "VALIDATION_ERROR", "Okunamadı"));
    awaitTask(f.workspace.core().loadDashboard());
    // Makes sure the failed load has left its message, on which the error state checked below
    // depends.
    QVERIFY(!f.workspace.core().dashboardError.get().isEmpty());
    DashboardHost host(f);
    QCOMPARE(host.dashboard->screenState(), DashboardScreenState::error);
    QList<PanelErrorState *> errors = shown<PanelErrorState>(host.dashboard, "dashboardErrorState");
    QCOMPARE(errors.size(), 1);
    QVERIFY(visibleTexts(errors[0]).contains(QStringLiteral("Firma özeti yüklenemedi")));
    QVERIFY(!host.dashboard->header()->isVisibleTo(host.dashboard));

    // The retry reads again; now the accounts answer, so the dashboard comes back.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute("/companies/c1/accounts"), envelopeOk(page(numberedRows(1, 1), Json{{"total", 3}})));
    // The invoices go on failing, so the retry succeeds only in part: content is expected, with no
    // invoice card.
    f.server.on("GET", apiRoute("/companies/c1/invoices"), envelopeFail(400, "VALIDATION_ERROR", "Okunamadı"));
    // Taken before the click, so that only requests made by the retry are counted.
    const int before = f.server.requests().size();
    errors[0]->retryButton()->click();
    // Waiting for the loading flag alone could end at once, before the retry has begun. The two
    // further requests, one for each right, prove that it has run.
    QVERIFY(waitUntil(
        [&] { return !f.workspace.core().dashboardLoading.get() && f.server.requests().size() >= before + 2; }));
    settle();
    QCOMPARE(host.dashboard->screenState(), DashboardScreenState::content);
    QStringList cards;
    for (QLabel *title : host.dashboard->findChildren<QLabel *>("dashboardMetricTitle"))
        if (title->isVisibleTo(host.dashboard))
            cards << title->text();
    // Just the account card: the failed invoice read leaves no card behind, not even an empty one.
    QCOMPARE(cards, QStringList{"Cari Hesap"});
}

void TestProfessionalDashboard::storedOrderAndHiddenSections()
{
    LoadingFixture f;
    f.openCompany({});
    DashboardHost host(f);
    // Changed after the dashboard is built, so the sections must be arranged anew while it is on
    // screen.
    awaitTask(f.workspace.core().setDashboardSectionOrder(
        {"quickAccess", "metrics", "goals", "gettingStarted", "financial", "invoices", "recent"}));
    awaitTask(f.workspace.core().setDashboardSectionVisibility(QStringLiteral("goals"), false));
    awaitTask(f.workspace.core().setDashboardSectionVisibility(QStringLiteral("recent"), false));
    settle();
    // Seven sections in the stored order less the two hidden ones leaves five. Financial and
    // invoices remain in the plan although this user has no right to their figures.
    QCOMPARE(host.dashboard->sectionKeys(),
             (QStringList{"quickAccess", "metrics", "gettingStarted", "financial", "invoices"}));
    QVERIFY(!visibleTexts(host.dashboard).contains(QStringLiteral("Ne yapmak istiyorsunuz?")));
}

void TestProfessionalDashboard::figuresFromTheServer()
{
    LoadingFixture f;
    f.openCompany(kEveryRead);
    f.workspace.core().profile.set(Json{{"user", {{"firstName", "Ayşe"}, {"lastName", "Kaya"}}}});
    serveFigures(f);
    // Awaited before the host is made, so the dashboard is built with the figures already in
    // place.
    awaitTask(f.workspace.core().loadDashboard());
    DashboardHost host(f);

    // Keyed by title, so the checks do not depend on the order of the cards.
    QMap<QString, QString> values;
    for (QWidget *card : shown<QWidget>(host.dashboard, "dashboardMetricCard"))
        values.insert(card->findChild<QLabel *>("dashboardMetricTitle")->text(),
                      card->findChild<QLabel *>("dashboardMetricValue")->text());
    QCOMPARE(values.value("Toplam Fatura"), QStringLiteral("248"));
    QCOMPARE(values.value("Cari Hesap"), QStringLiteral("57"));
    QCOMPARE(values.value("Stok Bakiyesi"), QStringLiteral("412"));
    QCOMPARE(values.value("E-Belge Kontörü"), QStringLiteral("79,5"));
    QCOMPARE(values.value("Net Sonuç"), QStringLiteral("-₺34.750,40"));
    // The loss checked just above guarantees that at least one value begins with a minus, so this
    // loop cannot pass without testing anything.
    for (QLabel *value : host.dashboard->findChildren<QLabel *>("dashboardMetricValue"))
        if (value->text().startsWith(u'-'))
            QCOMPARE(value->property("dashTone").toString(), QStringLiteral("error"));

    // The chart draws the newest ten, oldest first.
    QList<DashboardLineChartView *> charts = shown<DashboardLineChartView>(host.dashboard, "dashboardLineChart");
    QCOMPARE(charts.size(), 1);
    QCOMPARE(charts[0]->values().size(), std::size_t(10));
    // The newest ten of twelve are invoices 3 to 12. Drawn oldest first, they begin with the
    // amounts 0 and 96300 and end with 8800; invoices 1 and 2 are left out.
    QCOMPARE(charts[0]->values().front(), 0.0);
    QCOMPARE(charts[0]->values()[1], 96300.0);
    QCOMPARE(charts[0]->values().back(), 8800.0);
    QStringList states;
    for (QLabel *label : shown<QLabel>(host.dashboard, "dashboardStatusLabel"))
        states << label->text();
    // Four of the twelve are sent; the other four states have two each.
    QCOMPARE(states.size(), 5);
    // SENT has the highest count, four against two, and its label is expected first.
    QCOMPARE(states.front(), QStringLiteral("Gönderildi"));
    QVERIFY(visibleTexts(host.dashboard).contains(QStringLiteral("Stok değeri: ₺1.284.300,00")));

    // Screenshots under the application's own theme, light and dark, wide and narrow.
    for (const bool dark : {false, true}) {
        applyTheme(*qApp, themeFor(dark));
        settle();
        for (const int width : {1280, 760}) {
            host.scroll.resize(width, 900);
            settle();
            // The needed height depends on how the cards wrap, so the width is applied and settled
            // first. Only then is the area made tall enough for the whole dashboard to fit in the
            // picture.
            host.scroll.resize(width, host.dashboard->sizeHint().height() + 4);
            settle();
            // Only the saving is checked; how the picture looks is left to the eye.
            QVERIFY(saveTestPicture(host.dashboard,
                                    QStringLiteral("dashboard-%1-%2")
                                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                             width > 1000 ? QStringLiteral("wide") : QStringLiteral("narrow"))));
        }
    }
    // The theme applies to the whole application, so the light one is restored for the tests that
    // follow.
    applyTheme(*qApp, themeFor(false));
    settle();
}

void TestProfessionalDashboard::goalTileOpensTheQuickCommandWithItsSearch()
{
    LoadingFixture f;
    f.openCompany({});
    DashboardHost host(f);
    QList<QWidget *> tiles = shown<QWidget>(host.dashboard, "dashboardGoalTile");
    QCOMPARE(tiles.size(), 6);
    // The third tile is the one about stock, whose search word is "stok".
    QTest::mouseClick(tiles[2], Qt::LeftButton);
    settle();
    QuickCommandDialog *palette = nullptr;
    // The dialog is a window of its own, so it is looked for among the application's top-level
    // widgets.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QuickCommandDialog *>(top); dialog && dialog->isVisible())
            palette = dialog;
    // A failed QVERIFY returns from the test, so the pointer is not used below when no dialog has
    // opened.
    QVERIFY(palette);
    QCOMPARE(palette->searchField()->text(), QStringLiteral("stok"));
    // Closed and settled here, so that no open dialog is carried over into the next test.
    palette->close();
    settle();
}

void TestProfessionalDashboard::quickAccessOpensTheModule()
{
    LoadingFixture f;
    // Answers are registered before the click, so that lists requested by the opened module get a
    // reply.
    f.serveEmptyLists();
    f.openCompany({"crm.account.read"});
    DashboardHost host(f);
    QWidget *cari = nullptr;
    // The module is recognised by its key property, which does not change with the wording of the
    // button.
    for (QWidget *button : shown<QWidget>(host.dashboard, "dashboardQuickAccessButton"))
        if (button->property("moduleKey").toString() == QLatin1String("cari"))
            cari = button;
    QVERIFY(cari);
    QTest::mouseClick(cari, Qt::LeftButton);
    // The active module may change some time after the click, so the test waits for it instead of
    // checking at once.
    QVERIFY(waitUntil([&] { return f.workspace.core().activeModuleKey.get() == QLatin1String("cari"); }));
}

// Quick access buttons and recent chips both show module titles on tool buttons, so each has to
// double the ampersand.
void TestProfessionalDashboard::ampersandInTitlesIsShownAsWritten_data()
{
    QTest::addColumn<QString>("buttonName");

    QTest::newRow("quick access button") << QStringLiteral("dashboardQuickAccessButton");
    QTest::newRow("recent module chip") << QStringLiteral("dashboardRecentChip");
}

// A tool button reads "&" as a mnemonic marker: "Yardım & Öğrenme Merkezi" would show as
// "Yardım  Öğrenme Merkezi" with an underlined blank unless the "&" is doubled.
void TestProfessionalDashboard::ampersandInTitlesIsShownAsWritten()
{
    QFETCH(QString, buttonName);
    LoadingFixture f;
    f.openCompany({});
    // Makes help a recently used module before the dashboard is built, since the second row needs
    // its chip.
    f.workspace.core().recentModuleKeys.assign({QStringLiteral("yardim")});
    DashboardHost host(f);

    QToolButton *help = nullptr;
    for (QToolButton *button : shown<QToolButton>(host.dashboard, buttonName))
        if (button->text().contains(QStringLiteral("Yardım")))
            help = button;
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("Yardım && Öğrenme Merkezi"));
    // Qt sets a button's shortcut from the mnemonic in its text, so an empty shortcut proves that
    // the ampersand was not taken as one.
    QVERIFY(help->shortcut().isEmpty());
}

// A narrow card alone does not shorten anything: "₺5,00" stays whole at 360, and only the long
// loss is cut.
void TestProfessionalDashboard::metricValueEndsInAnEllipsis_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("net");
    QTest::addColumn<QString>("full");
    QTest::addColumn<bool>("cut");

    QTest::newRow("wide card, whole value") << 1280 << 600.0 << QStringLiteral("₺600,00") << false;
    QTest::newRow("narrow card, short value") << 360 << 5.0 << QStringLiteral("₺5,00") << false;
    QTest::newRow("narrow card, long loss")
        << 360 << -123456789012.45 << QStringLiteral("-₺123.456.789.012,45") << true;
}

void TestProfessionalDashboard::metricValueEndsInAnEllipsis()
{
    QFETCH(int, width);
    QFETCH(double, net);
    QFETCH(QString, full);
    QFETCH(bool, cut);

    LoadingFixture f;
    // With this single right there is one read and so one card, on which the size check below
    // relies.
    f.openCompany({"accounting.report.read"});
    Json summary = Json::object();
    summary["profitLoss"] = Json{{"revenue", 0}, {"expenses", 0}, {"net", net}};
    f.server.on("GET", apiRoute("/companies/c1/accounting/reports/financial-summary"), envelopeOk(summary));
    awaitTask(f.workspace.core().loadDashboard());
    DashboardHost host(f, width);

    QList<ElidedLabel *> values = shown<ElidedLabel>(host.dashboard, "dashboardMetricValue");
    QCOMPARE(values.size(), 1);
    ElidedLabel *value = values[0];
    // The label keeps the complete value even when it draws only part of it.
    QCOMPARE(value->fullText(), full);
    QCOMPARE(value->isCut(), cut);
    // Never wider than its card: a long value is cut, not pushed past the edge.
    QVERIFY(value->geometry().right() < value->parentWidget()->width());
    if (cut)
        QVERIFY(saveTestPicture(host.dashboard, QStringLiteral("dashboard-metric-cut")));
    if (cut) {
        QVERIFY(value->text().endsWith(QStringLiteral("…")));
        // The ellipsis is one character, so taking off the last one leaves the visible digits,
        // which must be the unchanged beginning of the value.
        QVERIFY(full.startsWith(value->text().chopped(1)));
        // The tooltip is where the reader finds the digits that were cut; a value shown whole has
        // none.
        QCOMPARE(value->toolTip(), full);
    } else {
        QCOMPARE(value->text(), full);
        QVERIFY(value->toolTip().isEmpty());
    }
}

KORVANE_TEST_MAIN(TestProfessionalDashboard)

} // namespace tst_professionaldashboard
#include "tst_professionaldashboard.moc"
