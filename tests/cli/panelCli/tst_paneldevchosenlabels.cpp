// Records created against the development server, online and while it cannot be reached: their
// lists and details show the account, product, warehouse and branch the user chose, and the
// totals of the lines, not "-".
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"
#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"
#include "layouts/panelPage/modules/people/hrPdksRules.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"
#include "layouts/panelPage/modules/stock/productionRules.h"
#include "layouts/panelPage/professional/dashboardChartRules.h"
#include "panelDevServerSupport.h"
#include "support/testEntry.h"
#include "tools/devserver/devServerStock.h"

#include <QTest>

namespace tst_paneldevchosenlabels {

using namespace korvane;
using namespace korvane::test;
using devstock::idWhere;
using devstock::textOf;

namespace {

// Adds to the development server fixture the permissions and the loaded lists that the tests
// share. The functions that put the chosen labels on a row take their names from these lists, so
// they must be filled while the server still answers.
struct Fixture : DevPanelFixture
{
    Fixture()
    {
        panel->core().permissions.assign(
            {QStringLiteral("crm.account.read"), QStringLiteral("inventory.product.read"),
             QStringLiteral("inventory.stock.read"), QStringLiteral("branch.read"),
             QStringLiteral("edoc.invoice.create"), QStringLiteral("production.workorder.read"),
             QStringLiteral("production.workorder.manage"), QStringLiteral("hr.employee.read"),
             QStringLiteral("hr.employee.manage"), QStringLiteral("accounting.read")});
        // What the create dialogs hold when the user chooses.
        awaitTask(panel->core().loadAccounts());
        awaitTask(panel->core().loadProducts());
        awaitTask(panel->core().loadWarehouses());
        awaitTask(panel->core().loadBranches());
    }

    // The tests look up all their ids before going offline, so both modes send the same choices.
    QString id(const char *collection, const char *field, const char *value)
    {
        return idWhere(fx, collection, field, value);
    }

    // Online the server answers; offline the change waits and the list shows its local row.
    void goOffline(bool offline)
    {
        // Nothing starts the server again, and passing false leaves it running. Each test calls
        // this once, after its input is ready and just before the record is created.
        if (offline)
            fx.server.stopListening();
    }
};

// The row of `rows` whose `key` is `value`; an empty map when none.
Json rowWhere(const std::vector<Json> &rows, const char *key, const QString &value)
{
    // The first match is returned as a copy, so it stays valid when the list is loaded again.
    // Callers check for an empty map first, which gives a clearer failure than a wrong label
    // would.
    for (const Json &row : rows)
        if (textOf(jsonMember(row, key)) == value)
            return row;
    return Json::object();
}

// Runs the column's own function, so the test sees the very text the list would show. An unknown
// key gives a text naming that key, and the failed comparison then tells which column is gone.
QString columnText(const std::vector<SmartTableColumn> &columns, const QString &key, const Json &row)
{
    for (const SmartTableColumn &column : columns)
        if (column.key == key)
            return column.value(row);
    return QStringLiteral("<no column %1>").arg(key);
}

// Both modes share one set of expected texts in each test: a queued record must look the same to
// the user as one the server has stored.
void addOnlineOfflineRows()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("online") << false;
    QTest::newRow("queued offline") << true;
}

} // namespace

// The tests follow one path: look up ids, perhaps go offline, create, load the list, find the new
// row, add the chosen labels and compare the texts. Each row starts with its own fixture, so a
// server stopped for one does not affect another.
class TestPanelDevChosenLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invoiceDraftShowsAccountProductAndTotals_data() { addOnlineOfflineRows(); }
    void invoiceDraftShowsAccountProductAndTotals();
    void workOrderShowsProductAndWarehouse_data() { addOnlineOfflineRows(); }
    void workOrderShowsProductAndWarehouse();
    void employeeShowsBranch_data() { addOnlineOfflineRows(); }
    void employeeShowsBranch();
    void purchaseShowsSupplierAndTotals_data() { addOnlineOfflineRows(); }
    void purchaseShowsSupplierAndTotals();
};

