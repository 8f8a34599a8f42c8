#pragma once

// "Dış Tedarik & Fason Operasyon", the entry screen of "fason": the company's first 100
// subcontract operations as cards, read with the search text and status chosen once "Filtrele",
// Enter or "Yenile" is pressed. Each card with an id opens the operation's detail; managers
// create a new one. The list is the workspace controller's `subcontracts`; the module loader fills
// it, and every change reads it again without filters while the inputs keep their values.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/recordCard.h"
#include "layouts/panelPage/modules/kit/recordListTop.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/subcontractRules.h"

namespace korvane {

class SubcontractCreateDialog;
class SubcontractDetailDialog;

// "Detay" (detailButton()) is there only for a record with an id.
class SubcontractCard : public RecordCard
{
    Q_OBJECT
public:
    explicit SubcontractCard(const Json &record, QWidget *parent = nullptr);

    const SubcontractCardTexts &texts() const { return m_texts; }

private:
    SubcontractCardTexts m_texts;
};

class SubcontractModule : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit SubcontractModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~SubcontractModule() override;

    // "Yenile", "Filtrele" and Enter: the operations read with the search and status chosen now.
    void refresh();
    SubcontractCreateDialog *openCreate();
    // Null for a blank id: such a record is never read or acted on.
    SubcontractDetailDialog *openDetail(const QString &subcontractId);

    // ---- What tests look at ----
    PanelModuleHeader *header() const { return m_top.header; }
    QToolButton *refreshButton() const { return m_top.refresh; }
    PanelPrimaryButton *createButton() const { return m_top.create; }
    PanelTextField *searchField() const { return m_search; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<SubcontractCard *> cards() const { return cardsOf<SubcontractCard>(); }

private:
    void rebuild();
    bool canManage() const;

    StockFamily &m_stock;
    RecordListHeader m_top;
    PanelTextField *m_search = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
