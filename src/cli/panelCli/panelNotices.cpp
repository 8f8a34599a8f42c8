// How the workspace tells the user: warnings, errors, successes (which also become
// the last-operation banner), API failures and confirmations.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/sessionCodes.h"
#include "core/confirmer.h"
#include "core/notifier.h"

namespace korvane {

QString WorkspaceCore::userVisibleText(const QString &text) { return toQString(korvane::userVisibleText(toStd(text))); }

QString WorkspaceCore::apiResultMessage(const ApiResult &result) { return toQString(userMessage(result)); }

void WorkspaceCore::showMessage(const QString &title, const QString &message)
{
    m_notifier.showNotice(NoticeType::Warning, userVisibleText(title), userVisibleText(message));
}

void WorkspaceCore::showError(const QString &title, const QString &message)
{
    m_notifier.showNotice(NoticeType::Error, userVisibleText(title), userVisibleText(message));
}

void WorkspaceCore::showSuccess(const QString &title, const QString &message)
{
    // The banner belongs to the module that was open when the operation succeeded.
    lastOperationTitle.set(userVisibleText(title));
    lastOperationText.set(userVisibleText(message));
    lastOperationModule.set(activeModuleKey.get());
    m_notifier.showNotice(NoticeType::Success, lastOperationTitle.get(), lastOperationText.get());
}

void WorkspaceCore::showApiError(const ApiResult &result)
{
    if (requiresLogin(result)) {
        // The caller goes on while the session ends; a change kept for the next sign-in says so.
        forceLogout(toQString(signInNoticeText(result)));
        return;
    }
    showError(toQString(errorTitle(result)), apiResultMessage(result));
}

QCoro::Task<bool> WorkspaceCore::confirmAction(QString confirmLabel, QString message, QString title)
{
    // A named request: an aggregate temporary passed straight into a coroutine call is
    // destroyed twice by GCC 12.
    ConfirmRequest request = actionConfirmRequest(std::move(confirmLabel), std::move(message), std::move(title));
    co_return co_await m_confirmer.confirm(std::move(request));
}

void WorkspaceCore::clearLastOperationSummary()
{
    lastOperationTitle.set(QString());
    lastOperationText.set(QString());
    lastOperationModule.set(QString());
}

} // namespace korvane
