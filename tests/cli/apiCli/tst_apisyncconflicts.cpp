// Two computers editing one record: what a synchronisation pass sends, sends again and ends in
// conflict, against the scripted test server. Each rule is switched off once to show what it
// guards.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/syncFixture.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"

#include <QTest>

namespace tst_apisyncconflicts {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccount = QStringLiteral("/companies/c1/accounts/a1");
const QString kDraft = QStringLiteral("/companies/c1/despatches/d1");
const std::string kV1 = "2026-01-01T08:00:00.000Z";
const std::string kV2 = "2026-01-01T09:00:00.000Z";
const std::string kV3 = "2026-01-01T10:00:00.000Z";

// The account as the other computer left it: its telephone `telephone`, its e-mail changed.
Json accountNow(const QString &telephone)
{
    return Json{{"id", "a1"},
                {"accountName", "Yıldız"},
                {"telephone", telephone.toStdString()},
                {"email", "yeni@yildiz.com.tr"},
                {"updatedAt", kV2}};
}

ScriptedAnswer versionRefusal(const Json &current)
{
    return envelopeFail(409, QStringLiteral("RECORD_VERSION_CONFLICT"), QStringLiteral("Kayıt değişmiş."),
                        current.is_null() ? Json() : Json{{"current", current}});
}

ApiController::ConflictRules rules(bool checkVersion, bool retryUntouched)
{
    ApiController::ConflictRules made;
    made.checkVersionBeforeReplay = checkVersion;
    made.retryUntouchedFields = retryUntouched;
    return made;
}

// This computer's edit of the account it read at kV1, its telephone "0312 111 11 11" then.
Json telephoneEdit() { return Json{{"telephone", "0312 222 22 22"}, {"expectedUpdatedAt", kV1}}; }
Json telephoneRead() { return Json{{"version", kV1}, {"values", {{"telephone", "0312 111 11 11"}}}}; }

// This computer, away, set the telephone of the account.
void keepTelephoneEdit(SyncFixture &f)
{
    f.whileOffline([&] { awaitTask(f.api->patch(kAccount, telephoneEdit(), telephoneRead())); });
}

// This computer, away, changed the note of the despatch draft it read at `readAt` (no version in
// the request: the whole draft goes).
void keepDraftEdit(SyncFixture &f, const std::string &readAt, const char *note)
{
    const Json body = Json{{"note", note}, {"despatchType", "SEVK"}};
    const Json readAs = Json{{"version", readAt}, {"values", {{"note", ""}, {"despatchType", "SEVK"}}}};
    f.whileOffline([&] { awaitTask(f.api->patch(kDraft, body, readAs)); });
}

} // namespace

class TestApiSyncConflicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editOfOtherFieldsGoesAgain_data();
    void editOfOtherFieldsGoesAgain();
    void versionlessEditChecksTheRecordFirst_data();
    void versionlessEditChecksTheRecordFirst();
    void ownDeliveredDraftEditIsNoConflict();
    void onlineVersionRefusalStaysAConflict();
};

void TestApiSyncConflicts::editOfOtherFieldsGoesAgain_data()
{
    QTest::addColumn<bool>("online");             // refused on its first attempt, else in a pass
    QTest::addColumn<QString>("serverTelephone"); // on the server when the refusal comes
    QTest::addColumn<bool>("refusalHoldsRecord"); // else the record is read
    QTest::addColumn<bool>("retryOn");
    QTest::addColumn<bool>("refusedAgain");
    QTest::addColumn<int>("patches");
    QTest::addColumn<QString>("status");

    for (const bool online : {false, true}) {
        const auto row = [online](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", online ? "online" : "pass", name) << online;
        };
        row("e-mail changed there: sent again, delivered")
            << "0312 111 11 11" << true << true << false << 2 << "SYNCED";
        row("e-mail changed there, bare refusal: read, sent again")
            << "0312 111 11 11" << false << true << false << 2 << "SYNCED";
        row("refused again: a conflict") << "0312 111 11 11" << true << true << true << 2 << "CONFLICT";
        row("telephone changed there: never sent again")
            << "0312 999 99 99" << true << true << false << 1 << "CONFLICT";
        row("retry switched off: a conflict where none is")
            << "0312 111 11 11" << true << false << false << 1 << "CONFLICT";
    }
}

