// The accounting centre's changes against the local server: chart accounts created and changed,
// manual journal entries confirmed and posted, the full entry behind a card, and the reversal
// of a manual entry with its confirmation, reason, idempotency key and refusals.
#include "cli/panelCli/panelChangePath.h"
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelaccountingcentre {

using namespace korvane;
using namespace korvane::test;

namespace {

// Paths are kept in the short form that apiRoute() takes. The scripted route and the expected
// rawPath are both built from it, while requestLines() is compared with the short form directly.
const QString kChart = QStringLiteral("/companies/c1/accounting/chart");
const QString kJournals = QStringLiteral("/companies/c1/accounting/journals");

// The reload lines carry the whole query, so a filter, another page size or another offset makes a
// different line. waitForRequest() then fails, which is how the tests notice a reload that kept
// the tab's filter.
const QString kJournalReload = QStringLiteral("GET /companies/c1/accounting/journals?limit=200&offset=0");
const QString kChartReload = QStringLiteral("GET /companies/c1/accounting/chart?limit=500&offset=0");

// A balanced entry: 100 on the debit side of a1 and 100 on the credit side of a2. journalPosted()
// compares the sent body with this same value, so an edit here changes both the input and the
// expectation.
const Json kJournalBody = Json::parse(R"({"branchId":null,"entryDate":"2026-03-05","description":"Kira",
    "cashFlowCategory":"UNCLASSIFIED","lines":[
    {"accountId":"a1","debitAmount":100.0,"creditAmount":0.0,"description":null,"metadata":{}},
    {"accountId":"a2","debitAmount":0.0,"creditAmount":100.0,"description":null,"metadata":{}}],"metadata":{}})");

// The list is assigned as a whole rather than added to, so a test names each key it needs. The
// changing tests give both the read and the manage key, and journalDetail() gets by with the read
// key alone.
void grant(ChangesFixture &f, const QStringList &keys)
{
    f.core().permissions.assign(std::vector<QString>(keys.cbegin(), keys.cend()));
}

// Reloads are started, not awaited: wait until the request shows up.
bool waitForRequest(ChangesFixture &f, const QString &line)
{
    // The line must match in full, method and query included. The result has to be checked by the
    // caller: false means the request did not show up while waiting.
    return waitUntil([&] { return f.requestLines().contains(line); });
}

// Looks from the newest request backwards and filters by method, because a successful change also
// starts GET reloads that may be recorded after it. Gives nullopt when no request used the method,
// so callers verify the result before they dereference it.
std::optional<RecordedRequest> lastRequest(const ChangesFixture &f, const QByteArray &method)
{
    const QList<RecordedRequest> requests = f.server.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method == method)
            return *it;
    }
    return std::nullopt;
}

} // namespace

// Each test builds its own ChangesFixture, so scripted routes, confirmation answers, notices and
// queued changes do not carry over between tests. The class is declared in a .cpp file with
// Q_OBJECT, which is why the .moc file is included at the end.
class TestPanelAccountingCentre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveAccountCreates();
    void saveAccountChanges();
    void saveAccountRefused();
    void saveAccountQueuedCountsAsSuccess();
    void journalDeclinedSendsNothing();
    void journalPosted();
    void journalRefused();
    void journalDetail_data();
    void journalDetail();
    void reversalDeclinedSendsNothing();
    void reversalSent();
    void reversalInClosedPeriod();
    void reversalQueuedCountsAsSuccess();
};

// An account saved without an identifier is a creation: it goes as a POST to the chart itself,
// with the body unchanged and an idempotency key.
void TestPanelAccountingCentre::saveAccountCreates()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    // The answer's message differs from the notice expected below, which pins that the user reads
    // the panel's own text and not the server's.
    f.server.on("POST", apiRoute(kChart), envelopeOk(Json{{"id", "a9"}}, QStringLiteral("Oluşturuldu"), 201));
    const Json body = Json::parse(R"({"code":"120.01","name":"Yurt İçi","accountType":"ASSET","normalBalance":"DEBIT",
        "parentId":null,"status":"ACTIVE","allowManualPosting":true,"metadata":{}})");

    QVERIFY(awaitTask(f.finance().saveAccountingAccount(body, std::nullopt)));

    const std::optional<RecordedRequest> post = lastRequest(f, "POST");
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kChart));
    QCOMPARE_JSON(post->json(), body);
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    // The whole list is compared, so a second notice, for example one raised by the reload, would
    // fail the test as well.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Muhasebe Hesabı Oluşturuldu"),
                                                 QStringLiteral("Yeni hesap planınıza eklendi.")}}));
    // The chart comes back without any filter the tab may hold.
    QVERIFY(waitForRequest(f, kChartReload));
}

