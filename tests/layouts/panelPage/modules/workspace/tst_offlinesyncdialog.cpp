// The header badge and the synchronisation centre over a real outbox.
#include "layouts/panelPage/modules/workspace/offlineSyncDialog.h"

#include "layouts/panelPage/modules/finance/accountDialogs.h"
#include "layouts/panelPage/modules/finance/currentAccountsModule.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/sales/despatchEditDialog.h"
#include "layouts/panelPage/modules/workspace/offlineSyncTexts.h"
#include "layouts/panelPage/panelActiveModule.h"
#include "support/testEntry.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace tst_offlinesyncdialog {

using namespace korvane;
using namespace korvane::test;

namespace {

// Adds the ways a row gets into the outbox, by queueing requests while offline or by having a kept
// edit refused, and a helper that opens the centre once it has read those rows.
struct Fixture : ModuleTestFixture
{
    using ModuleTestFixture::ModuleTestFixture;
    // Each post is awaited before the next, so the outbox order follows n: after 120 posts the
    // newest body is {"n":119}. The server listens again at the end, but the queued requests stay
    // put until a test starts a pass.
    void queueOffline(int count, const char *collection = "products")
    {
        goOffline();
        for (int i = 0; i < count; ++i)
            awaitTask(api->post(QStringLiteral("/companies/c1/") + collection, {.body = Json{{"n", i}}}));
        server.resumeListening();
    }
    // The telephone of account a1 kept while away, refused by a pass: the account changed meanwhile.
    void keepConflictingTelephoneEdit()
    {
        // The order matters: the edit has to be made while the server is away, or it would be sent
        // at once instead of kept. The refusal is scripted before the pass that replays the edit.
        goOffline();
        awaitTask(api->patch(QStringLiteral("/companies/c1/accounts/a1"),
                             Json{{"telephone", "0312 222 22 22"}, {"expectedUpdatedAt", "2026-01-01T08:00:00.000Z"}}));
        server.resumeListening();
        // The record as the server has it now, with another telephone and a later updatedAt than
        // the edit expected. It travels in the refusal's "current" detail, from which the row
        // takes the value to show beside the one that was sent.
        const Json now = Json{{"id", "a1"},
                              {"accountName", "Yıldız Ltd"},
                              {"telephone", "0312 999 99 99"},
                              {"updatedAt", "2026-01-01T09:00:00.000Z"}};
        server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")),
                  envelopeFail(409, "RECORD_VERSION_CONFLICT", "Kayıt değişmiş", Json{{"current", now}}));
        awaitTask(api->syncPendingOfflineMutations());
    }
    // The centre over the host, shown once its rows are read; null when they were not.
    QPointer<OfflineSyncDialog> showCentre()
    {
        // The dialog deletes itself when closed, and the QPointer turns null at that moment. Tests
        // use this to wait until the centre is gone.
        auto *dialog = new OfflineSyncDialog(panel->core(), &host);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<OfflineSyncDialog> shown(dialog);
        // Set up before the event loop runs again, so that the signal of the first load cannot be
        // missed.
        QSignalSpy loaded(dialog, &OfflineSyncDialog::rowsLoaded);
        if (!loaded.wait())
            return nullptr;
        dialog->show();
        return shown;
    }
};

// Rebuilt rows leave their old widgets to deferred deletion; look only at the live ones.
QString labelText(QWidget *root, const char *name)
{
    // This deletes every widget waiting for deletion, so a pointer to a row's button taken before
    // the rows were rebuilt must not be used after this call. The label has to exist, and where
    // several rows have one, the first row's is read, which is the newest.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return root->findChild<QLabel *>(name)->text();
}

} // namespace

// Most of these tests go the same way: put rows into the outbox, let a pass run or not, open the
// centre, wait for rowsLoaded and read the labels by object name.
class TestOfflineSyncDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badgeFollowsTheClient();
    void centreListsTheNewest80();
    void discardTurnsAProblemIntoRemoved();
    void syncNowTwiceStartsOnePass();
    void changeOfARefusedCreationCanBeRemoved();
    void setAsideDatabaseStaysInView();
    void conflictRowShowsTheChangeAndOpensTheRecord();
    void despatchConflictOpensItsDraft_data();
    void despatchConflictOpensItsDraft();
    void screenshot();
};

