#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "B2B Bayi Siparişleri", the entry screen of "b2b": the company's first 100 dealer orders, one
// card each with its number, status, dealer and grand total, read again with the status filter
// only on "Filtrele". An order whose stored status is exactly "APPROVED" offers its conversion
// into a sales quote to users who manage dealer orders; while a conversion runs its action is off,
// so a second press sends nothing. The header opens the dealer setup wizard.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/b2bRules.h"

#include <QCoro/QCoroTask>
#include <QSet>

namespace korvane {

class B2bSetupOrderDialog;
class EdocFilterBar;

class B2bOrderCard : public PanelCard
{
    Q_OBJECT
public:
    // `converting`: the order's conversion is on its way; its action shows but does nothing.
    B2bOrderCard(const Json &order, bool canManage, bool converting, QWidget *parent = nullptr);

    const B2bOrderCardTexts &texts() const { return m_texts; }
    PanelStatusBadge *statusBadge() const { return m_badge; }
    QLabel *accountLabel() const { return m_account; }
    QLabel *totalLabel() const { return m_total; }
    QToolButton *convertButton() const { return m_convert; } // null when not offered

Q_SIGNALS:
    void convertRequested(const QString &orderId);

private:
    B2bOrderCardTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_account = nullptr;
    QLabel *m_total = nullptr;
    QToolButton *m_convert = nullptr;
};

class B2bModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit B2bModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~B2bModule() override;

    // "Filtrele" and "Yenile": the list with the status as chosen now.
    void applyFilter();
    // "Yeni Bayi Siparişi Kur".
    B2bSetupOrderDialog *openSetup();
    // A card's "Satış Teklifine Dönüştür"; nothing while the same order's conversion runs.
    QCoro::Task<void> convertOrder(QString orderId);

    QString statusFilter() const { return m_status; }
    bool converting(const QString &orderId) const { return m_converting.contains(orderId); }

    // ---- What tests look at ----
    // The header ("b2bModuleHeader") with "b2bRefresh" and "b2bCreate"; the note "b2bInfoText".
    EdocFilterBar *filterBar() const { return m_filter; }
    std::vector<B2bOrderCard *> cards() const { return cardsOf<B2bOrderCard>(); }

private:
    void rebuild();

    SalesFamily &m_sales;
    QString m_status;
    QSet<QString> m_converting;
    EdocFilterBar *m_filter = nullptr;
};

} // namespace korvane
