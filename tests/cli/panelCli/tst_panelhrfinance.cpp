// The HR money records and performance scores of the workspace controller against the local
// server: each step's path, body, key and title and the one list it reads again; the creates;
// a blank id sends nothing; offline a create and a step are kept with the queued notice, the lists
// show them, and the replay keeps each key.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/panelCli/panelChangePath.h"

namespace tst_panelhrfinance {

using namespace korvane;
using namespace korvane::test;

} // namespace tst_panelhrfinance
Q_DECLARE_METATYPE(korvane::HrFinanceKind)
namespace tst_panelhrfinance {

namespace {

// Each path serves as the base of a step's path and as the route of the list that is read again.
const QString kAdvances = QStringLiteral("/companies/c1/hr/advances");
const QString kExpenses = QStringLiteral("/companies/c1/hr/expenses");
const QString kCommissions = QStringLiteral("/companies/c1/hr/commissions");
const QString kPerformance = QStringLiteral("/companies/c1/hr/performance");
// Holds every list that a change here could reload, so readLists() can also notice one that should
// have been left alone.
const QStringList kLists = {kAdvances, kExpenses, kCommissions, kPerformance};

// Which lists were read, once the reads have ended.
QStringList readLists(ChangesFixture &f)
{
    QStringList read;
    for (const QString &list : kLists) {
        // The count goes by path without the query: creates() sees the same read sent with
        // ?limit=100&offset=0.
        if (f.server.countTo("GET", apiRoute(list)) > 0)
            read << list;
    }
    return read;
}

// First waits for the expected read to be sent and to end, then for the whole client to fall idle,
// and only then looks at which lists were read. Checked earlier, an unwanted read of another list
// could still be under way and go unseen.
bool reloadedOnly(ChangesFixture &f, const QString &list)
{
    const bool asked =
        waitUntil([&] { return f.server.countTo("GET", apiRoute(list)) == 1 && !f.people().hrLoading.get(); });
    return asked && waitForClientIdle(*f.api) && readLists(f) == QStringList{list};
}

} // namespace

// steps() and creates() are driven by tables in which a plain number picks the controller call.
// The other tests cover what must not be sent and what happens while the server is away. Each test
// or row has a fixture of its own, which matters because the checks count requests from zero.
class TestPanelHrFinance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void creates_data();
    void creates();
    void blankIdSendsNothing();
    void refusedStepReadsNothing();
    void keptOfflineAndReplayedWithTheirKeys();
};

// The method and reason columns go into the call; the body column is what must come out, byte for
// byte. The action decides which input is used: submit and approve send a null note, reject and
// reverse send the reason, pay sends the payment method.
void TestPanelHrFinance::steps_data()
{
    QTest::addColumn<int>("kind"); // HrFinanceKind, or 3 for performance
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reload");

    const QString finance = QStringLiteral("İK finans kaydı güncellendi.");
    const QString performance = QStringLiteral("Performans kaydı güncellendi.");
    QTest::newRow("advance submit") << 0 << "submit"
                                    << ""
                                    << "" << kAdvances + "/a1/submit" << QByteArray(R"({"note":null})")
                                    << "Onaya Gönderildi" << finance << kAdvances;
    QTest::newRow("expense approve") << 1 << "approve"
                                     << ""
                                     << "" << kExpenses + "/a1/approve" << QByteArray(R"({"note":null})") << "Onaylandı"
                                     << finance << kExpenses;
    // The reason takes the place of the note that submit and approve carry.
    QTest::newRow("advance reject") << 0 << "reject"
                                    << ""
                                    << "ok" << kAdvances + "/a1/reject" << QByteArray(R"({"reason":"ok"})")
                                    << "Reddedildi" << finance << kAdvances;
    // The body is compared as bytes, so the order of the keys counts: paymentMethod first, then
    // the confirmation.
    QTest::newRow("expense pay in cash") << 1 << "pay"
                                         << "CASH"
                                         << "" << kExpenses + "/a1/pay"
                                         << QByteArray(R"({"paymentMethod":"CASH","confirmAccountingPosting":true})")
                                         << "Ödeme Kaydedildi" << finance << kExpenses;
    // An empty method is not sent as it is: the body says BANK. The CASH row above shows that a
    // given method is kept.
    QTest::newRow("pay without a method: bank")
        << 2 << "pay"
        << ""
        << "" << kCommissions + "/a1/pay" << QByteArray(R"({"paymentMethod":"BANK","confirmAccountingPosting":true})")
        << "Ödeme Kaydedildi" << finance << kCommissions;
    QTest::newRow("commission reverse") << 2 << "reverse"
                                        << ""
                                        << "yanlış ödeme" << kCommissions + "/a1/reverse"
                                        << QByteArray(R"({"confirmReverse":true,"reason":"yanlış ödeme"})")
                                        << "Ödeme Etkisi Geri Alındı" << finance << kCommissions;
    // Same body and title as the expense approval; the path and the list read again are what set
    // the kinds apart.
    QTest::newRow("commission approve: accrued") << 2 << "approve"
                                                 << ""
                                                 << "" << kCommissions + "/a1/approve" << QByteArray(R"({"note":null})")
                                                 << "Onaylandı" << finance << kCommissions;
    // An action with no body or title of its own still goes out: its name becomes the last path
    // segment, the body is an empty object and the title is the general one.
    QTest::newRow("another step: empty body")
        << 0 << "cancel"
        << ""
        << "" << kAdvances + "/a1/cancel" << QByteArray("{}") << "İşlem Tamamlandı" << finance << kAdvances;
    // Performance steps go through hrPerformanceAction(), which takes neither a method nor a
    // reason. They share the null note but have their own titles and text.
    QTest::newRow("performance finalize") << 3 << "finalize"
                                          << ""
                                          << "" << kPerformance + "/a1/finalize" << QByteArray(R"({"note":null})")
                                          << "Performans Kesinleşti" << performance << kPerformance;
    QTest::newRow("performance archive") << 3 << "archive"
                                         << ""
                                         << "" << kPerformance + "/a1/archive" << QByteArray(R"({"note":null})")
                                         << "Performans Arşivlendi" << performance << kPerformance;
}

