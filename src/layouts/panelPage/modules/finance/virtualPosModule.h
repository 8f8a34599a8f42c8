#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Sanal POS", the entry screen of "odeme": the company's online collections and its accounts at
// payment providers, one card a record under two tabs. Whoever holds `payment.virtual_pos.manage`
// adds an account, records a collection, charges it after a confirmation and refunds a charged
// one. Charging is a step of its own: its button is locked while its request runs, and a press
// after a lost answer sends the keys of the first attempt (the workspace keeps them).

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/virtualPosRules.h"
#include "layouts/panelPage/modules/kit/lists/enumTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

#include <vector>

namespace korvane {

class ModuleListScreen;
class PaymentIntentDialog;
class PaymentRefundDialog;
class VirtualPosAccountDialog;

class PaymentIntentCard : public PanelCard
{
    Q_OBJECT
public:
    // `charging`: its charge is on its way, so "Ödemeyi Onayla" is locked.
    PaymentIntentCard(const Json &intent, bool canManage, bool charging, QWidget *parent = nullptr);

    const Json &intent() const { return m_intent; }
    const PaymentIntentTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }
    QLabel *failureLabel() const { return m_failure; }       // null without a failure
    QPushButton *confirmButton() const { return m_confirm; } // null unless offered
    QPushButton *refundButton() const { return m_refund; }   // null unless offered

Q_SIGNALS:
    void confirmRequested();
    void refundRequested();

private:
    Json m_intent;
    PaymentIntentTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_failure = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_refund = nullptr;
};

class VirtualPosAccountCard : public PanelCard
{
    Q_OBJECT
public:
    explicit VirtualPosAccountCard(const Json &account, QWidget *parent = nullptr);

    const VirtualPosAccountTexts &texts() const { return m_texts; }
    PanelStatusBadge *badge() const { return m_badge; }

private:
    VirtualPosAccountTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
};

class VirtualPosModule : public EnumTabsScreen<VirtualPosTab>
{
    Q_OBJECT
public:
    explicit VirtualPosModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);

    // Both lists read again at once.
    void refresh();
    // Asks with the amount as money; only "Onayla ve Gönder" charges. The intent's button stays
    // locked from the question to the answer.
    QCoro::Task<void> confirmCharge(Json intent);
    bool charging(const QString &intentId) const { return m_charging.contains(intentId); }

    VirtualPosAccountDialog *openAccount();
    PaymentIntentDialog *openIntent();
    PaymentRefundDialog *openRefund(const Json &intent);

    // ---- What tests look at ----
    // The filled button of the tab shown; null for a user without the manage right.
    PanelPrimaryButton *primaryButton() const { return shownPrimary(); }
    std::vector<PaymentIntentCard *> intentCards() const;
    std::vector<VirtualPosAccountCard *> accountCards() const;

private:
    void rebuild();
    void rebuildIntents();
    void showTab();
    // Only switches what shows; nothing is read.
    void tabChosen() override;
    bool canManage() const;

    FinanceFamily &m_finance;
    QSet<QString> m_charging;
    PanelPrimaryButton *m_intentButton = nullptr;
    PanelPrimaryButton *m_accountButton = nullptr;
};

} // namespace korvane
