// The invoice module against the workspace controller and the local server: the list's first
// page and what the server left out, a row opened (remembered, then read) or only read, "Yeni
// Fatura" by right and what it loads first, the draft dialog's lines, header, body, refusals and
// keys, a draft kept offline and replayed, the detail dialog, the warehouse choice of the
// e-document screens, and how the shell reaches the module and the dialog.
#include "layouts/panelPage/modules/sales/eDocumentPieces.h"
#include "layouts/panelPage/modules/sales/invoiceCreateDialog.h"
#include "layouts/panelPage/modules/sales/invoiceDetailDialog.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/invoiceModule.h"

#include "cli/panelCli/panelChangePath.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/workspace/quickCommandRules.h"
#include "support/testEntry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace tst_invoicemodule {

using namespace korvane;
using namespace korvane::test;

namespace {

// The paths carry no API prefix: serveList, queryOf and readsOf take them as they stand, while
// server.on gets them through apiRoute(). The "c1" in them is the company the fixture works for,
// the same id createSendsTheDraft expects in the dashboard reload.
const QString kInvoices = QStringLiteral("/companies/c1/invoices");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kProducts = QStringLiteral("/companies/c1/products");
const QString kRead = QStringLiteral("edoc.invoice.read");
const QString kCreate = QStringLiteral("edoc.invoice.create");
const QString kAccountRead = QStringLiteral("crm.account.read");
const QString kProductRead = QStringLiteral("inventory.product.read");
// Default rights of Fixture, enough for everything the module offers here. The by-right tests drop
// entries from this set, and newDraftByRight grants the whole set later to see the button appear.
const QStringList kClerk = {kRead, kCreate, kAccountRead, kProductRead};

// The two rows differ on purpose. i1 has a grand total of 1180 beside a payable amount of 1000, so
// the list shows which one it takes (1180). i2 has no documentNo, only a shortName for the
// account, and its amount is a text, "99.9", in dollars.
const Json kRows = Json::parse(R"([
  {"id":"i1","documentNo":"KRV2026000000001","documentType":"EFATURA","accountSnapshot":{"accountName":"Ada Ltd"},
   "issueDate":"2026-03-02","totals":{"grandTotalAmount":1180,"payableAmount":1000},"currencyCode":"TRY","status":"SENT"},
  {"id":"i2","documentType":"EARSIVFATURA","accountSnapshot":{"shortName":"Deniz"},"issueDate":"2026-03-03",
   "totals":{"payableAmount":"99.9"},"currencyCode":"USD","status":"DRAFT"}
])");

// The passive account stands first, so code that simply took the first row would choose a0 and
// fail. a1 has no status and still counts as active; a2 has its name under "name" instead of
// "accountName".
const Json kAccountRows = Json::parse(R"([
  {"id":"a0","accountName":"Eski Cari","status":"PASSIVE"},
  {"id":"a1","accountName":"Ada Ltd"},
  {"id":"a2","name":"Deniz Tic.","status":"ACTIVE"}
])");

// p1 and p2 spell the same facts with different keys (productCode or code, productName or name,
// unitCode or unitName) and with the price as a number or a text. p2 has neither a VAT rate nor a
// stock, which brings out the fallbacks "20" and "-". p3 must never be offered.
const Json kProductRows = Json::parse(R"([
  {"id":"p1","productCode":"MS-1","productName":"Masa","unitCode":"ADET","salesPrice":1250,"salesVatRate":18,
   "totalStockQuantity":4},
  {"id":"p2","code":"KB","name":"Kablo","unitName":"Metre","salesPrice":"12.5","status":"ACTIVE"},
  {"id":"p3","name":"Pasif Ürün","status":"PASSIVE"}
])");

// The amounts are chosen so that each source can be told apart: payable 1300 against grand 1400,
// and a first line with an extension of 1000 beside a gross of 1180. The second line has only its
// gross, 120. The detail prefers the payable amount, whereas the list shows the grand total.
const Json kDetail = Json::parse(R"({"id":"i1","documentType":"EFATURA","status":"SENT","documentNo":"KRV2026000000001",
  "issueDate":"2026-03-02T09:30:00Z","currencyCode":"USD","accountSnapshot":{"accountName":"Ada Ltd"},
  "provider":{"invoiceId":"mys-77","status":"delivered"},
  "lines":[{"productName":"Masa","quantity":2,"unitPrice":500,"vatRate":18,"lineExtensionAmount":1000,"grossAmount":1180},
           {"productName":"Montaj","quantity":1,"unitPrice":100,"vatRate":20,"grossAmount":120}],
  "totals":{"subtotalAmount":1100,"taxTotalAmount":200,"payableAmount":1300,"grandTotalAmount":1400}})");

// Turns a JSON array into the vector that the stores' assign() takes. An empty array gives an
// empty vector.
std::vector<Json> listOf(const Json &array) { return std::vector<Json>(array.begin(), array.end()); }

// Starts with accounts and products already in the stores, so a draft dialog can open without any
// read. Tests about loading or about missing products must empty those stores first.
struct Fixture : ModuleTestFixture
{
    explicit Fixture(const QStringList &rights = kClerk) : ModuleTestFixture(rights)
    {
        panel->core().accounts.assign(listOf(kAccountRows));
        panel->core().products.assign(listOf(kProductRows));
    }
    // Reloads started by a create store their answers in the cache: they end first.
    ~Fixture() { waitForClientIdle(*api); }

