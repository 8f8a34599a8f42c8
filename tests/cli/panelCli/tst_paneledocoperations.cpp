// The e-document operations of the three kinds against the local server: each change's path,
// body, key, question, notice and reloads in one table; the two-step sending with its blockers;
// a declined question that sends nothing; the reads for editing; offline, the changes kept in the
// outbox (a stock posting lowering its warehouse's cached balance, the key kept for the replay)
// and the provider's steps refused without leaving a row.
#include "panelChangesSupport.h"
#include "support/testEntry.h"
#include "support/testMetaTypes.h"

#include "cli/panelCli/panelChangePath.h"

namespace tst_paneledocoperations {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kDespatches = QStringLiteral("/companies/c1/despatches");
const QString kReceipts = QStringLiteral("/companies/c1/professional-receipts");
const QString kReconciliations = QStringLiteral("/companies/c1/reconciliations");
const QString kBalances = QStringLiteral("/companies/c1/stock/balances");
// Not a path like the constants above but a marker in the reloads column, which reloaded() checks
// in its own way.
const QString kDashboard = QStringLiteral("dashboard");

// One member called by name, with the arguments of the table's row.
QCoro::Task<bool> call(PanelController &p, QString member)
{
    // The name is taken by value, so the coroutine keeps its own copy while it is suspended. The
    // blanks around w2 are deliberate: the tables expect the body to carry it trimmed.
    if (member == u"postDespatchStock w2")
        co_return co_await p.sales().postDespatchStock(QStringLiteral("d1"), QStringLiteral(" w2 "));
    // An empty warehouse means that the caller chose none; the body then has to leave warehouseId
    // out altogether instead of sending it empty.
    if (member == u"postDespatchStock")
        co_return co_await p.sales().postDespatchStock(QStringLiteral("d1"), QString());
    // Blanks on both sides of the reason, two before and one after, let the expected body prove
    // that it is trimmed.
    if (member == u"reverseDespatchStock")
        co_return co_await p.sales().reverseDespatchStock(QStringLiteral("d1"), QStringLiteral("  Yanlış sevk "));
    if (member == u"sendDespatch")
        co_return co_await p.sales().sendDespatch(QStringLiteral("d1"));
    if (member == u"syncDespatch")
        co_return co_await p.sales().syncDespatch(QStringLiteral("d1"));
    if (member == u"archiveDespatch")
        co_return co_await p.sales().archiveDespatch(QStringLiteral("d1"));
    if (member == u"postProfessionalReceipt")
        co_return co_await p.sales().postProfessionalReceipt(QStringLiteral("r1"));
    if (member == u"reverseProfessionalReceipt")
        co_return co_await p.sales().reverseProfessionalReceipt(QStringLiteral("r1"), QStringLiteral(" Hatalı tutar "));
    if (member == u"sendProfessionalReceipt")
        co_return co_await p.sales().sendProfessionalReceipt(QStringLiteral("r1"));
    if (member == u"syncProfessionalReceipt")
        co_return co_await p.sales().syncProfessionalReceipt(QStringLiteral("r1"));
    if (member == u"archiveProfessionalReceipt")
        co_return co_await p.sales().archiveProfessionalReceipt(QStringLiteral("r1"));
    if (member == u"sendReconciliation")
        co_return co_await p.sales().sendReconciliation(QStringLiteral("m1"));
    if (member == u"respondReconciliation accepted")
        co_return co_await p.sales().respondReconciliation(QStringLiteral("m1"), QStringLiteral("ACCEPTED"),
                                                           QStringLiteral("  Bakiye doğru "));
    // A note of blanks only and, in the next branch, a note left to its default both have to reach
    // the server as null.
    if (member == u"respondReconciliation blank note")
        co_return co_await p.sales().respondReconciliation(QStringLiteral("m1"), QStringLiteral("REJECTED"),
                                                           QStringLiteral("   "));
    if (member == u"respondReconciliation no note")
        co_return co_await p.sales().respondReconciliation(QStringLiteral("m1"), QStringLiteral("REJECTED"));
    if (member == u"archiveReconciliation")
        co_return co_await p.sales().archiveReconciliation(QStringLiteral("m1"));
    // An id of blanks only has to be refused before anything is asked or sent.
    if (member == u"archiveDespatch blank id")
        co_return co_await p.sales().archiveDespatch(QStringLiteral("  "));
    // Reached when a table row has a name with no branch here. The warning puts the mistyped name
    // in the log, and the false result fails the rows that expect a success.
    qWarning() << "no member" << member;
    co_return false;
}

// What the fixture's server saw after "/companies/c1": "POST /despatches/d1/post-stock" and the
// like, with "+key" when the request carried an idempotency key.
QStringList changeLines(const ChangesFixture &f)
{
    QStringList lines;
    for (const RecordedRequest &request : f.server.requests()) {
        // Reads are left out because the reloads after a change would otherwise mix with the
        // changes; reloaded() looks at them separately.
        if (request.method == "GET")
            continue;
        // The common beginning is cut off by its length alone, so this holds only for requests
        // under company c1, which is the one these tests use.
        QString line =
            QString::fromLatin1(request.method) + u' '
            + QString::fromLatin1(request.rawPath).mid(kApiPath.size() + QStringLiteral("/companies/c1").size());
        if (!request.header("Idempotency-Key").isEmpty())
            line += QStringLiteral(" +key");
        // The body is appended as the raw text that was sent, so the order of its members and the
        // absence of spaces are part of what the tables compare.
        if (!request.body.isEmpty())
            line += u' ' + QString::fromUtf8(request.body);
        lines.append(line);
    }
    return lines;
}

// Joins title, message and button text of the first question with bars. With no question it is
// empty, which is how a table row says that none is expected.
QString questionOf(const ChangesFixture &f)
{
    if (f.confirmer.asked.isEmpty())
        return QString();
    const ConfirmRequest &asked = f.confirmer.asked.front();
    return asked.title + u'|' + asked.message + u'|' + asked.confirmText;
}

QString noticeOf(const Notice &notice) { return notice.title + u'|' + notice.message; }

// The unfiltered first page of a kind's list was read again, or the dashboard was.
bool reloaded(const ChangesFixture &f, const QString &what)
{
    // The dashboard's reload is noticed through the probe and not through a request, so no route
    // is looked up for it.
    if (what == kDashboard)
        return waitUntil([&] { return !f.probe->dashboardForCompany.isEmpty(); });
    // Waits because the reload may reach the server only after the change itself has returned. The
    // first request is looked at only once the count is above zero, so the list is not empty then.
    return waitUntil([&] { return f.server.countTo("GET", apiRoute(what)) > 0; })
           && f.server.requestsTo("GET", apiRoute(what)).front().rawQuery == "limit=100&offset=0";
}

const QString kPostText =
    QStringLiteral("Stok ürünleri seçilen depodan düşülecek ve işlem geçmişine stok çıkışı olarak kaydedilecektir.");
const QString kDespatchSendText = QStringLiteral(
    "Bu işlem gerçek E-İrsaliye gönderimini başlatır. Belge bilgilerini kontrol ettiğinizden emin olun.");

} // namespace

