#include "layouts/panelPage/modules/finance/virtualPosDialogs.h"

#include "cli/apiCli/retrySafeKey.h"
#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/formFields.h"
#include "layouts/panelPage/modules/finance/bankingRules.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString comboValue(const QComboBox *combo, const QString &fallback = {})
{
    return combo ? formComboValue(combo).value_or(fallback) : fallback;
}

std::optional<QString> chosen(const QComboBox *combo)
{
    return combo ? formComboValue(combo) : std::nullopt;
}

} // namespace

// ---- Account ----

VirtualPosAccountDialog::VirtualPosAccountDialog(PanelController &controller, QWidget *context)
    : KeyedFormDialog(controller,
                      plainFormOptions({QStringLiteral("virtualPosAccountDialog"), QStringLiteral("Sanal POS Hesabı Ekle"),
                                          560, QStringLiteral("Kaydet"), QStringLiteral("Kaydediliyor..."),
                                          QStringLiteral("virtualPosAccountSave"), QStringLiteral("virtualPosAccountCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Sağlayıcı endpoint adresleri uygulamada girilmez; sunucu "
                             "konfigürasyonunda tutulur. Buraya yalnız sağlayıcının hesap "
                             "kimliği/anahtarları girilir. Kart bilgisi kesinlikle girmeyin."));
    m_provider = formDropdown(QStringLiteral("Sağlayıcı"), virtualPosProviderChoices(), "virtualPosProvider", form,
                                 content);
    connect(m_provider, &QComboBox::activated, this, &VirtualPosAccountDialog::showProvider);
    m_name = formTextField({"virtualPosAccountName", QStringLiteral("Hesap Adı"), QStringLiteral("Web Tahsilat POS"), true},
                          content);
    form->addWidget(m_name);
    m_merchantRef = formTextField({"virtualPosMerchantRef", QStringLiteral("İş Yeri Referansı"),
                                  QStringLiteral("Opsiyonel merchant ref")},
                                 content);
    form->addWidget(m_merchantRef);

    // Kept while the test provider is chosen, but not sent then.
    m_keys = new QWidget(content);
    m_keys->setObjectName(QStringLiteral("virtualPosKeyFields"));
    auto *keys = new QVBoxLayout(m_keys);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(form->spacing());
    m_apiToken = formTextField({"virtualPosApiToken", QStringLiteral("API Token"), QStringLiteral("Sağlayıcı API anahtarı"),
                               true, true},
                              m_keys);
    keys->addWidget(m_apiToken);
    m_callbackSecret = formTextField({"virtualPosCallbackSecret", QStringLiteral("Callback Secret"),
                                     QStringLiteral("Varsa webhook imza anahtarı"), false, true},
                                    m_keys);
    keys->addWidget(m_callbackSecret);
    form->addWidget(m_keys);
    // The keys are typed for one request: nothing of them stays once the form is closed.
    forgetOnClose({m_apiToken, m_callbackSecret});

    if (!controller.branches.get().empty())
        m_branch = formDropdown(QStringLiteral("Şube"), companyWideBranchChoices(controller.branches.get()),
                                   "virtualPosBranch", form, content);
    form->addStretch(1);
    showProvider();
    markClean();
}

VirtualPosAccountDialog::~VirtualPosAccountDialog() = default;

void VirtualPosAccountDialog::showProvider()
{
    m_keys->setVisible(comboValue(m_provider) == u"GENERIC_HTTP");
    fitContent();
}

VirtualPosAccountDraft VirtualPosAccountDialog::draft() const
{
    VirtualPosAccountDraft draft;
    draft.provider = comboValue(m_provider, QStringLiteral("GENERIC_HTTP"));
    draft.name = m_name->text();
    draft.merchantRef = m_merchantRef->text();
    draft.apiToken = m_apiToken->text();
    draft.callbackSecret = m_callbackSecret->text();
    draft.branchId = chosen(m_branch);
    return draft;
}

// Whether a key was typed counts as a change; the key itself is not kept as a form value.
QStringList VirtualPosAccountDialog::formState() const
{
    const VirtualPosAccountDraft d = draft();
    return {d.provider,
            d.name,
            d.merchantRef,
            d.apiToken.isEmpty() ? QString() : QStringLiteral("*"),
            d.callbackSecret.isEmpty() ? QString() : QStringLiteral("*"),
            d.branchId.value_or(QString())};
}

std::optional<FormProblem> VirtualPosAccountDialog::formProblem() const
{
    const VirtualPosAccountDraft d = draft();
    if (virtualPosAccountComplete(d))
        return std::nullopt;
    QWidget *field = d.name.trimmed().size() < 2 ? static_cast<QWidget *>(m_name) : m_apiToken;
    return FormProblem{QStringLiteral("Eksik Bilgi"),
                       QStringLiteral("Hesap adı ve harici sağlayıcı için API token zorunludur."), field};
}

QCoro::Task<bool> VirtualPosAccountDialog::send()
{
    PanelController &panel = controller();
    Json body = virtualPosAccountBody(draft());
    co_return co_await panel.createVirtualPosAccount(std::move(body), retryKey());
}

// ---- Collection ----

PaymentIntentDialog::PaymentIntentDialog(PanelController &controller, QWidget *context)
    : KeyedFormDialog(controller,
                      plainFormOptions({QStringLiteral("paymentIntentDialog"), QStringLiteral("Online Tahsilat Oluştur"),
                                          560, QStringLiteral("Tahsilat Kaydı Oluştur"), QStringLiteral("Oluşturuluyor..."),
                                          QStringLiteral("paymentIntentSave"), QStringLiteral("paymentIntentCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu adım yalnız ödeme kaydı oluşturur. Sağlayıcıya gerçek çekim "
                             "talebi ayrı “Ödemeyi Onayla” adımında gönderilir."));
    m_posAccount = formDropdown(QStringLiteral("Sanal POS Hesabı"),
                                   virtualPosAccountChoices(controller.virtualPosAccounts.get()), "paymentIntentPosAccount",
                                   form, content);
    if (!controller.accounts.get().empty())
        m_account = formDropdown(QStringLiteral("Cari Hesap (Opsiyonel)"),
                                    paymentIntentAccountChoices(controller.accounts.get()), "paymentIntentAccount", form,
                                    content);
    m_amount = formTextField({"paymentIntentAmount", QStringLiteral("Tutar"), QStringLiteral("0,00"), true, false, true,
                             QStringLiteral("TRY")},
                            content);
    form->addWidget(m_amount);
    m_description = formTextField({"paymentIntentDescription", QStringLiteral("Açıklama"),
                                  QStringLiteral("Online tahsilat açıklaması")},
                                 content);
    form->addWidget(m_description);
    m_orderRef = formTextField({"paymentIntentOrderRef", QStringLiteral("Sipariş Referansı"), QStringLiteral("Opsiyonel")},
                              content);
    form->addWidget(m_orderRef);
    if (!controller.branches.get().empty())
        m_branch = formDropdown(QStringLiteral("Şube"), companyWideBranchChoices(controller.branches.get()),
                                   "paymentIntentBranch", form, content);
    form->addStretch(1);
    markClean();
}

PaymentIntentDialog::~PaymentIntentDialog() = default;

PaymentIntentDraft PaymentIntentDialog::draft() const
{
    PaymentIntentDraft draft;
    draft.posAccountId = chosen(m_posAccount);
    draft.accountId = chosen(m_account);
    draft.branchId = chosen(m_branch);
    draft.amount = m_amount->text();
    draft.description = m_description->text();
    draft.orderRef = m_orderRef->text();
    return draft;
}

QStringList PaymentIntentDialog::formState() const
{
    const PaymentIntentDraft d = draft();
    return {d.posAccountId.value_or(QString()), d.accountId.value_or(QString()), d.branchId.value_or(QString()),
            d.amount, d.description, d.orderRef};
}

std::optional<FormProblem> PaymentIntentDialog::formProblem() const
{
    const PaymentIntentDraft d = draft();
    if (paymentIntentComplete(d))
        return std::nullopt;
    QWidget *field = d.posAccountId ? static_cast<QWidget *>(m_amount) : m_posAccount;
    // An amount typed that does not read says how to write it.
    const QString usual = QStringLiteral("Sanal POS hesabı ve sıfırdan büyük tutar zorunludur.");
    return FormProblem{QStringLiteral("Eksik Bilgi"), d.posAccountId ? panelTypedNumberMessage(d.amount, usual) : usual,
                       field};
}

QCoro::Task<bool> PaymentIntentDialog::send()
{
    PanelController &panel = controller();
    Json body = paymentIntentBody(draft());
    // The keys travel with the request and are settled by its answer, whether or not the form
    // is still open then.
    co_return co_await panel.createPaymentIntent(std::move(body), retryKey());
}

// ---- Refund ----

PaymentRefundDialog::PaymentRefundDialog(PanelController &controller, const Json &intent, QWidget *context)
    : KeyedFormDialog(controller,
                      plainFormOptions({QStringLiteral("paymentRefundDialog"), QStringLiteral("Sanal POS İadesi"), 520,
                                          QStringLiteral("İadeyi Onayla"), QStringLiteral("İade Ediliyor..."),
                                          QStringLiteral("paymentRefundSave"), QStringLiteral("paymentRefundCancel")}),
                      context)
{
    setRecordId(toQString(jsonText(jsonMember(intent, "id"))).trimmed());
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu işlem ödeme sağlayıcısına gerçek iade talebi gönderebilir ve "
                             "başarılı olduğunda muhasebe/cari ters kayıtlarını oluşturur."), true);
    m_amount = formTextField({"paymentRefundAmount", QStringLiteral("İade Tutarı"), QStringLiteral("0,00"), true, false,
                             true, QStringLiteral("TRY")},
                            content);
    m_amount->setText(refundAmountText(intent));
    form->addWidget(m_amount);
    m_reason = formTextField({"paymentRefundReason", QStringLiteral("İade Sebebi"), QStringLiteral("İade nedeni"), true,
                             false, false, QString(), 2},
                            content);
    form->addWidget(m_reason);
    form->addStretch(1);
    markClean();
}

PaymentRefundDialog::~PaymentRefundDialog() = default;

QStringList PaymentRefundDialog::formState() const { return {m_amount->text(), m_reason->text()}; }

std::optional<FormProblem> PaymentRefundDialog::formProblem() const
{
    if (refundComplete(m_amount->text(), m_reason->text()))
        return std::nullopt;
    QWidget *field = positiveTypedAmount(m_amount->text()) ? static_cast<QWidget *>(m_reason) : m_amount;
    const QString usual = QStringLiteral("Geçerli iade tutarı ve sebep zorunludur.");
    return FormProblem{QStringLiteral("Eksik Bilgi"), panelTypedNumberMessage(m_amount->text(), usual), field};
}

QCoro::Task<bool> PaymentRefundDialog::send()
{
    PanelController &panel = controller();
    const double amount = positiveTypedAmount(m_amount->text()).value_or(0);
    co_return co_await panel.refundPaymentIntent(recordId(), m_reason->text(), amount, retryKey());
}

} // namespace korvane
