#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Lojistik & Rota Planlama", the entry screen of "sevkiyat": the company's first 100 delivery
// and visit routes as cards, filtered on the server by status once "Filtrele" is pressed. Each
// card with an id opens the route's detail; managers create a route with its first stop. The list
// is the workspace's `logisticsRoutes`; the module loader fills it, every change
// reads it again without a status while the filter keeps showing its choice.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/recordCardList.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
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

class LogisticsModule : public RecordCardListScreen
{
    Q_OBJECT
public:
    explicit LogisticsModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~LogisticsModule() override;

    // "Yenile" and "Filtrele": the routes read with the status chosen now.
    void refresh() override;
    // Choosing a status only records it.
    void chooseStatus(const std::optional<QString> &status);
    std::optional<QString> statusFilter() const { return m_status; }
    RouteCreateDialog *openCreate();
    // Null for a blank id: such a route is never read or acted on.
    RouteDetailDialog *openDetail(const QString &routeId);

    // ---- What tests look at ----
    QComboBox *statusCombo() const { return m_statusCombo; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<RouteCard *> cards() const { return cardsOf<RouteCard>(); }

protected:
    RecordCard *makeCard(const Json &row) override;
    void startCreate() override { openCreate(); }
    void startDetail(const QString &id) override { openDetail(id); }

private:
    QWidget *buildFilter();

    StockFamily &m_stock;
    std::optional<QString> m_status;
    QComboBox *m_statusCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