// A edits the telephone, B the e-mail of one account; B delivers first. A's edit is refused on
// its first attempt made online, or in the pass that delivers it after A was away.
void TestApiSyncConflicts::editOfOtherFieldsGoesAgain()
{
    QFETCH(bool, online);
    QFETCH(QString, serverTelephone);
    QFETCH(bool, refusalHoldsRecord);
    QFETCH(bool, retryOn);
    QFETCH(bool, refusedAgain);
    QFETCH(int, patches);
    QFETCH(QString, status);

    SyncFixture f;
    f.api->setConflictRules(rules(true, retryOn));
    if (!online)
        keepTelephoneEdit(f);
    const Json now = accountNow(serverTelephone);
    f.server.on("PATCH", f.path(kAccount), versionRefusal(refusalHoldsRecord ? now : Json()));
    Json delivered = now;
    delivered["telephone"] = "0312 222 22 22";
    delivered["updatedAt"] = kV3;
    f.server.on("PATCH", f.path(kAccount), refusedAgain ? versionRefusal(now) : envelopeOk(delivered));
    f.server.on("GET", f.path(kAccount), envelopeOk(now));
    std::vector<std::vector<OfflineConflict>> told;
    QObject::connect(f.api.get(), &ApiController::changesEndedInConflict,
                     [&told](const std::vector<OfflineConflict> &conflicts) { told.push_back(conflicts); });

    if (online) {
        const ApiResult answer = awaitTask(f.api->patch(kAccount, telephoneEdit(), telephoneRead()));
        // The form is told what became of the edit: saved, or refused for the changed record.
        QCOMPARE(answer.success(), status == QLatin1String("SYNCED"));
        if (!answer.success())
            QCOMPARE(QString::fromStdString(errorTitle(answer)), QStringLiteral("Senkronizasyon Çakışması"));
    } else {
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    }

    const QList<RecordedRequest> sent = f.server.requestsTo("PATCH", f.path(kAccount));
    QCOMPARE(sent.size(), patches);
    QCOMPARE(f.server.countTo("GET", f.path(kAccount)), !refusalHoldsRecord && retryOn ? 1 : 0);
    if (patches == 2) {
        // The same edit, on the new version, under a key of its own (the server keeps the
        // refusal under the first).
        QCOMPARE_JSON(sent[1].json(), (Json{{"telephone", "0312 222 22 22"}, {"expectedUpdatedAt", kV2}}));
        QVERIFY(sent[1].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
    }
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], status);
    // A pass tells its conflicts when it is over; a first attempt's refusal is the form's.
    QCOMPARE(told.size(), std::size_t(!online && status == QLatin1String("CONFLICT") ? 1 : 0));
    if (!told.empty()) {
        const std::vector<OfflineConflict> &conflicts = told.front();
        QCOMPARE(conflicts.size(), std::size_t(1));
        QCOMPARE(conflicts.front().path, kAccount);
        QCOMPARE_JSON(conflicts.front().body["telephone"], Json("0312 222 22 22"));
        // The record as it is now, kept for the synchronisation centre.
        QCOMPARE_JSON(conflicts.front().current["telephone"], Json(serverTelephone.toStdString()));
    }
    if (status == QLatin1String("CONFLICT")) {
        const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(10));
        const std::optional<Json> kept = parseJson(QByteArray::fromStdString(jsonText(rows.front()["response_json"])));
        QVERIFY(kept);
        QCOMPARE_JSON(offlineConflictCurrentRecord(*kept)["telephone"], Json(serverTelephone.toStdString()));
    }
    // Delivered or ended: nothing is left for a pass to send.
    f.server.clearRequests();
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.countTo("PATCH", f.path(kAccount)), 0);
}

void TestApiSyncConflicts::versionlessEditChecksTheRecordFirst_data()
{
    QTest::addColumn<ScriptedAnswer>("read");
    QTest::addColumn<bool>("checkOn");
    QTest::addColumn<int>("patches");
    QTest::addColumn<QString>("status");

    const Json unchanged = Json{{"id", "d1"}, {"note", ""}, {"despatchType", "SEVK"}, {"updatedAt", kV1}};
    const Json changed = Json{{"id", "d1"}, {"note", ""}, {"despatchType", "IADE"}, {"updatedAt", kV2}};
    QTest::newRow("unchanged since read: sent") << envelopeOk(unchanged) << true << 1 << "SYNCED";
    QTest::newRow("changed since read: a conflict, never sent") << envelopeOk(changed) << true << 0 << "CONFLICT";
    QTest::newRow("check switched off: sent over the other's change") << envelopeOk(changed) << false << 1 << "SYNCED";
    // The first attempt reached the server and its answer was lost: the version moved by this
    // very edit.
    const Json holdsIt = Json{{"id", "d1"}, {"note", "A: teslim 10:00"}, {"despatchType", "SEVK"}, {"updatedAt", kV2}};
    QTest::newRow("already holds this edit: sent again under its key") << envelopeOk(holdsIt) << true << 1 << "SYNCED";
    QTest::newRow("read not answered: waits")
        << envelopeFail(503, QString(), QStringLiteral("x")) << true << 0 << "RETRY";
}

