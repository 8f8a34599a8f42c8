// Changes of the accounting centre: chart accounts, manual journal entries and their reversal,
// and the full journal entry behind a card. The books are never edited in place: a wrong entry
// is corrected by a counter entry, and both the entry and its reversal are confirmed first.
// A change kept in the outbox while offline is reported like an accepted one; the reloads that
// follow are answered from the cache with the pending change laid over it.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

namespace korvane {

namespace {

QString accountingPath(const PanelController &p, std::initializer_list<QString> segments)
{
    QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting")});
    for (const QString &segment : segments)
        path += u'/' + pathSegment(segment);
    return path;
}

} // namespace

QCoro::Task<bool> PanelFinanceFamily::saveAccountingAccount(Json body, QString id)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const bool creating = id.isEmpty();
    // Paths are built before any co_await: a braced list inside an awaited call is an array
    // temporary GCC 12 cannot keep across the suspension.
    const QString path = creating ? accountingPath(p, {QStringLiteral("chart")})
                                  : accountingPath(p, {QStringLiteral("chart"), id});
    const ApiResult result = co_await sendFinanceSave(p, path, std::move(body), creating);
    if (!self)
        co_return result.success();
    if (!result.success()) {
        p.showApiError(result);
        co_return false;
    }
    if (creating)
        p.showSuccess(QStringLiteral("Muhasebe Hesabı Oluşturuldu"), QStringLiteral("Yeni hesap planınıza eklendi."));
    else
        p.showSuccess(QStringLiteral("Muhasebe Hesabı Güncellendi"), QStringLiteral("Hesap bilgileri güncellendi."));
    // Unfiltered on purpose: the saved account must be in the list whatever the tab's filter.
    loadAccountingChart();
    co_return true;
}

QCoro::Task<bool> PanelFinanceFamily::createAccountingJournal(Json body)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const bool confirmed = co_await p.confirmAction(
        QStringLiteral("Yevmiyeyi Kaydet"),
        QStringLiteral("Bu işlem gerçek muhasebe kaydı oluşturur. Borç ve alacak etkileri mali kayıtlara işlenecektir."),
        QStringLiteral("Manuel Yevmiye Kaydedilsin mi?"));
    if (!self || !confirmed)
        co_return false;
    const QString path = accountingPath(p, {QStringLiteral("journals")});
    co_return co_await sendFinanceChange(p, path, std::move(body), QStringLiteral("Yevmiye Kaydedildi"),
                                         QStringLiteral("Manuel muhasebe kaydı başarıyla oluşturuldu."),
                                         [this, &p] {
                                             loadAccountingJournals();
                                             p.loadDashboard();
                                         });
}

QCoro::Task<std::optional<Json>> PanelFinanceFamily::getAccountingJournal(QString journalId)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const QString path = accountingPath(p, {QStringLiteral("journals"), journalId});
    const ApiResult result = co_await p.api.get(path);
    if (!self)
        co_return std::nullopt;
    if (result.success() && result.data().is_object())
        co_return result.data();
    p.showApiError(result);
    co_return std::nullopt;
}

QCoro::Task<bool> PanelFinanceFamily::reverseAccountingJournal(QString journalId, QString reason)
{
    PanelController &p = panel();
    const QPointer<PanelController> self(&p);
    const bool confirmed = co_await p.confirmAction(
        QStringLiteral("Kaydı Geri Al"),
        QStringLiteral("Kayıt silinmez. Borç ve alacak etkilerini ters yönde dengeleyen yeni bir muhasebe kaydı "
                       "oluşturulur."),
        QStringLiteral("Manuel Yevmiye Geri Alınsın mı?"));
    if (!self || !confirmed)
        co_return false;
    Json body = Json::object();
    body["confirmReverse"] = true;
    body["reason"] = toStd(reason.trimmed());
    const QString path = accountingPath(p, {QStringLiteral("journals"), journalId, QStringLiteral("reverse")});
    // A refused reversal (a closed period, say) changed nothing: the list stays as it is.
    co_return co_await sendFinanceChange(p, path, std::move(body), QStringLiteral("Yevmiye Geri Alındı"),
                                         QStringLiteral("Muhasebe etkisini tersleyen yeni kayıt oluşturuldu."),
                                         [this, &p] {
                                             loadAccountingJournals();
                                             p.loadDashboard();
                                         });
}

} // namespace korvane
