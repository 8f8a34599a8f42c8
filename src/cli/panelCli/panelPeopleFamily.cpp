/*
 * Fills the observable lists for human resources, support tickets, notifications, backups, audit
 * events and roles, and sends employee and attendance changes. A loader builds its path from the
 * core's current company id and hands readListInto the target list, the rule for a failure and,
 * except for roles, its area's loading flag. Support tickets differ: their path carries no
 * company, and readPagedList collects the pages. Changes go through sendPanelChange together with
 * a reload step that runs the matching loader. The constructor registers the module loaders, and
 * clearCompanyData resets the lists and flags.
 */
#include "cli/panelCli/panelPeopleFamily.h"

#include "cli/panelCli/peopleModules.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/moduleRegistration.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

using ListFailure = WorkspaceCore::ListFailure;

// Shared by the list read, the create and the patch, so that all three address the same
// collection.
QString hrEmployeesPath(const WorkspaceCore &p)
{
    return companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QStringLiteral("employees")});
}

// The first hundred rows of one HR list ("/companies/<c>/hr/<segment>") into `into`; a failure
// keeps what it held and is shown.
QCoro::Task<void> readHrList(WorkspaceCore &p, const char *segment, ObservableList<Json> *into,
                             Observable<bool> *loading)
{
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QString::fromLatin1(segment)});
    // Only the first page is asked for, so rows after the hundredth do not reach the list.
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), into, "items", ListFailure::KeepAndShow, loading);
}

} // namespace

PeopleFamily::PeopleFamily(WorkspaceCore &core) : WorkspaceFamily(core) { registerModuleLoaders(); }

PeopleFamily::~PeopleFamily() = default;

// Every list and loading flag of this family has to be named here. A new field that is left out
// would keep its rows after the reset. The support tickets are reset too, although their path is
// not bound to a company.
void PeopleFamily::clearCompanyData()
{
    resetFields({&roles,          &hrEmployees,   &hrAttendance,       &hrAdvances,           &hrExpenses,
                 &hrCommissions,  &hrPerformance, &hrLoading,          &supportTickets,       &supportLoading,
                 &smsTemplates,   &smsMessages,   &inAppNotifications, &notificationsLoading, &backupDestinations,
                 &backupPolicies, &backupRuns,    &backupLoading,      &auditEvents,          &auditLoading});
}

void PeopleFamily::registerModuleLoaders()
{
    // The people area's list says which modules this family loads, and how.
    describePeopleModules(ModuleLoaderAdder<PeopleFamily>{*this});
}

// Walks the same description as registerModuleLoaders, but with an adder that needs no family
// object. A module added to describePeopleModules therefore reaches both registrations.
void registerPeopleModules() { describePeopleModules(ModuleRowAdder{}); }

// Reads the tickets page by page and replaces the list once, at the end. The loading flag is set
// and cleared by hand because readPagedList is not given it.
QCoro::Task<void> PeopleFamily::loadSupportTickets(QString status)
{
    WorkspaceCore &p = core();
    // The family may be destroyed while the read is suspended. This pointer then turns null, and
    // it is checked before any member is touched again.
    const QPointer<PeopleFamily> self(this);
    supportLoading.set(true);
    PanelPagedList list;
    list.path = apiPath({QStringLiteral("support"), QStringLiteral("tickets")});
    // Called with the offset of the page wanted: offset 200 gives limit=100 and offset=200, the
    // third hundred. The status is captured by value because the function outlives this statement
    // inside the moved list.
    list.query = [status](long long offset) {
        QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")},
                       {QStringLiteral("offset"), QString::number(offset)}};
        WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
        return query;
    };
    PanelPagedRead read = co_await readPagedList(p, std::move(list));
    if (!self)
        co_return;
    // Cleared before the switch, so that each way the read can end leaves the flag off.
    supportLoading.set(false);
    switch (read.end) {
    // Nothing is shown and the old tickets stay.
    case PanelPagedRead::End::Abandoned:
        break;
    case PanelPagedRead::End::FirstPageFailed:
        // The list on screen stays as it was.
        p.showMessage(QStringLiteral("Destek Talepleri"), WorkspaceCore::apiResultMessage(read.failure));
        break;
    case PanelPagedRead::End::Cut:
    case PanelPagedRead::End::Stalled:
        // The tickets read so far are shown, each once, and the user is told the rest is missing.
        p.showMessage(QStringLiteral("Destek Talepleri"), panelPagedReadCutText(read.rows.size(), read.failure));
        // The rows are moved only after the message has taken their count. In the other order the
        // text could count a list that has already been emptied.
        supportTickets.assign(std::move(read.rows));
        break;
    case PanelPagedRead::End::Complete:
        supportTickets.assign(std::move(read.rows));
        break;
    }
}

// Both filters are optional and narrow the rows on the server, so the hundred rows asked for are
// the first hundred matches. The read replaces hrEmployees, whichever filter filled it before.
QCoro::Task<void> PeopleFamily::loadHrEmployees(QString status, QString q)
{
    WorkspaceCore &p = core();
    const QString path = hrEmployeesPath(p);
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addTrimmed(query, QStringLiteral("status"), status);
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &hrEmployees, "items", ListFailure::KeepAndShow, &hrLoading);
}

// Takes the same steps as readHrList, with the same page size, failure rule and loading flag.
QCoro::Task<void> PeopleFamily::loadHrAttendance()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("hr"), QStringLiteral("attendance")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    co_await p.readListInto(path, std::move(query), &hrAttendance, "items", ListFailure::KeepAndShow, &hrLoading);
}

