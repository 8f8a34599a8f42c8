// The warehouse dialogs' decisions: the branch choices, where an edit starts, which record has
// no identifier, the refusal and the field it points at, and the bodies of a create and an
// edit, with the stored branch binding that an edit keeps unless the user picked another.
#include "layouts/panelPage/modules/stock/warehouseDialogRules.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_warehousedialogrules {

using namespace korvane;

namespace {

// Checks the decision functions behind the warehouse dialogs with table-driven Qt tests, without
// opening a dialog. Each test slot has a _data function that fills its rows; the slot turns the
// row's JSON text into values, calls one rule function and compares the result. Records and branch
// lists stay text in the tables and are parsed in the slot, so the columns need only plain Qt
// types. Bodies are compared as dumped JSON, and the expected text is parsed and dumped as well,
// so its spacing does not matter. The slots share no state that changes, so a row can be added
// without regard to the others.
Json parsed(const QString &text) { return Json::parse(text.toStdString()); }

// Comparing dumps lets a failed QCOMPARE print both bodies as text. It also keeps null, an empty
// string and a missing key apart, which the create and edit bodies depend on.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// The array is held in a named local because begin() and end() must come from the same object; two
// calls of parsed() would give iterators into two different values. The text "[]" gives an empty
// vector, which stands for no branches held.
std::vector<Json> listOf(const QString &text)
{
    const Json array = parsed(text);
    return std::vector<Json>(array.begin(), array.end());
}

// The two entries carry their names under different keys, so the label fallback is covered by the
// same list that the edit rows search for a stored branch.
const QString kBranches = QStringLiteral(R"([{"id":"b1","name":"Merkez"},{"id":"b2","branchName":"Ankara"}])");

// The texts are stored as given, untrimmed, so that any trimming seen in a body comes from the
// function under test. The defaults let problem() pass a code and a name only.
WarehouseForm formOf(const QString &code, const QString &name, const QString &city = {}, const QString &address = {},
                     const QString &branch = {}, bool isDefault = false)
{
    WarehouseForm form;
    form.code = code;
    form.name = name;
    form.city = city;
    form.address = address;
    form.branchId = branch;
    form.isDefault = isDefault;
    return form;
}

} // namespace

// QTest runs the private slots and takes the rows of a slot X from X_data, so the two names must
// match. Q_OBJECT inside a .cpp file is the reason for the .moc include at the end.
class TestWarehouseDialogRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void branchChoices_data();
    void branchChoices();
    void editForm_data();
    void editForm();
    void editId_data();
    void editId();
    void problem_data();
    void problem();
    void createBody_data();
    void createBody();
    void updateBody_data();
    void updateBody();
};

// Entry i of labels belongs to entry i of values. Both lists are one longer than the branch list,
// because the company-wide choice comes first with the value "".
void TestWarehouseDialogRules::branchChoices_data()
{
    QTest::addColumn<QString>("branches");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("none held: company-wide only")
        << QStringLiteral("[]") << QStringList{QStringLiteral("Firma Geneli")} << QStringList{QString()};
    QTest::newRow("name, else branchName, in list order")
        << kBranches << QStringList{QStringLiteral("Firma Geneli"), QStringLiteral("Merkez"), QStringLiteral("Ankara")}
        << QStringList{QString(), QStringLiteral("b1"), QStringLiteral("b2")};
    // The number 7 is expected as the text "7", and a name of two spaces as "-", so the entry does
    // not show up blank.
    QTest::newRow("blank name and numeric id") << QStringLiteral(R"([{"id":7,"name":"  "}])")
                                               << QStringList{QStringLiteral("Firma Geneli"), QStringLiteral("-")}
                                               << QStringList{QString(), QStringLiteral("7")};
    // A branch without an id is still listed, with "-" as its value. For the record being edited,
    // the same "-" counts as no identifier; see the rows of editId_data().
    QTest::newRow("missing id reads -") << QStringLiteral(R"([{"name":"Şube"}])")
                                        << QStringList{QStringLiteral("Firma Geneli"), QStringLiteral("Şube")}
                                        << QStringList{QString(), QStringLiteral("-")};
}

