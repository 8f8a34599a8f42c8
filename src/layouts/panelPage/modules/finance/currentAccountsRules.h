#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// What the current accounts screen and its create and edit dialogs decide, apart from their
// widgets: the texts of a row, the filter choices and the query they give, what the user may
// do with a row, and the form's start values, checks and request bodies.

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// One entry of a drop-down: the value it stands for and the text the user reads.
struct AccountChoice
{
    QString value;
    QString label;
    bool operator==(const AccountChoice &) const = default;
};

// The four account types the dialogs and the filter offer, in their order.
QStringList accountTypeCodes();

// ---- A row of the list ----
QString accountTitle(const Json &row);          // accountName, name, shortName; "-"
QString accountCodeText(const Json &row);       // accountCode, code; "-"
QString accountTypeText(const Json &row);       // the Turkish text of accountType, else type
QString accountIdentifierText(const Json &row); // identifierNumber, taxNumber, identityNumber; "-"
QString accountPhoneText(const Json &row);      // telephone, phone; "-"
QString accountStatusText(const Json &row);     // status, "ACTIVE" when missing
// "₺250,00 • Borç": the amount without its sign in the row's currency and the side; the side
// is `balanceSide`, else taken from the sign. "—" when the row has no balance.
QString accountBalanceText(const Json &row);
// The balance as a number; none when missing or unreadable.
std::optional<double> accountBalanceSortValue(const Json &row);

// ---- Filters ----
std::vector<AccountChoice> accountTypeFilterChoices();
std::vector<AccountChoice> accountStatusFilterChoices();
// The four name and date orders, and the two balance orders only with `crm.account.ledger`.
std::vector<AccountChoice> accountSortChoices(bool ledger);
// The sort that is shown and sent: a balance order without the ledger right is the name order.
QString effectiveAccountSort(const QString &choice, bool ledger);

// The controls' values as the user left them.
struct AccountFilters
{
    QString search; // as typed; the controller trims it
    QString type;
    QString status;
    QString sort = QStringLiteral("accountName:asc");
};
WorkspaceCore::AccountQuery accountFilterQuery(const AccountFilters &filters, bool ledger);

struct AccountEmptyTexts
{
    QString title;
    QString message;
};
// The filter wording once any filter is set, even before it was applied.
AccountEmptyTexts accountListEmptyTexts(const AccountFilters &filters);

// The filter controls share one row from this inner width of their card.
inline constexpr int kAccountFiltersOneRowWidth = 1180;
bool accountFiltersInOneRow(int innerWidth);
// Narrower, the search and the buttons keep the row and the three drop-downs fold under a toggle
// that counts the choices made in them: "Diğer Filtreler", "Diğer Filtreler (2)".
QString accountMoreFiltersText(const AccountFilters &filters);

// ---- What a row offers ----
inline const QString kAccountFinanceAction = QStringLiteral("Bakiye ve Hareketler");
inline const QString kAccountEditAction = QStringLiteral("Düzenle");
QStringList accountRowActions(bool ledger, bool update);
// Opening a row: the finance view with the ledger right, else the edit dialog with the update
// right, else nothing beyond remembering the record.
enum class AccountOpenTarget { None, Finance, Edit };
AccountOpenTarget accountOpenTarget(bool ledger, bool update);
// The recent-record reference of a row.
Json accountEntityRef(const Json &row);

// ---- Create and edit dialogs ----
struct AccountForm
{
    QString code;
    QString name;
    QString identifier;
    QString taxOffice;
    QString phone;
    QString email;
    QString accountType = QStringLiteral("CUSTOMER");
};

// The edit dialog's start values. Every field reads the keys the list reads, so a value the
// list shows is never sent back as null by a save. The type is `accountType`, else `type`; a
// known type in any case becomes its capitals, an unknown one is kept as it is, and only a
// missing one becomes "CUSTOMER".
AccountForm accountFormFor(const Json &row);

// The type drop-down: the four types, and after them the form's own type when it is none of
// them (shown as its code), so that saving keeps it.
std::vector<AccountChoice> accountTypeChoices(const QString &current);

// Trimmed texts and the type, joined with the unit separator (31).
QString accountFormSignature(const AccountForm &form);

enum class AccountFormField { Code, Name };
struct AccountFormProblem
{
    AccountFormField field;
    QString title;
    QString message;
};
// Code first, then title; both trimmed.
std::optional<AccountFormProblem> accountFormProblem(const AccountForm &form);

// Create: empty optional fields are left out. Edit: each optional field is sent, as null when
// empty. All texts trimmed.
Json accountCreateBody(const AccountForm &form);
Json accountEditBody(const AccountForm &form);

} // namespace korvane
