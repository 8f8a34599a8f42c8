// The SMS screen and its three forms against the workspace controller and the local server: the
// tab's filled button by right, a chip reading its list again, the history's loading view, the
// cards, "Okundu" online and kept offline, the template and notice bodies, variables put in at the
// cursor, the send form's checks, variables, account, branch and body, a late account answer, a
// send retried after its answer was lost, the refusal offline, the shell reaching the screen, and
// pictures of every tab and form.
#include "layouts/panelPage/modules/people/notificationDialogs.h"
#include "layouts/panelPage/modules/people/notificationPieces.h"
#include "layouts/panelPage/modules/people/notificationsModule.h"
#include "layouts/panelPage/modules/people/smsSendDialog.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_notificationsmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The later routes are built from this one while the program's globals are set up. Globals of one
// file are built in the order they are written, so this line has to stay above them.
const QString kNotifications = QStringLiteral("/companies/c1/notifications");
const QString kTemplates = kNotifications + QStringLiteral("/sms/templates");
const QString kMessages = kNotifications + QStringLiteral("/sms/messages");
const QString kInApp = kNotifications + QStringLiteral("/in-app");
const QString kSend = kNotifications + QStringLiteral("/sms/send");
// The manager may read and change, the reader only read. The difference decides whether a tab
// offers its filled button.
const QStringList kManager = {QStringLiteral("notification.sms.read"), QStringLiteral("notification.sms.manage")};
const QStringList kReader = {QStringLiteral("notification.sms.read")};

// Turns a JSON array written as text into the vector that the workspace's lists are assigned from.
// It runs while the globals are built, so the row tables below can be constants shared by the
// tests.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Three cases for the failure line: s1 has no message, s2 has one, and s3 has one made of blanks,
// which must count as none.
const std::vector<Json> kMessageRows = listOf(R"([
  {"id":"s1","recipient":"+905551112233","status":"DELIVERED","body":"Ödemeniz alındı.","providerCode":"SANDBOX",
   "createdAt":"2026-03-04T09:15:00Z"},
  {"id":"s2","recipient":"05321234567","status":"FAILED","body":"Tahsilat hatırlatma","providerCode":"GENERIC_HTTP",
   "createdAt":"2026-03-03T16:40:00Z","failureMessage":"Numara operatörde kayıtlı değil."},
  {"id":"s3","recipient":"05320000000","status":"QUEUED","body":"Bekliyor","failureMessage":"  "}])");
// Each template carries a case. t1 writes one key with blanks inside the braces, t2 uses
// siparisNo, which is not among the known variables, and t3 is PASSIVE but can still be picked in
// the send form. A change to a body changes the variable lists expected further down.
const std::vector<Json> kTemplateRows = listOf(R"([
  {"id":"t1","code":"TAHSILAT","name":"Tahsilat Hatırlatma","status":"ACTIVE",
   "bodyTemplate":"Sayın {{cariUnvan}}, {{ firmaAdi }} bakiyeniz {{bakiye}} ({{tarih}})."},
  {"id":"t2","code":"SIPARIS","name":"Sipariş Hazır","status":"ACTIVE",
   "bodyTemplate":"Merhaba {{ad}}, {{siparisNo}} numaralı siparişiniz {{subeAdi}} şubesinde hazır."},
  {"id":"t3","code":"KARSILAMA","name":"Karşılama","status":"PASSIVE","bodyTemplate":"Hoş geldiniz {{ad}} {{telefon}}"}])");
// n1 has no readAt and so is unread, with its button. n2 has one and shows none.
const std::vector<Json> kNoticeRows = listOf(R"([
  {"id":"n1","title":"Bakım Penceresi","severity":"WARNING","body":"Bu gece 23:00'te kısa bakım yapılacak.",
   "createdAt":"2026-03-04T08:00:00Z"},
  {"id":"n2","title":"Yeni Sürüm","severity":"INFO","body":"Korvane 1.4 yayında.","createdAt":"2026-03-02T10:00:00Z",
   "readAt":"2026-03-02T11:00:00Z"}])");
const std::vector<Json> kAccounts = listOf(R"([
  {"id":"a1","name":"Deniz Yapı Ltd","telephone":"0555 444 33 22"},
  {"id":"a2","name":"Ege Gıda","telephone":"","phone":"0212 000 00 00"}])");
// The second branch gives its name as branchName. Choosing it must still fill in "Merkez".
const std::vector<Json> kBranches = listOf(R"([{"id":"b1","name":"Kadıköy"},{"id":"b2","branchName":"Merkez"}])");

// The ground the tests stand on: a workspace with the given rights, records and a local server.
// The records are put straight into the workspace's lists without a request, so a test that counts
// reads starts from zero.
struct Fixture : ModuleTestFixture
{
    // Without records the lists start empty. The loading view and the offline reading need that,
    // because there the rows have to arrive from the server.
    explicit Fixture(const QStringList &rights = kManager, bool withRecords = true) : ModuleTestFixture(rights)
    {
        // The company is copied, changed and set back whole, so its other fields stay as they
        // were. The short name is what firmaAdi is filled with.
        Json company = panel->core().currentCompany.get();
        company["shortName"] = "Anadolu Demo";
        panel->core().currentCompany.set(company);
        if (withRecords) {
            panel->people().smsMessages.assign(kMessageRows);
            panel->people().smsTemplates.assign(kTemplateRows);
            panel->people().inAppNotifications.assign(kNoticeRows);
            panel->core().accounts.assign(kAccounts);
            panel->core().branches.assign(kBranches);
        }
        // A general answer for each POST below the notifications route, so forms can be saved
        // without a script of their own. A test that needs a failure or a delay scripts the exact
        // route itself.
        server.on("POST", apiRoute(kNotifications + QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}));
    }
    // A derived destructor runs before the base's members go, so requests still under way end
    // while the client and the server exist.
    ~Fixture() { waitForClientIdle(*api); }

    NotificationsModule *screen() { return showOnPage(new NotificationsModule(panel->core(), panel->people())); }
};

