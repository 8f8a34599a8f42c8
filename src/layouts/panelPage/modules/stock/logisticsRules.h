#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the route screen ("sevkiyat") and its dialogs, apart from the widgets: the
// status filter, a route card's lines, the detail's texts, which actions a route's exact status
// offers and which results a stop's exact status offers, and the bodies of a new route and of an
// added stop with the checks that come before them.

#include "components/panelComponent/rules/panelCodeLabels.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- List ----

// "Tüm Durumlar" (no status), then the six route statuses in their working order.
std::vector<FormChoice> routeStatusFilterChoices();

// A record's `id` as text, "" when it has none (such a record is shown but offers nothing).
QString routeRecordId(const Json &record);

// The texts of a route's or a job's detail with their head filled: `status` as received, `title`
// "code • <nameKey>" ("-" for each missing) and `chip` the status's label in `statuses`.
template <typename Texts>
Texts routeDetailWithHead(const Json &record, const char *nameKey, const PanelCodeTable &statuses)
{
    Texts texts;
    texts.status = recordMemberText(record, "status");
    texts.title =
        panelValue(jsonMember(record, "code")) + QStringLiteral(" • ") + panelValue(jsonMember(record, nameKey));
    texts.chip = panelCodeLabel(statuses, texts.status);
    return texts;
}

struct RouteCardTexts
{
    QString id;
    QString title;    // "R-12 • Kadıköy Turu"; "<code> • Rota" without a name, "- • …" without a code
    QString schedule; // "04.03.2026 • 34 ABC 123 • Ali Kaya" with "Araç/Sürücü belirtilmedi" for blanks
    QString stops;    // "Durak: 1 / 4 sonuçlandı • Merkez Depo" (whole-number texts only, else 0)
    QString status;   // the route status label
    bool operator==(const RouteCardTexts &) const = default;
};
RouteCardTexts routeCardTexts(const Json &route);

// ---- Detail ----

struct RouteStopLine
{
    QString id;         // "" when missing: such a stop offers no result
    QString sequence;   // "-" when missing
    QString title;      // "Durak" when missing
    QString detail;     // stop type label " • " address ("Adres yok")
    QString status;     // as received, "PENDING" when missing
    QString statusText; // the stop status label
    bool operator==(const RouteStopLine &) const = default;
};

struct RouteDetailTexts
{
    QString status;  // as received, "" when missing
    QString title;   // code " • " name, "-" for each missing
    QString chip;    // the status label; "" when the route has no status
    QString date;    // "Tarih: 04.03.2026"
    QString vehicle; // "Araç: …"
    QString driver;  // "Sürücü: …"
    QString heading; // "Duraklar (3)"
    std::vector<RouteStopLine> stops;
};
RouteDetailTexts routeDetailTexts(const Json &route);

// The detail's actions by key, in the dialog's order: "addStop", "plan", "start", "complete",
// "cancel", "archive"; only for a manager, by the exact status ("in_progress" offers nothing).
QStringList routeDetailActions(const QString &status, bool canManage);

// Stop results are recorded only on a route that is exactly IN_PROGRESS, by a manager, and only
// for a stop the server can be asked about.
bool routeStopMenuShown(const QString &routeStatus, bool canManage, const RouteStopLine &stop);

struct RouteStopResult
{
    QString label;
    QString verb; // "arrive", "complete", "skip", "fail"
    bool operator==(const RouteStopResult &) const = default;
};
// PENDING and ARRIVED offer three results each; any other status (lower case too) none.
std::vector<RouteStopResult> routeStopResults(const QString &stopStatus);

// The number a new stop gets: the shown stops plus 1 (1 when the route has no list).
int routeNextStopNumber(const Json &route);
// "3. Durağı Ekle".
QString routeStopDialogTitle(int sequenceNo);

// ---- Forms ----

// "Teslimat" DELIVERY, "Teslim Alma" PICKUP, "Servis" SERVICE, "Müşteri Ziyareti" CUSTOMER, "Diğer" OTHER.
std::vector<FormChoice> routeStopTypeChoices();
// "Otomatik / Firma Geneli" (none), then each branch by name ("Şube" without one).
std::vector<FormChoice> routeBranchChoices(const std::vector<Json> &branches);
// "Depo seçmeden devam et" (none), then each warehouse by name ("Depo" without one).
std::vector<FormChoice> routeWarehouseChoices(const std::vector<Json> &warehouses);
// "Cari bağlama" (none), then each current account by its display name.
std::vector<FormChoice> routeAccountChoices(JsonRows accounts);

// The days the route date may be picked from: 30 days back to 730 days ahead of `today`.
struct RouteDateRange
{
    QDate first;
    QDate last;
};
RouteDateRange routeDateRange(const QDate &today);

// A local date-time as the server takes a route's date: no zone, milliseconds, and the
// microseconds after them when there are any ("2026-03-04T13:00:00.000").
QString routeDateText(const QDateTime &local, int micros = 0);

struct RouteStopDraft
{
    QString stopType = QStringLiteral("DELIVERY");
    std::optional<QString> accountId;
    QString title;
    QString address;
};

struct RouteDraft
{
    QString code;
    QString name;
    std::optional<QString> branchId;
    std::optional<QString> warehouseId;
    QString vehiclePlate;
    QString driverName;
    QDateTime routeDate; // local
    int routeDateMicros = 0;
    RouteStopDraft firstStop;
};

// "Rota kodu, rota adı ve ilk durak başlığı zorunludur." when one of them is blank.
std::optional<QString> routeDraftProblem(const RouteDraft &draft);
// branchId, warehouseId, code, name, routeDate, vehiclePlate, driverName, metadata and the one
// stop numbered 1; blanks go as null.
Json routeCreateBody(const RouteDraft &draft);

// "Durak başlığı zorunludur." on a blank title.
std::optional<QString> routeStopDraftProblem(const RouteStopDraft &draft);
// sequenceNo, stopType, accountId, title, addressText and an empty metadata.
Json routeStopBody(const RouteStopDraft &draft, int sequenceNo);

} // namespace korvane
