// The current accounts screen's decisions: a row's texts, the filters and the query they give,
// what a user may do with a row, and the create and edit dialogs' start values, checks and bodies.
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_currentaccountsrules {

using namespace korvane;

namespace {

// Takes a plain C string, so a raw literal can be handed over as it stands; the data-driven tests
// parse a QByteArray from their row instead.
Json row(const char *text) { return Json::parse(text); }

// Comparing the dumped text checks more than the values: the order of the keys counts too, and so
// does the difference between a null and a key left out. entityRef() and bodies() rely on both.
QString dump(const Json &value) { return QString::fromStdString(value.dump()); }

// Sets just the code, the name and the type; the other fields keep the defaults of AccountForm.
// The blanks in the arguments are kept, because problems() and bodies() pass them in to see them
// trimmed later.
AccountForm form(const QString &code, const QString &name, const QString &type = QStringLiteral("CUSTOMER"))
{
    AccountForm f;
    f.code = code;
    f.name = name;
    f.accountType = type;
    return f;
}

} // namespace

// Qt Test calls each private slot as a test. Where a slot has a partner ending in _data, that
// partner runs first to build a table and the test then runs once per row. QFETCH finds a cell by
// column name, and its type must be the one given to addColumn. A new slot therefore needs its
// pair named exactly, or the rows never reach it.
class TestCurrentAccountsRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void balanceText_data();
    void balanceText();
    void rowTexts_data();
    void rowTexts();
    void sortChoices();
    void filterQuery_data();
    void filterQuery();
    void emptyTexts_data();
    void emptyTexts();
    void filterRow();
    void moreFiltersText_data();
    void moreFiltersText();
    void rowAccess_data();
    void rowAccess();
    void entityRef();
    void editStartValues_data();
    void editStartValues();
    void typeChoices_data();
    void typeChoices();
    void signature_data();
    void signature();
    void problems_data();
    void problems();
    void bodies();
};

void TestCurrentAccountsRules::balanceText_data()
{
    // The account stays JSON text in the table and is parsed in the test, so a row can state a key
    // that is absent, null, a text or a number.
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("expected");
    // With no side given, the sign picks it and the amount is shown without the sign: -250 becomes
    // ₺250,00 with Borç.
    QTest::newRow("negative, no side") << QByteArray(R"({"balance":-250})") << QStringLiteral("₺250,00 • Borç");
    QTest::newRow("zero, no side") << QByteArray(R"({"balance":0})") << QStringLiteral("₺0,00 • Kapalı");
    // No balance at all gives a dash, not ₺0,00 • Kapalı, so an unknown balance is not shown as a
    // settled one. A null is treated the same way in the next row.
    QTest::newRow("missing") << QByteArray(R"({"id":"a1"})") << QStringLiteral("—");
    QTest::newRow("null") << QByteArray(R"({"balance":null})") << QStringLiteral("—");
    // The balance may come as text with a decimal comma: "1234,5" is read as 1234.5 and written
    // with a dot for thousands and two decimals, ₺1.234,50.
    QTest::newRow("positive, no side") << QByteArray(R"({"balance":"1234,5"})") << QStringLiteral("₺1.234,50 • Alacak");
    // By its sign alone -10 would read Borç. RECEIVABLE turns it into Alacak, and the amount still
    // loses its minus.
    QTest::newRow("the side given wins over the sign")
        << QByteArray(R"({"balance":-10,"balanceSide":"RECEIVABLE"})") << QStringLiteral("₺10,00 • Alacak");
    // A side that is given but not known does not fall back to the sign: 10 alone would read
    // Alacak, yet ODD gives Kapalı. The amount is kept.
    QTest::newRow("unknown side reads closed")
        << QByteArray(R"({"balance":10,"balanceSide":"ODD"})") << QStringLiteral("₺10,00 • Kapalı");
    // The currency code is matched in small letters too. Only the symbol changes; the decimal
    // comma stays, so -99.5 reads $99,50. Rows without a code use ₺.
    QTest::newRow("row currency") << QByteArray(R"({"balance":-99.5,"currencyCode":"usd"})")
                                  << QStringLiteral("$99,50 • Borç");
    // Unlike a missing or null balance, a text that is no number does not give the dash: it is
    // taken as 0, which has no side and so reads Kapalı.
    QTest::newRow("unreadable counts as zero")
        << QByteArray(R"({"balance":"abc"})") << QStringLiteral("₺0,00 • Kapalı");
}

