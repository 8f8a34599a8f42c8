#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// The decisions of "SMS & Bildirimler" ("sms") and its three forms, apart from the widgets: the
// tabs and the header's filled button, the lines of a message, template and notice card, whether
// a notice is read, the template and notice bodies, putting a variable in at the cursor, and the
// send form's variables, checks, body and what its retry-safe key covers.

#include "components/panelComponent/rules/smsTemplateRules.h"
#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// ---- The screen ----

enum class NotificationsTab { Sms, Templates, InApp };

// "sms" "SMS Geçmişi", "templates" "SMS Şablonları", "inapp" "Uygulama Bildirimleri".
ModuleTabList notificationsTabs();
QString notificationsTabKey(NotificationsTab tab);
// "SMS Gönder", "Şablon Oluştur" or "Bildirim Oluştur".
QString notificationsPrimaryLabel(NotificationsTab tab);

struct SmsMessageTexts
{
    QString recipient;
    QString badge;
    QString body;
    QString meta;    // provider label " • " date
    QString failure; // "" when there is none
    bool operator==(const SmsMessageTexts &) const = default;
};
SmsMessageTexts smsMessageTexts(const Json &message);

struct SmsTemplateCardTexts
{
    QString heading; // code " • " name
    QString badge;
    QString body; // in the friendly form
    bool operator==(const SmsTemplateCardTexts &) const = default;
};
SmsTemplateCardTexts smsTemplateCardTexts(const Json &smsTemplate);

// Read once `readAt` holds something, or while a "READ" mark waits in the outbox (the offline
// copy of the list shows the mark as the status, not as a time).
bool inAppNoticeRead(const Json &notice);

struct InAppNoticeTexts
{
    QString title;
    QString badge;
    QString body;
    QString date;
    bool read = false;
    bool operator==(const InAppNoticeTexts &) const = default;
};
InAppNoticeTexts inAppNoticeTexts(const Json &notice);

// ---- The template and notice forms ----

struct SmsTemplateDraft
{
    QString code;
    QString name;
    QString senderTitle;
    QString message;
};
// A code, a name of two characters or more and a message.
bool smsTemplateDraftComplete(const SmsTemplateDraft &draft);
// `code` trimmed in capitals (plain mapping: "iade" → "IADE"), `name`, `senderTitle` only when
// given, `bodyTemplate` in the stored form.
Json smsTemplateBody(const SmsTemplateDraft &draft);

// The preview of a template being written: samples, with the company's name and today's date;
// the placeholder text while it is blank.
QString smsTemplateDialogPreview(const QString &message, const QString &companyName, const QDate &today);

// The message and its cursor after a variable went in.
struct SmsTextEdit
{
    QString text;
    int cursor = 0;
    bool operator==(const SmsTextEdit &) const = default;
};
// Replaces the mention being typed at `cursor` with "@key", or puts "@key" at the cursor (after
// a blank when it would stick to a word). The cursor ends right after the key.
SmsTextEdit smsInsertVariable(const QString &text, int cursor, const QString &key);

// "Bilgi" (INFO), "Başarılı" (SUCCESS), "Uyarı" (WARNING), "Hata" (ERROR).
std::vector<FormChoice> inAppSeverityChoices();

struct InAppNoticeDraft
{
    QString title;
    QString message;
    QString severity = QStringLiteral("INFO");
};
bool inAppNoticeDraftComplete(const InAppNoticeDraft &draft);
Json inAppNoticeBody(const InAppNoticeDraft &draft);

// ---- The send form ----

// "Cari seçmeden gönder", then each account by its display name.
std::vector<FormChoice> smsAccountChoices(JsonRows accounts);
// "Şablon kullanma — mesajı elle yaz", then each template by its name.
std::vector<FormChoice> smsTemplateChoices(const std::vector<Json> &templates);
// "Firma Geneli", then each branch by `name` (else `branchName`).
std::vector<FormChoice> smsBranchChoices(const std::vector<Json> &branches);
// "Sunucu Varsayılanı", "Harici SMS Sağlayıcı" (GENERIC_HTTP), "Test Ortamı" (SANDBOX).
std::vector<FormChoice> smsProviderChoices();

// The chosen template's stored message ("" when none or not listed).
QString smsTemplateMessage(const std::vector<Json> &templates, const std::optional<QString> &templateId);
// The chosen branch's name trimmed; "" for none or one not listed.
QString smsBranchName(const std::vector<Json> &branches, const std::optional<QString> &branchId);

// What the form knows without the user: `firmaAdi`, `tarih`, `telefon`, `subeAdi`.
struct SmsContextValues
{
    QString companyName;
    QString today;
    QString phone;
    QString branchName;
};
// One empty value a key of the template, in its order.
SmsVariableValues smsTemplateVariableSlots(const QString &storedMessage);
// Fills the template's blank values from the context; a value already there stays.
void smsApplyContextDefaults(SmsVariableValues &values, const SmsContextValues &context);
// The account's values replace the template's, typed ones too, wherever they are not blank.
void smsApplyAccountDefaults(SmsVariableValues &values, const Json &defaults);

// The label, hint and note of a variable's input: the table's for a known key; "@key", "Bu
// değişkenin gönderim değerini girin" and no note for another.
struct SmsVariableFieldTexts
{
    QString label;
    QString hint;
    QString note;
    bool operator==(const SmsVariableFieldTexts &) const = default;
};
SmsVariableFieldTexts smsVariableFieldTexts(const QString &key);

struct SmsSendDraft
{
    QString phone;
    QString senderTitle;
    QString message;
    std::optional<QString> templateId;
    std::optional<QString> branchId;
    std::optional<QString> providerCode;
    std::optional<QString> accountId;
    SmsVariableValues variables; // the template's, in input order
};

int smsPhoneDigits(const QString &phone);

enum class SmsSendField { Phone, Message, Variable };
struct SmsSendProblem
{
    QString title;
    QString message;
    SmsSendField field = SmsSendField::Phone;
    QString variable; // the first empty variable's key
    bool operator==(const SmsSendProblem &) const = default;
};
// Fewer than 10 digits, or no template and no message: "Eksik Bilgi"; a template with empty
// variables: "Şablon Değişkenleri Eksik" naming them as mentions in input order.
std::optional<SmsSendProblem> smsSendProblem(const SmsSendDraft &draft);
// The body without `idempotencyKey`: recipient, variables, metadata, then only what was chosen or
// typed.
Json smsSendBody(const SmsSendDraft &draft);
// What makes two presses the same SMS: recipient, template, variables and message. A retry with
// the same content keeps the keys of the first press; another content is a new SMS.
QString smsSendContent(const Json &body);
// The send preview: the template with the values as typed (trimmed), without samples; "Şablon
// önizlemesi boş." when that is blank.
QString smsSendPreview(const QString &storedMessage, const SmsVariableValues &values);

} // namespace korvane
