#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Dış Tedarik & Fason Operasyon", the entry screen of "fason": the company's first 100
// subcontract operations as cards, read with the search text and status chosen once "Filtrele",
// Enter or "Yenile" is pressed. Each card with an id opens the operation's detail; managers
// create a new one. The list is the stock family's `subcontracts`; the module loader fills
// it, and every change reads it again without filters while the inputs keep their values.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/recordCardList.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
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

class SubcontractModule : public RecordCardListScreen
{
    Q_OBJECT
public:
    explicit SubcontractModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~SubcontractModule() override;

    // "Yenile", "Filtrele" and Enter: the operations read with the search and status chosen now.
    void refresh() override;
    SubcontractCreateDialog *openCreate();
    // Null for a blank id: such a record is never read or acted on.
    SubcontractDetailDialog *openDetail(const QString &subcontractId);

    // ---- What tests look at ----
    PanelTextField *searchField() const { return m_search; }
    QComboBox *statusCombo() const { return m_statusCombo; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<SubcontractCard *> cards() const { return cardsOf<SubcontractCard>(); }

protected:
    RecordCard *makeCard(const Json &row) override;
    void startCreate() override { openCreate(); }
    void startDetail(const QString &id) override { openDetail(id); }

private:
    StockFamily &m_stock;
    PanelTextField *m_search = nullptr;
    QComboBox *m_statusCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
