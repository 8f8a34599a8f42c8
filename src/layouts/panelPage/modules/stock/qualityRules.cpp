/*
 * Turns inspection records into the texts, choices and request bodies of the quality screen and
 * its dialogs, and decides whether a form may be sent. The functions hold no state and touch no
 * widgets; each works only from its arguments. A form starts from a draft, the matching problem
 * function returns the first rule it breaks, and the body function then writes the JSON. The body
 * functions check nothing themselves, so the problem function has to run first on the same draft.
 */
#include "layouts/panelPage/modules/stock/qualityRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "components/panelComponent/rules/productionHelpers.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/stock/stockRecordText.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

using namespace stockText;

// Only null gives none. An empty string stays a present value, so a caller's value_or() default
// replaces a missing member but not an empty one.
std::optional<QString> textOrNone(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return toQString(jsonText(value));
}

// Blank text and text that is not a number both count as 0 here. A caller that has to tell them
// apart must ask before using this value.
double typedOrZero(const QString &typed) { return panelReadTypedNumber(typed).value_or(0.0); }

// Shared by the card and the detail, so both word the three quantities alike.
QString quantitiesLine(const Json &inspection)
{
    return QStringLiteral("Numune: ") + panelNumber(jsonMember(inspection, "sampleQuantity"))
           + QStringLiteral(" • Kabul: ") + panelNumber(jsonMember(inspection, "acceptedQuantity"))
           + QStringLiteral(" • Red: ") + panelNumber(jsonMember(inspection, "rejectedQuantity"));
}

// A whole number as the server sent it (3, 3.0 or "3"); none otherwise.
std::optional<int> wholeNumber(const Json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_number()) {
        // The finite test has to stay: infinity equals its own floor and would otherwise reach the
        // cast to int, which is undefined for it. A value such as 3.5 differs from its floor 3 and
        // gives none.
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::floor(number))
            return int(number);
        return std::nullopt;
    }
    bool ok = false;
    // Text must be a plain integer once trimmed: " 4 " gives 4, while "3.0" as text gives none,
    // although the number 3.0 is accepted above.
    const int parsed = toQString(jsonText(value)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

} // namespace

// ---- Screen ----

std::vector<FormChoice> qualityTypeFilterChoices()
{
    // The short labels are written out here, apart from the full ones in
    // qualityInspectionTypeChoices(). A new type code has to be added to both lists, as neither
    // reads the other.
    return {{QStringLiteral("Tümü"), std::nullopt},
            {QStringLiteral("Girdi Kontrolü"), QStringLiteral("INCOMING")},
            {QStringLiteral("Üretim İçi"), QStringLiteral("IN_PROCESS")},
            {QStringLiteral("Final"), QStringLiteral("FINAL")},
            {QStringLiteral("Sevk Öncesi"), QStringLiteral("OUTGOING")}};
}

std::vector<FormChoice> qualityStatusFilterChoices()
{
    // The labels come from qualityStatusText(), which also words the chip on the card, so a filter
    // and the cards it brings name a status the same way.
    return codeFilterChoices(QStringLiteral("Tümü"),
                             {"DRAFT", "IN_PROGRESS", "APPROVED", "REJECTED", "CONDITIONAL", "ARCHIVED"},
                             &qualityStatusText);
}

QualityCardTexts qualityCardTexts(const Json &inspection)
{
    QualityCardTexts texts;
    const Json product = mapOf(inspection, "product");
    const Json workOrder = mapOf(inspection, "workOrder");
    texts.id = of(inspection, "id");
    // Trimming removes the spaces left by missing parts: a product with code "MS-1" and no name
    // ends in "MS-1 " before it and in "MS-1" after.
    texts.title = (qualityInspectionTypeText(jsonMember(inspection, "inspectionType")) + QStringLiteral(" • ")
                   + of(product, "code") + u' ' + of(product, "name"))
                      .trimmed();
    texts.quantities = quantitiesLine(inspection);
    // The work order part depends on the embedded record and not on its code, so a linked order
    // without a code still shows that there is a link.
    if (!workOrder.empty())
        texts.quantities += QStringLiteral(" • İş Emri ") + panelValue(jsonMember(workOrder, "code"));
    texts.status = qualityStatusText(jsonMember(inspection, "status"));
    return texts;
}