// Chosen as the user chooses: the form hears of it.
void pick(QComboBox *combo, const char *value)
{
    // A null value picks the first entry, which in these forms stands for no choice: no account,
    // no template, the whole company. A value that is not in the list makes findData return -1,
    // which leaves the box without a choice.
    combo->setCurrentIndex(value ? combo->findData(QString::fromLatin1(value)) : 0);
    // Setting the index from code doesn't make QComboBox send activated, so it is sent by hand. It
    // also goes out when the index stays the same, and the account test relies on that when it
    // picks the same account twice.
    Q_EMIT combo->activated(combo->currentIndex());
}

template <typename Dialog>
bool closes(const QPointer<Dialog> &dialog)
{
    // Closed means either hidden or already deleted. The QPointer turns null on deletion, so the
    // check never touches a dead dialog.
    return waitUntil([&] { return !dialog || !dialog->isVisible(); });
}

// Joins each key and its value into one text, such as "ad=" or "tarih=04.03.2026", in the form's
// order. One comparison then covers which inputs exist, their order and their content.
QStringList variableKeys(const SmsSendDialog *dialog)
{
    QStringList keys;
    for (const auto &[key, input] : dialog->variableFields())
        keys.append(key + u'=' + input->text());
    return keys;
}

// Takes a null pointer as no chips, so a form without suggestions can be compared like the others.
QStringList chipKeys(const SmsVariableChips *chips) { return chips ? chips->keys() : QStringList(); }

} // namespace

} // namespace tst_notificationsmodule
// Has to stand in the global namespace and ahead of the first table with a tab column, hence the
// break in the test's namespace.
Q_DECLARE_METATYPE(korvane::NotificationsTab)
namespace tst_notificationsmodule {

// Nearly each test builds its own Fixture, shows the screen, acts through its buttons and fields,
// and then compares three things: the notices shown, the requests the server recorded and the
// state of the cards or the form. Answers come in later through the event loop, so results are
// awaited with waitUntil rather than read right after a click. Slots ending in _data fill the rows
// for the test they are named after.
class TestNotificationsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Times in the rows are written in UTC and the cards show local time. With the zone fixed,
    // 09:15Z is shown as 09:15 on any computer.
    void initTestCase() { useTimeZone("UTC"); }
    // Qt Test calls this after each row as well as after each test. Refused rows end with their
    // form still open, and it must not be there when the next row looks for its own.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void primaryButtonByTabAndRight_data();
    void primaryButtonByTabAndRight();
    void chipReadsItsListAgain_data();
    void chipReadsItsListAgain();
    void historyLoadingOnlyWhileEmpty();
    void cards();
    void readMarkedAndListReadAgain();
    void readKeptOfflineShowsAsRead();
    void templateBodies_data();
    void templateBodies();
    void variablesAtTheCursor_data();
    void variablesAtTheCursor();
    void noticeBodies_data();
    void noticeBodies();
    void sendChecks_data();
    void sendChecks();
    void sendVariablesFollowTheForm();
    void sendAccountStep();
    void lateAccountStepChangesNothing();
    void sendRetriedKeepsItsKeysUntilTheContentChanges();
    void changesOffline();
    void reachedAsANewUser();
    void screenshots();
};

void TestNotificationsModule::primaryButtonByTabAndRight_data()
{
    QTest::addColumn<NotificationsTab>("tab");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<QString>("label"); // "" for no button
    QTest::newRow("history") << NotificationsTab::Sms << true << "SMS Gönder";
    QTest::newRow("templates") << NotificationsTab::Templates << true << "Şablon Oluştur";
    QTest::newRow("notices") << NotificationsTab::InApp << true << "Bildirim Oluştur";
    // Without the manage right there is no button on any of the three tabs, though the lists can
    // still be read.
    QTest::newRow("reader, history") << NotificationsTab::Sms << false << "";
    QTest::newRow("reader, templates") << NotificationsTab::Templates << false << "";
    QTest::newRow("reader, notices") << NotificationsTab::InApp << false << "";
}

void TestNotificationsModule::primaryButtonByTabAndRight()
{
    QFETCH(NotificationsTab, tab);
    QFETCH(bool, manage);
    QFETCH(QString, label);
    Fixture f(manage ? kManager : kReader);
    NotificationsModule *screen = f.screen();
    screen->choose(tab);
    // Counts the filled buttons on the whole screen instead of asking for the current one, so a
    // button left over from another tab is noticed too. isVisibleTo asks relative to the screen
    // and works whether or not the window itself is showing.
    int shown = 0;
    for (PanelPrimaryButton *any : screen->findChildren<PanelPrimaryButton *>())
        shown += any->isVisibleTo(screen) ? 1 : 0;
    QCOMPARE(shown, label.isEmpty() ? 0 : 1);
    QVERIFY(screen->refreshButton()->isVisibleTo(screen));
    if (label.isEmpty()) {
        // For a reader the button doesn't exist at all; it is not merely hidden. The null pointer
        // also means there is nothing to click, so the row ends here.
        QVERIFY(!screen->primaryButton());
        return;
    }
    QCOMPARE(screen->primaryButton()->text(), label);
    screen->primaryButton()->click();
    // The same button opens a different form on each tab. Waiting for the exact dialog type proves
    // that the click went to the right one.
    QWidget *opened = nullptr;
    if (tab == NotificationsTab::Sms)
        opened = ModuleTestFixture::awaitDialog<SmsSendDialog>();
    else if (tab == NotificationsTab::Templates)
        opened = ModuleTestFixture::awaitDialog<SmsTemplateDialog>();
    else
        opened = ModuleTestFixture::awaitDialog<InAppNotificationDialog>();
    QVERIFY(opened);
}

void TestNotificationsModule::chipReadsItsListAgain_data()
{
    // The number serves as the chip's position and, through the cast below, as the tab's value.
    // The chips therefore have to stand in the order of the enum.
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("route");
    // Pressing the chip of the tab that is already open must still read its list, not be ignored
    // as no change.
    QTest::newRow("history, already shown") << 0 << kMessages;
    QTest::newRow("templates") << 1 << kTemplates;
    QTest::newRow("notices") << 2 << kInApp;
}

