#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// One route read fresh from the server with its stops. With the manage right it moves the route
// through its states (plan, start, complete, cancel with a reason, archive), adds stops while the
// route is prepared and records each stop's result while the route is on the road; what is offered
// follows the exact statuses of the last read. While a request runs every action and stop menu
// waits, so a second press cannot send it twice; afterwards the route is read again (the shown
// one stays until the new one arrives) and the dialog stays open until "Kapat".

#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/details/rowMenus.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/logisticsRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

class RouteStopDialog;

class RouteDetailDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    // `routeId` as the card holds it: a blank one is never read (the dialog shows an empty route).
    RouteDetailDialog(WorkspaceCore &core, StockFamily &stock, QString routeId, bool canManage, QWidget *context);
    ~RouteDetailDialog() override;

    const std::optional<Json> &route() const { return m_record; }
    const RouteDetailTexts &texts() const { return m_texts; }

    // "plan", "start", "complete", "archive"; "cancel" asks its reason first.
    QCoro::Task<void> routeAction(QString verb);
    // A stop's result ("arrive", "complete", "skip", "fail") with the note asked first.
    QCoro::Task<void> stopAction(QString stopId, QString verb);
    // The stop form numbered after the shown stops; a stop it adds reads the route again.
    RouteStopDialog *openAddStop();

    QLabel *titleLabel() const { return m_title; }
    // (button() and buttonTexts(), from the base: "addStop", "plan", "start", "complete", "cancel",
    // "archive", "close".)
    // The result menu of stop `index`, null when the stop offers none.
    QToolButton *stopMenuButton(int index) const { return m_stopMenus.button(index); }
    QMenu *stopMenu(int index) const { return m_stopMenus.menu(index); }

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    void forgetShown() override;
    void renderRecord(QVBoxLayout *column) override;
    void showBusy(bool busy) override;
    QWidget *stopRow(const RouteStopLine &stop, int index, QWidget *parent);

    StockFamily &m_stock;
    RouteDetailTexts m_texts;
    QLabel *m_title = nullptr;
    RowMenus m_stopMenus;
};

} // namespace korvane
