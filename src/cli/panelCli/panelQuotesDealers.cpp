// Quotes and dealer (B2B) orders: a new quote, a quote turned into an invoice draft, an approved
// dealer order turned into a quote, and the three steps of the dealer wizard (catalogue, dealer,
// first order).
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"

#include <memory>

namespace korvane {

namespace {

// All four keys, always: a missing warehouse goes as null. Built outside the coroutine (GCC 12
// refuses a string literal inside a braced initializer in a coroutine body).
Json conversionBody(const QString &documentType, const std::optional<QString> &warehouseId)
{
    const bool archive = documentType == QLatin1String("EARSIVFATURA");
    Json body = Json::object();
    body["warehouseId"] = warehouseId && !warehouseId->isEmpty() ? Json(toStd(*warehouseId)) : Json();
    body["documentType"] = toStd(documentType);
    body["profile"] = archive ? "EARSIVFATURA" : "TEMELFATURA";
    body["senderType"] = "KAGIT";
    return body;
}

// One step of the dealer wizard: no notice of its own, the created record (or its local
// stand-in) handed back.
QCoro::Task<std::optional<Json>> createSetupRecord(WorkspaceCore &p, QString segment, Json body, QString key)
{
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("b2b"), segment});
    change.body = std::move(body);
    change.idempotencyKey = std::move(key);
    change.notices = false;
    auto created = std::make_shared<Json>(Json::object());
    change.takeOutcome = [created](const ApiResult &answer) {
        if (answer.data().is_object())
            *created = answer.data();
    };
    const bool done = co_await sendPanelChange(p, std::move(change));
    if (!done)
        co_return std::nullopt;
    co_return *created;
}

} // namespace

QCoro::Task<bool> SalesFamily::createQuote(Json body)
{
    WorkspaceCore &p = core();
    const bool proforma = jsonText(jsonMember(body, "documentType")) == "PROFORMA";
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("quotes")});
    change.body = std::move(body);
    change.successTitle = proforma ? QStringLiteral("Proforma Oluşturuldu") : QStringLiteral("Teklif Oluşturuldu");
    change.successText = QStringLiteral("Belge taslak olarak kaydedildi.");
    change.reload = [this] { loadQuotes(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<bool> SalesFamily::convertQuoteToInvoice(QString quoteId, QString documentType,
                                                     std::optional<QString> warehouseId)
{
    WorkspaceCore &p = core();
    // The source and the target list read again side by side.
    PanelChange change =
        noticedPanelChange(companyPath(p.currentCompanyId(),
                                       {QStringLiteral("quotes"), quoteId, QStringLiteral("convert-to-invoice")}),
                           conversionBody(documentType, warehouseId), QStringLiteral("Fatura Taslağı Oluşturuldu"),
                           QStringLiteral("Teklif/proforma satış faturası taslağına dönüştürüldü."), [this] {
                               loadQuotes();
                               core().loadInvoices();
                           });
    co_return co_await sendConfirmedRecordChange(
        p, std::move(change), quoteId,
        {QStringLiteral("Fatura Taslağı Oluştur"),
         QStringLiteral("Teklifteki cari ve satırlar kullanılarak yeni bir satış faturası taslağı oluşturulur. Teklif "
                        "geçmişi korunur."),
         QStringLiteral("Fatura Taslağı Oluşturulsun mu?")});
}

QCoro::Task<bool> SalesFamily::convertB2bOrderToQuote(QString orderId)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("b2b"), QStringLiteral("orders"), orderId,
                                                     QStringLiteral("convert-to-quote")});
    change.recordId = orderId;
    change.successTitle = QStringLiteral("Teklif Oluşturuldu");
    change.successText = QStringLiteral("Onaylı B2B siparişi satış teklifine dönüştürüldü.");
    change.reload = [this] {
        loadB2bOrders();
        loadQuotes();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

QCoro::Task<std::optional<Json>> SalesFamily::createB2bCatalog(Json body, QString idempotencyKey)
{
    return createSetupRecord(core(), QStringLiteral("catalogs"), std::move(body), std::move(idempotencyKey));
}

QCoro::Task<std::optional<Json>> SalesFamily::createB2bCustomer(Json body, QString idempotencyKey)
{
    return createSetupRecord(core(), QStringLiteral("customers"), std::move(body), std::move(idempotencyKey));
}

QCoro::Task<bool> SalesFamily::createB2bOrder(Json body, QString idempotencyKey)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("b2b"), QStringLiteral("orders")});
    change.body = std::move(body);
    change.idempotencyKey = std::move(idempotencyKey);
    change.successTitle = QStringLiteral("B2B Siparişi Oluşturuldu");
    change.successText = QStringLiteral("Bayi siparişi taslak olarak kaydedildi.");
    change.reload = [this] { loadB2bOrders(); };
    co_return co_await sendPanelChange(p, std::move(change));
}

} // namespace korvane
