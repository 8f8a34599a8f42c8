#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the cheques and promissory notes screen and its dialogs, apart from the
// widgets: the labels of kinds, directions and statuses, which status may follow which, when a
// record is overdue, what a card and a history row read, the checks of the edit form and the
// bodies it sends. "Today" and "now" are handed in, so the screen's clock decides them.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Vocabulary ----

// The label of a status code (exact match); any other code as its own text, none as "-".
QString chequeBillStatusText(const Json &status);
// "Senet" for "PROMISSORY_NOTE", "Çek" for anything else.
QString chequeBillTypeText(const Json &type);
// "Verilen" for "GIVEN", "Alınan" for anything else.
QString chequeBillDirectionText(const Json &direction);
// The ten status codes in their order.
const QStringList &chequeBillStatusCodes();
// Collected, paid, bounced, returned and cancelled records are closed.
bool chequeBillIsTerminal(const QString &status);
// The statuses a record may move to, in order; the first is the status dialog's preselection.
QStringList chequeBillNextStatuses(const Json &record);
// A status that may take the current-account effect back with a reversing movement.
bool chequeBillStatusReverses(const QString &status);

// ---- Dates and amounts ----

// An ISO-8601 text as a local date-time; none when missing or unreadable.
std::optional<QDateTime> chequeBillLocalDateTime(const Json &value);
// True when the value is a date whose local calendar day lies before `today`.
bool chequeBillDateIsBeforeToday(const Json &value, const QDate &today);
// dd.mm.yyyy in local time; "-" when missing or unreadable.
QString chequeBillDate(const Json &value);
// Two decimals with a point, no grouping, a space and the code ("1500.00 TRY"); an unreadable
// amount as 0.
QString chequeBillMoney(const Json &amount, const QString &currency);
// The calendar fields of the date-time itself, without any zone conversion: "2026-03-05".
QString chequeBillDateOnly(const QDateTime &dateTime);

// ---- The list ----

// Not terminal, and the server's `isOverdue` is true or the due day lies before today.
bool chequeBillIsOverdue(const Json &record, const QDate &today);

struct ChequeBillHeaderLine
{
    QString text; // "<n> kayıt • <m> vadesi geçmiş açık kayıt"
    bool warning = false;
    bool operator==(const ChequeBillHeaderLine &) const = default;
};
ChequeBillHeaderLine chequeBillHeaderLine(const std::vector<Json> &rows, const QDate &today);

struct ChequeBillCardTexts
{
    QString id;       // "" when missing
    QString kindLine; // "Çek • Alınan"
    QString statusText;
    bool statusWarning = false; // overdue or bounced
    bool overdue = false;       // shows "VADESİ GEÇTİ"
    bool pendingSync = false;   // shows "SENKRON BEKLİYOR"
    QString account;
    QString serial; // serial [" / " document]
    QString due;
    QString amount;
    QString drawer;
    QString bank;         // bank [" / " branch]
    QString providerLine; // "" without a provider state
    QString description;
    bool editable = false;      // with the right and an id: not terminal
    bool changesStatus = false; // with the right and an id: any next status
    bool operator==(const ChequeBillCardTexts &) const = default;
};
ChequeBillCardTexts chequeBillCardTexts(const Json &record, const QDate &today, bool canManage);
// The record as its card shows it: one just made names its account by `accountId` alone, so
// `accountName` comes from that account of `accounts` when the record has none.
Json chequeBillShown(Json record, JsonRows accounts);

// A record made offline has no server history yet.
bool chequeBillHistoryWaitsForSync(const QString &id);

struct ChequeBillHistoryRow
{
    QString title;
    QString subtitle;
    bool operator==(const ChequeBillHistoryRow &) const = default;
};
ChequeBillHistoryRow chequeBillHistoryRow(const Json &event);

// The filter choices; "Tümü" carries no value except in the due filter ("ALL").
std::vector<FormChoice> chequeBillTypeChoices(bool withAll);
std::vector<FormChoice> chequeBillDirectionChoices(bool withAll);
std::vector<FormChoice> chequeBillStatusFilterChoices();
std::vector<FormChoice> chequeBillDueChoices();

// ---- The edit form ----

struct ChequeBillDraft
{
    QString serial;
    QString document;
    QString amount;
    QString currency = QStringLiteral("TRY");
    QString rate = QStringLiteral("1"); // Turkish lira for one unit of the currency
    QString drawer;
    QString bank;
    QString bankBranch;
    QString description;
    QString instrumentType = QStringLiteral("CHEQUE");
    QString direction = QStringLiteral("RECEIVED");
    std::optional<QString> accountId;
    std::optional<QString> branchId;
    QDateTime issueDate;
    QDateTime dueDate;
    bool operator==(const ChequeBillDraft &) const = default;
};
// The form's start: the record's values, or the defaults (issued now, due in 30 days) for none.
ChequeBillDraft chequeBillDraftFrom(const std::optional<Json> &record, const QDateTime &now);
// The currency as it is sent: trimmed, in capitals, "TRY" when blank.
QString chequeBillCurrency(const QString &typed);
// The rate is asked for only for another currency than the lira.
bool chequeBillRateEditable(const QString &typedCurrency);
// A refusal of the form and the input it is about.
enum class ChequeBillField { Serial, Account, Amount, Rate, DueDate };
struct ChequeBillRefusal : FormWarning
{
    ChequeBillField field = ChequeBillField::Serial;
};
// The first problem, in the order the form checks them; none when it may be sent. A new record
// in another currency than the lira needs a readable rate above 0; the due day may be the issue
// day (calendar days are compared, not times of day).
std::optional<ChequeBillRefusal> chequeBillDraftProblem(const ChequeBillDraft &draft, bool creating);
// `currencyRate` is 1 for the lira, else the typed rate.
Json chequeBillCreateBody(const ChequeBillDraft &draft);
// `expectedUpdatedAt` goes whenever the record holds a server version, online or kept for later.
Json chequeBillUpdateBody(const ChequeBillDraft &draft, const Json &record);
// The version an edit or a status change is checked against: the one the server last gave the
// record, also after a change kept on this computer overwrote its `updatedAt`; none for a record
// only this computer knows, or one without a version.
std::optional<QString> chequeBillExpectedUpdatedAt(const Json &record);

std::vector<FormChoice> chequeBillAccountChoices(JsonRows accounts);
// "Firma geneli" (no value) first.
std::vector<FormChoice> chequeBillBranchChoices(const std::vector<Json> &branches);

} // namespace korvane
