#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni E-İrsaliye" / "E-İrsaliye Taslağını Düzenle": a despatch note's draft for one current
// account, with its optional warehouse and branch, despatch type and profile, dates, currency,
// lines (each optionally tied to a product card) and note. Saving a new note posts it; saving a
// loaded one sends the whole body again. Choices and buttons lock while it saves; the texts stay
// editable.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/despatchRules.h"

#include <optional>
#include <vector>

namespace korvane {

class DespatchEditDialog : public RecordDraftFormDialog<DespatchDraftInput>
{
    Q_OBJECT
public:
    // `record`: the note in full, read for editing; an empty map for a new note.
    DespatchEditDialog(WorkspaceCore &core, SalesFamily &sales, const Json &record, QWidget *context);
    ~DespatchEditDialog() override;

    // ---- What the user does ----
    void chooseAccount(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseBranch(const std::optional<QString> &id);

protected:
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void fillChoices() override;

private:
    SalesFamily &m_sales;
    QComboBox *m_account = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_branch = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_profile = nullptr;
    PanelTextField *m_issueDate = nullptr;
    PanelTextField *m_actualDate = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
