// How a synchronisation pass keeps one computer's edit from going over another's: an edit whose
// request carries no version is checked against the record's version first; an edit refused for
// a changed record goes once more when the other change left its fields alone (in a pass, and on
// the first attempt made online); and the changes that still end in conflict are told when the
// pass is over.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiDeliveredVersions.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "services/offline/offlineConflicts.h"
#include "services/offline/offlineStore.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace korvane {

namespace {
Q_LOGGING_CATEGORY(lcConflicts, "korvane.sync.conflicts")

const char *const kChangedSinceRead =
    "Bu kayıt siz okuduktan sonra başka bir kullanıcı veya cihaz tarafından değiştirildi. Sunucudaki kayıt "
    "otomatik olarak ezilmedi; değişikliğinizi ve kaydın güncel halini Senkronizasyon Merkezi'nden kontrol edin.";

// The key of an edit sent once more on `version`: its own, since the server keeps the refusal
// under the first key; the same for every pass that sends it on that version.
QString keyOnVersion(const QString &key, const QString &version)
{
    QString digits;
    for (const QChar c : version)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            digits.append(c);
    return key + QStringLiteral("-v") + digits;
}

// Every field `body` sets already holds on the server the value it sends: most likely the edit
// itself, delivered by an attempt whose answer was lost. Sent again under its key, it goes over
// nothing.
bool recordHoldsChange(const Json &body, const Json &current)
{
    const std::vector<OfflineChangeField> fields = offlineChangeFields(body, current);
    return !fields.empty() && std::all_of(fields.begin(), fields.end(), [](const OfflineChangeField &field) {
        return field.current && *field.current == field.sent;
    });
}

} // namespace

QCoro::Task<std::optional<Json>> ApiController::readCurrentRecord(QString recordPath, std::optional<ApiResult> *failure)
{
    const QPointer<ApiController> self(this);
    const Json noBody = nullptr;
    const QString noKey;
    const QString method = QStringLiteral("GET");
    const QUrl address = buildUri(recordPath);
    Exchange exchange = co_await performHttpRequest(true, noBody, method, address, noKey, std::nullopt);
    if (!self)
        co_return std::nullopt;
    if (!exchange.answer) {
        if (failure)
            *failure = errorResult(exchange.timedOut ? "TIMEOUT" : "NETWORK_ERROR",
                                   "Kaydın güncel hali sunucudan okunamadı.", 0);
        co_return std::nullopt;
    }
    const ApiResult &answer = *exchange.answer;
    if (!answer.success()) {
        if (failure && isTransientError(answer))
            *failure = answer;
        co_return std::nullopt;
    }
    const Json &data = answer.data();
    if (!data.is_object() || (!data.contains("updatedAt") && !data.contains("id")))
        co_return std::nullopt;
    co_return data;
}

QCoro::Task<std::optional<ApiResult>>
ApiController::refuseIfRecordChanged(OfflineMutationRecord row, QString recordPath, QString owner, QString *checkedOn)
{
    if (!m_conflictRules.checkVersionBeforeReplay || !row.body)
        co_return std::nullopt;
    // A request with a version is checked by the server itself.
    if (!jsonText(jsonMember(*row.body, "expectedUpdatedAt")).empty())
        co_return std::nullopt;
    const QPointer<ApiController> self(this);
    const StoreResult<std::optional<Json>> read = co_await m_offlineStore->readRecordOf(row.mutationId);
    if (!self || !read.ok() || !read.value)
        co_return std::nullopt;
    // The version it was made on; an earlier change of this user's to the record delivered since
    // made a newer one, which the edit was made on as well.
    Json madeOn = Json::object();
    madeOn["expectedUpdatedAt"] = offlineReadVersion(*read.value).toStdString();
    if (jsonText(madeOn["expectedUpdatedAt"]).empty())
        co_return std::nullopt;
    const OfflineOutboxChange change{owner, row.mutationId};
    co_await checkAgainstDeliveredVersion(*m_offlineStore, recordPath, madeOn, change);
    if (!self)
        co_return std::nullopt;
    const QString version = toQString(jsonText(madeOn["expectedUpdatedAt"]));

    std::optional<ApiResult> failure;
    const std::optional<Json> current = co_await readCurrentRecord(recordPath, &failure);
    if (!self)
        co_return std::nullopt;
    if (!current)
        co_return failure; // not known: a transient failure waits, anything else goes as before
    const QString now = toQString(jsonText(jsonMember(*current, "updatedAt")));
    if (now.isEmpty() || offlineSameVersion(now, version)) {
        if (checkedOn)
            *checkedOn = version;
        co_return std::nullopt;
    }
    if (recordHoldsChange(*row.body, *current)) {
        // Made on `version`: the next edits made on it are checked against the one this makes.
        if (checkedOn)
            *checkedOn = version;
        co_return std::nullopt;
    }
    co_return offlineConflictAnswer(QString::fromUtf8(kChangedSinceRead), *current);
}