// ---- New inspection ----

std::vector<FormChoice> qualityInspectionTypeChoices()
{
    // Labels come from the same function as the card titles, so the type picked in the form reads
    // the same on the card later.
    std::vector<FormChoice> choices;
    for (const char *type : {"INCOMING", "IN_PROCESS", "FINAL", "OUTGOING"})
        choices.push_back({qualityInspectionTypeText(Json(type)), QString::fromLatin1(type)});
    return choices;
}

std::vector<FormChoice> qualityProductChoices(const std::vector<Json> &products)
{
    // The first entry holds no value instead of an empty text, because qualityDraftProblem() tests
    // whether a product is present at all.
    std::vector<FormChoice> choices{{QStringLiteral("Ürün Seçilmedi"), std::nullopt}};
    for (const Json &product : products) {
        choices.push_back({productLabel(product), of(product, "id")});
    }
    return choices;
}

std::vector<FormChoice> qualityWorkOrderChoices(const std::vector<Json> &workOrders)
{
    std::vector<FormChoice> choices{{QStringLiteral("Bağlama"), std::nullopt}};
    for (const Json &workOrder : workOrders)
        choices.push_back({panelValue(jsonMember(workOrder, "code")) + QStringLiteral(" • ")
                               + panelValue(jsonMember(workOrder, "title")),
                           of(workOrder, "id")});
    return choices;
}

std::optional<ProductionFormProblem<QualityField>> qualityDraftProblem(const QualityDraft &draft)
{
    // One source is enough, and both may be chosen together.
    if (!draft.productId && !draft.workOrderId)
        return ProductionFormProblem<QualityField>{QStringLiteral("Kaynak Gerekli"),
                                                   QStringLiteral("En az ürün veya iş emri seçin."),
                                                   QualityField::Source};
    const QString missing = QStringLiteral("Numune miktarı ve en az bir kontrol maddesi zorunludur.");
    // Text such as "abc" counts as 0 and so stops here too; panelTypedNumberMessage() then picks
    // between the refusal and the message for a missing quantity.
    if (typedOrZero(draft.sampleQuantity) <= 0)
        return ProductionFormProblem<QualityField>{QStringLiteral("Eksik Bilgi"),
                                                   panelTypedNumberMessage(draft.sampleQuantity, missing),
                                                   QualityField::Sample};
    if (draft.checkName.trimmed().isEmpty())
        return ProductionFormProblem<QualityField>{QStringLiteral("Eksik Bilgi"), missing, QualityField::CheckName};
    return std::nullopt;
}

// Expects a draft that qualityDraftProblem() let through. Without that check an unreadable sample
// would be sent as 0.
Json qualityDraftBody(const QualityDraft &draft)
{
    Json body = Json::object();
    body["productId"] = textOrNull(draft.productId);
    body["workOrderId"] = textOrNull(draft.workOrderId);
    body["inspectionType"] = toStd(draft.inspectionType);
    // The work order decides even when a product is chosen as well: with both set, both ids are
    // sent and the source is "WORK_ORDER".
    body["sourceType"] = draft.workOrderId ? "WORK_ORDER" : "MANUAL";
    body["sampleQuantity"] = typedOrZero(draft.sampleQuantity);
    Json check = Json::object();
    check["sequenceNo"] = 1;
    check["name"] = toStd(draft.checkName.trimmed());
    check["expectedValue"] = trimmedTextOrNull(draft.expectedValue);
    check["result"] = "PENDING";
    check["severity"] = "NORMAL";
    // An array although there is one item, the same shape that qualityCompletionBody() sends for
    // its checks.
    body["checks"] = Json::array({check});
    return body;
}

// ---- Detail ----

