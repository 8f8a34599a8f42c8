// The E-SMM decisions apart from the widgets: which actions a receipt's menu offers by status,
// business-record posting, rights and provider id; what its card says; how the editor opens on a
// record; the net preview; why a draft is refused (rates at their limits, prices and rates that
// do not read); and the body that goes out (key order, branch, dates, rate, notes).
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_professionalreceiptrules {

using namespace korvane;

namespace {

// Builds a record holding only what a rule looks at. An empty status or posting leaves the key out
// altogether, so the tests can tell an absent value from a present one. The provider id is added
// only on request.
Json receipt(const char *status, const char *posting, bool providerId = false)
{
    Json record{{"id", "r1"}};
    if (*status)
        record["status"] = status;
    if (*posting)
        record["erpPosting"] = Json{{"status", posting}};
    if (providerId)
        record["provider"] = Json{{"receiptId", "mys-1"}};
    return record;
}

// The body as text, so that comparisons cover the order of the keys as well as their values.
QString bodyText(const Json &body) { return QString::fromStdString(body.dump()); }

// Starts from the editor's own new line and replaces the name and all four figures, so only fields
// not named here keep their defaults. Figures stay text, as the user would type them.
InvoiceLineInput serviceLine(const char *quantity, const char *price, const char *vat, const char *withholding)
{
    InvoiceLineInput line = smmNewLine();
    line.name = QStringLiteral("Danışmanlık");
    line.quantity = QString::fromUtf8(quantity);
    line.unitPrice = QString::fromUtf8(price);
    line.vatRate = QString::fromUtf8(vat);
    line.withholdingRate = QString::fromUtf8(withholding);
    return line;
}

// A draft that passes every check: account a1, one line of 2 × 1000 at 20 % VAT and withholding.
SmmDraftInput goodDraft()
{
    // Starting from an empty record gives the draft one line, which is why lines[0] can be filled
    // below. Refusal and body tests each change a copy of this draft, so whatever differs in the
    // result comes from that change.
    SmmDraftInput input = smmDraftOf(Json::object());
    input.accountId = QStringLiteral("a1");
    input.lines[0] = serviceLine("2", "1000", "20", "20");
    return input;
}

} // namespace

// Plain functions tested through tables of rows, run without an application object. Most rows
// describe a change to a record or draft as short text, and the test applies it before calling the
// rule.
class TestProfessionalReceiptRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menu_data();
    void menu();
    void cardTexts_data();
    void cardTexts();
    void editorOpensOnRecord();
    void net_data();
    void net();
    void refusals_data();
    void refusals();
    void body_data();
    void body();
};

// Entries are keys joined by blanks, in menu order. Status, posting, rights and provider id are
// varied separately, because each decides something of its own: the posting status picks between
// post and reverse, while the receipt's status decides about editing, sending and archiving.
void TestProfessionalReceiptRules::menu_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("entries");
    const auto row = [](const char *name, const Json &record, bool manage, bool send, const char *entries) {
        QTest::newRow(name) << record << manage << send << QString::fromLatin1(entries);
    };
    // The dividers enclose the provider group, which is empty here. With a provider id "sync"
    // appears between them, as in a later row.
    row("draft", receipt("DRAFT", ""), true, true, "edit post divider divider archive");
    row("no status is a draft", receipt("", ""), true, true, "edit post divider divider archive");
    // Here the posting status wins over the draft status: what is already in the books can be
    // reversed, not posted again, though the draft may still be edited and archived.
    row("draft already posted: reverse, not post", receipt("DRAFT", "POSTED"), true, true,
        "edit reverse divider divider archive");
    row("lower-case codes", receipt("draft", "posted"), true, true, "edit reverse divider divider archive");
    row("draft with provider id", receipt("DRAFT", "", true), true, true, "edit post divider sync divider archive");
    row("posted, not yet in the books", receipt("POSTED", "NOT_POSTED"), true, true, "post divider send");
    row("posted and in the books", receipt("POSTED", "POSTED"), true, true, "reverse divider send");
    // After an error the receipt can be sent again, and the provider id adds the status refresh.
    row("error with provider id", receipt("ERROR", "POSTED", true), true, true, "reverse divider send sync");
    // This record has no provider id, so being sent is enough by itself to offer the refresh.
    row("sent", receipt("SENT", "POSTED"), true, true, "reverse divider sync");
    // A reversed posting would normally be open to posting again, but not on a cancelled receipt.
    // The divider remains because the user has the send right; without that right it goes too.
    row("cancelled, reversed posting", receipt("CANCELLED", "REVERSED"), true, true, "divider");
    row("archived", receipt("ARCHIVED", ""), true, true, "divider");
    row("manage only, draft", receipt("DRAFT", ""), true, false, "edit post divider archive");
    // Not in the books and still no "post": a receipt that has been sent can no longer be posted
    // from here.
    row("manage only, sent", receipt("SENT", ""), true, false, "");
    row("send only, posted", receipt("POSTED", "POSTED"), false, true, "divider send");
    row("send only, draft with provider id", receipt("DRAFT", "", true), false, true, "divider sync");
    row("no rights", receipt("DRAFT", ""), false, false, "");
    // Without an id there is no record to act on, so even full rights yield an empty menu.
    row("no id offers nothing", Json{{"status", "DRAFT"}}, true, true, "");
}

