// One current account's finance: its balance with a page of movements, its statement for a
// period, and the cash collections and payments recorded for it.
#include "cli/panelCli/panelAccountFinance.h"
#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/panelFormat.h"

#include <QPointer>

#include <algorithm>

namespace korvane {

namespace {

const QString kAccounts = QStringLiteral("accounts");

// Leaves the key out altogether instead of sending an empty string; a value made only of spaces
// counts as blank.
void addWhenNotBlank(Json &body, const char *key, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        body[key] = toStd(trimmed);
}

// The account's balance and a page of its movements: both reads are on their way before either
// answer is awaited.
QCoro::Task<std::pair<ApiResult, ApiResult>> readBalanceAndMovements(WorkspaceCore &p, QString accountId,
                                                                     QueryMap query)
{
    // Read once, before anything is awaited, so both paths name the same company even if the user
    // switches meanwhile.
    const QString companyId = p.currentCompanyId();
    const QString balancePath = companyPath(companyId, {kAccounts, accountId, QStringLiteral("balance")});
    const QString movementsPath = companyPath(companyId, {kAccounts, accountId, QStringLiteral("movements")});
    // A QCoro task starts running when it is called, not when it is awaited, so these two lines
    // send both requests. Building the second one inside its `co_await` would make it wait for the
    // first answer.
    QCoro::Task<ApiResult> balanceRead = WorkspaceClient::of(p).get(balancePath);
    QCoro::Task<ApiResult> movementsRead = WorkspaceClient::of(p).get(movementsPath, std::move(query));
    // A failed balance does not cut this short: both answers are collected and handed back, and
    // the caller decides which failure counts.
    ApiResult balance = co_await balanceRead;
    ApiResult movements = co_await movementsRead;
    co_return std::make_pair(std::move(balance), std::move(movements));
}

} // namespace

QString accountDayStamp(const QDate &day, const QTime &utcTime)
{
    // The "Z" in the format is literal text and converts nothing; it is true only because the time
    // is built as UTC here. 5 March 2024 at 12:00 gives "2024-03-05T12:00:00.000Z".
    return QDateTime(day, utcTime, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString accountStatementStart(const QDate &day) { return accountDayStamp(day, QTime(0, 0)); }
// The day's last millisecond, so a period whose two ends are the same day still covers all of it.
QString accountStatementEnd(const QDate &day) { return accountDayStamp(day, QTime(23, 59, 59, 999)); }
// Noon UTC falls on the same calendar day in zones from UTC-12 to just short of UTC+12, so a
// reader converting the stamp there still sees the picked day.
QString accountPaymentStamp(const QDate &day) { return accountDayStamp(day, QTime(12, 0)); }

QueryMap accountMovementsQuery(const QString &movementType, int offset)
{
    // The offset counts movements, not pages: with 20 a page, the third page starts at 40.
    QueryMap query{{QStringLiteral("limit"), QString::number(kAccountMovementsPage)},
                   {QStringLiteral("offset"), QString::number(offset)}};
    WorkspaceCore::addTrimmed(query, QStringLiteral("movementType"), movementType);
    return query;
}

// loadFullAccountStatement calls this for each page with a new offset, so the limit has to agree
// with the page size it counts by.
QueryMap accountStatementQuery(const std::optional<QDate> &from, const std::optional<QDate> &to,
                               const QString &whatsappPhone, int offset)
{
    QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")},
                   {QStringLiteral("offset"), QString::number(offset)}};
    // An invalid date would format as an empty stamp, so it is treated like an absent one and
    // leaves that side of the period open.
    if (from && from->isValid())
        query.emplace_back(QStringLiteral("from"), accountStatementStart(*from));
    if (to && to->isValid())
        query.emplace_back(QStringLiteral("to"), accountStatementEnd(*to));
    WorkspaceCore::addTrimmed(query, QStringLiteral("whatsappPhone"), whatsappPhone);
    return query;
}

// Nothing in the body tells a collection from a payment; createAccountCashMovement says that
// through the path alone.
Json accountCashMovementBody(const AccountCashMovement &movement)
{
    Json body = Json::object();
    body["amount"] = movement.amount;
    body["currencyCode"] = toStd(panelUpper(movement.currencyCode.trimmed()));
    body["currencyRate"] = movement.currencyRate;
    body["paymentMethod"] = toStd(movement.paymentMethod);
    addWhenNotBlank(body, "branchId", movement.branchId);
    body["paymentDate"] = toStd(accountPaymentStamp(movement.paymentDate));
    addWhenNotBlank(body, "externalReference", movement.externalReference);
    addWhenNotBlank(body, "note", movement.note);
    return body;
}

// Merges the two answers into one object with `balance`, `items` and `pagination`, the same shape
// loadOfflineAccountFinance builds, so the view can show either.
QCoro::Task<ApiResult> FinanceFamily::loadAccountFinance(QString accountId, QString movementType, int offset)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(accountId))
        co_return panelMissingRecordResult();
    const auto [balance, movements] =
        co_await readBalanceAndMovements(p, accountId, accountMovementsQuery(movementType, offset));
    // The balance decides first: figures without it would mislead even with movements.
    if (!balance.success())
        co_return balance;
    // Online, failed movements fail the whole read, even with a good balance; the offline read
    // shows the balance with an empty list instead.
    if (!movements.success())
        co_return movements;

