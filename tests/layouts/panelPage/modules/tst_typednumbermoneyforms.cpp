// The money and people forms with a typed amount, rate or score, driven as a user drives them
// against the local server: "1.500" is fifteen hundred and "1.234,50" is 1234.5 wherever they go,
// and a figure written another way is refused with the one text that says how to write it, its
// field focused and nothing sent.
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/finance/bankingDialogs.h"
#include "layouts/panelPage/modules/finance/chequeBillDialogs.h"
#include "layouts/panelPage/modules/finance/manualJournalDialog.h"
#include "layouts/panelPage/modules/finance/purchaseCreateDialog.h"
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"
#include "layouts/panelPage/modules/typedNumberFormDrive.h"
#include "layouts/panelPage/modules/namedParts.h"
#include "support/testEntry.h"

#include <functional>
#include <map>

namespace tst_typednumbermoneyforms {

using namespace korvane;
using namespace korvane::test;

namespace {

// The signed-in state the drives share: the rights the forms ask for, the rows their pickers
// offer, one answer for what is posted, and confirmations that say yes. The ids seeded here are
// the ones the drives pick later (a1 and s1 for accounts, k1 and k2 for the journal, e1 for the
// employee), so changing one here means changing it there too.
struct Fixture : ModuleTestFixture
{
    Fixture()
        : ModuleTestFixture({"finance.bank.read", "finance.bank.manage", "crm.account.read", "payment.virtual_pos.read",
                             "payment.virtual_pos.manage", "finance.cheque_bill.read", "finance.cheque_bill.manage",
                             "hr.finance.read", "hr.finance.manage", "hr.commission.read", "hr.commission.manage",
                             "hr.employee.read", "accounting.read", "accounting.manage", "accounting.purchase.manage"})
    {
        // The clock is set before a dialog opens, so a date taken from it does not depend on the
        // day the test runs.
        clock.set(kFifthOfMarch);
        // Of the two accounts only s1 is an active supplier. purchase() picks it, while the bank
        // match and cheque drives pick a1.
        panel->core().accounts.assign(typedFormRows(R"([{"id":"a1","accountName":"Ada Ltd"},
          {"id":"s1","accountName":"Kuzey Kağıt A.Ş.","accountType":"SUPPLIER","status":"ACTIVE"}])"));
        panel->finance().accountingChart.assign(typedFormRows(R"([
          {"id":"k1","code":"100","name":"Kasa","accountType":"ASSET","normalBalance":"DEBIT","status":"ACTIVE"},
          {"id":"k2","code":"600","name":"Yurt İçi Satışlar","accountType":"REVENUE","normalBalance":"CREDIT",
           "status":"ACTIVE"}])"));
        panel->finance().bankAccounts.assign(
            typedFormRows(R"([{"id":"b1","bankName":"Ziraat Bankası","accountName":"Merkez TL",
          "currencyCode":"TRY","status":"ACTIVE"}])"));
        panel->finance().virtualPosAccounts.assign(
            typedFormRows(R"([{"id":"v1","name":"Web POS","providerCode":"SANDBOX",
          "status":"ACTIVE"}])"));
        panel->people().hrEmployees.assign(typedFormRows(R"([{"id":"e1","personnelNo":"P-001","firstName":"Ayşe",
          "lastName":"Kaya","status":"ACTIVE"}])"));
        // One answer serves the forms' different endpoints, since each of them posts somewhere
        // below /companies/c1/. It accepts whatever is sent, so a wrong figure does not show up as
        // a server error: it has to be found in the posted body.
        server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"id", "r1"}}, {}, 201));
        // Two confirmations are answered yes in advance, so a form that asks before it sends can
        // go on without a user.
        confirmer.answers = {true, true};
    }
    // A change answered while the form closes still stores its reload: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

using Drive = std::function<TypedFormOutcome(Fixture &, const QString &)>;

// The bank path is only a prefix: the drives add /manual for a new transaction and /t1/match for a
// match. The other two are posted to as they stand.
const QString kTransactions = QStringLiteral("/companies/c1/banking/transactions");
const QString kPurchases = QStringLiteral("/companies/c1/accounting/purchases");
const QString kJournals = QStringLiteral("/companies/c1/accounting/journals");

