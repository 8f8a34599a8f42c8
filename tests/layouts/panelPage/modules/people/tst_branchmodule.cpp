// The branch screen and its form against the workspace controller and the local server: cards
// and buttons by right and branch scope, the empty texts, the form's start values, its refusal,
// the bodies it sends, its lock while saving, the offline create, and the shell's registration.
#include "layouts/panelPage/modules/people/branchDialogs.h"
#include "layouts/panelPage/modules/people/branchModule.h"

#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/colorContrast.h"
#include "support/testEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace tst_branchmodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The path as the client names it, for company c1. apiRoute turns it into the route that the local
// server answers.
const QString kBranches = QStringLiteral("/companies/c1/branches");
const QStringList kManager = {QStringLiteral("branch.read"), QStringLiteral("branch.manage")};
const QStringList kReader = {QStringLiteral("branch.read")};

// The tests pick these rows by index, so their order matters. The first is complete and a head
// office. The second is sparse: lower-case status, empty city, "-" as district, no country and no
// updatedAt. The third is archived and has neither phone nor email.
const Json kRows = Json::parse(R"([
  {"id":"b1","code":"MERKEZ","name":"Merkez Şube","isHeadOffice":true,"status":"ACTIVE","countryCode":"TR",
   "city":"İstanbul","citySubdivision":"Kadıköy","district":"Moda","street":"Moda Cad.","postalCode":"34710",
   "buildingNumber":"12","doorNumber":"4","fullAddress":"Caferağa Mah. Moda Cad. No:12/4 Kadıköy / İstanbul",
   "phone":"+90 216 000 00 00","email":"merkez@ornek.com","updatedAt":"2026-03-01T08:00:00Z"},
  {"id":"b2","code":"ANK","name":"Ankara Depo","status":"passive","city":"","district":"-","phone":"0312 000 00 00"},
  {"id":"b3","code":"IZM","name":"İzmir Eski","status":"ARCHIVED","city":"İzmir"}
])");

// The controller's list takes a vector of records, while the sample rows are one JSON array.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Adds the sample branches to the shared module fixture, whose panel, local server, notifier and
// host widget the tests reach through f. Its destructor waits for the client to finish before
// those members go.
struct Fixture : ModuleTestFixture
{
    // By default the user may do everything. Tests about limits pass fewer rights, or false for
    // access to every branch.
    explicit Fixture(const QStringList &rights = kManager, bool allBranches = true)
        : ModuleTestFixture(rights, allBranches)
    {
        // The rows go straight into the controller's list, so a screen shows three cards without a
        // request. Tests that count requests rely on this.
        panel->core().branches.assign(listOf(kRows));
    }
    // A reload started by a save stores its answer in the offline cache: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

// Returns the texts in display order, so a comparison also checks that order.
QStringList chipTexts(const BranchCard *card)
{
    QStringList texts;
    for (const BranchChip *chip : card->chips())
        texts.append(chip->text());
    return texts;
}

} // namespace

// The tests drive the real screen and dialogs. Records come from the controller's list, saves go
// through the client to a scripted local server, and the checks read the widgets, the requests
// that arrived and the notices that were raised.
class TestBranchModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void buttonsByRightAndScope_data();
    void buttonsByRightAndScope();
    void cards();
    void emptyTexts_data();
    void emptyTexts();
    void refreshReadsTheList();
    void editStartsFromRecord();
    void editOfLowerCasePassiveWithoutCountry();
    void missingCodeOrNameRefused_data();
    void missingCodeOrNameRefused();
    void createSendsCleanBody();
    void limitedUserEditSendsNoHeadOfficeMark();
    void savingLocksTheForm_data();
    void savingLocksTheForm();
    void createKeptOfflineShowsFirst();
    void recordWithoutIdStaysOpen();
    void cancelClosesAChangedForm();
    void narrowFormStacksFields();
    void createFormMarksAndShowsItsBox_data();
    void createFormMarksAndShowsItsBox();
    void shellShowsTheScreen();
    void screenshots();
};

