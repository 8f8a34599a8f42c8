// The data table on screen: keyboard and mouse opening, the context menu, density, column
// layout per table key, quick filters, heights, the toolbar breakpoint and how it looks.
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/smartTableDialogs.h"
#include "components/panelComponent/widgets/smartTableView.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/rules/tablePreferenceStore.h"
#include "components/snackBarComponent/snackBar.h"

#include "cli/panelCli/panelTablePreferences.h"
#include "cli/panelCli/panelTestSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "support/testEntry.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tst_smartdatatable {

using namespace korvane;
using namespace korvane::test;

namespace {

// The six columns ask for 890 px together. Tests reach them by position (name 0, code 1, city 2,
// status 3, balance 4, updatedAt 5), so a new or moved column changes what those tests touch.
std::vector<SmartTableColumn> accountColumns()
{
    std::vector<SmartTableColumn> columns;
    columns.push_back(smartTextColumn(QStringLiteral("name"), QStringLiteral("Unvan"), 230, {QStringLiteral("name")}));
    columns.push_back(smartTextColumn(QStringLiteral("code"), QStringLiteral("Kod"), 110, {QStringLiteral("code")}));
    SmartTableColumn city =
        smartTextColumn(QStringLiteral("city"), QStringLiteral("Şehir"), 130, {QStringLiteral("city")});
    // City and status are the two filterable columns, and the quick filter dialog is expected to
    // show one chooser for each.
    city.filterable = true;
    columns.push_back(city);
    SmartTableColumn status =
        smartStatusColumn(QStringLiteral("status"), QStringLiteral("Durum"), 120, {QStringLiteral("status")});
    status.filterable = true;
    columns.push_back(status);
    columns.push_back(
        smartMoneyColumn(QStringLiteral("balance"), QStringLiteral("Bakiye"), 150, {QStringLiteral("balance")}));
    columns.push_back(
        smartDateColumn(QStringLiteral("updatedAt"), QStringLiteral("Güncelleme"), 150, {QStringLiteral("updatedAt")}));
    return columns;
}

// Builds rows that repeat their name, city and status every five. Many tests count on these
// values, so a change here shifts the expected counts, orders and amounts below.
std::vector<Json> accountRows(int count = 4)
{
    // The Turkish letters matter: the search test finds the first name by typing "sirket", and the
    // sort test expects Ç ahead of D.
    const char *const names[] = {"ŞİRKET A.Ş.", "Işık Elektrik Ltd", "Çağrı Ticaret", "Deniz Gıda San.",
                                 "Yıldız Mobilya"};
    // Ankara stands twice in the first five, so filtering by it leaves two rows and the list of
    // choices has to drop a duplicate.
    const char *const cities[] = {"İstanbul", "Ankara", "İzmir", "Ankara", "Bursa"};
    const char *const statuses[] = {"ACTIVE", "PASSIVE", "ACTIVE", "ARCHIVED", "ACTIVE"};
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i) {
        Json row = Json::object();
        row["id"] = i + 1;
        row["name"] = names[i % 5];
        // Pads the number to three digits with zeros: the second row gets "C-002".
        row["code"] = toStd(QStringLiteral("C-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        row["city"] = cities[i % 5];
        row["status"] = statuses[i % 5];
        // Signs alternate while the amounts grow: 1250.5, -1560.5, 1870.5, -2180.5, 2490.5. The
        // sign decides whether a row offers the reminder, and the spread gives sorting one clear
        // first row in each direction.
        row["balance"] = (i % 2 ? -1 : 1) * (1250.5 + i * 310);
        row["updatedAt"] = "2026-01-14T09:30:00Z";
        rows.push_back(std::move(row));
    }
    return rows;
}

QString nameOf(const Json &row) { return toQString(jsonText(jsonMember(row, "name"))); }

// A shown window with one table in it, recording what gets opened and reminded. The callbacks hold
// a pointer to the fixture, so it has to stay where it was built.
struct TableFixture
{
    explicit TableFixture(bool openable = true, int rows = 4, QString key = QStringLiteral("accounts"),
                          TablePreferenceStore *store = nullptr)
    {
        // With the 20 px margins on both sides the table gets 1060 px, more than its columns ask
        // for.
        window.resize(1100, 820);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        SmartDataTableOptions options;
        options.tableKey = std::move(key);
        options.rows = accountRows(rows);
        options.columns = accountColumns();
        options.searchHint = QStringLiteral("Cari tablosunda hızlı ara...");
        options.emptyTitle = QStringLiteral("Cari bulunamadı");
        options.emptyMessage = QStringLiteral("Arama veya filtreyi değiştirin.");
        options.lockedColumnKey = QStringLiteral("name");
        // Leaving onOpen unset is what makes a table without opening: its rows then take no focus
        // and the menu has no open entry.
        if (openable)
            options.onOpen = [this](const Json &row) { opened.append(nameOf(row)); };
        SmartTableAction remind;
        remind.label = QStringLiteral("Hatırlat");
        // The row is taken by value, so the coroutine keeps its own copy for as long as it runs.
        remind.onSelected = [this](Json row) -> QCoro::Task<void> {
            reminded.append(nameOf(row));
            co_return;
        };
        // Only accounts that owe something get a reminder.
        remind.visible = [](const Json &row) -> std::optional<bool> {
            // A balance of 1250.5 shows the entry on the first row, and -1560.5 keeps it off the
            // second.
            return jsonMember(row, "balance").get<double>() > 0;
        };
        options.actions.push_back(remind);
        // A store passed in lets several tables share one layout and density. Otherwise each
        // fixture starts with an empty store of its own.
        options.preferences = store ? store : &memory;
        table = new SmartDataTable(std::move(options));
        layout->addWidget(table);
        // Takes the spare height, so the table keeps the height it works out for itself, which the
        // height tests measure.
        layout->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The position counts rows as shown, after sorting and filtering, and the section counts
    // visible columns. The point is in viewport coordinates, so events that use it go to the
    // viewport and not to the view.
    QPoint rowCenter(int position, int section = 0) const
    {
        return table->view()->visualRect(table->model()->index(position, section)).center();
    }

    // Declared before the window, so it is destroyed after it: the table holds a pointer to this
    // store until it goes.
    MemoryTablePreferences memory;
    QWidget window;
    SmartDataTable *table = nullptr;
    QStringList opened;
    QStringList reminded;
};

// Null when no popup is open, or when the open one is not a menu.
QMenu *activeMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

// Lists every action in order, separators included, so comparing the whole list also catches an
// extra or misplaced entry.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

// Matches the full text and returns the first hit, or null when the menu has no such entry.
QAction *menuAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// init runs before and cleanup after every test and every data row. The tests act through the
// view, its menus and its dialogs, then read the result from the model, the preference store or
// the fixture's lists. Checks on layout that settles after an event use the QTRY forms, which keep
// the event loop running until they hold or time out.
class TestSmartDataTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void enterAndSpaceOpenTheFocusedRow();
    void amountColumnsWidenToTheirLongestFigure();
    void narrowRoomKeepsFiguresAndStatusesInSight_data();
    void narrowRoomKeepsFiguresAndStatusesInSight();
    void lesserColumnsFoldIntoTheRowsTooltip();
    void clickOpensARow();
    void withoutOpenRowsTakeNoFocusAndMenuHasNoOpen();
    void headerClickSorts();
    void searchFieldFiltersAndClears();
    void contextMenuCopiesTheRow();
    void rowActionsFollowTheirVisibility();
    void compactDensityGivesSmallerRows();
    void heights_data();
    void heights();
    void quickFilterDialogAppliesOnlyOnApply();
    void filterChipRemovesItsFilter();
    void columnLayoutIsStoredPerTableKey();
    void lockedColumnCannotBeUnticked();
    void layoutSurvivesThroughTheWorkspaceController();
    void toolbarBreaksAt650();
    void screenshot_data();
    void screenshot();
};

// Set anew each time because the theme belongs to the whole application, and the screenshot test
// leaves the dark one behind.
void TestSmartDataTable::init() { applyTheme(*qApp, themeFor(false)); }

// Open windows and the controller registry are shared by the whole process, so without this a test
// could start with what an earlier one left behind.
void TestSmartDataTable::cleanup()
{
    QApplication::closeAllWindows();
    ControllerRegistry::instance().clear();
}

// An amount is never cut: its column takes the longest figure shown, the names keep their width.
void TestSmartDataTable::amountColumnsWidenToTheirLongestFigure()
{
    TableFixture f;
    SmartTableView *view = f.table->view();
    // Widths are asked by position among the visible columns, so the position is looked up by key.
    const int balance = int(f.table->model()->visibleColumnKeys().indexOf(QStringLiteral("balance")));
    const int name = int(f.table->model()->visibleColumnKeys().indexOf(QStringLiteral("name")));
    QCOMPARE(view->columnWidth(balance), 150); // every figure fits the column's own width

    std::vector<Json> rows = accountRows();
    // One figure too long for 150 px and one very long name: the first has to widen its column,
    // the second must not take that room away.
    rows[1]["balance"] = 9876543210.99;
    rows[2]["name"] = "Çok Uzun Ünvanlı Anadolu Yapı Malzemeleri Sanayi ve Ticaret Anonim Şirketi";
    f.table->setRows(rows);
    QTRY_VERIFY(view->columnWidth(balance) > 150);
    QFont font = view->font();
    // The view gives its font size in pixels and QFont wants points, which are three quarters of a
    // pixel at 96 dots per inch: 12 px make 9 pt.
    font.setPointSizeF(view->cellFontPx() * 0.75);
    // Nothing is sorted here, so the shown row 1 is the row changed above.
    const QString longest = f.table->model()->cellText(1, balance);
    QVERIFY2(longest.contains(QStringLiteral("9.876.543.210,99")), qPrintable(longest));
    // The column has to leave at least 20 px beyond the bare width of the text.
    QVERIFY(view->columnWidth(balance) >= QFontMetrics(font).horizontalAdvance(longest) + 20);
    QVERIFY(view->columnWidth(name) >= 230); // the long name is not what widens: it takes only room over
    // The content is 20 px wider than its sections together. That is the extra room the last
    // column carries on top of its own width.
    QCOMPARE(view->contentWidth() - 20, [&] {
        int sum = 0;
        for (int section = 0; section < f.table->model()->columnCount(); ++section)
            sum += view->sectionWidth(section);
        return sum;
    }());
}

void TestSmartDataTable::narrowRoomKeepsFiguresAndStatusesInSight_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("names"); // how the name column fares: "asked", "gives way", "least"
    QTest::addColumn<bool>("scrolls");
    // The columns ask for 890 px plus 20 after the last. A window of 1100 has up to 1060 for them,
    // while 900 has at most 860 and falls some 50 short.
    QTest::newRow("room enough: every column as asked") << 1100 << "asked" << false;
    QTest::newRow("a laptop's room: the texts give way") << 900 << "gives way" << false;
    // At most 520 px are left here. Status, balance and date take 120 + 150 + 170 = 440 of them,
    // which leaves 80 at best for three text columns.
    QTest::newRow("less than the texts' least: it scrolls") << 560 << "least" << true;
}

// Where the card is narrower than the columns, the names and codes give way and the status, the
// balance and the date keep their width, so they are seen without scrolling sideways.
void TestSmartDataTable::narrowRoomKeepsFiguresAndStatusesInSight()
{
    QFETCH(int, windowWidth);
    QFETCH(QString, names);
    QFETCH(bool, scrolls);
    TableFixture f;
    SmartTableView *view = f.table->view();
    f.window.resize(windowWidth, 820);
    const QStringList keys = f.table->model()->visibleColumnKeys();
    const auto width = [&](const char *key) { return view->columnWidth(int(keys.indexOf(QLatin1String(key)))); };
    // Resizing lays the columns out later, so this waits for the scroll range to settle. The
    // widths below are read after it.
    QTRY_COMPARE(view->horizontalScrollBar()->maximum() > 0, scrolls);
    QCOMPARE(width("status"), 120);
    QCOMPARE(width("balance"), 150);
    QCOMPARE(width("updatedAt"), 150 + 20); // the last column carries the breathing room
    // With room over the texts take it; short of room the name keeps a readable width (200)
    // while the lesser texts give way, and gives way itself only where nothing else can.
    if (names == u"asked")
        QVERIFY2(width("name") >= 230, qPrintable(QString::number(width("name"))));
    else if (names == u"least")
        QCOMPARE(width("name"), SmartTableView::kTextMinimumWidth);
    else
        QVERIFY2(width("name") < 230 && width("name") > SmartTableView::kTextMinimumWidth,
                 qPrintable(QString::number(width("name"))));
    // The name gives way below its readable width only once the lesser texts are at their least.
    if (width("name") < 200)
        QVERIFY(width("code") == SmartTableView::kTextMinimumWidth
                && width("city") == SmartTableView::kTextMinimumWidth);
    QVERIFY(width("code") >= SmartTableView::kTextMinimumWidth && width("city") >= SmartTableView::kTextMinimumWidth);
    if (!scrolls) {
        // Without scrolling, the right edge of the last column has to lie inside the viewport.
        const QHeaderView *header = view->horizontalHeader();
        QVERIFY(header->sectionPosition(header->count() - 1) + header->sectionSize(header->count() - 1)
                <= view->viewport()->width());
    }
    QVERIFY(test::saveTestPicture(f.table, QStringLiteral("fitted-%1").arg(windowWidth)));
}

// Where even the texts' least widths overrun the card, the columns a screen lets fold leave the
// view, the city first, and their texts show in the row's tooltip; with room again they return.
void TestSmartDataTable::lesserColumnsFoldIntoTheRowsTooltip()
{
    TableFixture f;
    std::vector<SmartTableColumn> columns = accountColumns();
    // The lower rank folds first, so the city goes before the code. Columns left without a rank,
    // such as the status, are expected to stay.
    columns[1].foldRank = 2; // code
    columns[2].foldRank = 1; // city
    f.table->model()->setColumns(columns);
    SmartTableView *view = f.table->view();
    const QStringList keys = f.table->model()->visibleColumnKeys();
    const int city = int(keys.indexOf(QStringLiteral("city")));
    const int status = int(keys.indexOf(QStringLiteral("status")));
    QVERIFY(!view->isFolded(city));
    // With nothing folded the tooltip is just the cell's own text. Both this and the last check of
    // the test compare the whole string, so a leftover line would show.
    QCOMPARE(view->cellTip(0, 0), QStringLiteral("ŞİRKET A.Ş."));

    f.window.resize(640, 820);
    // Folding happens after the resize has been laid out, hence the wait.
    QTRY_VERIFY(view->isFolded(city));
    QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!view->isFolded(status));
    const QHeaderView *header = view->horizontalHeader();
    QVERIFY(header->sectionPosition(status) + header->sectionSize(status) <= view->viewport()->width());
    QCOMPARE(view->columnWidth(status), 120);
    // Each folded column adds a line with its title and its value, below the text of the cell.
    QVERIFY2(view->cellTip(0, 0).contains(QStringLiteral("\nŞehir: İstanbul")), qPrintable(view->cellTip(0, 0)));
    QVERIFY(test::saveTestPicture(f.table, QStringLiteral("folded-640")));

