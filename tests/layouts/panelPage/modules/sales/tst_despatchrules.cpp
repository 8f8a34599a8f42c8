// The e-despatch decisions apart from the widgets: which actions a note's menu offers by status,
// stock posting, rights and provider id; what its card says; how the editor opens on a record;
// why a draft is refused; and the body that goes out (dates, prices, rate, notes).
#include "layouts/panelPage/modules/sales/despatchRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_despatchrules {

using namespace korvane;

namespace {

// Builds a record with just the parts the menu looks at. An empty text leaves the key out
// altogether, so note("", "") has no status at all, not a blank one. The id is always set, because
// a note without one gets no menu.
Json note(const char *status, const char *stock, bool providerId = false)
{
    Json record{{"id", "d1"}};
    if (*status)
        record["status"] = status;
    if (*stock)
        record["stockPosting"] = Json{{"status", stock}};
    if (providerId)
        record["provider"] = Json{{"despatchId", "mys-1"}};
    return record;
}

// Comparing the serialized text also checks the order of the keys and how numbers are written,
// such as 1 and not 1.0.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// A draft that passes every check: account a1, one typed line.
DespatchDraftInput goodDraft()
{
    // Starts from what the editor opens with for a new note, so unit C62, quantity 1 and rate 1
    // come from the rules themselves. The account and the name are all it adds, and each refusal
    // row then spoils a single thing.
    DespatchDraftInput input = despatchDraftOf(Json::object());
    input.accountId = QStringLiteral("a1");
    input.lines[0].name = QStringLiteral("Masa");
    return input;
}

} // namespace

class TestDespatchRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menu_data();
    void menu();
    void cardTexts_data();
    void cardTexts();
    void editorOpensOnRecord();
    void productLine();
    void refusals_data();
    void refusals();
    void body_data();
    void body();
};

// The entries are written as one line of keys in menu order, with "divider" where a group begins;
// an empty text means no menu entries at all.
void TestDespatchRules::menu_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("entries");
    const auto row = [](const char *name, const Json &record, bool manage, bool send, const char *entries) {
        QTest::newRow(name) << record << manage << send << QString::fromLatin1(entries);
    };
    // Both rights, stock not posted / posted, with and without the provider's id.
    row("draft", note("DRAFT", ""), true, true, "edit post divider divider archive");
    // The provider's id adds "sync" between the two dividers. Without it a draft has nothing in
    // that group and the dividers stand together.
    row("draft with provider id", note("DRAFT", "", true), true, true, "edit post divider sync divider archive");
    // "post" and "reverse" take the same place: posted stock can be taken back but not posted
    // again.
    row("draft, stock posted", note("DRAFT", "POSTED"), true, true, "edit reverse divider divider archive");
    row("no status is a draft", note("", ""), true, true, "edit post divider divider archive");
    // Status and stock state are read without regard to case, so this row gives the same menu as
    // the upper-case one two rows above.
    row("lower-case draft", note("draft", "posted"), true, true, "edit reverse divider divider archive");
    // "NOT_POSTED" counts like a missing stock state: "post" is still offered.
    row("posted", note("POSTED", "NOT_POSTED"), true, true, "post divider send");
    row("posted with provider id", note("POSTED", "", true), true, true, "post divider send sync");
    row("posted, stock posted", note("POSTED", "POSTED"), true, true, "reverse divider send");
    // A note in error can be sent again but its stock cannot be posted any more; the reversal in
    // the next row appears because its stock already was.
    row("error", note("ERROR", ""), true, true, "divider send");
    row("error, stock posted, provider id", note("ERROR", "POSTED", true), true, true, "reverse divider send sync");
    // "sync" does not depend on the provider's id while the note is sent. For a delivered note it
    // does, as the two delivered rows show.
    row("sent offers sync without provider", note("SENT", ""), true, true, "divider sync");
    row("sent, stock posted", note("SENT", "POSTED"), true, true, "reverse divider sync");
    row("delivered without provider id", note("DELIVERED", ""), true, true, "divider");
    row("delivered with provider id", note("DELIVERED", "", true), true, true, "divider sync");
    // A cancelled note can still have its stock effect reversed, though nothing else is left to do
    // with it.
    row("cancelled, stock posted", note("CANCELLED", "POSTED"), true, true, "reverse divider");
    row("archived", note("ARCHIVED", ""), true, true, "divider");
    row("unknown status", note("QUEUED", "REVERSED"), true, true, "divider");
    // One right only.
    row("manage only, draft", note("DRAFT", ""), true, false, "edit post divider archive");
    // An empty menu, without even a divider: a sent note with unposted stock has no step for the
    // manage right, and the provider group is not opened without the send right.
    row("manage only, sent", note("SENT", ""), true, false, "");
    row("send only, draft with provider id", note("DRAFT", "", true), false, true, "divider sync");
    row("send only, posted", note("POSTED", "POSTED"), false, true, "divider send");
    row("send only, divider alone", note("DELIVERED", "POSTED"), false, true, "divider");
    row("no rights", note("DRAFT", ""), false, false, "");
    // Both rights and a draft status are not enough: the steps are addressed by the note's id, so
    // without one nothing is offered.
    row("no id offers nothing", Json{{"status", "DRAFT"}}, true, true, "");
}

