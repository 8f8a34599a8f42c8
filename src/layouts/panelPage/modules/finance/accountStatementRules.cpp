/*
 * Turns a statement held as Json into what the statement tab shows, and builds such a statement
 * locally from known movements. The text, the summary and the counted warnings take their
 * movements from accountStatementItems, so their counts agree. accountLocalStatement writes the
 * keys those readers look up, which lets a local statement follow the same path as the server's.
 * Nothing is kept between calls; the present day and time are handed in by the caller.
 */
#include "layouts/panelPage/modules/finance/accountStatementRules.h"

#include "cli/panelCli/panelAccountFinance.h"
#include "cli/panelCli/panelAccountStatement.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

namespace korvane {

namespace {

// An amount that cannot be read as a number counts as 0.0, so one bad field does not stop the
// statement.
double amountAt(const Json &map, const char *key) { return panelReadNumber(jsonMember(map, key)).value_or(0.0); }

// Gives a reference, not a copy, so both maps must outlive the result. Only null moves on to the
// second map: a balance of 0 in the first one wins over 250 in the second.
const Json &firstPresent(const Json &first, const Json &second, const char *key)
{
    const Json &value = jsonMember(first, key);
    return value.is_null() ? jsonMember(second, key) : value;
}

// Movements without a readable date stay in: a pending row may carry none yet.
bool withinPeriod(const Json &item, const std::optional<QDateTime> &start, const std::optional<QDateTime> &end)
{
    const Json &date = jsonMember(item, "movementDate").is_null() ? jsonMember(item, "createdAt")
                                                                  : jsonMember(item, "movementDate");
    const std::optional<QDateTime> at = panelReadDateTime(date);
    if (!at)
        return true;
    // Both ends are inclusive, and an end that is not set leaves its side open.
    return (!start || *at >= *start) && (!end || *at <= *end);
}

} // namespace

QString accountStatementPeriodLabel(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    // One end alone is no period here: from without to gives the general text.
    if (!from || !to)
        return QStringLiteral("Tüm erişilebilir hareketler");
    return from->toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
           + to->toString(QStringLiteral("dd.MM.yyyy"));
}

AccountStatementPeriodBounds accountStatementPeriodBounds(const QDate &today)
{
    // For any day of 2025 this gives 01.01.2020 to 31.12.2026.
    return {QDate(today.year() - 5, 1, 1), QDate(today.year() + 1, 12, 31)};
}

std::vector<Json> accountStatementItems(const Json &statement)
{
    std::vector<Json> items;
    const Json &list = jsonMember(statement, "items");
    if (!list.is_array())
        return items;
    for (const Json &item : list) {
        // Elements that are not objects are dropped, since the readers look up members by key.
        if (item.is_object())
            items.push_back(item);
    }
    return items;
}

QString accountStatementCurrency(const Json &statement)
{
    return panelValue(jsonMember(statement, "currencyCode"), QStringLiteral("TRY"));
}

QString accountStatementText(const Json &statement, const QString &accountName)
{
    if (!statement.is_object() || statement.empty())
        return QString();
    const QString currency = accountStatementCurrency(statement);
    QStringList lines;
    lines.append(QStringLiteral("Korvane Cari Ekstre - ")
                 + panelMapValue(statement, {QStringLiteral("accountName")}, accountName));
    const std::vector<Json> items = accountStatementItems(statement);
    // The list is newest first, so it is walked backwards to print the oldest movement first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Json &item = *it;
        const Json &date = jsonMember(item, "movementDate").is_null() ? jsonMember(item, "createdAt")
                                                                      : jsonMember(item, "movementDate");
        const QString type =
            panelAccountMovementText(Json(toStd(panelUpper(panelValue(jsonMember(item, "movementType"), QString())))));
        // The sign comes from which side is filled: a debit of 150 prints with +, while a debit of
        // 0 with a credit of 80 prints the 80 with -.
        const double debit = amountAt(item, "baseDebitAmount");
        const QString amount =
            debit > 0 ? QStringLiteral("+") + panelMoney(Json(debit), currency)
                      : QStringLiteral("-") + panelMoney(Json(amountAt(item, "baseCreditAmount")), currency);
        lines.append(panelDateOnly(date) + QStringLiteral(" | ") + type + QStringLiteral(" | ") + amount);
    }
    lines.append(QStringLiteral("Güncel Bakiye: ") + panelMoney(jsonMember(statement, "balance"), currency));
    return lines.join(QLatin1Char('\n'));
}