void TestOfflineSyncDialog::badgeFollowsTheClient()
{
    Fixture f;
    OfflineSyncBadge badge(f.panel->core());
    QVERIFY(badge.isHidden());
    // The client's values are set by hand, so no request is involved, and the badge has to follow
    // each change at once.
    f.api->isOffline.set(true);
    QCOMPARE(badge.text(), QStringLiteral("İnternet yok"));
    f.api->pendingCount.set(3);
    QCOMPARE(badge.text(), QStringLiteral("İnternet yok · 3 işlem bekliyor"));
    f.api->isOffline.set(false);
    QCOMPARE(badge.text(), QStringLiteral("3 işlem kaydedilecek"));
    // Three operations are still pending here, but a problem takes the place of the pending text
    // instead of being added to it.
    f.api->conflictCount.set(1);
    QCOMPARE(badge.text(), QStringLiteral("1 işlemde sorun var"));
    QCOMPARE(badge.accessibleName(), QStringLiteral("1 işlemde sorun var"));
    // The badge goes away only when nothing is left to tell: online, nothing pending and no
    // conflict.
    f.api->conflictCount.set(0);
    f.api->pendingCount.set(0);
    QVERIFY(badge.isHidden());
}

void TestOfflineSyncDialog::centreListsTheNewest80()
{
    Fixture f;
    f.queueOffline(120);
    OfflineSyncDialog dialog(f.panel->core(), nullptr);
    // Reading the outbox finishes only in the event loop, so right after construction the dialog
    // is still loading and has no rows to check.
    QVERIFY(dialog.loading());
    QSignalSpy loaded(&dialog, &OfflineSyncDialog::rowsLoaded);
    QVERIFY(loaded.wait());
    QCOMPARE(dialog.rows().size(), size_t(80));
    QCOMPARE(dialog.findChildren<QWidget *>("offlineRow").size(), 80);
    // Newest first.
    QCOMPARE(dialog.rows().front()["body_json"].get<std::string>(), std::string("{\"n\":119}"));
    // The chip counts the whole outbox, not the 80 rows listed.
    QCOMPARE(labelText(&dialog, "offlinePendingChip"), QStringLiteral("120 bekleyen"));
    // The client still takes itself to be offline although the server listens again, as no request
    // has gone out since.
    QCOMPARE(labelText(&dialog, "offlineConnection"),
             QStringLiteral(
                 "Çevrimdışı çalışıyorsunuz. Güvenli işlemler bu bilgisayardaki SQLite kuyruğunda saklanır."));
    QVERIFY(labelText(&dialog, "offlineDatabasePath").startsWith(QLatin1String("Yerel DB: ")));
    QCOMPARE(labelText(&dialog, "offlineLastSyncChip"), QStringLiteral("Henüz sync yok"));
}

void TestOfflineSyncDialog::discardTurnsAProblemIntoRemoved()
{
    Fixture f;
    f.queueOffline(1);
    // The queued post is refused for its content, so the pass turns the waiting row into a
    // problem, and a problem can be removed.
    f.server.on("POST", QStringLiteral("/api/v1/korvane/companies/c1/products"),
                envelopeFail(422, "VALIDATION_ERROR", "x"));
    awaitTask(f.api->syncPendingOfflineMutations());

    OfflineSyncDialog dialog(f.panel->core(), nullptr);
    QSignalSpy loaded(&dialog, &OfflineSyncDialog::rowsLoaded);
    QVERIFY(loaded.wait());
    QCOMPARE(labelText(&dialog, "offlineProblemChip"), QStringLiteral("1 sorun"));
    auto *remove = dialog.findChild<QToolButton *>("offlineDiscard");
    QVERIFY(remove);
    QCOMPARE(remove->toolTip(), QStringLiteral("Yerel işlemi kuyruktan kaldır"));
    remove->click();
    // The same spy waits for a second load: removing an operation makes the dialog read its rows
    // again.
    QVERIFY(loaded.wait());
    QCOMPARE(labelText(&dialog, "offlineRowSubtitle"),
             QStringLiteral("Kaldırıldı · Kullanıcı tarafından yerel kuyruktan kaldırıldı."));
    // The old row's button lives on until its deferred deletion is carried out, and findChild
    // would still find it. Only after that does its absence say something about the new row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog.findChild<QToolButton *>("offlineDiscard"));
    QCOMPARE(labelText(&dialog, "offlineProblemChip"), QStringLiteral("0 sorun"));
}

