// The reconciliation module against the workspace controller and the local server: the locked
// screen of a user limited to some branches; the cards, with no menu button without the right;
// sending that names the recipient in its question; the answer and the rejection's reason; the
// draft editor new (dated today, the recipient filled from the account once) and on a stored
// draft (its account fixed and not sent); the offline path (drafts, answers and archives kept with
// their keys, sending refused); how the shell reaches the screen; and pictures of it.
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/reconciliationEditDialog.h"
#include "layouts/panelPage/modules/sales/reconciliationModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tst_reconciliationmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kReconciliations = QStringLiteral("/companies/c1/reconciliations");
const QString kRead = QStringLiteral("finance.reconciliation.read");
const QString kManage = QStringLiteral("finance.reconciliation.manage");
// The default rights of the fixture. Tests that need less pass their own list, such as read alone
// in noMenuWithoutTheRight().
const QStringList kClerk = {kRead, kManage};

// One row per status, since the status decides the menu. The rows also differ in form: m2 has its
// amount as text, a shortName and euros; m4 has an unreadable amount, a lower-case side, and
// neither date nor recipient.
const Json kRows = Json::parse(R"([
  {"id":"m1","status":"DRAFT","accountSnapshot":{"accountName":"Ada Ltd"},"balanceDate":"2026-02-28",
   "balanceAmount":1500.5,"balanceSide":"DEBIT","recipientEmail":"muhasebe@ada.com.tr"},
  {"id":"m2","status":"SENT","accountSnapshot":{"shortName":"Deniz"},"balanceDate":"2026-02-28",
   "balanceAmount":"250","balanceSide":"CREDIT","currencyCode":"EUR","recipientEmail":"finans@deniz.com"},
  {"id":"m3","status":"ACCEPTED","accountSnapshot":{"accountName":"Ege A.Ş."},"balanceAmount":0,"balanceSide":"CLOSED"},
  {"id":"m4","status":"REJECTED","accountSnapshot":{"accountName":"Kuzey"},"balanceAmount":"yok","balanceSide":"debit"}
])");

// The stored name differs from the "Ada Ltd" of the account list, so a test can tell which of the
// two the editor shows. The raw string needs its own delimiter because the name ends in a bracket
// followed by a quote, which would close a plain one.
const Json kStored =
    Json::parse(R"json({"id":"m1","accountId":"a1","accountSnapshot":{"accountName":"Ada Ltd (kayıtlı)"},
  "balanceDate":"2026-02-28","currencyCode":"TRY","recipientEmail":"muhasebe@ada.com.tr","note":"Şubat"})json");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Adds three accounts to the shared fixture: two with an address and one without, so that filling
// the recipient can be tested both ways.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk, bool allBranches = true)
        : ModuleTestFixture(rights, allBranches)
    {
        panel->core().accounts.assign(listOf(Json::parse(
            R"([{"id":"a1","accountCode":"120.01","accountName":"Ada Ltd","email":"muhasebe@ada.com.tr"},
                {"id":"a2","accountName":"Deniz","email":"finans@deniz.com"},
                {"id":"a3","accountName":"Posta yok"}])")));
    }
    // Runs before the base class takes down its members, so requests still on their way finish
    // while the client and server exist.
    ~Fixture() { waitForClientIdle(*api); }

    // The route has to be served before the screen opens, because opening may already ask for the
    // list. Tests count on one read being recorded when this returns: they wait for the count to
    // reach 2 to see a reload.
    ReconciliationModule *open(const Json &rows = kRows)
    {
        serveList(kReconciliations, rows);
        ReconciliationModule *screen = openModule<ReconciliationModule>(QStringLiteral("mutabakat"));
        awaitTask(panel->sales().loadReconciliations());
        return screen;
    }
};

