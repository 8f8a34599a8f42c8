// The E-SMM module against the workspace controller and the local server: the cards and what
// they say; posting with its own question and the reversal's reason prompt; the draft editor's
// net, refusals and the bodies it posts or patches (the later notes kept), with the list read
// again without a status while the filter keeps its choice; the offline path (drafts, posting
// and reversal kept with their keys, sending refused); how the shell reaches the screen; and
// pictures of what the user sees.
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"
#include "layouts/panelPage/modules/sales/professionalReceiptModule.h"

#include "cli/panelCli/panelChangePath.h"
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

namespace tst_professionalreceiptmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The list's own path and the stem of the others: the tests append "/r1", "/r1/post",
// "/r2/reverse-posting" or "/r1/archive" to it. The helpers that count reads and collect bodies
// are given this path, while the stub server's routes are set through apiRoute().
const QString kReceipts = QStringLiteral("/companies/c1/professional-receipts");
const QString kRead = QStringLiteral("edoc.smm.read");
const QString kManage = QStringLiteral("edoc.smm.manage");
const QString kSend = QStringLiteral("edoc.smm.send");
// The full set of rights and the fixture's default. Tests that need a narrower user pass their own
// list to the Fixture.
const QStringList kClerk = {kRead, kManage, kSend};

// Each row is there for what it lacks or carries. r1 is a draft without a posting; r2 is posted,
// has only a shortName and writes its amount as text; r3 is sent and has a provider id but no
// totals; r4 has no number, date or totals. The expected texts and menus below are bound to these
// details, so a change to a row has to be followed through the tests that name its id.
const Json kRows = Json::parse(R"([
  {"id":"r1","documentNo":"SMM2026000000001","status":"DRAFT","issueDate":"2026-03-02",
   "accountSnapshot":{"accountName":"Ada Ltd"},"totals":{"payableAmount":2000}},
  {"id":"r2","documentNo":"SMM2026000000002","status":"POSTED","erpPosting":{"status":"POSTED"},
   "accountSnapshot":{"shortName":"Deniz"},"issueDate":"2026-03-03","currencyCode":"USD","totals":{"payableAmount":"150.5"}},
  {"id":"r3","documentNo":"SMM2026000000003","status":"SENT","erpPosting":{"status":"POSTED"},
   "provider":{"receiptId":"mys-3"},"accountSnapshot":{"accountName":"Ege A.Ş."},"issueDate":"2026-03-04"},
  {"id":"r4","status":"ERROR","accountSnapshot":{"accountName":"Kuzey"}}
])");

// A complete record for the editor. Branch b9 is not among the fixture's branches, the middle line
// is a bare string that must not become an editor line, and one price is text. Its net is 2600: 2
// × 1000 with 20 % added and 20 % withheld stays 2000, and 500 with 20 % VAT and nothing withheld
// is 600.
const Json kFull = Json::parse(R"({"id":"r1","accountId":"a1","branchId":"b9","currencyCode":"TRY","currencyRate":1,
  "issueDate":"2025-03-05","notes":["Mart hizmeti","Fatura ekte","Üçüncü not"],
  "lines":[{"description":"Danışmanlık","quantity":2,"unitPrice":1000,"vatRate":20,"withholdingRate":20},
           "eski satır",
           {"description":"Eğitim","quantity":1,"unitPrice":"500","vatRate":20,"withholdingRate":0}]})");

std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// The shared module fixture filled with the accounts and branches that the E-SMM editor offers.
// Each test builds its own, so rights, the recorded requests and the prepared answers do not carry
// over from one test to the next.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        // Put straight into the store, so the account box can offer a1 without an account route on
        // the server.
        panel->core().accounts.assign(listOf(Json::parse(
            R"([{"id":"a1","accountCode":"120.01","accountName":"Ada Ltd"},{"id":"a2","accountName":"Pasif","status":"PASSIVE"}])")));
        panel->core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    }
    // Reloads started by a change store their answers in the cache: they end first.
    ~Fixture() { waitForClientIdle(*api); }

    // Opens the screen with the list loaded. The route is set before the module is made, so a read
    // started by opening already finds the rows. The whole opening counts as one read, which is
    // why tests wait for readsOf() to reach 2 and look at query 1 for the first reload.
    ProfessionalReceiptModule *open(const Json &rows = kRows)
    {
        serveList(kReceipts, rows);
        ProfessionalReceiptModule *screen = openModule<ProfessionalReceiptModule>(QStringLiteral("smm"));
        awaitTask(panel->sales().loadProfessionalReceipts());
        return screen;
    }
};

