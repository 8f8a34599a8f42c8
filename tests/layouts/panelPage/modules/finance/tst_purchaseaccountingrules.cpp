// The decisions of the periods tab and of the purchase documents: period cards, the new
// period's start and body; purchase status texts and badges, cards, suppliers, how typed
// figures read, line and document totals, the order in which a save is refused, the body, the
// dropdown choices and the detail.
#include "layouts/panelPage/modules/finance/accountingPeriodRules.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_purchaseaccountingrules {

using namespace korvane;

namespace {

// Malformed text makes the parse throw, so a typing slip in a fixture ends the test with an
// exception instead of a comparison.
Json parsed(const char *text) { return Json::parse(text); }

// The dump is compact, so the comparisons built on it are exact text matches: key order, null
// against an empty string, and 10.0 against 10 all count.
QString dumped(const Json &value) { return QString::fromStdString(value.dump()); }

// The text has to be a JSON array; its elements are copied out, so the vector does not depend on
// the parsed value.
std::vector<Json> rows(const char *text)
{
    // Held in a named local because both iterators must come from the same value, and that value
    // has to live until the copy is done.
    const Json list = Json::parse(text);
    return std::vector<Json>(list.begin(), list.end());
}

// Figures are passed as the text a user would type, since reading that text is part of what is
// tested. Unit code and expense account stay at their defaults; tests that need them set them
// afterwards.
PurchaseLineInput line(const char *description, const char *quantity, const char *price, const char *vat,
                       const char *productId = nullptr)
{
    PurchaseLineInput input;
    input.description = QString::fromUtf8(description);
    input.quantity = QString::fromUtf8(quantity);
    input.unitPrice = QString::fromUtf8(price);
    input.vatRate = QString::fromUtf8(vat);
    // A null pointer leaves the product unset, which makes a free line. An empty string would
    // instead set an id that holds no text, which is a different input.
    if (productId)
        input.productId = QString::fromUtf8(productId);
    return input;
}

// Everything the checks ask for, one complete free line.
PurchaseDraftInput completeDraft()
{
    PurchaseDraftInput input;
    input.supplierAccountId = QStringLiteral("s1");
    input.documentNo = QStringLiteral("ABC-2026-17");
    input.issueDate = QStringLiteral("2026-03-05");
    // Currency, rate, branch and warehouse are left at the struct's defaults. The "complete" row
    // expects no warning for this draft, so it also depends on the default rate being accepted.
    input.lines = {line("Kağıt", "3", "10,50", "20")};
    return input;
}

// The three records differ on purpose: one uses the product-prefixed keys, one the short keys with
// "-" as its unit, and one has a blank productType so that the type must come from the second key.
// None has the id "p-gone", which a later row uses as an unknown product. The list is parsed
// during static initialisation, before a test runs.
const std::vector<Json> kProducts = rows(R"([
  {"id":"p-stock","productCode":"KGT","productName":"A4 Kağıt","productType":"stock","unitCode":"PAKET"},
  {"id":"p-service","code":"NAK","name":"Nakliye","type":"SERVICE","unit":"-"},
  {"id":"p-typed-late","productType":" ","type":"STOCK"}
])");

using Warning = std::optional<FormWarning>;
const FormWarning kLineIncomplete2{QStringLiteral("Satır 2 Eksik"),
                                   QStringLiteral("Açıklama, miktar, birim fiyat ve KDV bilgilerini kontrol edin.")};

} // namespace

} // namespace tst_purchaseaccountingrules
// The macro specialises a Qt template and must stand at global scope, so the test namespace is
// closed here and reopened below. Without the declaration the type could not be a data column or
// be read with QFETCH.
Q_DECLARE_METATYPE(tst_purchaseaccountingrules::Warning)
Q_DECLARE_METATYPE(tst_purchaseaccountingrules::PurchaseDraftInput)
namespace tst_purchaseaccountingrules {

// Qt Test runs the private slots in the order of declaration and calls a slot named with the
// suffix _data first to fill the table for its partner. The pairing goes by name, so both must be
// renamed together. Because Q_OBJECT sits in a .cpp file, the generated .moc has to be included at
// the end.
class TestPurchaseAccountingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodCard_data();
    void periodCard();
    void periodFormAndBody();
    void periodProblem();
    void statusTextAndTone_data();
    void statusTextAndTone();
    void cardTexts_data();
    void cardTexts();
    void suppliers();
    void totals_data();
    void totals();
    void saveProblem_data();
    void saveProblem();
    void body();
    void warehouses_data();
    void warehouses();
    void productChoices();
    void lineWithProduct_data();
    void lineWithProduct();
    void detailTexts();
    void detailActions_data();
    void detailActions();
    void detailOffered_data();
    void detailOffered();
};

// ---- Periods ----

