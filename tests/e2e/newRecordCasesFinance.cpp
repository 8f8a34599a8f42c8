// The create forms of the current accounts, the accounting centre, purchases and cheques.
#include "e2e/newRecordValues.h"

#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "layouts/panelPage/modules/finance/accountingPeriodRules.h"
#include "layouts/panelPage/modules/finance/chequeBillRules.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"

namespace korvane::test::e2e {

// A namespace of its own: the test programs compile several files as one.
namespace financeCases {

// Fills the form as a user would, lets accountCreateBody() turn it into the request and waits for
// the outcome through settle(). The result carries that outcome, the text that names the new
// record and the texts expected to be shown with it. The other cases follow the same path with
// their own rule functions.
NewRecordGiven account(NewRecordRun &r)
{
    AccountForm form;
    // The code is read back from the form for the result, so the record is looked for under
    // exactly what unique() returned and not under the bare stem.
    form.code = r.unique(QStringLiteral("120.09.001"));
    form.name = QStringLiteral("Kuzey Yapı Market Ltd. Şti.");
    form.identifier = QStringLiteral("1234567890");
    form.taxOffice = QStringLiteral("Kadıköy");
    form.phone = QStringLiteral("0216 555 44 33");
    form.email = QStringLiteral("info@kuzeyyapi.example");
    // The request carries the code SUPPLIER, while the expected text is its Turkish label,
    // "Tedarikçi". A change here needs the matching label below.
    form.accountType = QStringLiteral("SUPPLIER");
    const bool sent = r.settle(r.panel.core().createAccount(accountCreateBody(form)));
    return {sent,
            form.code,
            {QStringLiteral("Kuzey Yapı Market Ltd. Şti."), QStringLiteral("Tedarikçi"), QStringLiteral("1234567890")}};
}

NewRecordGiven chartAccount(NewRecordRun &r)
{
    AccountingAccountForm form;
    form.code = r.unique(QStringLiteral("780"));
    form.name = QStringLiteral("Finansman Giderleri");
    // Type and balance side go out as codes and are expected back as labels: EXPENSE as "Gider",
    // DEBIT as "Borç".
    form.accountType = QStringLiteral("EXPENSE");
    form.normalBalance = QStringLiteral("DEBIT");
    const bool sent =
        r.settle(r.panel.finance().saveAccountingAccount(accountingAccountBody(form, false), std::nullopt));
    return {sent, form.code, {QStringLiteral("Finansman Giderleri"), QStringLiteral("Gider"), QStringLiteral("Borç")}};
}

NewRecordGiven journal(NewRecordRun &r)
{
    const QString chart = QStringLiteral("accounting/chart");
    ManualJournalInput input;
    input.entryDate = QStringLiteral("12.12.2026");
    // No entry number is set, so the description is made unique and serves as the text that names
    // the journal.
    input.description = r.unique(QStringLiteral("Kasa düzeltmesi"));
    ManualJournalLineInput debit;
    // Lines refer to accounts by id, which is looked up by code at run time. Codes 100 and 136
    // must both be in the chart already; chartAccount() does not create them.
    debit.accountId = r.idWhere(chart, "code", QStringLiteral("100"));
    debit.debit = QStringLiteral("750");
    ManualJournalLineInput credit;
    credit.accountId = r.idWhere(chart, "code", QStringLiteral("136"));
    credit.credit = QStringLiteral("750");
    // Double entry needs equal sides: one line fills the debit alone, the other the credit alone,
    // 750 each. Changing one amount means changing the other and both expected totals.
    input.lines = {debit, credit};
    const bool sent = r.settle(r.panel.finance().createAccountingJournal(manualJournalBody(input)));
    return {sent,
            input.description,
            {QStringLiteral("12.12.2026"), QStringLiteral("Borç: ₺750,00"), QStringLiteral("Alacak: ₺750,00")}};
}

NewRecordGiven period(NewRecordRun &r)
{
    AccountingPeriodForm form;
    // The code alone is made unique; the name and the dates, first to last day of January 2027,
    // are the same on each run.
    form.code = r.unique(QStringLiteral("2027-01"));
    form.name = QStringLiteral("Ocak 2027");
    form.start = QStringLiteral("01.01.2027");
    form.end = QStringLiteral("31.01.2027");
    const bool sent = r.settle(r.panel.finance().createAccountingPeriod(accountingPeriodBody(form)));
    return {sent, form.code, {QStringLiteral("Ocak 2027"), QStringLiteral("01.01.2027"), QStringLiteral("31.01.2027")}};
}

// Two lines: 2 × 100 at 20 % and 1 × 50 at 10 %: 250,00 + 45,00 = 295,00.
NewRecordGiven purchase(NewRecordRun &r)
{
    PurchaseDraftInput input;
    // The supplier's name is not typed anywhere in the input. The expected "Akdeniz Ambalaj San.
    // A.Ş." has to come from the account found under 320.01.001.
    input.supplierAccountId = r.idWhere(QStringLiteral("accounts"), "accountCode", QStringLiteral("320.01.001"));
    input.documentNo = r.unique(QStringLiteral("ALS-T"));
    // This draft takes dates as year-month-day, unlike the journal and period forms above, yet
    // they are expected back day first: 2026-12-09 as 09.12.2026.
    input.issueDate = QStringLiteral("2026-12-09");
    input.dueDate = QStringLiteral("2027-01-08");
    PurchaseLineInput first;
    first.productId = r.idWhere(QStringLiteral("products"), "productCode", QStringLiteral("URN-001"));
    first.description = QStringLiteral("Çimento");
    first.quantity = QStringLiteral("2");
    first.unitPrice = QStringLiteral("100");
    // This line names no product and no quantity, and the first sets no VAT rate. The total
    // therefore rests on the defaults, a quantity of 1 and a rate of 20 %: 240,00 + 55,00 =
    // 295,00.
    PurchaseLineInput second;
    second.description = QStringLiteral("Nakliye");
    second.unitPrice = QStringLiteral("50");
    second.vatRate = QStringLiteral("10");
    input.lines = {first, second};
    const bool sent = r.settle(r.panel.finance().createAccountingPurchase(purchaseDraftBody(input)));
    return {sent,
            input.documentNo,
            {QStringLiteral("Akdeniz Ambalaj San. A.Ş."), QStringLiteral("09.12.2026"), QStringLiteral("08.01.2027"),
             QStringLiteral("₺295,00")}};
}

NewRecordGiven cheque(NewRecordRun &r)
{
    ChequeBillDraft draft;
    draft.serial = r.unique(QStringLiteral("ÇK-7700"));
    draft.document = QStringLiteral("BLG-12");
    // The dot groups thousands: "18.500" is eighteen thousand five hundred, as the expected
    // "18500.00 TRY" shows.
    draft.amount = QStringLiteral("18.500");
    draft.drawer = QStringLiteral("Boğaziçi Gıda Ltd. Şti.");
    draft.bank = QStringLiteral("Akbank");
    draft.bankBranch = QStringLiteral("Kadıköy");
    draft.accountId = r.idWhere(QStringLiteral("accounts"), "accountCode", QStringLiteral("120.01.002"));
    // Noon keeps the calendar day when local time is turned into UTC. At three hours ahead of UTC,
    // midnight on the 14th would become 21:00 on the 13th, while noon becomes 09:00 on the same
    // day.
    draft.issueDate = QDateTime(QDate(2026, 12, 14), QTime(12, 0));
    draft.dueDate = QDateTime(QDate(2027, 2, 14), QTime(12, 0));
    const bool sent = r.settle(r.panel.finance().saveChequeBill(chequeBillCreateBody(draft), std::nullopt));
    return {sent,
            draft.serial,
            // The card writes its amount as "18500.00 TRY", two decimals and the currency's code.
            {QStringLiteral("Boğaziçi Gıda Ltd. Şti."), QStringLiteral("14.02.2027"), QStringLiteral("18500.00 TRY"),
             QStringLiteral("Akbank / Kadıköy"), QStringLiteral("BLG-12")}};
}

} // namespace financeCases

// A row gives the module, the text of its create action, the tab or an empty text, whether the
// case also has an offline row, and the function to run. Listing a function does not call it. The
// three "muhasebe" rows differ by action, tab and function.
std::vector<NewRecordCase> financeNewRecordCases()
{
    return {
        {"cari", "Yeni Cari", "", true, &financeCases::account},
        {"muhasebe", "Yeni Hesap", "accountingTab_chart", true, &financeCases::chartAccount},
        {"muhasebe", "Yeni Fiş", "accountingTab_journals", true, &financeCases::journal},
        {"muhasebe", "Yeni Dönem", "accountingTab_periods", true, &financeCases::period},
        {"alis", "Yeni Alış Belgesi", "", true, &financeCases::purchase},
        {"ceksenet", "Yeni Çek / Senet", "", true, &financeCases::cheque},
    };
}

} // namespace korvane::test::e2e
