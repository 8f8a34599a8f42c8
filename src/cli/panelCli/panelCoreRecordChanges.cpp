// Changes of the selected company's core records (current accounts, products, warehouses,
// branches, the company itself) with their three outcomes: kept on this computer while the
// server cannot be reached, accepted, or refused.
#include "cli/panelCli/workspaceCore.h"

#include "cli/panelCli/panelChangePath.h"
#include "cli/panelCli/panelPaths.h"
#include "core/clock.h"
#include "services/offline/offlineConflicts.h"
#include "services/offline/offlineSyncHelpers.h"

namespace korvane {

namespace {

struct OutcomeTexts
{
    const char *queuedTitle;
    const char *queuedText;
    const char *successTitle;
    const char *successText; // when the answer brings no message of its own
};

using ListMember = ObservableList<Json> WorkspaceCore::*;
using PanelStep = void (*)(WorkspaceCore &);

// One kind of core record: where it lives on the server and in the controller, and what its
// changes say and reload.
struct CoreRecordKind
{
    const char *segment;
    ListMember list;
    PanelStep snapshot;
    OutcomeTexts created;
    OutcomeTexts updated;
    PanelStep reloadAfterCreate; // started, not awaited
    PanelStep reloadAfterUpdate;
    void (*extraKeys)(Json &extra); // the local record's keys beside `companyId`
};

void noExtraKeys(Json &) {}

const CoreRecordKind kAccounts{
    "accounts",
    &WorkspaceCore::accounts,
    [](WorkspaceCore &p) { p._persistOfflineAccountsSnapshot(); },
    {"Cari Yerelde Oluşturuldu",
     "Cari kartı bu bilgisayarda saklandı. İnternet bağlantısı geldiğinde Korvane veritabanına otomatik aktarılacak.",
     "Cari Oluşturuldu", "Cari kartı kaydedildi."},
    {"Cari Yerelde Güncellendi",
     "Değişiklik bu bilgisayarda saklandı. Bağlantı geldiğinde merkezi Korvane veritabanıyla birleştirilecek.",
     "Cari Güncellendi", "Cari kartı güncellendi."},
    [](WorkspaceCore &p) {
        p.loadAccounts();
        p.loadDashboard();
    },
    [](WorkspaceCore &p) { p.loadAccounts(); },
    noExtraKeys,
};

const CoreRecordKind kProducts{
    "products",
    &WorkspaceCore::products,
    [](WorkspaceCore &p) { p._persistOfflineProductsSnapshot(); },
    {"Ürün Yerelde Oluşturuldu",
     "Ürün kartı bu bilgisayarda saklandı ve internet geldiğinde otomatik senkronize edilecek.", "Ürün Oluşturuldu",
     "Ürün kartı kaydedildi."},
    {"Ürün Yerelde Güncellendi",
     "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde güvenli şekilde senkronize edilecek.",
     "Ürün Güncellendi", "Ürün kartı güncellendi."},
    [](WorkspaceCore &p) {
        p.loadProducts();
        p.loadDashboard();
    },
    [](WorkspaceCore &p) {
        p.loadProducts();
        p.loadDashboard();
    },
    [](Json &extra) {
        extra["totalStockQuantity"] = 0;
        extra["stockByWarehouse"] = Json::array();
    },
};

const CoreRecordKind kWarehouses{
    "warehouses",
    &WorkspaceCore::warehouses,
    [](WorkspaceCore &p) { p._persistOfflineWarehousesSnapshot(); },
    {"Depo Yerelde Oluşturuldu",
     "Depo kartı bu bilgisayarda saklandı ve bağlantı geldiğinde otomatik senkronize edilecek.", "Depo Oluşturuldu",
     "Depo kartı kaydedildi."},
    {"Depo Yerelde Güncellendi", "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde senkronize edilecek.",
     "Depo Güncellendi", "Depo kartı güncellendi."},
    [](WorkspaceCore &p) { p.loadWarehouses(); },
    [](WorkspaceCore &p) { p.loadWarehouses(); },
    [](Json &extra) { extra["stockedProductCount"] = 0; },
};

const CoreRecordKind kBranches{
    "branches",
    &WorkspaceCore::branches,
    [](WorkspaceCore &p) { p._persistOfflineBranchesSnapshot(); },
    {"Şube Yerelde Oluşturuldu",
     "Şube bu bilgisayarda saklandı ve bağlantı geldiğinde merkezi veritabanına aktarılacak.", "Şube Oluşturuldu",
     "Yeni şube başarıyla oluşturuldu."},
    {"Şube Yerelde Güncellendi", "Değişiklik bu bilgisayarda saklandı ve bağlantı geldiğinde senkronize edilecek.",
     "Şube Güncellendi", "Şube bilgileri başarıyla güncellendi."},
    [](WorkspaceCore &p) {
        p.loadBranches();
        p.loadCompanyDetail();
    },
    [](WorkspaceCore &p) {
        p.loadBranches();
        p.loadCompanyDetail();
    },
    noExtraKeys,
};

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// A record's `id` as text, the way every lookup here compares it.
QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))); }