void TestCurrentAccountsRules::balanceText()
{
    QFETCH(QByteArray, account);
    QFETCH(QString, expected);
    QCOMPARE(accountBalanceText(Json::parse(account.toStdString())), expected);
}

void TestCurrentAccountsRules::rowTexts_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QStringList>("expected"); // title, code, type, identifier, phone, status
    // The adjacent raw literals join into one JSON text, so the comma that ends the first piece
    // has to stay.
    QTest::newRow("main keys") << QByteArray(R"({"accountName":"Ada Ltd","accountCode":"C-1","accountType":"SUPPLIER",)"
                                             R"("identifierNumber":"111","telephone":"0212","status":"PASSIVE"})")
                               << QStringList{"Ada Ltd", "C-1", "Tedarikçi", "111", "0212", "Pasif"};
    // Each text takes the first key that holds something. The title skips the blank accountName
    // and the empty name and ends at shortName; the identifier skips an empty text and a null
    // before identityNumber gives 123. The type "both" is matched in small letters.
    QTest::newRow("other keys, blanks skipped")
        << QByteArray(R"({"accountName":" ","name":"","shortName":"Ada","code":"K9","type":"both",)"
                      R"("identifierNumber":"","taxNumber":null,"identityNumber":"123","phone":"0555"})")
        << QStringList{"Ada", "K9", "Müşteri + Tedarikçi", "123", "0555", "Aktif"};
    // An empty account still gives six texts. The placeholder is a short "-", not the long dash of
    // the balance, and a missing status reads Aktif.
    QTest::newRow("nothing known") << QByteArray(R"({})") << QStringList{"-", "-", "-", "-", "-", "Aktif"};
}

void TestCurrentAccountsRules::rowTexts()
{
    QFETCH(QByteArray, account);
    QFETCH(QStringList, expected);
    const Json r = Json::parse(account.toStdString());
    // The texts stand in the order named beside the "expected" column; a text added here needs its
    // place in every row there. The outer parentheses keep the commas inside the braces from
    // splitting the QCOMPARE macro's arguments.
    QCOMPARE((QStringList{accountTitle(r), accountCodeText(r), accountTypeText(r), accountIdentifierText(r),
                          accountPhoneText(r), accountStatusText(r)}),
             expected);
}

void TestCurrentAccountsRules::sortChoices()
{
    // Reduces the choices to their values, so one comparison checks both which orders are offered
    // and in what sequence.
    const auto values = [](const std::vector<AccountChoice> &choices) {
        QStringList list;
        for (const AccountChoice &c : choices)
            list.append(c.value);
        return list;
    };
    // Without the flag the balance orders are not offered. filterQuery_data() covers the other
    // half: a balance order that is still set is not sent either.
    QCOMPARE(values(accountSortChoices(false)),
             (QStringList{"accountName:asc", "accountName:desc", "createdAt:desc", "createdAt:asc"}));
    // With the flag the two balance orders come after the same four, so the earlier choices keep
    // their places.
    QCOMPARE(values(accountSortChoices(true)), (QStringList{"accountName:asc", "accountName:desc", "createdAt:desc",
                                                            "createdAt:asc", "balance:desc", "balance:asc"}));
    // The last value is balance:asc, so its label has to say low to high; this ties the wording to
    // the direction.
    QCOMPARE(accountSortChoices(true).back().label, QStringLiteral("Bakiye düşük → yüksek"));
}