// Finds a card by record id, or gives null when the list has none. The null matters to waits that
// poll while the list changes, and trigger() turns it into a failed check that names the action.
ProfessionalReceiptCard *cardOf(ProfessionalReceiptModule *screen, const QString &id)
{
    for (ProfessionalReceiptCard *card : screen->cards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// Runs a menu action through its object name, without opening the menu. A failed QVERIFY2 returns
// from this helper only: the test is marked as failed, but the caller goes on with its next line.
void trigger(ProfessionalReceiptCard *card, const QString &key)
{
    QVERIFY2(card, qPrintable(key));
    QAction *action =
        namedPart<QMenu>(card, "smmCardMenuList")->findChild<QAction *>(QStringLiteral("smmAction_") + key);
    QVERIFY2(action, qPrintable(key));
    action->trigger();
}

// Chooses as a user would. QComboBox does not emit activated() for a change made in code, so the
// signal is sent by hand after the index is set. No value means the first entry; a value the box
// does not hold gives index -1 and fails the check.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Reads the menu as a list of texts with a dash for each separator, so that the grouping is
// compared along with the actions. Two dashes in a row mean a group with nothing in it.
QStringList menuLabels(ProfessionalReceiptCard *card)
{
    QStringList labels;
    for (QAction *action : namedPart<QMenu>(card, "smmCardMenuList")->actions())
        labels.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return labels;
}

// Fills the five fields of one line. The figures are passed as text, so "12,5" has to go through
// the editor's own reading of numbers before it reaches a body or the net.
void fillLine(InvoiceLineEditor *line, const QString &name, const QString &quantity, const QString &price,
              const QString &vat, const QString &withholding)
{
    line->nameField()->setText(name);
    line->quantityField()->setText(quantity);
    line->unitPriceField()->setText(price);
    line->vatField()->setText(vat);
    line->withholdingField()->setText(withholding);
}

} // namespace

class TestProfessionalReceiptModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void cardsAndMenus();
    void menuByRights_data();
    void menuByRights();
    void postingAsksItsOwnQuestion_data();
    void postingAsksItsOwnQuestion();
    void reversalPrompt();
    void newDraftPosted();
    void netFollowsTheLines();
    void editKeepsLaterNotes();
    void editorRefusals_data();
    void editorRefusals();
    void offlineKeptAndReplayed();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls this after each test and each data row, also when a check has failed. A failed
// check returns at once and can leave an editor open, which would otherwise still be there for the
// next test's dialog lookup.
void TestProfessionalReceiptModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestProfessionalReceiptModule::cardsAndMenus()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    QCOMPARE(screen->cards().size(), std::size_t(4));
    QVERIFY(screen->filterBar()->searchField() == nullptr);
    ProfessionalReceiptCard *posted = cardOf(screen, QStringLiteral("r2"));
    // r2 has no accountName, so the card falls back to shortName. The ISO date is shown as
    // day.month.year.
    QCOMPARE(namedPart<QLabel>(posted, "smmCardDetails")->text(), QString::fromUtf8("Deniz • 03.03.2026"));
    // The amount "150.5" is text in the record and still comes out as money, with two decimals, a
    // decimal comma and the sign of the row's own currency.
    QCOMPARE(posted->amountLabel()->text(), QString::fromUtf8("Net Ödenecek: $150,50 • İşletme Kaydı: İşlendi"));
    QCOMPARE(namedPart<EdocStatusBadge>(posted, "edocStatusBadge")->text(), QString::fromUtf8("İşlendi"));
    // Without totals the payable amount is not known.
    QCOMPARE(cardOf(screen, QStringLiteral("r4"))->amountLabel()->text(),
             QString::fromUtf8("Net Ödenecek: - • İşletme Kaydı: İşlenmedi"));
    // The title falls back to the draft wording because r4 has no document number. Its status,
    // ERROR, plays no part in that.
    QCOMPARE(cardOf(screen, QStringLiteral("r4"))->texts().title, QString::fromUtf8("Taslak E-SMM"));
    QCOMPARE(namedPart<QToolButton>(posted, "smmCardMenu")->toolTip(), QString::fromUtf8("E-SMM İşlemleri"));
    // The two dashes side by side are expected: the group between them holds the provider actions,
    // and a draft without a provider id has none to offer.
    QCOMPARE(menuLabels(cardOf(screen, QStringLiteral("r1"))),
             (QStringList{"Taslağı Düzenle", QString::fromUtf8("İşletme Kayıtlarına İşle"), "—", "—",
                          QString::fromUtf8("Taslağı Arşivle")}));
    // A sent receipt can have its posting reversed and its status refreshed, but cannot be edited,
    // sent again or archived, so no second separator follows.
    QCOMPARE(menuLabels(cardOf(screen, QStringLiteral("r3"))),
             (QStringList{QString::fromUtf8("İşletme Kaydını Geri Al"), "—",
                          QString::fromUtf8("Gönderim Durumunu Yenile")}));
    QVERIFY(screen->createButton()->isVisible());

    // Archiving asks nothing; the list is read again without the filter, which keeps its choice.
    pick(screen->filterBar()->statusCombo(), QStringLiteral("DRAFT"));
    // Choosing a status reads nothing by itself; the button starts the read. The test of a new
    // draft relies on this too: it picks a status, leaves the button alone and still counts the
    // reload after saving as read number 2.
    screen->filterBar()->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kReceipts) == 2; }));
    QCOMPARE(f.queryOf(kReceipts, 1), (QStringList{"limit=100", "offset=0", "status=DRAFT"}));
    f.server.on("POST", apiRoute(kReceipts + QStringLiteral("/r1/archive")), envelopeOk(Json::object()));
    trigger(cardOf(screen, QStringLiteral("r1")), QStringLiteral("archive"));
    QVERIFY(waitUntil([&] { return f.readsOf(kReceipts) == 3; }));
    // The reason key goes out as null and is not left out, even though the user was never asked
    // for one.
    QCOMPARE(f.bodiesTo(kReceipts + QStringLiteral("/r1/archive")), QStringList{R"({"reason":null})"});
    QVERIFY(f.confirmer.asked.isEmpty());
    QCOMPARE(f.queryOf(kReceipts, 2), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(screen->filterBar()->statusCombo()->currentText(), QStringLiteral("Taslak"));
    QCOMPARE(screen->statusFilter(), QStringLiteral("DRAFT"));
}