// A purchase from Kuzey Kağıt: one free line of 3 × 10 at 20 %, before the test types its figure.
PurchaseCreateDialog *purchase(Fixture &f)
{
    // Everything the purchase needs is filled with good values first, so that a refusal can only
    // come from the figure the calling drive types afterwards. The VAT rate is not typed here and
    // stays as the dialog opened it.
    auto *dialog = f.openDialog<PurchaseCreateDialog>();
    typedFormPick(namedCombo(dialog, QStringLiteral("purchaseSupplier")), QStringLiteral("s1"));
    typedFormType(namedField(dialog, QStringLiteral("purchaseDocumentNo")), QStringLiteral("KZY-1"));
    typedFormType(linePart(dialog, QStringLiteral("purchaseLines"), 0, "purchaseLineDescription"),
                  QStringLiteral("Fotokopi"));
    // Quantity and price are starting values that purchaseLine() may type over. With 1.500 as the
    // quantity, the line becomes 1500 × 10.
    typedFormType(linePart(dialog, QStringLiteral("purchaseLines"), 0, "purchaseLineQuantity"), QStringLiteral("3"));
    typedFormType(linePart(dialog, QStringLiteral("purchaseLines"), 0, "purchaseLinePrice"), QStringLiteral("10"));
    return dialog;
}

// Makes the drive for one figure of the first purchase line. The first argument is the object name
// of the field to type in, the second the JSON pointer to the same figure in the posted body, and
// the two must name the same thing.
Drive purchaseLine(const char *field, const char *pointer)
{
    // The lambda keeps the bare pointers and lives on in the static map of forms(), so both
    // arguments must outlive it, as string literals do.
    return [field, pointer](Fixture &f, const QString &typed) {
        PurchaseCreateDialog *dialog = purchase(f);
        PanelTextField *typedField = linePart(dialog, QStringLiteral("purchaseLines"), 0, field);
        // This has to replace what purchase() typed, not add to it: the blank quantity row relies
        // on an empty text clearing the 3.
        typedFormType(typedField, typed);
        return typedFormSave(f, dialog->saveButton(), typedField, kPurchases, pointer);
    };
}

// A two-line journal, Kasa against sales: the test types one side, the other side is 1500.
Drive journalSide(bool debit)
{
    return [debit](Fixture &f, const QString &typed) {
        auto *dialog = f.openDialog<ManualJournalDialog>();
        const QString lines = QStringLiteral("manualJournalLines");
        typedFormType(namedField(dialog, QStringLiteral("manualJournalDescription")),
                      QStringLiteral("Mart kira tahakkuku"));
        typedFormPick(linePart<QComboBox>(dialog, lines, 0, "manualJournalLineAccount"), QStringLiteral("k1"));
        typedFormPick(linePart<QComboBox>(dialog, lines, 1, "manualJournalLineAccount"), QStringLiteral("k2"));
        PanelTextField *debitField = linePart(dialog, lines, 0, "manualJournalLineDebit");
        PanelTextField *creditField = linePart(dialog, lines, 1, "manualJournalLineCredit");
        PanelTextField *typedField = debit ? debitField : creditField;
        // The fixed side is written as plain 1500, without a separator, so that only the other
        // side depends on how a typed number is read.
        typedFormType(debit ? creditField : debitField, QStringLiteral("1500"));
        typedFormType(typedField, typed);
        return typedFormSave(f, dialog->saveButton(), typedField, kJournals,
                             debit ? "/lines/0/debitAmount" : "/lines/1/creditAmount");
    };
}

