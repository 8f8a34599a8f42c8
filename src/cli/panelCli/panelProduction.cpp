// Work orders and production shifts: the one-record read, creation, state transitions, operation
// steps and the production posting. Every change takes the one change path; the lists are read
// again unfiltered afterwards, so the cache answers a kept change with it laid over.
#include "cli/panelCli/panelStockFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "cli/panelCli/panelRecordRead.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"

#include <QPointer>

namespace korvane {

namespace {

QString workOrdersPath(const WorkspaceCore &p)
{
    // The company is the one current at the call, so a path should be built when the change is
    // made and not kept for later.
    return companyPath(p.currentCompanyId(), {QStringLiteral("work-orders")});
}

QString workOrderPath(const WorkspaceCore &p, const QString &id, const QString &action)
{
    // The action becomes the last segment as given, after the work order's id.
    return companyPath(p.currentCompanyId(), {QStringLiteral("work-orders"), id, action});
}

// The work orders read again without the screen's filters; started, not awaited.
std::function<void()> reloadWorkOrders(StockFamily &stock)
{
    // The lambda holds a plain reference, so it may run only while `stock` exists; the object
    // itself is handed to panelReloadAfter() as well.
    return panelReloadAfter(stock.core(), stock, [&stock] { stock.loadWorkOrders(); });
}

} // namespace

QCoro::Task<std::optional<Json>> StockFamily::getWorkOrder(QString workOrderId)
{
    WorkspaceCore &p = core();
    // Not a coroutine itself: the helper's task goes straight to the caller. The helper gets the
    // collection's path and the id apart.
    return readPanelRecord(p, workOrdersPath(p), std::move(workOrderId));
}

QCoro::Task<bool> StockFamily::createWorkOrder(Json body)
{
    WorkspaceCore &p = core();
    const PanelNotice notice{QStringLiteral("İş Emri Oluşturuldu"),
                             QStringLiteral("Üretim planı taslak olarak kaydedildi.")};
    return sendNoticedChange(p, workOrdersPath(p), std::move(body), notice, reloadWorkOrders(*this), nullptr);
}

QCoro::Task<bool> StockFamily::transitionWorkOrder(QString workOrderId, QString transition,
                                                   std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // The id is needed twice in this call, and the order in which arguments are evaluated is not
    // fixed, so it must not be moved into either of them. The transition text travels in the path
    // only; the body is an empty object.
    return sendRecordChange(p, workOrderId, workOrderPath(p, workOrderId, transition), Json::object(),
                            {QStringLiteral("İş Emri Güncellendi"),
                             QStringLiteral("Üretim durumu başarıyla değiştirildi.")},
                            reloadWorkOrders(*this), key);
}

QCoro::Task<bool> StockFamily::workOrderOperation(QString workOrderId, QString operationId, QString action,
                                                  std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // Gives work-orders, the order's id, operations, the operation's id, then the action.
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders"), workOrderId,
                                                            QStringLiteral("operations"), operationId, action});
    // Every action other than "complete" is announced as a started step, so a further action would
    // need its own text here.
    const PanelNotice notice{QStringLiteral("Operasyon Güncellendi"), action == QLatin1String("complete")
                                                                          ? QStringLiteral("Üretim adımı tamamlandı.")
                                                                          : QStringLiteral("Üretim adımı başlatıldı.")};
    // The record named here is the work order, not the step; the operation's id goes along
    // separately as the last argument.
    return sendRecordChange(p, workOrderId, path, Json::object(), notice, reloadWorkOrders(*this), key, {operationId});
}

QCoro::Task<bool> StockFamily::postWorkOrderProduction(QString workOrderId, Json body,
                                                       std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.recordId = workOrderId;
    change.path = workOrderPath(p, workOrderId, QStringLiteral("post-production"));
    // A body that is not an object becomes an empty one, since members are set on it below.
    change.body = body.is_object() ? std::move(body) : Json::object();
    // Set here whatever the caller sent, so a value already in the body is overwritten.
    change.body["confirmStockPosting"] = true;
    // The question shows the quantities as they go out.
    const Json posted = Json::array({change.body});
    // The materials are already a list of records, whereas output and scrap are single members of
    // the body. That is why the body is wrapped in a one-element array above: panelFiguresOf() can
    // then read all three the same way.
    const std::vector<double> used = panelFiguresOf(jsonMember(change.body, "materials"), "quantity");
    const QStringList figures{panelFiguresLine(QStringLiteral("Üretilen miktar"),
                                               panelFiguresOf(posted, "outputQuantity")),
                              panelFiguresLine(QStringLiteral("Fire"), panelFiguresOf(posted, "scrapQuantity")),
                              panelFiguresLine(QStringLiteral("Tüketilen malzeme"), used)};
    // A second posting is a second stock movement: only a retry of the same attempt (the
    // dialog's action key, kept until an answer settles it) carries the same posting key.
    change.body["postingKey"] = toStd(key ? key->actionKey() : erpUuidV4());
    // The same key object serves the change and, through actionKey(), the posting key in the body.
    // Without one, each call makes a new UUID and so counts as a new posting.
    usePanelChangeKey(change, key);
    // The figures come from change.body, the body that is sent, because the caller's `body` may
    // have been moved from by now.
    change.confirmation = PanelChangeConfirmation{
        QStringLiteral("Stoklara İşle"),
        panelQuestionWithFigures(QStringLiteral("Mamul stoğu artacak, girilen malzemeler ilgili depolardan "
                                                "düşecektir. Bu işlem gerçek stok hareketi oluşturur."),
                                 figures),
        QStringLiteral("Üretim Stoklara İşlensin mi?")};
    change.successTitle = QStringLiteral("Üretim Stoklara İşlendi");
    change.successText = QStringLiteral("Mamul ve malzeme stok hareketleri oluşturuldu.");
    // Captures a QPointer and not `this`, because the reload can run after the object is gone.
    change.reload = [self = QPointer<StockFamily>(this)] {
        if (!self)
            return;
        self->loadWorkOrders();
        WorkspaceCore &core = self->core();
        // Posting moves stock, so the balances are read again too, but only for a user who may see
        // them. The reads are started without waiting for one another.
        if (core.hasPermission(QStringLiteral("inventory.stock.read")))
            core.loadStockBalances();
        core.loadDashboard();
    };
    // No member is touched after this wait, so no check that the object still exists is needed.
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> StockFamily::createProductionShift(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    // "shifts" stands where a work order's id stands in the other paths.
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("work-orders"), QStringLiteral("shifts")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Vardiya Oluşturuldu");
    change.successText = QStringLiteral("Üretim vardiyası kullanıma hazır.");
    // Only the shift list is read again; work orders, stock and dashboard are left as they are.
    change.reload = [self = QPointer<StockFamily>(this)] {
        if (self)
            self->loadProductionShifts();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
