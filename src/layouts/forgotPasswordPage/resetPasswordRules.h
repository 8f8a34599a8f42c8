#pragma once

#include "core/apiResult.h"
#include "cli/loginRegisterCli/loginRegisterController.h"

#include <QString>

#include <optional>

namespace korvane {

// The reset-password page's decisions. Passwords are compared and counted as typed.

// Why the new password may not be sent yet; the token is checked first, then the length,
// then the repetition. None when it may go.
std::optional<FormProblem> resetPasswordProblem(const QString &token, const QString &password,
                                                const QString &repetition);

// The snack bar for a refused reset: an expired or unknown link has its own words.
FormProblem resetPasswordFailure(const ApiResult &answer);

// Title and text of the snack bar after a successful reset.
FormProblem resetPasswordSuccess(const ApiResult &answer);

QString resetButtonText(bool busy);

} // namespace korvane
