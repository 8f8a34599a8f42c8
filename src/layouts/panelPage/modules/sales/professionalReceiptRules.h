#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the self-employment receipt (E-SMM) screens, apart from the widgets: what a
// receipt's card says and which actions its menu offers, and the draft editor's fields as they
// open on a record, its net preview, why a draft is refused and the body that is sent.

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
QStringList smmStatusCodes();

// ---- The card ----

// The title is documentNo, else "Taslak E-SMM"; the posting is the business-record posting; the
// details are counterparty • issue date; the provider knows the receipt by its `receiptId`. The
// menu's entries are edocDocumentMenuEntries of the card.
struct SmmCardTexts : EdocDocumentCard
{
    QString amountLine; // "Net Ödenecek: … • İşletme Kaydı: …"
    bool operator==(const SmmCardTexts &) const = default;
};
SmmCardTexts smmCardTexts(const Json &record);

// The label of a menu entry by its key; "" for the divider.
QString smmMenuLabel(const QString &key);

// ---- The draft editor ----

// Each line's description in `name`.
using SmmDraftInput = EdocDraftHeader;

// An empty service line: quantity "1", no price, VAT "20", withholding "20".
InvoiceLineInput smmNewLine();
// A line of a record: its description, quantity, price and rates, the same defaults for what
// it lacks.
InvoiceLineInput smmLineOf(const Json &line);
// The editor as it opens on `record` (a new receipt: an empty record): every map of its `lines`
// in order, at least one line.
SmmDraftInput smmDraftOf(const Json &record);

// The net of the lines as typed: gross + VAT − withholding per line, an unreadable figure
// counting 0 (an empty price blocks saving, yet adds nothing here). Not rounded.
double smmDraftNet(const std::vector<InvoiceLineInput> &lines);
// "Net: ₺2.000,00" in the currency typed (trimmed, upper-cased; TRY when empty).
QString smmNetText(const std::vector<InvoiceLineInput> &lines, const QString &currency);

// Which field a refusal is about.
using SmmDraftField = EdocDraftField;
using SmmDraftProblem = EdocDraftProblem;

// The first reason not to send: no account; a rate that does not read or is not above 0 (a
// blank rate is 1); then line by line a description, a quantity above 0, a price of 0 or more
// and VAT and withholding rates from 0 to 100.
std::optional<SmmDraftProblem> smmDraftProblem(const SmmDraftInput &input);
// The request body; only for an input without a problem.
Json smmDraftBody(const SmmDraftInput &input);

} // namespace korvane