// The reload step starts loadHrEmployees without awaiting it, so the result can come back before
// the list has been read again.
QCoro::Task<bool> PeopleFamily::createHrEmployee(Json body)
{
    WorkspaceCore &p = core();
    // Unfiltered: the new card must be listed whatever the screen's filter holds; offline the
    // cache lays it over the list under its local id.
    PanelChange change = noticedPanelChange(hrEmployeesPath(p), std::move(body), QStringLiteral("Personel Oluşturuldu"),
                                            QStringLiteral("Çalışan kartı İK kayıtlarına eklendi."),
                                            [this] { loadHrEmployees(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

// The id is handed over apart from the collection path, and noticedRecordPatch builds the change
// from the two. The reload drops the screen's filters, as after a create.
QCoro::Task<bool> PeopleFamily::updateHrEmployee(QString id, Json body)
{
    WorkspaceCore &p = core();
    co_return co_await sendPanelChange(p, noticedRecordPatch(hrEmployeesPath(p), id, std::move(body),
                                                             {QStringLiteral("Personel Güncellendi"),
                                                              QStringLiteral("Çalışan bilgileri güncellendi.")},
                                                             [this] { loadHrEmployees(); }));
}

QCoro::Task<bool> PeopleFamily::punchHrAttendance(Json body)
{
    WorkspaceCore &p = core();
    // Read before the body is moved into the change. It only picks the notice title: any other
    // event type, or none, is told as a check-in, while the body goes out as it was given.
    const bool checkOut = jsonText(jsonMember(body, "eventType")) == "CHECK_OUT";
    const QString path = companyPath(p.currentCompanyId(),
                                     {QStringLiteral("hr"), QStringLiteral("attendance"), QStringLiteral("punch")});
    PanelChange change =
        noticedPanelChange(path, std::move(body),
                           checkOut ? QStringLiteral("Çıkış Kaydedildi") : QStringLiteral("Giriş Kaydedildi"),
                           QStringLiteral("PDKS hareketi başarıyla kayıt altına alındı."),
                           [this] { loadHrAttendance(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

// The four loaders from here on differ only in path segment and target list. They share hrLoading
// with the employee and attendance reads.
QCoro::Task<void> PeopleFamily::loadHrAdvances() { co_await readHrList(core(), "advances", &hrAdvances, &hrLoading); }

QCoro::Task<void> PeopleFamily::loadHrExpenses() { co_await readHrList(core(), "expenses", &hrExpenses, &hrLoading); }

QCoro::Task<void> PeopleFamily::loadHrCommissions()
{
    co_await readHrList(core(), "commissions", &hrCommissions, &hrLoading);
}

QCoro::Task<void> PeopleFamily::loadHrPerformance()
{
    co_await readHrList(core(), "performance", &hrPerformance, &hrLoading);
}

QCoro::Task<void> PeopleFamily::loadNotificationTemplates()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("sms"),
                                                            QStringLiteral("templates")});
    // An empty query: no limit or offset is sent, so the server decides how many rows come back.
    // The other notification, backup and role reads do the same.
    co_await p.readListInto(path, QueryMap(), &smsTemplates, "items", ListFailure::KeepAndShow, &notificationsLoading);
}

QCoro::Task<void> PeopleFamily::loadSmsMessages()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("sms"),
                                                            QStringLiteral("messages")});
    co_await p.readListInto(path, QueryMap(), &smsMessages, "items", ListFailure::KeepAndShow, &notificationsLoading);
}

QCoro::Task<void> PeopleFamily::loadInAppNotifications()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("notifications"), QStringLiteral("in-app")});
    co_await p.readListInto(path, QueryMap(), &inAppNotifications, "items", ListFailure::KeepAndShow,
                            &notificationsLoading);
}

// Destinations, policies and runs are read separately but share backupLoading, so the flag does
// not tell which of the three is under way.
QCoro::Task<void> PeopleFamily::loadBackupDestinations()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("destinations")});
    co_await p.readListInto(path, QueryMap(), &backupDestinations, "items", ListFailure::KeepAndShow, &backupLoading);
}

QCoro::Task<void> PeopleFamily::loadBackupPolicies()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("policies")});
    co_await p.readListInto(path, QueryMap(), &backupPolicies, "items", ListFailure::KeepAndShow, &backupLoading);
}

QCoro::Task<void> PeopleFamily::loadBackupRuns()
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("backups"), QStringLiteral("runs")});
    co_await p.readListInto(path, QueryMap(), &backupRuns, "items", ListFailure::KeepAndShow, &backupLoading);
}

// The five filters go out as text under their own names. `from` and `to` are not parsed or
// compared here, so the caller must supply them in the form the server expects.
QCoro::Task<void> PeopleFamily::loadAuditEvents(QString q, QString action, QString entityType, QString from, QString to)
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("audit")});
    QueryMap query = WorkspaceCore::firstPageQuery(QStringLiteral("100"));
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    WorkspaceCore::addTrimmed(query, QStringLiteral("action"), action);
    WorkspaceCore::addTrimmed(query, QStringLiteral("entityType"), entityType);
    WorkspaceCore::addTrimmed(query, QStringLiteral("from"), from);
    WorkspaceCore::addTrimmed(query, QStringLiteral("to"), to);
    co_await p.readListInto(path, std::move(query), &auditEvents, "items", ListFailure::KeepAndShow, &auditLoading);
}

QCoro::Task<void> PeopleFamily::loadRoles()
{
    WorkspaceCore &p = core();
    const QString path =
        companyPath(p.currentCompanyId(), {QStringLiteral("members"), QStringLiteral("meta"), QStringLiteral("roles")});
    // No loading flag is passed, and this is the one read here that does not use KeepAndShow.
    // After a failure the old roles are dropped instead of being kept on offer.
    co_await p.readListInto(path, QueryMap(), &roles, "items", ListFailure::EmptySilently);
}

} // namespace korvane
