#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of the company-user screen ("personel") and its two forms, apart from the
// widgets: what a user card reads (name, status and its tone, roles and branch scope), which
// status steps its menu offers and what each asks first, the role and branch chips, where the
// forms start from, their checks in order and the bodies they send. Company users leave the
// company ("Firmadan Ayrıldı"); the HR employee table is another one.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- The card ----

// The member's `id` as text, trimmed; "" when it has none: such a card offers no change.
QString memberId(const Json &member);
// The status code in capitals; a missing or blank one counts as "ACTIVE".
QString memberStatus(const Json &member);
// The user's first and last name, trimmed; else the e-mail; else "-". A `user` that is not a map
// counts as an empty one.
QString memberDisplayName(const Json &member);

enum class MemberStatusTone { Green, Amber, Grey };
// Amber for "SUSPENDED", grey for "LEFT", green for "ACTIVE" and any other code.
MemberStatusTone memberStatusTone(const QString &status);

// A role element's code: a map's `code`, else `roleCode`, else "-"; a text is its own code.
QString memberRoleCode(const Json &element);
// Each role's catalogue label (codes compared ignoring case), the code itself without a match,
// joined with ", "; "-" when the member has no roles.
QString memberRolesText(const Json &member, const std::vector<Json> &roles);
// "Tüm Şubeler"; else the names of the loaded branches the member's ids name, joined with ", ";
// else the number of ids and " Şube".
QString memberBranchText(const Json &member, const std::vector<Json> &branches);

struct MemberCardTexts
{
    QString name;
    QString email;      // "-" when missing
    QString status;     // the code
    QString statusText; // "Aktif", "Askıda", "Firmadan Ayrıldı", else the code
    MemberStatusTone tone = MemberStatusTone::Green;
    QString details;    // title, roles and branches joined with "  •  "
    bool faded = false; // a user who left the company
    bool operator==(const MemberCardTexts &) const = default;
};
MemberCardTexts memberCardTexts(const Json &member, const std::vector<Json> &roles, const std::vector<Json> &branches);

// ---- The menu ----

// One entry of the card's menu: `value` "edit", a status code, or "" for the divider.
struct MemberMenuEntry
{
    QString value;
    QString label;
    bool operator==(const MemberMenuEntry &) const = default;
};
// "Yetki ve Bilgileri Düzenle", the divider, then the status steps the status offers.
std::vector<MemberMenuEntry> memberMenuEntries(const QString &status);

// What a status step asks before it is sent.
struct MemberStatusQuestion
{
    QString title;
    QString text;
    QString confirmLabel;
    bool operator==(const MemberStatusQuestion &) const = default;
};
// None for a code that is no step of the menu.
std::optional<MemberStatusQuestion> memberStatusQuestion(const QString &newStatus, const QString &name);

// ---- The forms ----

// A role of the catalogue as a chip: its code (`code`, else `roleCode`) and label (`name`, else
// `title`, else the code). Roles without a code are left out: nothing could be sent for them.
std::vector<FormChoice> memberRoleChoices(const std::vector<Json> &roles);
// A loaded branch as a chip: `name`, else `branchName`, else "-", for its `id`; without an id it
// is left out.
std::vector<FormChoice> memberBranchChoices(const std::vector<Json> &branches);

struct MemberDraft
{
    QString email;
    QString title;
    QStringList roleCodes; // in the order they were chosen
    bool allBranches = true;
    QStringList branchIds; // kept while "all branches" hides them
    bool operator==(const MemberDraft &) const = default;
};

// A new user: the catalogue's first role chosen (when it has a code), every branch.
MemberDraft memberCreateDraft(const std::vector<Json> &roles);
// The member's title, its role codes (blank ones and "-" skipped, codes the catalogue lacks
// kept), its branch scope and branch ids as texts (blank ones skipped).
MemberDraft memberEditDraft(const Json &member);

struct MemberRefusal
{
    QString title;
    QString message;
    bool operator==(const MemberRefusal &) const = default;
};
// In order: an e-mail and a role when creating ("Eksik Bilgi"), a role when editing ("Rol
// Gerekli"), then a branch unless every branch is open ("Şube Gerekli").
std::optional<MemberRefusal> memberDraftProblem(const MemberDraft &draft, bool creating);

// `email` trimmed and lower-cased, `title` only when not blank, `roleCodes`, `allBranches`,
// `branchIds` ([] with every branch).
Json memberCreateBody(const MemberDraft &draft);
// `title` (null when blank: the title is cleared), `roleCodes`, `allBranches`, `branchIds`.
Json memberUpdateBody(const MemberDraft &draft);

// A chip pressed: its code is taken out when chosen, else added at the end (the order of the
// choices is the order sent).
void memberToggle(QStringList &chosen, const QString &code);

} // namespace korvane
