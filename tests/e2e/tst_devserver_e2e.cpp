// The application as the program builds it, against the development server in this process:
// sign-in through the page, the demo company's workspace, and a current account added while the
// server is away that reaches it exactly once when it is back.
#include "cli/apiCli/apiController.h"
#include "cli/darkLightCli/darkLightController.h"
#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "components/buttonComponent/darkButton.h"
#include "components/noticeComponent/korvaneNotice.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "components/snackBarComponent/snackBar.h"
#include "core/secureStorage.h"
#include "e2e/devServerAppRun.h"
#include "devServer.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/accountingModule.h"
#include "layouts/panelPage/modules/finance/costAnalysisModule.h"
#include "layouts/panelPage/modules/finance/financialReportsModule.h"
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"
#include "layouts/panelPage/panelPage.h"
#include "layouts/panelPage/simpleActionChooser.h"
#include "support/clientIdle.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tst_devserver_e2e {

using namespace korvane;
using namespace korvane::test;

using namespace korvane::test::e2e;

class TestDevServerE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demoSignInShowsTheStoredData_data();
    void demoSignInShowsTheStoredData();
    void accountKeptOfflineReachesTheServerOnce();
    void secondUserGetsNothingOfTheFirst();
    void serverRestartEndsTheSessionAndTheChangeWaits_data();
    void serverRestartEndsTheSessionAndTheChangeWaits();
    void professionalAccountsLookRight();
    void headerActionIsAFewTabsAway();
    void accountingScreensTellOneStory();
    void demoModulesShowTheirRecords_data();
    void demoModulesShowTheirRecords();

private:
    QTemporaryDir m_appData;
};

void TestDevServerE2e::initTestCase()
{
    // A fresh offline database each run: an outbox left by an earlier run would be replayed into
    // this run's server and add records of its own.
    QVERIFY(m_appData.isValid());
    qputenv("APPDATA", m_appData.path().toUtf8());
}

void TestDevServerE2e::demoSignInShowsTheStoredData_data()
{
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("figure");

    QTest::newRow("accounts") << "accounts"
                              << "dashboardAccountTotal";
    QTest::newRow("products") << "products"
                              << "dashboardProductTotal";
    QTest::newRow("invoices") << "invoices"
                              << "dashboardInvoiceTotal";
}

void TestDevServerE2e::demoSignInShowsTheStoredData()
{
    QFETCH(QString, collection);
    QFETCH(QString, figure);

    AppRun run;
    QCOMPARE(int(run.window->currentPageKind()), int(PageKind::Login));
    QVERIFY(run.signInThroughThePage());

    run.shot(QStringLiteral("workspace-") + collection);
    PanelController &panel = run.panelPage()->controller();
    QCOMPARE(panel.core().currentCompanyId(), run.server.demoCompanyId());
    // Laid out for the real window: the company name whole, the mode switch with its label.
    QCOMPARE(run.find<QLabel>(QStringLiteral("simpleHomeCompany"))->text(), QStringLiteral("Anadolu Demo Ticaret"));
    auto *modeSwitch = run.find<QWidget>(QStringLiteral("panelUiModeSwitch"));
    QVERIFY(modeSwitch && modeSwitch->isVisible());
    QVERIFY2(modeSwitch->width() >= modeSwitch->minimumSizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(modeSwitch->width()).arg(modeSwitch->minimumSizeHint().width())));
    // The seed is not empty, so a zero here is a read that failed quietly.
    const int stored = int(run.server.records(run.server.demoCompanyId(), collection).size());
    QVERIFY(stored > 0);
    const QHash<QString, int> figures{{QStringLiteral("dashboardAccountTotal"),
                                       panel.core().dashboardAccountTotal.get()},
                                      {QStringLiteral("dashboardProductTotal"),
                                       panel.core().dashboardProductTotal.get()},
                                      {QStringLiteral("dashboardInvoiceTotal"),
                                       panel.core().dashboardInvoiceTotal.get()}};
    QCOMPARE(figures.value(figure), stored);
    // The refresh token is what brings the next start back here.
    QVERIFY(run.storage.peek(QStringLiteral("korvane_refresh_token")).has_value());
}