void TestPurchaseAccountingRules::periodCard_data()
{
    // Column names are looked up by text at run time: each must equal the variable name in the
    // matching QFETCH, and the values of a row must be streamed in column order with exactly these
    // types.
    QTest::addColumn<QByteArray>("period");
    QTest::addColumn<bool>("mayManage");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("reopen");

    // The object is deliberately left without its closing brace, so that each row can append a
    // status and close it.
    const QByteArray base = R"({"id":"p1","code":"2026","name":"2026 Dönemi","startDate":"2026-01-01",
        "endDate":"2026-12-31")";
    QTest::newRow("no status is open") << base + "}" << true << QStringLiteral("Açık") << true << true << false;
    QTest::newRow("blank status is open")
        << base + R"(,"status":"  "})" << true << QStringLiteral("Açık") << true << true << false;
    // Status is compared without regard to case: "closed" gives the same text and the same reopen
    // offer as "CLOSED".
    QTest::newRow("closed, lower case") << base + R"(,"status":"closed"})" << true << QStringLiteral("Kapalı") << false
                                        << false << true;
    // A code that is not known is shown as it came and counts as not open, so the card offers
    // reopening and not closing.
    QTest::newRow("unknown status") << base + R"(,"status":"LOCKED"})" << true << QStringLiteral("LOCKED") << false
                                    << false << true;
    // The right to manage affects the two offers, not the state: the card still reads as open
    // while both buttons are withheld.
    QTest::newRow("open, not a manager") << base + R"(,"status":"OPEN"})" << false << QStringLiteral("Açık") << true
                                         << false << false;
    QTest::newRow("closed, not a manager")
        << base + R"(,"status":"CLOSED"})" << false << QStringLiteral("Kapalı") << false << false << false;
    // A period the server cannot be asked about is shown, but offers nothing.
    const QByteArray withoutId = R"({"code":"2026","name":"2026 Dönemi","startDate":"2026-01-01",
        "endDate":"2026-12-31")";
    QTest::newRow("open, no id") << withoutId + R"(,"status":"OPEN"})" << true << QStringLiteral("Açık") << true
                                 << false << false;
    // An id made of blanks is treated like a missing one, so even a manager gets no reopen offer.
    QTest::newRow("closed, blank id") << withoutId + R"(,"id":" ","status":"CLOSED"})" << true
                                      << QStringLiteral("Kapalı") << false << false << false;
}

void TestPurchaseAccountingRules::periodCard()
{
    QFETCH(QByteArray, period);
    QFETCH(bool, mayManage);
    QFETCH(QString, status);
    QFETCH(bool, open);
    QFETCH(bool, close);
    QFETCH(bool, reopen);

    const AccountingPeriodCardTexts texts = accountingPeriodCardTexts(parsed(period.constData()), mayManage);

    // Title and range are fixed here instead of being columns, because the rows share the same
    // code, name and dates whether or not they carry an id.
    QCOMPARE(texts.title, QStringLiteral("2026 • 2026 Dönemi"));
    QCOMPARE(texts.statusText, status);
    QCOMPARE(texts.open, open);
    QCOMPARE(texts.range, QStringLiteral("01.01.2026 — 31.12.2026"));
    QCOMPARE(texts.offersClose, close);
    QCOMPARE(texts.offersReopen, reopen);
}

void TestPurchaseAccountingRules::periodFormAndBody()
{
    const AccountingPeriodForm form = accountingPeriodFormFor(2026);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    QCOMPARE(form, (AccountingPeriodForm{QStringLiteral("2026"), QStringLiteral("2026 Muhasebe Dönemi"),
                                         QStringLiteral("01.01.2026"), QStringLiteral("31.12.2026")}));
    // The form holds dates as they are displayed and the body sends them year first: 31.12.2026
    // becomes 2026-12-31.
    QCOMPARE(dumped(accountingPeriodBody(form)),
             QStringLiteral(
                 R"({"code":"2026","name":"2026 Muhasebe Dönemi","startDate":"2026-01-01","endDate":"2026-12-31"})"));

    // Trimmed names, a short day converted, another form of date sent as typed, the range not compared.
    const AccountingPeriodForm typed{QStringLiteral(" 2026-H2 "), QStringLiteral(" İkinci Yarı "),
                                     QStringLiteral("1.7.2026"), QStringLiteral("01/07/2025")};
    QCOMPARE(accountingPeriodProblem(typed), std::nullopt);
    // In "1.7.2026" the single digits are padded, giving 2026-07-01. The slashed date does not
    // match the dotted form and passes through unchanged, although it would lie before the start.
    QCOMPARE(dumped(accountingPeriodBody(typed)),
             QStringLiteral(
                 R"({"code":"2026-H2","name":"İkinci Yarı","startDate":"2026-07-01","endDate":"01/07/2025"})"));
}

void TestPurchaseAccountingRules::periodProblem()
{
    const FormWarning missing{QStringLiteral("Eksik Bilgi"),
                              QStringLiteral("Dönem kodu, adı, başlangıç ve bitiş tarihleri zorunludur.")};
    // Starts from a form that is complete, so a warning inside the loop can come from nothing but
    // the blanked field.
    AccountingPeriodForm form = accountingPeriodFormFor(2026);
    // The pointers refer to the fields of the local form, so each round edits the very object that
    // is checked. Blanks are used instead of empty text to show that whitespace does not count as
    // filled in.
    for (QString *field : {&form.code, &form.name, &form.start, &form.end}) {
        // The old value is put back at the end of the round; otherwise the second field would be
        // tested with the first still blank and would prove nothing.
        const QString kept = *field;
        *field = QStringLiteral("   ");
        QCOMPARE(accountingPeriodProblem(form), std::optional<FormWarning>(missing));
        *field = kept;
    }
    // Both conditions must hold; either one alone is refused.
    QVERIFY(accountingPeriodMayManage(true, true));
    QVERIFY(!accountingPeriodMayManage(true, false));
    QVERIFY(!accountingPeriodMayManage(false, true));
}