    // The route is set before the module opens, so a read made while opening finds its answer. The
    // awaited load means that the rows are in the store when this returns, and tests can run row
    // entries at once.
    InvoiceModule *open()
    {
        serveList(kInvoices, kRows);
        InvoiceModule *screen = openModule<InvoiceModule>(QStringLiteral("fatura"));
        awaitTask(panel->core().loadInvoices());
        return screen;
    }
};

// Gives one text per column in column order, so comparing the whole list also pins the number and
// the order of the columns.
QStringList rowTexts(SmartDataTable *table, int position)
{
    QStringList texts;
    for (int section = 0; section < table->model()->columnCount(); ++section)
        texts.append(table->model()->cellText(position, section));
    return texts;
}

// Keeps the order of the items, so a comparison catches a missing, an extra and a misplaced choice
// alike.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Chooses by the item's data, not by its visible text. QComboBox emits activated only when a user
// chooses, never from setCurrentIndex, so the signal is emitted by hand for code that listens to
// it. A value that is not offered fails with that value as the message.
void pick(QComboBox *combo, const QString &value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// The manual e-archive line of the issue: "Montaj", "ADET", 2,5 × 100.
void fillArchiveDraft(InvoiceCreateDialog *dialog)
{
    // Expects a dialog with at least one line. Nearly every line field is written, because the
    // line may start on a product: without the last step, for example, p1 would leave its VAT of
    // 18 where the expected body has 20. The discount is left at its starting value, which the
    // body shows as 0.
    pick(namedPart<QComboBox>(dialog, QStringLiteral("invoiceDocumentType")), QStringLiteral("EARSIVFATURA"));
    InvoiceLineEditor *line = dialog->lineEditor(0);
    line->manualChip()->click();
    // Switching to manual keeps the texts of the product, so its code has to be emptied here. The
    // expected body has no code key for the line.
    line->codeField()->setText(QString());
    line->nameField()->setText(QStringLiteral("Montaj"));
    line->unitField()->setText(QStringLiteral("ADET"));
    line->quantityField()->setText(QStringLiteral("2,5"));
    line->unitPriceField()->setText(QStringLiteral("100"));
    line->vatField()->setText(QStringLiteral("20"));
}

// Compared byte for byte, so the order of the keys and the form of the numbers count too. The
// typed "2,5" must arrive as 2.5, empty notes as an empty array, and the account is a1, the first
// active one. The same bytes are expected in the online request, in the outbox and in the replay.
const QByteArray kArchiveBody =
    R"({"accountId":"a1","currencyCode":"TRY","currencyRate":1,"documentType":"EARSIVFATURA","invoiceType":"SATIS",)"
    R"("profile":"EARSIVFATURA","senderType":"ELEKTRONIK","notes":[],"lines":[{"productName":"Montaj","unitCode":"ADET",)"
    R"("unitName":"ADET","quantity":2.5,"unitPrice":100,"discountRate":0,"vatRate":20}]})";

} // namespace

// Each test slot builds its own Fixture, so stores, routes and notices do not pass from one test
// to the next. Qt Test runs a slot once for each row that the slot with the same name plus "_data"
// adds. Since the class has Q_OBJECT and lives in a .cpp file, the moc output is included at the
// end.
class TestInvoiceModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void listFirstPage();
    void openRow_data();
    void openRow();
    void readRefusedOpensNothing_data();
    void readRefusedOpensNothing();
    void newDraftByRight_data();
    void newDraftByRight();
    void newDraftLoadsFirst_data();
    void newDraftLoadsFirst();
    void dialogLines();
    void dialogWithoutProducts();
    void dialogHeader();
    void dialogFitsASmallWindow();
    void createSendsTheDraft();
    void createRefusals_data();
    void createRefusals();
    void keysWithoutDiscardQuestion();
    void offlineDraftReplayed();
    void detailDialog();
    void warehouseChoice();
    void shellReachesTheModule();
    void screenshots();
};

// Qt Test calls this after every test function and every data row, failed ones included. A dialog
// left open by one run could otherwise be found by the next one's awaitDialog or shownDialog.
void TestInvoiceModule::cleanup() { ModuleTestFixture::closeLeftDialogs(); }

void TestInvoiceModule::listFirstPage()
{
    Fixture f;
    // Set by hand instead of through open(), because the answer needs a pagination part: a total
    // of 64 beside two items is what makes the list count as cut short.
    f.server.on("GET", apiRoute(kInvoices),
                envelopeOk(Json{{"items", kRows}, {"pagination", {{"limit", 50}, {"offset", 0}, {"total", 64}}}}));
    InvoiceModule *screen = f.openModule<InvoiceModule>(QStringLiteral("fatura"));
    awaitTask(f.core().loadInvoices());

    QCOMPARE(f.queryOf(kInvoices), (QStringList{"limit=50", "offset=0"}));
    QCOMPARE(screen->table()->model()->shownCount(), 2);
    // i1 shows 1180 from the grand total, not the payable 1000. In the next row the missing
    // document number becomes "Taslak", and the text "99.9" is formatted with two decimals as
    // "$99,90".
    QCOMPARE(rowTexts(screen->table(), 0),
             (QStringList{"KRV2026000000001", "E-Fatura", "Ada Ltd", "02.03.2026", QString::fromUtf8("₺1.180,00"),
                          QString::fromUtf8("Gönderildi")}));
    QCOMPARE(rowTexts(screen->table(), 1),
             (QStringList{"Taslak", QString::fromUtf8("E-Arşiv"), "Deniz", "03.03.2026", "$99,90", "Taslak"}));
    // The server holds 64: the list says it shows only the first ones.
    QVERIFY(screen->truncatedShown());
    // The number in the notice is the count of rows really shown, 2, not the limit of 50 that was
    // asked for.
    QCOMPARE(screen->truncatedNotice()->text(), QString::fromUtf8("İlk 2 kayıt gösteriliyor; aramayı daraltın."));

    // "Yenile" reads the same first page again.
    screen->refreshButton()->click();
    // Exactly two reads: opening the module and awaiting the load made one between them, and the
    // button adds the second. Index 1 below is therefore the query of the refresh.
    QVERIFY(waitUntil([&] { return f.readsOf(kInvoices) == 2; }));
    QCOMPARE(f.queryOf(kInvoices, 1), (QStringList{"limit=50", "offset=0"}));
}