// The version a change made now is checked against: the server's, also when the record already
// carries a local change (whose `updatedAt` is this computer's time). Not trimmed, not checked.
const Json &serverVersionOf(const Json &record)
{
    return record.contains(WorkspaceCore::kServerVersionKey) ? record[WorkspaceCore::kServerVersionKey]
                                                             : jsonMember(record, "updatedAt");
}

std::optional<QString> versionText(const Json &value)
{
    const QString version = toQString(jsonText(value)).trimmed();
    return version.isEmpty() ? std::nullopt : std::optional<QString>(version);
}

// Before a local change overwrites `updatedAt`, the server's version is put beside the record;
// a record that holds one already keeps it, so a second offline edit is still checked against
// the server's version and not against the first edit's local time.
void keepServerVersion(Json &record)
{
    if (!record.contains(WorkspaceCore::kServerVersionKey))
        record[WorkspaceCore::kServerVersionKey] = jsonMember(record, "updatedAt");
}

// The request field never becomes part of the record.
Json withoutVersionCheck(Json changes)
{
    if (changes.is_object())
        changes.erase("expectedUpdatedAt");
    return changes;
}

// The record an accepted update brought back (`data`) gives the first record with that `id` the
// fields the change sent and its `updatedAt`: the next change is checked against the server's new
// version even when the reload after the update does not get through. The rest of the row stays
// as the list was read: the list is stored offline as of that read, and the answer's newer
// figures (a balance holding movements delivered since) would have those movements laid over
// them a second time. False when the answer holds no record of that `id` or the list does not
// hold it.
bool takeAcceptedUpdate(ObservableList<Json> &list, const QString &id, const Json &changes, const ApiResult &answer)
{
    const Json &record = answer.data();
    if (!record.is_object() || (record.contains("id") && idOf(record) != id))
        return false;
    auto found = list.rows().findWithId(id, [&id](const Json &row) { return row.is_object() && idOf(row) == id; });
    if (!found)
        return false;
    Json &row = found->second;
    if (changes.is_object())
        for (const auto &[key, value] : changes.items())
            row[key] = record.contains(key) ? record[key] : value;
    if (record.contains("updatedAt"))
        row["updatedAt"] = record["updatedAt"];
    // The answer's version is the server's: nothing local stands in for it any more.
    if (!jsonMember(record, "updatedAt").is_null())
        row.erase(WorkspaceCore::kServerVersionKey);
    list.splice(found->first, 1, {std::move(row)});
    return true;
}

// Both go through the one change path. Kept in the outbox, the change is shown on the list at
// once and stored as its snapshot, under the kind's own "… Yerelde …" notice.
QCoro::Task<bool> createCoreRecord(WorkspaceCore *panel, const CoreRecordKind *kind, Json body)
{
    const QString companyId = panel->currentCompanyId();
    PanelChange change;
    change.path = companyPath(companyId, {text(kind->segment)});
    change.body = body;
    change.successTitle = text(kind->created.successTitle);
    change.successText = text(kind->created.successText);
    change.answerMessageFirst = true;
    change.queuedTitle = text(kind->created.queuedTitle);
    change.queuedText = text(kind->created.queuedText);
    change.reload = [panel, kind] { kind->reloadAfterCreate(*panel); };
    change.keepLocally = [panel, kind, body, companyId](const ApiResult &result) {
        Json extra = Json::object();
        extra["companyId"] = toStd(companyId);
        kind->extraKeys(extra);
        ObservableList<Json> &list = panel->*(kind->list);
        list.splice(0, 0, {WorkspaceCore::_pendingLocalRecord(body, result, extra)});
        kind->snapshot(*panel);
    };
    co_return co_await sendPanelChange(*panel, std::move(change));
}

