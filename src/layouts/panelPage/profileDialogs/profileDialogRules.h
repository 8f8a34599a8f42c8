#pragma once

#include "cli/loginRegisterCli/loginRegisterController.h"
#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace korvane {

// The profile and password dialogs' decisions, apart from their widgets.

// The user record inside the workspace profile: its "user" map when it has one, else itself.
Json profileUserRecord(const Json &profile);

// A value of the user record as the dialog shows it: the text of the value when it is present
// and not blank (as it stands, not trimmed), else the fallback.
QString profileText(const Json &user, std::string_view key, const QString &fallback);

// The four editable fields and the read-only e-mail, filled once when the dialog opens.
struct ProfileForm
{
    QString firstName;
    QString lastName;
    QString username;
    QString phone;
    QString email; // "-" when the profile has none

    bool operator==(const ProfileForm &) const = default;
};
ProfileForm profileFormFor(const Json &profile);

// Why the profile may not be saved; the first name is checked before the last name, both trimmed.
std::optional<FormProblem> profileProblem(const QString &firstName, const QString &lastName);

// PATCH body from the typed form and the one the dialog opened with: first and last name always,
// username and phone when not blank, all trimmed. An optional field that held a value and was
// cleared goes as null, which clears it on the server (as a product's cleared barcode does); one
// that was empty and stays empty is left out.
Json profileChanges(const ProfileForm &typed, const ProfileForm &opened);

// Why the password may not be changed; passwords are taken as typed, in this order: current
// present, new long enough, repetition equal, new differs from current.
std::optional<FormProblem> passwordChangeProblem(const QString &current, const QString &next,
                                                 const QString &repetition);

// The name fields share a row from this width on.
bool profileNamesSideBySide(int availableWidth);

QString profileSaveButtonText(bool saving);
QString passwordSaveButtonText(bool busy);
// The eye button's tooltip: what pressing it will do.
QString passwordEyeTooltip(bool hidden);

} // namespace korvane
