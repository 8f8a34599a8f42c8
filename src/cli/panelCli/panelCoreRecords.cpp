// The core records of the selected company (current accounts, products, warehouses, stock
// balances and movements, branches, the company itself): their reads, the warming of the
// offline cache, the reload after delivered offline changes, and the snapshots that store a
// locally changed list as its loader's answer.
#include "cli/panelCli/workspaceCore.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/panelCli/panelPaths.h"
#include "core/taskGroup.h"

#include <QPointer>

namespace korvane {

namespace {

const QString kLimit = QStringLiteral("limit");
const QString kOffset = QStringLiteral("offset");
const QString kHundred = QStringLiteral("100");

// Paging goes on only to a decimal offset past the current one.
std::optional<long long> decimalOffset(const Json &value)
{
    // The accepted form is an optional leading minus and ASCII digits, so "200" gives 200 and "-5"
    // gives -5, while "", "-", "+5", " 5" and "1.5" give nothing. The check comes before
    // toLongLong because that call would also take a plus sign and surrounding spaces.
    const QString text = toQString(jsonText(value));
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // QChar::isDigit also accepts the decimal digits of other scripts; the bound of 128 keeps
        // this to 0-9.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == u'-' && text.size() > 1))
            return std::nullopt;
    }
    bool ok = false;
    // Digits too large for a long long leave ok false, so an overflowing offset ends the paging
    // instead of wrapping round.
    const long long number = text.toLongLong(&ok);
    return ok ? std::optional<long long>(number) : std::nullopt;
}

const Json &paginationOf(const Json &data)
{
    // Static because the function returns a reference: a local object would be gone by the time
    // the caller looked at it.
    static const Json none = Json::object();
    const Json &pagination = jsonMember(data, "pagination");
    return pagination.is_object() ? pagination : none;
}

Json listOf(const std::vector<Json> &rows)
{
    Json list = Json::array();
    for (const Json &row : rows)
        list.push_back(row);
    return list;
}

// The answer a list's loader would have been given for it: its rows under `rowsKey`.
Json listAnswer(const char *rowsKey, const ObservableList<Json> &list)
{
    Json data = Json::object();
    Json rows = Json::array();
    // Json has no reserve of its own, so the room is made on the array inside it before the rows
    // are copied.
    rows.get_ref<Json::array_t &>().reserve(list.size());
    for (const Json &row : list.rows())
        rows.push_back(row);
    data[rowsKey] = std::move(rows);
    return data;
}

} // namespace

void WorkspaceCore::addTrimmed(QueryMap &query, const QString &key, const QString &value)
{
    // Spaces alone count as no value: " abc " is sent as "abc" and "  " adds no parameter.
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        query.emplace_back(key, trimmed);
}

void WorkspaceCore::addGiven(QueryMap &query, const QString &key, const QString &value)
{
    // Unlike addTrimmed, the value goes out as it is, so a caller that wants spaces ignored trims
    // it first, as loadAccounts does with q.
    if (!value.isEmpty())
        query.emplace_back(key, value);
}

QueryMap WorkspaceCore::firstPageQuery(const QString &limit)
{
    // The list loaders and the snapshot writers share this query. A snapshot stands for the
    // loader's answer only while both use the same path and parameters, so a changed limit has to
    // change on both sides.
    return {{kLimit, limit}, {kOffset, QStringLiteral("0")}};
}

std::optional<long long> WorkspaceCore::nextPageOffset(const Json &data, long long current)
{
    const Json &pagination = paginationOf(data);
    // Only the JSON boolean true goes on; the string "true" or the number 1 stops the paging.
    if (jsonMember(pagination, "hasMore") != Json(true))
        return std::nullopt;
    const std::optional<long long> next = decimalOffset(jsonMember(pagination, "nextOffset"));
    // Requiring progress keeps a repeated offset from looping: at 100, a nextOffset of 200 is
    // followed, while 100 or 50 ends the reading.
    if (!next || *next <= current)
        return std::nullopt;
    return next;
}

