#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "E-Fatura / E-Arşiv", the entry screen of "fatura": the company's first 50 e-invoice and
// e-archive invoices in the smart table, a row opened in the detail dialog, and the door to a new
// draft. The rows are the workspace's `invoices`; the server numbers, totals and sends.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>

namespace korvane {

class InvoiceModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit InvoiceModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~InvoiceModule() override;

    // Opening a row: remembered as a recent record, then read and shown in the detail dialog.
    QCoro::Task<void> openRow(Json row);
    // "Detayı Aç": read and shown, nothing remembered.
    QCoro::Task<void> openDetail(Json row);
    // "Yeni Fatura": accounts (and, with the right, products) loaded when there are none yet,
    // then the draft dialog, or a warning when no account is active.
    QCoro::Task<void> startNewDraft();

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; } // hidden without both rights
    SmartDataTable *table() const { return m_table; }

private:
    void rebuild();
    bool canCreate() const;

    SalesFamily &m_sales;
    RecordListHeader m_top;
    SmartDataTable *m_table = nullptr;
};

} // namespace korvane
