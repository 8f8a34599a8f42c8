// Creating and updating current accounts, products, warehouses, branches and the company: kept
// on this computer while offline, accepted, refused; the version sent with an update; the
// warehouse status change and the warehouse synchronisation that needs the live server.
#include "panelChangesSupport.h"
#include "support/testEntry.h"

namespace tst_panelcorerecordchanges {

using namespace korvane;
using namespace korvane::test;

namespace {

ObservableList<Json> &listFor(PanelController &panel, const QString &kind)
{
    if (kind == u"account")
        return panel.core().accounts;
    if (kind == u"product")
        return panel.core().products;
    if (kind == u"warehouse")
        return panel.core().warehouses;
    return panel.core().branches;
}

QCoro::Task<bool> createFor(PanelController &panel, const QString &kind, const Json &body)
{
    if (kind == u"account")
        return panel.core().createAccount(body);
    if (kind == u"product")
        return panel.core().createProduct(body);
    if (kind == u"warehouse")
        return panel.core().createWarehouse(body);
    return panel.core().createBranch(body);
}

QCoro::Task<bool> updateFor(PanelController &panel, const QString &kind, const QString &id, const Json &changes)
{
    if (kind == u"account")
        return panel.core().updateAccount(id, changes);
    if (kind == u"product")
        return panel.core().updateProduct(id, changes);
    if (kind == u"warehouse")
        return panel.core().updateWarehouse(id, changes);
    return panel.core().updateBranch(id, changes);
}

QCoro::Task<void> loadFor(PanelController &panel, const QString &kind)
{
    if (kind == u"account")
        return panel.core().loadAccounts();
    if (kind == u"product")
        return panel.core().loadProducts();
    if (kind == u"warehouse")
        return panel.core().loadWarehouses();
    return panel.core().loadBranches();
}

QString segmentFor(const QString &kind) { return kind == u"branch" ? QStringLiteral("branches") : kind + u's'; }

// The request of each list's loader: its snapshot is stored under it.
QueryMap snapshotQueryFor(const QString &kind)
{
    if (kind == u"account")
        return kAccountsQuery;
    if (kind == u"product")
        return kFirstHundred;
    return {};
}

const char *listKeyFor(const QString &kind) { return kind == u"warehouse" ? "warehouses" : "items"; }

const Json kServerRow = Json::parse(R"({"id":"x9","code":"S9","updatedAt":"2026-01-01T00:00:00.000Z"})");

void addKindRows()
{
    QTest::newRow("account") << QStringLiteral("account");
    QTest::newRow("product") << QStringLiteral("product");
    QTest::newRow("warehouse") << QStringLiteral("warehouse");
    QTest::newRow("branch") << QStringLiteral("branch");
}

} // namespace

class TestPanelCoreRecordChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createQueued_data();
    void createQueued();
    void createSucceeded_data();
    void createSucceeded();
    void createRefused_data();
    void createRefused();
    void pendingRecordWithoutLocalIdentifiers();
    void updateSendsServerVersion_data();
    void updateSendsServerVersion();
    void updateQueued_data();
    void updateQueued();
    void updateQueuedForRecordNotInList();
    void updateSucceeded_data();
    void updateSucceeded();
    void updateRefused();
    void secondOfflineEditStillSendsServerVersion();
    void secondOnlineEditSendsAcceptedVersion_data();
    void secondOnlineEditSendsAcceptedVersion();
    void snapshotKeepsChangesDeliveredAfterItsRead();
    void branchWithoutIdentifierIsNotSent_data();
    void branchWithoutIdentifierIsNotSent();
    void warehouseStatusChange();
    void warehouseSyncNeedsTheServer_data();
    void warehouseSyncNeedsTheServer();
    void companyVersion_data();
    void companyVersion();
    void companyQueued();
    void companySucceeded();
    void companySuccessWithoutRecordIsRefused();
};

void TestPanelCoreRecordChanges::createQueued_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("account")
        << "account"
        << QByteArray(
               R"({"accountCode":"120.01","accountName":"Yıldız Ltd.","accountType":"CUSTOMER","email":"a@b.tr"})")
        << QByteArray(R"({"companyId":"c1"})") << "Cari Yerelde Oluşturuldu"
        << "Cari kartı bu bilgisayarda saklandı. İnternet bağlantısı geldiğinde Korvane veritabanına otomatik "
           "aktarılacak.";
    QTest::newRow("product")
        << "product"
        << QByteArray(R"({"productCode":"P1","productName":"Vida","productType":"GOODS","unitCode":"C62",)"
                      R"("unitName":"Adet","salesPrice":12.5,"salesCurrencyCode":"TRY","salesVatRate":20,)"
                      R"("salesVatStatus":"EXCLUDED"})")
        << QByteArray(R"({"companyId":"c1","totalStockQuantity":0,"stockByWarehouse":[]})")
        << "Ürün Yerelde Oluşturuldu"
        << "Ürün kartı bu bilgisayarda saklandı ve internet geldiğinde otomatik senkronize edilecek.";
    QTest::newRow("warehouse") << "warehouse"
                               << QByteArray(R"({"code":"D2","name":"Yan Depo","isDefault":false,"countryCode":"TR"})")
                               << QByteArray(R"({"companyId":"c1","stockedProductCount":0})")
                               << "Depo Yerelde Oluşturuldu"
                               << "Depo kartı bu bilgisayarda saklandı ve bağlantı geldiğinde otomatik senkronize "
                                  "edilecek.";
    QTest::newRow("branch") << "branch"
                            << QByteArray(R"({"code":"S2","name":"Ankara","isHeadOffice":false,"status":"ACTIVE"})")
                            << QByteArray(R"({"companyId":"c1"})") << "Şube Yerelde Oluşturuldu"
                            << "Şube bu bilgisayarda saklandı ve bağlantı geldiğinde merkezi veritabanına "
                               "aktarılacak.";
}