QualityDetailTexts qualityDetailTexts(const Json &inspection)
{
    QualityDetailTexts texts;
    // Tested for null below so that a record without a status gets an empty text and not a label.
    // Unlike the card title, this title is not trimmed and then keeps its trailing separator.
    const Json &status = jsonMember(inspection, "status");
    texts.title = qualityInspectionTypeText(jsonMember(inspection, "inspectionType")) + QStringLiteral(" • ")
                  + (status.is_null() ? QString() : qualityStatusText(status));
    texts.quantities = quantitiesLine(inspection);
    for (const Json &check : recordObjects(inspection, "checks")) {
        texts.checks.push_back({panelValue(jsonMember(check, "sequenceNo")),
                                panelValue(jsonMember(check, "name"), QStringLiteral("Kontrol")),
                                QStringLiteral("Beklenen: ") + panelValue(jsonMember(check, "expectedValue"))
                                    + QStringLiteral(" • Sonuç: ") + panelStatusText(jsonMember(check, "result"))});
    }
    const QString conclusion = of(inspection, "conclusion");
    if (!conclusion.isEmpty())
        texts.conclusion = QStringLiteral("Sonuç: ") + conclusion;
    return texts;
}

// The comparison minds case, so "draft" offers nothing. Each status gives at most one step, which
// means a draft has to be started before it can be completed.
QStringList qualityDetailActions(const QString &status, bool canManage)
{
    if (!canManage)
        return {};
    if (status == QLatin1String("DRAFT"))
        return {QStringLiteral("start")};
    if (status == QLatin1String("IN_PROGRESS"))
        return {QStringLiteral("complete")};
    return {};
}

// ---- Completion ----

QualityCheckDraft qualityCheckDraft(const Json &item)
{
    // Putting an empty map in place of a wrong item keeps one draft for each item that came, so
    // the completion sends back as many checks as the record had.
    const Json check = item.is_object() ? item : Json::object();
    QualityCheckDraft draft;
    // 2.0 becomes 2, while 2.5 is not whole and becomes 1.
    draft.sequenceNo = wholeNumber(jsonMember(check, "sequenceNo")).value_or(1);
    draft.name = panelValue(jsonMember(check, "name"), QStringLiteral("Kontrol"));
    // Kept optional so that a missing value goes back as null and not as an empty text.
    draft.expectedValue = textOrNone(jsonMember(check, "expectedValue"));
    draft.severity = textOrNone(jsonMember(check, "severity")).value_or(QStringLiteral("NORMAL"));
    draft.note = textOrNone(jsonMember(check, "note"));
    draft.actualValue = textOrNone(jsonMember(check, "actualValue")).value_or(QString());
    // A result stored in lower case is still that result: "fail" must never open as a pass.
    const QString stored = panelUpper(of(check, "result").trimmed());
    static const QStringList known = {QStringLiteral("PASS"), QStringLiteral("FAIL"), QStringLiteral("NA")};
    // Limits the result to the codes the form can show; qualityCheckResultChoices() has no entry
    // for PENDING. A stored " fail " is trimmed and raised to FAIL before this test, so it is
    // found in the list.
    draft.result = known.contains(stored) ? stored : QStringLiteral("PASS");
    return draft;
}

// The way back from qualityCheckDraft(). The expected value and the note are sent untrimmed, since
// the form does not own them, while the actual value is trimmed. Values kept as text return as
// text: an expected value stored as the number 5 goes back as "5".
Json qualityCheckBody(const QualityCheckDraft &draft)
{
    Json body = Json::object();
    body["sequenceNo"] = draft.sequenceNo;
    body["name"] = toStd(draft.name);
    body["expectedValue"] = textOrNull(draft.expectedValue);
    body["actualValue"] = trimmedTextOrNull(draft.actualValue);
    body["result"] = toStd(draft.result);
    body["severity"] = toStd(draft.severity);
    body["note"] = textOrNull(draft.note);
    return body;
}

QualityCompletionDraft qualityCompletionDraftFrom(const Json &inspection)
{
    QualityCompletionDraft draft;
    // With a sample of 10 the form opens with 10 accepted and 0 rejected, which adds up to the
    // sample.
    draft.accepted = textOrNone(jsonMember(inspection, "sampleQuantity")).value_or(QStringLiteral("1"));
    const Json &checks = jsonMember(inspection, "checks");
    // Iterating a JSON object would walk its member values as if they were checks, so anything but
    // an array gives no drafts.
    if (checks.is_array())
        for (const Json &item : checks)
            draft.checks.push_back(qualityCheckDraft(item));
    return draft;
}

std::vector<FormChoice> qualityOutcomeChoices()
{
    // qualityCompletionProblem() compares these codes as literals. One changed only here would
    // still be sent, but its rule would no longer apply.
    return {{QStringLiteral("Onaylandı"), QStringLiteral("APPROVED")},
            {QStringLiteral("Şartlı Onay"), QStringLiteral("CONDITIONAL")},
            {QStringLiteral("Reddedildi"), QStringLiteral("REJECTED")}};
}

