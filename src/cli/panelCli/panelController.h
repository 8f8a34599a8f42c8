#pragma once

#include "cli/panelCli/panelFinanceFamily.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "cli/panelCli/panelSalesFamily.h"
#include "cli/panelCli/panelStockFamily.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/workspaceParts.h"

#include <QObject>

#include <memory>

namespace korvane {

// The signed-in workspace as the page makes it: the core and the four families over it, owned
// here and nothing else. The workspace page registers it; the shell hands a screen the core and
// the screen's own family from it. The families go before the core, which they stand on.
class PanelController : public QObject
{
    Q_OBJECT
public:
    PanelController(ApiController &api, Navigator &navigator, Notifier &notifier, Confirmer &confirmer,
                    QObject *parent = nullptr);
    // Over a core made elsewhere (a test's probe of the session flow).
    explicit PanelController(std::unique_ptr<WorkspaceCore> core, QObject *parent = nullptr);
    ~PanelController() override;

    WorkspaceCore &core() const { return *m_core; }
    FinanceFamily &finance() const { return *m_finance; }
    SalesFamily &sales() const { return *m_sales; }
    StockFamily &stock() const { return *m_stock; }
    PeopleFamily &people() const { return *m_people; }

    // The registry's life-cycle hooks, the core's.
    void onInit();
    void onClose();

private:
    std::unique_ptr<WorkspaceCore> m_core;
    std::unique_ptr<FinanceFamily> m_finance;
    std::unique_ptr<SalesFamily> m_sales;
    std::unique_ptr<StockFamily> m_stock;
    std::unique_ptr<PeopleFamily> m_people;
};

} // namespace korvane
