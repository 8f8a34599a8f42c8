#pragma once

#include "cli/panelCli/workspaceFamily.h"
#include "core/apiResult.h"
#include "core/json.h"
#include "core/observable.h"
#include "components/panelComponent/rules/providerRules.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvane {

class RetrySafeActionKey;
struct CreditPaymentNotice;

// The sales, e-document and commerce family of the workspace: invoice drafts, e-document
// credits, the provider link and its onboarding, the company's self-service creation, despatch
// notes, self-employment receipts, reconciliations, quotes, point of sale, marketplaces and
// dealer orders. The invoice list is a core record (the home and the setup guide read it too).
class SalesFamily : public WorkspaceFamily
{
    Q_OBJECT
public:
    explicit SalesFamily(WorkspaceCore &core);
    ~SalesFamily() override;

    void clearCompanyData() override;

    // Company self-service
    Observable<bool> selfServiceCompanyCreating{false};

    // E-document provider reference data: the readiness and the preview are the company's, the
    // catalogues and the taxpayer register the same for every company.
    Observable<Json> providerReferenceReadiness{Json::object()};
    Observable<bool> providerReadinessLoading{false};
    Observable<bool> providerOnboardingBusy{false};
    Observable<Json> providerOnboardingPreview{Json::object()};
    ObservableList<Json> referenceCountries;
    ObservableList<Json> referenceCurrencies;
    ObservableList<Json> referenceUnits;
    ObservableList<Json> referenceTaxOffices;
    ObservableList<Json> referenceCities;
    Observable<Json> providerTaxpayerProfile{Json::object()};
    Observable<bool> taxpayerProfileLoading{false};
    Observable<bool> referenceCatalogsLoading{false};
    Observable<QString> referenceDataError;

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
    // The company's marketplace orders as the server lists them (the first 50), and an order
    // imported since then in front of them.
    ObservableList<Json> importedMarketplaceOrders;

    // Dealer orders
    ObservableList<Json> b2bOrders;
    Observable<bool> b2bLoading{false};

    // ---- Invoice drafts ----
    // GET one invoice; a failure is shown and returned all the same.
    QCoro::Task<ApiResult> getInvoice(QString id);
    // POST a new draft (kept in the outbox while offline); on success "Fatura Taslağı
    // Oluşturuldu" with the server's message, then the invoices and the dashboard are read again.
    QCoro::Task<bool> createInvoice(Json body);

    // ---- Despatch drafts ----
    // POST a new draft, or PATCH "/despatches/{id}" with the whole body again; both may wait in
    // the outbox. On success the notice and the unfiltered first page read again.
    QCoro::Task<bool> saveDespatch(Json body, std::optional<QString> id = std::nullopt);

    // ---- Self-employment receipt and reconciliation drafts ----
    // The same, on "/professional-receipts" and "/reconciliations" (no `expectedUpdatedAt`).
    QCoro::Task<bool> saveProfessionalReceipt(Json body, std::optional<QString> id = std::nullopt);
    QCoro::Task<bool> saveReconciliation(Json body, std::optional<QString> id = std::nullopt);

