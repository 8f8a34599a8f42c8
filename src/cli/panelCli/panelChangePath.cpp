#include "cli/panelCli/panelChangePath.h"

#include "cli/apiCli/retrySafeKey.h"

#include "cli/panelCli/panelController.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QPointer>

namespace korvane {

namespace {

// A success that must bring its record back and does not is no acceptance.
bool accepted(const PanelChange &change, const ApiResult &answer)
{
    return answer.success() && (!change.needsRecordInAnswer || answer.data().is_object());
}

QCoro::Task<ApiResult> send(PanelController &p, PanelChange::Method method, QString path, Json body, QString key)
{
    if (method == PanelChange::Method::Patch)
        co_return co_await p.api.patch(std::move(path), std::move(body));
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.idempotency = true;
    options.idempotencyKey = std::move(key);
    co_return co_await p.api.post(std::move(path), std::move(options));
}

} // namespace

PanelChange keyedPanelChange(QString path, Json body, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change;
    change.path = std::move(path);
    change.body = body.is_object() ? std::move(body) : Json::object();
    if (key) {
        change.idempotencyKey = key->idempotencyKey();
        change.seeAnswer = [key](const ApiResult &answer) { key->settle(answer); };
    }
    return change;
}

bool panelRecordIdMissing(const QString &id) { return id.trimmed().isEmpty(); }

QString panelQueuedTitle() { return QStringLiteral("İşlem Yerelde Kaydedildi"); }

QCoro::Task<bool> sendPanelChange(PanelController &p, PanelChange change)
{
    if (change.recordId && panelRecordIdMissing(*change.recordId))
        co_return false;
    const QPointer<PanelController> self(&p);
    if (change.confirmation) {
        const PanelChangeConfirmation &asked = *change.confirmation;
        const bool confirmed = co_await p.confirmAction(asked.confirmLabel, asked.message, asked.title);
        if (!self || !confirmed)
            co_return false;
    }

    const ApiResult answer =
        co_await send(p, change.method, change.path, std::move(change.body), std::move(change.idempotencyKey));
    const bool queued = PanelController::_isOfflineQueued(answer);
    if (change.seeAnswer)
        change.seeAnswer(answer);
    if (!self)
        co_return queued || accepted(change, answer);

    if (queued) {
        if (change.takeOutcome)
            change.takeOutcome(answer);
        if (change.keepLocally)
            change.keepLocally(answer);
        if (change.notices) {
            const QString title = change.queuedTitle.isEmpty() ? panelQueuedTitle() : change.queuedTitle;
            QString text = change.queuedText;
            if (text.isEmpty())
                text = PanelController::_successText(answer, offlineQueuedMessage());
            p.showSuccess(title, text);
        }
        if (!change.keepLocally && change.reload)
            change.reload();
        co_return true;
    }
    if (!accepted(change, answer)) {
        if (change.whenUnknown && answer.mayHaveReachedServer() && !answer.requiresLogin()) {
            p.showMessage(change.whenUnknown->title, change.whenUnknown->text);
            if (change.whenUnknown->reload)
                co_await change.whenUnknown->reload();
            co_return false;
        }
        p.showApiError(answer);
        co_return false;
    }
    if (change.takeAnswer)
        change.takeAnswer(answer);
    if (change.takeOutcome)
        change.takeOutcome(answer);
    if (change.notices && change.successNoticeFor) {
        const auto [title, text] = change.successNoticeFor(answer);
        p.showSuccess(title, text);
    } else if (change.notices) {
        p.showSuccess(change.successTitle, change.answerMessageFirst
                                               ? PanelController::_successText(answer, change.successText)
                                               : change.successText);
    }
    if (change.reload)
        change.reload();
    co_return true;
}

} // namespace korvane
