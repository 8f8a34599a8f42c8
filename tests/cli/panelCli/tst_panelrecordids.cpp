// Every workspace read and action that names one record, called with an id that names none: a
// blank one, one of blanks, and the "-" that cards show for a record without an id. Its path would
// name the whole collection (or a record called "-"), so nothing may leave, nothing be kept in
// the outbox and nothing be asked.
#include "cli/panelCli/panelMigration.h"
#include "components/panelComponent/rules/creditRules.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelrecordids {

using namespace korvane;
using namespace korvane::test;

namespace {

using Call = std::function<QCoro::Task<void>(PanelController &, QString)>;

// The call's answer is not looked at: only what it sent counts.
#define RECORD_CALL(expression) [](PanelController &p, QString id) -> QCoro::Task<void> { co_await expression; }

// Maps the name shown in a test row to a coroutine that makes one call with the id under test. The
// data function reads the names from here and the test finds the call again by its name, so a new
// entry is tried with each id without further work. std::map sorts its entries, so the rows run in
// name order and not in the order written. Of two entries with the same name only the first is
// kept, with no warning, so every entry needs a name of its own.
const std::map<QString, Call> &calls()
{
    // Built on first use and kept for the whole run. The lambdas capture nothing and take the id
    // by value, because a coroutine copies its parameters into its frame but not its closure, so a
    // captured value could be gone when the call resumes. Where a second id is tested, the call
    // has another entry with a suffix: "sendMigrationChunk" puts the bad id beside "f1", and
    // "sendMigrationChunk, file id" puts it behind a usable "j1". Each id must therefore stop the
    // call by itself.
    static const std::map<QString, Call> table = {
        // Reads
        {"getInvoice", RECORD_CALL(p.sales().getInvoice(id))},
        {"getDespatch", RECORD_CALL(p.sales().getDespatch(id))},
        {"getProfessionalReceipt", RECORD_CALL(p.sales().getProfessionalReceipt(id))},
        {"getReconciliation", RECORD_CALL(p.sales().getReconciliation(id))},
        {"getWorkOrder", RECORD_CALL(p.stock().getWorkOrder(id))},
        {"getAccountingJournal", RECORD_CALL(p.finance().getAccountingJournal(id))},
        {"getAccountingPurchase", RECORD_CALL(p.finance().getAccountingPurchase(id))},
        {"getQualityInspection", RECORD_CALL(p.stock().getQualityInspection(id))},
        {"getSubcontract", RECORD_CALL(p.stock().getSubcontract(id))},
        {"checkSubcontractMaterialStock", RECORD_CALL(p.stock().checkSubcontractMaterialStock(id))},
        {"getLogisticsRoute", RECORD_CALL(p.stock().getLogisticsRoute(id))},
        {"getFieldServiceJob", RECORD_CALL(p.stock().getFieldServiceJob(id))},
        {"getHandheldSession", RECORD_CALL(p.stock().getHandheldSession(id))},
        {"loadSupportTicketDetail", RECORD_CALL(p.people().loadSupportTicketDetail(id))},
        {"loadChequeBillHistory", RECORD_CALL(p.finance().loadChequeBillHistory(id))},
        {"loadProductCost", RECORD_CALL(p.finance().loadProductCost(id))},
        {"loadProductBom", RECORD_CALL(p.stock().loadProductBom(id))},
        {"loadAccountFinance", RECORD_CALL(p.finance().loadAccountFinance(id, QString(), 0))},
        {"loadAccountStatement",
         RECORD_CALL(p.finance().loadAccountStatement(id, std::nullopt, std::nullopt, QString()))},
        {"loadFullAccountStatement",
         RECORD_CALL(p.finance().loadFullAccountStatement(id, std::nullopt, std::nullopt, QString()))},
        {"getWarehouseStockBalances", RECORD_CALL(p.core().getWarehouseStockBalances(id))},
        {"loadSmsAccountVariableDefaults", RECORD_CALL(p.people().loadSmsAccountVariableDefaults(id))},
        // E-documents and credits
        {"postDespatchStock", RECORD_CALL(p.sales().postDespatchStock(id, QString()))},
        {"reverseDespatchStock", RECORD_CALL(p.sales().reverseDespatchStock(id, QStringLiteral("Hatalı")))},
        {"sendDespatch", RECORD_CALL(p.sales().sendDespatch(id))},
        {"syncDespatch", RECORD_CALL(p.sales().syncDespatch(id))},
        {"archiveDespatch", RECORD_CALL(p.sales().archiveDespatch(id))},
        {"postProfessionalReceipt", RECORD_CALL(p.sales().postProfessionalReceipt(id))},
        {"reverseProfessionalReceipt", RECORD_CALL(p.sales().reverseProfessionalReceipt(id, QStringLiteral("Hatalı")))},
        {"sendProfessionalReceipt", RECORD_CALL(p.sales().sendProfessionalReceipt(id))},
        {"syncProfessionalReceipt", RECORD_CALL(p.sales().syncProfessionalReceipt(id))},
        {"archiveProfessionalReceipt", RECORD_CALL(p.sales().archiveProfessionalReceipt(id))},
        {"sendReconciliation", RECORD_CALL(p.sales().sendReconciliation(id))},
        {"respondReconciliation", RECORD_CALL(p.sales().respondReconciliation(id, QStringLiteral("ACCEPTED")))},
        {"archiveReconciliation", RECORD_CALL(p.sales().archiveReconciliation(id))},
        {"cancelCreditOrder", RECORD_CALL(p.sales().cancelCreditOrder(id))},
        {"submitCreditPaymentNotice",
         [](PanelController &p, QString id) -> QCoro::
                                                Task<void> {
                                                    // The order id travels in a field of the notice and
                                                    // not as an argument, so this entry has a body of
                                                    // its own in place of the macro. The other fields
                                                    // set here get usable values, so that an empty
                                                    // amount, currency or method cannot be what stops
                                                    // the call and hide that the id was let through.
                                                    CreditPaymentNotice notice;
                                                    notice.amount = 100;
                                                    notice.currencyCode = QStringLiteral("TRY");
                                                    notice.externalReference = QStringLiteral("EFT-1");
                                                    // The only value under test. It goes in as the row
                                                    // gives it, untrimmed, because refusing it is the
                                                    // job of the call.
                                                    notice.orderId = id;
                                                    notice.paidAt = kNow;
                                                    notice.paymentMethod = QStringLiteral("BANK_TRANSFER");
                                                    co_await p.sales().submitCreditPaymentNotice(notice);
                                                }},
        {"convertQuoteToInvoice", RECORD_CALL(p.sales().convertQuoteToInvoice(id, QStringLiteral("SALES_INVOICE")))},
        {"convertB2bOrderToQuote", RECORD_CALL(p.sales().convertB2bOrderToQuote(id))},
        {"voidPosSale", RECORD_CALL(p.sales().voidPosSale(id, QStringLiteral("Hatalı satış")))},
        {"convertMarketplaceOrderToInvoice", RECORD_CALL(p.sales().convertMarketplaceOrderToInvoice(id))},
        // Core records
        {"updateAccount", RECORD_CALL(p.core().updateAccount(id, Json::object()))},
        {"updateProduct", RECORD_CALL(p.core().updateProduct(id, Json::object()))},
        {"updateWarehouse", RECORD_CALL(p.core().updateWarehouse(id, Json::object()))},
        {"changeWarehouseStatus", RECORD_CALL(p.core().changeWarehouseStatus(id, QStringLiteral("PASSIVE")))},
        {"syncWarehouse", RECORD_CALL(p.core().syncWarehouse(id))},
        // Finance
        {"reverseAccountingJournal",
         RECORD_CALL(p.finance().reverseAccountingJournal(id, QStringLiteral("Hatalı kayıt")))},
        {"closeAccountingPeriod", RECORD_CALL(p.finance().closeAccountingPeriod(id, QString()))},
        {"reopenAccountingPeriod", RECORD_CALL(p.finance().reopenAccountingPeriod(id, QStringLiteral("Düzeltme")))},
        {"postAccountingPurchase", RECORD_CALL(p.finance().postAccountingPurchase(id))},
        {"reverseAccountingPurchase",
         RECORD_CALL(p.finance().reverseAccountingPurchase(id, QStringLiteral("Hatalı belge")))},
        {"createProductCostSnapshot", RECORD_CALL(p.finance().createProductCostSnapshot(id, QString()))},
        {"changeChequeBillStatus",
         RECORD_CALL(p.finance().changeChequeBillStatus(id, QStringLiteral("COLLECTED"), std::nullopt, QString()))},
        // People
        {"replySupportTicket", RECORD_CALL(p.people().replySupportTicket(id, QStringLiteral("Merhaba")))},
        {"closeSupportTicket", RECORD_CALL(p.people().closeSupportTicket(id))},
        {"updateHrEmployee", RECORD_CALL(p.people().updateHrEmployee(id, Json::object()))},
        {"updateMember", RECORD_CALL(p.people().updateMember(id, Json::object()))},
        {"changeMemberStatus", RECORD_CALL(p.people().changeMemberStatus(id, QStringLiteral("PASSIVE")))},
        {"hrFinanceAction",
         RECORD_CALL(p.people().hrFinanceAction(HrFinanceKind::Advance, id, QStringLiteral("approve")))},
        {"hrPerformanceAction", RECORD_CALL(p.people().hrPerformanceAction(id, QStringLiteral("finalize")))},
        {"matchBankTransaction", RECORD_CALL(p.finance().matchBankTransaction(id, Json::object()))},
        {"reverseBankTransactionMatch",
         RECORD_CALL(p.finance().reverseBankTransactionMatch(id, QStringLiteral("Hatalı")))},
        {"confirmPaymentIntent", RECORD_CALL(p.finance().confirmPaymentIntent(id))},
        {"refundPaymentIntent", RECORD_CALL(p.finance().refundPaymentIntent(id, QStringLiteral("İade"), 10))},
        {"markInAppNotificationRead", RECORD_CALL(p.people().markInAppNotificationRead(id))},
        {"registerMigrationFile", RECORD_CALL(registerMigrationFile(p.core(), id, Json::object()))},
        {"sendMigrationChunk", RECORD_CALL(sendMigrationChunk(p.core(), id, QStringLiteral("f1"), Json::object()))},
        {"sendMigrationChunk, file id",
         RECORD_CALL(sendMigrationChunk(p.core(), QStringLiteral("j1"), id, Json::object()))},
        {"finalizeMigrationFile", RECORD_CALL(finalizeMigrationFile(p.core(), id, QStringLiteral("f1")))},
        {"finalizeMigrationFile, file id", RECORD_CALL(finalizeMigrationFile(p.core(), QStringLiteral("j1"), id))},
        {"getMigrationJob", RECORD_CALL(getMigrationJob(p.core(), id))},
        {"commitMigrationJob", RECORD_CALL(commitMigrationJob(p.core(), id, QStringLiteral("korvane-1")))},
        // Stock and production
        {"transitionWorkOrder", RECORD_CALL(p.stock().transitionWorkOrder(id, QStringLiteral("start")))},
        {"workOrderOperation",
         RECORD_CALL(p.stock().workOrderOperation(id, QStringLiteral("op1"), QStringLiteral("start")))},
        {"workOrderOperation, operation id",
         RECORD_CALL(p.stock().workOrderOperation(QStringLiteral("w1"), id, QStringLiteral("start")))},
        {"postWorkOrderProduction", RECORD_CALL(p.stock().postWorkOrderProduction(id, Json::object()))},
        {"reverseMaterialUsage", RECORD_CALL(p.stock().reverseMaterialUsage(id, QStringLiteral("Hatalı")))},
        {"startQualityInspection", RECORD_CALL(p.stock().startQualityInspection(id))},
        {"completeQualityInspection", RECORD_CALL(p.stock().completeQualityInspection(id, Json::object()))},
        {"sendSubcontractMaterials", RECORD_CALL(p.stock().sendSubcontractMaterials(id))},
        {"receiveSubcontract", RECORD_CALL(p.stock().receiveSubcontract(id, Json::array()))},
        {"saveProductBom, existing", RECORD_CALL(p.stock().saveProductBom(Json::object(), true, id))},
        {"logisticsRouteAction",
         RECORD_CALL(p.stock().logisticsRouteAction(id, QStringLiteral("start"), Json::object()))},
        {"addLogisticsStop", RECORD_CALL(p.stock().addLogisticsStop(id, Json::object()))},
        {"logisticsStopAction",
         RECORD_CALL(p.stock().logisticsStopAction(id, QStringLiteral("s1"), QStringLiteral("arrive"), QString()))},
        {"logisticsStopAction, stop id",
         RECORD_CALL(p.stock().logisticsStopAction(QStringLiteral("r1"), id, QStringLiteral("arrive"), QString()))},
        {"fieldServiceAction", RECORD_CALL(p.stock().fieldServiceAction(id, QStringLiteral("start")))},
        {"completeFieldServiceTask",
         RECORD_CALL(p.stock().completeFieldServiceTask(id, QStringLiteral("t1"), QStringLiteral("DONE")))},
        {"completeFieldServiceTask, task id",
         RECORD_CALL(p.stock().completeFieldServiceTask(QStringLiteral("j1"), id, QStringLiteral("DONE")))},
        {"useFieldServicePart", RECORD_CALL(p.stock().useFieldServicePart(id, Json::object()))},
        {"reverseFieldServicePart",
         RECORD_CALL(p.stock().reverseFieldServicePart(id, QStringLiteral("p1"), QStringLiteral("Hatalı")))},
        {"reverseFieldServicePart, part id",
         RECORD_CALL(p.stock().reverseFieldServicePart(QStringLiteral("j1"), id, QStringLiteral("Hatalı")))},
        {"scanHandheld", RECORD_CALL(p.stock().scanHandheld(id, QStringLiteral("869000"), 1))},
        {"completeHandheldSession", RECORD_CALL(p.stock().completeHandheldSession(id, QStringLiteral("COUNT")))},
        {"closeHandheldSession",
         RECORD_CALL(p.stock().closeHandheldSession(id, QStringLiteral("cancel"), QStringLiteral("Yanlış")))},
        {"reverseHandheldPosting",
         RECORD_CALL(p.stock().reverseHandheldPosting(id, QStringLiteral("po1"), QStringLiteral("Hatalı")))},
        {"reverseHandheldPosting, posting id",
         RECORD_CALL(p.stock().reverseHandheldPosting(QStringLiteral("s1"), id, QStringLiteral("Hatalı")))},
    };
    // The table is static, so the reference stays valid after the return and callers may keep
    // iterators or references into it.
    return table;
}

#undef RECORD_CALL

} // namespace

