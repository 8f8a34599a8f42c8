// The quotes module against the workspace controller and the local server: the list read again
// only on "Filtrele" or Enter, "Filtrele" off while a read runs, the conversion offered by exact
// status and right; the new quote dialog (its start values, customers, a product that never
// prices the line, live totals in the typed currency, refusals in order, the body and the
// proforma's notice); the conversion dialog asking while it reads "Dönüştürülüyor...", usable
// after a "no"; offline, the new quote under its "offline:" id and a converted one shown as
// converted; how the shell reaches the screen; and pictures of what the user sees.
#include "layouts/panelPage/modules/sales/quoteConvertDialog.h"
#include "layouts/panelPage/modules/sales/quoteCreateDialog.h"
#include "layouts/panelPage/modules/sales/quoteModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelStatusBadge.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace tst_quotemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// Company paths without the API prefix. apiRoute() turns them into the server's routes, while
// serveList() and readsOf() take them as they stand.
const QString kQuotes = QStringLiteral("/companies/c1/quotes");
const QString kInvoices = QStringLiteral("/companies/c1/invoices");
// The rights a Fixture starts with unless a test passes others. The middle one governs both the
// conversion and the new quote, which cardsAndConversionByStatus() shows by granting reading
// alone.
const QStringList kClerk = {"sales.quote.read", "sales.quote.manage", "edoc.invoice.read"};

// Each row carries a variation the cards must cope with: q2 has its status in lower case, its
// total as text and the name directly on the row; q3 has no date and no currency; q4 has no
// document type and no date. The tests rely on these ids, so a changed status here also changes
// which cards offer the conversion.
const Json kRows = Json::parse(R"([
  {"id":"q1","documentType":"QUOTE","quoteNo":"TEK-00000001","status":"DRAFT","account":{"accountName":"Ada Ltd"},
   "issueDate":"2026-03-02","totals":{"grand":1500},"currencyCode":"TRY"},
  {"id":"q2","documentType":"PROFORMA","quoteNo":"TEK-00000002","status":"accepted","accountName":"Deniz",
   "issueDate":"2026-03-03","totals":{"grand":"240.5"},"currencyCode":"USD"},
  {"id":"q3","documentType":"QUOTE","quoteNo":"TEK-00000003","status":"SENT","account":{"accountName":"Ege"},
   "totals":{"grand":30.13}},
  {"id":"q4","quoteNo":"TEK-00000004","status":"CONVERTED","account":{"accountName":"Kuzey"},"totals":{"grand":10}}
])");

// The core's lists are assigned as vectors, while the test data is parsed as one JSON array; this
// copies the elements across in order.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// The shared module fixture plus what a quote needs: accounts, products, a warehouse and a branch
// put straight into the core, so that no test has to serve them first.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        // Only a1 and a4 may appear as customers. a2 is a supplier and a3 is passive although its
        // type is BOTH; a4 must pass with its type under the other key, in lower case, and with no
        // status at all.
        panel->core().accounts.assign(listOf(Json::parse(R"([
          {"id":"a1","accountName":"Ada Ltd","accountType":"CUSTOMER"},
          {"id":"a2","accountName":"Tedarik A.Ş.","accountType":"SUPPLIER"},
          {"id":"a3","accountName":"Bora","accountType":"BOTH","status":"PASSIVE"},
          {"id":"a4","accountName":"Cem","type":"both"}])")));
        // p1 has a sales price of 999 so that a price wrongly copied into a line would stand out.
        // p2 has no code, keeps its name under the shorter key and has a VAT rate that is not a
        // number.
        panel->core().products.assign(listOf(Json::parse(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","salesVatRate":8,"salesPrice":999},
          {"id":"p2","name":"Vida","salesVatRate":"-"}])")));
        panel->core().warehouses.assign(listOf(Json::parse(R"([{"id":"w1","code":"ANA","name":"Ana Depo"}])")));
        panel->core().branches.assign(listOf(Json::parse(R"([{"id":"b1","name":"Merkez"}])")));
    }
    // Runs before the base class takes down its own members, so requests still under way can end
    // while what they use exists.
    ~Fixture() { waitForClientIdle(*api); }

    // Opens the screen with the given rows and returns once the quotes have been read. The answer
    // must be in place before the screen opens. Tests count from here: after open() the quotes
    // have been read exactly once.
    QuoteModule *open(const Json &rows = kRows)
    {
        serveList(kQuotes, rows);
        QuoteModule *screen = openModule<QuoteModule>(QStringLiteral("teklif"));
        awaitTask(panel->sales().loadQuotes());
        return screen;
    }

    QList<RecordedRequest> postsTo(const QString &path) const { return server.requestsTo("POST", apiRoute(path)); }
};