// With an identifier the same call becomes a PATCH on that one account and the notice speaks of an
// update instead of a creation.
void TestPanelAccountingCentre::saveAccountChanges()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    // The wildcard takes whatever follows the chart path, so the request is answered and the exact
    // encoding can be checked on the recorded path afterwards.
    f.server.on("PATCH", apiRoute(kChart + QStringLiteral("/*")), envelopeOk(Json{{"id", "a/1"}}));
    const Json body = Json::parse(R"({"name":"Kasa","parentId":"p1","status":"PASSIVE","allowManualPosting":false})");

    // The slash in the identifier is deliberate. Put into the path as it is, a/1 would become two
    // segments and address something else; encoded it has to arrive as a%2F1.
    QVERIFY(awaitTask(f.finance().saveAccountingAccount(body, QStringLiteral("a/1"))));

    const std::optional<RecordedRequest> patch = lastRequest(f, "PATCH");
    QVERIFY(patch);
    // The identifier stays one path segment.
    QCOMPARE(QString::fromLatin1(patch->rawPath), apiRoute(kChart + QStringLiteral("/a%2F1")));
    QCOMPARE_JSON(patch->json(), body);
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Muhasebe Hesabı Güncellendi"),
                                                 QStringLiteral("Hesap bilgileri güncellendi.")}}));
    QVERIFY(waitForRequest(f, kChartReload));
}

// A refused save returns false, raises one error notice and leaves the chart as it was loaded.
void TestPanelAccountingCentre::saveAccountRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.server.on("POST", apiRoute(kChart),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Hesap kodu kullanılıyor.")));

    QVERIFY(
        !awaitTask(f.finance().saveAccountingAccount(Json::parse(R"({"code":"100","name":"Kasa"})"), std::nullopt)));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // Reloads are started without being awaited, so their absence only means something once the
    // client is idle. Checked straight after the save, the next line could pass although a reload
    // was still on its way.
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(!f.requestLines().contains(kChartReload));
}

// Without a connection the save still returns true, because the change is kept in the outbox with
// the body it would have been sent with.
void TestPanelAccountingCentre::saveAccountQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    // Goes offline only after the permissions are set and before the save, so the save itself is
    // what meets the missing connection.
    f.goOffline();
    const Json body = Json::parse(R"({"code":"100","name":"Kasa","metadata":{}})");

    QVERIFY(awaitTask(f.finance().saveAccountingAccount(body, std::nullopt)));

    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    QCOMPARE_JSON(f.firstOutboxBody(), body);
    // Kept on this computer, not created yet: the queued notice, never the done text.
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

// Declining the confirmation makes the call return false with no request, no outbox entry and no
// notice. The dialog texts are pinned here once; journalPosted() and journalRefused() only script
// the answer.
void TestPanelAccountingCentre::journalDeclinedSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    // Scripted answers for the confirmer; false stands for the user choosing to cancel.
    f.confirmer.answers = {false};

    QVERIFY(!awaitTask(f.finance().createAccountingJournal(kJournalBody)));

    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Manuel Yevmiye Kaydedilsin mi?"));
    QCOMPARE(asked.message, QStringLiteral("Bu işlem gerçek muhasebe kaydı oluşturur. Borç ve alacak etkileri mali "
                                           "kayıtlara işlenecektir."));
    QCOMPARE(asked.confirmText, QStringLiteral("Yevmiyeyi Kaydet"));
    QCOMPARE(asked.cancelText, QStringLiteral("Vazgeç"));
    // Waiting for idle comes first, since a request that was still being started would not be
    // counted yet. The zero covers reads as well as the POST.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    // A declined entry must not reach the outbox either, or it would be sent later without the
    // user's consent.
    QCOMPARE(f.outboxBodies().size(), std::size_t(0));
    QCOMPARE(f.notifier.notices, QList<Notice>());
}

