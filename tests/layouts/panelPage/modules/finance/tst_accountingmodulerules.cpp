// The accounting centre's decisions: chart access and cards, the account dialog's state and
// body, the manual journal's number reading, check order, body and offered accounts, and the
// journal card, detail and reversal offer.
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_accountingmodulerules {

using namespace korvane;

namespace {

// Builds a Json value from literal text, so fixtures can hold numeric ids, nulls and flags written
// as text exactly as a record would carry them.
Json parsed(const char *text) { return Json::parse(text); }

// Serialises to text so that a whole body is compared in one step. The comparison therefore also
// pins key order, the difference between null and an absent key, and number form: 0.0 does not
// match 0.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// Takes amounts as typed text, not numbers, because reading "150,25" or "1,234.50" is part of what
// the journal tests check.
ManualJournalLineInput line(const char *accountId, const char *debit, const char *credit, const char *description = "")
{
    ManualJournalLineInput input;
    // Passing nullptr leaves accountId as default-constructed, meaning no account was picked.
    // Passing "  " stores a blank text instead. journalCheckOrder_data uses both forms and expects
    // the same warning for them.
    if (accountId)
        input.accountId = QString::fromUtf8(accountId);
    input.debit = QString::fromUtf8(debit);
    input.credit = QString::fromUtf8(credit);
    input.description = QString::fromUtf8(description);
    return input;
}

// Baseline that passes the check; the journal tests copy it and then change just the fields they
// are about. Keep it valid, or those cases would fail for a reason other than the one in their row
// name.
ManualJournalInput balancedJournal()
{
    ManualJournalInput input;
    // Day and month without leading zeros: journalBody expects this to go out as 2026-03-05.
    input.entryDate = QStringLiteral("5.3.2026");
    // The surrounding spaces are deliberate input for journalBody, which expects "Kira tahakkuku"
    // without them.
    input.description = QStringLiteral("  Kira tahakkuku ");
    // 100 debit against 100 credit. The descriptions differ on purpose: the padded one must be
    // trimmed to "Kira", the one made of spaces must become null in the body.
    input.lines = {line("a1", "100", "0", "  Kira "), line("a2", "0", "100", "   ")};
    return input;
}

QStringList choiceLabels(const std::vector<FormChoice> &choices)
{
    QStringList labels;
    // Walks the choices in their given order, so a reordered list fails the comparison too.
    for (const FormChoice &choice : choices)
        labels.append(choice.label + u'=' + choice.value.value_or(QStringLiteral("<none>")));
    return labels;
}

} // namespace

} // namespace tst_accountingmodulerules
// Lets ManualJournalInput travel through a QTest column, which stores its cells by meta type. The
// macro specialises a Qt template and has to stand at global scope, hence the namespace closed
// just above and reopened just below. It must also come before addColumn<ManualJournalInput> is
// used.
Q_DECLARE_METATYPE(tst_accountingmodulerules::ManualJournalInput)
namespace tst_accountingmodulerules {

// QTest runs the private slots as tests and pairs them by name: x_data() fills a table first, then
// x() runs once per row. Renaming one half of a pair breaks the link. Because the Q_OBJECT class
// is defined in a .cpp file, the generated .moc has to be included after it, at the end of the
// file.
class TestAccountingModuleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chartAccess_data();
    void chartAccess();
    void accountCard_data();
    void accountCard();
    void accountFormFromRecord_data();
    void accountFormFromRecord();
    void accountFormProblem_data();
    void accountFormProblem();
    void accountBodyKeys();
    void accountBodyKeepsUnloadedParent();
    void parentChoices_data();
    void parentChoices();
    void journalCheckOrder_data();
    void journalCheckOrder();
    void journalBalance_data();
    void journalBalance();
    void journalBody();
    void journalAccountChoices();
    void journalBranchChoices();
    void journalDateText();
    void reversalOffered_data();
    void reversalOffered();
    void recordOffers_data();
    void recordOffers();
    void journalCard_data();
    void journalCard();
    void journalDetail();
};

// The full truth table of the two inputs. Managing needs both the permission and access to all
// branches; the note appears just for someone who has the permission but is held back by the
// branch limit, so readers do not get it.
void TestAccountingModuleRules::chartAccess_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("note");

    QTest::newRow("manager of every branch") << true << true << true << false;
    QTest::newRow("manager limited to branches") << true << false << false << true;
    QTest::newRow("reader of every branch") << false << true << false << false;
    QTest::newRow("reader limited to branches") << false << false << false << false;
}

// QTEST compares a value with the current row's column of the given name, so the names here must
// match those in addColumn.
void TestAccountingModuleRules::chartAccess()
{
    QFETCH(bool, manage);
    QFETCH(bool, allBranches);
    const AccountingChartAccess access = accountingChartAccess(manage, allBranches);
    QTEST(access.canManage, "canManage");
    QTEST(access.showBranchNote, "note");
}

