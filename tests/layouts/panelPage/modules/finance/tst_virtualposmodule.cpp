// The virtual POS screen and its three forms against the workspace controller and the local server:
// the tab's filled button, the collection cards with the buttons their exact status offers, the
// account, collection and refund bodies or the warning each form shows, the provider's keys emptied
// with the form, the charge asked with its amount and sent only on "Onayla ve Gönder", its button
// locked while it runs, a collection retried after a lost answer with the keys of its first attempt,
// every change refused offline, the shell reaching the screen, and pictures of both tabs and forms.
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"
#include "layouts/panelPage/modules/finance/virtualPosModule.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"
#include "support/testTimeZone.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tst_virtualposmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Root of the collection and account routes used below. The server rules are built from these
// constants, but the request line checks spell the path out in full, so a changed route has to be
// changed there as well.
const QString kPos = QStringLiteral("/companies/c1/virtual-pos");
const QString kIntents = kPos + QStringLiteral("/intents");
const QString kRead = QStringLiteral("payment.virtual_pos.read");
// Managing includes reading here. This is the fixture's default; readerHasNoActions passes kRead
// alone to see the screen without its actions.
const QStringList kManager = {kRead, QStringLiteral("payment.virtual_pos.manage")};

// Turns a JSON array written as text into the vector the stores take. The parsed array gets a name
// because begin() and end() must come from the same object; parsing twice in one expression would
// pair iterators of two arrays.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// Order matters: accountCards reads the first card as v1 and the second as v2. v2 leaves out
// hasCredentials and merchantRef on purpose, so the checks on it also cover members that are
// absent.
const std::vector<Json> kPosAccounts = listOf(R"([
  {"id":"v1","name":"Web Tahsilat POS","providerCode":"GENERIC_HTTP","merchantRef":"M-2041","hasCredentials":true,
   "status":"ACTIVE"},
  {"id":"v2","name":"Deneme POS","providerCode":"SANDBOX","status":"PASSIVE"}])");
// One row for each status the buttons depend on, with amounts both as numbers and as text with a
// decimal comma. Tests also reach rows by position, [1] for p2 and [2] for p3, so a new row
// belongs at the end. Rows from p4 on have no description and no date.
const std::vector<Json> kIntentRows = listOf(R"([
  {"id":"p1","status":"CREATED","amount":1234.5,"description":"Sipariş #1042","providerCode":"GENERIC_HTTP",
   "createdAt":"2026-03-04T08:10:00Z"},
  {"id":"p2","status":"FAILED","amount":"89,90","providerCode":"SANDBOX","createdAt":"2026-03-03T16:45:00Z",
   "failureMessage":"Kart limiti yetersiz."},
  {"id":"p3","status":"SUCCEEDED","amount":150.5,"currencyCode":"TRY","description":"Abonelik",
   "providerCode":"GENERIC_HTTP","createdAt":"2026-03-02T11:00:00Z"},
  {"id":"p4","status":"PARTIALLY_REFUNDED","amount":300,"providerCode":"SANDBOX"},
  {"id":"p5","status":"PENDING","amount":42,"providerCode":"SANDBOX"},
  {"id":"p6","status":"REFUNDED","amount":60,"providerCode":"SANDBOX"},
  {"id":"p7","status":"succeeded","amount":10,"providerCode":"SANDBOX"}])");
const std::vector<Json> kCurrentAccounts = listOf(R"([{"id":"a1","accountName":"Anadolu Gıda Ltd."}])");
const std::vector<Json> kBranches = listOf(R"([{"id":"s1","name":"Merkez"}])");

// Fills the stores directly instead of letting the screen read them. The lists therefore show at
// once, and a test can count the requests from zero.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->finance().virtualPosAccounts.assign(kPosAccounts);
        panel->finance().paymentIntents.assign(kIntentRows);
        panel->core().accounts.assign(kCurrentAccounts);
        panel->core().branches.assign(kBranches);
        // Any POST under the virtual POS path succeeds with this answer unless the test sets a
        // rule of its own. Tests that need a late or held answer add one for the exact path.
        server.on("POST", apiRoute(kPos + QStringLiteral("/**")), envelopeOk(Json{{"id", "x1"}}));
    }
    // A derived destructor runs before the base part is torn down, so requests still under way
    // finish while the client and the server exist.
    ~Fixture() { waitForClientIdle(*api); }

    VirtualPosModule *screen() { return showOnPage(new VirtualPosModule(panel->core(), panel->finance())); }
};

