#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the production screen ("isemri") and its work-order detail, apart from the
// widgets: the work-order table's columns and status filter, what opening a row remembers, the
// texts of a work order's detail and which buttons its exact status offers, and the lines of a
// shift card.

#include "components/panelComponent/rules/smartTableModel.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Work-order table ----

// "code", "title", "product", "warehouse", "planned", "completed", "priority", "status"; the
// warehouse, priority and status take quick filters.
std::vector<SmartTableColumn> workOrderColumns();

// "Tüm Durumlar" (no status) and the seven statuses in their working order, by label.
std::vector<FormChoice> workOrderStatusFilterChoices();

// The work order as the screens show it: a new one names its warehouse, output product and
// materials by id alone; their code and name come from `warehouses` and `products`. What the
// record itself holds stays.
Json workOrderWithChosenLabels(Json workOrder, const std::vector<Json> &warehouses, const std::vector<Json> &products);

// The work order's `id` as text, "" when it has none.
QString workOrderId(const Json &workOrder);

// What opening a row leaves among the recent records: module "isemri", type "İş Emri", the code
// (else "İş Emri") and the title (else "").
Json workOrderEntityRef(const Json &workOrder);

// ---- Detail ----

struct WorkOrderMaterialLine
{
    QString name;   // code and name, "Malzeme" when both are empty
    QString amount; // "Plan: 5 Adet • Tüketilen: 2"
    bool operator==(const WorkOrderMaterialLine &) const = default;
};

struct WorkOrderOperationLine
{
    QString id; // "" when missing: such a step offers nothing
    QString sequence;
    QString name;
    QString status;      // as received, "PENDING" when missing
    QString statusText;  // the shared status label ("Bekliyor")
    QStringList actions; // "start", "complete"
    bool operator==(const WorkOrderOperationLine &) const = default;
};

struct WorkOrderDetailTexts
{
    QString title; // "WO-1 • Başlık"
    QString status;
    QString priority;
    QString planned;   // "Plan: 10 Adet"
    QString completed; // "Tamamlanan: 4"
    QString scrap;     // "Fire: 0"
    std::vector<WorkOrderMaterialLine> materials;
    std::vector<WorkOrderOperationLine> operations;
};
// An empty map (a failed read) gives "- • İş Emri", an empty status and no lines.
WorkOrderDetailTexts workOrderDetailTexts(const Json &workOrder, bool canManage);

// The buttons of the work order's status, compared exactly as received: "start" (DRAFT, PLANNED),
// "resume" (PAUSED; it sends the transition "start"), "pause" (IN_PROGRESS) and "post" (both of
// these). Nothing without the manage right; "Kapat" is always there.
QStringList workOrderDetailActions(const QString &status, bool canManage);

// An operation's step buttons: only while the work order is exactly IN_PROGRESS or PAUSED and
// with the manage right; "start" from PENDING, "complete" from PENDING or IN_PROGRESS.
QStringList workOrderOperationActions(const QString &workOrderStatus, const QString &operationStatus, bool canManage);

// ---- Shift card ----

struct ShiftCardTexts
{
    QString title; // "GND • Gündüz"
    QString hours; // "08:00 — 18:00", then " • Geceyi aşar"
    QString status;
    bool operator==(const ShiftCardTexts &) const = default;
};
ShiftCardTexts shiftCardTexts(const Json &shift);

} // namespace korvane