// Runs after every test and every data row. A failed check returns from its test at once, and a
// dialog left open by it could otherwise be found by the next test.
void TestBranchModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestBranchModule::buttonsByRightAndScope_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("edit");
    QTest::newRow("manager of every branch") << kManager << true << true << true;
    // The manage right alone is enough to edit, but creating a branch also needs access to every
    // branch.
    QTest::newRow("manager of some branches: edit only") << kManager << false << false << true;
    QTest::newRow("reader") << kReader << true << false << false;
}

void TestBranchModule::buttonsByRightAndScope()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, allBranches);
    QFETCH(bool, create);
    QFETCH(bool, edit);
    Fixture f(rights, allBranches);
    // The screen lives on the stack and has the fixture's host as parent. It has to be declared
    // after the fixture so that it is destroyed first and leaves its parent; in the other order
    // the host would delete an object it does not own on the heap.
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);

    // The screen is never shown here, so isVisible would be false for any button. isVisibleTo
    // tells whether the button would appear once the screen does.
    QCOMPARE(screen.createButton()->isVisibleTo(&screen), create);
    QCOMPARE(screen.cards().size(), std::size_t(3));
    for (BranchCard *card : screen.cards()) {
        // A user without the right gets a null pointer, not a hidden button, so callers must test
        // it before use.
        QCOMPARE(card->editButton() != nullptr, edit);
        if (edit)
            QCOMPARE(card->editButton()->toolTip(), QStringLiteral("Şubeyi Düzenle"));
    }
}

void TestBranchModule::cards()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    const std::vector<BranchCard *> cards = screen.cards();
    QCOMPARE(cards.size(), std::size_t(3));

    // The middle chip is the head office mark, not the branch name, although both read "Merkez
    // Şube" in this row. The second card shows it: its name "Ankara Depo" appears in no chip.
    QCOMPARE(chipTexts(cards[0]), (QStringList{"MERKEZ", "Merkez Şube", "Aktif"}));
    // The line joins city and district. The subdivision "Kadıköy" is not part of it.
    QCOMPARE(cards[0]->locationLabel()->text(), QStringLiteral("İstanbul / Moda"));
    QCOMPARE(cards[0]->contactLabel()->text(), QStringLiteral("+90 216 000 00 00  •  merkez@ornek.com"));
    QVERIFY(cards[0]->addressLabel());
    // The status chip comes last, so back() picks it whether or not the head office mark is there.
    QCOMPARE(cards[0]->chips().back()->color(), QColor::fromRgba(tone::emerald500));

    // Empty city and a "-" district: no location line; a status in lower case still reads amber.
    QCOMPARE(chipTexts(cards[1]), (QStringList{"ANK", "Pasif"}));
    // A line with nothing to say has no label at all, so the pointer is null and the card leaves
    // no gap for it.
    QVERIFY(!cards[1]->locationLabel());
    QVERIFY(!cards[1]->addressLabel());
    QCOMPARE(cards[1]->contactLabel()->text(), QStringLiteral("0312 000 00 00"));
    QCOMPARE(cards[1]->chips().back()->color(), QColor::fromRgba(tone::amber500));

    QCOMPARE(chipTexts(cards[2]), (QStringList{"IZM", "Arşivde"}));
    // The archived colour comes from the current theme, unlike the fixed tones of the other two,
    // so it is looked up for the card itself.
    QCOMPARE(cards[2]->chips().back()->color(), ThemaColor::textSecondary(cards[2]));
    QVERIFY(!cards[2]->contactLabel());

    // The screen follows the controller's list.
    f.core().branches.assign({kRows[2]});
    // The cards are asked for again because the vector above is a copy taken before the list
    // changed. Its pointers should not be used from here on.
    QCOMPARE(screen.cards().size(), std::size_t(1));
}

void TestBranchModule::emptyTexts_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QString>("message");
    // The invitation to create a first branch goes to the user who also gets the create button.
    // Anyone else reads that no branch is within reach.
    const QString invite = QStringLiteral("İlk şubenizi oluşturarak depo, kullanıcı ve operasyonları şube bazında "
                                          "yönetebilirsiniz.");
    const QString none = QStringLiteral("Erişebildiğiniz aktif bir şube bulunmuyor.");
    QTest::newRow("manager of every branch") << kManager << true << invite;
    QTest::newRow("manager of some branches") << kManager << false << none;
    QTest::newRow("reader") << kReader << true << none;
}

