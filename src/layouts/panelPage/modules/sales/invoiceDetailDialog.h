#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// One invoice as the server returns it: state, number, date and account, whether and how far the
// e-document provider has it, its lines and its totals. It only shows; "Kapat" closes it.

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/invoiceRules.h"

namespace korvane {

class InvoiceDetailDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    InvoiceDetailDialog(Json invoice, QWidget *context);

    const InvoiceDetailTexts &texts() const { return m_texts; }

private:
    InvoiceDetailTexts m_texts;
};

} // namespace korvane
