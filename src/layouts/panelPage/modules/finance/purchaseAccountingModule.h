#pragma once

#include "layouts/panelPage/modules/finance/financeAreaGuard.h"

// "Alış Muhasebesi", the entry screen of "alis": the company's supplier purchase documents as
// cards, filtered by status and supplier, with the doors to a new draft and to a document's
// detail (posting and reversal). The records are the workspace's
// `accountingPurchases`; the screen chooses filters, reads the list and opens dialogs.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/finance/purchaseAccountingRules.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/kit/lists/recordListTop.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace korvane {

class PurchaseCreateDialog;
class PurchaseDetailDialog;

// The status of a card: the label in bold, in the status colour on a light tint of it.
class PurchaseBadge : public TintBadge
{
    Q_OBJECT
public:
    PurchaseBadge(const QString &label, PurchaseBadgeTone tone, QWidget *parent = nullptr);

protected:
    QColor ink() const override;
    qreal tintStrength() const override { return 0.10; }
    int textPixels() const override { return 12; }

private:
    PurchaseBadgeTone m_tone;
};

// One document: number and status, supplier and dates, the three totals, and "Detay".
class PurchaseCard : public PanelCard
{
    Q_OBJECT
public:
    PurchaseCard(const Json &document, QWidget *parent = nullptr);

    const PurchaseCardTexts &texts() const { return m_texts; }
    PurchaseBadge *badge() const { return m_badge; }
    QToolButton *detailButton() const { return m_detail; } // null for a document without an id

Q_SIGNALS:
    void detailRequested(const QString &id);

private:
    PurchaseCardTexts m_texts;
    PurchaseBadge *m_badge = nullptr;
    QToolButton *m_detail = nullptr;
};

class PurchaseAccountingModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit PurchaseAccountingModule(WorkspaceCore &core, FinanceFamily &finance, QWidget *parent = nullptr);
    ~PurchaseAccountingModule() override;

    // Tests answer the reversal reason themselves; the default asks in a dialog.
    void setReasonPrompter(TextPrompter *prompter);

    // Reads the list with the filters as chosen now ("Filtrele", "Yenile").
    void filter();
    // Both filters back to none, then an unfiltered read.
    void clearFilter();
    PurchaseCreateDialog *openCreate();
    PurchaseDetailDialog *openDetail(const QString &id);

    std::optional<QString> statusFilter() const { return m_status; }
    std::optional<QString> supplierFilter() const { return m_supplier; }

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; } // hidden without the right
    QComboBox *statusCombo() const { return m_statusCombo; }
    QComboBox *supplierCombo() const { return m_supplierCombo; }
    QPushButton *filterButton() const { return m_filter; }
    QPushButton *clearButton() const { return m_clear; }
    std::vector<PurchaseCard *> cards() const { return cardsOf<PurchaseCard>(); }

private:
    void buildFilters();
    void rebuildSuppliers();
    void rebuildBody();
    bool canManage() const;

    FinanceFamily &m_finance;
    SwitchablePrompter m_prompts;
    std::optional<QString> m_status;
    std::optional<QString> m_supplier;
    RecordListHeader m_top;
    QComboBox *m_statusCombo = nullptr;
    QComboBox *m_supplierCombo = nullptr;
    QPushButton *m_filter = nullptr;
    QPushButton *m_clear = nullptr;
};

} // namespace korvane
