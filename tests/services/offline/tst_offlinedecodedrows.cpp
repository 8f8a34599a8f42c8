// The decoded rows kept between reads: a queue longer than what is kept still has most of its rows
// found on the next read (the ones kept are not dropped to make room for the rest), the rows of
// earlier reads give way to the current one, a row whose texts changed is never found, and the texts
// many rows repeat are held once.
#include "services/offline/offlineDecodedRows.h"

#include "support/testEntry.h"

#include <QTest>

namespace tst_offlinedecodedrows {

using namespace korvane;

class TestOfflineDecodedRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longerQueueKeepsWhatFits();
    void earlierReadsGiveWay();
    void changedRowIsNotFound();
    void repeatedTextsHeldOnce();

private:
    static QByteArray idOf(qint64 rowid) { return "m-" + QByteArray::number(rowid); }
    // One read of rows [0, count): each found or else decoded and kept; how many were found.
    static size_t readRows(OfflineDecodedRows &kept, qint64 first, qint64 count)
    {
        kept.checkFile(1);
        size_t found = 0;
        for (qint64 rowid = first; rowid < first + count; ++rowid) {
            if (kept.find(rowid, idOf(rowid), size_t(rowid)))
                ++found;
            else
                kept.keep(rowid, size_t(rowid), recordOf(rowid));
        }
        return found;
    }
    static OfflineMutationRecord recordOf(qint64 rowid)
    {
        OfflineMutationRecord record;
        record.mutationId = QString::fromLatin1(idOf(rowid));
        return record;
    }
};

void TestOfflineDecodedRows::longerQueueKeepsWhatFits()
{
    // Dropping everything when full would find nothing here: each row would be gone before the
    // next read came round to it.
    OfflineDecodedRows kept;
    const qint64 rows = qint64(OfflineDecodedRows::kLimit) + 5000;
    QCOMPARE(readRows(kept, 0, rows), size_t(0));
    QCOMPARE(kept.size(), OfflineDecodedRows::kLimit);
    QCOMPARE(readRows(kept, 0, rows), OfflineDecodedRows::kLimit);
    QCOMPARE(readRows(kept, 0, rows), OfflineDecodedRows::kLimit);
}

void TestOfflineDecodedRows::earlierReadsGiveWay()
{
    // A read of other rows (another list) fills what is kept; the next read of new rows makes room
    // by dropping them, not by refusing its own.
    OfflineDecodedRows kept;
    const qint64 limit = qint64(OfflineDecodedRows::kLimit);
    readRows(kept, 0, limit);
    readRows(kept, limit, 1000);
    QCOMPARE(kept.size(), size_t(1000));
    QCOMPARE(readRows(kept, limit, 1000), size_t(1000));
}

void TestOfflineDecodedRows::changedRowIsNotFound()
{
    OfflineDecodedRows kept;
    readRows(kept, 0, 10);
    kept.checkFile(1);
    QVERIFY(kept.find(3, idOf(3), 3));
    QVERIFY(!kept.find(3, idOf(3), 4)); // a text of the row changed
    QVERIFY(!kept.find(3, idOf(4), 3)); // another row under that rowid
    kept.checkFile(2);                  // another connection wrote the file
    QVERIFY(!kept.find(3, idOf(3), 3));
}

void TestOfflineDecodedRows::repeatedTextsHeldOnce()
{
    // A day of collections on one account: each row made its own copy of the same method and path,
    // and of an idempotency key equal to its identifier.
    OfflineDecodedRows kept;
    kept.checkFile(1);
    std::vector<OfflineDecodedRows::Record> records;
    for (qint64 rowid = 0; rowid < 3; ++rowid) {
        OfflineMutationRecord record = recordOf(rowid);
        record.method = QStringLiteral("POST").toLower().toUpper();
        record.path = QStringLiteral("/companies/c1/accounts/a1/collections").toLower();
        record.idempotencyKey = QString::fromLatin1(idOf(rowid));
        records.push_back(kept.keep(rowid, size_t(rowid), std::move(record)));
    }
    QCOMPARE(records[2]->path, QStringLiteral("/companies/c1/accounts/a1/collections"));
    QCOMPARE(records[2]->idempotencyKey, QStringLiteral("m-2"));
    QVERIFY(records[2]->method.constData() == records[0]->method.constData());
    QVERIFY(records[2]->path.constData() == records[0]->path.constData());
    QVERIFY(records[2]->idempotencyKey.constData() == records[2]->mutationId.constData());
    QVERIFY(records[1]->mutationId.constData() != records[0]->mutationId.constData());
    QCOMPARE(kept.find(2, idOf(2), 2), records[2]);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineDecodedRows)

} // namespace tst_offlinedecodedrows
#include "tst_offlinedecodedrows.moc"