// Three at 10 less 10 % at 20 % VAT: net 27,00, VAT 5,40, total 32,40.
void TestPanelDevChosenLabels::invoiceDraftShowsAccountProductAndTotals()
{
    QFETCH(bool, offline);
    Fixture f;
    InvoiceDraftInput input;
    input.accountId = f.id("accounts", "accountCode", "120.01.001");
    input.note = QStringLiteral("etiket denemesi");
    // The new line is built from the loaded product and then given its own figures, so the totals
    // do not depend on the product's price: 3 × 10 = 30, less 10 % is 27, and 20 % VAT on 27 is
    // 5.40.
    InvoiceLineInput line = invoiceNewLine(f.core().products.get(), f.id("products", "productCode", "URN-001"));
    line.quantity = QStringLiteral("3");
    line.unitPrice = QStringLiteral("10");
    line.discount = QStringLiteral("10");
    line.vatRate = QStringLiteral("20");
    input.lines = {line};
    f.goOffline(offline);
    // Must succeed offline as well: a change put in the queue counts as done for the caller.
    QVERIFY(awaitTask(f.sales().createInvoice(invoiceDraftBody(input))));
    awaitTask(f.core().loadInvoices());

    Json row;
    // The id is not known here, so the draft is recognised by its note. Searching the dumped JSON
    // works whether the notes come as a text or as a list.
    for (const Json &invoice : f.core().invoices.get())
        if (jsonMember(invoice, "notes").dump().find("etiket denemesi") != std::string::npos)
            row = invoice;
    QVERIFY2(row.is_object(), "the new draft is listed");
    // The local id begins with "offline:" only while the change is queued. This confirms that each
    // row really tested its own mode.
    QCOMPARE(textOf(jsonMember(row, "id")).startsWith(u"offline:"), offline);
    const Json shown = invoiceWithChosenLabels(row, f.core().accounts.get(), f.core().products.get());
    const std::vector<SmartTableColumn> columns = invoiceListColumns();
    QCOMPARE(columnText(columns, QStringLiteral("account"), shown), QStringLiteral("Anadolu Yapı Malzemeleri A.Ş."));
    // The input sets no date, yet both modes have to show 04.03.2026, and the chip below shortens
    // the same date to day and month.
    QCOMPARE(columnText(columns, QStringLiteral("date"), shown), QStringLiteral("04.03.2026"));
    QCOMPARE(columnText(columns, QStringLiteral("total"), shown), QStringLiteral("₺32,40"));
    QCOMPARE(professional::dashboardTrendChip(shown), QStringLiteral("04.03 • Taslak"));

    const InvoiceDetailTexts detail = invoiceDetailTexts(shown);
    QCOMPARE(detail.account, QStringLiteral("Anadolu Yapı Malzemeleri A.Ş."));
    QCOMPARE(detail.lines.size(), std::size_t(1));
    QCOMPARE(detail.lines.front().name, QStringLiteral("Portland Çimento 50 kg"));
    // The amount of a line is net, after the discount and before VAT: 27.00, not 30.00 or 32.40.
    // The VAT appears only in the totals.
    QCOMPARE(detail.lines.front().amount, QStringLiteral("₺27,00"));
    QCOMPARE(detail.subtotal, QStringLiteral("Ara Toplam: ₺27,00"));
    QCOMPARE(detail.taxTotal, QStringLiteral("KDV: ₺5,40"));
    QCOMPARE(detail.grandTotal, QStringLiteral("Genel Toplam: ₺32,40"));
    QVERIFY(detail.date != QLatin1String("-"));
}

void TestPanelDevChosenLabels::workOrderShowsProductAndWarehouse()
{
    QFETCH(bool, offline);
    Fixture f;
    // The same warehouse serves the order and its material, and the order holds only ids. Every
    // name checked below therefore has to be found through the lists or sent by the server.
    const QString warehouse = f.id("warehouses", "code", "D02");
    const Json order{{"warehouseId", warehouse.toStdString()},
                     {"outputProductId", f.id("products", "productCode", "URN-005").toStdString()},
                     {"shiftId", nullptr},
                     {"code", "IE-ETK"},
                     {"title", "Etiket denemesi"},
                     {"description", nullptr},
                     {"priority", "NORMAL"},
                     {"status", "DRAFT"},
                     {"plannedQuantity", 10.0},
                     {"unitCode", "Adet"},
                     {"operations", Json::array()},
                     {"materials",
                      Json::array({Json{{"productId", f.id("products", "productCode", "URN-001").toStdString()},
                                        {"warehouseId", warehouse.toStdString()},
                                        {"requiredQuantity", 3.0},
                                        {"unitCode", "Adet"}}})}};
    f.goOffline(offline);
    QVERIFY(awaitTask(f.stock().createWorkOrder(order)));
    awaitTask(f.stock().loadWorkOrders());
    // The code is set by the test, so it finds the order in both modes, whatever id the row was
    // given.
    const Json row = rowWhere(f.stock().workOrders.get(), "code", QStringLiteral("IE-ETK"));
    QVERIFY2(!row.empty(), "the new work order is listed");
    const Json shown = workOrderWithChosenLabels(row, f.core().warehouses.get(), f.core().products.get());
    const std::vector<SmartTableColumn> columns = workOrderColumns();
    // The product is shown as code, blank and name. The name is taken from the loaded list, so the
    // check does not depend on the wording of the sample data, and the warehouse below is handled
    // the same way.
    QCOMPARE(columnText(columns, QStringLiteral("product"), shown),
             QStringLiteral("URN-005 ")
                 + textOf(jsonMember(rowWhere(f.core().products.get(), "productCode", QStringLiteral("URN-005")),
                                     "productName")));
    QCOMPARE(columnText(columns, QStringLiteral("warehouse"), shown),
             textOf(jsonMember(rowWhere(f.core().warehouses.get(), "code", QStringLiteral("D02")), "name")));
    const WorkOrderDetailTexts detail = workOrderDetailTexts(shown, true);
    QCOMPARE(detail.materials.size(), std::size_t(1));
    // The materials need their own lookup: they carry product ids of their own, different from
    // that of the product being made.
    QCOMPARE(detail.materials.front().name, QStringLiteral("URN-001 Portland Çimento 50 kg"));
}