// Chooses an entry the way a user would, by its data; no value means the first entry, the "all"
// choice in the filters. An unknown value fails the check, which ends this helper but not the test
// that called it.
void pick(QComboBox *combo, const std::optional<QString> &value)
{
    const int index = value ? combo->findData(*value) : 0;
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so it is sent by
    // hand for code that listens to it.
    Q_EMIT combo->activated(index);
}

// The visible texts in order, so one comparison checks the wording, the order and that nothing
// extra is offered.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Finds the card among those shown now, or gives null when the id is absent. Tests that wait for a
// change call it again on each try instead of keeping a pointer, since a list read again may bring
// new cards.
QuoteCard *cardOf(QuoteModule *screen, const QString &id)
{
    for (QuoteCard *card : screen->cards()) {
        if (card->texts().id == id)
            return card;
    }
    return nullptr;
}

// A dialog ready to save: customer a1 and one line "Masa" 3 × 12,40, 25 % off, 8 % VAT.
QuoteCreateDialog *filledDialog(Fixture &f)
{
    // By hand: 3 × 12,40 = 37,20, less 25 % = 27,90; 8 % VAT on that is 2,232, shown as 2,23;
    // together 30,13. liveTotals() checks these figures, so the values below can't change alone.
    auto *dialog = f.openDialog<QuoteCreateDialog>();
    pick(namedPart<QComboBox>(dialog, QStringLiteral("quoteCustomer")), QStringLiteral("a1"));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    // The line is typed by hand, with no product picked, so the totals owe nothing to the product
    // list.
    line->nameField()->setText(QStringLiteral("Masa"));
    line->quantityField()->setText(QStringLiteral("3"));
    line->unitPriceField()->setText(QStringLiteral("12,40"));
    line->discountField()->setText(QStringLiteral("25"));
    line->vatField()->setText(QStringLiteral("8"));
    return dialog;
}

// The amounts as displayed, in the order subtotal, tax, grand total, with currency sign and
// decimal comma.
QStringList totalsOf(const QuoteCreateDialog *dialog)
{
    return {namedPart<QuoteTotal>(dialog, QStringLiteral("quoteSubtotal"))->amountText(),
            namedPart<QuoteTotal>(dialog, QStringLiteral("quoteTax"))->amountText(),
            namedPart<QuoteTotal>(dialog, QStringLiteral("quoteGrandTotal"))->amountText()};
}

} // namespace

// Qt Test runs these slots in the order declared, each with its own Fixture, so no test depends on
// what another left behind. The slot ending in _data feeds its rows to the one with the same name.
class TestQuoteModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void filtersReadOnlyWhenApplied();
    void filterOffWhileLoading();
    void cardsAndConversionByStatus();
    void createDialogStart();
    void productNeverPrices();
    void liveTotals();
    void refusalsInOrder_data();
    void refusalsInOrder();
    void bodyAndProformaNotice();
    void conversionAsksWhileBusy();
    void conversionSent();
    void offlineQuoteAndConversion();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls this after each test and each data row. A failed check returns from the test at
