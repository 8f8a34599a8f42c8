#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the subcontracting screen ("fason") and its dialogs, apart from the widgets:
// the status filter, a card's lines, the source warehouse's stock check and its shortage text,
// what the detail offers by the exact status, the receipt rows and items, and the new
// operation's choices, checks and body.

#include "core/json.h"
#include "core/rowStore.h"
#include "components/panelComponent/rules/subcontractStockCheck.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- List ----

// "Tüm Durumlar" (no status), then DRAFT to ARCHIVED by label.
std::vector<FormChoice> subcontractStatusChoices();

struct SubcontractCardTexts
{
    QString id;     // "" when missing: such a record opens no detail
    QString title;  // "FS-1 • Kasa kaynağı"; "- • Fason Operasyon" without either
    QString route;  // "Demir Metal • Merkez Depo → Mamul Depo"
    QString charge; // "Hizmet: ₺1.500,00 • KDV %20"
    QString status; // the status label
    bool operator==(const SubcontractCardTexts &) const = default;
};
SubcontractCardTexts subcontractCardTexts(const Json &record);

// ---- Stock check (the check itself: subcontractStockCheck.h) ----

struct SubcontractStockRow
{
    QString name;    // "Malzeme" when missing
    QString figures; // "Mevcut: 12 • Rezerve: 2 • Kullanılabilir: 10 • Gönderilecek: 4"
    bool enough = false;
    bool operator==(const SubcontractStockRow &) const = default;
};
std::vector<SubcontractStockRow> subcontractStockRows(const Json &check);

// ---- Detail ----

struct SubcontractLineText
{
    QString name;
    QString figures;
    bool operator==(const SubcontractLineText &) const = default;
};

struct SubcontractDetailTexts
{
    QString status;                             // as received, "" when missing
    QString title;                              // code " • " title, "-" for each missing
    QString statusLabel;                        // "" without a status
    std::vector<SubcontractLineText> materials; // "Gönderilecek: 10 • İade: 0"
    std::vector<SubcontractLineText> outputs;   // "Beklenen: 10 • Alınan: 4"
};
SubcontractDetailTexts subcontractDetailTexts(const Json &record);

// What the detail offers, by the exact status and material posting; nothing without the manage
// right or for a record the server cannot be asked about.
struct SubcontractDetailOffer
{
    bool stockSection = false; // status exactly DRAFT
    bool send = false;         // DRAFT and the materials not yet POSTED
    bool receive = false;      // materials POSTED, status none of COMPLETED, CANCELLED, ARCHIVED
    bool operator==(const SubcontractDetailOffer &) const = default;
};
SubcontractDetailOffer subcontractDetailOffer(const Json &record, bool canManage);

// "Malzemeyi Gönder" is enabled only by a finished check that was enough, and not while a check
// or the send itself runs.
bool subcontractSendEnabled(bool checking, bool sending, const std::optional<Json> &check);

// ---- Receipt ----

struct SubcontractReceiveRow
{
    QString productId; // "" when missing
    QString label;     // "Çıktı" when missing
    QString quantity;  // what is left to receive ("5.0"), "0" when nothing is
    QString unitCost;  // the output's unit cost as text, "" when missing
    bool operator==(const SubcontractReceiveRow &) const = default;
};
std::vector<SubcontractReceiveRow> subcontractReceiveRows(const Json &record);

// The items of the rows as typed: only rows whose quantity reads above 0, each
// {productId, quantity, unitCost} with the unit cost as a number, null when blank or unreadable.
// An empty array when no row qualifies.
Json subcontractReceiptItems(const std::vector<SubcontractReceiveRow> &typed);
// The first typed quantity or unit cost that does not read (a blank one reads), in row order:
// refused, so that it is neither left out nor sent without its cost.
struct SubcontractReceiveFault
{
    int row = -1;
    bool cost = false;
    bool operator==(const SubcontractReceiveFault &) const = default;
};
std::optional<SubcontractReceiveFault> subcontractReceiveFault(const std::vector<SubcontractReceiveRow> &typed);

// ---- New operation ----

// The accounts whose `accountType` (else `type`, the first that is not blank), in capitals, is
// SUPPLIER or BOTH, by their display name.
std::vector<FormChoice> subcontractSupplierChoices(JsonRows accounts);
// Every warehouse whatever its status, by `name` ("Depo").
std::vector<FormChoice> subcontractWarehouseChoices(const std::vector<Json> &warehouses);
// "Bağlama" (none), then each work order as "code • title".
std::vector<FormChoice> subcontractWorkOrderChoices(const std::vector<Json> &workOrders);
// Every product by `productName` ("Ürün").
std::vector<FormChoice> subcontractProductChoices(const std::vector<Json> &products);

struct SubcontractDraft
{
    QString code;
    QString title;
    std::optional<QString> supplierId;
    std::optional<QString> sourceWarehouseId;
    std::optional<QString> targetWarehouseId;
    std::optional<QString> workOrderId;
    std::optional<QString> materialProductId;
    QString materialQuantity;
    std::optional<QString> outputProductId;
    QString expectedQuantity;
    QString serviceAmount;
    QString vatRate;
    QString unit;
};

struct SubcontractDraftProblem
{
    enum class Field {
        Code,
        Title,
        Supplier,
        Source,
        Target,
        Material,
        MaterialQuantity,
        Output,
        Expected,
        Amount,
        Vat
    };
    Field field;
    QString title;
    QString message;
    bool operator==(const SubcontractDraftProblem &) const = default;
};
// "Eksik Bilgi" / "Tedarikçi, depolar, malzeme, çıktı ve miktarlar zorunludur." for anything
// missing or a quantity not above 0; then "Tutarı Kontrol Edin" / "Hizmet tutarı ve KDV oranı
// sayı olmalıdır." for an amount or rate that is typed but does not read as a number (sending 0
// or 20 in its place would charge a wrong service). `field`: the first field in question.
std::optional<SubcontractDraftProblem> subcontractDraftProblem(const SubcontractDraft &draft);
// The creation body in the server's order; blank amount 0, blank VAT 20, blank unit "Adet".
Json subcontractCreateBody(const SubcontractDraft &draft, const QString &currencyCode);

} // namespace korvane