// Chooses an entry as a user would. QComboBox emits activated only for a user's choice, so
// setCurrentIndex alone would not reach code connected to that signal. A null value takes the
// first entry; a value the list does not hold gives index -1, which leaves nothing selected.
void pick(QComboBox *combo, const char *value)
{
    combo->setCurrentIndex(value ? combo->findData(QString::fromLatin1(value)) : 0);
    Q_EMIT combo->activated(combo->currentIndex());
}

// Hidden and deleted both count as closed. The QPointer turns null when the dialog is deleted
// during the wait, where a plain pointer would dangle. A pointer that is null from the start also
// passes, so callers must have got hold of the dialog first.
template <typename Dialog>
bool closes(const QPointer<Dialog> &dialog)
{
    return waitUntil([&] { return !dialog || !dialog->isVisible(); });
}

// True when the first notice is the expected warning, the form is still open and no change has
// reached the server. Only the first notice is looked at, so a test that has already caused one
// must clear the list before calling this again.
template <typename Dialog>
bool refusedWith(Fixture &f, const QPointer<Dialog> &dialog, const QString &text)
{
    if (!waitUntil([&] { return !f.notifier.notices.isEmpty(); }))
        return false;
    const Notice expected{NoticeType::Warning, QStringLiteral("Eksik Bilgi"), text};
    if (!(f.notifier.notices.front() == expected)) {
        // The caller sees just true or false, so the notice that really came is printed here
        // before the answer loses it.
        qWarning().noquote() << "warned" << f.notifier.notices.front().title << f.notifier.notices.front().message;
        return false;
    }
    return dialog && dialog->isVisible() && f.changes().isEmpty();
}

// Finds the card by the id of its collection, or null when the list has none. Tests call it again
// after each step instead of keeping the pointer, which stays right even if the list has built new
// cards in between.
PaymentIntentCard *cardOf(VirtualPosModule *screen, const char *id)
{
    for (PaymentIntentCard *card : screen->intentCards())
        if (jsonText(jsonMember(card->intent(), "id")) == id)
            return card;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the one of the same name. Each test makes its own Fixture, so stores, notices and
// recorded requests do not carry over.
class TestVirtualPosModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows carry UTC times, so a fixed zone keeps the hours shown the same on every machine.
    void initTestCase() { useTimeZone("UTC"); }
    // Runs after each test and each data row, failed ones too. A failing QVERIFY returns at once
    // and can leave a dialog open, which the next awaitDialog could take for its own.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void primaryButtonByTab();
    void intentButtonsByExactStatus_data();
    void intentButtonsByExactStatus();
    void readerHasNoActions();
    void accountCards();
    void accountBodies_data();
    void accountBodies();
    void providerKeysEmptiedOnClose();
    void intentBodies_data();
    void intentBodies();
    void intentRetriedAfterLostAnswerKeepsItsKeys();
    void chargeAskedWithItsAmount();
    void chargeLockedWhileItRuns();
    void refundBody();
    void changesRefusedOffline();
    void reachedAsANewUser();
    void screenshots();
};

