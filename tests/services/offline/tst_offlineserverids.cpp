/*
 * Checks how a server record id is picked out of an answer, how a device id is shaped, and how
 * local identifiers inside paths and request bodies give way to server ones. Data-driven tests
 * feed one table row at a time to the function under test. The resolver those functions ask is a
 * lambda made in each test, so replacing runs against known answers without a database. The last
 * test runs the visiting and the replacing function over one body and holds them to the same
 * questions, so the two walks must change together.
 */
#include "core/clock.h"
#include "services/offline/offlineServerIds.h"
#include "support/testEntry.h"

#include <QRegularExpression>
#include <QTest>

namespace tst_offlineserverids {

using namespace korvane;

class TestOfflineServerIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extract_data();
    void extract();
    void depthLimit();
    void deviceIdShape();
    void resolveText_data();
    void resolveText();
    void resolveBodyAtEveryDepth();
    void visitAsksWhatResolveAsks_data();
    void visitAsksWhatResolveAsks();
};

void TestOfflineServerIds::extract_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("id"); // "" for none

    // Holds an outer id and a wrapped one, so the path alone decides which is taken: the movements
    // path gives m1, the products path gives x.
    const QByteArray wrapped = R"({"id":"x","movement":{"id":"m1"}})";
    QTest::newRow("stock movement prefers its wrapper") << "/companies/c1/stock/movements" << wrapped << "m1";
    QTest::newRow("products take the outer id") << "/companies/c1/products" << wrapped << "x";
    QTest::newRow("collection: movement before collection")
        << "/companies/c1/accounts/a1/collections" << QByteArray(R"({"collection":{"id":"c"},"movement":{"id":"m"}})")
        << "m";
    QTest::newRow("numeric id as text") << "/companies/c1/accounts" << QByteArray(R"({"id":42})") << "42";
    // An id of two spaces counts as no id, so the search goes on into the account map and finds
    // a9.
    QTest::newRow("blank id falls through to wrappers")
        << "/companies/c1/accounts" << QByteArray(R"({"id":"  ","account":{"id":"a9"}})") << "a9";
    // The zzz map stands first in the text, so a plain walk over the members would return "late";
    // the known wrapper names have to be tried before that walk.
    QTest::newRow("wrapper order wins over map order")
        << "/companies/c1/x" << QByteArray(R"({"zzz":{"id":"late"},"account":{"id":"a1"}})") << "a1";
    QTest::newRow("any value when no wrapper")
        << "/companies/c1/x" << QByteArray(R"({"meta":{"id":"deep"}})") << "deep";
    QTest::newRow("list elements in order")
        << "/companies/c1/x" << QByteArray(R"([{"n":1},{"id":"second"}])") << "second";
    // Preferring the movement wrapper holds for the top map only. Inside "outer" the map's own id
    // is read first, so the answer is o and not m.
    QTest::newRow("preferred keys only at the top")
        << "/companies/c1/stock/movements" << QByteArray(R"({"outer":{"id":"o","movement":{"id":"m"}}})") << "o";
    QTest::newRow("text is never an id") << "/companies/c1/x" << QByteArray(R"("abc")") << "";
    QTest::newRow("null") << "/companies/c1/x" << QByteArray("null") << "";
    QTest::newRow("path case ignored") << "/companies/c1/STOCK/Movements" << wrapped << "m1";
}

void TestOfflineServerIds::extract()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(QString, id);
    // No id becomes a null QString here, which compares equal to the empty text in the table.
    QCOMPARE(extractServerEntityId(Json::parse(data.toStdString()), path).value_or(QString()), id);
}

void TestOfflineServerIds::depthLimit()
{
    // `data` is depth 0; each nested map is one deeper.
    const auto nested = [](int depthOfId) {
        Json inner = Json{{"id", "found"}};
        // Each turn wraps the map once more: nested(2) is {"n":{"n":{"id":"found"}}}, with the id
        // at depth 2.
        for (int d = depthOfId; d > 0; --d)
            inner = Json{{"n", inner}};
        return inner;
    };
    // Depth 6 is the last one searched. One level more must give no id at all, so the pair pins
    // the limit from both sides.
    QCOMPARE(extractServerEntityId(nested(6), "/x").value_or(QString()), QStringLiteral("found"));
    QVERIFY(!extractServerEntityId(nested(7), "/x"));
}