// Records are given as JSON text and parsed in accountCard(). The rows cover normal values, then
// the fallbacks for unknown, missing and wrongly typed ones.
void TestAccountingModuleRules::accountCard_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QString>("detail");

    QTest::newRow("active system account")
        << R"({"code":"100","name":"Kasa","status":"ACTIVE","isSystem":true,"accountType":"ASSET","normalBalance":"DEBIT"})"
        << "100 • Kasa"
        << "Aktif" << true << true << "Varlık • Normal bakiye: Borç • Manuel kayıt: Açık";
    QTest::newRow("passive, manual posting closed")
        << R"({"code":"600","name":"Satışlar","status":"PASSIVE","accountType":"REVENUE","normalBalance":"CREDIT","allowManualPosting":false})"
        << "600 • Satışlar"
        << "Pasif" << false << false << "Gelir • Normal bakiye: Alacak • Manuel kayıt: Kapalı";
    // A status that is present but unknown reads as passive, whereas a missing one reads as active
    // in the next row. The two fallbacks differ, so merging them would break one of these rows.
    QTest::newRow("unknown status reads passive")
        << R"({"code":"1","name":"A","status":"ARCHIVED","accountType":"EXPENSE","normalBalance":"DEBIT"})"
        << "1 • A"
        << "Pasif" << false << false << "Gider • Normal bakiye: Borç • Manuel kayıt: Açık";
    // The code is a JSON number here and still has to print as "120". Type and balance codes match
    // regardless of case: "asset" gives Varlık and "debit" gives Borç.
    QTest::newRow("no status reads active, lower-case type")
        << R"({"code":120,"name":"Alıcılar","accountType":"asset","normalBalance":"debit"})"
        << "120 • Alıcılar"
        << "Aktif" << true << false << "Varlık • Normal bakiye: Borç • Manuel kayıt: Açık";
    // Flags count as set or cleared just when they are real JSON booleans, and their defaults are
    // opposite: isSystem "true" as text stays off, allowManualPosting "false" as text stays open.
    // An unknown account type is shown as it came, and a null balance shows "-".
    QTest::newRow("texts that look like booleans do not count")
        << R"({"code":"2","name":"B","isSystem":"true","allowManualPosting":"false","accountType":"Nazım","normalBalance":null})"
        << "2 • B"
        << "Aktif" << true << false << "Nazım • Normal bakiye: - • Manuel kayıt: Açık";
    // An empty object must still give a complete card: "-" for absent texts, active, not a system
    // account, manual posting open.
    QTest::newRow("missing code, name and type")
        << R"({})"
        << "- • -"
        << "Aktif" << true << false << "- • Normal bakiye: - • Manuel kayıt: Açık";
}

void TestAccountingModuleRules::accountCard()
{
    QFETCH(QString, account);
    // toStdString() encodes as UTF-8, so the Turkish letters in the rows reach the parser
    // unchanged.
    const AccountingAccountCardTexts texts = accountingAccountCardTexts(Json::parse(account.toStdString()));
    QTEST(texts.title, "title");
    QTEST(texts.statusText, "status");
    QTEST(texts.active, "active");
    QTEST(texts.system, "system");
    QTEST(texts.detail, "detail");
}

void TestAccountingModuleRules::accountFormFromRecord_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("expected"); // code|name|type|balance|status|parent|manual

    // A JSON null in place of a record stands for a new account and yields the form's starting
    // values: blank code and name, ASSET, DEBIT, ACTIVE, no parent, manual posting on.
    QTest::newRow("new account defaults") << "null"
                                          << "||ASSET|DEBIT|ACTIVE|<none>|true";
    QTest::newRow("full record")
        << R"({"code":"120.01","name":"Yurt İçi Alıcılar","accountType":"ASSET","normalBalance":"DEBIT","status":"PASSIVE","parentId":"p1","allowManualPosting":false})"
        << "120.01|Yurt İçi Alıcılar|ASSET|DEBIT|PASSIVE|p1|false";
    // The form upper-cases type, balance and status, so a record stored as "revenue" and "credit"
    // gives the codes REVENUE and CREDIT.
    QTest::newRow("lower-case codes upper-cased")
        << R"({"code":"600","name":"Satış","accountType":"revenue","normalBalance":"credit","status":"active"})"
        << "600|Satış|REVENUE|CREDIT|ACTIVE|<none>|true";
    // Spaces, null and the empty string all count as missing. The result is the same as for a new
    // account; in particular an empty parentId becomes no parent, not a parent with an empty id.
    QTest::newRow("blank values fall back")
        << R"({"code":"  ","name":null,"accountType":" ","normalBalance":"","status":null,"parentId":""})"
        << "||ASSET|DEBIT|ACTIVE|<none>|true";
    // The numeric parentId 7 becomes the text "7". As on the card, the text "false" does not
    // switch manual posting off.
    QTest::newRow("numeric parent as text, manual posting only off for false")
        << R"({"code":"1","name":"x","parentId":7,"allowManualPosting":"false"})"
        << "1|x|ASSET|DEBIT|ACTIVE|7|true";
}