void TestBranchModule::emptyTexts()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, allBranches);
    QFETCH(QString, message);
    Fixture f(rights, allBranches);
    // The list is emptied before the screen is built, so this checks the first display and not a
    // change to it.
    f.core().branches.assign({});
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QVERIFY(screen.cards().empty());
    QVERIFY(screen.emptyState());
    QStringList texts;
    // The texts are gathered from every label inside the empty state, so the test does not depend
    // on its layout. On failure the joined list is printed.
    for (const QLabel *label : screen.emptyState()->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("Şube bulunamadı")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(message), qPrintable(texts.join(u'|')));
}

void TestBranchModule::refreshReadsTheList()
{
    Fixture f;
    // The answer holds one branch while the list starts with three, so the drop to one card proves
    // that the answer replaced the old rows.
    f.server.on("GET", apiRoute(kBranches), envelopeOk(Json{{"items", Json::array({kRows[1]})}}));
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QCOMPARE(screen.refreshButton()->toolTip(), QStringLiteral("Şubeleri yenile"));
    screen.refreshButton()->click();
    // The click only starts the request. The cards change when the answer arrives, so the test has
    // to keep events running.
    QVERIFY(waitUntil([&] { return screen.cards().size() == 1; }));
    // Exactly one line: building the screen must not add a read of its own.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/branches")});
    QCOMPARE(screen.cards().front()->texts().code, QStringLiteral("ANK"));
}

void TestBranchModule::editStartsFromRecord()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.cards().front()->editButton()->click();
    // QPointer turns null when the dialog is deleted, so later checks can ask whether it still
    // exists without touching freed memory.
    QPointer<BranchEditDialog> dialog = ModuleTestFixture::shownDialog<BranchEditDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Şubeyi Düzenle"));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Değişiklikleri Kaydet"));
    QCOMPARE(namedField(dialog, "branchCode")->text(), QStringLiteral("MERKEZ"));
    // Subdivision and district are separate fields here, though the card shows only the district.
    QCOMPARE(namedField(dialog, "branchCitySubdivision")->text(), QStringLiteral("Kadıköy"));
    QCOMPARE(namedField(dialog, "branchDistrict")->text(), QStringLiteral("Moda"));
    QCOMPARE(namedField(dialog, "branchBuildingNumber")->text(), QStringLiteral("12"));
    QCOMPARE(namedField(dialog, "branchDoorNumber")->text(), QStringLiteral("4"));
    QVERIFY(namedPart<QCheckBox>(dialog, "branchHeadOffice")->isChecked());
    // The box can be changed because this user reaches every branch.
    // limitedUserEditSendsNoHeadOfficeMark covers the other case.
    QVERIFY(namedPart<QCheckBox>(dialog, "branchHeadOffice")->isEnabled());
    QCOMPARE(namedPart<QLabel>(dialog, "branchHeadOfficeLine")->text(),
             QStringLiteral("Firma merkezi olarak işaretle."));
    QCOMPARE(namedCombo(dialog, "branchStatus")->currentText(), QStringLiteral("Aktif"));
    QCOMPARE(namedField(dialog, "branchFullAddress")->lines(), 3);
}

void TestBranchModule::editOfLowerCasePassiveWithoutCountry()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openEdit(kRows[1]);
    // The record has no country, so the form falls back to the value a new branch starts with.
    QCOMPARE(namedField(dialog, "branchCountry")->text(), QStringLiteral("TR"));
    // The record says "passive" in lower case. Without case folding the form could show the wrong
    // status and then save it.
    QCOMPARE(namedCombo(dialog, "branchStatus")->currentText(), QStringLiteral("Pasif"));
    QVERIFY(!namedPart<QCheckBox>(dialog, "branchHeadOffice")->isChecked());
}