// The expected menus are the visible labels, where the rules test compares entry keys. The rows
// pair each set of rights with a receipt whose full menu would hold more than that user may see.
void TestProfessionalReceiptModule::menuByRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<bool>("create");
    // The separator comes first because the group before it, the actions that need the manage
    // right, is empty. Only sending follows, since r2 has no provider id whose status could be
    // refreshed.
    QTest::newRow("send only, posted") << QStringList{kRead, kSend} << "r2"
                                       << QStringList{"—", QString::fromUtf8("MYS AltYapı Sağlayıcıya Gönder")}
                                       << false;
    QTest::newRow("manage only, sent: the reversal")
        << QStringList{kRead, kManage} << "r3" << QStringList{QString::fromUtf8("İşletme Kaydını Geri Al")} << true;
    QTest::newRow("read only: nothing") << QStringList{kRead} << "r1" << QStringList() << false;
}

void TestProfessionalReceiptModule::menuByRights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, id);
    QFETCH(QStringList, menu);
    QFETCH(bool, create);
    // Rights are handed to the fixture's constructor, so each row gets a fixture of its own before
    // the screen is opened.
    Fixture f(rights);
    ProfessionalReceiptModule *screen = f.open();
    ProfessionalReceiptCard *card = cardOf(screen, id);
    QCOMPARE(menuLabels(card), menu);
    // A card without any action keeps its menu button but disables it, as in the read-only row. A
    // lone separator plus one action is enough to keep it enabled.
    QCOMPARE(namedPart<QToolButton>(card, "smmCardMenu")->isEnabled(), !menu.isEmpty());
    QCOMPARE(screen->createButton()->isVisible(), create);
}

