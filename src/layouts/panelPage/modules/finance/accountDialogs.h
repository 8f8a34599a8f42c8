#pragma once

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/currentAccountsRules.h"

#include <QCoro/QCoroTask>

class QPushButton;
class QScrollArea;

namespace korvane {

class AccountChoiceField;
class Confirmer;
class PanelController;
class PanelFormKeyboardScope;
class PanelPrimaryButton;
class PanelTextField;

// The form both account dialogs share: code and type, title, tax or identity number and tax
// office, phone and e-mail. It checks only code and title, builds the body from its fields and
// hands it to the workspace controller, which sends it (or keeps it while offline), tells the
// user and reloads the list; the dialog closes when that answered true. A click beside the
// card closes it at once; Escape and "Vazgeç" ask first when something changed; Ctrl+S saves.
class AccountFormDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;

    bool saving() const { return m_saving; }
    bool isDirty() const;
    AccountForm form() const;

    QCoro::Task<void> save();
    QCoro::Task<void> cancel();

    // Who asks the discard question; a dialog when none is set.
    void setConfirmer(Confirmer *confirmer);

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    PanelTextField *identifierField() const { return m_identifier; }
    PanelTextField *taxOfficeField() const { return m_taxOffice; }
    PanelTextField *phoneField() const { return m_phone; }
    PanelTextField *emailField() const { return m_email; }
    AccountChoiceField *typeField() const { return m_type; }
    QPushButton *cancelButton() const { return m_cancel; }
    PanelPrimaryButton *saveButton() const { return m_save; }
    PanelFormKeyboardScope *keyboardScope() const { return m_scope; }

protected:
    enum class Mode { Create, Edit };
    AccountFormDialog(PanelController &controller, Mode mode, Json account, QWidget *context);

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);
    void focusField(AccountFormField field);

    PanelController &m_controller;
    Mode m_mode;
    Json m_account;
    QString m_initialSignature;
    bool m_saving = false;
    Confirmer *m_confirmer = nullptr;
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    PanelTextField *m_identifier = nullptr;
    PanelTextField *m_taxOffice = nullptr;
    PanelTextField *m_phone = nullptr;
    PanelTextField *m_email = nullptr;
    AccountChoiceField *m_type = nullptr;
    QPushButton *m_cancel = nullptr;
    PanelPrimaryButton *m_save = nullptr;
    PanelFormKeyboardScope *m_scope = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

// "Yeni Cari Kartı".
class AccountCreateDialog final : public AccountFormDialog
{
    Q_OBJECT
public:
    AccountCreateDialog(PanelController &controller, QWidget *context);
    // Opens it over `context` for the registered workspace controller; none without one.
    static AccountCreateDialog *openFor(QWidget *context);
};

// "Cariyi Düzenle" for one row of the accounts list; the row is read, never changed.
class AccountEditDialog final : public AccountFormDialog
{
    Q_OBJECT
public:
    AccountEditDialog(PanelController &controller, Json account, QWidget *context);
    static AccountEditDialog *openFor(QWidget *context, Json account);
};

} // namespace korvane