void TestNotificationsModule::chipReadsItsListAgain()
{
    QFETCH(int, chip);
    QFETCH(QString, route);
    Fixture f;
    NotificationsModule *screen = f.screen();
    screen->tabs()->chips()[chip]->click();
    // Waits for the loading flag as well as the request, since the server records a request before
    // the client has dealt with the answer.
    QVERIFY(waitUntil([&] { return f.readsOf(route) == 1 && !f.people().notificationsLoading.get(); }));
    // One request in all: showing the screen sent none, and the chip did not read the other tabs'
    // lists along with its own.
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(screen->list(NotificationsTab(chip))->isVisibleTo(screen));

    // "Yenile" reads the shown tab's list only.
    screen->refreshButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(route) == 2; }));
    QCOMPARE(f.server.requests().size(), 2);
}

void TestNotificationsModule::historyLoadingOnlyWhileEmpty()
{
    Fixture f(kManager, false);
    NotificationsModule *screen = f.screen();
    ModuleListScreen *history = screen->list(NotificationsTab::Sms);
    // The tag makes the server hold its answer until release is called. Without it the answer
    // could come so fast that the loading view is gone before the test looks.
    f.serveList(kMessages, Json(kMessageRows), QStringLiteral("messages"));
    screen->refresh();
    QVERIFY(waitUntil([&] { return history->loadingState() != nullptr; }));
    // No second reload can be started from the button while one is running.
    QVERIFY(!screen->refreshButton()->isEnabled());
    // The loading view can appear before the request reaches the server, so the test waits for the
    // held answer before it releases it.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("messages")) == 1; }));
    f.server.release(QStringLiteral("messages"));
    QVERIFY(waitUntil([&] { return screen->messageCards().size() == 3; }));

    // With messages on screen a reload keeps them until the new list comes (held again).
    screen->refresh();
    QVERIFY(waitUntil([&] { return f.people().notificationsLoading.get(); }));
    QVERIFY(!history->loadingState());
    QCOMPARE(screen->messageCards().size(), std::size_t(3));
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("messages")) == 1; }));
    f.server.release(QStringLiteral("messages"));
    // The read has to be over before the flag is set by hand below, or its end would switch the
    // flag off in the middle of the check.
    QVERIFY(waitUntil([&] { return !f.people().notificationsLoading.get(); }));

    // The other tabs have no loading view: an empty list shows its empty state at once.
    f.people().notificationsLoading.set(true);
    // The three lists share one loading flag. It is on now, and the templates list, which is empty
    // here, has to ignore it.
    QVERIFY(!screen->list(NotificationsTab::Templates)->loadingState());
    QVERIFY(screen->list(NotificationsTab::Templates)->emptyState());
    f.people().notificationsLoading.set(false);
}

void TestNotificationsModule::cards()
{
    Fixture f;
    NotificationsModule *screen = f.screen();
    const std::vector<SmsMessageCard *> messages = screen->messageCards();
    QCOMPARE(messages.size(), std::size_t(3));
    // The provider code SANDBOX is shown as "Test Ortamı", and the time as day, month, year.
    QCOMPARE(messages[0]->texts().meta, QStringLiteral("Test Ortamı • 04.03.2026 09:15"));
    QVERIFY(!messages[0]->failureLabel());
    QCOMPARE(messages[1]->failureLabel()->text(), QStringLiteral("Numara operatörde kayıtlı değil."));
    // The message of s3 is two blanks, and a label with nothing to read must not appear.
    QVERIFY(!messages[2]->failureLabel());

    screen->choose(NotificationsTab::Templates);
    // Cards show a stored {{key}} as @key, the way it is typed in the form. The blanks in "{{
    // firmaAdi }}" vanish as well.
    QCOMPARE(labelTexts(screen->templateCards()[0], QStringLiteral("smsTemplateBody")),
             QStringList{QStringLiteral("Sayın @cariUnvan, @firmaAdi bakiyeniz @bakiye (@tarih).")});
    QCOMPARE(labelTexts(screen->templateCards()[2], QStringLiteral("smsTemplateHeading")),
             QStringList{QStringLiteral("KARSILAMA • Karşılama")});

    screen->choose(NotificationsTab::InApp);
    const std::vector<InAppNoticeCard *> notices = screen->noticeCards();
    QVERIFY(notices[0]->readButton() && notices[0]->readButton()->isVisibleTo(screen));
    QCOMPARE(notices[0]->readButton()->text(), QStringLiteral("Okundu"));
    QVERIFY(!notices[1]->readButton());
}

void TestNotificationsModule::readMarkedAndListReadAgain()
{
    Fixture f;
    NotificationsModule *screen = f.screen();
    screen->choose(NotificationsTab::InApp);
    // Choosing the tab reads its list. That read has to be over first, or its answer could replace
    // the rows put in below.
    QVERIFY(waitUntil([&] { return f.readsOf(kInApp) == 1 && !f.people().notificationsLoading.get(); }));
    Json read = kNoticeRows[0];
    read["readAt"] = "2026-03-04T10:00:00Z";
    // From now on the server gives n1 as read. The rows in the workspace are then set back to the
    // unread ones, so there is a button to press whatever the first read left behind.
    f.serveList(kInApp, Json::array({read, kNoticeRows[1]}));
    f.people().inAppNotifications.assign(kNoticeRows);
    screen->noticeCards()[0]->readButton()->click();

    // The second read proves that the mark is followed by a fresh list, and the missing button
    // proves that this list reached the cards.
    QVERIFY(waitUntil([&] {
        return f.readsOf(kInApp) == 2 && !screen->noticeCards().empty() && !screen->noticeCards()[0]->readButton();
    }));
    // The notice is named by the route alone, and the body is an empty object.
    QCOMPARE(f.bodiesTo(kInApp + QStringLiteral("/n1/read")), QStringList{QStringLiteral("{}")});
    // Success is shown by the card changing, without a notice.
    QVERIFY(f.notifier.notices.isEmpty());
}