void TestWarehouseDialogRules::branchChoices()
{
    QFETCH(QString, branches);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QStringList gotLabels;
    QStringList gotValues;
    for (const FormChoice &choice : warehouseBranchChoices(listOf(branches))) {
        gotLabels.append(choice.label);
        // Has to stay before the dereference below: reading an empty optional is undefined, and a
        // failed QVERIFY leaves the slot first.
        QVERIFY(choice.value.has_value()); // company-wide is a value too: ""
        gotValues.append(*choice.value);
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotValues, values);
}

// The five texts stand in the order in which editForm() builds its own list from the form. A new
// text field has to be added there and to each row alike.
void TestWarehouseDialogRules::editForm_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("branches");
    QTest::addColumn<QStringList>("texts"); // code, name, city, address, branch
    QTest::addColumn<bool>("isDefault");

    QTest::newRow("full record, held branch")
        << QStringLiteral(R"({"id":"w1","code":"D-01","name":"Merkez Depo","city":"İstanbul","fullAddress":"Tuzla",)"
                          R"("branchId":"b2","isDefault":true})")
        << kBranches
        << QStringList{QStringLiteral("D-01"), QStringLiteral("Merkez Depo"), QStringLiteral("İstanbul"),
                       QStringLiteral("Tuzla"), QStringLiteral("b2")}
        << true;
    // The record does hold a code and a name, but under other keys, so both inputs are expected
    // empty. Saving such a form unchanged is then refused by warehouseFormProblem().
    QTest::newRow("alternative keys are not read")
        << QStringLiteral(R"({"id":"w1","warehouseCode":"D-02","warehouseName":"Yan Depo"})") << kBranches
        << QStringList{QString(), QString(), QString(), QString(), QString()} << false;
    // Only the JSON value true marks a default warehouse; the text "true" gives false.
    QTest::newRow("isDefault as text is not default")
        << QStringLiteral(R"({"id":"w1","code":"D","name":"N","isDefault":"true"})") << kBranches
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QString()} << false;
    // The branch b9 is not in kBranches, so the form shows "" for it. The binding is not lost by
    // that: updateBody_data() has a row where an unshown b9 is sent back.
    QTest::newRow("branch not held starts company-wide")
        << QStringLiteral(R"({"id":"w1","code":"D","name":"N","branchId":"b9"})") << kBranches
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QString()} << false;
    QTest::newRow("no branches held") << QStringLiteral(R"({"id":"w1","code":"D","name":"N","branchId":"b1"})")
                                      << QStringLiteral("[]")
                                      << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(),
                                                     QString()}
                                      << false;
    // The record holds the number 7 and the branch list the text "7". They are expected to match,
    // and the form carries the text.
    QTest::newRow("numeric branch compared as text")
        << QStringLiteral(R"({"id":"w1","code":"D","name":"N","branchId":7})") << QStringLiteral(R"([{"id":"7"}])")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QStringLiteral("7")} << false;
    // The code " D " keeps its spaces here, while three spaces and null both become "". Trimming
    // belongs to the bodies, not to the start of an edit.
    QTest::newRow("blank texts read empty, kept untrimmed otherwise")
        << QStringLiteral(R"({"id":"w1","code":" D ","name":"N","city":"   ","fullAddress":null})") << kBranches
        << QStringList{QStringLiteral(" D "), QStringLiteral("N"), QString(), QString(), QString()} << false;
}

void TestWarehouseDialogRules::editForm()
{
    QFETCH(QString, record);
    QFETCH(QString, branches);
    QFETCH(QStringList, texts);
    QFETCH(bool, isDefault);
    const WarehouseForm form = warehouseEditForm(parsed(record), listOf(branches));
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{form.code, form.name, form.city, form.address, form.branchId}), texts);
    QCOMPARE(form.isDefault, isDefault);
}

