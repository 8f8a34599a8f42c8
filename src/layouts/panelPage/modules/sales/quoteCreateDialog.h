#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni Teklif / Proforma": a quote or proforma for one customer with its number, dates, branch,
// currency, rate and note, one or more lines (typed by hand or taken from a product card, whose
// price is never copied) and live totals in the typed currency. The server keeps it as a draft and
// works out its own totals. The texts stay editable while it saves; closing asks nothing.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

#include <QWidget>

#include <optional>

namespace korvane {

// One labelled amount of the totals: the label small and secondary over the amount in the
// currency (trimmed, upper-cased, "TRY" when blank); emphasised larger and in blue.
class QuoteTotal : public QWidget
{
    Q_OBJECT
public:
    QuoteTotal(const QString &label, bool emphasised, QWidget *parent = nullptr);
    void showAmount(double amount, const QString &currency);
    QString amountText() const;

private:
    QLabel *m_amount = nullptr;
};

class QuoteCreateDialog : public DraftLineFormDialog<QuoteDraftInput>
{
    Q_OBJECT
public:
    QuoteCreateDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~QuoteCreateDialog() override;

    // ---- What the user does ----
    void chooseCustomer(const std::optional<QString> &id);
    void chooseDocumentType(const QString &documentType);
    void chooseBranch(const std::optional<QString> &id);

protected:
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void fillChoices() override;
    void refreshTotals() override;

private:
    SalesFamily &m_sales;
    QComboBox *m_customer = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_branch = nullptr;
    PanelTextField *m_number = nullptr;
    PanelTextField *m_issueDate = nullptr;
    PanelTextField *m_validUntil = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_note = nullptr;
    QuoteTotal *m_subtotal = nullptr;
    QuoteTotal *m_tax = nullptr;
    QuoteTotal *m_grand = nullptr;
};

} // namespace korvane
