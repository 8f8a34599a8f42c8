/*
 * Plays a seeded random series of panel actions against a development server that stops, loses
 * answers and has a second client process killed in mid-delivery, then judges whether both sides
 * agree. Each action goes through the panel and leaves a record or an effect here saying whether
 * it was accepted. The end check delivers what still waits, adds the accepted effects to figures
 * read before the first action, and compares the sums with the server and then with freshly read
 * lists. All choices draw on one random sequence and all codes and markers carry the seed and step
 * number, so the order of draws and steps is part of what a seed means. Disagreements are
 * collected as faults rather than ending the run.
 */
#include "convergenceRun.h"

#include "cli/panelCli/panelAccountFinance.h"
#include "cli/panelCli/panelDevServerSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>

namespace korvane::test {

namespace {

// These four names carry the parent's settings to the child process: killedPass writes them and
// runChildPassIfAsked reads them, so both sides have to use the same constants.
constexpr const char *kAppDataVariable = "KORVANE_CONVERGENCE_APPDATA";
constexpr const char *kRootVariable = "KORVANE_CONVERGENCE_ROOT";
constexpr const char *kEmailVariable = "KORVANE_CONVERGENCE_EMAIL";
constexpr const char *kPasswordVariable = "KORVANE_CONVERGENCE_PASSWORD";

// The seed accounts and stock the runs touch besides their own records.
const char *const kSeedAccounts[] = {"120.01.001", "120.01.002", "120.01.003"};
// The constructor dereferences the server's record for each code in these lists without testing
// it, so a code added here has to exist in the development server's data. Their order also matters
// to a seed, since choose picks by position.
const char *const kSeedWarehouses[] = {"D01", "D02", "D03"};
const char *const kSeedProducts[] = {"URN-001", "URN-004", "URN-005", "URN-013"};

QString textOf(const Json &value) { return convergenceText(value); }
double numberOf(const Json &value) { return convergenceNumber(value); }
bool near(double a, double b) { return convergenceNear(a, b); }
QString figure(double value) { return convergenceFigure(value); }

} // namespace

// Returns -1 when this process was not started as a child, so the caller goes on with its normal
// work. Otherwise the result is an exit code: 3 when the sign-in fails, 0 once the pass has
// returned, whatever it managed to deliver.
int runChildPassIfAsked()
{
    if (!qEnvironmentVariableIsSet(kChildPassVariable))
        return -1;
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these are
    // locals that outlive app, and the name is a writable array rather than a literal.
    int argc = 1;
    char name[] = "convergence-child";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    InMemorySecureStorage storage;
    // APPDATA leads to the parent's own client folder, so the child finds the changes the parent
    // left waiting instead of starting with an empty queue.
    const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), qEnvironmentVariable(kAppDataVariable)}};
    ApiController api(storage, qEnvironmentVariable(kRootVariable), std::make_shared<FixedEnvironment>(variables));
    if (!awaitTask(api.login(qEnvironmentVariable(kEmailVariable), qEnvironmentVariable(kPasswordVariable))).success())
        return 3;
    awaitTask(api.syncPendingOfflineMutations());
    return 0;
}

// The order matters: sign in, build the panel, read the opening balances and stock, and only then
// listen for served changes and open the lists. The opening figures are the base of every sum in
// checkEnd, so nothing may change the server before they are read.
ConvergenceRun::ConvergenceRun(quint32 seed) : m_seed(seed), m_random(seed)
{
    // Everything below needs the company id and the server's records, so a failed sign-in ends the
    // process here instead of being noted as a fault.
    if (!fx.signIn())
        qFatal("development server sign-in failed");
    // The product is 86,400,000 ms, one day, which still fits a 32-bit int. A timed pass in the
    // middle of a run would deliver changes at a moment the seed does not decide.
    fx.api->setSyncIntervalMs(24 * 3600 * 1000); // only the passes the run starts
    panel = std::make_unique<PanelController>(*fx.api, navigator, notifier, confirmer);
    panel->core().currentCompany.set(Json{{"id", fx.companyId.toStdString()}});

    // The seed accounts are entered as expected records, so editRecord and cashMovement have
    // something to pick before the run has created anything. No fields are noted for them, so only
    // those the run edits are compared later.
    for (const char *code : kSeedAccounts) {
        Record record;
        record.code = QString::fromLatin1(code);
        record.expected = true;
        m_accounts[record.code] = record;
        m_seedBalances[record.code] =
            numberOf(jsonMember(*serverRecord("accounts", "accountCode", record.code), "balance"));
    }
    for (const char *code : kSeedWarehouses)
        m_warehouseIds.append(textOf(jsonMember(*serverRecord("warehouses", "code", QString::fromLatin1(code)), "id")));
    // Two lookups are built here: the ids from which products are picked, and the way back from id
    // to code. Effects name a product by id, while the final sums are kept by code.
    for (const char *code : kSeedProducts) {
        Record record;
        record.code = QString::fromLatin1(code);
        record.expected = true;
        m_products[record.code] = record;
        m_productIds.append(textOf(jsonMember(*serverRecord("products", "productCode", record.code), "id")));
        m_productCodes[m_productIds.back()] = record.code;
    }
    // Three warehouses by four products give twelve opening figures; a pair with no balance row on
    // the server reads as 0.
    for (const QString &warehouse : m_warehouseIds)
        for (const QString &product : m_productIds)
            m_seedStock[{warehouse, m_productCodes.at(product)}] = serverQuantity(warehouse, product);
    // The changes the server carries out, in the order it does them.
    QObject::connect(&fx.server, &devserver::DevServer::served, &fx.server,
                     [this](const QByteArray &method, const QByteArray &path, int status) {
                         // Only changes answered with a 2xx status are kept; reads and refused
                         // changes stay out of m_served. The list is in the order of the server's
                         // signals, not the order in which the panel made the changes.
                         if (method != "GET" && status >= 200 && status < 300)
                             m_served.emplace_back(method, path);
                     });
    // The screens were opened once online, so this computer has copies to fall back on.
    log(QStringLiteral("seed %1").arg(seed));
    awaitTask(panel->core().loadWarehouses());
    reloadLists();
    prepareModuleDocuments();
}

