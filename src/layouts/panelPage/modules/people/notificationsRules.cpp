/*
 * Turns notification records into display texts, and form drafts into checks, previews and request
 * bodies, with no widgets and no changing state. For sending from a template the steps build on
 * each other: smsTemplateMessage() fetches the stored text, smsTemplateVariableSlots() makes an
 * empty slot for each variable, and the two default functions fill slots but never add any, so the
 * slots must exist first. smsSendProblem() then judges the draft, and smsSendBody() builds the
 * request without checking it again. Optional choices travel as std::optional, where no value
 * means nothing was chosen.
 */
#include "layouts/panelPage/modules/people/notificationsRules.h"

#include "components/panelComponent/rules/erpBusinessRules.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"

#include <algorithm>

namespace korvane {

namespace {

// These keys tie notificationsTabs() to notificationsTabKey(). The screen looks up its captions by
// comparing the two, so both must use the same constants.
const QString kSmsTab = QStringLiteral("sms");
const QString kTemplatesTab = QStringLiteral("templates");
const QString kInAppTab = QStringLiteral("inapp");

// A record listed for choosing carries its id; one without is never offered.
void addChoice(std::vector<FormChoice> &choices, const Json &record, const QString &label)
{
    // An id made only of blanks counts as missing. One that passes is stored exactly as read,
    // untrimmed, because findById() later compares it character for character.
    const QString id = recordMemberText(record, "id");
    if (!id.trimmed().isEmpty())
        choices.push_back({label, id});
}

// Returns a pointer into `records`, good only while that vector is alive and unchanged. It is null
// when nothing was chosen or no record matches; with duplicate ids the first record wins.
const Json *findById(const std::vector<Json> &records, const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const Json &record) { return recordMemberText(record, "id") == *id; });
    return it == records.end() ? nullptr : &*it;
}

} // namespace

// ---- The screen ----

ModuleTabList notificationsTabs()
{
    return {{kSmsTab, QStringLiteral("SMS Geçmişi")},
            {kTemplatesTab, QStringLiteral("SMS Şablonları")},
            {kInAppTab, QStringLiteral("Uygulama Bildirimleri")}};
}

QString notificationsTabKey(NotificationsTab tab)
{
    // There is no default branch, so a compiler can warn when an enumerator is added and not
    // handled. Sms leaves the switch and ends at the final return.
    switch (tab) {
    case NotificationsTab::Templates:
        return kTemplatesTab;
    case NotificationsTab::InApp:
        return kInAppTab;
    case NotificationsTab::Sms:
        break;
    }
    return kSmsTab;
}

QString notificationsPrimaryLabel(NotificationsTab tab)
{
    switch (tab) {
    case NotificationsTab::Templates:
        return QStringLiteral("Şablon Oluştur");
    case NotificationsTab::InApp:
        return QStringLiteral("Bildirim Oluştur");
    case NotificationsTab::Sms:
        break;
    }
    return QStringLiteral("SMS Gönder");
}

SmsMessageTexts smsMessageTexts(const Json &message)
{
    SmsMessageTexts texts;
    texts.recipient = panelValue(jsonMember(message, "recipient"));
    texts.badge = systemOpsStatusText(jsonMember(message, "status"));
    texts.body = panelValue(jsonMember(message, "body"));
    texts.meta = systemOpsStatusText(jsonMember(message, "providerCode")) + QStringLiteral(" • ")
                 + panelDate(jsonMember(message, "createdAt"));
    // The explicit empty fallback makes a missing failure message come out as empty text, which is
    // what SmsMessageCard tests before it adds the failure line.
    texts.failure = panelValue(jsonMember(message, "failureMessage"), QString());
    return texts;
}

SmsTemplateCardTexts smsTemplateCardTexts(const Json &smsTemplate)
{
    SmsTemplateCardTexts texts;
    texts.heading = panelValue(jsonMember(smsTemplate, "code")) + QStringLiteral(" • ")
                    + panelValue(jsonMember(smsTemplate, "name"));
    texts.badge = systemOpsStatusText(jsonMember(smsTemplate, "status"));
    // The card shows the form with mentions that people type, not the stored one.
    // smsTemplateBody() goes the opposite way with smsTemplateToBackend() when a template is
    // saved.
    texts.body = smsTemplateToFriendly(panelValue(jsonMember(smsTemplate, "bodyTemplate")));
    return texts;
}

