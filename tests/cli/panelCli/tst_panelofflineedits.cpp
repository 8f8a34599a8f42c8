// Offline edits of one record, made through the workspace controller and replayed against the
// development server, which checks `expectedUpdatedAt` the way the real server does.
#include "panelDevServerSupport.h"
#include "support/testEntry.h"

namespace tst_panelofflineedits {

using namespace korvane;
using namespace korvane::test;

namespace {

// The body text is the map key, so two rows with identical bodies would fall together. The tests
// count entries and therefore send a different body with each edit.
struct Fixture : DevPanelFixture
{
    // Body text → status of every outbox row written with that method.
    std::map<QString, QString> outboxStatuses(const char *method)
    {
        std::map<QString, QString> statuses;
        for (const Json &row : awaitTask(fx.api->offlineRecentMutations(20))) {
            if (jsonText(jsonMember(row, "method")) != method)
                continue;
            const QString status = QString::fromStdString(jsonText(jsonMember(row, "status")));
            const QString error = QString::fromStdString(jsonText(jsonMember(row, "last_error")));
            // A row with an error reads "status: error", one without it just the status. Callers
            // that want the bare status cut at the first colon.
            statuses[QString::fromStdString(jsonText(jsonMember(row, "body_json")))] =
                error.isEmpty() ? status : status + QStringLiteral(": ") + error;
        }
        return statuses;
    }
};

QString textOf(const Json &value) { return QString::fromStdString(jsonText(value)); }

} // namespace

class TestPanelOfflineEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsOfOneRecordAreDeliveredInOrder_data();
    void editsOfOneRecordAreDeliveredInOrder();
    void recordCreatedOfflineIsEditedWithoutVersion();
};

void TestPanelOfflineEdits::editsOfOneRecordAreDeliveredInOrder_data()
{
    QTest::addColumn<bool>("changedElsewhere");
    QTest::addColumn<QString>("status");
    QTest::newRow("only this computer changed it") << false << "SYNCED";
    // Another device's edit of another field came between: it stays, and the local edits, whose
    // fields it left alone, go again on its version.
    QTest::newRow("another device changed another field first") << true << "SYNCED";
}

// Creates an account online, edits it twice while the server is away, then replays both edits in
// one pass. The first edit moves the record's version on, so the second can only pass the server's
// check if it goes out on the version the first one produced.
void TestPanelOfflineEdits::editsOfOneRecordAreDeliveredInOrder()
{
    QFETCH(bool, changedElsewhere);
    QFETCH(QString, status);
    Fixture f;
    const Json body{{"accountCode", "120.90.001"},
                    {"accountName", "Çevrimdışı Deneme A.Ş."},
                    {"accountType", "CUSTOMER"}};
    const ApiResult created = f.fx.post(f.fx.company(QStringLiteral("/accounts")), body);
    QVERIFY(created.success());
    const QString id = textOf(jsonMember(created.data(), "id"));
    const QString path = f.fx.company(QStringLiteral("/accounts/")) + id;
    // The controller must hold the record before the connection drops, since the offline edits are
    // applied to its local copy.
    awaitTask(f.core().loadAccounts());
    QVERIFY(WorkspaceCore::_findLocalEntity(f.core().accounts, id));

    if (changedElsewhere) {
        f.time.clock.advanceMs(1000);
        // Sent past the controller, as another device would do it. The clock is moved on first so
        // that this edit does not fall on the same moment as the creation.
        QVERIFY(f.fx.send(QStringLiteral("PATCH"), path, Json{{"city", "İzmir"}}).success());
    }
    f.fx.server.stopListening();
    f.time.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.core().updateAccount(id, Json{{"telephone", "0312 555 44 33"}})));
    f.time.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.core().updateAccount(id, Json{{"email", "muhasebe@ornek.com.tr"}})));
    // Both edits report success as local changes, one notice each, although nothing has reached
    // the server yet.
    QCOMPARE(f.notifier.notices.size(), 2);
    QCOMPARE(f.notifier.notices.back().title, QStringLiteral("Cari Yerelde Güncellendi"));

    QVERIFY(f.fx.server.resumeListening());
    f.time.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.fx.api->syncPendingOfflineMutations()).ok());

    const std::map<QString, QString> statuses = f.outboxStatuses("PATCH");
    // Two edits of one record stay two rows in the outbox; they are not merged into one.
    QCOMPARE(statuses.size(), std::size_t(2));
    for (const auto &[sent, outcome] : statuses)
        QVERIFY2(outcome.section(u':', 0, 0) == status, qPrintable(sent + QStringLiteral(" → ") + outcome));
    // Read from the server's store: the client still counts itself offline after a pass that
    // delivered nothing, and would answer from its cache.
    Json stored;
    // If no record matches, stored remains null and the comparisons below fail, so a lost account
    // cannot pass unnoticed.
    for (const Json &record : f.fx.server.records(f.fx.companyId, QStringLiteral("accounts")))
        if (textOf(jsonMember(record, "id")) == id)
            stored = record;
    if (changedElsewhere) {
        // The foreign city must survive next to both local fields, which shows that the replay
        // sends changed fields and does not overwrite the record.
        QCOMPARE(textOf(jsonMember(stored, "city")), QStringLiteral("İzmir"));
        QCOMPARE(textOf(jsonMember(stored, "telephone")), QStringLiteral("0312 555 44 33"));
        QCOMPARE(textOf(jsonMember(stored, "email")), QStringLiteral("muhasebe@ornek.com.tr"));
    } else {
        QCOMPARE(textOf(jsonMember(stored, "telephone")), QStringLiteral("0312 555 44 33"));
        QCOMPARE(textOf(jsonMember(stored, "email")), QStringLiteral("muhasebe@ornek.com.tr"));
    }
}

