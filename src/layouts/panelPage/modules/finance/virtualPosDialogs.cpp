/*
 * Builds the forms that add a virtual POS account, record a collection and refund one. Each
 * constructor creates its fields, then hands setParts four callbacks over them. One reads the
 * widgets into a draft, one flattens the draft into strings for spotting changes, one names the
 * first problem with its field, and one sends the request through the finance family. The fields
 * must exist before setParts, because the callbacks capture their pointers. Each form also makes
 * one action key when it is built, so repeated sends from the same form share it.
 */
#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/pieces/bareColumn.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <memory>

namespace korvane {

namespace {

// A null combo stands for a dropdown that was not built, for instance without branches. It reads
// as no choice, so the draft code needs no check of its own.
std::optional<QString> chosen(const QComboBox *combo) { return combo ? formComboValue(combo) : std::nullopt; }

// A branch dropdown named `name`, only when the company has branches.
QComboBox *branchDropdown(WorkspaceCore &core, const char *name, QVBoxLayout *form, QWidget *content)
{
    // Decided once, when the form is built: branches that arrive later do not add the dropdown to
    // an open form. Callers must accept null and read the result through chosen.
    if (core.branches.get().empty())
        return nullptr;
    return formDropdown(QStringLiteral("Şube"), companyWideBranchChoices(core.branches.get()), name, form, content);
}

} // namespace

// ---- Account ----

VirtualPosAccountDialog::VirtualPosAccountDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("virtualPosAccountDialog"),
                                        QStringLiteral("Sanal POS Hesabı Ekle"), 560, QStringLiteral("Kaydet"),
                                        QStringLiteral("Kaydediliyor..."), QStringLiteral("virtualPosAccountSave"),
                                        QStringLiteral("virtualPosAccountCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Sağlayıcı endpoint adresleri uygulamada girilmez; sunucu "
                             "konfigürasyonunda tutulur. Buraya yalnız sağlayıcının hesap "
                             "kimliği/anahtarları girilir. Kart bilgisi kesinlikle girmeyin."));
    // This choice also decides whether the key fields below are shown.
    QComboBox *provider =
        formDropdown(QStringLiteral("Sağlayıcı"), virtualPosProviderChoices(), "virtualPosProvider", form, content);
    PanelTextField *name =
        formTextField({"virtualPosAccountName", QStringLiteral("Hesap Adı"), QStringLiteral("Web Tahsilat POS"), true},
                      content);
    form->addWidget(name);
    PanelTextField *merchantRef = formTextField({"virtualPosMerchantRef", QStringLiteral("İş Yeri Referansı"),
                                                 QStringLiteral("Opsiyonel merchant ref")},
                                                content);
    form->addWidget(merchantRef);

    // Kept while the test provider is chosen, but not sent then.
    const BareColumn keyGroup = bareColumn(QStringLiteral("virtualPosKeyFields"), form->spacing(), content);
    // Both keys sit in one widget so that a single setVisible hides or shows them together. The
    // column takes the form's spacing, so the group lines up with the fields around it.
    QWidget *keys = keyGroup.widget;
    QVBoxLayout *keyColumn = keyGroup.column;
    PanelTextField *apiToken = formTextField({"virtualPosApiToken", QStringLiteral("API Token"),
                                              QStringLiteral("Sağlayıcı API anahtarı"), true, true},
                                             keys);
    keyColumn->addWidget(apiToken);
    PanelTextField *callbackSecret = formTextField({"virtualPosCallbackSecret", QStringLiteral("Callback Secret"),
                                                    QStringLiteral("Varsa webhook imza anahtarı"), false, true},
                                                   keys);
    keyColumn->addWidget(callbackSecret);
    form->addWidget(keys);
    // The keys are typed for one request: nothing of them stays once the form is closed.
    forgetOnClose({apiToken, callbackSecret});

    // May be null; the draft reads it through chosen, which allows that.
    QComboBox *branch = branchDropdown(core, "virtualPosBranch", form, content);
    form->addStretch(1);
    // Just GENERIC_HTTP shows the key fields; another provider, or no value at all, hides them.
    // The size is fitted after the visibility changes, as the needed height depends on it.
    const auto showProvider = [this, provider, keys] {
        keys->setVisible(formComboValue(provider).value_or(QString()) == u"GENERIC_HTTP");
        fitContent();
    };
    // QComboBox emits activated when the user picks an entry, not when code sets the index. That
    // is why the handler is also called once by hand, to bring the fields in line with the initial
    // provider.
    connect(provider, &QComboBox::activated, this, showProvider);
    showProvider();

    // Held by a shared pointer because the send callback copies it into the request, which can
    // outlast the form. Making a new key inside send would turn a repeated press into a separate
    // action.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [=] {
                      // The widgets are captured as pointers, so each call reads what they hold at
                      // that moment. They must therefore live as long as the callback is in use.
                      VirtualPosAccountDraft draft;
                      draft.provider = formComboValue(provider).value_or(QStringLiteral("GENERIC_HTTP"));
                      draft.name = name->text();
                      draft.merchantRef = merchantRef->text();
                      // Read even while the key group is hidden, so a filled token in the draft
                      // does not by itself mean that it will be sent.
                      draft.apiToken = apiToken->text();
                      draft.callbackSecret = callbackSecret->text();
                      draft.branchId = chosen(branch);
                      return draft;
                  },
              // Whether a key was typed counts as a change; the key itself is not kept as a form value.
              .state = [](const VirtualPosAccountDraft &d) -> QStringList {
                  // The order of the entries must stay the same between calls, as the strings are
                  // compared as a list. Typing a first token changes its entry from "" to "*",
                  // while replacing one token by another leaves "*" and is no change.
                  return {d.provider,
                          d.name,
                          d.merchantRef,
                          d.apiToken.isEmpty() ? QString() : QStringLiteral("*"),
                          d.callbackSecret.isEmpty() ? QString() : QStringLiteral("*"),
                          d.branchId.value_or(QString())};
              },
              .problem = [name, apiToken](const VirtualPosAccountDraft &d) -> std::optional<FormProblem> {
                  if (virtualPosAccountComplete(d))
                      return std::nullopt;
                  // The focus goes to the name if it has fewer than two characters after trimming,
                  // otherwise to the token. The name " A " counts as one character and gets the
                  // focus; "AB" with an empty token sends it to the token.
                  QWidget *field = d.name.trimmed().size() < 2 ? name : apiToken;
                  return FormProblem{QStringLiteral("Eksik Bilgi"),
                                     QStringLiteral("Hesap adı ve harici sağlayıcı için API token zorunludur."), field};
              },
              .send =
                  [&core, &finance, key](const VirtualPosAccountDraft &d) {
                      // The finance family is captured by reference and has to outlive the
                      // request, while the key is captured by value and stays alive with the
                      // callback.
                      return finance.createVirtualPosAccount(virtualPosAccountBody(d), key);
                  }});
}

