#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Ürün Maliyet Analizi", the entry screen of "maliyet": the company's inventory valuation as
// of a day (every stock product with its quantity, unit cost, method and value, and the total),
// searched on the screen, with one product's cost explained and recorded as a snapshot. The
// figures are the server's (the workspace's `inventoryValuation` and `productCost`);
// the screen picks the day, shows the answers and explains them.

#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/panelStates.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/costAnalysisRules.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace korvane {

// A tile: an icon, a label and its value.
class CostMetric : public PanelCard
{
    Q_OBJECT
public:
    CostMetric(const QIcon &icon, const QString &label, const QString &value, QWidget *parent = nullptr);

    QString label() const;
    QString value() const;

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};

// The valuation rows as painted lines: one model over the shown rows, no widget per row, so a
// valuation of thousands of products stays quick to show and to search.
class CostValuationModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { TextsRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<CostValuationRowTexts> rows, const QString &selectedId);
    const CostValuationRowTexts &row(int position) const { return m_rows.at(std::size_t(position)); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<CostValuationRowTexts> m_rows;
    QString m_selectedId;
};

// The list that shows every row at its full height: the screen itself scrolls.
class CostValuationList : public QListView
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    explicit CostValuationList(QWidget *parent = nullptr);

    CostValuationModel *rows() const { return m_model; }
    void setRows(std::vector<CostValuationRowTexts> rows, const QString &selectedId);
    // What a tap on the row at `position` does.
    void tap(int position);

Q_SIGNALS:
    void rowTapped(const CostValuationRowTexts &row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CostValuationModel *m_model = nullptr;
};

// One product's cost: what it is, the three figures, what it was computed from, and why.
class CostProductPanel : public PanelCard
{
    Q_OBJECT
public:
    // Without `canSnapshot` the snapshot button is there but disabled (no product selected).
    CostProductPanel(const CostPanelTexts &texts, bool canSnapshot, QWidget *parent = nullptr);

    const CostPanelTexts &texts() const { return m_texts; }
    QPushButton *snapshotButton() const { return m_snapshot; }
    std::vector<CostMetric *> metrics() const { return m_metrics; }
    QLabel *detailHeading() const { return m_detailHeading; } // null without details

Q_SIGNALS:
    void snapshotRequested();

private:
    CostPanelTexts m_texts;
    QPushButton *m_snapshot = nullptr;
    std::vector<CostMetric *> m_metrics;
    QLabel *m_detailHeading = nullptr;
};

class CostAnalysisModule : public QWidget
{
    Q_OBJECT
public:
    explicit CostAnalysisModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~CostAnalysisModule() override;

    // Tests answer the calendar themselves; the default shows the calendar dialog.
    void setDatePicker(DatePicker *picker);

    // The valuation's rows that the search lets through, in order.
    std::vector<Json> filteredItems() const;
    // Reads the valuation for the day in the date input ("Hesapla", "Yenile").
    void refresh();
    // Asks for a day and writes it into the date input; the valuation is not read again.
    QCoro::Task<void> pickDate();
    // A tap on a row: a row with an id becomes the selected product and its cost is read.
    QCoro::Task<void> openProduct(CostValuationRowTexts row);
    // Records the shown product's cost as of the day in the date input.
    QCoro::Task<bool> recordSnapshot();

    QString selectedProductId() const { return m_selectedId; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    QToolButton *refreshButton() const { return m_refresh; }
    PanelTextField *dateField() const { return m_date; }
    // The field's day as the server reads it: "yyyy-MM-dd".
    QString valuationDay() const;
    PanelTextField *searchField() const { return m_search; }
    QPushButton *calculateButton() const { return m_calculate; }
    std::vector<CostMetric *> tiles() const { return m_tiles; } // none while loading
    CostValuationList *valuationList() const { return m_list; }
    CostProductPanel *productPanel() const { return m_panel; }
    PanelEmpty *emptyState() const { return m_empty; }
    PanelLoadingState *loadingState() const { return m_loading; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildBody();

    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    std::unique_ptr<DatePicker> m_dialogPicker;
    DatePicker *m_picker = nullptr;
    QString m_selectedId;
    PanelModuleHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    PanelTextField *m_date = nullptr;
    PanelTextField *m_search = nullptr;
    QPushButton *m_calculate = nullptr;
    QVBoxLayout *m_body = nullptr;
    std::vector<CostMetric *> m_tiles;
    QPointer<CostValuationList> m_list;
    QPointer<CostProductPanel> m_panel;
    QPointer<PanelEmpty> m_empty;
    QPointer<PanelLoadingState> m_loading;
};

} // namespace korvane

Q_DECLARE_METATYPE(korvane::CostValuationRowTexts)
