// SMS templates, in-app notices and single SMS sends of the "sms" module. Templates, notices and
// the read mark are ordinary company changes (kept in the outbox offline); a send goes to the SMS
// provider and costs money, so it is online only and keeps its keys across retries that may have
// reached the server.
#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/smsTemplateRules.h"
#include "services/offline/offlineSyncHelpers.h"

#include <QPointer>

namespace korvane {

namespace {

QString notificationsPath(const WorkspaceCore &p, std::initializer_list<QString> rest)
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications")});
    for (const QString &segment : rest)
        path += u'/' + pathSegment(segment);
    return path;
}

// A new record of one list; offline it is kept and the list read from the cache shows it.
PanelChange creation(QString path, Json body, QString title, QString text, std::function<void()> reload)
{
    PanelChange change;
    change.path = std::move(path);
    change.body = body.is_object() ? std::move(body) : Json::object();
    change.successTitle = std::move(title);
    change.successText = std::move(text);
    change.reload = std::move(reload);
    return change;
}

} // namespace

QCoro::Task<bool> PeopleFamily::createSmsTemplate(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change = creation(notificationsPath(p, {QStringLiteral("sms"), QStringLiteral("templates")}),
                                  std::move(body), QStringLiteral("SMS Şablonu Oluşturuldu"),
                                  QStringLiteral("Şablon mesaj listesine eklendi."),
                                  [this] { loadNotificationTemplates(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::createInAppNotification(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change = creation(notificationsPath(p, {QStringLiteral("in-app")}), std::move(body),
                                  QStringLiteral("Bildirim Oluşturuldu"),
                                  QStringLiteral("Uygulama içi bildirim kaydedildi."),
                                  [this] { loadInAppNotifications(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::markInAppNotificationRead(QString notificationId)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.recordId = notificationId;
    change.path = notificationsPath(p, {QStringLiteral("in-app"), notificationId, QStringLiteral("read")});
    // Marked silently; only a mark kept on this computer says so, since the server has not seen it.
    change.notices = false;
    change.takeOutcome = [self = QPointer<WorkspaceCore>(&p)](const ApiResult &answer) {
        if (self && WorkspaceCore::_isOfflineQueued(answer))
            self->showSuccess(panelQueuedTitle(), WorkspaceCore::_successText(answer, offlineQueuedMessage()));
    };
    change.reload = [this] { loadInAppNotifications(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::sendSmsMessage(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = notificationsPath(p, {QStringLiteral("sms"), QStringLiteral("send")});
    change.body = body.is_object() ? std::move(body) : Json::object();
    if (jsonMember(change.body, "idempotencyKey").is_null())
        change.body["idempotencyKey"] = toStd(key ? key->actionKey() : erpUuidV4());
    if (key) {
        change.idempotencyKey = key->idempotencyKey();
        change.seeAnswer = [key](const ApiResult &answer) { key->settle(answer); };
    }
    change.successTitle = QStringLiteral("SMS İşleme Alındı");
    change.successText = QStringLiteral("Mesaj sağlayıcıya gönderilmek üzere kaydedildi.");
    change.reload = [this] { loadSmsMessages(); };
    // A lost answer is no refusal: the message may be on its way. The history read again shows
    // it before the user presses once more (with the same keys, so the server sends it once).
    change.whenUnknown = PanelUnknownOutcome{
        QStringLiteral("SMS Sonucu Bilinmiyor"),
        QStringLiteral("Sunucunun yanıtı alınamadı; mesaj gönderilmiş olabilir. SMS geçmişi yenileniyor; tekrar "
                       "göndermeden önce kontrol edin."),
        [this] { return loadSmsMessages(); }};
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<Json> PeopleFamily::loadSmsAccountVariableDefaults(QString accountId)
{
    WorkspaceCore &p = core();
    const QPointer<PeopleFamily> self(this);
    Json values = Json::object();
    const auto account = p.accounts.rows().findWithId(accountId, [&accountId](const Json &row) {
        return toQString(jsonText(jsonMember(row, "id"))) == accountId;
    });
    if (account)
        for (const auto &[key, value] : smsAccountVariables(account->second))
            values[toStd(key)] = toStd(value);
    if (panelRecordIdMissing(accountId))
        co_return values;
    const QString path =
        companyPath(p.currentCompanyId(), {QStringLiteral("accounts"), accountId, QStringLiteral("balance")});
    const ApiResult answer = co_await api().get(path);
    if (!self || !answer.success())
        co_return values;
    if (const std::optional<QString> balance = smsBalanceVariableText(answer.data(), p.currentCurrencyCode()))
        values["bakiye"] = toStd(*balance);
    co_return values;
}

} // namespace korvane