    f.window.resize(1100, 820);
    QTRY_VERIFY(!view->isFolded(city));
    QVERIFY(!view->isFolded(int(keys.indexOf(QStringLiteral("code")))));
    QCOMPARE(view->cellTip(0, 0), QStringLiteral("ŞİRKET A.Ş."));
}

void TestSmartDataTable::enterAndSpaceOpenTheFocusedRow()
{
    TableFixture f;
    SmartTableView *view = f.table->view();
    QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(view->currentIndex().row(), 0); // focusing the table focuses its first row
    // One step down from the first row, so Return has to open the second.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(f.opened, QStringList{QStringLiteral("Işık Elektrik Ltd")});
    QTest::keyClick(view, Qt::Key_Down);
    // Space and the keypad's Enter both open the row and neither moves the current one, so the
    // same name is expected twice.
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Enter);
    QCOMPARE(f.opened, (QStringList{QStringLiteral("Işık Elektrik Ltd"), QStringLiteral("Çağrı Ticaret"),
                                    QStringLiteral("Çağrı Ticaret")}));
    // The open follows the shown order, not the owner's.
    f.table->model()->setSort(QStringLiteral("name"), true);
    // Ctrl+Home goes to the first row as shown. Sorted by name in Turkish order that is "Çağrı
    // Ticaret"; by bare character codes "Deniz Gıda San." would come first.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(f.opened.last(), QStringLiteral("Çağrı Ticaret"));
}

