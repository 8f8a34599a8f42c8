#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

using ListFailure = PanelController::ListFailure;
using CoreRead = PanelController::CoreRead;

const QString kEmployeeRead = QStringLiteral("hr.employee.read");

QString hrEmployeesPath(const PanelController &p)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QStringLiteral("employees")});
}

// The first hundred rows of one HR list ("/companies/<c>/hr/<segment>") into `into`; a failure
// keeps what it held and is shown.
QCoro::Task<void> readHrList(PanelController &p, const char *segment, ObservableList<Json> *into,
                             Observable<bool> *loading)
{
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QString::fromLatin1(segment)});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), into, "items", ListFailure::KeepAndShow, loading);
}

} // namespace

PanelController &PanelPeopleFamily::panel() { return static_cast<PanelController &>(*this); }
const PanelController &PanelPeopleFamily::panel() const { return static_cast<const PanelController &>(*this); }

void PanelPeopleFamily::registerPeopleModuleLoaders()
{
    PanelController &p = panel();
    p.registerModuleLoader(QStringLiteral("pdks"), [this] {
        std::vector<QCoro::Task<void>> reads;
        if (panel().hasPermission(kEmployeeRead))
            reads.push_back(loadHrEmployees());
        if (panel().hasPermission(QStringLiteral("hr.attendance.read")))
            reads.push_back(loadHrAttendance());
        panel().startCoreReads(reads, {CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("avans"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadHrAdvances());
        reads.push_back(loadHrExpenses());
        if (panel().hasPermission(kEmployeeRead))
            reads.push_back(loadHrEmployees());
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("prim"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadHrCommissions());
        reads.push_back(loadHrPerformance());
        if (panel().hasPermission(kEmployeeRead))
            reads.push_back(loadHrEmployees());
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("banka"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadBankAccounts());
        reads.push_back(loadBankTransactions());
        panel().startCoreReads(reads, {CoreRead::Accounts, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("destek"), [this] { return loadSupportTickets(); });
    p.registerModuleLoader(QStringLiteral("sms"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadNotificationTemplates());
        reads.push_back(loadSmsMessages());
        reads.push_back(loadInAppNotifications());
        panel().startCoreReads(reads, {CoreRead::Branches, CoreRead::Accounts});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("odeme"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadVirtualPosAccounts());
        reads.push_back(loadPaymentIntents());
        panel().startCoreReads(reads, {CoreRead::Accounts, CoreRead::Branches});
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("yedek"), [this] {
        std::vector<QCoro::Task<void>> reads;
        reads.push_back(loadBackupDestinations());
        reads.push_back(loadBackupPolicies());
        reads.push_back(loadBackupRuns());
        return awaitTogether(std::move(reads));
    });
    p.registerModuleLoader(QStringLiteral("log"), [this] { return loadAuditEvents(); });
    // The user list first, then the roles that can be given, then the branches to scope them.
    p.registerModuleLoader(QStringLiteral("personel"), [this] {
        std::vector<std::function<QCoro::Task<void>()>> steps;
        steps.emplace_back([this] { return loadMembers(); });
        steps.emplace_back([this] { return loadRoles(); });
        if (panel().hasPermission(QStringLiteral("branch.read")))
            steps.emplace_back([this] { return panel().loadBranches(); });
        return awaitInTurn(QPointer<QObject>(&panel()), std::move(steps));
    });
}

QCoro::Task<void> PanelPeopleFamily::loadSupportTickets(QString status)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    supportLoading.set(true);
    PanelPagedList list;
    list.path = apiPath({QStringLiteral("support"), QStringLiteral("tickets")});
    list.query = [status](long long offset) {
        QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")}, {QStringLiteral("offset"), QString::number(offset)}};
        PanelController::addGiven(query, QStringLiteral("status"), status);
        return query;
    };
    PanelPagedRead read = co_await readPagedList(p, std::move(list));
    if (!self)
        co_return;
    supportLoading.set(false);
    switch (read.end) {
    case PanelPagedRead::End::Abandoned:
        break;
    case PanelPagedRead::End::FirstPageFailed:
        // The list on screen stays as it was.
        p.showMessage(QStringLiteral("Destek Talepleri"), PanelController::apiResultMessage(read.failure));
        break;
    case PanelPagedRead::End::Cut:
    case PanelPagedRead::End::Stalled:
        // The tickets read so far are shown, each once, and the user is told the rest is missing.
        p.showMessage(QStringLiteral("Destek Talepleri"), panelPagedReadCutText(read.rows.size(), read.failure));
        supportTickets.assign(std::move(read.rows));
        break;
    case PanelPagedRead::End::Complete:
        supportTickets.assign(std::move(read.rows));
        break;
    }
}

QCoro::Task<void> PanelPeopleFamily::loadHrEmployees(QString status, QString q)
{
    PanelController &p = panel();
    const QString path = hrEmployeesPath(p);
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addTrimmed(query, QStringLiteral("status"), status);
    PanelController::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &hrEmployees, "items", ListFailure::KeepAndShow, &hrLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadHrAttendance()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QStringLiteral("attendance")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &hrAttendance, "items", ListFailure::KeepAndShow, &hrLoading);
}

QCoro::Task<bool> PanelPeopleFamily::createHrEmployee(Json body)
{
    PanelController &p = panel();
    // Unfiltered: the new card must be listed whatever the screen's filter holds; offline the
    // cache lays it over the list under its local id.
    PanelChange change = noticedPanelChange(hrEmployeesPath(p), std::move(body), QStringLiteral("Personel Oluşturuldu"),
                                            QStringLiteral("Çalışan kartı İK kayıtlarına eklendi."),
                                            [this] { loadHrEmployees(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelPeopleFamily::updateHrEmployee(QString id, Json body)
{
    PanelController &p = panel();
    PanelChange change =
        noticedPanelChange(hrEmployeesPath(p) + u'/' + pathSegment(id), std::move(body),
                           QStringLiteral("Personel Güncellendi"), QStringLiteral("Çalışan bilgileri güncellendi."),
                           [this] { loadHrEmployees(); });
    change.method = PanelChange::Method::Patch;
    change.recordId = id;
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> PanelPeopleFamily::punchHrAttendance(Json body)
{
    PanelController &p = panel();
    const bool checkOut = jsonText(jsonMember(body, "eventType")) == "CHECK_OUT";
    const QString path =
        companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QStringLiteral("attendance"), QStringLiteral("punch")});
    PanelChange change = noticedPanelChange(
        path, std::move(body), checkOut ? QStringLiteral("Çıkış Kaydedildi") : QStringLiteral("Giriş Kaydedildi"),
        QStringLiteral("PDKS hareketi başarıyla kayıt altına alındı."), [this] { loadHrAttendance(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<void> PanelPeopleFamily::loadHrAdvances()
{
    co_await readHrList(panel(), "advances", &hrAdvances, &hrLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadHrExpenses()
{
    co_await readHrList(panel(), "expenses", &hrExpenses, &hrLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadHrCommissions()
{
    co_await readHrList(panel(), "commissions", &hrCommissions, &hrLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadHrPerformance()
{
    co_await readHrList(panel(), "performance", &hrPerformance, &hrLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadBankAccounts()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("banking"), QStringLiteral("accounts")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &bankAccounts, "items", ListFailure::KeepAndShow, &bankingLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadBankTransactions(QString bankAccountId, QString matchStatus, QString direction)
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("banking"), QStringLiteral("transactions")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addTrimmed(query, QStringLiteral("bankAccountId"), bankAccountId);
    PanelController::addTrimmed(query, QStringLiteral("matchStatus"), matchStatus);
    PanelController::addTrimmed(query, QStringLiteral("direction"), direction);
    co_await p.readListInto(path, std::move(query), &bankTransactions, "items", ListFailure::KeepAndShow,
                            &bankingLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadNotificationTemplates()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("sms"),
                                                            QStringLiteral("templates")});
    co_await p.readListInto(path, QueryMap(), &smsTemplates, "items", ListFailure::KeepAndShow, &notificationsLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadSmsMessages()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("sms"),
                                                            QStringLiteral("messages")});
    co_await p.readListInto(path, QueryMap(), &smsMessages, "items", ListFailure::KeepAndShow, &notificationsLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadInAppNotifications()
{
    PanelController &p = panel();
    const QString path =
        companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("in-app")});
    co_await p.readListInto(path, QueryMap(), &inAppNotifications, "items", ListFailure::KeepAndShow,
                            &notificationsLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadVirtualPosAccounts()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("accounts")});
    co_await p.readListInto(path, QueryMap(), &virtualPosAccounts, "items", ListFailure::KeepAndShow,
                            &virtualPosLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadPaymentIntents()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("virtual-pos"), QStringLiteral("intents")});
    co_await p.readListInto(path, QueryMap(), &paymentIntents, "items", ListFailure::KeepAndShow, &virtualPosLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadBackupDestinations()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("destinations")});
    co_await p.readListInto(path, QueryMap(), &backupDestinations, "items", ListFailure::KeepAndShow, &backupLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadBackupPolicies()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("policies")});
    co_await p.readListInto(path, QueryMap(), &backupPolicies, "items", ListFailure::KeepAndShow, &backupLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadBackupRuns()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("runs")});
    co_await p.readListInto(path, QueryMap(), &backupRuns, "items", ListFailure::KeepAndShow, &backupLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadAuditEvents(QString q, QString action, QString entityType, QString from,
                                                     QString to)
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("audit")});
    QueryMap query = PanelController::firstPageQuery(QStringLiteral("100"));
    PanelController::addTrimmed(query, QStringLiteral("q"), q);
    PanelController::addTrimmed(query, QStringLiteral("action"), action);
    PanelController::addTrimmed(query, QStringLiteral("entityType"), entityType);
    PanelController::addTrimmed(query, QStringLiteral("from"), from);
    PanelController::addTrimmed(query, QStringLiteral("to"), to);
    co_await p.readListInto(path, std::move(query), &auditEvents, "items", ListFailure::KeepAndShow, &auditLoading);
}

QCoro::Task<void> PanelPeopleFamily::loadMembers()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("members")});
    co_await p.readListInto(path, QueryMap(), &p.members, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> PanelPeopleFamily::loadRoles()
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("members"), QStringLiteral("meta"),
                                                            QStringLiteral("roles")});
    co_await p.readListInto(path, QueryMap(), &p.roles, "items", ListFailure::EmptySilently);
}

} // namespace korvane
