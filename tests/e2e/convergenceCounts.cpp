// Count sessions of a convergence run: a session is opened in a warehouse (online, or kept while
// the server is away), scanned over one or more steps by barcode or product code, and completed;
// the server then sets each scanned product to what was counted, and the offline figures show
// that count while it waits.
#include "convergenceRun.h"

#include "tools/devserver/devServerStock.h"

#include <cmath>

namespace korvane::test {

using devstock::textOf;

namespace {

// Anything that is not a JSON number, null and numeric text included, reads as 0.
double numberIn(const Json &value) { return value.is_number() ? value.get<double>() : 0.0; }

} // namespace

void ConvergenceRun::countStep()
{
    // The last open session gets more scans, or is completed; a new one is opened otherwise.
    CountSession *open = nullptr;
    // There is no break, so the last match wins. The pointer leads into m_counts and stays valid
    // because both uses below return before a new session is pushed.
    for (CountSession &session : m_counts)
        if (!session.done)
            open = &session;
    if (open && choose(2) == 0)
        return completeCount(*open);
    if (open)
        return scanInto(*open);

    CountSession session;
    // Built from seed and step, so seed 7 at step 12 gives CV7-SAY12. The id is found by this code
    // here, and the server's record by the later checks.
    session.code = QStringLiteral("CV%1-SAY%2").arg(m_seed).arg(m_step);
    session.warehouseId = m_warehouseIds.at(choose(int(m_warehouseIds.size())));
    const Json body{{"branchId", nullptr},
                    {"warehouseId", session.warehouseId.toStdString()},
                    {"deviceId", nullptr},
                    {"operationType", "COUNT"},
                    {"code", session.code.toStdString()},
                    {"referenceType", nullptr},
                    {"referenceId", nullptr},
                    {"note", nullptr},
                    {"metadata", Json::object()}};
    Effect effect;
    effect.marker = session.code;
    effect.kind = Effect::Count;
    effect.document = QStringLiteral("count opened");
    // Read before the request, so that countModuleOperation can tell from a rise that the
    // operation was kept waiting.
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->stock().createHandheldSession(body));
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    // The create call only says whether it was accepted, so the list is read again to find the
    // session's id by its code.
    awaitTask(panel->stock().loadHandheldSessions());
    session.id = listId(panel->stock().handheldSessions, "code", session.code);
    log(QStringLiteral("count %1 opened (%2) → %3")
            .arg(session.code, session.id.left(16), effect.expected ? "accepted" : "refused"));
    if (!effect.expected)
        return;
    if (session.id.isEmpty()) {
        noteFault(QStringLiteral("missing-from-list"),
                  QStringLiteral("%1 is not in the sessions list").arg(session.code));
        return;
    }
    // Its dialog opens it, then scans.
    awaitTask(panel->stock().getHandheldSession(session.id));
    // The vector stores a copy, so the scans must go to m_counts.back(); tallies added to the
    // local session would be lost when the step ends.
    m_counts.push_back(session);
    scanInto(m_counts.back());
}

void ConvergenceRun::scanInto(CountSession &session)
{
    for (int i = 1 + choose(2); i > 0; --i) {
        const QString product = m_productIds.at(choose(int(m_productIds.size())));
        // A reader reads the barcode, as the run's last accepted edit left it (the server refuses
        // one it no longer knows); a user may type the product code, in any case.
        const QString productCode = m_productCodes[product];
        // An edited barcode takes precedence over the one noted when the run started. An edit that
        // cleared it leaves the code empty, and the product code is used below.
        const auto edited = m_products[productCode].fields.find("barcode");
        QString code = edited != m_products[productCode].fields.end() ? QString::fromStdString(edited->second)
                                                                      : m_barcodes[product];
        // An empty barcode settles the test first, so no draw is spent on it; otherwise the
        // product code is typed one time in three.
        if (code.isEmpty() || choose(3) == 0)
            code = productCode.toLower();
        const double quantity = double(1 + choose(9));
        const bool ok = awaitTask(panel->stock().scanHandheld(session.id, code, quantity));
        ++figures.changes;
        if (ok) {
            // Totals add up per product over all steps of the session, while scans counts calls:
            // accepted scans of 3 and 5 leave counted at 8 and scans at 2.
            session.counted[product] += quantity;
            ++session.scans;
        }
        log(QStringLiteral("count %1 scans %2 × %3 → %4")
                .arg(session.code, code)
                .arg(quantity)
                .arg(ok ? "accepted" : "refused"));
    }
    awaitTask(panel->stock().getHandheldSession(session.id)); // the dialog reads its session after a scan
}