QCoro::Task<bool> updateCoreRecord(WorkspaceCore *panel, const CoreRecordKind *kind, QString id, Json changes)
{
    ObservableList<Json> &list = panel->*(kind->list);
    PanelChange change;
    change.method = PanelChange::Method::Patch;
    change.recordId = id;
    change.path = companyPath(panel->currentCompanyId(), {text(kind->segment), id});
    change.body = WorkspaceCore::_withExpectedUpdatedAt(changes, WorkspaceCore::_entityUpdatedAt(list, id));
    change.readAs = WorkspaceCore::_recordReadFor(list, id, changes);
    change.successTitle = text(kind->updated.successTitle);
    change.successText = text(kind->updated.successText);
    change.answerMessageFirst = true;
    change.queuedTitle = text(kind->updated.queuedTitle);
    change.queuedText = text(kind->updated.queuedText);
    change.reload = [panel, kind] { kind->reloadAfterUpdate(*panel); };
    // The server's new version is held (and stored for a read answered from the cache) before
    // the reload starts: a second edit must not be checked against the version just replaced.
    change.takeAnswer = [panel, kind, id, changes](const ApiResult &answer) {
        if (takeAcceptedUpdate(panel->*(kind->list), id, withoutVersionCheck(changes), answer))
            kind->snapshot(*panel);
    };
    change.keepLocally = [panel, kind, id, changes](const ApiResult &) {
        WorkspaceCore::_mergeOfflineUpdate(panel->*(kind->list), id, changes);
        kind->snapshot(*panel);
    };
    co_return co_await sendPanelChange(*panel, std::move(change));
}

} // namespace

QCoro::Task<bool> WorkspaceCore::createAccount(Json body)
{
    co_return co_await createCoreRecord(this, &kAccounts, std::move(body));
}

QCoro::Task<bool> WorkspaceCore::updateAccount(QString accountId, Json changes)
{
    co_return co_await updateCoreRecord(this, &kAccounts, std::move(accountId), std::move(changes));
}

QCoro::Task<bool> WorkspaceCore::createProduct(Json body)
{
    co_return co_await createCoreRecord(this, &kProducts, std::move(body));
}

QCoro::Task<bool> WorkspaceCore::updateProduct(QString productId, Json changes)
{
    co_return co_await updateCoreRecord(this, &kProducts, std::move(productId), std::move(changes));
}

QCoro::Task<bool> WorkspaceCore::createWarehouse(Json body)
{
    co_return co_await createCoreRecord(this, &kWarehouses, std::move(body));
}

QCoro::Task<bool> WorkspaceCore::updateWarehouse(QString warehouseId, Json changes)
{
    co_return co_await updateCoreRecord(this, &kWarehouses, std::move(warehouseId), std::move(changes));
}

QCoro::Task<bool> WorkspaceCore::changeWarehouseStatus(QString warehouseId, QString status)
{
    Json changes = Json::object();
    changes["status"] = toStd(status);
    co_return co_await updateWarehouse(std::move(warehouseId), std::move(changes));
}

QCoro::Task<bool> WorkspaceCore::createBranch(Json body)
{
    co_return co_await createCoreRecord(this, &kBranches, std::move(body));
}

QCoro::Task<bool> WorkspaceCore::updateBranch(QString branchId, Json changes)
{
    // A record without an id names no branch: its path would be the list's. The form that sent
    // it must not stay open without a word.
    if (panelRecordIdMissing(branchId)) {
        showMessage(QStringLiteral("Şube Güncellenemedi"),
                    QStringLiteral("Bu şubenin kimliği bulunamadı. Şube listesini yenileyip tekrar deneyin."));
        co_return false;
    }
    co_return co_await updateCoreRecord(this, &kBranches, std::move(branchId), std::move(changes));
}

QCoro::Task<void> WorkspaceCore::syncWarehouse(QString warehouseId, std::shared_ptr<RetrySafeActionKey> key)
{
    PanelChange change;
    change.recordId = warehouseId;
    change.path = companyPath(currentCompanyId(), {QStringLiteral("warehouses"), warehouseId, QStringLiteral("sync"),
                                                   QStringLiteral("mysoft")});
    change.body["force"] = false;
    usePanelChangeKey(change, key);
    change.successTitle = QStringLiteral("MYS AltYapı Sağlayıcı Senkronizasyonu");
    change.successText = QStringLiteral("Depo senkronize edildi.");
    change.answerMessageFirst = true;
    co_await sendPanelChange(*this, std::move(change));
}

