// The compact text the cache stores answers in: read back, it must give the very value that was
// written, numbers of the same kind included; for ordinary answers it is the general
// serialiser's text byte for byte.
#include "services/offline/offlineJsonText.h"
#include "support/testEntry.h"

#include <QTest>

#include <limits>

namespace tst_offlinejsontext {

using namespace korvane;

class TestOfflineJsonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackTheSameValue_data();
    void readsBackTheSameValue();
    void notFiniteIsNull();
    void growsPastItsFirstRoom();
};

void TestOfflineJsonText::readsBackTheSameValue_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("an answer envelope") << QByteArray(
        R"({"success":true,"statusCode":200,"code":null,"data":{"items":[{"id":"a1","balance":12.5}],)"
        R"("pagination":{"limit":100,"offset":0,"hasMore":false}}})");
    QTest::newRow("turkish letters and other scripts") << QByteArray(R"({"ad":"Çağrı Şimşek İĞÜÖ","x":"日本 €"})");
    QTest::newRow("quotes, backslash and control characters")
        << QByteArray(R"(["a\"b","c\\d","line\nnext\ttab\r","\b\f","\u0001\u001f","\u007f"])");
    QTest::newRow("whole doubles stay doubles") << QByteArray(R"([5.0,-0.0,0.0,1e300,-2.5e-300,100.0])");
    QTest::newRow("fractions that need every digit")
        << QByteArray(R"([0.1,0.30000000000000004,123456.789,1.7976931348623157e308,5e-324])");
    QTest::newRow("integers at their limits")
        << QByteArray(R"([0,-1,9223372036854775807,-9223372036854775808,18446744073709551615])");
    QTest::newRow("empty and nested containers") << QByteArray(R"({"a":{},"b":[],"c":[[],[{}]],"":""})");
    QTest::newRow("keys in their own order") << QByteArray(R"({"z":1,"a":2,"m":{"y":3,"b":4}})");
}

void TestOfflineJsonText::readsBackTheSameValue()
{
    QFETCH(QByteArray, text);
    const Json value = Json::parse(text.constData());
    const QByteArray written = offlineJsonText(value);
    const Json readBack = Json::parse(written.constData(), written.constData() + written.size());
    QCOMPARE(QString::fromStdString(readBack.dump()), QString::fromStdString(value.dump()));
    // The kind of every number survives (5.0 must not come back as the integer 5).
    QCOMPARE(QString::fromUtf8(written), QString::fromStdString(value.dump()));
}

void TestOfflineJsonText::notFiniteIsNull()
{
    Json value = Json::array();
    value.push_back(std::numeric_limits<double>::infinity());
    value.push_back(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(offlineJsonText(value), QByteArray("[null,null]"));
}

// Answers far larger than the room the writer starts with, grown in the middle of a string and
// between values.
void TestOfflineJsonText::growsPastItsFirstRoom()
{
    Json value = Json::array();
    value.push_back(std::string(40'000, '\x01') + "son");
    for (int i = 0; i < 20'000; ++i)
        value.push_back(Json{{"id", "k" + std::to_string(i)}, {"tutar", i + 0.5}, {"not", "\"ş\"\n"}});
    const QByteArray written = offlineJsonText(value);
    QCOMPARE(written.size(), qsizetype(value.dump().size()));
    QVERIFY(written == QByteArray::fromStdString(value.dump()));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineJsonText)

} // namespace tst_offlinejsontext
#include "tst_offlinejsontext.moc"