void TestCurrentAccountsRules::filterQuery_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<QString>("sortBy");
    QTest::addColumn<QString>("sortDir");
    // The sort is one text, split at the colon into a field and a direction: accountName:asc gives
    // sortBy accountName and sortDir asc.
    QTest::newRow("name order") << QStringLiteral("accountName:asc") << false << QStringLiteral("accountName")
                                << QStringLiteral("asc");
    QTest::newRow("newest") << QStringLiteral("createdAt:desc") << false << QStringLiteral("createdAt")
                            << QStringLiteral("desc");
    QTest::newRow("balance with the right")
        << QStringLiteral("balance:desc") << true << QStringLiteral("balance") << QStringLiteral("desc");
    // A balance order without the ledger right is replaced as a whole. Its direction goes too:
    // balance:desc becomes accountName with asc, not accountName with desc.
    QTest::newRow("balance without the right is the name order")
        << QStringLiteral("balance:desc") << false << QStringLiteral("accountName") << QStringLiteral("asc");
    // With no colon the whole text is the field, and the direction falls back to asc.
    QTest::newRow("no direction is ascending")
        << QStringLiteral("createdAt") << false << QStringLiteral("createdAt") << QStringLiteral("asc");
    // An empty sort gives the name order even when the ledger right is there.
    QTest::newRow("nothing chosen") << QString() << true << QStringLiteral("accountName") << QStringLiteral("asc");
}

void TestCurrentAccountsRules::filterQuery()
{
    QFETCH(QString, sort);
    QFETCH(bool, ledger);
    QFETCH(QString, sortBy);
    QFETCH(QString, sortDir);
    AccountFilters filters;
    // The search, the type and the status are the same in each row. They must reach the query
    // unchanged whatever happens to the sort.
    filters.search = QStringLiteral("  ada ");
    filters.type = QStringLiteral("SUPPLIER");
    filters.status = QStringLiteral("ACTIVE");
    filters.sort = sort;
    const WorkspaceCore::AccountQuery query = accountFilterQuery(filters, ledger);
    QCOMPARE(query.sortBy, sortBy);
    QCOMPARE(query.sortDir, sortDir);
    // The text goes as typed: the controller trims it.
    QCOMPARE(query.q, QStringLiteral("  ada "));
    QCOMPARE(query.accountType, QStringLiteral("SUPPLIER"));
    QCOMPARE(query.status, QStringLiteral("ACTIVE"));
}

void TestCurrentAccountsRules::emptyTexts_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    // A search of blanks does not count as a filter, so the title says that there are no accounts
    // rather than that none match.
    QTest::newRow("nothing set") << QStringLiteral("  ") << QString() << QString()
                                 << QStringLiteral("Cari kartı bulunamadı");
    QTest::newRow("search text") << QStringLiteral("x") << QString() << QString()
                                 << QStringLiteral("Filtreye uygun cari bulunamadı");
    // The function is given nothing but the filters, so a chosen type alone is enough for the
    // title about the filter, whether or not a query has been made with it.
    QTest::newRow("type chosen, not applied")
        << QString() << QStringLiteral("BOTH") << QString() << QStringLiteral("Filtreye uygun cari bulunamadı");
    QTest::newRow("status chosen") << QString() << QString() << QStringLiteral("ARCHIVED")
                                   << QStringLiteral("Filtreye uygun cari bulunamadı");
}

void TestCurrentAccountsRules::emptyTexts()
{
    QFETCH(QString, search);
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, title);
    AccountFilters filters;
    filters.search = search;
    filters.type = type;
    filters.status = status;
    QCOMPARE(accountListEmptyTexts(filters).title, title);
}

// Checks both sides of the limit: 1180 already fits in one row and 1179 does not, so the
// comparison includes the limit itself.
void TestCurrentAccountsRules::filterRow()
{
    QVERIFY(!accountFiltersInOneRow(1179));
    QVERIFY(accountFiltersInOneRow(1180));
}

