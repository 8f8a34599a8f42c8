// Every module screen as a new user opens it on the demo data, at a laptop's and a desktop's size
// in both themes: pictured, with the status, amount and date columns of its tables in sight; and
// Ctrl+N on a screen presses its main action, as its tooltip says.
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/panelCatalog.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/primaryActionKey.h"
#include "components/panelComponent/widgets/smartTableView.h"
#include "core/clock.h"
#include "e2e/devServerAppRun.h"
#include "layouts/panelPage/panelUiMode.h"
#include "support/pictureChecks.h"
#include "support/testEntry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

namespace tst_modulescreens_e2e {

using namespace korvane;
using namespace korvane::test;
using namespace korvane::test::e2e;

namespace {

// Every stamp of the run, the server's and the client's, comes from this clock.
struct ClockScope : RunClock
{
    ClockScope() : RunClock(QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC)) {}
};

// "label (module)" of every column of a shown table that is out of sight without scrolling, by
// kind: amounts, quantities and dates (`figures`), statuses, and texts (which may be, cut with an
// ellipsis at worst).
struct OutOfSight
{
    QStringList figures;
    QStringList statuses;
    QStringList texts;
    QStringList folded; // left the view for want of room; their texts are in the rows' tooltips
};

void columnsOutOfSight(const QWidget *root, const QString &key, OutOfSight &out)
{
    for (const SmartTableView *view : root->findChildren<SmartTableView *>()) {
        if (!view->isVisible())
            continue;
        const SmartTableModel *model = view->smartModel();
        for (int section = 0; section < model->columnCount(); ++section) {
            if (view->isFolded(section)) {
                out.folded.append(model->visibleColumn(section).label + QStringLiteral(" (") + key
                                  + QStringLiteral(")"));
                continue;
            }
            const int right = view->horizontalHeader()->sectionPosition(section)
                              + view->horizontalHeader()->sectionSize(section)
                              - (section == model->columnCount() - 1 ? 20 : 0);
            // In sight within the table and within the window: a page wider than the window
            // cuts a column the table itself shows.
            const int rightInWindow = view->viewport()->mapTo(root, QPoint(right, 0)).x();
            if (right <= view->viewport()->width() && rightInWindow <= root->width())
                continue;
            const SmartTableColumn &column = model->visibleColumn(section);
            const QString named = column.label + QStringLiteral(" (") + key + QStringLiteral(")");
            if (column.kind == SmartColumnKind::Text)
                out.texts.append(named);
            else if (column.kind == SmartColumnKind::Status)
                out.statuses.append(named);
            else
                out.figures.append(named);
        }
    }
}

// How many rows of the shown tables (the first that has rows) a user sees without scrolling the
// page or the table: whole rows between the table's header and the window's foot.
int rowsInSight(const QWidget *window)
{
    for (const SmartTableView *view : window->findChildren<SmartTableView *>()) {
        if (!view->isVisible() || view->smartModel()->rowCount() == 0)
            continue;
        int seen = 0;
        for (int row = 0; row < view->smartModel()->rowCount(); ++row) {
            const QRect rect = view->visualRect(view->smartModel()->index(row, 0));
            const int bottom = view->viewport()->mapTo(window, rect.bottomLeft()).y();
            if (rect.bottom() > view->viewport()->height() || bottom > window->height())
                break;
            ++seen;
        }
        return seen;
    }
    return -1;
}

// The height of the first shown table with rows that is in sight without scrolling: from its
// header's top to its foot or the window's, whichever comes first; -1 without such a table.
int tableHeightInSight(const QWidget *window)
{
    for (const SmartTableView *view : window->findChildren<SmartTableView *>()) {
        if (!view->isVisible() || view->smartModel()->rowCount() == 0)
            continue;
        const int top = view->mapTo(window, QPoint(0, 0)).y();
        return std::min(window->height(), top + view->height()) - std::max(0, top);
    }
    return -1;
}

// "label: text" of each cell of the columns `keys` in the rows in sight whose text does not fit
// its column (the view cuts it with an ellipsis).
QStringList cutCells(const QWidget *window, const QStringList &keys)
{
    QStringList cut;
    for (const SmartTableView *view : window->findChildren<SmartTableView *>()) {
        if (!view->isVisible())
            continue;
        const SmartTableModel *model = view->smartModel();
        QFont font = view->font();
        font.setPointSizeF(view->cellFontPx() * 0.75);
        const QFontMetrics metrics(font);
        for (int section = 0; section < model->columnCount(); ++section) {
            const SmartTableColumn &column = model->visibleColumn(section);
            if (!keys.contains(column.key) || view->isFolded(section))
                continue;
            const int room = view->horizontalHeader()->sectionSize(section) - 20; // the cell's padding
            for (int row = 0; row < model->rowCount(); ++row) {
                const QRect rect = view->visualRect(model->index(row, section));
                if (rect.bottom() > view->viewport()->height())
                    break;
                const QString text = model->index(row, section).data(Qt::DisplayRole).toString();
                if (metrics.horizontalAdvance(text) > room)
                    cut.append(column.label + QStringLiteral(": ") + text);
            }
        }
    }
    return cut;
}

} // namespace