void TestProfessionalReceiptRules::menu()
{
    QFETCH(Json, record);
    QFETCH(bool, manage);
    QFETCH(bool, send);
    QFETCH(QString, entries);
    // The menu is worked out from the card's reading of the record, not from the record itself.
    // The rows therefore also check how smmCardTexts() takes in absent statuses and codes in lower
    // case.
    QCOMPARE(edocDocumentMenuEntries(smmCardTexts(record), manage, send).join(u' '), entries);
}

void TestProfessionalReceiptRules::cardTexts_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("amount");
    QTest::newRow("bare record: payable unknown")
        << Json{{"id", "r1"}} << QString::fromUtf8("Taslak E-SMM") << QString::fromUtf8("- • -")
        << QString::fromUtf8("Net Ödenecek: - • İşletme Kaydı: İşlenmedi");
    // A grand total does not stand in for the payable amount; the card says that the amount is
    // unknown and does not show 10.
    QTest::newRow("totals without a payable amount")
        << Json{{"totals", {{"grandTotal", 10}}}} << QString::fromUtf8("Taslak E-SMM") << QString::fromUtf8("- • -")
        << QString::fromUtf8("Net Ödenecek: - • İşletme Kaydı: İşlenmedi");
    // The time of day does not shift the date: 21:30 UTC is already 3 March three hours further
    // east, but the card shows the day as written. Here too the name comes from shortName and the
    // amount from text.
    QTest::newRow("posted, in dollars") << Json::parse(
        R"({"documentNo":"SMM2026000000004","issueDate":"2026-03-02T21:30:00Z","currencyCode":"USD",
                            "accountSnapshot":{"shortName":"Ada"},"totals":{"payableAmount":"2000.5"},
                            "erpPosting":{"status":"POSTED"}})")
                                        << "SMM2026000000004" << QString::fromUtf8("Ada • 02.03.2026")
                                        << QString::fromUtf8("Net Ödenecek: $2.000,50 • İşletme Kaydı: İşlendi");
}

void TestProfessionalReceiptRules::cardTexts()
{
    QFETCH(Json, record);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, amount);
    const SmmCardTexts card = smmCardTexts(record);
    QCOMPARE(card.title, title);
    QCOMPARE(card.details, details);
    QCOMPARE(card.amountLine, amount);
}

