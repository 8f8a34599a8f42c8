/*
 * Fills the sales screens' observable lists and sends new or edited documents as panel changes.
 * The constructor registers the module loaders from a shared module description; most loaders
 * build a company path and query and hand them to the core's readListInto together with the field
 * to fill. Saving runs the other way: a PanelChange is filled in, sendPanelChange sends it, and
 * its reload calls a loader again. Functions that use the family after awaiting a request
 * themselves hold a QPointer, since it may be gone when the answer arrives.
 */
#include "cli/panelCli/panelSalesFamily.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/salesModules.h"
#include "cli/panelCli/moduleAreas.h"
#include "cli/panelCli/moduleRegistration.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

using ListFailure = WorkspaceCore::ListFailure;

QueryMap firstPage(const QString &limit) { return WorkspaceCore::firstPageQuery(limit); }

// What saving a document draft says, new and edited.
struct DraftTexts
{
    QString createdTitle;
    QString createdText;
    QString updatedTitle;
    QString updatedText;
};

// A draft of `segment`: POST a new one with its key, or PATCH "<segment>/{id}" with the whole
// body again; either may wait in the outbox. `reload` reads the unfiltered first page again.
// The request carries no version: the version of the draft as `drafts` shows it goes with the
// change, so that a pass never sends it over a draft changed on the server since.
PanelChange draftChange(WorkspaceCore &p, const QString &segment, Json body, const std::optional<QString> &id,
                        const DraftTexts &texts, std::function<void()> reload, const ObservableList<Json> &drafts)
{
    PanelChange change;
    // The id alone decides: with `42` and the segment `despatches` the change is a PATCH to
    // despatches/42; without an id it goes to despatches itself and carries no record id.
    if (id) {
        change.method = PanelChange::Method::Patch;
        change.path = companyPath(p.currentCompanyId(), {segment, *id});
        change.recordId = id;
        // Has to run while `body` still holds its content: it is moved into the change further
        // down, and reading it after that would give a moved-from value.
        change.readAs = WorkspaceCore::_recordReadFor(drafts, *id, body);
        change.successTitle = texts.updatedTitle;
        change.successText = texts.updatedText;
    } else {
        change.path = companyPath(p.currentCompanyId(), {segment});
        change.successTitle = texts.createdTitle;
        change.successText = texts.createdText;
    }
    change.body = std::move(body);
    change.reload = std::move(reload);
    return change;
}

} // namespace

SalesFamily::SalesFamily(WorkspaceCore &core) : WorkspaceFamily(core) { registerModuleLoaders(); }

SalesFamily::~SalesFamily() = default;

// A field that holds one company's data has to be listed here, or its old content would outlive
// the clearing. Loading flags stand beside the lists they belong to.
void SalesFamily::clearCompanyData()
{
    // The reference catalogues and the taxpayer register are the same for every company: they stay.
    resetFields({&edocTariffs, &edocCreditOrders, &edocCredits, &edocCounter, &providerInfo,
                 &providerReferenceReadiness, &providerOnboardingPreview, &despatches, &professionalReceipts,
                 &reconciliations, &quotes, &quotesLoading, &posTerminals, &posSales, &posLoading,
                 &marketplaceConnections, &importedMarketplaceOrders, &b2bOrders, &b2bLoading});
}

void SalesFamily::registerModuleLoaders()
{
    // The sales area's list says which modules this family loads, and how.
    describeSalesModules(ModuleLoaderAdder<SalesFamily>{*this});
}

// The same description serves two visitors: registerModuleLoaders ties it to a living family,
// while this function needs no family at all. A module added to describeSalesModules reaches both.
void registerSalesModules() { describeSalesModules(ModuleRowAdder{}); }

// Hands back the whole answer and not just the record, so the caller can still examine a refusal.
// A blank id gets a ready-made result and no request, as the path would otherwise name the invoice
// list.
QCoro::Task<ApiResult> SalesFamily::getInvoice(QString id)
{
    WorkspaceCore &p = core();
    if (panelRecordIdMissing(id))
        co_return panelMissingRecordResult();
    const QPointer<SalesFamily> self(this);
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("invoices"), id});
    ApiResult answer = co_await api().get(path);
    // Only the notice depends on the family still being there; the answer is returned either way.
    if (self && !answer.success())
        p.showApiError(answer);
    co_return answer;
}

// Unlike the three saves below it takes no id, so it only ever makes a new draft.
QCoro::Task<bool> SalesFamily::createInvoice(Json body)
{
    WorkspaceCore &p = core();
    PanelChange change;
    change.path = companyPath(p.currentCompanyId(), {QStringLiteral("invoices")});
    change.body = std::move(body);
    change.successTitle = QStringLiteral("Fatura Taslağı Oluşturuldu");
    change.successText = QStringLiteral("Fatura taslağı oluşturuldu.");
    change.answerMessageFirst = true;
    // Both started side by side, neither awaited: a failed reload tells of itself.
    change.reload = [this] {
        core().loadInvoices();
        core().loadDashboard();
    };
    co_return co_await sendPanelChange(p, std::move(change));
}