void TestInvoiceModule::openRow_data()
{
    // Both entries lead to the same detail dialog. Only "__open", the opening of the row itself,
    // also adds the invoice to the recent entities.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("remembers");
    QTest::newRow("row opened") << QStringLiteral("__open") << true;
    QTest::newRow("Detayı Aç") << QString::fromUtf8("Detayı Aç") << false;
}

void TestInvoiceModule::openRow()
{
    QFETCH(QString, entry);
    QFETCH(bool, remembers);
    Fixture f;
    InvoiceModule *screen = f.open();
    ScriptedAnswer detail = envelopeOk(Json{{"id", "i2"}, {"documentType", "EARSIVFATURA"}, {"status", "DRAFT"}});
    // The server keeps back an answer with a hold tag until release() is called with that tag.
    // This freezes the moment between request and answer, so the test can look at the state in
    // between.
    detail.holdTag = QStringLiteral("detail");
    f.server.on("GET", apiRoute(kInvoices + QStringLiteral("/i2")), detail);

    screen->table()->runRowMenuEntry(kRows[1], entry);

    // The record is remembered before the detail is read.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("detail")) == 1; }));
    // Checked while the answer is still held, which proves the order: had the record been
    // remembered only after the read, the list would still be empty here.
    QCOMPARE(f.core().recentEntities.size(), std::size_t(remembers ? 1 : 0));
    if (remembers) {
        const Json ref = f.core().recentEntities.get().front();
        // i2 has no document number, so the title falls back to "Taslak Fatura"; the subtitle is
        // the label of its DRAFT status.
        QCOMPARE((QStringList{textAt(ref, "moduleKey"), textAt(ref, "id"), textAt(ref, "type"), textAt(ref, "title"),
                              textAt(ref, "subtitle")}),
                 (QStringList{"fatura", "i2", "Fatura", "Taslak Fatura", "Taslak"}));
    }
    f.server.release(QStringLiteral("detail"));
    InvoiceDetailDialog *dialog = ModuleTestFixture::awaitDialog<InvoiceDetailDialog>();
    QVERIFY(dialog);
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("invoiceDetailTitle"))->text(),
             QString::fromUtf8("E-Arşiv Detayı"));
}

void TestInvoiceModule::readRefusedOpensNothing_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused: the error, no dialog") << true;
    QTest::newRow("no record in the answer: nothing") << false;
}

void TestInvoiceModule::readRefusedOpensNothing()
{
    QFETCH(bool, refused);
    Fixture f;
    InvoiceModule *screen = f.open();
    // The second case is a successful answer whose data is an empty array instead of a record. It
    // must end quietly, without a notice, while the 404 gives exactly one.
    f.server.on("GET", apiRoute(kInvoices + QStringLiteral("/i1")),
                refused ? envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Fatura bulunamadı."))
                        : envelopeOk(Json::array()));
    awaitTask(screen->openDetail(kRows[0]));
    QCOMPARE(f.notifier.notices.size(), refused ? 1 : 0);
    // A check that something did not open proves little while requests are still running, so the
    // client has to come to rest first.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(!ModuleTestFixture::shownDialog<InvoiceDetailDialog>());
    // A row without an id is read nowhere.
    awaitTask(screen->openDetail(Json{{"documentNo", "X"}}));
    // The wildcard counts the reads of any single invoice. The one read is that of i1 above; the
    // row without an id must not add another.
    QCOMPARE(f.readsOf(kInvoices + QStringLiteral("/*")), 1);
}

void TestInvoiceModule::newDraftByRight_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("shown");
    // Creating needs two rights together, as a draft cannot be made without choosing an account.
    // Either right alone leaves the button hidden.
    QTest::newRow("create and account read") << QStringList{kRead, kCreate, kAccountRead} << true;
    QTest::newRow("create without account read") << QStringList{kRead, kCreate} << false;
    QTest::newRow("reader") << QStringList{kRead, kAccountRead} << false;
}

void TestInvoiceModule::newDraftByRight()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, shown);
    Fixture f(rights);
    InvoiceModule *screen = f.open();
    // isVisibleTo asks whether the button would show if the screen did, so the result does not
    // depend on the window being on display.
    QCOMPARE(screen->createButton()->isVisibleTo(screen), shown);
    // The right given later shows it at once.
    f.grant(kClerk);
    QVERIFY(screen->createButton()->isVisibleTo(screen));
}