void TestDespatchRules::menu()
{
    QFETCH(Json, record);
    QFETCH(bool, manage);
    QFETCH(bool, send);
    QFETCH(QString, entries);
    // The menu is worked out from the card's texts and not from the record, so each row also tests
    // what despatchCardTexts reads out of it.
    QCOMPARE(edocDocumentMenuEntries(despatchCardTexts(record), manage, send).join(u' '), entries);
}

void TestDespatchRules::cardTexts_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("postingLine");
    // The fallbacks: "Taslak" for a missing number, a dash for the account and the date, zero
    // lines, and the "not sent yet" wording for a provider that has said nothing.
    QTest::newRow("bare record") << Json{{"id", "d1"}} << "Taslak" << QString::fromUtf8("- • - • 0 kalem")
                                 << QString::fromUtf8("Stok: İşlenmedi • MYS AltYapı Sağlayıcı: Henüz gönderilmedi");
    // The day is taken as written: 21:30 UTC on 2 March is already 3 March in Turkey, yet the card
    // says 02.03.2026. With no provider state stored, the note's own status supplies the label
    // "Gönderildi".
    QTest::newRow("sent without provider status")
        << Json{{"documentNo", "IRS2026000000007"},          {"status", "SENT"},
                {"issueDate", "2026-03-02T21:30:00Z"},       {"accountSnapshot", {{"accountName", "Ada Ltd"}}},
                {"lines", {Json::object(), Json::object()}}, {"stockPosting", {{"status", "POSTED"}}}}
        << "IRS2026000000007" << QString::fromUtf8("Ada Ltd • 02.03.2026 • 2 kalem")
        << QString::fromUtf8("Stok: İşlendi • MYS AltYapı Sağlayıcı: Gönderildi");
    // "Taslak" as title stands for the missing number, even on a sent note. "lines" holds a text
    // here instead of a list and counts as zero.
    QTest::newRow("provider status as stored")
        << Json{{"status", "SENT"}, {"lines", "x"}, {"provider", {{"status", "WAITING_FOR_GIB"}}}} << "Taslak"
        << QString::fromUtf8("- • - • 0 kalem")
        << QString::fromUtf8("Stok: İşlenmedi • MYS AltYapı Sağlayıcı: WAITING_FOR_GIB");
}

void TestDespatchRules::cardTexts()
{
    QFETCH(Json, record);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, postingLine);
    const DespatchCardTexts card = despatchCardTexts(record);
    QCOMPARE(card.title, title);
    QCOMPARE(card.details, details);
    QCOMPARE(card.postingLine, postingLine);
}

