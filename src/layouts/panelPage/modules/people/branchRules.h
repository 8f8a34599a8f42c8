#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the branch screen and its dialog, apart from the widgets: who may create and
// edit, what a card reads (location, address, contact, head-office mark, status and its tone),
// where the form starts from, the check before saving and the body it sends.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- Rights ----

// A new branch may change the company's shape: it needs the right and every branch.
bool branchCanCreate(bool canManage, bool allBranches);
// Editing needs only the right, and a record with an id: without one the edit would have no
// branch to go to.
bool branchCanEdit(bool canManage, const Json &record);
// The empty list's text: an invitation for whoever may create, else why nothing shows.
QString branchEmptyMessage(bool canCreate);

// ---- The card ----

enum class BranchStatusTone { Secondary, Amber, Green };

// Only the boolean true marks the head office; "true" as text or 1 does not.
bool branchIsHeadOffice(const Json &record);
// "ARCHIVED" secondary, "PASSIVE" amber, anything else green.
BranchStatusTone branchStatusTone(const QString &status);
// City and district, empty values and "-" left out, joined with " / ".
QString branchLocationLine(const Json &record);
// Phone and e-mail, empty values and "-" left out, joined with "  •  ".
QString branchContactLine(const Json &record);

struct BranchCardTexts
{
    QString name;       // "-" when missing
    QString code;       // "-" when missing
    QString status;     // upper-case code, "ACTIVE" when missing
    QString statusText; // its Turkish label
    BranchStatusTone statusTone = BranchStatusTone::Green;
    bool headOffice = false;
    QString location; // empty: no line
    QString address;  // empty: no line
    QString contact;  // empty: no line
    bool operator==(const BranchCardTexts &) const = default;
};
BranchCardTexts branchCardTexts(const Json &record);

// ---- The form ----

struct BranchDraft
{
    QString code;
    QString name;
    QString phone;
    QString email;
    QString country;
    QString city;
    QString citySubdivision;
    QString district;
    QString postalCode;
    QString street;
    QString buildingName;
    QString buildingNumber;
    QString doorNumber;
    QString fullAddress;
    bool isHeadOffice = false;
    QString status = QStringLiteral("ACTIVE");
    bool operator==(const BranchDraft &) const = default;
};

// The record's texts, "TR" for a missing country, its status in capitals ("ACTIVE" when none);
// no record gives an empty form in Turkey.
BranchDraft branchDraftFrom(const std::optional<Json> &record);
// "Aktif", "Pasif", "Arşivde".
std::vector<FormChoice> branchStatusChoices();
// The text trimmed; null when nothing remains.
Json branchNullable(const QString &text);
// A refusal of the form and the first input it is about.
enum class BranchField { Code, Name };
struct BranchRefusal : FormWarning
{
    BranchField field = BranchField::Code;
};
// A missing code or name stops the save before anything is sent.
std::optional<BranchRefusal> branchDraftProblem(const BranchDraft &draft);
// Every key always present, so an emptied field clears the server's value. The head-office mark
// goes with a new branch, and with an edit only from a user who sees every branch: the server
// would refuse it from anyone else.
Json branchRequestBody(const BranchDraft &draft, bool creating, bool allBranches);
// The identifier an edit is sent to; "-" when the record has none, which the controller refuses.
QString branchRecordId(const Json &record);

} // namespace korvane