// once, so a dialog may still be open, and the next test must not find it.
void TestQuoteModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestQuoteModule::filtersReadOnlyWhenApplied()
{
    Fixture f;
    QuoteModule *screen = f.open();
    EdocFilterBar *bar = screen->filterBar();
    // The starting count; the checks below measure further reads against it.
    QCOMPARE(f.readsOf(kQuotes), 1);
    QCOMPARE(comboTexts(bar->statusCombo()), (QStringList{"Tüm Durumlar", "Taslak", "Gönderildi", "Kabul Edildi",
                                                          "Reddedildi", "Faturaya Dönüştü", "Arşivde"}));
    QCOMPARE(comboTexts(bar->kindCombo()), (QStringList{"Teklif + Proforma", "Teklif", "Proforma"}));

    // All three filters are changed before anything is applied, so a read started by any one of
    // them would raise the count.
    pick(bar->statusCombo(), QStringLiteral("SENT"));
    pick(bar->kindCombo(), QStringLiteral("PROFORMA"));
    bar->searchField()->setText(QStringLiteral("  Ada  "));
    // Waiting for the client to fall idle gives a wrongly started read time to reach the server;
    // without it the unchanged count would prove little.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.readsOf(kQuotes), 1);

    bar->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.readsOf(kQuotes) == 2; }));
    // Index 1 is the second read, the first being the one made on opening. The search text loses
    // its outer spaces: "  Ada  " is sent as q=Ada.
    QCOMPARE(f.queryOf(kQuotes, 1),
             (QStringList{"limit=100", "offset=0", "status=SENT", "documentType=PROFORMA", "q=Ada"}));
    // The request reaching the server doesn't mean the read is over. Enter is ignored while one
    // runs, so the next step has to wait for its end.
    QVERIFY(waitUntil([&] { return !f.sales().quotesLoading.get(); }));

    // Back to both "all" choices and a blank search: only the page.
    pick(bar->statusCombo(), std::nullopt);
    pick(bar->kindCombo(), std::nullopt);
    bar->searchField()->setText(QStringLiteral("   "));
    // The key goes to the inner line edit, which is the widget that takes the typing, not to the
    // field around it.
    QTest::keyClick(bar->searchField()->lineEdit(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return f.readsOf(kQuotes) == 3; }));
    QCOMPARE(f.queryOf(kQuotes, 2), (QStringList{"limit=100", "offset=0"}));
}

void TestQuoteModule::filterOffWhileLoading()
{
    Fixture f;
    // The name "held" makes the server keep its answer back until releaseAll(), which freezes the
    // screen in its loading state for the checks below.
    f.serveList(kQuotes, kRows, QStringLiteral("held"));
    // Fixture::open() can't be used here: it waits for the read to finish, and the held answer
    // would never let it.
    QuoteModule *screen = f.openModule<QuoteModule>(QStringLiteral("teklif"));
    screen->filterBar()->filterButton()->click();
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("held")) == 1; }));
    // The server has the request and hasn't answered, so the read is certainly running when the
    // button and the loading state are looked at.
    QVERIFY(!screen->filterBar()->filterButton()->isEnabled());
    QVERIFY(screen->loadingState());
    // Enter while the read runs asks for nothing more.
    QTest::keyClick(screen->filterBar()->searchField()->lineEdit(), Qt::Key_Return);
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QCOMPARE(f.readsOf(kQuotes), 1);
    f.server.releaseAll();
    // The button coming back marks the end of the read; only then are the four rows of kRows
    // expected as cards.
    QVERIFY(waitUntil([&] { return screen->filterBar()->filterButton()->isEnabled(); }));
    QCOMPARE(screen->cards().size(), std::size_t(4));
}

void TestQuoteModule::cardsAndConversionByStatus()
{
    Fixture f;
    QuoteModule *screen = f.open();
    QuoteCard *proforma = cardOf(screen, QStringLiteral("q2"));
    // The label ignores case, so "accepted" reads as "Kabul Edildi", yet the same card offers no
    // conversion below. Display and permission follow different rules and must not be merged.
    QCOMPARE(proforma->statusBadge()->text(), QStringLiteral("Kabul Edildi"));
    QCOMPARE(proforma->detailsLabel()->text(), QStringLiteral("Deniz • 03.03.2026"));
    // The total arrives as the text "240.5" and must still be formatted as an amount, with two
    // decimals and the sign of the row's own currency.
    QCOMPARE(proforma->totalLabel()->text(), QStringLiteral("$240,50"));
    // Exact codes only: "accepted" and "CONVERTED" offer nothing.
    QVERIFY(cardOf(screen, QStringLiteral("q1"))->convertButton());
    QVERIFY(cardOf(screen, QStringLiteral("q3"))->convertButton());
    QVERIFY(!proforma->convertButton());
    QVERIFY(!cardOf(screen, QStringLiteral("q4"))->convertButton());
    QCOMPARE(cardOf(screen, QStringLiteral("q4"))->statusBadge()->text(), QStringLiteral("Faturaya Dönüştü"));

    // Without the right to manage: no conversion and no new quote.
    f.grant({QStringLiteral("sales.quote.read")});
    QVERIFY(waitUntil([&] { return !cardOf(screen, QStringLiteral("q1"))->convertButton(); }));
    QVERIFY(!screen->findChild<QPushButton *>(QStringLiteral("quoteCreate"))->isVisible());
}

