/*
 * Builds the stock screen: a header with refresh, transfer and movement buttons over tabs for
 * products, recipes, balances and movements. The product, balance and movement lists redraw from
 * the workspace's data when it changes, and rights are computed anew where they are needed instead
 * of being stored. The chosen tab lives in the stock family's stockTab: a click writes it there,
 * and a watcher then brings tabs, bodies and header buttons in line. Movements entered from a
 * button pass one readiness check first, while a balance card opens the same dialog preset from
 * its row.
 */
#include "layouts/panelPage/modules/stock/stockModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelStockFamily.h"
#include "colors/themaColor.h"
#include "components/panelComponent/widgets/panelIcons.h"
#include "components/panelComponent/widgets/panelModuleHeader.h"
#include "components/panelComponent/widgets/panelPrimaryButton.h"
#include "components/panelComponent/widgets/primaryActionKey.h"
#include "components/panelComponent/widgets/smartDataTable.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productBomList.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"
#include "layouts/panelPage/modules/stock/stockRecordLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

constexpr QRgb kBlue = 0xFF3B82F6;
constexpr QRgb kGreen = 0xFF10B981;
constexpr QRgb kAmber = 0xFFF59E0B;

// Computes the rights from the permissions as they stand at the call. Callers ask again each time
// instead of keeping the result, because permissions can change while the screen is open.
StockRights rightsOf(const WorkspaceCore &core)
{
    return stockRights([&](const QString &key) { return core.hasPermission(key); });
}

// South-west for what came in, north-east for what went out.
QIcon movementArrow(bool entry, const QColor &color)
{
    return panelStrokeGlyphIcon(
        entry ? QStringLiteral("stockArrowIn") : QStringLiteral("stockArrowOut"),
        [entry] {
            // y grows downwards, so the entry shaft from (17, 7) to (7, 17) runs down to the left
            // and the exit shaft runs the other way. The middle point of each head below is the
            // tip of its shaft, (7, 17) or (17, 7); move one and the other must follow.
            const QPainterPath shaft = entry ? panelPolyline({{17, 7}, {7, 17}}) : panelPolyline({{7, 17}, {17, 7}});
            const QPainterPath head = entry ? panelPolyline({{7, 9}, {7, 17}, {15, 17}})
                                            : panelPolyline({{9, 7}, {17, 7}, {17, 15}});
            // The two outlines are united rather than just added to one path: under the default
            // odd-even fill their overlap at the tip would be left as a hole.
            return panelStroked(shaft, 2).united(panelStroked(head, 2));
        },
        color);
}

QLabel *inColor(const QString &text, int size, int weight, QRgb color, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, false, parent);
    // name() writes the colour as #rrggbb, so kGreen becomes "#10b981". The alpha is dropped,
    // which costs nothing with these constants, as they are fully opaque.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(color).name()));
    return label;
}

// A right-aligned row holding one button, over a tab's list.
QWidget *actionBar(QWidget *button, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The button becomes a child of the bar, so hiding the bar hides both. The lists rely on this
    // when they tie the bar's visibility to a right.
    button->setParent(bar);
    row->addWidget(button);
    return bar;
}

} // namespace

// Opens an empty movement form, or tells the user what is missing and returns null. The check
// reads the lists held at the moment of the press, so a press that failed before the products
// arrived can succeed later. open() does not block, so the caller gets the dialog while it is
// still showing.
StockMovementDialog *openStockMovementIfReady(WorkspaceCore &core, QWidget *context, bool closesOnOutsideClick)
{
    if (const std::optional<FormWarning> missing = stockMovementNotReady(core.products.get(), core.warehouses.get())) {
        core.showMessage(missing->title, missing->message);
        return nullptr;
    }
    auto *dialog = new StockMovementDialog(core, {}, context, closesOnOutsideClick);
    dialog->open();
    return dialog;
}

// ---- Products ----

