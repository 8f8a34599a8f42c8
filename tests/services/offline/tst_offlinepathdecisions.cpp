// What a change's method and path decide, made once and kept by their texts: the kept decision is
// the one made afresh, texts that differ only in case are kept apart, and a decision held while
// the kept ones are dropped stays whole.
#include "services/offline/offlinePathDecisions.h"

#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinepathdecisions {

using namespace korvane;

// The table test shares one set of kept decisions across its rows, while the other two tests build
// their own, because they check its size and need it to start empty.
class TestOfflinePathDecisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void keptDecisionIsTheFreshOne_data();
    void keptDecisionIsTheFreshOne();
    void textsThatDifferOnlyInCaseAreKeptApart();
    void heldDecisionOutlivesTheDrop();

private:
    // Qt Test runs the rows on one object, so decisions kept for earlier rows are still candidates
    // when a later row asks. A lookup that confused two texts would then differ from the fresh
    // decision.
    OfflinePathDecisions m_kept; // across the rows of the table
};

// The flags in each row follow the column order: mayAct, mayNest, balance, sale.
void TestOfflinePathDecisions::keptDecisionIsTheFreshOne_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("listPath"); // where a creation shows; "" for any other change
    QTest::addColumn<bool>("mayAct");
    QTest::addColumn<bool>("mayNest");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<bool>("sale");
    const QString c = QStringLiteral("/companies/c1");

    QTest::newRow("new account") << "POST" << c + "/accounts" << c + "/accounts" << false << false << false << false;
    QTest::newRow("edit of an account") << "PATCH" << c + "/accounts/a1"
                                        << "" << false << false << false << false;
    // Same method as a new account, but the path ends in an id, so nothing is created: the method
    // alone does not decide it.
    QTest::newRow("POST to the edited path") << "POST" << c + "/accounts/a1"
                                             << "" << false << false << false << false;
    // The created row shows under the account's movements, not under the posted path, so the last
    // segment is replaced: .../a1/collections gives .../a1/movements.
    QTest::newRow("collection") << "POST" << c + "/accounts/a1/collections" << c + "/accounts/a1/movements" << false
                                << false << true << false;
    QTest::newRow("collection, method in lower case")
        << "post" << c + "/accounts/a1/collections" << c + "/accounts/a1/movements" << false << false << true << false;
    QTest::newRow("collection path edited") << "PATCH" << c + "/accounts/a1/collections"
                                            << "" << false << false << false << false;
    QTest::newRow("bill of materials") << "POST" << c + "/products/p1/bom" << c + "/products/p1/bom" << false << false
                                       << false << false;
    // The one row that both creates an entity and may act. Its list is the company's invoices, so
    // the quote's own segments do not appear in it.
    QTest::newRow("quote converted") << "POST" << c + "/quotes/q1/convert-to-invoice" << c + "/invoices" << true
                                     << false << false << false;
    QTest::newRow("invoice posted") << "POST" << c + "/invoices/i1/post"
                                    << "" << true << false << true << false;
    // Segments are recognised whatever their case.
    QTest::newRow("purchase reversed, any case") << "POST" << c + "/Accounting/Purchases/P1/REVERSE"
                                                 << "" << true << false << true << false;
    QTest::newRow("bank match") << "POST" << c + "/banking/transactions/t1/match"
                                << "" << true << false << true << false;
    QTest::newRow("work order started") << "POST" << c + "/work-orders/w1/start"
                                        << "" << true << false << false << false;
    // The same last word as the row above, but one level deeper: starting an operation inside a
    // work order sets mayNest instead of mayAct.
    QTest::newRow("operation started") << "POST" << c + "/work-orders/w1/operations/o1/start"
                                       << "" << false << true << false << false;
    QTest::newRow("part reversed") << "POST" << c + "/field-service/jobs/j1/parts/x1/reverse"
                                   << "" << false << true << false << false;
    QTest::newRow("part used: not nested") << "POST" << c + "/field-service/jobs/j1/parts/x1/use"
                                           << "" << false << false << false << false;
    // The path is recognised in any case, yet the list path keeps the capitals it was given.
    QTest::newRow("sale made here") << "POST" << c + "/POS/Sales" << c + "/POS/Sales" << false << false << false
                                    << true;
    QTest::newRow("a GET decides nothing") << "GET" << c + "/pos/sales"
                                           << "" << false << false << false << false;
}

