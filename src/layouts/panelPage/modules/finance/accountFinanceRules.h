#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// What the account finance dialog and its two cards decide, apart from their widgets: the
// header of an account, the four figures of the overview, the movement filter, the pager and
// the texts and direction of one movement.

#include "core/json.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

// ---- The account ----
QString accountFinanceId(const Json &account); // `id` trimmed; "" when missing
// `accountType`, else `type`, else "CUSTOMER"; as it is held (the buttons compare capitals).
QString accountFinanceType(const Json &account);
// `mobilePhone`, else `telephone`, else `phone`; "" when none.
QString accountFinancePhone(const Json &account);

struct AccountFinanceHeader
{
    QString name;     // accountName, name; "-"
    QString subtitle; // code " • " type text
    bool collection;  // "Tahsilat Al" is offered
    QString paymentLabel;
};
AccountFinanceHeader accountFinanceHeader(const Json &account);

// 1120 × 760 on a roomy window, else 96 % of its width and 92 % of its height.
QSize accountFinanceDialogSize(const QSize &window);

// ---- Overview ----
enum class AccountMetricTone { Green, Amber, Muted, Blue, Indigo };
enum class AccountMetricIcon { ArrowDown, ArrowUp, Debit, Credit, Count };
struct AccountMetric
{
    QString title;
    QString value;
    QString caption;
    AccountMetricTone tone;
    AccountMetricIcon icon;
};
// The balance's side, the two totals and the number of movements (accountMovementTotal), in this order.
std::vector<AccountMetric> accountFinanceMetrics(const Json &balance, const Json &pagination,
                                                 const std::vector<Json> &items);
inline constexpr int kAccountOverviewMovements = 6;

// ---- Movements tab ----
// "Tüm Hareketler" (no filter) and the eight movement types.
std::vector<AccountChoice> accountMovementTypeChoices();
// The movements there are, the waiting ones included: `total` of the pagination as a whole number
// (what the server knows) plus the rows of the page still waiting to be sent (`_offlinePending`);
// without a total the number of rows of the page.
long long accountMovementTotal(const Json &pagination, const std::vector<Json> &items);
// "21-40 / 57"; "0 kayıt" when the total is 0.
QString accountPagerText(int offset, int itemCount, long long total);
bool accountPagerHasPrevious(int offset);
bool accountPagerHasNext(const Json &pagination); // `hasMore` true, whatever the count says
int accountPreviousOffset(int offset);
int accountNextOffset(int offset);

// ---- One movement ----
struct AccountMovementFigures
{
    double baseDebit = 0;
    double baseCredit = 0;
    double effect = 0; // `balanceDelta`, else base debit minus base credit
    double debit = 0;
    double credit = 0;
    QString currency; // upper-case, "TRY" when missing
};
AccountMovementFigures accountMovementFigures(const Json &movement);

struct AccountMovementCardTexts
{
    QString kind;
    QString date;
    QString note;
    QString effect;      // "+₺0,00", "-₺50,00"
    bool incoming;       // effect of zero or more: blue, arrow pointing in
    QStringList details; // full form only
};
AccountMovementCardTexts accountMovementCardTexts(const Json &movement, bool detailed);

} // namespace korvane