QCoro::Task<bool> WorkspaceCore::updateCompany(Json changes)
{
    // The company record as last read, else the company entry of the session.
    const Json detail = companyDetail.get();
    const Json entry = currentCompanyData();
    const bool detailKnowsVersion = detail.contains(kServerVersionKey) || !jsonMember(detail, "updatedAt").is_null();
    const Json version = detailKnowsVersion ? serverVersionOf(detail) : serverVersionOf(entry);
    PanelChange change;
    change.method = PanelChange::Method::Patch;
    change.recordId = currentCompanyId();
    change.path = companyPath(currentCompanyId());
    change.body = _withExpectedUpdatedAt(changes, versionText(version));
    // A success must bring the company record back; one without it counts as refused.
    change.needsRecordInAnswer = true;
    change.takeAnswer = [this](const ApiResult &result) {
        companyDetail.set(result.data());
        _mergeCurrentCompany(result.data());
    };
    change.successTitle = QStringLiteral("Firma Bilgileri Güncellendi");
    change.successText = QStringLiteral("Firma bilgileriniz başarıyla güncellendi.");
    change.answerMessageFirst = true;
    change.reload = [this] { loadDashboard(); };
    change.queuedTitle = QStringLiteral("Firma Yerelde Güncellendi");
    change.queuedText = QStringLiteral("Değişiklik bu Windows bilgisayarında saklandı. İnternet geldiğinde Korvane "
                                       "ile otomatik senkronize edilecek.");
    change.keepLocally = [this, version, changes](const ApiResult &) {
        Json local = companyDetail.get();
        if (!local.contains(kServerVersionKey))
            local[kServerVersionKey] = version;
        const Json applied = withoutVersionCheck(changes);
        for (const auto &[key, value] : applied.items())
            local[key] = value;
        local["_offlinePending"] = true;
        local["updatedAt"] = toStd(offlineNow());
        companyDetail.set(local);
        _mergeCurrentCompany(local);
        _persistOfflineCompanySnapshot();
    };
    co_return co_await sendPanelChange(*this, std::move(change));
}

bool WorkspaceCore::_isOfflineQueued(const ApiResult &result) { return result.codeText() == "OFFLINE_QUEUED"; }

QString WorkspaceCore::_offlineLocalId(const ApiResult &result)
{
    const Json &localId = jsonMember(result.data(), "localEntityId");
    if (!localId.is_null())
        return toQString(jsonText(localId));
    return QStringLiteral("offline:") + QString::number(Clock::instance().microsSinceEpoch());
}

Json WorkspaceCore::_pendingLocalRecord(const Json &body, const ApiResult &result, const Json &extra)
{
    Json record = Json::object();
    record["id"] = toStd(_offlineLocalId(result));
    for (const Json *part : {&body, &extra}) {
        if (part->is_object())
            for (const auto &[key, value] : part->items())
                record[key] = value;
    }
    record["_offlinePending"] = true;
    const Json &mutationId = jsonMember(result.data(), "localMutationId");
    record["_offlineMutationId"] = mutationId.is_null() ? Json(nullptr) : Json(jsonText(mutationId));
    record["createdAt"] = toStd(offlineNow());
    record["updatedAt"] = toStd(offlineNow());
    return record;
}

void WorkspaceCore::_mergeOfflineUpdate(ObservableList<Json> &list, const QString &id, const Json &changes)
{
    auto found = list.rows().findWithId(id, [&id](const Json &row) { return row.is_object() && idOf(row) == id; });
    if (!found)
        return;
    Json &row = found->second;
    if (!isOfflineLocalEntityId(id))
        keepServerVersion(row);
    const Json applied = withoutVersionCheck(changes);
    for (const auto &[key, value] : applied.items())
        row[key] = value;
    row["_offlinePending"] = true;
    row["updatedAt"] = toStd(offlineNow());
    list.splice(found->first, 1, {std::move(row)});
}

Json WorkspaceCore::_withExpectedUpdatedAt(const Json &body, const std::optional<QString> &value)
{
    Json copy = body.is_object() ? body : Json::object();
    if (value && !value->isEmpty())
        copy["expectedUpdatedAt"] = toStd(*value);
    return copy;
}

std::optional<QString> WorkspaceCore::_recordServerVersion(const Json &record)
{
    // A record that only this computer knows has no version on the server to be checked against.
    if (!record.is_object() || isOfflineLocalEntityId(idOf(record)))
        return std::nullopt;
    return versionText(serverVersionOf(record));
}

Json WorkspaceCore::_recordReadFor(const ObservableList<Json> &list, const QString &id, const Json &changes)
{
    if (isOfflineLocalEntityId(id))
        return Json();
    const auto found =
        list.rows().findWithId(id, [&id](const Json &row) { return row.is_object() && idOf(row) == id; });
    return found ? offlineReadRecord(found->second, changes, _recordServerVersion(found->second)) : Json();
}

std::optional<QString> WorkspaceCore::_entityUpdatedAt(const ObservableList<Json> &list, const QString &id)
{
    if (isOfflineLocalEntityId(id))
        return std::nullopt;
    const auto found =
        list.rows().findWithId(id, [&id](const Json &row) { return row.is_object() && idOf(row) == id; });
    return found ? _recordServerVersion(found->second) : std::nullopt;
}

QString WorkspaceCore::_successText(const ApiResult &result, const QString &fallback)
{
    const Json &message = result.value("message");
    return message.is_null() ? fallback : toQString(jsonText(message));
}

} // namespace korvane
