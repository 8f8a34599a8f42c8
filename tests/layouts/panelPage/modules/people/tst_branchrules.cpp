// The branch decisions: who may create and edit, what a card reads, where the form starts, the
// check before saving and the body it sends.
#include "layouts/panelPage/modules/people/branchRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_branchrules {

using namespace korvane;

namespace {

// The dump is compact and keeps the order of the keys, so body() compares plain text. A key that
// is missing, moved or null instead of absent fails the comparison, just as a wrong value does.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// The draft starts from the form's own start values, so the country "TR" and the status "ACTIVE"
// in the expected bodies come from branchDraftFrom(). A change to those defaults shows up in
// body() as well as in draftFrom().
BranchDraft namedDraft()
{
    BranchDraft draft = branchDraftFrom(std::nullopt);
    draft.code = QStringLiteral("MERKEZ");
    draft.name = QStringLiteral("Merkez Şube");
    return draft;
}

} // namespace

// Qt Test runs the private slots in the order declared here and feeds each one from the slot of
// the same name with "_data" added. Renaming only one of a pair cuts the test off from its rows.
class TestBranchRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rights_data();
    void rights();
    void headOffice_data();
    void headOffice();
    void cardTexts_data();
    void cardTexts();
    void draftFrom_data();
    void draftFrom();
    void draftProblem_data();
    void draftProblem();
    void body_data();
    void body();
    void recordId_data();
    void recordId();
};

void TestBranchRules::rights_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("empty");

    // The invitation to create a first branch is expected only in the row where creating is
    // allowed. Whoever cannot create gets the neutral text, even when they may edit.
    const QString invite = QStringLiteral("İlk şubenizi oluşturarak depo, kullanıcı ve operasyonları şube bazında "
                                          "yönetebilirsiniz.");
    const QString none = QStringLiteral("Erişebildiğiniz aktif bir şube bulunmuyor.");
    QTest::newRow("manager of every branch") << true << true << true << true << invite;
    // Creating needs the right and every branch together, while editing needs the right alone.
    // This row is the one that tells the two rules apart.
    QTest::newRow("manager of some branches edits only") << true << false << false << true << none;
    QTest::newRow("reader of every branch") << false << true << false << false << none;
    QTest::newRow("reader of some branches") << false << false << false << false << none;
}

void TestBranchRules::rights()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    QFETCH(bool, create);
    QFETCH(bool, edit);
    QFETCH(QString, empty);
    QCOMPARE(branchCanCreate(manage, allBranches), create);
    // The edit check takes the record instead of the branch scope, so allBranches has no part in
    // this answer.
    QCOMPARE(branchCanEdit(manage, Json{{"id", "b1"}}), edit);
    // A record without an id offers no edit to anyone: there is no branch to send it to.
    QVERIFY(!branchCanEdit(manage, Json{{"name", "Şube"}}));
    // An id of one space counts as no id, so testing only for an empty string would let this
    // record through.
    QVERIFY(!branchCanEdit(manage, Json{{"id", " "}}));
    // The message is chosen from the answer of branchCanCreate(), not from the two rights, so the
    // text and the create decision cannot disagree.
    QCOMPARE(branchEmptyMessage(branchCanCreate(manage, allBranches)), empty);
}

// Only the JSON boolean true marks a head office. The text "true" and the number 1 read as false
// without an error, so a value of the wrong type never earns the mark.
void TestBranchRules::headOffice_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("headOffice");
    QTest::newRow("boolean true") << R"({"isHeadOffice":true})" << true;
    QTest::newRow("boolean false") << R"({"isHeadOffice":false})" << false;
    QTest::newRow("text true") << R"({"isHeadOffice":"true"})" << false;
    QTest::newRow("number one") << R"({"isHeadOffice":1})" << false;
    QTest::newRow("missing") << R"({})" << false;
}

void TestBranchRules::headOffice()
{
    QFETCH(QString, record);
    QFETCH(bool, headOffice);
    QCOMPARE(branchIsHeadOffice(Json::parse(record.toStdString())), headOffice);
}

