// The create forms of human resources, users, branches and the system operations.
#include "e2e/newRecordValues.h"

#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/finance/virtualPosRules.h"
#include "layouts/panelPage/modules/people/backupRules.h"
#include "layouts/panelPage/modules/people/branchRules.h"
#include "layouts/panelPage/modules/people/hrFinanceRules.h"
#include "layouts/panelPage/modules/people/hrPdksRules.h"
#include "layouts/panelPage/modules/people/memberRules.h"
#include "layouts/panelPage/modules/people/notificationsRules.h"
#include "layouts/panelPage/modules/people/supportTicketRules.h"

namespace korvane::test::e2e {

// A namespace of its own: the test programs compile several files as one.
namespace peopleCases {

const QString kEmployees = QStringLiteral("hr/employees");

// Mehmet Kaya, P-002 of the demo staff.
QString employee(NewRecordRun &r) { return r.idWhere(kEmployees, "personnelNo", QStringLiteral("P-002")); }

// Advances, expenses and commissions share one draft; the kind decides both the shape of the body
// and the call that sends it, so the two must be given the same kind. The prefix keeps the numbers
// of the three apart.
NewRecordGiven hrFinance(NewRecordRun &r, HrFinanceKind kind, const QString &prefix)
{
    HrFinanceDraft draft;
    // The id found here decides whose name is expected below, so the personnel number in
    // employee() and "Mehmet Kaya" have to change together.
    draft.employeeId = employee(r);
    draft.number = r.unique(prefix);
    draft.date = QStringLiteral("10.12.2026");
    draft.category = QStringLiteral("Yol");
    // Typed the Turkish way, with a dot for thousands and a comma for decimals; it is expected
    // back as the same figure with the currency sign, ₺1.250,50.
    draft.amount = QStringLiteral("1.250,50");
    draft.note = QStringLiteral("Şantiye ziyareti");
    const Json body = hrFinanceRequestBody(kind, draft);
    // Starts as false so that a kind without a case in the switch is reported as not sent, instead
    // of returning an uninitialised value.
    bool sent = false;
    switch (kind) {
    case HrFinanceKind::Advance:
        sent = r.settle(r.panel.people().createHrAdvance(body));
        break;
    case HrFinanceKind::Expense:
        sent = r.settle(r.panel.people().createHrExpense(body));
        break;
    case HrFinanceKind::Commission:
        sent = r.settle(r.panel.people().createHrCommission(body));
        break;
    }
    QStringList shown{QStringLiteral("Mehmet Kaya"), QStringLiteral("10.12.2026"), QStringLiteral("₺1.250,50"),
                      QStringLiteral("Şantiye ziyareti")};
    // The category is filled in for the three kinds alike, but it is expected on screen for an
    // expense alone.
    if (kind == HrFinanceKind::Expense)
        shown.append(QStringLiteral("Yol"));
    return {sent, draft.number, shown};
}

// A performance record gets no number in this draft, so its note is made unique and names the
// record instead.
NewRecordGiven performance(NewRecordRun &r)
{
    HrPerformanceDraft draft;
    draft.employeeId = employee(r);
    draft.periodStart = QStringLiteral("01.11.2026");
    draft.periodEnd = QStringLiteral("30.11.2026");
    // Half points are typed with a comma and expected with two decimals: "87,5" becomes "87,50".
    draft.score = QStringLiteral("87,5");
    draft.note = r.unique(QStringLiteral("Hedefler aşıldı"));
    const bool sent = r.settle(r.panel.people().createHrPerformance(hrPerformanceRequestBody(draft)));
    return {sent,
            draft.note,
            {QStringLiteral("Mehmet Kaya"), QStringLiteral("01.11.2026"), QStringLiteral("30.11.2026"),
             QStringLiteral("87,50")}};
}

NewRecordGiven hrEmployee(NewRecordRun &r)
{
    HrEmployeeDraft draft;
    // The personnel number names the record, so it is the field made unique; the name, title and
    // department repeat from run to run.
    draft.personnelNo = r.unique(QStringLiteral("P-YENI"));
    // First and last name are separate fields but are expected as one text, "Elif Yıldız".
    draft.firstName = QStringLiteral("Elif");
    draft.lastName = QStringLiteral("Yıldız");
    draft.title = QStringLiteral("Muhasebe Uzmanı");
    draft.department = QStringLiteral("Finans");
    draft.email = QStringLiteral("zeynep.arslan@example.com");
    draft.phone = QStringLiteral("0532 111 22 33");
    draft.hireDate = QStringLiteral("01.12.2026");
    // The draft holds the branch's id, while the expected text is its name. "Ankara Şubesi"
    // therefore depends on the branch with code ANK already being there.
    draft.branchId = r.idWhere(QStringLiteral("branches"), "code", QStringLiteral("ANK"));
    const bool sent = r.settle(r.panel.people().createHrEmployee(hrEmployeeRequestBody(draft, true)));
    return {sent,
            draft.personnelNo,
            {QStringLiteral("Elif Yıldız"), QStringLiteral("Muhasebe Uzmanı"), QStringLiteral("Finans"),
             QStringLiteral("Ankara Şubesi")}};
}

NewRecordGiven branch(NewRecordRun &r)
{
    BranchDraft draft;
    draft.code = r.unique(QStringLiteral("IZM"));
    draft.name = QStringLiteral("İzmir Şubesi");
    draft.phone = QStringLiteral("0232 444 55 66");
    draft.email = QStringLiteral("izmir@example.com");
    draft.country = QStringLiteral("TR");
    // City and district are entered apart and expected joined by a slash, as "İzmir / Konak". The
    // country code is sent but is not among the expected texts.
    draft.city = QStringLiteral("İzmir");
    draft.district = QStringLiteral("Konak");
    draft.fullAddress = QStringLiteral("Cumhuriyet Bulvarı No: 12");
    const bool sent = r.settle(r.panel.core().createBranch(branchRequestBody(draft, true, true)));
    return {sent,
            draft.code,
            {QStringLiteral("İzmir Şubesi"), QStringLiteral("İzmir / Konak"),
             QStringLiteral("Cumhuriyet Bulvarı No: 12"), QStringLiteral("0232 444 55 66"),
             QStringLiteral("izmir@example.com")}};
}

NewRecordGiven member(NewRecordRun &r)
{
    MemberDraft draft;
    // Lower-casing comes after unique(), so it also covers whatever that call returns. The
    // finished address is kept in the draft and handed back from there, which makes the address
    // sent and the one looked for the same, letter by letter.
    draft.email = r.unique(QStringLiteral("yeni.kullanici")).toLower() + QStringLiteral("@example.com");
    draft.title = QStringLiteral("Satış Uzmanı");
    // Roles are sent as a list of codes; ACCOUNTANT is expected to appear under its label,
    // "Muhasebe".
    draft.roleCodes = {QStringLiteral("ACCOUNTANT")};
    const bool sent = r.settle(r.panel.people().createMember(memberCreateBody(draft)));
    return {sent, draft.email, {QStringLiteral("Satış Uzmanı"), QStringLiteral("Muhasebe")}};
}

// The result checks the name and the label of the kind, where S3_COMPATIBLE reads "S3 Uyumlu
// Bulut". The endpoint, the bucket and the two key fields go into the request without being
// expected on screen.
NewRecordGiven backupDestination(NewRecordRun &r)
{
    BackupDestinationDraft draft;
    draft.kind = QStringLiteral("S3_COMPATIBLE");
    draft.name = r.unique(QStringLiteral("Bulut Arşivi"));
    draft.endpoint = QStringLiteral("https://s3.example.com");
    draft.bucket = QStringLiteral("korvane-yedek");
    draft.accessKeyId = QStringLiteral("AKIA-TEST");
    draft.secretAccessKey = QStringLiteral("gizli-anahtar");
    const bool sent = r.settle(r.panel.people().createBackupDestination(backupDestinationBody(draft)));
    return {sent, draft.name, {QStringLiteral("S3 Uyumlu Bulut")}};
}

NewRecordGiven backupPolicy(NewRecordRun &r)
{
    BackupPolicyDraft draft;
    // The plan hangs on a destination that must exist beforehand. It is not the one made by
    // backupDestination(), so the two cases do not depend on each other's order.
    draft.destinationId = r.idWhere(QStringLiteral("backups/destinations"), "name", QStringLiteral("Korvane Sunucusu"));
    draft.name = r.unique(QStringLiteral("Haftalık arşiv"));
    draft.frequency = QStringLiteral("WEEKLY");
    draft.hour = QStringLiteral("3");
    // Weekday 1 is Monday here. Counted from the clock's Tuesday, 15 December, the next one is six
    // days on, which gives the expected 21.12.2026; another weekday moves that date.
    draft.weekday = 1;
    // The number of days to keep, typed as bare digits; the expected text adds the unit, "90 gün
    // saklama".
    draft.retention = QStringLiteral("90");
    const bool sent = r.settle(r.panel.people().createBackupPolicy(backupPolicyBody(draft)));
    // The clock stands on Tuesday 15 December 2026 at 09:00 UTC: the next Monday at 03:00 UTC.
    return {sent,
            draft.name,
            {QStringLiteral("Haftalık"), QStringLiteral("Korvane Sunucusu"), QStringLiteral("90 gün saklama"),
             QStringLiteral("Sonraki: 21.12.2026")}};
}

// A run has no name that could be made unique. It is recognised by a fixed text made of the
// destination's name and the label of the mode, so two runs with the same choice carry the same
// text.
NewRecordGiven backupRun(NewRecordRun &r)
{
    const QString destination =
        r.idWhere(QStringLiteral("backups/destinations"), "name", QStringLiteral("Korvane Sunucusu"));
    const bool sent = r.settle(r.panel.people().createBackupRun(destination, QStringLiteral("SIMULATE"), QString()));
    // No start date is sent with the request; 15.12.2026 is the day on which the clock described
    // in backupPolicy() stands.
    return {sent, QStringLiteral("Korvane Sunucusu • Simülasyon"), {QStringLiteral("Başlangıç: 15.12.2026")}};
}

NewRecordGiven smsTemplate(NewRecordRun &r)
{
    SmsTemplateDraft draft;
    // The code names the template and is made unique, while name and message stay as written and
    // are both expected back in full.
    draft.code = r.unique(QStringLiteral("ODEME_HATIRLATMA"));
    draft.name = QStringLiteral("Ödeme hatırlatma");
    draft.message = QStringLiteral("Sayın müşterimiz, ödemeniz bekleniyor.");
    const bool sent = r.settle(r.panel.people().createSmsTemplate(smsTemplateBody(draft)));
    return {sent,
            draft.code,
            {QStringLiteral("Ödeme hatırlatma"), QStringLiteral("Sayın müşterimiz, ödemeniz bekleniyor.")}};
}

NewRecordGiven inAppNotice(NewRecordRun &r)
{
    InAppNoticeDraft draft;
    // The title is the unique part, because a notice is given no code or number here. The severity
    // goes out as WARNING and is expected as "Uyarı".
    draft.title = r.unique(QStringLiteral("Sayım günü"));
    draft.message = QStringLiteral("Cuma günü depoda sayım yapılacak.");
    draft.severity = QStringLiteral("WARNING");
    const bool sent = r.settle(r.panel.people().createInAppNotification(inAppNoticeBody(draft)));
    return {sent, draft.title, {QStringLiteral("Cuma günü depoda sayım yapılacak."), QStringLiteral("Uyarı")}};
}

NewRecordGiven supportTicket(NewRecordRun &r)
{
    const QString subject = r.unique(QStringLiteral("Rapor çıktısı alınamıyor"));
    // There is no draft struct for this form: the rule function takes the texts and codes
    // directly, together with the id of the company the panel currently works in. ACCOUNTING and
    // HIGH come back as "Muhasebe" and "Yüksek".
    const Json body = supportCreateBody(subject, QStringLiteral("Mizan raporunu yazdıramıyoruz."),
                                        QStringLiteral("ACCOUNTING"), QStringLiteral("HIGH"),
                                        r.panel.core().currentCompanyId());
    const bool sent = r.settle(r.panel.people().createSupportTicket(body));
    return {sent, subject, {QStringLiteral("Muhasebe"), QStringLiteral("Yüksek")}};
}

NewRecordGiven virtualPosAccount(NewRecordRun &r)
{
    VirtualPosAccountDraft draft;
    // The provider code is expected as the label "Test Ortamı", whereas the merchant reference
    // below is expected exactly as typed.
    draft.provider = QStringLiteral("SANDBOX");
    draft.name = r.unique(QStringLiteral("Web Tahsilat"));
    draft.merchantRef = QStringLiteral("KRV-WEB-77");
    const bool sent = r.settle(r.panel.finance().createVirtualPosAccount(virtualPosAccountBody(draft)));
    return {sent, draft.name, {QStringLiteral("KRV-WEB-77"), QStringLiteral("Test Ortamı")}};
}

NewRecordGiven bankAccount(NewRecordRun &r)
{
    BankAccountDraft draft;
    draft.bankName = QStringLiteral("Ziraat Bankası");
    // The account's name is the unique part and names the record. The bank's name and the IBAN are
    // the same on each run, so they cannot tell two runs apart.
    draft.accountName = r.unique(QStringLiteral("Ziraat Konak TL"));
    draft.iban = QStringLiteral("TR12 0001 0000 0000 1234 5678 90");
    draft.branchId = r.idWhere(QStringLiteral("branches"), "code", QStringLiteral("ANK"));
    const bool sent = r.settle(r.panel.finance().saveBankAccount(bankAccountBody(draft, true)));
    // The IBAN is kept and shown without the blanks it was typed with.
    return {sent, draft.accountName, {QStringLiteral("Ziraat Bankası"), QStringLiteral("TR120001000000001234567890")}};
}

NewRecordGiven manualBankTransaction(NewRecordRun &r)
{
    ManualBankDraft draft;
    // Uses a bank account that must already be there, not the one bankAccount() adds, so this case
    // does not need that one to run first.
    draft.accountId =
        r.idWhere(QStringLiteral("banking/accounts"), "accountName", QStringLiteral("İş Bankası Kadıköy TL"));
    // The direction is a field of its own and the amount has no sign: IN with "4.500" is expected
    // as "Para Girişi" and ₺4.500,00.
    draft.direction = QStringLiteral("IN");
    draft.amount = QStringLiteral("4.500");
    draft.counterparty = QStringLiteral("Boğaziçi Gıda Ltd. Şti.");
    draft.reference = QStringLiteral("EFT-2026-12");
    draft.description = r.unique(QStringLiteral("Havale girişi"));
    // The rule function gets the panel's loaded bank accounts along with the draft. They are read
    // at this moment, after the account's id has been looked up.
    const bool sent = r.settle(
        r.panel.finance().createManualBankTransaction(manualBankBody(draft, r.panel.finance().bankAccounts.get())));
    return {sent,
            draft.description,
            {QStringLiteral("İş Bankası Kadıköy TL"), QStringLiteral("₺4.500,00"), QStringLiteral("Para Girişi"),
             QStringLiteral("Boğaziçi Gıda Ltd. Şti.")}};
}

} // namespace peopleCases

// Users, backups, support tickets and virtual POS need the live server: they are never kept
// offline, so they have no offline row.
std::vector<NewRecordCase> peopleNewRecordCases()
{
    // hrFinance() needs a kind and a prefix besides the run, so its rows wrap it in lambdas that
    // fix both. These capture nothing and take the run alone, like the functions the other rows
    // point to. A kind and its prefix must stay paired with the tab named in the same row.
    return {
        {"avans", "Yeni Avans", "advance", true,
         [](NewRecordRun &r) { return peopleCases::hrFinance(r, HrFinanceKind::Advance, QStringLiteral("AVN-T")); }},
        {"avans", "Yeni Masraf", "expense", true,
         [](NewRecordRun &r) { return peopleCases::hrFinance(r, HrFinanceKind::Expense, QStringLiteral("MSR-T")); }},
        {"prim", "Yeni Prim / Komisyon", "commission", true,
         [](NewRecordRun &r) { return peopleCases::hrFinance(r, HrFinanceKind::Commission, QStringLiteral("PRM-T")); }},
        {"prim", "Yeni Performans Kaydı", "performance", true, &peopleCases::performance},
        {"pdks", "Yeni Personel", "", true, &peopleCases::hrEmployee},
        {"sube", "Yeni Şube", "", true, &peopleCases::branch},
        {"personel", "Kullanıcı Ekle", "", false, &peopleCases::member},
        {"yedek", "Yedek Hedefi Ekle", "destinations", false, &peopleCases::backupDestination},
        {"yedek", "Yedekleme Planı Ekle", "policies", false, &peopleCases::backupPolicy},
        {"yedek", "Şimdi Yedekle", "runs", false, &peopleCases::backupRun},
        {"sms", "Yeni SMS Şablonu", "templates", true, &peopleCases::smsTemplate},
        {"sms", "Yeni Bildirim", "inapp", true, &peopleCases::inAppNotice},
        {"destek", "Yeni Destek Talebi", "", false, &peopleCases::supportTicket},
        {"odeme", "Sanal POS Hesabı Ekle", "accounts", false, &peopleCases::virtualPosAccount},
        {"banka", "Banka Hesabı Ekle", "", true, &peopleCases::bankAccount},
        {"banka", "Manuel Banka Hareketi", "transactions", true, &peopleCases::manualBankTransaction},
    };
}

} // namespace korvane::test::e2e