// ---- Collection ----

PaymentIntentDialog::PaymentIntentDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("paymentIntentDialog"),
                                        QStringLiteral("Online Tahsilat Oluştur"), 560,
                                        QStringLiteral("Tahsilat Kaydı Oluştur"), QStringLiteral("Oluşturuluyor..."),
                                        QStringLiteral("paymentIntentSave"), QStringLiteral("paymentIntentCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu adım yalnız ödeme kaydı oluşturur. Sağlayıcıya gerçek çekim "
                             "talebi ayrı “Ödemeyi Onayla” adımında gönderilir."));
    // The choices are a snapshot of the accounts loaded when the form opens; a later read does not
    // change them.
    QComboBox *posAccount = formDropdown(QStringLiteral("Sanal POS Hesabı"),
                                         virtualPosAccountChoices(finance.virtualPosAccounts.get()),
                                         "paymentIntentPosAccount", form, content);
    // Stays null when there are no accounts to offer, and the draft then has no account. The field
    // is optional, so this does not stop a save.
    QComboBox *account = nullptr;
    if (!core.accounts.rows().empty())
        account = formDropdown(QStringLiteral("Cari Hesap (Opsiyonel)"),
                               paymentIntentAccountChoices(core.accounts.rows()), "paymentIntentAccount", form,
                               content);
    PanelTextField *amount = formTextField({"paymentIntentAmount", QStringLiteral("Tutar"), QStringLiteral("0,00"),
                                            true, false, true, QStringLiteral("TRY")},
                                           content);
    form->addWidget(amount);
    PanelTextField *description = formTextField({"paymentIntentDescription", QStringLiteral("Açıklama"),
                                                 QStringLiteral("Online tahsilat açıklaması")},
                                                content);
    form->addWidget(description);
    PanelTextField *orderRef =
        formTextField({"paymentIntentOrderRef", QStringLiteral("Sipariş Referansı"), QStringLiteral("Opsiyonel")},
                      content);
    form->addWidget(orderRef);
    // As in the account form, this is null for a company without branches.
    QComboBox *branch = branchDropdown(core, "paymentIntentBranch", form, content);
    form->addStretch(1);

    // One key for the life of the form: pressing save again after a lost answer repeats the same
    // collection instead of starting another. Closing and reopening the form makes a new key.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts(
        {.draft =
             [=] {
                 // The values are given by position, so their order must match the members of
                 // PaymentIntentDraft. Several neighbours share a type, and a swap among them
                 // would still compile.
                 return PaymentIntentDraft{chosen(posAccount), chosen(account),     chosen(branch),
                                           amount->text(),     description->text(), orderRef->text()};
             },
         .state = [](const PaymentIntentDraft &d) -> QStringList {
             // A missing choice becomes an empty string, so opening the form and leaving a
             // dropdown unset does not look like a change.
             return {d.posAccountId.value_or(QString()),
                     d.accountId.value_or(QString()),
                     d.branchId.value_or(QString()),
                     d.amount,
                     d.description,
                     d.orderRef};
         },
         .problem = [posAccount, amount](const PaymentIntentDraft &d) -> std::optional<FormProblem> {
             if (paymentIntentComplete(d))
                 return std::nullopt;
             // The dropdown comes before the amount, so with both missing the user is led to the
             // account first. The typed amount is passed along too, for the wording when it is not
             // a readable number.
             return choiceThenFigureProblem(d.posAccountId.has_value(), posAccount, amount, d.amount,
                                            QStringLiteral("Sanal POS hesabı ve sıfırdan büyük tutar zorunludur."));
         },
         // The keys travel with the request and are settled by its answer, whether or not the
         // form is still open then.
         .send = [&core, &finance, key](
                     const PaymentIntentDraft &d) { return finance.createPaymentIntent(paymentIntentBody(d), key); }});
}

