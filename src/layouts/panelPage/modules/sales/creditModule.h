#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "E-Belge Kontör & Paketler", the entry screen of "kontor", a screen of two lists: the remaining
// credits at the provider, its live tariffs with the quantities that can be bought, and the
// company's package orders with their payment state. A tariff's quantity opens the order confirmation; an order
// waiting for payment can be cancelled at once or receive a payment notice, each by its rule and
// only for users who may order credits. The lists are the sales family's; "Yenile" reads
// all four again. A failed list shows its own empty state (the controller speaks only when every
// read failed).

#include "components/panelComponent/rules/creditRules.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace korvane {

class CreditOrderConfirmDialog;
class CreditPaymentNoticeDialog;

// A status on an order card: a pill with a small icon and bold text in the chip's colour (red,
// green or the secondary text), on that colour at 8 % with a border at 25 %.
class CreditStatusChip : public QWidget
{
    Q_OBJECT
public:
    CreditStatusChip(const CreditChip &chip, QWidget *parent = nullptr);

    QString text() const { return m_chip.text; }
    CreditChipTone tone() const { return m_chip.tone; }
    CreditChipIcon icon() const { return m_chip.icon; }
    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    CreditChip m_chip;
};

class CreditCounterCard : public PanelCard
{
    Q_OBJECT
public:
    explicit CreditCounterCard(const Json &counter, QWidget *parent = nullptr);

    QLabel *remainingLabel() const { return m_remaining; }
    QLabel *usedLabel() const { return m_used; }

private:
    QLabel *m_remaining = nullptr;
    QLabel *m_used = nullptr;
};

class CreditTariffCard : public PanelCard
{
    Q_OBJECT
public:
    CreditTariffCard(const Json &tariff, bool canOrder, QWidget *parent = nullptr);

    const CreditTariffTexts &texts() const { return m_texts; }
    QLabel *lineLabel() const { return m_line; }
    const std::vector<QPushButton *> &optionButtons() const { return m_options; }
    QLabel *noOptionsLabel() const { return m_noOptions; } // null when there are options

Q_SIGNALS:
    void optionChosen(const CreditTariffOption &option);

private:
    CreditTariffTexts m_texts;
    QLabel *m_line = nullptr;
    QLabel *m_noOptions = nullptr;
    std::vector<QPushButton *> m_options;
};

class CreditOrderCard : public PanelCard
{
    Q_OBJECT
public:
    // `cancelling`: the order's cancellation is on its way; its button shows but is off.
    CreditOrderCard(const Json &order, bool canOrder, bool cancelling, QWidget *parent = nullptr);

    const Json &order() const { return m_order; }
    const CreditOrderTexts &texts() const { return m_texts; }
    CreditStatusChip *orderChip() const { return m_orderChip; }
    CreditStatusChip *paymentChip() const { return m_paymentChip; }
    QStringList reasonLines() const;
    QPushButton *cancelButton() const { return m_cancel; } // null when not offered
    QPushButton *noticeButton() const { return m_notice; } // null when not offered

Q_SIGNALS:
    void cancelRequested(const QString &orderId);
    void noticeRequested(const Json &order);

private:
    Json m_order;
    CreditOrderTexts m_texts;
    CreditStatusChip *m_orderChip = nullptr;
    CreditStatusChip *m_paymentChip = nullptr;
    std::vector<QLabel *> m_reasons;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_notice = nullptr;
};

class CreditModule : public ModuleListsScreen
{
    Q_OBJECT
public:
    explicit CreditModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~CreditModule() override;

    // "Yenile": the tariffs, orders, credits and counter read again.
    void refresh();
    // A tariff card's quantity: the confirmation, which sends the order.
    CreditOrderConfirmDialog *openOrder(const CreditTariffTexts &tariff, const CreditTariffOption &option);
    CreditPaymentNoticeDialog *openNotice(const Json &order);
    // An order card's "İptal Et": sent at once; nothing while the same order's cancel runs.
    QCoro::Task<void> cancelOrder(QString orderId);
    bool cancelling(const QString &orderId) const { return m_cancelling.contains(orderId); }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_header; }
    CreditCounterCard *counterCard() const { return m_counter; }
    ModuleListScreen *tariffList() const { return m_tariffs; }
    ModuleListScreen *orderList() const { return m_orders; }
    std::vector<CreditTariffCard *> tariffCards() const;
    std::vector<CreditOrderCard *> orderCards() const;

private:
    ModuleListScreen *addSection(const QString &objectName, const QString &emptyTitle, const QString &emptyText,
                                 const QString &heading, const char *headingName);
    void rebuild();
    void showCounter();

    SalesFamily &m_sales;
    QSet<QString> m_cancelling;
    // The key of each order's cancellation, kept while a retry must be the same request.
    std::map<QString, std::shared_ptr<RetrySafeActionKey>> m_cancelKeys;
    PanelModuleHeader *m_header = nullptr;
    QWidget *m_counterSlot = nullptr;
    CreditCounterCard *m_counter = nullptr;
    ModuleListScreen *m_tariffs = nullptr;
    ModuleListScreen *m_orders = nullptr;
};

} // namespace korvane
