#pragma once

#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class PanelController;
class RetrySafeActionKey;

// The three kinds of HR money records that take the same steps under "/hr/": advances, expenses
// and commissions.
enum class HrFinanceKind { Advance, Expense, Commission };

// The people, company and system part of the workspace controller: human resources, banking,
// support tickets, SMS and notifications, virtual POS, backups and the audit log. Company
// users, roles and branches are core records of the controller.
class PanelPeopleFamily
{
public:
    // Human resources
    ObservableList<Json> hrEmployees;
    ObservableList<Json> hrAttendance;
    ObservableList<Json> hrAdvances;
    ObservableList<Json> hrExpenses;
    ObservableList<Json> hrCommissions;
    ObservableList<Json> hrPerformance;
    Observable<bool> hrLoading{false}; // all six lists

    // Banking
    ObservableList<Json> bankAccounts;
    ObservableList<Json> bankTransactions;
    Observable<bool> bankingLoading{false};

    // Support tickets
    ObservableList<Json> supportTickets;
    Observable<bool> supportLoading{false};

    // SMS and notifications
    ObservableList<Json> smsTemplates;
    ObservableList<Json> smsMessages;
    ObservableList<Json> inAppNotifications;
    Observable<bool> notificationsLoading{false};

    // Virtual POS
    ObservableList<Json> virtualPosAccounts;
    ObservableList<Json> paymentIntents;
    Observable<bool> virtualPosLoading{false};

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
    QCoro::Task<void> loadBankAccounts();
    QCoro::Task<void> loadBankTransactions(QString bankAccountId = QString(), QString matchStatus = QString(),
                                           QString direction = QString());
    QCoro::Task<void> loadNotificationTemplates();
    QCoro::Task<void> loadSmsMessages();
    QCoro::Task<void> loadInAppNotifications();
    QCoro::Task<void> loadVirtualPosAccounts();
    QCoro::Task<void> loadPaymentIntents();
    QCoro::Task<void> loadBackupDestinations();
    QCoro::Task<void> loadBackupPolicies();
    QCoro::Task<void> loadBackupRuns();
    QCoro::Task<void> loadAuditEvents(QString q = QString(), QString action = QString(), QString entityType = QString(),
                                      QString from = QString(), QString to = QString());
    QCoro::Task<void> loadMembers();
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

    // ---- Banking (every change but the provider sync may be kept in the outbox) ----
    // A new account without `id` (POST), else a PATCH of that account; a blank id sends nothing.
    QCoro::Task<bool> saveBankAccount(Json body, std::optional<QString> id = std::nullopt);
    // The transactions are read again without filters, and the accounts with them.
    QCoro::Task<bool> createManualBankTransaction(Json body);
    QCoro::Task<bool> matchBankTransaction(QString transactionId, Json body);
    // `{"confirmReverse":true,"reason":…}` with the reason trimmed.
    QCoro::Task<bool> reverseBankTransactionMatch(QString transactionId, QString reason);
    // Online only. On success both lists are read again, unfiltered, before this returns. `key`:
    // the screen's, kept until an answer settles the sync.
    QCoro::Task<bool> syncMysBankTransactions(std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Virtual POS (online only: "/virtual-pos/" never goes to the outbox) ----
    // The body holds the provider's keys: it goes to the request and nowhere else. `key`: the
    // account dialog's, kept across its retries.
    QCoro::Task<bool> createVirtualPosAccount(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // `key` holds the keys of the user's action across its retries (the intent dialog keeps it;
    // each answer settles it): its action key is the body's `idempotencyKey`. None: new keys for
    // this one call. A lost answer is told as not known, the intents read again first.
    QCoro::Task<bool> createPaymentIntent(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // The charge of one intent. Its keys are kept per intent while the listed intent still has
    // the status it had at the first attempt, and settled by each answer, so a press after a
    // lost answer charges once.
    QCoro::Task<bool> confirmPaymentIntent(QString intentId);
    // `refundKey` is the action key of `key` (kept by the refund dialog), as for an intent.
    QCoro::Task<bool> refundPaymentIntent(QString intentId, QString reason, double amount,
                                          std::shared_ptr<RetrySafeActionKey> key = {});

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

protected:
    PanelPeopleFamily() = default;
    ~PanelPeopleFamily() = default;

    // Puts this family's module loaders into the controller's loader table; run once while
    // the controller is constructed.
    void registerPeopleModuleLoaders();

    // The controller this family is part of.
    PanelController &panel();
    const PanelController &panel() const;

private:
    // The keys of an intent's charge and the status the intent was listed with when they were made.
    struct ChargeKeys
    {
        std::shared_ptr<RetrySafeActionKey> key;
        QString status;
    };
    std::shared_ptr<RetrySafeActionKey> chargeKeysFor(const QString &intentId);
    std::map<QString, ChargeKeys> m_chargeKeys;
};

} // namespace korvane