// A collection needs a POS account to go through, so with none stored its button is present but
// disabled, while the button for adding an account stays usable.
void TestVirtualPosModule::primaryButtonByTab()
{
    Fixture f;
    // Has to come before f.screen(), so that the screen is built with no accounts.
    f.finance().virtualPosAccounts.assign({});
    VirtualPosModule *screen = f.screen();
    QCOMPARE(screen->primaryButton()->text(), QStringLiteral("Online Tahsilat Oluştur"));
    QVERIFY(!screen->primaryButton()->isEnabled());
    screen->choose(VirtualPosTab::Accounts);
    QCOMPARE(screen->primaryButton()->text(), QStringLiteral("POS Hesabı Ekle"));
    QVERIFY(screen->primaryButton()->isEnabled());
    QVERIFY(screen->list(VirtualPosTab::Accounts)->isVisibleTo(screen));
    QVERIFY(!screen->list(VirtualPosTab::Payments)->isVisibleTo(screen));
    // The accounts arrive while the other tab is open. The button being enabled on return shows
    // that it follows the store and not what was there when the screen was built.
    f.finance().virtualPosAccounts.assign(kPosAccounts);
    screen->choose(VirtualPosTab::Payments);
    QVERIFY(screen->primaryButton()->isEnabled());
    // Counts the filled buttons over the whole screen, since each tab could bring its own.
    // isVisibleTo(screen) judges visibility within the screen, whether or not the window around it
    // is shown.
    int shown = 0;
    for (PanelPrimaryButton *any : screen->findChildren<PanelPrimaryButton *>())
        shown += any->isVisibleTo(screen) ? 1 : 0;
    QCOMPARE(shown, 1);
    // Tabs only switch: nothing is read.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
}

void TestVirtualPosModule::intentButtonsByExactStatus_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("refund");
    QTest::addColumn<QString>("badge");
    QTest::newRow("created") << "p1" << true << false << "Oluşturuldu";
    QTest::newRow("failed") << "p2" << true << false << "Başarısız";
    QTest::newRow("succeeded") << "p3" << false << true << "Başarılı";
    QTest::newRow("partially refunded") << "p4" << false << true << "Kısmi İade Edildi";
    QTest::newRow("pending") << "p5" << false << false << "Provider Sonucu Bekleniyor";
    QTest::newRow("refunded") << "p6" << false << false << "Tam İade Edildi";
    // The badge recognises the status in any case, but the buttons do not: "succeeded" reads as
    // successful and still offers no refund, unlike "SUCCEEDED" in p3.
    QTest::newRow("succeeded in lower case") << "p7" << false << false << "Başarılı";
}

void TestVirtualPosModule::intentButtonsByExactStatus()
{
    QFETCH(QString, id);
    QFETCH(bool, confirm);
    QFETCH(bool, refund);
    QFETCH(QString, badge);
    Fixture f;
    VirtualPosModule *screen = f.screen();
    // The bytes made by toLatin1() live until the end of this statement, long enough for the
    // lookup; the pointer must not be kept beyond it.
    PaymentIntentCard *card = cardOf(screen, id.toLatin1().constData());
    QVERIFY(card);
    QCOMPARE(card->badge()->text(), badge);
    // An action that does not apply has no button at all, so the check is for null and not for a
    // disabled button.
    QCOMPARE(card->confirmButton() != nullptr, confirm);
    QCOMPARE(card->refundButton() != nullptr, refund);
    if (confirm)
        QCOMPARE(card->confirmButton()->text(), QStringLiteral("Ödemeyi Onayla"));
    if (refund) {
        card->refundButton()->click();
        QPointer<PaymentRefundDialog> dialog = ModuleTestFixture::awaitDialog<PaymentRefundDialog>();
        QVERIFY(dialog);
        // The form starts with the collection's own amount, taken from the card so that one line
        // serves both rows: "150.5" for p3 and "300" for p4.
        QCOMPARE(namedPart<PanelTextField>(dialog, "paymentRefundAmount")->text(), textAt(card->intent(), "amount"));
    }
}

// Without the manage right the actions are not created, rather than disabled. Reading stays
// complete: every row has its card and the refresh button is still there.
void TestVirtualPosModule::readerHasNoActions()
{
    Fixture f({kRead});
    VirtualPosModule *screen = f.screen();
    QVERIFY(!screen->primaryButton());
    for (PanelPrimaryButton *any : screen->findChildren<PanelPrimaryButton *>())
        QVERIFY(!any->isVisibleTo(screen));
    QCOMPARE(screen->intentCards().size(), kIntentRows.size());
    for (PaymentIntentCard *card : screen->intentCards())
        QVERIFY(!card->confirmButton() && !card->refundButton());
    QVERIFY(screen->refreshButton()->isVisibleTo(screen));
}