QCoro::Task<std::optional<ApiResult>> ApiController::sendAgainOnNewVersion(OfflineMutationRecord row,
                                                                           QString recordPath, QUrl address, Json sent,
                                                                           ApiResult *refusal, Json *asKept)
{
    if (!m_conflictRules.retryUntouchedFields || !isRecordChangedConflict(*refusal)
        || jsonText(jsonMember(sent, "expectedUpdatedAt")).empty())
        co_return std::nullopt;
    const QPointer<ApiController> self(this);
    const StoreResult<std::optional<Json>> read = co_await m_offlineStore->readRecordOf(row.mutationId);
    if (!self || !read.ok() || !read.value)
        co_return std::nullopt;
    // The refusal may hold the record as it is now; else it is read. Either is kept with the
    // refusal, for the synchronisation centre. A refusal the server gives again under the
    // change's key holds the record as it was when it first refused: the record is read.
    const bool givenAgain = jsonMember(refusal->toJson(), kReplayedAnswerKey) == Json(true);
    Json current = jsonMember(refusal->details(), "current");
    if (givenAgain || !current.is_object()) {
        std::optional<ApiResult> failure;
        const std::optional<Json> fetched = co_await readCurrentRecord(recordPath, &failure);
        if (!self)
            co_return std::nullopt;
        // Not known now for a passing reason (the link, the server): the edit waits for a later
        // pass rather than end in conflict on a record it could not see. Otherwise a refusal given
        // again is judged on the record it holds, as before.
        if (!fetched && failure)
            co_return failure;
        if (!fetched && !current.is_object())
            co_return std::nullopt;
        if (fetched)
            current = *fetched;
        Json details = refusal->details().is_object() ? refusal->details() : Json::object();
        details["current"] = current;
        refusal->set("details", std::move(details));
    }
    std::optional<Json> again = offlineFieldDisjointRetry(sent, *read.value, current);
    if (!again)
        co_return std::nullopt;
    const QString version = toQString(jsonText((*again)["expectedUpdatedAt"]));
    if (asKept && asKept->is_object())
        (*asKept)["expectedUpdatedAt"] = version.toStdString();
    qCInfo(lcConflicts) << "sent again on the record's new version:" << row.mutationId;
    SendOptions replay;
    replay.body = std::move(*again);
    replay.idempotency = true;
    replay.idempotencyKey = keyOnVersion(row.idempotencyKey, version);
    replay.offlineReplay = true;
    co_return co_await sendRequest(row.method, address, true, true, std::move(replay));
}

void ApiController::noteConflictOfPass(const OfflineMutationRecord &row, const ApiResult &answer)
{
    OfflineConflict conflict;
    conflict.mutationId = row.mutationId;
    conflict.method = row.method;
    conflict.path = row.path;
    conflict.body = row.body.value_or(Json());
    conflict.current = offlineConflictCurrentRecord(answer.toJson());
    m_passConflicts.push_back(std::move(conflict));
}

void ApiController::tellConflictsOfPass()
{
    if (m_passConflicts.empty())
        return;
    std::vector<OfflineConflict> conflicts = std::exchange(m_passConflicts, {});
    Q_EMIT changesEndedInConflict(std::move(conflicts));
}

} // namespace korvane