void TestProfessionalReceiptModule::postingAsksItsOwnQuestion_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined: nothing sent") << false;
}

void TestProfessionalReceiptModule::postingAsksItsOwnQuestion()
{
    QFETCH(bool, confirmed);
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    f.server.on("POST", apiRoute(kReceipts + QStringLiteral("/r1/post")), envelopeOk(Json::object()));
    // The answer is laid down before the action runs, because the question is put while the action
    // is being carried out.
    f.confirmer.answers = {confirmed};
    trigger(cardOf(screen, QStringLiteral("r1")), QStringLiteral("post"));
    QVERIFY(waitUntil([&] { return !f.confirmer.asked.isEmpty(); }));
    QCOMPARE(f.confirmer.asked.front().title, QString::fromUtf8("E-SMM İşletme Kayıtlarına İşlensin mi?"));
    QCOMPARE(f.confirmer.asked.front().confirmText, QString::fromUtf8("İşletme Kayıtlarına İşle"));
    if (!confirmed) {
        // Nothing sent can only be shown once the client has come to rest. Without this wait the
        // next check could pass simply because a request was still on its way.
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        return;
    }
    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    // The body carries the confirmation the user has just given. The same flag has to be there for
    // each posting that goes through this question.
    QCOMPARE(f.bodiesTo(kReceipts + QStringLiteral("/r1/post")), QStringList{R"({"confirmErpPosting":true})"});
    // No warehouse is asked for.
    QCOMPARE(ModuleTestFixture::shownDialog<WarehouseChoiceDialog>(), nullptr);
}

void TestProfessionalReceiptModule::reversalPrompt()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    // The screen has to be given the test's prompter before the action runs. The two answers
    // prepared below are used in turn: the first cancels, the second is a reason with blanks
    // around it.
    screen->usePrompter(&f.prompter);
    f.server.on("POST", apiRoute(kReceipts + QStringLiteral("/r2/reverse-posting")), envelopeOk(Json::object()));

    // Cancelled: nothing sent.
    f.prompter.answers = {std::nullopt, QStringLiteral("  hatalı kayıt ")};
    trigger(cardOf(screen, QStringLiteral("r2")), QStringLiteral("reverse"));
    QVERIFY(waitUntil([&] { return f.prompter.asked.size() == 1; }));
    QCOMPARE(f.prompter.asked.front().title, QString::fromUtf8("İşletme Kaydını Geri Al"));
    QCOMPARE(f.prompter.asked.front().label, QStringLiteral("Geri alma nedeni"));
    // As with a declined posting, the client has to be idle before an empty list of changes means
    // anything.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());

    // The same action runs again on the same receipt, so a cancelled prompt must not leave the
    // card or the screen blocked. The blanks around the typed reason are gone in the body.
    trigger(cardOf(screen, QStringLiteral("r2")), QStringLiteral("reverse"));
    QVERIFY(waitUntil([&] { return !f.changes().isEmpty(); }));
    QCOMPARE(f.bodiesTo(kReceipts + QStringLiteral("/r2/reverse-posting")),
             QStringList{QString::fromUtf8(R"({"confirmReverse":true,"reason":"hatalı kayıt"})")});
}