void TestVirtualPosModule::accountCards()
{
    Fixture f;
    VirtualPosModule *screen = f.screen();
    // p2 is the row with a failureMessage and without a description, so one card covers both the
    // reason shown and the placeholder text.
    PaymentIntentCard *failed = cardOf(screen, "p2");
    QVERIFY(failed->failureLabel());
    QCOMPARE(failed->failureLabel()->text(), QStringLiteral("Kart limiti yetersiz."));
    QCOMPARE(failed->texts().description, QStringLiteral("Açıklama belirtilmedi"));
    screen->choose(VirtualPosTab::Accounts);
    const std::vector<VirtualPosAccountCard *> cards = screen->accountCards();
    // QCOMPARE wants the same type on both sides, hence the explicit size_t.
    QCOMPARE(cards.size(), std::size_t(2));
    QCOMPARE(cards[0]->texts().provider, QStringLiteral("Harici Sağlayıcı • İş yeri ref: M-2041"));
    QCOMPARE(cards[0]->texts().credentials, QStringLiteral("Sağlayıcı kimlik bilgileri güvenli olarak kayıtlı"));
    QCOMPARE(cards[1]->texts().credentials, QStringLiteral("Sağlayıcı kimlik bilgisi yok"));
    QCOMPARE(cards[1]->badge()->text(), QStringLiteral("Pasif"));
    // "Yenile" reads both lists at once.
    screen->refreshButton()->click();
    // Two requests alone could be counted while their answers are still on the way; the loading
    // flag has to drop as well.
    QVERIFY(waitUntil([&] { return f.server.requests().size() == 2 && !f.finance().virtualPosLoading.get(); }));
}

void TestVirtualPosModule::accountBodies_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("body"); // "" when refused
    // The spaces around the token are trimmed: " tok-1 " is typed and "tok-1" is sent. The two raw
    // strings are joined into one JSON text by the compiler.
    QTest::newRow("outside provider")
        << "GENERIC_HTTP"
        << "Web POS"
        << " tok-1 "
        << R"({"branchId":"s1","providerCode":"GENERIC_HTTP","name":"Web POS","metadata":{},"merchantRef":"M-9",)"
           R"("credentials":{"apiToken":"tok-1","callbackSecret":"cb-1"}})";
    // The credentials member is missing altogether, not sent empty, although both keys are typed
    // before the provider changes.
    QTest::newRow("test provider, keys typed before left out")
        << "SANDBOX"
        << "Deneme"
        << "tok-1"
        << R"({"branchId":"s1","providerCode":"SANDBOX","name":"Deneme","metadata":{},"merchantRef":"M-9"})";
    QTest::newRow("outside provider without a token") << "GENERIC_HTTP"
                                                      << "Web POS"
                                                      << "  "
                                                      << "";
    // The test provider needs no token, so the name alone causes this refusal.
    QTest::newRow("one character name") << "SANDBOX"
                                        << "W"
                                        << ""
                                        << "";
}

