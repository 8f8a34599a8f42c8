#pragma once

#include "layouts/panelPage/modules/stock/stockAreaGuard.h"

// The recipes tab: one card for every recipe saved on the company's active products, the current
// one of each product marked and openable. The list is the workspace's scan; this
// view asks for a rescan and opens the recipe dialog.

#include "components/panelComponent/widgets/panelCard.h"
#include "core/json.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

namespace korvane {

class ProductBomDialog;

// Opens the recipe dialog for `product` over `context`; once it has closed, whatever it answered,
// the recipes are scanned again.
ProductBomDialog *openProductBomDialog(WorkspaceCore &core, StockFamily &stock, Json product, QWidget *context);

class ProductBomCard : public PanelCard
{
    Q_OBJECT
public:
    ProductBomCard(const Json &entry, bool bomManage, QWidget *parent = nullptr);

    const Json &entry() const { return m_entry; }

Q_SIGNALS:
    void openRequested();

private:
    Json m_entry;
};

class ProductBomList : public ModuleListScreen
{
    Q_OBJECT
public:
    explicit ProductBomList(WorkspaceCore &core, StockFamily &stock, QWidget *parent = nullptr);

    ProductBomDialog *openRecipe(const Json &entry);

    QPushButton *rescanButton() const { return m_rescan; } // "Reçeteleri Yenile", over the cards
    std::vector<ProductBomCard *> cards() const { return cardsOf<ProductBomCard>(); }

private:
    void rebuild();

    StockFamily &m_stock;
    QPushButton *m_rescan = nullptr;
};

} // namespace korvane