void TestSmartDataTable::clickOpensARow()
{
    TableFixture f;
    // The click lands in the city column, so a row opens from a cell other than its name too.
    QTest::mouseClick(f.table->view()->viewport(), Qt::LeftButton, {}, f.rowCenter(3, 2));
    QCOMPARE(f.opened, QStringList{QStringLiteral("Deniz Gıda San.")});
}

void TestSmartDataTable::withoutOpenRowsTakeNoFocusAndMenuHasNoOpen()
{
    TableFixture f(false);
    SmartTableView *view = f.table->view();
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, f.rowCenter(1));
    // The key is sent straight to the view even though it takes no focus, so this shows that the
    // key itself does nothing here.
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(f.opened.isEmpty());
    // The copy entry goes by a fixed id and an action by its label. These are the names
    // runRowMenuEntry is called with.
    QCOMPARE(f.table->rowMenuEntries(f.table->model()->shownRow(0)),
             (QStringList{QStringLiteral("__copy"), QStringLiteral("Hatırlat")}));
    // Returns with the menu still open, so the test can read it and must close it itself. The
    // first row's positive balance brings the reminder in.
    QMenu *menu = f.table->openRowMenu(0, view->viewport()->mapToGlobal(f.rowCenter(0)));
    QCOMPARE(menuTexts(menu), (QStringList{QStringLiteral("Satırı Kopyala"), QStringLiteral("Hatırlat")}));
    menu->close();
}

