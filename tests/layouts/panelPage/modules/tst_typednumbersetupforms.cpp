// The remaining forms with a typed figure, driven as a user drives them against the local server:
// the e-SMM lines and rate, the online-payment refund, the product card, the recipe, the dealer
// set-up, the backup plan and the quality sample. "1.500" is fifteen hundred wherever it goes,
// a figure written another way is refused with the text that says how to write it and its field
// focused, and a blank is refused or stands for the default the form shows, never for 0 unseen.
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "layouts/panelPage/modules/people/backupDialogs.h"
#include "layouts/panelPage/modules/sales/b2bSetupOrderDialog.h"
#include "layouts/panelPage/modules/sales/invoiceLineEditor.h"
#include "layouts/panelPage/modules/sales/professionalReceiptEditDialog.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/stock/qualityDialogs.h"
#include "layouts/panelPage/modules/typedNumberFormDrive.h"
#include "support/testEntry.h"

#include <QPushButton>

#include <functional>
#include <map>

namespace tst_typednumbersetupforms {

using namespace korvane;
using namespace korvane::test;

namespace {

// Drives setup forms from a table of typed figures, one form and one figure per row. Each row
// names a form, and forms() maps that name to a drive: a function that opens the dialog on a
// Fixture, fills it with valid values, types the row's figure over one field and saves. The drive
// gives typedFormSave a route and a JSON pointer, which say where in the sent body the figure
// belongs. Fixture holds what the drives rely on: permissions, one customer, two products, a
// backup destination and the server's replies. Ids such as a1, p1 and d1 therefore have to agree
// between the fixture and the drives.
struct Fixture : ModuleTestFixture
{
    // The permissions cover each area whose form is driven below, so a drive for a new area needs
    // its own permissions added here.
    Fixture()
        : ModuleTestFixture({"edoc.smm.read", "edoc.smm.manage", "payment.virtual_pos.read",
                             "payment.virtual_pos.manage", "inventory.product.read", "inventory.product.create",
                             "inventory.bom.read", "inventory.bom.manage", "b2b.read", "b2b.manage", "backup.read",
                             "backup.manage", "quality.inspection.read", "quality.inspection.manage",
                             "crm.account.read"})
    {
        // receipt() and dealer() both pick this one account by its id.
        panel->core().accounts.assign(
            typedFormRows(R"([{"id":"a1","accountName":"Ada Ltd","accountType":"CUSTOMER"}])"));
        // Order matters here: recipe() opens its form for the first product in the list, so p1 has
        // to stay ahead of c1. The recipe question expected in the rows also quotes the name Masa.
        // The product id c1 is the recipe's component and has nothing to do with the company c1 in
        // the routes.
        panel->core().products.assign(typedFormRows(R"([
          {"id":"p1","productCode":"MS-1","productName":"Masa","productType":"STOCK","unitCode":"C62","salesVatRate":20},
          {"id":"c1","productCode":"VD-1","productName":"Vida","productType":"STOCK","unitCode":"C62"}])"));
        // backupPlan() picks this destination by the id d1.
        panel->people().backupDestinations.assign(
            typedFormRows(R"([{"id":"d1","name":"Korvane Yerel","providerCode":"LOCAL",
          "status":"ACTIVE"}])"));
        // One wildcard reply answers every POST under the company, so a save that posts to more
        // than one route, as the dealer set-up does, needs no reply of its own for each.
        server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"id", "r1"}}, {}, 201));
        // No recipe yet: the recipe form opens as a new one.
        server.on("GET", apiRoute(QStringLiteral("/companies/c1/products/p1/bom")),
                  envelopeFail(404, "BOM_NOT_FOUND", "Ürün reçetesi bulunamadı."));
        // Yes answers are laid in beforehand because the recipe form asks a question before it
        // saves, and no user is there to answer it.
        confirmer.answers = {true, true};
    }
    // A change answered while the form closes still stores its reload: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