void TestProfessionalReceiptRules::editorOpensOnRecord()
{
    // An empty record gives the new draft's defaults: lira at a rate of 1, no date, no account and
    // no branch. Account and branch are absent values, not empty strings.
    const SmmDraftInput fresh = smmDraftOf(Json::object());
    QCOMPARE((QStringList{fresh.issueDate, fresh.currency, fresh.rate, fresh.note}), (QStringList{"", "TRY", "1", ""}));
    QVERIFY(!fresh.accountId && !fresh.branchId);
    QCOMPARE(fresh.lines.size(), std::size_t(1));
    // The price is left empty on purpose of the defaults: a user has to type one, since an empty
    // price is refused, while quantity and both rates can stay as they are.
    const InvoiceLineInput &empty = fresh.lines[0];
    QCOMPARE((QStringList{empty.name, empty.quantity, empty.unitPrice, empty.vatRate, empty.withholdingRate}),
             (QStringList{"", "1", "", "20", "20"}));

    const Json record = Json::parse(R"({"id":"r1","accountId":"a1","branchId":"b2","issueDate":"2025-03-05T00:00:00Z",
      "currencyCode":"EUR","currencyRate":35.25,"notes":["Mart hizmeti","İkinci not"],
      "lines":[{"description":"Danışmanlık","quantity":2,"unitPrice":"1000","vatRate":20,"withholdingRate":0},
               "not a line",
               {"description":"Eğitim"}]})");
    const SmmDraftInput edited = smmDraftOf(record);
    QCOMPARE(edited.accountId, std::optional<QString>(QStringLiteral("a1")));
    QCOMPARE(edited.branchId, std::optional<QString>(QStringLiteral("b2")));
    // The editor's form of the record: the date turned to day.month.year, the rate as text with a
    // point, and only the first note.
    QCOMPARE((QStringList{edited.issueDate, edited.currency, edited.rate, edited.note}),
             (QStringList{"05.03.2025", "EUR", "35.25", QString::fromUtf8("Mart hizmeti")}));
    // The remaining notes are held apart from the one being edited, so that the body can put them
    // back behind it.
    QCOMPARE(bodyText(edited.otherNotes), QString::fromUtf8(R"(["İkinci not"])"));
    // Two line maps and one element that is not a map: two lines, the missing figures defaulted.
    QCOMPARE(edited.lines.size(), std::size_t(2));
    // A withholding of 0 in the record stays 0. Only an absent figure takes the default of 20, as
    // on the second line below; treating 0 as absent would change the amount when the draft is
    // saved.
    QCOMPARE((QStringList{edited.lines[0].quantity, edited.lines[0].unitPrice, edited.lines[0].withholdingRate}),
             (QStringList{"2", "1000", "0"}));
    QCOMPARE((QStringList{edited.lines[1].name, edited.lines[1].quantity, edited.lines[1].unitPrice,
                          edited.lines[1].vatRate, edited.lines[1].withholdingRate}),
             (QStringList{QString::fromUtf8("Eğitim"), "1", "", "20", "20"}));
}

void TestProfessionalReceiptRules::net_data()
{
    QTest::addColumn<QStringList>("figures"); // quantity, price, VAT, withholding per line
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    // Both rates are reckoned from the line's amount: 2000 + 400 − 400. The next row drops the
    // withholding and keeps the 400, giving 2400.
    QTest::newRow("VAT and withholding cancel out")
        << QStringList{"2", "1000", "20", "20"} << "TRY" << QString::fromUtf8("Net: ₺2.000,00");
    QTest::newRow("no withholding") << QStringList{"2", "1000", "20", "0"} << "TRY"
                                    << QString::fromUtf8("Net: ₺2.400,00");
    // The first line has no price and adds nothing, so the second alone gives 1 × 100. An empty
    // currency is shown as lira.
    QTest::newRow("empty price counts 0")
        << QStringList{"2", "", "20", "20", "1", "100", "0", "0"} << "" << QString::fromUtf8("Net: ₺100,00");
    // 12.5 × 10 is 125 for each line, whichever mark is typed, and the two make 250. The currency
    // is trimmed and its case ignored.
    QTest::newRow("comma and point read alike")
        << QStringList{"12,5", "10", "0", "0", "12.5", "10", "0", "0"} << " usd " << QStringLiteral("Net: $250,00");
    QTest::newRow("grouped thousands read")
        << QStringList{"1", "1.000,50", "20", "20"} << "TRY" << QString::fromUtf8("Net: ₺1.000,50");
    // The preview counts a figure that does not read as 0 and says nothing more. Refusing such a
    // draft is the job of smmDraftProblem(), tested below with the same text.
    QTest::newRow("written the English way does not read")
        << QStringList{"1", "1,000.50", "20", "20"} << "TRY" << QString::fromUtf8("Net: ₺0,00");
}

void TestProfessionalReceiptRules::net()
{
    QFETCH(QStringList, figures);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    std::vector<InvoiceLineInput> lines;
    // Four texts make one line. The condition on i + 3 stops before a group that is not complete.
    for (int i = 0; i + 3 < figures.size(); i += 4) {
        InvoiceLineInput line = smmNewLine();
        line.quantity = figures[i];
        line.unitPrice = figures[i + 1];
        line.vatRate = figures[i + 2];
        line.withholdingRate = figures[i + 3];
        lines.push_back(line);
    }
    QCOMPARE(smmNetText(lines, currency), text);
}

