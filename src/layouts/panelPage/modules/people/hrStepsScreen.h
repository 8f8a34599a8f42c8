#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// What the advance and expense screen and the commission and performance screen share: the
// header with "Yenile" and the active tab's create button, two tab chips that each show and read
// their list again, the two card lists, and a card's steps: the reason or payment method they ask
// first, and the card's buttons off until the step is answered.

#include "core/json.h"
#include "core/observable.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/hrFinanceCards.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

enum class WorkspaceGlyph;

struct HrScreenTab
{
    QString key; // also the name of its running steps
    QString chip;
    QString createText;
    QString createName;
    QString listName;
    QString emptyTitle;
    QString emptyMessage;
    const ObservableList<Json> *list = nullptr;
    std::function<void()> load; // started, not awaited
    // The kind of its records: their card, create form, payment question and steps; none for
    // the performance scores, which have their own.
    std::optional<HrFinanceKind> kind;
};

struct HrScreenSpec
{
    QString moduleKey;
    QString objectName;
    QString title;
    QString text;
    WorkspaceGlyph glyph{};
    QString manageRight;
    QString loadingTitle;
    QString loadingMessage;
    std::vector<HrScreenTab> tabs; // the first is active when the screen is made
};

class HrStepsScreen : public ModuleTabsScreen
{
    Q_OBJECT
public:
    ~HrStepsScreen() override;

    int tab() const { return m_tab; }
    // A chip, the selected one too: its tab shows and its list is read again.
    void choose(int tab);
    // "Yenile": the active tab's list read again.
    void refresh();
    // The active tab's create form.
    QWidget *openCreate();

    // Who answers the reason prompts; none: the screen's own dialog.
    void setReasonPrompter(TextPrompter *prompter) { m_prompts.choose(prompter); }
    // Runs `step` of `record` on `tab` as its card's button does.
    QCoro::Task<void> runStep(int tab, Json record, QString step);
    bool stepRunning(int tab, const Json &record) const;

    // ---- What tests look at ----
    PanelPrimaryButton *createButton(int tab) const { return m_create.at(tab); }
    HrRecordList *list(int tab) const { return m_lists.at(tab); }

protected:
    HrStepsScreen(WorkspaceCore &core, PeopleFamily &people, HrScreenSpec spec, QWidget *parent);

    bool canManage() const;

private:
    // What the card of `record` on `tab` shows; its steps only for whoever may manage.
    HrCardContent cardContent(int tab, const Json &record) const;
    // The one controller operation of the step.
    QCoro::Task<bool> sendStep(int tab, QString id, QString step, QString method, QString reason);
    HrRecordCard *makeCard(int tab, const Json &record, QWidget *parent);
    QString runningKey(int tab, const Json &record) const;
    void setRunning(int tab, const Json &record, bool running);
    void showTab();
    void showLoading();

    PeopleFamily &m_people;
    HrScreenSpec m_spec;
    int m_tab = 0;
    SwitchablePrompter m_prompts;
    QSet<QString> m_running;
    std::vector<PanelPrimaryButton *> m_create;
    std::vector<HrRecordList *> m_lists;
};

} // namespace korvane