void TestCurrentAccountsRules::moreFiltersText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("text");
    // Plain literals are stored as QString by Qt Test, so they match the QString columns. With no
    // choice made the text has no count, not "(0)"; accountName:asc is the starting order and does
    // not count as a choice.
    QTest::newRow("nothing chosen") << ""
                                    << ""
                                    << "accountName:asc"
                                    << "Diğer Filtreler";
    QTest::newRow("a type") << "SUPPLIER"
                            << ""
                            << "accountName:asc"
                            << "Diğer Filtreler (1)";
    QTest::newRow("a type and a status") << "SUPPLIER"
                                         << "PASSIVE"
                                         << "accountName:asc"
                                         << "Diğer Filtreler (2)";
    // An order other than the name order counts as one choice, just like a type or a status.
    QTest::newRow("another order alone") << ""
                                         << ""
                                         << "createdAt:desc"
                                         << "Diğer Filtreler (1)";
    // Each of the three drop-downs adds at most one: type, status and order together give 3.
    QTest::newRow("all three") << "BOTH"
                               << "ARCHIVED"
                               << "balance:desc"
                               << "Diğer Filtreler (3)";
}

// The folded drop-downs still say that they hold a choice.
void TestCurrentAccountsRules::moreFiltersText()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, sort);
    QFETCH(QString, text);
    AccountFilters filters;
    filters.search = QStringLiteral("ada"); // the search is in sight; it is not counted
    filters.type = type;
    filters.status = status;
    filters.sort = sort;
    QCOMPARE(accountMoreFiltersText(filters), text);
}

void TestCurrentAccountsRules::rowAccess_data()
{
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QStringList>("actions");
    // The target is kept as an int, so the enum needs no meta-type declaration to be a column; the
    // test casts its side in the same way.
    QTest::addColumn<int>("open");
    QTest::newRow("read only") << false << false << QStringList{} << int(AccountOpenTarget::None);
    QTest::newRow("update only") << false << true << QStringList{"Düzenle"} << int(AccountOpenTarget::Edit);
    // The ledger right alone brings the balance action and makes opening the row lead to the
    // finance target.
    QTest::newRow("ledger only") << true << false << QStringList{"Bakiye ve Hareketler"}
                                 << int(AccountOpenTarget::Finance);
    // With both rights the balance action stands first, and opening a row goes to Finance. Edit is
    // the target just when the ledger right is missing.
    QTest::newRow("both") << true << true << QStringList{"Bakiye ve Hareketler", "Düzenle"}
                          << int(AccountOpenTarget::Finance);
}

void TestCurrentAccountsRules::rowAccess()
{
    QFETCH(bool, ledger);
    QFETCH(bool, update);
    QFETCH(QStringList, actions);
    QFETCH(int, open);
    // Both functions take the ledger right first and the update right second. Swapped arguments
    // would still compile, as both are bool; the "update only" and "ledger only" rows tell them
    // apart.
    QCOMPARE(accountRowActions(ledger, update), actions);
    QCOMPARE(int(accountOpenTarget(ledger, update)), open);
}

void TestCurrentAccountsRules::entityRef()
{
    // The title and the subtitle come from name and code here, the same second-choice keys that
    // the list accepts when accountName and accountCode are absent.
    QCOMPARE(dump(accountEntityRef(row(R"({"id":"a1","name":"Ada","code":"K9"})"))),
             QStringLiteral(R"({"moduleKey":"cari","id":"a1","type":"Cari","title":"Ada","subtitle":"K9"})"));
    // Missing values become "-", the id included, so each field of the reference is a text and
    // none is null or left out.
    QCOMPARE(dump(accountEntityRef(row(R"({})"))),
             QStringLiteral(R"({"moduleKey":"cari","id":"-","type":"Cari","title":"-","subtitle":"-"})"));
}