void TestVirtualPosModule::accountBodies()
{
    QFETCH(QString, provider);
    QFETCH(QString, name);
    QFETCH(QString, token);
    QFETCH(QString, body);
    Fixture f;
    VirtualPosModule *screen = f.screen();
    screen->choose(VirtualPosTab::Accounts);
    screen->primaryButton()->click();
    QPointer<VirtualPosAccountDialog> dialog = ModuleTestFixture::awaitDialog<VirtualPosAccountDialog>();
    QVERIFY(dialog);
    QCOMPARE(namedPart<QComboBox>(dialog, "virtualPosProvider")->currentData().toString(),
             QStringLiteral("GENERIC_HTTP"));
    QVERIFY(namedPart<QWidget>(dialog, "virtualPosKeyFields")->isVisibleTo(dialog));
    // Both keys are masked while being typed; any echo mode other than Normal satisfies the check.
    QVERIFY(namedPart<PanelTextField>(dialog, "virtualPosApiToken")->lineEdit()->echoMode() != QLineEdit::Normal);
    QVERIFY(namedPart<PanelTextField>(dialog, "virtualPosCallbackSecret")->lineEdit()->echoMode() != QLineEdit::Normal);
    // The branch list opens on an entry that carries no value. The rows expect "s1" because it is
    // picked further down.
    QVERIFY(!namedPart<QComboBox>(dialog, "virtualPosBranch")->currentData().isValid());
    // The keys go in before the provider is picked. With SANDBOX their fields then disappear still
    // filled, which is the case where old text could slip into the body.
    namedPart<PanelTextField>(dialog, "virtualPosApiToken")->setText(token);
    namedPart<PanelTextField>(dialog, "virtualPosCallbackSecret")->setText(QStringLiteral("cb-1"));
    pick(namedPart<QComboBox>(dialog, "virtualPosProvider"), provider.toLatin1().constData());
    QCOMPARE(namedPart<QWidget>(dialog, "virtualPosKeyFields")->isVisibleTo(dialog), provider == u"GENERIC_HTTP");
    namedPart<PanelTextField>(dialog, "virtualPosAccountName")->setText(name);
    namedPart<PanelTextField>(dialog, "virtualPosMerchantRef")->setText(QStringLiteral("M-9"));
    pick(namedPart<QComboBox>(dialog, "virtualPosBranch"), "s1");
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        // One wording covers both the short name and the missing token, so the two refused rows
        // share this check.
        QVERIFY(refusedWith(f, dialog, QStringLiteral("Hesap adı ve harici sağlayıcı için API token zorunludur.")));
        return;
    }
    QVERIFY(closes(dialog));
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(body.toStdString()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Sanal POS Hesabı Oluşturuldu"));
}

void TestVirtualPosModule::providerKeysEmptiedOnClose()
{
    Fixture f;
    VirtualPosModule *screen = f.screen();
    // A QPointer, because the form is looked at again after it has been told to close.
    QPointer<VirtualPosAccountDialog> dialog = screen->openAccount();
    namedPart<PanelTextField>(dialog, "virtualPosApiToken")->setText(QStringLiteral("tok-LIVE-5521"));
    namedPart<PanelTextField>(dialog, "virtualPosCallbackSecret")->setText(QStringLiteral("cb-Secret-90x"));
    QVERIFY(dialog->isDirty());
    // No event loop turns between this press and the checks below, so the form must have emptied
    // the keys within the click itself. Waiting for it to close first could leave no form to look
    // at.
    dialog->cancelButton()->click();
    // Emptied as it closes, before it is deleted.
    QVERIFY(dialog);
    QCOMPARE(namedPart<PanelTextField>(dialog, "virtualPosApiToken")->text(), QString());
    QCOMPARE(namedPart<PanelTextField>(dialog, "virtualPosCallbackSecret")->text(), QString());
    QVERIFY(closes(dialog));
    QVERIFY(f.changes().isEmpty());
}

void TestVirtualPosModule::intentBodies_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("body"); // "" when refused
    QTest::newRow("decimal comma, linked to a current account")
        << "1234,50"
        << R"({"virtualPosAccountId":"v2","accountId":"a1","branchId":null,"amount":1234.5,"currencyCode":"TRY",)"
           R"("metadata":{},"description":"Sipariş 77"})";
    // Read as 1234, not as 1.234: a point followed by three digits separates thousands. With the
    // comma in the next row, "1.234,50" gives 1234.5.
    QTest::newRow("a point before three digits groups thousands")
        << "1.234"
        << R"({"virtualPosAccountId":"v2","accountId":"a1","branchId":null,"amount":1234.0,"currencyCode":"TRY",)"
           R"("metadata":{},"description":"Sipariş 77"})";
    QTest::newRow("thousands point and decimal comma")
        << "1.234,50"
        << R"({"virtualPosAccountId":"v2","accountId":"a1","branchId":null,"amount":1234.5,"currencyCode":"TRY",)"
           R"("metadata":{},"description":"Sipariş 77"})";
    // The last two rows are both refused, though not necessarily with the same words: the test
    // asks panelTypedNumberRefused which warning belongs to the amount.
    QTest::newRow("written the English way") << "1,234.50"
                                             << "";
    QTest::newRow("zero") << "0"
                          << "";
}