void TestBranchModule::missingCodeOrNameRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Each row leaves one field blank and fills the other, so each of the two has to be refused by
    // itself.
    QTest::newRow("blank code") << QStringLiteral("   ") << QStringLiteral("Merkez");
    QTest::newRow("blank name") << QStringLiteral("M1") << QStringLiteral("  ");
}

void TestBranchModule::missingCodeOrNameRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openCreate();
    namedField(dialog, "branchCode")->setText(code);
    namedField(dialog, "branchName")->setText(name);
    dialog->saveButton()->click();
    // The client must be idle before the requests are counted, or one sent by mistake could arrive
    // after the check.
    QVERIFY(waitForClientIdle(*f.api));
    // The whole list is compared, so the refusal has to raise one notice and nothing else.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                 QStringLiteral("Şube kodu ve şube adı zorunludur.")}}));
    QCOMPARE(f.changes().size(), 0);
    // The form stays open so that the user can fill in what is missing.
    QVERIFY(dialog && dialog->isVisible());
}

void TestBranchModule::createSendsCleanBody()
{
    Fixture f;
    f.server.on("POST", apiRoute(kBranches), envelopeOk(Json{{"id", "b9"}}, {}, 201));
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.createButton()->click();
    QPointer<BranchEditDialog> dialog;
    // The lambda stores the dialog it finds, so the same call that waits for it also sets the
    // pointer used below.
    QVERIFY(waitUntil([&] { return (dialog = ModuleTestFixture::shownDialog<BranchEditDialog>()) != nullptr; }));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Yeni Şube"));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Şubeyi Oluştur"));
    QCOMPARE(namedField(dialog, "branchCountry")->text(), QStringLiteral("TR"));
    QVERIFY(!namedPart<QCheckBox>(dialog, "branchHeadOffice")->isChecked());
    // The code is sent trimmed and in capitals, so this has to arrive as "MERKEZ". The country
    // below is raised to "TR" in the same way.
    namedField(dialog, "branchCode")->setText(QStringLiteral("  merkez "));
    namedField(dialog, "branchName")->setText(QStringLiteral(" Merkez Şube "));
    namedField(dialog, "branchCountry")->setText(QStringLiteral("tr"));
    namedField(dialog, "branchEmail")->setText(QStringLiteral(" merkez@ornek.com "));
    namedPart<QCheckBox>(dialog, "branchHeadOffice")->setChecked(true);
    namedCombo(dialog, "branchStatus")->setCurrentIndex(1);
    // Changing the index from code does not send activated, which Qt keeps for a choice made by
    // the user. The test sends it by hand so that the form takes index 1, PASSIVE in the body, as
    // it would after a real choice.
    Q_EMIT namedCombo(dialog, "branchStatus")->activated(1);

    dialog->saveButton()->click();

    // A closed dialog may already be deleted, so the null test has to come before the call.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.changes().front().method, QByteArray("POST"));
    // The full text fixes the key order too. Untouched fields are sent as null and not left out,
    // and there is no expectedUpdatedAt, since a new branch has no earlier state to compare with.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"code":"MERKEZ","name":"Merkez Şube","isHeadOffice":true,"phone":null,)"
                            R"("email":"merkez@ornek.com","countryCode":"TR","city":null,"citySubdivision":null,)"
                            R"("district":null,"postalCode":null,"street":null,"buildingName":null,)"
                            R"("buildingNumber":null,"doorNumber":null,"fullAddress":null,"status":"PASSIVE"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Şube Oluşturuldu"));
}

