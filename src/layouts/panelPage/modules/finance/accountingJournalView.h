#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The journal tab of the accounting centre: the filter, one card per entry, the entry's detail
// and the reversal of a manual entry.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/accountingModuleRules.h"
#include "cli/apiCli/retrySafeKey.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

namespace korvane {

class ManualJournalDialog;
class TextPrompter;

// One journal entry: number, status badge, date and source, description and totals; "Detay"
// always, "Manuel kaydı geri al" only where a reversal is offered.
class JournalCard : public PanelCard
{
    Q_OBJECT
public:
    // `reverseKey`: the keys of this entry's reversal, kept by the list while cards come and go.
    JournalCard(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter, const Json &entry,
                std::shared_ptr<RetrySafeActionKey> reverseKey, QWidget *parent = nullptr);

    QToolButton *detailButton() const { return m_detail; }   // null for an entry without an id
    QToolButton *reverseButton() const { return m_reverse; } // null when not offered
    const JournalCardTexts &texts() const { return m_texts; }

    // The full entry read and shown; nothing more when it cannot be read (the error is shown).
    QCoro::Task<void> openDetail();
    // The reason asked, then the reversal (which confirms first). The card itself does not
    // change: the reloaded list shows the result.
    QCoro::Task<void> reverse();

Q_SIGNALS:
    void detailOpened(QDialog *dialog);

private:
    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    TextPrompter &m_prompter;
    QString m_id;
    std::shared_ptr<RetrySafeActionKey> m_reverseKey;
    JournalCardTexts m_texts;
    QToolButton *m_detail = nullptr;
    QToolButton *m_reverse = nullptr;
};

// "Yevmiye …": the entry with its lines and its own totals, and "Kapat". Deleted on close.
class JournalDetailDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    JournalDetailDialog(const Json &entry, QWidget *context);

    const JournalDetailTexts &texts() const { return m_texts; }

private:
    JournalDetailTexts m_texts;
};

// The "Yevmiye" tab: title, "Manuel Yevmiye" for accounting managers, the date and status
// filter (applied only by "Filtrele") and one card per entry (the first 200, and the note when
// there are more).
class AccountingJournalView : public ModuleListScreen
{
    Q_OBJECT
public:
    AccountingJournalView(WorkspaceCore &core, FinanceFamily &finance, TextPrompter &prompter,
                          QWidget *parent = nullptr);

    void filter();
    void clearFilter();
    ManualJournalDialog *openManualJournal();

    PanelPrimaryButton *manualJournalButton() const { return m_manual; } // null without the right
    PanelTextField *fromField() const { return m_from; }
    PanelTextField *toField() const { return m_to; }
    QComboBox *statusFilter() const { return m_status; }
    std::vector<JournalCard *> cards() const { return cardsOf<JournalCard>(); }

private:
    void rebuildList();

    FinanceFamily &m_finance;
    TextPrompter &m_prompter;
    // A reversal tried again after an answer that may hide a done one reuses its first key.
    RetrySafeActionKeys m_reverseKeys;
    PanelPrimaryButton *m_manual = nullptr;
    PanelTextField *m_from = nullptr;
    PanelTextField *m_to = nullptr;
    QComboBox *m_status = nullptr;
};

} // namespace korvane
