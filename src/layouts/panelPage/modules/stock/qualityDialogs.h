#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The quality forms: a new inspection, and one inspection as the server holds it (type, status, quantities, check items, closing
// note) and its completion. With the manage right the detail starts a draft (exactly DRAFT) and
// completes a started inspection (exactly IN_PROGRESS); both buttons wait while their request
// or form runs, and after every success the inspection is read again while the dialog stays open. The
// completion collects the outcome, the quantities and each item's actual value and result, and
// sends them only when the outcome agrees with them.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/forms/draftFormDialog.h"
#include "layouts/panelPage/modules/kit/details/recordDetailDialog.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/qualityRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

class QualityCompleteDialog;

// "Yeni Kalite Kontrol": the type, a product and/or a work order, the sample, one check item and
// its expected value. "Taslak Oluştur" asks for a source first, then for the sample and the item.
class QualityCreateDialog final : public DraftFormDialog<QualityDraft>
{
    Q_OBJECT
public:
    QualityCreateDialog(WorkspaceCore &core, StockFamily &stock, QWidget *context);
};

class QualityDetailDialog : public RecordDetailDialog
{
    Q_OBJECT
public:
    QualityDetailDialog(WorkspaceCore &core, StockFamily &stock, QString inspectionId, bool canManage,
                        QWidget *context);
    ~QualityDetailDialog() override;

    const std::optional<Json> &inspection() const { return m_record; }
    const QualityDetailTexts &texts() const { return m_texts; }

    // "Kontrolü Başlat".
    QCoro::Task<void> start();
    // "Sonuçlandır": the completion over this dialog with the inspection as shown.
    QualityCompleteDialog *openCompletion();

    QLabel *titleLabel() const { return m_title; }
    // (button() and buttonTexts(), from the base: "start", "complete", "close".)

private:
    QCoro::Task<std::optional<Json>> readRecord() override;
    void forgetShown() override { m_title = nullptr; }
    void renderRecord(QVBoxLayout *column) override;

    StockFamily &m_stock;
    QualityDetailTexts m_texts;
    QLabel *m_title = nullptr;
};

// "Kalite Kontrol Sonucu": its drafts are made once, from the inspection it was opened with.
// Closes accepted after a completion sent or kept, rejected on "Vazgeç".
class QualityCompleteDialog final : public DraftFormDialog<QualityCompletionDraft>
{
    Q_OBJECT
public:
    QualityCompleteDialog(WorkspaceCore &core, StockFamily &stock, Json inspection, QWidget *context);
};

} // namespace korvane