// The mark kept on this computer: the list read from the cache shows it as a "READ" status, and
// that counts as read: the bell is quiet and the button gone.
void TestNotificationsModule::readKeptOfflineShowsAsRead()
{
    // Starts without records so that the list truly comes from the server. Rows assigned by hand
    // would never have passed through a read, and offline the screen can only show a list that was
    // read before.
    Fixture f(kManager, false);
    f.serveList(kInApp, Json(kNoticeRows));
    NotificationsModule *screen = f.screen();
    screen->choose(NotificationsTab::InApp);
    // The list has to be here before the connection goes, because there is no second chance to
    // fetch it.
    QVERIFY(waitUntil([&] { return screen->noticeCards().size() == 2; }));
    f.goOffline();

    screen->noticeCards()[0]->readButton()->click();

    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    // Exactly one change waits to be sent later.
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    QVERIFY(waitUntil([&] {
        // The cards are asked for again on each try, since a reload may have put new ones in place
        // of the old.
        const std::vector<InAppNoticeCard *> cards = screen->noticeCards();
        return cards.size() == 2 && !cards[0]->readButton();
    }));
    // Having no button would not be enough: the card's own texts have to say read too.
    QVERIFY(screen->noticeCards()[0]->texts().read);
}

void TestNotificationsModule::templateBodies_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("body"); // "" when refused
    // The code loses its trailing blank and turns to capitals. An empty sender is left out of the
    // body instead of being sent as "", and @ad is stored as {{ad}}.
    QTest::newRow("capitals and the stored form")
        << "tahsilat_hatirlatma "
        << "Tahsilat"
        << ""
        << "Merhaba @ad ve @firmaAdi"
        << R"({"code":"TAHSILAT_HATIRLATMA","name":"Tahsilat","bodyTemplate":"Merhaba {{ad}} ve {{firmaAdi}}"})";
    // Capitals are made without Turkish rules: "iade" becomes "IADE", not "İADE". The name keeps
    // its İ, and the sender loses the blanks around it. Two letters are enough for a name.
    QTest::newRow("plain capitals, a sender")
        << "iade"
        << "İa"
        << " KORVANE "
        << "@tarih"
        << R"({"code":"IADE","name":"İa","senderTitle":"KORVANE","bodyTemplate":"{{tarih}}"})";
    // All three fields are filled, yet a name of one letter is refused with the same notice as a
    // missing one.
    QTest::newRow("one-letter name") << "IADE"
                                     << "I"
                                     << ""
                                     << "Merhaba"
                                     << "";
}

void TestNotificationsModule::templateBodies()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QString, body);
    Fixture f;
    NotificationsModule *screen = f.screen();
    QPointer<SmsTemplateDialog> dialog = screen->openTemplate();
    namedPart<PanelTextField>(dialog, "smsTemplateCode")->setText(code);
    namedPart<PanelTextField>(dialog, "smsTemplateName")->setText(name);
    namedPart<PanelTextField>(dialog, "smsTemplateSender")->setText(sender);
    namedPart<PanelTextField>(dialog, "smsTemplateMessage")->setText(message);
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                     QStringLiteral("Şablon kodu, adı ve mesaj metni zorunludur.")}));
        QVERIFY(dialog->isVisible());
        // Nothing may have gone to the server: the form checks before it sends.
        QVERIFY(f.changes().isEmpty());
        return;
    }
    QVERIFY(closes(dialog));
    // The expected text is parsed and written out again, so both sides have the same spacing and
    // only the content is compared.
    QCOMPARE(f.bodiesTo(kTemplates), QStringList{QString::fromStdString(Json::parse(body.toStdString()).dump())});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("SMS Şablonu Oluşturuldu"));
    // The new template reaches the screen through a fresh read of the list.
    QVERIFY(waitUntil([&] { return f.readsOf(kTemplates) == 1; }));
}

void TestNotificationsModule::variablesAtTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor"); // -1: never placed (the end)
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("suggested"); // after the insertion
    // The cursor at 11 is the end of the text: 7 letters, a blank and "@fi". The started mention
    // is replaced whole, so the result is not "@fi@firmaAdi".
    QTest::newRow("completes the mention") << "Merhaba @fi" << 11 << "firmaAdi"
                                           << "Merhaba @firmaAdi" << QStringList{"firmaAdi"};
    // A blank is added because the text ends in a letter, and "Merhaba@ad" would run together. The
    // suggestions match anywhere in a key and in either case, so "ad" also finds soyad, firmaAdi
    // and subeAdi.
    QTest::newRow("a blank before a word") << "Merhaba" << -1 << "ad"
                                           << "Merhaba @ad" << QStringList{"ad", "soyad", "firmaAdi", "subeAdi"};
    QTest::newRow("no second blank") << "Merhaba " << 8 << "ad"
                                     << "Merhaba @ad" << QStringList{"ad", "soyad", "firmaAdi", "subeAdi"};
    QTest::newRow("empty") << "" << -1 << "ad"
                           << "@ad" << QStringList{"ad", "soyad", "firmaAdi", "subeAdi"};
    // Position 6 lies between the blank and the comma. The blank before it is used as it is, and
    // none is put after the key, so the comma follows directly.
    QTest::newRow("in the middle") << "Sayın , hoş geldiniz" << 6 << "cariUnvan"
                                   << "Sayın @cariUnvan, hoş geldiniz" << QStringList{"cariUnvan"};
}

