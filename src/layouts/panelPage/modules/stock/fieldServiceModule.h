#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Saha Servis & Bakım", the entry screen of "saha": the company's first 100 field-service jobs
// as cards, filtered on the server by status and priority once "Filtrele" is pressed. Each card
// with an id opens the job's detail; managers open a new job. The list is the workspace's
// `fieldServiceJobs`; the module loader fills it, every change reads it again
// without filters while the dropdowns keep showing their choices.

#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/recordCardList.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/fieldServiceRules.h"

#include <optional>

namespace korvane {

class FieldServiceCreateDialog;
class FieldServiceDetailDialog;
class LogisticsStatusChip;

// "Detay" (detailButton()) is there only for a job with an id.
class FieldServiceCard : public RecordCard
{
    Q_OBJECT
public:
    explicit FieldServiceCard(const Json &job, QWidget *parent = nullptr);

    const FieldServiceCardTexts &texts() const { return m_texts; }
    LogisticsStatusChip *statusChip() const { return m_chip; }

private:
    FieldServiceCardTexts m_texts;
    LogisticsStatusChip *m_chip = nullptr;
};

class FieldServiceModule : public RecordCardListScreen
{
    Q_OBJECT
public:
    explicit FieldServiceModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~FieldServiceModule() override;

    // "Yenile" and "Filtrele": the jobs read with the status and priority chosen now.
    void refresh() override;
    std::optional<QString> statusFilter() const { return m_status; }
    std::optional<QString> priorityFilter() const { return m_priority; }
    FieldServiceCreateDialog *openCreate();
    // Null for a blank id: such a job is never read or acted on.
    FieldServiceDetailDialog *openDetail(const QString &jobId);

    // ---- What tests look at ----
    QComboBox *statusCombo() const { return m_statusCombo; }
    QComboBox *priorityCombo() const { return m_priorityCombo; }
    QPushButton *filterButton() const { return m_filter; }
    std::vector<FieldServiceCard *> cards() const { return cardsOf<FieldServiceCard>(); }

protected:
    RecordCard *makeCard(const Json &row) override;
    void startCreate() override { openCreate(); }
    void startDetail(const QString &id) override { openDetail(id); }

private:
    QWidget *buildFilter();

    StockFamily &m_stock;
    std::optional<QString> m_status;
    std::optional<QString> m_priority;
    QComboBox *m_statusCombo = nullptr;
    QComboBox *m_priorityCombo = nullptr;
    QPushButton *m_filter = nullptr;
};

} // namespace korvane