void TestDespatchRules::editorOpensOnRecord()
{
    // An empty record is how a new note opens, so these values are the defaults of the create
    // form.
    const DespatchDraftInput fresh = despatchDraftOf(Json::object());
    QCOMPARE(fresh.despatchType, QStringLiteral("SEVK"));
    QCOMPARE(fresh.profile, QStringLiteral("TEMELIRSALIYE"));
    QCOMPARE(fresh.currency, QStringLiteral("TRY"));
    QCOMPARE(fresh.rate, QStringLiteral("1"));
    QCOMPARE(fresh.lines.size(), std::size_t(1));
    QCOMPARE(fresh.lines[0].unit, QStringLiteral("C62"));
    QCOMPARE(fresh.lines[0].quantity, QStringLiteral("1"));
    QCOMPARE(fresh.lines[0].unitPrice, QString());

    const Json record = Json::parse(R"({"id":"d1","accountId":"a1","warehouseId":"w9","eDespatchType":"MATBUDAN",
      "currencyCode":"USD","currencyRate":32.5,"issueDate":"2024-03-05","notes":["Kapıya teslim","İkinci not",{"x":1}],
      "lines":[{"productId":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","quantity":2,"unitPrice":1250},
               "not a line",
               {"productName":"Kablo","quantity":"3.5"},
               {"productName":"Vida","unitCode":"KGM"}]})");
    const DespatchDraftInput edited = despatchDraftOf(record);
    QCOMPARE(edited.accountId, std::optional<QString>(QStringLiteral("a1")));
    QCOMPARE(edited.warehouseId, std::optional<QString>(QStringLiteral("w9")));
    QVERIFY(!edited.branchId);
    QCOMPARE(edited.despatchType, QStringLiteral("MATBUDAN"));
    // The record names no profile and gets the default, while the type it does name, "MATBUDAN",
    // is kept.
    QCOMPARE(edited.profile, QStringLiteral("TEMELIRSALIYE"));
    QCOMPARE(edited.rate, QStringLiteral("32.5"));
    QCOMPARE(edited.issueDate, QStringLiteral("05.03.2024"));
    QCOMPARE(edited.actualDate, QString());
    QCOMPARE(edited.note, QStringLiteral("Kapıya teslim"));
    // The remaining notes are kept as they were stored, even the one that is an object and not a
    // text, so that saving can put them back.
    QCOMPARE(bodyText(edited.otherNotes), QString::fromUtf8(R"(["İkinci not",{"x":1}])"));
    // Three line maps and one element that is not a map: three lines, in order.
    QCOMPARE(edited.lines.size(), std::size_t(3));
    QCOMPARE(edited.lines[0].productId, std::optional<QString>(QStringLiteral("p1")));
    // The price is shown without a thousands mark: 1250 becomes "1250", not "1.250".
    QCOMPARE(edited.lines[0].unitPrice, QStringLiteral("1250"));
    QCOMPARE(edited.lines[1].name, QStringLiteral("Kablo"));
    QCOMPARE(edited.lines[1].unit, QStringLiteral("C62"));
    // A quantity stored as text is taken over like a number would be, and the last line, which
    // stores none, opens with 1.
    QCOMPARE(edited.lines[1].quantity, QStringLiteral("3.5"));
    QCOMPARE(edited.lines[2].quantity, QStringLiteral("1"));
    QVERIFY(!edited.lines[2].productId);
}

void TestDespatchRules::productLine()
{
    // The two products spell their fields differently, "code" and "name" against "productCode" and
    // "productName", and p1 has no unit.
    const std::vector<Json> products =
        {Json{{"id", "p1"}, {"code", "MS"}, {"name", "Masa"}},
         Json{{"id", "p2"}, {"productCode", "KB"}, {"productName", "Kablo"}, {"unitCode", "MTR"}}};
    InvoiceLineInput line = despatchNewLine();
    line.quantity = QStringLiteral("4");
    line.unitPrice = QStringLiteral("12,5");
    // Choosing a product overwrites code, name and unit but leaves the typed quantity and price
    // alone.
    line = despatchLineWithProduct(line, QStringLiteral("p2"), products);
    QCOMPARE((QStringList{line.code, line.name, line.unit, line.quantity, line.unitPrice}),
             (QStringList{"KB", "Kablo", "MTR", "4", "12,5"}));
    // Changing to p1 must not leave the unit of p2 behind: p1 has none, so "MTR" falls back to
    // C62.
    line = despatchLineWithProduct(line, QStringLiteral("p1"), products);
    QCOMPARE((QStringList{line.code, line.name, line.unit}), (QStringList{"MS", "Masa", "C62"}));
    // Back to hand entry: the texts stay, the product goes.
    line = despatchLineWithProduct(line, std::nullopt, products);
    QVERIFY(!line.productId);
    QCOMPARE((QStringList{line.code, line.name, line.unit}), (QStringList{"MS", "Masa", "C62"}));
    // Hand entry comes first and carries no value, and that missing value is what removes the
    // product from the line.
    QCOMPARE(despatchProductChoices(products).front().label, QStringLiteral("Elle Ürün Gir"));
    QVERIFY(!despatchProductChoices(products).front().value);
}