// Each row pairs the server's JSON with the texts the card should read. The fields a row leaves
// unset are checked too, against the defaults of BranchCardTexts.
void TestBranchRules::cardTexts_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<BranchCardTexts>("expected");

    // statusTone is not set here, so an active branch is expected to have the default tone. The
    // bare record and the unknown status rely on the same default.
    BranchCardTexts full;
    full.name = QStringLiteral("Merkez Şube");
    full.code = QStringLiteral("MERKEZ");
    full.status = QStringLiteral("ACTIVE");
    full.statusText = QStringLiteral("Aktif");
    full.headOffice = true;
    // The line joins city and district with " / ". The record also holds the subdivision
    // "Kadıköy", which must not appear in it.
    full.location = QStringLiteral("İstanbul / Moda");
    full.address = QStringLiteral("Caferağa Mah. Moda Cad. No:12/4 Kadıköy");
    // Phone and e-mail are joined by a bullet with two spaces on either side. With only one of
    // them present the separator goes too, as the passive row shows.
    full.contact = QStringLiteral("+90 216 000 00 00  •  merkez@ornek.com");
    QTest::newRow("head office with everything")
        << R"({"id":"b1","code":"MERKEZ","name":"Merkez Şube","isHeadOffice":true,"status":"ACTIVE",
              "city":"İstanbul","citySubdivision":"Kadıköy","district":"Moda",
              "fullAddress":"Caferağa Mah. Moda Cad. No:12/4 Kadıköy","phone":"+90 216 000 00 00",
              "email":"merkez@ornek.com"})"
        << full;

    // A missing name or code reads "-", and a missing status counts as ACTIVE. Location, address
    // and contact keep their defaults instead, because an absent line is not filled with a dash.
    BranchCardTexts bare;
    bare.name = QStringLiteral("-");
    bare.code = QStringLiteral("-");
    bare.status = QStringLiteral("ACTIVE");
    bare.statusText = QStringLiteral("Aktif");
    // The card shows the district, never the subdivision; "-" counts as nothing.
    QTest::newRow("bare record: no lines")
        << R"({"id":"b2","city":"","district":"-","citySubdivision":"Kadıköy","fullAddress":"-","phone":"-",
              "email":"  "})"
        << bare;

    // The copy of bare leaves only the differences to be written out. The code is still expected
    // as "-", since this record has none either.
    BranchCardTexts passive = bare;
    passive.name = QStringLiteral("Depo");
    // The record says "passive" and the card reports "PASSIVE": the status is put in capitals
    // before its text and tone are chosen.
    passive.status = QStringLiteral("PASSIVE");
    passive.statusText = QStringLiteral("Pasif");
    passive.statusTone = BranchStatusTone::Amber;
    passive.location = QStringLiteral("Moda");
    passive.contact = QStringLiteral("depo@ornek.com");
    QTest::newRow("passive in lower case, district only, e-mail only")
        << R"({"name":"Depo","status":"passive","district":"Moda","email":"depo@ornek.com"})" << passive;

    BranchCardTexts archived = bare;
    archived.status = QStringLiteral("ARCHIVED");
    archived.statusText = QStringLiteral("Arşivde");
    archived.statusTone = BranchStatusTone::Secondary;
    // With the city alone there is no " / " after it.
    archived.location = QStringLiteral("Ankara");
    QTest::newRow("archived, city only") << R"({"status":"ARCHIVED","city":"Ankara"})" << archived;

    // A status can have its own text and still no tone of its own: "SUSPENDED" reads "Askıda" but
    // keeps the default tone. The row also carries the text "true" for the head office, which must
    // leave the mark off.
    BranchCardTexts unknown = bare;
    unknown.status = QStringLiteral("SUSPENDED");
    unknown.statusText = QStringLiteral("Askıda");
    QTest::newRow("other status reads green") << R"({"status":"SUSPENDED","isHeadOffice":"true"})" << unknown;
}

// The fields are compared one by one, so a failure points at the line of the field that differs. A
// field added to BranchCardTexts needs its own comparison here, or it goes untested.
void TestBranchRules::cardTexts()
{
    QFETCH(QString, record);
    QFETCH(BranchCardTexts, expected);
    const BranchCardTexts texts = branchCardTexts(Json::parse(record.toStdString()));
    QCOMPARE(texts.name, expected.name);
    QCOMPARE(texts.code, expected.code);
    QCOMPARE(texts.status, expected.status);
    QCOMPARE(texts.statusText, expected.statusText);
    QCOMPARE(texts.statusTone, expected.statusTone);
    QCOMPARE(texts.headOffice, expected.headOffice);
    QCOMPARE(texts.location, expected.location);
    QCOMPARE(texts.address, expected.address);
    QCOMPARE(texts.contact, expected.contact);
}

