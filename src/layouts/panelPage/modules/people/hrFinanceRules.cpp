/*
 * Holds the rules behind the HR finance and performance screens as functions that take records or
 * drafts and return texts, steps, problems or JSON, without touching a widget. For a record, the
 * status decides the badge and the steps offered, and the card functions gather its texts. For a
 * form, one function gives the starting values, another names the first invalid field, and a last
 * one builds the request body. The body functions expect a draft that has passed its check. The
 * field names they write are largely the ones the card functions read, so the two sides must
 * change together.
 */
#include "layouts/panelPage/modules/people/hrFinanceRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/people/hrRules.h"

#include <utility>

namespace korvane {

namespace {

using LabelTable = std::vector<std::pair<QString, QString>>;

// The lookup ignores case, so "paid" finds the PAID row and gives "Ödendi". A status without a row
// comes back as it was received, which keeps an unfamiliar one visible on the card.
QString labelFrom(const LabelTable &table, const Json &status)
{
    const QString text = toQString(jsonText(status));
    const QString code = panelUpper(text);
    for (const auto &[key, label] : table) {
        if (key == code)
            return label;
    }
    return text;
}

// Blank optionals go as null.
Json optionalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json() : Json(toStd(trimmed));
}

// These keys tie the status tables, stepLabel and hrStepReasonQuestion together, and they leave
// this file as the key of each HrStep.
const QString kSubmit = QStringLiteral("submit");
const QString kApprove = QStringLiteral("approve");
const QString kReject = QStringLiteral("reject");
const QString kPay = QStringLiteral("pay");
const QString kReverse = QStringLiteral("reverse");

// The last return serves kReverse, but any key not tested above would get that label too, so a new
// step needs its own branch. Only approval is worded by kind.
QString stepLabel(HrFinanceKind kind, const QString &step)
{
    if (step == kSubmit)
        return QStringLiteral("Onaya Gönder");
    if (step == kApprove)
        return kind == HrFinanceKind::Commission ? QStringLiteral("Onayla ve Tahakkuk Et") : QStringLiteral("Onayla");
    if (step == kReject)
        return QStringLiteral("Reddet");
    if (step == kPay)
        return QStringLiteral("Ödendi Olarak İşle");
    return QStringLiteral("Ödeme Etkisini Geri Al");
}

// A record without an id is offered nothing: its step's path would name no record.
bool hasId(const Json &record) { return !recordMemberText(record, "id").trimmed().isEmpty(); }

// Text that does not read as money and an amount of zero or less fail alike.
bool positive(const QString &typed)
{
    const std::optional<double> amount = panelReadTypedMoney(typed);
    return amount && *amount > 0;
}

} // namespace

QString hrFinanceStatusText(const Json &status)
{
    static const LabelTable table = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("SUBMITTED"), QStringLiteral("Onay Bekliyor")},
        {QStringLiteral("APPROVED"), QStringLiteral("Onaylandı")},
        {QStringLiteral("REJECTED"), QStringLiteral("Reddedildi")},
        {QStringLiteral("PAID"), QStringLiteral("Ödendi")},
        {QStringLiteral("REVERSED"), QStringLiteral("Geri Alındı")},
    };
    return labelFrom(table, status);
}

// Scores have their own table because FINAL and ARCHIVED do not occur among the money records;
// only DRAFT is shared.
QString hrPerformanceStatusText(const Json &status)
{
    static const LabelTable table = {
        {QStringLiteral("DRAFT"), QStringLiteral("Taslak")},
        {QStringLiteral("FINAL"), QStringLiteral("Kesinleşti")},
        {QStringLiteral("ARCHIVED"), QStringLiteral("Arşivde")},
    };
    return labelFrom(table, status);
}

// A missing or blank status counts as DRAFT, so such a record gets the draft badge and the draft's
// steps. Any other status is returned unchanged.
QString hrRecordStatus(const Json &record)
{
    const QString status = recordMemberText(record, "status");
    return status.trimmed().isEmpty() ? QStringLiteral("DRAFT") : status;
}