void TestAccountingModuleRules::accountFormFromRecord()
{
    QFETCH(QString, account);
    QFETCH(QString, expected);
    const AccountingAccountForm form = accountingAccountFormFrom(Json::parse(account.toStdString()));
    const QString actual = QStringList{form.code,
                                       form.name,
                                       form.accountType,
                                       form.normalBalance,
                                       form.status,
                                       form.parentId.value_or(QStringLiteral("<none>")),
                                       form.allowManualPosting ? QStringLiteral("true") : QStringLiteral("false")}
                               .join(u'|');
    QCOMPARE(actual, expected);
}

void TestAccountingModuleRules::accountFormProblem_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("refused");

    QTest::newRow("new with both") << "120"
                                   << "Alıcılar" << false << false;
    // Spaces do not satisfy a required field: "  " is treated like an empty code.
    QTest::newRow("new without code") << "  "
                                      << "Alıcılar" << false << true;
    QTest::newRow("new with a name of spaces") << "120"
                                               << "   " << false << true;
    // An edit passes without a code, which fits accountingAccountBody(): the body of a change does
    // not carry one. The name stays required, as the next row shows.
    QTest::newRow("edit needs no code") << ""
                                        << "Alıcılar" << true << false;
    QTest::newRow("edit with a name of spaces") << "120"
                                                << " " << true << true;
}

void TestAccountingModuleRules::accountFormProblem()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, editing);
    QFETCH(bool, refused);
    // Just code and name are set; the other fields keep the form's defaults, so a warning can come
    // from these two alone.
    AccountingAccountForm form;
    form.code = code;
    form.name = name;
    const std::optional<FormWarning> problem = accountingAccountFormProblem(form, editing);
    QCOMPARE(problem.has_value(), refused);
    // The same title and message serve for a missing code and a missing name. The inner
    // parentheses around FormWarning{...} are needed, since the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    if (problem)
        QCOMPARE(*problem,
                 (FormWarning{QStringLiteral("Eksik Bilgi"), QStringLiteral("Hesap kodu ve hesap adı zorunludur.")}));
}

// Checks both shapes of the account body from one form: the full one for a new account (editing
// false) and the reduced one for a change (editing true).
void TestAccountingModuleRules::accountBodyKeys()
{
    AccountingAccountForm form;
    // Code and name carry outer spaces that must be gone in the body.
    form.code = QStringLiteral(" 120.01 ");
    form.name = QStringLiteral(" Yurt İçi ");
    // Type, balance, status and the posting flag all differ from the form defaults, so a body that
    // ignored the form and sent defaults would fail. The parent is left unset and must go out as
    // an explicit null, not be dropped.
    form.accountType = QStringLiteral("LIABILITY");
    form.normalBalance = QStringLiteral("CREDIT");
    form.status = QStringLiteral("PASSIVE");
    form.allowManualPosting = false;
    QCOMPARE(dumped(accountingAccountBody(form, false)),
             QString::fromUtf8(
                 R"({"code":"120.01","name":"Yurt İçi","accountType":"LIABILITY","normalBalance":"CREDIT",)"
                 R"("parentId":null,"status":"PASSIVE","allowManualPosting":false,"metadata":{}})"));
    // A change never sends the code, the type or the balance.
    QCOMPARE(dumped(accountingAccountBody(form, true)),
             QString::fromUtf8(R"({"name":"Yurt İçi","parentId":null,"status":"PASSIVE","allowManualPosting":false})"));
}

void TestAccountingModuleRules::accountBodyKeepsUnloadedParent()
{
    // The parent is not among the loaded rows (a filtered chart): it stays sent, and offered.
    const Json account = parsed(R"({"id":"a9","code":"120.01","name":"Alt","parentId":"p-far"})");
    const AccountingAccountForm form = accountingAccountFormFrom(account);
    // The record has neither status nor posting flag, so ACTIVE and true come from the form's
    // fallbacks and are sent with the change. The parent id passes from record to form to body
    // without the chart being consulted.
    QCOMPARE(dumped(accountingAccountBody(form, true)),
             QStringLiteral(R"({"name":"Alt","parentId":"p-far","status":"ACTIVE","allowManualPosting":true})"));
}