void TestBranchModule::limitedUserEditSendsNoHeadOfficeMark()
{
    Fixture f(kManager, false);
    f.server.on("PATCH", apiRoute(kBranches + QStringLiteral("/b1")), envelopeOk(Json{{"id", "b1"}}));
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    screen.cards().front()->editButton()->click();
    QPointer<BranchEditDialog> dialog = ModuleTestFixture::shownDialog<BranchEditDialog>();
    QVERIFY(dialog);
    // The record is a head office, but this user reaches only some branches, so the mark is shown
    // locked and the line beside it gives the reason.
    QVERIFY(!namedPart<QCheckBox>(dialog, "branchHeadOffice")->isEnabled());
    QCOMPARE(namedPart<QLabel>(dialog, "branchHeadOfficeLine")->text(),
             QStringLiteral("Merkez şube değişikliği firma-geneli erişim gerektirir."));
    // Emptied fields go as null so the server clears them.
    namedField(dialog, "branchEmail")->setText(QString());
    // Blanks count as empty, so this district has to go as null, just like the email that was
    // cleared completely.
    namedField(dialog, "branchDistrict")->setText(QStringLiteral("  "));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // There is no isHeadOffice key at all: sending even the unchanged value would touch something
    // this user may not decide. expectedUpdatedAt repeats the record's updatedAt, which tells the
    // server which state the edit started from.
    QCOMPARE(QString::fromUtf8(f.changes().front().body),
             QStringLiteral(R"({"code":"MERKEZ","name":"Merkez Şube","phone":"+90 216 000 00 00","email":null,)"
                            R"("countryCode":"TR","city":"İstanbul","citySubdivision":"Kadıköy","district":null,)"
                            R"("postalCode":"34710","street":"Moda Cad.","buildingName":null,"buildingNumber":"12",)"
                            R"("doorNumber":"4","fullAddress":"Caferağa Mah. Moda Cad. No:12/4 Kadıköy / İstanbul",)"
                            R"("status":"ACTIVE","expectedUpdatedAt":"2026-03-01T08:00:00Z"})"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Şube Güncellendi"));
}

void TestBranchModule::savingLocksTheForm_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: closes") << true;
    QTest::newRow("refused: open and usable again") << false;
}

void TestBranchModule::savingLocksTheForm()
{
    QFETCH(bool, accepted);
    Fixture f;
    ScriptedAnswer held = accepted ? envelopeOk(Json{{"id", "b9"}}, {}, 201)
                                   : envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Kod kullanılıyor."));
    // The server keeps a tagged answer back until release is called. That holds the form in its
    // saving state long enough to look at it.
    held.holdTag = QStringLiteral("save");
    f.server.on("POST", apiRoute(kBranches), held);
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openCreate();
    namedField(dialog, "branchCode")->setText(QStringLiteral("S2"));
    namedField(dialog, "branchName")->setText(QStringLiteral("Şube 2"));

    dialog->saveButton()->click();
    // Once the server holds the answer, the request has certainly arrived and the save is still
    // running.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("save")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QVERIFY(!namedCombo(dialog, "branchStatus")->isEnabled());
    QVERIFY(!namedPart<QCheckBox>(dialog, "branchHeadOffice")->isEnabled());
    // A second save while the first runs sends nothing.
    dialog->save();
    QTest::qWait(100); // shows that nothing more is sent while the first runs
    QCOMPARE(f.changes().size(), 1);

    f.server.release(QStringLiteral("save"));
    if (accepted) {
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    } else {
        // After a refusal the dialog has to stay, so the test waits for the button to come back
        // and not for the window to close.
        QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Şubeyi Oluştur"));
        QVERIFY(namedPart<QCheckBox>(dialog, "branchHeadOffice")->isEnabled());
        // The typed values survive the refusal, so the user can change the code that was taken
        // without starting over.
        QCOMPARE(namedField(dialog, "branchCode")->text(), QStringLiteral("S2"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.notifier.notices.back().type, NoticeType::Error);
    }
}

void TestBranchModule::createKeptOfflineShowsFirst()
{
    Fixture f;
    // The client is offline before the form opens, so the save takes the offline path from the
    // start.
    f.api->isOffline.set(true);
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openCreate();
    namedField(dialog, "branchCode")->setText(QStringLiteral("esk"));
    namedField(dialog, "branchName")->setText(QStringLiteral("Eskişehir"));
    namedField(dialog, "branchCity")->setText(QStringLiteral("Eskişehir"));
    namedField(dialog, "branchDistrict")->setText(QStringLiteral("Odunpazarı"));

    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Nothing reaches the server. The body waits in the outbox instead, cleaned like an online
    // one: "esk" is stored as "ESK".
    QCOMPARE(f.changes().size(), 0);
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(f.firstOutboxBody(), "code"))), QStringLiteral("ESK"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Şube Yerelde Oluşturuldu"));
    // Three sample rows plus the one kept locally. The new card appears although no server has
    // confirmed it.
    QVERIFY(waitUntil([&] { return screen.cards().size() == 4; }));
    BranchCard *first = screen.cards().front();
    // The server has given no id yet, so the record carries a local one, and its prefix tells it
    // apart from a real id.
    QVERIFY(toQString(jsonText(jsonMember(first->record(), "id"))).startsWith(QStringLiteral("offline:")));
    // The form's defaults show here: no head office mark and an active status.
    QCOMPARE(chipTexts(first), (QStringList{"ESK", "Aktif"}));
    QCOMPARE(first->locationLabel()->text(), QStringLiteral("Eskişehir / Odunpazarı"));
}

void TestBranchModule::recordWithoutIdStaysOpen()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    Json record = kRows[1];
    // The sample rows are constant, so the id is removed from a copy. Without it there is no
    // address to send a change to.
    record.erase("id");
    // Its card offers no edit at all.
    f.core().branches.assign({record});
    QCOMPARE(screen.cards().size(), std::size_t(1));
    // This user has every right, so the missing button comes from the missing id alone.
    QVERIFY(!screen.cards().front()->editButton());

    // A form opened on it anyway stays open and says why nothing was sent.
    QPointer<BranchEditDialog> dialog = screen.openEdit(record);
    dialog->saveButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(dialog && dialog->isVisible());
    // The form has to be usable again after the failed save, not left in its saving state.
    QVERIFY(dialog->saveButton()->isEnabled());
    QCOMPARE(f.changes().size(), 0);
    // One notice explains the failure. No request was sent, so no server answer can add a second.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Şube Güncellenemedi"));
}