using Drive = std::function<TypedFormOutcome(Fixture &, const QString &)>;

// Shared by the line drives and the rate drives, since both kinds of figure travel in the same
// receipt request.
const QString kReceipts = QStringLiteral("/companies/c1/professional-receipts");

// An e-SMM for Ada Ltd in `currency`: one line of service, 1 × 1000 at 20 % VAT and 20 %
// withholding, before the test types one figure.
ProfessionalReceiptEditDialog *receipt(Fixture &f, const QString &currency = QStringLiteral("TRY"))
{
    // The empty object stands for no existing receipt, so the form starts as a new one.
    auto *dialog = f.openDialog<ProfessionalReceiptEditDialog>(Json::object());
    dialog->chooseAccount(QStringLiteral("a1"));
    // The currency decides what a blank rate means: under TRY it is sent as 1, under USD it is
    // refused. That is why it is a parameter and not fixed here.
    typedFormType(namedPart<PanelTextField>(dialog, QStringLiteral("smmCurrency")), currency);
    InvoiceLineEditor *line = dialog->lineEditor(0);
    typedFormType(line->nameField(), QStringLiteral("Hizmet"));
    typedFormType(line->quantityField(), QStringLiteral("1"));
    typedFormType(line->unitPriceField(), QStringLiteral("1000"));
    // Both rates start at a valid 20, so a refusal in a line test can only come from the one
    // figure the test types afterwards.
    typedFormType(line->vatField(), QStringLiteral("20"));
    typedFormType(line->withholdingField(), QStringLiteral("20"));
    return dialog;
}

Drive receiptLine(PanelTextField *(InvoiceLineEditor::*field)() const, const char *pointer)
{
    // Captured by value: the factory's parameters are gone long before the drive runs. For the
    // pointer text only the address is copied, so callers have to pass a string literal or
    // something that lives as long.
    return [field, pointer](Fixture &f, const QString &typed) {
        ProfessionalReceiptEditDialog *dialog = receipt(f);
        // The outer brackets are needed, since a call binds tighter than ->* and the getter would
        // otherwise be called without its object.
        PanelTextField *typedField = (dialog->lineEditor(0)->*field)();
        // Replaces what receipt() put there. For the quantity, "1" gives way to "1.500"; were the
        // text appended, the field would hold "11.500" and the expected 1500 would not come out.
        typedFormType(typedField, typed);
        return typedFormSave(f, dialog->saveButton(), typedField, kReceipts, pointer);
    };
}

// The same rate field is driven under two currencies, which gives two entries in forms() that
// differ only in how a blank is treated.
Drive receiptRate(const QString &currency)
{
    return [currency](Fixture &f, const QString &typed) {
        ProfessionalReceiptEditDialog *dialog = receipt(f, currency);
        // Typed after receipt() has set the currency and a complete line, so the rate is the only
        // thing left in question.
        typedFormType(namedPart<PanelTextField>(dialog, QStringLiteral("smmRate")), typed);
        return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, QStringLiteral("smmRate")),
                             kReceipts, "/currencyRate");
    };
}

// Drives the price or the VAT rate of a new product. The field is named by its object name and
// looked up in the open dialog.
Drive productCard(const char *fieldName, const char *pointer)
{
    return [fieldName, pointer](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<ProductCreateDialog>();
        // findChild gives null when no text field has that object name, so renaming a field in the
        // dialog has to be followed here and in forms().
        const auto field = [dialog](const char *name) {
            return dialog->findChild<PanelTextField *>(QLatin1String(name));
        };
        // Only the code and the name are filled in. Everything else keeps the value the card opens
        // with, which is what lets the blank VAT row expect 20.
        typedFormType(field("productCodeField"), QStringLiteral("MS-2"));
        typedFormType(field("productNameField"), QStringLiteral("Sehpa"));
        typedFormType(field(fieldName), typed);
        return typedFormSave(f, dialog->saveButton(), field(fieldName), QStringLiteral("/companies/c1/products"),
                             pointer);
    };
}

