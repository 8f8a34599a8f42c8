#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Yeni Fatura Taslağı": a new e-invoice or e-archive draft for one current account, with its
// document type, profile, invoice type and optional prefix, one or more lines (each tied to a
// product card or typed by hand) and an optional note. The server numbers it and works out its
// totals. No unsaved-changes question: Escape and "Vazgeç" close it (not while it sends), Ctrl+S
// creates.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/invoiceDraftRules.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace korvane {

class InvoiceLineEditor;
class InvoiceLineList;

// "Belge Tipi" and "Profil", "Fatura Tipi" and "Belge Prefix": shows a header and reports each
// choice; what a choice does to the others is the dialog's.
class InvoiceHeaderFields : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceHeaderFields(QWidget *parent = nullptr);

    void showHeader(const InvoiceHeader &header);

    PanelTextField *prefixField() const { return m_prefix; }

Q_SIGNALS:
    void documentTypeChanged(const QString &documentType);
    void profileChanged(const QString &profile);
    void invoiceTypeChanged(const QString &invoiceType);

private:
    QComboBox *m_documentType = nullptr;
    QComboBox *m_profile = nullptr;
    QComboBox *m_invoiceType = nullptr;
    PanelTextField *m_prefix = nullptr;
};

class InvoiceCreateDialog : public FormDialog
{
    Q_OBJECT
public:
    InvoiceCreateDialog(WorkspaceCore &core, SalesFamily &sales, QWidget *context);
    ~InvoiceCreateDialog() override;

    // Over `context` (the one-question chooser's "new invoice").
    static InvoiceCreateDialog *openFor(WorkspaceCore &core, SalesFamily &sales, QWidget *context);

    // What the form holds now, as the checks and the body read it.
    InvoiceDraftInput input() const;
    InvoiceHeader header() const { return m_header; }

    // ---- What the user does ----
    void chooseAccount(const QString &id);
    void changeDocumentType(const QString &documentType);
    void changeProfile(const QString &profile);
    void changeInvoiceType(const QString &invoiceType);
    void addLine();
    void removeLine(int index); // only while more than one line remains
    void setLineMode(int index, bool manual);
    void setProduct(int index, const std::optional<QString> &productId);

    // ---- What tests look at ----
    int lineCount() const;
    InvoiceLineEditor *lineEditor(int index) const;
    QPushButton *addLineButton() const;

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    std::vector<Json> activeProducts() const;
    void fillAccounts();
    void fillProducts();

    SalesFamily &m_sales;
    InvoiceHeader m_header;
    std::optional<QString> m_accountId;
    QComboBox *m_account = nullptr;
    InvoiceHeaderFields *m_headerFields = nullptr;
    InvoiceLineList *m_lines = nullptr;
    PanelTextField *m_note = nullptr;
};

} // namespace korvane