// Declared in a .cpp file with Q_OBJECT, so the moc output has to be included at the end of this
// same file. It would not link without that include, and the include must come after the class is
// complete.
class TestPanelRecordIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two slots by name: it runs the one ending in _data first and then the
    // other once for each row. Renaming one without the other leaves the test with no rows to
    // fetch from.
    void nothingLeavesWithoutARecord_data();
    void nothingLeavesWithoutARecord();
};

// Crosses each call with each id, so one call gives four rows, "getInvoice, empty" to "getInvoice,
// placeholder with blanks". A failure then names both the call and the form of id that got
// through.
void TestPanelRecordIds::nothingLeavesWithoutARecord_data()
{
    // The columns are declared before the first row, and each row must stream its values in this
    // order: the name first, the id second. The names used here are also the ones the test fetches
    // by.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("id");

    // Each form defeats a simpler check. QString() is caught by isEmpty, but the two blanks are
    // not; "-" needs a comparison of its own; and " - " equals "-" only once it is trimmed. A call
    // passes all four rows only if it trims before it compares, or does something of equal effect.
    const QList<QPair<const char *, QString>> ids = {{"empty", QString()},
                                                     {"blanks", QStringLiteral("  ")},
                                                     {"placeholder", QStringLiteral("-")},
                                                     {"placeholder with blanks", QStringLiteral(" - ")}};
    // newRow copies the row name, so the temporary string behind qPrintable need only last until
    // the end of the statement.
    for (const auto &[name, call] : calls())
        for (const auto &[idName, id] : ids)
            QTest::newRow(qPrintable(name + QStringLiteral(", ") + QLatin1String(idName))) << name << id;
}