// Finds the card by record id, or returns nullptr when none is shown. Tests look the card up again
// for each step instead of holding on to it across a reload.
ReconciliationCard *cardOf(ReconciliationModule *screen, const QString &id)
{
    for (ReconciliationCard *card : screen->cards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// Runs a menu entry without opening the menu. The QVERIFY2 checks leave only this helper, not the
// calling test: a missing card or entry marks the test as failed, and the caller carries on.
void trigger(ReconciliationCard *card, const QString &key)
{
    QVERIFY2(card && namedPart<QMenu>(card, "reconciliationCardMenuList"), qPrintable(key));
    QAction *action = namedPart<QMenu>(card, "reconciliationCardMenuList")
                          ->findChild<QAction *>(QStringLiteral("reconciliationAction_") + key);
    QVERIFY2(action, qPrintable(key));
    action->trigger();
}

// Chooses by stored value, not by label. Qt emits activated() only when a user picks an entry, so
// setCurrentIndex() alone would not reach code listening for it; the signal is sent by hand.
void pick(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Separators appear as "—", so the comparison also covers how the entries are grouped. The card
// must have a menu, so do not call this for a user without the manage right.
QStringList menuLabels(ReconciliationCard *card)
{
    QStringList labels;
    for (QAction *action : namedPart<QMenu>(card, "reconciliationCardMenuList")->actions())
        labels.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return labels;
}

} // namespace

class TestReconciliationModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void lockedForBranchLimitedUsers();
    void cardsAndMenus();
    void noMenuWithoutTheRight();
    void sendNamesTheRecipient();
    void answers();
    void newDraftFillsRecipientOnce();
    void recipientRefused_data();
    void recipientRefused();
    void editSendsNoAccount();
    void offlineKeptAndReplayed();
    void shellReachesTheModule();
    void screenshots();
};

// QtTest calls this after every test and every data row, failed ones included, so a dialog left
// open by one test cannot be picked up by the next one.
void TestReconciliationModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestReconciliationModule::lockedForBranchLimitedUsers()
{
    // The user holds both rights and lacks only access to all branches, so the lock can come from
    // nothing else.
    Fixture f(kClerk, false);
    ReconciliationModule *screen = f.open();
    // Records were loaded, yet none is shown and nothing can be started.
    QCOMPARE(f.sales().reconciliations.size(), std::size_t(4));
    QVERIFY(screen->locked());
    QVERIFY(screen->cards().empty());
    QVERIFY(!screen->createButton()->isVisible());
    QVERIFY(!screen->refreshButton()->isVisible());
    QVERIFY(!screen->filterBar()->isVisible());
    // The header stays, so the locked screen still says which module it is.
    QVERIFY(screen->header()->isVisible());
    // Checked first because the texts below are read from this widget.
    QVERIFY(screen->emptyState());
    const QStringList texts = labelTexts(screen->emptyState(), QString());
    QVERIFY(texts.contains(QStringLiteral("Firma geneli erişim gerekli")));
    QVERIFY(
        texts.contains(QString::fromUtf8("E-Mutabakat bakiyesi firma genelindeki cari hareketlerden hesaplandığı için "
                                         "bu modül yalnız firma geneli erişimi olan kullanıcılara açıktır.")));

    // The access is asked again when it changes.
    f.grant(kClerk, true);
    // No load is called here: the four records already held turn into cards once the access
    // changes. The wait is needed as the screen need not redraw within the call.
    QVERIFY(waitUntil([&] { return screen->cards().size() == 4; }));
    QVERIFY(screen->createButton()->isVisible());
    QVERIFY(screen->filterBar()->isVisible());
}

void TestReconciliationModule::cardsAndMenus()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    QCOMPARE(screen->cards().size(), std::size_t(4));
    // This module filters by status without a text search, so the bar must leave the search field
    // out altogether.
    QVERIFY(screen->filterBar()->searchField() == nullptr);
    ReconciliationCard *draft = cardOf(screen, QStringLiteral("m1"));
    QCOMPARE(draft->texts().title, QStringLiteral("Ada Ltd"));
    // The row names no currency, so the lira sign is the default. DEBIT is worded as "Borç
    // Bakiyesi", CREDIT on the next card as "Alacak Bakiyesi".
    QCOMPARE(namedPart<QLabel>(draft, "reconciliationCardDetails")->text(),
             QString::fromUtf8("Mutabakat tarihi: 28.02.2026 • ₺1.500,50 Borç Bakiyesi"));
    QCOMPARE(draft->recipientLabel()->text(), QString::fromUtf8("Alıcı: muhasebe@ada.com.tr"));
    // The amount "250" arrives as text and is still read, and the euro sign comes from the
    // record's own currency.
    QCOMPARE(namedPart<QLabel>(cardOf(screen, QStringLiteral("m2")), "reconciliationCardDetails")->text(),
             QString::fromUtf8("Mutabakat tarihi: 28.02.2026 • €250,00 Alacak Bakiyesi"));
    // Lower case is no side; an unreadable balance is zero.
    QCOMPARE(namedPart<QLabel>(cardOf(screen, QStringLiteral("m4")), "reconciliationCardDetails")->text(),
             QString::fromUtf8("Mutabakat tarihi: - • ₺0,00 Dengede"));
    QCOMPARE(cardOf(screen, QStringLiteral("m4"))->recipientLabel()->text(), QString::fromUtf8("Alıcı: -"));
    QCOMPARE(namedPart<QToolButton>(draft, "reconciliationCardMenu")->toolTip(),
             QString::fromUtf8("Mutabakat İşlemleri"));
    // A draft can be edited, sent and archived, but not answered.
    QCOMPARE(menuLabels(draft), (QStringList{"Taslağı Düzenle", QString::fromUtf8("MYS AltYapı Sağlayıcı ile Gönder"),
                                             "—", QString::fromUtf8("Arşivle")}));
    // The menu starts with a separator because the edit and send entries above it are left out
    // while the separators of the remaining groups stay.
    QCOMPARE(menuLabels(cardOf(screen, QStringLiteral("m2"))),
             (QStringList{"—", QString::fromUtf8("Kabul Edildi Olarak İşaretle"),
                          QString::fromUtf8("Reddedildi Olarak İşaretle"), "—", QString::fromUtf8("Arşivle")}));
    // An accepted one offers nothing; a rejected one can still be archived.
    QVERIFY(menuLabels(cardOf(screen, QStringLiteral("m3"))).isEmpty());
    // With no entries the button stays but is disabled. Without the right it is missing
    // altogether, see noMenuWithoutTheRight().
    QVERIFY(!namedPart<QToolButton>(cardOf(screen, QStringLiteral("m3")), "reconciliationCardMenu")->isEnabled());
    QCOMPARE(menuLabels(cardOf(screen, QStringLiteral("m4"))), (QStringList{"—", QString::fromUtf8("Arşivle")}));
    QVERIFY(screen->createButton()->isVisible());

    // Archiving asks nothing; the list is read again without the filter, which keeps its choice.
    pick(screen->filterBar()->statusCombo(), QStringLiteral("REJECTED"));
    // m4 is used because it is rejected and so still has a card under the filter chosen above.
    f.server.on("POST", apiRoute(kReconciliations + QStringLiteral("/m4/archive")), envelopeOk(Json::object()));
    trigger(cardOf(screen, QStringLiteral("m4")), QStringLiteral("archive"));
    // The first read came from opening the screen, so the second is the reload after archiving.
    QVERIFY(waitUntil([&] { return f.readsOf(kReconciliations) == 2; }));
    QCOMPARE(f.bodiesTo(kReconciliations + QStringLiteral("/m4/archive")), QStringList{R"({"reason":null})"});
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.queryOf(kReconciliations, 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(screen->filterBar()->statusCombo()->currentText(), QStringLiteral("Reddedildi"));
}

void TestReconciliationModule::noMenuWithoutTheRight()
{
    Fixture f({kRead});
    ReconciliationModule *screen = f.open();
    QCOMPARE(screen->cards().size(), std::size_t(4));
    for (ReconciliationCard *card : screen->cards()) {
        // Looks for the button itself, since a disabled one would also keep the menu shut but
        // would not meet the rule.
        QCOMPARE(card->findChild<QToolButton *>(QStringLiteral("reconciliationCardMenu")), nullptr);
        QVERIFY(card->findChildren<QToolButton *>(QStringLiteral("reconciliationCardMenu")).isEmpty());
    }
    QVERIFY(!screen->createButton()->isVisible());
    // Reading is still allowed, so refreshing stays while creating goes.
    QVERIFY(screen->refreshButton()->isVisible());
}

void TestReconciliationModule::sendNamesTheRecipient()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    // Sending takes two requests: the preview has to report ready before the real send goes out.
    // Both routes are needed for the flow to finish.
    f.server.on("POST", apiRoute(kReconciliations + QStringLiteral("/m1/preview-send")),
                envelopeOk(Json{{"ready", true}}));
    f.server.on("POST", apiRoute(kReconciliations + QStringLiteral("/m1/send")), envelopeOk(Json::object()));
    // The answer is queued before the entry is triggered, because the question comes up in the
    // middle of the flow.
    f.confirmer.answers = {true};
    trigger(cardOf(screen, QStringLiteral("m1")), QStringLiteral("send"));
    // The trigger returns before the requests are through, so the test waits for the send to be
    // recorded before it looks at question and body.
    QVERIFY(waitUntil([&] { return f.bodiesTo(kReconciliations + QStringLiteral("/m1/send")).size() == 1; }));
    QCOMPARE(f.confirmer.asked.size(), 1);
    QCOMPARE(f.confirmer.asked.front().title, QString::fromUtf8("Mutabakatı Gönder"));
    QCOMPARE(f.confirmer.asked.front().message,
             QString::fromUtf8("Mutabakat, MYS AltYapı Sağlayıcı üzerinden gerçek alıcıya gönderilecektir.\n"
                               "Alıcı: muhasebe@ada.com.tr"));
    // The body carries the user's consent explicitly; the recipient is named in the question only
    // and is not sent.
    QCOMPARE(f.bodiesTo(kReconciliations + QStringLiteral("/m1/send")),
             QStringList{R"({"confirmProviderWrite":true})"});
}