    Json items = Json::array();
    for (Json &row : ApiController::dataList(movements.data(), {"items"}))
        items.push_back(std::move(row));
    const Json &pagination = jsonMember(movements.data(), "pagination");
    Json combined = Json::object();
    combined["success"] = true;
    // A missing or malformed part becomes an empty object, so readers find an object under both
    // keys.
    combined["balance"] = balance.data().is_object() ? balance.data() : Json::object();
    combined["items"] = std::move(items);
    combined["pagination"] = pagination.is_object() ? pagination : Json::object();
    co_return ApiResult(std::move(combined));
}

// Tries the normal read first and falls back to the offline one when this computer is offline or
// the failure is transient. A lasting refusal while online is returned as it is, so held figures
// do not hide it.
QCoro::Task<ApiResult> FinanceFamily::loadAccountFinanceView(QString accountId, QString movementType, int offset)
{
    WorkspaceCore &p = core();
    const QPointer<WorkspaceCore> self(&p);
    // The texts are copied here, not moved, because the fallback below needs them again.
    ApiResult read = co_await loadAccountFinance(accountId, movementType, offset);
    if (!self || read.success() || (!api().isOffline.get() && !ApiController::isTransientError(read)))
        co_return read;
    // The offset is dropped: the offline view starts from the first movement, whichever page was
    // asked for.
    co_return co_await loadOfflineAccountFinance(std::move(accountId), std::move(movementType));
}

QCoro::Task<ApiResult> FinanceFamily::loadOfflineAccountFinance(QString accountId, QString movementType)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(accountId))
        co_return panelMissingRecordResult();
    QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")}, {QStringLiteral("offset"), QStringLiteral("0")}};
    WorkspaceCore::addTrimmed(query, QStringLiteral("movementType"), movementType);
    const auto [balance, movements] = co_await readBalanceAndMovements(p, accountId, std::move(query));
    // Without a balance object there is nothing to combine, so the balance answer goes back
    // unchanged.
    if (!balance.success() || !balance.data().is_object())
        co_return balance;

    Json items = Json::array();
    // Failed movements are not an error here: the list stays empty and the balance is still shown.
    if (movements.success())
        for (Json &row : ApiController::dataList(movements.data(), {"items", "movements"}))
            items.push_back(std::move(row));
    const auto count = static_cast<long long>(items.size());
    // As a server's total counts them: the rows still waiting to be sent are not among them.
    const auto waiting = std::count_if(items.begin(), items.end(), [](const Json &row) {
        return jsonMember(row, "_offlinePending") == Json(true);
    });
    // The page describes the rows in hand: with 12 rows, 2 of them waiting, `limit` is 12 and
    // `total` is 10.
    Json pagination = Json::object();
    pagination["limit"] = count;
    pagination["offset"] = 0;
    pagination["total"] = count - static_cast<long long>(waiting);
    pagination["hasMore"] = false;
    Json combined = Json::object();
    combined["success"] = true;
    combined["balance"] = balance.data();
    combined["items"] = std::move(items);
    combined["pagination"] = std::move(pagination);
    co_return ApiResult(std::move(combined));
}

QCoro::Task<ApiResult> FinanceFamily::loadAccountStatement(QString accountId, std::optional<QDate> from,
                                                           std::optional<QDate> to, QString whatsappPhone)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(accountId))
        co_return panelMissingRecordResult();
    ApiController &client = api();
    const QString path = companyPath(p.currentCompanyId(), {kAccounts, accountId, QStringLiteral("statement")});
    QueryMap query = accountStatementQuery(from, to, whatsappPhone);
    const ApiResult answer = co_await client.get(path, std::move(query));
    if (!answer.success() || !answer.data().is_object())
        co_return answer;
    // The statement is nested under `data`, unlike the finance answers above, whose parts sit at
    // the top level; loadFullAccountStatement wraps its result in the same way.
    Json statement = Json::object();
    statement["success"] = true;
    statement["data"] = answer.data();
    co_return ApiResult(std::move(statement));
}

// One flag picks both the path and the notice texts, so they have to be switched together. The
// result is that of sendPanelChange.
QCoro::Task<bool> FinanceFamily::createAccountCashMovement(AccountCashMovement movement)
{
    WorkspaceCore &p = core();
    const bool collection = movement.isCollection;
    PanelChange change;
    // The record named is the account, since the movement being created has no identifier here.
    change.recordId = movement.accountId;
    change.path =
        companyPath(p.currentCompanyId(), {kAccounts, movement.accountId,
                                           collection ? QStringLiteral("collections") : QStringLiteral("payments")});
    change.body = accountCashMovementBody(movement);
    change.successTitle = collection ? QStringLiteral("Tahsilat Kaydedildi") : QStringLiteral("Ödeme Kaydedildi");
    change.successText = collection ? QStringLiteral("Tahsilat cari hesaba işlendi.")
                                    : QStringLiteral("Ödeme cari hesaba işlendi.");
    change.answerMessageFirst = true;
    // Queued, the notice keeps its title and tells with the REST client's text that the movement
    // waits here; the account's movements show it through their offline projection.
    change.queuedTitle = change.successTitle;
    // The accounts table, once read, shows the account's new balance: read again, it is the
    // server's, or while the movement waits the offline store's with the movement laid over it.
    change.reload = [this] {
        // An accounts table without rows is left alone, so recording a movement does not trigger
        // its first read; the dashboard is read again either way.
        if (!core().accounts.rows().empty())
            core().loadAccounts();
        core().loadDashboard();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
