// The module operations of a convergence run: documents made ready on the server when the run
// starts (and read once online, so this computer has copies to fall back on), documents the run
// creates itself (online, or kept while the server is away) and posts before their creation is
// delivered or after, then point-of-sale sales, field-service part uses, production postings,
// purchase, despatch and receipt postings and materials sent to a subcontractor, each moving
// stock or an account as the server will.
#include "convergenceRun.h"

#include "tools/devserver/devServerStock.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace korvane::test {

using devstock::textOf;

namespace {

// A value that is not a JSON number reads as 0, so a work order without a completed quantity has
// made nothing.
double numberIn(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

// The order matters: moduleOperation takes draws 2 to 6 as indexes 0 to 4 here, so a draw of 2 is
// a purchase and 6 a subcontract.
const char *const kDocumentKinds[] = {"purchase", "despatch", "receipt", "production", "subcontract"};
constexpr int kDocumentsOfEachKind = 3;

} // namespace

// Created as another device would create them: the run's own changes are the postings.
void ConvergenceRun::prepareModuleDocuments()
{
    panel->core().permissions.assign(
        {QStringLiteral("accounting.read"), QStringLiteral("pos.read"), QStringLiteral("field_service.read"),
         QStringLiteral("production.workorder.read"), QStringLiteral("production.workorder.manage"),
         QStringLiteral("procurement.subcontract.read"), QStringLiteral("procurement.subcontract.manage"),
         QStringLiteral("handheld.read"), QStringLiteral("handheld.manage"), QStringLiteral("inventory.stock.read")});
    // Keyed by product id for the count sessions. The barcodes are those of the start; scanInto
    // puts later edits over them.
    for (const QString &product : m_productIds)
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("products")))
            if (textOf(jsonMember(row, "id")) == product) {
                m_barcodes[product] = textOf(jsonMember(row, "barcode"));
                m_productCodes[product] = textOf(jsonMember(row, "productCode"));
            }
    // Posts straight to the server rather than through the panel, so nothing here counts as a
    // change of the run. A refusal ends the program, as the steps would lack their documents.
    const auto created = [this](const QString &collection, const Json &body) {
        const ApiResult answer = fx.post(fx.company(u'/' + collection), body);
        if (!answer.success())
            qFatal("%s not created: %s", qPrintable(collection), answer.message().c_str());
        return textOf(jsonMember(answer.data(), "id"));
    };
    // Drawn apart from the run's own sequence, which then plays as it did before these documents.
    std::mt19937 random(m_seed);
    // Gives 0 to count - 1, so count must be above 0.
    const auto draw = [&random](int count) { return int(random() % quint32(count)); };
    const auto pick = [&draw](const QStringList &ids) { return ids.at(draw(int(ids.size()))).toStdString(); };
    m_terminalId = created(QStringLiteral("pos/terminals"),
                           Json{{"code", "CVK"}, {"name", "Yakınsama Kasası"}, {"warehouseId", pick(m_warehouseIds)}});
    m_jobId = created(QStringLiteral("field-service/jobs"), Json{{"code", "CVS"}, {"title", "Yakınsama bakımı"}});
    for (const char *kind : kDocumentKinds) {
        for (int i = 0; i < kDocumentsOfEachKind; ++i) {
            ModuleDocument document;
            document.kind = QString::fromLatin1(kind);
            // Seed 7 gives CV7-pur0 to CV7-pur2 for purchases. Documents the run creates have an N
            // and the step instead, as in CV7-purN12, so the two can't share a code.
            document.code = QStringLiteral("CV%1-%2%3").arg(m_seed).arg(QLatin1String(kind).left(3)).arg(i);
            // Besides returning the request, this fills in the document's warehouse, product,
            // quantity and amounts, which the posting later needs for its expected effect.
            const auto [collection, body] = moduleDocumentBody(document, draw);
            document.id = created(collection, body);
            // The body creates the work order as a DRAFT; it is started here, before the run's
            // steps can post production on it.
            if (document.kind == u"production")
                fx.send(QStringLiteral("POST"),
                        fx.company(QStringLiteral("/work-orders/") + document.id + QStringLiteral("/start")),
                        Json::object());
            m_documents.push_back(document);
        }
    }
    // These reads come after all documents are made, because a list read earlier would lack them,
    // and so would the copy used offline.
    awaitTask(panel->sales().loadPosTerminals());
    awaitTask(panel->stock().loadFieldServiceJobs());
    awaitTask(panel->finance().loadAccountingPurchases());
    awaitTask(panel->sales().loadDespatches());
    awaitTask(panel->sales().loadProfessionalReceipts());
    awaitTask(panel->stock().loadWorkOrders());
    awaitTask(panel->stock().loadSubcontracts());
    awaitTask(panel->stock().loadHandheldSessions());
    // What a subcontract's stock check reads before its materials go: the record's detail (opened
    // once online, as the detail dialog opens it; never read, it has no copy to send offline
    // from) and its source warehouse's balances.
    for (const ModuleDocument &document : m_documents)
        if (document.kind == u"subcontract")
            awaitTask(panel->stock().getSubcontract(document.id));
    for (const QString &warehouse : m_warehouseIds)
        awaitTask(panel->core().getWarehouseStockBalances(warehouse));
}