class TestModuleScreensE2e : public QObject
{
    Q_OBJECT
    QTemporaryDir m_appData;

private Q_SLOTS:
    void initTestCase();
    void everyScreenInSight_data();
    void everyScreenInSight();
    void newKeyPressesTheMainAction_data();
    void newKeyPressesTheMainAction();
    void newFormsFocusTheirFirstInput();
    void everyScreenFollowsTheTheme();
    void laptopScreenShowsTheRows_data();
    void laptopScreenShowsTheRows();
};

void TestModuleScreensE2e::initTestCase()
{
    registerModuleAreas();
    // A fresh offline database each run, so no outbox of an earlier run is replayed.
    QVERIFY(m_appData.isValid());
    qputenv("APPDATA", m_appData.path().toUtf8());
}

void TestModuleScreensE2e::everyScreenInSight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    QTest::newRow("laptop, light") << QSize(1200, 760) << false;
    QTest::newRow("laptop, dark") << QSize(1200, 760) << true;
    QTest::newRow("desktop, light") << QSize(1920, 1080) << false;
    QTest::newRow("desktop, dark") << QSize(1920, 1080) << true;
}

// Each module of the catalogue through the workspace controller, as the sidebar opens it, left
// as a picture "<key>-<width>-<theme>"; a screen that opens a dialog is pictured with it.
void TestModuleScreensE2e::everyScreenInSight()
{
    QFETCH(QSize, size);
    QFETCH(bool, dark);
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    run.window->resize(size);
    // The theme as the user switches it, from whatever an earlier run left stored.
    DarkLightController *look = ControllerRegistry::instance().find<DarkLightController>();
    QVERIFY(look);
    if (look->isDark.get() != dark) {
        auto *theme = run.find<QToolButton>(QStringLiteral("professionalThemeButton"));
        QVERIFY(theme);
        QTest::mouseClick(theme, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return look->isDark.get() == dark; }));
    }
    PanelController &panel = run.panelPage()->controller();
    const QString suffix = QStringLiteral("-%1-%2").arg(size.width()).arg(dark ? u"dark" : u"light");
    OutOfSight out;
    QStringList looks;
    QStringList fewRows; // screens whose table shows fewer than three rows above the fold
    for (const QString &key : moduleCatalogKeys(buildModuleCatalog())) {
        awaitTask(panel.core().openModuleByKey(key));
        QVERIFY2(waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000), qPrintable(key));
        QVERIFY(waitForClientIdle(run.api()));
        flushEvents();
        QVERIFY(saveTestPicture(run.window.get(), key + suffix));
        columnsOutOfSight(run.window.get(), key, out);
        if (const int rows = rowsInSight(run.window.get()); rows >= 0 && rows < 3)
            fewRows.append(QStringLiteral("%1 (%2)").arg(key).arg(rows));
        for (const QString &cut : cutTexts(run.window.get()) + overlappingButtons(run.window.get()))
            looks.append(key + QStringLiteral(": ") + cut);
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            QVERIFY(saveTestPicture(dialog, key + QStringLiteral("-dialog") + suffix));
            dialog->close();
            QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
        }
        KorvaneNotice::instance().clear();
    }
    if (!out.texts.isEmpty())
        qInfo().noquote() << "text columns past the edge" << suffix << out.texts;
    if (!looks.isEmpty())
        qInfo().noquote() << "texts cut or buttons overlapping" << suffix << looks;
    if (!out.folded.isEmpty())
        qInfo().noquote() << "columns folded into the rows' tooltips" << suffix << out.folded;
    if (!fewRows.isEmpty())
        qInfo().noquote() << "fewer than three rows above the fold" << suffix << fewRows;
    // Amounts, dates and statuses are always in sight: where a table's texts cannot give way
    // enough, its lesser columns fold into the row's tooltip. The current accounts, whose
    // filters fold too, show several rows on a laptop's screen.
    QVERIFY2(out.figures.isEmpty(), qPrintable(out.figures.join(u", ")));
    QVERIFY2(out.statuses.isEmpty(), qPrintable(out.statuses.join(u", ")));
    QVERIFY2(std::none_of(fewRows.cbegin(), fewRows.cend(),
                          [](const QString &few) { return few.startsWith(u"cari "); }),
             qPrintable(fewRows.join(u", ")));
}

