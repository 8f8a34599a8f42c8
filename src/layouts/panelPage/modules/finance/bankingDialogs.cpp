#include "layouts/panelPage/modules/finance/bankingDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/formFields.h"
#include "layouts/panelPage/modules/kit/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

QString comboValue(const QComboBox *combo, const QString &fallback = {})
{
    return combo ? formComboValue(combo).value_or(fallback) : fallback;
}

} // namespace

// ---- Bank account ----

BankAccountDialog::BankAccountDialog(PanelController &controller, std::optional<Json> account, QWidget *context)
    : FormDialog(controller,
                 plainFormOptions({QStringLiteral("bankAccountDialog"),
                                     account ? QStringLiteral("Banka Hesabını Düzenle")
                                             : QStringLiteral("Yeni Banka Hesabı"),
                                     620, QStringLiteral("Kaydet"), QString(), QStringLiteral("bankAccountSave"),
                                     QStringLiteral("bankAccountCancel")}),
                 context)
{
    if (account)
        m_id = idOf(*account);
    const BankAccountDraft start = bankAccountDraftOf(account);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    m_bankName = formTextField({"bankAccountBankName", QStringLiteral("Banka Adı"), QStringLiteral("Örn. Ziraat Bankası"),
                               true},
                              content);
    m_bankName->setText(start.bankName);
    form->addWidget(m_bankName);
    m_accountName = formTextField({"bankAccountName", QStringLiteral("Hesap Adı"),
                                  QStringLiteral("Örn. Merkez TL Hesabı"), true},
                                 content);
    m_accountName->setText(start.accountName);
    form->addWidget(m_accountName);

    // An existing account's IBAN is shown, never changed.
    PanelTextFieldOptions iban;
    iban.label = QStringLiteral("IBAN");
    iban.hint = QStringLiteral("TR...");
    iban.kind = PanelInputKind::iban;
    iban.required = isNew();
    iban.enabled = isNew();
    m_iban = namedTextField(QStringLiteral("bankAccountIban"), iban, content);
    m_iban->setText(start.iban);
    form->addWidget(m_iban);

    QWidget *currency = formDropdown(QStringLiteral("Para Birimi"), bankCurrencyChoices(), &m_currency, content);
    m_currency->setObjectName(QStringLiteral("bankAccountCurrency"));
    formSelectValue(m_currency, start.currency);
    QWidget *status = formDropdown(QStringLiteral("Durum"), bankStatusChoices(), &m_status, content);
    m_status->setObjectName(QStringLiteral("bankAccountStatus"));
    formSelectValue(m_status, start.status);
    form->addWidget(new PanelResponsiveFields({currency, status}, 520, 10, content));

    if (!controller.branches.get().empty()) {
        m_branch = formDropdown(QStringLiteral("Şube"), companyWideBranchChoices(controller.branches.get()),
                                   "bankAccountBranch", form, content);
        formSelectValue(m_branch, start.branchId);
    }
    form->addStretch(1);
    markClean();
}

BankAccountDialog::~BankAccountDialog() = default;

BankAccountDraft BankAccountDialog::draft() const
{
    BankAccountDraft draft;
    draft.bankName = m_bankName->text();
    draft.accountName = m_accountName->text();
    draft.iban = m_iban->text();
    draft.currency = comboValue(m_currency, QStringLiteral("TRY"));
    draft.status = comboValue(m_status, QStringLiteral("ACTIVE"));
    draft.branchId = m_branch ? formComboValue(m_branch) : std::nullopt;
    return draft;
}

QStringList BankAccountDialog::formState() const
{
    const BankAccountDraft d = draft();
    return {d.bankName, d.accountName, d.iban, d.currency, d.status, d.branchId.value_or(QString())};
}

std::optional<FormProblem> BankAccountDialog::formProblem() const
{
    const BankAccountDraft d = draft();
    if (bankAccountComplete(d, isNew()))
        return std::nullopt;
    QWidget *field = m_bankName;
    if (!d.bankName.trimmed().isEmpty())
        field = d.accountName.trimmed().isEmpty() ? static_cast<QWidget *>(m_accountName) : m_iban;
    return FormProblem{QStringLiteral("Eksik Bilgi"), QStringLiteral("Banka adı, hesap adı ve geçerli IBAN zorunludur."),
                       field};
}

