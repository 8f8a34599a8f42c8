#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// One SMS to one number: typed by hand, or a template of the company with its variables filled
// in. A chosen current account fills the phone and the account's variables; the company, the
// chosen branch, today's date and the phone fill theirs where nothing is written yet. The form
// sends the template's id and the values, not a rendered text.
//
// A paid message must not go out twice: the form keeps the keys of its send while the recipient,
// template, variables and message stay the same, so a press after an answer that was lost or a
// server failure is the same SMS to the server; a success, a refusal or another content is a
// new one.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/keyedFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/notificationsRules.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QProgressBar;

namespace korvane {

class SmsPreviewBox;

class SmsSendDialog : public KeyedFormDialog
{
    Q_OBJECT
public:
    SmsSendDialog(WorkspaceCore &core, PeopleFamily &people, QWidget *context);
    ~SmsSendDialog() override;

    SmsSendDraft draft() const;
    bool accountLoading() const { return m_accountLoading; }

    // As the drop-downs do when the user chooses (none: the first entry).
    void chooseTemplate(const std::optional<QString> &templateId);
    QCoro::Task<void> chooseAccount(std::optional<QString> accountId);
    void chooseBranch(const std::optional<QString> &branchId);

    // ---- What tests look at ----
    NoticeBox *notice() const { return m_notice; }
    QComboBox *accountCombo() const { return m_accountCombo; }   // null without accounts
    QProgressBar *accountProgress() const { return m_progress; } // null without accounts
    PanelTextField *phoneField() const { return m_phone; }
    QComboBox *templateCombo() const { return m_templateCombo; }
    PanelTextField *messageField() const { return m_message; }
    QWidget *variablesBox() const { return m_variablesBox; }
    QLabel *variableCount() const { return m_count; }
    // The variable inputs in the template's order, by key.
    const std::vector<std::pair<QString, PanelTextField *>> &variableFields() const { return m_variables; }
    PanelTextField *variableField(const QString &key) const;
    SmsPreviewBox *preview() const { return m_preview; }
    PanelTextField *senderField() const { return m_sender; }
    QComboBox *branchCombo() const { return m_branchCombo; } // null without branches
    QComboBox *providerCombo() const { return m_providerCombo; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override;

private:
    SmsVariableValues variableValues() const;
    void setVariableValues(const SmsVariableValues &values);
    SmsContextValues contextValues() const;
    QString storedMessage() const;
    void phoneEdited(const QString &text);
    void showTemplateState();

    PeopleFamily &m_people;
    QString m_keyContent; // what the keys were last sent for
    std::optional<QString> m_templateId;
    std::optional<QString> m_branchId;
    std::optional<QString> m_accountId;
    bool m_accountLoading = false;
    bool m_fillingPhone = false;

    NoticeBox *m_notice = nullptr;
    QComboBox *m_accountCombo = nullptr;
    QProgressBar *m_progress = nullptr;
    PanelTextField *m_phone = nullptr;
    QComboBox *m_templateCombo = nullptr;
    PanelTextField *m_message = nullptr;
    QWidget *m_variablesBox = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_variableInputs = nullptr;
    std::vector<std::pair<QString, PanelTextField *>> m_variables;
    SmsPreviewBox *m_preview = nullptr;
    PanelTextField *m_sender = nullptr;
    QComboBox *m_branchCombo = nullptr;
    QComboBox *m_providerCombo = nullptr;
};

} // namespace korvane
