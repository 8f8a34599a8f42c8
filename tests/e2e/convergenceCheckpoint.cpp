// The offline checkpoints of a convergence run: with the server stopped, every screen that shows a
// figure is read as it reads it, and each figure must be the server's plus what was accepted
// here and has not reached it: the accounts and products lists, each row's balance in the
// accounts table, the finance dialog and the statement of every account, and every pair of
// warehouse and product the run touched, in the stock screen's list and in its warehouse's dialog.
#include "convergenceRun.h"

#include "cli/panelCli/panelDevServerSupport.h"

#include <set>

namespace korvane::test {

void ConvergenceRun::offlineCheckpoint()
{
    settle(); // nothing is delivered between the server's figures and the screens' being read
    fx.server.stopListening();
    log(QStringLiteral("offline checkpoint (server stops)"));
    ++figures.checkpoints;
    // The lists as the screens read them now: every accepted record with its accepted edits.
    reloadLists();
    checkOfflineRecords();
    // Figures: the server's plus what was accepted here and has not reached it, in the order it
    // waits: a count waiting sets the pair to what it counted.
    std::map<QString, double> pendingBalance;
    std::map<std::pair<QString, QString>, double> pendingStock;
    std::map<std::pair<QString, QString>, double> pendingCount;
    for (const Effect &effect : m_effects) {
        if (!effect.expected || serverEffectCount(effect) > 0)
            continue;
        if (!effect.accountCode.isEmpty())
            pendingBalance[effect.accountCode] += effect.balanceDelta;
        for (const StockDelta &delta : effect.stock) {
            const std::pair<QString, QString> pair{delta.warehouseId, productCodeOf(delta.productId)};
            if (delta.counted) {
                pendingCount[pair] = delta.change;
                pendingStock[pair] = 0;
            } else {
                pendingStock[pair] += delta.change;
            }
        }
    }
    checkOfflineBalances(pendingBalance);
    checkOfflineStock(pendingStock, pendingCount);
}

void ConvergenceRun::checkOfflineRecords()
{
    for (const bool account : {true, false}) {
        const ObservableList<Json> &list = account ? panel->core().accounts : panel->core().products;
        for (const auto &[code, record] : account ? m_accounts : m_products) {
            if (!record.expected)
                continue;
            const QString id = listId(list, account ? "accountCode" : "productCode", code);
            const auto shown = WorkspaceCore::_findLocalEntity(list, id);
            if (id.isEmpty() || !shown) {
                noteFault(QStringLiteral("offline-list"),
                          QStringLiteral("%1 is missing from the offline list").arg(code));
                continue;
            }
            for (const auto &[field, value] : record.fields)
                if (jsonText(jsonMember(*shown, field)) != value)
                    noteFault(QStringLiteral("offline-list"),
                              QStringLiteral("%1.%2 shows \"%3\", the last accepted edit \"%4\"")
                                  .arg(code, QString::fromStdString(field), convergenceText(jsonMember(*shown, field)),
                                       QString::fromStdString(value)));
        }
    }
}

void ConvergenceRun::checkOfflineBalances(const std::map<QString, double> &pendingBalance)
{
    // The accounts whose figures the run moved: their statements are read as well.
    std::set<QString> touched;
    for (const Effect &effect : m_effects)
        if (effect.expected && !effect.accountCode.isEmpty())
            touched.insert(effect.accountCode);
    for (const auto &[code, record] : m_accounts) {
        if (!record.expected)
            continue;
        const QString id = listId(panel->core().accounts, "accountCode", code);
        const std::optional<Json> row = WorkspaceCore::_findLocalEntity(panel->core().accounts, id);
        if (id.isEmpty() || !row)
            continue; // a list that lost it is reported with the records
        const auto waiting = pendingBalance.find(code);
        const double pending = waiting == pendingBalance.end() ? 0.0 : waiting->second;
        const double expected = serverBalance(code) + pending;
        const auto judge = [&](const char *kind, double shown) {
            if (!convergenceNear(shown, expected))
                noteFault(QString::fromLatin1(kind),
                          QStringLiteral("%1 shows %2, server %3 + waiting %4")
                              .arg(code, convergenceFigure(shown), convergenceFigure(serverBalance(code)),
                                   convergenceFigure(pending)));
        };
        judge("offline-table-balance", convergenceNumber(jsonMember(*row, "balance")));
        judge("offline-balance", shownBalance(id));
        if (touched.count(code))
            judge("offline-statement", statementViewBalance(*panel, *row));
    }
}

void ConvergenceRun::checkOfflineStock(const std::map<std::pair<QString, QString>, double> &pendingStock,
                                       const std::map<std::pair<QString, QString>, double> &pendingCount)
{
    // Every seed pair, and every pair a change of the run moved (products it created included).
    std::set<std::pair<QString, QString>> pairs;
    for (const QString &warehouse : m_warehouseIds)
        for (const QString &product : m_productIds)
            pairs.emplace(warehouse, productCodeOf(product));
    for (const Effect &effect : m_effects)
        if (effect.expected)
            for (const StockDelta &delta : effect.stock)
                pairs.emplace(delta.warehouseId, productCodeOf(delta.productId));
    awaitTask(panel->core().loadStockBalances());
    std::map<QString, std::vector<Json>> warehouseRows;
    for (const QString &warehouse : m_warehouseIds)
        warehouseRows[warehouse] = awaitTask(panel->core().getWarehouseStockBalances(warehouse)).rows;
    for (const auto &[warehouse, code] : pairs) {
        const auto counted = pendingCount.find({warehouse, code});
        const auto waiting = pendingStock.find({warehouse, code});
        const double server = serverQuantityOf(warehouse, code);
        const double pending = waiting == pendingStock.end() ? 0.0 : waiting->second;
        const double expected = (counted != pendingCount.end() ? counted->second : server) + pending;
        const auto judge = [&](const char *kind, double shown) {
            if (!convergenceNear(shown, expected))
                noteFault(QString::fromLatin1(kind),
                          QStringLiteral("%1/%2 shows %3, server %4 + waiting %5%6")
                              .arg(warehouse.left(8), code, convergenceFigure(shown), convergenceFigure(server),
                                   convergenceFigure(pending),
                                   counted != pendingCount.end() ? QStringLiteral(" after a waiting count of %1")
                                                                       .arg(convergenceFigure(counted->second))
                                                                 : QString()));
        };
        judge("offline-stock", quantityIn(panel->core().stockBalances.get(), warehouse, code));
        judge("offline-warehouse-stock", quantityIn(warehouseRows[warehouse], warehouse, code));
    }
}

} // namespace korvane::test