void TestInvoiceModule::newDraftLoadsFirst_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QByteArray>("accounts");
    QTest::addColumn<int>("productReads");
    QTest::addColumn<bool>("opens");
    // The status decides which accounts count as active. An empty status and a missing one do, but
    // the lower-case "active" in the last row does not, so that row ends with no usable account
    // and no dialog.
    QTest::newRow("accounts and products loaded first")
        << kClerk << QByteArray(R"([{"id":"a1","status":""}])") << 1 << true;
    QTest::newRow("no product right: no product read")
        << QStringList{kRead, kCreate, kAccountRead} << QByteArray(R"([{"id":"a1"}])") << 0 << true;
    QTest::newRow("no active account") << kClerk
                                       << QByteArray(
                                              R"([{"id":"a1","status":"active"},{"id":"a2","status":"PASSIVE"}])")
                                       << 1 << false;
}

void TestInvoiceModule::newDraftLoadsFirst()
{
    QFETCH(QStringList, rights);
    QFETCH(QByteArray, accounts);
    QFETCH(int, productReads);
    QFETCH(bool, opens);
    Fixture f(rights);
    // Undoes the filling done by the fixture. With lists already in the stores the click would
    // have nothing to load and the read counts below would stay at 0.
    f.core().accounts.assign({});
    f.core().products.assign({});
    f.serveList(kAccounts, Json::parse(accounts.constData()));
    f.serveList(kProducts, kProductRows);
    InvoiceModule *screen = f.open();

    screen->createButton()->click();

    if (opens) {
        InvoiceCreateDialog *dialog = ModuleTestFixture::awaitDialog<InvoiceCreateDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->input().accountId, std::optional<QString>(QStringLiteral("a1")));
        QVERIFY(f.notifier.notices.isEmpty());
    } else {
        // The refusal comes only after the accounts have been read, so the notice is waited for.
        // After that the client must be idle before the absence of the dialog means anything.
        QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
        QCOMPARE(f.notifier.notices.front(),
                 (Notice{NoticeType::Warning, QString::fromUtf8("Fatura Hazırlanamadı"),
                         QString::fromUtf8("Fatura oluşturmak için en az bir aktif cari hesap gereklidir.")}));
        QVERIFY(waitForClientIdle(*f.api));
        QVERIFY(!ModuleTestFixture::shownDialog<InvoiceCreateDialog>());
    }
    QCOMPARE(f.readsOf(kAccounts), 1);
    // Without the product right the count must be 0 although the server would answer: the module
    // does not ask for what the user may not read.
    QCOMPARE(f.readsOf(kProducts), productReads);
    // Loaded lists are not read again.
    screen->createButton()->click();
    QVERIFY(waitForClientIdle(*f.api));
    // This covers the refused row too. Its two accounts are loaded although neither is active, so
    // a second click finds a filled list and reads nothing.
    QCOMPARE(f.readsOf(kAccounts), 1);
}

