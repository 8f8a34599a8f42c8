#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The decisions of the virtual POS screen ("odeme") and its three forms, apart from the widgets:
// the header's button on each tab, the lines of a collection and an account card, the actions a
// collection's exact status offers, the charge question, and the forms' checks and bodies. The
// keys a request carries (`idempotencyKey`, `refundKey`) are added by the workspace.

#include "core/json.h"
#include "core/rowStore.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvane {

// ---- The screen ----

enum class VirtualPosTab { Payments, Accounts };

// The header's filled button on a tab: its label and whether it can be pressed. A collection
// needs an account to go through; an account can always be added.
struct VirtualPosPrimaryAction
{
    QString label;
    bool enabled = false;
    bool operator==(const VirtualPosPrimaryAction &) const = default;
};
VirtualPosPrimaryAction virtualPosPrimaryAction(VirtualPosTab tab, bool hasAccounts);

struct PaymentIntentTexts
{
    QString amount;      // in the intent's currency, TRY when missing
    QString badge;       // the status label
    QString description; // "Açıklama belirtilmedi" when blank
    QString origin;      // provider label " • " creation time
    QString failure;     // the failure message trimmed; "" when none
    bool operator==(const PaymentIntentTexts &) const = default;
};
PaymentIntentTexts paymentIntentTexts(const Json &intent);

inline const QString kPaymentConfirmAction = QStringLiteral("confirm");
inline const QString kPaymentRefundAction = QStringLiteral("refund");
// The actions of an intent by its status as received: CREATED and FAILED "confirm", SUCCEEDED
// and PARTIALLY_REFUNDED "refund"; nothing for any other status (a lower-case one too), for a
// reader, or for an intent without an id.
QStringList paymentIntentActions(const Json &intent, bool canManage);

// "Bu işlem ödeme sağlayıcısına gerçek işlem talebi gönderebilir. Tutar: <money>. Devam edilsin mi?"
QString paymentChargeQuestion(const Json &intent);

struct VirtualPosAccountTexts
{
    QString name;
    QString provider;    // provider label " • İş yeri ref: " merchant reference
    QString credentials; // whether the provider's keys are stored
    QString badge;
    bool operator==(const VirtualPosAccountTexts &) const = default;
};
VirtualPosAccountTexts virtualPosAccountTexts(const Json &account);

// ---- The forms ----

// "Harici Sağlayıcı" (GENERIC_HTTP), "Test Ortamı" (SANDBOX).
std::vector<FormChoice> virtualPosProviderChoices();
// Each POS account with an id by its name.
std::vector<FormChoice> virtualPosAccountChoices(const std::vector<Json> &accounts);
// "Cari ile ilişkilendirme" (none), then each current account with an id by its display name.
std::vector<FormChoice> paymentIntentAccountChoices(JsonRows accounts);

struct VirtualPosAccountDraft
{
    QString provider = QStringLiteral("GENERIC_HTTP");
    QString name;
    QString merchantRef;
    QString apiToken;
    QString callbackSecret;
    std::optional<QString> branchId;
};
// A name of two characters or more and, for an outside provider, an API token.
bool virtualPosAccountComplete(const VirtualPosAccountDraft &draft);
// In order: `branchId` (null for the whole company), `providerCode`, `name`, an empty `metadata`,
// `merchantRef` when given, and only for GENERIC_HTTP `credentials` (`callbackSecret` when given).
Json virtualPosAccountBody(const VirtualPosAccountDraft &draft);

struct PaymentIntentDraft
{
    std::optional<QString> posAccountId;
    std::optional<QString> accountId;
    std::optional<QString> branchId;
    QString amount;
    QString description;
    QString orderRef;
};
bool paymentIntentComplete(const PaymentIntentDraft &draft);
// In order, without its key: `virtualPosAccountId`, `accountId` and `branchId` (null when none),
// `amount`, `currencyCode` "TRY", an empty `metadata`, `description` and `externalOrderRef`
// when given.
Json paymentIntentBody(const PaymentIntentDraft &draft);

// The refund amount as the dialog opens: the intent's `amount` as received ("" when missing).
QString refundAmountText(const Json &intent);
// An amount above zero and a reason of at least two characters once trimmed.
bool refundComplete(const QString &amount, const QString &reason);

} // namespace korvane