// ---- Purchase list ----

void TestPurchaseAccountingRules::statusTextAndTone_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    // The tone travels as an int, and the test casts the result the same way, so the enum needs no
    // metatype registration to be a column.
    QTest::addColumn<int>("tone");

    QTest::newRow("draft") << QStringLiteral("DRAFT") << QStringLiteral("Taslak") << int(PurchaseBadgeTone::Draft);
    QTest::newRow("posted") << QStringLiteral("POSTED") << QStringLiteral("İşletme Kayıtlarına İşlendi")
                            << int(PurchaseBadgeTone::Posted);
    // Reversed and archived documents have texts of their own but share the Other tone with
    // unknown codes.
    QTest::newRow("reversed in lower case")
        << QStringLiteral("reversed") << QStringLiteral("İşletme Kaydı Geri Alındı") << int(PurchaseBadgeTone::Other);
    QTest::newRow("archived") << QStringLiteral("ARCHIVED") << QStringLiteral("Arşivde")
                              << int(PurchaseBadgeTone::Other);
    // The blanks around an unknown code are removed, the code itself is not translated.
    QTest::newRow("unknown code as written")
        << QStringLiteral(" PENDING ") << QStringLiteral("PENDING") << int(PurchaseBadgeTone::Other);
}

void TestPurchaseAccountingRules::statusTextAndTone()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QFETCH(int, tone);
    QCOMPARE(purchaseStatusText(status), text);
    QCOMPARE(int(purchaseBadgeTone(status)), tone);
}

void TestPurchaseAccountingRules::cardTexts_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("supplierLine");
    QTest::addColumn<QString>("totalsLine");

    // Amounts may arrive as text or as numbers: "1250.5" and 250.1 are formatted alike, as
    // $1.250,50 and $250,10. The lower-case currency code still finds its sign.
    QTest::newRow("full USD document")
        << QByteArray(R"({"id":"pu1","documentNo":"ABC-17","status":"POSTED","currencyCode":"usd",
            "supplier":{"name":"Kuzey Kağıt"},"issueDate":"2026-03-05","dueDate":"2026-04-05",
            "subtotalAmount":"1250.5","vatTotalAmount":250.1,"grandTotalAmount":1500.6})")
        << QStringLiteral("ABC-17") << QStringLiteral("İşletme Kayıtlarına İşlendi")
        << QStringLiteral("Kuzey Kağıt • 05.03.2026 • Vade: 05.04.2026")
        << QStringLiteral("Ara Toplam: $1.250,50 • KDV: $250,10 • Genel Toplam: $1.500,60");
    // A null due date drops the whole due-date part, while a missing issue date leaves "-" in its
    // place. Missing currency is shown as lira and missing status as a draft.
    QTest::newRow("nothing but amounts") << QByteArray(
        R"({"subtotalAmount":10,"vatTotalAmount":2,"grandTotalAmount":12,"dueDate":null})")
                                         << QStringLiteral("Alış Belgesi") << QStringLiteral("Taslak")
                                         << QStringLiteral("Tedarikçi • -")
                                         << QStringLiteral("Ara Toplam: ₺10,00 • KDV: ₺2,00 • Genel Toplam: ₺12,00");
    // A missing amount shows "-", not zero, so absent figures can be told from real zeros. The
    // unknown status keeps its lower case.
    QTest::newRow("supplier without a name, blank number")
        << QByteArray(R"({"documentNo":"  ","status":"pending","supplier":{"name":""},"issueDate":"2026-03-05"})")
        << QStringLiteral("Alış Belgesi") << QStringLiteral("pending") << QStringLiteral("Tedarikçi • 05.03.2026")
        << QStringLiteral("Ara Toplam: - • KDV: - • Genel Toplam: -");
}

void TestPurchaseAccountingRules::cardTexts()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QString, supplierLine);
    QFETCH(QString, totalsLine);
    const PurchaseCardTexts texts = purchaseCardTexts(parsed(document.constData()));
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.statusText, status);
    QCOMPARE(texts.supplierLine, supplierLine);
    QCOMPARE(texts.totalsLine, totalsLine);
}