void TestOfflineSyncDialog::syncNowTwiceStartsOnePass()
{
    Fixture f;
    f.queueOffline(1);
    ScriptedAnswer held = envelopeOk(Json{{"id", "p1"}});
    // The server keeps this answer back until releaseAll, so the first pass is surely still
    // running when the second click comes.
    held.holdTag = QStringLiteral("replay");
    f.server.on("POST", QStringLiteral("/api/v1/korvane/companies/c1/products"), held);
    OfflineSyncDialog dialog(f.panel->core(), nullptr);
    QSignalSpy loaded(&dialog, &OfflineSyncDialog::rowsLoaded);
    QVERIFY(loaded.wait());
    auto *button = dialog.findChild<QPushButton *>("offlineSyncNow");
    button->click();
    button->click();
    QVERIFY(!button->isEnabled());
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("replay")) == 1; }));
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return button->isEnabled(); }));
    // Two passes would have sent the queued post twice, which could create the product twice.
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(labelText(&dialog, "offlineLastSyncChip").startsWith(QLatin1String("Son sync ")));
    QCOMPARE(labelText(&dialog, "offlineRowSubtitle"), QStringLiteral("Senkronize"));
}

void TestOfflineSyncDialog::changeOfARefusedCreationCanBeRemoved()
{
    Fixture f;
    f.goOffline();
    const ApiResult created =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/accounts"), {.body = Json{{"accountName", "Yılmaz"}}}));
    // An account created offline gets a local id in its answer. The change below is addressed to
    // that id, so it depends on the creation reaching the server first.
    const QString localId = QString::fromStdString(jsonText(created.data()["id"]));
    awaitTask(f.api->patch(QStringLiteral("/companies/c1/accounts/") + localId, Json{{"phone", "0555"}}));
    f.server.resumeListening();
    // Only the creation gets an answer. The change must not be sent at all, since the server never
    // learned of the account it belongs to.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeFail(422, "VALIDATION_ERROR", "Cari adı zorunlu"));
    awaitTask(f.api->syncPendingOfflineMutations());

    OfflineSyncDialog dialog(f.panel->core(), nullptr);
    QSignalSpy loaded(&dialog, &OfflineSyncDialog::rowsLoaded);
    QVERIFY(loaded.wait());
    dialog.resize(720, 420);
    QVERIFY(shootInBothThemes(&dialog, QStringLiteral("offline-sync-dialog-lost-creation")));
    // Both rows count as problems: the creation the server refused and the change that depended on
    // it. Neither is left waiting, as no later pass could send the change.
    QCOMPARE(labelText(&dialog, "offlineProblemChip"), QStringLiteral("2 sorun"));
    QCOMPARE(labelText(&dialog, "offlinePendingChip"), QStringLiteral("0 bekleyen"));
    // Newest first: the change that waited for the refused account.
    QCOMPARE(labelText(&dialog, "offlineRowSubtitle"),
             QStringLiteral("Hata · Bu işlem, çevrimdışı oluşturulan ve sunucuya aktarılamayan bir kayda bağlı olduğu "
                            "için gönderilmedi."));
    QCOMPARE(dialog.findChildren<QToolButton *>("offlineDiscard").size(), 2);
    // The first button belongs to the newest row, the change. Removing it leaves the refused
    // creation as the one remaining problem.
    dialog.findChild<QToolButton *>("offlineDiscard")->click();
    QVERIFY(loaded.wait());
    QCOMPARE(labelText(&dialog, "offlineRowSubtitle"),
             QStringLiteral("Kaldırıldı · Kullanıcı tarafından yerel kuyruktan kaldırıldı."));
    QCOMPARE(labelText(&dialog, "offlineProblemChip"), QStringLiteral("1 sorun"));
}

