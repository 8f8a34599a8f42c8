#pragma once

// The one path every change of the workspace takes to the server, and its four outcomes:
//   accepted  → the operation's success notice, then what changed is read again;
//   queued    → kept in the outbox while the server cannot be reached: the queued notice and the
//               local row (a reload answered from the cache lays the pending change over the
//               cached list, or the operation patches its lists itself), never the done text;
//   refused   → the server's error, nothing read again;
//   no id     → a change of one record whose id is blank is never sent and shows nothing.
// Accepted and queued count as done for the caller (dialogs close on both).

#include "core/apiResult.h"
#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace korvane {

class WorkspaceCore;
class RetrySafeActionKey;

// What the user is asked before a change with a financial effect leaves.
struct PanelChangeConfirmation
{
    QString confirmLabel;
    QString message;
    QString title;
};

// What a change whose answer was lost says instead of the REST client's error: the server may
// have done it, so the user is told the outcome is not known, and what it may have changed is
// read again before the user can try once more.
struct PanelUnknownOutcome
{
    QString title;
    QString text;
    // Awaited before the operation answers, so the form stays locked until the list is fresh.
    std::function<QCoro::Task<void>()> reload;
};

// One change and what each of its outcomes shows and does. Fill a named local and move it into
// sendPanelChange (GCC 12 destroys a braced temporary handed to a coroutine twice).
struct PanelChange
{
    enum class Method { Post, Patch };
    Method method = Method::Post;
    QString path;
    Json body = Json::object();
    // What this computer read of the record the change edits (offlineReadRecord), kept with the
    // change while it waits; null for a change that edits no record read here.
    Json readAs = nullptr;
    // The record the change acts on, for every change of one record: a blank one sends nothing,
    // since its path would name the collection (or a wrong action) instead of the record.
    std::optional<QString> recordId;
    // Asked after the id check and before sending; declined: false, nothing sent.
    std::optional<PanelChangeConfirmation> confirmation;
    // A POST's key when the caller keeps it across retries of one action (RetrySafeActionKey);
    // blank: a new key for this call.
    QString idempotencyKey;
    // Told every answer the change got, before its notice (a retry-safe key settles on it).
    std::function<void(const ApiResult &)> seeAnswer;
    // How a failure that may have reached the server (ApiResult::mayHaveReachedServer) is told;
    // none: as panelUnknownOutcome, with `reload` started. Never as a refusal: the change may
    // be done.
    std::optional<PanelUnknownOutcome> whenUnknown;

    QString successTitle;
    QString successText;
    // The accepted answer chooses the notice (an import already done says so), title then text;
    // none: the two above.
    std::function<std::pair<QString, QString>(const ApiResult &)> successNoticeFor;
    // The answer's own `message` is shown instead of `successText` when it brings one.
    bool answerMessageFirst = false;
    // With `answerMessageFirst`: the REST client's word for a success that brought no message
    // counts as none, so that `successText` shows.
    bool serverMessageOnly = false;
    // A success must bring the record back as a map in `data`; one without counts as refused.
    bool needsRecordInAnswer = false;

    // A refusal is shown as a warning under this title with the REST client's text; blank: the
    // error notice. One that asks for a new sign-in ends the session either way.
    QString refusalTitle;

    // The queued notice; a blank title is the common one, a blank text the REST client's own.
    // A change kept while the server is there, behind an earlier change of its record, says so
    // instead of the text.
    QString queuedTitle;
    QString queuedText;

    // Takes the accepted answer in before the notice (the company keeps the record it returns).
    std::function<void(const ApiResult &)> takeAnswer;
    // Takes the answer of an accepted or a queued change (the created record, or its local
    // stand-in with the "offline:" id), before any notice.
    std::function<void(const ApiResult &)> takeOutcome;
    // False for one step of a longer run that its last step reports: an acceptance or a queued
    // answer passes without a notice. A refusal is always shown.
    bool notices = true;
    // Reads again what the change touched (started, not awaited): after an acceptance, and after
    // a queued answer when there is no `keepLocally`, so the cached lists show the pending row.
    std::function<void()> reload;
    // Shows a queued change on this computer's lists at once instead of reading them again.
    std::function<void(const ApiResult &)> keepLocally;
};

