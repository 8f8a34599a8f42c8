// The invoice module's decisions apart from the widgets: what the list's columns show and what
// an opened row is remembered as, how the draft header's choices move each other and which
// choices it offers, and what the detail dialog writes.
#include "layouts/panelPage/modules/sales/invoiceRules.h"

#include "support/testEntry.h"
#include "support/testMetaTypes.h"
#include "support/testTimeZone.h"

#include <QTest>

namespace tst_invoicerules {

using namespace korvane;

} // namespace tst_invoicerules
// Q_DECLARE_METATYPE specialises a Qt template and has to stand outside any namespace, so the test
// namespace closes above and opens again below. InvoiceHeader is found here through the using
// directive in the first block. The declaration lets the data tables carry headers as column
// values.
Q_DECLARE_METATYPE(tst_invoicerules::InvoiceHeader)
namespace tst_invoicerules {

namespace {

// Runs each column's own value function over the row, in column order. An expected list therefore
// has six texts in the order that columns() pins down, and moving a column means reordering every
// list in listRow_data().
QStringList cells(const Json &row)
{
    QStringList texts;
    for (const SmartTableColumn &column : invoiceListColumns())
        texts.append(column.value(row));
    return texts;
}

// Flattens a choice to "label=value" so that label, value and order are compared in one go. A
// choice without a value ends in a bare "=", the same as one whose value is empty.
QStringList labels(const std::vector<FormChoice> &choices)
{
    QStringList texts;
    for (const FormChoice &choice : choices)
        texts.append(choice.label + u'=' + choice.value.value_or(QString()));
    return texts;
}

} // namespace

class TestInvoiceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Istanbul is three hours ahead of UTC, and the expected dates rest on that. The detail dialog
    // shows 07:15Z as 10:15. The list's 22:30Z on 4 March would be 01:30 on the 5th there, yet it
    // is expected as 04.03.2026, so the column keeps the day as written.
    void initTestCase() { test::useTimeZone("Europe/Istanbul"); }
    void columns();
    void listRow_data();
    void listRow();
    void entityRef_data();
    void entityRef();
    void headerMoves_data();
    void headerMoves();
    void headerChoices_data();
    void headerChoices();
    void detail_data();
    void detail();
};

void TestInvoiceRules::columns()
{
    // Each column becomes one text, key:label:width:flags, where "s" means sortable and "f"
    // filterable. A flag that is off adds nothing, so a column that only sorts ends in "s", as in
    // "account:Cari:240:s".
    QStringList shape;
    for (const SmartTableColumn &column : invoiceListColumns())
        shape.append(QStringLiteral("%1:%2:%3:%4%5")
                         .arg(column.key, column.label)
                         .arg(column.width)
                         .arg(column.sortable ? "s" : "")
                         .arg(column.filterable ? "f" : ""));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments. Qt then compares whole lists, so a missing, added or moved column fails too.
    QCOMPARE(shape,
             (QStringList{"documentNo:Belge No:175:s", QString::fromUtf8("documentType:Belge Türü:150:sf"),
                          "account:Cari:240:s", "date:Tarih:120:s", "total:Toplam:150:s", "status:Durum:135:sf"}));
}

void TestInvoiceRules::listRow_data()
{
    QTest::addColumn<Json>("row");
    QTest::addColumn<QStringList>("shown");
    // Several candidates are present at once to fix which one wins. The grand total 1180 beats
    // payable 1000 and total 5, and accountName beats name. The detail dialog prefers the payable
    // amount instead, so the two orders must not be merged.
    QTest::newRow("numbered e-invoice") << Json::parse(
        R"({"id":"i1","documentNo":"KRV2026000000001","documentType":"EFATURA",
                           "accountSnapshot":{"accountName":"Ada Ltd","name":"Ada"},"issueDate":"2026-03-04T22:30:00Z",
                           "totals":{"grandTotalAmount":1180,"payableAmount":1000,"totalAmount":5},"currencyCode":"TRY",
                           "status":"SENT"})")
                                        << QStringList{"KRV2026000000001",
                                                       "E-Fatura",
                                                       "Ada Ltd",
                                                       "04.03.2026",
                                                       QString::fromUtf8("₺1.180,00"),
                                                       QString::fromUtf8("Gönderildi")};
    // Without documentNo the number comes from invoiceNo, and without accountName or name the
    // short name is shown. The amount is a string here, and "250.5" still reads as a number and
    // comes out as $250,50.
    QTest::newRow("unnumbered draft, invoice number key")
        << Json::parse(R"({"invoiceNo":"F-9","documentType":"EARSIVFATURA","accountSnapshot":{"shortName":"Kısa"},
                           "totals":{"payableAmount":"250.5"},"currencyCode":"USD","status":"DRAFT"})")
        << QStringList{"F-9", QString::fromUtf8("E-Arşiv"), QString::fromUtf8("Kısa"), "-", "$250,50", "Taslak"};
    // A number of spaces counts as no number and shows "Taslak". An unknown type is shown as its
    // own code, while an account snapshot that is plain text gives "-". With no currency given, 12
    // is shown in lira.
    QTest::newRow("blank number, unknown type, total last")
        << Json::parse(
               R"({"documentNo":"  ","documentType":"IRSALIYE","accountSnapshot":"Ada","totals":{"totalAmount":12}})")
        << QStringList{"Taslak", "IRSALIYE", "-", "-", QString::fromUtf8("₺12,00"), "-"};
    // An array in place of the totals map gives "-" rather than an error or a zero. An unknown
    // status, like an unknown type, is shown as it came.
    QTest::newRow("no type, totals not a map")
        << Json::parse(R"({"totals":[1],"currencyCode":"EUR","status":"ODD_CODE"})")
        << QStringList{"Taslak", "-", "-", "-", "-", "ODD_CODE"};
}