void TestProfessionalReceiptModule::newDraftPosted()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    pick(screen->filterBar()->statusCombo(), QStringLiteral("POSTED"));
    f.server.on("POST", apiRoute(kReceipts), envelopeOk(Json{{"id", "r9"}}));
    // The guarded pointer turns null when the dialog is deleted. Waiting for that is how the test
    // learns that saving was accepted and the editor has closed.
    QPointer<ProfessionalReceiptEditDialog> dialog = screen->openCreate();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Yeni E-SMM"));
    QCOMPARE(dialog->lineCount(), 1);
    // A draft keeps at least one line, so the only line has no remove button; it appears once a
    // second line is added. isHidden() asks about the button's own flag and does not depend on
    // whether its parents are on screen.
    QVERIFY(dialog->lineEditor(0)->removeButton()->isHidden());
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("smmBranch"))->currentText(),
             QStringLiteral("Firma Geneli / Otomatik"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("smmRate"))->text(), QStringLiteral("1"));

    pick(namedPart<QComboBox>(dialog, QStringLiteral("smmAccount")), QStringLiteral("a1"));
    fillLine(dialog->lineEditor(0), QString::fromUtf8("Danışmanlık"), "2", "1000", "20", "20");
    dialog->addLine();
    QVERIFY(!dialog->lineEditor(0)->removeButton()->isHidden());
    // The second line sits on the accepted limits: a price of 0, VAT of 0 and withholding of 100
    // all pass. The quantity is typed with a comma and goes out as 12.5.
    fillLine(dialog->lineEditor(1), QString::fromUtf8("Eğitim"), "12,5", "0", "0", "100");
    namedPart<PanelTextField>(dialog, QStringLiteral("smmIssueDate"))->setText(QStringLiteral("5.3.2025"));
    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog; }));
    // Bodies are compared as text, so the order of the keys counts as well as the values. The
    // company-wide branch goes out as null, an empty note as an empty list, and the typed 5.3.2025
    // as 2025-03-05.
    QCOMPARE(f.bodiesTo(kReceipts),
             QStringList{QString::fromUtf8(
                 R"({"accountId":"a1","branchId":null,"currencyCode":"TRY","currencyRate":1,"notes":[],)"
                 R"("lines":[{"description":"Danışmanlık","quantity":2,"unitCode":"C62","unitPrice":1000,"vatRate":20,)"
                 R"("withholdingRate":20},{"description":"Eğitim","quantity":12.5,"unitCode":"C62","unitPrice":0,)"
                 R"("vatRate":0,"withholdingRate":100}],"issueDate":"2025-03-05"})")});
    // A change made online carries a key too. The offline test shows what it is for: a kept change
    // is replayed under the key it was first given.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Success, QStringLiteral("E-SMM Oluşturuldu"),
                                                QStringLiteral("Serbest meslek makbuzu taslağı kaydedildi.")}));
    // Read again without a status; the filter keeps its choice.
    QVERIFY(waitUntil([&] { return f.readsOf(kReceipts) == 2; }));
    QCOMPARE(f.queryOf(kReceipts, 1), (QStringList{"limit=100", "offset=0"}));
    QCOMPARE(screen->filterBar()->statusCombo()->currentText(), QString::fromUtf8("İşlendi"));
}

void TestProfessionalReceiptModule::netFollowsTheLines()
{
    Fixture f;
    // An empty object opens the editor as a new draft, with one line whose quantity is 1 and whose
    // two rates are 20.
    auto *dialog = f.openDialog<ProfessionalReceiptEditDialog>(Json::object());
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺0,00"));
    fillLine(dialog->lineEditor(0), QStringLiteral("Hizmet"), "2", "1000", "20", "20");
    // 2 × 1000 is 2000; 20 % VAT adds 400 and 20 % withholding takes 400 off again, both reckoned
    // from the 2000. With withholding at 0 the 400 stays in, which gives the 2400 below.
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.000,00"));
    dialog->lineEditor(0)->withholdingField()->setText(QStringLiteral("0"));
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.400,00"));
    // A second line without a price adds nothing; removing it leaves the net as it was.
    dialog->addLine();
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.400,00"));
    dialog->lineEditor(1)->unitPriceField()->setText(QStringLiteral("100"));
    // Only the price was typed. The new line's defaults supply the rest: 1 × 100, with 20 added
    // and 20 withheld, brings 100 to the 2400.
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.500,00"));
    dialog->removeLine(1);
    // The count is waited for, so the test does not depend on the line going within the call to
    // removeLine().
    QVERIFY(waitUntil([&] { return dialog->lineCount() == 1; }));
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.400,00"));
    // The net follows the currency field as well, and a code in lower case is still recognised.
    namedPart<PanelTextField>(dialog, QStringLiteral("smmCurrency"))->setText(QStringLiteral("eur"));
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: €2.400,00"));
}

