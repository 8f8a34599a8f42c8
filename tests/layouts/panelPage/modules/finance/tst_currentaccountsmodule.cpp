// The current accounts screen against the workspace controller and the test server: the query
// its filters send, one reload for a double "Filtrele", what each right offers, the balance
// texts in the table, the empty wording, the filter row's breakpoint, and its place in the
// module switch.
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"

#include "layouts/panelPage/modules/finance/accountTestData.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tst_currentaccountsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The screen on the fixture's page, as the module switch shows it.
struct ModuleFixture : ModuleTestFixture
{
    // Starts with the full set of account rights. Tests about limited users pass a shorter list.
    explicit ModuleFixture(const QStringList &rights = kAllAccountRights) : ModuleTestFixture(rights) {}

    // Has to run before anything that uses module, which is null until then. The screen is opened
    // at the host's current size, so a test that needs a certain size from the start resizes the
    // host first.
    AccountModule *open()
    {
        module = openModule<AccountModule>(QStringLiteral("cari"), host.size());
        return module;
    }

    // Picks an entry by its stored value, not by its visible label. A failed check here returns
    // from this helper only, so the calling test carries on with the choice unmade.
    void choose(AccountChoiceField *field, const QString &value)
    {
        QComboBox *combo = field->comboBox();
        const int index = combo->findData(value);
        QVERIFY2(index >= 0, qPrintable(value));
        combo->setCurrentIndex(index);
        // QComboBox emits activated for user actions but not for setCurrentIndex, so the signal is
        // sent by hand to make the choice look like the user's.
        Q_EMIT combo->activated(index);
    }

    // Gives the position among the visible columns, the numbering that cellText and visibleColumn
    // are called with here. A hidden or unknown key gives -1.
    int column(const QString &key) const { return int(module->table()->model()->visibleColumnKeys().indexOf(key)); }

    // A QPointer turns null when the widget is destroyed, so it cannot be left dangling if the
    // screen goes away before the fixture does.
    QPointer<AccountModule> module;
};

// Lists the stored values of a drop-down in order. The tests use it to count how many sort orders
// a set of rights offers.
QStringList values(const AccountChoiceField *field)
{
    QStringList list;
    for (int i = 0; i < field->comboBox()->count(); ++i)
        list.append(field->comboBox()->itemData(i).toString());
    return list;
}

} // namespace

// Each test builds its own ModuleFixture, so rights, server routes and read counts do not carry
// over from one test to the next.
class TestCurrentAccountsModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void registeredForCari();
    void filtersSent_data();
    void filtersSent();
    void doubleFilterSendsOnce();
    void clearResetsAndReloadsOnce();
    void readOnlyUser();
    void openByRight_data();
    void openByRight();
    void financeAction();
    void balanceTexts();
    void balanceSortNeedsLedger();
    void emptyWording();
    void filterBreakpoint();
    void screenshot_data();
    void screenshot();
};

// Runs once before the first test, so the widgets of every test are built with a theme already
// applied.
void TestCurrentAccountsModule::initTestCase() { applyTheme(*qApp, themeFor(false)); }

void TestCurrentAccountsModule::registeredForCari()
{
    ModuleFixture f;
    // The key is set before the switch is created, so the matching screen is expected as soon as
    // the constructor returns.
    f.core().activeModuleKey.set(QStringLiteral("cari"));
    PanelActiveModule active(*f.panel, f.shell, PanelFrameKind::simple);
    // The cast gives null when the switch built some other screen, which makes the next check fail
    // before the pointer is used.
    auto *screen = qobject_cast<AccountModule *>(active.screen());
    QVERIFY(screen);
    QCOMPARE(active.screenIdentity(), QStringLiteral("AccountModule"));
    // The header comes from the catalogue entry.
    QVERIFY(labelTexts(screen->header(), QString()).contains(QStringLiteral("Cari Hesaplar")));
    // The chooser's "new account" opens this screen's create dialog.
    QVERIFY(f.openFromCreateRegistry<AccountCreateDialog>(CreateDialogKind::Account));
}