void TestBranchRules::draftFrom_data()
{
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("record");
    QTest::addColumn<BranchDraft>("expected");

    // The initialiser goes by position: the fifth value is the country, the fifteenth the
    // head-office flag and the sixteenth the status. Adding or moving a member of BranchDraft
    // before the end shifts these values.
    QTest::newRow("new branch: Turkey, active, not head office")
        << false << QString() << BranchDraft{{}, {}, {}, {},    QStringLiteral("TR"),    {}, {}, {}, {}, {}, {},
                                             {}, {}, {}, false, QStringLiteral("ACTIVE")};

    BranchDraft kept;
    kept.code = QStringLiteral("KDK");
    kept.name = QStringLiteral("Kadıköy");
    kept.phone = QStringLiteral("0216");
    kept.email = QStringLiteral("k@o.com");
    // "DE" differs from the default on purpose: it proves that the record's countryCode wins and
    // "TR" only fills a gap.
    kept.country = QStringLiteral("DE");
    kept.city = QStringLiteral("İstanbul");
    kept.citySubdivision = QStringLiteral("Kadıköy");
    kept.district = QStringLiteral("Moda");
    kept.postalCode = QStringLiteral("34710");
    kept.street = QStringLiteral("Moda Cad.");
    kept.buildingName = QStringLiteral("Han");
    kept.buildingNumber = QStringLiteral("12");
    kept.doorNumber = QStringLiteral("4");
    kept.fullAddress = QStringLiteral("Moda Cad. 12/4");
    kept.isHeadOffice = true;
    kept.status = QStringLiteral("ARCHIVED");
    QTest::newRow("every key kept") << true << R"({"code":"KDK","name":"Kadıköy","phone":"0216","email":"k@o.com",
                                           "countryCode":"DE","city":"İstanbul","citySubdivision":"Kadıköy",
                                           "district":"Moda","postalCode":"34710","street":"Moda Cad.",
                                           "buildingName":"Han","buildingNumber":"12","doorNumber":"4",
                                           "fullAddress":"Moda Cad. 12/4","isHeadOffice":true,
                                           "status":"ARCHIVED"})"
                                    << kept;

    // An empty countryCode counts as missing and becomes "TR", "passive" becomes "PASSIVE", and
    // the text "true" does not tick the head office.
    BranchDraft lower;
    lower.code = QStringLiteral("S1");
    lower.country = QStringLiteral("TR");
    lower.status = QStringLiteral("PASSIVE");
    QTest::newRow("no country: TR; passive in lower case")
        << true << R"({"code":"S1","countryCode":"","status":"passive","isHeadOffice":"true"})" << lower;

    // A null status is treated like a missing one. The fields not set here stay at their defaults,
    // so a record with nothing in it starts almost like a new branch.
    BranchDraft noStatus;
    noStatus.country = QStringLiteral("TR");
    QTest::newRow("no status: active") << true << R"({"status":null})" << noStatus;
}

void TestBranchRules::draftFrom()
{
    QFETCH(bool, hasRecord);
    QFETCH(QString, record);
    QFETCH(BranchDraft, expected);
    // The flag keeps "no record" apart from a record without keys. The text is parsed only when
    // the flag is set, as the row for a new branch has no JSON to parse.
    const std::optional<Json> source = hasRecord ? std::optional<Json>(Json::parse(record.toStdString()))
                                                 : std::nullopt;
    QCOMPARE(branchDraftFrom(source), expected);
}

void TestBranchRules::draftProblem_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("field"); // the input the refusal is about
    // The -1 is a filler: draftProblem() reads the field only for a refused draft.
    QTest::newRow("both given") << QStringLiteral("M") << QStringLiteral("Merkez") << false << -1;
    QTest::newRow("blank code") << QStringLiteral("   ") << QStringLiteral("Merkez") << true << int(BranchField::Code);
    QTest::newRow("blank name") << QStringLiteral("M") << QStringLiteral("\t ") << true << int(BranchField::Name);
    // When both inputs are blank the refusal names the code, so the code has to be checked before
    // the name.
    QTest::newRow("both empty: the code") << QString() << QString() << true << int(BranchField::Code);
}

void TestBranchRules::draftProblem()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(int, field);
    BranchDraft draft = branchDraftFrom(std::nullopt);
    draft.code = code;
    draft.name = name;
    const std::optional<BranchRefusal> refusal = branchDraftProblem(draft);
    // The conversion keeps an empty optional empty and leaves just the title and the message to
    // compare. The input concerned is read from refusal, which still has it.
    const std::optional<FormWarning> problem = refusal;
    QCOMPARE(problem.has_value(), refused);
    if (refused) {
        // Both blank inputs share one text, so only the field tells which of them stopped the
        // save. The dereference relies on the check of has_value() just before.
        QCOMPARE(*problem,
                 (FormWarning{QStringLiteral("Eksik Bilgi"), QStringLiteral("Şube kodu ve şube adı zorunludur.")}));
        QCOMPARE(int(refusal->field), field);
    }
}