// Each row changes one field, written as "field=value". An empty title means that the draft
// passes. The last column is the line to blame, counted from 0, or -1 when the trouble lies in the
// head of the note.
void TestDespatchRules::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    const QString missing = QString::fromUtf8("Her satırda ürün adı, birim ve sıfırdan büyük miktar bulunmalıdır.");
    const QString rate = QString::fromUtf8("Para birimi kuru sıfırdan büyük olmalıdır.");
    QTest::newRow("passes") << ""
                            << ""
                            << "" << -1;
    QTest::newRow("no account") << "account="
                                << "Cari Seçimi" << QString::fromUtf8("E-İrsaliye için cari hesap seçmelisiniz.") << -1;
    // The dot marks thousands and the comma decimals, so this reads as 1250 and is above zero.
    QTest::newRow("rate with thousands passes") << "rate=1.250,00"
                                                << ""
                                                << "" << -1;
    // Letters and zero share a title but not a message: text that cannot be read gets the general
    // number refusal, a readable value that is too small gets the one about the rate.
    QTest::newRow("rate of letters") << "rate=abc"
                                     << "Kur Geçersiz" << panelTypedNumberRefusal() << -1;
    QTest::newRow("rate zero") << "rate=0"
                               << "Kur Geçersiz" << rate << -1;
    // A blank rate is no mistake, because the body then sends 1.
    QTest::newRow("blank rate passes") << "rate= "
                                       << ""
                                       << "" << -1;
    QTest::newRow("no name") << "name= " << QString::fromUtf8("İrsaliye Satırı") << missing << 0;
    QTest::newRow("no unit") << "unit=" << QString::fromUtf8("İrsaliye Satırı") << missing << 0;
    // Zero is readable but not above zero, so it gets the same message as a missing name or unit;
    // "x" in the next row gets the number refusal instead.
    QTest::newRow("zero quantity") << "quantity=0" << QString::fromUtf8("İrsaliye Satırı") << missing << 0;
    QTest::newRow("unreadable quantity") << "quantity=x" << QString::fromUtf8("İrsaliye Satırı")
                                         << panelTypedNumberRefusal() << 0;
    QTest::newRow("price written the English way")
        << "price=1,250.00" << QString::fromUtf8("İrsaliye Satırı") << panelTypedNumberRefusal() << 0;
    QTest::newRow("price with thousands passes") << "price=1.250,00"
                                                 << ""
                                                 << "" << -1;
    QTest::newRow("price with a comma passes") << "price=1250,00"
                                               << ""
                                               << "" << -1;
    // The price is optional: a blank one passes, and the body leaves the key out.
    QTest::newRow("blank price passes") << "price=  "
                                        << ""
                                        << "" << -1;
}

void TestDespatchRules::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, line);
    DespatchDraftInput input = goodDraft();
    // Splits at the first equals sign. The row "passes" has an empty change, whose empty key fits
    // no branch, so the good draft is tested as it is.
    const QString key = change.section(u'=', 0, 0);
    const QString value = change.section(u'=', 1);
    if (key == QLatin1String("account"))
        input.accountId.reset();
    else if (key == QLatin1String("rate"))
        input.rate = value;
    else if (key == QLatin1String("name"))
        input.lines[0].name = value;
    else if (key == QLatin1String("unit"))
        input.lines[0].unit = value;
    else if (key == QLatin1String("quantity"))
        input.lines[0].quantity = value;
    else if (key == QLatin1String("price"))
        input.lines[0].unitPrice = value;
    const std::optional<DespatchDraftProblem> problem = despatchDraftProblem(input);
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    QCOMPARE(problem ? problem->warning.message : QString(), message);
    QCOMPARE(problem ? problem->line : -1, line);
}

