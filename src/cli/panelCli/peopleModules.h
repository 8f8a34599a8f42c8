/*
 * Describes the screens of the people area to a visitor: each row gives the visitor a screen type,
 * a description filled in by position and, where the screen needs data, a function that starts its
 * reads. Describing a row loads nothing; the reads begin when such a function is called with the
 * family. Records owned by the workspace core are read through `f.core()`, the rest through the
 * family itself. Reads that don't depend on each other run side by side, and only the users'
 * screen takes them in turn. Optional reads are left out when the user lacks their permission.
 */
#pragma once

// The people area's modules, each described once (moduleDescription.h): records transfer, support,
// the company, branches, users, attendance, HR finance and commissions, notifications, backup and
// the audit log. A new module of the area is one more row here.

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "core/taskGroup.h"

#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace korvane {

// A screen type has to be declared here before a row below can name it as a template argument. The
// same name appears once more as a string inside the row, so a renamed screen changes in three
// places.
KORVANE_DECLARE_MODULE_SCREEN(MigrationModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(SupportTicketModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(CompanySettingsModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(BranchManagementModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(MemberModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(HrPdksModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(HrFinanceModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(HrCommissionModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(NotificationsModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(BackupModule, PeopleFamily)
KORVANE_DECLARE_MODULE_SCREEN(AuditLogModule, PeopleFamily)

// Hands each module of the area to `add`, in no particular order (the sidebar follows `place`).
template <typename Add>
void describePeopleModules(Add &&add)
{
    using CoreRead = WorkspaceCore::CoreRead;
    // The one row without a load function, so this screen asks for nothing up front. The values in
    // braces go by position, and neighbours of the same type can be swapped without a compile
    // error. Trailing values may be left out and then keep their defaults: most rows stop after
    // twelve, this one gives a thirteenth and the support row a fourteenth.
    add.template module<MigrationModule>(
        {20,
         "aktarim",
         "Kayıtları Aktar",
         "Genel",
         "Eski programındaki cari, stok, banka ve geçmiş kayıtlarını Korvane’ye taşı. İlk desteklenen kaynak: Bilsoft.",
         "move_to_inbox_outlined",
         {"company.manage"},
         false,
         nullptr,
         nullptr,
         "MigrationModule",
         false,
         true});
    // The tickets belong to the user: they are read while no company is chosen too.
    add.template module<SupportTicketModule>(
        {30,
         "destek",
         "Destek Talepleri",
         "Genel",
         "Korvane ekibine destek talebi oluşturun, yanıtları takip edin ve açık taleplerinizi yönetin.",
         "support_agent_rounded",
         {},
         true,
         nullptr,
         nullptr,
         "SupportTicketModule",
         true,
         false,
         true},
        [](PeopleFamily &f) { return f.loadSupportTickets(); });
    // The company record and the branches are core records; their screens are this family's.
    add.template module<CompanySettingsModule>(
        {270,
         "firma",
         "Firma Bilgileri",
         "Firma & Yetki",
         "Ticari unvan, vergi, iletişim ve Korvane firma ayarlarınızı görüntüleyin.",
         "business_outlined",
         {"company.read"},
         false,
         nullptr,
         nullptr,
         "CompanySettingsModule",
         false},
        [](PeopleFamily &f) { return f.core().loadCompanyDetail(); });
    // The load function returns the core's own task. It needs no permission check around the read,
    // because the row itself already names "branch.read"; the users' screen below, which names
    // another permission, has to check.
    add.template module<BranchManagementModule>(
        {280,
         "sube",
         "Şube Yönetimi",
         "Firma & Yetki",
         "Merkez ve diğer şubelerin iletişim, adres ve erişim durumlarını yönetin.",
         "account_tree_outlined",
         {"branch.read"},
         false,
         nullptr,
         nullptr,
         "BranchManagementModule",
         false},
        [](PeopleFamily &f) { return f.core().loadBranches(); });
    add.template module<MemberModule>(
        {290,
         "personel",
         "Firma Kullanıcıları & Yetkiler",
         "Firma & Yetki",
         "Korvane hesabına erişebilen kullanıcıları, rolleri ve erişim durumlarını yönetin.",
         "manage_accounts_outlined",
         {"company.member.read"},
         false,
         nullptr,
         nullptr,
         "MemberModule",
         false},
        [](PeopleFamily &f) {
            // The user list first, then the roles that can be given, then the branches to scope them.
            std::vector<std::function<QCoro::Task<void>()>> steps;
            // The steps are functions and not tasks, because a QCoro task starts running as soon
            // as it is created. Collecting tasks here would send all the reads at once and lose
            // the order. Capturing `f` by reference is fine after this function returns, since it
            // refers to the family and not to the parameter.
            steps.emplace_back([&f] { return f.core().loadMembers(); });
            steps.emplace_back([&f] { return f.loadRoles(); });
            // Decided once, while the list is built: without the permission there are two steps
            // instead of three, and a permission that changes during the first two steps no longer
            // matters.
            if (f.core().hasPermission(QStringLiteral("branch.read")))
                steps.emplace_back([&f] { return f.core().loadBranches(); });
            // The steps run after this function has returned and use `f` by reference, so the
            // family goes along as a guarded pointer, which turns null when the family is
            // destroyed.
            return awaitInTurn(QPointer<QObject>(&f), std::move(steps));
        });
    add.template module<HrPdksModule>(
        {300,
         "pdks",
         "PDKS & Personel Devam Takibi",
         "İnsan Kaynakları",
         "Personel kartları, giriş/çıkış kayıtları, çalışma süresi ve fazla mesai takibi.",
         "schedule_outlined",
         {"hr.attendance.read"},
         false,
         "Korvane V1.3.0",
         nullptr,
         "HrPdksModule",
         false},
        [](PeopleFamily &f) {
            // Each read is already under way when it is pushed, so the order of the lines does not
            // make one wait for another. The vector is filled with push_back because QCoro tasks
            // can be moved but not copied, which rules out a braced list of them.
            std::vector<QCoro::Task<void>> reads;
            // Employees and attendance are checked separately, so a user with only one of the
            // permissions still gets that part. With neither, the vector stays empty and only the
            // branches are asked for.
            if (f.core().hasPermission(QStringLiteral("hr.employee.read")))
                reads.push_back(f.loadHrEmployees());
            if (f.core().hasPermission(QStringLiteral("hr.attendance.read")))
                reads.push_back(f.loadHrAttendance());
            // The branches belong to the core, so they are named as a core read and not pushed as
            // a task of this family.
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Branches});
        });
    add.template module<HrFinanceModule>({310,
                                          "avans",
                                          "Avans & Masraf Yönetimi",
                                          "İnsan Kaynakları",
                                          "Personel avans ve masraflarını onay, ödeme ve muhasebe etkisiyle yönetin.",
                                          "payments_outlined",
                                          {"hr.finance.read"},
                                          false,
                                          "Korvane V1.3.1",
                                          nullptr,
                                          "HrFinanceModule",
                                          false},
                                         [](PeopleFamily &f) {
                                             // Advances and expenses are what the screen is about
                                             // and are read without a further check, as the row
                                             // names "hr.finance.read".
                                             std::vector<QCoro::Task<void>> reads;
                                             reads.push_back(f.loadHrAdvances());
                                             reads.push_back(f.loadHrExpenses());
                                             // The employees fall under a permission of their own.
                                             // A user who may see finance but not employees gets
                                             // two reads instead of three, and the screen has to
                                             // manage without the employee list.
                                             if (f.core().hasPermission(QStringLiteral("hr.employee.read")))
                                                 reads.push_back(f.loadHrEmployees());
                                             // No core record is needed here, so the family's
                                             // reads are simply awaited as a group.
                                             return awaitTogether(std::move(reads));
                                         });
    add.template module<HrCommissionModule>({320,
                                             "prim",
                                             "Prim, Komisyon & Performans",
                                             "İnsan Kaynakları",
                                             "Prim/komisyon tahakkukları ve dönemsel performans puanlarını yönetin.",
                                             "trending_up_outlined",
                                             {"hr.commission.read"},
                                             false,
                                             "Korvane V1.3.2",
                                             nullptr,
                                             "HrCommissionModule",
                                             false},
                                            [](PeopleFamily &f) {
                                                // Same pattern as the finance screen: two reads that
                                                // belong to the row's own permission, and the
                                                // employees only for users who may read them.
                                                std::vector<QCoro::Task<void>> reads;
                                                reads.push_back(f.loadHrCommissions());
                                                reads.push_back(f.loadHrPerformance());
                                                if (f.core().hasPermission(QStringLiteral("hr.employee.read")))
                                                    reads.push_back(f.loadHrEmployees());
                                                return awaitTogether(std::move(reads));
                                            });
    add.template module<NotificationsModule>(
        {340,
         "sms",
         "SMS & Bildirimler",
         "Sistem & Entegrasyon",
         "SMS ve bildirim otomasyonları.",
         "sms_outlined",
         {"notification.sms.read"},
         false,
         "Korvane V1.4.1",
         nullptr,
         "NotificationsModule",
         false},
        [](PeopleFamily &f) {
            // The three lists are independent of each other and load side by side. Branches and
            // accounts are core records, so they are requested by name in the call that waits for
            // the reads.
            std::vector<QCoro::Task<void>> reads;
            reads.push_back(f.loadNotificationTemplates());
            reads.push_back(f.loadSmsMessages());
            reads.push_back(f.loadInAppNotifications());
            return readsWithCore(f.core(), std::move(reads), {CoreRead::Branches, CoreRead::Accounts});
        });
    add.template module<BackupModule>({360,
                                       "yedek",
                                       "Veri Yedekleme",
                                       "Sistem & Entegrasyon",
                                       "Bulut yedekleme ve kurtarma yönetimi.",
                                       "cloud_done_outlined",
                                       {"backup.read"},
                                       false,
                                       "Korvane V1.4.3",
                                       nullptr,
                                       "BackupModule",
                                       false},
                                      [](PeopleFamily &f) {
                                          // Destinations, policies and runs are read at the same
                                          // time, so none of these reads can count on the result
                                          // of another one being there.
                                          std::vector<QCoro::Task<void>> reads;
                                          reads.push_back(f.loadBackupDestinations());
                                          reads.push_back(f.loadBackupPolicies());
                                          reads.push_back(f.loadBackupRuns());
                                          return awaitTogether(std::move(reads));
                                      });
    // The leading number is the place in the sidebar, and it is shared with the sales area: 330 is
    // missing here between 320 and 340 because a sales row uses it. A new row needs a number that
    // is free in both lists.
    add.template module<AuditLogModule>({400,
                                         "log",
                                         "İşlem Geçmişi",
                                         "Analitik & Raporlar",
                                         "Kullanıcı ve işlem bazlı sistem geçmişi.",
                                         "history_outlined",
                                         {"audit.read"},
                                         false,
                                         "Korvane V1.5.3",
                                         nullptr,
                                         "AuditLogModule",
                                         false},
                                        [](PeopleFamily &f) { return f.loadAuditEvents(); });
}

} // namespace korvane
