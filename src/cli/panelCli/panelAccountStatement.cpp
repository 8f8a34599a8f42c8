// An account statement read in full, and completed for the PDF with invoice lines and the
// balance after each movement.
#include "cli/panelCli/panelAccountStatement.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelAccountFinance.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "core/clock.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <set>

namespace korvane {

namespace {

const QString kAccounts = QStringLiteral("accounts");

double numberAt(const Json &map, const char *key) { return panelReadNumber(jsonMember(map, key)).value_or(0.0); }

// Only a stamp that names its zone is taken as it stands; the statement's dates are UTC days.
std::optional<QDateTime> utcInstant(const Json &value)
{
    const QString text = panelValue(value, QString());
    if (text.isEmpty())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC);
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!stamp.isValid())
        return std::nullopt;
    if (!zoned.match(text).hasMatch())
        stamp = QDateTime(stamp.date(), stamp.time(), Qt::UTC);
    return stamp.toUTC();
}

std::optional<long long> wholeNumber(const Json &value)
{
    const std::optional<double> number = panelReadNumber(value);
    if (!number || *number != static_cast<double>(static_cast<long long>(*number)))
        return std::nullopt;
    return static_cast<long long>(*number);
}

// The statement's pages and the movements after its period are read alike: 100 a page, a page
// without a `nextOffset` followed at its offset plus its movements, an empty page the end, and
// no page asked for at or past `ceiling`.
PanelPagedList statementPages(QString path, std::function<QueryMap(long long)> query, long long ceiling)
{
    PanelPagedList list;
    list.path = std::move(path);
    list.query = std::move(query);
    list.offsetCeiling = ceiling;
    list.maxPages = int(ceiling / kStatementPageSize);
    list.emptyPageEnds = true;
    list.advanceByRows = true;
    return list;
}

Json mapItems(const Json &items)
{
    Json copies = Json::array();
    if (items.is_array()) {
        for (const Json &item : items) {
            if (item.is_object())
                copies.push_back(item);
        }
    }
    return copies;
}

} // namespace

double statementMovementDelta(const Json &item)
{
    if (const std::optional<double> delta = panelReadNumber(jsonMember(item, "balanceDelta")))
        return *delta;
    return numberAt(item, "baseDebitAmount") - numberAt(item, "baseCreditAmount");
}

std::vector<QString> statementInvoiceReferences(const Json &items)
{
    std::vector<QString> references;
    std::set<QString> seen;
    if (!items.is_array())
        return references;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString type = toQString(jsonText(jsonMember(item, "referenceType")));
        const Json &reference = jsonMember(item, "referenceId");
        if (!type.startsWith(QLatin1String("INVOICE")) || reference.is_null())
            continue;
        const QString id = toQString(jsonText(reference));
        if (!id.isEmpty() && seen.insert(id).second)
            references.push_back(id);
    }
    return references;
}

std::optional<QDateTime> statementPeriodEnd(const Json &statement)
{
    // What the read sent decides; the server's echo of the period is only a fallback for a
    // statement that was not read through this client.
    const Json &requested = jsonMember(statement, "_requestedPeriod");
    if (requested.is_object())
        return utcInstant(jsonMember(requested, "to"));
    return utcInstant(jsonMember(jsonMember(statement, "period"), "to"));
}

QString statementLaterMovementsFrom(const QDateTime &periodEnd)
{
    return periodEnd.toUTC().addMSecs(1).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void applyStatementRunningBalances(Json &items, double closingBalance, const std::map<QString, Json> &details)
{
    double running = closingBalance;
    for (Json &item : items) {
        const auto detail = details.find(toQString(jsonText(jsonMember(item, "referenceId"))));
        if (detail != details.end())
            item["documentDetail"] = detail->second;
        item["runningBalance"] = running;
        running -= statementMovementDelta(item);
    }
}

QCoro::Task<ApiResult> FinanceFamily::loadFullAccountStatement(QString accountId, std::optional<QDate> from,
                                                               std::optional<QDate> to, QString whatsappPhone)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(accountId))
        co_return panelMissingRecordResult();
    // The server pages a long statement; without paging it would stop at the first hundred.
    PanelPagedList pages = statementPages(
        companyPath(p.currentCompanyId(), {kAccounts, accountId, QStringLiteral("statement")}),
        [from, to, whatsappPhone](long long offset) {
            return accountStatementQuery(from, to, whatsappPhone, int(offset));
        },
        kStatementItemLimit);
    PanelPagedRead read = co_await readPagedList(p, std::move(pages));
    if (read.end == PanelPagedRead::End::Abandoned)
        co_return errorResult("CANCELLED", "Ekstre okuması yarıda kaldı.", 0);
    if (read.end == PanelPagedRead::End::FirstPageFailed)
        co_return read.failure;
    // A first answer without a statement map comes back as it was, for the screen to refuse.
    if (!read.firstAnswer.data().is_object())
        co_return read.firstAnswer;

    Json statement = read.firstAnswer.data();
    Json requested = Json::object();
    if (from && from->isValid())
        requested["from"] = toStd(accountStatementStart(*from));
    if (to && to->isValid())
        requested["to"] = toStd(accountStatementEnd(*to));
    statement["_requestedPeriod"] = std::move(requested);

    Json items = mapItems(Json(std::move(read.rows)));
    const Json &pagination = jsonMember(read.lastPage, "pagination");
    bool cut = read.end == PanelPagedRead::End::Cut || read.capped;
    // Without paging information a full first page may hide more movements.
    if (!pagination.is_object() && items.size() >= std::size_t(kStatementPageSize))
        cut = true;
    const std::optional<long long> total = wholeNumber(jsonMember(pagination, "total"));
    const bool shortOfTotal = total && *total > static_cast<long long>(items.size());
    // Pages that stopped moving on leave open whether the period has more; a total the
    // movements read reach settles it.
    const bool unconfirmed = read.end == PanelPagedRead::End::Stalled && !total;
    statement["items"] = std::move(items);
    if (cut || shortOfTotal)
        statement["_itemsCut"] = true;
    else if (unconfirmed)
        statement["_itemsUnconfirmed"] = true;

    Json answer = Json::object();
    answer["success"] = true;
    answer["data"] = std::move(statement);
    co_return ApiResult(std::move(answer));
}