void TestDevServerE2e::accountKeptOfflineReachesTheServerOnce()
{
    const QString onlineCode = QStringLiteral("E2E-ONLINE");
    const QString offlineCode = QStringLiteral("E2E-OFFLINE");

    AppRun run;
    QVERIFY(run.signInThroughThePage());
    const int before = int(run.storedAccounts().size());

    // "Cari" through the simple frame's chooser, which opens the module and its create dialog.
    auto *start = run.find<QAbstractButton>(QStringLiteral("simpleStartTile"));
    QVERIFY(start);
    QTest::mouseClick(start, Qt::LeftButton);
    const auto choose = [&run](const QString &title) {
        auto *chooser = run.find<SimpleActionChooserDialog>();
        if (!chooser)
            return false;
        for (HugeChoiceButton *button : chooser->choiceButtons())
            if (button->title() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        return false;
    };
    QVERIFY(waitUntil([&] { return choose(QStringLiteral("BİR İŞLEM YAPACAĞIM")); }));
    QVERIFY(waitUntil([&] { return choose(QStringLiteral("MÜŞTERİ / TEDARİKÇİ EKLEYECEĞİM")); }));
    QVERIFY(waitUntil([&] { return run.find<AccountModule>() && run.find<AccountCreateDialog>(); }, 10000));
    QCOMPARE(run.panelPage()->controller().core().activeModuleKey.get(), QStringLiteral("cari"));

    // Online: the server makes the record and the list shows it under the server's id.
    const QString onlineName = QStringLiteral("Çevrimiçi Deneme Ltd.");
    QVERIFY(run.fillAndSave(onlineCode, onlineName));
    QVERIFY(waitUntil([&] { return run.noticeSeen(QStringLiteral("Cari Oluşturuldu")); }));
    QCOMPARE(run.storedWithCode(onlineCode), 1);
    QCOMPARE(run.storedTextOf(onlineCode, "accountName"), onlineName);
    const QString onlineId = run.storedTextOf(onlineCode, "id");
    QVERIFY(waitUntil([&] { return run.tableRowsWithCode(onlineCode).size() == 1; }));
    QCOMPARE(textOf(run.tableRowsWithCode(onlineCode).front(), "id"), onlineId);

    // The server goes away: the second account is kept on this computer under a local id.
    run.server.stopListening();
    AccountModule *module = run.find<AccountModule>();
    QTest::mouseClick(module->createButton(), Qt::LeftButton);
    const QString offlineName = QStringLiteral("Çevrimdışı Deneme A.Ş.");
    QVERIFY(run.fillAndSave(offlineCode, offlineName));
    QVERIFY(waitUntil([&] { return run.noticeSeen(QStringLiteral("Cari Yerelde Oluşturuldu")); }));
    QCOMPARE(run.noticeCount(QStringLiteral("Cari Oluşturuldu")), 1);
    QCOMPARE(run.tableRowsWithCode(offlineCode).size(), std::size_t(1));
    const Json pending = run.tableRowsWithCode(offlineCode).front();
    QVERIFY2(textOf(pending, "id").startsWith(kOfflinePrefix), qPrintable(textOf(pending, "id")));
    QCOMPARE(run.storedWithCode(offlineCode), 0);
    QCOMPARE(run.api().pendingCount.get(), 1);
    run.shot(QStringLiteral("account-kept-offline"));

    // Back again: the badge opens the synchronisation centre, whose button runs the pass.
    QVERIFY(run.server.resumeListening());
    auto *badge = run.find<OfflineSyncBadge>(QStringLiteral("offlineSyncBadge"));
    QVERIFY(badge && badge->isVisible());
    QTest::mouseClick(badge, Qt::LeftButton);
    QPointer<OfflineSyncDialog> centre;
    QVERIFY(waitUntil([&] { return (centre = run.find<OfflineSyncDialog>()) != nullptr; }));
    auto *syncNow = centre->findChild<QPushButton *>(QStringLiteral("offlineSyncNow"));
    QVERIFY(waitUntil([&] { return syncNow->isEnabled(); }));
    QTest::mouseClick(syncNow, Qt::LeftButton);

    QVERIFY(
        waitUntil([&] { return run.storedWithCode(offlineCode) == 1 && run.api().pendingCount.get() == 0; }, 10000));
    const QString offlineId = run.storedTextOf(offlineCode, "id");
    // The replay carries the body as it was typed, not the local record around it.
    QCOMPARE(run.storedTextOf(offlineCode, "accountName"), offlineName);
    QVERIFY(!offlineId.startsWith(kOfflinePrefix));
    // The list is read again from the server: one row for each account, under the server's ids.
    QVERIFY(waitUntil(
        [&] {
            const auto rows = run.tableRowsWithCode(offlineCode);
            return rows.size() == 1 && textOf(rows.front(), "id") == offlineId;
        },
        10000));
    QCOMPARE(run.tableRowsWithCode(onlineCode).size(), std::size_t(1));
    QCOMPARE(textOf(run.tableRowsWithCode(onlineCode).front(), "id"), onlineId);
    QVERIFY(!jsonMember(run.tableRowsWithCode(offlineCode).front(), "_offlinePending").is_boolean()
            || !jsonMember(run.tableRowsWithCode(offlineCode).front(), "_offlinePending").get<bool>());

    // Another pass (the timer's, a second click) sends nothing again.
    awaitTask(run.api().syncPendingOfflineMutations());
    QCOMPARE(run.storedWithCode(onlineCode), 1);
    QCOMPARE(run.storedWithCode(offlineCode), 1);
    QCOMPARE(int(run.storedAccounts().size()), before + 2);
    if (centre)
        centre->close();
    run.shot(QStringLiteral("accounts-after-sync"));
}

void TestDevServerE2e::secondUserGetsNothingOfTheFirst()
{
    const QString code = QStringLiteral("E2E-ILK-KULLANICI");
    AppRun run;
    QVERIFY(run.server.demoUsers().size() >= 2);
    const devserver::DemoCredentials second = run.server.demoUsers().at(1);
    QVERIFY(run.signInThroughThePage());
    run.api().setSyncIntervalMs(24 * 3600 * 1000); // only the passes this test starts

    // The first user keeps an account on this computer while the server is away, then signs out.
    run.server.stopListening();
    Json body = Json::object();
    body["accountCode"] = code.toStdString();
    body["accountName"] = "İlk Kullanıcının Carisi";
    body["accountType"] = "CUSTOMER";
    QVERIFY(awaitTask(run.panelPage()->controller().core().createAccount(body)));
    QVERIFY(run.noticeSeen(QStringLiteral("Cari Yerelde Oluşturuldu")));
    QCOMPARE(run.api().pendingCount.get(), 1);
    run.panelPage()->controller().core().logout();
    QVERIFY(waitUntil([&] { return run.window->currentPageKind() == PageKind::Login; }, 10000));
    QVERIFY(waitUntil([&] { return run.api().pendingCount.get() == 0; }));

    // The second user of the same company signs in: nothing waits, nothing is wrong.
    QVERIFY(run.server.resumeListening());
    QVERIFY(run.signInThroughThePage(second));
    PanelController &panel = run.panelPage()->controller();
    QCOMPARE(panel.core().userName(), QStringLiteral("Ece Kaya"));
    QCOMPARE(run.api().pendingCount.get(), 0);
    QCOMPARE(run.api().conflictCount.get(), 0);
    auto *badge = run.find<OfflineSyncBadge>(QStringLiteral("offlineSyncBadge"));
    QVERIFY(badge && !badge->isVisible());

    // Online and then from this computer's copy, the list holds no trace of the first user's account.
    awaitTask(panel.core().openModuleByKey(QStringLiteral("cari")));
    QVERIFY(waitUntil([&] { return run.find<AccountModule>() && !panel.core().accounts.get().empty(); }, 10000));
    QVERIFY(run.tableRowsWithCode(code).empty());
    run.server.stopListening();
    awaitTask(panel.core().loadAccounts());
    QVERIFY(run.api().isOffline.get());
    QVERIFY(!panel.core().accounts.get().empty());
    QVERIFY(run.tableRowsWithCode(code).empty());
    run.shot(QStringLiteral("second-user-offline-accounts"));

    // A pass under the second user's session sends nothing of the first user's.
    QVERIFY(run.server.resumeListening());
    QVERIFY(awaitTask(run.api().syncPendingOfflineMutations()).ok());
    QCOMPARE(run.storedWithCode(code), 0);

    // The first user's account waited for her and goes with her next session.
    panel.core().logout();
    QVERIFY(waitUntil([&] { return run.window->currentPageKind() == PageKind::Login; }, 10000));
    QVERIFY(run.signInThroughThePage());
    QVERIFY(waitUntil([&] { return run.api().pendingCount.get() == 1 || run.storedWithCode(code) == 1; }));
    awaitTask(run.api().syncPendingOfflineMutations());
    QVERIFY(waitUntil([&] { return run.storedWithCode(code) == 1; }, 10000));
}

void TestDevServerE2e::serverRestartEndsTheSessionAndTheChangeWaits_data()
{
    QTest::addColumn<bool>("fromTheCentre"); // else a module refresh meets the server first

    QTest::newRow("Şimdi Senkronize Et") << true;
    QTest::newRow("module refresh") << false;
}

// The server is restarted while a change waits and has lost every session: the workspace ends
// with "Oturum Sona Erdi" as soon as the server answers, never claims "İnternet yok" meanwhile,
// and the change goes out once the same user has signed in again.
void TestDevServerE2e::serverRestartEndsTheSessionAndTheChangeWaits()
{
    QFETCH(bool, fromTheCentre);
    const QString code = QStringLiteral("E2E-YENIDEN");

    AppRun run;
    QVERIFY(run.signInThroughThePage());
    run.api().setSyncIntervalMs(24 * 3600 * 1000); // only the passes this test starts
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(QStringLiteral("cari")));
    QVERIFY(waitUntil([&] { return run.find<AccountModule>() && !panel.core().accounts.get().empty(); }, 10000));

    run.server.stopListening();
    Json body = Json::object();
    body["accountCode"] = code.toStdString();
    body["accountName"] = "Yeniden Başlatma Deneme";
    body["accountType"] = "CUSTOMER";
    QVERIFY(awaitTask(panel.core().createAccount(body)));
    QVERIFY(run.noticeSeen(QStringLiteral("Cari Yerelde Oluşturuldu")));
    auto *badge = run.find<OfflineSyncBadge>(QStringLiteral("offlineSyncBadge"));
    QVERIFY(badge);
    QCOMPARE(badge->text(), QStringLiteral("İnternet yok · 1 işlem bekliyor"));

    run.server.forgetSessions();
    QVERIFY(run.server.resumeListening());
    if (fromTheCentre) {
        QTest::mouseClick(badge, Qt::LeftButton);
        QPointer<OfflineSyncDialog> centre;
        QVERIFY(waitUntil([&] { return (centre = run.find<OfflineSyncDialog>()) != nullptr; }));
        auto *syncNow = centre->findChild<QPushButton *>(QStringLiteral("offlineSyncNow"));
        QVERIFY(waitUntil([&] { return syncNow->isEnabled(); }));
        QTest::mouseClick(syncNow, Qt::LeftButton);
    } else {
        QTest::mouseClick(run.find<AccountModule>()->refreshButton(), Qt::LeftButton);
    }
    QVERIFY(waitUntil([&] { return run.window->currentPageKind() == PageKind::Login; }, 10000));
    QVERIFY(waitUntil([&] { return run.noticeSeen(QStringLiteral("Oturum Sona Erdi")); }));
    QCOMPARE(run.noticeCount(QStringLiteral("Oturum Sona Erdi")), 1);
    QVERIFY(!run.api().isOffline.get());
    QCOMPARE(run.storedWithCode(code), 0);
    run.shot(QStringLiteral("session-ended-after-restart"));

    // The same user again: the change kept for her goes out, once.
    QVERIFY(run.signInThroughThePage());
    awaitTask(run.api().syncPendingOfflineMutations());
    QVERIFY(waitUntil([&] { return run.storedWithCode(code) == 1 && run.api().pendingCount.get() == 0; }, 10000));
    QVERIFY(!run.api().isOffline.get());
    awaitTask(run.api().syncPendingOfflineMutations());
    QCOMPARE(run.storedWithCode(code), 1);
}

