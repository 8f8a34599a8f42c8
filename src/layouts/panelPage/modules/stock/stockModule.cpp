#include "layouts/panelPage/modules/stock/stockModule.h"

#include "cli/panelCli/panelController.h"
#include "colors/themaColor.h"
#include "components/panelComponent/panelIcons.h"
#include "components/panelComponent/panelModuleHeader.h"
#include "components/panelComponent/panelPrimaryButton.h"
#include "components/panelComponent/primaryActionKey.h"
#include "components/panelComponent/smartDataTable.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/moduleTabsScreen.h"
#include "layouts/panelPage/modules/kit/moduleWidgets.h"
#include "layouts/panelPage/modules/stock/productBomDialog.h"
#include "layouts/panelPage/modules/stock/productBomList.h"
#include "layouts/panelPage/modules/stock/productDialogs.h"
#include "layouts/panelPage/modules/stock/stockMovementDialog.h"
#include "layouts/panelPage/modules/stock/stockTransferDialog.h"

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

StockRights rightsOf(const PanelController &controller)
{
    return stockRights([&](const QString &key) { return controller.hasPermission(key); });
}

// South-west for what came in, north-east for what went out.
QIcon movementArrow(bool entry, const QColor &color)
{
    return panelStrokeGlyphIcon(entry ? QStringLiteral("stockArrowIn") : QStringLiteral("stockArrowOut"),
                                [entry] {
                                    const QPainterPath shaft = entry ? panelPolyline({{17, 7}, {7, 17}})
                                                                     : panelPolyline({{7, 17}, {17, 7}});
                                    const QPainterPath head = entry ? panelPolyline({{7, 9}, {7, 17}, {15, 17}})
                                                                    : panelPolyline({{9, 7}, {17, 7}, {17, 15}});
                                    return panelStroked(shaft, 2).united(panelStroked(head, 2));
                                },
                                color);
}

QLabel *inColor(const QString &text, int size, int weight, QRgb color, QWidget *parent)
{
    QLabel *label = moduleText(text, size, weight, false, parent);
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
    button->setParent(bar);
    row->addWidget(button);
    return bar;
}

} // namespace

StockMovementDialog *openStockMovementIfReady(PanelController &controller, QWidget *context, bool closesOnOutsideClick)
{
    if (const std::optional<FormWarning> missing =
            stockMovementNotReady(controller.products.get(), controller.warehouses.get())) {
        controller.showMessage(missing->title, missing->message);
        return nullptr;
    }
    auto *dialog = new StockMovementDialog(controller, {}, context, closesOnOutsideClick);
    dialog->open();
    return dialog;
}

// ---- Tab button ----

StockTabButton::StockTabButton(const QString &value, const QString &label, const QIcon &icon, QWidget *parent)
    : QPushButton(label, parent), m_value(value), m_icon(icon)
{
    setObjectName(QStringLiteral("stockTab_") + value);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(42);
    setIconSize(QSize(18, 18));
    setSelected(false);
}

void StockTabButton::setSelected(bool selected)
{
    m_selected = selected;
    const QColor ink = selected ? QColor(Qt::white) : ThemaColor::textSecondary(this);
    setIcon(panelTintedPixmap(m_icon, ink, 18, devicePixelRatioF()));
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 12px; "
                                 "font-weight: 700; font-size: 12pt; padding: 0 8px; }")
                      .arg(selected ? QColor::fromRgba(kBlue).name() : QStringLiteral("transparent"), ink.name()));
}

// ---- Products ----

