// The company-user screen and its forms against the workspace controller and the local server:
// cards and menus by right and status, a status step asked first, the new-user form's start,
// checks and body, the edit form's body, the refusal while offline, the shell reaching the
// screen, and pictures of the screen and both forms.
#include "layouts/panelPage/modules/people/memberDialogs.h"
#include "layouts/panelPage/modules/people/memberModule.h"

#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleReachability.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tst_membermodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The collection path. A single user is this path plus the id, such as /m1, and the tests count
// reads of it to see whether the list was loaded again.
const QString kMembers = QStringLiteral("/companies/c1/members");
const QStringList kManager = {QStringLiteral("company.member.read"), QStringLiteral("company.member.manage")};
const QStringList kReader = {QStringLiteral("company.member.read")};

// Turns JSON text into the vector that the stores take. The text must hold an array, and it is
// parsed while the constants below are initialised, before any test runs.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The order matters: a new user starts with the first role, ADMIN, already chosen.
const std::vector<Json> kRoles = listOf(R"([{"code":"ADMIN","name":"Yönetici"},{"code":"ACCOUNTANT","name":"Muhasebe"},
                                            {"code":"VIEWER","name":"İzleyici"}])");
const std::vector<Json> kBranches = listOf(R"([{"id":"7","name":"Merkez"},{"id":"9","name":"Ankara"}])");
// The tests pick these by position. The first has no status and a role code in lower case; the
// second is suspended, with roles as plain texts, one of them missing from the catalogue; the
// third has left and has no name; the fourth has no id. Add new users at the end.
const std::vector<Json> kUsers = listOf(R"([
  {"id":"m1","user":{"firstName":"Ayşe","lastName":"Kaya","email":"ayse@ornek.com"},"title":"Muhasebe Şefi",
   "roles":[{"code":"accountant"}],"allBranches":true},
  {"id":"m2","user":{"firstName":"Mert","lastName":"Demir","email":"mert@ornek.com"},"status":"SUSPENDED",
   "roles":["VIEWER","OLD_ROLE"],"allBranches":false,"branchIds":["9"]},
  {"id":"m3","user":{"email":"eski@ornek.com"},"status":"LEFT","roles":[{"code":"ADMIN"}],"allBranches":false,
   "branchIds":["7","9"]},
  {"user":{"firstName":"Kimliksiz"},"roles":[]}
])");

// Puts roles, branches and users straight into the stores, so a test starts with a filled screen
// and no read of the list. That is why a single read of the members path later on can be taken as
// the reload after a change.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kManager) : ModuleTestFixture(rights)
    {
        panel->people().roles.assign(kRoles);
        panel->core().branches.assign(kBranches);
        panel->core().members.assign(kUsers);
        // Answers any method on a single user. Creating posts to the collection path itself and so
        // gets its own answer below.
        server.on("*", apiRoute(kMembers + QStringLiteral("/**")), envelopeOk(Json{{"id", "m1"}}));
        server.on("POST", apiRoute(kMembers), envelopeOk(Json{{"id", "m9"}}));
    }
    // A reload started by a save ends first: it writes the offline cache.
    ~Fixture() { waitForClientIdle(*api); }

    MemberModule *screen() { return showOnPage(new MemberModule(panel->core(), panel->people())); }
};

// Finds a chip by its code or id, not by the label shown, so renaming a role does not break the
// tests.
QPushButton *chip(MemberChoiceChips *chips, const char *value) { return chips->chipFor(QString::fromLatin1(value)); }

} // namespace

// The tests act on the widgets as a user would, then look at three places: the requests the local
// server recorded, the notices shown and the state of the form. Requests finish later than the
// click, so each result is waited for before it is compared.
class TestMemberModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row. Some tests end with the form still open,
    // such as the offline one, and it must not reach into the next test.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void cardsAndMenusByRight_data();
    void cardsAndMenusByRight();
    void statusStepAsksFirst_data();
    void statusStepAsksFirst();
    void noRoleNoForm();
    void createStartsAndSendsClean();
    void createChecksInOrder();
    void editSendsTitleNullAndUnknownRole();
    void editNeedsARole();
    void changesRefusedOffline();
    void reachedAsANewUser();
    void screenshots();
};

void TestMemberModule::cardsAndMenusByRight_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::newRow("manager") << kManager;
    QTest::newRow("reader") << kReader;
}