void TestVirtualPosModule::intentBodies()
{
    QFETCH(QString, amount);
    QFETCH(QString, body);
    Fixture f;
    VirtualPosModule *screen = f.screen();
    screen->primaryButton()->click();
    QPointer<PaymentIntentDialog> dialog = ModuleTestFixture::awaitDialog<PaymentIntentDialog>();
    QVERIFY(dialog);
    // The first account is chosen already, while the link to a current account starts unset. The
    // picks below change both, so the body shows the choices made and not the defaults.
    QCOMPARE(namedPart<QComboBox>(dialog, "paymentIntentPosAccount")->currentData().toString(), QStringLiteral("v1"));
    QCOMPARE(namedPart<QComboBox>(dialog, "paymentIntentAccount")->currentText(),
             QStringLiteral("Cari ile ilişkilendirme"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "paymentIntentAmount")->options().suffixText, QStringLiteral("TRY"));
    pick(namedPart<QComboBox>(dialog, "paymentIntentPosAccount"), "v2");
    pick(namedPart<QComboBox>(dialog, "paymentIntentAccount"), "a1");
    // Typed key by key, because QLineEdit::setText skips the validator and the textEdited signal
    // that real typing goes through.
    QTest::keyClicks(namedPart<PanelTextField>(dialog, "paymentIntentAmount")->lineEdit(), amount);
    // The padding is there to be trimmed; the expected bodies hold "Sipariş 77".
    namedPart<PanelTextField>(dialog, "paymentIntentDescription")->setText(QStringLiteral(" Sipariş 77 "));
    dialog->saveButton()->click();

    if (body.isEmpty()) {
        // An amount that does not read says how to write it.
        QVERIFY(refusedWith(f, dialog,
                            panelTypedNumberRefused(amount)
                                ? panelTypedNumberRefusal()
                                : QStringLiteral("Sanal POS hesabı ve sıfırdan büyük tutar zorunludur.")));
        return;
    }
    QVERIFY(closes(dialog));
    Json sent = f.changes().front().json();
    // The key cannot be known beforehand, so its length is checked and it is taken out before the
    // rest of the body is compared exactly.
    QCOMPARE(textAt(sent, "idempotencyKey").size(), 36);
    sent.erase("idempotencyKey");
    QCOMPARE_JSON(sent, Json::parse(body.toStdString()));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Online Tahsilat Oluşturuldu"));
    // Saving is followed by one new read of the collections, which is how the new one reaches the
    // list.
    QVERIFY(waitUntil([&] { return f.readsOf(kIntents) == 1; }));
}

// The first press times out: the form stays, says the outcome is not known and the collections
// are read again; the second press is the same collection to the server.
void TestVirtualPosModule::intentRetriedAfterLostAnswerKeepsItsKeys()
{
    Fixture f;
    // The client gives up after 400 ms and the first answer comes after 1500 ms, so the first
    // press always ends without one.
    f.api->setDefaultTimeoutMs(400);
    ScriptedAnswer late = envelopeOk(Json{{"id", "p9"}});
    late.delayMs = 1500;
    // Two answers for the same route are used in turn: the late one for the first press, the
    // prompt one for the second.
    f.server.on("POST", apiRoute(kIntents), late);
    f.server.on("POST", apiRoute(kIntents), envelopeOk(Json{{"id", "p9"}}));
    VirtualPosModule *screen = f.screen();
    QPointer<PaymentIntentDialog> dialog = screen->openIntent();
    namedPart<PanelTextField>(dialog, "paymentIntentAmount")->setText(QStringLiteral("250"));
    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Tahsilat Kaydı Sonucu Bilinmiyor"));
    // The second press has to wait until the first save is over. By then the collections have
    // already been asked for again, which is why the next check needs no wait.
    QVERIFY(waitUntil([&] { return !dialog->saving(); }));
    QCOMPARE(f.readsOf(kIntents), 1);
    QVERIFY(dialog->isVisible());
    dialog->saveButton()->click();

    QVERIFY(closes(dialog));
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(kIntents));
    QCOMPARE(sent.size(), 2);
    // The whole bodies are compared, idempotencyKey included, and then the header. The keys
    // therefore belong to the open form and not to each press; new ones would let the server
    // record a second collection.
    QCOMPARE_JSON(sent[0].json(), sent[1].json());
    QCOMPARE(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
}