// Once confirmed, the entry is posted unchanged and followed by a reload of the journal list and
// of the dashboard, whose figures a new entry can move.
void TestPanelAccountingCentre::journalPosted()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kJournals), envelopeOk(Json{{"id", "j1"}}, {}, 201));

    QVERIFY(awaitTask(f.finance().createAccountingJournal(kJournalBody)));

    const std::optional<RecordedRequest> post = lastRequest(f, "POST");
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kJournals));
    QCOMPARE_JSON(post->json(), kJournalBody);
    QVERIFY(!post->header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Yevmiye Kaydedildi"),
                                                 QStringLiteral("Manuel muhasebe kaydı başarıyla oluşturuldu.")}}));
    QVERIFY(waitForRequest(f, kJournalReload));
    // One element means the dashboard was asked for once, and for the company whose journal
    // changed.
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

// The notice is chosen by the error code: ACCOUNTING_PERIOD_CLOSED gives the panel's own title and
// sentence, not the message in the server's answer. Neither the list nor the dashboard is
// reloaded.
void TestPanelAccountingCentre::journalRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kJournals),
                envelopeFail(409, QStringLiteral("ACCOUNTING_PERIOD_CLOSED"), QStringLiteral("Dönem kapalı")));

    QVERIFY(!awaitTask(f.finance().createAccountingJournal(kJournalBody)));

    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Error, QStringLiteral("Muhasebe Dönemi Kapalı"),
                             QStringLiteral("Bu muhasebe dönemi kapalı olduğu için işlem yapılamıyor.")}}));
    QVERIFY(waitForClientIdle(*f.api));
    QVERIFY(!f.requestLines().contains(kJournalReload));
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

void TestPanelAccountingCentre::journalDetail_data()
{
    QTest::addColumn<QByteArray>("answer"); // the `data` of a success; empty: a refusal
    QTest::addColumn<bool>("returned");
    QTest::addColumn<int>("notices");

    QTest::newRow("the full entry") << QByteArray(R"({"id":"j1","entryNo":"YEV-1","lines":[]})") << true << 0;
    // The request succeeds here, but its data is an array. The caller expects one entry as a map,
    // so this counts as a failure: no value and one error notice, the same as a refusal.
    QTest::newRow("a success without a map") << QByteArray(R"([{"id":"j1"}])") << false << 1;
    QTest::newRow("refused") << QByteArray() << false << 1;
}

// Reads one entry by its identifier. The value comes back exactly as the server gave it, or as
// nullopt together with an error notice.
void TestPanelAccountingCentre::journalDetail()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, returned);
    QFETCH(int, notices);
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read")});
    f.server.on("GET", apiRoute(kJournals + QStringLiteral("/j1")),
                answer.isEmpty() ? envelopeFail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Kayıt yok"))
                                 : envelopeOk(Json::parse(answer.toStdString())));

    const std::optional<Json> entry = awaitTask(f.finance().getAccountingJournal(QStringLiteral("j1")));

    QCOMPARE(entry.has_value(), returned);
    if (entry)
        QCOMPARE_JSON(*entry, Json::parse(answer.toStdString()));
    // Comparing the full list of requests shows that opening an entry reads that entry only, with
    // no reload of the journal list and no second attempt after a refusal.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("GET /companies/c1/accounting/journals/j1")});
    QCOMPARE(f.notifier.notices.size(), notices);
    if (notices)
        QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
}

// Like the declined posting, a declined reversal leaves no trace. The message has to say that the
// entry is not deleted but balanced by a new, opposite one.
void TestPanelAccountingCentre::reversalDeclinedSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {false};

    QVERIFY(!awaitTask(f.finance().reverseAccountingJournal(QStringLiteral("j1"), QStringLiteral("Yanlış hesap"))));

    QCOMPARE(f.confirmer.asked.size(), 1);
    const ConfirmRequest &asked = f.confirmer.asked.front();
    QCOMPARE(asked.title, QStringLiteral("Manuel Yevmiye Geri Alınsın mı?"));
    QCOMPARE(asked.message, QStringLiteral("Kayıt silinmez. Borç ve alacak etkilerini ters yönde dengeleyen yeni bir "
                                           "muhasebe kaydı oluşturulur."));
    QCOMPARE(asked.confirmText, QStringLiteral("Kaydı Geri Al"));
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.notifier.notices, QList<Notice>());
}