// Here the edit is queued against a record that the server has never seen. One pass has to deliver
// the creation and then the edit, with the local id resolved to the created record.
void TestPanelOfflineEdits::recordCreatedOfflineIsEditedWithoutVersion()
{
    Fixture f;
    f.fx.server.stopListening();
    const Json body{{"accountCode", "120.90.002"}, {"accountName", "Yerel Cari"}, {"accountType", "SUPPLIER"}};
    QVERIFY(awaitTask(f.core().createAccount(body)));
    const QString localId = textOf(jsonMember(f.core().accounts.get().front(), "id"));
    QVERIFY(localId.startsWith(u"offline:"));
    f.time.clock.advanceMs(5000);
    QVERIFY(awaitTask(f.core().updateAccount(localId, Json{{"telephone", "0216 111 22 33"}})));
    QVERIFY(f.fx.server.resumeListening());
    QVERIFY(awaitTask(f.fx.api->syncPendingOfflineMutations()).ok());

    QCOMPARE(f.outboxStatuses("POST").size(), std::size_t(1));
    QCOMPARE(f.outboxStatuses("POST").begin()->second, QStringLiteral("SYNCED"));
    const std::map<QString, QString> edits = f.outboxStatuses("PATCH");
    QCOMPARE(edits.size(), std::size_t(1));
    QCOMPARE(edits.begin()->second, QStringLiteral("SYNCED"));
    // The map key is the body as queued, so it can be searched directly. A record created offline
    // has no server version that the edit could name.
    QVERIFY2(!edits.begin()->first.contains(u"expectedUpdatedAt"), qPrintable(edits.begin()->first));
    bool found = false;
    // Looks the account up by its code, because the test knows just the local id and not the one
    // the server gave.
    for (const Json &record : f.fx.server.records(f.fx.companyId, QStringLiteral("accounts")))
        if (jsonText(jsonMember(record, "accountCode")) == "120.90.002") {
            found = true;
            QCOMPARE(textOf(jsonMember(record, "telephone")), QStringLiteral("0216 111 22 33"));
        }
    // Without this flag an empty store would pass, since the telephone check inside the loop would
    // never run.
    QVERIFY(found);
}

KORVANE_TEST_GUILESS_MAIN(TestPanelOfflineEdits)

} // namespace tst_panelofflineedits
#include "tst_panelofflineedits.moc"