// The id column is compared only where has is true, so the rows without an identifier leave it
// empty.
void TestWarehouseDialogRules::editId_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("id");

    QTest::newRow("text id") << QStringLiteral(R"({"id":"w1"})") << true << QStringLiteral("w1");
    QTest::newRow("numeric id") << QStringLiteral(R"({"id":42})") << true << QStringLiteral("42");
    // The prefix stays part of the identifier; the id is expected back unchanged.
    QTest::newRow("local id") << QStringLiteral(R"({"id":"offline:m1"})") << true << QStringLiteral("offline:m1");
    QTest::newRow("missing") << QStringLiteral(R"({"code":"D"})") << false << QString();
    QTest::newRow("blank") << QStringLiteral(R"({"id":"  "})") << false << QString();
    QTest::newRow("stored as -") << QStringLiteral(R"({"id":"-"})") << false << QString();
}

void TestWarehouseDialogRules::editId()
{
    QFETCH(QString, record);
    QFETCH(bool, has);
    QFETCH(QString, id);
    const std::optional<QString> got = warehouseEditId(parsed(record));
    QCOMPARE(got.has_value(), has);
    if (has)
        QCOMPARE(*got, id);
}

// The field travels as an int, cast the same way in the row and in the slot. The 0 of the row that
// is not refused is a filler and is never compared.
void TestWarehouseDialogRules::problem_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("field");

    QTest::newRow("both given") << QStringLiteral("D-01") << QStringLiteral("Merkez") << false << 0;
    QTest::newRow("code only spaces") << QStringLiteral("   ") << QStringLiteral("Merkez") << true
                                      << int(WarehouseFormField::Code);
    QTest::newRow("name empty") << QStringLiteral("D-01") << QString() << true << int(WarehouseFormField::Name);
    // Both inputs are missing here, and only one field can be reported: the code wins over the
    // name.
    QTest::newRow("both empty points at the code")
        << QString() << QStringLiteral(" ") << true << int(WarehouseFormField::Code);
}

void TestWarehouseDialogRules::problem()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(int, field);
    const std::optional<WarehouseFormProblem> got = warehouseFormProblem(formOf(code, name));
    QCOMPARE(got.has_value(), refused);
    if (!refused)
        return;
    // Title and message are the same whichever input is missing, so they are fixed here and only
    // the field comes from the row.
    QCOMPARE(got->title, QStringLiteral("Eksik Bilgi"));
    QCOMPARE(got->message, QStringLiteral("Depo kodu ve depo adı zorunludur."));
    QCOMPARE(int(got->field), field);
}

void TestWarehouseDialogRules::createBody_data()
{
    QTest::addColumn<QStringList>("inputs"); // code, name, city, address, branch
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("body");

    // Blank optional inputs leave their keys out: the body has no branchId, city or fullAddress.
    // An edit sends null for the same inputs instead.
    QTest::newRow("trimmed, no optional keys")
        << QStringList{QStringLiteral("  D-01 "), QStringLiteral(" Merkez Depo "), QStringLiteral("  "), QString(),
                       QString()}
        << false << QStringLiteral("TR")
        << QStringLiteral(R"({"code":"D-01","name":"Merkez Depo","isDefault":false,"countryCode":"TR"})");
    QTest::newRow("every key, in order")
        << QStringList{QStringLiteral("D-02"), QStringLiteral("Ankara Depo"), QStringLiteral(" Ankara "),
                       QStringLiteral(" OSB 3. Cadde "), QStringLiteral("b2")}
        << true << QStringLiteral("DE")
        << QStringLiteral(R"({"code":"D-02","name":"Ankara Depo","isDefault":true,"countryCode":"DE","branchId":"b2",)"
                          R"("city":"Ankara","fullAddress":"OSB 3. Cadde"})");
    // City and address are decided separately, so a missing city does not drop the address.
    QTest::newRow("address without city")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QStringLiteral("Adres"), QString()} << false
        << QStringLiteral("TR")
        << QStringLiteral(R"({"code":"D","name":"N","isDefault":false,"countryCode":"TR","fullAddress":"Adres"})");
}

