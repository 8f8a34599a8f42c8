/*
 * Turns the JSON of handheld sessions, devices and barcode lookups into finished display texts,
 * and the two creation drafts into request bodies. Nothing here keeps state between calls, so each
 * result depends on the arguments alone. Statuses and operation types stay in their received form
 * wherever a later decision compares them, and become labels only for display. The body builders
 * do not check their draft, so the matching problem function has to run first and return none.
 */
#include "layouts/panelPage/modules/stock/handheldRules.h"

#include "components/panelComponent/rules/logisticsHelpers.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

namespace korvane {

namespace {

const QString kSeparator = QStringLiteral(" • ");

// Gives the object under `key`, or an empty one when the member is anything else, such as null, a
// list or a text. The result is a reference, so the fallback has to be static: a local object
// would be gone on return. A found member belongs to `record`, which must outlive the reference.
const Json &mapOr(const Json &record, const char *key)
{
    static const Json empty = Json::object();
    const Json &value = jsonMember(record, key);
    return value.is_object() ? value : empty;
}

} // namespace

// ---- Lists ----

HandheldSessionCardTexts handheldSessionCardTexts(const Json &session)
{
    HandheldSessionCardTexts texts;
    texts.id = routeRecordId(session);
    texts.title = panelValue(jsonMember(session, "code")) + kSeparator
                  + panelCodeLabel(handheldOperations(), jsonMember(session, "operationType"));
    // A null count reads as "0 tarama"; otherwise the value's own text is used, so 3 gives "3
    // tarama".
    const Json &count = jsonMember(session, "scanCount");
    texts.subtitle = panelValue(jsonMember(session, "warehouseName"), QStringLiteral("Depo")) + kSeparator
                     + panelValue(jsonMember(session, "deviceName"), QStringLiteral("Cihazsız")) + kSeparator
                     + (count.is_null() ? QStringLiteral("0") : toQString(jsonText(count))) + QStringLiteral(" tarama");
    texts.status = panelCodeLabel(handheldSessionStatuses(), jsonMember(session, "status"));
    return texts;
}

HandheldDeviceCardTexts handheldDeviceCardTexts(const Json &device)
{
    HandheldDeviceCardTexts texts;
    texts.title = panelValue(jsonMember(device, "code")) + kSeparator + panelValue(jsonMember(device, "name"));
    // The prefix stays in front of the fallback too, so a device without a warehouse shows
    // "Varsayılan depo: Tanımlanmadı".
    texts.subtitle = QStringLiteral("Varsayılan depo: ")
                     + panelValue(jsonMember(device, "warehouseName"), QStringLiteral("Tanımlanmadı"));
    texts.status = panelStatusText(jsonMember(device, "status"));
    return texts;
}

// ---- Barcode lookup ----

HandheldLookupTexts handheldLookupTexts(const Json &result)
{
    // With no product object each member below is looked up in an empty one, so the card shows the
    // fallbacks instead of failing.
    const Json &product = mapOr(result, "product");
    const Json &stock = mapOr(result, "stock");
    HandheldLookupTexts texts;
    texts.title =
        panelValue(jsonMember(product, "productCode")) + kSeparator + panelValue(jsonMember(product, "productName"));
    texts.barcode = QStringLiteral("Barkod: ") + panelValue(jsonMember(product, "barcode"));
    // The inner call is the fallback of the outer one: `unitName` first, then `unitCode`, then the
    // default of panelValue(). Whichever wins still passes through panelUnitName().
    texts.unit =
        QStringLiteral("Birim: ")
        + panelUnitName(panelValue(jsonMember(product, "unitName"), panelValue(jsonMember(product, "unitCode"))));
    // mapOr() has already turned a null or non-object `stock` into an empty object, so this one
    // test covers those cases and a plain {}. The three lines are then left out instead of being
    // shown without figures.
    texts.hasStock = !stock.empty();
    if (texts.hasStock)
        texts.stock = {QStringLiteral("Mevcut: ") + panelNumber(jsonMember(stock, "quantity")),
                       QStringLiteral("Rezerve: ") + panelNumber(jsonMember(stock, "reservedQuantity")),
                       QStringLiteral("Kullanılabilir: ") + panelNumber(jsonMember(stock, "availableQuantity"))};
    return texts;
}

// ---- Session detail ----

HandheldSessionTexts handheldSessionTexts(const Json &session)
{
    HandheldSessionTexts texts;
    // Status and operation type are kept as received, because the button rules, the scan row and
    // the completion request compare or send the raw codes. Labels are made from them separately.
    texts.status = recordMemberText(session, "status");
    texts.operationType = recordMemberText(session, "operationType");
    texts.title = panelValue(jsonMember(session, "code")) + kSeparator
                  + panelCodeLabel(handheldOperations(), texts.operationType);
    // Without a status the label lookup is skipped, so the chip text is empty and not a label for
    // a missing code.
    texts.chip = texts.status.isEmpty() ? QString() : panelCodeLabel(handheldSessionStatuses(), texts.status);
    texts.warehouse = QStringLiteral("Depo: ") + panelValue(jsonMember(session, "warehouseName"));
    texts.device =
        QStringLiteral("Cihaz: ") + panelValue(jsonMember(session, "deviceName"), QStringLiteral("Bağlı değil"));
    for (const Json &scan : recordObjects(session, "scans")) {
        HandheldScanLine line;
        line.number = QStringLiteral("#") + panelValue(jsonMember(scan, "sequenceNo"));
        line.title = panelValue(jsonMember(scan, "productName"), QStringLiteral("Ürün"));
        line.subtitle =
            panelValue(jsonMember(scan, "productCode")) + kSeparator + panelValue(jsonMember(scan, "barcode"));
        line.quantity = panelNumber(jsonMember(scan, "quantity"));
        texts.scans.push_back(std::move(line));
    }
    // Counted from the lines just built, so the heading agrees with the rows under it: two scans
    // give "Taramalar (2)".
    texts.scansHeading = QStringLiteral("Taramalar (%1)").arg(texts.scans.size());
    for (const Json &posting : recordObjects(session, "postings")) {
        HandheldPostingLine line;
        line.id = routeRecordId(posting);
        line.status = recordMemberText(posting, "status");
        line.title = QStringLiteral("Sayım Kaydı • ") + panelValue(jsonMember(posting, "status"));
        const Json &posted = jsonMember(posting, "postedAt");
        // Tests the text and not only for null, so an empty `postedAt` also falls back to
        // `createdAt`.
        line.date = panelDate(jsonText(posted).empty() ? jsonMember(posting, "createdAt") : posted);
        texts.postings.push_back(std::move(line));
    }
    return texts;
}

bool handheldScanRowShown(const QString &status, bool canManage)
{
    return canManage && status == QLatin1String("OPEN");
}

// OPEN gives cancel, complete, close; COMPLETED, REVERSED and CANCELLED give archive, close. Any
// other status, or a user who may not manage, gets close alone. The two conditions exclude each
// other, so cancel and archive are not offered together.
QStringList handheldSessionButtons(const QString &status, bool canManage)
{
    QStringList keys;
    if (canManage && status == QLatin1String("OPEN"))
        keys << QStringLiteral("cancel") << QStringLiteral("complete");
    if (canManage
        && (status == QLatin1String("COMPLETED") || status == QLatin1String("REVERSED")
            || status == QLatin1String("CANCELLED")))
        keys << QStringLiteral("archive");
    keys << QStringLiteral("close");
    return keys;
}

QString handheldCompleteLabel(const QString &operationType)
{
    return handheldIsCount(operationType) ? QStringLiteral("Sayımı Stoklara İşle") : QStringLiteral("Oturumu Tamamla");
}

// The id is part of the reversal request, so a posting without one gets no button.
bool handheldPostingReversible(bool canManage, const HandheldPostingLine &posting)
{
    return canManage && !posting.id.isEmpty() && posting.status != QLatin1String("REVERSED");
}

// The braces fill confirmLabel, text and title in that order. All three are QString, so swapped
// entries would still compile and show the wrong words in the wrong place.
HandheldCompletionQuestion handheldCompletionQuestion(const QString &operationType)
{
    if (handheldIsCount(operationType))
        return {QStringLiteral("Sayımı İşle"),
                QStringLiteral("Okutulan ürünlerin sayım miktarı ile depodaki mevcut miktar arasındaki fark gerçek "
                               "stok düzeltme hareketi olarak işlenecektir."),
                QStringLiteral("Sayımı Stoklara İşle")};
    return {QStringLiteral("Tamamla"),
            QStringLiteral("Bu tarama oturumu kapanacaktır. Toplama / mal kabul taraması tek başına stok miktarını "
                           "değiştirmez."),
            QStringLiteral("Tarama Oturumunu Tamamla")};
}

std::optional<HandheldScan> handheldScanToSend(const QString &barcode, const QString &typedQuantity)
{
    const QString code = barcode.trimmed();
    // Letters or an unreadable text count as 0, which sends nothing.
    const double quantity = panelReadTypedNumber(typedQuantity).value_or(0.0);
    // Written as !(quantity > 0) and not quantity <= 0, so that a NaN would be refused as well. "
    // 869 " with "2" gives {"869", 2}; "869" with "0" or "-1" gives nothing.
    if (code.isEmpty() || !(quantity > 0))
        return std::nullopt;
    return HandheldScan{code, quantity};
}

// ---- Forms ----

std::optional<QString> handheldDeviceProblem(const HandheldDeviceDraft &draft)
{
    // Both checks run before any message is chosen, so a form with two blank fields names both at
    // once. Spaces alone count as blank, matching the trimming in handheldDeviceBody().
    const bool noCode = draft.code.trimmed().isEmpty();
    const bool noName = draft.name.trimmed().isEmpty();
    if (noCode && noName)
        return QStringLiteral("Cihaz kodu ve cihaz adı zorunludur.");
    if (noCode)
        return QStringLiteral("Cihaz kodu zorunludur.");
    if (noName)
        return QStringLiteral("Cihaz adı zorunludur.");
    return std::nullopt;
}

Json handheldDeviceBody(const HandheldDeviceDraft &draft)
{
    // Fields without a value are still written, as null or {}, so the body has the same keys
    // whatever was filled in.
    Json body = Json::object();
    body["branchId"] = nullptr;
    body["defaultWarehouseId"] = chosenIdOrNull(draft.warehouseId);
    body["code"] = toStd(draft.code.trimmed());
    body["name"] = toStd(draft.name.trimmed());
    body["deviceRef"] = trimmedTextOrNull(draft.deviceRef);
    body["metadata"] = Json::object();
    return body;
}

std::optional<QString> handheldSessionProblem(const HandheldSessionDraft &draft)
{
    if (draft.code.trimmed().isEmpty() || !idChosen(draft.warehouseId))
        return QStringLiteral("Oturum kodu ve depo zorunludur.");
    return std::nullopt;
}

Json handheldSessionBody(const HandheldSessionDraft &draft)
{
    Json body = Json::object();
    body["branchId"] = nullptr;
    // Each pair joins a body key to the draft member that supplies it, so a further id field needs
    // one more pair here.
    putDraftIds(body, draft,
                {{"warehouseId", &HandheldSessionDraft::warehouseId}, {"deviceId", &HandheldSessionDraft::deviceId}});
    body["operationType"] = toStd(draft.operationType);
    body["code"] = toStd(draft.code.trimmed());
    body["referenceType"] = nullptr;
    body["referenceId"] = nullptr;
    body["note"] = trimmedTextOrNull(draft.note);
    body["metadata"] = Json::object();
    return body;
}

std::vector<FormChoice> handheldOperationChoices()
{
    std::vector<FormChoice> choices;
    // The order here is the order in the dropdown. COUNT comes first and is also the operation
    // type a new HandheldSessionDraft starts with.
    for (const char *code : {"COUNT", "PICK", "RECEIVE"})
        choices.push_back({panelCodeLabel(handheldOperations(), QString::fromLatin1(code)), QString::fromLatin1(code)});
    return choices;
}

std::vector<FormChoice> handheldWarehouseChoices(const std::vector<Json> &warehouses, const QString &noneLabel)
{
    std::vector<FormChoice> choices;
    // The "none" entry carries nullopt and not an empty text, so it stays distinct from a real id.
    // An empty label leaves the entry out, for forms where a warehouse is required.
    if (!noneLabel.isEmpty())
        choices.push_back({noneLabel, std::nullopt});
    for (const Json &warehouse : warehouses) {
        const QString id = routeRecordId(warehouse);
        // A record without an id is skipped, since choosing it could not name a warehouse in the
        // request.
        if (!id.isEmpty())
            choices.push_back({panelValue(jsonMember(warehouse, "name"), QStringLiteral("Depo")), id});
    }
    return choices;
}

std::vector<FormChoice> handheldDeviceChoices(const std::vector<Json> &devices)
{
    // Binding a device is optional, so the nullopt entry is present even when no device qualifies.
    std::vector<FormChoice> choices{{QStringLiteral("Cihaz bağlama"), std::nullopt}};
    for (const Json &device : devices) {
        const QString id = routeRecordId(device);
        if (!id.isEmpty() && recordMemberText(device, "status") == QLatin1String("ACTIVE"))
            choices.push_back({panelValue(jsonMember(device, "name"), QStringLiteral("Cihaz")), id});
    }
    return choices;
}

} // namespace korvane
