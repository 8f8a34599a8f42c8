#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The decisions of the quality screen ("kalite") and its dialogs apart from the widgets: the
// filters, what an inspection card says, the new draft's choices, checks and body, the detail's
// texts and the actions its exact status offers, and the completion: its check items, the rules
// that the outcome must agree with the quantities and the check results, and its body.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/stock/productionFormRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- Screen ----

// "Tümü" (no filter), then the short type labels: "Girdi Kontrolü", "Üretim İçi", "Final",
// "Sevk Öncesi".
std::vector<FormChoice> qualityTypeFilterChoices();
// "Tümü" (no filter), then the six statuses by label.
std::vector<FormChoice> qualityStatusFilterChoices();

struct QualityCardTexts
{
    QString id;         // "" when missing
    QString title;      // "Final Kontrol • MS-1 Masa"; "Girdi Kontrolü •" without a product
    QString quantities; // "Numune: 10 • Kabul: 6 • Red: 4", then " • İş Emri WO-1" when linked
    QString status;     // "Kontrol Ediliyor"
    bool operator==(const QualityCardTexts &) const = default;
};
QualityCardTexts qualityCardTexts(const Json &inspection);

// ---- New inspection ----

// The four types by their full labels; no empty entry.
std::vector<FormChoice> qualityInspectionTypeChoices();
// "Ürün Seçilmedi" (none), then every product as "productCode productName" ("Ürün"), trimmed.
std::vector<FormChoice> qualityProductChoices(const std::vector<Json> &products);
// "Bağlama" (none), then every work order as "code • title", each "-" when missing.
std::vector<FormChoice> qualityWorkOrderChoices(const std::vector<Json> &workOrders);

struct QualityDraft
{
    QString inspectionType = QStringLiteral("INCOMING");
    std::optional<QString> productId;
    std::optional<QString> workOrderId;
    QString sampleQuantity = QStringLiteral("1");
    QString checkName = QStringLiteral("Görsel kontrol");
    QString expectedValue = QStringLiteral("Uygun");
};

enum class QualityField { Source, Sample, CheckName };
// First "Kaynak Gerekli" / "En az ürün veya iş emri seçin." without a product and a work order,
// then "Eksik Bilgi" / "Numune miktarı ve en az bir kontrol maddesi zorunludur." for a sample not
// above 0 (one typed that does not read says so with panelTypedNumberRefusal) or a blank check item.
std::optional<ProductionFormProblem<QualityField>> qualityDraftProblem(const QualityDraft &draft);

// productId and workOrderId (null when none), inspectionType, sourceType ("WORK_ORDER" whenever
// a work order is chosen, else "MANUAL"), sampleQuantity, and one check item: sequenceNo 1, the
// name trimmed, expectedValue trimmed (null when blank), result "PENDING", severity "NORMAL".
Json qualityDraftBody(const QualityDraft &draft);

// ---- Detail ----

struct QualityCheckLine
{
    QString sequence; // "-" when missing
    QString name;     // "Kontrol" when missing
    QString line;     // "Beklenen: Uygun • Sonuç: Bekliyor"
    bool operator==(const QualityCheckLine &) const = default;
};

struct QualityDetailTexts
{
    QString title;      // "Final Kontrol • Kontrol Ediliyor"; an empty status when it has none
    QString quantities; // "Numune: 10 • Kabul: - • Red: -"
    std::vector<QualityCheckLine> checks;
    QString conclusion; // "Sonuç: …"; "" without a closing note
    bool operator==(const QualityDetailTexts &) const = default;
};
// An empty map (a failed read) gives "- • ", "-" for each quantity and no lines.
QualityDetailTexts qualityDetailTexts(const Json &inspection);

// "start" for exactly DRAFT, "complete" for exactly IN_PROGRESS; nothing without the manage
// right. "Kapat" is always there.
QStringList qualityDetailActions(const QString &status, bool canManage);

// ---- Completion ----

// One check item as the completion form edits it; the rest goes back as it came.
struct QualityCheckDraft
{
    int sequenceNo = 1;                   // 1 when missing or not a whole number
    QString name;                         // "Kontrol" when missing
    std::optional<QString> expectedValue; // as text; none when missing
    QString severity;                     // "NORMAL" when missing
    std::optional<QString> note;          // as text; none when missing
    QString actualValue;                  // "" when missing
    QString result;                       // "PASS", "FAIL" or "NA"
    bool operator==(const QualityCheckDraft &) const = default;
};
// The stored result is compared in capitals: "fail" starts as FAIL, never as PASS. Only PENDING
// or a result outside the three starts as PASS. An item that is not a map counts as empty.
QualityCheckDraft qualityCheckDraft(const Json &item);
// sequenceNo, name, expectedValue, actualValue (trimmed, null when blank), result, severity, note.
Json qualityCheckBody(const QualityCheckDraft &draft);

struct QualityCompletionDraft
{
    QString outcome = QStringLiteral("APPROVED");
    QString accepted; // the sample as text, "1" when missing
    QString rejected = QStringLiteral("0");
    QString conclusion;
    std::vector<QualityCheckDraft> checks;
};
// What the completion form starts from: the record's sample as the accepted quantity, rejected
// 0, and one draft per check item in order.
QualityCompletionDraft qualityCompletionDraftFrom(const Json &inspection);

// "Genel Sonuç": "Onaylandı" (APPROVED), "Şartlı Onay" (CONDITIONAL), "Reddedildi" (REJECTED).
std::vector<FormChoice> qualityOutcomeChoices();
// "Geçti" (PASS), "Başarısız" (FAIL), "Uygulanmaz" (NA).
std::vector<FormChoice> qualityCheckResultChoices();

enum class QualityCompletionField { Accepted, Rejected, Outcome };
// In order: the quantities against the record's sample by qualityQuantityIsValid ("Miktarlar
// Geçersiz"), a quantity typed that does not read first (with panelTypedNumberRefusal); APPROVED
// needs rejected 0 and every item PASS or NA ("Onay Sonucu Uyuşmuyor"); REJECTED needs rejected
// above 0 or one FAIL item ("Red Nedeni Gerekli"); CONDITIONAL only the quantities. A blank
// quantity counts as 0.
std::optional<ProductionFormProblem<QualityCompletionField>>
qualityCompletionProblem(const QualityCompletionDraft &draft, const Json &sampleQuantity);

// status (the outcome), acceptedQuantity, rejectedQuantity, conclusion (trimmed, null when
// blank), checks (every item in order).
Json qualityCompletionBody(const QualityCompletionDraft &draft);

} // namespace korvane