// A new recipe for Masa with one Vida line, before the test types one figure.
Drive recipe(std::function<PanelTextField *(ProductBomDialog *)> field, const char *pointer)
{
    // The field is found through a function because the output has a name while the line cells are
    // reached by row and column. It is called anew for typing and for saving, so it has to return
    // the same field both times.
    return [field, pointer](Fixture &f, const QString &typed) {
        // front() needs a product list that is not empty; the fixture puts Masa first.
        auto *dialog = f.openDialog<ProductBomDialog>(f.core().products.get().front());
        // The form first asks the server for a recipe and gets the fixture's 404. Adding a
        // component before that answer is in would race with the end of loading.
        waitUntil([&] { return dialog->stage() != ProductBomDialog::Stage::Loading; });
        // Choosing only selects the component; the next call turns the choice into a line, so the
        // two cannot be swapped.
        dialog->chooseComponent(QStringLiteral("c1"));
        dialog->addComponent();
        typedFormType(field(dialog), typed);
        return typedFormSave(f, dialog->saveButton(), field(dialog), QStringLiteral("/companies/c1/products/p1/bom"),
                             pointer);
    };
}

// The dealer set-up for Ada Ltd: one row of 2000 Masa at 10, before the test types one figure.
Drive dealer(std::function<PanelTextField *(B2bSetupOrderDialog *)> field, const QString &route, const char *pointer)
{
    // The route is a parameter because one save of this form sends the credit limit to the
    // customers route and the minimum quantity to the catalogs route. Each row looks at one of
    // them.
    return [field, route, pointer](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<B2bSetupOrderDialog>();
        typedFormPick(namedPart<QComboBox>(dialog, QStringLiteral("b2bSetupDealer")), QStringLiteral("a1"));
        typedFormPick(dialog->lineEditor(0)->productCombo(), QStringLiteral("p1"));
        typedFormType(dialog->lineEditor(0)->unitPriceField(), QStringLiteral("10"));
        // 2000 stays above the catalogue minimum that the rows type: "1.500" is 1500, so the order
        // still meets its own minimum. A row with a larger minimum would need a larger quantity
        // here.
        typedFormType(dialog->lineEditor(0)->quantityField(), QStringLiteral("2000"));
        typedFormType(field(dialog), typed);
        return typedFormSave(f, dialog->saveButton(), field(dialog), route, pointer);
    };
}

// A daily plan to the local destination at 2 o'clock kept 30 days, before the test types one figure.
Drive backupPlan(const char *field, const char *pointer)
{
    // The hour and the retention are first given valid values, then the one under test is
    // overwritten, so the other can never be the cause of a refusal.
    return [field, pointer](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<BackupPolicyDialog>();
        typedFormPick(namedPart<QComboBox>(dialog, "backupPolicyDestination"), QStringLiteral("d1"));
        typedFormType(namedPart<PanelTextField>(dialog, "backupPolicyName"), QStringLiteral("Gece yedek"));
        typedFormPick(namedPart<QComboBox>(dialog, "backupPolicyFrequency"), QStringLiteral("DAILY"));
        typedFormType(namedPart<PanelTextField>(dialog, "backupPolicyHour"), QStringLiteral("2"));
        typedFormType(namedPart<PanelTextField>(dialog, "backupPolicyRetention"), QStringLiteral("30"));
        // Looked up by name only after the whole plan is filled in, so the figure typed next is
        // the last change before the save.
        auto *typedInto = namedPart<PanelTextField>(dialog, field);
        typedFormType(typedInto, typed);
        return typedFormSave(f, dialog->saveButton(), typedInto, QStringLiteral("/companies/c1/backups/policies"),
                             pointer);
    };
}