void TestPurchaseAccountingRules::suppliers()
{
    // The accounts cover the selection rules: a1 is dropped since its first record is passive,
    // even though a later one is active; a2 has no status and counts as active; BOTH is accepted
    // as a supplier type; a record without an id cannot be chosen and is left out.
    const std::vector<Json> accounts = rows(R"([
      {"id":"a1","accountName":"Passive First","accountType":"SUPPLIER","status":"PASSIVE"},
      {"id":"a1","accountName":"Active Later","accountType":"SUPPLIER","status":"ACTIVE"},
      {"id":"a2","code":"320.01","accountName":"Kuzey Kağıt","type":"supplier"},
      {"id":"a3","accountCode":"320.02","accountName":"Güney Lojistik","accountType":"BOTH","status":"active"},
      {"id":"a4","accountName":"Müşteri","accountType":"CUSTOMER"},
      {"accountName":"No Id","accountType":"SUPPLIER"},
      {"id":"a2","accountName":"Kuzey Duplicate","accountType":"SUPPLIER"}
    ])");

    // The first record of an id decides; customers and passive ones are never offered.
    const std::vector<FormChoice> filter = purchaseSupplierFilterChoices(accounts);
    // The filter starts with an entry that has no value, meaning no restriction, and its labels
    // carry the account code, read from either "code" or "accountCode".
    QCOMPARE(filter, (std::vector<FormChoice>{{QStringLiteral("Tüm Tedarikçiler"), std::nullopt},
                                              {QStringLiteral("320.01 Kuzey Kağıt"), QStringLiteral("a2")},
                                              {QStringLiteral("320.02 Güney Lojistik"), QStringLiteral("a3")}}));
    // The choices for a new document come from the same selection, but with names alone and
    // without an entry for no supplier, since a purchase cannot be saved without one.
    QCOMPARE(purchaseSupplierChoices(accounts),
             (std::vector<FormChoice>{{QStringLiteral("Kuzey Kağıt"), QStringLiteral("a2")},
                                      {QStringLiteral("Güney Lojistik"), QStringLiteral("a3")}}));
}

// ---- New document ----

void TestPurchaseAccountingRules::totals_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("grand");
    QTest::addColumn<QString>("secondLine");

    QTest::newRow("TRY") << QStringLiteral("TRY") << QStringLiteral("₺31,83") << QStringLiteral("₺6,33")
                         << QStringLiteral("₺38,16") << QStringLiteral("₺0,37");
    // The code is trimmed and matched without regard to case before its sign is chosen.
    QTest::newRow("usd typed in lower case")
        << QStringLiteral(" usd ") << QStringLiteral("$31,83") << QStringLiteral("$6,33") << QStringLiteral("$38,16")
        << QStringLiteral("$0,37");
    // The fallback to lira concerns display. The request body keeps a blank currency as an empty
    // code, as the body test shows.
    QTest::newRow("blank currency shows lira") << QString() << QStringLiteral("₺31,83") << QStringLiteral("₺6,33")
                                               << QStringLiteral("₺38,16") << QStringLiteral("₺0,37");
}

void TestPurchaseAccountingRules::totals()
{
    QFETCH(QString, currency);
    QFETCH(QString, subtotal);
    QFETCH(QString, vat);
    QFETCH(QString, grand);
    QFETCH(QString, secondLine);
    // 3 × 10.50 at 20 % and 1 × 0.333 at 10 %: nets 31.50 and 0.33, VATs 6.30 and 0.03.
    const std::vector<PurchaseLineInput> lines = {line("Kağıt", "3", "10,50", "20"), line("Zımba", "1", "0.333", "10")};
    const QString shown = purchaseDisplayCurrency(currency);

    const PurchaseTotals totals = purchaseTotals(lines);

    QCOMPARE(panelMoney(Json(totals.subtotal), shown), subtotal);
    QCOMPARE(panelMoney(Json(totals.vatTotal), shown), vat);
    // The grand total adds the rounded parts: 31.83 + 6.33 = 38.16. Adding the unrounded amounts
    // would give 31.833 + 6.3333 = 38.1663, which would be shown as 38,17.
    QCOMPARE(panelMoney(Json(totals.grandTotal), shown), grand);
    // The total of a single line is not rounded: 0.333 × 1.10 = 0.3663, displayed as 0,37. In the
    // document totals the same line contributes 0.33 + 0.03 = 0.36, so the two figures may differ
    // by a cent.
    QCOMPARE(purchaseLineTotal(lines[1]), 0.3663);
    QCOMPARE(panelMoney(Json(purchaseLineTotal(lines[1])), shown), secondLine);
    // What does not read counts as 0 in the totals: they never fail.
    QCOMPARE(purchaseTotals({line("X", "2,5", "1,250.00", "20")}).subtotal, 0.0);
    // With both signs present, the dot groups thousands and the comma starts the decimals:
    // 1.250,00 reads as 1250, times 2 is 2500. A lone dot, as in 0.333 above, is a decimal point.
    QCOMPARE(purchaseTotals({line("X", "2", "1.250,00", "20")}).subtotal, 2500.0);
    // A VAT rate that does not read leaves the net untouched: 2.5 × 4 = 10, with no tax added.
    QCOMPARE(purchaseTotals({line("X", "2,5", "4", "%20")}).subtotal, 10.0);
    QCOMPARE(purchaseTotals({line("X", "2,5", "4", "%20")}).vatTotal, 0.0);
}

