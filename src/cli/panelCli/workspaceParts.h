#pragma once

// The parts of the signed-in workspace, declared once: the core and the four families a screen
// is handed (workspaceCore.h, panelFinanceFamily.h, panelSalesFamily.h, panelStockFamily.h,
// panelPeopleFamily.h), and the composition that owns them (panelController.h), which only the
// workspace page, the shell and tests name.

namespace korvane {

class WorkspaceCore;
class FinanceFamily;
class SalesFamily;
class StockFamily;
class PeopleFamily;
class PanelController;

} // namespace korvane