void TestMemberModule::cardsAndMenusByRight()
{
    QFETCH(QStringList, rights);
    const bool manage = rights == kManager;
    Fixture f(rights);
    MemberModule *screen = f.screen();

    // isVisibleTo asks whether the button would show if the screen were shown, so the answer does
    // not depend on the state of the window.
    QCOMPARE(screen->createButton()->isVisibleTo(screen), manage);
    QVERIFY(screen->refreshButton()->isVisibleTo(screen));
    const std::vector<MemberCard *> cards = screen->cards();
    QCOMPARE(cards.size(), std::size_t(4));
    // This user has no status at all, which counts as active.
    QCOMPARE(cards[0]->statusChip()->text(), QStringLiteral("Aktif"));
    // The parts are title, roles and branches. The code "accountant" finds the name Muhasebe
    // although the catalogue has it in capitals.
    QCOMPARE(cards[0]->detailsLine()->text(), QStringLiteral("Muhasebe Şefi  •  Muhasebe  •  Tüm Şubeler"));
    // Each part has its own fallback: no title gives "-", a role missing from the catalogue shows
    // its code, and branch 9 is resolved to its name.
    QCOMPARE(cards[1]->detailsLine()->text(), QStringLiteral("-  •  İzleyici, OLD_ROLE  •  Ankara"));
    QCOMPARE(cards[2]->statusChip()->text(), QStringLiteral("Firmadan Ayrıldı"));
    // A user who has left is set apart by a graphics effect; the active one must have none.
    QVERIFY(cards[2]->graphicsEffect() != nullptr);
    QVERIFY(cards[0]->graphicsEffect() == nullptr);
    // A user without an id is shown, but nothing can be sent for it.
    QVERIFY(cards[3]->menuButton() == nullptr);
    // Without the right to manage, no card has a menu. The rest of the test reads menus, so the
    // reader row ends here.
    if (!manage) {
        for (MemberCard *card : cards)
            QVERIFY(card->menuButton() == nullptr);
        return;
    }
    QCOMPARE(cards[0]->menuButton()->toolTip(), QStringLiteral("Kullanıcı İşlemleri"));
    const QString edit = QStringLiteral("Yetki ve Bilgileri Düzenle");
    // The empty text stands for the separator. The steps offered depend on the present status: an
    // active user can be suspended, a suspended one activated, and one who has left can only be
    // activated again.
    QCOMPARE(cards[0]->menuEntries(), (QStringList{edit, QString(), "Askıya Al", "Firmadan Çıkar"}));
    QCOMPARE(cards[1]->menuEntries(), (QStringList{edit, QString(), "Aktifleştir", "Firmadan Çıkar"}));
    QCOMPARE(cards[2]->menuEntries(), (QStringList{edit, QString(), "Aktifleştir"}));
}

void TestMemberModule::statusStepAsksFirst_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("Vazgeç") << false;
}

void TestMemberModule::statusStepAsksFirst()
{
    QFETCH(bool, confirmed);
    Fixture f;
    MemberModule *screen = f.screen();
    // The answer has to be queued before the action is triggered, because the confirmer takes it
    // from this list when the question comes.
    f.confirmer.answers.push_back(confirmed);
    QAction *suspend = screen->cards()[0]->findChild<QAction *>(QStringLiteral("memberMenu_SUSPENDED"));
    if (!suspend) {
        screen->cards()[0]->menuEntries(); // the menu is built as it opens
        suspend = screen->cards()[0]->findChild<QAction *>(QStringLiteral("memberMenu_SUSPENDED"));
    }
    QVERIFY(suspend);
    suspend->trigger();

    // The question need not appear within trigger(), so the test waits for it before reading the
    // first entry.
    QVERIFY(waitUntil([&] { return !f.confirmer.asked.isEmpty(); }));
    const ConfirmRequest asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Kullanıcıyı Askıya Al"));
    QCOMPARE(asked.message, QStringLiteral("Ayşe Kaya geçici olarak askıya alınsın mı? Üyelik silinmez ve daha sonra "
                                           "tekrar aktifleştirilebilir."));
    QCOMPARE(asked.confirmText, QStringLiteral("Askıya Al"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));
    if (!confirmed) {
        // Waits until the client has nothing running. Without this, a request sent by mistake
        // could arrive after the check and go unnoticed.
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(f.changes().isEmpty());
        return;
    }
    // The reload comes after the change was accepted, so once it is seen the change has been
    // recorded and can be counted.
    QVERIFY(waitUntil([&] { return f.readsOf(kMembers) == 1; }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.changes().front().method, QByteArray("PATCH"));
    QCOMPARE(QString::fromLatin1(f.changes().front().rawPath), apiRoute(kMembers + QStringLiteral("/m1")));
    // Only the status is sent. Title, roles and branches stay out of the body, so the step cannot
    // overwrite them.
    QCOMPARE_JSON(f.changes().front().json(), Json::parse(R"({"status":"SUSPENDED"})"));
}

void TestMemberModule::noRoleNoForm()
{
    Fixture f;
    // Emptied before the screen is built. With no role to give, a new user could not be saved, so
    // the button brings a warning and no form.
    f.people().roles.assign({});
    MemberModule *screen = f.screen();
    screen->createButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(!ModuleTestFixture::shownDialog<MemberCreateDialog>());
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Warning, QStringLiteral("Rol Bulunamadı"),
                             QStringLiteral("Bu firma için atanabilir kullanıcı rolü bulunamadı.")}}));
}