void TestPanelAccountingCentre::reversalSent()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {true};
    f.server.on("POST", apiRoute(kJournals + QStringLiteral("/j1/reverse")), envelopeOk(Json{{"id", "j2"}}));

    // The blanks around the reason are there on purpose: the body checked below must hold it
    // trimmed.
    QVERIFY(awaitTask(f.finance().reverseAccountingJournal(QStringLiteral("j1"), QStringLiteral("  Yanlış hesap  "))));

    const std::optional<RecordedRequest> post = lastRequest(f, "POST");
    QVERIFY(post);
    QCOMPARE(QString::fromLatin1(post->rawPath), apiRoute(kJournals + QStringLiteral("/j1/reverse")));
    // Compared as text rather than as JSON, so the order of the members and the absence of spaces
    // are pinned too.
    QCOMPARE(QString::fromUtf8(post->body), QStringLiteral(R"({"confirmReverse":true,"reason":"Yanlış hesap"})"));
    const QByteArray key = post->header("Idempotency-Key");
    QVERIFY(!key.isEmpty());
    // Both headers must carry the same key, so that one reversal has one identity under either
    // name.
    QCOMPARE(post->header("X-Korvane-Offline-Mutation-Id"), key);
    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Success, QStringLiteral("Yevmiye Geri Alındı"),
                             QStringLiteral("Muhasebe etkisini tersleyen yeni kayıt oluşturuldu.")}}));
    // The list comes back unfiltered, and the dashboard with it.
    QVERIFY(waitForRequest(f, kJournalReload));
    QCOMPARE(f.probe->dashboardForCompany, QStringList{QStringLiteral("c1")});
}

// A reversal refused for a closed period shows the same notice as a refused posting and leaves the
// loaded list in place.
void TestPanelAccountingCentre::reversalInClosedPeriod()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {true};
    // Puts one row into the loaded list beforehand, so the size check at the end can tell a list
    // left alone from one that was emptied.
    f.finance().accountingJournals.assign({Json::parse(R"({"id":"j1","status":"POSTED"})")});
    f.server.on("POST", apiRoute(kJournals + QStringLiteral("/j1/reverse")),
                envelopeFail(409, QStringLiteral("ACCOUNTING_PERIOD_CLOSED"), QStringLiteral("Period closed")));

    QVERIFY(!awaitTask(f.finance().reverseAccountingJournal(QStringLiteral("j1"), QStringLiteral("Yanlış hesap"))));

    QCOMPARE(f.notifier.notices,
             QList<Notice>({{NoticeType::Error, QStringLiteral("Muhasebe Dönemi Kapalı"),
                             QStringLiteral("Bu muhasebe dönemi kapalı olduğu için işlem yapılamıyor.")}}));
    QVERIFY(waitForClientIdle(*f.api));
    // Nothing is reloaded: the only request is the refused reversal.
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST /companies/c1/accounting/journals/j1/reverse")});
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
    QCOMPARE(f.finance().accountingJournals.size(), std::size_t(1));
}

// A confirmed reversal made offline returns true and is queued. Its body must already hold the
// confirmReverse flag and the reason, since that is what is kept for sending later.
void TestPanelAccountingCentre::reversalQueuedCountsAsSuccess()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    grant(f, {QStringLiteral("accounting.read"), QStringLiteral("accounting.manage")});
    f.confirmer.answers = {true};
    f.goOffline();

    QVERIFY(awaitTask(f.finance().reverseAccountingJournal(QStringLiteral("j1"), QStringLiteral("Yanlış hesap"))));

    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"confirmReverse":true,"reason":"Yanlış hesap"})"));
    QCOMPARE(f.notifier.notices.front(), (Notice{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}));
}

KORVANE_TEST_GUILESS_MAIN(TestPanelAccountingCentre)

} // namespace tst_panelaccountingcentre
#include "tst_panelaccountingcentre.moc"
