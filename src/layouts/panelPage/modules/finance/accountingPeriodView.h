#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The periods tab of the accounting centre: one card per period with its closing or reopening,
// and the new-period dialog.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountingPeriodRules.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

namespace korvane {

class TextPrompter;

// One period: code and name, status badge, date range and, for a manager, "Dönemi Kapat" on an
// open period or "Yeniden Aç" on any other.
class AccountingPeriodCard : public PanelCard
{
    Q_OBJECT
public:
    AccountingPeriodCard(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter, const Json &period,
                         bool mayManage, QWidget *parent = nullptr);

    const AccountingPeriodCardTexts &texts() const { return m_texts; }
    QPushButton *closeButton() const { return m_close; }   // null when not offered
    QPushButton *reopenButton() const { return m_reopen; } // null when not offered

    // The note asked (it may stay empty), then the change, which confirms first. The card does
    // not change by itself: the reloaded list shows the result.
    QCoro::Task<void> closePeriod();
    QCoro::Task<void> reopenPeriod();

private:
    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    TextPrompter &m_prompter;
    QString m_id;
    AccountingPeriodCardTexts m_texts;
    QPushButton *m_close = nullptr;
    QPushButton *m_reopen = nullptr;
};

// "Yeni Muhasebe Dönemi": code, name, start and end of a new period, the current year at first.
// Closes only when the period was created (or kept in the outbox). Deleted on close. "Vazgeç"
// closes at once; Escape asks first when something changed; the inputs stay editable while the
// request runs.
class AccountingPeriodDialog final : public DraftFormDialog<AccountingPeriodForm>
{
    Q_OBJECT
public:
    AccountingPeriodDialog(WorkspaceCore &core, FinanceFamily &finance, QWidget *context);

    bool busy() const { return saving(); }
};

// The "Dönemler" tab: title and note, "Yeni Dönem" for a manager of every branch, and one card
// per period of the controller's `accountingPeriods`, redrawn when the list or the user's
// access changes.
class AccountingPeriodView : public ModuleListScreen
{
    Q_OBJECT
public:
    AccountingPeriodView(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                         QWidget *parent = nullptr);

    AccountingPeriodDialog *openNewPeriod();

    bool mayManage() const;
    PanelPrimaryButton *newPeriodButton() const { return m_new; }
    std::vector<AccountingPeriodCard *> cards() const { return cardsOf<AccountingPeriodCard>(); }

private:
    void rebuild();

    FinanceFamily &m_finance;
    TextPrompter &m_prompter;
    PanelPrimaryButton *m_new = nullptr;
};

} // namespace korvane
