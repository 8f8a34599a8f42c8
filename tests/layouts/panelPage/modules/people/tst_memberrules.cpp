// The company-user screen's decisions: the card's texts (status as ACTIVE when missing, roles by
// their catalogue label in any case, branch names or their count), the menu by status and what
// each status step asks, where the forms start, their checks in order and the bodies they send.
#include "layouts/panelPage/modules/people/memberRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_memberrules {

using namespace korvane;

namespace {

// Turns a JSON array written in the test into the vector form the rule functions take, so a
// catalogue can be written as it would arrive from the server.
std::vector<Json> listOf(const char *text)
{
    const Json array = Json::parse(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The entries spell their keys differently on purpose: the code sits under "code" or "roleCode",
// the label under "name" or "title". VIEWER has no label at all, yet still has to become a choice
// in startingDrafts.
const std::vector<Json> kRoles =
    listOf(R"([{"code":"ADMIN","name":"Yönetici"},{"roleCode":"ACCOUNTANT","title":"Muhasebe"},{"code":"VIEWER"}])");
// Id 7 is a number while the members below name it as the text "7", so a match must not depend on
// the JSON type. Branch 11 is loaded but has an empty name, which makes it useless for a card.
const std::vector<Json> kBranches = listOf(R"([{"id":7,"name":"Merkez"},{"id":"9","branchName":"Ankara"},
                                              {"id":"11","name":""}])");

} // namespace

} // namespace tst_memberrules
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed above and opened again below. It lets the test table carry the tone as a
// column.
Q_DECLARE_METATYPE(korvane::MemberStatusTone)
namespace tst_memberrules {

// Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same name
// once per row. The rules are called directly with values, so no window or server takes part.
class TestMemberRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardTexts_data();
    void cardTexts();
    void menuByStatus_data();
    void menuByStatus();
    void statusQuestions();
    void startingDrafts();
    void draftProblems_data();
    void draftProblems();
    void bodies();
    void toggleKeepsChoiceOrder();
};

void TestMemberRules::cardTexts_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status");
    QTest::addColumn<MemberStatusTone>("tone");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("faded");

    // The lower-case code "admin" finds the catalogue's ADMIN and shows "Yönetici". The boolean
    // allBranches gives "Tüm Şubeler" without any branch ids being present.
    QTest::newRow("no status is active; every branch")
        << R"({"id":"m1","user":{"firstName":"Ayşe","lastName":"Kaya","email":"ayse@ornek.com"},"title":"Muhasebe",
              "roles":[{"code":"admin"}],"allBranches":true})"
        << "Ayşe Kaya"
        << "Aktif" << MemberStatusTone::Green << "Muhasebe  •  Yönetici  •  Tüm Şubeler" << false;
    // With no first or last name the e-mail stands in for the name, and a missing title becomes
    // "-". Roles may be plain texts or objects: "accountant" finds its label, while AUDITOR has no
    // catalogue entry and keeps its code.
    QTest::newRow("left: faded, its own label; an unknown role as it is")
        << R"({"id":"m2","user":{"email":"eski@ornek.com"},"status":"left","roles":["accountant",{"roleCode":"AUDITOR"}],
              "allBranches":false,"branchIds":["7","9"]})"
        << "eski@ornek.com"
        << "Firmadan Ayrıldı" << MemberStatusTone::Grey << "-  •  Muhasebe, AUDITOR  •  Merkez, Ankara" << true;
    // A user that is not an object gives the name "-". The text "true" does not count as every
    // branch, so the ids are looked at: 70 is not loaded and 11 has no name, which leaves the
    // count of ids, 2.
    QTest::newRow("suspended; ids of no loaded branch counted")
        << R"({"id":"m3","user":"x","status":"SUSPENDED","roles":[],"allBranches":"true","branchIds":["70","11"]})"
        << "-"
        << "Askıda" << MemberStatusTone::Amber << "-  •  -  •  2 Şube" << false;
    // A role object with only a name has no code to look up, so the roles show "-". Missing branch
    // ids count as none: "0 Şube".
    QTest::newRow("another code: green, shown unchanged")
        << R"({"id":"m4","user":{"firstName":"Can"},"status":"INVITED","roles":[{"name":"x"}]})"
        << "Can"
        << "INVITED" << MemberStatusTone::Green << "-  •  -  •  0 Şube" << false;
}

// Each row goes through one call with the shared catalogues, and the parts of the card are
// compared one by one so that a failure names the part that differs.
void TestMemberRules::cardTexts()
{
    QFETCH(QString, member);
    QFETCH(QString, name);
    QFETCH(QString, status);
    QFETCH(MemberStatusTone, tone);
    QFETCH(QString, details);
    QFETCH(bool, faded);
    const MemberCardTexts texts = memberCardTexts(Json::parse(member.toStdString()), kRoles, kBranches);
    QCOMPARE(texts.name, name);
    QCOMPARE(texts.statusText, status);
    QCOMPARE(texts.tone, tone);
    QCOMPARE(texts.details, details);
    QCOMPARE(texts.faded, faded);
}