// Expected lists for the fixed chart in parentChoices(), which holds accounts with ids 5 and 6
// plus two that cannot be chosen.
void TestAccountingModuleRules::parentChoices_data()
{
    QTest::addColumn<QByteArray>("edited"); // null: a new account
    QTest::addColumn<QStringList>("choices");

    // The no-parent choice comes first in all rows and has no value, which is how a user clears
    // the parent.
    const QString none = QStringLiteral("Üst hesap yok=<none>");
    const QString alicilar = QStringLiteral("120 • Alıcılar=5");
    const QString yurtIci = QStringLiteral("120.01 • Yurt İçi=6");
    // The chart has four rows but two are offered: 999 has no id and 998 has an empty one, so
    // neither could be stored as a parent.
    QTest::newRow("a new account: every account with an id")
        << QByteArray("null") << QStringList{none, alicilar, yurtIci};
    // The edited record's id is the text "5" while the chart holds the number 5. Account 120 must
    // still drop out, so ids are compared as text and not by JSON type.
    QTest::newRow("never its own parent") << QByteArray(R"({"id":"5","code":"120"})") << QStringList{none, yurtIci};
    // Parent 6 is already in the chart, so no extra entry is added for it; otherwise the same
    // account would be listed twice.
    QTest::newRow("a loaded parent is offered once")
        << QByteArray(R"({"id":"7","parentId":"6"})") << QStringList{none, alicilar, yurtIci};
    // An unloaded parent gets its own entry straight after the no-parent choice, ahead of the
    // chart's accounts. Its id is trimmed, so " p-far " becomes "p-far" in both label and value.
    QTest::newRow("a parent not loaded, by its id")
        << QByteArray(R"({"id":"7","parentId":" p-far "})")
        << QStringList{none, QStringLiteral("Listede olmayan hesap (p-far)=p-far"), alicilar, yurtIci};
    // A known code replaces the id in the label, but the value stays the id, because that is what
    // the body sends as parentId.
    QTest::newRow("a parent not loaded, by its code")
        << QByteArray(R"({"id":"7","parentId":"p-far","parentCode":"100.99"})")
        << QStringList{none, QStringLiteral("Listede olmayan hesap (100.99)=p-far"), alicilar, yurtIci};
    // The code may also sit inside a nested parent object; the result has the same form as with
    // parentCode.
    QTest::newRow("a parent not loaded, by the code of its map")
        << QByteArray(R"({"id":"7","parentId":"p-far","parent":{"id":"p-far","code":"100.98"}})")
        << QStringList{none, QStringLiteral("Listede olmayan hesap (100.98)=p-far"), alicilar, yurtIci};
}

void TestAccountingModuleRules::parentChoices()
{
    QFETCH(QByteArray, edited);
    QFETCH(QStringList, choices);
    // Deliberately uneven rows: a numeric id, a text id, no id and an empty id.
    const std::vector<Json> chart = {parsed(R"({"id":5,"code":"120","name":"Alıcılar"})"),
                                     parsed(R"({"id":"6","code":"120.01","name":"Yurt İçi"})"),
                                     parsed(R"({"code":"999","name":"Kimliksiz"})"),
                                     parsed(R"({"id":"","code":"998","name":"Boş"})")};
    // The edited text "null" parses to a JSON null, the same sign for a new account that
    // accountingAccountFormFrom() takes.
    QCOMPARE(choiceLabels(accountingParentChoices(chart, Json::parse(edited.toStdString()))), choices);
}

// Where a row breaks several rules at once, the expected title shows which check comes first. The
// column holds the title alone; journalCheckOrder() looks up the message.
void TestAccountingModuleRules::journalCheckOrder_data()
{
    QTest::addColumn<ManualJournalInput>("input");
    QTest::addColumn<QString>("title"); // "" when it passes

    ManualJournalInput input = balancedJournal();
    QTest::newRow("balanced passes") << input << "";

    input = balancedJournal();
    // This input has a blank description, a single line, no account and no amounts. The
    // description's title must win over the others.
    input.description = QStringLiteral("   ");
    input.lines = {line(nullptr, "0", "0")};
    QTest::newRow("description before everything") << input << "Açıklama Gerekli";

    input = balancedJournal();
    // One debit of 100 with nothing against it is unbalanced too, yet the line count is reported,
    // so that check comes before the totals.
    input.lines = {line("a1", "100", "0")};
    QTest::newRow("one line") << input << "Yevmiye Satırları";

    input = balancedJournal();
    input.lines = {line("a1", "100", "0"), line(nullptr, "0", "100")};
    QTest::newRow("second line without account") << input << "Muhasebe Hesabı";

    input = balancedJournal();
    // An account id made of spaces gives the same warning as an unset one in the case before it.
    input.lines = {line("a1", "100", "0"), line("  ", "0", "100")};
    QTest::newRow("blank account") << input << "Muhasebe Hesabı";

    input = balancedJournal();
    // Lines are checked one after another, each in full. Line one has an account but no amount,
    // line two has no account; checking all accounts first would report Muhasebe Hesabı instead.
    input.lines = {line("a1", "0", "0"), line(nullptr, "0", "100")};
    QTest::newRow("first line's amounts before second line's account") << input << "Borç / Alacak";

    input = balancedJournal();
    // The totals would also differ here, 50 against 150, but the rule of one side per line is
    // applied before the balance.
    input.lines = {line("a1", "50", "50"), line("a2", "0", "100")};
    QTest::newRow("both amounts on a line") << input << "Borç / Alacak";

    input = balancedJournal();
    // Mixes a comma and a dot in a way that is not accepted as a number. The row name must keep
    // ending in "refused": journalCheckOrder() uses that suffix to expect the number-reading
    // message instead of the general one with the same title.
    input.lines = {line("a1", "1,234.50", "0"), line("a2", "0", "100")};
    QTest::newRow("an amount that does not read is refused") << input << "Borç / Alacak";

    input = balancedJournal();
    input.lines = {line("a1", "100", "0"), line("a2", "0", "90")};
    QTest::newRow("totals differ") << input << "Yevmiye Dengede Değil";

    input = balancedJournal();
    // Comma and dot both work as the decimal mark here: 150,25 debit equals 100 + 50.25 credit.
    // More than two lines are allowed.
    input.lines = {line("a1", "150,25", "0"), line("a2", "0", "100"), line("a3", "0", "50.25")};
    QTest::newRow("three lines with a comma amount") << input << "";
}