void TestReconciliationModule::answers()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    // Puts the scripted prompter in place of the real input dialog, which would wait for a user.
    // It must be set before the first rejection.
    screen->usePrompter(&f.prompter);
    const QString respond = kReconciliations + QStringLiteral("/m2/respond");
    f.server.on("POST", apiRoute(respond), envelopeOk(Json::object()));

    // A cancelled reason sends nothing.
    f.prompter.answers = {std::nullopt, QStringLiteral("  Bakiye tutmuyor ")};
    // Takes the first queued answer, std::nullopt, which stands for a cancelled prompt.
    trigger(cardOf(screen, QStringLiteral("m2")), QStringLiteral("reject"));
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 1; }));
    QCOMPARE(f.prompter.asked.front().title, QString::fromUtf8("Mutabakatı Reddet"));
    QCOMPARE(f.prompter.asked.front().label, QString::fromUtf8("Ret açıklaması"));
    // Waiting for an idle client gives a wrongly sent request time to arrive; checked at once, the
    // empty list would prove nothing.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());

    // Takes the second answer, which is sent without its outer blanks. The served list does not
    // change, so m2 is still SENT after the reload and can be accepted afterwards as well.
    trigger(cardOf(screen, QStringLiteral("m2")), QStringLiteral("reject"));
    QVERIFY(waitUntil([&] { return f.bodiesTo(respond).size() == 1; }));
    // Accepting asks nothing.
    trigger(cardOf(screen, QStringLiteral("m2")), QStringLiteral("accept"));
    QVERIFY(waitUntil([&] { return f.bodiesTo(respond).size() == 2; }));
    // Both answers use the same route and differ in status and note. Accepting sends the note as
    // null instead of leaving the key out.
    QCOMPARE(f.bodiesTo(respond), (QStringList{R"({"status":"REJECTED","note":"Bakiye tutmuyor"})",
                                               R"({"status":"ACCEPTED","note":null})"}));
    QVERIFY(f.confirmer.asked.isEmpty());
}