// Runs once for each row and builds a new fixture each time, so requests, kept changes or
// questions of an earlier row cannot be counted in a later one.
void TestPanelRecordIds::nothingLeavesWithoutARecord()
{
    QFETCH(QString, call);
    QFETCH(QString, id);
    ChangesFixture f;
    // Without a listening server no request could arrive, and the check for no requests would pass
    // for the wrong reason.
    QVERIFY(f.listening);
    // Grants the cost and stock reads, so that a call which depends on one of these permissions is
    // not stopped by the lack of it. Such a stop would look just like a refused id and prove
    // nothing.
    f.core().permissions.assign({QStringLiteral("accounting.cost.read"), QStringLiteral("inventory.stock.read")});
    // Any question is answered yes: only the missing id may stop the call.
    f.confirmer.answers = {true, true, true};

    // Waits until the coroutine has ended. The lookup with at() throws for an unknown name, which
    // cannot happen here because the rows are made from the same table.
    awaitTask(calls().at(call)(*f.panel, id));
    QTest::qWait(100); // reloads started and not awaited would show here

    // Reads and changes are both judged here: a GET that names no record is as wrong as a POST.
    // The check has to follow the wait above, or a request started late would be missed.
    QCOMPARE(f.requestLines(), QStringList());
    // Needed beside the check on requests, because a change can be kept for later without reaching
    // the server now, and a later pass would then send it with the bad id.
    QCOMPARE(f.outboxBodies().size(), std::size_t(0));
    // Proves the order inside the call: the id is refused before the user is asked. Since the
    // confirmer would say yes, a call that asked first and refused the id afterwards would still
    // pass the two checks above.
    QCOMPARE(f.confirmer.asked.size(), 0);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelRecordIds)

} // namespace tst_panelrecordids
#include "tst_panelrecordids.moc"
