// Accounting periods: a new period, and the closing and reopening of one. Closing is a financial
// act on the server (it may close the revenue and expense accounts and write a closing entry),
// so both are confirmed first and the journal list is read again afterwards. A change kept in
// the outbox while offline is reported like an accepted one.
#include "cli/panelCli/panelFinanceFamily.h"

#include "cli/panelCli/panelController.h"
#include "cli/panelCli/panelPaths.h"

#include <QPointer>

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

struct PeriodChangeTexts
{
    QString confirmLabel;
    QString confirmMessage;
    QString confirmTitle;
    QString successTitle;
    QString successMessage;
};

} // namespace

QCoro::Task<bool> PanelFinanceFamily::createAccountingPeriod(Json body)
{
    PanelController &p = panel();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("accounting"), QStringLiteral("periods")});
    co_return co_await sendFinanceChange(p, path, std::move(body), QStringLiteral("Muhasebe Dönemi Oluşturuldu"),
                                         QStringLiteral("Yeni dönem kullanıma hazır."),
                                         [this] { loadAccountingPeriods(); });
}

namespace {

// Close and reopen differ only in their texts and the last segment.
QCoro::Task<bool> changePeriod(PanelController &p, QString periodId, QString text, QString action,
                               PeriodChangeTexts texts)
{
    const QPointer<PanelController> self(&p);
    // Built before the first suspension: the company cannot change under the question.
    const QString path = companyPath(p.currentCompanyId(),
                                     {QStringLiteral("accounting"), QStringLiteral("periods"), periodId, action});
    const bool confirmed = co_await p.confirmAction(texts.confirmLabel, texts.confirmMessage, texts.confirmTitle);
    if (!self || !confirmed)
        co_return false;
    // Refused: the period is as it was, nothing to read again. Unfiltered journals: the closing
    // entry must show whatever the journal tab's filter holds.
    co_return co_await sendFinanceChange(p, path, periodReasonBody(text), std::move(texts.successTitle),
                                         std::move(texts.successMessage), [&p] {
                                             p.loadAccountingPeriods();
                                             p.loadAccountingJournals();
                                             p.loadDashboard();
                                         });
}

} // namespace

QCoro::Task<bool> PanelFinanceFamily::closeAccountingPeriod(QString periodId, QString note)
{
    PeriodChangeTexts texts;
    texts.confirmLabel = QStringLiteral("Dönemi Kapat");
    texts.confirmMessage = QStringLiteral("Dönem kapanışı gelir ve gider hesaplarını kapatabilir ve kapanış "
                                          "yevmiyesi oluşturabilir. Bu mali bir işlemdir.");
    texts.confirmTitle = QStringLiteral("Muhasebe Dönemi Kapatılsın mı?");
    texts.successTitle = QStringLiteral("Muhasebe Dönemi Kapatıldı");
    texts.successMessage = QStringLiteral("Dönem kapanış işlemi tamamlandı.");
    co_return co_await changePeriod(panel(), std::move(periodId), std::move(note), QStringLiteral("close"),
                                    std::move(texts));
}

QCoro::Task<bool> PanelFinanceFamily::reopenAccountingPeriod(QString periodId, QString reason)
{
    PeriodChangeTexts texts;
    texts.confirmLabel = QStringLiteral("Dönemi Yeniden Aç");
    texts.confirmMessage =
        QStringLiteral("Kapanış kaydı terslenerek dönem yeniden işlem kabul edecek duruma getirilecektir.");
    texts.confirmTitle = QStringLiteral("Muhasebe Dönemi Yeniden Açılsın mı?");
    texts.successTitle = QStringLiteral("Muhasebe Dönemi Açıldı");
    texts.successMessage = QStringLiteral("Dönem yeniden işlem kabul edecek duruma getirildi.");
    co_return co_await changePeriod(panel(), std::move(periodId), std::move(reason), QStringLiteral("reopen"),
                                    std::move(texts));
}

} // namespace korvane