void TestInvoiceRules::listRow()
{
    QFETCH(Json, row);
    QFETCH(QStringList, shown);
    QCOMPARE(cells(row), shown);
}

void TestInvoiceRules::entityRef_data()
{
    QTest::addColumn<Json>("row");
    QTest::addColumn<QString>("ref");
    // The expected reference is written as JSON text because listRow's sibling test compares the
    // dumped form. Key order counts as well as the values, so a new or moved key changes these
    // rows.
    QTest::newRow("numbered")
        << Json::parse(R"({"id":"i1","documentNo":"KRV1","status":"SENT"})")
        << R"({"moduleKey":"fatura","id":"i1","type":"Fatura","title":"KRV1","subtitle":"Gönderildi"})";
    // The fallback title is "Taslak Fatura", not the bare "Taslak" that the list column shows for
    // the same row.
    QTest::newRow("draft without a number")
        << Json::parse(R"({"id":"i2","status":"DRAFT"})")
        << R"({"moduleKey":"fatura","id":"i2","type":"Fatura","title":"Taslak Fatura","subtitle":"Taslak"})";
    // A row without an id still gives a complete reference, with "-" as its id. The title falls
    // back to invoiceNo just as the number column does.
    QTest::newRow("no id") << Json::parse(R"({"invoiceNo":"F-1"})")
                           << R"({"moduleKey":"fatura","id":"-","type":"Fatura","title":"F-1","subtitle":"-"})";
}

void TestInvoiceRules::entityRef()
{
    QFETCH(Json, row);
    QFETCH(QString, ref);
    QCOMPARE(QString::fromStdString(invoiceEntityRef(row).dump()), ref);
}

void TestInvoiceRules::headerMoves_data()
{
    QTest::addColumn<InvoiceHeader>("start");
    QTest::addColumn<QString>("change"); // "type:", "profile:" or "kind:" and the value
    QTest::addColumn<InvoiceHeader>("after");
    // Default constructed on purpose. The last row changes only its profile and expects the
    // commercial header, which proves that a fresh header starts as EFATURA with the kind SATIS.
    const InvoiceHeader basic;
    const InvoiceHeader commercial{QStringLiteral("EFATURA"), QStringLiteral("TICARIFATURA"), QStringLiteral("SATIS")};
    const InvoiceHeader archive{QStringLiteral("EARSIVFATURA"), QStringLiteral("EARSIVFATURA"),
                                QStringLiteral("SATIS")};
    QTest::newRow("e-archive takes its only profile") << commercial << "type:EARSIVFATURA" << archive;
    // The e-archive profile does not belong to an e-invoice, so it cannot be carried over. The
    // earlier commercial choice is not remembered either.
    QTest::newRow("back to e-invoice starts at the basic profile")
        << archive << "type:EFATURA"
        << InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TEMELFATURA"), QStringLiteral("SATIS")};
    // Choosing a return moves a commercial e-invoice to the basic profile. The next two rows bound
    // that rule: it leaves the e-archive profile alone, and an exemption does not trigger it.
    QTest::newRow("return on a commercial e-invoice")
        << commercial << "kind:IADE"
        << InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TEMELFATURA"), QStringLiteral("IADE")};
    QTest::newRow("return on the e-archive keeps its profile")
        << archive << "kind:IADE"
        << InvoiceHeader{QStringLiteral("EARSIVFATURA"), QStringLiteral("EARSIVFATURA"), QStringLiteral("IADE")};
    QTest::newRow("exemption keeps the commercial profile")
        << commercial << "kind:ISTISNA"
        << InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TICARIFATURA"), QStringLiteral("ISTISNA")};
    // The return rule acts only when the kind is chosen. Setting the profile afterwards does not
    // apply it again, so the order of the user's choices matters.
    QTest::newRow("profile chosen after a return stays")
        << InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TEMELFATURA"), QStringLiteral("IADE")}
        << "profile:TICARIFATURA"
        << InvoiceHeader{QStringLiteral("EFATURA"), QStringLiteral("TICARIFATURA"), QStringLiteral("IADE")};
    QTest::newRow("profile alone") << basic << "profile:TICARIFATURA" << commercial;
}

