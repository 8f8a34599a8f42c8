// The money and people forms with a typed amount, rate or score, driven as a user drives them
// against the local server: "1.500" is fifteen hundred and "1.234,50" is 1234.5 wherever they go,
// and a figure written another way is refused with the one text that says how to write it, its
// field focused and nothing sent.
#include "components/panelComponent/panelFormat.h"
#include "layouts/panelPage/modules/finance/bankingDialogs.h"
#include "layouts/panelPage/modules/finance/chequeBillDialogs.h"
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"
#include "layouts/panelPage/modules/moduleTestFixture.h"
#include "layouts/panelPage/modules/people/hrEmployeePicker.h"
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"
#include "layouts/panelPage/modules/typedNumberFormDrive.h"
#include "support/testEntry.h"

#include <functional>
#include <map>

namespace tst_typednumbermoneyforms {

using namespace korvane;
using namespace korvane::test;

namespace {

struct Fixture : ModuleTestFixture
{
    Fixture()
        : ModuleTestFixture({"finance.bank.read", "finance.bank.manage", "crm.account.read", "payment.virtual_pos.read",
                             "payment.virtual_pos.manage", "finance.cheque_bill.read", "finance.cheque_bill.manage",
                             "hr.finance.read", "hr.finance.manage", "hr.commission.read", "hr.commission.manage",
                             "hr.employee.read"})
    {
        clock.set(kFifthOfMarch);
        panel->accounts.assign(typedFormRows(R"([{"id":"a1","accountName":"Ada Ltd"}])"));
        panel->bankAccounts.assign(typedFormRows(R"([{"id":"b1","bankName":"Ziraat Bankası","accountName":"Merkez TL",
          "currencyCode":"TRY","status":"ACTIVE"}])"));
        panel->virtualPosAccounts.assign(typedFormRows(R"([{"id":"v1","name":"Web POS","providerCode":"SANDBOX",
          "status":"ACTIVE"}])"));
        panel->hrEmployees.assign(typedFormRows(R"([{"id":"e1","personnelNo":"P-001","firstName":"Ayşe",
          "lastName":"Kaya","status":"ACTIVE"}])"));
        server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"id", "r1"}}, {}, 201));
        confirmer.answers = {true, true};
    }
    // A change answered while the form closes still stores its reload: it ends first.
    ~Fixture() { waitForClientIdle(*api); }
};

using Drive = std::function<TypedFormOutcome(Fixture &, const QString &)>;

const QString kTransactions = QStringLiteral("/companies/c1/banking/transactions");

const std::map<QString, Drive> &forms()
{
    static const std::map<QString, Drive> drives = {
        {"bank transaction amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<ManualBankTransactionDialog>();
             typedFormType(dialog->amountField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->amountField(), kTransactions + QStringLiteral("/manual"),
                                  "/amount");
         }},
        {"bank match rate",
         [](Fixture &f, const QString &typed) {
             const Json row = Json::parse(R"({"id":"t1","amount":1250.5,"currencyCode":"TRY","direction":"IN",
               "match":{"status":"UNMATCHED"}})");
             auto *dialog = f.openDialog<BankMatchDialog>(row);
             typedFormPick(dialog->accountCombo(), QStringLiteral("a1"));
             typedFormType(dialog->rateField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->rateField(), kTransactions + QStringLiteral("/t1/match"),
                                  "/currencyRate");
         }},
        {"online collection amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<PaymentIntentDialog>();
             typedFormType(dialog->amountField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->amountField(),
                                  QStringLiteral("/companies/c1/virtual-pos/intents"), "/amount");
         }},
        {"cheque amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<ChequeBillEditDialog>(std::optional<Json>());
             dialog->chooseAccount(QStringLiteral("a1"));
             typedFormType(dialog->serialField(), QStringLiteral("TR-9"));
             typedFormType(dialog->amountField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->amountField(),
                                  QStringLiteral("/companies/c1/cheque-bills"), "/amount");
         }},
        {"staff advance amount",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<HrFinanceCreateDialog>(HrFinanceKind::Advance);
             typedFormPick(dialog->employeePicker()->combo(), QStringLiteral("e1"));
             typedFormType(dialog->amountField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->amountField(),
                                  QStringLiteral("/companies/c1/hr/advances"), "/amount");
         }},
        {"performance score",
         [](Fixture &f, const QString &typed) {
             auto *dialog = f.openDialog<HrPerformanceDialog>();
             typedFormPick(dialog->employeePicker()->combo(), QStringLiteral("e1"));
             typedFormType(dialog->scoreField(), typed);
             return typedFormSave(f, dialog->saveButton(), dialog->scoreField(),
                                  QStringLiteral("/companies/c1/hr/performance"), "/score");
         }},
    };
    return drives;
}

} // namespace

class TestTypedNumberMoneyForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ModuleTestFixture::closeLeftDialogs(); }
    void formReadsTheTypedNumber_data();
    void formReadsTheTypedNumber();
};

void TestTypedNumberMoneyForms::formReadsTheTypedNumber_data()
{
    typedFormColumns();

    const QString refusal = panelTypedNumberRefusal();
    // Another way to write each amount, refused.
    const std::pair<const char *, const char *> amounts[] = {{"bank transaction amount", "1,500.00"},
                                                             {"online collection amount", "1,234.50"},
                                                             {"cheque amount", "1,234.50"},
                                                             {"staff advance amount", "12,345.6"}};
    for (const auto &[form, other] : amounts) {
        const QString name = QString::fromUtf8(form);
        QTest::addRow("%s: 1.500", form) << name << "1.500" << "" << "1500" << false;
        QTest::addRow("%s: 1.234,50", form) << name << "1.234,50" << "" << "1234.5" << false;
        QTest::addRow("%s: %s", form, other) << name << other << refusal << "" << true;
    }
    // Rates and scores: a rate is often small, a score at most 100.
    QTest::newRow("bank match rate: 1.500") << "bank match rate" << "1.500" << "" << "1500" << false;
    QTest::newRow("bank match rate: 32,75") << "bank match rate" << "32,75" << "" << "32.75" << false;
    QTest::newRow("bank match rate: written the English way")
        << "bank match rate" << "1,234.5" << refusal << "" << true;
    QTest::newRow("performance score: 87,5") << "performance score" << "87,5" << "" << "87.5" << false;
    QTest::newRow("performance score: 1.500 is above 100")
        << "performance score" << "1.500" << "0–100 arasında performans puanı" << "" << true;
    QTest::newRow("performance score: two commas") << "performance score" << "8,7,5" << refusal << "" << true;
}

void TestTypedNumberMoneyForms::formReadsTheTypedNumber() { typedFormRun<Fixture>(forms()); }

KORVANE_TEST_MAIN(TestTypedNumberMoneyForms)

} // namespace tst_typednumbermoneyforms
#include "tst_typednumbermoneyforms.moc"