QCoro::Task<void> WorkspaceCore::readListInto(QString path, QueryMap query, ObservableList<Json> *list,
                                              const char *preferredKey, ListFailure onFailure,
                                              Observable<bool> *loading)
{
    const QPointer<WorkspaceCore> self(this);
    // The turn is taken before the request is sent, so of two overlapping reads of one list the
    // one started last wins, whichever answer arrives first.
    const quint64 turn = beginRead(*list);
    if (loading)
        loading->set(true);
    const ApiResult answer = co_await api.get(std::move(path), std::move(query));
    // self is tested first because isNewestRead uses this object's members. An overtaken read
    // leaves the rows, the read record and the loading flag alone, as they now belong to the newer
    // read.
    if (!self || !isNewestRead(*list, turn))
        co_return;
    // Recorded before anything changes: the loading flag and the list both wake the screens.
    ListRead &read = m_listReads[list];
    read.failed = !answer.success();
    std::vector<Json> rows;
    // With KeepAndShow a failure leaves hasMore as it was, since the old rows stay and it still
    // describes them. The other two modes empty the list, so nothing more can be offered.
    if (answer.success()) {
        rows = ApiController::dataList(answer.data(), {preferredKey});
        read.hasMore = pageHasMore(answer.data(), rows.size());
    } else if (onFailure != ListFailure::KeepAndShow) {
        read.hasMore = false;
    }
    if (loading)
        loading->set(false);
    if (answer.success()) {
        list->assign(std::move(rows));
        co_return;
    }
    // A failure has three outcomes: KeepAndShow keeps the rows and shows the error, EmptyAndShow
    // clears them and shows it, and EmptySilently clears them without a message.
    if (onFailure != ListFailure::KeepAndShow)
        list->clear();
    if (onFailure != ListFailure::EmptySilently)
        showApiError(answer);
}

// The counter is kept per field, keyed by the field's address. If one read holds turn 4 and a
// second takes 5, the first one's isNewestRead check fails when its answer arrives.
// FinanceFamily::loadProductCost relies on the same counter for productCost.
quint64 WorkspaceCore::beginRead(const ObservableBase &field) { return ++m_listReads[&field].turn; }

bool WorkspaceCore::isNewestRead(const ObservableBase &field, quint64 turn) const
{
    // Looks up with find so that asking creates no entry; a field that was not read yet has no
    // newest read.
    const auto it = m_listReads.find(&field);
    return it != m_listReads.end() && it->second.turn == turn;
}

bool WorkspaceCore::listHasMore(const ObservableList<Json> &list) const
{
    const auto it = m_listReads.find(&list);
    return it != m_listReads.end() && it->second.hasMore;
}

bool WorkspaceCore::listReadFailed(const ObservableList<Json> &list) const
{
    // Lets a screen tell a list that is empty because its read failed from one that really has no
    // rows, which matters most where the failure is silent.
    const auto it = m_listReads.find(&list);
    return it != m_listReads.end() && it->second.failed;
}

bool WorkspaceCore::pageHasMore(const Json &data, std::size_t shown)
{
    const Json &pagination = paginationOf(data);
    if (jsonMember(pagination, "hasMore") == Json(true))
        return true;
    const std::optional<long long> total = jsonWholeNumber(jsonMember(pagination, "total"));
    // The total is compared with the rows of this one page, which fits an answer read from offset
    // 0: a total of 250 with 100 shown means more, a total of 100 does not. The test for a
    // positive total must precede the cast, which would turn -1 into a huge number.
    return total && *total > 0 && static_cast<unsigned long long>(*total) > shown;
}