// A non-blank "readAt" settles it. Without one, the status counts only on a record flagged as
// pending offline: {"status": "READ"} alone is unread, while the same record with
// "_offlinePending": true is read. The status is compared trimmed and in capitals, so " read "
// matches too.
bool inAppNoticeRead(const Json &notice)
{
    if (!recordMemberText(notice, "readAt").trimmed().isEmpty())
        return true;
    const Json &pending = jsonMember(notice, "_offlinePending");
    // The type is tested first because get<bool>() fails on a value that is not a boolean, such as
    // a string or null.
    return pending.is_boolean() && pending.get<bool>()
           && recordMemberText(notice, "status").trimmed().toUpper() == u"READ";
}

InAppNoticeTexts inAppNoticeTexts(const Json &notice)
{
    InAppNoticeTexts texts;
    texts.title = panelValue(jsonMember(notice, "title"));
    texts.badge = systemOpsStatusText(jsonMember(notice, "severity"));
    texts.body = panelValue(jsonMember(notice, "body"));
    texts.date = panelDate(jsonMember(notice, "createdAt"));
    texts.read = inAppNoticeRead(notice);
    return texts;
}

// ---- The template and notice forms ----

bool smsTemplateDraftComplete(const SmsTemplateDraft &draft)
{
    // Lengths are taken after trimming: the name " A " counts as one character and is refused,
    // "Ab" is enough. Code and message each need one character that is not blank.
    return !draft.code.trimmed().isEmpty() && draft.name.trimmed().size() >= 2 && !draft.message.trimmed().isEmpty();
}

// Expects a draft that smsTemplateDraftComplete() accepts and does not test it again. A blank
// sender title is left out of the body altogether instead of being sent as empty text.
Json smsTemplateBody(const SmsTemplateDraft &draft)
{
    Json body = Json::object();
    // The plain mapping: "i" becomes "I", never the Turkish dotted capital.
    body["code"] = toStd(draft.code.trimmed().toUpper());
    body["name"] = toStd(draft.name.trimmed());
    if (const QString sender = draft.senderTitle.trimmed(); !sender.isEmpty())
        body["senderTitle"] = toStd(sender);
    body["bodyTemplate"] = toStd(smsTemplateToBackend(draft.message.trimmed()));
    return body;
}

QString smsTemplateDialogPreview(const QString &message, const QString &companyName, const QDate &today)
{
    // Only the company name and the date are supplied as values for this preview. `today` comes in
    // as an argument instead of being read from the clock, so the same input gives the same
    // preview.
    const SmsVariableValues values = {{QStringLiteral("firmaAdi"), companyName},
                                      {QStringLiteral("tarih"), smsDateText(today)}};
    const QString preview = smsTemplateRenderPreview(message, values, true);
    return preview.trimmed().isEmpty() ? QStringLiteral("Mesaj yazdıkça örnek görünüm burada oluşacak.") : preview;
}

SmsTextEdit smsInsertVariable(const QString &text, int cursor, const QString &key)
{
    // A cursor outside the text is pulled to its nearest end, so the indexing and slicing below
    // stay in range.
    const int at = std::clamp(cursor, 0, int(text.size()));
    const std::optional<QString> typed = smsTemplateActiveMentionQuery(text, at);
    // With a half-typed mention before the cursor, the insertion starts at its "@" and replaces
    // it. For "Merhaba @fi" with the cursor at 11 and the query "fi", start is 11 - 2 - 1 = 8; the
    // key "firmaAdi" then gives "Merhaba @firmaAdi" with the cursor at 8 + 9 = 17.
    const int start = typed ? at - int(typed->size()) - 1 : at;
    QString inserted = u'@' + key;
    // A mention stuck to a word would never be converted ("Merhaba@ad").
    if (!typed && at > 0 && smsIsWordChar(text[at - 1]))
        inserted.prepend(u' ');
    // The new cursor lands right after the mention, counting a blank put in front. For "Merhaba"
    // with the cursor at 7 and the key "ad", " @ad" is inserted and the cursor becomes 7 + 4 = 11.
    return {text.left(start) + inserted + text.mid(at), start + int(inserted.size())};
}

std::vector<FormChoice> inAppSeverityChoices()
{
    return {{QStringLiteral("Bilgi"), QStringLiteral("INFO")},
            {QStringLiteral("Başarılı"), QStringLiteral("SUCCESS")},
            {QStringLiteral("Uyarı"), QStringLiteral("WARNING")},
            {QStringLiteral("Hata"), QStringLiteral("ERROR")}};
}

bool inAppNoticeDraftComplete(const InAppNoticeDraft &draft)
{
    return !draft.title.trimmed().isEmpty() && !draft.message.trimmed().isEmpty();
}

