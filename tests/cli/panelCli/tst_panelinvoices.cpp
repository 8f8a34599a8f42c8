// Invoice drafts against the local server: the first page of the list with what the server left
// out, one invoice read by its id (a refusal shown and handed back), and a draft created with the
// server's message, the invoices and the dashboard read again, or refused with nothing reloaded.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelinvoices {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kInvoices = QStringLiteral("/companies/c1/invoices");
// The whole line is compared, so the invoices' page of 50 is part of the expectation.
const QString kListRead = QStringLiteral("GET /companies/c1/invoices?limit=50&offset=0");

} // namespace

class TestPanelInvoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPage();
    void readOne_data();
    void readOne();
    void created_data();
    void created();
    void refused();
};

void TestPanelInvoices::firstPage()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // Two rows arrive out of a total of 73, and the pagination block says that more remain.
    f.server.on("GET", apiRoute(kInvoices), envelopeOk(Json::parse(R"({"items":[{"id":"i1"},{"id":"i2"}],
                                           "pagination":{"limit":50,"offset":0,"total":73,"hasMore":true}})")));
    awaitTask(f.core().loadInvoices());
    QCOMPARE(f.requestLines(), QStringList{kListRead});
    QCOMPARE(f.core().invoices.size(), std::size_t(2));
    // The answer is looked up by the list itself, so the pagination must have been stored along
    // with the rows.
    QVERIFY(f.core().listHasMore(f.core().invoices));
}

void TestPanelInvoices::readOne_data()
{
    QTest::addColumn<bool>("found");
    QTest::newRow("read") << true;
    QTest::newRow("refused: shown and handed back") << false;
}

void TestPanelInvoices::readOne()
{
    QFETCH(bool, found);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The wildcard stands for the id, so the same route serves the found and the refused row.
    f.server.on("GET", apiRoute(kInvoices + QStringLiteral("/*")),
                found ? envelopeOk(Json{{"id", "i/1"}, {"documentNo", "KRV1"}})
                      : envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Fatura bulunamadı.")));

    // The whole result is returned instead of a bool, so the caller can read the error code as
    // well as the data.
    const ApiResult answer = awaitTask(f.sales().getInvoice(QStringLiteral("i/1")));

    // The id stays one segment of the path, and the read has no query.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/invoices/i%2F1")});
    QCOMPARE(answer.success(), found);
    if (found) {
        QCOMPARE(textAt(answer.data(), "documentNo"), QStringLiteral("KRV1"));
        QVERIFY(f.notifier.notices.isEmpty());
    } else {
        // A refusal is reported twice: the caller gets the code and the user gets one error
        // notice.
        QCOMPARE(answer.codeText(), std::string("NOT_FOUND"));
        QCOMPARE(f.notifier.notices.size(), 1);
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    }
}

void TestPanelInvoices::created_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the server's message")
        << QStringLiteral("Taslak KRV-TASLAK-7 oluşturuldu.") << QStringLiteral("Taslak KRV-TASLAK-7 oluşturuldu.");
    // A null message becomes the general success text, so the notice is not left without words.
    QTest::newRow("none from the server: the client's word") << QString() << QStringLiteral("İşlem başarılı.");
}

void TestPanelInvoices::created()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kInvoices), envelopeOk(Json{{"id", "i9"}}, message, 201));
    const Json body =
        Json::parse(R"({"accountId":"a1","currencyCode":"TRY","lines":[{"productId":"p1","quantity":1}]})");

    QVERIFY(awaitTask(f.sales().createInvoice(body)));

    // Filtered by method and path, because the reload may already have added its own requests to
    // the record.
    const QList<RecordedRequest> posts = f.server.requestsTo("POST", apiRoute(kInvoices));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.front().body, QByteArray(body.dump().c_str()));
    QVERIFY(!posts.front().header("Idempotency-Key").isEmpty());
    // The title is the client's own; only the text comes from the server.
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Fatura Taslağı Oluşturuldu"), shown}}));
    // Both reads start side by side.
    QVERIFY(waitUntil([&] { return f.requestLines().contains(kListRead); }));
    // The dashboard read is recorded by the fixture's probe and not among the server's request
    // lines. Exactly one is expected, for the open company.
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

void TestPanelInvoices::refused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kInvoices),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Cari bulunamadı.")));

    // The body has no lines, yet the POST is sent: the refusal is the server's 422, not a check in
    // the client.
    QVERIFY(!awaitTask(f.sales().createInvoice(Json{{"accountId", "a9"}})));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Wait first, then look: a reload started late would otherwise go unnoticed in both checks
    // below.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/invoices")});
    QVERIFY(f.probe->dashboardForCompany.isEmpty());
}

KORVANE_TEST_MAIN(TestPanelInvoices)

} // namespace tst_panelinvoices
#include "tst_panelinvoices.moc"