void TestOfflinePathDecisions::keptDecisionIsTheFreshOne()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, listPath);
    QFETCH(bool, mayAct);
    QFETCH(bool, mayNest);
    QFETCH(bool, balance);
    QFETCH(bool, sale);
    const OfflinePathDecision fresh = offlinePathDecisionFor(method, path);
    // There is no column for createsEntity; it is expected exactly when the row names a list path.
    QCOMPARE(fresh.createsEntity, !listPath.isEmpty());
    QCOMPARE(fresh.createListPath, listPath);
    QCOMPARE(fresh.mayAct, mayAct);
    QCOMPARE(fresh.mayNest, mayNest);
    // Only the presence of a posting is checked here; the next test looks at its document id.
    QCOMPARE(fresh.balancePosting.has_value(), balance);
    QCOMPARE(fresh.sale, sale);
    // Asked twice: made once, then found.
    const OfflinePathDecisions::Decision kept = m_kept.of(method, path);
    QVERIFY(*kept == fresh);
    // Equal addresses show that the second call found the stored decision; equal values would also
    // pass if it had been made again.
    QCOMPARE(m_kept.of(method, path).get(), kept.get());
}

void TestOfflinePathDecisions::textsThatDifferOnlyInCaseAreKeptApart()
{
    // A list path and a document are cut from the path in its own case.
    OfflinePathDecisions kept;
    const QString lower = QStringLiteral("/companies/c1/accounts/a1/payments");
    const QString upper = QStringLiteral("/companies/c1/accounts/A1/payments");
    QCOMPARE(kept.of(QStringLiteral("POST"), lower)->createListPath,
             QStringLiteral("/companies/c1/accounts/a1/movements"));
    QCOMPARE(kept.of(QStringLiteral("POST"), upper)->createListPath,
             QStringLiteral("/companies/c1/accounts/A1/movements"));
    // The document id comes from the path too, so an entry shared with the lower case path would
    // give a1.
    QCOMPARE(kept.of(QStringLiteral("POST"), upper)->balancePosting->documentId, QStringLiteral("A1"));
    // One path, two methods: an edit, and a creation of a movement.
    QVERIFY(kept.of(QStringLiteral("PATCH"), lower)->patch);
    QVERIFY(!kept.of(QStringLiteral("PATCH"), lower)->createsEntity);
    QVERIFY(kept.of(QStringLiteral("POST"), lower)->createsEntity);
    // Six calls, but three distinct pairs of method and path: POST with a1, POST with A1, PATCH
    // with a1.
    QCOMPARE(kept.size(), 3);
}

void TestOfflinePathDecisions::heldDecisionOutlivesTheDrop()
{
    OfflinePathDecisions kept;
    const QString held = QStringLiteral("/companies/c1/accounts/a1/collections");
    const OfflinePathDecisions::Decision decided = kept.of(QStringLiteral("POST"), held);
    // The bound is inclusive, so the loop adds kLimit + 1 distinct paths to the one already held.
    // With a limit of 4 that makes six texts, more than may be kept, so some must be dropped.
    for (qsizetype i = 0; i <= OfflinePathDecisions::kLimit; ++i)
        kept.of(QStringLiteral("PATCH"), QStringLiteral("/companies/c1/accounts/a%1").arg(i));
    QVERIFY(kept.size() <= OfflinePathDecisions::kLimit);
    // Read through the pointer taken before the loop, so its content must not depend on the entry
    // still being kept.
    QVERIFY(*decided == offlinePathDecisionFor(QStringLiteral("POST"), held));
    // Asking again must give a decision whether the entry was dropped or not.
    QVERIFY(kept.of(QStringLiteral("POST"), held) != nullptr);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflinePathDecisions)

} // namespace tst_offlinepathdecisions
#include "tst_offlinepathdecisions.moc"