void ConvergenceRun::completeCount(CountSession &session)
{
    // A session whose scans were all refused has nothing to post, so it gets one more round first.
    // If that brings nothing either, it stays open for a later step.
    if (session.counted.empty())
        scanInto(session);
    if (session.counted.empty())
        return;
    Effect effect;
    effect.marker = session.code;
    effect.kind = Effect::Count;
    effect.document = QStringLiteral("count");
    // The figure given here is the total counted, not a movement; countedDifference compares it
    // with the server's countedQuantity.
    for (const auto &[product, counted] : session.counted)
        effect.stock.push_back({session.warehouseId, product, counted, true});
    const int waitingBefore = fx.api->pendingCount.get();
    effect.expected = awaitTask(panel->stock().completeHandheldSession(session.id, QStringLiteral("COUNT")));
    countModuleOperation(effect, waitingBefore);
    ++figures.changes;
    // Set even when the completion is refused, so countStep does not pick this session again.
    session.done = true;
    log(QStringLiteral("count %1 completed → %2").arg(session.code, effect.expected ? "accepted" : "refused"));
    m_effects.push_back(effect);
}

std::optional<Json> ConvergenceRun::serverSession(const QString &code) const
{
    return serverRecord("handheld/sessions", "code", code);
}

// An opening is counted by the sessions that carry its code, a completion by the POSTED postings
// of its session. Either way 1 means carried out once, and 2 that it was repeated.
int ConvergenceRun::countEffectCount(const Effect &effect) const
{
    const std::optional<Json> session = serverSession(effect.marker);
    if (!session)
        return 0;
    if (effect.document == u"count opened") {
        int copies = 0;
        for (const Json &row : fx.server.records(fx.companyId, QStringLiteral("handheld/sessions")))
            copies += textOf(jsonMember(row, "code")) == effect.marker ? 1 : 0;
        return copies;
    }
    int postings = 0;
    for (const Json &posting : jsonMember(*session, "postings"))
        postings += textOf(jsonMember(posting, "status")) == u"POSTED" ? 1 : 0;
    return postings;
}

// Checks the server's counted quantity against the accepted scans, then returns the movement the
// server worked out, since the scans alone don't tell the stock before the count.
double ConvergenceRun::countedDifference(const Effect &effect, const StockDelta &delta)
{
    // With no session on the server the loop runs over a null value, which has no elements, and
    // the result is 0.
    const std::optional<Json> session = serverSession(effect.marker);
    for (const Json &posting : session ? jsonMember(*session, "postings") : Json())
        for (const Json &line : jsonMember(posting, "lines"))
            if (textOf(jsonMember(line, "productId")) == delta.productId) {
                // The tolerance absorbs rounding: against 8 counted, 8.004 passes and 8.01 is
                // noted as a fault.
                if (std::abs(numberIn(jsonMember(line, "countedQuantity")) - delta.change) > 0.005)
                    noteFault(QStringLiteral("count-figure"),
                              QStringLiteral("%1 counted %2 of %3, the scans accepted make %4")
                                  .arg(effect.marker)
                                  .arg(numberIn(jsonMember(line, "countedQuantity")))
                                  .arg(delta.productId.left(8))
                                  .arg(delta.change));
                // The first line for the product decides; later lines and postings are not read.
                return numberIn(jsonMember(line, "differenceQuantity"));
            }
    return 0;
}

// Every accepted scan is on the server once.
void ConvergenceRun::checkCounts()
{
    // Sessions still open are checked as well as completed ones. One not found on the server
    // counts as 0 scans, which is a fault only if some of its scans were accepted.
    for (const CountSession &session : m_counts) {
        const std::optional<Json> stored = serverSession(session.code);
        const int scans = stored ? int(jsonMember(*stored, "scans").size()) : 0;
        if (scans != session.scans)
            noteFault(QStringLiteral("change-count"), QStringLiteral("%1 holds %2 scans, %3 were accepted")
                                                          .arg(session.code)
                                                          .arg(scans)
                                                          .arg(session.scans));
    }
}

} // namespace korvane::test