// Each change is written "key=value" and alters one field of the good draft. An empty title means
// that the draft passes, and -1 that no line field is at fault.
void TestProfessionalReceiptRules::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("field"); // InvoiceLineField of the line, -1 for none
    const QString line = QString::fromUtf8("E-SMM Satırı");
    const int none = -1;
    QTest::newRow("passes") << ""
                            << "" << none;
    QTest::newRow("no account") << "account=" << QString::fromUtf8("Cari Seçimi") << none;
    QTest::newRow("rate with a word") << "rate=1,5 TL" << QString::fromUtf8("Kur Geçersiz") << none;
    QTest::newRow("rate zero") << "rate=0" << QString::fromUtf8("Kur Geçersiz") << none;
    // A blank rate is no fault because the body sends 1 for it, whereas 0 is refused.
    QTest::newRow("blank rate passes") << "rate=  "
                                       << "" << none;
    QTest::newRow("rate with a comma passes") << "rate=1,5"
                                              << "" << none;
    QTest::newRow("blank description") << "name=   " << line << int(InvoiceLineField::Name);
    QTest::newRow("zero quantity") << "quantity=0" << line << int(InvoiceLineField::Quantity);
    QTest::newRow("negative quantity") << "quantity=-1" << line << int(InvoiceLineField::Quantity);
    QTest::newRow("empty price") << "price=" << line << int(InvoiceLineField::UnitPrice);
    QTest::newRow("price written the English way") << "price=1,000.50" << line << int(InvoiceLineField::UnitPrice);
    QTest::newRow("zero price passes") << "price=0"
                                       << "" << none;
    // The limits themselves pass for both rates, 0 as well as 100; the rows on either side use
    // 100,01 and -0.5 to show that the next step out is refused.
    QTest::newRow("VAT 100,01") << "vat=100,01" << line << int(InvoiceLineField::VatRate);
    QTest::newRow("VAT 100 passes") << "vat=100"
                                    << "" << none;
    QTest::newRow("VAT 0 passes") << "vat=0"
                                  << "" << none;
    QTest::newRow("VAT below 0") << "vat=-0.5" << line << int(InvoiceLineField::VatRate);
    QTest::newRow("withholding 100 passes") << "withholding=100"
                                            << "" << none;
    QTest::newRow("withholding 0 passes") << "withholding=0"
                                          << "" << none;
    QTest::newRow("withholding 100.01") << "withholding=100.01" << line << int(InvoiceLineField::Withholding);
    QTest::newRow("blank withholding") << "withholding=" << line << int(InvoiceLineField::Withholding);
}

void TestProfessionalReceiptRules::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(int, field);
    SmmDraftInput input = goodDraft();
    // The key is what stands before the first "=", the value everything after it. For an empty
    // change both are empty, no branch below matches, and the good draft is checked as it is.
    const QString key = change.section(u'=', 0, 0);
    const QString value = change.section(u'=', 1);
    InvoiceLineInput &line = input.lines[0];
    if (key == QLatin1String("account"))
        input.accountId.reset();
    else if (key == QLatin1String("rate"))
        input.rate = value;
    else if (key == QLatin1String("name"))
        line.name = value;
    else if (key == QLatin1String("quantity"))
        line.quantity = value;
    else if (key == QLatin1String("price"))
        line.unitPrice = value;
    else if (key == QLatin1String("vat"))
        line.vatRate = value;
    else if (key == QLatin1String("withholding"))
        line.withholdingRate = value;
    // The message checked further down depends on the kind of fault. "1,000.50" does not read as a
    // number and is met with advice on how to write one; "100,01" reads but lies too high and gets
    // the general text. A blank description is kept out of that test, since it is not a figure.
    const std::optional<SmmDraftProblem> problem = smmDraftProblem(input);
    QCOMPARE(problem ? problem->warning.title : QString(), title);
    // The line field only has a meaning when the problem lies in a line. For an account or rate
    // problem the test puts -1 in its place and does not look at it.
    QCOMPARE(problem && problem->field == SmmDraftField::Line ? int(problem->lineField) : -1, field);
    // A figure that does not read says how to write it.
    if (problem && problem->field == SmmDraftField::Line)
        QCOMPARE(problem->warning.message,
                 panelTypedNumberRefused(value) && key != QLatin1String("name")
                     ? panelTypedNumberRefusal()
                     : QString::fromUtf8("Açıklama, miktar, fiyat, KDV ve stopaj oranlarını kontrol edin."));
    // A problem is certain to exist here, since the title was compared above and a mismatch would
    // have returned. Of the two refused rates only the one with a word fails to read, so "x"
    // stands for text that is no number; for "0" the empty text leaves the plain message.
    if (title == QString::fromUtf8("Kur Geçersiz"))
        QCOMPARE(problem->warning.message,
                 panelTypedNumberMessage(QTest::currentDataTag() == QByteArray("rate with a word") ? "x" : "",
                                         QString::fromUtf8("Para birimi kuru sıfırdan büyük olmalıdır.")));
}

