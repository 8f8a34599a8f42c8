/*
 * Builds the create and edit forms for an account and turns their fields into a request. The
 * constructor fills the fields from an empty form or the given record, and form() is the single
 * way back from fields to data: the change check, the validation and both request bodies read it.
 * sendCreate and sendEdit pass the body to WorkspaceCore and return its answer. The two final
 * classes only fix the mode.
 */
#include "layouts/panelPage/modules/finance/accountDialogs.h"

#include "cli/panelCli/workspaceCore.h"
#include "components/panelComponent/rules/panelFormat.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/panelResponsiveFields.h"
#include "components/panelComponent/widgets/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/kit/forms/formFields.h"
#include "layouts/panelPage/modules/kit/forms/moduleFormOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

FormDialogOptions formOptions(bool create)
{
    // The braced values are matched by position, and swapping two neighbouring strings would still
    // compile.
    return recordFormOptions({create, QStringLiteral("account"), QStringLiteral("Yeni Cari Kartı"),
                              QStringLiteral("Cariyi Düzenle"), QStringLiteral("Cariyi Oluştur"),
                              QStringLiteral("Cariyi kaydet (Ctrl/⌘ + S)"), AccountFormDialog::kContentWidth, 460,
                              accountGlyph(AccountGlyph::Save, Qt::white), accountStyleSheet});
}

} // namespace

AccountFormDialog::AccountFormDialog(WorkspaceCore &core, Mode mode, Json account, QWidget *context)
    : RecordFormDialog(core, formOptions(mode == Mode::Create), mode, std::move(account), context)
{
    const bool create = creating();
    // `account` was moved into the base class, so the record is read back through record().
    const AccountForm start = create ? AccountForm() : accountFormFor(record());
    titleLabel()->setProperty("accountRole", QStringLiteral("formTitle"));
    QWidget *content = formContent();
    QVBoxLayout *fields = formLayout();

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Cari Kodu");
    code.hint = QStringLiteral("CR-0001");
    code.required = true;
    code.autofocus = true;
    m_code = namedTextField(QStringLiteral("accountCodeField"), code, content);
    m_type = new AccountChoiceField(QStringLiteral("Cari Tipi"), accountTypeChoices(start.accountType),
                                    start.accountType, content);
    m_type->setObjectName(QStringLiteral("accountTypeField"));
    fields->addWidget(new PanelResponsiveFields({m_code, m_type}, kContentWidth, 10, content));

    PanelTextFieldOptions name;
    name.label = QStringLiteral("Cari Ünvanı");
    name.hint = create ? QStringLiteral("Örnek Teknoloji Ltd. Şti.") : QStringLiteral("Cari ünvanı");
    name.required = true;
    m_name = namedTextField(QStringLiteral("accountNameField"), name, content);
    fields->addWidget(m_name);

    PanelTextFieldOptions identifier;
    identifier.label = QStringLiteral("VKN / TCKN");
    identifier.hint = QStringLiteral("1234567890");
    identifier.keyboardType = PanelKeyboardType::number;
    m_identifier = namedTextField(QStringLiteral("accountIdentifierField"), identifier, content);
    PanelTextFieldOptions taxOffice;
    taxOffice.label = QStringLiteral("Vergi Dairesi");
    taxOffice.hint = QStringLiteral("Vergi Dairesi");
    m_taxOffice = namedTextField(QStringLiteral("accountTaxOfficeField"), taxOffice, content);
    fields->addWidget(new PanelResponsiveFields({m_identifier, m_taxOffice}, kContentWidth, 10, content));

    PanelTextFieldOptions phone;
    phone.label = QStringLiteral("Telefon");
    phone.hint = create ? QStringLiteral("5XX XXX XX XX") : QStringLiteral("Telefon");
    phone.kind = PanelInputKind::phone;
    m_phone = namedTextField(QStringLiteral("accountPhoneField"), phone, content);
    PanelTextFieldOptions email;
    email.label = QStringLiteral("E-posta");
    email.hint = create ? QStringLiteral("muhasebe@ornekfirma.com") : QStringLiteral("E-posta");
    email.keyboardType = PanelKeyboardType::email;
    email.textInputAction = PanelTextAction::done;
    // E-mail is the last field, so submitting it saves the form.
    email.onSubmitted = [this](const QString &) { save(); };
    m_email = namedTextField(QStringLiteral("accountEmailField"), email, content);
    fields->addWidget(new PanelResponsiveFields({m_phone, m_email}, kContentWidth, 10, content));
    fields->addStretch(1);

    // Filled before markClean, so the starting values are the ones later changes are measured
    // against; a setText after it would look like an edit by the user.
    m_code->setText(start.code);
    m_name->setText(start.name);
    m_identifier->setText(start.identifier);
    m_taxOffice->setText(start.taxOffice);
    m_phone->setText(start.phone);
    m_email->setText(start.email);
    markClean();
}

PanelPrimaryButton *AccountFormDialog::saveButton() const
{
    // Unchecked cast: it holds only while the base makes its save button a PanelPrimaryButton. The
    // base's version is named in full because this one hides it and would call itself.
    return static_cast<PanelPrimaryButton *>(FormDialog::saveButton());
}

AccountForm AccountFormDialog::form() const
{
    AccountForm f;
    f.code = m_code->text();
    f.name = m_name->text();
    f.identifier = m_identifier->text();
    f.taxOffice = m_taxOffice->text();
    f.phone = m_phone->text();
    f.email = m_email->text();
    // A choice field with no value counts as CUSTOMER, so accountType is never empty here.
    const QString type = m_type->value();
    f.accountType = type.isEmpty() ? QStringLiteral("CUSTOMER") : type;
    return f;
}

// Folds the whole form into one string. A new field has to reach both form() and the signature, or
// a change in it goes unnoticed.
QStringList AccountFormDialog::formState() const { return {accountFormSignature(form())}; }

std::optional<FormProblem> AccountFormDialog::formProblem() const
{
    const std::optional<AccountFormProblem> problem = accountFormProblem(form());
    if (!problem)
        return std::nullopt;
    // Every problem that is not about the code is pinned to the name field; a further checked
    // field would need its own case.
    PanelTextField *field = problem->field == AccountFormField::Code ? m_code : m_name;
    return FormProblem{problem->title, problem->message, field};
}

QCoro::Task<bool> AccountFormDialog::sendCreate()
{
    // The core reference and the body are held by the coroutine itself, so once the wait starts
    // nothing here reads the dialog, which may be closed meanwhile.
    WorkspaceCore &core = this->core();
    Json body = accountCreateBody(form());
    co_return co_await core.createAccount(std::move(body));
}

QCoro::Task<bool> AccountFormDialog::sendEdit(QString id)
{
    WorkspaceCore &core = this->core();
    Json body = accountEditBody(form());
    // `id` is taken by value for the same reason: it must last until the update answers.
    co_return co_await core.updateAccount(id, std::move(body));
}

// The record is an empty object, which the form's constructor does not read in create mode.
AccountCreateDialog::AccountCreateDialog(WorkspaceCore &core, QWidget *context)
    : AccountFormDialog(core, Mode::Create, Json::object(), context)
{}

AccountCreateDialog *AccountCreateDialog::openFor(WorkspaceCore &core, QWidget *context)
{
    return openFormDialog<AccountCreateDialog>(core, context);
}

AccountEditDialog::AccountEditDialog(WorkspaceCore &core, Json account, QWidget *context)
    : AccountFormDialog(core, Mode::Edit, std::move(account), context)
{}

} // namespace korvane