ProductList::ProductList(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller,
                       moduleCardListOptions(QStringLiteral("productList"),
                                             workspaceGlyph(WorkspaceGlyph::Box, Qt::black),
                                             QStringLiteral("Ürün bulunamadı"),
                                             QStringLiteral("İlk stok veya hizmet kartınızı oluşturabilirsiniz.")),
                       parent)
{
    m_create = new PanelPrimaryButton(
        QStringLiteral("Yeni Ürün"), [this] { ProductCreateDialog::openFor(this); },
        workspaceGlyph(WorkspaceGlyph::BoxAdd, Qt::white));
    m_create->setObjectName(QStringLiteral("productCreate"));
    // While the products tab shows, Ctrl+N makes a product, not the header's transfer.
    namePrimaryAction(m_create);
    QWidget *bar = actionBar(m_create, this);
    addTopBlock(bar);
    showWhenAllowed(bar, [this] { return rightsOf(this->controller()).productCreate; });

    SmartDataTableOptions options;
    options.tableKey = QStringLiteral("products");
    options.rows = controller.products.get();
    options.columns = stockProductColumns();
    options.searchHint = QStringLiteral("Ürün adı, kodu veya barkod...");
    options.emptyTitle = QStringLiteral("Ürün bulunamadı");
    options.emptyMessage = QStringLiteral("İlk stok veya hizmet kartınızı oluşturabilirsiniz.");
    options.lockedColumnKey = QStringLiteral("name");
    options.maxHeight = 560;
    const QPointer<ProductList> self(this);
    options.onOpen = [self](const Json &row) {
        if (self)
            self->openRow(row);
    };
    const auto offered = [self](const QString &label) {
        return [self, label](const Json &) -> std::optional<bool> {
            return self && stockProductRowActions(rightsOf(self->controller())).contains(label);
        };
    };
    SmartTableAction edit;
    edit.label = kStockProductEdit;
    edit.icon = moduleGlyph(ModuleGlyph::Edit, ThemaColor::textSecondary(this));
    edit.visible = offered(kStockProductEdit);
    edit.onSelected = [self](Json row) -> QCoro::Task<void> {
        if (self)
            ProductEditDialog::openFor(self, std::move(row));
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
    m_table = new SmartDataTable(std::move(options), this);
    m_table->setObjectName(QStringLiteral("productTable"));
    setTable(m_table);

    connect(&controller.products, &ObservableBase::changed, this, &ProductList::refreshRows);
    refreshRows();
}

void ProductList::refreshRows()
{
    const std::vector<Json> &rows = controller().products.get();
    m_table->setRows(rows);
    showTable(readOf(controller().products), rows.size());
}

ProductEditDialog *ProductList::openRow(const Json &row)
{
    controller().rememberRecentEntity(stockProductEntityRef(row));
    if (!rightsOf(controller()).productUpdate)
        return nullptr;
    auto *dialog = new ProductEditDialog(controller(), row, this);
    dialog->open();
    return dialog;
}

ProductBomDialog *ProductList::openRecipe(const Json &row)
{
    if (!stockProductRowActions(rightsOf(controller())).contains(kStockProductRecipe))
        return nullptr;
    return openProductBomDialog(controller(), row, this);
}

// ---- Balances ----

namespace {

// A balance row: product, warehouse and available quantity, the on-hand quantity at the right,
// and the entry/exit menu with the stock right; a choice ("in" or "out") goes to `onMovement`.
class StockBalanceCard : public PanelCard
{
public:
    StockBalanceCard(const Json &row, bool canManage, std::function<void(const QString &)> onMovement,
                     QWidget *parent);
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
    if (!canManage)
        return;
    QToolButton *menuButton = moduleCardAction(workspaceGlyph(WorkspaceGlyph::More, ThemaColor::textSecondary(this)),
                                    QStringLiteral("Stok İşlemleri"), QStringLiteral("stockBalanceMenu"), this);
    auto *menu = new QMenu(menuButton);
    const std::pair<QString, QString> entries[] = {{QStringLiteral("Stoğa Giriş Yap"), QStringLiteral("in")},
                                                   {QStringLiteral("Stoktan Çıkış Yap"), QStringLiteral("out")}};
    for (const auto &[label, value] : entries) {
        QAction *action = menu->addAction(label);
        action->setObjectName(QStringLiteral("stockBalance_") + value);
        connect(action, &QAction::triggered, this, [onMovement, value] { onMovement(value); });
    }
    menuButton->setMenu(menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The three dots say there is a menu; no arrow beside them.
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    layout.row->addWidget(menuButton, 0, Qt::AlignVCenter);
}

class BalanceList : public ModuleListScreen
{
public:
    BalanceList(PanelController &controller, QWidget *parent);

private:
    void rebuild();
    // The card menu's choice for `row`: the movement dialog preset to it; none for a row missing
    // its product or warehouse.
    void openMovement(const Json &row, const QString &choice);
};

BalanceList::BalanceList(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller,
                       moduleCardListOptions(QStringLiteral("balanceList"),
                                             workspaceGlyph(WorkspaceGlyph::Chart, Qt::black),
                                             QStringLiteral("Stok bakiyesi bulunamadı"),
                                             QStringLiteral("Depo ve ürün kartları oluşturulduktan sonra stok "
                                                            "hareketi girerek bakiye oluşturabilirsiniz.")),
                       parent)
{
    connect(&controller.stockBalances, &ObservableBase::changed, this, &BalanceList::rebuild);
    connect(&controller.permissions, &ObservableBase::changed, this, &BalanceList::rebuild);
    rebuild();
}

void BalanceList::rebuild()
{
    const bool manage = rightsOf(controller()).stockManage;
    showCards(readOf(controller().stockBalances), controller().stockBalances.get(), [&](const Json &row) {
        return new StockBalanceCard(
            row, manage, [this, row](const QString &choice) { openMovement(row, choice); }, this);
    });
}

void BalanceList::openMovement(const Json &row, const QString &choice)
{
    const std::optional<StockMovementPresets> presets = stockBalancePresets(row, choice);
    if (!presets)
        return;
    auto *dialog = new StockMovementDialog(controller(), *presets, this, true);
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
    const QRgb tone = texts.entry ? kGreen : kAmber;
    ModuleCardLayout layout = moduleCardLayout(this, movementArrow(texts.entry, QColor::fromRgba(tone)), 22,
                                               QColor::fromRgba(tone), texts.title,
                                               QStringLiteral("stockMovementTitle"));
    layout.head->addStretch(1);
    QLabel *detail = moduleText(texts.detail, 12, QFont::Normal, true, this);
    detail->setObjectName(QStringLiteral("stockMovementDetail"));
    layout.texts->addWidget(detail);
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
    MovementList(PanelController &controller, QWidget *parent);

private:
    void rebuild();
};

MovementList::MovementList(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller,
                       moduleCardListOptions(QStringLiteral("movementList"),
                                             workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::black),
                                             QStringLiteral("Stok hareketi bulunamadı"),
                                             QStringLiteral("Açılış, alış, satış veya düzeltme hareketi "
                                                            "girebilirsiniz.")),
                       parent)
{
    auto *movement = new PanelPrimaryButton(
        QStringLiteral("Stok Hareketi"), [this] { openStockMovementIfReady(this->controller(), this, true); },
        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white));
    movement->setObjectName(QStringLiteral("movementListCreate"));
    namePrimaryAction(movement);
    QWidget *bar = actionBar(movement, this);
    addTopBlock(bar);
    showWhenAllowed(bar, [this] { return rightsOf(this->controller()).stockManage; });
    connect(&controller.stockMovements, &ObservableBase::changed, this, &MovementList::rebuild);
    rebuild();
}

void MovementList::rebuild()
{
    showCards(readOf(controller().stockMovements), controller().stockMovements.get(),
              [this](const Json &row) { return new StockMovementCard(row, this); });
}

} // namespace