void WorkspaceCore::startCoreReads(std::vector<QCoro::Task<void>> &reads, std::initializer_list<CoreRead> which)
{
    // Each shared record list with the right that lets it be read and its loader.
    struct CoreReadEntry
    {
        CoreRead read;
        const char *right;
        QCoro::Task<void> (WorkspaceCore::*load)();
    };
    // The member pointers have one signature without parameters, which is why loadAccounts needs
    // its overload without a query.
    static const CoreReadEntry entries[] = {
        {CoreRead::Accounts, "crm.account.read", &WorkspaceCore::loadAccounts},
        {CoreRead::Products, "inventory.product.read", &WorkspaceCore::loadProducts},
        {CoreRead::Warehouses, "inventory.stock.read", &WorkspaceCore::loadWarehouses},
        {CoreRead::StockBalances, "inventory.stock.read", &WorkspaceCore::loadStockBalances},
        {CoreRead::Branches, "branch.read", &WorkspaceCore::loadBranches},
    };
    // The reads start in the order of the caller's list, not of the table. A list whose right is
    // missing is skipped without a message, and its current rows stay. QCoro tasks begin running
    // when called, so the requests are already under way when the caller awaits the vector.
    for (const CoreRead read : which) {
        for (const CoreReadEntry &entry : entries) {
            if (entry.read == read && hasPermission(QString::fromLatin1(entry.right)))
                reads.push_back((this->*entry.load)());
        }
    }
}

QCoro::Task<void> WorkspaceCore::loadAccounts()
{
    AccountQuery unfiltered;
    co_await loadAccounts(std::move(unfiltered));
}

QCoro::Task<void> WorkspaceCore::loadAccounts(AccountQuery query)
{
    const QPointer<WorkspaceCore> self(this);
    const QString q = query.q.trimmed();
    PanelPagedList list;
    list.path = companyPath(currentCompanyId(), {QStringLiteral("accounts")});
    // The lambda is run again for each page while this coroutine is suspended, so it holds its own
    // copies of the query and the trimmed text. Filters left empty are omitted, but the sort
    // parameters are sent even when empty.
    list.query = [query, q](long long offset) {
        QueryMap params{{kLimit, kHundred},
                        {kOffset, QString::number(offset)},
                        {QStringLiteral("sortBy"), query.sortBy},
                        {QStringLiteral("sortDir"), query.sortDir}};
        addGiven(params, QStringLiteral("q"), q);
        addGiven(params, QStringLiteral("accountType"), query.accountType);
        addGiven(params, QStringLiteral("status"), query.status);
        return params;
    };
    // At 100 rows asked per page this bounds the reading at 100,000 accounts.
    list.maxPages = 1000;
    list.emptyPageEnds = true;
    list.packRows = true; // the list the workspace keeps packed
    PanelPagedRead read = co_await readPagedList(*this, std::move(list));
    if (!self || read.end == PanelPagedRead::End::Abandoned)
        co_return;
    // A later page failing keeps what the screen shows; only a first-page failure is the user's
    // to see. Either way the list is incomplete, so no snapshot.
    if (read.end == PanelPagedRead::End::FirstPageFailed) {
        accounts.clear();
        showApiError(read.failure);
        co_return;
    }
    if (read.end == PanelPagedRead::End::Cut)
        co_return;
    // A server whose pages stop moving on: what was read is shown and said to be partial, and it
    // is not kept as the whole list for offline use.
    const bool stalled = read.end == PanelPagedRead::End::Stalled;
    if (stalled)
        showMessage(QStringLiteral("Cari Hesaplar"), panelPagedReadCutText(read.rowCount(), read.failure));
    // This moves the rows out of the read, so the message above, which needs their count, has to
    // come first.
    accounts.assignPacked(std::move(read.packed));
    // The snapshot's query carries the sort but no filter. A filtered result stored there would
    // later be served offline as the full account list.
    if (!stalled && q.isEmpty() && query.accountType.isEmpty() && query.status.isEmpty())
        _persistOfflineAccountsSnapshot(query.sortBy, query.sortDir);
}