void TestPanelCoreRecordChanges::createQueued()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, extra);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ChangesFixture f;
    QVERIFY(f.listening);
    ObservableList<Json> &list = listFor(*f.panel, kind);
    list.assign({kServerRow});
    f.goOffline();

    const Json sent = Json::parse(body.toStdString());
    QVERIFY(awaitTask(createFor(*f.panel, kind, sent)));

    // The local row comes first and bears the identifier the synchronisation later maps.
    QCOMPARE(list.size(), std::size_t(2));
    const Json local = list.get().front();
    const QString mutationId = textAt(local, "_offlineMutationId");
    QVERIFY(!mutationId.isEmpty());
    Json expected = Json::object();
    expected["id"] = "offline:" + mutationId.toStdString();
    for (const auto &[key, value] : sent.items())
        expected[key] = value;
    const Json extraKeys = Json::parse(extra.toStdString());
    for (const auto &[key, value] : extraKeys.items())
        expected[key] = value;
    expected["_offlinePending"] = true;
    expected["_offlineMutationId"] = mutationId.toStdString();
    expected["createdAt"] = kNowText;
    expected["updatedAt"] = kNowText;
    QCOMPARE_JSON(local, expected);
    QCOMPARE_JSON(list.get().back(), kServerRow);

    // The body goes into the outbox unchanged.
    const std::vector<Json> outbox = f.outboxBodies();
    QCOMPARE(outbox.size(), std::size_t(1));
    QCOMPARE_JSON(outbox.front(), sent);

    const std::optional<Json> snapshot =
        f.snapshotData(QStringLiteral("/companies/c1/") + segmentFor(kind), snapshotQueryFor(kind));
    QVERIFY(snapshot);
    const Json &rows = jsonMember(*snapshot, listKeyFor(kind));
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE_JSON(rows[0], expected);

    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, text}}));
    QCOMPARE(f.core().lastOperationTitle.get(), title);
    QCOMPARE(f.probe->dashboardForCompany, QStringList()); // nothing is reloaded
}

void TestPanelCoreRecordChanges::createSucceeded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("reloads");
    QTest::addColumn<int>("dashboardReloads");
    QTest::newRow("account")
        << "account"
        << "Cari Oluşturuldu"
        << QStringList{"GET /companies/c1/accounts?limit=100&offset=0&sortBy=accountName&sortDir=asc"} << 1;
    QTest::newRow("product") << "product"
                             << "Ürün Oluşturuldu" << QStringList{"GET /companies/c1/products?limit=100&offset=0"} << 1;
    QTest::newRow("warehouse") << "warehouse"
                               << "Depo Oluşturuldu" << QStringList{"GET /companies/c1/warehouses"} << 0;
    QTest::newRow("branch") << "branch"
                            << "Şube Oluşturuldu" << QStringList{"GET /companies/c1/branches", "GET /companies/c1"}
                            << 0;
}

void TestPanelCoreRecordChanges::createSucceeded()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, reloads);
    QFETCH(int, dashboardReloads);
    ChangesFixture f;
    QVERIFY(f.listening);
    const QString path = QStringLiteral("/companies/c1/") + segmentFor(kind);
    f.server.on("POST", apiRoute(path), envelopeOk(Json{{"id", "n1"}}, QStringLiteral("Sunucu kaydetti."), 201));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json{{"id", "c1"}}));
    listFor(*f.panel, kind).assign({kServerRow});

    const Json sent = Json::parse(R"({"code":"N1","name":"Yeni"})");
    QVERIFY(awaitTask(createFor(*f.panel, kind, sent)));

    const RecordedRequest post = f.server.requestsTo("POST", apiRoute(path)).value(0);
    QCOMPARE_JSON(post.json(), sent);
    QVERIFY(!post.header("Idempotency-Key").isEmpty());
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, QStringLiteral("Sunucu kaydetti.")}}));
    // Started together: they may arrive in any order.
    reloads.sort();
    QVERIFY(waitUntil([&] {
        QStringList lines = f.requestLines().mid(1);
        lines.sort();
        return lines == reloads;
    }));
    QCOMPARE(f.probe->dashboardForCompany.size(), dashboardReloads);
    // The reloaded (empty) list replaces the old rows: nothing was added locally.
    QVERIFY(waitUntil([&] { return listFor(*f.panel, kind).empty(); }));
}

void TestPanelCoreRecordChanges::createRefused_data()
{
    QTest::addColumn<QString>("kind");
    addKindRows();
}

