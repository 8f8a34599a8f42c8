#pragma once

#include "layouts/panelPage/modules/sales/salesAreaGuard.h"

// "E-İrsaliye", the entry screen of "irsaliye": the company's first 100 despatch notes, one card
// each with its status, stock posting and provider state and a menu of what may be done to it
// now (edit the draft, post its stock exit or reverse it, send it, refresh its sending state,
// archive it), filtered on the server by status and search text. The notes are the workspace's
// `despatches`; every action is one of its operations.

#include "layouts/panelPage/modules/sales/despatchRules.h"
#include "layouts/panelPage/modules/sales/eDocumentListScreen.h"

namespace korvane {

class DespatchEditDialog;

class DespatchCard : public EdocRecordCard
{
    Q_OBJECT
public:
    DespatchCard(const Json &record, bool canManage, bool canSend, QWidget *parent = nullptr);

    const DespatchCardTexts &texts() const { return m_texts; }
    QLabel *postingLabel() const { return secondLine(); }

private:
    DespatchCardTexts m_texts;
};

class DespatchModule : public SentDocumentScreen
{
    Q_OBJECT
public:
    explicit DespatchModule(WorkspaceCore &core, SalesFamily &sales, QWidget *parent = nullptr);
    ~DespatchModule() override;

    void refresh() override;
    // "Yeni E-İrsaliye".
    DespatchEditDialog *openCreate();
    // Each waits for its operation, which tells the outcome and reads the list again.
    QCoro::Task<void> runAction(QString key, Json record) override;

    // ---- What tests look at ----
    std::vector<DespatchCard *> cards() const { return cardsOf<DespatchCard>(); }

protected:
    EdocRecordCard *makeCard(const Json &record, bool canManage, bool canSend) override;
    void openEditor(const Json &record) override { openDraft(record); }

private:
    DespatchEditDialog *openDraft(const Json &record);
    QCoro::Task<void> postStock(QString id, QString warehouseId);
    QCoro::Task<void> reverseStock(QString id);

private:
    SalesFamily &m_sales;
};

} // namespace korvane