void TestCurrentAccountsModule::filtersSent_data()
{
    // When false, the rights are cut down to reading after the choices are made but before the
    // button is clicked.
    QTest::addColumn<bool>("ledgerAtApply");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("expected");
    // The search is typed as "  ada " and must be sent as q=ada. The sort value is split at the
    // colon: balance:desc becomes sortBy=balance and sortDir=desc.
    QTest::newRow("everything set") << true << QStringLiteral("balance:desc")
                                    << QStringList{"limit=100",     "offset=0", "sortBy=balance",
                                                   "sortDir=desc",  "q=ada",    "accountType=SUPPLIER",
                                                   "status=PASSIVE"};
    // Only the sort falls back, from balance:desc to accountName and asc. The search, type and
    // status chosen earlier are still sent.
    QTest::newRow("balance order without the right goes as the name order")
        << false << QStringLiteral("balance:desc") << QStringList{"limit=100",     "offset=0", "sortBy=accountName",
                                                                  "sortDir=asc",   "q=ada",    "accountType=SUPPLIER",
                                                                  "status=PASSIVE"};
}

void TestCurrentAccountsModule::filtersSent()
{
    QFETCH(bool, ledgerAtApply);
    QFETCH(QString, sort);
    QFETCH(QStringList, expected);
    ModuleFixture f;
    f.open();
    // The blanks around the word are typed on purpose of the query check: they must not reach the
    // server.
    QTest::keyClicks(f.module->searchField(), QStringLiteral("  ada "));
    f.choose(f.module->typeField(), QStringLiteral("SUPPLIER"));
    f.choose(f.module->statusField(), QStringLiteral("PASSIVE"));
    f.choose(f.module->sortField(), sort);
    // Choosing sends nothing; the button does.
    QCOMPARE(f.readsOf(kAccountsRoute), 0);
    // Taking the right away while the screen is open must reset the sort field at once, before any
    // click, so the field and the query agree.
    if (!ledgerAtApply) {
        f.grant({kRead});
        QCOMPARE(f.module->sortField()->value(), QStringLiteral("accountName:asc"));
    }
    QTest::mouseClick(f.module->filterButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !f.module->filtering(); }));
    QCOMPARE(f.readsOf(kAccountsRoute), 1);
    // The whole list is compared, so a missing, extra or reordered parameter fails the test.
    QCOMPARE(f.queryOf(kAccountsRoute), expected);
}

void TestCurrentAccountsModule::doubleFilterSendsOnce()
{
    ModuleFixture f;
    // The server keeps an answer with a hold tag back until releaseAll. That leaves the reload
    // running for as long as the checks below need.
    ScriptedAnswer held = envelopeOk(Json{{"items", Json::array({accountRow("a1", "Ada", "C-1", 5)})}});
    held.holdTag = QStringLiteral("list");
    // The existing routes are dropped first, leaving the held answer as the one for the list.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(kAccountsRoute), held);
    f.open();
    QTest::mouseClick(f.module->filterButton(), Qt::LeftButton);
    // Waits until the request has reached the server, so the checks below really happen during the
    // reload and not before it.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("list")) == 1; }));
    // While it runs: one more click, Enter in the search, the refresh button and a direct call.
    QCOMPARE(f.module->filterButton()->text(), QStringLiteral("Filtreleniyor..."));
    QVERIFY(!f.module->filterButton()->isEnabled());
    QVERIFY(!f.module->refreshButton()->isEnabled());
    QVERIFY(!f.module->clearButton()->isEnabled());
    QVERIFY(!f.module->typeField()->comboBox()->isEnabled());
    QTest::mouseClick(f.module->filterButton(), Qt::LeftButton);
    // Enter and the direct call do not go through the disabled button. Disabling it is therefore
    // not enough, and the module itself has to refuse a second run.
    QTest::keyClick(f.module->searchField(), Qt::Key_Return);
    f.module->applyFilters();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.readsOf(kAccountsRoute), 1);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return !f.module->filtering(); }));
    // Counted again after the release, because a click that had been queued during the first run
    // would send its request now.
    QCOMPARE(f.readsOf(kAccountsRoute), 1);
    QCOMPARE(f.module->filterButton()->text(), QStringLiteral("Filtrele"));
    // The single row of the held answer has reached the table, so the first reload was completed
    // and not discarded.
    QCOMPARE(f.module->table()->model()->shownCount(), 1);
}

