// The offline store: outbox writes against bare SQLite with the same durability, reads of a
// cached list with pending changes laid over it, and writes into a full cache.
#include "bareSqlite.h"
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "cli/apiCli/apiController.h"
#include "core/secureStorage.h"
#include "services/offline/offlineJsonText.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineStoreFile.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace korvane::bench {

namespace {

using test::awaitTask;

// The floor of a cache write: the same answer text written as one row of the cache's shape
// with INSERT and COMMIT, same journal, synchronous and reading settings, statement prepared
// once, in the same folder as the store and interleaved with its writes. No prune, no owner row.
class BareAnswerTable
{
public:
    // The file must be new: the table is created without IF NOT EXISTS, so an existing cache table
    // makes the setup fail. After any failed step the object still exists with ok() false, so
    // callers must check ok() before insertCommit.
    explicit BareAnswerTable(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            return;
        // The settings come first in the joined text, so the table, the index and every later
        // commit are written under the store's own journal and synchronous modes. sqlite3_exec
        // runs the statements in turn and stops at the first error.
        const QByteArray setup = QByteArray(kLocalStoreDurability.journalMode) + ";" + kLocalStoreDurability.synchronous
                                 + ";" + kLocalStoreDurability.reading
                                 + ";"
                                   "CREATE TABLE cache (cache_key TEXT PRIMARY KEY, request_path TEXT NOT NULL, "
                                   "response_json TEXT NOT NULL, updated_at TEXT NOT NULL);"
                                   "CREATE INDEX ix_cache_path ON cache(request_path, updated_at DESC);";
        // The order of the two calls matters: SQLite resolves table and column names while
        // preparing, so the INSERT can only be prepared once the setup has created the table.
        m_ok = sqlite3_exec(m_db, setup.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               && sqlite3_prepare_v2(m_db,
                                     "INSERT INTO cache (cache_key, request_path, response_json, updated_at) "
                                     "VALUES (?, ?, ?, ?)",
                                     -1, &m_insert, nullptr)
                      == SQLITE_OK;
    }
    // The statement goes before the connection, because sqlite3_close refuses with SQLITE_BUSY
    // while a prepared statement is left. Both calls accept null, which covers a constructor that
    // returned early; a handle from a failed open has to be closed as well.
    ~BareAnswerTable()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool ok() const { return m_ok; }

    // Writes one row in a transaction of its own, so each call pays for a full commit. The key is
    // the primary key: a repeated one makes the step fail, the transaction is rolled back and the
    // result is false.
    bool insertCommit(const QByteArray &key, const QByteArray &path, const QByteArray &text, const QByteArray &now)
    {
        // IMMEDIATE takes the write lock here instead of at the INSERT, so a lock held elsewhere
        // shows up before anything is bound or written.
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        // SQLITE_STATIC makes SQLite read the caller's bytes in place without a copy, so a large
        // answer text adds no copying to the measured time. The four arrays must stay alive and
        // unchanged until the step is done; as reference parameters they outlive it.
        sqlite3_bind_text(m_insert, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 2, path.constData(), int(path.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 3, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 4, now.constData(), int(now.size()), SQLITE_STATIC);
        const bool inserted = sqlite3_step(m_insert) == SQLITE_DONE;
        // The reset is needed after success and failure alike: without it the next call could not
        // bind new values to the shared statement. The old bindings stay in place but are replaced
        // before the next step.
        sqlite3_reset(m_insert);
        // Success needs both halves. A ROLLBACK that runs well also returns SQLITE_OK, so without
        // the last condition a refused insert would be reported as written.
        return sqlite3_exec(m_db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && inserted;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    bool m_ok = false;
};

// The index makes the account code and tax number distinct: 7 gives 120.09.00007 and 3000000007.
// The padding is a minimum width, so 100001 is not cut and gives 120.09.100001. The body carries
// no id of its own.
Json newAccountBody(int index)
{
    Json body = Json::object();
    body["accountCode"] = QStringLiteral("120.09.%1").arg(index, 5, 10, QLatin1Char('0')).toStdString();
    body["accountName"] = QStringLiteral("Çevrimdışı Cari %1 Ltd. Şti.").arg(index).toStdString();
    body["accountType"] = "CUSTOMER";
    body["city"] = "Ankara";
    body["currencyCode"] = "TRY";
    body["taxNumber"] = QStringLiteral("3%1").arg(index, 9, 10, QLatin1Char('0')).toStdString();
    return body;
}

// Prefix and index keep ids apart within one loop; the milliseconds keep them apart when a later
// round counts from 0 again with the same prefix. The same prefix and index within one millisecond
// would give the same id.
QString freshId(const char *prefix, int index)
{
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(prefix)).arg(index).arg(QDateTime::currentMSecsSinceEpoch());
}

// Blocks until the store's task has finished, so a clock around this call covers the whole write.
// The body is taken by value: callers that still need theirs pay for a copy, the others move it
// in.
bool enqueue(OfflineStore &store, const QString &method, const QString &path, Json body, const QString &id)
{
    return awaitTask(store.enqueueMutation(std::move(body), id, method, id, path, {})).ok();
}

// Shared by the cached invoices and the queued postings, so both spell an id alike: 3 gives
// inv-000003. A change to the format here keeps the two matching.
QString invoiceId(int index) { return QStringLiteral("inv-%1").arg(index, 6, 10, QLatin1Char('0')); }

// Invoices that name accounts of the cached list; posting one moves that account's balance.
std::vector<Json> invoiceRecords(int count)
{
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i) {
        Json invoice = Json::object();
        invoice["id"] = invoiceId(i).toStdString();
        invoice["documentNo"] = QStringLiteral("KRV2025%1").arg(i, 9, 10, QLatin1Char('0')).toStdString();
        // 13 shares no factor with 1000, so the first 1,000 invoices name different accounts,
        // spread over the list: invoice 80 gives 1040 % 1000 = 40. The modulus must not exceed the
        // number of accounts cachedRead puts in the cache.
        invoice["accountId"] = accountRecord((i * 13) % 1000)["id"];
        invoice["issueDate"] = "2025-02-10";
        invoice["currencyCode"] = "TRY";
        invoice["currencyRate"] = 1;
        invoice["grandTotalAmount"] = 1000.0 + i;
        invoice["payableAmount"] = 1000.0 + i;
        invoice["status"] = "DRAFT";
        Json line = Json::object();
        line["productId"] = "p1";
        line["quantity"] = 2;
        line["unitPrice"] = 500.0;
        invoice["lines"] = Json::array({line});
        rows.push_back(std::move(invoice));
    }
    return rows;
}

// The changes a user makes to the account list while offline: creations, edits of listed
// accounts and postings of invoices that move a listed account's balance.
bool queuePendingChanges(OfflineStore &store, int count)
{
    // Each group of four changes holds one creation, two edits and one posting. With a count of 50
    // that is 13 creations, 25 edits and 12 postings. cachedRead derives the expected list length
    // from this mix, so the two must change together.
    for (int i = 0; i < count; ++i) {
        const QString id = freshId("m", i);
        bool queued = false;
        switch (i % 4) {
        case 0:
            queued = enqueue(store, QStringLiteral("POST"), kAccountsPath, newAccountBody(i), id);
            break;
        case 1:
        case 2: {
            Json edit = Json::object();
            edit["telephone"] = QStringLiteral("0312 555 %1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
            edit["city"] = "İzmir";
            // The factor 37 scatters the edits over the list without hitting an account twice for
            // counts up to 1,000: change 29 goes to 1073 % 1000 = 73.
            const QString target = QString::fromStdString(accountRecord((i * 37) % 1000)["id"].get<std::string>());
            queued = enqueue(store, QStringLiteral("PATCH"), kAccountsPath + u'/' + target, std::move(edit), id);
            break;
        }
        default:
            // Only every fourth change gets here, so i / 4 numbers the postings without gaps: 3, 7
            // and 11 post invoices 0, 1 and 2. The largest run, 600 changes, ends at invoice 149,
            // within the 200 that cachedRead caches.
            queued = enqueue(store, QStringLiteral("POST"),
                             QStringLiteral("/companies/c1/invoices/%1/post").arg(invoiceId(i / 4)), Json::object(),
                             id);
        }
        if (!queued)
            return false;
    }
    return true;
}

void outboxEnqueue(benchmark::State &state)
{
    // Declared before the databases so that it is destroyed after them: the folder is removed once
    // the objects that keep files in it are gone. The other benchmarks here keep the same order.
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    BareSqlite bare(folder.filePath(QStringLiteral("bare.db")));
    // The settings that keep a commit through a power cut, and the one the store had before,
    // measured at the same moments: the store takes the cheaper durable one.
    struct Setting
    {
        const char *figure;
        BareSqlite db;
    };
    Setting settings[] = {
        {"sqlite.bare.delete_extra", BareSqlite(folder.filePath(QStringLiteral("delete-extra.db")),
                                                "PRAGMA journal_mode = DELETE", "PRAGMA synchronous = EXTRA")},
        {"sqlite.bare.wal_full", BareSqlite(folder.filePath(QStringLiteral("wal-full.db")), "PRAGMA journal_mode = WAL",
                                            "PRAGMA synchronous = FULL")},
        {"sqlite.bare.delete_full", BareSqlite(folder.filePath(QStringLiteral("delete-full.db")),
                                               "PRAGMA journal_mode = DELETE", "PRAGMA synchronous = FULL")},
    };
    const bool settingsOpen =
        std::all_of(std::begin(settings), std::end(settings), [](const Setting &s) { return s.db.ok(); });
    if (!folder.isValid() || !bare.ok() || !settingsOpen || !awaitTask(store.initialize()).ok()) {
        state.SkipWithError("store or bare database did not open");
        return;
    }
    // The folding check of an action reads up to 200 waiting rows: give it a full set.
    for (int i = 0; i < iterationsFor(OfflineStore::kDedupeCandidates, 5); ++i)
        if (!enqueue(store, QStringLiteral("POST"), kAccountsPath, newAccountBody(i), freshId("w", i))) {
            state.SkipWithError("outbox write failed");
            return;
        }

    int index = 0;
    for (auto _ : state) {
        ++index;
        // The offset keeps these codes clear of the rows queued as preparation, which count from
        // 0. The text for the bare tables is made before the clock starts, so their figures hold
        // no JSON serialisation.
        const Json body = newAccountBody(100000 + index);
        const QByteArray bodyText = QByteArray::fromStdString(body.dump());

        auto start = Clock::now();
        const bool bareOk =
            bare.insertCommit(freshId("b", index).toUtf8(), kAccountsPath.toUtf8(), bodyText, offlineNow().toUtf8());
        addSample("sqlite.bare", msSince(start));
        for (Setting &setting : settings) {
            start = Clock::now();
            const bool written = setting.db.insertCommit(freshId("s", index).toUtf8(), kAccountsPath.toUtf8(), bodyText,
                                                         offlineNow().toUtf8());
            addSample(setting.figure, msSince(start));
            if (!written) {
                state.SkipWithError("a bare write failed");
                return;
            }
        }

        start = Clock::now();
        // The clock includes the copy of the body and the making of the id. This figure alone
        // becomes the iteration time; the bare writes and the action are reported only through
        // their samples.
        const bool createOk = enqueue(store, QStringLiteral("POST"), kAccountsPath, body, freshId("c", index));
        const double createMs = msSince(start);
        addSample("outbox.enqueue", createMs);

        start = Clock::now();
        // A new invoice id in every path means no equal action is waiting, so the write makes its
        // search among the waiting rows and finds nothing to fold into.
        const bool actionOk = enqueue(store, QStringLiteral("POST"),
                                      QStringLiteral("/companies/c1/invoices/%1/post").arg(freshId("i", index)),
                                      Json::object(), freshId("a", index));
        addSample("outbox.enqueue_action", msSince(start));

        if (!bareOk || !createOk || !actionOk) {
            state.SkipWithError("a write failed");
            return;
        }
        // Google Benchmark takes manual times in seconds: 2.5 ms is passed as 0.0025. Every
        // iteration that completes has to set it, because the benchmarks are registered with
        // UseManualTime.
        state.SetIterationTime(createMs / 1000.0);
    }
}

// A long offline day: 1,000 changes queued one after another into a growing outbox, against
// 1,000 bare INSERT+COMMITs with the same settings, in the same folder, the two runs alternating.
void outboxEnqueueRun(benchmark::State &state)
{
    const int count = smokeRun() ? 20 : 1000;
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    BareSqlite bare(folder.filePath(QStringLiteral("bare-run.db")));
    if (!folder.isValid() || !bare.ok() || !awaitTask(store.initialize()).ok()) {
        state.SkipWithError("store or bare database did not open");
        return;
    }
    // Store and bare table live across the rounds, so each round starts with what the earlier ones
    // left: in a measuring run 1,150 more rows a round, 1,000 timed and 150 counted.
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<Json> changes;
        std::vector<QByteArray> bodies;
        for (int i = 0; i < count; ++i) {
            // Each round has a block of 10,000 numbers: round 1 times 10000 to 10999 and counts
            // pages with 15000 to 15149, well short of round 2 at 20000. Both vectors are filled
            // before either clock starts, and anew each round because the timed loop moves the
            // bodies out.
            changes.push_back(newAccountBody(round * 10'000 + i));
            bodies.push_back(QByteArray::fromStdString(changes.back().dump()));
        }

        auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            if (!bare.insertCommit(freshId("r", i).toUtf8(), kAccountsPath.toUtf8(), bodies[size_t(i)],
                                   offlineNow().toUtf8())) {
                state.SkipWithError("a bare write failed");
                return;
            }
        addSample("sqlite.bare_run", msSince(start));

        start = Clock::now();
        for (int i = 0; i < count; ++i)
            if (!enqueue(store, QStringLiteral("POST"), kAccountsPath, std::move(changes[size_t(i)]),
                         freshId("q", i))) {
                state.SkipWithError("outbox write failed");
                return;
            }
        const double ms = msSince(start);
        addSample("outbox.enqueue_run", ms);
        // Set before the page count, so a round whose logs cannot be emptied still reports its
        // time when it continues. With manual timing the counted writes below add nothing to the
        // result.
        state.SetIterationTime(ms / 1000.0);

        // What each commit writes: pages of the log per change, the outbox's against the bare row's.
        // Over 150 changes: a B-tree's page split writes several pages at once, and a window of a
        // few dozen changes reads high or low by whether one fell inside it. (Not many more: past
        // 1,000 pages SQLite starts the log again and the count would be lost.)
        constexpr int kCounted = 150;
        const QString bareFile = folder.filePath(QStringLiteral("bare-run.db"));
        const QString storeFile = test::databaseFileIn(folder.path());
        // Both logs are emptied first, so that the pages found afterwards come from the counted
        // writes and not from the timed run before them.
        if (!emptyWriteAheadLog(bareFile) || !emptyWriteAheadLog(storeFile)) {
            noteProblem("the write-ahead logs could not be emptied to count pages");
            continue;
        }
        for (int i = 0; i < kCounted; ++i) {
            // The smoke run has only 20 bodies for 150 counted writes, so the index wraps: write
            // 25 reuses body 5. The fresh id still makes it a row of its own.
            const bool written = bare.insertCommit(freshId("rp", i).toUtf8(), kAccountsPath.toUtf8(),
                                                   bodies[size_t(i) % bodies.size()], offlineNow().toUtf8())
                                 && enqueue(store, QStringLiteral("POST"), kAccountsPath,
                                            newAccountBody(round * 10'000 + 5'000 + i), freshId("qp", i));
            if (!written) {
                state.SkipWithError("a counted write failed");
                return;
            }
        }
        // The total is divided by the number of changes: 600 pages in the log would read as 4 per
        // change.
        addSample("sqlite.bare_run.pages", writeAheadLogPages(bareFile) / kCounted);
        addSample("outbox.enqueue_run.pages", writeAheadLogPages(storeFile) / kCounted);
    }
}

// One store per count of pending changes: 1,000 accounts cached, invoices cached for the
// postings to find, then the changes.
void cachedRead(benchmark::State &state)
{
    const int pending = int(state.range(0));
    const std::string figure = "cache.read." + std::to_string(pending);
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    // The smoke run queues a tenth, 5 instead of 50, while the figure keeps the full count in its
    // name.
    const int queued = smokeRun() ? pending / 10 : pending;
    const bool ready =
        folder.isValid()
        && awaitTask(store.cacheResponse(kAccountsCacheKey, kAccountsPath, listAnswer(accountRecords(1000)))).ok()
        && awaitTask(store.cacheResponse(QStringLiteral("/api/v1/korvane/companies/c1/invoices"),
                                         QStringLiteral("/companies/c1/invoices"), listAnswer(invoiceRecords(200))))
               .ok()
        && queuePendingChanges(store, queued);
    if (!ready) {
        state.SkipWithError("fixture did not build");
        return;
    }

    std::vector<double> cpu;
    for (auto _ : state) {
        // Wall time alone would miss how much work was done in parallel; the process figure also
        // counts threads that run while this one waits in awaitTask.
        const double cpuStart = processCpuMs();
        const auto start = Clock::now();
        const StoreResult<std::optional<ApiResult>> read =
            awaitTask(store.readCachedResponse(kAccountsCacheKey, kAccountsPath));
        const double ms = msSince(start);
        cpu.push_back(processCpuMs() - cpuStart);
        // Two different failures: the read itself went wrong, or it went well and found nothing
        // cached. Both must be ruled out before the value is dereferenced below.
        if (!read.ok() || !read.value) {
            state.SkipWithError("no cached answer");
            return;
        }
        const Json &items = jsonMember(read.value->data(), "items");
        // Every change whose index is a multiple of four is a creation, hence the division rounded
        // up: 50 queued changes give 53 / 4 = 13 new accounts and a list of 1,013. A wrong list
        // ends the run before its time is recorded.
        if (!items.is_array() || items.size() != size_t(1000 + (queued + 3) / 4)) {
            noteProblem("readCachedResponse: the projection did not show every creation");
            state.SkipWithError("wrong projection");
            return;
        }
        addSample(figure, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (!cpu.empty()) {
        std::sort(cpu.begin(), cpu.end());
        // For an even number of reads this is the upper of the two middle values: of 30 sorted
        // figures, the one at index 15. The guard above keeps an empty list from being indexed.
        state.counters["cpu_ms_median"] = cpu[cpu.size() / 2];
    }
}

// A cache at its limit of 1,200 answers (lists of 20 records: about 14 MB), then 1,000-record
// answers written under new keys, so every write also prunes the oldest answer.
void cacheWrite(benchmark::State &state)
{
    QTemporaryDir folder;
    OfflineStore store(test::appDataIn(folder.path()));
    if (!folder.isValid() || !awaitTask(store.initialize()).ok()) {
        state.SkipWithError("store did not open");
        return;
    }
    {
        // Opened after initialize(), which has to create the tables first. One transaction around
        // all the rows costs a single commit instead of one per row, and the block ends this
        // connection's life before the measured writes start.
        test::RawDatabase raw(test::databaseFileIn(folder.path()));
        bool filled = raw.ok() && raw.run(QStringLiteral("BEGIN"));
        std::vector<Json> twenty = accountRecords(20);
        const QString small = QString::fromStdString(listAnswer(twenty).dump());
        for (int i = 0; filled && i < OfflineStore::kCacheLimit; ++i) {
            // The page number makes each key unique, while the remainder spreads the rows over 40
            // paths: row 85 becomes module5 with page=85.
            const QString key = QStringLiteral("/api/v1/korvane/companies/c1/module%1?page=%2").arg(i % 40).arg(i);
            // Each row is dated a day back plus its index in milliseconds, then scaled to
            // microseconds. The ages therefore rise in a known order, and every prepared row is
            // older than the answers written below, so pruning by age takes prepared rows first.
            const QString when = offlineTimestamp((QDateTime::currentMSecsSinceEpoch() - 86'400'000 + i) * 1000);
            raw.query(QStringLiteral("INSERT INTO offline_http_cache (cache_key, request_path, response_json, "
                                     "updated_at) VALUES (?, ?, ?, ?)"),
                      {key, QStringLiteral("/companies/c1/module%1").arg(i % 40), small, when});
            raw.query(QStringLiteral("INSERT INTO offline_http_cache_owner (cache_key, user_key) VALUES (?, '')"),
                      {key});
        }
        filled = filled && raw.run(QStringLiteral("COMMIT"));
        if (!filled) {
            state.SkipWithError("cache fixture did not fill");
            return;
        }
    }

    const ApiResult answer = listAnswer(accountRecords(1000));
    BareAnswerTable bare(folder.filePath(QStringLiteral("bare-answer.db")));
    // Converted once, outside the loop: the bare write receives finished text, while the store is
    // handed the answer object.
    const QByteArray answerText = offlineJsonText(answer.toJson());
    if (!bare.ok()) {
        state.SkipWithError("bare database did not open");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        // Counting up gives a key that neither the store nor the bare table has seen. A repeated
        // key would replace an entry instead of adding one in the cache, and would break the bare
        // table's primary key.
        const QString key = kAccountsCacheKey + QStringLiteral("?page=%1").arg(++index);
        const auto bareStart = Clock::now();
        if (!bare.insertCommit(key.toUtf8(), kAccountsPath.toUtf8(), answerText, offlineNow().toUtf8())) {
            state.SkipWithError("bare answer write failed");
            return;
        }
        addSample("sqlite.bare_answer", msSince(bareStart));
        const auto start = Clock::now();
        const StoreStatus written = awaitTask(store.cacheResponse(key, kAccountsPath, answer));
        const double ms = msSince(start);
        if (!written.ok()) {
            state.SkipWithError("cache write failed");
            return;
        }
        addSample("cache.write", ms);
        state.SetIterationTime(ms / 1000.0);
    }
    // Checked once after the loop, outside the timing. The measured figures stand; a different
    // count is only noted as a problem.
    test::RawDatabase raw(test::databaseFileIn(folder.path()));
    if (raw.scalar(QStringLiteral("SELECT COUNT(*) FROM offline_http_cache")).toInt() != OfflineStore::kCacheLimit)
        noteProblem("cacheResponse: the cache did not stay at its limit");
}

// GETs that the server answers while another program holds the store's write lock: the first
// learns the lock (SQLite's busy wait); the later ones must not wait again.
void getWhileStoreLocked(benchmark::State &state)
{
    QTemporaryDir folder;
    test::TestHttpServer server;
    InMemorySecureStorage storage;
    if (!folder.isValid() || !server.listen()) {
        state.SkipWithError("fixture did not start");
        return;
    }
    // The route must exist before the first request. Its empty list keeps the answer small, so the
    // time shows the waiting and not the handling of records.
    server.on("GET", QStringLiteral("/api/v1/korvane") + kAccountsPath,
              test::envelopeOk(Json{{"items", Json::array()}}));
    // Built on the same folder that the lock holder below derives its database file from; with
    // another one the lock would not touch this controller's store.
    ApiController api(storage, server.baseUrl() + QStringLiteral("/api/v1/korvane"), test::appDataIn(folder.path()));
    if (!awaitTask(api.initializeOfflineSupport()).ok()) {
        state.SkipWithError("store did not open");
        return;
    }
    // Opened once the store made its file and folder: another program in the middle of a long write.
    test::RawDatabase holder(test::databaseFileIn(folder.path()));
    // No COMMIT follows, so the write lock lasts through all iterations. The row for offline_meta
    // is never committed.
    if (!holder.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', '1', 'now');"))) {
        state.SkipWithError("store could not be locked");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        const ApiResult read = awaitTask(api.get(kAccountsPath));
        const double ms = msSince(start);
        if (!read.success()) {
            state.SkipWithError("the read was not answered");
            return;
        }
        // The first read is kept under its own name so that its wait does not blur the later ones:
        // 20 iterations give 1 and 19 samples. Google Benchmark's own average still contains it.
        addSample(first ? "locked.get.first" : "locked.get", ms);
        first = false;
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

// The iteration counts are worked out during this call, so the run mode has to be set before it.
void registerOfflineBenchmarks()
{
    benchmark::RegisterBenchmark("offline/outbox_enqueue_vs_bare_sqlite", outboxEnqueue)
        ->Iterations(iterationsFor(200, 3))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("offline/outbox_enqueue_1000_in_a_row", outboxEnqueueRun)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The function runs anew for each argument, with its own folder, store and queue, so the three
    // sizes do not build on one another.
    benchmark::RegisterBenchmark("offline/read_cached_1000_records", cachedRead)
        ->Arg(50)
        ->Arg(200)
        ->Arg(600)
        ->Iterations(iterationsFor(30, 2))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("offline/get_while_store_locked", getWhileStoreLocked)
        ->Iterations(iterationsFor(20, 3))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("offline/cache_write_1000_records_full_cache", cacheWrite)
        ->Iterations(iterationsFor(60, 2))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