// The slots build a ChangesFixture of their own for each table row, so the requests, questions and
// notices counted in one row do not include those of another.
class TestPanelEdocOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void declined_data();
    void declined();
    void sending_data();
    void sending();
    void reads_data();
    void reads();
    void refused();
    void offlineKept_data();
    void offlineKept();
    void offlineStockPosting();
    void offlineNeedsTheServer_data();
    void offlineNeedsTheServer();
};

void TestPanelEdocOperations::operations_data()
{
    // The sent column holds every request other than a read, in order, so an extra or repeated one
    // fails the row. An empty question means the member must act without asking.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("reloads");
    const QString sendQuestion = QStringLiteral("MYS AltYapı Sağlayıcıya Gönder|") + kDespatchSendText
                                 + QStringLiteral("|Gerçek Gönderimi Başlat");

    // Posting stock reloads the balances as well as the despatches, since both the note and the
    // warehouse figures change.
    QTest::newRow("despatch stock posting from a chosen warehouse")
        << "postDespatchStock w2"
        << QStringList{R"(POST /despatches/d1/post-stock +key {"confirmStockPosting":true,"warehouseId":"w2"})"}
        << QStringLiteral("İrsaliyeyi Stoktan Düş|") + kPostText + QStringLiteral("|Stoktan Düş")
        << "Stok Çıkışı Tamamlandı|E-İrsaliye stok hareketine işlendi." << QStringList{kDespatches, kBalances};
    // Same question and notice as the row above; only the body differs, with no warehouseId in it.
    QTest::newRow("despatch stock posting without a warehouse")
        << "postDespatchStock" << QStringList{R"(POST /despatches/d1/post-stock +key {"confirmStockPosting":true})"}
        << QStringLiteral("İrsaliyeyi Stoktan Düş|") + kPostText + QStringLiteral("|Stoktan Düş")
        << "Stok Çıkışı Tamamlandı|E-İrsaliye stok hareketine işlendi." << QStringList{kDespatches, kBalances};
    // A reversal asks no question here; the reason given by the caller travels in the body next to
    // confirmReverse.
    QTest::newRow("despatch stock reversal, reason trimmed")
        << "reverseDespatchStock"
        << QStringList{R"(POST /despatches/d1/reverse-stock +key {"confirmReverse":true,"reason":"Yanlış sevk"})"} << ""
        << "Stok Çıkışı Geri Alındı|İrsaliyenin stok etkisi ters hareketle geri alındı."
        << QStringList{kDespatches, kBalances};
    // Sending takes two requests. The preview goes first without key or body, and only the real
    // sending carries a key and the confirmation.
    QTest::newRow("despatch sending") << "sendDespatch"
                                      << QStringList{"POST /despatches/d1/preview-send",
                                                     R"(POST /despatches/d1/send +key {"confirmProviderWrite":true})"}
                                      << sendQuestion << "E-İrsaliye Gönderildi|Belge MYS AltYapı Sağlayıcıya iletildi."
                                      << QStringList{kDespatches};
    // The refresh has no body but does carry a key, unlike the preview, which has neither.
    QTest::newRow("despatch status refresh")
        << "syncDespatch" << QStringList{"POST /despatches/d1/sync-status +key"} << ""
        << "Durum Güncellendi|E-İrsaliye gönderim durumu yenilendi." << QStringList{kDespatches};
    QTest::newRow("despatch archive, reason null")
        << "archiveDespatch" << QStringList{R"(POST /despatches/d1/archive +key {"reason":null})"} << ""
        << "E-İrsaliye Arşivlendi|Taslak belge arşive taşındı." << QStringList{kDespatches};
    // Posting a receipt touches the accounts, so the dashboard is expected to reload next to the
    // receipts; the stock balances are not involved.
    QTest::newRow("receipt posting")
        << "postProfessionalReceipt"
        << QStringList{R"(POST /professional-receipts/r1/post +key {"confirmErpPosting":true})"}
        << "E-SMM İşletme Kayıtlarına İşlensin mi?|Cari hareket ve muhasebe kayıtları oluşturulacaktır. Bu işlem mali "
           "kayıtları etkiler.|İşletme Kayıtlarına İşle"
        << "E-SMM İşlendi|Cari ve muhasebe kayıtları oluşturuldu." << QStringList{kReceipts, kDashboard};
    QTest::newRow("receipt reversal")
        << "reverseProfessionalReceipt"
        << QStringList{R"(POST /professional-receipts/r1/reverse-posting +key {"confirmReverse":true,"reason":"Hatalı tutar"})"}
        << ""
        << "E-SMM İşletme Kaydı Geri Alındı|Cari ve muhasebe etkileri ters kayıtla geri alındı."
        << QStringList{kReceipts, kDashboard};
    // Sending a receipt changes only the document's state, so unlike its posting it reloads the
    // list and leaves the dashboard out.
    QTest::newRow("receipt sending")
        << "sendProfessionalReceipt"
        << QStringList{"POST /professional-receipts/r1/preview-send",
                       R"(POST /professional-receipts/r1/send +key {"confirmProviderWrite":true})"}
        << "MYS AltYapı Sağlayıcıya Gönder|Bu işlem gerçek E-SMM gönderimini başlatacaktır.|Gerçek Gönderimi Başlat"
        << "E-SMM Gönderildi|Belge MYS AltYapı Sağlayıcıya iletildi." << QStringList{kReceipts};
    QTest::newRow("receipt status refresh")
        << "syncProfessionalReceipt" << QStringList{"POST /professional-receipts/r1/sync-status +key"} << ""
        << "Durum Güncellendi|E-SMM gönderim durumu yenilendi." << QStringList{kReceipts};
    QTest::newRow("receipt archive") << "archiveProfessionalReceipt"
                                     << QStringList{R"(POST /professional-receipts/r1/archive +key {"reason":null})"}
                                     << ""
                                     << "E-SMM Arşivlendi|Taslak makbuz arşive taşındı." << QStringList{kReceipts};
    QTest::newRow("reconciliation sending")
        << "sendReconciliation"
        << QStringList{"POST /reconciliations/m1/preview-send",
                       R"(POST /reconciliations/m1/send +key {"confirmProviderWrite":true})"}
        << "Mutabakatı Gönder|Mutabakat, MYS AltYapı Sağlayıcı üzerinden gerçek alıcıya gönderilecektir.|Gerçek "
           "Gönderimi Başlat"
        << "Mutabakat Gönderildi|Cari mutabakat alıcıya iletildi." << QStringList{kReconciliations};
    // The notice's title follows the status: ACCEPTED and REJECTED have different titles over the
    // same message.
    QTest::newRow("reconciliation accepted, note trimmed")
        << "respondReconciliation accepted"
        << QStringList{R"(POST /reconciliations/m1/respond +key {"status":"ACCEPTED","note":"Bakiye doğru"})"} << ""
        << "Mutabakat Kabul Edildi|Mutabakat yanıtı kaydedildi." << QStringList{kReconciliations};
    QTest::newRow("reconciliation rejected, blank note null")
        << "respondReconciliation blank note"
        << QStringList{R"(POST /reconciliations/m1/respond +key {"status":"REJECTED","note":null})"} << ""
        << "Mutabakat Reddedildi|Mutabakat yanıtı kaydedildi." << QStringList{kReconciliations};
    // Expects the same body as the blank note above, so a caller may leave the note out or pass
    // blanks with one result.
    QTest::newRow("reconciliation rejected, no note")
        << "respondReconciliation no note"
        << QStringList{R"(POST /reconciliations/m1/respond +key {"status":"REJECTED","note":null})"} << ""
        << "Mutabakat Reddedildi|Mutabakat yanıtı kaydedildi." << QStringList{kReconciliations};
    QTest::newRow("reconciliation archive")
        << "archiveReconciliation" << QStringList{R"(POST /reconciliations/m1/archive +key {"reason":null})"} << ""
        << "Mutabakat Arşivlendi|Mutabakat kaydı arşive taşındı." << QStringList{kReconciliations};
}

