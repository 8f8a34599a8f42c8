#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the field-service screen ("saha") and its dialogs, apart from the widgets: the
// status and priority filters, a job card's lines, the detail's texts, which actions a job's exact
// status offers, when tasks and parts can be acted on, the bodies of a new job and of a planned
// start, and the part dialog's availability line and the check of a requested quantity.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- List ----

// "Tüm Durumlar" (no status), then the nine job statuses in their working order.
std::vector<FormChoice> fieldServiceStatusChoices();
// "Tüm Öncelikler" (no priority), then LOW, NORMAL, HIGH, URGENT.
std::vector<FormChoice> fieldServicePriorityFilterChoices();
// The four priorities without an empty entry, for the new job.
std::vector<FormChoice> fieldServicePriorityChoices();

struct FieldServiceCardTexts
{
    QString id;       // "" when missing: such a job opens no detail
    QString title;    // "FS-1 • Klima bakımı"; "- • Servis" without either
    QString customer; // "Doğu Gıda • Yüksek"; "Cari • …" without an account name
    QString schedule; // "Plan: 04.03.2026 13:00" or "Henüz planlama tarihi yok"
    QString status;   // the job status label
    bool operator==(const FieldServiceCardTexts &) const = default;
};
FieldServiceCardTexts fieldServiceCardTexts(const Json &job);

// ---- Detail ----

struct FieldServiceTaskLine
{
    QString id;        // "" when missing: such a task offers no result
    QString title;     // "Görev" when missing
    QString subtitle;  // "Zorunlu • Bekliyor"; only the boolean true counts as required
    QString status;    // as received, "PENDING" when missing
    bool done = false; // exactly DONE
    bool operator==(const FieldServiceTaskLine &) const = default;
};

struct FieldServicePartLine
{
    QString id;            // "" when missing: such a part cannot be reversed
    QString title;         // "Parça" when missing
    QString subtitle;      // "2 • Stoktan Kullanıldı" / "… • Geri Alındı"
    bool reversed = false; // status exactly REVERSED
    bool operator==(const FieldServicePartLine &) const = default;
};

struct FieldServiceDetailTexts
{
    QString status;      // as received, "" when missing
    QString title;       // code " • " title, "-" for each missing
    QString chip;        // the status label ("" without a status)
    QStringList facts;   // "Cari: …", "Öncelik: …" and, when planned, "Plan: …"
    QString address;     // "Adres: …" or "" when blank or "-"
    QString description; // "Açıklama: …" or ""
    std::vector<FieldServiceTaskLine> tasks;
    std::vector<FieldServicePartLine> parts;
};
FieldServiceDetailTexts fieldServiceDetailTexts(const Json &job);

// The detail's actions by key, in the dialog's order: "schedule", "dispatch", "arrive", "start",
// "pause", "complete", "resume", "cancel", "archive"; only for a manager, by the exact status.
QStringList fieldServiceDetailActions(const QString &status, bool canManage);
// "Parça Kullan": a manager, a job exactly IN_PROGRESS or PAUSED.
bool fieldServicePartUseShown(const QString &jobStatus, bool canManage);
// A task result: a manager, a job exactly ARRIVED, IN_PROGRESS or PAUSED, a task exactly PENDING
// that the server can be asked about.
bool fieldServiceTaskMenuShown(const QString &jobStatus, bool canManage, const FieldServiceTaskLine &task);
// "Geri Al": a manager, a part not REVERSED with an id, whatever the job's status.
bool fieldServicePartReversible(bool canManage, const FieldServicePartLine &part);

struct FieldServiceTaskResult
{
    QString label;
    QString status;
    bool operator==(const FieldServiceTaskResult &) const = default;
};
// "Tamamlandı" DONE, "Atlandı" SKIPPED, "Başarısız" FAILED.
std::vector<FieldServiceTaskResult> fieldServiceTaskResults();

// ---- Forms ----

struct FieldServiceDraft
{
    QString code;
    QString title;
    std::optional<QString> accountId;
    std::optional<QString> branchId;
    std::optional<QString> warehouseId;
    QString priority = QStringLiteral("NORMAL");
    QString address;
    QString description;
    QString firstTask;
};

// "Servis kodu, başlık ve müşteri/cari seçimi zorunludur." when one of them is missing.
std::optional<QString> fieldServiceDraftProblem(const FieldServiceDraft &draft);
// branchId, accountId, defaultWarehouseId, assignedUserId, code, title, priority, addressText,
// description, metadata, tasks; blanks go as null, a blank first task as an empty list.
Json fieldServiceCreateBody(const FieldServiceDraft &draft);

// "Otomatik / Firma Geneli" / "Depo seçme" (none) then each record; accounts without an empty entry.
std::vector<FormChoice> fieldServiceBranchChoices(const std::vector<Json> &branches);
std::vector<FormChoice> fieldServiceWarehouseChoices(const std::vector<Json> &warehouses);
std::vector<FormChoice> fieldServiceAccountChoices(JsonRows accounts);
// The part dialog's lists: warehouses without an empty entry ("Depo" without a name), and the
// STOCK products (`productType`, else `type`, else STOCK, in capitals) by name ("Ürün").
std::vector<FormChoice> fieldServicePartWarehouseChoices(const std::vector<Json> &warehouses);
std::vector<FormChoice> fieldServicePartProductChoices(const std::vector<Json> &products);

// The planned start as the server takes it: local, no zone, with milliseconds and the
// microseconds after them when there are any ("2026-03-04T13:00:00.000").
QString fieldServiceStartText(const QDateTime &local, int micros = 0);
Json fieldServiceScheduleBody(const QDateTime &local, int micros = 0);
// The day and the time picked, at 0 seconds.
QDateTime fieldServicePickedStart(const QDate &day, const QTime &time);

// ---- Part use ----

// The availability of `productId` in `warehouseId` from balance rows: the first row of that
// warehouse (rows of another one are skipped; a row without a warehouse counts as the chosen
// one's) naming the product; 0 without one.
double fieldServiceAvailable(const std::vector<Json> &rows, const QString &warehouseId, const QString &productId);

// Where the part dialog's stock check stands.
enum class PartCheckState { NoChoice, Checking, Known, Failed };
// "Ürün seçince kullanılabilir stok gösterilir.", "Kullanılabilir stok kontrol ediliyor...",
// "Kullanılabilir: 5", "Kullanılabilir stok kontrol edilemedi."
QString fieldServiceAvailabilityText(PartCheckState state, double available);

struct PartUseDecision
{
    enum class Outcome { Missing, Short, Send };
    Outcome outcome = Outcome::Missing;
    QString title;
    QString message;
    double quantity = 0;
};
// The typed quantity (every "," as "."; unreadable: 0) against the known availability (within
// 1e-6). A missing warehouse or product, or a quantity not above 0, is "Eksik Bilgi".
PartUseDecision fieldServicePartDecision(const std::optional<QString> &warehouseId,
                                         const std::optional<QString> &productId, const QString &typedQuantity,
                                         double available);
// {warehouseId, productId, quantity, unitCost: null, note: null}.
Json fieldServicePartBody(const QString &warehouseId, const QString &productId, double quantity);

} // namespace korvane
