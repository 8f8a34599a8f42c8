#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// The decisions of the reconciliation (E-Mutabakat) screens, apart from the widgets: what a
// reconciliation's card says and which actions its menu offers, and the draft editor's fields as
// they open, the recipient an account choice fills in, why a draft is refused and the body sent.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// The status codes the list's filter offers, in order.
QStringList reconciliationStatusCodes();

// ---- The card ----

struct ReconciliationCardTexts
{
    QString id;        // "" without one
    QString title;     // the counterparty as the record names it
    QString status;    // upper-cased, DRAFT when missing
    QString details;   // "Mutabakat tarihi: … • <balance> <side>"
    QString recipient; // the recipient's address, "-" without one
    bool operator==(const ReconciliationCardTexts &) const = default;
};
ReconciliationCardTexts reconciliationCardTexts(const Json &record);

// "Borç Bakiyesi" for DEBIT, "Alacak Bakiyesi" for CREDIT, compared exactly; "Dengede" otherwise
// (CLOSED, missing, or written in lower case).
QString reconciliationSideText(const Json &side);

// The menu's entries in order, by key: "edit", "send", "divider", "accept", "reject",
// "divider", "archive" by status; ACCEPTED and ARCHIVED offer nothing. Only for users who manage
// reconciliations (the card shows no menu button otherwise); a record without an id offers nothing.
QStringList reconciliationMenuEntries(const ReconciliationCardTexts &card);
// The label of a menu entry by its key; "" for the divider.
QString reconciliationMenuLabel(const QString &key);

// ---- The draft editor ----

struct ReconciliationDraftInput
{
    bool editing = false; // an existing draft: its account stays and is not sent
    std::optional<QString> accountId;
    QString balanceDate; // a new draft: today as yyyy-MM-dd; a stored one as day.month.year
    QString currency = QStringLiteral("TRY");
    QString recipient;
    QString note;
};

// The editor as it opens on `record` (a new draft: an empty record, dated `today`).
ReconciliationDraftInput reconciliationDraftOf(const Json &record, const QDate &today);

// What choosing `accountId` in a new draft does to the recipient typed so far: the account's
// `email` ("" without one) when the recipient is blank; none (keep it) when something is typed,
// when editing, or when the account is not loaded.
std::optional<QString> reconciliationRecipientAfterChoice(const ReconciliationDraftInput &input,
                                                          const std::optional<QString> &accountId, JsonRows accounts);

// The plain shape local@domain.tld without blanks: a balance must not leave for an address that
// cannot be one ("muhasebe.firma.com").
bool reconciliationRecipientValid(const QString &recipient);

enum class ReconciliationDraftField { Account, Recipient };

struct ReconciliationDraftProblem
{
    FormWarning warning;
    ReconciliationDraftField field = ReconciliationDraftField::Account;
    bool operator==(const ReconciliationDraftProblem &) const = default;
};

// The first reason not to send: no account (a stored draft without one cannot be fixed here);
// a blank recipient; a recipient that is no address.
std::optional<ReconciliationDraftProblem> reconciliationDraftProblem(const ReconciliationDraftInput &input);
// The request body; only for an input without a problem.
Json reconciliationDraftBody(const ReconciliationDraftInput &input);

} // namespace korvane
