/*
 * Builds the forms that save a bank account, enter a movement by hand, match a movement to a
 * current account and undo such a match. Each constructor lays out its inputs and then gives the
 * base dialog four functions through setParts. One reads the inputs into a draft, one flattens
 * that draft to a list of texts, one names what is missing, and one sends it to the finance
 * object. The functions hold copies of the input pointers, so setParts has to come after the
 * inputs are made. They refer to the finance object itself, which must outlive the dialog.
 */
#include "layouts/panelPage/modules/finance/bankingDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelFinanceFamily.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/pieces/moduleKitRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenPieces.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Trimmed, so that blanks around a stored id do not end up in the request.
QString idOf(const Json &record) { return toQString(jsonText(jsonMember(record, "id"))).trimmed(); }

// Falls back in two cases: there is no combo box at all, or the current entry carries no value. A
// null combo with the fallback "TRY" therefore gives "TRY".
QString comboValue(const QComboBox *combo, const QString &fallback = {})
{
    return combo ? formComboValue(combo).value_or(fallback) : fallback;
}

} // namespace

// ---- Bank account ----

BankAccountDialog::BankAccountDialog(WorkspaceCore &core, FinanceFamily &finance, std::optional<Json> account,
                                     QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions(
                          {QStringLiteral("bankAccountDialog"),
                           account ? QStringLiteral("Banka Hesabını Düzenle") : QStringLiteral("Yeni Banka Hesabı"),
                           620, QStringLiteral("Kaydet"), QString(), QStringLiteral("bankAccountSave"),
                           QStringLiteral("bankAccountCancel")}),
                      context)
{
    // Whether a record was passed decides between changing and creating, not whether its id has
    // text. The result steers the IBAN field, the completeness check and the body, and the id
    // itself goes along to the save call.
    const std::optional<QString> id = account ? std::optional<QString>(idOf(*account)) : std::nullopt;
    const bool isNew = !id;
    // Called for a new account as well; without a record the draft function supplies the starting
    // values.
    const BankAccountDraft start = bankAccountDraftOf(account);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    PanelTextField *bankName =
        formTextField({"bankAccountBankName", QStringLiteral("Banka Adı"), QStringLiteral("Örn. Ziraat Bankası"), true},
                      content);
    bankName->setText(start.bankName);
    form->addWidget(bankName);
    PanelTextField *accountName =
        formTextField({"bankAccountName", QStringLiteral("Hesap Adı"), QStringLiteral("Örn. Merkez TL Hesabı"), true},
                      content);
    accountName->setText(start.accountName);
    form->addWidget(accountName);

    // An existing account's IBAN is shown, never changed.
    PanelTextField *iban = namedTextField(QStringLiteral("bankAccountIban"),
                                          {.label = QStringLiteral("IBAN"),
                                           .hint = QStringLiteral("TR..."),
                                           .enabled = isNew,
                                           .required = isNew,
                                           .kind = PanelInputKind::iban},
                                          content);
    iban->setText(start.iban);
    form->addWidget(iban);

    QComboBox *currency = nullptr;
    QComboBox *status = nullptr;
    // This form of formDropdown returns the labelled box and hands the combo box out through the
    // pointer, because the two boxes share one row. The other form, used for the branch, is given
    // the form layout and returns the combo box itself. The pointers are null until these calls
    // have run.
    QWidget *currencyBox = formDropdown(QStringLiteral("Para Birimi"), bankCurrencyChoices(), &currency, content);
    currency->setObjectName(QStringLiteral("bankAccountCurrency"));
    formSelectValue(currency, start.currency);
    QWidget *statusBox = formDropdown(QStringLiteral("Durum"), bankStatusChoices(), &status, content);
    status->setObjectName(QStringLiteral("bankAccountStatus"));
    formSelectValue(status, start.status);
    form->addWidget(new PanelResponsiveFields({currencyBox, statusBox}, 520, 10, content));

    QComboBox *branch = nullptr;
    // With no branches loaded there is nothing to choose, so the field is left out and `branch`
    // stays null. The draft function below has to allow for that.
    if (!core.branches.get().empty()) {
        branch = formDropdown(QStringLiteral("Şube"), companyWideBranchChoices(core.branches.get()),
                              "bankAccountBranch", form, content);
        formSelectValue(branch, start.branchId);
    }
    form->addStretch(1);

    // The capture copies the pointers as they stand at this moment. Made before the dropdowns were
    // built, the functions would hold null for currency, status and branch for good.
    setParts(
        {.draft =
             [=] {
                 BankAccountDraft draft;
                 draft.bankName = bankName->text();
                 draft.accountName = accountName->text();
                 draft.iban = iban->text();
                 // The currency and the status always have a text in the draft, since a combo box
                 // without a value yields the default given here.
                 draft.currency = comboValue(currency, QStringLiteral("TRY"));
                 draft.status = comboValue(status, QStringLiteral("ACTIVE"));
                 // The branch has no default: "no branch" must stay distinct from a branch id, so
                 // it is kept as an absent value both for a missing field and for an entry without
                 // one.
                 draft.branchId = branch ? formComboValue(branch) : std::nullopt;
                 return draft;
             },
         .state = [](const BankAccountDraft &d) -> QStringList {
             // An absent branch becomes an empty text here, because the list can hold nothing
             // else. That loses the difference between the two, so the request is built from the
             // draft and not from this list.
             return {d.bankName, d.accountName, d.iban, d.currency, d.status, d.branchId.value_or(QString())};
         },
         .problem = [=](const BankAccountDraft &d) -> std::optional<FormProblem> {
             // The check is told whether the account is new, since the IBAN can be typed for a new
             // account but is locked for an existing one.
             if (bankAccountComplete(d, isNew))
                 return std::nullopt;
             // Finds the first input to correct, from top to bottom. A blank bank name wins; with
             // "Ziraat" as bank name and only spaces as account name it is the account name; with
             // both filled in, the IBAN is what remains. Names are trimmed first, so spaces count
             // as empty.
             QWidget *field = bankName;
             if (!d.bankName.trimmed().isEmpty())
                 field = d.accountName.trimmed().isEmpty() ? accountName : iban;
             return FormProblem{QStringLiteral("Eksik Bilgi"),
                                QStringLiteral("Banka adı, hesap adı ve geçerli IBAN zorunludur."), field};
         },
         .send = [&core, &finance, id, isNew](
                     const BankAccountDraft &d) { return finance.saveBankAccount(bankAccountBody(d, isNew), id); }});
}

