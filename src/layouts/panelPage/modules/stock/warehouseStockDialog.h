#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "<depo> • Güncel Stok": every balance row of one warehouse, read page by page
// through the workspace, with four counts, a search over code, name
// and barcode, and one card a row. It only reads. The rows live in the dialog
// while it is open, not in the controller. A read that stopped short (a failed
// page, the offset ceiling) is said above the list: its rows and counts are not
// the warehouse's whole stock.

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/warehouseStockRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

class QListView;
class QStackedWidget;

namespace korvane {

class WarehouseStockListModel;
class WarehouseStockRefresh;

class WarehouseStockDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 900;

    WarehouseStockDialog(WorkspaceCore &core, Json warehouse, QWidget *context);
    ~WarehouseStockDialog() override;

    // Reads the rows again (and the products when none are held); nothing while a
    // read runs.
    QCoro::Task<void> refresh();

    bool loading() const { return m_loading; }
    // The last read reached the server's last page; otherwise the dialog says the rows and
    // counts cover only what was read.
    bool complete() const { return m_complete; }
    bool partialShown() const;
    const std::vector<Json> &rows() const { return m_rows; }
    // The lines the list shows now: the rows that pass the search, in the
    // server's order.
    const std::vector<WarehouseStockLine> &shownLines() const;

    // The value labels of the four counts, in their order.
    const std::vector<QLabel *> &metricValues() const { return m_metricValues; }
    // The loading state, the list or the empty state: whichever is on screen.
    QWidget *currentBody() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    void render();
    void setLoading(bool loading);

    QPointer<WorkspaceCore> m_core;
    Json m_warehouse;
    std::vector<Json> m_rows;
    bool m_loading = false;
    bool m_complete = true;

    QLineEdit *m_search = nullptr;
    WarehouseStockRefresh *m_refresh = nullptr;
    std::vector<QLabel *> m_metricValues;
    // The strip that says the rows cover only the pages read, and its text.
    QFrame *m_partial = nullptr;
    QLabel *m_partialText = nullptr;
    QStackedWidget *m_body = nullptr; // the loading state, the empty state, the list
    QListView *m_list = nullptr;
    WarehouseStockListModel *m_model = nullptr;
};

} // namespace korvane