ProductList::ProductList(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("productList"),
                                             workspaceGlyph(WorkspaceGlyph::Box, Qt::black),
                                             QStringLiteral("Ürün bulunamadı"),
                                             QStringLiteral("İlk stok veya hizmet kartınızı oluşturabilirsiniz.")),
                       parent),
      m_stock(stock)
{
    // The constructor's parameter hides the accessor of the same name, so the stored lambdas go
    // through this->core() and capture only `this`.
    m_create = new PanelPrimaryButton(
        QStringLiteral("Yeni Ürün"), [this] { ProductCreateDialog::openFor(this->core(), this); },
        workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white));
    m_create->setObjectName(QStringLiteral("productCreate"));
    // While the products tab shows, Ctrl+N makes a product, not the header's transfer.
    namePrimaryAction(m_create);
    QWidget *bar = actionBar(m_create, this);
    addTopBlock(bar);
    // The right hides the whole bar rather than the button alone, so no empty strip stays above
    // the table.
    showWhenAllowed(bar, [this] { return rightsOf(this->core()).productCreate; });

    SmartDataTableOptions options;
    options.tableKey = QStringLiteral("products");
    options.rows = core.products.get();
    options.columns = stockProductColumns();
    options.searchHint = QStringLiteral("Ürün adı, kodu veya barkod...");
    options.emptyTitle = QStringLiteral("Ürün bulunamadı");
    options.emptyMessage = QStringLiteral("İlk stok veya hizmet kartınızı oluşturabilirsiniz.");
    options.lockedColumnKey = QStringLiteral("name");
    options.maxHeight = 560;
    // The table's callbacks go through this guarded pointer, so one that runs after the list is
    // gone does nothing.
    const QPointer<ProductList> self(this);
    options.onOpen = [self](const Json &row) {
        if (self)
            self->openRow(row);
    };
    // Makes the visibility test for one action label. The row is ignored: only the rights decide,
    // and they are read at each call, so a changed permission needs no new options. The answer is
    // a plain true or false, and false once the list is gone.
    const auto offered = [self](const QString &label) {
        return [self, label](const Json &) -> std::optional<bool> {
            return self && stockProductRowActions(rightsOf(self->core())).contains(label);
        };
    };
    SmartTableAction edit;
    edit.label = kStockProductEdit;
    edit.icon = moduleGlyph(ModuleGlyph::Edit, ThemaColor::textSecondary(this));
    edit.visible = offered(kStockProductEdit);
    // The row comes by value and is moved on to the dialog. There is nothing to wait for, so the
    // coroutine ends as soon as openFor returns.
    edit.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            ProductEditDialog::openFor(self->core(), self, std::move(row));
        co_return;
    };
    SmartTableAction recipe;
    recipe.label = kStockProductRecipe;
    recipe.icon = moduleGlyph(ModuleGlyph::AccountTree, ThemaColor::textSecondary(this));
    recipe.visible = offered(kStockProductRecipe);
    recipe.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            self->openRecipe(row);
        co_return;
    };
    options.actions = {edit, recipe};
    // The options are moved away here, so everything the table needs, the actions included, has to
    // be set before this line.
    m_table = new SmartDataTable(std::move(options), this);
    m_table->setObjectName(QStringLiteral("productTable"));
    setTable(m_table);

    connect(&core.products, &ObservableBase::changed, this, &ProductList::refreshRows);
    // The signal reports later changes only, so the rows already in the workspace are shown by
    // this first call.
    refreshRows();
}

void ProductList::refreshRows()
{
    const std::vector<Json> &rows = core().products.get();
    m_table->setRows(rows);
    // Passes the state of the read along with the count, because a count of zero alone cannot tell
    // an empty product list from one that has not been read.
    showTable(readOf(core().products), rows.size());
}

// Remembers the product as recently used before looking at the right, so a user without the update
// right still has it noted although no dialog opens. Null means that nothing was opened.
ProductEditDialog *ProductList::openRow(const Json &row)
{
    core().rememberRecentEntity(stockProductEntityRef(row));
    if (!rightsOf(core()).productUpdate)
        return nullptr;
    auto *dialog = new ProductEditDialog(core(), row, this);
    dialog->open();
    return dialog;
}

// Asks the same list of row actions that decides whether the menu shows the recipe entry, so the
// two cannot disagree. Checking again here also covers a right lost after the menu was drawn and
// calls that do not come from the menu.
ProductBomDialog *ProductList::openRecipe(const Json &row)
{
    if (!stockProductRowActions(rightsOf(core())).contains(kStockProductRecipe))
        return nullptr;
    return openProductBomDialog(core(), m_stock, row, this);
}

// ---- Balances ----

