#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// "Fire & Sarf Malzeme Takibi", the entry screen of "fire": the materials that left stock during
// production, a consumption or a scrap each, as cards filtered on the server by type and status.
// A record is never a draft: "Yeni Fire / Sarf" books the stock movement once confirmed, and a
// card's undo reverses it with a reason (the opposite movement; the history stays). The list is
// the workspace's `materialUsages`; the module loader fills it with the warehouses,
// products and work orders the form offers.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/details/detailDialogHelpers.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"
#include "layouts/panelPage/modules/stock/materialQualityPieces.h"
#include "layouts/panelPage/modules/stock/materialUsageRules.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>

namespace korvane {

class MaterialUsageCreateDialog;

class MaterialUsageCard : public PanelCard
{
    Q_OBJECT
public:
    MaterialUsageCard(const Json &usage, bool canManage, QWidget *parent = nullptr);

    const MaterialUsageCardTexts &texts() const { return m_texts; }
    QWidget *tile() const { return m_tile; }
    QLabel *statusTag() const { return m_status; }
    QLabel *noteLabel() const { return m_note; }       // null without a note
    QToolButton *undoButton() const { return m_undo; } // null when not offered

Q_SIGNALS:
    void reverseRequested(const QString &usageId);

private:
    MaterialUsageCardTexts m_texts;
    QWidget *m_tile = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_note = nullptr;
    QToolButton *m_undo = nullptr;
};

class MaterialUsageModule : public TypeStatusListScreen
{
    Q_OBJECT
public:
    explicit MaterialUsageModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);
    ~MaterialUsageModule() override;

    void refresh() override;
    MaterialUsageCreateDialog *openCreate();
    // A card's undo: the reason prompt, then the reversal when the reason has 3 characters; a
    // shorter one, or none, sends nothing and says nothing.
    QCoro::Task<void> reverse(QString usageId);
    // Who answers the reason prompt; none: the screen's own dialog.
    void usePrompter(TextPrompter *prompter) { m_prompter.choose(prompter); }

    // ---- What tests look at ----
    std::vector<MaterialUsageCard *> cards() const { return cardsOf<MaterialUsageCard>(); }

protected:
    void startCreate() override { openCreate(); }

private:
    void rebuild();

    StockFamily &m_stock;
    SwitchablePrompter m_prompter;
    // One reversal of one record is one action: its retries keep the key.
    std::map<QString, std::shared_ptr<RetrySafeActionKey>> m_reverseKeys;
};

} // namespace korvane
