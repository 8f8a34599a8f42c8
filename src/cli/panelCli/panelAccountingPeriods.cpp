// Accounting periods: a new period, and the closing and reopening of one. Closing is a financial
// act on the server (it may close the revenue and expense accounts and write a closing entry),
// so both are confirmed first and the journal list is read again afterwards. Each goes through
// the one change path.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

namespace korvane {

namespace {

// What the server gets for a closing note or a reopening reason: the key always, null for
// nothing said.
Json periodReasonBody(const QString &text)
{
    Json body = Json::object();
    const QString trimmed = text.trimmed();
    body["reason"] = trimmed.isEmpty() ? Json(nullptr) : Json(toStd(trimmed));
    return body;
}

} // namespace

QCoro::Task<bool> FinanceFamily::createAccountingPeriod(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("periods")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Muhasebe Dönemi Oluşturuldu");
    change.successText = QStringLiteral("Yeni dönem kullanıma hazır.");
    change.reload = [this] { loadAccountingPeriods(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

namespace {

// One step of a period: the last path segment, what is asked first and what a success says.
struct PeriodStep
{
    QString action;
    PanelChangeConfirmation asked;
    PanelNotice notice;
};

// Close and reopen differ only in their step. The path is built before the question: the
// company cannot change under it.
QCoro::Task<bool> sendPeriodStep(FinanceFamily &finance, const QString &periodId, const QString &text,
                                 const PeriodStep &step)
{
    WorkspaceCore &p = finance.core();
    PanelChange change;
    change.recordId = periodId;
    change.path = companyPath(p.currentCompanyId(),
                              {QStringLiteral("accounting"), QStringLiteral("periods"), periodId, step.action});
    change.body = periodReasonBody(text);
    change.confirmation = step.asked;
    change.successTitle = step.notice.title;
    change.successText = step.notice.text;
    // Refused: the period is as it was, nothing to read again. Unfiltered journals: the closing
    // entry must show whatever the journal tab's filter holds.
    change.reload = [family = &finance] {
        family->loadAccountingPeriods();
        family->loadAccountingJournals();
        family->core().loadDashboard();
    };
    return sendPanelChange(p, std::move(change));
}

} // namespace

QCoro::Task<bool> FinanceFamily::closeAccountingPeriod(QString periodId, QString note)
{
    const PeriodStep
        close{QStringLiteral("close"),
              {QStringLiteral("Dönemi Kapat"),
               QStringLiteral(
                   "Dönem kapanışı gelir ve gider hesaplarını kapatabilir ve kapanış yevmiyesi oluşturabilir. "
                   "Bu mali bir işlemdir."),
               QStringLiteral("Muhasebe Dönemi Kapatılsın mı?")},
              {QStringLiteral("Muhasebe Dönemi Kapatıldı"), QStringLiteral("Dönem kapanış işlemi tamamlandı.")}};
    return sendPeriodStep(*this, periodId, note, close);
}

QCoro::Task<bool> FinanceFamily::reopenAccountingPeriod(QString periodId, QString reason)
{
    const PeriodStep reopen{QStringLiteral("reopen"),
                            {QStringLiteral("Dönemi Yeniden Aç"),
                             QStringLiteral(
                                 "Kapanış kaydı terslenerek dönem yeniden işlem kabul edecek duruma getirilecektir."),
                             QStringLiteral("Muhasebe Dönemi Yeniden Açılsın mı?")},
                            {QStringLiteral("Muhasebe Dönemi Açıldı"),
                             QStringLiteral("Dönem yeniden işlem kabul edecek duruma getirildi.")}};
    return sendPeriodStep(*this, periodId, reason, reopen);
}

} // namespace korvane