// The drives by form name. The first column of each data row is one of these keys, so a form
// renamed here must be renamed in the rows as well.
const std::map<QString, Drive> &forms()
{
    // Built once, on the first call, and handed out by reference. The drives hold no state between
    // rows: each one works on the Fixture it is given.
    static const std::map<QString, Drive> drives = {
        {"bank transaction amount",
         [](Fixture &f, const QString &typed) {
             // The shortest form of a drive: open the dialog, type the figure, save, and say where
             // the figure should arrive. The longer ones only fill in more before the figure is
             // typed.
             auto *dialog = f.openDialog<ManualBankTransactionDialog>();
             typedFormType(namedPart<PanelTextField>(dialog, "manualBankAmount"), typed);
             return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, "manualBankAmount"),
                                  kTransactions + QStringLiteral("/manual"), "/amount");
         }},
        {"bank match rate",
         [](Fixture &f, const QString &typed) {
             // The bank row to match is passed in directly, not seeded in the fixture. Its id t1
             // is what makes the path end in /t1/match.
             const Json row = Json::parse(R"({"id":"t1","amount":1250.5,"currencyCode":"TRY","direction":"IN",
               "match":{"status":"UNMATCHED"}})");
             auto *dialog = f.openDialog<BankMatchDialog>(row);
             typedFormPick(namedPart<QComboBox>(dialog, "bankMatchAccount"), QStringLiteral("a1"));
             typedFormType(namedPart<PanelTextField>(dialog, "bankMatchRate"), typed);
             return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, "bankMatchRate"),
                                  kTransactions + QStringLiteral("/t1/match"), "/currencyRate");
         }},
        {"online collection amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<PaymentIntentDialog>();
             typedFormType(namedPart<PanelTextField>(dialog, "paymentIntentAmount"), typed);
             return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, "paymentIntentAmount"),
                                  QStringLiteral("/companies/c1/virtual-pos/intents"), "/amount");
         }},
        {"cheque amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<ChequeBillEditDialog>(std::optional<Json>());
             // Account and serial number are filled in first, so that the amount is the only thing
             // left that can stop the save.
             dialog->chooseAccount(QStringLiteral("a1"));
             typedFormType(dialog->serialField(), QStringLiteral("TR-9"));
             typedFormType(dialog->amountField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->amountField(),
                                  QStringLiteral("/companies/c1/cheque-bills"), "/amount");
         }},
        {"cheque rate",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<ChequeBillEditDialog>(std::optional<Json>());
             dialog->chooseAccount(QStringLiteral("a1"));
             typedFormType(dialog->serialField(), QStringLiteral("TR-9"));
             // For the rate it is the amount that must be beyond doubt: 100 reads the same in
             // either way of writing. The currency is set to USD before the rate is typed, so the
             // rate belongs to a foreign currency.
             typedFormType(dialog->amountField(), QStringLiteral("100"));
             typedFormType(dialog->currencyField(), QStringLiteral("USD"));
             typedFormType(dialog->rateField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->rateField(),
                                  QStringLiteral("/companies/c1/cheque-bills"), "/currencyRate");
         }},
        {"staff advance amount",
         [](Fixture &f, const QString &typed) {
             // The kind passed here and the /hr/advances path below belong together: another kind
             // would need its own path.
             auto *dialog = f.openDialog<HrFinanceCreateDialog>(HrFinanceKind::Advance);
             // The picker is found by its type, not by a name, which is enough as long as the
             // dialog holds a single one.
             typedFormPick(dialog->findChild<HrEmployeePicker *>()->combo(), QStringLiteral("e1"));
             typedFormType(namedPart<PanelTextField>(dialog, "hrFinanceAmount"), typed);
             return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, "hrFinanceAmount"),
                                  QStringLiteral("/companies/c1/hr/advances"), "/amount");
         }},
        {"performance score",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<HrPerformanceDialog>();
             // The employee comes first, so that a refusal in this form is about the score.
             typedFormPick(dialog->findChild<HrEmployeePicker *>()->combo(), QStringLiteral("e1"));
             typedFormType(namedPart<PanelTextField>(dialog, "hrPerformanceScore"), typed);
             return typedFormSave(f, dialog->saveButton(), namedPart<PanelTextField>(dialog, "hrPerformanceScore"),
                                  QStringLiteral("/companies/c1/hr/performance"), "/score");
         }},
        {"purchase line quantity", purchaseLine("purchaseLineQuantity", "/lines/0/quantity")},
        {"purchase line price", purchaseLine("purchaseLinePrice", "/lines/0/unitPrice")},
        {"purchase line VAT rate", purchaseLine("purchaseLineVat", "/lines/0/vatRate")},
        {"purchase currency rate",
         [](Fixture &f, const QString &typed) {
             PurchaseCreateDialog *dialog = purchase(f);
             // The field is looked up before the currency is typed and used after it, so it has to
             // remain the same object when the currency changes.
             PanelTextField *rate = namedField(dialog, QStringLiteral("purchaseRate"));
             typedFormType(namedField(dialog, QStringLiteral("purchaseCurrency")), QStringLiteral("USD"));
             typedFormType(rate, typed);
             return typedFormSave(f, dialog->saveButton(), rate, kPurchases, "/currencyRate");
         }},
        {"manual journal debit", journalSide(true)},
        {"manual journal credit", journalSide(false)},
    };
    return drives;
}

} // namespace

