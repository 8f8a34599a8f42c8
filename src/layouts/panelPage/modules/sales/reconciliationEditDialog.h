#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni Cari Mutabakatı" / "Mutabakat Taslağını Düzenle": a balance reconciliation's draft for
// one current account (chosen for a new draft, fixed on an existing one), its date, currency,
// the recipient's address and a note. The balance is never typed: the server works it out for
// the date. Choosing an account fills a blank recipient from the account's e-mail.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/recordFormDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/reconciliationRules.h"

#include <optional>

namespace korvane {

class ReconciliationEditDialog : public RecordFormDialog
{
    Q_OBJECT
public:
    // `record`: the reconciliation in full, read for editing; an empty map for a new draft.
    ReconciliationEditDialog(WorkspaceCore &core, SalesFamily &sales, const Json &record, QWidget *context);
    ~ReconciliationEditDialog() override;

    bool editing() const { return m_draft.editing; }
    // What the form holds now, as the checks and the body read it.
    ReconciliationDraftInput input() const;

    // ---- What the user does ----
    void chooseAccount(const std::optional<QString> &id);

    // ---- What tests look at ----
    QComboBox *accountCombo() const { return m_account; }      // null when editing
    QLabel *accountNameLabel() const { return m_accountName; } // null for a new draft
    PanelTextField *dateField() const { return m_date; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *recipientField() const { return m_recipient; }
    PanelTextField *noteField() const { return m_note; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> sendCreate() override;
    QCoro::Task<bool> sendEdit(QString id) override;

private:
    void fillAccounts();

    SalesFamily &m_sales;
    ReconciliationDraftInput m_draft; // the account and the mode; the texts live in the fields
    QComboBox *m_account = nullptr;
    QLabel *m_accountName = nullptr;
    PanelTextField *m_date = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_recipient = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