// Each with a key, its own title, and only its own kind's list read again.
void TestPanelHrFinance::steps()
{
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(QString, method);
    QFETCH(QString, reason);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, reload);
    ChangesFixture f;
    QVERIFY(f.listening);
    // Any POST is accepted, so a wrongly built path fails in the comparison of the request line
    // and shows both values.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "a1"}}));

    // Kinds 0 to 2 are cast to HrFinanceKind: in this table 0 goes with advances, 1 with expenses
    // and 2 with commissions. The value 3 is not cast, it selects the performance call.
    const bool done = kind == 3 ? awaitTask(f.people().hrPerformanceAction(QStringLiteral("a1"), action))
                                : awaitTask(f.people().hrFinanceAction(static_cast<HrFinanceKind>(kind),
                                                                       QStringLiteral("a1"), action, method, reason));
    QVERIFY(done);
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST ") + path);
    const RecordedRequest sent = f.server.requests().front();
    QCOMPARE(sent.body, body);
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    // One notice in all, naming the step that was taken; the text tells only finance from
    // performance.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, text}}));
    QVERIFY(reloadedOnly(f, reload));
}

// The path column is used twice: the POST goes to it and the same list is read again afterwards.
void TestPanelHrFinance::creates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("advance") << 0 << kAdvances << "Avans Talebi Oluşturuldu"
                             << "Avans talebi taslak olarak kaydedildi.";
    QTest::newRow("expense") << 1 << kExpenses << "Masraf Kaydı Oluşturuldu"
                             << "Personel masrafı taslak olarak kaydedildi.";
    QTest::newRow("commission") << 2 << kCommissions << "Prim / Komisyon Oluşturuldu"
                                << "Tahakkuk taslağı kaydedildi.";
    QTest::newRow("performance") << 3 << kPerformance << "Performans Kaydı Oluşturuldu"
                                 << "Dönemsel performans puanı taslak olarak kaydedildi.";
}

void TestPanelHrFinance::creates()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "n1"}}, {}, 201));
    // One body does for all four calls, because the controller is expected to send what it was
    // given and the test compares the bytes. The amount 12.5 must keep its fraction.
    const Json body{{"employeeId", "e1"}, {"amount", 12.5}};
    bool done = false;
    switch (kind) {
    case 0:
        done = awaitTask(f.people().createHrAdvance(body));
        break;
    case 1:
        done = awaitTask(f.people().createHrExpense(body));
        break;
    case 2:
        done = awaitTask(f.people().createHrCommission(body));
        break;
    // Row 3, performance. The numbers match those in creates_data(), so a new kind needs a case
    // here as well as a row there.
    default:
        done = awaitTask(f.people().createHrPerformance(body));
    }
    QVERIFY(done);
    QCOMPARE(f.requestLines().front(), QStringLiteral("POST ") + path);
    QCOMPARE(f.server.requests().front().body, QByteArray::fromStdString(body.dump()));
    QVERIFY(!f.server.requests().front().header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, text}}));
    QVERIFY(reloadedOnly(f, path));
    // reloadedOnly() looks at the path alone; this adds that the first page is asked for, 100 rows
    // from offset 0.
    QVERIFY(f.requestLines().contains(QStringLiteral("GET ") + path + QStringLiteral("?limit=100&offset=0")));
}