// ---- Manual movement ----

ManualBankTransactionDialog::ManualBankTransactionDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("manualBankTransactionDialog"),
                                        QStringLiteral("Manuel Banka Hareketi"), 600, QStringLiteral("Kaydet"),
                                        QStringLiteral("Kaydediliyor..."), QStringLiteral("manualBankSave"),
                                        QStringLiteral("manualBankCancel")}),
                      context)
{
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    // The first account of the list is chosen at the start.
    QComboBox *account = formDropdown(QStringLiteral("Banka Hesabı"), bankAccountChoices(finance.bankAccounts.get()),
                                      "manualBankAccount", form, content);
    QComboBox *direction =
        formDropdown(QStringLiteral("Hareket Yönü"), bankDirectionChoices(), "manualBankDirection", form, content);
    PanelTextField *amount =
        formTextField({"manualBankAmount", QStringLiteral("Tutar"), QStringLiteral("0,00"), true, false, true},
                      content);
    form->addWidget(amount);
    PanelTextField *counterparty = formTextField({"manualBankCounterparty", QStringLiteral("Karşı Taraf"),
                                                  QStringLiteral("Müşteri / tedarikçi adı")},
                                                 content);
    form->addWidget(counterparty);
    PanelTextField *description =
        formTextField({"manualBankDescription", QStringLiteral("Açıklama"), QStringLiteral("Hareket açıklaması"), false,
                       false, false, QString(), 2},
                      content);
    form->addWidget(description);
    PanelTextField *reference =
        formTextField({"manualBankReference", QStringLiteral("Harici Referans"), QStringLiteral("Opsiyonel")}, content);
    form->addWidget(reference);
    form->addStretch(1);

    setParts({.draft =
                  [=] {
                      ManualBankDraft draft;
                      // Kept optional rather than given a fallback: with no bank accounts in the
                      // list there is no value, and the check below must be able to see that.
                      draft.accountId = formComboValue(account);
                      draft.direction = comboValue(direction, QStringLiteral("IN"));
                      // The amount stays as typed. Both the check and the body builder start from
                      // this text, so they must read it in the same way.
                      draft.amount = amount->text();
                      draft.counterparty = counterparty->text();
                      draft.description = description->text();
                      draft.reference = reference->text();
                      return draft;
                  },
              .state = [](const ManualBankDraft &d) -> QStringList {
                  // Covers all six inputs, so a change to any one of them shows. A missing account
                  // counts as an empty text.
                  return {d.accountId.value_or(QString()),
                          d.direction,
                          d.amount,
                          d.counterparty,
                          d.description,
                          d.reference};
              },
              .problem = [=](const ManualBankDraft &d) -> std::optional<FormProblem> {
                  if (manualBankComplete(d))
                      return std::nullopt;
                  // Receives both required inputs along with their state, that is, whether an
                  // account is chosen and what was typed as amount. One message covers both cases.
                  return choiceThenFigureProblem(d.accountId.has_value(), account, amount, d.amount,
                                                 QStringLiteral("Banka hesabı ve sıfırdan büyük tutar zorunludur."));
              },
              .send =
                  [&core, &finance](const ManualBankDraft &d) {
                      // The bank accounts are read again at the moment of sending. The list may
                      // have been reloaded since the dropdown was filled, and the body is built
                      // against the current one.
                      return finance.createManualBankTransaction(manualBankBody(d, finance.bankAccounts.get()));
                  }});
}

// ---- Match ----