void TestPanelEdocOperations::operations()
{
    QFETCH(QString, member);
    QFETCH(QStringList, sent);
    QFETCH(QString, question);
    QFETCH(QString, notice);
    QFETCH(QStringList, reloads);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The general answer is an empty map, which a preview would take as not ready. The rule after
    // it answers the previews with ready true, so the sending rows get as far as their question.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json::object()));
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/*/*/preview-send")), envelopeOk(Json{{"ready", true}}));
    // One yes is prepared for every row; the members that ask nothing leave it unused, and the
    // question column shows which ones do.
    f.confirmer.answers = {true};

    QVERIFY(awaitTask(call(*f.panel, member)));

    QCOMPARE(changeLines(f), sent);
    QCOMPARE(questionOf(f), question);
    // Exactly one notice: neither the preview nor the reloads may add one of their own.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(noticeOf(f.notifier.notices.front()), notice);
    for (const QString &list : reloads)
        QVERIFY2(reloaded(f, list), qPrintable(list));
}

void TestPanelEdocOperations::declined_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("stock posting") << "postDespatchStock w2" << QStringList();
    QTest::newRow("receipt posting") << "postProfessionalReceipt" << QStringList();
    // The preview comes before the question, so a refusal still leaves that one request behind,
    // but no sending.
    QTest::newRow("sending: the preview only") << "sendDespatch" << QStringList{"POST /despatches/d1/preview-send"};
    // Ends in the same false result as a refusal, but without a question, because the id is
    // checked first.
    QTest::newRow("a blank id asks nothing, sends nothing") << "archiveDespatch blank id" << QStringList();
}