void TestPurchaseAccountingRules::saveProblem_data()
{
    QTest::addColumn<PurchaseDraftInput>("input");
    QTest::addColumn<Warning>("warning");

    // The title is shared by two refusals: this message for a rate that is not above zero, another
    // one for a rate that cannot be read.
    const FormWarning rate{QStringLiteral("Kur Geçersiz"),
                           QStringLiteral("Para birimi kuru sıfırdan büyük olmalıdır.")};
    const FormWarning line1{QStringLiteral("Satır 1 Eksik"), kLineIncomplete2.message};
    const FormWarning warehouse{QStringLiteral("Depo Seçin"),
                                QStringLiteral(
                                    "Stoklu ürün içeren alış belgesinde ürünlerin giriş yapacağı depo zorunludur.")};

    // The rows fix the order of the checks: supplier, document number, rate, presence of lines,
    // then the lines and the warehouse. Where order matters, a row breaks two things at once and
    // expects the warning of the earlier check.
    PurchaseDraftInput input = completeDraft();
    QTest::newRow("complete") << input << Warning();

    // Supplier and number are both missing; the supplier must be the one reported. Its id is set
    // but empty, which counts as not chosen.
    input = completeDraft();
    input.supplierAccountId = QString();
    input.documentNo.clear();
    QTest::newRow("supplier first") << input
                                    << Warning(FormWarning{QStringLiteral("Tedarikçi Seçin"),
                                                           QStringLiteral("Alış belgesi için aktif bir tedarikçi "
                                                                          "cari seçmelisiniz.")});
    input = completeDraft();
    input.documentNo = QStringLiteral("  ");
    input.currencyRate = QStringLiteral("0");
    QTest::newRow("document number before rate")
        << input
        << Warning(FormWarning{QStringLiteral("Belge Numarası Gerekli"),
                               QStringLiteral("Tedarikçi belge veya fatura numarasını yazın.")});
    // An emptied rate reads as 0 and gets the same warning as a typed zero or a negative rate.
    for (const char *typed : {"0", "0,0", "", "-2"}) {
        input = completeDraft();
        input.currencyRate = QString::fromUtf8(typed);
        // Without lines the next check would fail as well, so the expected rate warning proves
        // that the rate is looked at first.
        input.lines.clear();
        QTest::addRow("rate '%s' before lines", typed) << input << Warning(rate);
    }
    // A rate written another way is told how to write it, not that it is zero.
    input = completeDraft();
    // English-style grouping cannot be read as a number here. The refusal keeps the rate title but
    // explains the accepted way of writing.
    input.currencyRate = QStringLiteral("1,250.00");
    input.lines.clear();
    QTest::newRow("rate '1,250.00' before lines")
        << input << Warning(FormWarning{rate.title, panelTypedNumberRefusal()});
    input = completeDraft();
    input.currencyRate = QStringLiteral("32,45");
    QTest::newRow("rate with comma") << input << Warning();
    input = completeDraft();
    input.lines.clear();
    QTest::newRow("no lines") << input
                              << Warning(FormWarning{QStringLiteral("Satır Gerekli"),
                                                     QStringLiteral("En az bir alış satırı ekleyin.")});

    // These figures can be read or are blank, but break a rule: quantity must be above 0, price
    // must not be negative, VAT must lie between 0 and 100. A blank VAT is refused instead of
    // being taken as 0 %, whereas a blank quantity reads as 0 and fails for that reason.
    const std::pair<const char *, PurchaseLineInput> incomplete[] = {
        {"blank description", line("  ", "1", "5", "20")}, {"quantity 0", line("X", "0", "5", "20")},
        {"negative price", line("X", "1", "-0,01", "20")}, {"VAT 101", line("X", "1", "5", "101")},
        {"VAT below 0", line("X", "1", "5", "-1")},        {"empty quantity reads 0", line("X", "", "5", "20")},
        {"blank VAT is no 0 %", line("X", "1", "5", " ")},
    };
    for (const auto &[name, bad] : incomplete) {
        input = completeDraft();
        input.lines.push_back(bad);
        QTest::addRow("second line: %s", name) << input << Warning(kLineIncomplete2);
    }
    // Text that cannot be read as a number is told how to write it, under the title of its line.
    // The running totals treat the same text as 0, so it is this check that stops such a line from
    // being saved.
    const std::pair<const char *, PurchaseLineInput> refused[] = {
        {"price written the English way", line("X", "1", "1,250.00", "20")},
        {"VAT with percent sign", line("X", "1", "5", "%20")},
        {"quantity in words", line("X", "bir", "5", "20")},
    };
    for (const auto &[name, bad] : refused) {
        input = completeDraft();
        input.lines.push_back(bad);
        QTest::addRow("second line: %s", name)
            << input << Warning(FormWarning{kLineIncomplete2.title, panelTypedNumberRefusal()});
    }
    input = completeDraft();
    // Both ends of the VAT range are allowed, and so is a price of exactly 0.
    input.lines = {line("X", "1", "0", "0"), line("Y", "1", "0", "100")};
    QTest::newRow("price 0, VAT 0 and 100 accepted") << input << Warning();
    input = completeDraft();
    // An empty price is accepted and reads as 0, unlike an empty VAT rate, which is refused above.
    input.lines = {line("X", "1", "", "20"), line("Y", "1", "5", "0")};
    QTest::newRow("empty price counts as 0") << input << Warning();

    input = completeDraft();
    // Whether a warehouse is needed follows from the type of the product that the id finds in
    // kProducts, not from anything on the line itself.
    input.lines.push_back(line("A4", "1", "5", "20", "p-stock"));
    QTest::newRow("stock product without warehouse") << input << Warning(warehouse);
    // The same draft is used again with a warehouse added. The earlier row is not affected,
    // because streaming a value into a row stores a copy.
    input.warehouseId = QStringLiteral("w1");
    QTest::newRow("stock product with warehouse") << input << Warning();
    input = completeDraft();
    // Neither line asks for a warehouse: the first finds a product of type SERVICE, and the id of
    // the second matches no record, so its type is unknown.
    input.lines.push_back(line("Nakliye", "1", "5", "20", "p-service"));
    input.lines.push_back(line("Bilinmeyen", "1", "5", "20", "p-gone"));
    QTest::newRow("service and unknown products need none") << input << Warning();
    input = completeDraft();
    // The blank productType is passed over and "STOCK" is taken from "type"; upper and lower case
    // both count as stock.
    input.lines.push_back(line("Late", "1", "5", "20", "p-typed-late"));
    QTest::newRow("type read from the second key") << input << Warning(warehouse);
    input = completeDraft();
    input.lines = {line("", "1", "5", "20"), line("A4", "1", "5", "20", "p-stock")};
    QTest::newRow("first failing line decides") << input << Warning(line1);
    input = completeDraft();
    // The optional is set here but holds an empty string; that must be refused just like an unset
    // one.
    input.warehouseId = QString();
    input.lines = {line("A4", "1", "5", "20", "p-stock")};
    QTest::newRow("an empty warehouse id is none") << input << Warning(warehouse);
}