// The panel goes first, while the api, navigator, notifier and confirmer it was built on still
// exist. The wait afterwards lets requests already under way end before the server and this
// object, which the served handler uses, are gone.
ConvergenceRun::~ConvergenceRun()
{
    panel.reset();
    settle();
}

// Gives 0 to count - 1 as a remainder: a draw of 17 with a count of 5 gives 2. The count must be
// above zero, or this divides by zero. Each call uses up one draw, so adding, removing or
// reordering calls changes everything a seed does afterwards.
int ConvergenceRun::choose(int count) { return int(m_random() % quint32(count)); }

void ConvergenceRun::log(const QString &text) { trace.append(QStringLiteral("%1: %2").arg(m_step).arg(text)); }

void ConvergenceRun::noteFault(const QString &kind, const QString &text)
{
    // A kind is listed once, in order of first appearance, while each single fault keeps its own
    // text below. A test can so compare kinds without depending on how often one occurred.
    if (!faultKinds.contains(kind))
        faultKinds.append(kind);
    faults.append(QStringLiteral("[%1] step %2: %3").arg(kind).arg(m_step).arg(text));
}

// The step count belongs to the replay as much as the seed does: play runs a closing scenario
// after its loop, so a different count would start that scenario from another state.
QString ConvergenceRun::replayHint(int steps) const
{
    return QStringLiteral(
               "replay: KORVANE_CONVERGENCE_SEEDS=%1 KORVANE_CONVERGENCE_STEPS=%2 tst_convergence convergence")
        .arg(m_seed)
        .arg(steps);
}

void ConvergenceRun::settle()
{
    // The next step comes once the server has been quiet for a moment, so a seed plays the same
    // way again.
    waitUntilQuiet(fx.server);
}

void ConvergenceRun::play(int steps)
{
    // Weights: changes most often, faults and passes now and then. KORVANE_CONVERGENCE_MODULES=0
    // leaves the module operations out: a seed then plays as it did before they were added.
    const int modules = qEnvironmentVariable("KORVANE_CONVERGENCE_MODULES") == u"0" ? 0 : 16;
    // With the module operations in, the weights add up to 78, so an account is created in about 6
    // of 78 picks; without them the sum is 62. The order of the rows matters as well as the
    // numbers, because a draw is matched by walking down the table.
    const std::pair<Step, int> kWeights[] = {
        {Step::CreateAccount, 6},         {Step::EditAccount, 6},       {Step::CreateProduct, 3},
        {Step::EditProduct, 3},           {Step::CashMovement, 8},      {Step::StockMovement, 7},
        {Step::InvalidStockMovement, 1},  {Step::Transfer, 5},          {Step::MaterialUsage, 3},
        {Step::ModuleOperation, modules}, {Step::StopServer, 3},        {Step::StartServer, 3},
        {Step::DropNextAnswer, 2},        {Step::SyncPass, 3},          {Step::KilledPass, 2},
        {Step::ReloadLists, 3},           {Step::OfflineCheckpoint, 4},
    };
    int total = 0;
    for (const auto &[kind, weight] : kWeights)
        total += weight;
    for (int i = 0; i < steps; ++i) {
        // When this reports that it did something, it has used up the turn: the loop counter still
        // advances and no weighted step is drawn.
        if (concurrencyStep())
            continue;
        // The draw is reduced by each weight until it falls inside one. A draw of 13 passes the
        // first two rows (13 - 6 = 7, 7 - 6 = 1), and 1 is below 3, so a product is created. A row
        // of weight 0 cannot be picked, as no draw is below zero.
        int pick = choose(total);
        for (const auto &[kind, weight] : kWeights) {
            if (pick < weight) {
                step(kind);
                break;
            }
            pick -= weight;
        }
    }
    // Last, so that the steps before it play as they always have.
    anotherUserWhileOursWait();
}