void TestPanelDevChosenLabels::employeeShowsBranch()
{
    QFETCH(bool, offline);
    Fixture f;
    HrEmployeeDraft draft;
    draft.personnelNo = QStringLiteral("P-ETK");
    draft.firstName = QStringLiteral("Ayşe");
    draft.lastName = QStringLiteral("Yılmaz");
    draft.hireDate = QStringLiteral("02.03.2026");
    // The draft holds only the id of the branch. The name "Ankara Şubesi" is not part of what the
    // test enters and must be found for the row.
    draft.branchId = f.id("branches", "code", "ANK");
    f.goOffline(offline);
    QVERIFY(awaitTask(f.people().createHrEmployee(hrEmployeeRequestBody(draft, true))));
    awaitTask(f.people().loadHrEmployees());
    // The personnel number identifies the new employee, since a queued record has no id from the
    // server yet.
    const Json row = rowWhere(f.people().hrEmployees.get(), "personnelNo", QStringLiteral("P-ETK"));
    QVERIFY2(!row.empty(), "the new employee is listed");
    const Json shown = hrEmployeeWithChosenLabels(row, f.core().branches.get());
    QCOMPARE(columnText(hrEmployeeColumns(), QStringLiteral("branch"), shown), QStringLiteral("Ankara Şubesi"));
}

// Two lines: 2 × 100 at 20 % and 1 × 50 at 10 %: 250,00 + 45,00 = 295,00.
void TestPanelDevChosenLabels::purchaseShowsSupplierAndTotals()
{
    QFETCH(bool, offline);
    Fixture f;
    PurchaseDraftInput input;
    input.supplierAccountId = f.id("accounts", "accountCode", "320.01.001");
    input.documentNo = QStringLiteral("ALS-ETK");
    // Entered as year, month, day and expected on the card as 04.03.2026, so the display turns the
    // date round in both modes.
    input.issueDate = QStringLiteral("2026-03-04");
    PurchaseLineInput first;
    first.productId = f.id("products", "productCode", "URN-001");
    first.description = QStringLiteral("Çimento");
    first.quantity = QStringLiteral("2");
    first.unitPrice = QStringLiteral("100");
    // This line has no product and no quantity. Its quantity counts as 1, as its total of 50.00
    // below shows, and its name can come only from the description.
    PurchaseLineInput second;
    second.description = QStringLiteral("Nakliye");
    second.unitPrice = QStringLiteral("50");
    second.vatRate = QStringLiteral("10");
    input.lines = {first, second};
    f.goOffline(offline);
    QVERIFY(awaitTask(f.finance().createAccountingPurchase(purchaseDraftBody(input))));
    awaitTask(f.finance().loadAccountingPurchases());
    const Json row = rowWhere(f.finance().accountingPurchases.get(), "documentNo", QStringLiteral("ALS-ETK"));
    QVERIFY2(!row.empty(), "the new purchase is listed");
    const Json shown = purchaseWithChosenLabels(row, f.core().accounts.get(), f.core().products.get());
    const PurchaseCardTexts card = purchaseCardTexts(shown);
    QCOMPARE(card.supplierLine, QStringLiteral("Akdeniz Ambalaj San. A.Ş. • 04.03.2026"));
    // The VAT is worked out per line, since the rates differ: 20 % of 200 is 40 and 10 % of 50 is
    // 5, together 45. One rate over the whole 250 would give another figure.
    QCOMPARE(card.totalsLine, QStringLiteral("Ara Toplam: ₺250,00 • KDV: ₺45,00 • Genel Toplam: ₺295,00"));
    const PurchaseDetailTexts detail = purchaseDetailTexts(shown);
    QCOMPARE(detail.supplier, QStringLiteral("Akdeniz Ambalaj San. A.Ş."));
    QCOMPARE(detail.grandTotal, QStringLiteral("₺295,00"));
    QCOMPARE(detail.lines.size(), std::size_t(2));
    // The line was entered with the description "Çimento", but a line with a product shows that
    // product's code and name instead.
    QCOMPARE(detail.lines.at(0).name, QStringLiteral("URN-001 Portland Çimento 50 kg"));
    // Line totals leave the VAT out: 2 × 100 is 200.00, not 240.00. The two lines add up to the
    // subtotal of 250.00, not to the grand total.
    QCOMPARE(detail.lines.at(0).total, QStringLiteral("₺200,00"));
    QCOMPARE(detail.lines.at(1).total, QStringLiteral("₺50,00"));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelDevChosenLabels)

} // namespace tst_paneldevchosenlabels
#include "tst_paneldevchosenlabels.moc"