// ---- Screen ----

StockModule::StockModule(PanelController &controller, QWidget *parent)
    : ModuleListScreen(controller, moduleCardListOptions(QStringLiteral("stockModule"), QIcon(), QString(), QString()),
                       parent)
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_refresh = moduleRefreshButton(QStringLiteral("stockRefresh"), "accountingAction", QStringLiteral("Yenile"),
                                    QColor::fromRgba(kBlue), actions);
    connect(m_refresh, &QToolButton::clicked, this, [this] { this->controller().loadActiveModule(); });
    row->addWidget(m_refresh);
    m_transfer = new PanelPrimaryButton(QStringLiteral("Depo Transferi"), [this] { openTransfer(); },
                                        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white), QString(), actions);
    m_transfer->setObjectName(QStringLiteral("stockTransfer"));
    row->addWidget(m_transfer);
    m_movement = new PanelPrimaryButton(QStringLiteral("Stok Hareketi"), [this] { openMovement(); },
                                        workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::white), QString(), actions);
    m_movement->setObjectName(QStringLiteral("stockMovement"));
    row->addWidget(m_movement);
    showWhenAllowed(m_transfer, [this] { return stockHeaderActions(rightsOf(this->controller())).transfer; });
    showWhenAllowed(m_movement, [this] { return stockHeaderActions(rightsOf(this->controller())).movement; });
    setHeader(moduleHeaderSpec({QStringLiteral("stok")}, QStringLiteral("Stok & Ürün Yönetimi"),
                               QStringLiteral("Ürünler, stok bakiyeleri, hareketler, depolar arası transfer ve ürün "
                                              "reçeteleri."),
                               WorkspaceGlyph::Box, QStringLiteral("stockModuleHeader"), true),
              actions);

    m_tabBar = new PanelCard(nullptr, {6, 6, 6, 6}, 16, this);
    m_tabBar->setObjectName(QStringLiteral("stockTabBar"));
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    cardColumn(m_tabBar)->addLayout(tabs);
    const std::pair<QString, QIcon> tabIcons[] = {
        {QStringLiteral("products"), workspaceGlyph(WorkspaceGlyph::Box, Qt::black)},
        {QStringLiteral("recipes"), moduleGlyph(ModuleGlyph::AccountTree, Qt::black)},
        {QStringLiteral("balances"), workspaceGlyph(WorkspaceGlyph::Chart, Qt::black)},
        {QStringLiteral("movements"), workspaceGlyph(WorkspaceGlyph::SwapVertical, Qt::black)}};
    for (const auto &[tab, icon] : tabIcons) {
        auto *button = new StockTabButton(tab, stockTabLabel(tab), icon, m_tabBar);
        connect(button, &QPushButton::clicked, this, [this, value = tab] { chooseTab(value); });
        tabs->addWidget(button, 1);
        m_tabs[tab] = button;
    }
    addTopBlock(m_tabBar);

    m_products = new ProductList(controller, this);
    m_recipes = new ProductBomList(controller, this);
    m_balances = new BalanceList(controller, this);
    m_movements = new MovementList(controller, this);
    m_bodies = {{QStringLiteral("products"), m_products},
                {QStringLiteral("recipes"), m_recipes},
                {QStringLiteral("balances"), m_balances},
                {QStringLiteral("movements"), m_movements}};
    for (QWidget *body : {static_cast<QWidget *>(m_products), static_cast<QWidget *>(m_recipes),
                          static_cast<QWidget *>(m_balances), static_cast<QWidget *>(m_movements)})
        addTopBlock(body);

    connect(&controller.stockTab, &ObservableBase::changed, this, &StockModule::refreshTabs);
    connect(&controller.permissions, &ObservableBase::changed, this, &StockModule::refreshTabs);
    refreshTabs();
}

