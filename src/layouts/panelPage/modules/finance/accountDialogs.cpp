#include "layouts/panelPage/modules/finance/accountDialogs.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/panelFormKeyboardScope.h"
#include "components/panelComponent/panelFormat.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/panelResponsiveFields.h"
#include "components/panelComponent/panelStates.h"
#include "components/panelComponent/panelTextField.h"
#include "layouts/panelPage/modules/finance/accountGlyphs.h"
#include "layouts/panelPage/modules/finance/accountPieces.h"
#include "layouts/panelPage/modules/workspace/workspaceDialogOpen.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

PanelOverlayDialog::Shape formShape() { return accountFormShape(AccountFormDialog::kContentWidth, 720); }

PanelTextField *field(const QString &name, PanelTextFieldOptions options, QWidget *parent)
{
    return accountField(name, std::move(options), parent);
}

} // namespace

AccountFormDialog::AccountFormDialog(PanelController &controller, Mode mode, Json account, QWidget *context)
    : PanelOverlayDialog(context, formShape()), m_controller(controller), m_mode(mode), m_account(std::move(account))
{
    const bool create = mode == Mode::Create;
    setObjectName(create ? QStringLiteral("accountCreateDialog") : QStringLiteral("accountEditDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(create ? QStringLiteral("Yeni Cari Kartı") : QStringLiteral("Cariyi Düzenle"));
    card()->setStyleSheet(accountStyleSheet(this));
    const AccountForm start = create ? AccountForm() : accountFormFor(m_account);

    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    QLabel *title = panelLabel(windowTitle(), "dialogTitle", card());
    title->setProperty("accountRole", QStringLiteral("formTitle"));
    column->addWidget(title);

    auto *scroll = new QScrollArea(card());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setProperty("transparentScroll", true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);

    PanelTextFieldOptions code;
    code.label = QStringLiteral("Cari Kodu");
    code.hint = QStringLiteral("CR-0001");
    code.required = true;
    code.autofocus = true;
    m_code = field(QStringLiteral("accountCodeField"), code, content);
    m_type = new AccountChoiceField(QStringLiteral("Cari Tipi"), accountTypeChoices(start.accountType), start.accountType,
                                    content);
    m_type->setObjectName(QStringLiteral("accountTypeField"));
    fields->addWidget(new PanelResponsiveFields({m_code, m_type}, kContentWidth, 10, content));

    PanelTextFieldOptions name;
    name.label = QStringLiteral("Cari Ünvanı");
    name.hint = create ? QStringLiteral("Örnek Teknoloji Ltd. Şti.") : QStringLiteral("Cari ünvanı");
    name.required = true;
    m_name = field(QStringLiteral("accountNameField"), name, content);
    fields->addWidget(m_name);

    PanelTextFieldOptions identifier;
    identifier.label = QStringLiteral("VKN / TCKN");
    identifier.hint = QStringLiteral("1234567890");
    identifier.keyboardType = PanelKeyboardType::number;
    m_identifier = field(QStringLiteral("accountIdentifierField"), identifier, content);
    PanelTextFieldOptions taxOffice;
    taxOffice.label = QStringLiteral("Vergi Dairesi");
    taxOffice.hint = QStringLiteral("Vergi Dairesi");
    m_taxOffice = field(QStringLiteral("accountTaxOfficeField"), taxOffice, content);
    fields->addWidget(new PanelResponsiveFields({m_identifier, m_taxOffice}, kContentWidth, 10, content));

    PanelTextFieldOptions phone;
    phone.label = QStringLiteral("Telefon");
    phone.hint = create ? QStringLiteral("5XX XXX XX XX") : QStringLiteral("Telefon");
    phone.kind = PanelInputKind::phone;
    m_phone = field(QStringLiteral("accountPhoneField"), phone, content);
    PanelTextFieldOptions email;
    email.label = QStringLiteral("E-posta");
    email.hint = create ? QStringLiteral("muhasebe@ornekfirma.com") : QStringLiteral("E-posta");
    email.keyboardType = PanelKeyboardType::email;
    email.textInputAction = PanelTextAction::done;
    email.onSubmitted = [this](const QString &) { save(); };
    m_email = field(QStringLiteral("accountEmailField"), email, content);
    fields->addWidget(new PanelResponsiveFields({m_phone, m_email}, kContentWidth, 10, content));
    fields->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the card shows through
    m_scroll = scroll;
    m_content = content;
    column->addWidget(scroll, 1);

    m_code->setText(start.code);
    m_name->setText(start.name);
    m_identifier->setText(start.identifier);
    m_taxOffice->setText(start.taxOffice);
    m_phone->setText(start.phone);
    m_email->setText(start.email);
    // Taken after the fields were filled: an untouched form counts as unchanged.
    m_initialSignature = accountFormSignature(form());

    m_cancel = new QPushButton(QStringLiteral("Vazgeç"), card());
    m_cancel->setObjectName(QStringLiteral("accountFormCancel"));
    m_cancel->setProperty("panelButton", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    m_save = new PanelPrimaryButton(create ? QStringLiteral("Cariyi Oluştur") : QStringLiteral("Kaydet"),
                                    [this] { save(); }, accountGlyph(AccountGlyph::Save, Qt::white),
                                    create ? QStringLiteral("Cariyi kaydet (Ctrl/⌘ + S)")
                                           : QStringLiteral("Değişiklikleri kaydet (Ctrl/⌘ + S)"),
                                    card());
    m_save->setObjectName(QStringLiteral("accountFormSave"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    auto *asker = new ChosenConfirmer(this, &m_confirmer);
    PanelFormKeyboardScopeOptions keys;
    keys.onSave = [this] { save(); };
    keys.onCancel = [this] { reject(); };
    keys.isDirty = [this] { return isDirty(); };
    keys.confirmer = asker;
    m_scope = new PanelFormKeyboardScope(this, std::move(keys));
    // The asker lives as long as the scope that holds it.
    connect(m_scope, &QObject::destroyed, [asker] { delete asker; });
}

void AccountFormDialog::setConfirmer(Confirmer *confirmer) { m_confirmer = confirmer; }

AccountForm AccountFormDialog::form() const
{
    AccountForm f;
    f.code = m_code->text();
    f.name = m_name->text();
    f.identifier = m_identifier->text();
    f.taxOffice = m_taxOffice->text();
    f.phone = m_phone->text();
    f.email = m_email->text();
    const QString type = m_type->value();
    f.accountType = type.isEmpty() ? QStringLiteral("CUSTOMER") : type;
    return f;
}

bool AccountFormDialog::isDirty() const
{
    if (m_mode == Mode::Create)
        return accountCreateDirty(form());
    return accountFormSignature(form()) != m_initialSignature;
}

void AccountFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setBusy(saving);
    m_cancel->setEnabled(!saving);
    m_type->comboBox()->setEnabled(!saving);
    m_scope->setBusy(saving);
}

void AccountFormDialog::focusField(AccountFormField field)
{
    PanelTextField *target = field == AccountFormField::Code ? m_code : m_name;
    target->input()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> AccountFormDialog::save()
{
    if (m_saving)
        co_return;
    const bool create = m_mode == Mode::Create;
    const QString accountId = panelMapValue(m_account, {QStringLiteral("id")}, QString());
    if (!create && accountId.trimmed().isEmpty())
        co_return;
    const AccountForm current = form();
    if (const std::optional<AccountFormProblem> problem = accountFormProblem(current)) {
        m_controller.showMessage(problem->title, problem->message);
        focusField(problem->field);
        co_return;
    }
    setSaving(true);
    const QPointer<AccountFormDialog> self(this);
    PanelController &controller = m_controller;
    bool done = false;
    if (create) {
        Json body = accountCreateBody(current);
        done = co_await controller.createAccount(std::move(body));
    } else {
        Json body = accountEditBody(current);
        done = co_await controller.updateAccount(accountId, std::move(body));
    }
    // Closed meanwhile: the controller has told the user; nothing here is left to update.
    if (!self || !self->isVisible())
        co_return;
    setSaving(false);
    if (done)
        accept();
}

QCoro::Task<void> AccountFormDialog::cancel()
{
    if (m_saving)
        co_return;
    if (isDirty()) {
        const QPointer<AccountFormDialog> self(this);
        ChosenConfirmer asker(this, &m_confirmer);
        ConfirmRequest request = panelDiscardChangesRequest();
        const bool discard = co_await asker.confirm(std::move(request));
        if (!self || !discard)
            co_return;
    }
    reject();
}

void AccountFormDialog::showEvent(QShowEvent *event)
{
    PanelOverlayDialog::showEvent(event);
    fitFormScroll(m_scroll, m_content, 460);
}

void AccountFormDialog::changeEvent(QEvent *event)
{
    PanelOverlayDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        card()->setStyleSheet(accountStyleSheet(this));
}

AccountCreateDialog::AccountCreateDialog(PanelController &controller, QWidget *context)
    : AccountFormDialog(controller, Mode::Create, Json::object(), context)
{
}

AccountCreateDialog *AccountCreateDialog::openFor(QWidget *context)
{
    return openWorkspaceDialog<AccountCreateDialog>(context);
}

AccountEditDialog::AccountEditDialog(PanelController &controller, Json account, QWidget *context)
    : AccountFormDialog(controller, Mode::Edit, std::move(account), context)
{
}

AccountEditDialog *AccountEditDialog::openFor(QWidget *context, Json account)
{
    return openWorkspaceDialog<AccountEditDialog>(context, std::move(account));
}

} // namespace korvane