void TestModuleScreensE2e::newKeyPressesTheMainAction_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tab"); // the tab chosen first: its button's name or its chip's key; "" none
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("modifier");
    QTest::newRow("accounts, Ctrl") << "cari"
                                    << ""
                                    << "accountCreate" << int(Qt::ControlModifier);
    QTest::newRow("accounts, Meta") << "cari"
                                    << ""
                                    << "accountCreate" << int(Qt::MetaModifier);
    QTest::newRow("invoices") << "fatura"
                              << ""
                              << "invoiceCreate" << int(Qt::ControlModifier);
    QTest::newRow("purchases") << "alis"
                               << ""
                               << "purchaseCreate" << int(Qt::ControlModifier);
    QTest::newRow("work orders") << "isemri"
                                 << ""
                                 << "workOrderCreate" << int(Qt::ControlModifier);
    QTest::newRow("employees") << "pdks"
                               << ""
                               << "hrEmployeeCreate" << int(Qt::ControlModifier);
    // A tab's own action before the header's "Depo Transferi"; the header's where a tab has none.
    QTest::newRow("stock, products tab") << "stok"
                                         << ""
                                         << "productCreate" << int(Qt::ControlModifier);
    QTest::newRow("stock, movements tab") << "stok"
                                          << "stockTab_movements"
                                          << "movementListCreate" << int(Qt::ControlModifier);
    QTest::newRow("stock, balances tab") << "stok"
                                         << "stockTab_balances"
                                         << "stockTransfer" << int(Qt::ControlModifier);
    // A screen of tabs: the shown tab's button, not the hidden one of the first tab.
    QTest::newRow("work orders, shifts tab") << "isemri"
                                             << "shifts"
                                             << "productionShiftCreate" << int(Qt::ControlModifier);
    QTest::newRow("employees, attendance tab") << "pdks"
                                               << "attendance"
                                               << "hrPunchCreate" << int(Qt::ControlModifier);
}

// With the focus in the menu's search field, as after a click into the workspace: the key opens
// what the button opens, once, and not again over the open dialog.
void TestModuleScreensE2e::newKeyPressesTheMainAction()
{
    QFETCH(QString, key);
    QFETCH(QString, tab);
    QFETCH(QString, action);
    QFETCH(int, modifier);
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(key));
    QVERIFY(waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000));
    QVERIFY(waitForClientIdle(run.api()));
    if (!tab.isEmpty()) {
        QPushButton *tabButton = nullptr;
        for (QPushButton *candidate : run.window->findChildren<QPushButton *>())
            if (candidate->isVisible()
                && (candidate->objectName() == tab || candidate->property("tabKey").toString() == tab))
                tabButton = candidate;
        QVERIFY2(tabButton, qPrintable(tab));
        QTest::mouseClick(tabButton, Qt::LeftButton);
        QVERIFY(waitForClientIdle(run.api()));
    }
    auto *button = run.find<PanelPrimaryButton>(action);
    QVERIFY(button);
    QVERIFY(waitUntil([&] { return button->isVisible() && button->isEnabled(); }));
    QVERIFY2(button->toolTip().endsWith(QStringLiteral("(Ctrl/⌘ + N)")), qPrintable(button->toolTip()));
    QCOMPARE(shownPrimaryAction(run.window.get()), button);

    auto *search = run.find<QLineEdit>(QStringLiteral("professionalSidebarSearch"));
    QVERIFY(search);
    QApplication::setActiveWindow(run.window.get());
    search->setFocus(Qt::OtherFocusReason);
    QVERIFY(waitUntil([&] { return search->hasFocus(); }));
    QVERIFY(!QApplication::activeModalWidget());
    QTest::keyClick(search, Qt::Key_N, Qt::KeyboardModifiers(modifier));
    QVERIFY(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QPointer<QWidget> dialog = QApplication::activeModalWidget();

    const auto dialogs = [] {
        int shown = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            shown += qobject_cast<QDialog *>(widget) && widget->isVisible() ? 1 : 0;
        return shown;
    };
    const int open = dialogs();
    QTest::keyClick(dialog.data(), Qt::Key_N, Qt::KeyboardModifiers(modifier));
    flushEvents();
    QCOMPARE(dialogs(), open);
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    dialog->close();
}