void TestOfflineServerIds::deviceIdShape()
{
    FixedClock clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    // The shared clock points at a local object, so it is reset right after the one call that
    // needs it. A failing check returns from the test at once, and a reset placed after it would
    // be skipped.
    Clock::setInstance(&clock);
    const QString id = makeDeviceId();
    Clock::setInstance(nullptr);
    // The 1,700,000,000,000 ms of the clock appear as microseconds, with three more zeros. The
    // last part varies from call to call, so only its length of one to nine digits is checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^windows-1700000000000000-\\d{1,9}$")).match(id).hasMatch(),
             qPrintable(id));
}

void TestOfflineServerIds::resolveText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no local id") << "/companies/c1/accounts"
                                 << "/companies/c1/accounts";
    QTest::newRow("known id in a path") << "/companies/c1/accounts/offline:korvane-1-2/collections"
                                        << "/companies/c1/accounts/srv-1/collections";
    QTest::newRow("unknown stays") << "/x/offline:korvane-9-9"
                                   << "/x/offline:korvane-9-9";
    QTest::newRow("two ids") << "offline:korvane-1-2,offline:korvane-3-4"
                             << "srv-1,srv-3";
    QTest::newRow("every occurrence") << "offline:korvane-1-2/offline:korvane-1-2"
                                      << "srv-1/srv-1";
}

void TestOfflineServerIds::resolveText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // An empty answer means the identifier has no server id yet, and its text must then stay as it
    // stands.
    const LocalIdResolver resolve = [](const QString &local) -> std::optional<QString> {
        if (local == QLatin1String("offline:korvane-1-2"))
            return QStringLiteral("srv-1");
        if (local == QLatin1String("offline:korvane-3-4"))
            return QStringLiteral("srv-3");
        return std::nullopt;
    };
    QCOMPARE(resolveStringReferences(text, resolve), expected);
}

void TestOfflineServerIds::resolveBodyAtEveryDepth()
{
    // Answers every question alike, so a value that was passed over shows up unchanged in the
    // result.
    const LocalIdResolver resolve = [](const QString &) -> std::optional<QString> { return QStringLiteral("s"); };
    const Json body = Json::parse(R"({"offline:k":"offline:a","lines":[{"productId":"offline:b","qty":5.0}],"n":1})");
    const Json resolved = resolveJsonReferences(body, resolve);
    // The key "offline:k" stays because only values are replaced. The dump is compared as text, so
    // the order of members and the fraction in 5.0 must survive as well.
    QCOMPARE(QString::fromStdString(resolved.dump()),
             QStringLiteral(R"({"offline:k":"s","lines":[{"productId":"s","qty":5.0}],"n":1})"));
}

void TestOfflineServerIds::visitAsksWhatResolveAsks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("resolves");
    QTest::newRow("nothing local") << R"({"accountName":"Cari","lines":[{"qty":2}]})" << false;
    QTest::newRow("known, at depth") << R"({"lines":[{"productId":"offline:korvane-1-2"}],"n":1})" << true;
    // One identifier is known and one is not; a single known one is enough for true.
    QTest::newRow("inside a text") << R"({"note":"see offline:korvane-3-4 and offline:x"})" << true;
    QTest::newRow("unknown only") << R"({"warehouseId":"offline:x"})" << false;
    QTest::newRow("a key is not asked") << R"({"offline:korvane-1-2":"a"})" << false;
    // The three mark bytes sit inside the value, directly before the identifier, and must not hide
    // it.
    QTest::newRow("after a byte-order mark") << "{\"id\":\"\xEF\xBB\xBFoffline:korvane-1-2\"}" << true;
}

void TestOfflineServerIds::visitAsksWhatResolveAsks()
{
    QFETCH(QString, body);
    QFETCH(bool, resolves);
    const Json value = Json::parse(body.toStdString());
    QStringList asked;
    // The resolver keeps a reference to the list it fills, so the list has to outlive it; both
    // lists are locals of this test.
    const auto resolverInto = [](QStringList &into) {
        return LocalIdResolver([&into](const QString &local) -> std::optional<QString> {
            into << local;
            if (local == QLatin1String("offline:korvane-1-2"))
                return QStringLiteral("srv-1");
            if (local == QLatin1String("offline:korvane-3-4"))
                return QStringLiteral("srv-3");
            return std::nullopt;
        });
    };
    QCOMPARE(visitJsonReferences(value, resolverInto(asked)), resolves);
    QStringList askedByResolve;
    const Json resolved = resolveJsonReferences(value, resolverInto(askedByResolve));
    // Comparing the lists covers the order of the questions and repeated ones, not just the set of
    // identifiers asked for.
    QCOMPARE(asked, askedByResolve);
    // It resolves exactly when the body would change.
    QCOMPARE(resolved != value, resolves);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineServerIds)

} // namespace tst_offlineserverids
#include "tst_offlineserverids.moc"