// Draws the document's figures, stores them in it and returns its collection with the request
// body. The caller supplies the draw: a separate generator for prepared documents, choose for
// those made during the run. Adding or reordering draws changes which documents a seed gives.
std::pair<QString, Json> ConvergenceRun::moduleDocumentBody(ModuleDocument &document,
                                                            const std::function<int(int)> &draw)
{
    const auto pick = [&draw](const QStringList &ids) { return ids.at(draw(int(ids.size()))); };
    document.warehouseId = pick(m_warehouseIds);
    document.productId = pick(m_productIds);
    document.quantity = double(1 + draw(6));
    // The seed balances are walked with an iterator to the drawn position. The document keeps the
    // account's code for the expected balance, while the request needs the id looked up below.
    auto seedAccount = m_seedBalances.begin();
    std::advance(seedAccount, draw(int(m_seedBalances.size())));
    document.accountCode = seedAccount->first;
    const std::string account =
        textOf(jsonMember(*serverRecord("accounts", "accountCode", document.accountCode), "id")).toStdString();
    const std::string warehouse = document.warehouseId.toStdString();
    const std::string product = document.productId.toStdString();
    const std::string code = document.code.toStdString();
    if (document.kind == u"purchase") {
        const double price = double(10 + draw(90));
        // Includes the 20 percent VAT sent in the line, so the two must change together: 3 pieces
        // at 50 make 3 × 50 × 1.2 = 180.
        document.amount = document.quantity * price * 1.2;
        return {QStringLiteral("accounting/purchases"),
                Json{{"supplierAccountId", account},
                     {"warehouseId", warehouse},
                     {"documentNo", code},
                     {"currencyRate", 1},
                     {"lines", Json::array({Json{{"productId", product},
                                                 {"quantity", document.quantity},
                                                 {"unitPrice", price},
                                                 {"vatRate", 20}}})}}};
    }
    if (document.kind == u"despatch")
        return {QStringLiteral("despatches"),
                Json{{"warehouseId", warehouse},
                     {"documentNo", code},
                     {"lines", Json::array({Json{{"productId", product}, {"quantity", document.quantity}}})}}};
    if (document.kind == u"receipt") {
        // Whole quarters from 25 to 2274.75, which a double holds exactly, so the amount itself
        // brings no rounding into the balance check.
        document.amount = double(100 + draw(9000)) / 4.0;
        return {QStringLiteral("professional-receipts"), Json{{"accountId", account},
                                                              {"status", "DRAFT"},
                                                              {"documentNo", code},
                                                              {"totals", Json{{"payableAmount", document.amount}}}}};
    }
    // The next product in the list is the output, wrapping at the end: with four products,
    // material 3 gives output 0. At least two products are needed for them to differ.
    if (document.kind == u"production") {
        // The output is another product than the material it uses.
        const int output = (m_productIds.indexOf(document.productId) + 1) % int(m_productIds.size());
        document.outputProductId = m_productIds.at(output);
        return {QStringLiteral("work-orders"),
                Json{{"warehouseId", warehouse},
                     {"outputProductId", document.outputProductId.toStdString()},
                     {"code", code},
                     {"title", "Yakınsama üretimi"},
                     {"status", "DRAFT"},
                     {"plannedQuantity", 50},
                     {"materials", Json::array({Json{{"productId", product},
                                                     {"warehouseId", warehouse},
                                                     {"requiredQuantity", document.quantity}}})}}};
    }
    // The materials go to the next warehouse, wrapping from the last to the first. With a single
    // warehouse, source and target would be the same.
    const QString target =
        m_warehouseIds.at((m_warehouseIds.indexOf(document.warehouseId) + 1) % int(m_warehouseIds.size()));
    // Reached by every kind not matched above, so a new kind needs its own branch before this one.
    return {QStringLiteral("subcontracts"),
            Json{{"supplierAccountId", account},
                 {"workOrderId", nullptr},
                 {"sourceWarehouseId", warehouse},
                 {"targetWarehouseId", target.toStdString()},
                 {"code", code},
                 {"title", "Yakınsama fasonu"},
                 {"currencyCode", "TRY"},
                 {"serviceAmount", 100},
                 {"vatRate", 20},
                 {"materials",
                  Json::array(
                      {Json{{"productId", product}, {"quantitySent", document.quantity}, {"unitCode", "C62"}}})},
                 {"outputs", Json::array()}}};
}