void TestAccountingModuleRules::journalCheckOrder()
{
    QFETCH(ManualJournalInput, input);
    QFETCH(QString, title);
    // Reduces the problem to its warning, the part these rows compare.
    const std::optional<FormWarning> problem = [&]() -> std::optional<FormWarning> {
        if (const std::optional<ManualJournalProblem> found = manualJournalProblem(input))
            return found->warning;
        return std::nullopt;
    }();
    // A passing row has the title "", and QString treats a null text and an empty one as equal, so
    // no problem matches it. QCOMPARE leaves the function on a mismatch, so the later checks run
    // with the expected title confirmed.
    QCOMPARE(problem ? problem->title : QString(), title);
    // Fixed messages by title. Yevmiye Dengede Değil is absent because its message contains the
    // two totals; journalBalance() checks that text.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("Açıklama Gerekli"), QStringLiteral("Manuel yevmiye için açıklama zorunludur.")},
        {QStringLiteral("Yevmiye Satırları"), QStringLiteral("En az iki muhasebe satırı bulunmalıdır.")},
        {QStringLiteral("Muhasebe Hesabı"), QStringLiteral("Her satır için muhasebe hesabı seçmelisiniz.")},
        {QStringLiteral("Borç / Alacak"),
         QStringLiteral("Her satır yalnız borç veya yalnız alacak tutarı taşımalıdır.")},
    };
    // Rows ending in "refused" are left out, as they share the title Borç / Alacak but carry
    // another message.
    if (problem && texts.contains(title) && !QByteArray(QTest::currentDataTag()).endsWith("refused"))
        QCOMPARE(problem->message, texts.value(title));
    // The pointer access relies on the title check above: a refused row expects a title, so the
    // test would have ended there had no problem been found.
    if (QByteArray(QTest::currentDataTag()).endsWith("refused"))
        QCOMPARE(problem->message, panelTypedNumberRefusal());
}

// The debit is fixed at 100 and the rows vary the typed credit, which tests how the text is read
// and rounded as well as the comparison itself.
void TestAccountingModuleRules::journalBalance_data()
{
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("message"); // "" when balanced

    QTest::newRow("100 against 100.02") << "100.02"
                                        << QString::fromUtf8(
                                               "Borç (₺100,00) ve alacak (₺100,02) toplamları eşit olmalıdır.");
    // A dot followed by three digits groups thousands, so 100.005 reads as 100005. In "100.02" two
    // digits follow the dot and it is a decimal mark.
    QTest::newRow("100 against 100.005 is 100005")
        << "100.005" << QString::fromUtf8("Borç (₺100,00) ve alacak (₺100.005,00) toplamları eşit olmalıdır.");
    // Typed amounts go to the kuruş before they are added up: what is checked is what is sent.
    QTest::newRow("100 against 100,004 with a comma is 100,00") << "100,004"
                                                                << "";
    // The comma is a decimal mark even with three digits after it. The third digit then rounds:
    // 100,004 falls to 100,00 and balances, 100,005 rises to 100,01 and misses by one kuruş.
    QTest::newRow("100 against 100,005 with a comma is 100,01")
        << "100,005" << QString::fromUtf8("Borç (₺100,00) ve alacak (₺100,01) toplamları eşit olmalıdır.");
    QTest::newRow("100 against 99.98") << "99.98"
                                       << QString::fromUtf8(
                                              "Borç (₺100,00) ve alacak (₺99,98) toplamları eşit olmalıdır.");
    // With one digit after it, the dot in 1250.5 is a decimal mark; the message shows the amount
    // with grouping and two decimals, ₺1.250,50.
    QTest::newRow("large totals grouped")
        << "1250.5" << QString::fromUtf8("Borç (₺100,00) ve alacak (₺1.250,50) toplamları eşit olmalıdır.");
}