// Clearing changes four fields at once and must still cause one reload, not one per field.
void TestCurrentAccountsModule::clearResetsAndReloadsOnce()
{
    ModuleFixture f;
    f.open();
    QTest::keyClicks(f.module->searchField(), QStringLiteral("ada"));
    f.choose(f.module->typeField(), QStringLiteral("BOTH"));
    f.choose(f.module->statusField(), QStringLiteral("ARCHIVED"));
    f.choose(f.module->sortField(), QStringLiteral("createdAt:desc"));
    QTest::mouseClick(f.module->clearButton(), Qt::LeftButton);
    // filtering() is also false before a reload begins, so the wait asks for the finished read as
    // well.
    QVERIFY(waitUntil([&] { return !f.module->filtering() && f.readsOf(kAccountsRoute) == 1; }));
    // Lets any further request finish first. Without this wait, a second reload sent a little
    // later would escape the count below.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kAccountsRoute), 1);
    // Empty filters are left out of the query entirely: there is no q, accountType or status
    // parameter with an empty value.
    QCOMPARE(f.queryOf(kAccountsRoute), (QStringList{"limit=100", "offset=0", "sortBy=accountName", "sortDir=asc"}));
    QCOMPARE(f.module->searchField()->text(), QString());
    QCOMPARE(f.module->typeField()->value(), QString());
    QCOMPARE(f.module->statusField()->value(), QString());
    QCOMPARE(f.module->sortField()->value(), QStringLiteral("accountName:asc"));
}

void TestCurrentAccountsModule::readOnlyUser()
{
    ModuleFixture f({kRead});
    f.core().accounts.assign({accountRow("a1", "Ada", "C-1", -250)});
    f.open();
    QVERIFY(f.module->createButton()->isHidden());
    // Four sort orders are offered here, against six with all account rights, as
    // balanceSortNeedsLedger checks.
    QCOMPARE(values(f.module->sortField()).size(), 4);
    const Json row = f.core().accounts.get().front();
    // Open and copy only: no row actions.
    QCOMPARE(f.module->table()->rowMenuEntries(row), (QStringList{"__open", "__copy"}));
    // Opening a row without edit or ledger rights still records it among the recent entities,
    // although no dialog follows.
    f.module->openRow(row);
    QVERIFY(waitUntil([&] { return !f.core().recentEntities.empty(); }));
    QCOMPARE(textAt(f.core().recentEntities.get().front(), "id"), QStringLiteral("a1"));
    QCOMPARE(textAt(f.core().recentEntities.get().front(), "moduleKey"), QStringLiteral("cari"));
    // A dialog could also appear after a late answer, so its absence is checked only once the
    // client has nothing left to do.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.host.findChildren<QDialog *>().isEmpty());
}

void TestCurrentAccountsModule::openByRight_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("update without ledger edits")
        << QStringList{kRead, kUpdateRight} << QStringLiteral("accountEditDialog");
    // With both rights present the ledger right wins: opening the row leads to the finance view,
    // and editing remains available in the row menu.
    QTest::newRow("ledger opens the finance view")
        << QStringList{kRead, kUpdateRight, kLedgerRight} << QStringLiteral("accountFinanceDialog");
}

void TestCurrentAccountsModule::openByRight()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, dialog);
    ModuleFixture f(rights);
    f.core().accounts.assign({accountRow("a1", "Ada", "C-1", 10)});
    f.open();
    const Json row = f.core().accounts.get().front();
    const QStringList actions = rights.contains(kLedgerRight) ? QStringList{"Bakiye ve Hareketler", "Düzenle"}
                                                              : QStringList{"Düzenle"};
    // The first two entries are the table's own open and copy, as readOnlyUser shows, so mid(2)
    // leaves just the actions that depend on rights.
    QCOMPARE(f.module->table()->rowMenuEntries(row).mid(2), actions);
    f.module->openRow(row);
    // Waits for a dialog of any kind, so that a wrong one is caught by its object name below and
    // not by a timeout.
    QDialog *opened = f.awaitDialog<QDialog>();
    QVERIFY(opened);
    QCOMPARE(opened->objectName(), dialog);
    QVERIFY(waitUntil([&] { return !f.core().recentEntities.empty(); }));
    // Closes the dialog before the fixture and its page are destroyed.
    opened->reject();
}

void TestCurrentAccountsModule::financeAction()
{
    ModuleFixture f;
    f.core().accounts.assign({accountRow("a1", "Ada", "C-1", 10)});
    f.open();
    // Row actions are run by their visible label, so changing the wording of a menu entry means
    // changing it here too.
    f.module->table()->runRowMenuEntry(f.core().accounts.get().front(), QStringLiteral("Bakiye ve Hareketler"));
    AccountFinanceDialog *dialog = f.awaitDialog<AccountFinanceDialog>();
    QVERIFY(dialog);
    // The record was remembered before the dialog opened.
    QCOMPARE(f.core().recentEntities.size(), std::size_t(1));
    dialog->reject();
    // "Düzenle" opens the edit dialog and remembers nothing more.
    f.module->table()->runRowMenuEntry(f.core().accounts.get().front(), QStringLiteral("Düzenle"));
    QVERIFY(f.awaitDialog<AccountEditDialog>());
    QCOMPARE(f.core().recentEntities.size(), std::size_t(1));
}

