/*
 * Matches a result's code against two fixed lists and builds marked copies of results. The three
 * codes of the shorter list are in the sign-in list as well, so an answer that ends the session at
 * once also makes requiresLogin true. The marking functions change a copy and leave the caller's
 * result as it was.
 */
#include "cli/apiCli/sessionCodes.h"

#include <array>
#include <string_view>

namespace korvane {

namespace {

constexpr std::array<std::string_view, 9> kLoginCodes = {
    "AUTHORIZATION_HEADER_MISSING",
    "INVALID_AUTHORIZATION_HEADER",
    "INVALID_ACCESS_TOKEN",
    "USER_NOT_AVAILABLE",
    "USER_NOT_ACTIVE",
    "SESSION_REVOKED",
    "INVALID_REFRESH_TOKEN",
    "REFRESH_TOKEN_REUSE_DETECTED",
    "REFRESH_TOKEN_EXPIRED",
};

constexpr std::array<std::string_view, 3> kImmediateEndCodes = {
    "USER_NOT_AVAILABLE",
    "USER_NOT_ACTIVE",
    "SESSION_REVOKED",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N> &codes, std::string_view code)
{
    for (std::string_view c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

} // namespace

bool requiresLogin(const ApiResult &result)
{
    if (result.requiresLogin())
        return true;
    // Reached only when the result carries no flag of its own, so a marked copy counts whatever
    // its code is.
    return listed(kLoginCodes, result.codeText());
}

bool sessionMustEndImmediately(const std::string &code) { return listed(kImmediateEndCodes, code); }

ApiResult withRequiresLogin(const ApiResult &result)
{
    ApiResult copy = result;
    // ordered_json keeps an existing key where it is and appends a missing one.
    copy.set("requiresLogin", true);
    return copy;
}

std::string keptForSignInText()
{
    return "Oturumunuz sona erdi. İşlem bu bilgisayarda saklandı; yeniden giriş yaptığınızda gönderilecek.";
}

ApiResult keptForNextSignIn(const ApiResult &result)
{
    ApiResult kept = withRequiresLogin(result);
    // Takes the place of the message the answer came with; the code is left as it was.
    kept.set("message", keptForSignInText());
    kept.set(kKeptForSignInKey, true);
    return kept;
}

} // namespace korvane