void TestProfessionalReceiptModule::editKeepsLaterNotes()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    // Editing reads the whole receipt first. The list row for r1 has neither lines nor notes, so
    // the two lines and the note checked below can only come from this answer.
    f.server.on("GET", apiRoute(kReceipts + QStringLiteral("/r1")), envelopeOk(kFull));
    f.server.on("PATCH", apiRoute(kReceipts + QStringLiteral("/r1")), envelopeOk(kFull));

    trigger(cardOf(screen, QStringLiteral("r1")), QStringLiteral("edit"));
    QPointer<ProfessionalReceiptEditDialog> dialog = ModuleTestFixture::awaitDialog<ProfessionalReceiptEditDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QString::fromUtf8("E-SMM Taslağını Düzenle"));
    // kFull has three elements under "lines", but the bare string in the middle is passed over.
    QCOMPARE(dialog->lineCount(), 2);
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("smmIssueDate"))->text(), QStringLiteral("05.03.2025"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("smmNote"))->text(), QStringLiteral("Mart hizmeti"));
    // A branch that is not loaded shows as company-wide and stays chosen.
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("smmBranch"))->currentText(),
             QStringLiteral("Firma Geneli / Otomatik"));
    // 2000 from the first line and 600 from the second, whose price is text and which has no
    // withholding.
    QCOMPARE(dialog->netLabel()->text(), QString::fromUtf8("Net: ₺2.600,00"));

    namedPart<PanelTextField>(dialog, QStringLiteral("smmNote"))->setText(QStringLiteral("Mart hizmeti, 2 gün"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    const QList<RecordedRequest> patches = f.server.requestsTo("PATCH", apiRoute(kReceipts + QStringLiteral("/r1")));
    QCOMPARE(patches.size(), 1);
    const Json body = patches.front().json();
    // The editor shows only the first note. The other two are carried along unseen and have to go
    // back in their old order, or saving would delete them on the server.
    QCOMPARE(QString::fromStdString(body["notes"].dump()),
             QString::fromUtf8(R"(["Mart hizmeti, 2 gün","Fatura ekte","Üçüncü not"])"));
    QCOMPARE(keysOf(body),
             (QStringList{"accountId", "branchId", "currencyCode", "currencyRate", "notes", "lines", "issueDate"}));
    // The branch box shows the company-wide entry for b9, yet b9 itself is sent. Taking the value
    // from what the box displays would quietly move the receipt to no branch.
    QCOMPARE(textAt(body, "branchId"), QStringLiteral("b9"));
    QCOMPARE(textAt(body, "issueDate"), QStringLiteral("2025-03-05"));
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("E-SMM Güncellendi"));
    QVERIFY(waitUntil([&] { return f.readsOf(kReceipts) == 2; }));
    QCOMPARE(f.queryOf(kReceipts, 1), (QStringList{"limit=100", "offset=0"}));
}

// Each row spoils one field of a record that is otherwise accepted. The field names are keys for
// the choice in the test, where anything other than vat, price or name means the rate field.
void TestProfessionalReceiptModule::editorRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    const QString line = QString::fromUtf8("E-SMM Satırı");
    QTest::newRow("VAT 100,01") << "vat"
                                << "100,01" << line;
    QTest::newRow("empty price") << "price"
                                 << "" << line;
    QTest::newRow("price written the English way") << "price"
                                                   << "1,000.50" << line;
    QTest::newRow("blank description") << "name"
                                       << "   " << line;
    QTest::newRow("rate that does not read") << "rate"
                                             << "1,250.00" << QString::fromUtf8("Kur Geçersiz");
}