void TestVirtualPosModule::chargeAskedWithItsAmount()
{
    Fixture f;
    VirtualPosModule *screen = f.screen();
    // Answers are used in the order the questions come: the first press is declined, the second
    // accepted.
    f.confirmer.answers = {false, true};
    cardOf(screen, "p1")->confirmButton()->click();
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1; }));
    // Waiting for the client to settle gives a request sent by mistake time to show before the
    // list is checked for being empty.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
    // A reference into the list of questions, so it is used up before the second press adds
    // another.
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Gerçek Ödeme İşlemini Onayla"));
    QCOMPARE(asked.confirmText, QStringLiteral("Onayla ve Gönder"));
    // The stored amount 1234.5 is shown the Turkish way as ₺1.234,50, so the user agrees to a
    // readable sum.
    QCOMPARE(asked.message, QString::fromUtf8("Bu işlem ödeme sağlayıcısına gerçek işlem talebi gönderebilir. Tutar: "
                                              "₺1.234,50. Devam edilsin mi?"));
    // Unlocked again once declined.
    QVERIFY(waitUntil([&] { return cardOf(screen, "p1") && cardOf(screen, "p1")->confirmButton()->isEnabled(); }));

    cardOf(screen, "p1")->confirmButton()->click();
    QVERIFY(waitUntil([&] { return f.changes().size() == 1; }));
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST /companies/c1/virtual-pos/intents/p1/confirm"));
    // The body holds only the consent; the collection is named by the path and the amount is not
    // repeated.
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(R"({"confirmProviderWrite":true})"));
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Ödeme İşlemi Başlatıldı"));
}

void TestVirtualPosModule::chargeLockedWhileItRuns()
{
    Fixture f;
    // A held answer stays with the server until releaseAll, so the charge runs for as long as the
    // checks need and does not depend on timing.
    ScriptedAnswer held = envelopeOk(Json::object());
    held.holdTag = QStringLiteral("charge");
    f.server.on("POST", apiRoute(kIntents + QStringLiteral("/p2/confirm")), held);
    VirtualPosModule *screen = f.screen();
    // One question is expected, yet two are answered with yes. If a second one were asked, it
    // would be accepted and show up as a second request instead of stopping at the question.
    f.confirmer.answers = {true, true};
    cardOf(screen, "p2")->confirmButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("charge")) == 1; }));
    QVERIFY(waitUntil([&] { return !cardOf(screen, "p2")->confirmButton()->isEnabled(); }));
    QVERIFY(screen->charging(QStringLiteral("p2")));
    // Another collection's charge is not held up.
    QVERIFY(cardOf(screen, "p1")->confirmButton()->isEnabled());
    // A press that gets through anyway asks nothing and sends nothing.
    screen->confirmCharge(kIntentRows[1]);
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QCOMPARE(f.confirmer.asked.size(), 1);

    f.server.releaseAll();
    // The lock lifts once the answer is in. The count that follows covers the whole test, so it
    // also includes anything sent late.
    QVERIFY(waitUntil([&] { return !screen->charging(QStringLiteral("p2")); }));
    QCOMPARE(f.server.requestsTo("POST", apiRoute(kIntents + QStringLiteral("/p2/confirm"))).size(), 1);
}