// The professional workspace on the demo data as a user first sees it, in both themes: the
// accounts table, the sidebar's company card, a notice, the account menu and the sync badge.
void TestDevServerE2e::professionalAccountsLookRight()
{
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(QStringLiteral("cari")));
    QVERIFY(waitUntil([&] { return run.find<AccountModule>() && !panel.core().accounts.get().empty(); }, 10000));
    QVERIFY(waitUntil([&] { return !panel.core().moduleLoading.get(); }, 10000));
    auto *theme = run.find<QToolButton>(QStringLiteral("professionalThemeButton"));
    auto *menu = run.window->findChild<QMenu *>(QStringLiteral("professionalAccountMenu"));
    auto *account = run.find<QToolButton>(QStringLiteral("professionalAccount"));
    QVERIFY(theme && menu && account);

    for (const QString &themeName : {QStringLiteral("a"), QStringLiteral("b")}) {
        flushEvents(); // the page settles after the switch
        const QString suffix = QStringLiteral("-") + themeName;
        run.shot(QStringLiteral("professional-accounts") + suffix);
        QVERIFY(
            test::saveTestPicture(run.find<AccountModule>(), QStringLiteral("professional-accounts-whole") + suffix));
        panel.core().showSuccess(QStringLiteral("Cari Kaydedildi"), QStringLiteral("Cari kart kaydedildi."));
        QVERIFY(waitUntil([] { return KorvaneNotice::instance().current().has_value(); }));
        flushEvents();
        run.shot(QStringLiteral("professional-notice") + suffix);
        KorvaneNotice::instance().clear();
        // The plain snack bar (copy confirmations, release messages) is a dark bar in either theme,
        // never a white one over the dark workspace.
        SnackBar *bar = SnackBar::show(run.window.get(), {}, QStringLiteral("Satır panoya kopyalandı."));
        run.shot(QStringLiteral("professional-snack-bar") + suffix);
        const QColor barFill = bar->grab().toImage().pixelColor(6, bar->height() / 2);
        QVERIFY2(barFill.lightness() < 128, qPrintable(barFill.name()));
        delete bar;

        QTest::mouseClick(account, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return menu->isVisible(); }));
        const QRect frame(run.window->mapToGlobal(QPoint(0, 0)), run.window->size());
        QVERIFY2(frame.contains(menu->geometry()), "the account menu runs past the window");
        run.shot(QStringLiteral("professional-menu-window") + suffix);
        QVERIFY(test::saveTestPicture(menu, QStringLiteral("professional-account-menu") + suffix));
        menu->hide();
        QTest::mouseClick(theme, Qt::LeftButton);
    }

    run.server.stopListening();
    Json body = Json::object();
    body["accountCode"] = "E2E-ROZET";
    body["accountName"] = "Rozet Deneme";
    body["accountType"] = "CUSTOMER";
    QVERIFY(awaitTask(panel.core().createAccount(body)));
    KorvaneNotice::instance().clear();
    flushEvents();
    run.shot(QStringLiteral("professional-sync-badge"));
    QVERIFY(run.server.resumeListening());
}

