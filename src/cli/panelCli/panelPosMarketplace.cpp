// Point of sale and marketplaces: a new terminal, a retail sale and its void, a new marketplace
// connection, a hand-imported marketplace order and its conversion into an invoice draft.
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"

#include <QPointer>

#include <algorithm>

namespace korvane {

namespace {

// Built outside the coroutines (GCC 12 refuses a string literal inside a braced initializer in a
// coroutine body).
Json conversionBody()
{
    // The fixed body of every conversion request; the order itself is named by the path alone.
    Json body = Json::object();
    body["documentType"] = "EARSIVFATURA";
    body["profile"] = "EARSIVFATURA";
    body["senderType"] = "KAGIT";
    return body;
}

// The sales, the stock a sale or a void moved, and the dashboard, side by side.
void reloadAfterSale(SalesFamily &sales)
{
    // The reads are started and not awaited, so they overlap and the caller goes on at once.
    sales.loadPosSales();
    WorkspaceCore &core = sales.core();
    // The stock read is left out for a user without the right to it. The sales and the dashboard
    // are read regardless.
    if (core.hasPermission(QStringLiteral("inventory.stock.read")))
        core.loadStockBalances();
    core.loadDashboard();
}

// Callers test the result for emptiness to learn whether an id was present.
QString textOf(const Json &value) { return panelValue(value, QString()); }

} // namespace

// Returns the order marked as converted. The draft's id is looked for in `invoiceId`, then in
// `invoice.id`, then in the answer's own `id`; the first one found wins.
Json SalesFamily::marketplaceOrderConverted(Json order, const Json &answerData)
{
    QString invoiceId = textOf(jsonMember(answerData, "invoiceId"));
    if (invoiceId.isEmpty() && jsonMember(answerData, "invoice").is_object())
        invoiceId = textOf(jsonMember(jsonMember(answerData, "invoice"), "id"));
    if (invoiceId.isEmpty()) {
        // An answer that is the new draft itself names it by its own id.
        const QString own = textOf(jsonMember(answerData, "id"));
        // An answer that only echoes the order carries the order's id, which must not pass for an
        // invoice. For order "o1", an answer with id "o1" leaves the draft pending, while "f7" is
        // taken as the invoice id.
        if (own != textOf(jsonMember(order, "id")))
            invoiceId = own;
    }
    // Either mark records that a draft was made. The pending one stands for a draft whose id is
    // not known yet, as when the request waits in the outbox.
    if (invoiceId.isEmpty())
        order[kInvoicePendingKey] = true;
    else
        order["invoiceId"] = toStd(invoiceId);
    return order;
}

// Sent without a confirmation question or a key of its own; the terminals are read again through
// the reload step.
QCoro::Task<bool> SalesFamily::createPosTerminal(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("pos"), QStringLiteral("terminals")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("POS Terminali Oluşturuldu");
    change.successText = QStringLiteral("Yeni satış terminali kullanıma hazır.");
    change.reload = [this] { loadPosTerminals(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

// Asks for confirmation, then sends the sale under an idempotency key that the caller can keep. A
// retry with the same unsettled key lets the server recognise the sale instead of booking it
// twice.
QCoro::Task<bool> SalesFamily::createPosSale(Json body, std::shared_ptr<RetrySafeActionKey> key)
{
    WorkspaceCore &p = core();
    // The key is dereferenced from here on, so it must not be null after this call.
    key = panelActionKey(std::move(key));
    // The question shows the quantities and the payment as they go out.
    double paid = 0;
    // Adds up every payment of the sale: parts of 40.5 and 59.5 are asked about as one total of
    // 100. The sum is rounded because adding binary fractions can leave stray digits.
    for (const double amount : panelFiguresOf(jsonMember(body, "payments"), "amount"))
        paid += amount;
    const std::vector<double> quantities = panelFiguresOf(jsonMember(body, "lines"), "quantity");
    const QStringList figures{panelFiguresLine(QStringLiteral("Satış miktarı"), quantities),
                              QStringLiteral("Tahsilat: ") + panelMoney(Json(erpRound2(paid)))};
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("pos"), QStringLiteral("sales")});
    // The figures above must be taken before this move, since the body is given away here.
    change.body = std::move(body);
    change.idempotencyKey = key->idempotencyKey();
    // Shared, because the callback travels inside the change while this coroutine reads the flag
    // after the send. It tells an answered request from one that got no answer at all.
    auto answered = std::make_shared<bool>(false);
    change.seeAnswer = [key, answered](const ApiResult &answer) {
        *answered = true;
        key->settle(answer);
    };
    PanelChangeConfirmation question;
    question.confirmLabel = QStringLiteral("Satışı Tamamla");
    question.message = panelQuestionWithFigures(
        QStringLiteral("Bu işlem seçilen depodan stok düşer ve satış/tahsilat muhasebe kayıtlarını gerçek olarak "
                       "oluşturur."),
        figures);
    question.title = QStringLiteral("Perakende Satış Tamamlansın mı?");
    change.confirmation = question;
    change.successTitle = QStringLiteral("Satış Tamamlandı");
    change.successText = QStringLiteral("POS satışı stok ve finans kayıtlarına işlendi.");
    change.reload = [this] { reloadAfterSale(*this); };
    const bool done = co_await sendPanelChange(p, std::move(change));
    // Nothing left (a declined question): the next attempt is a sale of its own.
    if (!*answered)
        key->renew();
    co_return done;
}

// The sale id is used twice: as a segment of the path and as the record id given to
// sendConfirmedRecordChange. The reason is trimmed but not checked, so a blank one goes out as
// empty text.
QCoro::Task<bool> SalesFamily::voidPosSale(QString saleId, QString reason)
{
    WorkspaceCore &p = core();
    Json body = Json::object();
    body["confirmVoid"] = true;
    body["reason"] = toStd(reason.trimmed());
    const QString path = companyPath(p.currentCompanyId(),
                                     {QStringLiteral("pos"), QStringLiteral("sales"), saleId, QStringLiteral("void")});
    PanelChange change = noticedPanelChange(path, std::move(body), QStringLiteral("POS Satışı Geri Alındı"),
                                            QStringLiteral("Satışın stok ve finans etkileri geri alındı."),
                                            [this] { reloadAfterSale(*this); });
    co_return co_await sendConfirmedRecordChange(
        p, std::move(change), saleId,
        {QStringLiteral("Satışı Geri Al"),
         QStringLiteral("Satış silinmez. Stok ve muhasebe etkileri ters kayıtla geri alınır; işlem geçmişi korunur."),
         QStringLiteral("POS Satışı İptal Edilsin mi?")});
}

QCoro::Task<bool> SalesFamily::createMarketplaceConnection(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("marketplace"), QStringLiteral("connections")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Pazaryeri Bağlantısı Oluşturuldu");
    change.successText = QStringLiteral("Bağlantı kaydı başarıyla oluşturuldu.");
    change.reload = [this] { loadMarketplaceConnections(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

// No reload is set: importedMarketplaceOrders is kept up from the answers themselves, so
// takeAnswer has to merge the order into it.
QCoro::Task<bool> SalesFamily::importMarketplaceOrder(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(),
                              {QStringLiteral("marketplace"), QStringLiteral("orders"), QStringLiteral("import")});
    change.body = std::move(body);
    change.takeAnswer = [this](const ApiResult &answer) {
        const Json data = WorkspaceCore::_dataMap(answer);
        // `data` is kept in a named local because `order` may refer into it and is used until the
        // end of the callback.
        const Json &order = jsonMember(data, "order");
        if (!order.is_object())
            return;
        // Two orders without an id count as the same one.
        const std::string id = jsonText(jsonMember(order, "id"));
        // The imported order goes first and an older entry with the same id is dropped: importing
        // B into [A, B] gives [B, A]. This keeps a repeated import from listing an order twice.
        std::vector<Json> orders{order};
        for (const Json &listed : importedMarketplaceOrders.get()) {
            if (jsonText(jsonMember(listed, "id")) != id)
                orders.push_back(listed);
        }
        importedMarketplaceOrders.assign(std::move(orders));
    };
    // The notice depends on the answer: a repeated import also counts as success, but the user is
    // told that no second record was made.
    change.successNoticeFor = [](const ApiResult &answer) -> std::pair<QString, QString> {
        if (jsonMember(WorkspaceCore::_dataMap(answer), "alreadyImported") == Json(true))
            return {QStringLiteral("Sipariş Zaten Kayıtlı"),
                    QStringLiteral("Aynı harici sipariş daha önce Korvane’ye alınmış; ikinci kayıt oluşturulmadı.")};
        return {QStringLiteral("Sipariş İçe Aktarıldı"), QStringLiteral("Pazaryeri siparişi Korvane’ye kaydedildi.")};
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

// Turns one order into an invoice draft and keeps its id in marketplaceConversionsRunning while
// the request is open. A second call for the same order in that time returns false and sends
// nothing.
QCoro::Task<bool> SalesFamily::convertMarketplaceOrderToInvoice(QString orderId)
{
    WorkspaceCore &p = core();
    const std::vector<QString> &running = marketplaceConversionsRunning.get();
    if (std::find(running.cbegin(), running.cend(), orderId) != running.cend())
        co_return false;
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("marketplace"), QStringLiteral("orders"), orderId,
                                                     QStringLiteral("convert-to-invoice")});
    change.recordId = orderId;
    change.body = conversionBody();
    PanelChangeConfirmation question;
    question.confirmLabel = QStringLiteral("Fatura Taslağı Oluştur");
    question.message =
        QStringLiteral("Pazaryeri siparişi satış faturası taslağına dönüştürülür. Sipariş kaydı korunur.");
    question.title = QStringLiteral("Fatura Taslağı Oluşturulsun mu?");
    change.confirmation = question;
    change.successTitle = QStringLiteral("Fatura Taslağı Oluşturuldu");
    change.successText = QStringLiteral("Pazaryeri siparişi faturaya dönüştürüldü.");
    // The draft exists (or waits in the outbox): the listed order stops offering another one.
    change.takeOutcome = [this, orderId](const ApiResult &answer) {
        // A queued change has no server answer yet, so empty data is passed on and the order gets
        // the pending mark instead of an invoice id.
        const Json answerData = WorkspaceCore::_isOfflineQueued(answer) ? Json() : WorkspaceCore::_dataMap(answer);
        // Works on a copy and assigns it whole, so the stored list changes in one step.
        std::vector<Json> orders = importedMarketplaceOrders.get();
        for (Json &order : orders) {
            if (jsonText(jsonMember(order, "id")) == toStd(orderId))
                order = marketplaceOrderConverted(std::move(order), answerData);
        }
        importedMarketplaceOrders.assign(std::move(orders));
    };
    change.reload = [this] { core().loadInvoices(); };

    const QPointer<SalesFamily> self(this);
    // Added before the send, because a second press can arrive while the question or the request
    // is open. A missing id is not recorded, since it names no order.
    if (!panelRecordIdMissing(orderId))
        marketplaceConversionsRunning.append(orderId);
    const bool done = co_await sendPanelChange(p, std::move(change));
    // Runs whether the send succeeded or not, otherwise a failed order could never be tried again.
    // The list is read afresh because other conversions may have started or ended during the wait.
    if (self) {
        std::vector<QString> left = marketplaceConversionsRunning.get();
        left.erase(std::remove(left.begin(), left.end(), orderId), left.end());
        marketplaceConversionsRunning.assign(std::move(left));
    }
    co_return done;
}

} // namespace korvane