void TestNotificationsModule::variablesAtTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, key);
    QFETCH(QString, result);
    QFETCH(QStringList, suggested);
    Fixture f;
    NotificationsModule *screen = f.screen();
    QPointer<SmsTemplateDialog> dialog = screen->openTemplate();
    namedPart<PanelTextField>(dialog, "smsTemplateMessage")->setText(text);
    // With -1 the cursor is left alone, to show that a chip then adds at the end of the text.
    if (cursor >= 0)
        dialog->setMessageCursor(cursor);
    // The variables' chips: every known one, in table order.
    QCOMPARE(namedPart<SmsVariableChips>(dialog, "smsVariableChips")->keys(),
             (QStringList{"ad", "soyad", "firmaAdi", "cariUnvan", "bakiye", "telefon", "subeAdi", "tarih"}));
    QPushButton *chip = nullptr;
    // Only the row that ends in "@fi" is in the middle of a mention, so only there is the
    // suggestion box open before a chip is pressed.
    const bool typing = text.endsWith(QLatin1String("@fi"));
    QCOMPARE(namedPart<QWidget>(dialog, "smsSuggestionBox")->isVisibleTo(dialog), typing);
    if (typing)
        QCOMPARE(chipKeys(dialog->suggestions()), QStringList{QStringLiteral("firmaAdi")});
    // Takes the chip from the box when a mention is being typed and from the full table otherwise,
    // so both ways of inserting a variable are gone through.
    for (QPushButton *any :
         (typing ? dialog->suggestions() : namedPart<SmsVariableChips>(dialog, "smsVariableChips"))->chips())
        if (any->property("variableKey").toString() == key)
            chip = any;
    QVERIFY(chip);
    chip->click();

    QCOMPARE(namedPart<PanelTextField>(dialog, "smsTemplateMessage")->text(), result);
    // The cursor stands right after the key: the box offers what that mention still matches.
    QCOMPARE(dialog->messageCursor(), int(result.indexOf(u'@' + key) + key.size() + 1));
    // Right after the insertion the cursor still touches a mention, so the box is open in each
    // row, including those where it was closed before.
    QVERIFY(namedPart<QWidget>(dialog, "smsSuggestionBox")->isVisibleTo(dialog));
    QCOMPARE(chipKeys(dialog->suggestions()), suggested);
    // The preview: the company's name, today's date, samples for the rest.
    namedPart<PanelTextField>(dialog, "smsTemplateMessage")
        ->setText(QStringLiteral("@firmaAdi @tarih @ad {{siparisNo}}"));
    // A key without a sample keeps its place as @siparisNo, even though it was typed in the stored
    // form with braces.
    QCOMPARE(namedPart<SmsPreviewBox>(dialog, "smsTemplatePreview")->text(),
             QStringLiteral("Anadolu Demo 04.03.2026 Ayşe @siparisNo"));
}

void TestNotificationsModule::noticeBodies_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("body"); // "" when refused
    // No severity is picked in this row. The preselected "Bilgi" has to go out as INFO, and the
    // title goes without the blanks around it.
    QTest::newRow("preselected severity") << " Bakım "
                                          << ""
                                          << R"({"title":"Bakım","body":"Bu gece.","severity":"INFO"})";
    QTest::newRow("an error") << "Kesinti"
                              << "ERROR"
                              << R"({"title":"Kesinti","body":"Bu gece.","severity":"ERROR"})";
    // A title of blanks counts as missing, and choosing a severity doesn't make up for it.
    QTest::newRow("blank title, whatever the severity") << "  "
                                                        << "WARNING"
                                                        << "";
}

void TestNotificationsModule::noticeBodies()
{
    QFETCH(QString, title);
    QFETCH(QString, severity);
    QFETCH(QString, body);
    Fixture f;
    NotificationsModule *screen = f.screen();
    QPointer<InAppNotificationDialog> dialog = screen->openNotice();
    QCOMPARE(namedPart<QComboBox>(dialog, "inAppNoticeSeverityChoice")->currentText(), QStringLiteral("Bilgi"));
    namedPart<PanelTextField>(dialog, "inAppNoticeTitleField")->setText(title);
    // The blanks around the text are there to be removed: the bodies expected in the table say "Bu
    // gece." without them.
    namedPart<PanelTextField>(dialog, "inAppNoticeMessage")->setText(QStringLiteral(" Bu gece. "));
    // An empty column leaves the box untouched, so the first row really tests the preselected
    // value.
    if (!severity.isEmpty())
        pick(namedPart<QComboBox>(dialog, "inAppNoticeSeverityChoice"), severity.toLatin1().constData());
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Başlık ve bildirim metni zorunludur."));
        QVERIFY(f.changes().isEmpty());
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE(f.bodiesTo(kInApp), QStringList{QString::fromStdString(Json::parse(body.toStdString()).dump())});
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Bildirim Oluşturuldu"));
}

void TestNotificationsModule::sendChecks_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("templateId"); // "" for none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString missing = QStringLiteral("Geçerli telefon ve şablon veya mesaj metni zorunludur.");
    // Blanks are not counted as digits, so this is 9 and too short, although the text has 12
    // characters. The message is filled in, which leaves the phone as the one reason for the
    // refusal.
    QTest::newRow("9 digits") << "555 111 22 3"
                              << ""
                              << "Merhaba"
                              << "Eksik Bilgi" << missing;
    // Here the phone is good, with its brackets, plus sign and blanks, and the message of two
    // blanks is what gets refused.
    QTest::newRow("no template, blank message") << "+90 (555) 111 22 33"
                                                << ""
                                                << "  "
                                                << "Eksik Bilgi" << missing;
    // With a template an empty message is fine, so the check goes on to the variables. The three
    // keys of t2 are listed in the order they appear in its body.
    QTest::newRow("an empty variable, named as typed")
        << "+90 (555) 111 22 33"
        << "t2"
        << ""
        << "Şablon Değişkenleri Eksik"
        << "@ad, @siparisNo, @subeAdi alanlarını doldurun. Korvane eksik değişkeni sessizce boş göndermeyecek.";
}

void TestNotificationsModule::sendChecks()
{
    QFETCH(QString, phone);
    QFETCH(QString, templateId);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Fixture f;
    NotificationsModule *screen = f.screen();
    QPointer<SmsSendDialog> dialog = screen->openSend();
    dialog->phoneField()->setText(phone);
    dialog->messageField()->setText(message);
    if (!templateId.isEmpty())
        pick(dialog->templateCombo(), templateId.toLatin1().constData());
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, title, text}));
    QVERIFY(dialog->isVisible());
    // A refused form must not have sent anything, whichever check stopped it.
    QVERIFY(f.changes().isEmpty());
}