void TestInvoiceRules::headerMoves()
{
    QFETCH(InvoiceHeader, start);
    QFETCH(QString, change);
    QFETCH(InvoiceHeader, after);
    // The change is cut at its first colon, and everything after it is the value: "kind:IADE"
    // gives "kind" and "IADE".
    const QString kind = change.section(u':', 0, 0);
    const QString value = change.section(u':', 1);
    // Any prefix other than "type" or "profile" ends up as a change of invoice type, so a new row
    // must spell its prefix exactly.
    InvoiceHeader moved = kind == u"type"      ? invoiceHeaderWithDocumentType(start, value)
                          : kind == u"profile" ? invoiceHeaderWithProfile(start, value)
                                               : invoiceHeaderWithInvoiceType(start, value);
    // Comparing field by field lets a failure say which of the three moved wrongly.
    QCOMPARE(moved.documentType, after.documentType);
    QCOMPARE(moved.profile, after.profile);
    QCOMPARE(moved.invoiceType, after.invoiceType);
}

void TestInvoiceRules::headerChoices_data()
{
    QTest::addColumn<QString>("documentType");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("invoiceType");
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<QStringList>("types");
    // The invoice types offered whatever the document type. The last row adds its extra entry to a
    // copy of this list.
    const QStringList four = {QString::fromUtf8("Satış=SATIS"), QString::fromUtf8("İade=IADE"),
                              QString::fromUtf8("İstisna=ISTISNA"), "Tevkifat=TEVKIFAT"};
    QTest::newRow("e-archive: its profile only")
        << "EARSIVFATURA"
        << "EARSIVFATURA"
        << "SATIS" << QStringList{QString::fromUtf8("E-Arşiv Fatura=EARSIVFATURA")} << four;
    // A stored profile that the document type does not offer is added last under "Mevcut Profil",
    // so the value the invoice already has still has an entry to be shown by.
    QTest::newRow("e-invoice with a stored e-archive profile")
        << "EFATURA"
        << "EARSIVFATURA"
        << "SATIS"
        << QStringList{"Temel Fatura=TEMELFATURA", "Ticari Fatura=TICARIFATURA",
                       "Mevcut Profil: EARSIVFATURA=EARSIVFATURA"}
        << four;
    // The same rule for the invoice type: IHRACKAYITLI is none of the four, so it follows them as
    // a fifth entry.
    QTest::newRow("stored invoice type outside the four")
        << "EFATURA"
        << "TEMELFATURA"
        << "IHRACKAYITLI" << QStringList{"Temel Fatura=TEMELFATURA", "Ticari Fatura=TICARIFATURA"}
        << (four + QStringList{"Mevcut Tip: IHRACKAYITLI=IHRACKAYITLI"});
}

void TestInvoiceRules::headerChoices()
{
    QFETCH(QString, documentType);
    QFETCH(QString, profile);
    QFETCH(QString, invoiceType);
    QFETCH(QStringList, profiles);
    QFETCH(QStringList, types);
    QCOMPARE(labels(invoiceProfileChoices(documentType, profile)), profiles);
    QCOMPARE(labels(invoiceTypeChoices(invoiceType)), types);
    // The document types take no argument, so the same two are expected for every data row.
    QCOMPARE(labels(invoiceDocumentTypeChoices()),
             (QStringList{"E-Fatura=EFATURA", QString::fromUtf8("E-Arşiv=EARSIVFATURA")}));
}