// An id means an existing draft is edited, none that a new one is made; draftChange turns that
// into path, method and notice texts.
QCoro::Task<bool> SalesFamily::saveDespatch(Json body, std::optional<QString> id)
{
    DraftTexts texts;
    texts.createdTitle = QStringLiteral("E-İrsaliye Oluşturuldu");
    texts.createdText = QStringLiteral("E-İrsaliye taslağı oluşturuldu.");
    texts.updatedTitle = QStringLiteral("E-İrsaliye Güncellendi");
    texts.updatedText = QStringLiteral("E-İrsaliye taslağı güncellendi.");
    // Without the screen's filter: the saved draft must be on the page that comes back.
    PanelChange change = draftChange(
        core(), QStringLiteral("despatches"), std::move(body), id, texts, [this] { loadDespatches(); }, despatches);
    co_return co_await sendPanelChange(core(), std::move(change));
}

QCoro::Task<bool> SalesFamily::saveProfessionalReceipt(Json body, std::optional<QString> id)
{
    DraftTexts texts;
    texts.createdTitle = QStringLiteral("E-SMM Oluşturuldu");
    texts.updatedTitle = QStringLiteral("E-SMM Güncellendi");
    // One text serves both cases; the titles alone say whether the receipt was created or updated.
    texts.createdText = texts.updatedText = QStringLiteral("Serbest meslek makbuzu taslağı kaydedildi.");
    PanelChange change = draftChange(
        core(), QStringLiteral("professional-receipts"), std::move(body), id, texts,
        [this] { loadProfessionalReceipts(); }, professionalReceipts);
    co_return co_await sendPanelChange(core(), std::move(change));
}

// Works as saveProfessionalReceipt does, with `reconciliations` as both the source of the version
// and the list read again.
QCoro::Task<bool> SalesFamily::saveReconciliation(Json body, std::optional<QString> id)
{
    DraftTexts texts;
    texts.createdTitle = QStringLiteral("Mutabakat Oluşturuldu");
    texts.updatedTitle = QStringLiteral("Mutabakat Güncellendi");
    texts.createdText = texts.updatedText = QStringLiteral("Cari mutabakat taslağı kaydedildi.");
    PanelChange change = draftChange(
        core(), QStringLiteral("reconciliations"), std::move(body), id, texts, [this] { loadReconciliations(); },
        reconciliations);
    co_return co_await sendPanelChange(core(), std::move(change));
}