void TestBranchModule::narrowFormStacksFields()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openCreate();
    QVERIFY(waitForClientIdle(*f.api));
    // At its opening width the form has room for the first fields side by side, which makes the
    // later change meaningful.
    QVERIFY(namedPart<PanelResponsiveFields>(dialog, "branchFirstRow")->inOneRow());
    f.host.resize(560, 900);
    dialog->resize(560, 900);
    // A resize only takes full effect once the layout events have run, so they are processed
    // before the positions are read.
    flushEvents();
    QVERIFY(!namedPart<PanelResponsiveFields>(dialog, "branchFirstRow")->inOneRow());
    // Besides the flag the real positions are compared: the name must lie below the code.
    QVERIFY(namedField(dialog, "branchName")->y() > namedField(dialog, "branchCode")->y());
}

void TestBranchModule::shellShowsTheScreen()
{
    Fixture f;
    // "sube" is the key under which the shell knows this screen. The test fails if the key leads
    // to another module or to none.
    QVERIFY(f.switchShows<BranchManagementModule>(QStringLiteral("sube")));
}

void TestBranchModule::screenshots()
{
    Fixture f;
    auto *screen = f.openModule<BranchManagementModule>(QStringLiteral("sube"), QSize(1180, 800));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("branches"), QSize(560, 900)));
    // The dialogs are passed as functions that open them, while the empty page below is passed as
    // an existing widget.
    QVERIFY(shootInBothThemes(QStringLiteral("branch-edit"), [&] { return screen->openEdit(kRows[0]); }));
    QVERIFY(shootInBothThemes(QStringLiteral("branch-create"), [&] { return screen->openCreate(); }));
    // The list is emptied last, because the page pictures above need the cards.
    f.core().branches.assign({});
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("branches-empty")));
}