void TestPanelHrFinance::blankIdSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // Two forms of blank are covered: white space for the finance step and a null string for the
    // performance step. Both must end in false with no request and no notice.
    QVERIFY(
        !awaitTask(f.people().hrFinanceAction(HrFinanceKind::Advance, QStringLiteral(" "), QStringLiteral("submit"))));
    QVERIFY(!awaitTask(f.people().hrPerformanceAction(QString(), QStringLiteral("finalize"))));
    // Without this wait a request sent late would escape the two checks that follow.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(f.notifier.notices.isEmpty());
}

void TestPanelHrFinance::refusedStepReadsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // The server refuses the approval itself, so the false result comes from its 409 and not from
    // a check made before sending.
    f.server.on("POST", apiRoute(kAdvances + "/a1/approve"),
                envelopeFail(409, QStringLiteral("CONFLICT"), QStringLiteral("Kayıt onaya uygun değil.")));
    QVERIFY(!awaitTask(
        f.people().hrFinanceAction(HrFinanceKind::Advance, QStringLiteral("a1"), QStringLiteral("approve"))));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The refused POST is the only request; a reload of the advances would make it two.
    QCOMPARE(f.server.requests().size(), 1);
}

// Offline: the queued notice, never the done title; the lists read again from the cache show the
// new advance under its local id and the finalised score with its pending status; once the server
// listens again each replay carries the key its first attempt was kept with.
void TestPanelHrFinance::keptOfflineAndReplayedWithTheirKeys()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    // The two lists are given one row each so that the offline result can be told apart: a create
    // must add a row to the advances, a step must change the row already in the performance list.
    f.server.on("GET", apiRoute(kAdvances),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "a1"}, {"number", "AVN-1"}}})}}));
    f.server.on("GET", apiRoute(kPerformance),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "p1"}, {"status", "DRAFT"}, {"score", 80}}})}}));
    // Both reads must finish before the connection goes, since the offline lists are built on what
    // was read here.
    awaitTask(f.people().loadHrAdvances());
    awaitTask(f.people().loadHrPerformance());
    f.goOffline();

    const Json advance{{"employeeId", "e1"}, {"requestNo", "AVN-2"}, {"amount", 10}};
    // Two kinds of change enter the outbox: a new record, and a step on a record the server
    // already knows. Both report success to the caller.
    QVERIFY(awaitTask(f.people().createHrAdvance(advance)));
    QVERIFY(awaitTask(f.people().hrPerformanceAction(QStringLiteral("p1"), QStringLiteral("finalize"))));
    QCOMPARE(f.notifier.notices.size(), 2);
    for (const Notice &notice : f.notifier.notices) {
        QCOMPARE(notice.type, NoticeType::Success);
        QCOMPARE(notice.title, panelQueuedTitle());
    }
    // One row from the cache and one from the outbox make two. The reload is not awaited, so the
    // test has to wait for it.
    QVERIFY(waitUntil([&] { return f.people().hrAdvances.size() == 2 && !f.people().hrLoading.get(); }));
    // Both conditions must hold for one row. The cached advance has the id a1 and therefore cannot
    // pass for the new one.
    bool listed = false;
    for (const Json &row : f.people().hrAdvances.get())
        listed = listed || (textAt(row, "requestNo") == "AVN-2" && textAt(row, "id").startsWith(u"offline:"));
    QVERIFY(listed);
    // The score was read as DRAFT, so FINALIZED can only come from the step still waiting in the
    // outbox. The test for an empty list comes first because front() on one is undefined.
    QVERIFY(waitUntil([&] {
        return !f.people().hrPerformance.get().empty()
               && textAt(f.people().hrPerformance.get().front(), "status") == "FINALIZED";
    }));

    const std::vector<Json> kept = awaitTask(f.api->offlineRecentMutations(50));
    QCOMPARE(kept.size(), std::size_t(2));
    // The two changes have different paths, so neither key overwrites the other.
    QMap<QString, QString> keys; // path → key
    for (const Json &row : kept)
        keys[textAt(row, "path")] = textAt(row, "idempotency_key");

    // A wildcard, because the replays go to two different paths. It is set before the server
    // listens again so that neither arrives without an answer.
    f.server.on("POST", apiRoute(QStringLiteral("/**")), envelopeOk(Json{{"id", "x"}}, {}, 201));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    // The count guards the loop: if no POST matched, no key would be compared and the test would
    // pass without having checked anything.
    int replayed = 0;
    for (const RecordedRequest &request : f.server.requests()) {
        if (request.method != "POST")
            continue;
        const QString path = QString::fromLatin1(request.rawPath);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            // Matched by its end, because the raw path may have more in front than the stored one.
            // One stored path ends in "advances" and the other in "finalize", so a request cannot
            // match both.
            if (path.endsWith(it.key())) {
                QCOMPARE(QString::fromLatin1(request.header("Idempotency-Key")), it.value());
                ++replayed;
            }
        }
    }
    QCOMPARE(replayed, 2);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelHrFinance)

} // namespace tst_panelhrfinance
#include "tst_panelhrfinance.moc"