QString accountStatementSummary(const Json &statement)
{
    return QStringLiteral("%1 hareket • Güncel bakiye %2")
        .arg(accountStatementItems(statement).size())
        .arg(panelMoney(jsonMember(statement, "balance"), accountStatementCurrency(statement)));
}

QStringList accountStatementWarnings(const Json &statement)
{
    // The checks are independent, so several warnings can stand together, in this order.
    QStringList warnings;
    if (statementFlag(statement, "_itemsCut"))
        warnings.append(QStringLiteral("Ekstre dönemin tüm hareketlerini içermiyor: yalnız %1 hareket alınabildi.")
                            .arg(accountStatementItems(statement).size()));
    if (statementFlag(statement, "_itemsUnconfirmed"))
        warnings.append(QStringLiteral("Sunucu ekstrenin sonraki sayfasını vermedi: %1 hareket gösteriliyor; dönemde "
                                       "başka hareket olup olmadığı doğrulanamadı.")
                            .arg(accountStatementItems(statement).size()));
    if (statementFlag(statement, "_offlineLocalStatement"))
        warnings.append(QStringLiteral("Sunucuya ulaşılamadı: ekstre bu bilgisayardaki kayıtlardan hazırlandı, "
                                       "bakiye ve hareketler güncel olmayabilir."));
    return warnings;
}

Json accountLocalStatement(const Json &account, const Json &balance, const std::vector<Json> &items,
                           const std::optional<QDate> &from, const std::optional<QDate> &to, const QDateTime &now)
{
    // The same stamps as the server read, so the period means the same days either way.
    const std::optional<QString> start = from ? std::optional<QString>(accountStatementStart(*from)) : std::nullopt;
    const std::optional<QString> end = to ? std::optional<QString>(accountStatementEnd(*to)) : std::nullopt;
    // The stamps are read back through panelReadDateTime, the reader withinPeriod uses for the
    // movements, so both sides compare as the same kind of value.
    const std::optional<QDateTime> startAt = start ? panelReadDateTime(Json(toStd(*start))) : std::nullopt;
    const std::optional<QDateTime> endAt = end ? panelReadDateTime(Json(toStd(*end))) : std::nullopt;

    Json kept = Json::array();
    for (const Json &item : items) {
        if (withinPeriod(item, startAt, endAt))
            kept.push_back(item);
    }
    const Json &balanceValue = firstPresent(balance, account, "balance");

    Json statement = Json::object();
    statement["accountId"] = toStd(panelValue(jsonMember(account, "id"), QString()));
    statement["accountName"] = toStd(panelMapValue(account, {QStringLiteral("accountName"), QStringLiteral("name")}));
    statement["accountCode"] = toStd(panelMapValue(account, {QStringLiteral("accountCode"), QStringLiteral("code")}));
    statement["currencyCode"] = toStd(panelValue(jsonMember(balance, "currencyCode"), QStringLiteral("TRY")));
    // A balance that is null in both maps becomes 0, so the text and the summary have a value to
    // print.
    statement["balance"] = balanceValue.is_null() ? Json(0) : balanceValue;
    statement["balanceSide"] = firstPresent(balance, account, "balanceSide");
    statement["items"] = std::move(kept);
    Json period = Json::object();
    period["from"] = start ? Json(toStd(*start)) : Json();
    // Without an end the period closes at now. The Z in the format is plain text, so the time must
    // be turned to UTC first: 15:00 at +03:00 is written as 12:00 with Z.
    period["to"] = toStd(end ? *end : now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    statement["period"] = std::move(period);
    statement["_offlineLocalStatement"] = true;
    // Holds just the ends that were asked for, unlike period above, where a missing start is null
    // and a missing end is the present moment.
    Json requested = Json::object();
    if (start)
        requested["from"] = toStd(*start);
    if (end)
        requested["to"] = toStd(*end);
    statement["_requestedPeriod"] = std::move(requested);
    return statement;
}

} // namespace korvane