// One data-driven test: the _data slot lists what is typed into which form and what should come of
// it, and the test slot runs the drive of that form for each row.
class TestTypedNumberMoneyForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each row, including a failed one, so a dialog that is still open
    // does not stay in the way of the next row.
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void formReadsTheTypedNumber_data();
    void formReadsTheTypedNumber();
};

void TestTypedNumberMoneyForms::formReadsTheTypedNumber_data()
{
    // Qt Test needs the columns before the first row. Each row then gives, in this order: the
    // form, the typed text, the notice expected, the number expected in the posted body, and
    // whether the typed field ends up with the focus. An empty number goes with a refusal.
    typedFormColumns();

    // Taken from the application, not copied, so the rows check that a form shows this text and do
    // not pin its wording.
    const QString refusal = panelTypedNumberRefusal();
    // Another way to write each amount, refused.
    const std::pair<const char *, const char *> amounts[] = {{"bank transaction amount", "1,500.00"},
                                                             {"online collection amount", "1,234.50"},
                                                             {"cheque amount", "1,234.50"},
                                                             {"staff advance amount", "12,345.6"}};
    // Five rows for each of the four amounts: two that are read in full, one refused and two
    // rounded.
    for (const auto &[form, other] : amounts) {
        const QString name = QString::fromUtf8(form);
        QTest::addRow("%s: 1.500", form) << name << "1.500"
                                         << ""
                                         << "1500" << false;
        // The dot groups thousands and the comma starts the decimals, so 1.234,50 becomes 1234.50
        // and is compared as 1234.5.
        QTest::addRow("%s: 1.234,50", form) << name << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
        // With the comma before the dot the marks are the wrong way round. The form must refuse
        // the text instead of guessing at a value.
        QTest::addRow("%s: %s", form, other) << name << other << refusal << "" << true;
        // An amount of money goes to the kuruş, as the form shows it.
        QTest::addRow("%s: 12,345", form) << name << "12,345"
                                          << ""
                                          << "12.35" << false;
        // Grouping and rounding together: the text is read as 1234.567 and sent as 1234.57. In the
        // row before, 12,345 is a little over twelve, not twelve thousand, and 12.345 goes up to
        // 12.35.
        QTest::addRow("%s: 1.234,567", form) << name << "1.234,567"
                                             << ""
                                             << "1234.57" << false;
    }
    // Rates and scores: a rate is often small, a score at most 100.
    QTest::newRow("bank match rate: 1.500") << "bank match rate"
                                            << "1.500"
                                            << ""
                                            << "1500" << false;
    // A comma with two digits after it is a plain decimal, so the rate is sent as 32.75 with a
    // dot.
    QTest::newRow("bank match rate: 32,75") << "bank match rate"
                                            << "32,75"
                                            << ""
                                            << "32.75" << false;
    // Refused with the same text as the amounts, though a rate is not money: the notice is about
    // how the number is written.
    QTest::newRow("bank match rate: written the English way") << "bank match rate"
                                                              << "1,234.5" << refusal << "" << true;
    QTest::newRow("cheque rate: 32,75") << "cheque rate"
                                        << "32,75"
                                        << ""
                                        << "32.75" << false;
    QTest::newRow("cheque rate: 1.500") << "cheque rate"
                                        << "1.500"
                                        << ""
                                        << "1500" << false;
    QTest::newRow("cheque rate: written the English way") << "cheque rate"
                                                          << "1,234.5" << refusal << "" << true;
    QTest::newRow("performance score: 87,5") << "performance score"
                                             << "87,5"
                                             << ""
                                             << "87.5" << false;
    // The text is well written and reads as 1500, so the notice is the one about the score's
    // range, not the one about writing numbers. Read as 1.5 it would have passed as a score.
    QTest::newRow("performance score: 1.500 is above 100") << "performance score"
                                                           << "1.500"
                                                           << "0–100 arasında performans puanı"
                                                           << "" << true;
    // A purchase line: a blank price is a free line (0), a blank quantity or VAT rate is refused.
    // The notice says which line is wrong; the field in question takes the focus.
    const QString purchaseLine = QStringLiteral("Açıklama, miktar, birim fiyat ve KDV bilgilerini kontrol edin.");
    // Quantity and price are read alike and share these rows. The figure not under test keeps the
    // value purchase() gave it.
    for (const char *form : {"purchase line quantity", "purchase line price"}) {
        QTest::addRow("%s: 1.500", form) << form << "1.500"
                                         << ""
                                         << "1500" << false;
        QTest::addRow("%s: 1.234,50", form) << form << "1.234,50"
                                            << ""
                                            << "1234.5" << false;
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
    }
    // A blank is not a wrongly written number, so the notice is the line's own and not the refusal
    // about writing.
    QTest::newRow("purchase line quantity: blank") << "purchase line quantity"
                                                   << "" << purchaseLine << "" << true;
    // The only accepted row here that expects a notice: the text says the purchase was saved as a
    // draft, and the price must be present in the body as 0.
    QTest::newRow("purchase line price: blank is a free line") << "purchase line price"
                                                               << ""
                                                               << "taslak olarak kaydedildi"
                                                               << "0" << false;
    // The 8 takes the place of the 20 % the line starts with, which shows that the typed rate is
    // sent and not the preset one.
    QTest::newRow("purchase line VAT rate: 8") << "purchase line VAT rate"
                                               << "8"
                                               << ""
                                               << "8" << false;
    // Read as 1500 this is a number, but no possible VAT percentage, so the line's notice appears.
    // Read as 1.5 it could have slipped through as a rate.
    QTest::newRow("purchase line VAT rate: 1.500 is no rate") << "purchase line VAT rate"
                                                              << "1.500" << purchaseLine << "" << true;
    // 0 is a VAT rate in its own right, so sending it for a blank would record a purchase without
    // VAT that nobody entered.
    QTest::newRow("purchase line VAT rate: blank is never 0") << "purchase line VAT rate"
                                                              << "" << purchaseLine << "" << true;
    QTest::newRow("purchase currency rate: 32,75") << "purchase currency rate"
                                                   << "32,75"
                                                   << ""
                                                   << "32.75" << false;
    QTest::newRow("purchase currency rate: 1.500") << "purchase currency rate"
                                                   << "1.500"
                                                   << ""
                                                   << "1500" << false;
    QTest::newRow("purchase currency rate: written the English way") << "purchase currency rate"
                                                                     << "1,234.5" << refusal << "" << true;
    // The drive has set the currency to USD, so a rate is needed. A blank gets the notice that the
    // rate must be greater than zero, unlike a blank price, which counts as 0.
    QTest::newRow("purchase currency rate: blank") << "purchase currency rate"
                                                   << ""
                                                   << "Para birimi kuru sıfırdan büyük olmalıdır."
                                                   << "" << true;

    // A journal side against 1500 on the other: read as 1.5 it would not balance. A line with
    // neither side asks for its debit first.
    for (const char *form : {"manual journal debit", "manual journal credit"}) {
        // The fixed side is 1500 too, so the journal balances only if 1.500 is read as fifteen
        // hundred.
        QTest::addRow("%s: 1.500", form) << form << "1.500"
                                         << ""
                                         << "1500" << false;
        QTest::addRow("%s: written the English way", form) << form << "12,345.6" << refusal << "" << true;
    }
    // The notice that each line must carry either a debit or a credit. Both blank rows expect it,
    // because clearing the one typed side leaves its line with neither.
    const QString oneSide = QStringLiteral("Her satır yalnız borç veya yalnız alacak tutarı taşımalıdır.");
    QTest::newRow("manual journal debit: blank") << "manual journal debit"
                                                 << "" << oneSide << "" << true;
    // The last column is false although the form refuses: the focus goes to the debit field of the
    // second line, while the typed field is that line's credit. In the debit row above the two are
    // the same field.
    QTest::newRow("manual journal credit: blank") << "manual journal credit"
                                                  << "" << oneSide << "" << false;
    // A second comma cannot be a decimal mark, so the text is no number at all, and the notice is
    // about writing, not about the 0–100 range.
    QTest::newRow("performance score: two commas") << "performance score"
                                                   << "8,7,5" << refusal << "" << true;
}

// The whole check is in the shared runner, which gets the fixture type and the drives by name. A
// new form needs only an entry in forms() and its rows above.
void TestTypedNumberMoneyForms::formReadsTheTypedNumber() { typedFormRun<Fixture>(forms()); }

KORVANE_TEST_MAIN(TestTypedNumberMoneyForms)

} // namespace tst_typednumbermoneyforms
#include "tst_typednumbermoneyforms.moc"