void TestPurchaseAccountingRules::saveProblem()
{
    QFETCH(PurchaseDraftInput, input);
    QFETCH(Warning, warning);
    const std::optional<PurchaseDraftProblem> problem = purchaseDraftProblem(input, kProducts);
    // The problem is reduced to its warning so that both sides are optionals of the same type; an
    // empty one means the draft may be saved.
    QCOMPARE(problem ? std::optional<FormWarning>(problem->warning) : std::nullopt, warning);
}

void TestPurchaseAccountingRules::body()
{
    // Most inputs carry stray blanks or a lower-case code, so that one comparison covers trimming,
    // upper-casing and number reading together.
    PurchaseDraftInput input = completeDraft();
    input.documentNo = QStringLiteral("  ABC-2026-17 ");
    input.issueDate = QStringLiteral(" 2026-03-05 ");
    input.currencyCode = QStringLiteral(" usd ");
    input.currencyRate = QStringLiteral("32,45");
    input.branchId = QString(); // "Firma Geneli" as an empty id
    input.warehouseId = QStringLiteral("w1");
    PurchaseLineInput stock = line(" A4 Kağıt ", "2,5", "10", "20", "p-stock");
    stock.unitCode = QStringLiteral(" PAKET ");
    stock.expenseAccountCode = QStringLiteral(" 770 ");
    // The free line shows the empty forms: no product, a unit made of blanks and no expense
    // account are all sent as null, not as empty strings.
    PurchaseLineInput free = line("Nakliye", "1", "0", "0");
    free.unitCode = QStringLiteral("  ");
    input.lines = {stock, free};

    // As the whole text is compared, the order of the keys is fixed too. The typed "32,45" becomes
    // 32.45 and "2,5" becomes 2.5; whole figures are sent as 10.0 because they are floating-point
    // values. The empty branch id becomes null.
    QCOMPARE(dumped(purchaseDraftBody(input)),
             QStringLiteral(
                 R"({"branchId":null,"supplierAccountId":"s1","warehouseId":"w1","documentNo":"ABC-2026-17",)"
                 R"("issueDate":"2026-03-05","dueDate":null,"currencyCode":"USD","currencyRate":32.45,)"
                 R"("note":null,"lines":[{"productId":"p-stock","description":"A4 Kağıt","unitCode":"PAKET",)"
                 R"("quantity":2.5,"unitPrice":10.0,"vatRate":20.0,"expenseAccountCode":"770","metadata":{}},)"
                 R"({"productId":null,"description":"Nakliye","unitCode":null,"quantity":1.0,"unitPrice":0.0,)"
                 R"("vatRate":0.0,"expenseAccountCode":null,"metadata":{}}]})"));

    // A blank currency goes as an empty code; a due date and a note go trimmed.
    input.currencyCode = QStringLiteral("  ");
    input.dueDate = QStringLiteral(" 2026-04-05 ");
    input.note = QStringLiteral(" Mart alımı ");
    // The value is const, so reading a key does not create it; the lines below depend on the body
    // containing all three keys, even when a field was left blank.
    const Json body = purchaseDraftBody(input);
    QCOMPARE(dumped(body["currencyCode"]), QStringLiteral(R"("")"));
    QCOMPARE(dumped(body["dueDate"]), QStringLiteral(R"("2026-04-05")"));
    QCOMPARE(dumped(body["note"]), QStringLiteral(R"("Mart alımı")"));

    // Emptied price and VAT inputs go as 0, not as a refusal and not as null.
    input.lines = {line("Hizmet", "1", " ", "")};
    // The line is copied into a value of its own. A reference would point into the temporary body,
    // which is gone after this statement.
    const Json emptied = purchaseDraftBody(input)["lines"][0];
    QCOMPARE(dumped(emptied["unitPrice"]), QStringLiteral("0.0"));
    // Building the body does not check anything: the blank VAT goes out as 0 here, although
    // purchaseDraftProblem refuses it. The check therefore has to run before the body is sent.
    QCOMPARE(dumped(emptied["vatRate"]), QStringLiteral("0.0"));
}

