/*
 * Turns route records into the texts and choices the route screens show, and turns filled-in
 * drafts into the JSON bodies sent to the server. The functions keep no state between calls; the
 * two action tables are constant and built on first use. The status texts that routeDetailTexts()
 * takes from the record are what routeDetailActions(), routeStopMenuShown() and routeStopResults()
 * compare, so they stay untranslated beside their labels. For a form, the problem check has to
 * come before the body is built, because the body functions do not check for blanks themselves.
 */
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"

namespace korvane {

namespace {

// A count as the card reads it: a whole number or its text; anything else (4.0 too) is 0.
QString countText(const Json &value) { return QString::number(jsonWholeNumber(value).value_or(0)); }

// Trimmed; null when nothing is left.
const std::vector<StatusActions> &detailActionTable()
{
    // The keys must match what the dialog handles, and their order is the order offered. A route
    // goes from DRAFT through PLANNED to IN_PROGRESS, so "start" is not offered before "plan" has
    // taken effect, and stops can no longer be added once it runs. ARCHIVED has no row, as nothing
    // follows it.
    static const std::vector<StatusActions> table = {
        {QStringLiteral("DRAFT"), {QStringLiteral("addStop"), QStringLiteral("plan"), QStringLiteral("cancel")}},
        {QStringLiteral("PLANNED"), {QStringLiteral("addStop"), QStringLiteral("start"), QStringLiteral("cancel")}},
        {QStringLiteral("IN_PROGRESS"), {QStringLiteral("complete"), QStringLiteral("cancel")}},
        {QStringLiteral("COMPLETED"), {QStringLiteral("archive")}},
        {QStringLiteral("CANCELLED"), {QStringLiteral("archive")}},
    };
    return table;
}

const std::vector<StatusActions> &stopResultTable()
{
    // A stop has to be ARRIVED before "complete" is offered, while "skip" and "fail" are open from
    // both statuses. Statuses without a row are final here.
    static const std::vector<StatusActions> table = {
        {QStringLiteral("PENDING"), {QStringLiteral("arrive"), QStringLiteral("skip"), QStringLiteral("fail")}},
        {QStringLiteral("ARRIVED"), {QStringLiteral("complete"), QStringLiteral("skip"), QStringLiteral("fail")}},
    };
    return table;
}

QString stopResultLabel(const QString &verb)
{
    if (verb == QLatin1String("arrive"))
        return QStringLiteral("Adrese Ulaşıldı");
    if (verb == QLatin1String("complete"))
        return QStringLiteral("Durağı Tamamla");
    if (verb == QLatin1String("skip"))
        return QStringLiteral("Durağı Atla");
    // Every verb not matched above gets the failure label, so a new verb in stopResultTable()
    // needs its own line here or it would read as a failed stop.
    return QStringLiteral("Başarısız Olarak Kapat");
}

// A list of choices led by `none`, one per record with an id, labelled by `label`.
template <typename Label>
std::vector<FormChoice> recordChoices(const QString &none, JsonRows records, Label label)
{
    // The first entry carries no id, so a form can leave the record unchosen even when the list of
    // records is empty.
    std::vector<FormChoice> choices{{none, std::nullopt}};
    for (const Json &record : records) {
        const QString id = routeRecordId(record);
        // A record without an id cannot be named in a body.
        if (!id.isEmpty())
            choices.push_back({label(record), id});
    }
    return choices;
}

} // namespace

// ---- List ----

std::vector<FormChoice> routeStatusFilterChoices()
{
    // The labels come from the table that also labels the cards, so a status reads the same in the
    // filter and on a card. A new status has to be added to this list by hand.
    return codeFilterChoices(QStringLiteral("Tüm Durumlar"),
                             {"DRAFT", "PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED", "ARCHIVED"},
                             [](const Json &value) { return panelCodeLabel(logisticsRouteStatuses(), value); });
}

QString routeRecordId(const Json &record)
{
    // Trimming only decides whether the id is blank. Three spaces become "", but " 7 " is returned
    // with its spaces, so requests name the record exactly as it was received.
    const QString id = recordMemberText(record, "id");
    return id.trimmed().isEmpty() ? QString() : id;
}

RouteCardTexts routeCardTexts(const Json &route)
{
    RouteCardTexts texts;
    texts.id = routeRecordId(route);
    texts.title = panelValue(jsonMember(route, "code")) + QStringLiteral(" • ")
                  + panelValue(jsonMember(route, "name"), QStringLiteral("Rota"));
    texts.schedule = panelDateOnly(jsonMember(route, "routeDate")) + QStringLiteral(" • ")
                     + panelValue(jsonMember(route, "vehiclePlate"), QStringLiteral("Araç belirtilmedi"))
                     + QStringLiteral(" • ")
                     + panelValue(jsonMember(route, "driverName"), QStringLiteral("Sürücü belirtilmedi"));
    // Both numbers are fields of the row itself; no list of stops is read for a card. A missing
    // count shows as 0.
    texts.stops = QStringLiteral("Durak: ") + countText(jsonMember(route, "terminalStopCount")) + QStringLiteral(" / ")
                  + countText(jsonMember(route, "stopCount")) + QStringLiteral(" sonuçlandı • ")
                  + panelValue(jsonMember(route, "warehouseName"), QStringLiteral("Depo belirtilmedi"));
    texts.status = panelCodeLabel(logisticsRouteStatuses(), jsonMember(route, "status"));
    return texts;
}

// ---- Detail ----

RouteDetailTexts routeDetailTexts(const Json &route)
{
    // Fills status, title and chip. A missing name becomes "-" here, while the card's title puts
    // "Rota" in its place.
    RouteDetailTexts texts = routeDetailWithHead<RouteDetailTexts>(route, "name", logisticsRouteStatuses());
    texts.date = QStringLiteral("Tarih: ") + panelDateOnly(jsonMember(route, "routeDate"));
    texts.vehicle = QStringLiteral("Araç: ") + panelValue(jsonMember(route, "vehiclePlate"));
    texts.driver = QStringLiteral("Sürücü: ") + panelValue(jsonMember(route, "driverName"));
    for (const Json &stop : recordObjects(route, "stops")) {
        RouteStopLine line;
        line.id = routeRecordId(stop);
        line.sequence = panelValue(jsonMember(stop, "sequenceNo"));
        line.title = panelValue(jsonMember(stop, "title"), QStringLiteral("Durak"));
        line.detail = panelCodeLabel(logisticsStopTypes(), jsonMember(stop, "stopType")) + QStringLiteral(" • ")
                      + panelValue(jsonMember(stop, "addressText"), QStringLiteral("Adres yok"));
        line.status = recordMemberText(stop, "status");
        // The default is set before the label is looked up, so text and actions agree: a stop
        // without a status reads as pending and is offered "arrive", "skip" and "fail".
        if (line.status.isEmpty())
            line.status = QStringLiteral("PENDING");
        line.statusText = panelCodeLabel(logisticsStopStatuses(), line.status);
        texts.stops.push_back(std::move(line));
    }
    // Counts the lines built above, so it has to come after the loop.
    texts.heading = QStringLiteral("Duraklar (%1)").arg(qsizetype(texts.stops.size()));
    return texts;
}

QStringList routeDetailActions(const QString &status, bool canManage)
{
    return canManage ? actionsForStatus(detailActionTable(), status) : QStringList();
}

bool routeStopMenuShown(const QString &routeStatus, bool canManage, const RouteStopLine &stop)
{
    // The stop's own status is not looked at. A COMPLETED stop passes this test yet gets an empty
    // list from routeStopResults(), so a caller needs both answers.
    return canManage && routeStatus == QLatin1String("IN_PROGRESS") && !stop.id.isEmpty();
}

std::vector<RouteStopResult> routeStopResults(const QString &stopStatus)
{
    std::vector<RouteStopResult> results;
    for (const QString &verb : actionsForStatus(stopResultTable(), stopStatus))
        results.push_back({stopResultLabel(verb), verb});
    return results;
}

int routeNextStopNumber(const Json &route)
{
    const Json &stops = jsonMember(route, "stops");
    // The number comes from the length of the list, not from the stops' sequenceNo: three stops
    // give 4, an empty list gives 1.
    return stops.is_array() ? int(stops.size()) + 1 : 1;
}

QString routeStopDialogTitle(int sequenceNo) { return QString::number(sequenceNo) + QStringLiteral(". Durağı Ekle"); }

// ---- Forms ----

std::vector<FormChoice> routeStopTypeChoices()
{
    // There is no empty choice, since a stop is sent with a type in every case. DELIVERY comes
    // first and is also the draft's default.
    std::vector<FormChoice> choices;
    for (const char *code : {"DELIVERY", "PICKUP", "SERVICE", "CUSTOMER", "OTHER"})
        choices.push_back({panelCodeLabel(logisticsStopTypes(), QString::fromLatin1(code)), QString::fromLatin1(code)});
    return choices;
}

std::vector<FormChoice> routeBranchChoices(const std::vector<Json> &branches)
{
    return recordChoices(QStringLiteral("Otomatik / Firma Geneli"), branches, [](const Json &branch) {
        return panelValue(jsonMember(branch, "name"), QStringLiteral("Şube"));
    });
}

std::vector<FormChoice> routeWarehouseChoices(const std::vector<Json> &warehouses)
{
    return recordChoices(QStringLiteral("Depo seçmeden devam et"), warehouses, [](const Json &warehouse) {
        return panelValue(jsonMember(warehouse, "name"), QStringLiteral("Depo"));
    });
}

std::vector<FormChoice> routeAccountChoices(JsonRows accounts)
{
    return recordChoices(QStringLiteral("Cari bağlama"), accounts,
                         [](const Json &account) { return erpAccountDisplayName(account); });
}

// Both ends are calendar days. For 4 March 2026 the range runs from 2 February 2026 to 3 March
// 2028, a day short of two years because of the leap day.
RouteDateRange routeDateRange(const QDate &today) { return {today.addDays(-30), today.addDays(730)}; }

QString routeDateText(const QDateTime &local, int micros)
{
    // The milliseconds come from `local`, so only the last three digits of `micros` are added.
    // With .123 in `local` and 123456 in `micros` the text ends in .123456; 7 would be padded to
    // 007.
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros > 0)
        text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<QString> routeDraftProblem(const RouteDraft &draft)
{
    // Trims just as the body does, so a name made of spaces is caught here and not sent as an
    // empty text.
    if (draft.code.trimmed().isEmpty() || draft.name.trimmed().isEmpty() || draft.firstStop.title.trimmed().isEmpty())
        return QStringLiteral("Rota kodu, rota adı ve ilk durak başlığı zorunludur.");
    return std::nullopt;
}

Json routeCreateBody(const RouteDraft &draft)
{
    Json body = Json::object();
    body["branchId"] = chosenIdOrNull(draft.branchId);
    body["warehouseId"] = chosenIdOrNull(draft.warehouseId);
    // Code and name are sent as plain text and not as null when blank, which relies on
    // routeDraftProblem() having passed. The plate and the driver are optional and may become
    // null.
    body["code"] = toStd(draft.code.trimmed());
    body["name"] = toStd(draft.name.trimmed());
    body["routeDate"] = toStd(routeDateText(draft.routeDate, draft.routeDateMicros));
    body["vehiclePlate"] = trimmedTextOrNull(draft.vehiclePlate);
    body["driverName"] = trimmedTextOrNull(draft.driverName);
    body["metadata"] = Json::object();
    // The first stop uses the same builder as a stop added later, so both have the same fields.
    // The array is spelled out because the server gets a list even for one stop.
    body["stops"] = Json::array({routeStopBody(draft.firstStop, 1)});
    return body;
}

std::optional<QString> routeStopDraftProblem(const RouteStopDraft &draft)
{
    if (draft.title.trimmed().isEmpty())
        return QStringLiteral("Durak başlığı zorunludur.");
    return std::nullopt;
}

Json routeStopBody(const RouteStopDraft &draft, int sequenceNo)
{
    Json stop = Json::object();
    // Sent as given: 1 for the first stop of a new route; for a later one the caller has to supply
    // the next number.
    stop["sequenceNo"] = sequenceNo;
    // An empty type falls back to DELIVERY; any other text goes out unchecked, so it should be one
    // of the codes from routeStopTypeChoices().
    stop["stopType"] = toStd(draft.stopType.isEmpty() ? QStringLiteral("DELIVERY") : draft.stopType);
    stop["accountId"] = chosenIdOrNull(draft.accountId);
    stop["title"] = toStd(draft.title.trimmed());
    stop["addressText"] = trimmedTextOrNull(draft.address);
    stop["metadata"] = Json::object();
    return stop;
}

} // namespace korvane
