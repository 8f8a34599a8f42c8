#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QWidget>

namespace korvane {

class ModuleTabButton;
class TextPrompter;

// "Muhasebe Merkezi", the entry screen of "muhasebe": a header with "Yenile", the tab strip
// ("Hesap Planı", "Yevmiye", "Dönemler") bound to the controller's `accountingTab`, and the
// selected tab below it, made anew each time its tab shows. The tab survives leaving the module;
// a company switch resets it.
class AccountingModule : public ModuleTabsScreen
{
    Q_OBJECT
public:
    explicit AccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~AccountingModule() override;

    // Tests answer the reason prompts themselves; the default asks in a dialog.
    void setReasonPrompter(TextPrompter *prompter);
    TextPrompter &reasonPrompter();

    QWidget *tabView() const { return viewOf(shownKey()); }
    ModuleTabButton *tabButton(const QString &key) const;

private:
    QWidget *makeView(const QString &key);

    FinanceFamily &m_finance;

    SwitchablePrompter m_prompts;
};

} // namespace korvane
