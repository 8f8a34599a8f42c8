#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the e-despatch screens, apart from the widgets: what a note's card says and
// which actions its menu offers, and the draft editor's fields as they open on a record, how a
// line takes a product, why a draft is refused and the body that is sent.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/eDocumentRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// The status codes the list's filter offers, in order.
QStringList despatchStatusCodes();

// ---- The card ----

// The title is documentNo, else "Taslak"; the posting is the stock posting; the details are
// counterparty • issue date • "N kalem"; the provider knows the note by its `despatchId`. The
// menu's entries are edocDocumentMenuEntries of the card.
struct DespatchCardTexts : EdocDocumentCard
{
    QString postingLine; // "Stok: … • MYS AltYapı Sağlayıcı: …"
    QString warehouseId; // "" when the note names none
    bool operator==(const DespatchCardTexts &) const = default;
};
DespatchCardTexts despatchCardTexts(const Json &record);

// The label of a menu entry by its key; "" for the divider.
QString despatchMenuLabel(const QString &key);

// ---- The draft editor ----

// The account, branch, dates, currency, notes and lines of EdocDraftHeader, and the note's own.
struct DespatchDraftInput : EdocDraftHeader
{
    std::optional<QString> warehouseId;
    QString despatchType = QStringLiteral("SEVK");
    QString profile = QStringLiteral("TEMELIRSALIYE");
    QString actualDate; // the actual despatch date, as the issue date
};

std::vector<FormChoice> despatchTypeChoices();
std::vector<FormChoice> despatchProfileChoices();
// "Ürün Kartından Seç (Opsiyonel)": "Elle Ürün Gir" (no product) first, then every loaded
// product with an id by productName or name.
std::vector<FormChoice> despatchProductChoices(const std::vector<Json> &products);
// "Stok Çıkış Deposu" and "Şube", each led by the item that stands for none.
std::vector<FormChoice> despatchWarehouseChoices(const std::vector<Json> &warehouses);
std::vector<FormChoice> despatchBranchChoices(const std::vector<Json> &branches);

// An empty line typed by hand: unit "C62", quantity "1", no price.
InvoiceLineInput despatchNewLine();
// A line of a record: its product, code, name, unit (else "C62"), quantity (else "1") and price.
InvoiceLineInput despatchLineOf(const Json &line);
// The editor as it opens on `record` (a new note: an empty record): every map of its `lines`
// in order, at least one line.
DespatchDraftInput despatchDraftOf(const Json &record);
// The line tied to `productId`: a loaded product gives its code, name and unit; quantity and
// price stay. None ("Elle Ürün Gir") keeps every text.
InvoiceLineInput despatchLineWithProduct(InvoiceLineInput line, const std::optional<QString> &productId,
                                         const std::vector<Json> &products);

// Which field a refusal is about.
using DespatchDraftField = EdocDraftField;
using DespatchDraftProblem = EdocDraftProblem;

// The first reason not to send: no account; a rate that does not read or is not above 0 (a
// blank rate is 1); then line by line a name, a unit and a quantity above 0, and a price that
// reads when one is typed.
std::optional<DespatchDraftProblem> despatchDraftProblem(const DespatchDraftInput &input);
// The request body; only for an input without a problem.
Json despatchDraftBody(const DespatchDraftInput &input);

} // namespace korvane
