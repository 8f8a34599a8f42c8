#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "B2B Bayi + Katalog + İlk Sipariş": sets up dealer selling in one form and three calls, one
// after the other: the price catalogue (a dealer price and a minimum quantity per product), the
// dealer linked to it, and the dealer's first order, with an estimate from the typed prices.
// A run that stops half way keeps what it created: those steps turn read-only, a note says what
// exists, and the next press goes on from the step that failed, sending it again with its first
// key while its body is unchanged.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/b2bRules.h"

#include <optional>

namespace korvane {

class QuoteTotal;

class B2bSetupOrderDialog : public DraftLineFormDialog<B2bSetupInput>
{
    Q_OBJECT
public:
    B2bSetupOrderDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~B2bSetupOrderDialog() override;

    const B2bSetupRun &run() const { return m_run; }

    // ---- What the user does ----
    void chooseDealer(const std::optional<QString> &id);
    void chooseBranch(const std::optional<QString> &id);

protected:
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void applyFormLocks() override;
    bool linesOpen() const override;
    void fillChoices() override;
    void refreshTotals() override;

private:
    void showCreated();

    SalesFamily &m_sales;
    B2bSetupRun m_run;
    QComboBox *m_dealer = nullptr;
    QComboBox *m_branch = nullptr;
    PanelTextField *m_catalogCode = nullptr;
    PanelTextField *m_catalogName = nullptr;
    PanelTextField *m_externalRef = nullptr;
    PanelTextField *m_creditLimit = nullptr;
    PanelTextField *m_orderNo = nullptr;
    PanelTextField *m_note = nullptr;
    QuoteTotal *m_estimate = nullptr;
    QLabel *m_created = nullptr;
};

} // namespace korvane
