// Waiting sales and movements read lightly for a stock balance list give the deltas the whole
// decode of the same row gives, and leave to the whole decode every row they cannot read as it.
#include "services/offline/offlineStockRows.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include <QTest>

#include <deque>
#include <string>

namespace tst_offlinestockrows {

using namespace korvane;

namespace {

Json j(const char *text) { return Json::parse(text); }

// [[warehouse, product, quantity, counted], …]
Json deltasAsJson(const std::vector<StockDelta> &deltas)
{
    // Turned into a list of lists so that two results can be compared as JSON, in order and field
    // by field.
    Json out = Json::array();
    for (const StockDelta &d : deltas)
        out.push_back(
            Json::array({d.warehouseId.toStdString(), d.productId.toStdString(), d.quantityDelta, d.counted}));
    return out;
}

// As a whole row is read: its body decoded whole, the posting told from the record, the deltas
// made of the body and the looked-up document.
Json wholeDeltas(const QString &method, const QString &path, const QByteArray &body, const Json &document)
{
    // Only the method, the path and the body are filled in, as these are all this helper has to
    // tell the posting from.
    OfflineMutationRecord row;
    row.method = method;
    row.path = path;
    // A body that fails to parse or is not a map leaves row.body empty; the empty map below then
    // takes its place.
    if (std::optional<Json> decoded = parseJson(body); decoded && decoded->is_object())
        row.body = std::move(*decoded);
    const std::optional<StockPosting> posting = recogniseStockPosting(row);
    // A row that is no stock posting yields an empty list, the same result as a posting without
    // deltas.
    if (!posting)
        return Json::array();
    static const Json noBody = Json::object();
    // A posting with an empty listPath needs no looked-up document, so the one passed in is
    // dropped and a null goes in its place. Callers can therefore hand over the terminal for
    // movements too.
    return deltasAsJson(stockDeltasFromDocument(*posting, row.body ? *row.body : noBody,
                                                posting->listPath.isEmpty() ? Json() : document));
}

} // namespace

// Each test runs once for every row of its _data slot. The first pair holds the light reading
// against wholeDeltas, the next two check the questions asked before lexing (is the path light,
// may the body wait), and the last holds the threaded lexer against reading each row alone.
class TestOfflineStockRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lightDeltasAreTheWholeDecodes_data();
    void lightDeltasAreTheWholeDecodes();
    void lightPaths_data();
    void lightPaths();
    void bodiesLexedApart_data();
    void bodiesLexedApart();
    void rowsLexedApart_data();
    void rowsLexedApart();
};