void TestSmartDataTable::headerClickSorts()
{
    TableFixture f;
    QHeaderView *header = f.table->view()->horizontalHeader();
    const int balance = f.table->model()->visibleColumnKeys().indexOf(QStringLiteral("balance"));
    // Aims 20 px into the section, away from its edges, where a header takes the mouse for
    // resizing.
    const QPoint onBalance(header->sectionViewportPosition(balance) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onBalance);
    QCOMPARE(f.table->model()->sortKey(), QStringLiteral("balance"));
    QVERIFY(f.table->model()->sortAscending());
    // Ascending puts the most negative amount first, the -2180.5 of the fourth row. The second
    // click turns the order round and the 1870.5 of the third row leads.
    QCOMPARE(f.table->model()->cellText(0, balance), QStringLiteral("-₺2.180,50"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onBalance);
    QVERIFY(!f.table->model()->sortAscending());
    QCOMPARE(f.table->model()->cellText(0, balance), QStringLiteral("₺1.870,50"));
}

void TestSmartDataTable::searchFieldFiltersAndClears()
{
    TableFixture f;
    QLineEdit *search = f.table->searchField();
    QCOMPARE(search->placeholderText(), QStringLiteral("Cari tablosunda hızlı ara..."));
    QVERIFY(!f.table->clearSearchAction()->isVisible());
    // Plain small letters find "ŞİRKET A.Ş.", so the search evens out both case and the Turkish
    // letters.
    QTest::keyClicks(search, QStringLiteral("sirket"));
    QCOMPARE(f.table->model()->shownCount(), 1);
    QCOMPARE(f.table->countLabel()->text(), QStringLiteral("1 kayıt"));
    QCOMPARE(f.table->countLabel()->accessibleName(), QStringLiteral("1 kayıt gösteriliyor"));
    QVERIFY(f.table->clearSearchAction()->isVisible());
    QCOMPARE(f.table->clearSearchAction()->toolTip(), QStringLiteral("Aramayı temizle"));
    // Clearing through the action inside the field has to empty the text and bring all rows back
    // in one go.
    f.table->clearSearchAction()->trigger();
    QVERIFY(search->text().isEmpty());
    QCOMPARE(f.table->countLabel()->text(), QStringLiteral("4 kayıt"));
}

void TestSmartDataTable::contextMenuCopiesTheRow()
{
    TableFixture f;
    // Emptied first, so the text checked below can come from this copy alone.
    QGuiApplication::clipboard()->clear();
    // Hide one column: the copy takes the visible ones, in display order.
    awaitTask(f.memory.saveTablePreference(QStringLiteral("accounts"), {QStringLiteral("updatedAt")},
                                           {QStringLiteral("code"), QStringLiteral("name")}));
    QWidget *viewport = f.table->view()->viewport();
    const QPoint at = f.rowCenter(1);
    // The event carries the point twice: within the viewport, to find the row, and on the screen,
    // to place the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTRY_VERIFY(activeMenu());
    QMenu *menu = activeMenu();
    // The second row owes nothing: no reminder for it.
    QCOMPARE(menuTexts(menu), (QStringList{QStringLiteral("Aç"), QStringLiteral("Satırı Kopyala")}));
    menuAction(menu, QStringLiteral("Satırı Kopyala"))->trigger();
    // The stored order names just code and name, and the other columns follow in their own order.
    // The hidden date is missing, and status and amount are copied as the table shows them, not as
    // stored.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Kod: C-002\nUnvan: Işık Elektrik Ltd\nŞehir: Ankara\nDurum: Pasif\nBakiye: -₺1.560,50"));
    // The message is looked up through the table, the widget the copy was made from.
    SnackBar *bar = SnackBar::current(f.table);
    QVERIFY(bar);
    QCOMPARE(bar->message(), QStringLiteral("Satır panoya kopyalandı."));
    QVERIFY(bar->title().isEmpty());
    menu->close();
}

void TestSmartDataTable::rowActionsFollowTheirVisibility()
{
    TableFixture f;
    const QPoint global = f.table->view()->viewport()->mapToGlobal(f.rowCenter(0));
    QMenu *menu = f.table->openRowMenu(0, global);
    QCOMPARE(menuTexts(menu),
             (QStringList{QStringLiteral("Aç"), QStringLiteral("Satırı Kopyala"), QStringLiteral("Hatırlat")}));
    menuAction(menu, QStringLiteral("Hatırlat"))->trigger();
    QCOMPARE(f.reminded, QStringList{QStringLiteral("ŞİRKET A.Ş.")});
    menuAction(menu, QStringLiteral("Aç"))->trigger();
    QCOMPARE(f.opened, QStringList{QStringLiteral("ŞİRKET A.Ş.")});
    menu->close();
    // An action the row does not offer does nothing even when asked for by name.
    f.table->runRowMenuEntry(f.table->model()->shownRow(1), QStringLiteral("Hatırlat"));
    // Still the one reminder from the first row: visibility is checked again when the entry runs,
    // not just when the menu is built.
    QCOMPARE(f.reminded.size(), 1);
}

void TestSmartDataTable::compactDensityGivesSmallerRows()
{
    TableFixture f;
    SmartTableView *view = f.table->view();
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 58);
    QCOMPARE(view->horizontalHeader()->height(), 52);
    QMenu *menu = f.table->viewMenu();
    QCOMPARE(f.table->viewButton()->text(), QStringLiteral("Diğer"));
    QCOMPARE(f.table->viewButton()->toolTip(), QStringLiteral("Görünüm ayarları"));
    // Sent by hand so that the menu brings its entries up to date without being opened.
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menuTexts(menu), (QStringList{QStringLiteral("Kompakt görünüm"), QStringLiteral("Sütunları seç")}));
    menuAction(menu, QStringLiteral("Kompakt görünüm"))->trigger();
    // The choice goes into the preference store first of all, which is how other tables come to
    // know of it.
    QCOMPARE(f.memory.workspaceDensity(), QStringLiteral("compact"));
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 46);
    QCOMPARE(view->horizontalHeader()->height(), 46);
    QCOMPARE(view->cellFontPx(), 12.0);
    QCOMPARE(view->rowHeight(0), 46);
    // Asked to refresh again, the menu now offers the way back under the other label.
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("Rahat görünüm"));
    // Another table of the workspace follows the shared density.
    TableFixture other(true, 2, QStringLiteral("products"), &f.memory);
    // This table was built after the switch and reads the density from the shared store.
    QCOMPARE(other.table->view()->verticalHeader()->defaultSectionSize(), 46);
    // The menu belongs to the first table. The second one has its rows grow to 58 px without being
    // touched, so it follows changes while it is open.
    menuAction(menu, QStringLiteral("Rahat görünüm"))->trigger();
    QCOMPARE(other.table->view()->rowHeight(0), 58);
}

