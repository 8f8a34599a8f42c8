#pragma once

// Reading the development server's stock in tests: seed records by their codes, and what one
// product holds in one warehouse.

#include "devServerFixture.h"

#include <functional>

namespace korvane::test::devstock {

// Stock changes by "<warehouse code>/<product code>", as the tests' tables list them.
using StockChanges = QList<QPair<QString, double>>;

inline QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

inline QString idWhere(DevFixture &fx, const char *collection, const char *field, const char *value)
{
    for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
        if (jsonText(member(row, field)) == value)
            return textOf(member(row, "id"));
    qFatal("no %s with %s %s in the seed", collection, field, value);
    return {};
}

// The stock balance row of one product in one warehouse, as the server holds it; null when none.
inline Json balanceRow(DevFixture &fx, const QString &warehouseId, const QString &productId)
{
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("stock/balances")))
        if (textOf(member(row, "warehouseId")) == warehouseId && textOf(member(row, "productId")) == productId)
            return row;
    return nullptr;
}

inline double quantityIn(DevFixture &fx, const QString &warehouseId, const QString &productId)
{
    const Json row = balanceRow(fx, warehouseId, productId);
    const Json &quantity = member(row, "quantity");
    return quantity.is_number() ? quantity.get<double>() : 0.0;
}

// Every text "$code" inside `value` becomes the id of the seed's warehouse, product or account
// with that code.
inline void resolveCodes(DevFixture &fx, Json &value)
{
    if (value.is_string() && value.get<std::string>().rfind('$', 0) == 0) {
        const std::string code = value.get<std::string>().substr(1);
        for (const auto &[collection, key] : {std::pair{"warehouses", "code"}, std::pair{"products", "productCode"},
                                              std::pair{"accounts", "accountCode"}})
            for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
                if (jsonText(member(row, key)) == code)
                    value = member(row, "id");
    }
    if (value.is_structured())
        for (auto &[key, inner] : value.items())
            resolveCodes(fx, inner);
}

// What "<warehouse code>/<product code>" holds now.
inline double quantityOfPair(DevFixture &fx, const QString &pair)
{
    Json warehouse = "$" + pair.section(u'/', 0, 0).toStdString();
    Json product = "$" + pair.section(u'/', 1).toStdString();
    resolveCodes(fx, warehouse);
    resolveCodes(fx, product);
    return quantityIn(fx, textOf(warehouse), textOf(product));
}

} // namespace korvane::test::devstock

Q_DECLARE_METATYPE(korvane::test::devstock::StockChanges)