void TestInvoiceModule::dialogLines()
{
    Fixture f;
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    // Active accounts only, each by its name; the first is chosen.
    QCOMPARE(comboTexts(namedPart<QComboBox>(dialog, QStringLiteral("invoiceAccount"))),
             (QStringList{"Ada Ltd", QString::fromUtf8("Deniz Tic.")}));
    QCOMPARE(namedPart<QComboBox>(dialog, QStringLiteral("invoiceAccount"))->currentText(), QStringLiteral("Ada Ltd"));
    QCOMPARE(dialog->lineCount(), 1);
    InvoiceLineEditor *first = dialog->lineEditor(0);
    // The first active product, with its sales VAT; the passive product is not offered.
    QVERIFY(first->productChip()->isChecked());
    QVERIFY(!first->manualChip()->isChecked());
    QVERIFY(first->productCombo()->isVisibleTo(dialog));
    QVERIFY(!first->nameField()->isVisibleTo(dialog));
    // The label joins code, name and total stock. p1 has a stock of 4; p2 has none in its data and
    // shows "-" instead of a 0 that would claim an empty stock.
    QCOMPARE(comboTexts(first->productCombo()), (QStringList{QString::fromUtf8("MS-1 • Masa • Toplam stok: 4"),
                                                             QString::fromUtf8("KB • Kablo • Toplam stok: -")}));
    QCOMPARE(first->productCombo()->currentText(), QString::fromUtf8("MS-1 • Masa • Toplam stok: 4"));
    QCOMPARE(first->vatField()->text(), QStringLiteral("18"));
    QCOMPARE(first->unitPriceField()->text(), QStringLiteral("1250"));
    // One line: nothing to remove.
    QVERIFY(!first->removeButton()->isVisibleTo(dialog));

    // Another product: its values, the typed quantity and discount stay.
    first->quantityField()->setText(QStringLiteral("3"));
    pick(first->productCombo(), QStringLiteral("p2"));
    // p2 has no VAT rate, so the field goes to the default 20 and does not keep the 18 of p1. Its
    // price text "12.5" is shown with a decimal comma, while the typed quantity 3 survives the
    // change.
    QCOMPARE((QStringList{first->line().unit, first->unitPriceField()->text(), first->vatField()->text(),
                          first->quantityField()->text()}),
             (QStringList{"Metre", "12,5", "20", "3"}));

    // By hand: the product's texts stay editable, the product goes.
    first->manualChip()->click();
    QVERIFY(first->manualChip()->isChecked());
    QVERIFY(first->nameField()->isVisibleTo(dialog));
    QVERIFY(first->manualNote()->isVisibleTo(dialog));
    QVERIFY(!first->productCombo()->isVisibleTo(dialog));
    QCOMPARE(first->nameField()->text(), QStringLiteral("Kablo"));
    // A manual line must not carry a product id, or the draft would still point to a card whose
    // texts the user has since changed.
    QVERIFY(!first->line().productId);
    first->nameField()->setText(QStringLiteral("Özel Kablo"));
    // Back to a product card: the first product, not the one chosen before.
    first->productChip()->click();
    QCOMPARE(first->line().productId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(first->line().name, QStringLiteral("Masa"));

    // Two lines: both removable; removing one leaves one that is not.
    dialog->addLineButton()->click();
    QCOMPARE(dialog->lineCount(), 2);
    flushEvents();
    QVERIFY(saveTestPicture(dialog, QStringLiteral("invoice-create-lines")));
    QVERIFY(dialog->lineEditor(0)->removeButton()->isVisibleTo(dialog));
    QVERIFY(dialog->lineEditor(1)->removeButton()->isVisibleTo(dialog));
    dialog->lineEditor(0)->removeButton()->click();
    QCOMPARE(dialog->lineCount(), 1);
    QVERIFY(!dialog->lineEditor(0)->removeButton()->isVisibleTo(dialog));

    // A product that is no longer offered shows no selection.
    f.core().products.assign({kProductRows[1]});
    // The remaining line stands on p1, while the store now offers only p2. The choice shows
    // nothing selected, yet the line keeps its product id: a reload of the products must not
    // silently move a line to another product.
    QCOMPARE(dialog->lineEditor(0)->productCombo()->currentIndex(), -1);
    QCOMPARE(dialog->lineEditor(0)->line().productId, std::optional<QString>(QStringLiteral("p1")));
}

void TestInvoiceModule::dialogWithoutProducts()
{
    Fixture f({kRead, kCreate, kAccountRead});
    f.core().products.assign({});
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    const InvoiceLineInput line = dialog->lineEditor(0)->line();
    QVERIFY(line.manual);
    QVERIFY(dialog->lineEditor(0)->manualChip()->isChecked());
    // The line holds its values as texts, just as the fields show them. A new manual line starts
    // with quantity 1, price 0, discount 0 and VAT 20, and leaves code, name and unit for the
    // user.
    QCOMPARE((QStringList{line.code, line.name, line.unit, line.quantity, line.unitPrice, line.discount, line.vatRate}),
             (QStringList{"", "", "", "1", "0", "0", "20"}));
}

void TestInvoiceModule::dialogHeader()
{
    Fixture f;
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    InvoiceHeaderFields *header = namedPart<InvoiceHeaderFields>(dialog, QStringLiteral("invoiceHeaderFields"));
    QCOMPARE(comboTexts(namedPart<QComboBox>(header, QStringLiteral("invoiceProfile"))),
             (QStringList{"Temel Fatura", "Ticari Fatura"}));
    pick(namedPart<QComboBox>(header, QStringLiteral("invoiceProfile")), QStringLiteral("TICARIFATURA"));
    // A return goes only with the basic profile here: choosing IADE moves the profile from
    // TICARIFATURA back to TEMELFATURA without another pick.
    pick(namedPart<QComboBox>(header, QStringLiteral("invoiceType")), QStringLiteral("IADE"));
    QCOMPARE(namedPart<QComboBox>(header, QStringLiteral("invoiceProfile"))->currentData().toString(),
             QStringLiteral("TEMELFATURA"));
    pick(namedPart<QComboBox>(header, QStringLiteral("invoiceDocumentType")), QStringLiteral("EARSIVFATURA"));
    QCOMPARE(comboTexts(namedPart<QComboBox>(header, QStringLiteral("invoiceProfile"))),
             QStringList{QString::fromUtf8("E-Arşiv Fatura")});
    // Picked again so that the header compared next does not depend on whether the change of
    // document type kept the invoice type.
    pick(namedPart<QComboBox>(header, QStringLiteral("invoiceType")), QStringLiteral("IADE"));
    QCOMPARE(dialog->header(),
             (InvoiceHeader{QStringLiteral("EARSIVFATURA"), QStringLiteral("EARSIVFATURA"), QStringLiteral("IADE")}));
    pick(namedPart<QComboBox>(header, QStringLiteral("invoiceDocumentType")), QStringLiteral("EFATURA"));
    // The e-archive profile is not valid for an e-invoice, so the way back has to choose a profile
    // again. It lands on the basic one, not on the TICARIFATURA picked at the start.
    QCOMPARE(namedPart<QComboBox>(header, QStringLiteral("invoiceProfile"))->currentText(),
             QStringLiteral("Temel Fatura"));
    QCOMPARE(namedPart<PanelTextField>(header, QStringLiteral("invoicePrefix"))->options().hint,
             QString::fromUtf8("Boş bırakırsanız MYS AltYapı Sağlayıcı varsayılanı"));
}

// In a 1200 × 760 window (the simple home's "FATURA KESECEĞİM" opens the same dialog) the fields
// scroll above the buttons: nothing lies over the note field.
void TestInvoiceModule::dialogFitsASmallWindow()
{
    Fixture f;
    // The window gets its size before the dialog opens, so the dialog is laid out for 760 pixels
    // of height from the beginning.
    f.host.resize(1200, 760);
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    // Positions are reliable only once the window is shown and its layout has run; the
    // measurements below would otherwise compare unfinished geometry.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    flushEvents();
    QVERIFY(dialog->height() <= 760);
    // Gives the lower edge of a widget in the dialog's coordinates, so widgets with different
    // parents can be compared. A widget that starts at 700 and is 40 high gives 740. The widget
    // must lie inside the dialog, as mapTo requires.
    const auto bottomIn = [&](const QWidget *widget) { return widget->mapTo(dialog, QPoint(0, widget->height())).y(); };
    const QScrollArea *scroll = nullptr;
    // Climbs from the note field to the nearest scroll area around it. The loop ends at the first
    // match or at the top of the widget tree, and then the null pointer fails the next check.
    for (QWidget *up = namedPart<PanelTextField>(dialog, QStringLiteral("invoiceNote"))->parentWidget(); up && !scroll;
         up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    QVERIFY(scroll);
    // The visible part of the fields ends above the buttons, and so does the card's content.
    QVERIFY2(bottomIn(scroll) <= dialog->saveButton()->mapTo(dialog, QPoint()).y(),
             qPrintable(QStringLiteral("fields end at %1, buttons start at %2")
                            .arg(bottomIn(scroll))
                            .arg(dialog->saveButton()->mapTo(dialog, QPoint()).y())));
    QVERIFY(bottomIn(dialog->saveButton()) <= bottomIn(dialog->card()));
    QVERIFY(shootInBothThemes(dialog, QStringLiteral("invoice-create-1200x760")));
}

void TestInvoiceModule::createSendsTheDraft()
{
    Fixture f;
    // The text of this answer is what the success notice must show, so it contains the new id to
    // tell it from a fixed message.
    f.server.on("POST", apiRoute(kInvoices),
                envelopeOk(Json{{"id", "i9"}}, QStringLiteral("Taslak oluşturuldu: i9"), 201));
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    fillArchiveDraft(dialog);

    dialog->saveButton()->click();

    // A closed dialog may already be deleted, which sets the QPointer to null. Both outcomes count
    // as closed, and the null test has to come first.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.changes().size(), 1);
    QCOMPARE(f.changes().front().body, kArchiveBody);
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QString::fromUtf8("Fatura Taslağı Oluşturuldu"),
                                                 QStringLiteral("Taslak oluşturuldu: i9")}}));
    // No list was opened in this test, so the single read can come only from the reload that the
    // create starts. The dashboard is refreshed for the same company.
    QVERIFY(waitUntil([&] { return f.readsOf(kInvoices) == 1; }));
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

