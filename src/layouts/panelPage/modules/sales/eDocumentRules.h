#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// What the e-document screens share, apart from the widgets: the typed date in the API's form,
// the account a document was made for, the label of an account in a choice, which records count
// as active, and the choices of accounts, branches and warehouses of the document editors (the
// invoice dialogs, despatch notes, self-employment receipts and reconciliations).

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

// A typed date as the API takes it: "2024-03-05" and anything that begins so (a timestamp gives
// its date), "5.3.2024" or "05.03.2024" turned round; anything else comes back trimmed and
// unchecked ("5/3/2024", "5.3.24", and 31.2.2024 gives "2024-02-31"). Blank gives "".
QString panelEdocApiDate(const QString &typed);

// The account as the document recorded it: its `accountSnapshot` map's accountName, shortName or
// name; "-" without a snapshot map, even when the record names an account id.
QString edocSnapshotName(const Json &record);

// "code • name" for an account with a code (one of "-" counts as none), else the name alone
// (accountName, name, shortName; "-" without any).
QString edocAccountLabel(const Json &account);

// A record without a status is active; otherwise its status must be "ACTIVE" exactly, so
// "PASSIVE", "ARCHIVED" and "active" are not.
bool edocIsActiveRecord(const Json &record);
// The active records, in the loaded order.
std::vector<Json> edocActiveRecords(JsonRows records);

// The record's `id` as text; "" when it has none.
QString edocRecordId(const Json &record);

// One choice per record that has an id, labelled by `label`, in the loaded order.
std::vector<FormChoice> edocChoicesOf(JsonRows records, QString (*label)(const Json &));

// The account choice of the document editors: the active accounts that have an id, labelled by
// edocAccountLabel, in the loaded order.
std::vector<FormChoice> edocAccountChoices(JsonRows accounts);
// A branch item: name, branchName or code ("-" without any), standing for its id.
QString edocBranchLabel(const Json &branch);
std::vector<FormChoice> edocBranchChoices(const std::vector<Json> &branches);
// "Şube" of the document editors: "Firma Geneli / Otomatik" (no branch) first, then the branches.
std::vector<FormChoice> edocCompanyWideBranchChoices(const std::vector<Json> &branches);
// Every warehouse with an id, whatever its status: warehouseName, name or code ("-").
std::vector<FormChoice> edocWarehouseChoices(const std::vector<Json> &warehouses);

// What a choice field shows of the editor's chosen value: the value when some choice stands for
// it, else none (the editor keeps its value and sends it unless the user picks another).
std::optional<QString> edocShownChoice(const std::vector<FormChoice> &choices, const std::optional<QString> &chosen);

// A typed figure as a body sends it: 2,5 as 2.5, and 100 as 100, not 100.0.
Json edocFigureJson(double value);

// A document's currency rate as typed: a blank rate is 1 for a lira document (or one without a
// currency) and none for a foreign one, where 1 would be a plainly wrong rate; none too when the
// text does not read ("1,5 TL", "1.250,00"), which is refused rather than sent as 1.
std::optional<double> edocTypedRate(const QString &currency, const QString &typed);

// Why a document draft is not sent, and which field that is about (for the focus).
enum class EdocDraftField { Account, Rate, Line };
struct EdocDraftProblem
{
    FormWarning warning;
    EdocDraftField field = EdocDraftField::Account;
    int line = -1;
    InvoiceLineField lineField = InvoiceLineField::None;
    bool operator==(const EdocDraftProblem &) const = default;
};
// The checks before a draft's lines: an account ("Cari Seçimi" / `accountMessage`), then a rate
// that reads and is above 0 (a blank one only on a lira document).
std::optional<EdocDraftProblem> edocHeaderProblem(const std::optional<QString> &accountId, const QString &currency,
                                                  const QString &rate, const QString &accountMessage);
EdocDraftProblem edocLineProblem(int line, InvoiceLineField field, const FormWarning &warning);