void TestCurrentAccountsModule::balanceTexts()
{
    ModuleFixture f;
    // No balanceSide is given, so the sign decides. The amount is shown without its minus: -250
    // becomes "₺250,00 • Borç".
    Json noSide = accountRow("a1", "Ada", "C-1", -250);
    Json zero = accountRow("a2", "Bora", "C-2", 0);
    // Created without a balance. It must show a dash, unlike the zero balance above, which reads
    // "₺0,00 • Kapalı".
    Json missing = accountRow("a3", "Can", "C-3");
    f.core().accounts.assign({noSide, zero, missing});
    f.open();
    const int balance = f.column(QStringLiteral("balance"));
    // column() gives -1 for a column that is not visible, and the cell checks below would then say
    // nothing about the balance.
    QVERIFY(balance >= 0);
    const SmartTableModel *model = f.module->table()->model();
    QCOMPARE(model->cellText(0, balance), QStringLiteral("₺250,00 • Borç"));
    QCOMPARE(model->cellText(1, balance), QStringLiteral("₺0,00 • Kapalı"));
    QCOMPARE(model->cellText(2, balance), QStringLiteral("—"));
    // The rows follow the controller's list.
    f.core().accounts.assign({zero});
    QCOMPARE(model->shownCount(), 1);
}

void TestCurrentAccountsModule::balanceSortNeedsLedger()
{
    // The update right alone does not unlock sorting by balance. The ledger right is the one left
    // out here.
    ModuleFixture f({kRead, kUpdateRight});
    f.open();
    const SmartTableModel *model = f.module->table()->model();
    // Looks the column up again on every call, because a change of rights may alter the visible
    // columns and make a stored position wrong.
    const auto balanceSortable = [&] { return model->visibleColumn(f.column(QStringLiteral("balance"))).sortable; };
    QVERIFY(!balanceSortable());
    // The rights change while the screen is open, and the column, the sort choices and the create
    // button must follow without reopening it.
    f.grant(kAllAccountRights);
    QVERIFY(balanceSortable());
    QCOMPARE(values(f.module->sortField()).size(), 6);
    QVERIFY(!f.module->createButton()->isHidden());
}

void TestCurrentAccountsModule::emptyWording()
{
    ModuleFixture f;
    f.open();
    // Reads the labels afresh on each call, since the wording changes while the test runs.
    const auto shown = [&] { return labelTexts(f.module->table()->emptyState(), QString()); };
    QVERIFY(shown().contains(QStringLiteral("Cari kartı bulunamadı")));
    // Choosing a type without applying it changes no row, only the wording.
    f.choose(f.module->typeField(), QStringLiteral("PERSONNEL"));
    QVERIFY(shown().contains(QStringLiteral("Filtreye uygun cari bulunamadı")));
    QCOMPARE(f.readsOf(kAccountsRoute), 0);
    // The empty value is the "no type" choice. Going back to it must restore the first wording, so
    // the text follows the current fields and not the fact that they were touched.
    f.choose(f.module->typeField(), QString());
    QVERIFY(shown().contains(QStringLiteral("Cari kartı bulunamadı")));
    // Typed text alone, with no drop-down set and nothing applied, is enough to count as a filter
    // for the wording.
    QTest::keyClicks(f.module->searchField(), QStringLiteral("x"));
    QVERIFY(shown().contains(QStringLiteral("Arama veya filtreleri değiştirerek tekrar deneyin.")));
}