void TestOfflineStockRows::lightDeltasAreTheWholeDecodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Json>("terminal"); // the document a sale's terminal is looked up as
    QTest::addColumn<bool>("light");    // read lightly, or left to the whole decode

    const QString movements = QStringLiteral("/companies/c1/stock/movements");
    const QString sales = QStringLiteral("/companies/c1/pos/sales");
    const Json terminal = j(R"({"id": "t1", "warehouseId": "w1"})");
    // The body arrives as a C string, so it ends at its first NUL byte; the row that needs a NUL
    // inside its body is added without this helper. The light flag says only whether the light
    // reader accepts the row, as the expected deltas come from wholeDeltas.
    const auto add = [](const char *name, const QString &path, const char *body, const Json &document, bool light) {
        QTest::newRow(name) << path << QByteArray(body) << document << light;
    };

    add("movement, number", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 5})", Json(), true);
    add("movement, 5.0", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 5.0})", Json(), true);
    add("movement, negative fraction", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": -2.75})",
        Json(), true);
    add("movement, quantity as text", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": "5"})",
        Json(), true);
    add("movement, quantity with a comma", movements,
        R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": "12,5"})", Json(), true);
    // This is 2^64 - 1, beyond the signed 64-bit range, so a reader that went through a signed
    // integer would part from the whole decode.
    add("movement, huge whole number", movements,
        R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 18446744073709551615})", Json(), true);
    add("movement, identifiers as numbers", movements, R"({"warehouseId": 7, "productId": 42, "quantityDelta": 1})",
        Json(), true);
    // An identifier may be a map holding the id; its further members must be stepped over without
    // losing the place in the body.
    add("movement, identifier as a map", movements,
        R"({"warehouseId": "w1", "productId": {"id": "p1", "code": "Ü-1"}, "quantityDelta": 1})", Json(), true);
    add("movement, no warehouse", movements, R"({"productId": "p1", "quantityDelta": 3})", Json(), true);
    add("movement, null product", movements, R"({"warehouseId": "w1", "productId": null, "quantityDelta": 3})", Json(),
        true);
    add("movement, no quantity", movements, R"({"warehouseId": "w1", "productId": "p1"})", Json(), true);
    add("movement, quantity 0", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 0})", Json(),
        true);
    add("movement, empty body", movements, "{}", Json(), true);
    add("movement, Turkish text", movements,
        R"({"warehouseId": "Depo-Şişli", "productId": "ürün-ğıç", "quantityDelta": 4, "note": "Tedarikçi teslimatı"})",
        Json(), true);
    // The two readings have to agree on which of 1 and 7 counts when a name comes twice.
    add("movement, a member named twice", movements,
        R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 1, "quantityDelta": 7})", Json(), true);
    // The names read from the body appear again further down, with 100 and x. Only members of the
    // top map count, so the quantity is 2 whatever stands in "meta".
    add("movement, members nested deeper beside", movements,
        R"({"meta": {"lines": [{"productId": "x", "quantity": 9}], "quantityDelta": 100}, "warehouseId": "w1",
            "productId": "p1", "quantityDelta": 2, "tags": [[1, 2], {"a": null}]})",
        Json(), true);
    add("sale, one line", sales,
        R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 2, "unitPrice": 49.9, "vatRate": 20}]})",
        terminal, true);
    // Mixes what a line can be: text and number quantities, a number as product, a line with no
    // product, elements that are no map, a quantity of 0 and a missing one. Each has to be counted
    // or passed over just as the whole decode does.
    add("sale, lines of text and numbers", sales,
        R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": "1,5"}, {"productId": 9, "quantity": 3.0},
            {"quantity": 1}, "not a line", [1], {"productId": "p2", "quantity": 0}, {"productId": "p3"}]})",
        terminal, true);
    // The options map repeats quantity and productId one level below the line. The line's own 2
    // counts, not the 50 inside it.
    add("sale, line members nested", sales,
        R"({"terminalId": "t1", "lines": [{"productId": {"id": "p1", "tags": ["a", {"b": [1]}]}, "quantity": 2,
            "options": {"quantity": 50, "productId": "x"}}]})",
        terminal, true);
    // The second list must not be added to or swapped for the first in any way the whole decode
    // would not do.
    add("sale, lines named twice", sales,
        R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 1}], "lines": [{"productId": "p2", "quantity": 4}]})",
        terminal, true);
    add("sale, warehouse as a map in the terminal", sales,
        R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 2}]})",
        j(R"({"id": "t1", "warehouse": {"id": "w9", "name": "Mağaza"}})"), true);
    // A null document stands for a terminal that was not found, so no warehouse can be taken from
    // it.
    add("sale, terminal not found", sales, R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 2}]})",
        Json(), true);
    add("sale, terminal as a number", sales, R"({"terminalId": 5, "lines": [{"productId": "p1", "quantity": 2}]})",
        terminal, true);
    add("sale, no terminal", sales, R"({"lines": [{"productId": "p1", "quantity": 2}]})", terminal, true);
    add("sale, lines not a list", sales, R"({"terminalId": "t1", "lines": {"productId": "p1", "quantity": 2}})",
        terminal, true);
    // The body says w5 and the terminal w1, so a reader that took the warehouse from the body
    // would differ from the whole decode.
    add("sale, warehouse in the body is not read", sales,
        R"({"terminalId": "t1", "warehouseId": "w5", "lines": [{"productId": "p1", "quantity": 2}]})", terminal, true);

    // Left to the whole decode, which reads them as it always did.
    add("malformed body", movements, R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 5)", Json(), false);
    add("text after the body", sales, R"({"terminalId": "t1"} x)", terminal, false);
    add("body not a map", movements, R"([{"warehouseId": "w1", "productId": "p1", "quantityDelta": 5}])", Json(),
        false);
    add("body a text", movements, R"("quantityDelta")", Json(), false);
    add("empty text", movements, "", Json(), false);
    // The byte FF never occurs in UTF-8, so this text is refused although its brackets and quotes
    // match.
    add("not well-formed UTF-8", movements, "{\"warehouseId\": \"w\xff\", \"productId\": \"p1\", \"quantityDelta\": 5}",
        Json(), false);
    add("a local identifier in a member read", movements,
        R"({"warehouseId": "w1", "productId": "offline:m-7", "quantityDelta": 5})", Json(), false);
    // The customer plays no part in the deltas, yet the row is still left to the whole decode:
    // skipped members have to be searched for local identifiers too.
    add("a local identifier in a member skipped", sales,
        R"({"terminalId": "t1", "customer": {"id": "offline:m-3"}, "lines": [{"productId": "p1", "quantity": 1}]})",
        terminal, false);
    add("a local identifier written with an escape", movements,
        R"({"warehouseId": "w1", "productId": "\u006fffline:m-7", "quantityDelta": 5})", Json(), false);
    // The JSON reader stops at a NUL byte: the text before it is not the whole body.
    QTest::newRow("a NUL byte after the body")
        << movements << (QByteArray(R"({"warehouseId": "w1", "productId": "p1", "quantityDelta": 5})") + '\0' + "{}")
        << Json() << false;
    // 600 lists opened and closed again are valid JSON, so depth alone makes the light reader give
    // this row up.
    QByteArray deep = QByteArray(600, '[') + QByteArray(600, ']');
    QTest::newRow("nested too deep") << movements << (QByteArray(R"({"warehouseId": "w1", "x": )") + deep + "}")
                                     << Json() << false;
}

