#pragma once

// "Kalite Kontrol & Onay", the entry screen of "kalite": the company's quality inspections as
// cards, filtered on the server by type and status. Managers create a draft with one check item
// for a product or a work order; every card with an id opens the inspection's detail, where it
// is started and completed. The list is the workspace controller's `qualityInspections`; the module loader
// fills it with the products and work orders the form offers.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/formDialog.h"
#include "layouts/panelPage/modules/kit/recordCard.h"
#include "layouts/panelPage/modules/kit/screenForward.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/qualityRules.h"

#include <memory>
#include <optional>

namespace korvane {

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

// "Yeni Kalite Kontrol": the type, a product and/or a work order, the sample, one check item and
// its expected value. "Taslak Oluştur" asks for a source first, then for the sample and the item.
class QualityCreateDialog final : public FormDialog
{
    Q_OBJECT
public:
    QualityCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
    ~QualityCreateDialog() override;

    QualityDraft draft() const;

    QComboBox *typeCombo() const { return m_type; }
    QComboBox *productCombo() const { return m_product; }
    QComboBox *workOrderCombo() const { return m_workOrder; }
    PanelTextField *sampleField() const { return m_sample; }
    PanelTextField *checkField() const { return m_check; }
    PanelTextField *expectedField() const { return m_expected; }

protected:
    QStringList formState() const override;
    std::optional<FormProblem> formProblem() const override;
    QCoro::Task<bool> send() override;

private:
    void refreshChoices();

    StockFamily &m_stock;
    std::shared_ptr<RetrySafeActionKey> m_key;
    QString m_inspectionType = QStringLiteral("INCOMING");
    std::optional<QString> m_productId;
    std::optional<QString> m_workOrderId;
    QComboBox *m_type = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_workOrder = nullptr;
    PanelTextField *m_sample = nullptr;
    PanelTextField *m_check = nullptr;
    PanelTextField *m_expected = nullptr;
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