void TestAccountingModuleRules::journalBalance()
{
    QFETCH(QString, credit);
    QFETCH(QString, message);
    ManualJournalInput input = balancedJournal();
    // The temporary UTF-8 buffer lives until the end of this statement, and line() copies the text
    // before that, so the pointer is not kept past its lifetime.
    input.lines = {line("a1", "100", "0"), line("a2", "0", credit.toUtf8().constData())};
    const std::optional<ManualJournalProblem> problem = manualJournalProblem(input);
    QCOMPARE(problem ? problem->warning.message : QString(), message);
    if (problem)
        QCOMPARE(problem->warning.title, QStringLiteral("Yevmiye Dengede Değil"));
    // The separate balance function has to agree with the problem check in all rows: balanced
    // exactly when there is no message. Changing the rounding or tolerance in one of them alone
    // would show up here.
    QCOMPARE(manualJournalBalanced(manualJournalDebitTotal(input.lines), manualJournalCreditTotal(input.lines)),
             message.isEmpty());
}

// Traces one journal from typed text to the body, first with the defaults left in place, then with
// branch, category and date changed.
void TestAccountingModuleRules::journalBody()
{
    ManualJournalInput input = balancedJournal();
    // The same amount typed in both notations must leave as the number 150.25 on either side.
    input.lines[0].debit = QStringLiteral("150,25");
    input.lines[1].credit = QStringLiteral("150.25");
    // The unused side of a line is sent as 0.0, not left out. An unset branch and a blank line
    // description become null, and a category nobody chose becomes UNCLASSIFIED.
    QCOMPARE(dumped(manualJournalBody(input)),
             QString::fromUtf8(
                 R"({"branchId":null,"entryDate":"2026-03-05","description":"Kira tahakkuku",)"
                 R"("cashFlowCategory":"UNCLASSIFIED","lines":[)"
                 R"({"accountId":"a1","debitAmount":150.25,"creditAmount":0.0,"description":"Kira","metadata":{}},)"
                 R"({"accountId":"a2","debitAmount":0.0,"creditAmount":150.25,"description":null,"metadata":{}}],)"
                 R"("metadata":{}})"));

    // Reuses the same input, so the values below replace the defaults checked above; just the
    // three keys affected are compared again.
    input.branchId = QStringLiteral("b2");
    input.cashFlowCategory = QStringLiteral("FINANCING");
    input.entryDate = QStringLiteral("  ");
    const Json body = manualJournalBody(input);
    QCOMPARE(dumped(body["branchId"]), QStringLiteral(R"("b2")"));
    QCOMPARE(dumped(body["cashFlowCategory"]), QStringLiteral(R"("FINANCING")"));
    // The date is not required: a blank one goes out empty.
    QCOMPARE(dumped(body["entryDate"]), QStringLiteral(R"("")"));
}

// Accounts 100, 102 and 320 are offered, in chart order. A missing or blank status counts as
// active, and the text "false" does not close manual posting. Left out are the passive account,
// the one closed to manual posting, the one without an id, and a5: its lower-case "active" does
// not match here, unlike in the account form.
void TestAccountingModuleRules::journalAccountChoices()
{
    const std::vector<Json> chart = {
        parsed(R"({"id":"a1","code":"100","name":"Kasa","status":"ACTIVE"})"),
        parsed(R"({"id":"a2","code":"102","name":"Bankalar"})"),
        parsed(R"({"id":"a3","code":"103","name":"Pasif","status":"PASSIVE"})"),
        parsed(R"({"id":"a4","code":"600","name":"Satış","allowManualPosting":false})"),
        parsed(R"({"id":"a5","code":"120","name":"Küçük harf","status":"active"})"),
        parsed(R"({"code":"999","name":"Kimliksiz"})"),
        parsed(R"({"id":7,"code":"320","name":"Satıcılar","allowManualPosting":"false","status":" "})"),
    };
    // The numeric id 7 becomes the text value "7". The extra parentheses keep the commas of the
    // braced list from being read as macro argument separators.
    QCOMPARE(choiceLabels(manualJournalAccountChoices(chart)),
             (QStringList{QStringLiteral("100 • Kasa=a1"), QStringLiteral("102 • Bankalar=a2"),
                          QStringLiteral("320 • Satıcılar=7")}));
}

// A branch label is taken from branchName, then name, then code, skipping blanks: b1 shows Merkez
// and not M, branch 2 has a blank branchName and shows Depo Şube, b3 has just a code. The branch
// without an id is dropped.
void TestAccountingModuleRules::journalBranchChoices()
{
    const std::vector<Json> branches = {parsed(R"({"id":"b1","branchName":"Merkez","name":"M"})"),
                                        parsed(R"({"id":2,"branchName":" ","name":"Depo Şube"})"),
                                        parsed(R"({"id":"b3","code":"IST"})"), parsed(R"({"name":"Kimliksiz"})")};
    // The company-wide choice leads the list without a value; an unset branch is what
    // manualJournalBody() sends as null.
    QCOMPARE(choiceLabels(manualJournalBranchChoices(branches)),
             (QStringList{QStringLiteral("Firma Geneli / Şube Seçmeden=<none>"), QStringLiteral("Merkez=b1"),
                          QStringLiteral("Depo Şube=2"), QStringLiteral("IST=b3")}));
    // The fixed category list starts with UNCLASSIFIED, the same code the body carries when no
    // category was set.
    QCOMPARE(choiceLabels(manualJournalCashFlowChoices()),
             (QStringList{QStringLiteral("Sınıflandırılmamış=UNCLASSIFIED"),
                          QStringLiteral("İşletme Faaliyeti=OPERATING"), QStringLiteral("Yatırım Faaliyeti=INVESTING"),
                          QStringLiteral("Finansman Faaliyeti=FINANCING")}));
}

