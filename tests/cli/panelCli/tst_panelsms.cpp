// The SMS operations of the workspace controller against the local server: path, body, key,
// notice and reload of each change; the read mark silent unless kept; the template, notice and
// mark kept offline with the queued notice and replayed with their keys; a send refused offline
// and never kept; the keys of a send across retries that may have reached the server; a lost
// send told as not known with the history read first; the values a current account gives.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelChangePath.h"

namespace tst_panelsms {

using namespace korvane;
using namespace korvane::test;

namespace {

// Company c1 is never passed by a test, so it has to be the fixture's current company. The two
// paths below are built from this one and must stay after it, since constants in one file are
// initialised from top to bottom.
const QString kNotifications = QStringLiteral("/companies/c1/notifications");
const QString kSend = kNotifications + QStringLiteral("/sms/send");
const QString kMessages = kNotifications + QStringLiteral("/sms/messages");

enum class Change { Template, Notice, MarkRead, Send };

// Serves as the body handed to the controller and as the body expected on the wire, so the tests
// compare what was sent with a fresh copy. The read mark takes no body from its caller, yet its
// request is expected to carry an empty object.
Json bodyOf(Change change)
{
    switch (change) {
    case Change::Template:
        return Json::parse(R"({"code":"IADE","name":"İade","bodyTemplate":"{{ad}}"})");
    case Change::Notice:
        return Json::parse(R"({"title":"Bakım","body":"Yarın","severity":"WARNING"})");
    case Change::Send:
        return Json::parse(R"({"recipient":"05551112233","variables":{},"metadata":{},"body":"Merhaba"})");
    case Change::MarkRead:
        break;
    }
    return Json::object();
}

// Runs one change through the controller and gives its success flag. The send stands after the
// switch so that each path returns. The fixture is held by reference while the task is suspended,
// so it must outlive the task.
QCoro::Task<bool> make(ChangesFixture &f, Change change)
{
    PanelController &p = *f.panel;
    Json body = bodyOf(change);
    switch (change) {
    case Change::Template:
        co_return co_await p.people().createSmsTemplate(std::move(body));
    case Change::Notice:
        co_return co_await p.people().createInAppNotification(std::move(body));
    case Change::MarkRead:
        co_return co_await p.people().markInAppNotificationRead(QStringLiteral("n1"));
    case Change::Send:
        break;
    }
    co_return co_await p.people().sendSmsMessage(std::move(body));
}

// Keeps only the requests that write. Reloads begin on their own after a change and may or may not
// have arrived when the lines are read, so counting them would make an exact comparison depend on
// timing.
QStringList changeLines(const ChangesFixture &f)
{
    QStringList lines;
    for (const QString &line : f.requestLines())
        if (!line.startsWith(QLatin1String("GET ")))
            lines.append(line);
    return lines;
}

// Takes the answer by value, so the delay is set on this copy alone. With a delay above the
// client's time-out, the server has the request but its answer comes too late.
ScriptedAnswer delayed(ScriptedAnswer answer, int ms)
{
    answer.delayMs = ms;
    return answer;
}

} // namespace

} // namespace tst_panelsms
// The macro specialises a Qt template and must stand in the global namespace, which is why the
// namespace is closed above and opened again below.
Q_DECLARE_METATYPE(tst_panelsms::Change)
namespace tst_panelsms {

// Each test builds its own fixture, so no outbox, notice or recorded request passes from one row
// to the next. Qt Test pairs a slot with the data slot of the same name plus "_data".
class TestPanelSms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void blankNoticeIdSendsNothing();
    void keptOfflineAndReplayedWithKeys_data();
    void keptOfflineAndReplayedWithKeys();
    void sendRefusedOffline();
    void sendKeysAcrossRetries_data();
    void sendKeysAcrossRetries();
    void lostSendIsNotKnown();
    void accountDefaults_data();
    void accountDefaults();
};

