#pragma once

// Reading the development server's books in tests: the entries of a record, their lines as
// "<code> D|C <amount>", what they leave on each account, and whether the books' goods are what
// the valuation says.

#include "devServerStock.h"
#include "core/clock.h"

#include <QDate>

#include <cmath>
#include <map>

namespace korvane::test::devjournals {

using devstock::idWhere;
using devstock::resolveCodes;
using devstock::textOf;

inline double num(const Json &value) { return value.is_number() ? value.get<double>() : textOf(value).toDouble(); }

inline double cents(double amount) { return std::round(amount * 100.0); }

// The entries whose source is the record, oldest first.
inline std::vector<Json> entriesOf(DevFixture &fx, const QString &sourceId)
{
    std::vector<Json> found;
    for (const Json &journal : fx.server.records(fx.companyId, QStringLiteral("accounting/journals")))
        if (textOf(member(journal, "sourceId")) == sourceId)
            found.push_back(journal);
    return found;
}

// An entry's lines as "<code> D|C <amount>", debit or credit by the side that holds the amount.
inline QStringList linesOf(const Json &entry)
{
    QStringList lines;
    for (const Json &line : member(entry, "lines")) {
        const double debit = num(member(line, "debitAmount"));
        lines << QStringLiteral("%1 %2 %3")
                     .arg(textOf(member(line, "accountCode")), debit > 0 ? QStringLiteral("D") : QStringLiteral("C"))
                     .arg(debit > 0 ? debit : num(member(line, "creditAmount")), 0, 'f', 2);
    }
    return lines;
}

// What the entries leave on each account, debit minus credit, in kuruş.
inline std::map<QString, double> netByCode(const std::vector<Json> &entries)
{
    std::map<QString, double> net;
    for (const Json &entry : entries)
        for (const Json &line : member(entry, "lines"))
            net[textOf(member(line, "accountCode"))] +=
                cents(num(member(line, "debitAmount")) - num(member(line, "creditAmount")));
    return net;
}

inline double balanceOf(DevFixture &fx, const QString &accountId)
{
    for (const Json &account : fx.server.records(fx.companyId, QStringLiteral("accounts")))
        if (textOf(member(account, "id")) == accountId)
            return num(member(account, "balance"));
    return 0;
}

// The server dates what it does by the application clock.
inline QString today() { return Clock::instance().now().date().toString(Qt::ISODate); }

// The record the row makes, and the path its action goes to.
struct Made
{
    QString id;
    QString path;
};

inline Made make(DevFixture &fx, const QString &createPath, Json body)
{
    resolveCodes(fx, body);
    const ApiResult created = fx.post(fx.company(createPath), std::move(body));
    if (!created.success())
        qWarning("%s: %s", qPrintable(createPath), created.message().c_str());
    const QString id = textOf(member(created.data(), "id"));
    return {id, fx.company(createPath + u'/' + id)};
}

inline ApiResult act(DevFixture &fx, const Made &made, const QString &verb, Json body)
{
    return fx.post(made.path + u'/' + verb, std::move(body));
}

inline Json cheque(const char *account, const char *type, const char *direction, const char *day)
{
    return Json{{"branchId", nullptr},    {"accountId", account},  {"instrumentType", type},
                {"direction", direction}, {"status", direction},   {"serialNo", "ÇK-7700123"},
                {"documentNo", nullptr},  {"issueDate", day},      {"dueDate", "2025-03-31"},
                {"amount", 5000},         {"currencyCode", "TRY"}, {"currencyRate", 1}};
}

// What `quantity` of a product costs, as the costing screen shows it now.
inline double costOfGoods(DevFixture &fx, const char *code, double quantity)
{
    const QString productId = idWhere(fx, "products", "productCode", code);
    const Json analysis = fx.get(fx.company(QStringLiteral("/accounting/costing/products/") + productId)).data();
    return std::round(num(member(analysis, "unitCost")) * quantity * 100.0) / 100.0;
}

// What the books hold on 153 and what the valuation says the goods in stock are worth, in kuruş.
inline std::pair<double, double> goodsAndValuation(DevFixture &fx)
{
    const Json trial = fx.get(fx.company(QStringLiteral("/accounting/reports/trial-balance"))).data();
    double goods = 0;
    for (const Json &item : member(trial, "items"))
        if (textOf(member(item, "code")) == u"153")
            goods = num(member(item, "balance"));
    const Json valuation = fx.get(fx.company(QStringLiteral("/accounting/costing/inventory-valuation"))).data();
    return {cents(goods), cents(num(member(valuation, "totalInventoryValue")))};
}

} // namespace korvane::test::devjournals
