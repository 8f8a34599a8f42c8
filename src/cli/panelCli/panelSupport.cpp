// The support-ticket operations of the people family. Tickets live under the global
// "/support/tickets", not under a company: they work before a company is chosen, never go to the
// outbox, and every notice of theirs is a warning.

#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceClient.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

QString ticketsPath() { return apiPath({QStringLiteral("support"), QStringLiteral("tickets")}); }

// Builds the path of one ticket or of an action on it. An empty `step` means the ticket itself, so
// no segment is added for it: id "T1" alone gives support, tickets, T1, while "T1" with "close"
// gives support, tickets, T1, close.
QString ticketPath(const QString &ticketId, const QString &step = {})
{
    if (step.isEmpty())
        return apiPath({QStringLiteral("support"), QStringLiteral("tickets"), ticketId});
    return apiPath({QStringLiteral("support"), QStringLiteral("tickets"), ticketId, step});
}

// Only an object counts as a ticket detail. A successful answer with other data also gives
// nullopt, so for the callers below nullopt can mean "nothing to show" as well as "failed"; the
// failure case is the one with a message.
std::optional<Json> detailOf(const ApiResult &answer)
{
    return answer.data().is_object() ? std::optional<Json>(answer.data()) : std::nullopt;
}

} // namespace

// The detail goes straight to the caller and is not stored here. A missing id ends the call before
// a request is made.
QCoro::Task<std::optional<Json>> PeopleFamily::loadSupportTicketDetail(QString ticketId)
{
    WorkspaceCore &p = core();
    const QPointer<PeopleFamily> self(this);
    if (panelRecordIdMissing(ticketId))
        co_return std::nullopt;
    const ApiResult answer = co_await api().get(ticketPath(ticketId));
    // The family can be destroyed while the request is under way. `answer` lives in the coroutine
    // frame, but `p` is only a reference, so this check must come before its next use.
    if (!self)
        co_return std::nullopt;
    if (!answer.success()) {
        p.showMessage(QStringLiteral("Destek Talebi"), WorkspaceCore::apiResultMessage(answer));
        co_return std::nullopt;
    }
    co_return detailOf(answer);
}

namespace {

// One keyed POST of a ticket: the key is the caller's across its retries (new keys when none).
QCoro::Task<ApiResult> postKeyed(WorkspaceCore &p, QString path, Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    // A key made here lives for this one call only, so a caller that wants a repeat to count as
    // the same action must pass its own key object each time.
    if (!key)
        key = std::make_shared<RetrySafeActionKey>();
    ApiController::PostOptions options;
    options.body = std::move(body);
    options.idempotency = true;
    options.idempotencyKey = key->idempotencyKey();
    const ApiResult answer = co_await WorkspaceClient::of(p).post(std::move(path), std::move(options));
    // The key learns of every answer, failed ones too, and it does so before the caller checks
    // whether its family still exists.
    key->settle(answer);
    co_return answer;
}

} // namespace

QCoro::Task<bool> PeopleFamily::createSupportTicket(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QPointer<PeopleFamily> self(this);
    const ApiResult answer = co_await postKeyed(p, ticketsPath(), std::move(body), std::move(key));
    // With the family gone no message can be shown, but the result still tells whether the ticket
    // was created.
    if (!self)
        co_return answer.success();
    if (!answer.success()) {
        p.showMessage(QStringLiteral("Destek Talebi Oluşturulamadı"), WorkspaceCore::apiResultMessage(answer));
        co_return false;
    }
    // Awaited, so the list has been read again before the success message appears. This is a
    // second wait, hence the second check of `self`; the ticket exists by now, so the result is
    // true either way.
    co_await loadSupportTickets();
    if (self)
        p.showMessage(QStringLiteral("Destek Talebi Oluşturuldu"),
                      QStringLiteral("Talebiniz Korvane destek ekibine iletildi."));
    co_return true;
}

QCoro::Task<std::optional<Json>> PeopleFamily::replySupportTicket(QString ticketId, QString text,
                                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QPointer<PeopleFamily> self(this);
    if (panelRecordIdMissing(ticketId))
        co_return std::nullopt;
    Json body = Json::object();
    body["message"] = toStd(text.trimmed());
    const ApiResult answer =
        co_await postKeyed(p, ticketPath(ticketId, QStringLiteral("messages")), std::move(body), std::move(key));
    if (!self)
        co_return std::nullopt;
    if (!answer.success()) {
        p.showMessage(QStringLiteral("Mesaj Gönderilemedi"), WorkspaceCore::apiResultMessage(answer));
        co_return std::nullopt;
    }
    // Started but not awaited: the caller gets the detail out of the answer at once and the list
    // catches up by itself.
    loadSupportTickets();
    co_return detailOf(answer);
}

QCoro::Task<std::optional<Json>> PeopleFamily::closeSupportTicket(QString ticketId,
                                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QPointer<PeopleFamily> self(this);
    if (panelRecordIdMissing(ticketId))
        co_return std::nullopt;
    const ApiResult answer =
        co_await postKeyed(p, ticketPath(ticketId, QStringLiteral("close")), Json::object(), std::move(key));
    if (!self)
        co_return std::nullopt;
    if (!answer.success()) {
        p.showMessage(QStringLiteral("Talep Kapatılamadı"), WorkspaceCore::apiResultMessage(answer));
        co_return std::nullopt;
    }
    loadSupportTickets();
    co_return detailOf(answer);
}

} // namespace korvane