void TestOfflineStockRows::lightDeltasAreTheWholeDecodes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(Json, terminal);
    QFETCH(bool, light);

    const QString method = QStringLiteral("POST");
    // Checked first so that a row left to the whole decode below is left because of its body, not
    // its path.
    QVERIFY(offlineStockRowPathIsLight("POST", path));
    // The view carries its length, so a NUL byte inside the body reaches the reader instead of
    // ending the text early.
    const std::optional<OfflineStockRow> row =
        offlineStockRowOf(method, path, std::string_view(body.constData(), size_t(body.size())));
    QCOMPARE(row.has_value(), light);
    if (!row)
        return;
    QCOMPARE(row->path, path);
    // A sale looks its terminal up by the read; a movement's deltas are made at once.
    const std::vector<StockDelta> deltas = row->terminalList.isEmpty() ? row->stock.deltas
                                                                       : offlineSaleDeltas(*row, terminal);
    QCOMPARE_JSON(deltasAsJson(deltas), wholeDeltas(method, path, body, terminal));
}

void TestOfflineStockRows::lightPaths_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("light");

    QTest::newRow("movement") << QByteArray("POST") << QStringLiteral("/companies/c1/stock/movements") << true;
    // Neither the method nor the path is compared by case: "post" and "POS/Sales" pass like their
    // usual spellings.
    QTest::newRow("sale, any case") << QByteArray("post") << QStringLiteral("/companies/c1/POS/Sales") << true;
    QTest::newRow("an edit of a sale") << QByteArray("PATCH") << QStringLiteral("/companies/c1/pos/sales") << false;
    QTest::newRow("a sale voided") << QByteArray("POST") << QStringLiteral("/companies/c1/pos/sales/s1/void") << false;
    QTest::newRow("a transfer") << QByteArray("POST") << QStringLiteral("/companies/c1/stock/transfers") << false;
    // The company itself has a local identifier in the path, so the row is not light even though
    // the sale's own path would be.
    QTest::newRow("company made offline")
        << QByteArray("POST") << QStringLiteral("/companies/offline:m1/pos/sales") << false;
    // The same ending below a longer path is not taken for a company's sales.
    QTest::newRow("nested deep") << QByteArray("POST") << QStringLiteral("/companies/c1/jobs/j1/parts/p1/pos/sales")
                                 << false;
}

void TestOfflineStockRows::lightPaths()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, light);
    QCOMPARE(offlineStockRowPathIsLight(method, path), light);
}

void TestOfflineStockRows::bodiesLexedApart_data()
{
    // Lexed apart from its row, a body that fails is read again whole: it must not be one whose
    // whole decode names a record created here (the read looks those names up beforehand).
    QTest::addColumn<QByteArray>("body");
    // True means the body may be lexed later, away from its row.
    QTest::addColumn<bool>("apart");

    QTest::newRow("a plain sale") << QByteArray(
        R"({"terminalId": "t1", "lines": [{"productId": "p1", "quantity": 2}]})")
                                  << true;
    // A broken body may still wait: it has neither an escape nor the word offline, so reading it
    // again whole cannot bring up a local record.
    QTest::newRow("not JSON at all") << QByteArray("{\"warehouseId\": ") << true;
    QTest::newRow("a product created here")
        << QByteArray(R"({"warehouseId": "w1", "productId": "offline:m1"})") << false;
    QTest::newRow("a created record, escaped") << QByteArray(R"({"productId": "o\u0066fline:m1"})") << false;
    QTest::newRow("an escape of any kind") << QByteArray(R"({"note": "a \"quoted\" word"})") << false;
    // The word alone is enough, without a colon or an identifier after it. The check may refuse a
    // harmless body, as that only costs the waiting, but must not let a local identifier through.
    QTest::newRow("the word in a note") << QByteArray(R"({"note": "sold offline"})") << false;
}

