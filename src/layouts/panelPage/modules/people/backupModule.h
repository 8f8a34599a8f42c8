#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Veri Yedekleme", the entry screen of "yedek": the company's backup runs, automatic plans and
// destinations under three tabs, one card a record. Whoever holds `backup.manage` starts a run,
// makes a plan, adds a destination and records a restore test of a finished run. The lists are
// the workspace's; the module loader fills them, a tab only switches what shows.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/backupRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class BackupDestinationDialog;
class BackupPolicyDialog;
class BackupRunDialog;
class RestoreDrillDialog;

class BackupRunCard : public PanelCard
{
    Q_OBJECT
public:
    BackupRunCard(const Json &run, bool canManage, QWidget *parent = nullptr);

    const Json &run() const { return m_run; }
    const BackupRunTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }
    QLabel *sizeLabel() const { return m_size; }         // null without a size
    QPushButton *drillButton() const { return m_drill; } // null unless offered

Q_SIGNALS:
    void drillRequested();

private:
    Json m_run;
    BackupRunTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_size = nullptr;
    QPushButton *m_drill = nullptr;
};

class BackupPolicyCard : public PanelCard
{
    Q_OBJECT
public:
    explicit BackupPolicyCard(const Json &policy, QWidget *parent = nullptr);

    const BackupPolicyTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }

private:
    BackupPolicyTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
};

class BackupDestinationCard : public PanelCard
{
    Q_OBJECT
public:
    explicit BackupDestinationCard(const Json &destination, QWidget *parent = nullptr);

    const BackupDestinationTexts &texts() const { return m_texts; }

private:
    BackupDestinationTexts m_texts;
};

class BackupModule : public EnumTabsScreen<BackupTab>
{
    Q_OBJECT
public:
    explicit BackupModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~BackupModule() override;

    // The three lists read again at once.
    void refresh();
    BackupRunDialog *openRun();
    BackupPolicyDialog *openPolicy();
    BackupDestinationDialog *openDestination();
    RestoreDrillDialog *openDrill(const Json &run);

    // ---- What tests look at ----
    // The filled button of the tab shown; null for a user without `backup.manage`.
    PanelPrimaryButton *primaryButton() const { return shownPrimary(); }
    NoticeBox *notice() const { return m_notice; }
    std::vector<BackupRunCard *> runCards() const { return m_runs->cardsOf<BackupRunCard>(); }
    std::vector<BackupPolicyCard *> policyCards() const { return m_policies->cardsOf<BackupPolicyCard>(); }
    std::vector<BackupDestinationCard *> destinationCards() const
    {
        return m_destinations->cardsOf<BackupDestinationCard>();
    }

private:
    void rebuild();
    void showTab();
    // Only switches what shows; nothing is read.
    void tabChosen() override;
    bool canManage() const;

    PeopleFamily &m_people;
    PanelPrimaryButton *m_runButton = nullptr;
    PanelPrimaryButton *m_policyButton = nullptr;
    PanelPrimaryButton *m_destinationButton = nullptr;
    NoticeBox *m_notice = nullptr;
    ModuleListScreen *m_runs = nullptr;
    ModuleListScreen *m_policies = nullptr;
    ModuleListScreen *m_destinations = nullptr;
};

} // namespace korvane
