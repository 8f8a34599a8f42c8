#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni POS Satışı": one retail sale at a terminal, its products (quantity, price, VAT) and how it
// was paid, split over one or more payment rows. While one payment row exists it always holds the
// sale total. The stock of the chosen terminal's warehouse is read when the dialog opens and when
// another terminal is chosen; only what that read found is checked here (while it is unknown the
// server judges the stock). Completing asks first (the controller's question), then sends the
// sale with a posting key of its own; the texts stay editable while it runs.

#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/lineFormDialog.h"
#include "layouts/panelPage/modules/sales/posRules.h"

#include "components/panelComponent/widgets/panelCard.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// One figure of the totals: a small secondary caption over a bold value.
class PosTotal : public QWidget
{
    Q_OBJECT
public:
    explicit PosTotal(QWidget *parent = nullptr);
    void setFigure(const QString &caption, const QString &value);
    QString caption() const;
    QString value() const;

private:
    QLabel *m_caption = nullptr;
    QLabel *m_value = nullptr;
};

// One payment row, a line of the payments' line editor: its type, amount and reference, and
// "Ödemeyi Sil", which the editor shows while another row remains.
class PosPaymentRow : public PanelCard
{
    Q_OBJECT
public:
    PosPaymentRow(const PosPaymentInput &payment, QWidget *parent = nullptr);

    PosPaymentInput payment() const;
    // Shows another amount without reporting an edit.
    void showAmount(const QString &amount);

    PanelTextField *amountField() const { return m_amount; }
    QToolButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void amountEdited();

private:
    QComboBox *m_type = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_reference = nullptr;
    QToolButton *m_remove = nullptr;
};

class PosSaleDialog : public LineFormDialog
{
    Q_OBJECT
public:
    PosSaleDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~PosSaleDialog() override;

    // What the form holds now, as the checks, the totals and the body read it.
    PosSaleInput input() const;
    // What is known of the chosen terminal's warehouse.
    const PosWarehouseStock &stock() const;
    // Whether the stock of the chosen terminal's warehouse is being read.
    bool readingStock() const;

    // ---- What the user does ----
    void chooseTerminal(const std::optional<QString> &terminalId);
    void chooseAccount(const std::optional<QString> &accountId);
    void addPayment();
    void removePayment(int index);

    // The payment rows, in order (the lines of the payments' editor).
    int paymentCount() const;
    PosPaymentRow *paymentRow(int index) const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;
    void fillChoices() override;
    void refreshTotals() override;

private:
    QCoro::Task<void> readStock();
    void appendPayment(const PosPaymentInput &payment);

    // The choices, the stock read, the sale's key and the widgets; tests find the widgets by name.
    struct Parts;
    SalesFamily &m_sales;
    std::unique_ptr<Parts> m_parts;
};

} // namespace korvane
