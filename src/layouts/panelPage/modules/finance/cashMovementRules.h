#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// What the cash collection and payment dialog decides, apart from its widgets: its texts, the
// branches it offers, the checks of its form in their order, the confirmation sentence and the
// days its date picker allows.

#include "cli/panelCli/panelAccountFinance.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// The texts that differ between a collection and a payment.
struct CashMovementTexts
{
    QString title;       // "Cari Tahsilat" / "Cari Ödeme"
    QString noteHint;    // "Tahsilat açıklaması" / "Ödeme açıklaması"
    QString explanation; // the sentence under the form
    QString saveLabel;   // "Tahsilatı Kaydet" / "Ödemeyi Kaydet"; also the confirmation's title
    QString dateHelp;    // "Tahsilat Tarihi" / "Ödeme Tarihi"
};
CashMovementTexts cashMovementTexts(bool isCollection);

// "Demir Yapı • Müşteri": the account name (`accountName`, `name`, "-") and its type's text.
QString cashMovementBanner(const Json &account);

// ---- Currency and rate ----
// The currency as it is compared and sent: trimmed, in capitals.
QString cashCurrencyCode(const QString &typed);
// The rate field is open only for another currency than the lira.
bool cashRateEditable(const QString &typedCurrency);

// ---- Branches ----
struct CashBranchOption
{
    QString id;
    QString name;
    bool operator==(const CashBranchOption &) const = default;
};
// The workspace's branches the user may book on, in their order; with limited access and none
// of the allowed branches in the list, one "Yetkili Şube N" entry per allowed identifier.
std::vector<CashBranchOption> cashBranchOptions(const std::vector<Json> &branches, bool allBranches,
                                                const QStringList &allowedIds);
// Limited access books on a branch: when none is chosen, the first allowed branch identifier
// (the access list's order, not the branch list's) among the options; "" with every branch open.
QString cashInitialBranch(const std::vector<CashBranchOption> &options, bool allBranches, const QStringList &allowedIds,
                          const QString &current);
bool cashBranchSectionShown(bool loading, const std::vector<CashBranchOption> &options, bool allBranches);
// "Şube (İsteğe Bağlı)" with every branch open to the user, else "Şube".
QString cashBranchLabel(bool allBranches);
// The drop-down's entries; with every branch open, "Firma Geneli / Şube Seçmeden" (value "") first.
std::vector<AccountChoice> cashBranchChoices(const std::vector<CashBranchOption> &options, bool allBranches);

// "Nakit" (CASH) and "Banka" (BANK).
std::vector<AccountChoice> cashPaymentMethodChoices();

// ---- Checking and sending ----
// The form as the user left it.
struct CashMovementForm
{
    QString amount;
    QString currency;
    QString rate;
    QString reference;
    QString note;
    QString paymentMethod;
    QString branchId;
    QDate paymentDate;
};

struct CashMovementProblem
{
    QString title;
    QString message;
    bool operator==(const CashMovementProblem &) const = default;
};

// The rate of an amount in `currency` (as it is sent): none for the lira; else "Kuru Kontrol
// Edin" unless the typed rate reads as a number above 0. The cheque form checks its rate so too.
std::optional<CashMovementProblem> cashRateProblem(const QString &currency, const QString &typedRate);

// The first failed check, in the order amount, currency, rate, branch; none when the form may go.
std::optional<CashMovementProblem> cashMovementProblem(const CashMovementForm &form, bool allBranches);

// What the workspace gets for a form that passed the checks; the rate is 1 for the
// lira whatever the rate field holds.
AccountCashMovement cashMovementFor(const CashMovementForm &form, const QString &accountId, bool isCollection);

// "Demir Yapı için ₺1.250,50 tutarında tahsilat kaydedilecek. Bu işlem …".
QString cashConfirmationMessage(const QString &accountName, double amount, const QString &currency, bool isCollection);

// The picker's days: 1 January five years back to 31 December of next year.
struct CashDateRange
{
    QDate first;
    QDate last;
};
CashDateRange cashPaymentDateRange(const QDate &today);

} // namespace korvane