void TestInvoiceModule::createRefusals_data()
{
    QTest::addColumn<QString>("field"); // which input gets the bad text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString general =
        QString::fromUtf8("Ürün kartı seçin veya elle ürün adı ve birim girin. Miktar pozitif, birim "
                          "fiyat geçerli olmalıdır.");
    const QString rates = QString::fromUtf8("İskonto ve KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
    // A quantity of 0 falls under the general line message. VAT and discount share the range
    // message: a blank VAT is refused and not taken as 0, and 118 and 150 lie above the limit of
    // 100.
    QTest::newRow("quantity 0") << "quantity"
                                << "0" << general;
    QTest::newRow("VAT left blank") << "vat"
                                    << "" << rates;
    QTest::newRow("VAT 118") << "vat"
                             << "118" << rates;
    QTest::newRow("discount 150") << "discount"
                                  << "150" << rates;
}

void TestInvoiceModule::createRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    fillArchiveDraft(dialog);
    InvoiceLineEditor *line = dialog->lineEditor(0);
    PanelTextField *input = field == u"quantity" ? line->quantityField()
                            : field == u"vat"    ? line->vatField()
                                                 : line->discountField();
    // Written after the valid draft, so this one field is the only thing wrong and the message can
    // come from nowhere else.
    input->setText(typed);
    // The focus starts in the note field, away from the line. The focus check at the end thus
    // proves that the refusal moved it, and the key press shows that Ctrl+S works from inside a
    // text field.
    namedPart<PanelTextField>(dialog, QStringLiteral("invoiceNote"))->input()->setFocus();

    QTest::keyClick(namedPart<PanelTextField>(dialog, QStringLiteral("invoiceNote"))->input(), Qt::Key_S,
                    Qt::ControlModifier);

    QVERIFY(waitUntil([&] { return !f.notifier.notices.isEmpty(); }));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, QString::fromUtf8("Satır Hatası"), message}));
    QCOMPARE(f.changes().size(), 0);
    QVERIFY(dialog && dialog->isVisible());
    // The field in question takes the focus.
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == input->input(); }));
}

void TestInvoiceModule::keysWithoutDiscardQuestion()
{
    Fixture f;
    // Holding the answer keeps the create running for as long as the test needs to try Escape and
    // look at the buttons.
    ScriptedAnswer held = envelopeOk(Json{{"id", "i9"}}, {}, 201);
    held.holdTag = QStringLiteral("create");
    f.server.on("POST", apiRoute(kInvoices), held);
    // Escape on a changed draft closes it without asking.
    QPointer<InvoiceCreateDialog> first = f.openDialog<InvoiceCreateDialog>();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    namedPart<PanelTextField>(first, QStringLiteral("invoiceNote"))->setText(QStringLiteral("Bir not"));
    QVERIFY(first->isDirty());
    QTest::keyClick(namedPart<PanelTextField>(first, QStringLiteral("invoiceNote"))->input(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !first || !first->isVisible(); }));
    QVERIFY(f.confirmer.asked.isEmpty());

    // Ctrl+S creates; while it runs Escape does nothing and the button says so.
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    fillArchiveDraft(dialog);
    QTest::keyClick(dialog->lineEditor(0)->nameField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    // Once the server holds the request the create is surely under way; checking the button before
    // that could catch it still idle.
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("create")) == 1; }));
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Oluşturuluyor..."));
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::qWait(50); // shows that nothing more is sent while the first runs
    QVERIFY(dialog && dialog->isVisible());
    f.server.release(QStringLiteral("create"));
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // One change for the whole test: the first dialog, closed with Escape, sent nothing, and
    // neither did the keys pressed during the create.
    QCOMPARE(f.changes().size(), 1);
}

