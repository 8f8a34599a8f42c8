#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "PDKS & Personel Devam Takibi", the entry screen of "pdks": the company's employee cards in a
// smart table with a server-side filter, and their attendance days as cards, one view at a time
// under two chips. The lists are the workspace's `hrEmployees` and `hrAttendance` with
// the one HR loading flag; the module loader fills them, the screen reads, filters and opens the
// two forms.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/people/hrPdksRules.h"

#include <QWidget>

#include <vector>

namespace korvane {

class HrEmployeeDialog;
class HrPunchDialog;

// One attendance day: the name and the day with the status badge, the first check-in and the last
// check-out, and the worked and overtime minutes.
class HrAttendanceCard : public PanelCard
{
    Q_OBJECT
public:
    explicit HrAttendanceCard(const Json &record, QWidget *parent = nullptr);

    const HrAttendanceTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }

private:
    HrAttendanceTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
};

// The attendance view: its loading and empty states, or one card a record in list order. The
// records cannot be opened, searched or filtered.
class HrAttendanceList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit HrAttendanceList(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);

    std::vector<HrAttendanceCard *> cards() const { return cardsOf<HrAttendanceCard>(); }

private:
    void rebuild();

private:
    PeopleFamily &m_people;
};

enum class HrPdksView { Employees, Attendance };

class HrPdksModule : public EnumTabsScreen<HrPdksView>
{
    Q_OBJECT
public:
    using View = HrPdksView;

    explicit HrPdksModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
    // "Yenile", "Filtrele" and Enter in the search: the view's list read again, the employees with
    // the filter card's status and search.
    void refresh();
    // A table row opened: remembered as a recent record, then edited by whoever may.
    void openRow(const Json &card);
    HrEmployeeDialog *openCreate();
    HrEmployeeDialog *openEdit(const Json &card);
    HrPunchDialog *openPunch();

    // ---- What tests look at ----
    PanelPrimaryButton *createButton() const { return m_create; }
    PanelPrimaryButton *punchButton() const { return m_punch; }
    PanelCard *filterCard() const { return m_filters.card; }
    PanelTextField *searchField() const { return m_filters.search; }
    QComboBox *statusCombo() const { return m_filters.choice; }
    QPushButton *filterButton() const { return m_filters.apply; }
    ModuleListScreen *employeeList() const { return m_employees; }
    SmartDataTable *table() const { return m_table; }
    HrAttendanceList *attendanceList() const { return m_attendance; }

private:
    ModuleListScreen *buildEmployees();
    QWidget *buildFilters();
    // A chip: the view shows and its list is read again; the employees without the filter card's
    // values, which stay as they are.
    void tabChosen() override;
    void rebuildEmployees();
    // The cards with the name of the branch they name by id.
    void showEmployeeRows();
    bool canManageEmployees() const;

    PeopleFamily &m_people;
    PanelPrimaryButton *m_create = nullptr;
    PanelPrimaryButton *m_punch = nullptr;
    ModuleSearchFilter m_filters;
    ModuleListScreen *m_employees = nullptr;
    SmartDataTable *m_table = nullptr;
    HrAttendanceList *m_attendance = nullptr;
};

} // namespace korvane
