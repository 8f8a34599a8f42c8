#pragma once

#include "layouts/panelPage/modules/people/peopleAreaGuard.h"

// "Avans & Masraf Yönetimi", the entry screen of "avans": the advances and the expenses as two
// tabs of cards, each card with the steps its status offers; and "Prim, Komisyon & Performans",
// the entry screen of "prim": commission accruals and performance scores likewise. The lists are
// the workspace's, filled by the module loader; the screens read them, open the forms
// and run the steps.

#include "layouts/panelPage/modules/people/hrStepsScreen.h"

namespace korvane {

class HrFinanceModule : public HrStepsScreen
{
    Q_OBJECT
public:
    enum Tab { Advances = 0, Expenses = 1 };
    explicit HrFinanceModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
};

class HrCommissionModule : public HrStepsScreen
{
    Q_OBJECT
public:
    enum Tab { Commissions = 0, Performance = 1 };
    explicit HrCommissionModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent = nullptr);
};

} // namespace korvane
