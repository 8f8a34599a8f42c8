#pragma once

// One invoice as the server returns it: state, number, date and account, whether and how far the
// e-document provider has it, its lines and its totals. It only shows; "Kapat" closes it.

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"

namespace korvane {

class InvoiceDetailDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    InvoiceDetailDialog(Json invoice, QWidget *context);

    const InvoiceDetailTexts &texts() const { return m_texts; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *providerLabel() const { return m_provider; }
    QLabel *grandTotalLabel() const { return m_grandTotal; }
    QPushButton *closeButton() const { return m_close; }

private:
    InvoiceDetailTexts m_texts;
    QLabel *m_title = nullptr;
    QLabel *m_provider = nullptr;
    QLabel *m_grandTotal = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace korvane