void TestPanelCoreRecordChanges::createRefused()
{
    QFETCH(QString, kind);
    ChangesFixture f;
    QVERIFY(f.listening);
    const QString path = QStringLiteral("/companies/c1/") + segmentFor(kind);
    f.server.on("POST", apiRoute(path),
                envelopeFail(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Kod dolu.")));
    listFor(*f.panel, kind).assign({kServerRow});

    QVERIFY(!awaitTask(createFor(*f.panel, kind, Json{{"code", "N1"}})));

    QCOMPARE_JSON(Json(listFor(*f.panel, kind).get()), Json::array({kServerRow}));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Bilgileri Kontrol Edin"));
    QCOMPARE(f.core().lastOperationTitle.get(), QString());
    QCOMPARE(f.requestLines(), QStringList{QStringLiteral("POST ") + path});
    QVERIFY(!f.storedAnswer(path, snapshotQueryFor(kind)));
}

void TestPanelCoreRecordChanges::pendingRecordWithoutLocalIdentifiers()
{
    FixedClock clock(kNow.addMSecs(1));
    Clock::setInstance(&clock);
    Json answer = Json::object();
    answer["code"] = "OFFLINE_QUEUED";
    answer["data"] = Json::array(); // not a map: neither identifier can be read from it
    const Json body = Json::parse(R"({"id":"from-body","name":"A"})");

    const Json record = WorkspaceCore::_pendingLocalRecord(body, ApiResult(answer), Json{{"name", "extra wins"}});
    const QString localId = WorkspaceCore::_offlineLocalId(ApiResult(answer));
    Clock::setInstance(nullptr);

    // The body's own `id` replaces the local one where it stands; later steps win.
    QCOMPARE_JSON(record, Json::parse(R"({"id":"from-body","name":"extra wins","_offlinePending":true,)"
                                      R"("_offlineMutationId":null,"createdAt":"2026-03-04T10:00:00.001000Z",)"
                                      R"("updatedAt":"2026-03-04T10:00:00.001000Z"})"));
    QCOMPARE(localId, QStringLiteral("offline:") + QString::number(kNow.addMSecs(1).toMSecsSinceEpoch() * 1000));
    QVERIFY(WorkspaceCore::_isOfflineQueued(ApiResult(answer)));
    QVERIFY(!WorkspaceCore::_isOfflineQueued(ApiResult(Json{{"success", true}, {"code", nullptr}})));
}

void TestPanelCoreRecordChanges::updateSendsServerVersion_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("path");

    const QByteArray name = R"({"accountName":"Yeni Ad"})";
    QTest::newRow("version trimmed") << QByteArray(R"([{"id":"a1","updatedAt":"  2026-01-01T00:00:00Z \t"}])") << "a1"
                                     << name
                                     << QByteArray(
                                            R"({"accountName":"Yeni Ad","expectedUpdatedAt":"2026-01-01T00:00:00Z"})")
                                     << "/companies/c1/accounts/a1";
    QTest::newRow("empty version") << QByteArray(R"([{"id":"a1","updatedAt":"  "}])") << "a1" << name << name
                                   << "/companies/c1/accounts/a1";
    QTest::newRow("no version") << QByteArray(R"([{"id":"a1"}])") << "a1" << name << name
                                << "/companies/c1/accounts/a1";
    QTest::newRow("not in the list") << QByteArray(R"([{"id":"a2","updatedAt":"t2"}])") << "a1" << name << name
                                     << "/companies/c1/accounts/a1";
    QTest::newRow("made on this computer") << QByteArray(R"([{"id":"offline:m1","updatedAt":"2026-03-04T09:00:00Z"}])")
                                           << "offline:m1" << name << name << "/companies/c1/accounts/offline:m1";
    QTest::newRow("numeric identifier") << QByteArray(R"([{"id":7,"updatedAt":"t7"}])") << "7" << name
                                        << QByteArray(R"({"accountName":"Yeni Ad","expectedUpdatedAt":"t7"})")
                                        << "/companies/c1/accounts/7";
    QTest::newRow("first match decides") << QByteArray(R"([{"id":"a1","updatedAt":"t1"},{"id":"a1","updatedAt":"t2"}])")
                                         << "a1" << name
                                         << QByteArray(R"({"accountName":"Yeni Ad","expectedUpdatedAt":"t1"})")
                                         << "/companies/c1/accounts/a1";
    // A record changed offline carries this computer's time in `updatedAt`; the server's
    // version beside it is what the server must compare with.
    QTest::newRow("server version beside a local change")
        << QByteArray(R"([{"id":"a1","updatedAt":"2026-03-04T09:00:00.000000Z","_serverUpdatedAt":" t1 ",)"
                      R"("_offlinePending":true}])")
        << "a1" << name << QByteArray(R"({"accountName":"Yeni Ad","expectedUpdatedAt":"t1"})")
        << "/companies/c1/accounts/a1";
    QTest::newRow("local change of a record without server version")
        << QByteArray(R"([{"id":"a1","updatedAt":"2026-03-04T09:00:00.000000Z","_serverUpdatedAt":null}])") << "a1"
        << name << name << "/companies/c1/accounts/a1";
    QTest::newRow("caller's version replaced in place")
        << QByteArray(R"([{"id":"a1","updatedAt":"t1"}])") << "a1"
        << QByteArray(R"({"expectedUpdatedAt":"old","accountName":"Yeni Ad"})")
        << QByteArray(R"({"expectedUpdatedAt":"t1","accountName":"Yeni Ad"})") << "/companies/c1/accounts/a1";
    QTest::newRow("identifier stays one segment")
        << QByteArray(R"([{"id":"a/1?x","updatedAt":"t1"}])") << "a/1?x" << name
        << QByteArray(R"({"accountName":"Yeni Ad","expectedUpdatedAt":"t1"})") << "/companies/c1/accounts/a%2F1%3Fx";
}

void TestPanelCoreRecordChanges::updateSendsServerVersion()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, id);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, sent);
    QFETCH(QString, path);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/*")), envelopeOk(Json{{"id", "a1"}}));
    f.core().accounts.assign(Json::parse(rows.toStdString()).get<std::vector<Json>>());
    // A record only this computer knows: its creation waits in the outbox (only identifiers the
    // program made there are local ones).
    const bool madeHere = id.startsWith(QLatin1String("offline:"));
    if (madeHere)
        QVERIFY(awaitTask(f.api->offlineStore().enqueueMutation(Json{{"name", "Yeni"}}, "m1", "POST", "m1",
                                                                QStringLiteral("/companies/c1/accounts"), {}))
                    .ok());

    QVERIFY(awaitTask(f.core().updateAccount(id, Json::parse(changes.toStdString()))));

    const QList<RecordedRequest> patches = f.server.requestsTo("PATCH", apiRoute(QStringLiteral("/**")));
    // The change waits in the outbox behind that creation.
    if (madeHere) {
        QCOMPARE(patches.size(), 0);
        QCOMPARE(f.outboxBodies().size(), size_t(2));
        QCOMPARE_JSON(f.outboxBodies().back(), Json::parse(sent.toStdString()));
        return;
    }
    QCOMPARE(patches.size(), 1);
    QCOMPARE(QString::fromLatin1(patches.front().rawPath), apiRoute(path));
    QCOMPARE_JSON(patches.front().json(), Json::parse(sent.toStdString()));
}

void TestPanelCoreRecordChanges::updateQueued_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("account") << "account"
                             << "Cari Yerelde Güncellendi"
                             << "Değişiklik bu bilgisayarda saklandı. Bağlantı geldiğinde merkezi Korvane "
                                "veritabanıyla birleştirilecek.";
    QTest::newRow("product") << "product"
                             << "Ürün Yerelde Güncellendi"
                             << "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde güvenli şekilde "
                                "senkronize edilecek.";
    QTest::newRow("warehouse") << "warehouse"
                               << "Depo Yerelde Güncellendi"
                               << "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde senkronize edilecek.";
    QTest::newRow("branch") << "branch"
                            << "Şube Yerelde Güncellendi"
                            << "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde senkronize edilecek.";
}

void TestPanelCoreRecordChanges::updateQueued()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ChangesFixture f;
    QVERIFY(f.listening);
    ObservableList<Json> &list = listFor(*f.panel, kind);
    const Json other = Json::parse(R"({"id":"x2","name":"Diğer","updatedAt":"2026-02-02T00:00:00.000Z"})");
    list.assign({Json::parse(R"({"id":"x1","name":"Eski","updatedAt":"2026-01-01T00:00:00.000Z",)"
                             R"("_offlineMutationId":"m-earlier"})"),
                 other});
    f.goOffline();

    QVERIFY(awaitTask(updateFor(*f.panel, kind, QStringLiteral("x1"), Json{{"name", "Yeni"}, {"city", "Bolu"}})));

    // The caller's changes, the markers and this computer's time; the server's version beside
    // it and the mutation of an earlier change as they were.
    const Json merged = Json::parse(R"({"id":"x1","name":"Yeni","updatedAt":"2026-03-04T10:00:00.000000Z",)"
                                    R"("_offlineMutationId":"m-earlier","_serverUpdatedAt":"2026-01-01T00:00:00.000Z",)"
                                    R"("city":"Bolu","_offlinePending":true})");
    QCOMPARE(list.size(), std::size_t(2));
    QCOMPARE_JSON(list.get()[0], merged);
    QCOMPARE_JSON(list.get()[1], other);

    const std::vector<Json> outbox = f.outboxBodies();
    QCOMPARE(outbox.size(), std::size_t(1));
    QCOMPARE_JSON(outbox.front(),
                  Json::parse(R"({"name":"Yeni","city":"Bolu","expectedUpdatedAt":"2026-01-01T00:00:00.000Z"})"));

    const std::optional<Json> snapshot =
        f.snapshotData(QStringLiteral("/companies/c1/") + segmentFor(kind), snapshotQueryFor(kind));
    QVERIFY(snapshot);
    QCOMPARE_JSON(jsonMember(*snapshot, listKeyFor(kind))[0], merged);
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, text}}));
}

void TestPanelCoreRecordChanges::updateQueuedForRecordNotInList()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.core().accounts.assign({kServerRow});
    f.goOffline();

    QVERIFY(awaitTask(f.core().updateAccount(QStringLiteral("a-unknown"), Json{{"accountName", "X"}})));

    QCOMPARE_JSON(Json(f.core().accounts.get()), Json::array({kServerRow}));
    const std::optional<Json> snapshot = f.snapshotData(QStringLiteral("/companies/c1/accounts"), kAccountsQuery);
    QVERIFY(snapshot);
    QCOMPARE_JSON(jsonMember(*snapshot, "items"), Json::array({kServerRow}));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().title, QStringLiteral("Cari Yerelde Güncellendi"));
}

void TestPanelCoreRecordChanges::updateSucceeded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("reloads");
    QTest::addColumn<int>("dashboardReloads");
    QTest::newRow("account")
        << "account"
        << "Cari Güncellendi"
        << QStringList{"GET /companies/c1/accounts?limit=100&offset=0&sortBy=accountName&sortDir=asc"} << 0;
    QTest::newRow("product") << "product"
                             << "Ürün Güncellendi" << QStringList{"GET /companies/c1/products?limit=100&offset=0"} << 1;
    QTest::newRow("warehouse") << "warehouse"
                               << "Depo Güncellendi" << QStringList{"GET /companies/c1/warehouses"} << 0;
    QTest::newRow("branch") << "branch"
                            << "Şube Güncellendi" << QStringList{"GET /companies/c1/branches", "GET /companies/c1"}
                            << 0;
}

void TestPanelCoreRecordChanges::updateSucceeded()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, reloads);
    QFETCH(int, dashboardReloads);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/**")),
                envelopeOk(Json{{"id", "x9"}}, QStringLiteral("Güncellendi.")));
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json{{"id", "c1"}}));
    listFor(*f.panel, kind).assign({kServerRow});

    QVERIFY(awaitTask(updateFor(*f.panel, kind, QStringLiteral("x9"), Json{{"name", "Yeni"}})));

    QCOMPARE(f.requestLines().value(0),
             QStringLiteral("PATCH /companies/c1/") + segmentFor(kind) + QStringLiteral("/x9"));
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, title, QStringLiteral("Güncellendi.")}}));
    // Started together: they may arrive in any order.
    reloads.sort();
    QVERIFY(waitUntil([&] {
        QStringList lines = f.requestLines().mid(1);
        lines.sort();
        return lines == reloads;
    }));
    QCOMPARE(f.probe->dashboardForCompany.size(), dashboardReloads);
}

void TestPanelCoreRecordChanges::updateRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/**")),
                envelopeFail(409, QStringLiteral("RECORD_VERSION_CONFLICT"), QStringLiteral("Kayıt değişmiş.")));
    const Json row = Json::parse(R"({"id":"a1","accountName":"Eski","updatedAt":"t1"})");
    f.core().accounts.assign({row});

    QVERIFY(!awaitTask(f.core().updateAccount(QStringLiteral("a1"), Json{{"accountName", "Yeni"}})));

    QCOMPARE_JSON(Json(f.core().accounts.get()), Json::array({row}));
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    // The refusal does not hold the account as it is now: it is read, to tell whether the edit
    // may go once more on the new version (it may not: no account came back).
    QCOMPARE(f.requestLines(), (QStringList{"PATCH /companies/c1/accounts/a1", "GET /companies/c1/accounts/a1"}));
}

// The first offline edit overwrites `updatedAt` with this computer's time. The second edit must
// still be checked against the version the server gave, also after the list was read back
// from the offline cache in between.
void TestPanelCoreRecordChanges::secondOfflineEditStillSendsServerVersion()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    const Json server = Json::parse(R"({"id":"a1","accountName":"Yıldız","updatedAt":"2026-01-01T08:00:00.000Z"})");
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeOk(Json{{"items", Json::array({server})}}));
    awaitTask(f.core().loadAccounts());
    QCOMPARE_JSON(Json(f.core().accounts.get()), Json::array({server}));
    f.goOffline();

    QVERIFY(awaitTask(f.core().updateAccount(QStringLiteral("a1"), Json{{"telephone", "0312 555 00 00"}})));
    // The load above stored a snapshot too: wait for the one that holds the local change.
    QVERIFY(f.snapshotData(QStringLiteral("/companies/c1/accounts"), kAccountsQuery, [](const Json &data) {
        const Json &items = jsonMember(data, "items");
        return items.is_array() && !items.empty() && jsonMember(items[0], "_serverUpdatedAt").is_string();
    }));
    f.clock.advanceMs(60'000);
    awaitTask(f.core().loadAccounts()); // answered by the snapshot, the pending edit laid over it
    QCOMPARE(f.core().accounts.size(), std::size_t(1));
    QCOMPARE(textAt(f.core().accounts.get().front(), "telephone"), QStringLiteral("0312 555 00 00"));
    QVERIFY(awaitTask(f.core().updateAccount(QStringLiteral("a1"), Json{{"email", "info@yildiz.com.tr"}})));

    const std::vector<Json> outbox = f.outboxBodies();
    QCOMPARE(outbox.size(), std::size_t(2));
    QCOMPARE_JSON(outbox[0],
                  Json::parse(R"({"telephone":"0312 555 00 00","expectedUpdatedAt":"2026-01-01T08:00:00.000Z"})"));
    QCOMPARE_JSON(outbox[1],
                  Json::parse(R"({"email":"info@yildiz.com.tr","expectedUpdatedAt":"2026-01-01T08:00:00.000Z"})"));
    const Json &row = f.core().accounts.get().front();
    QCOMPARE(textAt(row, "updatedAt"), QStringLiteral("2026-03-04T10:01:00.000000Z"));
    QCOMPARE(textAt(row, "_serverUpdatedAt"), QStringLiteral("2026-01-01T08:00:00.000Z"));
}

void TestPanelCoreRecordChanges::secondOnlineEditSendsAcceptedVersion_data()
{
    QTest::addColumn<QString>("kind");
    addKindRows();
}

// An accepted edit brings the server's new version back. The next edit is checked against it,
// also when the reload after the first edit does not get through and is answered from the cache.
void TestPanelCoreRecordChanges::secondOnlineEditSendsAcceptedVersion()
{
    QFETCH(QString, kind);
    ChangesFixture f;
    QVERIFY(f.listening);
    const QString listPath = QStringLiteral("/companies/c1/") + segmentFor(kind);
    Json listData = Json::object();
    listData[listKeyFor(kind)] = Json::array({kServerRow});
    f.server.on("GET", apiRoute(listPath), envelopeOk(listData));
    ScriptedAnswer dropped;
    dropped.dropBeforeAnswer = true;
    f.server.on("GET", apiRoute(listPath), dropped); // every later read of the list
    Json accepted = kServerRow;
    accepted["code"] = "S10";
    accepted["updatedAt"] = "2026-03-04T10:00:01.000Z";
    f.server.on("PATCH", apiRoute(listPath + QStringLiteral("/x9")), envelopeOk(accepted));
    awaitTask(loadFor(*f.panel, kind));
    QCOMPARE(listFor(*f.panel, kind).size(), std::size_t(1));

    QVERIFY(awaitTask(updateFor(*f.panel, kind, QStringLiteral("x9"), Json{{"code", "S10"}})));
    QCOMPARE(textAt(listFor(*f.panel, kind).get().front(), "updatedAt"), QStringLiteral("2026-03-04T10:00:01.000Z"));
    awaitTask(loadFor(*f.panel, kind)); // not answered: read from the cache
    QCOMPARE(listFor(*f.panel, kind).size(), std::size_t(1));
    QCOMPARE(textAt(listFor(*f.panel, kind).get().front(), "code"), QStringLiteral("S10"));
    QVERIFY(awaitTask(updateFor(*f.panel, kind, QStringLiteral("x9"), Json{{"name", "Yeni"}})));

    const std::vector<Json> sent = f.outboxBodies();
    QCOMPARE(sent.size(), std::size_t(2));
    QCOMPARE(textAt(sent[0], "expectedUpdatedAt"), QStringLiteral("2026-01-01T00:00:00.000Z"));
    QCOMPARE(textAt(sent[1], "expectedUpdatedAt"), QStringLiteral("2026-03-04T10:00:01.000Z"));
}

// A list read before a change was delivered, and stored later as a snapshot (here when an
// account is created offline), never held that change: read back from the cache it must still
// show it.
void TestPanelCoreRecordChanges::snapshotKeepsChangesDeliveredAfterItsRead()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    const Json server =
        Json::parse(R"({"id":"a1","accountName":"Yıldız","city":"","updatedAt":"2026-01-01T08:00:00.000Z"})");
    Json edited = server;
    edited["city"] = "İzmir";
    edited["updatedAt"] = "2026-03-04T10:00:02.000Z";
    f.server.on("GET", apiRoute(QStringLiteral("/companies/c1/accounts")),
                envelopeOk(Json{{"items", Json::array({server})}}));
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1/accounts/a1")), envelopeOk(edited));
    awaitTask(f.core().loadAccounts());
    f.goOffline();
    QVERIFY(awaitTask(f.core().updateAccount(QStringLiteral("a1"), Json{{"city", "İzmir"}})));

    // Back online: the server answers before the edit reaches it, then the edit is delivered.
    QVERIFY(f.server.resumeListening());
    f.api->isOffline.set(false);
    f.clock.advanceMs(1000);
    awaitTask(f.core().loadAccounts());
    QCOMPARE(textAt(f.core().accounts.get().front(), "city"), QString());
    f.clock.advanceMs(1000);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0; })); // a pass started on its own may run

    f.goOffline();
    f.clock.advanceMs(1000);
    QVERIFY(awaitTask(f.core().createAccount(Json{{"accountCode", "120.01"}, {"accountName", "Yeni"}})));
    QVERIFY(f.snapshotData(QStringLiteral("/companies/c1/accounts"), kAccountsQuery,
                           [](const Json &data) { return jsonMember(data, "items").size() == 2; }));
    f.clock.advanceMs(1000);
    awaitTask(f.core().loadAccounts()); // from the cache
    QCOMPARE(f.core().accounts.size(), std::size_t(2));
    const std::optional<Json> row = WorkspaceCore::_findLocalEntity(f.core().accounts, QStringLiteral("a1"));
    QVERIFY(row);
    QCOMPARE(textAt(*row, "city"), QStringLiteral("İzmir"));
}

void TestPanelCoreRecordChanges::branchWithoutIdentifierIsNotSent_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << "";
    QTest::newRow("dash") << "-";
    QTest::newRow("blank") << "  ";
}

void TestPanelCoreRecordChanges::branchWithoutIdentifierIsNotSent()
{
    QFETCH(QString, id);
    ChangesFixture f;
    QVERIFY(f.listening);

    QVERIFY(!awaitTask(f.core().updateBranch(id, Json{{"name", "X"}})));

    QCOMPARE(f.requestLines(), QStringList());
    // Not without a word: the form that sent it stays open, and says why.
    QCOMPARE(f.notifier.notices,
             (QList<Notice>{
                 {NoticeType::Warning, QStringLiteral("Şube Güncellenemedi"),
                  QStringLiteral("Bu şubenin kimliği bulunamadı. Şube listesini yenileyip tekrar deneyin.")}}));
    QVERIFY(f.outboxBodies().empty());
}

void TestPanelCoreRecordChanges::warehouseStatusChange()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.core().warehouses.assign({Json::parse(R"({"id":"w1","code":"D1","status":"ACTIVE","updatedAt":"t-w1"})")});
    f.goOffline();

    QVERIFY(awaitTask(f.core().changeWarehouseStatus(QStringLiteral("w1"), QStringLiteral("PASSIVE"))));

    QCOMPARE_JSON(f.firstOutboxBody(), Json::parse(R"({"status":"PASSIVE","expectedUpdatedAt":"t-w1"})"));
    QCOMPARE(textAt(f.core().warehouses.get().front(), "status"), QStringLiteral("PASSIVE"));
    QCOMPARE(f.notifier.notices.value(0).title, QStringLiteral("Depo Yerelde Güncellendi"));
    const std::optional<Json> snapshot = f.snapshotData(QStringLiteral("/companies/c1/warehouses"));
    QVERIFY(snapshot);
    QCOMPARE(textAt(jsonMember(*snapshot, "warehouses")[0], "status"), QStringLiteral("PASSIVE"));
}

void TestPanelCoreRecordChanges::warehouseSyncNeedsTheServer_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    QTest::newRow("answered") << "online" << int(NoticeType::Success) << "MYS AltYapı Sağlayıcı Senkronizasyonu"
                              << "Depo MYS AltYapı Sağlayıcı ile eşlendi." << 1;
    // Already known to be offline: refused before anything is sent.
    QTest::newRow("known offline") << "offline" << int(NoticeType::Error) << "İnternet Bağlantısı Gerekli"
                                   << "Bu işlem canlı dış servis, ödeme, güvenlik veya sunucu altyapısı gerektirdiği "
                                      "için çevrimdışı yapılamaz. İnternet bağlantısı geldiğinde tekrar deneyin."
                                   << 0;
    // The connection is lost on the way: refused as well, never kept for later.
    QTest::newRow("connection lost") << "lost" << int(NoticeType::Error) << "İnternet Bağlantısı Gerekli"
                                     << "Bu işlem canlı dış servis, ödeme, güvenlik veya sunucu altyapısı "
                                        "gerektirdiği için çevrimdışı yapılamaz. İnternet bağlantısı geldiğinde "
                                        "tekrar deneyin."
                                     << 0;
}

void TestPanelCoreRecordChanges::warehouseSyncNeedsTheServer()
{
    QFETCH(QString, state);
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, requests);
    ChangesFixture f;
    QVERIFY(f.listening);
    const QString path = QStringLiteral("/companies/c1/warehouses/w1/sync/mysoft");
    f.server.on("POST", apiRoute(path), envelopeOk(Json::object(), QStringLiteral("Depo mysoft ile eşlendi.")));
    if (state == u"offline") {
        f.goOffline();
        QVERIFY(awaitTask(f.core().updateWarehouse(QStringLiteral("w1"), Json{{"name", "X"}}))); // learns it is offline
        QVERIFY(f.api->isOffline.get());
        f.notifier.notices.clear();
        f.server.resumeListening();
    } else if (state == u"lost") {
        f.goOffline();
    }
    const int outboxBefore = int(f.outboxBodies().size());

    awaitTask(f.core().syncWarehouse(QStringLiteral("w1")));

    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(int(f.notifier.notices.front().type), type);
    QCOMPARE(f.notifier.notices.front().title, title);
    QCOMPARE(f.notifier.notices.front().message, message);
    QCOMPARE(int(f.outboxBodies().size()), outboxBefore);
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", apiRoute(path));
    QCOMPARE(sent.size(), requests);
    if (requests > 0) {
        QCOMPARE_JSON(sent.front().json(), Json::parse(R"({"force":false})"));
        QVERIFY(!sent.front().header("Idempotency-Key").isEmpty());
    }
    QCOMPARE(f.probe->dashboardForCompany, QStringList()); // nothing reloads
}

void TestPanelCoreRecordChanges::companyVersion_data()
{
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("sent");
    const QByteArray changes = R"({"shortName":"Yeni"})";
    QTest::newRow("from the company record")
        << QByteArray(R"({"id":"c1","updatedAt":"t-detail"})") << QByteArray(R"({"id":"c1","updatedAt":"t-entry"})")
        << QByteArray(R"({"shortName":"Yeni","expectedUpdatedAt":"t-detail"})");
    QTest::newRow("from the session's company")
        << QByteArray("{}") << QByteArray(R"({"id":"c1","updatedAt":"t-entry"})")
        << QByteArray(R"({"shortName":"Yeni","expectedUpdatedAt":"t-entry"})");
    QTest::newRow("null version falls through")
        << QByteArray(R"({"updatedAt":null})") << QByteArray(R"({"id":"c1","updatedAt":"t-entry"})")
        << QByteArray(R"({"shortName":"Yeni","expectedUpdatedAt":"t-entry"})");
    QTest::newRow("no version anywhere") << QByteArray("{}") << QByteArray(R"({"id":"c1"})") << changes;
    QTest::newRow("server version beside a local change")
        << QByteArray(R"({"updatedAt":"2026-03-04T09:00:00.000000Z","_serverUpdatedAt":"t-server"})")
        << QByteArray(R"({"id":"c1","updatedAt":"t-entry"})")
        << QByteArray(R"({"shortName":"Yeni","expectedUpdatedAt":"t-server"})");
}

void TestPanelCoreRecordChanges::companyVersion()
{
    QFETCH(QByteArray, detail);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, sent);
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json{{"id", "c1"}}));
    f.core().companyDetail.set(Json::parse(detail.toStdString()));
    f.core().currentCompany.set(Json::parse(entry.toStdString()));

    QVERIFY(awaitTask(f.core().updateCompany(Json{{"shortName", "Yeni"}})));

    QCOMPARE_JSON(f.server.requestsTo("PATCH", apiRoute(QStringLiteral("/companies/c1"))).value(0).json(),
                  Json::parse(sent.toStdString()));
}

void TestPanelCoreRecordChanges::companyQueued()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.core().companies.assign({Json{{"id", "c1"}, {"shortName", "Eski"}}, Json{{"id", "c2"}}});
    f.core().currentCompany.set(Json{{"id", "c1"}, {"shortName", "Eski"}});
    f.core().companyDetail.set(Json::parse(R"({"id":"c1","shortName":"Eski","updatedAt":"t-server"})"));
    f.goOffline();

    QVERIFY(awaitTask(f.core().updateCompany(Json{{"shortName", "Yeni"}})));
    QVERIFY(awaitTask(f.core().updateCompany(Json{{"phone", "0312"}})));

    const Json detail = Json::parse(R"({"id":"c1","shortName":"Yeni","updatedAt":"2026-03-04T10:00:00.000000Z",)"
                                    R"("_serverUpdatedAt":"t-server","_offlinePending":true,"phone":"0312"})");
    QCOMPARE_JSON(f.core().companyDetail.get(), detail);
    QCOMPARE(f.core().currentCompanyName(), QStringLiteral("Yeni"));
    QCOMPARE(textAt(f.core().companies.get().front(), "shortName"), QStringLiteral("Yeni"));
    QCOMPARE_JSON(f.core().companies.get().back(), (Json{{"id", "c2"}}));
    // Both edits are checked against the version the server gave.
    const std::vector<Json> outbox = f.outboxBodies();
    QCOMPARE(outbox.size(), std::size_t(2));
    QCOMPARE(textAt(outbox[0], "expectedUpdatedAt"), QStringLiteral("t-server"));
    QCOMPARE(textAt(outbox[1], "expectedUpdatedAt"), QStringLiteral("t-server"));
    QVERIFY(waitUntil([&] {
        const std::optional<Json> snapshot = f.snapshotData(QStringLiteral("/companies/c1"));
        return snapshot && textAt(*snapshot, "phone") == u"0312";
    }));
    QCOMPARE(f.notifier.notices.value(0),
             (Notice{NoticeType::Success, QStringLiteral("Firma Yerelde Güncellendi"),
                     QStringLiteral("Değişiklik bu Windows bilgisayarında saklandı. İnternet geldiğinde Korvane ile "
                                    "otomatik senkronize edilecek.")}));
}

void TestPanelCoreRecordChanges::companySucceeded()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    const Json record = Json::parse(R"({"id":"c1","shortName":"Yeni","updatedAt":"t2"})");
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(record));
    f.core().companyDetail.set(Json::parse(R"({"id":"c1","shortName":"Eski","updatedAt":"t1"})"));

    QVERIFY(awaitTask(f.core().updateCompany(Json{{"shortName", "Yeni"}})));

    QCOMPARE_JSON(f.core().companyDetail.get(), record);
    QCOMPARE(f.core().currentCompanyName(), QStringLiteral("Yeni"));
    // The REST client gives a success without a message its general text.
    QCOMPARE(f.notifier.notices, QList<Notice>({{NoticeType::Success, QStringLiteral("Firma Bilgileri Güncellendi"),
                                                 QStringLiteral("İşlem başarılı.")}}));
    QCOMPARE(f.probe->dashboardForCompany, QStringList{"c1"});
    QCOMPARE(WorkspaceCore::_successText(ApiResult(Json{{"message", nullptr}}), QStringLiteral("Varsayılan")),
             QStringLiteral("Varsayılan"));
    QCOMPARE(WorkspaceCore::_successText(ApiResult(Json::object()), QStringLiteral("Varsayılan")),
             QStringLiteral("Varsayılan"));
}

void TestPanelCoreRecordChanges::companySuccessWithoutRecordIsRefused()
{
    ChangesFixture f;
    QVERIFY(f.listening);
    f.server.on("PATCH", apiRoute(QStringLiteral("/companies/c1")), envelopeOk(Json::array()));
    const Json detail = Json::parse(R"({"id":"c1","shortName":"Eski"})");
    f.core().companyDetail.set(detail);

    QVERIFY(!awaitTask(f.core().updateCompany(Json{{"shortName", "Yeni"}})));

    QCOMPARE_JSON(f.core().companyDetail.get(), detail);
    QCOMPARE(f.notifier.notices.size(), 1);
    QCOMPARE(f.notifier.notices.front().type, NoticeType::Error);
    QCOMPARE(f.probe->dashboardForCompany, QStringList());
}

KORVANE_TEST_GUILESS_MAIN(TestPanelCoreRecordChanges)

} // namespace tst_panelcorerecordchanges
#include "tst_panelcorerecordchanges.moc"