// Typed with blanks and capitals, no title, a second role chosen after the first, branches
// chosen and then every branch opened again.
void TestMemberModule::createStartsAndSendsClean()
{
    Fixture f;
    MemberModule *screen = f.screen();
    // Held in a QPointer because a closed form may be deleted; the pointer then turns null, and
    // the wait further down accepts either a hidden or a deleted form.
    QPointer<MemberCreateDialog> dialog = screen->openCreate();
    QVERIFY(dialog);
    // The starting state: the first role of the catalogue is chosen and all branches are open, so
    // the section for single branches is hidden.
    QCOMPARE(namedPart<MemberChoiceChips>(dialog, "memberRoles")->chosen(), QStringList{"ADMIN"});
    QVERIFY(chip(namedPart<MemberChoiceChips>(dialog, "memberRoles"), "ADMIN")->isChecked());
    QVERIFY(namedPart<QCheckBox>(dialog, "memberAllBranches")->isChecked());
    QVERIFY(!namedPart<QWidget>(dialog, "memberBranchSection")->isVisibleTo(dialog));

    namedField(dialog, "memberEmail")->setText(QStringLiteral("  Yeni.Kullanici@Ornek.COM "));
    // Roles add up: this click keeps ADMIN and puts VIEWER after it, which is the order expected
    // in the body.
    chip(namedPart<MemberChoiceChips>(dialog, "memberRoles"), "VIEWER")->click();
    namedPart<QCheckBox>(dialog, "memberAllBranches")->click();
    QVERIFY(namedPart<QWidget>(dialog, "memberBranchSection")->isVisibleTo(dialog));
    // Branch 9 is chosen while the section is open, and the next click opens all branches again.
    // The choice must not slip into the body, so branchIds is expected to be empty.
    chip(namedPart<MemberChoiceChips>(dialog, "memberBranches"), "9")->click();
    namedPart<QCheckBox>(dialog, "memberAllBranches")->click();
    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    // The address is trimmed and put in lower case. The empty title is left out of the body
    // altogether, unlike in the edit form, where it goes as null.
    QCOMPARE_JSON(f.changes().front().json(),
                  Json::parse(R"({"email":"yeni.kullanici@ornek.com","roleCodes":["ADMIN","VIEWER"],)"
                              R"("allBranches":true,"branchIds":[]})"));
    // A new user is sent with a key of its own, whereas the edit test below expects none. Only its
    // presence is checked, not its value.
    QVERIFY(!f.changes().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kullanıcı Eklendi"));
    QVERIFY(waitUntil([&] { return f.readsOf(kMembers) == 1; }));
}

void TestMemberModule::createChecksInOrder()
{
    Fixture f;
    MemberModule *screen = f.screen();
    QPointer<MemberCreateDialog> dialog = screen->openCreate();
    // Closing all branches without choosing one leaves two things wrong at once, the address and
    // the branch, so the test can see which is reported first.
    namedPart<QCheckBox>(dialog, "memberAllBranches")->click();
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 1; }));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Warning, QStringLiteral("Eksik Bilgi"),
                                                QStringLiteral("E-posta ve en az bir rol zorunludur.")}));
    // The warning also leads the user back to the field: the focus must end up in the input inside
    // the address field.
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == namedField(dialog, "memberEmail")->input(); }));

    // With the address filled in and ADMIN still chosen from the start, the first check passes and
    // the missing branch is the next to be reported.
    namedField(dialog, "memberEmail")->setText(QStringLiteral("a@b.com"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return f.notifier.notices.size() == 2; }));
    QCOMPARE(f.notifier.notices.back(), (Notice{NoticeType::Warning, QStringLiteral("Şube Gerekli"),
                                                QStringLiteral("Tüm şubeler kapalıysa en az bir şube seçmelisiniz.")}));
    QVERIFY(dialog->isVisible());
    // Neither refused attempt may have sent anything.
    QVERIFY(f.changes().isEmpty());
}