// Each row gives its changes as "field=value" parts separated by semicolons, and the exact text of
// the body they must lead to.
void TestDespatchRules::body_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("body");
    // The part that no row changes, shared by them all. Branch and warehouse were not chosen and
    // are written as null, not left out.
    const QString head =
        QStringLiteral(R"({"accountId":"a1","branchId":null,"warehouseId":null,"eDespatchType":"SEVK",)"
                       R"("profile":"TEMELIRSALIYE",)");
    const QString line = QStringLiteral(R"("lines":[{"productId":null,"productCode":null,"productName":"Masa",)"
                                        R"("unitCode":"C62","quantity":1}],)");
    // Dates that were not entered have no key at all, while an empty list of notes is still
    // written.
    QTest::newRow("plain") << "" << head + R"("currencyCode":"TRY","currencyRate":1,)" + line + R"("notes":[]})";
    QTest::newRow("day.month.year sent as the API's date")
        << "issue=05.03.2024"
        << head + R"("currencyCode":"TRY","currencyRate":1,)" + line + R"("notes":[],"issueDate":"2024-03-05"})";
    // The first date is already in the API's form and stays. The second is typed without leading
    // zeros: 6.3.2024 becomes 2024-03-06.
    QTest::newRow("an ISO date unchanged, both dates")
        << "issue=2024-03-05;actual=6.3.2024"
        << head + R"("currencyCode":"TRY","currencyRate":1,)" + line
               + R"("notes":[],"issueDate":"2024-03-05","actualReferralDate":"2024-03-06"})";
    QTest::newRow("blank date omitted") << "issue=  "
                                        << head + R"("currencyCode":"TRY","currencyRate":1,)" + line + R"("notes":[]})";
    // The currency is trimmed and put in capitals, so " usd " is sent as "USD", and "32,5" as the
    // number 32.5.
    QTest::newRow("lower-case currency, rate with a comma")
        << "currency= usd ;rate=32,5"
        << head + R"("currencyCode":"USD","currencyRate":32.5,)" + line + R"("notes":[]})";
    // The two fields differ when emptied: the currency goes out as an empty text and does not fall
    // back to TRY, while the rate becomes 1.
    QTest::newRow("emptied currency, blank rate is 1")
        << "currency=;rate=" << head + R"("currencyCode":"","currencyRate":1,)" + line + R"("notes":[]})";
    QTest::newRow("price typed") << "price=2,5"
                                 << head + R"("currencyCode":"TRY","currencyRate":1,)"
                                        + R"("lines":[{"productId":null,"productCode":null,)"
                                        + R"("productName":"Masa","unitCode":"C62","quantity":1,)"
                                        + R"("unitPrice":2.5}],"notes":[]})";
    QTest::newRow("note trimmed") << "note=  Kapıya teslim "
                                  << head + R"("currencyCode":"TRY","currencyRate":1,)" + line
                                         + QString::fromUtf8(R"("notes":["Kapıya teslim"]})");
    // Editing the first of several notes keeps the others.
    QTest::newRow("first note edited, the others kept")
        << "note=Yeni not;others"
        << head + R"("currencyCode":"TRY","currencyRate":1,)" + line
               + QString::fromUtf8(R"("notes":["Yeni not","İkinci not",{"x":1}]})");
    // An emptied first note is dropped, not sent as an empty text, so the second note moves up to
    // first place.
    QTest::newRow("first note emptied, the others kept")
        << "note= ;others"
        << head + R"("currencyCode":"TRY","currencyRate":1,)" + line
               + QString::fromUtf8(R"("notes":["İkinci not",{"x":1}]})");
}

void TestDespatchRules::body()
{
    QFETCH(QString, change);
    QFETCH(QString, body);
    DespatchDraftInput input = goodDraft();
    // Skipping empty parts leaves an empty change with nothing to apply. Spaces inside a value
    // survive the split, which the trimming rows depend on.
    for (const QString &part : change.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        // For "others", which has no equals sign, this is empty; the name alone brings in the two
        // further notes.
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("issue"))
            input.issueDate = value;
        else if (key == QLatin1String("actual"))
            input.actualDate = value;
        else if (key == QLatin1String("currency"))
            input.currency = value;
        else if (key == QLatin1String("rate"))
            input.rate = value;
        else if (key == QLatin1String("price"))
            input.lines[0].unitPrice = value;
        else if (key == QLatin1String("note"))
            input.note = value;
        else if (key == QLatin1String("others"))
            input.otherNotes = Json::parse(R"(["İkinci not",{"x":1}])");
    }
    QCOMPARE(bodyText(despatchDraftBody(input)), body);
}

// Runs without an application object, which is enough because the rules work on values and create
// no widgets.
KORVANE_TEST_APPLESS_MAIN(TestDespatchRules)

} // namespace tst_despatchrules
#include "tst_despatchrules.moc"