void TestQuoteModule::createDialogStart()
{
    Fixture f;
    auto *dialog = f.openDialog<QuoteCreateDialog>();
    // 4 March 2026 in every zone the tests run in.
    QVERIFY(QRegularExpression(QStringLiteral("^TEK-\\d{8}$"))
                .match(namedPart<PanelTextField>(dialog, QStringLiteral("quoteNumber"))->text())
                .hasMatch());
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("quoteIssueDate"))->text(), QStringLiteral("2026-03-04"));
    // Fifteen days after the issue date: 4 March + 15 = 19 March.
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("quoteValidUntil"))->text(),
             QStringLiteral("2026-03-19"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("quoteCurrency"))->text(), QStringLiteral("TRY"));
    QCOMPARE(namedPart<PanelTextField>(dialog, QStringLiteral("quoteRate"))->text(), QStringLiteral("1"));
    // Active customers of type CUSTOMER or BOTH only.
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("quoteCustomer"))),
             (QStringList{"Ada Ltd", "Cem"}));
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("quoteBranch"))),
             (QStringList{"Firma Geneli", "Merkez"}));
    QCOMPARE(dialog->lineCount(), 1);
    // isVisibleTo() asks whether the button would show inside the dialog, whatever the state of
    // the windows around it. A single line can't be removed; once there are two, the first gets
    // its button as well.
    QVERIFY(!dialog->lineEditor(0)->removeButton()->isVisibleTo(dialog));
    dialog->addLineButton()->click();
    QCOMPARE(dialog->lineCount(), 2);
    QVERIFY(dialog->lineEditor(0)->removeButton()->isVisibleTo(dialog));
    // The first entry stands for typing the line by hand. A product without a code keeps the
    // separator, hence the leading space before "• Vida".
    QCOMPARE(comboTexts(dialog->lineEditor(0)->productCombo()),
             (QStringList{"Elle Ürün / Hizmet Gir", "MS-1 • Masa", " • Vida"}));
}

void TestQuoteModule::productNeverPrices()
{
    Fixture f;
    auto *dialog = f.openDialog<QuoteCreateDialog>();
    InvoiceLineEditor *line = dialog->lineEditor(0);
    // The price is typed before the product is picked, so an overwrite with p1's 999 would be
    // seen.
    line->unitPriceField()->setText(QStringLiteral("15"));
    pick(line->productCombo(), QStringLiteral("p1"));
    QCOMPARE(line->nameField()->text(), QStringLiteral("Masa"));
    QCOMPARE(line->codeField()->text(), QStringLiteral("MS-1"));
    QCOMPARE(line->unitField()->text(), QStringLiteral("ADET"));
    QCOMPARE(line->vatField()->text(), QStringLiteral("8"));
    QCOMPARE(line->unitPriceField()->text(), QStringLiteral("15"));
    // A stored VAT of "-" is 20.
    pick(line->productCombo(), QStringLiteral("p2"));
    QCOMPARE(line->vatField()->text(), QStringLiteral("20"));
    // Picking p2 left the price at 15. With the quantity the line starts with, that is 15,00, 20 %
    // VAT is 3,00 and the sum 18,00.
    QCOMPARE(totalsOf(dialog), (QStringList{"₺15,00", "₺3,00", "₺18,00"}));
}