// A document made here, online or kept while the server is away, as its create dialog saves it;
// a posting step posts it later, before its creation is delivered or after.
void ConvergenceRun::createDocument()
{
    // Subcontracts are left out, so they exist only as prepared documents.
    static const char *const kinds[] = {"purchase", "despatch", "receipt", "production"};
    ModuleDocument document;
    document.kind = QString::fromLatin1(kinds[choose(4)]);
    document.createdHere = true;
    document.code = QStringLiteral("CV%1-%2N%3").arg(m_seed).arg(document.kind.left(3)).arg(m_step);
    // Only the body is used, since the panel method called below knows its own route. The draws
    // come from the run's sequence here.
    const Json body = moduleDocumentBody(document, [this](int count) { return choose(count); }).second;
    Effect effect;
    effect.marker = document.code;
    effect.kind = Effect::Document;
    // The suffix keeps creation and posting apart, as both effects carry the same marker;
    // documentEffectCount cuts it off again to find the kind.
    effect.document = document.kind + QStringLiteral(" created");
    const int waitingBefore = fx.api->pendingCount.get();
    // Work orders carry their code under another key than the other three kinds.
    const char *codeKey = document.kind == u"production" ? "code" : "documentNo";
    const ObservableList<Json> *list = nullptr;
    // Each branch creates the document, reads its list again and remembers that list, so that the
    // id can be found by code below whether the creation was delivered or is waiting.
    if (document.kind == u"purchase") {
        effect.expected = awaitTask(panel->finance().createAccountingPurchase(body));
        awaitTask(panel->finance().loadAccountingPurchases());
        list = &panel->finance().accountingPurchases;
    } else if (document.kind == u"despatch") {
        effect.expected = awaitTask(panel->sales().saveDespatch(body));
        awaitTask(panel->sales().loadDespatches());
        list = &panel->sales().despatches;
    } else if (document.kind == u"receipt") {
        effect.expected = awaitTask(panel->sales().saveProfessionalReceipt(body));
        awaitTask(panel->sales().loadProfessionalReceipts());
        list = &panel->sales().professionalReceipts;
    } else {
        effect.expected = awaitTask(panel->stock().createWorkOrder(body));
        awaitTask(panel->stock().loadWorkOrders());
        list = &panel->stock().workOrders;
    }
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    // Added before the early returns, so that a refused creation is recorded too, with expected
    // left false.
    m_effects.push_back(effect);
    document.id = listId(*list, codeKey, document.code);
    log(QStringLiteral("%1 %2 created (%3) → %4")
            .arg(document.kind, document.code, document.id.left(16), effect.expected ? "accepted" : "refused"));
    if (!effect.expected)
        return;
    if (document.id.isEmpty()) {
        noteFault(QStringLiteral("missing-from-list"), QStringLiteral("%1 is not in its list").arg(document.code));
        return;
    }
    // Only a document with an id can be posted, so it joins the candidates last. moduleOperation
    // and despatchSend prefer it to the prepared ones.
    m_documents.push_back(document);
}