namespace {

// A balance row: product, warehouse and available quantity, the on-hand quantity at the right,
// and the entry/exit menu with the stock right; a choice ("in" or "out") goes to `onMovement`.
class StockBalanceCard : public PanelCard
{
public:
    StockBalanceCard(const Json &row, bool canManage, std::function<void(const QString &)> onMovement, QWidget *parent);
};

StockBalanceCard::StockBalanceCard(const Json &row, bool canManage, std::function<void(const QString &)> onMovement,
                                   QWidget *parent)
    : PanelCard(nullptr, {16, 12, 12, 12}, 18, parent)
{
    const StockBalanceCardTexts texts = stockBalanceCardTexts(row);
    setObjectName(QStringLiteral("stockBalanceCard"));
    ModuleCardLayout layout = moduleCardLayout(this, workspaceGlyph(WorkspaceGlyph::Box, QColor::fromRgba(kBlue)), 22,
                                               QColor::fromRgba(kBlue), texts.title,
                                               QStringLiteral("stockBalanceTitle"));
    layout.head->addStretch(1);
    QLabel *detail = moduleText(texts.detail, 12, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("stockBalanceDetail"));
    layout.texts->addWidget(detail);
    QLabel *onHand = inColor(texts.onHand, 15, QFont::Bold, kGreen, this);
    onHand->setObjectName(QStringLiteral("stockBalanceOnHand"));
    layout.row->addWidget(onHand, 0, Qt::AlignVCenter);
    // Without the right the card is finished here: it has no menu, and `onMovement` is never
    // called.
    if (!canManage)
        return;
    QToolButton *menuButton = moduleCardAction(workspaceGlyph(WorkspaceGlyph::More, ThemaColor::textSecondary(this)),
                                               QStringLiteral("Stok İşlemleri"), QStringLiteral("stockBalanceMenu"),
                                               this);
    // Parented to the button because setMenu does not take ownership; this way the menu goes when
    // the button does.
    auto *menu = new QMenu(menuButton);
    // The label is only shown. The value goes on to `onMovement` and also ends the action's object
    // name, as in "stockBalance_in", so changing it changes both.
    const std::pair<QString, QString> entries[] = {{QStringLiteral("Stoğa Giriş Yap"), QStringLiteral("in")},
                                                   {QStringLiteral("Stoktan Çıkış Yap"), QStringLiteral("out")}};
    for (const auto &[label, value] : entries) {
        QAction *action = menu->addAction(label);
        action->setObjectName(QStringLiteral("stockBalance_") + value);
        // Both are captured by copy, since `entries` is a local array that is gone when the
        // constructor returns, long before a menu entry is chosen.
        connect(action, &QAction::triggered, this, [onMovement, value] { onMovement(value); });
    }
    menuButton->setMenu(menu);
    // Opens the menu on a plain click; a tool button's default would wait for the press to be
    // held.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The three dots say there is a menu; no arrow beside them.
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    layout.row->addWidget(menuButton, 0, Qt::AlignVCenter);
}

// One card per stock balance. Whether a card has its menu is settled when the card is built, so
// the list is rebuilt when the permissions change as well as when the balances do.
class BalanceList : public ModuleListScreen
{
public:
    BalanceList(WorkspaceCore &core, QWidget *parent);

private:
    void rebuild();
    // The card menu's choice for `row`: the movement dialog preset to it; none for a row missing
    // its product or warehouse.
    void openMovement(const Json &row, const QString &choice);
};

BalanceList::BalanceList(WorkspaceCore &core, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("balanceList"),
                                             workspaceGlyph(WorkspaceGlyph::Chart, Qt::black),
                                             QStringLiteral("Stok bakiyesi bulunamadı"),
                                             QStringLiteral("Depo ve ürün kartları oluşturulduktan sonra stok "
                                                            "hareketi girerek bakiye oluşturabilirsiniz.")),
                       parent)
{
    connect(&core.stockBalances, &ObservableBase::changed, this, &BalanceList::rebuild);
    connect(&core.permissions, &ObservableBase::changed, this, &BalanceList::rebuild);
    rebuild();
}

void BalanceList::rebuild()
{
    // Read once per rebuild, so the cards of one pass all get the same answer.
    const bool manage = rightsOf(core()).stockManage;
    showCards(readOf(core().stockBalances), core().stockBalances.get(), [&](const Json &row) {
        return new StockBalanceCard(
            row, manage, [this, row](const QString &choice) { openMovement(row, choice); }, this);
    });
}

void BalanceList::openMovement(const Json &row, const QString &choice)
{
    // The row itself has to supply product and warehouse, so this path does not ask
    // openStockMovementIfReady about the loaded lists. Without presets the choice ends quietly.
    const std::optional<StockMovementPresets> presets = stockBalancePresets(row, choice);
    if (!presets)
        return;
    // The last argument lets a click outside close the dialog, as it does for the button over the
    // movement list.
    auto *dialog = new StockMovementDialog(core(), *presets, this, true);
    dialog->open();
}

// ---- Movements ----

// A movement: its arrow and quantity green for what came in, amber for what went out.
class StockMovementCard : public PanelCard
{
public:
    StockMovementCard(const Json &row, QWidget *parent);
};

