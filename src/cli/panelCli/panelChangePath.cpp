/*
 * Turns a change asked for on a screen into one request and handles whatever comes back. The
 * builders fill a PanelChange with path, body, record id, retry key and notices, and
 * sendPanelChange consumes it: it checks the id, asks the question if there is one, sends, and
 * sorts the answer into queued, accepted, unknown or refused. Queued and accepted give true, the
 * other two false. The retry key is shared with the caller and is settled with the answer before
 * anything else is done with it, even if the workspace has gone by then.
 */
#include "cli/panelCli/panelChangePath.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/apiCli/serverBusy.h"
#include "cli/apiCli/sessionCodes.h"

#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QPointer>

#include <algorithm>

namespace korvane {

namespace {

// The REST client's word for a success whose answer brought no message.
QString successWithoutMessage()
{
    // Taken from parsing an empty 204, so the comparison in sendPanelChange follows the client's
    // wording with no second copy of it here. It is read once and kept for the life of the
    // process.
    static const QString word = toQString(ApiController::parseResponse(204, QByteArray(), QByteArray()).message());
    return word;
}

// A success that must bring its record back and does not is no acceptance.
bool accepted(const PanelChange &change, const ApiResult &answer)
{
    // With needsRecordInAnswer set, a success whose data is null or an array fails here and is
    // then handled as an unknown outcome or a refusal.
    return answer.success() && (!change.needsRecordInAnswer || answer.data().is_object());
}

// The arguments are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<ApiResult> send(WorkspaceCore &p, PanelChange::Method method, QString path, Json body, QString key,
                            Json readAs)
{
    // Only the POST below takes the key; a PATCH goes out with its body and readAs.
    if (method == PanelChange::Method::Patch)
        co_return co_await WorkspaceClient::of(p).patch(std::move(path), std::move(body), std::move(readAs));
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.readAs = std::move(readAs);
    options.idempotency = true;
    options.idempotencyKey = std::move(key);
    co_return co_await WorkspaceClient::of(p).post(std::move(path), std::move(options));
}

// A finished false for functions that return a task without being coroutines themselves.
QCoro::Task<bool> nothingSent() { co_return false; }

// `change` of a collection becomes the PATCH of its record `id`.
void patchRecord(PanelChange &change, const QString &id)
{
    // Expects the path of the collection and must run once per change, since each call appends an
    // id: a path ending in /accounts with id 42 ends in /accounts/42.
    change.method = PanelChange::Method::Patch;
    change.recordId = id;
    change.path += u'/' + pathSegment(id);
}

} // namespace

PanelChange keyedPanelChange(QString path, Json body, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change;
    change.path = std::move(path);
    // Null, an array or a plain value becomes an empty object, so members can be added to the body
    // afterwards.
    change.body = body.is_object() ? std::move(body) : Json::object();
    usePanelChangeKey(change, key);
    return change;
}

PanelChange noticedPanelChange(QString path, Json body, QString successTitle, QString successText,
                               std::function<void()> reload, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change = keyedPanelChange(std::move(path), std::move(body), key);
    change.successTitle = std::move(successTitle);
    change.successText = std::move(successText);
    change.reload = std::move(reload);
    return change;
}

