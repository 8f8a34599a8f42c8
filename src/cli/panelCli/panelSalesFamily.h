#pragma once

#include "core/apiResult.h"
#include "core/json.h"
#include "core/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

class PanelController;

// The sales, e-document and commerce part of the workspace controller: e-document credits,
// the provider link, despatch notes, self-employment receipts, reconciliations, quotes, point
// of sale, marketplaces and dealer orders.
class PanelSalesFamily
{
public:
    // E-document credits
    ObservableList<Json> edocTariffs;
    ObservableList<Json> edocCreditOrders;
    ObservableList<Json> edocCredits;
    Observable<Json> edocCounter{Json::object()};

    // E-document provider link
    Observable<Json> providerInfo{Json::object()};

    // E-documents
    ObservableList<Json> despatches;
    ObservableList<Json> professionalReceipts;
    ObservableList<Json> reconciliations;

    // Quotes
    ObservableList<Json> quotes;
    Observable<bool> quotesLoading{false};

    // Point of sale
    ObservableList<Json> posTerminals;
    ObservableList<Json> posSales;
    Observable<bool> posLoading{false};

    // Marketplaces
    ObservableList<Json> marketplaceConnections;
    ObservableList<Json> importedMarketplaceOrders; // imported since the company was selected, newest first

    // Dealer orders
    ObservableList<Json> b2bOrders;
    Observable<bool> b2bLoading{false};

    // ---- Invoice drafts ----
    // GET one invoice; a failure is shown and returned all the same.
    QCoro::Task<ApiResult> getInvoice(QString id);
    // POST a new draft (kept in the outbox while offline); on success "Fatura Taslağı
    // Oluşturuldu" with the server's message, then the invoices and the dashboard are read again.
    QCoro::Task<bool> createInvoice(Json body);

    // ---- Loaders (every filter optional; the module loading calls them without any) ----
    QCoro::Task<void> loadInvoices();
    QCoro::Task<void> loadDespatches(QString q = QString(), QString status = QString());
    QCoro::Task<void> loadProfessionalReceipts(QString status = QString());
    QCoro::Task<void> loadReconciliations(QString status = QString());
    QCoro::Task<void> loadQuotes(QString q = QString(), QString status = QString(), QString documentType = QString());
    QCoro::Task<void> loadPosTerminals();
    QCoro::Task<void> loadPosSales(QString status = QString(), QString terminalId = QString());
    QCoro::Task<void> loadMarketplaceConnections();
    QCoro::Task<void> loadB2bOrders(QString status = QString());
    // The e-document provider link; a company without one is not an error.
    QCoro::Task<void> loadProviderInfo();
    // Tariffs, credit orders, credits and the counter, one after the other.
    QCoro::Task<void> loadCredits();

protected:
    PanelSalesFamily() = default;
    ~PanelSalesFamily() = default;

    // Puts this family's module loaders into the controller's loader table; run once while
    // the controller is constructed.
    void registerSalesModuleLoaders();

    // The controller this family is part of.
    PanelController &panel();
    const PanelController &panel() const;
};

} // namespace korvane