void TestReconciliationModule::newDraftFillsRecipientOnce()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    f.server.on("POST", apiRoute(kReconciliations), envelopeOk(Json{{"id", "m9"}}));
    // A QPointer turns null when the dialog is deleted. That is how the test sees below that
    // saving closed it; a plain pointer would dangle.
    QPointer<ReconciliationEditDialog> dialog = screen->openCreate();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Yeni Cari Mutabakatı"));
    // A new draft starts with the ISO form of the date, while a stored one shows 28.02.2026, see
    // editSendsNoAccount().
    QCOMPARE(dialog->dateField()->text(), QStringLiteral("2026-03-04"));
    QCOMPARE(dialog->currencyField()->text(), QStringLiteral("TRY"));
    // A new draft offers the account combo, a stored one only the name label; the two are never
    // there together.
    QCOMPARE(dialog->accountNameLabel(), nullptr);

    pick(dialog->accountCombo(), QStringLiteral("a3")); // no address: the field stays empty
    QCOMPARE(dialog->recipientField()->text(), QString());
    // The earlier pick left the field empty, so it may still be filled: what counts is whether the
    // field holds text, not whether an account was picked before.
    pick(dialog->accountCombo(), QStringLiteral("a1"));
    QCOMPARE(dialog->recipientField()->text(), QStringLiteral("muhasebe@ada.com.tr"));
    // Once filled, another account does not replace it.
    pick(dialog->accountCombo(), QStringLiteral("a2"));
    QCOMPARE(dialog->recipientField()->text(), QStringLiteral("muhasebe@ada.com.tr"));
    // A typed address survives another pick with its blanks, and is trimmed only for the body.
    dialog->recipientField()->setText(QStringLiteral(" ben@firma.com "));
    pick(dialog->accountCombo(), QStringLiteral("a1"));
    QCOMPARE(dialog->recipientField()->text(), QStringLiteral(" ben@firma.com "));

    // Blanks count as no note and are sent as null. The account in the body is the last one
    // picked, a1, though the recipient is no longer its address.
    dialog->noteField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.bodiesTo(kReconciliations),
             QStringList{R"({"accountId":"a1","balanceDate":"2026-03-04","currencyCode":"TRY",)"
                         R"("recipientEmail":"ben@firma.com","note":null})"});
    // Each change carries a key of its own; offlineKeptAndReplayed() shows why it matters.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("Mutabakat Oluşturuldu"),
                                                QStringLiteral("Cari mutabakat taslağı kaydedildi.")}));
    QVERIFY(waitUntil([&] { return f.readsOf(kReconciliations) == 2; }));
    QCOMPARE(f.queryOf(kReconciliations, 1), (QStringList{"limit=100", "offset=0"}));
}