StockMovementCard::StockMovementCard(const Json &row, QWidget *parent)
    : PanelCard(nullptr, {16, 12, 16, 12}, 18, parent)
{
    const StockMovementCardTexts texts = stockMovementCardTexts(row);
    setObjectName(QStringLiteral("stockMovementCard"));
    setProperty("entry", texts.entry);
    // Chosen once for icon, title block and quantity, so the direction cannot be coloured two ways
    // on one card.
    const QRgb tone = texts.entry ? kGreen : kAmber;
    ModuleCardLayout layout = moduleCardLayout(this, movementArrow(texts.entry, QColor::fromRgba(tone)), 22,
                                               QColor::fromRgba(tone), texts.title,
                                               QStringLiteral("stockMovementTitle"));
    layout.head->addStretch(1);
    QLabel *detail = moduleText(texts.detail, 12, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("stockMovementDetail"));
    layout.texts->addWidget(detail);
    // An empty note gets no label at all, since an empty one would still take up a line of the
    // card.
    if (!texts.note.isEmpty()) {
        QLabel *note = moduleText(texts.note, 12, QFont::Normal, true, this);
        note->setObjectName(QStringLiteral("stockMovementNote"));
        note->setWordWrap(true);
        layout.texts->addWidget(note);
    }
    QLabel *quantity = inColor(texts.quantity, 15, QFont::Bold, tone, this);
    quantity->setObjectName(QStringLiteral("stockMovementQuantity"));
    layout.row->addWidget(quantity, 0, Qt::AlignVCenter);
}

// The movements, with "Stok Hareketi" over them for whoever holds the stock right.
class MovementList : public ModuleListScreen
{
public:
    MovementList(WorkspaceCore &core, QWidget *parent);

private:
    void rebuild();
};

MovementList::MovementList(WorkspaceCore &core, QWidget *parent)
    : ModuleListScreen(core,
                       moduleCardListOptions(QStringLiteral("movementList"),
                                             workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::black),
                                             QStringLiteral("Stok hareketi bulunamadı"),
                                             QStringLiteral("Açılış, alış, satış veya düzeltme hareketi "
                                                            "girebilirsiniz.")),
                       parent)
{
    auto *movement = new PanelPrimaryButton(
        QStringLiteral("Stok Hareketi"), [this] { openStockMovementIfReady(this->core(), this, true); },
        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white));
    movement->setObjectName(QStringLiteral("movementListCreate"));
    // As on the products tab, the list's own button takes the primary action while its tab shows,
    // ahead of the header's.
    namePrimaryAction(movement);
    QWidget *bar = actionBar(movement, this);
    addTopBlock(bar);
    showWhenAllowed(bar, [this] { return rightsOf(this->core()).stockManage; });
    connect(&core.stockMovements, &ObservableBase::changed, this, &MovementList::rebuild);
    // A new movement is named from the product and warehouse lists, which may come later.
    connect(&core.products, &ObservableBase::changed, this, &MovementList::rebuild);
    // Each of the three lists leads to a full rebuild: a card's text is fixed when it is built, so
    // a name that arrives late can only appear on a new card.
    connect(&core.warehouses, &ObservableBase::changed, this, &MovementList::rebuild);
    rebuild();
}

void MovementList::rebuild()
{
    showCards(readOf(core().stockMovements), core().stockMovements.get(), [this](const Json &row) {
        // Builds each card from a display version of the row, made with the product and warehouse
        // lists at hand. The row stored in the workspace is passed as const and stays as it was
        // read.
        return new StockMovementCard(stockMovementShown(row, core().products.get(), core().warehouses.get()), this);
    });
}

} // namespace

// ---- Screen ----