// The status picks a row, the row gives step keys in button order, and each key gets its label. A
// submitted expense yields approve and then reject; a paid one yields reverse.
std::vector<HrStep> hrFinanceSteps(HrFinanceKind kind, const Json &record)
{
    // REJECTED and REVERSED have no row, as no step leads on from them.
    static const std::vector<StatusActions> requests = {
        {QStringLiteral("DRAFT"), {kSubmit}},
        {QStringLiteral("SUBMITTED"), {kApprove, kReject}},
        {QStringLiteral("APPROVED"), {kPay}},
        {QStringLiteral("PAID"), {kReverse}},
    };
    // Commissions skip the submit step: a draft is approved directly, and rejection is not
    // offered.
    static const std::vector<StatusActions> commissions = {
        {QStringLiteral("DRAFT"), {kApprove}},
        {QStringLiteral("APPROVED"), {kPay}},
        {QStringLiteral("PAID"), {kReverse}},
    };
    if (!hasId(record))
        return {};
    const QStringList keys =
        actionsForStatus(kind == HrFinanceKind::Commission ? commissions : requests, hrRecordStatus(record));
    std::vector<HrStep> steps;
    for (const QString &key : keys)
        steps.push_back({key, stepLabel(kind, key)});
    return steps;
}

// A draft can be finalized and a final score archived; any other status offers nothing. These two
// keys are used for scores only, so they stand outside the shared constants and stepLabel.
std::vector<HrStep> hrPerformanceSteps(const Json &record)
{
    const QString status = hrRecordStatus(record);
    if (!hasId(record))
        return {};
    if (status == QLatin1String("DRAFT"))
        return {{QStringLiteral("finalize"), QStringLiteral("Kesinleştir")}};
    if (status == QLatin1String("FINAL"))
        return {{QStringLiteral("archive"), QStringLiteral("Arşivle")}};
    return {};
}

// Only rejecting a request and reversing a payment ask for a reason. Every other step, including
// the two for scores, gets nullopt.
std::optional<HrReasonQuestion> hrStepReasonQuestion(const QString &step)
{
    if (step == kReject)
        return HrReasonQuestion{QStringLiteral("Talebi Reddet"), QStringLiteral("Red nedeni *")};
    if (step == kReverse)
        return HrReasonQuestion{QStringLiteral("Ödeme Etkisini Geri Al"), QStringLiteral("Geri alma nedeni *")};
    return std::nullopt;
}

HrPaymentQuestion hrPaymentQuestion(HrFinanceKind kind)
{
    if (kind == HrFinanceKind::Commission)
        return {QStringLiteral("Prim / Komisyon Ödemesi"),
                QStringLiteral("Bu işlem gerçek muhasebe ödeme kaydı oluşturur.")};
    return {QStringLiteral("Ödeme Yöntemi"),
            QStringLiteral("Bu adım gerçek muhasebe kaydı oluşturur. Ödemenin yapıldığı yöntemi seçin.")};
}

