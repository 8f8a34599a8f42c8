#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

#include "components/panelComponent/widgets/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace korvane {

class AccountFinanceDialog;
class Confirmer;
class FileSaveChooser;

// What the finance dialog shows and remembers while it is open.
struct AccountFinanceState
{
    bool loading = true; // the finance read runs
    bool statementLoading = false;
    bool pdfBusy = false;
    QString errorText;    // a refused finance read
    int tab = 0;          // 0 overview, 1 movements, 2 statement
    int offset = 0;       // of the movements page
    QString movementType; // "" for every type
    Json balance = Json::object();
    std::vector<Json> items; // the movements of the page
    Json pagination = Json::object();
    Json statement = Json::object(); // empty until a statement is prepared
    std::optional<QDate> from;
    std::optional<QDate> to;
    QString whatsappPhone; // sent with the statement read
};

struct AccountStatementPeriod
{
    QDate from;
    QDate to;
};

// What the dialog is handed by whoever opens it: the parts the cash movement and statement
// screens bring, and what the statement tab asks of the user and the platform. The workspace
// hands the whole set (accountFinanceServices()); a test hands its own. Each may be empty:
// without a cash dialog the header's buttons do nothing, without a statement view the statement
// tab shows an empty state, and the statement tab's empty members fall back to the dialogs over
// the finance dialog.
struct AccountFinanceServices
{
    // The collection (true) or payment dialog for the account; true when it was recorded or kept.
    std::function<QCoro::Task<bool>(WorkspaceCore &core, FinanceFamily &finance, QWidget *context, Json account,
                                    bool isCollection)>
        openCashMovement;
    // Reads (prepares) the dialog's statement into its state. The dialog may be closed before
    // the read answers: test the pointer after every suspension.
    std::function<QCoro::Task<void>(QPointer<AccountFinanceDialog> dialog)> loadStatement;
    // The statement tab's content for the dialog's current state.
    std::function<QWidget *(AccountFinanceDialog &dialog, QWidget *parent)> statementView;

    // The statement's range picker; none when cancelled.
    std::function<QCoro::Task<std::optional<AccountStatementPeriod>>(QWidget *context, QDate first, QDate last,
                                                                     std::optional<AccountStatementPeriod> current)>
        pickPeriod;
    FileSaveChooser *fileChooser = nullptr;
    Confirmer *confirmer = nullptr;         // asks before a statement file is replaced
    std::chrono::milliseconds pdfPause{24}; // lets the busy button draw before the PDF work starts
};

// The whole set: the cash movement dialog and the statement tab, the user's own pickers.
AccountFinanceServices accountFinanceServices();

// One current account's money: balance with its totals, movements page by page with a type
// filter, and the statement; the header records a collection or a payment. Opened for a row of
// the accounts list; closes only through its own close button. While the server cannot be
// reached it shows what the finance family hands it: the account as the offline store holds it,
// with the changes waiting here laid over it, the same figure the accounts table shows.
class AccountFinanceDialog : public PanelOverlayDialog
{
    Q_OBJECT
public:
    AccountFinanceDialog(WorkspaceCore &core, FinanceFamily &finance, Json account, QWidget *context,
                         AccountFinanceServices services = {});
    ~AccountFinanceDialog() override;

    WorkspaceCore &core() const { return m_core; }
    FinanceFamily &finance() const { return m_finance; }
    const AccountFinanceServices &services() const { return m_services; }
    const Json &account() const { return m_account; }
    Json &account() { return m_account; }
    QString accountId() const;
    AccountFinanceState &state() { return m_state; }
    const AccountFinanceState &state() const { return m_state; }
    // Draws the body again from the state (the statement screens call it after their changes).
    void rebuild();

    // Closed by the user; answers that come later change nothing, even before the dialog is gone.
    bool isClosed() const { return m_closed; }

    QCoro::Task<void> loadFinance(bool resetOffset = false);
    void changeTab(int index);
    QCoro::Task<void> openCashMovement(bool isCollection);
    void setMovementType(const QString &movementType);
    void previousPage();
    void nextPage();

    // ---- What tests look at ----
    QPushButton *collectionButton() const { return m_collection; }
    QPushButton *paymentButton() const { return m_payment; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *tabChip(int index) const { return m_chips[index]; }
    QWidget *body() const { return m_body; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *subtitleLabel() const { return m_subtitle; }

    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildHeader();
    QWidget *buildOverview(QWidget *parent);
    QWidget *buildMovements(QWidget *parent);
    QWidget *buildStatement(QWidget *parent);
    void startStatementRead();

    WorkspaceCore &m_core;
    FinanceFamily &m_finance;
    const AccountFinanceServices m_services;
    Json m_account;
    AccountFinanceState m_state;
    QPushButton *m_collection = nullptr;
    QPushButton *m_payment = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_close = nullptr;
    QPushButton *m_chips[3] = {nullptr, nullptr, nullptr};
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
    int m_loadSerial = 0;
    bool m_closed = false;
};

} // namespace korvane