// A draft goes whole and without a version: the server would take it over anything.
void TestApiSyncConflicts::versionlessEditChecksTheRecordFirst()
{
    QFETCH(ScriptedAnswer, read);
    QFETCH(bool, checkOn);
    QFETCH(int, patches);
    QFETCH(QString, status);

    SyncFixture f;
    f.api->setConflictRules(rules(checkOn, true));
    keepDraftEdit(f, kV1, "A: teslim 10:00");
    f.server.on("GET", f.path(kDraft), read);
    f.server.on("PATCH", f.path(kDraft), envelopeOk(Json{{"id", "d1"}, {"updatedAt", kV3}}));
    std::vector<std::vector<OfflineConflict>> told;
    QObject::connect(f.api.get(), &ApiController::changesEndedInConflict,
                     [&told](const std::vector<OfflineConflict> &conflicts) { told.push_back(conflicts); });

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    QCOMPARE(f.server.countTo("PATCH", f.path(kDraft)), patches);
    QCOMPARE(f.server.countTo("GET", f.path(kDraft)), checkOn ? 1 : 0);
    QCOMPARE(f.rows(QStringLiteral("status"))[0][0], status);
    QCOMPARE(told.size(), std::size_t(status == QLatin1String("CONFLICT") ? 1 : 0));
    if (status == QLatin1String("CONFLICT")) {
        const std::vector<OfflineConflict> &conflicts = told.front();
        QCOMPARE_JSON(conflicts.front().current["despatchType"], Json("IADE"));
        QCOMPARE(f.api->conflictCount.get(), 1);
    }
    if (status == QLatin1String("RETRY"))
        QVERIFY(f.api->isOffline.get());
}

// Two edits of one draft made here on the version read; the first one's delivery made the
// version the second finds: it is this computer's own, no conflict.
void TestApiSyncConflicts::ownDeliveredDraftEditIsNoConflict()
{
    SyncFixture f;
    f.api->setOfflineUserKey(QStringLiteral("u1"));
    keepDraftEdit(f, kV1, "ilk");
    keepDraftEdit(f, kV1, "ikinci");
    f.server.on("GET", f.path(kDraft), envelopeOk(Json{{"id", "d1"}, {"updatedAt", kV1}}));
    f.server.on("GET", f.path(kDraft), envelopeOk(Json{{"id", "d1"}, {"updatedAt", kV2}}));
    f.server.on("PATCH", f.path(kDraft), envelopeOk(Json{{"id", "d1"}, {"updatedAt", kV2}}));
    f.server.on("PATCH", f.path(kDraft), envelopeOk(Json{{"id", "d1"}, {"updatedAt", kV3}}));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());

    QCOMPARE(f.server.countTo("PATCH", f.path(kDraft)), 2);
    QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{"SYNCED"}, {"SYNCED"}}));
}

// Refused online because the record changed meanwhile: told under the conflict title, and kept
// in the synchronisation centre with the record as it is now until the user removes it.
void TestApiSyncConflicts::onlineVersionRefusalStaysAConflict()
{
    SyncFixture f;
    f.server.on("PATCH", f.path(kAccount), versionRefusal(accountNow(QStringLiteral("0312 999 99 99"))));
    const ApiResult answer =
        awaitTask(f.api->patch(kAccount, Json{{"telephone", "0312 222 22 22"}, {"expectedUpdatedAt", kV1}}));
    QVERIFY(!answer.success());
    QCOMPARE(QString::fromStdString(errorTitle(answer)), QStringLiteral("Senkronizasyon Çakışması"));
    QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{"CONFLICT"}}));
    QCOMPARE(f.api->conflictCount.get(), 1);
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(10));
    const std::optional<Json> kept = parseJson(QByteArray::fromStdString(jsonText(rows.front()["response_json"])));
    QVERIFY(kept);
    QCOMPARE_JSON(offlineConflictCurrentRecord(*kept)["telephone"], Json("0312 999 99 99"));
    // Not replayed: the pass leaves it to the user.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.countTo("PATCH", f.path(kAccount)), 1);
}

KORVANE_TEST_GUILESS_MAIN(TestApiSyncConflicts)

} // namespace tst_apisyncconflicts
#include "tst_apisyncconflicts.moc"
