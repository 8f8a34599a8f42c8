#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the accounting centre's screens, apart from the widgets: who may change the
// chart, what a card says, what the account and manual journal dialogs send and in which order
// they refuse, and when a journal entry may be reversed.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Chart of accounts ----

// Changing the chart is company-wide: it needs `accounting.manage` and access to every branch.
// A manager limited to some branches reads the chart and is told why he cannot change it.
struct AccountingChartAccess
{
    bool canManage = false;
    bool showBranchNote = false;
};
AccountingChartAccess accountingChartAccess(bool holdsManage, bool allBranches);
QString accountingChartBranchNote();

// What one chart card shows.
struct AccountingAccountCardTexts
{
    QString title;       // code " • " name
    QString statusText;  // "Aktif" or "Pasif"
    bool active = true;  // the badge is highlighted
    bool system = false; // a second badge "Sistem Hesabı"
    QString detail;      // type " • Normal bakiye: " balance " • Manuel kayıt: " Açık/Kapalı
};
AccountingAccountCardTexts accountingAccountCardTexts(const Json &account);
// "Düzenle" on a card: for a chart manager, and only for an account with an id.
bool accountingAccountEditOffered(const Json &account, bool canManage);

// The account dialog's working state.
struct AccountingAccountForm
{
    QString code;
    QString name;
    QString accountType = QStringLiteral("ASSET");
    QString normalBalance = QStringLiteral("DEBIT");
    QString status = QStringLiteral("ACTIVE");
    std::optional<QString> parentId;
    bool allowManualPosting = true;
};
// The state of a dialog opened for `account`; the defaults for a new one (null).
AccountingAccountForm accountingAccountFormFrom(const Json &account);
// "Eksik Bilgi" when the name, or the code of a new account, is blank.
std::optional<FormWarning> accountingAccountFormProblem(const AccountingAccountForm &form, bool editing);
// A new account sends every field; a change sends only what may change after creation
// (`name`, `parentId`, `status`, `allowManualPosting`): code, type and balance are fixed.
Json accountingAccountBody(const AccountingAccountForm &form, bool editing);
// "Üst hesap yok" first; then, when the edited account's stored parent is not among the loaded
// rows (a filtered chart), "Listede olmayan hesap (code)" for it (its `parentCode`, else its id),
// so that the parent the dialog shows is the one it sends; then every account but the edited one
// (code " • " name, by id). `edited` is the account the dialog changes, null for a new one.
std::vector<FormChoice> accountingParentChoices(const std::vector<Json> &chart, const Json &edited);

// ---- Manual journal ----

struct ManualJournalLineInput
{
    std::optional<QString> accountId;
    QString debit = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    QString description;
};

struct ManualJournalInput
{
    QString entryDate;
    QString description;
    QString cashFlowCategory = QStringLiteral("UNCLASSIFIED");
    std::optional<QString> branchId;
    std::vector<ManualJournalLineInput> lines;
};

double manualJournalDebitTotal(const std::vector<ManualJournalLineInput> &lines);
double manualJournalCreditTotal(const std::vector<ManualJournalLineInput> &lines);
// Within 0.01 on the numbers as read, without rounding.
bool manualJournalBalanced(double debitTotal, double creditTotal);
// The entry date the dialog starts with: "05.03.2026".
QString manualJournalDateText(const QDate &day);

// Which field a journal problem is about, for the focus (a line's field with the line's index).
enum class ManualJournalField { None, Description, Account, Debit, Credit };
struct ManualJournalProblem
{
    FormWarning warning;
    ManualJournalField field = ManualJournalField::None;
    int line = -1;
};

// The first check that fails, in the order the user is told: description, two lines, then line
// by line an account and exactly one positive amount, then the balance of the totals.
std::optional<ManualJournalProblem> manualJournalProblem(const ManualJournalInput &input);
// The request body; only for an input without a problem.
Json manualJournalBody(const ManualJournalInput &input);

// Accounts a manual line may post to: active ones (a missing status counts as active) that do
// not forbid manual posting, with an identifier.
std::vector<FormChoice> manualJournalAccountChoices(const std::vector<Json> &chart);
// "Firma Geneli / Şube Seçmeden" first, then each branch by its first non-blank name.
std::vector<FormChoice> manualJournalBranchChoices(const std::vector<Json> &branches);
// The four cash-flow categories, "UNCLASSIFIED" first.
std::vector<FormChoice> manualJournalCashFlowChoices();

// ---- Journal entries ----

// Only a manual entry with an id that is still posted (a missing status counts as posted) may
// be reversed, and only by an accounting manager; branch access plays no part.
bool journalReversalOffered(const Json &entry, bool holdsManage);
// "Detay" on a card: only an entry with an id can be read in full.
bool journalDetailOffered(const Json &entry);

struct JournalCardTexts
{
    QString title;      // "Yevmiye No: " entryNo
    QString statusText; // through the journal status table; a missing status reads "İşlendi"
    bool posted = true; // the badge is highlighted
    QString dateSource; // entry date " • " source text
    QString description;
    QString debitText;  // "Borç: " money
    QString creditText; // "Alacak: " money
};
JournalCardTexts journalCardTexts(const Json &entry);

struct JournalDetailLine
{
    QString account;     // code " • " name
    QString description; // empty when blank
    QString debit;
    QString credit;
};

struct JournalDetailTexts
{
    QString title;   // "Yevmiye " entryNo
    QString summary; // date " • " source " • " status ("-" when missing)
    QString description;
    std::vector<JournalDetailLine> lines; // elements that are not maps are skipped
    QString debitTotal;                   // "Toplam Borç: " the entry's own total
    QString creditTotal;                  // "Toplam Alacak: " the entry's own total
};
JournalDetailTexts journalDetailTexts(const Json &entry);

} // namespace korvane
