#pragma once

// "Lojistik & Rota Planlama", the entry screen of "sevkiyat": the company's first 100 delivery
// and visit routes as cards, filtered on the server by status once "Filtrele" is pressed. Each
// card with an id opens the route's detail; managers create a route with its first stop. The list
// is the workspace controller's `logisticsRoutes`; the module loader fills it, every change
// reads it again without a status while the filter keeps showing its choice.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/recordCard.h"
#include "layouts/panelPage/modules/kit/recordListTop.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <optional>

namespace korvane {

class LogisticsStatusChip;
class RouteCreateDialog;
class RouteDetailDialog;

// "Detay" (detailButton()) is there only for a route with an id.
class RouteCard : public RecordCard
{
    Q_OBJECT
public:
    explicit RouteCard(const Json &route, QWidget *parent = nullptr);

    const RouteCardTexts &texts() const { return m_texts; }
    LogisticsStatusChip *statusChip() const { return m_chip; }

private:
    RouteCardTexts m_texts;
    LogisticsStatusChip *m_chip = nullptr;
};

class LogisticsModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit LogisticsModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~LogisticsModule() override;

    // "Yenile" and "Filtrele": the routes read with the status chosen now.
    void refresh();
    // Choosing a status only records it.
    void chooseStatus(const std::optional<QString> &status);
    std::optional<QString> statusFilter() const { return m_status; }
    RouteCreateDialog *openCreate();
    // Null for a blank id: such a route is never read or acted on.
    RouteDetailDialog *openDetail(const QString &routeId);

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<RouteCard *> cards() const { return cardsOf<RouteCard>(); }

private:
    QWidget *buildFilter();
    void rebuild();
    bool canManage() const;

    StockFamily &m_stock;
    std::optional<QString> m_status;
    RecordListHeader m_top;
    QComboBox *m_statusCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