void TestSmartDataTable::heights_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("area");
    // Header and rows would need 52 + 100 * 58 = 5852 px, so the area stops at its upper limit of
    // 560.
    QTest::newRow("a hundred rows") << 100 << 560;
    // 52 + 58 = 110 px would do, but the area does not go below 150.
    QTest::newRow("one row") << 1 << 150;
    // Between the two limits the area is exactly the header and its rows: 342 px.
    QTest::newRow("five rows") << 5 << 52 + 5 * 58;
    // 0 stands for no table at all: the test takes it as the sign to expect the empty state.
    QTest::newRow("no rows") << 0 << 0;
}

void TestSmartDataTable::heights()
{
    QFETCH(int, rows);
    QFETCH(int, area);
    TableFixture f(true, rows);
    SmartTableView *view = f.table->view();
    if (area == 0) {
        QVERIFY(f.table->emptyState()->isVisible());
        QVERIFY(!view->isVisible());
        return;
    }
    QVERIFY(!f.table->emptyState()->isVisible());
    QCOMPARE(f.table->tableAreaHeight(), area);
    // The header and the rows get the area, with room under it for the sideways scroll bar,
    // which shows only when the columns overrun the width.
    QCOMPARE(view->height() - view->horizontalScrollBar()->sizeHint().height(), area);
    QCOMPARE(view->horizontalScrollBar()->isVisible(), view->horizontalScrollBar()->maximum() > 0);
    // The rows scroll once they outgrow the 560 px limit: nine rows would need 574 and eight just
    // 516.
    QCOMPARE(view->verticalScrollBar()->isVisible(), 52 + rows * 58 > 560);
    // A search without hits shows the empty state in its place, with the owner's texts.
    QTest::keyClicks(f.table->searchField(), QStringLiteral("boyle-bir-kayit-yok"));
    QVERIFY(f.table->emptyState()->isVisible());
    // New texts have to reach the empty state while it is on show, without another search.
    f.table->setEmptyTexts(QStringLiteral("Eşleşen cari yok"), QStringLiteral("Filtreleri temizleyin."));
    QVERIFY(f.table->emptyState()->isVisible());
    QStringList texts;
    for (const QLabel *label : f.table->emptyState()->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("Eşleşen cari yok")));
    QVERIFY(!view->isVisible());
    // The hint stays when the rows give way to the empty state.
    QVERIFY(f.table->hintLabel()->isVisible());
}