void TestNotificationsModule::sendVariablesFollowTheForm()
{
    Fixture f;
    NotificationsModule *screen = f.screen();
    QPointer<SmsSendDialog> dialog = screen->openSend();
    QVERIFY(!dialog->variablesBox()->isVisibleTo(dialog));
    QVERIFY(!dialog->preview()->isVisibleTo(dialog));
    // Typed before a template is chosen, so that the end of the test can show the text was kept
    // the whole time.
    dialog->messageField()->setText(QStringLiteral("Elle yazılan"));

    // A template: its keys in order, the company and today's date at once; a key outside the table
    // gets an input of its own.
    pick(dialog->templateCombo(), "t2");
    QCOMPARE(variableKeys(dialog), (QStringList{"ad=", "siparisNo=", "subeAdi="}));
    QCOMPARE(dialog->variableField(QStringLiteral("siparisNo"))->options().label, QStringLiteral("@siparisNo"));
    QCOMPARE(dialog->variableField(QStringLiteral("siparisNo"))->options().hint,
             QStringLiteral("Bu değişkenin gönderim değerini girin"));
    QCOMPARE(dialog->variableCount()->text(), QStringLiteral("3 değişken"));
    // The template gives the text now, so the message can't be typed while one is chosen.
    QVERIFY(!dialog->messageField()->input()->isEnabled());
    // Variables without a value stay visible as @key, so the gaps can be seen before sending.
    QCOMPARE(dialog->preview()->text(),
             QStringLiteral("Merhaba @ad, @siparisNo numaralı siparişiniz @subeAdi şubesinde hazır."));

    // A branch fills `subeAdi` over what was typed; "Firma Geneli" clears it.
    dialog->variableField(QStringLiteral("subeAdi"))->setText(QStringLiteral("yazılan"));
    pick(dialog->branchCombo(), "b2");
    QCOMPARE(dialog->variableField(QStringLiteral("subeAdi"))->text(), QStringLiteral("Merkez"));
    // The first entry stands for the whole company, which has no branch name to fill in.
    pick(dialog->branchCombo(), nullptr);
    QCOMPARE(dialog->variableField(QStringLiteral("subeAdi"))->text(), QString());
    // This choice stays to the end of the test and comes back as branchId in the body that is
    // sent.
    pick(dialog->branchCombo(), "b1");

    // Another template drops what was typed; the phone follows into `telefon` as typed.
    dialog->variableField(QStringLiteral("ad"))->setText(QStringLiteral("Ali"));
    pick(dialog->templateCombo(), "t3");
    // "ad" is in both templates, and the "Ali" typed for the first must not carry over to the
    // second.
    QCOMPARE(variableKeys(dialog), (QStringList{"ad=", "telefon="}));
    // The blank in front is deliberate. The variable takes the phone exactly as typed, while the
    // recipient sent at the end has lost that blank.
    dialog->phoneField()->setText(QStringLiteral(" 0555 111 22 33"));
    QCOMPARE(dialog->variableField(QStringLiteral("telefon"))->text(), QStringLiteral(" 0555 111 22 33"));
    pick(dialog->templateCombo(), "t1");
    // The company's name and the date are filled in at once. The account's name and balance stay
    // empty, as no account is chosen.
    QCOMPARE(variableKeys(dialog), (QStringList{"cariUnvan=", "firmaAdi=Anadolu Demo", "bakiye=", "tarih=04.03.2026"}));

    // Back to a message by hand: the earlier text is back and is what goes.
    pick(dialog->templateCombo(), nullptr);
    QVERIFY(dialog->variableFields().empty());
    QVERIFY(dialog->messageField()->input()->isEnabled());
    pick(dialog->providerCombo(), "SANDBOX");
    dialog->senderField()->setText(QStringLiteral(" KORVANE "));
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    // A copy, because the key is taken out of it before the rest is compared.
    Json sent = f.changes().front().json();
    // The key is new on each run, so its length is all that can be compared here.
    QCOMPARE(QString::fromStdString(jsonText(sent["idempotencyKey"])).size(), 36);
    sent.erase("idempotencyKey");
    // A message by hand sends the text as body, names no template and has no variables, although
    // templates were chosen along the way.
    QCOMPARE(QString::fromStdString(sent.dump()),
             QStringLiteral(R"({"recipient":"0555 111 22 33","variables":{},"metadata":{},"branchId":"b1",)"
                            R"("providerCode":"SANDBOX","senderTitle":"KORVANE","body":"Elle yazılan"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("SMS İşleme Alındı"));
    QVERIFY(waitUntil([&] { return f.readsOf(kMessages) == 1; }));
}

void TestNotificationsModule::sendAccountStep()
{
    Fixture f;
    // The balance of 8450.5 on the RECEIVABLE side becomes "Alacak 8450,50 TRY" in the form: the
    // side in words, a decimal comma and two decimals.
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts/a1/balance")),
                envelopeOk(Json{{"balance", 8450.5}, {"balanceSide", "RECEIVABLE"}, {"currencyCode", "TRY"}}));
    NotificationsModule *screen = f.screen();
    QPointer<SmsSendDialog> dialog = screen->openSend();
    QCOMPARE(dialog->accountCombo()->itemText(0), QStringLiteral("Cari seçmeden gönder"));

    // The account first: it fills the phone; a template chosen afterwards starts its account
    // values empty, its `telefon` from the phone.
    pick(dialog->accountCombo(), "a1");
    // The loading begins within the choice itself, so it can be checked without waiting. The box
    // is locked meanwhile, so no other account can be chosen until the answer is there.
    QVERIFY(dialog->accountLoading());
    QVERIFY(!dialog->accountCombo()->isEnabled());
    QVERIFY(waitUntil([&] { return !dialog->accountLoading(); }));
    QVERIFY(dialog->accountCombo()->isEnabled());
    QCOMPARE(dialog->phoneField()->text(), QStringLiteral("0555 444 33 22"));
    pick(dialog->templateCombo(), "t3");
    // The account chosen earlier is not applied to a template chosen later. Only telefon has a
    // value, because it follows the phone field.
    QCOMPARE(variableKeys(dialog), (QStringList{"ad=", "telefon=0555 444 33 22"}));
    pick(dialog->templateCombo(), "t1");
    QCOMPARE(variableKeys(dialog), (QStringList{"cariUnvan=", "firmaAdi=Anadolu Demo", "bakiye=", "tarih=04.03.2026"}));

    // The account again: its values replace typed ones; the context never replaces.
    dialog->variableField(QStringLiteral("cariUnvan"))->setText(QStringLiteral("yazılan"));
    // Both inputs are typed over to tell the two sources apart. The account may replace cariUnvan,
    // but the company's name, which comes from the context, must leave "Başka Firma" alone.
    dialog->variableField(QStringLiteral("firmaAdi"))->setText(QStringLiteral("Başka Firma"));
    // The same account is picked again, so the box's index doesn't change. The form has to act on
    // the choice and not on a change of the index.
    pick(dialog->accountCombo(), "a1");
    QVERIFY(waitUntil([&] { return !dialog->accountLoading(); }));
    QCOMPARE(variableKeys(dialog), (QStringList{"cariUnvan=Deniz Yapı Ltd", "firmaAdi=Başka Firma",
                                                "bakiye=Alacak 8450,50 TRY", "tarih=04.03.2026"}));

    // "Cari seçmeden gönder" keeps what was filled and sends no account.
    pick(dialog->accountCombo(), nullptr);
    QCOMPARE(dialog->variableField(QStringLiteral("cariUnvan"))->text(), QStringLiteral("Deniz Yapı Ltd"));
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    const Json sent = f.changes().front().json();
    // Empty metadata is how the request shows that no account goes with it, even though the
    // variables still hold that account's values.
    QCOMPARE(QString::fromStdString(sent["metadata"].dump()), QStringLiteral("{}"));
    QCOMPARE(QString::fromStdString(sent["variables"].dump()),
             QStringLiteral(R"({"cariUnvan":"Deniz Yapı Ltd","firmaAdi":"Başka Firma","bakiye":"Alacak 8450,50 TRY",)"
                            R"("tarih":"04.03.2026"})"));
    QCOMPARE(QString::fromStdString(jsonText(sent["templateId"])), QStringLiteral("t1"));
    // The template's text is not sent along: the server gets the template's id and the variables.
    QVERIFY(!sent.contains("body"));
}

void TestNotificationsModule::lateAccountStepChangesNothing()
{
    Fixture f;
    ScriptedAnswer held = envelopeOk(Json{{"balance", 10}, {"balanceSide", "PAYABLE"}});
    // Holding the balance keeps the account step open for as long as the test needs it.
    held.holdTag = QStringLiteral("balance");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts/a2/balance")), held);
    NotificationsModule *screen = f.screen();
    QPointer<SmsSendDialog> dialog = screen->openSend();
    pick(dialog->templateCombo(), "t1");
    pick(dialog->accountCombo(), "a2");
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("balance")) == 1; }));
    // The form is closed while the answer is still on its way. Waiting for the held request first
    // makes sure that the step had really begun.
    dialog->cancelButton()->click();
    QVERIFY(closes(dialog));

    f.server.release(QStringLiteral("balance"));
    // The checks below mean something only once the late answer has been dealt with. Without this
    // wait they would pass before it arrived.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.notifier.notices.isEmpty());
    QVERIFY(f.changes().isEmpty());
}