// Day and month are padded to two digits, so 5 March gives 05.03.2026. The input side is looser:
// balancedJournal() writes 5.3.2026 and is still read.
void TestAccountingModuleRules::journalDateText()
{
    QCOMPARE(manualJournalDateText(QDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
    QCOMPARE(manualJournalDateText(QDate(2025, 12, 31)), QStringLiteral("31.12.2025"));
}

// A reversal is expected for a manual journal that counts as posted, has a usable id and is viewed
// with the manage permission.
void TestAccountingModuleRules::reversalOffered_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("offered");

    QTest::newRow("posted manual entry") << R"({"id":"j1","sourceType":"MANUAL_JOURNAL","status":"POSTED"})" << true
                                         << true;
    // A missing or blank status counts as posted, the same reading the journal card uses.
    QTest::newRow("manual entry without status") << R"({"id":"j1","sourceType":"MANUAL_JOURNAL"})" << true << true;
    QTest::newRow("manual entry with blank status")
        << R"({"id":"j1","sourceType":"MANUAL_JOURNAL","status":"  "})" << true << true;
    QTest::newRow("lower-case codes") << R"({"id":"j1","sourceType":"manual_journal","status":"posted"})" << true
                                      << true;
    // Without an id there is no record to send a reversal for, so the offer is withheld even
    // though source and status fit.
    QTest::newRow("posted manual entry without an id")
        << R"({"sourceType":"MANUAL_JOURNAL","status":"POSTED"})" << true << false;
    QTest::newRow("posted manual entry with a blank id")
        << R"({"id":" ","sourceType":"MANUAL_JOURNAL","status":"POSTED"})" << true << false;
    QTest::newRow("reversed manual entry") << R"({"sourceType":"MANUAL_JOURNAL","status":"REVERSED"})" << true << false;
    QTest::newRow("a reversal entry") << R"({"sourceType":"MANUAL_JOURNAL_REVERSAL","status":"POSTED"})" << true
                                      << false;
    QTest::newRow("an invoice's entry") << R"({"sourceType":"SALES_INVOICE","status":"POSTED"})" << true << false;
    QTest::newRow("no source") << R"({"status":"POSTED"})" << true << false;
    QTest::newRow("without accounting.manage")
        << R"({"sourceType":"MANUAL_JOURNAL","status":"POSTED"})" << false << false;
}

void TestAccountingModuleRules::reversalOffered()
{
    QFETCH(QString, entry);
    QFETCH(bool, manage);
    QTEST(journalReversalOffered(Json::parse(entry.toStdString()), manage), "offered");
}

// The card's edit and detail buttons: only a record with an id can be addressed.
void TestAccountingModuleRules::recordOffers_data()
{
    // Selects the function under test: "edit" leads to the account rule, the other rows to the
    // journal rule. One table can then cover the same id cases for both.
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("offered");

    QTest::newRow("account edit") << "edit"
                                  << R"({"id":"a1","code":"100"})" << true << true;
    // A numeric id is as good as a text one; missing, blank and null ids in the rows below are
    // not.
    QTest::newRow("account edit, numeric id") << "edit"
                                              << R"({"id":12,"code":"100"})" << true << true;
    QTest::newRow("account edit, reader") << "edit"
                                          << R"({"id":"a1","code":"100"})" << false << false;
    QTest::newRow("account edit, no id") << "edit"
                                         << R"({"code":"100"})" << true << false;
    QTest::newRow("account edit, blank id") << "edit"
                                            << R"({"id":"  ","code":"100"})" << true << false;
    QTest::newRow("account edit, null id") << "edit"
                                           << R"({"id":null,"code":"100"})" << true << false;
    // The detail rows set manage to false and the first one is still offered: viewing an entry
    // depends on its id and not on the permission.
    QTest::newRow("journal detail") << "detail"
                                    << R"({"id":"j1"})" << false << true;
    QTest::newRow("journal detail, no id") << "detail"
                                           << R"({"entryNo":"7"})" << false << false;
    QTest::newRow("journal detail, blank id") << "detail"
                                              << R"({"id":""})" << false << false;
}

void TestAccountingModuleRules::recordOffers()
{
    QFETCH(QString, offer);
    QFETCH(QString, record);
    QFETCH(bool, manage);
    const Json parsedRecord = Json::parse(record.toStdString());
    // journalDetailOffered() takes no permission argument, so the manage column has no effect on
    // detail rows.
    const bool offered = offer == u"edit" ? accountingAccountEditOffered(parsedRecord, manage)
                                          : journalDetailOffered(parsedRecord);
    QTEST(offered, "offered");
}

void TestAccountingModuleRules::journalCard_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected"); // title|status|posted|dateSource|description|debit|credit

    // The time part of the timestamp is dropped from the date. One total is a number and the other
    // a text, and both must print as ₺1.250,50.
    QTest::newRow("posted manual entry")
        << R"({"entryNo":"YEV-12","entryDate":"2026-03-05T00:00:00.000Z","status":"POSTED","sourceType":"MANUAL_JOURNAL","description":"Kira","debitTotal":1250.5,"creditTotal":"1250.50"})"
        << "Yevmiye No: YEV-12|İşlendi|true|05.03.2026 • Manuel Yevmiye|Kira|Borç: ₺1.250,50|Alacak: ₺1.250,50";
    // The source matches regardless of case, so "invoice" reads Satış Faturası, and a missing
    // description shows "-".
    QTest::newRow("no status reads posted")
        << R"({"entryNo":7,"entryDate":"2026-01-02","sourceType":"invoice","debitTotal":10,"creditTotal":10})"
        << "Yevmiye No: 7|İşlendi|true|02.01.2026 • Satış Faturası|-|Borç: ₺10,00|Alacak: ₺10,00";
    // Missing totals print "-" and not a zero amount, so an absent figure is not mistaken for a
    // real one. An unknown source is still shown, upper-cased, rather than hidden.
    QTest::newRow("reversed entry, unknown source upper-cased")
        << R"({"entryNo":" ","status":"reversed","sourceType":"bank_import","description":"  "})"
        << "Yevmiye No: -|Geri Alındı|false|- • BANK_IMPORT|-|Borç: -|Alacak: -";
}