// From the menu's search field the open screen's "Yeni Cari" is a few Tab presses away: Tab stops
// at the menu's group headers and the open module, not at each of the forty-odd modules (the
// arrows walk those).
void TestDevServerE2e::headerActionIsAFewTabsAway()
{
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(QStringLiteral("cari")));
    QVERIFY(waitUntil([&] { return run.find<AccountModule>() && !panel.core().moduleLoading.get(); }, 10000));
    auto *create = run.find<QPushButton>(QStringLiteral("accountCreate"));
    auto *search = run.find<QLineEdit>(QStringLiteral("professionalSidebarSearch"));
    QVERIFY(create && search);
    QApplication::setActiveWindow(run.window.get());
    search->setFocus(Qt::OtherFocusReason);
    QVERIFY(waitUntil([&] { return search->hasFocus(); }));
    int presses = 0;
    for (; presses < 200 && !create->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(create->hasFocus(), "Tab never reached the header action");
    qInfo().noquote() << "Tab presses from the menu's search to \"Yeni Cari\":" << presses;
    QVERIFY2(presses <= 25, qPrintable(QString::number(presses)));

    // The arrows walk the menu from the open module to its neighbours and back.
    QToolButton *open = nullptr;
    for (QToolButton *button : run.window->findChildren<QToolButton *>(QStringLiteral("professionalSidebarButton")))
        if (button->property("moduleKey").toString() == u"cari")
            open = button;
    QVERIFY(open);
    open->setFocus(Qt::TabFocusReason);
    QVERIFY(waitUntil([&] { return open->hasFocus(); }));
    QTest::keyClick(open, Qt::Key_Down);
    QWidget *next = QApplication::focusWidget();
    QVERIFY(next && next != open);
    QVERIFY(next->objectName().startsWith(QStringLiteral("professionalSidebar")));
    QTest::keyClick(next, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), open);
}

