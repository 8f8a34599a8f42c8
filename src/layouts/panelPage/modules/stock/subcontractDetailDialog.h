#pragma once

// One subcontract operation read fresh from the server with its materials and outputs. With the
// manage right, a draft shows its source warehouse's usable stock for each material (checked when
// the dialog opens and on "Stoku Yenile") and offers "Malzemeyi Gönder" once a check was enough;
// once the materials are posted it offers "Ürün Kabul Et" until the operation is completed,
// cancelled or archived. What is offered follows the exact codes of the last read; after a
// successful send or receipt the record is read again and the dialog stays open until "Kapat".

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/stock/subcontractRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvane {

class PanelController;
class RetrySafeActionKey;
class SubcontractReceiveDialog;

class SubcontractDetailDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    // `subcontractId` as the card holds it: a blank one is never read (the dialog shows an empty
    // record).
    SubcontractDetailDialog(PanelController &controller, QString subcontractId, bool canManage, QWidget *context);
    ~SubcontractDetailDialog() override;

    bool loading() const { return m_loading; }
    bool checking() const { return m_checking; }
    bool sending() const { return m_sending; }
    const std::optional<Json> &record() const { return m_record; }
    const std::optional<Json> &stockCheck() const { return m_check; }
    const SubcontractDetailTexts &texts() const { return m_texts; }

    QCoro::Task<void> load();
    // A second call while a check runs does nothing.
    QCoro::Task<void> checkStock();
    QCoro::Task<void> sendMaterials();
    SubcontractReceiveDialog *openReceive();

    QLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    // "send", "receive", "refreshStock" and "close", when shown.
    QPushButton *button(const QString &key) const;
    QStringList buttonTexts() const;
    bool stockSectionShown() const { return m_stockShown; }
    // The stock rows shown now: name and figures, and whether each was enough.
    const std::vector<SubcontractStockRow> &stockRows() const { return m_stockRows; }

Q_SIGNALS:
    void rendered();

private:
    void render();
    void applyButtonStates();
    QCoro::Task<void> afterReceive();

    PanelController &m_controller;
    QString m_id;
    bool m_canManage;
    bool m_loading = true;
    bool m_checking = false;
    bool m_sending = false;
    bool m_stockShown = false;
    std::optional<Json> m_record;
    std::optional<Json> m_check;
    SubcontractDetailTexts m_texts;
    std::vector<SubcontractStockRow> m_stockRows;
    std::shared_ptr<RetrySafeActionKey> m_sendKey;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    std::map<QString, QPushButton *> m_buttons;
};

} // namespace korvane
