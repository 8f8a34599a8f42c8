/*
 * Turns field-service records into display texts, offered actions and request bodies, keeping
 * nothing between calls except constant tables. The task and part lines built for the detail are
 * what the later checks on task results and part reversal take as input. For a part, the
 * availability found in the balance rows goes into the decision on the typed quantity, and the
 * body is built from the quantity that decision accepted. The body builders do not validate, so
 * the draft check and the part decision have to come first.
 */
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <cmath>

namespace korvane {

namespace {

// Maps each job status to the actions offered, in the order they are returned. The table decides
// the workflow: PAUSED has resume and cancel but no complete, so a paused job must be resumed
// before it can be completed. COMPLETED and CANCELLED lead only to archive, and ARCHIVED has no
// row. The static table is built once, on the first call.
const std::vector<StatusActions> &detailActionTable()
{
    const QString cancel = QStringLiteral("cancel");
    static const std::vector<StatusActions> table = {
        {QStringLiteral("DRAFT"), {QStringLiteral("schedule"), cancel}},
        {QStringLiteral("SCHEDULED"), {QStringLiteral("dispatch"), cancel}},
        {QStringLiteral("DISPATCHED"), {QStringLiteral("arrive"), cancel}},
        {QStringLiteral("ARRIVED"), {QStringLiteral("start"), cancel}},
        {QStringLiteral("IN_PROGRESS"), {QStringLiteral("pause"), QStringLiteral("complete"), cancel}},
        {QStringLiteral("PAUSED"), {QStringLiteral("resume"), cancel}},
        {QStringLiteral("COMPLETED"), {QStringLiteral("archive")}},
        {QStringLiteral("CANCELLED"), {QStringLiteral("archive")}},
    };
    return table;
}

// This order is the order of the status dropdown. A code added here also needs a label in
// fieldServiceStatuses() and, if it offers actions, a row in the table above.
const QStringList kStatuses = {"DRAFT",  "SCHEDULED", "DISPATCHED", "ARRIVED", "IN_PROGRESS",
                               "PAUSED", "COMPLETED", "CANCELLED",  "ARCHIVED"};
// Feeds both the new-job form and the list filter, so a change here shows in both.
const QStringList kPriorities = {"LOW", "NORMAL", "HIGH", "URGENT"};

// The meaningful value of a free text: none when blank or a single "-".
bool shownText(const Json &value)
{
    // The empty fallback makes a missing value blank, where panelValue() on its own would give
    // "-". A stored "-" is tested separately, and trimming comes first, so " - " counts as no text
    // too.
    const QString text = panelValue(value, QString()).trimmed();
    return !text.isEmpty() && text != QLatin1String("-");
}

} // namespace

// ---- List ----

std::vector<FormChoice> fieldServiceStatusChoices()
{
    // The leading entry carries no code, which the list screen sends on as an empty status,
    // meaning no filter.
    std::vector<FormChoice> choices{{QStringLiteral("Tüm Durumlar"), std::nullopt}};
    for (const QString &code : kStatuses)
        choices.push_back({panelCodeLabel(fieldServiceStatuses(), code), code});
    return choices;
}

std::vector<FormChoice> fieldServicePriorityChoices()
{
    std::vector<FormChoice> choices;
    for (const QString &code : kPriorities)
        choices.push_back({panelCodeLabel(fieldServicePriorities(), code), code});
    return choices;
}

std::vector<FormChoice> fieldServicePriorityFilterChoices()
{
    // Only the filter gets the leading entry without a priority; the new-job form uses the plain
    // list, so a job cannot be given "all priorities".
    return choicesLedBy(QStringLiteral("Tüm Öncelikler"), fieldServicePriorityChoices());
}

FieldServiceCardTexts fieldServiceCardTexts(const Json &job)
{
    FieldServiceCardTexts texts;
    texts.id = routeRecordId(job);
    texts.title = panelValue(jsonMember(job, "code")) + QStringLiteral(" • ")
                  + panelValue(jsonMember(job, "title"), QStringLiteral("Servis"));
    texts.customer = panelValue(jsonMember(job, "accountName"), QStringLiteral("Cari")) + QStringLiteral(" • ")
                     + panelCodeLabel(fieldServicePriorities(), jsonMember(job, "priority"));
    const Json &start = jsonMember(job, "scheduledStart");
    // The raw value decides, not the formatted date: a start with any text gets the "Plan: " form,
    // whatever panelDate() makes of it.
    texts.schedule = jsonText(start).empty() ? QStringLiteral("Henüz planlama tarihi yok")
                                             : QStringLiteral("Plan: ") + panelDate(start);
    texts.status = panelCodeLabel(fieldServiceStatuses(), jsonMember(job, "status"));
    return texts;
}

// ---- Detail ----

FieldServiceDetailTexts fieldServiceDetailTexts(const Json &job)
{
    // The shared helper supplies the status, title and chip; the code below adds only what is
    // particular to a field-service job.
    FieldServiceDetailTexts texts = routeDetailWithHead<FieldServiceDetailTexts>(job, "title", fieldServiceStatuses());
    texts.facts = {QStringLiteral("Cari: ") + panelValue(jsonMember(job, "accountName")),
                   QStringLiteral("Öncelik: ") + panelCodeLabel(fieldServicePriorities(), jsonMember(job, "priority"))};
    if (!jsonText(jsonMember(job, "scheduledStart")).empty())
        texts.facts.append(QStringLiteral("Plan: ") + panelDate(jsonMember(job, "scheduledStart")));
    if (shownText(jsonMember(job, "addressText")))
        texts.address = QStringLiteral("Adres: ") + panelValue(jsonMember(job, "addressText"));
    if (shownText(jsonMember(job, "description")))
        texts.description = QStringLiteral("Açıklama: ") + panelValue(jsonMember(job, "description"));

    for (const Json &task : recordObjects(job, "tasks")) {
        FieldServiceTaskLine line;
        line.id = routeRecordId(task);
        line.title = panelValue(jsonMember(task, "title"), QStringLiteral("Görev"));
        // The default must be set before the lines below read it: a task without a status then
        // gets the PENDING label, and fieldServiceTaskMenuShown() treats it as open for a result.
        line.status = recordMemberText(task, "status");
        if (line.status.isEmpty())
            line.status = QStringLiteral("PENDING");
        line.done = line.status == QLatin1String("DONE");
        // The comparison is with the JSON boolean itself, so a text "true" or a number 1 is shown
        // as "Opsiyonel".
        line.subtitle =
            (jsonMember(task, "required") == Json(true) ? QStringLiteral("Zorunlu") : QStringLiteral("Opsiyonel"))
            + QStringLiteral(" • ") + panelCodeLabel(fieldServiceTaskStatuses(), line.status);
        texts.tasks.push_back(std::move(line));
    }
    for (const Json &part : recordObjects(job, "parts")) {
        FieldServicePartLine line;
        line.id = routeRecordId(part);
        line.title = panelValue(jsonMember(part, "productName"), QStringLiteral("Parça"));
        // Any other status, a missing one included, reads as used from stock and leaves the part
        // open to reversal.
        line.reversed = recordMemberText(part, "status") == QLatin1String("REVERSED");
        line.subtitle = panelNumber(jsonMember(part, "quantity")) + QStringLiteral(" • ")
                        + (line.reversed ? QStringLiteral("Geri Alındı") : QStringLiteral("Stoktan Kullanıldı"));
        texts.parts.push_back(std::move(line));
    }
    return texts;
}

QStringList fieldServiceDetailActions(const QString &status, bool canManage)
{
    return canManage ? actionsForStatus(detailActionTable(), status) : QStringList();
}

bool fieldServicePartUseShown(const QString &jobStatus, bool canManage)
{
    // Narrower than the task rule below: at ARRIVED a task can already get a result, but no part
    // can be used until the job is started.
    return canManage && (jobStatus == QLatin1String("IN_PROGRESS") || jobStatus == QLatin1String("PAUSED"));
}

bool fieldServiceTaskMenuShown(const QString &jobStatus, bool canManage, const FieldServiceTaskLine &task)
{
    // Requiring PENDING means a task that has its result is not offered another one.
    return canManage && !task.id.isEmpty() && task.status == QLatin1String("PENDING")
           && (jobStatus == QLatin1String("ARRIVED") || jobStatus == QLatin1String("IN_PROGRESS")
               || jobStatus == QLatin1String("PAUSED"));
}

bool fieldServicePartReversible(bool canManage, const FieldServicePartLine &part)
{
    // The job's status is not a parameter, so a part of a COMPLETED or CANCELLED job can still be
    // reversed, though not a second time once it is marked REVERSED.
    return canManage && !part.reversed && !part.id.isEmpty();
}

std::vector<FieldServiceTaskResult> fieldServiceTaskResults()
{
    // PENDING is not among the results, so a task cannot be put back to waiting from this list.
    return {{QStringLiteral("Tamamlandı"), QStringLiteral("DONE")},
            {QStringLiteral("Atlandı"), QStringLiteral("SKIPPED")},
            {QStringLiteral("Başarısız"), QStringLiteral("FAILED")}};
}

// ---- Forms ----

std::optional<QString> fieldServiceDraftProblem(const FieldServiceDraft &draft)
{
    // The account is tested for presence before it is dereferenced, so the order of these
    // conditions matters. Text made only of spaces counts as missing.
    if (draft.code.trimmed().isEmpty() || draft.title.trimmed().isEmpty() || !draft.accountId
        || draft.accountId->trimmed().isEmpty())
        return QStringLiteral("Servis kodu, başlık ve müşteri/cari seçimi zorunludur.");
    return std::nullopt;
}

Json fieldServiceCreateBody(const FieldServiceDraft &draft)
{
    // Expects a draft that passed fieldServiceDraftProblem(): a missing account would go out as
    // null here, without any message. The assigned user is null because the draft has no field for
    // one.
    Json body = Json::object();
    body["branchId"] = chosenIdOrNull(draft.branchId);
    body["accountId"] = chosenIdOrNull(draft.accountId);
    body["defaultWarehouseId"] = chosenIdOrNull(draft.warehouseId);
    body["assignedUserId"] = nullptr;
    body["code"] = toStd(draft.code.trimmed());
    body["title"] = toStd(draft.title.trimmed());
    body["priority"] = toStd(draft.priority.isEmpty() ? QStringLiteral("NORMAL") : draft.priority);
    body["addressText"] = trimmedTextOrNull(draft.address);
    body["description"] = trimmedTextOrNull(draft.description);
    body["metadata"] = Json::object();
    Json tasks = Json::array();
    const QString task = draft.firstTask.trimmed();
    // A first task of " Filtre " becomes one required entry with sequenceNo 1 and the title
    // "Filtre"; a blank one leaves the array empty, never null.
    if (!task.isEmpty())
        tasks.push_back(Json{{"sequenceNo", 1}, {"title", toStd(task)}, {"required", true}});
    body["tasks"] = std::move(tasks);
    return body;
}

std::vector<FormChoice> fieldServiceBranchChoices(const std::vector<Json> &branches)
{
    return routeBranchChoices(branches);
}

std::vector<FormChoice> fieldServiceWarehouseChoices(const std::vector<Json> &warehouses)
{
    std::vector<FormChoice> choices = routeWarehouseChoices(warehouses);
    // Only the label of the leading no-choice entry changes. front() needs that entry to exist
    // even when there are no warehouses.
    choices.front().label = QStringLiteral("Depo seçme");
    return choices;
}

std::vector<FormChoice> fieldServiceAccountChoices(JsonRows accounts)
{
    // The shared list opens with a no-choice entry, and the erase drops it by position. If that
    // helper stopped adding it, the first real account would disappear instead.
    std::vector<FormChoice> choices = routeAccountChoices(accounts);
    choices.erase(choices.begin()); // a job always names its customer
    return choices;
}

std::vector<FormChoice> fieldServicePartWarehouseChoices(const std::vector<Json> &warehouses)
{
    std::vector<FormChoice> choices = routeWarehouseChoices(warehouses);
    choices.erase(choices.begin()); // a part always leaves from a warehouse
    return choices;
}

std::vector<FormChoice> fieldServicePartProductChoices(const std::vector<Json> &products)
{
    std::vector<FormChoice> choices;
    for (const Json &product : products) {
        // `productType` wins and `type` is read only when it is empty. A product with neither is
        // kept as stock, so {"type": "stock"} and a product without a type are both listed, while
        // any other type is skipped.
        QString type = recordMemberText(product, "productType");
        if (type.isEmpty())
            type = recordMemberText(product, "type");
        if (!type.isEmpty() && panelUpper(type) != QLatin1String("STOCK"))
            continue;
        // A product without an id could not be named in the request, so it is left out.
        const QString id = routeRecordId(product);
        if (!id.isEmpty())
            choices.push_back({panelMapValue(product, {QStringLiteral("productName"), QStringLiteral("name")},
                                             QStringLiteral("Ürün")),
                               id});
    }
    return choices;
}

QString fieldServiceStartText(const QDateTime &local, int micros) { return routeDateText(local, micros); }

Json fieldServiceScheduleBody(const QDateTime &local, int micros)
{
    Json body = Json::object();
    body["scheduledStart"] = toStd(fieldServiceStartText(local, micros));
    // The planning form asks only for a start, so the end and the assigned user go as explicit
    // nulls.
    body["scheduledEnd"] = nullptr;
    body["assignedUserId"] = nullptr;
    return body;
}

QDateTime fieldServicePickedStart(const QDate &day, const QTime &time)
{
    // Anything below the minute is dropped: a picked 13:05:42 becomes 13:05:00.
    return QDateTime(day, QTime(time.hour(), time.minute(), 0));
}

// ---- Part use ----

double fieldServiceAvailable(const std::vector<Json> &rows, const QString &warehouseId, const QString &productId)
{
    // The first matching row is returned and rows are not added up. Looking for P1 in W1 among
    // W2/P1, W1/P2 and W1/P1, the first is skipped for its warehouse, the second for its product,
    // and the third gives the answer.
    for (const Json &row : rows) {
        const QString warehouse = recordMemberText(row, "warehouseId");
        // Offline, the cache may answer with another warehouse's rows.
        if (!warehouse.isEmpty() && warehouse != warehouseId)
            continue;
        if (recordMemberText(row, "productId") == productId)
            return logisticsAvailableStock(row);
    }
    // This 0 looks the same as a real empty stock, so a read that failed has to be reported as
    // PartCheckState::Failed rather than passed through here with no rows.
    return 0;
}

QString fieldServiceAvailabilityText(PartCheckState state, double available)
{
    // Known is the one state that uses `available`. A new state without its own case would also
    // drop through to the "Kullanılabilir" text below.
    switch (state) {
    case PartCheckState::NoChoice:
        return QStringLiteral("Ürün seçince kullanılabilir stok gösterilir.");
    case PartCheckState::Checking:
        return QStringLiteral("Kullanılabilir stok kontrol ediliyor...");
    case PartCheckState::Failed:
        return QStringLiteral("Kullanılabilir stok kontrol edilemedi.");
    case PartCheckState::Known:
        break;
    }
    return QStringLiteral("Kullanılabilir: ") + panelNumber(Json(available));
}

PartUseDecision fieldServicePartDecision(const std::optional<QString> &warehouseId,
                                         const std::optional<QString> &productId, const QString &typedQuantity,
                                         double available)
{
    // The outcome starts as Missing, so the first early return leaves it untouched.
    PartUseDecision decision;
    decision.quantity = panelReadTypedNumber(typedQuantity).value_or(0); // unreadable counts as 0
    // Written as !(quantity > 0) so that a value that is not a number is refused as well, which a
    // "<= 0" test would let through.
    if (!warehouseId || warehouseId->isEmpty() || !productId || productId->isEmpty() || !(decision.quantity > 0)) {
        decision.title = QStringLiteral("Eksik Bilgi");
        decision.message =
            panelTypedNumberMessage(typedQuantity,
                                    QStringLiteral("Parça deposu, stok parçası ve 0'dan büyük miktar zorunludur."));
        return decision;
    }
    // With 5 available, a request for 6 ends as Short with "İstenen 6, kullanılabilir 5.", while a
    // request for exactly 5 goes on to Send. `available` must come from a finished check, since
    // this function does not know the check's state.
    if (!logisticsWithinStock(decision.quantity, available)) {
        decision.outcome = PartUseDecision::Outcome::Short;
        decision.title = QStringLiteral("Kullanılabilir Stok Yetersiz");
        decision.message = QStringLiteral("İstenen ") + panelNumber(Json(decision.quantity))
                           + QStringLiteral(", kullanılabilir ") + panelNumber(Json(available)) + QStringLiteral(".");
        return decision;
    }
    decision.outcome = PartUseDecision::Outcome::Send;
    return decision;
}

// Meant for the quantity of a decision whose outcome is Send; nothing is checked again here. It
// goes as a JSON number, not as the typed text, and the cost and note are null because the part
// form has no input for them.
Json fieldServicePartBody(const QString &warehouseId, const QString &productId, double quantity)
{
    Json body = Json::object();
    body["warehouseId"] = toStd(warehouseId);
    body["productId"] = toStd(productId);
    body["quantity"] = quantity;
    body["unitCost"] = nullptr;
    body["note"] = nullptr;
    return body;
}

} // namespace korvane