QCoro::Task<void> WorkspaceCore::loadProducts()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("products")});
    // One page of 100 is read; when the company has more products, listHasMore says so.
    QueryMap query = firstPageQuery(kHundred);
    co_await readListInto(path, std::move(query), &products, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> WorkspaceCore::loadStockBalances()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("stock"), QStringLiteral("balances")});
    QueryMap query = firstPageQuery(kHundred);
    co_await readListInto(path, std::move(query), &stockBalances, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> WorkspaceCore::loadStockMovements()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("stock"), QStringLiteral("movements")});
    QueryMap query = firstPageQuery(kHundred);
    co_await readListInto(path, std::move(query), &stockMovements, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> WorkspaceCore::loadWarehouses()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("warehouses")});
    // This answer holds its rows under "warehouses" and is asked for without parameters;
    // _persistOfflineWarehousesSnapshot has to match both.
    co_await readListInto(path, QueryMap(), &warehouses, "warehouses", ListFailure::EmptyAndShow);
}

QCoro::Task<void> WorkspaceCore::loadBranches()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("branches")});
    // A failed read empties the branches without a message; listReadFailed still reports it.
    co_await readListInto(path, QueryMap(), &branches, "items", ListFailure::EmptySilently);
}

QCoro::Task<void> WorkspaceCore::loadCompanyDetail()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        co_return;
    const QPointer<WorkspaceCore> self(this);
    const QString path = companyPath(companyId);
    const ApiResult answer = co_await api.get(path);
    if (!self)
        co_return;
    // A successful answer whose data is not an object takes the failure path too, so companyDetail
    // holds an object either way.
    if (answer.success() && answer.data().is_object()) {
        companyDetail.set(answer.data());
        _mergeCurrentCompany(answer.data());
        co_return;
    }
    companyDetail.set(Json::object());
    showApiError(answer);
}

QCoro::Task<void> WorkspaceCore::loadInvoices()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("invoices")});
    QueryMap query = firstPageQuery(QStringLiteral("50"));
    co_await readListInto(path, std::move(query), &invoices, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<void> WorkspaceCore::loadMembers()
{
    const QString path = companyPath(currentCompanyId(), {QStringLiteral("members")});
    co_await readListInto(path, QueryMap(), &members, "items", ListFailure::EmptyAndShow);
}

QCoro::Task<WorkspaceCore::WarehouseStockRead> WorkspaceCore::getWarehouseStockBalances(QString warehouseId)
{
    // Pages start below this offset only: a server that keeps saying "more" cannot keep the
    // client reading.
    constexpr long long kOffsetCeiling = 5000;
    WarehouseStockRead read;
    // Without a warehouse the query would read every warehouse's balances as this one's.
    if (panelRecordIdMissing(warehouseId)) {
        // Marked incomplete so that the empty rows are not taken for an empty warehouse.
        read.complete = false;
        co_return read;
    }
    const QPointer<WorkspaceCore> self(this);
    PanelPagedList list;
    list.path = companyPath(currentCompanyId(), {QStringLiteral("stock"), QStringLiteral("balances")});
    list.query = [warehouseId](long long offset) {
        return QueryMap{{QStringLiteral("warehouseId"), warehouseId},
                        {kLimit, QStringLiteral("200")},
                        {kOffset, QString::number(offset)}};
    };
    // With full pages the offsets run 0, 200 and so on to 4800: 25 pages and 5000 rows. A server
    // that returned one row per page would need 5000 pages, hence the page limit equal to the
    // ceiling.
    list.offsetCeiling = kOffsetCeiling;
    list.maxPages = int(kOffsetCeiling); // every page moves on by one row at least: the ceiling ends it
    list.emptyPageEnds = true;
    list.advanceByRows = true;
    PanelPagedRead pages = co_await readPagedList(*this, std::move(list));
    if (!self || pages.end == PanelPagedRead::End::Abandoned) {
        read.complete = false;
        co_return read;
    }
    if (pages.end == PanelPagedRead::End::FirstPageFailed || pages.end == PanelPagedRead::End::Cut)
        showApiError(pages.failure);
    // The rows go back to the caller and the shared stockBalances list is not touched. Rows can
    // come back after an error was shown, so the caller has to look at complete before treating
    // them as the whole stock.
    read.rows = std::move(pages.rows);
    // Whatever ended the reading while the server still had rows, they were not read.
    read.complete = pages.whole() && jsonMember(paginationOf(pages.lastPage), "hasMore") != Json(true);
    co_return read;
}

namespace {

// The shared lists an offline start keeps and a sync pass reads again, in this order: accounts,
// products, the stock (warehouses, balances, movements) for a user who reads it, branches.
void startOfflineCoreReads(WorkspaceCore &p, std::vector<QCoro::Task<void>> &reads)
{
    using CoreRead = WorkspaceCore::CoreRead;
    p.startCoreReads(reads, {CoreRead::Accounts, CoreRead::Products, CoreRead::Warehouses, CoreRead::StockBalances});
    // Movements have no entry in the startCoreReads table, so their right is checked here.
    if (p.hasPermission(QStringLiteral("inventory.stock.read")))
        reads.push_back(p.loadStockMovements());
    // A second call, because the branches come after the movements in the order.
    p.startCoreReads(reads, {CoreRead::Branches});
}

} // namespace

QCoro::Task<void> WorkspaceCore::primeOfflineCoreCache()
{
    if (api.isOffline.get() || currentCompanyId().isEmpty())
        co_return;
    std::vector<QCoro::Task<void>> reads;
    startOfflineCoreReads(*this, reads);
    // Invoices are read when the cache is warmed but not after a sync, which reads the dashboard
    // instead.
    if (hasPermission(QStringLiteral("edoc.invoice.read")))
        reads.push_back(loadInvoices());
    co_await awaitTogether(std::move(reads));
}

QCoro::Task<void> WorkspaceCore::refreshAfterOfflineSync()
{
    if (currentCompanyId().isEmpty() || api.isOffline.get())
        co_return;
    std::vector<QCoro::Task<void>> reads;
    startOfflineCoreReads(*this, reads);
    reads.push_back(loadDashboard());
    co_await awaitTogether(std::move(reads));
}

void WorkspaceCore::_persistOfflineAccountsSnapshot(const QString &sortBy, const QString &sortDir)
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    // The loader gathers the accounts over many pages, but they are stored as one answer to the
    // first-page query: 250 accounts become a single page of 250 rows at offset 0, with pagination
    // built from that count.
    Json data = listAnswer("items", accounts);
    data["pagination"] = wholeListPagination(static_cast<long long>(accounts.size()));
    QueryMap query = firstPageQuery(kHundred);
    // Added even when empty, as the loader does, so that the stored query has the same parameters
    // as the one it stands for.
    query.emplace_back(QStringLiteral("sortBy"), sortBy);
    query.emplace_back(QStringLiteral("sortDir"), sortDir);
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("accounts")}), std::move(data), std::move(query));
}

