#pragma once

// "Yeni Alış Belgesi": a supplier's purchase document saved as a draft. A header (supplier,
// number, dates, branch, receiving warehouse, currency, rate, note) and one or more lines with
// their totals worked out as the user types.

#include "layouts/panelPage/modules/finance/purchaseDraftRules.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/lineRows.h"
#include "layouts/panelPage/modules/kit/screenForward.h"

#include <QDate>

#include <memory>
#include <optional>

namespace korvane {

class PurchaseCreateDialog final : public FormDialog
{
    Q_OBJECT
public:
    // One line and its inputs; they go with the line.
    struct Line
    {
        QFrame *box = nullptr;
        QLabel *title = nullptr;
        QLabel *total = nullptr;
        QToolButton *remove = nullptr;
        QComboBox *product = nullptr;
        PanelTextField *description = nullptr;
        PanelTextField *unit = nullptr;
        PanelTextField *quantity = nullptr;
        PanelTextField *unitPrice = nullptr;
        PanelTextField *vatRate = nullptr;
        PanelTextField *expenseAccount = nullptr;
        std::optional<QString> productId;
    };

    PurchaseCreateDialog(PanelController &controller, QWidget *context);
    ~PurchaseCreateDialog() override;

    // Tests answer the date pickers themselves; the default asks in a calendar.
    void setDatePicker(DatePicker *picker);
    // What tapping a date input does.
    QCoro::Task<void> pickInto(PanelTextField *field);

    // What the form holds now, as the checks and the body read it.
    PurchaseDraftInput input() const;
    bool busy() const { return saving(); }

    void addLine();
    void removeLine(int index); // only while more than one line remains
    int lineCount() const { return m_lines.count(); }
    const Line &line(int index) const { return m_lines.at(index); }

    // The choices as the user makes them in the dropdowns.
    void chooseSupplier(const QString &id);
    void chooseBranch(const std::optional<QString> &id);
    void chooseWarehouse(const std::optional<QString> &id);
    void chooseProduct(int index, const std::optional<QString> &productId);
    // What a date picker writes.
    void setIssueDate(const QDate &day);
    void setDueDate(const QDate &day);

    QComboBox *supplierCombo() const { return m_supplier; }
    QComboBox *branchCombo() const { return m_branch; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    PanelTextField *documentNoField() const { return m_documentNo; }
    PanelTextField *issueDateField() const { return m_issueDate; }
    PanelTextField *dueDateField() const { return m_dueDate; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *rateField() const { return m_rate; }
    PanelTextField *noteField() const { return m_note; }
    QPushButton *addLineButton() const { return m_addLine; }
    QLabel *subtotalLabel() const { return m_subtotal; }
    QLabel *vatTotalLabel() const { return m_vatTotal; }
    QLabel *grandTotalLabel() const { return m_grandTotal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void fillSuppliers();
    void fillBranches();
    void fillWarehouses();
    void fillProducts(Line &line);
    void refreshLines();
    void refreshTotals();

    std::unique_ptr<DatePicker> m_dialogPicker;
    DatePicker *m_picker = nullptr;
    LineRows<Line> m_lines;
    std::optional<QString> m_supplierId;
    std::optional<QString> m_branchId;
    std::optional<QString> m_warehouseId;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_branch = nullptr;
    QComboBox *m_warehouse = nullptr;
    PanelTextField *m_documentNo = nullptr;
    PanelTextField *m_issueDate = nullptr;
    PanelTextField *m_dueDate = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_note = nullptr;
    LineList *m_lineList = nullptr;
    QPushButton *m_addLine = nullptr;
    QLabel *m_subtotal = nullptr;
    QLabel *m_vatTotal = nullptr;
    QLabel *m_grandTotal = nullptr;
};

} // namespace korvane