void ConvergenceRun::step(Step kind)
{
    // Raised before the work, so that the codes, markers and log lines the step makes carry its
    // own number and differ from those of the step before.
    ++m_step;
    switch (kind) {
    case Step::CreateAccount:
        createRecord(true);
        break;
    case Step::EditAccount:
        editRecord(true);
        break;
    case Step::CreateProduct:
        createRecord(false);
        break;
    case Step::EditProduct:
        editRecord(false);
        break;
    case Step::CashMovement:
        cashMovement();
        break;
    case Step::StockMovement:
        stockMovement(false);
        break;
    case Step::InvalidStockMovement:
        stockMovement(true);
        break;
    case Step::Transfer:
        transfer();
        break;
    case Step::MaterialUsage:
        materialUsage();
        break;
    case Step::ModuleOperation:
        moduleOperation();
        break;
    case Step::StopServer:
        // The server stays deaf over the following steps until a StartServer or a killed pass
        // opens it again, or the final passes do. Changes made meanwhile are the ones that have to
        // wait.
        fx.server.stopListening();
        ++figures.stops;
        log(QStringLiteral("server stops"));
        break;
    case Step::StartServer:
        fx.server.resumeListening();
        log(QStringLiteral("server listens"));
        break;
    case Step::DropNextAnswer:
        // A client that loses the answer cannot tell whether its change was carried out. Should it
        // send the change again, the exactly-once count in checkEnd shows whether the repeat was
        // applied a second time.
        fx.server.faults().dropAnswers = 1;
        ++figures.droppedAnswers;
        log(QStringLiteral("the next change's answer is dropped"));
        break;
    case Step::SyncPass:
        awaitTask(fx.api->syncPendingOfflineMutations());
        log(QStringLiteral("pass; %1 waiting").arg(fx.api->pendingCount.get()));
        break;
    case Step::KilledPass:
        killedPass();
        break;
    case Step::ReloadLists:
        reloadLists();
        break;
    case Step::OfflineCheckpoint:
        offlineCheckpoint();
        break;
    }
    settleUnlessHurried();
}

// Finds the id under which the panel currently shows a code, which may be a local one while the
// record waits to be sent. An empty string means the code is not in the list as last loaded;
// callers that need the id reload and ask once more.
QString ConvergenceRun::listId(const ObservableList<Json> &list, const char *codeKey, const QString &code) const
{
    for (const Json &row : list.get())
        if (textOf(jsonMember(row, codeKey)) == code)
            return textOf(jsonMember(row, "id"));
    return {};
}

// Looks straight into the server's records rather than asking through the client, so it also works
// while the server is not listening and cannot be misled by the client's own copies.
std::optional<Json> ConvergenceRun::serverRecord(const char *collection, const char *codeKey, const QString &code) const
{
    for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
        if (textOf(jsonMember(row, codeKey)) == code)
            return row;
    return std::nullopt;
}

void ConvergenceRun::createRecord(bool account)
{
    // With seed 7 at step 12 an account is called CV7-12 and a product CVP7-12. The step number
    // keeps codes apart within a run, which the count of copies in checkEnd relies on.
    const QString code = QStringLiteral("%1%2-%3").arg(account ? "CV" : "CVP").arg(m_seed).arg(m_step);
    Json body = Json::object();
    Record record;
    record.code = code;
    record.ours = true;
    if (account) {
        body["accountCode"] = code.toStdString();
        body["accountName"] = QStringLiteral("Yakınsama Cari %1").arg(m_step).toStdString();
        body["accountType"] = choose(2) ? "CUSTOMER" : "SUPPLIER";
        body["city"] = "Ankara";
        // Only what is put in fields is compared with the server at the end. A value sent in the
        // body but not noted here, such as the account type, is not checked.
        record.fields = {{"accountName", jsonText(body["accountName"])}, {"city", "Ankara"}};
    } else {
        body["productCode"] = code.toStdString();
        body["productName"] = QStringLiteral("Yakınsama Ürün %1").arg(m_step).toStdString();
        body["productType"] = "STOCK";
        body["unitCode"] = "C62";
        body["unitName"] = "Adet";
        record.fields = {{"productName", jsonText(body["productName"])}};
    }
    // The panel's answer becomes the promise checkEnd holds it to: one copy on the server if
    // accepted, none if refused. That is why a refused record is stored below as well.
    record.expected = awaitTask(account ? panel->core().createAccount(body) : panel->core().createProduct(body));
    ++figures.changes;
    // The id the list shows it by: the stock changes made of it name it so.
    if (!account && record.expected)
        m_productCodes[listId(panel->core().products, "productCode", code)] = code;
    log(QStringLiteral("create %1 %2 → %3")
            .arg(account ? "account" : "product", code, record.expected ? "accepted" : "refused"));
    (account ? m_accounts : m_products)[code] = record;
}

void ConvergenceRun::editRecord(bool account)
{
    std::map<QString, Record> &records = account ? m_accounts : m_products;
    // Pointers into the map are fine here because std::map does not move its elements. The seed
    // records are expected from the start, so the list is not empty and choose gets a count above
    // zero.
    std::vector<Record *> candidates;
    for (auto &[code, record] : records)
        if (record.expected)
            candidates.push_back(&record);
    Record &record = *candidates.at(std::size_t(choose(int(candidates.size()))));
    const char *codeKey = account ? "accountCode" : "productCode";
    ObservableList<Json> &list = account ? panel->core().accounts : panel->core().products;
    QString id = listId(list, codeKey, record.code);
    // The list may be older than the record, so it is read again once. If the code is still
    // absent, an accepted record has disappeared from view, which is a fault in itself, and there
    // is no id left to edit by.
    if (id.isEmpty()) {
        awaitTask(account ? panel->core().loadAccounts() : panel->core().loadProducts());
        id = listId(list, codeKey, record.code);
    }
    if (id.isEmpty()) {
        noteFault(QStringLiteral("missing-from-list"),
                  QStringLiteral("%1 is not in the list to edit").arg(record.code));
        log(QStringLiteral("edit %1: not in the list").arg(record.code));
        return;
    }
    const char *field = account ? (choose(2) ? "city" : "telephone") : (choose(2) ? "productName" : "barcode");
    // The value differs at every step, V7-12 for seed 7 at step 12, so an earlier edit that
    // wrongly won can be told from the last one.
    const std::string value = QStringLiteral("V%1-%2").arg(m_seed).arg(m_step).toStdString();
    Json changes = Json::object();
    changes[field] = value;
    // The notifier keeps older notices too; remembering the count limits the search below to those
    // that came with this edit.
    const qsizetype noticesBefore = notifier.notices.size();
    const bool ok =
        awaitTask(account ? panel->core().updateAccount(id, changes) : panel->core().updateProduct(id, changes));
    ++figures.changes;
    // The expectation moves only with an accepted edit. After a refusal the earlier value stays
    // the one the server must hold.
    if (ok)
        record.fields[field] = value;
    // Nobody but this computer edits the run's records: a refusal for a newer version is wrong.
    for (qsizetype i = noticesBefore; !ok && i < notifier.notices.size(); ++i)
        if (notifier.notices.at(i).message.contains(QStringLiteral("okuduktan sonra")))
            noteFault(QStringLiteral("own-edit-refused"),
                      QStringLiteral("%1.%2: %3")
                          .arg(record.code, QLatin1String(field), notifier.notices.at(i).message));
    log(QStringLiteral("edit %1 (%2) %3=%4 → %5")
            .arg(record.code, id, QLatin1String(field), QString::fromStdString(value), ok ? "accepted" : "refused"));
}