QCoro::Task<bool> BankAccountDialog::send()
{
    PanelController &panel = controller();
    Json body = bankAccountBody(draft(), isNew());
    co_return co_await panel.saveBankAccount(std::move(body), m_id);
}

// ---- Manual movement ----

ManualBankTransactionDialog::ManualBankTransactionDialog(PanelController &controller, QWidget *context)
    : FormDialog(controller,
                 plainFormOptions({QStringLiteral("manualBankTransactionDialog"),
                                     QStringLiteral("Manuel Banka Hareketi"), 600, QStringLiteral("Kaydet"),
                                     QStringLiteral("Kaydediliyor..."), QStringLiteral("manualBankSave"),
                                     QStringLiteral("manualBankCancel")}),
                 context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // The first account of the list is chosen at the start.
    m_account = formDropdown(QStringLiteral("Banka Hesabı"), bankAccountChoices(controller.bankAccounts.get()),
                                "manualBankAccount", form, content);
    m_direction = formDropdown(QStringLiteral("Hareket Yönü"), bankDirectionChoices(), "manualBankDirection", form,
                                  content);
    m_amount = formTextField({"manualBankAmount", QStringLiteral("Tutar"), QStringLiteral("0,00"), true, false, true},
                            content);
    form->addWidget(m_amount);
    m_counterparty = formTextField({"manualBankCounterparty", QStringLiteral("Karşı Taraf"),
                                   QStringLiteral("Müşteri / tedarikçi adı")},
                                  content);
    form->addWidget(m_counterparty);
    m_description = formTextField({"manualBankDescription", QStringLiteral("Açıklama"),
                                  QStringLiteral("Hareket açıklaması"), false, false, false, QString(), 2},
                                 content);
    form->addWidget(m_description);
    m_reference = formTextField({"manualBankReference", QStringLiteral("Harici Referans"), QStringLiteral("Opsiyonel")},
                               content);
    form->addWidget(m_reference);
    form->addStretch(1);
    markClean();
}

ManualBankTransactionDialog::~ManualBankTransactionDialog() = default;

ManualBankDraft ManualBankTransactionDialog::draft() const
{
    ManualBankDraft draft;
    draft.accountId = formComboValue(m_account);
    draft.direction = comboValue(m_direction, QStringLiteral("IN"));
    draft.amount = m_amount->text();
    draft.counterparty = m_counterparty->text();
    draft.description = m_description->text();
    draft.reference = m_reference->text();
    return draft;
}

QStringList ManualBankTransactionDialog::formState() const
{
    const ManualBankDraft d = draft();
    return {d.accountId.value_or(QString()), d.direction, d.amount, d.counterparty, d.description, d.reference};
}

std::optional<FormProblem> ManualBankTransactionDialog::formProblem() const
{
    const ManualBankDraft d = draft();
    if (manualBankComplete(d))
        return std::nullopt;
    QWidget *field = d.accountId ? static_cast<QWidget *>(m_amount) : m_account;
    // An amount typed that does not read says how to write it.
    const QString usual = QStringLiteral("Banka hesabı ve sıfırdan büyük tutar zorunludur.");
    return FormProblem{QStringLiteral("Eksik Bilgi"), d.accountId ? panelTypedNumberMessage(d.amount, usual) : usual,
                       field};
}

QCoro::Task<bool> ManualBankTransactionDialog::send()
{
    PanelController &panel = controller();
    Json body = manualBankBody(draft(), panel.bankAccounts.get());
    co_return co_await panel.createManualBankTransaction(std::move(body));
}

// ---- Match ----