void TestOfflineStockRows::bodiesLexedApart()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, apart);
    QCOMPARE(offlineStockBodyMayWait(std::string_view(body.constData(), size_t(body.size()))), apart);
}

void TestOfflineStockRows::rowsLexedApart_data()
{
    // Rows are handed to the lexing thread in batches of a thousand or so; those it has not
    // reached when the read ends are lexed by the reading thread, and the rest awaited.
    QTest::addColumn<int>("rows");
    QTest::newRow("the first row, lexed where it is read") << 1;
    QTest::newRow("a few, none handed over") << 40;
    QTest::newRow("one batch handed over and a few more") << 1100;
    QTest::newRow("many batches, lexed by both threads") << 30000;
}

void TestOfflineStockRows::rowsLexedApart()
{
    QFETCH(int, rows);
    const QString movements = QStringLiteral("/companies/c1/stock/movements");
    const QString sales = QStringLiteral("/companies/c1/pos/sales");
    // Sales and movements in turn, naming products again, and now and then one left to the
    // whole decode.
    const auto bodyOf = [](int i) -> std::string {
        // Products come round every 37 rows, so rows 0 and 37 both name p0.
        const std::string product = "p" + std::to_string(i % 37);
        // Rows 5, 102, 199 and so on end inside an open text. They fall on sale and movement paths
        // alike, and the 40-row run holds just one, row 5.
        if (i % 97 == 5)
            return R"({"warehouseId": ")";
        // Even rows are sales, matching the path chosen below. Row 6 becomes terminal t0 with
        // product p6 and quantity 1 + 6 % 4 = 3.
        if (i % 2 == 0)
            return R"({"terminalId": "t)" + std::to_string(i % 3) + R"(", "lines": [{"productId": ")" + product
                   + R"(", "quantity": )" + std::to_string(1 + i % 4) + "}]}";
        // Odd rows are movements whose quantity is the row number, so a delta that landed in the
        // wrong row would be noticed.
        return R"({"warehouseId": "w1", "productId": ")" + product + R"(", "quantityDelta": )" + std::to_string(i)
               + "}";
    };
    // Made beforehand: rows are handed over as fast as a read steps them, and the lexing thread
    // is still at work when the read ends.
    std::vector<std::string> bodies;
    std::vector<QByteArray> ids;
    for (int i = 0; i < rows; ++i) {
        bodies.push_back(bodyOf(i));
        ids.push_back("day-" + QByteArray::number(i));
    }
    // A deque, because adding at its end leaves references to earlier elements valid. The lexer is
    // given a pointer to each row and fills rows while more are added; a vector would move them as
    // it grows.
    std::deque<OfflineStockRow> read;
    {
        OfflineStockRowLexer lexer;
        for (int i = 0; i < rows; ++i) {
            OfflineStockRow &row = read.emplace_back();
            // The path goes into the row before add, which is given the body and the id but no
            // path of its own.
            row.path = i % 2 == 0 ? sales : movements;
            lexer.add(&row, bodies[size_t(i)], ids[size_t(i)]);
        }
        // Rows may still be in work until finish returns, so nothing reads them before this point.
        lexer.finish();
    }
    QCOMPARE(read.size(), size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const OfflineStockRow &row = read[size_t(i)];
        // The same body read alone is the yardstick, so the check holds for each row whichever
        // thread lexed it.
        const std::optional<OfflineStockRow> alone = offlineStockRowOf(QStringLiteral("POST"), row.path, bodyOf(i));
        QCOMPARE(row.stock.mutationId, QStringLiteral("day-%1").arg(i));
        // The whole flag has to be set exactly where reading the row alone gives nothing, as for
        // row 5. Such a row has no deltas to compare.
        QCOMPARE(row.whole, !alone.has_value());
        if (!alone)
            continue;
        QCOMPARE(row.terminalList, alone->terminalList);
        QCOMPARE(row.terminalId, alone->terminalId);
        QCOMPARE_JSON(deltasAsJson(row.stock.deltas), deltasAsJson(alone->stock.deltas));
    }
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineStockRows)

} // namespace tst_offlinestockrows
#include "tst_offlinestockrows.moc"