void TestInvoiceModule::offlineDraftReplayed()
{
    Fixture f;
    InvoiceModule *screen = f.open(); // read online: the cache can answer the list later
    f.goOffline();
    QPointer<InvoiceCreateDialog> dialog = f.openDialog<InvoiceCreateDialog>();
    fillArchiveDraft(dialog);

    dialog->saveButton()->click();

    // Kept on this computer: the dialog closes with the queued notice, never the done text.
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    QCOMPARE(f.notifier.notices.front().message, offlineQueuedMessage());
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    // The draft is stored with exactly the body an online create would send, so the later replay
    // needs no rebuilding.
    QCOMPARE(QByteArray(f.outboxBodies().front().dump().c_str()), kArchiveBody);
    // The reload answered from the cache lists the draft under its local id, as a draft.
    QVERIFY(waitUntil([&] { return f.core().invoices.size() == 3; }));
    const Json local = f.core().invoices.get().front();
    QVERIFY2(textAt(local, "id").startsWith(QStringLiteral("offline:")), qPrintable(textAt(local, "id")));
    QCOMPARE(rowTexts(screen->table(), 0).front(), QStringLiteral("Taslak"));
    // The key is read from the outbox before the server returns, as it is the value the replayed
    // request has to carry. A server can recognise a repeated create only if the key stays the
    // same.
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(5));
    const QByteArray key = textAt(outbox.front(), "idempotency_key").toUtf8();
    QVERIFY(!key.isEmpty());

    // The server is back: the replay carries the key the draft was kept with.
    Json served = kRows;
    // The created invoice goes to the front of the served list, so the final check can look for i9
    // in the place where the local draft stood.
    served.insert(served.begin(), Json{{"id", "i9"}, {"documentType", "EARSIVFATURA"}, {"status", "DRAFT"}});
    f.server.clearRoutes();
    // Answers other reads, such as reloads around the sync, with an empty list. The invoice route
    // added below still wins for its own path, as the three invoices at the end show.
    f.server.on("GET", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"items", Json::array()}}));
    f.server.on("POST", apiRoute(kInvoices), envelopeOk(Json{{"id", "i9"}, {"status", "DRAFT"}}, {}, 201));
    f.serveList(kInvoices, served);
    // The server listens again only after its routes are in place, so no early request can meet it
    // without an answer.
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> replays = f.server.requestsTo("POST", apiRoute(kInvoices));
    QCOMPARE(replays.size(), 1);
    QCOMPARE(replays.front().header("Idempotency-Key"), key);
    QCOMPARE(replays.front().body, kArchiveBody);
    awaitTask(f.core().loadInvoices());
    // Three again, not four: the served i9 takes the place of the local "offline:" entry, and the
    // draft must not be listed twice after the replay.
    QCOMPARE(f.core().invoices.size(), std::size_t(3));
    QCOMPARE(textAt(f.core().invoices.get().front(), "id"), QStringLiteral("i9"));
}

void TestInvoiceModule::detailDialog()
{
    Fixture f;
    auto *dialog = new InvoiceDetailDialog(kDetail, &f.host);
    dialog->open();
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("invoiceDetailTitle"))->text(),
             QStringLiteral("E-Fatura Detayı"));
    // The provider's status arrives in lower case, "delivered", and still has to find its Turkish
    // label.
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("invoiceProviderLine"))->text(),
             QString::fromUtf8("MYS AltYapı Sağlayıcı durumu: Teslim Edildi"));
    // Payable before grand, in dollars; a line's amount from its extension, else its gross.
    QCOMPARE(namedPart<QLabel>(dialog, QStringLiteral("invoiceGrandTotal"))->text(),
             QStringLiteral("Genel Toplam: $1.300,00"));
    QCOMPARE(labelTexts(dialog, QStringLiteral("invoiceDetailLineAmount")), (QStringList{"$1.000,00", "$120,00"}));
    QVERIFY(labelTexts(dialog, QString()).contains(QStringLiteral("Fatura Satırları")));
    // The dialog deletes itself when it closes. The guard is made before the click, since the raw
    // pointer must not be used afterwards.
    QPointer<InvoiceDetailDialog> alive(dialog);
    namedPart<QPushButton>(dialog, QStringLiteral("invoiceDetailClose"))->click();
    QVERIFY(waitUntil([&] { return !alive; }));
}

