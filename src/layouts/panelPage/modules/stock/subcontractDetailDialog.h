#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// One subcontract operation read fresh from the server with its materials and outputs. With the
// manage right, a draft shows its source warehouse's usable stock for each material (checked when
// the dialog opens and on "Stoku Yenile") and offers "Malzemeyi Gönder" once a check was enough;
// once the materials are posted it offers "Ürün Kabul Et" until the operation is completed,
// cancelled or archived. What is offered follows the exact codes of the last read; after a
// successful send or receipt the record is read again and the dialog stays open until "Kapat".

#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/subcontractRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

namespace korvane {

class SubcontractReceiveDialog;

class SubcontractDetailDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    // `subcontractId` as the card holds it: a blank one is never read (the dialog shows an empty
    // record).
    SubcontractDetailDialog(WorkspaceCore &core, StockFamily &stock, QString subcontractId, bool canManage,
                            QWidget *context);
    ~SubcontractDetailDialog() override;

    bool checking() const { return m_checking; }
    // (busy(), from the base: the materials are on their way.)
    const std::optional<Json> &stockCheck() const { return m_check; }
    const SubcontractDetailTexts &texts() const { return m_texts; }

    // A second call while a check runs does nothing.
    QCoro::Task<void> checkStock();
    QCoro::Task<void> sendMaterials();
    SubcontractReceiveDialog *openReceive();

    QLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    // (button() and buttonTexts(), from the base: "send", "receive", "refreshStock" and "close",
    // when shown.)
    bool stockSectionShown() const { return m_stockShown; }
    // The stock rows shown now: name and figures, and whether each was enough.
    const std::vector<SubcontractStockRow> &stockRows() const { return m_stockRows; }

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    // A draft whose stock may be sent checks it once it is shown.
    QCoro::Task<void> afterLoad() override;
    void forgetShown() override;
    void renderRecord(QVBoxLayout *column) override;
    void showBusy(bool busy) override;

    StockFamily &m_stock;
    bool m_checking = false;
    bool m_stockShown = false;
    std::optional<Json> m_check;
    SubcontractDetailTexts m_texts;
    std::vector<SubcontractStockRow> m_stockRows;
    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace korvane