// The keys are the link to the data rows: the first column of a row has to match a key letter for
// letter. Adding a form takes an entry here and at least one row in the data function.
const std::map<QString, Drive> &forms()
{
    // Built once, on the first call, and kept for the whole run. This works for many rows because
    // a drive holds no dialog or fixture; it receives the fixture when it is called.
    static const std::map<QString, Drive> drives = {
        {"e-SMM line quantity", receiptLine(&InvoiceLineEditor::quantityField, "/lines/0/quantity")},
        {"e-SMM line price", receiptLine(&InvoiceLineEditor::unitPriceField, "/lines/0/unitPrice")},
        {"e-SMM line VAT rate", receiptLine(&InvoiceLineEditor::vatField, "/lines/0/vatRate")},
        {"e-SMM line withholding rate", receiptLine(&InvoiceLineEditor::withholdingField, "/lines/0/withholdingRate")},
        {"e-SMM currency rate", receiptRate(QStringLiteral("USD"))},
        {"e-SMM lira rate", receiptRate(QStringLiteral("TRY"))},
        {"online-payment refund amount",
         [](Fixture &f, const QString &typed) {
             // The id p3 comes back in the refund route below, so the two have to change together.
             const Json intent = Json::parse(R"({"id":"p3","status":"SUCCEEDED","amount":150.5,"currencyCode":"TRY"})");
             auto *dialog = f.openDialog<PaymentRefundDialog>(intent);
             auto *amount = namedPart<PanelTextField>(dialog, "paymentRefundAmount");
             // The form has one text for a bad amount and a missing reason. Without a reason here,
             // the blank-amount row would see the same text even if the amount were accepted.
             typedFormType(namedPart<PanelTextField>(dialog, "paymentRefundReason"), QStringLiteral("Kargo hasarli"));
             typedFormType(amount, typed);
             return typedFormSave(f, dialog->saveButton(), amount,
                                  QStringLiteral("/companies/c1/virtual-pos/intents/p3/refund"), "/amount");
         }},
        {"product price", productCard("productPriceField", "/salesPrice")},
        {"product VAT rate", productCard("productVatRateField", "/salesVatRate")},
        {"recipe output",
         recipe([](ProductBomDialog *d) { return namedField(d, "productBomOutput"); }, "/outputQuantity")},
        {"recipe line quantity", recipe([](ProductBomDialog *d) { return d->lineField(0, 0); }, "/items/0/quantity")},
        {"recipe line waste", recipe([](ProductBomDialog *d) { return d->lineField(0, 1); }, "/items/0/wasteRate")},
        {"dealer credit limit",
         dealer([](B2bSetupOrderDialog
                       *d) { return namedPart<PanelTextField>(d, QStringLiteral("b2bSetupCreditLimit")); },
                QStringLiteral("/companies/c1/b2b/customers"), "/creditLimit")},
        {"dealer catalogue minimum", dealer([](B2bSetupOrderDialog *d) { return d->lineEditor(0)->minimumField(); },
                                            QStringLiteral("/companies/c1/b2b/catalogs"), "/items/0/minQuantity")},
        {"backup plan hour", backupPlan("backupPolicyHour", "/hourUtc")},
        {"backup plan retention", backupPlan("backupPolicyRetention", "/retentionDays")},
        {"quality sample",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<QualityCreateDialog>();
             typedFormPick(namedCombo(dialog, "qualityCreateProduct"), QStringLiteral("p1"));
             // The refusal text for the sample also covers a missing check, so one check is filled
             // in to leave the sample as the only possible cause.
             typedFormType(namedField(dialog, "qualityCreateCheck"), QStringLiteral("Olcu"));
             typedFormType(namedField(dialog, "qualityCreateSample"), typed);
             return typedFormSave(f, dialog->saveButton(), namedField(dialog, "qualityCreateSample"),
                                  QStringLiteral("/companies/c1/quality-inspections"), "/sampleQuantity");
         }},
    };
    // The reference stays valid because the map is static.
    return drives;
}

} // namespace