void ConvergenceRun::moduleOperation()
{
    // Out of 13 draws, 0 is a sale, 1 a part, 2 to 6 a posting, 7 and 8 a count, 9 and 10 a
    // creation, 11 a void and 12 a sending. The test for more than 8 must follow those for 11 and
    // 12, or it would take them as well.
    const int pick = choose(13);
    if (pick == 0)
        return posSale();
    if (pick == 1)
        return partUse();
    if (pick == 7 || pick == 8)
        return countStep();
    if (pick == 11)
        return posVoid();
    if (pick == 12)
        return despatchSend();
    if (pick > 8)
        return createDocument();
    // A posting of one of the documents not posted yet, the run's own first; a sale when every
    // one of its kind is.
    const QString kind = QString::fromLatin1(kDocumentKinds[pick - 2]);
    // The first pass looks at documents made by the run, the second at prepared ones. A refused
    // posting leaves its document unused, so it can be picked again.
    for (const bool ownFirst : {true, false})
        for (ModuleDocument &document : m_documents)
            if (document.kind == kind && !document.used && document.createdHere == ownFirst)
                return documentPosting(document);
    posSale();
}

void ConvergenceRun::posSale()
{
    const QString product = m_productIds.at(choose(int(m_productIds.size())));
    const double quantity = double(1 + choose(4));
    QString warehouse;
    // The sale's request names only the terminal, so the warehouse the stock should leave is read
    // from the terminal in the client's list.
    if (const std::optional<Json> terminal = WorkspaceCore::_findLocalEntity(panel->sales().posTerminals, m_terminalId))
        warehouse = textOf(jsonMember(*terminal, "warehouseId"));
    Effect effect;
    // Serves as sale number and posting key alike; the sale number is what documentEffectCount and
    // posVoid look for.
    effect.marker = QStringLiteral("CV%1-S%2").arg(m_seed).arg(m_step);
    effect.kind = Effect::Document;
    effect.document = QStringLiteral("sale");
    // A sale takes stock out, so selling 3 is expected as -3.
    effect.stock = {{warehouse, product, -quantity}};
    const Json body{{"terminalId", m_terminalId.toStdString()},
                    {"saleNo", effect.marker.toStdString()},
                    {"currencyCode", "TRY"},
                    {"postingKey", effect.marker.toStdString()},
                    {"lines", Json::array({Json{{"productId", product.toStdString()},
                                                {"quantity", quantity},
                                                {"unitPrice", 25},
                                                {"vatRate", 20}}})},
                    {"payments", Json::array()}};
    confirmer.answers = {true};
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->sales().createPosSale(body));
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    log(QStringLiteral("sale %1 of %2 → %3")
            .arg(quantity)
            .arg(product.left(8), effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
    // Only accepted sales are kept for a later void. The last field says that this one has not
    // been voided yet.
    if (effect.expected)
        m_sales.push_back({effect.marker, warehouse, product, quantity, false});
}

void ConvergenceRun::posVoid()
{
    // Takes the earliest sale not yet tried; with none left, the step makes a sale instead.
    const auto sale = std::find_if(m_sales.begin(), m_sales.end(), [](const Sale &s) { return !s.voided; });
    if (sale == m_sales.end())
        return posSale();
    sale->voided = true; // one attempt: a refused void is not tried again
    // A sale is remembered by its number, but voiding needs its id, so the list is read afresh.
    awaitTask(panel->sales().loadPosSales());
    const QString id = listId(panel->sales().posSales, "saleNo", sale->marker);
    if (id.isEmpty()) {
        // The numbers that are listed go into the fault, to show whether the list was empty or
        // lacked just this sale.
        QStringList listed;
        for (const Json &row : panel->sales().posSales.get())
            listed << textOf(jsonMember(row, "saleNo"));
        noteFault(QStringLiteral("missing-from-list"), QStringLiteral("%1 is not in the sales list (%2)")
                                                           .arg(sale->marker, listed.join(QStringLiteral(", "))));
        return;
    }
    Effect effect;
    effect.marker = sale->marker;
    effect.kind = Effect::Document;
    effect.document = QStringLiteral("void");
    // The void puts back what the sale took: after -3 for the sale, +3 is expected here.
    effect.stock = {{sale->warehouseId, sale->productId, sale->quantity}};
    confirmer.answers = {true};
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->sales().voidPosSale(id, QStringLiteral("Yakınsama iadesi")));
    // An answer that was not used must not be left to reply to a question in a later step.
    confirmer.answers = {};
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    log(QStringLiteral("sale %1 (%2) voided → %3")
            .arg(sale->marker, id.left(16), effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

void ConvergenceRun::despatchSend()
{
    ModuleDocument *note = nullptr;
    // The loops run on after a match, so the test of note keeps the first one found: the run's own
    // notes first, then the prepared ones.
    for (const bool ownFirst : {true, false})
        for (ModuleDocument &document : m_documents)
            if (!note && document.kind == u"despatch" && !document.sent && document.createdHere == ownFirst)
                note = &document;
    if (!note)
        return posSale();
    note->sent = true; // one attempt each
    // Now and then the note is edited while the server is away, and the client sees it back
    // before a pass has run: the edit waits here when the sending is asked for.
    if (choose(2) == 0) {
        // The server is brought back only if it was up before, so an edit made during an outage
        // does not end that outage.
        const bool wasListening = fx.server.isListening();
        fx.server.stopListening();
        const Json edit{{"note", QStringLiteral("CV%1 düzenleme %2").arg(m_seed).arg(m_step).toStdString()}};
        // Only accepted edits are counted, as checkSendOrder will require that many to arrive
        // before the sending.
        if (awaitTask(panel->sales().saveDespatch(edit, note->id)))
            ++m_despatchEdits[note->code];
        log(QStringLiteral("despatch %1 edited while the server is away").arg(note->code));
        if (wasListening) {
            fx.server.resumeListening();
            fx.api->isOffline.set(false);
        }
    }
    // Taken before the sending, so edits accepted later are not demanded of it. A note without
    // edits starts at 0 here.
    const int editsBefore = m_despatchEdits[note->code];
    confirmer.answers = {true};
    const bool sent = awaitTask(panel->sales().sendDespatch(note->id));
    confirmer.answers = {};
    ++figures.changes;
    // Recorded even when the sending is refused, because the check goes by the requests that
    // reached the server.
    m_sendings.push_back({note->code, editsBefore});
    // A sending makes no Effect, so its figure is raised here instead of through
    // countModuleOperation.
    if (sent)
        ++moduleFigures[QStringLiteral("despatch sent")].first;
    log(QStringLiteral("despatch %1 (%2) sent after %3 edit(s) → %4")
            .arg(note->code, note->id.left(16))
            .arg(editsBefore)
            .arg(sent ? "accepted" : "refused"));
}

// A sending (or its preview) reaches the server only after every edit of the note accepted
// before it was asked for.
void ConvergenceRun::checkSendOrder()
{
    // Goes through the served requests in order, counting the note's PATCH requests until a send
    // or preview turns up. With one edit due, PATCH then send passes, while send then PATCH gives
    // a fault with 0 of 1.
    for (const Sending &sending : m_sendings) {
        const std::optional<Json> stored = serverRecord("despatches", "documentNo", sending.code);
        if (!stored)
            continue;
        // The id comes from the server's record, found by document number, because the request
        // paths are compared with the server's id.
        const QByteArray record = "/despatches/" + textOf(jsonMember(*stored, "id")).toUtf8();
        int edits = 0;
        for (const auto &[method, path] : m_served) {
            if (method == "PATCH" && path.endsWith(record)) {
                ++edits;
            } else if (method == "POST" && (path.endsWith(record + "/send") || path.endsWith(record + "/preview-send"))
                       && edits < sending.editsBefore) {
                noteFault(QStringLiteral("sent-before-edit"),
                          QStringLiteral("%1 went to the provider after %2 of the %3 edit(s) made before it")
                              .arg(sending.code)
                              .arg(edits)
                              .arg(sending.editsBefore));
                // One early request is enough, so a sending gives at most one fault.
                break;
            }
        }
    }
}

void ConvergenceRun::partUse()
{
    const QString warehouse = m_warehouseIds.at(choose(int(m_warehouseIds.size())));
    const QString product = m_productIds.at(choose(int(m_productIds.size())));
    const double quantity = double(1 + choose(3));
    Effect effect;
    // Travels in the part's note, where documentEffectCount looks for it; all part uses go to the
    // same job, so the step in the text tells them apart.
    effect.marker = QStringLiteral("CV%1 parça %2").arg(m_seed).arg(m_step);
    effect.kind = Effect::Document;
    effect.document = QStringLiteral("part");
    effect.stock = {{warehouse, product, -quantity}};
    const Json body{{"warehouseId", warehouse.toStdString()},
                    {"productId", product.toStdString()},
                    {"quantity", quantity},
                    {"note", effect.marker.toStdString()}};
    confirmer.answers = {true};
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->stock().useFieldServicePart(m_jobId, body));
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    log(QStringLiteral("part %1 of %2 in %3 → %4")
            .arg(quantity)
            .arg(product.left(8), warehouse.left(8), effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

// Works out what the posting should do to stock and balance from the figures stored in the
// document, posts it, and records the effect for the later comparison.
void ConvergenceRun::documentPosting(ModuleDocument &document)
{
    Effect effect;
    effect.marker = document.code;
    effect.kind = Effect::Document;
    effect.document = document.kind;
    confirmer.answers = {true, true, true};
    const int waitingBefore = fx.api->pendingCount.get();
    // A subcontract falls to the last value here, which does no harm: the collection is read only
    // for documents made by the run, and none of those is a subcontract.
    const char *collection = document.kind == u"purchase"   ? "accounting/purchases"
                             : document.kind == u"despatch" ? "despatches"
                             : document.kind == u"receipt"  ? "professional-receipts"
                                                            : "work-orders";
    // Must be asked before the posting, since the creation may reach the server along with it and
    // could then no longer be told from one delivered earlier.
    const bool creationWaits =
        document.createdHere
        && !serverRecord(collection, document.kind == u"production" ? "code" : "documentNo", document.code);
    bool ok = false;
    if (document.kind == u"purchase") {
        // The goods come in and the supplier's account goes down by the total with VAT: 3 pieces
        // at 50 give +3 in stock and -180 on the balance.
        effect.stock = {{document.warehouseId, document.productId, document.quantity}};
        effect.accountCode = document.accountCode;
        effect.balanceDelta = -document.amount;
        ok = awaitTask(panel->finance().postAccountingPurchase(document.id));
    } else if (document.kind == u"despatch") {
        effect.stock = {{document.warehouseId, document.productId, -document.quantity}};
        ok = awaitTask(panel->sales().postDespatchStock(document.id, QString()));
    } else if (document.kind == u"receipt") {
        // A receipt moves no stock; it raises the account's balance by its amount.
        effect.accountCode = document.accountCode;
        effect.balanceDelta = document.amount;
        ok = awaitTask(panel->sales().postProfessionalReceipt(document.id));
    } else if (document.kind == u"production") {
        const double output = double(1 + choose(9));
        // The output must stay first, because documentEffectCount divides by the first entry to
        // tell how often the production was posted.
        effect.stock = {{document.warehouseId, document.outputProductId, output},
                        {document.warehouseId, document.productId, -document.quantity}};
        const Json posting{{"outputQuantity", output},
                           {"scrapQuantity", 0.0},
                           {"finalPosting", false},
                           {"materials", Json::array({Json{{"productId", document.productId.toStdString()},
                                                           {"warehouseId", document.warehouseId.toStdString()},
                                                           {"quantity", document.quantity}}})}};
        ok = awaitTask(panel->stock().postWorkOrderProduction(document.id, posting));
    } else {
        // Only the source warehouse is expected to change; no entry is made for the target.
        effect.stock = {{document.warehouseId, document.productId, -document.quantity}};
        ok = awaitTask(panel->stock().sendSubcontractMaterials(document.id));
    }
    confirmer.answers = {};
    // A refused posting leaves the document free for another try, unlike a void or a sending,
    // which get one attempt.
    document.used = ok;
    effect.expected = ok;
    // Documents made by the run are counted under labels of their own, so the figures show how
    // many were posted before and after delivery. Prepared ones go under their kind.
    countModuleOperation(effect, waitingBefore,
                         !document.createdHere ? QString()
                         : creationWaits       ? document.kind + QStringLiteral(" made here posted before delivery")
                                               : document.kind + QStringLiteral(" made here posted after delivery"));
    ++figures.changes;
    log(QStringLiteral("%1 %2 (%3) posted → %4")
            .arg(document.kind, document.code, document.id.left(16), ok ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

void ConvergenceRun::countModuleOperation(const Effect &effect, int waitingBefore, const QString &label)
{
    // Refused operations appear in none of the figures.
    if (!effect.expected)
        return;
    // A label seen for the first time starts at 0 and 0. The first number counts accepted
    // operations, the second those among them that were kept.
    std::pair<int, int> &counts = moduleFigures[label.isEmpty() ? effect.document : label];
    ++counts.first;
    // With 2 waiting before and 3 now, the operation was kept; with 2 still, it was not.
    if (fx.api->pendingCount.get() > waitingBefore)
        ++counts.second;
}

QString ConvergenceRun::moduleFiguresText() const
{
    QStringList parts;
    // Five sales of which two were kept read as "sale 5 (2 kept waiting)".
    for (const auto &[kind, counts] : moduleFigures)
        parts.append(QStringLiteral("%1 %2 (%3 kept waiting)").arg(kind).arg(counts.first).arg(counts.second));
    return parts.join(QStringLiteral(", "));
}

// How often the server carried the operation out: the marked sale or part, or the posting its
// document notes (a production posting by what its order has made so far).
int ConvergenceRun::documentEffectCount(const Effect &effect) const
{
    // Returns the first row with that code, or null when there is none.
    const auto byCode = [this](const char *collection, const char *codeKey, const QString &code) -> Json {
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            if (textOf(jsonMember(row, codeKey)) == code)
                return row;
        return nullptr;
    };
    const auto posted = [](const Json &posting) { return textOf(jsonMember(posting, "status")) == u"POSTED" ? 1 : 0; };
    if (effect.document == u"sale") {
        // All rows are counted rather than stopping at the first, so a sale delivered twice shows
        // as 2. The status is not looked at, so a voided sale still counts as made.
        int count = 0;
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("pos/sales")))
            count += textOf(jsonMember(row, "saleNo")) == effect.marker ? 1 : 0;
        return count;
    }
    if (effect.document == u"void") {
        // A void leaves no record of its own here: it is seen as the VOIDED status on the sale's
        // row.
        int count = 0;
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("pos/sales")))
            count += textOf(jsonMember(row, "saleNo")) == effect.marker
                     && textOf(jsonMember(row, "status")) == u"VOIDED";
        return count;
    }
    if (effect.document == u"part") {
        int count = 0;
        const Json job = byCode("field-service/jobs", "id", m_jobId);
        for (const Json &part : jsonMember(job, "parts"))
            count += textOf(jsonMember(part, "note")) == effect.marker ? 1 : 0;
        return count;
    }
    // The first word is the kind: "purchase created" and "purchase" both give purchase.
    const QString kind = effect.document.section(u' ', 0, 0);
    const char *collection = kind == u"purchase"     ? "accounting/purchases"
                             : kind == u"despatch"   ? "despatches"
                             : kind == u"receipt"    ? "professional-receipts"
                             : kind == u"production" ? "work-orders"
                                                     : "subcontracts";
    const char *codeKey = kind == u"production" || kind == u"subcontract" ? "code" : "documentNo";
    // Every row with the marker counts, so a creation delivered twice gives 2.
    if (effect.document.endsWith(QLatin1String(" created"))) {
        int count = 0;
        for (const Json &row : fx.server.records(fx.companyId, QString::fromLatin1(collection)))
            count += textOf(jsonMember(row, codeKey)) == effect.marker ? 1 : 0;
        return count;
    }
    const Json document = byCode(collection, codeKey, effect.marker);
    if (kind == u"purchase")
        return posted(document);
    if (kind == u"despatch")
        return posted(jsonMember(document, "stockPosting"));
    if (kind == u"receipt")
        return posted(jsonMember(document, "erpPosting"));
    if (kind == u"production") {
        // The order holds only a running total, so it is divided by the output of this posting: 7
        // made at 7 each is 1, 14 is 2. The checks for an empty list and a zero output keep the
        // division valid.
        const double made = numberIn(jsonMember(document, "completedQuantity"));
        return effect.stock.empty() || effect.stock.front().change == 0
                   ? 0
                   : int(std::lround(made / effect.stock.front().change));
    }
    // The status only tells whether the materials went, so the result is 0 or 1 and can't show a
    // repeat.
    return textOf(jsonMember(document, "status")) == u"MATERIAL_SENT" ? 1 : 0;
}

} // namespace korvane::test
