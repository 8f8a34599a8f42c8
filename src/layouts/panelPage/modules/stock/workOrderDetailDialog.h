#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// One work order read fresh from the server: its status, priority and quantities, the material
// plan with what was consumed, and its steps. With the manage right it starts, pauses and
// continues the work order, starts and completes single steps and opens the production posting;
// the buttons follow the exact status. After every successful action the work order is read again
// (the shown one stays until the new one arrives); the dialog stays open until "Kapat". Each step
// keeps its key until an answer settles it, so a press after a lost answer is the same request.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/productionRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <map>
#include <optional>
#include <vector>

namespace korvane {

class ProductionPostingDialog;

class WorkOrderDetailDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    WorkOrderDetailDialog(WorkspaceCore &core, StockFamily &stock, QString workOrderId, bool canManage,
                          QWidget *context);
    ~WorkOrderDetailDialog() override;

    const std::optional<Json> &workOrder() const { return m_record; }
    const WorkOrderDetailTexts &texts() const { return m_texts; }

    // "start" (also for "Devam Et"), "pause" or another transition name.
    QCoro::Task<void> transition(QString name);
    QCoro::Task<void> runOperation(QString operationId, QString action);
    // The posting form over this dialog, with the work order as loaded; a posting it sends reads
    // the work order again.
    ProductionPostingDialog *openPosting();

    QLabel *titleLabel() const { return m_title; }
    // The dialog's buttons now shown, by key ("start", "resume", "pause", "post", "close").
    const std::map<QString, QPushButton *> &buttons() const { return m_buttons; }
    // The step buttons of operation `index`, by action ("start", "complete").
    std::map<QString, QToolButton *> operationButtons(int index) const;

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    void forgetShown() override;
    void renderRecord(QVBoxLayout *column) override;
    void showBusy(bool busy) override;
    QWidget *operationLine(const WorkOrderOperationLine &operation, int index, QWidget *parent);

    StockFamily &m_stock;
    WorkOrderDetailTexts m_texts;
    QLabel *m_title = nullptr;
    std::vector<std::map<QString, QToolButton *>> m_operationButtons;
};

} // namespace korvane
