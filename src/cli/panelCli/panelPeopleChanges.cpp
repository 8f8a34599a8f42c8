// The changes of the company-user and backup screens. Both families of paths are online only:
// the REST client refuses them at once while it works offline and never keeps them in the
// outbox, so each outcome here is an answer of the server or the live-connection refusal. Each
// POST takes the key of the user's action (its dialog's), so a retry after a lost answer is
// the same request to the server.
#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

namespace korvane {

namespace {

QString membersPath(const WorkspaceCore &p) { return companyPath(p.currentCompanyId(), {QStringLiteral("members")}); }

QString backupsPath(const WorkspaceCore &p, const QString &what)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("backups"), what});
}

} // namespace

QCoro::Task<bool> PeopleFamily::createMember(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change = noticedPanelChange(
        membersPath(p), std::move(body), QStringLiteral("Kullanıcı Eklendi"),
        QStringLiteral("Firma kullanıcısı eklendi."), [this] { core().loadMembers(); }, key);
    change.answerMessageFirst = true;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::updateMember(QString memberId, Json body)
{
    WorkspaceCore &p = core();
    PanelChange change =
        noticedRecordPatch(membersPath(p), memberId, std::move(body),
                           {QStringLiteral("Kullanıcı Güncellendi"), QStringLiteral("Firma kullanıcısı güncellendi.")},
                           [this] { core().loadMembers(); });
    change.answerMessageFirst = true;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::changeMemberStatus(QString memberId, QString status)
{
    Json body = Json::object();
    body["status"] = status.toStdString();
    co_return co_await updateMember(std::move(memberId), std::move(body));
}

QCoro::Task<bool> PeopleFamily::createBackupDestination(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // The body holds the S3 keys: it goes to the request and nowhere else.
    PanelChange change = noticedPanelChange(
        backupsPath(p, QStringLiteral("destinations")), std::move(body), QStringLiteral("Yedek Hedefi Oluşturuldu"),
        QStringLiteral("Şifreli yedeklerin yazılacağı hedef kaydedildi."), [this] { loadBackupDestinations(); }, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::createBackupPolicy(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change = noticedPanelChange(
        backupsPath(p, QStringLiteral("policies")), std::move(body), QStringLiteral("Yedekleme Planı Oluşturuldu"),
        QStringLiteral("Otomatik yedekleme planı kaydedildi."), [this] { loadBackupPolicies(); }, key);
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::createBackupRun(QString destinationId, QString mode, QString policyId,
                                                std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    key = panelActionKey(std::move(key));
    const bool simulation = mode == u"SIMULATE";
    PanelChange change;
    change.path = backupsPath(p, QStringLiteral("runs"));
    change.body["destinationId"] = destinationId.toStdString();
    if (const QString plan = policyId.trimmed(); !plan.isEmpty())
        change.body["policyId"] = plan.toStdString();
    change.body["runKey"] = key->actionKey().toStdString();
    change.body["mode"] = mode.toStdString();
    if (simulation)
        change.body["allowSimulationInProduction"] = true;
    usePanelChangeKey(change, key);
    change.successTitle = simulation ? QStringLiteral("Yedek Simülasyonu Oluşturuldu")
                                     : QStringLiteral("Yedekleme Başlatıldı");
    change.successText = simulation ? QStringLiteral("Simülasyon kaydı oluşturuldu; veri dosyası üretilmedi.")
                                    : QStringLiteral("Yedek sunucu tarafında güvenli kuyruğa alındı.");
    change.reload = [this] { loadBackupRuns(); };
    // A lost answer is no refusal: the run may be on its way. The list read again shows it
    // before the user presses once more (with the same keys, so the server starts it once).
    change.whenUnknown = PanelUnknownOutcome{
        QStringLiteral("Yedekleme Sonucu Bilinmiyor"),
        QStringLiteral("Sunucunun yanıtı alınamadı; yedekleme başlamış olabilir. Yedek geçmişi yenileniyor; tekrar "
                       "başlatmadan önce kontrol edin."),
        [this] { return loadBackupRuns(); }};
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PeopleFamily::recordBackupRestoreDrill(QString note, QString backupRunId, QString status,
                                                         std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = backupsPath(p, QStringLiteral("restore-drills"));
    change.body["backupRunId"] = backupRunId.toStdString();
    change.body["status"] = status.toStdString();
    if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
        change.body["note"] = trimmed.toStdString();
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Kurtarma Testi Kaydedildi");
    change.successText = QStringLiteral("Yedeğin geri yüklenebilirlik testi sonucu kayıt altına alındı.");
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
