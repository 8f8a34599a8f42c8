#pragma once

#include "layouts/panelPage/modules/kit/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QWidget>

#include <functional>

namespace korvane {

class ModuleTabButton;
class TextPrompter;

// "Muhasebe Merkezi", the entry screen of "muhasebe": a header with "Yenile", the tab strip
// ("Hesap Planı", "Yevmiye", "Dönemler") bound to the controller's `accountingTab`, and the
// selected tab below it. The tab survives leaving the module; a company switch resets it.
class AccountingModule : public QWidget
{
    Q_OBJECT
public:
    // The periods tab is built by the screen that owns periods; it gets the workspace
    // controller and the reason prompter (closing and reopening ask for a note).
    using PeriodViewFactory = std::function<QWidget *(WorkspaceCore &, FinanceFamily &, TextPrompter &, QWidget *parent)>;
    static void setPeriodViewFactory(PeriodViewFactory factory);

    explicit AccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~AccountingModule() override;

    // Tests answer the reason prompts themselves; the default asks in a dialog.
    void setReasonPrompter(TextPrompter *prompter);
    TextPrompter &reasonPrompter();

    QWidget *tabView() const { return m_view; }
    ModuleTabButton *tabButton(const QString &key) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showTab();

    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    SwitchablePrompter m_prompts;
    QWidget *m_view = nullptr;
    QString m_viewKey;
    ModuleTabButton *m_tabs[3] = {nullptr, nullptr, nullptr};
};

} // namespace korvane
