#pragma once

// One run of the application as the program builds it, against the development server in this
// process with the shipped demo data: the window start-up builds, sign-in through the page and
// the professional frame.

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelController.h"
#include "cli/registry/controllerRegistry.h"
#include "components/buttonComponent/darkButton.h"
#include "components/noticeComponent/korvaneNotice.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/rules/smartTableModel.h"
#include "core/clock.h"
#include "core/secureStorage.h"
#include "devServer.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"
#include "layouts/panelPage/panelPage.h"
#include "support/clientIdle.h"
#include "support/testHttpServer.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace korvane::test::e2e {

inline const QString kAccounts = QStringLiteral("accounts");
inline const QString kOfflinePrefix = QStringLiteral("offline:");

// While it lives, every stamp of the run, the server's and the client's, comes from this clock.
// Made before the run, so that the server starts under it.
struct RunClock
{
    explicit RunClock(QDateTime at) : clock(std::move(at)) { Clock::setInstance(&clock); }
    ~RunClock() { Clock::setInstance(nullptr); }
    FixedClock clock;
};

inline QString textOf(const Json &record, const char *key)
{
    return QString::fromStdString(jsonText(jsonMember(record, key)));
}

// Typed key by key, Turkish letters too (QTest::keyClicks takes Latin-1 alone).
inline void typeInto(QWidget *field, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Everything one run of the application needs: the server with the shipped demo data, the
// in-memory secrets and the window that start-up builds.
struct AppRun
{
    devserver::DevServer server{serverOptions()};
    InMemorySecureStorage storage;
    std::unique_ptr<MainWindow> window;
    QStringList noticeTitles; // every notice that came on screen, in order
    QMetaObject::Connection noticeWatch;

    AppRun()
    {
        QString error;
        if (!server.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) || !server.listen())
            qFatal("development server did not start: %s", qPrintable(error));
        KorvaneNotice &notices = KorvaneNotice::instance();
        notices.clear();
        notices.setAnimationMs(0);
        noticeWatch = QObject::connect(&notices, &KorvaneNotice::shown, [this] {
            if (const auto entry = KorvaneNotice::instance().current())
                noticeTitles.append(entry->title);
        });
        awaitTask(startApplication({QStringLiteral("korvane_erp")}, &storage, server.apiRoot(), &window));
    }

    ~AppRun()
    {
        QObject::disconnect(noticeWatch);
        KorvaneNotice::instance().clear();
        window.reset();
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The digest work of a real password costs seconds; the sign-in is the same with fewer rounds.
    static devserver::DevServerOptions serverOptions()
    {
        devserver::DevServerOptions options;
        options.auth.passwordIterations = 1000;
        return options;
    }

    template <typename T>
    T *find(const QString &name = {}) const
    {
        return window->findChild<T *>(name);
    }

    PanelPage *panelPage() const { return qobject_cast<PanelPage *>(window->currentPage()); }
    ApiController &api() const { return *ControllerRegistry::instance().find<ApiController>(); }

    // Notices that were on screen or wait in the queue behind another.
    int noticeCount(const QString &title) const
    {
        int count = int(noticeTitles.count(title));
        for (const KorvaneNoticeEntry &entry : KorvaneNotice::instance().queued())
            count += entry.title == title ? 1 : 0;
        return count;
    }
    bool noticeSeen(const QString &title) const { return noticeCount(title) > 0; }

    // The demo user through the sign-in page: typed into the fields, sent with the button.
    bool signInThroughThePage() { return signInThroughThePage(server.demoCredentials()); }
    bool signInThroughThePage(const devserver::DemoCredentials &user)
    {
        auto *email = find<QLineEdit>(QStringLiteral("loginEmail"));
        auto *password = find<QLineEdit>(QStringLiteral("loginPassword"));
        auto *submit = find<DarkButton>(QStringLiteral("loginSubmit"));
        if (!email || !password || !submit || window->currentPageKind() != PageKind::Login)
            return false;
        email->clear();
        password->clear();
        QTest::keyClicks(email, user.email);
        QTest::keyClicks(password, user.password);
        QTest::mouseClick(submit, Qt::LeftButton, {}, submit->faceRect().center());
        return waitUntil([this] { return window->currentPageKind() == PageKind::Panel; }, 10000)
               && waitUntil(
                   [this] {
                       PanelPage *page = panelPage();
                       return page && page->shownState() == page->frameState()
                              && !page->controller().core().moduleLoading.get()
                              && !page->controller().core().dashboardLoading.get();
                   },
                   10000);
    }

    // The professional frame, as its labelled mode switch opens it.
    bool switchToProfessional() const
    {
        auto *modeSwitch = find<QPushButton>(QStringLiteral("uiModeSwitchLabelled"));
        if (!modeSwitch)
            return false;
        QTest::mouseClick(modeSwitch, Qt::LeftButton);
        return true;
    }

    std::vector<Json> storedAccounts() const { return server.records(server.demoCompanyId(), kAccounts); }

    // How many of the server's accounts carry this code.
    int storedWithCode(const QString &code) const
    {
        int count = 0;
        for (const Json &record : storedAccounts())
            count += textOf(record, "accountCode") == code ? 1 : 0;
        return count;
    }

    QString storedTextOf(const QString &code, const char *key) const
    {
        for (const Json &record : storedAccounts())
            if (textOf(record, "accountCode") == code)
                return textOf(record, key);
        return {};
    }

    // The rows of the accounts table that carry this code.
    std::vector<Json> tableRowsWithCode(const QString &code) const
    {
        std::vector<Json> rows;
        if (auto *module = find<AccountModule>())
            for (const Json &row : module->table()->model()->rows())
                if (textOf(row, "accountCode") == code)
                    rows.push_back(row);
        return rows;
    }

    // Fills the open create dialog and saves it; true once it has closed.
    bool fillAndSave(const QString &code, const QString &name)
    {
        QPointer<AccountCreateDialog> dialog = find<AccountCreateDialog>();
        if (!dialog || !waitUntil([&] { return dialog && dialog->isVisible(); }))
            return false;
        typeInto(dialog->codeField()->lineEdit(), code);
        typeInto(dialog->nameField()->lineEdit(), name);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        return waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, 10000);
    }

    // The whole window as it is now, left with the test pictures to look at.
    void shot(const QString &name) const
    {
        QApplication::processEvents();
        QVERIFY(test::saveTestPicture(window.get(), name));
    }
};

} // namespace korvane::test::e2e