// Two branch ids while no branch is loaded (the user cannot read branches): "2 Şube".
void TestMemberRules::menuByStatus_data()
{
    // The expected entries are given by label and in order. An entry with an empty label stands
    // between editing and the status steps, so it has to be listed as well.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("entries");
    const QString edit = QStringLiteral("Yetki ve Bilgileri Düzenle");
    // Only ACTIVE offers suspending; the other rows offer activation in its place. LEFT is the one
    // row without "Firmadan Çıkar", and an unknown code such as INVITED gets the same menu as
    // SUSPENDED.
    QTest::newRow("active") << "ACTIVE" << QStringList{edit, QString(), "Askıya Al", "Firmadan Çıkar"};
    QTest::newRow("suspended") << "SUSPENDED" << QStringList{edit, QString(), "Aktifleştir", "Firmadan Çıkar"};
    QTest::newRow("left") << "LEFT" << QStringList{edit, QString(), "Aktifleştir"};
    QTest::newRow("another code") << "INVITED" << QStringList{edit, QString(), "Aktifleştir", "Firmadan Çıkar"};
}

void TestMemberRules::menuByStatus()
{
    QFETCH(QString, status);
    QFETCH(QStringList, entries);
    QStringList labels;
    for (const MemberMenuEntry &entry : memberMenuEntries(status))
        labels.append(entry.label);
    QCOMPARE(labels, entries);
    // Does not depend on the row. With kBranches the same ids would read "Merkez, Ankara"; with an
    // empty list only their number can be told.
    QCOMPARE(memberBranchText(Json::parse(R"({"branchIds":["7","9"]})"), {}), QStringLiteral("2 Şube"));
}

void TestMemberRules::statusQuestions()
{
    // The whole question is compared here: title, text with the member's name filled in, and the
    // label of the confirming button. The two checks after it look at one field each.
    QCOMPARE(memberStatusQuestion(QStringLiteral("SUSPENDED"), QStringLiteral("Ayşe Kaya")),
             (MemberStatusQuestion{QStringLiteral("Kullanıcıyı Askıya Al"),
                                   QStringLiteral("Ayşe Kaya geçici olarak askıya alınsın mı? Üyelik silinmez ve daha "
                                                  "sonra tekrar aktifleştirilebilir."),
                                   QStringLiteral("Askıya Al")}));
    QCOMPARE(memberStatusQuestion(QStringLiteral("ACTIVE"), QStringLiteral("Can"))->text,
             QStringLiteral("Can firma erişimi tekrar aktif hale getirilsin mi?"));
    QCOMPARE(memberStatusQuestion(QStringLiteral("LEFT"), QStringLiteral("Can"))->confirmLabel,
             QStringLiteral("Firmadan Çıkar"));
    // A code that is not one of the status steps gives an empty optional, so a caller has to test
    // the result before reading it.
    QVERIFY(!memberStatusQuestion(QStringLiteral("edit"), QStringLiteral("Can")));
}

void TestMemberRules::startingDrafts()
{
    // A new member starts with ADMIN chosen, which is also the first entry of kRoles. A catalogue
    // whose only role has no code leaves the choice empty.
    QCOMPARE(memberCreateDraft(kRoles).roleCodes, QStringList{"ADMIN"});
    QVERIFY(memberCreateDraft({Json::parse(R"({"name":"Kodsuz"})")}).roleCodes.isEmpty());

    // Codes the catalogue lacks stay chosen; blanks, "-" and missing ids are skipped.
    const MemberDraft edit = memberEditDraft(Json::parse(
        R"({"id":"m1","title":" Şef ","roles":[{"code":"OLD_ROLE"},"ADMIN",{"code":" "},"-"],"allBranches":false,
            "branchIds":[7,null,"","9"]})"));
    // The title is trimmed when the form is filled, so the blanks around " Şef " never reach the
    // field.
    QCOMPARE(edit.title, QStringLiteral("Şef"));
    QCOMPARE(edit.roleCodes, (QStringList{"OLD_ROLE", "ADMIN"}));
    QCOMPARE(edit.allBranches, false);
    // The number 7 becomes the text "7", and null and "" are dropped, so the draft holds ids of
    // one type whatever the server sent.
    QCOMPARE(edit.branchIds, (QStringList{"7", "9"}));
    // All three roles become choices, including VIEWER, which has no label of its own. A choice
    // holds the label first and the code second.
    QCOMPARE(memberRoleChoices(kRoles).size(), std::size_t(3));
    QCOMPARE(memberRoleChoices(kRoles)[1], (FormChoice{QStringLiteral("Muhasebe"), QStringLiteral("ACCOUNTANT")}));
}