void TestPanelSms::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title"); // "" for no notice
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reload");
    QTest::newRow("template") << Change::Template << "POST /companies/c1/notifications/sms/templates"
                              << "SMS Şablonu Oluşturuldu"
                              << "Şablon mesaj listesine eklendi."
                              << "GET /companies/c1/notifications/sms/templates";
    QTest::newRow("notice") << Change::Notice << "POST /companies/c1/notifications/in-app"
                            << "Bildirim Oluşturuldu"
                            << "Uygulama içi bildirim kaydedildi."
                            << "GET /companies/c1/notifications/in-app";
    // The empty title is what tells the test to expect no notice at all. The list is still
    // expected to be read again.
    QTest::newRow("read, silently") << Change::MarkRead << "POST /companies/c1/notifications/in-app/n1/read"
                                    << ""
                                    << ""
                                    << "GET /companies/c1/notifications/in-app";
    QTest::newRow("send") << Change::Send << "POST /companies/c1/notifications/sms/send"
                          << "SMS İşleme Alındı"
                          << "Mesaj sağlayıcıya gönderilmek üzere kaydedildi."
                          << "GET /companies/c1/notifications/sms/messages";
}

void TestPanelSms::changes()
{
    QFETCH(Change, change);
    QFETCH(QString, line);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, reload);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The wildcard answers whichever POST the row makes. Only the request line of the reload is
    // checked later, not what it brings.
    f.server.on("POST", apiRoute(kNotifications + QStringLiteral("/**")), envelopeOk(Json{{"id", "x"}}));

    QVERIFY(awaitTask(make(f, change)));

    // Exactly one write, so a change sent twice fails here as well as one sent to a wrong path.
    QCOMPARE(changeLines(f), QStringList{line});
    // The first request recorded must be the change itself; a reload sent before it would be taken
    // for the change and fail the checks below.
    const RecordedRequest sent = f.server.requests().front();
    Json body = sent.json();
    QVERIFY(!sent.header("Idempotency-Key").isEmpty());
    // Only the send carries a key inside its body besides the header. The order can be checked
    // because members stay as inserted: sorted by name, "body" would come before "recipient".
    if (change == Change::Send) {
        // The body's own key comes last, a new version-4 identifier.
        QCOMPARE(QString::fromStdString(body.items().begin().key()), QStringLiteral("recipient"));
        QCOMPARE(QString::fromStdString((--body.end()).key()), QStringLiteral("idempotencyKey"));
        // 36 characters are 32 hexadecimal digits and 4 hyphens. Only the length is compared, as
        // the value is new each time.
        QCOMPARE(QString::fromStdString(jsonText(body["idempotencyKey"])).size(), 36);
        // Taken out so that the rest can be compared whole with the body that was handed in.
        body.erase("idempotencyKey");
    }
    QCOMPARE_JSON(body, bodyOf(change));
    if (title.isEmpty())
        QVERIFY(f.notifier.notices.isEmpty());
    else
        QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, title, text}}));
    // The operation may answer before its reload reaches the server, so the line is waited for.
    QVERIFY(waitUntil([&] { return f.requestLines().contains(reload); }));
    // An accepted change leaves nothing waiting in the outbox.
    QCOMPARE(f.api->pendingCount.get(), 0);
}

// An identifier of spaces alone is turned down before a request is made. The caller learns it from
// the false result only, as no notice is shown.
void TestPanelSms::blankNoticeIdSendsNothing()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    QVERIFY(!awaitTask(f.people().markInAppNotificationRead(QStringLiteral("  "))));
    QCOMPARE(f.requestLines(), QStringList());
    QVERIFY(f.notifier.notices.isEmpty());
}

// The send has no row here: it is refused offline, which sendRefusedOffline() checks.
void TestPanelSms::keptOfflineAndReplayedWithKeys_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("path");
    QTest::newRow("template") << Change::Template << kNotifications + QStringLiteral("/sms/templates");
    QTest::newRow("notice") << Change::Notice << kNotifications + QStringLiteral("/in-app");
    QTest::newRow("read") << Change::MarkRead << kNotifications + QStringLiteral("/in-app/n1/read");
}