// A database file set aside at start is told once by the start-up notice; the centre keeps it in
// view, with what was waiting in it and where it is.
void TestOfflineSyncDialog::setAsideDatabaseStaysInView()
{
    Fixture f;
    // A folder where the database file belongs: set aside at the first opening.
    QVERIFY(QDir().mkpath(f.appData.path() + QStringLiteral("/Korvane/ERP/korvane_offline_v1.db")));
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    // The notice is handed out once. The second call has to come back empty, while the centre
    // still shows the file from what the client keeps.
    const std::optional<UnusableStoreFile> notice = f.api->takeUnusableOfflineDatabase();
    QVERIFY(notice);
    QVERIFY(!f.api->takeUnusableOfflineDatabase());
    // Queueing still works, because a new database has taken the place of the one set aside.
    f.queueOffline(2);

    // QVERIFY cannot be used inside the lambda, which has to return the dialog, so the outcome is
    // gathered here and checked afterwards. Each step puts "&& loaded" last: the check itself is
    // always carried out, and an earlier failure is not overwritten.
    bool loaded = true;
    QVERIFY(shootInBothThemes(QStringLiteral("offline-sync-dialog-set-aside"), [&] {
        auto *dialog = new OfflineSyncDialog(f.panel->core(), nullptr);
        QSignalSpy rows(dialog, &OfflineSyncDialog::rowsLoaded);
        loaded = rows.wait() && loaded;
        loaded = labelText(dialog, "offlineUnusableFiles") == offlineUnusableFileText(*notice) && loaded;
        // The dialog is not shown yet, so isVisible would be false for every child; isVisibleTo
        // asks whether the label would appear along with the dialog.
        loaded = dialog->findChild<QLabel *>("offlineUnusableFiles")->isVisibleTo(dialog) && loaded;
        dialog->resize(720, 560);
        return dialog;
    }));
    QVERIFY(loaded);
    QVERIFY(offlineUnusableFileText(*notice).contains(QStringLiteral("bekleyen işlem yoktu")));
}

// An edit of this computer refused because the account changed meanwhile: the row shows the
// change beside the account's values now, and opens the account's module.
void TestOfflineSyncDialog::conflictRowShowsTheChangeAndOpensTheRecord()
{
    Fixture f({QStringLiteral("crm.account.read"), QStringLiteral("crm.account.update")});
    f.keepConflictingTelephoneEdit();
    // The module as the shell shows it, and the accounts as its read leaves them.
    PanelActiveModule modules(*f.panel, f.shell, PanelFrameKind::simple, &f.host);
    // The account in question stands second, so opening just the first account would not pass. The
    // edit dialog is expected to show the telephone given here, not the one that was refused.
    f.panel->core().accounts.assign(
        {Json{{"id", "a0"}, {"accountName", "Deniz AŞ"}, {"telephone", "0312 000 00 00"}},
         Json{{"id", "a1"}, {"accountName", "Yıldız Ltd"}, {"telephone", "0312 999 99 99"}}});

    const QPointer<OfflineSyncDialog> open = f.showCentre();
    QVERIFY(open);
    QCOMPARE(labelText(open, "offlineRowChange"),
             QStringLiteral("Cari hesap «Yıldız Ltd»\nTelefon: gönderilen «0312 222 22 22» · şu an «0312 999 99 99»"));
    QVERIFY(open->findChild<QToolButton *>("offlineDiscard"));
    auto *openRecord = open->findChild<QPushButton *>("offlineOpenRecord");
    QVERIFY(openRecord);
    openRecord->click();
    // Opening the record closes the centre, which then deletes itself.
    QVERIFY(waitUntil([&] { return !open; }));
    // The record itself, in the module's own edit dialog: the user sees it as it is now.
    auto *edit = ModuleTestFixture::awaitDialog<AccountEditDialog>();
    QVERIFY(edit);
    QCOMPARE(f.panel->core().activeModuleKey.get(), QStringLiteral("cari"));
    QVERIFY(qobject_cast<AccountModule *>(modules.screen()));
    QCOMPARE(edit->nameField()->text(), QStringLiteral("Yıldız Ltd"));
    QCOMPARE(edit->phoneField()->text(), QStringLiteral("0312 999 99 99"));
    QVERIFY(saveTestPicture(edit, QStringLiteral("offline-conflict-opened-record")));
    edit->close();
}

void TestOfflineSyncDialog::despatchConflictOpensItsDraft_data()
{
    QTest::addColumn<QString>("status"); // of the note now
    QTest::addColumn<bool>("manage");    // the user may edit drafts
    QTest::addColumn<bool>("opens");     // its draft editor opens over the module

    // Two conditions have to hold together for the editor to open, the note still being a draft
    // and the right to manage it. The other rows take away one of them each.
    QTest::newRow("draft, with the right: its editor") << "DRAFT" << true << true;
    QTest::newRow("posted meanwhile: the list alone") << "POSTED" << true << false;
    QTest::newRow("without the right: the list alone") << "DRAFT" << false << false;
}