void TestMemberRules::draftProblems_data()
{
    QTest::addColumn<bool>("creating");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("roles");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<QString>("title");

    // Everything is missing in this row, so the title shows which check comes first: a branch
    // check made earlier would answer "Şube Gerekli".
    QTest::newRow("create: blank e-mail first")
        << true << " " << QStringList{} << false << QStringList{} << "Eksik Bilgi";
    QTest::newRow("create: no role") << true << "a@b.com" << QStringList{} << true << QStringList{} << "Eksik Bilgi";
    QTest::newRow("create: no branch") << true << "a@b.com" << QStringList{"ADMIN"} << false << QStringList{}
                                       << "Şube Gerekli";
    QTest::newRow("create: fine") << true << "a@b.com" << QStringList{"ADMIN"} << false << QStringList{"7"} << "";
    // Editing has its own title for a missing role, "Rol Gerekli", where creating says "Eksik
    // Bilgi". The empty e-mail in the edit rows is no problem, since it is checked only when
    // creating.
    QTest::newRow("edit: no role before no branch")
        << false << "" << QStringList{} << false << QStringList{} << "Rol Gerekli";
    QTest::newRow("edit: no branch") << false << "" << QStringList{"X"} << false << QStringList{} << "Şube Gerekli";
    // No branch id is needed once every branch is allowed; an empty title in the table means that
    // no problem is expected.
    QTest::newRow("edit: every branch") << false << "" << QStringList{"X"} << true << QStringList{} << "";
}

void TestMemberRules::draftProblems()
{
    QFETCH(bool, creating);
    QFETCH(QString, email);
    QFETCH(QStringList, roles);
    QFETCH(bool, allBranches);
    QFETCH(QStringList, branches);
    QFETCH(QString, title);
    // The draft's fields are filled by position: e-mail, title, roles, every branch, branch ids.
    // The member's title stays empty in each row, which shows that it is optional.
    const std::optional<MemberRefusal> problem =
        memberDraftProblem(MemberDraft{email, QString(), roles, allBranches, branches}, creating);
    QCOMPARE(problem ? problem->title : QString(), title);
}

void TestMemberRules::bodies()
{
    // An untidy draft: an e-mail with blanks and capitals, a title of blanks only, and a branch id
    // left over although every branch is allowed.
    const MemberDraft draft{QStringLiteral("  Ayse.KAYA@Ornek.COM "),
                            QStringLiteral("  "),
                            {QStringLiteral("VIEWER"), QStringLiteral("ADMIN")},
                            true,
                            {QStringLiteral("7")}};
    // The bodies are compared as text, so the order of the keys counts too. The e-mail is trimmed
    // and lower-cased, the blank title is left out, and branch 7 is dropped because allBranches is
    // true.
    QCOMPARE(QString::fromStdString(memberCreateBody(draft).dump()),
             QStringLiteral(R"({"email":"ayse.kaya@ornek.com","roleCodes":["VIEWER","ADMIN"],"allBranches":true,)"
                            R"("branchIds":[]})"));
    MemberDraft limited = draft;
    limited.allBranches = false;
    limited.branchIds = {QStringLiteral("9"), QStringLiteral("7")};
    // An update carries no e-mail and sends a blank title as null, where the create body leaves
    // the key out. The ids keep the order of choosing, 9 before 7, and are not sorted.
    QCOMPARE(QString::fromStdString(memberUpdateBody(limited).dump()),
             QStringLiteral(
                 R"({"title":null,"roleCodes":["VIEWER","ADMIN"],"allBranches":false,"branchIds":["9","7"]})"));
    limited.title = QStringLiteral(" Şef ");
    QCOMPARE(toQString(jsonText(memberCreateBody(limited)["title"])), QStringLiteral("Şef"));
}

void TestMemberRules::toggleKeepsChoiceOrder()
{
    // Traced: ADMIN; adding VIEWER gives ADMIN, VIEWER; taking ADMIN out leaves VIEWER; choosing
    // ADMIN again puts it at the end. The list follows the order of choosing, not that of the
    // catalogue.
    QStringList chosen{QStringLiteral("ADMIN")};
    memberToggle(chosen, QStringLiteral("VIEWER"));
    memberToggle(chosen, QStringLiteral("ADMIN"));
    memberToggle(chosen, QStringLiteral("ADMIN"));
    QCOMPARE(chosen, (QStringList{"VIEWER", "ADMIN"}));
}

KORVANE_TEST_APPLESS_MAIN(TestMemberRules)

} // namespace tst_memberrules
#include "tst_memberrules.moc"