// One data-driven test: Qt Test calls formReadsTheTypedNumber once for each row its _data partner
// adds, pairing the two by name. Because Q_OBJECT stands in a .cpp file, the generated .moc has to
// be included at the end.
class TestTypedNumberSetupForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each row, also after a failed one, so a dialog that a refusal left
    // open does not reach the next row.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void formReadsTheTypedNumber_data();
    void formReadsTheTypedNumber();
};

// Each row gives, in order, the form, the typed text, the text expected on the form, the figure
// expected in the request, and a flag. In a refused row the figure is empty and the flag is true;
// in an accepted row the figure is set and the flag is false.
void TestTypedNumberSetupForms::formReadsTheTypedNumber_data()
{
    // Qt Test needs the columns before the first row, and the values streamed below have to follow
    // their order.
    typedFormColumns();
    // This text is for a figure that cannot be read at all. A figure that reads well but breaks a
    // form's rule gets that form's own text instead, and the rows keep the two apart.
    const QString refusal = panelTypedNumberRefusal();

    const QString smmLine = QStringLiteral("Açıklama, miktar, fiyat, KDV ve stopaj oranlarını kontrol edin.");
    // Quantity and price follow the same rules, so they share their rows. The form name goes into
    // the row title as well, which keeps the titles distinct.
    for (const char *form : {"e-SMM line quantity", "e-SMM line price"}) {
        QTest::addRow("%s: 1.500", form) << form << "1.500"
                                         << ""
                                         << "1500" << false;
        // The dot groups thousands and the comma starts the decimals: 1.234,50 is sent as 1234.5,
        // and the closing zero is gone because the body carries a number and not the typed text.
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
        // Here a dot follows the comma, which fits no figure in the Turkish style, so it is
        // refused and not guessed at.
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
        // A blank is not a badly written number, so the line's own text is expected and not the
        // one about how to write figures.
        QTest::addRow("%s: blank", form) << form << "" << smmLine << "" << true;
    }
    // Rates: 0 to 100; a blank one is refused, never sent as 0.
    for (const char *form : {"e-SMM line VAT rate", "e-SMM line withholding rate"}) {
        // 10 differs from the 20 that receipt() typed, so a leftover starting value could not pass
        // for the figure under test.
        QTest::addRow("%s: 10", form) << form << "10"
                                      << ""
                                      << "10" << false;
        // It reads correctly as 1500 and then fails the upper limit of 100, hence the form's text
        // and not the one about writing.
        QTest::addRow("%s: 1.500 is no rate", form) << form << "1.500" << smmLine << "" << true;
        // A range check alone would not catch this: a blank turned into 0 would lie within 0 to
        // 100.
        QTest::addRow("%s: blank is never 0", form) << form << "" << smmLine << "" << true;
    }
    const QString rate = QStringLiteral("Para birimi kuru sıfırdan büyük olmalıdır.");
    // A rate with a decimal comma: 32,75 has to arrive as 32.75, neither cut to 32 nor joined to
    // 3275.
    QTest::newRow("e-SMM currency rate: 32,75") << "e-SMM currency rate"
                                                << "32,75"
                                                << ""
                                                << "32.75" << false;
    QTest::newRow("e-SMM currency rate: 1.500") << "e-SMM currency rate"
                                                << "1.500"
                                                << ""
                                                << "1500" << false;
    QTest::newRow("e-SMM currency rate: written the English way") << "e-SMM currency rate"
                                                                  << "1,234.5" << refusal << "" << true;
    // 1 would be a plainly wrong rate for dollars.
    QTest::newRow("e-SMM currency rate: blank on a USD receipt") << "e-SMM currency rate"
                                                                 << "" << rate << "" << true;
    // One lira is worth one lira, so here the blank has a sure meaning and is sent as 1 without
    // any text on the form.
    QTest::newRow("e-SMM lira rate: blank is 1") << "e-SMM lira rate"
                                                 << ""
                                                 << ""
                                                 << "1" << false;

    const QString refund = QStringLiteral("Geçerli iade tutarı ve sebep zorunludur.");
    QTest::newRow("online-payment refund amount: 1.500") << "online-payment refund amount"
                                                         << "1.500"
                                                         << ""
                                                         << "1500" << false;
    QTest::newRow("online-payment refund amount: 1.234,50") << "online-payment refund amount"
                                                            << "1.234,50"
                                                            << ""
                                                            << "1234.5" << false;
    QTest::newRow("online-payment refund amount: written the English way") << "online-payment refund amount"
                                                                           << "1,234.50" << refusal << "" << true;
    // Unlike the product price, a blank amount is not taken as 0.
    QTest::newRow("online-payment refund amount: blank") << "online-payment refund amount"
                                                         << "" << refund << "" << true;

    // The card's price and rate: a blank price is 0 and a blank rate the 20 the form opens with.
    QTest::newRow("product price: 1.500") << "product price"
                                          << "1.500"
                                          << ""
                                          << "1500" << false;
    QTest::newRow("product price: 1.234,50") << "product price"
                                             << "1.234,50"
                                             << ""
                                             << "1234.5" << false;
    QTest::newRow("product price: written the English way") << "product price"
                                                            << "1,234.50" << refusal << "" << true;
    QTest::newRow("product price: blank is 0") << "product price"
                                               << ""
                                               << ""
                                               << "0" << false;
    const QString productVat = QStringLiteral("KDV oranı 0 ile 100 arasında bir sayı olmalıdır.");
    QTest::newRow("product VAT rate: 8") << "product VAT rate"
                                         << "8"
                                         << ""
                                         << "8" << false;
    // Read as 1500, which is above 100. Were the dot taken as a decimal point, it would be 1.5 and
    // pass as a rate.
    QTest::newRow("product VAT rate: 1.500 is no rate") << "product VAT rate"
                                                        << "1.500" << productVat << "" << true;
    // A small figure on purpose: if the dot were simply dropped, "1,5.0" would become 1,50, a rate
    // within range, and the limit of 100 would not stop it.
    QTest::newRow("product VAT rate: written the English way") << "product VAT rate"
                                                               << "1,5.0" << refusal << "" << true;
    QTest::newRow("product VAT rate: blank is the shown 20") << "product VAT rate"
                                                             << ""
                                                             << ""
                                                             << "20" << false;

    // The recipe asks before it saves: its question is what shows.
    const QString asked = QStringLiteral("Masa için 1 bileşenli reçete oluşturulacak.");
    // The accepted rows expect the question in the text column, where other forms expect nothing.
    // It names Masa and counts one component, both of which come from recipe(), so a change there
    // changes this text too.
    for (const char *form : {"recipe output", "recipe line quantity"}) {
        QTest::addRow("%s: 1.500", form) << form << "1.500" << asked << "1500" << false;
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50" << asked << "1234.5" << false;
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
    }
    // The output and the line quantity each have their own text, so these two blank rows also show
    // that the right field was found at fault.
    QTest::newRow("recipe output: blank") << "recipe output"
                                          << ""
                                          << "Reçetenin ürettiği çıktı miktarı sıfırdan büyük olmalıdır."
                                          << "" << true;
    QTest::newRow("recipe line quantity: blank") << "recipe line quantity"
                                                 << ""
                                                 << "Her bileşenin miktarı sıfırdan büyük olmalıdır."
                                                 << "" << true;
    const QString waste = QStringLiteral("Fire oranı %0 ile %100 arasında olmalıdır.");
    // The comma gives a fraction of a percent: 12,5 is sent as 12.5.
    QTest::newRow("recipe line waste: 12,5") << "recipe line waste"
                                             << "12,5" << asked << "12.5" << false;
    QTest::newRow("recipe line waste: 1.500 is above 100") << "recipe line waste"
                                                           << "1.500" << waste << "" << true;
    // A blank waste is refused even though 0 would be within the range, so the user has to state
    // that there is none.
    QTest::newRow("recipe line waste: blank") << "recipe line waste"
                                              << "" << waste << "" << true;

    // A blank limit is no limit; one that does not read is never sent as none.
    QTest::newRow("dealer credit limit: 1.500") << "dealer credit limit"
                                                << "1.500"
                                                << ""
                                                << "1500" << false;
    QTest::newRow("dealer credit limit: 1.234,50") << "dealer credit limit"
                                                   << "1.234,50"
                                                   << ""
                                                   << "1234.5" << false;
    QTest::newRow("dealer credit limit: written the English way") << "dealer credit limit"
                                                                  << "1,234.50" << refusal << "" << true;
    // JSON null is a different answer from 0: null sets no limit, while 0 would be a limit of
    // nothing.
    QTest::newRow("dealer credit limit: blank is none") << "dealer credit limit"
                                                        << ""
                                                        << ""
                                                        << "null" << false;
    // 1500 stays below the 2000 pieces that dealer() orders.
    QTest::newRow("dealer catalogue minimum: 1.500") << "dealer catalogue minimum"
                                                     << "1.500"
                                                     << ""
                                                     << "1500" << false;
    QTest::newRow("dealer catalogue minimum: written the English way") << "dealer catalogue minimum"
                                                                       << "1,234.5" << refusal << "" << true;

    // Whole hours and days: "1.000" days is a thousand.
    const QString plan = QStringLiteral("Plan adı, hedef ve geçerli zaman/saklama bilgileri zorunludur.");
    // Taken as a decimal point, the dot would turn a thousand days into a single day, which is
    // still a whole number and would go unnoticed.
    QTest::newRow("backup plan retention: 1.000") << "backup plan retention"
                                                  << "1.000"
                                                  << ""
                                                  << "1000" << false;
    QTest::newRow("backup plan retention: written the English way") << "backup plan retention"
                                                                    << "1,000.0" << refusal << "" << true;
    QTest::newRow("backup plan retention: blank") << "backup plan retention"
                                                  << "" << plan << "" << true;
    // The last hour of the day, and unlike the 2 that backupPlan() types first.
    QTest::newRow("backup plan hour: 23") << "backup plan hour"
                                          << "23"
                                          << ""
                                          << "23" << false;
    // Reads as 1500, far beyond any hour of the day, so the plan's own text is expected.
    QTest::newRow("backup plan hour: 1.500 is no hour") << "backup plan hour"
                                                        << "1.500" << plan << "" << true;
    QTest::newRow("backup plan hour: blank") << "backup plan hour"
                                             << "" << plan << "" << true;

    const QString sample = QStringLiteral("Numune miktarı ve en az bir kontrol maddesi zorunludur.");
    QTest::newRow("quality sample: 1.500") << "quality sample"
                                           << "1.500"
                                           << ""
                                           << "1500" << false;
    // A sample may be a fraction, unlike the whole hours and days of the backup plan.
    QTest::newRow("quality sample: 1.234,50") << "quality sample"
                                              << "1.234,50"
                                              << ""
                                              << "1234.5" << false;
    QTest::newRow("quality sample: written the English way") << "quality sample"
                                                             << "1,234.5" << refusal << "" << true;
    QTest::newRow("quality sample: blank") << "quality sample"
                                           << "" << sample << "" << true;
}

// Fixture is passed as a type and the drives as a map, so the shared runner supplies the steps
// while this file supplies only the forms and the rows.
void TestTypedNumberSetupForms::formReadsTheTypedNumber() { typedFormRun<Fixture>(forms()); }

KORVANE_TEST_MAIN(TestTypedNumberSetupForms)

} // namespace tst_typednumbersetupforms
#include "tst_typednumbersetupforms.moc"
