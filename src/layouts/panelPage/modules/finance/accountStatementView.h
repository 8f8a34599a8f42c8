#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// The statement tab of the account finance dialog: the period, the statement read (or the
// local statement while the server cannot be reached), its plain text and the PDF saved where
// the user chooses.

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "layouts/panelPage/modules/finance/accountFinanceDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>

#include <optional>

class QCalendarWidget;

namespace korvane {

// Two months side by side, the first and the last day of the period, limited to the bounds.
class AccountStatementPeriodDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    AccountStatementPeriodDialog(QWidget *context, QDate first, QDate last,
                                 std::optional<AccountStatementPeriod> current);

    AccountStatementPeriod period() const;
    QCalendarWidget *startCalendar() const { return m_start; }
    QCalendarWidget *endCalendar() const { return m_end; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QCalendarWidget *m_start = nullptr;
    QCalendarWidget *m_end = nullptr;
    QPushButton *m_confirm = nullptr;
};

// The tab's content for the dialog's current state.
QWidget *makeAccountStatementView(AccountFinanceDialog &dialog, QWidget *parent);

// Prepares the statement into the dialog's state: the server's, or the local one offline or
// after a failure that passes. Nothing more happens once the dialog is closed.
QCoro::Task<void> loadAccountStatement(QPointer<AccountFinanceDialog> dialog);
// Asks for a period; a chosen one empties the prepared statement.
QCoro::Task<void> selectStatementPeriod(QPointer<AccountFinanceDialog> dialog);
// Completes the statement for the PDF, makes it and saves it where the user chooses.
QCoro::Task<void> shareStatementPdf(QPointer<AccountFinanceDialog> dialog);

} // namespace korvane