void TestPanelEdocOperations::declined()
{
    QFETCH(QString, member);
    QFETCH(QStringList, sent);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Ready is true here so that the sending row passes its preview and the refusal comes from the
    // user's answer, not from a blocker.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json{{"ready", true}}));
    f.confirmer.answers = {false};

    QVERIFY(!awaitTask(call(*f.panel, member)));

    QCOMPARE(changeLines(f), sent);
    QVERIFY(f.notifier.notices.isEmpty());
    // Lets any request still under way finish before the reads are counted; without the wait a
    // late reload could arrive after the check and go unnoticed.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/**"))), 0);
}

void TestPanelEdocOperations::sending_data()
{
    // Kept as raw JSON text so that a row can hold wrong types, such as a text in place of a
    // blocker or of the ready flag.
    QTest::addColumn<QByteArray>("preview"); // the answer's `data`, "-" for none
    QTest::addColumn<QString>("message");    // the answer's own message
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("warning"); // "" when the sending went on
    // Of the three entries only the first gives a line: the second has an empty message and the
    // third is not a map. The provider's name inside the message is replaced by the one shown to
    // users.
    QTest::newRow("blockers, empty ones dropped, provider named")
        << QByteArray(R"({"ready":false,"blockers":[{"message":"Mysoft hesabı eksik"},{"message":""},"text"]})")
        << QString() << false << "• MYS AltYapı Sağlayıcı hesabı eksik";
    // Messages are trimmed, given a bullet each and joined by a line break.
    QTest::newRow("two blockers, one a line")
        << QByteArray(R"({"ready":false,"blockers":[{"message":" Alıcı etiketi yok "},{"message":"Adres eksik"}]})")
        << QString() << false << "• Alıcı etiketi yok\n• Adres eksik";
    // A missing ready counts as not ready, even with an empty list of blockers. With no blocker to
    // show, the answer's own message becomes the warning.
    QTest::newRow("a data map without ready blocks")
        << QByteArray(R"({"blockers":[]})") << QStringLiteral("Belge gönderime hazır değil.") << false
        << "Belge gönderime hazır değil.";
    // An empty message and an entry with only a code leave no lines, so the answer's message is
    // used here too, with the provider's name replaced in it as well.
    QTest::newRow("only empty messages: the answer's message")
        << QByteArray(R"({"ready":false,"blockers":[{"message":""},{"code":"X"}]})")
        << QStringLiteral("Mysoft önizlemesi tamamlanamadı.") << false
        << "MYS AltYapı Sağlayıcı önizlemesi tamamlanamadı.";
    // Only the boolean true lets the sending go on; the text "true" blocks it.
    QTest::newRow("ready as text is not ready")
        << QByteArray(R"({"ready":"true"})") << QStringLiteral("Hazır değil.") << false << "Hazır değil.";
    // An answer without data is not a blocker, unlike a map that lacks ready.
    QTest::newRow("no data map: straight to the question") << QByteArray("-") << QString() << true << "";
    QTest::newRow("ready") << QByteArray(R"({"ready":true,"blockers":[]})") << QString() << true << "";
}