void TestQuoteModule::liveTotals()
{
    Fixture f;
    QuoteCreateDialog *dialog = filledDialog(f);
    QCOMPARE(totalsOf(dialog), (QStringList{"₺27,90", "₺2,23", "₺30,13"}));
    // Spaces and lower case are accepted, so " usd " counts as USD. The sign changes at once,
    // while the amounts stay as they were: the currency converts nothing.
    namedPart<PanelTextField>(dialog, QStringLiteral("quoteCurrency"))->setText(QStringLiteral(" usd "));
    QCOMPARE(totalsOf(dialog), (QStringList{"$27,90", "$2,23", "$30,13"}));
}

void TestQuoteModule::refusalsInOrder_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("title");
    // Here several things are missing at once, the customer, the number and the line's contents,
    // and the customer must be named first. The other rows start from a complete dialog and spoil
    // one thing, so their title can come from that alone.
    QTest::newRow("customer before number") << "no customer"
                                            << "Cari Seçin";
    QTest::newRow("number") << "no number"
                            << "Belge Numarası Gerekli";
    QTest::newRow("second line named") << "second line"
                                       << "Satır 2 Eksik";
    QTest::newRow("discount above 100 named") << "percent"
                                              << "Satır 1 İskonto % Geçersiz";
}

void TestQuoteModule::refusalsInOrder()
{
    QFETCH(QString, step);
    QFETCH(QString, title);
    Fixture f;
    // A freshly opened dialog has no customer chosen by the test; the other steps need the
    // complete one.
    QuoteCreateDialog *dialog = step == u"no customer" ? f.openDialog<QuoteCreateDialog>() : filledDialog(f);
    if (step == u"no customer" || step == u"no number")
        namedPart<PanelTextField>(dialog, QStringLiteral("quoteNumber"))->setText(QString());
    if (step == u"second line")
        dialog->addLineButton()->click();
    // The added line has no name either, so the title must count lines from 1: index 1 is "Satır
    // 2".
    if (step == u"second line")
        dialog->lineEditor(1)->quantityField()->setText(QStringLiteral("0"));
    if (step == u"percent")
        dialog->lineEditor(0)->discountField()->setText(QStringLiteral("150"));
    dialog->saveButton()->click();
    // The notice is waited for because saving need not finish within the click.
    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Warning);
    QCOMPARE(f.notifier.notices.front().title, title);
    // A refusal must come before anything is sent, and the dialog stays open so that what was
    // typed isn't lost.
    QVERIFY(f.changes().isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestQuoteModule::bodyAndProformaNotice()
{
    Fixture f;
    f.server.on("POST", apiRoute(kQuotes), envelopeOk(Json{{"id", "q9"}}));
    QuoteCreateDialog *dialog = filledDialog(f);
    pick(namedPart<QComboBox>(dialog, QStringLiteral("quoteDocumentType")), QStringLiteral("PROFORMA"));
    // Both fields are emptied to see what blanks become: no end date is sent as null, and no rate
    // as 1.
    namedPart<PanelTextField>(dialog, QStringLiteral("quoteValidUntil"))->setText(QString());
    namedPart<PanelTextField>(dialog, QStringLiteral("quoteRate"))->setText(QString());
    // Closing may also delete the dialog. The QPointer turns null in that case, so the wait
    // accepts either a deleted or a hidden dialog without touching freed memory.
    const QPointer<QuoteCreateDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    const QList<RecordedRequest> sent = f.postsTo(kQuotes);
    QCOMPARE(sent.size(), 1);
    const Json body = sent.front().json();
    // The keys are compared as a list, so their order counts as well as their names.
    QCOMPARE(keysOf(body), (QStringList{"branchId", "accountId", "documentType", "quoteNo", "issueDate", "validUntil",
                                        "currencyCode", "currencyRate", "notes", "metadata", "lines"}));
    QCOMPARE(textAt(body, "documentType"), QStringLiteral("PROFORMA"));
    QVERIFY(body["validUntil"].is_null());
    // dump() shows the JSON form: 1 is a number, whereas text would appear with quotes. The
    // discount typed as "25" is checked the same way below.
    QCOMPARE(QString::fromStdString(body["currencyRate"].dump()), QStringLiteral("1"));
    QCOMPARE(keysOf(body["lines"][0]), (QStringList{"productId", "productCode", "productName", "unitCode", "quantity",
                                                    "unitPrice", "discountRate", "vatRate", "metadata"}));
    QCOMPARE(QString::fromStdString(body["lines"][0]["discountRate"].dump()), QStringLiteral("25"));
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Proforma Oluşturuldu"));
}

void TestQuoteModule::conversionAsksWhileBusy()
{
    Fixture f;
    QuoteModule *screen = f.open();
    cardOf(screen, QStringLiteral("q1"))->convertButton()->click();
    // The dialog is opened by the card's button, not by the test, so it has to be waited for; the
    // check after it keeps a missing one from being used.
    auto *dialog = ModuleTestFixture::awaitDialog<QuoteConvertDialog>();
    QVERIFY(dialog);
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("quoteConvertType"))),
             (QStringList{"E-Arşiv Fatura", "E-Fatura"}));
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("quoteConvertWarehouse"))),
             (QStringList{"Depo seçilmedi", "ANA Ana Depo"}));
    // The question comes while the button reads "Dönüştürülüyor...", the choices off.
    QString shownWhileAsked;
    bool choicesOffWhileAsked = false;
    // The busy state lasts only until the answer, so it is recorded at the moment of asking and
    // compared afterwards. The hook and the answer must both be set before the click.
    f.confirmer.onAsk = [&] {
        shownWhileAsked = dialog->saveButton()->text();
        choicesOffWhileAsked = !namedPart<QComboBox>(dialog, QStringLiteral("quoteConvertType"))->isEnabled()
                               && !dialog->cancelButton()->isEnabled();
    };
    f.confirmer.answers = {false};
    dialog->saveButton()->click();
    // An enabled button alone could also describe the dialog before the question came, so the wait
    // asks for both: asked once, and usable again.
    QVERIFY(waitUntil([&] { return f.confirmer.asked.size() == 1 && dialog->saveButton()->isEnabled(); }));
    QCOMPARE(shownWhileAsked, QStringLiteral("Dönüştürülüyor..."));
    QVERIFY(choicesOffWhileAsked);
    // Declined: nothing sent, the dialog open and usable again.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Devam Et"));
    QVERIFY(namedPart<QComboBox>(dialog, QStringLiteral("quoteConvertType"))->isEnabled());
    QVERIFY(f.changes().isEmpty());
    // A "no" is the user's own choice, so it brings no notice either.
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestQuoteModule::conversionSent()
{
    Fixture f;
    // The reply is registered for q3 alone, so a conversion sent for another quote would not get
    // it.
    f.server.on("POST", apiRoute(kQuotes + "/q3/convert-to-invoice"), envelopeOk(Json{{"id", "inv-1"}}));
    QuoteModule *screen = f.open();
    QuoteConvertDialog *dialog = screen->openConvert(QStringLiteral("q3"));
    pick(namedPart<QComboBox>(dialog, QStringLiteral("quoteConvertType")), QStringLiteral("EFATURA"));
    f.confirmer.answers = {true};
    const QPointer<QuoteConvertDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    const QList<RecordedRequest> sent = f.postsTo(kQuotes + "/q3/convert-to-invoice");
    QCOMPARE(sent.size(), 1);
    // The raw text is compared, so key order and types count too. The warehouse was left at "Depo
    // seçilmedi", which goes out as null and not as an empty string.
    QCOMPARE(QString::fromUtf8(sent.front().body),
             QStringLiteral(
                 R"({"warehouseId":null,"documentType":"EFATURA","profile":"TEMELFATURA","senderType":"KAGIT"})"));
    // Quotes and invoices both read again.
    QVERIFY(waitUntil([&] { return f.readsOf(kQuotes) == 2 && f.readsOf(kInvoices) == 1; }));
}