void TestCurrentAccountsModule::filterBreakpoint()
{
    ModuleFixture f;
    f.open();
    auto *card = f.module->findChild<QWidget *>(QStringLiteral("accountFilterCard"));
    QVERIFY(card);
    // The breakpoint itself is the rule's (1179 stacks, 1180 one row); here the card follows
    // the room its window gives.
    f.host.resize(1400, 900);
    QVERIFY(waitUntil([&] { return f.module->filtersInOneRow(); }));
    // The room for the row is the card's width less 32, so one row needs a card at least 1212 wide
    // (1212 - 32 = 1180).
    QVERIFY(card->width() - 32 >= 1180);

    // Narrower, the search and the buttons keep their line and the drop-downs fold under a
    // toggle that counts what they hold.
    f.host.resize(900, 900);
    QPushButton *more = f.module->moreFiltersButton();
    // Layout changes arrive through the event loop after a resize, so the folded state is waited
    // for and not checked at once.
    QVERIFY(waitUntil(
        [&] { return !f.module->filtersInOneRow() && more->isVisible() && !f.module->typeField()->isVisible(); }));
    QVERIFY(f.module->searchField()->isVisible() && f.module->filterButton()->isVisible());
    QCOMPARE(more->text(), QStringLiteral("Diğer Filtreler"));
    // Taken while folded, as the value that the unfolded card's height must exceed.
    const int folded = card->sizeHint().height();
    QTest::mouseClick(more, Qt::LeftButton);
    QVERIFY(waitUntil([&] {
        return f.module->typeField()->isVisible() && f.module->statusField()->isVisible()
               && f.module->sortField()->isVisible();
    }));
    QVERIFY(card->sizeHint().height() > folded);
    f.choose(f.module->statusField(), QStringLiteral("PASSIVE"));
    // One drop-down holds a filter, so the count is 1. The sort field has its default order and
    // does not add to it.
    QCOMPARE(more->text(), QStringLiteral("Diğer Filtreler (1)"));
    QTest::mouseClick(more, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !f.module->statusField()->isVisible(); }));
    QCOMPARE(f.module->filters().status, QStringLiteral("PASSIVE")); // folded, still applied

    // The drop-downs were folded by hand just before. Widening must show them again anyway,
    // because the toggle that could unfold them disappears.
    f.host.resize(1400, 900);
    QVERIFY(waitUntil(
        [&] { return f.module->filtersInOneRow() && !more->isVisible() && f.module->typeField()->isVisible(); }));
    QVERIFY(f.module->statusField()->isVisible() && f.module->sortField()->isVisible());
}

void TestCurrentAccountsModule::screenshot_data()
{
    QTest::addColumn<bool>("filtering");
    QTest::newRow("list") << false;
    QTest::newRow("filtering") << true;
}

void TestCurrentAccountsModule::screenshot()
{
    QFETCH(bool, filtering);
    ModuleFixture f;
    // The balance is passed as text here and as a number for the other accounts, so the picture
    // covers both forms.
    Json supplier = accountRow("a2", "Bora Gıda Tedarik A.Ş.", "TD-0007", "-250", "SUPPLIER");
    supplier["identifierNumber"] = "4820012345";
    supplier["telephone"] = "0216 555 44 33";
    Json customer = accountRow("a1", "Ada Teknoloji Ltd. Şti.", "CR-0001", 15250.75);
    // This row states its side explicitly, while the supplier above leaves it to the sign of its
    // balance.
    customer["balanceSide"] = "RECEIVABLE";
    customer["email"] = "muhasebe@adatek.com.tr";
    customer["taxNumber"] = "1234567890";
    Json passive = accountRow("a3", "Can Yılmaz", "PR-0003", 0, "PERSONNEL");
    passive["status"] = "PASSIVE";
    passive["phone"] = "0532 111 22 33";
    Json euro = accountRow("a4", "Delta Export GmbH", "CR-0042", 980, "BOTH");
    euro["currencyCode"] = "EUR";
    // The last account has no balance, so the list also shows the dash.
    f.core().accounts.assign({customer, supplier, passive, euro, accountRow("a5", "Ege Lojistik", "TD-0011")});
    // Done before open(), which gives the screen the host's size at that moment.
    f.host.resize(1360, 860);
    f.open();
    if (filtering) {
        // The button while a reload runs: spinner and text side by side.
        ScriptedAnswer held = envelopeOk(Json{{"items", Json::array()}});
        held.holdTag = QStringLiteral("shot");
        f.server.clearRoutes();
        f.server.on("GET", apiRoute(kAccountsRoute), held);
        QTest::mouseClick(f.module->filterButton(), Qt::LeftButton);
        // The picture is taken only after the request is being held, so the button is sure to be
        // in its running state.
        QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("shot")) == 1; }));
    }
    QVERIFY(shootInBothThemes(&f.host, filtering ? QStringLiteral("accounts-filtering") : QStringLiteral("accounts")));
    // The held answer is released before the test ends, so the reload finishes while the fixture
    // still exists.
    if (filtering) {
        f.server.releaseAll();
        QVERIFY(waitUntil([&] { return !f.module->filtering(); }));
    }
}

KORVANE_TEST_MAIN(TestCurrentAccountsModule)

} // namespace tst_currentaccountsmodule
#include "tst_currentaccountsmodule.moc"
