/*
 * Turns employee, branch and attendance JSON into what the screen shows, and form drafts into
 * request bodies, without touching a widget. An employee card goes through hrEmployeeDraftFrom
 * into a draft, is checked by hrEmployeeDraftProblem and leaves through hrEmployeeRequestBody.
 * Drafts hold text as typed, and cleaning happens only when the body is built. Ids are the
 * exception: they are tested for being blank but passed on exactly as received.
 */
#include "layouts/panelPage/modules/people/hrPdksRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/forms/apiDates.h"
#include "layouts/panelPage/modules/kit/forms/chosenLabels.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/people/hrRules.h"

namespace korvane {

namespace {

// The empty fallback keeps a form field empty when the card has no value, where the table columns
// use panelValue's default text.
QString shownText(const Json &value) { return panelValue(value, QString()); }

// The texts a draft keeps as typed and sends trimmed, null when blank, in the body's order.
const DraftTextKeys<HrEmployeeDraft> kOptionalTexts = {{"title", &HrEmployeeDraft::title},
                                                       {"department", &HrEmployeeDraft::department},
                                                       {"email", &HrEmployeeDraft::email},
                                                       {"phone", &HrEmployeeDraft::phone}};

// Blank input is caught first, so a cleared date is sent as null and apiDateFromTyped is only
// given text that has something in it.
Json dateOrNull(const QString &typed)
{
    return typed.trimmed().isEmpty() ? Json(nullptr) : Json(toStd(apiDateFromTyped(typed)));
}

} // namespace

// The branch column reads "branchName", so rows should pass through hrEmployeeWithChosenLabels
// first; a card that has only a branch id would otherwise show no name.
std::vector<SmartTableColumn> hrEmployeeColumns()
{
    return {
        smartRuleColumn(QStringLiteral("name"), QStringLiteral("Personel"), 230, false,
                        [](const Json &row) { return hrEmployeeName(row); }),
        smartRuleColumn(QStringLiteral("no"), QStringLiteral("Personel No"), 135, false,
                        [](const Json &row) { return panelValue(jsonMember(row, "personnelNo")); }),
        smartRuleColumn(QStringLiteral("department"), QStringLiteral("Departman"), 170, true,
                        [](const Json &row) { return panelValue(jsonMember(row, "department")); }),
        smartRuleColumn(QStringLiteral("title"), QStringLiteral("Unvan"), 170, false,
                        [](const Json &row) { return panelValue(jsonMember(row, "title")); }),
        smartRuleColumn(QStringLiteral("branch"), QStringLiteral("Şube"), 165, true,
                        [](const Json &row) { return panelValue(jsonMember(row, "branchName")); }),
        smartRuleColumn(QStringLiteral("hireDate"), QStringLiteral("İşe Giriş"), 130, false,
                        [](const Json &row) { return panelDateOnly(jsonMember(row, "hireDate")); }),
        smartRuleColumn(
            QStringLiteral("status"), QStringLiteral("Durum"), 125, true,
            [](const Json &row) { return panelCodeLabel(hrEmployeeStatuses(), jsonMember(row, "status")); },
            SmartColumnKind::Status),
    };
}

Json hrEmployeeWithChosenLabels(Json card, const std::vector<Json> &branches)
{
    fillChosenText(card, "branchName", "branchId", branches, {QStringLiteral("name")});
    return card;
}

QString hrEmployeeId(const Json &card)
{
    // Trimming serves the test only. An id of two spaces gives an empty string, while " 7 " is
    // returned with its spaces, since it has to match the record the server knows.
    const QString id = recordMemberText(card, "id");
    return id.trimmed().isEmpty() ? QString() : id;
}

std::optional<Json> hrEmployeeEntityRef(const Json &card)
{
    // Accepts "employeeId" as well as "id", unlike hrEmployeeId, so a result here does not mean
    // the card can be edited.
    const QString id = panelMapValue(card, {QStringLiteral("id"), QStringLiteral("employeeId")}, QString());
    if (id.trimmed().isEmpty())
        return std::nullopt;
    Json ref = Json::object();
    ref["moduleKey"] = "pdks";
    ref["id"] = toStd(id);
    ref["type"] = "Personel";
    ref["title"] = toStd(hrEmployeeName(card));
    ref["subtitle"] = toStd(panelValue(jsonMember(card, "personnelNo")));
    return ref;
}

std::vector<FormChoice> hrStatusFilterChoices()
{
    return choicesLedBy(QStringLiteral("Tüm Durumlar"), hrEmployeeStatusChoices());
}

HrEmployeeDraft hrEmployeeDraftFrom(const std::optional<Json> &card)
{
    HrEmployeeDraft draft;
    if (!card)
        return draft;
    const auto text = [&](const char *key) { return shownText(jsonMember(*card, key)); };
    draft.personnelNo = text("personnelNo");
    draft.firstName = text("firstName");
    draft.lastName = text("lastName");
    // Uses the same key table as putDraftTexts in the request body, so a text added to
    // kOptionalTexts is both read from the card and sent back.
    readDraftTexts(draft, *card, kOptionalTexts, &shownText);
    draft.hireDate = panelDateOnly(jsonMember(*card, "hireDate"), QString());
    draft.leaveDate = panelDateOnly(jsonMember(*card, "leaveDate"), QString());
    const QString branch = recordMemberText(*card, "branchId");
    if (!branch.trimmed().isEmpty())
        draft.branchId = branch;
    // Only a null status leaves the draft's default in place. A code the form does not know is
    // kept and goes back unchanged in the body, so saving another field does not alter it.
    const Json &status = jsonMember(*card, "status");
    if (!status.is_null())
        draft.status = toQString(jsonText(status));
    return draft;
}

// Reports the first missing field only. With the number and the last name both blank, a new card
// gives PersonnelNo and an edit gives LastName, because an edit does not send the number and so
// does not check it.
std::optional<HrEmployeeField> hrEmployeeDraftProblem(const HrEmployeeDraft &draft, bool creating)
{
    if (creating && draft.personnelNo.trimmed().isEmpty())
        return HrEmployeeField::PersonnelNo;
    if (draft.firstName.trimmed().isEmpty())
        return HrEmployeeField::FirstName;
    if (draft.lastName.trimmed().isEmpty())
        return HrEmployeeField::LastName;
    return std::nullopt;
}

QString hrEmployeeMissingText() { return QStringLiteral("Personel numarası, ad ve soyad zorunludur."); }

Json hrEmployeeRequestBody(const HrEmployeeDraft &draft, bool creating)
{
    // Apart from the personnel number, the body has the same keys for a new card and an edit. A
    // cleared field is therefore present as null and not left out. The names are trimmed without a
    // null case, which relies on hrEmployeeDraftProblem having refused blank ones.
    Json body = Json::object();
    body["branchId"] = draft.branchId ? Json(toStd(*draft.branchId)) : Json(nullptr);
    if (creating)
        body["personnelNo"] = toStd(draft.personnelNo.trimmed());
    body["firstName"] = toStd(draft.firstName.trimmed());
    body["lastName"] = toStd(draft.lastName.trimmed());
    putDraftTexts(body, draft, kOptionalTexts);
    body["hireDate"] = dateOrNull(draft.hireDate);
    body["leaveDate"] = dateOrNull(draft.leaveDate);
    body["status"] = toStd(draft.status);
    return body;
}

std::vector<FormChoice> hrBranchChoices(const std::vector<Json> &branches)
{
    // The first entry has no value, which lets the user take a branch away from the card.
    std::vector<FormChoice> choices{{QStringLiteral("Şube seçilmedi"), std::nullopt}};
    for (const Json &branch : branches) {
        // A branch without a status counts as active, and case does not matter: "active" is
        // offered, "PASSIVE" is skipped.
        if (panelUpper(panelValue(jsonMember(branch, "status"), QStringLiteral("ACTIVE"))) != QLatin1String("ACTIVE"))
            continue;
        choices.push_back({panelValue(jsonMember(branch, "name")), recordMemberText(branch, "id")});
    }
    return choices;
}

std::vector<FormChoice> hrPunchEventChoices()
{
    return {{QStringLiteral("İşe Giriş"), QStringLiteral("CHECK_IN")},
            {QStringLiteral("İşten Çıkış"), QStringLiteral("CHECK_OUT")}};
}

Json hrPunchRequestBody(const QString &employeeId, const QString &eventType, const QString &note, const QDateTime &at)
{
    Json body = Json::object();
    body["employeeId"] = toStd(employeeId);
    body["eventType"] = toStd(eventType);
    // The conversion to UTC must come before formatting, because the closing Z is a literal
    // character and converts nothing. A punch at 00:30 in UTC+3 is sent as 21:30 of the day
    // before.
    body["occurredAt"] = toStd(at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    body["source"] = "WEB";
    body["note"] = trimmedTextOrNull(note);
    return body;
}

HrAttendanceTexts hrAttendanceTexts(const Json &record)
{
    HrAttendanceTexts texts;
    texts.heading = hrEmployeeName(record) + QStringLiteral(" • ") + panelDateOnly(jsonMember(record, "workDate"));
    texts.badge = panelCodeLabel(hrAttendanceStatuses(), jsonMember(record, "status"));
    texts.times = QStringLiteral("Giriş: ") + panelDate(jsonMember(record, "firstIn")) + QStringLiteral(" • Çıkış: ")
                  + panelDate(jsonMember(record, "lastOut"));
    // For an open day the worked and overtime minutes are not shown, even if the record has them,
    // since the check-out still settles them. The comparison takes the status exactly as received.
    if (recordMemberText(record, "status") == QLatin1String("OPEN"))
        texts.duration = QStringLiteral("Çalışma süresi çıkış kaydıyla kesinleşir.");
    else
        texts.duration = QStringLiteral("Çalışma: ") + hrMinutesText(jsonMember(record, "workedMinutes"))
                         + QStringLiteral(" • Fazla mesai: ") + hrMinutesText(jsonMember(record, "overtimeMinutes"));
    return texts;
}

} // namespace korvane