// Fills the heading, badge, amount and date line for every kind, then lets the switch add what
// differs. Advances and expenses put their free text in the note.
HrFinanceCardTexts hrFinanceCardTexts(HrFinanceKind kind, const Json &record)
{
    HrFinanceCardTexts texts;
    // The server answers a record under the names it was sent with (`requestNo`, `expenseDate`
    // …); `number` and `date` are read when those are blank.
    const auto [numberKey, dateKey] = kind == HrFinanceKind::Advance   ? std::pair("requestNo", "requestDate")
                                      : kind == HrFinanceKind::Expense ? std::pair("claimNo", "expenseDate")
                                                                       : std::pair("commissionNo", "commissionDate");
    // The name for this kind is listed ahead of the general one, so an expense is looked up under
    // claimNo and then number.
    const QString number = panelMapValue(record, {QString::fromLatin1(numberKey), QStringLiteral("number")}).trimmed();
    const QString date = panelMapValue(record, {QString::fromLatin1(dateKey), QStringLiteral("date")}, QString());
    texts.heading = number + QStringLiteral(" • ") + hrEmployeeName(record);
    texts.badge = hrFinanceStatusText(Json(toStd(hrRecordStatus(record))));
    texts.amount =
        panelMoney(jsonMember(record, "amount"), panelValue(jsonMember(record, "currencyCode"), QStringLiteral("TRY")));
    // A blank date is passed on as null rather than as an empty string, so panelDateOnly sees a
    // missing value and not a text to parse.
    texts.dateLine = panelDateOnly(date.isEmpty() ? Json() : Json(toStd(date)));
    switch (kind) {
    case HrFinanceKind::Advance:
        texts.note = recordMemberText(record, "reason").trimmed();
        break;
    case HrFinanceKind::Expense:
        texts.dateLine += QStringLiteral(" • ") + panelValue(jsonMember(record, "category"));
        texts.note = recordMemberText(record, "description").trimmed();
        break;
    case HrFinanceKind::Commission:
        // A commission's description joins the date line, with "Açıklama yok" when there is none,
        // and the note stays empty so the text is not shown twice.
        texts.dateLine +=
            QStringLiteral(" • ") + panelValue(jsonMember(record, "description"), QStringLiteral("Açıklama yok"));
        break;
    }
    return texts;
}

HrPerformanceCardTexts hrPerformanceCardTexts(const Json &record)
{
    HrPerformanceCardTexts texts;
    texts.heading = hrEmployeeName(record);
    const QString status = hrRecordStatus(record);
    // The type is tested first because get<bool>() throws on a value that is not a boolean; &&
    // stops before it when the member is missing or of another type.
    const bool pending = jsonMember(record, "_offlinePending").is_boolean()
                         && jsonMember(record, "_offlinePending").get<bool>();
    // FINALIZED is not in the status table, which knows FINAL, so a pending record would otherwise
    // show the raw word on its badge.
    texts.badge = pending && panelUpper(status) == QLatin1String("FINALIZED")
                      ? QStringLiteral("Kesinleşti")
                      : hrPerformanceStatusText(Json(toStd(status)));
    texts.line = panelDateOnly(jsonMember(record, "periodStart")) + QStringLiteral(" — ")
                 + panelDateOnly(jsonMember(record, "periodEnd")) + QStringLiteral(" • Puan: ")
                 + panelNumber(jsonMember(record, "score"), QStringLiteral("-"), true) + QStringLiteral(" / 100");
    texts.note = recordMemberText(record, "note").trimmed();
    return texts;
}

// The number is the kind's prefix and the milliseconds since 1970, so an advance opened at
// 1700000000000 starts as "AVN-1700000000000". It is only a suggestion, which the user can
// overwrite in the form.
HrFinanceFormStart hrFinanceFormStart(HrFinanceKind kind, const QDateTime &now)
{
    const char *prefix = kind == HrFinanceKind::Advance ? "AVN-" : kind == HrFinanceKind::Expense ? "MSR-" : "PRM-";
    return {QString::fromLatin1(prefix) + QString::number(now.toMSecsSinceEpoch()), apiDateText(now)};
}

HrPeriod hrPerformancePeriod(const QDateTime &now)
{
    const QDate today = now.date();
    // The first day keeps the time of day and time spec of now, so both ends pass through
    // apiDateText on the same terms. On the 1st the two are the same day.
    return {apiDateText(QDateTime(QDate(today.year(), today.month(), 1), now.time(), now.timeSpec())),
            apiDateText(now)};
}

