#pragma once

#include "components/panelComponent/panelOverlayDialog.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/cashMovementRules.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace korvane {

class AccountChoiceField;
class Confirmer;
class DatePicker;
class PanelController;
class PanelFormKeyboardScope;
class PanelTextField;

// Records one cash collection or payment for a current account. It checks the amount, the
// currency, the rate and the branch, asks for a confirmation, hands the movement to the
// workspace controller and closes with true when it was recorded or kept in the outbox; the
// opener then reloads. Only its own buttons close it (Escape runs "Vazgeç", asking first when
// something was typed); the text fields stay editable while the request runs.
class AccountCashMovementDialog final : public PanelOverlayDialog
{
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;

    AccountCashMovementDialog(PanelController &controller, Json account, bool isCollection, QWidget *context);
    ~AccountCashMovementDialog() override;

    // Opens it over `context` for the registered workspace controller and answers when it
    // closes: true when the movement was recorded or kept for later sending, false otherwise.
    static QCoro::Task<bool> ask(QWidget *context, Json account, bool isCollection);

    bool isCollection() const { return m_isCollection; }
    bool saving() const { return m_saving; }
    bool branchesLoading() const { return m_branchesLoading; }
    QString branchId() const { return m_branchId; }
    QString paymentMethod() const { return m_paymentMethod; }
    QDate paymentDate() const { return m_paymentDate; }
    std::vector<CashBranchOption> branchOptions() const;
    CashMovementForm form() const;
    bool isDirty() const;

    QCoro::Task<void> submit();
    QCoro::Task<void> selectPaymentDate();

    // Who picks the payment day and who asks the discard question; dialogs when none is set.
    void setDatePicker(DatePicker *picker) { m_picker = picker; }
    void setConfirmer(Confirmer *confirmer) { m_confirmer = confirmer; }

    // ---- What tests look at ----
    QLabel *titleLabel() const { return m_title; }
    QLabel *bannerLabel() const { return m_banner; }
    QLabel *explanationLabel() const { return m_explanation; }
    PanelTextField *amountField() const { return m_amount; }
    PanelTextField *currencyField() const { return m_currency; }
    PanelTextField *rateField() const { return m_rate; }
    PanelTextField *referenceField() const { return m_reference; }
    PanelTextField *noteField() const { return m_note; }
    AccountChoiceField *methodField() const { return m_method; }
    QPushButton *dateButton() const { return m_date; }
    QWidget *branchSection() const { return m_branchSection; }
    QProgressBar *branchProgress() const { return m_branchProgress; }
    AccountChoiceField *branchField() const { return m_branch; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    PanelFormKeyboardScope *keyboardScope() const { return m_scope; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent(QWidget *parent);
    QCoro::Task<void> prepareBranches();
    void refreshBranches();
    void currencyEdited(const QString &text);
    void setSaving(bool saving);
    void showPaymentDate();
    void focusFor(const CashMovementProblem &problem);

    PanelController &m_controller;
    Json m_account;
    bool m_isCollection;
    CashMovementTexts m_texts;
    QString m_paymentMethod = QStringLiteral("CASH");
    QString m_branchId;
    QDate m_paymentDate;
    QDate m_startDate;
    bool m_saving = false;
    bool m_submitting = false; // from the checks to the answer: a second save waits for none
    bool m_branchesLoading = false;
    DatePicker *m_picker = nullptr;
    Confirmer *m_confirmer = nullptr;
    std::unique_ptr<DatePicker> m_dialogPicker;
    std::unique_ptr<Confirmer> m_discardAsker;

    QLabel *m_title = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_explanation = nullptr;
    PanelTextField *m_amount = nullptr;
    PanelTextField *m_currency = nullptr;
    PanelTextField *m_rate = nullptr;
    PanelTextField *m_reference = nullptr;
    PanelTextField *m_note = nullptr;
    AccountChoiceField *m_method = nullptr;
    QPushButton *m_date = nullptr;
    QWidget *m_branchSection = nullptr;
    QProgressBar *m_branchProgress = nullptr;
    AccountChoiceField *m_branch = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    PanelFormKeyboardScope *m_scope = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace korvane