// Two different messages under one title: one for a missing address, one for a text without an @
// sign.
void TestReconciliationModule::recipientRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << "   " << QString::fromUtf8("Mutabakatın gönderileceği e-posta adresi zorunludur.");
    QTest::newRow("no address at all") << "muhasebe.firma.com"
                                       << QString::fromUtf8("Geçerli bir alıcı e-posta adresi girin.");
}

void TestReconciliationModule::recipientRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    auto *dialog = f.openDialog<ReconciliationEditDialog>(kStored);
    // The focus check below needs a window that is really on screen, so the test waits for that
    // before it types and saves.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->recipientField()->setText(typed);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, QString::fromUtf8("Alıcı E-posta"), message}));
    QVERIFY(dialog->isVisible());
    // The focus sits on the editor inside the field, not on the field itself, so the test asks
    // whether the field contains the focused widget. Comparing the two directly would fail.
    QVERIFY(dialog->recipientField()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
}

void TestReconciliationModule::editSendsNoAccount()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    // The edit entry reads the full record before it opens the editor, as the list row has no
    // accountId. That read is also why the dialog is awaited below.
    f.server.on("GET", apiRoute(kReconciliations + QStringLiteral("/m1")), envelopeOk(kStored));
    f.server.on("PATCH", apiRoute(kReconciliations + QStringLiteral("/m1")), envelopeOk(kStored));
    trigger(cardOf(screen, QStringLiteral("m1")), QStringLiteral("edit"));
    QPointer<ReconciliationEditDialog> dialog = ModuleTestFixture::awaitDialog<ReconciliationEditDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QString::fromUtf8("Mutabakat Taslağını Düzenle"));
    QCOMPARE(dialog->accountCombo(), nullptr);
    // The name comes from the snapshot kept with the draft, not from the account list, which knows
    // a1 as plain "Ada Ltd".
    QCOMPARE(dialog->accountNameLabel()->text(), QString::fromUtf8("Ada Ltd (kayıtlı)"));
    QCOMPARE(dialog->dateField()->text(), QStringLiteral("28.02.2026"));
    QCOMPARE(dialog->noteField()->text(), QString::fromUtf8("Şubat"));

    // Clearing both fields shows that they are treated differently: an empty date is sent as "",
    // an empty note as null.
    dialog->dateField()->setText(QString());
    dialog->noteField()->setText(QString());
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    // The account key is left out, not sent as null, as a stored draft cannot change its account.
    QCOMPARE(f.bodiesTo(kReconciliations + QStringLiteral("/m1")),
             QStringList{
                 R"({"balanceDate":"","currencyCode":"TRY","recipientEmail":"muhasebe@ada.com.tr","note":null})"});
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Mutabakat Güncellendi"));

    // A stored draft without an account stops at its account, with no field to fix it.
    f.notifier.notices.clear();
    // The account is still required although an edit never sends it, so removing it from the
    // record is enough to stop the save.
    Json orphan = kStored;
    orphan.erase("accountId");
    auto *stuck = f.openDialog<ReconciliationEditDialog>(orphan);
    stuck->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QString::fromUtf8("Cari Seçimi"));
    QCOMPARE(stuck->accountCombo(), nullptr);
    QVERIFY(stuck->isVisible());
}