// Returns the first problem in the order of the form's fields. An expense with a blank category
// and an amount of 0 reports Category, and Amount only once the category is filled in.
std::optional<HrFinanceField> hrFinanceDraftProblem(HrFinanceKind kind, const HrFinanceDraft &draft)
{
    if (!draft.employeeId || draft.employeeId->trimmed().isEmpty())
        return HrFinanceField::Employee;
    if (draft.number.trimmed().isEmpty())
        return HrFinanceField::Number;
    if (kind == HrFinanceKind::Expense && draft.category.trimmed().isEmpty())
        return HrFinanceField::Category;
    if (!positive(draft.amount))
        return HrFinanceField::Amount;
    return std::nullopt;
}

// Names everything the kind requires, not just the field that failed, so one text serves each of
// its problems. It must list the same fields hrFinanceDraftProblem checks.
QString hrFinanceMissingText(HrFinanceKind kind)
{
    switch (kind) {
    case HrFinanceKind::Advance:
        return QStringLiteral("Personel, talep no ve tutar zorunludur.");
    case HrFinanceKind::Expense:
        return QStringLiteral("Personel, belge no, tutar ve masraf kategorisi zorunludur.");
    case HrFinanceKind::Commission:
        break;
    }
    return QStringLiteral("Personel, kayıt numarası ve tutar zorunludur.");
}

// Each kind has its own names for the number, date and note: an advance sends reason, the other
// two description. Number and category are trimmed, and a blank note goes as null.
Json hrFinanceRequestBody(HrFinanceKind kind, const HrFinanceDraft &draft)
{
    // The 0 applies only to an amount that does not read, which hrFinanceDraftProblem has already
    // turned away.
    const Json amount = panelReadTypedMoney(draft.amount).value_or(0);
    Json body = Json::object();
    body["employeeId"] = toStd(draft.employeeId.value_or(QString()));
    switch (kind) {
    case HrFinanceKind::Advance:
        body["requestNo"] = toStd(draft.number.trimmed());
        body["requestDate"] = toStd(apiDateFromTyped(draft.date));
        body["amount"] = amount;
        body["currencyCode"] = "TRY";
        body["reason"] = optionalText(draft.note);
        break;
    case HrFinanceKind::Expense:
        body["claimNo"] = toStd(draft.number.trimmed());
        body["expenseDate"] = toStd(apiDateFromTyped(draft.date));
        body["category"] = toStd(draft.category.trimmed());
        body["amount"] = amount;
        body["currencyCode"] = "TRY";
        body["description"] = optionalText(draft.note);
        break;
    case HrFinanceKind::Commission:
        body["commissionNo"] = toStd(draft.number.trimmed());
        body["commissionDate"] = toStd(apiDateFromTyped(draft.date));
        body["amount"] = amount;
        body["currencyCode"] = "TRY";
        body["description"] = optionalText(draft.note);
        break;
    }
    return body;
}

std::optional<HrPerformanceField> hrPerformanceDraftProblem(const HrPerformanceDraft &draft)
{
    if (!draft.employeeId || draft.employeeId->trimmed().isEmpty())
        return HrPerformanceField::Employee;
    const std::optional<double> score = panelReadTypedNumber(draft.score);
    // Both limits are allowed: 0 and 100 pass, while -1 and 100.5 are refused, as is text that
    // does not read as a number.
    if (!score || *score < 0 || *score > 100)
        return HrPerformanceField::Score;
    return std::nullopt;
}

QString hrPerformanceInvalidText()
{
    return QStringLiteral("Personel seçin ve 0–100 arasında performans puanı girin.");
}

// Both dates are converted from the typed form to the API's. As with amounts, the fallback score
// of 0 is reached only by a draft that did not pass its check, so a real 0 is one the user typed.
Json hrPerformanceRequestBody(const HrPerformanceDraft &draft)
{
    Json body = Json::object();
    body["employeeId"] = toStd(draft.employeeId.value_or(QString()));
    body["periodStart"] = toStd(apiDateFromTyped(draft.periodStart));
    body["periodEnd"] = toStd(apiDateFromTyped(draft.periodEnd));
    body["score"] = panelReadTypedNumber(draft.score).value_or(0);
    body["note"] = optionalText(draft.note);
    return body;
}

} // namespace korvane
