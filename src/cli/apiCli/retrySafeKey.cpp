#include "cli/apiCli/retrySafeKey.h"

#include "cli/apiCli/apiController.h"
#include "components/panelComponent/rules/erpBusinessRules.h"

namespace korvane {

bool retrySafeKeyKept(const ApiResult &answer)
{
    if (answer.success())
        return false;
    const int status = answer.statusCode();
    // A success whose answer could not be read may have done the action: its retry is the same one.
    const std::string code = answer.codeText();
    return status == 0 || status >= 500 || status == 429 || code == "IDEMPOTENCY_REQUEST_IN_PROGRESS"
           || code == kServerAnswerUnreadable;
}

RetrySafeActionKey::RetrySafeActionKey() { renew(); }

void RetrySafeActionKey::settle(const ApiResult &answer)
{
    if (!retrySafeKeyKept(answer))
        renew();
}

void RetrySafeActionKey::renew()
{
    m_idempotencyKey = ApiController::newIdempotencyKey();
    m_actionKey = erpUuidV4();
}

} // namespace korvane