void TestPanelEdocOperations::sending()
{
    QFETCH(QByteArray, preview);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    QFETCH(QString, warning);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The dash becomes a null value, so the envelope then carries no data map at all.
    const Json data = preview == "-" ? Json() : Json::parse(preview.constData());
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/d1/preview-send")), envelopeOk(data, message));
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/d1/send")), envelopeOk(Json::object()));
    f.confirmer.answers = {true};

    // The member returns true exactly when the row expects no warning, as the question is answered
    // yes in every row.
    QCOMPARE(awaitTask(f.sales().sendDespatch(QStringLiteral("d1"))), warning.isEmpty());

    const QList<RecordedRequest> previews = f.server.requestsTo("POST", apiRoute(kDespatches + "/d1/preview-send"));
    QCOMPARE(previews.size(), 1);
    // The preview has to go without a key and without a body; only the request that really sends
    // is protected against being repeated.
    QVERIFY(!previews.front().hasHeader("Idempotency-Key"));
    QVERIFY(previews.front().body.isEmpty());
    QCOMPARE(f.confirmer.asked.size(), asked ? 1 : 0);
    // The sending must follow the question: a blocked preview leaves both counts at zero, a clear
    // one makes each of them one.
    QCOMPARE(f.server.countTo("POST", apiRoute(kDespatches + "/d1/send")), asked ? 1 : 0);
    QCOMPARE(f.notifier.notices.size(), 1);
    if (!warning.isEmpty()) {
        // Told as a warning, not as an error.
        QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Warning, "Gönderime Hazır Değil", warning}));
    } else {
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    }
}