StockModule::~StockModule() = default;

void StockModule::refreshTabs()
{
    const StockRights rights = rightsOf(controller());
    const QStringList shown = stockTabs(rights);
    const QString chosen = controller().stockTab.get();
    for (const auto &[tab, button] : m_tabs) {
        button->setVisible(shown.contains(tab));
        button->setSelected(tab == chosen);
    }
    m_tabBar->setVisible(!shown.isEmpty());
    for (const auto &[tab, body] : m_bodies)
        body->setVisible(tab == chosen && stockTabBodyShown(tab, rights));
}

void StockModule::chooseTab(const QString &tab)
{
    controller().stockTab.set(tab);
    if (tab == QLatin1String("recipes"))
        controller().loadProductBoms();
}

void StockModule::openTransfer() { StockTransferDialog::openFor(this); }

StockMovementDialog *StockModule::openMovement() { return openStockMovementIfReady(controller(), this, false); }

std::vector<StockTabButton *> StockModule::shownTabs() const
{
    std::vector<StockTabButton *> shown;
    for (const QString &tab : {QStringLiteral("products"), QStringLiteral("recipes"), QStringLiteral("balances"),
                               QStringLiteral("movements")}) {
        StockTabButton *button = m_tabs.at(tab);
        if (!button->isHidden())
            shown.push_back(button);
    }
    return shown;
}

StockTabButton *StockModule::tabButton(const QString &tab) const
{
    const auto it = m_tabs.find(tab);
    return it == m_tabs.end() ? nullptr : it->second;
}

QWidget *StockModule::shownBody() const
{
    for (const auto &[tab, body] : m_bodies) {
        if (!body->isHidden())
            return body;
    }
    return nullptr;
}

} // namespace korvane