void TestPanelSms::keptOfflineAndReplayedWithKeys()
{
    QFETCH(Change, change);
    QFETCH(QString, path);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.goOffline();

    // True although nothing reached the server: being kept in the outbox counts as success for the
    // caller.
    QVERIFY(awaitTask(make(f, change)));

    // The queued notice, never the done text; the mark too, though it is silent online.
    QCOMPARE(f.notifier.notices, (QList<Notice>{{NoticeType::Success, panelQueuedTitle(), offlineQueuedMessage()}}));
    QCOMPARE(f.outboxBodies().size(), std::size_t(1));
    // The key is read from the stored mutation before the replay, so that the header sent later
    // can be compared with what was kept.
    const std::vector<Json> outbox = awaitTask(f.api->offlineRecentMutations(5));
    const QByteArray key = toQString(jsonText(jsonMember(outbox.front(), "idempotency_key"))).toUtf8();
    QVERIFY(!key.isEmpty());

    // The answer is scripted before the server listens again, so a replay finds it as soon as the
    // connection is back.
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "x"}}));
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> replays = f.server.requestsTo("POST", apiRoute(path));
    // One replay with the stored key: a second one, or one under a new key, could be taken by a
    // server for another change.
    QCOMPARE(replays.size(), 1);
    QCOMPARE(replays.front().header("Idempotency-Key"), key);
    QCOMPARE_JSON(replays.front().json(), bodyOf(change));
}

// With the outbox empty, no later synchronisation can send the message by itself after the user
// was told it had failed.
void TestPanelSms::sendRefusedOffline()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.goOffline();
    QVERIFY(!awaitTask(make(f, Change::Send)));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("İnternet Bağlantısı Gerekli"));
    QVERIFY(f.outboxBodies().empty());
}

// A second press of the same send: the same keys while the server may have the first one, new
// ones once it is settled.
void TestPanelSms::sendKeysAcrossRetries_data()
{
    QTest::addColumn<ScriptedAnswer>("first");
    QTest::addColumn<bool>("sameKeys");
    // The answer takes 1500 ms against a time-out of 400 ms: the client gives up while the server
    // already holds the request, so the second press must repeat the keys.
    QTest::newRow("time-out") << delayed(envelopeOk(Json{{"id", "s1"}}), 1500) << true;
    // A gateway error does not tell whether the message was passed on, so it is handled like the
    // time-out.
    QTest::newRow("server error") << envelopeFail(502, QStringLiteral("BAD_GATEWAY"), QStringLiteral("Ağ geçidi."))
                                  << true;
    QTest::newRow("sent") << envelopeOk(Json{{"id", "s1"}}) << false;
    // A plain refusal settles the attempt: the message was not taken, and the next press is a new
    // send with new keys.
    QTest::newRow("refused") << envelopeFail(422, QStringLiteral("SMS_PROVIDER_NOT_CONFIGURED"),
                                             QStringLiteral("Sağlayıcı yok."))
                             << false;
}

void TestPanelSms::sendKeysAcrossRetries()
{
    QFETCH(ScriptedAnswer, first);
    QFETCH(bool, sameKeys);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.api->setDefaultTimeoutMs(400);
    // The two answers on one route are used in turn: the row's answer for the first press, a
    // success for the second.
    f.server.on("POST", apiRoute(kSend), first);
    f.server.on("POST", apiRoute(kSend), envelopeOk(Json{{"id", "s1"}}));
    // One key object is shared by both presses. It carries the keys from one call to the next, so
    // a new object for each press would lose them.
    auto key = std::make_shared<RetrySafeActionKey>();

    // The result is not checked because it differs by row: true for "sent", false for the others.
    awaitTask(f.people().sendSmsMessage(bodyOf(Change::Send), key));
    QVERIFY(awaitTask(f.people().sendSmsMessage(bodyOf(Change::Send), key)));

    const QList<RecordedRequest> sends = f.server.requestsTo("POST", apiRoute(kSend));
    QCOMPARE(sends.size(), 2);
    // The key in the body and the one in the header must be kept or renewed together; if one alone
    // changed, the two would disagree on whether this is the same send.
    QCOMPARE(sends[0].json()["idempotencyKey"] == sends[1].json()["idempotencyKey"], sameKeys);
    QCOMPARE(sends[0].header("Idempotency-Key") == sends[1].header("Idempotency-Key"), sameKeys);
    QCOMPARE(sends[0].header("Idempotency-Key"), sends[0].header("X-Korvane-Offline-Mutation-Id"));
    // The second send succeeded in every row, so the key object must have moved on and no longer
    // offer the key just used.
    QVERIFY(QString::fromStdString(jsonText(sends[1].json()["idempotencyKey"])) != key->actionKey());
}