// Indexes 0 to 4 are read without a check, so each row must give five inputs. The country is
// passed beside the form because it is not one of the form's fields.
void TestWarehouseDialogRules::createBody()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, isDefault);
    QFETCH(QString, country);
    QFETCH(QString, body);
    const WarehouseForm form = formOf(inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], isDefault);
    QCOMPARE(dumped(warehouseCreateBody(form, country)), dumped(parsed(body)));
}

// The fifth input is the branch the form shows, stored is the one the record holds, and chosen
// says whether the user picked. Without a pick the stored branch is sent, with a pick the shown
// one; an empty result goes as null.
void TestWarehouseDialogRules::updateBody_data()
{
    QTest::addColumn<QStringList>("inputs"); // code, name, city, address, shown branch
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("body");

    QTest::newRow("unchanged binding sent back")
        << QStringList{QStringLiteral(" D-01 "), QStringLiteral("Merkez"), QStringLiteral("İstanbul"),
                       QStringLiteral("Tuzla"), QStringLiteral("b1")}
        << QStringLiteral("b1") << false
        << QStringLiteral(R"({"code":"D-01","name":"Merkez","isDefault":false,"branchId":"b1","city":"İstanbul",)"
                          R"("fullAddress":"Tuzla"})");
    QTest::newRow("emptied city and address go as null")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QStringLiteral("  "), QString(), QString()}
        << QString() << false
        << QStringLiteral(R"({"code":"D","name":"N","isDefault":false,"branchId":null,"city":null,)"
                          R"("fullAddress":null})");
    // The shown branch is "" and was picked, so null replaces the stored b1. Leaving the key out
    // would not say that the binding is to be removed.
    QTest::newRow("company-wide chosen unbinds")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QString()}
        << QStringLiteral("b1") << true
        << QStringLiteral(R"({"code":"D","name":"N","isDefault":false,"branchId":null,"city":null,)"
                          R"("fullAddress":null})");
    QTest::newRow("other branch chosen")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QStringLiteral("b2")}
        << QStringLiteral("b1") << true
        << QStringLiteral(
               R"({"code":"D","name":"N","isDefault":false,"branchId":"b2","city":null,"fullAddress":null})");
    // This row and the next have the same inputs and the same stored b9. Only the chosen flag
    // differs, and it alone decides between "b9" and null.
    QTest::newRow("binding not shown, not chosen: kept")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QString()}
        << QStringLiteral("b9") << false
        << QStringLiteral(
               R"({"code":"D","name":"N","isDefault":false,"branchId":"b9","city":null,"fullAddress":null})");
    QTest::newRow("binding not shown, company-wide chosen: dropped")
        << QStringList{QStringLiteral("D"), QStringLiteral("N"), QString(), QString(), QString()}
        << QStringLiteral("b9") << true
        << QStringLiteral(R"({"code":"D","name":"N","isDefault":false,"branchId":null,"city":null,)"
                          R"("fullAddress":null})");
}

// The default flag is not passed to formOf(), so each expected body holds isDefault as false.
void TestWarehouseDialogRules::updateBody()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, stored);
    QFETCH(bool, chosen);
    QFETCH(QString, body);
    const WarehouseForm form = formOf(inputs[0], inputs[1], inputs[2], inputs[3], inputs[4]);
    QCOMPARE(dumped(warehouseUpdateBody(form, stored, chosen)), dumped(parsed(body)));
}

KORVANE_TEST_GUILESS_MAIN(TestWarehouseDialogRules)

} // namespace tst_warehousedialogrules
#include "tst_warehousedialogrules.moc"