// Prefers a product made by this run in one of four picks, once there is one, and otherwise takes
// a seed product. The seed product is also the way out when the chosen one has no id even after a
// reload, so an id is returned in either case.
QString ConvergenceRun::pickStockProduct()
{
    std::vector<QString> made;
    for (const auto &[code, record] : m_products)
        if (record.ours && record.expected)
            made.push_back(code);
    // The draw happens only when the run has made a product, because the empty test comes first.
    // Swapping the two conditions would shift the random sequence.
    if (!made.empty() && choose(4) == 0) {
        const QString code = made.at(std::size_t(choose(int(made.size()))));
        QString id = listId(panel->core().products, "productCode", code);
        if (id.isEmpty()) {
            awaitTask(panel->core().loadProducts());
            id = listId(panel->core().products, "productCode", code);
        }
        if (!id.isEmpty()) {
            // The id can have changed since the product was created, from a local one to the
            // server's. The current id is added beside the old one, so effects recorded under
            // either still lead to the same code.
            m_productCodes[id] = code;
            return id;
        }
    }
    return m_productIds.at(choose(int(m_productIds.size())));
}

void ConvergenceRun::cashMovement()
{
    std::vector<const Record *> candidates;
    for (const auto &[code, record] : m_accounts)
        if (record.expected)
            candidates.push_back(&record);
    const Record &record = *candidates.at(std::size_t(choose(int(candidates.size()))));
    QString id = listId(panel->core().accounts, "accountCode", record.code);
    if (id.isEmpty()) {
        awaitTask(panel->core().loadAccounts());
        id = listId(panel->core().accounts, "accountCode", record.code);
    }
    if (id.isEmpty()) {
        noteFault(QStringLiteral("missing-from-list"), QStringLiteral("%1 is not in the list to pay").arg(record.code));
        // No effect is recorded on this way out, so the final sums expect nothing from it.
        return;
    }
    AccountCashMovement movement;
    movement.accountId = id;
    movement.isCollection = choose(2) == 0;
    movement.currencyCode = QStringLiteral("TRY");
    // Whole hundredths from 1.00 to 500.99: a draw of 2345 gives (100 + 2345) / 100 = 24.45. The
    // amount is never zero, so each accepted movement shows in the balance.
    movement.amount = double(100 + choose(50000)) / 100.0;
    movement.note = QStringLiteral("CV%1 nakit %2").arg(m_seed).arg(m_step);
    movement.paymentDate = QDate::currentDate();
    movement.paymentMethod = QStringLiteral("CASH");
    Effect effect;
    // The note is the movement's only identity in the final check: serverEffectCount searches for
    // this exact text, so it has to reach the server unchanged.
    effect.marker = movement.note;
    effect.kind = Effect::Cash;
    effect.accountCode = record.code;
    // Money collected from the account lowers its balance and money paid out raises it: a
    // collection of 24.45 counts as -24.45, a payment as +24.45.
    effect.balanceDelta = movement.isCollection ? -movement.amount : movement.amount;
    // Read before the change is made, since awaiting it can alter the number of waiting changes
    // that the comparison needs.
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->finance().createAccountCashMovement(movement));
    countModuleOperation(effect, waitingBefore,
                         movement.isCollection ? QStringLiteral("collection") : QStringLiteral("payment"));
    ++figures.changes;
    log(QStringLiteral("%1 %2 on %3 (%4) → %5")
            .arg(movement.isCollection ? "collection" : "payment", figure(movement.amount), record.code, id,
                 effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

void ConvergenceRun::stockMovement(bool invalid)
{
    const QString warehouse = m_warehouseIds.at(choose(int(m_warehouseIds.size())));
    const QString product = pickStockProduct();
    // The size is 1 to 20 and one draw in three makes it negative: a size draw of 6 and a sign
    // draw of 0 give -7, sent as OUT. The invalid case draws neither number and sends 0 as IN.
    const double change = invalid ? 0.0 : double((1 + choose(20)) * (choose(3) == 0 ? -1 : 1));
    Effect effect;
    effect.marker = QStringLiteral("CV%1 hareket %2").arg(m_seed).arg(m_step);
    effect.kind = Effect::Movement;
    effect.stock = {{warehouse, product, change}};
    Json body{{"warehouseId", warehouse.toStdString()},
              {"productId", product.toStdString()},
              {"movementType", change < 0 ? "OUT" : "IN"},
              {"quantityDelta", change},
              {"note", effect.marker.toStdString()}};
    const int waitingBefore = fx.api->pendingCount.get();
    const bool ok = awaitTask(panel->core().createStockMovement(body));
    ++figures.changes;
    // A movement of nothing is refused by the server, now or when it is delivered.
    effect.expected = ok && !invalid;
    countModuleOperation(effect, waitingBefore, QStringLiteral("stock movement"));
    log(QStringLiteral("stock %1 of %2 in %3 → %4")
            .arg(figure(change), product.left(8), warehouse.left(8), ok ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

// Consumption of a product in a warehouse: the server takes it out of stock, as the offline
// figures do while it waits.
void ConvergenceRun::materialUsage()
{
    const QString warehouse = m_warehouseIds.at(choose(int(m_warehouseIds.size())));
    // Takes seed products only, unlike movements and transfers, which may also use a product that
    // has yet to reach the server.
    const QString product = m_productIds.at(choose(int(m_productIds.size())));
    const double quantity = double(1 + choose(5));
    Effect effect;
    effect.marker = QStringLiteral("CV%1 sarf %2").arg(m_seed).arg(m_step);
    effect.kind = Effect::Usage;
    // The request carries the quantity as a positive number; the minus sign exists only in the
    // expected effect.
    effect.stock = {{warehouse, product, -quantity}};
    const Json body{{"warehouseId", warehouse.toStdString()},
                    {"productId", product.toStdString()},
                    {"workOrderId", nullptr},
                    {"usageType", "CONSUMPTION"},
                    {"quantity", quantity},
                    {"note", effect.marker.toStdString()}};
    // Assigned rather than appended, so exactly one yes is ready and no answer left from an
    // earlier operation can be used by this one.
    confirmer.answers = {true};
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->stock().createMaterialUsage(body));
    countModuleOperation(effect, waitingBefore, QStringLiteral("material usage"));
    ++figures.changes;
    log(QStringLiteral("usage %1 of %2 in %3 → %4")
            .arg(figure(quantity), product.left(8), warehouse.left(8), effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

void ConvergenceRun::transfer()
{
    const int from = choose(int(m_warehouseIds.size()));
    // The offset is at least 1 and less than the number of warehouses, so the target differs from
    // the source. With three warehouses, source 2 and a draw of 1 give (2 + 1 + 1) % 3 = 1. At
    // least two warehouses are needed, or choose gets a count of zero.
    const int to = (from + 1 + choose(int(m_warehouseIds.size()) - 1)) % int(m_warehouseIds.size());
    const QString product = pickStockProduct();
    const double quantity = double(1 + choose(10));
    Effect effect;
    effect.marker = QStringLiteral("CV%1 transfer %2").arg(m_seed).arg(m_step);
    effect.kind = Effect::Transfer;
    // One effect with two opposite deltas: a transfer delivered twice or only half applied puts at
    // least one of the two warehouses off its expected figure.
    effect.stock = {{m_warehouseIds.at(from), product, -quantity}, {m_warehouseIds.at(to), product, quantity}};
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected =
        awaitTask(panel->core().createStockTransfer(QString(), effect.marker, product, m_warehouseIds.at(from),
                                                    m_warehouseIds.at(to), quantity, std::nullopt));
    countModuleOperation(effect, waitingBefore, QStringLiteral("transfer"));
    ++figures.changes;
    log(QStringLiteral("transfer %1 of %2 → %3")
            .arg(figure(quantity), product.left(8), effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

// Lets a second process deliver the waiting queue and kills it part way, so that some changes may
// have been carried out without the client having noted it. The server runs in this process, so
// the waits below must keep handling events for the child to get any answer.
void ConvergenceRun::killedPass()
{
    settle(); // a pass a hurried step left running ends before the child starts its own
    fx.server.resumeListening();
    // The count decides whether there is a child to start and how far it may get, so it is brought
    // up to date first.
    awaitTask(fx.api->refreshOfflineState());
    if (fx.api->pendingCount.get() == 0) {
        log(QStringLiteral("server listens; nothing waits for a child pass"));
        return;
    }
    // Between one change and as many as are waiting, so the kill can fall early or late in the
    // queue.
    const int killAfter = 1 + choose(fx.api->pendingCount.get());
    int changes = 0;
    // The handler holds references to locals of this function and has no receiver object to end
    // it, so it must be disconnected before the function returns. It counts every request other
    // than a GET, whatever its path or status.
    const QMetaObject::Connection counting = QObject::connect(&fx.server, &devserver::DevServer::served,
                                                              [&](const QByteArray &method, const QByteArray &, int) {
                                                                  if (method != "GET")
                                                                      ++changes;
                                                              });
    // The delay stretches the pass so the kill has a chance to land between two changes instead of
    // after the last. It is a setting of the shared server and is taken back below, or the later
    // steps would be slowed as well.
    fx.server.faults().delayMs = 30;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildPassVariable), QStringLiteral("1"));
    // The same client folder the parent works in; with another one the child would find nothing to
    // deliver.
    environment.insert(QLatin1String(kAppDataVariable), fx.appData.filePath(QStringLiteral("client1")));
    environment.insert(QLatin1String(kRootVariable), fx.server.apiRoot());
    environment.insert(QLatin1String(kEmailVariable), fx.server.demoCredentials().email);
    environment.insert(QLatin1String(kPasswordVariable), fx.server.demoCredentials().password);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same program again; the variable set above is what makes it take the path
    // through runChildPassIfAsked.
    child.start(QCoreApplication::applicationFilePath(), {});
    (void)QTest::qWaitFor([&] { return changes >= killAfter || child.state() == QProcess::NotRunning; }, 15000);
    // Read before the kill, as afterwards it could no longer be told whether the child had ended
    // by itself. A child still running when the fifteen seconds are over counts as killed too.
    const bool killed = child.state() != QProcess::NotRunning;
    child.kill(); // SIGKILL
    if (killed)
        ++figures.killedPasses;
    (void)QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 5000);
    QObject::disconnect(counting);
    fx.server.faults().delayMs = 0;
    // The child has worked on the queue behind this client's back, so the parent's own count is
    // out of date until it is read again.
    awaitTask(fx.api->refreshOfflineState());
    log(QStringLiteral("child pass %1 after %2 change(s); %3 waiting")
            .arg(killed ? "killed" : "ended")
            .arg(changes)
            .arg(fx.api->pendingCount.get()));
}

void ConvergenceRun::reloadLists()
{
    awaitTask(panel->core().loadAccounts());
    awaitTask(panel->core().loadProducts());
    awaitTask(panel->core().loadStockBalances());
    log(QStringLiteral("lists read%1").arg(fx.api->isOffline.get() ? " (offline)" : ""));
}

void ConvergenceRun::syncUntilEmpty()
{
    // Clears whatever the steps left set, such as an answer still to be dropped, so that the final
    // passes meet a server without arranged faults.
    fx.server.faults() = {};
    fx.server.resumeListening();
    // Ends as soon as nothing waits. The limit of twelve keeps a change that cannot be delivered
    // from holding the run for ever; it is then reported below as a fault.
    for (int pass = 0; pass < 12; ++pass) {
        // A pass asked for while one runs (the one a sign-in or a read's answer started) returns
        // at once: the running pass is let end first, or these passes would send nothing while it
        // still delivers the queue.
        (void)QTest::qWaitFor([this] { return !fx.api->syncing(); }, 30000);
        awaitTask(fx.api->syncPendingOfflineMutations());
        if (fx.api->pendingCount.get() == 0)
            break;
        QTest::qWait(200); // a pass that met a busy server is tried again a moment later
    }
    log(QStringLiteral("final passes; %1 waiting, %2 in conflict")
            .arg(fx.api->pendingCount.get())
            .arg(fx.api->conflictCount.get()));
    // The rows left in conflict, for the trace: which change and against which version.
    for (const Json &row : awaitTask(fx.api->offlineRecentMutations(250)))
        if (jsonText(jsonMember(row, "status")) == "CONFLICT")
            log(QStringLiteral("in conflict: %1 %2 %3 (%4)")
                    .arg(textOf(jsonMember(row, "method")), textOf(jsonMember(row, "path")),
                         textOf(jsonMember(row, "body_json")), textOf(jsonMember(row, "last_error"))));
    // Only the number of waiting changes is judged here. The rows in conflict are written to the
    // trace, and their consequences show in the counts and sums of checkEnd.
    if (fx.api->pendingCount.get() != 0)
        noteFault(QStringLiteral("outbox-not-empty"),
                  QStringLiteral("%1 changes still wait").arg(fx.api->pendingCount.get()));
}

int ConvergenceRun::serverEffectCount(const Effect &effect) const
{
    int count = 0;
    // A match needs the exact marker as the note. Rows tied to a transfer by transferId are passed
    // over, so a movement booked as part of a transfer is not taken for a change of its own.
    const auto countIn = [&](const QString &collection) {
        for (const Json &row : fx.server.records(fx.companyId, collection))
            if (textOf(jsonMember(row, "note")) == effect.marker && jsonMember(row, "transferId").is_null())
                ++count;
    };
    switch (effect.kind) {
    case Effect::Cash:
        // The account's path is built from the id the server holds now, found by code, because the
        // movement may have been entered under a local id. If the account is not on the server,
        // the count stays 0.
        if (const auto account = serverRecord("accounts", "accountCode", effect.accountCode))
            countIn(QStringLiteral("accounts/") + textOf(jsonMember(*account, "id")) + QStringLiteral("/movements"));
        break;
    case Effect::Movement:
        countIn(QStringLiteral("stock/movements"));
        break;
    case Effect::Transfer:
        countIn(QStringLiteral("stock/transfers"));
        break;
    case Effect::Usage:
        countIn(QStringLiteral("material-usages"));
        break;
    case Effect::Document:
        count = documentEffectCount(effect);
        break;
    case Effect::Count:
        count = countEffectCount(effect);
        break;
    }
    return count;
}

// A missing account reads as 0.0, the same as one without movements; its absence is reported
// separately by the count of copies in checkEnd.
double ConvergenceRun::serverBalance(const QString &accountCode) const
{
    const auto account = serverRecord("accounts", "accountCode", accountCode);
    return account ? numberOf(jsonMember(*account, "balance")) : 0.0;
}

// Expects the server's own product id. A pair without a balance row has had no stock and reads as
// 0.
double ConvergenceRun::serverQuantity(const QString &warehouseId, const QString &productId) const
{
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("stock/balances")))
        if (textOf(jsonMember(row, "warehouseId")) == warehouseId && textOf(jsonMember(row, "productId")) == productId)
            return numberOf(jsonMember(row, "quantity"));
    return 0;
}

double ConvergenceRun::shownQuantity(const QString &warehouseId, const QString &productId) const
{
    for (const Json &row : panel->core().stockBalances.get())
        if (textOf(jsonMember(row, "warehouseId")) == warehouseId && textOf(jsonMember(row, "productId")) == productId)
            return numberOf(jsonMember(row, "quantity"));
    return 0;
}

double ConvergenceRun::shownBalance(const QString &accountId) { return financeDialogBalance(*panel, accountId); }

// Asks the run's own map first, which also knows local ids the server does not, and then the
// server's products. An id neither knows is returned as it is: no product has it as a code, so an
// expected change filed under it turns up as a stock fault instead of vanishing.
QString ConvergenceRun::productCodeOf(const QString &productId) const
{
    if (const auto known = m_productCodes.find(productId); known != m_productCodes.end())
        return known->second;
    for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("products")))
        if (textOf(jsonMember(row, "id")) == productId)
            return textOf(jsonMember(row, "productCode"));
    return productId;
}

double ConvergenceRun::quantityIn(const std::vector<Json> &rows, const QString &warehouseId,
                                  const QString &productCode) const
{
    // Adds up all matching rows instead of taking the first, so a pair split over several rows in
    // the list is still compared by its full quantity.
    double quantity = 0;
    for (const Json &row : rows) {
        if (textOf(jsonMember(row, "warehouseId")) != warehouseId)
            continue;
        const QString id = textOf(jsonMember(row, "productId"));
        // A row may name its product by code or only by id, and the id may be a local one. Either
        // match is enough, and the single condition keeps a row that matches both ways from being
        // added twice.
        if (textOf(jsonMember(row, "productCode")) == productCode
            || (!id.isEmpty() && productCodeOf(id) == productCode))
            quantity += numberOf(jsonMember(row, "quantity"));
    }
    return quantity;
}

// Goes from code to the server's present id and then to the quantity, so the caller need not know
// under which id a change was made. A product the server does not have counts as 0.
double ConvergenceRun::serverQuantityOf(const QString &warehouseId, const QString &productCode) const
{
    const std::optional<Json> product = serverRecord("products", "productCode", productCode);
    return product ? serverQuantity(warehouseId, textOf(jsonMember(*product, "id"))) : 0.0;
}

// The order carries the result: the queue is emptied and the server quiet before anything is
// compared, then the server is held against the accepted changes, and only then the lists against
// the server. Comparing earlier would report changes that are merely on their way.
void ConvergenceRun::checkEnd()
{
    ++m_step;
    syncUntilEmpty();
    settle();

    // (1) Each accepted change on the server exactly once, each refused one not at all, each
    // field with its last accepted value; the figures are the sums of the accepted changes.
    for (const bool account : {true, false}) {
        const char *collection = account ? "accounts" : "products";
        const char *codeKey = account ? "accountCode" : "productCode";
        for (const auto &[code, record] : account ? m_accounts : m_products) {
            int copies = 0;
            Json stored;
            for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
                if (textOf(jsonMember(row, codeKey)) == code) {
                    ++copies;
                    stored = row;
                }
            // A wrong number of copies makes the field comparison pointless, so the record is left
            // after this one fault.
            if (copies != (record.expected ? 1 : 0)) {
                noteFault(QStringLiteral("record-count"),
                          QStringLiteral("%1 is on the server %2 time(s)").arg(code).arg(copies));
                continue;
            }
            for (const auto &[field, value] : record.fields)
                if (copies && jsonText(jsonMember(stored, field)) != value)
                    noteFault(QStringLiteral("lost-edit"),
                              QStringLiteral("%1.%2 is \"%3\", the last accepted edit \"%4\"")
                                  .arg(code, QString::fromStdString(field), textOf(jsonMember(stored, field)),
                                       QString::fromStdString(value)));
        }
    }
    // Expected figures are built by account code and by warehouse with product code, as ids may
    // change on delivery. Accounts the run created start at 0, and a stock pair not among the seed
    // figures starts at 0 when first added to.
    std::map<QString, double> balances;
    std::map<std::pair<QString, QString>, double> stock = m_seedStock;
    for (const auto &[code, record] : m_accounts)
        balances[code] = m_seedBalances.count(code) ? m_seedBalances.at(code) : 0.0;
    for (const Effect &effect : m_effects) {
        // A document holds one posting: a refused attempt of one posted later is judged by that one.
        const bool postedLater = std::any_of(m_effects.begin(), m_effects.end(), [&effect](const Effect &other) {
            return other.expected && other.kind == Effect::Document && other.marker == effect.marker
                   && other.document == effect.document;
        });
        if (!effect.expected && effect.kind == Effect::Document && postedLater)
            continue;
        // Counting by marker finds what sums can hide: two errors that cancel each other in a
        // balance still give one effect 2 copies and another 0.
        const int copies = serverEffectCount(effect);
        if (copies != (effect.expected ? 1 : 0))
            noteFault(QStringLiteral("change-count"),
                      QStringLiteral("\"%1\" is on the server %2 time(s)").arg(effect.marker).arg(copies));
        if (!effect.expected)
            continue;
        // From a seed balance of 100.00, an accepted collection of 24.45 and a payment of 10.00
        // make 100.00 - 24.45 + 10.00 = 85.55. Effects on stock alone have no account code and
        // leave the balances untouched.
        if (!effect.accountCode.isEmpty())
            balances[effect.accountCode] += effect.balanceDelta;
        // A count moves the pair by the difference the server found when it was delivered.
        for (const StockDelta &delta : effect.stock)
            stock[{delta.warehouseId, productCodeOf(delta.productId)}] +=
                delta.counted ? countedDifference(effect, delta) : delta.change;
    }
    checkCounts();
    // Accounts whose creation was refused are skipped, since they should not exist. The comparison
    // allows a small difference because the sums are made in floating point.
    for (const auto &[code, expected] : balances)
        if (m_accounts.at(code).expected && !near(serverBalance(code), expected))
            noteFault(QStringLiteral("server-balance"), QStringLiteral("%1 holds %2, the accepted changes make %3")
                                                            .arg(code, figure(serverBalance(code)), figure(expected)));
    // Covers the seed pairs the run did not touch as well, so a change booked to the wrong
    // warehouse or product is noticed there too.
    for (const auto &[pair, expected] : stock)
        if (!near(serverQuantityOf(pair.first, pair.second), expected))
            noteFault(QStringLiteral("server-stock"),
                      QStringLiteral("%1/%2 holds %3, the accepted changes make %4")
                          .arg(pair.first.left(8), pair.second, figure(serverQuantityOf(pair.first, pair.second)),
                               figure(expected)));

    checkSenders();
    checkSendOrder();

    // (2) No local id on the server or in lists read fresh.
    for (const char *collection : {"accounts", "products", "stock/movements", "stock/transfers", "stock/balances"})
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            if (row.dump().find("offline:") != std::string::npos)
                noteFault(QStringLiteral("local-id-on-server"), QString::fromStdString(row.dump()).left(200));
    // A client that counted itself offline answers the first reads from its copy and learns from
    // their refresh that the server is back; fresh lists are the ones read after that.
    reloadLists();
    // The wait handles events, which lets the refresh started by the reads above arrive. If it
    // does not, the fault is noted and the list checks still run.
    if (!QTest::qWaitFor([&] { return !fx.api->isOffline.get(); }, 5000))
        noteFault(QStringLiteral("stays-offline"), QStringLiteral("the client still counts itself offline"));
    reloadLists();
    // Movements are not among the lists reloadLists reads, so they need a read of their own before
    // the check for local rows.
    awaitTask(panel->core().loadStockMovements());
    for (const ObservableList<Json> *list : {&panel->core().accounts, &panel->core().products,
                                             &panel->core().stockBalances, &panel->core().stockMovements})
        for (const Json &row : list->get())
            if (textOf(jsonMember(row, "id")).startsWith(u"offline:") || row.contains("_offlinePending"))
                noteFault(QStringLiteral("local-row-in-fresh-list"), QString::fromStdString(row.dump()).left(200));

    // (3) The fresh lists say what the server holds.
    for (const bool account : {true, false}) {
        const char *codeKey = account ? "accountCode" : "productCode";
        const ObservableList<Json> &list = account ? panel->core().accounts : panel->core().products;
        for (const auto &[code, record] : account ? m_accounts : m_products) {
            const auto stored = serverRecord(account ? "accounts" : "products", codeKey, code);
            // A record absent from the server has no counterpart to compare; if it should have
            // been there, the count of copies above has already said so.
            if (!stored)
                continue;
            // Searched by the server's id rather than by code, so a row still shown under its
            // local id counts as missing from the fresh list.
            const auto shown = WorkspaceCore::_findLocalEntity(list, textOf(jsonMember(*stored, "id")));
            if (!shown) {
                noteFault(QStringLiteral("fresh-list"), QStringLiteral("%1 is missing from the fresh list").arg(code));
                continue;
            }
            // One list of fields serves accounts and products, because a field neither row has
            // compares equal. Text must match exactly, while numbers may also differ in form or by
            // a rounding error: 5 and 5.0 are written differently but are the same balance.
            for (const char *field : {"accountName", "productName", "city", "telephone", "barcode", "balance"})
                if (jsonMember(*shown, field).dump() != jsonMember(*stored, field).dump()
                    && !(jsonMember(*shown, field).is_number()
                         && near(numberOf(jsonMember(*shown, field)), numberOf(jsonMember(*stored, field)))))
                    noteFault(QStringLiteral("fresh-list"),
                              QStringLiteral("%1.%2 shows %3, the server %4")
                                  .arg(code, QLatin1String(field),
                                       QString::fromStdString(jsonMember(*shown, field).dump()),
                                       QString::fromStdString(jsonMember(*stored, field).dump())));
        }
    }
    // The list is held against what the server has, not against the expected sum. A wrong figure
    // on the server was reported above and is not reported again here, as long as the list shows
    // it faithfully.
    for (const auto &[pair, expected] : stock) {
        const double shown = quantityIn(panel->core().stockBalances.get(), pair.first, pair.second);
        if (!near(shown, serverQuantityOf(pair.first, pair.second)))
            noteFault(QStringLiteral("fresh-list"), QStringLiteral("%1/%2 shows %3, the server %4")
                                                        .arg(pair.first.left(8), pair.second, figure(shown),
                                                             figure(serverQuantityOf(pair.first, pair.second))));
    }
}

} // namespace korvane::test