void TestVirtualPosModule::refundBody()
{
    Fixture f;
    VirtualPosModule *screen = f.screen();
    QPointer<PaymentRefundDialog> dialog = screen->openRefund(kIntentRows[2]);
    QVERIFY(dialog->notice()->isWarning());
    // Filled in with a decimal point, and read back as 150.5 in the body below. Here one digit
    // follows the point, so it is not taken for a thousands mark as in "1.234".
    QCOMPARE(namedPart<PanelTextField>(dialog, "paymentRefundAmount")->text(), QStringLiteral("150.5"));
    QCOMPARE(namedPart<PanelTextField>(dialog, "paymentRefundAmount")->options().suffixText, QStringLiteral("TRY"));
    // The amount is valid already, so a reason of one letter between spaces is what gets refused.
    namedPart<PanelTextField>(dialog, "paymentRefundReason")->setText(QStringLiteral(" x "));
    dialog->saveButton()->click();
    QVERIFY(refusedWith(f, dialog, QStringLiteral("Geçerli iade tutarı ve sebep zorunludur.")));

    // Later checks look at the first notice, which would otherwise still be the warning.
    f.notifier.notices.clear();
    namedPart<PanelTextField>(dialog, "paymentRefundReason")->setText(QStringLiteral("iade"));
    dialog->saveButton()->click();
    QVERIFY(closes(dialog));
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST /companies/c1/virtual-pos/intents/p3/refund"));
    const Json sent = f.changes().front().json();
    const QString key = textAt(sent, "refundKey");
    QCOMPARE(key.size(), 36);
    // The object stands in parentheses because a macro splits its arguments at commas, and braces
    // do not prevent that. The refund carries two consents, one for the provider and one for the
    // accounting entry.
    QCOMPARE_JSON(sent, (Json{{"refundKey", key.toStdString()},
                              {"amount", 150.5},
                              {"reason", "iade"},
                              {"confirmProviderWrite", true},
                              {"confirmAccountingPosting", true}}));
    QCOMPARE(f.notifier.notices.front(),
             (Notice{NoticeType::Success, QStringLiteral("İade İşlemi Kaydedildi"),
                     QStringLiteral("altyapı sağlayıcı ve muhasebe sonucu ödeme kaydına işlendi.")}));
}

void TestVirtualPosModule::changesRefusedOffline()
{
    Fixture f;
    VirtualPosModule *screen = f.screen();
    // The screen is built first and the connection dropped afterwards. The refund itself is
    // complete, so being offline is the only reason left to refuse it.
    f.goOffline();
    QPointer<PaymentRefundDialog> dialog = screen->openRefund(kIntentRows[2]);
    namedPart<PanelTextField>(dialog, "paymentRefundReason")->setText(QStringLiteral("iade"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty() && !dialog->saving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // The refund is not put aside to be sent later either; the user has to repeat it once
    // connected.
    QVERIFY(f.outboxBodies().empty());
}

// Opens the module by its key in the default frame and in the professional one, then by the ways a
// user has: the sidebar and the quick command, both under its Turkish name.
void TestVirtualPosModule::reachedAsANewUser()
{
    Fixture f;
    QVERIFY(f.switchShows<VirtualPosModule>(QStringLiteral("odeme")));
    QVERIFY(f.switchShows<VirtualPosModule>(QStringLiteral("odeme"), PanelFrameKind::professional));
    QVERIFY(
        reachedFromSidebarAndQuickCommand<VirtualPosModule>(f, QStringLiteral("odeme"), QStringLiteral("Sanal POS")));
}

void TestVirtualPosModule::screenshots()
{
    Fixture f;
    // Opened through the shell and not with f.screen(), because the first pictures are of the
    // whole page.
    auto *screen = f.openModule<VirtualPosModule>(QStringLiteral("odeme"));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("virtualpos-payments"), QSize(620, 900)));
    screen->choose(VirtualPosTab::Accounts);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("virtualpos-accounts"), QSize(620, 900)));
    // The form is passed as a function that opens it, so the helper decides when it is created.
    QVERIFY(shootInBothThemes(QStringLiteral("virtualpos-account"), [&] { return screen->openAccount(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("virtualpos-intent"), [&] { return screen->openIntent(); }));
    QVERIFY(shootInBothThemes(QStringLiteral("virtualpos-refund"), [&] { return screen->openRefund(kIntentRows[2]); }));
    // Emptied last, since the pictures before need the rows. The refund form above takes its row
    // from the constant list, not from the store.
    f.finance().paymentIntents.assign({});
    screen->choose(VirtualPosTab::Payments);
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("virtualpos-payments-empty")));
}

// Kept inside the namespace so that the class name resolves. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
KORVANE_TEST_MAIN(TestVirtualPosModule)

} // namespace tst_virtualposmodule
#include "tst_virtualposmodule.moc"