void TestSmartDataTable::quickFilterDialogAppliesOnlyOnApply()
{
    // Five rows bring in Bursa, so all four cities appear among the choices.
    TableFixture f(true, 5);
    QVERIFY(f.table->filterButton());
    QVERIFY(!f.table->filterDotShown());
    // The dialog is handed back open and without blocking, so the test can work its controls
    // directly.
    auto *dialog = qobject_cast<SmartQuickFilterDialog *>(f.table->openQuickFilterDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Hızlı Filtreler"));
    QCOMPARE(dialog->choosers().size(), std::size_t(2));
    QComboBox *city = dialog->choosers().at(QStringLiteral("city"));
    QStringList choices;
    for (int i = 0; i < city->count(); ++i)
        choices.append(city->itemText(i));
    // The entry for all values comes first, then each city once in Turkish order.
    QCOMPARE(choices, (QStringList{QStringLiteral("Tümü"), QStringLiteral("Ankara"), QStringLiteral("Bursa"),
                                   QStringLiteral("İstanbul"), QStringLiteral("İzmir")}));
    city->setCurrentIndex(city->findText(QStringLiteral("Ankara")));
    QCOMPARE(f.table->model()->shownCount(), 5); // nothing until "Uygula"
    // Clearing sets the choosers back to their first entry but neither applies that nor closes the
    // dialog.
    dialog->clearButton()->click();
    QCOMPARE(city->currentIndex(), 0);
    QVERIFY(dialog->isVisible());
    city->setCurrentIndex(city->findText(QStringLiteral("Ankara")));
    dialog->applyButton()->click();
    // Rows two and four are in Ankara.
    QCOMPARE(f.table->model()->shownCount(), 2);
    QVERIFY(f.table->filterDotShown());

    // Reopened, it starts from the applied filter; dismissed, it keeps it.
    dialog = qobject_cast<SmartQuickFilterDialog *>(f.table->openQuickFilterDialog());
    QCOMPARE(dialog->choosers().at(QStringLiteral("city"))->currentText(), QStringLiteral("Ankara"));
    // The choice is changed and then dismissed, so the two shown rows prove that the change was
    // dropped.
    dialog->choosers().at(QStringLiteral("city"))->setCurrentIndex(0);
    dialog->reject();
    QCOMPARE(f.table->model()->shownCount(), 2);
}

void TestSmartDataTable::filterChipRemovesItsFilter()
{
    TableFixture f(true, 5);
    // Filters hold the text as shown, "Aktif", and not the stored "ACTIVE". Rows one, three and
    // five match.
    f.table->model()->setQuickFilters({{QStringLiteral("status"), QStringLiteral("Aktif")}});
    QCOMPARE(f.table->model()->shownCount(), 3);
    QVERIFY(f.table->filterChips()->isVisible());
    const auto labels = f.table->filterChips()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("Durum: Aktif"));
    // Hidden, the column still filters and keeps its chip.
    awaitTask(f.memory.saveTablePreference(QStringLiteral("accounts"), {QStringLiteral("status")}, {}));
    // The filter works on the column whether or not it is in view.
    QCOMPARE(f.table->model()->shownCount(), 3);
    QVERIFY(f.table->filterChips()->isVisible());
    auto *remove = f.table->filterChips()->findChild<QToolButton *>();
    QCOMPARE(remove->toolTip(), QStringLiteral("Filtreyi kaldır"));
    remove->click();
    QCOMPARE(f.table->model()->shownCount(), 5);
    // The strip of chips may go a moment after the filter itself, so this waits while the count
    // above does not.
    QTRY_VERIFY(!f.table->filterChips()->isVisible());
    QVERIFY(!f.table->filterDotShown());
}