void TestBranchRules::body_data()
{
    QTest::addColumn<BranchDraft>("draft");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QString>("expected");

    // Empty address parts are sent as null, not left out. These nine keys stand between
    // countryCode and status, and their order here must match the order in which the body is
    // built.
    const QString nulls = QStringLiteral(R"("city":null,"citySubdivision":null,"district":null,"postalCode":null,)"
                                         R"("street":null,"buildingName":null,"buildingNumber":null,)"
                                         R"("doorNumber":null,"fullAddress":null,)");

    // allBranches is false in this row and the head-office key is still expected: a new branch
    // sends it whatever the user's scope.
    BranchDraft typed = namedDraft();
    typed.code = QStringLiteral("  merkez ");
    typed.name = QStringLiteral(" Merkez Şube ");
    typed.country = QStringLiteral(" tr ");
    typed.isHeadOffice = true;
    QTest::newRow("create: code trimmed and in capitals, country in capitals")
        << typed << true << false
        << QStringLiteral(R"({"code":"MERKEZ","name":"Merkez Şube","isHeadOffice":true,"phone":null,)"
                          R"("email":null,"countryCode":"TR",)")
               + nulls + QStringLiteral(R"("status":"ACTIVE"})");

    // "izmir" must become "IZMIR". Capitals by Turkish rules would give "İZMİR", a different code,
    // so the conversion must not follow the language of the user.
    BranchDraft dotted = namedDraft();
    dotted.code = QStringLiteral("izmir");
    // The default "TR" belongs to the start of the form. A country the user has emptied is sent as
    // null and is not filled in again.
    dotted.country = QString();
    QTest::newRow("dotted i becomes plain I; empty country is null")
        << dotted << true << true
        << QStringLiteral(R"({"code":"IZMIR","name":"Merkez Şube","isHeadOffice":false,"phone":null,)"
                          R"("email":null,"countryCode":null,)")
               + nulls + QStringLiteral(R"("status":"ACTIVE"})");

    BranchDraft edited = namedDraft();
    edited.phone = QStringLiteral(" +90 216 ");
    edited.email = QStringLiteral("  ");
    edited.city = QStringLiteral(" İstanbul ");
    // Only the ends are trimmed. The line break inside the address stays, and the dump writes it
    // as the two characters \n, which the raw string below holds literally.
    edited.fullAddress = QStringLiteral(" Moda\nKadıköy ");
    edited.status = QStringLiteral("PASSIVE");
    edited.isHeadOffice = true;
    // Both edit rows share this tail, so they can differ only in the head-office key between name
    // and phone.
    const QString editedTail =
        QStringLiteral(R"("phone":"+90 216","email":null,"countryCode":"TR","city":"İstanbul",)"
                       R"("citySubdivision":null,"district":null,"postalCode":null,"street":null,)"
                       R"("buildingName":null,"buildingNumber":null,"doorNumber":null,)"
                       R"("fullAddress":"Moda\nKadıköy","status":"PASSIVE"})");
    // The draft has the flag set, yet the key must be absent. Sending it, even as false, would be
    // a change this user has no scope for.
    QTest::newRow("edit by a limited user: no head-office key")
        << edited << false << false << QStringLiteral(R"({"code":"MERKEZ","name":"Merkez Şube",)") + editedTail;
    QTest::newRow("edit by a user of every branch: head-office key sent")
        << edited << false << true
        << QStringLiteral(R"({"code":"MERKEZ","name":"Merkez Şube","isHeadOffice":true,)") + editedTail;
}

void TestBranchRules::body()
{
    QFETCH(BranchDraft, draft);
    QFETCH(bool, creating);
    QFETCH(bool, allBranches);
    QFETCH(QString, expected);
    QCOMPARE(dumped(branchRequestBody(draft, creating, allBranches)), expected);
}

// The id is passed on as it stands, with the "offline:" prefix of a local record kept. A missing
// or blank id gives "-", so callers have to compare with that and not with an empty string.
void TestBranchRules::recordId_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("id");
    QTest::newRow("server id") << R"({"id":"b1"})" << QStringLiteral("b1");
    QTest::newRow("local id") << R"({"id":"offline:m1"})" << QStringLiteral("offline:m1");
    QTest::newRow("missing id") << R"({"name":"x"})" << QStringLiteral("-");
    QTest::newRow("blank id") << R"({"id":"  "})" << QStringLiteral("-");
}

void TestBranchRules::recordId()
{
    QFETCH(QString, record);
    QFETCH(QString, id);
    QCOMPARE(branchRecordId(Json::parse(record.toStdString())), id);
}

KORVANE_TEST_GUILESS_MAIN(TestBranchRules)

} // namespace tst_branchrules
#include "tst_branchrules.moc"
