#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Kalite Kontrol & Onay", the entry screen of "kalite": the company's quality inspections as
// cards, filtered on the server by type and status. Managers create a draft with one check item
// for a product or a work order; every card with an id opens the inspection's detail, where it
// is started and completed. The list is the workspace's `qualityInspections`; the module loader
// fills it with the products and work orders the form offers.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/recordCard.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/qualityRules.h"

namespace korvane {

class QualityCreateDialog;
class QualityDetailDialog;

// "Detay" (detailButton()) is there only for an inspection with an id.
class QualityCard : public RecordCard
{
    Q_OBJECT
public:
    explicit QualityCard(const Json &inspection, QWidget *parent = nullptr);

    const QualityCardTexts &texts() const { return m_texts; }
    QLabel *statusChip() const { return m_status; }

private:
    QualityCardTexts m_texts;
    QLabel *m_status = nullptr;
};

class QualityModule : public TypeStatusListScreen
{
    Q_OBJECT
public:
    explicit QualityModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~QualityModule() override;

    void refresh() override;
    QualityCreateDialog *openCreate();
    QualityDetailDialog *openDetail(const QString &inspectionId);

    // ---- What tests look at ----
    std::vector<QualityCard *> cards() const { return cardsOf<QualityCard>(); }

protected:
    void startCreate() override { openCreate(); }

private:
    void rebuild();

private:
    StockFamily &m_stock;
};

} // namespace korvane
