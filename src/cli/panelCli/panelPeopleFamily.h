#pragma once

#include "cli/panelCli/workspaceFamily.h"
#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class RetrySafeActionKey;

// The three kinds of HR money records that take the same steps under "/hr/": advances, expenses
// and commissions.
enum class HrFinanceKind { Advance, Expense, Commission };

// The people, company and system family of the workspace: human resources, company users and
// their roles, support tickets, SMS and notifications, backups, the audit log and the data
// migration. The company users, the branches and the company record are core records.
class PeopleFamily : public WorkspaceFamily
{
    Q_OBJECT
public:
    explicit PeopleFamily(WorkspaceCore &core);
    ~PeopleFamily() override;

    void clearCompanyData() override;

    // Roles a company user can be given
    ObservableList<Json> roles;

    // Human resources
    ObservableList<Json> hrEmployees;
    ObservableList<Json> hrAttendance;
    ObservableList<Json> hrAdvances;
    ObservableList<Json> hrExpenses;
    ObservableList<Json> hrCommissions;
    ObservableList<Json> hrPerformance;
    Observable<bool> hrLoading{false}; // all six lists

    // Support tickets
    ObservableList<Json> supportTickets;
    Observable<bool> supportLoading{false};

    // SMS and notifications
    ObservableList<Json> smsTemplates;
    ObservableList<Json> smsMessages;
    ObservableList<Json> inAppNotifications;
    Observable<bool> notificationsLoading{false};

    // Backups
    ObservableList<Json> backupDestinations;
    ObservableList<Json> backupPolicies;
    ObservableList<Json> backupRuns;
    Observable<bool> backupLoading{false};

    // Audit log
    ObservableList<Json> auditEvents;
    Observable<bool> auditLoading{false};

    // ---- Loaders (every filter optional; the module loading calls them without any) ----
    // Not bound to a company: every page of the user's tickets.
    QCoro::Task<void> loadSupportTickets(QString status = QString());
    QCoro::Task<void> loadHrEmployees(QString status = QString(), QString q = QString());
    QCoro::Task<void> loadHrAttendance();
    QCoro::Task<void> loadHrAdvances();
    QCoro::Task<void> loadHrExpenses();
    QCoro::Task<void> loadHrCommissions();
    QCoro::Task<void> loadHrPerformance();
    QCoro::Task<void> loadNotificationTemplates();
    QCoro::Task<void> loadSmsMessages();
    QCoro::Task<void> loadInAppNotifications();
    QCoro::Task<void> loadBackupDestinations();
    QCoro::Task<void> loadBackupPolicies();
    QCoro::Task<void> loadBackupRuns();
    QCoro::Task<void> loadAuditEvents(QString q = QString(), QString action = QString(), QString entityType = QString(),
                                      QString from = QString(), QString to = QString());
    // A failure empties the list without a notice.
    QCoro::Task<void> loadRoles();

    // ---- Support tickets (global "/support/tickets", online only; every notice a warning) ----
    // The ticket's detail map (`ticket`, `messages`); none on failure, after the notice.
    QCoro::Task<std::optional<Json>> loadSupportTicketDetail(QString ticketId);
    // `key` is the create dialog's, kept across its retries and settled by each answer, so a
    // press after a lost answer does not open the ticket twice. True when created; the list is
    // read again first.
    QCoro::Task<bool> createSupportTicket(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The updated detail, or none after the notice; `key` as for a new ticket.
    QCoro::Task<std::optional<Json>> replySupportTicket(QString ticketId, QString text,
                                                        std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<std::optional<Json>> closeSupportTicket(QString ticketId, std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Human-resources changes (true when saved or kept in the outbox) ----
    // A new employee card; the employee list is read again without filters.
    QCoro::Task<bool> createHrEmployee(Json body);
    // The whole card again under its id; a blank id sends nothing.
    QCoro::Task<bool> updateHrEmployee(QString id, Json body);
    // A check-in or check-out; the attendance list is read again.
    QCoro::Task<bool> punchHrAttendance(Json body);

    // ---- Company users (online only: "/members" never goes to the outbox) ----
    // Reads the users again on success; the dialogs close on true. `key`: the invite dialog's,
    // kept across its retries, so a press after a lost answer does not invite twice.
    QCoro::Task<bool> createMember(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // A PATCH without an idempotency key; a blank id sends nothing.
    QCoro::Task<bool> updateMember(QString memberId, Json body);
    // `{"status": status}` through updateMember.
    QCoro::Task<bool> changeMemberStatus(QString memberId, QString status);

    // ---- Backups (online only: "/backups/" never goes to the outbox) ----
    // `key` for each: the dialog's, kept across the retries of its one save.
    QCoro::Task<bool> createBackupDestination(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> createBackupPolicy(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // A blank plan sends no `policyId`. `key` holds the keys of the user's action across its
    // retries (the run dialog keeps it; it is settled by each answer); none: new keys for this
    // one call. A run whose answer was lost is told as not known, and the runs are read again
    // before this returns.
    QCoro::Task<bool> createBackupRun(QString destinationId, QString mode, QString policyId,
                                      std::shared_ptr<RetrySafeActionKey> key = {});
    // A blank note sends no `note`; nothing is read again.
    QCoro::Task<bool> recordBackupRestoreDrill(QString note, QString backupRunId, QString status,
                                               std::shared_ptr<RetrySafeActionKey> key = {});
    // ---- Advances, expenses, commissions and performance (true when saved or kept) ----
    // Each new record is a draft; only its own kind's list is read again.
    QCoro::Task<bool> createHrAdvance(Json body);
    QCoro::Task<bool> createHrExpense(Json body);
    QCoro::Task<bool> createHrCommission(Json body);
    QCoro::Task<bool> createHrPerformance(Json body);
    // A step of one record: "submit", "approve", "reject" (with `reason`), "pay" (with
    // `paymentMethod`, "BANK" when blank) or "reverse" (with `reason`); any other step sends an
    // empty body. A blank id sends nothing.
    QCoro::Task<bool> hrFinanceAction(HrFinanceKind kind, QString id, QString action, QString paymentMethod = {},
                                      QString reason = {});
    // "finalize" or "archive" of a performance record.
    QCoro::Task<bool> hrPerformanceAction(QString id, QString action);

    // ---- SMS and notifications ----
    // A template (`bodyTemplate` in the stored form) or a notice for the whole company; kept in
    // the outbox while the server cannot be reached, as any company change.
    QCoro::Task<bool> createSmsTemplate(Json body);
    QCoro::Task<bool> createInAppNotification(Json body);
    // `{}` to ".../{id}/read"; no notice when accepted, the queued one when kept. A blank id
    // sends nothing.
    QCoro::Task<bool> markInAppNotificationRead(QString notificationId);
    // Online only ("/notifications/sms/send" never goes to the outbox). The body's own
    // `idempotencyKey` is `key`'s action key, or a new one without `key`; `key` holds both keys of
    // the user's send across its retries and is settled by each answer. A send whose answer was
    // lost is told as not known, with the history read again before this returns.
    QCoro::Task<bool> sendSmsMessage(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // `cariUnvan` and `telefon` of the loaded account and `bakiye` from its balance read, as a
    // map of texts; what cannot be had is left out, without a notice. Never fails.
    QCoro::Task<Json> loadSmsAccountVariableDefaults(QString accountId);

private:
    // Puts this family's module loaders into the core's loader table; run once, by the constructor.
    void registerModuleLoaders();
};

} // namespace korvane