// Not a coroutine: the notice is copied into the change before the task is returned, so it need
// not outlive the call.
QCoro::Task<bool> sendNoticedChange(WorkspaceCore &p, QString path, Json body, const PanelNotice &notice,
                                    std::function<void()> reload, const std::shared_ptr<RetrySafeActionKey> &key)
{
    PanelChange change =
        noticedPanelChange(std::move(path), std::move(body), notice.title, notice.text, std::move(reload), key);
    return sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> sendRecordChange(WorkspaceCore &p, const QString &recordId, QString path, Json body,
                                   const PanelNotice &notice, std::function<void()> reload,
                                   const std::shared_ptr<RetrySafeActionKey> &key,
                                   std::initializer_list<QString> partIds)
{
    // The ids of parts named in the path are checked here because sendPanelChange looks at
    // recordId alone. With the parts 7 and a dash nothing is sent.
    if (std::any_of(partIds.begin(), partIds.end(), panelRecordIdMissing))
        return nothingSent();
    PanelChange change =
        noticedPanelChange(std::move(path), std::move(body), notice.title, notice.text, std::move(reload), key);
    change.recordId = recordId;
    return sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> sendConfirmedRecordChange(WorkspaceCore &p, PanelChange change, const QString &recordId,
                                            PanelChangeConfirmation confirmation)
{
    change.recordId = recordId;
    change.confirmation = std::move(confirmation);
    return sendPanelChange(p, std::move(change));
}

PanelChange savedRecordChange(const QString &collection, Json body, const std::optional<QString> &id)
{
    PanelChange change = keyedPanelChange(collection, std::move(body), nullptr);
    // A blank id still makes a PATCH, which sendPanelChange refuses to send; it never turns an
    // edit into a new record.
    if (id)
        patchRecord(change, *id);
    return change;
}

PanelChange noticedRecordPatch(const QString &collection, const QString &id, Json body, const PanelNotice &notice,
                               std::function<void()> reload)
{
    PanelChange change = noticedPanelChange(collection, std::move(body), notice.title, notice.text, std::move(reload));
    patchRecord(change, id);
    return change;
}

std::shared_ptr<RetrySafeActionKey> panelActionKey(std::shared_ptr<RetrySafeActionKey> key)
{
    return key ? std::move(key) : std::make_shared<RetrySafeActionKey>();
}

void usePanelChangeKey(PanelChange &change, const std::shared_ptr<RetrySafeActionKey> &key)
{
    if (!key)
        return;
    // The callback holds the key alive until the answer has come, and it replaces a seeAnswer set
    // earlier.
    change.idempotencyKey = key->idempotencyKey();
    change.seeAnswer = [key](const ApiResult &answer) { key->settle(answer); };
}

// A lone dash counts as missing, also with spaces around it; an id such as 4-2 does not.
bool panelRecordIdMissing(const QString &id)
{
    const QString trimmed = id.trimmed();
    return trimmed.isEmpty() || trimmed == u"-";
}

ApiResult panelMissingRecordResult()
{
    return errorResult("RECORD_ID_MISSING", "Kaydın kimliği bulunamadı. Listeyi yenileyip tekrar deneyin.", 0);
}

QString panelQueuedTitle() { return QStringLiteral("İşlem Yerelde Kaydedildi"); }

PanelUnknownOutcome panelUnknownOutcome(std::function<QCoro::Task<void>()> reload)
{
    // The error table's words for a request the server may still be carrying out.
    const ApiResult pending = errorResult("IDEMPOTENCY_REQUEST_IN_PROGRESS", std::string(), 0);
    return PanelUnknownOutcome{QStringLiteral("İşlem Sonucu Bilinmiyor"), WorkspaceCore::apiResultMessage(pending),
                               std::move(reload)};
}

QCoro::Task<bool> sendPanelChange(WorkspaceCore &p, PanelChange change)
{
    // Checked before the question, so the user is not asked to confirm a change that cannot be
    // sent.
    if (change.recordId && panelRecordIdMissing(*change.recordId))
        co_return false;
    // The workspace may be destroyed during either wait below, so p is used again only after this
    // pointer has been checked.
    const QPointer<WorkspaceCore> self(&p);
    if (change.confirmation) {
        const PanelChangeConfirmation &asked = *change.confirmation;
        const bool confirmed = co_await p.confirmAction(asked.confirmLabel, asked.message, asked.title);
        if (!self || !confirmed)
            co_return false;
    }

    // Body, key and readAs are moved out here and must not be read from the change afterwards.
    const ApiResult answer = co_await send(p, change.method, change.path, std::move(change.body),
                                           std::move(change.idempotencyKey), std::move(change.readAs));
    const bool queued = WorkspaceCore::_isOfflineQueued(answer);
    if (change.seeAnswer)
        change.seeAnswer(answer);
    // The caller still learns how the change ended, but no callback other than seeAnswer runs and
    // no notice is shown.
    if (!self)
        co_return queued || accepted(change, answer);

    if (queued) {
        // takeOutcome hears of queued and accepted changes alike; takeAnswer is left out here, as
        // the server has not answered with a record yet.
        if (change.takeOutcome)
            change.takeOutcome(answer);
        if (change.keepLocally)
            change.keepLocally(answer);
        if (change.notices) {
            const QString title = change.queuedTitle.isEmpty() ? panelQueuedTitle() : change.queuedTitle;
            // While the server is there a change waits only behind an earlier one of its record:
            // the words of an absent connection would be untrue.
            QString text = answer.value(kQueuedBehindKey) == Json(true) ? offlineQueuedBehindMessage()
                                                                        : change.queuedText;
            // A busy server answered: the words of an absent connection would be untrue too.
            if (answer.value(kQueuedBusyKey) == Json(true))
                text = toQString(answer.message());
            // Reached when no queuedText was set or the busy answer had no message.
            if (text.isEmpty())
                text = WorkspaceCore::_successText(answer, offlineQueuedMessage());
            p.showSuccess(title, text);
        }
        // keepLocally takes the place of the reload.
        if (!change.keepLocally && change.reload)
            change.reload();
        co_return true;
    }
    if (!accepted(change, answer)) {
        // The server may have done the work, so the user is told that the outcome is unknown
        // instead of that it failed. An expired login is left to the error path below.
        if (answer.mayHaveReachedServer() && !answer.requiresLogin()) {
            const PanelUnknownOutcome told = change.whenUnknown ? *change.whenUnknown : panelUnknownOutcome();
            p.showMessage(told.title, told.text);
            // The outcome's own read is awaited and comes first. The change's reload stands in
            // only when no whenUnknown was given, so a whenUnknown without a read leaves the lists
            // alone.
            if (told.reload)
                co_await told.reload();
            else if (!change.whenUnknown && change.reload)
                change.reload();
            co_return false;
        }
        // A refusal runs no reload. Its own title is not used for a login error, which goes to
        // showApiError.
        if (!change.refusalTitle.isEmpty() && !requiresLogin(answer))
            p.showMessage(change.refusalTitle, WorkspaceCore::apiResultMessage(answer));
        else
            p.showApiError(answer);
        co_return false;
    }
    if (change.takeAnswer)
        change.takeAnswer(answer);
    if (change.takeOutcome)
        change.takeOutcome(answer);
    // A notice made from the answer wins over the fixed texts; with notices off neither is shown.
    if (change.notices && change.successNoticeFor) {
        const auto [title, text] = change.successNoticeFor(answer);
        p.showSuccess(title, text);
    } else if (change.notices) {
        QString text = change.successText;
        if (change.answerMessageFirst) {
            text = WorkspaceCore::_successText(answer, change.successText);
            // The client's stock word did not come from the server, so the change's own text is
            // put back.
            if (change.serverMessageOnly && text == successWithoutMessage())
                text = change.successText;
        }
        p.showSuccess(change.successTitle, text);
    }
    // Started last, after the callbacks have taken the answer, and not awaited: true may come back
    // before the lists are fresh.
    if (change.reload)
        change.reload();
    co_return true;
}

} // namespace korvane
