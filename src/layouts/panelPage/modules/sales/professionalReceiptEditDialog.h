#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni E-SMM" / "E-SMM Taslağını Düzenle": a self-employment receipt's draft for one current
// account, with its branch (or company-wide), date, currency and rate, service lines (each with
// its VAT and withholding rate) and note, and the net the lines come to as typed. Saving a new
// receipt posts it; saving a loaded one sends the whole body again. Choices and buttons lock
// while it saves; the texts stay editable.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/professionalReceiptRules.h"

#include <optional>

namespace korvane {

class ProfessionalReceiptEditDialog : public RecordDraftFormDialog<SmmDraftInput>
{
    Q_OBJECT
public:
    // `record`: the receipt in full, read for editing; an empty map for a new receipt.
    ProfessionalReceiptEditDialog(WorkspaceCore &core, SalesFamily &sales, const Json &record, QWidget *context);
    ~ProfessionalReceiptEditDialog() override;

    // ---- What the user does ----
    void chooseAccount(const std::optional<QString> &id);
    void chooseBranch(const std::optional<QString> &id);

    // ---- What tests look at ----
    QLabel *netLabel() const;

protected:
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    std::vector<Json> lineProducts() const override;
    void fillChoices() override;
    // The net follows every figure, line and currency as typed.
    void refreshTotals() override;

private:
    SalesFamily &m_sales;
    QComboBox *m_account = nullptr;
    QComboBox *m_branch = nullptr;
    PanelTextField *m_issueDate = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