// The notice of an accepted change.
struct PanelNotice
{
    QString title;
    QString text;
};

// A change of `path` with `body` (an empty map when it is not one), under the keys of one user
// action when `key` is given: its retries go under the same key, and each answer settles it.
PanelChange keyedPanelChange(QString path, Json body, const std::shared_ptr<RetrySafeActionKey> &key);
// The ordinary change: `path` with `body` under the keys of one user action when `key` is given,
// its success notice, and what it reads again.
PanelChange noticedPanelChange(QString path, Json body, QString successTitle, QString successText,
                               std::function<void()> reload, const std::shared_ptr<RetrySafeActionKey> &key = {});
// noticedPanelChange with `notice`, sent (a new record's creation, mostly).
QCoro::Task<bool> sendNoticedChange(WorkspaceCore &p, QString path, Json body, const PanelNotice &notice,
                                    std::function<void()> reload, const std::shared_ptr<RetrySafeActionKey> &key);
// noticedPanelChange of the record `recordId` (an action on it, or on what `path` names below
// it), sent: a blank `recordId`, or a blank id in `partIds` (the task, part or stop below the
// record that `path` names), sends nothing and answers false, since the path would name another.
QCoro::Task<bool> sendRecordChange(WorkspaceCore &p, const QString &recordId, QString path, Json body,
                                   const PanelNotice &notice, std::function<void()> reload,
                                   const std::shared_ptr<RetrySafeActionKey> &key,
                                   std::initializer_list<QString> partIds = {});
// `change` of the record `recordId`, sent once the user has confirmed it (a blank id asks nothing).
QCoro::Task<bool> sendConfirmedRecordChange(WorkspaceCore &p, PanelChange change, const QString &recordId,
                                            PanelChangeConfirmation confirmation);
// The save of one record of the list at `collection`: without `id` a POST of a new one, with it a
// PATCH of "<collection>/<id>" (a blank id is sent nowhere, never turned into a new record).
PanelChange savedRecordChange(const QString &collection, Json body, const std::optional<QString> &id);
// The PATCH of the record `id` of the list at `collection` ("<collection>/<id>"), with its success
// notice and what it reads again.
PanelChange noticedRecordPatch(const QString &collection, const QString &id, Json body, const PanelNotice &notice,
                               std::function<void()> reload);
// The keys of one user action: the caller's, kept across its retries, else new ones for this
// attempt alone (a body that carries the action's key needs one either way).
std::shared_ptr<RetrySafeActionKey> panelActionKey(std::shared_ptr<RetrySafeActionKey> key);
// Puts a change under the keys of one user action (nothing without `key`).
void usePanelChangeKey(PanelChange &change, const std::shared_ptr<RetrySafeActionKey> &key);

// Sends the change (a POST with an idempotency key, or a PATCH, which the REST client keys as
// it keeps it in the outbox) and shows its outcome. Once the controller is gone nothing is
// touched; the outcome is still answered. True when accepted or queued.
QCoro::Task<bool> sendPanelChange(WorkspaceCore &p, PanelChange change);

// An identifier that names no record: blank once trimmed, or the "-" that a card shows for a
// record without one. A read or change of one record with such an id sends nothing: its path
// would name the whole collection, or a record called "-".
bool panelRecordIdMissing(const QString &id);

// What a read that answers with an API result gives for such an id, without a request.
ApiResult panelMissingRecordResult();

// The queued notice's title for a change that has none of its own.
QString panelQueuedTitle();

// The common words for a change whose answer was lost: its outcome is not known yet and is
// checked by reading again what it touched (`reload`).
PanelUnknownOutcome panelUnknownOutcome(std::function<QCoro::Task<void>()> reload = {});

} // namespace korvane