// The first press times out: the form stays, says the outcome is not known and the history is
// read again; the second press is the same SMS to the server. Changing the message makes it
// another SMS with new keys.
void TestNotificationsModule::sendRetriedKeepsItsKeysUntilTheContentChanges()
{
    Fixture f;
    // The client gives up after 400 ms and the first answer takes 1500 ms, so the server has the
    // request while the form never hears the result.
    f.api->setDefaultTimeoutMs(400);
    ScriptedAnswer late = envelopeOk(Json{{"id", "s9"}});
    late.delayMs = 1500;
    f.server.on("POST", apiRoute(kSend), late);
    // The answers are used in the order they are scripted: the late one, two refusals with 503,
    // then success. That makes four presses, one for each answer.
    f.server.on("POST", apiRoute(kSend),
                envelopeFail(503, QStringLiteral("SERVICE_UNAVAILABLE"), QStringLiteral("Bakım.")));
    f.server.on("POST", apiRoute(kSend),
                envelopeFail(503, QStringLiteral("SERVICE_UNAVAILABLE"), QStringLiteral("Bakım.")));
    f.server.on("POST", apiRoute(kSend), envelopeOk(Json{{"id", "s9"}}));
    NotificationsModule *screen = f.screen();
    QPointer<SmsSendDialog> dialog = screen->openSend();
    dialog->phoneField()->setText(QStringLiteral("05551112233"));
    dialog->messageField()->setText(QStringLiteral("Merhaba"));
    dialog->saveButton()->click();

    // Waits for the saving to end as well as for the notice, so that the form is free to take the
    // next press.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("SMS Sonucu Bilinmiyor"));
    // The history is read again because the SMS may have gone out, and the list is where the user
    // can find that out.
    QCOMPARE(f.readsOf(kMessages), 1);
    QVERIFY(dialog->isVisible());

    // Cleared before each press, or the wait that follows would be satisfied by the notice already
    // there.
    f.notifier.notices.clear();
    dialog->saveButton()->click(); // the same SMS: a server failure keeps the keys
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    dialog->messageField()->setText(QStringLiteral("Merhaba, yeniden"));
    f.notifier.notices.clear();
    dialog->saveButton()->click(); // another message: another SMS
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    // The text is the same as in the press before, so this is a retry of the second SMS, and this
    // time it succeeds.
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));

    const QList<RecordedRequest> sends = f.server.requestsTo("POST", apiRoute(kSend));
    QCOMPARE(sends.size(), 4);
    // The keys are compared in the body and in the header, since the request carries one in each
    // place. The first two presses are alike in both.
    QCOMPARE_JSON(sends[0].json(), sends[1].json());
    QCOMPARE(sends[0].header("Idempotency-Key"), sends[1].header("Idempotency-Key"));
    // Between the second and the third press the message changed, and so must both keys. Keeping
    // them would present a different text as the same SMS.
    QVERIFY(sends[1].json()["idempotencyKey"] != sends[2].json()["idempotencyKey"]);
    QVERIFY(sends[1].header("Idempotency-Key") != sends[2].header("Idempotency-Key"));
    // The new keys are kept in turn: the 503 after the third press must not bring out a third
    // pair.
    QCOMPARE_JSON(sends[2].json(), sends[3].json());
    QCOMPARE(sends[2].header("Idempotency-Key"), sends[3].header("Idempotency-Key"));
}