void TestCurrentAccountsRules::editStartValues_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QStringList>("expected"); // code, name, identifier, tax office, phone, e-mail, type
    QTest::newRow("main keys") << QByteArray(
        R"({"accountCode":"C-1","accountName":"Ada","identifierNumber":"111","taxOfficeName":"Kadıköy",)"
        R"("telephone":"0212","email":"a@b.co","accountType":"SUPPLIER"})")
                               << QStringList{"C-1", "Ada", "111", "Kadıköy", "0212", "a@b.co", "SUPPLIER"};
    // What the list shows under its other keys is what the form starts with, so a save sends
    // it back instead of null.
    QTest::newRow("tax number and phone under other keys")
        << QByteArray(R"({"code":"K9","name":"Ada","taxNumber":"222","phone":"0555","type":"PERSONNEL"})")
        << QStringList{"K9", "Ada", "222", "", "0555", "", "PERSONNEL"};
    // A missing code starts as an empty text, not as the "-" that the list shows; otherwise the
    // placeholder would stand in the field and could be saved as a code. With no type given the
    // form starts at CUSTOMER.
    QTest::newRow("identity number") << QByteArray(R"({"accountName":"Ada","identityNumber":"12345678901"})")
                                     << QStringList{"", "Ada", "12345678901", "", "", "", "CUSTOMER"};
    // The type is put in capitals, so that it equals the code the form works with: supplier
    // becomes SUPPLIER.
    QTest::newRow("type in small letters")
        << QByteArray(R"({"accountType":"supplier"})") << QStringList{"", "", "", "", "", "", "SUPPLIER"};
    QTest::newRow("type only under type, mixed case")
        << QByteArray(R"({"type":"Both"})") << QStringList{"", "", "", "", "", "", "BOTH"};
    // Falling back to CUSTOMER here would change the account's type on the next save. bodies()
    // shows the same DEALER going out untouched.
    QTest::newRow("unknown type is kept")
        << QByteArray(R"({"accountType":"DEALER"})") << QStringList{"", "", "", "", "", "", "DEALER"};
    // A blank accountType leads on to type, and as that is empty too, the default CUSTOMER is
    // used.
    QTest::newRow("blank type counts as missing")
        << QByteArray(R"({"accountType":" ","type":""})") << QStringList{"", "", "", "", "", "", "CUSTOMER"};
}

void TestCurrentAccountsRules::editStartValues()
{
    QFETCH(QByteArray, account);
    QFETCH(QStringList, expected);
    const AccountForm f = accountFormFor(Json::parse(account.toStdString()));
    // Seven fields in the order named beside the "expected" column; signature() counts on the same
    // number of fields.
    QCOMPARE((QStringList{f.code, f.name, f.identifier, f.taxOffice, f.phone, f.email, f.accountType}), expected);
}

void TestCurrentAccountsRules::typeChoices_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("labels");
    // The four known labels in the order the dialog offers them, shared by both rows.
    const QStringList four{"Müşteri", "Tedarikçi", "Müşteri + Tedarikçi", "Personel"};
    QTest::newRow("known type") << QStringLiteral("BOTH") << four;
    // The unknown type is added at the end with its own code as the label. Without that entry the
    // drop-down would have no choice matching the value the form starts with.
    QTest::newRow("unknown type stays offered") << QStringLiteral("DEALER") << (four + QStringList{"DEALER"});
}

void TestCurrentAccountsRules::typeChoices()
{
    QFETCH(QString, current);
    QFETCH(QStringList, labels);
    QStringList shown;
    for (const AccountChoice &choice : accountTypeChoices(current))
        shown.append(choice.label);
    QCOMPARE(shown, labels);
}

void TestCurrentAccountsRules::signature_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("same");
    QTest::newRow("unchanged") << QStringLiteral("0212") << QStringLiteral("CUSTOMER") << true;
    // The signature ignores blanks at the ends, so "0212 " against "0212" is no change to the
    // form.
    QTest::newRow("trailing blank") << QStringLiteral("0212 ") << QStringLiteral("CUSTOMER") << true;
    QTest::newRow("changed text") << QStringLiteral("0213") << QStringLiteral("CUSTOMER") << false;
    QTest::newRow("changed type") << QStringLiteral("0212") << QStringLiteral("BOTH") << false;
}