void TestPurchaseAccountingRules::warehouses_data()
{
    QTest::addColumn<QString>("branch"); // "" for none
    QTest::addColumn<QStringList>("labels");

    // The passive w3 is left out. The last label is w4, which is active but has neither code nor
    // name and so shows "-".
    QTest::newRow("no branch: every active one")
        << QString()
        << QStringList{QStringLiteral("Depo Seçilmedi"), QStringLiteral("MRK Merkez Depo"),
                       QStringLiteral("ANK Ankara"), QStringLiteral("-")};
    // Branch b2 has two warehouses, but one of them is passive, so a single one remains behind the
    // entry for no warehouse.
    QTest::newRow("one branch") << QStringLiteral("b2")
                                << QStringList{QStringLiteral("Depo Seçilmedi"), QStringLiteral("ANK Ankara")};
}

void TestPurchaseAccountingRules::warehouses()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, labels);
    // Status appears in upper case, in lower case and not at all; a warehouse without a status
    // counts as active.
    const std::vector<Json> warehouses = rows(R"([
      {"id":"w1","code":"MRK","name":"Merkez Depo","branchId":"b1","status":"ACTIVE"},
      {"id":"w2","code":"ANK","name":"Ankara","branchId":"b2"},
      {"id":"w3","code":"ESK","name":"Eski","branchId":"b2","status":"PASSIVE"},
      {"id":"w4","branchId":"b3","status":"active"}
    ])");
    // The labels alone are collected, so the test fixes which warehouses are offered and in which
    // order, not the ids behind them.
    QStringList shown;
    for (const FormChoice &choice :
         purchaseWarehouseChoices(warehouses, branch.isEmpty() ? std::nullopt : std::optional<QString>(branch)))
        shown.append(choice.label);
    QCOMPARE(shown, labels);
}

void TestPurchaseAccountingRules::productChoices()
{
    const std::vector<Json> products = rows(R"([
      {"id":"p1","productCode":"KGT","productName":"Kağıt"},
      {"id":"p2","code":"NAK"},
      {"id":""},
      {"id":"p1","productCode":"KGT2","productName":"Kağıt Yeni"}
    ])");
    // Here the last record of an id supplies the label while the first keeps its place: p1 stays
    // ahead of p2 but reads KGT2. This is the reverse of the supplier lists, where the first
    // record decides. An empty id is skipped, and a missing name shows "-".
    QCOMPARE(purchaseProductChoices(products),
             (std::vector<FormChoice>{{QStringLiteral("Elle ürün / hizmet gir"), std::nullopt},
                                      {QStringLiteral("KGT2 • Kağıt Yeni"), QStringLiteral("p1")},
                                      {QStringLiteral("NAK • -"), QStringLiteral("p2")}}));
}

void TestPurchaseAccountingRules::lineWithProduct_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("unit");

    QTest::newRow("name and unit taken") << QStringLiteral("p-stock") << QStringLiteral("A4 Kağıt")
                                         << QStringLiteral("PAKET");
    // The unit "-" stands for no unit and must not overwrite KOLI, while the name is still taken
    // over.
    QTest::newRow("unit '-' keeps the typed one")
        << QStringLiteral("p-service") << QStringLiteral("Nakliye") << QStringLiteral("KOLI");
    // This product has neither name nor unit, so both typed texts survive although the product is
    // linked.
    QTest::newRow("no name keeps the typed one")
        << QStringLiteral("p-typed-late") << QStringLiteral("Elle yazılan") << QStringLiteral("KOLI");
    QTest::newRow("free line") << QString() << QStringLiteral("Elle yazılan") << QStringLiteral("KOLI");
}

void TestPurchaseAccountingRules::lineWithProduct()
{
    QFETCH(QString, product);
    QFETCH(QString, description);
    QFETCH(QString, unit);
    PurchaseLineInput typed = line("Elle yazılan", "4", "2", "10");
    typed.unitCode = QStringLiteral("KOLI");
    // The result is a changed copy. An empty column value is turned into an unset product, because
    // the function takes an optional id.
    const PurchaseLineInput changed =
        purchaseLineWithProduct(typed, product.isEmpty() ? std::nullopt : std::optional<QString>(product), kProducts);
    QCOMPARE(changed.description, description);
    QCOMPARE(changed.unitCode, unit);
    // The link is replaced even when no text could be taken from the product.
    QCOMPARE(changed.productId, product.isEmpty() ? std::nullopt : std::optional<QString>(product));
    // The figures stay as typed.
    QCOMPARE(changed.quantity, QStringLiteral("4"));
    // Choosing a product does not touch the price or the VAT rate, so figures entered before the
    // choice are not lost.
    QCOMPARE(changed.unitPrice, QStringLiteral("2"));
    QCOMPARE(changed.vatRate, QStringLiteral("10"));
}

// ---- Detail ----

