#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// What the warehouse screen decides apart from its widgets: how a card reads its record (status,
// chip, fading, detail line), which menu entries the status and the rights give, and what each
// status change asks before it is sent.

#include "core/json.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace korvane {

// The status as compared: upper-cased, a missing or blank one "ACTIVE" ("passive" is PASSIVE).
QString warehouseCardStatus(const Json &warehouse);

struct WarehouseStatusLook
{
    QString label;      // "Aktif", "Pasif", "Arşivde", else the code itself
    quint32 color = 0;  // ARGB; 0: the theme's secondary text colour
    bool faded = false; // archived cards are drawn at 62 %
    bool operator==(const WarehouseStatusLook &) const = default;
};
WarehouseStatusLook warehouseStatusLook(const QString &status);

// "<kod>  •  <şehir>  •  Depo|Varsayılan Depo", and with the stock right "  •  <n> stok kalemi"
// counting the held balance rows of this warehouse. Only a boolean true `isDefault` counts.
QString warehouseCardDetail(const Json &warehouse, const std::vector<Json> &balances, bool stockRead);

// The identifier the menu acts on; none when the card reads "-" (every entry then does nothing).
std::optional<QString> warehouseCardId(const Json &warehouse);

struct WarehouseMenuEntry
{
    QString label; // "" for the divider
    QString value; // "edit", "sync", "active", "passive", "archive"; "" for the divider
    bool operator==(const WarehouseMenuEntry &) const = default;
};
// In menu order, the divider after the sync entry while the status entries follow.
std::vector<WarehouseMenuEntry> warehouseMenuEntries(const QString &status, bool manage, bool sync);

struct WarehouseStatusQuestion
{
    QString title;
    QString text;
    QString confirmLabel;
    QString newStatus;
    bool operator==(const WarehouseStatusQuestion &) const = default;
};
// The question put before "active", "passive" or "archive" for the named warehouse.
std::optional<WarehouseStatusQuestion> warehouseStatusQuestion(const QString &value, const QString &warehouseName);

// `name`, else `warehouseName`, else "-".
QString warehouseCardName(const Json &warehouse);

} // namespace korvane