void TestAccountingModuleRules::journalCard()
{
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    const JournalCardTexts texts = journalCardTexts(Json::parse(entry.toStdString()));
    // Joins the seven texts in the order given beside the expected column; adding a field means
    // changing both places and the rows.
    QCOMPARE(QStringList({texts.title, texts.statusText,
                          texts.posted ? QStringLiteral("true") : QStringLiteral("false"), texts.dateSource,
                          texts.description, texts.debitText, texts.creditText})
                 .join(u'|'),
             expected);
}

void TestAccountingModuleRules::journalDetail()
{
    // The totals of 999 do not match the lines' 60 and 40 on purpose, and a plain text sits
    // between the two real lines to check that it is skipped.
    const Json entry = parsed(R"({"entryNo":"YEV-3","entryDate":"2026-03-05","sourceType":"MANUAL_JOURNAL",
        "description":"Düzeltme","debitTotal":999,"creditTotal":999,
        "lines":[{"accountCode":"100","accountName":"Kasa","description":"  ","debitAmount":60,"creditAmount":0},
                 "not a line",
                 {"accountCode":"600","accountName":"Satış","description":"Peşin","debitAmount":0,"creditAmount":"40"}]})");
    const JournalDetailTexts texts = journalDetailTexts(entry);
    QCOMPARE(texts.title, QStringLiteral("Yevmiye YEV-3"));
    // The detail shows "-" for a missing status where the card assumes posted.
    QCOMPARE(texts.summary, QStringLiteral("05.03.2026 • Manuel Yevmiye • -"));
    QCOMPARE(texts.description, QStringLiteral("Düzeltme"));
    // Must stay ahead of the indexed reads: QCOMPARE ends the test on a mismatch, so lines[0] and
    // lines[1] are not touched when the count is wrong.
    QCOMPARE(texts.lines.size(), std::size_t(2));
    QCOMPARE(texts.lines[0].account, QStringLiteral("100 • Kasa"));
    // A blank line description becomes empty here, while the card shows "-" for a blank entry
    // description.
    QCOMPARE(texts.lines[0].description, QString());
    QCOMPARE(texts.lines[0].debit, QStringLiteral("₺60,00"));
    QCOMPARE(texts.lines[1].description, QStringLiteral("Peşin"));
    // The credit arrives as the text "40" and is formatted like a number.
    QCOMPARE(texts.lines[1].credit, QStringLiteral("₺40,00"));
    // The entry's own totals, not the sum of its lines.
    QCOMPARE(texts.debitTotal, QStringLiteral("Toplam Borç: ₺999,00"));
    QCOMPARE(texts.creditTotal, QStringLiteral("Toplam Alacak: ₺999,00"));
}

KORVANE_TEST_GUILESS_MAIN(TestAccountingModuleRules)

} // namespace tst_accountingmodulerules
#include "tst_accountingmodulerules.moc"