void TestPurchaseAccountingRules::detailTexts()
{
    // The lines mix numbers with numeric text and include one entry that is not an object. That
    // entry is skipped, while the empty object at the end still gives a row, made of placeholders.
    const PurchaseDetailTexts full = purchaseDetailTexts(parsed(R"({"documentNo":"ABC-17","status":"posted",
        "currencyCode":"eur","supplier":{"name":"Kuzey Kağıt"},"issueDate":"2026-03-05","grandTotalAmount":"120",
        "note":" Teslim alındı ","lines":[
          {"productCode":"KGT","productName":"A4 Kağıt","quantity":2.5,"unitCode":"PAKET","unitPrice":40,"lineTotal":100},
          "not a map",
          {"description":"Nakliye","quantity":"1","unitPrice":"20","lineTotal":"20"},
          {}]})"));
    QCOMPARE(full.title, QStringLiteral("Alış • ABC-17"));
    QCOMPARE(full.supplier, QStringLiteral("Kuzey Kağıt"));
    QCOMPARE(full.status, QStringLiteral("İşletme Kayıtlarına İşlendi"));
    QCOMPARE(full.issueDate, QStringLiteral("05.03.2026"));
    QCOMPARE(full.dueDate, QStringLiteral("-"));
    QCOMPARE(full.grandTotal, QStringLiteral("€120,00"));
    // Code and name form the label when present, otherwise the description does. A missing unit
    // leaves its place empty, hence the two blanks in "1  × €20,00". Missing figures show "-".
    QCOMPARE(full.lines,
             (std::vector<PurchaseDetailLine>{{QStringLiteral("KGT A4 Kağıt"), QStringLiteral("2,5 PAKET × €40,00"),
                                               QStringLiteral("€100,00")},
                                              {QStringLiteral("Nakliye"), QStringLiteral("1  × €20,00"),
                                               QStringLiteral("€20,00")},
                                              {QStringLiteral("-"), QStringLiteral("-  × -"), QStringLiteral("-")}}));
    // The prefix is added to the trimmed note; without a note the text stays empty, prefix
    // included, as checked for the empty document below.
    QCOMPARE(full.note, QStringLiteral("Not: Teslim alındı"));

    // A success without a record map: an empty document, read as a draft.
    const PurchaseDetailTexts empty = purchaseDetailTexts(Json::object());
    // The placeholder differs from the list card: a missing number is "-" here, where the card
    // says "Alış Belgesi".
    QCOMPARE(empty.title, QStringLiteral("Alış • -"));
    QCOMPARE(empty.status, QStringLiteral("Taslak"));
    QCOMPARE(empty.supplier, QStringLiteral("-"));
    QVERIFY(empty.lines.empty());
    QVERIFY(empty.note.isEmpty());
}

void TestPurchaseAccountingRules::detailActions_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("reverse");

    QTest::newRow("draft, manager") << QByteArray(R"({"id":"pu1","status":"DRAFT"})") << true << true << false;
    // A missing status is read as a draft, so posting is offered, just as the list and the detail
    // show the draft text for it.
    QTest::newRow("no status, manager") << QByteArray(R"({"id":"pu1"})") << true << true << false;
    QTest::newRow("posted, manager") << QByteArray(R"({"id":"pu1","status":"posted"})") << true << false << true;
    // The id may be a number as well as text; 7 is enough to offer the action.
    QTest::newRow("numeric id") << QByteArray(R"({"id":7,"status":"DRAFT"})") << true << true << false;
    // Without an id the posting would go to "…/purchases//post": nothing is offered.
    QTest::newRow("draft without an id") << QByteArray(R"({"status":"DRAFT"})") << true << false << false;
    QTest::newRow("no status, no id") << QByteArray("{}") << true << false << false;
    QTest::newRow("posted, blank id") << QByteArray(R"({"id":"  ","status":"POSTED"})") << true << false << false;
    // A null id is treated like a missing or blank one, so reversing is not offered either.
    QTest::newRow("posted, null id") << QByteArray(R"({"id":null,"status":"POSTED"})") << true << false << false;
    QTest::newRow("reversed, manager") << QByteArray(R"({"status":"REVERSED"})") << true << false << false;
    QTest::newRow("archived, manager") << QByteArray(R"({"status":"ARCHIVED"})") << true << false << false;
    QTest::newRow("draft, reader") << QByteArray(R"({"status":"DRAFT"})") << false << false << false;
    QTest::newRow("posted, reader") << QByteArray(R"({"status":"POSTED"})") << false << false << false;
}

void TestPurchaseAccountingRules::detailOffered_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("offered");

    QTest::newRow("with an id") << QByteArray(R"({"id":"pu1","status":"DRAFT"})") << true;
    // Without an id the detail would read the purchase list as if it were one document.
    QTest::newRow("no id") << QByteArray(R"({"status":"DRAFT","documentNo":"A-1"})") << false;
    // Blanks do not make an id, so such a record cannot be opened.
    QTest::newRow("blank id") << QByteArray(R"({"id":" "})") << false;
}

void TestPurchaseAccountingRules::detailOffered()
{
    QFETCH(QByteArray, document);
    // QTEST reads the expected value straight from the named column, which is why "offered" has no
    // QFETCH of its own.
    QTEST(purchaseDetailOffered(parsed(document.constData())), "offered");
}

void TestPurchaseAccountingRules::detailActions()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, canManage);
    QFETCH(bool, post);
    QFETCH(bool, reverse);
    // Both offers are compared at once, so a row fails if the wrong action appears as well as when
    // the right one is absent.
    QCOMPARE(purchaseDetailActions(parsed(document.constData()), canManage), (PurchaseDetailActions{post, reverse}));
}

KORVANE_TEST_GUILESS_MAIN(TestPurchaseAccountingRules)

} // namespace tst_purchaseaccountingrules
#include "tst_purchaseaccountingrules.moc"