BankMatchDialog::BankMatchDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &transaction, QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("bankMatchDialog"),
                                        QStringLiteral("Banka Hareketini Cari ile Eşleştir"), 620,
                                        QStringLiteral("Eşleştir"), QStringLiteral("Eşleştiriliyor..."),
                                        QStringLiteral("bankMatchSave"), QStringLiteral("bankMatchCancel")}),
                      context)
{
    // The id is copied out here and captured by value below, so the transaction passed in need not
    // outlive the constructor.
    const QString id = idOf(transaction);
    setRecordId(id);
    QWidget *content = formContent();
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("Bu işlem banka hareketini seçilen cariye işler ve ilgili muhasebe "
                             "kaydını oluşturur. Gelen para tahsilat, çıkan para ödeme olarak "
                             "değerlendirilir."));
    // Nothing is chosen at the start: the user picks the account the money belongs to.
    std::vector<FormChoice> accounts{{QStringLiteral("Cari hesap seçin"), std::nullopt}};
    // The accounts follow the prompt entry, which carries no value. Three accounts give four
    // entries, and leaving the first one selected yields a draft without an account, which the
    // check can then refuse.
    for (FormChoice &choice : bankMatchAccountChoices(core.accounts.rows()))
        accounts.push_back(std::move(choice));
    QComboBox *account = formDropdown(QStringLiteral("Cari Hesap"), accounts, "bankMatchAccount", form, content);
    PanelTextField *rate =
        formTextField({"bankMatchRate", QStringLiteral("Kur"), QStringLiteral("1"), false, false, true}, content);
    // Taken from a default draft, so the rate shown at the start cannot drift from the default in
    // the struct.
    rate->setText(BankMatchDraft().rate);
    form->addWidget(rate);
    PanelTextField *note =
        formTextField({"bankMatchNote", QStringLiteral("Not"), QStringLiteral("Opsiyonel")}, content);
    form->addWidget(note);
    form->addStretch(1);

    setParts({.draft =
                  [=] {
                      // The account is optional, the rate and the note are plain texts; the rate
                      // is judged later by bankMatchComplete.
                      return BankMatchDraft{formComboValue(account), rate->text(), note->text()};
                  },
              .state = [](const BankMatchDraft &d) -> QStringList {
                  return {d.accountId.value_or(QString()), d.rate, d.note};
              },
              .problem = [=](const BankMatchDraft &d) -> std::optional<FormProblem> {
                  if (bankMatchComplete(d))
                      return std::nullopt;
                  // Works as in the manual movement, with the rate in place of the amount: a
                  // missing account and an unusable rate share one message.
                  return choiceThenFigureProblem(d.accountId.has_value(), account, rate, d.rate,
                                                 QStringLiteral("Cari hesap ve sıfırdan büyük kur zorunludur."));
              },
              .send = [&core, &finance,
                       id](const BankMatchDraft &d) { return finance.matchBankTransaction(id, bankMatchBody(d)); }});
}

// ---- Reversal ----

BankReverseDialog::BankReverseDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &transaction,
                                     QWidget *context)
    : DraftFormDialog(core,
                      plainFormOptions({QStringLiteral("bankReverseDialog"), QStringLiteral("Eşleştirmeyi Geri Al"),
                                        560, QStringLiteral("Geri Al"), QStringLiteral("İşleniyor..."),
                                        QStringLiteral("bankReverseSave"), QStringLiteral("bankReverseCancel")}),
                      context)
{
    // As in the match form, the id is what the send function keeps of the transaction.
    const QString id = idOf(transaction);
    setRecordId(id);
    QVBoxLayout *form = formLayout();
    addNotice(QStringLiteral("İlk kayıt silinmez. Cari ve muhasebe etkisi ters kayıtla geri alınır "
                             "ve işlem geçmişi korunur."),
              true);
    PanelTextField *reason =
        formTextField({"bankReverseReason", QStringLiteral("Geri Alma Sebebi"),
                       QStringLiteral("Neden geri alıyorsunuz?"), false, false, false, QString(), 2},
                      formContent());
    form->addWidget(reason);
    form->addStretch(1);

    // A single text needs no struct: the draft is the reason itself, and the state is a list of
    // one.
    setParts({.draft = [reason] { return reason->text(); },
              .state = [](const QString &typed) -> QStringList { return {typed}; },
              .problem = [reason](const QString &typed) -> std::optional<FormProblem> {
                  // The limit of 3 is also written out in the message below, so the two must be
                  // changed together. A reason such as "ab" is too short: the form reports the
                  // problem and points at the reason field.
                  if (checkReason(typed, 3) == ReasonCheck::Accepted)
                      return std::nullopt;
                  return FormProblem{QStringLiteral("Sebep Gerekli"),
                                     QStringLiteral("Geri alma sebebini en az 3 karakter olarak yazın."), reason};
              },
              .send = [&core, &finance,
                       id](const QString &typed) { return finance.reverseBankTransactionMatch(id, typed); }});
}

} // namespace korvane