    // ---- E-document operations, one document at a time (panelEdocOperations.cpp) ----
    // The reads for editing: a copy of the answer's record; none, with the error shown, for a
    // failure or an answer without a record map.
    QCoro::Task<std::optional<Json>> getDespatch(QString id);
    QCoro::Task<std::optional<Json>> getProfessionalReceipt(QString id);
    QCoro::Task<std::optional<Json>> getReconciliation(QString id);
    // Each change asks first where it has a confirmation (declined: false, nothing sent), goes
    // through the one change path with its own idempotency key, and on success (or kept in the
    // outbox) starts the unfiltered reloads of its kind. A blank id sends nothing.
    // The sending and the status refresh go to the provider live, never through the outbox: `key`
    // holds the key of the user's action across its retries (none: a new key for this call).
    QCoro::Task<bool> postDespatchStock(QString id, QString warehouseId); // no warehouse: the note's own
    QCoro::Task<bool> reverseDespatchStock(QString id, QString reason);
    QCoro::Task<bool> sendDespatch(QString id, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> syncDespatch(QString id, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> archiveDespatch(QString id);
    QCoro::Task<bool> postProfessionalReceipt(QString id);
    QCoro::Task<bool> reverseProfessionalReceipt(QString id, QString reason);
    QCoro::Task<bool> sendProfessionalReceipt(QString id, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> syncProfessionalReceipt(QString id, std::shared_ptr<RetrySafeActionKey> key = {});
    QCoro::Task<bool> archiveProfessionalReceipt(QString id);
    // The confirmation names the address the balance goes to, when the card gives one.
    QCoro::Task<bool> sendReconciliation(QString id, QString recipient = QString(),
                                         std::shared_ptr<RetrySafeActionKey> key = {});
    // `status` as given ("ACCEPTED", "REJECTED"); a blank note goes as null.
    QCoro::Task<bool> respondReconciliation(QString id, QString status, std::optional<QString> note = std::nullopt);
    QCoro::Task<bool> archiveReconciliation(QString id);

    // A preview-send answer lets the sending go on: no `data` map at all, or a map whose `ready`
    // is true (a map without `ready` blocks).
    static bool edocPreviewReady(const ApiResult &preview);
    // Why a preview blocks: its blockers' messages in the provider's user-facing wording, each
    // after "• ", one a line; the answer's own message when no blocker says anything.
    static QString edocPreviewBlockers(const ApiResult &preview);
    // The question before a reconciliation leaves, with the recipient's address when known.
    static QString reconciliationSendQuestion(const QString &recipient);

    // ---- Quotes and dealer orders (panelQuotesDealers.cpp) ----
    // Each goes through the one change path with an idempotency key; a change kept in the outbox
    // counts as done. The reloads after it run without the screens' filters.
    // POST a new quote; "Proforma Oluşturuldu" for a proforma body, else "Teklif Oluşturuldu".
    QCoro::Task<bool> createQuote(Json body);
    // Asks first (declined: false, nothing sent), then POSTs the conversion with all four keys;
    // the quotes and the invoices are read again. A blank id sends nothing.
    QCoro::Task<bool> convertQuoteToInvoice(QString quoteId, QString documentType,
                                            std::optional<QString> warehouseId = std::nullopt);
    // POSTs `{}`; the dealer orders and the quotes are read again. A blank id sends nothing.
    QCoro::Task<bool> convertB2bOrderToQuote(QString orderId);
    // The dealer wizard's three steps. The first two report nothing of their own on success (the
    // order step reports the run) and answer the created record (an empty map when the answer
    // holds none; its local stand-in when kept in the outbox), none after a refusal, which is
    // shown. `idempotencyKey`: the key of the step's first attempt when it is sent again.
    QCoro::Task<std::optional<Json>> createB2bCatalog(Json body, QString idempotencyKey = QString());
    QCoro::Task<std::optional<Json>> createB2bCustomer(Json body, QString idempotencyKey = QString());
    QCoro::Task<bool> createB2bOrder(Json body, QString idempotencyKey = QString());

    // ---- E-document credits (panelCredits.cpp; online only: "/e-document/" never waits in the outbox) ----
    // `key` holds the idempotency key of the user's action across its retries (the dialog keeps
    // it, each answer settles it); none: a new key for this one call.
    // POSTs `tariffCode` and `creditQty`; on success "Kontör Talebi Oluşturuldu" with the server's
    // message and the credits read again (not awaited).
    QCoro::Task<bool> createCreditOrder(long long creditQty, QString tariffCode,
                                        std::shared_ptr<RetrySafeActionKey> key = {});
    // POSTs the notice to the order's "/payment-notice"; on success the notice, then the credits
    // read again before this answers, so the order card shows the new payment state at once.
    QCoro::Task<bool> submitCreditPaymentNotice(CreditPaymentNotice notice,
                                                std::shared_ptr<RetrySafeActionKey> key = {});
    // POSTs ".../cancel" without a body or question; on success "Kontör Talebi", then the credits
    // read again before this ends. A blank id sends nothing.
    QCoro::Task<void> cancelCreditOrder(QString orderId, std::shared_ptr<RetrySafeActionKey> key = {});

    // ---- Point of sale and marketplaces (panelPosMarketplace.cpp) ----
    // Each goes through the one change path with an idempotency key; a change kept in the outbox
    // counts as done and reads its lists again from this computer's copy.
    // POST a terminal; the terminals are read again.
    QCoro::Task<bool> createPosTerminal(Json body);
    // Asks first (declined: false, nothing sent), then POSTs the sale; the sales (unfiltered), the
    // stock balances (with `inventory.stock.read`) and the dashboard are read again. `key`: the
    // action's keys, the body's `postingKey` being its action key. An attempt that may have
    // reached the server leaves them for the retry; any other outcome, a declined question
    // included, gives the next attempt new ones.
    QCoro::Task<bool> createPosSale(Json body, std::shared_ptr<RetrySafeActionKey> key = {});
    // Asks first, then POSTs `{"confirmVoid":true,"reason":…}` with the reason trimmed; the same
    // three reloads. A blank id sends nothing.
    QCoro::Task<bool> voidPosSale(QString saleId, QString reason);
    // POST a connection; the connections are read again.
    QCoro::Task<bool> createMarketplaceConnection(Json body);
    // POST an order; the answer's `order` goes first into `importedMarketplaceOrders` in place
    // of one with the same id, and the notice tells whether it was `alreadyImported`.
    QCoro::Task<bool> importMarketplaceOrder(Json body);
    // Asks first, then POSTs the fixed E-Arşiv body; the invoices are read again and the listed
    // order is marked converted (its invoice's id, else a pending mark), so it is not offered
    // again. One conversion of an order at a time: a second call while one runs sends nothing.
    QCoro::Task<bool> convertMarketplaceOrderToInvoice(QString orderId);
    // The orders whose conversion is on its way.
    ObservableList<QString> marketplaceConversionsRunning;
    // Marker of an order whose conversion went through without naming its invoice, or waits in
    // the outbox: its draft exists (or will), so it is not offered again.
    static constexpr const char *kInvoicePendingKey = "_invoicePending";
    // The order once its conversion went through: the invoice's id from the answer (`invoiceId`,
    // the nested `invoice`'s id, or the answer's own `id` when that is not the order's), else the
    // pending mark. `answerData` is null for a conversion kept in the outbox.
    static Json marketplaceOrderConverted(Json order, const Json &answerData);

    // ---- Loaders (every filter optional; the module loading calls them without any) ----
    QCoro::Task<void> loadDespatches(QString q = QString(), QString status = QString());
    QCoro::Task<void> loadProfessionalReceipts(QString status = QString());
    QCoro::Task<void> loadReconciliations(QString status = QString());
    QCoro::Task<void> loadQuotes(QString q = QString(), QString status = QString(), QString documentType = QString());
    QCoro::Task<void> loadPosTerminals();
    QCoro::Task<void> loadPosSales(QString status = QString(), QString terminalId = QString());
    QCoro::Task<void> loadMarketplaceConnections();
    QCoro::Task<void> loadMarketplaceOrders();
    QCoro::Task<void> loadB2bOrders(QString status = QString());
    // The e-document provider link; a company without one is not an error.
    QCoro::Task<void> loadProviderInfo();
    // Tariffs, credit orders, credits and the counter, one after the other.
    QCoro::Task<void> loadCredits();

    // ---- Provider reference data and onboarding (panelProvider.cpp) ----
    // The server's verdict on whether the company's official values match the provider's; a
    // failure empties it and is shown. Nothing without a selected company.
    QCoro::Task<void> loadProviderReferenceReadiness();
    // The four global catalogues, read together once; while all four hold entries nothing is
    // read. A failed list stays empty and its user text goes to `referenceDataError` (no notice).
    QCoro::Task<void> loadProviderReferenceCatalogs();
    // The cities of one country; a failure only sets `referenceDataError`.
    QCoro::Task<void> loadProviderCities(long long countryId);
    // The provider's taxpayer register for a VKN/TCKN of exactly 10 or 11 digits (after
    // trimming); anything else empties the profile without a request.
    QCoro::Task<std::optional<Json>> loadProviderTaxpayerProfile(QString identifierNumber);
    // The dry run of the onboarding: writes nothing at the provider, so it carries no key.
    QCoro::Task<std::optional<Json>> previewProviderOnboarding(ProviderOnboardingInput input);
    // The real onboarding with the tax number to confirm; on success the link and the readiness
    // are read again before this answers. Nothing while one runs. `key`: the dialog's, kept across
    // the retries of one onboarding.
    QCoro::Task<bool> onboardProvider(ProviderOnboardingInput input, QString taxNumber,
                                      std::shared_ptr<RetrySafeActionKey> key = {});
    // The selected membership's `selfServiceReview` when it is a map, else an empty map.
    Json currentSelfServiceReview() const;
    // The created company, or none when nothing was created (or one creation already runs).
    // "/companies" is never kept in the outbox: `key`, the dialog's, is kept across its retries
    // so that a press after a lost answer does not open a second company.
    QCoro::Task<std::optional<Json>> createSelfServiceCompany(Json form, std::shared_ptr<RetrySafeActionKey> key = {});

private:
    // Puts this family's module loaders into the core's loader table; run once, by the constructor.
    void registerModuleLoaders();
};

} // namespace korvane