// Every module's Ctrl+N, as a keyboard user meets it: the form that opens has the caret in an
// input (a text, a dropdown, a number or date box), not on the dialog or a button, so typing
// starts at once.
void TestModuleScreensE2e::newFormsFocusTheirFirstInput()
{
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    run.window->resize(1200, 760);
    PanelController &panel = run.panelPage()->controller();
    auto *search = run.find<QLineEdit>(QStringLiteral("professionalSidebarSearch"));
    QVERIFY(search);
    const auto takesInput = [](const QWidget *widget) {
        if (const auto *line = qobject_cast<const QLineEdit *>(widget))
            return !line->isReadOnly();
        if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
            return !text->isReadOnly();
        return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
    };
    QStringList opened;
    QStringList unfocused;
    for (const QString &key : moduleCatalogKeys(buildModuleCatalog())) {
        awaitTask(panel.core().openModuleByKey(key));
        QVERIFY2(waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000), qPrintable(key));
        QVERIFY(waitForClientIdle(run.api()));
        flushEvents();
        if (QWidget *left = QApplication::activeModalWidget()) { // a screen that opens a dialog itself
            left->close();
            QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
        }
        PanelPrimaryButton *action = shownPrimaryAction(run.window.get());
        if (!action)
            continue;
        QApplication::setActiveWindow(run.window.get());
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(search, Qt::Key_N, Qt::ControlModifier);
        if (!waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 3000))
            continue; // the action opens no form (a page, a menu)
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        flushEvents();
        const QWidget *focused = dialog->focusWidget();
        const QString name = key + QStringLiteral(" (") + dialog->objectName() + QStringLiteral(")");
        opened.append(name);
        if (!focused || !takesInput(focused) || !dialog->isAncestorOf(focused))
            unfocused.append(
                name + QStringLiteral(": ")
                + (focused ? QString::fromLatin1(focused->metaObject()->className()) + u' ' + focused->objectName()
                           : QStringLiteral("none")));
        dialog->close();
        QVERIFY2(waitUntil([&] { return !dialog || !dialog->isVisible(); }), qPrintable(name));
        flushEvents();
        KorvaneNotice::instance().clear();
    }
    qInfo().noquote() << "forms opened by Ctrl+N:" << opened.size() << opened;
    QVERIFY(opened.size() >= 10);
    QVERIFY2(unfocused.isEmpty(), qPrintable(unfocused.join(u", ")));
}

// Every module in both frames and both themes, each frame and theme switched with a module open as
// a user switches them (professional, light; simple, light; simple, dark; professional, dark):
// every text of the window stands out from what it is drawn on. The simple frame is pictured as
// "<key>-simple-<theme>".
void TestModuleScreensE2e::everyScreenFollowsTheTheme()
{
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    run.window->resize(1200, 760);
    PanelPage *page = run.panelPage();
    QVERIFY(waitUntil([&] { return page->showsProfessionalFrame(); }));
    DarkLightController *look = ControllerRegistry::instance().find<DarkLightController>();
    QVERIFY(look);
    const QString accounts = QStringLiteral("cari");
    QStringList faint;
    QStringList weak;
    int checked = 0;
    for (const auto &[professional, dark] :
         {std::pair(true, false), std::pair(false, false), std::pair(false, true), std::pair(true, true)}) {
        PanelController &panel = page->controller();
        awaitTask(panel.core().openModuleByKey(accounts));
        if (page->showsProfessionalFrame() != professional)
            awaitTask(page->uiModeController().toggleMode());
        if (look->isDark.get() != dark)
            awaitTask(look->toggleTheme());
        QVERIFY(waitUntil([&] { return page->showsProfessionalFrame() == professional; }));
        const QString suffix =
            QStringLiteral("-%1-%2").arg(professional ? u"professional" : u"simple", dark ? u"dark" : u"light");
        // The accounts first: the screen that was open across the switch.
        QStringList keys = moduleCatalogKeys(buildModuleCatalog());
        keys.removeAll(accounts);
        keys.prepend(accounts);
        for (const QString &key : keys) {
            awaitTask(panel.core().openModuleByKey(key));
            QVERIFY2(waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000), qPrintable(key));
            QVERIFY(waitForClientIdle(run.api()));
            flushEvents();
            if (QWidget *left = QApplication::activeModalWidget()) { // a screen that opens a dialog itself
                left->close();
                QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
                flushEvents();
            }
            const QImage picture = run.window->grab().toImage();
            if (!professional)
                QVERIFY(saveTestPicture(picture, key + suffix));
            // Dark on dark or light on light fails; a tinted status chip below the body text's
            // 3 is listed for a look.
            for (const QString &text : faintTexts(run.window.get(), picture, 1.5))
                faint.append(key + suffix + QStringLiteral(": ") + text);
            for (const QString &text : faintTexts(run.window.get(), picture, 3.0))
                weak.append(key + suffix + QStringLiteral(": ") + text);
            ++checked;
            KorvaneNotice::instance().clear();
        }
    }
    QVERIFY(checked >= 40);
    if (!weak.isEmpty())
        qInfo().noquote() << "texts below a contrast of 3:" << weak;
    // One line each: the failure message alone would cut a long list.
    for (const QString &text : faint)
        qWarning().noquote() << "text without contrast:" << text;
    QVERIFY2(faint.isEmpty(), qPrintable(QStringLiteral("%1 texts without contrast").arg(faint.size())));
}