void TestQuoteModule::offlineQuoteAndConversion()
{
    Fixture f;
    QVERIFY(f.listening);
    QuoteModule *screen = f.open();
    // The list is read while the server still answers, and only then is the connection cut. q1 has
    // to be in this computer's copy for the conversion further down.
    f.goOffline();
    QuoteCreateDialog *dialog = filledDialog(f);
    const QPointer<QuoteCreateDialog> alive(dialog);
    dialog->saveButton()->click();
    QVERIFY(waitUntil([&] { return !alive || !alive->isVisible(); }));
    // Offline, saving still closes the dialog, but the notice says the quote is queued instead of
    // created.
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    // The list read again from this computer's copy shows the new quote under its local id.
    QVERIFY(waitUntil([&] {
        // The cards are asked for on every try, as the new one appears only after the list has
        // been read again.
        for (QuoteCard *card : screen->cards()) {
            if (card->texts().id.startsWith(QLatin1String("offline:")))
                return true;
        }
        return false;
    }));

    f.confirmer.answers = {true};
    QuoteConvertDialog *convert = screen->openConvert(QStringLiteral("q1"));
    const QPointer<QuoteConvertDialog> converting(convert);
    convert->saveButton()->click();
    QVERIFY(waitUntil([&] { return !converting || !converting->isVisible(); }));
    // The last notice, since the first in the list is still the one from the new quote.
    QCOMPARE(f.notifier.notices.back().title, panelQueuedTitle());
    QVERIFY(waitUntil([&] {
        QuoteCard *card = cardOf(screen, QStringLiteral("q1"));
        // The card may be absent for a moment while the list is replaced, so null means "not yet".
        // The converted state comes from the queued change alone: the badge is new and the button
        // gone with no answer from the server.
        return card && card->statusBadge()->text() == QStringLiteral("Faturaya Dönüştü") && !card->convertButton();
    }));
    // One queued body for the new quote and one for the conversion; neither replaces the other.
    QCOMPARE(f.outboxBodies().size(), std::size_t(2));
}