void TestProfessionalReceiptModule::editorRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    Fixture f;
    auto *dialog = f.openDialog<ProfessionalReceiptEditDialog>(kFull);
    // The focus is checked further down, and a widget can only hold the application's focus once
    // its window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    PanelTextField *input = field == u"vat"     ? line->vatField()
                            : field == u"price" ? line->unitPriceField()
                            : field == u"name"  ? line->nameField()
                                                : namedPart<PanelTextField>(dialog, QStringLiteral("smmRate"));
    input->setText(typed);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, title);
    QVERIFY(dialog->isVisible());
    // A refusal puts the cursor in the field at fault. The focus may sit on the field itself or on
    // a widget inside it, so both are accepted.
    QVERIFY(input->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == input);
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.changes().isEmpty());
}

void TestProfessionalReceiptModule::offlineKeptAndReplayed()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open(); // read online: the cache can answer the list later
    f.goOffline();

    // A new draft: the queued notice, never the done text; listed under its local id.
    QPointer<ProfessionalReceiptEditDialog> dialog = screen->openCreate();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("smmAccount")), QStringLiteral("a1"));
    fillLine(dialog->lineEditor(0), QStringLiteral("Hizmet"), "1", "100", "20", "20");
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !dialog; }));
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    // The four rows from the online read plus the new draft, which is put at the front.
    QVERIFY(waitUntil([&] { return f.sales().professionalReceipts.size() == 5; }));
    const Json local = f.sales().professionalReceipts.get().front();
    QVERIFY2(textAt(local, "id").startsWith(QStringLiteral("offline:")), qPrintable(textAt(local, "id")));

    // An edit, a posting and its reversal are kept as well, each shown as pending.
    auto *edit = f.openDialog<ProfessionalReceiptEditDialog>(kFull);
    // This editor is opened on kFull directly. Going through the card's menu would first read the
    // full r1 from the server, and that record was never fetched while online.
    QPointer<ProfessionalReceiptEditDialog> editing(edit);
    namedPart<PanelTextField>(edit, QStringLiteral("smmNote"))->setText(QStringLiteral("Çevrimdışı düzeltme"));
    edit->saveButton()->click();
    QVERIFY(waitUntil([&] { return !editing; }));
    f.confirmer.answers = {true};
    // The store is called without the card in between. Posting still asks its question, which the
    // prepared answer confirms, while the reversal is handed its reason. Both return true although
    // nothing has reached the server.
    QVERIFY(awaitTask(f.sales().postProfessionalReceipt(QStringLiteral("r1"))));
    QVERIFY(awaitTask(f.sales().reverseProfessionalReceipt(QStringLiteral("r2"), QStringLiteral("hatalı"))));
    for (const Notice &notice : f.notifier.notices)
        QCOMPARE(notice.title, panelQueuedTitle());
    // One notice for each kept change: the new draft, the edit, the posting and the reversal.
    QCOMPARE(f.notifier.notices.size(), 4);
    // r1 had no erpPosting when it was read, so POSTED can only come from the kept change being
    // applied to the local list. The wait after this one checks that the card follows, looking the
    // card up afresh on each try.
    QVERIFY(waitUntil([&] {
        for (const Json &row : f.sales().professionalReceipts.get()) {
            if (textAt(row, "id") == u"r1")
                return textAt(jsonMember(row, "erpPosting"), "status") == u"POSTED";
        }
        return false;
    }));
    QVERIFY(waitUntil([&] {
        return cardOf(screen, QStringLiteral("r1"))
               && cardOf(screen, QStringLiteral("r1"))->texts().postingStatus == QLatin1String("POSTED");
    }));

    // Sending needs the provider: refused, nothing kept.
    f.notifier.notices.clear();
    // The notices were cleared just before, so the single error belongs to this call. The outbox
    // below still holds four entries, which shows that the send was not kept.
    QVERIFY(!awaitTask(f.sales().sendProfessionalReceipt(QStringLiteral("r2"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(10));
    QCOMPARE(outbox.size(), std::size_t(4));
    QStringList keys;
    // The outbox lists the newest change first. Reading it backwards gives the order in which the
    // changes were made, which is also the order the replay must keep.
    for (auto it = outbox.rbegin(); it != outbox.rend(); ++it)
        keys.append(textAt(*it, "idempotency_key"));

    // Back online: every change is replayed with the key it was kept with.
    f.server.clearRoutes();
    // Reloads set off by the replay may ask for any list, so each GET without a route of its own
    // gets an empty one. The pattern with two wildcards further down answers both /r1/post and
    // /r2/reverse-posting.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(kReceipts), envelopeOk(Json{{"id", "r9"}}, {}, 201));
    f.server.on("PATCH", apiRoute(kReceipts + QStringLiteral("/r1")), envelopeOk(kFull));
    f.server.on("POST", apiRoute(kReceipts + QStringLiteral("/*/*")), envelopeOk(Json::object()));
    // The server has to be listening again before the sync is asked for, or the kept changes would
    // find nobody to answer them.
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QStringList replayed;
    for (const RecordedRequest &request : f.changes())
        replayed.append(QString::fromLatin1(request.header("Idempotency-Key")));
    // Equal lists prove two things at once: each change kept its key, and they went out in the
    // order they were made.
    QCOMPARE(replayed, keys);
    QCOMPARE(f.changes().size(), 4);
    // Third in line, after the new draft and the edit. The posting of r1 must not overtake the
    // edit of r1 that was made before it.
    QCOMPARE(QString::fromLatin1(f.changes()[2].rawPath), apiRoute(kReceipts + QStringLiteral("/r1/post")));
}

void TestProfessionalReceiptModule::shellReachesTheModule()
{
    Fixture f;
    QVERIFY(f.switchShows<ProfessionalReceiptModule>(QStringLiteral("smm")));
    // The module has to be reachable in the professional frame as well as in the default one.
    QVERIFY(f.switchShows<ProfessionalReceiptModule>(QStringLiteral("smm"), PanelFrameKind::professional));
    // The sidebar and the quick command each build their own list of modules, so both are
    // searched. The sidebar's entries name the module under "key", the quick command's under
    // "moduleKey".
    bool inSidebar = false;
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("smm");
    QVERIFY(inSidebar);
    bool inQuickCommand = false;
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("smm");
    QVERIFY(inQuickCommand);
}

void TestProfessionalReceiptModule::screenshots()
{
    Fixture f;
    ProfessionalReceiptModule *screen = f.open();
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("smm-list"), QSize(640, 900)));
    ProfessionalReceiptCard *card = cardOf(screen, QStringLiteral("r1"));
    auto *menu = namedPart<QMenu>(card, "smmCardMenuList");
    auto *menuButton = namedPart<QToolButton>(card, "smmCardMenu");
    // popup() returns at once, where exec() would hold the test until the menu closed. The point
    // is the button's lower left corner, so the menu opens beneath it as it does for a user.
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    QVERIFY(waitUntil([&] { return menu->isVisible(); }));
    // Visible does not yet mean painted; pending events are worked off before the picture is
    // taken.
    flushEvents();
    QVERIFY(saveTestPicture(menu, QStringLiteral("smm-menu-light")));
    menu->close();
    QVERIFY(shootInBothThemes(QStringLiteral("smm-edit-wide"),
                              [&]() -> QWidget * { return f.openDialog<ProfessionalReceiptEditDialog>(kFull); }));
    // The host is made narrow before the dialog is opened again, so that the editor lays itself
    // out for the smaller width from the start.
    f.host.resize(620, 900);
    QVERIFY(shootInBothThemes(QStringLiteral("smm-edit-narrow"),
                              [&]() -> QWidget * { return f.openDialog<ProfessionalReceiptEditDialog>(kFull); }));
}

KORVANE_TEST_MAIN(TestProfessionalReceiptModule)

} // namespace tst_professionalreceiptmodule
#include "tst_professionalreceiptmodule.moc"