// saveDespatch calls this without arguments to get the unfiltered first page of 100. Nothing of
// the family is used after the await, so no QPointer is kept here, unlike in loadProviderInfo.
QCoro::Task<void> SalesFamily::loadDespatches(QString q, QString status)
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("despatches")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    co_await p.readListInto(path, std::move(query), &despatches, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> SalesFamily::loadProfessionalReceipts(QString status)
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("professional-receipts")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &professionalReceipts, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> SalesFamily::loadReconciliations(QString status)
{
    WorkspaceCore &p = core();
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("reconciliations")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &reconciliations, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> SalesFamily::loadQuotes(QString q, QString status, QString documentType)
{
    WorkspaceCore &p = core();
    // Without the right the call ends silently and leaves the list as it was. Callers that reload
    // quotes as a side effect, such as convertB2bOrderToQuote, therefore need no check of their
    // own.
    if (!p.hasPermission(QStringLiteral("sales.quote.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("quotes")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addGiven(query, QStringLiteral("documentType"), documentType);
    WorkspaceCore::addTrimmed(query, QStringLiteral("q"), q);
    // quotesLoading is handed over with the list, so the loading state is left to readListInto and
    // not set here.
    co_await p.readListInto(path, std::move(query), &quotes, "items", ListFailure::EmptyAndShow, &quotesLoading);
}

// Sends no paging query, unlike loadPosSales, so how many terminals come back is left to the
// server.
QCoro::Task<void> SalesFamily::loadPosTerminals()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("pos.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("pos"), QStringLiteral("terminals")});
    co_await p.readListInto(path, QueryMap(), &posTerminals, "items", ListFailure::EmptyAndShow);
}

// The terminal id is a query filter and not part of the path, so the sales of one terminal and of
// all come from the same endpoint.
QCoro::Task<void> SalesFamily::loadPosSales(QString status, QString terminalId)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("pos.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("pos"), QStringLiteral("sales")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    WorkspaceCore::addGiven(query, QStringLiteral("terminalId"), terminalId);
    co_await p.readListInto(path, std::move(query), &posSales, "items", ListFailure::EmptyAndShow, &posLoading);
}

QCoro::Task<void> SalesFamily::loadMarketplaceConnections()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("marketplace.read")))
        co_return;
    const QString path =
        companyPath(p.currentCompanyId(), {QStringLiteral("marketplace"), QStringLiteral("connections")});
    co_await p.readListInto(path, QueryMap(), &marketplaceConnections, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> SalesFamily::loadMarketplaceOrders()
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("marketplace.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("marketplace"), QStringLiteral("orders")});
    // A failed read keeps what is listed: an order imported a moment ago stays convertible.
    co_await p.readListInto(path, firstPage(QStringLiteral("50")), &importedMarketplaceOrders, "items",
                            ListFailure::KeepAndShow);
}

// Serves a status filter and, without an argument, the reloads after a dealer order is created or
// turned into a quote.
QCoro::Task<void> SalesFamily::loadB2bOrders(QString status)
{
    WorkspaceCore &p = core();
    if (!p.hasPermission(QStringLiteral("b2b.read")))
        co_return;
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("b2b"), QStringLiteral("orders")});
    QueryMap query = firstPage(QStringLiteral("100"));
    WorkspaceCore::addGiven(query, QStringLiteral("status"), status);
    co_await p.readListInto(path, std::move(query), &b2bOrders, "items", ListFailure::EmptyAndShow, &b2bLoading);
}

// Has three outcomes: an object fills providerInfo; the code for a missing link empties it without
// a word; another failure, or a success without an object, empties it and shows the error.
QCoro::Task<void> SalesFamily::loadProviderInfo()
{
    WorkspaceCore &p = core();
    const QPointer<SalesFamily> self(this);
    const QString path = companyPath(p.currentCompanyId(), {QStringLiteral("integrations"), QStringLiteral("mysoft")});
    const ApiResult answer = co_await api().get(path);
    if (!self)
        co_return;
    if (answer.success() && answer.data().is_object()) {
        providerInfo.set(answer.data());
        co_return;
    }
    providerInfo.set(Json::object());
    // A company that has not linked the provider yet simply has no link to show.
    if (answer.codeText() != "MYSOFT_INTEGRATION_NOT_FOUND")
        p.showApiError(answer);
}

// The four reads go one after another and the fields are written only after the last, so the card
// changes in one step. If the family goes away in between, the remaining requests are not sent.
QCoro::Task<void> SalesFamily::loadCredits()
{
    WorkspaceCore &p = core();
    const QPointer<SalesFamily> self(this);
    // Taken once before the first request: should the current company change while the reads run,
    // all four still ask for the same one.
    const QString companyId = p.currentCompanyId();
    const QString tariffsPath = companyPath(companyId, {QStringLiteral("e-document"), QStringLiteral("tariffs")});
    const QString ordersPath = companyPath(companyId, {QStringLiteral("e-document"), QStringLiteral("orders")});
    const QString creditsPath = companyPath(companyId, {QStringLiteral("e-document"), QStringLiteral("credits")});
    const QString counterPath = companyPath(companyId, {QStringLiteral("e-document"), QStringLiteral("counter")});

    QueryMap tariffsQuery{{QStringLiteral("limit"), QStringLiteral("50")}};
    const ApiResult tariffs = co_await api().get(tariffsPath, std::move(tariffsQuery));
    if (!self)
        co_return;
    QueryMap ordersQuery = firstPage(QStringLiteral("50"));
    const ApiResult orders = co_await api().get(ordersPath, std::move(ordersQuery));
    if (!self)
        co_return;
    const ApiResult credits = co_await api().get(creditsPath);
    if (!self)
        co_return;
    const ApiResult counter = co_await api().get(counterPath);
    if (!self)
        co_return;

    // Each list depends on its own answer: if only orders fails, that list is emptied while
    // tariffs and credits are filled. The key is a parameter because these answers do not keep
    // their rows under `items`.
    const auto fill = [](ObservableList<Json> &list, const ApiResult &answer, const char *key) {
        if (answer.success())
            list.assign(ApiController::dataList(answer.data(), {key}));
        else
            list.clear();
    };
    fill(edocTariffs, tariffs, "tariffs");
    fill(edocCreditOrders, orders, "orders");
    fill(edocCredits, credits, "credits");
    // The counter is a single object and not a list, so it bypasses `fill`. Its success alone
    // keeps the notice below away: with the other three failed, the lists are empty and no message
    // appears.
    edocCounter.set(counter.success() && counter.data().is_object() ? counter.data() : Json::object());
    // One notice for the whole card, and only when nothing at all could be read.
    if (!tariffs.success() && !orders.success() && !credits.success() && !counter.success())
        p.showApiError(tariffs);
}

} // namespace korvane