StockModule::StockModule(WorkspaceCore &core, StockFamily &stock, QWidget *parent)
    : ModuleTabsScreen(core, QStringLiteral("stockModule"), true, parent), m_stock(stock)
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QToolButton *refresh = moduleRefreshButton(QStringLiteral("stockRefresh"), "accountingAction",
                                               QStringLiteral("Yenile"), QColor::fromRgba(kBlue), actions);
    // Asks the workspace for the data again and touches no list itself; what comes back reaches
    // the lists through the changed signals they follow.
    connect(refresh, &QToolButton::clicked, this, [this] { this->core().loadActiveModule(); });
    row->addWidget(refresh);
    auto *transfer = new PanelPrimaryButton(
        QStringLiteral("Depo Transferi"), [this] { StockTransferDialog::openFor(this->core(), this); },
        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white), QString(), actions);
    transfer->setObjectName(QStringLiteral("stockTransfer"));
    row->addWidget(transfer);
    auto *movement = new PanelPrimaryButton(
        QStringLiteral("Stok Hareketi"), [this] { openMovement(); },
        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white), QString(), actions);
    movement->setObjectName(QStringLiteral("stockMovement"));
    row->addWidget(movement);
    addHeader(moduleHeaderSpec({QStringLiteral("stok")}, QStringLiteral("Stok & Ürün Yönetimi"),
                               QStringLiteral("Ürünler, stok bakiyeleri, hareketler, depolar arası transfer ve ürün "
                                              "reçeteleri."),
                               WorkspaceGlyph::Box, QStringLiteral("stockModuleHeader"), true),
              actions);

    useIconTabs(QStringLiteral("stockTabBar"), QStringLiteral("stockTab_"));
    const auto page = [](const QString &key, const QIcon &icon, std::function<QWidget *()> makeView) {
        // Carries a function that makes the view rather than the view itself, so the tabs screen
        // decides when to build it. The label is looked up from the key, which is also what
        // stockTab holds.
        ModuleTabPage tab{key, stockTabLabel(key), std::move(makeView)};
        tab.icon = icon;
        return tab;
    };
    // Starts from the tab held by the stock family, not from a fixed first one. That value
    // outlives this widget, so a screen built anew comes back to the tab last chosen.
    addTabs(stock.stockTab.get(),
            {page(QStringLiteral("products"), workspaceGlyph(WorkspaceGlyph::Box, Qt::black),
                  [&] { return new ProductList(core, stock, this); }),
             page(QStringLiteral("recipes"), moduleGlyph(ModuleGlyph::AccountTree, Qt::black),
                  [&] { return new ProductBomList(core, stock, this); }),
             page(QStringLiteral("balances"), workspaceGlyph(WorkspaceGlyph::Chart, Qt::black),
                  [&] { return new BalanceList(core, this); }),
             page(QStringLiteral("movements"), workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::black),
                  [&] { return new MovementList(core, this); })},
            [this](const QString &key) { chooseTab(key); });

    // Tabs, bodies and header actions follow the user's rights; the tab chosen is the controller's.
    const auto refreshTabs = [this, transfer, movement] {
        // One reading of the rights serves the tabs, the body and the header buttons, so they
        // agree within a pass.
        const StockRights rights = rightsOf(this->core());
        const QStringList shown = stockTabs(rights);
        const QString chosen = this->m_stock.stockTab.get();
        // The chosen key is kept even when the rights hide its tab; only the visibility below
        // changes. If the right comes back, the same tab is in place again.
        showKey(chosen);
        for (QPushButton *tab : tabs()->chips())
            tab->setVisible(shown.contains(tab->property("tabKey").toString()));
        // With no tab left to show, the bar itself goes too instead of staying as an empty frame.
        tabs()->setVisible(!shown.isEmpty());
        // There may be no view for the chosen key, and then there is nothing to show or hide.
        // Hiding the body separately matters because hiding a tab's chip alone would leave its
        // content on the screen.
        if (QWidget *view = viewOf(chosen))
            view->setVisible(stockTabBodyShown(chosen, rights));
        const StockHeaderActions header = stockHeaderActions(rights);
        transfer->setVisible(header.transfer);
        movement->setVisible(header.movement);
    };
    // stockTab is among the watched values because chooseTab only writes it: this watcher is what
    // makes a click move the tabs, and it also follows a tab set from elsewhere.
    watch({&stock.stockTab, &core.permissions, &core.access}, refreshTabs);
    // Run once by hand, so the first display already follows the rights instead of waiting for a
    // change.
    refreshTabs();
}

StockModule::~StockModule() = default;

// Stores the choice and leaves the showing to the watcher set up in the constructor. A tab should
// be chosen through here rather than by writing stockTab, or the recipes are not asked for.
void StockModule::chooseTab(const QString &tab)
{
    m_stock.stockTab.set(tab);
    // Recipes are the one list requested by choosing its tab, and the request is made at each such
    // choice. The tab is set first, so the screen has already been told to switch when loading
    // begins.
    if (tab == QLatin1String("recipes"))
        m_stock.loadProductBoms();
}

// From the header the dialog is told not to close on a click outside, unlike the one opened from
// the movement list.
StockMovementDialog *StockModule::openMovement() { return openStockMovementIfReady(core(), this, false); }

KORVANE_MODULE_SCREEN(StockModule, StockFamily)

} // namespace korvane
