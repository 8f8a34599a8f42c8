/*
 * Maps payment intent and POS account records to the strings their cards show, and form drafts to
 * the request bodies. Nothing is kept between calls and no widget is touched, so the functions can
 * be called in any order, with one exception. The body builders do not validate: a draft has to
 * pass its completeness check first, because a missing id or amount is written as a default
 * instead of being refused.
 */
#include "layouts/panelPage/modules/finance/virtualPosRules.h"

#include "components/panelComponent/rules/panelFormat.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/forms/draftTexts.h"
#include "layouts/panelPage/modules/kit/forms/formChoices.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/recordText.h"
#include "layouts/panelPage/modules/kit/pieces/statusTexts.h"

namespace korvane {

namespace {

QString currencyOf(const Json &record) { return recordCodeOr(record, "currencyCode", QStringLiteral("TRY")); }

// FAILED shares its action with CREATED, so a failed charge can be tried again. PARTIALLY_REFUNDED
// keeps the refund, so an intent can be refunded in several steps. A status that should offer
// something needs its own row here.
const std::vector<StatusActions> &intentActionTable()
{
    static const std::vector<StatusActions> table{
        {QStringLiteral("CREATED"), {kPaymentConfirmAction}},
        {QStringLiteral("FAILED"), {kPaymentConfirmAction}},
        {QStringLiteral("SUCCEEDED"), {kPaymentRefundAction}},
        {QStringLiteral("PARTIALLY_REFUNDED"), {kPaymentRefundAction}},
    };
    return table;
}

} // namespace

// ---- The screen ----

VirtualPosPrimaryAction virtualPosPrimaryAction(VirtualPosTab tab, bool hasAccounts)
{
    // `hasAccounts` is not consulted on this tab: with no account yet, the button here is still
    // enabled while the collection button is locked, and adding the first account is what unlocks
    // that one.
    if (tab == VirtualPosTab::Accounts)
        return {QStringLiteral("POS Hesabı Ekle"), true};
    return {QStringLiteral("Online Tahsilat Oluştur"), hasAccounts};
}

PaymentIntentTexts paymentIntentTexts(const Json &intent)
{
    PaymentIntentTexts texts;
    texts.amount = panelMoney(jsonMember(intent, "amount"), currencyOf(intent));
    texts.badge = systemOpsStatusText(jsonMember(intent, "status"));
    texts.description = panelValue(jsonMember(intent, "description"), QStringLiteral("Açıklama belirtilmedi"));
    texts.origin = systemOpsStatusText(jsonMember(intent, "providerCode")) + QStringLiteral(" • ")
                   + panelDate(jsonMember(intent, "createdAt"));
    // A message of blanks alone trims to "", which counts as no failure.
    texts.failure = recordMemberText(intent, "failureMessage").trimmed();
    return texts;
}

QStringList paymentIntentActions(const Json &intent, bool canManage)
{
    // The right and the id are tested before the status, so even a SUCCEEDED intent yields an
    // empty list when it has no id.
    if (!canManage || recordIdText(intent).isEmpty())
        return {};
    return actionsForStatus(intentActionTable(), recordMemberText(intent, "status"));
}

// The amount is formatted from the same members and with the same currency fallback as on the
// card, so the user confirms the figure shown there.
QString paymentChargeQuestion(const Json &intent)
{
    return QStringLiteral("Bu işlem ödeme sağlayıcısına gerçek işlem talebi gönderebilir. Tutar: ")
           + panelMoney(jsonMember(intent, "amount"), currencyOf(intent)) + QStringLiteral(". Devam edilsin mi?");
}

VirtualPosAccountTexts virtualPosAccountTexts(const Json &account)
{
    VirtualPosAccountTexts texts;
    texts.name = panelValue(jsonMember(account, "name"));
    texts.provider = systemOpsStatusText(jsonMember(account, "providerCode")) + QStringLiteral(" • İş yeri ref: ")
                     + panelValue(jsonMember(account, "merchantRef"));
    // Only a JSON true counts as stored; a missing member or the string "true" reads as no
    // credentials.
    texts.credentials = jsonMember(account, "hasCredentials") == Json(true)
                            ? QStringLiteral("Sağlayıcı kimlik bilgileri güvenli olarak kayıtlı")
                            : QStringLiteral("Sağlayıcı kimlik bilgisi yok");
    texts.badge = systemOpsStatusText(jsonMember(account, "status"));
    return texts;
}

// ---- The forms ----

std::vector<FormChoice> virtualPosProviderChoices()
{
    return {{QStringLiteral("Harici Sağlayıcı"), QStringLiteral("GENERIC_HTTP")},
            {QStringLiteral("Test Ortamı"), QStringLiteral("SANDBOX")}};
}

std::vector<FormChoice> virtualPosAccountChoices(const std::vector<Json> &accounts)
{
    std::vector<FormChoice> choices;
    for (const Json &account : accounts) {
        const QString id = recordIdText(account);
        // The id is the value the choice carries; without it there would be nothing to send as
        // `virtualPosAccountId`.
        if (!id.isEmpty())
            choices.push_back({panelValue(jsonMember(account, "name")), id});
    }
    return choices;
}

std::vector<FormChoice> paymentIntentAccountChoices(JsonRows accounts)
{
    return choicesLedBy(QStringLiteral("Cari ile ilişkilendirme"), bankMatchAccountChoices(accounts));
}

bool virtualPosAccountComplete(const VirtualPosAccountDraft &draft)
{
    // Trimmed before counting, as the body sends it: " A " has one character and is refused.
    if (draft.name.trimmed().size() < 2)
        return false;
    // A blank token blocks only GENERIC_HTTP; a SANDBOX draft passes on its name alone.
    return draft.provider != u"GENERIC_HTTP" || !draft.apiToken.trimmed().isEmpty();
}

Json virtualPosAccountBody(const VirtualPosAccountDraft &draft)
{
    Json body = Json::object();
    body["branchId"] = chosenIdOrNull(draft.branchId);
    body["providerCode"] = draft.provider.toStdString();
    body["name"] = draft.name.trimmed().toStdString();
    body["metadata"] = Json::object();
    putTrimmedText(body, "merchantRef", draft.merchantRef);
    // Keys typed while the outside provider was chosen stay behind when the test provider is sent.
    if (draft.provider == u"GENERIC_HTTP") {
        Json credentials = Json::object();
        // Written even when blank, unlike `callbackSecret`, so `virtualPosAccountComplete` must
        // hold before the body is built.
        credentials["apiToken"] = draft.apiToken.trimmed().toStdString();
        putTrimmedText(credentials, "callbackSecret", draft.callbackSecret);
        body["credentials"] = std::move(credentials);
    }
    return body;
}

bool paymentIntentComplete(const PaymentIntentDraft &draft)
{
    // The parsed amount is an optional and counts as true when it holds a value, so the text "0"
    // fails here.
    return idChosen(draft.posAccountId) && positiveTypedAmount(draft.amount);
}

Json paymentIntentBody(const PaymentIntentDraft &draft)
{
    Json body = Json::object();
    // An unset account becomes "" here, and an unusable amount becomes 0 below;
    // `paymentIntentComplete` rules out both.
    body["virtualPosAccountId"] = draft.posAccountId.value_or(QString()).toStdString();
    body["accountId"] = chosenIdOrNull(draft.accountId);
    body["branchId"] = chosenIdOrNull(draft.branchId);
    body["amount"] = positiveTypedAmount(draft.amount).value_or(0);
    body["currencyCode"] = "TRY";
    body["metadata"] = Json::object();
    putTrimmedText(body, "description", draft.description);
    putTrimmedText(body, "externalOrderRef", draft.orderRef);
    return body;
}

// Plain text instead of formatted money, since `refundComplete` parses the amount as typed text.
QString refundAmountText(const Json &intent) { return recordMemberText(intent, "amount"); }

// "10" with the reason " ok " passes, as two characters remain after trimming; "10" with " o "
// does not.
bool refundComplete(const QString &amount, const QString &reason)
{
    return positiveTypedAmount(amount) && reason.trimmed().size() >= 2;
}

} // namespace korvane
