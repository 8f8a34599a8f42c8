// Every form field that sends an amount of money reads it by the one money rule: what is typed is
// sent to the kuruş, the figure the form shows and confirms. Prices per unit, rates and quantities
// keep their decimals and are not among them.
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/finance/cashMovementRules.h"
#include "layouts/panelPage/modules/finance/chequeBillRules.h"
#include "layouts/panelPage/modules/finance/virtualPosRules.h"
#include "layouts/panelPage/modules/people/hrFinanceRules.h"
#include "layouts/panelPage/modules/sales/b2bRules.h"
#include "layouts/panelPage/modules/sales/posRules.h"
#include "support/testEntry.h"

#include <QTest>

#include <functional>
#include <map>

namespace tst_typedmoneyfields {

using namespace korvane;

namespace {

double numberAt(const Json &value) { return value.is_number() ? value.get<double>() : -1.0; }

// Each form filled as far as it needs, with `typed` in its amount field.
CashMovementForm cashForm(const QString &typed)
{
    CashMovementForm form;
    form.amount = typed;
    form.currency = QStringLiteral("TRY");
    form.rate = QStringLiteral("1");
    return form;
}

ChequeBillDraft chequeDraft(const QString &typed)
{
    ChequeBillDraft draft;
    draft.serial = QStringLiteral("A-1");
    draft.accountId = QStringLiteral("a1");
    draft.amount = typed;
    draft.issueDate = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    draft.dueDate = draft.issueDate;
    return draft;
}

ManualBankDraft bankDraft(const QString &typed)
{
    ManualBankDraft draft;
    draft.accountId = QStringLiteral("b1");
    draft.amount = typed;
    return draft;
}

PaymentIntentDraft intentDraft(const QString &typed)
{
    PaymentIntentDraft draft;
    draft.posAccountId = QStringLiteral("p1");
    draft.amount = typed;
    return draft;
}

HrFinanceDraft hrDraft(const QString &typed)
{
    HrFinanceDraft draft;
    draft.employeeId = QStringLiteral("e1");
    draft.number = QStringLiteral("HR-1");
    draft.category = QStringLiteral("YOL");
    draft.amount = typed;
    return draft;
}

// The amount on the debit of one line and the credit of the other.
ManualJournalInput journalInput(const QString &typed)
{
    ManualJournalInput input;
    input.description = QStringLiteral("Düzeltme");
    input.lines = {{QStringLiteral("a100"), typed, QStringLiteral("0"), {}},
                   {QStringLiteral("a120"), QStringLiteral("0"), typed, {}}};
    return input;
}

// For each field: the amount its body sends for what was typed, and whether the form lets it go
// (none where the form has no check of its own on it).
struct MoneyField
{
    std::function<double(const QString &)> sent;
    std::function<bool(const QString &)> accepted;
};

const std::map<QString, MoneyField> &moneyFields()
{
    using Typed = const QString &;
    static const std::map<QString, MoneyField> fields = {
        {QStringLiteral("cash movement"),
         {[](Typed t) { return cashMovementFor(cashForm(t), QStringLiteral("a1"), true).amount; },
          [](Typed t) { return !cashMovementProblem(cashForm(t), true); }}},
        {QStringLiteral("cheque"),
         {[](Typed t) { return numberAt(chequeBillCreateBody(chequeDraft(t)).at("amount")); },
          [](Typed t) { return !chequeBillDraftProblem(chequeDraft(t), true); }}},
        {QStringLiteral("bank transaction"),
         {[](Typed t) { return numberAt(manualBankBody(bankDraft(t), {}).at("amount")); },
          [](Typed t) { return manualBankComplete(bankDraft(t)); }}},
        {QStringLiteral("virtual POS payment"),
         {[](Typed t) { return numberAt(paymentIntentBody(intentDraft(t)).at("amount")); },
          [](Typed t) { return paymentIntentComplete(intentDraft(t)); }}},
        {QStringLiteral("HR advance"),
         {[](Typed t) { return numberAt(hrFinanceRequestBody(HrFinanceKind::Advance, hrDraft(t)).at("amount")); },
          [](Typed t) { return !hrFinanceDraftProblem(HrFinanceKind::Advance, hrDraft(t)); }}},
        {QStringLiteral("HR expense"),
         {[](Typed t) { return numberAt(hrFinanceRequestBody(HrFinanceKind::Expense, hrDraft(t)).at("amount")); },
          [](Typed t) { return !hrFinanceDraftProblem(HrFinanceKind::Expense, hrDraft(t)); }}},
        {QStringLiteral("journal line"),
         {[](Typed t) { return numberAt(manualJournalBody(journalInput(t)).at("lines").at(0).at("debitAmount")); },
          [](Typed t) { return !manualJournalProblem(journalInput(t)); }}},
        // A limit of nothing is a limit too: the form refuses only what does not read.
        {QStringLiteral("dealer credit limit"),
         {[](Typed t) {
              B2bSetupInput input;
              input.creditLimit = t;
              return numberAt(b2bCustomerBody(input, QStringLiteral("k1")).at("creditLimit"));
          },
          nullptr}},
        {QStringLiteral("POS payment"),
         {[](Typed t) {
              PosSaleInput input;
              input.payments = {PosPaymentInput{QStringLiteral("CASH"), t, {}}};
              return numberAt(posSaleBody(input, QStringLiteral("key")).at("payments").at(0).at("amount"));
          },
          nullptr}},
    };
    return fields;
}

} // namespace

class TestTypedMoneyFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sentToTheKurus_data();
    void sentToTheKurus();
};

void TestTypedMoneyFields::sentToTheKurus_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("sent");
    QTest::addColumn<bool>("accepted"); // by the form's own check, where it has one

    for (const auto &[field, money] : moneyFields()) {
        const QByteArray name = field.toUtf8();
        QTest::newRow(name + ": 12,345") << field << "12,345" << 12.35 << true;
        QTest::newRow(name + ": 1.234,567") << field << "1.234,567" << 1234.57 << true;
        QTest::newRow(name + ": 0,004 is no amount") << field << "0,004" << 0.0 << false;
        QTest::newRow(name + ": 1.250,50") << field << "1.250,50" << 1250.5 << true;
        QTest::newRow(name + ": 75") << field << "75" << 75.0 << true;
    }
}

void TestTypedMoneyFields::sentToTheKurus()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, sent);
    QFETCH(bool, accepted);
    const MoneyField &money = moneyFields().at(field);
    QCOMPARE(money.sent(typed), sent);
    if (money.accepted)
        QCOMPARE(money.accepted(typed), accepted);
}

KORVANE_TEST_GUILESS_MAIN(TestTypedMoneyFields)

} // namespace tst_typedmoneyfields
#include "tst_typedmoneyfields.moc"