void TestReconciliationModule::offlineKeptAndReplayed()
{
    Fixture f;
    ReconciliationModule *screen = f.open();
    // Comes after the list is loaded, so that the changes below have records to work on.
    f.goOffline();

    QPointer<ReconciliationEditDialog> dialog = screen->openCreate();
    // Account a2 has an address, which fills the recipient and lets the draft pass its checks.
    pick(dialog->accountCombo(), QStringLiteral("a2"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // Four loaded records plus the new one. Until the server gives a real id, the draft stands
    // first in the list under an id starting with "offline:".
    QVERIFY(waitUntil([&] { return f.sales().reconciliations.size() == 5; }));
    QVERIFY2(textAt(f.sales().reconciliations.get().front(), "id").startsWith(QStringLiteral("offline:")),
             qPrintable(textAt(f.sales().reconciliations.get().front(), "id")));

    auto *edit = f.openDialog<ReconciliationEditDialog>(kStored);
    // The plain pointer is for working with the dialog, the QPointer for noticing that it is gone.
    QPointer<ReconciliationEditDialog> editing(edit);
    edit->noteField()->setText(QStringLiteral("Çevrimdışı"));
    edit->saveButton()->click();
    QVERIFY(waitUntil([&] { return !editing; }));
    // A kept change counts as success, so both calls return true even though nothing has reached
    // the server.
    QVERIFY(awaitTask(f.sales().respondReconciliation(QStringLiteral("m2"), QStringLiteral("ACCEPTED"))));
    QVERIFY(awaitTask(f.sales().archiveReconciliation(QStringLiteral("m4"))));
    // One notice each for the create, the edit, the answer and the archive.
    QCOMPARE(f.notifier.notices.size(), 4);
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.title, panelQueuedTitle());
    // The answer shows on the reloaded list at once.
    QVERIFY(waitUntil([&] {
        const ReconciliationCard *card = cardOf(screen, QStringLiteral("m2"));
        return card && card->texts().status == QLatin1String("ACCEPTED");
    }));

    // Sending needs the provider: refused, nothing kept.
    f.notifier.notices.clear();
    // Returns false, unlike the kept changes above. The outbox below therefore still holds four
    // entries and not five.
    QVERIFY(!awaitTask(f.sales().sendReconciliation(QStringLiteral("m1"), QStringLiteral("muhasebe@ada.com.tr"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(10));
    QCOMPARE(outbox.size(), std::size_t(4));
    QStringList keys;
    // The outbox lists the newest change first, so it is walked backwards to get the keys in the
    // order the changes were made.
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it)
        keys.append(textAt(*it, "idempotency_key"));

    // Fresh routes for the replay. The catch-all GET answers every reload with an empty list, and
    // the pattern with two stars covers both m2/respond and m4/archive.
    f.server.clearRoutes();
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(kReconciliations), envelopeOk(Json{{"id", "m9"}}, {}, 201));
    f.server.on("PATCH", apiRoute(kReconciliations + QStringLiteral("/m1")), envelopeOk(kStored));
    f.server.on("POST", apiRoute(kReconciliations + QStringLiteral("/*/*")), envelopeOk(Json::object()));
    // The routes have to be in place before the server listens again, or a replayed change could
    // arrive while nothing answers it.
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList replayed;
    for (const RecordedRequest &request : f.changes())
        replayed.append(QString::fromLatin1(request.header("Idempotency-Key")));
    // Each change goes out once, in its original order and with the key it was stored under, so a
    // repeated request can be recognised as the same change.
    QCOMPARE(replayed, keys);
}

void TestReconciliationModule::shellReachesTheModule()
{
    Fixture f;
    // The same module key has to open the screen in the default frame and in the professional one,
    // so both are tried.
    QVERIFY(f.switchShows<ReconciliationModule>(QStringLiteral("mutabakat")));
    QVERIFY(f.switchShows<ReconciliationModule>(QStringLiteral("mutabakat"), PanelFrameKind::professional));
    bool inSidebar = false;
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("mutabakat");
    QVERIFY(inSidebar);
    // The quick command is a separate list with its own key name: moduleKey here, key in the
    // sidebar entries above.
    bool inQuickCommand = false;
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("mutabakat");
    QVERIFY(inQuickCommand);
}

void TestReconciliationModule::screenshots()
{
    {
        // The block ends this fixture before the locked one is built, so two panels never exist
        // side by side.
        Fixture f;
        ReconciliationModule *screen = f.open();
        QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("reconciliation-list"), QSize(640, 900)));
        // m2 has the menu with the answer entries and two separators, which shows more of the
        // layout than the rejected or accepted ones.
        ReconciliationCard *card = cardOf(screen, QStringLiteral("m2"));
        auto *menu = namedPart<QMenu>(card, "reconciliationCardMenuList");
        auto *menuButton = namedPart<QToolButton>(card, "reconciliationCardMenu");
        // popup() returns at once, where exec() would block the test until the menu closed. Since
        // it does not wait, the test waits for the menu to be visible and lets pending events run
        // before taking the picture.
        menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
        QVERIFY(waitUntil([&] { return menu->isVisible(); }));
        flushEvents();
        QVERIFY(saveTestPicture(menu, QStringLiteral("reconciliation-menu-light")));
        menu->close();
        // An empty object opens the editor for a new draft; kStored below opens it on an existing
        // one.
        QVERIFY(shootInBothThemes(QStringLiteral("reconciliation-new"), [&]() -> QWidget * {
            return f.openDialog<ReconciliationEditDialog>(Json::object());
        }));
        QVERIFY(shootInBothThemes(QStringLiteral("reconciliation-edit"),
                                  [&]() -> QWidget * { return f.openDialog<ReconciliationEditDialog>(kStored); }));
    }
    Fixture locked(kClerk, false);
    // The list is served and loaded here too, so the picture shows the lock and not merely an
    // empty list.
    QVERIFY(locked.open());
    QVERIFY(shootInBothThemes(locked.page(), QStringLiteral("reconciliation-locked")));
}

KORVANE_TEST_MAIN(TestReconciliationModule)

} // namespace tst_reconciliationmodule
#include "tst_reconciliationmodule.moc"