namespace {

// The texts of the labels under a widget that carry this object name, in layout order.
QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        texts.append(label->text());
    return texts;
}

// Every label text on a screen that is still shown, to find what shows as a missing value.
QStringList allLabelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            texts.append(label->text());
    return texts;
}

} // namespace

// The accounting screens of the professional workspace on the demo books: the reports, the
// ledger, the cost analysis and the periods, each pictured, show figures that agree with one
// another and no part of a record shown as missing.
void TestDevServerE2e::accountingScreensTellOneStory()
{
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    // Pictured in the light theme.
    if (ControllerRegistry::instance().find<DarkLightController>()->isDark.get())
        QTest::mouseClick(run.find<QToolButton>(QStringLiteral("professionalThemeButton")), Qt::LeftButton);
    // A report view is built after the tab or the answers change.
    const auto viewBuilt = [](FinancialReportsModule *module, const char *name) {
        return waitUntil([module, name] {
            QWidget *view = module->reportView();
            return view && view->objectName() == QLatin1String(name) && view->isVisible();
        });
    };

    awaitTask(panel.core().openModuleByKey(QStringLiteral("karzarar")));
    FinancialReportsModule *reports = nullptr;
    QVERIFY(waitUntil(
        [&] {
            reports = run.find<FinancialReportsModule>();
            return reports && !panel.finance().financialReportsLoading.get()
                   && !panel.finance().reportTrialBalance.get().empty();
        },
        10000));
    // The screen reads the year so far once it is shown; the demo's books are those of January 2025.
    flushEvents();
    QVERIFY(waitUntil([&] { return !panel.finance().financialReportsLoading.get(); }, 10000));
    reports->findChild<PanelTextField *>(QStringLiteral("financialReportStart"))->setText(QStringLiteral("2025-01-01"));
    reports->findChild<PanelTextField *>(QStringLiteral("financialReportEnd"))->setText(QStringLiteral("2025-01-31"));
    QTest::mouseClick(namedPart<QPushButton>(reports, QStringLiteral("financialReportFetch")), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !panel.finance().financialReportsLoading.get(); }, 10000));
    QString stockValue;
    const std::pair<const char *, const char *> tabs[] = {{"summary", "financialSummaryView"},
                                                          {"profitloss", "profitLossView"},
                                                          {"balance", "balanceSheetView"},
                                                          {"trial", "trialBalanceView"},
                                                          {"vat", "vatView"},
                                                          {"cashflow", "cashFlowView"}};
    for (const auto &[tab, viewName] : tabs) {
        auto *button = reports->findChild<QPushButton *>(QStringLiteral("financialReportTab_") + QLatin1String(tab));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(viewBuilt(reports, viewName));
        flushEvents(); // the new view is laid out before it is pictured
        QVERIFY(test::saveTestPicture(reports, QStringLiteral("reports-") + QLatin1String(tab)));
        const QStringList metrics = labelTexts(reports->reportView(), QStringLiteral("reportMetricValue"));
        if (QLatin1String(tab) == QLatin1String("summary")) {
            QCOMPARE(metrics.size(), 6);
            stockValue = metrics.at(4);
            // The balance check ends with an equation difference of nothing.
            QCOMPARE(labelTexts(reports->reportView(), QStringLiteral("reportKeyValueValue")).last(),
                     QStringLiteral("₺0,00"));
        }
        if (QLatin1String(tab) == QLatin1String("trial")) {
            const QStringList totals = labelTexts(reports->reportView(), QStringLiteral("reportKeyValueValue"));
            QCOMPARE(totals.size(), 2);
            QCOMPARE(totals.at(0), totals.at(1));
        }
        if (QLatin1String(tab) == QLatin1String("profitloss"))
            QVERIFY(!metrics.value(2).startsWith(u'-'));
    }

    // The ledger of the bank account: its code and name, the opening and closing balances.
    QString bankId;
    for (const Json &account : run.server.records(run.server.demoCompanyId(), QStringLiteral("accounting/chart")))
        if (textOf(account, "code") == u"102")
            bankId = textOf(account, "id");
    QTest::mouseClick(reports->findChild<QPushButton *>(QStringLiteral("financialReportTab_ledger")), Qt::LeftButton);
    reports->chooseLedgerAccount(bankId);
    QVERIFY(waitUntil([&] { return !panel.finance().generalLedger.get().empty(); }, 10000));
    QVERIFY(viewBuilt(reports, "generalLedgerView"));
    QVERIFY(waitUntil([&] {
        return labelTexts(reports->reportView(), QStringLiteral("reportSectionHeading"))
            .contains(QStringLiteral("102 • Bankalar"));
    }));
    flushEvents();
    QVERIFY(test::saveTestPicture(reports, QStringLiteral("reports-ledger")));

    // Another year: nothing moved in it, and the balance sheet still balances.
    reports->findChild<PanelTextField *>(QStringLiteral("financialReportStart"))->setText(QStringLiteral("2026-01-01"));
    reports->findChild<PanelTextField *>(QStringLiteral("financialReportEnd"))->setText(QStringLiteral("2026-03-31"));
    QTest::mouseClick(reports->findChild<QPushButton *>(QStringLiteral("financialReportTab_balance")), Qt::LeftButton);
    QTest::mouseClick(namedPart<QPushButton>(reports, QStringLiteral("financialReportFetch")), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !panel.finance().financialReportsLoading.get(); }, 10000));
    QVERIFY(viewBuilt(reports, "balanceSheetView"));
    flushEvents();
    QVERIFY(test::saveTestPicture(reports, QStringLiteral("reports-balance-next-year")));

    // Cost analysis: every stock product with its cost, and the same stock value as the summary.
    awaitTask(panel.core().openModuleByKey(QStringLiteral("maliyet")));
    CostAnalysisModule *cost = nullptr;
    QVERIFY(waitUntil(
        [&] {
            cost = run.find<CostAnalysisModule>();
            return cost && !panel.finance().costLoading.get() && !cost->tiles().empty() && cost->valuationList();
        },
        10000));
    QCOMPARE(cost->tiles().at(0)->value(), stockValue);
    QCOMPARE(cost->tiles().at(1)->value(), QStringLiteral("35"));
    cost->valuationList()->tap(0);
    QVERIFY(waitUntil([&] { return cost->productPanel() != nullptr && !panel.finance().costLoading.get(); }, 10000));
    QApplication::processEvents();
    flushEvents();
    QVERIFY(test::saveTestPicture(cost, QStringLiteral("cost-analysis")));

    // Periods and journals: codes, names and days, never a missing part.
    awaitTask(panel.core().openModuleByKey(QStringLiteral("muhasebe")));
    AccountingModule *accounting = nullptr;
    QVERIFY(waitUntil(
        [&] {
            accounting = run.find<AccountingModule>();
            return accounting && !panel.core().moduleLoading.get() && !panel.finance().accountingPeriods.get().empty();
        },
        10000));
    for (const char *tab : {"periods", "journals"}) {
        panel.finance().accountingTab.set(QLatin1String(tab));
        flushEvents();
        QVERIFY(test::saveTestPicture(accounting, QStringLiteral("accounting-") + QLatin1String(tab)));
        for (const QString &text : allLabelTexts(accounting)) {
            QVERIFY2(!text.startsWith(QStringLiteral("• ")) && !text.contains(QStringLiteral("- — -"))
                         && !text.contains(QStringLiteral("- • -")),
                     qPrintable(text));
        }
        if (QLatin1String(tab) == QLatin1String("periods"))
            QVERIFY(allLabelTexts(accounting).contains(QStringLiteral("2025-01 • Ocak 2025")));
    }
}