// Not "needs a live connection": the message may be on its way. The history is read again
// before the operation answers.
void TestPanelSms::lostSendIsNotKnown()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.api->setDefaultTimeoutMs(400);
    f.server.on("POST", apiRoute(kSend), delayed(envelopeOk(Json{{"id", "s1"}}), 1500));
    f.server.on("GET", apiRoute(kMessages),
                envelopeOk(Json{{"items", Json::array({Json{{"id", "s1"}, {"status", "SENT"}}})}}));

    QVERIFY(!awaitTask(make(f, Change::Send)));

    // Checked without waiting: the row can only be there if the history was read before the
    // operation returned.
    QCOMPARE(f.people().smsMessages.size(), std::size_t(1));
    // The only notice is a warning, since the send has neither succeeded nor surely failed.
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{{NoticeType::Warning, QStringLiteral("SMS Sonucu Bilinmiyor"),
                             QStringLiteral("Sunucunun yanıtı alınamadı; mesaj gönderilmiş olabilir. SMS geçmişi "
                                            "yenileniyor; tekrar göndermeden önce kontrol edin.")}}));
}

void TestPanelSms::accountDefaults_data()
{
    QTest::addColumn<QString>("accountId");
    QTest::addColumn<int>("status"); // of the balance read
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("values");
    // RECEIVABLE gives "Alacak", 8450.5 is written with a comma and two decimals, and the currency
    // of the balance wins over the company's EUR. The telephone loses its outer spaces.
    QTest::newRow("a listed account with its balance")
        << "a1" << 200 << R"({"balance":8450.5,"balanceSide":"RECEIVABLE","currencyCode":"TRY"})"
        << R"({"cariUnvan":"Deniz Ltd","telefon":"0555 111 22 33","bakiye":"Alacak 8450,50 TRY"})";
    // Account a2 has an empty "telephone" and a filled "phone". The empty one still counts as
    // present, so "telefon" is left out rather than taken from "phone". The sign of -120 is
    // dropped, as "Borç" expresses the side.
    QTest::newRow("a blank telephone blocks phone, the company's currency")
        << "a2" << 200 << R"({"balance":-120,"balanceSide":"PAYABLE"})"
        << R"({"cariUnvan":"Ege Gıda","bakiye":"Borç 120,00 EUR"})";
    // Account a9 is not in the list, so there is no name or telephone to give. Zero without a side
    // is written with no side word.
    QTest::newRow("not listed: the balance alone") << "a9" << 200 << R"({"balance":0})"
                                                   << R"({"bakiye":"0,00 EUR"})";
    QTest::newRow("a failed balance read adds nothing") << "a1" << 500 << "{}"
                                                        << R"({"cariUnvan":"Deniz Ltd","telefon":"0555 111 22 33"})";
    // A successful answer of the wrong shape ends like a failed one: the values from the account
    // list remain and "bakiye" is missing.
    QTest::newRow("data not a map") << "a1" << 200 << "[]"
                                    << R"({"cariUnvan":"Deniz Ltd","telefon":"0555 111 22 33"})";
}

void TestPanelSms::accountDefaults()
{
    QFETCH(QString, accountId);
    QFETCH(int, status);
    QFETCH(QString, balance);
    QFETCH(QString, values);
    ChangesFixture f;
    QVERIFY(f.listening);
    // The company is copied, changed and set back, so its other fields, such as the identifier
    // used in the paths, stay as they were.
    Json company = f.core().currentCompany.get();
    company["defaultCurrencyCode"] = "EUR";
    f.core().currentCompany.set(company);
    f.core().accounts.assign({Json::parse(R"({"id":"a1","name":"Deniz Ltd","telephone":" 0555 111 22 33 "})"),
                              Json::parse(R"({"id":"a2","name":"Ege Gıda","telephone":"","phone":"0212"})")});
    const QString route = QStringLiteral("/companies/c1/accounts/") + accountId + QStringLiteral("/balance");
    f.server.on("GET", apiRoute(route),
                status == 200 ? envelopeOk(Json::parse(balance.toStdString()))
                              : envelopeFail(status, QStringLiteral("SERVER_ERROR"), QStringLiteral("Hata.")));

    const Json found = awaitTask(f.people().loadSmsAccountVariableDefaults(accountId));

    QCOMPARE_JSON(found, Json::parse(values.toStdString()));
    // One read in each case: an unlisted account is still asked for, and a failed read is not
    // tried again. The failure shows no notice either.
    QCOMPARE(f.server.countTo("GET", apiRoute(route)), 1);
    QVERIFY(f.notifier.notices.isEmpty());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelSms)

} // namespace tst_panelsms
#include "tst_panelsms.moc"
