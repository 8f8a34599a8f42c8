/*
 * Holds the rules between the workspace's JSON records and what the user screens show and send.
 * For a card, `memberCardTexts` gathers name, address, status, roles and branches into finished
 * texts. For a form, a draft is made from the catalogue or from an existing member, checked by
 * `memberDraftProblem`, and only then turned into a create or update body. The functions keep no
 * state between calls and tolerate missing or oddly typed values by falling back to a default text
 * or leaving the entry out.
 */
#include "layouts/panelPage/modules/people/memberRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/rules/panelStatusTexts.h"

namespace korvane {

namespace {

// These codes serve as the member's status, as menu entry values and as the status sent to the
// server, so all three must stay the same text.
const QString kActive = QStringLiteral("ACTIVE");
const QString kSuspended = QStringLiteral("SUSPENDED");
const QString kLeft = QStringLiteral("LEFT");

QString textOf(const Json &value) { return toQString(jsonText(value)).trimmed(); }

const Json &userOf(const Json &member)
{
    // Static because a reference is returned: a local object would be gone when the caller reads
    // it. Callers can look up fields without first checking that there is a user.
    static const Json empty = Json::object();
    const Json &user = jsonMember(member, "user");
    return user.is_object() ? user : empty;
}

// The first of `keys` with a text that is not blank, trimmed; "" when none.
QString firstText(const Json &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString text = textOf(jsonMember(record, key));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// A blank `code` does not hide `roleCode`: with " " and "ADMIN" the result is "ADMIN".
QString roleCodeOfCatalogue(const Json &role) { return firstText(role, {"code", "roleCode"}); }

// Its user's address, else the one it was added with (a member kept offline has no user yet);
// "-" when neither says.
QString emailOf(const Json &member)
{
    QString email = firstText(userOf(member), {"email"});
    if (email.isEmpty())
        email = firstText(member, {"email"});
    return email.isEmpty() ? QStringLiteral("-") : email;
}

} // namespace

// An empty result means the member cannot be addressed; the screen then offers no menu and opens
// no edit form.
QString memberId(const Json &member) { return textOf(jsonMember(member, "id")); }

QString memberStatus(const Json &member)
{
    const QString status = panelUpper(textOf(jsonMember(member, "status")));
    // A missing or blank status counts as active, so such a user gets the green chip and can be
    // suspended. An unknown code is passed on as it is.
    return status.isEmpty() ? kActive : status;
}

QString memberDisplayName(const Json &member)
{
    const Json &user = userOf(member);
    // Trimming the joined text removes the space left by a missing part: no first name and the
    // last name "Ada" give "Ada", and two missing parts give "", which leads on to the address.
    const QString name =
        (textOf(jsonMember(user, "firstName")) + u' ' + textOf(jsonMember(user, "lastName"))).trimmed();
    if (!name.isEmpty())
        return name;
    return emailOf(member);
}

// Expects the upper-case code from `memberStatus`. Codes other than suspended and left, unknown
// ones included, are green.
MemberStatusTone memberStatusTone(const QString &status)
{
    if (status == kSuspended)
        return MemberStatusTone::Amber;
    if (status == kLeft)
        return MemberStatusTone::Grey;
    return MemberStatusTone::Green;
}

// A role may arrive as an object or as a bare code. The bare text is returned untrimmed, so
// `memberEditDraft` trims it itself.
QString memberRoleCode(const Json &element)
{
    if (element.is_object())
        return panelMapValue(element, {QStringLiteral("code"), QStringLiteral("roleCode")});
    return toQString(jsonText(element));
}

QString memberRolesText(const Json &member, const std::vector<Json> &roles)
{
    // `roles` as the server lists them, else the `roleCodes` the member was sent with.
    const Json &listed = jsonMember(member, "roles");
    const Json &list = listed.is_array() && !listed.empty() ? listed : jsonMember(member, "roleCodes");
    if (!list.is_array() || list.empty())
        return QStringLiteral("-");
    QStringList labels;
    for (const Json &element : list) {
        const QString code = memberRoleCode(element);
        // The code stands in until a catalogue entry matches, so a role that is no longer listed
        // still shows. With "ADMIN" named "Yönetici" in the catalogue, the roles "admin" and "X1"
        // read "Yönetici, X1".
        QString label = code;
        for (const Json &role : roles) {
            if (roleCodeOfCatalogue(role).compare(code, Qt::CaseInsensitive) == 0) {
                label = panelMapValue(role, {QStringLiteral("name"), QStringLiteral("title")}, code);
                break;
            }
        }
        labels.append(label);
    }
    return labels.join(QStringLiteral(", "));
}

QString memberBranchText(const Json &member, const std::vector<Json> &branches)
{
    const Json &all = jsonMember(member, "allBranches");
    // Only a real boolean true means every branch, and it wins over any `branchIds`. Testing the
    // type first keeps `get<bool>()` away from a missing or different value.
    if (all.is_boolean() && all.get<bool>())
        return QStringLiteral("Tüm Şubeler");
    const Json &ids = jsonMember(member, "branchIds");
    if (!ids.is_array())
        return QStringLiteral("0 Şube");
    QStringList names;
    for (const Json &id : ids) {
        // Both ids are compared as text, so the match does not depend on the two records storing
        // them as the same JSON type.
        const QString wanted = toQString(jsonText(id));
        for (const Json &branch : branches) {
            if (toQString(jsonText(jsonMember(branch, "id"))) != wanted)
                continue;
            const QString name = panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")}, {});
            if (!name.isEmpty())
                names.append(name);
            break;
        }
    }
    // The count is used only when no id led to a name: three unknown ids give "3 Şube" and an
    // empty list "0 Şube".
    if (names.isEmpty())
        return QStringLiteral("%1 Şube").arg(ids.size());
    return names.join(QStringLiteral(", "));
}

MemberCardTexts memberCardTexts(const Json &member, const std::vector<Json> &roles, const std::vector<Json> &branches)
{
    MemberCardTexts texts;
    texts.name = memberDisplayName(member);
    texts.email = emailOf(member);
    // Normalised once here; the chip's text, its tone, the fading and later the card's menu all
    // follow from this one value.
    texts.status = memberStatus(member);
    texts.statusText = panelStatusText(Json(texts.status.toStdString()));
    texts.tone = memberStatusTone(texts.status);
    texts.details = QStringList{panelValue(jsonMember(member, "title")), memberRolesText(member, roles),
                                memberBranchText(member, branches)}
                        .join(QStringLiteral("  •  "));
    texts.faded = texts.status == kLeft;
    return texts;
}

std::vector<MemberMenuEntry> memberMenuEntries(const QString &status)
{
    // The entry with an empty value and label is the divider. After it an active user gets suspend
    // and remove, a suspended one activate and remove, and one who has left only activate.
    std::vector<MemberMenuEntry> entries{{QStringLiteral("edit"), QStringLiteral("Yetki ve Bilgileri Düzenle")},
                                         {QString(), QString()}};
    if (status != kActive)
        entries.push_back({kActive, QStringLiteral("Aktifleştir")});
    else
        entries.push_back({kSuspended, QStringLiteral("Askıya Al")});
    if (status != kLeft)
        entries.push_back({kLeft, QStringLiteral("Firmadan Çıkar")});
    return entries;
}

std::optional<MemberStatusQuestion> memberStatusQuestion(const QString &newStatus, const QString &name)
{
    if (newStatus == kActive)
        return MemberStatusQuestion{QStringLiteral("Kullanıcıyı Aktifleştir"),
                                    name + QStringLiteral(" firma erişimi tekrar aktif hale getirilsin mi?"),
                                    QStringLiteral("Aktifleştir")};
    if (newStatus == kSuspended)
        return MemberStatusQuestion{QStringLiteral("Kullanıcıyı Askıya Al"),
                                    name
                                        + QStringLiteral(" geçici olarak askıya alınsın mı? Üyelik silinmez ve daha "
                                                         "sonra tekrar aktifleştirilebilir."),
                                    QStringLiteral("Askıya Al")};
    if (newStatus == kLeft)
        return MemberStatusQuestion{QStringLiteral("Firmadan Çıkar"),
                                    name
                                        + QStringLiteral(" firma üyeliğinden çıkarılsın mı? İşlem geçmişi korunacağı "
                                                         "için üyelik kaydı kalıcı olarak silinmez."),
                                    QStringLiteral("Firmadan Çıkar")};
    // Any other value, "edit" among them, has no question, and the caller takes that as nothing to
    // do.
    return std::nullopt;
}

std::vector<FormChoice> memberRoleChoices(const std::vector<Json> &roles)
{
    std::vector<FormChoice> choices;
    for (const Json &role : roles) {
        const QString code = roleCodeOfCatalogue(role);
        // A role without a code could not be sent, so it gets no choice. One with a code but no
        // name is labelled with its code.
        if (code.isEmpty())
            continue;
        choices.push_back({panelMapValue(role, {QStringLiteral("name"), QStringLiteral("title")}, code), code});
    }
    return choices;
}

std::vector<FormChoice> memberBranchChoices(const std::vector<Json> &branches)
{
    std::vector<FormChoice> choices;
    for (const Json &branch : branches) {
        // Trimmed text just as `memberEditDraft` stores it, so a branch chosen earlier finds its
        // choice again.
        const QString id = textOf(jsonMember(branch, "id"));
        if (id.isEmpty())
            continue;
        choices.push_back({panelMapValue(branch, {QStringLiteral("name"), QStringLiteral("branchName")}), id});
    }
    return choices;
}

MemberDraft memberCreateDraft(const std::vector<Json> &roles)
{
    MemberDraft draft;
    if (!roles.empty()) {
        // Only the first role is considered: if it has no code, nothing is preselected and the
        // user has to pick one before the draft passes.
        if (const QString first = roleCodeOfCatalogue(roles.front()); !first.isEmpty())
            draft.roleCodes.append(first);
    }
    return draft;
}

MemberDraft memberEditDraft(const Json &member)
{
    MemberDraft draft;
    // For display only. `memberUpdateBody` sends no address, so a placeholder text here cannot
    // reach the server.
    draft.email = panelValue(jsonMember(userOf(member), "email"));
    draft.title = textOf(jsonMember(member, "title"));
    const Json &roles = jsonMember(member, "roles");
    if (roles.is_array()) {
        for (const Json &element : roles) {
            const QString code = memberRoleCode(element).trimmed();
            // Blank codes, the "-" placeholder and repeats are dropped while the order stays:
            // "ADMIN", "-", "ADMIN", "CASHIER" become "ADMIN", "CASHIER".
            if (!code.isEmpty() && code != u"-" && !draft.roleCodes.contains(code))
                draft.roleCodes.append(code);
        }
    }
    const Json &all = jsonMember(member, "allBranches");
    draft.allBranches = all.is_boolean() && all.get<bool>();
    const Json &ids = jsonMember(member, "branchIds");
    // Ids are read even when every branch is open; `addScope` leaves them out of the body in that
    // case.
    if (ids.is_array()) {
        for (const Json &id : ids) {
            const QString text = textOf(id);
            if (!id.is_null() && !text.isEmpty() && !draft.branchIds.contains(text))
                draft.branchIds.append(text);
        }
    }
    return draft;
}

// Reports the first problem only, with roles before branches. The address is required just for a
// new user, since an edit does not send it. A new user with an address and a role, but neither
// every branch nor a chosen one, is refused with "Şube Gerekli".
std::optional<MemberRefusal> memberDraftProblem(const MemberDraft &draft, bool creating)
{
    if (creating && (draft.email.trimmed().isEmpty() || draft.roleCodes.isEmpty()))
        return MemberRefusal{QStringLiteral("Eksik Bilgi"), QStringLiteral("E-posta ve en az bir rol zorunludur.")};
    if (!creating && draft.roleCodes.isEmpty())
        return MemberRefusal{QStringLiteral("Rol Gerekli"), QStringLiteral("En az bir rol seçmelisiniz.")};
    if (!draft.allBranches && draft.branchIds.isEmpty())
        return MemberRefusal{QStringLiteral("Şube Gerekli"),
                             QStringLiteral("Tüm şubeler kapalıysa en az bir şube seçmelisiniz.")};
    return std::nullopt;
}

namespace {

Json textList(const QStringList &texts)
{
    // Starts as an array so that an empty list is sent as [] and not as null.
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(text.toStdString());
    return list;
}

// The scope as the server takes it: no ids with every branch, whatever was chosen before.
void addScope(Json &body, const MemberDraft &draft)
{
    body["roleCodes"] = textList(draft.roleCodes);
    body["allBranches"] = draft.allBranches;
    body["branchIds"] = draft.allBranches ? Json::array() : textList(draft.branchIds);
}

} // namespace

Json memberCreateBody(const MemberDraft &draft)
{
    Json body = Json::object();
    // Plain Unicode lower case: an e-mail address is no Turkish word ("I" is "i" here).
    body["email"] = draft.email.trimmed().toLower().toStdString();
    // A blank title is left out of a new user's body altogether, unlike in an update.
    if (const QString title = draft.title.trimmed(); !title.isEmpty())
        body["title"] = title.toStdString();
    addScope(body, draft);
    return body;
}

Json memberUpdateBody(const MemberDraft &draft)
{
    Json body = Json::object();
    const QString title = draft.title.trimmed();
    // The key is present in every update, with null for a blank title, so that clearing the field
    // is sent as a change and not passed over.
    body["title"] = title.isEmpty() ? Json(nullptr) : Json(title.toStdString());
    addScope(body, draft);
    return body;
}

void memberToggle(QStringList &chosen, const QString &code)
{
    // `removeOne` tells whether the code was there, so one call both tests and removes. A code
    // chosen again goes to the end: from A, B, toggling A twice gives B, A. It takes out a single
    // occurrence, so the list must hold no repeats.
    if (!chosen.removeOne(code))
        chosen.append(code);
}

} // namespace korvane