void TestBranchModule::createFormMarksAndShowsItsBox_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The empty form as a new user meets it: the two fields it refuses blank carry the red mark (and
// say so to a screen reader), the rest none; the sample hints read as samples; the "Merkez şube"
// box has an edge that stands out from the card in both themes.
void TestBranchModule::createFormMarksAndShowsItsBox()
{
    QFETCH(bool, dark);
    Fixture f;
    // The theme is set before the screen and dialog are built, so they take their colours from it
    // at creation.
    applyTheme(*qApp, themeFor(dark));
    flushEvents();
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openCreate();
    QVERIFY(dialog);
    flushEvents();
    QStringList marked;
    for (const PanelTextField *field : dialog->findChildren<PanelTextField *>()) {
        // The mark is looked up by object name and counted only if it would be visible, so a field
        // may own a hidden one.
        const QLabel *mark = field->findChild<QLabel *>(QStringLiteral("panelFieldRequired"));
        if (mark && mark->isVisibleTo(dialog)) {
            marked.append(field->objectName());
            QVERIFY(field->input()->accessibleName().endsWith(QStringLiteral(", zorunlu alan")));
        }
        // An empty form has one prefilled field, the country. Any other text would be a sample
        // that a user could save by mistake.
        QVERIFY2(field->text().isEmpty() || field->objectName() == u"branchCountry", qPrintable(field->objectName()));
        // Fields without a line edit are skipped. For the others the hint must differ from the
        // content, so an empty field without a hint fails here, and so does a country hint equal
        // to its value.
        if (field->lineEdit())
            QVERIFY2(field->lineEdit()->placeholderText() != field->text(), qPrintable(field->objectName()));
    }
    // Comparing the complete list also proves that no optional field carries the mark.
    QCOMPARE(marked, (QStringList{QStringLiteral("branchCode"), QStringLiteral("branchName")}));
    QCOMPARE(namedField(dialog, "branchCode")->lineEdit()->placeholderText(), QStringLiteral("Örn. MERKEZ"));

    auto *box = namedPart<QCheckBox>(dialog, "branchHeadOffice");
    QStyleOptionButton option;
    option.initFrom(box);
    // The style decides where the box is drawn inside the widget, so its rectangle is asked for
    // and not assumed. It is then used as pixel positions in the grabbed picture, which match at a
    // device pixel ratio of 1.
    const QRect edge = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage picture = box->grab().toImage();
    // The background is read three pixels right of the box, at half its height. The limit keeps
    // the position inside the picture when the widget is narrow.
    const QColor beside = picture.pixelColor(std::min(edge.right() + 3, picture.width() - 1), edge.center().y());
    // A contrast of 1 means two equal colours, the lowest value possible, so any visible edge
    // raises it.
    double best = 1;
    // The top and bottom rows are scanned and the strongest pixel counts, so rounded corners that
    // show the background do not spoil the result.
    for (int x = edge.left(); x <= edge.right(); ++x)
        best = std::max({best, contrastRatio(picture.pixelColor(x, edge.top()), beside),
                         contrastRatio(picture.pixelColor(x, edge.bottom()), beside)});
    QVERIFY2(best >= 2.0, qPrintable(QString::number(best)));
    QVERIFY(saveTestPicture(dialog, dark ? QStringLiteral("branch-create-marks-dark")
                                         : QStringLiteral("branch-create-marks-light")));
    // The dialog goes before the theme changes back, so it is not restyled for nothing. The theme
    // belongs to the application and would outlast this fixture, hence the return to light for the
    // tests that follow.
    delete dialog.data();
    applyTheme(*qApp, themeFor(false));
}

// "Vazgeç" closes the dialog, changed or not, without the discard question.
void TestBranchModule::cancelClosesAChangedForm()
{
    Fixture f;
    BranchManagementModule screen(f.panel->core(), f.panel->people(), &f.host);
    QPointer<BranchEditDialog> dialog = screen.openEdit(kRows[0]);
    // The changed name makes the form differ from its record, the one state in which a discard
    // question could be expected.
    namedField(dialog, "branchName")->setText(QStringLiteral("Yeni Ad"));
    QVERIFY(f.cancelClosesWithoutQuestion(dialog));
}

// Unlike the backup rules, these tests build widgets and wait for network answers, so they need a
// main with a full application. The moc include below belongs to the Q_OBJECT class declared in
// this .cpp file.
KORVANE_TEST_MAIN(TestBranchModule)

} // namespace tst_branchmodule
#include "tst_branchmodule.moc"
