#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the stock screen decides apart from its widgets: which tabs and actions the user's rights
// give, what a product row offers and remembers, how a balance and a movement card read, and
// what the balance card's entry and exit choices preset.

#include "components/panelComponent/rules/smartTableModel.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/stock/stockMovementRules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// The rights the stock screen asks about, read once per build.
struct StockRights
{
    bool productRead = false;
    bool productCreate = false;
    bool productUpdate = false;
    bool stockRead = false;
    bool stockManage = false;
    bool transferManage = false;
    bool bomRead = false;
    bool bomManage = false;
};
StockRights stockRights(const std::function<bool(const QString &)> &has);

// ---- Tabs and actions ----

// "products", "recipes", "balances", "movements": the tabs the rights show, in their order.
QStringList stockTabs(const StockRights &rights);
// "Ürünler", "Reçeteler", "Stok Bakiye", "Hareketler".
QString stockTabLabel(const QString &tab);
// The tab's body shows only while its rights hold (a remembered tab the user lost shows nothing).
bool stockTabBodyShown(const QString &tab, const StockRights &rights);

struct StockHeaderActions
{
    bool transfer = false; // "Depo Transferi"
    bool movement = false; // "Stok Hareketi"
    bool operator==(const StockHeaderActions &) const = default;
};
StockHeaderActions stockHeaderActions(const StockRights &rights);

// "Önce Kartları Oluşturun" while there is no product or no warehouse (any type and status).
std::optional<FormWarning> stockMovementNotReady(const std::vector<Json> &products,
                                                 const std::vector<Json> &warehouses);

// ---- Products ----

inline const QString kStockProductEdit = QStringLiteral("Düzenle");
inline const QString kStockProductRecipe = QStringLiteral("Ürün Reçetesi");
// The row actions the rights give, in menu order.
QStringList stockProductRowActions(const StockRights &rights);
// The product table's columns: name, code, type, barcode, unit, price, status.
std::vector<SmartTableColumn> stockProductColumns();
// What opening a row remembers: module "stok", type "Ürün", the name and the code.
Json stockProductEntityRef(const Json &row);

// ---- Balances ----

struct StockBalanceCardTexts
{
    QString title;  // product name
    QString detail; // "<depo>  •  Kullanılabilir: <n> <birim>"
    QString onHand; // "<n> <birim>"
    bool operator==(const StockBalanceCardTexts &) const = default;
};
StockBalanceCardTexts stockBalanceCardTexts(const Json &row);

// The balance card's menu: "Stoğa Giriş Yap" ("in", PURCHASE) and "Stoktan Çıkış Yap" ("out",
// SALE). None for a row without its product or warehouse id: nothing is opened.
std::optional<StockMovementPresets> stockBalancePresets(const Json &row, const QString &choice);

// ---- Movements ----

// The label of a movement type; a code outside the table as it stands, a missing one "-".
QString movementTypeText(const QString &code);

struct StockMovementCardTexts
{
    bool entry = true; // green south-west arrow; else amber north-east
    QString title;     // "<ürün> • <tür>"
    QString detail;    // "<depo>  •  <tarih>[  •  Birim Maliyet: <n>]"
    QString note;      // "" when there is none
    QString quantity;  // signed as stored
    bool operator==(const StockMovementCardTexts &) const = default;
};
// The direction follows the quantity shown (`quantityDelta`, else `quantity`): a row that
// brings only a negative `quantity` is an exit, never a green entry.
StockMovementCardTexts stockMovementCardTexts(const Json &row);

} // namespace korvane
