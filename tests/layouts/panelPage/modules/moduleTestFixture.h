#pragma once

// The module screens' test room: a signed-in workspace (company "c1", user "u1") on the local test
// server, with the rights a test grants, a shown host window, and readers for what the screens did.
// A module's test opens its screen, looks at it and checks how the shell reaches it in a few lines:
//
//     ModuleTestFixture f({QStringLiteral("branch.read"), QStringLiteral("branch.manage")});
//     f.panel->branches.assign(rows);                           // as the module's reads left them
//     f.serveList(QStringLiteral("/companies/c1/branches"), rows); // or as the server answers them
//     auto *screen = f.openModule<BranchManagementModule>(QStringLiteral("sube"));
//     QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("branches"), QSize(560, 900)));
//     QVERIFY(shootInBothThemes(QStringLiteral("branch-edit"), [&] { return screen->openEdit(rows[0]); }));
//     QVERIFY(f.switchShows<BranchManagementModule>(QStringLiteral("sube")));
//     QVERIFY(f.openFromCreateRegistry<ProductCreateDialog>(CreateDialogKind::Product));
//
// A screen is pictured as it stands, the theme switched under it as the user switches it; a dialog
// (no theme changes while one is open) is opened anew under each theme by the function given.
//
// What happened is read back from the fixture: requestLines(), changes(), queryOf() and readsOf()
// for what reached the server, outboxBodies() for what waits offline, notifier.notices for what the
// user was told. The confirmer and the prompter answer from their queued answers; every read no
// test routes answers an empty list; goOffline() keeps changes in the outbox. The clock stands on
// 4 March 2026 10:00 UTC (kNow); screens whose dates were written for 5 March set kFifthOfMarch.

#include "cli/panelCli/panelChangesSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "components/noticeComponent/korvaneNotice.h"
#include "layouts/panelPage/createDialogRegistry.h"
#include "layouts/panelPage/panelShell.h"
#include "support/scriptedAnswers.h"
#include "support/pictureChecks.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <memory>

namespace korvane::test {

// The morning the accounting and purchase dialogs were written for, local time.
inline const QDateTime kFifthOfMarch(QDate(2026, 3, 5), QTime(9, 30));

// ---- Pictures ----

namespace detail {

inline bool shootAs(QWidget *widget, const QString &name, bool dark)
{
    if (widget && widget->isWindow() && widget->isVisible() && !QTest::qWaitForWindowExposed(widget)) {
        qWarning().noquote() << "not on screen to picture as" << name;
        return false;
    }
    flushEvents(); // restyles and deferred layouts land first
    const bool written = saveTestPicture(widget, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    // What the picture is for: every text whole, no button over another.
    const QStringList cut = widget ? cutTexts(widget) : QStringList();
    const QStringList overlaps = widget ? overlappingButtons(widget) : QStringList();
    if (!cut.isEmpty() || !overlaps.isEmpty())
        qWarning().noquote() << "picture" << name << "shows cut texts" << cut << "and overlapping buttons" << overlaps;
    return written && cut.isEmpty() && overlaps.isEmpty();
}

} // namespace detail

// Pictures `widget` as "<name>-light" and "<name>-dark", switching the theme under it as the user
// does; the light theme is on again afterwards. True when both pictures were written (a shown
// window once it is on screen).
inline bool shootInBothThemes(QWidget *widget, const QString &name)
{
    bool written = true;
    for (const bool dark : {false, true}) {
        applyTheme(*qApp, themeFor(dark));
        written = detail::shootAs(widget, name, dark) && written;
    }
    applyTheme(*qApp, themeFor(false));
    QApplication::processEvents();
    return written;
}

// For what takes its colours when it is made (a dialog, which keeps the theme from changing while
// it is open): `open` makes and shows it once under each theme, and it is deleted after its
// picture. True when both pictures were written.
inline bool shootInBothThemes(const QString &name, const std::function<QWidget *()> &open)
{
    bool written = true;
    for (const bool dark : {false, true}) {
        applyTheme(*qApp, themeFor(dark));
        flushEvents(); // what is open below takes the theme before the dialog asks it for colours
        const QPointer<QWidget> widget = open();
        written = detail::shootAs(widget, name, dark) && written;
        delete widget.data();
    }
    applyTheme(*qApp, themeFor(false));
    QApplication::processEvents();
    return written;
}

// `notice` drawn by the real notice card over `widget`, as the user sees it; false when no card
// came up. forgetDrawnNotices() takes the card away again.
inline bool drawNoticeOver(QWidget *widget, const Notice &notice)
{
    KorvaneNotice::instance().clear();
    KorvaneNotice::setHost(widget);
    KorvaneNotice::instance().setAnimationMs(0);
    KorvaneNotice::show(notice.title, notice.message, notice.type);
    const bool shown = waitUntil([] { return KorvaneNotice::instance().card() != nullptr; });
    flushEvents();
    return shown;
}

inline void forgetDrawnNotices()
{
    KorvaneNotice::instance().clear();
    KorvaneNotice::setHost(nullptr);
}

// The texts of every visible label under `root` whose object name is `name` (any, when empty).
inline QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        if (label->isVisibleTo(root))
            texts.append(label->text());
    return texts;
}

struct ModuleTestFixture : ChangesFixture
{
    explicit ModuleTestFixture(const QStringList &rights = {}, bool allBranches = true)
    {
        // The workspace is always drawn under a theme: sizes taken from the style sheet at
        // construction are the ones the user gets.
        applyTheme(*qApp, themeFor(false));
        grant(rights, allBranches);
        panel->core().profile.set(Json{{"user", {{"id", "u1"}}}});
        panel->core().setUrlOpener(opener);
        shell = panelShellFor(*panel); // the screens and dialogs of the page's shell
        // Registered as the page registers it (signing out takes it out again).
        ControllerRegistry::instance().putUnowned<PanelController>(*panel);
        host.resize(1280, 900);
        host.show();
    }
    ~ModuleTestFixture()
    {
        if (ControllerRegistry::instance().find<PanelController>() == panel.get())
            ControllerRegistry::instance().remove<PanelController>();
    }