std::vector<FormChoice> qualityCheckResultChoices()
{
    return {{QStringLiteral("Geçti"), QStringLiteral("PASS")},
            {QStringLiteral("Başarısız"), QStringLiteral("FAIL")},
            {QStringLiteral("Uygulanmaz"), QStringLiteral("NA")}};
}

std::optional<ProductionFormProblem<QualityCompletionField>>
qualityCompletionProblem(const QualityCompletionDraft &draft, const Json &sampleQuantity)
{
    using Problem = ProductionFormProblem<QualityCompletionField>;
    // A quantity typed that does not read is said so, never counted and sent as 0.
    if (panelTypedNumberRefused(draft.accepted))
        return Problem{QStringLiteral("Miktarlar Geçersiz"), panelTypedNumberRefusal(),
                       QualityCompletionField::Accepted};
    if (panelTypedNumberRefused(draft.rejected))
        return Problem{QStringLiteral("Miktarlar Geçersiz"), panelTypedNumberRefusal(),
                       QualityCompletionField::Rejected};
    const double accepted = typedOrZero(draft.accepted);
    const double rejected = typedOrZero(draft.rejected);
    // With a sample of 10, accepted 6 and rejected 5 make 11 and are refused, while 6 and 4 pass.
    // The mark goes on the accepted quantity whichever of the two is too large.
    if (!qualityQuantityIsValid(sampleQuantity, Json(accepted), Json(rejected)))
        return Problem{QStringLiteral("Miktarlar Geçersiz"),
                       QStringLiteral("Kabul + red miktarı numune miktarını aşamaz."),
                       QualityCompletionField::Accepted};
    const auto anyResult = [&](const QString &result) {
        return std::any_of(draft.checks.begin(), draft.checks.end(),
                           [&](const QualityCheckDraft &check) { return check.result == result; });
    };
    if (draft.outcome == QLatin1String("APPROVED")) {
        // True for an empty list, so an inspection without check items is approved on its
        // quantities alone.
        const bool allPassOrNa = std::all_of(draft.checks.begin(), draft.checks.end(), [](const QualityCheckDraft &c) {
            return c.result == QLatin1String("PASS") || c.result == QLatin1String("NA");
        });
        // With 2 rejected the mark goes on the rejected quantity, even if an item failed too. With
        // 0 rejected and one FAIL it goes on the outcome.
        if (rejected > 0 || !allPassOrNa)
            return Problem{QStringLiteral("Onay Sonucu Uyuşmuyor"),
                           QStringLiteral("Onaylandı sonucu için red miktarı 0 olmalı ve tüm kontrol maddeleri Geçti "
                                          "veya Uygulanmaz olmalıdır."),
                           rejected > 0 ? QualityCompletionField::Rejected : QualityCompletionField::Outcome};
    }
    // Rejected 0 with every item PASS is stopped here, while rejected 0 with one FAIL goes
    // through. Without check items only a rejected quantity can support this outcome.
    if (draft.outcome == QLatin1String("REJECTED") && !(rejected > 0) && !anyResult(QStringLiteral("FAIL")))
        return Problem{QStringLiteral("Red Nedeni Gerekli"),
                       QStringLiteral("Reddedildi sonucu için red miktarı veya en az bir Başarısız kontrol maddesi "
                                      "gerekir."),
                       QualityCompletionField::Rejected};
    return std::nullopt;
}

Json qualityCompletionBody(const QualityCompletionDraft &draft)
{
    Json body = Json::object();
    body["status"] = toStd(draft.outcome);
    // Read by the same function as in qualityCompletionProblem(), so the numbers sent are the
    // numbers that were checked.
    body["acceptedQuantity"] = typedOrZero(draft.accepted);
    body["rejectedQuantity"] = typedOrZero(draft.rejected);
    body["conclusion"] = trimmedTextOrNull(draft.conclusion);
    Json checks = Json::array();
    for (const QualityCheckDraft &check : draft.checks)
        checks.push_back(qualityCheckBody(check));
    body["checks"] = std::move(checks);
    return body;
}

} // namespace korvane
