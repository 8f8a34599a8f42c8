/*
 * Turns a branch record into the texts of its card and the starting values of its form, and turns
 * an edited draft back into the JSON body of a save. Every function works only on its arguments
 * and keeps nothing between calls. On the form's path branchDraftFrom comes first, then
 * branchDraftProblem, then branchRequestBody; the last does not check for a missing code or name,
 * so the check has to run before it. The two key tables serve both the reading and the writing of
 * a draft, which keeps the two directions on the same fields.
 */
#include "layouts/panelPage/modules/people/branchRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"

#include <QStringList>

namespace korvane {

namespace {

// A card's optional value: the record's text, "" when missing or blank.
QString optionalText(const Json &record, const char *key)
{
    // The empty fallback is passed on purpose: without it a missing value would read "-", as name
    // and code do in branchCardTexts.
    return panelMapValue(record, {QString::fromLatin1(key)}, QString());
}

// The parts a line shows: neither empty nor the placeholder "-".
QString joinShown(const QStringList &parts, const QString &separator)
{
    QStringList shown;
    for (const QString &part : parts) {
        // With "Ankara" and "-" only "Ankara" is left and no separator is drawn; with nothing left
        // the result is empty, which the card takes as no line.
        if (!part.isEmpty() && part != u"-")
            shown.append(part);
    }
    return shown.join(separator);
}

// Used for code, name, country and status and, through readDraftTexts, for the table fields, so
// all of them are converted alike.
QString recordText(const Json &value) { return toQString(jsonText(value)); }

// The texts a draft keeps as typed and sends trimmed, null when blank, in the body's order.
const DraftTextKeys<BranchDraft> kContactTexts = {{"phone", &BranchDraft::phone}, {"email", &BranchDraft::email}};
// A new address text needs a member in BranchDraft and an entry here; reading and sending both
// follow from the entry.
const DraftTextKeys<BranchDraft> kAddressTexts = {
    {"city", &BranchDraft::city},
    {"citySubdivision", &BranchDraft::citySubdivision},
    {"district", &BranchDraft::district},
    {"postalCode", &BranchDraft::postalCode},
    {"street", &BranchDraft::street},
    {"buildingName", &BranchDraft::buildingName},
    {"buildingNumber", &BranchDraft::buildingNumber},
    {"doorNumber", &BranchDraft::doorNumber},
    {"fullAddress", &BranchDraft::fullAddress},
};

} // namespace

bool branchCanCreate(bool canManage, bool allBranches) { return canManage && allBranches; }

bool branchCanEdit(bool canManage, const Json &record) { return canManage && recordHasId(record); }

QString branchEmptyMessage(bool canCreate)
{
    return canCreate ? QStringLiteral("İlk şubenizi oluşturarak depo, kullanıcı ve operasyonları şube bazında "
                                      "yönetebilirsiniz.")
                     : QStringLiteral("Erişebildiğiniz aktif bir şube bulunmuyor.");
}

bool branchIsHeadOffice(const Json &record)
{
    // The type is tested first, so get<bool>() is reached only for a real boolean.
    const Json &mark = jsonMember(record, "isHeadOffice");
    return mark.is_boolean() && mark.get<bool>();
}

BranchStatusTone branchStatusTone(const QString &status)
{
    // The comparison is exact, so "archived" would come out green; branchCardTexts passes the code
    // trimmed and in capitals.
    if (status == u"ARCHIVED")
        return BranchStatusTone::Secondary;
    if (status == u"PASSIVE")
        return BranchStatusTone::Amber;
    return BranchStatusTone::Green;
}

QString branchLocationLine(const Json &record)
{
    return joinShown({optionalText(record, "city"), optionalText(record, "district")}, QStringLiteral(" / "));
}

QString branchContactLine(const Json &record)
{
    return joinShown({optionalText(record, "phone"), optionalText(record, "email")}, QStringLiteral("  •  "));
}

BranchCardTexts branchCardTexts(const Json &record)
{
    BranchCardTexts texts;
    texts.name = panelMapValue(record, {QStringLiteral("name")});
    texts.code = panelMapValue(record, {QStringLiteral("code")});
    // Trimmed as well, so " passive " still reads amber like its label says.
    texts.status = panelUpper(panelMapValue(record, {QStringLiteral("status")}, QStringLiteral("ACTIVE")).trimmed());
    texts.statusText = panelStatusText(Json(toStd(texts.status)));
    texts.statusTone = branchStatusTone(texts.status);
    texts.headOffice = branchIsHeadOffice(record);
    texts.location = branchLocationLine(record);
    // The address is a single value and does not pass through joinShown, so its "-" is dropped by
    // hand.
    const QString address = optionalText(record, "fullAddress");
    texts.address = address == u"-" ? QString() : address;
    texts.contact = branchContactLine(record);
    return texts;
}

BranchDraft branchDraftFrom(const std::optional<Json> &record)
{
    BranchDraft draft;
    // Set before the early return, so the form of a new branch starts with the country too; its
    // status comes from the struct's default.
    draft.country = QStringLiteral("TR");
    if (!record)
        return draft;
    const Json &r = *record;
    const auto text = [&r](const char *key) { return recordText(jsonMember(r, key)); };
    draft.code = text("code");
    draft.name = text("name");
    readDraftTexts(draft, r, kContactTexts, &recordText);
    readDraftTexts(draft, r, kAddressTexts, &recordText);
    // Country stays out of the key tables because it has a default here and is put in capitals
    // when sent.
    const QString country = text("countryCode");
    draft.country = country.isEmpty() ? QStringLiteral("TR") : country;
    draft.isHeadOffice = branchIsHeadOffice(r);
    const QString status = panelUpper(text("status"));
    draft.status = status.isEmpty() ? QStringLiteral("ACTIVE") : status;
    return draft;
}

std::vector<FormChoice> branchStatusChoices()
{
    return {{QStringLiteral("Aktif"), QStringLiteral("ACTIVE")},
            {QStringLiteral("Pasif"), QStringLiteral("PASSIVE")},
            {QStringLiteral("Arşivde"), QStringLiteral("ARCHIVED")}};
}

Json branchNullable(const QString &text) { return trimmedTextOrNull(text); }

std::optional<BranchRefusal> branchDraftProblem(const BranchDraft &draft)
{
    // The code is looked at first: with both blank the refusal points at Code, with "A1" and a
    // blank name at Name.
    const bool noCode = draft.code.trimmed().isEmpty();
    if (noCode || draft.name.trimmed().isEmpty())
        return BranchRefusal{{QStringLiteral("Eksik Bilgi"), QStringLiteral("Şube kodu ve şube adı zorunludur.")},
                             noCode ? BranchField::Code : BranchField::Name};
    return std::nullopt;
}

Json branchRequestBody(const BranchDraft &draft, bool creating, bool allBranches)
{
    Json body = Json::object();
    // " a1 " is sent as "A1".
    body["code"] = toStd(panelUpper(draft.code.trimmed()));
    body["name"] = toStd(draft.name.trimmed());
    // For an edit without access to every branch the key is left out altogether, not sent as
    // false.
    if (creating || allBranches)
        body["isHeadOffice"] = draft.isHeadOffice;
    putDraftTexts(body, draft, kContactTexts);
    const QString country = draft.country.trimmed();
    // A country the user has emptied goes out as null; "TR" is filled in only when the draft is
    // made.
    body["countryCode"] = country.isEmpty() ? Json(nullptr) : Json(toStd(panelUpper(country)));
    putDraftTexts(body, draft, kAddressTexts);
    body["status"] = toStd(draft.status);
    return body;
}

QString branchRecordId(const Json &record) { return panelMapValue(record, {QStringLiteral("id")}); }

} // namespace korvane