void TestInvoiceRules::detail_data()
{
    QTest::addColumn<Json>("invoice");
    QTest::addColumn<QStringList>("head");  // title, status, number, date, account, provider
    QTest::addColumn<QStringList>("lines"); // name | figures | amount
    QTest::addColumn<QStringList>("totals");
    // Three lines walk down the amount's order of preference: Montaj has a net amount, 250, which
    // beats 9 and 300; Kablo falls back to its line extension amount, 30; Vida has only the gross
    // 1. The entry that is not a map still yields a line of dashes, so five entries give five
    // lines. Payable 334 beats the grand total 999.
    QTest::newRow("sent e-invoice: net first, payable first")
        << Json::parse(
               R"({"documentType":"EFATURA","status":"SENT","documentNo":"KRV1","issueDate":"2026-03-04T07:15:00Z",
             "accountSnapshot":{"accountName":"Ada Ltd","shortName":"Ada"},"provider":{"invoiceId":"p-1","status":"delivered"},
             "lines":[{"productName":"Montaj","quantity":2.5,"unitPrice":100,"vatRate":20,"netAmount":250,
                       "lineExtensionAmount":9,"grossAmount":300},
                      {"productName":"Kablo","quantity":"3","unitPrice":"10","vatRate":10,"lineExtensionAmount":30,"grossAmount":33},
                      {"productName":"Vida","quantity":1,"unitPrice":1,"vatRate":0,"grossAmount":1},
                      {"quantity":1},"not a line"],
             "totals":{"subtotalAmount":281,"taxTotalAmount":53,"payableAmount":334,"grandTotalAmount":999}})")
        << QStringList{"E-Fatura Detayı",
                       "Gönderildi",
                       "KRV1",
                       "04.03.2026 10:15",
                       "Ada Ltd",
                       QString::fromUtf8("MYS AltYapı Sağlayıcı durumu: Teslim Edildi")}
        << QStringList{QString::fromUtf8("Montaj|2,5 × ₺100,00  •  KDV %20|₺250,00"),
                       QString::fromUtf8("Kablo|3 × ₺10,00  •  KDV %10|₺30,00"),
                       QString::fromUtf8("Vida|1 × ₺1,00  •  KDV %0|₺1,00"), QString::fromUtf8("-|1 × -  •  KDV %-|-"),
                       QString::fromUtf8("-|- × -  •  KDV %-|-")}
        << QStringList{QString::fromUtf8("Ara Toplam: ₺281,00"), QString::fromUtf8("KDV: ₺53,00"),
                       QString::fromUtf8("Genel Toplam: ₺334,00")};
    // The provider block has a status but no invoiceId, and the id decides: without it the text
    // says the invoice was not sent, whatever the status.
    QTest::newRow("unsent USD draft: grand total without payable")
        << Json::parse(R"({"documentType":"EARSIVFATURA","status":"DRAFT","currencyCode":"USD",
             "accountSnapshot":{"shortName":"Ada"},"provider":{"status":"QUEUED"},
             "totals":{"subtotalAmount":10,"taxTotalAmount":2,"grandTotalAmount":12}})")
        << QStringList{QString::fromUtf8("E-Arşiv Detayı"),
                       "Taslak",
                       "Taslak",
                       "-",
                       "Ada",
                       QString::fromUtf8("Henüz MYS AltYapı Sağlayıcı / GİB tarafına gönderilmedi.")}
        << QStringList{} << QStringList{"Ara Toplam: $10,00", "KDV: $2,00", "Genel Toplam: $12,00"};
    // The reverse case, an id without a status, counts as handed over and reports UNKNOWN. Text in
    // place of the lines gives no lines at all, and text in place of the totals gives dashes.
    QTest::newRow("provider has it, no status; nothing else")
        << Json::parse(R"({"provider":{"invoiceId":"p-2"},"lines":"none","totals":"none"})")
        << QStringList{QString::fromUtf8("- Detayı"),
                       "-",
                       "Taslak",
                       "-",
                       "-",
                       QString::fromUtf8("MYS AltYapı Sağlayıcı durumu: UNKNOWN")}
        << QStringList{} << QStringList{"Ara Toplam: -", "KDV: -", "Genel Toplam: -"};
}

void TestInvoiceRules::detail()
{
    QFETCH(Json, invoice);
    QFETCH(QStringList, head);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);
    const InvoiceDetailTexts texts = invoiceDetailTexts(invoice);
    // The order of these six texts must match the "head" column of the data table, since the
    // comparison goes by position.
    QCOMPARE((QStringList{texts.title, texts.status, texts.number, texts.date, texts.account, texts.provider}), head);
    QStringList shownLines;
    // The bar separates the parts because the figures themselves hold spaces, commas and bullets.
    for (const InvoiceDetailLine &line : texts.lines)
        shownLines.append(line.name + u'|' + line.figures + u'|' + line.amount);
    QCOMPARE(shownLines, lines);
    QCOMPARE((QStringList{texts.subtotal, texts.taxTotal, texts.grandTotal}), totals);
}

KORVANE_TEST_APPLESS_MAIN(TestInvoiceRules)

} // namespace tst_invoicerules
#include "tst_invoicerules.moc"