void TestPanelEdocOperations::reads_data()
{
    QTest::addColumn<QString>("kind");
    // Raw JSON for the data of a successful answer, so that one row can return a list where a
    // record is expected.
    QTest::addColumn<QByteArray>("answer"); // `data`; "fail" for a refusal
    QTest::addColumn<bool>("found");
    QTest::newRow("despatch") << kDespatches << QByteArray(R"({"id":"x/1","documentNo":"IRS-1"})") << true;
    QTest::newRow("receipt") << kReceipts << QByteArray(R"({"id":"x/1"})") << true;
    QTest::newRow("reconciliation") << kReconciliations << QByteArray(R"({"id":"x/1"})") << true;
    // The server says success, but a list is not a record, so the caller gets nothing and the user
    // sees an error, just as with a refusal.
    QTest::newRow("a success without a record map") << kDespatches << QByteArray(R"(["x"])") << false;
    QTest::newRow("refused") << kReceipts << QByteArray("fail") << false;
}

void TestPanelEdocOperations::reads()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, answer);
    QFETCH(bool, found);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The star stands for one segment, and the answer is found only if the slash inside the id
    // arrives encoded as %2F.
    f.server.on("GET", apiRoute(kind + QStringLiteral("/*")),
                answer == "fail" ? envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Belge bulunamadı."))
                                 : envelopeOk(Json::parse(answer.constData())));
    const QString id = QStringLiteral("x/1");
    std::optional<Json> record;
    if (kind == kDespatches)
        record = awaitTask(f.sales().getDespatch(id));
    else if (kind == kReceipts)
        record = awaitTask(f.sales().getProfessionalReceipt(id));
    else
        record = awaitTask(f.sales().getReconciliation(id));

    // The id stays one segment of the path; the read has no query.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET ") + kind + QStringLiteral("/x%2F1")});
    QCOMPARE(record.has_value(), found);
    // A successful read is silent; both kinds of failure give a single error notice.
    QCOMPARE(f.notifier.notices.size(), found ? 0 : 1);
    if (found)
        QCOMPARE(textAt(*record, "id"), id);
    else
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

