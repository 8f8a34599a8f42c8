#pragma once

#include "core/apiResult.h"

#include <string>

namespace korvane {

// True when the server (or the client itself) says the user has to sign in again: the
// result carries requiresLogin: true, or its code is one of the session failure codes.
// Codes are compared exactly, case included.
bool requiresLogin(const ApiResult &result);

// True for the codes after which the local session may not be kept even for a refresh
// attempt: the account is gone or disabled, or the session was revoked.
bool sessionMustEndImmediately(const std::string &code);

// A copy of `result` with requiresLogin set to true; every other key keeps its value and
// place.
ApiResult withRequiresLogin(const ApiResult &result);

// A change refused because the session ended is kept on this computer for the same user's next
// sign-in: its answer still asks for a sign-in, carries this key (true) and tells it so.
inline constexpr const char *kKeptForSignInKey = "keptForNextSignIn";
// "Oturumunuz sona erdi. …saklandı; yeniden giriş yaptığınızda gönderilecek."
std::string keptForSignInText();
// `result` marked for sign-in, as a change kept for the next sign-in answers.
ApiResult keptForNextSignIn(const ApiResult &result);

} // namespace korvane