// "Kaydı Aç" of a despatch note's conflict opens the note as its card's "Taslağı Düzenle" does,
// only where the card offers that.
void TestOfflineSyncDialog::despatchConflictOpensItsDraft()
{
    QFETCH(QString, status);
    QFETCH(bool, manage);
    QFETCH(bool, opens);

    QStringList rights{QStringLiteral("edoc.despatch.read")};
    if (manage)
        rights << QStringLiteral("edoc.despatch.manage");
    Fixture f(rights);
    const QString note = QStringLiteral("/companies/c1/despatches/d1");
    const Json now = Json{{"id", "d1"},
                          {"status", status.toStdString()},
                          {"documentNo", "IRS-7"},
                          {"notes", Json::array({"B: tür değişti"})},
                          {"updatedAt", "2026-01-01T09:00:00.000Z"}};
    // Refused online: the note changed since it was read.
    f.server.on("PATCH", apiRoute(note),
                envelopeFail(409, "RECORD_VERSION_CONFLICT", "Kayıt değişmiş", Json{{"current", now}}));
    // Unlike the kept telephone edit, this one was never queued; the refusal of a direct request
    // is enough to give the centre a row.
    QVERIFY(!awaitTask(f.api->patch(note, Json{{"notes", Json::array({"A: teslim 10:00"})}})).success());
    PanelActiveModule modules(*f.panel, f.shell, PanelFrameKind::simple, &f.host);
    f.panel->sales().despatches.assign({now});
    f.server.on("GET", apiRoute(note), envelopeOk(now));

    const QPointer<OfflineSyncDialog> open = f.showCentre();
    QVERIFY(open);
    open->findChild<QPushButton *>("offlineOpenRecord")->click();
    QVERIFY(waitUntil([&] { return !open; }));
    // The module has to be active and finished loading first. Otherwise the check that no editor
    // opens could pass simply because it came too early.
    QVERIFY(waitUntil([&] {
        return f.panel->core().activeModuleKey.get() == QLatin1String("irsaliye")
               && !f.panel->core().moduleLoading.get();
    }));
    if (opens) {
        auto *edit = ModuleTestFixture::awaitDialog<DespatchEditDialog>();
        QVERIFY(edit);
        // The editor shows the note as the server has it now, not the text that was refused.
        QCOMPARE(namedPart<PanelTextField>(edit, QStringLiteral("despatchNote"))->text(),
                 QStringLiteral("B: tür değişti"));
        edit->close();
    } else {
        // Only to show that nothing more opens: the module's list is what the user sees.
        QTest::qWait(200);
        QVERIFY(!ModuleTestFixture::awaitDialog<DespatchEditDialog>(0));
        // The note is not even fetched when its editor may not open.
        QCOMPARE(f.server.countTo("GET", apiRoute(note)), 0);
    }
}

void TestOfflineSyncDialog::screenshot()
{
    Fixture f;
    // Builds a mixed list for the picture: three creations refused without a current record, then
    // a telephone edit refused with one. The two posts queued last come after the final pass and
    // therefore stay waiting.
    f.queueOffline(3, "accounts");
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeFail(409, "RECORD_VERSION_CONFLICT", "Kayıt değişmiş"));
    awaitTask(f.api->syncPendingOfflineMutations());
    f.keepConflictingTelephoneEdit();
    f.queueOffline(2);
    bool loaded = true;
    QVERIFY(shootInBothThemes(QStringLiteral("offline-sync-dialog"), [&] {
        auto *dialog = new OfflineSyncDialog(f.panel->core(), nullptr);
        QSignalSpy rows(dialog, &OfflineSyncDialog::rowsLoaded);
        // The wait stands first so that it takes place for every dialog built, even after an
        // earlier one failed.
        loaded = rows.wait() && loaded;
        dialog->resize(720, 560);
        return dialog;
    }));
    QVERIFY(loaded);
    OfflineSyncBadge badge(f.panel->core());
    badge.resize(240, 44);
    QVERIFY(shootInBothThemes(&badge, QStringLiteral("offline-sync-badge")));
}

KORVANE_TEST_MAIN(TestOfflineSyncDialog)

} // namespace tst_offlinesyncdialog
#include "tst_offlinesyncdialog.moc"