// When the server rejects a change, its own message is shown unaltered as an error, and no list is
// read again because nothing has changed.
void TestPanelEdocOperations::refused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(kDespatches + QStringLiteral("/d1/archive")),
                envelopeFail(409, QStringLiteral("DESPATCH_NOT_DRAFT"),
                             QStringLiteral("Yalnız taslaklar arşivlenir.")));
    QVERIFY(!awaitTask(f.sales().archiveDespatch(QStringLiteral("d1"))));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().message, QStringLiteral("Yalnız taslaklar arşivlenir."));
    // The client has to be idle before the reads are counted, or a reload that started late would
    // be missed.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", apiRoute(QStringLiteral("/**"))), 0);
}

void TestPanelEdocOperations::offlineKept_data()
{
    // The rows are changes to the company's own records, which can wait for the connection. The
    // steps that need the provider are in offlineNeedsTheServer_data.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("post-stock") << "postDespatchStock w2" << kDespatches + "/d1/post-stock"
                                << QByteArray(R"({"confirmStockPosting":true,"warehouseId":"w2"})");
    QTest::newRow("reverse-stock") << "reverseDespatchStock" << kDespatches + "/d1/reverse-stock"
                                   << QByteArray(R"({"confirmReverse":true,"reason":"Yanlış sevk"})");
    QTest::newRow("post") << "postProfessionalReceipt" << kReceipts + "/r1/post"
                          << QByteArray(R"({"confirmErpPosting":true})");
    QTest::newRow("reverse-posting") << "reverseProfessionalReceipt" << kReceipts + "/r1/reverse-posting"
                                     << QByteArray(R"({"confirmReverse":true,"reason":"Hatalı tutar"})");
    QTest::newRow("respond") << "respondReconciliation accepted" << kReconciliations + "/m1/respond"
                             << QByteArray(R"({"status":"ACCEPTED","note":"Bakiye doğru"})");
    QTest::newRow("archive") << "archiveReconciliation" << kReconciliations + "/m1/archive"
                             << QByteArray(R"({"reason":null})");
}

void TestPanelEdocOperations::offlineKept()
{
    QFETCH(QString, member);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Not used while offline; it is there to answer the replay at the end of the test.
    f.server.on("POST", apiRoute(QStringLiteral("/companies/c1/**")), envelopeOk(Json::object()));
    f.confirmer.answers = {true};
    f.goOffline();

    // A change kept for later counts as done for the caller, so the result is true although the
    // server has seen nothing.
    QVERIFY(awaitTask(call(*f.panel, member)));

    // Kept on this computer: the queued notice, never the done text.
    QVERIFY(!f.notifier.notices.isEmpty());
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Success);
    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(50));
    // One row per change: a second one would be replayed as a second posting.
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(textAt(rows.front(), "path"), path);
    // The expected text is parsed and written out again, so spacing makes no difference between
    // the two bodies.
    QCOMPARE(f.firstOutboxBody().dump(), Json::parse(body.constData()).dump());
    // Read before the connection returns, so that the key seen by the server can be compared with
    // the one stored at the time of the change.
    const QString key = textAt(rows.front(), "idempotency_key");
    QVERIFY(!key.isEmpty());

    // The replay carries the key the change was kept with.
    QVERIFY(f.server.resumeListening());
    awaitTask(f.api->syncPendingOfflineMutations());
    const QList<RecordedRequest> replayed = f.server.requestsTo("POST", apiRoute(path));
    // The replay has to reach the server once, at the path stored in the outbox row.
    QCOMPARE(replayed.size(), 1);
    QCOMPARE(QString::fromLatin1(replayed.front().header("Idempotency-Key")), key);
}