QCoro::Task<Json> FinanceFamily::enrichStatementForPdf(Json statement)
{
    WorkspaceCore &p = core();
    ApiController &client = api();
    const QString companyId = p.currentCompanyId();
    Json enriched = statement;
    Json items = mapItems(jsonMember(statement, "items"));

    // Invoice details, six at a time: a batch is sent together and awaited whole.
    std::map<QString, Json> details;
    const std::vector<QString> references = statementInvoiceReferences(items);
    for (std::size_t start = 0; start < references.size(); start += kStatementInvoiceBatch) {
        const std::size_t end = std::min(references.size(), start + kStatementInvoiceBatch);
        std::vector<QCoro::Task<ApiResult>> reads;
        for (std::size_t i = start; i < end; ++i)
            reads.push_back(client.get(companyPath(companyId, {QStringLiteral("invoices"), references[i]})));
        for (std::size_t i = start; i < end; ++i) {
            const ApiResult answer = co_await reads[i - start];
            if (answer.success() && answer.data().is_object() && !answer.data().empty())
                details[references[i]] = answer.data();
        }
    }

    double closing = panelReadNumber(jsonMember(statement, "balance")).value_or(0.0);
    // A statement built from this computer's cache has no confirmed balance to walk back from.
    bool unconfirmed = statementFlag(statement, "_offlineLocalStatement");
    const std::optional<QDateTime> periodEnd = statementPeriodEnd(statement);
    if (periodEnd && *periodEnd < Clock::instance().nowUtc()) {
        const QString movementsPath =
            companyPath(companyId, {kAccounts, toQString(jsonText(jsonMember(statement, "accountId"))),
                                    QStringLiteral("movements")});
        const QString after = statementLaterMovementsFrom(*periodEnd);
        PanelPagedList pages = statementPages(
            movementsPath,
            [after](long long offset) {
                return QueryMap{{QStringLiteral("from"), after},
                                {QStringLiteral("limit"), QString::number(kStatementPageSize)},
                                {QStringLiteral("offset"), QString::number(offset)}};
            },
            kStatementLaterMovementsLimit);
        const PanelPagedRead later = co_await readPagedList(p, std::move(pages));
        // Each movement read once is taken off, also when the reading stopped early; the cache
        // may lack movements the server has since recorded.
        for (const Json &movement : later.rows)
            closing -= statementMovementDelta(movement);
        if (!later.whole() || later.fromCache)
            unconfirmed = true;
    }

    applyStatementRunningBalances(items, closing, details);
    enriched["items"] = std::move(items);
    if (unconfirmed)
        enriched["_runningBalanceUnconfirmed"] = true;
    co_return enriched;
}

QCoro::Task<ApiResult> FinanceFamily::loadAccountStatementView(QString accountId, std::optional<QDate> from,
                                                               std::optional<QDate> to, QString whatsappPhone,
                                                               QString movementType)
{
    WorkspaceCore &p = core();
    const QPointer<WorkspaceCore> self(&p);
    if (!api().isOffline.get()) {
        ApiResult read = co_await loadFullAccountStatement(accountId, from, to, std::move(whatsappPhone));
        if (!self)
            co_return read;
        // A statement kept from an earlier read holds none of what waits here.
        if (read.success() && read.data().is_object() && !read.offline())
            co_return read;
        if (!read.success() && !api().isOffline.get() && !ApiController::isTransientError(read))
            co_return read;
    }
    ApiResult held = co_await loadOfflineAccountFinance(std::move(accountId), std::move(movementType));
    if (held.success())
        held.set("offlineView", true);
    co_return held;
}

} // namespace korvane