void TestCurrentAccountsRules::signature()
{
    QFETCH(QString, phone);
    QFETCH(QString, type);
    QFETCH(bool, same);
    AccountForm start = form(QStringLiteral("C-1"), QStringLiteral("Ada"));
    start.phone = QStringLiteral("0212");
    // Starting from a copy leaves the phone and the type as the only possible differences, so a
    // row's result depends on these two.
    AccountForm now = start;
    now.phone = phone;
    now.accountType = type;
    QCOMPARE(accountFormSignature(now) == accountFormSignature(start), same);
    // The control character 31 stands between the fields, so text cannot slide from one field into
    // the next unnoticed: "ab" and "c" differ from "a" and "bc". Seven fields need six separators;
    // a field added to the signature changes this count.
    QCOMPARE(accountFormSignature(start).count(QChar(31)), 6);
}

void TestCurrentAccountsRules::problems_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // One problem is reported at a time, and the code is checked before the name. A code of blanks
    // counts as missing.
    QTest::newRow("both missing: code first")
        << QStringLiteral(" ") << QString() << QStringLiteral("Cari kodu zorunludur.");
    QTest::newRow("title missing") << QStringLiteral("C-1") << QStringLiteral("  ")
                                   << QStringLiteral("Cari ünvanı zorunludur.");
    // An empty message in the table means that no problem is expected.
    QTest::newRow("complete") << QStringLiteral("C-1") << QStringLiteral("Ada") << QString();
}

void TestCurrentAccountsRules::problems()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const std::optional<AccountFormProblem> problem = accountFormProblem(form(code, name));
    // An absent problem is compared as an empty message. This stands before the block below, so a
    // row that expects a problem and gets none fails here rather than skipping the checks.
    QCOMPARE(problem ? problem->message : QString(), message);
    if (problem) {
        QCOMPARE(problem->title, QStringLiteral("Eksik Bilgi"));
        // The expected field follows from the order of the checks: a blank code is named first,
        // and the name is at fault only when the code is filled in.
        QCOMPARE(problem->field, code.trimmed().isEmpty() ? AccountFormField::Code : AccountFormField::Name);
    }
}

void TestCurrentAccountsRules::bodies()
{
    // The blanks around the code and the name must be gone from both bodies, and the unknown type
    // must pass through them unchanged.
    AccountForm f = form(QStringLiteral(" C-1 "), QStringLiteral(" Ada Ltd "), QStringLiteral("DEALER"));
    f.identifier = QStringLiteral(" 111 ");
    // Not empty but blank: the phone has to be trimmed before it is judged, or the create body
    // would carry a telephone key.
    f.phone = QStringLiteral("  ");
    // Create leaves the empty optional fields out; edit sends them as null.
    QCOMPARE(dump(accountCreateBody(f)),
             QStringLiteral(
                 R"({"accountCode":"C-1","accountName":"Ada Ltd","accountType":"DEALER","identifierNumber":"111"})"));
    // The tax office and the e-mail were never set and the phone is blank, so three keys are null.
    // Sending them lets an emptied field differ from one that was not mentioned.
    QCOMPARE(dump(accountEditBody(f)),
             QStringLiteral(
                 R"({"accountCode":"C-1","accountName":"Ada Ltd","accountType":"DEALER","identifierNumber":"111",)"
                 R"("taxOfficeName":null,"telephone":null,"email":null})"));
}

// The test class stands in a .cpp file, so its moc file is included below. Without that include
// the members that Q_OBJECT declares would have no definition, and the program would not link.
KORVANE_TEST_GUILESS_MAIN(TestCurrentAccountsRules)

} // namespace tst_currentaccountsrules
#include "tst_currentaccountsrules.moc"