void TestPanelEdocOperations::offlineStockPosting()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // One draft note from warehouse w1 with two of p1, not posted yet. The quantity and the
    // warehouse in this answer are what the offline figures below are worked out from.
    f.server.on("GET", apiRoute(kDespatches),
                envelopeOk(Json::parse(R"({"items":[{"id":"d1","status":"DRAFT","warehouseId":"w1",
                  "stockPosting":{"status":"NOT_POSTED"},"lines":[{"productId":"p1","quantity":2}]}]})")));
    // Both warehouses start with ten of the same product, so lowering the wrong one, or both,
    // would show.
    f.server.on("GET", apiRoute(kBalances),
                envelopeOk(Json::parse(R"({"items":[{"id":"b1","warehouseId":"w1","productId":"p1","quantity":10},
                                                    {"id":"b2","warehouseId":"w2","productId":"p1","quantity":10}]})")));
    // Both lists have to be loaded while the server answers, because offline the reloads have only
    // these cached copies to work from.
    awaitTask(f.sales().loadDespatches());
    awaitTask(f.core().loadStockBalances());
    f.goOffline();
    f.confirmer.answers = {true};

    // No warehouse is passed, so the one written on the note itself, w1, has to be used for the
    // estimate.
    QVERIFY(awaitTask(f.sales().postDespatchStock(QStringLiteral("d1"), QString())));

    QCOMPARE(f.notifier.notices.front().title, panelQueuedTitle());
    // The reloads come from the cache with the pending posting laid over them: the note shows
    // its stock posted, and its own warehouse holds two fewer.
    QVERIFY(waitUntil([&] {
        // Ten less the two on the note's line gives 8. The condition is polled because the reload
        // from the cache may finish after the posting call returns.
        const std::vector<Json> rows = f.core().stockBalances.get();
        return rows.size() == 2 && jsonMember(rows[0], "quantity") == Json(8.0);
    }));
    // The other warehouse keeps its ten, although it holds the same product.
    QCOMPARE_JSON(jsonMember(f.core().stockBalances.get()[1], "quantity"), Json(10));
    QVERIFY(waitUntil([&] {
        const std::vector<Json> rows = f.sales().despatches.get();
        return rows.size() == 1 && textAt(jsonMember(rows[0], "stockPosting"), "status") == QLatin1String("POSTED");
    }));
}

void TestPanelEdocOperations::offlineNeedsTheServer_data()
{
    // For the three sending members the refusal already comes at the preview, their first request,
    // so the question is never reached.
    QTest::addColumn<QString>("member");
    QTest::newRow("despatch preview-send") << "sendDespatch";
    QTest::newRow("despatch sync-status") << "syncDespatch";
    QTest::newRow("receipt preview-send") << "sendProfessionalReceipt";
    QTest::newRow("receipt sync-status") << "syncProfessionalReceipt";
    QTest::newRow("reconciliation preview-send") << "sendReconciliation";
}

void TestPanelEdocOperations::offlineNeedsTheServer()
{
    QFETCH(QString, member);
    ChangesFixture f;
    QVERIFY(f.listening);
    // A yes is prepared on purpose: should a question be asked, the sending would go on, and the
    // checks below would show it.
    f.confirmer.answers = {true};
    f.goOffline();

    QVERIFY(!awaitTask(call(*f.panel, member)));

    // One error that names the missing connection, and not the queued notice that the kept changes
    // give.
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    QVERIFY(f.confirmer.asked.isEmpty());
    // Nothing may stay in the outbox, or the provider step would be carried out later, when the
    // connection returns, after the user was told that it had failed.
    QVERIFY(awaitTask(f.api->offlineRecentMutations(50)).empty());
}

KORVANE_TEST_MAIN(TestPanelEdocOperations)

} // namespace tst_paneledocoperations
#include "tst_paneledocoperations.moc"
