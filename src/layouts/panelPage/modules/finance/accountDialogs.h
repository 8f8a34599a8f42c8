#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"
#include "layouts/panelPage/modules/kit/forms/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

namespace korvane {

class AccountChoiceField;

// The form both account dialogs share: code and type, title, tax or identity number and tax
// office, phone and e-mail. It checks only code and title, builds the body from its fields and
// hands it to the workspace, which sends it (or keeps it while offline), tells the
// user and reloads the list; the dialog closes when that answered true. A click beside the
// card closes it at once; Escape and "Vazgeç" ask first when something changed; Ctrl+S saves.
class AccountFormDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;

    AccountForm form() const;

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *identifierField() const { return m_identifier; }
    PanelTextField *taxOfficeField() const { return m_taxOffice; }
    PanelTextField *phoneField() const { return m_phone; }
    PanelTextField *emailField() const { return m_email; }
    AccountChoiceField *typeField() const { return m_type; }
    PanelPrimaryButton *saveButton() const;

protected:
    AccountFormDialog(WorkspaceCore &core, Mode mode, Json account, QWidget *context);

    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_identifier = nullptr;
    PanelTextField *m_taxOffice = nullptr;
    PanelTextField *m_phone = nullptr;
    PanelTextField *m_email = nullptr;
    AccountChoiceField *m_type = nullptr;
};

// "Yeni Cari Kartı".
class AccountCreateDialog final : public AccountFormDialog
{
    Q_OBJECT
public:
    AccountCreateDialog(WorkspaceCore &core, QWidget *context);
    // Opens it over `context` (the one-question chooser's "new account").
    static AccountCreateDialog *openFor(WorkspaceCore &core, QWidget *context);
};

// "Cariyi Düzenle" for one row of the accounts list; the row is read, never changed.
class AccountEditDialog final : public AccountFormDialog
{
    Q_OBJECT
public:
    AccountEditDialog(WorkspaceCore &core, Json account, QWidget *context);
};

} // namespace korvane
