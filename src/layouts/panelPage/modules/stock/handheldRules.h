#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the handheld screen ("barkod") and its dialogs, apart from the widgets: the
// session and device cards, the lookup result, the session detail with what its exact status
// offers, when a typed scan may leave, the completion's question and button (both by
// handheldIsCount, the rule that also adds the posting key), the two creation bodies and their
// checks, and the dropdowns' choices.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Lists ----

struct HandheldSessionCardTexts
{
    QString id;       // "" when missing: such a session opens no detail
    QString title;    // "SAY-1 • Stok Sayımı"; "- • -" without either
    QString subtitle; // "Merkez Depo • El Terminali 1 • 3 tarama"; "Depo • Cihazsız • 0 tarama"
    QString status;   // the status label
    bool operator==(const HandheldSessionCardTexts &) const = default;
};
HandheldSessionCardTexts handheldSessionCardTexts(const Json &session);

struct HandheldDeviceCardTexts
{
    QString title;    // "HT-1 • El Terminali 1"; "-" for each missing
    QString subtitle; // "Varsayılan depo: Merkez Depo" ("Tanımlanmadı" without one)
    QString status;   // the shared status label
    bool operator==(const HandheldDeviceCardTexts &) const = default;
};
HandheldDeviceCardTexts handheldDeviceCardTexts(const Json &device);

// ---- Barcode lookup ----

struct HandheldLookupTexts
{
    QString title;         // "P-1 • Çay 500 g"
    QString barcode;       // "Barkod: 869…"
    QString unit;          // "Birim: Adet" (else the unit code, else "-")
    bool hasStock = false; // the answer's `stock` holds at least one entry
    QStringList stock;     // "Mevcut: 12", "Rezerve: 2", "Kullanılabilir: 10" when it does
    bool operator==(const HandheldLookupTexts &) const = default;
};
HandheldLookupTexts handheldLookupTexts(const Json &result);

// ---- Session detail ----

struct HandheldScanLine
{
    QString number;   // "#3", "#-" when missing
    QString title;    // product name, "Ürün"
    QString subtitle; // "P-1 • 869…", "-" for each missing
    QString quantity; // through panelNumber
    bool operator==(const HandheldScanLine &) const = default;
};

struct HandheldPostingLine
{
    QString id;     // "" when missing
    QString title;  // "Sayım Kaydı • POSTED" (the status as it comes)
    QString date;   // `postedAt`, else `createdAt`, as a local date and time; "-"
    QString status; // as received
    bool operator==(const HandheldPostingLine &) const = default;
};

struct HandheldSessionTexts
{
    QString status;        // as received, "" when missing
    QString operationType; // as received, "" when missing
    QString title;         // code " • " operation label ("- • " for an empty record)
    QString chip;          // the status label ("" without a status)
    QString warehouse;     // "Depo: …" ("-")
    QString device;        // "Cihaz: …" ("Bağlı değil")
    QString scansHeading;  // "Taramalar (2)"
    std::vector<HandheldScanLine> scans;
    std::vector<HandheldPostingLine> postings;
};
HandheldSessionTexts handheldSessionTexts(const Json &session);

// The scan row: a manager, a session exactly OPEN.
bool handheldScanRowShown(const QString &status, bool canManage);
// The dialog's buttons by key in order: "cancel", "archive", "complete", "close".
QStringList handheldSessionButtons(const QString &status, bool canManage);
// "Sayımı Stoklara İşle" for a count, else "Oturumu Tamamla".
QString handheldCompleteLabel(const QString &operationType);
// "Geri Al": a manager, a posting with an id whose status is not exactly REVERSED.
bool handheldPostingReversible(bool canManage, const HandheldPostingLine &posting);

struct HandheldCompletionQuestion
{
    QString confirmLabel;
    QString text;
    QString title;
    bool operator==(const HandheldCompletionQuestion &) const = default;
};
HandheldCompletionQuestion handheldCompletionQuestion(const QString &operationType);

// What a press of "Ekle" or Enter sends: none unless the barcode is not blank once trimmed and
// the quantity (every "," as "."; unreadable or not finite: 0) is above 0.
struct HandheldScan
{
    QString barcode; // trimmed
    double quantity = 0;
    bool operator==(const HandheldScan &) const = default;
};
std::optional<HandheldScan> handheldScanToSend(const QString &barcode, const QString &typedQuantity);

// ---- Forms ----

struct HandheldDeviceDraft
{
    QString code;
    QString name;
    std::optional<QString> warehouseId;
    QString deviceRef;
};
// "Cihaz kodu zorunludur.", "Cihaz adı zorunludur." or "Cihaz kodu ve cihaz adı zorunludur.";
// none when both are given.
std::optional<QString> handheldDeviceProblem(const HandheldDeviceDraft &draft);
// branchId (null), defaultWarehouseId, code, name, deviceRef (null when blank), metadata ({}).
Json handheldDeviceBody(const HandheldDeviceDraft &draft);

struct HandheldSessionDraft
{
    QString operationType = QStringLiteral("COUNT");
    QString code;
    std::optional<QString> warehouseId;
    std::optional<QString> deviceId;
    QString note;
};
// "Oturum kodu ve depo zorunludur." when the code is blank or no warehouse is chosen.
std::optional<QString> handheldSessionProblem(const HandheldSessionDraft &draft);
// branchId (null), warehouseId, deviceId, operationType, code, referenceType (null),
// referenceId (null), note (null when blank), metadata ({}).
Json handheldSessionBody(const HandheldSessionDraft &draft);

// "Stok Sayımı" (COUNT), "Toplama / Çıkış Hazırlığı" (PICK), "Mal Kabul Tarama" (RECEIVE).
std::vector<FormChoice> handheldOperationChoices();
// Every warehouse by `name` ("Depo"), after `noneLabel` (none) when one is given.
std::vector<FormChoice> handheldWarehouseChoices(const std::vector<Json> &warehouses, const QString &noneLabel = {});
// "Cihaz bağlama" (none), then the devices whose status is exactly ACTIVE by `name` ("Cihaz").
std::vector<FormChoice> handheldDeviceChoices(const std::vector<Json> &devices);

} // namespace korvane
