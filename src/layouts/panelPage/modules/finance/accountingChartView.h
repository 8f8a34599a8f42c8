#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The chart-of-accounts tab of the accounting centre, its account cards and the dialog that
// creates or changes one account.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace korvane {

// One account of the chart: code and name, status and system badges, type, normal balance and
// manual posting; the edit action only for those who may change the chart.
class AccountingAccountCard : public PanelCard
{
    Q_OBJECT
public:
    AccountingAccountCard(const Json &account, bool canManage, std::function<void()> onEdit, QWidget *parent = nullptr);

    QToolButton *editButton() const { return m_edit; } // null without the right to change or an id
    const AccountingAccountCardTexts &texts() const { return m_texts; }

private:
    AccountingAccountCardTexts m_texts;
    QToolButton *m_edit = nullptr;
};

// "Yeni Muhasebe Hesabı" / "Muhasebe Hesabını Düzenle". Validates, sends through the workspace
// and closes only when the save was accepted (or kept for later). Deleted on close.
// "Vazgeç" closes at once; Escape asks first when something changed. While the save runs the
// choices wait and the text fields stay editable.
class AccountingAccountDialog : public FormDialog
{
    Q_OBJECT
public:
    AccountingAccountDialog(WorkspaceCore &core, FinanceFamily &finance, const Json &account, QWidget *context);

    bool editing() const { return m_editing; }
    bool busy() const { return saving(); }

    PanelTextField *codeField() const { return m_code; }
    PanelTextField *nameField() const { return m_name; }
    QComboBox *typeCombo() const { return m_type; }       // null when editing
    QComboBox *balanceCombo() const { return m_balance; } // null when editing
    QComboBox *parentCombo() const { return m_parent; }
    QComboBox *statusCombo() const { return m_status; }
    QCheckBox *manualPostingSwitch() const { return m_manual; }

    // The state the dialog would send now.
    AccountingAccountForm form() const;

protected:
    QStringList formState() const override;
    // An account without an identifier cannot be addressed; never turn its change into a new account.
    bool canSend() const override { return !m_editing || !m_id.isEmpty(); }
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void fillParents();

    FinanceFamily &m_finance;
    bool m_editing;
    QString m_id;
    Json m_account; // the account changed (its stored parent stays offered); null for a new one
    AccountingAccountForm m_initial;
    std::optional<QString> m_parentId; // offered even when the loaded chart does not hold it
    PanelTextField *m_code = nullptr;
    PanelTextField *m_name = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_balance = nullptr;
    QComboBox *m_parent = nullptr;
    QComboBox *m_status = nullptr;
    QCheckBox *m_manual = nullptr;
};

// The "Hesap Planı" tab: title, "Yeni Hesap" for those who may change the chart, the search
// and status filter (applied only by "Filtrele"), the note for branch-limited managers, and one
// card per account of the loaded chart (its first 500, and the note when there are more).
class AccountingChartView : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit AccountingChartView(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);

    // "Filtrele": the chart with the trimmed search (none when blank) and the chosen status.
    void filter();
    // "Temizle": both filters emptied, the chart read without them.
    void clearFilter();
    AccountingAccountDialog *openAccountDialog(const Json &account = Json());

    PanelPrimaryButton *newAccountButton() const { return m_newAccount; } // null without the right
    QLabel *branchNote() const { return m_note; }                         // null unless shown
    PanelTextField *searchField() const { return m_search; }
    QComboBox *statusFilter() const { return m_status; }
    std::vector<AccountingAccountCard *> cards() const { return cardsOf<AccountingAccountCard>(); }

private:
    void rebuildList();

    FinanceFamily &m_finance;
    AccountingChartAccess m_access;
    PanelPrimaryButton *m_newAccount = nullptr;
    QLabel *m_note = nullptr;
    PanelTextField *m_search = nullptr;
    QComboBox *m_status = nullptr;
};

} // namespace korvane
