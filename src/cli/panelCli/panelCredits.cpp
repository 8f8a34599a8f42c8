// E-document credit packages: ordering one, reporting its payment and cancelling it. Every path
// lies under "/e-document/", which the REST client never keeps in the outbox: without the server
// each is refused with its online-only error and nothing is read again.
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/creditRules.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kEdoc = QStringLiteral("e-document");
const QString kOrders = QStringLiteral("orders");

// Built outside the coroutine (GCC 12 refuses a string literal inside a braced initializer in a
// coroutine body).
Json orderBody(const QString &tariffCode, long long creditQty)
{
    Json body = Json::object();
    body["tariffCode"] = toStd(tariffCode);
    body["creditQty"] = creditQty;
    return body;
}

} // namespace

QCoro::Task<bool> SalesFamily::createCreditOrder(long long creditQty, QString tariffCode,
                                                 std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kEdoc, kOrders});
    change.body = orderBody(tariffCode, creditQty);
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Kontör Talebi Oluşturuldu");
    change.successText = QStringLiteral("Paket talebi oluşturuldu.");
    change.answerMessageFirst = true;
    change.serverMessageOnly = true;
    change.reload = [this] { loadCredits(); };
    change.whenUnknown = panelUnknownOutcome([this] { return loadCredits(); });
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::submitCreditPaymentNotice(CreditPaymentNotice notice,
                                                         std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QPointer<SalesFamily> self(this);
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kEdoc, kOrders, notice.orderId, QStringLiteral("payment-notice")});
    change.recordId = notice.orderId;
    change.body = creditPaymentNoticeBody(notice);
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Ödeme Bildirimi Gönderildi");
    change.successText = QStringLiteral("Ödeme bildiriminiz inceleme için iletildi. Kontör, platform doğrulamasından "
                                        "sonra tanımlanacaktır.");
    change.whenUnknown = panelUnknownOutcome([this] { return loadCredits(); });
    const bool done = co_await sendPanelChange(p, std::move(change));
    // Awaited: the dialog closes on a list that already shows the notice.
    if (done && self)
        co_await loadCredits();
    co_return done;
}

QCoro::Task<void> SalesFamily::cancelCreditOrder(QString orderId, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    const QPointer<SalesFamily> self(this);
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {kEdoc, kOrders, orderId, QStringLiteral("cancel")});
    change.recordId = orderId;
    change.body = Json(); // no body at all
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("Kontör Talebi");
    change.successText = QStringLiteral("Talep iptal edildi.");
    change.answerMessageFirst = true;
    change.serverMessageOnly = true;
    change.whenUnknown = panelUnknownOutcome([this] { return loadCredits(); });
    const bool done = co_await sendPanelChange(p, std::move(change));
    if (done && self)
        co_await loadCredits();
}

} // namespace korvane
