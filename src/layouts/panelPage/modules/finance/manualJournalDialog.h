#pragma once

#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/lineRows.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <optional>

class QWidget;

namespace korvane {

// "Manuel Yevmiye Kaydı": date, cash-flow class, optional branch, description and two or more
// lines of debit or credit on chart accounts, with live totals. Sends through the workspace
// controller (which asks for confirmation) and closes only when the entry was accepted. A
// click beside it does not close it: the lines are work. Deleted on close.
class ManualJournalDialog final : public FormDialog
{
    Q_OBJECT
public:
    // One editable line and its inputs; they go with the line.
    struct Line
    {
        QFrame *box = nullptr;
        QComboBox *account = nullptr;
        PanelTextField *debit = nullptr;
        PanelTextField *credit = nullptr;
        PanelTextField *description = nullptr;
        QToolButton *remove = nullptr;
        std::optional<QString> accountId;
    };

    ManualJournalDialog(PanelController &controller, QWidget *context);
    ~ManualJournalDialog() override;

    double debitTotal() const;
    double creditTotal() const;
    // What the form holds now, as the checks and the body read it.
    ManualJournalInput input() const;
    bool busy() const { return saving(); }

    void addLine();
    void removeLine(int index); // only while more than two lines remain
    int lineCount() const { return m_lines.count(); }
    const Line &line(int index) const { return m_lines.at(index); }
    // Chooses the account of a line as the user would.
    void chooseAccount(int index, const QString &accountId);

    PanelTextField *dateField() const { return m_date; }
    PanelTextField *descriptionField() const { return m_description; }
    QComboBox *cashFlowCombo() const { return m_cashFlow; }
    QComboBox *branchCombo() const { return m_branch; } // null while the company has no branches
    QPushButton *addLineButton() const { return m_addLine; }
    QLabel *debitTotalLabel() const { return m_debitTotal; }
    QLabel *creditTotalLabel() const { return m_creditTotal; }
    QLabel *balanceLabel() const { return m_balance; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void fillAccounts(Line &line);
    void refreshLines();
    void refreshTotals();

    LineRows<Line> m_lines;
    std::vector<FormChoice> m_accounts;
    PanelTextField *m_date = nullptr;
    PanelTextField *m_description = nullptr;
    QComboBox *m_cashFlow = nullptr;
    QComboBox *m_branch = nullptr;
    LineList *m_lineList = nullptr;
    QPushButton *m_addLine = nullptr;
    QLabel *m_debitTotal = nullptr;
    QLabel *m_creditTotal = nullptr;
    QLabel *m_balance = nullptr;
};

} // namespace korvane