void TestInvoiceModule::warehouseChoice()
{
    Fixture f;
    // No warehouses: an empty choice and no way on but "Vazgeç".
    QPointer<WarehouseChoiceDialog> empty;
    // Starts with a value that no warehouse has. Cancelling gives an empty optional, so a
    // cancelled choice can be told from a coroutine that has not finished yet.
    std::optional<QString> chosen = QStringLiteral("unset");
    // A coroutine lambda reaches its captures through the lambda object, so asked, and the
    // variables it refers to, must outlive both calls.
    auto asked = [&]() -> QCoro::Task<void> {
        chosen = co_await chooseWarehouse(&f.host, f.panel->core(), f.panel->sales());
    };
    QCoro::Task<void> first = asked();
    empty = ModuleTestFixture::awaitDialog<WarehouseChoiceDialog>();
    QVERIFY(empty);
    QCOMPARE(empty->warehouseCombo()->count(), 0);
    QVERIFY(!empty->continueButton()->isEnabled());
    empty->cancelButton()->click();
    QVERIFY(waitUntil([&] { return !chosen; }));

    // Three cases in one list: w1 is passive and is offered all the same, the entry without an id
    // is left out because nothing could be returned for it, and w2 has no name and shows its code
    // "D2".
    f.core().warehouses.assign(listOf(Json::parse(
        R"([{"id":"w1","warehouseName":"Ana Depo","status":"PASSIVE"},{"name":"Kimliksiz"},{"id":"w2","code":"D2"}])")));
    chosen = QStringLiteral("unset");
    QCoro::Task<void> second = asked();
    QPointer<WarehouseChoiceDialog> dialog = ModuleTestFixture::awaitDialog<WarehouseChoiceDialog>();
    QVERIFY(dialog);
    QCOMPARE(comboTexts(dialog->warehouseCombo()), (QStringList{"Ana Depo", "D2"}));
    // Nothing is chosen in advance, so the user has to name the warehouse; the button to go on is
    // checked only after a pick.
    QCOMPARE(dialog->warehouseCombo()->currentIndex(), -1);
    pick(dialog->warehouseCombo(), QStringLiteral("w2"));
    QVERIFY(dialog->continueButton()->isEnabled());
    dialog->continueButton()->click();
    QVERIFY(waitUntil([&] { return chosen == std::optional<QString>(QStringLiteral("w2")); }));
}

void TestInvoiceModule::shellReachesTheModule()
{
    Fixture f;
    QVERIFY(f.switchShows<InvoiceModule>(QStringLiteral("fatura")));
    QVERIFY(f.switchShows<InvoiceModule>(QStringLiteral("fatura"), PanelFrameKind::professional));
    // The sidebar and the quick command offer the key that the switch turns into the screen.
    bool inSidebar = false;
    // Only the presence of the key matters, not its place, so the loop gathers a yes over all
    // entries. The same key "fatura" must turn up in both lists, as it is what the switch is
    // called with.
    for (const Json &entry : f.core().filteredModules())
        inSidebar = inSidebar || textAt(entry, "key") == QLatin1String("fatura");
    QVERIFY(inSidebar);
    bool inQuickCommand = false;
    for (const Json &entry : quickCommandEntries(quickCommandState(f.panel->core())))
        inQuickCommand = inQuickCommand || textAt(entry, "moduleKey") == QLatin1String("fatura");
    QVERIFY(inQuickCommand);
    // The one-question chooser's "FATURA KESECEĞİM" opens the draft dialog through the registry.
    InvoiceCreateDialog *dialog = f.openFromCreateRegistry<InvoiceCreateDialog>(CreateDialogKind::Invoice);
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), QString::fromUtf8("Yeni Fatura Taslağı"));
}

void TestInvoiceModule::screenshots()
{
    Fixture f;
    // The same cut-short answer as in listFirstPage, so the pictures of the list include the
    // notice about the rows left out.
    f.server.on("GET", apiRoute(kInvoices),
                envelopeOk(Json{{"items", kRows}, {"pagination", {{"limit", 50}, {"offset", 0}, {"total", 64}}}}));
    InvoiceModule *screen = f.openModule<InvoiceModule>(QStringLiteral("fatura"));
    awaitTask(f.core().loadInvoices());
    QVERIFY(screen);
    QVERIFY(f.shootPageWideAndNarrow(QStringLiteral("invoices"), QSize(700, 900)));
    // The helper receives a function that builds the dialog instead of a finished one, so each
    // function must return a dialog that is already open and filled. The added line brings the
    // remove buttons into the picture.
    QVERIFY(shootInBothThemes(QStringLiteral("invoice-create-product"), [&]() -> QWidget * {
        auto *dialog = f.openDialog<InvoiceCreateDialog>();
        dialog->addLine();
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("invoice-create-manual"), [&]() -> QWidget * {
        auto *dialog = f.openDialog<InvoiceCreateDialog>();
        fillArchiveDraft(dialog);
        return dialog;
    }));
    QVERIFY(shootInBothThemes(QStringLiteral("invoice-detail"), [&]() -> QWidget * {
        auto *dialog = new InvoiceDetailDialog(kDetail, &f.host);
        dialog->open();
        return dialog;
    }));
    f.core().warehouses.assign(listOf(Json::parse(R"([{"id":"w1","warehouseName":"Ana Depo"}])")));
    QVERIFY(shootInBothThemes(QStringLiteral("warehouse-choice"), [&]() -> QWidget * {
        auto *dialog = new WarehouseChoiceDialog(f.panel->core(), f.panel->sales(), &f.host);
        dialog->open();
        return dialog;
    }));
}

KORVANE_TEST_MAIN(TestInvoiceModule)

} // namespace tst_invoicemodule
#include "tst_invoicemodule.moc"