void TestNotificationsModule::changesOffline()
{
    Fixture f;
    NotificationsModule *screen = f.screen();
    f.goOffline();

    // A send needs the provider now: refused, nothing kept.
    QPointer<SmsSendDialog> send = screen->openSend();
    send->phoneField()->setText(QStringLiteral("05551112233"));
    send->messageField()->setText(QStringLiteral("Merhaba"));
    send->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !send->saving(); }));
    QVERIFY(send->isVisible());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // Refused means that nothing waits to be sent later either. An SMS going out on its own when
    // the connection returns would come as a surprise.
    QVERIFY(f.outboxBodies().empty());
    send->cancelButton()->click();
    QVERIFY(closes(send));

    // A template is kept on this computer: the queued notice, never the done text.
    f.notifier.notices.clear();
    QPointer<SmsTemplateDialog> form = screen->openTemplate();
    namedPart<PanelTextField>(form, "smsTemplateCode")->setText(QStringLiteral("iade"));
    namedPart<PanelTextField>(form, "smsTemplateName")->setText(QStringLiteral("İade"));
    namedPart<PanelTextField>(form, "smsTemplateMessage")->setText(QStringLiteral("Merhaba @ad"));
    form->saveButton()->click();
    QVERIFY(closes(form));
    // The form closes as it does after a real save, so the notice is what tells the user that the
    // template is only queued.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    // What is kept has the same form as what is sent online: capitals in the code, no sender when
    // it is empty, and the variable in braces.
    QCOMPARE(QString::fromStdString(f.outboxBodies().front().dump()),
             QStringLiteral(R"({"code":"IADE","name":"İade","bodyTemplate":"Merhaba {{ad}}"})"));
}

void TestNotificationsModule::reachedAsANewUser()
{
    Fixture f;
    // The same screen has to open in the default frame and in the professional one, and after that
    // from the sidebar and the quick command under its title.
    QVERIFY(f.switchShows<NotificationsModule>(QStringLiteral("sms")));
    QVERIFY(f.switchShows<NotificationsModule>(QStringLiteral("sms"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<NotificationsModule>(f, QStringLiteral("sms"),
                                                                   QStringLiteral("SMS & Bildirimler")));
}

void TestNotificationsModule::screenshots()
{
    Fixture f;
    // The module's own reads answer with what the screen already shows.
    f.serveList(kMessages, Json(kMessageRows));
    f.serveList(kTemplates, Json(kTemplateRows));
    f.serveList(kInApp, Json(kNoticeRows));
    auto *screen = f.openModule<NotificationsModule>(QStringLiteral("sms"));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("sms-history"), QSize(620, 900)));
    screen->choose(NotificationsTab::Templates);
    // Choosing a tab starts a read, and a picture taken too early could show it half done.
    QVERIFY(waitUntil([&] { return !f.people().notificationsLoading.get(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("sms-templates"), QSize(620, 900)));
    screen->choose(NotificationsTab::InApp);
    QVERIFY(waitUntil([&] { return !f.people().notificationsLoading.get(); }));
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("sms-notices"), QSize(620, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("sms-template-suggestions"), [&] {
        SmsTemplateDialog *dialog = screen->openTemplate();
        namedPart<PanelTextField>(dialog, "smsTemplateCode")->setText(QStringLiteral("TAHSILAT"));
        namedPart<PanelTextField>(dialog, "smsTemplateName")->setText(QStringLiteral("Tahsilat Hatırlatma"));
        namedPart<PanelTextField>(dialog, "smsTemplateMessage")
            ->setText(QStringLiteral("Merhaba @ad, @firmaAdi hesabınızdaki bakiyeniz @"));
        // The text ends in a bare "@", and the suggestion box depends on the cursor standing
        // behind it. Setting the cursor to the text's length puts it there for the picture.
        dialog->setMessageCursor(int(namedPart<PanelTextField>(dialog, "smsTemplateMessage")->text().size()));
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("sms-notice-dialog"), [&] { return screen->openNotice(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("sms-send-template"), [&] {
        SmsSendDialog *dialog = screen->openSend();
        dialog->phoneField()->setText(QStringLiteral("+90 555 444 33 22"));
        pick(dialog->templateCombo(), "t2");
        dialog->variableField(QStringLiteral("ad"))->setText(QStringLiteral("Ayşe"));
        // The branch fills in subeAdi, so the picture shows two variables with values and
        // siparisNo still open.
        pick(dialog->branchCombo(), "b1");
        return dialog;
    }));
    // The list is emptied here and once more after the read, because the server still answers with
    // three messages and would fill it again. The second time has to come after the loading has
    // ended, or the answer could undo it.
    f.people().smsMessages.assign({});
    screen->choose(NotificationsTab::Sms);
    QVERIFY(waitUntil([&] { return !f.people().notificationsLoading.get(); }));
    f.people().smsMessages.assign({});
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("sms-history-empty")));
}

KORVANE_TEST_MAIN(TestNotificationsModule)

} // namespace tst_notificationsmodule
#include "tst_notificationsmodule.moc"