void TestQuoteModule::shellReachesTheModule()
{
    Fixture f;
    // The screen has to be reachable by its key in the default frame and in the professional one,
    // as each is checked on its own.
    QVERIFY(f.switchShows<QuoteModule>(QStringLiteral("teklif")));
    QVERIFY(f.switchShows<QuoteModule>(QStringLiteral("teklif"), PanelFrameKind::professional));
    bool inSidebar = false;
    // The flag is gathered over the whole list, so the position of the entry doesn't matter. The
    // sidebar names the module under "key", the quick commands below under "moduleKey".
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("teklif");
    QVERIFY(inSidebar);
    bool inQuickCommand = false;
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("teklif");
    QVERIFY(inQuickCommand);
    // The screen's own description stands over the catalogue's.
    QuoteModule *screen = f.open();
    QVERIFY(
        labelTexts(screen->findChild<QWidget *>(QStringLiteral("quoteModuleHeader")), QString())
            .contains(QStringLiteral(
                "Müşteriye teklif veya proforma hazırlayın; kabul edilen belgeyi tekrar veri girmeden satış faturası "
                "taslağına dönüştürün.")));
}

void TestQuoteModule::screenshots()
{
    Fixture f;
    QVERIFY(f.open());
    // The page is taken wide and at 640 × 900, where the filters and cards have less room.
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("quotes"), QSize(640, 900)));
    QVERIFY(shootInBothThemes(QStringLiteral("quote-create"), [&]() -> QWidget * {
        QuoteCreateDialog *dialog = filledDialog(f);
        // A second, empty line is added so that the picture shows the remove buttons, which a
        // single line doesn't have.
        dialog->addLineButton()->click();
        return dialog;
    }));
    // The host is resized before the dialog is built, so the dialog is laid out for the narrow
    // window from the start; the width is set back before the conversion dialog.
    f.host.resize(620, 900);
    QVERIFY(shootInBothThemes(QStringLiteral("quote-create-narrow"), [&]() -> QWidget * { return filledDialog(f); }));
    f.host.resize(1180, 900);
    QVERIFY(shootInBothThemes(QStringLiteral("quote-convert"),
                              [&]() -> QWidget * { return f.openDialog<QuoteConvertDialog>(QStringLiteral("q1")); }));
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code is included at the
// very end, where the full class is known. Without that include the test would not link.
KORVANE_TEST_MAIN(TestQuoteModule)

} // namespace tst_quotemodule
#include "tst_quotemodule.moc"