BankMatchDialog::BankMatchDialog(PanelController &controller, const Json &transaction, QWidget *context)
    : FormDialog(controller,
                 plainFormOptions({QStringLiteral("bankMatchDialog"), QStringLiteral("Banka Hareketini Cari ile Eşleştir"),
                                     620, QStringLiteral("Eşleştir"), QStringLiteral("Eşleştiriliyor..."),
                                     QStringLiteral("bankMatchSave"), QStringLiteral("bankMatchCancel")}),
                 context)
{
    setRecordId(idOf(transaction));
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu işlem banka hareketini seçilen cariye işler ve ilgili muhasebe "
                             "kaydını oluşturur. Gelen para tahsilat, çıkan para ödeme olarak "
                             "değerlendirilir."));
    // Nothing is chosen at the start: the user picks the account the money belongs to.
    std::vector<FormChoice> accounts{{QStringLiteral("Cari hesap seçin"), std::nullopt}};
    for (FormChoice &choice : bankMatchAccountChoices(controller.accounts.get()))
        accounts.push_back(std::move(choice));
    m_account = formDropdown(QStringLiteral("Cari Hesap"), accounts, "bankMatchAccount", form, content);
    m_rate = formTextField({"bankMatchRate", QStringLiteral("Kur"), QStringLiteral("1"), false, false, true}, content);
    m_rate->setText(BankMatchDraft().rate);
    form->addWidget(m_rate);
    m_note = formTextField({"bankMatchNote", QStringLiteral("Not"), QStringLiteral("Opsiyonel")}, content);
    form->addWidget(m_note);
    form->addStretch(1);
    markClean();
}

BankMatchDialog::~BankMatchDialog() = default;

BankMatchDraft BankMatchDialog::draft() const
{
    BankMatchDraft draft;
    draft.accountId = formComboValue(m_account);
    draft.rate = m_rate->text();
    draft.note = m_note->text();
    return draft;
}

QStringList BankMatchDialog::formState() const
{
    const BankMatchDraft d = draft();
    return {d.accountId.value_or(QString()), d.rate, d.note};
}

std::optional<FormProblem> BankMatchDialog::formProblem() const
{
    const BankMatchDraft d = draft();
    if (bankMatchComplete(d))
        return std::nullopt;
    QWidget *field = d.accountId ? static_cast<QWidget *>(m_rate) : m_account;
    const QString usual = QStringLiteral("Cari hesap ve sıfırdan büyük kur zorunludur.");
    return FormProblem{QStringLiteral("Eksik Bilgi"), d.accountId ? panelTypedNumberMessage(d.rate, usual) : usual,
                       field};
}

QCoro::Task<bool> BankMatchDialog::send()
{
    PanelController &panel = controller();
    Json body = bankMatchBody(draft());
    co_return co_await panel.matchBankTransaction(recordId(), std::move(body));
}

// ---- Reversal ----

BankReverseDialog::BankReverseDialog(PanelController &controller, const Json &transaction, QWidget *context)
    : FormDialog(controller,
                 plainFormOptions({QStringLiteral("bankReverseDialog"), QStringLiteral("Eşleştirmeyi Geri Al"), 560,
                                     QStringLiteral("Geri Al"), QStringLiteral("İşleniyor..."),
                                     QStringLiteral("bankReverseSave"), QStringLiteral("bankReverseCancel")}),
                 context)
{
    setRecordId(idOf(transaction));
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("İlk kayıt silinmez. Cari ve muhasebe etkisi ters kayıtla geri alınır "
                             "ve işlem geçmişi korunur."), true);
    m_reason = formTextField({"bankReverseReason", QStringLiteral("Geri Alma Sebebi"),
                             QStringLiteral("Neden geri alıyorsunuz?"), false, false, false, QString(), 2},
                            content);
    form->addWidget(m_reason);
    form->addStretch(1);
    markClean();
}

BankReverseDialog::~BankReverseDialog() = default;

QStringList BankReverseDialog::formState() const { return {m_reason->text()}; }

std::optional<FormProblem> BankReverseDialog::formProblem() const
{
    if (checkReason(m_reason->text(), 3) == ReasonCheck::Accepted)
        return std::nullopt;
    return FormProblem{QStringLiteral("Sebep Gerekli"), QStringLiteral("Geri alma sebebini en az 3 karakter olarak yazın."),
                       m_reason};
}

QCoro::Task<bool> BankReverseDialog::send()
{
    PanelController &panel = controller();
    co_return co_await panel.reverseBankTransactionMatch(recordId(), m_reason->text());
}

} // namespace korvane
