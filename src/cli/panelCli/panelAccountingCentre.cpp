// Changes of the accounting centre: chart accounts, manual journal entries and their reversal,
// and the full journal entry behind a card. The books are never edited in place: a wrong entry
// is corrected by a counter entry, and both the entry and its reversal are confirmed first.
// Each goes through the one change path; a change kept in the outbox is shown by the reloads
// that follow, answered from the cache with the pending change laid over it.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"

#include <QPointer>

namespace korvane {

namespace {

QString accountingPath(const WorkspaceCore &p, std::initializer_list<QString> segments)
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting")});
    for (const QString &segment : segments)
        path += u'/' + pathSegment(segment);
    return path;
}

} // namespace

QCoro::Task<bool> FinanceFamily::saveAccountingAccount(Json body, std::optional<QString> id)
{
    WorkspaceCore &p = core();
    PanelChange change = savedRecordChange(accountingPath(p, {QStringLiteral("chart")}), std::move(body), id);
    change.successTitle = id ? QStringLiteral("Muhasebe Hesabı Güncellendi")
                             : QStringLiteral("Muhasebe Hesabı Oluşturuldu");
    change.successText = id ? QStringLiteral("Hesap bilgileri güncellendi.")
                            : QStringLiteral("Yeni hesap planınıza eklendi.");
    // Unfiltered on purpose: the saved account must be in the list whatever the tab's filter.
    change.reload = [this] { loadAccountingChart(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> FinanceFamily::createAccountingJournal(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = accountingPath(p, {QStringLiteral("journals")});
    change.body = std::move(body);
    change.confirmation = PanelChangeConfirmation{
        QStringLiteral("Yevmiyeyi Kaydet"),
        QStringLiteral(
            "Bu işlem gerçek muhasebe kaydı oluşturur. Borç ve alacak etkileri mali kayıtlara işlenecektir."),
        QStringLiteral("Manuel Yevmiye Kaydedilsin mi?")};
    change.successTitle = QStringLiteral("Yevmiye Kaydedildi");
    change.successText = QStringLiteral("Manuel muhasebe kaydı başarıyla oluşturuldu.");
    change.reload = [this] {
        loadAccountingJournals();
        core().loadDashboard();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<std::optional<Json>> FinanceFamily::getAccountingJournal(QString journalId)
{
    WorkspaceCore &p = core();
    // A blank id would read the journal list as if it were an entry.
    return readRequiredRecord(p, accountingPath(p, {QStringLiteral("journals")}), std::move(journalId));
}

QCoro::Task<bool> FinanceFamily::reverseAccountingJournal(QString journalId, QString reason,
                                                          std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change;
    usePanelChangeKey(change, key);
    change.recordId = journalId;
    change.path = accountingPath(p, {QStringLiteral("journals"), journalId, QStringLiteral("reverse")});
    change.body["confirmReverse"] = true;
    change.body["reason"] = toStd(reason.trimmed());
    change.confirmation = PanelChangeConfirmation{
        QStringLiteral("Kaydı Geri Al"),
        QStringLiteral("Kayıt silinmez. Borç ve alacak etkilerini ters yönde dengeleyen yeni bir muhasebe kaydı "
                       "oluşturulur."),
        QStringLiteral("Manuel Yevmiye Geri Alınsın mı?")};
    change.successTitle = QStringLiteral("Yevmiye Geri Alındı");
    change.successText = QStringLiteral("Muhasebe etkisini tersleyen yeni kayıt oluşturuldu.");
    // A refused reversal (a closed period, say) changed nothing: the list stays as it is.
    change.reload = [self = QPointer<FinanceFamily>(this)] {
        if (!self)
            return;
        self->loadAccountingJournals();
        self->core().loadDashboard();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