void TestSmartDataTable::columnLayoutIsStoredPerTableKey()
{
    TableFixture f;
    auto *dialog = qobject_cast<SmartColumnLayoutDialog *>(f.table->openColumnLayoutDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tablo Düzeni"));
    SmartColumnList *list = dialog->list();
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->item(2)->data(SmartColumnList::IdentifierRole).toString(),
             QStringLiteral("smart-table-column-city"));
    // A line moves only by its handle.
    const QRect line = list->visualItemRect(list->item(3));
    // Press and release away from the handle count as a click, which unticks "Durum". That is why
    // a second click follows, and why the item is checked for its tick further down.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, line.center());
    QVERIFY(!list->dragEnabled());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center()); // ticks it back
    // Pressing the handle is what switches dragging on for the list. The release must leave the
    // tick alone.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->handleRect(line).center());
    QVERIFY(list->dragEnabled());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->handleRect(line).center());
    QCOMPARE(list->item(3)->checkState(), Qt::Checked);
    // Untick "Kod" by a click on its line, drop "Şehir" on top as a drag would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    // The item is taken out before it is put back in, so position 2 still means the city, and its
    // tick moves along with it.
    list->insertItem(0, list->takeItem(2));
    dialog->saveButton()->click();
    QTRY_VERIFY(!dialog->isVisible());

    const QStringList order = {QStringLiteral("city"),   QStringLiteral("name"),    QStringLiteral("code"),
                               QStringLiteral("status"), QStringLiteral("balance"), QStringLiteral("updatedAt")};
    // The stored order names all six columns, the hidden one too, so "code" returns to its old
    // place when it is shown again.
    QCOMPARE_JSON(f.memory.tablePreference(QStringLiteral("accounts")),
                  (Json{{"order", {"city", "name", "code", "status", "balance", "updatedAt"}}, {"hidden", {"code"}}}));
    QCOMPARE(f.table->model()->visibleColumnKeys(),
             (QStringList{QStringLiteral("city"), QStringLiteral("name"), QStringLiteral("status"),
                          QStringLiteral("balance"), QStringLiteral("updatedAt")}));
    // A hidden column is gone from the header altogether, so positions in the view count the
    // visible ones.
    QCOMPARE(f.table->view()->horizontalHeader()->count(), 5);

    // Another table of the same key starts with it; another key does not.
    TableFixture same(true, 2, QStringLiteral("accounts"), &f.memory);
    QCOMPARE(same.table->model()->visibleColumnKeys(), f.table->model()->visibleColumnKeys());
    TableFixture products(true, 2, QStringLiteral("products"), &f.memory);
    QCOMPARE(products.table->model()->visibleColumnKeys().size(), 6);

    dialog = qobject_cast<SmartColumnLayoutDialog *>(f.table->openColumnLayoutDialog());
    // A reopened dialog starts from the stored layout, with the hidden column still in its place
    // in the order.
    QCOMPARE(dialog->workingOrder(), order);
    QCOMPARE(dialog->workingHidden(), QStringList{QStringLiteral("code")});
    // Resetting saves and closes at once. The stored layout becomes an empty object rather than a
    // written-out default.
    dialog->resetButton()->click();
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE_JSON(f.memory.tablePreference(QStringLiteral("accounts")), Json::object());
    QCOMPARE(f.table->model()->visibleColumnKeys().first(), QStringLiteral("name"));
    QCOMPARE(f.table->model()->visibleColumnKeys().size(), 6);
    // The second table gets its six columns back without being touched: tables of one key follow
    // the store while they are open.
    QCOMPARE(same.table->model()->visibleColumnKeys().size(), 6);
}

void TestSmartDataTable::lockedColumnCannotBeUnticked()
{
    TableFixture f;
    // Even a stored layout that hides it shows it.
    awaitTask(f.memory.saveTablePreference(QStringLiteral("accounts"), {QStringLiteral("name")}, {}));
    QVERIFY(f.table->model()->visibleColumnKeys().contains(QStringLiteral("name")));
    auto *dialog = qobject_cast<SmartColumnLayoutDialog *>(f.table->openColumnLayoutDialog());
    SmartColumnList *list = dialog->list();
    QListWidgetItem *locked = list->item(0);
    QCOMPARE(locked->data(SmartColumnList::KeyRole).toString(), QStringLiteral("name"));
    QCOMPARE(locked->checkState(), Qt::Checked);
    // The item cannot be ticked through Qt's own flag. The click below checks the list's own
    // handling, which turns a click on a line into a tick.
    QVERIFY(!(locked->flags() & Qt::ItemIsUserCheckable));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(locked).center());
    QCOMPARE(locked->checkState(), Qt::Checked);
    QVERIFY(dialog->workingHidden().isEmpty());
    dialog->reject();
}