// The expected bodies are put together from two fixed pieces, the head and the lines, with the
// part that varies written out in each row. Several changes are joined by semicolons.
void TestProfessionalReceiptRules::body_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("body");
    const QString head = QStringLiteral(R"({"accountId":"a1","branchId":null,"currencyCode":"TRY","currencyRate":1,)");
    const QString lines = QString::fromUtf8(R"("lines":[{"description":"Danışmanlık","quantity":2,"unitCode":"C62",)"
                                            R"("unitPrice":1000,"vatRate":20,"withholdingRate":20}])");
    // Without a date the key is left out, while an absent branch is sent as null.
    QTest::newRow("company-wide, no date") << "" << head + R"("notes":[],)" + lines + "}";
    QTest::newRow("branch and a typed day.month.year")
        << "branch=b1;issue=5.3.2025"
        << QStringLiteral(R"({"accountId":"a1","branchId":"b1","currencyCode":"TRY","currencyRate":1,)")
               + R"("notes":[],)" + lines + R"(,"issueDate":"2025-03-05"})";
    // A date in neither known form is not refused or guessed at: it goes out as typed, only
    // without the blanks around it.
    QTest::newRow("a date in neither form, trimmed")
        << "issue= 5/3/2025 " << head + R"("notes":[],)" + lines + R"(,"issueDate":"5/3/2025"})";
    QTest::newRow("blank date omitted") << "issue=   " << head + R"("notes":[],)" + lines + "}";
    QTest::newRow("currency lower-cased, rate with a comma, blank rate is 1")
        << "currency= eur ;rate=35,5"
        << QStringLiteral(R"({"accountId":"a1","branchId":null,"currencyCode":"EUR","currencyRate":35.5,)")
               + R"("notes":[],)" + lines + "}";
    QTest::newRow("blank rate is 1") << "rate=" << head + R"("notes":[],)" + lines + "}";
    QTest::newRow("figures with a comma")
        << "quantity=12,5;price=0;vat=0;withholding=17.5"
        << head
               + QString::fromUtf8(R"("notes":[],"lines":[{"description":"Danışmanlık","quantity":12.5,)"
                                   R"("unitCode":"C62","unitPrice":0,"vatRate":0,"withholdingRate":17.5}]})");
    QTest::newRow("note of blanks: no notes") << "note=   " << head + R"("notes":[],)" + lines + "}";
    // "others" is a bare word without a value; it gives the draft two later notes. The edited note
    // is trimmed and goes out in front of them.
    QTest::newRow("first note edited, the others kept")
        << "note= Mart ;others" << head + QString::fromUtf8(R"("notes":["Mart","İkinci not","Üçüncü"],)") + lines + "}";
    // An emptied first note is dropped, not sent as an empty string, so the second note moves up
    // to first place.
    QTest::newRow("first note emptied, the others kept")
        << "note=;others" << head + QString::fromUtf8(R"("notes":["İkinci not","Üçüncü"],)") + lines + "}";
}

void TestProfessionalReceiptRules::body()
{
    QFETCH(QString, change);
    QFETCH(QString, body);
    SmmDraftInput input = goodDraft();
    // Empty parts are skipped, so the row without a change leaves the good draft untouched.
    for (const QString &part : change.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        InvoiceLineInput &line = input.lines[0];
        if (key == QLatin1String("branch"))
            input.branchId = value;
        else if (key == QLatin1String("issue"))
            input.issueDate = value;
        else if (key == QLatin1String("currency"))
            input.currency = value;
        else if (key == QLatin1String("rate"))
            input.rate = value;
        else if (key == QLatin1String("quantity"))
            line.quantity = value;
        else if (key == QLatin1String("price"))
            line.unitPrice = value;
        else if (key == QLatin1String("vat"))
            line.vatRate = value;
        else if (key == QLatin1String("withholding"))
            line.withholdingRate = value;
        else if (key == QLatin1String("note"))
            input.note = value;
        else if (key == QLatin1String("others"))
            input.otherNotes = Json::parse(R"(["İkinci not","Üçüncü"])");
    }
    // Each row must also be a draft the editor would accept, so a body is only compared for input
    // that could really be sent.
    QVERIFY(!smmDraftProblem(input));
    QCOMPARE(bodyText(smmDraftBody(input)), body);
}

KORVANE_TEST_APPLESS_MAIN(TestProfessionalReceiptRules)

} // namespace tst_professionalreceiptrules
#include "tst_professionalreceiptrules.moc"