// ---- Refund ----

PaymentRefundDialog::PaymentRefundDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &intent,
                                         QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("paymentRefundDialog"), QStringLiteral("Sanal POS İadesi"), 520,
                                        QStringLiteral("İadeyi Onayla"), QStringLiteral("İade Ediliyor..."),
                                        QStringLiteral("paymentRefundSave"), QStringLiteral("paymentRefundCancel")}),
                      context)
{
    // Copied out of the record here because the reference to it need not last as long as the form.
    // The send callback captures this copy.
    const QString id = toQString(jsonText(jsonMember(intent, "id"))).trimmed();
    setRecordId(id);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu işlem ödeme sağlayıcısına gerçek iade talebi gönderebilir ve "
                             "başarılı olduğunda muhasebe/cari ters kayıtlarını oluşturur."),
              true);
    PanelTextField *amount = formTextField({"paymentRefundAmount", QStringLiteral("İade Tutarı"),
                                            QStringLiteral("0,00"), true, false, true, QStringLiteral("TRY")},
                                           content);
    // Filled in before setParts, so drafts read from the form include the suggested amount. The
    // user can still lower or replace it.
    amount->setText(refundAmountText(intent));
    form->addWidget(amount);
    PanelTextField *reason = formTextField({"paymentRefundReason", QStringLiteral("İade Sebebi"),
                                            QStringLiteral("İade nedeni"), true, false, false, QString(), 2},
                                           content);
    form->addWidget(reason);
    form->addStretch(1);

    // Kept for the life of the form, so a second press after a lost answer is the same refund and
    // not a further one.
    auto key = std::make_shared<RetrySafeActionKey>();
    setParts({.draft =
                  [amount, reason] {
                      // Both values stay as typed; the amount is turned into a number in the
                      // checks and again when sending.
                      return PaymentRefundDraft{amount->text(), reason->text()};
                  },
              .state = [](const PaymentRefundDraft &d) -> QStringList {
                  return {d.amount, d.reason};
              },
              .problem = [amount, reason](const PaymentRefundDraft &d) -> std::optional<FormProblem> {
                  if (refundComplete(d.amount, d.reason))
                      return std::nullopt;
                  // An amount that reads as positive leaves the reason as the missing part. "0" or
                  // "abc" puts the focus on the amount; "50" with an empty reason puts it on the
                  // reason.
                  QWidget *field = positiveTypedAmount(d.amount) ? static_cast<QWidget *>(reason) : amount;
                  const QString usual = QStringLiteral("Geçerli iade tutarı ve sebep zorunludur.");
                  // The typed amount goes along so that text that is no number can get its own
                  // message in place of the usual one.
                  return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(d.amount, usual), field};
              },
              .send =
                  [&core, &finance, id, key](const PaymentRefundDraft &d) {
                      // The amount is parsed again because the draft holds text. The id comes from
                      // the opened record and not from the form, so the user cannot redirect the
                      // refund to another collection.
                      return finance.refundPaymentIntent(id, d.reason, positiveTypedAmount(d.amount).value_or(0), key);
                  }});
}

} // namespace korvane