    void grant(const QStringList &rights, bool allBranches = true)
    {
        panel->core().permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
        panel->core().access.set(Json{{"allBranches", allBranches}});
    }

    void showHost()
    {
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }

    // The list the server answers for `route` from now on ("/companies/c1/branches"); with a
    // tag it is held until the test releases it.
    void serveList(const QString &route, const Json &rows, const QString &holdTag = {})
    {
        ScriptedAnswer answer = envelopeOk(Json{{"items", rows}});
        answer.holdTag = holdTag;
        server.on("GET", apiRoute(route), answer);
    }

    // ---- What reached the server ----

    // Everything sent besides reads, in arrival order.
    QList<RecordedRequest> changes() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.method != "GET")
                found.append(request);
        }
        return found;
    }

    // The bodies of the changes sent to `path`, in arrival order.
    QStringList bodiesTo(const QString &path) const
    {
        QStringList bodies;
        for (const RecordedRequest &request : changes()) {
            if (QString::fromLatin1(request.rawPath) == apiRoute(path))
                bodies.append(QString::fromUtf8(request.body));
        }
        return bodies;
    }

    int readsOf(const QString &route) const { return server.countTo("GET", apiRoute(route)); }

    // "Vazgeç" on a form dialog holding a change: true when it closed without the discard
    // question and sent nothing.
    template <typename Dialog>
    bool cancelClosesWithoutQuestion(const QPointer<Dialog> &dialog)
    {
        dialog->setConfirmer(&confirmer);
        if (!dialog->isDirty())
            return false;
        dialog->cancelButton()->click();
        return waitUntil([&] { return !dialog || !dialog->isVisible(); }) && confirmer.asked.isEmpty()
               && changes().isEmpty();
    }

    // The decoded query of the n-th read of a route, "key=value" in order.
    QStringList queryOf(const QString &route, int index = 0) const
    {
        const QList<RecordedRequest> requests = server.requestsTo("GET", apiRoute(route));
        if (index >= requests.size())
            return {QStringLiteral("<no request>")};
        QStringList items;
        const QUrlQuery query(QString::fromLatin1(requests[index].rawQuery));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            items.append(key + u'=' + value);
        return items;
    }

    // ---- The screen on its page ----

    // The page the module screens are shown on: a scroll area filling the host with the
    // workspace's 24 px margin around the screen, made on first use.
    QScrollArea *page()
    {
        if (!m_page) {
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            m_page = new QScrollArea(&host);
            m_page->setWidgetResizable(true);
            auto *content = new QWidget;
            m_column = new QVBoxLayout(content);
            m_column->setContentsMargins(24, 24, 24, 24);
            m_page->setWidget(content);
            layout->addWidget(m_page);
        }
        return m_page;
    }

    // Everything on the page, beyond what its viewport shows.
    QWidget *pageContent() { return page()->widget(); }

    // Shows `screen` on the page, below what is there already, with the host at `size` (first, so
    // the screen lays itself out once, at that size).
    template <typename Screen>
    Screen *showOnPage(Screen *screen, QSize size = QSize(1180, 900))
    {
        page();
        host.resize(size);
        m_column->addWidget(screen);
        m_page->show();
        screen->show();
        showHost();
        QApplication::processEvents();
        return screen;
    }

    // The module's screen as the module switch builds it for `moduleKey`, shown on the page; null
    // (with a warning) when the switch has no `Screen` for the key.
    template <typename Screen>
    Screen *openModule(const QString &moduleKey, QSize size = QSize(1180, 900))
    {
        std::unique_ptr<Screen> screen = screenFromSwitch<Screen>(moduleKey);
        return screen ? showOnPage(screen.release(), size) : nullptr;
    }

    // The page as "<name>" at the host's size and as "<name>-narrow" at `narrow`, each in both
    // themes; the host gets its size back afterwards.
    bool shootPageWideAndNarrow(const QString &name, QSize narrow)
    {
        const QSize wide = host.size();
        bool written = shootInBothThemes(page(), name);
        host.resize(narrow);
        written = shootInBothThemes(page(), name + QStringLiteral("-narrow")) && written;
        host.resize(wide);
        return written;
    }

    // ---- How the shell reaches the screens ----

    // What the module switch builds for `moduleKey` with the key's catalogue entry; null, with a
    // warning naming what it found, unless that is a `Screen`.
    template <typename Screen>
    std::unique_ptr<Screen> screenFromSwitch(const QString &moduleKey, PanelFrameKind frame = PanelFrameKind::simple)
    {
        const QString identity = panelModuleScreenIdentity(moduleKey, frame);
        const PanelModuleScreenFactory *factory = shell.screens.factory(identity);
        if (!factory) {
            qWarning().noquote() << "the module switch has no screen for" << moduleKey << "(" << identity << ")";
            return nullptr;
        }
        const PanelModuleScreenContext context{*panel, panel->core().moduleByKey(moduleKey).value_or(Json::object()),
                                               frame};
        std::unique_ptr<QWidget> built((*factory)(context, nullptr));
        auto *screen = qobject_cast<Screen *>(built.get());
        if (!screen) {
            qWarning().noquote() << "the module switch shows" << (built ? built->metaObject()->className() : "nothing")
                                 << "for" << moduleKey << "instead of" << Screen::staticMetaObject.className();
            return nullptr;
        }
        built.release();
        return std::unique_ptr<Screen>(screen);
    }

    template <typename Screen>
    bool switchShows(const QString &moduleKey, PanelFrameKind frame = PanelFrameKind::simple)
    {
        return screenFromSwitch<Screen>(moduleKey, frame) != nullptr;
    }

    // Opens what the shell's create dialogs hold for `kind` over the host, as the one-question
    // chooser does; the dialog once a `Dialog` is shown, else null with a warning.
    template <typename Dialog>
    Dialog *openFromCreateRegistry(CreateDialogKind kind)
    {
        if (!shell.createDialogs.open(kind, &host)) {
            qWarning().noquote() << "nothing is registered as" << CreateDialogRegistry::dialogName(kind);
            return nullptr;
        }
        Dialog *dialog = awaitDialog<Dialog>();
        if (!dialog)
            qWarning().noquote() << CreateDialogRegistry::dialogName(kind) << "did not open a"
                                 << Dialog::staticMetaObject.className();
        return dialog;
    }

    // ---- Dialogs ----

    // A dialog of the module opened on the host as its screen opens it, its questions answered
    // by the fixture's confirmer where it takes one.
    template <typename Dialog, typename... Args>
    Dialog *openDialog(Args &&...args)
    {
        // Made from the core, and from its own family where it takes one.
        Dialog *dialog = nullptr;
        WorkspaceCore &core = panel->core();
        if constexpr (std::is_constructible_v<Dialog, WorkspaceCore &, FinanceFamily &, Args..., QWidget *>)
            dialog = new Dialog(core, panel->finance(), std::forward<Args>(args)..., &host);
        else if constexpr (std::is_constructible_v<Dialog, WorkspaceCore &, SalesFamily &, Args..., QWidget *>)
            dialog = new Dialog(core, panel->sales(), std::forward<Args>(args)..., &host);
        else if constexpr (std::is_constructible_v<Dialog, WorkspaceCore &, StockFamily &, Args..., QWidget *>)
            dialog = new Dialog(core, panel->stock(), std::forward<Args>(args)..., &host);
        else if constexpr (std::is_constructible_v<Dialog, WorkspaceCore &, PeopleFamily &, Args..., QWidget *>)
            dialog = new Dialog(core, panel->people(), std::forward<Args>(args)..., &host);
        else
            dialog = new Dialog(core, std::forward<Args>(args)..., &host);
        if constexpr (requires { dialog->setConfirmer(&confirmer); })
            dialog->setConfirmer(&confirmer);
        dialog->open();
        return dialog;
    }

    // Runs `act` (a save the server refuses, say) and draws the notice it brings by the real
    // notice card over `widget`; false when no notice came or no card showed.
    bool drawNoticeAfter(QWidget *widget, const std::function<void()> &act)
    {
        notifier.notices.clear();
        act();
        return waitUntil([&] { return !notifier.notices.isEmpty(); })
               && drawNoticeOver(widget, notifier.notices.front());
    }

    // The `T` on screen now, else null.
    template <typename T>
    static T *shownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // The `T` on screen once one is, waiting up to `timeoutMs`; the newest when several are.
    template <typename T>
    static T *awaitDialog(int timeoutMs = 3000)
    {
        T *found = nullptr;
        waitUntil(
            [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
                        found = dialog;
                }
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    // Dialogs a test left open go before the next test starts.
    static void closeLeftDialogs()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                widget->deleteLater();
        }
        flushEvents();
    }

    RecordingPrompter prompter;
    RecordingUrlOpener opener;
    PanelShell shell;
    QWidget host; // after what the screens on it use, so they go first

private:
    QPointer<QScrollArea> m_page;
    QVBoxLayout *m_column = nullptr;
};

} // namespace korvane::test