// A document's notes as its editor opens them: the first is edited, the later ones are kept
// aside and sent back as they came.
struct EdocNotes
{
    QString first;
    Json others = Json::array();
};
EdocNotes edocNotesOf(const Json &record);
// The notes a body sends: the edited first note (left out when blank), then the others untouched.
Json edocNotesBody(const QString &first, const Json &others);

// ---- The draft editors of despatch notes and self-employment receipts ----

// What both editors hold of a document; each adds its own fields.
struct EdocDraftHeader
{
    std::optional<QString> accountId;
    std::optional<QString> branchId; // none: "Firma Geneli / Otomatik"
    QString issueDate;               // as shown: day.month.year, or as typed
    QString currency = QStringLiteral("TRY");
    QString rate = QStringLiteral("1");
    QString note;                    // the first of the record's notes, editable
    Json otherNotes = Json::array(); // the record's later notes, sent back as they came
    std::vector<InvoiceLineInput> lines;
};

// The id a record names under `key`; none when blank.
std::optional<QString> edocOptionalId(const Json &record, std::string_view key);

// The header as it opens on `record`, its `lines` maps in order read by `lineOf`, at least one
// line (`newLine`).
void edocReadDraftHeader(EdocDraftHeader &header, const Json &record, InvoiceLineInput (*lineOf)(const Json &),
                         InvoiceLineInput (*newLine)());

// Why one line (by its index) is refused; none when it may be sent.
using EdocLineCheck = std::optional<EdocDraftProblem> (*)(const InvoiceLineInput &line, int index);
// The first reason not to send: edocHeaderProblem, then the first line `lineProblem` refuses.
std::optional<EdocDraftProblem> edocDraftProblem(const EdocDraftHeader &header, const QString &accountMessage,
                                                 EdocLineCheck lineProblem);

// The start of a draft's body: account, branch (null for none), the document's `own` members in
// their order, then the currency upper-cased and its rate.
Json edocDraftBodyHead(const EdocDraftHeader &header, const Json &own);
// `key` set to a typed date in the API's form; left out when blank.
void edocPutTypedDate(Json &body, const char *key, const QString &typed);

// ---- The menu of a document card ----

// What the card of a despatch note or a self-employment receipt shows of the document, and what
// its menu depends on.
struct EdocDocumentCard
{
    QString id;                 // "" without one
    QString title;              // documentNo, else the document's draft title
    QString status;             // upper-cased, DRAFT when missing
    QString postingStatus;      // its stock or business-record posting's, upper-cased, NOT_POSTED when missing
    QString details;            // counterparty • issue date …
    bool hasProviderId = false; // the provider knows the document
    bool operator==(const EdocDocumentCard &) const = default;
};
// The entries in order, by key: "edit", "post", "reverse", "divider", "send", "sync", "divider",
// "archive", each under its status and right; posted when the posting status is "POSTED". A record
// without an id offers nothing.
QStringList edocDocumentMenuEntries(const EdocDocumentCard &card, bool canManage, bool canSend);
// The label of such an entry; the posting's two (`post`, `reverse`) are the document's own.
QString edocDocumentMenuLabel(const QString &key, const QString &post, const QString &reverse);

// ---- Statuses of e-documents and their postings ----

// The label of a document or posting status, compared upper-cased: "Taslak", "İşlendi",
// "Gönderildi", … ; any other code as written, "-" for a blank one.
QString panelEdocStatusText(const QString &status);

// What a status tells at a glance: sent and accepted (the success colour), posted (blue), failed,
// rejected or cancelled (the error colour), archived or expired (the secondary text), anything
// else still waiting (amber).
enum class EdocStatusTone { Done, Posted, Failed, Closed, Waiting };
EdocStatusTone edocStatusTone(const QString &status);

// The filter's "Durum": "Tüm Durumlar" (no value) first, then each code by its label.
std::vector<FormChoice> edocStatusFilterChoices(const QStringList &codes);

} // namespace korvane
