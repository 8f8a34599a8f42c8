#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the banking screen ("banka") and its four forms, apart from the widgets: the
// header's buttons, an account's card lines, a transaction's cells, its match state and the row
// actions it offers, the choices of the filter bar and the forms, their checks and the bodies
// they send. The reversal body and the sync body are the workspace's.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Shared by the system-operation forms ----

// A typed amount of money (panelReadTypedMoney: to the kuruş), only when greater than zero:
// "1.250,50" reads 1250.5; "0", "0,004", "-5" and a blank do not.
std::optional<double> positiveTypedAmount(const QString &typed);
// A typed rate (panelReadTypedNumber, every decimal kept), only when greater than zero.
std::optional<double> positiveTypedRate(const QString &typed);
// "Firma Geneli" (no branch), then each branch with an id by its `name`, else `branchName`, else "-".
std::vector<FormChoice> companyWideBranchChoices(const std::vector<Json> &branches);

// ---- The screen ----

enum class BankingTab { Accounts, Transactions };

// What the header offers beside its refresh button.
struct BankingHeaderState
{
    bool canManage = false;   // `finance.bank.manage`
    bool allBranches = false; // access to every branch of the company
    BankingTab tab = BankingTab::Accounts;
    bool hasAccounts = false; // at least one bank account is loaded
};
struct BankingHeaderButtons
{
    bool sync = false;       // "MYS Banka Hareketlerini Yenile"
    bool addAccount = false; // "Banka Hesabı Ekle"
    bool manual = false;     // "Manuel Hareket"
    bool operator==(const BankingHeaderButtons &) const = default;
};
BankingHeaderButtons bankingHeaderButtons(const BankingHeaderState &state);

// The bank name and the account name, each "-" when blank, joined by " • ".
QString bankAccountLabel(const Json &account);

struct BankAccountTexts
{
    QString label;
    QString badge;   // the status label; "Aktif" for a missing status
    QString iban;    // "IBAN: …"
    QString balance; // "İçe aktarılan bakiye: …" in the account's currency
    bool operator==(const BankAccountTexts &) const = default;
};
BankAccountTexts bankAccountTexts(const Json &account);

// ---- Transactions ----

// The cells of one transaction row, as the table shows them.
struct BankTransactionTexts
{
    QString amount;       // in the row's currency, TRY when missing
    QString direction;    // "Para Girişi" / "Para Çıkışı"
    QString counterparty; // "Karşı taraf belirtilmedi" when blank
    QString bank;         // bank " • " account, each "-" when blank
    QString date;
    QString match; // the match status label, "-" without one
    QString description;
    bool operator==(const BankTransactionTexts &) const = default;
};
BankTransactionTexts bankTransactionTexts(const Json &row);
// The rows as the table shows them: one entered a moment ago names its bank account by
// `bankAccountId` alone, so `bankName` and `bankAccountName` come from that account of
// `bankAccounts`, and a row without `transactionDate` shows the day it was made.
std::vector<Json> bankTransactionsShown(const std::vector<Json> &rows, const std::vector<Json> &bankAccounts);

// The row's match status as given: the `status` of its `match` map; for a row with a change
// still waiting on this computer, the status that change gives it (the outbox lays it over the
// cached row as `matchStatus`). "" when there is none.
QString bankMatchStatus(const Json &row);
// A change of this row still waits in the outbox.
bool bankRowPending(const Json &row);

inline const QString kBankMatchAction = QStringLiteral("match");
inline const QString kBankReverseAction = QStringLiteral("reverse");
// The row actions a transaction offers: "match" for exactly "UNMATCHED" while current accounts are
// loaded, "reverse" for exactly "MATCHED"; nothing for a reader, a row without an id or one whose
// change still waits to be sent.
QStringList bankTransactionActions(const Json &row, bool canManage, bool accountsLoaded);

// The filter bar: "Tüm Hesaplar" then each account with an id by its label; "Tümü" then the
// three match states; "Tümü" then the two directions.
std::vector<FormChoice> bankAccountFilterChoices(const std::vector<Json> &accounts);
std::vector<FormChoice> bankMatchFilterChoices();
std::vector<FormChoice> bankDirectionFilterChoices();

// ---- The forms ----

// Each account with an id by its label (the manual movement's account).
std::vector<FormChoice> bankAccountChoices(const std::vector<Json> &accounts);
// TRY, USD and EUR, each as its code.
std::vector<FormChoice> bankCurrencyChoices();
// "Aktif", "Pasif", "Arşivde".
std::vector<FormChoice> bankStatusChoices();
// "Para Girişi" (IN), "Para Çıkışı" (OUT).
std::vector<FormChoice> bankDirectionChoices();
// Each current account with an id by its display name.
std::vector<FormChoice> bankMatchAccountChoices(JsonRows accounts);

struct BankAccountDraft
{
    QString bankName;
    QString accountName;
    QString iban; // as typed
    QString currency = QStringLiteral("TRY");
    QString status = QStringLiteral("ACTIVE");
    std::optional<QString> branchId;
};
// The form as it opens for `account` (none: a new account).
BankAccountDraft bankAccountDraftOf(const std::optional<Json> &account);
// Both names, and for a new account an IBAN of at least 15 letters and digits once normalised.
bool bankAccountComplete(const BankAccountDraft &draft, bool isNew);
// `branchId` (null for the whole company), the trimmed names, currency, status and, only when
// the account is new, the normalised `iban`.
Json bankAccountBody(const BankAccountDraft &draft, bool isNew);

struct ManualBankDraft
{
    std::optional<QString> accountId;
    QString direction = QStringLiteral("IN");
    QString amount;
    QString counterparty;
    QString description;
    QString reference;
};
// An account and an amount above zero.
bool manualBankComplete(const ManualBankDraft &draft);
// The chosen account's currency (TRY when it has none); no date; blank optional texts left out.
Json manualBankBody(const ManualBankDraft &draft, const std::vector<Json> &accounts);

struct BankMatchDraft
{
    std::optional<QString> accountId;
    QString rate = QStringLiteral("1");
    QString note;
};
bool bankMatchComplete(const BankMatchDraft &draft);
// `accountId`, `currencyRate` and `note` only when given.
Json bankMatchBody(const BankMatchDraft &draft);

} // namespace korvane