Json inAppNoticeBody(const InAppNoticeDraft &draft)
{
    Json body = Json::object();
    body["title"] = toStd(draft.title.trimmed());
    body["body"] = toStd(draft.message.trimmed());
    body["severity"] = toStd(draft.severity);
    return body;
}

// ---- The send form ----

std::vector<FormChoice> smsAccountChoices(JsonRows accounts)
{
    // The first entry carries no value and stands for choosing nothing, so the list is never
    // empty. The template, branch and provider lists start the same way, and smsSendBody() leaves
    // out the member of a choice without a value.
    std::vector<FormChoice> choices = {{QStringLiteral("Cari seçmeden gönder"), std::nullopt}};
    for (const Json &account : accounts)
        addChoice(choices, account, erpAccountDisplayName(account));
    return choices;
}

std::vector<FormChoice> smsTemplateChoices(const std::vector<Json> &templates)
{
    std::vector<FormChoice> choices = {{QStringLiteral("Şablon kullanma — mesajı elle yaz"), std::nullopt}};
    for (const Json &smsTemplate : templates)
        addChoice(choices, smsTemplate, panelValue(jsonMember(smsTemplate, "name")));
    return choices;
}

std::vector<FormChoice> smsBranchChoices(const std::vector<Json> &branches)
{
    std::vector<FormChoice> choices = {{QStringLiteral("Firma Geneli"), std::nullopt}};
    for (const Json &branch : branches) {
        // "branchName" is used only when "name" is null; an empty "name" still counts as present.
        // smsBranchName() picks the member by the same rule and has to change together with this
        // one.
        const Json &name = jsonMember(branch, "name");
        addChoice(choices, branch, panelValue(name.is_null() ? jsonMember(branch, "branchName") : name));
    }
    return choices;
}

std::vector<FormChoice> smsProviderChoices()
{
    return {{QStringLiteral("Sunucu Varsayılanı"), std::nullopt},
            {QStringLiteral("Harici SMS Sağlayıcı"), QStringLiteral("GENERIC_HTTP")},
            {QStringLiteral("Test Ortamı"), QStringLiteral("SANDBOX")}};
}

// Gives the stored form of the message, not the friendly one, as smsTemplateVariableSlots() and
// smsSendPreview() expect. No choice or an unknown id gives an empty string.
QString smsTemplateMessage(const std::vector<Json> &templates, const std::optional<QString> &templateId)
{
    const Json *found = findById(templates, templateId);
    return found ? recordMemberText(*found, "bodyTemplate") : QString();
}

QString smsBranchName(const std::vector<Json> &branches, const std::optional<QString> &branchId)
{
    const Json *found = findById(branches, branchId);
    if (!found)
        return {};
    const Json &name = jsonMember(*found, "name");
    return toQString(jsonText(name.is_null() ? jsonMember(*found, "branchName") : name)).trimmed();
}

// The slots keep the order in which the keys are found, and smsSendProblem() relies on that order
// to name the first empty one.
SmsVariableValues smsTemplateVariableSlots(const QString &storedMessage)
{
    SmsVariableValues empty;
    for (const QString &key : smsTemplateVariableKeys(storedMessage))
        empty.emplace_back(key, QString());
    return empty;
}

void smsApplyContextDefaults(SmsVariableValues &values, const SmsContextValues &context)
{
    const SmsVariableValues candidates = {{QStringLiteral("firmaAdi"), context.companyName},
                                          {QStringLiteral("tarih"), context.today},
                                          {QStringLiteral("telefon"), context.phone.trimmed()},
                                          {QStringLiteral("subeAdi"), context.branchName}};
    // Fills blanks only, so a value already typed stays. With the company name "X", an empty
    // "firmaAdi" becomes "X" and one holding "Y" keeps it; a key the template does not use is not
    // added. A blank candidate is skipped.
    for (const auto &[key, candidate] : candidates) {
        for (auto &[name, value] : values) {
            if (name == key && value.trimmed().isEmpty() && !candidate.trimmed().isEmpty())
                value = candidate;
        }
    }
}

// Unlike the context defaults, this overwrites a value that is already there, unless the account
// has nothing for that name. The account's value therefore wins whichever of the two functions
// runs first.
void smsApplyAccountDefaults(SmsVariableValues &values, const Json &defaults)
{
    for (auto &[name, value] : values) {
        // The pointer from constData() lives only until the end of this statement, because the
        // byte array is a temporary. It must not be kept for later use.
        const QString given = recordMemberText(defaults, name.toUtf8().constData());
        if (!given.trimmed().isEmpty())
            value = given;
    }
}

