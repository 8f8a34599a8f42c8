#pragma once

// "<depo> • Güncel Stok": every balance row of one warehouse, read page by page
// through the workspace controller, with four counts, a search over code, name
// and barcode, and one card a row. It only reads. The rows live in the dialog
// while it is open, not in the controller. A read that stopped short (a failed
// page, the offset ceiling) is said above the list: its rows and counts are not
// the warehouse's whole stock.

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/warehouseStockRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

class QListView;
class QStackedWidget;

namespace korvane {

class WarehouseStockListModel;

class WarehouseStockDialog final : public PanelOverlayDialog {
  Q_OBJECT
public:
  static constexpr int kWidth = 900;

  WarehouseStockDialog(PanelController &controller, Json warehouse,
                       QWidget *context);
  ~WarehouseStockDialog() override;

  // Opens it over `context` for the registered workspace controller; none
  // without one.
  static WarehouseStockDialog *openFor(QWidget *context, Json warehouse);

  // Reads the rows again (and the products when none are held); nothing while a
  // read runs.
  QCoro::Task<void> refresh();

  bool loading() const { return m_loading; }
  // The last read reached the server's last page; otherwise the dialog says the rows and
  // counts cover only what was read.
  bool complete() const { return m_complete; }
  QLabel *partialNotice() const { return m_partialText; }
  bool partialShown() const;
  const std::vector<Json> &rows() const { return m_rows; }
  // The lines the list shows now: the rows that pass the search, in the
  // server's order.
  const std::vector<WarehouseStockLine> &shownLines() const;

  QLabel *titleLabel() const { return m_title; }
  QLineEdit *searchField() const { return m_search; }
  QToolButton *refreshButton() const { return m_refresh; }
  PanelSpinner *refreshSpinner() const { return m_spinner; }
  QToolButton *closeButton() const { return m_close; }
  QListView *listView() const { return m_list; }
  // The value labels of the four counts, in their order.
  const std::vector<QLabel *> &metricValues() const { return m_metricValues; }
  // The loading state, the list or the empty state: whichever is on screen.
  QWidget *currentBody() const;
  QWidget *loadingState() const { return m_loadingState; }
  QWidget *emptyState() const { return m_emptyState; }

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  QWidget *buildHeader();
  void render();
  void setLoading(bool loading);

  QPointer<PanelController> m_controller;
  Json m_warehouse;
  std::vector<Json> m_rows;
  bool m_loading = false;
  bool m_complete = true;

  QLabel *m_title = nullptr;
  QLineEdit *m_search = nullptr;
  QToolButton *m_refresh = nullptr;
  PanelSpinner *m_spinner = nullptr;
  QToolButton *m_close = nullptr;
  QFrame *m_partial = nullptr;
  QLabel *m_partialText = nullptr;
  std::vector<QLabel *> m_metricValues;
  std::vector<QWidget *> m_metricBoxes;
  QStackedWidget *m_body = nullptr;
  QWidget *m_loadingState = nullptr;
  QWidget *m_emptyState = nullptr;
  QListView *m_list = nullptr;
  WarehouseStockListModel *m_model = nullptr;
};

} // namespace korvane