// The title cleared goes as null; a role the catalogue no longer lists stays and goes again;
// no key on a change of a user.
void TestMemberModule::editSendsTitleNullAndUnknownRole()
{
    Fixture f;
    MemberModule *screen = f.screen();
    // Takes the user's record itself, so the form can be filled from it without another read.
    QPointer<MemberEditDialog> dialog = screen->openEdit(kUsers[1]);
    QVERIFY(dialog);
    QCOMPARE(namedPart<QLabel>(dialog, "memberEmailText")->text(), QStringLiteral("mert@ornek.com"));
    QVERIFY(!namedPart<QCheckBox>(dialog, "memberAllBranches")->isChecked());
    QVERIFY(chip(namedPart<MemberChoiceChips>(dialog, "memberBranches"), "9")->isChecked());
    namedField(dialog, "memberTitle")->setText(QStringLiteral("  "));
    // Roles are sent in the order they were chosen, not in catalogue order: ADMIN comes last
    // although the catalogue lists it first.
    chip(namedPart<MemberChoiceChips>(dialog, "memberRoles"), "ADMIN")->click();
    dialog->saveButton()->click();

    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    const RecordedRequest sent = f.changes().front();
    QCOMPARE(QString::fromLatin1(sent.rawPath), apiRoute(kMembers + QStringLiteral("/m2")));
    // The edit body carries all four values each time, whether or not they were touched, so the
    // branch the user already had must be in it.
    QCOMPARE_JSON(sent.json(), Json::parse(R"({"title":null,"roleCodes":["VIEWER","OLD_ROLE","ADMIN"],)"
                                           R"("allBranches":false,"branchIds":["9"]})"));
    QVERIFY(!sent.hasHeader("Idempotency-Key"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Kullanıcı Güncellendi"));
    // Nothing to edit without an id.
    QVERIFY(!screen->openEdit(kUsers[3]));
}

void TestMemberModule::editNeedsARole()
{
    Fixture f;
    MemberModule *screen = f.screen();
    QPointer<MemberEditDialog> dialog = screen->openEdit(kUsers[2]);
    // ADMIN is this user's only role, so one click takes it away and leaves none.
    chip(namedPart<MemberChoiceChips>(dialog, "memberRoles"), "ADMIN")->click();
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, QStringLiteral("Rol Gerekli"),
                                                 QStringLiteral("En az bir rol seçmelisiniz.")}));
    // The warning comes before any request, so the user on the server keeps the old role.
    QVERIFY(f.changes().isEmpty());
}

// Online only: the form stays open with the live-connection error and nothing is kept.
void TestMemberModule::changesRefusedOffline()
{
    Fixture f;
    MemberModule *screen = f.screen();
    // The connection goes only after the screen is up, and the form still opens; it is the save
    // that gets refused.
    f.goOffline();
    QPointer<MemberCreateDialog> dialog = screen->openCreate();
    namedField(dialog, "memberEmail")->setText(QStringLiteral("a@b.com"));
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    // The save button is enabled again only when the attempt is over. Waiting for that makes the
    // checks below see the final state and not one in the middle of saving.
    QVERIFY(waitUntil([&] { return dialog->saveButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    // The outbox must stay empty, or the user would be created later without anyone asking for it
    // again.
    QVERIFY(f.outboxBodies().empty());
}

void TestMemberModule::reachedAsANewUser()
{
    Fixture f;
    // The same module name must lead to this screen in the default frame and in the professional
    // one, and below also from the sidebar and by quick command.
    QVERIFY(f.switchShows<MemberModule>(QStringLiteral("personel")));
    QVERIFY(f.switchShows<MemberModule>(QStringLiteral("personel"), PanelFrameKind::professional));
    QVERIFY(reachedFromSidebarAndQuickCommand<MemberModule>(f, QStringLiteral("personel"),
                                                            QStringLiteral("Firma Kullanıcıları")));
}

void TestMemberModule::screenshots()
{
    Fixture f;
    // Opened through the shell, not built directly as in the other tests, so the pictures show the
    // screen on its real page.
    auto *screen = f.openModule<MemberModule>(QStringLiteral("personel"));
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("members"), QSize(560, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("member-create"), [&] {
        MemberCreateDialog *dialog = screen->openCreate();
        // Opens the branch section, which is hidden at first, so that the picture includes it.
        namedPart<QCheckBox>(dialog, "memberAllBranches")->click();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("member-edit"), [&] { return screen->openEdit(kUsers[1]); }));
    // Has to come last: it empties the list that the earlier pictures show. The edit form above
    // does not need the store, as it is opened from the constant record.
    f.core().members.assign({});
    QVERIFY(shootInBothThemes(f.page(), QStringLiteral("members-empty")));
}

KORVANE_TEST_MAIN(TestMemberModule)

} // namespace tst_membermodule
#include "tst_membermodule.moc"