SmsVariableFieldTexts smsVariableFieldTexts(const QString &key)
{
    if (const std::optional<SmsTemplateVariableDefinition> known = smsTemplateVariableByKey(key))
        return {known->label, known->sample, known->description};
    // An unknown key still gets a usable field: its own mention as the label, a general hint as
    // the sample and no description.
    return {u'@' + key, QStringLiteral("Bu değişkenin gönderim değerini girin"), QString()};
}

int smsPhoneDigits(const QString &phone)
{
    // Counts the digits 0 to 9 alone, whereas QChar::isDigit() would accept digits of other
    // scripts too. "+90 555 000 00 00" gives 12, as the plus sign and the blanks are passed over.
    return int(std::count_if(phone.begin(), phone.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
}

std::optional<SmsSendProblem> smsSendProblem(const SmsSendDraft &draft)
{
    // Ten digits is the lower limit and there is no upper one. When phone and message are both
    // lacking, the phone field is the one reported. With a template chosen, the typed message is
    // not looked at.
    const bool shortPhone = smsPhoneDigits(draft.phone) < 10;
    if (shortPhone || (!draft.templateId && draft.message.trimmed().isEmpty()))
        return SmsSendProblem{QStringLiteral("Eksik Bilgi"),
                              QStringLiteral("Geçerli telefon ve şablon veya mesaj metni zorunludur."),
                              shortPhone ? SmsSendField::Phone : SmsSendField::Message, QString()};
    if (!draft.templateId)
        return std::nullopt;
    // All empty variables are gathered so that one message can name them together, and the first
    // key is kept to point at its field. With "ad" empty, "tarih" filled and "tutar" blank, the
    // text starts "@ad, @tutar" and the reported key is "ad".
    QStringList empty;
    QString first;
    for (const auto &[key, value] : draft.variables) {
        if (!value.trimmed().isEmpty())
            continue;
        if (empty.isEmpty())
            first = key;
        empty.append(u'@' + key);
    }
    if (empty.isEmpty())
        return std::nullopt;
    return SmsSendProblem{QStringLiteral("Şablon Değişkenleri Eksik"),
                          empty.join(QStringLiteral(", "))
                              + QStringLiteral(" alanlarını doldurun. Korvane eksik değişkeni sessizce boş "
                                               "göndermeyecek."),
                          SmsSendField::Variable, first};
}

Json smsSendBody(const SmsSendDraft &draft)
{
    Json body = Json::object();
    // Sent as typed, with its blanks and signs: the server reads the number.
    body["recipient"] = toStd(draft.phone.trimmed());
    // "variables" and "metadata" are sent even when they are empty objects, while the optional
    // members further down are left out when unset. Values left over from a template are dropped
    // once no template is chosen.
    Json variables = Json::object();
    if (draft.templateId) {
        for (const auto &[key, value] : draft.variables)
            variables[toStd(key)] = toStd(value.trimmed());
    }
    body["variables"] = std::move(variables);
    Json metadata = Json::object();
    if (draft.accountId)
        metadata["accountId"] = toStd(*draft.accountId);
    body["metadata"] = std::move(metadata);
    if (draft.templateId)
        body["templateId"] = toStd(*draft.templateId);
    if (draft.branchId)
        body["branchId"] = toStd(*draft.branchId);
    if (draft.providerCode)
        body["providerCode"] = toStd(*draft.providerCode);
    if (const QString sender = draft.senderTitle.trimmed(); !sender.isEmpty())
        body["senderTitle"] = toStd(sender);
    // "templateId" and "body" exclude each other: a typed message goes out only when no template
    // is chosen.
    if (!draft.templateId)
        body["body"] = toStd(draft.message.trimmed());
    return body;
}

// Reduces a body from smsSendBody() to who receives what, as one string. Two bodies that differ
// only in branch, provider, sender title or account give the same string.
QString smsSendContent(const Json &body)
{
    Json content = Json::object();
    for (const char *key : {"recipient", "templateId", "variables", "body"})
        content[key] = jsonMember(body, key);
    return toQString(content.dump());
}

QString smsSendPreview(const QString &storedMessage, const SmsVariableValues &values)
{
    // The values are trimmed just as smsSendBody() trims them, so the preview shows them as they
    // would be sent.
    SmsVariableValues trimmed;
    for (const auto &[key, value] : values)
        trimmed.emplace_back(key, value.trimmed());
    const QString preview = smsTemplateRenderPreview(storedMessage, trimmed, false);
    return preview.trimmed().isEmpty() ? QStringLiteral("Şablon önizlemesi boş.") : preview;
}

} // namespace korvane