// The demo company's other modules as a new user opens them: each shows the demo's records (a
// text of one of them on screen), pictured.
void TestDevServerE2e::demoModulesShowTheirRecords_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");

    QTest::newRow("company users") << "personel"
                                   << "Kerem Aydın";
    QTest::newRow("company information") << "firma"
                                         << "0123456789000015";
    QTest::newRow("credit tariffs") << "kontor"
                                    << "E-Fatura / E-Arşiv Kontör";
    QTest::newRow("credits used") << "kontor"
                                  << "Kullanılan: 318";
    QTest::newRow("routes") << "sevkiyat"
                            << "İstanbul Anadolu yakası dağıtımı";
    QTest::newRow("field service") << "saha"
                                   << "Kafe aydınlatma bakımı";
    QTest::newRow("quality") << "kalite"
                             << "İş Emri IE-2025-0002";
    QTest::newRow("cheques and notes") << "ceksenet"
                                       << "ÇK-0045871";
    QTest::newRow("quotes") << "teklif"
                            << "TKL-2025-0002";
    QTest::newRow("despatches") << "irsaliye"
                                << "IRS2025000000002";
    QTest::newRow("backups") << "yedek"
                             << "Hedef diske yazılamadı";
    QTest::newRow("support tickets") << "destek"
                                     << "E-fatura gönderiminde GİB onayı gecikiyor";
    QTest::newRow("point of sale") << "pos"
                                   << "POS-2025-000001";
    // The server's orders on the first tab, without importing one first.
    QTest::newRow("marketplace orders") << "pazaryeri"
                                        << "TY-2025-0001";
}

void TestDevServerE2e::demoModulesShowTheirRecords()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    AppRun run;
    QVERIFY(run.signInThroughThePage());
    QVERIFY(run.switchToProfessional());
    PanelController &panel = run.panelPage()->controller();
    awaitTask(panel.core().openModuleByKey(key));
    QVERIFY(waitUntil(
        [&] {
            const QStringList texts = allLabelTexts(run.window.get());
            return !panel.core().moduleLoading.get()
                   && std::any_of(texts.begin(), texts.end(),
                                  [&](const QString &text) { return text.contains(shown); });
        },
        10000));
    QTest::qWait(200);
    QVERIFY(test::saveTestPicture(run.window.get(), QStringLiteral("demo-") + key));
}

KORVANE_TEST_MAIN(TestDevServerE2e)

} // namespace tst_devserver_e2e
#include "tst_devserver_e2e.moc"