// With the workspace controller's preferences installed as the default store (as the workspace
// page does), the layout goes into its productivity preferences, and a controller of the next
// session reads it back.
void TestSmartDataTable::layoutSurvivesThroughTheWorkspaceController()
{
    PanelFixture panel;
    // The user's id becomes part of the storage key read further down, so it has to be set before
    // anything is saved.
    panel.panel->core().profile.set(Json{{"user", {{"id", "u1"}}}});
    PanelTablePreferences workspacePreferences(panel.panel->core());
    TablePreferenceStore::setDefaultStore(&workspacePreferences);
    {
        // No store is given in these options, so the table falls back to the default one set
        // above.
        SmartDataTableOptions options;
        options.tableKey = QStringLiteral("accounts");
        options.columns = accountColumns();
        options.rows = accountRows();
        SmartDataTable table(std::move(options));
        table.show();
        auto *dialog = qobject_cast<SmartColumnLayoutDialog *>(table.openColumnLayoutDialog());
        // The sixth line is updatedAt. Its tick is set directly, since the mouse handling is
        // tested elsewhere.
        dialog->list()->item(5)->setCheckState(Qt::Unchecked);
        dialog->saveButton()->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(table.model()->visibleColumnKeys().size(), 5);
        // The density is the workspace's too.
        menuAction(table.viewMenu(), QStringLiteral("Kompakt görünüm"))->trigger();
        // The density reaches the controller by way of the store, so this waits for it before the
        // row height is checked.
        QTRY_COMPARE(panel.panel->core().workspaceDensity.get(), QStringLiteral("compact"));
        QCOMPARE(table.view()->rowHeight(0), 46);
    }
    // Read straight from the storage once the table is gone, so what is found there does not
    // depend on the open table.
    const std::optional<QString> stored = panel.storage.peek(QStringLiteral("korvane_ui_v1_u1_productivity"));
    QVERIFY(stored);
    // Looks for the text as written, without spaces, so it also depends on the JSON being stored
    // in compact form.
    QVERIFY(stored->contains(QStringLiteral("\"hidden\":[\"updatedAt\"]")));

    // A fresh controller on the same api stands for the next session. It needs the same user id
    // before loading, because the key is built from it.
    ProbedWorkspaceCore next(*panel.api, panel.navigator, panel.notifier, panel.confirmer);
    next.profile.set(Json{{"user", {{"id", "u1"}}}});
    awaitTask(next.loadProductivityPreferences());
    QCOMPARE_JSON(jsonMember(next.tablePreference(QStringLiteral("accounts")), "hidden"), Json{"updatedAt"});
    QCOMPARE(next.workspaceDensity.get(), QStringLiteral("compact"));
}

void TestSmartDataTable::toolbarBreaksAt650()
{
    TableFixture f;
    QWidget *search = f.table->searchField();
    QWidget *button = f.table->viewButton();
    // The breakpoint is measured inside the table's padding, so that is added to the window width,
    // plus 40 for the fixture's two margins.
    const int padding = f.table->padding().left() + f.table->padding().right();
    // Leaves the toolbar exactly 650 px, the narrowest width that still counts as wide. One pixel
    // less further down has to break it.
    f.window.resize(650 + padding + 40, 820);
    QTRY_VERIFY(f.table->toolbarIsWide());
    // Both points are mapped into the table so they can be compared. Less than a button's height
    // between them means the two stand on one line.
    QTRY_VERIFY(qAbs(button->mapTo(f.table, QPoint(0, search->height() / 2)).y()
                     - search->mapTo(f.table, QPoint(0, search->height() / 2)).y())
                < button->height());
    f.window.resize(649 + padding + 40, 820);
    QTRY_VERIFY(!f.table->toolbarIsWide());
    // The buttons move to their own line under the search field, 8 px below.
    QTRY_COMPARE(button->mapTo(f.table, QPoint(0, 0)).y(),
                 search->mapTo(f.table, QPoint(0, 0)).y() + search->height() + 8);
}

void TestSmartDataTable::screenshot_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Leaves the pictures "smart-table-<theme>" and the two dialogs beside it to look at.
void TestSmartDataTable::screenshot()
{
    QFETCH(bool, dark);
    applyTheme(*qApp, themeFor(dark));
    // Of the twelve rows seven are active, so the picture shows a sorted and filtered table with
    // several rows left in it.
    TableFixture f(true, 12);
    f.table->model()->setSort(QStringLiteral("balance"), false);
    f.table->model()->setQuickFilters({{QStringLiteral("status"), QStringLiteral("Aktif")}});
    // Focus and the mouse over the third row put the focused and the hovered look into the
    // picture.
    f.table->view()->setFocus();
    QTest::mouseMove(f.table->view()->viewport(), f.rowCenter(2));
    // Lets the focus, hover and layout changes be drawn before the window is grabbed.
    flushEvents();
    const QImage image = f.window.grab().toImage();
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    QVERIFY(saveTestPicture(image, QStringLiteral("smart-table-") + theme));
    // The point (2, 2) lies in the window's 20 px margin, so it shows the bare page background.
    // Setting the alpha bits leaves just the colours to compare.
    QCOMPARE(image.pixel(2, 2) | 0xFF000000u, themeFor(dark).pageBackground.rgba());

    QDialog *columns = f.table->openColumnLayoutDialog();
    flushEvents();
    QVERIFY(saveTestPicture(columns, QStringLiteral("smart-table-columns-") + theme));
    // Dismissed rather than saved, so the layout stays as it was for the next picture.
    columns->reject();
    QDialog *filters = f.table->openQuickFilterDialog();
    flushEvents();
    QVERIFY(saveTestPicture(filters, QStringLiteral("smart-table-filters-") + theme));
    filters->reject();
}

KORVANE_TEST_MAIN(TestSmartDataTable)

} // namespace tst_smartdatatable
#include "tst_smartdatatable.moc"