void TestModuleScreensE2e::laptopScreenShowsTheRows_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A laptop's 1280×720 in the professional frame: the current accounts' table takes at least half
// the height once their help box has been read (it comes back folded), with its rows counted in
// the picture; the audit log shows its dates, users and record types whole, the invoice list its
// accounts' names.
void TestModuleScreensE2e::laptopScreenShowsTheRows()
{
    QFETCH(bool, dark);
    ClockScope time;
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    run.window->resize(1280, 720);
    DarkLightController *look = ControllerRegistry::instance().find<DarkLightController>();
    QVERIFY(look);
    if (look->isDark.get() != dark)
        awaitTask(look->toggleTheme());
    PanelController &panel = run.panelPage()->controller();
    const QString suffix = QStringLiteral("-1280x720-%1").arg(dark ? u"dark" : u"light");
    const auto open = [&](const QString &key) {
        awaitTask(panel.core().openModuleByKey(key));
        return waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000) && waitForClientIdle(run.api())
               && (flushEvents(), true);
    };
    QVERIFY(open(QStringLiteral("cari")));
    QVERIFY(saveTestPicture(run.window.get(), QStringLiteral("cari-first") + suffix));
    const int firstRows = rowsInSight(run.window.get());
    const int firstHeight = tableHeightInSight(run.window.get());
    QVERIFY(open(QStringLiteral("log")));
    QVERIFY(saveTestPicture(run.window.get(), QStringLiteral("log") + suffix));
    const QStringList logCut = cutCells(run.window.get(), {QStringLiteral("date"), QStringLiteral("entity"),
                                                           QStringLiteral("user"), QStringLiteral("action")});
    QVERIFY2(logCut.isEmpty(), qPrintable(logCut.join(u", ")));
    QVERIFY(open(QStringLiteral("fatura")));
    QVERIFY(saveTestPicture(run.window.get(), QStringLiteral("fatura") + suffix));
    const QStringList accounts = cutCells(run.window.get(), {QStringLiteral("account")});
    QVERIFY2(accounts.isEmpty(), qPrintable(accounts.join(u", ")));

    // Back on the accounts: their help box has been read and comes back as one line.
    QVERIFY(open(QStringLiteral("cari")));
    QVERIFY(saveTestPicture(run.window.get(), QStringLiteral("cari") + suffix));
    const int height = tableHeightInSight(run.window.get());
    const int rows = rowsInSight(run.window.get());
    qInfo().noquote() << "current accounts at 1280×720" << suffix << ": first visit" << firstHeight << "px,"
                      << firstRows << "rows; read box" << height << "px," << rows << "rows";
    // Half the window's height from the first visit on, five rows whole in it; more once read.
    QVERIFY2(2 * firstHeight >= run.window->height(), qPrintable(QString::number(firstHeight)));
    QVERIFY2(firstRows >= 5, qPrintable(QString::number(firstRows)));
    QVERIFY2(height > firstHeight && rows >= firstRows, qPrintable(QStringLiteral("%1 / %2").arg(firstRows).arg(rows)));
}

KORVANE_TEST_MAIN(TestModuleScreensE2e)

} // namespace tst_modulescreens_e2e
#include "tst_modulescreens_e2e.moc"
