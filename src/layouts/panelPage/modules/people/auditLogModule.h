#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "İşlem Geçmişi", the entry screen of "log": the company's audit trail, read only. Filters go
// to the server; the table shows what its one answer held. The list is the workspace's
// `auditEvents`; the module loader fills it, the screen only reads and filters.

#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/auditLogRules.h"

#include <QWidget>

namespace korvane {

class PanelEmpty;
class PanelLoadingState;

class AuditLogModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit AuditLogModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    ~AuditLogModule() override;

    // Reads the list again with the filters as they stand.
    void refresh();
    AuditLogFilters filters() const;

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *filterButton() const { return m_filter; }
    PanelTextField *searchField() const { return m_search; }
    PanelTextField *actionField() const { return m_action; }
    PanelTextField *entityTypeField() const { return m_entityType; }
    PanelTextField *fromField() const { return m_from; }
    PanelTextField *toField() const { return m_to; }
    AuditLogContent content() const;
    SmartDataTable *table() const { return m_table; }
    // The blocks whether they show or not.
    PanelEmpty *emptyState() const { return emptyBlock(); }
    PanelLoadingState *loadingState() const { return loadingBlock(); }

private:
    QWidget *buildFilters();
    void rebuild();

    PeopleFamily &m_people;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_filter = nullptr;
    PanelTextField *m_search = nullptr;
    PanelTextField *m_action = nullptr;
    PanelTextField *m_entityType = nullptr;
    PanelTextField *m_from = nullptr;
    PanelTextField *m_to = nullptr;
    SmartDataTable *m_table = nullptr;
};

} // namespace korvane