void WorkspaceCore::_persistOfflineProductsSnapshot()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    // The stored answer has no pagination, so pageHasMore finds neither hasMore nor a total in it
    // and reports no further rows.
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("products")}), listAnswer("items", products),
                             firstPageQuery(kHundred));
}

void WorkspaceCore::_persistOfflineWarehousesSnapshot()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    // Stored without a query because loadWarehouses sends none; the branches below follow the same
    // rule.
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("warehouses")}),
                             listAnswer("warehouses", warehouses));
}

void WorkspaceCore::_persistOfflineBranchesSnapshot()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("branches")}), listAnswer("items", branches));
}

void WorkspaceCore::_persistOfflineCompanySnapshot()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    // The detail is stored as it stands, without a rows key, because loadCompanyDetail takes the
    // whole answer as the company.
    api.cacheOfflineSnapshot(companyPath(companyId), companyDetail.get());
}

void WorkspaceCore::_persistOfflineStockSnapshots()
{
    const QString companyId = currentCompanyId();
    if (companyId.isEmpty())
        return;
    // Balances and movements are separate answers under their own paths, each with the first-page
    // query its loader sends.
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("stock"), QStringLiteral("balances")}),
                             listAnswer("items", stockBalances), firstPageQuery(kHundred));
    api.cacheOfflineSnapshot(companyPath(companyId, {QStringLiteral("stock"), QStringLiteral("movements")}),
                             listAnswer("items", stockMovements), firstPageQuery(kHundred));
}

} // namespace korvane
