#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "Teklif & Proforma", the entry screen of "teklif": the company's first 100 quotes and
// proformas, one card each with its kind, number, status, customer, date and grand total, read
// again with the search and the two filters only on "Filtrele" or Enter. A card of a quote still
// open (exact "DRAFT", "SENT", "ACCEPTED") offers its conversion into an invoice draft to users
// who manage quotes; the header offers a new quote or proforma.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/sales/quoteRules.h"

namespace korvane {

class EdocFilterBar;
class QuoteConvertDialog;
class QuoteCreateDialog;

class QuoteCard : public PanelCard
{
    Q_OBJECT
public:
    QuoteCard(const Json &quote, bool canManage, QWidget *parent = nullptr);

    const QuoteCardTexts &texts() const { return m_texts; }
    PanelStatusBadge *statusBadge() const { return m_badge; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *totalLabel() const { return m_total; }
    QToolButton *convertButton() const { return m_convert; } // null when not offered

Q_SIGNALS:
    void convertRequested(const QString &quoteId);

private:
    QuoteCardTexts m_texts;
    PanelStatusBadge *m_badge = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_total = nullptr;
    QToolButton *m_convert = nullptr;
};

class QuoteModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit QuoteModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~QuoteModule() override;

    // "Filtrele", Enter in the search, "Yenile": the list with the filters as chosen now.
    void applyFilters();
    // "Yeni Teklif / Proforma".
    QuoteCreateDialog *openCreate();
    // A card's "Fatura Taslağına Dönüştür".
    QuoteConvertDialog *openConvert(const QString &quoteId);

    QString statusFilter() const { return m_status; }
    QString typeFilter() const { return m_type; }

    // ---- What tests look at ----
    // The header ("quoteModuleHeader") with "quoteRefresh" and "quoteCreate".
    EdocFilterBar *filterBar() const { return m_filter; }
    std::vector<QuoteCard *> cards() const { return cardsOf<QuoteCard>(); }

private:
    void rebuild();

    SalesFamily &m_sales;
    QString m_status;
    QString m_type;
    EdocFilterBar *m_filter = nullptr;
};

} // namespace korvane
